"""Pictures for undo, surprise me, the album of looks and the doll marker (no text anywhere)."""
from .svgkit import Path, path, circle, ellipse, rect, lighten, darken, round_poly, heart, star, sparkle


def _o(c):
    return darken(c, 0.3)


def undo_icon(col):
    """A curved arrow turning back to the left."""
    o = _o(col)
    p = Path().M(88, 90).Q(98, 48, 56, 48)
    return [path(p, stroke=o, sw=20), path(p, stroke='#ffffff', sw=13),
            path(round_poly([(60, 28), (32, 48), (60, 68)], 5), fill='#ffffff', stroke=o, sw=3)]


def surprise_icon(col):
    """A magic wand with stars."""
    o = _o(col)
    wand = Path().M(36, 96).L(76, 56)
    return [path(wand, stroke=o, sw=16), path(wand, stroke='#ffffff', sw=10),
            star(82, 48, 20, 9, fill='#ffe066', stroke=o, sw=3),
            sparkle(44, 42, 10, col='#ffffff'), sparkle(96, 86, 8, col='#ffffff')]


def save_look_icon(col):
    """A picture frame with a heart and a plus: keep this look."""
    o = _o(col)
    return [rect(28, 34, 64, 58, rx=8, fill='#ffffff', stroke=o, sw=4),
            heart(60, 66, 16, fill='#ff7eb6', stroke=o, sw=3),
            circle(92, 38, 15, fill='#6fd69a', stroke=o, sw=3),
            path(Path().M(92, 30).L(92, 46), stroke='#ffffff', sw=5),
            path(Path().M(84, 38).L(100, 38), stroke='#ffffff', sw=5)]


def album_icon(col):
    """An open book of four small pictures."""
    o = _o(col)
    els = [rect(26, 32, 76, 64, rx=8, fill='#ffffff', stroke=o, sw=4),
           path(Path().M(64, 34).L(64, 94), stroke=o, sw=3)]
    for x in (34, 70):
        for y in (40, 66):
            els.append(rect(x, y, 24, 20, rx=4, fill=lighten(col, 0.25), stroke=o, sw=2))
    els.append(heart(46, 51, 6, fill='#ff7eb6'))
    return els


def bin_icon(col):
    """A little bin."""
    o = _o(col)
    return [rect(40, 46, 48, 52, rx=7, fill='#ffffff', stroke=o, sw=4),
            rect(34, 36, 60, 10, rx=4, fill='#ffffff', stroke=o, sw=4),
            rect(54, 28, 20, 9, rx=3, fill='#ffffff', stroke=o, sw=3)] + [
            path(Path().M(x, 56).L(x, 88), stroke=o, sw=4) for x in (54, 64, 74)]


def look_frame(w=240, h=180):
    """The frame around a look's picture in the album."""
    return [rect(4, 4, w - 8, h - 8, rx=18, fill='#fff4fb', stroke='#ffb3d9', sw=8)]


def look_placeholder(w=240, h=180):
    """A look whose picture is lost: a soft card with a question heart."""
    return [rect(0, 0, w, h, rx=16, fill='#f1e6f7'),
            heart(w / 2, h / 2 + 8, 40, fill='#ffffff', stroke='#d8c2e6', sw=6),
            circle(w / 2, h / 2 + 2, 7, fill='#d8c2e6')]


def look_not_saved(w=240, h=180):
    """A look that could not be kept: the album's card with a grey heart, crossed out in red."""
    cross = Path().M(w / 2 - 50, h / 2 - 50).L(w / 2 + 50, h / 2 + 50).M(w / 2 + 50, h / 2 - 50).L(w / 2 - 50, h / 2 + 50)
    return [rect(4, 4, w - 8, h - 8, rx=18, fill='#f4f0f6', stroke='#c9bcd3', sw=8),
            heart(w / 2, h / 2 + 8, 40, fill='#e4dcea', stroke='#b7a9c2', sw=6),
            path(cross, stroke='#ffffff', sw=30), path(cross, stroke='#f0506e', sw=20)]


def doll_marker(w=256, h=76):
    """A soft glow with a small heart under the dressed doll's feet."""
    return [ellipse(w / 2, h / 2, w / 2 - 4, h / 2 - 6, fill='#ffe0f0', op=0.55),
            ellipse(w / 2, h / 2, w / 2 - 30, h / 2 - 18, fill='#ffc2e0', op=0.75),
            heart(w / 2, h / 2 + 6, 18, fill='#ff7eb6', stroke='#ffffff', sw=3)]


def sparkle_burst(size=256):
    c = size / 2
    els = [circle(c, c, c * 0.55, fill='#fff6b0', op=0.35)]
    for (x, y, r) in ((0.5, 0.18, 34), (0.82, 0.42, 26), (0.7, 0.8, 30), (0.26, 0.74, 24), (0.2, 0.34, 28),
                      (0.5, 0.5, 40)):
        els.append(star(x * size, y * size, r, r * 0.42, fill='#ffe066', stroke='#ffffff', sw=4))
    for (x, y) in ((0.36, 0.2), (0.9, 0.66), (0.12, 0.56), (0.6, 0.94)):
        els.append(sparkle(x * size, y * size, 12, col='#ffffff'))
    return els


def flash(size=64):
    return [rect(0, 0, size, size, fill='#ffffff')]


def turn_device(w=512, h=512):
    """A phone standing upright, a curved arrow, and the same phone lying on its side, smiling:
    turn the device (no words, for children who cannot read)."""
    o = '#8a63c9'

    def phone(x, y, pw, ph, smile):
        els = [rect(x, y, pw, ph, rx=22, fill='#ffffff', stroke=o, sw=10),
               rect(x + 16, y + 16, pw - 32, ph - 32, rx=10, fill='#ffd6ec' if smile else '#e6ddf5')]
        if smile:
            cx, cy = x + pw / 2, y + ph / 2
            els += [circle(cx - 26, cy - 10, 8, fill=o), circle(cx + 26, cy - 10, 8, fill=o),
                    path(Path().M(cx - 28, cy + 14).Q(cx, cy + 40, cx + 28, cy + 14), stroke=o, sw=8)]
        return els

    arrow = Path().M(150, 96).Q(330, 40, 400, 190)
    return (phone(40, 150, 150, 250, False) +
            [path(arrow, stroke=o, sw=26), path(arrow, stroke='#ffb3d9', sw=14),
             path(round_poly([(370, 180), (420, 230), (440, 160)], 6), fill='#ffb3d9', stroke=o, sw=6)] +
            phone(200, 290, 280, 170, True))


def swatch(size=128):
    """A round colour swatch: a white disc the game tints, with a soft rim."""
    c = size / 2
    return [circle(c, c, c - 8, fill='#ffffff', stroke='#d9d0e6', sw=6),
            ellipse(c - 18, c - 22, 16, 10, fill='#ffffff', op=0.7)]


def swatch_ring(size=128):
    """Round the swatch the worn item shows now."""
    c = size / 2
    return [circle(c, c, c - 5, stroke='#ffffff', sw=9), circle(c, c, c - 5, stroke='#7a4fb8', sw=4)]


def swatch_pattern(pattern, size=128):
    """A swatch showing a pattern: its disc is the marked region the game paints in the item's
    colour, the marks stay white over it."""
    c = size / 2
    disc = circle(c, c, c - 8, fill='#ffffff', stroke='#d9d0e6', sw=6)
    disc[2]['cls'] = 'paint-main'
    mark = dict(fill='#ffffff', stroke='#8a6fb0', sw=3)
    els = [disc]
    if pattern == 'dots':
        for (x, y) in ((40, 42), (84, 38), (62, 66), (38, 88), (88, 86)):
            els.append(circle(x, y, 10, **mark))
    elif pattern == 'stripes':
        for y in (40, 64, 88):
            w = (c - 14) ** 2 - (y - c) ** 2
            hw = max(0.0, w) ** 0.5
            els.append(rect(c - hw, y - 7, 2 * hw, 14, rx=7, **mark))
    elif pattern == 'stars':
        for (x, y, r) in ((44, 46, 16), (86, 52, 13), (60, 88, 15)):
            els.append(star(x, y, r, r * 0.45, **mark))
    elif pattern == 'hearts':
        for (x, y, r) in ((44, 46, 13), (86, 54, 11), (62, 88, 13)):
            els.append(heart(x, y, r, **mark))
    else:
        raise ValueError(pattern)
    return els
