#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Makes the three demonstration pictures from photographs that Debian's
python3-skimage package ships (public domain or CC0, credited in
resources/CREDITS), scaled down so a first try of the 4x model is quick.

    make_demo_pictures.py SKIMAGE_DATA_FOLDER OUTPUT_FOLDER

SKIMAGE_DATA_FOLDER is skimage/data of the package, e.g. unpacked with
`apt-get download python3-skimage && dpkg-deb -x python3-skimage_*.deb tree`.
"""
import os
import sys

from PIL import Image

# name: (source file, crop box as fractions of the picture, longest side)
PICTURES = {
    "Demo-Picture": ("astronaut.png", (0.15, 0.0, 0.85, 0.7), 320),
    "Demo-Library": ("chelsea.png", (0.0, 0.0, 1.0, 1.0), 320),
    "Demo-Anime": ("coffee.png", (0.1, 0.0, 0.9, 1.0), 320),
}


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    source, output = sys.argv[1], sys.argv[2]
    os.makedirs(output, exist_ok=True)
    for name, (file, box, side) in PICTURES.items():
        picture = Image.open(os.path.join(source, file)).convert("RGB")
        w, h = picture.size
        picture = picture.crop((int(box[0] * w), int(box[1] * h), int(box[2] * w), int(box[3] * h)))
        scale = side / max(picture.size)
        size = (round(picture.width * scale), round(picture.height * scale))
        picture = picture.resize(size, Image.LANCZOS)
        picture.save(os.path.join(output, name + ".jpeg"), "JPEG", quality=90, optimize=True)


if __name__ == "__main__":
    main()
