#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the pictures of the maker's applications that the promotion panel
shows: one icon per application (PNG, 128 x 128) and its pictures (WebP),
three 480 x 300 pictures for a card of the standard layout, one 360 x 480
picture for the side-picture card. Every picture is drawn here from shapes
and the DejaVu fonts (Debian's fonts-dejavu-core); nothing is taken from
elsewhere. Needs python3-pil; the output is the same on every run.

    tools/make_app_pictures.py KelvoKit/resources/KelvoKit_KelvoKit.bundle
"""
import math
import os
import sys

from PIL import Image, ImageDraw, ImageFilter, ImageFont

FONT_DIR = "/usr/share/fonts/truetype/dejavu"
ICON_SIZE = 128
PICTURE = (480, 300)
SIDE_PICTURE = (360, 480)
WEBP_QUALITY = 80


def font(name, size):
    return ImageFont.truetype(os.path.join(FONT_DIR, name), size)


SANS = "DejaVuSans.ttf"
SANS_BOLD = "DejaVuSans-Bold.ttf"
SERIF_BOLD = "DejaVuSerif-Bold.ttf"
SERIF_ITALIC = "DejaVuSerif-Italic.ttf"
MONO = "DejaVuSansMono.ttf"


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def vertical_gradient(size, top, bottom):
    w, h = size
    image = Image.new("RGB", size)
    draw = ImageDraw.Draw(image)
    for y in range(h):
        draw.line([(0, y), (w, y)], fill=mix(top, bottom, y / max(1, h - 1)))
    return image


# Icons ----------------------------------------------------------------------


def icon_base(top, bottom):
    """A rounded square filled with a gradient, on a transparent ground."""
    scale = 4  # drawn large and reduced, for smooth edges
    size = ICON_SIZE * scale
    fill = vertical_gradient((size, size), top, bottom).convert("RGBA")
    mask = Image.new("L", (size, size), 0)
    inset = 6 * scale
    ImageDraw.Draw(mask).rounded_rectangle(
        [inset, inset, size - inset, size - inset], radius=26 * scale, fill=255)
    icon = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    icon.paste(fill, (0, 0), mask)
    return icon, ImageDraw.Draw(icon), scale


def finish_icon(icon):
    return icon.resize((ICON_SIZE, ICON_SIZE), Image.LANCZOS)


def icon_lumvane():
    icon, d, s = icon_base((255, 170, 60), (214, 64, 110))
    # A lens with a spark: enlarging and improving.
    d.ellipse([34 * s, 30 * s, 84 * s, 80 * s], outline="white", width=9 * s)
    d.line([(76 * s, 72 * s), (98 * s, 94 * s)], fill="white", width=12 * s)
    cx, cy, r = 59 * s, 55 * s, 13 * s
    star = []
    for i in range(8):
        angle = math.pi / 4 * i - math.pi / 2
        radius = r if i % 2 == 0 else r * 0.32
        star.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
    d.polygon(star, fill="white")
    return finish_icon(icon)


def icon_tidescribe():
    icon, d, s = icon_base((64, 196, 220), (30, 96, 200))
    heights = [14, 30, 46, 30, 20, 38, 16]
    for i, h in enumerate(heights):
        x = (30 + i * 11) * s
        d.rounded_rectangle([x, (50 - h / 2) * s, x + 6 * s, (50 + h / 2) * s], radius=3 * s, fill="white")
    for i, w in enumerate([66, 52, 60]):
        y = (78 + i * 10) * s
        d.rounded_rectangle([30 * s, y, (30 + w) * s, y + 5 * s], radius=2 * s, fill=(255, 255, 255, 200))
    return finish_icon(icon)


def icon_framelet():
    icon, d, s = icon_base((120, 120, 140), (40, 40, 56))
    # Corner brackets of a capture area around a record dot.
    for (x, y, dx, dy) in [(28, 28, 1, 1), (100, 28, -1, 1), (28, 100, 1, -1), (100, 100, -1, -1)]:
        d.line([(x * s, y * s), ((x + 20 * dx) * s, y * s)], fill="white", width=7 * s)
        d.line([(x * s, y * s), (x * s, (y + 20 * dy) * s)], fill="white", width=7 * s)
    d.ellipse([48 * s, 48 * s, 80 * s, 80 * s], fill=(255, 69, 58))
    return finish_icon(icon)


def icon_glyphbox():
    icon, d, s = icon_base((250, 240, 220), (226, 206, 170))
    d.text((64 * s, 66 * s), "Ag", font=font(SERIF_BOLD, 58 * s), fill=(60, 44, 30), anchor="mm")
    d.line([(30 * s, 96 * s), (98 * s, 96 * s)], fill=(200, 80, 40), width=4 * s)
    return finish_icon(icon)


def icon_sheafy():
    icon, d, s = icon_base((255, 96, 80), (190, 30, 45))
    for i, shade in enumerate([(255, 255, 255, 120), (255, 255, 255, 180), (255, 255, 255, 255)]):
        o = (2 - i) * 8
        d.rounded_rectangle([(38 + o) * s, (26 - o + 8) * s, (82 + o) * s, (90 - o + 8) * s],
                            radius=5 * s, fill=shade)
    d.text((64 * s, 70 * s), "PDF", font=font(SANS_BOLD, 17 * s), fill=(190, 30, 45), anchor="mm")
    return finish_icon(icon)


def icon_cliptide():
    icon, d, s = icon_base((110, 210, 140), (24, 140, 100))
    d.rounded_rectangle([36 * s, 30 * s, 92 * s, 102 * s], radius=8 * s, fill="white")
    d.rounded_rectangle([50 * s, 22 * s, 78 * s, 38 * s], radius=5 * s, fill=(40, 90, 70))
    for i in range(4):
        y = (50 + i * 12) * s
        d.rounded_rectangle([46 * s, y, (82 - (i % 2) * 12) * s, y + 5 * s], radius=2 * s, fill=(24, 140, 100))
    return finish_icon(icon)


# Pictures -------------------------------------------------------------------


def window(size, accent, title):
    """A desktop background with an application window; returns the picture,
    its drawing context and the window's content rectangle."""
    w, h = size
    image = vertical_gradient(size, mix(accent, (255, 255, 255), 0.55), mix(accent, (40, 40, 60), 0.35))
    shadow = Image.new("RGBA", size, (0, 0, 0, 0))
    ImageDraw.Draw(shadow).rounded_rectangle([20, 24, w - 16, h - 10], radius=10, fill=(0, 0, 0, 90))
    image.paste(shadow.filter(ImageFilter.GaussianBlur(6)), (0, 0), shadow.filter(ImageFilter.GaussianBlur(6)))
    d = ImageDraw.Draw(image)
    d.rounded_rectangle([16, 16, w - 16, h - 16], radius=10, fill=(250, 250, 252))
    d.rounded_rectangle([16, 16, w - 16, 44], radius=10, fill=(232, 232, 236))
    d.rectangle([16, 34, w - 16, 44], fill=(232, 232, 236))
    for i, c in enumerate([(255, 95, 87), (254, 188, 46), (40, 200, 64)]):
        d.ellipse([28 + i * 16, 25, 38 + i * 16, 35], fill=c)
    d.text((w / 2, 30), title, font=font(SANS, 12), fill=(80, 80, 90), anchor="mm")
    return image, d, (24, 52, w - 24, h - 24)


def landscape(size, colour=True):
    """A small scene: sky, sun, hills and a lake."""
    w, h = size
    sky = ((120, 180, 240), (250, 210, 170)) if colour else ((150, 150, 150), (215, 215, 215))
    image = vertical_gradient(size, *sky)
    d = ImageDraw.Draw(image)
    sun = (255, 200, 80) if colour else (235, 235, 235)
    d.ellipse([w * 0.65, h * 0.12, w * 0.65 + h * 0.3, h * 0.42], fill=sun)
    hills = [((70, 130, 80), 0.55, 0.0), ((50, 100, 60), 0.68, 1.3)] if colour else \
        [((110, 110, 110), 0.55, 0.0), ((85, 85, 85), 0.68, 1.3)]
    for fill, base, phase in hills:
        points = [(0, h)]
        for x in range(0, w + 1, 4):
            points.append((x, h * base - math.sin(x / w * 5 + phase) * h * 0.08))
        points.append((w, h))
        d.polygon(points, fill=fill)
    lake = (70, 120, 190) if colour else (120, 120, 120)
    d.ellipse([w * 0.1, h * 0.78, w * 0.6, h * 1.05], fill=lake)
    return image


def sketch(size):
    """The scene as pencil lines on paper."""
    scene = landscape(size).convert("L").filter(ImageFilter.FIND_EDGES)
    scene = scene.point(lambda v: 255 - min(255, v * 3))
    return Image.merge("RGB", [scene, scene, scene.point(lambda v: max(0, v - 8))])


def split_view(image, d, area, left, right, labels):
    x0, y0, x1, y1 = area
    mid = (x0 + x1) // 2
    image.paste(left.resize((mid - x0, y1 - y0), Image.NEAREST), (x0, y0))
    image.paste(right.resize((x1 - mid, y1 - y0), Image.LANCZOS), (mid, y0))
    d.line([(mid, y0), (mid, y1)], fill="white", width=3)
    for x, text in [(x0 + 8, labels[0]), (mid + 8, labels[1])]:
        d.rounded_rectangle([x, y0 + 8, x + 70, y0 + 28], radius=6, fill=(0, 0, 0, 140))
        d.text((x + 35, y0 + 18), text, font=font(SANS_BOLD, 11), fill="white", anchor="mm")


def lumvane_pictures():
    out = []
    image, d, area = window(PICTURE, (214, 64, 110), "Lumvane+")
    small = landscape((54, 30))
    split_view(image, d, area, small, landscape((216, 224)), ("Before", "4x"))
    out.append(image)
    image, d, area = window(PICTURE, (255, 170, 60), "Lumvane+")
    split_view(image, d, area, landscape((216, 224), colour=False), landscape((216, 224)), ("B & W", "Colour"))
    out.append(image)
    image, d, area = window(PICTURE, (150, 110, 200), "Lumvane+")
    split_view(image, d, area, landscape((216, 224)), sketch((216, 224)), ("Photo", "Sketch"))
    out.append(image)
    return out


def text_lines(d, x, y, widths, colour, gap=14, height=6):
    for i, w in enumerate(widths):
        d.rounded_rectangle([x, y + i * gap, x + w, y + i * gap + height], radius=3, fill=colour)


def tidescribe_pictures():
    out = []
    accent = (30, 96, 200)
    image, d, (x0, y0, x1, y1) = window(PICTURE, accent, "Tidescribe")
    for i in range(0, x1 - x0, 4):
        amp = (math.sin(i / 9) * 0.6 + math.sin(i / 23) * 0.4) * 18 + 2
        d.line([(x0 + i, y0 + 28 - amp), (x0 + i, y0 + 28 + amp)], fill=accent, width=2)
    for row in range(5):
        y = y0 + 62 + row * 34
        d.text((x0 + 4, y), "00:0%d:%02d" % (row, row * 13 % 60), font=font(MONO, 11), fill=(120, 120, 130))
        text_lines(d, x0 + 80, y + 2, [300 - row * 23, 180 + row * 17], (70, 70, 80), gap=12, height=5)
    out.append(image)
    image, d, (x0, y0, x1, y1) = window(PICTURE, (64, 196, 220), "Tidescribe")
    languages = ["English", "Deutsch", "Français", "Español", "Italiano", "Nederlands", "Português"]
    for i, name in enumerate(languages):
        y = y0 + 6 + i * 30
        selected = i == 1
        if selected:
            d.rounded_rectangle([x0, y - 4, x0 + 160, y + 20], radius=6, fill=accent)
        d.text((x0 + 10, y), name, font=font(SANS, 13), fill="white" if selected else (50, 50, 60))
    text_lines(d, x0 + 190, y0 + 10, [220, 200, 230, 160, 210, 190, 120], (90, 90, 100), gap=26)
    out.append(image)
    image, d, (x0, y0, x1, y1) = window(PICTURE, (40, 130, 180), "Tidescribe")
    d.rectangle([x0, y0, x1, y1 - 50], fill=(20, 24, 32))
    d.rounded_rectangle([x0 + 60, y1 - 100, x1 - 60, y1 - 64], radius=4, fill=(0, 0, 0))
    d.text(((x0 + x1) / 2, y1 - 82), "and the river kept on running", font=font(SANS, 13), fill="white",
           anchor="mm")
    for i, label in enumerate(["SRT", "VTT", "TXT"]):
        x = x0 + 10 + i * 70
        d.rounded_rectangle([x, y1 - 38, x + 60, y1 - 12], radius=6, outline=accent, width=2)
        d.text((x + 30, y1 - 25), label, font=font(SANS_BOLD, 12), fill=accent, anchor="mm")
    out.append(image)
    return out


def framelet_pictures():
    out = []
    red = (255, 69, 58)
    image, d, (x0, y0, x1, y1) = window(PICTURE, (90, 90, 110), "Framelet")
    d.rectangle([x0, y0, x1, y1], fill=(200, 210, 225))
    text_lines(d, x0 + 20, y0 + 20, [160, 120, 180, 140, 100], (150, 160, 180), gap=18, height=8)
    sx0, sy0, sx1, sy1 = x0 + 150, y0 + 40, x1 - 40, y1 - 30
    for x in range(sx0, sx1, 10):
        d.line([(x, sy0), (min(x + 5, sx1), sy0)], fill=red, width=2)
        d.line([(x, sy1), (min(x + 5, sx1), sy1)], fill=red, width=2)
    for y in range(sy0, sy1, 10):
        d.line([(sx0, y), (sx0, min(y + 5, sy1))], fill=red, width=2)
        d.line([(sx1, y), (sx1, min(y + 5, sy1))], fill=red, width=2)
    d.ellipse([sx1 - 28, sy0 + 8, sx1 - 10, sy0 + 26], fill=red)
    d.text((sx0 + 8, sy1 - 20), "1280 x 720", font=font(MONO, 11), fill=red)
    out.append(image)
    image, d, (x0, y0, x1, y1) = window(PICTURE, (120, 120, 140), "Framelet")
    d.rectangle([x0, y0, x1, y1], fill=(245, 245, 248))
    d.rounded_rectangle([x0 + 30, y0 + 30, x0 + 200, y0 + 130], radius=8, fill=(220, 228, 240))
    d.rectangle([x0 + 240, y0 + 60, x1 - 30, y0 + 150], outline=red, width=3)
    d.line([(x0 + 200, y0 + 170), (x0 + 250, y0 + 150)], fill=red, width=4)
    d.polygon([(x0 + 250, y0 + 150), (x0 + 236, y0 + 148), (x0 + 244, y0 + 162)], fill=red)
    d.text((x0 + 100, y0 + 172), "Click here", font=font(SANS_BOLD, 14), fill=red)
    out.append(image)
    image, d, (x0, y0, x1, y1) = window(PICTURE, (60, 60, 80), "Framelet")
    d.rectangle([x0, y0, x1, y1], fill=(36, 36, 44))
    for i in range(6):
        fx = x0 + 10 + i * 70
        d.rounded_rectangle([fx, y0 + 30, fx + 62, y0 + 70], radius=4, fill=mix((70, 90, 140), (200, 120, 90), i / 5))
    d.line([(x0 + 10, y0 + 100), (x1 - 10, y0 + 100)], fill=(120, 120, 130), width=3)
    d.line([(x0 + 10, y0 + 100), (x0 + 190, y0 + 100)], fill=red, width=3)
    d.ellipse([x0 + 184, y0 + 94, x0 + 196, y0 + 106], fill="white")
    for i, label in enumerate(["MP4", "GIF"]):
        x = x1 - 150 + i * 70
        d.rounded_rectangle([x, y1 - 40, x + 60, y1 - 12], radius=6, fill=red if i == 0 else (90, 90, 100))
        d.text((x + 30, y1 - 26), label, font=font(SANS_BOLD, 12), fill="white", anchor="mm")
    out.append(image)
    return out


def glyphbox_pictures():
    out = []
    ink = (50, 40, 30)
    image, d, (x0, y0, x1, y1) = window(PICTURE, (200, 160, 110), "Glyphbox")
    faces = [SANS, SANS_BOLD, SERIF_BOLD, SERIF_ITALIC, MONO, "DejaVuSansCondensed.ttf",
             "DejaVuSans-ExtraLight.ttf", "DejaVuSerif.ttf"]
    for i, face in enumerate(faces):
        cx = x0 + 54 + (i % 4) * 108
        cy = y0 + 50 + (i // 4) * 112
        d.rounded_rectangle([cx - 48, cy - 44, cx + 48, cy + 44], radius=8, fill=(246, 240, 230))
        d.text((cx, cy - 6), "Aa", font=font(face, 34), fill=ink, anchor="mm")
        d.text((cx, cy + 30), face.replace(".ttf", "").replace("DejaVu", ""), font=font(SANS, 8),
               fill=(120, 110, 100), anchor="mm")
    out.append(image)
    image, d, (x0, y0, x1, y1) = window(PICTURE, (226, 206, 170), "Glyphbox")
    d.text((x0 + 10, y0 + 6), "Serif Bold", font=font(SANS, 11), fill=(120, 110, 100))
    d.text((x0 + 10, y0 + 26), "Quiet waves", font=font(SERIF_BOLD, 44), fill=ink)
    d.text((x0 + 10, y0 + 90), "The quick brown fox jumps over the lazy dog.", font=font(SERIF_ITALIC, 16),
           fill=ink)
    d.text((x0 + 10, y0 + 124), "ABCDEFGHIJKLM nopqrstuvwxyz 0123456789", font=font("DejaVuSerif.ttf", 14),
           fill=(90, 80, 70))
    for i, size in enumerate([10, 14, 20, 28]):
        d.text((x0 + 10 + i * 100, y1 - 50), "Aa", font=font(SERIF_BOLD, size), fill=ink)
    out.append(image)
    image, d, (x0, y0, x1, y1) = window(PICTURE, (180, 130, 90), "Glyphbox")
    mid = (x0 + x1) // 2
    d.line([(mid, y0), (mid, y1)], fill=(220, 210, 200), width=2)
    for i, (face, label) in enumerate([(SANS, "Sans"), (SERIF_BOLD, "Serif Bold")]):
        x = x0 + 10 + i * (mid - x0)
        d.text((x, y0 + 4), label, font=font(SANS, 11), fill=(120, 110, 100))
        d.text((x, y0 + 30), "Hamburg", font=font(face, 34), fill=ink)
        d.text((x, y0 + 90), "Kerning AV To", font=font(face, 20), fill=ink)
        d.text((x, y0 + 130), "fi fl ff 1/2", font=font(face, 20), fill=(200, 80, 40))
    out.append(image)
    return out


def page(d, x, y, w, h, accent, lines=5):
    d.rounded_rectangle([x, y, x + w, y + h], radius=3, fill="white", outline=(210, 210, 215))
    d.rectangle([x + 8, y + 8, x + w - 8, y + 8 + h // 6], fill=accent)
    text_lines(d, x + 8, y + 16 + h // 6, [w - 16 - (i % 3) * 10 for i in range(lines)], (190, 190, 196),
               gap=max(6, h // 12), height=3)


def sheafy_pictures():
    out = []
    accent = (190, 30, 45)
    image, d, (x0, y0, x1, y1) = window(PICTURE, (255, 96, 80), "Sheafy")
    d.rectangle([x0, y0, x1, y1], fill=(238, 238, 242))
    for i in range(5):
        page(d, x0 + 12 + i * 84, y0 + 24, 70, 96, mix(accent, (255, 180, 120), i / 4))
        d.text((x0 + 47 + i * 84, y0 + 132), "%d" % (i + 1), font=font(SANS, 11), fill=(100, 100, 110),
               anchor="mm")
    d.rounded_rectangle([x1 - 120, y1 - 44, x1 - 12, y1 - 12], radius=8, fill=accent)
    d.text((x1 - 66, y1 - 28), "Merge", font=font(SANS_BOLD, 13), fill="white", anchor="mm")
    out.append(image)
    image, d, (x0, y0, x1, y1) = window(PICTURE, (200, 60, 70), "Sheafy")
    d.rectangle([x0, y0, x1, y1], fill=(238, 238, 242))
    page(d, x0 + 20, y0 + 20, 120, 170, accent, lines=9)
    for i in range(3):
        page(d, x0 + 220 + i * 70, y0 + 20 + i * 22, 56, 80, accent, lines=3)
    d.line([(x0 + 150, y0 + 105), (x0 + 205, y0 + 105)], fill=accent, width=4)
    d.polygon([(x0 + 212, y0 + 105), (x0 + 200, y0 + 97), (x0 + 200, y0 + 113)], fill=accent)
    out.append(image)
    image, d, (x0, y0, x1, y1) = window(PICTURE, (170, 40, 60), "Sheafy")
    d.rectangle([x0, y0, x1, y1], fill=(238, 238, 242))
    for i, (label, ratio) in enumerate([("Original  12.4 MB", 1.0), ("Compressed  2.1 MB", 0.17)]):
        y = y0 + 30 + i * 60
        d.text((x0 + 12, y), label, font=font(SANS, 13), fill=(60, 60, 70))
        d.rounded_rectangle([x0 + 12, y + 22, x1 - 12, y + 36], radius=7, fill=(220, 220, 226))
        d.rounded_rectangle([x0 + 12, y + 22, x0 + 12 + (x1 - x0 - 24) * ratio, y + 36], radius=7, fill=accent)
    d.text((x0 + 12, y1 - 40), "Signed by you", font=font(SERIF_ITALIC, 20), fill=(40, 60, 140))
    out.append(image)
    return out


def cliptide_picture():
    w, h = SIDE_PICTURE
    image = vertical_gradient(SIDE_PICTURE, (236, 248, 240), (200, 232, 214))
    d = ImageDraw.Draw(image)
    d.rounded_rectangle([20, 20, w - 20, h - 20], radius=14, fill=(252, 252, 253), outline=(200, 210, 205))
    d.rounded_rectangle([36, 36, w - 36, 64], radius=8, fill=(238, 240, 239))
    d.text((50, 50), "Search history", font=font(SANS, 12), fill=(150, 150, 156), anchor="lm")
    items = [("Meeting moved to 3 pm", "Text"), ("https://example.org/guide", "Link"),
             ("#1e88e5", "Colour"), ("const size = 480;", "Code"), ("Invoice 2024-117.pdf", "File"),
             ("Thanks, see you there!", "Text"), ("+49 30 1234567", "Text")]
    for i, (text, kind) in enumerate(items):
        y = 80 + i * 52
        selected = i == 0
        d.rounded_rectangle([36, y, w - 36, y + 44], radius=8,
                            fill=(24, 140, 100) if selected else (244, 246, 245))
        colour = "white" if selected else (40, 44, 42)
        d.text((50, y + 15), text, font=font(MONO if kind == "Code" else SANS, 12), fill=colour, anchor="lm")
        d.text((50, y + 32), kind, font=font(SANS, 9), fill=(210, 240, 225) if selected else (140, 150, 145),
               anchor="lm")
        if kind == "Colour":
            d.rounded_rectangle([w - 70, y + 10, w - 46, y + 34], radius=5, fill=(30, 136, 229))
    return image


APPS = [
    ("lumvane", icon_lumvane, lumvane_pictures),
    ("tidescribe", icon_tidescribe, tidescribe_pictures),
    ("framelet", icon_framelet, framelet_pictures),
    ("glyphbox", icon_glyphbox, glyphbox_pictures),
    ("sheafy", icon_sheafy, sheafy_pictures),
    ("cliptide", icon_cliptide, lambda: [cliptide_picture()]),
]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, icon, pictures in APPS:
        icon().save(os.path.join(out, "appicon-%s.png" % name), optimize=True)
        for i, picture in enumerate(pictures(), start=1):
            picture.convert("RGB").save(os.path.join(out, "%s-%d.webp" % (name, i)), quality=WEBP_QUALITY,
                                        method=6)


if __name__ == "__main__":
    main()
