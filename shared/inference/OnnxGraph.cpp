// SPDX-License-Identifier: GPL-3.0-or-later
#include "OnnxGraph.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <set>

#include "inference/ProtoReader.h"
#include "foundation/system/AppError.h"

namespace
{

using Field = ProtoReader::Field;
using Malformed = ProtoReader::Malformed;
// Reads an ONNX file's protobuf directly from its bytes, picking out the fields it needs by number
// and passing over the rest. Both public functions go through read(), which first scans the model
// message for the graph and the opset, then the graph for its inputs, outputs, initializers and
// nodes. Submessages are handed to the helpers as views, so the bytes must stay alive during the
// call. Initializers are taken out of the inputs only after the scan. Helpers throw Malformed for
// bytes that do not fit, and read() turns that into an AppError.
constexpr int varintType = ProtoReader::varintType;
constexpr int bytesType = ProtoReader::bytesType;
constexpr int fixed32Type = ProtoReader::fixed32Type;

// Field numbers of the ONNX protobuf messages that are read here.
constexpr int kModelGraph = 7;
constexpr int kModelOpset = 8;
constexpr int kOpsetDomain = 1;
constexpr int kOpsetVersion = 2;
constexpr int kGraphNode = 1;
constexpr int kGraphInitializer = 5;
constexpr int kGraphInput = 11;
constexpr int kGraphOutput = 12;
constexpr int kNodeInput = 1;
constexpr int kNodeOutput = 2;
constexpr int kNodeName = 3;
constexpr int kNodeOpType = 4;
constexpr int kNodeAttribute = 5;
constexpr int kNodeDomain = 7;
constexpr int kAttributeName = 1;
constexpr int kAttributeFloat = 2;
constexpr int kAttributeInt = 3;
constexpr int kAttributeString = 4;
constexpr int kAttributeTensor = 5;
constexpr int kAttributeFloats = 7;
constexpr int kAttributeInts = 8;
constexpr int kTensorDims = 1;
constexpr int kTensorDataType = 2;
constexpr int kTensorFloatData = 4;
constexpr int kTensorInt64Data = 7;
constexpr int kTensorName = 8;
constexpr int kTensorRawData = 9;
constexpr int kTensorDataLocation = 14;
constexpr int kValueInfoName = 1;
constexpr int kValueInfoType = 2;
constexpr int kTypeTensor = 1;
constexpr int kTensorTypeElem = 1;
constexpr int kTensorTypeShape = 2;
constexpr int kShapeDim = 1;
constexpr int kDimValue = 1;
constexpr int kElemFloat = 1;
constexpr int kElemInt64 = 7;

// 2^31, or 2147483648 values; a tensor with exactly that many still passes.
constexpr std::int64_t maxTensorValues = std::int64_t(1) << 31;

QString text(std::string_view bytes) { return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())); }

// Builds the value from little-endian bytes by shifting, so the host's byte order does not matter:
// 00 00 80 3F gives 0x3F800000, which is 1.0. The caller must pass at least four bytes, as the
// length is not checked here.
float floatFrom(std::string_view bytes)
{
    std::uint32_t bits = 0;
    // The step through unsigned char matters: where char is signed, a byte such as 0x80 would
    // widen to 0xFFFFFF80 and set the higher bits as well.
    for (std::size_t i = 0; i < 4; ++i)
        bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    return std::bit_cast<float>(bits);
}

// The eight-byte counterpart of floatFrom(). The bits are gathered unsigned and cast at the end,
// so eight FF bytes give -1.
std::int64_t int64From(std::string_view bytes)
{
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < 8; ++i)
        bits |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    return static_cast<std::int64_t>(bits);
}

// Appends the values of a repeated float field, packed or not.
void appendFloats(const Field& field, std::vector<float>& values)
{
    if (field.wireType == fixed32Type) {
        values.push_back(floatFrom(field.bytes));
    } else if (field.wireType == bytesType) {
        // A packed field is a plain run of four-byte floats: 12 bytes hold three values, 10 bytes
        // are malformed. Fields of another wire type are ignored.
        if (field.bytes.size() % 4 != 0)
            throw Malformed();
        for (std::size_t i = 0; i < field.bytes.size(); i += 4)
            values.push_back(floatFrom(field.bytes.substr(i, 4)));
    }
}

// Appends the values of a repeated int64 field, packed or not.
void appendInts(const Field& field, std::vector<std::int64_t>& values)
{
    if (field.wireType == varintType) {
        // Protobuf writes a negative int64 as its 64-bit two's complement, so the cast brings back
        // values such as -1.
        values.push_back(static_cast<std::int64_t>(field.value));
    } else if (field.wireType == bytesType) {
        // Packed integers take one to ten bytes each, so their number is known only once the end
        // is reached.
        ProtoReader packed(field.bytes);
        while (!packed.atEnd())
            values.push_back(static_cast<std::int64_t>(packed.varint()));
    }
}

int dimension(std::string_view dim)
{
    ProtoReader reader(dim);
    while (const auto field = reader.next()) {
        if (field->number == kDimValue && field->wireType == varintType) {
            const auto value = static_cast<std::int64_t>(field->value);
            // 224 stays 224, while 0, negative values and values beyond the int range become -1, a
            // free dimension.
            return value > 0 && value <= 0x7FFFFFFF ? static_cast<int>(value) : -1;
        }
    }
    // Reached when the dimension carries no number, for example just a symbolic name such as
    // "batch".
    return -1;
}

// Carries the element type next to the spec, so that read() can refuse inputs that are not
// float32.
struct ValueInfo {
    TensorSpec spec;
    // Stays 0 when the file gives no tensor element type, and read() then refuses the input as not
    // float32.
    int elemType = 0;
};

void readTensorType(std::string_view bytes, ValueInfo& info)
{
    ProtoReader reader(bytes);
    while (const auto field = reader.next()) {
        if (field->number == kTensorTypeElem && field->wireType == varintType) {
            info.elemType = static_cast<int>(field->value);
        } else if (field->number == kTensorTypeShape && field->wireType == bytesType) {
            ProtoReader shape(field->bytes);
            // Each dimension message adds one entry in file order, a free one as -1, so the rank
            // and the positions of the dimensions are kept.
            while (const auto dim = shape.next()) {
                if (dim->number == kShapeDim && dim->wireType == bytesType)
                    info.spec.shape.push_back(dimension(dim->bytes));
            }
        }
    }
}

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
            // A type other than a tensor, such as a sequence, leaves the shape empty. read()
            // refuses that for an input but accepts it for an output.
            while (const auto kind = type.next()) {
                if (kind->number == kTypeTensor && kind->wireType == bytesType)
                    readTensorType(kind->bytes, info);
            }
        }
    }
    return info;
}

// A tensor's name, and its values when withValues is set.
std::pair<std::string, OnnxTensor> readTensor(std::string_view bytes, bool withValues)
{
    std::string name;
    OnnxTensor tensor;
    // Only noted during the scan and decoded after it, because the data type that says how to read
    // these bytes may come later in the message.
    std::string_view raw;
    std::vector<std::int64_t> ints;
    bool external = false;
    ProtoReader reader(bytes);
    while (const auto field = reader.next()) {
        if (field->number == kTensorName && field->wireType == bytesType) {
            name = std::string(field->bytes);
        } else if (!withValues) {
            // Without values only the name is wanted, but the scan goes on because the name may
            // follow the data.
            continue;
        } else if (field->number == kTensorDims) {
            appendInts(*field, tensor.dims);
        } else if (field->number == kTensorDataType && field->wireType == varintType) {
            tensor.dataType = static_cast<int>(field->value);
        } else if (field->number == kTensorFloatData) {
            appendFloats(*field, tensor.values);
        } else if (field->number == kTensorInt64Data) {
            appendInts(*field, ints);
        } else if (field->number == kTensorRawData && field->wireType == bytesType) {
            raw = field->bytes;
        } else if (field->number == kTensorDataLocation && field->wireType == varintType) {
            external = field->value != 0;
        }
    }
    if (!withValues)
        return { std::move(name), std::move(tensor) };
    // Checked before declaredCount(), so that the count is worked out from dimensions in the int
    // range. Zero is allowed and means an empty tensor.
    for (const std::int64_t dim : tensor.dims) {
        if (dim < 0 || dim > 0x7FFFFFFF)
            throw Malformed();
    }
    // No tensor a file can hold has more values (protobuf messages end at
    // 2 GiB); a larger count is a damaged or hostile header.
    const std::int64_t count = tensor.declaredCount();
    if (count < 0 || count > maxTensorValues)
        throw AppError(QStringLiteral("The model declares a tensor of more values than a model file can hold."));
    if (external || (tensor.dataType != kElemFloat && tensor.dataType != kElemInt64)) {
        // A tensor stored outside the file or of another element type keeps its dims and data type
        // but has no values. That is no error here, so code using the tensor must allow for it.
        tensor.values.clear();
    } else if (tensor.dataType == kElemFloat && !raw.empty()) {
        // Without raw bytes, the values already gathered from the float field stand as they are.
        if (raw.size() % 4 != 0)
            throw Malformed();
        tensor.values.reserve(raw.size() / 4);
        for (std::size_t i = 0; i < raw.size(); i += 4)
            tensor.values.push_back(floatFrom(raw.substr(i, 4)));
    } else if (tensor.dataType == kElemInt64) {
        if (!raw.empty()) {
            if (raw.size() % 8 != 0)
                throw Malformed();
            // Raw bytes hold eight little-endian bytes per integer, unlike the varints of the
            // int64 field; both end up in ints.
            for (std::size_t i = 0; i < raw.size(); i += 8)
                ints.push_back(int64From(raw.substr(i, 8)));
        }
        // Integers are stored as floats like all other values, so they are exact up to 16777216 in
        // magnitude.
        tensor.values.assign(ints.begin(), ints.end());
    }
    return { std::move(name), std::move(tensor) };
}

std::pair<std::string, OnnxAttribute> readAttribute(std::string_view bytes)
{
    std::string name;
    OnnxAttribute attribute;
    ProtoReader reader(bytes);
    // Fills the member that belongs to each field found and leaves the others at their defaults.
    // The attribute's declared type is not read, so code using it has to know which member its
    // operator needs.
    while (const auto field = reader.next()) {
        switch (field->number) {
        case kAttributeName:
            name = std::string(field->bytes);
            break;
        case kAttributeFloat:
            // floatFrom() reads four bytes unchecked, so a field of another wire type must not get
            // there.
            if (field->wireType == fixed32Type)
                attribute.f = floatFrom(field->bytes);
            break;
        case kAttributeInt:
            attribute.i = static_cast<std::int64_t>(field->value);
            break;
        case kAttributeString:
            attribute.s = std::string(field->bytes);
            break;
        case kAttributeTensor:
            // Values can be asked for without a flag, because nodes are read only when read()
            // wants the weights. The tensor's own name is dropped.
            if (field->wireType == bytesType)
                attribute.tensor.push_back(readTensor(field->bytes, true).second);
            break;
        case kAttributeFloats:
            appendFloats(*field, attribute.floats);
            break;
        case kAttributeInts:
            appendInts(*field, attribute.ints);
            break;
        default:
            break;
        }
    }
    return { std::move(name), std::move(attribute) };
}

OnnxNode readNode(std::string_view bytes)
{
    OnnxNode node;
    ProtoReader reader(bytes);
    while (const auto field = reader.next()) {
        // The node fields used here are all strings or submessages, so one wire type test covers
        // the whole switch.
        if (field->wireType != bytesType)
            continue;
        switch (field->number) {
        case kNodeInput:
            // Empty names are kept as well: ONNX uses one for an optional input that is left out,
            // and dropping it would shift the inputs behind it.
            node.inputs.emplace_back(field->bytes);
            break;
        case kNodeOutput:
            node.outputs.emplace_back(field->bytes);
            break;
        case kNodeName:
            node.name = std::string(field->bytes);
            break;
        case kNodeOpType:
            node.opType = std::string(field->bytes);
            break;
        case kNodeAttribute:
            node.attributes.insert(readAttribute(field->bytes));
            break;
        case kNodeDomain:
            node.domain = std::string(field->bytes);
            break;
        default:
            break;
        }
    }
    return node;
}

std::int64_t defaultOpset(std::string_view bytes)
{
    std::string_view domain;
    std::int64_t version = 0;
    ProtoReader reader(bytes);
    while (const auto field = reader.next()) {
        if (field->number == kOpsetDomain && field->wireType == bytesType) {
            domain = field->bytes;
        } else if (field->number == kOpsetVersion && field->wireType == varintType) {
            version = static_cast<std::int64_t>(field->value);
        }
    }
    // The default operator domain is written either as an empty string or as "ai.onnx". Others
    // count as 0, so with imports of ai.onnx 17 and ai.onnx.ml 3 the maximum taken in read() is
    // 17. The test waits for the end of the scan because the domain may follow the version.
    return domain.empty() || domain == "ai.onnx" ? version : 0;
}

OnnxGraphData read(std::string_view bytes, bool withWeights)
{
    // Made once so that the checks inside the try block and the handler below it give the same
    // message.
    const AppError notOnnx(QStringLiteral("The file is not an ONNX model."));
    try {
        OnnxGraphData data;
        // Optional, to tell a file without a graph from one whose graph is empty; the latter fails
        // further down for having no input or output.
        std::optional<std::string_view> graph;
        ProtoReader model(bytes);
        while (const auto field = model.next()) {
            if (field->number == kModelGraph && field->wireType == bytesType) {
                graph = field->bytes;
            } else if (field->number == kModelOpset && field->wireType == bytesType) {
                data.opsetVersion = std::max(data.opsetVersion, defaultOpset(field->bytes));
            }
        }
        if (!graph)
            throw notOnnx;

        std::vector<ValueInfo> inputs;
        std::vector<TensorSpec> outputs;
        // Collected with and without weights, because ONNX files may list their initializers among
        // the graph inputs too.
        std::set<QString> initializerNames;
        ProtoReader reader(*graph);
        while (const auto field = reader.next()) {
            if (field->wireType != bytesType)
                continue;
            if (field->number == kGraphInput) {
                inputs.push_back(readValueInfo(field->bytes));
            } else if (field->number == kGraphOutput) {
                outputs.push_back(readValueInfo(field->bytes).spec);
            } else if (field->number == kGraphInitializer) {
                auto [name, tensor] = readTensor(field->bytes, withWeights);
                // Must come before the move below, which takes the string away. If a name occurs
                // twice, the later tensor replaces the earlier one.
                initializerNames.insert(QString::fromStdString(name));
                if (withWeights)
                    data.initializers.insert_or_assign(std::move(name), std::move(tensor));
            } else if (field->number == kGraphNode && withWeights) {
                // Nodes keep their file order, which ONNX requires to be topological: a node comes
                // after the ones whose outputs it uses.
                data.nodes.push_back(readNode(field->bytes));
            }
        }

        std::vector<TensorSpec> dataInputs;
        for (ValueInfo& input : inputs) {
            // Filtering waits until the whole graph is scanned, since an initializer may come
            // before or after the input of the same name. With inputs x and w and an initializer
            // w, only x remains.
            if (initializerNames.count(input.spec.name) != 0)
                continue;
            // An empty shape means either a scalar or no declared shape; neither is accepted as an
            // input.
            if (input.spec.name.isEmpty() || input.spec.shape.empty())
                throw notOnnx;
            // Tested after the initializers are skipped, so an int64 constant listed among the
            // inputs does not fail the model. The element types of outputs are not tested.
            if (input.elemType != kElemFloat)
                throw AppError(QStringLiteral("The model input \"%1\" is not float32.").arg(input.spec.name));
            dataInputs.push_back(std::move(input.spec));
        }
        if (dataInputs.empty() || outputs.empty())
            throw AppError(QStringLiteral("The model declares no input or no output."));
        for (const TensorSpec& output : outputs) {
            if (output.name.isEmpty())
                throw notOnnx;
        }
        data.signature = ModelSignature(std::move(dataInputs), std::move(outputs));
        return data;
    } catch (const Malformed&) {
        throw notOnnx;
    }
}

} // namespace

namespace OnnxGraph
{

// Still walks the whole graph, as it needs the initializer names to sort out the real inputs, but
// decodes no tensor values and no nodes.
ModelSignature readSignature(std::string_view bytes) { return read(bytes, false).signature; }

OnnxGraphData readGraph(std::string_view bytes) { return read(bytes, true); }

} // namespace OnnxGraph
