#!/usr/bin/env python3
"""Checks the `file:line` references of docs/ARCHITECTURE.md (or the guide given).

Each reference must name a file of the repository and a line inside it. A reference followed
by a code name (`src/x.cpp:12` `Foo::Bar`) must still point at a line that mentions that name
(its part after the last `::`), so the guide fails here when an edit moves the code it traces.
Prints one line per broken reference and exits 1 if there is any.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
# `path:line`, then optionally a code span right after it: the name that line must mention.
REF = re.compile(r"`(?P<path>[\w./-]+):(?P<line>\d+)`(?:[ \t]*`(?P<name>[^`]+)`)?")


def check(guide: pathlib.Path, root: pathlib.Path) -> list:
    problems = []
    lines_of = {}
    for at, text in enumerate(guide.read_text(encoding="utf-8").splitlines(), 1):
        for m in REF.finditer(text):
            path, line, name = m["path"], int(m["line"]), m["name"]
            where = f"{guide.name}:{at}: {path}:{line}"
            target = root / path
            if not target.is_file():
                problems.append(f"{where}: no such file")
                continue
            if path not in lines_of:
                lines_of[path] = target.read_text(encoding="utf-8", errors="replace").splitlines()
            count = len(lines_of[path])
            if not 1 <= line <= count:
                problems.append(f"{where}: the file has {count} lines")
                continue
            if name:
                wanted = name.removesuffix("()").split("::")[-1]
                if wanted not in lines_of[path][line - 1]:
                    problems.append(f"{where}: the line does not mention {wanted}")
    return problems


def main() -> int:
    guide = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "docs" / "ARCHITECTURE.md"
    root = pathlib.Path(sys.argv[2]) if len(sys.argv) > 2 else ROOT
    problems = check(guide, root)
    for p in problems:
        print(f"architecture_refs: {p}")
    if not problems:
        print(f"architecture_refs: every reference of {guide.name} holds")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
