"""Buttons, panels, badges, loading screen and logo (no text anywhere)."""
import math
from .svgkit import (Path, path, circle, ellipse, rect, polygon, darken, lighten, mix, round_poly,
                     smooth_open, heart, star, sparkle, flower, bow, shine, fit_transform, bbox, baked)


def _o(c):
    return darken(c, 0.3)


def round_button(col, icon, size=128):
    """A candy-like round button with `icon` elements drawn on it (in 128 units)."""
    c = size / 2.0
    r = size / 2.0 - 8
    els = [circle(c, c + 5, r, fill=_o(col), op=0.35),
           circle(c, c, r, fill=col, stroke=_o(col), sw=5),
           circle(c, c, r - 9, fill=lighten(col, 0.18)),
           ellipse(c - r * 0.3, c - r * 0.5, r * 0.32, r * 0.18, fill='#ffffff', op=0.55)]
    return els + icon


def _white_stroke(p, sw=14, col='#ffffff', under=None):
    out = []
    if under:
        out.append(path(p, stroke=under, sw=sw + 6))
    out.append(path(p, stroke=col, sw=sw))
    return out


def arrow_icon(direction, col):
    # chevron pointing right, then rotated by swapping coordinates
    base = [(52, 36), (80, 64), (52, 92)]
    if direction == 'left':
        pts = [(128 - x, y) for x, y in base]
    elif direction == 'up':
        pts = [(y, 128 - x) for x, y in base]
    elif direction == 'down':
        pts = [(y, x) for x, y in base]
    else:
        pts = base
    p = Path().M(*pts[0]).L(*pts[1]).L(*pts[2])
    return _white_stroke(p, 16, under=_o(col))


def tick_icon(col):
    return _white_stroke(Path().M(38, 66).L(56, 84).L(92, 44), 16, under=_o(col))


def cross_icon(col):
    return (_white_stroke(Path().M(44, 44).L(84, 84), 16, under=_o(col)) +
            _white_stroke(Path().M(84, 44).L(44, 84), 16, under=_o(col)))


def play_icon(col):
    return [path(round_poly([(50, 38), (94, 64), (50, 90)], 8), fill='#ffffff', stroke=_o(col), sw=4)]


def reset_icon(col):
    p = Path().M(88, 48).A(30, 30, 1, 1, 60, 36)
    return _white_stroke(p, 13, under=_o(col)) + [path(round_poly([(56, 20), (76, 36), (54, 50)], 4), fill='#ffffff', stroke=_o(col), sw=3)]


def note_icon(col, off=False):
    els = []
    o = _o(col)
    els.append(path(round_poly([(54, 34), (92, 26), (92, 38), (54, 46)], 3), fill='#ffffff', stroke=o, sw=3))
    els.append(rect(50, 36, 8, 50, fill='#ffffff', stroke=o, sw=3))
    els.append(rect(88, 28, 8, 50, fill='#ffffff', stroke=o, sw=3))
    els.append(ellipse(46, 88, 13, 10, fill='#ffffff', stroke=o, sw=3))
    els.append(ellipse(84, 80, 13, 10, fill='#ffffff', stroke=o, sw=3))
    els.append(rect(52, 38, 4, 48, fill='#ffffff'))
    els.append(rect(90, 30, 4, 46, fill='#ffffff'))
    if off:
        els += _white_stroke(Path().M(34, 34).L(96, 96), 10, col='#ff4d6d', under='#ffffff')
    return els


def speaker_icon(col, off=False):
    o = _o(col)
    els = [path(round_poly([(30, 52), (46, 52), (70, 32), (70, 96), (46, 76), (30, 76)], 4), fill='#ffffff', stroke=o, sw=3)]
    if off:
        els += _white_stroke(Path().M(80, 50).L(104, 78), 9, under=o) + _white_stroke(Path().M(104, 50).L(80, 78), 9, under=o)
    else:
        els += _white_stroke(Path().M(82, 50).Q(92, 64, 82, 78), 8, under=o)
        els += _white_stroke(Path().M(92, 40).Q(110, 64, 92, 88), 8, under=o)
    return els


def close_icon(col):
    return cross_icon(col)


def back_icon(col):
    p = Path().M(86, 88).Q(92, 50, 50, 52)
    return _white_stroke(p, 14, under=_o(col)) + [path(round_poly([(56, 32), (32, 53), (56, 74)], 5), fill='#ffffff', stroke=_o(col), sw=3)]


def camera_icon(col):
    o = _o(col)
    return [path(round_poly([(30, 48), (48, 48), (54, 38), (74, 38), (80, 48), (98, 48), (98, 90), (30, 90)], [8, 3, 4, 4, 3, 8, 8, 8]),
                 fill='#ffffff', stroke=o, sw=4),
            circle(64, 68, 16, fill=lighten(col, 0.3), stroke=o, sw=4),
            circle(59, 63, 5, fill='#ffffff'),
            circle(88, 57, 4, fill='#ff7eb6')]


def lock_icon(size=128):
    gold = '#ffd54a'
    o = _o(gold)
    els = [path(Path().M(40, 62).L(40, 46).A(24, 24, 0, 1, 88, 46).L(88, 62), stroke=o, sw=16),
           path(Path().M(40, 62).L(40, 46).A(24, 24, 0, 1, 88, 46).L(88, 62), stroke='#d9dff0', sw=9),
           rect(26, 58, 76, 58, rx=16, fill=gold, stroke=o, sw=5),
           ellipse(46, 70, 12, 6, fill='#ffffff', op=0.6),
           path(Path().M(64, 96).L(64, 104), stroke=o, sw=7),
           heart(64, 84, 12, fill='#ff7eb6', stroke=o, sw=3)]
    return els


def panel(w, h, col='#fff4fb', ring='#ffb3d9', r=None, dots=True):
    r = r if r else min(w, h) * 0.18
    els = [rect(8, 14, w - 16, h - 18, rx=r, fill=_o(ring), op=0.25),
           rect(6, 6, w - 12, h - 14, rx=r, fill=col, stroke=ring, sw=8),
           rect(22, 22, w - 44, h - 46, rx=max(r - 14, 4), fill='none', stroke=lighten(ring, 0.45), sw=5)]
    if dots:
        # small hearts and dots in the corners
        for (x, y) in ((34, 34), (w - 34, 34), (34, h - 44), (w - 34, h - 44)):
            els.append(heart(x, y, 7, fill=ring, op=0.7))
    return els


def item_button(worn=False):
    if not worn:
        return [circle(64, 68, 56, fill='#d6b6d8', op=0.35),
                circle(64, 64, 56, fill='#ffffff', stroke='#ffc2dc', sw=7),
                circle(64, 64, 46, fill='#fff7fb'),
                ellipse(44, 34, 16, 8, fill='#ffffff', op=0.9)]
    return [circle(64, 68, 58, fill='#ff7eb6', op=0.35),
            circle(64, 64, 58, fill='#fff27a', stroke='#ff7eb6', sw=9),
            circle(64, 64, 47, fill='#fffbe8', stroke='#ffd54a', sw=4),
            sparkle(20, 22, 12, '#ffffff'), sparkle(110, 104, 9, '#ffffff')]


def worn_tick():
    """The worn mark: a green tick in a circle, filling the whole picture."""
    return [circle(64, 64, 58, fill='#7fe0a0', stroke='#3f9a5c', sw=12),
            path(Path().M(34, 64).L(56, 88).L(96, 40), stroke='#ffffff', sw=18)]


def group_button(selected=False):
    if not selected:
        return [rect(8, 12, 112, 110, rx=34, fill='#b89cd8', op=0.35),
                rect(8, 6, 112, 110, rx=34, fill='#efe6ff', stroke='#c8a8ff', sw=6),
                ellipse(40, 26, 18, 8, fill='#ffffff', op=0.8)]
    return [rect(6, 12, 116, 112, rx=36, fill='#ff7eb6', op=0.35),
            rect(6, 4, 116, 112, rx=36, fill='#ffb3d9', stroke='#ff6fae', sw=7),
            rect(16, 14, 96, 92, rx=28, fill='#ffe3f0'),
            ellipse(40, 24, 18, 8, fill='#ffffff', op=0.9),
            sparkle(112, 12, 10, '#fff27a')]


def tv_play(x, y, s):
    """'Watch a video' picture: a little screen with a big play triangle."""
    c = '#7fc8ff'
    els = [path(Path().M(x - 0.35 * s, y - 0.62 * s).L(x - 0.1 * s, y - 0.4 * s), stroke='#8a6fb0', sw=0.05 * s),
           path(Path().M(x + 0.35 * s, y - 0.62 * s).L(x + 0.1 * s, y - 0.4 * s), stroke='#8a6fb0', sw=0.05 * s),
           circle(x - 0.35 * s, y - 0.64 * s, 0.06 * s, fill='#ff7eb6'), circle(x + 0.35 * s, y - 0.64 * s, 0.06 * s, fill='#fff27a'),
           rect(x - 0.7 * s, y - 0.42 * s, 1.4 * s, 0.95 * s, rx=0.18 * s, fill='#c8a8ff', stroke=_o('#c8a8ff'), sw=0.04 * s),
           rect(x - 0.58 * s, y - 0.32 * s, 1.16 * s, 0.75 * s, rx=0.12 * s, fill=c),
           ellipse(x - 0.35 * s, y - 0.18 * s, 0.14 * s, 0.06 * s, fill='#ffffff', op=0.6),
           circle(x, y + 0.06 * s, 0.26 * s, fill='#ff7eb6', stroke=_o('#ff7eb6'), sw=0.03 * s),
           path(round_poly([(x - 0.08 * s, y - 0.07 * s), (x + 0.13 * s, y + 0.06 * s), (x - 0.08 * s, y + 0.19 * s)], 0.03 * s), fill='#ffffff')]
    return els


def question_mark(x, y, s, col='#ff7eb6'):
    p = Path().M(x - 0.35 * s, y - 0.3 * s).Q(x - 0.35 * s, y - 0.75 * s, x, y - 0.75 * s).Q(x + 0.38 * s, y - 0.75 * s, x + 0.38 * s, y - 0.35 * s)
    p.Q(x + 0.38 * s, y - 0.08 * s, x + 0.08 * s, y + 0.02 * s).Q(x, y + 0.06 * s, x, y + 0.25 * s)
    return [path(p, stroke=_o(col), sw=0.3 * s), path(p, stroke=col, sw=0.2 * s),
            circle(x, y + 0.55 * s, 0.16 * s, fill=col, stroke=_o(col), sw=0.05 * s)]


def unlock_panel(w=800, h=600):
    els = panel(w, h, col='#fff7fd', ring='#c8a8ff')
    els += tv_play(w / 2.0, 220, 300)
    for (x, y) in ((170, 120), (630, 110), (150, 330), (650, 330)):
        els.append(sparkle(x, y, 24, '#ffd54a'))
    els.append(rect(w / 2.0 - 260, 420, 520, 6, rx=3, fill='#efe6ff'))
    return els


def question_panel(w=800, h=600):
    els = panel(w, h, col='#fff7fd', ring='#ffb3d9')
    # round slot for the item icon
    els.append(circle(w / 2.0, 230, 150, fill='#ffd6ea', op=0.6))
    els.append(circle(w / 2.0, 230, 130, fill='#ffffff', stroke='#ffc2dc', sw=8))
    els += question_mark(w / 2.0 + 190, 120, 110)
    els += question_mark(w / 2.0 - 200, 150, 70, '#c8a8ff')
    els.append(rect(w / 2.0 - 260, 420, 520, 6, rx=3, fill='#ffe3f0'))
    return els


def loading_bg(w=2000, h=1000):
    els = []
    for i in range(6):
        els.append(rect(0, i * h / 6.0, w, h / 6.0 + 2, fill=mix('#ffd6ec', '#d9ccff', i / 5.0)))
    import random
    rng = random.Random(21)
    for i in range(60):
        x, y = rng.uniform(0, w), rng.uniform(0, h)
        k = i % 3
        if k == 0:
            els.append(heart(x, y, rng.uniform(10, 24), fill='#ffffff', op=0.45))
        elif k == 1:
            els.append(star(x, y, rng.uniform(10, 22), None, fill='#fff6b0', op=0.7))
        else:
            els.append(circle(x, y, rng.uniform(4, 10), fill='#ffffff', op=0.5))
    for (x, y, s) in ((200, 820, 70), (1800, 850, 80), (1000, 940, 60), (400, 180, 40), (1650, 160, 50)):
        for (dx, dy, r) in ((-1, 0.1, 0.6), (-0.4, -0.3, 0.8), (0.35, -0.35, 0.85), (1, 0.05, 0.6)):
            els.append(circle(x + dx * s, y + dy * s, r * s, fill='#ffffff', op=0.85))
    return els


def loading_bar_frame(w=1000, h=120):
    return [rect(4, 10, w - 8, h - 12, rx=(h - 12) / 2.0, fill='#b89cd8', op=0.35),
            rect(4, 4, w - 8, h - 12, rx=(h - 12) / 2.0, fill='#ffffff', stroke='#c8a8ff', sw=8),
            rect(20, 20, w - 40, h - 44, rx=(h - 44) / 2.0, fill='#efe6ff')]


def loading_bar_fill(w=960, h=76):
    els = [rect(0, 0, w, h, rx=h / 2.0, fill='#ff9ecb')]
    # candy stripes, kept inside the rounded bar
    for x in range(20, w - 50, 56):
        els.append(polygon([(x, h - 8), (x + 26, 8), (x + 50, 8), (x + 24, h - 8)], fill='#ffc2dc'))
    els.append(rect(16, 8, w - 32, h * 0.28, rx=h * 0.14, fill='#ffffff', op=0.45))
    return els


def logo(faces, w=1200, h=600):
    """Title art: a big heart badge with both dolls' faces, a ribbon and sparkles."""
    els = []
    els.append(heart(w / 2.0, h / 2.0 + 20, 300, fill='#ff7eb6', op=0.25))
    els.append(heart(w / 2.0, h / 2.0 + 4, 270, fill='#ffb3d9', stroke='#ff6fae', sw=12))
    els.append(heart(w / 2.0, h / 2.0 + 4, 236, fill='#ffe3f0'))
    els.append(ellipse(w / 2.0 - 150, 150, 60, 30, fill='#ffffff', op=0.7))
    # faces
    for (els_face, cx) in zip(faces, (w / 2.0 - 120, w / 2.0 + 120)):
        s, tx, ty = fit_transform(els_face, 250, 0)
        els += baked(els_face, (s, tx + cx - 125, ty + 110))
    # ribbon banner
    rb = '#c8a8ff'
    els.append(path(round_poly([(190, 430), (300, 420), (300, 520), (190, 530), (230, 475)], 8), fill=darken(rb, 0.1), stroke=_o(rb), sw=6))
    els.append(path(round_poly([(w - 190, 430), (w - 300, 420), (w - 300, 520), (w - 190, 530), (w - 230, 475)], 8), fill=darken(rb, 0.1), stroke=_o(rb), sw=6))
    p = Path().M(260, 410).Q(w / 2.0, 370, w - 260, 410).L(w - 260, 500).Q(w / 2.0, 460, 260, 500).Z()
    els.append(path(p, fill=rb, stroke=_o(rb), sw=6))
    for i in range(5):
        x = 360 + i * 120
        els.append(star(x, 440 - 6 * math.sin(math.pi * i / 4.0), 22, 10, fill='#fff27a', stroke=_o('#fff27a'), sw=3))
    # hanger and dress charms
    els.append(path(Path().M(w / 2.0, 40).Q(w / 2.0 + 24, 40, w / 2.0 + 20, 60).Q(w / 2.0, 70, w / 2.0, 86), stroke='#b07aa0', sw=8))
    for (x, y, s) in ((120, 150, 36), (1080, 140, 40), (80, 380, 24), (1120, 360, 28), (300, 60, 20), (900, 60, 22)):
        els.append(sparkle(x, y, s, '#fff27a'))
    els += bow(w / 2.0, 96, 34, '#ff6fae')
    return els




def gear_icon(col):
    """A gear with a small padlock: the grown-ups' corner."""
    o = _o(col)
    teeth = []
    for i in range(8):
        a = math.radians(i * 45)
        cx, cy = 58 + 30 * math.cos(a), 58 + 30 * math.sin(a)
        teeth.append(circle(cx, cy, 9, fill='#ffffff', stroke=o, sw=3))
    body = [circle(58, 58, 28, fill='#ffffff', stroke=o, sw=4), circle(58, 58, 11, fill=col, stroke=o, sw=3)]
    padlock = [path(Path().M(80, 84).L(80, 78).A(9, 9, 0, 1, 98, 78).L(98, 84), stroke=o, sw=6),
               rect(72, 82, 34, 26, rx=6, fill='#ffd54a', stroke=o, sw=3)]
    return teeth + body + padlock


def clear_icon(col):
    """A key with a cross: takes the typed digits back."""
    o = _o(col)
    return ([path(round_poly([(30, 64), (50, 40), (98, 40), (98, 88), (50, 88)], 6), fill='#ffffff', stroke=o, sw=4)] +
            [path(Path().M(62, 54).L(82, 74), stroke=col, sw=8), path(Path().M(82, 54).L(62, 74), stroke=col, sw=8)])


def games_icon(col):
    """Four tiles: the studio's other games."""
    o = _o(col)
    cols = ['#ff7eb6', '#7fc8ff', '#ffd54a', '#6fd69a']
    return [rect(34 + 32 * (i % 2), 34 + 32 * (i // 2), 28, 28, rx=7, fill=c, stroke=o, sw=3)
            for i, c in enumerate(cols)]


def rate_icon(col):
    return [star(64, 66, 34, 15, round_r=4, fill='#ffd54a', stroke=_o(col), sw=4)]


def privacy_icon(col):
    """A shield with a tick."""
    o = _o(col)
    shield = Path().M(64, 28).L(94, 40).L(92, 70).Q(88, 92, 64, 102).Q(40, 92, 36, 70).L(34, 40).Z()
    return [path(shield, fill='#ffffff', stroke=o, sw=4)] + _white_stroke(Path().M(50, 66).L(61, 77).L(80, 54), 9, col=col)


def quit_icon(col):
    """The power symbol."""
    o = _o(col)
    return (_white_stroke(Path().M(44, 50).A(28, 28, 1, 0, 84, 50), 11, under=o) +
            _white_stroke(Path().M(64, 32).L(64, 64), 11, under=o))


def field_panel(w=480, h=120):
    """The white box the digits appear in."""
    return [rect(4, 6, w - 8, h - 8, rx=h * 0.32, fill='#c8a8ff', op=0.35),
            rect(4, 4, w - 8, h - 12, rx=h * 0.32, fill='#ffffff', stroke='#c8a8ff', sw=6)]
