#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Evaluates a TensorFlow.js layers model directly with numpy, in float64.

This is the independent reference for the converter: it follows TensorFlow's
own semantics in NHWC layout (depthToSpace in NHWC order, "same" padding) and
shares no code with the ONNX writer. The CLI writes a reference case for a
packaged model: an input of the given size with a fixed seed and the
expected output, both float32 NCHW, plus <prefix>.json describing them.
"""

import argparse
import json
import os
import re
import sys

import numpy as np

import npm_cache
import tfjs_layers


def _conv2d(x, kernel, bias, config):
    kh, kw = kernel.shape[:2]
    dh, dw = config.get("dilation_rate", [1, 1])
    if config.get("padding") == "same":
        th, tw = (kh - 1) * dh, (kw - 1) * dw
        x = np.pad(x, ((0, 0), (th // 2, th - th // 2), (tw // 2, tw - tw // 2), (0, 0)))
    height = x.shape[1] - (kh - 1) * dh
    width = x.shape[2] - (kw - 1) * dw
    out = np.zeros((x.shape[0], height, width, kernel.shape[3]))
    for ky in range(kh):
        for kx in range(kw):
            patch = x[:, ky * dh : ky * dh + height, kx * dw : kx * dw + width, :]
            out += np.einsum("nhwc,co->nhwo", patch, kernel[ky, kx].astype(np.float64))
    if bias is not None and config.get("use_bias", True):
        out += bias
    return _activate(out, config.get("activation", "linear"))


def _activate(x, kind):
    if kind in (None, "linear"):
        return x
    if kind == "relu":
        return np.maximum(x, 0.0)
    if kind == "sigmoid":
        return 1.0 / (1.0 + np.exp(-x))
    if kind == "tanh":
        return np.tanh(x)
    raise ValueError("activation %r" % kind)


def _depth_to_space(x, scale):
    n, h, w, depth = x.shape
    c = depth // (scale * scale)
    x = x.reshape(n, h, w, scale, scale, c).transpose(0, 1, 3, 2, 4, 5)
    return x.reshape(n, h * scale, w * scale, c)


def evaluate(model, image, value_range=1.0):
    """Runs the model on image (NHWC, values 0..1) and returns its output in 0..1 (NHWC, float64)."""
    values = {}
    for layer in model.layers:
        kind, name, config = layer["class_name"], layer["name"], layer["config"]
        inputs = [values[n] for n in layer["inbound"]]
        if kind == "InputLayer":
            values[name] = image.astype(np.float64) * value_range
        elif kind == "Conv2D":
            kernel, bias = model.layer_weights(name)
            values[name] = _conv2d(inputs[0], kernel, bias, config)
        elif kind == "Activation":
            values[name] = _activate(inputs[0], config.get("activation"))
        elif kind == "Concatenate":
            values[name] = np.concatenate(inputs, axis=-1)
        elif kind == "Add":
            values[name] = sum(inputs[1:], inputs[0])
        elif kind == "MultiplyBeta":
            values[name] = inputs[0] * 0.2
        elif re.fullmatch(r"PixelShuffle(\d+)x", kind):
            scale = int(config.get("scale", re.fullmatch(r"PixelShuffle(\d+)x", kind).group(1)))
            values[name] = _depth_to_space(inputs[0], scale)
        elif kind == "UpSampling2D":
            sy, sx = config.get("size", [2, 2])
            values[name] = np.repeat(np.repeat(inputs[0], sy, axis=1), sx, axis=2)
        else:
            raise ValueError("layer class %s" % kind)
    return values[model.output_layers[0]] / value_range


def write_case(model, value_range, height, width, seed, prefix):
    """Writes <prefix>.input.f32 and <prefix>.expected.f32 (NCHW float32) and returns their description."""
    rng = np.random.default_rng(seed)
    image = rng.random((1, height, width, 3))
    expected = evaluate(model, image, value_range)
    np.ascontiguousarray(image.transpose(0, 3, 1, 2), dtype="<f4").tofile(prefix + ".input.f32")
    np.ascontiguousarray(expected.transpose(0, 3, 1, 2), dtype="<f4").tofile(prefix + ".expected.f32")
    return {
        "input": os.path.basename(prefix) + ".input.f32",
        "inputShape": [1, 3, height, width],
        "expected": os.path.basename(prefix) + ".expected.f32",
        "expectedShape": [1, 3, expected.shape[1], expected.shape[2]],
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--package", required=True, help="npm package spec, e.g. @upscalerjs/esrgan-thick@1.0.0")
    parser.add_argument("--model", default="models/x4", help="model folder inside the package")
    parser.add_argument("--cache", required=True, help="folder that caches npm tarballs")
    parser.add_argument("--size", type=int, default=8, help="side of the square test input")
    parser.add_argument("--seed", type=int, default=11)
    parser.add_argument("--value-range", type=float, default=1.0)
    parser.add_argument("prefix", help="path prefix of the files to write")
    args = parser.parse_args()
    try:
        tarball = npm_cache.fetch(args.package, args.cache)
        model = tfjs_layers.load_tarball(tarball, "package/" + args.model)
        case = write_case(model, args.value_range, args.size, args.size, args.seed, args.prefix)
        with open(args.prefix + ".json", "w") as f:
            json.dump(case, f, indent=1)
    except (ValueError, KeyError, OSError, npm_cache.FetchError) as error:
        sys.exit("tfjs_reference: %s" % error)


if __name__ == "__main__":
    main()
