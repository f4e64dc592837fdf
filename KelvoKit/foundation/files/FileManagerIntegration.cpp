// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileManagerIntegration.h"

#include <algorithm>
#include <utility>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include "foundation/files/DesktopEntry.h"
#include "foundation/files/FileError.h"
#include "foundation/files/ThunarActionsFile.h"
#include "foundation/files/XdgDirs.h"
#include "foundation/text/Bundle.h"

namespace
{

constexpr QFileDevice::Permissions readable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
    | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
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
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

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
    if (std::any_of(argument.cbegin(), argument.cend(), [](QChar c) { return execReserved.contains(c); })) {
        QString quoted;
        for (const QChar c : std::as_const(argument)) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
                quoted += QLatin1Char('\\');
            quoted += c;
        }
        argument = QLatin1Char('"') + quoted + QLatin1Char('"');
    }
    return argument.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
}

// A word of a POSIX shell command line: single quotes, each single quote
// written as '\''.
QString shellWord(const QString& text)
{
    checkNameable(text);
    QString word = text;
    word.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + word + QLatin1Char('\'');
}

// The arguments after the program of an unescaped Exec value, escaped again
// as a string value; a file field code is added when there is none.
QString execArguments(const QString& exec)
{
    qsizetype i = 0;
    bool quoted = false;
    for (; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted) {
            if (c == QLatin1Char('\\')) {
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
    if (!takesFiles)
        rest = QString(rest + QStringLiteral(" %U")).trimmed();
    rest.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    rest.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    rest.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    rest.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    return rest;
}

// Thunar's file kinds for the entry's MIME types.
QStringList thunarKinds(const QString& mimeTypes)
{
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
            if (type.startsWith(QLatin1String(prefix)))
                kind = QLatin1String(name);
        }
        if (!kinds.contains(kind))
            kinds << kind;
    }
    if (kinds.isEmpty())
        kinds << QStringLiteral("other-files");
    return kinds;
}

bool isGroupHeader(const QString& line) { return line.startsWith(QLatin1Char('[')); }

QString keyOf(const QString& line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq <= 0 ? QString() : line.left(eq).trimmed();
}

// The file's bytes; none when there is no file. Throws when it cannot be read.
std::optional<QByteArray> readIfPresent(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    QFile file(path);
    if (!info.isFile() || info.size() > maxReadSize || !file.open(QIODevice::ReadOnly))
        throw FileError::failed(QStringLiteral("read"), path, file.errorString());
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& content, std::optional<QFileDevice::Permissions> permissions)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw FileError::failed(QStringLiteral("create the folder of"), path, QString());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        throw FileError::failed(QStringLiteral("write"), path, file.errorString());
    if (permissions && !QFile::setPermissions(path, *permissions))
        throw FileError::failed(QStringLiteral("set the permissions of"), path, QString());
}

// The text of uca.xml in UTF-8; none when the bytes are not UTF-8.
std::optional<QString> utf8Text(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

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
    QStringList folders { QDir::cleanPath(programFolder + QStringLiteral("/../share/applications")) };
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty())
        dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    const QStringList dirs = dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& dir : dirs) {
        if (QDir::isAbsolutePath(dir))
            folders << QDir::cleanPath(dir) + QStringLiteral("/applications");
    }
    QString source;
    for (const QString& folder : std::as_const(folders)) {
        const QString candidate = folder + QLatin1Char('/') + fileName;
        if (QFileInfo(candidate).isFile()) {
            source = candidate;
            break;
        }
    }
    if (source.isEmpty())
        throw FileError(QStringLiteral("The desktop entry “") + fileName + QStringLiteral("” is not installed."));

    const QString executable = QDir(programFolder).filePath(*executableName);
    if (!QFileInfo(executable).isExecutable())
        throw FileError::noSuchItem(executable);
    return FileManagerIntegration(Action { *entryId, source, executable });
}

QString FileManagerIntegration::openWithEntryPath() const
{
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
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    if (name.trimmed().isEmpty() || name.startsWith(QLatin1Char('.')) || hasControlCharacter(name))
        name = m_action.entryId;
    return nautilusScriptsFolder() + QLatin1Char('/') + name;
}

QString FileManagerIntegration::thunarActionsPath() const
{
    return XdgDirs::configHome() + QStringLiteral("/Thunar/uca.xml");
}

QString FileManagerIntegration::marker() const
{
    return QLatin1String(markerKey) + QLatin1Char('=') + m_action.entryId;
}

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
    const QString exec = execArgument(m_action.executable) + QLatin1Char(' ')
        + execArguments(source.entry.value(QStringLiteral("Exec")));
    QStringList lines { QStringLiteral("[Desktop Entry]") };
    bool wroteExec = false;
    for (const QString& line : source.mainLines) {
        const QString key = keyOf(line);
        if (key == QLatin1String("Exec")) {
            if (!wroteExec)
                lines << QStringLiteral("Exec=") + exec;
            wroteExec = true;
        } else if (key != QLatin1String("TryExec") && key != QLatin1String("Actions")
            && key != QLatin1String(markerKey)) {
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
    QString mimeTypes;
    QStringList labels;
    for (const QString& line : source.mainLines) {
        const QString key = keyOf(line);
        if (key == QLatin1String("MimeType"))
            mimeTypes = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
        if (key == QLatin1String("Name") || key.startsWith(QLatin1String("Name[")) || key == QLatin1String("Icon"))
            labels << line;
    }
    if (mimeTypes.isEmpty())
        mimeTypes = QStringLiteral("all/allfiles;");
    const QStringList lines {
        QStringLiteral("[Desktop Entry]"),
        QStringLiteral("Type=Service"),
        QStringLiteral("X-KDE-ServiceTypes=KonqPopupMenu/Plugin"),
        QStringLiteral("MimeType=") + mimeTypes,
        QStringLiteral("Actions=") + serviceAction + QLatin1Char(';'),
        QStringLiteral("X-KDE-Priority=TopLevel"),
        marker(),
        QString(),
        QStringLiteral("[Desktop Action ") + serviceAction + QLatin1Char(']'),
    };
    return (
        (lines + labels + QStringList { QStringLiteral("Exec=") + exec }).join(QLatin1Char('\n')) + QLatin1Char('\n'))
        .toUtf8();
}

QByteArray FileManagerIntegration::nautilusScript() const
{
    // Files starts a script in the folder shown and passes the selected
    // items relative to it (addresses elsewhere): the program gets full
    // paths, so no name is ever read as an option.
    const QString script = QStringLiteral(R"(#!/bin/sh
# %1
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
    command.replace(QLatin1Char('%'), QStringLiteral("%%"));
    command += QStringLiteral(" %F");
    QString kinds;
    const QStringList kindNames = thunarKinds(source.entry.value(QStringLiteral("MimeType")));
    for (const QString& kind : kindNames)
        kinds += QStringLiteral("\t<") + kind + QStringLiteral("/>\n");
    const auto element = [](const char* name, const QString& text) -> QString {
        const QString tag = QLatin1String(name);
        return QLatin1Char('\t') + QLatin1Char('<') + tag + QLatin1Char('>') + text.toHtmlEscaped()
            + QStringLiteral("</") + tag + QStringLiteral(">\n");
    };
    return QStringLiteral("<action>\n") + element("icon", source.entry.icon()) + element("name", source.entry.name())
        + element("submenu", QString()) + element("unique-id", m_action.entryId) + element("command", command)
        + element("description", source.entry.value(QStringLiteral("Comment"))) + element("range", QString())
        + element("patterns", QStringLiteral("*")) + kinds + QStringLiteral("</action>");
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
        return false;
    }
    if (!bytes)
        return false;
    const QStringList lines = QString::fromUtf8(*bytes).split(QLatin1Char('\n'));
    return std::any_of(lines.cbegin(), lines.cend(), [&marker](const QString& line) {
        QString text = line.trimmed();
        if (text.startsWith(QLatin1Char('#')))
            text = text.mid(1).trimmed();
        return text == marker;
    });
}

// uca.xml as it is; none when there is no file. Throws when it cannot be
// read or is no actions file, so it is never written over.
std::optional<ThunarActionsFile> readThunarActions(const QString& path)
{
    const auto bytes = readIfPresent(path);
    if (!bytes)
        return std::nullopt;
    const auto text = utf8Text(*bytes);
    auto file = text ? ThunarActionsFile::parse(*text) : std::nullopt;
    if (!file) {
        throw FileError(QStringLiteral("Thunar’s actions file “") + path
            + QStringLiteral("” cannot be read; it is left as it is."));
    }
    return file;
}

} // namespace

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
        ++present;
        if (readIfPresent(piece.path) == piece.content && QFileInfo(piece.path).permissions() == piece.permissions)
            ++current;
    }
    // A script left under a name the entry no longer has.
    const QStringList scripts = markedScripts();
    const bool strayScript = std::any_of(
        scripts.cbegin(), scripts.cend(), [&wanted](const QString& path) { return path != wanted.back().path; });
    if (strayScript)
        ++present;

    std::optional<ThunarActionsFile> thunar;
    try {
        thunar = readThunarActions(thunarActionsPath());
    } catch (const FileError&) {
    }
    const std::optional<QString> action = thunar ? thunar->action(m_action.entryId) : std::nullopt;
    if (action) {
        ++present;
        if (*action == thunarAction())
            ++current;
    }
    if (present == 0)
        return State::notInstalled;
    return current == wanted.size() + 1 && !strayScript ? State::installed : State::partial;
}

QList<FileManagerIntegration::Piece> FileManagerIntegration::pieces() const
{
    return {
        { openWithEntryPath(), openWithEntry(), readable },
        { serviceMenuPath(), serviceMenu(), runnable },
        { nautilusScriptPath(), nautilusScript(), runnable },
    };
}

QStringList FileManagerIntegration::install() const
{
    const QList<Piece> wanted = pieces();
    const QString script = wanted.back().path;
    const QString action = thunarAction();
    // Everything is checked before the first write.
    for (const Piece& piece : wanted) {
        const QFileInfo info(piece.path);
        if ((info.exists() || info.isSymLink()) && !isMarked(piece.path, marker())) {
            throw FileError(QStringLiteral("The file “") + piece.path
                + QStringLiteral("” was not written by this program and is left as it is; nothing was changed."));
        }
    }
    const QString thunarPath = thunarActionsPath();
    std::optional<ThunarActionsFile> thunar = readThunarActions(thunarPath);

    QStringList written;
    for (const Piece& piece : wanted) {
        if (readIfPresent(piece.path) == piece.content && QFileInfo(piece.path).permissions() == piece.permissions)
            continue;
        writeFile(piece.path, piece.content, piece.permissions);
        written << piece.path;
    }
    // The script of a name the entry no longer has.
    const QStringList scripts = markedScripts();
    for (const QString& old : scripts) {
        if (old == script)
            continue;
        if (!QFile::remove(old))
            throw FileError::failed(QStringLiteral("remove"), old, QString());
        written << old;
    }
    if (!thunar)
        thunar = ThunarActionsFile::created(marker());
    if (thunar->action(m_action.entryId) != action) {
        thunar->put(m_action.entryId, action);
        // A new file gets the permissions of a new file; an existing one
        // keeps its own.
        writeFile(thunarPath, thunar->text().toUtf8(), std::nullopt);
        written << thunarPath;
    }
    return written;
}

QStringList FileManagerIntegration::uninstall() const
{
    QStringList changed;
    const QStringList files = QStringList { openWithEntryPath(), serviceMenuPath() } + markedScripts();
    for (const QString& path : files) {
        if (!isMarked(path, marker()))
            continue;
        if (!QFile::remove(path))
            throw FileError::failed(QStringLiteral("remove"), path, QString());
        changed << path;
    }
    const QString thunarPath = thunarActionsPath();
    std::optional<ThunarActionsFile> thunar = readThunarActions(thunarPath);
    if (thunar && thunar->remove(m_action.entryId)) {
        if (thunar->isCreatedEmpty(marker())) {
            if (!QFile::remove(thunarPath))
                throw FileError::failed(QStringLiteral("remove"), thunarPath, QString());
        } else {
            writeFile(thunarPath, thunar->text().toUtf8(), std::nullopt);
        }
        changed << thunarPath;
    }
    return changed;
}
