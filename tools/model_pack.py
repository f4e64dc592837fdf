#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Builds the model archives a model host serves, from packaged real weights.

Each archive is "<key>.mlmodel.zip" and holds "<key>.mlmodel" (plus the
variants the model runner loads beside it, e.g. "ResrNDN.mlmodel" in
"Resr.mlmodel.zip"). Weights come from npm packages fetched into a cache
folder with `npm pack` and checked against pinned digests.

  super-resolution keys   @upscalerjs/esrgan-thick@1.0.0, 4x (MIT)
  Resr / ResrNDN          @upscalerjs/esrgan-medium / -slim @1.0.0, 4x (MIT)
  u2net                   ISNet of @imgly/background-removal-data@1.4.5
                          (AGPL-3.0): only with --with-u2net, never shipped

The build runs this for "RealESRGAN_x4plus" to make the archive that ships
with the program. Archives are written atomically and byte for byte the same
on every run.
"""

import argparse
import os
import sys
import zipfile

import npm_cache
import tfjs_layers
import tfjs_to_onnx

THICK = ("@upscalerjs/esrgan-thick@1.0.0", 1.0)
MEDIUM = ("@upscalerjs/esrgan-medium@1.0.0", 255.0)
SLIM = ("@upscalerjs/esrgan-slim@1.0.0", 255.0)
ISNET = ("@imgly/background-removal-data@1.4.5", None)

# key -> [(model file name in the archive, source)]
ARCHIVES = {
    "RealESRGAN_x4plus": [("RealESRGAN_x4plus.mlmodel", THICK)],
    "Resr": [("Resr.mlmodel", MEDIUM), ("ResrNDN.mlmodel", SLIM)],
    "MMRealSRGAN": [("MMRealSRGAN.mlmodel", THICK)],
    "RealESRGAN_x4plus_Large": [("RealESRGAN_x4plus_Large.mlmodel", THICK)],
    "A_ESRGAN_Single_half": [("A_ESRGAN_Single_half.mlmodel", THICK)],
    "RealESRGAN_x4plus_anime_6B": [("RealESRGAN_x4plus_anime_6B.mlmodel", THICK)],
    "u2net": [("u2net.mlmodel", ISNET)],
}
AGPL_KEYS = {"u2net"}
FIXED_TIME = (1980, 1, 1, 0, 0, 0)


class Packer:
    def __init__(self, cache):
        self.cache = cache
        self.converted = {}  # source -> model bytes

    def model_bytes(self, source):
        if source not in self.converted:
            spec, value_range = source
            tarball = npm_cache.fetch(spec, self.cache)
            if source == ISNET:
                import isnet_to_onnx

                model = isnet_to_onnx.convert(isnet_to_onnx.read_model_bytes(tarball))
            else:
                model = tfjs_to_onnx.convert(tfjs_layers.load_tarball(tarball, "package/models/x4"), value_range)
            self.converted[source] = model.SerializeToString()
        return self.converted[source]

    def write_archive(self, key, out):
        path = os.path.join(out, key + ".mlmodel.zip")
        partial = path + ".partial"
        with zipfile.ZipFile(partial, "w", zipfile.ZIP_DEFLATED) as archive:
            for name, source in ARCHIVES[key]:
                info = zipfile.ZipInfo(name, FIXED_TIME)
                info.compress_type = zipfile.ZIP_DEFLATED
                info.create_system = 3
                info.external_attr = 0o100644 << 16
                archive.writestr(info, self.model_bytes(source))
        os.replace(partial, path)
        return path


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--cache", required=True, help="folder that caches the npm tarballs")
    parser.add_argument("--out", required=True, help="folder to write the archives into")
    parser.add_argument("--with-u2net", action="store_true", help="also build u2net (AGPL-3.0 weights)")
    parser.add_argument("keys", nargs="*", help="model keys to build (default: all with permissive weights)")
    args = parser.parse_args()
    keys = args.keys or [k for k in ARCHIVES if k not in AGPL_KEYS]
    if args.with_u2net and "u2net" not in keys:
        keys.append("u2net")
    unknown = [k for k in keys if k not in ARCHIVES]
    if unknown:
        sys.exit("model_pack: no packaged weights for %s" % ", ".join(unknown))
    if "u2net" in keys and not args.with_u2net:
        sys.exit("model_pack: u2net uses AGPL-3.0 weights; pass --with-u2net to build it for yourself")
    os.makedirs(args.out, exist_ok=True)
    packer = Packer(args.cache)
    try:
        for key in keys:
            print("model_pack: wrote", packer.write_archive(key, args.out))
    except (ValueError, KeyError, OSError, npm_cache.FetchError) as error:
        sys.exit("model_pack: %s" % error)


if __name__ == "__main__":
    main()
