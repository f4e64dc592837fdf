// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "inference/DnnlProgram.h"

// Turns an ONNX graph into a DnnlProgram (DnnlProgram::lower). First it finds
// the chains of nodes that fold into the convolution before them, then it
// lowers the nodes in file order, a chain at its last node, so every value a
// chain adds is computed by then. Used once per load, by one thread.
class DnnlLowering final
{
public:
    // A graph tensor as the lowering sees it: a value times a constant of
    // one element or one per channel (empty: times one).
    struct Ref {
        int value = -1;
        std::vector<float> scale;
    };

    explicit DnnlLowering(const OnnxGraphData& graph)
        : m_graph(graph)
    {
    }

    // Throws DnnlProgram::Unsupported.
    DnnlProgram run();

private:
    // Constants: initialisers and Constant nodes.
    const OnnxTensor* constant(const std::string& name) const;
    // The constant as one value or one per channel of a channels-channel
    // NCHW tensor, or none when it has any other shape.
    std::optional<std::vector<float>> channelVector(const std::string& name, int channels) const;
    // A 1-D constant of one value per channel (a bias, normalisation
    // parameters), or none.
    std::optional<std::vector<float>> parameters(const std::string& name, int channels) const;
    const OnnxAttribute* attribute(const OnnxNode& node, const char* name) const;
    std::int64_t intAttribute(const OnnxNode& node, const char* name, std::int64_t fallback) const;
    std::vector<std::int64_t> intsAttribute(const OnnxNode& node, const char* name) const;

    void findChains();
    std::vector<std::size_t> chainAfter(std::size_t convNode) const;
    int outChannelsOf(const OnnxNode& conv) const;

    Ref resolve(const std::string& name) const;
    int materialise(const Ref& ref);
    // Throws Unsupported below one channel, AppError above maxChannels.
    int addValue(const std::string& name, std::int64_t channels);
    int channels(int value) const { return m_program.values[static_cast<std::size_t>(value)].channels; }
    void append(DnnlOp op) { m_program.ops.push_back(std::move(op)); }

    void lowerConv(std::size_t convNode, const std::vector<std::size_t>& chain);
    void lowerNode(const OnnxNode& node);
    void readWindow(const OnnxNode& node,
        std::array<int, 2>& kernel,
        std::array<int, 2>& stride,
        std::array<int, 4>& pads,
        DnnlAutoPad& autoPad) const;

    const OnnxGraphData& m_graph;
    DnnlProgram m_program;
    std::map<std::string, const OnnxTensor*> m_constants;
    std::map<std::string, std::vector<std::size_t>> m_consumers; // one entry per input slot
    std::set<std::string> m_graphOutputs;
    std::map<std::string, Ref> m_refs;
    std::map<std::size_t, std::vector<std::size_t>> m_chains; // last chain node -> conv node + chain
    std::set<std::size_t> m_absorbed;
};

// Small helpers the lowering's files share.
namespace DnnlLoweringHelp
{

// Bounds on what a model file may declare, far beyond any real network's,
// so that every size computed from them fits: the channels of a tensor, and
// each window value (kernel extent, stride, dilation, pad, output padding,
// block size, enlargement factor).
inline constexpr std::int64_t maxChannels = std::int64_t(1) << 16;
inline constexpr std::int64_t maxWindow = std::int64_t(1) << 12;

// value when it lies in [low, high]; otherwise the model is damaged or
// hostile and is refused with an AppError naming the node and the value.
int bounded(const OnnxNode& node, const char* what, std::int64_t value, std::int64_t low, std::int64_t high);

bool isOne(const std::vector<float>& scale);
// Element i of a constant of one value or one per channel.
float at(const std::vector<float>& v, std::size_t i);
std::vector<float> multiply(const std::vector<float>& a, const std::vector<float>& b);
std::string describe(const OnnxNode& node);

} // namespace DnnlLoweringHelp
