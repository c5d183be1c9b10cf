#!/usr/bin/env python3
"""Preview outfits: stacks the layers named in tools/wardrobe.json by their
sorting order and renders a PNG with rsvg-convert (Debian librsvg2-bin).
Only for looking at the art while working on it; the game never needs it.

    python3 tools/art/preview.py out.png doll1 hair3 top2 bottom4 shoes1 [bg=beach] [scale=1]

Items not named fall back to the doll's defaults (body, eyes, hair, top,
bottom); naming an item replaces the defaults that share one of its slots.
"""
import json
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


def outfit_layers(manifest, doll_id, item_ids):
    doll = next(d for d in manifest['dolls'] if d['id'] == doll_id)
    items = {it['id']: it for g in doll['groups'] for it in g['items']}
    worn = {}
    for it in items.values():
        if it.get('default'):
            for s in it['slots']:
                worn[s] = it
    for iid in item_ids:
        it = items[iid]
        for s in list(worn):
            if worn[s] in [worn[x] for x in it['slots'] if x in worn]:
                del worn[s]
        for s in it['slots']:
            worn[s] = it
    seen = []
    for it in worn.values():
        if it not in seen:
            seen.append(it)
    return [(l['sprite'], l['order']) for it in seen for l in it['layers']]


def compose(layers, out_png, scale=1.0, bg=None):
    w, h = 400, 900
    body = []
    if bg:
        # the doll canvas is 9 world units tall, the background 10: show a 4:9 slice of it
        body.append('<svg x="-250" y="-50" width="900" height="1000" viewBox="550 0 900 1000">%s</svg>' % inner(bg))
    for sprite, order in sorted(layers, key=lambda l: l[1]):
        body.append(inner(sprite))
    svg = '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s</svg>' % (
        w, h, w, h, ''.join(body))
    tmp = out_png + '.svg'
    with open(tmp, 'w') as f:
        f.write(svg)
    subprocess.check_call(['rsvg-convert', '-z', str(scale), tmp, '-o', out_png])
    os.remove(tmp)


def main(argv):
    out, doll_id = argv[1], argv[2]
    bg = None
    scale = 1.0
    ids = []
    for a in argv[3:]:
        if a.startswith('bg='):
            bg = 'resources/backgrounds/%s.svg' % a[3:]
        elif a.startswith('scale='):
            scale = float(a[6:])
        else:
            ids.append(a)
    manifest = json.load(open(os.path.join(ROOT, 'tools', 'wardrobe.json')))
    compose(outfit_layers(manifest, doll_id, ids), out, scale, bg)


if __name__ == '__main__':
    main(sys.argv)
