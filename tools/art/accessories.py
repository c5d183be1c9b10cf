"""Shoes, hats, glasses and necklaces, placed from a Body."""
import math
from .svgkit import (Path, path, circle, ellipse, rect, polygon, darken, lighten, mix, round_poly,
                     smooth_open, limb, quad_band, lerp, lerp2, heart, heart_path, star, star_pts, sparkle,
                     flower, bow, shine)


def _o(c):
    return darken(c, 0.38)


# ----------------------------------------------------------------- shoes

def _shoe_pts(b, s, up=0, grow=0):
    ax, ay = b.leg(s, 1)
    x = ax + s * 3
    g = grow
    return [(x - 18 - g, ay - 2 - up), (x + 18 + g, ay - 2 - up), (x + 26 + g, ay + 22), (x + 24 + g, ay + 38 + g * 0.3),
            (x - 24 - g, ay + 38 + g * 0.3), (x - 26 - g, ay + 22)]


def _shoe(b, s, col, up=0, sole=None, grow=0):
    pts = _shoe_pts(b, s, up, grow)
    els = [path(round_poly(pts, [8, 8, 14, 10, 10, 14]), fill=col, stroke=_o(col))]
    ax, ay = b.leg(s, 1)
    x = ax + s * 3
    if sole:
        sp = [(x - 26 - grow, ay + 28), (x + 26 + grow, ay + 28), (x + 25 + grow, ay + 40 + grow * 0.3), (x - 25 - grow, ay + 40 + grow * 0.3)]
        els.append(path(round_poly(sp, [4, 4, 8, 8]), fill=sole, stroke=_o(col), sw=3.5))
    els.append(shine(x - 10, ay + 14, 7, 4, 0.5))
    return els


def _boot(b, s, col, t0, cuff=None):
    els = []
    p0, p1 = b.leg(s, t0), b.leg(s, 0.98)
    els.append(path(limb(p0, p1, b.leg_r(t0) + 4, b.leg_r(1) + 5, cap1=False), fill=col, stroke=_o(col)))
    els += _shoe(b, s, col, sole=darken(col, 0.2), grow=2)
    if cuff:
        pts = quad_band(b.leg(s, t0 - 0.01), b.leg(s, t0 + 0.06), b.leg_r(t0) + 6, b.leg_r(t0 + 0.06) + 5)
        els.append(path(round_poly(pts, 10), fill=cuff, stroke=_o(cuff), sw=3.5))
    x, y = b.leg(s, t0 + 0.12)
    els.append(path(Path().M(x - s * 6, y).L(x - s * 6, y + 80), stroke='#ffffff', sw=6, op=0.35))
    return els


def shoes_layer(b, style):
    els = []
    for s in (-1, 1):
        ax, ay = b.leg(s, 1)
        x = ax + s * 3
        if style == 'sneakers':
            c = '#ff8fc0'
            els += _shoe(b, s, c, up=6, sole='#ffffff')
            for k in range(3):
                els.append(path(Path().M(x - 9, ay + 2 + k * 8).L(x + 9, ay + 6 + k * 8), stroke='#ffffff', sw=3.5))
            els.append(star(x + s * 14, ay + 20, 6, 3, fill='#fff27a'))
        elif style == 'maryjanes':
            c = '#ff5c7a'
            els += _shoe(b, s, c, up=-8)
            els.append(path(Path().M(x - 20, ay + 8).Q(x, ay - 6, x + 20, ay + 8), stroke=_o(c), sw=8))
            els.append(path(Path().M(x - 20, ay + 8).Q(x, ay - 6, x + 20, ay + 8), stroke=c, sw=4))
            els.append(circle(x + s * 12, ay + 5, 4, fill='#fff27a', stroke='#c99a1e', sw=1.5))
            els.extend(bow(x, ay + 22, 7, '#ffd1dc'))
        elif style == 'boots':
            els += _boot(b, s, '#c98b5a', 0.64, cuff='#fff6ea')
        elif style == 'sandals':
            c = '#b98cff'
            sp = [(x - 25, ay + 30), (x + 25, ay + 30), (x + 24, ay + 42), (x - 24, ay + 42)]
            els.append(path(round_poly(sp, 6), fill=lighten(c, 0.3), stroke=_o(c), sw=3.5))
            els.append(path(Path().M(x - 22, ay + 18).Q(x, ay + 8, x + 22, ay + 18), stroke=_o(c), sw=10))
            els.append(path(Path().M(x - 22, ay + 18).Q(x, ay + 8, x + 22, ay + 18), stroke=c, sw=6))
            els.append(path(Path().M(x - 17, ay - 4).Q(x, ay + 4, x + 17, ay - 4), stroke=_o(c), sw=8))
            els.append(path(Path().M(x - 17, ay - 4).Q(x, ay + 4, x + 17, ay - 4), stroke=c, sw=4))
            els += flower(x, ay + 14, 10, '#ffe066', centre='#ff8fc0', sw=1.5)
        elif style == 'ballet':
            c = '#ffc4dd'
            els += _shoe(b, s, c, up=-6)
            for k in range(3):
                t = 0.96 - k * 0.09
                px, py = b.leg(s, t)
                qx, qy = b.leg(s, t - 0.06)
                r = b.leg_r(t) + 2
                els.append(path(Path().M(px - r, py).L(qx + r, qy), stroke=_o(c), sw=6))
                els.append(path(Path().M(px - r, py).L(qx + r, qy), stroke=c, sw=3))
                els.append(path(Path().M(px + r, py).L(qx - r, qy), stroke=_o(c), sw=6))
                els.append(path(Path().M(px + r, py).L(qx - r, qy), stroke=c, sw=3))
            els.extend(bow(x, ay + 8, 7, '#ff8fc0'))
        elif style == 'rainboots':
            els += _boot(b, s, '#ffd43b', 0.6)
            kx, ky = b.leg(s, 0.72)
            els.append(heart(kx, ky, 11, fill='#ff7eb6', stroke=_o('#ff7eb6'), sw=2.5))
        elif style == 'glass':
            c = '#9fe0ff'
            els += _shoe(b, s, c, up=-6, grow=1)
            els.append(path(round_poly([(x, ay + 4), (x + 9, ay + 14), (x, ay + 24), (x - 9, ay + 14)], 3),
                            fill='#ffffff', stroke='#4aa3d8', sw=2.5))
            els.append(sparkle(x + s * 20, ay + 2, 8))
            els.append(sparkle(x - s * 16, ay + 30, 5))
            els.append(path(Path().M(x - 16, ay + 33).Q(x, ay + 40, x + 16, ay + 33), stroke='#ffffff', sw=3, op=0.8))
        else:
            raise ValueError(style)
    return els


SHOES = [('shoes1', 'sneakers'), ('shoes2', 'maryjanes'), ('shoes3', 'boots'), ('shoes4', 'sandals'),
         ('shoes5', 'ballet'), ('shoes6', 'rainboots'), ('shoes7', 'glass')]


# ----------------------------------------------------------------- hats

def hat_layer(b, style):
    cx, cy, rx, ry = b.cx, b.head_cy, b.head_rx, b.head_ry
    top = cy - ry
    els = []
    if style == 'crown':
        c = '#ffd54a'
        base = top + 22
        pts = [(cx - 62, base + 16), (cx - 70, base - 40), (cx - 38, base - 14), (cx, base - 58), (cx + 38, base - 14),
               (cx + 70, base - 40), (cx + 62, base + 16)]
        els.append(path(round_poly(pts, [8, 5, 8, 5, 8, 5, 8]), fill=c, stroke=_o(c)))
        els.append(path(round_poly([(cx - 64, base - 2), (cx + 64, base - 2), (cx + 62, base + 18), (cx - 62, base + 18)], 8),
                        fill=darken(c, 0.08), stroke=_o(c), sw=3.5))
        for (x, y) in ((cx - 70, base - 42), (cx, base - 60), (cx + 70, base - 42)):
            els.append(circle(x, y, 7, fill='#ff7eb6', stroke=_o('#ff7eb6'), sw=2))
        for x, col in ((cx - 36, '#7fd0ff'), (cx, '#ff5c9a'), (cx + 36, '#9be58a')):
            els.append(path(round_poly([(x, base - 2), (x + 9, base + 8), (x, base + 18), (x - 9, base + 8)], 3),
                            fill=col, stroke=_o(col), sw=2))
        els.append(shine(cx - 40, base - 16, 8, 5, 0.55))
    elif style == 'sunhat':
        c = '#ffe2a0'
        by = cy - 0.6 * ry
        els.append(ellipse(cx, by, rx + 78, 30, fill=c, stroke=_o(c)))
        dome = Path().M(cx - rx * 0.78, by + 2).C(cx - rx * 0.78, by - 110, cx + rx * 0.78, by - 110, cx + rx * 0.78, by + 2)
        dome.Q(cx, by + 16, cx - rx * 0.78, by + 2).Z()
        els.append(path(dome, fill=lighten(c, 0.15), stroke=_o(c)))
        band = Path().M(cx - rx * 0.8, by - 8).Q(cx, by + 6, cx + rx * 0.8, by - 8).L(cx + rx * 0.79, by - 26).Q(cx, by - 12, cx - rx * 0.79, by - 26).Z()
        els.append(path(band, fill='#ff8fc0', stroke=_o('#ff8fc0'), sw=3))
        els += flower(cx + rx * 0.55, by - 18, 20, '#ffffff', centre='#ffd84d', sw=2.5)
        els += flower(cx + rx * 0.28, by - 12, 13, '#ff9ecb', sw=2)
        els.append(shine(cx - 30, by - 70, 14, 8, 0.45))
        for k in range(5):
            x = cx - rx - 50 + k * 12
            els.append(path(Path().M(cx - rx - 60, by + 8 - k * 2).Q(cx - rx - 10, by + 18, cx - rx * 0.5, by + 16),
                            stroke=_o(c), sw=2, op=0.2))
    elif style == 'beanie':
        c = '#ff9ecb'
        by = cy - 0.5 * ry
        dome = Path().M(cx - rx - 8, by).C(cx - rx - 8, top - 80, cx + rx + 8, top - 80, cx + rx + 8, by).Z()
        els.append(path(dome, fill=c, stroke=_o(c)))
        for k in range(-3, 4):
            x = cx + k * 26
            els.append(path(Path().M(x * 0.7 + cx * 0.3, top - 30).Q(x, by - 40, x * 1.05 - cx * 0.05, by - 10),
                            stroke=_o(c), sw=2.5, op=0.3))
        els.append(path(round_poly([(cx - rx - 14, by - 26), (cx + rx + 14, by - 26), (cx + rx + 16, by + 14), (cx - rx - 16, by + 14)], 16),
                        fill='#ffffff', stroke=_o(c), sw=4))
        els.append(circle(cx, top - 46, 30, fill='#ffffff', stroke=_o(c)))
        els.append(circle(cx - 10, top - 56, 9, fill='#ffffff', stroke='#ffe0ee', sw=3))
        els.append(heart(cx + rx * 0.5, by - 60, 12, fill='#ffffff', op=0.9))
    elif style == 'bowband':
        c = '#ff6fae'
        arc = []
        for i in range(13):
            a = math.radians(195 + i * 150 / 12.0)
            arc.append((cx + (rx + 10) * math.cos(a), cy - 10 + (ry + 6) * math.sin(a)))
        els.append(path(smooth_open(arc), stroke=_o(c), sw=16))
        els.append(path(smooth_open(arc), stroke=c, sw=10))
        els.extend(bow(cx - rx * 0.45, top + 6, 34, c, knot='#ff9ecb'))
        for i in range(5):
            els.append(circle(cx - rx * 0.45 + (i - 2) * 16 - 2, top + 6 - 18 + (i % 2) * 36, 4, fill='#ffffff', op=0.85))
    elif style == 'cap':
        c = '#7fc8ff'
        by = cy - 0.5 * ry
        dome = Path().M(cx - rx - 6, by + 4).C(cx - rx - 6, top - 70, cx + rx + 6, top - 70, cx + rx + 6, by + 4).Q(cx, by + 14, cx - rx - 6, by + 4).Z()
        els.append(path(dome, fill=c, stroke=_o(c)))
        for k in (-0.5, 0, 0.5):
            els.append(path(Path().M(cx, top - 24).Q(cx + k * rx * 1.3, top, cx + k * rx * 1.9, by + 6), stroke=_o(c), sw=2.5, op=0.4))
        visor = Path().M(cx - rx * 0.9, by + 4).Q(cx, by - 6, cx + rx * 0.9, by + 4).Q(cx + rx * 0.95, by + 32, cx, by + 34).Q(cx - rx * 0.95, by + 32, cx - rx * 0.9, by + 4).Z()
        els.append(path(visor, fill=darken(c, 0.12), stroke=_o(c)))
        els.append(circle(cx, top - 26, 9, fill=darken(c, 0.12), stroke=_o(c), sw=3))
        els.append(star(cx, by - 40, 20, 9, fill='#fff27a', stroke=_o('#fff27a'), sw=3))
    elif style == 'witch':
        c = '#a57cf0'
        by = cy - 0.62 * ry
        cone = Path().M(cx - rx * 0.75, by).Q(cx - 24, top - 40, cx + 40, top - 76).Q(cx + 24, top - 40, cx + rx * 0.75, by).Z()
        els.append(ellipse(cx, by, rx + 60, 24, fill=darken(c, 0.1), stroke=_o(c)))
        els.append(path(cone, fill=c, stroke=_o(c)))
        band = Path().M(cx - rx * 0.72, by - 4).Q(cx, by + 8, cx + rx * 0.72, by - 4).L(cx + rx * 0.62, by - 30).Q(cx, by - 20, cx - rx * 0.62, by - 30).Z()
        els.append(path(band, fill='#ffd54a', stroke=_o('#ffd54a'), sw=3))
        els.append(star(cx + 4, by - 17, 15, 7, fill='#ff7eb6', stroke=_o('#ff7eb6'), sw=2))
        els.append(star(cx - 22, top - 6, 9, 4, fill='#fff27a'))
        els.append(star(cx + 18, top - 34, 7, 3.5, fill='#fff27a'))
        els.append(circle(cx + 40, top - 76, 9, fill='#fff27a', stroke=_o('#fff27a'), sw=2))
    elif style == 'bunny':
        c = '#ffffff'
        for s in (-1, 1):
            x = cx + s * rx * 0.42
            ear = Path().M(x - 22, top - 4).C(x - 40 + s * 14, top - 112, x + 40 + s * 14, top - 112, x + 22, top - 4).Z()
            els.append(path(ear, fill=c, stroke='#d6b6d8'))
            inner = Path().M(x - 10, top - 4).C(x - 22 + s * 10, top - 86, x + 22 + s * 10, top - 86, x + 10, top - 4).Z()
            els.append(path(inner, fill='#ffb8d6'))
        arc = []
        for i in range(13):
            a = math.radians(200 + i * 140 / 12.0)
            arc.append((cx + (rx + 8) * math.cos(a), cy - 8 + (ry + 4) * math.sin(a)))
        els.append(path(smooth_open(arc), stroke='#e3a6c8', sw=16))
        els.append(path(smooth_open(arc), stroke='#ffb8d6', sw=10))
        els.extend(bow(cx + rx * 0.62, top + 30, 14, '#ff8fc0'))
    elif style == 'flowercrown':
        cols = ['#ff9ecb', '#fff27a', '#c8a8ff', '#ffffff', '#ffb38a', '#9be5c6']
        n = 9
        for i in range(n):
            a = math.radians(200 + i * 140 / (n - 1.0))
            x, y = cx + (rx + 4) * math.cos(a), cy - 16 + (ry + 2) * math.sin(a)
            if i % 2 == 0:
                lp = Path().M(x, y).Q(x + 18, y - 14, x + 30, y + 4).Q(x + 14, y + 10, x, y).Z()
                els.append(path(lp, fill='#7fd89a', stroke='#4fa56a', sw=2.5))
        for i in range(n):
            a = math.radians(200 + i * 140 / (n - 1.0))
            x, y = cx + (rx + 4) * math.cos(a), cy - 16 + (ry + 2) * math.sin(a)
            els += flower(x, y, 19 if i % 2 == 0 else 15, cols[i % len(cols)], centre='#ffd24a' if i % 3 else '#ff8fc0', sw=2.5)
    else:
        raise ValueError(style)
    return els


HATS = [('hat1', 'crown'), ('hat2', 'sunhat'), ('hat3', 'beanie'), ('hat4', 'bowband'), ('hat5', 'cap'),
        ('hat6', 'witch'), ('hat7', 'bunny'), ('hat8', 'flowercrown')]


# ----------------------------------------------------------------- glasses

def glasses_layer(b, style):
    els = []
    R = b.eye_rx + 15
    lens_y = b.eye_y + 2
    (lx, _), (rx_, _) = b.eye(-1), b.eye(1)
    def temples(col):
        out = []
        for s in (-1, 1):
            x = b.cx + s * (b.eye_dx + R)
            out.append(path(Path().M(x, lens_y - 8).L(b.cx + s * (b.head_rx - 2), lens_y - 14), stroke=_o(col), sw=7))
            out.append(path(Path().M(x, lens_y - 8).L(b.cx + s * (b.head_rx - 2), lens_y - 14), stroke=col, sw=3.5))
        return out
    def bridge(col, y=None):
        y = lens_y - 8 if y is None else y
        p = Path().M(lx + R - 4, y).Q(b.cx, y - 12, rx_ - R + 4, y)
        return [path(p, stroke=_o(col), sw=9), path(p, stroke=col, sw=5)]
    if style == 'round':
        c = '#ff6fa8'
        els += temples(c)
        for x in (lx, rx_):
            els.append(circle(x, lens_y, R, fill='#ffffff', fop=0.22, stroke=_o(c), sw=11))
            els.append(circle(x, lens_y, R, stroke=c, sw=6))
            els.append(path(Path().M(x - R * 0.55, lens_y - R * 0.3).Q(x - R * 0.4, lens_y - R * 0.6, x - R * 0.05, lens_y - R * 0.65),
                            stroke='#ffffff', sw=4, op=0.8))
        els += bridge(c)
    elif style == 'hearts':
        c = '#ff3d7f'
        els += temples(c)
        for x in (lx, rx_):
            hp = heart_path(x, lens_y + 2, R * 1.05)
            els.append(path(hp, fill='#ff5c9a', fop=0.55, stroke=_o(c), sw=10))
            els.append(path(heart_path(x, lens_y + 2, R * 1.05), stroke=c, sw=5))
            els.append(ellipse(x - R * 0.45, lens_y - R * 0.2, 6, 4, fill='#ffffff', op=0.8))
        els += bridge(c, lens_y - 14)
    elif style == 'stars':
        c = '#ffc83d'
        els += temples(c)
        for x in (lx, rx_):
            pts = star_pts(x, lens_y + 2, R * 1.3, R * 0.78)
            els.append(path(round_poly(pts, 6), fill='#fff6b0', fop=0.35, stroke=_o(c), sw=10))
            els.append(path(round_poly(pts, 6), stroke=c, sw=5))
        els += bridge(c)
    elif style == 'cateye':
        c = '#9b6cf0'
        els += temples(c)
        for s, x in ((-1, lx), (1, rx_)):
            pts = [(x - s * R, lens_y - R * 0.2), (x - s * R * 0.2, lens_y - R * 0.85), (x + s * R * 1.25, lens_y - R * 1.15),
                   (x + s * R * 1.0, lens_y + R * 0.4), (x + s * R * 0.1, lens_y + R * 0.85), (x - s * R * 0.8, lens_y + R * 0.6)]
            els.append(path(round_poly(pts, [14, 14, 4, 16, 16, 14]), fill='#ffffff', fop=0.22, stroke=_o(c), sw=11))
            els.append(path(round_poly(pts, [14, 14, 4, 16, 16, 14]), stroke=c, sw=6))
            els.append(circle(x + s * R * 1.05, lens_y - R * 0.95, 4, fill='#ffffff'))
        els += bridge(c)
    elif style == 'square':
        c = '#4aa3f0'
        els += temples(c)
        for x in (lx, rx_):
            els.append(rect(x - R - 2, lens_y - R + 4, 2 * R + 4, 2 * R - 8, rx=14, fill='#ffffff', fop=0.22, stroke=_o(c), sw=11))
            els.append(rect(x - R - 2, lens_y - R + 4, 2 * R + 4, 2 * R - 8, rx=14, stroke=c, sw=6))
            els.append(path(Path().M(x - R * 0.6, lens_y - R * 0.2).L(x - R * 0.2, lens_y - R * 0.55), stroke='#ffffff', sw=4, op=0.8))
        els += bridge(c)
    elif style == 'flowers':
        c = '#7fd89a'
        els += temples(c)
        for x in (lx, rx_):
            for i in range(8):
                a = math.radians(i * 45)
                px, py = x + (R + 6) * math.cos(a), lens_y + (R + 6) * math.sin(a)
                col = '#ff9ecb' if i % 2 == 0 else '#fff27a'
                els.append(circle(px, py, 10, fill=col, stroke=_o(col), sw=2.5))
            els.append(circle(x, lens_y, R, fill='#ffffff', fop=0.22, stroke=_o(c), sw=9))
            els.append(circle(x, lens_y, R, stroke=c, sw=4.5))
        els += bridge(c)
    else:
        raise ValueError(style)
    return els


GLASSES = [('glasses1', 'round'), ('glasses2', 'hearts'), ('glasses3', 'stars'), ('glasses4', 'cateye'),
           ('glasses5', 'square'), ('glasses6', 'flowers')]


# ----------------------------------------------------------------- necklaces

def _chain_pts(b, n, drop=34, top=None):
    top = b.sh_y - 10 if top is None else top
    p0 = (b.cx - b.neck_w - 3, top)
    p2 = (b.cx + b.neck_w + 3, top)
    c1 = (b.cx, b.sh_y + drop * 2 - 10)
    pts = []
    for i in range(n):
        t = i / (n - 1.0)
        x = (1 - t) ** 2 * p0[0] + 2 * (1 - t) * t * c1[0] + t * t * p2[0]
        y = (1 - t) ** 2 * p0[1] + 2 * (1 - t) * t * c1[1] + t * t * p2[1]
        pts.append((x, y))
    return pts, (p0, c1, p2)


def necklace_layer(b, style):
    els = []
    if style == 'pearls':
        pts, _ = _chain_pts(b, 15)
        for x, y in pts:
            els.append(circle(x, y, 7, fill='#fffaf2', stroke='#c9b3c9', sw=2))
            els.append(circle(x - 2, y - 2, 2.2, fill='#ffffff'))
    elif style in ('heart', 'starpendant'):
        col = '#ffcf4a' if style == 'heart' else '#d9dff0'
        pts, (p0, c1, p2) = _chain_pts(b, 3)
        p = Path().M(*p0).Q(c1[0], c1[1], p2[0], p2[1])
        els.append(path(p, stroke=darken(col, 0.3), sw=6))
        els.append(path(Path().M(*p0).Q(c1[0], c1[1], p2[0], p2[1]), stroke=col, sw=3))
        mx, my = pts[1]
        if style == 'heart':
            els.append(heart(mx, my + 16, 15, fill='#ff5c9a', stroke=_o('#ff5c9a'), sw=3))
            els.append(ellipse(mx - 6, my + 10, 4, 3, fill='#ffffff', op=0.8))
        else:
            els.append(star(mx, my + 16, 17, 8, fill='#fff27a', stroke=_o('#fff27a'), sw=3))
            els.append(sparkle(mx + 18, my + 4, 6))
    elif style == 'rainbow':
        pts, _ = _chain_pts(b, 13)
        cols = ['#ff7b9c', '#ffb35c', '#ffe066', '#7fe0a0', '#7fc8ff', '#b89cff']
        for i, (x, y) in enumerate(pts):
            c = cols[i % len(cols)]
            els.append(circle(x, y, 8, fill=c, stroke=_o(c), sw=2.5))
            els.append(circle(x - 2.5, y - 2.5, 2.4, fill='#ffffff', op=0.8))
    elif style == 'choker':
        c = '#ff7eb6'
        y = b.sh_y - 22
        band = [(b.cx - b.neck_w - 3, y - 8), (b.cx + b.neck_w + 3, y - 8), (b.cx + b.neck_w + 3, y + 8), (b.cx - b.neck_w - 3, y + 8)]
        els.append(path(round_poly(band, 5), fill=c, stroke=_o(c), sw=3))
        els.extend(bow(b.cx, y + 2, 12, c))
    elif style == 'lei':
        pts, _ = _chain_pts(b, 9, drop=40, top=b.sh_y - 4)
        cols = ['#ff9ecb', '#fff27a', '#ffffff', '#c8a8ff']
        for i, (x, y) in enumerate(pts):
            els += flower(x, y, 15, cols[i % len(cols)], centre='#ffb13b', sw=2)
    elif style == 'candy':
        pts, _ = _chain_pts(b, 12)
        cols = ['#ffb3d9', '#b3ecff', '#fff0a8', '#c8f5c8', '#e0ccff']
        for i, (x, y) in enumerate(pts):
            c = cols[i % len(cols)]
            els.append(ellipse(x, y, 7, 8.5, fill=c, stroke=_o(c), sw=2))
            els.append(ellipse(x, y, 2.5, 3, fill='#ffffff', op=0.8))
    else:
        raise ValueError(style)
    return els


NECKLACES = [('necklace1', 'pearls'), ('necklace2', 'heart'), ('necklace3', 'starpendant'), ('necklace4', 'rainbow'),
             ('necklace5', 'choker'), ('necklace6', 'lei'), ('necklace7', 'candy')]
