// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// A reader of the protobuf wire format over bytes the caller keeps alive.
// Every length is checked against the bytes left, so damaged or hostile
// input ends in Malformed, never in a read out of bounds.
class ProtoReader final
{
public:
    enum WireType { varintType = 0, fixed64Type = 1, bytesType = 2, fixed32Type = 5 };

    // Thrown when the bytes are not a well-formed protobuf message.
    struct Malformed {
    };

    // One field of a message: its number and either its integer value
    // (varint), its raw little-endian bytes (fixed32, fixed64) or its bytes.
    struct Field {
        int number = 0;
        int wireType = 0;
        std::uint64_t value = 0;
        std::string_view bytes;
    };

    explicit ProtoReader(std::string_view bytes)
        : m_rest(bytes)
    {
    }

    // The next field; none at the end of the message.
    std::optional<Field> next();

    // Reads a varint from the bytes left; used for packed repeated fields.
    std::uint64_t varint();
    bool atEnd() const { return m_rest.empty(); }

private:
    std::string_view take(std::size_t count);

    std::string_view m_rest;
};
