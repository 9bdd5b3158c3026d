"""Title screen pictures: the room background, the logo, the little TV with its
channel logo, and the creator standing and waving."""

import math
import random

from PIL import Image

from canvas import (Canvas, capsule_pts, disc_mask, fit, ground_shadow, heart_points, place, rotate_pts,
                    star_points)
from faces import Creator, smooth
from palette import (CYAN, CYAN_D, CYAN_L, GREEN, GREEN_D, GREY, GREY_L, INK, NIGHT1, NIGHT2, NIGHT3, NIGHT4, PINK,
                     PINK_D, PINK_L, PURPLE, PURPLE_D, PURPLE_L, RED, SKIN, SKIN_D, WHITE, YELLOW, darken, lighten, mix,
                     rgba)
from symbols import bubble_pts, heart_layer, thumb_layer

COMMENTS = ["666", "前排围观！", "主播好强", "哈哈哈哈哈", "弹幕护体", "加油加油", "来了来了", "好耶！",
            "这操作绝了", "点赞点赞", "冲呀", "下饭神作", "稳住别慌", "太秀了", "打卡", "爱了爱了", "？？？",
            "泪目", "高能预警", "学到了"]


# ---------------------------------------------------------------- logo

def logo():
    """The game's name, 弹幕突围, as flying comment letters."""
    W, H = 1160, 400
    c = Canvas(W, H)
    chars = "弹幕突围"
    rims = [PINK, CYAN, PINK, CYAN]
    tilts = [-7, 4, -4, 7]
    lifts = [10, -14, 8, -10]
    size = 232
    step = 258
    x0 = W / 2 - step * 1.5 - 30
    # speed trails behind the letters (comments fly from right to left)
    trail = c.layer()
    for i, (y, l, col) in enumerate(((132, 210, CYAN_L), (204, 290, PINK_L), (276, 180, CYAN_L))):
        x = W - 70 - l
        trail.line([(x, y), (x + l, y)], col, 16)
    trail.outlined(5)
    c.over(trail)
    for i, ch in enumerate(chars):
        L = Canvas(320, 320)
        cx = cy = 160
        L.text(cx, cy, ch, size, INK, stroke=26, stroke_fill=INK)
        rim = L.layer()
        rim.text(cx, cy, ch, size, rims[i], stroke=14, stroke_fill=rims[i])
        L.over(rim)
        m = L.layer()
        m.text(cx, cy, ch, size, "#ffffff")
        g = L.layer()
        g.fill_gradient(m, [(0, WHITE), (0.55, WHITE), (0.56, lighten(rims[i], 0.7)), (1, lighten(rims[i], 0.45))],
                        angle=90)
        L.over(g)
        L.shadow(0, 12, rgba(INK, 200))
        L.set_image(L.im.rotate(tilts[i], resample=Image.BICUBIC, center=(cx * L.ss, cy * L.ss)))
        place(c, L, cx, cy, x0 + i * step, H / 2 + lifts[i])
    # a comment-bubble tail under the first letter and a few sparkles
    sp = c.layer()
    for x, y, r, col in ((x0 - 120, 96, 22, YELLOW), (x0 + step * 3 + 130, 70, 16, CYAN_L),
                         (x0 + step * 1.5, 36, 13, PINK_L), (x0 - 96, 318, 12, CYAN_L)):
        sp.poly(star_points(x, y, r, r * 0.32, 4, -90), col)
    sp.outlined(4)
    c.over(sp)
    return fit(c, W, H, margin=2)


# ---------------------------------------------------------------- TV and its logo

TV_W, TV_H = 400, 340
# The screen of the TV picture, in its pixels (x, y, w, h): where tvLogo and the line of text go.
TV_SCREEN = (46, 70, 260, 190)


def tv():
    c = Canvas(TV_W, TV_H)
    sx, sy, sw, sh = TV_SCREEN
    # antenna
    for tip in ((118, 16), (252, 20)):
        c.line([(180, 48), tip], INK, 8)
        c.line([(180, 48), tip], GREY_L, 4)
        c.circle(*tip, 9, PINK, INK, 3)
    c.ellipse(180, 50, 30, 14, NIGHT3, INK, 3)
    # feet
    for x in (80, 300):
        c.rrect(x - 20, 300, x + 20, 330, 8, NIGHT2, INK, 3)
    body = c.layer()
    body.rrect(20, 44, 380, 312, 38, "#ffffff")
    c.over(body.tinted(INK).outlined(0.01))
    b = c.layer()
    b.rrect(24, 48, 376, 308, 34, "#ffffff")
    c.fill_gradient(b, [(0, PURPLE_L), (0.4, PURPLE), (1, PURPLE_D)], radial=(90, 70, 380))
    c.rrect(24, 290, 376, 308, 10, rgba(PURPLE_D, 255))
    # screen bezel and glass
    c.rrect(sx - 14, sy - 14, sx + sw + 14, sy + sh + 14, 30, NIGHT1, INK, 3)
    glass = c.layer()
    glass.rrect(sx, sy, sx + sw, sy + sh, 22, "#ffffff")
    c.fill_gradient(glass, [(0, "#2c2466"), (1, "#120d2a")], radial=(sx + sw / 2, sy + sh / 2, sw * 0.7))
    lines = c.layer()
    for y in range(int(sy), int(sy + sh), 6):
        lines.rect(sx, y, sx + sw, y + 2, (255, 255, 255, 12))
    sheen = c.layer()
    sheen.poly([(sx + 10, sy + 8), (sx + 120, sy + 8), (sx + 40, sy + 80), (sx + 10, sy + 90)], (255, 255, 255, 28))
    lines.over(sheen)
    lines.clip(glass)
    c.over(lines)
    # side panel: two knobs and a speaker grille
    px = sx + sw + 14 + 10
    for y in (104, 164):
        c.circle(px + 24, y, 17, NIGHT3, INK, 3)
        c.line([(px + 24, y), (px + 24 + 11 * math.cos(math.radians(-60 + y)), y + 11 * math.sin(math.radians(-60 + y)))],
               CYAN_L, 4)
    for i in range(4):
        y = 204 + i * 12
        c.rrect(px + 6, y, px + 42, y + 5, 2.5, NIGHT2)
    c.circle(px + 24, 270, 6, RED)
    led = c.layer()
    led.circle(px + 24, 270, 6, RED)
    led.glow(4, RED, 1.2)
    c.over(led)
    c.ellipse(110, 62, 50, 8, (255, 255, 255, 70))
    return c.final()


def tv_logo():
    W, H = 240, 150
    c = Canvas(W, H)
    cx = W / 2
    b = c.layer()
    b.poly(bubble_pts(cx, 52, 112, 78, tail=True, r=30), "#ffffff")
    g = c.layer()
    g.fill_gradient(b, [(0, PINK_L), (0.5, PINK), (1, PINK_D)], angle=90)
    g.poly([(cx - 14, 32), (cx + 22, 52), (cx - 14, 72)], WHITE)
    g.outlined(4)
    g.glow(6, PINK, 0.8)
    c.over(g)
    t = c.layer()
    t.text(cx, 122, "弹幕台", 40, WHITE, stroke=5, stroke_fill=INK)
    c.over(t)
    return fit(c, W, H, margin=2)


# ---------------------------------------------------------------- the creator, standing

def creator_standing():
    W, H = 600, 820
    c = Canvas(W, H)
    cx = W / 2 - 20
    sleeve, sleeve_d = PINK, PINK_D

    def part(draw, ow=5):
        L = c.layer()
        draw(L)
        L.outlined(ow)
        c.over(L)

    # legs and sneakers
    for s in (-1, 1):
        def legs(L, s=s):
            L.line([(cx + s * 42, 600), (cx + s * 50, 730)], NIGHT3, 46)
        part(legs)

        def shoe(L, s=s):
            x = cx + s * 54
            L.poly(smooth([(x - 40, 752), (x - 34, 722), (x + 10, 716), (x + 44, 738), (x + 50, 764), (x - 40, 764)],
                          6), WHITE)
            L.rrect(x - 44, 756, x + 52, 778, 8, PINK)
            L.line([(x - 10, 730), (x + 20, 740)], CYAN, 6)
        part(shoe)
    # hoodie
    def hoodie(L):
        m = L.layer()
        m.poly(smooth([(cx - 62, 338), (cx + 62, 338), (cx + 104, 372), (cx + 118, 450), (cx + 124, 598),
                       (cx + 112, 624), (cx - 112, 624), (cx - 124, 598), (cx - 118, 450), (cx - 104, 372),
                       (cx - 62, 338)], 8), "#ffffff")
        L.fill_gradient(m, [(0, PINK_L), (0.45, PINK), (1, PINK_D)], radial=(cx - 50, 360, 330))
        L.rrect(cx - 114, 592, cx + 114, 624, 14, darken(PINK, 0.12))
        L.rrect(cx - 72, 500, cx + 72, 570, 26, lighten(PINK, 0.18))
        L.line([(cx - 60, 506), (cx + 60, 506)], darken(PINK, 0.2), 4)
        # chest badge: a little comment bubble with a heart
        L.poly(bubble_pts(cx + 52, 420, 60, 42, tail=True, r=16), CYAN)
        L.over(heart_layer(L, cx + 52, 420, 26, WHITE, gloss=False))
        # drawstrings
        for s in (-1, 1):
            L.line([(cx + s * 22, 352), (cx + s * 26, 440)], WHITE, 6)
            L.circle(cx + s * 26, 446, 6, CYAN)
    part(hoodie)
    # front arm, waving (viewer's right)
    def front_arm(L):
        L.line([(cx + 100, 384), (cx + 178, 318), (cx + 206, 226)], sleeve, 54)
        L.line([(cx + 182, 254), (cx + 228, 262)], lighten(PINK, 0.25), 20, caps=False)
    part(front_arm)
    def hand(L):
        hx, hy = cx + 212, 186
        L.ellipse(hx, hy, 34, 38, SKIN)
        for i, a in enumerate((-128, -102, -78, -54)):
            ca, sa = math.cos(math.radians(a)), math.sin(math.radians(a))
            L.poly(capsule_pts(hx + ca * 20, hy + sa * 20, hx + ca * 56, hy + sa * 60, 10), SKIN)
        L.poly(capsule_pts(hx - 20, hy + 6, hx - 52, hy - 12, 10), SKIN)
    part(hand, 4)
    # waving lines
    for r in (84, 108):
        c.arc(cx + 212, 176, r, r, -62, -18, WHITE, 7)
    # head
    f = Creator(380).base()
    f.eye(-0.35, 0.05, 0.15, 0.2, look=(0.1, 0), iris=mix(PURPLE_D, INK, 0.3), pupil=0.7)
    f.eye(0.35, 0.05, 0.15, 0.2, look=(0.1, 0), iris=mix(PURPLE_D, INK, 0.3), pupil=0.7)
    f.mouth_open(0, 0.48, 0.22, 0.17, shape="d")
    f.blush(-0.6, 0.35)
    f.blush(0.6, 0.35)
    f.outline_all(5)
    place(c, f.c, f.cx, f.cy, cx, 200)
    # the other arm comes round in front to hold the mic
    def back_arm(L):
        L.line([(cx - 100, 384), (cx - 132, 470), (cx - 82, 480)], sleeve_d, 50)
    part(back_arm)

    def mic(L):
        mx, my = cx - 64, 470
        L.poly(rotate_pts([(mx - 9, my), (mx + 9, my), (mx + 12, my - 110), (mx - 12, my - 110)], mx, my, 28),
               NIGHT3)
        hx, hy = rotate_pts([(mx, my - 128)], mx, my, 28)[0]
        L.circle(hx, hy, 30, GREY_L)
        for i in range(-2, 3):
            L.line([(hx + i * 11, hy - 28), (hx + i * 11, hy + 28)], GREY, 2.5, caps=False)
        L.ring(hx, hy, 30, 6, CYAN)
    part(mic, 4)
    def fist(L):
        L.ellipse(cx - 66, 468, 30, 26, SKIN)
        for i in range(3):
            L.line([(cx - 84 + i * 13, 456), (cx - 84 + i * 13, 474)], SKIN_D, 4)
    part(fist, 4)
    return fit(ground_shadow(c, cx, 780, 190, 26, 120, 6), W, H, margin=2, valign="bottom")


# ---------------------------------------------------------------- background

BG_W, BG_H = 1920, 1080

# What the title screen puts over its background, in background pixels (the screen's 1280 × 720
# interface units at 1.5, y down, 12 pixels to spare): the logo, the start button, the menu,
# the creator, the TV, the coin tag, the band the speech bubble rises into, and the two
# posters. The floating comments keep out of all of them.
TITLE_KEEP_OUT = [
    (648, 76, 1512, 390),     # logo "yan"
    (858, 450, 1302, 600),    # startButton
    (685, 621, 1475, 735),    # menu buttons
    (238, 507, 623, 1023),    # creator
    (1488, 518, 1832, 813),   # tv
    (0, 12, 305, 114),        # coin
    (273, 864, 1646, 1026),   # bubble at its highest
    (105, 150, 380, 490),     # heart poster
    (1540, 180, 1820, 440),   # thumb poster
    (40, 500, 160, 910),      # floor lamp
    (1400, 680, 1920, 980),   # cabinet and plant
    (580, 370, 672, 542),     # neon sign 弹幕
    (660, 500, 866, 582),     # neon sign 直播中
]


def _overlap(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def _neon(c, pts, color, width, glow=8):
    L = c.layer()
    L.line(pts, lighten(color, 0.55), width)
    L.glow(glow, color, 1.6)
    c.over(L)


def city(w, h, rng):
    """The view out of the window: a neon city at night."""
    c = Canvas(w, h, 2)
    m = c.layer()
    m.rect(0, 0, w, h, "#ffffff")
    c.fill_gradient(m, [(0, "#160f3a"), (0.45, "#2b1a5e"), (0.8, "#6a2d80"), (1, "#c2447f")], angle=90)
    for i in range(70):
        x, y = rng.uniform(0, w), rng.uniform(0, h * 0.55)
        c.circle(x, y, rng.uniform(0.8, 2.0), rgba(WHITE, int(rng.uniform(90, 230))))
    moon = c.layer()
    moon.circle(w * 0.78, h * 0.2, 46, "#fff3c4")
    bite = disc_mask(c, w * 0.78 + 20, h * 0.2 - 14, 40)
    moon.cut(bite)
    moon.glow(24, "#ffe49a", 0.9)
    c.over(moon)
    layers = [("#3a2670", 0.42, 0.75, 30, 70, 0.25), ("#24174f", 0.55, 0.88, 40, 90, 0.5),
              ("#140d33", 0.7, 1.0, 60, 120, 0.8)]
    for col, top, _, wmin, wmax, lit in layers:
        x = -20
        while x < w:
            bw = rng.uniform(wmin, wmax)
            bh = h * rng.uniform(top * 0.6, top * 1.05)
            y0 = h - bh
            c.rect(x, y0, x + bw, h, col)
            if rng.random() < 0.3:
                c.rect(x + bw * 0.4, y0 - 26, x + bw * 0.46, y0, col)
            for wy in range(int(y0 + 12), int(h - 8), 16):
                for wx in range(int(x + 8), int(x + bw - 10), 14):
                    if rng.random() < lit * 0.45:
                        wc = rng.choice([YELLOW, CYAN_L, PINK_L, "#ffe9b0"])
                        c.rect(wx, wy, wx + 6, wy + 8, rgba(wc, int(120 + 120 * lit)))
            x += bw + rng.uniform(2, 14)
    # neon signs on the nearest buildings
    signs = c.layer()
    signs.rrect(w * 0.12 - 34, h * 0.5, w * 0.12 + 34, h * 0.5 + 150, 10, "#0c0822")
    signs.text(w * 0.12, h * 0.5 + 42, "弹", 50, PINK_L)
    signs.text(w * 0.12, h * 0.5 + 106, "幕", 50, PINK_L)
    signs.rrect(w * 0.17, h * 0.74, w * 0.17 + 170, h * 0.74 + 62, 12, "#0c0822")
    signs.text(w * 0.17 + 85, h * 0.74 + 31, "直播中", 38, CYAN_L)
    hp = heart_points(w * 0.86, h * 0.72, 60)
    signs.line(hp + [hp[0]], PINK_L, 5)
    signs.glow(8, PINK, 1.2)
    c.over(signs)
    return c


def background():
    rng = random.Random(2024)
    W, H = BG_W, BG_H
    c = Canvas(W, H, 2)
    wall = c.layer()
    wall.rect(0, 0, W, 870, "#ffffff")
    c.fill_gradient(wall, [(0, "#2a1f5c"), (0.7, "#1d1645"), (1, "#161034")], angle=90)
    for x in range(0, W, 64):
        c.rect(x, 0, x + 32, 870, (255, 255, 255, 8))
    # window with the city
    wx0, wy0, wx1, wy1 = 520, 110, 1400, 650
    c.rrect(wx0 - 26, wy0 - 26, wx1 + 26, wy1 + 26, 30, INK)
    c.rrect(wx0 - 20, wy0 - 20, wx1 + 20, wy1 + 20, 26, NIGHT4)
    view = city(wx1 - wx0, wy1 - wy0, rng)
    vm = view.layer()
    vm.rrect(0, 0, wx1 - wx0, wy1 - wy0, 12, "#ffffff")
    view.clip(vm)
    c.over(view, wx0, wy0)
    for x in (wx0 + (wx1 - wx0) / 3, wx0 + 2 * (wx1 - wx0) / 3):
        c.rect(x - 7, wy0, x + 7, wy1, NIGHT4)
        c.rect(x - 7, wy0, x - 4, wy1, NIGHT3)
    c.rect(wx0, 372, wx1, 384, NIGHT4)
    c.rrect(wx0 - 40, wy1 + 14, wx1 + 40, wy1 + 40, 8, NIGHT3, INK, 4)
    glass = c.layer()
    glass.poly([(wx0 + 40, wy0), (wx0 + 150, wy0), (wx0 + 40, wy0 + 140)], (255, 255, 255, 22))
    glass.poly([(wx1 - 260, wy1), (wx1 - 120, wy1), (wx1 - 20, wy1 - 120), (wx1 - 20, wy1 - 260)], (255, 255, 255, 14))
    c.over(glass)
    # curtains
    for side in (-1, 1):
        cu = c.layer()
        x_in = wx0 + 80 if side < 0 else wx1 - 80
        x_out = wx0 - 120 if side < 0 else wx1 + 120
        pts = [(x_out, 84), (x_in, 84)]
        pts += smooth([(x_in, 84), (x_in - side * 30, 300), (x_in + side * 30, 520), (x_in - side * 10, 720)], 10)
        pts += [(x_out, 720)]
        cu.poly(pts, "#ffffff")
        g = c.layer()
        g.fill_gradient(cu, [(0, PINK_D), (0.5, "#8a2a7a"), (1, PURPLE_D)], angle=90)
        for k in range(5):
            fx = x_out + (x_in - x_out) * (k + 0.5) / 5
            g.line([(fx, 90), (fx + side * 6, 700)], (0, 0, 0, 45), 10)
            g.line([(fx + 12, 90), (fx + 12 + side * 6, 700)], (255, 255, 255, 25), 6)
        g.clip(cu)
        g.outlined(4)
        c.over(g)
    c.rrect(wx0 - 160, 74, wx1 + 160, 90, 8, NIGHT4, INK, 3)
    # fairy lights across the top
    pts = []
    for i in range(61):
        t = i / 60
        x = 300 + (W - 600) * t
        y = 40 + 60 * math.sin(t * math.pi * 3) ** 2
        pts.append((x, y))
    c.line(pts, (20, 12, 40, 255), 3)
    bulbs = c.layer()
    cols = [PINK, CYAN, YELLOW]
    for i in range(0, 61, 3):
        x, y = pts[i]
        bulbs.circle(x, y + 9, 8, lighten(cols[(i // 3) % 3], 0.4))
    bulbs.glow(10, PINK, 0.9)
    c.over(bulbs)
    # posters on the wall
    p1 = c.layer()
    p1.rrect(120, 170, 360, 470, 14, NIGHT2, INK, 5)
    p1.rrect(136, 186, 344, 454, 8, "#3b2a7a")
    p1.over(heart_layer(p1, 240, 290, 130, PINK))
    p1.text(240, 410, "爱你哦", 46, WHITE, stroke=4, stroke_fill=INK)
    p1.set_image(p1.im.rotate(3, resample=Image.BICUBIC, center=(240 * 2, 320 * 2)))
    c.over(p1)
    p2 = c.layer()
    p2.rrect(1560, 200, 1800, 420, 14, NIGHT2, INK, 5)
    p2.rrect(1576, 216, 1784, 404, 8, "#1f3a6e")
    p2.over(thumb_layer(p2, 1680, 300, 120, CYAN_L, line=CYAN_D))
    p2.set_image(p2.im.rotate(-4, resample=Image.BICUBIC, center=(1680 * 2, 310 * 2)))
    c.over(p2)
    # LED strip along the skirting
    _neon(c, [(0, 866), (W, 866)], CYAN, 5, 10)
    # floor
    fl = c.layer()
    fl.rect(0, 870, W, H, "#ffffff")
    c.fill_gradient(fl, [(0, "#2a1d4e"), (1, "#120c28")], angle=90)
    for i in range(-12, 13):
        x0 = W / 2 + i * 60
        x1 = W / 2 + i * 220
        c.line([(x0, 870), (x1, H)], (0, 0, 0, 50), 3, caps=False)
    for y in (905, 950, 1010):
        c.line([(0, y), (W, y)], (0, 0, 0, 40), 3, caps=False)
    # rug
    rug = c.layer()
    rug.ellipse(430, 975, 330, 72, rgba(PURPLE_D, 255))
    rug.ellipse(430, 975, 290, 58, rgba(PINK_D, 255))
    rug.ellipse(430, 975, 250, 46, rgba(PURPLE, 255))
    c.over(rug.outlined(4))
    # low cabinet on the right, where the TV stands
    cab = c.layer()
    cab.rrect(1420, 800, 1900, 960, 14, "#3a2a70")
    cab.rrect(1420, 790, 1900, 812, 8, "#5a4c9e")
    for x in (1440, 1670):
        cab.rrect(x, 830, x + 210, 940, 10, "#2e215c")
        cab.circle(x + 105, 885, 8, YELLOW)
    cab.outlined(5)
    c.over(cab)
    # plant in the corner
    pot = c.layer()
    pot.poly([(1790, 790), (1880, 790), (1868, 700), (1802, 700)], "#b05a8a")
    for k in range(7):
        a = math.radians(-150 + k * 22)
        x1, y1 = 1835 + math.cos(a) * 120, 700 + math.sin(a) * 150
        pot.poly(smooth([(1835, 704), ((1835 + x1) / 2 - 18, (700 + y1) / 2), (x1, y1),
                         ((1835 + x1) / 2 + 18, (700 + y1) / 2), (1835, 704)], 6), GREEN_D if k % 2 else GREEN)
    pot.outlined(4)
    c.over(pot)
    # a floor lamp on the left
    glow = c.layer()
    glow.circle(96, 600, 170, rgba(PINK, 60))
    glow.blur(60)
    c.over(glow)
    lamp = c.layer()
    lamp.rect(90, 600, 102, 900, NIGHT3)
    lamp.ellipse(96, 904, 46, 12, NIGHT3)
    lamp.poly([(52, 600), (140, 600), (120, 520), (72, 520)], PINK_L)
    lamp.outlined(4)
    c.over(lamp)
    # floating comments, only where the title screen leaves the wall bare
    dm = c.layer()
    taken = [r for r in TITLE_KEEP_OUT]
    placed = 0
    for i in range(400):
        if placed >= 14:
            break
        text = COMMENTS[i % len(COMMENTS)]
        size = rng.choice([34, 38, 44, 50])
        x = rng.uniform(20, W - 20)
        y = rng.uniform(110, 850)
        tw, th = dm.text_size(text, size)
        box = (x - 8, y - th / 2 - 8, x + tw + 8, y + th / 2 + 8)
        if box[2] > W - 10 or box[1] < 0 or box[3] > H or any(_overlap(box, r) for r in taken):
            continue
        col = rng.choice([WHITE, WHITE, PINK_L, CYAN_L, YELLOW])
        a = int(rng.uniform(150, 220))
        dm.text(x, y, text, size, rgba(col, a), anchor="lm", stroke=3, stroke_fill=rgba(INK, a))
        # comments keep a line apart from each other
        taken.append((box[0] - 30, box[1] - 12, box[2] + 30, box[3] + 12))
        placed += 1
    c.over(dm)
    # vignette
    vg = c.layer()
    vm = c.layer()
    vm.rect(0, 0, W, H, "#ffffff")
    vg.fill_gradient(vm, [(0, (0, 0, 0, 0)), (0.7, (0, 0, 0, 0)), (1, (8, 4, 20, 150))],
                     radial=(W / 2, H / 2, W * 0.62))
    c.over(vg)
    out = c.final()
    return out.convert("RGB").convert("RGBA")
