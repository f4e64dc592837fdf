// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLineFiles.h"

#include <cstring>

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QUrl>

#include "foundation/identity/UIDKit.h"
#include "foundation/system/DiagnosticPrint.h"

namespace
{

// The name of the link to the file's folder, beside the link to the file.
const QString folderLinkName = QStringLiteral(".folder");

// The folder that holds the aliases; folderOf() compares against it too, so both must get the same
// answer. The temporary folder stands in when there is no runtime location.
QString aliasRoot()
{
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        runtime = QDir::tempPath();
    return runtime + QStringLiteral("/lumvane-names");
}

bool isUtf8(const QByteArray& bytes)
{
    // Stateless makes an incomplete sequence at the end count as an error, instead of being kept
    // for a following call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoded when made a text.
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

// A path Qt can open for a name whose bytes are not UTF-8: a link to it in
// a folder of its own, beside a link to its folder. The decoded name (with
// replacement characters) when no link can be made.
QString alias(const QByteArray& name)
{
    QByteArray absolute = name;
    // A link stores its target as written, and a relative one would be looked up from the link's
    // own folder, so the name is first joined to the working folder.
    if (!absolute.startsWith('/')) {
        char* cwd = ::getcwd(nullptr, 0);
        if (cwd) {
            absolute = QByteArray(cwd) + '/' + name;
            std::free(cwd);
        }
    }
    // For "/a/b" the folder is "/a"; for "/b" the slash is at 0 and the folder is "/".
    const qsizetype slash = absolute.lastIndexOf('/');
    const QByteArray folder = slash > 0 ? absolute.left(slash) : QByteArray("/");
    QString fileName = QFile::decodeName(absolute.mid(slash + 1));
    // None of these can name a new link: the name is empty after a trailing "/", and "." and ".."
    // are in every folder already.
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String(".."))
        return QFile::decodeName(name);
    // A separate folder for each name keeps apart files with the same last component and gives
    // each its own ".folder" link.
    const QString own = aliasRoot() + QLatin1Char('/') + UIDKit::uuid20();
    if (!QDir().mkpath(own))
        return QFile::decodeName(name);
    QString link = own + QLatin1Char('/') + fileName;
    // The targets go in as raw bytes, because text could not hold them; only the links' own paths
    // are encoded from text.
    if (::symlink(absolute.constData(), QFile::encodeName(link).constData()) != 0
        || ::symlink(folder.constData(), QFile::encodeName(own + QLatin1Char('/') + folderLinkName).constData()) != 0) {
        return QFile::decodeName(name);
    }
    return link;
}

} // namespace

namespace CommandLineFiles
{

QStringList arguments(int argc, const char* const* argv)
{
    QStringList result;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray bytes(argv[i]);
        // Later ones are kept as file names: "-- a -- b" gives "a", "--" and "b".
        if (!optionsEnded && bytes == "--") {
            optionsEnded = true;
            continue;
        }
        result << (isUtf8(bytes) ? QString::fromUtf8(bytes) : alias(bytes));
    }
    return result;
}

QStringList absolutePaths(const QStringList& arguments)
{
    QStringList paths;
    for (const QString& argument : arguments) {
        if (argument.isEmpty())
            continue;
        const QFileInfo item(argument);
        // exists() follows a link and is false when its target is missing, so isSymLink() is asked
        // too and a broken link still counts as an item.
        if (item.exists() || item.isSymLink()) {
            paths << item.absoluteFilePath();
            continue;
        }
        const QUrl url(argument, QUrl::StrictMode);
        // A scheme of one letter is not taken for a URL, so "c:notes" stays a path. Plain text
        // such as "a.txt" has an empty scheme and also falls through to the last case.
        if (url.isValid() && url.scheme().size() > 1) {
            if (url.isLocalFile() && !url.toLocalFile().isEmpty()) {
                paths << QFileInfo(url.toLocalFile()).absoluteFilePath();
            } else {
                DiagnosticPrint::line(QStringLiteral("Not a file, left out: ") + argument);
            }
            continue;
        }
        paths << item.absoluteFilePath();
    }
    return paths;
}

QString folderOf(const QString& path)
{
    const QFileInfo info(path);
    QString folder = info.absolutePath();
    const QFileInfo link(folder + QLatin1Char('/') + folderLinkName);
    // Both tests are needed: an ordinary folder may hold a ".folder" link, and the added "/" keeps
    // out a sibling such as "lumvane-names2". The link's own path is returned, not its target,
    // whose bytes may not fit into text.
    if (folder.startsWith(aliasRoot() + QLatin1Char('/')) && link.isSymLink())
        return link.absoluteFilePath();
    return folder;
}

} // namespace CommandLineFiles
