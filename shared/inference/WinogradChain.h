// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "inference/DnnlProgram.h"

// A chain of 3x3 convolutions (stride 1, padding 1) over one growing buffer,
// as in a dense block: convolution j reads the buffer's first K_j channels
// and, except the last, writes its N_j channels right after them, so that
// K_j+1 = K_j + N_j. The last convolution writes elsewhere.
//
// oneDNN's Winograd convolutions transform their whole input for every
// convolution, so the first channels of a dense block are transformed once
// per convolution. Here every channel is transformed once (Winograd F(4x4,
// 3x3)): the transforms stay in a ring of bands of 4-pixel tile rows, and
// the convolutions move down the image together, each two bands behind the
// one before it, so each band's transforms are read while they are still in
// the cache. The products are 36 small matrix products per band and
// convolution, the output transform adds the bias and the addends and applies
// the activation.
//
// Tensors are in the blocked channel layout (16 channels a block, batch 1).
// Needs AVX-512 (cpuSupported()). One chain may run on several threads at
// once, each with its own scratchpad; run() uses the calling thread's OpenMP
// team.
class WinogradChain final
{
public:
    struct Conv {
        int inChannels = 0;
        int outChannels = 0;
        // The Winograd weights, [36][inChannels][outChannels] floats
        // (transformWeights).
        std::shared_ptr<const float> weights;
        std::vector<float> bias;
        DnnlActivation activation = DnnlActivation::none;
        float alpha = 0.0F;
        int addends = 0; // how many addends run() gets for this convolution
    };
    // A blocked tensor of the chain's size to add, times scale.
    struct Addend {
        const float* data = nullptr;
        float scale = 1.0F;
    };

    // Whether this CPU runs the chain (AVX-512).
    static bool cpuSupported();
    // Whether a convolution can be part of a chain: 3x3, stride 1, padding 1,
    // no dilation or groups, whole channel blocks, an activation of none,
    // relu or leaky relu.
    static bool fits(const DnnlConv& conv);
    // [O, I, 3, 3] weights to the Winograd domain, [36][I][O].
    static std::vector<float> transformWeights(const std::vector<float>& weights, int outChannels, int inChannels);

    // convs: two or more, each reading the channels the ones before it have
    // added (checked: throws std::invalid_argument otherwise).
    WinogradChain(int height, int width, std::vector<Conv> convs);

    std::size_t scratchpadBytes() const { return m_scratchpadBytes; }

    // buffer holds the first convolution's input in its first channels and
    // receives the others' outputs after them; output is where the last one
    // writes; addends[j] has convs[j].addends entries. Addends hold their
    // values before the run (none is an output of the chain), and output
    // does not overlap the channels the chain reads. scratchpad:
    // scratchpadBytes(), aligned to 64.
    void run(
        float* buffer, float* output, const std::vector<std::vector<Addend>>& addends, std::byte* scratchpad) const;

private:
    int m_height;
    int m_width;
    std::vector<Conv> m_convs;
    int m_tilesX;
    int m_tilesY;
    int m_ringBands;
    int m_widestInput;
    int m_widestOutput;
    std::size_t m_ringStride = 0; // floats of one band of the ring
    std::size_t m_productStride = 0; // floats of one convolution's products
    std::size_t m_scratchpadBytes = 0;
};
