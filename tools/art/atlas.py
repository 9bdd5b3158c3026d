"""Writing single sprites and packed atlases in the format the engine reads."""

import json
import os
import re

from PIL import Image

PAD = 2


def _natural(name):
    return [int(t) if t.isdigit() else t for t in re.split(r"(\d+)", name)]


def save_png(img, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img = img.convert("RGBA")
    img.save(path, format="PNG", optimize=False, compress_level=9)


def pack(sprites, width):
    """Shelf-pack sprites {name: Sprite} into one image of the given width.
    Returns (image, {name: rect}). Deterministic: sorted by height, then name."""
    order = sorted(sprites, key=lambda n: (-sprites[n].img.size[1], _natural(n)))
    x, y, shelf = PAD, PAD, 0
    rects = {}
    for n in order:
        w, h = sprites[n].img.size
        if w + 2 * PAD > width:
            raise SystemExit("art: sprite %s is wider than its atlas" % n)
        if x + w + PAD > width:
            x, y, shelf = PAD, y + shelf + PAD, 0
        rects[n] = [x, y, w, h]
        x += w + PAD
        shelf = max(shelf, h)
    height = y + shelf + PAD
    height = (height + 3) // 4 * 4
    sheet = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    for n, (rx, ry, w, h) in rects.items():
        sheet.paste(sprites[n].img, (rx, ry))
    return sheet, rects


class Sprite:
    """One picture of an atlas with its optional nine-slice border and pivot."""

    def __init__(self, img, border=None, pivot=None):
        self.img = img
        self.border = border
        self.pivot = pivot


def write_atlas(root, res_path, sprites, width=1024):
    for n, sp in sprites.items():
        if sp.border is not None:
            left, bottom, right, top = sp.border
            w, h = sp.img.size
            if left + right >= w or bottom + top >= h:
                raise SystemExit("art: %s:%s: nine-slice border %s leaves no middle in %dx%d" %
                                 (res_path, n, sp.border, w, h))
    sheet, rects = pack(sprites, width)
    base = os.path.join(root, res_path)
    save_png(sheet, base + ".png")
    doc = {}
    for n in sorted(rects, key=_natural):
        entry = {"rect": rects[n]}
        if sprites[n].border is not None:
            entry["border"] = [int(v) for v in sprites[n].border]
        if sprites[n].pivot is not None:
            entry["pivot"] = [round(float(v), 4) for v in sprites[n].pivot]
        doc[n] = entry
    with open(base + ".atlas.json", "w", encoding="utf-8", newline="\n") as f:
        f.write(_dump({"sprites": doc}))
    return sheet, rects


def _dump(doc):
    # One sprite per line keeps the file readable and diffs small.
    lines = ['{"sprites": {']
    items = list(doc["sprites"].items())
    for i, (n, e) in enumerate(items):
        sep = "," if i + 1 < len(items) else ""
        lines.append("  " + json.dumps(n, ensure_ascii=False) + ": " + json.dumps(e, ensure_ascii=False) + sep)
    lines.append("}}")
    return "\n".join(lines) + "\n"


def write_single(root, res_path, img):
    save_png(img, os.path.join(root, res_path) + ".png")
