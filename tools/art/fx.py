"""Star effects (five families of rewards) and background effects, 128 x 128 unless said."""
import math
import random
from .svgkit import Path, path, circle, ellipse, polygon, darken, lighten, star, heart, flower, sparkle, rect


def _o(c):
    return darken(c, 0.3)


def gold_star():
    return [star(64, 68, 58, 27, fill='#ffd54a', stroke=_o('#ffd54a'), sw=5),
            star(64, 68, 34, 16, fill='#fff27a'), sparkle(98, 22, 14)]


def heart_star():
    return [heart(64, 66, 54, fill='#ff5c9a', stroke=_o('#ff5c9a'), sw=5),
            ellipse(44, 46, 12, 8, fill='#ffffff', op=0.7), sparkle(104, 24, 12)]


def flower_star():
    return flower(64, 64, 56, '#c8a8ff', centre='#fff27a', n=6, sw=5) + [sparkle(104, 20, 12)]


def twinkle_star():
    return [sparkle(64, 64, 60, '#9fe0ff'), sparkle(64, 64, 34, '#ffffff'), sparkle(104, 26, 14, '#fff27a')]


def gem_star():
    pts = [(64, 8), (112, 48), (64, 120), (16, 48)]
    return [polygon(pts, fill='#6fd69a', stroke=_o('#6fd69a'), sw=5),
            polygon([(64, 8), (88, 48), (64, 120), (40, 48)], fill='#9be5c6'),
            polygon([(16, 48), (112, 48), (64, 60)], fill='#c9f5e0', op=0.7), sparkle(100, 20, 12)]


FAMILIES = [('gold', gold_star), ('heart', heart_star), ('flower', flower_star), ('twinkle', twinkle_star),
            ('gem', gem_star)]


def rays():
    """512 x 512: soft sun rays, turned slowly behind the stars."""
    els = []
    for i in range(16):
        a0, a1 = math.radians(i * 22.5 - 5), math.radians(i * 22.5 + 5)
        els.append(polygon([(256, 256), (256 + 260 * math.cos(a0), 256 + 260 * math.sin(a0)),
                            (256 + 260 * math.cos(a1), 256 + 260 * math.sin(a1))],
                           fill='#fff6c8' if i % 2 else '#ffd6ec', op=0.55))
    els.append(circle(256, 256, 70, fill='#ffffff', op=0.5))
    return els


def confetti():
    """512 x 512: bright bits scattered."""
    rng = random.Random(5)
    cols = ['#ff7eb6', '#7fc8ff', '#fff27a', '#9be5c6', '#c8a8ff']
    els = []
    for i in range(70):
        x, y = rng.uniform(10, 502), rng.uniform(10, 502)
        c = cols[i % len(cols)]
        if i % 3 == 0:
            els.append(circle(x, y, rng.uniform(5, 9), fill=c))
        elif i % 3 == 1:
            els.append(star(x, y, rng.uniform(8, 13), fill=c))
        else:
            els.append(rect(x, y, 8, 16, rx=3, fill=c))
    return els


def glow():
    """512 x 512: a soft round light."""
    return [circle(256, 256, 250 - i * 40, fill='#fff2f9', op=0.18) for i in range(6)]


BACKGROUND_EFFECTS = [('rays', rays), ('confetti', confetti), ('glow', glow)]
