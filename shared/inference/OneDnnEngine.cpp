// SPDX-License-Identifier: GPL-3.0-or-later
#include "OneDnnEngine.h"

#include <new>

#include <omp.h>

#include <QFile>

#include "inference/ComputeGate.h"
#include "inference/OnnxGraph.h"
#include "foundation/system/AppError.h"

namespace
{

// Loads an ONNX graph as a oneDNN program and runs it one batch item at a time. load() reads and
// lowers the graph once; run() and tilingAdvice() then get a plan for their shapes and team size
// from planFor(). Both first read the thread count, then enter the ComputeGate, then set the
// OpenMP team, and the plan must be made and used inside that scope. Engines made by worker()
// share the Model, but have their own plans, stream and buffers.
bool hasIsa(dnnl::cpu_isa wanted)
{
    // The cpu_isa values are bit sets in which a richer set contains the bits of the poorer ones,
    // so all wanted bits must be present. Testing for equality would turn away newer CPUs.
    const auto isa = static_cast<unsigned>(dnnl::get_effective_cpu_isa());
    return (isa & static_cast<unsigned>(wanted)) == static_cast<unsigned>(wanted);
}

// The calling thread's OpenMP team size for one scope: oneDNN sizes its
// primitives and runs them on the team of the thread that makes and runs
// them.
class TeamSize final
{
public:
    explicit TeamSize(int threads)
        : m_previous(omp_get_max_threads())
    {
        omp_set_num_threads(threads);
    }
    // Runs on exceptions too, so a failed run does not leave the caller's thread with a changed
    // team size.
    ~TeamSize() { omp_set_num_threads(m_previous); }
    TeamSize(const TeamSize&) = delete;
    TeamSize& operator=(const TeamSize&) = delete;

private:
    int m_previous;
};

std::vector<QString> names(const std::vector<TensorSpec>& specs)
{
    std::vector<QString> result;
    result.reserve(specs.size());
    for (const TensorSpec& spec : specs)
        result.push_back(spec.name);
    return result;
}

} // namespace

OneDnnEngine::OneDnnEngine(std::shared_ptr<Model> model)
    : m_model(std::move(model))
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
    // The vectors compare in order, so the same names in another order are refused as well. run()
    // relies on this: it matches the signature's inputs and outputs to the plan's by position.
    // Shapes are not compared.
    if (names(graph.signature.inputs()) != names(signature.inputs())
        || names(graph.signature.outputs()) != names(signature.outputs())) {
        whyNot = QStringLiteral("the manifest names other inputs or outputs than the graph");
        return nullptr;
    }
    try {
        auto model = std::make_shared<Model>();
        model->signature = std::move(signature);
        model->program = DnnlProgram::lower(graph);
        // Plain new, because the constructor is private and make_unique could not call it. Only
        // Unsupported is turned into a null result below; other exceptions reach the caller.
        return std::unique_ptr<OneDnnEngine>(new OneDnnEngine(std::move(model)));
    } catch (const DnnlProgram::Unsupported& error) {
        whyNot = QString::fromStdString(error.what());
        return nullptr;
    }
}

DnnlPlan& OneDnnEngine::planFor(const PlanKey& key)
{
    for (auto it = m_plans.begin(); it != m_plans.end(); ++it) {
        if (it->first == key) {
            // Moves the list node to the front without copying it, so the plan keeps its address
            // and the back of the list stays the least recently used.
            m_plans.splice(m_plans.begin(), m_plans, it);
            return *m_plans.front().second;
        }
    }
    // Evicts before building, so no more than keptPlans plans exist at a time. A reference from an
    // earlier planFor() call may be the one dropped here, so do not hold it across another call.
    if (m_plans.size() >= keptPlans)
        m_plans.pop_back();
    auto plan = std::make_unique<DnnlPlan>(m_model->program, key.shapes, m_model->engine, m_model->weights);
    m_plans.emplace_front(key, std::move(plan));
    return *m_plans.front().second;
}

int OneDnnEngine::windowSide(int side, int threads)
{
    // The answer depends on the team size, which transformsWholeTensors() is not given as an
    // argument: the caller must have set the OpenMP team to threads before. For side 256 the loop
    // tries 256, 264 and so on up to 320.
    const auto known = m_windowSides.find({ side, threads });
    if (known != m_windowSides.end())
        return known->second;
    const int channels = m_model->program.values[static_cast<std::size_t>(m_model->program.inputs.front())].channels;
    int chosen = side;
    for (int candidate = side; candidate <= side + windowGrowth; candidate += windowStep) {
        try {
            if (!DnnlPlan::transformsWholeTensors(
                    m_model->program, { { 1, channels, candidate, candidate } }, m_model->engine)) {
                chosen = candidate;
                break;
            }
        } catch (const AppError&) {
            // A size that cannot be built ends the search, and the side asked for is kept.
            break;
        } catch (const dnnl::error&) {
            break;
        }
    }
    // The fallback is stored too, so a search that found nothing is not repeated.
    m_windowSides[{ side, threads }] = chosen;
    return chosen;
}

InferenceEngine::TilingAdvice OneDnnEngine::tilingAdvice(int side)
{
    // The search and the memory sum below handle a single input, so other graphs get the base
    // class's advice.
    if (m_model->program.inputs.size() != 1 || m_model->program.outputs.empty() || side < 1)
        return InferenceEngine::tilingAdvice(side);
    const int workers = ComputeGate::cores() >= coresForTwoWorkers ? 2 : 1;
    // Must come before threads is read, so that the plan is measured with a worker's share of the
    // cores: with 8 cores and two workers, four threads each.
    const ComputeGate::Share share(workers);
    const int threads = ComputeGate::threads();
    const auto gate = ComputeGate::enter();
    const TeamSize team(threads);
    try {
        TilingAdvice advice;
        advice.workers = workers;
        advice.side = windowSide(side, threads);
        const int channels
            = m_model->program.values[static_cast<std::size_t>(m_model->program.inputs.front())].channels;
        // The plan stays in this engine's list, so a later run() at this size and team size can
        // reuse it.
        const DnnlPlan& plan = planFor({ { { 1, channels, advice.side, advice.side } }, threads });
        const std::vector<int>& output = plan.outputShapes().front();
        const auto elements = [](const std::vector<int>& shape) {
            std::size_t count = 1;
            for (const int dim : shape)
                count *= static_cast<std::size_t>(dim);
            return count;
        };
        // Counts the plan's two buffers plus one input and the first output as floats. A
        // 1x3x256x256 input adds 786432 bytes and a 1x3x1024x1024 output 12582912. The weights are
        // left out because the workers share them.
        advice.bytesPerWorker = plan.arenaBytes() + plan.scratchpadBytes()
            + (elements({ 1, channels, advice.side, advice.side }) + elements(output)) * sizeof(float);
        // An output side of 1024 for a window of 256 gives factor 4. If the output is not square
        // or not a whole multiple, factor keeps its default.
        if (output[2] % advice.side == 0 && output[3] == output[2])
            advice.factor = output[2] / advice.side;
        return advice;
    } catch (const dnnl::error& error) {
        throw AppError(QStringLiteral("The model could not be run: %1").arg(QString::fromUtf8(error.what())));
    } catch (const std::bad_alloc&) {
        throw AppError(QStringLiteral("The model could not be run: there is not enough memory."));
    }
}

InferenceEngine& OneDnnEngine::worker(int index)
{
    // Index 0 is this engine itself, so worker n sits at m_workers[n - 1]. Missing workers up to
    // the index are made on demand.
    if (index <= 0)
        return *this;
    while (static_cast<int>(m_workers.size()) < index)
        m_workers.push_back(std::unique_ptr<OneDnnEngine>(new OneDnnEngine(m_model)));
    return *m_workers[static_cast<std::size_t>(index) - 1];
}

void OneDnnEngine::keepWorkers(int count)
{
    // count includes this engine: 2 leaves one entry in m_workers, 1 or less leaves none.
    // References that worker() gave to the dropped engines become invalid.
    while (!m_workers.empty() && static_cast<int>(m_workers.size()) + 1 > std::max(1, count))
        m_workers.pop_back();
}

std::map<QString, Tensor> OneDnnEngine::run(
    const std::map<QString, Tensor>& inputs, const std::vector<QString>& outputNames)
{
    const ModelSignature& signature = m_model->signature;
    const std::vector<QString> wanted = checkedOutputNames(signature, inputs, outputNames);
    std::vector<const Tensor*> given;
    std::vector<std::vector<int>> shapes;
    for (const TensorSpec& spec : signature.inputs()) {
        given.push_back(&inputs.at(spec.name));
        std::vector<int> shape = given.back()->shape();
        // The rank is tested first because shape[0] needs it. The first input is compared with
        // itself, so its batch size becomes the one the others must match.
        if (shape.size() != 4 || shape[0] != given.front()->shape()[0])
            throw AppError(QStringLiteral("The model inputs must be images of one batch size."));
        // Plans are made for a batch of one, so runs that differ only in batch size share a plan.
        shape[0] = 1;
        shapes.push_back(std::move(shape));
    }
    const int batch = given.front()->shape()[0];

    const int threads = ComputeGate::threads();
    const auto gate = ComputeGate::enter();
    const TeamSize team(threads);
    try {
        DnnlPlan& plan = planFor({ std::move(shapes), threads });
        // One arena and one scratchpad serve whichever plan runs, so a single engine must not run
        // two tiles at once; that takes a second worker.
        m_arena.reserve(plan.arenaBytes());
        m_scratchpad.reserve(plan.scratchpadBytes());
        std::vector<Tensor> outputs;
        for (std::vector<int> shape : plan.outputShapes()) {
            // The outputs are allocated for the whole batch, and each execution writes straight
            // into its item's part.
            shape[0] = batch;
            outputs.emplace_back(std::move(shape));
        }
        for (int item = 0; item < batch; ++item) {
            // Items lie one after another in a tensor: 2x3x64x64 has 24576 values, so item 1
            // starts at value 12288.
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
        // The plan computes all outputs whichever were asked for. The wanted ones are moved out by
        // their position in the signature, the others are freed on return.
        for (const QString& name : wanted) {
            const auto& specs = signature.outputs();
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
