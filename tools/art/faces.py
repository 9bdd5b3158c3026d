"""Faces: the bosses, the ordinary haters and the creator's nine moods."""

import math

from atlas import Sprite
from canvas import Canvas, fit, arc_points, heart_points, rotate_pts, star_points
from palette import (BLOOD, CRIMSON, CYAN, CYAN_D, CYAN_L, GREEN, GREEN_D, GREY, GREY_D, GREY_L, HAIR, INK, NIGHT0,
                     NIGHT1, NIGHT2, NIGHT3, NIGHT4, ORANGE, PINK, PINK_D, PINK_L, PURPLE, PURPLE_D, PURPLE_L, RED,
                     RED_D, SKIN, TAN, VENOM, WHITE, YELLOW, YELLOW_D, darken, lighten, mix, rgba)


class Face:
    """A face being drawn: the canvas, the head centre (cx, cy) and radius R."""

    def __init__(self, size, cy_off=0.06, r=0.36, room=1.6):
        self.size = size
        self.room = room
        big = int(size * room)
        self.c = Canvas(big, big)
        self.cx = big / 2
        self.cy = big / 2 + size * cy_off
        self.R = size * r
        self.lw = max(2.0, self.R * 0.075)

    # positions relative to the head, in head radii
    def at(self, u, v):
        return self.cx + u * self.R, self.cy + v * self.R

    def r(self, k):
        return k * self.R

    # ----- head shapes
    def shaded(self, mask, base, light=(-0.35, -0.5), spread=2.0, gloss=True):
        """Paint mask's shape with a round shading of base colour onto the face."""
        lx, ly = self.at(*light)
        layer = self.c.layer()
        layer.fill_gradient(mask, [(0.0, lighten(base, 0.38)), (0.45, base), (1.0, darken(base, 0.35))],
                            radial=(lx, ly, self.R * spread))
        if gloss:
            g = self.c.layer()
            gx, gy = self.at(-0.38, -0.55)
            g.ellipse(gx, gy, self.r(0.28), self.r(0.16), (255, 255, 255, 85))
            g.clip(mask)
            layer.over(g)
        self.c.over(layer)

    def head_circle(self, base, rx=1.0, ry=1.0, du=0.0, dv=0.0):
        m = self.c.layer()
        x, y = self.at(du, dv)
        m.ellipse(x, y, self.r(rx), self.r(ry), "#ffffff")
        self.shaded(m, base)
        return m

    def head_poly(self, base, pts):
        m = self.c.layer()
        m.poly(pts, "#ffffff")
        self.shaded(m, base)
        return m

    def head_squircle(self, base, k=0.9, rad=0.45):
        m = self.c.layer()
        x0, y0 = self.at(-k, -k)
        x1, y1 = self.at(k, k)
        m.rrect(x0, y0, x1, y1, self.r(rad), "#ffffff")
        self.shaded(m, base)
        return m

    # ----- eyes
    def eye(self, u, v, rx=0.17, ry=0.21, look=(0.0, 0.1), pupil=0.55, iris=INK, lid=None, lid_side=1,
            sclera=WHITE, shine=True, lower_lid=None):
        """An open eye. lid: slope of an upper lid (angry/suspicious); lid_side flips it for the left eye.
        lower_lid: how far a lower lid rises (smug squint)."""
        x, y = self.at(u, v)
        e = self.c.layer()
        ow = self.lw * 0.8
        e.ellipse(x, y, self.r(rx), self.r(ry), sclera, INK, ow)
        px = x + look[0] * self.r(rx) * 0.45
        py = y + look[1] * self.r(ry) * 0.45
        e.ellipse(px, py, self.r(rx) * pupil, self.r(ry) * pupil, iris)
        if iris != INK:
            e.ellipse(px, py, self.r(rx) * pupil * 0.5, self.r(ry) * pupil * 0.5, INK)
        if shine:
            e.circle(px - self.r(rx) * pupil * 0.35, py - self.r(ry) * pupil * 0.4, self.r(rx) * pupil * 0.32, WHITE)
        if lid is not None:
            # Keep only what lies below the lid line, then draw the lid.
            keep = self.c.layer()
            w = self.r(rx) + ow * 2
            h = self.r(ry) + ow * 2
            yl = y - self.r(ry) * lid[0]
            slope = lid[1] * lid_side
            a = (x - w, yl - slope * w)
            b = (x + w, yl + slope * w)
            keep.poly([a, b, (x + w, y + h + 4), (x - w, y + h + 4)], "#ffffff")
            e.clip(keep)
            e.line([(a[0] + ow, a[1] + slope * ow), (b[0] - ow, b[1] - slope * ow)], INK, ow * 1.6)
        if lower_lid is not None:
            keep = self.c.layer()
            w = self.r(rx) + ow * 2
            yl = y + self.r(ry) * lower_lid
            keep.rect(x - w, y - self.r(ry) - ow * 2 - 4, x + w, yl, "#ffffff")
            e.clip(keep)
            e.line([(x - self.r(rx) * 0.9, yl), (x + self.r(rx) * 0.9, yl)], INK, ow * 1.4)
        self.c.over(e)

    def eye_dot(self, u, v, rx=0.09, ry=0.12, color=INK):
        x, y = self.at(u, v)
        self.c.ellipse(x, y, self.r(rx), self.r(ry), color)
        self.c.circle(x - self.r(rx) * 0.3, y - self.r(ry) * 0.35, self.r(rx) * 0.35, WHITE)

    def eye_happy(self, u, v, w=0.16, h=0.1, width=None):
        """A closed, smiling eye: an upturned arc."""
        x, y = self.at(u, v)
        self.c.arc(x, y + self.r(h), self.r(w), self.r(h * 1.6), 200, 340, INK, width or self.lw)

    def eye_closed(self, u, v, w=0.16, h=0.07, width=None):
        """A closed, sleeping or sad eye: a downturned arc."""
        x, y = self.at(u, v)
        self.c.arc(x, y - self.r(h), self.r(w), self.r(h * 1.6), 20, 160, INK, width or self.lw)

    def eye_squeeze(self, u, v, side, w=0.15):
        """A squeezed-shut eye like > or <."""
        x, y = self.at(u, v)
        s = side
        self.c.line([(x - s * self.r(w), y - self.r(w * 0.8)), (x + s * self.r(w * 0.8), y),
                     (x - s * self.r(w), y + self.r(w * 0.8))], INK, self.lw)

    def eye_x(self, u, v, w=0.12):
        x, y = self.at(u, v)
        k = self.r(w)
        self.c.line([(x - k, y - k), (x + k, y + k)], INK, self.lw)
        self.c.line([(x - k, y + k), (x + k, y - k)], INK, self.lw)

    def eye_spiral(self, u, v, r=0.15):
        x, y = self.at(u, v)
        pts = []
        for i in range(60):
            t = i / 59 * math.pi * 5
            rr = self.r(r) * i / 59
            pts.append((x + rr * math.cos(t), y + rr * math.sin(t)))
        self.c.circle(x, y, self.r(r) * 1.1, WHITE, INK, self.lw * 0.6)
        self.c.line(pts, INK, self.lw * 0.6)

    def eye_star(self, u, v, r=0.17, color=YELLOW):
        x, y = self.at(u, v)
        self.c.poly(star_points(x, y, self.r(r), self.r(r * 0.45)), color, INK, self.lw * 0.5)
        self.c.circle(x - self.r(r * 0.25), y - self.r(r * 0.25), self.r(r * 0.15), WHITE)

    def eye_heart(self, u, v, r=0.2, color=PINK):
        x, y = self.at(u, v)
        self.c.poly(heart_points(x, y, self.r(r * 2)), color, INK, self.lw * 0.5)
        self.c.circle(x - self.r(r * 0.35), y - self.r(r * 0.3), self.r(r * 0.16), WHITE)

    def eye_glow(self, u, v, rx, ry, color, slant=0.0, side=1):
        x, y = self.at(u, v)
        g = self.c.layer()
        pts = []
        for i in range(40):
            t = 2 * math.pi * i / 40
            px, py = math.cos(t) * self.r(rx), math.sin(t) * self.r(ry)
            py += px * slant * side
            pts.append((x + px, y + py))
        g.poly(pts, color)
        g.glow(self.r(0.12), color, 1.6)
        inner = [(x + (px - x) * 0.45, y + (py - y) * 0.45) for px, py in pts]
        g.poly(inner, WHITE)
        self.c.over(g)

    # ----- brows
    def brow(self, u0, v0, u1, v1, width=None, color=INK):
        self.c.line([self.at(u0, v0), self.at(u1, v1)], color, width or self.lw * 1.25)

    def brow_curve(self, u, v, w, bend, width=None, color=INK, tilt=0.0):
        x, y = self.at(u, v)
        pts = [(x - self.r(w), y + self.r(tilt)), (x, y - self.r(bend)), (x + self.r(w), y - self.r(tilt))]
        self.c.line(smooth(pts), color, width or self.lw * 1.2)

    # ----- mouths
    def mouth_smile(self, u, v, w=0.35, h=0.18, width=None):
        x, y = self.at(u, v)
        self.c.arc(x, y - self.r(h), self.r(w), self.r(h * 2), 25, 155, INK, width or self.lw)

    def mouth_frown(self, u, v, w=0.3, h=0.12, width=None):
        x, y = self.at(u, v)
        self.c.arc(x, y + self.r(h), self.r(w), self.r(h * 2), 205, 335, INK, width or self.lw)

    def mouth_flat(self, u0, v0, u1, v1, width=None):
        self.c.line([self.at(u0, v0), self.at(u1, v1)], INK, width or self.lw)

    def mouth_smirk(self, u, v, w=0.3, side=1):
        x, y = self.at(u, v)
        s = side
        pts = [(x - s * self.r(w), y + self.r(0.02)), (x, y + self.r(0.06)), (x + s * self.r(w * 0.7), y),
               (x + s * self.r(w), y - self.r(0.12))]
        self.c.line(smooth(pts), INK, self.lw)

    def mouth_open(self, u, v, rx=0.25, ry=0.2, tongue=PINK, teeth=False, shape="oval"):
        x, y = self.at(u, v)
        m = self.c.layer()
        if shape == "d":
            pts = [(x - self.r(rx), y - self.r(ry) * 0.4), (x + self.r(rx), y - self.r(ry) * 0.4)] + \
                arc_points(x, y - self.r(ry) * 0.4, self.r(rx), self.r(ry) * 1.4, 0, 180)
            m.poly(pts, "#ffffff")
        else:
            m.ellipse(x, y, self.r(rx), self.r(ry), "#ffffff")
        inner = self.c.layer()
        inner.rect(0, 0, self.c.w, self.c.h, darken(CRIMSON, 0.35))
        if tongue:
            inner.ellipse(x, y + self.r(ry) * 0.85, self.r(rx) * 0.7, self.r(ry) * 0.6, tongue)
        if teeth:
            top = y - self.r(ry) * (0.4 if shape == "d" else 1.0)
            inner.rect(x - self.r(rx), top - 2, x + self.r(rx), top + self.r(ry) * 0.45, WHITE)
        inner.clip(m)
        self.c.over(m.tinted(INK).outlined(self.lw * 0.7))
        self.c.over(inner)

    def mouth_grin(self, u, v, w=0.55, h=0.32, teeth_rows=1, fangs=False, gold=None, curve=0.25):
        """A wide toothy grin: the top edge curves up at the corners."""
        x, y = self.at(u, v)
        n = 24
        # top edge: the corners high, the middle low
        top = [(x - self.r(w) + 2 * self.r(w) * i / n, y - self.r(curve) * ((2 * i / n - 1) ** 2)) for i in range(n + 1)]
        bot = []
        for i in range(n + 1):
            t = 1 - i / n
            px = x - self.r(w) + 2 * self.r(w) * t
            py = y + self.r(h) * (1 - (2 * t - 1) ** 2) - self.r(curve) * ((2 * t - 1) ** 2) * 0.6
            bot.append((px, py))
        pts = top + bot
        m = self.c.layer()
        m.poly(pts, "#ffffff")
        inner = self.c.layer()
        inner.rect(0, 0, self.c.w, self.c.h, darken(CRIMSON, 0.35))
        inner.ellipse(x, y + self.r(h) * 0.9, self.r(w) * 0.5, self.r(h) * 0.45, PINK_D)
        # upper teeth
        tooth_h = self.r(h) * (0.42 if teeth_rows else 0)
        if teeth_rows:
            shifted = [(px, py + tooth_h) for px, py in top][::-1]
            inner.poly(top + shifted, WHITE)
            k = 6
            for i in range(1, k):
                tx = x - self.r(w) + 2 * self.r(w) * i / k
                ty = y - self.r(curve) * ((2 * i / k - 1) ** 2)
                inner.line([(tx, ty - 2), (tx, ty + tooth_h)], mix(GREY_L, INK, 0.2), self.lw * 0.35, caps=False)
            if gold is not None:
                i = gold
                tx0 = x - self.r(w) + 2 * self.r(w) * i / k
                tx1 = x - self.r(w) + 2 * self.r(w) * (i + 1) / k
                ty = y - self.r(curve) * ((2 * (i + 0.5) / k - 1) ** 2)
                inner.rect(tx0 + 1, ty - 3, tx1 - 1, ty + tooth_h - 1, YELLOW)
        if teeth_rows > 1:
            inner.poly([(px, py) for px, py in bot] + [(px, py - tooth_h * 0.8) for px, py in bot][::-1], WHITE)
        if fangs:
            for s in (-1, 1):
                fx = x + s * self.r(w) * 0.55
                fy = y - self.r(curve) * (0.55 ** 2) + tooth_h * 0.5
                inner.poly([(fx - self.r(0.07), fy), (fx + self.r(0.07), fy), (fx, fy + self.r(0.2))], WHITE)
        inner.clip(m)
        self.c.over(m.tinted(INK).outlined(self.lw * 0.7))
        self.c.over(inner)

    def mouth_teeth(self, u, v, w=0.32, h=0.14):
        """Gritted teeth: a white bar with tooth lines."""
        x0, y0 = self.at(u - w, v - h)
        x1, y1 = self.at(u + w, v + h)
        self.c.rrect(x0, y0, x1, y1, self.r(h * 0.8), WHITE, INK, self.lw * 0.7)
        ym = (y0 + y1) / 2
        self.c.line([(x0 + 2, ym), (x1 - 2, ym)], INK, self.lw * 0.45, caps=False)
        for i in range(1, 5):
            tx = x0 + (x1 - x0) * i / 5
            self.c.line([(tx, y0 + 1), (tx, y1 - 1)], INK, self.lw * 0.45, caps=False)

    def mouth_wavy(self, u, v, w=0.3, amp=0.05, waves=3, width=None):
        x, y = self.at(u, v)
        pts = []
        for i in range(41):
            t = i / 40
            pts.append((x - self.r(w) + 2 * self.r(w) * t, y + self.r(amp) * math.sin(t * math.pi * 2 * waves / 2 * 2)))
        self.c.line(pts, INK, width or self.lw)

    def mouth_o(self, u, v, rx=0.1, ry=0.13):
        self.mouth_open(u, v, rx, ry, tongue=None)

    def mouth_cat(self, u, v, w=0.14):
        """The 'ω' mouth."""
        x, y = self.at(u, v)
        self.c.arc(x - self.r(w), y, self.r(w), self.r(w * 0.9), 0, 180, INK, self.lw)
        self.c.arc(x + self.r(w), y, self.r(w), self.r(w * 0.9), 0, 180, INK, self.lw)

    # ----- extras
    def blush(self, u, v, rx=0.16, ry=0.08, color=PINK, a=120):
        x, y = self.at(u, v)
        b = self.c.layer()
        b.ellipse(x, y, self.r(rx), self.r(ry), rgba(color, a))
        b.blur(self.r(0.03))
        self.c.over(b)

    def sweat(self, u, v, s=0.16, color=CYAN_L):
        x, y = self.at(u, v)
        k = self.r(s)
        pts = [(x, y - k * 1.3)] + arc_points(x, y, k * 0.7, k * 0.7, -20, 200)
        self.c.poly(pts, color, INK, self.lw * 0.5)
        self.c.ellipse(x - k * 0.25, y - k * 0.05, k * 0.14, k * 0.24, WHITE)

    def tear(self, u, v, length=0.5, side=1, color=CYAN):
        x, y = self.at(u, v)
        pts = [(x, y), (x + side * self.r(0.08), y + self.r(length * 0.5)), (x + side * self.r(0.02), y + self.r(length))]
        self.c.line(smooth(pts), INK, self.r(0.17))
        self.c.line(smooth(pts), color, self.r(0.11))

    def anger(self, u, v, s=0.2, color=RED):
        """The cross-shaped anger vein."""
        x, y = self.at(u, v)
        k = self.r(s)
        for dx, dy in ((-1, -1), (1, -1), (-1, 1), (1, 1)):
            cxp, cyp = x + dx * k * 0.55, y + dy * k * 0.55
            self.c.arc(cxp, cyp, k * 0.45, k * 0.45, 0, 360, INK, self.lw * 1.3, caps=False)
        for dx, dy in ((-1, -1), (1, -1), (-1, 1), (1, 1)):
            cxp, cyp = x + dx * k * 0.55, y + dy * k * 0.55
            a0 = {(-1, -1): 0, (1, -1): 90, (1, 1): 180, (-1, 1): 270}[(dx, dy)]
            self.c.arc(cxp, cyp, k * 0.45, k * 0.45, a0 - 10, a0 + 100, color, self.lw * 0.9)

    def sparkle(self, u, v, s=0.12, color=WHITE):
        x, y = self.at(u, v)
        k = self.r(s)
        pts = []
        for i in range(8):
            rr = k if i % 2 == 0 else k * 0.28
            a = math.radians(-90 + i * 45)
            pts.append((x + rr * math.cos(a), y + rr * math.sin(a)))
        self.c.poly(pts, color, INK, self.lw * 0.35)

    def outline_all(self, width=None):
        self.c.outlined(width or max(3.0, self.size * 0.027))

    def done(self):
        return fit(self.c, self.size, self.size)


def smooth(pts, n=12):
    """A smooth curve through the points (Catmull-Rom)."""
    if len(pts) < 3:
        return pts
    p = [pts[0]] + list(pts) + [pts[-1]]
    out = []
    for i in range(1, len(p) - 2):
        p0, p1, p2, p3 = p[i - 1], p[i], p[i + 1], p[i + 2]
        for j in range(n):
            t = j / n
            t2, t3 = t * t, t * t * t
            x = 0.5 * ((2 * p1[0]) + (-p0[0] + p2[0]) * t + (2 * p0[0] - 5 * p1[0] + 4 * p2[0] - p3[0]) * t2 +
                       (-p0[0] + 3 * p1[0] - 3 * p2[0] + p3[0]) * t3)
            y = 0.5 * ((2 * p1[1]) + (-p0[1] + p2[1]) * t + (2 * p0[1] - 5 * p1[1] + 4 * p2[1] - p3[1]) * t2 +
                       (-p0[1] + 3 * p1[1] - 3 * p2[1] + p3[1]) * t3)
            out.append((x, y))
    out.append(pts[-1])
    return out


def blob_pts(f, bumps, amp, rot=0.0, n=120, rx=1.0, ry=1.0, du=0.0, dv=0.0):
    pts = []
    for i in range(n):
        t = 2 * math.pi * i / n
        rr = 1 + amp * math.cos(bumps * t + rot)
        pts.append(f.at(du + rx * rr * math.cos(t), dv + ry * rr * math.sin(t)))
    return pts


def shaded_shape(f, pts, base, light=(-0.3, -0.8), spread=1.6, gloss=False):
    m = f.c.layer()
    m.poly(pts, "#ffffff")
    f.shaded(m, base, light, spread, gloss)
    return m


# ======================================================================
# Ordinary haters, about 120 px.

def face101():
    """The plain angry hater: red, gritted teeth, anger vein."""
    f = Face(120, 0.03)
    f.head_circle(RED)
    f.brow(-0.55, -0.42, -0.12, -0.22)
    f.brow(0.55, -0.42, 0.12, -0.22)
    f.eye(-0.33, -0.05, 0.16, 0.18, look=(0.3, 0.2), lid=(0.3, 0.45), lid_side=1)
    f.eye(0.33, -0.05, 0.16, 0.18, look=(-0.3, 0.2), lid=(0.3, 0.45), lid_side=-1)
    f.mouth_teeth(0, 0.45, 0.34, 0.15)
    f.outline_all()
    f.anger(0.62, -0.72, 0.24)
    return f.done()


def face102():
    """The smug one: purple, half-lidded, smirking, with a slick quiff."""
    f = Face(120, 0.07)
    quiff = smooth([f.at(-0.7, -0.6), f.at(-0.2, -1.25), f.at(0.55, -1.35), f.at(0.95, -1.0), f.at(0.6, -0.75),
                    f.at(0.1, -0.85), f.at(-0.4, -0.55)])
    f.head_circle(PURPLE)
    shaded_shape(f, quiff, PURPLE_D, light=(0.0, -1.2), spread=1.0)
    f.brow(-0.52, -0.28, -0.14, -0.3)
    f.brow_curve(0.34, -0.44, 0.2, 0.1)
    f.eye(-0.32, 0.02, 0.17, 0.16, look=(0.6, 0.4), lid=(0.05, 0.0))
    f.eye(0.34, 0.0, 0.17, 0.18, look=(0.6, 0.4), lid=(-0.15, -0.1), lid_side=-1)
    f.mouth_smirk(0.05, 0.48, 0.3)
    f.blush(-0.55, 0.28, color=PINK_D, a=90)
    f.outline_all()
    return f.done()


def face103():
    """The sour one: a lemon with a leaf, squinting and puckered."""
    f = Face(120, 0.04)
    pts = []
    for i in range(120):
        t = 2 * math.pi * i / 120
        x = math.cos(t)
        y = math.sin(t) * 0.82
        tip = 0.22 * max(0.0, abs(math.cos(t))) ** 8
        pts.append((x * (1.0 + tip), y))
    pts = rotate_pts([f.at(x * 1.02, y) for x, y in pts], f.cx, f.cy, -18)
    lx, ly = f.at(0.55, -0.85)
    leaf = rotate_pts(smooth([(lx - 2, ly), (lx + f.r(0.25), ly - f.r(0.35)), (lx + f.r(0.6), ly - f.r(0.3)),
                              (lx + f.r(0.3), ly + f.r(0.02)), (lx - 2, ly)]), lx, ly, 0)
    shaded_shape(f, leaf, GREEN, light=(0.8, -1.2), spread=0.8)
    shaded_shape(f, pts, VENOM, light=(-0.4, -0.5), spread=2.1, gloss=True)
    f.eye_squeeze(-0.38, -0.05, 1, 0.14)
    f.eye_squeeze(0.38, -0.1, -1, 0.14)
    f.brow(-0.6, -0.42, -0.22, -0.35)
    f.brow(0.58, -0.48, 0.2, -0.4)
    x, y = f.at(0.02, 0.38)
    f.c.circle(x, y, f.r(0.12), darken(CRIMSON, 0.3), INK, f.lw * 0.7)
    for s in (-1, 1):
        f.c.line([f.at(s * 0.2, 0.28), f.at(s * 0.14, 0.38), f.at(s * 0.2, 0.48)], INK, f.lw * 0.5)
    f.blush(-0.62, 0.22, color=ORANGE, a=110)
    f.blush(0.62, 0.18, color=ORANGE, a=110)
    f.outline_all()
    return f.done()


def face104():
    """The troll: wide orange face, a huge toothy grin, spiky tufts."""
    f = Face(120, 0.07)
    tufts = f.c.layer()
    for u, h, lean in ((-0.35, 1.35, -0.2), (0.0, 1.5, 0.0), (0.35, 1.35, 0.2)):
        tufts.poly([f.at(u - 0.2, -0.7), f.at(u + lean, -h), f.at(u + 0.2, -0.7)], "#ffffff")
    f.shaded(tufts, darken(ORANGE, 0.25), light=(0, -1.4), spread=1.0, gloss=False)
    f.head_circle(ORANGE, 1.12, 0.92)
    f.brow_curve(-0.42, -0.42, 0.2, 0.12, tilt=-0.05)
    f.brow_curve(0.42, -0.42, 0.2, 0.12, tilt=0.05)
    f.eye_happy(-0.42, -0.2, 0.16, 0.09)
    f.eye_happy(0.42, -0.2, 0.16, 0.09)
    f.mouth_grin(0, 0.22, 0.78, 0.5, curve=0.3)
    f.outline_all()
    return f.done()


def face105():
    """The keyboard warrior: a blue square-ish head, thick glasses, sweating."""
    f = Face(120, 0.06)
    f.head_squircle(CYAN_D, 0.92, 0.5)
    # Hair fringe
    hair = smooth([f.at(-0.92, -0.35), f.at(-0.9, -0.92), f.at(-0.2, -1.06), f.at(0.7, -1.0), f.at(0.95, -0.5),
                   f.at(0.45, -0.62), f.at(0.1, -0.5), f.at(-0.3, -0.66), f.at(-0.92, -0.35)])
    shaded_shape(f, hair, NIGHT2, light=(-0.2, -1.1), spread=1.0)
    for s in (-1, 1):
        x, y = f.at(s * 0.4, -0.02)
        f.c.circle(x, y, f.r(0.27), (235, 252, 255, 255), INK, f.lw * 1.1)
        f.c.ellipse(x + s * f.r(0.03), y + f.r(0.04), f.r(0.07), f.r(0.09), INK)
        f.c.line([(x - f.r(0.16), y - f.r(0.12)), (x - f.r(0.05), y - f.r(0.2))], WHITE, f.lw * 0.6)
    f.c.line([f.at(-0.13, -0.04), f.at(0.13, -0.04)], INK, f.lw * 1.1)
    f.brow(-0.62, -0.44, -0.2, -0.32)
    f.brow(0.62, -0.44, 0.2, -0.32)
    f.mouth_open(0, 0.5, 0.2, 0.14, teeth=True, shape="d")
    f.outline_all()
    f.sweat(0.86, -0.55, 0.17)
    return f.done()


def face106():
    """The eye-roller: lilac, pupils up, flat mouth, a backwards cap."""
    f = Face(120, 0.08)
    f.head_circle(mix(GREY_L, PURPLE_L, 0.4))
    cap = f.c.layer()
    cap.pie(*f.at(0, -0.18), f.r(1.02), f.r(0.95), 180, 360, "#ffffff")
    cap.rect(*f.at(-1.02, -0.3), *f.at(1.02, -0.16), "#ffffff")
    f.shaded(cap, PINK, light=(-0.3, -1.0), spread=1.3, gloss=True)
    brim = smooth([f.at(0.72, -0.45), f.at(1.1, -0.5), f.at(1.3, -0.3), f.at(1.05, -0.16), f.at(0.72, -0.22)])
    shaded_shape(f, brim, PINK_D, light=(1.0, -0.5), spread=0.7)
    f.c.line([f.at(-0.98, -0.2), f.at(0.98, -0.2)], INK, f.lw * 0.8)
    f.c.circle(*f.at(0, -1.0), f.r(0.08), PINK_D, INK, f.lw * 0.5)
    f.eye(-0.34, 0.16, 0.17, 0.2, look=(0.2, -1.2), pupil=0.5)
    f.eye(0.34, 0.16, 0.17, 0.2, look=(0.3, -1.2), pupil=0.5)
    f.mouth_flat(-0.22, 0.62, 0.24, 0.56)
    f.outline_all()
    return f.done()


def face107():
    """The crybaby rager: pink, screaming with tears streaming sideways."""
    f = Face(120, 0.06)
    f.head_circle(PINK_L)
    f.brow(-0.55, -0.5, -0.15, -0.34)
    f.brow(0.55, -0.5, 0.15, -0.34)
    f.eye_squeeze(-0.35, -0.12, 1, 0.15)
    f.eye_squeeze(0.35, -0.12, -1, 0.15)
    f.mouth_open(0, 0.42, 0.36, 0.3, teeth=True)
    f.outline_all()
    for s in (-1, 1):
        x, y = f.at(s * 0.55, -0.05)
        pts = smooth([(x, y), (x + s * f.r(0.35), y - f.r(0.15)), (x + s * f.r(0.7), y + f.r(0.1))])
        f.c.line(pts, INK, f.r(0.2))
        f.c.line(pts, CYAN, f.r(0.12))
        f.c.circle(*pts[-1], f.r(0.12), CYAN, INK, f.lw * 0.5)
    return f.done()


def face108():
    """The lurker: a dark hood with a pointed tip, glowing eyes and a thin grin."""
    f = Face(120, 0.08)
    hood = smooth([f.at(-1.05, 0.75), f.at(-1.1, -0.3), f.at(-0.6, -1.0), f.at(0.1, -1.45), f.at(0.35, -1.2),
                   f.at(0.9, -0.75), f.at(1.1, -0.1), f.at(1.05, 0.75), f.at(0.0, 0.95), f.at(-1.05, 0.75)])
    shaded_shape(f, hood, NIGHT3, light=(-0.4, -0.9), spread=2.0)
    hole = f.c.layer()
    hole.ellipse(*f.at(0, 0.1), f.r(0.74), f.r(0.7), "#ffffff")
    f.c.over(hole.tinted(darken(NIGHT1, 0.4)))
    f.eye_glow(-0.3, 0.0, 0.15, 0.08, RED, slant=0.45, side=1)
    f.eye_glow(0.3, 0.0, 0.15, 0.08, RED, slant=-0.45, side=1)
    x, y = f.at(0, 0.38)
    f.c.arc(x, y - f.r(0.12), f.r(0.34), f.r(0.2), 20, 160, RED, f.lw * 0.6)
    f.outline_all()
    return f.done()


def face109():
    """The contrarian: yellow, one eye wide, one squinting, a question-mark curl."""
    f = Face(120, 0.1)
    f.head_circle(YELLOW)
    curl = [f.at(0.05, -0.95), f.at(0.0, -1.25), f.at(0.25, -1.5), f.at(0.55, -1.38), f.at(0.55, -1.12),
            f.at(0.3, -1.0)]
    f.c.line(smooth(curl), INK, f.lw * 2.4)
    f.c.line(smooth(curl), YELLOW_D, f.lw * 1.3)
    f.brow_curve(-0.36, -0.5, 0.2, 0.14)
    f.brow(0.16, -0.3, 0.56, -0.4)
    f.eye(-0.34, -0.08, 0.2, 0.23, look=(0.3, 0.0), pupil=0.45)
    f.eye(0.36, -0.04, 0.16, 0.14, look=(-0.4, 0.2), lid=(0.05, -0.15), lid_side=-1, lower_lid=0.35)
    f.mouth_wavy(0.05, 0.45, 0.26, 0.05, 2)
    f.outline_all()
    return f.done()


# ======================================================================
# Bosses, about 180 px.

def boss_face(cy_off=0.08, r=0.34):
    return Face(180, cy_off, r)


def face1():
    """The devil: crimson with big curved horns, slit eyes, fangs."""
    f = boss_face(0.1, 0.33)
    horns = f.c.layer()
    for s in (-1, 1):
        outer = smooth([f.at(s * 0.55, -0.7), f.at(s * 1.05, -0.95), f.at(s * 1.2, -1.4), f.at(s * 1.05, -1.75)])
        inner = smooth([f.at(s * 1.05, -1.75), f.at(s * 0.95, -1.4), f.at(s * 0.75, -1.2), f.at(s * 0.3, -0.9)])
        horns.poly(outer + inner, "#ffffff")
    f.shaded(horns, mix(CRIMSON, NIGHT2, 0.3), light=(0, -1.9), spread=1.3, gloss=False)
    f.head_circle(BLOOD)
    f.brow(-0.62, -0.55, -0.12, -0.25, f.lw * 1.6)
    f.brow(0.62, -0.55, 0.12, -0.25, f.lw * 1.6)
    for s in (-1, 1):
        x, y = f.at(s * 0.34, -0.08)
        e = f.c.layer()
        pts = [(x - s * f.r(0.2), y - f.r(0.12)), (x + s * f.r(0.2), y + f.r(0.02)),
               (x + s * f.r(0.1), y + f.r(0.14)), (x - s * f.r(0.16), y + f.r(0.1))]
        e.poly(smooth(pts + [pts[0]]), YELLOW, INK, f.lw * 0.7)
        e.ellipse(x, y + f.r(0.02), f.r(0.035), f.r(0.1), INK)
        f.c.over(e)
    f.mouth_grin(0, 0.42, 0.5, 0.28, fangs=True, curve=0.18)
    f.outline_all()
    return f.done()


def face2():
    """The troll king: purple, a golden crown, a mad grin, mismatched eyes."""
    f = boss_face(0.12, 0.34)
    f.head_circle(PURPLE, 1.05, 1.0)
    base_y = -0.72
    crown = [f.at(-0.72, base_y), f.at(-0.85, -1.45), f.at(-0.42, -1.05), f.at(0, -1.62), f.at(0.42, -1.05),
             f.at(0.85, -1.45), f.at(0.72, base_y)]
    shaded_shape(f, crown, YELLOW, light=(-0.3, -1.5), spread=1.2)
    f.c.rrect(*f.at(-0.78, -0.86), *f.at(0.78, -0.66), f.r(0.06), YELLOW_D, INK, f.lw * 0.6)
    for u, col in ((-0.42, CYAN), (0, PINK), (0.42, GREEN)):
        f.c.circle(*f.at(u, -0.76), f.r(0.08), col, INK, f.lw * 0.5)
    for u, v in ((-0.85, -1.45), (0, -1.62), (0.85, -1.45)):
        f.c.circle(*f.at(u, v), f.r(0.08), WHITE, INK, f.lw * 0.5)
    f.eye(-0.38, -0.18, 0.24, 0.27, look=(0.2, 0.3), pupil=0.38, iris=INK)
    f.eye(0.38, -0.16, 0.14, 0.16, look=(-0.3, 0.2), pupil=0.55)
    f.brow_curve(-0.4, -0.56, 0.22, 0.16, f.lw * 1.4)
    f.brow(0.2, -0.42, 0.58, -0.36, f.lw * 1.4)
    f.mouth_grin(0, 0.38, 0.62, 0.38, curve=0.22)
    f.outline_all()
    return f.done()


def face3():
    """The bot army: a steel box head, LED eyes, grille mouth, antenna."""
    f = boss_face(0.1, 0.34)
    f.c.line([f.at(0, -0.9), f.at(0, -1.4)], INK, f.lw * 1.6)
    f.c.line([f.at(0, -0.9), f.at(0, -1.4)], GREY, f.lw * 0.8)
    bulb = f.c.layer()
    bulb.circle(*f.at(0, -1.45), f.r(0.14), RED)
    bulb.glow(f.r(0.1), RED, 1.5)
    f.c.over(bulb)
    for s in (-1, 1):
        ear = f.c.layer()
        ear.rrect(*f.at(s * 1.12 - 0.16, -0.35), *f.at(s * 1.12 + 0.16, 0.35), f.r(0.1), "#ffffff")
        f.shaded(ear, GREY_D, light=(s * 1.1, -0.4), spread=0.8, gloss=False)
    f.head_squircle(mix(GREY_L, CYAN_L, 0.25), 0.95, 0.25)
    f.c.rrect(*f.at(-0.78, -0.55), *f.at(0.78, 0.18), f.r(0.14), NIGHT0, INK, f.lw * 0.6)
    for s in (-1, 1):
        led = f.c.layer()
        x0, y0 = f.at(s * 0.38 - 0.18, -0.36)
        x1, y1 = f.at(s * 0.38 + 0.18, -0.06)
        led.rect(x0, y0, x1, y1, CYAN)
        led.glow(f.r(0.08), CYAN, 1.4)
        f.c.over(led)
        f.c.rect(x0 + f.r(0.04), y0 + f.r(0.04), x0 + f.r(0.12), y0 + f.r(0.1), WHITE)
    f.c.rrect(*f.at(-0.5, 0.36), *f.at(0.5, 0.7), f.r(0.08), GREY_D, INK, f.lw * 0.6)
    for i in range(1, 6):
        u = -0.5 + i / 6
        f.c.line([f.at(u, 0.4), f.at(u, 0.66)], INK, f.lw * 0.5, caps=False)
    for u, v in ((-0.82, -0.82), (0.82, -0.82), (-0.82, 0.82), (0.82, 0.82)):
        f.c.circle(*f.at(u, v), f.r(0.05), GREY, INK, f.lw * 0.35)
    f.outline_all()
    return f.done()


def face4():
    """The flame head: hair of fire, furious eyes, shouting."""
    f = boss_face(0.16, 0.33)
    flame = f.c.layer()
    pts = []
    tips = [(-1.0, -0.3), (-1.05, -1.05), (-0.6, -0.85), (-0.5, -1.6), (-0.15, -1.0), (0.1, -1.9), (0.35, -1.0),
            (0.62, -1.55), (0.7, -0.85), (1.1, -1.1), (1.0, -0.3)]
    pts = smooth([f.at(u, v) for u, v in tips])
    flame.poly(pts + [f.at(0.9, 0.3), f.at(-0.9, 0.3)], "#ffffff")
    f.c.fill_gradient(flame, [(0, YELLOW), (0.45, ORANGE), (1, RED_D)], radial=(f.cx, f.cy - f.r(0.2), f.r(1.8)))
    f.head_circle(mix(ORANGE, YELLOW, 0.35))
    f.brow(-0.62, -0.5, -0.12, -0.24, f.lw * 1.6)
    f.brow(0.62, -0.5, 0.12, -0.24, f.lw * 1.6)
    f.eye(-0.34, -0.04, 0.17, 0.18, look=(0.3, 0.2), lid=(0.25, 0.5), lid_side=1, iris=RED)
    f.eye(0.34, -0.04, 0.17, 0.18, look=(-0.3, 0.2), lid=(0.25, 0.5), lid_side=-1, iris=RED)
    f.mouth_open(0, 0.45, 0.3, 0.22, teeth=True, shape="d")
    f.outline_all()
    return f.done()


def face5():
    """The cold one: pale ice with icicle spikes, frosty half-lidded stare."""
    f = boss_face(0.12, 0.34)
    ice = f.c.layer()
    spikes = [(-0.9, 0.9, -0.55), (-0.6, 1.45, -0.25), (-0.25, 1.2, 0.0), (0.1, 1.7, 0.2), (0.45, 1.25, 0.45),
              (0.75, 1.5, 0.7), (0.95, 0.95, 0.9)]
    for u0, h, u1 in spikes:
        ice.poly([f.at(u0 - 0.22, -0.55), f.at((u0 + u1) / 2 + 0.05, -h), f.at(u0 + 0.22, -0.55)], "#ffffff")
    f.shaded(ice, CYAN_L, light=(-0.3, -1.5), spread=1.3, gloss=False)
    f.head_circle(mix(CYAN_L, WHITE, 0.35))
    for s in (-1, 1):
        f.eye(s * 0.36, -0.02, 0.2, 0.2, look=(s * -0.2, 0.5), iris=CYAN_D, lid=(0.05, s * -0.12), lid_side=1)
        x, y = f.at(s * 0.36 + s * 0.16, -0.08)
        f.c.line([(x, y), (x + s * f.r(0.14), y - f.r(0.1))], INK, f.lw * 0.7)
    f.mouth_frown(0, 0.5, 0.2, 0.06)
    f.blush(-0.6, 0.3, color=CYAN, a=120)
    f.blush(0.6, 0.3, color=CYAN, a=120)
    f.outline_all()
    for u, v in ((-1.15, 0.2), (1.2, -0.1), (1.0, 0.85)):
        f.sparkle(u, v, 0.14, WHITE)
    return f.done()


def face6():
    """The many-eyed blob: wobbly green, three eyes, a jagged mouth."""
    f = boss_face(0.06, 0.36)
    pts = blob_pts(f, 7, 0.07, rot=0.6)
    shaded_shape(f, pts, GREEN_D, light=(-0.35, -0.5), spread=2.0, gloss=True)
    for u, v in ((-0.6, -0.9), (0.1, -1.05), (0.7, -0.85)):
        x, y = f.at(u, v)
        f.c.line([(x, y + f.r(0.2)), (x + f.r(0.05), y - f.r(0.12))], INK, f.lw * 1.8)
        f.c.line([(x, y + f.r(0.2)), (x + f.r(0.05), y - f.r(0.12))], GREEN_D, f.lw * 0.9)
        f.c.circle(x + f.r(0.05), y - f.r(0.16), f.r(0.1), VENOM, INK, f.lw * 0.6)
    f.eye(0, -0.28, 0.28, 0.3, look=(0.0, 0.3), iris=VENOM, pupil=0.5)
    f.eye(-0.56, 0.06, 0.14, 0.15, look=(0.5, 0.2))
    f.eye(0.56, 0.04, 0.14, 0.15, look=(-0.5, 0.2))
    x, y = f.at(0, 0.5)
    jag = [(x - f.r(0.45), y)]
    for i in range(9):
        jag.append((x - f.r(0.45) + f.r(0.1) * (i + 1), y + (f.r(0.12) if i % 2 == 0 else -f.r(0.02))))
    jag.append((x + f.r(0.45), y))
    f.c.line(jag, INK, f.lw, caps=True)
    f.outline_all()
    return f.done()


def face7():
    """The anonymous ghost: white sheet, hollow eyes, purple aura."""
    f = boss_face(0.04, 0.36)
    pts = arc_points(f.cx, f.cy - f.r(0.1), f.r(0.95), f.r(1.0), 180, 360)
    n = 5
    bottom = []
    for i in range(n * 8 + 1):
        t = i / (n * 8)
        u = 0.95 - 1.9 * t
        v = 0.95 + 0.16 * math.sin(t * math.pi * 2 * n / 2 * 2 / 2 * 2)
        bottom.append(f.at(u, v))
    pts = pts + [f.at(0.95, 0.3)] + bottom + [f.at(-0.95, 0.3)]
    body = f.c.layer()
    body.poly(pts, "#ffffff")
    aura = body.tinted(PURPLE)
    aura.blur(f.r(0.14))
    f.c.over(aura)
    f.shaded(body, mix(WHITE, PURPLE_L, 0.2), light=(-0.4, -0.7), spread=2.2, gloss=True)
    for s in (-1, 1):
        x, y = f.at(s * 0.33, -0.2)
        f.c.ellipse(x, y, f.r(0.16), f.r(0.26), INK)
        g = f.c.layer()
        g.circle(x, y + f.r(0.06), f.r(0.05), PINK)
        g.glow(f.r(0.05), PINK, 1.5)
        f.c.over(g)
    f.mouth_o(0, 0.36, 0.12, 0.16)
    f.blush(-0.58, 0.12, color=PURPLE, a=100)
    f.blush(0.58, 0.12, color=PURPLE, a=100)
    f.outline_all()
    return f.done()


def face8():
    """The bomb: a black round bomb with a lit fuse and angry eyes."""
    f = boss_face(0.1, 0.36)
    cap = f.c.layer()
    cap.rrect(*f.at(-0.3, -1.18), *f.at(0.3, -0.82), f.r(0.06), "#ffffff")
    fuse = smooth([f.at(0, -1.15), f.at(0.15, -1.45), f.at(0.45, -1.5), f.at(0.62, -1.7)])
    f.c.line(fuse, INK, f.lw * 2.0)
    f.c.line(fuse, TAN, f.lw * 1.0)
    f.shaded(cap, GREY, light=(-0.2, -1.2), spread=0.6, gloss=False)
    f.head_circle(NIGHT2)
    f.brow(-0.62, -0.5, -0.1, -0.22, f.lw * 1.6)
    f.brow(0.62, -0.5, 0.1, -0.22, f.lw * 1.6)
    f.eye(-0.34, 0.0, 0.18, 0.17, look=(0.3, 0.2), lid=(0.25, 0.5), lid_side=1, iris=RED)
    f.eye(0.34, 0.0, 0.18, 0.17, look=(-0.3, 0.2), lid=(0.25, 0.5), lid_side=-1, iris=RED)
    f.mouth_grin(0, 0.48, 0.42, 0.22, curve=0.14)
    f.outline_all()
    spark = f.c.layer()
    x, y = f.at(0.66, -1.74)
    spark.poly(star_points(x, y, f.r(0.3), f.r(0.11), 8), YELLOW)
    spark.glow(f.r(0.12), ORANGE, 1.4)
    spark.circle(x, y, f.r(0.09), WHITE)
    f.c.over(spark)
    return f.done()


def face9():
    """The hater king: a dark face, spiky glowing hair, shades, a gold tooth."""
    f = boss_face(0.12, 0.34)
    spikes = f.c.layer()
    tips = [(-1.0, -0.1), (-1.25, -0.7), (-0.8, -0.75), (-0.95, -1.35), (-0.45, -1.0), (-0.3, -1.7), (0.05, -1.08),
            (0.35, -1.75), (0.5, -1.0), (0.98, -1.4), (0.85, -0.72), (1.28, -0.7), (1.0, -0.1)]
    spikes.poly([f.at(u, v) for u, v in tips] + [f.at(0.8, 0.2), f.at(-0.8, 0.2)], "#ffffff")
    sg = f.c.layer()
    sg.fill_gradient(spikes, [(0, PINK), (0.5, PURPLE_D), (1, NIGHT1)], angle=-90)
    sg.glow(f.r(0.1), PINK, 0.9)
    f.c.over(sg)
    f.head_circle(mix(NIGHT4, PURPLE_D, 0.35))
    glasses = f.c.layer()
    for s in (-1, 1):
        glasses.poly(smooth([f.at(s * 0.06, -0.28), f.at(s * 0.72, -0.32), f.at(s * 0.68, 0.0), f.at(s * 0.38, 0.12),
                             f.at(s * 0.1, -0.02), f.at(s * 0.06, -0.28)]), "#ffffff")
    glasses.rect(*f.at(-0.2, -0.3), *f.at(0.2, -0.2), "#ffffff")
    f.c.over(glasses.tinted(NIGHT0).outlined(f.lw * 0.4))
    for s in (-1, 1):
        f.c.line([f.at(s * 0.62, -0.22), f.at(s * 0.45, 0.0)], (255, 154, 203, 200), f.lw * 0.7)
        f.c.line([f.at(s * 0.5, -0.24), f.at(s * 0.4, -0.12)], (168, 244, 255, 170), f.lw * 0.5)
    f.mouth_grin(0.05, 0.45, 0.46, 0.22, curve=0.1, gold=4)
    f.c.line([f.at(0.55, 0.2), f.at(0.75, 0.42)], darken(NIGHT4, 0.3), f.lw * 0.8)
    f.outline_all()
    return f.done()


# ======================================================================
# The creator, nine moods, about 160 px.

class Creator(Face):
    """The streamer: dark purple bob with a pink streak, cyan headphones."""

    def __init__(self, size=160):
        super().__init__(size, 0.08, 0.33)

    def base(self):
        f = self
        back = smooth([f.at(-1.0, 0.8), f.at(-1.22, -0.1), f.at(-0.9, -0.95), f.at(0, -1.22), f.at(0.9, -0.95),
                       f.at(1.22, -0.1), f.at(1.0, 0.8), f.at(0.6, 0.9), f.at(-0.6, 0.9), f.at(-1.0, 0.8)])
        shaded_shape(f, back, HAIR, light=(-0.4, -1.0), spread=2.2)
        f.head_circle(SKIN, 0.94, 0.98, dv=0.06)
        fringe = smooth([f.at(-1.0, 0.1), f.at(-1.02, -0.6), f.at(-0.55, -1.08), f.at(0.2, -1.14),
                         f.at(0.85, -0.85), f.at(1.03, -0.2), f.at(0.98, 0.15), f.at(0.75, -0.3),
                         f.at(0.5, -0.52), f.at(0.3, -0.38), f.at(0.08, -0.55), f.at(-0.25, -0.4),
                         f.at(-0.5, -0.55), f.at(-0.8, -0.2), f.at(-1.0, 0.1)])
        bangs = shaded_shape(f, fringe, HAIR, light=(-0.3, -1.1), spread=1.6)
        streak = f.c.layer()
        streak.poly(smooth([f.at(0.2, -1.12), f.at(0.55, -0.95), f.at(0.62, -0.6), f.at(0.5, -0.52),
                            f.at(0.38, -0.8), f.at(0.2, -1.12)]), PINK)
        streak.clip(bangs)
        f.c.over(streak)
        shine = f.c.layer()
        shine.arc(*f.at(-0.2, -0.35), f.r(0.55), f.r(0.55), 215, 290, (255, 255, 255, 90), f.lw * 1.1)
        shine.clip(bangs)
        f.c.over(shine)
        # headphones: a band over the head, cups over the ears
        band = arc_points(f.cx, f.cy - f.r(0.05), f.r(1.12), f.r(1.2), 195, 345)
        f.c.line(band, INK, f.lw * 2.6)
        f.c.line(band, CYAN_D, f.lw * 1.4)
        for s in (-1, 1):
            cup = f.c.layer()
            cup.rrect(*f.at(s * 1.08 - 0.2, -0.32), *f.at(s * 1.08 + 0.2, 0.32), f.r(0.18), "#ffffff")
            f.shaded(cup, CYAN, light=(s * 1.0, -0.4), spread=0.9, gloss=False)
            f.c.rrect(*f.at(s * 1.08 - (0.06 if s < 0 else -0.06) - 0.06, -0.16),
                      *f.at(s * 1.08 - (0.06 if s < 0 else -0.06) + 0.06, 0.16), f.r(0.06), PINK)
        return f

    def finish(self):
        self.outline_all()
        return self.done()


def player_faces():
    out = {}

    def mk(i, draw):
        f = Creator().base()
        draw(f)
        out["playerface%d" % i] = f.finish()

    def happy(f):
        f.eye(-0.35, 0.05, 0.15, 0.2, look=(0, 0), iris=mix(PURPLE_D, INK, 0.3), pupil=0.7)
        f.eye(0.35, 0.05, 0.15, 0.2, look=(0, 0), iris=mix(PURPLE_D, INK, 0.3), pupil=0.7)
        f.mouth_smile(0, 0.5, 0.24, 0.1)
        f.blush(-0.6, 0.35)
        f.blush(0.6, 0.35)

    def laugh(f):
        f.eye_happy(-0.36, 0.02, 0.16, 0.1)
        f.eye_happy(0.36, 0.02, 0.16, 0.1)
        f.mouth_open(0, 0.48, 0.28, 0.22, shape="d", teeth=True)
        f.blush(-0.62, 0.32)
        f.blush(0.62, 0.32)

    def surprised(f):
        f.eye(-0.35, 0.02, 0.16, 0.22, look=(0, 0), pupil=0.45)
        f.eye(0.35, 0.02, 0.16, 0.22, look=(0, 0), pupil=0.45)
        f.brow_curve(-0.36, -0.38, 0.14, 0.08)
        f.brow_curve(0.36, -0.38, 0.14, 0.08)
        f.mouth_o(0, 0.52, 0.1, 0.13)

    def sad(f):
        f.eye(-0.35, 0.06, 0.15, 0.19, look=(0, 0.4), iris=mix(PURPLE_D, INK, 0.3), pupil=0.7)
        f.eye(0.35, 0.06, 0.15, 0.19, look=(0, 0.4), iris=mix(PURPLE_D, INK, 0.3), pupil=0.7)
        f.brow(-0.52, -0.2, -0.22, -0.32)
        f.brow(0.52, -0.2, 0.22, -0.32)
        f.mouth_frown(0, 0.55, 0.18, 0.07)
        f.tear(-0.4, 0.25, 0.45, -1)

    def determined(f):
        f.eye(-0.35, 0.05, 0.15, 0.19, look=(0.2, 0.1), iris=mix(PURPLE_D, INK, 0.3), pupil=0.7,
              lid=(0.35, 0.35), lid_side=1)
        f.eye(0.35, 0.05, 0.15, 0.19, look=(-0.2, 0.1), iris=mix(PURPLE_D, INK, 0.3), pupil=0.7,
              lid=(0.35, 0.35), lid_side=-1)
        f.brow(-0.55, -0.32, -0.18, -0.18)
        f.brow(0.55, -0.32, 0.18, -0.18)
        f.mouth_teeth(0, 0.52, 0.2, 0.09)

    def thinking(f):
        f.eye(-0.35, 0.05, 0.15, 0.19, look=(0.8, -0.8), iris=mix(PURPLE_D, INK, 0.3), pupil=0.65)
        f.eye(0.35, 0.05, 0.15, 0.19, look=(0.8, -0.8), iris=mix(PURPLE_D, INK, 0.3), pupil=0.65)
        f.brow(-0.5, -0.28, -0.2, -0.26)
        f.brow_curve(0.36, -0.38, 0.14, 0.08)
        f.mouth_flat(0.0, 0.55, 0.22, 0.5)
        f.sweat(0.78, -0.45, 0.14)

    def sleepy(f):
        f.eye_closed(-0.35, 0.1, 0.15, 0.06)
        f.eye_closed(0.35, 0.1, 0.15, 0.06)
        f.mouth_o(0, 0.52, 0.07, 0.08)
        f.blush(-0.6, 0.35)
        f.blush(0.6, 0.35)
        for (u, v, k) in ((0.75, -0.9, 0.22), (1.0, -1.2, 0.3)):
            x, y = f.at(u, v)
            f.c.text(x, y, "Z", f.r(k) * 1.6, CYAN_L, stroke=max(1.5, f.lw * 0.5), stroke_fill=INK)

    def wink(f):
        f.eye(-0.35, 0.05, 0.15, 0.2, look=(0, 0), iris=mix(PURPLE_D, INK, 0.3), pupil=0.7)
        f.eye_happy(0.35, 0.04, 0.15, 0.08)
        x, y = f.at(0.05, 0.48)
        f.mouth_cat(0.0, 0.46, 0.12)
        f.c.ellipse(x + f.r(0.08), y + f.r(0.14), f.r(0.08), f.r(0.1), PINK, INK, f.lw * 0.4)
        f.blush(-0.6, 0.35)
        f.blush(0.6, 0.35)
        f.sparkle(0.9, -0.75, 0.16, YELLOW)

    def starry(f):
        f.eye_star(-0.36, 0.05, 0.2)
        f.eye_star(0.36, 0.05, 0.2)
        f.mouth_open(0, 0.5, 0.18, 0.15, shape="d")
        f.blush(-0.62, 0.35)
        f.blush(0.62, 0.35)
        f.sparkle(-0.95, -0.75, 0.14, CYAN_L)

    for i, d in enumerate((happy, laugh, surprised, sad, determined, thinking, sleepy, wink, starry), 1):
        mk(i, d)
    return out


def all_faces():
    """Every sprite of the face atlas."""
    out = {}
    bosses = [face1, face2, face3, face4, face5, face6, face7, face8, face9]
    haters = [face101, face102, face103, face104, face105, face106, face107, face108, face109]
    for i, fn in enumerate(bosses, 1):
        out["face%d" % i] = Sprite(fn())
    for i, fn in enumerate(haters, 101):
        out["face%d" % i] = Sprite(fn())
    for n, im in player_faces().items():
        out[n] = Sprite(im)
    return out

