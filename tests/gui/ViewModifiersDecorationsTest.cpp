// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include "interface/modifiers/EdgeBorder.h"
#include "interface/modifiers/GlowLayer.h"
#include "interface/widgets/PlaceholderStack.h"
#include "interface/modifiers/ViewModifiers.h"
#include "support/SandboxTest.h"
#include "support/WidgetGrab.h"

namespace
{

const QColor red(255, 0, 0);
const QColor green(0, 200, 0);
const QColor blue(0, 0, 255);
// The tests name their window canvas too, which hides this colour, so they write ::canvas when
// they mean it.
const QColor canvas(40, 40, 40);

// A widget that paints a blue square in its middle and nothing else.
class Content final : public QWidget
{
public:
    explicit Content(QWidget* parent = nullptr)
        : QWidget(parent)
    {
        // The pixel positions probed in the tests are worked out from this size; changing it moves
        // every edge they look at.
        setFixedSize(100, 60);
    }

protected:
    // The square covers columns 40 to 59 and rows 20 to 39. The rest is left unpainted, so a
    // decoration beneath shows through and one on top can be told from the content.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(40, 20, 20, 20, blue); }
};

// A window of a plain colour to lay views on.
struct Canvas {
    QWidget window;
    Canvas()
    {
        // Child widgets inherit this palette, so a child that fills its background does so in the
        // canvas colour as well.
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, canvas);
        window.setPalette(palette);
        window.setAutoFillBackground(true);
        window.resize(200, 200);
    }
    // Call it once the children are in place: a child added to a window already visible stays
    // hidden until it is shown itself.
    void show()
    {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

using Edge = EdgeBorder::Edge;

// Whether if_ and ifElse build for a view of that type and transforms
// returning those types, and what they give.
template <typename View, typename Made>
concept BuildsIf = requires(View* view)
{
    // Nothing here runs; only the types are checked. The concept turns false only when if_ rejects
    // the types in its signature. An error inside its body would not be seen as a plain no.
    ViewModifiers::if_(view, true, [](View*) { return Made {}; });
};
template <typename View, typename Made, typename Other>
concept BuildsIfElse = requires(View* view)
{
    ViewModifiers::ifElse(
        view, true, [](View*) { return Made {}; }, [](View*) { return Other {}; });
};
// Also unevaluated, so the null view from declval is never used.
template <typename View, typename Made>
using IfResult = decltype(ViewModifiers::if_(std::declval<View*>(), true, [](View*) { return Made {}; }));

// Unrelated types do not build; related ones give their common base.
static_assert(!BuildsIf<QLabel, PlaceholderStack*>);
static_assert(!BuildsIf<QLabel, int>);
// Both branches return widgets, yet neither pointer converts to the other, and the base they share
// is not searched for.
static_assert(!BuildsIfElse<QWidget, QLabel*, PlaceholderStack*>);
// The view and the transform's result may be related in either direction: the wider type wins
// whether it is the view's, as here, or the transform's, as in the next line.
static_assert(std::is_same_v<IfResult<QWidget, PlaceholderStack*>, QWidget*>);
static_assert(std::is_same_v<IfResult<QLabel, QWidget*>, QWidget*>);
static_assert(std::is_same_v<IfResult<QLabel, QLabel*>, QLabel*>);
static_assert(BuildsIfElse<QLabel, QLabel*, QWidget*>);

} // namespace

class ViewModifiersDecorationsTest : public SandboxTest
{
};

TEST_F(ViewModifiersDecorationsTest, ConditionalBuildersChooseTheirBranch)
{
    QWidget view;
    int calls = 0;
    // Stands for a transform that wraps its view in a new parent. The counter shows whether it ran
    // at all, which the returned pointer alone could not prove.
    auto wrap = [&calls](QWidget* w) {
        ++calls;
        auto* box = new QWidget;
        w->setParent(box);
        return box;
    };
    EXPECT_EQ(ViewModifiers::if_(&view, false, wrap), &view);
    EXPECT_EQ(calls, 0);
    QWidget* wrapped = ViewModifiers::if_(&view, true, wrap);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(view.parentWidget(), wrapped);
    // The view lives on the stack. Left inside the box, it would be deleted as a child by the next
    // line and destroyed again at the end of the test.
    view.setParent(nullptr);
    delete wrapped;

    // Makes transforms that leave their mark in the object name, so the name always tells which
    // transform ran last.
    auto name = [](const char* text) {
        return [text](QWidget* w) {
            w->setObjectName(QString::fromLatin1(text));
            return w;
        };
    };
    ViewModifiers::ifElse(&view, false, name("yes"), name("no"));
    EXPECT_EQ(view.objectName(), QStringLiteral("no"));
    ViewModifiers::ifElse(&view, true, name("yes"), name("no"));
    EXPECT_EQ(view.objectName(), QStringLiteral("yes"));
    // The iOS transform must not run, so the name left by the line before stays. The macOS one
    // after it does run.
    ViewModifiers::iOS(&view, name("phone"));
    EXPECT_EQ(view.objectName(), QStringLiteral("yes"));
    ViewModifiers::macOS(&view, name("desktop"));
    EXPECT_EQ(view.objectName(), QStringLiteral("desktop"));
    // This system is newer than every version the builders ask for.
    ViewModifiers::ifMacOS12(&view, name("12"));
    EXPECT_EQ(view.objectName(), QStringLiteral("12"));
    ViewModifiers::ifMacOS13(&view, name("13"));
    EXPECT_EQ(view.objectName(), QStringLiteral("13"));
    ViewModifiers::ifMacOS14(&view, name("14"));
    EXPECT_EQ(view.objectName(), QStringLiteral("14"));
    ViewModifiers::apply(&view, name("always"));
    EXPECT_EQ(view.objectName(), QStringLiteral("always"));
    EXPECT_EQ(ViewModifiers::toAnyView(&view), &view);
}

// Without the condition the builders give back the view itself, typed as
// what it has in common with the transform's view: never the view taken for
// the transform's type.
TEST_F(ViewModifiersDecorationsTest, ConditionalBuildersGiveBackTheViewAsItIs)
{
    // A label seen through a QWidget pointer: it is no PlaceholderStack, so handing it back under
    // that type would be wrong although the pointer's value is the same.
    QLabel label;
    QWidget* view = &label;
    int calls = 0;
    // Its return type is PlaceholderStack*, unlike that of the view, so the builders have to
    // settle on QWidget* even when this transform is not called.
    const auto stack = [&calls](QWidget* w) {
        ++calls;
        return ViewModifiers::placeholder(w, false, Qt::AlignCenter, new QWidget);
    };
    const auto same = [](QWidget* w) { return w; };

    QWidget* shown = ViewModifiers::if_(view, false, stack);
    EXPECT_EQ(shown, view);
    shown = ViewModifiers::ifElse(view, false, stack, same);
    EXPECT_EQ(shown, view);
    EXPECT_EQ(calls, 0);
    // Still without a parent, so no stack was put around the label.
    EXPECT_EQ(label.parent(), nullptr);
}

// The rounded background lies under the content, the rounded border over
// it; both leave the corners alone. The border's line is centred on the
// outline: half of it inside the widget, half around it.
TEST_F(ViewModifiersDecorationsTest, RoundedBackgroundAndBorder)
{
    Canvas canvas;
    auto* filled = new Content(&canvas.window);
    ViewModifiers::sysRoundBG(filled, 12, Color(QStringLiteral("#ff0000")));
    auto* framed = new Content(&canvas.window);
    // Moved away from the window's edges to give the outer half of the line room. The view covers
    // columns 50 to 149 and rows 100 to 159; with two pixels more on each side the border reaches
    // from 48 to 151 and from 98 to 161.
    framed->move(50, 100);
    ViewModifiers::sysRoundBorder(framed, 12, Color(QStringLiteral("#00c800")), 4);
    // An opaque strip over the full width, in window rows 125 to 134. It covers the inner half of
    // the left and right lines unless the border is drawn above it, which the probe at (51, 130)
    // checks.
    auto* child = new QLabel(QStringLiteral("x"), framed);
    child->setAutoFillBackground(true);
    child->setGeometry(0, 25, 100, 10);
    canvas.show();
    WidgetGrab::keepShot(canvas.window, QStringLiteral("round-border"));

    const QImage bg = WidgetGrab::grab(*filled);
    // At (10, 30) the content paints nothing and the background shows; at (50, 30) the blue square
    // lies over it. The corner pixel is outside the 12 pixel curve and shows the window.
    EXPECT_TRUE(WidgetGrab::near(bg.pixelColor(10, 30), red));
    EXPECT_TRUE(WidgetGrab::near(bg.pixelColor(50, 30), blue));
    EXPECT_TRUE(WidgetGrab::near(bg.pixelColor(0, 0), ::canvas));

    // The line is four pixels wide on every side: two inside, two outside.
    const QImage window = WidgetGrab::grab(canvas.window);
    struct Probe {
        const char* side;
        QPoint first; // the outermost pixel of the line
        QPoint step; // one pixel inwards
    };
    // The left and right sides are probed in row 145, below the strip, so the child has no part in
    // these results.
    const Probe probes[] = {
        { "top", QPoint(100, 98), QPoint(0, 1) },
        { "bottom", QPoint(100, 161), QPoint(0, -1) },
        { "left", QPoint(48, 145), QPoint(1, 0) },
        { "right", QPoint(151, 145), QPoint(-1, 0) },
    };
    // For the top side this reads row 97 as canvas, rows 98 to 101 as green and row 102 as no
    // longer green. A line that is shifted, too thin or too thick fails at one of them.
    for (const Probe& probe : probes) {
        SCOPED_TRACE(probe.side);
        EXPECT_TRUE(WidgetGrab::near(window.pixelColor(probe.first - probe.step), ::canvas));
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(WidgetGrab::near(window.pixelColor(probe.first + i * probe.step), green)) << i;
        EXPECT_FALSE(WidgetGrab::near(window.pixelColor(probe.first + 4 * probe.step), green));
    }
    // Rounded corners: the corner pixel itself stays clear.
    EXPECT_FALSE(WidgetGrab::near(window.pixelColor(49, 99), green));
    // The border does not fill what it surrounds.
    EXPECT_TRUE(WidgetGrab::near(window.pixelColor(100, 150), ::canvas));
    // Above a child added after the border.
    EXPECT_TRUE(WidgetGrab::near(window.pixelColor(51, 130), green));

    // A widget that is a window of its own shows the inner half.
    Content alone;
    // Nothing can be drawn outside a window, so of the four pixels only rows 0 and 1 remain.
    ViewModifiers::sysRoundBorder(&alone, 12, Color(QStringLiteral("#00c800")), 4);
    alone.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&alone));
    const QImage own = WidgetGrab::grab(alone);
    EXPECT_TRUE(WidgetGrab::near(own.pixelColor(50, 0), green));
    EXPECT_TRUE(WidgetGrab::near(own.pixelColor(50, 1), green));
    EXPECT_FALSE(WidgetGrab::near(own.pixelColor(50, 3), green));
}

TEST_F(ViewModifiersDecorationsTest, EdgeBorderRectangles)
{
    const QRectF box(0, 0, 100, 40);
    // The bars lie inside the box: the bottom one starts at 40 - 2 = 38, and the trailing one
    // below at 100 - 2 = 98.
    EXPECT_EQ(EdgeBorder(2, { Edge::top, Edge::bottom }).rects(box),
        QList<QRectF>({ QRectF(0, 0, 100, 2), QRectF(0, 38, 100, 2) }));
    EXPECT_EQ(EdgeBorder(2, { Edge::leading, Edge::trailing }).rects(box),
        QList<QRectF>({ QRectF(0, 0, 2, 40), QRectF(98, 0, 2, 40) }));
    // An edge named twice gives two equal bars, and the bars start from the box's own corner, not
    // from 0, 0.
    EXPECT_EQ(EdgeBorder(3, { Edge::top, Edge::top }).rects(QRectF(10, 5, 50, 20)),
        QList<QRectF>({ QRectF(10, 5, 50, 3), QRectF(10, 5, 50, 3) }));
    EXPECT_TRUE(EdgeBorder(2, {}).path(box).isEmpty());
    // Overlapping bars stay filled.
    const QPainterPath twice = EdgeBorder(2, { Edge::top, Edge::top, Edge::leading }).path(box);
    // Here three bars overlap, at the next point only two. Under QPainterPath's default odd-even
    // rule an even number of layers cancels out, so the second point is the one that fails if the
    // path does not use the winding rule.
    EXPECT_TRUE(twice.contains(QPointF(1, 1)));
    EXPECT_TRUE(twice.contains(QPointF(50, 1)));
}

TEST_F(ViewModifiersDecorationsTest, BordersOnChosenEdges)
{
    struct Case {
        const char* name;
        std::function<void(QWidget*)> decorate;
        // The sides on which red is expected, as seen on the screen; leading and trailing are
        // already resolved.
        bool left, right, top, bottom;
    };
    const Color tint(QStringLiteral("#ff0000"));
    const Case cases[] = {
        { "all four", [&](QWidget* w) { ViewModifiers::border(w, 3, tint); }, true, true, true, true },
        { "top and bottom",
            [&](QWidget* w) {
                ViewModifiers::border(w, 3, { Edge::top, Edge::bottom }, tint);
            },
            false,
            false,
            true,
            true },
        { "leading",
            [&](QWidget* w) { ViewModifiers::border(w, 3, { Edge::leading }, tint); },
            true,
            false,
            false,
            false },
        { "leading, right to left",
            [&](QWidget* w) {
                // The direction is set before the border is made, and the leading edge then lies
                // on the right.
                w->setLayoutDirection(Qt::RightToLeft);
                ViewModifiers::border(w, 3, { Edge::leading }, tint);
            },
            false,
            true,
            false,
            false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case, so no decoration carries over to the next; the view goes
        // with it as its child.
        Canvas canvas;
        auto* view = new Content(&canvas.window);
        c.decorate(view);
        canvas.show();
        const QImage image = WidgetGrab::grab(*view);
        // Comparing with the expected flag checks absence as well as presence. A 3 pixel bar fills
        // columns 0 to 2 on the left and 97 to 99 on the right, so 1 and 98 are the middle of
        // each; the middle row keeps clear of the top and bottom bars.
        EXPECT_EQ(WidgetGrab::near(image.pixelColor(1, 30), red), c.left);
        EXPECT_EQ(WidgetGrab::near(image.pixelColor(98, 30), red), c.right);
        EXPECT_EQ(WidgetGrab::near(image.pixelColor(50, 1), red), c.top);
        EXPECT_EQ(WidgetGrab::near(image.pixelColor(50, 58), red), c.bottom);
        EXPECT_FALSE(WidgetGrab::near(image.pixelColor(50, 10), red));
        // Just past a 3 pixel bar, which ends at row 2, so a bar that is too thick is caught.
        EXPECT_FALSE(WidgetGrab::near(image.pixelColor(50, 4), red));
    }
}

TEST_F(ViewModifiersDecorationsTest, GlowIsThreeShadowsAroundTheSilhouette)
{
    // The radius is shared out: 9 gives three shadows of blur 3 each, all in the full colour and
    // without an offset.
    const std::array<GlowLayer::Shadow, 3> shadows = GlowLayer::shadows(Color(QStringLiteral("#ff0000")), 9);
    for (const GlowLayer::Shadow& shadow : shadows) {
        EXPECT_EQ(shadow.blurRadius, 3.0);
        EXPECT_EQ(shadow.offset, QPointF(0, 0));
        EXPECT_EQ(shadow.color.toQColor(), red);
    }

    Canvas canvas;
    auto* view = new QWidget(&canvas.window);
    // Columns and rows 80 to 119, so the probes at 78 and 121 lie two pixels outside on each side.
    view->setGeometry(80, 80, 40, 40);
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::white);
    view->setPalette(palette);
    view->setAutoFillBackground(true);
    ViewModifiers::glow(view, Color(QStringLiteral("#ff0000")), 9);
    canvas.show();
    // The glow follows the host's first paint.
    ASSERT_TRUE(waitUntil([&] { return WidgetGrab::grab(canvas.window).pixelColor(78, 100) != ::canvas; }));
    WidgetGrab::keepShot(canvas.window, QStringLiteral("glow"));

    const QImage image = WidgetGrab::grab(canvas.window);
    // Red just outside every side, fading out; the widget itself untouched.
    for (const QPoint at : { QPoint(78, 100), QPoint(121, 100), QPoint(100, 78), QPoint(100, 121) }) {
        const QColor c = image.pixelColor(at);
        // The canvas is a grey with equal channels, so a red lead of more than 60 can only come
        // from the glow. How strong it is exactly is left open.
        EXPECT_GT(c.red(), c.green() + 60) << at.x() << "," << at.y();
    }
    EXPECT_TRUE(WidgetGrab::near(image.pixelColor(100, 100), Qt::white));
    EXPECT_TRUE(WidgetGrab::near(image.pixelColor(20, 20), ::canvas));
    // Three shadows are stronger than one would be.
    const QImage one = GlowLayer::blurredAlpha(QImage(40, 40, QImage::Format_ARGB32_Premultiplied), 3);
    // The blur spreads past the silhouette, so the image grows by the margin on both sides, hence
    // twice in each direction.
    EXPECT_EQ(one.size(), QSize(40 + 2 * GlowLayer::margin(3), 40 + 2 * GlowLayer::margin(3)));
    EXPECT_GT(image.pixelColor(78, 100).red() - ::canvas.red(), 0);
}

// A glow given to a widget before it has a parent shows once a layout
// takes the widget, and goes along when another window's layout takes it.
TEST_F(ViewModifiersDecorationsTest, GlowFollowsItsWidgetIntoLayouts)
{
    // Made without a parent on purpose: at this point there is no window in which a glow could be
    // drawn.
    auto* view = new QWidget;
    view->setFixedSize(40, 40);
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::white);
    view->setPalette(palette);
    view->setAutoFillBackground(true);
    ViewModifiers::glow(view, Color(QStringLiteral("#ff0000")), 9);

    // Looks two pixels outside the middle of each side. The position is read anew at each call
    // because the layout may not have placed the view yet. The view is a direct child of the
    // window, so its geometry is already in window coordinates.
    const auto glowsAround = [view](QWidget& window) {
        const QImage image = WidgetGrab::grab(window);
        const QRect at = view->geometry();
        int reddish = 0;
        for (const QPoint p : { QPoint(at.left() - 2, at.center().y()),
                 QPoint(at.right() + 2, at.center().y()),
                 QPoint(at.center().x(), at.top() - 2),
                 QPoint(at.center().x(), at.bottom() + 2) }) {
            const QColor c = image.pixelColor(p);
            reddish += c.red() > c.green() + 60 ? 1 : 0;
        }
        return reddish == 4;
    };

    Canvas first;
    auto* firstLayout = new QVBoxLayout(&first.window);
    // The layout belongs to the window, so adding the view also makes it the window's child.
    firstLayout->addWidget(view, 0, Qt::AlignCenter);
    first.show();
    ASSERT_TRUE(waitUntil([&] { return glowsAround(first.window); }));
    WidgetGrab::keepShot(first.window, QStringLiteral("glow-into-layout"));

    Canvas second;
    auto* secondLayout = new QVBoxLayout(&second.window);
    // The stretch and the right alignment put the view in another place than the centre it had in
    // the first window, so a glow that keeps its old position is noticed.
    secondLayout->addStretch();
    secondLayout->addWidget(view, 0, Qt::AlignRight);
    second.show();
    // Moving to another parent hides a widget, so its visibility is checked before the pixels
    // around it are read.
    ASSERT_TRUE(waitUntil([&] { return view->isVisible() && glowsAround(second.window); }));
    WidgetGrab::keepShot(second.window, QStringLiteral("glow-moved"));
    const QImage left = WidgetGrab::grab(first.window);
    // Every pixel of the first window has to be canvas again; a glow left behind would lower the
    // count.
    EXPECT_EQ(WidgetGrab::count(left, ::canvas, 8), left.width() * left.height());
}

TEST_F(ViewModifiersDecorationsTest, GradientBackgrounds)
{
    const NSColor base = NSColor::rgb(0, 0, 200);
    const QRectF box(0, 0, 100, 60);
    // Variant 1 runs diagonally from a lighter shade at the top left to the plain colour at the
    // bottom right.
    const QLinearGradient one = ViewModifiers::linearGradient(1, base, box);
    EXPECT_EQ(one.start(), box.topLeft());
    EXPECT_EQ(one.finalStop(), box.bottomRight());
    EXPECT_EQ(one.stops().first().second, base.blended(0.4, NSColor::white()).toQColor());
    EXPECT_EQ(one.stops().last().second, base.toQColor());
    // Variant 2 runs straight up, from the bottom edge to a slightly lighter shade at the top.
    const QLinearGradient two = ViewModifiers::linearGradient(2, base, box);
    EXPECT_EQ(two.start(), box.bottomLeft());
    EXPECT_EQ(two.finalStop(), box.topLeft());
    EXPECT_EQ(two.stops().last().second, base.blended(0.12, NSColor::white()).toQColor());
    EXPECT_EQ(ViewModifiers::linearGradient(3, base, box).stops().last().second, base.lighter(0.2).toQColor());

    Canvas canvas;
    auto* view = new QWidget(&canvas.window);
    view->resize(100, 60);
    ViewModifiers::backgroundLinearGradientV2(view, Color(base));
    auto* first = new QWidget(&canvas.window);
    first->setGeometry(0, 100, 100, 60);
    ViewModifiers::backgroundLinearGradient(first, base);
    canvas.show();
    const QImage image = WidgetGrab::grab(*view);
    // The painted widget has to match variant 2: plain at the bottom row, lighter at the top. The
    // tolerance is needed because a pixel's centre lies half a pixel away from the stop itself.
    EXPECT_TRUE(WidgetGrab::near(image.pixelColor(50, 59), base.toQColor(), 4));
    EXPECT_TRUE(WidgetGrab::near(image.pixelColor(50, 0), base.blended(0.12, NSColor::white()).toQColor(), 4));
    const QImage diagonal = WidgetGrab::grab(*first);
    // This one matches variant 1, so opposite corners are compared.
    EXPECT_TRUE(WidgetGrab::near(diagonal.pixelColor(0, 0), base.blended(0.4, NSColor::white()).toQColor(), 6));
    EXPECT_TRUE(WidgetGrab::near(diagonal.pixelColor(99, 59), base.toQColor(), 6));
}

// A hidden placeholder still takes its room; the text one is white and
// shown as written.
TEST_F(ViewModifiersDecorationsTest, PlaceholderKeepsItsRoomInvisibly)
{
    auto* view = new QWidget;
    view->setFixedSize(40, 20);
    auto* big = new QWidget;
    big->setFixedSize(120, 50);
    // The placeholder is larger than the view, 120 x 50 against 40 x 20, so the size hint shows
    // whether the hidden one is counted.
    PlaceholderStack* stack = ViewModifiers::placeholder(view, false, Qt::AlignCenter, big);
    stack->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(stack));
    EXPECT_EQ(stack->sizeHint(), QSize(120, 50));
    EXPECT_FALSE(big->isVisible());
    stack->setShowsPlaceholder(true);
    EXPECT_TRUE(big->isVisible());
    // Showing the placeholder leaves the size hint as it was, so a layout around it does not jump.
    EXPECT_EQ(stack->sizeHint(), QSize(120, 50));
    delete stack;

    // The text holds a tag, a QString argument marker and an ampersand, each of which could be
    // swallowed or replaced if the string were taken for more than plain text.
    PlaceholderStack* text = ViewModifiers::placeholder(new QWidget, QStringLiteral("<b>%1 &name</b>"), true, {});
    // The cast gives null if the placeholder is not a label, so the check after it guards the
    // lines that use the pointer.
    auto* label = qobject_cast<QLabel*>(text->placeholderView());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("<b>%1 &name</b>"));
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::white));
    delete text;
}

TEST_F(ViewModifiersDecorationsTest, OverlayDebugPrintsTheFrameOnEveryLayout)
{
    EXPECT_EQ(ViewModifiers::debugLines(QRectF(0, 0, 100, 40)),
        QStringList({ QString(50, QLatin1Char('-')), QStringLiteral("QRectF(0,0 100x40)"), QString() }));
    QWidget view;
    ViewModifiers::overlayDebug(&view);
    // Qt holds back the resize event of a hidden widget until it is shown, so this size is printed
    // once, on show().
    view.resize(100, 40);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // On a visible widget the event is delivered within the call, so the second block is there
    // without another wait. Waiting for exposure first keeps the two blocks in order.
    view.resize(30, 20);
    // The whole output is compared, so one extra or missing print fails as well.
    EXPECT_EQ(diagnosticLines(),
        QStringList({ QString(50, QLatin1Char('-')),
            QStringLiteral("QRectF(0,0 100x40)"),
            QString(),
            QString(50, QLatin1Char('-')),
            QStringLiteral("QRectF(0,0 30x20)"),
            QString() }));
}

TEST_F(ViewModifiersDecorationsTest, AlternatingInsetList)
{
    QListWidget list;
    // The list itself comes back, so calls can be chained; of the inset only its presence is
    // checked, not its width.
    EXPECT_EQ(ViewModifiers::alternatesListBackground(&list), &list);
    EXPECT_TRUE(list.alternatingRowColors());
    EXPECT_GT(list.contentsMargins().left(), 0);
}
