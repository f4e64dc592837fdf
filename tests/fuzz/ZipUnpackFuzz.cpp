// SPDX-License-Identifier: GPL-3.0-or-later
// Archive unpacking: an archive is unpacked inside its destination, within
// the bounds (bytes and items), or refused with AppError and nothing left
// behind.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "download/ZipKit.h"
#include "foundation/system/AppError.h"

namespace
{

struct Unpacked {
    std::uintmax_t bytes = 0;
    std::int64_t items = 0;
};

Unpacked below(const std::filesystem::path& folder)
{
    Unpacked found;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        ++found.items;
        if (it->is_regular_file(error) && !it->is_symlink(error))
            found.bytes += it->file_size(error);
    }
    return found;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QTemporaryDir work;
    const QString archive = work.filePath(QStringLiteral("archive.zip"));
    const QString destination = work.filePath(QStringLiteral("unpacked"));
    {
        QFile file(archive);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    bool unpacked = true;
    try {
        ZipKit::unzipItem(archive, destination);
    } catch (const AppError&) {
        unpacked = false;
    }
    const std::filesystem::path root(QFile::encodeName(work.path()).toStdString());
    // Nothing may land beside the destination, and a refused archive leaves
    // an empty destination.
    for (const auto& entry : std::filesystem::directory_iterator(root)) {
        const std::string name = entry.path().filename().string();
        if (name != "archive.zip" && name != "unpacked")
            std::abort();
    }
    const Unpacked written = below(root / "unpacked");
    if (written.bytes > ZipKit::maxUnpackedBytes || written.items > ZipKit::maxEntryCount
        || (!unpacked && written.items != 0))
        std::abort();
    QDir(destination).removeRecursively();
    return 0;
}
