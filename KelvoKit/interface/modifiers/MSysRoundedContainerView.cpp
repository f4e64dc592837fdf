// SPDX-License-Identifier: GPL-3.0-or-later
#include "MSysRoundedContainerView.h"

#include <cmath>

#include <QBoxLayout>
#include <QChildEvent>
#include <QPainter>
#include <QPainterPath>

#include "interface/theme/Color.h"

namespace
{

constexpr double borderWidth = 1;
constexpr double borderOpacity = 0.1;
constexpr double borderMiterLimit = 10;

QPainterPath roundedPath(const QRectF& rect)
{
    QPainterPath path;
    path.addRoundedRect(rect, MSysRoundedContainerView::cornerRadius, MSysRoundedContainerView::cornerRadius);
    return path;
}

} // namespace

// The border, drawn over the content on a child of its own that lets the
// pointer through.
class MSysRoundedContainerView::Border final : public QWidget
{
public:
    explicit Border(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Built once, but toQColor() below runs at every paint.
        static const Color color(Color(NSColor(0, 0, 0, borderOpacity)), Color(NSColor(1, 1, 1, borderOpacity)));
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(color.toQColor(), borderWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(borderMiterLimit);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // A stroke is centred on its path. Moving the path in by 0.5 makes the line of width 1
        // cover 0 to 1, instead of losing its outer half beyond the widget's edge.
        const double inset = borderWidth / 2;
        painter.drawPath(roundedPath(QRectF(rect()).adjusted(inset, inset, -inset, -inset)));
    }
};

MSysRoundedContainerView::MSysRoundedContainerView(
    bool isHStack, double padding, const std::function<QList<QWidget*>()>& content, QWidget* parent)
    : QWidget(parent)
    , m_isHStack(isHStack)
    , m_padding(padding)
{
    // The cast gives both branches one pointer type. Passing this installs the layout on the
    // container.
    QBoxLayout* stack = isHStack ? static_cast<QBoxLayout*>(new QHBoxLayout(this)) : new QVBoxLayout(this);
    // Layout margins are whole pixels; a padding of 7.5 becomes 8.
    const int margin = static_cast<int>(std::lround(padding));
    stack->setContentsMargins(margin, margin, margin, margin);
    // Centres across the stacking direction. With an alignment set, a widget keeps its preferred
    // extent on that axis instead of filling it.
    const Qt::Alignment centred = isHStack ? Qt::AlignVCenter : Qt::AlignHCenter;
    // An empty function is not called, as that would throw; the container then holds only its
    // border.
    for (QWidget* widget : content ? content() : QList<QWidget*>())
        stack->addWidget(widget, 0, centred);
    // Left out of the layout, so it takes no space there and can cover the padding too;
    // resizeEvent() gives it its geometry.
    m_border = new Border(this);
    m_border->raise();
}

MSysRoundedContainerView::~MSysRoundedContainerView() = default;

void MSysRoundedContainerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(roundedPath(rect()), Color::controlBackgroundColor().toQColor());
}

void MSysRoundedContainerView::resizeEvent(QResizeEvent* event)
{
    // The mask cuts the corners of the content too; the border's smooth edge
    // covers its steps.
    setMask(QRegion(roundedPath(rect()).toFillPolygon().toPolygon()));
    // No layout manages the border, so it must be resized here to keep matching the container.
    m_border->setGeometry(rect());
    QWidget::resizeEvent(event);
}

// ChildAdded also arrives while the constructor runs, before m_border is assigned, hence the test
// of the pointer. The new child may not be fully constructed yet, so it is only compared and asked
// whether it is a widget.
void MSysRoundedContainerView::childEvent(QChildEvent* event)
{
    // Widgets added later stay below the border.
    if (event->type() == QEvent::ChildAdded && m_border && event->child() != m_border && event->child()->isWidgetType())
        m_border->raise();
    QWidget::childEvent(event);
}
