"""Full-scene backgrounds on a 2000 x 1000 canvas.  The middle 4:3 part
(x 333..1667) holds everything that matters; the sides only extend it."""
import math
import random
from .svgkit import (Path, path, circle, ellipse, rect, polygon, darken, lighten, mix, round_poly,
                     smooth_open, smooth_closed, heart, star, sparkle, flower, bow, shine)

W, H = 2000, 1000


def _o(c):
    return darken(c, 0.3)


def sky_bands(top, bottom, y0=0, y1=1000, n=6):
    els = []
    h = (y1 - y0) / float(n)
    for i in range(n):
        els.append(rect(0, y0 + i * h, W, h + 2, fill=mix(top, bottom, i / (n - 1.0))))
    return els


def cloud(x, y, s, col='#ffffff', op=None):
    els = []
    o = mix(col, '#b8b8e8', 0.35)
    parts = [(-1.0, 0.15, 0.55), (-0.45, -0.25, 0.75), (0.3, -0.35, 0.85), (0.95, 0.05, 0.6)]
    p = Path()
    base = [(x - 1.5 * s, y + 0.45 * s), (x + 1.5 * s, y + 0.45 * s)]
    for (dx, dy, r) in parts:
        els.append(circle(x + dx * s, y + dy * s, r * s, fill=col, stroke=o, sw=max(2, s * 0.06), op=op))
    els.append(rect(x - 1.5 * s, y - 0.05 * s, 3.0 * s, 0.55 * s, rx=0.27 * s, fill=col, stroke=o, sw=max(2, s * 0.06), op=op))
    # cover inner outlines
    for (dx, dy, r) in parts:
        els.append(circle(x + dx * s, y + dy * s, r * s - s * 0.06, fill=col, op=op))
    els.append(rect(x - 1.47 * s, y - 0.02 * s, 2.94 * s, 0.44 * s, rx=0.2 * s, fill=col, op=op))
    return els


def hill(x0, x1, ytop, ybase, col, bumps=1, stroke=True):
    pts = []
    n = 24
    for i in range(n + 1):
        t = i / float(n)
        x = x0 + (x1 - x0) * t
        y = ybase - (ybase - ytop) * (math.sin(math.pi * t) ** 0.8) * (0.85 + 0.15 * math.cos(bumps * 2 * math.pi * t))
        pts.append((x, y))
    p = Path().M(x0, ybase + 400)
    smooth_open(pts, p=p)
    p.L(x1, ybase + 400).Z()
    return path(p, fill=col, stroke=_o(col) if stroke else None, sw=5)


def ground(y, col, wave=12, waves=5):
    pts = [(x, y + wave * math.sin(x / W * waves * 2 * math.pi)) for x in range(-40, W + 80, 80)]
    p = Path().M(-40, H + 20)
    smooth_open(pts, p=p)
    p.L(W + 40, H + 20).Z()
    return path(p, fill=col, stroke=_o(col), sw=5)


def tree(x, y, s, leaf='#7fd89a', trunk='#c98b5a', fruit=None):
    els = [path(round_poly([(x - 0.12 * s, y), (x - 0.08 * s, y - 0.9 * s), (x + 0.08 * s, y - 0.9 * s), (x + 0.12 * s, y)], 0.05 * s),
                fill=trunk, stroke=_o(trunk), sw=5)]
    for (dx, dy, r) in ((-0.35, -1.0, 0.42), (0.35, -1.0, 0.42), (0, -1.35, 0.5), (0, -0.95, 0.45)):
        els.append(circle(x + dx * s, y + dy * s, r * s, fill=leaf, stroke=_o(leaf), sw=5))
    for (dx, dy, r) in ((-0.35, -1.0, 0.42), (0.35, -1.0, 0.42), (0, -1.35, 0.5), (0, -0.95, 0.45)):
        els.append(circle(x + dx * s, y + dy * s, r * s - 4, fill=leaf))
    els.append(ellipse(x - 0.15 * s, y - 1.55 * s, 0.18 * s, 0.1 * s, fill='#ffffff', op=0.35))
    if fruit:
        for (dx, dy) in ((-0.4, -1.1), (0.3, -1.3), (0.1, -0.9), (0.45, -0.85), (-0.15, -1.5)):
            els.append(circle(x + dx * s, y + dy * s, 0.06 * s, fill=fruit, stroke=_o(fruit), sw=3))
    return els


def butterfly(x, y, s, col):
    o = _o(col)
    els = []
    for sd in (-1, 1):
        els.append(ellipse(x + sd * 0.5 * s, y - 0.3 * s, 0.5 * s, 0.42 * s, fill=col, stroke=o, sw=3))
        els.append(ellipse(x + sd * 0.4 * s, y + 0.35 * s, 0.35 * s, 0.3 * s, fill=lighten(col, 0.3), stroke=o, sw=3))
        els.append(circle(x + sd * 0.5 * s, y - 0.3 * s, 0.15 * s, fill='#ffffff', op=0.7))
    els.append(ellipse(x, y, 0.1 * s, 0.5 * s, fill=o))
    return els


def bunting(y, cols, sag=60, n=22):
    els = []
    p = Path().M(-20, y).Q(W / 2.0, y + sag * 2, W + 20, y)
    els.append(path(p, stroke='#c9a0b8', sw=5))
    for i in range(n):
        t = (i + 0.5) / n
        x = -20 + (W + 40) * t
        yy = (1 - t) ** 2 * y + 2 * (1 - t) * t * (y + sag * 2) + t * t * y
        c = cols[i % len(cols)]
        els.append(path(round_poly([(x - 30, yy), (x + 30, yy), (x, yy + 60)], 6), fill=c, stroke=_o(c), sw=3))
    return els


# ----------------------------------------------------------------- scenes

def bedroom():
    els = [rect(0, 0, W, H, fill='#ffe3f0')]
    for x in range(0, W, 120):
        els.append(rect(x, 0, 60, 740, fill='#fff0f7'))
    rng = random.Random(3)
    for i in range(26):
        x, y = rng.uniform(40, 1960), rng.uniform(140, 640)
        els.append(heart(x, y, 10, fill='#ffc2dc') if i % 2 else star(x, y, 12, 6, fill='#fff2a8'))
    els += bunting(40, ['#ff9ecb', '#fff27a', '#9fe0ff', '#c8a8ff', '#9be5c6'], sag=40)
    # window
    wx, wy, ww, wh = 560, 170, 420, 380
    els.append(rect(wx - 20, wy - 20, ww + 40, wh + 40, rx=40, fill='#ffffff', stroke='#e0b5cf', sw=6))
    els.append(rect(wx, wy, ww, wh, rx=28, fill='#bfe8ff'))
    els += cloud(wx + 120, wy + 120, 40)
    els += cloud(wx + 300, wy + 220, 30)
    els.append(circle(wx + 330, wy + 90, 40, fill='#fff27a', stroke='#f0c93a', sw=5))
    els.append(rect(wx + ww / 2.0 - 8, wy, 16, wh, fill='#ffffff'))
    els.append(rect(wx, wy + wh / 2.0 - 8, ww, 16, fill='#ffffff'))
    # curtains
    for sd, x0 in ((-1, wx - 70), (1, wx + ww + 70)):
        p = Path().M(x0, wy - 40).L(x0 - sd * 150, wy - 40).Q(x0 - sd * 40, wy + 180, x0 - sd * 110, wy + wh + 40).L(x0, wy + wh + 40).Z()
        els.append(path(p, fill='#ff9ecb', stroke=_o('#ff9ecb'), sw=5))
        els.append(path(Path().M(x0 - sd * 40, wy - 30).Q(x0 - sd * 20, wy + 200, x0 - sd * 40, wy + wh + 30), stroke='#ffffff', sw=5, op=0.4))
        els.append(ellipse(x0 - sd * 50, wy + wh * 0.55, 36, 14, fill='#fff27a', stroke=_o('#fff27a'), sw=4))
    els.append(rect(wx - 120, wy - 56, ww + 240, 24, rx=12, fill='#c98bb5', stroke=_o('#c98bb5'), sw=4))
    # skirting and floor
    els.append(rect(0, 700, W, 50, fill='#ffffff', stroke='#e0b5cf', sw=5))
    els.append(rect(0, 748, W, 260, fill='#f6cfa3'))
    for y in (800, 870, 950):
        els.append(rect(0, y, W, 4, fill='#deae7f'))
    for i, x in enumerate(range(0, W, 260)):
        off = 130 if i % 2 else 0
        els.append(rect(x + off, 750, 4, 50, fill='#deae7f'))
        els.append(rect(x + 60 + off, 804, 4, 66, fill='#deae7f'))
    # rug
    els.append(ellipse(1000, 880, 470, 90, fill='#c8a8ff', stroke=_o('#c8a8ff'), sw=6))
    els.append(ellipse(1000, 880, 400, 68, fill='#e0ccff'))
    els.append(ellipse(1000, 880, 320, 48, fill='#c8a8ff', op=0.7))
    # bed on the right
    bx = 1180
    els.append(rect(bx + 40, 430, 40, 360, rx=18, fill='#ffffff', stroke='#d6a8c8', sw=6))
    els.append(rect(bx + 60, 600, 440, 150, rx=40, fill='#ffb3d9', stroke=_o('#ffb3d9'), sw=6))
    els.append(rect(bx + 60, 590, 440, 60, rx=30, fill='#ffffff', stroke='#d6a8c8', sw=5))
    els.append(path(round_poly([(bx + 90, 560), (bx + 230, 545), (bx + 240, 610), (bx + 95, 618)], 26), fill='#ffffff', stroke='#d6a8c8', sw=5))
    els.append(heart(bx + 165, 582, 20, fill='#ff7eb6'))
    for i in range(6):
        els.append(circle(bx + 120 + i * 64, 700, 14, fill='#ffffff', op=0.7))
    els.append(rect(bx + 80, 740, 22, 50, rx=8, fill='#d6a8c8'))
    els.append(rect(bx + 460, 740, 22, 50, rx=8, fill='#d6a8c8'))
    # shelf with toys, left
    sx = 250
    els.append(rect(sx, 400, 300, 22, rx=10, fill='#c98bb5', stroke=_o('#c98bb5'), sw=4))
    for i, c in enumerate(('#ff9ecb', '#7fc8ff', '#fff27a', '#9be5c6')):
        els.append(rect(sx + 20 + i * 34, 300 + (i % 2) * 14, 30, 100 - (i % 2) * 14, rx=6, fill=c, stroke=_o(c), sw=4))
    # toy box on the floor left (the teddy and the ball are toys of their own, see toys.py)
    els.append(rect(330, 640, 200, 140, rx=20, fill='#9fe0ff', stroke=_o('#9fe0ff'), sw=6))
    els.append(rect(320, 620, 220, 40, rx=16, fill='#7fc8ff', stroke=_o('#7fc8ff'), sw=6))
    els.append(star(430, 715, 30, 14, fill='#fff27a', stroke=_o('#fff27a'), sw=4))
    # lamp right of window
    els.append(rect(1100, 520, 12, 180, fill='#c98bb5'))
    els.append(path(round_poly([(1050, 520), (1162, 520), (1140, 440), (1072, 440)], 12), fill='#fff27a', stroke=_o('#fff27a'), sw=5))
    els.append(ellipse(1106, 700, 44, 12, fill='#c98bb5'))
    return els


def garden():
    els = sky_bands('#9fdcff', '#e8f8ff', 0, 720)
    els.append(circle(1540, 170, 90, fill='#fff27a', stroke='#f3c53a', sw=6))
    for i in range(12):
        a = math.radians(i * 30)
        els.append(path(Path().M(1540 + 110 * math.cos(a), 170 + 110 * math.sin(a)).L(1540 + 150 * math.cos(a), 170 + 150 * math.sin(a)),
                        stroke='#ffd84d', sw=12))
    # rainbow
    for i, c in enumerate(('#ff9aa8', '#ffc78a', '#fff09a', '#a8eab0', '#a8d8ff', '#cdb8ff')):
        r = 620 - i * 34
        els.append(path(Path().M(1000 - r, 720).A(r, r, 0, 1, 1000 + r, 720), stroke=c, sw=36, op=0.75))
    els += cloud(520, 180, 70)
    els += cloud(1180, 120, 50)
    els += cloud(1850, 330, 60)
    els += cloud(120, 360, 50)
    els.append(hill(-200, 900, 500, 760, '#a9e6a0'))
    els.append(hill(800, 2200, 470, 760, '#9bdc92'))
    els.append(ground(720, '#86d07e', 10, 4))
    # fence
    for x in range(-20, W + 40, 70):
        els.append(path(round_poly([(x, 780), (x, 640), (x + 22, 616), (x + 44, 640), (x + 44, 780)], [2, 6, 6, 6, 2]),
                        fill='#ffffff', stroke='#c9b0d8', sw=4))
    els.append(rect(-20, 660, W + 60, 18, rx=8, fill='#ffffff', stroke='#c9b0d8', sw=4))
    els.append(rect(-20, 730, W + 60, 18, rx=8, fill='#ffffff', stroke='#c9b0d8', sw=4))
    els.append(ground(780, '#7fcb78', 8, 6))
    els += tree(420, 800, 300, fruit='#ff7e9c')
    els += tree(1640, 800, 260, leaf='#8fe0a8', fruit='#ffe066')
    rng = random.Random(7)
    cols = ['#ff9ecb', '#fff27a', '#c8a8ff', '#ffffff', '#ffb38a']
    for i in range(40):
        x = rng.uniform(0, W)
        y = rng.uniform(830, 990)
        els.append(path(Path().M(x, y + 30).L(x, y), stroke='#4fa56a', sw=5))
        els += flower(x, y, rng.uniform(18, 28), cols[i % len(cols)], sw=3)
    els += butterfly(760, 430, 40, '#ff9ecb')
    els += butterfly(1280, 520, 32, '#c8a8ff')
    els += butterfly(1800, 600, 30, '#fff27a')
    return els


def beach():
    els = sky_bands('#8fd6ff', '#fff0d8', 0, 560)
    els.append(circle(1480, 200, 100, fill='#ffe066', stroke='#f6b93b', sw=6))
    els.append(circle(1450, 175, 30, fill='#ffffff', op=0.35))
    els += cloud(600, 160, 60)
    els += cloud(1050, 240, 40)
    els += cloud(1850, 140, 50)
    # sea
    els.append(rect(0, 520, W, 260, fill='#5cc8e8'))
    els.append(rect(0, 520, W, 60, fill='#7fd8f0'))
    for y in (560, 620, 690):
        for x in range(0, W, 160):
            els.append(path(Path().M(x + (y % 3) * 40, y).Q(x + 40 + (y % 3) * 40, y - 18, x + 80 + (y % 3) * 40, y), stroke='#ffffff', sw=6, op=0.7))
    # sailing boat
    els.append(path(round_poly([(1150, 520), (1290, 520), (1260, 560), (1180, 560)], 8), fill='#ff7e9c', stroke=_o('#ff7e9c'), sw=4))
    els.append(polygon([(1220, 510), (1220, 400), (1290, 505)], fill='#ffffff', stroke='#c0c8e8', sw=4))
    # sand
    p = Path().M(-20, 760)
    smooth_open([(-20, 760), (400, 730), (900, 755), (1400, 725), (2020, 750)], p=p)
    p.L(2020, 1020).L(-20, 1020).Z()
    els.append(path(p, fill='#ffe2a8', stroke='#f1c27a', sw=6))
    p = Path().M(-20, 745)
    smooth_open([(-20, 745), (400, 715), (900, 740), (1400, 710), (2020, 735)], p=p)
    els.append(path(p, stroke='#ffffff', sw=10, op=0.8))
    rng = random.Random(11)
    for i in range(70):
        els.append(circle(rng.uniform(0, W), rng.uniform(790, 990), rng.uniform(2, 4), fill='#f1c27a', op=0.7))
    # palm tree
    px = 230
    trunk = Path().M(px - 20, 900).Q(px - 40, 600, px + 60, 340).L(px + 90, 350).Q(px + 10, 600, px + 24, 900).Z()
    els.append(path(trunk, fill='#d9a06a', stroke=_o('#d9a06a'), sw=5))
    for k in range(6):
        els.append(path(Path().M(px - 25 + k * 2, 840 - k * 90).Q(px + 10 + k * 12, 830 - k * 90, px + 28 + k * 10, 850 - k * 90), stroke=_o('#d9a06a'), sw=4, op=0.5))
    for ang in (-160, -120, -60, -20, 20):
        a = math.radians(ang)
        tx, ty = px + 75 + 230 * math.cos(a), 345 + 170 * math.sin(a) + 90
        leaf = Path().M(px + 75, 345).Q((px + 75 + tx) / 2.0, min(345, ty) - 80, tx, ty).Q((px + 75 + tx) / 2.0 + 10, min(345, ty) - 10, px + 75, 345).Z()
        els.append(path(leaf, fill='#6fd08a', stroke='#3f9a5c', sw=5))
    for dx in (-12, 14, 0):
        els.append(circle(px + 75 + dx, 360 + abs(dx), 16, fill='#9a6443', stroke=_o('#9a6443'), sw=3))
    # umbrella
    ux = 1700
    els.append(path(Path().M(ux, 880).L(ux - 30, 560), stroke='#ffffff', sw=12))
    dome = Path().M(ux - 250, 600).Q(ux - 30, 380, ux + 190, 540).Z()
    els.append(path(dome, fill='#ff9ecb', stroke=_o('#ff9ecb'), sw=6))
    for k in range(1, 4):
        t = k / 4.0
        x = ux - 250 + 440 * t
        y = 600 - 60 * t
        els.append(path(Path().M(ux - 40, 470).Q((ux - 40 + x) / 2.0, 480, x, y), stroke='#ffffff', sw=8, op=0.75))
    els.append(ellipse(ux - 60, 900, 220, 26, fill='#f1c27a', op=0.6))
    els.append(rect(ux - 200, 860, 240, 40, rx=18, fill='#9fe0ff', stroke=_o('#9fe0ff'), sw=5))
    for k in range(4):
        els.append(rect(ux - 180 + k * 60, 860, 26, 40, fill='#ffffff', op=0.7))
    # sandcastle
    cx = 480
    sc = '#f5c77e'
    els.append(rect(cx - 110, 800, 220, 110, rx=10, fill=sc, stroke=_o(sc), sw=5))
    for dx in (-110, 50):
        els.append(rect(cx + dx, 740, 60, 110, rx=8, fill=sc, stroke=_o(sc), sw=5))
        for k in range(3):
            els.append(rect(cx + dx + k * 22, 724, 16, 24, rx=4, fill=sc, stroke=_o(sc), sw=4))
    els.append(path(round_poly([(cx - 22, 910), (cx - 22, 860), (cx, 840), (cx + 22, 860), (cx + 22, 910)], 8), fill='#c98b5a'))
    els.append(path(Path().M(cx + 80, 724).L(cx + 80, 670), stroke='#c98b5a', sw=5))
    els.append(polygon([(cx + 80, 670), (cx + 120, 684), (cx + 80, 698)], fill='#ff7e9c'))
    # starfish and shells
    els.append(star(820, 930, 36, 16, fill='#ff9a7a', stroke=_o('#ff9a7a'), sw=4))
    els.append(star(1300, 960, 26, 12, fill='#ffd05a', stroke=_o('#ffd05a'), sw=4))
    for (x, y, c) in ((1100, 900, '#ffc2dc'), (1500, 930, '#e0ccff')):
        sh = Path().M(x - 30, y + 10).Q(x, y - 50, x + 30, y + 10).Q(x, y + 22, x - 30, y + 10).Z()
        els.append(path(sh, fill=c, stroke=_o(c), sw=4))
        for k in (-14, 0, 14):
            els.append(path(Path().M(x + k * 0.3, y + 12).L(x + k, y - 16), stroke=_o(c), sw=3, op=0.5))
    for (x, y) in ((760, 300), (840, 340), (1300, 130)):
        els.append(path(Path().M(x - 22, y).Q(x - 11, y - 14, x, y).Q(x + 11, y - 14, x + 22, y), stroke='#6b6b9a', sw=5))
    return els


def castle():
    els = sky_bands('#c9b3ff', '#ffd6ec', 0, 740)
    rng = random.Random(5)
    for i in range(20):
        els.append(sparkle(rng.uniform(0, W), rng.uniform(30, 380), rng.uniform(8, 16), '#ffffff', 0.8))
    els += cloud(300, 200, 60, '#fff4fb')
    els += cloud(1750, 160, 70, '#fff4fb')
    els.append(hill(-300, 1000, 560, 800, '#b8e6b0'))
    els.append(hill(1000, 2300, 540, 800, '#b8e6b0'))
    # castle
    wall = '#ffe7f3'
    wo = '#d49bbf'
    cx = 1000
    els.append(rect(cx - 300, 420, 600, 360, rx=12, fill=wall, stroke=wo, sw=6))
    for k in range(9):
        els.append(rect(cx - 300 + k * 70, 392, 44, 40, rx=6, fill=wall, stroke=wo, sw=5))
    for dx, h, w in ((-370, 520, 140), (230, 520, 140), (-90, 620, 180)):
        x = cx + dx
        y = 780 - h
        els.append(rect(x, y, w, h, rx=10, fill=wall, stroke=wo, sw=6))
        roof = round_poly([(x - 26, y + 6), (x + w / 2.0, y - 190), (x + w + 26, y + 6)], [10, 16, 10])
        els.append(path(roof, fill='#ff9ecb', stroke=_o('#ff9ecb'), sw=6))
        els.append(path(Path().M(x + w / 2.0, y - 190).L(x + w / 2.0, y - 260), stroke='#b07aa0', sw=6))
        els.append(path(round_poly([(x + w / 2.0, y - 260), (x + w / 2.0 + 70, y - 242), (x + w / 2.0, y - 222)], 6), fill='#fff27a', stroke=_o('#fff27a'), sw=4))
        els.append(path(round_poly([(x + w / 2.0 - 26, y + 150), (x + w / 2.0 - 26, y + 90), (x + w / 2.0, y + 66),
                                    (x + w / 2.0 + 26, y + 90), (x + w / 2.0 + 26, y + 150)], [4, 20, 6, 20, 4]), fill='#a8d8ff', stroke=wo, sw=5))
        els.append(heart(x + w / 2.0, y + 230, 20, fill='#ffb3d9'))
    # gate
    gate = round_poly([(cx - 80, 780), (cx - 80, 640), (cx, 580), (cx + 80, 640), (cx + 80, 780)], [2, 60, 10, 60, 2])
    els.append(path(gate, fill='#c98bb5', stroke=_o('#c98bb5'), sw=6))
    for k in (-40, 0, 40):
        els.append(path(Path().M(cx + k, 610 + abs(k) * 0.6).L(cx + k, 780), stroke=_o('#c98bb5'), sw=5, op=0.6))
    for dx in (-220, 150):
        els.append(path(round_poly([(cx + dx, 560), (cx + dx, 500), (cx + dx + 35, 470), (cx + dx + 70, 500), (cx + dx + 70, 560)], [2, 20, 6, 20, 2]),
                        fill='#a8d8ff', stroke=wo, sw=5))
    # garland over the gate
    for i in range(7):
        t = i / 6.0
        x = cx - 150 + 300 * t
        y = 470 + 40 * math.sin(math.pi * t)
        els += flower(x, y, 22, ['#ff9ecb', '#fff27a', '#c8a8ff'][i % 3], sw=3)
    els.append(ground(790, '#a6e09a', 8, 3))
    path_p = Path().M(cx - 80, 790).Q(cx - 150, 900, cx - 300, 1010).L(cx + 300, 1010).Q(cx + 150, 900, cx + 80, 790).Z()
    els.append(path(path_p, fill='#ffe2b8', stroke='#e6bf8a', sw=5))
    for (x, y, r) in ((cx - 60, 840, 20), (cx + 50, 880, 24), (cx - 90, 940, 28), (cx + 120, 960, 26)):
        els.append(ellipse(x, y, r, r * 0.5, fill='#f3cf9c'))
    for x in (360, 560, 1450, 1650):
        for dx, r in ((-40, 50), (40, 50), (0, 70)):
            els.append(circle(x + dx, 820, r, fill='#8fd890', stroke=_o('#8fd890'), sw=5))
        for dx, r in ((-40, 50), (40, 50), (0, 70)):
            els.append(circle(x + dx, 820, r - 5, fill='#8fd890'))
        for k in range(4):
            els.append(circle(x - 45 + k * 30, 790 + (k % 2) * 30, 8, fill='#ff9ecb'))
    return els


def candy():
    els = sky_bands('#ffc2e2', '#fff3c8', 0, 760)
    for (x, y, s) in ((300, 200, 60), (900, 130, 50), (1500, 220, 70), (1900, 100, 40)):
        els += cloud(x, y, s, '#ffe3f5')
    # ice cream mountains
    for (x, w, h, c) in ((640, 420, 440, '#fff0f7'), (1380, 480, 500, '#e8fff4')):
        p = Path().M(x - w / 2.0, 770).Q(x - w / 4.0, 770 - h * 0.6, x, 770 - h).Q(x + w / 4.0, 770 - h * 0.6, x + w / 2.0, 770).Z()
        els.append(path(p, fill='#d9a06a', stroke=_o('#d9a06a'), sw=6))
        top = Path().M(x - w * 0.27, 770 - h * 0.52)
        pts = [(x - w * 0.27 + i * w * 0.54 / 6.0, 770 - h * 0.52 + (18 if i % 2 else 0)) for i in range(7)]
        top.Q(x - w * 0.1, 770 - h * 1.08, x, 770 - h - 8).Q(x + w * 0.1, 770 - h * 1.08, x + w * 0.27, 770 - h * 0.52)
        for i in range(6, -1, -1):
            top.L(*pts[i])
        top.Z()
        els.append(path(top, fill=c, stroke='#e6a8c8', sw=5))
        rng = random.Random(int(x))
        for i in range(14):
            sx = x + rng.uniform(-w * 0.18, w * 0.18)
            sy = 770 - h * rng.uniform(0.6, 0.95)
            els.append(rect(sx, sy, 16, 6, rx=3, fill=['#ff7eb6', '#7fc8ff', '#fff27a', '#9be5c6'][i % 4]))
        els.append(circle(x, 770 - h - 24, 24, fill='#ff4d6d', stroke=_o('#ff4d6d'), sw=4))
    els.append(hill(-300, 900, 620, 820, '#c8f5dc'))
    els.append(hill(1100, 2300, 600, 820, '#ffd1ec'))
    els.append(ground(790, '#ffb3d9', 14, 5))
    # chocolate path
    p = Path().M(900, 806).Q(800, 900, 700, 1010).L(1300, 1010).Q(1200, 900, 1100, 806).Q(1000, 796, 900, 806).Z()
    els.append(path(p, fill='#b87a56', stroke=_o('#b87a56'), sw=5))
    for k in range(4):
        y = 850 + k * 42
        x0, x1 = 880 - k * 40, 1120 + k * 40
        q = Path().M(x0 + 20, y)
        for i in range(4):
            xa = x0 + 20 + (x1 - x0 - 40) * i / 4.0
            xb = x0 + 20 + (x1 - x0 - 40) * (i + 1) / 4.0
            q.Q((xa + xb) / 2.0, y + (-10 if i % 2 else 10), xb, y)
        els.append(path(q, stroke='#d9a27a', sw=5))
    # lollipop trees
    for (x, c1, c2, s) in ((330, '#ff7eb6', '#ffffff', 1.0), (1700, '#7fc8ff', '#ffffff', 1.1), (520, '#fff27a', '#ff9a7a', 0.7), (1500, '#c8a8ff', '#ffffff', 0.75)):
        top = 840 - 380 * s
        els.append(rect(x - 10 * s, top, 20 * s, 380 * s, rx=10 * s, fill='#ffffff', stroke='#d6b6d8', sw=4))
        r = 110 * s
        els.append(circle(x, top, r, fill=c1, stroke=_o(c1), sw=6))
        for k in range(4):
            rr = r * (0.8 - k * 0.2)
            els.append(path(Path().M(x - rr, top).A(rr, rr, 0, 1, x + rr, top), stroke=c2, sw=12 * s, op=0.85))
        els.append(ellipse(x - r * 0.4, top - r * 0.5, r * 0.2, r * 0.12, fill='#ffffff', op=0.6))
    # candy canes
    for (x, sd) in ((780, 1), (1230, -1)):
        p = Path().M(x, 860).L(x, 640).A(44, 44, 0, 1 if sd > 0 else 0, x + sd * 88, 640)
        els.append(path(p, stroke=_o('#ff4d6d'), sw=34))
        els.append(path(p, stroke='#ffffff', sw=26))
        for k in range(6):
            y = 850 - k * 40
            els.append(path(Path().M(x - 13, y).L(x + 13, y - 16), stroke='#ff4d6d', sw=9))
    # gumdrops
    for (x, c) in ((140, '#9be5c6'), (650, '#ff9ecb'), (1380, '#fff27a'), (1880, '#c8a8ff'), (980, '#ffb38a')):
        y = 930 if x not in (650, 1380) else 880
        gd = Path().M(x - 46, y).Q(x - 50, y - 80, x, y - 84).Q(x + 50, y - 80, x + 46, y).Q(x, y + 12, x - 46, y).Z()
        els.append(path(gd, fill=c, stroke=_o(c), sw=5))
        rng = random.Random(x)
        for i in range(8):
            els.append(circle(x + rng.uniform(-30, 30), y - rng.uniform(10, 70), 3.5, fill='#ffffff', op=0.9))
    # wrapped sweets scattered
    for (x, y, c) in ((420, 960, '#7fc8ff'), (1560, 950, '#ff7eb6'), (1820, 860, '#fff27a')):
        els.append(polygon([(x - 50, y - 20), (x - 24, y), (x - 50, y + 20)], fill=c, stroke=_o(c), sw=4))
        els.append(polygon([(x + 50, y - 20), (x + 24, y), (x + 50, y + 20)], fill=c, stroke=_o(c), sw=4))
        els.append(ellipse(x, y, 30, 22, fill=c, stroke=_o(c), sw=4))
        els.append(path(Path().M(x - 14, y - 14).L(x + 6, y + 18), stroke='#ffffff', sw=6, op=0.8))
    return els


def night():
    els = sky_bands('#1f2a6b', '#6b5fb8', 0, 760, n=7)
    rng = random.Random(9)
    for i in range(90):
        x, y = rng.uniform(0, W), rng.uniform(10, 620)
        if i % 6 == 0:
            els.append(star(x, y, rng.uniform(10, 18), None, fill='#fff6b0'))
        else:
            els.append(circle(x, y, rng.uniform(2, 4.5), fill='#ffffff', op=rng.choice((0.6, 0.8, 1.0))))
    # moon
    mx, my = 1420, 220
    els.append(circle(mx, my, 150, fill='#fff6c8', op=0.18))
    els.append(path(Path().M(mx, my - 110).A(110, 110, 1, 0, mx, my + 110).A(150, 150, 0, 1, mx, my - 110).Z(),
                    fill='#fff3a8', stroke='#e9c96a', sw=5))
    els.append(circle(mx - 68, my + 34, 7, fill='#f3d67a'))
    els.append(circle(mx - 54, my - 40, 5, fill='#f3d67a'))
    # shooting star
    els.append(path(Path().M(420, 200).Q(560, 160, 700, 130), stroke='#ffffff', sw=8, op=0.4))
    els.append(star(700, 130, 24, 11, fill='#fff6b0', stroke='#f0c84a', sw=3))
    els += cloud(900, 360, 50, '#8f86d8', 0.8)
    els += cloud(200, 440, 40, '#8f86d8', 0.8)
    els.append(hill(-300, 1000, 560, 820, '#5a4f9e'))
    els.append(hill(900, 2300, 590, 820, '#4f4690'))
    els.append(ground(800, '#3f3a7e', 10, 3))
    # little houses with lit windows on the far hills
    for (x, y) in ((300, 620), (1720, 650)):
        els.append(rect(x - 50, y, 100, 80, rx=6, fill='#8f86d8', stroke='#2e2a66', sw=4))
        els.append(polygon([(x - 64, y + 4), (x, y - 56), (x + 64, y + 4)], fill='#ff9ecb', stroke='#2e2a66', sw=4))
        els.append(rect(x - 20, y + 20, 40, 34, rx=6, fill='#ffe066'))
    # tent and campfire glow in the middle-right
    tx = 1350
    els.append(path(round_poly([(tx - 150, 860), (tx, 640), (tx + 150, 860)], [8, 16, 8]), fill='#ffb3d9', stroke='#2e2a66', sw=5))
    els.append(path(round_poly([(tx - 50, 860), (tx, 720), (tx + 50, 860)], [4, 8, 4]), fill='#ffe066', op=0.85))
    els.append(path(Path().M(tx, 640).L(tx, 600), stroke='#2e2a66', sw=5))
    els.append(polygon([(tx, 600), (tx + 40, 612), (tx, 624)], fill='#fff27a'))
    els.append(circle(620, 880, 110, fill='#ffd36b', op=0.15))
    for k in range(3):
        els.append(path(round_poly([(560 + k * 16, 900), (650 - k * 16, 870 - k * 6)], 0), stroke='#9a6443', sw=14))
    els.append(path(Path().M(580, 890).Q(590, 830, 620, 800).Q(650, 830, 660, 890).Z(), fill='#ff9a5c'))
    els.append(path(Path().M(600, 890).Q(606, 850, 620, 836).Q(636, 850, 640, 890).Z(), fill='#ffe066'))
    for i in range(16):
        x, y = rng.uniform(0, W), rng.uniform(640, 980)
        els.append(circle(x, y, 12, fill='#fff27a', op=0.25))
        els.append(circle(x, y, 4.5, fill='#fff6b0'))
    return els


def underwater():
    els = sky_bands('#7fe0ff', '#2f7fd0', 0, 1000, n=7)
    for k in range(5):
        x = 200 + k * 420
        els.append(polygon([(x, 0), (x + 120, 0), (x + 260, 800), (x + 180, 800)], fill='#ffffff', op=0.08))
    p = Path().M(-20, 840)
    smooth_open([(-20, 840), (500, 800), (1000, 830), (1500, 790), (2020, 830)], p=p)
    p.L(2020, 1020).L(-20, 1020).Z()
    els.append(path(p, fill='#ffe2a8', stroke='#e6bf8a', sw=6))
    # seaweed
    for (x, h, c) in ((120, 420, '#5fd08a'), (380, 330, '#7fe0a0'), (1620, 380, '#5fd08a'), (1880, 460, '#7fe0a0'), (700, 200, '#8fe0b0')):
        pts = [(x + 24 * math.sin(i * 1.3), 880 - i * h / 6.0) for i in range(7)]
        pp = smooth_open(pts)
        els.append(path(pp, stroke=_o(c), sw=30))
        els.append(path(smooth_open(pts), stroke=c, sw=22))
    # corals
    for (x, c) in ((520, '#ff8fb0'), (1450, '#ffb38a'), (1250, '#c8a8ff')):
        for ang in (-40, -15, 10, 35):
            a = math.radians(ang - 90)
            ex, ey = x + 130 * math.cos(a), 870 + 130 * math.sin(a)
            els.append(path(Path().M(x, 880).Q(x, 820, ex, ey), stroke=_o(c), sw=30))
            els.append(path(Path().M(x, 880).Q(x, 820, ex, ey), stroke=c, sw=22))
            els.append(circle(ex, ey, 16, fill=c))
    # fish
    for (x, y, s, c, d) in ((420, 300, 1.0, '#ffd05a', 1), (1540, 420, 1.2, '#ff8fb0', -1), (820, 560, 0.8, '#9be5c6', 1),
                            (1720, 200, 0.7, '#c8a8ff', -1), (260, 620, 0.7, '#ffb38a', -1)):
        body = ellipse(x, y, 60 * s, 38 * s, fill=c, stroke=_o(c), sw=4)
        tail = path(round_poly([(x - d * 50 * s, y), (x - d * 100 * s, y - 36 * s), (x - d * 100 * s, y + 36 * s)], 8 * s), fill=c, stroke=_o(c), sw=4)
        els += [tail, body, circle(x + d * 30 * s, y - 8 * s, 10 * s, fill='#ffffff', stroke=_o(c), sw=2),
                circle(x + d * 32 * s, y - 8 * s, 5 * s, fill='#3b2340'),
                path(Path().M(x - d * 4 * s, y - 30 * s).Q(x + d * 4 * s, y, x - d * 4 * s, y + 30 * s), stroke=_o(c), sw=3, op=0.5)]
    rng = random.Random(13)
    for i in range(30):
        x, y, r = rng.uniform(0, W), rng.uniform(40, 800), rng.uniform(6, 20)
        els.append(circle(x, y, r, fill='#ffffff', fop=0.25, stroke='#ffffff', sw=3, op=0.8))
    # treasure chest
    cx = 1000
    els.append(rect(cx + 260, 800, 150, 90, rx=10, fill='#d9a06a', stroke=_o('#d9a06a'), sw=5))
    els.append(path(Path().M(cx + 260, 810).Q(cx + 335, 740, cx + 410, 810).Z(), fill='#c98b5a', stroke=_o('#c98b5a'), sw=5))
    els.append(rect(cx + 322, 815, 26, 30, rx=5, fill='#ffd54a'))
    els.append(star(cx - 350, 900, 30, 14, fill='#ff9a7a', stroke=_o('#ff9a7a'), sw=4))
    return els


def stage():
    """A little theatre: curtains, spotlights and boards, room in the middle for a microphone."""
    els = [rect(0, 0, W, H, fill='#4b2d6e')]
    for x in range(0, W, 100):
        els.append(rect(x, 0, 50, 740, fill='#553479'))
    rng = random.Random(17)
    for i in range(40):
        x, y = rng.uniform(0, W), rng.uniform(120, 620)
        els.append(star(x, y, rng.uniform(6, 12), 3, fill='#fff2a8', op=0.6))
    # light cones from the top
    for x0, x1, col in ((700, 1000, '#fff6c8'), (1300, 1000, '#ffd6ec')):
        els.append(polygon([(x0 - 30, 0), (x0 + 30, 0), (x1 + 260, 900), (x1 - 260, 900)], fill=col, op=0.18))
    # boards
    els.append(rect(0, 720, W, 300, fill='#d99a5e'))
    els.append(rect(0, 712, W, 24, fill='#b97a42'))
    for y in (780, 850, 930):
        els.append(rect(0, y, W, 4, fill='#b97a42'))
    for i, x in enumerate(range(0, W, 220)):
        off = 110 if i % 2 else 0
        els.append(rect(x + off, 736, 4, 44, fill='#b97a42'))
        els.append(rect(x + 60 + off, 784, 4, 66, fill='#b97a42'))
    els.append(ellipse(1000, 880, 420, 70, fill='#fff6c8', op=0.25))
    # curtains on the sides and along the top
    cur = '#e8436f'
    for sd, x0 in ((1, 0), (-1, W)):
        p = Path().M(x0, 0).L(x0 + sd * 520, 0).Q(x0 + sd * 330, 420, x0 + sd * 420, 900).L(x0, 900).Z()
        els.append(path(p, fill=cur, stroke=_o(cur), sw=6))
        for k in (1, 2, 3):
            els.append(path(Path().M(x0 + sd * 110 * k, 20).Q(x0 + sd * (90 * k), 450, x0 + sd * 100 * k, 880),
                            stroke=darken(cur, 0.2), sw=6, op=0.6))
        els.append(ellipse(x0 + sd * 380, 560, 40, 16, fill='#ffd54a', stroke=_o('#ffd54a'), sw=4))
    p = Path().M(0, 0).L(W, 0).L(W, 110)
    for i in range(10, 0, -1):
        x = W * i / 10.0
        p.Q(x - W / 20.0, 190, x - W / 10.0, 110)
    p.Z()
    els.append(path(p, fill=cur, stroke=_o(cur), sw=6))
    els += bunting(120, ['#fff27a', '#9fe0ff', '#c8a8ff', '#9be5c6', '#ff9ecb'], sag=30)
    return els


BACKGROUNDS = [('bedroom', bedroom), ('garden', garden), ('beach', beach), ('castle', castle),
               ('nightsky', night), ('underwater', underwater), ('candyland', candy), ('stage', stage)]
LOCKED = {'beach', 'nightsky'}
