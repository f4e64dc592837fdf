# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads a TensorFlow.js layers model: model.json and its weight shards.

The model comes from a folder or from a folder inside an npm package tarball.
Only float32 weights are accepted; quantised shards are refused.
"""

import json
import os
import tarfile

import numpy as np


class TfjsModel:
    """A layers model: its layers in file order and its weights by name."""

    def __init__(self, layers, weights, input_layers, output_layers):
        self.layers = layers  # [{class_name, name, config, inbound: [names]}]
        self.weights = weights  # name -> np.ndarray (float32)
        self.input_layers = input_layers  # [names]
        self.output_layers = output_layers  # [names]

    def layer_weights(self, layer_name):
        """The kernel and the bias (or None) of a layer."""
        kernel = self.weights[layer_name + "/kernel"]
        bias = self.weights.get(layer_name + "/bias")
        return kernel, bias


def _inbound_names(layer):
    nodes = layer.get("inbound_nodes") or []
    if not nodes:
        return []
    if len(nodes) != 1:
        raise ValueError("layer %s is shared; shared layers are not supported" % layer["name"])
    return [entry[0] for entry in nodes[0]]


def parse(model_json, read_shard):
    """Builds a TfjsModel from the parsed model.json; read_shard(path) gives a shard's bytes."""
    if model_json.get("format") != "layers-model":
        raise ValueError("not a TensorFlow.js layers model (format %r)" % model_json.get("format"))
    topology = model_json["modelTopology"]
    config = topology.get("model_config", topology)["config"]
    layers = [
        {
            "class_name": layer["class_name"],
            "name": layer["name"],
            "config": layer.get("config", {}),
            "inbound": _inbound_names(layer),
        }
        for layer in config["layers"]
    ]
    weights = {}
    for group in model_json["weightsManifest"]:
        data = b"".join(read_shard(path) for path in group["paths"])
        offset = 0
        for spec in group["weights"]:
            if spec.get("dtype") != "float32" or "quantization" in spec:
                raise ValueError("weight %s is not plain float32" % spec["name"])
            count = int(np.prod(spec["shape"], dtype=np.int64))
            end = offset + 4 * count
            if end > len(data):
                raise ValueError("weight shards end before weight %s" % spec["name"])
            weights[spec["name"]] = np.frombuffer(data[offset:end], dtype="<f4").reshape(spec["shape"]).copy()
            offset = end
        if offset != len(data):
            raise ValueError("weight shards hold %d bytes more than the manifest lists" % (len(data) - offset))
    return TfjsModel(
        layers,
        weights,
        [entry[0] for entry in config["input_layers"]],
        [entry[0] for entry in config["output_layers"]],
    )


def load_folder(folder):
    """Reads model.json and its shards from a folder."""
    with open(os.path.join(folder, "model.json"), "rb") as f:
        model_json = json.load(f)

    def read_shard(path):
        if os.path.isabs(path) or ".." in path.split("/"):
            raise ValueError("shard path %r leaves the model folder" % path)
        with open(os.path.join(folder, path), "rb") as f:
            return f.read()

    return parse(model_json, read_shard)


def load_tarball(tarball, folder):
    """Reads model.json and its shards from folder (e.g. "package/models/x4") inside an npm tarball."""
    with tarfile.open(tarball, "r:gz") as archive:
        members = {m.name: m for m in archive.getmembers() if m.isfile()}

        def read(path):
            member = members.get(folder + "/" + path)
            if member is None or ".." in path.split("/"):
                raise ValueError("%s/%s is not in %s" % (folder, path, tarball))
            return archive.extractfile(member).read()

        return parse(json.loads(read("model.json")), read)
