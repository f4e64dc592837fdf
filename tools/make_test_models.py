#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the tiny models the tests run, one per model role, plus the
converter fixture.

Role models (ONNX, float32, opset 11), each "<name>.mlmodel":
  sr_free_x4       "input" [1,3,H,W] free -> "output" [1,3,4H,4W]: a 3x3
                   convolution (nearest neighbour plus a small neighbour
                   term) followed by a pixel shuffle
  sr_fixed_x4      the same network with the input fixed at 64 x 64
  mask_fixed       "input" [1,3,64,64] -> "output" [1,1,64,64], a sigmoid of
                   the brightness (a saliency-mask stand-in)
  pen_fixed_<N>    "input" [1,3,N,N] -> "output" [1,1,N,N] in -1..1 (tanh of
                   an edge filter), N = 128, 256, 512
  cartoon_1024     "input" [1,3,1024,1024] -> "output" [1,3,1024,1024],
                   0.8 x + 0.1 per channel
  colorizer        "input" [1,1,256,256] (L, 0..100) -> "var_518"
                   [1,2,256,256]: a = 0.4 L - 20, b = -0.3 L + 15
  colorizer_a_only the colouriser with only the a channel: "var_518"
                   [1,1,256,256]
  size_probe       "input" [1,3,H,W] free -> "output" [1,1,1,1] =
                   1 - 128 / W: tells the width the model was given (0 for
                   128, 0.5 for 256, 0.75 for 512) in the pencil models'
                   -1..1 range
  legacy_inputs    mask_fixed with its weights also listed as inputs

Engine models, for comparing the inference engines (random weights):
  engine_ops       "input" [1,3,H,W] free -> "output" [1,3,2H,2W] and "aux"
                   [1,12,2*ceil(H/2),2*ceil(W/2)]: every operator the oneDNN
                   engine runs, in the patterns it folds (constant Mul into
                   convolutions, BatchNormalization, fused activations and
                   residual Add, dense and unaligned concatenations), and
                   each of them standing alone as well
  engine_shuffle   "input" [1,3,20,24] -> "output" and "crd" [1,3,40,48]:
                   DepthToSpace in DCR and CRD order (OpenCV needs it fixed)
  engine_fallback  "input" [1,3,16,16] -> "output": a convolution and Tanh,
                   an operator only OpenCV runs, with an input and its
                   expected output computed here ("engine_fallback.input.f32",
                   "engine_fallback.expected.f32")

Converter fixture: a small TensorFlow.js layers model with random weights
using every supported layer ("tfjs_fixture/"), its conversions at value
ranges 1 and 255, and reference cases computed by tfjs_reference, listed in
"tfjs_fixture.cases.json".
"""

import argparse
import json
import os

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

import tfjs_layers
import tfjs_reference
import tfjs_to_onnx

SEED = 20240611


def _model(nodes, inputs, outputs, initializers):
    graph = helper.make_graph(nodes, "test", inputs, outputs, [numpy_helper.from_array(a, n) for n, a in initializers])
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", tfjs_to_onnx.OPSET)])
    model.ir_version = tfjs_to_onnx.IR_VERSION
    onnx.checker.check_model(model)
    return model


def _image_input(channels, height, width, name="input"):
    return helper.make_tensor_value_info(name, TensorProto.FLOAT, [1, channels, height, width])


def super_resolution(height, width):
    rng = np.random.default_rng(SEED)
    scale, channels = 4, 3
    weights = (rng.standard_normal((scale * scale * channels, channels, 3, 3)) * 0.01).astype(np.float32)
    for sub in range(scale * scale):
        for c in range(channels):
            weights[sub * channels + c, c, 1, 1] += 1.0
    nodes = [
        helper.make_node("Conv", ["input", "conv/W"], ["features"], kernel_shape=[3, 3], pads=[1, 1, 1, 1]),
        helper.make_node(
            "ConvTranspose", ["features", "shuffle/W"], ["output"], kernel_shape=[scale, scale], strides=[scale, scale]
        ),
    ]
    out_h = None if height is None else 4 * height
    out_w = None if width is None else 4 * width
    return _model(
        nodes,
        [_image_input(3, height or "height", width or "width")],
        [_image_input(3, out_h, out_w, "output")],
        [("conv/W", weights), ("shuffle/W", tfjs_to_onnx.pixel_shuffle_weights(channels, scale))],
    )


def mask(size):
    luma = np.array([[[[0.299]], [[0.587]], [[0.114]]]], dtype=np.float32) * 8.0
    nodes = [
        helper.make_node("Conv", ["input", "luma/W", "luma/B"], ["logit"], kernel_shape=[1, 1]),
        helper.make_node("Sigmoid", ["logit"], ["output"]),
    ]
    return _model(
        nodes,
        [_image_input(3, size, size)],
        [_image_input(1, size, size, "output")],
        [("luma/W", luma), ("luma/B", np.array([-4.0], dtype=np.float32))],
    )


def pen(size):
    edge = np.array([[-1, -1, -1], [-1, 8, -1], [-1, -1, -1]], dtype=np.float32)
    weights = np.stack([edge * 0.299, edge * 0.587, edge * 0.114])[np.newaxis] * 4.0
    nodes = [
        helper.make_node("Conv", ["input", "edge/W", "edge/B"], ["edges"], kernel_shape=[3, 3], pads=[1, 1, 1, 1]),
        helper.make_node("Tanh", ["edges"], ["output"]),
    ]
    return _model(
        nodes,
        [_image_input(3, size, size)],
        [_image_input(1, size, size, "output")],
        [("edge/W", weights.astype(np.float32)), ("edge/B", np.array([0.5], dtype=np.float32))],
    )


def cartoon(size):
    weights = (np.eye(3, dtype=np.float32) * 0.8).reshape(3, 3, 1, 1)
    nodes = [helper.make_node("Conv", ["input", "tone/W", "tone/B"], ["output"], kernel_shape=[1, 1])]
    return _model(
        nodes,
        [_image_input(3, size, size)],
        [_image_input(3, size, size, "output")],
        [("tone/W", weights), ("tone/B", np.full(3, 0.1, dtype=np.float32))],
    )


def colorizer(channels=2):
    weights = np.array([0.4, -0.3], dtype=np.float32)[:channels]
    nodes = [helper.make_node("Conv", ["input", "ab/W", "ab/B"], ["var_518"], kernel_shape=[1, 1])]
    return _model(
        nodes,
        [_image_input(1, 256, 256)],
        [_image_input(channels, 256, 256, "var_518")],
        [
            ("ab/W", weights.reshape(channels, 1, 1, 1)),
            ("ab/B", np.array([-20.0, 15.0], dtype=np.float32)[:channels]),
        ],
    )


def size_probe():
    """Ones, summed over each pixel and its left and right neighbours (2 at
    the side edges, 3 inside), averaged: 3 - 2 / W, then scaled to 1 - 128 / W."""
    nodes = [
        helper.make_node("Conv", ["input", "ones/W", "ones/B"], ["ones"], kernel_shape=[1, 1]),
        helper.make_node("Conv", ["ones", "row/W"], ["row_sums"], kernel_shape=[1, 3], pads=[0, 1, 0, 1]),
        helper.make_node("GlobalAveragePool", ["row_sums"], ["mean"]),
        helper.make_node("Conv", ["mean", "scale/W", "scale/B"], ["output"], kernel_shape=[1, 1]),
    ]
    return _model(
        nodes,
        [_image_input(3, "height", "width")],
        [_image_input(1, 1, 1, "output")],
        [
            ("ones/W", np.zeros((1, 3, 1, 1), dtype=np.float32)),
            ("ones/B", np.ones(1, dtype=np.float32)),
            ("row/W", np.ones((1, 1, 1, 3), dtype=np.float32)),
            ("scale/W", np.full((1, 1, 1, 1), 64.0, dtype=np.float32)),
            ("scale/B", np.array([-191.0], dtype=np.float32)),
        ],
    )


def legacy_inputs():
    """The mask model with its weights also listed as graph inputs, as older exporters write them."""
    model = mask(64)
    for tensor in model.graph.initializer:
        model.graph.input.append(helper.make_tensor_value_info(tensor.name, TensorProto.FLOAT, list(tensor.dims)))
    onnx.checker.check_model(model)
    return model


def _random(rng, *shape, scale=1.0):
    return (rng.standard_normal(shape) * scale).astype(np.float32)


def engine_ops():
    rng = np.random.default_rng(SEED + 2)
    consts = []

    def const(name, array):
        consts.append((name, np.asarray(array, dtype=np.float32)))
        return name

    def conv(name, source, cin, cout, k, stride=1, pad=None):
        pad = k // 2 if pad is None else pad
        w = const(name + "/W", _random(rng, cout, cin, k, k, scale=1.0 / np.sqrt(cin * k * k)))
        b = const(name + "/B", _random(rng, cout, scale=0.1))
        return helper.make_node(
            "Conv", [source, w, b], [name], kernel_shape=[k, k], strides=[stride, stride], pads=[pad] * 4
        )

    def per_channel(values):
        return np.asarray(values, dtype=np.float32).reshape(-1, 1, 1)

    nodes = [
        helper.make_node("Mul", ["input", const("range", np.array(255.0, dtype=np.float32))], ["scaled"]),
        conv("a/conv", "scaled", 3, 16, 3),
        helper.make_node(
            "BatchNormalization",
            [
                "a/conv",
                const("bn/scale", rng.uniform(0.5, 1.5, 16)),
                const("bn/bias", rng.uniform(-0.2, 0.2, 16)),
                const("bn/mean", rng.uniform(-0.5, 0.5, 16) * 255),
                const("bn/var", rng.uniform(0.5, 2.0, 16) * 255 * 255),
            ],
            ["a/bn"],
        ),
        helper.make_node("Relu", ["a/bn"], ["a"]),
        conv("b/conv", "a", 16, 16, 3),
        helper.make_node("LeakyRelu", ["b/conv"], ["b"], alpha=0.1),
        helper.make_node("Concat", ["a", "b"], ["ab"], axis=1),
        conv("d/conv", "ab", 32, 16, 1),
        helper.make_node("Mul", ["d/conv", const("beta", np.array([0.2], dtype=np.float32))], ["d/beta"]),
        helper.make_node("Add", ["d/beta", "a"], ["d"]),
        helper.make_node("PRelu", ["d", const("slopes", per_channel(rng.uniform(0.0, 0.3, 16)))], ["e"]),
        helper.make_node("MaxPool", ["e"], ["p"], kernel_shape=[3, 3], strides=[1, 1], pads=[1, 1, 1, 1]),
        helper.make_node("Mul", ["p", const("half", np.array(0.5, dtype=np.float32))], ["p/half"]),
        helper.make_node("Add", ["p/half", "e"], ["s"]),
        helper.make_node("Mul", ["s", const("gain", per_channel(rng.uniform(0.5, 2.0, 16)))], ["s/gain"]),
        helper.make_node("Add", ["s/gain", const("offset", per_channel(rng.uniform(-0.5, 0.5, 16)))], ["s/shift"]),
        helper.make_node("Sigmoid", ["s/shift"], ["g"]),
        conv("up/conv", "g", 16, 16, 3),
        helper.make_node(
            "ConvTranspose",
            ["up/conv", const("up/W", _random(rng, 16, 8, 4, 4, scale=0.25)), const("up/B", _random(rng, 8))],
            ["up"],
            kernel_shape=[4, 4],
            strides=[2, 2],
            pads=[1, 1, 1, 1],
        ),
        conv("out/conv", "up", 8, 3, 3),
        helper.make_node("Sigmoid", ["out/conv"], ["output"]),
        conv("down/conv", "g", 16, 8, 3, stride=2),
        conv("side/conv", "down/conv", 8, 4, 1),
        helper.make_node("Concat", ["down/conv", "side/conv"], ["down/cat"], axis=1),
        helper.make_node(
            "Resize",
            ["down/cat", const("roi", np.zeros(0)), const("scales", [1.0, 1.0, 2.0, 2.0])],
            ["aux"],
            mode="nearest",
        ),
    ]
    return _model(
        nodes,
        [_image_input(3, "height", "width")],
        [_image_input(3, None, None, "output"), _image_input(12, None, None, "aux")],
        consts,
    )


def engine_shuffle():
    rng = np.random.default_rng(SEED + 3)
    weights = _random(rng, 12, 3, 3, 3, scale=0.3)
    nodes = [
        helper.make_node("Conv", ["input", "conv/W"], ["features"], kernel_shape=[3, 3], pads=[1, 1, 1, 1]),
        helper.make_node("DepthToSpace", ["features"], ["output"], blocksize=2, mode="DCR"),
        helper.make_node("DepthToSpace", ["features"], ["crd"], blocksize=2, mode="CRD"),
    ]
    return _model(
        nodes,
        [_image_input(3, 20, 24)],
        [_image_input(3, 40, 48, "output"), _image_input(3, 40, 48, "crd")],
        [("conv/W", weights)],
    )


def engine_fallback(out):
    rng = np.random.default_rng(SEED + 4)
    weights = _random(rng, 3, 3, 3, 3, scale=0.5)
    nodes = [
        helper.make_node("Conv", ["input", "conv/W"], ["features"], kernel_shape=[3, 3], pads=[1, 1, 1, 1]),
        helper.make_node("Tanh", ["features"], ["output"]),
    ]
    image = rng.random((1, 3, 16, 16)).astype(np.float32)
    padded = np.pad(image[0].astype(np.float64), ((0, 0), (1, 1), (1, 1)))
    features = np.zeros((3, 16, 16))
    for o in range(3):
        for i in range(3):
            for y in range(3):
                for x in range(3):
                    features[o] += weights[o, i, y, x] * padded[i, y : y + 16, x : x + 16]
    np.ascontiguousarray(image, dtype="<f4").tofile(os.path.join(out, "engine_fallback.input.f32"))
    np.ascontiguousarray(np.tanh(features)[np.newaxis], dtype="<f4").tofile(
        os.path.join(out, "engine_fallback.expected.f32")
    )
    return _model(
        nodes,
        [_image_input(3, 16, 16)],
        [_image_input(3, 16, 16, "output")],
        [("conv/W", weights)],
    )


def _layer(kind, name, inbound, **config):
    config["name"] = name
    return {"class_name": kind, "name": name, "config": config, "inbound_nodes": [[[n, 0, 0, {}] for n in inbound]]}


def write_tfjs_fixture(folder):
    """A small layers model in TensorFlow.js format with two weight shards."""
    rng = np.random.default_rng(SEED + 1)
    convs = []  # (name, kernel, inputs, outputs)

    def conv(name, inbound, k, cin, cout, padding="same", activation="linear"):
        convs.append((name, k, cin, cout))
        return _layer(
            "Conv2D",
            name,
            [inbound],
            filters=cout,
            kernel_size=[k, k],
            strides=[1, 1],
            padding=padding,
            dilation_rate=[1, 1],
            activation=activation,
            use_bias=True,
            data_format="channels_last",
        )

    layers = [
        {
            "class_name": "InputLayer",
            "name": "LR",
            "config": {"batch_input_shape": [None, None, None, 3], "name": "LR"},
            "inbound_nodes": [],
        },
        conv("c1", "LR", 3, 3, 8, activation="relu"),
        conv("c2", "c1", 3, 8, 4),
        _layer("Activation", "c2_relu", ["c2"], activation="relu"),
        _layer("Concatenate", "cat", ["c1", "c2_relu"], axis=3),
        conv("lff", "cat", 1, 12, 8, padding="valid"),
        _layer("MultiplyBeta", "beta", ["lff"]),
        _layer("Add", "sum", ["c1", "beta"]),
        conv("wide", "sum", 5, 8, 8),
        conv("pre", "wide", 3, 8, 12),
        _layer("PixelShuffle2x", "shuffle", ["pre"], scale=2),
        conv("post", "shuffle", 3, 3, 6),
        _layer("UpSampling2D", "up", ["post"], size=[2, 2], interpolation="nearest"),
        conv("SR", "up", 3, 6, 3),
    ]
    specs, blobs = [], []
    for name, k, cin, cout in convs:
        kernel = (rng.standard_normal((k, k, cin, cout)) / np.sqrt(k * k * cin)).astype("<f4")
        bias = (rng.standard_normal(cout) * 0.1).astype("<f4")
        specs += [
            {"name": name + "/kernel", "shape": list(kernel.shape), "dtype": "float32"},
            {"name": name + "/bias", "shape": [cout], "dtype": "float32"},
        ]
        blobs += [kernel.tobytes(), bias.tobytes()]
    data = b"".join(blobs)
    half = len(data) // 2
    os.makedirs(folder, exist_ok=True)
    shards = ["group1-shard1of2.bin", "group1-shard2of2.bin"]
    for shard, part in zip(shards, (data[:half], data[half:])):
        with open(os.path.join(folder, shard), "wb") as f:
            f.write(part)
    model_json = {
        "format": "layers-model",
        "generatedBy": "lumvane test fixture",
        "modelTopology": {
            "model_config": {
                "class_name": "Functional",
                "config": {
                    "name": "fixture",
                    "layers": layers,
                    "input_layers": [["LR", 0, 0]],
                    "output_layers": [["SR", 0, 0]],
                },
            }
        },
        "weightsManifest": [{"paths": shards, "weights": specs}],
    }
    with open(os.path.join(folder, "model.json"), "w") as f:
        json.dump(model_json, f, indent=1)


def write_converter_fixture(out):
    folder = os.path.join(out, "tfjs_fixture")
    write_tfjs_fixture(folder)
    model = tfjs_layers.load_folder(folder)
    cases = []
    for value_range, name in ((1.0, "tfjs_fixture"), (255.0, "tfjs_fixture_255")):
        tfjs_to_onnx.save(tfjs_to_onnx.convert(model, value_range), os.path.join(out, name + ".mlmodel"))
        for index, (height, width) in enumerate(((1, 1), (5, 7), (12, 9))):
            prefix = os.path.join(out, "%s_%dx%d" % (name, height, width))
            case = tfjs_reference.write_case(model, value_range, height, width, SEED + index, prefix)
            case["model"] = name + ".mlmodel"
            cases.append(case)
    with open(os.path.join(out, "tfjs_fixture.cases.json"), "w") as f:
        json.dump(cases, f, indent=1)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("out", help="folder to write into")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    models = {
        "sr_free_x4": super_resolution(None, None),
        "sr_fixed_x4": super_resolution(64, 64),
        "mask_fixed": mask(64),
        "cartoon_1024": cartoon(1024),
        "colorizer": colorizer(),
        "colorizer_a_only": colorizer(channels=1),
        "size_probe": size_probe(),
        "legacy_inputs": legacy_inputs(),
        "engine_ops": engine_ops(),
        "engine_shuffle": engine_shuffle(),
        "engine_fallback": engine_fallback(args.out),
    }
    for size in (128, 256, 512):
        models["pen_fixed_%d" % size] = pen(size)
    for name, model in models.items():
        tfjs_to_onnx.save(model, os.path.join(args.out, name + ".mlmodel"))
    write_converter_fixture(args.out)


if __name__ == "__main__":
    main()
