"""Which part of an item a child may recolour, and the colours and patterns it comes in.

The recolourable part is the item's main colour: every plain filled shape of the colour that
covers the most of the item is marked with the class "paint-main", in its pictures and its
icon alike (the shapes are shared, so marking them once marks both).  Shading, outlines,
shines and prints stay as drawn.  An item's paints (docs/wardrobe-format.md) are first its own
colour, then COLOURS_PER_ITEM - 1 others, each plain and then under every pattern.
"""
from . import svgkit as K

REGION = 'main'
PATTERNS = ('dots', 'stripes', 'stars', 'hearts')
COLOURS_PER_ITEM = 6

# Bright colours that read well on the doll; a hair gets natural colours first, then fantasy ones.
CLOTHES = ['#ff9ecb', '#ff6f7d', '#ffb35c', '#ffe066', '#7fe0a0', '#7fc8ff', '#b89cff', '#ffffff', '#5c7cfa']
HAIR = ['#4a3d5c', '#a0683f', '#f7d36b', '#c8553d', '#ff9dcc', '#8cc8ff', '#bfa2f5', '#7fd8c8']


def _area(e):
    x0, y0, x1, y1 = K.bbox([e])
    return max(0.0, x1 - x0) * max(0.0, y1 - y0)


def _candidates(els):
    """Plain filled shapes: no baked copies, no see-through shines."""
    for e in els:
        tag, _, st = e
        if tag != 'baked' and st.get('fill', 'none') != 'none' and 'op' not in st:
            yield e


def main_colour(els):
    areas = {}
    for e in _candidates(els):
        c = e[2]['fill'].lower()
        areas[c] = areas.get(c, 0.0) + _area(e)
    if not areas:
        return None
    return max(sorted(areas), key=lambda c: areas[c])


def mark(els):
    """Marks the main colour's shapes; returns that colour, or None when nothing is filled."""
    c = main_colour(els)
    if c is None:
        return None
    for e in _candidates(els):
        if e[2]['fill'].lower() == c:
            e[2]['cls'] = 'paint-' + REGION
    return c


def _distance(a, b):
    ca, cb = K.hex2rgb(a), K.hex2rgb(b)
    return sum((ca[i] - cb[i]) ** 2 for i in range(3)) ** 0.5


def ink(colour):
    """The pattern's colour over a colour: white, or a deeper shade on light colours."""
    r, g, b = K.hex2rgb(colour)
    light = 0.299 * r + 0.587 * g + 0.114 * b > 200
    if colour.lower() == '#ffffff':
        return '#ff7eb6'
    return K.darken(colour, 0.45) if light else '#ffffff'


def colours(own, index, hair=False):
    """own first, then others far enough from it, starting at a place that moves with index
    so that neighbouring items do not all offer the same row."""
    palette = HAIR if hair else CLOTHES
    start = 0 if hair else index % len(palette)
    # The nearest two colours may be is relaxed only where the palette runs short.
    for apart in (70, 50, 30):
        out = [own.lower()]
        for k in range(len(palette)):
            c = palette[(start + k) % len(palette)]
            if all(_distance(c, o) > apart for o in out):
                out.append(c)
            if len(out) == COLOURS_PER_ITEM:
                return out
    return out


def paints(own, index, hair=False):
    cs = colours(own, index, hair)
    plain = ['%s=%s' % (REGION, c) for c in cs]
    patterned = ['%s=%s/%s=%s' % (REGION, c, p, ink(c)) for c in cs for p in PATTERNS]
    return plain + patterned
