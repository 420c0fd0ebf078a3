#!/usr/bin/env python3
"""tools/folder-cycles on small trees of its own: a tree that keeps to the
layers of its architecture note passes; an include upwards, a cycle and a
folder the note has no row for are each refused with the include named.

usage: folder_layers_check.py PROJECT_ROOT"""
import os
import subprocess
import sys
import tempfile

NOTE = """# note

| folder | its job | may include |
|---|---|---|
| common | basics | — |
| low | below | — |
| high | above | low |
| tools/t | a tool | the folders it needs |
"""


def run(root, files):
    with tempfile.TemporaryDirectory() as tree:
        os.makedirs(os.path.join(tree, "docs"))
        with open(os.path.join(tree, "docs", "ARCHITECTURE.md"), "w") as note:
            note.write(NOTE)
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(tree, path)), exist_ok=True)
            with open(os.path.join(tree, path), "w") as f:
                f.write(text)
        done = subprocess.run([sys.executable, os.path.join(root, "tools", "folder-cycles"), tree],
                              capture_output=True, text=True)
        return done.returncode, done.stdout


def main():
    root = sys.argv[1]
    base = {
        "src/common/c.h": "#pragma once\n",
        "src/low/l.cpp": '#include "common/c.h"\n',
        "src/high/h.cpp": '#include "low/l.h"\n#include "common/c.h"\n',
        "tools/t/main.cpp": '#include "high/h.h"\n',
    }
    cases = [
        ("layers kept", {}, 0, ["0 folder cycle(s)", "0 upward include(s)"]),
        ("include upwards", {"src/low/m.cpp": '#include "high/h.h"\n'}, 1,
         ["upward include: low -> high (src/low/m.cpp:1)", "cycle: high low  (high->low, low->high)"]),
        ("common upwards", {"src/common/d.cpp": '\n#include "low/l.h"\n'}, 1,
         ["upward include: common -> low (src/common/d.cpp:2)"]),
        ("folder without a row", {"src/extra/e.cpp": '#include "low/l.h"\n'}, 1,
         ["no row in the folder table of docs/ARCHITECTURE.md: extra"]),
    ]
    failed = 0
    for name, extra, status, expected in cases:
        files = dict(base)
        files.update(extra)
        got, out = run(root, files)
        missing = [line for line in expected if line not in out.splitlines()]
        if got != status or missing:
            print("FAIL %s: status %d (want %d), missing %s\n%s" % (name, got, status, missing, out))
            failed += 1
    print("%d of %d cases failed" % (failed, len(cases)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
