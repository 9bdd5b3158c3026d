"""The game's one palette: a night-mode streaming room with pink and cyan neon.
docs/art.md lists the same colours."""

INK = "#1a1030"       # outlines, darkest shade of every shape
NIGHT0 = "#0e0b1e"    # deepest background
NIGHT1 = "#1a1438"    # panels, floor
NIGHT2 = "#2a2158"    # raised panels
NIGHT3 = "#3d3278"    # highlights on dark surfaces
NIGHT4 = "#5a4c9e"    # rims on dark surfaces

PINK = "#ff4fa3"      # main accent: likes, player side
PINK_L = "#ff9acb"
PINK_D = "#c22a78"
CYAN = "#2fe0ff"      # second accent: interface, cold zones
CYAN_L = "#a8f4ff"
CYAN_D = "#1a8fc4"
PURPLE = "#9a5cff"
PURPLE_L = "#c9a6ff"
PURPLE_D = "#5e2fb8"
YELLOW = "#ffd23f"    # gold, stars, warnings
YELLOW_D = "#e09a14"
ORANGE = "#ff9330"
RED = "#ff3d5a"       # self-esteem, danger
RED_D = "#b3163a"
GREEN = "#45e08a"
GREEN_D = "#1e9e5c"
WHITE = "#fff6fb"
GREY = "#8c86a8"
GREY_L = "#c8c4dc"
GREY_D = "#57517a"
SKIN = "#ffd7b5"
SKIN_D = "#eba883"
HAIR = "#35245e"
BROWN = "#7a4a2e"     # coffee beans, wood
BROWN_L = "#b07448"
BROWN_D = "#4a2a1a"
TAN = "#c98a4b"       # fuses, arrow shafts

# Hostile scheme: enemies, enemy buffs, warnings.
CRIMSON = "#7a0f2c"
BLOOD = "#d6203f"
EMBER = "#ff6a3d"
VENOM = "#b6ff3d"

SHADOW = (10, 6, 24, 120)


def rgba(c, a=None):
    """A colour as an (r, g, b, a) tuple from '#rrggbb', '#rrggbbaa' or a tuple."""
    if isinstance(c, str):
        h = c.lstrip("#")
        r, g, b = int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16)
        al = int(h[6:8], 16) if len(h) == 8 else 255
        t = (r, g, b, al)
    else:
        t = tuple(int(v) for v in c)
        if len(t) == 3:
            t = t + (255,)
    if a is not None:
        t = t[:3] + (int(a),)
    return t


def mix(c1, c2, k):
    a, b = rgba(c1), rgba(c2)
    return tuple(int(round(a[i] + (b[i] - a[i]) * k)) for i in range(4))


def lighten(c, k=0.3):
    return mix(c, (255, 255, 255, rgba(c)[3]), k)


def darken(c, k=0.3):
    return mix(c, (0, 0, 0, rgba(c)[3]), k)


def alpha(c, a):
    return rgba(c, a)


PALETTE_DOC = [
    ("INK", INK, "outlines"),
    ("NIGHT0", NIGHT0, "deepest background"),
    ("NIGHT1", NIGHT1, "panels, floor"),
    ("NIGHT2", NIGHT2, "raised panels"),
    ("NIGHT3", NIGHT3, "highlights on dark"),
    ("NIGHT4", NIGHT4, "rims on dark"),
    ("PINK", PINK, "main accent, likes"),
    ("PINK_L", PINK_L, ""),
    ("PINK_D", PINK_D, ""),
    ("CYAN", CYAN, "interface accent, cold"),
    ("CYAN_L", CYAN_L, ""),
    ("CYAN_D", CYAN_D, ""),
    ("PURPLE", PURPLE, "magic, doors"),
    ("PURPLE_L", PURPLE_L, ""),
    ("PURPLE_D", PURPLE_D, ""),
    ("YELLOW", YELLOW, "gold, stars, warnings"),
    ("YELLOW_D", YELLOW_D, ""),
    ("ORANGE", ORANGE, "fire"),
    ("RED", RED, "self-esteem, danger"),
    ("RED_D", RED_D, ""),
    ("GREEN", GREEN, "healing"),
    ("GREEN_D", GREEN_D, ""),
    ("WHITE", WHITE, "text, highlights"),
    ("GREY", GREY, "disabled"),
    ("GREY_L", GREY_L, ""),
    ("GREY_D", GREY_D, ""),
    ("SKIN", SKIN, "the creator's skin"),
    ("SKIN_D", SKIN_D, ""),
    ("HAIR", HAIR, "the creator's hair"),
    ("BROWN", BROWN, "coffee beans, wood"),
    ("BROWN_L", BROWN_L, ""),
    ("BROWN_D", BROWN_D, ""),
    ("TAN", TAN, "fuses, arrow shafts"),
    ("CRIMSON", CRIMSON, "hostile: enemy badges"),
    ("BLOOD", BLOOD, "hostile: enemy accents"),
    ("EMBER", EMBER, "hostile: fire"),
    ("VENOM", VENOM, "hostile: poison-green accents"),
]
