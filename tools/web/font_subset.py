#!/usr/bin/python3
"""The web page's Chinese font: the shipped font cut down to the characters the game can show.

    font_subset.py make FONT OUT   write OUT, FONT (a .ttf or the first face of a .ttc) subset to
                                   the characters below, with the glyphs' hinting kept
    font_subset.py check FONT      fail, naming them, where a character of the content has no
                                   glyph in FONT

The characters: printable ASCII, and every character beyond ASCII in the content tables
(assets/config), the templates (assets/templates) and the sources of the game and the engine,
where the code's own texts are. Run from the top of the source tree.
"""
import pathlib
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont

TEXT_FOLDERS = ["assets/config", "assets/templates"]
CODE_FOLDERS = ["engine", "data", "ui", "combat", "arena", "run", "title", "bot", "app"]


def characters():
    """Every character the game can show, as a sorted list of code points."""
    wanted = set(range(0x20, 0x7F))
    files = []
    for folder in TEXT_FOLDERS:
        files += pathlib.Path(folder).rglob("*.json")
    for folder in CODE_FOLDERS:
        files += [p for p in pathlib.Path(folder).rglob("*") if p.suffix in (".cpp", ".h")]
    for path in sorted(files):
        for ch in path.read_text(encoding="utf-8"):
            if ord(ch) > 0x7E and not (0xD800 <= ord(ch) <= 0xDFFF):
                wanted.add(ord(ch))
    # Line breaks and the like are laid out, never drawn.
    return sorted(c for c in wanted if c >= 0x20)


def open_font(path):
    if path.endswith(".ttc"):
        return TTCollection(path).fonts[0]
    return TTFont(path)


def make(font_path, out):
    font = open_font(font_path)
    options = subset.Options()
    options.hinting = True
    options.name_IDs = ["*"]
    options.notdef_outline = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=characters())
    subsetter.subset(font)
    font.save(out)


def check(font_path):
    cmap = open_font(font_path).getBestCmap()
    missing = [c for c in characters() if c not in cmap and not chr(c).isspace()]
    if missing:
        text = "".join(chr(c) for c in missing)
        print(f"font_subset: {font_path} has no glyph for {len(missing)} character(s) of the content: {text}",
              file=sys.stderr)
        return 1
    print(f"font_subset: {font_path} draws all {len(characters())} characters of the content")
    return 0


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "make":
        make(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 3 and sys.argv[1] == "check":
        sys.exit(check(sys.argv[2]))
    else:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
