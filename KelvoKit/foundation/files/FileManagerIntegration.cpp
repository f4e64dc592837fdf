// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileManagerIntegration.h"

#include <algorithm>
#include <utility>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSaveFile>

#include "foundation/system/DesktopEntry.h"
#include "foundation/files/FileError.h"
#include "foundation/files/MimeAppsListFile.h"
#include "foundation/files/MimeAssociations.h"
#include "foundation/files/ThunarActionsFile.h"
#include "foundation/system/Bundle.h"
#include "foundation/system/XdgDirs.h"
#include "foundation/text/StringEncodings.h"

namespace
{

// Puts one program action into the user's file manager menus and takes it out again. Its texts are
// derived from the action's desktop entry: an open-with entry, a service menu, a Nautilus script,
// a Thunar action and associations in mimeapps.list. install() builds and checks them before it
// writes those that differ, state() compares the same texts with the disk, and uninstall()
// reverses the changes. A marker line identifies the program's own files, the entry id its Thunar
// action, and a record group in the association list what has to be taken back.
constexpr QFileDevice::Permissions readable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
    | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
// Corresponds to mode 0755, and the set above to 0644. Permissions are later compared for equality
// with what QFileInfo reports, which has separate bits for the owner and the current user, so both
// are listed.
constexpr QFileDevice::Permissions runnable
    = readable | QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup | QFileDevice::ExeOther;
// Larger files at our places are not ours to read.
constexpr qint64 maxReadSize = qint64(4) * 1024 * 1024;
// The one action of the service menu.
const QString serviceAction = QStringLiteral("open");

// The characters that make an Exec argument need quotes.
const QString execReserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");

bool hasControlCharacter(const QString& text)
{
    // Covers the range below a space, which includes line feed and tab, and the delete character
    // 0x7f.
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

// A line feed in a path would end the line it is written on and begin another one in the desktop
// entry or script. Both quoting functions call this first, so such a path throws while the texts
// are being built, before install() writes anything.
void checkNameable(const QString& path)
{
    if (path.isEmpty() || hasControlCharacter(path)) {
        throw FileError(
            QStringLiteral("The path “") + path + QStringLiteral("” cannot be written into a file manager’s menu."));
    }
}

// One argument of an Exec value as it stands in the file: quoted when it
// holds a reserved character, percent signs doubled, and the backslashes of
// the quoting escaped once more as a string value asks.
QString execArgument(const QString& path)
{
    checkNameable(path);
    QString argument = path;
    argument.replace(QLatin1Char('%'), QStringLiteral("%%"));
    // Percent signs were doubled before this point and are not themselves a reason to quote. A
    // plain path such as /usr/bin/app stays without quotes.
    if (std::any_of(argument.cbegin(), argument.cend(), [](QChar c) { return execReserved.contains(c); })) {
        QString quoted;
        for (const QChar c : std::as_const(argument)) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
                quoted += QLatin1Char('\\');
            quoted += c;
        }
        argument = QLatin1Char('"') + quoted + QLatin1Char('"');
    }
    // Second layer of escaping: readers first undo the string escapes, then the quoting. The path
    // /opt/a b$c becomes "/opt/a b\$c" by quoting and is written as "/opt/a b\\$c".
    return argument.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
}

// A word of a POSIX shell command line: single quotes, each single quote
// written as '\''.
QString shellWord(const QString& text)
{
    checkNameable(text);
    QString word = text;
    // Closes the quotes, adds an escaped quote and opens them again: it's becomes 'it'\''s'.
    // Within single quotes the shell expands nothing, so no other character needs care.
    word.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + word + QLatin1Char('\'');
}

// The arguments after the program of an unescaped Exec value, escaped again
// as a string value; a file field code is added when there is none.
QString execArguments(const QString& exec)
{
    // Steps over the program, which may be quoted and contain spaces. For "/opt/a b/app" --new %U
    // the scan stops at the blank after the closing quote and leaves --new %U.
    qsizetype i = 0;
    bool quoted = false;
    for (; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted) {
            if (c == QLatin1Char('\\')) {
                // Skips the escaped character, so that an escaped quote does not end the quoted
                // program.
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            break;
        }
    }
    QString rest = exec.mid(i).trimmed();
    bool takesFiles = false;
    for (const char* code : { "%f", "%F", "%u", "%U" })
        takesFiles = takesFiles || rest.contains(QLatin1String(code));
    // Trimming matters when the value held only the program: the result is then "%U" without a
    // leading space.
    if (!takesFiles)
        rest = QString(rest + QStringLiteral(" %U")).trimmed();
    // Backslashes must be doubled first. Done later, this would also double the ones that the next
    // replacements add for line feed, tab and carriage return.
    rest.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    rest.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    rest.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    rest.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    return rest;
}

// Thunar's file kinds for the entry's MIME types.
QStringList thunarKinds(const QString& mimeTypes)
{
    // Types of one family share a kind, and each kind is listed once:
    // "image/png;image/jpeg;text/plain" gives image-files and text-files.
    QStringList kinds;
    const QStringList types = mimeTypes.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const std::pair<const char*, const char*> byPrefix[] = {
        { "image/", "image-files" },
        { "audio/", "audio-files" },
        { "video/", "video-files" },
        { "text/", "text-files" },
        { "inode/directory", "directories" },
    };
    for (const QString& type : types) {
        QString kind = QStringLiteral("other-files");
        for (const auto& [prefix, name] : byPrefix) {
            // No two of the prefixes can match the same type, so the order of the table does not
            // matter. A type that matches none keeps other-files.
            if (type.startsWith(QLatin1String(prefix)))
                kind = QLatin1String(name);
        }
        if (!kinds.contains(kind))
            kinds << kind;
    }
    // With no types at all there must still be one kind, as the action's text takes its file kinds
    // from this list.
    if (kinds.isEmpty())
        kinds << QStringLiteral("other-files");
    return kinds;
}

// Thunar's name patterns for the MIME types: each type's file name patterns
// in lower and upper case (Thunar matches them as written).
QString thunarPatterns(const QStringList& mimeTypes)
{
    QStringList patterns;
    const QMimeDatabase database;
    for (const QString& name : mimeTypes) {
        QStringList globs = database.mimeTypeForName(name).globPatterns();
        if (globs.isEmpty()) {
            // Without the MIME database: the subtype's usual names.
            const QString subtype = name.section(QLatin1Char('/'), 1);
            // For image/png this gives "*.png"; the types below also get their shorter or older
            // endings.
            globs << QStringLiteral("*.") + subtype;
            if (subtype == QLatin1String("jpeg"))
                globs << QStringLiteral("*.jpg") << QStringLiteral("*.jpe");
            if (subtype == QLatin1String("tiff"))
                globs << QStringLiteral("*.tif");
        }
        for (const QString& glob : globs) {
            // "*.png" yields "*.png" and "*.PNG"; a mixed form such as "*.Png" is not produced. A
            // pattern without letters comes out the same twice and is kept once.
            for (const QString& pattern : { glob.toLower(), glob.toUpper() }) {
                if (!patterns.contains(pattern))
                    patterns << pattern;
            }
        }
    }
    // Without types there is nothing to narrow by, so the pattern matches every name.
    return patterns.isEmpty() ? QStringLiteral("*") : patterns.join(QLatin1Char(';'));
}

bool isGroupHeader(const QString& line) { return line.startsWith(QLatin1Char('[')); }

QString keyOf(const QString& line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    // Gives an empty key both for a line without an equals sign and for one that starts with it. A
    // language suffix belongs to the key: "Name[de]=Bild" gives "Name[de]".
    return eq <= 0 ? QString() : line.left(eq).trimmed();
}

// The file's bytes; none when there is no file. Throws when it cannot be read.
std::optional<QByteArray> readIfPresent(const QString& path)
{
    const QFileInfo info(path);
    // A link without a target does not count as absent. It goes on to the tests below and throws
    // as not being a regular file, so callers do not take its place for a free one.
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    if (info.isDir())
        throw FileError::failed(QStringLiteral("read"), path, QStringLiteral("it is a folder, not a file"));
    // Keeps pipes and devices from being opened, where a read could block or never end.
    if (!info.isFile())
        throw FileError::failed(QStringLiteral("read"), path, QStringLiteral("it is not a regular file"));
    if (info.size() > maxReadSize)
        throw FileError::failed(QStringLiteral("read"), path, QStringLiteral("it is larger than 4 MB"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError::failed(QStringLiteral("read"), path, file.errorString());
    return file.readAll();
}

// Throws unless a file can be written at path now: its folder, or the
// nearest one of its parents that exists, is a folder this user may write.
void checkWritable(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir())
        throw FileError::failed(QStringLiteral("write"), path, QStringLiteral("it is a folder; nothing was changed"));
    QString folder = info.absolutePath();
    // Climbs to the nearest existing parent, since writeFile() creates the missing folders. If
    // ~/.config/Thunar is missing, ~/.config is the one tested. The root folder is its own parent,
    // which ends the loop.
    while (!QFileInfo::exists(folder) && QFileInfo(folder).absolutePath() != folder)
        folder = QFileInfo(folder).absolutePath();
    const QFileInfo folderInfo(folder);
    if (!folderInfo.isDir() || !folderInfo.isWritable()) {
        throw FileError::failed(QStringLiteral("write"),
            path,
            QStringLiteral("“") + folder + QStringLiteral("” cannot be written to; nothing was changed"));
    }
}

void writeFile(const QString& path, const QByteArray& content, std::optional<QFileDevice::Permissions> permissions)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw FileError::failed(QStringLiteral("create the folder of"), path, QString());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        throw FileError::failed(QStringLiteral("write"), path, file.errorString());
    // Has to follow commit(): only then is the file at path the new one. Without given permissions
    // this step is skipped.
    if (permissions && !QFile::setPermissions(path, *permissions))
        throw FileError::failed(QStringLiteral("set the permissions of"), path, QString());
}

} // namespace

// Holds the desktop entry in two forms: parsed for looking up values, and as raw lines so that
// translations and unknown keys can be copied without being decoded and escaped again.
struct FileManagerIntegration::Source {
    DesktopEntry entry;
    // The lines of the "[Desktop Entry]" group, as written.
    QStringList mainLines;
};

FileManagerIntegration::FileManagerIntegration(Action action)
    : m_action(std::move(action))
{
}

FileManagerIntegration FileManagerIntegration::standard()
{
    const Bundle& bundle = Bundle::main();
    const auto entryId = bundle.infoString(QLatin1String(actionEntryInfoKey));
    const auto executableName = bundle.infoString(QLatin1String(actionExecutableInfoKey));
    if (!entryId || !executableName || entryId->isEmpty() || executableName->isEmpty())
        throw FileError(QStringLiteral("This program has no action for file managers."));

    const QString programFolder = QCoreApplication::applicationDirPath();
    const QString fileName = *entryId + QStringLiteral(".desktop");
    // The entry installed with the running program is preferred to those in the system's data
    // folders: for a program in /opt/x/bin, /opt/x/share/applications is searched first.
    QStringList folders { QDir::cleanPath(programFolder + QStringLiteral("/../share/applications")) };
    folders.append(XdgDirs::dataDirsApplicationFolders());
    QString source;
    for (const QString& folder : std::as_const(folders)) {
        const QString candidate = folder + QLatin1Char('/') + fileName;
        if (QFileInfo(candidate).isFile()) {
            source = candidate;
            // The first match wins; entries of the same name in later folders are not looked at.
            break;
        }
    }
    if (source.isEmpty())
        throw FileError(QStringLiteral("The desktop entry “") + fileName + QStringLiteral("” is not installed."));

    const QString executable = QDir(programFolder).filePath(*executableName);
    // Checked before the action is built, so that no menu text is made from here for a program
    // that cannot be started.
    if (!QFileInfo(executable).isExecutable())
        throw FileError::noSuchItem(executable);
    return FileManagerIntegration(Action { *entryId, source, executable });
}

QString FileManagerIntegration::openWithEntryPath() const
{
    // Keeps the id of the original entry. Desktops look in the user's data folder before the
    // system's, so this file takes precedence over an installed entry of the same id.
    return XdgDirs::dataHome() + QStringLiteral("/applications/") + m_action.entryId + QStringLiteral(".desktop");
}

QString FileManagerIntegration::serviceMenuPath() const
{
    return XdgDirs::dataHome() + QStringLiteral("/kio/servicemenus/") + m_action.entryId + QStringLiteral(".desktop");
}

QString FileManagerIntegration::nautilusScriptsFolder()
{
    return XdgDirs::dataHome() + QStringLiteral("/nautilus/scripts");
}

QString FileManagerIntegration::nautilusScriptPath() const
{
    // The script's file name is its label in the Scripts menu.
    QString name = readSource().entry.name();
    // A slash would make the label a path into a subfolder: "Copy/Move" becomes "Copy-Move".
    // Labels that are blank, would be hidden by a leading dot or hold control characters give way
    // to the entry id below.
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    if (name.trimmed().isEmpty() || name.startsWith(QLatin1Char('.')) || hasControlCharacter(name))
        name = m_action.entryId;
    return nautilusScriptsFolder() + QLatin1Char('/') + name;
}

QString FileManagerIntegration::thunarActionsPath() const
{
    return XdgDirs::configHome() + QStringLiteral("/Thunar/uca.xml");
}

QString FileManagerIntegration::associationsPath() const
{
    return XdgDirs::configHome() + QStringLiteral("/mimeapps.list");
}

QStringList FileManagerIntegration::mimeTypes() const
{
    const Source source = readSource();
    QString types = source.entry.value(QLatin1String(mimeTypesKey));
    // The standard key serves only when the program's own key is empty or missing; the two lists
    // are not merged.
    if (types.isEmpty())
        types = source.entry.value(QStringLiteral("MimeType"));
    QStringList result;
    const QStringList parts = types.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        // Blank parts and repeats are dropped while the order stays, so the texts built from the
        // list are stable between runs, as state() needs for its comparison.
        if (!part.trimmed().isEmpty() && !result.contains(part.trimmed()))
            result << part.trimmed();
    }
    return result;
}

QString FileManagerIntegration::marker() const
{
    // The same text serves as a key in desktop files and, behind a "#", as a comment in the
    // script; isMarked() accepts both forms.
    return QLatin1String(markerKey) + QLatin1Char('=') + m_action.entryId;
}

// Reads the file anew on each call, so the texts follow a changed entry. Throws when the entry
// cannot be parsed or its bytes cannot be had.
FileManagerIntegration::Source FileManagerIntegration::readSource() const
{
    auto entry = DesktopEntry::load(m_action.sourceEntry);
    const auto bytes = entry ? readIfPresent(m_action.sourceEntry) : std::nullopt;
    if (!entry || !bytes) {
        throw FileError(
            QStringLiteral("The desktop entry “") + m_action.sourceEntry + QStringLiteral("” cannot be read."));
    }
    QStringList mainLines;
    bool inMain = false;
    const QStringList lines = QString::fromUtf8(*bytes).split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (isGroupHeader(line)) {
            // Only an exact header switches the main group on, and any other header switches it
            // off. Lines of action groups are therefore not collected.
            inMain = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (inMain && !line.isEmpty())
            mainLines << line;
    }
    return Source { std::move(*entry), mainLines };
}

QByteArray FileManagerIntegration::openWithEntry() const
{
    const Source source = readSource();
    // The program is replaced by this action's executable while the arguments of the entry's own
    // command are kept.
    const QString exec = execArgument(m_action.executable) + QLatin1Char(' ')
        + execArguments(source.entry.value(QStringLiteral("Exec")));
    QStringList lines { QStringLiteral("[Desktop Entry]") };
    bool wroteExec = false;
    for (const QString& line : source.mainLines) {
        const QString key = keyOf(line);
        if (key == QLatin1String("Exec")) {
            // The new command takes the place of the first Exec line, and further Exec lines are
            // dropped, so the key appears once.
            if (!wroteExec)
                lines << QStringLiteral("Exec=") + exec;
            wroteExec = true;
        } else if (key != QLatin1String("TryExec") && key != QLatin1String("Actions") && key != QLatin1String(markerKey)
            && key != QLatin1String("MimeType") && key != QLatin1String(mimeTypesKey)) {
            lines << line;
        }
    }
    if (!wroteExec)
        lines << QStringLiteral("Exec=") + exec;
    lines << marker();
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

QByteArray FileManagerIntegration::serviceMenu() const
{
    const Source source = readSource();
    const QString exec = execArgument(m_action.executable) + QLatin1Char(' ')
        + execArguments(source.entry.value(QStringLiteral("Exec")));
    QString types = mimeTypes().join(QLatin1Char(';'));
    // The list gets a closing semicolon: "image/png" becomes "image/png;". With no types the menu
    // is offered for all files.
    types = types.isEmpty() ? QStringLiteral("all/allfiles;") : types + QLatin1Char(';');
    QStringList labels;
    for (const QString& line : source.mainLines) {
        const QString key = keyOf(line);
        // Takes the label with its translations and the icon; these lines go into the action's
        // group, not the main one.
        if (key == QLatin1String("Name") || key.startsWith(QLatin1String("Name[")) || key == QLatin1String("Icon"))
            labels << line;
    }
    const QStringList lines {
        QStringLiteral("[Desktop Entry]"),
        QStringLiteral("Type=Service"),
        QStringLiteral("X-KDE-ServiceTypes=KonqPopupMenu/Plugin"),
        QStringLiteral("MimeType=") + types,
        QStringLiteral("Actions=") + serviceAction + QLatin1Char(';'),
        QStringLiteral("X-KDE-Priority=TopLevel"),
        marker(),
        QString(),
        QStringLiteral("[Desktop Action ") + serviceAction + QLatin1Char(']'),
    };
    // The order counts: the fixed lines end with the header of the action group, so the labels and
    // the command that follow belong to it.
    return (
        (lines + labels + QStringList { QStringLiteral("Exec=") + exec }).join(QLatin1Char('\n')) + QLatin1Char('\n'))
        .toUtf8();
}

// The marker fills %1 and the quoted program both %2. The two-argument arg() replaces them in one
// pass, so a "%1" in the program's path stays as it is. The read loop is fed by a here-document
// because a pipe would run it in a subshell, where the collected arguments would be lost. In the
// fallback each round takes one item from the front and appends it at the back, so after the last
// round all have been handled and stand in their old order.
QByteArray FileManagerIntegration::nautilusScript() const
{
    // Files hands the selection over as addresses, one a line (a line feed
    // in a name is percent-encoded), in NAUTILUS_SCRIPT_SELECTED_URIS; the
    // names it also passes as arguments have had their "%f", "%o" ...
    // expanded. Without the variable the arguments serve: relative to the
    // folder shown (addresses elsewhere), made full paths so no name is
    // ever read as an option.
    const QString script = QStringLiteral(R"(#!/bin/sh
# %1
if [ -n "${NAUTILUS_SCRIPT_SELECTED_URIS+set}" ]; then
    set --
    while IFS= read -r uri; do
        [ -n "$uri" ] && set -- "$@" "$uri"
    done <<EOF
$NAUTILUS_SCRIPT_SELECTED_URIS
EOF
    exec %2 "$@"
fi
for item do
    shift
    case $item in
    /* | *://*) ;;
    *) item=$PWD/$item ;;
    esac
    set -- "$@" "$item"
done
exec %2 "$@"
)")
                               .arg(marker(), shellWord(m_action.executable));
    return script.toUtf8();
}

QString FileManagerIntegration::thunarAction() const
{
    const Source source = readSource();
    QString command = shellWord(m_action.executable);
    // Thunar expands percent codes in the command, so those of the path are doubled. This happens
    // before " %F" is added, which must stay a single code to receive the selected files.
    command.replace(QLatin1Char('%'), QStringLiteral("%%"));
    command += QStringLiteral(" %F");
    QString kinds;
    const QStringList types = mimeTypes();
    const QStringList kindNames = thunarKinds(types.join(QLatin1Char(';')));
    for (const QString& kind : kindNames)
        kinds += QStringLiteral("\t<") + kind + QStringLiteral("/>\n");
    // Escapes the text, so that a name such as "Cut & Paste" does not break the XML. The file
    // kinds are finished elements and are added without passing through here.
    const auto element = [](const char* name, const QString& text) -> QString {
        const QString tag = QLatin1String(name);
        return QLatin1Char('\t') + QLatin1Char('<') + tag + QLatin1Char('>') + text.toHtmlEscaped()
            + QStringLiteral("</") + tag + QStringLiteral(">\n");
    };
    return QStringLiteral("<action>\n") + element("icon", source.entry.icon()) + element("name", source.entry.name())
        + element("submenu", QString()) + element("unique-id", m_action.entryId) + element("command", command)
        + element("description", source.entry.value(QStringLiteral("Comment"))) + element("range", QString())
        + element("patterns", thunarPatterns(types)) + kinds + QStringLiteral("</action>");
}

namespace
{

// Whether the file at path carries the marker line (a key of a desktop file
// or a comment of a script). False when there is no file.
bool isMarked(const QString& path, const QString& marker)
{
    std::optional<QByteArray> bytes;
    try {
        bytes = readIfPresent(path);
    } catch (const FileError&) {
        // An unreadable file counts as not ours. install() then refuses to replace it and
        // uninstall() leaves it alone.
        return false;
    }
    if (!bytes)
        return false;
    const QStringList lines = QString::fromUtf8(*bytes).split(QLatin1Char('\n'));
    return std::any_of(lines.cbegin(), lines.cend(), [&marker](const QString& line) {
        QString text = line.trimmed();
        if (text.startsWith(QLatin1Char('#')))
            text = text.mid(1).trimmed();
        // The whole line must match, so an entry id that is only the beginning of another one does
        // not claim its files.
        return text == marker;
    });
}

// An actions file as read: its text, and whether the bytes began with a
// byte-order mark (written back as it was).
struct ThunarText {
    ThunarActionsFile file;
    bool byteOrderMark = false;

    QByteArray bytes() const
    {
        // Saving goes through here and not through the text alone, since reading removed the mark
        // from the bytes.
        const QByteArray text = file.text().toUtf8();
        return byteOrderMark ? QByteArray("\xEF\xBB\xBF") + text : text;
    }
};

// An actions file; none when there is no file. Throws when it cannot be
// read or is no actions file, so it is never written over.
std::optional<ThunarText> readThunarActions(const QString& path)
{
    auto bytes = readIfPresent(path);
    if (!bytes)
        return std::nullopt;
    const bool byteOrderMark = bytes->startsWith("\xEF\xBB\xBF");
    if (byteOrderMark)
        bytes->remove(0, 3);
    // Strict decoding refuses invalid bytes instead of replacing them. Otherwise a later save
    // would write the replacements over the user's own content.
    const auto text = StringExt::fromUtf8Strict(*bytes);
    auto file = text ? ThunarActionsFile::parse(*text) : std::nullopt;
    if (!file) {
        throw FileError(QStringLiteral("Thunar’s actions file “") + path
            + QStringLiteral("” cannot be read; it is left as it is."));
    }
    return ThunarText { std::move(*file), byteOrderMark };
}

// The actions file Thunar reads when the user has none: the first
// "Thunar/uca.xml" of $XDG_CONFIG_DIRS (/etc/xdg when unset), with its
// system actions. None when there is none or it cannot be read.
std::optional<QString> systemThunarText()
{
    QString configDirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
    if (configDirs.isEmpty())
        configDirs = QStringLiteral("/etc/xdg");
    const QStringList dirs = configDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& dir : dirs) {
        const QString path = QDir::cleanPath(dir) + QStringLiteral("/Thunar/uca.xml");
        // Relative folders are skipped, as the XDG base directory rules ask.
        if (!QDir::isAbsolutePath(dir) || !QFileInfo::exists(path))
            continue;
        try {
            const auto text = readThunarActions(path);
            // The first file that exists decides: if it cannot be read, the search ends with none
            // and later folders are not tried.
            if (!text)
                return std::nullopt;
            return text->file.text();
        } catch (const FileError&) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// The association list as read; "" when there is no file. Throws when it
// cannot be read.
std::optional<QString> readAssociations(const QString& path)
{
    const auto bytes = readIfPresent(path);
    // No file gives none and not an empty text. withAssociations() needs the difference to record
    // whether the list was there before.
    if (!bytes)
        return std::nullopt;
    auto text = StringExt::fromUtf8Strict(*bytes);
    if (!text) {
        throw FileError(
            QStringLiteral("The association list “") + path + QStringLiteral("” cannot be read; it is left as it is."));
    }
    return text;
}

const QString addedGroup = QStringLiteral("Added Associations");
// The key of the record group that tells what install() made: "file" or
// "group" when it made the list or its group of added associations.
const QString createdKey = QStringLiteral("X-Created");

} // namespace

QString FileManagerIntegration::desktopId() const { return m_action.entryId + QStringLiteral(".desktop"); }

QString FileManagerIntegration::recordGroup() const
{
    // The entry id is part of the group's name, so the records of different ids can stand in one
    // list.
    return QLatin1String(markerKey) + QLatin1Char(' ') + m_action.entryId;
}

// Adds this entry behind the current handlers of each type and records the ids it had to add. If
// the list holds "a.desktop;" for a type that a and b open, the value becomes
// "a.desktop;b.desktop;" plus this entry, and "b.desktop;" is recorded. withoutAssociations()
// later removes exactly these.
QString FileManagerIntegration::withAssociations(const std::optional<QString>& current) const
{
    MimeAppsListFile list(current.value_or(QString()));
    const QString ours = desktopId();
    // Determined before the loop, because the first setValue() creates the group and would hide
    // that it was missing.
    const QString created = !current ? QStringLiteral("file")
        : !list.hasGroup(addedGroup) ? QStringLiteral("group")
                                     : QString();
    bool changed = false;
    const QStringList types = mimeTypes();
    for (const QString& type : types) {
        const QString value = list.value(addedGroup, type).value_or(QString());
        const QStringList ids = MimeAppsListFile::ids(value);
        // A type that already lists this entry is not touched, so repeated installs change nothing
        // for it.
        if (ids.contains(ours))
            continue;
        // After every application that opens the type now, so this one is
        // never its default; a type nothing else opens is left alone.
        const QStringList handlers = MimeAssociations::handlers(type, { ours });
        if (handlers.isEmpty())
            continue;
        QStringList added;
        for (const QString& id : handlers) {
            if (!ids.contains(id))
                added << id;
        }
        QString updated = value;
        if (!updated.isEmpty() && !updated.endsWith(QLatin1Char(';')))
            updated += QLatin1Char(';');
        for (const QString& id : std::as_const(added))
            updated += id + QLatin1Char(';');
        list.setValue(addedGroup, type, updated + ours + QLatin1Char(';'));
        // Written once, with the first change, and only if no record is left from an earlier
        // install: that one describes the list as it was before this program.
        if (!changed && !list.hasGroup(recordGroup()))
            list.setValue(recordGroup(), createdKey, created);
        list.setValue(
            recordGroup(), type, added.isEmpty() ? QString() : added.join(QLatin1Char(';')) + QLatin1Char(';'));
        changed = true;
    }
    // Hands back the text as it was read, so that the callers' comparison finds no difference and
    // nothing is written.
    if (!changed)
        return current.value_or(QString());
    return list.text();
}

// Returns the unchanged text when there is nothing of this entry in it, and none when the file
// itself should go. state() uses the first case to tell whether any association is present.
std::optional<QString> FileManagerIntegration::withoutAssociations(const QString& current) const
{
    MimeAppsListFile list(current);
    const QString ours = desktopId();
    const QStringList keys = list.keys(addedGroup);
    bool changed = false;
    for (const QString& key : keys) {
        QStringList ids = MimeAppsListFile::ids(list.value(addedGroup, key).value_or(QString()));
        if (!ids.contains(ours))
            continue;
        const QStringList recorded = MimeAppsListFile::ids(list.value(recordGroup(), key).value_or(QString()));
        ids.removeAll(ours);
        // Recorded ids were added only to keep this entry from becoming the default. Ids the list
        // had before are not in the record and stay: "a.desktop;b.desktop;" with b recorded goes
        // back to "a.desktop;".
        for (const QString& id : recorded)
            ids.removeAll(id);
        if (ids.isEmpty()) {
            list.removeKey(addedGroup, key);
        } else {
            list.setValue(addedGroup, key, ids.join(QLatin1Char(';')) + QLatin1Char(';'));
        }
        changed = true;
    }
    // Read before the record group is removed, since the answer is needed after that.
    const QString created = list.value(recordGroup(), createdKey).value_or(QString());
    if (list.hasGroup(recordGroup())) {
        list.removeGroup(recordGroup());
        changed = true;
    }
    if (!changed)
        return current;
    // The group goes only if the record says it was made here and no key is left in it. One that
    // holds other associations, or was there before, stays.
    if (!created.isEmpty() && list.hasGroup(addedGroup) && list.keys(addedGroup).isEmpty())
        list.removeGroup(addedGroup);
    // Other text added since then keeps the file, even when install() made it.
    if (created == QLatin1String("file") && list.text().trimmed().isEmpty())
        return std::nullopt;
    return list.text();
}

// Finds scripts by their marker and not by name, so one written under an earlier label is still
// found. Hidden files are searched too.
QStringList FileManagerIntegration::markedScripts() const
{
    QStringList scripts;
    const QDir folder(nautilusScriptsFolder());
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : names) {
        const QString path = folder.filePath(name);
        if (isMarked(path, marker()))
            scripts << path;
    }
    return scripts;
}

FileManagerIntegration::State FileManagerIntegration::state() const
{
    const QList<Piece> wanted = pieces();
    int present = 0;
    int current = 0;
    for (const Piece& piece : wanted) {
        if (!isMarked(piece.path, marker()))
            continue;
        // Present means that the marker is there; current also asks for the same content and
        // permissions. A marked but outdated file therefore leads to the partial state.
        ++present;
        if (readIfPresent(piece.path) == piece.content && QFileInfo(piece.path).permissions() == piece.permissions)
            ++current;
    }
    // A script left under a name the entry no longer has.
    const QStringList scripts = markedScripts();
    // Relies on pieces() listing the script last.
    const bool strayScript = std::any_of(
        scripts.cbegin(), scripts.cend(), [&wanted](const QString& path) { return path != wanted.back().path; });
    if (strayScript)
        ++present;

    std::optional<ThunarText> thunar;
    try {
        thunar = readThunarActions(thunarActionsPath());
    } catch (const FileError&) {
    }
    const std::optional<QString> action = thunar ? thunar->file.action(m_action.entryId) : std::nullopt;
    if (action) {
        ++present;
        if (ThunarActionsFile::sameAction(*action, thunarAction()))
            ++current;
    }

    std::optional<QString> associations;
    try {
        associations = readAssociations(associationsPath());
    } catch (const FileError&) {
    }
    // If taking the associations out would alter the text, some are in it.
    const bool associated = associations && withoutAssociations(*associations) != associations;
    if (associated)
        ++present;
    // Without a list the associations are current only when there would be nothing to add to a new
    // one.
    const bool associationsCurrent
        = associations ? withAssociations(associations) == *associations : withAssociations(std::nullopt).isEmpty();
    if (present == 0)
        return State::notInstalled;
    // The three files and the Thunar action make four current parts; wanted.size() + 1 counts
    // them. A stray script or outdated associations reduce the answer to partial even when all
    // four match.
    return current == wanted.size() + 1 && !strayScript && associationsCurrent ? State::installed : State::partial;
}

// The script must stay last, as state() and install() take its path from back(). Files lists only
// executable scripts in its menu, so the script needs the runnable permissions.
QList<FileManagerIntegration::Piece> FileManagerIntegration::pieces() const
{
    return {
        { openWithEntryPath(), openWithEntry(), readable },
        { serviceMenuPath(), serviceMenu(), runnable },
        { nautilusScriptPath(), nautilusScript(), runnable },
    };
}

// Works in stages: build the texts, refuse foreign files, collect the differences, test the
// folders, then write and remove. Returns the paths that were changed, which is an empty list when
// all was current.
QStringList FileManagerIntegration::install() const
{
    const QList<Piece> wanted = pieces();
    const QString script = wanted.back().path;
    const QString action = thunarAction();
    // Everything is read and checked before the first write.
    for (const Piece& piece : wanted) {
        const QFileInfo info(piece.path);
        // A link without a target also counts as occupying the path. It carries no marker, so the
        // install stops here.
        if ((info.exists() || info.isSymLink()) && !isMarked(piece.path, marker())) {
            throw FileError(QStringLiteral("The file “") + piece.path
                + QStringLiteral("” was not written by this program and is left as it is; nothing was changed."));
        }
    }
    QList<Piece> writes;
    for (const Piece& piece : wanted) {
        // Wrong permissions alone are reason enough to write the piece again.
        if (readIfPresent(piece.path) != piece.content || QFileInfo(piece.path).permissions() != piece.permissions)
            writes << piece;
    }
    QStringList removals;
    const QStringList scripts = markedScripts();
    for (const QString& old : scripts) {
        // The script of a name the entry no longer has.
        if (old != script)
            removals << old;
    }

    // Thunar reads the first actions file it finds: a user who has none
    // starts from the system's, so its actions stay.
    const QString thunarPath = thunarActionsPath();
    std::optional<ThunarText> thunar = readThunarActions(thunarPath);
    if (!thunar)
        thunar = ThunarText { ThunarActionsFile::created(marker(), systemThunarText()) };
    const std::optional<QString> present = thunar->file.action(m_action.entryId);
    // An equal action leaves the file out of the writes, so a current Thunar file is not
    // rewritten.
    if (!present || !ThunarActionsFile::sameAction(*present, action)) {
        thunar->file.put(m_action.entryId, action);
        // A new file gets the permissions of a new file; an existing one
        // keeps its own.
        writes << Piece { thunarPath, thunar->bytes(), {} };
    }

    const QString listPath = associationsPath();
    // Throws for a list that cannot be read, still ahead of the first write.
    const std::optional<QString> list = readAssociations(listPath);
    const QString associated = withAssociations(list);
    if (associated != list.value_or(QString()))
        writes << Piece { listPath, associated.toUtf8(), {} };

    // All targets are tested before any is written, so a folder without write permission does not
    // leave half an installation behind.
    for (const Piece& piece : std::as_const(writes))
        checkWritable(piece.path);
    // Deleting a file needs write access to its folder, which is what this tests.
    for (const QString& old : std::as_const(removals))
        checkWritable(old);

    QStringList written;
    for (const Piece& piece : std::as_const(writes)) {
        // Empty permissions in a piece mean "leave them as they are" and become none here. The
        // Thunar file and the association list are entered that way.
        writeFile(piece.path,
            piece.content,
            piece.permissions == QFileDevice::Permissions()
                ? std::nullopt
                : std::optional<QFileDevice::Permissions>(piece.permissions));
        written << piece.path;
    }
    // Old scripts go last, when the one under the new name is already in place.
    for (const QString& old : std::as_const(removals)) {
        if (!QFile::remove(old))
            throw FileError::failed(QStringLiteral("remove"), old, QString());
        written << old;
    }
    return written;
}

// Each part is looked up anew and skipped when absent. After a failure part of the way, another
// call therefore goes on with what is left.
QStringList FileManagerIntegration::uninstall() const
{
    QStringList changed;
    const QStringList files = QStringList { openWithEntryPath(), serviceMenuPath() } + markedScripts();
    for (const QString& path : files) {
        // Applies the same test as install(), so a file at these paths without the marker is kept.
        if (!isMarked(path, marker()))
            continue;
        if (!QFile::remove(path))
            throw FileError::failed(QStringLiteral("remove"), path, QString());
        changed << path;
    }
    const QString thunarPath = thunarActionsPath();
    std::optional<ThunarText> thunar = readThunarActions(thunarPath);
    if (thunar && thunar->file.remove(m_action.entryId)) {
        // The second check passes the system's text because install() may have started the file
        // from it. If either holds, the file is deleted; otherwise it is saved without the action.
        if (thunar->file.isCreatedEmpty(marker()) || thunar->file.isCreatedEmpty(marker(), systemThunarText())) {
            if (!QFile::remove(thunarPath))
                throw FileError::failed(QStringLiteral("remove"), thunarPath, QString());
        } else {
            writeFile(thunarPath, thunar->bytes(), std::nullopt);
        }
        changed << thunarPath;
    }
    const QString listPath = associationsPath();
    const std::optional<QString> list = readAssociations(listPath);
    if (list) {
        const std::optional<QString> restored = withoutAssociations(*list);
        // None asks for the file to be deleted, a different text for it to be rewritten. An equal
        // text leaves the file untouched and out of the result.
        if (!restored) {
            if (!QFile::remove(listPath))
                throw FileError::failed(QStringLiteral("remove"), listPath, QString());
            changed << listPath;
        } else if (*restored != *list) {
            writeFile(listPath, restored->toUtf8(), std::nullopt);
            changed << listPath;
        }
    }
    return changed;
}
