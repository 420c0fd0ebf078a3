#!/usr/bin/env python3
"""vorn-decode -Y against tshark -Y with the same display filters, on the
same Q.931 messages in a LAPD capture (link type 177: I frames of both
directions among supervisory, unnumbered and TEI-management frames), in
an exported-PDU capture (252) and in a capture of vorn -p (147: each frame as
a D-channel entry and its message as a signalling entry, which tshark reads
with the plugin tools/wireshark/vorn.lua): every filter must select the
same frame numbers. The plugin cannot tell Wireshark's LAPD dissector a
frame's direction, so on the capture of vorn -p the filters on the fields
that depend on it (poll or final bit, command or response modifier,
lapd.direction) are left out. Then -w: the entries a filter selects, written and read back,
print as the lines the filter printed (on a LAPD capture, an exported-PDU one and one of vorn -p
whose messages came in parts).
  filter_check.py VORN_DECODE [REFERENCE_DIR]
Exit code 1 on a difference, 77 when tshark is not installed."""
import concurrent.futures
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import field_check as fc  # noqa: E402

sys.path.insert(0, os.path.join(HERE, "..", "..", "bench"))
import trace_entries as te  # noqa: E402

PLUGIN = os.path.join(HERE, "..", "..", "tools", "wireshark", "vorn.lua")

FILTERS = [
    "q931",
    "lapd",
    "!q931",
    "q931.message_type == 0x05",
    "q931.message_type == 5 or q931.message_type == 0x45",
    "not q931.message_type == 0x05",
    "q931.cause_value == 17",
    "q931.cause_value != 16",
    "q931.cause_value ~= 16",
    "q931.cause_value >= 31 && q931.cause_location < 3",
    "q931.coding_standard != 0",
    "q931.called_party_number.digits contains \"3\"",
    "q931.called_party_number.digits == \"0305\" || q931.calling_party_number.digits > \"4\"",
    "q931.call_ref == 01",
    "q931.call_ref_flag",
    "q931.call_ref_flag == 1 and q931.channel.exclusive",
    "q931.channel.number > 2",
    "q931.information_transfer_rate == 0x10 and (q931.uil1 == 3 or q931.uil1 == 2)",
    "q931.display_information contains \"a\"",
    "q931.user.protocol_discriminator",
    "q932.ros.present < 0",
    "q932.ros.local == 33 || q932.ros.problem",
    "lapd.control.p",
    "lapd.control.f && lapd.cr == 0",
    "lapd.tei == 127",
    "lapd.sapi == 63 or lapd.control.s_ftype == 1",
    "lapd.sapi == 0 && !q931",
    "lapd.control.n_s >= 3 || lapd.control.u_modifier_cmd == 0x1b",
    "lapd.direction == 1 and q931.message_type == 0x05",
    "frame.number <= 5 or frame.number > 300",
    "(frame.number > 10 and frame.number < 40) and not lapd.control.ftype == 0",
]

EXPORTED_PDU = 252

# Fields whose values Wireshark takes from the frame's direction.
DIRECTION_FIELDS = ("lapd.control.p", "lapd.control.f", "lapd.control.u_modifier", "lapd.direction")


def messages(folder):
    """The Q.931 messages both read alike: no 1TR6 (Wireshark has no 1TR6
    decoder) and no V.120 rate adaption (Wireshark reads its octets late)."""
    return [m for m in fc.reference(folder) + fc.generated() if m[0] == 0x08 and not fc.v120(m)]


def lapd_frames(ms):
    """(sent, frame): each message in an I frame, with other frames between."""
    frames = []
    others = [bytes.fromhex(h) for h in ["00010103", "0201010b", "00017f", "020173", "000153", "02011f",
                                         "fcff030f12340100", "02010105", "00010908"]]
    for i, m in enumerate(ms):
        sent = i % 3 != 1
        cr = 0x00 if sent else 0x02
        if i % 17 == 5:
            frames.append((sent, bytes([cr, 0xFF, 0x03]) + m))  # UI to the broadcast TEI
        else:
            frames.append((sent, bytes([cr, 0x01, (2 * i) & 0xFE, (2 * (i + 3)) & 0xFE | (i % 5 == 0)]) + m))
        if i % 4 == 2:
            frames.append((not sent, others[i % len(others)]))
    return frames


def write_exported(path, ms):
    with open(path, "wb") as f:
        f.write(struct.pack("<IHHiIII", 0xA1B2C3D4, 2, 4, 0, 0, 65535, EXPORTED_PDU))
        for i, m in enumerate(ms):
            packet = struct.pack(">HH", 12, 4) + b"q931" + struct.pack(">HH", 0, 0) + m
            f.write(struct.pack("<IIII", 1, i, len(packet), len(packet)) + packet)


def write_vorn(path, frames, part_size=None):
    """Each frame as a D-X or D-R entry, each message it carries as a SIG
    entry after it (or in parts of part_size bytes), as vorn -p records them."""
    entries = []
    for i, (sent, frame) in enumerate(frames):
        entries.append(te.d_frame(not sent, frame, 1000 + i))
        control = frame[2]
        message = frame[4:] if control & 1 == 0 else frame[3:] if control & 0xEF == 0x03 else b""
        if frame[0] >> 2 == 0 and message:
            entries.extend(te.sig_parts(message, not sent, 1000 + i, part_size))
    te.write_capture(path, entries)


def run(args, **kw):
    return subprocess.run(args, capture_output=True, **kw)


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    vorn_decode = args[0]
    folder = args[1] if len(args) > 1 else os.path.join(HERE, "..", "data", "isdn_reference")
    tshark = shutil.which("tshark")
    if not tshark:
        print("tshark is not installed")
        return 77
    ms = messages(folder)
    work = tempfile.mkdtemp()
    faults = []
    try:
        env = dict(os.environ, WIRESHARK_CONFIG_DIR=os.path.join(work, "wireshark"))
        os.mkdir(env["WIRESHARK_CONFIG_DIR"])
        lapd = os.path.join(work, "lapd.pcap")
        fc.write_lapd(lapd, lapd_frames(ms))
        exported = os.path.join(work, "exported.pcap")
        write_exported(exported, ms)
        vorn_capture = os.path.join(work, "vorn.pcap")
        write_vorn(vorn_capture, lapd_frames(ms))
        compared = 0

        def both(capture, flt):
            plugin = ["-X", "lua_script:" + PLUGIN] if capture == vorn_capture else []
            shark = run([tshark] + plugin + ["-r", capture, "-o", "q932.facility_encoding:Facility as ETSI", "-Y",
                                             flt, "-T", "fields", "-e", "frame.number"], text=True, env=env)
            vorn = run([vorn_decode, "--json", "-Y", flt, capture], text=True)
            return capture, flt, shark, vorn

        # tshark takes a quarter of a second to start: four run at a time.
        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            results = list(pool.map(lambda job: both(*job),
                                    [(c, f) for c in (lapd, exported, vorn_capture) for f in FILTERS
                                     if c != vorn_capture or not any(d in f for d in DIRECTION_FIELDS)]))
        for capture, flt, shark, vorn in results:
            if shark.returncode != 0:
                faults.append(f"tshark -Y '{flt}': {shark.stderr.strip()}")
                continue
            if vorn.returncode != 0:
                faults.append(f"vorn-decode -Y '{flt}': {vorn.stderr.strip()}")
                continue
            theirs = [int(x) for x in shark.stdout.split()]
            mine = sorted({int(json.loads(line)["frame.number"]) for line in vorn.stdout.splitlines()})
            compared += 1
            if mine != theirs:
                only_vorn = sorted(set(mine) - set(theirs))[:8]
                only_shark = sorted(set(theirs) - set(mine))[:8]
                faults.append(f"{os.path.basename(capture)} -Y '{flt}': {len(mine)} frames, tshark {len(theirs)}"
                              f" (vorn-decode only {only_vorn}, tshark only {only_shark})")
        # -w: what a filter printed, written and read back, prints the same;
        # a message in several parts is written with the parts before its
        # last, which read back show as their MORE lines before it.
        in_parts = os.path.join(work, "vorn-parts.pcap")
        write_vorn(in_parts, lapd_frames(ms), part_size=16)
        round_trips = 0
        for capture in (lapd, exported, in_parts):
            for flt in ("q931.cause_value == 17", "lapd.control.p or q931.message_type == 0x05", "q931"):
                printed = run([vorn_decode, "-Y", flt, capture]).stdout
                written = os.path.join(work, "subset.pcap")
                w = run([vorn_decode, "-Y", flt, "-w", written, capture])
                back = run([vorn_decode, written]).stdout
                if capture == in_parts:
                    back = b"".join(line for line in back.splitlines(keepends=True) if not line.endswith(b" - MORE\n"))
                round_trips += 1
                if w.returncode != 0 or back != printed or not printed:
                    faults.append(f"-w {os.path.basename(capture)} -Y '{flt}': {len(printed)} bytes printed, "
                                  f"{len(back)} read back ({w.stderr.decode(errors='replace').strip()})")
    finally:
        shutil.rmtree(work)
    print(f"{len(ms)} messages, {len(FILTERS)} filters on 3 captures: {compared} compared with tshark, "
          f"{round_trips} -w round trips, {len(faults)} differ")
    for f in faults[:40]:
        print("  " + f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
