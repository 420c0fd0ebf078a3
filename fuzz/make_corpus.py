#!/usr/bin/env python3
"""Writes the seed corpora under fuzz/corpus/<target>/ from the tests' cases
and the reference vectors in the shared test data.

Run from anywhere: python3 fuzz/make_corpus.py [testdata-dir]
Each seed is named by the SHA-1 of its bytes, as libFuzzer names its own.
Inputs that fuzzing found are merged in with
  build-fuzz/fuzz_<target> -merge=1 fuzz/corpus/<target> <run's corpus folder>"""
import glob
import hashlib
import os
import re
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "bench"))
import trace_entries as te  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORPUS = os.path.join(ROOT, "fuzz", "corpus")
TESTDATA = sys.argv[1] if len(sys.argv) > 1 else "/work/shared/testdata/isdn"

HEX_LITERAL = re.compile(r'"((?:[0-9a-fA-F]{2} ?){2,})"')


def hex_bytes(text):
    return bytes.fromhex("".join(text.split()))


def test_hex_literals(folder):
    """Every string literal of a test folder that is nothing but hex pairs."""
    found = []
    for path in sorted(glob.glob(os.path.join(ROOT, "tests", folder, "*.cpp"))):
        with open(path, encoding="utf-8") as f:
            for m in HEX_LITERAL.finditer(f.read()):
                found.append(hex_bytes(m.group(1)))
    return found


def hex_file_lines(path, skip_columns=0):
    out = []
    if not os.path.exists(path):
        return out
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            fields = line.split()
            try:
                out.append(hex_bytes("".join(fields[skip_columns:])))
            except ValueError:
                pass
    return out


def q931_messages():
    messages = test_hex_literals("q931")
    for path in sorted(glob.glob(os.path.join(TESTDATA, "libpri_rose", "*.hex"))):
        messages += hex_file_lines(path, skip_columns=1)
    messages += hex_file_lines(os.path.join(TESTDATA, "i4b_1tr6", "messages.hex"))
    # LAPD frames: address and control octets first.
    messages += [m[4:] for m in hex_file_lines(os.path.join(TESTDATA, "hu_berlin_goeller", "frames.hex"))]
    return [m for m in messages if m]


def facility_elements():
    elements = []
    for m in q931_messages():
        # FACILITY messages of the reference vectors: 08 02 00 01 62 1c <len> ...
        i = m.find(b"\x1c")
        if i >= 0 and i + 1 < len(m):
            elements.append(m[i + 1:])
    elements += test_hex_literals("facility")
    return elements


def write_corpus(name, seeds):
    """Adds the seeds; inputs merged in from fuzzing runs stay."""
    folder = os.path.join(CORPUS, name)
    os.makedirs(folder, exist_ok=True)
    unique = {hashlib.sha1(s).hexdigest(): s for s in seeds}
    for digest, seed in unique.items():
        with open(os.path.join(folder, digest), "wb") as f:
            f.write(seed)
    print(f"{name}: {len(unique)} seeds")


def assembled(message, kind=0x10):
    return struct.pack("<HH", kind, 0) + message


def record_types():
    """The types of the record rows (src/decode/trace_record.cpp), by their
    numbers in src/common/record_types.h."""
    with open(os.path.join(ROOT, "src", "common", "record_types.h"), encoding="utf-8") as f:
        numbers = dict(re.findall(r"^\s*(kRecord\w+) = (\d+),", f.read(), re.M))
    with open(os.path.join(ROOT, "src", "decode", "trace_record.cpp"), encoding="utf-8") as f:
        rows = re.findall(r"^\s*\{(kRecord\w+),", f.read(), re.M)
    return [int(numbers[name]) for name in rows]


def entry_runs(messages):
    """Runs of entries for the entry target: settings byte, then each entry
    with a 16-bit length in front."""
    import random
    rng = random.Random(7)

    def run(settings, entries):
        return bytes([settings]) + b"".join(struct.pack("<H", len(e)) + e for e in entries)

    seeds = []
    # Every record type alone, with plain bodies, and the types below 27 that have no row.
    for rtype in sorted(set(record_types()) | set(range(0, 27))):
        for body in (b"", bytes(range(16)), bytes(range(90))):
            seeds.append(run(0, [te.entry(rtype, 0, body, 3723456)]))
    seeds.append(run(0, [te.entry(1, 0xFE, te.words(5) + b"abcde")]))
    for length_sel in range(4):
        seeds.append(run(length_sel << 2, [te.b_data(True, 2, bytes(range(100))), te.d_frame(False, bytes(range(60)))]))
    seeds.append(run(0, [te.eye(1, bytes(range(110))), te.audio(0x81, bytes(range(45)))]))
    # Signalling messages, whole and in parts, with and without facility decoding.
    for i, m in enumerate(messages[:400]):
        parts = te.sig_parts(m, i % 2 == 0, part_size=(None, 8, 32)[i % 3])
        seeds.append(run(i % 2 | (i % 4 & 2), parts))
    # Event parts, a rejected continuation, a register dump in two halves.
    seeds.append(run(0, [te.event_part(1, bytes(range(20))), te.event_part(2, b"\x01\x0212345"),
                         te.event_part(0x33, b"xyz")]))
    seeds.append(run(0, [te.entry(21, 2, te.words(0, 4) + b"\x10\0\0\0"), te.entry(21, 3, te.words(0, 2) + b"\x08\x01"),
                         te.entry(21, 1, te.words(1, 2) + b"\x81\x05")]))
    seeds.append(run(0, [te.register_dump(0, list(range(20))), te.register_dump(1, list(range(100, 120)))]))
    # A slice of the benchmark's mix.
    mix = te.realistic_mix(rng, 400)
    for i in range(0, len(mix), 20):
        seeds.append(run(1, mix[i:i + 20]))
    return seeds


def command_lines():
    """Arguments from the command-line tests, alone and through an argument file."""
    seeds = []
    path = os.path.join(ROOT, "tests", "frame", "command_line_test.cpp")
    text = open(path, encoding="utf-8").read() if os.path.exists(path) else ""
    options = sorted(set(re.findall(r'"(-[^"\\]{0,30})"', text)))
    for o in options:
        seeds.append(o.encode())
    seeds.append(b"\0".join(o.encode() for o in options[:40]))
    seeds.append(b"-o123\x00456-789\x00-i\x00555\x00-o-5\x00-o5-")
    seeds.append(b"-o\x00-b\x0042")
    seeds.append(b"-v\x00-?")
    seeds.append(b"-routput.txt\x00-B")
    seeds.append(b"-i\x00" + b"\x00".join(str(n).encode() for n in range(130)))
    files = [b"-c2\n\"-fmy trace.txt\"\n", b"-fa\\\"b", b"-fa\\b\\", b"-fab\"c d\"e", b"-f\"in \\\" q\"",
             b"", b"-c1 last", b"-c1 last\n", b"-@other", b"-f" + b"x" * 253, b"-f" + b"x" * 300,
             b"\"unterminated quote", b"-o 1 2 3-4\t-q\r\n-l100 -w512 -x64"]
    for content in files:
        seeds.append(b"\xff" + content)
        seeds.append(b"-b\x00@\x00-s\xff" + content)
    return seeds


def indications():
    """Indication runs for the session target: settings byte, start state,
    then 16-bit-length-prefixed indications (code, -, handle at 6, elements
    or a trace entry from byte 8)."""
    import random
    rng = random.Random(11)

    def ind(code, handle, body=b""):
        return bytes([code, 0, 0, 0, 0, 0]) + struct.pack("<H", handle) + body

    def element(path, value):
        p = path.encode()
        return bytes([0x7F, 6 + len(p) + len(value), 0x80, 0, 0, 0, len(value), len(p)]) + p + value

    def run(settings, state, indications):
        return bytes([settings, state]) + b"".join(struct.pack("<H", len(i)) + i for i in indications)

    def num(v, n):
        return v.to_bytes(n, "little")

    def text(t):
        return t.encode() + b"\0"

    info = ind(2, 1, element("Info\\CardType", num(9, 2)) + element("Info\\SerialNumber", num(1234, 4)) +
               element("Info\\ProtocolBuild", text("P-1.2")) + element("Info\\DSPCodeBuild", text("dsp 2.1")))
    line = ind(2, 1, element("State\\B1\\Line", text("Connected")) +
               element("State\\B1\\Remote Address", bytes([3]) + b"123") +
               element("State\\B1\\Local Address", bytes([3]) + b"555") +
               element("State\\B1\\Call Direction", text("Out")))
    fax = ind(2, 1, element("State\\B3\\FAX\\Event", num(0x100, 2)) + element("State\\B3\\FAX\\Disc Reason", num(0x213, 2)))
    modem = ind(2, 1, element("State\\B3\\Modem\\Event", num(3, 1)) + element("State\\B3\\Modem\\Disc Reason", num(5, 1)) +
                element("State\\B3\\Modem\\Norm", num(12, 1)) + element("State\\B3\\Modem\\Options", num(0x12345, 4)))
    events = [ind(3, 1, element("State\\B Event", num(2, 1))), ind(3, 1, element("State\\Line Event", num(1, 1))),
              ind(3, 1, element("State\\FAX Event", num(3, 1))), ind(3, 1, element("State\\Modem Event", num(3, 1))),
              ind(3, 1, element("State\\B3\\Line", text("Idle")))]
    mix = te.realistic_mix(rng, 60)
    traces = [ind(4, 1, e) for e in mix]
    seeds = []
    for settings in (0x00, 0x01, 0x02, 0x13, 0x24, 0x08, 0x1A):
        seeds.append(run(settings, 0, [ind(2, 1), ind(2, 1), ind(4, 1, te.text("first")), info] + traces[:20]))
        seeds.append(run(settings, 4, [line, fax, modem] + events + traces[20:40]))
        seeds.append(run(settings, 2, events + [line, info, fax, modem]))
    seeds.append(run(0x10, 4, [ind(4, 3, e) for e in mix[40:]] + [ind(4, 0, te.entry(24, 0, b"zero"))] * 6))
    seeds.append(run(0, 5, traces[:5]))
    return seeds


def main():
    messages = q931_messages()
    # q931 target: selector byte (bit 0: decode Facility elements), then the record.
    write_corpus("q931", [bytes([sel]) + assembled(m) for m in messages for sel in (0, 1)])
    write_corpus("facility", facility_elements())
    write_corpus("entry", entry_runs(messages))
    write_corpus("commandline", command_lines())
    write_corpus("indication", indications())


if __name__ == "__main__":
    main()
