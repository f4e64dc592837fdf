// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/ResultWriter.h"

#include <cerrno>
#include <functional>
#include <optional>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include <QFile>

#include "settings/AppText.h"
#include "foundation/files/FilePlacement.h"
#include "foundation/files/StagingCleanup.h"
#include "reporting/LogMan.h"
#include "foundation/image/AVIFCoder.h"
#include "foundation/image/ByteSink.h"
#include "foundation/image/Image.h"
#include "foundation/image/ImageError.h"
#include "foundation/image/ImageIO.h"
#include "foundation/system/StringError.h"
#include "foundation/identity/UIDKit.h"
#include "foundation/url/Url.h"
#include "foundation/files/UrlFacts.h"
#include "foundation/image/UrlImage.h"
#include "foundation/text/UrlNaming.h"
#include "foundation/image/WebPWriter.h"

namespace
{

// A folder that keeps handing out taken names (or a name that can never be
// placed) must not keep the runner busy for ever.
constexpr int maxNameAttempts = 10000;

// The row's message; with the file system's reason when one is known
// ("No space left on device").
StringError writeFailure(const Url& url, const QString& reason = QString())
{
    QString message = AppText::textFailToWriteResultTo() + QLatin1Char(' ') + url.absoluteString();
    if (!reason.isEmpty())
        message += QStringLiteral(": ") + reason;
    return StringError(message);
}

QString errnoText(int error)
{
    return error == 0 ? QString() : QString::fromLocal8Bit(std::error_code(error, std::generic_category()).message());
}

// Encodes the result into sink; false when the encoder gives no data or the
// sink refused some. PNG and JPEG stream from the image's rows; AVIF and
// WebP are encoded whole first. The WebP writer's own message is passed on
// as the row's message.
bool encodeResult(const Image& image, const Url& outputURL, const Url& processedURL, const ByteSink& sink)
{
    const auto whole = [&sink](const std::optional<QByteArray>& data) {
        return data && !data->isEmpty() && sink(data->constData(), static_cast<std::size_t>(data->size()));
    };
    const QString extension = outputURL.pathExtension().toLower();
    if (extension == QLatin1String("avif")) {
        // Re-encoded in the processed file's own type first, at full quality,
        // so the AVIF coder sees what a saved copy of that file would hold.
        const Image rebuilt = image.rebuildImage(UrlExt::imageFileType(processedURL), 1.0);
        return whole(AVIFCoder::encodedData(rebuilt, { .encodeCompressionQuality = 0.6 }));
    }
    if (WebPWriter::isWebPURL(outputURL)) {
        const Image rebuilt = image.rebuildImage(UrlExt::imageFileType(processedURL), 1.0);
        try {
            return whole(WebPWriter::webpData(rebuilt, 0, 95));
        } catch (const ImageError& error) {
            throw StringError(error.message());
        }
    }
    return ImageIO::encode(image, ImageFileTypes::fromPathExtension(extension), 0.95, sink);
}

// The name to try after attempt collisions: "_<uid>" first, then
// "_<uid>_2", "_<uid>_3", ...
Url candidateName(const Url& outputURL, const QString& uid, int attempt)
{
    if (attempt == 0)
        return outputURL;
    if (attempt == 1)
        return UrlExt::renameByAddUUID(outputURL, uid);
    return UrlExt::renameByAddUUID(outputURL, uid + QLatin1Char('_') + QString::number(attempt));
}

// A file of the finished data beside its destination, under a hidden name of
// its own; removed again unless it was put in place.
class StagedFile final
{
public:
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Writes what encode hands its sink as it comes. None when the folder
    // cannot take the file, encode fails or gives nothing, or the data cannot
    // be written in full; error is then the file system's errno value, or 0
    // when the file system did not fail.
    static std::optional<StagedFile> create(
        const QString& folder, const std::function<bool(const ByteSink&)>& encode, int& error)
    {
        error = 0;
        for (int attempt = 0; attempt < 10; ++attempt) {
            StagedFile staged(
                QFile::encodeName(folder + QStringLiteral("/.lumvane-") + UIDKit::uuid() + QStringLiteral(".part")));
            // Made with the ordinary mode (the umask applies), so the result
            // gets the permissions of any file the user saves.
            const int fd = ::open(staged.m_path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0) {
                if (errno == EEXIST)
                    continue;
                error = errno;
                return std::nullopt;
            }
            staged.m_owned = true;
            std::size_t total = 0;
            bool written = false;
            try {
                written = encode([fd, &total, &error](const char* data, std::size_t size) {
                    total += size;
                    return writeAll(fd, data, size, error);
                });
            } catch (...) {
                ::close(fd);
                throw;
            }
            if (written && total > 0 && ::fsync(fd) != 0) {
                error = errno;
                written = false;
            }
            if (::close(fd) != 0 && error == 0) {
                error = errno;
                written = false;
            }
            if (!written || total == 0)
                return std::nullopt;
            return staged;
        }
        return std::nullopt;
    }

    StagedFile(StagedFile&& other) noexcept
        : m_path(std::move(other.m_path))
        , m_owned(std::exchange(other.m_owned, false))
    {
    }

    ~StagedFile()
    {
        if (m_owned)
            ::unlink(m_path.constData());
    }

    // Moves the file to destination unless something is there already.
    FilePlacement::MoveResult placeWithoutReplacing(const QString& destination)
    {
        FilePlacement::MoveResult result = FilePlacement::moveNoReplace(QFile::decodeName(m_path), destination);
        if (result.moved)
            m_owned = false;
        return result;
    }

private:
    explicit StagedFile(QByteArray path)
        : m_path(std::move(path))
    {
    }

    static bool writeAll(int fd, const char* next, std::size_t left, int& error)
    {
        while (left > 0) {
            const ssize_t written = ::write(fd, next, left);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0) {
                error = written < 0 ? errno : EIO;
                return false;
            }
            next += written;
            left -= static_cast<std::size_t>(written);
        }
        return true;
    }

    QByteArray m_path;
    bool m_owned = false;
};

} // namespace

Url ResultWriter::write(const Image& image, const Url& outputURL, const Url& processedURL, const QString& uid)
{
    // Pick a free name first, so the taken names are logged in the order
    // they are met; the placing below refuses names taken meanwhile.
    int attempt = 0;
    Url url = outputURL;
    while (UrlExt::isFileExist(url) && attempt < maxNameAttempts) {
        LogMan::shared().warn(QStringLiteral("File already exist ") + url.absoluteString());
        url = candidateName(outputURL, uid, ++attempt);
    }

    const QString folder = url.deletingLastPathComponent().path();
    StagingCleanup::sweepOutputFolder(folder);
    int stagingError = 0;
    std::optional<StagedFile> staged = StagedFile::create(
        folder, [&](const ByteSink& sink) { return encodeResult(image, url, processedURL, sink); }, stagingError);
    if (!staged)
        throw writeFailure(url, errnoText(stagingError));

    QString reason;
    while (attempt < maxNameAttempts) {
        const FilePlacement::MoveResult placed = staged->placeWithoutReplacing(url.path());
        if (placed.moved) {
            LogMan::shared().info(QStringLiteral("💛 Success write result to ") + url.absoluteString());
            return url;
        }
        if (!placed.destinationTaken) {
            reason = placed.errorText;
            break;
        }
        LogMan::shared().warn(QStringLiteral("File already exist ") + url.absoluteString());
        url = candidateName(outputURL, uid, ++attempt);
    }
    throw writeFailure(url, reason);
}
