#!/usr/bin/env python3
"""Packs the Windows programs and their texts into one zip file.

  make_zip.py --strip STRIP --out ZIP FILE...

Each FILE ending in .exe is stripped of its symbols with STRIP and stored
under its own name; every other FILE is a text, stored with CR LF line ends,
README.md as README.txt. Entries carry the time of their source file, so the
same sources give the same zip.
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time
import zipfile


def entry(name, path, data):
    stamp = time.localtime(max(os.path.getmtime(path), 315532800))  # zip dates begin in 1980
    info = zipfile.ZipInfo(name, date_time=stamp[:6])
    info.compress_type = zipfile.ZIP_DEFLATED
    info.external_attr = 0o644 << 16
    return info, data


def program(strip, path, scratch):
    stripped = os.path.join(scratch, os.path.basename(path))
    subprocess.run([strip, "-o", stripped, path], check=True)
    with open(stripped, "rb") as f:
        return entry(os.path.basename(path), path, f.read())


def text(path):
    with open(path, "rb") as f:
        data = f.read().replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
    name = os.path.basename(path)
    if name.endswith(".md"):
        name = name[:-3] + ".txt"
    return entry(name, path, data)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--strip", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as scratch:
        entries = [program(args.strip, p, scratch) if p.endswith(".exe") else text(p) for p in args.files]
    partial = args.out + ".part"
    with zipfile.ZipFile(partial, "w") as z:
        for info, data in entries:
            z.writestr(info, data)
    os.replace(partial, args.out)
    print(f"{args.out}: " + ", ".join(info.filename for info, _ in entries))
    return 0


if __name__ == "__main__":
    sys.exit(main())
