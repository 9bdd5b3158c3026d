"""Draws the desktop icons (packaging/icons/N/org.danmu.danmu.png at 48, 64, 128 and 256 px) and
the window's icon (assets/image/icon.png, 128 px) from the title's creator.

    /usr/bin/python3 tools/art/icon.py

The creator's head and shoulders on a rounded purple tile, drawn once large and scaled down to
each size; run again after the creator's picture is redrawn. The output is the same on every run.
There is no scalable icon: the creator is a painted picture, not vector art.
"""

import os

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SIZE = 256
SS = 4
# The sizes the desktop's icon theme gets, and the one the window shows.
THEME_SIZES = (48, 64, 128, 256)
WINDOW_SIZE = 128


def main():
    creator = Image.open(os.path.join(ROOT, "assets", "image", "title", "creator.png")).convert("RGBA")
    tile = Image.new("RGBA", (SIZE * SS, SIZE * SS), (0, 0, 0, 0))
    draw = ImageDraw.Draw(tile)
    draw.rounded_rectangle((8 * SS, 8 * SS, (SIZE - 8) * SS, (SIZE - 8) * SS), radius=44 * SS,
                           fill="#5e2fb8", outline="#1a1030", width=6 * SS)
    draw.ellipse((40 * SS, 40 * SS, (SIZE - 40) * SS, (SIZE - 40) * SS), fill="#9a5cff")
    # The head and shoulders: the top of the standing picture, a square as wide as the figure.
    w, _ = creator.size
    head = creator.crop((0, 0, w, w)).resize(((SIZE - 40) * SS, (SIZE - 40) * SS), Image.LANCZOS)
    tile.alpha_composite(head, (20 * SS, 24 * SS))
    # Nothing may spill out of the tile's rounded corners.
    mask = Image.new("L", tile.size, 0)
    ImageDraw.Draw(mask).rounded_rectangle((8 * SS, 8 * SS, (SIZE - 8) * SS, (SIZE - 8) * SS), radius=44 * SS,
                                           fill=255)
    tile.putalpha(Image.composite(tile.getchannel("A"), mask, mask))
    for px in THEME_SIZES:
        folder = os.path.join(ROOT, "packaging", "icons", str(px))
        os.makedirs(folder, exist_ok=True)
        tile.resize((px, px), Image.LANCZOS).save(os.path.join(folder, "org.danmu.danmu.png"), optimize=True)
    tile.resize((WINDOW_SIZE, WINDOW_SIZE), Image.LANCZOS).save(os.path.join(ROOT, "assets", "image", "icon.png"),
                                                                optimize=True)


if __name__ == "__main__":
    main()
