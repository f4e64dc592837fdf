// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include "foundation/system/DesktopEntry.h"
#include "foundation/files/FileError.h"
#include "foundation/files/FileManagerIntegration.h"
#include "foundation/files/ThunarActionsFile.h"
#include "foundation/files/MacOSKit.h"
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
    QStringList run(const QString& program,
        const QStringList& arguments,
        const QString& folder = QString(),
        const QList<std::pair<QString, QString>>& variables = {}) const
    {
        const QString record = m_sandbox.path(QStringLiteral("recorded"));
        QFile::remove(record);
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("RECORDED_ARGUMENTS"), record);
        for (const auto& [name, value] : variables)
            environment.insert(name, value);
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
    EXPECT_EQ(entry->icon(), QStringLiteral("com.tavelin.pixeno"));
    EXPECT_EQ(fm.mimeTypes(),
        QStringLiteral("image/png;image/jpeg;image/webp;image/avif;image/bmp;image/tiff;image/gif")
            .split(QLatin1Char(';')));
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
    EXPECT_EQ(menu->value(QStringLiteral("MimeType")), fm.mimeTypes().join(QLatin1Char(';')) + QLatin1Char(';'));
    const auto action = DesktopEntry::load(menuPath, QStringLiteral("Desktop Action open"));
    ASSERT_TRUE(action);
    EXPECT_EQ(action->name(), QStringLiteral("Lumvane Quick Action"));
    EXPECT_EQ(action->icon(), QStringLiteral("com.tavelin.pixeno"));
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
    EXPECT_TRUE(actionText.contains(QLatin1String("<icon>com.tavelin.pixeno</icon>")));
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

// Files passes its arguments with "%f", "%o" ... expanded inside the names;
// the script takes the selection from the addresses Files sets instead, and
// a line feed in a name arrives intact.
TEST_F(FileManagerIntegrationTest, FilesScriptTakesTheSelectedAddresses)
{
    const FileManagerIntegration fm = integration();
    fm.install();
    const QStringList names
        = awkwardNames + QStringList { QStringLiteral("50%off.png"), QStringLiteral("line\nfeed.png") };
    QStringList addresses;
    const QStringList files = paths(names);
    for (const QString& file : files)
        addresses << QString::fromUtf8(QUrl::fromLocalFile(file).toEncoded());
    // As Files sets it: one address a line, a line feed after each.
    const QString selected = addresses.join(QLatin1Char('\n')) + QLatin1Char('\n');
    const QStringList received = run(fm.nautilusScriptPath(),
        { QStringLiteral("50ff.png") },
        m_files,
        { { QStringLiteral("NAUTILUS_SCRIPT_SELECTED_URIS"), selected } });
    EXPECT_EQ(received, addresses);
    QStringList receivedPaths;
    for (const QString& address : received)
        receivedPaths << QUrl::fromEncoded(address.toUtf8()).toLocalFile();
    EXPECT_EQ(receivedPaths, files);
}

namespace
{

// What GIO and xdg-utils say about a type on the sandbox's account.
struct Associations {
    QString gioDefault;
    QStringList gioApplications;
    QString xdgDefault;
};

QString output(const QString& program, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // No desktop of the machine's: the generic rules alone.
    for (const char* name :
        { "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID" })
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(20000)) << program.toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

Associations associationsOf(const QString& type)
{
    Associations result;
    const QStringList lines = output(QStringLiteral(GIO_PROGRAM), { QStringLiteral("mime"), type }).split(u'\n');
    bool inList = false;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("Default application for"))) {
            result.gioDefault = line.mid(line.lastIndexOf(QLatin1String(": ")) + 2).trimmed();
        } else if (line.startsWith(QLatin1String("Registered applications"))) {
            inList = true;
        } else if (inList && line.startsWith(QLatin1Char('\t'))) {
            result.gioApplications << line.trimmed();
        } else {
            inList = false;
        }
    }
    result.xdgDefault
        = output(QStringLiteral(XDG_MIME_PROGRAM), { QStringLiteral("query"), QStringLiteral("default"), type })
              .trimmed();
    return result;
}

void updateDesktopDatabase(const QString& folder)
{
    QProcess process;
    process.start(QStringLiteral(UPDATE_DESKTOP_DATABASE), { folder });
    ASSERT_TRUE(process.waitForFinished(20000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

} // namespace

// On an account with a system viewer and no default chosen, "Open With"
// offers the action for the types it takes, but the viewer stays every
// type's default, for GIO and for xdg-utils, even after a cache of the
// user's applications folder is made; uninstalling leaves the user's list
// as it was.
TEST_F(FileManagerIntegrationTest, OfferedUnderOpenWithButNeverTheDefault)
{
    qputenv("XDG_CONFIG_DIRS", m_sandbox.makeDir(QStringLiteral("etc")).toUtf8());
    m_sandbox.writeFile(QStringLiteral("share/applications/viewer.desktop"),
        "[Desktop Entry]\nType=Application\nName=Viewer\nExec=true %F\nMimeType=image/png;image/jpeg;image/gif;\n");
    updateDesktopDatabase(m_sandbox.path(QStringLiteral("share/applications")));
    // GIO finds an application only when its program is there.
    const QString program = m_sandbox.path(QStringLiteral("opt/plain/stand-in"));
    QDir().mkpath(QFileInfo(program).absolutePath());
    ASSERT_TRUE(QFile::copy(m_program, program));
    const QString id = QStringLiteral("com.example.Action.desktop");
    const QString viewer = QStringLiteral("viewer.desktop");

    const Associations before = associationsOf(QStringLiteral("image/png"));
    EXPECT_EQ(before.gioDefault, viewer);
    EXPECT_EQ(before.xdgDefault, viewer);

    const QByteArray usersList = "# mine\n[Default Applications]\ntext/plain=viewer.desktop;\n";
    m_sandbox.writeFile(QStringLiteral("config/mimeapps.list"), usersList);
    const FileManagerIntegration fm = integration(program);
    fm.install();
    EXPECT_EQ(fm.state(), FileManagerIntegration::State::installed);
    for (const bool cached : { false, true }) {
        SCOPED_TRACE(cached ? "after update-desktop-database" : "as installed");
        if (cached)
            updateDesktopDatabase(m_sandbox.path(QStringLiteral("data/applications")));
        for (const char* type : { "image/png", "image/jpeg", "image/gif" }) {
            SCOPED_TRACE(type);
            const Associations after = associationsOf(QLatin1String(type));
            EXPECT_EQ(after.gioDefault, viewer);
            EXPECT_EQ(after.xdgDefault, viewer);
            EXPECT_EQ(after.gioApplications, QStringList({ viewer, id }));
        }
        // Nothing else opens WebP here: the action would be its default.
        const Associations webp = associationsOf(QStringLiteral("image/webp"));
        EXPECT_TRUE(webp.gioDefault.isEmpty()) << webp.gioDefault.toStdString();
        EXPECT_FALSE(webp.gioApplications.contains(id));
        EXPECT_EQ(fm.state(), FileManagerIntegration::State::installed);
    }
    QProcess validate;
    validate.start(QStringLiteral(DESKTOP_FILE_VALIDATE), { fm.openWithEntryPath() });
    ASSERT_TRUE(validate.waitForFinished(10000));
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();

    fm.uninstall();
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("config/mimeapps.list")), usersList);
    const Associations removed = associationsOf(QStringLiteral("image/png"));
    EXPECT_EQ(removed.gioDefault, viewer);
    EXPECT_EQ(removed.xdgDefault, viewer);
    EXPECT_FALSE(removed.gioApplications.contains(id));

    // A list install() made goes again with its associations.
    m_sandbox.remove(QStringLiteral("config/mimeapps.list"));
    fm.install();
    EXPECT_TRUE(QFileInfo::exists(m_sandbox.path(QStringLiteral("config/mimeapps.list"))));
    fm.uninstall();
    EXPECT_FALSE(QFileInfo::exists(m_sandbox.path(QStringLiteral("config/mimeapps.list"))));
}

// Thunar's actions file as Thunar has it: the system's actions of a user
// who has none stay, a file Thunar saved again still holds the action, the
// action is offered on the names of the types the program reads, and the
// user's bytes outside the action come back as they were.
TEST_F(FileManagerIntegrationTest, ThunarActionsFileAsThunarHasIt)
{
    const FileManagerIntegration fm = integration();
    const QString uca = QStringLiteral("config/Thunar/uca.xml");

    // The system's actions file, read by Thunar while the user has none.
    qputenv("XDG_CONFIG_DIRS",
        (m_sandbox.makeDir(QStringLiteral("etc-empty")) + QLatin1Char(':') + m_sandbox.makeDir(QStringLiteral("etc")))
            .toUtf8());
    m_sandbox.writeFile(QStringLiteral("etc/Thunar/uca.xml"), usersThunarFile);
    fm.install();
    const QString merged = QString::fromUtf8(m_sandbox.readFile(uca));
    EXPECT_TRUE(merged.contains(QLatin1String("<name>Open Terminal Here</name>")));
    const auto file = ThunarActionsFile::parse(merged);
    ASSERT_TRUE(file);
    const QString action = file->action(QStringLiteral("com.example.Action")).value_or(QString());
    const qsizetype start = action.indexOf(QLatin1String("<patterns>")) + 10;
    const QStringList patterns
        = action.mid(start, action.indexOf(QLatin1String("</patterns>")) - start).split(QLatin1Char(';'));
    for (const char* pattern : { "*.png", "*.PNG", "*.jpg", "*.jpeg", "*.webp", "*.avif", "*.bmp", "*.tif", "*.gif" })
        EXPECT_TRUE(patterns.contains(QLatin1String(pattern))) << pattern;
    EXPECT_FALSE(patterns.contains(QStringLiteral("*")));
    EXPECT_FALSE(action.contains(QLatin1String("svg"), Qt::CaseInsensitive));

    // Saved again by Thunar: its escapes, empty elements left out.
    QString resaved = merged;
    resaved.replace(QLatin1Char('\''), QLatin1String("&apos;"));
    resaved.replace(QLatin1String("<range></range>"), QString());
    m_sandbox.writeFile(uca, resaved.toUtf8());
    EXPECT_EQ(fm.state(), FileManagerIntegration::State::installed);
    EXPECT_FALSE(fm.install().contains(fm.thunarActionsPath()));
    fm.uninstall();
    EXPECT_FALSE(QFileInfo::exists(m_sandbox.path(uca))) << m_sandbox.readFile(uca).toStdString();

    // The user's file, byte for byte.
    qputenv("XDG_CONFIG_DIRS", m_sandbox.path(QStringLiteral("etc-empty")).toUtf8());
    for (const QByteArray& users : { QByteArray(QByteArray("\xEF\xBB\xBF") + usersThunarFile),
             QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions/>\n"),
             QByteArray("<actions />") }) {
        SCOPED_TRACE(users.toStdString());
        m_sandbox.writeFile(uca, users);
        fm.install();
        const QByteArray installed = m_sandbox.readFile(uca);
        EXPECT_TRUE(installed.contains("<unique-id>com.example.Action</unique-id>"));
        EXPECT_EQ(installed.startsWith("\xEF\xBB\xBF"), users.startsWith("\xEF\xBB\xBF"));
        EXPECT_EQ(fm.state(), FileManagerIntegration::State::installed);
        fm.uninstall();
        EXPECT_EQ(m_sandbox.readFile(uca), users);
    }
}

// A place that cannot be written stops the install before anything is
// written; an actions file that cannot be read says why.
TEST_F(FileManagerIntegrationTest, NothingIsWrittenWhenAPlaceCannotBe)
{
    const FileManagerIntegration fm = integration();
    const QStringList others = { fm.openWithEntryPath(), fm.serviceMenuPath(), fm.nautilusScriptPath() };
    // Thunar's folder taken by a file (as root a read-only folder is no
    // obstacle, so that case runs only for other users).
    m_sandbox.writeFile(QStringLiteral("config/Thunar"), "not a folder");
    EXPECT_THROW(fm.install(), FileError);
    for (const QString& place : others)
        EXPECT_FALSE(QFileInfo::exists(place)) << place.toStdString();
    m_sandbox.remove(QStringLiteral("config/Thunar"));
    if (geteuid() != 0) {
        const QString folder = m_sandbox.makeDir(QStringLiteral("config/Thunar"));
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        EXPECT_THROW(fm.install(), FileError);
        for (const QString& place : others)
            EXPECT_FALSE(QFileInfo::exists(place)) << place.toStdString();
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    struct Case {
        const char* name;
        std::function<void()> make;
        const char* says;
    };
    const QString uca = QStringLiteral("config/Thunar/uca.xml");
    const std::vector<Case> cases = {
        { "a folder", [&] { m_sandbox.makeDir(uca); }, "is a folder" },
        { "over 4 MB",
            [&] {
                m_sandbox.writeFile(uca,
                    QByteArray("<actions>") + QByteArray(qsizetype(5) * 1024 * 1024, ' ') + QByteArray("</actions>"));
            },
            "larger than 4 MB" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        try {
            fm.install();
            ADD_FAILURE() << "installed";
        } catch (const FileError& error) {
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QLatin1String(c.says))) << error.what();
            EXPECT_FALSE(QString::fromUtf8(error.what()).contains(QLatin1String("Unknown error"))) << error.what();
        }
        for (const QString& place : others)
            EXPECT_FALSE(QFileInfo::exists(place)) << place.toStdString();
        m_sandbox.remove(uca);
    }
}
