// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/HostileFiles.h"

#include <QString>

namespace HostileFiles
{

// Builds image headers and ONNX models byte by byte from the values the caller picks, without
// checking that they make sense. The image builders join fixed-width fields into a QByteArray. The
// model builders work from the inside out: varint makes keys and lengths, number and bytes make
// fields from them, and the other functions wrap those into attributes, tensors, nodes and finally
// a model. Each wrapper measures its finished content, so inner parts must be complete before they
// are passed on.
QByteArray le16(quint32 v) { return QByteArray(1, char(v & 0xFF)) + char((v >> 8) & 0xFF); }
// Low half first: 0x12345678 becomes 78 56 34 12.
QByteArray le32(quint32 v) { return le16(v & 0xFFFF) + le16(v >> 16); }
QByteArray be32(quint32 v)
{
    return QByteArray(1, char(v >> 24)) + char(v >> 16 & 0xFF) + char(v >> 8 & 0xFF) + char(v & 0xFF);
}

QByteArray tiff(const std::vector<TiffEntry>& entries)
{
    // The strip data starts after the 8-byte header, the 2-byte entry count, 12 bytes per entry
    // and the 4-byte offset of the next directory. Nine entries give 8 + 2 + 108 + 4 = 122.
    const quint32 dataOffset = 8 + 2 + quint32(entries.size()) * 12 + 4;
    QByteArray out = QByteArray("II*\0", 4) + le32(8) + le16(quint32(entries.size()));
    for (const TiffEntry& e : entries) {
        // Tag 273 gets the computed offset whatever value the caller set, since that depends on
        // the number of entries.
        const quint32 value = e.tag == 273 ? dataOffset : e.value;
        // Every entry must stay 12 bytes long or dataOffset is wrong, so a SHORT fills the first
        // half of the value field and zeros pad the rest.
        out += le16(e.tag) + le16(e.type) + le32(1) + (e.type == 3 ? le16(value) + le16(0) : le32(value));
    }
    return out + le32(0) + QByteArray(64, '\x40');
}

QByteArray tiffImage(quint32 width, quint32 height, const std::vector<TiffEntry>& first, quint32 bits, quint32 samples)
{
    std::vector<TiffEntry> entries = first;
    const std::vector<TiffEntry> rest = {
        { 256, 4, width },
        { 257, 4, height },
        { 258, 3, bits },
        { 259, 3, 1 },
        { 262, 3, samples == 1 ? 1U : 2U },
        { 273, 4, 0 },
        { 277, 3, samples },
        { 278, 4, height },
        { 279, 4, 64 },
    };
    // Nothing is sorted or merged: a tag in first that also appears in rest is written twice, with
    // the caller's value ahead.
    entries.insert(entries.end(), rest.begin(), rest.end());
    return tiff(entries);
}

QByteArray pngHeader(quint32 width, quint32 height, int depth, int colourType)
{
    // The lengths are passed explicitly because the data holds zero bytes. IHDR announces 13
    // bytes: two sizes of 4, depth, colour type and three zeros. IDAT announces 16, and the 20
    // zeros cover those and a 4-byte checksum.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(width) + be32(height) + char(depth)
        + char(colourType) + QByteArray(3, '\0') + be32(0) + be32(16) + "IDAT" + QByteArray(20, '\0');
}

// Writes seven bits per byte, lowest first, with the top bit set while more follow: 300 becomes AC
// 02. The loop body runs at least once, so 0 still yields one byte.
std::string varint(std::uint64_t value)
{
    std::string out;
    do {
        out += static_cast<char>((value & 0x7FU) | (value > 0x7FU ? 0x80U : 0U));
        value >>= 7;
    } while (value != 0);
    return out;
}

// The low three bits of the key are the wire type, 0 for a varint: number(1, 7) gives 08 07.
std::string number(int field, std::uint64_t value) { return varint(std::uint64_t(field) << 3) + varint(value); }

// Wire type 2, then the size, then the data: bytes(1, "h") gives 0A 01 68.
std::string bytes(int field, const std::string& data)
{
    return varint((std::uint64_t(field) << 3) | 2U) + varint(data.size()) + data;
}

std::string ints(const std::string& name, const std::vector<std::int64_t>& values)
{
    std::string attribute = bytes(1, name) + number(20, 7);
    // The cast keeps the two's complement bits, so a negative value takes the full ten varint
    // bytes.
    for (const std::int64_t value : values)
        attribute += number(8, std::uint64_t(value));
    return bytes(5, attribute);
}

std::string intAttribute(const std::string& name, std::int64_t value)
{
    return bytes(5, bytes(1, name) + number(20, 2) + number(3, std::uint64_t(value)));
}

std::string stringAttribute(const std::string& name, const std::string& value)
{
    return bytes(5, bytes(1, name) + number(20, 3) + bytes(4, value));
}

std::string floats(const std::string& name, const std::vector<std::int64_t>& dims, const std::vector<float>& values)
{
    std::string tensor;
    for (const std::int64_t dim : dims)
        tensor += number(1, std::uint64_t(dim));
    tensor += number(2, 1) + bytes(8, name);
    // The floats are copied in the host's byte order. Without values the tensor still declares its
    // dimensions but carries no data, and their count is never compared with dims.
    if (!values.empty())
        tensor += bytes(9, std::string(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(float)));
    return bytes(5, tensor);
}

std::string image(int field, const std::string& name, int channels)
{
    // The last two dimensions carry a name instead of a number, which leaves height and width
    // open.
    const std::string dims = bytes(1, number(1, 1)) + bytes(1, number(1, std::uint64_t(channels)))
        + bytes(1, bytes(2, "h")) + bytes(1, bytes(2, "w"));
    return bytes(field, bytes(1, name) + bytes(2, bytes(1, number(1, 1) + bytes(2, dims))));
}

// The inputs keep their order, and attributes must already be wrapped as field 5, as ints,
// intAttribute and stringAttribute return them; several can simply be joined.
std::string node(const std::string& op,
    const std::vector<std::string>& inputs,
    const std::string& attributes,
    const std::string& output)
{
    std::string out;
    for (const std::string& input : inputs)
        out += bytes(1, input);
    return bytes(1, out + bytes(2, output) + bytes(4, op) + attributes);
}

std::string model(const std::string& nodes, const std::string& initializers)
{
    // The nodes and initializers arrive with their own field keys, so joining them is enough to
    // form the graph.
    const std::string graph = nodes + initializers + image(11, "input", 3) + image(12, "output", 3);
    return number(1, 7) + bytes(7, graph) + bytes(8, number(2, 13));
}

} // namespace HostileFiles
