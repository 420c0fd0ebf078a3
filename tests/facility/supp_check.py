#!/usr/bin/env python3
"""Supplementary-service fields of vorn-decode --json against tshark -T ek on
the same Facility messages: the libpri vectors of tests/data/isdn_reference
(ETSI read by tshark with the facility encoding set to ETSI, QSIG as it is)
and the messages of supp_messages.txt, built per operation family from the
ASN.1 definitions. For each message, every isdn_sup/isdn-sup, qsig and q932
value tshark gives must be given by vorn-decode with the same value, unless
a listed reference quirk explains it (each is in the README).
  supp_check.py VORN_DECODE [REFERENCE_DIR] [--list] [--min=DIALECT:PERCENT,...]
Prints the figure per dialect; exit code 1 on a disagreement no quirk
explains or a libpri figure below its --min, 77 when tshark is not installed."""
import collections
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "bench"))
import trace_entries as te  # noqa: E402

DLT = 'uat:user_dlts:"User 0 (DLT=147)","q931","0","","0",""'
ETSI = "q932.facility_encoding:Facility as ETSI"
PREFIXES = ("isdn_sup_", "qsig_", "q932_")


class Pairs(list):
    """A JSON object as its (key, value) pairs: tshark -T ek may give a key
    twice in one object."""


def ek_fields(layers):
    """The supplementary-service fields of a packet, nested protocols flattened."""
    fields = collections.OrderedDict()

    def walk(pairs):
        for k, v in pairs:
            if isinstance(v, Pairs):
                walk(v)
            elif k.startswith(PREFIXES):
                fields.setdefault(k, []).extend(v if isinstance(v, list) else [v])
    walk(layers)
    return fields


def ek_key(key):
    """tshark -T ek names a field by its protocol and its name, dots as underscores."""
    if key.startswith("q932.ros."):
        proto = "q932_ros"
    elif key.startswith(("isdn_sup.", "isdn-sup.")):
        proto = "isdn_sup"
    else:
        proto = key.split(".")[0]
    return proto + "_" + key.replace(".", "_")


def messages_of(path):
    """(name, dialect, Q.931 message) of a file of `<name> <hex>` lines."""
    out = []
    for line in open(path):
        line = line.split("#")[0].strip()
        if line:
            name, hextext = line.split()[:2]
            out.append((name, bytes.fromhex(hextext)))
    return out


def dialect_of(message):
    """ETSI for protocol profile 0x91, QSIG for 0x9F (the octet after the Facility's length)."""
    i = message.find(b"\x1c")
    profile = message[i + 2] if i >= 0 and i + 2 < len(message) else 0
    return {0x91: "etsi", 0x9F: "qsig"}.get(profile, "other")


# Known differences: (reason, test on the message name, the key, vorn-decode's
# and tshark's values of the key and the value of tshark's in question).
# Each reason is written out in the README's "Supplementary services" section.
# The fields of QSIG's Name type (a CHOICE whose first two alternatives are
# untagged CHOICEs themselves), in tshark -T ek's spelling.
NAME_FIELDS = {"qsig_qsig_na_name", "qsig_qsig_ct_connectedName", "qsig_qsig_ct_redirectionName",
               "qsig_qsig_cf_callingName", "qsig_qsig_cf_redirectingName", "qsig_qsig_cf_originalCalledName",
               "qsig_qsig_cf_redirectionName"}
QUIRKS = [
    ("tshark gives a QSIG Name field a value for each of its untagged CHOICE alternatives it tries "
     "and that does not fit (0 namePresentationAllowed, 1 namePresentationRestricted), even where "
     "no name is there",
     lambda name, key, vorn, shark, value: key in NAME_FIELDS and value in ("0", "1")),
]


def quirk(name, key, vorn, shark, value):
    """The reason of a quirk that explains tshark's `value` of the key, or None."""
    for reason, test in QUIRKS:
        if test(name, key, vorn, shark, value):
            return reason
    return None


def run_tshark(tshark, pcap, etsi, env):
    args = [tshark, "-r", pcap, "-o", DLT]
    if etsi:
        args += ["-o", ETSI]
    run = subprocess.run(args + ["-T", "ek"], capture_output=True, text=True, env=env)
    if run.returncode != 0:
        raise RuntimeError(f"tshark failed ({run.returncode}): {run.stderr}")
    return [dict(json.loads(line, object_pairs_hook=Pairs))["layers"] for line in run.stdout.splitlines()
            if line.startswith('{"timestamp"')]


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    listing = "--list" in sys.argv
    minimum = {}
    for a in sys.argv[1:]:
        if a.startswith("--min="):
            for part in a[6:].split(","):
                dialect, percent = part.split(":")
                minimum[dialect] = float(percent)
    vorn_decode = args[0]
    folder = args[1] if len(args) > 1 else os.path.join(HERE, "..", "data", "isdn_reference")
    tshark = shutil.which("tshark")
    if not tshark:
        print("tshark is not installed: the supplementary-service cross-check is skipped")
        return 77
    messages = []
    for switch in ("etsi", "qsig"):
        messages += [("libpri-" + n, m) for n, m in messages_of(os.path.join(folder, "libpri_rose", switch + ".hex"))]
    own = os.path.join(HERE, "supp_messages.txt")
    if os.path.exists(own):
        messages += messages_of(own)
    work = tempfile.mkdtemp()
    try:
        env = dict(os.environ, WIRESHARK_CONFIG_DIR=os.path.join(work, "wireshark"))
        os.mkdir(env["WIRESHARK_CONFIG_DIR"])
        vorn_pcap = os.path.join(work, "vorn.pcap")
        te.write_capture(vorn_pcap, [te.sig_parts(m, True, 1000 + i)[0] for i, (_, m) in enumerate(messages)])
        run = subprocess.run([vorn_decode, "--json", vorn_pcap], capture_output=True, text=True)
        if run.returncode != 0:
            print(f"vorn-decode failed ({run.returncode}): {run.stderr}")
            return 1
        vorn = [json.loads(line) for line in run.stdout.splitlines()]
        shark = [None] * len(messages)
        for etsi in (True, False):
            chosen = [i for i, (_, m) in enumerate(messages) if (dialect_of(m) == "etsi") == etsi]
            raw = os.path.join(work, "raw.pcap")
            with open(raw, "wb") as f:
                f.write(te.capture_header())
                for n, i in enumerate(chosen):
                    m = messages[i][1]
                    f.write(struct.pack("<IIII", 0, n, len(m), len(m)) + m)
            for i, layers in zip(chosen, run_tshark(tshark, raw, etsi, env)):
                shark[i] = layers
    except RuntimeError as e:
        print(e)
        return 1
    finally:
        shutil.rmtree(work)
    if len(vorn) != len(messages) or None in shark:
        print(f"entries: {len(messages)} messages, {len(vorn)} from vorn-decode")
        return 1
    totals = collections.defaultdict(lambda: [0, 0, 0, 0])  # values, given, by a quirk, disagreeing
    missing = collections.Counter()
    explained = collections.Counter()
    faults = []
    for (name, m), v, s in zip(messages, vorn, shark):
        group = ("libpri " if name.startswith("libpri-") else "own ") + dialect_of(m)
        t = totals[group]
        vf = {}
        for key, value in v.items():
            vf.setdefault(ek_key(key), []).extend(value if isinstance(value, list) else [value])
        for k, values in ek_fields(s).items():
            given = collections.Counter(vf.get(k, []))
            for value in values:
                t[0] += 1
                if given[value] > 0:
                    given[value] -= 1
                    t[1] += 1
                    continue
                reason = quirk(name, k, vf.get(k, []), values, value)
                if reason:
                    t[2] += 1
                    explained[reason] += 1
                elif k in vf and len(vf[k]) >= len(values):
                    t[3] += 1
                    faults.append(f"{name} ({m.hex()}): {k}: vorn-decode {vf[k]}, tshark {values}")
                else:
                    missing[k] += 1
    failed = bool(faults)
    for group in sorted(totals):
        n, given, quirks, wrong = totals[group]
        share = 100.0 * given / n if n else 100.0
        print(f"{group}: {n} values from tshark, {given} given alike by vorn-decode ({share:.1f} %), "
              f"{quirks} by a reference quirk, {wrong} disagree, {n - given - quirks - wrong} not given")
        if group.startswith("libpri") and share < minimum.get(group.split()[1], 0.0):
            print(f"  below the {minimum[group.split()[1]]} % required")
            failed = True
    for reason, n in explained.items():
        print(f"  quirk ({n}): {reason}")
    if missing:
        print("not given: " + ", ".join(f"{k} {n}" for k, n in missing.most_common(None if listing else 25)))
    for f in faults[: None if listing else 40]:
        print("  " + f)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
