// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <QCoreApplication>
#include <QImage>
#include <QSettings>

#include "foundation/files/MacOSKit.h"
#include "foundation/system/SettingsStore.h"
#include "support/SandboxTest.h"

// Checks the calls that reach the surrounding desktop: opening settings, addresses and programs,
// relaunching, screen sleep, notifications and icons. Requests end up in recording objects of the
// fixture, such as m_desktop and m_notifier, so the tests compare what was asked for. Programs are
// found through desktop entries, which a test must install before the call that looks for them.
// The relaunch ends its process and so runs in a child.
class MacOSKitSystemTest : public SandboxTest
{
protected:
    // Installs a desktop entry in the sandbox's applications folder.
    QString installEntry(const QString& id, const QString& body)
    {
        // The id becomes the file name, which is how programs are looked up. The body supplies the
        // remaining lines, such as Exec, and the returned path is what a recorded launch is
        // compared with.
        return m_sandbox.writeFile(QStringLiteral("data/applications/") + id + QStringLiteral(".desktop"),
            QByteArrayLiteral("[Desktop Entry]\nType=Application\n") + body.toUtf8());
    }
};

TEST_F(MacOSKitSystemTest, SettingsLinksOpenTheDesktopSettingsProgram)
{
    // With KDE as the current desktop, the entry marked OnlyShowIn=GNOME does not apply, leaving
    // systemsettings as the one to start.
    qputenv("XDG_CURRENT_DESKTOP", "KDE");
    installEntry(
        QStringLiteral("org.gnome.Settings"), QStringLiteral("Exec=gnome-control-center\nOnlyShowIn=GNOME;\n"));
    const QString kde = installEntry(QStringLiteral("systemsettings"), QStringLiteral("Exec=systemsettings\n"));
    const std::vector<std::pair<const char*, std::function<void()>>> links = {
        { "pane", [] { MacOSKit::openSystemPrefPane(QStringLiteral("Security")); } },
        { "link that forms no URL", [] { MacOSKit::openSystemPrefPaneByDeeplink(QStringLiteral("not a link")); } },
        { "settings link",
            [] { MacOSKit::openSystemPrefPaneByDeeplink(QStringLiteral("x-apple.systempreferences:General")); } },
        { "sharing", [] { MacOSKit::openSysPrefExtShare(); } },
        { "folders", [] { MacOSKit::openSysPrefFolderPrivacy(); } },
        { "screen", [] { MacOSKit::openSysPrefScreenRecord(); } },
        { "all files", [] { MacOSKit::openSysPrefPrivacyAllFiles(); } },
        { "microphone", [] { MacOSKit::openSysPrefPrivacyMicrophone(); } },
        { "camera", [] { MacOSKit::openSysPrefPrivacyCamera(); } },
        { "speech", [] { MacOSKit::openSysPrefPrivacySpeechRecognition(); } },
    };
    // Each link starts the same program without arguments, so the pane that was asked for is not
    // passed on. Even a text that forms no URL leads there.
    for (const auto& [name, open] : links) {
        SCOPED_TRACE(name);
        const size_t before = m_desktop->launches().size();
        open();
        ASSERT_EQ(m_desktop->launches().size(), before + 1);
        EXPECT_EQ(m_desktop->launches().back().desktopFile, kde);
        EXPECT_TRUE(m_desktop->launches().back().arguments.isEmpty());
    }
    // The settings links must not also be handed over as addresses to open.
    EXPECT_TRUE(m_desktop->opened().isEmpty());

    // An ordinary web address given as a deep link is opened as such instead of starting the
    // settings program.
    MacOSKit::openSystemPrefPaneByDeeplink(QStringLiteral("https://help.example/settings"));
    EXPECT_EQ(m_desktop->opened(), QList<QUrl> { QUrl(QStringLiteral("https://help.example/settings")) });
}

TEST_F(MacOSKitSystemTest, SettingsLinksDoNothingWithoutASettingsProgram)
{
    // No entry has been installed in this test, so there is no program to start and the links end
    // without any request.
    MacOSKit::openSysPrefExtShare();
    MacOSKit::openSystemPrefPaneByDeeplink(QStringLiteral("not a link"));
    EXPECT_TRUE(m_desktop->untouched());
}

TEST_F(MacOSKitSystemTest, OpenUrlOpensAddressesAndPrintsOtherTexts)
{
    MacOSKit::openUrl(QStringLiteral("https://example.com/a?b=c"));
    EXPECT_EQ(m_desktop->opened(), QList<QUrl> { QUrl(QStringLiteral("https://example.com/a?b=c")) });
    // The count stays at one: a text that is no address is printed instead of opened.
    MacOSKit::openUrl(QStringLiteral("no address"));
    EXPECT_EQ(m_desktop->opened().size(), 1);
    EXPECT_EQ(printedLines(), QStringList { QStringLiteral("Not an address: no address") });
}

TEST_F(MacOSKitSystemTest, OpenAppStartsTheInstalledProgramWithOurPath)
{
    // An unknown id is passed over silently, before the same call is tried with an installed
    // entry.
    MacOSKit::openApp(QStringLiteral("com.example.Missing"));
    EXPECT_TRUE(m_desktop->untouched());
    const QString entry = installEntry(QStringLiteral("com.example.Other"), QStringLiteral("Exec=other %F\n"));
    MacOSKit::openApp(QStringLiteral("com.example.Other"));
    ASSERT_EQ(m_desktop->launches().size(), 1u);
    EXPECT_EQ(m_desktop->launches().front().desktopFile, entry);
    // The program receives the path of the running executable as its only argument. The %F of the
    // Exec line does not appear among the recorded arguments.
    EXPECT_EQ(m_desktop->launches().front().arguments, QStringList { QCoreApplication::applicationFilePath() });
}

TEST_F(MacOSKitSystemTest, RelaunchSyncsSettingsStartsOurselvesAndExits)
{
    // The forked child writes into this test's sandbox, where the parent reads.
    GTEST_FLAG_SET(death_test_style, "fast");
    // Taken before the child starts, so parent and child mean the same settings file.
    const QString file = SettingsStore::standard().filePath();
    // The block runs in a forked child, so its opener and settings changes do not touch this
    // process's memory. The child must exit with code 0, and its error output must match the
    // pattern, which shows both paths in the order given, b before a.
    EXPECT_EXIT(
        {
            Desktop::setOpener(std::make_shared<AnnouncingDesktopOpener>());
            SettingsStore::standard().setRawValue(
                QStringLiteral("AppleLanguages"), QStringList { QStringLiteral("de") });
            MacOSKit::relaunchAppOnLanguageChange({ QStringLiteral("/p/b.png"), QStringLiteral("/p/a.png") });
        },
        ::testing::ExitedWithCode(0),
        "new instance requested with \\[/p/b\\.png\\|/p/a\\.png\\]");
    // A separate QSettings reads the file from disk, so the value is found only if the child wrote
    // it out before exiting. The list has one entry and therefore converts to a plain string.
    EXPECT_EQ(
        QSettings(file, QSettings::IniFormat).value(QStringLiteral("AppleLanguages")).toString(), QStringLiteral("de"));
}

TEST_F(MacOSKitSystemTest, ScreenSleepIsHeldOnceAndReleasedOnce)
{
    // Nothing is held yet, so there is nothing to release and the answer is false.
    EXPECT_FALSE(MacOSKit::enableScreenSleep());
    EXPECT_EQ(MacOSKit::disableScreenSleep(QStringLiteral("Rendering")), std::optional<bool>(true));
    // An empty result means that sleep was already held. The second reason is not passed on, as
    // the list of reasons shows.
    EXPECT_EQ(MacOSKit::disableScreenSleep(QStringLiteral("Again")), std::nullopt);
    EXPECT_EQ(m_screenSleep->reasons(), QStringList { QStringLiteral("Rendering") });
    EXPECT_TRUE(MacOSKit::enableScreenSleep());
    EXPECT_FALSE(MacOSKit::enableScreenSleep());
    EXPECT_EQ(m_screenSleep->released(), std::vector<quint32> { 7 });

    // A refused request returns false but still counts as held: the next one gives an empty result
    // and enabling returns true. Nothing was granted, though, so the number of releases stays at
    // one.
    m_screenSleep->setRefuse(true);
    EXPECT_EQ(MacOSKit::disableScreenSleep(QStringLiteral("Refused")), std::optional<bool>(false));
    EXPECT_EQ(MacOSKit::disableScreenSleep(QStringLiteral("Still held")), std::nullopt);
    EXPECT_TRUE(MacOSKit::enableScreenSleep());
    EXPECT_EQ(m_screenSleep->released().size(), 1u);
}

TEST_F(MacOSKitSystemTest, NotificationsAreSentWhateverTheAuthorisationSays)
{
    MacOSKit::sendNotification(QStringLiteral("Done"), QStringLiteral("3 images"));
    MacOSKit::sendNotification(QStringLiteral("Done"), QString());
    ASSERT_EQ(m_notifier->added().size(), 2u);
    const NotificationRequest& first = m_notifier->added().front();
    EXPECT_EQ(first.title, QStringLiteral("Done"));
    EXPECT_EQ(first.body, std::optional<QString>(QStringLiteral("3 images")));
    EXPECT_EQ(first.identifier.size(), 36);
    // Two requests with the same title still need different identifiers.
    EXPECT_NE(first.identifier, m_notifier->added().back().identifier);
    // An empty body is sent as no body at all.
    EXPECT_EQ(m_notifier->added().back().body, std::nullopt);
    // The requests are recorded at once, but the success lines are printed later, so they need the
    // wait.
    ASSERT_TRUE(waitUntil([this] { return printedLines().size() == 2; }));
    EXPECT_EQ(printedLines().front(), QStringLiteral("🚀 send notification success"));

    // A refusal with a reason prints that reason, and one without prints nothing. Four requests
    // but only three lines are expected in the end.
    m_notifier->setAnswer(false, QStringLiteral("Notifications are off"));
    MacOSKit::sendNotification(QStringLiteral("Refused"), QString());
    m_notifier->setAnswer(false, QString());
    MacOSKit::sendNotification(QStringLiteral("Quiet"), QString());
    EXPECT_EQ(m_notifier->added().size(), 4u);
    ASSERT_TRUE(waitUntil([this] { return printedLines().size() == 3; }));
    // Gives a late fourth line the chance to appear before the count is checked again.
    QCoreApplication::processEvents();
    EXPECT_EQ(printedLines().size(), 3);
    EXPECT_EQ(printedLines().back(), QStringLiteral("Notifications are off"));
}

TEST_F(MacOSKitSystemTest, IconsOfFilesAndPrograms)
{
    // A missing file, an unknown id and an unknown name each give no icon rather than a
    // placeholder.
    EXPECT_FALSE(MacOSKit::getAppIcon(m_sandbox.path(QStringLiteral("missing.txt"))));
    EXPECT_FALSE(MacOSKit::getAppIconForBundleID(QStringLiteral("com.example.Missing")));
    EXPECT_FALSE(MacOSKit::getAppIconForApplication(QStringLiteral("Missing")));

    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QString iconPath = m_sandbox.path(QStringLiteral("icon.png"));
    ASSERT_TRUE(picture.save(iconPath));
    installEntry(QStringLiteral("com.example.Viewer"), QStringLiteral("Name=Viewer\nExec=viewer\nIcon=") + iconPath);
    // The entry is found by its id, by its Name line, and by its id again when an application name
    // is expected.
    for (const auto& icon : { MacOSKit::getAppIconForBundleID(QStringLiteral("com.example.Viewer")),
             MacOSKit::getAppIconForApplication(QStringLiteral("Viewer")),
             MacOSKit::getAppIconForApplication(QStringLiteral("com.example.Viewer")) }) {
        ASSERT_TRUE(icon);
        EXPECT_FALSE(icon->isNull());
    }
    EXPECT_TRUE(MacOSKit::getAppIcon(iconPath));
    EXPECT_GE(MacOSKit::getCPUCount(), 1);
}
