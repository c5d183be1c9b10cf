"""Pictures of the photo studio: its pose and sticker buttons, the shutter, the countdown's pips,
and what a photo may wear (the star and heart frames' pieces, the crown). No text anywhere."""
import math
from .svgkit import Path, path, circle, ellipse, rect, polygon, darken, lighten, round_poly, heart, star, sparkle

# The two dolls as the pose buttons draw them: hair, skin, dress.
FIGURES = {
    'doll1': {'hair': '#8a5a3a', 'skin': '#ffe2cf', 'dress': '#ff8fbf', 'button': '#ffb3d9'},
    'doll2': {'hair': '#3b2618', 'skin': '#9a6443', 'dress': '#ffffff', 'button': '#c8a8ff'},
}
POSES = ('lean', 'twirl', 'hop')


def _o(c):
    return darken(c, 0.3)


def _turn(points, angle, pivot):
    a = math.radians(angle)
    ca, sa = math.cos(a), math.sin(a)
    px, py = pivot
    return [(px + (x - px) * ca - (y - py) * sa, py + (x - px) * sa + (y - py) * ca) for x, y in points]


def figure(look, angle=0, lift=0, mirror=False):
    """A little doll standing on (64, 104), turned by `angle` degrees about her feet."""
    o = '#6b4a7a'
    feet = (64, 104)

    def pts(p):
        if mirror:
            p = [(128 - x, y) for x, y in p]
        return _turn([(x, y - lift) for x, y in p], angle, feet)

    def at(x, y):
        return pts([(x, y)])[0]

    legs = [path(Path().M(*at(58, 86)).L(*at(56, 104)), stroke=o, sw=6),
            path(Path().M(*at(70, 86)).L(*at(72, 104)), stroke=o, sw=6)]
    arms = [path(Path().M(*at(56, 58)).L(*at(42, 76)), stroke=look['skin'], sw=6),
            path(Path().M(*at(72, 58)).L(*at(88, 46)), stroke=look['skin'], sw=6)]
    dress = path(round_poly(pts([(56, 54), (72, 54), (84, 90), (44, 90)]), 4), fill=look['dress'], stroke=o, sw=3)
    hx, hy = at(64, 40)
    hair_back = circle(hx, hy + 2, 17, fill=look['hair'])
    face = circle(hx, hy, 13, fill=look['skin'], stroke=o, sw=2.5)
    fringe = circle(*at(60 if not mirror else 68, 30), 10, fill=look['hair'])
    return legs + arms + [dress, hair_back, face, fringe]


def pose_icon(doll, pose):
    look = FIGURES[doll]
    col = look['button']
    o = _o(col)
    if pose == 'lean':
        # Leaning over to her friend, a heart beside her.
        side = 1 if doll == 'doll1' else -1
        return figure(look, angle=16 * side) + [heart(64 + 36 * side, 40, 10, fill='#ff7eb6', stroke=o, sw=2)]
    if pose == 'twirl':
        # A turn round: a ring about her middle with an arrow head.
        ring = Path().M(30, 78).Q(64, 100, 98, 78)
        return ([ellipse(64, 70, 36, 12, stroke='#ffffff', sw=5, op=0.9)] + figure(look, mirror=True) +
                [path(ring, stroke=o, sw=5), polygon([(98, 70), (104, 84), (90, 82)], fill=o)])
    # In the air: lines under her feet and her shadow left on the floor.
    return ([ellipse(64, 108, 18, 4, fill=o, op=0.35)] + figure(look, lift=14) +
            [path(Path().M(x, 96).L(x, 104), stroke='#ffffff', sw=4) for x in (52, 64, 76)])


def shutter_icon(col):
    """A big camera lens in a ring: press to take the photo."""
    o = _o(col)
    return [path(round_poly([(26, 46), (46, 46), (52, 34), (76, 34), (82, 46), (102, 46), (102, 94), (26, 94)],
                            [8, 3, 4, 4, 3, 8, 8, 8]), fill='#ffffff', stroke=o, sw=5),
            circle(64, 70, 20, fill=lighten(col, 0.3), stroke=o, sw=5),
            circle(64, 70, 9, fill=o),
            circle(58, 64, 5, fill='#ffffff'),
            circle(92, 56, 5, fill='#ff7eb6')]


def _card(col):
    """A little picture card, as the sticker buttons show it."""
    return [rect(28, 32, 72, 64, rx=8, fill='#ffffff', stroke=_o(col), sw=4)]


def sticker_icon(kind, col):
    o = _o(col)
    if kind == 'none':
        return _card(col)
    if kind == 'stars':
        return _card(col) + [star(x, y, r, r * 0.45, fill='#ffd84d', stroke=o, sw=2.5)
                             for x, y, r in ((32, 36, 14), (96, 36, 12), (32, 92, 12), (96, 92, 14), (64, 30, 9))]
    if kind == 'hearts':
        return _card(col) + [heart(x, y, s, fill='#ff7eb6', stroke=o, sw=2.5)
                             for x, y, s in ((32, 36, 13), (96, 36, 11), (32, 92, 11), (96, 92, 13), (64, 30, 8))]
    return crown(0.5, (64 - 50, 40))


def crown(s=1.0, at=(0, 0)):
    """A golden crown with three points and jewels, 200 x 140 at scale 1."""
    ox, oy = at

    def p(x, y):
        return (ox + x * s, oy + y * s)

    body = round_poly([p(16, 128), p(10, 36), p(56, 78), p(100, 14), p(144, 78), p(190, 36), p(184, 128)], 8 * s)
    els = [path(body, fill='#ffd84d', stroke='#c98a1a', sw=7 * s),
           rect(*p(18, 104), 164 * s, 24 * s, rx=8 * s, fill='#ffc21f', stroke='#c98a1a', sw=5 * s)]
    for (x, y, col) in ((10, 36, '#ff7eb6'), (100, 14, '#7fc8ff'), (190, 36, '#ff7eb6')):
        els.append(circle(*p(x, y), 11 * s, fill=col, stroke='#ffffff', sw=4 * s))
    els.append(heart(*p(100, 88), 13 * s, fill='#ff5c9a', stroke='#ffffff', sw=3 * s))
    els += [sparkle(*p(54, 96), 9 * s), sparkle(*p(150, 96), 9 * s)]
    return els


def frame_corner(kind, size=320, bottom=False):
    """One corner of a frame, for the top left (or the bottom left); the right corners are their
    mirror images. Big pieces close to the corner, smaller ones trailing along both edges; the
    hearts and stars stand upright in every corner."""
    flip = (lambda y: size - y) if bottom else (lambda y: y)
    spots = [(70, flip(70), 58), (170, flip(40), 34), (40, flip(170), 34), (245, flip(28), 22), (28, flip(245), 22)]
    els = [sparkle(130, flip(120), 16, col='#ffffff'), sparkle(100, flip(210), 11, col='#fff6b0')]
    for x, y, r in spots:
        if kind == 'stars':
            els.append(star(x, y, r, r * 0.46, fill='#ffd84d', stroke='#ffffff', sw=max(3, r * 0.14)))
        else:
            els.append(heart(x, y, r * 0.9, fill='#ff6fae', stroke='#ffffff', sw=max(3, r * 0.14)))
    return els


def frame_edge(kind, w=480, h=90, bottom=False):
    """The middle of the top (or bottom) edge."""
    els = []
    for i, (x, r) in enumerate(((60, 20), (150, 28), (240, 38), (330, 28), (420, 20))):
        y = 36 + (i % 2) * 6
        if bottom:
            y = h - y
        if kind == 'stars':
            els.append(star(x, y, r, r * 0.46, fill='#ffe27a' if i % 2 else '#ffd84d', stroke='#ffffff', sw=4))
        else:
            els.append(heart(x, y, r * 0.9, fill='#ff9ccb' if i % 2 else '#ff6fae', stroke='#ffffff', sw=4))
    return els


def count_pip(lit):
    """One of the countdown's three dots: bright while its second is still to come."""
    if lit:
        return [circle(32, 32, 26, fill='#ffffff', stroke='#ff7eb6', sw=6), circle(32, 32, 14, fill='#ff7eb6')]
    return [circle(32, 32, 26, fill='#ffffff', stroke='#e4d6ee', sw=6, op=0.7)]


def chosen_ring(size=128):
    """Round the chosen pose or sticker: a golden ring with a sparkle."""
    c = size / 2
    return [circle(c, c, c - 6, stroke='#ffffff', sw=12), circle(c, c, c - 6, stroke='#ffc21f', sw=7),
            sparkle(size - 18, 18, 14, col='#ffe066')]


def countdown_disc(size=256):
    """Behind the countdown's big numeral."""
    c = size / 2
    return [circle(c, c + 6, c - 10, fill='#b06ad0', op=0.3), circle(c, c, c - 10, fill='#ffffff', stroke='#ff7eb6', sw=12)]
