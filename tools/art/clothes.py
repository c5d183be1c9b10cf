"""Tops, bottoms and dresses, cut to a Body."""
import math
from .svgkit import (Path, path, circle, ellipse, rect, polygon, darken, lighten, mix, round_poly,
                     smooth_open, limb, quad_band, lerp, lerp2, heart, star, sparkle, flower, bow, shine)
from .doll import torso_pts


def _o(c):
    return darken(c, 0.38)


# ----------------------------------------------------------------- parts

def sleeve(b, s, t1, col, ex=5, t0=0.0):
    p0, p1 = b.arm(s, t0), b.arm(s, t1)
    return path(limb(p0, p1, b.arm_r(t0) + ex + 2, b.arm_r(t1) + ex, cap2=False), fill=col, stroke=_o(col))


def cuff(b, s, t, col, ex=6, w=0.05):
    pts = quad_band(b.arm(s, t - w), b.arm(s, t), b.arm_r(t - w) + ex, b.arm_r(t) + ex)
    return path(round_poly(pts, 4), fill=col, stroke=_o(col), sw=3)


def puff_sleeve(b, s, col, r=30):
    x, y = b.arm(s, 0.1)
    return [ellipse(x + s * 4, y + 2, r * 0.9, r, fill=col, stroke=_o(col)),
            path(Path().M(x - 8 * s, y + r * 0.6).Q(x + s * 6, y - r * 0.1, x + s * 2, y - r * 0.8),
                 stroke=_o(col), sw=2.5, op=0.4),
            shine(x + s * 8, y - r * 0.45, 8, 5, 0.45)]


def bodice(b, y1, col, neck='round', ex=5, hem_curve=6, straps=False):
    """Torso piece from the shoulders down to y1."""
    cx = b.cx
    nw = b.neck_w + 9
    top = b.sh_y + (24 if straps else 0)
    left, right = torso_pts(b, top, y1, ex)
    pts = []
    if straps:
        pts += [(cx - 28, top)]
    else:
        pts += [(cx - nw, b.sh_y - 6)]
    pts += left
    pts += [(cx, y1 + hem_curve)]
    pts += right
    if straps:
        pts += [(cx + 28, top), (cx, top + 10)]
    else:
        pts += [(cx + nw, b.sh_y - 6)]
        if neck == 'round':
            pts += [(cx + nw * 0.55, b.sh_y + 10), (cx, b.sh_y + 14), (cx - nw * 0.55, b.sh_y + 10)]
        elif neck == 'v':
            pts += [(cx + nw * 0.3, b.sh_y + 20), (cx, b.sh_y + 40), (cx - nw * 0.3, b.sh_y + 20)]
        elif neck == 'high':
            pts += [(cx + nw * 0.6, b.sh_y - 2), (cx, b.sh_y + 2), (cx - nw * 0.6, b.sh_y - 2)]
    n = len(pts)
    rr = [8] * n
    if not straps:
        rr[1] = 24
        rr[n - 4 if neck in ('round', 'v', 'high') else n - 2] = 24
        # the shoulder corners
        rr[len(left)] = 6
    els = [path(round_poly(pts, rr), fill=col, stroke=_o(col))]
    if straps:
        for s in (-1, 1):
            x = cx + s * 34
            els.append(path(Path().M(x, top + 4).L(x + s * 6, b.sh_y - 4), stroke=_o(col), sw=12))
            els.append(path(Path().M(x, top + 4).L(x + s * 6, b.sh_y - 4), stroke=col, sw=6))
    return els


def stripes_on_torso(b, y0, y1, ex, col, band=14, gap=30):
    els = []
    y = y0 + gap * 0.6
    while y + band < y1:
        a, c = y, y + band
        pts = [(b.cx - b.hw(a) - ex + 2, a), (b.cx + b.hw(a) + ex - 2, a),
               (b.cx + b.hw(c) + ex - 2, c), (b.cx - b.hw(c) - ex + 2, c)]
        els.append(polygon(pts, fill=col))
        y += gap
    return els


def stripes_on_sleeve(b, s, t1, ex, col, n=4):
    els = []
    for i in range(n):
        ta = 0.16 + i * (t1 - 0.2) / n
        tb = ta + 0.05
        els.append(polygon(quad_band(b.arm(s, ta), b.arm(s, tb), b.arm_r(ta) + ex - 1.5, b.arm_r(tb) + ex - 1.5), fill=col))
    return els


def dots_in(b, y0, y1, ex, col, r=6, step=34, seed=0):
    els = []
    row = 0
    y = y0 + step * 0.5
    while y < y1 - r:
        hw = b.hw(y) + ex - r - 3
        x = b.cx - hw + (step / 2.0 if row % 2 else 0) + (seed % 3) * 3
        while x < b.cx + hw:
            els.append(circle(x, y, r, fill=col))
            x += step
        y += step * 0.8
        row += 1
    return els


def skirt(b, col, hem_y, flare, top=None, wave=0, waves=6, ex=4, scallop=False):
    cx = b.cx
    top = b.waist_y - 4 if top is None else top
    hw0 = b.hw(top) + ex
    hw1 = b.hw(top) + flare
    left_side = []
    for i in range(6):
        t = i / 5.0
        y = lerp(top, hem_y, t)
        w = lerp(hw0, hw1, t ** 1.2)
        left_side.append((cx - w, y))
    hem = []
    n = waves * 4
    for i in range(1, n):
        t = i / float(n)
        x = lerp(cx - hw1, cx + hw1, t)
        y = hem_y + 10 * math.sin(math.pi * t) + wave * math.sin(t * waves * 2 * math.pi) * (-1)
        hem.append((x, y))
    right_side = [(b.mx(x), y) for (x, y) in reversed(left_side)]
    if scallop:
        p = Path().M(*left_side[0])
        smooth_open(left_side, p=p)
        for i in range(waves):
            xa = lerp(cx - hw1, cx + hw1, i / float(waves))
            xb = lerp(cx - hw1, cx + hw1, (i + 1) / float(waves))
            ya = hem_y + 10 * math.sin(math.pi * i / float(waves))
            yb = hem_y + 10 * math.sin(math.pi * (i + 1) / float(waves))
            p.Q((xa + xb) / 2.0, max(ya, yb) + 26, xb, yb)
        smooth_open(right_side, p=p)
        p.Z()
        return path(p, fill=col, stroke=_o(col))
    pts = left_side + hem + right_side
    rr = [6] * len(pts)
    rr[len(left_side) - 1] = 12
    rr[len(left_side) + len(hem)] = 12
    return path(round_poly(pts, rr), fill=col, stroke=_o(col))


def hem_points(b, hem_y, hw1, n):
    out = []
    for i in range(n):
        t = (i + 0.5) / n
        out.append((lerp(b.cx - hw1, b.cx + hw1, t), hem_y + 10 * math.sin(math.pi * t)))
    return out


def waistband(b, col, y=None, h=18, ex=5):
    y = b.waist_y - 6 if y is None else y
    pts = [(b.cx - b.hw(y) - ex, y), (b.cx + b.hw(y) + ex, y),
           (b.cx + b.hw(y + h) + ex, y + h), (b.cx - b.hw(y + h) - ex, y + h)]
    return path(round_poly(pts, 6), fill=col, stroke=_o(col), sw=3.5)


def trousers(b, col, t, ex=5, cuff_col=None):
    els = []
    for s in (-1, 1):
        p0 = b.leg(s, -0.02)
        p1 = b.leg(s, t)
        els.append(path(limb(p0, p1, b.leg_r(0) + ex + 2, b.leg_r(t) + ex, cap2=False), fill=col, stroke=_o(col)))
    left, right = torso_pts(b, b.waist_y - 6, b.crotch_y + 4, ex)
    pts = left + [(b.cx, b.crotch_y + 22)] + right
    els.append(path(round_poly(pts, 8), fill=col, stroke=_o(col)))
    # inner leg seam
    els.append(path(Path().M(b.cx, b.crotch_y - 4).Q(b.cx + 1, b.crotch_y + 14, b.cx - 3, b.crotch_y + 24),
                    stroke=_o(col), sw=3))
    if cuff_col:
        for s in (-1, 1):
            pts = quad_band(b.leg(s, t - 0.045), b.leg(s, t), b.leg_r(t) + ex + 1.5, b.leg_r(t) + ex + 1.5)
            els.append(path(round_poly(pts, 4), fill=cuff_col, stroke=_o(cuff_col), sw=3))
    return els


# ----------------------------------------------------------------- tops

def top_layer(b, style):
    y1 = b.hip_y - 2
    cx = b.cx
    els = []
    if style == 'tee_heart':
        c = '#ff9ecb'
        for s in (-1, 1):
            els.append(sleeve(b, s, 0.3, c))
        els += bodice(b, y1, c)
        els.append(heart(cx, b.sh_y + 78, 26, fill='#ff5c9a', stroke=_o('#ff5c9a'), sw=3.5))
        els.append(shine(cx - 12, b.sh_y + 66, 7, 5, 0.6))
        for s in (-1, 1):
            els.append(cuff(b, s, 0.3, lighten(c, 0.5)))
    elif style == 'stripes':
        c = '#fff1a8'
        sc = '#7fc8ff'
        for s in (-1, 1):
            els.append(sleeve(b, s, 0.9, c, ex=4))
            els += stripes_on_sleeve(b, s, 0.9, 4, sc)
            els.append(cuff(b, s, 0.9, sc, ex=5))
        els += bodice(b, y1, c, neck='round')
        els += stripes_on_torso(b, b.sh_y + 10, y1 - 4, 5, sc)
        els.append(path(Path().M(cx - 26, b.sh_y - 6).Q(cx, b.sh_y + 26, cx + 26, b.sh_y - 6), stroke=sc, sw=6))
    elif style == 'blouse':
        c = '#cdb8ff'
        els += bodice(b, y1 - 10, c, neck='high')
        # ruffle hem
        hw = b.hw(y1) + 5
        for i in range(7):
            x = lerp(cx - hw + 10, cx + hw - 10, i / 6.0)
            els.append(circle(x, y1 - 4, 13, fill=lighten(c, 0.2), stroke=_o(c), sw=3))
        for s in (-1, 1):
            els += puff_sleeve(b, s, c)
        # collar
        for s in (-1, 1):
            p = Path().M(cx, b.sh_y + 2).Q(cx + s * 34, b.sh_y - 10, cx + s * 30, b.sh_y + 18).Q(cx + s * 18, b.sh_y + 30, cx, b.sh_y + 6).Z()
            els.append(path(p, fill='#ffffff', stroke=_o(c), sw=3))
        for k in range(3):
            els.append(circle(cx, b.sh_y + 48 + k * 34, 5.5, fill='#ff9ecb', stroke=_o('#ff9ecb'), sw=2))
        els.extend(bow(cx, b.sh_y + 16, 10, '#ff7eb6'))
    elif style == 'hoodie':
        c = '#8de0c9'
        # hood behind the neck
        els.append(path(round_poly([(cx - 58, b.sh_y + 10), (cx - 46, b.sh_y - 30), (cx + 46, b.sh_y - 30),
                                    (cx + 58, b.sh_y + 10)], 20), fill=darken(c, 0.12), stroke=_o(c)))
        for s in (-1, 1):
            els.append(sleeve(b, s, 0.9, c, ex=6))
            els.append(cuff(b, s, 0.9, darken(c, 0.1), ex=6))
        els += bodice(b, y1 - 8, c, neck='v', ex=7)
        band = [(cx - b.hw(y1 - 16) - 7, y1 - 16), (cx + b.hw(y1 - 16) + 7, y1 - 16),
                (cx + b.hw(y1) + 7, y1 + 2), (cx - b.hw(y1) - 7, y1 + 2)]
        els.append(path(round_poly(band, 6), fill=darken(c, 0.1), stroke=_o(c), sw=3.5))
        pk = [(cx - 40, y1 - 70), (cx + 40, y1 - 70), (cx + 52, y1 - 22), (cx - 52, y1 - 22)]
        els.append(path(round_poly(pk, 10), fill=lighten(c, 0.2), stroke=_o(c), sw=3.5))
        for s in (-1, 1):
            els.append(path(Path().M(cx + s * 10, b.sh_y + 16).Q(cx + s * 14, b.sh_y + 50, cx + s * 10, b.sh_y + 70),
                            stroke='#ffffff', sw=4))
            els.append(circle(cx + s * 10, b.sh_y + 72, 4, fill='#ffffff'))
        els.append(heart(cx, y1 - 48, 10, fill='#ff8fb8'))
    elif style == 'tank_star':
        c = '#8fd0ff'
        els += bodice(b, y1, c, straps=True, ex=5)
        els.append(star(cx, b.sh_y + 82, 30, 14, fill='#ffe66b', stroke=_o('#ffe66b'), sw=3.5))
        els.append(sparkle(cx + 40, b.sh_y + 52, 8))
        els.append(sparkle(cx - 38, b.sh_y + 118, 6))
    elif style == 'dots_sweater':
        c = '#ffb38a'
        for s in (-1, 1):
            els.append(sleeve(b, s, 0.9, c, ex=7))
            els.append(cuff(b, s, 0.9, '#ffffff', ex=7, w=0.06))
        els += bodice(b, y1 - 8, c, neck='round', ex=7)
        els += dots_in(b, b.sh_y + 20, y1 - 20, 7, '#fff3d6', r=6)
        band = [(cx - b.hw(y1 - 16) - 7, y1 - 16), (cx + b.hw(y1 - 16) + 7, y1 - 16),
                (cx + b.hw(y1) + 7, y1 + 2), (cx - b.hw(y1) - 7, y1 + 2)]
        els.append(path(round_poly(band, 6), fill='#ffffff', stroke=_o(c), sw=3.5))
        els.append(path(Path().M(cx - 26, b.sh_y - 6).Q(cx, b.sh_y + 26, cx + 26, b.sh_y - 6), stroke='#ffffff', sw=7))
    elif style == 'rainbow':
        c = '#ffffff'
        for s in (-1, 1):
            els.append(sleeve(b, s, 0.28, c))
            els.append(cuff(b, s, 0.28, '#ff9ecb'))
        els += bodice(b, y1, c)
        y = b.sh_y + 100
        for i, rc in enumerate(('#ff7b9c', '#ffb35c', '#ffe066', '#7fe0a0', '#7fc8ff', '#b89cff')):
            r = 40 - i * 6
            els.append(path(Path().M(cx - r, y).A(r, r, 0, 1, cx + r, y), stroke=rc, sw=6.5))
        for s in (-1, 1):
            els.append(circle(cx + s * 40, y + 4, 10, fill='#ffffff', stroke='#d8d0f0', sw=2.5))
            els.append(circle(cx + s * 28, y + 6, 8, fill='#ffffff', stroke='#d8d0f0', sw=2.5))
        els[len(els) - 4:len(els)] = els[len(els) - 4:len(els)]
    else:
        raise ValueError(style)
    return els


TOPS = [('top1', 'tee_heart'), ('top2', 'stripes'), ('top3', 'blouse'), ('top4', 'hoodie'),
        ('top5', 'tank_star'), ('top6', 'dots_sweater'), ('top7', 'rainbow')]


# ----------------------------------------------------------------- bottoms
# kind 'skirt' uses the Skirt slot; 'trousers' use Skirt + UpperLegs.

def bottom_layer(b, style):
    cx = b.cx
    els = []
    if style == 'tutu':
        c = '#ffb3d9'
        hem = b.crotch_y + 40
        els.append(skirt(b, lighten(c, 0.35), hem + 8, 96, scallop=True, waves=8))
        els.append(skirt(b, c, hem - 12, 84, scallop=True, waves=7))
        els.append(skirt(b, lighten(c, 0.2), hem - 36, 70, scallop=True, waves=6))
        for (x, y) in ((cx - 50, hem - 40), (cx + 42, hem - 22), (cx, hem - 60), (cx - 70, hem - 10), (cx + 76, hem - 46)):
            els.append(sparkle(x, y, 7))
        els.append(waistband(b, '#ff7eb6'))
        els.extend(bow(cx + 30, b.waist_y + 3, 10, '#ff7eb6'))
    elif style == 'pleated':
        c = '#ff8c9e'
        hem = b.crotch_y + 60
        els.append(skirt(b, c, hem, 56, waves=8, wave=3))
        top = b.waist_y - 4
        for i in range(1, 8):
            t = i / 8.0
            x0 = lerp(cx - b.hw(top) - 4, cx + b.hw(top) + 4, t)
            x1 = lerp(cx - b.hw(top) - 56, cx + b.hw(top) + 56, t)
            els.append(path(Path().M(x0, top + 18).L(x1, hem + 4 + 10 * math.sin(math.pi * t)), stroke=_o(c), sw=2.5, op=0.5))
        # plaid lines
        for y in (top + 50, top + 90):
            hw = lerp(b.hw(top) + 4, b.hw(top) + 56, (y - top) / float(hem - top))
            els.append(path(Path().M(cx - hw + 4, y).L(cx + hw - 4, y), stroke='#ffffff', sw=5, op=0.6))
        els.append(waistband(b, darken(c, 0.1)))
    elif style == 'denim_skirt':
        c = '#7aa8f5'
        hem = b.crotch_y + 44
        els.append(skirt(b, c, hem, 40))
        els.append(waistband(b, darken(c, 0.08)))
        for s in (-1, 1):
            x = cx + s * 30
            p = Path().M(x - s * 14, b.waist_y + 14).Q(x, b.waist_y + 46, x + s * 24, b.waist_y + 40)
            els.append(path(p, stroke=_o(c), sw=3, op=0.6))
        els.append(circle(cx, b.waist_y + 3, 5, fill='#ffd24a', stroke='#c99a1e', sw=2))
        els.append(path(Path().M(cx, b.waist_y + 12).L(cx, hem + 6), stroke=_o(c), sw=3, op=0.55))
        els.append(flower(cx + 34, b.waist_y + 64, 14, '#ffffff')[0] if False else heart(cx + 36, b.waist_y + 66, 10, fill='#ff9ecb', stroke=_o('#ff9ecb'), sw=2))
    elif style == 'jeans':
        c = '#6f9ef0'
        els += trousers(b, c, 0.93, ex=7, cuff_col=lighten(c, 0.3))
        els.append(waistband(b, darken(c, 0.08)))
        els.append(circle(cx, b.waist_y + 3, 5, fill='#ffd24a', stroke='#c99a1e', sw=2))
        for s in (-1, 1):
            kx, ky = b.leg(s, 0.5)
            els.append(heart(kx, ky, 9, fill='#ff9ecb', stroke=_o('#ff9ecb'), sw=2))
    elif style == 'dotty_trousers':
        c = '#ffa8d5'
        els += trousers(b, c, 0.9, ex=7)
        for s in (-1, 1):
            for i in range(9):
                t = 0.08 + i * 0.09
                x, y = b.leg(s, t)
                els.append(circle(x + (8 if i % 2 else -8), y, 5, fill='#ffffff'))
        els.append(waistband(b, '#ff7eb6'))
    elif style == 'shorts':
        c = '#ffd66b'
        els += trousers(b, c, 0.25, cuff_col=lighten(c, 0.4))
        els.append(waistband(b, '#ffb13b'))
        for s in (-1, 1):
            els.append(star(b.leg(s, 0.1)[0], b.leg(s, 0.1)[1] - 2, 9, 4.5, fill='#ffffff', stroke=_o(c), sw=2))
    elif style == 'flower_skirt':
        c = '#9be5c6'
        hem = b.crotch_y + 120
        els.append(skirt(b, c, hem, 64, waves=7, wave=4))
        for (dx, dy, col) in ((-40, 50, '#ff9ecb'), (30, 80, '#fff27a'), (-10, 130, '#c8a8ff'), (50, 150, '#ff9ecb'),
                              (-60, 160, '#fff27a'), (10, 30, '#ffffff'), (70, 110, '#ffffff')):
            els += flower(cx + dx, b.waist_y + dy, 13, col, sw=2)
        els.append(waistband(b, '#5cc89e'))
    else:
        raise ValueError(style)
    return els


BOTTOMS = [('bottom1', 'pleated', 'skirt'), ('bottom2', 'tutu', 'skirt'), ('bottom3', 'jeans', 'trousers'),
           ('bottom4', 'denim_skirt', 'skirt'), ('bottom5', 'dotty_trousers', 'trousers'),
           ('bottom6', 'shorts', 'trousers'), ('bottom7', 'flower_skirt', 'skirt')]


# ----------------------------------------------------------------- dresses

def dress_layer(b, style):
    """Returns a dict order-name -> elements ('dress' and optionally 'wings')."""
    cx = b.cx
    out = {}
    els = []
    wy = b.waist_y + 4
    if style == 'princess':
        c = '#ffb0d9'
        hem = b.ankle[1] - 8
        els.append(skirt(b, lighten(c, 0.4), hem + 6, 142, top=wy - 6, waves=9, scallop=True))
        els.append(skirt(b, c, hem - 20, 128, top=wy - 6, waves=8, wave=6))
        # drapes
        for (x0, x1) in ((-20, -70), (20, 70)):
            els.append(path(Path().M(cx + x0, wy + 4).Q(cx + x1 * 1.2, wy + 120, cx + x1 * 1.5, hem - 30),
                            stroke=_o(c), sw=2.5, op=0.35))
        for i in range(7):
            t = (i + 0.5) / 7.0
            x = lerp(cx - 140, cx + 140, t)
            els += [ellipse(x, hem - 28 + 10 * math.sin(math.pi * t), 9, 7, fill='#ff7eb6', stroke=_o('#ff7eb6'), sw=2)]
        for s in (-1, 1):
            els += puff_sleeve(b, s, lighten(c, 0.2), r=32)
        els += bodice(b, wy, c, neck='round')
        els.append(waistband(b, '#ff7eb6', y=wy - 10, h=16))
        els.append(path(round_poly([(cx, b.sh_y + 34), (cx + 14, b.sh_y + 50), (cx, b.sh_y + 70), (cx - 14, b.sh_y + 50)], 4),
                        fill='#9be7ff', stroke='#4aa3d8', sw=3))
        els.append(shine(cx - 4, b.sh_y + 46, 4, 3, 0.8))
        for (x, y) in ((cx - 90, hem - 160), (cx + 70, hem - 220), (cx + 110, hem - 90), (cx - 40, hem - 80), (cx + 10, hem - 300)):
            els.append(sparkle(x, y, 9))
    elif style == 'sundress':
        c = '#ffe066'
        hem = b.crotch_y + 110
        els.append(skirt(b, c, hem, 70, top=wy - 6, waves=7, wave=4))
        els += bodice(b, wy, c, straps=True)
        els.append(waistband(b, '#ff9ecb', y=wy - 10, h=14))
        for (dx, dy) in ((-50, 60), (20, 40), (55, 110), (-15, 130), (-70, 150), (0, 90), (40, 170)):
            els += flower(cx + dx, wy + dy, 12, '#ffffff', centre='#ff9ecb', sw=2)
        for (dx, dy) in ((-20, b.sh_y + 60), (20, b.sh_y + 90)):
            els += flower(cx + dx, dy, 10, '#ffffff', centre='#ff9ecb', sw=2)
    elif style == 'party':
        c = '#b98cff'
        hem = b.crotch_y + 96
        tiers = [(hem, 92, lighten(c, 0.3)), (hem - 46, 74, lighten(c, 0.15)), (hem - 92, 56, c)]
        for (h, f, col) in tiers:
            els.append(skirt(b, col, h, f, top=wy - 6, scallop=True, waves=7))
        for s in (-1, 1):
            els += puff_sleeve(b, s, lighten(c, 0.15), r=27)
        els += bodice(b, wy, c, neck='v')
        els.append(waistband(b, '#ff8fc8', y=wy - 10, h=16))
        els.extend(bow(cx, wy - 2, 16, '#ff8fc8'))
        for i in range(12):
            x = cx + ((i * 37) % 150) - 75
            y = wy + 30 + (i * 23) % 120
            els.append(sparkle(x, y, 5 + (i % 3) * 2, '#fff7c2'))
    elif style == 'pinafore':
        c = '#7fb2ff'
        tee = '#ffffff'
        for s in (-1, 1):
            els.append(sleeve(b, s, 0.28, tee))
            els.append(cuff(b, s, 0.28, '#ff9ecb'))
        els += bodice(b, wy, tee)
        hem = b.crotch_y + 60
        els.append(skirt(b, c, hem, 52, top=wy - 8))
        bib = [(cx - 38, b.sh_y + 50), (cx + 38, b.sh_y + 50), (cx + b.hw(wy) + 2, wy), (cx - b.hw(wy) - 2, wy)]
        els.append(path(round_poly(bib, 8), fill=c, stroke=_o(c)))
        for s in (-1, 1):
            els.append(path(Path().M(cx + s * 34, b.sh_y + 54).L(cx + s * 40, b.sh_y - 2), stroke=_o(c), sw=13))
            els.append(path(Path().M(cx + s * 34, b.sh_y + 54).L(cx + s * 40, b.sh_y - 2), stroke=c, sw=7))
            els.append(circle(cx + s * 30, b.sh_y + 60, 6, fill='#ffd24a', stroke='#c99a1e', sw=2))
        els.append(heart(cx, b.sh_y + 92, 16, fill='#ff9ecb', stroke=_o('#ff9ecb'), sw=3))
        els.append(path(Path().M(cx - 40, hem - 30).Q(cx, hem - 20, cx + 40, hem - 30), stroke='#ffffff', sw=4, op=0.7))
    elif style == 'fairy':
        c = '#a8f0d8'
        hem = b.crotch_y + 90
        # petal hem
        top = wy - 6
        hw1 = b.hw(top) + 80
        petals = 7
        for i in range(petals):
            t = (i + 0.5) / petals
            x = lerp(cx - hw1 + 16, cx + hw1 - 16, t)
            pts = [(cx + (x - cx) * 0.3 - 16, top + 10), (cx + (x - cx) * 0.3 + 16, top + 10),
                   (x + 18, hem - 20), (x, hem + 24 + 8 * math.sin(math.pi * t)), (x - 18, hem - 20)]
            col = lighten(c, 0.25) if i % 2 else c
            els.append(path(round_poly(pts, [4, 4, 14, 6, 14]), fill=col, stroke=_o(c), sw=3.5))
        els += bodice(b, wy, c, straps=True)
        els.append(waistband(b, '#ff9ecb', y=wy - 10, h=14))
        els += flower(cx, wy - 3, 14, '#ff9ecb', sw=2)
        for (x, y) in ((cx - 50, hem - 40), (cx + 56, hem - 60), (cx + 10, hem - 10), (cx - 20, b.sh_y + 70)):
            els.append(sparkle(x, y, 8))
        # wings behind the doll
        w = []
        for s in (-1, 1):
            base = (cx + s * 20, b.sh_y + 40)
            up = [base, (cx + s * 120, b.sh_y - 110), (cx + s * 186, b.sh_y - 60), (cx + s * 164, b.sh_y + 40)]
            lo = [(cx + s * 20, b.sh_y + 60), (cx + s * 150, b.sh_y + 70), (cx + s * 160, b.sh_y + 160), (cx + s * 80, b.sh_y + 170)]
            w.append(path(round_poly(up, [6, 50, 40, 40]), fill='#d8f4ff', stroke='#8fc8ef', sw=4, op=0.85))
            w.append(path(round_poly(lo, [6, 40, 40, 30]), fill='#f4dcff', stroke='#c5a3ef', sw=4, op=0.85))
            w.append(circle(cx + s * 130, b.sh_y - 40, 14, fill='#ffffff', op=0.6))
            w.append(circle(cx + s * 115, b.sh_y + 120, 10, fill='#ffffff', op=0.6))
        out['wings'] = w
    elif style == 'mermaid':
        c = '#6fd6e8'
        knee = b.leg(-1, 0.55)[1]
        hem = b.ankle[1] + 10
        top = wy - 6
        hwt = b.hw(top) + 6
        pts = [(cx - hwt, top), (cx + hwt, top), (cx + b.hip_w + 10, b.hip_y + 10), (cx + 44, knee),
               (cx + 110, hem), (cx + 50, hem - 14), (cx, hem + 2), (cx - 50, hem - 14), (cx - 110, hem),
               (cx - 44, knee), (cx - b.hip_w - 10, b.hip_y + 10)]
        els.append(path(round_poly(pts, [6, 6, 30, 30, 10, 20, 10, 20, 10, 30, 30]), fill=c, stroke=_o(c)))
        # scales
        for row in range(7):
            y = top + 30 + row * 40
            hw = b.hip_w - 4 if y < knee else 34
            n = 4 if row % 2 == 0 else 3
            for i in range(n):
                x = cx - hw + 14 + (2 * hw - 28) * (i + (0.5 if n == 3 else 0)) / (3 if n == 4 else 3.0)
                if y < hem - 40:
                    els.append(path(Path().M(x - 12, y).Q(x, y + 18, x + 12, y), stroke=lighten(c, 0.45), sw=3.5))
        els += bodice(b, wy, lighten(c, 0.1), neck='v')
        for s in (-1, 1):
            p = Path().M(cx, b.sh_y + 40).Q(cx + s * 40, b.sh_y + 8, cx + s * 52, b.sh_y + 40).Q(cx + s * 36, b.sh_y + 70, cx, b.sh_y + 40).Z()
            els.append(path(p, fill='#c8a8ff', stroke=_o('#c8a8ff'), sw=3))
        els.append(waistband(b, '#b98cff', y=wy - 10, h=14))
        for (x, y) in ((cx - 40, knee + 40), (cx + 30, knee - 80), (cx - 20, b.hip_y)):
            els.append(circle(x, y, 6, fill='#ffffff', op=0.7))
            els.append(circle(x + 9, y - 12, 4, fill='#ffffff', op=0.6))
    elif style == 'starry':
        c = '#6a78e0'
        hem = b.crotch_y + 100
        for s in (-1, 1):
            els.append(sleeve(b, s, 0.9, c, ex=5))
            els.append(cuff(b, s, 0.9, '#ffe066', ex=6))
        els.append(skirt(b, c, hem, 80, top=wy - 6, waves=7, wave=5))
        els += bodice(b, wy, c, neck='round')
        els.append(path(Path().M(cx - 26, b.sh_y - 6).Q(cx, b.sh_y + 26, cx + 26, b.sh_y - 6), stroke='#ffe066', sw=6))
        els.append(waistband(b, '#ffe066', y=wy - 10, h=14))
        spots = ((-50, 40), (30, 70), (-10, 120), (60, 140), (-70, 150), (20, 20), (-30, 80), (70, 60),
                 (-20, -60), (30, -100), (-30, -120))
        for i, (dx, dy) in enumerate(spots):
            r = 9 if i % 3 else 12
            els.append(star(cx + dx, wy + dy, r, r * 0.45, fill='#ffe066'))
        els.append(path(Path().M(cx + 24, b.sh_y + 40).A(18, 18, 1, 0, cx + 24, b.sh_y + 76).A(13, 13, 1, 1, cx + 24, b.sh_y + 40).Z(),
                        fill='#fff6b0'))
    else:
        raise ValueError(style)
    out['dress'] = els
    return out


DRESSES = [('dress1', 'princess'), ('dress2', 'sundress'), ('dress3', 'party'), ('dress4', 'pinafore'),
           ('dress5', 'fairy'), ('dress6', 'mermaid'), ('dress7', 'starry')]
