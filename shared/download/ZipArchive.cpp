// SPDX-License-Identifier: GPL-3.0-or-later
#include "ZipArchive.h"

#include <array>

#include <sys/stat.h>
#include <zip.h>

#include "foundation/system/AppError.h"

namespace
{

// Puts owning pointers and AppError around libzip's C handles and error codes. The constructor
// opens the archive, entry() describes one entry by index, and read() streams one through a fixed
// buffer. read() asks entry() first, for the name used in errors and for the declared size it
// holds the data to. An entry's kind comes from its Unix mode where the archive stores one,
// otherwise from its name.
struct FileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

QString entryError(const QString& name, const QString& reason)
{
    return QStringLiteral("The archive entry \"%1\" is damaged: %2").arg(name, reason);
}

ZipArchive::EntryKind entryKind(mode_t mode, bool nameIsFolder)
{
    // The link test comes first, so a link whose name ends in "/" is still a link. A mode without
    // type bits counts as a file; devices, sockets and pipes end up as other.
    if (S_ISLNK(mode))
        return ZipArchive::EntryKind::symlink;
    if (S_ISDIR(mode) || nameIsFolder)
        return ZipArchive::EntryKind::directory;
    if (S_ISREG(mode) || (mode & S_IFMT) == 0)
        return ZipArchive::EntryKind::file;
    return ZipArchive::EntryKind::other;
}

} // namespace

// zip_discard() closes without writing anything back and, unlike zip_close(), has no failure to
// handle.
void ZipArchive::Closer::operator()(zip* archive) const { zip_discard(archive); }

ZipArchive::ZipArchive(const QString& path)
    : m_path(path)
{
    int code = 0;
    zip_t* archive = zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (archive == nullptr) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        // Copied before zip_error_fini(), which may free the text.
        const QString reason = QString::fromLocal8Bit(zip_error_strerror(&error));
        zip_error_fini(&error);
        throw AppError(QStringLiteral("The archive %1 cannot be opened: %2").arg(path, reason));
    }
    m_zip.reset(archive);
}

ZipArchive::~ZipArchive() = default;

std::int64_t ZipArchive::entryCount() const { return zip_get_num_entries(m_zip.get(), 0); }

ZipArchive::Entry ZipArchive::entry(std::int64_t index) const
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(m_zip.get(), static_cast<zip_uint64_t>(index), 0, &stat) != 0 || stat.name == nullptr) {
        throw AppError(QStringLiteral("The archive %1 is damaged: %2")
                           .arg(m_path, QString::fromLocal8Bit(zip_strerror(m_zip.get()))));
    }
    Entry entry;
    entry.name = QString::fromUtf8(stat.name);
    // An entry without a recorded size counts as 0 bytes, and read() then throws as soon as it
    // yields any.
    entry.size = (stat.valid & ZIP_STAT_SIZE) != 0 ? stat.size : 0;

    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    zip_file_get_external_attributes(m_zip.get(), static_cast<zip_uint64_t>(index), 0, &system, &attributes);
    // Unix archives keep the file mode in the upper 16 bits: attributes of 0xA1FF0000 give 0xA1FF,
    // octal 120777, a symbolic link. For other systems the mode is 0 and the name decides.
    const mode_t mode = system == ZIP_OPSYS_UNIX ? static_cast<mode_t>(attributes >> 16U) : 0;
    entry.kind = entryKind(mode, entry.name.endsWith(QLatin1Char('/')));
    return entry;
}

void ZipArchive::read(std::int64_t index, const std::function<void(std::string_view)>& sink) const
{
    const Entry info = entry(index);
    std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(m_zip.get(), static_cast<zip_uint64_t>(index), 0));
    if (!file)
        throw AppError(entryError(info.name, QString::fromLocal8Bit(zip_strerror(m_zip.get()))));
    std::array<char, 1 << 16> buffer {};
    std::uint64_t total = 0;
    for (;;) {
        const zip_int64_t count = zip_fread(file.get(), buffer.data(), buffer.size());
        if (count < 0)
            throw AppError(entryError(info.name, QString::fromLocal8Bit(zip_file_strerror(file.get()))));
        if (count == 0)
            break;
        // For a declared 70000 bytes, blocks of 65536 and 4464 pass; one byte more makes the total
        // 70001 and throws before sink sees that block.
        total += static_cast<std::uint64_t>(count);
        // The declared size is what the archive was checked against: an
        // entry never unpacks to more.
        if (total > info.size)
            throw AppError(entryError(info.name, QStringLiteral("it holds more than it declares")));
        // The view points into the buffer that the next round overwrites, so sink has to use or
        // copy the bytes before it returns.
        sink(std::string_view(buffer.data(), static_cast<std::size_t>(count)));
    }
    if (total != info.size)
        throw AppError(entryError(info.name, QStringLiteral("it ends early")));
}
