#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Converts a TensorFlow.js layers model of an image network into our model file format.

The result is an ONNX graph (opset 11, float32 only, nodes in topological
order) with one input "input" [1, 3, height, width] and one output "output",
both RGB in 0..1 in NCHW layout. A model trained on 0..255 values gets the
scaling baked into the graph (--value-range 255).

Supported layers: InputLayer, Conv2D (stride 1 with "same" padding, or
"valid"), Activation (relu, sigmoid, tanh, linear), Concatenate (channels),
Add, MultiplyBeta (x 0.2), PixelShuffle<s>x (depth to space, TF order) and
UpSampling2D (nearest). Depth to space and nearest upsampling are written as
ConvTranspose with kernel = stride = s and one-hot weights, which OpenCV's
importer runs at any input size.
"""

import argparse
import os
import re
import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

import tfjs_layers

OPSET = 11
IR_VERSION = 7
MULTIPLY_BETA = 0.2


def pixel_shuffle_weights(channels, scale):
    """ConvTranspose weights [s*s*C, C, s, s] that rearrange depth into space in TF (DCR) order."""
    weights = np.zeros((scale * scale * channels, channels, scale, scale), dtype=np.float32)
    for i in range(scale):
        for j in range(scale):
            for c in range(channels):
                weights[(i * scale + j) * channels + c, c, i, j] = 1.0
    return weights


def nearest_upsample_weights(channels, scale):
    """ConvTranspose weights [C, C, s, s] that repeat each pixel s x s times."""
    weights = np.zeros((channels, channels, scale, scale), dtype=np.float32)
    for c in range(channels):
        weights[c, c, :, :] = 1.0
    return weights


def same_pads(kernel, dilation):
    """ONNX pads for TF "same" padding at stride 1: [top, left, bottom, right]."""
    totals = [(k - 1) * d for k, d in zip(kernel, dilation)]
    begins = [t // 2 for t in totals]
    return begins + [t - b for t, b in zip(totals, begins)]


class _Graph:
    def __init__(self):
        self.nodes = []
        self.initializers = []
        self.channels = {}  # tensor name -> channel count

    def constant(self, name, array):
        self.initializers.append(numpy_helper.from_array(np.asarray(array, dtype=np.float32), name))
        return name

    def node(self, op, inputs, output, channels, **attrs):
        self.nodes.append(helper.make_node(op, inputs, [output], name=output, **attrs))
        self.channels[output] = channels
        return output


def _topological(layers):
    by_name = {layer["name"]: layer for layer in layers}
    done, order = set(), []

    def visit(layer, path):
        if layer["name"] in done:
            return
        if layer["name"] in path:
            raise ValueError("the layer graph has a cycle at %s" % layer["name"])
        for name in layer["inbound"]:
            if name not in by_name:
                raise ValueError("layer %s reads the unknown layer %s" % (layer["name"], name))
            visit(by_name[name], path | {layer["name"]})
        done.add(layer["name"])
        order.append(layer)

    for layer in layers:
        visit(layer, set())
    return order


def _activation(graph, kind, source, output):
    ops = {"relu": "Relu", "sigmoid": "Sigmoid", "tanh": "Tanh"}
    if kind in (None, "linear"):
        return graph.node("Identity", [source], output, graph.channels[source])
    if kind not in ops:
        raise ValueError("activation %r is not supported" % kind)
    return graph.node(ops[kind], [source], output, graph.channels[source])


def _conv2d(graph, model, layer, source):
    config = layer["config"]
    name = layer["name"]
    if config.get("data_format", "channels_last") != "channels_last":
        raise ValueError("Conv2D %s is not channels_last" % name)
    kernel, bias = model.layer_weights(name)
    strides = list(config.get("strides", [1, 1]))
    dilation = list(config.get("dilation_rate", [1, 1]))
    groups = int(config.get("groups", 1))
    kernel_shape = list(kernel.shape[:2])
    if config.get("padding") == "same":
        if strides != [1, 1]:
            raise ValueError("Conv2D %s: 'same' padding is supported at stride 1 only" % name)
        pads = same_pads(kernel_shape, dilation)
    elif config.get("padding") == "valid":
        pads = [0, 0, 0, 0]
    else:
        raise ValueError("Conv2D %s: padding %r is not supported" % (name, config.get("padding")))
    inputs = [source, graph.constant(name + "/W", kernel.transpose(3, 2, 0, 1))]
    if bias is not None and config.get("use_bias", True):
        inputs.append(graph.constant(name + "/B", bias))
    activation = config.get("activation", "linear")
    conv_out = name if activation in (None, "linear") else name + "/conv"
    graph.node(
        "Conv",
        inputs,
        conv_out,
        int(kernel.shape[3]),
        kernel_shape=kernel_shape,
        strides=strides,
        dilations=dilation,
        pads=pads,
        group=groups,
    )
    if conv_out != name:
        _activation(graph, activation, conv_out, name)
    return name


def _conv_transpose(graph, name, source, weights, scale):
    graph.constant(name + "/W", weights)
    return graph.node(
        "ConvTranspose",
        [source, name + "/W"],
        name,
        weights.shape[1],
        kernel_shape=[scale, scale],
        strides=[scale, scale],
        pads=[0, 0, 0, 0],
    )


def convert(model, value_range=1.0, height=None, width=None):
    """Returns the ONNX model of a TfjsModel. value_range is the model's pixel scale (1 or 255)."""
    if len(model.input_layers) != 1 or len(model.output_layers) != 1:
        raise ValueError("the model must have one input and one output")
    graph = _Graph()
    tensors = {}  # layer name -> tensor name
    for layer in _topological(model.layers):
        kind, name, config = layer["class_name"], layer["name"], layer["config"]
        sources = [tensors[n] for n in layer["inbound"]]
        if kind == "InputLayer":
            shape = config.get("batch_input_shape", [None, None, None, 3])
            if shape[-1] != 3:
                raise ValueError("the input must have three channels")
            graph.channels["input"] = 3
            tensors[name] = "input"
            if value_range != 1.0:
                tensors[name] = graph.node("Mul", ["input", graph.constant("input/range", value_range)], name, 3)
            continue
        if kind == "Conv2D":
            tensors[name] = _conv2d(graph, model, layer, sources[0])
        elif kind == "Activation":
            tensors[name] = _activation(graph, config.get("activation"), sources[0], name)
        elif kind == "Concatenate":
            if config.get("axis", -1) not in (-1, 3):
                raise ValueError("Concatenate %s joins along axis %r, not channels" % (name, config.get("axis")))
            channels = sum(graph.channels[s] for s in sources)
            tensors[name] = graph.node("Concat", sources, name, channels, axis=1)
        elif kind == "Add":
            total = sources[0]
            for index, other in enumerate(sources[1:]):
                out = name if index == len(sources) - 2 else "%s/%d" % (name, index)
                total = graph.node("Add", [total, other], out, graph.channels[sources[0]])
            tensors[name] = total
        elif kind == "MultiplyBeta":
            beta = graph.constant(name + "/beta", MULTIPLY_BETA)
            tensors[name] = graph.node("Mul", [sources[0], beta], name, graph.channels[sources[0]])
        elif re.fullmatch(r"PixelShuffle(\d+)x", kind):
            scale = int(config.get("scale", re.fullmatch(r"PixelShuffle(\d+)x", kind).group(1)))
            depth = graph.channels[sources[0]]
            if depth % (scale * scale):
                raise ValueError("%s: %d channels do not split into %d x %d" % (name, depth, scale, scale))
            weights = pixel_shuffle_weights(depth // (scale * scale), scale)
            tensors[name] = _conv_transpose(graph, name, sources[0], weights, scale)
        elif kind == "UpSampling2D":
            size = list(config.get("size", [2, 2]))
            if size[0] != size[1] or config.get("interpolation", "nearest") != "nearest":
                raise ValueError("UpSampling2D %s: only square nearest upsampling is supported" % name)
            weights = nearest_upsample_weights(graph.channels[sources[0]], size[0])
            tensors[name] = _conv_transpose(graph, name, sources[0], weights, size[0])
        else:
            raise ValueError("layer %s of class %s is not supported" % (name, kind))

    last = tensors[model.output_layers[0]]
    if graph.channels[last] != 3:
        raise ValueError("the output must have three channels")
    if value_range != 1.0:
        last = graph.node("Mul", [last, graph.constant("output/range", 1.0 / value_range)], "output/scaled", 3)
    graph.nodes.append(helper.make_node("Identity", [last], ["output"], name="output"))

    free = height is None or width is None
    dims = [1, 3, "height" if free else height, "width" if free else width]
    onnx_graph = helper.make_graph(
        graph.nodes,
        "converted",
        [helper.make_tensor_value_info("input", TensorProto.FLOAT, dims)],
        [helper.make_tensor_value_info("output", TensorProto.FLOAT, [1, 3, None, None])],
        graph.initializers,
    )
    result = helper.make_model(onnx_graph, opset_imports=[helper.make_opsetid("", OPSET)], producer_name="lumvane")
    result.ir_version = IR_VERSION
    onnx.checker.check_model(result)
    return result


def save(model, path):
    """Writes the model atomically: a failed run never leaves a partial file at path."""
    partial = path + ".partial"
    onnx.save(model, partial)
    os.replace(partial, path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("model_folder", help="folder with model.json and its weight shards")
    parser.add_argument("output", help="the model file to write (<name>.mlmodel)")
    parser.add_argument("--value-range", type=float, default=1.0, help="pixel scale the model was trained on")
    args = parser.parse_args()
    try:
        save(convert(tfjs_layers.load_folder(args.model_folder), args.value_range), args.output)
    except (ValueError, KeyError, OSError) as error:
        sys.exit("tfjs_to_onnx: %s" % error)


if __name__ == "__main__":
    main()
