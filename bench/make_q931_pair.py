#!/usr/bin/env python3
"""Writes the same N Q.931 messages twice: as signalling entries in a capture
for vorn-decode, and as raw Q.931 in a pcap of link type 147 for tshark.
  python3 bench/make_q931_pair.py VORN.pcap RAW.pcap [N=200000] [seed=2] [four]
With "four", the messages are of four kinds alone: SETUP with numbers,
CALL PROCEEDING, DISCONNECT and FACILITY."""
import os
import random
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import trace_entries as te  # noqa: E402


def main():
    vorn_path, raw_path = sys.argv[1], sys.argv[2]
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 200000
    rng = random.Random(int(sys.argv[4]) if len(sys.argv) > 4 else 2)
    kinds = te.FOUR_KINDS if len(sys.argv) > 5 and sys.argv[5] == "four" else None
    messages = [te.random_signalling(rng, kinds) for _ in range(count)]
    entries = [te.sig_parts(m, i % 2 == 0, 1000 + i)[0] for i, m in enumerate(messages)]
    te.write_capture(vorn_path, entries)
    with open(raw_path, "wb") as f:
        f.write(te.capture_header())
        for i, m in enumerate(messages):
            # raw records: the message alone, no controller word
            f.write(struct.pack("<IIII", i // 1000, i % 1000 * 1000, len(m), len(m)) + m)
    print(f"{count} messages: {vorn_path}, {raw_path}")


if __name__ == "__main__":
    main()
