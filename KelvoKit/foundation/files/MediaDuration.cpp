// SPDX-License-Identifier: GPL-3.0-or-later
#include "MediaDuration.h"

#include <algorithm>
#include <cmath>

#include <QByteArray>
#include <QFile>

#include "foundation/files/RegularFile.h"
#include "foundation/files/Mp3Duration.h"

namespace
{

// The result may be shorter than asked for, at the end of the file or after an error, so callers
// must check its size before reading fields.
QByteArray readAt(QIODevice& device, qint64 position, qint64 length)
{
    if (position < 0 || !device.seek(position))
        return {};
    return device.read(length);
}

// The caller must make sure that at + count lies within bytes, and count may be at most 8. The
// bytes 00 00 AC 44 give 44100.
quint64 bigEndian(const QByteArray& bytes, qsizetype at, int count)
{
    quint64 value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | static_cast<quint8>(bytes[at + i]);
    return value;
}

quint64 littleEndian(const QByteArray& bytes, qsizetype at, int count)
{
    // Runs from the last byte to the first, so that 44 AC 00 00 gives 44100.
    quint64 value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | static_cast<quint8>(bytes[at + i]);
    return value;
}

// Chunks of a RIFF (little-endian sizes) or IFF (big-endian sizes) file,
// from `position` on; visit(id, data start, data size) until it returns false.
template <typename Visit> void walkChunks(QIODevice& device, qint64 position, bool littleEndianSizes, Visit visit)
{
    const qint64 end = device.size();
    while (position + 8 <= end) {
        const QByteArray header = readAt(device, position, 8);
        if (header.size() < 8)
            return;
        const auto size = static_cast<qint64>(littleEndianSizes ? littleEndian(header, 4, 4) : bigEndian(header, 4, 4));
        if (!visit(header.left(4), position + 8, size))
            return;
        // Chunks are padded to an even length, and the padding byte is not part of size: a chunk
        // at 12 with size 5 is followed by one at 26. The step is at least 8, so the walk always
        // ends.
        position += 8 + size + (size & 1);
    }
}

std::optional<double> wavSeconds(QIODevice& device)
{
    const qint64 fileSize = device.size();
    quint32 format = 0;
    quint64 sampleRate = 0;
    quint64 byteRate = 0;
    std::optional<quint64> sampleLength;
    std::optional<qint64> dataSize;
    // The chunks start at 12, after the RIFF mark, the file size and the WAVE mark. The walk only
    // collects values, so the result does not depend on the order of the chunks.
    walkChunks(device, 12, true, [&](const QByteArray& id, qint64 start, qint64 size) {
        if (id == "fmt ") {
            const QByteArray fmt = readAt(device, start, 16);
            if (fmt.size() == 16) {
                format = quint32(littleEndian(fmt, 0, 2));
                sampleRate = littleEndian(fmt, 4, 4);
                byteRate = littleEndian(fmt, 8, 4);
            }
        } else if (id == "fact") {
            const QByteArray fact = readAt(device, start, 4);
            if (fact.size() == 4)
                sampleLength = littleEndian(fact, 0, 4);
        } else if (id == "data") {
            // A streamed file leaves the size unset; a cut file plays what it holds.
            dataSize = size == 0xFFFFFFFF ? fileSize - start : std::min(size, fileSize - start);
        }
        return true;
    });
    // For these three format codes the fact chunk is ignored and the length comes from the data
    // size; for others a sample count, when present, is preferred to the byte rate.
    const bool linear = format == 1 || format == 3 || format == 0xFFFE;
    if (sampleLength && !linear && sampleRate > 0)
        return double(*sampleLength) / double(sampleRate);
    // For example, 352800 bytes at 176400 bytes per second give 2 seconds.
    if (dataSize && byteRate > 0)
        return double(*dataSize) / double(byteRate);
    return std::nullopt;
}

std::optional<double> aiffSeconds(QIODevice& device)
{
    std::optional<double> seconds;
    walkChunks(device, 12, false, [&](const QByteArray& id, qint64 start, qint64) {
        if (id != "COMM")
            return true;
        const QByteArray comm = readAt(device, start, 18);
        // A COMM chunk cut short ends the walk and leaves the duration unset.
        if (comm.size() < 18)
            return false;
        const auto frames = bigEndian(comm, 2, 4);
        // The sample rate is an 80-bit extended float: sign and 15-bit
        // exponent, then a 64-bit mantissa with an explicit integer bit.
        const auto exponent = static_cast<int>(bigEndian(comm, 8, 2) & 0x7FFF);
        const quint64 mantissa = bigEndian(comm, 10, 8);
        // The mantissa counts units of 2^-63, hence the extra 63. Exponent 16398 with mantissa
        // AC44 followed by zeros gives AC44 times 2^48 times 2^-48, which is 44100.
        const double rate = std::ldexp(double(mantissa), exponent - 16383 - 63);
        // A negative, zero or infinite rate gives no duration.
        if ((static_cast<quint8>(comm[8]) & 0x80) == 0 && rate > 0 && std::isfinite(rate))
            seconds = double(frames) / rate;
        return false;
    });
    return seconds;
}

std::optional<double> flacSeconds(QIODevice& device, qint64 start)
{
    // STREAMINFO is the first metadata block.
    const QByteArray head = readAt(device, start, 4 + 4 + 34);
    // The 42 bytes are the mark, the block header and the 34 bytes of STREAMINFO. The low seven
    // bits of the header's first byte are the block type, 0 for STREAMINFO; the top bit only marks
    // the last block.
    if (head.size() < 42 || !head.startsWith("fLaC") || (static_cast<quint8>(head[4]) & 0x7F) != 0)
        return std::nullopt;
    const qsizetype info = 8;
    // The rate fills the upper 20 of these 24 bits: 0A C4 42 shifted right by 4 is AC44, or 44100.
    const quint64 rate = bigEndian(head, info + 10, 3) >> 4;
    // The sample count is the low 36 of these 40 bits; the mask removes the four bits that belong
    // to the field before it.
    const quint64 samples = bigEndian(head, info + 13, 5) & 0xFFFFFFFFFULL;
    // A count of zero means that the encoder did not know the length, so it is not reported as 0
    // seconds.
    if (rate == 0 || samples == 0)
        return std::nullopt;
    return double(samples) / double(rate);
}

bool isMp4BoxType(const QByteArray& type)
{
    for (const char* known : { "ftyp", "moov", "mdat", "free", "skip", "wide", "pnot" }) {
        if (type == known)
            return true;
    }
    return false;
}

// Boxes of the MPEG-4 family in [position, end); visit(type, data start,
// data end) until it returns false.
template <typename Visit> void walkBoxes(QIODevice& device, qint64 position, qint64 end, Visit visit)
{
    while (position + 8 <= end) {
        // Sixteen bytes cover the long header form too. A small box at the end of the file may
        // yield fewer, and 8 are enough for the short form.
        const QByteArray header = readAt(device, position, 16);
        if (header.size() < 8)
            return;
        auto size = static_cast<qint64>(bigEndian(header, 0, 4));
        qint64 headerSize = 8;
        // A size of 1 says that the real size follows the type as a 64-bit number.
        if (size == 1 && header.size() == 16) {
            size = static_cast<qint64>(bigEndian(header, 8, 8));
            headerSize = 16;
        } else if (size == 0) {
            // A size of 0 means that the box runs to the end of the enclosing range.
            size = end - position;
        }
        // The lower bound keeps the walk moving forward and also catches a 64-bit size that turned
        // negative; the upper bound keeps a box inside its parent. Comparing with end - position
        // avoids an overflowing sum.
        if (size < headerSize || size > end - position)
            return;
        if (!visit(header.mid(4, 4), position + headerSize, position + size))
            return;
        position += size;
    }
}

std::optional<double> mp4Seconds(QIODevice& device)
{
    std::optional<double> seconds;
    walkBoxes(device, 0, device.size(), [&](const QByteArray& type, qint64 start, qint64 end) {
        // Other boxes are skipped by their size alone, so media data in front of moov is not read.
        if (type != "moov")
            return true;
        walkBoxes(device, start, end, [&](const QByteArray& child, qint64 childStart, qint64) {
            if (child != "mvhd")
                return true;
            const QByteArray mvhd = readAt(device, childStart, 32);
            // Version 1 stores both times and the duration in 8 bytes instead of 4. That moves the
            // timescale from 12 to 20 and the duration from 16 to 24, and the bytes needed from 20
            // to 32.
            const bool wide = !mvhd.isEmpty() && mvhd[0] == 1;
            if (mvhd.size() < (wide ? 32 : 20))
                return false;
            const quint64 timescale = bigEndian(mvhd, wide ? 20 : 12, 4);
            const quint64 duration = bigEndian(mvhd, wide ? 24 : 16, wide ? 8 : 4);
            // All bits set in the duration field means that the length is unknown.
            const quint64 unknown = wide ? ~0ULL : 0xFFFFFFFFULL;
            // A duration of 90500 at a timescale of 1000 gives 90.5 seconds.
            if (timescale > 0 && duration != unknown)
                seconds = double(duration) / double(timescale);
            return false;
        });
        return false;
    });
    return seconds;
}

// The size of an ID3v2 tag at the start, 0 when there is none.
qint64 id3Size(const QByteArray& head)
{
    if (head.size() < 10 || !head.startsWith("ID3"))
        return 0;
    qint64 size = 0;
    // Each size byte carries seven bits: 00 00 02 01 is 2 * 128 + 1 = 257, and with the 10-byte
    // header the tag takes 267 bytes.
    for (int i = 6; i < 10; ++i)
        size = size << 7 | (static_cast<quint8>(head[i]) & 0x7F);
    // The flag 0x10 announces a footer of another 10 bytes, which the stored size does not
    // include.
    return 10 + size + ((static_cast<quint8>(head[5]) & 0x10) != 0 ? 10 : 0);
}

// The duration as the header's fields give it, whatever its value.
std::optional<double> headerSeconds(QIODevice& device)
{
    // Twelve bytes are enough for all the tests below, including the 10-byte ID3v2 header.
    const QByteArray head = readAt(device, 0, 12);
    if (head.size() < 12)
        return std::nullopt;
    if (head.startsWith("RIFF") && head.mid(8, 4) == "WAVE")
        return wavSeconds(device);
    if (head.startsWith("FORM") && (head.mid(8, 4) == "AIFF" || head.mid(8, 4) == "AIFC"))
        return aiffSeconds(device);
    if (head.startsWith("fLaC"))
        return flacSeconds(device, 0);
    // In this family the first four bytes are the size of the box, so the type is found at offset
    // 4.
    if (isMp4BoxType(head.mid(4, 4)))
        return mp4Seconds(device);
    // A tag may stand in front of a FLAC stream as well as MP3 audio, so FLAC is tried right
    // behind it first.
    if (const qint64 tag = id3Size(head); tag > 0) {
        if (const auto flac = flacSeconds(device, tag))
            return flac;
    }
    // Whatever was not recognised above is left to the MP3 reader, which gets the device itself
    // and not a position behind the tag.
    return Mp3Duration::seconds(device);
}

} // namespace

namespace MediaDuration
{

std::optional<double> seconds(const QString& path)
{
    QFile file;
    if (!RegularFile::openForReading(file, path))
        return std::nullopt;
    // The file is a local object, so it is closed on return and the result must not depend on it.
    return seconds(file);
}

std::optional<double> seconds(QIODevice& device)
{
    // A header can make any number out of its fields (a rate close to zero
    // gives infinity): only a finite, non-negative duration is one.
    const std::optional<double> found = headerSeconds(device);
    if (found && std::isfinite(*found) && *found >= 0.0)
        return found;
    return std::nullopt;
}

} // namespace MediaDuration
