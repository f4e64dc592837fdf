// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include "catalogue/MDBHelper.h"
#include "pipeline/GlobalViewModel.h"
#include "pipeline/PreferencesWindowCheck.h"
#include "support/SandboxTest.h"
#include "views/PrefWin.h"

namespace
{

// Shows a window with a text field and makes it the key window.
QLineEdit* showWithField(QWidget& window)
{
    auto* field = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(field);
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    return field;
}

} // namespace

class PrefWinTest : public SandboxTest
{
};

TEST_F(PrefWinTest, NoWindowIsThePreferencesWindowUntilOneIsMade)
{
    QWidget other;
    showWithField(other);
    EXPECT_FALSE(PreferencesWindowCheck::isPreferencesWindow(QGuiApplication::focusWindow()));
    EXPECT_FALSE(PreferencesWindowCheck::isPreferencesWindow(nullptr));
}

TEST_F(PrefWinTest, TellsThePreferencesWindowFromTheOthers)
{
    MDBHelper::shared().initModels();
    GlobalViewModel& vm = GlobalViewModel::shared();
    ASSERT_NE(vm.keyDownMonitor(), nullptr);

    PrefWin preferences;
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
    EXPECT_TRUE(PreferencesWindowCheck::isPreferencesWindow(preferences.windowHandle()));
}
