#!/usr/bin/env python3
"""vorn-decode --follow: how long after a SETUP is written its no-answer
finding shows (T303 set to 1 s; the file stays silent), and what following a
silent file costs in CPU time.

    python3 bench/follow_latency.py BUILD [RUNS] [IDLE_SECONDS]

Each run writes a capture header, starts `vorn-decode --follow --expert
--timer T303=1`, appends one SETUP record and measures until "no-answer" is
in the output; then SIGTERM. The idle part follows a file with nothing new
for IDLE_SECONDS and reads the process's CPU time from /proc (Linux).
"""
import os
import signal
import struct
import subprocess
import sys
import tempfile
import time


def setup_record():
    # Link type 147: controller 1, note 0, a signalling entry (type 21) with
    # the assembled SETUP for call reference 2, sent by the adapter.
    message = bytes.fromhex("0801020504038090a31801836c040080313070088035353530303031")
    assembled = struct.pack("<HH", 32, 0) + message
    body = struct.pack("<HH", 1, len(assembled)) + assembled
    entry = struct.pack("<IHBB", 0, len(body), 21, 0) + body
    data = struct.pack("<HH", 1, 0) + entry
    return struct.pack("<IIII", 1700000000, 0, len(data), len(data)) + data


HEADER = struct.pack("<IHHiIII", 0xA1B2C3D4, 2, 4, 0, 0, 65535, 147)


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip())
        return 2
    decode = os.path.join(sys.argv[1], "vorn-decode")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    idle = float(sys.argv[3]) if len(sys.argv) > 3 else 10
    with tempfile.TemporaryDirectory() as d:
        live, out = os.path.join(d, "live.pcap"), os.path.join(d, "out.txt")
        seconds = []
        for _ in range(runs):
            with open(live, "wb") as f:
                f.write(HEADER)
            with open(out, "wb") as o:
                p = subprocess.Popen([decode, "--follow", "--expert", "--timer", "T303=1", live], stdout=o,
                                     stderr=subprocess.DEVNULL)
            time.sleep(0.3)
            with open(live, "ab") as f:
                f.write(setup_record())
            written = time.monotonic()
            while b"no-answer" not in open(out, "rb").read():
                time.sleep(0.002)
            seconds.append(time.monotonic() - written)
            p.send_signal(signal.SIGTERM)
            p.wait()
        print("no-answer after the SETUP was written (T303 = 1 s): " + " ".join("%.3f" % s for s in seconds) +
              " s; median %.3f s" % sorted(seconds)[len(seconds) // 2])
        with open(out, "wb") as o:
            p = subprocess.Popen([decode, "--follow", "--expert", live], stdout=o, stderr=subprocess.DEVNULL)
        time.sleep(idle)
        with open("/proc/%d/stat" % p.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        ticks = int(fields[11]) + int(fields[12])
        p.send_signal(signal.SIGTERM)
        p.wait()
        cpu = ticks / os.sysconf("SC_CLK_TCK")
        print("following a silent file for %.0f s: %.2f s CPU (%.3f %%)" % (idle, cpu, 100 * cpu / idle))
    return 0


if __name__ == "__main__":
    sys.exit(main())
