// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "interface/widgets/KeyEventHandlingView.h"
#include "interface/state/Wrap.h"
#include "support/SandboxTest.h"

namespace
{

// Keys go where the keyboard sends them: the focus widget.
void type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

} // namespace

class HostedViewsTest : public SandboxTest
{
};

// The widget is made when its place first needs it, once; each rendering
// updates that same widget, with the updater of the Wrap of that rendering.
TEST_F(HostedViewsTest, AWrapMakesItsWidgetOnceAndUpdatesIt)
{
    int made = 0;
    std::vector<QLineEdit*> updated;
    const auto make = [&made] {
        ++made;
        return new QLineEdit;
    };
    const Wrap<QLineEdit> wrap(make, [&updated](QLineEdit* edit) {
        updated.push_back(edit);
        edit->setText(QStringLiteral("first"));
    });
    EXPECT_EQ(made, 0);

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* host = new WrapHost<QLineEdit>;
    layout->addWidget(host);
    host->setWrap(wrap);
    ASSERT_EQ(made, 1);
    ASSERT_EQ(updated.size(), 1U);
    EXPECT_EQ(updated[0], host->hosted());
    EXPECT_EQ(host->hosted()->parentWidget(), host);
    EXPECT_EQ(host->hosted()->text(), QStringLiteral("first"));

    host->setWrap(wrap);
    host->setWrap(Wrap<QLineEdit>(make, [](QLineEdit* edit) { edit->setText(QStringLiteral("second")); }));
    EXPECT_EQ(made, 1);
    EXPECT_EQ(updated.size(), 2U);
    EXPECT_EQ(updated[1], updated[0]);
    EXPECT_EQ(host->hosted()->text(), QStringLiteral("second"));

    // Without an updater the widget stays as made.
    auto* plain = new WrapHost<QLineEdit>;
    layout->addWidget(plain);
    plain->setWrap(Wrap<QLineEdit>([] { return new QLineEdit(QStringLiteral("as made")); }));
    plain->setWrap(Wrap<QLineEdit>([] { return new QLineEdit(QStringLiteral("never")); }));
    EXPECT_EQ(plain->hosted()->text(), QStringLiteral("as made"));
}

// In a shown window the key view takes the focus on the next turn and
// swallows letters, arrows, Tab and Return: no other widget and no shortcut
// sees them. Command keys still reach their shortcuts.
TEST_F(HostedViewsTest, TheKeyViewTakesTheFocusAndSwallowsKeys)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QLineEdit;
    layout->addWidget(edit);
    auto* button = new QPushButton(QStringLiteral("Default"));
    layout->addWidget(button);
    auto* returnKey = new QShortcut(QKeySequence(Qt::Key_Return), &window);
    auto* commandKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_K), &window);
    QSignalSpy returns(returnKey, &QShortcut::activated);
    QSignalSpy commands(commandKey, &QShortcut::activated);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());

    KeyEventHandlingView::KeyView* keys = KeyEventHandlingView().makeView();
    layout->addWidget(keys);
    EXPECT_TRUE(edit->hasFocus());
    ASSERT_TRUE(waitUntil([keys] { return keys->hasFocus(); }));
    for (const Qt::Key key :
        { Qt::Key_A, Qt::Key_B, Qt::Key_Left, Qt::Key_Down, Qt::Key_Tab, Qt::Key_Return, Qt::Key_Space })
        type(key);
    EXPECT_TRUE(keys->hasFocus());
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_EQ(returns.size(), 0);
    type(Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(commands.size(), 1);

    // Once only: focus taken elsewhere stays there.
    edit->setFocus();
    type(Qt::Key_X);
    EXPECT_EQ(edit->text(), QStringLiteral("x"));
}

// A key view that is in no window when its turn comes changes nothing.
TEST_F(HostedViewsTest, AKeyViewOutsideAWindowTakesNoFocus)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QLineEdit;
    layout->addWidget(edit);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    std::unique_ptr<KeyEventHandlingView::KeyView> loose(KeyEventHandlingView().makeView());
    QCoreApplication::processEvents();
    // Placed in the window after its turn: it does not try again.
    layout->addWidget(loose.get());
    QCoreApplication::processEvents();
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_FALSE(loose->hasFocus());
    layout->removeWidget(loose.get());
    loose->setParent(nullptr);
}
