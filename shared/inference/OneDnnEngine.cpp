// SPDX-License-Identifier: GPL-3.0-or-later
#include "OneDnnEngine.h"

#include <new>

#include <QFile>

#include "inference/ComputeGate.h"
#include "inference/OnnxGraph.h"
#include "foundation/system/AppError.h"

namespace
{

bool hasIsa(dnnl::cpu_isa wanted)
{
    const auto isa = static_cast<unsigned>(dnnl::get_effective_cpu_isa());
    return (isa & static_cast<unsigned>(wanted)) == static_cast<unsigned>(wanted);
}

std::vector<QString> names(const std::vector<TensorSpec>& specs)
{
    std::vector<QString> result;
    result.reserve(specs.size());
    for (const TensorSpec& spec : specs)
        result.push_back(spec.name);
    return result;
}

} // namespace

OneDnnEngine::OneDnnEngine(DnnlProgram program, ModelSignature signature)
    : m_signature(std::move(signature))
    , m_program(std::move(program))
{
}

QString OneDnnEngine::instructionSet()
{
    if (hasIsa(dnnl::cpu_isa::avx512_core))
        return QStringLiteral("AVX-512");
    return {};
}

std::unique_ptr<OneDnnEngine> OneDnnEngine::load(const QString& onnxPath, ModelSignature signature, QString& whyNot)
{
    if (instructionSet().isEmpty()) {
        whyNot = QStringLiteral("the CPU lacks AVX-512");
        return nullptr;
    }
    QFile file(onnxPath);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("The model file %1 cannot be read.").arg(onnxPath));
    const QByteArray bytes = file.readAll();
    const OnnxGraphData graph
        = OnnxGraph::readGraph(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (names(graph.signature.inputs()) != names(signature.inputs())
        || names(graph.signature.outputs()) != names(signature.outputs())) {
        whyNot = QStringLiteral("the manifest names other inputs or outputs than the graph");
        return nullptr;
    }
    try {
        return std::unique_ptr<OneDnnEngine>(new OneDnnEngine(DnnlProgram::lower(graph), std::move(signature)));
    } catch (const DnnlProgram::Unsupported& error) {
        whyNot = QString::fromStdString(error.what());
        return nullptr;
    }
}

DnnlPlan& OneDnnEngine::planFor(const std::vector<std::vector<int>>& inputShapes)
{
    for (auto it = m_plans.begin(); it != m_plans.end(); ++it) {
        if (it->first == inputShapes) {
            m_plans.splice(m_plans.begin(), m_plans, it);
            return *m_plans.front().second;
        }
    }
    if (m_plans.size() >= keptPlans)
        m_plans.pop_back();
    m_plans.emplace_front(inputShapes, std::make_unique<DnnlPlan>(m_program, inputShapes, m_engine, m_weights));
    return *m_plans.front().second;
}

std::map<QString, Tensor> OneDnnEngine::run(
    const std::map<QString, Tensor>& inputs, const std::vector<QString>& outputNames)
{
    const std::vector<QString> wanted = checkedOutputNames(m_signature, inputs, outputNames);
    std::vector<const Tensor*> given;
    std::vector<std::vector<int>> shapes;
    for (const TensorSpec& spec : m_signature.inputs()) {
        given.push_back(&inputs.at(spec.name));
        std::vector<int> shape = given.back()->shape();
        if (shape.size() != 4 || shape[0] != given.front()->shape()[0])
            throw AppError(QStringLiteral("The model inputs must be images of one batch size."));
        shape[0] = 1;
        shapes.push_back(std::move(shape));
    }
    const int batch = given.front()->shape()[0];

    const auto gate = ComputeGate::enter();
    try {
        DnnlPlan& plan = planFor(shapes);
        m_arena.reserve(plan.arenaBytes());
        m_scratchpad.reserve(plan.scratchpadBytes());
        std::vector<Tensor> outputs;
        for (std::vector<int> shape : plan.outputShapes()) {
            shape[0] = batch;
            outputs.emplace_back(std::move(shape));
        }
        for (int item = 0; item < batch; ++item) {
            std::vector<const float*> in;
            in.reserve(given.size());
            for (const Tensor* tensor : given)
                in.push_back(tensor->data() + tensor->elementCount() / static_cast<std::size_t>(batch) * item);
            std::vector<float*> out;
            out.reserve(outputs.size());
            for (Tensor& tensor : outputs)
                out.push_back(tensor.data() + tensor.elementCount() / static_cast<std::size_t>(batch) * item);
            plan.execute(m_stream, m_arena.data(), m_scratchpad.data(), in, out);
        }
        std::map<QString, Tensor> result;
        for (const QString& name : wanted) {
            const auto& specs = m_signature.outputs();
            for (std::size_t k = 0; k < specs.size(); ++k) {
                if (specs[k].name == name)
                    result.emplace(name, std::move(outputs[k]));
            }
        }
        return result;
    } catch (const dnnl::error& error) {
        throw AppError(QStringLiteral("The model could not be run: %1").arg(QString::fromUtf8(error.what())));
    } catch (const std::bad_alloc&) {
        throw AppError(QStringLiteral("The model could not be run: there is not enough memory."));
    }
}
