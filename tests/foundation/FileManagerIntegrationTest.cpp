// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "foundation/files/DesktopEntry.h"
#include "foundation/files/FileError.h"
#include "foundation/files/FileManagerIntegration.h"
#include "foundation/files/ThunarActionsFile.h"
#include "foundation/system/MacOSKit.h"
#include "support/SandboxTest.h"

namespace
{

// Names a file manager may hand over: blanks, both quotes, shell syntax,
// percent signs, a leading dash, non-ASCII letters.
const QStringList awkwardNames = {
    QStringLiteral("with blank.png"),
    QStringLiteral("quote \"double\" and 'single'.png"),
    QStringLiteral("$(touch pwned) `x` & ; |.png"),
    QStringLiteral("100% %U %f.png"),
    QStringLiteral("-starts-with-dash.png"),
    QStringLiteral("ünïcödé 写真.png"),
    QStringLiteral("back\\slash.png"),
};

// A Thunar action of the user's, as Thunar writes it.
const QByteArray usersThunarFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<actions>
<action>
	<icon>utilities-terminal</icon>
	<name>Open Terminal Here</name>
	<submenu></submenu>
	<unique-id>1700000000000000-1</unique-id>
	<command>exo-open --working-directory %f --launch TerminalEmulator</command>
	<description>Example for a custom action</description>
	<patterns>*</patterns>
	<startup-notify/>
	<directories/>
</action>
</actions>
)";

} // namespace

class FileManagerIntegrationTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        // The stand-in for the program, in a folder whose path needs quoting
        // everywhere it is written: it records its arguments, one NUL after
        // each.
        m_program = m_sandbox.writeFile(QStringLiteral("opt/bin \"it's\" $HOME ü/stand-in 100%"),
            "#!/bin/sh\nfor argument do printf '%s\\0' \"$argument\"; done > \"$RECORDED_ARGUMENTS\"\n");
        QFile::setPermissions(m_program, QFile::permissions(m_program) | QFileDevice::ExeOwner);
        m_files = m_sandbox.makeDir(QStringLiteral("pictures"));
    }

    FileManagerIntegration integration(const QString& program = QString()) const
    {
        return FileManagerIntegration({ QStringLiteral("com.example.Action"),
            QStringLiteral(LUMVANE_QUICK_ACTION_ENTRY),
            program.isEmpty() ? m_program : program });
    }

    // Runs the program line with the recorder's output file set; returns
    // the arguments the stand-in got.
    QStringList run(const QString& program, const QStringList& arguments, const QString& folder = QString()) const
    {
        const QString record = m_sandbox.path(QStringLiteral("recorded"));
        QFile::remove(record);
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("RECORDED_ARGUMENTS"), record);
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(folder.isEmpty() ? m_files : folder);
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForFinished(10000)) << process.errorString().toStdString();
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        QFile file(record);
        if (!file.open(QIODevice::ReadOnly))
            return { QStringLiteral("<not run>") };
        QStringList recorded = QString::fromUtf8(file.readAll()).split(QChar(u'\0'));
        recorded.removeLast();
        return recorded;
    }

    QStringList paths(const QStringList& names) const
    {
        QStringList result;
        for (const QString& name : names)
            result << m_files + QLatin1Char('/') + name;
        return result;
    }

    QString m_program;
    QString m_files;
};

// Every place starts the program with each file as one argument, intact.
TEST_F(FileManagerIntegrationTest, EveryPlaceHandsTheProgramTheNamesIntact)
{
    const FileManagerIntegration fm = integration();
    EXPECT_EQ(fm.state(), FileManagerIntegration::State::notInstalled);
    const QStringList written = fm.install();
    EXPECT_EQ(written.size(), 4);
    EXPECT_EQ(fm.state(), FileManagerIntegration::State::installed);
    const QStringList files = paths(awkwardNames);

    // "Open With": the entry file, as a desktop runs it.
    const QString entryPath = m_sandbox.path(QStringLiteral("data/applications/com.example.Action.desktop"));
    EXPECT_EQ(fm.openWithEntryPath(), entryPath);
    const auto entry = DesktopEntry::load(entryPath);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name(), QStringLiteral("Lumvane Quick Action"));
    EXPECT_EQ(entry->value(QStringLiteral("MimeType")),
        QStringLiteral("image/png;image/jpeg;image/webp;image/avif;image/bmp;image/tiff;image/gif;"));
    const auto command = entry->command(files);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->front(), m_program);
    EXPECT_EQ(run(command->front(), command->mid(1)), files);

    // Dolphin: the service menu's action.
    const QString menuPath = m_sandbox.path(QStringLiteral("data/kio/servicemenus/com.example.Action.desktop"));
    EXPECT_EQ(fm.serviceMenuPath(), menuPath);
    EXPECT_TRUE(QFileInfo(menuPath).isExecutable());
    const auto menu = DesktopEntry::load(menuPath);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->value(QStringLiteral("Type")), QStringLiteral("Service"));
    EXPECT_EQ(menu->value(QStringLiteral("MimeType")), entry->value(QStringLiteral("MimeType")));
    const auto action = DesktopEntry::load(menuPath, QStringLiteral("Desktop Action open"));
    ASSERT_TRUE(action);
    EXPECT_EQ(action->name(), QStringLiteral("Lumvane Quick Action"));
    const auto menuCommand = action->command(files);
    ASSERT_TRUE(menuCommand);
    EXPECT_EQ(run(menuCommand->front(), menuCommand->mid(1)), files);

    // Files: the script, run in the folder shown with names relative to it
    // (and one full path); the program gets full paths.
    const QString script = m_sandbox.path(QStringLiteral("data/nautilus/scripts/Lumvane Quick Action"));
    EXPECT_EQ(fm.nautilusScriptPath(), script);
    EXPECT_TRUE(QFileInfo(script).isExecutable());
    EXPECT_EQ(run(script, awkwardNames + QStringList { files.front() }), files + QStringList { files.front() });

    // Thunar: the action's command, with the paths quoted and the line
    // split as Thunar does (its shell quoting, then a shell's word split).
    const QString uca = m_sandbox.path(QStringLiteral("config/Thunar/uca.xml"));
    EXPECT_EQ(fm.thunarActionsPath(), uca);
    const auto thunar
        = ThunarActionsFile::parse(QString::fromUtf8(m_sandbox.readFile(QStringLiteral("config/Thunar/uca.xml"))));
    ASSERT_TRUE(thunar);
    const QString actionText = thunar->action(QStringLiteral("com.example.Action")).value_or(QString());
    EXPECT_TRUE(actionText.contains(QLatin1String("<image-files/>")));
    EXPECT_TRUE(actionText.contains(QLatin1String("<name>Lumvane Quick Action</name>")));
    const qsizetype start = actionText.indexOf(QLatin1String("<command>")) + 9;
    QString line = actionText.mid(start, actionText.indexOf(QLatin1String("</command>")) - start);
    line.replace(QLatin1String("&amp;"), QLatin1String("&"));
    line.replace(QLatin1String("&quot;"), QLatin1String("\""));
    line.replace(QLatin1String("&lt;"), QLatin1String("<"));
    line.replace(QLatin1String("&gt;"), QLatin1String(">"));
    QString quotedFiles;
    for (const QString& file : files) {
        quotedFiles += QLatin1Char(' ') + QLatin1Char('\'')
            + QString(file).replace(QLatin1Char('\''), QLatin1String("'\\''")) + QLatin1Char('\'');
    }
    QString expanded;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i) == QLatin1Char('%') && i + 1 < line.size()) {
            const QChar code = line.at(++i);
            expanded += code == QLatin1Char('F') ? quotedFiles : QString(code);
        } else {
            expanded += line.at(i);
        }
    }
    EXPECT_EQ(run(QStringLiteral("/bin/sh"), { QStringLiteral("-c"), expanded }), files);
    EXPECT_FALSE(QFileInfo::exists(m_files + QStringLiteral("/pwned")));

    // The entry is one the desktop's own checker accepts.
    QProcess validate;
    validate.start(QStringLiteral(DESKTOP_FILE_VALIDATE), { entryPath });
    ASSERT_TRUE(validate.waitForFinished(10000));
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();
    EXPECT_TRUE(validate.readAllStandardOutput().isEmpty());
}

// A second install writes nothing; a moved program makes the set partial
// until it is installed again.
TEST_F(FileManagerIntegrationTest, InstalledStaysInstalledAndFollowsTheProgram)
{
    integration().install();
    EXPECT_TRUE(integration().install().isEmpty());

    const QString moved = m_sandbox.path(QStringLiteral("elsewhere/stand-in"));
    QDir().mkpath(QFileInfo(moved).absolutePath());
    ASSERT_TRUE(QFile::copy(m_program, moved));
    const FileManagerIntegration movedFm = integration(moved);
    EXPECT_EQ(movedFm.state(), FileManagerIntegration::State::partial);
    EXPECT_EQ(movedFm.install().size(), 4);
    EXPECT_EQ(movedFm.state(), FileManagerIntegration::State::installed);
    EXPECT_EQ(integration().state(), FileManagerIntegration::State::partial);

    // A piece gone or made unrunnable: partial again.
    QFile::setPermissions(movedFm.nautilusScriptPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(movedFm.state(), FileManagerIntegration::State::partial);
    movedFm.install();
    QFile::remove(movedFm.serviceMenuPath());
    EXPECT_EQ(movedFm.state(), FileManagerIntegration::State::partial);
    EXPECT_EQ(movedFm.install(), QStringList { movedFm.serviceMenuPath() });
}

// The user's own Thunar actions and the user's own files beside ours come
// through install and uninstall untouched; uninstall removes what install
// wrote and nothing else.
TEST_F(FileManagerIntegrationTest, UninstallRemovesExactlyWhatWasInstalled)
{
    m_sandbox.writeFile(QStringLiteral("config/Thunar/uca.xml"), usersThunarFile);
    const QByteArray usersMenu = "[Desktop Entry]\nType=Service\nActions=a;\n";
    m_sandbox.writeFile(QStringLiteral("data/kio/servicemenus/mine.desktop"), usersMenu);
    m_sandbox.writeFile(QStringLiteral("data/nautilus/scripts/My Script"), "#!/bin/sh\n");
    m_sandbox.writeFile(QStringLiteral("data/applications/mine.desktop"), "[Desktop Entry]\n");

    const FileManagerIntegration fm = integration();
    fm.install();
    const QByteArray merged = m_sandbox.readFile(QStringLiteral("config/Thunar/uca.xml"));
    EXPECT_TRUE(merged.startsWith(usersThunarFile.left(usersThunarFile.indexOf("</actions>"))));
    EXPECT_TRUE(merged.contains("<unique-id>com.example.Action</unique-id>"));

    EXPECT_EQ(fm.uninstall().size(), 4);
    EXPECT_EQ(fm.state(), FileManagerIntegration::State::notInstalled);
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("config/Thunar/uca.xml")), usersThunarFile);
    EXPECT_FALSE(QFileInfo::exists(fm.openWithEntryPath()));
    EXPECT_FALSE(QFileInfo::exists(fm.serviceMenuPath()));
    EXPECT_FALSE(QFileInfo::exists(fm.nautilusScriptPath()));
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("data/kio/servicemenus/mine.desktop")), usersMenu);
    EXPECT_TRUE(QFileInfo::exists(m_sandbox.path(QStringLiteral("data/nautilus/scripts/My Script"))));
    EXPECT_TRUE(QFileInfo::exists(m_sandbox.path(QStringLiteral("data/applications/mine.desktop"))));
    EXPECT_TRUE(fm.uninstall().isEmpty());

    // The actions file it made itself goes with its action.
    QFile::remove(m_sandbox.path(QStringLiteral("config/Thunar/uca.xml")));
    fm.install();
    fm.uninstall();
    EXPECT_FALSE(QFileInfo::exists(m_sandbox.path(QStringLiteral("config/Thunar/uca.xml"))));
}

// Files of another origin at our places, and an actions file that cannot be
// read, stop the install before anything is written.
TEST_F(FileManagerIntegrationTest, RefusesToWriteOverWhatIsNotItsOwn)
{
    struct Case {
        const char* name;
        QString relative;
        QByteArray content;
        // Uninstall cannot take an action out of an unreadable file either.
        bool uninstallFails;
    };
    const std::vector<Case> cases = {
        { "user's own entry",
            QStringLiteral("data/applications/com.example.Action.desktop"),
            "[Desktop Entry]\n",
            false },
        { "user's own script", QStringLiteral("data/nautilus/scripts/Lumvane Quick Action"), "#!/bin/sh\n", false },
        { "broken actions file", QStringLiteral("config/Thunar/uca.xml"), "<actions><action>", true },
        { "actions file not in UTF-8", QStringLiteral("config/Thunar/uca.xml"), "<actions>\xff</actions>", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_sandbox.writeFile(c.relative, c.content);
        const FileManagerIntegration fm = integration();
        EXPECT_THROW(fm.install(), FileError);
        EXPECT_EQ(m_sandbox.readFile(c.relative), c.content);
        const QStringList places = { fm.openWithEntryPath(), fm.serviceMenuPath(), fm.nautilusScriptPath() };
        for (const QString& place : places)
            EXPECT_TRUE(place == m_sandbox.path(c.relative) || !QFileInfo::exists(place)) << place.toStdString();
        if (c.uninstallFails) {
            EXPECT_THROW(fm.uninstall(), FileError);
        } else {
            EXPECT_TRUE(fm.uninstall().isEmpty());
        }
        EXPECT_EQ(m_sandbox.readFile(c.relative), c.content);
        m_sandbox.remove(c.relative);
    }
}

// The running program's integration: the Quick Action's entry beside the
// program, its executable beside this one; the settings link of the
// extensions installs it once.
TEST_F(FileManagerIntegrationTest, TheProgramsOwnActionThroughTheSettingsLink)
{
    const FileManagerIntegration fm = FileManagerIntegration::standard();
    EXPECT_EQ(fm.action().entryId, QStringLiteral("com.tavelin.pixeno.QuickAction"));
    EXPECT_EQ(fm.action().executable, QCoreApplication::applicationDirPath() + QStringLiteral("/lumvane-quick-action"));
    EXPECT_EQ(QFileInfo(fm.action().sourceEntry).canonicalFilePath(),
        QFileInfo(QCoreApplication::applicationDirPath()
            + QStringLiteral("/../share/applications/com.tavelin.pixeno.QuickAction.desktop"))
            .canonicalFilePath());

    EXPECT_TRUE(MacOSKit::openSysPrefFinderExtension());
    EXPECT_EQ(fm.state(), FileManagerIntegration::State::installed);
    EXPECT_FALSE(MacOSKit::openSysPrefFinderExtension());
    EXPECT_TRUE(m_desktop->untouched());
    const auto entry = DesktopEntry::load(fm.openWithEntryPath());
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->command({ QStringLiteral("/a b.png") }),
        QStringList({ fm.action().executable, QStringLiteral("/a b.png") }));
}
