"""The other-pictures atlas: zone tiles, pickups and the friendly fans."""

import math

from atlas import Sprite
from canvas import Canvas, arc_points, disc_mask, fit, star_points

from palette import (CYAN, CYAN_D, CYAN_L, INK, NIGHT0, NIGHT1, NIGHT2, NIGHT3, NIGHT4, ORANGE, PINK, PINK_D, PINK_L,
                     PURPLE, PURPLE_D, PURPLE_L, RED, RED_D, CRIMSON, SKIN, WHITE, YELLOW, darken, lighten, mix, rgba)
from symbols import bubble_pts, heart_layer, thumb_layer

ZONE = 150


def bezier(p0, p1, p2, p3, n=16):
    out = []
    for i in range(n + 1):
        t = i / n
        a, b, c, d = (1 - t) ** 3, 3 * t * (1 - t) ** 2, 3 * t * t * (1 - t), t ** 3
        out.append((a * p0[0] + b * p1[0] + c * p2[0] + d * p3[0], a * p0[1] + b * p1[1] + c * p2[1] + d * p3[1]))
    return out


def flame_pts(cx, base, w, h, lean=0.0):
    """A flame: round at the bottom, curling up to a sharp tip."""
    r = w / 2
    tip = (cx + lean, base - h)
    left = bezier((cx - r, base - r), (cx - r * 1.05, base - h * 0.55), (cx + lean - r * 0.1, base - h * 0.7), tip)
    right = bezier(tip, (cx + lean + r * 0.35, base - h * 0.72), (cx + r * 1.05, base - h * 0.5), (cx + r, base - r))
    return left + right[1:] + arc_points(cx, base - r, r, r, 0, 180, 16)


def zone_fire():
    c = Canvas(ZONE, ZONE)
    cx = cy = ZONE / 2
    R = 68
    m = disc_mask(c, cx, cy, R)
    c.fill_gradient(m, [(0, YELLOW), (0.35, ORANGE), (0.75, RED_D), (1, CRIMSON)], radial=(cx, cy + 10, R * 1.05))
    # glowing cracks in the ground
    cracks = c.layer()
    for a in range(0, 360, 45):
        r0, r1 = R * 0.55, R * 0.95
        p0 = (cx + r0 * math.cos(math.radians(a)), cy + r0 * math.sin(math.radians(a)))
        mid = (cx + (r0 + r1) / 2 * math.cos(math.radians(a + 9)), cy + (r0 + r1) / 2 * math.sin(math.radians(a + 9)))
        p1 = (cx + r1 * math.cos(math.radians(a + 3)), cy + r1 * math.sin(math.radians(a + 3)))
        cracks.line([p0, mid, p1], (255, 210, 63, 200), 2.5)
    cracks.clip(m)
    c.over(cracks)
    fl = c.layer()
    for x, h, w, lean in ((cx - 30, 62, 34, -6), (cx + 30, 58, 32, 7), (cx, 96, 52, 3)):
        pts = flame_pts(x, cy + 40, w, h, lean)
        f = c.layer()
        f.poly(pts, "#ffffff")
        g = c.layer()
        g.fill_gradient(f, [(0, YELLOW), (0.5, ORANGE), (1, RED)], angle=-90)
        fl.over(g.outlined(2.5))
        inner = flame_pts(x, cy + 38, w * 0.5, h * 0.55, lean * 0.5)
        fl.poly(inner, mix(YELLOW, WHITE, 0.55))
    c.over(fl)
    for (x, y, r) in ((cx - 48, cy - 30, 3), (cx + 44, cy - 40, 4), (cx - 12, cy - 58, 3), (cx + 20, cy - 60, 2.5),
                      (cx - 52, cy + 18, 2.5), (cx + 54, cy + 12, 3)):
        e = c.layer()
        e.circle(x, y, r, YELLOW)
        e.glow(3, ORANGE, 1.3)
        c.over(e)
    c.outlined(3.5)
    return fit(c, ZONE, ZONE)


def snowflake(c, cx, cy, r, color, width):
    for i in range(6):
        a = math.radians(90 + i * 60)
        ex, ey = cx + r * math.cos(a), cy - r * math.sin(a)
        c.line([(cx, cy), (ex, ey)], color, width)
        for t, bl in ((0.45, 0.32), (0.72, 0.24)):
            bx, by = cx + r * t * math.cos(a), cy - r * t * math.sin(a)
            for s in (-1, 1):
                b = a + s * math.radians(45)
                c.line([(bx, by), (bx + r * bl * math.cos(b), by - r * bl * math.sin(b))], color, width * 0.85)


def zone_snow():
    c = Canvas(ZONE, ZONE)
    cx = cy = ZONE / 2
    R = 68
    m = c.layer()
    pts = []
    for i in range(240):
        t = 2 * math.pi * i / 240
        rr = R * (1 - 0.035 * (1 + math.cos(12 * t)))
        pts.append((cx + rr * math.cos(t), cy + rr * math.sin(t)))
    m.poly(pts, "#ffffff")
    c.fill_gradient(m, [(0, WHITE), (0.45, CYAN_L), (1, mix(CYAN_D, CYAN, 0.4))], radial=(cx - 14, cy - 18, R * 1.3))
    flake = c.layer()
    snowflake(flake, cx, cy, R * 0.62, CYAN_D, 9)
    snowflake(flake, cx, cy, R * 0.62, WHITE, 5)
    flake.circle(cx, cy, 9, WHITE, CYAN_D, 2)
    c.over(flake)
    for x, y, r in ((cx - 44, cy - 34, 8), (cx + 46, cy + 32, 7), (cx + 40, cy - 42, 6), (cx - 40, cy + 44, 6)):
        s = c.layer()
        snowflake(s, x, y, r, CYAN_D, 3.2)
        snowflake(s, x, y, r, WHITE, 1.6)
        c.over(s)
    c.outlined(3.5)
    return fit(c, ZONE, ZONE)


def zone_dark_hole():
    c = Canvas(ZONE, ZONE)
    cx = cy = ZONE / 2
    R = 66
    m = disc_mask(c, cx, cy, R)
    rim = m.tinted(PURPLE)
    rim.blur(5)
    c.over(rim)
    c.fill_gradient(m, [(0, (0, 0, 0, 255)), (0.35, NIGHT0), (0.75, PURPLE_D), (1, mix(PURPLE, PINK, 0.3))],
                    radial=(cx, cy, R))
    arms = c.layer()
    for k in range(4):
        pts = []
        for i in range(60):
            t = i / 59
            a = math.radians(k * 90 + t * 300)
            r = R * (0.95 - 0.8 * t)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
        for j in range(len(pts) - 1):
            t = j / (len(pts) - 1)
            col = mix(PINK_L, PURPLE_L, t)
            arms.line([pts[j], pts[j + 1]], rgba(col, int(230 * (1 - t * 0.7))), 7 * (1 - t) + 1.5)
    arms.clip(m)
    c.over(arms)
    core = c.layer()
    core.circle(cx, cy, 15, (0, 0, 0, 255))
    core.ring(cx, cy, 15, 2.5, (255, 154, 203, 220))
    c.over(core)
    for x, y in ((cx - 40, cy - 20), (cx + 30, cy - 44), (cx + 45, cy + 25), (cx - 20, cy + 48)):
        c.circle(x, y, 1.6, WHITE)
    c.outlined(3.5)
    return fit(c, ZONE, ZONE)


def zone_water():
    c = Canvas(ZONE, ZONE)
    cx = cy = ZONE / 2
    R = 68
    m = disc_mask(c, cx, cy, R)
    c.fill_gradient(m, [(0, mix(CYAN_L, CYAN, 0.5)), (0.5, CYAN_D), (1, "#20408f")], radial=(cx - 18, cy - 22, R * 1.5))
    inner = c.layer()
    inner.ring(cx, cy, R - 5, 3, (168, 244, 255, 150))
    waves = c.layer()
    for k, y in enumerate((cy - 28, cy - 2, cy + 24)):
        pts = []
        for i in range(50):
            t = i / 49
            x = cx - 46 + 92 * t
            pts.append((x, y + 5 * math.sin(t * math.pi * 4 + k)))
        waves.line(pts, (255, 255, 255, 210 - k * 40), 5)
    waves.ring(cx + 28, cy + 40, 9, 2.5, (255, 255, 255, 150))
    waves.ring(cx + 28, cy + 40, 17, 2, (255, 255, 255, 90))
    waves.ellipse(cx - 30, cy - 42, 14, 7, (255, 255, 255, 150))
    inner.over(waves)
    inner.clip(m)
    c.over(inner)
    c.outlined(3.5)
    return fit(c, ZONE, ZONE)


def zone_door():
    c = Canvas(ZONE, ZONE)
    cx = ZONE / 2
    x0, x1, top, bot = 30, 120, 10, 140
    r = (x1 - x0) / 2
    frame = c.layer()
    fpts = [(x0 - 8, bot)] + arc_points(cx, top + r, r + 8, r + 8, 180, 360, 40) + [(x1 + 8, bot)]
    frame.poly(fpts, "#ffffff")
    hole = c.layer()
    hpts = [(x0 + 4, bot)] + arc_points(cx, top + r + 4, r - 4, r - 4, 180, 360, 40) + [(x1 - 4, bot)]
    hole.poly(hpts, "#ffffff")
    glow = frame.tinted(PINK)
    glow.blur(5)
    c.over(glow)
    c.fill_gradient(frame, [(0, NIGHT4), (1, NIGHT2)], angle=90)
    portal = c.layer()
    portal.fill_gradient(hole, [(0, WHITE), (0.25, CYAN_L), (0.6, PURPLE), (1, PURPLE_D)],
                         radial=(cx, top + r + 30, 70))
    sw = c.layer()
    for k in range(3):
        pts = []
        for i in range(70):
            t = i / 69
            a = math.radians(k * 120 + t * 420)
            rr = 58 * (1 - t) + 4
            pts.append((cx + rr * math.cos(a) * 0.8, top + r + 30 + rr * math.sin(a)))
        sw.line(pts, (255, 255, 255, 140), 3.5)
    sw.clip(hole)
    portal.over(sw)
    c.over(portal)
    neon = c.layer()
    npts = [(x0 - 2, bot)] + arc_points(cx, top + r + 1, r + 2, r + 2, 180, 360, 40) + [(x1 + 2, bot)]
    neon.line(npts, PINK_L, 3.5)
    neon.glow(3, PINK, 1.5)
    c.over(neon)
    c.rect(x0 - 14, bot - 8, x1 + 14, bot, NIGHT3)
    c.rect(x0 - 14, bot - 8, x1 + 14, bot - 5, NIGHT4)
    c.outlined(3.5)
    return fit(c, ZONE, ZONE)


def zone_silenced():
    c = Canvas(ZONE, ZONE)
    cx = cy = ZONE / 2
    R = 68
    m = disc_mask(c, cx, cy, R)
    c.fill_gradient(m, [(0, NIGHT3), (1, NIGHT1)], radial=(cx - 10, cy - 14, R * 1.2))
    b = c.layer()
    bp = bubble_pts(cx + 2, cy - 6, 82, 56, tail=True)
    b.poly(bp, WHITE)
    b.outlined(3)
    c.over(b)
    for i in (-1, 0, 1):
        c.circle(cx + 2 + i * 20, cy - 6, 6, INK)
    sign = c.layer()
    sign.ring(cx, cy, R - 9, 14, RED)
    sign.line([(cx - (R - 12) * 0.707, cy - (R - 12) * 0.707), (cx + (R - 12) * 0.707, cy + (R - 12) * 0.707)],
              RED, 14, caps=False)
    sign = sign_clean(sign, cx, cy, R)
    c.over(sign)
    c.outlined(3.5)
    return fit(c, ZONE, ZONE)


def sign_clean(sign, cx, cy, R):
    """Keep the prohibition sign within its ring and give it a dark edge."""
    m = disc_mask(sign, cx, cy, R - 2)
    sign.clip(m)
    edge = sign.tinted(darken(RED_D, 0.2))
    out = sign.layer()
    out.over(edge)
    out.outlined(0.1, darken(RED_D, 0.3))
    inner = sign.layer()
    inner.over(sign)
    hl = sign.layer()
    hl.ring(cx, cy, R - 5, 2.5, (255, 160, 170, 200))
    hl.clip(sign)
    inner.over(hl)
    out.over(inner)
    return out


# ---------------------------------------------------------------- pickups

def like_icon(size=64):
    c = Canvas(size, size)
    cx = cy = size / 2
    r = size * 0.44
    m = disc_mask(c, cx, cy, r)
    c.fill_gradient(m, [(0, PINK_L), (0.55, PINK), (1, PINK_D)], radial=(cx - r * 0.3, cy - r * 0.4, r * 1.6))
    c.ring(cx, cy, r * 0.86, max(1.2, size * 0.025), (255, 255, 255, 110))
    t = thumb_layer(c, cx + size * 0.01, cy - size * 0.01, size * 0.56, WHITE, line=PINK_D)
    c.over(t)
    c.outlined(max(2.0, size * 0.045))
    return fit(c, size, size, margin=1)


def heart_icon(size=64):
    c = Canvas(size, size)
    cx, cy = size / 2, size / 2
    c.over(heart_layer(c, cx, cy, size * 0.9, RED))
    c.outlined(max(2.0, size * 0.045))
    return fit(c, size, size, margin=1)


# ---------------------------------------------------------------- fans

def fan(kind):
    """A friendly round fan holding a big like (kind 'like') or heart ('blood') over its head."""
    S = 110
    c = Canvas(S * 1.3, S * 1.3)
    cx = c.w / 2
    by = c.h * 0.66
    hood = CYAN if kind == "like" else PINK_L
    body = c.layer()
    body.ellipse(cx, by, 34, 30, "#ffffff")
    body.ellipse(cx, by + 16, 30, 18, "#ffffff")
    g = c.layer()
    g.fill_gradient(body, [(0, lighten(hood, 0.35)), (0.6, hood), (1, darken(hood, 0.3))],
                    radial=(cx - 12, by - 20, 60))
    c.over(g)
    face = c.layer()
    face.ellipse(cx, by - 3, 24, 19, SKIN)
    c.over(face)
    for s in (-1, 1):
        c.ellipse(cx + s * 9, by - 5, 3.2, 4.2, INK)
        c.circle(cx + s * 9 - 1, by - 6.5, 1.2, WHITE)
        bl = c.layer()
        bl.ellipse(cx + s * 16, by + 3, 5, 3, rgba(PINK, 140))
        bl.blur(1)
        c.over(bl)
    c.arc(cx, by + 1, 6, 5, 20, 160, INK, 2.2)
    # little hood ears
    for s in (-1, 1):
        c.ellipse(cx + s * 28, by - 24, 8, 8, darken(hood, 0.1))
    # arms up
    item_y = by - 56
    for s in (-1, 1):
        c.line([(cx + s * 26, by - 6), (cx + s * 30, by - 26), (cx + s * 24, item_y + 8)], darken(hood, 0.15), 9)
    if kind == "like":
        ic = c.layer()
        r = 26
        m = disc_mask(ic, cx, item_y, r)
        ic.fill_gradient(m, [(0, PINK_L), (0.55, PINK), (1, PINK_D)], radial=(cx - 8, item_y - 10, r * 1.6))
        ic.over(thumb_layer(ic, cx, item_y - 1, 34, WHITE, line=PINK_D))
    else:
        ic = c.layer()
        ic.over(heart_layer(ic, cx, item_y, 56, RED))
    c.over(ic)
    for s in (-1, 1):
        c.circle(cx + s * 24, item_y + 8, 6, SKIN)
    c.outlined(3)
    for x, y in ((cx - 44, item_y - 16), (cx + 44, item_y + 2)):
        sp = c.layer()
        sp.poly(star_points(x, y, 7, 2.5, 4, -90), YELLOW)
        sp.outlined(1.2)
        c.over(sp)
    return fit(c, S, S, margin=2)


def all_qita():
    return {
        "fire": Sprite(zone_fire()),
        "snow": Sprite(zone_snow()),
        "darkHole": Sprite(zone_dark_hole()),
        "water": Sprite(zone_water()),
        "door": Sprite(zone_door()),
        "silenced": Sprite(zone_silenced()),
        "like": Sprite(like_icon(64)),
        "blood": Sprite(heart_icon(64)),
        "likeNpc": Sprite(fan("like")),
        "bloodNpc": Sprite(fan("blood")),
    }
