// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "foundation/system/DesktopEntry.h"
#include "support/SandboxTest.h"

// Writes small desktop files into a sandbox and checks how DesktopEntry reads them. Entries are
// loaded by path or found by id in the data folders, then asked for their command line, name and
// desktop visibility. Each test builds its own files, and a load or find that fails gives an empty
// optional.
class DesktopEntryTest : public SandboxTest
{
protected:
    // Puts the body into the main group, after a comment and the Name and Icon that %c and %i
    // refer to. The action group that follows has an Exec of its own, which must not replace the
    // one from the body.
    std::optional<DesktopEntry> entry(const QString& body)
    {
        return DesktopEntry::load(m_sandbox.writeFile(QStringLiteral("e.desktop"),
            QByteArrayLiteral("# comment\n[Desktop Entry]\nName=Viewer\nIcon=viewer\n") + body.toUtf8()
                + QByteArrayLiteral("\n[Desktop Action New]\nExec=ignored\n")));
    }
};

TEST_F(DesktopEntryTest, CommandLinesExpandFieldCodesAndQuoting)
{
    const QStringList two { QStringLiteral("/tmp/a b.png"), QStringLiteral("/tmp/c.png") };
    struct Case {
        const char* exec;
        QStringList arguments;
        std::optional<QStringList> expected;
    };
    // %F takes all files and %f just the first. Without a file code the files are added at the
    // end. %i becomes two arguments, %c the name and %% a percent sign, while %d vanishes. The
    // escape \s turns into a space before the line is split, so it separates arguments. An open
    // quote or an empty Exec gives no command.
    const std::vector<Case> cases = {
        { "viewer %F", two, QStringList { QStringLiteral("viewer") } + two },
        { "viewer --one %f", two, QStringList { QStringLiteral("viewer"), QStringLiteral("--one"), two.front() } },
        { "viewer %U", {}, QStringList { QStringLiteral("viewer") } },
        { "viewer", two, QStringList { QStringLiteral("viewer") } + two },
        { "viewer %i %c 100%%",
            {},
            QStringList { QStringLiteral("viewer"),
                QStringLiteral("--icon"),
                QStringLiteral("viewer"),
                QStringLiteral("Viewer"),
                QStringLiteral("100%") } },
        { "\"/opt/My App/run\" \"say \\\"hi\\\"\" %d",
            {},
            QStringList { QStringLiteral("/opt/My App/run"), QStringLiteral("say \"hi\"") } },
        { "viewer\\s--flag", {}, QStringList { QStringLiteral("viewer"), QStringLiteral("--flag") } },
        { "\"unterminated", {}, std::nullopt },
        { "", {}, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exec);
        const auto e = entry(QStringLiteral("Exec=") + QString::fromUtf8(c.exec));
        ASSERT_TRUE(e);
        EXPECT_EQ(e->command(c.arguments), c.expected);
    }
}

TEST_F(DesktopEntryTest, EntriesAreFoundByIdInTheDataFoldersInOrder)
{
    // The order of this list decides: both folders hold org.example.App, and the entry in "first"
    // has to win over the one in "second".
    qputenv("XDG_DATA_DIRS",
        (m_sandbox.path(QStringLiteral("first")) + QLatin1Char(':') + m_sandbox.path(QStringLiteral("second")))
            .toUtf8());
    // This entry lies in neither of the two folders listed above, so finding it shows that the
    // user's own data folder is searched as well.
    const QString home = m_sandbox.writeFile(
        QStringLiteral("data/applications/org.example.Home.desktop"), "[Desktop Entry]\nName=Home\nExec=home\n");
    m_sandbox.writeFile(
        QStringLiteral("first/applications/org.example.App.desktop"), "[Desktop Entry]\nName=First\nExec=a\n");
    m_sandbox.writeFile(
        QStringLiteral("second/applications/org.example.App.desktop"), "[Desktop Entry]\nName=Second\nExec=a\n");
    // Hidden=true makes an entry count as absent, although its file exists and has a main group.
    m_sandbox.writeFile(
        QStringLiteral("first/applications/org.example.Gone.desktop"), "[Desktop Entry]\nName=Gone\nHidden=true\n");
    m_sandbox.writeFile(QStringLiteral("first/applications/org.example.Bad.desktop"), "Name=No group\n");

    EXPECT_EQ(DesktopEntry::find(QStringLiteral("org.example.Home"))->filePath(), home);
    EXPECT_EQ(DesktopEntry::find(QStringLiteral("org.example.App"))->name(), QStringLiteral("First"));
    EXPECT_FALSE(DesktopEntry::find(QStringLiteral("org.example.Gone")));
    EXPECT_FALSE(DesktopEntry::find(QStringLiteral("org.example.Bad")));
    EXPECT_FALSE(DesktopEntry::find(QStringLiteral("org.example.Missing")));
    EXPECT_FALSE(DesktopEntry::find(QStringLiteral("../first/applications/org.example.App")));
}

TEST_F(DesktopEntryTest, ShownInFollowsOnlyShowInAndNotShowIn)
{
    const auto only = entry(QStringLiteral("Exec=x\nOnlyShowIn=GNOME;Unity;"));
    const auto never = entry(QStringLiteral("Exec=x\nNotShowIn=KDE;"));
    const auto any = entry(QStringLiteral("Exec=x"));
    // One matching name among the current desktops is enough, here GNOME beside ubuntu.
    EXPECT_TRUE(only->isShownIn({ QStringLiteral("ubuntu"), QStringLiteral("GNOME") }));
    EXPECT_FALSE(only->isShownIn({ QStringLiteral("KDE") }));
    // With no current desktop nothing can match OnlyShowIn, so the entry stays hidden. An entry
    // with neither key is shown even then.
    EXPECT_FALSE(only->isShownIn({}));
    EXPECT_FALSE(never->isShownIn({ QStringLiteral("KDE") }));
    EXPECT_TRUE(never->isShownIn({ QStringLiteral("XFCE") }));
    EXPECT_TRUE(any->isShownIn({}));
}

// An action's group reads as an entry of its own; the main group keeps its
// keys.
TEST_F(DesktopEntryTest, ActionGroupsLoadOnTheirOwn)
{
    const QString path = m_sandbox.writeFile(QStringLiteral("a.desktop"),
        "[Desktop Entry]\nName=Viewer\nExec=viewer %F\n\n[Desktop Action New]\nName=New window\nExec=viewer "
        "--new %U\n");
    // The second argument picks the group to read; without it the main group is used. A group that
    // the file does not have gives no entry.
    const auto action = DesktopEntry::load(path, QStringLiteral("Desktop Action New"));
    ASSERT_TRUE(action);
    EXPECT_EQ(action->name(), QStringLiteral("New window"));
    // The path with a blank stays one argument, because field codes are expanded after the line is
    // split. %U passes a local file on as a plain path here.
    EXPECT_EQ(action->command({ QStringLiteral("/a b") }),
        QStringList({ QStringLiteral("viewer"), QStringLiteral("--new"), QStringLiteral("/a b") }));
    EXPECT_EQ(DesktopEntry::load(path)->name(), QStringLiteral("Viewer"));
    EXPECT_FALSE(DesktopEntry::load(path, QStringLiteral("Desktop Action Other")));
}
