#!/bin/sh
# The deep decode against tshark on the same Q.931 messages of four kinds
# (SETUP with numbers, CALL PROCEEDING, DISCONNECT, FACILITY; raw Q.931
# through the user DLT 147 for tshark, facility contents as ETSI), in one
# run, the programs taking turns, median of RUNS (3) runs each, all output
# into /dev/null. The four ratios:
#   every field:          vorn-decode -V          against tshark -V
#   every field as JSON:  vorn-decode --json      against tshark -T ek
#   VORN's own text:      vorn-decode -q          against tshark -V
#   call facts:           vorn-decode --calls=csv against tshark -T fields
#                         (call reference, message type, cause, calling number)
# Then, unless CALLGRIND=0, vorn-decode's instructions per message in each
# mode under callgrind: the difference between SMALL (20000) messages and a
# tenth of them, so that the start is not counted.
#   bench/deep_vs_tshark.sh [build-dir] [messages=200000]
set -eu
cd "$(dirname "$0")/.."
BUILD=${1:-build}
N=${2:-200000}
SMALL=${SMALL:-20000}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
python3 bench/make_q931_pair.py "$WORK/vorn.pcap" "$WORK/raw.pcap" "$N" 2 four >/dev/null
if [ "${CALLGRIND:-1}" != 0 ]; then
  python3 bench/make_q931_pair.py "$WORK/small.pcap" "$WORK/small-raw.pcap" "$SMALL" 2 four >/dev/null
  python3 bench/make_q931_pair.py "$WORK/tenth.pcap" "$WORK/tenth-raw.pcap" $((SMALL / 10)) 2 four >/dev/null
fi

python3 - "$BUILD" "$N" "${RUNS:-3}" "$WORK" "${CALLGRIND:-1}" "$SMALL" <<'PY'
import os, re, resource, statistics, subprocess, sys, time
build, n, runs, work, callgrind, small = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4], sys.argv[5], int(sys.argv[6])
vorn, raw = os.path.join(work, "vorn.pcap"), os.path.join(work, "raw.pcap")
decoder = os.path.join(build, "vorn-decode")
tshark = ["tshark", "-r", raw, "-o", 'uat:user_dlts:"User 0 (DLT=147)","q931","0","","0",""',
          "-o", "q932.facility_encoding:Facility as ETSI"]
commands = {
    "vorn-decode -V": [decoder, "-V", vorn],
    "tshark -V": tshark + ["-V"],
    "vorn-decode -q": [decoder, "-q", vorn],
    "vorn-decode --json": [decoder, "--json", vorn],
    "tshark -T ek": tshark + ["-T", "ek"],
    "vorn-decode --calls=csv": [decoder, "--calls=csv", vorn],
    "tshark -T fields (4)": tshark + ["-T", "fields", "-e", "q931.call_ref", "-e", "q931.message_type",
                                      "-e", "q931.cause_value", "-e", "q931.calling_party_number.digits"],
}
pairs = [("every field", "vorn-decode -V", "tshark -V", 40),
         ("every field as JSON", "vorn-decode --json", "tshark -T ek", 40),
         ("VORN's own text", "vorn-decode -q", "tshark -V", 60),
         ("call facts", "vorn-decode --calls=csv", "tshark -T fields (4)", 30)]

def run(command):
    """(wall, cpu) of one run, output into /dev/null."""
    with open(os.devnull, "wb") as sink:
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        t0 = time.perf_counter()
        subprocess.run(command, stdout=sink, stderr=subprocess.DEVNULL, check=True)
        wall = time.perf_counter() - t0
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return wall, after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime

times = {name: [] for name in commands}
for _ in range(runs):
    for name, command in commands.items():  # each program in turn
        times[name].append(run(command))
median = {name: (statistics.median(w for w, _ in t), statistics.median(c for _, c in t)) for name, t in times.items()}
print(f"{n} messages of four kinds, median of {runs}, the programs in turn, output into /dev/null")
for name, (wall, cpu) in median.items():
    print(f"  {name:<25} {wall:.3f} s wall, {cpu:.3f} s cpu, {n / wall:>12,.0f} messages/s")
for label, ours, theirs, goal in pairs:
    w, c = median[theirs][0] / median[ours][0], median[theirs][1] / median[ours][1]
    print(f"{label + ':':<21} {ours} against {theirs}: {w:.1f} times faster (wall), {c:.1f} (cpu); goal {goal}")

if callgrind != "0":
    def instructions(option, capture):
        out = os.path.join(work, "callgrind.out")
        subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out, decoder, option, capture],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        total = None
        for line in open(out):
            m = re.match(r"(summary|totals): (\d+)", line)
            if m:
                total = int(m.group(2))
        os.remove(out)
        return total
    print(f"instructions per message (callgrind, {small} messages less {small // 10}):")
    for option in ("-V", "--json", "-q", "--calls=csv"):
        big = instructions(option, os.path.join(work, "small.pcap"))
        tenth = instructions(option, os.path.join(work, "tenth.pcap"))
        print(f"  vorn-decode {option:<12} {(big - tenth) / (small - small // 10):>9,.0f}")
PY
