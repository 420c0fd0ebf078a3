#!/bin/sh
# The field decodes of vorn-decode against tshark on the same Q.931 messages
# (raw Q.931 through the user DLT 147 for tshark, facility contents as
# ETSI), side by side in one run, best of RUNS (3) runs each, all output into
# /dev/null:
#   vorn-decode -V      against tshark -V;
#   vorn-decode --json  against tshark -T ek;
# then the heap allocations of both vorn-decode runs at N and at N/10
# messages (bench/vorn_alloc_count.so), whose difference is what the
# entries cost.
#   bench/fields_vs_tshark.sh [build-dir] [messages=100000]
set -eu
cd "$(dirname "$0")/.."
BUILD=${1:-build}
N=${2:-100000}
RUNS=${RUNS:-3}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
python3 bench/make_q931_pair.py "$WORK/vorn.pcap" "$WORK/raw.pcap" "$N" >/dev/null
python3 bench/make_q931_pair.py "$WORK/vorn-small.pcap" "$WORK/raw-small.pcap" $((N / 10)) >/dev/null
DLT='uat:user_dlts:"User 0 (DLT=147)","q931","0","","0",""'
ETSI='q932.facility_encoding:Facility as ETSI'

. bench/best_time.sh

# allocations FILE OPTION: heap allocations of one vorn-decode run.
allocations() {
  VORN_ALLOC_COUNT="$WORK/alloc" LD_PRELOAD="$BUILD/bench/vorn_alloc_count.so" \
    "$BUILD/vorn-decode" "$2" "$1" >/dev/null
  python3 -c "import struct,sys; print(struct.unpack('<Q', open(sys.argv[1], 'rb').read(8))[0])" "$WORK/alloc"
}

vv=$(best "$BUILD/vorn-decode" -V "$WORK/vorn.pcap")
tv=$(best tshark -r "$WORK/raw.pcap" -o "$DLT" -o "$ETSI" -V)
vj=$(best "$BUILD/vorn-decode" --json "$WORK/vorn.pcap")
tj=$(best tshark -r "$WORK/raw.pcap" -o "$DLT" -o "$ETSI" -T ek)
av=$(allocations "$WORK/vorn.pcap" -V)
avs=$(allocations "$WORK/vorn-small.pcap" -V)
aj=$(allocations "$WORK/vorn.pcap" --json)
ajs=$(allocations "$WORK/vorn-small.pcap" --json)

python3 - "$N" "$RUNS" "$vv" "$tv" "$vj" "$tj" "$av" "$avs" "$aj" "$ajs" <<'PY'
import sys
n, runs = int(sys.argv[1]), int(sys.argv[2])
vv, tv, vj, tj = map(float, sys.argv[3:7])
av, avs, aj, ajs = map(int, sys.argv[7:11])
print(f"{n} messages, best of {runs}, output into /dev/null")
print(f"vorn-decode -V:     {vv:.3f} s, {n / vv:>12,.0f} messages/s")
print(f"tshark -V:          {tv:.3f} s, {n / tv:>12,.0f} messages/s")
print(f"  ratio: {tv / vv:.1f} (goal: at least 20)")
print(f"vorn-decode --json: {vj:.3f} s, {n / vj:>12,.0f} messages/s")
print(f"tshark -T ek:       {tj:.3f} s, {n / tj:>12,.0f} messages/s")
print(f"  ratio: {tj / vj:.1f} (goal: at least 10)")
print(f"heap allocations, -V: {av} for {n} messages, {avs} for {n // 10}: {av - avs} for the other {n - n // 10}")
print(f"heap allocations, --json: {aj} for {n} messages, {ajs} for {n // 10}: {aj - ajs} for the other {n - n // 10}")
PY
