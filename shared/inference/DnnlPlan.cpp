// SPDX-License-Identifier: GPL-3.0-or-later
#include "DnnlPlan.h"

#include <algorithm>
#include <cstring>

#include "foundation/system/AppError.h"

namespace
{

using dnnl::memory;
using Tag = memory::format_tag;
// Compiles a DnnlProgram for given input sizes into a list of oneDNN steps and runs it. The
// constructor infers the size of the values, lets concatenated values share a buffer, and has
// buildOp append the steps. Steps reach memory through bindings, indices into m_bindings; arena
// memory gets its address only in execute. While steps are appended, markUse notes the first and
// last use of each buffer, from which layOutArena derives the offsets. Values are kept in a
// channel-blocked layout, with plain NCHW at the program's inputs and outputs and inside depth to
// space.
constexpr auto f32 = memory::data_type::f32;
constexpr auto inference = dnnl::prop_kind::forward_inference;

// Takes the height first but prints the width first.
AppError doesNotFit(int height, int width)
{
    return AppError(QStringLiteral("The model cannot run on an input of %1 x %2 pixels.").arg(width).arg(height));
}

// The longest side a value may have: far beyond any tile, so that sizes
// computed from it and the model's window values (at most 2^12) fit.
constexpr std::int64_t maxSide = std::int64_t(1) << 20;

// Padding before and after one dimension, and the output length, of a
// sliding window (kernel extent already dilated). Computed in 64 bits: the
// inputs are bounded, their products are not within int.
struct Window {
    std::int64_t begin = 0;
    std::int64_t end = 0;
    std::int64_t output = 0;
};

// Explicit pads are used as given: input 64, extent 3, stride 2 and pads of 1 and 1 leave a span
// of 63 and so 63 / 2 + 1 = 32 outputs. With automatic padding the pads passed in are ignored.
Window slide(std::int64_t input,
    std::int64_t extent,
    std::int64_t stride,
    std::int64_t begin,
    std::int64_t end,
    DnnlAutoPad autoPad)
{
    Window window { begin, end, 0 };
    if (autoPad != DnnlAutoPad::explicitPads) {
        // Automatic padding aims at input / stride rounded up. Input 64, extent 3 and stride 2
        // need 31 * 2 + 3 - 64 = 1 pixel for 32 outputs, placed at the end for sameUpper and at
        // the beginning otherwise. The total is held at 0 where the windows end before the input
        // does, as with extent 1 and stride 2.
        const std::int64_t output = (input + stride - 1) / stride;
        const std::int64_t total = std::max<std::int64_t>(0, (output - 1) * stride + extent - input);
        const std::int64_t small = total / 2;
        window.begin = autoPad == DnnlAutoPad::sameUpper ? small : total - small;
        window.end = total - window.begin;
    }
    // A negative span means the window exceeds the padded input. It is tested before the division
    // because -1 / 2 is 0 in C++ and would yield one output. inferShapes refuses the resulting 0.
    const std::int64_t span = input + window.begin + window.end - extent;
    window.output = span < 0 ? 0 : span / stride + 1;
    return window;
}

// In user mode a primitive reports the scratch memory it needs and takes it as an argument, which
// addStep relies on. Otherwise the library would allocate its own.
dnnl::primitive_attr userScratchpad()
{
    dnnl::primitive_attr attr;
    attr.set_scratchpad_mode(dnnl::scratchpad_mode::user);
    return attr;
}

} // namespace

// Chooses the channel block of the blocked layout, 16 where AVX-512 is available and 8 elsewhere.
// The instruction sets are bit masks that include those they extend, so the test also holds for
// sets beyond avx512_core.
DnnlPlan::DnnlPlan(const DnnlProgram& program, const dnnl::engine& engine, DnnlWeightCache& weights)
    : m_program(program)
    , m_engine(engine)
    , m_weights(weights)
{
    const auto isa = static_cast<unsigned>(dnnl::get_effective_cpu_isa());
    const auto avx512 = static_cast<unsigned>(dnnl::cpu_isa::avx512_core);
    m_block = (isa & avx512) == avx512 ? 16 : 8;
    m_blockedTag = m_block == 16 ? Tag::nChw16c : Tag::nChw8c;
}

// The order matters: buffers for concatenations are sized from the inferred shapes, building the
// operations binds values to those buffers, and the arena can be laid out only when the last step
// has marked its uses.
DnnlPlan::DnnlPlan(const DnnlProgram& program,
    const std::vector<std::vector<int>>& inputShapes,
    const dnnl::engine& engine,
    DnnlWeightCache& weights)
    : DnnlPlan(program, engine, weights)
{
    m_inputShapes = inputShapes;
    inferShapes(inputShapes);
    placeConcatenations();
    findChains();
    for (std::size_t i = 0; i < m_program.ops.size(); ++i)
        buildOp(static_cast<int>(i));
    layOutArena();
}

// Walks the operations once in order, so an operation's inputs must be program inputs or outputs
// of earlier operations. Fills m_sizes with height and width, and m_outputShapes with full NCHW
// shapes.
void DnnlPlan::inferShapes(const std::vector<std::vector<int>>& inputShapes)
{
    m_sizes.assign(m_program.values.size(), { 0, 0 });
    for (std::size_t i = 0; i < m_program.inputs.size(); ++i) {
        const std::vector<int>& shape = inputShapes.at(i);
        const int value = m_program.inputs[i];
        // The batch must be one, as the layout of shared concatenation buffers depends on it.
        if (shape.size() != 4 || shape[0] != 1
            || shape[1] != m_program.values[static_cast<std::size_t>(value)].channels)
            throw AppError(QStringLiteral("The model input does not have the channels the model takes."));
        if (shape[2] < 1 || shape[3] < 1 || shape[2] > maxSide || shape[3] > maxSide)
            throw doesNotFit(shape[2], shape[3]);
        m_sizes[static_cast<std::size_t>(value)] = { shape[2], shape[3] };
    }
    const auto size = [&](int value) { return m_sizes[static_cast<std::size_t>(value)]; };
    for (const DnnlOp& op : m_program.ops) {
        // Sizes in 64 bits until they are checked against maxSide below.
        std::array<std::int64_t, 2> out {};
        if (const auto* conv = std::get_if<DnnlConv>(&op.kind)) {
            const auto [h, w] = size(conv->input);
            for (std::size_t d = 0; d < 2; ++d) {
                const std::int64_t input = d == 0 ? h : w;
                // Dilation spreads the kernel: 3 taps with dilation 2 cover 2 * 2 + 1 = 5 pixels.
                const std::int64_t extent = std::int64_t(conv->kernel[d] - 1) * conv->dilation[d] + 1;
                if (conv->transposed) {
                    // The inverse of a sliding window: input 64, stride 2, kernel 4 and pads of 1
                    // and 1 give 63 * 2 + 4 - 2 = 128.
                    out[d] = (input - 1) * conv->stride[d] + extent - conv->pads[d] - conv->pads[d + 2]
                        + conv->outputPadding[d];
                } else {
                    out[d]
                        = slide(input, extent, conv->stride[d], conv->pads[d], conv->pads[d + 2], conv->autoPad).output;
                }
            }
            // Tensors added to the convolution's result must match its output size, because
            // nothing is broadcast here.
            for (const DnnlTerm& term : conv->addends) {
                if (size(term.value)[0] != out[0] || size(term.value)[1] != out[1])
                    throw doesNotFit(h, w);
            }
        } else if (const auto* pool = std::get_if<DnnlMaxPool>(&op.kind)) {
            const auto [h, w] = size(pool->input);
            for (std::size_t d = 0; d < 2; ++d) {
                out[d] = slide(
                    d == 0 ? h : w, pool->kernel[d], pool->stride[d], pool->pads[d], pool->pads[d + 2], pool->autoPad)
                             .output;
            }
        } else if (const auto* resize = std::get_if<DnnlResize>(&op.kind)) {
            out = { std::int64_t(size(resize->input)[0]) * resize->scaleY,
                std::int64_t(size(resize->input)[1]) * resize->scaleX };
        } else if (const auto* shuffle = std::get_if<DnnlDepthToSpace>(&op.kind)) {
            out = { std::int64_t(size(shuffle->input)[0]) * shuffle->block,
                std::int64_t(size(shuffle->input)[1]) * shuffle->block };
        } else {
            std::vector<int> same; // inputs that must all have one size
            if (const auto* sum = std::get_if<DnnlSum>(&op.kind)) {
                for (const DnnlTerm& term : sum->terms)
                    same.push_back(term.value);
            } else if (const auto* concat = std::get_if<DnnlConcat>(&op.kind)) {
                same = concat->inputs;
            } else if (const auto* affine = std::get_if<DnnlAffine>(&op.kind)) {
                same = { affine->input };
            } else if (const auto* activation = std::get_if<DnnlActivationOp>(&op.kind)) {
                same = { activation->input };
            }
            // Guards same.front() below and lets the concatenation code step back from the end of
            // its inputs.
            if (same.empty())
                throw AppError(QStringLiteral("The model has an operation without inputs."));
            const std::array<int, 2> first = size(same.front());
            for (const int input : same) {
                if (size(input) != first)
                    throw doesNotFit(first[0], first[1]);
            }
            out = { first[0], first[1] };
        }
        // Catches windows larger than their input as well as runaway growth, before the values are
        // narrowed to int. The message quotes the first program input, not the inner value that
        // failed.
        if (out[0] < 1 || out[1] < 1 || out[0] > maxSide || out[1] > maxSide) {
            const auto [h, w] = size(m_program.inputs.front());
            throw doesNotFit(h, w);
        }
        m_sizes[static_cast<std::size_t>(op.output)] = { static_cast<int>(out[0]), static_cast<int>(out[1]) };
    }
    for (const int output : m_program.outputs) {
        const auto [h, w] = size(output);
        m_outputShapes.push_back({ 1, m_program.values[static_cast<std::size_t>(output)].channels, h, w });
    }
}

// Gives the inputs of channel concatenations their channel range of the
// concatenation's buffer, outermost concatenation first, so nested
// concatenations (as in dense blocks) share one buffer. A range must start
// at a multiple of the block size; a concatenation whose ranges cannot is
// copied instead.
void DnnlPlan::placeConcatenations()
{
    // A negative buffer marks a value without a place. bindValue gives such a value a buffer of
    // its own on first use.
    m_storage.assign(m_program.values.size(), {});
    std::vector<bool> isInput(m_program.values.size(), false);
    for (const int input : m_program.inputs)
        isInput[static_cast<std::size_t>(input)] = true;
    const auto channels = [&](int value) { return m_program.values[static_cast<std::size_t>(value)].channels; };
    // Consumers come after producers, so walking backwards meets an outer concatenation first. An
    // inner one then already has its range and divides it among its own inputs.
    for (auto op = m_program.ops.rbegin(); op != m_program.ops.rend(); ++op) {
        const auto* concat = std::get_if<DnnlConcat>(&op->kind);
        if (concat == nullptr)
            continue;
        const std::vector<int>& inputs = concat->inputs;
        // The last input may have any channel count, since no range starts after it. With blocks
        // of 16, inputs of 32, 16 and 3 channels start at 0, 32 and 48, whereas 3 and 16 would
        // start the second one inside a block. buildConcat makes the same test, and the two must
        // agree.
        const bool aligned
            = std::all_of(inputs.begin(), inputs.end() - 1, [&](int input) { return channels(input) % m_block == 0; });
        if (!aligned)
            continue;
        Storage& out = m_storage[static_cast<std::size_t>(op->output)];
        if (out.buffer < 0) {
            // The inputs may already lie side by side, when a later concatenation lists them one
            // by one. The output then simply names the same range. A different buffer, a gap or
            // another order rules this out.
            const Storage first = m_storage[static_cast<std::size_t>(inputs.front())];
            bool consecutive = first.buffer >= 0;
            int offset = first.channelOffset;
            for (const int input : inputs) {
                const Storage& storage = m_storage[static_cast<std::size_t>(input)];
                consecutive = consecutive && storage.buffer == first.buffer && storage.channelOffset == offset;
                offset += channels(input);
            }
            if (consecutive) {
                out = first;
                continue;
            }
            const auto [h, w] = m_sizes[static_cast<std::size_t>(op->output)];
            // The size includes the padding of the last block: 51 channels in blocks of 16 take
            // the space of 64.
            out = { newBuffer(blockedDesc(channels(op->output), h, w).get_size()), 0 };
        }
        int offset = out.channelOffset;
        for (const int input : inputs) {
            Storage& storage = m_storage[static_cast<std::size_t>(input)];
            // Program inputs are left out because buildConcat adds no step for an input already in
            // place, so the caller's data would never be brought in. A value that has a place
            // elsewhere keeps it and is copied later.
            if (storage.buffer < 0 && !isInput[static_cast<std::size_t>(input)])
                storage = { out.buffer, offset };
            // Advances for unplaced inputs too, which leaves their range free for buildConcat to
            // fill.
            offset += channels(input);
        }
    }
}

// Only registers the buffer. The steps of -1 mean unused, and the real offset comes from
// layOutArena.
int DnnlPlan::newBuffer(std::size_t bytes)
{
    m_buffers.push_back({ bytes, -1, -1, 0 });
    return static_cast<int>(m_buffers.size()) - 1;
}

memory::desc DnnlPlan::blockedDesc(int channels, int height, int width) const
{
    return { { 1, channels, height, width }, f32, m_blockedTag };
}

memory::desc DnnlPlan::valueDesc(int value) const
{
    const auto [h, w] = m_sizes[static_cast<std::size_t>(value)];
    return blockedDesc(m_program.values[static_cast<std::size_t>(value)].channels, h, w);
}

// The memory has no address yet: execute sets it to the arena start plus the buffer's offset plus
// byteOffset. Several bindings may view one buffer through different descriptors.
int DnnlPlan::bindArena(const memory::desc& desc, int buffer, std::size_t byteOffset)
{
    m_bindings.push_back({ memory(desc, m_engine, DNNL_MEMORY_NONE), Place::arena, buffer, byteOffset });
    return static_cast<int>(m_bindings.size()) - 1;
}

// For memory that already has its address. execute leaves it alone, and markUse tracks no lifetime
// for it.
int DnnlPlan::bindFixed(const memory& fixed)
{
    m_bindings.push_back({ fixed, Place::fixed, 0, 0 });
    return static_cast<int>(m_bindings.size()) - 1;
}

// Makes one binding per value and returns the same one from then on. It does not fill the memory:
// a program input must go through bindBlocked first, which would otherwise find the binding and
// skip the reorder.
int DnnlPlan::bindValue(int value)
{
    const auto bound = m_valueBindings.find(value);
    if (bound != m_valueBindings.end())
        return bound->second;
    Storage& storage = m_storage[static_cast<std::size_t>(value)];
    const memory::desc desc = valueDesc(value);
    if (storage.buffer < 0)
        storage = { newBuffer(desc.get_size()), 0 };
    const auto [h, w] = m_sizes[static_cast<std::size_t>(value)];
    // With a batch of one, a channel range that starts at a block boundary
    // is laid out exactly like a tensor of its own.
    const std::size_t offset = static_cast<std::size_t>(storage.channelOffset) * static_cast<std::size_t>(h)
        * static_cast<std::size_t>(w) * sizeof(float);
    // Channel 32 of a 64 x 64 value lies 32 * 64 * 64 * 4 = 524288 bytes into the buffer.
    const int binding = bindArena(desc, storage.buffer, offset);
    m_valueBindings[value] = binding;
    return binding;
}

// Binds the caller's own NCHW memory. The parameter is a position in m_program.inputs, not a value
// number, and execute uses it to pick the pointer.
int DnnlPlan::bindPlainInput(int input)
{
    const int value = m_program.inputs[static_cast<std::size_t>(input)];
    const auto [h, w] = m_sizes[static_cast<std::size_t>(value)];
    const memory::desc desc({ 1, m_program.values[static_cast<std::size_t>(value)].channels, h, w }, f32, Tag::nchw);
    m_bindings.push_back({ memory(desc, m_engine, DNNL_MEMORY_NONE), Place::input, input, 0 });
    return static_cast<int>(m_bindings.size()) - 1;
}

// The way to bind a value for reading. The first use of a program input also appends the reorder
// from the caller's plain memory, so call this before appending the step that reads it. Later uses
// find the binding and add nothing.
int DnnlPlan::bindBlocked(int value)
{
    if (m_valueBindings.count(value) != 0)
        return m_valueBindings[value];
    const auto input = std::find(m_program.inputs.begin(), m_program.inputs.end(), value);
    const int binding = bindValue(value);
    if (input != m_program.inputs.end())
        addReorder(bindPlainInput(static_cast<int>(input - m_program.inputs.begin())), binding);
    return binding;
}

// Makes a 1 x C x 1 x 1 tensor that broadcasts over height and width. A single value is repeated
// for each channel; otherwise there must be one value per channel.
int DnnlPlan::bindConstant(const std::vector<float>& values, int channels)
{
    // With one pixel, channel c of a blocked layout sits at element c.
    memory constant(blockedDesc(channels, 1, 1), m_engine);
    auto* data = static_cast<float*>(constant.get_data_handle());
    // Clears the padding channels too, which oneDNN expects to be zero: 20 channels in blocks of
    // 16 occupy 32 elements.
    std::memset(data, 0, constant.get_desc().get_size());
    for (std::size_t c = 0; c < static_cast<std::size_t>(channels); ++c)
        data[c] = values.size() == 1 ? values.front() : values[c];
    m_constants.push_back(constant);
    return bindFixed(constant);
}

// Appends a primitive and extends the lifetimes of the buffers it uses. Steps run in the order of
// these calls, so a step that produces an argument must be added first. A dnnl::memory is a shared
// handle, so the copy kept in the step sees the address that execute later sets on the binding.
void DnnlPlan::addStep(const dnnl::primitive& primitive, const memory::desc& scratchpad, Args args)
{
    if (scratchpad.get_size() > 0) {
        m_bindings.push_back({ memory(scratchpad, m_engine, DNNL_MEMORY_NONE), Place::scratchpad, 0, 0 });
        args.emplace_back(DNNL_ARG_SCRATCHPAD, static_cast<int>(m_bindings.size()) - 1);
        // Steps take turns with one scratchpad, so the largest request counts, not the sum: 4096
        // and 1024 bytes need 4096.
        m_scratchpadBytes = std::max(m_scratchpadBytes, scratchpad.get_size());
    }
    const int index = static_cast<int>(m_steps.size());
    Step step { primitive, {} };
    for (const auto& [argument, binding] : args) {
        step.args.emplace(argument, m_bindings[static_cast<std::size_t>(binding)].memory);
        markUse(binding, index);
    }
    m_steps.push_back(std::move(step));
}

// Steps arrive in rising order, so the first call fixes firstStep and later ones move lastStep.
// Values in one buffer share its lifetime: a concatenation's buffer is held from its first range
// written to its last one read.
void DnnlPlan::markUse(int binding, int step)
{
    const Binding& bound = m_bindings[static_cast<std::size_t>(binding)];
    if (bound.place != Place::arena)
        return;
    Buffer& buffer = m_buffers[static_cast<std::size_t>(bound.index)];
    if (buffer.firstStep < 0)
        buffer.firstStep = step;
    buffer.lastStep = step;
}

// Copies between two bindings and converts the layout on the way. Both must have the same logical
// dimensions; blocking and strides may differ.
void DnnlPlan::addReorder(int source, int destination)
{
    const memory& from = m_bindings[static_cast<std::size_t>(source)].memory;
    const memory& to = m_bindings[static_cast<std::size_t>(destination)].memory;
    const dnnl::reorder::primitive_desc desc(m_engine, from.get_desc(), m_engine, to.get_desc(), userScratchpad());
    addStep(dnnl::reorder(desc), desc.scratchpad_desc(), { { DNNL_ARG_FROM, source }, { DNNL_ARG_TO, destination } });
}

// eltwise_relu with a nonzero alpha is the leaky ReLU, so both kinds share it and plain ReLU
// passes 0. PRelu must not come here, as its slopes would be lost.
void DnnlPlan::addActivation(DnnlActivation kind, float alpha, int source, int destination)
{
    const memory::desc desc = m_bindings[static_cast<std::size_t>(source)].memory.get_desc();
    const dnnl::algorithm algorithm
        = kind == DnnlActivation::sigmoid ? dnnl::algorithm::eltwise_logistic : dnnl::algorithm::eltwise_relu;
    const dnnl::eltwise_forward::desc operation(
        inference, algorithm, desc, kind == DnnlActivation::leakyRelu ? alpha : 0.0F, 0.0F);
    const dnnl::eltwise_forward::primitive_desc primitive(operation, userScratchpad(), m_engine);
    addStep(dnnl::eltwise_forward(primitive),
        primitive.scratchpad_desc(),
        { { DNNL_ARG_SRC, source }, { DNNL_ARG_DST, destination } });
}

// Appends the steps of one operation, then those that hand its result to the caller if it is a
// program output.
void DnnlPlan::buildOp(int opIndex)
{
    const DnnlOp& op = m_program.ops[static_cast<std::size_t>(opIndex)];
    const int output = op.output;
    std::visit(
        [&](const auto& kind) {
            using Kind = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<Kind, DnnlConv>) {
                // A chain of convolutions is built as a whole at the operation m_chainAt lists. A
                // chained convolution that is not listed there adds no step of its own.
                const auto chain = m_chainAt.find(opIndex);
                if (chain != m_chainAt.end()) {
                    buildChain(chain->second);
                } else if (!m_inChain[static_cast<std::size_t>(opIndex)]) {
                    buildConv(opIndex, kind, output);
                }
            } else if constexpr (std::is_same_v<Kind, DnnlAffine>) {
                buildAffine(kind, output);
            } else if constexpr (std::is_same_v<Kind, DnnlActivationOp>) {
                buildActivation(kind, output);
            } else if constexpr (std::is_same_v<Kind, DnnlSum>) {
                buildSum(kind, output);
            } else if constexpr (std::is_same_v<Kind, DnnlConcat>) {
                buildConcat(kind, output);
            } else if constexpr (std::is_same_v<Kind, DnnlMaxPool>) {
                buildMaxPool(kind, output);
            } else if constexpr (std::is_same_v<Kind, DnnlResize>) {
                buildResize(kind, output);
            } else {
                buildDepthToSpace(kind, output);
            }
        },
        op.kind);
    // Outputs leave as plain NCHW in the caller's memory. The loop goes on after a match, because
    // one value may be listed as several outputs.
    for (std::size_t k = 0; k < m_program.outputs.size(); ++k) {
        if (m_program.outputs[k] != output)
            continue;
        const std::vector<int>& shape = m_outputShapes[k];
        const memory::desc desc({ shape[0], shape[1], shape[2], shape[3] }, f32, Tag::nchw);
        m_bindings.push_back({ memory(desc, m_engine, DNNL_MEMORY_NONE), Place::output, static_cast<int>(k), 0 });
        addReorder(bindValue(output), static_cast<int>(m_bindings.size()) - 1);
    }
}

// Computes x * scale + shift in a single step, where an empty scale counts as 1 and an empty shift
// as 0.
void DnnlPlan::buildAffine(const DnnlAffine& affine, int output)
{
    const int source = bindBlocked(affine.input);
    const int destination = bindValue(output);
    const memory::desc desc = valueDesc(output);
    // One factor and one shift for the whole tensor fit into the primitive itself, so no constant
    // tensors are needed.
    if (affine.scale.size() <= 1 && affine.shift.size() <= 1) {
        const float scale = affine.scale.empty() ? 1.0F : affine.scale.front();
        const float shift = affine.shift.empty() ? 0.0F : affine.shift.front();
        const dnnl::eltwise_forward::desc operation(inference, dnnl::algorithm::eltwise_linear, desc, scale, shift);
        const dnnl::eltwise_forward::primitive_desc primitive(operation, userScratchpad(), m_engine);
        addStep(dnnl::eltwise_forward(primitive),
            primitive.scratchpad_desc(),
            { { DNNL_ARG_SRC, source }, { DNNL_ARG_DST, destination } });
        return;
    }
    const int channels = m_program.values[static_cast<std::size_t>(output)].channels;
    // Once either of the two is per channel, both become tensors of that many channels, a single
    // value being repeated.
    const int scale = bindConstant(affine.scale.empty() ? std::vector<float> { 1.0F } : affine.scale, channels);
    const int shift = bindConstant(affine.shift.empty() ? std::vector<float> { 0.0F } : affine.shift, channels);
    const memory::desc constantDesc = blockedDesc(channels, 1, 1);
    dnnl::post_ops ops;
    // The shift is added as a post-op of the multiplication, which saves a second pass over the
    // tensor. Its tensor is passed under post-op index 0, beside the two ordinary sources.
    ops.append_binary(dnnl::algorithm::binary_add, constantDesc);
    dnnl::primitive_attr attr = userScratchpad();
    attr.set_post_ops(ops);
    const dnnl::binary::desc operation(dnnl::algorithm::binary_mul, desc, constantDesc, desc);
    const dnnl::binary::primitive_desc primitive(operation, attr, m_engine);
    addStep(dnnl::binary(primitive),
        primitive.scratchpad_desc(),
        { { DNNL_ARG_SRC_0, source },
            { DNNL_ARG_SRC_1, scale },
            { DNNL_ARG_ATTR_MULTIPLE_POST_OP(0) | DNNL_ARG_SRC_1, shift },
            { DNNL_ARG_DST, destination } });
}

// PRelu is kept apart because its slopes are a tensor argument, while the other kinds need at most
// one number.
void DnnlPlan::buildActivation(const DnnlActivationOp& activation, int output)
{
    const int source = bindBlocked(activation.input);
    const int destination = bindValue(output);
    if (activation.kind != DnnlActivation::prelu) {
        addActivation(activation.kind, activation.alpha, source, destination);
        return;
    }
    const int channels = m_program.values[static_cast<std::size_t>(output)].channels;
    const int slopes = bindConstant(activation.slopes, channels);
    const dnnl::prelu_forward::desc operation(inference, valueDesc(output), blockedDesc(channels, 1, 1));
    const dnnl::prelu_forward::primitive_desc primitive(operation, userScratchpad(), m_engine);
    addStep(dnnl::prelu_forward(primitive),
        primitive.scratchpad_desc(),
        { { DNNL_ARG_SRC, source }, { DNNL_ARG_WEIGHTS, slopes }, { DNNL_ARG_DST, destination } });
}

// Adds the terms with their factors in one primitive, such as a + 0.2 * b. Scales, descriptors and
// numbered sources must keep the same order, as oneDNN matches them by position.
void DnnlPlan::buildSum(const DnnlSum& sum, int output)
{
    Args args;
    std::vector<float> scales;
    std::vector<memory::desc> sources;
    for (const DnnlTerm& term : sum.terms) {
        // The size is read before the entry is added, so sources are numbered from 0. The
        // destination must therefore be appended after the loop.
        args.emplace_back(DNNL_ARG_MULTIPLE_SRC + static_cast<int>(args.size()), bindBlocked(term.value));
        scales.push_back(term.scale);
        sources.push_back(valueDesc(term.value));
    }
    args.emplace_back(DNNL_ARG_DST, bindValue(output));
    const dnnl::sum::primitive_desc primitive(valueDesc(output), scales, sources, m_engine, userScratchpad());
    addStep(dnnl::sum(primitive), primitive.scratchpad_desc(), args);
}

// Copies just the inputs that are not yet in their range of the output buffer; if none is left, no
// step is added. The output is bound first so that it has a buffer by the time its storage is
// read.
void DnnlPlan::buildConcat(const DnnlConcat& concat, int output)
{
    const int destination = bindValue(output);
    const Storage out = m_storage[static_cast<std::size_t>(output)];
    const auto [h, w] = m_sizes[static_cast<std::size_t>(output)];
    const auto channels = [&](int value) { return m_program.values[static_cast<std::size_t>(value)].channels; };
    const bool aligned = std::all_of(
        concat.inputs.begin(), concat.inputs.end() - 1, [&](int input) { return channels(input) % m_block == 0; });
    if (aligned) {
        int offset = out.channelOffset;
        for (const int input : concat.inputs) {
            const Storage& storage = m_storage[static_cast<std::size_t>(input)];
            // An input lies elsewhere if it is a program input, has its place in another buffer,
            // or is listed twice, since it can live in only one of its two ranges.
            if (storage.buffer != out.buffer || storage.channelOffset != offset) {
                const std::size_t bytes = static_cast<std::size_t>(offset) * static_cast<std::size_t>(h)
                    * static_cast<std::size_t>(w) * sizeof(float);
                // A view of the input's range within the output buffer, starting at the byte
                // offset bindValue would compute for it.
                const int slot = bindArena(blockedDesc(channels(input), h, w), out.buffer, bytes);
                addReorder(bindBlocked(input), slot);
            }
            offset += channels(input);
        }
        return;
    }
    // Some range would start inside a block here, so oneDNN's own concat along dimension 1, the
    // channels, gathers the separate tensors.
    Args args;
    std::vector<memory::desc> sources;
    for (const int input : concat.inputs) {
        args.emplace_back(DNNL_ARG_MULTIPLE_SRC + static_cast<int>(args.size()), bindBlocked(input));
        sources.push_back(valueDesc(input));
    }
    args.emplace_back(DNNL_ARG_DST, destination);
    const dnnl::concat::primitive_desc primitive(valueDesc(output), 1, sources, m_engine, userScratchpad());
    addStep(dnnl::concat(primitive), primitive.scratchpad_desc(), args);
}

// Calls slide as inferShapes did, this time for the padding. Both places must pass the same
// arguments, or the padding no longer fits the output size.
void DnnlPlan::buildMaxPool(const DnnlMaxPool& pool, int output)
{
    const auto [h, w] = m_sizes[static_cast<std::size_t>(pool.input)];
    const Window y = slide(h, pool.kernel[0], pool.stride[0], pool.pads[0], pool.pads[2], pool.autoPad);
    const Window x = slide(w, pool.kernel[1], pool.stride[1], pool.pads[1], pool.pads[3], pool.autoPad);
    // The pair of zeros is the dilation, which oneDNN counts from 0 for adjacent pixels.
    const dnnl::pooling_v2_forward::desc operation(inference,
        dnnl::algorithm::pooling_max,
        valueDesc(pool.input),
        valueDesc(output),
        { pool.stride[0], pool.stride[1] },
        { pool.kernel[0], pool.kernel[1] },
        { 0, 0 },
        { y.begin, x.begin },
        { y.end, x.end });
    const dnnl::pooling_v2_forward::primitive_desc primitive(operation, userScratchpad(), m_engine);
    addStep(dnnl::pooling_v2_forward(primitive),
        primitive.scratchpad_desc(),
        { { DNNL_ARG_SRC, bindBlocked(pool.input) }, { DNNL_ARG_DST, bindValue(output) } });
}

// The factors are not passed on, since oneDNN derives them from the two sizes, and inferShapes
// made the output scaleY by scaleX times as large.
void DnnlPlan::buildResize(const DnnlResize& resize, int output)
{
    const dnnl::resampling_forward::desc operation(
        inference, dnnl::algorithm::resampling_nearest, valueDesc(resize.input), valueDesc(output));
    const dnnl::resampling_forward::primitive_desc primitive(operation, userScratchpad(), m_engine);
    addStep(dnnl::resampling_forward(primitive),
        primitive.scratchpad_desc(),
        { { DNNL_ARG_SRC, bindBlocked(resize.input) }, { DNNL_ARG_DST, bindValue(output) } });
}

// Depth to space is a reorder between two strided views of plain buffers:
// the input's channels split into (row offset, column offset, channel).
void DnnlPlan::buildDepthToSpace(const DnnlDepthToSpace& shuffle, int output)
{
    const auto [h, w] = m_sizes[static_cast<std::size_t>(shuffle.input)];
    const memory::dim s = shuffle.block;
    const memory::dim depth = m_program.values[static_cast<std::size_t>(shuffle.input)].channels;
    const memory::dim c = depth / (s * s);
    const memory::dim plane = static_cast<memory::dim>(h) * w;
    // The steps go through plain buffers because the strided view below cannot describe channels
    // interleaved in blocks.
    const int plainIn = newBuffer(static_cast<std::size_t>(depth * plane) * sizeof(float));
    const int plainOut = newBuffer(static_cast<std::size_t>(depth * plane) * sizeof(float));
    const int in = bindArena({ { 1, depth, h, w }, f32, Tag::nchw }, plainIn, 0);
    addReorder(bindBlocked(shuffle.input), in);
    // Dimensions (n, c, y, row offset, x, column offset).
    const memory::dims dims { 1, c, h, s, w, s };
    // The strides say which input channel feeds an offset. With s = 2 and c = 3, output channel 2
    // at row offset 1 and column offset 0 reads channel 2 * 4 + 1 * 2 = 10 in column-row-depth
    // order, and 1 * 6 + 2 = 8 otherwise.
    const memory::dims strides = shuffle.columnRowDepth
        ? memory::dims { depth * plane, s * s * plane, w, s * plane, 1, plane }
        : memory::dims { depth * plane, plane, w, s * c * plane, 1, c * plane };
    const int view = bindArena(memory::desc(dims, f32, strides), plainIn, 0);
    // Stored densely in this order, y with its row offset runs through h * s rows and x with its
    // column offset through w * s columns. The same bytes can therefore be bound again as an
    // ordinary NCHW tensor, without another copy.
    const int spread = bindArena({ dims, f32, Tag::abcdef }, plainOut, 0);
    addReorder(view, spread);
    const int result = bindArena({ { 1, c, h * s, w * s }, f32, Tag::nchw }, plainOut, 0);
    addReorder(result, bindValue(output));
}

// Buffers whose steps never overlap share arena space: each takes the best
// fitting gap left by buffers that are no longer needed.
void DnnlPlan::layOutArena()
{
    constexpr std::size_t alignment = 64;
    std::vector<int> order;
    for (std::size_t i = 0; i < m_buffers.size(); ++i) {
        // A buffer that no step touches gets no space.
        if (m_buffers[i].firstStep >= 0)
            order.push_back(static_cast<int>(i));
    }
    // Placing buffers by first use means that those placed earlier started no later, so only the
    // ones still live can collide with the next.
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return m_buffers[static_cast<std::size_t>(a)].firstStep < m_buffers[static_cast<std::size_t>(b)].firstStep;
    });
    std::vector<int> live;
    for (const int index : order) {
        Buffer& buffer = m_buffers[static_cast<std::size_t>(index)];
        // The comparison is strict: a buffer last read in step 5 must not share space with one
        // first written in step 5, as that step uses both.
        std::erase_if(
            live, [&](int other) { return m_buffers[static_cast<std::size_t>(other)].lastStep < buffer.firstStep; });
        std::vector<std::pair<std::size_t, std::size_t>> taken; // begin, end
        for (const int other : live) {
            const Buffer& held = m_buffers[static_cast<std::size_t>(other)];
            taken.emplace_back(held.offset, held.offset + held.bytes);
        }
        std::sort(taken.begin(), taken.end());
        // Rounded up to the alignment, so 100 bytes take 128.
        const std::size_t bytes = (buffer.bytes + alignment - 1) / alignment * alignment;
        std::size_t best = SIZE_MAX;
        std::size_t bestGap = SIZE_MAX;
        std::size_t cursor = 0;
        // Looks for the smallest gap that fits. With 0 to 1024 and 4096 to 8192 taken, a request
        // of 128 bytes finds the gap of 3072 at 1024. If no gap fits, the cursor ends behind the
        // last live buffer, and the new one goes there.
        for (const auto& [begin, end] : taken) {
            if (begin >= cursor + bytes && begin - cursor < bestGap) {
                best = cursor;
                bestGap = begin - cursor;
            }
            cursor = std::max(cursor, (end + alignment - 1) / alignment * alignment);
        }
        buffer.offset = best != SIZE_MAX ? best : cursor;
        m_arenaBytes = std::max(m_arenaBytes, buffer.offset + bytes);
        live.push_back(index);
    }
}

// The arena and scratchpad must hold at least m_arenaBytes and m_scratchpadBytes, and the pointers
// follow the order of the program's inputs and outputs. Addresses are written into the plan's own
// memory objects, so one plan cannot serve two calls at once.
void DnnlPlan::execute(dnnl::stream& stream,
    std::byte* arena,
    std::byte* scratchpad,
    const std::vector<const float*>& inputs,
    const std::vector<float*>& outputs)
{
    for (Binding& binding : m_bindings) {
        switch (binding.place) {
        case Place::arena:
            binding.memory.set_data_handle(
                arena + m_buffers[static_cast<std::size_t>(binding.index)].offset + binding.byteOffset);
            break;
        case Place::scratchpad:
            binding.memory.set_data_handle(scratchpad);
            break;
        case Place::input:
            // Input memory is only read by the steps that use it.
            binding.memory.set_data_handle(const_cast<float*>(inputs.at(static_cast<std::size_t>(binding.index))));
            break;
        case Place::output:
            binding.memory.set_data_handle(outputs.at(static_cast<std::size_t>(binding.index)));
            break;
        case Place::fixed:
            break;
        }
    }
    for (Step& step : m_steps) {
        if (step.chain >= 0) {
            // runChain is not given the stream, so the primitives submitted before it must have
            // finished before it starts.
            stream.wait();
            runChain(m_chains[static_cast<std::size_t>(step.chain)], scratchpad);
        } else {
            step.primitive.execute(stream, step.args);
        }
    }
    // Submitted primitives may still be running. Without this wait the caller could read outputs
    // or reuse the arena too early.
    stream.wait();
}
