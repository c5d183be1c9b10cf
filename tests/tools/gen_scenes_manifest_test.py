#!/usr/bin/env python3
"""The scene generator's manifest checks: a broken entry is named, and nothing is written."""
import copy
import json
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools"))

import gen_scenes  # noqa: E402

with open(os.path.join(ROOT, "tools", "wardrobe.json"), encoding="utf-8") as f:
    SHIPPED = json.load(f)


def backgrounds(manifest):
    return {it["id"]: it for g in manifest["shared"]["groups"] if g["id"] == "backgrounds" for it in g["items"]}


class ToyChecks(unittest.TestCase):
    def test_the_shipped_manifest_is_clean(self):
        self.assertEqual(gen_scenes.check_pictures(SHIPPED) + gen_scenes.check_toys(SHIPPED), [])

    def test_each_broken_toy_is_named_with_what_is_wrong(self):
        cases = [
            ("a missing picture", "castle", lambda t: t.update(picture="art/toys/nothere.svg"),
             "backgrounds/castle toys[0] (bounce): picture 'art/toys/nothere.svg' is not an SVG file under content/art/"),
            ("a picture outside the art", "castle", lambda t: t.update(picture="../../etc/passwd"),
             "backgrounds/castle toys[0] (bounce): picture '../../etc/passwd' is not an SVG file under content/art/"),
            ("an unknown kind", "castle", lambda t: t.update(kind="spin"),
             "backgrounds/castle toys[0]: kind 'spin' is not one of bounce, float, walker, kids, microphone"),
            ("a missing field", "castle", lambda t: t.pop("size"), "backgrounds/castle toys[0] (bounce): size is missing"),
            ("a misspelt field", "castle", lambda t: t.update(sise=[1, 2]),
             "backgrounds/castle toys[0] (bounce): sise is not a field of a bounce toy"),
            ("a place that is not two numbers", "castle", lambda t: t.update(place=[1, "2"]),
             "backgrounds/castle toys[0] (bounce): place must be two numbers (pixels of the background)"),
            ("a size of nothing", "castle", lambda t: t.update(size=[0, 10]),
             "backgrounds/castle toys[0] (bounce): size must be more than 0 pixels each way"),
            ("a sound the game does not have", "castle", lambda t: t.update(sound="croak"),
             "backgrounds/castle toys[0] (bounce): sound 'croak' is not one of pop"),
            ("a walker without an end", "garden", lambda t: t.update(path=[[0, 0]]),
             "backgrounds/garden toys[0] (walker): path must be two points, where it starts and where it ends"),
            ("an unknown gait", "garden", lambda t: t.update(gait="fly"),
             "backgrounds/garden toys[0] (walker): gait 'fly' is not one of walk, swim"),
            ("kids with one picture", "beach", lambda t: t.update(picture="art/toys/boy.svg"),
             "backgrounds/beach toys[0] (kids): picture must be two pictures, the boy's and the girl's"),
            ("two toys of one name", "nightsky", lambda t: t.update(name="Lantern2"),
             # found on the second of the two
             "backgrounds/nightsky toys[1] (float): another toy of nightsky is named Lantern2"),
        ]
        for what, item, breaks, error in cases:
            with self.subTest(what):
                manifest = copy.deepcopy(SHIPPED)
                breaks(backgrounds(manifest)[item]["toys"][0])
                self.assertIn(error, gen_scenes.check_toys(manifest))

    def test_a_missing_item_picture_is_named(self):
        manifest = copy.deepcopy(SHIPPED)
        item = manifest["dolls"][0]["groups"][0]["items"][0]
        item["layers"][0]["sprite"] = "art/dolls/nothere.svg"
        where = "%s/%s/%s layers[0]" % (manifest["dolls"][0]["id"], manifest["dolls"][0]["groups"][0]["id"], item["id"])
        self.assertEqual(gen_scenes.check_pictures(manifest),
                         ["%s: sprite 'art/dolls/nothere.svg' is not a file under content/" % where])

    def test_a_skins_broken_face_part_is_named(self):
        cases = [
            ("a missing picture", lambda face: face["lids"].update(sprite="art/dolls/nolids.svg"),
             "face.lids: sprite 'art/dolls/nolids.svg' is not a file under content/"),
            ("a part the face has not", lambda face: face.update(wink=face.pop("lids")),
             'face has the parts {"smile": '),
        ]
        for what, breaks, error in cases:
            with self.subTest(what):
                manifest = copy.deepcopy(SHIPPED)
                skin = next(g for g in manifest["dolls"][0]["groups"] if g["id"] == "skin")["items"][0]
                breaks(skin["face"])
                errors = gen_scenes.check_pictures(manifest)
                self.assertEqual(len(errors), 1, errors)
                self.assertIn("doll1/skin/%s" % skin["id"], errors[0])
                self.assertIn(error, errors[0])

    def test_a_broken_manifest_writes_nothing_and_says_why(self):
        manifest = copy.deepcopy(SHIPPED)
        backgrounds(manifest)["castle"]["toys"][0]["picture"] = "art/toys/nothere.svg"
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "wardrobe.json")
            with open(path, "w", encoding="utf-8") as f:
                json.dump(manifest, f)
            scene = os.path.join(ROOT, "content", "scenes", "GameDressUp.json")
            before = os.stat(scene).st_mtime_ns
            run = subprocess.run([sys.executable, os.path.join(ROOT, "tools", "gen_scenes.py"), path],
                                 capture_output=True, text=True)
        self.assertEqual(run.returncode, 1)
        self.assertNotIn("Traceback", run.stderr)
        self.assertIn(path + ": backgrounds/castle toys[0] (bounce): picture 'art/toys/nothere.svg'", run.stderr)
        self.assertIn("1 error(s) in " + path + "; nothing was written", run.stderr)
        self.assertEqual(os.stat(scene).st_mtime_ns, before)


class ToyNodes(unittest.TestCase):
    def test_a_walker_s_animation_follows_its_path(self):
        toy = {"kind": "walker", "name": "W", "figure": "F", "picture": "art/toys/walker.svg",
               "path": [[100, 500], [1900, 410]], "size": [10, 10], "gait": "walk", "animation": "anim/w.json"}
        keys = gen_scenes.toy_animation(toy)["clips"]["Walk"]["tracks"][0]["keys"]
        self.assertEqual(keys[0], [0.0, [-20.0, 0.0]])
        self.assertEqual(keys[-1], [1.0, [20.0, 2.0]])
        self.assertEqual(keys[1][1][1], round(0.05 + 0.12, 3))  # a hop on every other step


if __name__ == "__main__":
    unittest.main()
