"""A generator's runs never lose an author's file or manifest entry (tools/outputs.py)."""
import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools'))
import outputs  # noqa: E402


class OutputsTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = self.tmp.name
        self.base = os.path.join(self.root, 'content')
        os.makedirs(self.base)

    def tearDown(self):
        self.tmp.cleanup()

    def path(self, rel):
        return os.path.join(self.base, rel)

    def put(self, rel, text):
        os.makedirs(os.path.dirname(self.path(rel)), exist_ok=True)
        with open(self.path(rel), 'w') as f:
            f.write(text)

    def read(self, rel):
        with open(self.path(rel)) as f:
            return f.read()

    def run_tool(self, files):
        out = outputs.Outputs('tool', self.base, root=self.root)
        for rel, text in files.items():
            out.write(rel, text)
        return out, out.finish()

    def test_files_of_others_and_edited_files_survive_a_run(self):
        self.put('art/authored.svg', 'mine')
        self.put('art/same_name.svg', 'author')
        out, status = self.run_tool({'art/a.svg': 'a1', 'art/edited.svg': 'e1', 'art/stale.svg': 's'})
        self.assertEqual(status, 0)
        self.put('art/edited.svg', 'hand edit')
        out, status = self.run_tool({'art/a.svg': 'a2', 'art/edited.svg': 'e2', 'art/same_name.svg': 'tool'})
        self.assertEqual(self.read('art/authored.svg'), 'mine', 'never the tool\'s: never removed')
        self.assertEqual(self.read('art/same_name.svg'), 'author', 'an author\'s file of a name the tool now makes')
        self.assertEqual(self.read('art/edited.svg'), 'hand edit')
        self.assertEqual(self.read('art/a.svg'), 'a2')
        self.assertFalse(os.path.exists(self.path('art/stale.svg')), 'the tool\'s own file it no longer makes')
        self.assertEqual(out.removed, ['content/art/stale.svg'])
        self.assertEqual(out.changed, ['content/art/a.svg'])
        self.assertEqual(len(out.kept), 2)
        self.assertEqual(status, 1, 'a kept file is worth a look')

    def test_without_a_record_nothing_is_removed(self):
        self.put('art/old.svg', 'x')
        self.run_tool({'art/a.svg': 'a'})
        self.assertTrue(os.path.exists(self.path('art/old.svg')))

    def test_manifest_entries_added_or_edited_by_hand_are_kept(self):
        made = [{'id': 'tops', 'icon': 't.svg', 'items': [{'id': 'top1', 'lockable': False},
                                                           {'id': 'top2', 'lockable': False},
                                                           {'id': 'gone', 'lockable': False}]}]
        out = outputs.Outputs('tool', self.base, root=self.root)
        first = outputs.merge_entries(out, made, None, 'd/', ['items'], [])
        out.finish()
        edited = json.loads(json.dumps(first))
        items = edited[0]['items']
        items[1]['lockable'] = True                              # an edit of the tool's entry
        items.insert(1, {'id': 'my_top', 'lockable': False})     # an author's item after top1
        edited.insert(0, {'id': 'capes', 'items': []})            # an author's group first
        made_again = [{'id': 'tops', 'icon': 't2.svg', 'items': [{'id': 'top1', 'lockable': False},
                                                                  {'id': 'top2', 'lockable': False}]}]
        out = outputs.Outputs('tool', self.base, root=self.root)
        notes = []
        merged = outputs.merge_entries(out, made_again, edited, 'd/', ['items'], notes)
        self.assertEqual([g['id'] for g in merged], ['capes', 'tops'])
        self.assertEqual(merged[1]['icon'], 't2.svg', 'the tool\'s own unedited field follows the tool')
        self.assertEqual([i['id'] for i in merged[1]['items']], ['top1', 'my_top', 'top2'])
        self.assertTrue(merged[1]['items'][2]['lockable'], 'the hand edit stays')
        self.assertEqual(len(notes), 3, notes)


if __name__ == '__main__':
    unittest.main()
