// SPDX-License-Identifier: GPL-3.0-or-later
#include "MimeAssociations.h"

#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSet>
#include <QStandardPaths>

#include "foundation/system/DesktopEntry.h"
#include "foundation/files/MimeAppsListFile.h"
#include "foundation/system/XdgDirs.h"

namespace
{

// Larger association lists are not read.
constexpr qint64 maxListSize = qint64(4) * 1024 * 1024;

// Ranks the applications for a MIME type by walking the configuration folders and then the
// applications folders, in order of precedence. For each folder, handlers() reads the lists,
// collects ids through idsFor and carries three sets of earlier decisions forward: ids accepted,
// ids removed and ids shadowed. An earlier folder therefore settles an id for the later ones.
// Exclusion and the check for an installed program come last, on the ids that are left.
struct Folder {
    QString path;
    // A configuration folder holds lists only, no desktop entries.
    bool isConfig = false;
};

QList<Folder> folders()
{
    // The order of this list is the precedence that handlers() relies on: the user's configuration
    // first, the applications folders last.
    QList<Folder> result { { XdgDirs::configHome(), true } };
    QString configDirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
    if (configDirs.isEmpty())
        configDirs = QStringLiteral("/etc/xdg");
    const QStringList dirs = configDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& dir : dirs) {
        // Relative entries are dropped, since they would depend on the working directory.
        if (QDir::isAbsolutePath(dir))
            result.append({ QDir::cleanPath(dir), true });
    }
    const QStringList applications = DesktopEntry::applicationFolders();
    for (const QString& folder : applications)
        result.append({ folder, false });
    return result;
}

std::optional<MimeAppsListFile> readList(const QString& path)
{
    QFile file(path);
    // The kind and size are checked before opening, so a folder or an oversized list is never read
    // into memory.
    if (!QFileInfo(path).isFile() || file.size() > maxListSize || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return MimeAppsListFile(QString::fromUtf8(file.readAll()));
}

// The ids the group of the list gives the type, under any of its names.
QStringList idsFor(const std::optional<MimeAppsListFile>& list, const QString& group, const QString& type)
{
    QStringList ids;
    if (!list)
        return ids;
    const QStringList keys = list->keys(group);
    for (const QString& key : keys) {
        // A list may name the type by an alias, so each key is made canonical before comparing;
        // ids from several matching keys are joined in file order.
        if (MimeAssociations::canonicalType(key) == type)
            ids << MimeAppsListFile::ids(list->value(group, key).value_or(QString()));
    }
    return ids;
}

bool programFound(const QString& program)
{
    if (program.isEmpty())
        return false;
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable();
    }
    return !QStandardPaths::findExecutable(program).isEmpty();
}

// The first applications folder holding the id decides alone: a hidden or unusable entry there
// gives false, even if a later folder has a working one.
bool isInstalled(const QString& id)
{
    const QStringList applications = DesktopEntry::applicationFolders();
    for (const QString& folder : applications) {
        const QString path = folder + QLatin1Char('/') + id;
        if (!QFileInfo(path).isFile())
            continue;
        const auto entry = DesktopEntry::load(path);
        if (!entry || entry->isHidden() || entry->value(QStringLiteral("Type")) != QLatin1String("Application"))
            return false;
        const QString tryExec = entry->value(QStringLiteral("TryExec"));
        if (!tryExec.isEmpty() && !programFound(tryExec))
            return false;
        const auto command = entry->command({});
        return command && !command->isEmpty() && programFound(command->front());
    }
    return false;
}

} // namespace

namespace MimeAssociations
{

QString canonicalType(const QString& mimeType)
{
    const QMimeType type = QMimeDatabase().mimeTypeForName(mimeType.trimmed());
    // A type the database doesn't know keeps its own trimmed name, so it still matches the same
    // name in a list.
    return type.isValid() ? type.name() : mimeType.trimmed();
}

QStringList handlers(const QString& mimeType, const QStringList& excluded)
{
    const QString type = canonicalType(mimeType);
    QStringList hits;
    QStringList removed;
    // The ids of the entries in the applications folders seen so far.
    QSet<QString> shadowing;
    const QList<Folder> all = folders();
    for (const Folder& folder : all) {
        const auto list = readList(folder.path + QStringLiteral("/mimeapps.list"));
        QStringList added = idsFor(list, QStringLiteral("Added Associations"), type);
        if (!folder.isConfig) {
            added << idsFor(
                readList(folder.path + QStringLiteral("/mimeinfo.cache")), QStringLiteral("MIME Cache"), type);
        }
        // Additions go in before this folder's removals, so an id both added and removed in one
        // folder stays. An id removed by an earlier folder is not added here.
        for (const QString& id : std::as_const(added)) {
            if (!shadowing.contains(id) && !removed.contains(id) && !hits.contains(id))
                hits << id;
        }
        const QStringList removals = idsFor(list, QStringLiteral("Removed Associations"), type);
        for (const QString& id : removals) {
            // A removal can't undo an addition from an earlier folder: an id added in the user's
            // list stays although a system list removes it.
            if (!shadowing.contains(id) && !removed.contains(id) && !hits.contains(id))
                removed << id;
        }
        if (!folder.isConfig) {
            const QStringList entries
                = QDir(folder.path).entryList({ QStringLiteral("*.desktop") }, QDir::Files | QDir::Hidden);
            // Recorded only after this folder's own lists were handled; otherwise its entries
            // would shadow the associations made beside them.
            for (const QString& entry : entries)
                shadowing.insert(entry);
        }
    }
    QStringList result;
    for (const QString& id : std::as_const(hits)) {
        // Checked last because it loads desktop entries, which is then done only for ids that can
        // be in the result.
        if (!excluded.contains(id) && isInstalled(id))
            result << id;
    }
    return result;
}

} // namespace MimeAssociations
