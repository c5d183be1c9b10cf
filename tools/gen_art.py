#!/usr/bin/env python3
"""Writes all of the game's vector art and the wardrobe manifest.

    python3 tools/gen_art.py

Deterministic: the same files come out every run.  Writes and removes only its own files, and
keeps every manifest entry an author added or edited (tools/outputs.py, tools/art/README.md).  Outputs:
  content/art/dolls/doll1/, doll2/   doll layers on a 400x900 canvas, icons/ 128x128
  content/resources/backgrounds/     2000x1000 scenes, loaded by path only while worn
  content/art/backgrounds/icons/     their 128x128 icons
  content/art/ui/                    buttons, panels, loading screen, logo
  content/art/fx/                    star effects (five families) and background effects
  content/art/toys/                  the background toys (teddy, ball, walker, boy, girl,
                                     microphone, balloons, frog, fish, lanterns), at the
                                     backgrounds' scale
  content/art/icons/necklaces.svg, blush.svg  (our own group icons; the
                                     other group icons come from tools/fetch_icons.sh)
  tools/wardrobe.json                the manifest the scene generator reads

Sorting orders (lower is drawn first):
  background -100, hair back 5, fairy wings 6, body 10, eyes 12, blush 13,
  shoes 15, bottoms 20, tops 22, dresses 24, necklaces 30, hair front 40,
  glasses 45, hats 50
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from art import svgkit as K                                  # noqa: E402
from art import doll as D                                    # noqa: E402
from art import clothes as C                                 # noqa: E402
from art import accessories as A                             # noqa: E402
from art import scenes as S                                  # noqa: E402
from art import ui as U                                      # noqa: E402
from art import toys as T                                    # noqa: E402
from art import fx as F                                      # noqa: E402
from art import ui_play as P                                 # noqa: E402
from art import paints as PT                                 # noqa: E402
from art import studio as ST                                 # noqa: E402
import outputs                                               # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(ROOT, 'content')
ART = os.path.join(CONTENT, 'art')
MANIFEST = os.path.join(ROOT, 'tools', 'wardrobe.json')

# Wings come first: behind long hair as well as behind the doll.
ORDER = {'background': -100, 'wings': 4, 'hair_back': 5, 'body': 10, 'eyes': 12, 'blush': 13, 'shoes': 15,
         'bottoms': 20, 'tops': 22, 'dresses': 24, 'necklaces': 30, 'hair_front': 40, 'glasses': 45, 'hats': 50}

# A blink's lids lie over the eyes and the cheeks, under everything worn; the wide smile over the body's own.
FACE_ORDER = {'smile': 11, 'lids': 14}

CAMERA = {'skin': 'full', 'eyes': 'face', 'blush': 'face', 'hair': 'face', 'tops': 'full', 'bottoms': 'full',
          'dresses': 'full', 'shoes': 'feet', 'hats': 'hat', 'glasses': 'face', 'necklaces': 'face'}

GROUP_ICON = {g: 'art/icons/%s.svg' % g for g in
              ('skin', 'eyes', 'blush', 'hair', 'tops', 'bottoms', 'dresses', 'shoes', 'hats', 'glasses',
               'necklaces', 'backgrounds')}

DOLLS = [
    # id, body, slot prefix, default choices
    ('doll1', D.DOLL1, 'Girl_1_', {'skin': 'skin1', 'eyes': 'eyes1', 'hair': 'hair1', 'tops': 'top1',
                                   'bottoms': 'bottom1'}),
    ('doll2', D.DOLL2, 'Girl_2_', {'skin': 'skin4', 'eyes': 'eyes6', 'hair': 'hair4', 'tops': 'top7',
                                   'bottoms': 'bottom2'}),
]

# groups whose items are never locked (a child's own look is always free)
NEVER_LOCKED = {'skin', 'eyes'}

# What this tool wrote: its files only are ever removed or written over (tools/outputs.py).
out = None


def write(rel, text):
    return out.write(rel, text)


def write_layer(rel, els, comment):
    return write(rel, K.document(els, D.W, D.H, comment=comment))


def write_icon(rel, els, box=None, pad=8):
    T = K.fit_transform(els, 128, pad, box)
    return write(rel, K.document(els, 128, 128, T))


def lockable(group, index, item_id, defaults):
    if group in NEVER_LOCKED or defaults.get(group) == item_id:
        return False
    return index % 3 == 2


def make_doll(did, b, prefix, defaults):
    base = 'art/dolls/%s/' % did
    groups = []
    skin_default = dict(D.SKINS)[defaults['skin']]
    eyes_default = dict(D.EYES)[defaults['eyes']]
    body_default = D.body_layer(b, skin_default)
    eyes_default_els = D.eyes_layer(b, eyes_default)

    def item(group, iid, slots, layers, icon, idx, paints=None):
        it = {'id': iid, 'slots': slots, 'layers': layers, 'icon': icon,
              'lockable': lockable(group, idx, iid, defaults)}
        if defaults.get(group) == iid:
            it['default'] = True
        if paints:
            it['paints'] = paints
        return it

    def paint(els, idx, hair=False):
        """Marks the item's recolourable shapes (before any picture of it is written) and
        gives its paints; none for an item with nothing to colour."""
        own = PT.mark(els)
        return PT.paints(own, idx, hair) if own else None

    def group(gid, items):
        groups.append({'id': gid, 'icon': GROUP_ICON[gid], 'camera': CAMERA[gid], 'items': items})

    # skin, with the face parts that come and go (a blink's lids in the same tone, a wide smile)
    items = []
    smile = write_layer(base + 'smile.svg', D.smile_layer(b), '%s wide smile, shown for a moment' % did)
    for i, (iid, col) in enumerate(D.SKINS):
        els = D.body_layer(b, col)
        spr = write_layer(base + 'body_%s.svg' % iid, els, '%s body, skin tone %s' % (did, col))
        portrait = face_elements(b, defaults, skin=col)
        ic = write_icon(base + 'icons/%s.svg' % iid, portrait, pad=4)
        it = item('skin', iid, ['Skin'], [{'sprite': spr, 'order': ORDER['body']}], ic, i)
        lids = write_layer(base + 'lids_%s.svg' % iid, D.lids_layer(b, col), '%s closed eyelids, skin tone %s' % (did, col))
        it['face'] = {'lids': {'sprite': lids, 'order': FACE_ORDER['lids']},
                      'smile': {'sprite': smile, 'order': FACE_ORDER['smile']}}
        items.append(it)
    group('skin', items)

    # eyes
    items = []
    for i, (iid, style) in enumerate(D.EYES):
        els = D.eyes_layer(b, style)
        spr = write_layer(base + '%s.svg' % iid, els, '%s eyes (%s)' % (did, style))
        box = (b.cx - b.eye_dx - 42, b.eye_y - 62, b.cx + b.eye_dx + 42, b.eye_y + 40)
        ic = write_icon(base + 'icons/%s.svg' % iid, body_default + els, box=box, pad=0)
        items.append(item('eyes', iid, ['Eyes'], [{'sprite': spr, 'order': ORDER['eyes']}], ic, i))
    group('eyes', items)

    # blush
    items = []
    for i, (iid, style) in enumerate(D.BLUSH):
        els = D.blush_layer(b, style)
        spr = write_layer(base + '%s.svg' % iid, els, '%s cheeks (%s)' % (did, style))
        box = (b.cx - b.eye_dx - 60, b.eye_y - 30, b.cx + b.eye_dx + 60, b.mouth_y + 30)
        ic = write_icon(base + 'icons/%s.svg' % iid, body_default + eyes_default_els + els, box=box, pad=0)
        items.append(item('blush', iid, ['Blusher'], [{'sprite': spr, 'order': ORDER['blush']}], ic, i))
    group('blush', items)

    # hair
    items = []
    for i, (iid, style) in enumerate(D.HAIRS):
        back, front = D.hair_layers(b, style)
        # Each part is marked on its own: the front is often a shade of the back's colour.
        paints = paint(back, i, hair=True)
        PT.mark(front)
        s1 = write_layer(base + '%s_back.svg' % iid, back, '%s hair %s, part behind the head' % (did, style))
        s2 = write_layer(base + '%s_front.svg' % iid, front, '%s hair %s, part in front of the face' % (did, style))
        x0, y0, x1, y1 = K.bbox(back + front)
        y1 = min(y1, b.sh_y + 160)
        ic = write_icon(base + 'icons/%s.svg' % iid, back + D.body_layer(b, skin_default, head_only=True) + eyes_default_els + front,
                        box=(x0, y0, x1, y1), pad=6)
        items.append(item('hair', iid, ['Hair'], [{'sprite': s1, 'order': ORDER['hair_back']},
                                                  {'sprite': s2, 'order': ORDER['hair_front']}], ic, i, paints))
    group('hair', items)

    # tops
    items = []
    for i, (iid, style) in enumerate(C.TOPS):
        els = C.top_layer(b, style)
        paints = paint(els, i)
        spr = write_layer(base + '%s.svg' % iid, els, '%s top (%s)' % (did, style))
        ic = write_icon(base + 'icons/%s.svg' % iid, els)
        items.append(item('tops', iid, ['Top'], [{'sprite': spr, 'order': ORDER['tops']}], ic, i, paints))
    group('tops', items)

    # bottoms: skirts take the Skirt slot; trousers and shorts take Skirt and UpperLegs
    items = []
    for i, (iid, style, kind) in enumerate(C.BOTTOMS):
        els = C.bottom_layer(b, style)
        paints = paint(els, i)
        spr = write_layer(base + '%s.svg' % iid, els, '%s %s (%s)' % (did, kind, style))
        ic = write_icon(base + 'icons/%s.svg' % iid, els)
        slots = ['Skirt'] if kind == 'skirt' else ['Skirt', 'UpperLegs']
        items.append(item('bottoms', iid, slots, [{'sprite': spr, 'order': ORDER['bottoms']}], ic, i, paints))
    group('bottoms', items)

    # dresses cover the Top and Skirt slots
    items = []
    for i, (iid, style) in enumerate(C.DRESSES):
        parts = C.dress_layer(b, style)
        # The wings keep their own colours: the dress is what a child recolours.
        paints = paint(parts['dress'], i)
        layers = []
        icon_els = []
        if 'wings' in parts:
            s = write_layer(base + '%s_wings.svg' % iid, parts['wings'], '%s dress %s, wings behind the doll' % (did, style))
            layers.append({'sprite': s, 'order': ORDER['wings']})
            icon_els += parts['wings']
        s = write_layer(base + '%s.svg' % iid, parts['dress'], '%s dress (%s)' % (did, style))
        layers.append({'sprite': s, 'order': ORDER['dresses']})
        icon_els += parts['dress']
        ic = write_icon(base + 'icons/%s.svg' % iid, icon_els)
        items.append(item('dresses', iid, ['Top', 'Skirt'], layers, ic, i, paints))
    group('dresses', items)

    for gid, table, fn, slot in (('shoes', A.SHOES, A.shoes_layer, 'Shoes'), ('hats', A.HATS, A.hat_layer, 'Hat'),
                                 ('glasses', A.GLASSES, A.glasses_layer, 'Glasses'),
                                 ('necklaces', A.NECKLACES, A.necklace_layer, 'Necklace')):
        items = []
        for i, (iid, style) in enumerate(table):
            els = fn(b, style)
            paints = paint(els, i)
            spr = write_layer(base + '%s.svg' % iid, els, '%s %s (%s)' % (did, gid, style))
            if gid == 'necklaces':
                # framed on the necklace itself, with a little of the neck around it so it reads as one
                x0, y0, x1, y1 = K.bbox(els)
                m = 10
                ic = write_icon(base + 'icons/%s.svg' % iid, body_default + els, pad=0,
                                box=(x0 - m, y0 - m, x1 + m, y1 + m))
            else:
                ic = write_icon(base + 'icons/%s.svg' % iid, els, pad=10)
            items.append(item(gid, iid, [slot], [{'sprite': spr, 'order': ORDER[gid]}], ic, i, paints))
        group(gid, items)

    return groups


def face_elements(b, defaults, skin=None):
    """Head-and-hair portrait of a doll in its default look (for buttons and the logo)."""
    skin = skin or dict(D.SKINS)[defaults['skin']]
    style = dict(D.HAIRS)[defaults['hair']]
    back, front = D.hair_layers(b, style)
    if style in ('long', 'wavy'):
        back = D.long_back(b, D.HAIR_COLS['brown' if style == 'long' else 'mint'], b.chin + 40)
    return back + D.body_layer(b, skin, head_only=True) + D.eyes_layer(b, dict(D.EYES)[defaults['eyes']]) + front


def authored_toys():
    """The backgrounds' toys, by background: they are the author's data in the manifest
    (docs/wardrobe-format.md), kept as they are when the manifest is written again."""
    try:
        with open(MANIFEST, encoding='utf-8') as f:
            old = json.load(f)
    except (OSError, ValueError):
        return {}
    return {it['id']: it['toys'] for g in old.get('shared', {}).get('groups', []) for it in g.get('items', [])
            if 'toys' in it}


def make_shared():
    items = []
    toys = authored_toys()
    for i, (bid, fn) in enumerate(S.BACKGROUNDS):
        els = fn()
        spr = write('resources/backgrounds/%s.svg' % bid, K.document(els, S.W, S.H, comment='background: %s' % bid))
        s = 128.0 / 1000.0
        ic = write('art/backgrounds/icons/%s.svg' % bid, K.document(els, 128, 128, (s, -500 * s, 0)))
        it = {'id': bid, 'slots': ['BackgroundPicture'], 'layers': [{'sprite': spr, 'order': ORDER['background']}],
              'icon': ic, 'lockable': bid in S.LOCKED}
        if i == 0:
            it['default'] = True
        if bid in toys:
            it['toys'] = toys[bid]
        items.append(it)
    return {'groups': [{'id': 'backgrounds', 'icon': GROUP_ICON['backgrounds'], 'camera': None,
                        'slots': ['BackgroundPicture'], 'items': items}]}


def make_ui(faces):
    u = 'art/ui/'

    def btn(name, col, icon):
        write(u + name + '.svg', K.document(U.round_button(col, icon), 128, 128))

    write(u + 'item_button.svg', K.document(U.item_button(False), 128, 128))
    write(u + 'item_button_worn.svg', K.document(U.item_button(True), 128, 128))
    # Its own picture, drawn above the item's icon
    write(u + 'worn_tick.svg', K.document(U.worn_tick(), 128, 128))
    write(u + 'group_button.svg', K.document(U.group_button(False), 128, 128))
    write(u + 'group_button_selected.svg', K.document(U.group_button(True), 128, 128))
    write(u + 'group_panel.svg', K.document(U.panel(1200, 170, ring='#c8a8ff', r=70), 1200, 170))
    write(u + 'item_panel.svg', K.document(U.panel(300, 1000, ring='#ffb3d9', r=70), 300, 1000))
    write(u + 'lock_badge.svg', K.document(U.lock_icon(), 128, 128))
    write(u + 'unlock_panel.svg', K.document(U.unlock_panel(), 800, 600))
    write(u + 'question_panel.svg', K.document(U.question_panel(), 800, 600))
    btn('play_video', '#ff7eb6', U.play_icon('#ff7eb6'))
    btn('button_yes', '#6fd69a', U.tick_icon('#6fd69a'))
    btn('button_no', '#ff7e9c', U.cross_icon('#ff7e9c'))
    for d in ('left', 'right', 'up', 'down'):
        btn('arrow_' + d, '#b89cff', U.arrow_icon(d, '#b89cff'))
    btn('button_reset', '#ffb35c', U.reset_icon('#ffb35c'))
    btn('music_on', '#7fc8ff', U.note_icon('#7fc8ff'))
    btn('music_off', '#a9b4cc', U.note_icon('#a9b4cc', off=True))
    # The parents' switch for the tap sounds (the music has its own)
    btn('sounds_on', '#ffb35c', U.speaker_icon('#ffb35c'))
    btn('sounds_off', '#a9b4cc', U.speaker_icon('#a9b4cc', off=True))
    # Behind the "Parents" word, so it reads on every background
    write(u + 'label_plate.svg', K.document([K.rect(4, 4, 232, 56, rx=28, fill='#ffffff', op=0.88,
                                                    stroke='#c9d3e0', sw=3)], 240, 64))
    btn('button_close', '#ff7e9c', U.close_icon('#ff7e9c'))
    btn('button_back', '#7fc8ff', U.back_icon('#7fc8ff'))
    btn('button_camera', '#ff9ecb', U.camera_icon('#ff9ecb'))
    btn('button_undo', '#8fd0ff', P.undo_icon('#8fd0ff'))
    btn('button_surprise', '#c49cff', P.surprise_icon('#c49cff'))
    btn('button_save_look', '#ffa8cf', P.save_look_icon('#ffa8cf'))
    btn('button_album', '#ffc46b', P.album_icon('#ffc46b'))
    btn('button_bin', '#ff8a8a', P.bin_icon('#ff8a8a'))
    write(u + 'album_panel.svg', K.document(U.panel(1000, 700, ring='#c8a8ff', r=80), 1000, 700))
    write(u + 'look_frame.svg', K.document(P.look_frame(), 240, 180))
    write(u + 'look_placeholder.svg', K.document(P.look_placeholder(), 240, 180))
    write(u + 'look_not_saved.svg', K.document(P.look_not_saved(), 240, 180))
    write(u + 'doll_marker.svg', K.document(P.doll_marker(), 256, 76))
    write(u + 'sparkle_burst.svg', K.document(P.sparkle_burst(), 256, 256))
    # The swatch strip of a worn item's colours and patterns.
    write(u + 'swatch.svg', K.document(P.swatch(), 128, 128))
    write(u + 'swatch_ring.svg', K.document(P.swatch_ring(), 128, 128))
    for pattern in PT.PATTERNS:
        write(u + 'swatch_%s.svg' % pattern, K.document(P.swatch_pattern(pattern), 128, 128))
    write(u + 'turn_device.svg', K.document(P.turn_device(), 512, 512))
    # The grown-ups' corner and the parental gate: calmer colours than the child's buttons.
    btn('button_parents', '#9fb3c8', U.gear_icon('#9fb3c8'))
    btn('button_digit', '#b89cff', [])
    btn('button_clear', '#ffb35c', U.clear_icon('#ffb35c'))
    btn('button_more_games', '#7fc8ff', U.games_icon('#7fc8ff'))
    btn('button_rate', '#ffb35c', U.rate_icon('#ffb35c'))
    btn('button_privacy', '#6fd69a', U.privacy_icon('#6fd69a'))
    btn('button_quit', '#a9b4cc', U.quit_icon('#a9b4cc'))
    write(u + 'parents_panel.svg', K.document(U.panel(800, 600, ring='#c8a8ff'), 800, 600))
    write(u + 'gate_field.svg', K.document(U.field_panel(), 480, 120))
    for (did, face), col in zip(faces, ('#ffc2dc', '#c8e8ff')):
        s, tx, ty = K.fit_transform(face, 100, 0)
        els = U.round_button(col, K.baked(face, (s, tx + 14, ty + 12)))
        write(u + 'switch_%s.svg' % did, K.document(els, 128, 128))
    write(u + 'loading_bg.svg', K.document(U.loading_bg(), 2000, 1000))
    write(u + 'loading_bar_frame.svg', K.document(U.loading_bar_frame(), 1000, 120))
    write(u + 'loading_bar_fill.svg', K.document(U.loading_bar_fill(), 960, 76))
    write(u + 'logo.svg', K.document(U.logo([f for _, f in faces]), 1200, 600))


def make_toys():
    for name, fn in (('teddy', T.teddy), ('ball', T.ball), ('walker', T.walker), ('boy', T.boy),
                     ('girl', T.girl), ('microphone', T.microphone)):
        els, w, h = fn()
        write('art/toys/%s.svg' % name, K.document(els, w, h, comment='toy: %s' % name))
    for i, col in enumerate(T.BALLOON_COLOURS):
        els, w, h = T.balloon(col)
        write('art/toys/balloon%d.svg' % (i + 1), K.document(els, w, h, comment='toy: balloon'))
    # the castle's, the underwater and the night sky's toys
    for name, fn in (('frog', T.frog), ('fish', T.fish)):
        els, w, h = fn()
        write('art/toys/%s.svg' % name, K.document(els, w, h, comment='toy: %s' % name))
    for i, col in enumerate(T.LANTERN_COLOURS):
        els, w, h = T.lantern(col)
        write('art/toys/lantern%d.svg' % (i + 1), K.document(els, w, h, comment='toy: lantern'))


def make_fx():
    for name, fn in F.FAMILIES:
        write('art/fx/star_%s.svg' % name, K.document(fn(), 128, 128, comment='star effect: %s' % name))
    for name, fn in F.BACKGROUND_EFFECTS:
        write('art/fx/bg_%s.svg' % name, K.document(fn(), 512, 512, comment='background effect: %s' % name))


def make_own_group_icons():
    """Group icons that are drawn here (the rest come from tools/fetch_icons.sh)."""
    nk = []
    p = K.Path().M(26, 30).Q(64, 120, 102, 30)
    nk.append(K.path(p, stroke='#e0c0a0', sw=3))
    for i in range(11):
        t = i / 10.0
        x = (1 - t) ** 2 * 26 + 2 * (1 - t) * t * 64 + t * t * 102
        y = (1 - t) ** 2 * 30 + 2 * (1 - t) * t * 120 + t * t * 30
        if i != 5:
            nk.append(K.circle(x, y, 7, fill='#fffaf2', stroke='#c9b3c9', sw=2))
            nk.append(K.circle(x - 2, y - 2, 2, fill='#ffffff'))
    nk.append(K.heart(64, 88, 18, fill='#ff5c9a', stroke=K.darken('#ff5c9a', 0.35), sw=3))
    nk.append(K.ellipse(57, 81, 5, 3, fill='#ffffff', op=0.8))
    write('art/icons/necklaces.svg', K.document(nk, 128, 128, comment='made for this game'))
    bl = [K.circle(64, 64, 54, fill='#ffe2cf', stroke=D.skin_outline('#ffe2cf'), sw=4)]
    for s in (-1, 1):
        bl.append(K.ellipse(64 + s * 30, 76, 16, 10, fill='#ff6f96', op=0.5))
        bl.append(K.path(K.Path().M(64 + s * 22 - 9, 54).Q(64 + s * 22, 44, 64 + s * 22 + 9, 54), stroke='#3b2340', sw=5))
    bl.append(K.path(K.Path().M(54, 84).Q(64, 94, 74, 84), stroke='#d9546f', sw=4))
    write('art/icons/blush.svg', K.document(bl, 128, 128, comment='made for this game'))


def merge_manifest(made, notes):
    """The manifest this run makes, with every entry an author added or edited kept."""
    old = {}
    if os.path.exists(MANIFEST):
        with open(MANIFEST, encoding='utf-8') as f:
            old = json.load(f)
    result = dict(made)
    result['dolls'] = outputs.merge_entries(out, made['dolls'], old.get('dolls'), 'dolls/', ['groups', 'items'],
                                            notes)
    result['shared'] = dict(made['shared'])
    result['shared']['groups'] = outputs.merge_entries(out, made['shared']['groups'],
                                                       old.get('shared', {}).get('groups'), 'shared/', ['items'],
                                                       notes)
    for key in ('canvas', 'neverEmpty', 'sortingOrders'):
        mark = '@' + key
        out.entries[mark] = outputs.digest(json.dumps(made[key], sort_keys=True))
        if key in old and mark in out.old_entries and \
                outputs.digest(json.dumps(old[key], sort_keys=True)) != out.old_entries[mark]:
            result[key] = old[key]
            notes.append('%s: edited by hand; the edit is kept' % key)
    return result


def make_studio():
    """The photo studio's buttons, its countdown and what a photo may wear."""
    u = 'art/ui/studio/'
    for did, look in ST.FIGURES.items():
        for pose in ST.POSES:
            write(u + 'pose_%s_%s.svg' % (did, pose),
                  K.document(U.round_button(look['button'], ST.pose_icon(did, pose)), 128, 128))
    for kind, col in (('none', '#b8c4d6'), ('stars', '#ffc46b'), ('hearts', '#ff9ecb'), ('crown', '#c49cff')):
        write(u + 'sticker_%s.svg' % kind, K.document(U.round_button(col, ST.sticker_icon(kind, col)), 128, 128))
    write(u + 'shutter.svg', K.document(U.round_button('#ff7eb6', ST.shutter_icon('#ff7eb6')), 128, 128))
    write(u + 'pip_on.svg', K.document(ST.count_pip(True), 64, 64))
    write(u + 'pip_off.svg', K.document(ST.count_pip(False), 64, 64))
    write(u + 'chosen_ring.svg', K.document(ST.chosen_ring(), 128, 128))
    write(u + 'countdown_disc.svg', K.document(ST.countdown_disc(), 256, 256))
    f = 'art/studio/'
    for kind in ('stars', 'hearts'):
        for place, bottom in (('top', False), ('bottom', True)):
            write(f + 'frame_%s_%s_corner.svg' % (kind, place), K.document(ST.frame_corner(kind, bottom=bottom), 320, 320))
            write(f + 'frame_%s_%s_edge.svg' % (kind, place), K.document(ST.frame_edge(kind, bottom=bottom), 480, 90))
    write(f + 'crown.svg', K.document(ST.crown(), 200, 140))


def main():
    global out
    out = outputs.Outputs('gen_art', CONTENT)
    dolls = []
    faces = []
    for did, b, prefix, defaults in DOLLS:
        groups = make_doll(did, b, prefix, defaults)
        dolls.append({'id': did, 'slotPrefix': prefix, 'switchIcon': 'art/ui/switch_%s.svg' % did, 'groups': groups})
        faces.append((did, face_elements(b, defaults)))
    shared = make_shared()
    make_ui(faces)
    make_toys()
    make_fx()
    make_own_group_icons()
    make_studio()
    made = {
        'dolls': dolls,
        'shared': shared,
        'canvas': {'width': D.W, 'height': D.H, 'pixelsPerUnit': 100},
        'neverEmpty': ['Skin', 'Eyes'],
        'sortingOrders': ORDER,
    }
    notes = []
    manifest = merge_manifest(made, notes)
    text = json.dumps(manifest, indent=1) + '\n'
    before = None
    if os.path.exists(MANIFEST):
        with open(MANIFEST, encoding='utf-8') as f:
            before = f.read()
    if text != before:
        with open(MANIFEST, 'w', newline='\n') as f:
            f.write(text)
    status = out.finish()
    print('gen_art: %s %s' % ('unchanged' if text == before else 'wrote', os.path.relpath(MANIFEST, ROOT)))
    for n in notes:
        print('  manifest: ' + n)
    return status


if __name__ == '__main__':
    sys.exit(main())
