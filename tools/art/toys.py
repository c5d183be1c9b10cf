"""Background toys, each on its own small canvas so the game can move it: drawn at
the backgrounds' scale (45 pixels per world unit), centred on the canvas."""
from .svgkit import Path, path, circle, ellipse, rect, polygon, darken, lighten, round_poly, heart, star, bow


def _o(c):
    return darken(c, 0.3)


def teddy():
    """The bedroom shelf's teddy (was painted into the room)."""
    w, h = 120, 130
    tx, ty = 60, 72
    tb = '#e7b07c'
    els = []
    for (dx, dy, r) in ((-26, -36, 14), (26, -36, 14)):
        els.append(circle(tx + dx, ty + dy, r, fill=tb, stroke=_o(tb), sw=4))
    els.append(ellipse(tx, ty + 26, 34, 26, fill=tb, stroke=_o(tb), sw=4))
    els.append(circle(tx, ty - 14, 32, fill=tb, stroke=_o(tb), sw=4))
    els.append(ellipse(tx, ty - 4, 13, 10, fill='#fbe0c0'))
    els.append(circle(tx - 11, ty - 20, 4, fill='#4a2c4f'))
    els.append(circle(tx + 11, ty - 20, 4, fill='#4a2c4f'))
    els.append(circle(tx, ty - 8, 4, fill='#4a2c4f'))
    els.extend(bow(tx, ty + 12, 10, '#ff7eb6'))
    return els, w, h


def ball():
    w, h = 100, 100
    cx, cy = 50, 50
    return [circle(cx, cy, 44, fill='#ff9ecb', stroke=_o('#ff9ecb'), sw=5),
            path(Path().M(cx - 42, cy - 10).Q(cx, cy - 30, cx + 44, cy - 10), stroke='#ffffff', sw=10),
            ellipse(cx - 15, cy - 22, 10, 6, fill='#ffffff', op=0.6)], w, h


def _kid(cx, top, skin, hair, shirt, legs, girl=False, step=0):
    """A small child facing right, feet at top + 230."""
    els = []
    hy = top + 48
    # legs
    for dx, k in ((-12, step), (12, -step)):
        els.append(path(round_poly([(cx + dx - 9, top + 150), (cx + dx + 9, top + 150),
                                    (cx + dx + 9 + k, top + 222), (cx + dx - 9 + k, top + 222)], 6),
                        fill=legs, stroke=_o(legs), sw=4))
        els.append(ellipse(cx + dx + 6 + k, top + 224, 15, 8, fill='#6b4f8f', stroke=_o('#6b4f8f'), sw=3))
    # body
    if girl:
        els.append(path(round_poly([(cx - 22, top + 92), (cx + 22, top + 92), (cx + 42, top + 165), (cx - 42, top + 165)], 12),
                        fill=shirt, stroke=_o(shirt), sw=4))
    else:
        els.append(path(round_poly([(cx - 26, top + 92), (cx + 26, top + 92), (cx + 28, top + 158), (cx - 28, top + 158)], 12),
                        fill=shirt, stroke=_o(shirt), sw=4))
    # arms
    for dx in (-30, 30):
        els.append(path(Path().M(cx + dx * 0.8, top + 100).L(cx + dx, top + 148), stroke=skin, sw=12))
    # head and hair
    if girl:
        els.append(ellipse(cx, hy + 10, 46, 50, fill=hair, stroke=_o(hair), sw=4))
    els.append(circle(cx, hy, 38, fill=skin, stroke=darken(skin, 0.25), sw=4))
    cap = Path().M(cx - 40, hy - 2).Q(cx - 36, hy - 46, cx, hy - 44).Q(cx + 38, hy - 44, cx + 40, hy - 6).Q(cx + 10, hy - 26, cx - 40, hy - 2).Z()
    els.append(path(cap, fill=hair, stroke=_o(hair), sw=4))
    if girl:
        els.extend(bow(cx + 26, hy - 34, 11, '#ff7eb6'))
    els.append(circle(cx + 10, hy + 2, 4.5, fill='#3b2340'))
    els.append(circle(cx + 26, hy + 2, 4.5, fill='#3b2340'))
    els.append(ellipse(cx + 8, hy + 16, 7, 4, fill='#ff9ecb', op=0.6))
    els.append(path(Path().M(cx + 12, hy + 20).Q(cx + 19, hy + 27, cx + 27, hy + 19), stroke='#d9546f', sw=3))
    return els


def walker():
    w, h = 120, 250
    return _kid(60, 12, '#ffd9c2', '#8a5a3b', '#7fc8ff', '#6f7fd8', step=8), w, h


def boy():
    w, h = 120, 250
    return _kid(60, 12, '#f1c4a0', '#3b2a20', '#9be5c6', '#5c7ccf'), w, h


def girl():
    w, h = 120, 250
    # drawn facing right like the others; the scene turns her towards the boy
    return _kid(60, 12, '#ffe0cc', '#f2b04f', '#ff9ecb', '#ffd6ec', girl=True), w, h


def microphone():
    w, h = 110, 330
    cx = 55
    els = [ellipse(cx, 318, 46, 10, fill='#5b4a7a', stroke=_o('#5b4a7a'), sw=3),
           path(Path().M(cx, 316).L(cx, 120), stroke='#8c86a8', sw=10),
           path(Path().M(cx, 316).L(cx, 120), stroke='#c8c2e0', sw=4),
           rect(cx - 12, 70, 24, 62, rx=10, fill='#5b4a7a', stroke=_o('#5b4a7a'), sw=4),
           circle(cx, 48, 34, fill='#d8d4ec', stroke='#8c86a8', sw=5)]
    for k in (-18, -6, 6, 18):
        els.append(path(Path().M(cx + k, 20).L(cx + k, 76), stroke='#a8a2c8', sw=3, op=0.8))
    for k in (-18, -6, 6, 18):
        els.append(path(Path().M(cx - 30, 48 + k).L(cx + 30, 48 + k), stroke='#a8a2c8', sw=3, op=0.8))
    els.append(ellipse(cx - 12, 34, 9, 6, fill='#ffffff', op=0.7))
    els.append(rect(cx - 16, 98, 32, 10, rx=4, fill='#ff7eb6'))
    return els, w, h


def balloon(col):
    w, h = 110, 250
    cx, cy = 55, 62
    els = [path(Path().M(cx, cy + 58).Q(cx - 22, cy + 110, cx + 6, cy + 150).Q(cx + 24, cy + 175, cx - 4, cy + 186), stroke='#9a8fb8', sw=3),
           ellipse(cx, cy, 44, 56, fill=col, stroke=_o(col), sw=4),
           polygon([(cx - 8, cy + 62), (cx + 8, cy + 62), (cx, cy + 52)], fill=col, stroke=_o(col), sw=3),
           ellipse(cx - 16, cy - 22, 10, 16, fill='#ffffff', op=0.55)]
    return els, w, h


BALLOON_COLOURS = ('#ff7eb6', '#7fc8ff', '#fff27a', '#9be5c6', '#c8a8ff')


def frog():
    """The castle's frog prince, sitting on the path with his little crown."""
    w, h = 130, 120
    cx = 65
    g = '#8fd87a'
    els = [ellipse(cx, 92, 50, 24, fill=g, stroke=_o(g), sw=4)]
    for dx in (-26, 26):
        els.append(ellipse(cx + dx, 104, 16, 9, fill=g, stroke=_o(g), sw=3))
    els.append(ellipse(cx, 68, 42, 30, fill=g, stroke=_o(g), sw=4))
    for dx in (-20, 20):
        els.append(circle(cx + dx, 44, 14, fill=g, stroke=_o(g), sw=4))
        els.append(circle(cx + dx, 44, 8, fill='#ffffff'))
        els.append(circle(cx + dx + 2, 45, 4.5, fill='#3b2340'))
    els.append(path(Path().M(cx - 16, 74).Q(cx, 88, cx + 16, 74), stroke='#3b2340', sw=4))
    for dx in (-26, 26):
        els.append(ellipse(cx + dx, 76, 7, 4, fill='#ff9ecb', op=0.6))
    crown = round_poly([(cx - 16, 34), (cx - 18, 14), (cx - 8, 24), (cx, 8), (cx + 8, 24), (cx + 18, 14), (cx + 16, 34)], 3)
    els.append(path(crown, fill='#ffd54a', stroke=_o('#ffd54a'), sw=3))
    els.append(circle(cx, 26, 3.5, fill='#ff7eb6'))
    return els, w, h


def fish():
    """A round fish facing right that swims to and fro; the scene turns it at each end."""
    w, h = 150, 100
    col = '#ffb35c'
    els = [polygon([(30, 50), (6, 26), (6, 74)], fill=col, stroke=_o(col), sw=4),
           ellipse(78, 50, 50, 34, fill=col, stroke=_o(col), sw=4),
           path(Path().M(70, 18).Q(86, 4, 100, 20), fill=col, stroke=_o(col), sw=4),
           path(Path().M(60, 24).Q(54, 50, 60, 76), stroke=lighten(col, 0.3), sw=5),
           circle(106, 44, 9, fill='#ffffff', stroke=_o(col), sw=2),
           circle(108, 45, 4.5, fill='#3b2340'),
           path(Path().M(110, 62).Q(118, 66, 124, 58), stroke='#d9546f', sw=3),
           ellipse(80, 34, 14, 7, fill='#ffffff', op=0.5)]
    return els, w, h


def lantern(col):
    """A paper sky lantern with its warm light; it floats away when tapped."""
    w, h = 100, 140
    cx = 50
    glow = '#fff2a8'
    body = round_poly([(cx - 30, 20), (cx + 30, 20), (cx + 36, 100), (cx - 36, 100)], 14)
    els = [circle(cx, 70, 46, fill=glow, op=0.35),
           path(body, fill=col, stroke=_o(col), sw=4),
           path(Path().M(cx - 12, 24).L(cx - 14, 96), stroke=lighten(col, 0.35), sw=3),
           path(Path().M(cx + 12, 24).L(cx + 14, 96), stroke=lighten(col, 0.35), sw=3),
           rect(cx - 26, 100, 52, 10, rx=4, fill=darken(col, 0.15), stroke=_o(col), sw=3),
           ellipse(cx, 116, 9, 12, fill='#ffd54a'),
           ellipse(cx, 118, 4, 6, fill='#ffffff'),
           ellipse(cx - 12, 44, 6, 14, fill='#ffffff', op=0.5)]
    return els, w, h


LANTERN_COLOURS = ('#ff9ecb', '#ffb35c', '#c8a8ff')
