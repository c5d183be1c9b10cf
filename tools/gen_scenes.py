#!/usr/bin/env python3
"""Builds the shipped scenes from the art manifest (tools/wardrobe.json).

Writes, deterministically:
  content/templates/<doll>/<group>/<item>.json   one template per wardrobe item, its
                                                 layers with sprites and tap shapes
  content/templates/scene/backgrounds/*.json     the backgrounds
  content/templates/dolls/*.json                 the two dolls and the scene's doll
  content/scenes/Loading.json, GameDressUp.json, Effects.json (the authors' effect scene)
  content/templates/fx/, templates/ui/fps_counter.json   star and background effects, the frame counter
  content/anim/lock_marker.json, unlock_dialog.json, walker.json, fish_swim.json,
                                                 microphone_notes.json, reset_turn.json
  content/loc/en.json, fr.json                   the game's terms (other keys are kept)
  content/loc/web/en.json, fr.json               the terms that differ in a browser

Tap shapes come from drawing each layer with rsvg-convert; the outputs do not need it.

    python3 tools/gen_scenes.py [MANIFEST]

The manifest's format, the toys among it, is in docs/wardrobe-format.md. A manifest with errors
(each naming its entry) writes nothing.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import outputs  # noqa: E402
from scenegen import png, shapes  # noqa: E402
from scenegen.nodes import (button, call, comp, image, localized, node, rect, ref, stretch,  # noqa: E402
                            template_ref, text)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(ROOT, "content")
HEADER = "// Made by tools/gen_scenes.py from tools/wardrobe.json: change the generator, not this file.\n"

# World layout. The game sets the camera's size to 11 on 4:3 screens and 9 on 16:9 or
# wider ones, so a doll's height in world units decides how much of the screen it takes.
DOLL_PPU = 64            # doll canvas 400 x 900 px -> 6.25 x 14.06 units
BACKGROUND_PPU = 45      # 2000 x 1000 px -> 44.4 x 22.2 units: covers 4:3 at size 11 and 2:1 at size 9
BACKGROUND_W = 2000      # wider screens see its mirror images at its sides
CAMERA_Z = -10
# Doll centres: between the left button column, the group strip on top and the item
# column on the right (see the canvas layout below).
DOLL_POS = {
    "doll1": {"min": (-4.95, -2.0, 0), "max": (-5.2, -1.62, 0)},
    "doll2": {"min": (3.1, -2.0, 0), "max": (3.8, -1.62, 0)},
}
DOLL_Y = -1.8
# Group framings, as the camera's centre height and half height; x follows the doll.
FRAMINGS = {
    "face": {"y": DOLL_Y + 4.1, "size": 4.2},
    "feet": {"y": DOLL_Y - 4.7, "size": 3.8},
}
CAMERA_GLIDE_SEC = 0.6
# The group strip hides the top 126 of the screen's 720 units.
STRIP_SHARE = 126 / 720

# Canvas layout in canvas units: the canvas is 720 high on every screen (it follows the
# height), 960 wide at 4:3, 1280 at 16:9 and 1440 at 2:1.
REF_RES = (1280, 720)
TOP_H = 130              # group strip along the top
LEFT_W = 160             # list switch and reset buttons
RIGHT_W = 190            # music button above, item strip below
GROUP_BTN, GROUP_STEP = 100, 112
ITEM_BTN, ITEM_STEP = 136, 148
EDGE_BTN = 96
# The smallest thing a small finger hits reliably, in canvas units (the canvas is 720 high).
MIN_TAP = 72
ARROW = MIN_TAP
# Left-edge buttons stand this far from the column's outer edge, so that the notch shift
# (40 units to the right) still leaves them clear of the group strip.
LEFT_PAD = 12
# Everything a player taps outside the popups lies under this node, which follows the
# screen's safe area on both sides.
HUD = "Canvas/SafeArea"
# The play buttons down the left column, between the list switch and the reset button.
# At 0.8 (the squarest screens scale the edge buttons so) they stay above 72 units.
PLAY_BTN, PLAY_STEP, PLAY_TOP = 92, 100, 545
LOOK_W, LOOK_H = 180, 135     # a look's picture in the album grid: four fit a 4:3 screen
LOOK_COLUMNS = 4
# From a doll's origin to the middle of the glow under her feet (her soles are 6.75 below it).
# The glow (1.9 units high) sits round the soles, high enough that the stage's framing, which
# ends 0.63 below the feet on the widest screens, shows it whole above the banner.
MARKER_OFFSET = (0, -6.4, 0)

# The grown-ups' corner button: a small picture in a tap target that stays at least 72
# units when the edge buttons shrink to 0.8 on 4:3 screens. It sits in the stage's top
# right corner and the camera in its top left, under the group strip: the left column
# is full, and the bottom edge is the banner's.
PARENTS_BTN = 90
CORNER_GAP = 8

UI = "art/ui/"
# The stored switch of every sound but the music ("muz").
SOUNDS_KEY = "sounds"
# The dolls as the manifest lists them, for pictures that show both (set by main).
WARDROBE_DOLLS = []
CAM = "Main Camera"
SCREEN = "GameDressUp"
TEXT_DARK = "#7a4fb8"

TERMS = {
    "en": {
        "game_title": "Dolly Dress Up",
        "loading": "Loading...",
        "credits_icons": "Group icons: Twemoji by Twitter, Inc and other contributors, CC-BY 4.0",
        "unequip_question": "Take it off?",
        "unlock_offer": "Watch a <color=#ff6fb0>video</color> to unlock it!",
        "unlock_wait": "Just a little wait...",
        "unlock_again": "Still locked! Try again?",
        # The folder the picture is in follows in single quotes.
        "ScreenSuccessed": "Picture saved in the folder ",
        "ScreenFailed": "The picture could not be saved.",
        "gate_question": "Grown-ups, tap these numbers:",
        "gate_one": "one",
        "gate_two": "two",
        "gate_three": "three",
        "parents_title": "For grown-ups",
        "parents_more": "More games",
        "parents_rate": "Rate this game",
        "parents_privacy": "Privacy policy",
        "parents_quit": "Quit",
        "parents_badge": "Parents",
    },
    "fr": {
        "game_title": "Dolly Dress Up",
        "loading": "Chargement...",
        "credits_icons": "Icônes des groupes : Twemoji par Twitter, Inc et d'autres contributeurs, CC-BY 4.0",
        "unequip_question": "On l'enlève ?",
        "unlock_offer": "Regarde une <color=#ff6fb0>vidéo</color> pour le débloquer !",
        "unlock_wait": "Encore un petit instant...",
        "unlock_again": "Toujours fermé ! On réessaie ?",
        "ScreenSuccessed": "Photo enregistrée dans le dossier ",
        "ScreenFailed": "La photo n'a pas pu être enregistrée.",
        "gate_question": "Pour les grands, touchez ces nombres :",
        "gate_one": "un",
        "gate_two": "deux",
        "gate_three": "trois",
        "parents_title": "Pour les parents",
        "parents_more": "Plus de jeux",
        "parents_rate": "Noter ce jeu",
        "parents_privacy": "Vie privée",
        "parents_quit": "Quitter",
        "parents_badge": "Parents",
    },
}


# What this tool wrote: only its own files are written over (tools/outputs.py).
OUT = None


def write_json(rel, data, header=True):
    body = json.dumps(data, indent=2, ensure_ascii=False) + "\n"
    OUT.write(rel, (HEADER if header else "") + body)


def sprite(path, ppu):
    return {"path": path, "pixelsPerUnit": ppu}


def group_node_name(group_id, doll_index):
    return group_id[:1].upper() + group_id[1:] + (str(doll_index) if doll_index else "")


# ---------------------------------------------------------------- item templates

def tap_shapes(svg_rel, canvas):
    """Polygon colliders around the opaque parts of a layer, in the layer's local units."""
    w, h = canvas["width"], canvas["height"]
    cell = 4
    alpha = png.rasterise_alpha(os.path.join(CONTENT, svg_rel), w // cell, h // cell)
    out = []
    for poly in shapes.polygons_from_alpha(alpha):
        pts = [[round((x * cell - w / 2) / DOLL_PPU, 3), round((h / 2 - y * cell) / DOLL_PPU, 3)]
               for x, y in poly]
        out.append(comp("PolygonCollider2D", points=pts))
    return out


RESOURCES = "resources/"


def dynamic_layer(name, layer, ppu):
    """A layer whose picture is loaded by path when it is shown and let go when it goes,
    so only the worn one stays in memory. Loaded pictures have 100 pixels per unit; the
    node's scale gives the layer its size."""
    path = "Assets/Resources/" + layer["sprite"][len(RESOURCES):]
    k = round(100 / ppu, 6)

    def picture(extra_name, x):
        # Beside the picture, its mirror image: screens wider than 2:1 see the scene go on
        # to their edges, seamlessly, instead of bars.
        return node(name + extra_name, [comp("SpriteRenderer", sortingOrder=layer["order"], flipX=True),
                                        comp("DynamicSprite", texturePath=path)],
                    position=(x, 0, 0))

    width = BACKGROUND_W / 100
    return node(name, [comp("SpriteRenderer", sortingOrder=layer["order"]), comp("DynamicSprite", texturePath=path)],
                [picture("MirrorLeft", -width), picture("MirrorRight", width)], scale=(k, k, 1))


# ---------------------------------------------------------------- background toys
#
# A background's toys are data: its "toys" list in the manifest (docs/wardrobe-format.md).
# Toys stand in front of their background (orders -95..-80, the dolls start at 5), at the
# background's scale. Places and sizes are in pixels of the 2000 x 1000 background picture
# (from its top left, y down); each toy gets a collider so that a tap reaches its behaviour.
TOY_PPU = BACKGROUND_PPU
# Every toy plays the game's tap sound (TapSounds' pop) when tapped.
TOY_SOUNDS = ("pop",)
MIC_COLOURS = ["#ff4f8b", "#ffd54a", "#7fe0ff", "#9be57a", "#c8a8ff", "#ffffff"]
# kind: (fields it needs, fields it may have, its drawing order)
TOY_KINDS = {
    "bounce": ({"picture", "place", "size"}, {"name", "sound"}, -90),
    "float": ({"picture", "place", "size"}, {"name", "sound", "tapOffset"}, -92),
    "walker": ({"name", "figure", "picture", "path", "size", "gait", "animation"}, {"sound"}, -90),
    "kids": ({"picture", "place", "size"}, {"sound"}, -90),
    "microphone": ({"picture", "place", "size"}, {"name", "sound"}, -90),
}
GAITS = {"walk": "Walk", "swim": "Swim"}


def px_to_world(x, y):
    """A point of the 2000 x 1000 background picture in world units."""
    return (round((x - 1000) / BACKGROUND_PPU, 3), round((500 - y) / BACKGROUND_PPU, 3), 0)


def px_length(v):
    w = round(v / TOY_PPU, 3)
    return int(w) if w == int(w) else w


def toy_name(toy):
    return toy.get("name") or os.path.splitext(os.path.basename(toy["picture"]))[0].capitalize()


def check_toys(manifest):
    """Every background toy's entry, as "backgrounds/ITEM toys[N] (KIND): ..." lines."""
    errors = []

    def number_pair(v):
        return (isinstance(v, list) and len(v) == 2
                and all(isinstance(n, (int, float)) and not isinstance(n, bool) for n in v))

    def file_in_content(path, folder, ext):
        return (isinstance(path, str) and path.startswith(folder) and path.endswith(ext) and ".." not in path
                and os.path.isfile(os.path.join(CONTENT, path)))

    for group in manifest.get("shared", {}).get("groups", []):
        for item in group.get("items", []):
            toys = item.get("toys", [])
            where_item = "%s/%s" % (group.get("id"), item.get("id"))
            if not isinstance(toys, list):
                errors.append(where_item + ": toys must be a list")
                continue
            if toys and group.get("id") != "backgrounds":
                errors.append(where_item + ": only backgrounds have toys")
            names = set()
            for i, toy in enumerate(toys):
                where = "%s toys[%d]" % (where_item, i)
                before = len(errors)
                if not isinstance(toy, dict) or toy.get("kind") not in TOY_KINDS:
                    kind = toy.get("kind") if isinstance(toy, dict) else None
                    errors.append("%s: kind %r is not one of %s" % (where, kind, ", ".join(TOY_KINDS)))
                    continue
                needs, may, _ = TOY_KINDS[toy["kind"]]
                where += " (%s)" % toy["kind"]
                for f in sorted(needs - toy.keys()):
                    errors.append("%s: %s is missing" % (where, f))
                for f in sorted(toy.keys() - needs - may - {"kind"}):
                    errors.append("%s: %s is not a field of a %s toy" % (where, f, toy["kind"]))
                pictures = toy.get("picture")
                pictures = pictures if toy["kind"] == "kids" else [pictures]
                if toy["kind"] == "kids" and (not isinstance(pictures, list) or len(pictures) != 2):
                    errors.append("%s: picture must be two pictures, the boy's and the girl's" % where)
                    pictures = []
                for pic in pictures if "picture" in toy else []:
                    if not file_in_content(pic, "art/", ".svg"):
                        errors.append("%s: picture %r is not an SVG file under content/art/" % (where, pic))
                for f in ("place", "size", "tapOffset"):
                    if f in toy and not number_pair(toy[f]):
                        errors.append("%s: %s must be two numbers (pixels of the background)" % (where, f))
                if "size" in toy and number_pair(toy["size"]) and min(toy["size"]) <= 0:
                    errors.append("%s: size must be more than 0 pixels each way" % where)
                if "path" in toy and not (isinstance(toy["path"], list) and len(toy["path"]) == 2
                                          and all(number_pair(p) for p in toy["path"])):
                    errors.append("%s: path must be two points, where it starts and where it ends" % where)
                if "gait" in toy and toy["gait"] not in GAITS:
                    errors.append("%s: gait %r is not one of %s" % (where, toy["gait"], ", ".join(GAITS)))
                if "animation" in toy and not (isinstance(toy["animation"], str)
                                               and toy["animation"].startswith("anim/")
                                               and toy["animation"].endswith(".json")):
                    errors.append("%s: animation %r must be a file name under anim/ ending in .json (it is written "
                                  "from the path)" % (where, toy.get("animation")))
                if "sound" in toy and toy["sound"] not in TOY_SOUNDS:
                    errors.append("%s: sound %r is not one of %s" % (where, toy["sound"], ", ".join(TOY_SOUNDS)))
                for f in ("name", "figure"):
                    if f in toy and not (isinstance(toy[f], str) and toy[f] and "/" not in toy[f]):
                        errors.append("%s: %s must be a node name (not empty, no '/')" % (where, f))
                if len(errors) == before:
                    name = "BoyAndGirl" if toy["kind"] == "kids" else toy_name(toy)
                    if name in names:
                        errors.append("%s: another toy of %s is named %s" % (where, item.get("id"), name))
                    names.add(name)
    return errors


def check_pictures(manifest):
    """Every picture the items name (layers, icons) exists, as lines naming the item."""
    errors = []

    def need(where, field, path):
        if not (isinstance(path, str) and ".." not in path and os.path.isfile(os.path.join(CONTENT, path))):
            errors.append("%s: %s %r is not a file under content/" % (where, field, path))

    owners = [(d.get("id"), d) for d in manifest.get("dolls", [])] + [("shared", manifest.get("shared", {}))]
    for owner, part in owners:
        if "switchIcon" in part:
            need(owner, "switchIcon", part["switchIcon"])
        for group in part.get("groups", []):
            where_group = "%s/%s" % (owner, group.get("id")) if owner != "shared" else str(group.get("id"))
            if group.get("icon") is not None:
                need(where_group, "icon", group["icon"])
            for item in group.get("items", []):
                where = "%s/%s" % (where_group, item.get("id"))
                need(where, "icon", item.get("icon"))
                for i, layer in enumerate(item.get("layers", [])):
                    need("%s layers[%d]" % (where, i), "sprite", layer.get("sprite") if isinstance(layer, dict) else None)
                face = item.get("face", {})
                if not isinstance(face, dict) or set(face) - set(FACE_PARTS):
                    errors.append("%s: face has the parts %s, not %s" % (where, json.dumps(face),
                                                                          " and ".join(sorted(FACE_PARTS))))
                    continue
                for part, layer in sorted(face.items()):
                    need("%s face.%s" % (where, part), "sprite", layer.get("sprite") if isinstance(layer, dict) else None)
    return errors


def toy_sprite(picture, order):
    return comp("SpriteRenderer", sprite=sprite(picture, TOY_PPU), sortingOrder=order)


def box(size, offset=(0, 0)):
    return comp("BoxCollider2D", size=[round(size[0] / TOY_PPU, 3), round(size[1] / TOY_PPU, 3)],
                offset=[px_length(offset[0]), px_length(-offset[1])] if offset != (0, 0) else list(offset))


def bounce_toy(toy, order):
    return node(toy_name(toy), [toy_sprite(toy["picture"], order), box(toy["size"]), comp("TapBounce")],
                position=px_to_world(*toy["place"]))


def float_toy(toy, order):
    # A tap lets it float away.
    return node(toy_name(toy), [toy_sprite(toy["picture"], order), box(toy["size"], tuple(toy.get("tapOffset", (0, 0)))),
                                comp("Touch_balloons")], position=px_to_world(*toy["place"]))


def walker_toy(toy, order):
    # The walker's Animator moves the figure along the path (written from it, write_toy_animations);
    # the figure carries the collider and the behaviour, so a tap lands where the figure is.
    name, figure = toy["name"], toy["figure"]
    start = px_to_world(*toy["path"][0])
    person = node(figure, [toy_sprite(toy["picture"], order), box(toy["size"]),
                           comp("Bg5Walkers", anim=ref(name, "Animator"), person=ref(f"{name}/{figure}"))],
                  position=start)
    return node(name, [comp("Animator", controller=toy["animation"])], [person])


def kids_toy(toy, order):
    def kid(picture, x, flip):
        return node(toy_name({"picture": picture}), [toy_sprite(picture, order)], position=(x, 0, 0),
                    scale=(-1 if flip else 1, 1, 1))

    def bubble(name, x):
        return node(name, [comp("TextMesh", text="", font="Comfortaa-Bold", fontSize=96, pixelsPerUnit=60,
                                color="#ff4f8b", sortingOrder=-85)], position=(x, 3.6, 0))
    boy, girl = toy["picture"]
    return node("BoyAndGirl", [box(toy["size"]), comp("GirlBoyBg6", boytext=ref("BoyAndGirl/BoyText", "TextMesh"),
                                                       girltext=ref("BoyAndGirl/GirlText", "TextMesh"))],
                [kid(boy, -1.3, False), kid(girl, 1.3, True), bubble("BoyText", -1.3), bubble("GirlText", 1.3)],
                position=px_to_world(*toy["place"]))


def microphone_toy(toy, order):
    name = toy_name(toy)
    note = node("Note", [comp("TextMesh", text="", font="Comfortaa-Bold", fontSize=110, pixelsPerUnit=55,
                              color="#ffffff", sortingOrder=-80)], position=(0, 2.2, 0))
    return node(name, [
        toy_sprite(toy["picture"], order), box(toy["size"]),
        # Off until a tap: the notes' animation switches it off again at its end.
        comp("Animator", controller="anim/microphone_notes.json", enabled=False),
        comp("Microphone_touch", anim=ref(name, "Animator"), text=ref(f"{name}/Note", "TextMesh"),
             color=MIC_COLOURS),
    ], [note], position=px_to_world(*toy["place"]))


TOY_BUILDERS = {"bounce": bounce_toy, "float": float_toy, "walker": walker_toy, "kids": kids_toy,
                "microphone": microphone_toy}


def background_toys(item):
    return [TOY_BUILDERS[t["kind"]](t, TOY_KINDS[t["kind"]][2]) for t in item.get("toys", [])]


def toy_animation(toy):
    """A walker's path: "PosX" scrubs it from one end (0) to the other (1); a walk hops a
    little at every step, a swim rises and falls gently."""
    steps = 40
    (fx, fy, _), (tx, ty, _) = px_to_world(*toy["path"][0]), px_to_world(*toy["path"][1])

    def bob(i):
        if toy["gait"] == "walk":
            return 0.12 if i % 2 else 0
        return 0.35 * (1 if i % 8 < 4 else -1) * (i % 4) / 4
    keys = [[round(i / steps, 4), [round(fx + (tx - fx) * i / steps, 3), round(fy + (ty - fy) * i / steps + bob(i), 3)]]
            for i in range(steps + 1)]
    clip = GAITS[toy["gait"]]
    return {
        "parameters": {"PosX": 0.0},
        "defaultState": clip,
        "clips": {clip: {"length": 1.0, "tracks": [{"path": toy["figure"], "property": "position", "keys": keys}]}},
        "states": {clip: {"clip": clip, "timeParameter": "PosX"}},
    }


def write_toy_animations(manifest):
    for group in manifest["shared"]["groups"]:
        for item in group["items"]:
            for toy in item.get("toys", []):
                if toy["kind"] == "walker":
                    write_json(toy["animation"], toy_animation(toy))


def item_template(item, slots, template_id, canvas, ppu, with_colliders):
    layers = []
    for layer in item["layers"]:
        name = os.path.splitext(os.path.basename(layer["sprite"]))[0]
        if layer["sprite"].startswith(RESOURCES):
            layers.append(dynamic_layer(name, layer, ppu))
            continue
        components = [comp("SpriteRenderer", sprite=sprite(layer["sprite"], ppu), sortingOrder=layer["order"])]
        if with_colliders:
            components += tap_shapes(layer["sprite"], canvas)
        layers.append(node(name, components))
    fields = {
        "neededSlots": slots,
        "iconSprite": item["icon"],
        "iconColor": "#ffffff",
        "locking": bool(item.get("lockable")),
        "templateId": template_id,
    }
    if item.get("paints"):
        fields["paints"] = item["paints"]
    components = [comp("EquippableItem", **fields)]
    if item.get("face"):
        # The face parts that come and go, hidden until the face's Animator shows them. No tap
        # shapes: a tap on a blink is a tap on her body.
        components.append(comp("Animator", controller=FACE_ANIMATION))
        layers += [node(FACE_PARTS[part], [comp("SpriteRenderer", sprite=sprite(p["sprite"], ppu),
                                                   sortingOrder=p["order"])], active=False)
                   for part, p in sorted(item["face"].items())]
    return node(item["id"], components, layers + background_toys(item))


class Wardrobe:
    """The manifest as the scene needs it: groups with node names, item template paths."""

    def __init__(self, manifest):
        self.manifest = manifest
        self.canvas = manifest["canvas"]
        self.dolls = []
        for index, doll in enumerate(manifest["dolls"], start=1):
            groups = []
            for g in doll["groups"]:
                gname = group_node_name(g["id"], index)
                items = [self._item(doll["id"], g["id"], gname, it, doll["slotPrefix"]) for it in g["items"]]
                groups.append({"id": g["id"], "name": gname, "icon": g["icon"], "camera": g.get("camera"),
                               "items": items})
            self.dolls.append({"id": doll["id"], "index": index, "icon": doll["switchIcon"], "groups": groups})
        self.shared = []
        for g in manifest["shared"]["groups"]:
            gname = group_node_name(g["id"], 0)
            items = [self._item("scene", g["id"], gname, it, "") for it in g["items"]]
            self.shared.append({"id": g["id"], "name": gname, "icon": g["icon"], "camera": g.get("camera"),
                                "items": items})

    @staticmethod
    def _item(owner, group_id, group_name, item, prefix):
        slots = [s if s == "BackgroundPicture" else prefix + s for s in item["slots"]]
        return {"data": item, "slots": slots, "owner": owner,
                "template": f"templates/{owner}/{group_id}/{item['id']}.json",
                "templateId": f"{group_name}/{item['id']}"}

    def all_items(self):
        for doll in self.dolls:
            for g in doll["groups"]:
                yield from g["items"]
        for g in self.shared:
            yield from g["items"]


def write_item_templates(wardrobe):
    for it in wardrobe.all_items():
        is_background = it["owner"] == "scene"
        data = item_template(it["data"], it["slots"], it["templateId"], wardrobe.canvas,
                             BACKGROUND_PPU if is_background else DOLL_PPU,
                             with_colliders=not is_background)
        write_json(it["template"], data)


def item_ref(it):
    return template_ref(it["template"], "EquippableItem")


def write_doll_templates(wardrobe):
    for doll in wardrobe.dolls:
        defaults = [item_ref(it) for g in doll["groups"] for it in g["items"] if it["data"].get("default")]
        name = doll["id"].capitalize()
        # Her body's Animator poses the Pose rig; DollLife moves her by it, about her feet
        # (the canvas's feet line, in her own units).
        feet = round((wardrobe.canvas["height"] / 2 - DOLL_FEET_Y) / DOLL_PPU, 3)
        life = comp("DollLife", seed=doll["index"], firstBlinkSec=DOLL_FIRST_BLINK_SEC + doll["index"] - 1,
                    feet=[0, feet, 0], pose=ref("Pose"), eyesPose=ref("Pose/Eyes"),
                    glanceSlots=[wardrobe.manifest["dolls"][doll["index"] - 1]["slotPrefix"] + "Eyes"])
        write_json(f"templates/dolls/{doll['id']}.json",
                   node(name, [comp("Animator", controller=BODY_ANIMATION),
                               comp("Doll", defaultDollSpecificItems=defaults), life],
                        [node("Pose", children=[node("Eyes")])]))
    # Backgrounds are worn by this one: it stands at the origin whatever the screen's shape.
    write_json("templates/dolls/scene.json", node("SceneDoll", [comp("Doll", defaultDollSpecificItems=None)]))


# ---------------------------------------------------------------- animations

FACE_ANIMATION = "anim/doll_face.json"
BODY_ANIMATION = "anim/doll_body.json"
# A skin's face parts in the manifest, and their nodes.
FACE_PARTS = {"lids": "Lids", "smile": "Smile"}
# Where a doll's feet stand on her 400 x 900 canvas, in pixels from the top.
DOLL_FEET_Y = 870
# How far (world units) a doll's eyes glance towards a toy.
DOLL_GLANCE = 0.1
# How far a breath lifts her, in world units: two or three pixels on a phone.
DOLL_BREATH_RISE = 0.035
# The first doll blinks this many seconds after she appears, the next a second later.
DOLL_FIRST_BLINK_SEC = 4.0


def doll_animations():
    """A doll's face (blink, smile) and body (breath, a lean towards a toy). The breath is posed
    a few times a second: a still doll should cost a few frames, not a minute of them. The breath
    only lifts her a little: a turn or a new scale gives each of her pictures a new size, made
    again for every pose (on a large screen, tens of megabytes and a slow frame each), which a
    move every few seconds must not cost. The lean towards a tapped toy may turn her: it comes
    only when a child taps."""
    face_parts = [{"path": n, "property": "active", "keys": [[0, False]]} for n in sorted(FACE_PARTS.values())]

    def shows(part, length):
        return [t if t["path"] != part else {"path": part, "property": "active", "keys": [[0, True], [length, False]]}
                for t in face_parts]
    blink, smile = {"parameter": "Blink"}, {"parameter": "Smile"}
    face = {
        "parameters": {"Blink": "trigger", "Smile": "trigger"},
        "defaultState": "Open",
        "clips": {
            # Writes the rest pose, so a move that ends between two frames still closes.
            "Open": {"tracks": face_parts},
            "Blink": {"length": 0.15, "tracks": shows("Lids", 0.15)},
            "Smile": {"length": 1.4, "tracks": shows("Smile", 1.4)},
        },
        "states": {
            "Open": {"clip": "Open", "transitions": [{"to": "Smile", "conditions": [smile]},
                                                      {"to": "Blink", "conditions": [blink]}]},
            "Blink": {"clip": "Blink", "transitions": [{"to": "Smile", "conditions": [smile]},
                                                        {"to": "Open", "exitTime": 1.0}]},
            "Smile": {"clip": "Smile", "transitions": [{"to": "Smile", "conditions": [smile]},
                                                        {"to": "Open", "exitTime": 1.0}]},
        },
    }

    def rig(rotation, scale=None):
        tracks = [{"path": "Pose", "property": "rotation", "keys": rotation}]
        if scale:
            tracks.append({"path": "Pose", "property": "scale", "keys": scale})
        return tracks

    def lean(side):
        # She leans towards it, her eyes a moment ahead of her body.
        a, g = 4 * side, -DOLL_GLANCE * side
        return {"length": 1.6, "tracks": rig([[0, 0], [0.3, a], [1.2, a], [1.6, 0]]) +
                [{"path": "Pose/Eyes", "property": "position",
                  "keys": [[0, [0, 0]], [0.15, [g, 0]], [1.3, [g, 0]], [1.5, [0, 0]]]}]}
    look_left, look_right = {"parameter": "LookLeft"}, {"parameter": "LookRight"}
    to_looks = [{"to": "LookLeft", "conditions": [look_left]}, {"to": "LookRight", "conditions": [look_right]}]
    body = {
        "parameters": {"Breathe": "trigger", "LookLeft": "trigger", "LookRight": "trigger"},
        "defaultState": "Still",
        "clips": {
            "Still": {"tracks": rig([[0, 0]], [[0, [1, 1]]]) + [
                {"path": "Pose", "property": "position", "keys": [[0, [0, 0]]]},
                {"path": "Pose/Eyes", "property": "position", "keys": [[0, [0, 0]]]}]},
            "Breathe": {"length": 1.2, "fps": 8,
                        "tracks": [{"path": "Pose", "property": "position",
                                    "keys": [[0, [0, 0]], [0.6, [0, DOLL_BREATH_RISE]], [1.2, [0, 0]]]}]},
            "LookLeft": lean(1),
            "LookRight": lean(-1),
        },
        "states": {
            "Still": {"clip": "Still", "transitions": to_looks + [{"to": "Breathe",
                                                                   "conditions": [{"parameter": "Breathe"}]}]},
            "Breathe": {"clip": "Breathe", "transitions": to_looks + [{"to": "Still", "exitTime": 1.0}]},
            "LookLeft": {"clip": "LookLeft", "transitions": to_looks + [{"to": "Still", "exitTime": 1.0}]},
            "LookRight": {"clip": "LookRight", "transitions": to_looks + [{"to": "Still", "exitTime": 1.0}]},
        },
    }
    write_json(FACE_ANIMATION, face)
    write_json(BODY_ANIMATION, body)


def write_animations():
    doll_animations()
    lock = {
        "parameters": {"StarExit": False},
        "defaultState": "Rest",
        "clips": {
            "Rest": {
                "loop": True,
                "length": 2.4,
                "tracks": [
                    {"path": "", "property": "alpha", "keys": [[0, 0.6]]},
                    {"path": "Icon", "property": "alpha", "keys": [[0, 1]]},
                    {"path": "Icon", "property": "scale", "keys": [[0, [1, 1]]]},
                    {"path": "Icon", "property": "rotation",
                     "keys": [[0, 0], [1.8, 0], [1.95, -12], [2.1, 10], [2.25, -5], [2.4, 0]]},
                ],
            },
            "Exit": {
                "length": 1.2,
                "tracks": [
                    {"path": "", "property": "alpha", "keys": [[0, 0.6], [0.7, 0]]},
                    {"path": "Icon", "property": "scale",
                     "keys": [[0, [1, 1]], [0.35, [1.7, 1.7]], [1.2, [0, 0]]]},
                    {"path": "Icon", "property": "rotation", "keys": [[0, 0], [1.2, 360]]},
                    {"path": "Icon", "property": "alpha", "keys": [[0, 1], [0.5, 1], [1.2, 0]]},
                ],
            },
        },
        "states": {
            "Rest": {"clip": "Rest",
                     "transitions": [{"to": "Exit", "conditions": [{"parameter": "StarExit", "equals": True}]}]},
            "Exit": {"clip": "Exit",
                     "transitions": [{"to": "Rest", "conditions": [{"parameter": "StarExit", "equals": False}]}]},
        },
    }
    # Which parts each look shows: the offer, the wait (a countdown, and "no" to give it up)
    # and the offer again after a video closed early (the lock on the item wobbles).
    looks = {
        "Offer": {"Panel/BtnYes": True, "Panel/Bar": False, "Panel/Countdown": False, "Panel/BtnYes/Again": False,
                  "Title": True, "TitleWait": False, "TitleAgain": False},
        "Waiting": {"Panel/BtnYes": False, "Panel/Bar": True, "Panel/Countdown": True, "Panel/BtnYes/Again": False,
                    "Title": False, "TitleWait": True, "TitleAgain": False},
        "Again": {"Panel/BtnYes": True, "Panel/Bar": False, "Panel/Countdown": False, "Panel/BtnYes/Again": True,
                  "Title": False, "TitleWait": False, "TitleAgain": True},
    }

    def shows(look):
        return [{"path": p, "property": "active", "keys": [[0, v]]} for p, v in looks[look].items()]

    bounce = {"path": "Panel/BtnYes", "property": "scale", "keys": [[0, [1, 1]], [0.8, [1.08, 1.08]], [1.6, [1, 1]]]}
    to_waiting = {"to": "Waiting", "conditions": [{"parameter": "inDownload", "equals": True}]}
    dialog = {
        "parameters": {"inDownload": False, "again": False},
        "defaultState": "Offer",
        "clips": {
            "Offer": {"loop": True, "length": 1.6, "tracks": shows("Offer") + [bounce]},
            "Waiting": {
                "loop": True,
                "length": 1.2,
                "tracks": shows("Waiting") + [
                    {"path": "TitleWait", "property": "alpha", "keys": [[0, 1], [0.6, 0.45], [1.2, 1]]},
                    {"path": "Panel/Countdown", "property": "scale",
                     "keys": [[0, [1, 1]], [0.15, [1.12, 1.12]], [0.4, [1, 1]], [1.2, [1, 1]]]},
                ],
            },
            "Again": {
                "loop": True,
                "length": 1.6,
                "tracks": shows("Again") + [bounce,
                    {"path": "Panel/Item/Lock", "property": "rotation",
                     "keys": [[0, 0], [0.1, -16], [0.2, 14], [0.3, -10], [0.4, 6], [0.5, 0], [1.6, 0]]},
                ],
            },
        },
        "states": {
            "Offer": {"clip": "Offer",
                      "transitions": [to_waiting,
                                      {"to": "Again", "conditions": [{"parameter": "again", "equals": True}]}]},
            "Waiting": {"clip": "Waiting",
                        "transitions": [{"to": "Offer",
                                         "conditions": [{"parameter": "inDownload", "equals": False}]}]},
            "Again": {"clip": "Again",
                      "transitions": [to_waiting,
                                      {"to": "Offer", "conditions": [{"parameter": "again", "equals": False}]}]},
        },
    }
    # The reset question's two dolls turn round, as a doll does when she changes.
    turn = {
        "parameters": {},
        "defaultState": "Turn",
        "clips": {"Turn": {"loop": True, "length": 2.4, "tracks": [
            {"path": "", "property": "scale",
             "keys": [[0, [1, 1]], [0.6, [1, 1]], [0.9, [0.05, 1]], [1.2, [1, 1]], [2.4, [1, 1]]]}]}},
        "states": {"Turn": {"clip": "Turn"}},
    }
    # A note rises from the microphone and fades; at the end the animation switches
    # its animator off through the microphone's AnimDisable.
    notes = {
        "parameters": {},
        "defaultState": "Sing",
        "clips": {
            "Sing": {
                "length": 1.6,
                "tracks": [
                    {"path": "Note", "property": "position", "keys": [[0, [0, 2.2]], [0.8, [0.6, 3.6]], [1.6, [1.4, 5.0]]]},
                    {"path": "Note", "property": "scale", "keys": [[0, [0.3, 0.3]], [0.3, [1.1, 1.1]], [0.5, [1, 1]]]},
                    {"path": "Note", "property": "rotation", "keys": [[0, 0], [0.4, -12], [0.8, 10], [1.2, -8], [1.6, 0]]},
                    {"path": "Note", "property": "alpha", "keys": [[0, 0], [0.15, 1], [1.1, 1], [1.6, 0]]},
                ],
                "events": [{"time": 1.6, "call": "AnimDisable"}],
            },
        },
        "states": {"Sing": {"clip": "Sing"}},
    }
    write_json("anim/reset_turn.json", turn)
    write_json("anim/microphone_notes.json", notes)
    write_json("anim/lock_marker.json", lock)
    write_json("anim/unlock_dialog.json", dialog)


# ---------------------------------------------------------------- the dress-up scene

def hat_framing(wardrobe):
    """The face framing, raised and widened until the tallest hat shows whole below the strip."""
    top = 0.0
    w, h = wardrobe.canvas["width"], wardrobe.canvas["height"]
    for doll in wardrobe.dolls:
        for g in doll["groups"]:
            if g["id"] != "hats":
                continue
            for it in g["items"]:
                for layer in it["data"]["layers"]:
                    alpha = png.rasterise_alpha(os.path.join(CONTENT, layer["sprite"]), w // 4, h // 4)
                    first = next((y for y, row in enumerate(alpha) if any(a > 8 for a in row)), len(alpha))
                    top = max(top, (h / 2 - first * 4) / DOLL_PPU)
    face = FRAMINGS["face"]
    bottom = face["y"] - face["size"]
    # The dolls stand highest on the widest screens; a little air above the hat.
    highest = max(p["max"][1] for p in DOLL_POS.values())
    want_top = highest + top + 0.3
    size = max(face["size"], (want_top - bottom) / (2 - 2 * STRIP_SHARE))
    return {"y": round(bottom + size, 3), "size": round(size, 3)}


def camera_marker(kind):
    f = FRAMINGS[kind]
    # Disabled: only its place and size are read; an enabled one would draw the scene again.
    return node("Framing" + kind.capitalize(), [comp("Camera", enabled=False, orthographicSize=f["size"])],
                position=(0, f["y"], CAMERA_Z))


def group_node(g, owner=None):
    children = [camera_marker(g["camera"])] if g["camera"] in FRAMINGS else []
    fields = {
        "icon": g["icon"],
        "bg": UI + "group_button.svg",
        "bgSelected": UI + "group_button_selected.svg",
        "itemBg": UI + "item_button.svg",
        "itemBgEquipped": UI + "item_button_worn.svg",
        "items": [item_ref(it) for it in g["items"]],
        "zoom": g["camera"] in FRAMINGS,
        "forceCamSize": False,
    }
    if owner:
        # Shown in several lists, worn by this one's doll.
        fields["groupList"] = ref(owner, "EquippableItemGroupList")
    return node(g["name"], [comp("EquippableItemGroup", **fields)], children)


def wardrobe_root(wardrobe):
    shared_paths = [ref("Wardrobe/" + g["name"]) for g in wardrobe.shared]
    lists = []
    for doll in wardrobe.dolls:
        pos = DOLL_POS[doll["id"]]
        name = f"Doll{doll['index']}Wardrobe"
        fields = {
            "icon": doll["icon"],
            "dollTemplate": template_ref(f"templates/dolls/{doll['id']}.json"),
            "minDollPos": list(pos["min"]),
            "maxDollPos": list(pos["max"]),
            "groups": [ref(f"Wardrobe/{name}/{g['name']}") for g in doll["groups"]] + shared_paths,
        }
        lists.append(node(name, [comp("EquippableItemGroupList", **fields)], [group_node(g) for g in doll["groups"]]))
    # The backgrounds are shown in every list and worn by the scene's doll.
    scene_fields = {
        "icon": wardrobe.shared[0]["icon"],
        "dollTemplate": template_ref("templates/dolls/scene.json"),
        "minDollPos": [0, 0, 0],
        "maxDollPos": [0, 0, 0],
        "groups": shared_paths,
    }
    lists.append(node("SceneWardrobe", [comp("EquippableItemGroupList", **scene_fields)]))
    return node("Wardrobe", children=lists + [group_node(g, "Wardrobe/SceneWardrobe") for g in wardrobe.shared])


def screen_call(method, arg=None):
    return call(CAM, SCREEN, method, arg)


def edge_button(name, anchor, pos, sprite_path, bindings, extra_components=(), children=(), size=EDGE_BTN):
    return node(name, [rect(anchor, anchor, (0.5, 0.5), pos, (size, size)), image(sprite_path),
                       button(*bindings)] + list(extra_components), children)


def arrow(name, anchor, pos, direction, method, scroll):
    # Greyed while its strip is at that end (or shows whole).
    return node(name, [rect(anchor, anchor, (0.5, 0.5), pos, (ARROW, ARROW)),
                       image(UI + f"arrow_{direction}.svg"), button(screen_call(method)),
                       comp("ScrollArrow", scroll=ref(scroll, "ScrollRect"), towardsStart=direction in ("left", "up"))])


def group_strip():
    base = HUD + "/GroupBar/ScrollPaneItemGroups/PanelItemGroups/"

    def group_button(i):
        path = base + f"BtnItemGroup{i}"
        return node(f"BtnItemGroup{i}", [
            rect((0, 0.5), (0, 0.5), (0.5, 0.5), (0, 0), (GROUP_BTN, GROUP_BTN)),
            image(UI + "group_button.svg"),
            button(screen_call("OnItemGroupBtnPressed", ref(path))),
        ], [node("Icon", [rect(size=(GROUP_BTN * 0.62, GROUP_BTN * 0.62)), image(raycast=False, preserveAspect=True)])],
            position=(GROUP_STEP * (i + 0.5), 0))

    panel = node("PanelItemGroups", [rect((0, 0), (0, 1), (0, 0.5), (0, 0), (GROUP_STEP * 2, 0))],
                 [group_button(0), group_button(1)])
    pane = node("ScrollPaneItemGroups", [
        stretch((ARROW + 14, 6, ARROW + 14, 6)),
        image(color="#ffffff00"),
        comp("RectMask2D"),
        comp("ScrollRect", content=ref(HUD + "/GroupBar/ScrollPaneItemGroups/PanelItemGroups"),
             horizontal=True, vertical=False, movementType="Elastic", elasticity=0.1, inertia=True,
             decelerationRate=0.2),
    ], [panel])
    groups_pane = HUD + "/GroupBar/ScrollPaneItemGroups"
    return node("GroupBar", [
        comp("RectTransform", anchorMin=[0, 1], anchorMax=[1, 1], pivot=[0.5, 1],
             anchoredPosition=[(LEFT_W - RIGHT_W) / 2, -4], sizeDelta=[-(LEFT_W + RIGHT_W), TOP_H - 8]),
        image(UI + "group_panel.svg"),
    ], [
        arrow("BtnGroupsLeft", (0, 0.5), (ARROW / 2 + 10, 0), "left", "ScrollLeftItemGroupsList", groups_pane),
        pane,
        arrow("BtnGroupsRight", (1, 0.5), (-ARROW / 2 - 10, 0), "right", "ScrollRightItemGroupsList", groups_pane),
    ])


def lock_marker(i, button_path):
    path = f"{button_path}/Lock{i}"
    return node(f"Lock{i}", [
        stretch(),
        image(UI + "item_button.svg", color=[1, 1, 1, 0.6]),
        button(call("Canvas", "Locking", "BtnLock", ref(path))),
        comp("Animator", controller="anim/lock_marker.json"),
        comp("LockItemScript", icon=ref(path + "/Icon")),
    ], [node("Icon", [rect((1, 0), (1, 0), (0.5, 0.5), (-ITEM_BTN * 0.24, ITEM_BTN * 0.24), (ITEM_BTN * 0.5, ITEM_BTN * 0.5)),
                      image(UI + "lock_badge.svg", raycast=False, preserveAspect=True)])])


def item_strip():
    base = HUD + "/ItemBar/ScrollPaneItems/PanelItems/"

    def item_button(i):
        path = base + f"BtnItem{i}"
        return node(f"BtnItem{i}", [
            rect((0.5, 1), (0.5, 1), (0.5, 0.5), (0, 0), (ITEM_BTN, ITEM_BTN)),
            image(UI + "item_button.svg"),
            button(screen_call("OnItemBtnPressed", ref(path))),
            # Dragged across the strip, the item comes out to be dropped on the doll.
            comp("ItemDragSource", screen=ref(CAM, SCREEN), scroll=ref(HUD + "/ItemBar/ScrollPaneItems", "ScrollRect")),
        ], [
            node("Icon", [rect(size=(ITEM_BTN * 0.7, ITEM_BTN * 0.7)),
                          image(raycast=False, preserveAspect=True, roundClip=True)]),
            lock_marker(i, path),
            # Above the icon, where the worn button's art leaves room for it.
            node("Tick", [rect((0, 0), (0, 0), (0.5, 0.5), (ITEM_BTN * 104 / 128, ITEM_BTN * 104 / 128),
                               (ITEM_BTN * 0.25, ITEM_BTN * 0.25)),
                          image(UI + "worn_tick.svg", raycast=False)], active=False),
        ], position=(0, -ITEM_STEP * (i + 0.5)))

    panel = node("PanelItems", [rect((0, 1), (1, 1), (0.5, 1), (0, 0), (0, ITEM_STEP * 2))],
                 [item_button(0), item_button(1)])
    pane = node("ScrollPaneItems", [
        stretch((0, ARROW + 16, 0, ARROW + 16)),
        image(color="#ffffff00"),
        comp("RectMask2D"),
        comp("ScrollRect", content=ref(HUD + "/ItemBar/ScrollPaneItems/PanelItems"),
             horizontal=False, vertical=True, movementType="Elastic", elasticity=0.1, inertia=True,
             decelerationRate=0.2),
    ], [panel])
    items_pane = HUD + "/ItemBar/ScrollPaneItems"
    return node("ItemBar", [
        comp("RectTransform", anchorMin=[1, 0], anchorMax=[1, 1], pivot=[1, 0.5],
             anchoredPosition=[-6, -(TOP_H - 4) / 2], sizeDelta=[RIGHT_W - 12, -(TOP_H + 4)]),
        image(UI + "item_panel.svg"),
    ], [
        arrow("BtnItemsUp", (0.5, 1), (0, -ARROW / 2 - 8), "up", "ScrollUpItemsList", items_pane),
        pane,
        arrow("BtnItemsDown", (0.5, 0), (0, ARROW / 2 + 8), "down", "ScrollDownItemsList", items_pane),
    ])


# The swatch strip of the worn item's paints, beside the item strip: its colours in the first
# rows, then its patterns, two to a row, above the banner and below the grown-ups' corner.
SWATCH, SWATCH_STEP = MIN_TAP, MIN_TAP + 4
SWATCH_COLOURS = 6
SWATCH_PATTERNS = ("dots", "stripes", "stars", "hearts")
SWATCH_COLUMNS = 2
PAINT_STRIP = HUD + "/PaintStrip"


def paint_strip():
    names = [f"Colour{k}" for k in range(SWATCH_COLOURS)] + [p.capitalize() for p in SWATCH_PATTERNS]
    rows = (len(names) + SWATCH_COLUMNS - 1) // SWATCH_COLUMNS
    w, h = SWATCH_STEP * SWATCH_COLUMNS, SWATCH_STEP * rows
    swatches = []
    for i, name in enumerate(names):
        r, c = divmod(i, SWATCH_COLUMNS)
        art = UI + ("swatch.svg" if i < SWATCH_COLOURS else f"swatch_{SWATCH_PATTERNS[i - SWATCH_COLOURS]}.svg")
        swatches.append(node(name, [
            rect((0, 0), (0, 0), (0.5, 0.5), (SWATCH_STEP * (c + 0.5), h - SWATCH_STEP * (r + 0.5)), (SWATCH, SWATCH)),
            image(art),
            button(screen_call("OnSwatchPressed", ref(f"{PAINT_STRIP}/{name}"))),
        ], [node("Ring", [stretch(), image(UI + "swatch_ring.svg", raycast=False)], active=False)]))
    return node("PaintStrip", [rect((1, 0), (1, 0), (1, 0), (-RIGHT_W - 4, 8), (w, h))], swatches, active=False)


def dimmer():
    return image(color=[0.18, 0.08, 0.25, 0.55])


PANEL_W, PANEL_H = 520, 390   # the 800 x 600 dialog art at 0.65
PANEL_Y = -40
PANEL_SCALE = PANEL_W / 800


def panel_y(art_y):
    """A height in the dialog art (from its top) as an offset from the panel's centre."""
    return (300 - art_y) * PANEL_SCALE


def title(name, term, y, active=True):
    return node(name, [rect(pos=(0, y), size=(860, 64)), text(TERMS["en"][term], 42), localized(term)], active=active)


def unequip_popup():
    band = panel_y(510)
    back = comp("CloseOnBackKey", closeButton=ref("Canvas/PopupUnequipQ/Panel/BtnNo", "Button"))
    return node("PopupUnequipQ", [stretch(), dimmer(), back], [
        title("Title", "unequip_question", PANEL_Y + PANEL_H / 2 + 42),
        node("Panel", [rect(pos=(0, PANEL_Y), size=(PANEL_W, PANEL_H)), image(UI + "question_panel.svg")], [
            node("ImgItem", [rect(pos=(0, panel_y(230)), size=(140, 140)), image(raycast=False, preserveAspect=True)]),
            node("BtnNo", [rect(pos=(-90, band), size=(104, 104)), image(UI + "button_no.svg"),
                           button(screen_call("OnUnequipItemA", False))]),
            node("BtnYes", [rect(pos=(90, band), size=(104, 104)), image(UI + "button_yes.svg"),
                            button(screen_call("OnUnequipItemA", True))]),
        ]),
    ], active=False)


def reset_popup():
    """The reset asks in pictures: the two dolls turning round in their first look, the reset
    swirl between them, a cross to keep the outfit and a tick to start again."""
    path = "Canvas/PopupResetQ"
    w, h = 560, 400
    portrait = 150

    def doll(i, x, icon):
        return node(f"Portrait{i}", [rect(pos=(x, 50), size=(portrait, portrait)), image(icon, raycast=False),
                                 comp("Animator", controller="anim/reset_turn.json")])
    dolls = [doll(i + 1, x, d["icon"]) for i, (x, d) in enumerate(zip((-165, 165), WARDROBE_DOLLS))]
    return node("PopupResetQ", [stretch(), dimmer(),
                                comp("CloseOnBackKey", closeButton=ref(path + "/Panel/BtnNo", "Button"))], [
        node("Panel", [rect(pos=(0, -10), size=(w, h)), image(UI + "parents_panel.svg")], dolls + [
            node("Swirl", [rect(pos=(0, 50), size=(110, 110)), image(UI + "button_reset.svg", raycast=False)]),
            node("BtnNo", [rect(pos=(-100, -110), size=(112, 112)), image(UI + "button_no.svg"),
                           button(screen_call("OnResetA", False))]),
            node("BtnYes", [rect(pos=(100, -110), size=(112, 112)), image(UI + "button_yes.svg"),
                            button(screen_call("OnResetA", True))]),
        ]),
    ], active=False)


def unlock_dialog():
    band = panel_y(510)
    frame_w = 420
    s = frame_w / 1000
    fill = node("Fill", [rect((0, 1), (0, 1), (0, 1), (20 * s, -20 * s), (960 * s, 76 * s)),
                         image(UI + "loading_bar_fill.svg", raycast=False, type="Filled",
                               fillMethod="Horizontal", fillOrigin="Left", fillAmount=0)])
    # Along the line between the picture and the buttons.
    bar = node("Bar", [rect(pos=(0, panel_y(420)), size=(frame_w, 120 * s)),
                       image(UI + "loading_bar_frame.svg", raycast=False)], [fill], active=False)
    # The item it unlocks, on a card like its own button, in the TV's screen, with its lock.
    card = 128
    item = node("Item", [rect(pos=(0, panel_y(215)), size=(card, card)), image(UI + "item_button.svg", raycast=False)], [
        node("Picture", [rect(size=(card * 0.72, card * 0.72)), image(raycast=False, preserveAspect=True, roundClip=True)]),
        node("Lock", [rect((1, 0), (1, 0), (0.5, 0.5), (-card * 0.16, card * 0.16), (card * 0.46, card * 0.46)),
                      image(UI + "lock_badge.svg", raycast=False, preserveAspect=True)]),
    ])
    # The wait's seconds, where the video button was.
    countdown = node("Countdown", [rect(pos=(90, band), size=(104, 104)), image("ads/ui/timer.svg", raycast=False)], [
        node("Text", [stretch((14, 18, 14, 10)), text("10", 44, "#7a4fb8")]),
    ], active=False)
    # After a video closed early, the video button carries a "once more" arrow.
    again = node("Again", [rect((0, 1), (0, 1), (0.5, 0.5), (14, -14), (52, 52)),
                           image(UI + "button_undo.svg", raycast=False)], active=False)
    # "No" gives up the offer and the wait alike; the back key presses it.
    back = comp("CloseOnBackKey", closeButton=ref("Canvas/DialogUnlock/Panel/BtnNo", "Button"))
    return node("DialogUnlock", [stretch(), dimmer(), comp("Animator", controller="anim/unlock_dialog.json"), back], [
        title("Title", "unlock_offer", PANEL_Y + PANEL_H / 2 + 42),
        title("TitleWait", "unlock_wait", PANEL_Y + PANEL_H / 2 + 42, active=False),
        title("TitleAgain", "unlock_again", PANEL_Y + PANEL_H / 2 + 42, active=False),
        node("Panel", [rect(pos=(0, PANEL_Y), size=(PANEL_W, PANEL_H)), image(UI + "unlock_panel.svg")], [
            item,
            node("BtnNo", [rect(pos=(-90, band), size=(104, 104)), image(UI + "button_no.svg"),
                           button(call("Canvas", "Locking", "BtnNoReward"))]),
            node("BtnYes", [rect(pos=(90, band), size=(104, 104)), image(UI + "play_video.svg"),
                            button(call("Canvas", "Locking", "BtnReward"))], [again]),
            countdown,
            bar,
        ]),
    ], active=False)


SHOTS = "Screenshots"


def screenshot_popup():
    """The camera's result: the message (the popup's first text), the picture just saved, OK."""
    path = "Canvas/PopupScreenshot"
    w, h = 600, 470
    thumb_w, thumb_h = 320, 180
    ok = node("BtnClose", [rect(pos=(70, -h / 2 + 78), size=(100, 100)), image(UI + "button_yes.svg"),
                           button(call(SHOTS, "ScreenPopupLocalize", "CloseScreenshotStatusPopup"))])
    # The photo is in the game's album too: its button beside OK opens it there.
    album = node("BtnAlbum", [rect(pos=(-70, -h / 2 + 78), size=(100, 100)), image(UI + "button_album.svg"),
                              button(call(SHOTS, "ScreenPopupLocalize", "CloseScreenshotStatusPopup"),
                                     call("Canvas/PopupAlbum", "AlbumScreen", "Open"))])
    frame = node("Frame", [rect(pos=(0, 25), size=(thumb_w + 16, thumb_h + 16)), image(color="#ffffff", raycast=False)], [
        node("Thumbnail", [rect(size=(thumb_w, thumb_h)), image(raycast=False, preserveAspect=True)], active=False),
    ])
    return node("PopupScreenshot", [stretch(), dimmer(),
                                    comp("CloseOnBackKey", closeButton=ref(path + "/Panel/BtnClose", "Button"))], [
        node("Panel", [rect(size=(w, h)), image(UI + "parents_panel.svg")], [
            node("Text", [rect(pos=(0, h / 2 - 78), size=(w - 90, 90)),
                          text(TERMS["en"]["ScreenFailed"], 27, TEXT_DARK)]),
            frame,
            album,
            ok,
        ]),
    ], active=False)


def flash():
    """The camera's flash over everything, shown by CameraFlash."""
    return node("Flash", [stretch(), image(color="#ffffff", raycast=False)], active=False)


def label(term, y, width, size=21):
    return node("Label", [rect(pos=(0, y), size=(width, 64)), text(TERMS["en"][term], size, TEXT_DARK), localized(term)])


def parents_button():
    """A grey gear high on the right, away from where a child's thumbs rest; it asks the gate first."""
    return node("BtnParents", [
        rect((1, 1), (1, 1), (0.5, 0.5), (-RIGHT_W - PARENTS_BTN / 2 - CORNER_GAP, -TOP_H - PARENTS_BTN / 2 - CORNER_GAP),
             (PARENTS_BTN, PARENTS_BTN)),
        image(color="#ffffff00"),
        button(call(HUD + "/BtnParents", "ParentsCorner", "OpenPanel")),
        comp("ParentsCorner", panel=ref("Canvas/PanelParents"),
             desktopOnly=[ref("Canvas/PanelParents/Panel/Links/BtnQuit")]),
    ], [
        node("Icon", [rect(pos=(0, 10), size=(60, 60)), image(UI + "button_parents.svg", raycast=False)]),
        # A light plate under the word: the stage and the night sky are as dark as its letters.
        node("LabelPlate", [rect(pos=(0, -32), size=(PARENTS_BTN + 6, 28)), image(UI + "label_plate.svg", raycast=False)]),
        node("Label", [rect(pos=(0, -32), size=(PARENTS_BTN + 20, 26)), text(TERMS["en"]["parents_badge"], 16, "#5f6f86"),
                       localized("parents_badge")]),
    ])


def parents_panel():
    """More games, rating, the privacy policy (each through the gate) and, on a desktop, quitting."""
    path = "Canvas/PanelParents"
    w, h = 640, 420
    tile = 116

    def link(name, sprite_name, term, action):
        # The panel is reached through the gate only, so its links open at once; it closes
        # after each, and the next visit asks again.
        return node(name, [rect((0, 1), (0, 1), (0, 1), (0, 0), (150, 170)),
                           image(color="#ffffff00"),
                           button(action, call(HUD + "/BtnParents", "ParentsCorner", "ClosePanel"))], [
            node("Icon", [rect(pos=(0, 25), size=(tile, tile)), image(UI + sprite_name, raycast=False)]),
            label(term, -72, 150),
        ])

    quit_btn = node("BtnQuit", [rect((0, 1), (0, 1), (0, 1), (0, 0), (150, 170)), image(color="#ffffff00"),
                                button(screen_call("OnClosePressed"))], [
        node("Icon", [rect(pos=(0, 25), size=(tile, tile)), image(UI + "button_quit.svg", raycast=False)]),
        label("parents_quit", -72, 150),
    ])
    links = node("Links", [rect(pos=(0, -20), size=(0, 170)),
                           comp("HorizontalLayoutGroup", spacing=0, fitContent=True)], [
        link("BtnMoreGames", "button_more_games.svg", "parents_more", screen_call("OnBtnMoreGamesPressed")),
        link("BtnRate", "button_rate.svg", "parents_rate", screen_call("OnBtnGiveRatingPressed")),
        link("BtnPrivacy", "button_privacy.svg", "parents_privacy", call(GATE, "PrivacyPolicy", "OpenPrivacyPolicyURL")),
        quit_btn,
    ])
    close = node("BtnClose", [rect((1, 1), (1, 1), (0.5, 0.5), (-36, -36), (88, 88)), image(UI + "button_close.svg"),
                              button(call(HUD + "/BtnParents", "ParentsCorner", "ClosePanel"))])
    # The tap sounds' own switch, apart from the music's: the music can go quiet while every
    # tap still answers.
    sounds_path = path + "/Panel/BtnSounds"
    sounds = node("BtnSounds", [rect((0, 1), (0, 1), (0.5, 0.5), (36, -36), (88, 88)), image(UI + "sounds_on.svg"),
                                button(call(sounds_path, "Music", "BtnSound")),
                                comp("Music", key=SOUNDS_KEY),
                                comp("MusicButtonLook", image=ref(sounds_path, "Image"), key=SOUNDS_KEY,
                                     spriteOn=UI + "sounds_on.svg", spriteOff=UI + "sounds_off.svg")])
    return node("PanelParents", [stretch(), dimmer(), comp("CloseOnBackKey", closeButton=ref(path + "/Panel/BtnClose", "Button"))], [
        node("Panel", [rect(pos=(0, -10), size=(w, h)), image(UI + "parents_panel.svg")], [
            node("Title", [rect(pos=(0, h / 2 - 62), size=(w - 160, 60)), text(TERMS["en"]["parents_title"], 36, TEXT_DARK),
                           localized("parents_title")]),
            links,
            close,
            sounds,
        ]),
    ], active=False)


GATE = "Gate"


GATE_CANVAS = "GateCanvas"
# Above the ads' own order (HouseAdScreen::ABOVE_ADS_SORTING): drawn over a full-screen ad.
ABOVE_ADS = 1001


def gate_dialog():
    """The parental gate: the question, the digits typed so far, 1 2 3, clear, OK, close."""
    path = GATE_CANVAS + "/DialogParentGate"
    w, h = 640, 480
    gate_call = lambda method, arg=None: call(GATE, "ParentGateController", method, arg)  # noqa: E731

    def digit(n, x):
        return node(f"BtnDigit{n}", [rect(pos=(x, -62), size=(112, 112)), image(UI + "button_digit.svg"),
                                     button(gate_call("EnterNumbers", n))], [
            node("Text", [stretch((0, 8, 0, 0)), text(str(n), 56, "#ffffff")]),
        ])

    field_text = path + "/Panel/Input/Text"
    field = node("Input", [rect(pos=(-50, 62), size=(260, 84)), image(UI + "gate_field.svg"),
                           comp("InputField", characterLimit=3, textComponent=ref(field_text, "Text"))], [
        node("Text", [stretch((16, 4, 16, 4)), text("", 48, TEXT_DARK)]),
    ])
    return node("DialogParentGate", [stretch(), dimmer(),
                                     comp("CloseOnBackKey", closeButton=ref(path + "/Panel/BtnClose", "Button"))], [
        node("Panel", [rect(pos=(0, -10), size=(w, h)), image(UI + "parents_panel.svg")], [
            node("Message", [rect(pos=(0, h / 2 - 88), size=(w - 200, 100)), text("", 30, TEXT_DARK)]),
            field,
            node("BtnClear", [rect(pos=(140, 62), size=(84, 84)), image(UI + "button_clear.svg"),
                              button(gate_call("ClearInput"))]),
            digit(1, -140), digit(2, 0), digit(3, 140),
            node("BtnSubmit", [rect(pos=(0, -h / 2 + 62), size=(96, 96)), image(UI + "button_yes.svg"),
                               button(gate_call("Submit"))]),
            node("BtnClose", [rect((1, 1), (1, 1), (0.5, 0.5), (-36, -36), (88, 88)), image(UI + "button_close.svg"),
                              button(gate_call("CloseParentGateDialog"))]),
        ]),
    ], active=False)


def play_buttons():
    """Album, save the look, surprise me and undo, top to bottom."""
    specs = [("BtnAlbum", "button_album", "OnBtnAlbumPressed"),
             ("BtnSaveLook", "button_save_look", "OnBtnSaveLookPressed"),
             ("BtnSurprise", "button_surprise", "OnBtnSurprisePressed"),
             ("BtnUndo", "button_undo", "OnBtnUndoPressed")]
    return [edge_button(name, (0, 0), (LEFT_PAD + EDGE_BTN / 2, PLAY_TOP - PLAY_STEP * i), UI + art + ".svg",
                        [screen_call(method)], size=PLAY_BTN)
            for i, (name, art, method) in enumerate(specs)]


def album_popup():
    base = "Canvas/PopupAlbum"
    album = ref(base, "AlbumScreen")
    grid = base + "/Panel/ScrollPaneLooks/PanelLooks"
    step_x, step_y = LOOK_W + 24, LOOK_H + 24
    look = node("BtnLook0", [
        rect((0, 1), (0, 1), (0.5, 0.5), (0, 0), (LOOK_W, LOOK_H)),
        image(UI + "look_frame.svg"),
        comp("LookButton", album=album),
    ], [
        node("Picture", [stretch((10, 10, 10, 10)), image(raycast=False, preserveAspect=True)]),
        node("Bin", [rect((1, 1), (1, 1), (0.5, 0.5), (-8, -8), (76, 76)), image(UI + "button_bin.svg"),
                     button(call(base, "AlbumScreen", "OnBinPressed", ref(grid + "/BtnLook0/Bin")))]),
    ], position=(step_x / 2 - 8, -step_y / 2 - 36))  # room for the bins, which stand out of the top right
    grid_w = step_x * LOOK_COLUMNS + 12
    pane = node("ScrollPaneLooks", [
        rect(pos=(0, -20), size=(grid_w, 500)),
        image(color="#ffffff00"),
        comp("RectMask2D"),
        comp("ScrollRect", content=ref(grid, "RectTransform"), horizontal=False, vertical=True,
             movementType="Elastic", elasticity=0.1, inertia=True, decelerationRate=0.2),
    ], [node("PanelLooks", [rect((0, 1), (1, 1), (0.5, 1), (0, 0), (0, step_y))], [look])])
    delete_q = node("PopupDeleteLook", [stretch(), dimmer(),
                                        comp("CloseOnBackKey", closeButton=ref(base + "/PopupDeleteLook/Panel/BtnNo", "Button"))], [
        node("Panel", [rect(pos=(0, PANEL_Y), size=(PANEL_W, PANEL_H)), image(UI + "question_panel.svg")], [
            # In the panel's white disc, cut round so the picture's corners do not cross its edge.
            node("ImgLook", [rect(pos=(0, panel_y(230)), size=(160, 120)),
                             image(raycast=False, preserveAspect=True, roundClip=True)]),
            node("BinIcon", [rect(pos=(-150, panel_y(230)), size=(90, 90)), image(UI + "button_bin.svg", raycast=False)]),
            node("BtnNo", [rect(pos=(-90, panel_y(510)), size=(104, 104)), image(UI + "button_no.svg"),
                           button(call(base, "AlbumScreen", "OnDeleteAnswer", False))]),
            node("BtnYes", [rect(pos=(90, panel_y(510)), size=(104, 104)), image(UI + "button_yes.svg"),
                            button(call(base, "AlbumScreen", "OnDeleteAnswer", True))]),
        ]),
    ], active=False)
    fields = {
        "screen": ref(CAM, SCREEN),
        "panelLooks": ref(grid),
        "btnLook0": ref(grid + "/BtnLook0"),
        "scrollLooks": ref(base + "/Panel/ScrollPaneLooks", "ScrollRect"),
        "columns": LOOK_COLUMNS,
        "lookStep": [step_x, step_y],
        "popupDelete": ref(base + "/PopupDeleteLook"),
        "imgLookToDelete": ref(base + "/PopupDeleteLook/Panel/ImgLook", "Image"),
        "placeholder": UI + "look_placeholder.svg",
        "savedSparkle": ref(HUD + "/SavedSparkle"),
        "notSavedHint": ref(HUD + "/LookNotSaved"),
        "emptyHint": ref(base + "/Panel/EmptyHint"),
    }
    return node("PopupAlbum", [stretch(), dimmer(), comp("AlbumScreen", **fields),
                               comp("CloseOnBackKey", closeButton=ref(base + "/Panel/BtnClose", "Button"))], [
        node("Panel", [rect(pos=(0, -10), size=(grid_w + 60, 640)), image(UI + "album_panel.svg")], [
            pane,
            node("EmptyHint", [rect(pos=(0, -20), size=(200, 200)), image(UI + "button_save_look.svg"),
                               comp("Animator", controller="anim/fx_beckon.json"),
                               button(call(base, "AlbumScreen", "SaveFirstLook"))], active=False),
            node("BtnClose", [rect((1, 1), (1, 1), (0.5, 0.5), (-20, -20), (EDGE_BTN, EDGE_BTN)),
                              image(UI + "button_close.svg"), button(call(base, "AlbumScreen", "Close"))]),
        ]),
        delete_q,
    ], active=False)


def ad_test_panel():
    """The hidden ad diagnostics line, switched by taps on a hidden spot (AdmobTestPanel)."""
    return node("AdmobTestPanel", [
        rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -TOP_H - 6), (980, 56)),
        image(color=[0.1, 0.05, 0.15, 0.8], raycast=False),
        comp("AdmobTestPanel", textLine=ref("Canvas/AdmobTestPanel/TextLine", "Text")),
    ], [
        node("TextLine", [rect((0, 0), (1, 1), (0.5, 0.5), (-80, 0), (-180, -8)),
                          text("init:NotStarted", 20, align="MiddleLeft", font="DejaVuSans")]),
        # The frame counter beside the line.
        node("FpsPlace", [rect((1, 0), (1, 1), (1, 0.5), (-8, 0), (150, -8)),
                          text("fps: 0", 20, align="MiddleRight", font="DejaVuSans"),
                          comp("FpsCounter", text=ref("Canvas/AdmobTestPanel/FpsPlace", "Text"))]),
    ], active=False)


def hidden_spot():
    """An invisible button in the stage's bottom-left corner, beside the reset button: a
    child is unlikely to tap it seven times by chance. It moves up with the bottom row
    while the banner shows."""
    return node("HiddenSpot", [
        rect((0, 0), (0, 0), (0, 0), (LEFT_W, 4), (EDGE_BTN * 0.75, EDGE_BTN * 0.75)),
        image(color="#ffffff00"),
        button(call("Canvas/AdmobTestPanel", "AdmobTestPanel", "OnClick_HiddenClicker")),
    ])


def canvas_root(wardrobe):
    dialog = "Canvas/DialogUnlock"
    first_list_icon = wardrobe.dolls[0]["icon"]
    # The badge stays inside the button, so the button's rectangle is all it covers.
    badge = 46
    cycle_children = [
        node("Icon", [rect(size=(EDGE_BTN * 0.86, EDGE_BTN * 0.86)), image(first_list_icon, raycast=False)]),
        node("Badge", [rect((1, 0), (1, 0), (0.5, 0.5), (-badge / 2, badge / 2), (badge, badge)),
                       image(UI + "arrow_right.svg", raycast=False)]),
    ]
    left_x = LEFT_PAD + EDGE_BTN / 2
    hud = [
        group_strip(),
        item_strip(),
        edge_button("BtnCycleList", (0, 1), (left_x, -TOP_H / 2), UI + "item_button.svg",
                    [screen_call("CycleItemGroupList", ref(HUD + "/BtnCycleList", "Button"))], children=cycle_children),
        edge_button("BtnReset", (0, 0), (left_x, EDGE_BTN / 2 + 20), UI + "button_reset.svg",
                    [screen_call("OnBtnResetPressed")]),
        edge_button("BtnMusic", (1, 1), (-RIGHT_W / 2, -TOP_H / 2), UI + "music_on.svg",
                    [call(HUD + "/BtnMusic", "Music", "BtnSound")],
                    [comp("Music"), comp("MusicButtonLook", image=ref(HUD + "/BtnMusic", "Image"),
                                         spriteOn=UI + "music_on.svg", spriteOff=UI + "music_off.svg")]),
        # It opens the photo studio, which puts the banner away with the game's buttons until it
        # is left (a photo's popup answers in the studio, the banner still away).
        edge_button("BtnCamera", (0, 1), (LEFT_W + EDGE_BTN / 2 + CORNER_GAP, -TOP_H - EDGE_BTN / 2 - CORNER_GAP),
                    UI + "button_camera.svg", [call(STUDIO, "PhotoStudio", "Open")]),
        parents_button(),
        node("BtnRestart", [rect((0, 0), (0, 0), (0.5, 0.5), (left_x, 200), (EDGE_BTN, EDGE_BTN)),
                            image(UI + "button_back.svg"), button()], active=False),
        hidden_spot(),
        paint_strip(),
    ] + play_buttons() + [
        node("SavedSparkle", [rect((0, 0), (0, 0), (0.5, 0.5), (left_x, PLAY_TOP - PLAY_STEP), (150, 150)),
                              image(UI + "sparkle_burst.svg", raycast=False), comp("Sparkle")], active=False),
        # A look that could not be kept: its card, crossed out, where the saved sparkle would burst.
        node("LookNotSaved", [rect((0, 0), (0, 0), (0.5, 0.5), (left_x + 150, PLAY_TOP - PLAY_STEP), (240, 180)),
                              image(UI + "look_not_saved.svg", raycast=False),
                              comp("Sparkle", duration=2.0, startScale=1.0, endScale=1.1)], active=False),
    ]
    children = [
        node("SafeArea", [stretch(), comp("SafeAreaFitter")], hud),
        # The stage between the panels: a saved look's picture is cut from here.
        node("StageArea", [stretch((LEFT_W, 0, RIGHT_W, TOP_H))]),
        # Over the stage, under every popup: the photo's popup and the album open over it.
        studio_canvas(),
        unequip_popup(),
        reset_popup(),
        unlock_dialog(),
        screenshot_popup(),
        album_popup(),
        ad_test_panel(),
        # Under the finger while an item is dragged out of the item panel.
        node("DragIcon", [rect(size=(ITEM_BTN * 0.8, ITEM_BTN * 0.8)), image(raycast=False, preserveAspect=True)],
             active=False),
        parents_panel(),
        flash(),
    ]
    components = [
        comp("Canvas"),
        comp("CanvasScaler", uiScaleMode="ScaleWithScreenSize", referenceResolution=list(REF_RES), matchWidthOrHeight=1),
        comp("GraphicRaycaster"),
        comp("Locking", dialogUnlock=ref(dialog), unlock=None, unlockStars=template_ref("templates/fx/unlock_stars.json"),
             imgItem=ref(dialog + "/Panel/Item/Picture", "Image")),
        comp("LoadingReward", fillLoading=ref(dialog + "/Panel/Bar/Fill"),
             btnNo=ref(dialog + "/Panel/BtnNo", "Button"), btnYes=ref(dialog + "/Panel/BtnYes", "Button"),
             dialog=ref(dialog), countdown=ref(dialog + "/Panel/Countdown/Text", "Text")),
        # The banner covers the bottom edge: the buttons down there move up while it shows.
        # The stage's framings keep above it too: the feet, the shoes and the doll marker show whole.
        comp("BannerSpace", bottomRow=[ref(HUD + "/BtnReset"), ref(HUD + "/ItemBar"), ref(HUD + "/HiddenSpot"),
                                       ref(PAINT_STRIP)],
             stageCamera=ref(CAM, "Camera")),
    ]
    return node("Canvas", components, children)


# ---------------------------------------------------------------- the photo studio
#
# The camera button opens it: the game's buttons go, the studio's few big picture buttons come
# (the way back top left, the frames and stickers along the top, each doll's three poses down
# her side of the screen, the shutter bottom right). The photo is the stage alone, so none of
# them is in it; the frames and the crowns are on the stage, so they are.
STUDIO = "PhotoStudio"
STUDIO_UI = "Canvas/Studio"
STUDIO_ART = UI + "studio/"
STUDIO_BTN = 104
STUDIO_STEP = 118
STICKERS = ["none", "stars", "hearts", "crown"]
STUDIO_POSES = ["lean", "twirl", "hop"]
# Per doll and pose: the lean in degrees (each doll leans towards the other), the lift in world
# units, and 1 for a turn round. Held through the countdown and the photo.
POSE_VALUES = {
    "doll1": {"lean": (-10, 0, 0), "twirl": (0, 0, 1), "hop": (5, 1.3, 0)},
    "doll2": {"lean": (10, 0, 0), "twirl": (0, 0, 1), "hop": (-5, 1.3, 0)},
}
# Frames sit above every worn piece and the surprise's burst.
STICKER_ORDER = 300
# Where the crown sits on a doll, from her origin (the top of her head is 5.3 to 5.6 above it).
CROWN_OFFSET = (0, 6.1, 0)
FRAME_CORNER_PPU = 60   # the 320-pixel corner piece is 5.3 units a side
FRAME_EDGE_PPU = 64


def studio_button(name, anchor, pos, art, bindings, size=STUDIO_BTN, chosen=True):
    children = [node("Chosen", [rect(size=(size + 22, size + 22)), image(STUDIO_ART + "chosen_ring.svg", raycast=False)],
                     active=False)] if chosen else []
    return node(name, [rect(anchor, anchor, (0.5, 0.5), pos, (size, size)), image(art), button(*bindings)], children)


def studio_canvas():
    path = STUDIO_UI
    safe = path + "/SafeArea"
    studio_call = lambda method, arg=None: call(STUDIO, "PhotoStudio", method, arg)  # noqa: E731
    stickers = [studio_button("BtnSticker_" + kind, (0.5, 1), ((i - 1.5) * STUDIO_STEP, -STUDIO_BTN / 2 - 16),
                              STUDIO_ART + f"sticker_{kind}.svg", [studio_call("PickSticker", i)])
                for i, kind in enumerate(STICKERS)]
    poses = []
    for d, doll in enumerate(WARDROBE_DOLLS):
        side = (0, 1) if d == 0 else (1, 1)
        x = STUDIO_BTN / 2 + 24 if d == 0 else -STUDIO_BTN / 2 - 24
        for p, pose in enumerate(STUDIO_POSES):
            poses.append(studio_button(f"BtnPose{d + 1}_{pose}", side, (x, -196 - STUDIO_STEP * p),
                                       STUDIO_ART + f"pose_{doll['id']}_{pose}.svg",
                                       [studio_call("PickPose", d * len(STUDIO_POSES) + p)]))
    shutter = studio_button("BtnShutter", (1, 0), (-110, 110), STUDIO_ART + "shutter.svg", [studio_call("Shoot")],
                            size=150, chosen=False)
    pips = [node(f"Pip{i}", [rect(pos=(-70 + 70 * i, -150), size=(48, 48)),
                             image(STUDIO_ART + "pip_on.svg", raycast=False)]) for i in range(3)]
    countdown = node("StudioCountdown", [rect(size=(240, 240)), image(STUDIO_ART + "countdown_disc.svg", raycast=False)], [
        node("Number", [stretch((0, 12, 0, 0)), text("3", 150, "#ff5c9a")]),
    ] + pips, active=False)
    back = studio_button("BtnBack", (0, 1), (STUDIO_BTN / 2 + 24, -STUDIO_BTN / 2 - 16), UI + "button_back.svg",
                         [studio_call("Close")], size=112, chosen=False)
    # The whole screen catches taps, so that none reaches the stage or the buttons beneath: a tap
    # on a doll gives her her next pose, any other pops.
    return node("Studio", [stretch(), image(color="#ffffff00"),
                           comp("StudioStageTap", studio=ref(STUDIO, "PhotoStudio")),
                           comp("CloseOnBackKey", closeButton=ref(safe + "/BtnBack", "Button"))], [
        node("SafeArea", [stretch(), comp("SafeAreaFitter")], [
            node("Choices", [stretch()], stickers + poses + [shutter]),
            countdown,
            back,
        ]),
    ], active=False)


def studio_root():
    ui = STUDIO_UI + "/SafeArea"
    poses = [list(POSE_VALUES[d["id"]][p]) for d in WARDROBE_DOLLS for p in STUDIO_POSES]
    return node(STUDIO, [comp(
        "PhotoStudio",
        screen=ref(CAM, SCREEN),
        studio=ref(STUDIO_UI),
        hidden=[ref(HUD), ref("DollMarker")],
        choices=ref(ui + "/Choices"),
        poseButtons=[ref(f"{ui}/Choices/BtnPose{d + 1}_{p}") for d in range(len(WARDROBE_DOLLS)) for p in STUDIO_POSES],
        stickerButtons=[ref(f"{ui}/Choices/BtnSticker_{k}") for k in STICKERS],
        poses=poses,
        feet=[0, -6.75, 0],
        stickers=[None, ref("StudioStickers/FrameStars"), ref("StudioStickers/FrameHearts"), ref("StudioStickers/Crowns")],
        crownSticker=STICKERS.index("crown"),
        crownOffset=list(CROWN_OFFSET),
        countdown=ref(ui + "/StudioCountdown"),
        countdownText=ref(ui + "/StudioCountdown/Number", "Text"),
        pips=[ref(f"{ui}/StudioCountdown/Pip{i}", "Image") for i in range(3)],
        pipOn=STUDIO_ART + "pip_on.svg",
        pipOff=STUDIO_ART + "pip_off.svg",
        countSounds=[ref(f"{STUDIO}/SfxCount{n}", "AudioSource") for n in (3, 2, 1)],
        countStepSec=1.0,
        manager=ref(SHOTS, "ScreenshotManager"),
    )], [
        # A bell for each of 3, 2 and 1; they follow the parents' sounds switch.
        node(f"SfxCount{n}", [comp("AudioSource", clip=f"audio/count{n}.wav", loop=False, playOnAwake=False, volume=1),
                              comp("AudioS", key=SOUNDS_KEY)])
        for n in (3, 2, 1)
    ])


def studio_stickers():
    """The frames, kept at the corners and edges of the camera's view, and a crown per doll."""
    cam = ref(CAM, "Camera")

    def piece(name, art, ppu, anchor, half):
        # The art is drawn for the left corners and the edges' middles: the right corners are their
        # mirror images.
        sx = -1 if anchor[0] > 0 else 1
        sy = 1
        offset = [-anchor[0] * half[0], -anchor[1] * half[1]]
        return node(name, [comp("SpriteRenderer", sprite=sprite(art, ppu), sortingOrder=STICKER_ORDER),
                           comp("ViewAnchor", view=cam, anchor=list(anchor), offset=offset, referenceSize=9)],
                    scale=(sx, sy, 1))

    def frame(kind):
        art = lambda place, part: f"art/studio/frame_{kind}_{place}_{part}.svg"  # noqa: E731
        ch = 320 / FRAME_CORNER_PPU / 2
        eh = (480 / FRAME_EDGE_PPU / 2, 90 / FRAME_EDGE_PPU / 2)
        return node("Frame" + kind.capitalize(), [], [
            piece("TopLeft", art("top", "corner"), FRAME_CORNER_PPU, (-1, 1), (ch, ch)),
            piece("TopRight", art("top", "corner"), FRAME_CORNER_PPU, (1, 1), (ch, ch)),
            piece("BottomLeft", art("bottom", "corner"), FRAME_CORNER_PPU, (-1, -1), (ch, ch)),
            piece("BottomRight", art("bottom", "corner"), FRAME_CORNER_PPU, (1, -1), (ch, ch)),
            piece("Top", art("top", "edge"), FRAME_EDGE_PPU, (0, 1), eh),
            piece("Bottom", art("bottom", "edge"), FRAME_EDGE_PPU, (0, -1), eh),
        ], active=False)

    crowns = node("Crowns", [], [
        node(f"Crown{d + 1}", [comp("SpriteRenderer", sprite=sprite("art/studio/crown.svg", 64), sortingOrder=60)],
             active=False)
        for d in range(len(WARDROBE_DOLLS))
    ], active=False)
    return node("StudioStickers", [], [frame("stars"), frame("hearts"), crowns])


def gate_canvas():
    """The gate above everything, the parents' panel and an ad it opens over included; as the
    last root its back-key handler is the front-most one."""
    return node(GATE_CANVAS, [
        comp("Canvas", sortingOrder=ABOVE_ADS),
        comp("CanvasScaler", uiScaleMode="ScaleWithScreenSize", referenceResolution=list(REF_RES), matchWidthOrHeight=1),
        comp("GraphicRaycaster"),
    ], [gate_dialog()])


def dress_up_scene(wardrobe):
    never_empty = wardrobe.manifest["neverEmpty"]
    cant_be_empty = [f"{d['slotPrefix']}{s}" for d in wardrobe.manifest["dolls"] for s in never_empty]
    # A tap on the background must not offer to take the scene away.
    cant_be_empty.append("BackgroundPicture")
    common_defaults = [item_ref(it) for g in wardrobe.shared for it in g["items"] if it["data"].get("default")]
    screen_fields = {
        "panelDollSelection": None,
        "dollInsteadOfSelector": ref("Wardrobe/Doll1Wardrobe"),
        "itemGroupsLists": [ref("Wardrobe/Doll1Wardrobe"), ref("Wardrobe/Doll2Wardrobe"), ref("Wardrobe/SceneWardrobe")],
        "itemsEquippedByDefault": common_defaults,
        "slotsThatCantBeEmpty": cant_be_empty,
        "popupScreenshot": ref("Canvas/PopupScreenshot"),
        "popupUnequipQ": ref("Canvas/PopupUnequipQ"),
        "imgItemToUnequip": ref("Canvas/PopupUnequipQ/Panel/ImgItem", "Image"),
        "cameraTransitionDurationSec": CAMERA_GLIDE_SEC,
        "buttonSafeRight": [ref(HUD + "/BtnMusic"), ref(HUD + "/BtnParents")],
        "buttonSafeLeft": [ref(HUD + "/BtnCycleList"), ref(HUD + "/BtnReset"), ref(HUD + "/BtnAlbum"),
                           ref(HUD + "/BtnSaveLook"), ref(HUD + "/BtnSurprise"), ref(HUD + "/BtnUndo"),
                           ref(HUD + "/BtnCamera")],
        "restartBtn": ref(HUD + "/BtnRestart"),
        "undoBtn": ref(HUD + "/BtnUndo", "Button"),
        "surpriseSparkle": ref("SurpriseSparkle"),
        "paintStrip": ref(PAINT_STRIP),
        "colourSwatches": [ref(f"{PAINT_STRIP}/Colour{k}") for k in range(SWATCH_COLOURS)],
        "patternSwatches": [ref(f"{PAINT_STRIP}/{p.capitalize()}") for p in SWATCH_PATTERNS],
        "paintSparkle": ref("PaintSparkle"),
        # Beside the left column, for the doll on the right.
        "paintStripLeftX": LEFT_W + 4,
        # In the stage's top corners: a framing moved aside for the strip keeps the heads from under them.
        "stageButtons": [ref(HUD + "/BtnCamera"), ref(HUD + "/BtnParents")],
        "album": ref("Canvas/PopupAlbum", "AlbumScreen"),
        "lookPictureArea": ref("Canvas/StageArea", "RectTransform"),
        "dragIcon": ref("Canvas/DragIcon"),
        "dollMarker": ref("DollMarker"),
        "dollMarkerOffset": list(MARKER_OFFSET),
        "unmarkedLists": [ref("Wardrobe/SceneWardrobe")],
        "popupResetQ": ref("Canvas/PopupResetQ"),
        "listPortrait": ref(HUD + "/BtnCycleList/Icon", "Image"),
        "giggleSound": ref("Sfx/SfxGiggle", "AudioSource"),
    }
    camera = node(CAM, [
        comp("Camera", orthographicSize=9, backgroundColor="#fbe3f1"),
        comp("TouchScreen", rootUICanvas=ref("Canvas"), tapTolerancePixels=10),
        comp("GameDressUp", **screen_fields),
    ], position=(0, 0, CAMERA_Z), tag="MainCamera")
    roots = [
        camera,
        wardrobe_root(wardrobe),
        canvas_root(wardrobe),
        node("EventSystem", [comp("EventSystem")]),
        turn_device_canvas(),
        # Drawn over the background and under the doll.
        node("DollMarker", [comp("SpriteRenderer", sprite=sprite(UI + "doll_marker.svg", 40), sortingOrder=2)]),
        node("SurpriseSparkle", [comp("SpriteRenderer", sprite=sprite(UI + "sparkle_burst.svg", 28), sortingOrder=200),
                                 comp("Sparkle", duration=0.9)], active=False),
        # Over the item a swatch has just recoloured.
        node("PaintSparkle", [comp("SpriteRenderer", sprite=sprite(UI + "sparkle_burst.svg", 56), sortingOrder=200),
                              comp("Sparkle", duration=0.6)], active=False),
        node("Music", [comp("AudioSource", clip="audio/music_loop.ogg", loop=True, playOnAwake=True, volume=1),
                       comp("AudioS")]),
        node("AdsIniter", [comp("CarefulAdmobIniter")]),
        node("AdsRewarded", [comp("CarefulRewardAdmobAds")]),
        node("AdsInterstitial", [comp("InterstitialAds")]),
        node("AdsBanner", [comp("BannerAds")]),
        sfx_root(),
        # Frees the pictures of backgrounds taken off; it stays for the rest of the run.
        # The resource folder's setting sits beside it.
        node("DynamicUnloader", [comp("DynamicUnloader"), comp("PathSetting")]),
        node(GATE, [
            comp("ParentGateController", dialigParentGate=ref(GATE_CANVAS + "/DialogParentGate"),
                 inputField=ref(GATE_CANVAS + "/DialogParentGate/Panel/Input", "InputField"), typeItemPG="more",
                 message=ref(GATE_CANVAS + "/DialogParentGate/Panel/Message", "Text"), currentPartMsg="gate_question",
                 locNumbers=["gate_one", "gate_two", "gate_three"], buzz=ref(GATE, "AudioSource")),
            comp("PrivacyPolicy"),
            # A wrong answer's soft buzz.
            comp("AudioSource", clip="audio/buzz.wav", loop=False, playOnAwake=False, volume=0.8),
        ]),
        studio_root(),
        studio_stickers(),
        node(SHOTS, [
            # One picture the width of a 720p screen, in the screen's own shape.
            # A photo of the stage alone: no buttons, no banner.
            comp("ScreenshotManager", sizes=[[1280, 0]], stageOnly=True,
                 onCaptured=[call(SHOTS, "CameraFlash", "Play")]),
            comp("PhotosInAlbum", screen=ref(CAM, SCREEN)),
            comp("ScreenPopupLocalize", popupScreenshot=ref("Canvas/PopupScreenshot"),
                 thumbnail=ref("Canvas/PopupScreenshot/Panel/Frame/Thumbnail", "Image")),
            comp("AudioSource", clip="audio/shutter.wav", loop=False, playOnAwake=False, volume=1),
            comp("AudioS", key=SOUNDS_KEY),
            comp("CameraFlash", flash=ref("Canvas/Flash", "Image"), shutter=ref(SHOTS, "AudioSource")),
        ]),
        gate_canvas(),
    ]
    write_json("scenes/GameDressUp.json", {"roots": roots})


# ---------------------------------------------------------------- star effects and the frame counter
#
# Star effects are small UI trees: a starFxController and three stars that pop in one by
# one. The five families differ in their picture, each in two arrangements; background
# effects are one large moving picture. As effects of the authors' scene each has its own
# canvas and the "Effects" tag, so a replay finds and removes them.
FX = "art/fx/"
FX_FAMILIES = ["gold", "heart", "flower", "twinkle", "gem"]
FX_LAYOUTS = {
    "row": [(-190, 200, 150), (0, 200, 150), (190, 200, 150)],
    "arc": [(-210, 160, 130), (0, 250, 180), (210, 160, 130)],
}
FX_BACKGROUNDS = [("rays", "anim/fx_spin.json"), ("confetti", "anim/fx_drift.json"), ("glow", "anim/fx_pulse.json")]
EFFECTS_TAG = "Effects"


def fx_canvas(order):
    return [comp("Canvas", sortingOrder=order),
            comp("CanvasScaler", uiScaleMode="ScaleWithScreenSize", referenceResolution=list(REF_RES), matchWidthOrHeight=1)]


def fx_star(i, picture, x, y, size):
    return node(f"Star{i + 1}", [rect(pos=(x, y), size=(size, size)),
                                 image(picture, raycast=False, preserveAspect=True),
                                 comp("Animator", controller="anim/fx_star_pop.json")])


def stars_controller(sparkle):
    return comp("starFxController", starFX=[ref(f"Star{i + 1}") for i in range(3)], ea=3, delay=0.5, sparkle=sparkle)


def star_effect_template(family, layout):
    stars = [fx_star(i, FX + f"star_{family}.svg", *spot) for i, spot in enumerate(FX_LAYOUTS[layout])]
    return node(f"StarFx_{family}_{layout}", fx_canvas(50) + [stretch(), stars_controller(True)], stars,
                tag=EFFECTS_TAG)


def bg_effect_template(name, anim):
    fx = node("Fx", [rect(size=(900, 900)), image(FX + f"bg_{name}.svg", raycast=False),
                     comp("Animator", controller=anim)])
    return node(f"BgFx_{name}", fx_canvas(40) + [stretch()], [fx], tag=EFFECTS_TAG)


def unlock_stars_template():
    """Three gold stars over an item's button as it is unlocked, each with the sparkle."""
    spots = [(-42, 30, 52), (0, 52, 64), (42, 30, 52)]
    stars = [fx_star(i, FX + "star_gold.svg", *spot) for i, spot in enumerate(spots)]
    return node("UnlockStars", [stretch(), stars_controller(True)], stars)


def fps_counter_template():
    # Bottom middle: the one place no screen puts a button.
    label = node("Text", [rect((0.5, 0), (0.5, 0), (0.5, 0), (0, 6), (220, 36)),
                          text("fps: 0", 22, "#3b2340", align="LowerCenter")])
    return node("FpsCounter", fx_canvas(1000) + [stretch(), comp("FpsCounter", text=ref("Text", "Text"))], [label])


def write_fx_templates():
    for family in FX_FAMILIES:
        for layout in FX_LAYOUTS:
            write_json(f"templates/fx/stars/{family}_{layout}.json", star_effect_template(family, layout))
    for name, anim in FX_BACKGROUNDS:
        write_json(f"templates/fx/bg/{name}.json", bg_effect_template(name, anim))
    write_json("templates/fx/unlock_stars.json", unlock_stars_template())
    write_json("templates/ui/fps_counter.json", fps_counter_template())
    pop = {
        "parameters": {},
        "defaultState": "Pop",
        "clips": {
            "Pop": {"length": 0.35, "tracks": [
                {"path": "", "property": "scale", "keys": [[0, [0, 0]], [0.2, [1.3, 1.3]], [0.35, [1, 1]]]},
                {"path": "", "property": "rotation", "keys": [[0, -40], [0.35, 0]]}]},
            "Twinkle": {"loop": True, "length": 1.2, "tracks": [
                {"path": "", "property": "scale", "keys": [[0, [1, 1]], [0.6, [1.08, 1.08]], [1.2, [1, 1]]]}]},
        },
        "states": {"Pop": {"clip": "Pop", "transitions": [{"to": "Twinkle", "exitTime": 1.0}]},
                   "Twinkle": {"clip": "Twinkle"}},
    }
    spin = {"parameters": {}, "defaultState": "Spin",
            "clips": {"Spin": {"loop": True, "length": 12, "tracks": [
                {"path": "", "property": "rotation", "keys": [[0, 0], [12, 360]]}]}},
            "states": {"Spin": {"clip": "Spin"}}}
    drift = {"parameters": {}, "defaultState": "Drift",
             "clips": {"Drift": {"loop": True, "length": 4, "tracks": [
                 {"path": "", "property": "position", "keys": [[0, [0, 24]], [2, [0, -24]], [4, [0, 24]]]}]}},
             "states": {"Drift": {"clip": "Drift"}}}
    pulse = {"parameters": {}, "defaultState": "Pulse",
             "clips": {"Pulse": {"loop": True, "length": 2, "tracks": [
                 {"path": "", "property": "scale", "keys": [[0, [1, 1]], [1, [1.15, 1.15]], [2, [1, 1]]]},
                 {"path": "", "property": "alpha", "keys": [[0, 0.8], [1, 1], [2, 0.8]]}]}},
             "states": {"Pulse": {"clip": "Pulse"}}}
    write_json("anim/fx_star_pop.json", pop)
    write_json("anim/fx_spin.json", spin)
    write_json("anim/fx_drift.json", drift)
    # The empty album's save button beckons: a beat, then a rest, at a few poses a second, so
    # that an open album draws a few frames a second rather than every one.
    beckon = {"parameters": {}, "defaultState": "Beckon",
              "clips": {"Beckon": {"loop": True, "length": 3, "fps": 15, "tracks": [
                  {"path": "", "property": "scale", "keys": [[0, [1, 1]], [0.4, [1.15, 1.15]], [0.8, [1, 1]]]},
                  {"path": "", "property": "alpha", "keys": [[0, 0.8], [0.4, 1], [0.8, 0.8]]}]}},
              "states": {"Beckon": {"clip": "Beckon"}}}
    write_json("anim/fx_pulse.json", pulse)
    write_json("anim/fx_beckon.json", beckon)


def sfx_root():
    """A pop for every tap on a button or toy, a sparkle for unlocks, a doll's giggle; they
    follow the parents' sounds switch, not the music's."""
    def source(name, clip):
        return node(name, [comp("AudioSource", clip=clip, loop=False, playOnAwake=False, volume=1),
                           comp("AudioS", key=SOUNDS_KEY)])
    return node("Sfx", [comp("TapSounds", pop=ref("Sfx/SfxPop", "AudioSource"), sparkle=ref("Sfx/SfxSparkle", "AudioSource"))], [
        source("SfxPop", "audio/pop.wav"),
        source("SfxSparkle", "audio/sparkle.wav"),
        source("SfxGiggle", "audio/giggle.wav"),
    ])


def effects_scene():
    """The authors' scene: buttons bound to the four choices of the effect controller."""
    def fx_button(name, x, y, method, arg, label=None, picture=None):
        children = []
        if picture:
            children.append(node("Icon", [rect(size=(62, 62)), image(picture, raycast=False, preserveAspect=True)]))
        if label:
            children.append(node("Label", [rect(size=(96, 40)), text(label, 20, TEXT_DARK)]))
        return node(name, [rect((0.5, 0), (0.5, 0), (0.5, 0.5), (x, y), (90, 90)), image(UI + "item_button.svg"),
                           button(call("Effects", "vfxController", method, arg))], children)

    def row(title_text, y, entries):
        x0 = -((len(entries) - 1) * 100) / 2 + 120
        label = node(f"Title{y}", [rect((0.5, 0), (0.5, 0), (1, 0.5), (x0 - 60, y), (260, 40)),
                                   text(title_text, 22, TEXT_DARK, align="MiddleRight")])
        return [label] + [fx_button(name, x0 + i * 100, y, method, arg, lab, pic)
                          for i, (name, method, arg, lab, pic) in enumerate(entries)]

    families = [(f"BtnFamily{i}", "ChangedStarImage", i, None, FX + f"star_{f}.svg") for i, f in enumerate(FX_FAMILIES)]
    layouts = [(f"BtnEffect{i}", "ChangedStarFX", i, name, None) for i, name in enumerate(FX_LAYOUTS)]
    levels = [(f"BtnLevel{i}", "ChangedLevel", i, str(i), None) for i in range(4)]
    backgrounds = [("BtnBg0", "ChangedBgFx", 0, "none", None)] + [
        (f"BtnBg{i + 1}", "ChangedBgFx", i + 1, name, None) for i, (name, _) in enumerate(FX_BACKGROUNDS)]
    fps = node("Fps", [rect((0, 1), (0, 1), (0, 1), (12, -8), (220, 40)), text("fps: 0", 24, TEXT_DARK, align="UpperLeft")])
    canvas = node("Canvas", fx_canvas(100) + [comp("GraphicRaycaster"), comp("FpsCounter", text=ref("Canvas/Fps", "Text"))],
                  row("Stars", 320, families) + row("Arrangement", 230, layouts) + row("How many", 140, levels)
                  + row("Background", 50, backgrounds) + [fps])
    fields = {f"starFx0{i + 1}Prefabs": [template_ref(f"templates/fx/stars/{fam}_{layout}.json") for layout in FX_LAYOUTS]
              for i, fam in enumerate(FX_FAMILIES)}
    fields["bgFxPrefabs"] = [None] + [template_ref(f"templates/fx/bg/{name}.json") for name, _ in FX_BACKGROUNDS]
    roots = [
        node(CAM, [comp("Camera", orthographicSize=9, backgroundColor="#f6d5ee")], position=(0, 0, CAMERA_Z), tag="MainCamera"),
        canvas,
        node("EventSystem", [comp("EventSystem")]),
        node("Effects", [comp("vfxController", **fields)]),
        sfx_root(),
        # For authors checking a layout on a device's screen: logs its size every frame when switched on.
        node("Diagnostics", [comp("DynamicScreenPosition", enabled=False)]),
    ]
    write_json("scenes/Effects.json", {"roots": roots})


# ---------------------------------------------------------------- the loading scene

def turn_device_canvas():
    """Over everything while the screen is upright: a picture asking to turn the device. It
    takes every tap, so nothing behind it changes unseen."""
    return node("TurnDevice", [
        comp("Canvas", sortingOrder=900),
        comp("CanvasScaler", uiScaleMode="ScaleWithScreenSize", referenceResolution=[720, 1280], matchWidthOrHeight=0),
        comp("GraphicRaycaster"),
        comp("PortraitHint", hint=ref("TurnDevice/Hint")),
    ], [
        node("Hint", [stretch(), image(color="#fbe3f1")], [
            node("TurnPicture", [rect(size=(560, 560)),
                                 image(UI + "turn_device.svg", raycast=False, preserveAspect=True)]),
        ], active=False),
    ])


def loading_scene():
    frame_w = 640
    s = frame_w / 1000
    bar = node("Bar", [rect(pos=(0, -205), size=(frame_w, 120 * s)), image(UI + "loading_bar_frame.svg", raycast=False)], [
        node("Fill", [rect((0, 1), (0, 1), (0, 1), (20 * s, -20 * s), (960 * s, 76 * s)),
                      image(UI + "loading_bar_fill.svg", raycast=False, type="Filled", fillMethod="Horizontal",
                            fillOrigin="Left", fillAmount=0)]),
    ])
    canvas = node("Canvas", [
        comp("Canvas"),
        comp("CanvasScaler", uiScaleMode="ScaleWithScreenSize", referenceResolution=list(REF_RES), matchWidthOrHeight=1),
    ], [
        # 2:1 at the canvas's fixed height: it covers every screen from 4:3 to 2:1, and its
        # mirror images at its sides the wider ones.
        node("Background", [rect(size=(1440, 720)), image(UI + "loading_bg.svg", raycast=False)], [
            node("Mirror" + side, [rect(pos=(x, 0), size=(1440, 720)), image(UI + "loading_bg.svg", raycast=False)],
                 scale=(-1, 1, 1))
            for side, x in (("Left", -1440), ("Right", 1440))
        ]),
        node("Logo", [rect(pos=(0, 95), size=(760, 380)), image(UI + "logo.svg", raycast=False, preserveAspect=True)]),
        node("Title", [rect(pos=(0, -110), size=(900, 90)), text(TERMS["en"]["game_title"], 58, TEXT_DARK), localized("game_title")]),
        bar,
        node("LoadingText", [rect(pos=(0, -275), size=(600, 60)), text(TERMS["en"]["loading"], 30, TEXT_DARK), localized("loading")]),
        # The icon licence asks for credit where players can see it.
        node("Credits", [rect((0.5, 0), (0.5, 0), (0.5, 0), (0, 8), (1200, 28)),
                         text(TERMS["en"]["credits_icons"], 16, TEXT_DARK), localized("credits_icons")]),
    ])
    roots = [
        node(CAM, [comp("Camera", orthographicSize=5, backgroundColor="#f6d5ee")], position=(0, 0, CAMERA_Z),
             tag="MainCamera"),
        canvas,
        node("Loader", [comp("Loading", fill=ref("Canvas/Bar/Fill", "Image"))]),
        turn_device_canvas(),
    ]
    write_json("scenes/Loading.json", {"roots": roots})


# ---------------------------------------------------------------- terms

# Terms of earlier scenes that nothing shows any more.
RETIRED_TERMS = ["screenshot_saved"]


# In a browser the camera's picture goes to the downloads, not to an album: these terms stand in
# for the usual ones there (loc/web/).
BROWSER_TERMS = {
    "en": {"ScreenSuccessed": "Picture saved to your downloads: "},
    "fr": {"ScreenSuccessed": "Photo enregistrée dans vos téléchargements : "},
}


def write_terms():
    for lang, terms in BROWSER_TERMS.items():
        write_json(f"loc/web/{lang}.json", terms, header=False)
    for lang, terms in TERMS.items():
        path = os.path.join(CONTENT, "loc", f"{lang}.json")
        with open(path, encoding="utf-8") as f:
            table = json.load(f)
        for term in RETIRED_TERMS:
            table.pop(term, None)
        table.update(terms)
        with open(path, "w", encoding="utf-8") as f:
            f.write(json.dumps(table, indent=2, ensure_ascii=False) + "\n")


def main():
    # Another manifest may be given, to check it: nothing is written while it has errors.
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "tools", "wardrobe.json")
    try:
        with open(path, encoding="utf-8") as f:
            manifest = json.load(f)
    except (OSError, ValueError) as e:
        sys.exit("gen_scenes: cannot read the manifest %s: %s" % (path, e))
    errors = check_pictures(manifest) + check_toys(manifest)
    if errors:
        shown = os.path.relpath(path, ROOT) if os.path.abspath(path).startswith(ROOT + os.sep) else path
        for e in errors:
            print("%s: %s" % (shown, e), file=sys.stderr)
        print("gen_scenes: %d error(s) in %s; nothing was written" % (len(errors), shown), file=sys.stderr)
        sys.exit(1)
    global OUT
    OUT = outputs.Outputs("gen_scenes", CONTENT)
    wardrobe = Wardrobe(manifest)
    WARDROBE_DOLLS[:] = wardrobe.dolls
    FRAMINGS["hat"] = hat_framing(wardrobe)
    write_item_templates(wardrobe)
    write_doll_templates(wardrobe)
    write_animations()
    write_toy_animations(manifest)
    write_fx_templates()
    dress_up_scene(wardrobe)
    effects_scene()
    loading_scene()
    write_terms()
    status = OUT.finish()
    print("gen_scenes: scenes, templates, animations and terms under", os.path.relpath(CONTENT, ROOT))
    return status


if __name__ == "__main__":
    sys.exit(main())
