// SPDX-License-Identifier: GPL-3.0-or-later
// DnnlLowering's nodes that stand alone, kept apart for size.
#include "DnnlLowering.h"

#include <algorithm>
#include <cmath>

#include "foundation/system/AppError.h"

using DnnlLoweringHelp::at;
using DnnlLoweringHelp::bounded;
using DnnlLoweringHelp::describe;
using DnnlLoweringHelp::isOne;
using DnnlLoweringHelp::maxWindow;
using DnnlLoweringHelp::multiply;
using Unsupported = DnnlProgram::Unsupported;

// Lowers one ONNX node into program operations and records in m_refs which program value, times
// which pending constant, its output name stands for. Inputs are looked up with resolve, so the
// nodes that produce them must have been lowered before. Identity and Mul by a constant only
// record a new Ref; a branch that needs a plain value calls materialise first. What cannot be
// expressed throws Unsupported, an impossible size AppError. The node must be an element of
// m_graph.nodes, since a convolution is passed on by its position there.
void DnnlLowering::lowerNode(const OnnxNode& node)
{
    const std::string& op = node.opType;
    if (!node.domain.empty() && node.domain != "ai.onnx")
        throw Unsupported("the operator " + node.domain + "." + op);
    if (op == "Constant")
        return;
    // Further outputs, such as the indices of MaxPool, have no counterpart below, where only the
    // first one is recorded.
    if (node.outputs.size() != 1)
        throw Unsupported(describe(node) + " with several outputs");
    const std::string& out = node.outputs.front();
    // Checks the count and that the first name is filled in, as ONNX marks an omitted input by an
    // empty name. Later inputs are judged by the lookups of the branch that reads them.
    const auto requireInputs = [&](std::size_t count) {
        if (node.inputs.size() < count || node.inputs.front().empty())
            throw Unsupported(describe(node) + " without its inputs");
    };

    if (op == "Conv" || op == "ConvTranspose") {
        // The index comes from the node's address, so a copy of the node would give a meaningless
        // one. The empty chain means that nothing is folded into this convolution.
        lowerConv(static_cast<std::size_t>(&node - m_graph.nodes.data()), {});
    } else if (op == "Identity") {
        requireInputs(1);
        m_refs[out] = resolve(node.inputs[0]);
    } else if (op == "Mul" || op == "Add") {
        requireInputs(2);
        // Both operations commute, so the constant may stand on either side.
        const bool firstConstant = constant(node.inputs[0]) != nullptr;
        const std::string& variable = firstConstant ? node.inputs[1] : node.inputs[0];
        const std::string& other = firstConstant ? node.inputs[0] : node.inputs[1];
        const Ref ref = resolve(variable);
        if (constant(other) != nullptr) {
            const auto vector = channelVector(other, channels(ref.value));
            if (!vector)
                throw Unsupported(describe(node) + " by a constant that is not one value or one per channel");
            if (op == "Mul") {
                // The factor stays pending: x times 2, then times 3, is still the value x, now
                // with a scale of 6, and no operation is appended.
                m_refs[out] = { ref.value, multiply(ref.scale, *vector) };
            } else {
                const int output = addValue(out, channels(ref.value));
                // The pending scale goes into the same operation, so a Mul by 2 and an Add of 3
                // run as one pass of 2x + 3.
                append({ DnnlAffine { ref.value, ref.scale, *vector }, output });
                m_refs[out] = { output, {} };
            }
            return;
        }
        if (op == "Mul")
            throw Unsupported("Mul of two computed tensors");
        std::vector<DnnlTerm> terms;
        for (const std::string& name : node.inputs) {
            Ref term = resolve(name);
            float scale = 1.0F;
            // A sum term carries a single factor, so a scale of one element passes straight into
            // it. A scale per channel does not fit and is applied first; an empty one also takes
            // that branch and keeps the factor 1.
            if (term.scale.size() == 1) {
                scale = term.scale.front();
            } else {
                term.value = materialise(term);
            }
            terms.push_back({ term.value, scale });
        }
        // Heights and widths are not known yet; DnnlPlan compares them once it has an input size.
        if (channels(terms[0].value) != channels(terms[1].value))
            throw Unsupported("an Add of tensors with different channel counts");
        const int output = addValue(out, channels(terms[0].value));
        append({ DnnlSum { terms }, output });
        m_refs[out] = { output, {} };
    } else if (op == "BatchNormalization") {
        requireInputs(5);
        const Ref ref = resolve(node.inputs[0]);
        const int count = channels(ref.value);
        std::vector<std::vector<float>> params;
        // Inputs 1 to 4 are scale, bias, mean and variance, and land in params[0] to params[3].
        for (std::size_t i = 1; i < 5; ++i) {
            auto vector = parameters(node.inputs[i], count);
            if (!vector)
                throw Unsupported("BatchNormalization with parameters that are not constants per channel");
            params.push_back(std::move(*vector));
        }
        const OnnxAttribute* epsilon = attribute(node, "epsilon");
        const float eps = epsilon == nullptr ? 1e-5F : epsilon->f;
        DnnlAffine affine { ref.value, {}, {} };
        for (std::size_t c = 0; c < static_cast<std::size_t>(count); ++c) {
            // With a pending scale p the node computes (p * x - mean) * factor + bias, which
            // equals x * (factor * p) + (bias - mean * factor). So p enters the scale but not the
            // shift. Scale 2, variance 4, mean 3 and bias 1 give, leaving eps aside, a factor of 1
            // and a shift of -2.
            const float factor = at(params[0], c) / std::sqrt(at(params[3], c) + eps);
            affine.scale.push_back(factor * (ref.scale.empty() ? 1.0F : at(ref.scale, c)));
            affine.shift.push_back(at(params[1], c) - at(params[2], c) * factor);
        }
        const int output = addValue(out, count);
        append({ std::move(affine), output });
        m_refs[out] = { output, {} };
    } else if (op == "Relu" || op == "LeakyRelu" || op == "Sigmoid" || op == "PRelu") {
        requireInputs(op == "PRelu" ? 2 : 1);
        // The operation has no field for a scale, and sigmoid(2x) is not 2 * sigmoid(x), so a
        // pending scale must be applied before.
        const int input = materialise(resolve(node.inputs[0]));
        DnnlActivationOp activation { input, DnnlActivation::relu, 0.0F, {} };
        if (op == "LeakyRelu") {
            const OnnxAttribute* alpha = attribute(node, "alpha");
            activation.kind = DnnlActivation::leakyRelu;
            activation.alpha = alpha == nullptr ? 0.01F : alpha->f;
        } else if (op == "Sigmoid") {
            activation.kind = DnnlActivation::sigmoid;
        } else if (op == "PRelu") {
            const auto slopes = channelVector(node.inputs[1], channels(input));
            if (!slopes)
                throw Unsupported("PRelu with slopes that are not one constant or one per channel");
            // One slope for the whole tensor is a leaky ReLU, which needs no vector of slopes.
            if (slopes->size() == 1) {
                activation.kind = DnnlActivation::leakyRelu;
                activation.alpha = slopes->front();
            } else {
                activation.kind = DnnlActivation::prelu;
                activation.slopes = *slopes;
            }
        }
        const int output = addValue(out, channels(input));
        append({ std::move(activation), output });
        m_refs[out] = { output, {} };
    } else if (op == "Concat") {
        requireInputs(1);
        const std::int64_t axis = intAttribute(node, "axis", 1);
        // Axis -3 counts from the end of a 4-D tensor: 4 - 3 = 1, the channels.
        if (axis != 1 && axis != -3)
            throw Unsupported("Concat along other than the channels");
        DnnlConcat concat;
        // Summed in 64 bits, so that many inputs cannot overflow before addValue checks the total.
        std::int64_t total = 0;
        for (const std::string& name : node.inputs) {
            concat.inputs.push_back(materialise(resolve(name)));
            total += channels(concat.inputs.back());
        }
        const int output = addValue(out, total);
        append({ std::move(concat), output });
        m_refs[out] = { output, {} };
    } else if (op == "MaxPool") {
        requireInputs(1);
        DnnlMaxPool pool;
        pool.input = materialise(resolve(node.inputs[0]));
        readWindow(node, pool.kernel, pool.stride, pool.pads, pool.autoPad);
        const std::vector<std::int64_t> dilations = intsAttribute(node, "dilations");
        const bool dilated = !dilations.empty() && (dilations.size() != 2 || dilations[0] != 1 || dilations[1] != 1);
        if (dilated || intAttribute(node, "ceil_mode", 0) != 0 || intAttribute(node, "storage_order", 0) != 0)
            throw Unsupported("MaxPool with dilations, ceil_mode or storage_order");
        const int output = addValue(out, channels(pool.input));
        append({ pool, output });
        m_refs[out] = { output, {} };
    } else if (op == "Resize") {
        requireInputs(2);
        const OnnxAttribute* mode = attribute(node, "mode");
        const OnnxAttribute* transform = attribute(node, "coordinate_transformation_mode");
        const OnnxAttribute* rounding = attribute(node, "nearest_mode");
        const std::string coordinates = transform == nullptr ? "half_pixel" : transform->s;
        const std::string nearest = rounding == nullptr ? "round_prefer_floor" : rounding->s;
        // For whole factors these combinations all pick source pixel x / factor.
        const bool centred = (coordinates == "half_pixel" || coordinates == "pytorch_half_pixel")
            && (nearest == "round_prefer_floor" || nearest == "round_prefer_ceil");
        // With factor 2, x = 0 to 3 has the half-pixel positions -0.25, 0.25, 0.75 and 1.25, which
        // round to 0, 0, 1, 1, just like floor(x / 2). A whole factor never produces a tie at .5,
        // so preferring floor or ceil makes no difference.
        const bool cornered
            = (coordinates == "asymmetric" || coordinates == "tf_half_pixel_for_nn") && nearest == "floor";
        if (mode == nullptr || mode->s != "nearest" || !(centred || cornered))
            throw Unsupported("Resize other than nearest neighbour with these coordinates");
        // From opset 11 on, input 1 is the region of interest and the scales follow as input 2.
        // Sizes, if given, come right after the scales.
        const std::size_t scalesInput = m_graph.opsetVersion >= 11 ? 2 : 1;
        if (node.inputs.size() > scalesInput + 1 && !node.inputs[scalesInput + 1].empty())
            throw Unsupported("Resize to fixed sizes");
        const OnnxTensor* scales = node.inputs.size() > scalesInput ? constant(node.inputs[scalesInput]) : nullptr;
        if (scales == nullptr || scales->values.size() != 4 || scales->values[0] != 1.0F || scales->values[1] != 1.0F)
            throw Unsupported("Resize without constant scales of the height and width");
        DnnlResize resize;
        resize.input = materialise(resolve(node.inputs[0]));
        const float y = scales->values[2];
        const float x = scales->values[3];
        // The negated comparison refuses NaN as well. Infinity equals its own floor and is caught
        // by the bound below.
        if (!(y >= 1.0F && x >= 1.0F) || y != std::floor(y) || x != std::floor(x))
            throw Unsupported("Resize by other than whole factors");
        // Compared as floats: a larger one need not fit an integer.
        if (y > float(maxWindow) || x > float(maxWindow)) {
            throw AppError(QStringLiteral("The model is damaged: %1 has a factor of %2 (at most %3 is possible).")
                               .arg(QString::fromStdString(describe(node)))
                               .arg(double(std::max(y, x)))
                               .arg(maxWindow));
        }
        resize.scaleY = static_cast<int>(y);
        resize.scaleX = static_cast<int>(x);
        const int output = addValue(out, channels(resize.input));
        append({ resize, output });
        m_refs[out] = { output, {} };
    } else if (op == "DepthToSpace") {
        requireInputs(1);
        DnnlDepthToSpace shuffle;
        shuffle.input = materialise(resolve(node.inputs[0]));
        const std::int64_t block = intAttribute(node, "blocksize", 0);
        // A missing blocksize reads as 0 and ends here.
        if (block < 1)
            throw Unsupported("DepthToSpace whose channels do not split into its blocks");
        shuffle.block = bounded(node, "block size", block, 1, maxWindow);
        const OnnxAttribute* mode = attribute(node, "mode");
        shuffle.columnRowDepth = mode != nullptr && mode->s == "CRD";
        if (mode != nullptr && mode->s != "CRD" && mode->s != "DCR")
            throw Unsupported("DepthToSpace in mode " + mode->s);
        // The bound on the block keeps its square within int, at most 4096 * 4096 = 2^24. Block 2
        // turns 12 channels into 12 / 4 = 3.
        const int depth = shuffle.block * shuffle.block;
        if (shuffle.block < 1 || channels(shuffle.input) % depth != 0)
            throw Unsupported("DepthToSpace whose channels do not split into its blocks");
        const int output = addValue(out, channels(shuffle.input) / depth);
        append({ shuffle, output });
        m_refs[out] = { output, {} };
    } else {
        throw Unsupported(describe(node));
    }
}
