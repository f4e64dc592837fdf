// SPDX-License-Identifier: GPL-3.0-or-later
// DnnlPlan's convolutions, kept apart from the rest of the plan for size.
#include "DnnlPlan.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

namespace
{

using dnnl::memory;
using Tag = memory::format_tag;
constexpr auto f32 = memory::data_type::f32;
constexpr auto inference = dnnl::prop_kind::forward_inference;

bool isReference(const dnnl::primitive_desc& primitive)
{
    return std::string_view(primitive.impl_info_str()).rfind("ref", 0) == 0;
}

// oneDNN lists its 2x3 Winograd kernel before the 4x3 one, and for inputs of
// up to 160 channels it takes the 2x3 one. The 4x3 kernel does 2.25x fewer
// multiplications per output pixel and runs 1.3-1.4x faster on those
// layers, so it is taken whenever it is offered. make() gives a fresh
// descriptor at oneDNN's first choice (null when none fits).
template <typename Descriptor, typename Make> Descriptor preferringWinograd4x3(Make&& make)
{
    Descriptor first = make();
    if (!first || std::string_view(first.impl_info_str()).find("wino_4x3") != std::string_view::npos)
        return first;
    Descriptor walk = make();
    while (walk.next_impl()) {
        if (std::string_view(walk.impl_info_str()).find("wino_4x3") != std::string_view::npos)
            return walk;
    }
    return first;
}

} // namespace

// Tries, in order: Winograd (3x3, stride 1, no groups or dilation: oneDNN's
// automatic choice would take the slower direct algorithm), then direct, each
// first with the activation fused and then with the activation as a step of
// its own; a program input is also offered in its plain layout. The first
// JIT implementation wins; a reference implementation is the last resort.
// Makes descriptors only: no kernel is generated yet.
DnnlPlan::ConvChoice DnnlPlan::chooseConv(const DnnlConv& conv, int output) const
{
    const auto [h, w] = m_sizes[static_cast<std::size_t>(conv.input)];
    const memory::dim group = conv.group;
    const memory::dim in = conv.inChannels;
    const memory::dim out = conv.outChannels;
    const memory::dim kh = conv.kernel[0];
    const memory::dim kw = conv.kernel[1];
    const memory::dims weightDims
        = group == 1 ? memory::dims { out, in, kh, kw } : memory::dims { group, out / group, in / group, kh, kw };
    const memory::desc anyWeights(weightDims, f32, Tag::any);
    const memory::desc biasDesc({ out }, f32, Tag::x);
    const memory::desc dstDesc = valueDesc(output);

    std::array<memory::dim, 2> begin {};
    std::array<memory::dim, 2> end {};
    for (std::size_t d = 0; d < 2; ++d) {
        const memory::dim input = d == 0 ? h : w;
        const memory::dim extent = memory::dim(conv.kernel[d] - 1) * conv.dilation[d] + 1;
        begin[d] = conv.pads[d];
        end[d] = conv.pads[d + 2];
        if (conv.transposed) {
            end[d] -= conv.outputPadding[d];
        } else if (conv.autoPad != DnnlAutoPad::explicitPads) {
            const memory::dim output = (input + conv.stride[d] - 1) / conv.stride[d];
            const memory::dim total = std::max<memory::dim>(0, (output - 1) * conv.stride[d] + extent - input);
            const memory::dim small = total / 2;
            begin[d] = conv.autoPad == DnnlAutoPad::sameUpper ? small : total - small;
            end[d] = total - begin[d];
        }
    }
    const memory::dims strides { conv.stride[0], conv.stride[1] };
    const memory::dims dilates { conv.dilation[0] - 1, conv.dilation[1] - 1 };
    const memory::dims padBegin { begin[0], begin[1] };
    const memory::dims padEnd { end[0], end[1] };

    const auto input = std::find(m_program.inputs.begin(), m_program.inputs.end(), conv.input);
    const bool isProgramInput = input != m_program.inputs.end();
    const memory::desc blockedSource = valueDesc(conv.input);
    const memory::desc plainSource({ 1, in, h, w }, f32, Tag::nchw);

    const auto attempt = [&](dnnl::algorithm algorithm, bool plain, bool fuse) -> std::optional<ConvChoice> {
        dnnl::post_ops ops;
        if (!conv.addends.empty())
            ops.append_sum(1.0F);
        if (fuse && conv.activation != DnnlActivation::none) {
            const dnnl::algorithm kind = conv.activation == DnnlActivation::sigmoid ? dnnl::algorithm::eltwise_logistic
                                                                                    : dnnl::algorithm::eltwise_relu;
            ops.append_eltwise(1.0F, kind, conv.activation == DnnlActivation::leakyRelu ? conv.alpha : 0.0F, 0.0F);
        }
        dnnl::primitive_attr attr;
        attr.set_scratchpad_mode(dnnl::scratchpad_mode::user);
        attr.set_post_ops(ops);
        const memory::desc& source = plain ? plainSource : blockedSource;
        try {
            if (conv.transposed) {
                const dnnl::deconvolution_forward::desc operation(
                    inference, algorithm, source, anyWeights, biasDesc, dstDesc, strides, dilates, padBegin, padEnd);
                const dnnl::deconvolution_forward::primitive_desc primitive(operation, attr, m_engine, true);
                if (!primitive)
                    return std::nullopt;
                return ConvChoice { primitive, plain, fuse, isReference(primitive) };
            }
            const dnnl::convolution_forward::desc operation(
                inference, algorithm, source, anyWeights, biasDesc, dstDesc, strides, dilates, padBegin, padEnd);
            const auto primitive = preferringWinograd4x3<dnnl::convolution_forward::primitive_desc>(
                [&] { return dnnl::convolution_forward::primitive_desc(operation, attr, m_engine, true); });
            if (!primitive)
                return std::nullopt;
            return ConvChoice { primitive, plain, fuse, isReference(primitive) };
        } catch (const dnnl::error&) {
            return std::nullopt;
        }
    };

    const bool winograd = !conv.transposed && conv.kernel == std::array<int, 2> { 3, 3 }
        && conv.stride == std::array<int, 2> { 1, 1 } && conv.dilation == std::array<int, 2> { 1, 1 } && group == 1;
    const dnnl::algorithm direct
        = conv.transposed ? dnnl::algorithm::deconvolution_direct : dnnl::algorithm::convolution_direct;
    struct Option {
        dnnl::algorithm algorithm;
        bool plain;
        bool fuse;
    };
    std::vector<Option> options;
    for (const bool fuse : { true, false }) {
        if (!fuse && conv.activation == DnnlActivation::none)
            continue;
        if (winograd)
            options.push_back({ dnnl::algorithm::convolution_winograd, false, fuse });
    }
    for (const bool fuse : { true, false }) {
        if (!fuse && conv.activation == DnnlActivation::none)
            continue;
        options.push_back({ direct, false, fuse });
        if (isProgramInput)
            options.push_back({ direct, true, fuse });
    }
    std::optional<ConvChoice> chosen;
    std::optional<ConvChoice> fallback;
    for (const Option& option : options) {
        std::optional<ConvChoice> choice = attempt(option.algorithm, option.plain, option.fuse);
        if (!choice)
            continue;
        if (!choice->reference) {
            chosen = std::move(choice);
            break;
        }
        if (!fallback)
            fallback = std::move(choice);
    }
    if (!chosen)
        chosen = std::move(fallback);
    if (!chosen)
        throw dnnl::error(dnnl_unimplemented, "no implementation of a convolution");
    return *chosen;
}

void DnnlPlan::buildConv(int opIndex, const DnnlConv& conv, int output)
{
    const ConvChoice chosen = chooseConv(conv, output);
    const memory::desc weightsDesc = chosen.descriptor.weights_desc(0);
    const memory::dim group = conv.group;
    const memory::dim in = conv.inChannels;
    const memory::dim out = conv.outChannels;
    const memory::dims weightDims = group == 1
        ? memory::dims { out, in, conv.kernel[0], conv.kernel[1] }
        : memory::dims { group, out / group, in / group, conv.kernel[0], conv.kernel[1] };
    const Tag userTag = conv.transposed ? (group == 1 ? Tag::iohw : Tag::giohw) : (group == 1 ? Tag::oihw : Tag::goihw);
    const memory::desc userWeights(weightDims, f32, userTag);
    const std::shared_ptr<memory> weights = m_weights.get(opIndex, weightsDesc, [&] {
        // The reorder only reads the program's weights.
        memory plainWeights(userWeights, m_engine, const_cast<float*>(conv.weights.data()));
        memory reordered(weightsDesc, m_engine);
        dnnl::stream stream(m_engine);
        dnnl::reorder(plainWeights, reordered).execute(stream, plainWeights, reordered);
        stream.wait();
        return reordered;
    });
    m_heldWeights.push_back(weights);
    memory bias({ { out }, f32, Tag::x }, m_engine);
    std::memcpy(bias.get_data_handle(), conv.bias.data(), conv.bias.size() * sizeof(float));
    m_constants.push_back(bias);

    const int destination = bindValue(output);
    if (conv.addends.size() == 1) {
        // The sum post-op adds what the destination holds: put the scaled
        // addend there first.
        const DnnlTerm& term = conv.addends.front();
        const dnnl::eltwise_forward::desc operation(
            inference, dnnl::algorithm::eltwise_linear, valueDesc(term.value), term.scale, 0.0F);
        dnnl::primitive_attr attr;
        attr.set_scratchpad_mode(dnnl::scratchpad_mode::user);
        const dnnl::eltwise_forward::primitive_desc primitive(operation, attr, m_engine);
        addStep(dnnl::eltwise_forward(primitive),
            primitive.scratchpad_desc(),
            { { DNNL_ARG_SRC, bindBlocked(term.value) }, { DNNL_ARG_DST, destination } });
    } else if (!conv.addends.empty()) {
        buildSum(DnnlSum { conv.addends }, output);
    }
    const auto input = std::find(m_program.inputs.begin(), m_program.inputs.end(), conv.input);
    const int source = chosen.plainSource ? bindPlainInput(static_cast<int>(input - m_program.inputs.begin()))
                                          : bindBlocked(conv.input);
    addStep(dnnl::primitive(chosen.descriptor),
        chosen.descriptor.scratchpad_desc(),
        { { DNNL_ARG_SRC, source },
            { DNNL_ARG_WEIGHTS, bindFixed(*weights) },
            { DNNL_ARG_BIAS, bindFixed(bias) },
            { DNNL_ARG_DST, destination } });
    if (!chosen.fused && conv.activation != DnnlActivation::none)
        addActivation(conv.activation, conv.alpha, destination, destination);
}

// A Winograd convolution either transforms the input tile by tile into
// per-thread buffers, or (on sizes its scheduler cannot block well)
// transforms whole tensors into the scratchpad first: 2.25 floats per pixel
// and channel for the input and the output with 4x4 output tiles, far more
// memory and, for wide layers, a much slower run. A scratchpad of half that
// or more means the second way.
bool DnnlPlan::transformsWholeTensors(
    const DnnlProgram& program, const std::vector<std::vector<int>>& inputShapes, const dnnl::engine& engine)
{
    DnnlWeightCache unused;
    DnnlPlan probe(program, engine, unused);
    probe.m_inputShapes = inputShapes;
    probe.inferShapes(inputShapes);
    probe.placeConcatenations();
    probe.findChains();
    for (std::size_t index = 0; index < program.ops.size(); ++index) {
        const DnnlOp& op = program.ops[index];
        const auto* conv = std::get_if<DnnlConv>(&op.kind);
        if (conv == nullptr || conv->transposed || probe.m_inChain[index])
            continue;
        const ConvChoice choice = probe.chooseConv(*conv, op.output);
        if (std::string_view(choice.descriptor.impl_info_str()).find("wino") == std::string_view::npos)
            continue;
        const auto [h, w] = probe.m_sizes[static_cast<std::size_t>(op.output)];
        const auto padded
            = [&](int channels) { return (channels + probe.m_block - 1) / probe.m_block * probe.m_block; };
        const double whole = 2.25 * h * w * (padded(conv->inChannels) + padded(conv->outChannels)) * sizeof(float);
        if (2.0 * static_cast<double>(choice.descriptor.scratchpad_desc().get_size()) >= whole)
            return true;
    }
    return false;
}
