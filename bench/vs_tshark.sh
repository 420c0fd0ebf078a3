#!/bin/sh
# The same Q.931 messages read by vorn-decode and by tshark (raw Q.931
# through the user DLT 147, facility contents as ETSI), side by side in one
# run, best of RUNS (3) runs each, all output into /dev/null (OUT=file writes
# files instead and shows their sizes):
#   the full decode: vorn-decode -q against tshark -V;
#   the call facts:  vorn-decode --calls=csv against tshark -T fields with
#                    four fields (call reference, message type, cause,
#                    calling number).
#   bench/vs_tshark.sh [build-dir] [messages=200000]
set -eu
cd "$(dirname "$0")/.."
BUILD=${1:-build}
N=${2:-200000}
RUNS=${RUNS:-3}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
python3 bench/make_q931_pair.py "$WORK/vorn.pcap" "$WORK/raw.pcap" "$N" >/dev/null
DLT='uat:user_dlts:"User 0 (DLT=147)","q931","0","","0",""'

sink() { if [ "${OUT:-}" = file ]; then echo "$WORK/$1.txt"; else echo /dev/null; fi; }

# best NAME COMMAND...: the shortest wall time of RUNS runs, in seconds.
best() {
  name=$1
  shift
  b=
  i=0
  while [ $i -lt "$RUNS" ]; do
    t0=$(date +%s.%N)
    "$@" >"$(sink "$name")" 2>/dev/null
    t1=$(date +%s.%N)
    t=$(echo "$t1 - $t0" | bc)
    if [ -z "$b" ] || [ "$(echo "$t < $b" | bc)" = 1 ]; then b=$t; fi
    i=$((i + 1))
  done
  echo "$b"
}

vq=$(best vorn-q "$BUILD/vorn-decode" -q "$WORK/vorn.pcap")
tv=$(best tshark-V tshark -r "$WORK/raw.pcap" -o "$DLT" -o 'q932.facility_encoding:Facility as ETSI' -V)
vc=$(best vorn-calls "$BUILD/vorn-decode" --calls=csv "$WORK/vorn.pcap")
tf=$(best tshark-fields tshark -r "$WORK/raw.pcap" -o "$DLT" -T fields -e q931.call_ref -e q931.message_type \
  -e q931.cause_value -e q931.calling_party_number.digits)

python3 - "$N" "$RUNS" "$vq" "$tv" "$vc" "$tf" "$WORK" "${OUT:-}" <<'PY'
import os, sys
n, runs = int(sys.argv[1]), int(sys.argv[2])
vq, tv, vc, tf = map(float, sys.argv[3:7])
work, out = sys.argv[7], sys.argv[8]
def size(name):
    p = os.path.join(work, name + ".txt")
    return f", {os.path.getsize(p) / 1e6:.1f} MB" if out == "file" and os.path.exists(p) else ""
print(f"{n} messages, best of {runs}, output into {'files' if out == 'file' else '/dev/null'}")
print(f"vorn-decode -q:          {vq:.3f} s, {n / vq:>12,.0f} messages/s{size('vorn-q')}")
print(f"tshark -V:               {tv:.3f} s, {n / tv:>12,.0f} messages/s{size('tshark-V')}")
print(f"  ratio: {tv / vq:.1f}")
print(f"vorn-decode --calls=csv: {vc:.3f} s, {n / vc:>12,.0f} messages/s{size('vorn-calls')}")
print(f"tshark -T fields (4):    {tf:.3f} s, {n / tf:>12,.0f} messages/s{size('tshark-fields')}")
print(f"  ratio: {tf / vc:.1f}")
PY
