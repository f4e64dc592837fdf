#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the three pictures of the preferences page about the file manager,
each 1000 x 520 pixels (shown at half that size):

    AP0.png  a file manager window with image files selected and their
             context menu open on the "Lumvane Quick Action" entry;
    AP3.png  the confirmation after the page's button: the four places the
             action was added to;
    AP2.png  where the entry shows after the file manager is reopened: the
             context menu of Dolphin and Thunar, the Scripts menu of Files
             and the Open With menu of any file manager.

Everything is drawn here from shapes and the DejaVu fonts (Debian's
fonts-dejavu-core); nothing is taken from elsewhere. Needs python3-pil; the
output is the same on every run.

    tools/make_integration_pictures.py resources
"""
import os
import sys

from PIL import Image, ImageDraw, ImageFilter, ImageFont

FONT_DIR = "/usr/share/fonts/truetype/dejavu"
SIZE = (1000, 520)

DESK = (96, 112, 136)
WINDOW = (246, 245, 244)
SIDEBAR = (235, 234, 232)
TITLE_BAR = (225, 223, 221)
TEXT = (46, 52, 54)
DIM_TEXT = (119, 118, 123)
ACCENT = (53, 132, 228)
MENU = (255, 255, 255)
LINE = (214, 212, 209)
VIOLET = (124, 77, 255)


def font(size, bold=False):
    name = "DejaVuSans-Bold.ttf" if bold else "DejaVuSans.ttf"
    return ImageFont.truetype(os.path.join(FONT_DIR, name), size)


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def shadow(image, box, radius=14, offset=6, strength=90):
    """A soft shadow under a rounded box."""
    layer = Image.new("RGBA", image.size, (0, 0, 0, 0))
    x0, y0, x1, y1 = box
    ImageDraw.Draw(layer).rounded_rectangle(
        [x0, y0 + offset, x1, y1 + offset], radius=radius, fill=(0, 0, 0, strength))
    image.alpha_composite(layer.filter(ImageFilter.GaussianBlur(12)))


def sparkle(draw, cx, cy, r, fill):
    """The action's mark: a four-pointed star."""
    k = r * 0.28
    draw.polygon([(cx, cy - r), (cx + k, cy - k), (cx + r, cy), (cx + k, cy + k),
                  (cx, cy + r), (cx - k, cy + k), (cx - r, cy), (cx - k, cy - k)], fill=fill)


# A few landscapes for the thumbnails: sky top and bottom, sun, hills.
PALETTES = [
    ((86, 140, 214), (190, 222, 245), (255, 214, 90), (70, 130, 80), (40, 96, 60)),
    ((255, 140, 90), (255, 210, 150), (255, 246, 200), (120, 80, 110), (70, 50, 80)),
    ((40, 50, 110), (120, 110, 170), (240, 240, 220), (50, 70, 100), (25, 35, 60)),
    ((120, 190, 220), (220, 240, 250), (255, 230, 120), (170, 150, 110), (120, 100, 70)),
    ((150, 150, 150), (225, 225, 225), (250, 250, 250), (110, 110, 110), (60, 60, 60)),
    ((90, 170, 160), (200, 240, 220), (255, 200, 120), (60, 120, 120), (30, 80, 90)),
]


def landscape(w, h, palette):
    top, bottom, sun, hill, far = palette
    image = Image.new("RGB", (w, h))
    draw = ImageDraw.Draw(image)
    for y in range(h):
        draw.line([(0, y), (w, y)], fill=mix(top, bottom, y / max(1, h - 1)))
    draw.ellipse([w * 0.62, h * 0.16, w * 0.82, h * 0.16 + w * 0.2], fill=sun)
    draw.polygon([(0, h * 0.72), (w * 0.3, h * 0.42), (w * 0.55, h * 0.7), (w * 0.8, h * 0.5),
                  (w, h * 0.68), (w, h), (0, h)], fill=far)
    draw.polygon([(0, h * 0.86), (w * 0.35, h * 0.66), (w * 0.7, h * 0.88), (w, h * 0.78),
                  (w, h), (0, h)], fill=hill)
    return image


def window(image, box, title):
    """A plain window frame with its title; returns the content box."""
    draw = ImageDraw.Draw(image)
    shadow(image, box)
    x0, y0, x1, y1 = box
    draw.rounded_rectangle(box, radius=12, fill=WINDOW, outline=LINE, width=2)
    draw.rounded_rectangle([x0, y0, x1, y0 + 52], radius=12, fill=TITLE_BAR)
    draw.rectangle([x0 + 2, y0 + 40, x1 - 2, y0 + 52], fill=TITLE_BAR)
    draw.line([(x0, y0 + 52), (x1, y0 + 52)], fill=LINE, width=2)
    draw.text(((x0 + x1) / 2, y0 + 26), title, font=font(22, True), fill=TEXT, anchor="mm")
    # Minimise, maximise and close, at the trailing end.
    for i, mark in enumerate(["close", "maximise", "minimise"]):
        cx, cy = x1 - 30 - i * 38, y0 + 26
        draw.ellipse([cx - 13, cy - 13, cx + 13, cy + 13], fill=(208, 206, 204))
        if mark == "close":
            draw.line([(cx - 5, cy - 5), (cx + 5, cy + 5)], fill=TEXT, width=3)
            draw.line([(cx - 5, cy + 5), (cx + 5, cy - 5)], fill=TEXT, width=3)
        elif mark == "maximise":
            draw.rectangle([cx - 5, cy - 5, cx + 5, cy + 5], outline=TEXT, width=2)
        else:
            draw.line([(cx - 5, cy + 4), (cx + 5, cy + 4)], fill=TEXT, width=3)
    return (x0, y0 + 54, x1, y1)


def menu(image, origin, items, width=350):
    """A context menu at origin. Items: text, or None for a separator; a
    tuple (text, highlighted, submenu, marked) for more. Returns the boxes of
    the items by text."""
    draw = ImageDraw.Draw(image)
    row, gap = 46, 17
    rows = [item if isinstance(item, tuple) else (item, False, False, False) for item in items]
    height = 12 + sum(gap if text is None else row for text, *_ in rows)
    x0, y0 = origin
    box = (x0, y0, x0 + width, y0 + height)
    shadow(image, box, radius=10, offset=4, strength=110)
    draw.rounded_rectangle(box, radius=10, fill=MENU, outline=LINE, width=2)
    y = y0 + 6
    boxes = {}
    for text, highlighted, submenu, marked in rows:
        if text is None:
            draw.line([(x0 + 14, y + gap // 2), (x0 + width - 14, y + gap // 2)], fill=LINE, width=2)
            y += gap
            continue
        item = (x0 + 6, y, x0 + width - 6, y + row)
        colour = TEXT
        if highlighted:
            draw.rounded_rectangle(item, radius=7, fill=ACCENT)
            colour = (255, 255, 255)
        if marked:
            sparkle(draw, x0 + 30, y + row / 2, 13, (255, 255, 255) if highlighted else VIOLET)
        draw.text((x0 + 52, y + row / 2), text, font=font(20), fill=colour, anchor="lm")
        if submenu:
            cx, cy = x0 + width - 26, y + row / 2
            draw.polygon([(cx - 5, cy - 8), (cx + 4, cy), (cx - 5, cy + 8)], fill=colour)
        boxes[text] = item
        y += row
    return boxes


def file_manager(image, box, selected):
    """A file manager window on the pictures folder, some files selected;
    returns the boxes of the thumbnails."""
    x0, y0, x1, y1 = window(image, box, "Pictures")
    draw = ImageDraw.Draw(image)
    draw.rectangle([x0 + 2, y0, x0 + 190, y1 - 14], fill=SIDEBAR)
    draw.rounded_rectangle([x0 + 2, y1 - 30, x0 + 190, y1 - 2], radius=11, fill=SIDEBAR)
    draw.rectangle([x0 + 170, y1 - 30, x0 + 190, y1 - 2], fill=SIDEBAR)
    for i, place in enumerate(["Home", "Desktop", "Pictures", "Downloads", "Trash"]):
        y = y0 + 22 + i * 44
        if place == "Pictures":
            draw.rounded_rectangle([x0 + 10, y - 6, x0 + 180, y + 34], radius=7, fill=(210, 222, 240))
        draw.text((x0 + 28, y + 14), place, font=font(20, place == "Pictures"), fill=TEXT, anchor="lm")
    thumbs = []
    names = ["beach.jpg", "sunset.png", "night sky.jpg", "dunes.webp", "old photo.tif", "lake.avif"]
    for i, name in enumerate(names):
        col, line = i % 3, i // 3
        tx, ty = x0 + 220 + col * 190, y0 + 24 + line * 190
        tile = (tx, ty, tx + 160, ty + 170)
        if i in selected:
            draw.rounded_rectangle([tx - 8, ty - 8, tx + 168, ty + 178], radius=10, fill=(210, 222, 240),
                                   outline=ACCENT, width=3)
        image.paste(landscape(160, 110, PALETTES[i]), (tx, ty + 6))
        draw.rectangle([tx, ty + 6, tx + 159, ty + 115], outline=LINE, width=1)
        draw.text((tx + 80, ty + 142), name, font=font(18), fill=TEXT, anchor="mm")
        thumbs.append(tile)
    return thumbs


def desk():
    image = Image.new("RGBA", SIZE, DESK + (255,))
    draw = ImageDraw.Draw(image)
    for y in range(SIZE[1]):
        draw.line([(0, y), (SIZE[0], y)], fill=mix((88, 104, 140), (150, 120, 170), y / SIZE[1]) + (255,))
    return image


def pointer(draw, x, y):
    draw.polygon([(x, y), (x, y + 30), (x + 8, y + 23), (x + 14, y + 36), (x + 19, y + 34),
                  (x + 13, y + 21), (x + 23, y + 21)], fill=(255, 255, 255), outline=(0, 0, 0))


def picture_overview():
    image = desk()
    thumbs = file_manager(image, (40, 30, 900, 500), selected={0, 1})
    x, y = thumbs[1][0] + 110, thumbs[1][1] + 70
    menu(image, (x + 6, y + 6), [
        "Open",
        None,
        ("Lumvane Quick Action", True, False, True),
        ("Open With", False, True, False),
        None,
        "Copy",
        "Rename…",
        "Move to Trash",
    ])
    pointer(ImageDraw.Draw(image), x + 300, y + 86)
    return image


def picture_added():
    image = desk()
    # The preferences window behind, then the message in front of it.
    x0, y0, x1, y1 = window(image, (60, 40, 940, 500), "Preferences")
    draw = ImageDraw.Draw(image)
    draw.text((x0 + 40, y0 + 40), "1. Add Lumvane to your file manager's menus", font=font(21), fill=TEXT)
    draw.rounded_rectangle([x1 - 250, y0 + 30, x1 - 40, y0 + 76], radius=8, fill=ACCENT)
    draw.text((x1 - 145, y0 + 53), "Click here to add", font=font(19, True), fill=(255, 255, 255), anchor="mm")
    box = (190, 196, 810, 496)
    shadow(image, box, radius=14, offset=8, strength=140)
    draw.rounded_rectangle(box, radius=14, fill=MENU, outline=LINE, width=2)
    sparkle(draw, 240, 240, 22, VIOLET)
    draw.text((280, 222), "Lumvane Quick Action is now", font=font(22, True), fill=TEXT)
    draw.text((280, 252), "in your file manager's menus.", font=font(22, True), fill=TEXT)
    places = [("Open With", "in every file manager"), ("Dolphin", "context menu"),
              ("Files", "Scripts menu"), ("Thunar", "custom action")]
    for i, (where, what) in enumerate(places):
        y = 308 + i * 38
        draw.ellipse([240, y - 13, 266, y + 13], fill=(46, 194, 126))
        draw.line([(246, y), (252, y + 7), (261, y - 6)], fill=(255, 255, 255), width=4)
        draw.text((284, y), where, font=font(20, True), fill=TEXT, anchor="lm")
        draw.text((420, y), what, font=font(20), fill=DIM_TEXT, anchor="lm")
    draw.rounded_rectangle([690, 440, 790, 480], radius=8, fill=ACCENT)
    draw.text((740, 460), "OK", font=font(20, True), fill=(255, 255, 255), anchor="mm")
    return image


def picture_menus():
    image = desk()
    draw = ImageDraw.Draw(image)
    columns = [10, 340, 670]
    width = 320
    for x, caption in zip(columns, ["Dolphin, Thunar", "Files: Scripts", "Any: Open With"]):
        draw.text((x + width / 2, 56), caption, font=font(22, True), fill=(255, 255, 255), anchor="mm")
    menu(image, (columns[0], 100), [
        "Open",
        None,
        ("Lumvane Quick Action", True, False, True),
        ("Open With", False, True, False),
        None,
        "Copy",
        "Rename…",
        "Move to Trash",
    ], width=width)
    # Files and the others: the entry in a submenu, cascading below its item.
    for x, items, parent in [
        (columns[1], ["Open", "Open With…", None, ("Scripts", True, True, False), None, "Copy", "Rename…",
                      "Move to Trash"], "Scripts"),
        (columns[2], ["Open", None, ("Open With", True, True, False), None, "Copy", "Rename…", "Move to Trash"],
         "Open With"),
    ]:
        boxes = menu(image, (x, 100), items, width=width)
        entries = [("Lumvane Quick Action", True, False, True)]
        if parent == "Open With":
            entries = ["Image Viewer"] + entries + ["Other Application…"]
        menu(image, (x + 14, boxes[parent][3] + 12), entries, width=width - 14)
    return image


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, draw in [("AP0", picture_overview), ("AP3", picture_added), ("AP2", picture_menus)]:
        draw().convert("RGB").save(os.path.join(out, name + ".png"), optimize=True)


if __name__ == "__main__":
    main()
