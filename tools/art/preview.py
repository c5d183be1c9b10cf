"""Compose doll layers (stacked by sorting order) into one SVG and render it
to PNG with rsvg-convert, for looking at the art while working on it.
Needs rsvg-convert (Debian librsvg2-bin); the game never does."""
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CONTENT = os.path.join(ROOT, 'content')


def inner(svgfile):
    s = open(os.path.join(CONTENT, svgfile)).read()
    s = re.sub(r'^.*?<svg[^>]*>', '', s, flags=re.S)
    return s.replace('</svg>', '')


def compose(layers, out_png, w=400, h=900, scale=1.0, bg=None):
    """layers: list of (sprite, order)."""
    body = []
    if bg:
        body.append('<svg x="-400" y="0" width="1800" height="900" viewBox="0 0 2000 1000" preserveAspectRatio="xMidYMid slice">%s</svg>' % inner(bg))
    for sprite, order in sorted(layers, key=lambda l: l[1]):
        body.append(inner(sprite))
    svg = '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s</svg>' % (
        w, h, w, h, ''.join(body))
    tmp = out_png + '.svg'
    open(tmp, 'w').write(svg)
    subprocess.check_call(['rsvg-convert', '-z', str(scale), tmp, '-o', out_png])
    os.remove(tmp)


if __name__ == '__main__':
    compose([(a, i) for i, a in enumerate(sys.argv[2:])], sys.argv[1])
