#!/usr/bin/env python3
"""Checks the game's art and wardrobe manifest.

    python3 tools/check_art.py        (exit status 0 when all is well)

* every SVG under content/art and content/resources parses as XML and uses only plain shapes
  (path, rect, circle, ellipse, polygon, polyline, line, g) with fills,
  strokes and opacity; gradients are allowed; no clipPath, mask, filter,
  text, image, use, style/CSS, scripts or transforms;
* canvases: doll layers 400x900, item icons 128x128, backgrounds 2000x1000;
* path data holds only path commands and numbers, colours are #rrggbb,
  "none" or a gradient defined in the same file;
* tools/wardrobe.json: every sprite and icon exists, slot names are known,
  item ids are unique per doll, each doll has defaults for its never-empty
  slots and for hair, top and skirt, defaults are never lockable;
* every asset under content/ (pictures, sounds, fonts) is used: its path is named by a
  content file (scenes, templates, animations) or by the game's code. Files under
  content/resources are named "Assets/Resources/..." as well.

* every lockable item stands where tools/lock_places.json says (list, group and place in the
  group): a move fails, naming the item, until the record is made again with
      python3 tools/check_art.py --record-lock-places

    python3 tools/check_art.py --unused CONTENT [SRC]   only the asset-use check, on another tree
    python3 tools/check_art.py --lock-places MANIFEST RECORD   only the lock places, on other files
"""
import json
import os
import re
import sys
import xml.etree.ElementTree as ET

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(ROOT, 'content')
ART = os.path.join(CONTENT, 'art')
RESOURCES = os.path.join(CONTENT, 'resources')
MANIFEST = os.path.join(ROOT, 'tools', 'wardrobe.json')

NS = '{http://www.w3.org/2000/svg}'
SHAPES = {'path', 'rect', 'circle', 'ellipse', 'polygon', 'polyline', 'line'}
ALLOWED = SHAPES | {'svg', 'g', 'defs', 'linearGradient', 'radialGradient', 'stop', 'title', 'desc'}
BANNED_ATTRS = {'style', 'clip-path', 'mask', 'filter', 'transform', 'href',
                '{http://www.w3.org/1999/xlink}href'}
COLOUR_ATTRS = {'fill', 'stroke', 'stop-color'}
PATH_RE = re.compile(r'^[\sMmLlHhVvCcSsQqTtAaZz0-9eE.,+\-]*$')
# A class only marks a region the game paints (docs/wardrobe-format.md).
CLASS_RE = re.compile(r'^paint-[a-z0-9_\-]+( paint-[a-z0-9_\-]+)*$')
PAINT_RE = re.compile(r'^[a-z0-9_\-]+=#[0-9a-f]{6}(,[a-z0-9_\-]+=#[0-9a-f]{6})*(/(dots|stripes|stars|hearts)=#[0-9a-f]{6})?$')
COLOUR_RE = re.compile(r'^(#[0-9a-fA-F]{6}|#[0-9a-fA-F]{3}|none|url\(#([\w\-]+)\))$')

DOLL_SLOTS = {'Skin', 'Shoulder_Left', 'Shoulder_Right', 'Hand_Left', 'Hand_Right', 'Coat', 'Top', 'UpperLegs',
              'Skirt', 'Jacket', 'Hair', 'Hat', 'Scarf', 'Shoes', 'Socks', 'Tights', 'Blusher', 'Bracelet_Left',
              'Bracelet_Right', 'Earrings', 'Eyebrows', 'Eyes', 'Glasses', 'Irises', 'Lips', 'Necklace',
              'FaceExtra_1', 'FaceExtra_2', 'FaceExtra_3', 'FaceExtra_4', 'FaceExtra_5'}
SCENE_SLOTS = {'BackgroundPicture', 'FloorLeft', 'FloorRight', 'FloorBehind', 'BgExtraCenter', 'Frame', 'Effect'}


def expected_viewbox(rel):
    parts = rel.split('/')
    if parts[0] == 'dolls':
        return '0 0 128 128' if 'icons' in parts else '0 0 400 900'
    if parts[0] == 'backgrounds':
        return '0 0 128 128' if 'icons' in parts else '0 0 2000 1000'
    return None


def check_svg(full, rel, errors):
    try:
        tree = ET.parse(full)
    except ET.ParseError as e:
        errors.append('%s: does not parse: %s' % (rel, e))
        return
    root = tree.getroot()
    if root.tag != NS + 'svg':
        errors.append('%s: root element is not <svg>' % rel)
        return
    vb = root.get('viewBox')
    if not vb:
        errors.append('%s: no viewBox' % rel)
    want = expected_viewbox(rel)
    if want and vb and ' '.join(vb.replace(',', ' ').split()) != want:
        errors.append('%s: viewBox "%s", expected "%s"' % (rel, vb, want))
    if rel.startswith('icons/') and vb:
        v = [float(x) for x in vb.replace(',', ' ').split()]
        if abs(v[2] - v[3]) > 1e-6:
            errors.append('%s: group icon is not square' % rel)
    ids = {el.get('id') for el in root.iter() if el.get('id')}
    shapes = 0
    for el in root.iter():
        tag = el.tag.replace(NS, '')
        if tag not in ALLOWED:
            errors.append('%s: element <%s> is not allowed' % (rel, tag))
            continue
        if tag in SHAPES:
            shapes += 1
        for a, v in el.attrib.items():
            if a in BANNED_ATTRS:
                errors.append('%s: attribute %s on <%s> is not allowed' % (rel, a, tag))
            if a == 'class' and not CLASS_RE.match(v):
                errors.append('%s: class="%s" on <%s>: only paint-NAME classes mark shapes' % (rel, v, tag))
            if a in COLOUR_ATTRS:
                m = COLOUR_RE.match(v.strip())
                if not m:
                    errors.append('%s: %s="%s" is not a plain colour' % (rel, a, v))
                elif m.group(2) and m.group(2) not in ids:
                    errors.append('%s: %s refers to missing gradient %s' % (rel, a, m.group(2)))
        if tag == 'path':
            d = el.get('d', '')
            if not d or not PATH_RE.match(d):
                errors.append('%s: path data has unexpected characters' % rel)
    if shapes == 0:
        errors.append('%s: draws nothing' % rel)


def check_manifest(errors):
    try:
        m = json.load(open(MANIFEST))
    except (OSError, ValueError) as e:
        errors.append('wardrobe.json: %s' % e)
        return
    c = m.get('canvas', {})
    if (c.get('width'), c.get('height'), c.get('pixelsPerUnit')) != (400, 900, 100):
        errors.append('wardrobe.json: canvas should be 400 x 900 at 100 pixels per unit')
    never = set(m.get('neverEmpty', []))

    def exists(p, where):
        if not isinstance(p, str) or not os.path.isfile(os.path.join(CONTENT, p)):
            errors.append('wardrobe.json: %s: file %r is missing' % (where, p))

    def regions(rel):
        try:
            root = ET.parse(os.path.join(CONTENT, rel)).getroot()
        except (OSError, ET.ParseError):
            return set()
        return {c[len('paint-'):] for el in root.iter() for c in el.attrib.get('class', '').split()
                if c.startswith('paint-')}

    def check_paints(it, w):
        paints = it.get('paints', [])
        if not paints:
            return
        if not isinstance(paints, list) or not all(isinstance(p, str) for p in paints):
            errors.append('wardrobe.json: %s: paints is not a list of texts' % w)
            return
        marked = set()
        for l in it.get('layers', []):
            if isinstance(l.get('sprite'), str):
                marked |= regions(l['sprite'])
        for p in paints:
            if not PAINT_RE.match(p):
                errors.append('wardrobe.json: %s: paint %r is not NAME=#rrggbb[,...][/PATTERN=#rrggbb]' % (w, p))
                continue
            for fill in p.split('/')[0].split(','):
                name = fill.split('=')[0]
                if name not in marked:
                    errors.append('wardrobe.json: %s: paint %r names region %s, which no picture of it marks' %
                                  (w, p, name))
        if len(set(paints)) != len(paints):
            errors.append('wardrobe.json: %s: a paint is listed twice' % w)

    def check_items(items, where, allowed_slots):
        defaults = set()
        for it in items:
            w = '%s/%s' % (where, it.get('id'))
            if not it.get('slots') or not set(it['slots']) <= allowed_slots:
                errors.append('wardrobe.json: %s: unknown or missing slots %r' % (w, it.get('slots')))
            if not it.get('layers'):
                errors.append('wardrobe.json: %s: no layers' % w)
            for l in it.get('layers', []):
                exists(l.get('sprite'), w)
                if not isinstance(l.get('order'), int):
                    errors.append('wardrobe.json: %s: layer order is not an integer' % w)
            exists(it.get('icon'), w)
            check_paints(it, w)
            if it.get('default'):
                defaults.update(it.get('slots', []))
                if it.get('lockable'):
                    errors.append('wardrobe.json: %s: a default item must not be lockable' % w)
        return defaults

    for d in m.get('dolls', []):
        did = d.get('id')
        exists(d.get('switchIcon'), did)
        if not d.get('slotPrefix'):
            errors.append('wardrobe.json: %s: no slotPrefix' % did)
        seen = set()
        defaults = set()
        for g in d.get('groups', []):
            exists(g.get('icon'), '%s/%s' % (did, g.get('id')))
            if g.get('camera') not in ('face', 'hat', 'full', 'feet', None):
                errors.append('wardrobe.json: %s/%s: bad camera %r' % (did, g.get('id'), g.get('camera')))
            for it in g.get('items', []):
                if it.get('id') in seen:
                    errors.append('wardrobe.json: %s: item id %s used twice' % (did, it.get('id')))
                seen.add(it.get('id'))
            defaults |= check_items(g.get('items', []), '%s/%s' % (did, g.get('id')), DOLL_SLOTS)
        for s in never | {'Hair', 'Top', 'Skirt'}:
            if s not in defaults:
                errors.append('wardrobe.json: %s: no default item for slot %s' % (did, s))
    if len(m.get('dolls', [])) < 2:
        errors.append('wardrobe.json: fewer than two dolls')
    for g in m.get('shared', {}).get('groups', []):
        exists(g.get('icon'), 'shared/%s' % g.get('id'))
        check_items(g.get('items', []), 'shared/%s' % g.get('id'), SCENE_SLOTS)


LOCK_PLACES = os.path.join(ROOT, 'tools', 'lock_places.json')


def lock_places(manifest):
    """Every lockable item's places in the panels, as the scene generator lays the lists out
    (each doll's list: its groups, then the shared ones; the scene's list: the shared ones):
    templateId -> ["list L group G place P", ...]."""
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    from gen_scenes import Wardrobe
    w = Wardrobe(manifest)
    lists = [d['groups'] + w.shared for d in w.dolls] + [w.shared]
    places = {}
    for l, groups in enumerate(lists):
        for g, group in enumerate(groups):
            for p, it in enumerate(group['items']):
                if it['data'].get('lockable'):
                    places.setdefault(it['templateId'], []).append('list %d group %d place %d' % (l, g, p))
    return places


def check_lock_places(errors, record_path=LOCK_PLACES, manifest_path=MANIFEST):
    """A stored unlock is also kept by place, and a store from before unlocks were kept by name
    is read by the places its version showed: a lockable item that moves must be a choice."""
    try:
        with open(manifest_path, encoding='utf-8') as f:
            now = lock_places(json.load(f))
    except (OSError, ValueError, KeyError) as e:
        errors.append('wardrobe.json: %s' % e)
        return
    try:
        with open(record_path, encoding='utf-8') as f:
            record = json.load(f)
    except (OSError, ValueError) as e:
        errors.append('%s: %s (make it with python3 tools/check_art.py --record-lock-places)'
                      % (os.path.relpath(record_path, ROOT), e))
        return
    hint = 'if that is meant, record it: python3 tools/check_art.py --record-lock-places'
    name = os.path.relpath(record_path, ROOT)
    for tid in sorted(set(now) | set(record)):
        was, is_ = record.get(tid), now.get(tid)
        if was == is_:
            continue
        if was is None:
            errors.append('%s: a lockable item not in %s (%s); %s' % (tid, name, ', '.join(is_), hint))
        elif is_ is None:
            errors.append('%s: in %s but no longer a lockable item; %s' % (tid, name, hint))
        else:
            errors.append('%s: lockable item moved from %s to %s without %s being updated; %s'
                          % (tid, ', '.join(was), ', '.join(is_), name, hint))


def record_lock_places():
    with open(MANIFEST, encoding='utf-8') as f:
        places = lock_places(json.load(f))
    with open(LOCK_PLACES, 'w', newline='\n', encoding='utf-8') as f:
        json.dump(dict(sorted(places.items())), f, indent=1)
        f.write('\n')
    print('check_art: %d lockable items recorded in %s' % (len(places), os.path.relpath(LOCK_PLACES, ROOT)))


ASSET_EXTS = {'.svg', '.png', '.jpg', '.jpeg', '.wav', '.ogg', '.mp3', '.ttf', '.otf', '.woff2'}


def check_unused(content, sources, errors):
    """An asset nobody names is dead weight that still ships; it is usually a forgotten wire-up."""
    assets = []
    for dirpath, _, files in os.walk(content):
        for f in files:
            if os.path.splitext(f)[1].lower() in ASSET_EXTS:
                assets.append(os.path.relpath(os.path.join(dirpath, f), content).replace(os.sep, '/'))
    texts = []
    for top, suffixes in ((content, ('.json',)), (sources, ('.cpp', '.h'))):
        if not top or not os.path.isdir(top):
            continue
        for dirpath, _, files in os.walk(top):
            for f in files:
                if f.endswith(suffixes):
                    with open(os.path.join(dirpath, f), encoding='utf-8', errors='replace') as fh:
                        texts.append(fh.read())
    corpus = '\n'.join(texts)
    for rel in sorted(assets):
        names = [rel]
        if rel.startswith('resources/'):
            names.append('Resources/' + rel[len('resources/'):])
        if not any(n in corpus for n in names):
            errors.append('%s: not used by any scene, template, animation or code' % rel)
    return len(assets)


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == '--unused':
        errors = []
        count = check_unused(sys.argv[2], sys.argv[3] if len(sys.argv) > 3 else None, errors)
        for e in errors:
            print('check_art: ' + e)
        print('check_art: %d unused of %d assets' % (len(errors), count))
        return 1 if errors else 0
    if sys.argv[1:] == ['--record-lock-places']:
        record_lock_places()
        return 0
    if len(sys.argv) == 4 and sys.argv[1] == '--lock-places':
        errors = []
        check_lock_places(errors, record_path=sys.argv[3], manifest_path=sys.argv[2])
        for e in errors:
            print('check_art: ' + e)
        return 1 if errors else 0
    errors = []
    count = 0
    for top in (ART, RESOURCES):
        for dirpath, _, files in os.walk(top):
            for f in sorted(files):
                if f.endswith('.svg'):
                    full = os.path.join(dirpath, f)
                    check_svg(full, os.path.relpath(full, top).replace(os.sep, '/'), errors)
                    count += 1
    check_manifest(errors)
    check_lock_places(errors)
    check_unused(CONTENT, os.path.join(ROOT, 'src'), errors)
    for e in errors:
        print('check_art: ' + e)
    if errors:
        print('check_art: %d problem(s) in %d SVG files and the manifest' % (len(errors), count))
        return 1
    print('check_art: %d SVG files, the manifest and the asset uses are fine' % count)
    return 0


if __name__ == '__main__':
    sys.exit(main())
