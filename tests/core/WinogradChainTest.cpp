// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>

#include <omp.h>

#include "inference/AlignedBuffer.h"
#include "inference/WinogradChain.h"

namespace
{

// Compares WinogradChain with a plain reference computation and checks which convolutions and
// chains it accepts. One random set of layers takes two paths: `directly` evaluates it as the
// reference, while the same weights, biases and addends are turned into WinogradChain::Conv
// entries and run with several thread counts. Both paths use the same blocked layout, so tensors
// go to run() as raw pointers and are compared by value afterwards. The fixture skips its tests on
// a CPU that WinogradChain does not support.
constexpr int block = 16;

// A blocked tensor (16 channels a block) of one image.
struct Blocked {
    int channels = 0;
    int height = 0;
    int width = 0;
    std::vector<float> data;

    // The cast comes first so that the whole product is computed in std::size_t. The data starts
    // as zeros. c must be a multiple of 16, because at() addresses whole blocks and would
    // otherwise run past the end.
    Blocked(int c, int h, int w)
        : channels(c)
        , height(h)
        , width(w)
        , data(static_cast<std::size_t>(c) * h * w)
    {
    }
    float& at(int c, int y, int x)
    {
        // Channels of a block lie next to each other, then x, y and the block number. In a 3 x 5
        // tensor, channel 17 at y 1, x 2 is in block 1, lane 1: ((1 * 3 + 1) * 5 + 2) * 16 + 1 =
        // 353.
        return data[((static_cast<std::size_t>(c / block) * height + y) * width + x) * block + c % block];
    }
};

struct Layer {
    int in = 0;
    int out = 0;
    std::vector<float> weights; // [out][in][3][3]
    std::vector<float> bias;
    DnnlActivation activation = DnnlActivation::none;
    float alpha = 0.0F;
    // Each addend is a tensor with its scale. The pointers are borrowed, so the tensors must
    // outlive the layer, and each needs at least `out` channels.
    std::vector<std::pair<Blocked*, float>> addends;
};

// Draws from the caller's generator and advances it, so the order of the calls decides which
// values each tensor gets.
std::vector<float> randomValues(std::size_t count, float scale, std::mt19937& random)
{
    std::uniform_real_distribution<float> value(-scale, scale);
    std::vector<float> values(count);
    for (float& v : values)
        v = value(random);
    return values;
}

// The layers one after another, directly and in double precision: layer j
// reads the buffer's first `in` channels and writes after them, the last
// into output.
void directly(Blocked& buffer, Blocked& output, const std::vector<Layer>& layers)
{
    // The order matters: a layer reads what the earlier ones appended. Its output starts at
    // channel `in`, so it does not overwrite its own input while neighbouring pixels still need
    // it.
    for (std::size_t j = 0; j < layers.size(); ++j) {
        const Layer& layer = layers[j];
        const bool last = j + 1 == layers.size();
        for (int o = 0; o < layer.out; ++o) {
            for (int y = 0; y < buffer.height; ++y) {
                for (int x = 0; x < buffer.width; ++x) {
                    double sum = layer.bias[static_cast<std::size_t>(o)];
                    for (int i = 0; i < layer.in; ++i) {
                        for (int dy = 0; dy < 3; ++dy) {
                            for (int dx = 0; dx < 3; ++dx) {
                                const int sy = y + dy - 1;
                                const int sx = x + dx - 1;
                                // Pixels beyond the edge count as zero, which amounts to a padding
                                // of 1 and keeps the size. In a 1 x 1 image only the kernel's
                                // centre contributes.
                                if (sy < 0 || sx < 0 || sy >= buffer.height || sx >= buffer.width)
                                    continue;
                                // Flattens [out][in][3][3]. With 16 inputs, o 1, i 2, dy 0, dx 1
                                // gives ((16 + 2) * 3 + 0) * 3 + 1 = 163.
                                sum += static_cast<double>(
                                           layer.weights[((static_cast<std::size_t>(o) * layer.in + i) * 3 + dy) * 3
                                               + dx])
                                    * buffer.at(i, sy, sx);
                            }
                        }
                    }
                    // Addends join the sum before the activation, so relu clips the total and not
                    // just the convolution's part.
                    for (const auto& [addend, scale] : layer.addends)
                        sum += static_cast<double>(scale) * addend->at(o, y, x);
                    if (layer.activation == DnnlActivation::relu)
                        sum = std::max(sum, 0.0);
                    if (layer.activation == DnnlActivation::leakyRelu && sum < 0.0)
                        sum *= layer.alpha;
                    (last ? output.at(o, y, x) : buffer.at(layer.in + o, y, x)) = static_cast<float>(sum);
                }
            }
        }
    }
}

// Both tensors must have the same shape. firstChannel leaves out leading channels that hold input
// rather than results.
float largestDifference(Blocked& a, Blocked& b, int firstChannel)
{
    float largest = 0.0F;
    for (int c = firstChannel; c < a.channels; ++c) {
        for (int y = 0; y < a.height; ++y) {
            for (int x = 0; x < a.width; ++x)
                largest = std::max(largest, std::abs(a.at(c, y, x) - b.at(c, y, x)));
        }
    }
    return largest;
}

float largestValue(const Blocked& tensor)
{
    // Starting at 1 keeps the tolerance from shrinking with small results: a largest value of 0.3
    // still allows a difference of 1e-5.
    float largest = 1.0F;
    for (const float value : tensor.data)
        largest = std::max(largest, std::abs(value));
    return largest;
}

class WinogradChainTest : public ::testing::Test
{
protected:
    // A skip in SetUp keeps the test body from running, so no chain is built or run on such a CPU.
    void SetUp() override
    {
        if (!WinogradChain::cpuSupported())
            GTEST_SKIP() << "this CPU lacks AVX-512";
    }
};

} // namespace

// Three convolutions growing a buffer of 16 channels to 48, the last writing
// 80 channels elsewhere (a strip of 64 and one of 16), with relu, leaky relu,
// addends, on sizes that are and are not whole tiles, smaller than one tile,
// and taller than the ring of bands. Results must agree to 1e-5 of the
// largest value (at least 1).
TEST_F(WinogradChainTest, EqualsTheConvolutionsDoneDirectly)
{
    struct Size {
        int height;
        int width;
    };
    for (const Size size : { Size { 1, 1 }, Size { 3, 5 }, Size { 8, 8 }, Size { 13, 11 }, Size { 70, 9 } }) {
        SCOPED_TRACE(testing::Message() << size.height << " x " << size.width);
        // Seeded anew for every size, so the values for one size do not depend on the sizes tested
        // before it.
        std::mt19937 random(7);
        const int h = size.height;
        const int w = size.width;
        // Only channels 0 to 15 are filled. The other 32 stay zero until the first two layers
        // write 16 each.
        Blocked input(48, h, w);
        for (int c = 0; c < 16; ++c) {
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x)
                    input.at(c, y, x) = randomValues(1, 1.0F, random)[0];
            }
        }
        Blocked shortcut(16, h, w);
        shortcut.data = randomValues(shortcut.data.size(), 1.0F, random);
        Blocked wide(80, h, w);
        wide.data = randomValues(wide.data.size(), 1.0F, random);
        std::vector<Layer> layers(3);
        // Each layer reads everything before it: 16 + 16 = 32, then 32 + 16 = 48.
        const int ins[] = { 16, 32, 48 };
        const int outs[] = { 16, 16, 80 };
        for (std::size_t j = 0; j < 3; ++j) {
            layers[j].in = ins[j];
            layers[j].out = outs[j];
            layers[j].weights = randomValues(static_cast<std::size_t>(outs[j]) * ins[j] * 9, 0.1F, random);
            layers[j].bias = randomValues(static_cast<std::size_t>(outs[j]), 0.1F, random);
        }
        Blocked other(80, h, w);
        other.data = randomValues(other.data.size(), 1.0F, random);
        // The last layer keeps the default of no activation, so negative sums reach the output
        // unchanged.
        layers[0].activation = DnnlActivation::relu;
        layers[1].activation = DnnlActivation::leakyRelu;
        layers[1].alpha = 0.2F;
        layers[1].addends = { { &shortcut, 0.5F } };
        layers[2].addends = { { &wide, 1.0F }, { &other, -0.25F } };

        // Works on a copy, because `input` is the starting point of every run below.
        Blocked expectedBuffer = input;
        Blocked expected(80, h, w);
        directly(expectedBuffer, expected, layers);

        std::vector<WinogradChain::Conv> convs;
        std::vector<std::vector<WinogradChain::Addend>> addends;
        for (const Layer& layer : layers) {
            WinogradChain::Conv conv;
            conv.inChannels = layer.in;
            conv.outChannels = layer.out;
            const auto transformed = std::make_shared<const std::vector<float>>(
                WinogradChain::transformWeights(layer.weights, layer.out, layer.in));
            // The aliasing constructor makes the pointer address the floats while sharing
            // ownership of the vector, which therefore survives the end of this loop pass.
            conv.weights = std::shared_ptr<const float>(transformed, transformed->data());
            conv.bias = layer.bias;
            conv.activation = layer.activation;
            conv.alpha = layer.alpha;
            // The chain is told only how many addends to expect; their pointers and scales are
            // passed to run().
            conv.addends = static_cast<int>(layer.addends.size());
            convs.push_back(conv);
            std::vector<WinogradChain::Addend> listed;
            for (const auto& [tensor, scale] : layer.addends)
                listed.push_back({ tensor->data.data(), scale });
            // Layer 0 adds an empty list, so that addends[j] stays matched to convs[j].
            addends.push_back(listed);
        }
        const WinogradChain chain(h, w, convs);
        AlignedBuffer scratchpad;
        // Reserved once, before the team size changes, so this size has to serve all three teams
        // and all nine runs.
        scratchpad.reserve(chain.scratchpadBytes());
        // Threads take the work as it becomes ready: teams of several
        // sizes, a few runs each, to give an ordering fault a chance.
        for (const int team : { 1, 3, 8 }) {
            SCOPED_TRACE(testing::Message() << team << " threads");
            omp_set_num_threads(team);
            for (int round = 0; round < 3; ++round) {
                // Fresh tensors each round, so results left from an earlier round cannot hide a
                // write that did not happen.
                Blocked buffer = input;
                Blocked output(80, h, w);
                chain.run(buffer.data.data(), output.data.data(), addends, scratchpad.data());
                // Channels 0 to 15 are the input; 16 to 47 are the results of the first two
                // layers. Checking them as well shows whether an error arose before the last
                // layer.
                EXPECT_LE(largestDifference(buffer, expectedBuffer, 16), 1e-5F * largestValue(expectedBuffer));
                EXPECT_LE(largestDifference(output, expected, 0), 1e-5F * largestValue(expected));
            }
        }
    }
}

TEST_F(WinogradChainTest, TakesOnlyWhatItComputesAndRefusesBrokenChains)
{
    // The baseline is a convolution that fits; each case below changes a copy of it, so changes do
    // not add up.
    DnnlConv fitting;
    fitting.inChannels = 32;
    fitting.outChannels = 16;
    fitting.kernel = { 3, 3 };
    fitting.pads = { 1, 1, 1, 1 };
    fitting.activation = DnnlActivation::relu;
    EXPECT_TRUE(WinogradChain::fits(fitting));
    struct Case {
        const char* what;
        void (*change)(DnnlConv&);
        bool fits;
    };
    // The first case clears the explicit pads, yet sameUpper with a 3x3 kernel and stride 1 still
    // yields one pixel on each side, so it must fit.
    const Case cases[] = {
        { "padding by size", [](DnnlConv& c) { c.pads = {}, c.autoPad = DnnlAutoPad::sameUpper; }, true },
        { "leaky relu", [](DnnlConv& c) { c.activation = DnnlActivation::leakyRelu; }, true },
        { "1x1 kernel",
            [](DnnlConv& c) {
                // The pads go too, since a 1x1 kernel keeps the size without them.
                c.kernel = { 1, 1 }, c.pads = {};
            },
            false },
        { "stride 2",
            [](DnnlConv& c) {
                c.stride = { 2, 2 };
            },
            false },
        { "dilation 2",
            [](DnnlConv& c) {
                c.dilation = { 2, 2 };
            },
            false },
        { "no padding", [](DnnlConv& c) { c.pads = {}; }, false },
        { "groups", [](DnnlConv& c) { c.group = 2; }, false },
        { "transposed", [](DnnlConv& c) { c.transposed = true; }, false },
        { "sigmoid", [](DnnlConv& c) { c.activation = DnnlActivation::sigmoid; }, false },
        { "channels not whole blocks", [](DnnlConv& c) { c.inChannels = 3; }, false },
    };
    for (const Case& test : cases) {
        DnnlConv conv = fitting;
        test.change(conv);
        EXPECT_EQ(WinogradChain::fits(conv), test.fits) << test.what;
    }

    // The chains below are only constructed, so one array of zeros can back every convolution.
    const auto weights = std::make_shared<const std::vector<float>>(36 * 48 * 32, 0.0F);
    const auto conv = [&](int in, int out) {
        WinogradChain::Conv c;
        c.inChannels = in;
        c.outChannels = out;
        c.weights = std::shared_ptr<const float>(weights, weights->data());
        c.bias.assign(static_cast<std::size_t>(out), 0.0F);
        return c;
    };
    EXPECT_NO_THROW(WinogradChain(8, 8, { conv(16, 16), conv(32, 32) }));
    // A single convolution is refused even though its own shape is acceptable.
    EXPECT_THROW(WinogradChain(8, 8, { conv(16, 16) }), std::invalid_argument);
    // The second layer asks for 48 channels when only 16 + 16 = 32 exist.
    EXPECT_THROW(WinogradChain(8, 8, { conv(16, 16), conv(48, 16) }), std::invalid_argument);
    // The counts do add up (16 + 8 = 24), which leaves the incomplete blocks of 16 as the reason
    // to refuse.
    EXPECT_THROW(WinogradChain(8, 8, { conv(16, 8), conv(24, 16) }), std::invalid_argument);
    // The channels chain correctly here, so the refusal must come from the height of zero.
    EXPECT_THROW(WinogradChain(0, 8, { conv(16, 16), conv(32, 16) }), std::invalid_argument);
}
