// SPDX-License-Identifier: GPL-3.0-or-later
#include "OnnxGraph.h"

#include <cstdint>
#include <optional>
#include <set>

#include "foundation/AppError.h"

namespace
{

// Field numbers of the ONNX protobuf messages that are read here.
constexpr int kModelGraph = 7;
constexpr int kGraphInitializer = 5;
constexpr int kGraphInput = 11;
constexpr int kGraphOutput = 12;
constexpr int kTensorName = 8;
constexpr int kValueInfoName = 1;
constexpr int kValueInfoType = 2;
constexpr int kTypeTensor = 1;
constexpr int kTensorTypeElem = 1;
constexpr int kTensorTypeShape = 2;
constexpr int kShapeDim = 1;
constexpr int kDimValue = 1;
constexpr int kElemFloat = 1;

// Wire types 3 and 4, the old group markers, are left out, so next() refuses them like any unknown
// type.
enum WireType { varintType = 0, fixed64Type = 1, bytesType = 2, fixed32Type = 5 };

// Signal used inside this file for bytes that don't parse; readSignature turns it into an
// AppError.
struct NotOnnx {
};

// One field of a protobuf message: its number and either its integer value
// or its bytes.
struct Field {
    int number = 0;
    int wireType = 0;
    // Set for varint fields only. Fixed 32-bit and 64-bit payloads are skipped, which leaves both
    // this and bytes empty.
    std::uint64_t value = 0;
    // A view into the buffer given to the reader, not a copy, so it is valid only as long as that
    // buffer.
    std::string_view bytes;
};

// Walks the fields of one message from front to back. A nested message is read by giving its bytes
// to another ProtoReader, which keeps every inner read within the length its parent declared.
class ProtoReader
{
public:
    explicit ProtoReader(std::string_view bytes)
        : m_rest(bytes)
    {
    }

    std::optional<Field> next()
    {
        if (m_rest.empty())
            return std::nullopt;
        // The key packs the field number above three bits of wire type: 0x3A is 58, so the number
        // is 58 >> 3 = 7 and the type 58 & 7 = 2, a model's graph field.
        const std::uint64_t key = varint();
        Field field;
        field.number = static_cast<int>(key >> 3U);
        field.wireType = static_cast<int>(key & 7U);
        // Field numbers end at 2^29 - 1. The upper bound is tested on the 64-bit key because the
        // cast to int may already have dropped high bits.
        if (field.number < 1 || key >> 3U > 0x1FFFFFFFU)
            throw NotOnnx();
        switch (field.wireType) {
        case varintType:
            field.value = varint();
            break;
        case fixed64Type:
            take(8);
            break;
        case fixed32Type:
            take(4);
            break;
        case bytesType: {
            const std::uint64_t length = varint();
            // Compared as 64 bits before the cast below, so a huge length cannot shrink to a
            // plausible one where size_t is narrower.
            if (length > m_rest.size())
                throw NotOnnx();
            field.bytes = take(static_cast<std::size_t>(length));
            break;
        }
        default:
            throw NotOnnx();
        }
        return field;
    }

private:
    std::uint64_t varint()
    {
        std::uint64_t result = 0;
        // Seven bits per byte, lowest group first: 0xAC 0x02 gives 44 + (2 << 7) = 300. The shift
        // runs from 0 to 63, so at most ten bytes are read.
        for (unsigned shift = 0; shift < 64; shift += 7) {
            if (m_rest.empty())
                throw NotOnnx();
            const auto byte = static_cast<unsigned char>(m_rest.front());
            m_rest.remove_prefix(1);
            result |= static_cast<std::uint64_t>(byte & 0x7FU) << shift;
            if ((byte & 0x80U) == 0)
                return result;
        }
        // Reached when the tenth byte still announces another one.
        throw NotOnnx();
    }

    std::string_view take(std::size_t count)
    {
        if (count > m_rest.size())
            throw NotOnnx();
        const std::string_view part = m_rest.substr(0, count);
        m_rest.remove_prefix(count);
        return part;
    }

    std::string_view m_rest;
};

QString text(std::string_view bytes) { return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())); }

// Gives a fixed size from 1 to 2147483647, and -1 for everything else: a symbolic dimension, a
// missing value, zero, a negative or a larger number. OpenCvEngine lets -1 match any size.
int dimension(std::string_view dim)
{
    ProtoReader reader(dim);
    while (const auto field = reader.next()) {
        if (field->number == kDimValue && field->wireType == varintType) {
            const auto value = static_cast<std::int64_t>(field->value);
            return value > 0 && value <= 0x7FFFFFFF ? static_cast<int>(value) : -1;
        }
    }
    return -1;
}

struct ValueInfo {
    TensorSpec spec;
    int elemType = 0;
};

// Adds to info instead of returning a value. A missing element type leaves elemType at 0, which
// readSignature refuses for a data input.
void readTensorType(std::string_view bytes, ValueInfo& info)
{
    ProtoReader reader(bytes);
    while (const auto field = reader.next()) {
        if (field->number == kTensorTypeElem && field->wireType == varintType) {
            info.elemType = static_cast<int>(field->value);
        } else if (field->number == kTensorTypeShape && field->wireType == bytesType) {
            ProtoReader shape(field->bytes);
            // Each dimension appends one entry, known or not, so the length of shape remains the
            // tensor's rank: a symbolic batch with 3, 64 and 64 becomes -1, 3, 64, 64.
            while (const auto dim = shape.next()) {
                if (dim->number == kShapeDim && dim->wireType == bytesType)
                    info.spec.shape.push_back(dimension(dim->bytes));
            }
        }
    }
}

// A value that is not a tensor, such as a sequence or a map, keeps an empty shape and elemType 0.
ValueInfo readValueInfo(std::string_view bytes)
{
    ValueInfo info;
    ProtoReader reader(bytes);
    while (const auto field = reader.next()) {
        if (field->wireType != bytesType)
            continue;
        if (field->number == kValueInfoName) {
            info.spec.name = text(field->bytes);
        } else if (field->number == kValueInfoType) {
            ProtoReader type(field->bytes);
            while (const auto kind = type.next()) {
                if (kind->number == kTypeTensor && kind->wireType == bytesType)
                    readTensorType(kind->bytes, info);
            }
        }
    }
    return info;
}

QString initializerName(std::string_view tensor)
{
    ProtoReader reader(tensor);
    while (const auto field = reader.next()) {
        if (field->number == kTensorName && field->wireType == bytesType)
            return text(field->bytes);
    }
    return {};
}

} // namespace

namespace OnnxGraph
{

// Works in two stages: it finds the graph in the model, then collects the graph's inputs, outputs
// and initializers in a single walk. Filtering must wait until that walk ends, since the fields
// may come in any order. The result owns its names and shapes, so bytes may go away afterwards.
ModelSignature readSignature(std::string_view bytes)
{
    const AppError notOnnx(QStringLiteral("The file is not an ONNX model."));
    try {
        std::optional<std::string_view> graph;
        ProtoReader model(bytes);
        while (const auto field = model.next()) {
            // Keeps the last graph field if there are several, as protobuf does for a repeated
            // scalar; the walk also goes on to the end, so damage after the graph is still
            // noticed.
            if (field->number == kModelGraph && field->wireType == bytesType)
                graph = field->bytes;
        }
        if (!graph)
            throw notOnnx;

        std::vector<ValueInfo> inputs;
        std::vector<TensorSpec> outputs;
        std::set<QString> initializers;
        ProtoReader reader(*graph);
        while (const auto field = reader.next()) {
            if (field->wireType != bytesType)
                continue;
            if (field->number == kGraphInput) {
                inputs.push_back(readValueInfo(field->bytes));
            } else if (field->number == kGraphOutput) {
                outputs.push_back(readValueInfo(field->bytes).spec);
            } else if (field->number == kGraphInitializer) {
                initializers.insert(initializerName(field->bytes));
            }
        }

        std::vector<TensorSpec> dataInputs;
        for (ValueInfo& input : inputs) {
            // A graph may list its weights among its inputs. Those already have values, so the
            // caller is not asked to supply them.
            if (initializers.count(input.spec.name) != 0)
                continue;
            if (input.spec.name.isEmpty() || input.spec.shape.empty())
                throw notOnnx;
            if (input.elemType != kElemFloat)
                throw AppError(QStringLiteral("The model input \"%1\" is not float32.").arg(input.spec.name));
            dataInputs.push_back(std::move(input.spec));
        }
        if (dataInputs.empty() || outputs.empty())
            throw AppError(QStringLiteral("The model declares no input or no output."));
        // Outputs need only a name; their shape and element type are not checked, because the real
        // shape is read from the result after a run.
        for (const TensorSpec& output : outputs) {
            if (output.name.isEmpty())
                throw notOnnx;
        }
        return { std::move(dataInputs), std::move(outputs) };
    } catch (const NotOnnx&) {
        // Only parse failures arrive here. The AppErrors thrown above pass through with their own
        // messages.
        throw notOnnx;
    }
}

} // namespace OnnxGraph
