"""Battle pictures: the arena floor, the creator's walking figure, the weapon,
the haters' bodies, the enemy projectiles, the bomb, the wall block and the
boss warning banner."""

import math

import numpy as np
from PIL import Image

from atlas import Sprite
from canvas import Canvas, disc_mask, fit, ground_shadow, place, rotate_pts, star_points, value_noise
from faces import Creator, smooth
from palette import (BLOOD, CRIMSON, CYAN, CYAN_D, CYAN_L, EMBER, GREEN, GREEN_D, GREY, GREY_D, GREY_L, INK, NIGHT0,
                     NIGHT1, NIGHT2, NIGHT3, NIGHT4, ORANGE, PINK, PINK_D, PINK_L, PURPLE, PURPLE_D, PURPLE_L, RED, RED_D,
                     SKIN, TAN, WHITE, YELLOW, darken, lighten, mix, rgba)
from symbols import bubble_pts

# ---------------------------------------------------------------- floor

FLOOR = 256


def floor():
    """A dark stage floor of 64 px tiles with thin neon seams; tiles seamlessly."""
    n = FLOOR
    base = np.array(rgba(NIGHT1)[:3], np.float32)
    img = np.zeros((n, n, 3), np.float32) + base
    noise = value_noise(n, n, 16, seed=7) * 0.6 + value_noise(n, n, 64, seed=8) * 0.4
    img += (noise[..., None] - 0.5) * 10
    # each tile a touch lighter or darker
    rng = np.random.default_rng(11)
    cell = 64
    for ty in range(n // cell):
        for tx in range(n // cell):
            k = rng.uniform(-5, 6)
            img[ty * cell:(ty + 1) * cell, tx * cell:(tx + 1) * cell] += k
    # bevel: a lighter top-left and a darker bottom-right edge inside each tile
    ys, xs = np.mgrid[0:n, 0:n]
    lx, ly = xs % cell, ys % cell
    img[(lx == 2) | (ly == 2)] += 9
    img[(lx == cell - 3) | (ly == cell - 3)] -= 7
    seam = (lx <= 1) | (lx >= cell - 2) | (ly <= 1) | (ly >= cell - 2)
    img[seam] = np.array(rgba(NIGHT0)[:3], np.float32)
    # neon dots where four tiles meet
    c = Canvas(n, n, 4)
    for gy in range(0, n + 1, cell):
        for gx in range(0, n + 1, cell):
            col = CYAN if ((gx // cell + gy // cell) % 2 == 0) else PINK
            c.circle(gx, gy, 2.4, rgba(col, 150))
    dots = c.final()
    out = Image.fromarray(img.clip(0, 255).astype(np.uint8), "RGB").convert("RGBA")
    glow = dots.copy()
    from PIL import ImageFilter
    glow = glow.filter(ImageFilter.GaussianBlur(3))
    out.alpha_composite(glow)
    out.alpha_composite(dots)
    return out


# ---------------------------------------------------------------- the creator figure

FIG_W, FIG_H = 96, 140


def _limb(c, p0, p1, width, color):
    L = c.layer()
    L.line([p0, p1], color, width)
    L.outlined(2)
    c.over(L)


def _gait(frame):
    """(swing, bob) of a walk frame 0..3, or of standing (None): how far the
    limbs swing forward and how far the body rises."""
    if frame is None:
        return 0.0, 0.0
    return [1.0, 0.0, -1.0, 0.0][frame], [0.0, -2.5, 0.0, -2.5][frame]


def _walk_atlas(figure):
    """The idle picture and the four walk frames of a figure."""
    out = {"idle": Sprite(figure(None))}
    for i in range(4):
        out["walk%d" % i] = Sprite(figure(i))
    return out


def creator_figure(frame):
    """frame 0..3 walking, or None for standing. Faces right."""
    c = Canvas(FIG_W, FIG_H)
    cx = FIG_W / 2
    swing, bob = _gait(frame)
    bob += 8  # room for the headphones above
    hip = 92 + bob
    # back arm
    _limb(c, (cx - 17, 70 + bob), (cx - 20 - 5 * swing, 90 + bob), 9, PINK_D)
    c.circle(cx - 20 - 5 * swing, 91 + bob, 5, SKIN, INK, 2)
    # legs
    for side, k in ((-1, -swing), (1, swing)):
        fx = cx + side * 7 + 7 * k
        fy = 122 - (2.5 if (frame is not None and k < 0) else 0)
        _limb(c, (cx + side * 7, hip), (fx, fy), 11, NIGHT3)
        shoe = c.layer()
        shoe.ellipse(fx + 3, fy + 3, 9, 5.5, WHITE)
        shoe.rect(fx - 6, fy + 4, fx + 12, fy + 8.5, PINK)
        shoe.outlined(2)
        c.over(shoe)
    # body: the hoodie
    body = c.layer()
    top, bottom = 62 + bob, 100 + bob
    body.poly(smooth([(cx - 18, top), (cx + 18, top), (cx + 24, bottom - 8), (cx + 22, bottom),
                      (cx - 22, bottom), (cx - 24, bottom - 8), (cx - 18, top)], 6), "#ffffff")
    hood = c.layer()
    hood.fill_gradient(body, [(0, PINK_L), (0.5, PINK), (1, PINK_D)], radial=(cx - 8, top + 2, 48))
    hood.rrect(cx - 15, bottom - 14, cx + 15, bottom - 5, 4, lighten(PINK, 0.25))
    hood.line([(cx + 3, top + 4), (cx + 3, bottom - 2)], CYAN, 2.2)
    hood.poly(star_points(cx - 8, top + 16, 4.5, 2, 5), YELLOW)
    hood.outlined(2.2)
    c.over(hood)
    # front arm
    hand = (cx + 21 + 5 * swing, 90 + bob)
    _limb(c, (cx + 17, 70 + bob), hand, 9, PINK)
    c.circle(hand[0], hand[1] + 1, 5, SKIN, INK, 2)
    # head, turned a little to the right
    f = Creator(84).base()
    f.eye(-0.22, 0.05, 0.14, 0.19, look=(0.5, 0), iris=mix(PURPLE_D, INK, 0.3), pupil=0.7)
    f.eye(0.46, 0.05, 0.13, 0.19, look=(0.5, 0), iris=mix(PURPLE_D, INK, 0.3), pupil=0.7)
    f.mouth_smile(0.14, 0.5, 0.2, 0.09)
    f.blush(-0.5, 0.35)
    f.blush(0.72, 0.35)
    f.outline_all(2.6)
    place(c, f.c, f.cx, f.cy, cx + 1, 40 + bob)
    # a soft shadow under the feet
    return ground_shadow(c, cx + 2, 129, 25, 5.5, 110, 1.5).final()


def player_atlas():
    return _walk_atlas(creator_figure)


# ---------------------------------------------------------------- the weapon

def weapon():
    """A handheld mic, the comment cannon, pointing right; the grip sits at the
    picture's centre so the weapon turns about the hand."""
    W, H = 136, 48
    c = Canvas(W + 16, H)
    cy = H / 2
    L = c.layer()
    # drawn with the grip at x = 64, then shifted to the centre
    # handle from the grip to the head
    L.poly(smooth([(58, cy - 6), (98, cy - 8), (98, cy + 8), (58, cy + 6)], 4), "#ffffff")
    handle = L.tinted(NIGHT3)
    handle.rrect(70, cy - 7.5, 78, cy + 7.5, 2, PINK)
    handle.line([(60, cy - 3), (94, cy - 5)], (255, 255, 255, 80), 2)
    c.over(handle.outlined(2.2))
    head = disc_mask(c, 106, cy, 15)
    mesh = c.layer()
    mesh.fill_gradient(head, [(0, WHITE), (0.5, GREY_L), (1, GREY)], radial=(101, cy - 6, 22))
    grid = c.layer()
    for i in range(-3, 4):
        grid.line([(106 + i * 5, cy - 16), (106 + i * 5, cy + 16)], (90, 84, 120, 150), 1.2, caps=False)
        grid.line([(90, cy + i * 5), (122, cy + i * 5)], (90, 84, 120, 150), 1.2, caps=False)
    grid.clip(head)
    mesh.over(grid)
    mesh.rrect(92, cy - 9, 97, cy + 9, 2, CYAN)
    mesh.outlined(2.2)
    c.over(mesh)
    ring = c.layer()
    ring.arc(106, cy, 18, 18, -50, 50, CYAN_L, 2.5)
    ring.glow(2, CYAN, 1.2)
    c.over(ring)
    out = Canvas(W, H)
    place(out, c, 64, 0, W / 2, 0)
    return out.final()


# ---------------------------------------------------------------- hater bodies

EN_W, EN_H = 110, 100


def hater_body(frame):
    """A hater's body in a dark hoodie, without a head: the face goes on top.
    Symmetric, so it can be mirrored freely."""
    c = Canvas(EN_W, EN_H)
    cx = EN_W / 2
    swing, bob = _gait(frame)
    hip = 62 + bob
    for side, k in ((-1, -swing), (1, swing)):
        fx = cx + side * 9 + 7 * k
        fy = 84 - (2.5 if (frame is not None and k < 0) else 0)
        _limb(c, (cx + side * 9, hip), (fx, fy), 12, NIGHT1)
        shoe = c.layer()
        shoe.ellipse(fx, fy + 3, 9, 5.5, GREY_D)
        shoe.rect(fx - 9, fy + 4, fx + 9, fy + 8.5, BLOOD)
        shoe.outlined(2)
        c.over(shoe)
    body = c.layer()
    top, bottom = 14 + bob, 70 + bob
    body.poly(smooth([(cx - 14, top), (cx + 14, top), (cx + 27, top + 8), (cx + 30, bottom - 10),
                      (cx + 28, bottom), (cx - 28, bottom), (cx - 30, bottom - 10), (cx - 27, top + 8),
                      (cx - 14, top)], 6), "#ffffff")
    hood = c.layer()
    hood.fill_gradient(body, [(0, NIGHT4), (0.6, NIGHT3), (1, NIGHT2)], radial=(cx - 8, top, 64))
    hood.rrect(cx - 18, bottom - 20, cx + 18, bottom - 8, 5, darken(NIGHT3, 0.25))
    # the hater's crest: a broken heart in red
    hx, hy = cx, top + 24
    hood.poly([(hx - 8, hy - 4), (hx - 4, hy - 8), (hx, hy - 4), (hx + 4, hy - 8), (hx + 8, hy - 4), (hx, hy + 6)],
              BLOOD)
    hood.line([(hx, hy - 4), (hx - 2, hy), (hx + 1, hy + 3)], darken(NIGHT3, 0.2), 1.6)
    hood.line([(cx - 26, bottom - 4), (cx + 26, bottom - 4)], BLOOD, 2.5, caps=False)
    hood.outlined(2.2)
    c.over(hood)
    for side in (-1, 1):
        hand = (cx + side * 36 + 4 * swing, 58 + bob)
        _limb(c, (cx + side * 28, top + 14), hand, 11, darken(NIGHT3, 0.1))
        c.circle(hand[0], hand[1] + 1, 6, mix(GREY_L, PURPLE_L, 0.3), INK, 2)
    return ground_shadow(c, cx, 91, 30, 5, 110, 1.5).final()


def enemy_atlas():
    return _walk_atlas(hater_body)


# ---------------------------------------------------------------- enemy projectiles (all fly to the right)

# Projectiles are drawn on small canvases and grown by this much, so that each reads at a
# glance on the floor of a 1280 x 720 screen.
BULLET_GROW = 1.3


def _bullet_fit(c, w, h):
    return fit(c, int(round(w * BULLET_GROW)), int(round(h * BULLET_GROW)), margin=1, grow=True)


def _energy_orb(c, cx, cy, r, core, edge, glow):
    m = disc_mask(c, cx, cy, r)
    g = c.layer()
    g.fill_gradient(m, [(0, WHITE), (0.35, core), (1, edge)], radial=(cx - r * 0.25, cy - r * 0.3, r * 1.3))
    g.glow(r * 0.35, glow, 1.2)
    c.over(g)


def bullet_orb():
    """A hot red orb: the plain hit, a little harder."""
    S = 42
    c = Canvas(S, S)
    _energy_orb(c, S / 2, S / 2, 15, lighten(RED, 0.45), RED_D, RED)
    c.ring(S / 2, S / 2, 15, 2, INK)
    return _bullet_fit(c, S, S)


def bullet_big_orb():
    S = 68
    c = Canvas(S, S)
    _energy_orb(c, S / 2, S / 2, 23, PURPLE_L, PURPLE_D, PURPLE)
    c.ring(S / 2, S / 2, 23, 2.5, INK)
    c.ring(S / 2, S / 2, 28, 2, (201, 166, 255, 170))
    return _bullet_fit(c, S, S)


def bullet_heal_orb():
    """Green orb with a white plus: it heals the haters it touches; two buds say the boss splits."""
    S = 50
    c = Canvas(S, S)
    cx = cy = S / 2
    for a in (140, 220):
        x, y = cx + 2 + 19 * math.cos(math.radians(a)), cy + 19 * math.sin(math.radians(a))
        c.circle(x, y, 6, lighten(GREEN, 0.35), INK, 1.6)
    _energy_orb(c, cx + 2, cy, 15, lighten(GREEN, 0.3), GREEN_D, GREEN)
    c.ring(cx + 2, cy, 15, 2, INK)
    c.line([(cx + 2 - 8, cy), (cx + 2 + 8, cy)], INK, 7.5)
    c.line([(cx + 2, cy - 8), (cx + 2, cy + 8)], INK, 7.5)
    c.line([(cx + 2 - 8, cy), (cx + 2 + 8, cy)], WHITE, 4.5)
    c.line([(cx + 2, cy - 8), (cx + 2, cy + 8)], WHITE, 4.5)
    return _bullet_fit(c, S, S)


def bullet_fire_ram():
    """A burning arrowhead: it shoves the creator back; the flames are the fire boss's."""
    W, H = 64, 44
    c = Canvas(W, H)
    cy = H / 2
    tail = c.layer()
    tail.poly(smooth([(36, cy - 15), (20, cy - 14), (4, cy - 8), (12, cy - 2), (2, cy + 4), (14, cy + 8),
                      (6, cy + 13), (22, cy + 15), (36, cy + 15)], 6), "#ffffff")
    t = c.layer()
    t.fill_gradient(tail, [(0, RED_D), (0.55, EMBER), (1, YELLOW)], angle=0)
    t.glow(3, EMBER, 1.0)
    c.over(t)
    head = c.layer()
    pts = [(26, cy - 17), (62, cy), (26, cy + 17), (34, cy)]
    m = c.layer()
    m.poly(pts, "#ffffff")
    head.fill_gradient(m, [(0, ORANGE), (0.6, YELLOW), (1, WHITE)], angle=0)
    head.line([(34, cy), (58, cy)], (255, 255, 255, 200), 2)
    head.outlined(2.2)
    c.over(head)
    return _bullet_fit(c, W, H)


def bullet_spike():
    W, H = 52, 26
    c = Canvas(W, H)
    cy = H / 2
    m = c.layer()
    m.poly([(4, cy - 8), (30, cy - 10), (50, cy), (30, cy + 10), (4, cy + 8), (12, cy)], "#ffffff")
    c.fill_gradient(m, [(0, GREY_D), (0.5, GREY_L), (1, WHITE)], angle=0)
    c.line([(12, cy), (48, cy)], (255, 255, 255, 200), 1.5)
    c.outlined(2)
    c.glow(2.5, BLOOD, 0.9)
    return _bullet_fit(c, W, H)


def bullet_arrow():
    W, H = 60, 22
    c = Canvas(W, H)
    cy = H / 2
    c.line([(8, cy), (44, cy)], TAN, 4, caps=False)
    c.poly([(40, cy - 7), (58, cy), (40, cy + 7), (44, cy)], GREY_L)
    for dx in (0, 7):
        c.poly([(4 + dx, cy - 8), (12 + dx, cy - 8), (16 + dx, cy), (8 + dx, cy)], PINK)
        c.poly([(4 + dx, cy + 8), (12 + dx, cy + 8), (16 + dx, cy), (8 + dx, cy)], PINK_D)
    c.outlined(1.8)
    return _bullet_fit(c, W, H)


def bullet_burr():
    """A crimson spiked burr: the plain barb of a hater, with no rule of its own."""
    S = 44
    c = Canvas(S, S)
    cx = cy = S / 2
    m = c.layer()
    m.poly(star_points(cx, cy, 20, 12, 10, -90), "#ffffff")
    c.fill_gradient(m, [(0, lighten(EMBER, 0.3)), (0.55, RED), (1, BLOOD)], radial=(cx - 4, cy - 5, 22))
    c.outlined(2)
    c.circle(cx, cy, 7, CRIMSON, INK, 1.5)
    c.circle(cx - 2, cy - 2, 2.2, (255, 246, 251, 220))
    c.glow(3, RED, 1.0)
    return _bullet_fit(c, S, S)


def bullet_ice():
    W, H = 52, 28
    c = Canvas(W, H)
    cy = H / 2
    m = c.layer()
    pts = [(4, cy), (18, cy - 9), (40, cy - 6), (50, cy), (40, cy + 6), (18, cy + 9)]
    m.poly(pts, "#ffffff")
    c.fill_gradient(m, [(0, CYAN_D), (0.6, CYAN_L), (1, WHITE)], angle=0)
    c.poly([(18, cy - 9), (40, cy - 6), (50, cy), (20, cy - 1)], (255, 255, 255, 150))
    c.line([(4, cy), (50, cy)], (26, 143, 196, 160), 1.2)
    c.outlined(1.8)
    c.glow(2.5, CYAN, 0.9)
    return _bullet_fit(c, W, H)


def bullet_muted_bubble():
    """A speech bubble struck through in red: it mutes the creator (the bomb boss fires it too)."""
    S = 50
    c = Canvas(S, S)
    cx, cy = S / 2, S / 2 - 2
    b = c.layer()
    m = c.layer()
    m.poly(bubble_pts(cx, cy, 36, 26), "#ffffff")
    b.fill_gradient(m, [(0, WHITE), (1, PURPLE_L)], angle=90)
    b.outlined(2.2)
    b.glow(3, PURPLE, 1.0)
    c.over(b)
    for i in (-1, 0, 1):
        c.circle(cx + i * 8, cy, 2.6, PURPLE_D)
    c.line([(cx - 15, cy + 14), (cx + 15, cy - 14)], INK, 7)
    c.line([(cx - 15, cy + 14), (cx + 15, cy - 14)], RED, 4)
    return _bullet_fit(c, S, S)


def drop_warning():
    """The warning ring round a projectile about to drop: a dashed hazard circle with four
    ticks, open in the middle so the waiting projectile shows through, and the same under
    every quarter turn."""
    S = 96
    c = Canvas(S, S)
    cx = cy = S / 2
    r = c.layer()
    r.ring(cx, cy, 44, 3, rgba(BLOOD, 150))
    for k in range(12):
        a0 = k * 30 + 4
        r.arc(cx, cy, 38, 38, a0, a0 + 20, YELLOW, 5)
    for k in range(4):
        a = math.radians(k * 90 + 45)
        r.line([(cx + 27 * math.cos(a), cy + 27 * math.sin(a)), (cx + 34 * math.cos(a), cy + 34 * math.sin(a))],
               YELLOW, 4)
    r.outlined(2)
    r.glow(3, BLOOD, 1.0)
    c.over(r)
    return _bullet_fit(c, S, S)


# Pictures by projectile name; chosen to match what each kind does.
BULLETS = {
    "bullet0": bullet_orb,        # plain hit, a bit harder
    "bullet1": bullet_big_orb,    # slow and heavy
    "bullet2": bullet_heal_orb,   # heals other haters; the splitting boss
    "bullet3": bullet_fire_ram,   # knocks back; the fire boss
    "bullet4": bullet_spike,      # the fast boss
    "bullet5": bullet_arrow,      # twice as fast
    "bullet6": bullet_burr,       # no special rule
    "bullet7": bullet_ice,        # slows the creator
    "bullet8": bullet_muted_bubble,  # mutes the creator; the bomb boss
}


def bullets_atlas():
    sprites = {n: Sprite(fn()) for n, fn in BULLETS.items()}
    sprites["warn"] = Sprite(drop_warning())
    return sprites


# ---------------------------------------------------------------- bomb, wall, banner

def bomb():
    S = 96
    c = Canvas(S * 1.2, S * 1.2)
    cx, cy = c.w / 2 - 4, c.h / 2 + 8
    fuse = smooth([(cx + 10, cy - 30), (cx + 18, cy - 44), (cx + 30, cy - 46), (cx + 36, cy - 54)])
    c.line(fuse, INK, 6)
    c.line(fuse, TAN, 3)
    cap = c.layer()
    cap.poly(rotate_pts([(cx - 9, cy - 40), (cx + 9, cy - 40), (cx + 9, cy - 26), (cx - 9, cy - 26)], cx, cy, 25),
             GREY)
    cap.outlined(2.5)
    c.over(cap)
    m = disc_mask(c, cx, cy, 32)
    body = c.layer()
    body.fill_gradient(m, [(0, NIGHT4), (0.5, NIGHT2), (1, NIGHT0)], radial=(cx - 10, cy - 12, 46))
    body.ellipse(cx - 12, cy - 14, 9, 6, (168, 244, 255, 160))
    body.circle(cx - 20, cy - 2, 2.5, (168, 244, 255, 120))
    body.ring(cx, cy, 26, 3, rgba(BLOOD, 170))
    body.outlined(3)
    c.over(body)
    sp = c.layer()
    x, y = cx + 37, cy - 56
    sp.poly(star_points(x, y, 12, 4.5, 8), YELLOW)
    sp.glow(4, ORANGE, 1.4)
    sp.circle(x, y, 3.5, WHITE)
    c.over(sp)
    return fit(c, S, S, margin=1)


def wall():
    """A stage block for nine-slicing: neon top edge, bolted corners, plain middle."""
    S = 96
    c = Canvas(S, S)
    c.rrect(1, 1, S - 1, S - 1, 12, INK)
    c.rrect(4, 4, S - 4, S - 4, 9, NIGHT2)
    c.rrect(4, 4, S - 4, 22, 9, NIGHT4)
    c.rect(4, 16, S - 4, 22, NIGHT3)
    c.rect(4, 22, S - 4, 25, (10, 6, 24, 140))
    top = c.layer()
    top.line([(14, 9), (S - 14, 9)], CYAN_L, 2.5)
    top.glow(2, CYAN, 1.0)
    c.over(top)
    c.rect(4, S - 12, S - 4, S - 4, darken(NIGHT2, 0.3))
    c.rrect(4, S - 14, S - 4, S - 4, 9, darken(NIGHT2, 0.3))
    c.rect(4, S - 14, S - 4, S - 10, darken(NIGHT2, 0.3))
    for x in (12, S - 12):
        c.circle(x, S - 19, 3, NIGHT4, INK, 1.2)
    return Sprite(c.final(), border=[24, 24, 24, 30])


def boss_banner():
    """The boss warning: hazard stripes around a dark band with the warning text."""
    W, H = 1440, 240
    c = Canvas(W, H, 2)
    band = c.layer()
    band.rect(0, 30, W, H - 30, "#ffffff")
    stripes = c.layer()
    stripes.rect(0, 30, W, H - 30, BLOOD)
    for i in range(-10, 80):
        x = i * 48
        stripes.poly([(x, 30), (x + 24, 30), (x + 24 - 180, H - 30), (x - 180, H - 30)], INK)
    stripes.clip(band)
    c.over(stripes)
    c.rect(0, 50, W, H - 50, (20, 8, 24, 245))
    c.rect(0, 50, W, 54, BLOOD)
    c.rect(0, H - 54, W, H - 50, BLOOD)
    glow = c.layer()
    glow.text(W / 2, H / 2 + 4, "强敌来袭", 112, RED)
    glow.blur(10)
    c.over(glow)
    c.text(W / 2, H / 2 + 4, "强敌来袭", 112, WHITE, stroke=6, stroke_fill=RED_D)
    for s in (-1, 1):
        x = W / 2 + s * 420
        tri = c.layer()
        tri.poly([(x, 72), (x + 56, 168), (x - 56, 168)], YELLOW)
        tri.outlined(4, INK)
        c.over(tri)
        c.rrect(x - 6, 100, x + 6, 140, 4, INK)
        c.circle(x, 154, 7, INK)
    for s in (-1, 1):
        c.text(W / 2 + s * 590, H / 2 + 2, "警告", 44, rgba(PINK_L, 230), stroke=3, stroke_fill=INK)
    return c.final()
