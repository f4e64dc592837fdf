#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Turns the ISNet background-removal model of @imgly/background-removal-data
into our model file format for the "u2net" key.

The package stores the fp16 model in content-addressed chunks listed in
dist/resources.json. The conversion joins and checks the chunks, widens every
fp16 tensor to fp32, retargets the Cast nodes to fp32, keeps only the mask
output "output", bakes the package's pre-processing (x * 255 - 128) / 256
into the graph so the input is RGB in 0..1, and sorts the nodes
topologically. The input stays 1 x 3 x 1024 x 1024.

The package is AGPL-3.0: the result is for the user's own machine and is
never shipped or committed.
"""

import hashlib
import json
import tarfile

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

import tfjs_to_onnx

RESOURCE = "/models/medium"


def read_model_bytes(tarball, resource=RESOURCE):
    """Joins the chunks of a resource of the package and checks their digests and offsets."""
    with tarfile.open(tarball, "r:gz") as archive:
        members = {m.name: m for m in archive.getmembers() if m.isfile()}

        def read(name):
            member = members.get("package/dist/" + name)
            if member is None:
                raise ValueError("package/dist/%s is not in %s" % (name, tarball))
            return archive.extractfile(member).read()

        entry = json.loads(read("resources.json"))[resource]
        data = bytearray()
        for chunk in entry["chunks"]:
            digest = chunk["hash"]
            if len(digest) != 64 or any(c not in "0123456789abcdef" for c in digest):
                raise ValueError("chunk name %r is not a digest" % digest)
            part = read(digest)
            if hashlib.sha256(part).hexdigest() != digest or chunk["offsets"] != [len(data), len(data) + len(part)]:
                raise ValueError("chunk %s of %s is damaged" % (digest, resource))
            data += part
        if len(data) != entry["size"]:
            raise ValueError("%s is %d bytes, expected %d" % (resource, len(data), entry["size"]))
        return bytes(data)


def _widen(tensor):
    if tensor.data_type != TensorProto.FLOAT16:
        return tensor
    return numpy_helper.from_array(numpy_helper.to_array(tensor).astype(np.float32), tensor.name)


def _sorted(nodes, available):
    ready, order, pending = set(available) | {""}, [], list(nodes)
    while pending:
        progress = [n for n in pending if all(i in ready for i in n.input)]
        if not progress:
            raise ValueError("the graph has a cycle or reads an unknown tensor")
        for node in progress:
            order.append(node)
            ready.update(node.output)
        pending = [n for n in pending if n not in progress]
    return order


def convert(data):
    """The fp32 model with its pre-processing baked in, from the package's fp16 model bytes."""
    model = onnx.load_from_string(data)
    graph = model.graph
    if [i.name for i in graph.input] != ["input"]:
        raise ValueError("expected one input named 'input'")
    initializers = [_widen(t) for t in graph.initializer]
    nodes = []
    for node in graph.node:
        node = onnx.NodeProto.FromString(node.SerializeToString())
        for attribute in node.attribute:
            if attribute.type == onnx.AttributeProto.TENSOR:
                attribute.t.CopyFrom(_widen(attribute.t))
            if node.op_type == "Cast" and attribute.name == "to" and attribute.i == TensorProto.FLOAT16:
                attribute.i = TensorProto.FLOAT
        nodes.append(node)

    # The graph reads "input"; feed it the scaled image instead.
    scaled = "input/normalised"
    for node in nodes:
        node.input[:] = [scaled if name == "input" else name for name in node.input]
    initializers += [
        numpy_helper.from_array(np.array(255.0 / 256.0, dtype=np.float32), "input/scale"),
        numpy_helper.from_array(np.array(-128.0 / 256.0, dtype=np.float32), "input/shift"),
    ]
    nodes = [
        helper.make_node("Mul", ["input", "input/scale"], ["input/scaled"], name="input/scaled"),
        helper.make_node("Add", ["input/scaled", "input/shift"], [scaled], name=scaled),
    ] + nodes

    # Keep only what the mask output needs.
    needed, kept = {"output"}, []
    for node in reversed(_sorted(nodes, ["input"] + [t.name for t in initializers])):
        if any(name in needed for name in node.output):
            kept.append(node)
            needed.update(node.input)
    kept.reverse()
    initializers = [t for t in initializers if t.name in needed]

    result_graph = helper.make_graph(
        kept,
        "isnet",
        [helper.make_tensor_value_info("input", TensorProto.FLOAT, [1, 3, 1024, 1024])],
        [helper.make_tensor_value_info("output", TensorProto.FLOAT, [1, 1, 1024, 1024])],
        initializers,
    )
    opset = max(o.version for o in model.opset_import if o.domain in ("", "ai.onnx"))
    result = helper.make_model(result_graph, opset_imports=[helper.make_opsetid("", opset)], producer_name="lumvane")
    result.ir_version = model.ir_version
    onnx.checker.check_model(result)
    return result


def main():
    import argparse
    import sys

    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("tarball", help="the npm tarball of @imgly/background-removal-data@1.4.5")
    parser.add_argument("output", help="the model file to write (u2net.mlmodel)")
    args = parser.parse_args()
    try:
        tfjs_to_onnx.save(convert(read_model_bytes(args.tarball)), args.output)
    except (ValueError, KeyError, OSError) as error:
        sys.exit("isnet_to_onnx: %s" % error)


if __name__ == "__main__":
    main()
