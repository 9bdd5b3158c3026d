"""Draws every picture of the game into assets/image/.

    tools/art/generate.sh             redraw everything
    tools/art/generate.sh --sheet F   also write a labelled contact sheet to F
    tools/art/generate.sh --only ui   redraw one group (see GROUPS)

The output is the same on every run: no clocks, every random draw seeded.
"""

import argparse
import os
import sys
from concurrent.futures import ProcessPoolExecutor

try:
    import numpy as np
    from PIL import Image, ImageDraw
except ImportError:
    raise SystemExit("art: needs Debian's python3-pil and python3-numpy; run with /usr/bin/python3")

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
sys.path.insert(0, HERE)

from atlas import write_atlas, write_single  # noqa: E402


def g_faces():
    import faces
    write_atlas(ASSETS, "image/face/face", faces.all_faces(), 1024)


def g_qita():
    import qita
    write_atlas(ASSETS, "image/qita/qita", qita.all_qita(), 1024)


def g_buffs():
    import buffs
    write_atlas(ASSETS, "image/buff/buff", buffs.all_buffs(), 1024)


def g_ui():
    import ui
    write_atlas(ASSETS, "image/ui/ui", ui.all_ui(), 1024)
    write_single(ASSETS, "image/ui/back", ui.card_back(False))
    write_single(ASSETS, "image/ui/back3", ui.card_back(True))


def g_title_bg():
    import title
    write_single(ASSETS, "image/title/background", title.background())


def g_title():
    import title
    write_single(ASSETS, "image/title/yan", title.logo())
    write_single(ASSETS, "image/title/tv", title.tv())
    write_single(ASSETS, "image/title/tvLogo", title.tv_logo())


def g_creator():
    import title
    write_single(ASSETS, "image/title/creator", title.creator_standing())


def g_game():
    import game
    write_single(ASSETS, "image/game/floor", game.floor())
    write_single(ASSETS, "image/game/weapon", game.weapon())
    write_single(ASSETS, "image/game/bomb", game.bomb())
    write_single(ASSETS, "image/game/bossWarning", game.boss_banner())
    write_atlas(ASSETS, "image/game/player", game.player_atlas(), 512)
    write_atlas(ASSETS, "image/game/enemy", game.enemy_atlas(), 512)
    write_atlas(ASSETS, "image/game/bullets", game.bullets_atlas(), 512)
    write_atlas(ASSETS, "image/game/wall", {"wall": game.wall()}, 128)


GROUPS = {
    "faces": g_faces, "qita": g_qita, "buffs": g_buffs, "ui": g_ui, "titlebg": g_title_bg, "title": g_title,
    "creator": g_creator, "game": g_game,
}

# What the game looks up by name; a missing one stops the generator.
REQUIRED = {
    "image/face/face": ["face%d" % i for i in range(1, 10)] + ["face%d" % i for i in range(101, 110)] +
                       ["playerface%d" % i for i in range(1, 10)],
    "image/qita/qita": ["fire", "snow", "darkHole", "water", "door", "silenced", "like", "blood", "likeNpc",
                        "bloodNpc"],
    "image/buff/buff": ["buff_e%d" % i for i in range(0, 25)] + ["buff_e%d" % i for i in range(100, 114)],
    "image/game/player": ["idle", "walk0", "walk1", "walk2", "walk3"],
    "image/game/enemy": ["idle", "walk0", "walk1", "walk2", "walk3"],
    "image/game/bullets": ["bullet%d" % i for i in range(9)] + ["warn"],
    "image/game/wall": ["wall"],
    "image/ui/back": [None], "image/ui/back3": [None],
    "image/title/background": [None], "image/title/yan": [None], "image/title/tv": [None],
    "image/title/tvLogo": [None], "image/title/creator": [None],
    "image/game/floor": [None], "image/game/weapon": [None], "image/game/bomb": [None],
    "image/game/bossWarning": [None],
}

# Pictures meant to reach their edges (tiles, nine-slice pieces, full screens).
EDGE_OK = {"image/game/floor", "image/title/background", "image/game/bossWarning"}


def _run(name):
    GROUPS[name]()
    return name


def outputs():
    """Every picture written, as (resource path, sprite name or None, image, meta)."""
    import json
    found = []
    base = os.path.join(ASSETS, "image")
    for dirpath, _, files in sorted(os.walk(base)):
        for fn in sorted(files):
            if not fn.endswith(".png"):
                continue
            path = os.path.join(dirpath, fn)
            res = os.path.relpath(path, ASSETS)[:-4].replace(os.sep, "/")
            im = Image.open(path).convert("RGBA")
            meta = path[:-4] + ".atlas.json"
            if os.path.exists(meta):
                with open(meta, encoding="utf-8") as f:
                    doc = json.load(f)
                for n, e in doc["sprites"].items():
                    x, y, w, h = e["rect"]
                    found.append((res, n, im.crop((x, y, x + w, y + h)), e))
            else:
                found.append((res, None, im, {}))
    return found


def check(found):
    """Stop on a missing picture; warn about sprites cut off at their edges."""
    have = {(res, name) for res, name, _, _ in found}
    missing = [(res, n) for res, names in REQUIRED.items() for n in names if (res, n) not in have]
    for res, n in missing:
        print("art: error: %s%s was not drawn" % (res, ":" + n if n else ""), file=sys.stderr)
    if missing:
        raise SystemExit(1)
    bad = 0
    for res, name, im, meta in found:
        if res in EDGE_OK or "border" in meta or name in ("white", "circle", "softCircle"):
            continue
        a = np.asarray(im)[..., 3]
        edge = max(a[0].max(), a[-1].max(), a[:, 0].max(), a[:, -1].max())
        if edge > 24:
            bad += 1
            print("art: warning: %s%s touches its edge" % (res, ":" + name if name else ""), file=sys.stderr)
    return bad


def contact_sheet(found, path):
    cell_w, pad = 220, 8
    items = []
    for res, name, im, meta in found:
        k = min(1.0, (cell_w - 2 * pad) / im.size[0], 300 / im.size[1])
        th = im.resize((max(1, int(im.size[0] * k)), max(1, int(im.size[1] * k))), Image.LANCZOS) if k < 1 else im
        label = (name or res.split("/")[-1]) + ("" if not name else "")
        items.append((res, label, th))
    cols = 8
    rows = []
    row, row_h = [], 0
    for it in items:
        row.append(it)
        row_h = max(row_h, it[2].size[1])
        if len(row) == cols:
            rows.append((row, row_h))
            row, row_h = [], 0
    if row:
        rows.append((row, row_h))
    H = sum(h + 34 for _, h in rows) + pad
    W = cols * cell_w
    sheet = Image.new("RGBA", (W, H), (34, 26, 70, 255))
    d = ImageDraw.Draw(sheet)
    y = pad
    for row, h in rows:
        for i, (res, label, th) in enumerate(row):
            x = i * cell_w
            for cy in range(0, th.size[1], 16):
                for cx in range(0, th.size[0], 16):
                    if (cx // 16 + cy // 16) % 2 == 0:
                        d.rectangle([x + pad + cx, y + cy, x + pad + min(cx + 15, th.size[0] - 1),
                                     y + min(cy + 15, th.size[1] - 1)], fill=(44, 36, 84, 255))
            sheet.alpha_composite(th, (x + pad, y))
            d.text((x + pad, y + h + 4), label, fill=(255, 255, 255, 255))
            d.text((x + pad, y + h + 17), res, fill=(170, 160, 210, 255))
        y += h + 34
    sheet.save(path)


def main():
    ap = argparse.ArgumentParser(description="Draw the game's pictures into assets/image/.")
    ap.add_argument("--only", choices=sorted(GROUPS), action="append", help="redraw only this group")
    ap.add_argument("--sheet", metavar="PNG", help="also write a contact sheet of every picture")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    args = ap.parse_args()
    names = args.only or list(GROUPS)
    # the slowest groups first
    order = ["faces", "creator", "titlebg", "title", "buffs", "ui", "game", "qita"]
    names = [n for n in order if n in names]
    if args.jobs > 1 and len(names) > 1:
        with ProcessPoolExecutor(max_workers=min(args.jobs, len(names))) as ex:
            for n in ex.map(_run, names):
                print("art: drew", n)
    else:
        for n in names:
            _run(n)
            print("art: drew", n)
    found = outputs()
    check(found)
    if args.sheet:
        contact_sheet(found, args.sheet)
        print("art: contact sheet", args.sheet)


if __name__ == "__main__":
    main()
