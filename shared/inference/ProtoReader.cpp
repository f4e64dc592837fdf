// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProtoReader.h"

// Splits a protobuf message into fields, consuming m_rest from the front. next() decodes a key
// with varint(), then its wire type decides whether varint() or take() reads the payload. Field
// bytes are views into the caller's buffer.
std::optional<ProtoReader::Field> ProtoReader::next()
{
    if (m_rest.empty())
        return std::nullopt;
    const std::uint64_t key = varint();
    Field field;
    // The low three bits are the wire type: key 0x12 is field 2, type 2.
    field.number = static_cast<int>(key >> 3U);
    field.wireType = static_cast<int>(key & 7U);
    if (field.number < 1 || key >> 3U > 0x1FFFFFFFU)
        throw Malformed();
    switch (field.wireType) {
    case varintType:
        field.value = varint();
        break;
    case fixed64Type:
        field.bytes = take(8);
        break;
    case fixed32Type:
        field.bytes = take(4);
        break;
    case bytesType: {
        const std::uint64_t length = varint();
        // Compared in 64 bits, before the cast to size_t could cut the length short.
        if (length > m_rest.size())
            throw Malformed();
        field.bytes = take(static_cast<std::size_t>(length));
        break;
    }
    default:
        throw Malformed();
    }
    return field;
}

std::uint64_t ProtoReader::varint()
{
    std::uint64_t result = 0;
    // Seven bits a byte, lowest first: AC 02 gives 44 + (2 << 7) = 300. An eleventh byte is never
    // read.
    for (unsigned shift = 0; shift < 64; shift += 7) {
        if (m_rest.empty())
            throw Malformed();
        const auto byte = static_cast<unsigned char>(m_rest.front());
        m_rest.remove_prefix(1);
        result |= static_cast<std::uint64_t>(byte & 0x7FU) << shift;
        if ((byte & 0x80U) == 0)
            return result;
    }
    throw Malformed();
}

std::string_view ProtoReader::take(std::size_t count)
{
    if (count > m_rest.size())
        throw Malformed();
    const std::string_view part = m_rest.substr(0, count);
    m_rest.remove_prefix(count);
    return part;
}
