// SPDX-License-Identifier: GPL-3.0-or-later
#include "DnnlLowering.h"

#include <algorithm>
#include <cmath>

#include "foundation/system/AppError.h"

using DnnlLoweringHelp::at;
using DnnlLoweringHelp::bounded;
using DnnlLoweringHelp::describe;
using DnnlLoweringHelp::isOne;
using DnnlLoweringHelp::maxChannels;
using DnnlLoweringHelp::maxWindow;
using DnnlLoweringHelp::multiply;
using Unsupported = DnnlProgram::Unsupported;

namespace DnnlLoweringHelp
{

// Turns an ONNX graph into a DnnlProgram, a list of steps that work on numbered values. run()
// first indexes constants, readers and graph outputs, then findChains() groups convolutions with
// the nodes that can fold into them, and the nodes are lowered in graph order, a chain at the
// position of its last node. Between steps a tensor name maps to a Ref: a value number plus a
// constant factor still to be applied, which lowerConv() multiplies into its weights and
// materialise() turns into a step. Constructs that cannot be expressed raise Unsupported, while
// sizes beyond the limits raise AppError.
bool isOne(const std::vector<float>& scale) { return scale.empty() || (scale.size() == 1 && scale.front() == 1.0F); }

// A vector of one element stands for every channel, so the index is ignored. A longer one must
// reach past i, and an empty one, which isOne() and multiply() read as the factor one, must not be
// passed.
float at(const std::vector<float>& v, std::size_t i) { return v.size() == 1 ? v.front() : v[i]; }

// Empty means a factor of one, so the other operand comes back as it is. A single element spreads
// over the longer vector: {2} times {1, 3} gives {2, 6}. Two longer vectors must have equal
// lengths, because at() does not check.
std::vector<float> multiply(const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    std::vector<float> result(std::max(a.size(), b.size()));
    for (std::size_t i = 0; i < result.size(); ++i)
        result[i] = at(a, i) * at(b, i);
    return result;
}

std::string describe(const OnnxNode& node) { return "the operator " + node.opType; }

// The range is checked on the 64-bit value before it is narrowed, so an oversized number in the
// model cannot wrap into a plausible int.
int bounded(const OnnxNode& node, const char* what, std::int64_t value, std::int64_t low, std::int64_t high)
{
    if (value < low || value > high) {
        throw AppError(QStringLiteral("The model is damaged: %1 has a %2 of %3 (at most %4 is possible).")
                           .arg(QString::fromStdString(describe(node)), QString::fromLatin1(what))
                           .arg(value)
                           .arg(high));
    }
    return static_cast<int>(value);
}

} // namespace DnnlLoweringHelp

// Null means that the name is neither an initializer nor the output of a Constant node, which is
// how callers tell computed tensors from constants. The pointer refers to a tensor inside m_graph.
const OnnxTensor* DnnlLowering::constant(const std::string& name) const
{
    const auto found = m_constants.find(name);
    return found == m_constants.end() ? nullptr : found->second;
}

// Gives either one factor for all channels or one per channel, so readers go through at(). A
// single value is accepted in any shape. For 64 channels, [1, 64, 1, 1] is stripped to [64, 1, 1]
// and accepted, while a plain [64] is refused, because ONNX broadcasting would line it up with the
// image width.
std::optional<std::vector<float>> DnnlLowering::channelVector(const std::string& name, int channels) const
{
    const OnnxTensor* tensor = constant(name);
    if (tensor == nullptr || !tensor->isComplete() || tensor->values.empty())
        return std::nullopt;
    if (tensor->values.size() == 1)
        return tensor->values;
    // Broadcast against [N, C, H, W]: the shape must be [C, 1, 1] with any
    // leading ones.
    std::vector<std::int64_t> dims = tensor->dims;
    while (!dims.empty() && dims.front() == 1 && dims.size() > 3)
        dims.erase(dims.begin());
    if (dims.size() != 3 || dims[0] != channels || dims[1] != 1 || dims[2] != 1)
        return std::nullopt;
    return tensor->values;
}

// Stricter than channelVector(): the tensor must be one-dimensional with exactly one entry per
// channel, the form in which ONNX gives a bias and the statistics of a BatchNormalization.
std::optional<std::vector<float>> DnnlLowering::parameters(const std::string& name, int channels) const
{
    const OnnxTensor* tensor = constant(name);
    if (tensor == nullptr || !tensor->isComplete() || tensor->dims.size() != 1 || tensor->dims[0] != channels)
        return std::nullopt;
    return tensor->values;
}

const OnnxAttribute* DnnlLowering::attribute(const OnnxNode& node, const char* name) const
{
    const auto found = node.attributes.find(name);
    return found == node.attributes.end() ? nullptr : &found->second;
}

std::int64_t DnnlLowering::intAttribute(const OnnxNode& node, const char* name, std::int64_t fallback) const
{
    const OnnxAttribute* value = attribute(node, name);
    return value == nullptr ? fallback : value->i;
}

// A missing attribute and an empty list look the same to callers, which then keep their defaults.
std::vector<std::int64_t> DnnlLowering::intsAttribute(const OnnxNode& node, const char* name) const
{
    const OnnxAttribute* value = attribute(node, name);
    return value == nullptr ? std::vector<std::int64_t> {} : value->ints;
}

// The weight layout depends on the operator: Conv stores [out, in / group, h, w], ConvTranspose
// [in, out / group, h, w]. A ConvTranspose with weights [64, 16, 2, 2] and 4 groups therefore has
// 16 * 4 = 64 outputs. The result -1 matches no per-channel constant in chainAfter(), and
// lowerConv() refuses such a node with the reason.
int DnnlLowering::outChannelsOf(const OnnxNode& conv) const
{
    const OnnxTensor* weights = conv.inputs.size() > 1 ? constant(conv.inputs[1]) : nullptr;
    if (weights == nullptr || weights->dims.size() != 4)
        return -1;
    const std::int64_t group = intAttribute(conv, "group", 1);
    const std::int64_t perGroup = conv.opType == "Conv" ? weights->dims[0] : weights->dims[1];
    // Both factors are bounded before they are multiplied, so the product below cannot overflow.
    if (perGroup < 1 || perGroup > maxChannels || group < 1 || group > maxChannels)
        return -1;
    const std::int64_t channels = conv.opType == "Conv" ? perGroup : perGroup * group;
    return channels <= maxChannels ? static_cast<int>(channels) : -1;
}

// The nodes after a convolution that fold into it: constant Mul and Add,
// BatchNormalization and additions of other values, then at most one
// activation. Each must be the only reader of the value before it.
std::vector<std::size_t> DnnlLowering::chainAfter(std::size_t convNode) const
{
    const int outChannels = outChannelsOf(m_graph.nodes[convNode]);
    std::vector<std::size_t> chain;
    std::string current = m_graph.nodes[convNode].outputs.front();
    bool hasAddends = false;
    while (true) {
        const auto readers = m_consumers.find(current);
        // A graph output must exist as a value of its own, so the chain may not run past it.
        // m_consumers lists a node once per input, so an Add of a value to itself counts as two
        // readers and also ends the chain.
        if (m_graphOutputs.count(current) != 0 || readers == m_consumers.end() || readers->second.size() != 1)
            break;
        const std::size_t index = readers->second.front();
        const OnnxNode& node = m_graph.nodes[index];
        if (node.outputs.size() != 1)
            break;
        const std::string& op = node.opType;
        bool last = false;
        // An Identity joins the chain without any effect; its output name simply becomes the
        // current value.
        if (op == "Identity") {
        } else if ((op == "Mul" || op == "Add") && node.inputs.size() == 2) {
            const std::string& other = node.inputs[0] == current ? node.inputs[1] : node.inputs[0];
            if (constant(other) != nullptr) {
                const auto vector = channelVector(other, outChannels);
                // An addend carries one scale for all its channels, so once there is one, a Mul
                // with a factor per channel can no longer be folded. A BatchNormalization after an
                // addend ends the chain for the same reason.
                if (!vector || (op == "Mul" && hasAddends && vector->size() != 1))
                    break;
            } else if (op == "Add" && other != current) {
                // From here on the sum holds another tensor. Its channel count is not known yet;
                // lowerConv() compares it when it resolves the name.
                hasAddends = true;
            } else {
                break;
            }
        } else if (op == "BatchNormalization" && !hasAddends && node.inputs.size() == 5 && node.inputs[0] == current) {
            // All four parameter tensors must pass here, because lowerConv() dereferences the
            // results of parameters() without testing them again.
            bool constants = true;
            for (std::size_t i = 1; i < 5; ++i)
                constants = constants && parameters(node.inputs[i], outChannels).has_value();
            if (!constants)
                break;
        } else if (op == "Relu" || op == "LeakyRelu" || op == "Sigmoid") {
            // The activation is applied after the weights, bias and addends, so nothing that
            // follows it can be folded into them.
            last = true;
        } else if (op == "PRelu" && node.inputs.size() == 2) {
            // A convolution step has a single alpha, so a PRelu folds when it has one slope for
            // all channels; a slope per channel ends the chain before it.
            const auto slopes = channelVector(node.inputs[1], outChannels);
            if (!slopes || slopes->size() != 1)
                break;
            last = true;
        } else {
            break;
        }
        chain.push_back(index);
        current = node.outputs.front();
        if (last)
            break;
    }
    return chain;
}

void DnnlLowering::findChains()
{
    for (std::size_t i = 0; i < m_graph.nodes.size(); ++i) {
        const OnnxNode& node = m_graph.nodes[i];
        if ((node.opType != "Conv" && node.opType != "ConvTranspose") || node.outputs.size() != 1)
            continue;
        const std::vector<std::size_t> chain = chainAfter(i);
        if (chain.empty())
            continue;
        // The convolution goes first and its followers after it in graph order, the layout run()
        // relies on when it splits the list again. Members are marked in m_absorbed so that run()
        // does not lower them singly.
        std::vector<std::size_t> all { i };
        all.insert(all.end(), chain.begin(), chain.end());
        for (const std::size_t index : all)
            m_absorbed.insert(index);
        // The key is the last node because an addend may be computed after the convolution. With a
        // Conv at 3, a pooling at 4 and an Add of both at 5, the chain {3, 5} is stored under 5
        // and so is lowered when the pooling's result exists.
        m_chains[chain.back()] = all;
    }
}

// A name gets its Ref when the step producing it is lowered, so lookups depend on the graph being
// in topological order. The two errors tell a constant in the place of an image from a name with
// no value so far.
DnnlLowering::Ref DnnlLowering::resolve(const std::string& name) const
{
    const auto found = m_refs.find(name);
    if (found == m_refs.end()) {
        if (constant(name) != nullptr)
            throw Unsupported("a constant tensor used as an image (" + name + ")");
        throw Unsupported("nodes that are not in topological order (" + name + ")");
    }
    return found->second;
}

// The number returned is the position in m_program.values. Values are appended at the end, so
// numbers handed out earlier stay valid.
int DnnlLowering::addValue(const std::string& name, std::int64_t channels)
{
    if (channels < 1)
        throw Unsupported("a tensor without a known channel count (" + name + ")");
    if (channels > maxChannels) {
        throw AppError(QStringLiteral("The model is damaged: the tensor %1 has %2 channels (at most %3 are possible).")
                           .arg(QString::fromStdString(name))
                           .arg(channels)
                           .arg(maxChannels));
    }
    m_program.values.push_back({ name, static_cast<int>(channels) });
    return static_cast<int>(m_program.values.size()) - 1;
}

// Applies the pending factor of a Ref where the reader cannot absorb it; without one, the value
// itself is returned and no step is added. m_refs is left alone, so asking again for the same
// scaled Ref adds a second step.
int DnnlLowering::materialise(const Ref& ref)
{
    if (isOne(ref.scale))
        return ref.value;
    DnnlAffine affine { ref.value, ref.scale, {} };
    const int output
        = addValue(m_program.values[static_cast<std::size_t>(ref.value)].name + "/scaled", channels(ref.value));
    append({ affine, output });
    return output;
}

// Attributes that are absent leave the caller's values standing, so the caller must fill in the
// defaults first; lowerConv() passes the kernel extents of its weights.
void DnnlLowering::readWindow(const OnnxNode& node,
    std::array<int, 2>& kernel,
    std::array<int, 2>& stride,
    std::array<int, 4>& pads,
    DnnlAutoPad& autoPad) const
{
    const std::vector<std::int64_t> kernelShape = intsAttribute(node, "kernel_shape");
    if (!kernelShape.empty()) {
        if (kernelShape.size() != 2)
            throw Unsupported(describe(node) + " over other than two dimensions");
        for (std::size_t i = 0; i < 2; ++i)
            kernel[i] = bounded(node, "kernel extent", kernelShape[i], 0, maxWindow);
    }
    const std::vector<std::int64_t> strides = intsAttribute(node, "strides");
    if (!strides.empty()) {
        if (strides.size() != 2 || strides[0] < 1 || strides[1] < 1)
            throw Unsupported(describe(node) + " with these strides");
        for (std::size_t i = 0; i < 2; ++i)
            stride[i] = bounded(node, "stride", strides[i], 1, maxWindow);
    }
    const std::vector<std::int64_t> padding = intsAttribute(node, "pads");
    if (!padding.empty()) {
        if (padding.size() != 4)
            throw Unsupported(describe(node) + " with these pads");
        // ONNX order: top, left, bottom, right.
        for (std::size_t i = 0; i < 4; ++i) {
            if (padding[i] < 0)
                throw Unsupported(describe(node) + " with negative pads");
            pads[i] = bounded(node, "pad", padding[i], 0, maxWindow);
        }
    }
    // SAME padding depends on the size of the input, which is not at hand here, so the mode is
    // recorded instead of numbers. VALID means no padding and clears whatever pads were read
    // above.
    const OnnxAttribute* mode = attribute(node, "auto_pad");
    const std::string autoPadMode = mode == nullptr ? "NOTSET" : mode->s;
    if (autoPadMode == "SAME_UPPER") {
        autoPad = DnnlAutoPad::sameUpper;
    } else if (autoPadMode == "SAME_LOWER") {
        autoPad = DnnlAutoPad::sameLower;
    } else if (autoPadMode == "VALID") {
        pads = {};
    } else if (autoPadMode != "NOTSET") {
        throw Unsupported(describe(node) + " with auto_pad " + autoPadMode);
    }
    // A zero extent passes the range check above and is caught here, whether it came from the
    // attribute or was left by the caller.
    if (kernel[0] < 1 || kernel[1] < 1)
        throw Unsupported(describe(node) + " without a kernel shape");
}

void DnnlLowering::lowerConv(std::size_t convNode, const std::vector<std::size_t>& chain)
{
    const OnnxNode& node = m_graph.nodes[convNode];
    DnnlConv conv;
    conv.transposed = node.opType == "ConvTranspose";
    if (node.inputs.size() < 2 || node.inputs.size() > 3 || node.outputs.size() != 1)
        throw Unsupported(describe(node) + " with these inputs");
    const OnnxTensor* weights = constant(node.inputs[1]);
    if (weights == nullptr || weights->dims.size() != 4 || !weights->isComplete() || weights->values.empty())
        throw Unsupported(describe(node) + " with weights that are not a constant 4-D float tensor");
    conv.group = bounded(node, "group count", intAttribute(node, "group", 1), 1, maxChannels);
    // All four dimensions are checked before dim() below narrows them to int without a check of
    // its own.
    for (std::size_t i = 0; i < 2; ++i) {
        bounded(node, "weight channel count", weights->dims[i], 1, maxChannels);
        bounded(node, "kernel extent", weights->dims[i + 2], 1, maxWindow);
    }
    const auto dim = [&](std::size_t i) { return static_cast<int>(weights->dims[i]); };
    conv.kernel = { dim(2), dim(3) };
    readWindow(node, conv.kernel, conv.stride, conv.pads, conv.autoPad);
    // A kernel_shape attribute may have overwritten the extents taken from the weights. The weight
    // indices below are computed from conv.kernel, so a mismatch would address the wrong elements.
    if (conv.kernel[0] != dim(2) || conv.kernel[1] != dim(3) || conv.group < 1)
        throw Unsupported(describe(node) + " whose kernel shape does not match its weights");
    const std::vector<std::int64_t> dilations = intsAttribute(node, "dilations");
    if (!dilations.empty()) {
        if (dilations.size() != 2 || dilations[0] < 1 || dilations[1] < 1)
            throw Unsupported(describe(node) + " with these dilations");
        for (std::size_t i = 0; i < 2; ++i)
            conv.dilation[i] = bounded(node, "dilation", dilations[i], 1, maxWindow);
    }
    if (conv.transposed) {
        if (!intsAttribute(node, "output_shape").empty())
            throw Unsupported("ConvTranspose with output_shape");
        const std::vector<std::int64_t> extra = intsAttribute(node, "output_padding");
        if (!extra.empty()) {
            if (extra.size() != 2 || extra[0] < 0 || extra[1] < 0)
                throw Unsupported("ConvTranspose with this output_padding");
            for (std::size_t i = 0; i < 2; ++i)
                conv.outputPadding[i] = bounded(node, "output padding", extra[i], 0, maxWindow);
        }
        if (conv.autoPad != DnnlAutoPad::explicitPads)
            throw Unsupported("ConvTranspose with auto_pad");
        conv.inChannels = dim(0);
        // The product is formed in 64 bits and then bounded, since two counts that are each within
        // the limit can exceed it together.
        conv.outChannels = bounded(node, "channel count", std::int64_t(dim(1)) * conv.group, 1, maxChannels);
    } else {
        conv.outChannels = dim(0);
        conv.inChannels = bounded(node, "channel count", std::int64_t(dim(1)) * conv.group, 1, maxChannels);
    }
    // The divisions below drop remainders: 10 outputs in 4 groups would give 2 per group and leave
    // two channels out of every loop.
    if (conv.outChannels % conv.group != 0 || conv.inChannels % conv.group != 0)
        throw Unsupported(describe(node) + " whose channels do not split into its groups");

    const Ref input = resolve(node.inputs[0]);
    // The input's factor is indexed by input channel further down, so the counts must agree before
    // it is used.
    if (channels(input.value) != conv.inChannels)
        throw Unsupported(describe(node) + " whose weights do not match its input's channels");
    conv.input = input.value;
    conv.weights = weights->values;
    // The bias has its full length even when the node has none, so that a folded Add or
    // BatchNormalization can add to it.
    conv.bias.assign(static_cast<std::size_t>(conv.outChannels), 0.0F);
    if (node.inputs.size() == 3 && !node.inputs[2].empty()) {
        const auto bias = parameters(node.inputs[2], conv.outChannels);
        if (!bias)
            throw Unsupported(describe(node) + " with a bias that is not one constant per channel");
        conv.bias = *bias;
    }

    const std::size_t kernelSize = static_cast<std::size_t>(conv.kernel[0]) * static_cast<std::size_t>(conv.kernel[1]);
    const std::size_t outPerGroup = static_cast<std::size_t>(conv.outChannels / conv.group);
    const std::size_t inPerGroup = static_cast<std::size_t>(conv.inChannels / conv.group);
    // Calls f(weight index, input channel, output channel) for every weight.
    const auto forEachWeight = [&](auto&& f) {
        for (std::size_t g = 0; g < static_cast<std::size_t>(conv.group); ++g) {
            for (std::size_t o = 0; o < outPerGroup; ++o) {
                for (std::size_t i = 0; i < inPerGroup; ++i) {
                    // Finds the kernel of one channel pair in the layout of the operator. For a
                    // Conv with 2 groups, 4 outputs and 3 inputs per group and a 3x3 kernel, g =
                    // 1, o = 2, i = 1 gives row (1 * 4 + 2) * 3 + 1 = 19, so its weights start at
                    // 171 and join input channel 4 to output channel 6.
                    const std::size_t row = conv.transposed ? ((g * inPerGroup + i) * outPerGroup + o)
                                                            : ((g * outPerGroup + o) * inPerGroup + i);
                    for (std::size_t k = 0; k < kernelSize; ++k)
                        f(row * kernelSize + k, g * inPerGroup + i, g * outPerGroup + o);
                }
            }
        }
    };
    // A constant factor on the input scales the weights: padding stays zero.
    if (!isOne(input.scale))
        forEachWeight([&](std::size_t w, std::size_t in, std::size_t) { conv.weights[w] *= at(input.scale, in); });
    // Multiplies everything summed so far, which is why the chain must be folded in graph order. A
    // bias of 1 followed by Add 2 and Mul 3 ends as (1 + 2) * 3 = 9, while Mul 3 and then Add 2
    // gives 5. Addends take the first element, which is the whole factor because chainAfter() lets
    // no per-channel factor follow an addend.
    const auto scaleOutputs = [&](const std::vector<float>& factor) {
        forEachWeight([&](std::size_t w, std::size_t, std::size_t out) { conv.weights[w] *= at(factor, out); });
        for (std::size_t o = 0; o < conv.bias.size(); ++o)
            conv.bias[o] *= at(factor, o);
        for (DnnlTerm& term : conv.addends)
            term.scale *= factor.front();
    };

    // Tracks the name of the chain's value, so that in each Mul or Add the other input can be told
    // apart, whichever side it is on.
    std::string current = node.outputs.front();
    for (const std::size_t index : chain) {
        const OnnxNode& next = m_graph.nodes[index];
        const std::string& op = next.opType;
        if (op == "Mul" || op == "Add") {
            const std::string& other = next.inputs[0] == current ? next.inputs[1] : next.inputs[0];
            if (const auto vector = channelVector(other, conv.outChannels)) {
                if (op == "Mul") {
                    scaleOutputs(*vector);
                } else {
                    for (std::size_t o = 0; o < conv.bias.size(); ++o)
                        conv.bias[o] += at(*vector, o);
                }
            } else {
                Ref addend = resolve(other);
                if (channels(addend.value) != conv.outChannels)
                    throw Unsupported("an Add of tensors with different channel counts");
                // An addend can carry a single pending factor as its scale. A factor per channel
                // has to become a step of its own, which is appended before the convolution and so
                // has run when the sum needs it.
                float scale = 1.0F;
                if (addend.scale.size() == 1) {
                    scale = addend.scale.front();
                } else {
                    addend.value = materialise(addend);
                }
                conv.addends.push_back({ addend.value, scale });
            }
        } else if (op == "BatchNormalization") {
            const auto gamma = *parameters(next.inputs[1], conv.outChannels);
            const auto beta = *parameters(next.inputs[2], conv.outChannels);
            const auto mean = *parameters(next.inputs[3], conv.outChannels);
            const auto variance = *parameters(next.inputs[4], conv.outChannels);
            const OnnxAttribute* epsilon = attribute(next, "epsilon");
            const float eps = epsilon == nullptr ? 1e-5F : epsilon->f;
            std::vector<float> factor(static_cast<std::size_t>(conv.outChannels));
            // Normalization computes gamma * (x - mean) / sqrt(variance + eps) + beta, which is a
            // factor on x plus a constant. With gamma 2, variance 4, mean 3, beta 1 and eps left
            // aside, the factor is 1 and the bias changes by 1 - 3 = -2. The scaling comes first,
            // so that the new constant is not multiplied as well.
            for (std::size_t o = 0; o < factor.size(); ++o)
                factor[o] = at(gamma, o) / std::sqrt(at(variance, o) + eps);
            scaleOutputs(factor);
            for (std::size_t o = 0; o < factor.size(); ++o)
                conv.bias[o] += at(beta, o) - at(mean, o) * factor[o];
        } else if (op == "Relu") {
            conv.activation = DnnlActivation::relu;
        } else if (op == "LeakyRelu") {
            const OnnxAttribute* alpha = attribute(next, "alpha");
            conv.activation = DnnlActivation::leakyRelu;
            conv.alpha = alpha == nullptr ? 0.01F : alpha->f;
        } else if (op == "PRelu") {
            conv.activation = DnnlActivation::leakyRelu;
            // Dereferenced without a test because chainAfter() admits a PRelu solely with a
            // constant single slope.
            conv.alpha = channelVector(next.inputs[1], conv.outChannels)->front();
        } else if (op == "Sigmoid") {
            conv.activation = DnnlActivation::sigmoid;
        }
        current = next.outputs.front();
    }
    // The step's result takes the name of the chain's last output. The names in between get no
    // Ref, so resolve() would fail for another reader of them, which is why chainAfter() insists
    // on a sole reader.
    const int output = addValue(current, conv.outChannels);
    append({ std::move(conv), output });
    m_refs[current] = { output, {} };
}

DnnlProgram DnnlLowering::run()
{
    // Constants are held as pointers into the graph, not as copies, so its tensors must stay where
    // they are during the lowering.
    for (const auto& [name, tensor] : m_graph.initializers)
        m_constants[name] = &tensor;
    for (const OnnxNode& node : m_graph.nodes) {
        if (node.opType == "Constant" && node.outputs.size() == 1) {
            const auto value = node.attributes.find("value");
            if (value == node.attributes.end() || value->second.tensor.size() != 1)
                throw Unsupported("a Constant without a tensor value");
            m_constants[node.outputs.front()] = &value->second.tensor.front();
        }
        // The index is derived from the node's address, so the loop has to go over references; a
        // copy of the node would give a meaningless number.
        for (std::size_t i = 0; i < node.inputs.size(); ++i)
            m_consumers[node.inputs[i]].push_back(static_cast<std::size_t>(&node - m_graph.nodes.data()));
    }
    for (const TensorSpec& spec : m_graph.signature.outputs())
        m_graphOutputs.insert(spec.name.toStdString());

    // Inputs get their values before any node is lowered, so that the first nodes can resolve
    // them. The channel count must be fixed, while height and width are not looked at.
    for (const TensorSpec& spec : m_graph.signature.inputs()) {
        if (spec.shape.size() != 4 || spec.shape[1] < 1)
            throw Unsupported("an input that is not a 4-D image with a fixed channel count");
        const std::string name = spec.name.toStdString();
        const int value = addValue(name, spec.shape[1]);
        m_program.inputs.push_back(value);
        m_refs[name] = { value, {} };
    }

    // Has to follow the loops above: chainAfter() reads the constants, the readers and the graph
    // outputs, and would fold wrongly with any of them incomplete.
    findChains();
    for (std::size_t i = 0; i < m_graph.nodes.size(); ++i) {
        const auto chain = m_chains.find(i);
        if (chain != m_chains.end()) {
            // The first entry is the convolution, the rest are the nodes to fold into it.
            lowerConv(chain->second.front(), { chain->second.begin() + 1, chain->second.end() });
        } else if (m_absorbed.count(i) == 0) {
            lowerNode(m_graph.nodes[i]);
        }
    }

    for (const TensorSpec& spec : m_graph.signature.outputs()) {
        const Ref ref = resolve(spec.name.toStdString());
        // A program output is a bare value number with no room for a factor, so a pending one is
        // applied here.
        int value = materialise(ref);
        // An output that is an input unchanged still gets a value of its own.
        for (const int input : m_program.inputs) {
            if (value == input) {
                const int copy = addValue(spec.name.toStdString(), channels(input));
                append({ DnnlAffine { input, { 1.0F }, {} }, copy });
                value = copy;
            }
        }
        m_program.outputs.push_back(value);
    }
    // The program is moved out of the member, so one lowering object serves a single run.
    return std::move(m_program);
}
