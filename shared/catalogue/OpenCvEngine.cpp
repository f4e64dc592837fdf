// SPDX-License-Identifier: GPL-3.0-or-later
#include "OpenCvEngine.h"

#include <algorithm>

#include <QFile>

#include "foundation/AppError.h"

namespace
{

// Runs an ONNX network on the CPU through OpenCV, guarded by a signature that names its inputs and
// outputs. Loading pairs the network with that signature; a run first checks the given names and
// shapes against it, then sets the inputs, runs the network and copies the results into tensors of
// their own. Inputs are stored in the shared m_net, so two runs on one engine must not overlap.
// OpenCV's exceptions from loading and running leave as AppError.
QString shapeText(const std::vector<int>& shape)
{
    QStringList dims;
    for (const int dim : shape)
        dims.append(dim < 0 ? QStringLiteral("?") : QString::number(dim));
    return QLatin1Char('[') + dims.join(QLatin1Char(',')) + QLatin1Char(']');
}

// The rank must match exactly, while a declared size of zero or less accepts any size:
// [-1,3,64,64] takes [2,3,64,64] but neither [3,64,64] nor [2,1,64,64].
bool fits(const std::vector<int>& declared, const std::vector<int>& given)
{
    if (declared.size() != given.size())
        return false;
    for (std::size_t i = 0; i < declared.size(); ++i) {
        if (declared[i] > 0 && declared[i] != given[i])
            return false;
    }
    return true;
}

QString cvMessage(const cv::Exception& error) { return QString::fromStdString(error.err); }

} // namespace

// Copying a cv::dnn::Net copies a handle to the same network, not its weights.
OpenCvEngine::OpenCvEngine(const cv::dnn::Net& net, ModelSignature signature)
    : m_net(net)
    , m_signature(std::move(signature))
{
}

std::unique_ptr<OpenCvEngine> OpenCvEngine::load(const QString& onnxPath, ModelSignature signature)
{
    if (!QFile::exists(onnxPath))
        throw AppError(QStringLiteral("The model file %1 does not exist.").arg(onnxPath));
    try {
        cv::dnn::Net net = cv::dnn::readNetFromONNX(onnxPath.toStdString());
        if (net.empty())
            throw AppError(QStringLiteral("The model %1 has no layers.").arg(onnxPath));
        // Backend and target are set explicitly so that the choice does not depend on OpenCV's
        // defaults.
        net.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
        net.setPreferableTarget(cv::dnn::DNN_TARGET_CPU);
        return std::unique_ptr<OpenCvEngine>(new OpenCvEngine(net, std::move(signature)));
    } catch (const cv::Exception& error) {
        throw AppError(QStringLiteral("The model %1 could not be loaded: %2").arg(onnxPath, cvMessage(error)));
    }
}

std::map<QString, Tensor> OpenCvEngine::run(
    const std::map<QString, Tensor>& inputs, const std::vector<QString>& outputNames)
{
    for (const TensorSpec& spec : m_signature.inputs()) {
        const auto given = inputs.find(spec.name);
        if (given == inputs.end())
            throw AppError(QStringLiteral("The model input \"%1\" is missing.").arg(spec.name));
        if (!fits(spec.shape, given->second.shape())) {
            throw AppError(QStringLiteral("The model input \"%1\" must be %2, not %3.")
                               .arg(spec.name, shapeText(spec.shape), shapeText(given->second.shape())));
        }
    }
    // The loop above proves that every declared input is present; this one refuses extra names.
    // Together they make the two sets of names equal.
    for (const auto& given : inputs) {
        const auto& specs = m_signature.inputs();
        if (std::none_of(specs.begin(), specs.end(), [&](const TensorSpec& spec) { return spec.name == given.first; }))
            throw AppError(QStringLiteral("The model has no input \"%1\".").arg(given.first));
    }
    // An empty request means all declared outputs, in the signature's order.
    std::vector<QString> names = outputNames;
    if (names.empty()) {
        for (const TensorSpec& spec : m_signature.outputs())
            names.push_back(spec.name);
    }
    // Filled in the same order as names, which is what lets blobs[i] be stored under names[i]
    // below.
    std::vector<cv::String> cvNames;
    for (const QString& name : names) {
        const auto& outputs = m_signature.outputs();
        if (std::none_of(outputs.begin(), outputs.end(), [&](const TensorSpec& spec) { return spec.name == name; }))
            throw AppError(QStringLiteral("The model has no output \"%1\".").arg(name));
        cvNames.push_back(name.toStdString());
    }

    try {
        for (const auto& [name, tensor] : inputs) {
            // OpenCV copies the blob into the network, so the view over the
            // caller's tensor is only read.
            const cv::Mat blob(static_cast<int>(tensor.shape().size()),
                tensor.shape().data(),
                CV_32F,
                const_cast<float*>(tensor.data()));
            m_net.setInput(blob, name.toStdString());
        }
        std::vector<cv::Mat> blobs;
        m_net.forward(blobs, cvNames);
        std::map<QString, Tensor> result;
        for (std::size_t i = 0; i < blobs.size(); ++i) {
            // The copy below reads the values as one run of memory, so a blob with gaps between
            // its rows is first cloned into a continuous one.
            const cv::Mat blob = blobs[i].isContinuous() ? blobs[i] : blobs[i].clone();
            std::vector<int> shape(blob.size.p, blob.size.p + blob.dims);
            const auto* begin = blob.ptr<float>();
            // Copies the floats out, so the result does not depend on OpenCV's buffers. A
            // 1x3x128x128 blob has dims 4 and total 49152. If a name was requested twice, emplace
            // keeps the first entry.
            result.emplace(names[i], Tensor(std::move(shape), std::vector<float>(begin, begin + blob.total())));
        }
        return result;
    } catch (const cv::Exception& error) {
        throw AppError(QStringLiteral("The model could not be run: %1").arg(cvMessage(error)));
    }
}
