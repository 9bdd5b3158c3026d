"""Interface pieces: panels, buttons, sliders, bars, sticks, icons, and the two
buff-card backgrounds."""

import math

from atlas import Sprite
from canvas import Canvas, arc_points, disc_mask, fit, star_points
from palette import (CRIMSON, CYAN, CYAN_D, CYAN_L, EMBER, GREY, GREY_D, GREY_L, INK, NIGHT0, NIGHT1, NIGHT2, NIGHT3,
                     NIGHT4, PINK, PINK_D, PINK_L, PURPLE, PURPLE_D, PURPLE_L, RED, RED_D, WHITE, YELLOW, YELLOW_D,
                     darken, lighten, mix, rgba)
from qita import heart_icon, like_icon
from symbols import bean_layer, bubble_pts, shield_pts, star_layer

OUT = 3  # outline width of interface pieces


def exact(c):
    """A canvas at its own size: nine-slice pieces must not be re-fitted."""
    return c.final()


def panel():
    S = 96
    c = Canvas(S, S)
    c.rrect(2, 2, S - 2, S - 2, 24, INK)
    c.rrect(5, 5, S - 5, S - 5, 21, NIGHT4)
    c.rrect(7, 9, S - 7, S - 7, 19, NIGHT2)
    return Sprite(exact(c), border=[32, 32, 32, 32])


def dialog():
    S = 144
    c = Canvas(S, S)
    c.rrect(2, 2, S - 2, S - 2, 30, INK)
    rim = c.layer()
    rim.rrect(5, 5, S - 5, S - 5, 27, "#ffffff")
    c.fill_gradient(rim, [(0, PINK), (0.5, PURPLE), (1, CYAN)], angle=0)
    c.rrect(11, 11, S - 11, S - 11, 21, INK)
    c.rrect(13, 13, S - 13, S - 13, 19, NIGHT1)
    c.rrect(13, 13, S - 13, 30, 19, NIGHT2)
    c.rect(13, 24, S - 13, 36, NIGHT1)
    for x, y in ((22, 22), (S - 22, 22), (22, S - 22), (S - 22, S - 22)):
        c.circle(x, y, 3.5, PINK_L if y < S / 2 else CYAN_L)
    return Sprite(exact(c), border=[48, 48, 48, 48])


def button(top, bottom, lip, pressed=False):
    W, H = 120, 84
    c = Canvas(W, H)
    drop = 0 if pressed else 6
    y0 = 4 + (6 - drop)
    c.rrect(3, y0 - 1, W - 3, H - 3, 28, INK)
    c.rrect(6, y0 + 2, W - 6, H - 6, 25, lip)
    face = c.layer()
    face.rrect(6, y0 + 2, W - 6, H - 6 - drop, 25, "#ffffff")
    c.fill_gradient(face, [(0, top), (1, bottom)], angle=90)
    gl = c.layer()
    gl.rrect(16, y0 + 7, W - 16, y0 + 20, 7, (255, 255, 255, 95))
    c.over(gl)
    return Sprite(exact(c), border=[36, 36, 36, 36])


def round_button():
    S = 96
    c = Canvas(S, S)
    cx = cy = S / 2
    c.circle(cx, cy + 2, 44, INK)
    c.circle(cx, cy + 4, 40, CYAN_D)
    m = disc_mask(c, cx, cy, 40)
    c.fill_gradient(m, [(0, CYAN_L), (0.6, CYAN), (1, CYAN_D)], radial=(cx - 12, cy - 16, 60))
    c.ellipse(cx - 10, cy - 22, 18, 8, (255, 255, 255, 110))
    return Sprite(fit(c, S, S, margin=1))


def close_button():
    S = 64
    c = Canvas(S, S)
    cx = cy = S / 2
    m = disc_mask(c, cx, cy, 27)
    c.fill_gradient(m, [(0, lighten(RED, 0.3)), (0.6, RED), (1, RED_D)], radial=(cx - 8, cy - 10, 40))
    for a in (45, 135):
        ca, sa = math.cos(math.radians(a)), math.sin(math.radians(a))
        c.line([(cx - ca * 12, cy - sa * 12), (cx + ca * 12, cy + sa * 12)], WHITE, 7)
    c.outlined(OUT)
    return Sprite(fit(c, S, S, margin=1))


def slider_track():
    W, H = 160, 30
    c = Canvas(W, H)
    c.rrect(1, 1, W - 1, H - 1, 13, INK)
    c.rrect(4, 4, W - 4, H - 4, 10, NIGHT0)
    c.rrect(7, 5, W - 7, 9, 2, (0, 0, 0, 90))
    return Sprite(exact(c), border=[14, 14, 14, 14])


def slider_fill():
    W, H = 160, 30
    c = Canvas(W, H)
    m = c.layer()
    m.rrect(4, 4, W - 4, H - 4, 10, "#ffffff")
    c.fill_gradient(m, [(0, PINK_L), (0.5, PINK), (1, PINK_D)], angle=90)
    c.rrect(9, 6, W - 9, 10, 2, (255, 255, 255, 110))
    return Sprite(exact(c), border=[14, 14, 14, 14])


def slider_knob():
    S = 52
    c = Canvas(S, S)
    cx = cy = S / 2
    c.circle(cx, cy + 2, 21, darken(GREY_L, 0.3))
    m = disc_mask(c, cx, cy, 21)
    c.fill_gradient(m, [(0, WHITE), (1, GREY_L)], radial=(cx - 6, cy - 8, 30))
    c.ring(cx, cy, 10, 4, PINK)
    c.outlined(OUT)
    return Sprite(fit(c, S, S, margin=1))


def toggle(on):
    W, H = 104, 56
    c = Canvas(W, H)
    c.rrect(2, 2, W - 2, H - 2, 26, INK)
    track = c.layer()
    track.rrect(5, 5, W - 5, H - 5, 23, "#ffffff")
    if on:
        c.fill_gradient(track, [(0, CYAN_L), (1, CYAN_D)], angle=90)
    else:
        c.fill_gradient(track, [(0, GREY_D), (1, NIGHT2)], angle=90)
    kx = W - 28 if on else 28
    c.circle(kx, H / 2 + 2, 19, darken(GREY_L, 0.35))
    c.circle(kx, H / 2, 19, WHITE, INK, 2)
    c.ellipse(kx - 5, H / 2 - 7, 7, 4, (255, 255, 255, 255))
    if on:
        c.line([(22, H / 2), (28, H / 2 + 7), (40, H / 2 - 8)], WHITE, 5)
    else:
        c.ring(W - 28, H / 2, 8, 4, GREY_L)
    return Sprite(exact(c))


def tip_bubble():
    W, H = 96, 72
    c = Canvas(W, H)
    outer = c.layer()
    outer.rrect(2, 2, W - 2, H - 2, 24, "#ffffff")
    inner = c.layer()
    inner.rrect(5, 5, W - 5, H - 5, 21, "#ffffff")
    edge = c.layer()
    edge.rrect(0.5, 0.5, W - 0.5, H - 0.5, 25.5, "#ffffff")
    edge.cut(outer)
    ring = outer.tinted(CYAN)
    ring.cut(inner)
    c.over(edge.tinted(INK))
    c.over(ring)
    c.over(inner.tinted((26, 20, 56, 225)))
    return Sprite(exact(c), border=[28, 28, 28, 28])


def speech_bubble():
    """A comment bubble with its tail at the bottom left, kept inside the
    corner piece so nine-slicing never stretches it."""
    W, H = 160, 124
    c = Canvas(W, H)
    x0, y0, x1, y1, r = 5, 5, W - 5, 92, 26
    pts = arc_points(x1 - r, y0 + r, r, r, -90, 0, 10) + arc_points(x1 - r, y1 - r, r, r, 0, 90, 10)
    pts += [(52, y1), (20, H - 6), (30, y1)]
    pts += arc_points(x0 + r, y1 - r, r, r, 90, 180, 10) + arc_points(x0 + r, y0 + r, r, r, 180, 270, 10)
    c.poly(pts, WHITE)
    c.outlined(OUT)
    return Sprite(exact(c), border=[60, 40, 32, 32])


def icon(layer_fn, S=64):
    c = Canvas(S, S)
    c.over(layer_fn(c))
    c.outlined(OUT)
    return fit(c, S, S, margin=1)


def coffee_bean():
    return Sprite(icon(lambda c: bean_layer(c, 32, 32, 56)))


def blood_bar_frame():
    W, H = 240, 52
    c = Canvas(W, H)
    c.rrect(2, 2, W - 2, H - 2, 21, INK)
    c.rrect(5, 5, W - 5, H - 5, 18, NIGHT4)
    c.rrect(8, 8, W - 8, H - 8, 15, NIGHT0)
    c.rrect(8, 8, W - 8, 14, 5, (0, 0, 0, 100))
    return Sprite(exact(c), border=[24, 24, 24, 24])


def blood_bar_fill():
    W, H = 224, 32
    c = Canvas(W, H)
    m = c.layer()
    m.rrect(0, 0, W, H, 15, "#ffffff")
    c.fill_gradient(m, [(0, lighten(RED, 0.35)), (0.5, RED), (1, RED_D)], angle=90)
    c.rrect(10, 4, W - 10, 10, 3, (255, 255, 255, 120))
    return Sprite(exact(c), border=[16, 12, 16, 12])


def small_bar(fill):
    W, H = 72, 18
    c = Canvas(W, H)
    if fill:
        m = c.layer()
        m.rrect(2, 2, W - 2, H - 2, 5, "#ffffff")
        c.fill_gradient(m, [(0, CYAN_L), (1, CYAN_D)], angle=90)
    else:
        c.rrect(0, 0, W, H, 7, INK)
        c.rrect(2, 2, W - 2, H - 2, 5, NIGHT0)
    return Sprite(exact(c), border=[8, 8, 8, 8])


def pause_button():
    S = 80
    c = Canvas(S, S)
    cx = cy = S / 2
    c.circle(cx, cy + 3, 34, darken(NIGHT2, 0.3))
    m = disc_mask(c, cx, cy, 34)
    c.fill_gradient(m, [(0, NIGHT4), (1, NIGHT2)], radial=(cx - 8, cy - 12, 50))
    c.ring(cx, cy, 31, 2.5, CYAN)
    for dx in (-8, 8):
        c.rrect(cx + dx - 4.5, cy - 13, cx + dx + 4.5, cy + 13, 2.5, WHITE)
    c.outlined(OUT)
    return Sprite(fit(c, S, S, margin=1))


def stick_base():
    S = 240
    c = Canvas(S, S)
    cx = cy = S / 2
    c.circle(cx, cy, 112, (14, 11, 30, 120))
    c.ring(cx, cy, 110, 5, (47, 224, 255, 170))
    c.ring(cx, cy, 72, 2, (255, 255, 255, 50))
    for a in (0, 90, 180, 270):
        ca, sa = math.cos(math.radians(a)), math.sin(math.radians(a))
        x, y = cx + ca * 92, cy + sa * 92
        pts = [(x + ca * 9, y + sa * 9), (x - sa * 8, y + ca * 8), (x + sa * 8, y - ca * 8)]
        c.poly(pts, (255, 255, 255, 150))
    return Sprite(fit(c, S, S, margin=1))


def stick_knob():
    S = 110
    c = Canvas(S, S)
    cx = cy = S / 2
    c.circle(cx, cy + 4, 48, (0, 0, 0, 90))
    m = disc_mask(c, cx, cy, 48)
    c.fill_gradient(m, [(0, WHITE), (0.5, CYAN_L), (1, CYAN_D)], radial=(cx - 14, cy - 18, 80))
    c.ring(cx, cy, 34, 3, (255, 255, 255, 140))
    c.ellipse(cx - 14, cy - 22, 16, 8, (255, 255, 255, 170))
    c.outlined(OUT)
    return Sprite(fit(c, S, S, margin=1))


def aim():
    S = 72
    c = Canvas(S, S)
    cx = cy = S / 2
    L = c.layer()
    L.ring(cx, cy, 22, 5, PINK)
    for a in (0, 90, 180, 270):
        ca, sa = math.cos(math.radians(a)), math.sin(math.radians(a))
        L.line([(cx + ca * 14, cy + sa * 14), (cx + ca * 32, cy + sa * 32)], WHITE, 5)
    L.circle(cx, cy, 3.5, WHITE)
    L.outlined(2.5)
    c.over(L)
    return Sprite(fit(c, S, S, margin=1))


def dash():
    W, H = 48, 12
    c = Canvas(W, H)
    c.rrect(2, 2, 32, H - 2, 4, WHITE)
    return Sprite(exact(c))


def tanhao():
    W, H = 64, 84
    c = Canvas(W, H)
    cx = W / 2
    pts = bubble_pts(cx, 34, 54, 56, tail=False, r=24)
    m = c.layer()
    m.poly(pts, "#ffffff")
    m.poly([(cx - 10, 58), (cx + 10, 58), (cx, 76)], "#ffffff")
    c.fill_gradient(m, [(0, lighten(YELLOW, 0.3)), (1, YELLOW_D)], angle=90)
    c.rrect(cx - 6, 14, cx + 6, 43, 5, INK)
    c.circle(cx, 52, 6.5, INK)
    c.outlined(OUT)
    return Sprite(fit(c, W, H, margin=1))


def keycap():
    """A white keycap for tinting: a lighter top face over a darker skirt."""
    S = 96
    c = Canvas(S, S)
    c.rrect(2, 2, S - 2, S - 2, 18, INK)
    c.rrect(5, 5, S - 5, S - 5, 15, (170, 170, 178, 255))
    top = c.layer()
    top.rrect(12, 8, S - 12, S - 20, 12, "#ffffff")
    c.fill_gradient(top, [(0, (255, 255, 255, 255)), (1, (226, 226, 232, 255))], angle=90)
    c.rrect(18, 12, S - 18, 18, 3, (255, 255, 255, 255))
    return Sprite(exact(c), border=[28, 32, 28, 24])


def lock():
    S = 64
    c = Canvas(S, S)
    cx = S / 2
    c.arc(cx, 26, 13, 14, 180, 360, GREY_L, 7, caps=False)
    c.line([(cx - 13, 26), (cx - 13, 32)], GREY_L, 7, caps=False)
    c.line([(cx + 13, 26), (cx + 13, 32)], GREY_L, 7, caps=False)
    body = c.layer()
    body.rrect(cx - 20, 30, cx + 20, 58, 6, "#ffffff")
    c.fill_gradient(body, [(0, lighten(YELLOW, 0.2)), (1, YELLOW_D)], angle=90)
    c.circle(cx, 41, 4.5, INK)
    c.poly([(cx - 3, 43), (cx + 3, 43), (cx + 2, 51), (cx - 2, 51)], INK)
    c.outlined(OUT)
    return Sprite(fit(c, S, S, margin=1))


def star(filled=True):
    S = 64
    c = Canvas(S, S)
    if filled:
        c.over(star_layer(c, 32, 34, 62))
    else:
        c.poly(star_points(32, 34, 31, 14), GREY_D)
        c.poly(star_points(32, 34, 22, 10), NIGHT3)
    c.outlined(OUT)
    return Sprite(fit(c, S, S, margin=1))


def arrow_icon():
    S = 64
    c = Canvas(S, S)
    c.poly([(10, 24), (34, 24), (34, 10), (56, 32), (34, 54), (34, 40), (10, 40)], WHITE)
    c.outlined(OUT)
    return Sprite(fit(c, S, S, margin=1))


def white():
    c = Canvas(8, 8, 1)
    c.rect(0, 0, 8, 8, (255, 255, 255, 255))
    return Sprite(c.final(), border=[3, 3, 3, 3])


def circle():
    S = 128
    c = Canvas(S, S)
    c.circle(S / 2, S / 2, S / 2 - 1, (255, 255, 255, 255))
    return Sprite(c.final())


def soft_circle():
    S = 128
    c = Canvas(S, S, 1)
    m = c.layer()
    m.rect(0, 0, S, S, "#ffffff")
    c.fill_gradient(m, [(0, (255, 255, 255, 255)), (0.5, (255, 255, 255, 120)), (1, (255, 255, 255, 0))],
                    radial=(S / 2, S / 2, S / 2))
    return Sprite(c.final())


def shield_icon():
    S = 64
    c = Canvas(S, S)
    m = c.layer()
    m.poly(shield_pts(32, 33, 58), "#ffffff")
    c.fill_gradient(m, [(0, CYAN_L), (1, CYAN_D)], angle=90)
    c.poly(shield_pts(32, 33, 36), (255, 255, 255, 90))
    c.outlined(OUT)
    return Sprite(fit(c, S, S, margin=1))


def tag():
    W, H = 72, 40
    c = Canvas(W, H)
    c.rrect(2, 2, W - 2, H - 2, 17, INK)
    c.rrect(5, 5, W - 5, H - 5, 14, WHITE)
    return Sprite(exact(c), border=[20, 18, 20, 18])


def all_ui():
    return {
        "panel": panel(),
        "dialog": dialog(),
        "button": button(PINK_L, PINK, PINK_D),
        "buttonPressed": button(PINK, PINK_D, darken(PINK_D, 0.3), pressed=True),
        "button2": button(CYAN_L, CYAN, CYAN_D),
        "button2Pressed": button(CYAN, CYAN_D, darken(CYAN_D, 0.3), pressed=True),
        "buttonGrey": button(GREY_L, GREY, GREY_D),
        "roundButton": round_button(),
        "close": close_button(),
        "sliderTrack": slider_track(),
        "sliderFill": slider_fill(),
        "sliderKnob": slider_knob(),
        "toggleOff": toggle(False),
        "toggleOn": toggle(True),
        "tipBubble": tip_bubble(),
        "speechBubble": speech_bubble(),
        "coffeeBean": coffee_bean(),
        "like": Sprite(like_icon(64)),
        "heart": Sprite(heart_icon(64)),
        "bloodBarFrame": blood_bar_frame(),
        "bloodBarFill": blood_bar_fill(),
        "cdBarBack": small_bar(False),
        "cdBarFill": small_bar(True),
        "pause": pause_button(),
        "stickBase": stick_base(),
        "stickKnob": stick_knob(),
        "aim": aim(),
        "dash": dash(),
        "tanhao": tanhao(),
        "keycap": keycap(),
        "lock": lock(),
        "star": star(True),
        "starEmpty": star(False),
        "arrow": arrow_icon(),
        "shield": shield_icon(),
        "tag": tag(),
        "white": white(),
        "circle": circle(),
        "softCircle": soft_circle(),
    }


# ---------------------------------------------------------------- buff-card backgrounds

def card_back(rare):
    """A portrait card: back (the player's, common) or back3 (rare: gold frame on
    crimson, also the enemies' cards)."""
    if rare:
        W, H = 390, 465
        frame = [(0, lighten(YELLOW, 0.45)), (0.35, YELLOW), (0.7, YELLOW_D), (1, lighten(YELLOW, 0.2))]
        inner = [(0, mix(CRIMSON, PURPLE_D, 0.25)), (1, darken(CRIMSON, 0.55))]
        accent, accent2 = YELLOW, EMBER
    else:
        W, H = 345, 420
        frame = [(0, CYAN_L), (0.5, PURPLE_L), (1, PINK_L)]
        inner = [(0, NIGHT3), (1, NIGHT1)]
        accent, accent2 = CYAN, PINK
    c = Canvas(W, H)
    c.rrect(3, 3, W - 3, H - 3, 34, INK)
    fm = c.layer()
    fm.rrect(7, 7, W - 7, H - 7, 30, "#ffffff")
    c.fill_gradient(fm, frame, angle=60)
    c.rrect(17, 17, W - 17, H - 17, 22, INK)
    im = c.layer()
    im.rrect(20, 20, W - 20, H - 20, 19, "#ffffff")
    c.fill_gradient(im, inner, angle=90)
    # soft light behind where the picture sits
    halo = c.layer()
    halo.circle(W / 2, H * 0.36, W * 0.3, rgba(accent, 70))
    halo.blur(W * 0.06)
    halo.clip(im)
    c.over(halo)
    # diagonal pattern
    pat = c.layer()
    for i in range(-20, 40):
        x = i * 26
        pat.line([(x, 20), (x + H, 20 + H)], (255, 255, 255, 14), 8, caps=False)
    pat.clip(im)
    c.over(pat)
    # title band near the bottom for the buff name
    c.rrect(36, H * 0.62, W - 36, H * 0.62 + 4, 2, rgba(accent, 150))
    for x in (32, W - 32):
        for y in (32, H - 32):
            c.poly(star_points(x, y, 9, 3.5, 4, -90), accent2 if rare else accent)
    if rare:
        gem = c.layer()
        gem.poly([(W / 2, 6), (W / 2 + 18, 20), (W / 2, 34), (W / 2 - 18, 20)], EMBER)
        gem.outlined(3)
        c.over(gem)
        for s in (-1, 1):
            c.poly([(W / 2 + s * 60, 9), (W / 2 + s * 30, 9), (W / 2 + s * 30, 15), (W / 2 + s * 60, 15)],
                   lighten(YELLOW, 0.5))
    return c.final()
