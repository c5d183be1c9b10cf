"""A tiny SVG building kit.

Shapes are kept as plain Python data so that the same artwork can be written
on the doll canvas and, scaled and moved, onto a small icon canvas.  Only
plain shapes are produced: path, rect, circle, ellipse, polygon with fill,
stroke and opacity attributes.  No transforms, no clipping, no styles.
"""
import math

# ----------------------------------------------------------------- colours

def hex2rgb(h):
    h = h.lstrip('#')
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def rgb2hex(c):
    return '#%02x%02x%02x' % tuple(max(0, min(255, int(round(v)))) for v in c)


def mix(a, b, t):
    ca, cb = hex2rgb(a), hex2rgb(b)
    return rgb2hex([ca[i] + (cb[i] - ca[i]) * t for i in range(3)])


OUTLINE_BASE = '#4a2c4f'   # a soft plum instead of black for all outlines


def darken(c, t=0.35):
    return mix(c, OUTLINE_BASE, t)


def lighten(c, t=0.35):
    return mix(c, '#ffffff', t)


# ----------------------------------------------------------------- paths

class Path:
    """Absolute-coordinate path builder (M, L, Q, C, A, Z)."""

    def __init__(self):
        self.cmds = []

    def M(self, x, y):
        self.cmds.append(('M', x, y)); return self

    def L(self, x, y):
        self.cmds.append(('L', x, y)); return self

    def Q(self, x1, y1, x, y):
        self.cmds.append(('Q', x1, y1, x, y)); return self

    def C(self, x1, y1, x2, y2, x, y):
        self.cmds.append(('C', x1, y1, x2, y2, x, y)); return self

    def A(self, rx, ry, large, sweep, x, y):
        self.cmds.append(('A', rx, ry, large, sweep, x, y)); return self

    def Z(self):
        self.cmds.append(('Z',)); return self

    def points(self):
        for c in self.cmds:
            if c[0] == 'A':
                r = max(c[1], c[2])
                yield (c[5] - r, c[6] - r)
                yield (c[5] + r, c[6] + r)
            elif c[0] != 'Z':
                v = c[1:]
                for i in range(0, len(v), 2):
                    yield (v[i], v[i + 1])

    def d(self, T):
        s, tx, ty = T
        out = []
        for c in self.cmds:
            k = c[0]
            if k == 'Z':
                out.append('Z')
            elif k == 'A':
                out.append('A%s %s 0 %d %d %s %s' % (
                    num(c[1] * s), num(c[2] * s), c[3], c[4],
                    num(c[5] * s + tx), num(c[6] * s + ty)))
            else:
                v = c[1:]
                xs = []
                for i in range(0, len(v), 2):
                    xs.append(num(v[i] * s + tx))
                    xs.append(num(v[i + 1] * s + ty))
                out.append(k + ' '.join(xs))
        return ''.join(out)


def num(v):
    v = round(v, 1)
    if v == int(v):
        return str(int(v))
    return ('%.1f' % v)


# ----------------------------------------------------------------- elements
# An element is a tuple (tag, geometry-dict, style-dict).

def _style(fill=None, stroke=None, sw=None, op=None, fop=None):
    st = {}
    st['fill'] = fill if fill else 'none'
    if stroke:
        st['stroke'] = stroke
        st['sw'] = 4 if sw is None else sw
    if op is not None:
        st['op'] = op
    if fop is not None:
        st['fop'] = fop
    return st


def path(p, **kw):
    return ('path', {'p': p}, _style(**kw))


def circle(cx, cy, r, **kw):
    return ('circle', {'cx': cx, 'cy': cy, 'r': r}, _style(**kw))


def ellipse(cx, cy, rx, ry, **kw):
    return ('ellipse', {'cx': cx, 'cy': cy, 'rx': rx, 'ry': ry}, _style(**kw))


def rect(x, y, w, h, rx=0, **kw):
    return ('rect', {'x': x, 'y': y, 'w': w, 'h': h, 'rx': rx}, _style(**kw))


def polygon(pts, **kw):
    return ('polygon', {'pts': list(pts)}, _style(**kw))


def line(x1, y1, x2, y2, stroke, sw=4, op=None):
    return path(Path().M(x1, y1).L(x2, y2), stroke=stroke, sw=sw, op=op)


def baked(els, T):
    """Copies of els with the transform T = (scale, dx, dy) baked in."""
    return [('baked', {'e': e, 'T': T}, {}) for e in els]


def _compose(To, Ti):
    so, txo, tyo = To
    si, txi, tyi = Ti
    return (so * si, so * txi + txo, so * tyi + tyo)


def el_points(e):
    tag, g, st = e
    if tag == 'baked':
        pts, pad = el_points(g['e'])
        s, tx, ty = g['T']
        return [(x * s + tx, y * s + ty) for (x, y) in pts], pad * s
    pad = st.get('sw', 0) / 2.0
    if tag == 'path':
        pts = list(g['p'].points())
    elif tag == 'circle':
        pts = [(g['cx'] - g['r'], g['cy'] - g['r']), (g['cx'] + g['r'], g['cy'] + g['r'])]
    elif tag == 'ellipse':
        pts = [(g['cx'] - g['rx'], g['cy'] - g['ry']), (g['cx'] + g['rx'], g['cy'] + g['ry'])]
    elif tag == 'rect':
        pts = [(g['x'], g['y']), (g['x'] + g['w'], g['y'] + g['h'])]
    else:
        pts = g['pts']
    return pts, pad


def bbox(els):
    x0 = y0 = 1e9
    x1 = y1 = -1e9
    for e in els:
        pts, pad = el_points(e)
        for (x, y) in pts:
            x0 = min(x0, x - pad); y0 = min(y0, y - pad)
            x1 = max(x1, x + pad); y1 = max(y1, y + pad)
    return x0, y0, x1, y1


def el_svg(e, T):
    tag, g, st = e
    if tag == 'baked':
        return el_svg(g['e'], _compose(T, g['T']))
    s, tx, ty = T
    a = []
    if tag == 'path':
        a.append('d="%s"' % g['p'].d(T))
    elif tag == 'circle':
        a.append('cx="%s" cy="%s" r="%s"' % (num(g['cx'] * s + tx), num(g['cy'] * s + ty), num(g['r'] * s)))
    elif tag == 'ellipse':
        a.append('cx="%s" cy="%s" rx="%s" ry="%s"' % (
            num(g['cx'] * s + tx), num(g['cy'] * s + ty), num(g['rx'] * s), num(g['ry'] * s)))
    elif tag == 'rect':
        a.append('x="%s" y="%s" width="%s" height="%s"' % (
            num(g['x'] * s + tx), num(g['y'] * s + ty), num(g['w'] * s), num(g['h'] * s)))
        if g['rx']:
            a.append('rx="%s"' % num(g['rx'] * s))
    else:
        a.append('points="%s"' % ' '.join('%s,%s' % (num(x * s + tx), num(y * s + ty)) for x, y in g['pts']))
    a.append('fill="%s"' % st['fill'])
    if 'stroke' in st:
        a.append('stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"' % (
            st['stroke'], num(max(st['sw'] * s, 0.6))))
    if 'op' in st:
        a.append('opacity="%s"' % st['op'])
    if 'fop' in st:
        a.append('fill-opacity="%s"' % st['fop'])
    if 'cls' in st:
        a.append('class="%s"' % st['cls'])
    return '<%s %s/>' % (tag, ' '.join(a))


def document(els, w, h, T=(1, 0, 0), comment=None):
    lines = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">' % (w, h, w, h)]
    if comment:
        lines.append('<!-- %s -->' % comment)
    for e in els:
        lines.append(el_svg(e, T))
    lines.append('</svg>')
    return '\n'.join(lines) + '\n'


def fit_transform(els, size=128, pad=8, box=None):
    """Transform that fits the elements' bounding box into a size x size square."""
    x0, y0, x1, y1 = box if box else bbox(els)
    w, h = x1 - x0, y1 - y0
    s = (size - 2 * pad) / max(w, h, 1e-6)
    tx = size / 2.0 - (x0 + w / 2.0) * s
    ty = size / 2.0 - (y0 + h / 2.0) * s
    return (s, tx, ty)


# ----------------------------------------------------------------- geometry

def lerp(a, b, t):
    return a + (b - a) * t


def lerp2(p, q, t):
    return (lerp(p[0], q[0], t), lerp(p[1], q[1], t))


def round_poly(pts, r=10):
    """Closed path through pts with every corner rounded (radius r or a list)."""
    n = len(pts)
    rs = r if isinstance(r, (list, tuple)) else [r] * n
    p = Path()
    segs = []
    for i in range(n):
        prev, cur, nxt = pts[i - 1], pts[i], pts[(i + 1) % n]
        d1 = math.hypot(cur[0] - prev[0], cur[1] - prev[1])
        d2 = math.hypot(nxt[0] - cur[0], nxt[1] - cur[1])
        rr = min(rs[i], d1 / 2.0, d2 / 2.0)
        if rr <= 0.01 or d1 == 0 or d2 == 0:
            segs.append((cur, cur, cur))
            continue
        a = (cur[0] + (prev[0] - cur[0]) * rr / d1, cur[1] + (prev[1] - cur[1]) * rr / d1)
        b = (cur[0] + (nxt[0] - cur[0]) * rr / d2, cur[1] + (nxt[1] - cur[1]) * rr / d2)
        segs.append((a, cur, b))
    p.M(*segs[0][2])
    for i in range(1, n + 1):
        a, c, b = segs[i % n]
        p.L(*a)
        if a != b:
            p.Q(c[0], c[1], b[0], b[1])
    p.Z()
    return p


def smooth_closed(pts, k=1.0):
    """Closed Catmull-Rom spline through pts as cubic Beziers."""
    n = len(pts)
    p = Path().M(*pts[0])
    for i in range(n):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[(i + 1) % n], pts[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) * k / 6.0, p1[1] + (p2[1] - p0[1]) * k / 6.0)
        c2 = (p2[0] - (p3[0] - p1[0]) * k / 6.0, p2[1] - (p3[1] - p1[1]) * k / 6.0)
        p.C(c1[0], c1[1], c2[0], c2[1], p2[0], p2[1])
    p.Z()
    return p


def smooth_open(pts, k=1.0, p=None):
    """Open Catmull-Rom spline through pts (appends to p if given)."""
    n = len(pts)
    if p is None:
        p = Path().M(*pts[0])
    else:
        p.L(*pts[0])
    for i in range(n - 1):
        p0 = pts[i - 1] if i > 0 else pts[i]
        p1, p2 = pts[i], pts[i + 1]
        p3 = pts[i + 2] if i + 2 < n else pts[i + 1]
        c1 = (p1[0] + (p2[0] - p0[0]) * k / 6.0, p1[1] + (p2[1] - p0[1]) * k / 6.0)
        c2 = (p2[0] - (p3[0] - p1[0]) * k / 6.0, p2[1] - (p3[1] - p1[1]) * k / 6.0)
        p.C(c1[0], c1[1], c2[0], c2[1], p2[0], p2[1])
    return p


def limb(p1, p2, r1, r2, cap1=True, cap2=True):
    """Tapered capsule from p1 (radius r1) to p2 (radius r2)."""
    dx, dy = p2[0] - p1[0], p2[1] - p1[1]
    L = math.hypot(dx, dy) or 1.0
    ux, uy = dx / L, dy / L
    nx, ny = -uy, ux
    a1 = (p1[0] + nx * r1, p1[1] + ny * r1)
    a2 = (p1[0] - nx * r1, p1[1] - ny * r1)
    b1 = (p2[0] + nx * r2, p2[1] + ny * r2)
    b2 = (p2[0] - nx * r2, p2[1] - ny * r2)
    p = Path().M(*a1).L(*b1)
    if cap2:
        p.A(r2, r2, 0, 0, *b2)
    else:
        p.L(*b2)
    p.L(*a2)
    if cap1:
        p.A(r1, r1, 0, 0, *a1)
    p.Z()
    return p


def quad_band(p1, p2, r1, r2):
    """Four corner points of the straight band of a limb between p1 and p2."""
    dx, dy = p2[0] - p1[0], p2[1] - p1[1]
    L = math.hypot(dx, dy) or 1.0
    nx, ny = -dy / L, dx / L
    return [(p1[0] + nx * r1, p1[1] + ny * r1), (p2[0] + nx * r2, p2[1] + ny * r2),
            (p2[0] - nx * r2, p2[1] - ny * r2), (p1[0] - nx * r1, p1[1] - ny * r1)]


def star_pts(x, y, ro, ri, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        a = math.radians(rot + i * 180.0 / n)
        r = ro if i % 2 == 0 else ri
        pts.append((x + r * math.cos(a), y + r * math.sin(a)))
    return pts


def star(x, y, ro, ri=None, n=5, round_r=None, **kw):
    ri = ri if ri else ro * 0.5
    return path(round_poly(star_pts(x, y, ro, ri, n), round_r if round_r is not None else ro * 0.12), **kw)


def heart_path(x, y, s):
    """Heart centred near (x, y), about 2s wide and 1.75s tall."""
    p = Path().M(x, y + 0.85 * s)
    p.C(x - 0.15 * s, y + 0.7 * s, x - s, y + 0.25 * s, x - s, y - 0.2 * s)
    p.C(x - s, y - 0.75 * s, x - 0.2 * s, y - 0.9 * s, x, y - 0.38 * s)
    p.C(x + 0.2 * s, y - 0.9 * s, x + s, y - 0.75 * s, x + s, y - 0.2 * s)
    p.C(x + s, y + 0.25 * s, x + 0.15 * s, y + 0.7 * s, x, y + 0.85 * s)
    return p.Z()


def heart(x, y, s, **kw):
    return path(heart_path(x, y, s), **kw)


def flower(x, y, r, petal, centre='#ffd86b', n=5, rot=-90, outline=True, sw=None):
    """Simple flower: n round petals and a centre."""
    els = []
    st = dict(fill=petal)
    if outline:
        st.update(stroke=darken(petal, 0.3), sw=sw if sw else max(1.5, r * 0.18))
    for i in range(n):
        a = math.radians(rot + i * 360.0 / n)
        els.append(circle(x + r * 0.62 * math.cos(a), y + r * 0.62 * math.sin(a), r * 0.48, **st))
    cst = dict(fill=centre)
    if outline:
        cst.update(stroke=darken(centre, 0.3), sw=st['sw'])
    els.append(circle(x, y, r * 0.36, **cst))
    return els


def bow(x, y, s, col, knot=None):
    """A cute ribbon bow centred at (x, y), about 2.4s wide."""
    o = darken(col, 0.35)
    sw = max(1.5, s * 0.14)
    left = round_poly([(x - 0.15 * s, y), (x - 1.2 * s, y - 0.75 * s), (x - 1.2 * s, y + 0.75 * s)], s * 0.35)
    right = round_poly([(x + 0.15 * s, y), (x + 1.2 * s, y - 0.75 * s), (x + 1.2 * s, y + 0.75 * s)], s * 0.35)
    tails_l = round_poly([(x - 0.1 * s, y + 0.1 * s), (x - 0.55 * s, y + 1.1 * s), (x - 0.25 * s, y + 1.0 * s)], s * 0.1)
    tails_r = round_poly([(x + 0.1 * s, y + 0.1 * s), (x + 0.55 * s, y + 1.1 * s), (x + 0.25 * s, y + 1.0 * s)], s * 0.1)
    return [path(tails_l, fill=col, stroke=o, sw=sw), path(tails_r, fill=col, stroke=o, sw=sw),
            path(left, fill=col, stroke=o, sw=sw), path(right, fill=col, stroke=o, sw=sw),
            ellipse(x - 0.75 * s, y - 0.2 * s, 0.22 * s, 0.14 * s, fill='#ffffff', op=0.45),
            ellipse(x + 0.75 * s, y - 0.2 * s, 0.22 * s, 0.14 * s, fill='#ffffff', op=0.45),
            ellipse(x, y, 0.3 * s, 0.36 * s, fill=knot or lighten(col, 0.1), stroke=o, sw=sw)]


def sparkle(x, y, r, col='#ffffff', op=None):
    """Four-pointed twinkle."""
    p = Path().M(x, y - r)
    p.Q(x + r * 0.15, y - r * 0.15, x + r, y)
    p.Q(x + r * 0.15, y + r * 0.15, x, y + r)
    p.Q(x - r * 0.15, y + r * 0.15, x - r, y)
    p.Q(x - r * 0.15, y - r * 0.15, x, y - r).Z()
    return path(p, fill=col, op=op)


def shine(x, y, rx, ry, op=0.5):
    return ellipse(x, y, rx, ry, fill='#ffffff', op=op)
