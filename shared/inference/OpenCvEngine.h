// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include <opencv2/dnn.hpp>

#include "inference/InferenceEngine.h"

// The inference engine on OpenCV's DNN module: runs any ONNX graph OpenCV's
// importer accepts (float32, nodes in topological order), on all cores
// through OpenCV's thread pool.
class OpenCvEngine final : public InferenceEngine
{
public:
    // Loads an ONNX file whose inputs and outputs signature describes.
    // Throws AppError when OpenCV cannot import the graph.
    static std::unique_ptr<OpenCvEngine> load(const QString& onnxPath, ModelSignature signature);

    const ModelSignature& signature() const override { return m_signature; }
    std::map<QString, Tensor> run(
        const std::map<QString, Tensor>& inputs, const std::vector<QString>& outputNames = {}) override;

private:
    // cv::dnn::Net is a shared handle: copying it shares the network.
    OpenCvEngine(const cv::dnn::Net& net, ModelSignature signature);

    cv::dnn::Net m_net;
    ModelSignature m_signature;
};
