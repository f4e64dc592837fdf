// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "interface/modifiers/AnimationCompletionObserverModifier.h"
#include "interface/theme/FitSystemFont.h"
#include "interface/widgets/FormLabelRow.h"
#include "interface/modifiers/MSizePreferenceKey.h"
#include "interface/modifiers/ViewModifiers.h"
#include "support/SandboxTest.h"

namespace
{

// Shows the window and makes it the active one.
void activate(QWidget& window)
{
    window.show();
    window.activateWindow();
    // A fatal assertion needs a void function and returns from this one alone: when activation
    // times out, the failure is recorded and the calling test goes on.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// Counts the clicks that reach it.
class ClickTarget final : public QWidget
{
public:
    int clicks = 0;

protected:
    // QTest::mouseClick sends a press and a release, so counting presses adds one per click. The
    // base handler is not called, so the event stays accepted and does not travel on to the
    // parent.
    void mousePressEvent(QMouseEvent*) override { ++clicks; }
};

} // namespace

class ViewModifiersInteractionTest : public SandboxTest
{
};

TEST_F(ViewModifiersInteractionTest, EasyClickTakesClicksOverTheWholeFrame)
{
    QWidget window;
    window.resize(100, 100);
    auto* target = new ClickTarget;
    target->setParent(&window);
    target->setGeometry(10, 10, 60, 60);
    // Only a small part of it would take clicks.
    target->setMask(QRegion(0, 0, 10, 10));
    ViewModifiers::easyClick(target);
    activate(window);
    // Sent through the window's handle, so that Qt itself picks the child under the point; a click
    // sent straight to the target would skip the mask and the mouse attribute under test. The
    // window's 60, 60 is 50, 50 in the target: inside its 60 by 60 frame but outside the 10 by 10
    // mask.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(60, 60));
    EXPECT_EQ(target->clicks, 1);

    // This attribute makes hit testing pass the target over, so a second easyClick has to clear it
    // for the count to go from 1 to 2.
    target->setAttribute(Qt::WA_TransparentForMouseEvents);
    ViewModifiers::easyClick(target);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(60, 60));
    EXPECT_EQ(target->clicks, 2);
}

TEST_F(ViewModifiersInteractionTest, CursorWhileOver)
{
    QWidget view;
    EXPECT_EQ(ViewModifiers::cursor(&view, QCursor(Qt::PointingHandCursor)), &view);
    EXPECT_EQ(view.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(view.testAttribute(Qt::WA_SetCursor));
}

// Entering and leaving are told only while the window is the active one.
TEST_F(ViewModifiersInteractionTest, HoverOnlyInTheActiveWindow)
{
    QWidget window;
    window.resize(200, 100);
    auto* view = new QWidget(&window);
    // The view fills the right half, so x = 20 lies outside it and x = 150 inside.
    view->setGeometry(100, 0, 100, 100);
    QList<bool> reports;
    ViewModifiers::whenHovered(view, [&reports](bool inside) { reports.append(inside); });
    activate(window);

    // Starting outside makes the next move a real entry: the path out, in, out gives true, then
    // false.
    QTest::mouseMove(&window, QPoint(20, 50));
    QTest::mouseMove(&window, QPoint(150, 50));
    QTest::mouseMove(&window, QPoint(20, 50));
    EXPECT_EQ(reports, QList<bool>({ true, false }));

    QWidget other;
    activate(other);
    ASSERT_FALSE(window.isActiveWindow());
    QTest::mouseMove(&window, QPoint(150, 50));
    QTest::mouseMove(&window, QPoint(20, 50));
    EXPECT_EQ(reports, QList<bool>({ true, false }));
}

TEST_F(ViewModifiersInteractionTest, AppearOnceRunsOnTheFirstShowOnly)
{
    int runs = 0;
    QWidget view;
    ViewModifiers::onAppearOnce(&view, [&runs] { ++runs; });
    EXPECT_EQ(runs, 0);
    view.show();
    // A visible widget gets no new show event from show(), so it has to be hidden first for the
    // second call to test anything.
    view.hide();
    view.show();
    EXPECT_EQ(runs, 1);

    // A new view runs it anew.
    QWidget again;
    ViewModifiers::onAppearOnce(&again, [&runs] { ++runs; });
    again.show();
    EXPECT_EQ(runs, 2);
}

TEST_F(ViewModifiersInteractionTest, AnimationCompletionIsPostedWhenTheTargetIsReached)
{
    int completions = 0;
    AnimationCompletionObserverModifier<double> observer(1.0, [&completions] { ++completions; });
    QCoreApplication::processEvents();
    EXPECT_EQ(completions, 0) << "nothing at construction";

    // An animation from 0 to 1: frames in between do nothing; the end value
    // posts the completion, which runs on a later turn.
    observer.setAnimatableData(0.0);
    observer.setAnimatableData(0.4);
    observer.setAnimatableData(0.99);
    QCoreApplication::processEvents();
    EXPECT_EQ(completions, 0);
    observer.setAnimatableData(1.0);
    EXPECT_EQ(completions, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(completions, 1);

    // A change without animation: one write of the new value.
    observer.observe(3.0);
    observer.setAnimatableData(3.0);
    QCoreApplication::processEvents();
    EXPECT_EQ(completions, 2);

    // A running animation reports its end once.
    QVariantAnimation animation;
    animation.setStartValue(0.0);
    animation.setEndValue(1.0);
    animation.setDuration(60);
    int animated = 0;
    ViewModifiers::onAnimationCompleted(&animation, [&animated] { ++animated; });
    animation.start();
    ASSERT_TRUE(waitUntil([&animated] { return animated > 0; }));
    // waitUntil stops at the first call; this turn lets a second one show up before the count is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(animated, 1);
}

// The end of an animation is found also where its last frame, computed as
// start + (end - start) * 1, misses the end value by a rounding error.
TEST_F(ViewModifiersInteractionTest, AnimationCompletionFiresOnceAtTheEndOfEveryRange)
{
    struct Case {
        const char* name;
        QVariant from;
        QVariant to;
        QEasingCurve::Type easing;
    };
    // Worked through for 0.7 to 0.1: the difference is about -0.6, and 0.7 - 0.6 gives
    // 0.09999999999999998 in doubles, so a plain comparison with 0.1 would miss the end. The 0 to
    // 1 range lands exactly, which checks that an exact hit does not complete twice.
    const Case cases[] = {
        { "0.7 to 0.1", 0.7, 0.1, QEasingCurve::Linear },
        { "10.3 to 0.7", 10.3, 0.7, QEasingCurve::Linear },
        { "0.1 to 0.7, eased", 0.1, 0.7, QEasingCurve::InOutQuad },
        { "1e6 to 0.1", 1e6, 0.1, QEasingCurve::Linear },
        { "0 to 1", 0.0, 1.0, QEasingCurve::Linear },
        { "points", QPointF(0.7, 10.3), QPointF(0.1, 0.7), QEasingCurve::OutCubic },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVariantAnimation animation;
        animation.setStartValue(c.from);
        animation.setEndValue(c.to);
        animation.setEasingCurve(c.easing);
        animation.setDuration(40);
        int completions = 0;
        ViewModifiers::onAnimationCompleted(&animation, [&completions] { ++completions; });
        QSignalSpy finished(&animation, &QAbstractAnimation::finished);
        animation.start();
        ASSERT_TRUE(finished.wait(5000));
        // The completion may run a turn after finished, so it gets its own wait; the extra turn
        // afterwards would reveal a second call.
        EXPECT_TRUE(waitUntil([&completions] { return completions > 0; }, 1000));
        QCoreApplication::processEvents();
        EXPECT_EQ(completions, 1);
    }
}

// The reader below another decides what the upper one reports.
TEST_F(ViewModifiersInteractionTest, ReadSizeFirstWriterWins)
{
    QSizeF a(3, 4);
    MSizePreferenceKey::reduce(a, QSizeF(7, 8));
    EXPECT_EQ(a, QSizeF(3, 4));
    EXPECT_EQ(MSizePreferenceKey::defaultValue(), QSizeF(0, 0));

    QWidget outer;
    outer.resize(300, 200);
    auto* inner = new QWidget(&outer);
    inner->setGeometry(0, 0, 50, 40);
    QList<QSizeF> outerSizes;
    QList<QSizeF> innerSizes;
    // The outer reader is attached first, so the result cannot come from the order of these calls:
    // it reports the inner 50 by 40, not its own 300 by 200.
    ViewModifiers::readSize(&outer, [&outerSizes](QSizeF size) { outerSizes.append(size); });
    ViewModifiers::readSize(inner, [&innerSizes](QSizeF size) { innerSizes.append(size); });
    outer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&outer));
    EXPECT_EQ(innerSizes.last(), QSizeF(50, 40));
    EXPECT_EQ(outerSizes.last(), QSizeF(50, 40));

    // A visible widget gets its resize event inside resize(), so both lists can be checked without
    // a wait.
    inner->resize(60, 10);
    EXPECT_EQ(innerSizes.last(), QSizeF(60, 10));
    EXPECT_EQ(outerSizes.last(), QSizeF(60, 10));
    // A change the first writer does not see is not reported again.
    const qsizetype reports = outerSizes.size();
    outer.resize(320, 220);
    EXPECT_EQ(outerSizes.size(), reports);

    QWidget alone;
    QList<QSizeF> own;
    ViewModifiers::readSize(&alone, [&own](QSizeF size) { own.append(size); });
    alone.resize(70, 30);
    alone.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&alone));
    // With no reader below, the view reports its own size. Resizing before the first show leads to
    // one entry, not one for each step.
    EXPECT_EQ(own, QList<QSizeF>({ QSizeF(70, 30) }));
}

// Controls of stacked rows start at the same place; labels reach left.
TEST_F(ViewModifiersInteractionTest, FormLabelsLineUpTheControls)
{
    QWidget form;
    auto* column = new QVBoxLayout(&form);
    QList<QWidget*> controls;
    for (const char* text : { "Name", "A much longer label", "Id" }) {
        auto* control = new QLineEdit;
        controls.append(control);
        column->addWidget(ViewModifiers::formLabel(control, new QLabel(QString::fromLatin1(text))));
    }
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Each control's own x counts from its row, so it is mapped to the form before the rows are
    // compared.
    const int x = controls[0]->mapTo(&form, QPoint()).x();
    EXPECT_GT(x, 0);
    for (QWidget* control : controls)
        EXPECT_EQ(control->mapTo(&form, QPoint()).x(), x);
    // Each label ends just before its control.
    for (QWidget* control : controls) {
        const auto* row = qobject_cast<FormLabelRow*>(control->parentWidget());
        ASSERT_NE(row, nullptr);
        // For a control at x = 150 the label's right edge must lie from 131 to 149.
        EXPECT_LT(row->label()->geometry().right(), control->geometry().left());
        EXPECT_GT(row->label()->geometry().right(), control->geometry().left() - 20);
    }
}

TEST_F(ViewModifiersInteractionTest, FitSystemFontStartsLargeAndShrinksToFit)
{
    const QFont font = QApplication::font();
    const QString longText = QStringLiteral("A rather long line of text that has to fit a low box");
    // Fits the text into a box 200 wide and 20 high on one line. The result is measured again
    // below with font metrics rather than taken on trust.
    const double small = FitSystemFont::fittedPointSize(longText, font, 200, 20, 1);
    EXPECT_LT(small, 12.0);
    EXPECT_GT(small, 0.0);
    QFont fitted = font;
    fitted.setPointSizeF(small);
    EXPECT_LE(QFontMetricsF(fitted).horizontalAdvance(longText), 200.0);
    // Two lines allow a larger size than one.
    EXPECT_GT(FitSystemFont::fittedPointSize(longText, font, 200, 60, 2), small);
    // Never above 500 points, however large the box.
    EXPECT_EQ(FitSystemFont::fittedPointSize(QStringLiteral("A"), font, 5000, 5000, 1), 500.0);

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel(longText);
    layout->addWidget(ViewModifiers::fitSystemFont(label, 1, 30));
    window.resize(240, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(label->height(), 30);
    EXPECT_LT(label->font().pointSizeF(), 14.0);
    // Checked against the width the layout gave the label, not the window's 240.
    EXPECT_LE(QFontMetricsF(label->font()).horizontalAdvance(longText), label->width());
}
