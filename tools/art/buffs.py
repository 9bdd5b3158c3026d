"""Buff icons: one per effect code, friendly badges for the player's buffs and
spiky crimson ones for the enemies' buffs."""

import math

from atlas import Sprite
from canvas import Canvas, disc_mask, fit, heart_points, rotate_pts, star_points
from palette import (BLOOD, CRIMSON, CYAN, CYAN_D, CYAN_L, EMBER, GREEN, GREEN_D, INK, NIGHT1, ORANGE, PINK, PINK_D,
                     PINK_L, PURPLE, PURPLE_D, RED, WHITE, YELLOW, YELLOW_D, darken, lighten, mix)
from symbols import (arrow_pts, bolt_pts, bubble_pts, chevron_pts, crown_pts, heart_layer, shield_pts, skull_layer,
                     sword_parts, thumb_layer)

SIZE = 96


class Style:
    def __init__(self, main, accent, heart, dark):
        self.main = main        # the symbol's body colour
        self.accent = accent    # secondary details
        self.heart = heart      # hearts
        self.dark = dark        # lines inside the symbol


PLAYER = Style(WHITE, YELLOW, RED, INK)
ENEMY = Style("#ffd9de", YELLOW, "#ff6f8a", INK)


# ---------------------------------------------------------------- symbol pieces

def heart(L, x, y, s, st, rot=0):
    L.over(heart_layer(L, x, y, s, st.heart, rot=rot))


def plus(L, x, y, s, color):
    t = s * 0.34
    L.rrect(x - s / 2, y - t / 2, x + s / 2, y + t / 2, t * 0.3, color)
    L.rrect(x - t / 2, y - s / 2, x + t / 2, y + s / 2, t * 0.3, color)


def arrow(L, x0, y0, x1, y1, s, color):
    L.poly(arrow_pts(x0, y0, x1, y1, s * 0.36, s, s * 0.62), color)


def chevrons(L, x, y, s, color, n=2):
    w = s * 0.42
    for i in range(n):
        L.poly(chevron_pts(x - (n - 1) * w * 0.42 + i * w * 0.84, y, w, s * 0.8, w * 0.5), color)


def crown(L, x, y, s, color=YELLOW):
    L.poly(crown_pts(x, y, s), color)
    for u in (-0.23, 0, 0.23):
        L.circle(x + u * s * 1.0, y + s * 0.18, s * 0.05, darken(color, 0.35))


def sword(L, x, y, s, st, rot=-45):
    blade, guard, grip, pommel = sword_parts(x, y, s, rot)
    L.poly(blade, st.main)
    L.poly(guard, st.accent)
    L.poly(grip, darken(st.accent, 0.45))
    L.circle(pommel[0], pommel[1], s * 0.07, st.accent)


def bubble(L, x, y, w, h, color, tail=True):
    L.poly(bubble_pts(x, y, w, h, tail), color)


def bolt(L, x, y, s, color=YELLOW):
    L.poly(bolt_pts(x, y, s), color)


def target(L, x, y, s, color):
    L.ring(x, y, s * 0.42, s * 0.1, color)
    L.ring(x, y, s * 0.2, s * 0.08, color)
    for a in range(0, 360, 90):
        ca, sa = math.cos(math.radians(a)), math.sin(math.radians(a))
        L.line([(x + ca * s * 0.3, y + sa * s * 0.3), (x + ca * s * 0.56, y + sa * s * 0.56)], color, s * 0.09)


def broken_heart(L, x, y, s, st):
    h = heart_layer(L, x, y, s, st.heart)
    cut = L.layer()
    zig = [(x - s * 0.02, y - s * 0.32), (x + s * 0.08, y - s * 0.12), (x - s * 0.08, y + s * 0.02),
           (x + s * 0.06, y + s * 0.18), (x - s * 0.02, y + s * 0.4)]
    cut.line(zig, "#ffffff", s * 0.09)
    h.cut(cut)
    L.over(h)


def burst(L, x, y, s, color, n=10, inner=0.55):
    L.poly(star_points(x, y, s / 2, s / 2 * inner, n, -90), color)


def inward_arrows(L, x, y, s, color):
    for a in (45, 135, 225, 315):
        ca, sa = math.cos(math.radians(a)), math.sin(math.radians(a))
        arrow(L, x + ca * s * 0.5, y + sa * s * 0.5, x + ca * s * 0.16, y + sa * s * 0.16, s * 0.3, color)


def outward_arrows(L, x, y, s, color):
    for a in (45, 135, 225, 315):
        ca, sa = math.cos(math.radians(a)), math.sin(math.radians(a))
        arrow(L, x + ca * s * 0.3, y + sa * s * 0.3, x + ca * s * 0.56, y + sa * s * 0.56, s * 0.26, color)


def orb(L, x, y, r, color):
    m = disc_mask(L, x, y, r)
    g = L.layer()
    g.fill_gradient(m, [(0, lighten(color, 0.5)), (0.6, color), (1, darken(color, 0.3))],
                    radial=(x - r * 0.35, y - r * 0.4, r * 1.6))
    L.over(g)
    L.ellipse(x - r * 0.35, y - r * 0.4, r * 0.28, r * 0.18, (255, 255, 255, 200))


def bounce(L, x, y, s, color, wall):
    L.rrect(x + s * 0.36, y - s * 0.5, x + s * 0.5, y + s * 0.5, s * 0.05, wall)
    path = [(x - s * 0.5, y + s * 0.3), (x + s * 0.3, y - s * 0.05), (x - s * 0.28, y - s * 0.42)]
    L.line(path[:2], color, s * 0.13)
    arrow(L, path[1][0], path[1][1], path[2][0], path[2][1], s * 0.34, color)
    L.circle(path[1][0], path[1][1], s * 0.12, color)


def clover(L, x, y, s, color):
    L.line([(x, y), (x + s * 0.1, y + s * 0.32), (x + s * 0.26, y + s * 0.5)], darken(color, 0.35), s * 0.08)
    for a in (45, 135, 225, 315):
        ca, sa = math.cos(math.radians(a)), math.sin(math.radians(a))
        hx, hy = x + ca * s * 0.2, y + sa * s * 0.2
        L.poly(rotate_pts(heart_points(hx, hy, s * 0.44), hx, hy, a + 90), color)
    L.circle(x, y, s * 0.06, lighten(color, 0.4))


def shoe(L, x, y, s, color, accent):
    pts = [(x - s * 0.42, y - s * 0.28), (x - s * 0.12, y - s * 0.28), (x - s * 0.05, y - s * 0.08),
           (x + s * 0.3, y + s * 0.02), (x + s * 0.46, y + s * 0.14), (x + s * 0.46, y + s * 0.26),
           (x - s * 0.42, y + s * 0.26)]
    L.poly(pts, color)
    L.rect(x - s * 0.42, y + s * 0.18, x + s * 0.46, y + s * 0.28, accent)
    for i in range(3):
        yy = y - s * 0.22 + i * s * 0.15
        L.line([(x - s * 0.6, yy), (x - s * 0.48 - i * 0.0, yy)], accent, s * 0.06)


def thumbs_down(L, x, y, s, st):
    t = thumb_layer(L, x, y, s, st.main, rot=180, line=st.dark)
    L.over(t)


def like_coin(L, x, y, r, st):
    m = disc_mask(L, x, y, r)
    L.fill_gradient(m, [(0, PINK_L), (0.6, PINK), (1, PINK_D)], radial=(x - r * 0.3, y - r * 0.4, r * 1.7))
    L.over(thumb_layer(L, x, y, r * 1.25, WHITE, line=PINK_D))


def glyph(L, x, y, s, ch, color):
    L.text(x, y, ch, s, color)


# ---------------------------------------------------------------- symbols by effect code

def sym(code, L, x, y, s, st):
    m, a = st.main, st.accent
    if code == 0:
        bubble(L, x, y - s * 0.04, s * 1.0, s * 0.72, m)
        glyph(L, x, y - s * 0.06, s * 0.5, "字", st.dark)
        plus(L, x + s * 0.4, y - s * 0.38, s * 0.34, a)
    elif code in (1, 101):
        chevrons(L, x + s * 0.06, y, s * 0.9, m, 2)
        for i, yy in enumerate((-0.28, 0, 0.28)):
            L.line([(x - s * 0.58, y + yy * s), (x - s * 0.4 + (0.08 if i == 1 else 0) * s, y + yy * s)], a, s * 0.08)
    elif code == 2:
        sword(L, x, y, s * 1.05, st)
    elif code == 3:
        heart(L, x - s * 0.06, y + s * 0.04, s * 0.92, st)
        plus(L, x + s * 0.32, y - s * 0.3, s * 0.4, GREEN)
    elif code == 4:
        heart(L, x - s * 0.08, y + s * 0.06, s * 0.9, st)
        arrow(L, x + s * 0.36, y + s * 0.12, x + s * 0.36, y - s * 0.52, s * 0.38, GREEN)
    elif code == 5:
        L.poly(shield_pts(x, y + s * 0.02, s * 0.95), CYAN_L)
        L.poly(shield_pts(x, y + s * 0.02, s * 0.6), m)
        L.poly(star_points(x, y - s * 0.04, s * 0.18, s * 0.08), a)
    elif code == 6:
        heart(L, x, y + s * 0.12, s * 0.82, st)
        crown(L, x, y - s * 0.3, s * 0.52, a)
    elif code == 7:
        bubble(L, x + s * 0.16, y - s * 0.2, s * 0.62, s * 0.42, m)
        arrow(L, x + s * 0.2, y + s * 0.28, x - s * 0.52, y + s * 0.28, s * 0.38, a)
    elif code == 8:
        L.circle(x, y, s * 0.13, m)
        arrow(L, x, y - s * 0.12, x, y - s * 0.56, s * 0.36, m)
        arrow(L, x, y + s * 0.12, x, y + s * 0.56, s * 0.36, m)
        L.circle(x, y, s * 0.07, a)
    elif code == 9:
        L.circle(x - s * 0.2, y, s * 0.13, m)
        arrow(L, x - s * 0.12, y - s * 0.08, x + s * 0.42, y - s * 0.48, s * 0.34, m)
        arrow(L, x - s * 0.12, y + s * 0.08, x + s * 0.42, y + s * 0.48, s * 0.34, m)
        L.circle(x - s * 0.2, y, s * 0.07, a)
    elif code == 10:
        L.circle(x + s * 0.2, y, s * 0.13, m)
        arrow(L, x + s * 0.12, y - s * 0.08, x - s * 0.42, y - s * 0.48, s * 0.34, m)
        arrow(L, x + s * 0.12, y + s * 0.08, x - s * 0.42, y + s * 0.48, s * 0.34, m)
        L.circle(x + s * 0.2, y, s * 0.07, a)
    elif code == 11:
        for i in range(3):
            bubble(L, x - s * 0.22 + i * s * 0.22, y - s * 0.22 + i * s * 0.2, s * 0.56, s * 0.36,
                   mix(m, a, i * 0.3), tail=(i == 2))
    elif code == 12:
        for i, yy in enumerate((-0.34, 0, 0.34)):
            arrow(L, x - s * 0.5, y + yy * s, x + s * 0.5, y + yy * s, s * 0.28, m if i != 1 else a)
    elif code in (13, 106):
        broken_heart(L, x - s * 0.08, y + s * 0.06, s * 0.86, st)
        bolt(L, x + s * 0.32, y - s * 0.12, s * 0.62, a)
    elif code in (14, 107):
        bounce(L, x, y, s, m, a)
    elif code == 15:
        L.over(skull_layer(L, x - s * 0.08, y, s * 0.8, m))
        heart(L, x + s * 0.3, y + s * 0.3, s * 0.42, st)
    elif code in (16, 108):
        inward_arrows(L, x, y, s * 1.05, m)
        L.circle(x, y, s * 0.1, a)
    elif code == 17:
        L.over(thumb_layer(L, x - s * 0.04, y + s * 0.02, s * 0.86, m, line=st.dark))
        L.poly(star_points(x + s * 0.38, y - s * 0.36, s * 0.18, s * 0.06, 4), a)
        L.poly(star_points(x - s * 0.42, y - s * 0.3, s * 0.12, s * 0.045, 4), a)
    elif code == 18:
        target(L, x, y, s * 1.0, m)
        bolt(L, x + s * 0.05, y, s * 0.55, a)
    elif code in (19, 110):
        sword(L, x + s * 0.06, y + s * 0.1, s * 0.86, st)
        crown(L, x - s * 0.22, y - s * 0.34, s * 0.42, a)
    elif code in (20, 111):
        chevrons(L, x + s * 0.04, y + s * 0.14, s * 0.74, m, 2)
        crown(L, x, y - s * 0.36, s * 0.44, a)
    elif code == 21:
        burst(L, x, y, s * 1.1, a, 9, 0.6)
        burst(L, x, y, s * 0.7, m, 9, 0.6)
        L.rrect(x - s * 0.05, y - s * 0.22, x + s * 0.05, y + s * 0.05, s * 0.04, st.heart)
        L.circle(x, y + s * 0.15, s * 0.06, st.heart)
    elif code == 22:
        clover(L, x, y - s * 0.04, s * 0.95, GREEN)
    elif code == 23:
        L.over(skull_layer(L, x - s * 0.16, y + s * 0.06, s * 0.66, m))
        like_coin(L, x + s * 0.28, y - s * 0.26, s * 0.24, st)
    elif code == 24:
        for dx, dy in ((-0.2, 0.2), (0.22, 0.16), (0.0, -0.18)):
            like_coin(L, x + dx * s, y + dy * s, s * 0.26, st)
    elif code == 100:
        orb(L, x, y, s * 0.26, m)
        outward_arrows(L, x, y, s * 1.05, a)
    elif code == 102:
        blade, guard, grip, pommel = sword_parts(x, y, s * 1.05, -45)
        L.poly(blade, m)
        L.poly([(p[0], p[1]) for p in blade[:2]] + [blade[-1]], BLOOD)
        L.poly(guard, a)
        L.poly(grip, darken(a, 0.45))
    elif code == 103:
        heart(L, x - s * 0.06, y + s * 0.04, s * 0.92, ENEMY_HEART)
        plus(L, x + s * 0.32, y - s * 0.3, s * 0.4, m)
    elif code == 104:
        L.poly(shield_pts(x, y + s * 0.02, s * 0.95), m)
        L.poly(shield_pts(x, y + s * 0.02, s * 0.62), BLOOD)
        for dx in (-0.3, 0.3):
            L.poly([(x + dx * s - s * 0.08, y - s * 0.38), (x + dx * s * 1.5, y - s * 0.62),
                    (x + dx * s + s * 0.08, y - s * 0.4)], m)
    elif code == 105:
        for i in range(3):
            orb(L, x - s * 0.3 + i * s * 0.3, y + (0.12 if i % 2 == 0 else -0.14) * s, s * 0.18, m)
        chevrons(L, x, y + s * 0.42, s * 0.3, a, 3)
    elif code == 109:
        thumbs_down(L, x - s * 0.06, y - s * 0.04, s * 0.86, st)
        L.poly(star_points(x + s * 0.36, y + s * 0.36, s * 0.16, s * 0.06, 4), a)
    elif code == 112:
        heart(L, x, y + s * 0.12, s * 0.82, ENEMY_HEART)
        crown(L, x, y - s * 0.3, s * 0.52, a)
    elif code == 113:
        shoe(L, x + s * 0.08, y, s * 1.0, m, a)
    else:
        raise SystemExit("art: no buff symbol for effect %d" % code)


ENEMY_HEART = Style("#ffd9de", YELLOW, "#ff8aa0", INK)

# Badge colour of each player buff: speed cyan, attack pink, healing green,
# danmu directions purple, likes gold, boss buffs orange.
PLAYER_HUE = {
    0: PURPLE, 1: CYAN, 2: PINK, 3: GREEN, 4: GREEN, 5: CYAN_D, 6: ORANGE, 7: PURPLE, 8: PURPLE, 9: PURPLE,
    10: PURPLE, 11: PINK, 12: PURPLE_D, 13: PINK_D, 14: CYAN, 15: GREEN_D, 16: CYAN_D, 17: YELLOW_D, 18: PINK_D,
    19: ORANGE, 20: ORANGE, 21: PINK, 22: CYAN_D, 23: YELLOW_D, 24: YELLOW_D,
}


def player_badge(c, hue):
    cx = cy = SIZE / 2
    m = c.layer()
    m.rrect(8, 8, SIZE - 8, SIZE - 8, 20, "#ffffff")
    c.fill_gradient(m, [(0, lighten(hue, 0.3)), (0.55, hue), (1, darken(hue, 0.4))], radial=(cx - 18, cy - 24, 95))
    inner = c.layer()
    inner.rrect(12, 12, SIZE - 12, SIZE - 12, 16, "#ffffff")
    ring = inner.tinted((255, 255, 255, 70))
    ring.cut(_inner(c, 15))
    c.over(ring)
    gloss = c.layer()
    gloss.ellipse(cx, 20, 32, 12, (255, 255, 255, 60))
    gloss.clip(m)
    c.over(gloss)
    return m


def _inner(c, k):
    m = c.layer()
    m.rrect(k, k, SIZE - k, SIZE - k, 13, "#ffffff")
    return m


def enemy_badge(c):
    cx = cy = SIZE / 2
    m = c.layer()
    spikes = []
    n = 8
    for i in range(n * 2):
        r = 44 if i % 2 == 0 else 37
        a = math.radians(-90 + i * 180 / n + 180 / n / 2)
        spikes.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    m.poly(spikes, "#ffffff")
    c.fill_gradient(m, [(0, BLOOD), (0.6, CRIMSON), (1, darken(CRIMSON, 0.45))], radial=(cx - 10, cy - 16, 60))
    core = disc_mask(c, cx, cy, 31)
    c.fill_gradient(core, [(0, mix(CRIMSON, NIGHT1, 0.3)), (1, darken(CRIMSON, 0.55))], radial=(cx, cy - 10, 40))
    c.ring(cx, cy, 32, 2.5, EMBER)
    return m


def buff_icon(code):
    c = Canvas(SIZE, SIZE)
    enemy = code >= 100
    if enemy:
        enemy_badge(c)
        st = ENEMY
    else:
        player_badge(c, PLAYER_HUE[code])
        st = PLAYER
    L = c.layer()
    sym(code, L, SIZE / 2, SIZE / 2, 50 if enemy else 52, st)
    L.outlined(2.4)
    L.shadow(0, 2, (10, 6, 24, 110))
    c.over(L)
    c.outlined(3)
    return fit(c, SIZE, SIZE, margin=1)


PLAYER_CODES = list(range(0, 25))
ENEMY_CODES = list(range(100, 114))


def all_buffs():
    out = {}
    for code in PLAYER_CODES + ENEMY_CODES:
        out["buff_e%d" % code] = Sprite(buff_icon(code))
    return out
