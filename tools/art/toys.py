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
