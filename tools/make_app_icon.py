#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the application icon: a rounded square in a blue-to-violet gradient,
a coarse pixel grid on the lower left turning into a smooth white sparkle on
the upper right (small pictures made large and clear). Writes PNG files of
the given sizes; the same input gives the same bytes.

    make_app_icon.py OUTPUT_FOLDER [SIZE ...]   (default sizes 256 128 64 48 32)
"""
import os
import struct
import sys
import zlib

import numpy as np

SUPERSAMPLE = 4


def rounded_square(n, radius):
    y, x = np.mgrid[0:n, 0:n] + 0.5
    cx = np.clip(x, radius, n - radius)
    cy = np.clip(y, radius, n - radius)
    return ((x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2).astype(np.float64)


def sparkle(n, cx, cy, r):
    """A four-pointed star: |dx|^p + |dy|^p <= r^p with p < 1 gives concave sides."""
    y, x = np.mgrid[0:n, 0:n] + 0.5
    dx = np.abs(x - cx) / r
    dy = np.abs(y - cy) / r
    p = 0.5
    return (dx ** p + dy ** p <= 1.0).astype(np.float64)


def draw(size):
    n = size * SUPERSAMPLE
    shape = rounded_square(n, 0.22 * n)
    t = np.linspace(0.0, 1.0, n)[:, None] * np.ones((1, n))
    top = np.array([0.23, 0.51, 0.96])
    bottom = np.array([0.49, 0.23, 0.93])
    rgb = top[None, None, :] * (1 - t[..., None]) + bottom[None, None, :] * t[..., None]
    # The coarse pixels: a 3 x 3 grid of squares with gaps, fading in.
    cell = 0.085 * n
    gap = 0.025 * n
    x0 = 0.16 * n
    y0 = 0.56 * n
    y, x = np.mgrid[0:n, 0:n] + 0.5
    for row in range(3):
        for col in range(3):
            if row + col < 2:
                continue
            left = x0 + col * (cell + gap)
            top_ = y0 + row * (cell + gap)
            square = (x >= left) & (x < left + cell) & (y >= top_) & (y < top_ + cell)
            alpha = 0.35 + 0.15 * (row + col)
            rgb[square] = rgb[square] * (1 - alpha) + alpha
    big = sparkle(n, 0.60 * n, 0.42 * n, 0.30 * n)
    small = sparkle(n, 0.80 * n, 0.74 * n, 0.10 * n)
    star = np.maximum(big, small)
    rgb = rgb * (1 - star[..., None]) + star[..., None]
    rgba = np.concatenate([rgb, shape[..., None]], axis=2)
    # Premultiplied box filter down to the size.
    rgba[..., :3] *= rgba[..., 3:4]
    rgba = rgba.reshape(size, SUPERSAMPLE, size, SUPERSAMPLE, 4).mean(axis=(1, 3))
    alpha = rgba[..., 3:4]
    rgba[..., :3] = np.where(alpha > 0, rgba[..., :3] / np.maximum(alpha, 1e-9), 0)
    return np.clip(np.round(rgba * 255), 0, 255).astype(np.uint8)


def png(pixels):
    height, width, _ = pixels.shape
    raw = b"".join(b"\x00" + pixels[row].tobytes() for row in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    sizes = [int(s) for s in sys.argv[2:]] or [256, 128, 64, 48, 32]
    os.makedirs(folder, exist_ok=True)
    for size in sizes:
        with open(os.path.join(folder, f"AppIcon-{size}.png"), "wb") as out:
            out.write(png(draw(size)))


if __name__ == "__main__":
    main()
