"""Small reusable symbols: thumbs-up, heart, coffee bean, shield, arrows...
Each draws onto a Canvas centred at (cx, cy) with a size in final pixels."""

import math

from canvas import arc_points, capsule_pts, heart_points, rotate_pts, star_points
from palette import BROWN, BROWN_D, BROWN_L, INK, RED, WHITE, YELLOW, darken, lighten


def shade_fill(c, mask, base, light=(0.35, 0.25), spread=1.1, k=0.35):
    """Round shading of base colour inside a mask; light is the bright spot as a
    fraction of the canvas."""
    layer = c.layer()
    layer.fill_gradient(mask, [(0.0, lighten(base, k)), (0.5, base), (1.0, darken(base, k * 0.9))],
                        radial=(c.w * light[0], c.h * light[1], max(c.w, c.h) * spread))
    c.over(layer)


def thumb_layer(c, cx, cy, size, fill=WHITE, shade=True, rot=0.0, line=None):
    """A thumbs-up, about size wide and tall, drawn on its own layer and returned."""
    L = c.layer()
    k = size / 100.0

    def P(x, y):
        return (cx + (x - 50) * k, cy + (y - 52) * k)

    def pts(p):
        return rotate_pts(p, cx, cy, rot)

    m = c.layer()
    # sleeve cuff
    m.poly(pts([P(6, 44), P(28, 44), P(28, 94), P(6, 94)]), "#ffffff")
    # palm
    m.poly(pts(capsule_pts(*P(40, 56), *P(40, 82), 12 * k)), "#ffffff")
    m.poly(pts([P(28, 44), P(60, 44), P(60, 94), P(28, 94)]), "#ffffff")
    # thumb
    m.poly(pts(capsule_pts(*P(40, 46), *P(52, 10), 11 * k)), "#ffffff")
    # fingers
    for i, y in enumerate((48, 61, 74, 86)):
        w = 86 - i * 2
        m.poly(pts(capsule_pts(*P(54, y), *P(w - 6, y), 6.5 * k)), "#ffffff")
    col = m.tinted(fill)
    if shade:
        g = c.layer()
        g.fill_gradient(m, [(0, lighten(fill, 0.25)), (0.6, fill), (1, darken(fill, 0.22))],
                        radial=(cx - size * 0.2, cy - size * 0.3, size * 1.1))
        col = g
    L.over(col)
    lc = line or darken(fill, 0.35)
    for y in (54.5, 67.5, 80):
        L.line(pts([P(62, y), P(80 - (y - 54) * 0.1, y)]), lc, max(1.0, 2.2 * k))
    L.line(pts([P(28, 46), P(28, 92)]), lc, max(1.0, 2.2 * k))
    return L


def heart_layer(c, cx, cy, size, fill=RED, gloss=True, rot=0.0):
    L = c.layer()
    pts = rotate_pts(heart_points(cx, cy, size), cx, cy, rot)
    m = c.layer()
    m.poly(pts, "#ffffff")
    g = c.layer()
    g.fill_gradient(m, [(0, lighten(fill, 0.35)), (0.55, fill), (1, darken(fill, 0.3))],
                    radial=(cx - size * 0.2, cy - size * 0.25, size * 0.9))
    L.over(g)
    if gloss:
        h = c.layer()
        hx, hy = cx - size * 0.22, cy - size * 0.16
        h.ellipse(hx, hy, size * 0.12, size * 0.08, (255, 255, 255, 200))
        h.set_image(h.im.rotate(0))
        h.circle(cx - size * 0.3, cy - size * 0.02, size * 0.04, (255, 255, 255, 160))
        h.clip(m)
        L.over(h)
    return L


def bean_layer(c, cx, cy, size, rot=-30.0):
    """A roasted coffee bean with its centre crease."""
    L = c.layer()
    m = c.layer()
    pts = []
    for i in range(80):
        t = 2 * math.pi * i / 80
        pts.append((cx + size * 0.36 * math.cos(t), cy + size * 0.48 * math.sin(t)))
    pts = rotate_pts(pts, cx, cy, rot)
    m.poly(pts, "#ffffff")
    g = c.layer()
    g.fill_gradient(m, [(0, BROWN_L), (0.55, BROWN), (1, BROWN_D)], radial=(cx - size * 0.15, cy - size * 0.2, size * 0.7))
    L.over(g)
    crease = []
    for i in range(21):
        t = i / 20
        y = -0.4 + 0.8 * t
        x = 0.07 * math.sin(t * math.pi * 2)
        crease.append((cx + x * size, cy + y * size))
    crease = rotate_pts(crease, cx, cy, rot)
    L.line(crease, BROWN_D, max(1.2, size * 0.07))
    hl = c.layer()
    hl.ellipse(cx - size * 0.14, cy - size * 0.22, size * 0.07, size * 0.13, (255, 230, 200, 120))
    hl.set_image(hl.im)
    hl.clip(m)
    L.over(hl)
    return L


def shield_pts(cx, cy, size):
    w, h = size * 0.42, size * 0.5
    top = cy - h
    pts = [(cx, top), (cx + w * 0.55, top + h * 0.15), (cx + w, top + h * 0.18)]
    side = []
    for i in range(1, 13):
        t = i / 12
        side.append((cx + w * (1 - t ** 1.8), top + h * 0.18 + (2 * h - h * 0.18) * t))
    right = pts + side
    left = [(2 * cx - x, y) for x, y in right[::-1]]
    return right + left[1:]


def arrow_pts(x0, y0, x1, y1, shaft, head, head_len):
    """A block arrow from (x0, y0) to its tip (x1, y1)."""
    a = math.atan2(y1 - y0, x1 - x0)
    L = math.hypot(x1 - x0, y1 - y0)
    ca, sa = math.cos(a), math.sin(a)

    def T(u, v):
        return (x0 + u * ca - v * sa, y0 + u * sa + v * ca)

    b = L - head_len
    return [T(0, -shaft / 2), T(b, -shaft / 2), T(b, -head / 2), T(L, 0), T(b, head / 2), T(b, shaft / 2),
            T(0, shaft / 2)]


def chevron_pts(cx, cy, w, h, t):
    """A '>' chevron pointing right, w wide, h tall, stroke t."""
    return [(cx - w / 2, cy - h / 2), (cx - w / 2 + t, cy - h / 2), (cx + w / 2, cy), (cx - w / 2 + t, cy + h / 2),
            (cx - w / 2, cy + h / 2), (cx + w / 2 - t, cy)]


def bolt_pts(cx, cy, size):
    k = size / 100.0
    raw = [(58, 2), (20, 56), (46, 56), (36, 98), (80, 38), (53, 38), (70, 2)]
    return [(cx + (x - 50) * k, cy + (y - 50) * k) for x, y in raw]


def crown_pts(cx, cy, size):
    k = size / 100.0
    raw = [(10, 80), (4, 28), (30, 52), (50, 14), (70, 52), (96, 28), (90, 80)]
    return [(cx + (x - 50) * k, cy + (y - 50) * k) for x, y in raw]


def sword_parts(cx, cy, size, rot=-45.0):
    """Blade, guard and grip polygons of a sword pointing up, rotated."""
    k = size / 100.0

    def P(pl):
        return rotate_pts([(cx + (x - 50) * k, cy + (y - 50) * k) for x, y in pl], cx, cy, rot)

    blade = P([(50, 0), (60, 14), (60, 66), (40, 66), (40, 14)])
    guard = P([(26, 64), (74, 64), (74, 74), (26, 74)])
    grip = P([(45, 74), (55, 74), (55, 92), (45, 92)])
    pommel = P([(50, 90)])[0]
    return blade, guard, grip, pommel


def skull_layer(c, cx, cy, size, fill=WHITE):
    L = c.layer()
    m = c.layer()
    m.circle(cx, cy - size * 0.08, size * 0.38, "#ffffff")
    m.rrect(cx - size * 0.22, cy + size * 0.1, cx + size * 0.22, cy + size * 0.42, size * 0.08, "#ffffff")
    L.over(m.tinted(fill))
    for s in (-1, 1):
        L.ellipse(cx + s * size * 0.15, cy - size * 0.05, size * 0.1, size * 0.12, INK)
    L.poly([(cx, cy + size * 0.08), (cx - size * 0.05, cy + size * 0.17), (cx + size * 0.05, cy + size * 0.17)], INK)
    for i in (-1, 0, 1):
        L.line([(cx + i * size * 0.09, cy + size * 0.27), (cx + i * size * 0.09, cy + size * 0.4)], INK,
               max(1.0, size * 0.035))
    return L


def bubble_pts(cx, cy, w, h, tail=True, r=None):
    """A rounded speech bubble outline with a tail at the bottom left."""
    r = r if r is not None else h * 0.42
    x0, y0, x1, y1 = cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2
    pts = []
    pts += arc_points(x1 - r, y0 + r, r, r, -90, 0, 10)
    pts += arc_points(x1 - r, y1 - r, r, r, 0, 90, 10)
    if tail:
        pts += [(x0 + w * 0.42, y1), (x0 + w * 0.2, y1 + h * 0.38), (x0 + w * 0.24, y1)]
    pts += arc_points(x0 + r, y1 - r, r, r, 90, 180, 10)
    pts += arc_points(x0 + r, y0 + r, r, r, 180, 270, 10)
    return pts


def star_layer(c, cx, cy, size, fill=YELLOW, rot=-90):
    L = c.layer()
    m = c.layer()
    m.poly(star_points(cx, cy, size * 0.5, size * 0.23, 5, rot), "#ffffff")
    g = c.layer()
    g.fill_gradient(m, [(0, lighten(fill, 0.4)), (0.6, fill), (1, darken(fill, 0.2))],
                    radial=(cx - size * 0.1, cy - size * 0.2, size * 0.6))
    L.over(g)
    return L
