"""Doll bodies, faces and hair.  Everything is placed from a Body, so every
item drawn with it fits that doll on the shared 400 x 900 canvas."""
import math
from .svgkit import (Path, path, circle, ellipse, rect, polygon, darken, lighten, mix,
                     round_poly, smooth_closed, smooth_open, limb, lerp, lerp2, heart, star,
                     sparkle, shine, flower, bow)

W, H = 400, 900


class Body:
    def __init__(self, **kw):
        self.__dict__.update(kw)
        self.profile = [(self.sh_y, self.sh_w), (self.sh_y + 40, self.sh_w - 5),
                        (self.waist_y, self.waist_w), (self.hip_y, self.hip_w),
                        (self.crotch_y, self.hip_w - 1)]

    def mx(self, x):
        return 2 * self.cx - x

    def hw(self, y):
        """Half width of the torso at height y."""
        pr = self.profile
        if y <= pr[0][0]:
            return pr[0][1]
        for (y0, w0), (y1, w1) in zip(pr, pr[1:]):
            if y <= y1:
                t = (y - y0) / float(y1 - y0)
                t = t * t * (3 - 2 * t)
                return w0 + (w1 - w0) * t
        return pr[-1][1]

    def side(self, p, s):
        """Mirror point p (given for the left side) to side s (-1 left, +1 right)."""
        return p if s < 0 else (self.mx(p[0]), p[1])

    def arm(self, s, t):
        return self.side(lerp2(self.arm_top, self.hand, t), s)

    def arm_r(self, t):
        return lerp(self.arm_rad[0], self.arm_rad[1], t)

    def leg(self, s, t):
        return self.side(lerp2(self.leg_top, self.ankle, t), s)

    def leg_r(self, t):
        return lerp(self.leg_rad[0], self.leg_rad[1], t)

    # face anchors
    def eye(self, s):
        return (self.cx + s * self.eye_dx, self.eye_y)

    @property
    def head_top(self):
        return self.head_cy - self.head_ry

    @property
    def chin(self):
        return self.head_cy + self.head_ry


DOLL1 = Body(name='doll1', cx=200, head_cy=198, head_rx=100, head_ry=104, cheek=0.05,
             neck_w=17, neck_top=285, sh_y=342, sh_w=60, waist_y=462, waist_w=45,
             hip_y=518, hip_w=54, crotch_y=556,
             arm_top=(149, 362), hand=(114, 588), arm_rad=(17, 12), hand_r=16,
             leg_top=(177, 528), ankle=(176, 826), leg_rad=(25, 14),
             eye_dx=40, eye_y=222, eye_rx=15, eye_ry=19, mouth_y=270)

DOLL2 = Body(name='doll2', cx=200, head_cy=214, head_rx=110, head_ry=104, cheek=0.09,
             neck_w=18, neck_top=300, sh_y=356, sh_w=58, waist_y=468, waist_w=49,
             hip_y=516, hip_w=53, crotch_y=552,
             arm_top=(152, 376), hand=(116, 584), arm_rad=(18, 13), hand_r=17,
             leg_top=(178, 526), ankle=(177, 822), leg_rad=(25, 15),
             eye_dx=45, eye_y=244, eye_rx=16, eye_ry=20, mouth_y=290)

SKINS = [('skin1', '#ffe2cf'), ('skin2', '#f4c6a0'), ('skin3', '#d39a6a'), ('skin4', '#9a6443')]


def skin_outline(c):
    return mix(c, '#7a3e3a', 0.45)


def head_path(b, grow=0.0):
    pts = []
    n = 20
    for i in range(n):
        a = 2 * math.pi * i / n
        ca, sa = math.cos(a), math.sin(a)
        fx = 1 + b.cheek * max(0.0, sa) * 1.2 - b.cheek * max(0.0, sa) ** 4 * 1.6
        pts.append((b.cx + (b.head_rx + grow) * ca * fx, b.head_cy + (b.head_ry + grow) * sa))
    return smooth_closed(pts)


def torso_pts(b, y0, y1, ex=0.0, step=16, top_round=True):
    """Left side points from y0 down to y1 then the right side back up."""
    left = []
    y = y0
    while y < y1:
        left.append((b.cx - b.hw(y) - ex, y))
        y += step
    left.append((b.cx - b.hw(y1) - ex, y1))
    right = [(b.mx(x), yy) for (x, yy) in reversed(left)]
    return left, right


# ----------------------------------------------------------------- body

def body_layer(b, skin, head_only=False):
    o = skin_outline(skin)
    sh = mix(skin, '#c0607a', 0.25)
    els = []
    if head_only:
        return _head_parts(b, skin, o, sh, els)
    # arms and hands (behind the torso)
    for s in (-1, 1):
        els.append(path(limb(b.arm(s, 0), b.arm(s, 1), b.arm_r(0), b.arm_r(1)), fill=skin, stroke=o))
        hx, hy = b.arm(s, 1.04)
        els.append(ellipse(hx, hy, b.hand_r * 0.92, b.hand_r, fill=skin, stroke=o))
        els.append(path(Path().M(hx - s * 6, hy - 4).Q(hx - s * 2, hy + 4, hx - s * 7, hy + 10), stroke=o, sw=2.5, op=0.6))
    # legs and feet
    for s in (-1, 1):
        els.append(path(limb(b.leg(s, 0), b.leg(s, 1), b.leg_r(0), b.leg_r(1)), fill=skin, stroke=o))
        ax, ay = b.leg(s, 1)
        els.append(ellipse(ax + s * 3, ay + 20, 21, 14, fill=skin, stroke=o))
        els.append(path(Path().M(ax - 10, ay + 4).Q(ax, ay + 10, ax + 10, ay + 4), stroke=o, sw=2, op=0.4))
        # knee
        kx, ky = b.leg(s, 0.5)
        els.append(path(Path().M(kx - 8, ky).Q(kx, ky + 5, kx + 8, ky), stroke=o, sw=2, op=0.35))
    # torso
    left, right = torso_pts(b, b.sh_y, b.crotch_y + 6)
    pts = [(b.cx - b.neck_w - 6, b.sh_y - 6)] + left + [(b.cx, b.crotch_y + 14)] + right + [(b.cx + b.neck_w + 6, b.sh_y - 6)]
    rr = [6, 26] + [6] * (len(left) - 1) + [30] + [6] * (len(right) - 1) + [26, 6]
    els.append(path(round_poly(pts, rr), fill=skin, stroke=o))
    return _head_parts(b, skin, o, sh, els, underwear=True)


def _head_parts(b, skin, o, sh, els, underwear=False):
    # neck
    els.append(rect(b.cx - b.neck_w, b.neck_top, 2 * b.neck_w, b.sh_y - b.neck_top + 4, rx=8, fill=skin, stroke=o))
    els.append(rect(b.cx - b.neck_w + 2, b.sh_y - 14, 2 * b.neck_w - 4, 16, rx=4, fill=skin))
    els.append(ellipse(b.cx, b.chin + 6, b.neck_w + 2, 9, fill=o, op=0.22))
    # ears
    for s in (-1, 1):
        ex = b.cx + s * (b.head_rx * (1 + b.cheek * 0.3) - 2)
        ey = b.head_cy + 18
        els.append(ellipse(ex, ey, 15, 21, fill=skin, stroke=o))
        els.append(ellipse(ex + s * 2, ey + 1, 7, 11, fill=sh, op=0.6))
    # head
    els.append(path(head_path(b), fill=skin, stroke=o))
    if underwear:
        els.extend(_underwear(b))
    _face(b, o, els)
    return els


def _underwear(b):
    """A little vest and shorts so the doll is always dressed."""
    els = []
    vest = '#ffffff'
    vo = '#c9a7e8'
    vl, vr = torso_pts(b, b.sh_y + 26, b.waist_y + 14, ex=1)
    vpts = [(b.cx - 26, b.sh_y + 26)] + vl[1:] + vr[:-1] + [(b.cx + 26, b.sh_y + 26)]
    els.append(path(round_poly(vpts, 10), fill=vest, stroke=vo, sw=3))
    for s in (-1, 1):
        sx = b.cx + s * 34
        els.append(path(Path().M(sx, b.sh_y + 30).L(sx + s * 6, b.sh_y - 2), stroke=vo, sw=9))
        els.append(path(Path().M(sx, b.sh_y + 30).L(sx + s * 6, b.sh_y - 2), stroke=vest, sw=4))
    els.append(heart(b.cx, b.sh_y + 62, 9, fill='#ffb3d1'))
    sl, sr = torso_pts(b, b.waist_y + 6, b.crotch_y + 2, ex=2)
    shorts = '#f1e2ff'
    so = '#b58fe0'
    spts = sl + [(b.leg(-1, 0.12)[0] - b.leg_r(0.12) - 3, b.leg(-1, 0.12)[1] + 6),
                 (b.cx - 3, b.leg(-1, 0.12)[1] + 6), (b.cx, b.crotch_y + 6), (b.cx + 3, b.leg(1, 0.12)[1] + 6),
                 (b.leg(1, 0.12)[0] + b.leg_r(0.12) + 3, b.leg(1, 0.12)[1] + 6)] + sr
    els.append(path(round_poly(spts, 8), fill=shorts, stroke=so, sw=3))
    return els


def _face(b, o, els):
    """Nose, smile and soft cheeks."""
    ny = (b.eye_y + b.mouth_y) / 2.0 + 2
    els.append(path(Path().M(b.cx - 5, ny).Q(b.cx, ny + 5, b.cx + 5, ny), stroke=o, sw=3, op=0.7))
    my = b.mouth_y
    els.append(path(Path().M(b.cx - 16, my).Q(b.cx, my + 16, b.cx + 16, my).Q(b.cx, my + 7, b.cx - 16, my).Z(),
                    fill='#d9546f', stroke='#b83d5c', sw=3))
    els.append(ellipse(b.cx, my + 7, 6, 2.5, fill='#ff9fb2'))
    for s in (-1, 1):
        els.append(ellipse(b.cx + s * (b.eye_dx + 22), my - 8, 17, 10, fill='#ff8fa8', op=0.28))


# ----------------------------------------------------------------- eyes

BROW = '#6b4036'


def _brows(b, lift=0, col=BROW):
    els = []
    for s in (-1, 1):
        x, y = b.eye(s)
        y = y - b.eye_ry - 17 - lift
        p = Path().M(x - s * 14, y + 4).Q(x, y - 6, x + s * 16, y + 2)
        els.append(path(p, stroke=col, sw=5, op=0.85))
    return els


def _lashes(x, y, s, rx, ry, col='#3b2340', n=2):
    els = []
    for i in range(n):
        a = math.radians(-35 + i * 22) if s > 0 else math.radians(180 + 35 - i * 22)
        px, py = x + rx * math.cos(a), y - ry * 0.55 + ry * 0.9 * math.sin(a) * 0.6
        els.append(path(Path().M(px, py).L(px + s * 7 * math.cos(math.radians(-40 + i * 25)), py - 7 + i * 2),
                        stroke=col, sw=3.5))
    return els


def eyes_layer(b, style):
    els = _brows(b)
    rx, ry = b.eye_rx, b.eye_ry
    for s in (-1, 1):
        x, y = b.eye(s)
        if style == 'happy':
            p = Path().M(x - rx, y + 4).Q(x, y - ry * 1.3, x + rx, y + 4)
            els.append(path(p, stroke='#3b2340', sw=6))
            els.extend(_lashes(x, y + 8, s, rx, ry * 0.5))
            continue
        if style == 'dark':
            els.append(ellipse(x, y, rx, ry, fill='#3b2a3f', stroke='#2a1b2e', sw=3))
            els.append(ellipse(x, y + ry * 0.45, rx * 0.7, ry * 0.35, fill='#7a5a8a', op=0.6))
            els.append(circle(x + rx * 0.35, y - ry * 0.38, rx * 0.38, fill='#ffffff'))
            els.append(circle(x - rx * 0.4, y + ry * 0.35, rx * 0.18, fill='#ffffff'))
            continue
        iris = {'blue': '#4aa3f0', 'green': '#49c48f', 'violet': '#a66cf0', 'brown': '#9a5b34'}[style]
        els.append(ellipse(x, y + 1, rx + 5, ry + 4, fill='#ffffff', stroke='#3b2340', sw=3))
        els.append(ellipse(x, y + 3, rx, ry, fill=iris))
        els.append(ellipse(x, y + ry * 0.55, rx * 0.75, ry * 0.35, fill=lighten(iris, 0.4), op=0.7))
        els.append(ellipse(x, y + 2, rx * 0.55, ry * 0.6, fill='#2a1b2e'))
        if style == 'violet':
            els.append(star(x + rx * 0.3, y - ry * 0.3, rx * 0.5, rx * 0.22, fill='#ffffff'))
        else:
            els.append(circle(x + rx * 0.35, y - ry * 0.3, rx * 0.36, fill='#ffffff'))
        els.append(circle(x - rx * 0.38, y + ry * 0.42, rx * 0.16, fill='#ffffff'))
        # upper lid line and lashes
        p = Path().M(x - rx - 6, y - 2).Q(x, y - ry * 1.65, x + rx + 6, y - 2)
        els.append(path(p, stroke='#3b2340', sw=5))
        els.extend(_lashes(x, y, s, rx + 5, ry + 4, n=3 if style == 'green' else 2))
    return els


EYES = [('eyes1', 'dark'), ('eyes2', 'blue'), ('eyes3', 'green'), ('eyes4', 'happy'), ('eyes5', 'violet'),
        ('eyes6', 'brown')]


# ----------------------------------------------------------------- blush

def blush_layer(b, style):
    els = []
    y = b.mouth_y - 8
    for s in (-1, 1):
        x = b.cx + s * (b.eye_dx + 24)
        if style == 'rosy':
            els.append(ellipse(x, y, 20, 12, fill='#ff6f96', op=0.45))
            els.append(ellipse(x - 5, y - 3, 5, 3, fill='#ffffff', op=0.6))
        elif style == 'hearts':
            els.append(heart(x, y, 11, fill='#ff5c8a', op=0.75))
            els.append(ellipse(x - 4, y - 4, 3, 2, fill='#ffffff', op=0.7))
        elif style == 'freckles':
            els.append(ellipse(x, y, 19, 11, fill='#ff9a7a', op=0.35))
            for dx, dy in ((-8, -3), (0, 2), (8, -2), (-3, -8), (5, -8)):
                els.append(circle(x + dx, y + dy, 2.2, fill='#b0603f', op=0.7))
        elif style == 'stars':
            els.append(star(x, y, 11, 5, fill='#ffc83d', stroke='#e39a1e', sw=2))
    return els


BLUSH = [('blush1', 'rosy'), ('blush2', 'hearts'), ('blush3', 'freckles'), ('blush4', 'stars')]


# ----------------------------------------------------------------- hair

def _outer_arc(b, puff, a0, a1, n=14, squash=1.0):
    pts = []
    for i in range(n + 1):
        a = math.radians(lerp(a0, a1, i / float(n)))
        pts.append((b.cx + (b.head_rx * (1 + b.cheek * 0.2) + puff) * math.cos(a),
                    b.head_cy + (b.head_ry + puff * squash) * math.sin(a)))
    return pts


def _fringe_edge(p, b, x0, x1, ybase, n, depth, tilt=0.0, sweep=0.0):
    """Add scalloped fringe edge from x0 to x1 (right to left)."""
    for i in range(n):
        t0, t1 = i / float(n), (i + 1) / float(n)
        xa, xb = lerp(x0, x1, t0), lerp(x0, x1, t1)
        ya = ybase + tilt * (t0 - 0.5) - 6 * math.sin(math.pi * t0)
        yb = ybase + tilt * (t1 - 0.5) - 6 * math.sin(math.pi * t1)
        cx = (xa + xb) / 2.0 + sweep
        cy = max(ya, yb) + depth
        p.Q(cx, cy, xb, yb)
    return p


def hair_front(b, col, fringe='scallop', side=0.35, puff=14, n=5, depth=22, tilt=0.0, sweep=0.0, ybase=None):
    """Crown, fringe and side locks in front of the face."""
    o = darken(col, 0.4)
    rx, ry, cx, cy = b.head_rx, b.head_ry, b.cx, b.head_cy
    els = []
    yb = cy + side * ry
    ybase = cy - 0.42 * ry if ybase is None else ybase
    arc = _outer_arc(b, puff, 168, 372)
    p = Path().M(cx - rx - puff * 0.5, yb + 12)
    smooth_open(arc, p=p)
    p.L(cx + rx + puff * 0.5, yb + 12)
    p.Q(cx + rx - 4, yb + 26, cx + rx - 20, yb - 4)
    p.Q(cx + rx * 0.82, cy - 0.1 * ry, cx + rx * 0.74, ybase + tilt * 0.5)
    if fringe == 'scallop':
        _fringe_edge(p, b, cx + rx * 0.74, cx - rx * 0.74, ybase, n, depth, tilt, sweep)
    elif fringe == 'swept':
        # long swoosh from the left temple over to the right
        p.Q(cx + rx * 0.35, ybase - 10, cx + rx * 0.1, ybase - 30)
        p.Q(cx - rx * 0.25, ybase + 10, cx - rx * 0.74, ybase + 40)
    elif fringe == 'part':
        p.Q(cx + rx * 0.3, ybase - 0.05 * ry, cx + 3, cy - 0.8 * ry)
        p.Q(cx - rx * 0.3, ybase - 0.05 * ry, cx - rx * 0.74, ybase + tilt * -0.5)
    elif fringe == 'short':
        _fringe_edge(p, b, cx + rx * 0.74, cx - rx * 0.74, ybase - 12, n, depth * 0.7, tilt, sweep)
    p.Q(cx - rx * 0.82, cy - 0.1 * ry, cx - rx + 20, yb - 4)
    p.Q(cx - rx + 4, yb + 26, cx - rx - puff * 0.5, yb + 12)
    p.Z()
    els.append(path(p, fill=col, stroke=o, sw=4))
    # shine band
    sh = Path()
    pts = _outer_arc(b, puff - 14, 215, 265, n=6)
    smooth_open(pts, p=sh.M(*pts[0]))
    els.append(path(sh, stroke='#ffffff', sw=9, op=0.35))
    # a few strand lines
    for k in (-0.45, -0.1, 0.3):
        x = cx + k * rx
        els.append(path(Path().M(x + 8, cy - ry * 0.95 - puff * 0.2).Q(x - 6, cy - ry * 0.75, x - 2, ybase + 2),
                        stroke=o, sw=2.5, op=0.35))
    return els


def curls_front(b, col, puff=16):
    o = darken(col, 0.4)
    rx, ry, cx, cy = b.head_rx, b.head_ry, b.cx, b.head_cy
    els = []
    # crown
    arc = _outer_arc(b, puff, 172, 368)
    p = Path().M(*arc[0])
    smooth_open(arc, p=p)
    p.Q(cx + rx * 0.8, cy - 0.2 * ry, cx + rx * 0.7, cy - 0.45 * ry)
    p.Q(cx, cy - 0.62 * ry, cx - rx * 0.7, cy - 0.45 * ry)
    p.Q(cx - rx * 0.8, cy - 0.2 * ry, arc[0][0], arc[0][1])
    p.Z()
    els.append(path(p, fill=col, stroke=o, sw=4))
    # curly fringe
    for i in range(7):
        t = i / 6.0
        x = lerp(cx - rx * 0.78, cx + rx * 0.78, t)
        y = cy - 0.45 * ry + 14 * math.sin(math.pi * t) * -0.3 + (8 if i % 2 else 0)
        r = 20 if i % 2 == 0 else 17
        els.append(circle(x, y, r, fill=col, stroke=o, sw=3.5))
        els.append(path(Path().M(x - r * 0.5, y).Q(x, y - r * 0.6, x + r * 0.4, y + 1), stroke=o, sw=2.5, op=0.45))
    for s in (-1, 1):
        for j in range(3):
            x = cx + s * (rx + 2 - j * 3)
            y = cy - 0.25 * ry + j * 26
            els.append(circle(x, y, 17, fill=col, stroke=o, sw=3.5))
    els.append(path(smooth_open(_outer_arc(b, puff - 12, 215, 262, n=5)), stroke='#ffffff', sw=9, op=0.35))
    return els


def long_back(b, col, bottom, width=18, wave=0, flick=False):
    o = darken(col, 0.4)
    rx, ry, cx, cy = b.head_rx, b.head_ry, b.cx, b.head_cy
    top = _outer_arc(b, 14, 185, 355, n=10)
    pts = [(cx - rx - width, cy + 0.3 * ry)] + top + [(cx + rx + width, cy + 0.3 * ry)]
    p = Path().M(*pts[0])
    smooth_open(pts, p=p)
    # right side down
    side_r = [(cx + rx + width, cy + 0.3 * ry), (cx + rx + width + 6 + wave, lerp(cy, bottom, 0.55)),
              (cx + rx + width - 4, bottom - 10)]
    smooth_open(side_r, p=p)
    # bottom edge: rounded locks
    nlocks = 5
    x0, x1 = cx + rx + width - 4, cx - rx - width + 4
    for i in range(nlocks):
        xa = lerp(x0, x1, i / float(nlocks))
        xb = lerp(x0, x1, (i + 1) / float(nlocks))
        yy = bottom + (14 if flick and i in (0, nlocks - 1) else 0)
        p.Q((xa + xb) / 2.0, yy + 22, xb, bottom - 8)
    side_l = [(cx - rx - width + 4, bottom - 10), (cx - rx - width - 6 - wave, lerp(cy, bottom, 0.55)),
              (cx - rx - width, cy + 0.3 * ry)]
    smooth_open(side_l, p=p)
    p.Z()
    els = [path(p, fill=darken(col, 0.08), stroke=o, sw=4)]
    for k in (-0.7, 0.7):
        x = cx + k * (rx + width * 0.6)
        els.append(path(Path().M(x, cy + 0.4 * ry).Q(x + k * 8, lerp(cy, bottom, 0.6), x, bottom - 10),
                        stroke=o, sw=2.5, op=0.35))
    return els


def bob_back(b, col):
    o = darken(col, 0.4)
    rx, ry, cx, cy = b.head_rx, b.head_ry, b.cx, b.head_cy
    bottom = b.chin + 6
    top = _outer_arc(b, 16, 175, 365, n=10)
    p = Path().M(cx - rx - 26, bottom - 10)
    smooth_open([(cx - rx - 26, bottom - 10), (cx - rx - 24, cy)] + top + [(cx + rx + 24, cy), (cx + rx + 26, bottom - 10)], p=p)
    p.Q(cx + rx + 20, bottom + 14, cx + rx - 10, bottom)
    p.L(cx - rx + 10, bottom)
    p.Q(cx - rx - 20, bottom + 14, cx - rx - 26, bottom - 10)
    p.Z()
    return [path(p, fill=darken(col, 0.08), stroke=o, sw=4)]


def bob_front(b, col):
    o = darken(col, 0.4)
    rx, ry, cx, cy = b.head_rx, b.head_ry, b.cx, b.head_cy
    els = hair_front(b, col, fringe='scallop', side=0.2, puff=16, n=6, depth=14, ybase=cy - 0.4 * ry)
    # side curtains reaching the chin
    for s in (-1, 1):
        p = Path().M(cx + s * (rx + 16), cy - 0.2 * ry)
        p.Q(cx + s * (rx + 28), cy + 0.6 * ry, cx + s * (rx + 12), b.chin + 4)
        p.Q(cx + s * (rx - 6), b.chin + 10, cx + s * (rx - 14), b.chin - 12)
        p.Q(cx + s * (rx - 4), cy + 0.3 * ry, cx + s * (rx * 0.72), cy - 0.35 * ry)
        p.Z()
        els.append(path(p, fill=col, stroke=o, sw=4))
    return els


def pigtails_back(b, col, tie):
    o = darken(col, 0.4)
    rx, ry, cx, cy = b.head_rx, b.head_ry, b.cx, b.head_cy
    els = []
    for s in (-1, 1):
        ax, ay = cx + s * (rx + 2), cy - 0.35 * ry
        p = Path().M(ax, ay - 14)
        p.C(ax + s * 80, ay - 30, ax + s * 90, ay + 120, ax + s * 50, ay + 190)
        p.Q(ax + s * 40, ay + 215, ax + s * 30, ay + 180)
        p.C(ax + s * 42, ay + 120, ax + s * 10, ay + 50, ax, ay + 20)
        p.Z()
        els.append(path(p, fill=col, stroke=o, sw=4))
        els.append(path(Path().M(ax + s * 30, ay + 10).Q(ax + s * 62, ay + 80, ax + s * 44, ay + 160), stroke=o, sw=2.5, op=0.4))
        els.append(path(Path().M(ax + s * 36, ay - 6).Q(ax + s * 60, ay + 20, ax + s * 64, ay + 60), stroke='#ffffff', sw=7, op=0.3))
    els.append(path(head_path(b, grow=10), fill=darken(col, 0.08), stroke=o, sw=4))
    return els


def pigtail_ties(b, tie):
    rx, ry, cx, cy = b.head_rx, b.head_ry, b.cx, b.head_cy
    els = []
    for s in (-1, 1):
        els.extend(bow(cx + s * (rx + 8), cy - 0.38 * ry, 15, tie))
    return els


def ponytail_back(b, col):
    o = darken(col, 0.4)
    rx, ry, cx, cy = b.head_rx, b.head_ry, b.cx, b.head_cy
    ax, ay = cx + rx * 0.55, cy - ry * 0.85
    p = Path().M(ax - 20, ay)
    p.C(ax + 90, ay - 60, ax + 120, ay + 120, ax + 70, ay + 260)
    p.Q(ax + 60, ay + 290, ax + 45, ay + 250)
    p.C(ax + 70, ay + 140, ax + 40, ay + 40, ax - 10, ay + 40)
    p.Z()
    els = [path(p, fill=col, stroke=o, sw=4),
           path(Path().M(ax + 30, ay).Q(ax + 90, ay + 80, ax + 62, ay + 220), stroke=o, sw=2.5, op=0.4),
           path(Path().M(ax + 20, ay - 14).Q(ax + 70, ay + 10, ax + 86, ay + 70), stroke='#ffffff', sw=8, op=0.3),
           path(head_path(b, grow=10), fill=darken(col, 0.08), stroke=o, sw=4)]
    return els


def buns_back(b, col):
    o = darken(col, 0.4)
    rx, ry, cx, cy = b.head_rx, b.head_ry, b.cx, b.head_cy
    els = []
    for s in (-1, 1):
        x, y = cx + s * rx * 0.62, cy - ry * 0.86
        els.append(circle(x, y, 40, fill=col, stroke=o, sw=4))
        els.append(path(Path().M(x - 22, y - 4).Q(x, y - 26, x + 22, y - 4), stroke=o, sw=2.5, op=0.4))
        els.append(path(Path().M(x - 18, y + 10).Q(x, y - 8, x + 20, y + 12), stroke=o, sw=2.5, op=0.4))
        els.append(circle(x - 14, y - 16, 9, fill='#ffffff', op=0.35))
    els.append(path(head_path(b, grow=10), fill=darken(col, 0.08), stroke=o, sw=4))
    return els


def curly_back(b, col):
    o = darken(col, 0.4)
    rx, ry, cx, cy = b.head_rx, b.head_ry, b.cx, b.head_cy
    els = []
    pts = []
    n = 16
    for i in range(n):
        a = math.radians(150 + i * 240.0 / (n - 1))
        pts.append((cx + (rx + 32) * math.cos(a), cy - 6 + (ry + 30) * math.sin(a)))
    for (x, y) in pts:
        els.append(circle(x, y, 36, fill=darken(col, 0.08), stroke=o, sw=4))
    els.append(path(head_path(b, grow=30), fill=darken(col, 0.08)))
    # lower puffs
    for s in (-1, 1):
        for j, (dx, dy) in enumerate(((rx + 22, 0.55 * ry), (rx + 6, 0.95 * ry))):
            els.append(circle(cx + s * dx, cy + dy, 30, fill=darken(col, 0.08), stroke=o, sw=4))
    return els


def braids_front(b, col, tie):
    o = darken(col, 0.4)
    rx, ry, cx, cy = b.head_rx, b.head_ry, b.cx, b.head_cy
    els = []
    for s in (-1, 1):
        x0, y0 = cx + s * (rx - 2), cy + 0.35 * ry
        x1, y1 = cx + s * (b.sh_w - 6), b.sh_y + 140
        for k in range(7):
            t = k / 6.0
            x, y = lerp(x0, x1, t), lerp(y0, y1, t)
            x += s * 10 * math.sin(t * math.pi)
            r = 20 - 4 * t
            els.append(ellipse(x + (4 if k % 2 else -4), y, r, r * 0.9, fill=col, stroke=o, sw=3.5))
        els.extend(bow(x1 + s * 4, y1 + 22, 12, tie))
        els.append(path(Path().M(x1 + s * 4 - 8, y1 + 36).Q(x1 + s * 4, y1 + 70, x1 + s * 4 + 6, y1 + 40).Z(),
                        fill=col, stroke=o, sw=3))
    return els


HAIR_COLS = {
    'brown': '#a0683f', 'blonde': '#f7d36b', 'black': '#4a3d5c', 'ginger': '#ee8a45',
    'pink': '#ff9dcc', 'lavender': '#bfa2f5', 'mint': '#7fd8c8', 'dark': '#5a3a2e', 'sky': '#8cc8ff',
}


def hair_layers(b, style):
    """Return (back_elements, front_elements) for a hair style."""
    C = HAIR_COLS
    if style == 'long':
        c = C['brown']
        return long_back(b, c, b.waist_y - 10), hair_front(b, c, 'scallop', side=0.5, n=5, depth=22)
    if style == 'pigtails':
        c = C['blonde']
        return pigtails_back(b, c, '#ff7eb6'), hair_front(b, c, 'scallop', side=0.25, n=6, depth=18) + pigtail_ties(b, '#ff7eb6')
    if style == 'bob':
        c = C['black']
        return bob_back(b, c), bob_front(b, c)
    if style == 'curly':
        c = C['dark']
        return curly_back(b, c), curls_front(b, c)
    if style == 'ponytail':
        c = C['ginger']
        front = hair_front(b, c, 'swept', side=0.2, n=4, depth=18)
        front += [ellipse(b.cx + b.head_rx * 0.55, b.head_cy - b.head_ry * 0.88, 16, 12,
                          fill='#7fd0ff', stroke=darken('#7fd0ff', 0.35), sw=3)]
        return ponytail_back(b, c), front
    if style == 'buns':
        c = C['pink']
        front = hair_front(b, c, 'part', side=0.3, n=4, depth=18)
        for s in (-1, 1):
            front.append(star(b.cx + s * b.head_rx * 0.62, b.head_cy - b.head_ry * 0.86 + 28, 12, 6,
                              fill='#fff27a', stroke='#e0b43a', sw=2.5))
        return buns_back(b, c), front
    if style == 'braids':
        c = C['lavender']
        back = [path(head_path(b, grow=10), fill=darken(c, 0.08), stroke=darken(c, 0.4), sw=4)]
        return back, hair_front(b, c, 'part', side=0.3) + braids_front(b, c, '#ffd84d')
    if style == 'wavy':
        c = C['mint']
        return long_back(b, c, b.crotch_y - 10, width=26, wave=12, flick=True), hair_front(b, c, 'part', side=0.6, puff=16)
    if style == 'pixie':
        c = C['sky']
        back = [path(head_path(b, grow=12), fill=darken(c, 0.08), stroke=darken(c, 0.4), sw=4)]
        return back, hair_front(b, c, 'short', side=0.05, n=7, depth=16, tilt=10, sweep=6)
    raise ValueError(style)


HAIRS = [('hair1', 'long'), ('hair2', 'pigtails'), ('hair3', 'bob'), ('hair4', 'curly'), ('hair5', 'ponytail'),
         ('hair6', 'buns'), ('hair7', 'braids'), ('hair8', 'wavy'), ('hair9', 'pixie')]


# ----------------------------------------------------------------- face parts that come and go

def lids_layer(b, skin):
    """Closed eyelids in the skin's colour, shown for a blink over whichever eyes are worn:
    each lid covers the largest eye of any style (lashes may peek out) and draws the closed
    lash line; the brows stay above it."""
    o = skin_outline(skin)
    els = []
    rx, ry = b.eye_rx, b.eye_ry
    for s in (-1, 1):
        x, y = b.eye(s)
        els.append(ellipse(x, y + 1, rx + 9, ry + 7, fill=skin))
        els.append(path(Path().M(x - rx - 6, y + 3).Q(x, y - ry * 0.9, x + rx + 6, y + 3), stroke=o, sw=2.5, op=0.35))
        p = Path().M(x - rx - 5, y + 2).Q(x, y + ry * 1.0, x + rx + 5, y + 2)
        els.append(path(p, stroke='#3b2340', sw=5))
        for i in range(2):
            px = x + s * (rx * (0.55 + 0.4 * i))
            py = y + 2 + ry * 0.42 * (1 - i * 0.55)
            els.append(path(Path().M(px, py).L(px + s * 6, py + 6 - i * 2), stroke='#3b2340', sw=3.5))
    return els


def smile_layer(b):
    """A wide open smile drawn over the body's small one (which it covers) while she beams."""
    my = b.mouth_y
    els = [path(Path().M(b.cx - 26, my - 5).Q(b.cx, my + 38, b.cx + 26, my - 5).Q(b.cx, my + 4, b.cx - 26, my - 5).Z(),
                fill='#c8405f', stroke='#a8324f', sw=3)]
    # teeth along the top, a tongue below
    els.append(path(Path().M(b.cx - 20, my - 1).Q(b.cx, my + 8, b.cx + 20, my - 1).Q(b.cx, my + 3, b.cx - 20, my - 1).Z(),
                    fill='#ffffff'))
    els.append(ellipse(b.cx, my + 14, 10, 5, fill='#ff8fa8'))
    # cheeks lifted by the smile
    for s in (-1, 1):
        els.append(path(Path().M(b.cx + s * 22, my - 12).Q(b.cx + s * 32, my - 8, b.cx + s * 30, my + 2),
                        stroke='#b83d5c', sw=3, op=0.5))
    return els
