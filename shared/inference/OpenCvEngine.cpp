// SPDX-License-Identifier: GPL-3.0-or-later
#include "OpenCvEngine.h"

#include <QFile>

#include "inference/ComputeGate.h"
#include "foundation/system/AppError.h"

namespace
{

// Loads an ONNX file into an OpenCV network set to run on the CPU, then evaluates it on named
// tensors. load() builds the engine and hands it the signature, against which run() resolves the
// requested output names. run() then sets the inputs on the member network, does one forward pass
// and copies the results out. OpenCV's exceptions leave both as AppError.
QString cvMessage(const cv::Exception& error) { return QString::fromStdString(error.err); }

} // namespace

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
        net.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
        net.setPreferableTarget(cv::dnn::DNN_TARGET_CPU);
        // The constructor is private, so std::make_unique could not reach it.
        return std::unique_ptr<OpenCvEngine>(new OpenCvEngine(net, std::move(signature)));
    } catch (const cv::Exception& error) {
        throw AppError(QStringLiteral("The model %1 could not be loaded: %2").arg(onnxPath, cvMessage(error)));
    }
}

std::map<QString, Tensor> OpenCvEngine::run(
    const std::map<QString, Tensor>& inputs, const std::vector<QString>& outputNames)
{
    // The order matters: the blob at index i below is stored under names[i].
    const std::vector<QString> names = checkedOutputNames(m_signature, inputs, outputNames);
    std::vector<cv::String> cvNames;
    cvNames.reserve(names.size());
    for (const QString& name : names)
        cvNames.push_back(name.toStdString());

    // Held until run() returns, so setting inputs, the forward pass and copying out all happen
    // within it.
    const auto gate = ComputeGate::enter();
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
            // The copy below reads total() floats in one stretch from the first, so a blob with
            // gaps between rows is packed by clone() first.
            const cv::Mat blob = blobs[i].isContinuous() ? blobs[i] : blobs[i].clone();
            // size.p points at dims ints: a 1x3x4x4 blob gives the shape {1, 3, 4, 4} and 48
            // values.
            std::vector<int> shape(blob.size.p, blob.size.p + blob.dims);
            const auto* begin = blob.ptr<float>();
            result.emplace(names[i], Tensor(std::move(shape), std::vector<float>(begin, begin + blob.total())));
        }
        return result;
    } catch (const cv::Exception& error) {
        throw AppError(QStringLiteral("The model could not be run: %1").arg(cvMessage(error)));
    }
}
