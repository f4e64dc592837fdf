// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include "catalogue/MDBHelper.h"
#include "pipeline/GlobalViewModel.h"
#include "pipeline/PreferencesWindowCheck.h"
#include "support/SandboxTest.h"
#include "views/PrefPages.h"
#include "views/PrefTabs.h"
#include "views/PrefWin.h"

namespace
{

// Shows a window with a text field and makes it the key window.
QLineEdit* showWithField(QWidget& window)
{
    // The field belongs to the window and is deleted with it; callers must not use the pointer
    // after the window has gone.
    auto* field = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(field);
    window.show();
    window.activateWindow();
    // GoogleTest's ASSERT macros need a function that returns void, so a failure here is recorded
    // and the helper carries on.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    return field;
}

// Shows the preferences window, whose first page is a text field, and gives
// the field the focus.
QLineEdit* showWithField(PrefWin& window)
{
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* field = window.findChild<QLineEdit*>(QStringLiteral("prefField"));
    EXPECT_NE(field, nullptr);
    field->setFocus();
    return field;
}

} // namespace

// Swaps the general page for a bare text field, so a test can tell from the field's text whether a
// key got through to the window's content.
class PrefWinTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        // Must be set before a PrefWin is constructed, because the constructor already builds the
        // general page. The object name is what showWithField looks the field up by.
        PrefPages::setFactory(PrefTabs::prefGenerate, [](PrefPageContext&) {
            auto* field = new QLineEdit;
            field->setObjectName(QStringLiteral("prefField"));
            return field;
        });
    }
    void TearDown() override
    {
        // An empty factory brings the built-in page back, so the field doesn't leak into tests
        // that run later in the same process.
        PrefPages::setFactory(PrefTabs::prefGenerate, {});
        SandboxTest::TearDown();
    }
};

TEST_F(PrefWinTest, NoWindowIsThePreferencesWindowUntilOneIsMade)
{
    QWidget other;
    showWithField(other);
    EXPECT_FALSE(PreferencesWindowCheck::isPreferencesWindow(QGuiApplication::focusWindow()));
    // QGuiApplication::focusWindow() is null while no window of the program has the focus, so the
    // check has to accept null.
    EXPECT_FALSE(PreferencesWindowCheck::isPreferencesWindow(nullptr));
}

TEST_F(PrefWinTest, TellsThePreferencesWindowFromTheOthers)
{
    MDBHelper::shared().initModels();
    GlobalViewModel& vm = GlobalViewModel::shared();
    // Typing into the preferences window is only worth testing with a key monitor in place.
    ASSERT_NE(vm.keyDownMonitor(), nullptr);

    PrefWin preferences(vm);
    QLineEdit* prefField = showWithField(preferences);
    EXPECT_TRUE(PreferencesWindowCheck::isPreferencesWindow(QGuiApplication::focusWindow()));
    // Keys typed into the preferences window reach it unchanged.
    QTest::keyClick(preferences.windowHandle(), 'o');
    QTest::keyClick(preferences.windowHandle(), 'k');
    EXPECT_EQ(prefField->text(), QStringLiteral("ok"));

    QWidget main;
    showWithField(main);
    EXPECT_EQ(QGuiApplication::focusWindow(), main.windowHandle());
    EXPECT_FALSE(PreferencesWindowCheck::isPreferencesWindow(QGuiApplication::focusWindow()));
    // The answer depends on the window passed in, not on the focus: the other window has the focus
    // here.
    EXPECT_TRUE(PreferencesWindowCheck::isPreferencesWindow(preferences.windowHandle()));
}

TEST_F(PrefWinTest, ForwardDeleteRemovesRowsOutsideThePreferencesWindowOnly)
{
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString path = m_sandbox.path(QStringLiteral("a.png"));
    ASSERT_TRUE(picture.save(path));
    GlobalViewModel& vm = GlobalViewModel::shared();
    // The same file is added twice and gives two rows, so the rows can only be told apart by id,
    // not by path.
    const auto rows = vm.addImageFiles({ Url::fileURLWithPath(path), Url::fileURLWithPath(path) }).value();
    vm.setSelectionQARows({ rows[0].id() });

    // In the preferences window the key edits the field, and no row goes.
    PrefWin preferences(vm);
    QLineEdit* prefField = showWithField(preferences);
    prefField->setText(QStringLiteral("xy"));
    // Delete removes the character after the cursor, so "xy" becomes "y". After setText the cursor
    // stands at the end, where the key would change nothing.
    prefField->setCursorPosition(0);
    QTest::keyClick(preferences.windowHandle(), Qt::Key_Delete);
    EXPECT_EQ(prefField->text(), QStringLiteral("y"));
    EXPECT_EQ(vm.actionImgs().size(), 2);

    // In any other window it removes the selected rows and goes no further.
    QWidget main;
    QLineEdit* mainField = showWithField(main);
    mainField->setText(QStringLiteral("xy"));
    // With the cursor at the start, a key that slipped through to the field would leave "y" and be
    // noticed.
    mainField->setCursorPosition(0);
    QTest::keyClick(main.windowHandle(), Qt::Key_Delete);
    EXPECT_EQ(mainField->text(), QStringLiteral("xy"));
    // Only rows[0] was selected, so the second row of the same file must stay.
    EXPECT_EQ(vm.actionImgs(), QList<ImgTaskVM>({ rows[1] }));
}
