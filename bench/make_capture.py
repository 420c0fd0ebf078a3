#!/usr/bin/env python3
"""Writes a capture of N trace entries of a realistic mix for the decoder
benchmark:  python3 bench/make_capture.py OUT.pcap [N=1000000] [seed=1]"""
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import trace_entries  # noqa: E402


def main():
    out = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 1000000
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    rng = random.Random(seed)
    entries = trace_entries.realistic_mix(rng, count)
    trace_entries.write_capture(out, entries)
    print(f"{out}: {len(entries)} entries, {os.path.getsize(out)} bytes")


if __name__ == "__main__":
    main()
