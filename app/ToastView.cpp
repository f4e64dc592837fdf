// SPDX-License-Identifier: GPL-3.0-or-later
#include "ToastView.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include "interface/theme/AppearanceExt.h"
#include "interface/theme/TextStyle.h"
#include "pipeline/GlobalViewModel.h"

namespace
{

constexpr double radius = 10;
constexpr int minimumBoxWidth = 220;

} // namespace

ToastView::ToastView(GlobalViewModel& globalViewModel, QWidget* area)
    : QLabel(area)
    , m_globalViewModel(globalViewModel)
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("toastView"));
    setAlignment(Qt::AlignCenter);
    setFont(TextStyle::title3());
    // The label's own margin: it counts in the size the text asks for, where
    // a frame's contents margins are reset by the style when it is polished.
    setMargin(padding);
    setWordWrap(true);
    setCursor(Qt::PointingHandCursor);
    m_timer->setSingleShot(true);
    m_timer->setInterval(durationMs);
    connect(m_timer, &QTimer::timeout, this, &ToastView::dismiss);
    connect(&m_globalViewModel, &GlobalViewModel::showToastChanged, this, &ToastView::follow);
    area->installEventFilter(this);
    hide();
    follow();
}

ToastView::~ToastView() = default;

void ToastView::follow()
{
    if (!m_globalViewModel.showToast()) {
        m_timer->stop();
        hide();
        return;
    }
    setText(m_globalViewModel.showToastString());
    place();
    show();
    raise();
    m_timer->start();
}

void ToastView::dismiss()
{
    hide();
    m_globalViewModel.setShowToast(false);
}

void ToastView::place()
{
    // Measured with the font and margin it is drawn with: the text and the
    // padding around it.
    ensurePolished();
    const QWidget* area = parentWidget();
    const int width = std::max(0, std::min(area->width() - 2 * padding, std::max(minimumBoxWidth, sizeHint().width())));
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    setGeometry((area->width() - width) / 2, (area->height() - height) / 2, width, height);
}

void ToastView::mousePressEvent(QMouseEvent* event)
{
    QLabel::mousePressEvent(event);
    dismiss();
}

bool ToastView::eventFilter(QObject* watched, QEvent* event)
{
    // Also while the area itself is not shown yet: the toast is placed anew
    // whenever the area's size changes and the toast is up.
    if (watched == parentWidget() && event->type() == QEvent::Resize && !isHidden())
        place();
    return QLabel::eventFilter(watched, event);
}

void ToastView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    const bool light = AppearanceExt::isLightModeNow();
    painter.fillPath(path, light ? QColor(250, 250, 250, 245) : QColor(48, 48, 48, 245));
    painter.setPen(QColor(0, 0, 0, light ? 40 : 120));
    painter.drawPath(path);
    painter.end();
    QLabel::paintEvent(event);
}
