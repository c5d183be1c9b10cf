"""What a generator wrote, so that a run never loses an author's work.

Each generator keeps a record, tools/generated/<tool>.json, of every file it wrote (with a hash
of what it wrote) and, for the wardrobe manifest, of every entry it made.  With it a run:

* removes only files of its own earlier runs that it no longer makes, and only when they are
  still as it wrote them;
* never writes over a file it did not make (an author's file of the same name) nor over one of
  its files that someone has edited since: it keeps them and says so;
* prints what it added, changed, removed and kept.

Without a record (a first run) nothing is removed.  The record is checked in with the content.
"""
import hashlib
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RECORDS = os.path.join(ROOT, 'tools', 'generated')


def digest(data):
    if isinstance(data, str):
        data = data.encode('utf-8')
    return hashlib.sha1(data).hexdigest()


def file_digest(path):
    with open(path, 'rb') as f:
        return digest(f.read())


class Outputs:
    def __init__(self, tool, base, root=ROOT):
        """tool names the record; paths passed to write() are relative to base."""
        self.tool = tool
        self.base = base
        self.root = root
        self.record_path = os.path.join(root, 'tools', 'generated', tool + '.json')
        self.had_record = os.path.exists(self.record_path)
        old = {}
        if self.had_record:
            with open(self.record_path, encoding='utf-8') as f:
                old = json.load(f)
        self.old_files = old.get('files', {})
        self.old_entries = old.get('entries', {})
        self.files = {}
        self.entries = {}
        self.added, self.changed, self.removed, self.kept = [], [], [], []
        self.unchanged = 0

    def _shown(self, rel):
        return os.path.relpath(os.path.join(self.base, rel), self.root)

    def write(self, rel, data):
        """Writes data (str or bytes) to base/rel unless that would lose someone's work."""
        full = os.path.join(self.base, rel)
        new = digest(data)
        if os.path.exists(full):
            on_disk = file_digest(full)
            mine = self.old_files.get(rel)
            if on_disk == new:
                self.files[rel] = new
                self.unchanged += 1
                return rel
            if self.had_record and mine is None:
                self.kept.append('%s: not made by %s (an author\'s file of the same name); kept, not written'
                                 % (self._shown(rel), self.tool))
                return rel
            if mine is not None and on_disk != mine:
                self.kept.append('%s: edited since %s wrote it; kept, not written (delete it to have it made again)'
                                 % (self._shown(rel), self.tool))
                self.files[rel] = mine  # still the tool's: made again once the edit is undone
                return rel
            self.changed.append(self._shown(rel))
        else:
            self.added.append(self._shown(rel))
        os.makedirs(os.path.dirname(full), exist_ok=True)
        mode = 'wb' if isinstance(data, bytes) else 'w'
        with open(full, mode, **({} if mode == 'wb' else {'newline': '\n', 'encoding': 'utf-8'})) as f:
            f.write(data)
        self.files[rel] = new
        return rel

    def written(self, rel, full=None):
        """Records a file another writer (a wave or picture library) has just written."""
        full = full or os.path.join(self.base, rel)
        self.files[rel] = file_digest(full)
        if self.old_files.get(rel) != self.files[rel]:
            (self.changed if rel in self.old_files else self.added).append(self._shown(rel))
        else:
            self.unchanged += 1

    def finish(self):
        """Removes this tool's files it no longer makes, writes the record, prints the summary.
        Returns 1 when something was kept instead of written (the author should look), else 0."""
        for rel, mine in sorted(self.old_files.items()):
            if rel in self.files:
                continue
            full = os.path.join(self.base, rel)
            if not os.path.exists(full):
                continue
            if file_digest(full) != mine:
                self.kept.append('%s: no longer made by %s but edited since; kept' % (self._shown(rel), self.tool))
                self.files[rel] = mine  # still ours to remove once it is back as written
                continue
            os.remove(full)
            self.removed.append(self._shown(rel))
        os.makedirs(os.path.dirname(self.record_path), exist_ok=True)
        with open(self.record_path, 'w', newline='\n', encoding='utf-8') as f:
            json.dump({'files': dict(sorted(self.files.items())), 'entries': dict(sorted(self.entries.items()))},
                      f, indent=1)
            f.write('\n')
        print('%s: %d added, %d changed, %d removed, %d unchanged, %d kept'
              % (self.tool, len(self.added), len(self.changed), len(self.removed), self.unchanged, len(self.kept)))
        for title, names in (('added', self.added), ('changed', self.changed), ('removed', self.removed)):
            for n in names:
                print('  %s %s' % (title, n))
        for n in self.kept:
            print('  kept %s' % n)
        return 1 if self.kept else 0


def entry_digest(entry, child_key):
    own = {k: v for k, v in entry.items() if k != child_key}
    return digest(json.dumps(own, sort_keys=True))


def record_made(out, made, path, child_keys):
    child = child_keys[0] if child_keys else None
    for e in made:
        out.entries[path + str(e['id'])] = entry_digest(e, child)
        if child:
            record_made(out, e.get(child, []), path + str(e['id']) + '/', child_keys[1:])


def merge_entries(out, made, old, path, child_keys, notes):
    """The manifest list `made` (this run's entries, each with an 'id') merged with the list
    `old` read from the file: entries the tool never made (authored) are kept where they stood;
    entries the tool made but someone edited since keep their edited fields.  child_keys names
    the nested list under each level ('groups', then 'items').  Records what was made in
    out.entries."""
    child = child_keys[0] if child_keys else None
    merged = [dict(e) for e in made]
    index = {e['id']: i for i, e in enumerate(merged)}
    record_made(out, merged, path, child_keys)
    old = old or []
    previous = None
    for e in old:
        p = path + str(e.get('id', '?'))
        mine = p in out.old_entries or not out.had_record
        if e.get('id') in index:
            i = index[e['id']]
            if not mine:
                # An author's entry under a name the tool now makes too: the author's stays.
                merged[i] = e
                for k in [k for k in out.entries if k == p or k.startswith(p + '/')]:
                    del out.entries[k]
                notes.append('%s: an author\'s entry of the name the tool makes; the author\'s is kept' % p)
            else:
                m = merged[i]
                if p in out.old_entries and entry_digest(e, child) != out.old_entries[p]:
                    m.update({k: v for k, v in e.items() if k != child})
                    for k in [k for k in m if k != child and k not in e]:
                        del m[k]
                    notes.append('%s: edited by hand; the edit is kept' % p)
                if child:
                    m[child] = merge_entries(out, m.get(child, []), e.get(child, []), p + '/', child_keys[1:],
                                             notes)
        elif not mine or not out.had_record:
            # Not made by the tool: the author's, kept right after the entry it followed.
            at = index[previous] + 1 if previous in index else (0 if previous is None else len(merged))
            merged.insert(at, e)
            index = {x['id']: i for i, x in enumerate(merged)}
            notes.append('%s: not made by the tool; kept' % p)
        previous = e.get('id')
    return merged
