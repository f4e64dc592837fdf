// SPDX-License-Identifier: GPL-3.0-or-later
// DnnlPlan's dense blocks: chains of 3x3 convolutions over one growing buffer
// run as one WinogradChain step.
#include "DnnlPlan.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace
{

using dnnl::memory;
constexpr auto f32 = memory::data_type::f32;

std::atomic<bool> chainsInUse { true };

} // namespace

// The flag is read once per findChains call, so a switch leaves chains already found as they are.
// It is atomic because one thread may switch it while another builds a plan.
void DnnlPlan::useWinogradChains(bool use) { chainsInUse = use; }

// A chain starts at a convolution that reads the first channels of a buffer
// and writes its output right after them, and goes on while the next
// operation (past concatenations that are only views of that buffer) is a
// convolution reading the grown range. Addends must be there before the
// chain starts; the last convolution may write anywhere but into what the
// chain reads.
void DnnlPlan::findChains()
{
    const std::vector<DnnlOp>& ops = m_program.ops;
    // Sized before the early return below: transformsWholeTensors indexes m_inChain for its
    // convolutions even when no chain is allowed.
    m_inChain.assign(ops.size(), false);
    m_chainAt.clear();
    if (m_block != 16 || !chainsInUse || !WinogradChain::cpuSupported())
        return;
    const auto channels = [&](int value) { return m_program.values[static_cast<std::size_t>(value)].channels; };
    const auto storage = [&](int value) { return m_storage[static_cast<std::size_t>(value)]; };
    const auto isInput = [&](int value) {
        return std::find(m_program.inputs.begin(), m_program.inputs.end(), value) != m_program.inputs.end();
    };
    // True for a concatenation whose inputs already lie back to back in the output's buffer, in
    // order, so nothing has to be copied. With inputs of 64 and 32 channels and the output at
    // offset 0, they must sit at offsets 0 and 64.
    const auto isView = [&](const DnnlOp& op) {
        const auto* concat = std::get_if<DnnlConcat>(&op.kind);
        if (concat == nullptr || storage(op.output).buffer < 0)
            return false;
        int offset = storage(op.output).channelOffset;
        for (const int input : concat->inputs) {
            if (storage(input).buffer != storage(op.output).buffer || storage(input).channelOffset != offset)
                return false;
            offset += channels(input);
        }
        return true;
    };
    const auto conv = [&](std::size_t index) { return std::get_if<DnnlConv>(&ops[index].kind); };

    for (std::size_t start = 0; start < ops.size(); ++start) {
        const DnnlConv* first = conv(start);
        if (first == nullptr || !WinogradChain::fits(*first) || isInput(first->input)
            || storage(first->input).buffer < 0 || storage(first->input).channelOffset != 0)
            continue;
        const int buffer = storage(first->input).buffer;
        // Channels below this count exist before the chain runs; those above it are written by the
        // chain.
        const int chainInput = first->inChannels;
        std::vector<int> chain { static_cast<int>(start) };
        std::vector<int> outputs { ops[start].output };
        std::size_t at = start;
        for (;;) {
            const DnnlConv& current = *conv(at);
            const Storage written = storage(ops[at].output);
            // With 64 input channels and 32 output channels, the output must start at channel 64
            // and the next convolution must read 96. A convolution that writes elsewhere is
            // already in the list, so it can still be the last one.
            if (written.buffer != buffer || written.channelOffset != current.inChannels)
                break;
            std::size_t next = at + 1;
            while (next < ops.size() && isView(ops[next]))
                ++next;
            const DnnlConv* following = next < ops.size() ? conv(next) : nullptr;
            if (following == nullptr || !WinogradChain::fits(*following) || isInput(following->input)
                || storage(following->input).buffer != buffer || storage(following->input).channelOffset != 0
                || following->inChannels != current.inChannels + current.outChannels)
                break;
            chain.push_back(static_cast<int>(next));
            outputs.push_back(ops[next].output);
            at = next;
        }
        // Cut the chain before a convolution whose addend it computes itself
        // or whose output would overwrite channels the chain reads.
        std::size_t length = 0;
        // length counts the leading convolutions that pass. Only the last candidate can fail the
        // overwrite test, as the walk above went past the others only after finding their output
        // right behind their input.
        for (; length < chain.size(); ++length) {
            const DnnlConv& current = *conv(static_cast<std::size_t>(chain[length]));
            const bool addendsReady
                = std::all_of(current.addends.begin(), current.addends.end(), [&](const DnnlTerm& term) {
                      const Storage held = storage(term.value);
                      const bool computedHere = std::find(outputs.begin(), outputs.end(), term.value) != outputs.end();
                      // Catches concatenation views, which cover computed channels without being
                      // in outputs. With chainInput 64, an addend of 32 channels at offset 32 ends
                      // at 64 and is accepted; one of 48 channels ends at 80 and cuts the chain.
                      const bool inGrowingPart
                          = held.buffer == buffer && held.channelOffset + channels(term.value) > chainInput;
                      return !computedHere && !inGrowingPart;
                  });
            const Storage written = storage(ops[static_cast<std::size_t>(chain[length])].output);
            const bool overwrites = written.buffer == buffer && written.channelOffset < current.inChannels;
            if (!addendsReady || overwrites)
                break;
        }
        chain.resize(length);
        // A lone convolution stays out of m_inChain and is built as an ordinary oneDNN
        // convolution.
        if (chain.size() < 2)
            continue;
        for (const int index : chain)
            m_inChain[static_cast<std::size_t>(index)] = true;
        m_chainAt[chain.front()] = chain;
        // The search resumes after the last convolution kept, so no convolution joins two chains,
        // yet a cut tail may start its own. If candidates 3, 5, 7 are cut to 3, 5, the loop goes
        // on at 6 and can start again at 7.
        start = static_cast<std::size_t>(chain.back());
    }
}

// Turns the convolutions of one chain into a single step: collects their weights and bindings,
// then marks each binding as used at that step, so layOutArena sees all those buffers alive
// together.
void DnnlPlan::buildChain(const std::vector<int>& opIndices)
{
    std::vector<WinogradChain::Conv> convs;
    ChainStep chainStep;
    std::vector<int> used;
    for (const int index : opIndices) {
        const DnnlOp& op = m_program.ops[static_cast<std::size_t>(index)];
        const auto& conv = std::get<DnnlConv>(op.kind);
        // The layout is also the cache key. Its three dimensions never equal the four or five that
        // buildConv asks for, so plans with and without chains can share a cache without mixing up
        // the weights of an op.
        const memory::desc layout({ 36, conv.inChannels, conv.outChannels }, f32, memory::format_tag::abc);
        // The transform runs under the cache's lock and only when no living plan holds these
        // weights; another plan wanting them waits and then shares the copy.
        const std::shared_ptr<memory> weights = m_weights.get(index, layout, [&] {
            memory transformed(layout, m_engine);
            const std::vector<float> values
                = WinogradChain::transformWeights(conv.weights, conv.outChannels, conv.inChannels);
            std::memcpy(transformed.get_data_handle(), values.data(), values.size() * sizeof(float));
            return transformed;
        });
        m_heldWeights.push_back(weights);
        WinogradChain::Conv piece;
        piece.inChannels = conv.inChannels;
        piece.outChannels = conv.outChannels;
        // Shares ownership with the memory object while pointing at its floats, so the chain
        // itself keeps the weights alive.
        piece.weights = std::shared_ptr<const float>(weights, static_cast<const float*>(weights->get_data_handle()));
        piece.bias = conv.bias;
        piece.activation = conv.activation;
        piece.alpha = conv.alpha;
        piece.addends = static_cast<int>(conv.addends.size());
        convs.push_back(std::move(piece));
        std::vector<std::pair<int, float>> terms;
        for (const DnnlTerm& term : conv.addends) {
            terms.emplace_back(bindBlocked(term.value), term.scale);
            used.push_back(terms.back().first);
        }
        chainStep.addends.push_back(std::move(terms));
        used.push_back(bindValue(op.output));
    }
    const auto& first = std::get<DnnlConv>(m_program.ops[static_cast<std::size_t>(opIndices.front())].kind);
    // findChains required channel offset 0 here, so this pointer is the start of the growing
    // buffer and the chain can reach the later channels from it.
    chainStep.buffer = bindBlocked(first.input);
    chainStep.output = bindValue(m_program.ops[static_cast<std::size_t>(opIndices.back())].output);
    used.push_back(chainStep.buffer);
    const auto [h, w] = m_sizes[static_cast<std::size_t>(first.input)];
    chainStep.chain = std::make_shared<WinogradChain>(h, w, std::move(convs));
    // The maximum, not the sum: steps run one after another over the same scratchpad, so needs of
    // 3 MB and 5 MB take 5 MB.
    m_scratchpadBytes = std::max(m_scratchpadBytes, chainStep.chain->scratchpadBytes());
    // Taken after all the binding, since bindBlocked may have to make a blocked copy of a program
    // input used as an addend, and that copy has to come before the chain.
    const int step = static_cast<int>(m_steps.size());
    for (const int binding : used)
        markUse(binding, step);
    m_chains.push_back(std::move(chainStep));
    m_steps.push_back({ dnnl::primitive(), {}, static_cast<int>(m_chains.size()) - 1 });
}

void DnnlPlan::runChain(const ChainStep& chainStep, std::byte* scratchpad) const
{
    // Looked up at each run because the arena comes from the caller with every execute; the
    // handles must be set before this is called.
    const auto pointer = [&](int binding) {
        return static_cast<float*>(m_bindings[static_cast<std::size_t>(binding)].memory.get_data_handle());
    };
    std::vector<std::vector<WinogradChain::Addend>> addends;
    addends.reserve(chainStep.addends.size());
    // One list per convolution in chain order, empty where it has no addends, so each list matches
    // the addend count given to its Conv in buildChain.
    for (const auto& terms : chainStep.addends) {
        std::vector<WinogradChain::Addend> listed;
        listed.reserve(terms.size());
        for (const auto& [binding, scale] : terms)
            listed.push_back({ pointer(binding), scale });
        addends.push_back(std::move(listed));
    }
    chainStep.chain->run(pointer(chainStep.buffer), pointer(chainStep.output), addends, scratchpad);
}
