// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <random>

#include <QFile>

#include "inference/OnnxGraph.h"
#include "foundation/system/AppError.h"
#include "support/TestModels.h"

namespace
{

// Parses ONNX model files and checks the signatures, nodes and weights that come out, and that
// damaged bytes raise AppError. Each test takes its bytes from modelBytes and passes them to the
// parser as a string_view, which borrows the QByteArray's memory, so the array must outlive the
// call. A file that can't be opened gives empty bytes, so a missing model ends in a test failure
// and not in a skipped case.
QByteArray modelBytes(const QString& fileName)
{
    QFile file(TestModels::path(fileName));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The view carries the size, so zero bytes inside the data don't end it early. A temporary passed
// in lives until the full expression ends, which covers the parse.
ModelSignature read(const QByteArray& bytes)
{
    return OnnxGraph::readSignature(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

} // namespace

TEST(OnnxGraph, ReadsDeclaredInputsAndOutputs)
{
    struct Case {
        const char* file;
        TensorSpec input;
        TensorSpec output;
    };
    // A dimension the model leaves free is expected as -1, like the height and width of
    // sr_free_x4.
    const std::vector<Case> cases = {
        { "sr_free_x4.mlmodel",
            { QStringLiteral("input"), { 1, 3, -1, -1 } },
            { QStringLiteral("output"), { 1, 3, -1, -1 } } },
        { "colorizer.mlmodel",
            { QStringLiteral("input"), { 1, 1, 256, 256 } },
            { QStringLiteral("var_518"), { 1, 2, 256, 256 } } },
        // Weights listed among the inputs are not inputs.
        { "legacy_inputs.mlmodel",
            { QStringLiteral("input"), { 1, 3, 64, 64 } },
            { QStringLiteral("output"), { 1, 1, 64, 64 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const ModelSignature signature = read(modelBytes(QString::fromLatin1(c.file)));
        EXPECT_EQ(signature.inputs(), std::vector<TensorSpec> { c.input });
        EXPECT_EQ(signature.outputs(), std::vector<TensorSpec> { c.output });
    }
}

// Cut-off and random bytes fail with an error, never a crash or an overread
// (the sanitizers watch the reads).
TEST(OnnxGraph, RefusesDamagedBytes)
{
    const QByteArray model = modelBytes(QStringLiteral("sr_free_x4.mlmodel"));
    // Without a model of real length the loop below would add no cuts, and the test would pass
    // without trying them.
    ASSERT_GT(model.size(), 1000);
    std::vector<QByteArray> damaged = { QByteArray(), QByteArray("not a model at all") };
    // Every cut falls inside the graph, which comes before the few bytes of
    // the operator-set field at the end.
    for (qsizetype length = 1; length < model.size() - 16; length += 97)
        damaged.push_back(model.left(length));
    // The fixed seed gives the same 50 blocks on each run, so a failure can be repeated.
    std::mt19937 random(11);
    for (int i = 0; i < 50; ++i) {
        QByteArray noise(256, '\0');
        for (char& byte : noise)
            byte = static_cast<char>(random() & 0xFFU);
        damaged.push_back(noise);
    }
    for (const QByteArray& bytes : damaged) {
        // The size tells which cut failed (1, 98, 195 and so on); the noise blocks all show 256.
        SCOPED_TRACE(bytes.size());
        EXPECT_THROW(read(bytes), AppError);
        EXPECT_THROW(OnnxGraph::readGraph(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))),
            AppError);
    }
}

// The whole graph: nodes in file order with their attributes, and weights
// whether stored as raw bytes or as scalars.
TEST(OnnxGraph, ReadsNodesAndWeights)
{
    const QByteArray bytes = modelBytes(QStringLiteral("engine_ops.mlmodel"));
    const OnnxGraphData graph
        = OnnxGraph::readGraph(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    EXPECT_EQ(graph.opsetVersion, 11);
    ASSERT_GE(graph.nodes.size(), 3U);
    EXPECT_EQ(graph.nodes[0].opType, "Mul");
    EXPECT_EQ(graph.nodes[0].inputs, (std::vector<std::string> { "input", "range" }));
    EXPECT_EQ(graph.nodes[1].opType, "Conv");
    EXPECT_EQ(graph.nodes[1].attributes.at("kernel_shape").ints, (std::vector<std::int64_t> { 3, 3 }));
    EXPECT_EQ(graph.nodes[1].outputs, std::vector<std::string> { "a/conv" });

    const OnnxTensor& range = graph.initializers.at("range");
    // A scalar has no dimensions but still holds one value.
    EXPECT_TRUE(range.dims.empty());
    EXPECT_EQ(range.values, std::vector<float> { 255.0F });
    const OnnxTensor& weights = graph.initializers.at("a/conv/W");
    // These are 16 * 3 * 3 * 3 = 432 values; the last two dimensions match the node's
    // kernel_shape.
    EXPECT_EQ(weights.dims, (std::vector<std::int64_t> { 16, 3, 3, 3 }));
    EXPECT_TRUE(weights.isComplete());
    EXPECT_EQ(graph.signature.outputs().size(), 2U);
}
