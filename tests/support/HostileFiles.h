// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QByteArray>

// Builders of small files with hand-picked header fields, for tests and
// fuzz seeds that feed the readers what a damaged or hostile file holds.
namespace HostileFiles
{

// Little- and big-endian fields.
QByteArray le16(quint32 v);
QByteArray le32(quint32 v);
QByteArray be32(quint32 v);

struct TiffEntry {
    quint32 tag;
    quint32 type; // 3 SHORT, 4 LONG
    quint32 value;
};

// A little-endian TIFF whose one directory holds the entries as given, in
// that order (a StripOffsets entry points at the data), followed by 64 bytes
// of strip data.
QByteArray tiff(const std::vector<TiffEntry>& entries);
// An uncompressed TIFF of width x height with samples samples of bits bits
// each (count 1: one value for all samples), extra entries placed first.
QByteArray tiffImage(
    quint32 width, quint32 height, const std::vector<TiffEntry>& first, quint32 bits = 8, quint32 samples = 1);
// A PNG header of the given size, bit depth and colour type, with a broken
// data chunk: only the header can be read.
QByteArray pngHeader(quint32 width, quint32 height, int depth, int colourType);

// The protobuf wire format, enough to write ONNX models: a varint, a varint
// field, a length-delimited field.
std::string varint(std::uint64_t value);
std::string number(int field, std::uint64_t value);
std::string bytes(int field, const std::string& data);
// Node attributes (NodeProto field 5) of the kinds INTS, INT and STRING.
std::string ints(const std::string& name, const std::vector<std::int64_t>& values);
std::string intAttribute(const std::string& name, std::int64_t value);
std::string stringAttribute(const std::string& name, const std::string& value);
// A float tensor initialiser (GraphProto field 5); raw values only when given.
std::string floats(const std::string& name, const std::vector<std::int64_t>& dims, const std::vector<float>& values);
// A float image value [1, channels, free, free] as graph input (field 11) or
// output (field 12).
std::string image(int field, const std::string& name, int channels);
std::string node(const std::string& op,
    const std::vector<std::string>& inputs,
    const std::string& attributes,
    const std::string& output = "output");
// A model (opset 13) from "input" (3 channels) to "output" (3 channels).
std::string model(const std::string& nodes, const std::string& initializers);

} // namespace HostileFiles
