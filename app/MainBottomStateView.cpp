// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainBottomStateView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "MainWindowText.h"
#include "interface/theme/TextStyle.h"
#include "views/MColor.h"
#include "views/MWinKit.h"

// Shows a wrapped, centred tip on a tinted strip and acts as one large button. The constructor
// sets up the label and the hand cursor, paintEvent() fills the background, and a left click
// released inside the strip opens the preferences page.
MainBottomStateView::MainBottomStateView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("mainBottomStateView"));
    m_label = new QLabel(QStringLiteral("💡 ") + MainWindowText::textEmbedLumvaneWithMacosFinderTips(), this);
    m_label->setFont(TextStyle::footnote());
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    // The tertiary text style: the text colour, faint.
    m_label->setForegroundRole(QPalette::PlaceholderText);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(padding, padding, padding, padding);
    row->addWidget(m_label);
    setCursor(Qt::PointingHandCursor);
}

MainBottomStateView::~MainBottomStateView() = default;

QString MainBottomStateView::text() const { return m_label->text(); }

void MainBottomStateView::mouseReleaseEvent(QMouseEvent* event)
{
    // The widget where the press began also gets the release, even outside its bounds, so the
    // position is tested: pressing here and letting go elsewhere opens nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        MWinKit::showPrefWin(nullptr, QStringLiteral("prefFinder"));
    QWidget::mouseReleaseEvent(event);
}

void MainBottomStateView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Children are painted after their parent, so the fill stays behind the label.
    painter.fillRect(rect(), MColor::borderColor().toQColor());
    QWidget::paintEvent(event);
}
