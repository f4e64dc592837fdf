// SPDX-License-Identifier: GPL-3.0-or-later
#include "foundation/files/StagingCleanup.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace
{

namespace fs = std::filesystem;

// Deletes leftover temporary items from a folder and leaves alone those that may still be in use.
// Each public function hands a table of name rules to the sweep() template, which lists the folder
// once per rule, checks the full name, kind and age of what it finds, and removes what passes.
// Ages come from lstat, for a folder over its whole tree, so links are judged as themselves. A
// failure on one item skips that item only, and calls share no changing state.
enum class Kind { file, folder };

// One naming rule: the glob narrows the folder listing, and the regular expression, matched
// against the entire entry name, decides.
struct StagingName {
    const char* filter; // for the folder listing
    const char* pattern; // the whole name
    Kind kind;
};

const StagingName outputNames[] = {
    { ".lumvane-*.part", "\\.lumvane-[0-9a-z]{10}\\.part", Kind::file },
    { ".placing-*", "\\.placing-[0-9A-Za-z]{6}", Kind::file },
};

const StagingName downloadName = { ".download-*.part", "\\.download-[0-9a-f]{1,16}\\.part", Kind::file };

const StagingName modelNames[] = {
    { ".unzip-*", "\\.unzip-[0-9A-Za-z]{6}", Kind::folder },
    { ".*.unzip-*", "\\.[0-9A-Za-z_]+\\.unzip-[0-9A-Za-z]{6}", Kind::folder },
    { ".*.mlmodelc-*", "\\..+\\.mlmodelc-[0-9A-Za-z]{6}", Kind::folder },
    downloadName,
};

const StagingName downloadsNames[] = {
    downloadName,
    { ".*.part", "\\..+\\.[0-9a-z]{10}\\.part", Kind::file },
};

std::optional<struct stat> linkStatus(const QByteArray& path)
{
    struct stat status {
    };
    if (::lstat(path.constData(), &status) != 0)
        return std::nullopt;
    return status;
}

// The latest modification of a folder tree, its links counted as themselves.
std::chrono::system_clock::time_point newestChange(const QByteArray& path, const struct stat& top)
{
    // Starting from the folder's own time gives an empty folder an age too.
    auto newest = std::chrono::system_clock::from_time_t(top.st_mtim.tv_sec);
    std::error_code error;
    // By default the iterator does not descend into linked folders, so changes outside the tree do
    // not count.
    for (fs::recursive_directory_iterator it(path.toStdString(), error), end; !error && it != end;
         it.increment(error)) {
        if (const auto status = linkStatus(QByteArray::fromStdString(it->path().string()))) {
            newest = std::max(newest, std::chrono::system_clock::from_time_t(status->st_mtim.tv_sec));
        }
    }
    // A tree that cannot be read to the end may hold something new.
    return error ? std::chrono::system_clock::time_point::max() : newest;
}

template <std::size_t N> int sweep(const QString& folder, const StagingName (&names)[N], std::chrono::seconds olderThan)
{
    // With olderThan at 3600 s and the clock at 12:00:00 the limit is 11:00:00: a change at
    // 11:00:01 keeps the item, one at 11:00:00 lets it go.
    const auto before = std::chrono::system_clock::now() - olderThan;
    int removed = 0;
    for (const StagingName& name : names) {
        // ".placing-abc1234" gets through the glob ".placing-*" but fails here, as seven
        // characters follow the dash instead of six.
        const QRegularExpression whole(QRegularExpression::anchoredPattern(QString::fromLatin1(name.pattern)));
        // The names start with a dot, so without QDir::Hidden the listing would leave them out.
        const QStringList found = QDir(folder).entryList({ QString::fromLatin1(name.filter) },
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& entry : found) {
            if (!whole.match(entry).hasMatch())
                continue;
            const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + entry);
            const std::optional<struct stat> status = linkStatus(path);
            if (!status)
                continue;
            // lstat reports a link as a link, so both flags are false for it and neither kind
            // accepts it.
            const bool file = S_ISREG(status->st_mode);
            const bool directory = S_ISDIR(status->st_mode);
            if ((name.kind == Kind::file && !file) || (name.kind == Kind::folder && !directory))
                continue;
            const auto changed = directory ? newestChange(path, *status)
                                           : std::chrono::system_clock::from_time_t(status->st_mtim.tv_sec);
            if (changed > before)
                continue;
            std::error_code error;
            if (directory) {
                fs::remove_all(path.toStdString(), error);
            } else {
                fs::remove(path.toStdString(), error);
            }
            if (!error)
                ++removed;
        }
    }
    return removed;
}

} // namespace

namespace StagingCleanup
{

int sweepOutputFolder(const QString& folder, std::chrono::seconds olderThan)
{
    return sweep(folder, outputNames, olderThan);
}

int sweepModelsFolder(const QString& folder, std::chrono::seconds olderThan)
{
    return sweep(folder, modelNames, olderThan);
}

int sweepDownloadsFolder(const QString& folder, std::chrono::seconds olderThan)
{
    return sweep(folder, downloadsNames, olderThan);
}

} // namespace StagingCleanup
