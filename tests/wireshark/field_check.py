#!/usr/bin/env python3
"""The same Q.931 messages decoded by vorn-decode --json and by tshark -T ek:
the reference vectors of tests/data/isdn_reference and a generated set with
every decoded element in its common forms (ETSI, 1TR6, codeset shifts). For
every field both give, the values must agree, except where a listed
reference quirk explains the difference (each is in the README).
  field_check.py VORN_DECODE [REFERENCE_DIR] [--list]
Prints the agreement figures; exit code 1 on a disagreement no quirk explains,
77 when tshark is not installed."""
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


def ie(key, hextext):
    contents = bytes.fromhex(hextext)
    return bytes([key, len(contents)]) + contents


def msg(cr, mtype, *elements, pd=0x08):
    return bytes([pd, 1, cr, mtype]) + b"".join(elements)


def generated():
    """Every element with fields in its common forms."""
    m = []
    # bearer capability: speech, 3.1 kHz audio, UDI, V.110 with 5a-5d, multirate, layers 2 and 3
    for bc in ["8090a3", "9090a2", "8890", "8890210858bbc2", "8818 85", "889021 48 b3", "88c0c2e6", "a8 90"]:
        m.append(msg(0x01, 0x05, ie(0x04, bc.replace(" ", "")), ie(0x18, "89")))
    # V.120 rate adaption with octets 5a-5d, in a bearer capability and a low layer compatibility
    m.append(msg(0x01, 0x05, ie(0x04, "889028487e2bc1"), ie(0x7C, "889028487e2bc1")))
    m.append(msg(0x01, 0x05, ie(0x04, "88902848100a81")))
    # congestion levels: receiver ready and not ready
    m.append(msg(0x81, 0x79, bytes.fromhex("b0")))
    m.append(msg(0x81, 0x79, bytes.fromhex("bf")))
    # channel identification: B1, B2, any, none, D, preferred, PRI numbers, map, interface id
    for ch in ["81", "82", "83", "80", "8c", "8a", "a98385", "a9839e", "e98183 85", "a99381ff", "a1"]:
        m.append(msg(0x81, 0x02, ie(0x18, ch.replace(" ", ""))))
    # causes: locations, a recommendation, diagnostics
    for cause in ["8090", "8291", "8a95", "0380 91", "80e6333031", "82e07018", "81e1 05", "82b981", "82d8", "84a2"]:
        m.append(msg(0x81, 0x45, ie(0x08, cause.replace(" ", ""))))
    # numbers: calling with presentation and screening, called, connected, redirecting with reason
    m.append(msg(0x01, 0x05, ie(0x6C, "21a3353537"), ie(0x70, "c1343536"), ie(0x70, "8139393939")))
    m.append(msg(0x01, 0x05, ie(0x6C, "0180343930"), ie(0x6C, "41833035"), ie(0x70, "a13035")))
    m.append(msg(0x81, 0x07, ie(0x4C, "01803132"), ie(0x4C, "2181343536"), ie(0x4D, "a0503132")))
    m.append(msg(0x01, 0x05, ie(0x74, "11238f3636"), ie(0x74, "01813737")))
    # subaddresses
    m.append(msg(0x01, 0x05, ie(0x6D, "80503132"), ie(0x71, "a8503132"), ie(0x71, "a00102")))
    # progress, notification, call state, restart, signal, display, keypad, date/time, user-user
    m.append(msg(0x81, 0x03, ie(0x1E, "8288"), ie(0x1E, "8a81"), ie(0x1E, "8082")))
    m.append(msg(0x81, 0x6E, ie(0x27, "f1")), )
    m.append(msg(0x81, 0x6E, ie(0x27, "80")))
    m.append(msg(0x81, 0x7D, ie(0x08, "8090"), ie(0x14, "0a")))
    m.append(msg(0x81, 0x7D, ie(0x08, "809e"), ie(0x14, "19")))
    m.append(bytes([0x08, 0x01, 0x00, 0x46]) + ie(0x79, "87"))
    m.append(bytes([0x08, 0x01, 0x00, 0x46]) + ie(0x18, "a9839f") + ie(0x79, "80"))
    m.append(msg(0x81, 0x01, ie(0x34, "01"), ie(0x34, "3f"), ie(0x28, "48616c6c6f")))
    m.append(msg(0x01, 0x7B, ie(0x2C, "2a3123")))
    m.append(msg(0x81, 0x01, ie(0x28, "436166e9"), ie(0x2C, "e931")))  # octets outside IA5
    m.append(msg(0x01, 0x05, bytes.fromhex("a1"), ie(0x18, "a98381"), ie(0x08, "82b981")))
    m.append(msg(0x81, 0x07, ie(0x29, "1a0c160a08"), ie(0x29, "1a0c160a082d")))
    m.append(msg(0x81, 0x20, ie(0x7E, "04757575"), ie(0x7E, "000102")))
    # high- and low-layer compatibility
    m.append(msg(0x01, 0x05, ie(0x04, "8890"), ie(0x7C, "8890a3"), ie(0x7D, "9181"), ie(0x7D, "9184")))
    m.append(msg(0x01, 0x05, ie(0x04, "8890"), ie(0x7C, "08808890"), ie(0x7D, "915e")))
    # single-octet elements, shifts to codesets 5 and 6, an element after a non-locking shift
    m.append(msg(0x01, 0x05, bytes.fromhex("a1"), ie(0x04, "8090a3"), bytes.fromhex("b0"), ie(0x70, "8131")))
    m.append(msg(0x01, 0x05, ie(0x04, "8090a3"), bytes.fromhex("9e"), ie(0x01, "01"), ie(0x70, "8132")))
    m.append(msg(0x81, 0x07, bytes.fromhex("95"), ie(0x1A, "01"), ie(0x1A, "02")))
    m.append(msg(0x81, 0x07, bytes.fromhex("96"), ie(0x02, "013132"), ie(0x03, "3132")))
    # facility: invoke, return result, return error, reject
    for f in ["91a10802016f0201210500", "91a21102016a300c02011e300730050a01048500", "91a30602015202010e",
              "91a40602010a810104", "91a10d02013b06060400856901033000"]:
        m.append(msg(0x81, 0x62, ie(0x1C, f)))
    # two-octet and empty call references
    m.append(bytes.fromhex("08028001") + bytes([0x4D]) + ie(0x08, "8090"))
    m.append(bytes.fromhex("0800") + bytes([0x46]) + ie(0x79, "87"))
    # 1TR6
    m.append(msg(0x81, 0x45, ie(0x08, "bb"), pd=0x41))
    m.append(msg(0x01, 0x05, ie(0x70, "81313233"), bytes.fromhex("96"), ie(0x01, "0100"), pd=0x41))
    return m


def lapd_frames():
    """(sent, frame): every kind of Q.921 frame with the poll/final bit clear
    and set, commands and responses, in both directions (link type 177)."""
    frames = []
    msg_setup = msg(0x01, 0x05, ie(0x04, "8090a3"))
    for sent in (True, False):
        for cr in (0x00, 0x02):
            a = bytes([cr, 0x01])
            frames.append((sent, a + bytes([0x00, 0x00]) + msg_setup))          # I, N(S)=0 N(R)=0
            frames.append((sent, a + bytes([0x0a, 0x07]) + msg_setup))          # I, P set
            for s_code in (0x01, 0x05, 0x09):                                   # RR, RNR, REJ
                frames.append((sent, a + bytes([s_code, 0x0a])))
                frames.append((sent, a + bytes([s_code, 0x0b])))
            for u in (0x03, 0x6f, 0x43, 0x63, 0x0f, 0x87, 0xaf):                # UI SABME DISC UA DM FRMR XID
                frames.append((sent, a + bytes([u])))
                frames.append((sent, a + bytes([u | 0x10])))
        frames.append((sent, bytes([0x02, 0xff, 0x03]) + msg_setup))            # UI to TEI 127
        frames.append((sent, bytes([0xfc, 0xff, 0x03, 0x0f, 0x12, 0x34, 0x01, 0xff])))  # TEI management
    return frames


def write_lapd(path, frames):
    with open(path, "wb") as f:
        f.write(struct.pack("<IHHiIII", 0xA1B2C3D4, 2, 4, 0, 0, 65535, 177))
        for i, (sent, frame) in enumerate(frames):
            # LINUX_LAPD: packet type 4 for a frame sent by this side, 0 for one received
            packet = struct.pack(">HHH8sH", 4 if sent else 0, 0, 0, b"\0" * 8, 0x0030) + frame
            f.write(struct.pack("<IIII", 1, i, len(packet), len(packet)) + packet)


def compare_lapd(vorn_decode, tshark, work, env):
    """vorn-decode's lapd.* fields of every D-channel entry against tshark's."""
    frames = lapd_frames()
    path = os.path.join(work, "lapd.pcap")
    write_lapd(path, frames)
    vorn = [json.loads(line) for line in
            subprocess.run([vorn_decode, "--json", path], check=True, capture_output=True,
                           text=True).stdout.splitlines()]
    vorn = [v for v in vorn if v.get("vorn.record_type") in ("3", "4")]
    run = subprocess.run([tshark, "-r", path, "-T", "ek"], capture_output=True, text=True, env=env)
    shark = [dict(json.loads(line, object_pairs_hook=Pairs))["layers"] for line in run.stdout.splitlines()
             if line.startswith('{"timestamp"')]
    faults = []
    compared = 0
    if len(vorn) != len(frames) or len(shark) != len(frames):
        return 0, [f"LAPD: {len(frames)} frames, {len(vorn)} from vorn-decode, {len(shark)} from tshark"]
    for i, (frame, v, s) in enumerate(zip(frames, vorn, shark)):
        mine = {k: (x if isinstance(x, list) else [x]) for k, x in v.items() if k.startswith("lapd.")}
        theirs = {k: x for k, x in ek_fields(Pairs([("lapd", dict(s).get("lapd", Pairs()))])).items()
                  if k.startswith("lapd_lapd_") and "checksum" not in k}
        names = {ek_key(k): k for k in mine}
        for k in sorted(set(names) | set(theirs)):
            compared += 1
            a = mine.get(names.get(k, ""), None)
            b = theirs.get(k)
            if a != b:
                faults.append(f"LAPD frame {i} ({frame[1].hex()}, {'sent' if frame[0] else 'received'}): "
                              f"{names.get(k, k)}: vorn-decode {a}, tshark {b}")
    return compared, faults


def reference(folder):
    """The Q.931 messages of the reference vectors."""
    out = []
    rose = os.path.join(folder, "libpri_rose")
    for name in sorted(os.listdir(rose)):
        if name.endswith(".hex"):
            for line in open(os.path.join(rose, name)):
                if line.strip() and not line.startswith("#"):
                    out.append(bytes.fromhex(line.split()[1]))
    for line in open(os.path.join(folder, "i4b_1tr6", "messages.hex")):
        if line.strip() and not line.startswith("#"):
            out.append(bytes.fromhex(line.split("#")[0].replace(" ", "")))
    for line in open(os.path.join(folder, "hu_berlin_goeller", "frames.hex")):
        if line.strip() and not line.startswith("#"):
            frame = bytes.fromhex(line.split("#")[0].replace(" ", ""))
            out.append(frame[4:])  # address (2), control (2), then the message
    return out


def ek_key(key):
    """tshark -T ek names a field by its protocol and its name, dots as underscores."""
    proto = "q932_ros" if key.startswith("q932.ros.") else key.split(".")[0]
    return proto + "_" + key.replace(".", "_")


def ek_fields(layers):
    """Every field of the packet's layers, nested protocols flattened."""
    fields = {}

    def walk(pairs):
        for k, v in pairs:
            if k == "frame":
                continue
            if isinstance(v, Pairs):
                walk(v)
            else:
                fields.setdefault(k, []).extend(v if isinstance(v, list) else [v])
    walk(layers)
    return fields


class Pairs(list):
    """A JSON object as its (key, value) pairs: tshark -T ek may give a key
    twice in one object (the invoke and the linked identifier)."""


V120_FIELDS = {"q931.layer_ident", "q931.rate_adaption_header", "q931.multiple_frame_establishment",
               "q931.mode_of_operation", "q931.protocol_negotiation", "q931.message_originator",
               "q931.negotiation_is_done", "q931.bearer_capability.stop_bits", "q931.bearer_capability.data_bits",
               "q931.bearer_capability.parity", "q931.bearer_capability.duplex", "q931.bearer_capability.modem_type"}


def v120(message):
    """A bearer capability or low layer compatibility with V.120 rate adaption."""
    at = 3 + (message[1] & 0x0F)
    while at < len(message):
        key = message[at]
        if key & 0x80:
            at += 1
            continue
        if at + 1 >= len(message):
            return False
        contents = message[at + 2:at + 2 + message[at + 1]]
        if key in (0x04, 0x7C) and any((o >> 5) & 3 == 1 and o & 0x1F == 0x08 for o in contents[2:]):
            return True
        at += 2 + message[at + 1]
    return False


# Known differences: (a test on the message and the field, the README's reason).
def quirk(message, key, vorn, shark):
    if key in V120_FIELDS and v120(message):
        return "V.120: Wireshark reads octet 5b as V.110's and the octets after it one octet late"
    if message[0] == 0x41 and not key.startswith("q931.disc") and not key.startswith("q931.call_ref") \
            and key != "q931.message_type":
        return "1TR6: Wireshark reads its elements with Q.931 tables"
    return None


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    listing = "--list" in sys.argv
    vorn_decode = args[0]
    folder = args[1] if len(args) > 1 else os.path.join(HERE, "..", "data", "isdn_reference")
    tshark = shutil.which("tshark")
    if not tshark:
        print("tshark is not installed")
        return 77
    ref = reference(folder)
    gen = generated()
    messages = ref + gen
    work = tempfile.mkdtemp()
    try:
        vorn_pcap, raw_pcap = os.path.join(work, "vorn.pcap"), os.path.join(work, "raw.pcap")
        te.write_capture(vorn_pcap, [te.sig_parts(m, True, 1000 + i)[0] for i, m in enumerate(messages)])
        with open(raw_pcap, "wb") as f:
            f.write(te.capture_header())
            for i, m in enumerate(messages):
                f.write(struct.pack("<IIII", 0, i, len(m), len(m)) + m)
        vorn = [json.loads(line) for line in
                subprocess.run([vorn_decode, "--json", vorn_pcap], check=True, capture_output=True,
                               text=True).stdout.splitlines()]
        # A configuration folder of its own, so that tshark runs of other tests
        # at the same time share no files with this one.
        env = dict(os.environ, WIRESHARK_CONFIG_DIR=os.path.join(work, "wireshark"))
        os.mkdir(env["WIRESHARK_CONFIG_DIR"])
        run = subprocess.run([tshark, "-r", raw_pcap, "-o", DLT, "-o", "q932.facility_encoding:Facility as ETSI",
                              "-T", "ek"], capture_output=True, text=True, env=env)
        if run.returncode != 0:
            print(f"tshark failed ({run.returncode}): {run.stderr}")
            return 1
        shark = [dict(json.loads(line, object_pairs_hook=Pairs))["layers"] for line in run.stdout.splitlines()
                 if line.startswith('{"timestamp"')]
        lapd_compared, lapd_faults = compare_lapd(vorn_decode, tshark, work, env)
    finally:
        shutil.rmtree(work)
    if len(vorn) != len(messages) or len(shark) != len(messages):
        print(f"entries: {len(messages)} messages, {len(vorn)} from vorn-decode, {len(shark)} from tshark")
        return 1
    compared = agreed = 0
    per_key = {}
    vorn_only = set()
    explained = {}
    faults = []
    for i, (m, v, s) in enumerate(zip(messages, vorn, shark)):
        sf = ek_fields(s)
        for key, value in v.items():
            if not (key.startswith("q931.") or key.startswith("q932.")):
                continue
            values = value if isinstance(value, list) else [value]
            k = ek_key(key)
            if k not in sf:
                vorn_only.add(key)
                continue
            compared += 1
            per_key[key] = per_key.get(key, 0) + 1
            if values == sf[k]:
                agreed += 1
                continue
            reason = quirk(m, key, values, sf[k])
            if reason:
                explained[reason] = explained.get(reason, 0) + 1
            else:
                faults.append(f"message {i} ({m.hex()}): {key}: vorn-decode {values}, tshark {sf[k]}")
    print(f"{len(messages)} messages ({len(ref)} reference vectors, {len(gen)} generated): "
          f"{compared} fields given by both, {agreed} agree, "
          f"{sum(explained.values())} differ by a reference quirk, {len(faults)} disagree")
    print(f"{len(lapd_frames())} LAPD frames: {lapd_compared} lapd.* fields compared, {len(lapd_faults)} disagree")
    faults += lapd_faults
    for reason, n in explained.items():
        print(f"  quirk ({n}): {reason}")
    if listing:
        print("fields compared: " + ", ".join(f"{k} {n}" for k, n in sorted(per_key.items())))
        print("never given by tshark: " + ", ".join(sorted(vorn_only - set(per_key))))
    for f in faults[: None if listing else 40]:
        print("  " + f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
