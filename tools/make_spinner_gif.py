#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws resources/Spinner.gif: eight dots on a ring, one bright dot moving
round with a fading trail, eight frames of 100 ms, looping, on a transparent
background. Standard library only; the output is the same on every run.

    tools/make_spinner_gif.py resources/Spinner.gif
"""
import math
import struct
import sys

SIZE = 48
DOTS = 8
RING = 16.0
DOT_RADIUS = 4.2
DELAY_CS = 10  # hundredths of a second per frame
# Index 0 is transparent; then the trail from faint to bright.
PALETTE = [(0, 0, 0), (200, 200, 204), (142, 142, 147), (10, 132, 255)]
MIN_CODE_SIZE = 2


def frame_pixels(step):
    pixels = bytearray(SIZE * SIZE)
    centre = (SIZE - 1) / 2.0
    for dot in range(DOTS):
        angle = 2 * math.pi * dot / DOTS - math.pi / 2
        cx = centre + RING * math.cos(angle)
        cy = centre + RING * math.sin(angle)
        behind = (step - dot) % DOTS
        colour = 3 if behind == 0 else (2 if behind <= 2 else 1)
        for y in range(SIZE):
            for x in range(SIZE):
                if (x - cx) ** 2 + (y - cy) ** 2 <= DOT_RADIUS ** 2:
                    pixels[y * SIZE + x] = colour
    return pixels


class BitWriter:
    def __init__(self):
        self.data = bytearray()
        self.bits = 0
        self.count = 0

    def write(self, code, width):
        self.bits |= code << self.count
        self.count += width
        while self.count >= 8:
            self.data.append(self.bits & 0xFF)
            self.bits >>= 8
            self.count -= 8

    def flush(self):
        if self.count:
            self.data.append(self.bits & 0xFF)
        return bytes(self.data)


def lzw(pixels):
    clear = 1 << MIN_CODE_SIZE
    end = clear + 1
    out = BitWriter()

    def reset():
        return {(i,): i for i in range(clear)}, end + 1, MIN_CODE_SIZE + 1

    table, next_code, width = reset()
    out.write(clear, width)
    current = ()
    for p in pixels:
        extended = current + (p,)
        if extended in table:
            current = extended
            continue
        out.write(table[current], width)
        # The decoder widens its codes once the next free code reaches the
        # current width's range.
        if next_code >= (1 << width) and width < 12:
            width += 1
        if next_code < 4096:
            table[extended] = next_code
            next_code += 1
        else:
            out.write(clear, width)
            table, next_code, width = reset()
        current = (p,)
    out.write(table[current], width)
    if next_code >= (1 << width) and width < 12:
        width += 1
    out.write(end, width)
    return out.flush()


def sub_blocks(data):
    chunks = bytearray()
    for i in range(0, len(data), 255):
        piece = data[i:i + 255]
        chunks.append(len(piece))
        chunks += piece
    chunks.append(0)
    return bytes(chunks)


def gif():
    out = bytearray(b"GIF89a")
    # Logical screen: global colour table of 4 entries (size field 1).
    out += struct.pack("<HHBBB", SIZE, SIZE, 0x80 | 0x01, 0, 0)
    for r, g, b in PALETTE:
        out += bytes((r, g, b))
    # Loop for ever.
    out += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01" + struct.pack("<H", 0) + b"\x00"
    for step in range(DOTS):
        # Restore to background after each frame; index 0 transparent.
        out += b"\x21\xF9\x04" + bytes((0x08 | 0x01,)) + struct.pack("<H", DELAY_CS) + b"\x00\x00"
        out += b"\x2C" + struct.pack("<HHHHB", 0, 0, SIZE, SIZE, 0)
        out.append(MIN_CODE_SIZE)
        out += sub_blocks(lzw(frame_pixels(step)))
    out += b"\x3B"
    return bytes(out)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with open(sys.argv[1], "wb") as f:
        f.write(gif())
