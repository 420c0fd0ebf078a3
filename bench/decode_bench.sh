#!/bin/sh
# Decoder throughput: vorn-decode -q over a generated capture of a realistic
# mix of entries, written into a file. Best of RUNS runs (3).
#   bench/decode_bench.sh [build-dir] [entries=1000000]
set -eu
cd "$(dirname "$0")/.."
BUILD=${1:-build}
N=${2:-1000000}
RUNS=${RUNS:-3}
WORK=${BENCH_WORK:-/tmp/vorn-bench}
mkdir -p "$WORK"
CAPTURE=$WORK/mix-$N.pcap
[ -f "$CAPTURE" ] || python3 bench/make_capture.py "$CAPTURE" "$N" >/dev/null
best=
i=0
while [ $i -lt "$RUNS" ]; do
  rm -f "$WORK/decoded.txt"
  t0=$(date +%s.%N)
  "$BUILD/vorn-decode" -q "$CAPTURE" >"$WORK/decoded.txt"
  t1=$(date +%s.%N)
  t=$(echo "$t1 - $t0" | bc)
  if [ -z "$best" ] || [ "$(echo "$t < $best" | bc)" = 1 ]; then best=$t; fi
  i=$((i + 1))
done
bytes=$(stat -c %s "$WORK/decoded.txt")
lines=$(wc -l <"$WORK/decoded.txt")
echo "$N entries -> $lines lines, $bytes bytes of text; best of $RUNS: $best s"
echo "$N $bytes $best" | awk '{printf "%.0f entries/s, %.1f MB/s of text\n", $1 / $3, $2 / $3 / 1e6}'
