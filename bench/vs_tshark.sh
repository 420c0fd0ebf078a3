#!/bin/sh
# The same Q.931 messages decoded by vorn-decode -q and by tshark -V (raw
# Q.931 through the user DLT 147, facility contents as ETSI), both into files,
# in one run. Prints messages per second of each and their ratio.
#   bench/vs_tshark.sh [build-dir] [messages=200000]
set -eu
cd "$(dirname "$0")/.."
BUILD=${1:-build}
N=${2:-200000}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
python3 bench/make_q931_pair.py "$WORK/vorn.pcap" "$WORK/raw.pcap" "$N" >/dev/null

now() { date +%s.%N; }
t0=$(now)
"$BUILD/vorn-decode" -q "$WORK/vorn.pcap" >"$WORK/vorn.txt"
t1=$(now)
tshark -r "$WORK/raw.pcap" -o 'uat:user_dlts:"User 0 (DLT=147)","q931","0","","0",""' \
  -o 'q932.facility_encoding:Facility as ETSI' -V >"$WORK/tshark.txt" 2>/dev/null
t2=$(now)
python3 - "$N" "$t0" "$t1" "$t2" "$WORK/vorn.txt" "$WORK/tshark.txt" <<'PY'
import os, sys
n = int(sys.argv[1]); t0, t1, t2 = map(float, sys.argv[2:5])
v, t = t1 - t0, t2 - t1
frames = sum(1 for line in open(sys.argv[6], errors="replace") if line.startswith("Frame "))
print(f"messages: {n} (tshark decoded {frames})")
print(f"vorn-decode -q: {v:.3f} s, {n / v:,.0f} messages/s, {os.path.getsize(sys.argv[5]) / 1e6:.1f} MB of text")
print(f"tshark -V:      {t:.3f} s, {n / t:,.0f} messages/s, {os.path.getsize(sys.argv[6]) / 1e6:.1f} MB of text")
print(f"ratio vorn-decode / tshark: {t / v:.1f}")
PY
