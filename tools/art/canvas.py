"""Drawing helpers shared by every picture of the game.

Everything is drawn on a supersampled RGBA canvas (SS times the final size)
and shrunk at the end, which gives smooth edges without any anti-aliasing
code of our own. Coordinates passed to the helpers are in final pixels.
"""

import math
import os

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

from palette import INK, SHADOW, rgba

SS = 4
FONT_PATH = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"

_font_cache = {}


def font(px):
    """The CJK font at a pixel size (in supersampled pixels)."""
    px = max(1, int(round(px)))
    if px not in _font_cache:
        if not os.path.exists(FONT_PATH):
            raise SystemExit("art: need the font " + FONT_PATH + " (Debian package fonts-wqy-microhei)")
        _font_cache[px] = ImageFont.truetype(FONT_PATH, px, index=0)
    return _font_cache[px]


class Canvas:
    """An RGBA picture of w x h final pixels, drawn at SS times that size."""

    def __init__(self, w, h, ss=SS):
        self.w, self.h, self.ss = w, h, ss
        self.im = Image.new("RGBA", (int(round(w * ss)), int(round(h * ss))), (0, 0, 0, 0))
        self.d = ImageDraw.Draw(self.im)

    # ----- coordinates
    def _p(self, pts):
        s = self.ss
        return [(x * s, y * s) for x, y in pts]

    def _box(self, x0, y0, x1, y1):
        s = self.ss
        return [x0 * s, y0 * s, x1 * s, y1 * s]

    def layer(self):
        """An empty canvas of the same size."""
        return Canvas(self.w, self.h, self.ss)

    # ----- shapes (ow = outline width drawn outside the shape)
    def _emit(self, kind, coords, color, **kw):
        """Draw one primitive. Opaque colours are written straight into the picture;
        translucent ones are drawn on a scratch piece and blended over it."""
        col = rgba(color)
        if kind in ("ellipse", "rounded_rectangle", "rectangle"):
            x0, y0, x1, y1 = coords
            if x1 < x0 or y1 < y0:
                return
        if col[3] == 255:
            getattr(self.d, kind)(coords, **{**kw, self._colour_key(kind): col})
            return
        if col[3] == 0:
            return
        pad = kw.get("width", 1) + 4
        if kind in ("ellipse", "rounded_rectangle", "rectangle"):
            xs, ys = [coords[0], coords[2]], [coords[1], coords[3]]
        else:
            xs, ys = [p[0] for p in coords], [p[1] for p in coords]
        bx0, by0 = int(math.floor(min(xs) - pad)), int(math.floor(min(ys) - pad))
        bx1, by1 = int(math.ceil(max(xs) + pad)), int(math.ceil(max(ys) + pad))
        W, H = self.im.size
        bx0, by0, bx1, by1 = max(0, bx0), max(0, by0), min(W, bx1), min(H, by1)
        if bx1 <= bx0 or by1 <= by0:
            return
        tmp = Image.new("RGBA", (bx1 - bx0, by1 - by0), (0, 0, 0, 0))
        td = ImageDraw.Draw(tmp)
        if kind in ("ellipse", "rounded_rectangle", "rectangle"):
            tc = [coords[0] - bx0, coords[1] - by0, coords[2] - bx0, coords[3] - by0]
        else:
            tc = [(x - bx0, y - by0) for x, y in coords]
        getattr(td, kind)(tc, **{**kw, self._colour_key(kind): col})
        self.im.alpha_composite(tmp, (bx0, by0))

    @staticmethod
    def _colour_key(kind):
        return "fill"

    def ellipse(self, cx, cy, rx, ry, fill=None, ol=None, ow=0):
        if ol is not None and ow > 0:
            self._emit("ellipse", self._box(cx - rx - ow, cy - ry - ow, cx + rx + ow, cy + ry + ow), ol)
        if fill is not None:
            self._emit("ellipse", self._box(cx - rx, cy - ry, cx + rx, cy + ry), fill)

    def circle(self, cx, cy, r, fill=None, ol=None, ow=0):
        self.ellipse(cx, cy, r, r, fill, ol, ow)

    def ring(self, cx, cy, r, width, color):
        """A circle line of the given width centred on radius r."""
        pts = arc_points(cx, cy, r, r, 0, 360, max(48, int(r * 1.5)))
        self.line(pts, color, width, caps=False)

    def rrect(self, x0, y0, x1, y1, r, fill=None, ol=None, ow=0):
        s = self.ss
        if ol is not None and ow > 0:
            self._emit("rounded_rectangle", self._box(x0 - ow, y0 - ow, x1 + ow, y1 + ow), ol, radius=(r + ow) * s)
        if fill is not None:
            self._emit("rounded_rectangle", self._box(x0, y0, x1, y1), fill, radius=max(0, r) * s)

    def rect(self, x0, y0, x1, y1, fill):
        self._emit("rectangle", self._box(x0, y0, x1, y1), fill)

    def poly(self, pts, fill=None, ol=None, ow=0):
        if ol is not None and ow > 0:
            if rgba(ol)[3] < 255:
                # a translucent outline must not overlap itself
                m = self.layer()
                m.poly(pts, "#ffffff", "#ffffff", ow)
                self.over(m.tinted(ol))
            else:
                self.line(list(pts) + [pts[0]], ol, ow * 2, caps=False)
                for x, y in pts:
                    self.circle(x, y, ow, ol)
        if fill is not None:
            self._emit("polygon", self._p(pts), fill)

    def line(self, pts, color, width, caps=True):
        if rgba(color)[3] < 255:
            # draw opaque on a scratch piece, then blend, so the joints do not double up
            xs, ys = [p[0] for p in pts], [p[1] for p in pts]
            pad = width + 2
            x0, y0 = min(xs) - pad, min(ys) - pad
            piece = Canvas(max(xs) - x0 + pad, max(ys) - y0 + pad, self.ss)
            piece.line([(x - x0, y - y0) for x, y in pts], "#ffffff", width, caps)
            self.over(piece.tinted(color), x0, y0)
            return
        s = self.ss
        self._emit("line", self._p(pts), color, width=max(1, int(round(width * s))), joint="curve")
        if caps:
            for x, y in (pts[0], pts[-1]):
                self.circle(x, y, width / 2, color)

    def text(self, x, y, s, size, fill, anchor="mm", stroke=0, stroke_fill=None):
        """Text in the CJK font; a stroke is drawn outside the letters, below them."""
        f = font(size * self.ss)
        sw = int(round(stroke * self.ss))
        W, H = self.im.size
        X, Y = x * self.ss, y * self.ss
        l, t, r, b = self.d.textbbox((X, Y), s, font=f, anchor=anchor, stroke_width=sw)
        pad = 4
        x0, y0 = int(math.floor(l)) - pad, int(math.floor(t)) - pad
        w, h = int(math.ceil(r)) - x0 + pad, int(math.ceil(b)) - y0 + pad
        layers = []
        if sw > 0 and stroke_fill is not None:
            m = Image.new("L", (w, h), 0)
            ImageDraw.Draw(m).text((X - x0, Y - y0), s, font=f, fill=255, anchor=anchor, stroke_width=sw,
                                   stroke_fill=255)
            layers.append((m, rgba(stroke_fill)))
        m = Image.new("L", (w, h), 0)
        ImageDraw.Draw(m).text((X - x0, Y - y0), s, font=f, fill=255, anchor=anchor)
        layers.append((m, rgba(fill)))
        piece = Image.new("RGBA", (w, h), (0, 0, 0, 0))
        for mask, col in layers:
            solid = Image.new("RGBA", (w, h), col[:3] + (0,))
            a = np.asarray(mask).astype(np.float32) * (col[3] / 255.0)
            arr = np.asarray(solid).copy()
            arr[..., 3] = a.astype(np.uint8)
            piece.alpha_composite(Image.fromarray(arr, "RGBA"))
        self.over(piece, x0 / self.ss, y0 / self.ss)

    def arc(self, cx, cy, rx, ry, a0, a1, color, width, caps=True):
        """An arc from angle a0 to a1 in degrees (0 = right, growing clockwise on screen)."""
        self.line(arc_points(cx, cy, rx, ry, a0, a1), color, width, caps)

    def pie(self, cx, cy, rx, ry, a0, a1, fill):
        self.poly([(cx, cy)] + arc_points(cx, cy, rx, ry, a0, a1), fill)

    def text_size(self, s, size):
        f = font(size * self.ss)
        l, t, r, b = self.d.textbbox((0, 0), s, font=f, anchor="lt")
        return (r - l) / self.ss, (b - t) / self.ss

    # ----- compositing
    def over(self, other, dx=0, dy=0):
        """Draw another canvas (same ss) on top of this one, offset in final pixels."""
        src = other.im if isinstance(other, Canvas) else other
        ox, oy = int(round(dx * self.ss)), int(round(dy * self.ss))
        if ox < 0 or oy < 0:
            if -ox >= src.size[0] or -oy >= src.size[1]:
                return self
            src = src.crop((max(0, -ox), max(0, -oy), src.size[0], src.size[1]))
            ox, oy = max(0, ox), max(0, oy)
        W, H = self.im.size
        if ox >= W or oy >= H:
            return self
        if src.size[0] + ox > W or src.size[1] + oy > H:
            src = src.crop((0, 0, min(src.size[0], W - ox), min(src.size[1], H - oy)))
        self.im.alpha_composite(src, (ox, oy))
        return self

    def under(self, other):
        """Put another canvas of the same size below this one."""
        base = other.im.copy()
        base.alpha_composite(self.im)
        self.im = base
        self.d = ImageDraw.Draw(self.im)
        return self

    def set_image(self, im):
        self.im = im
        self.d = ImageDraw.Draw(self.im)

    def alpha(self):
        return np.asarray(self.im)[..., 3].astype(np.float32) / 255.0

    def clip(self, mask):
        """Keep only what lies inside another canvas's shape."""
        a = np.asarray(self.im).astype(np.float32)
        m = mask.alpha() if isinstance(mask, Canvas) else mask
        a[..., 3] *= m
        self.set_image(Image.fromarray(a.clip(0, 255).astype(np.uint8), "RGBA"))
        return self

    def cut(self, mask):
        """Remove what lies inside another canvas's shape."""
        a = np.asarray(self.im).astype(np.float32)
        m = mask.alpha() if isinstance(mask, Canvas) else mask
        a[..., 3] *= (1.0 - m)
        self.set_image(Image.fromarray(a.clip(0, 255).astype(np.uint8), "RGBA"))
        return self

    def opacity(self, k):
        a = np.asarray(self.im).astype(np.float32)
        a[..., 3] *= k
        self.set_image(Image.fromarray(a.clip(0, 255).astype(np.uint8), "RGBA"))
        return self

    def tinted(self, color):
        """A copy in one flat colour with this canvas's alpha."""
        c = rgba(color)
        a = np.asarray(self.im)
        out = np.zeros_like(a)
        out[..., 0], out[..., 1], out[..., 2] = c[0], c[1], c[2]
        out[..., 3] = (a[..., 3].astype(np.float32) * (c[3] / 255.0)).astype(np.uint8)
        cv = self.layer()
        cv.set_image(Image.fromarray(out, "RGBA"))
        return cv

    def outlined(self, width=3, color=INK):
        """Grow a dark outline around the whole silhouette (drawn below it)."""
        r = int(round(width * self.ss))
        a = np.asarray(self.im)[..., 3]
        dil = dilate(a, r)
        c = rgba(color)
        out = np.zeros(a.shape + (4,), np.uint8)
        out[..., 0], out[..., 1], out[..., 2] = c[0], c[1], c[2]
        out[..., 3] = (dil.astype(np.float32) * (c[3] / 255.0)).astype(np.uint8)
        base = Image.fromarray(out, "RGBA")
        base.alpha_composite(self.im)
        self.set_image(base)
        return self

    def glow(self, radius, color, strength=1.0):
        """A soft coloured glow of the silhouette, drawn below it."""
        g = self.tinted(color)
        blurred = g.im.filter(ImageFilter.GaussianBlur(radius * self.ss))
        if strength != 1.0:
            arr = np.asarray(blurred).astype(np.float32)
            arr[..., 3] = np.clip(arr[..., 3] * strength, 0, 255)
            blurred = Image.fromarray(arr.astype(np.uint8), "RGBA")
        blurred.alpha_composite(self.im)
        self.set_image(blurred)
        return self

    def blur(self, radius):
        self.set_image(self.im.filter(ImageFilter.GaussianBlur(radius * self.ss)))
        return self

    def shadow(self, dx, dy, color=(0, 0, 0, 110), blur=0):
        """A drop shadow of the silhouette, offset and drawn below it."""
        g = self.tinted(color)
        sh = self.layer()
        sh.over(g, dx, dy)
        if blur:
            sh.blur(blur)
        sh.over(self)
        self.set_image(sh.im)
        return self

    def fill_gradient(self, mask, stops, angle=90, radial=None):
        """Paint a gradient inside a shape. stops: [(t, color)...]; angle in degrees
        (90 = top to bottom); radial=(cx, cy, r) in final pixels for a radial one."""
        H, W = self.im.size[1], self.im.size[0]
        ys, xs = np.mgrid[0:H, 0:W].astype(np.float32)
        if radial:
            cx, cy, r = radial
            t = np.sqrt((xs - cx * self.ss) ** 2 + (ys - cy * self.ss) ** 2) / (r * self.ss)
        else:
            a = math.radians(angle)
            dx, dy = math.cos(a), math.sin(a)
            proj = xs * dx + ys * dy
            lo = min(0, W * dx) + min(0, H * dy)
            hi = max(0, W * dx) + max(0, H * dy)
            t = (proj - lo) / max(1e-6, hi - lo)
        t = np.clip(t, 0, 1)
        out = gradient_lookup(t, stops)
        m = mask.alpha() if isinstance(mask, Canvas) else mask
        out[..., 3] *= m
        g = Image.fromarray(out.clip(0, 255).astype(np.uint8), "RGBA")
        self.im.alpha_composite(g)
        self.d = ImageDraw.Draw(self.im)
        return self

    def final(self):
        """The picture at its final size."""
        size = (int(round(self.w)), int(round(self.h)))
        if self.ss == 1:
            return self.im.copy()
        return self.im.resize(size, Image.LANCZOS)


def disc_mask(c, cx, cy, r):
    """A white disc on an empty layer of c, for clipping and gradient fills."""
    m = c.layer()
    m.circle(cx, cy, r, "#ffffff")
    return m


def ground_shadow(c, cx, cy, rx, ry, alpha, blur):
    """A new canvas with c drawn over a soft dark ellipse: its shadow on the floor."""
    sh = c.layer()
    sh.ellipse(cx, cy, rx, ry, rgba(SHADOW, alpha))
    sh.blur(blur)
    sh.over(c)
    return sh


def gradient_lookup(t, stops):
    """Colour (float RGBA array) at each t in [0, 1] along the stops."""
    stops = [(p, np.array(rgba(c), np.float32)) for p, c in stops]
    out = np.zeros(t.shape + (4,), np.float32)
    out[...] = stops[0][1]
    for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
        k = np.clip((t - p0) / max(1e-6, p1 - p0), 0, 1)[..., None]
        seg = (t >= p0)[..., None]
        out = np.where(seg, c0 + (c1 - c0) * k, out)
    return out


def dilate(a, r):
    """Grow an alpha mask by r pixels (alternating square and cross steps,
    which gives an octagon close to a disc)."""
    d = a.copy()
    for i in range(r):
        p = np.pad(d, 1)
        m = np.maximum.reduce([p[1:-1, 1:-1], p[:-2, 1:-1], p[2:, 1:-1], p[1:-1, :-2], p[1:-1, 2:]])
        if i % 2 == 1:
            m = np.maximum.reduce([m, p[:-2, :-2], p[:-2, 2:], p[2:, :-2], p[2:, 2:]])
        d = m
    return d


def arc_points(cx, cy, rx, ry, a0, a1, n=None):
    if n is None:
        n = max(8, int(abs(a1 - a0) / 4))
    pts = []
    for i in range(n + 1):
        a = math.radians(a0 + (a1 - a0) * i / n)
        pts.append((cx + rx * math.cos(a), cy + ry * math.sin(a)))
    return pts


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def heart_points(cx, cy, size, n=90):
    """A heart outline centred on (cx, cy), about size pixels wide."""
    pts = []
    for i in range(n):
        t = 2 * math.pi * i / n
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append((cx + x * size / 34.0, cy - (y + 2.5) * size / 34.0))
    return pts


def rotate_pts(pts, cx, cy, deg):
    a = math.radians(deg)
    ca, sa = math.cos(a), math.sin(a)
    return [(cx + (x - cx) * ca - (y - cy) * sa, cy + (x - cx) * sa + (y - cy) * ca) for x, y in pts]


def capsule_pts(x0, y0, x1, y1, r, n=12):
    """Outline of a capsule (stadium) between two centres."""
    a = math.atan2(y1 - y0, x1 - x0)
    pts = []
    for i in range(n + 1):
        t = a + math.pi / 2 + math.pi * i / n
        pts.append((x0 + r * math.cos(t), y0 + r * math.sin(t)))
    for i in range(n + 1):
        t = a - math.pi / 2 + math.pi * i / n
        pts.append((x1 + r * math.cos(t), y1 + r * math.sin(t)))
    return pts


def value_noise(w, h, cells, seed, tile=True):
    """Smooth tileable value noise in [0, 1], shape (h, w)."""
    rng = np.random.default_rng(seed)
    grid = rng.random((cells, cells)).astype(np.float32)
    ys = np.linspace(0, cells, h, endpoint=False)
    xs = np.linspace(0, cells, w, endpoint=False)
    x0 = np.floor(xs).astype(int)
    y0 = np.floor(ys).astype(int)
    fx = xs - x0
    fy = ys - y0
    fx = fx * fx * (3 - 2 * fx)
    fy = fy * fy * (3 - 2 * fy)
    x1 = (x0 + 1) % cells
    y1 = (y0 + 1) % cells
    a = grid[np.ix_(y0 % cells, x0 % cells)]
    b = grid[np.ix_(y0 % cells, x1)]
    c = grid[np.ix_(y1, x0 % cells)]
    d = grid[np.ix_(y1, x1)]
    top = a + (b - a) * fx[None, :]
    bot = c + (d - c) * fx[None, :]
    return top + (bot - top) * fy[:, None]


def fit(canvas, w, h, margin=2, valign="center", grow=False):
    """Shrink a canvas's drawing (only if needed; with grow, also enlarge it) to fit a w x h
    picture, centred, leaving a transparent margin. Resamples once from the supersampled image,
    so a drawing grown up to its supersampling stays sharp."""
    ss = canvas.ss
    bbox = canvas.im.getbbox()
    out = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    if bbox is None:
        return out
    x0, y0, x1, y1 = bbox
    bw, bh = (x1 - x0) / ss, (y1 - y0) / ss
    k = min((w - 2 * margin) / bw, (h - 2 * margin) / bh)
    if not grow:
        k = min(1.0, k)
    tw, th = max(1, int(round(bw * k))), max(1, int(round(bh * k)))
    part = canvas.im.crop(bbox).resize((tw, th), Image.LANCZOS)
    ox = (w - tw) // 2
    if valign == "bottom":
        oy = h - margin - th
    elif valign == "top":
        oy = margin
    else:
        oy = (h - th) // 2
    out.alpha_composite(part, (ox, oy))
    return out


def place(dst, src, ax, ay, x, y, scale=1.0):
    """Draw canvas src onto dst so that src's point (ax, ay) lands on (x, y),
    scaled by scale; both in final pixels, both canvases at the same ss."""
    im = src.im if isinstance(src, Canvas) else src
    if scale != 1.0:
        im = im.resize((max(1, int(round(im.size[0] * scale))), max(1, int(round(im.size[1] * scale)))),
                       Image.LANCZOS)
    dst.over(im, x - ax * scale, y - ay * scale)
    return dst
