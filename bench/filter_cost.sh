#!/bin/sh
# What -Y costs: vorn-decode with a display filter on a field of every
# message (q931.message_type; FILTER2, q931.coding_standard, is one of the
# element fields, which has every element's field printer run) against the
# same decode without it, side by side in one run, best of RUNS (5) runs each, output into /dev/null, on a
# capture of calls (frames, signalling messages, B-channel data:
# bench/make_calls_capture.py) and on one of signalling messages alone
# (bench/make_q931_pair.py); in the text, -V and --json forms. Then the heap
# allocations of the filtered text run at N and at N/10 messages
# (bench/vorn_alloc_count.so): their difference is what the entries cost.
#   bench/filter_cost.sh [build-dir] [calls=60000] [messages=300000]
set -eu
cd "$(dirname "$0")/.."
BUILD=${1:-build}
CALLS=${2:-60000}
N=${3:-300000}
RUNS=${RUNS:-5}
FILTER=${FILTER:-q931.message_type}
FILTER2=${FILTER2:-q931.coding_standard}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
python3 bench/make_calls_capture.py "$WORK/calls.pcap" "$CALLS" 2 >/dev/null
python3 bench/make_q931_pair.py "$WORK/messages.pcap" "$WORK/raw.pcap" "$N" >/dev/null
python3 bench/make_q931_pair.py "$WORK/small.pcap" "$WORK/raw-small.pcap" $((N / 10)) >/dev/null

. bench/best_time.sh

# allocations FILE: heap allocations of one filtered vorn-decode run.
allocations() {
  VORN_ALLOC_COUNT="$WORK/alloc" LD_PRELOAD="$BUILD/bench/vorn_alloc_count.so" \
    "$BUILD/vorn-decode" -Y "$FILTER" "$1" >/dev/null
  python3 -c "import struct,sys; print(struct.unpack('<Q', open(sys.argv[1], 'rb').read(8))[0])" "$WORK/alloc"
}

rows=""
for capture in calls messages; do
  for mode in text -V --json; do
    opt=$mode
    [ "$mode" = text ] && opt=
    plain=$(best "$BUILD/vorn-decode" $opt "$WORK/$capture.pcap")
    filtered=$(best "$BUILD/vorn-decode" $opt -Y "$FILTER" "$WORK/$capture.pcap")
    filtered2=$(best "$BUILD/vorn-decode" $opt -Y "$FILTER2" "$WORK/$capture.pcap")
    rows="$rows $capture:$mode:$plain:$filtered:$filtered2"
  done
done
a=$(allocations "$WORK/messages.pcap")
as=$(allocations "$WORK/small.pcap")

python3 - "$RUNS" "$FILTER" "$FILTER2" "$N" "$a" "$as" $rows <<'PY'
import sys
runs, flt, flt2 = int(sys.argv[1]), sys.argv[2], sys.argv[3]
n, a, a_small = int(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6])
print(f"-Y against the same decode without it, best of {runs}, output into /dev/null")
print(f"  {'capture':8} {'mode':6}  {'no -Y':>9}  {flt:>24}  {flt2:>24}")
worst = 0
for row in sys.argv[7:]:
    capture, mode, plain, filtered, filtered2 = row.split(":")
    ratio, ratio2 = float(filtered) / float(plain), float(filtered2) / float(plain)
    worst = max(worst, ratio)
    print(f"  {capture:8} {mode:6}  {float(plain):7.3f} s  {float(filtered):9.3f} s ratio {ratio:4.2f}"
          f"  {float(filtered2):9.3f} s ratio {ratio2:4.2f}")
print(f"  highest ratio of -Y '{flt}': {worst:.2f} (goal: at most 1.5)")
print(f"heap allocations with -Y: {a} for {n} messages, {a_small} for {n // 10}: {a - a_small} for the other {n - n // 10}")
PY
