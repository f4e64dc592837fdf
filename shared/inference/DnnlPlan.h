// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <oneapi/dnnl/dnnl.hpp>

#include "inference/DnnlProgram.h"
#include "inference/WinogradChain.h"

// Reordered weights shared by the plans of one model: plans for different
// input sizes or thread counts that want the same weight layout use one copy.
// Holds weak references, so weights go when the last plan using them goes.
// Plans on several threads may use one cache at once.
class DnnlWeightCache final
{
public:
    // The weights of op in the layout layout, made by make when missing.
    template <typename Make> std::shared_ptr<dnnl::memory> get(int op, const dnnl::memory::desc& layout, Make&& make)
    {
        const std::lock_guard<std::mutex> locked(m_lock);
        auto& entries = m_entries[op];
        for (auto it = entries.begin(); it != entries.end();) {
            if (auto held = it->second.lock()) {
                if (it->first == layout)
                    return held;
                ++it;
            } else {
                it = entries.erase(it);
            }
        }
        auto made = std::make_shared<dnnl::memory>(make());
        entries.emplace_back(layout, made);
        return made;
    }

private:
    std::mutex m_lock;
    std::map<int, std::vector<std::pair<dnnl::memory::desc, std::weak_ptr<dnnl::memory>>>> m_entries;
};

// The primitives of a DnnlProgram for one input size (batch 1), made once and
// run for every tile of that size. Activations stay in the blocked channel
// layout from the first convolution to the last; inputs and outputs are
// reordered at the edges. Concatenations are views: each producer writes
// its channel range of one shared buffer. Activation memory lives in an
// arena the caller provides, laid out so buffers that are never alive at the
// same time share space.
class DnnlPlan final
{
public:
    // Builds the primitives for inputs of the given [1, C, H, W] shapes
    // (one per program input). Throws AppError when the sizes do not fit the
    // graph, dnnl::error when oneDNN refuses.
    DnnlPlan(const DnnlProgram& program,
        const std::vector<std::vector<int>>& inputShapes,
        const dnnl::engine& engine,
        DnnlWeightCache& weights);

    // Whether oneDNN would run a Winograd convolution of the program at
    // these input sizes by transforming whole tensors into its scratchpad
    // (a schedule that needs far more memory and runs far slower than the
    // tile-by-tile one). Convolutions that run in Winograd chains do not
    // count. Makes descriptors only, no primitives; the answer depends on the
    // calling thread's OpenMP team size. Throws as the constructor does.
    static bool transformsWholeTensors(
        const DnnlProgram& program, const std::vector<std::vector<int>>& inputShapes, const dnnl::engine& engine);

    // Whether plans made from now on run dense blocks (chains of 3x3
    // convolutions over one growing buffer) in the Winograd domain of their
    // own (WinogradChain) where the CPU allows, rather than as oneDNN
    // convolutions one by one. On by default; for comparisons.
    static void useWinogradChains(bool use);

    // Bytes of activation arena and of scratchpad one run needs.
    std::size_t arenaBytes() const { return m_arenaBytes; }
    std::size_t scratchpadBytes() const { return m_scratchpadBytes; }
    // The [1, C, H, W] shape of each program output.
    const std::vector<std::vector<int>>& outputShapes() const { return m_outputShapes; }

    // Runs once and waits for the result. inputs and outputs are plain NCHW
    // floats of the shapes above; arena and scratchpad are at least the
    // sizes above and aligned to 64 bytes. Only reads the inputs.
    void execute(dnnl::stream& stream,
        std::byte* arena,
        std::byte* scratchpad,
        const std::vector<const float*>& inputs,
        const std::vector<float*>& outputs);

private:
    struct Buffer {
        std::size_t bytes = 0;
        int firstStep = -1;
        int lastStep = -1;
        std::size_t offset = 0;
    };
    // Where a value lives: a channel range of a buffer, in the blocked layout.
    struct Storage {
        int buffer = -1;
        int channelOffset = 0;
    };
    enum class Place { arena, scratchpad, input, output, fixed };
    struct Binding {
        dnnl::memory memory;
        Place place = Place::arena;
        int index = 0; // buffer, input or output number
        std::size_t byteOffset = 0;
    };
    struct Step {
        dnnl::primitive primitive;
        std::unordered_map<int, dnnl::memory> args;
        int chain = -1; // a WinogradChain instead of the primitive
    };
    // A chain and the bindings it runs on: the growing buffer, the last
    // convolution's output, each convolution's addends with their scales.
    struct ChainStep {
        std::shared_ptr<const WinogradChain> chain;
        int buffer = -1;
        int output = -1;
        std::vector<std::vector<std::pair<int, float>>> addends;
    };
    using Args = std::vector<std::pair<int, int>>; // oneDNN argument -> binding
    // How a convolution runs: the descriptor oneDNN accepted, whether it reads
    // the plain program input, whether the activation is fused.
    struct ConvChoice {
        dnnl::primitive_desc descriptor;
        bool plainSource = false;
        bool fused = false;
        bool reference = false;
    };

    // Sets up the layout; builds nothing.
    DnnlPlan(const DnnlProgram& program, const dnnl::engine& engine, DnnlWeightCache& weights);

    void inferShapes(const std::vector<std::vector<int>>& inputShapes);
    void placeConcatenations();
    int newBuffer(std::size_t bytes);
    dnnl::memory::desc blockedDesc(int channels, int height, int width) const;
    dnnl::memory::desc valueDesc(int value) const;
    int bindArena(const dnnl::memory::desc& desc, int buffer, std::size_t byteOffset);
    int bindValue(int value);
    int bindPlainInput(int input);
    // The value in the blocked layout; a program input gets a blocked copy
    // made on first use.
    int bindBlocked(int value);
    int bindConstant(const std::vector<float>& values, int channels);
    int bindFixed(const dnnl::memory& memory);
    void addStep(const dnnl::primitive& primitive, const dnnl::memory::desc& scratchpad, Args args);
    void addReorder(int source, int destination);
    // Widens the lifetime of a binding's arena buffer to include a step.
    void markUse(int binding, int step);

    // Finds the chains of convolutions that run as one WinogradChain.
    void findChains();
    void buildChain(const std::vector<int>& opIndices);
    void runChain(const ChainStep& chainStep, std::byte* scratchpad) const;

    void buildOp(int opIndex);
    void addActivation(DnnlActivation kind, float alpha, int source, int destination);
    ConvChoice chooseConv(const DnnlConv& conv, int output) const;
    void buildConv(int opIndex, const DnnlConv& conv, int output);
    void buildAffine(const DnnlAffine& affine, int output);
    void buildActivation(const DnnlActivationOp& activation, int output);
    void buildSum(const DnnlSum& sum, int output);
    void buildConcat(const DnnlConcat& concat, int output);
    void buildMaxPool(const DnnlMaxPool& pool, int output);
    void buildResize(const DnnlResize& resize, int output);
    void buildDepthToSpace(const DnnlDepthToSpace& shuffle, int output);
    void layOutArena();

    const DnnlProgram& m_program;
    dnnl::engine m_engine;
    DnnlWeightCache& m_weights;
    dnnl::memory::format_tag m_blockedTag;
    int m_block = 16;
    std::vector<std::array<int, 2>> m_sizes; // height, width per value
    std::vector<Storage> m_storage;
    std::vector<Buffer> m_buffers;
    std::vector<Binding> m_bindings;
    std::map<int, int> m_valueBindings; // value -> binding in the blocked layout
    std::vector<Step> m_steps;
    std::map<int, std::vector<int>> m_chainAt; // first op -> the chain's convolutions
    std::vector<bool> m_inChain; // per op: built by its chain
    std::vector<ChainStep> m_chains;
    std::vector<std::shared_ptr<dnnl::memory>> m_heldWeights;
    std::vector<dnnl::memory> m_constants;
    std::vector<std::vector<int>> m_inputShapes;
    std::vector<std::vector<int>> m_outputShapes;
    std::size_t m_arenaBytes = 0;
    std::size_t m_scratchpadBytes = 0;
};
