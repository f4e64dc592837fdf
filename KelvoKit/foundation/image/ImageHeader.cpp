// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageHeader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <set>

#include <avif/avif.h>

#include <QByteArray>
#include <QIODevice>

namespace
{

// Upper bounds on what a header walk visits, so a hostile file cannot keep it busy.
constexpr int maxSegments = 4096;
// A directory's 16-bit count could claim 65535 entries; this cap holds the table read to 4096 × 12
// = 49152 bytes.
constexpr int maxTiffEntries = 4096;

// Random access to the device by absolute offset.
class ByteSource final
{
public:
    explicit ByteSource(QIODevice& device)
        : m_device(device)
        , m_size(device.size())
    {
    }

    // The size is taken once, at construction, and every bounds check of read uses that value.
    qint64 size() const { return m_size; }

    // Exactly n bytes from offset, or an empty array when they are not all there.
    QByteArray read(qint64 offset, qint64 n) const
    {
        // Testing offset against the size before subtracting keeps the arithmetic from
        // overflowing, even for offsets taken straight from the file. A length of zero also gives
        // an empty array, so callers can treat empty as failure.
        if (offset < 0 || n <= 0 || offset > m_size || n > m_size - offset || !m_device.seek(offset))
            return {};
        QByteArray bytes = m_device.read(n);
        // A short read counts as a failure, so callers may index all n bytes without checking
        // again.
        return bytes.size() == n ? bytes : QByteArray();
    }

private:
    QIODevice& m_device;
    qint64 m_size;
};

// The helpers from here down do no bounds checks of their own; the caller must have read enough
// bytes. The cast to unsigned keeps bytes above 0x7F from being sign-extended.
quint8 u8(const QByteArray& b, qsizetype i) { return static_cast<quint8>(b.at(i)); }
// The bytes 12 34 (hex) give 0x1234 here and 0x3412 in le16.
quint32 be16(const QByteArray& b, qsizetype i) { return (quint32(u8(b, i)) << 8) | u8(b, i + 1); }
quint32 le16(const QByteArray& b, qsizetype i) { return (quint32(u8(b, i + 1)) << 8) | u8(b, i); }
quint32 le24(const QByteArray& b, qsizetype i) { return le16(b, i) | (quint32(u8(b, i + 2)) << 16); }
quint32 be32(const QByteArray& b, qsizetype i) { return (be16(b, i) << 16) | be16(b, i + 2); }
quint32 le32(const QByteArray& b, qsizetype i) { return (le16(b, i + 2) << 16) | le16(b, i); }

// The lower bound turns away the zero that files store for "not recorded", and the upper one
// absurd values.
bool saneDpi(double dpi) { return std::isfinite(dpi) && dpi >= 1.0 && dpi <= 1.0e6; }

// Formats that count dots per metre store whole numbers: 72 dpi is kept as
// 2835 per metre, which reads back as 72.009. Snap such values to the whole dpi.
double snapped(double dpi)
{
    const double whole = std::round(dpi);
    // Rounding to whole dots per metre shifts a value by at most 0.5 × 0.0254 = 0.0127 dpi, well
    // inside 0.05. A true fraction such as 72.5 stays as it is.
    return std::abs(dpi - whole) < 0.05 ? whole : dpi;
}

// Both axes must be sane or neither is stored, so a header keeps its previous pair rather than
// mixing one new value with an old one.
void setDpi(ImageHeader& header, double x, double y)
{
    if (saneDpi(x) && saneDpi(y)) {
        header.dpiX = snapped(x);
        header.dpiY = snapped(y);
    }
}

// The tags of a TIFF structure's first directory that the header needs.
struct TiffFacts {
    // A width or height left at zero makes makeHeader refuse the TIFF; an EXIF block may lack
    // both, since its readers don't use them.
    quint32 width = 0;
    quint32 height = 0;
    int orientation = 1;
    // Zero means no resolution was read; setDpi refuses it and the header's 72 stays.
    double xResolution = 0.0;
    double yResolution = 0.0;
    quint32 resolutionUnit = 2; // inches unless the file says otherwise
    // The defaults from here on apply when the tag is absent. A tag that is present but unreadable
    // stores 0 instead, which readTiff refuses for samples and bits.
    quint32 samplesPerPixel = 1;
    quint32 bitsPerSample = 1;
    quint32 photometric = 1;

    void applyTo(ImageHeader& header) const
    {
        header.orientation = orientation;
        // 2: per inch, 3: per centimetre, 1: no unit (an aspect ratio only).
        const double perInch = resolutionUnit == 2 ? 1.0 : (resolutionUnit == 3 ? 2.54 : 0.0);
        // The factor turns dots per centimetre into dots per inch: 28.35 × 2.54 = 72.009, which
        // setDpi snaps to 72.
        if (perInch > 0.0)
            setDpi(header, xResolution * perInch, yResolution * perInch);
    }
};

// TIFF field types that hold whole numbers, and their sizes in bytes.
int tiffIntegerSize(quint32 type)
{
    // Zero marks a type that holds no whole number, and the integer reader below gives no value
    // for it.
    switch (type) {
    case 1: // BYTE
    case 6: // SBYTE
        return 1;
    case 3: // SHORT
    case 8: // SSHORT
        return 2;
    case 4: // LONG
    case 9: // SLONG
        return 4;
    default:
        return 0;
    }
}

// Parses the TIFF structure of `length` bytes at `base` (a TIFF file, or the
// EXIF block of another format); offsets inside it are relative to base.
//
// Like libtiff, the first entry of a tag counts and later entries of the
// same tag are ignored; a size tag that holds no single whole number leaves
// the size unknown, so the header is refused rather than taken from
// elsewhere.
std::optional<TiffFacts> parseTiff(const ByteSource& src, qint64 base, qint64 length)
{
    const QByteArray head = src.read(base, 8);
    // The length test matters for an embedded block: the eight bytes may exist in the device and
    // still lie beyond the block's end.
    if (head.isEmpty() || length < 8)
        return std::nullopt;
    // The first two bytes choose the byte order for every later number, including the 42 that
    // confirms the structure.
    const bool little = head.startsWith("II");
    if (!little && !head.startsWith("MM"))
        return std::nullopt;
    const auto u16 = [little](const QByteArray& b, qsizetype i) { return little ? le16(b, i) : be16(b, i); };
    const auto u32 = [little](const QByteArray& b, qsizetype i) { return little ? le32(b, i) : be32(b, i); };
    if (u16(head, 2) != 42)
        return std::nullopt;
    // Held in 64 bits so that adding to a 32-bit offset near its maximum cannot wrap past the
    // length checks.
    const qint64 ifd = u32(head, 4);
    const QByteArray countBytes = ifd + 2 <= length ? src.read(base + ifd, 2) : QByteArray();
    if (countBytes.isEmpty())
        return std::nullopt;
    const qint64 count = std::min<qint64>(u16(countBytes, 0), maxTiffEntries);
    // A directory cut off by the end of the block keeps the entries that fit whole: with length
    // 100 and the directory at 8, (100 - 8 - 2) / 12 = 7 entries.
    const qint64 available = std::min(count, (length - ifd - 2) / 12);
    // All entries are fetched in one read, so the loop can index them freely. An empty directory
    // is refused like an unreadable one.
    const QByteArray entries = available > 0 ? src.read(base + ifd + 2, available * 12) : QByteArray();
    if (entries.isEmpty())
        return std::nullopt;

    TiffFacts facts;
    std::set<quint32> seen;
    for (qint64 i = 0; i < available; ++i) {
        const qsizetype e = i * 12;
        const quint32 tag = u16(entries, e);
        // The tag is marked as seen before its value is examined, so a malformed first entry is
        // not replaced by a later good one.
        if (!seen.insert(tag).second)
            continue;
        const quint32 type = u16(entries, e + 2);
        const quint32 valueCount = u32(entries, e + 4);
        // Value `index` of an integer field, read from the entry or from
        // the offset it holds; none for any other type or a value not there.
        const auto integer = [&](quint32 index) -> std::optional<quint32> {
            const int size = tiffIntegerSize(type);
            if (size == 0 || index >= valueCount)
                return std::nullopt;
            // Widened to 64 bits because a count near 2^32 times four bytes would overflow 32.
            const qint64 total = qint64(valueCount) * size;
            // Up to four bytes of values sit in the entry itself, packed from its first byte in
            // either byte order, so the same index works for both.
            QByteArray field = entries.mid(e + 8, 4);
            qint64 at = qint64(index) * size;
            if (total > 4) {
                // Larger fields store an offset here instead. Three SHORT values take 6 bytes, so
                // index 2 is read at that offset plus 4.
                const qint64 offset = u32(entries, e + 8) + at;
                if (offset + size > length)
                    return std::nullopt;
                field = src.read(base + offset, size);
                // The read fetched just the wanted value, so it now starts at byte 0.
                at = 0;
                if (field.isEmpty())
                    return std::nullopt;
            }
            const quint32 value = size == 1 ? u8(field, at) : (size == 2 ? u16(field, at) : u32(field, at));
            // The sign bit is tested at the width of the type, since the value was read as
            // unsigned. A negative size or count makes no sense here and counts as absent.
            const bool negative = (type == 6 && (value & 0x80U) != 0) || (type == 8 && (value & 0x8000U) != 0)
                || (type == 9 && (value & 0x80000000U) != 0);
            return negative ? std::nullopt : std::optional<quint32>(value);
        };
        // Zero stands for "no single whole number", which later checks treat as invalid or
        // unknown.
        const auto scalar = [&]() -> quint32 { return valueCount == 1 ? integer(0).value_or(0) : 0; };
        const auto rational = [&]() -> double {
            const qint64 offset = u32(entries, e + 8);
            // A RATIONAL takes eight bytes, too many for the entry, so its value field is always
            // an offset.
            if (type != 5 || valueCount != 1 || offset + 8 > length)
                return 0.0;
            const QByteArray r = src.read(base + offset, 8);
            // A zero denominator gives 0.0 rather than a division by zero, and setDpi then ignores
            // the pair.
            if (r.isEmpty() || u32(r, 4) == 0)
                return 0.0;
            return double(u32(r, 0)) / double(u32(r, 4));
        };
        switch (tag) {
        case 256:
            facts.width = scalar();
            break;
        case 257:
            facts.height = scalar();
            break;
        case 258: {
            // One value per sample; the widest one bounds the buffer.
            quint32 widest = 0;
            // Eight values bound the work on a huge count. An RGB file with 8, 8, 8 gives 8; if
            // none can be read the result is 0 and readTiff refuses the file.
            for (quint32 k = 0; k < std::min<quint32>(valueCount, 8); ++k)
                widest = std::max(widest, integer(k).value_or(0));
            facts.bitsPerSample = widest;
            break;
        }
        case 262:
            facts.photometric = scalar();
            break;
        case 274: {
            const quint32 orientation = scalar();
            // A number outside 1 to 8 falls back to upright, so later code can rely on the range.
            facts.orientation = orientation >= 1 && orientation <= 8 ? int(orientation) : 1;
            break;
        }
        case 277:
            facts.samplesPerPixel = scalar();
            break;
        case 282:
            facts.xResolution = rational();
            break;
        case 283:
            facts.yResolution = rational();
            break;
        case 296:
            facts.resolutionUnit = scalar();
            break;
        default:
            break;
        }
    }
    return facts;
}

bool validSize(quint32 width, quint32 height)
{
    // The upper bound is the largest int, because QSize holds ints and a larger value would turn
    // negative in makeHeader.
    return width > 0 && height > 0 && width <= 0x7fffffffU && height <= 0x7fffffffU;
}

// The readers all build their header here, so no header with an empty or oversized side leaves
// them; the other fields start at their defaults.
std::optional<ImageHeader> makeHeader(ImageFormat format, quint32 width, quint32 height)
{
    if (!validSize(width, height))
        return std::nullopt;
    ImageHeader header;
    header.format = format;
    header.pixelSize = QSize(int(width), int(height));
    return header;
}

std::optional<ImageHeader> readPng(const ByteSource& src)
{
    // After the 8-byte signature, IHDR must come first: 4 bytes of length, 4 of type, 13 of data
    // and 4 of checksum make 25.
    const QByteArray ihdr = src.read(8, 25);
    if (ihdr.isEmpty() || be32(ihdr, 0) != 13 || ihdr.mid(4, 4) != "IHDR")
        return std::nullopt;
    auto header = makeHeader(ImageFormat::png, be32(ihdr, 8), be32(ihdr, 12));
    if (!header)
        return std::nullopt;
    // Grey alone stays one channel; grey with alpha and a palette (which
    // may carry alpha) decode to four, colour to three or four.
    const quint8 colourType = u8(ihdr, 17);
    header->channels = colourType == 0 ? 1 : (colourType == 2 ? 3 : 4);
    // Depths of 1, 2 and 4 bits are counted as 8, the smallest sample the decoder's buffer holds.
    header->bitsPerSample = u8(ihdr, 16) > 8 ? 16 : 8;
    // 8 bytes of signature and 25 of IHDR put the next chunk at 33.
    qint64 pos = 33;
    for (int i = 0; i < maxSegments; ++i) {
        const QByteArray chunk = src.read(pos, 8);
        if (chunk.isEmpty())
            break;
        const qint64 length = be32(chunk, 0);
        const QByteArray type = chunk.mid(4, 4);
        // The walk ends at the pixel data, so a large image costs a few small reads.
        if (type == "IDAT" || type == "IEND")
            break;
        if (type == "pHYs" && length == 9) {
            const QByteArray phys = src.read(pos + 8, 9);
            // Unit 1 is the metre, and 0.0254 metres make an inch: 2835 gives 72.009, snapped to
            // 72. Unit 0 gives an aspect ratio and is passed over.
            if (!phys.isEmpty() && u8(phys, 8) == 1)
                setDpi(*header, be32(phys, 0) * 0.0254, be32(phys, 4) * 0.0254);
        } else if (type == "eXIf") {
            // An unreadable EXIF block leaves the orientation at 1 and doesn't fail the image.
            if (const auto exif = parseTiff(src, pos + 8, length))
                header->orientation = exif->orientation;
        }
        // The 12 bytes are the length, type and checksum around the data. Even a zero length moves
        // forward, so the loop makes progress.
        pos += 12 + length;
    }
    return header;
}

bool isStartOfFrame(quint8 marker)
{
    // The range C0 to CF also holds three markers that start no frame: C4 (Huffman tables), C8
    // (reserved) and CC (arithmetic coding conditioning).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Walks the segments up to the first frame header, which holds the size, and keeps the JFIF and
// Exif facts met on the way until there is a header to put them in.
std::optional<ImageHeader> readJpeg(const ByteSource& src)
{
    std::optional<TiffFacts> exif;
    std::optional<ImageHeader> jfif; // carries the JFIF density, when there is one
    // Skips the start-of-image marker that sniff has matched.
    qint64 pos = 2;
    for (int i = 0; i < maxSegments; ++i) {
        const QByteArray marker = src.read(pos, 2);
        if (marker.isEmpty() || u8(marker, 0) != 0xFF)
            return std::nullopt;
        const quint8 code = u8(marker, 1);
        // Any number of FF fill bytes may precede a marker, so this steps one byte and looks
        // again.
        if (code == 0xFF) {
            pos += 1;
            continue;
        }
        // These markers stand alone, with no length field after them; reading one would take the
        // next marker's bytes for a length.
        if (code == 0xD8 || code == 0x01 || (code >= 0xD0 && code <= 0xD7)) {
            pos += 2;
            continue;
        }
        if (code == 0xD9 || code == 0xDA)
            return std::nullopt; // a scan or the end before any frame header
        const QByteArray lengthBytes = src.read(pos + 2, 2);
        // The stored length counts its own two bytes, so less than 2 is damage, and dataLength
        // below cannot go negative.
        if (lengthBytes.isEmpty() || be16(lengthBytes, 0) < 2)
            return std::nullopt;
        const qint64 data = pos + 4;
        const qint64 dataLength = be16(lengthBytes, 0) - 2;
        if (isStartOfFrame(code)) {
            // A frame header holds precision (1 byte), height (2), width (2) and the component
            // count (1).
            const QByteArray frame = src.read(data, 6);
            if (frame.isEmpty())
                return std::nullopt;
            // Height comes before width in the file, hence offset 3 for the width and 1 for the
            // height.
            auto header = makeHeader(ImageFormat::jpeg, be16(frame, 3), be16(frame, 1));
            if (!header)
                return std::nullopt;
            const quint8 components = u8(frame, 5);
            header->channels = components == 1 ? 1 : (components == 3 ? 3 : 4);
            header->bitsPerSample = u8(frame, 0) > 8 ? 16 : 8;
            if (exif)
                exif->applyTo(*header);
            // Applied after the Exif facts, so the JFIF density wins where both exist; the
            // orientation still comes from Exif.
            if (jfif) {
                header->dpiX = jfif->dpiX;
                header->dpiY = jfif->dpiY;
            }
            return header;
        }
        // The twelve bytes cover the identifier (5), version (2), units (1) and the two densities
        // (2 each).
        if (code == 0xE0 && dataLength >= 12 && !jfif) {
            const QByteArray app0 = src.read(data, 12);
            if (app0.startsWith(QByteArrayView("JFIF\0", 5))) {
                const quint8 units = u8(app0, 7);
                const double scale = units == 1 ? 1.0 : (units == 2 ? 2.54 : 0.0);
                ImageHeader density;
                setDpi(density, be16(app0, 8) * scale, be16(app0, 10) * scale);
                // With units 0 the densities give an aspect ratio alone; jfif then stays empty and
                // an Exif resolution can count.
                if (scale > 0.0)
                    jfif = density;
            }
        } else if (code == 0xE1 && dataLength > 14 && !exif) {
            // The TIFF structure begins after the six-byte prefix, and its offsets count from
            // there, so the base and the length both move by 6.
            if (src.read(data, 6) == QByteArrayView("Exif\0\0", 6))
                exif = parseTiff(src, data + 6, dataLength - 6);
        }
        pos = data + dataLength;
    }
    return std::nullopt;
}

std::optional<ImageHeader> readTiff(const ByteSource& src)
{
    const auto facts = parseTiff(src, 0, src.size());
    if (!facts)
        return std::nullopt;
    auto header = makeHeader(ImageFormat::tiff, facts->width, facts->height);
    // Zero here means a tag that was present but unreadable; more than 64 bits fits none of the
    // sample sizes the header can report.
    if (!header || facts->samplesPerPixel < 1 || facts->bitsPerSample < 1 || facts->bitsPerSample > 64)
        return std::nullopt;
    facts->applyTo(*header);
    // A palette (photometric 3) decodes to colour; samples beyond four are dropped.
    const quint32 samples = facts->samplesPerPixel;
    // One grey sample gives 1 and three give 3; grey with alpha, a palette and anything wider
    // count as 4.
    header->channels = samples == 1 && facts->photometric != 3 ? 1 : (samples == 3 ? 3 : 4);
    const quint32 bits = facts->bitsPerSample;
    // Rounds up to the next sample size a buffer can have, so 12-bit data counts as 16.
    header->bitsPerSample = bits <= 8 ? 8 : (bits <= 16 ? 16 : (bits <= 32 ? 32 : 64));
    return header;
}

std::optional<ImageHeader> readBmp(const ByteSource& src)
{
    // The 14-byte file header and the first 12 bytes of the info header reach past the height
    // field of either layout.
    const QByteArray head = src.read(0, 26);
    if (head.isEmpty())
        return std::nullopt;
    const quint32 infoSize = le32(head, 14);
    // The oldest info header, 12 bytes long, stores the sides as 16-bit numbers and has no
    // density.
    if (infoSize == 12)
        return makeHeader(ImageFormat::bmp, le16(head, 18), le16(head, 20));
    if (infoSize < 16)
        return std::nullopt;
    const auto width = qint32(le32(head, 18));
    const auto height = qint32(le32(head, 22));
    // A negative height marks rows stored from the top down and is valid. The smallest int has no
    // positive counterpart, so it must go before std::abs below.
    if (width <= 0 || height == 0 || height == std::numeric_limits<qint32>::min())
        return std::nullopt;
    auto header = makeHeader(ImageFormat::bmp, quint32(width), quint32(std::abs(height)));
    if (header && infoSize >= 40) {
        // The density fields lie 24 bytes into the info header, at 14 + 24 = 38, and exist from
        // the 40-byte layout on. Zeros there leave 72 dpi.
        const QByteArray density = src.read(38, 8);
        if (!density.isEmpty())
            setDpi(*header, le32(density, 0) * 0.0254, le32(density, 4) * 0.0254);
    }
    return header;
}

std::optional<ImageHeader> readGif(const ByteSource& src)
{
    const QByteArray head = src.read(0, 10);
    if (head.isEmpty())
        return std::nullopt;
    return makeHeader(ImageFormat::gif, le16(head, 6), le16(head, 8));
}

std::optional<ImageHeader> readWebp(const ByteSource& src)
{
    // The first chunk follows the 12-byte RIFF header; its own 8-byte header puts the payload at
    // 20. Its name picks one of three layouts.
    const QByteArray first = src.read(12, 8);
    if (first.isEmpty())
        return std::nullopt;
    const QByteArray fourcc = first.left(4);
    if (fourcc == "VP8 ") {
        const QByteArray frame = src.read(20, 10);
        // A lossy key frame has a 3-byte tag and then this fixed start code; other frames carry no
        // size.
        if (frame.isEmpty() || u8(frame, 3) != 0x9d || u8(frame, 4) != 0x01 || u8(frame, 5) != 0x2a)
            return std::nullopt;
        // The low 14 bits are the side; the top two hold a scaling hint that is masked off.
        return makeHeader(ImageFormat::webp, le16(frame, 6) & 0x3fff, le16(frame, 8) & 0x3fff);
    }
    if (fourcc == "VP8L") {
        const QByteArray bits = src.read(20, 5);
        if (bits.isEmpty() || u8(bits, 0) != 0x2f)
            return std::nullopt;
        const quint32 packed = le32(bits, 1);
        // Both sides are stored less one in 14 bits each: 99 in the low bits means a width of 100.
        return makeHeader(ImageFormat::webp, (packed & 0x3fff) + 1, ((packed >> 14) & 0x3fff) + 1);
    }
    if (fourcc != "VP8X")
        return std::nullopt;
    const QByteArray extended = src.read(20, 10);
    if (extended.isEmpty())
        return std::nullopt;
    // The canvas sides are 24-bit numbers, also stored less one.
    auto header = makeHeader(ImageFormat::webp, le24(extended, 4) + 1, le24(extended, 7) + 1);
    const bool hasExif = (u8(extended, 0) & 0x08) != 0;
    // Starts again at the VP8X chunk itself, which the loop steps over like any other. Without the
    // EXIF flag the walk is skipped.
    qint64 pos = 12;
    for (int i = 0; header && hasExif && i < maxSegments; ++i) {
        const QByteArray chunk = src.read(pos, 8);
        if (chunk.isEmpty())
            break;
        const qint64 length = le32(chunk, 4);
        if (chunk.startsWith("EXIF")) {
            // Some writers keep the JPEG-style "Exif\0\0" prefix.
            const qint64 skip = src.read(pos + 8, 6) == QByteArrayView("Exif\0\0", 6) ? 6 : 0;
            // Skipping the prefix shortens the block by as much, so parseTiff's bounds still end
            // at the chunk's end.
            if (const auto exif = parseTiff(src, pos + 8 + skip, length - skip))
                header->orientation = exif->orientation;
            break;
        }
        // Chunks are padded to an even length that the stored one leaves out: 5 bytes of data
        // advance by 8 + 5 + 1 = 14.
        pos += 8 + length + (length & 1);
    }
    return header;
}

// Lets libavif read the container's boxes straight from the device.
struct DeviceReader {
    // libavif is handed the address of this member, so the whole reader must stay at one place in
    // memory while the decoder lives.
    avifIO io {};
    QIODevice* device = nullptr;
    // Owns the bytes of the latest read; the pointer given to libavif stays good until the next
    // one replaces them.
    QByteArray buffer;
};

avifResult readFromDevice(avifIO* io, uint32_t readFlags, uint64_t offset, size_t size, avifROData* out)
{
    auto* reader = static_cast<DeviceReader*>(io->data);
    const qint64 total = reader->device->size();
    if (readFlags != 0 || offset > quint64(total))
        return AVIF_RESULT_IO_ERROR;
    // A request that runs past the end is cut to what is there, and one exactly at the end
    // succeeds with no bytes. An offset beyond the end was refused above.
    const auto n = qint64(std::min<quint64>(size, quint64(total) - offset));
    if (!reader->device->seek(qint64(offset)))
        return AVIF_RESULT_IO_ERROR;
    reader->buffer = reader->device->read(n);
    if (reader->buffer.size() != n)
        return AVIF_RESULT_IO_ERROR;
    out->data = reinterpret_cast<const uint8_t*>(reader->buffer.constData());
    out->size = size_t(reader->buffer.size());
    return AVIF_RESULT_OK;
}

// libavif calls this when the decoder is destroyed. It frees the whole reader, and the avifIO
// passed in goes with it as a member.
void destroyDeviceReader(avifIO* io) { delete static_cast<DeviceReader*>(io->data); }

struct DecoderDeleter {
    void operator()(avifDecoder* decoder) const { avifDecoderDestroy(decoder); }
};

// The EXIF orientation of the container's rotation ('irot', anticlockwise
// quarter turns) followed by its mirror ('imir': mode 0 flips top to bottom,
// mode 1 left to right), as the AVIF decoder applies them.
int avifOrientation(const avifImage& image)
{
    constexpr int byTurn[4][3] = {
        // no mirror, top to bottom, left to right
        { 1, 4, 2 },
        { 8, 5, 7 },
        { 3, 2, 4 },
        { 6, 7, 5 },
    };
    // The box counts only when its flag is set; the remainder keeps the row index within 0 to 3.
    // One turn without a mirror gives byTurn[1][0], orientation 8.
    const int turns = (image.transformFlags & AVIF_TRANSFORM_IROT) != 0 ? image.irot.angle % 4 : 0;
    const int mirror = (image.transformFlags & AVIF_TRANSFORM_IMIR) != 0 ? (image.imir.mode == 0 ? 1 : 2) : 0;
    return byTurn[turns][mirror];
}

std::optional<ImageHeader> readAvif(QIODevice& device, const ByteSource& src)
{
    const std::unique_ptr<avifDecoder, DecoderDeleter> decoder(avifDecoderCreate());
    if (!decoder)
        return std::nullopt;
    decoder->ignoreExif = AVIF_TRUE;
    decoder->ignoreXMP = AVIF_TRUE;
    // Strict checks are off, so a file that merely breaks one of them can still give its size.
    decoder->strictFlags = AVIF_STRICT_DISABLED;
    auto reader = std::make_unique<DeviceReader>();
    reader->device = &device;
    reader->io.read = readFromDevice;
    reader->io.destroy = destroyDeviceReader;
    reader->io.sizeHint = quint64(src.size());
    reader->io.data = reader.get();
    // The decoder's destruction frees the reader through destroyDeviceReader, so the unique_ptr
    // must let go here or it would be freed twice.
    avifDecoderSetIO(decoder.get(), &reader.release()->io); // the decoder owns it from here
    // Parsing reads the container's boxes but decodes no frame.
    if (avifDecoderParse(decoder.get()) != AVIF_RESULT_OK)
        return std::nullopt;
    auto header = makeHeader(ImageFormat::avif, decoder->image->width, decoder->image->height);
    if (header) {
        header->orientation = avifOrientation(*decoder->image);
        // The decoded planes: 16-bit samples above 8 bits of depth.
        header->channels = decoder->alphaPresent ? 4 : 3;
        header->bitsPerSample = decoder->image->depth > 8 ? 16 : 8;
    }
    return header;
}

} // namespace

std::optional<ImageFormat> ImageHeader::sniff(QIODevice& device)
{
    const ByteSource src(device);
    // ByteSource gives nothing when fewer bytes exist than asked for, so the request is cut to the
    // file's size; a tiny file can still be recognised.
    const QByteArray magic = src.read(0, std::min<qint64>(src.size(), 12));
    if (magic.size() < 4)
        return std::nullopt;
    if (magic.startsWith("\x89PNG\r\n\x1a\n"))
        return ImageFormat::png;
    if (magic.startsWith("\xff\xd8\xff"))
        return ImageFormat::jpeg;
    // The length is given because the signature holds a zero byte, at which a plain C string would
    // end.
    if (magic.startsWith(QByteArrayView("II*\0", 4)) || magic.startsWith(QByteArrayView("MM\0*", 4)))
        return ImageFormat::tiff;
    if (magic.startsWith("BM"))
        return ImageFormat::bmp;
    if (magic.startsWith("GIF87a") || magic.startsWith("GIF89a"))
        return ImageFormat::gif;
    if (magic.size() == 12 && magic.startsWith("RIFF") && magic.mid(8, 4) == "WEBP")
        return ImageFormat::webp;
    // AVIF is named by the brands in its first box rather than by a fixed prefix, so libavif gets
    // a longer piece to look at.
    const QByteArray head = src.read(0, std::min<qint64>(src.size(), 4096));
    const avifROData peek { reinterpret_cast<const uint8_t*>(head.constData()), size_t(head.size()) };
    if (avifPeekCompatibleFileType(&peek))
        return ImageFormat::avif;
    return std::nullopt;
}

QSize ImageHeader::orientedPixelSize() const
{
    return orientation >= 5 && orientation <= 8 ? pixelSize.transposed() : pixelSize;
}

// The signature picks the reader, and each one uses absolute offsets, so the position sniff leaves
// behind doesn't matter.
std::optional<ImageHeader> ImageHeader::read(QIODevice& device)
{
    const std::optional<ImageFormat> format = sniff(device);
    if (!format)
        return std::nullopt;
    const ByteSource src(device);
    switch (*format) {
    case ImageFormat::png:
        return readPng(src);
    case ImageFormat::jpeg:
        return readJpeg(src);
    case ImageFormat::tiff:
        return readTiff(src);
    case ImageFormat::bmp:
        return readBmp(src);
    case ImageFormat::gif:
        return readGif(src);
    case ImageFormat::webp:
        return readWebp(src);
    case ImageFormat::avif:
        break;
    }
    // AVIF needs the device itself as well, since libavif does its own reads.
    return readAvif(device, src);
}
