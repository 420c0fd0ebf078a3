#!/bin/sh
# The same Q.931 messages read by vorn-decode and by tshark (raw Q.931
# through the user DLT 147, facility contents as ETSI), side by side in one
# run, best of RUNS (3) runs each, all output into /dev/null (OUT=file writes
# files instead and shows their sizes):
#   the full decode: vorn-decode -q against tshark -V;
#   the call facts:  vorn-decode --calls=csv against tshark -T fields with
#                    four fields (call reference, message type, cause,
#                    calling number).
# Each line gives the wall time and the processor time (user + system) of
# the best run; on a machine shared with other work the processor time is
# the steadier of the two.
#   bench/vs_tshark.sh [build-dir] [messages=200000]
set -eu
cd "$(dirname "$0")/.."
BUILD=${1:-build}
N=${2:-200000}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
python3 bench/make_q931_pair.py "$WORK/vorn.pcap" "$WORK/raw.pcap" "$N" >/dev/null

python3 - "$BUILD" "$N" "${RUNS:-3}" "$WORK" "${OUT:-}" <<'PY'
import os, resource, subprocess, sys, time
build, n, runs, work, out = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4], sys.argv[5]
vorn, raw = os.path.join(work, "vorn.pcap"), os.path.join(work, "raw.pcap")
dlt = 'uat:user_dlts:"User 0 (DLT=147)","q931","0","","0",""'
decoder = os.path.join(build, "vorn-decode")

def best(name, command):
    """(wall, cpu) of the run with the least wall time."""
    result = None
    for _ in range(runs):
        sink = open(os.path.join(work, name + ".txt") if out == "file" else os.devnull, "wb")
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        t0 = time.perf_counter()
        subprocess.run(command, stdout=sink, stderr=subprocess.DEVNULL, check=True)
        wall = time.perf_counter() - t0
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        sink.close()
        cpu = after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime
        if result is None or wall < result[0]:
            result = (wall, cpu)
    return result

def line(label, name, r):
    size = ""
    path = os.path.join(work, name + ".txt")
    if out == "file" and os.path.exists(path):
        size = f", {os.path.getsize(path) / 1e6:.1f} MB"
    print(f"{label:<25} {r[0]:.3f} s wall, {r[1]:.3f} s cpu, {n / r[0]:>12,.0f} messages/s{size}")

vq = best("vorn-q", [decoder, "-q", vorn])
tv = best("tshark-V", ["tshark", "-r", raw, "-o", dlt, "-o", "q932.facility_encoding:Facility as ETSI", "-V"])
vc = best("vorn-calls", [decoder, "--calls=csv", vorn])
tf = best("tshark-fields", ["tshark", "-r", raw, "-o", dlt, "-T", "fields", "-e", "q931.call_ref",
                            "-e", "q931.message_type", "-e", "q931.cause_value", "-e", "q931.calling_party_number.digits"])
print(f"{n} messages, best of {runs}, output into {'files' if out == 'file' else '/dev/null'}")
line("vorn-decode -q:", "vorn-q", vq)
line("tshark -V:", "tshark-V", tv)
print(f"  ratio: {tv[0] / vq[0]:.1f} (wall), {tv[1] / vq[1]:.1f} (cpu)")
line("vorn-decode --calls=csv:", "vorn-calls", vc)
line("tshark -T fields (4):", "tshark-fields", tf)
print(f"  ratio: {tf[0] / vc[0]:.1f} (wall), {tf[1] / vc[1]:.1f} (cpu)")
PY
