#!/bin/sh
# End to end: idisim's load mode hands ENTRIES generated trace entries to vorn
# through the device socket as fast as vorn queues its reads; vorn writes them
# into a log file. Two runs, with ENTRIES/10 and ENTRIES entries, each under
# the counting allocator: entries per second (whole run, and between the two
# runs, which leaves out start-up and shutdown), lines lost, peak RSS, heap
# allocations (the same count in both runs means that no entry allocates).
#   bench/e2e_bench.sh [build-dir] [entries=2000000]
# VORN_ARGS adds arguments to vorn's (VORN_ARGS=--expert: with the call follower).
set -eu
cd "$(dirname "$0")/.."
BUILD=$(cd "${1:-build}" && pwd)
N=${2:-2000000}
WORK=$(mktemp -d)
trap 'kill $sim 2>/dev/null || true; rm -rf "$WORK"' EXIT
sim=
. bench/load_scenario.sh

run() {  # run COUNT TAG: one idisim + vorn run
  count=$1
  tag=$2
  load_scenario "$WORK/load.txt" "$count"
  rm -f "$WORK/trace-$tag.txt" "$WORK/alloc-$tag"
  start_idisim "$BUILD" "$WORK/dev.sock" "$WORK/load.txt"
  t0=$(date +%s.%N)
  ORVEL_IDI_DEVICE="$WORK/dev.sock" VORN_ALLOC_COUNT="$WORK/alloc-$tag" \
    LD_PRELOAD="$BUILD/bench/vorn_alloc_count.so" \
    /usr/bin/time -f "%M" -o "$WORK/rss-$tag" \
    "$BUILD/vorn" -c1 -f"$WORK/trace-$tag.txt" ${VORN_ARGS:-} </dev/null >"$WORK/console-$tag.txt" 2>&1
  t1=$(date +%s.%N)
  wait $sim
  sim=
  echo "$t1 - $t0" | bc >"$WORK/time-$tag"
}

run $((N / 10)) small
run "$N" full

python3 - "$N" "$WORK" <<'PY'
import re, struct, sys
n, work = int(sys.argv[1]), sys.argv[2]
stamp = re.compile(r"^\[Ctrl 1\] (\d+):(\d{4}):(\d{3}) - (.*)$")
def facts(tag, count):
    lines = open(f"{work}/trace-{tag}.txt", errors="replace").read().split("\n")
    entries, gaps, expect = 0, 0, 1
    for line in lines:
        m = stamp.match(line)
        if not m or m.group(4).startswith(("Card Type", "Protocol Build", "DSP Code Build")):
            continue
        t = int(m.group(1)) * 3600000 + int(m.group(2)) * 1000 + int(m.group(3))
        if t != expect:
            gaps += 1
        expect = t + 1
        entries += 1
    total, other, _ = struct.unpack("<QQQ", open(f"{work}/alloc-{tag}", "rb").read(24))
    seconds = float(open(f"{work}/time-{tag}").read())
    rss = int(open(f"{work}/rss-{tag}").read().split()[-1])
    return dict(entries=entries, lost=count - entries, gaps=gaps, allocs=total, thread_allocs=other,
                seconds=seconds, rss=rss)
small, full = facts("small", n // 10), facts("full", n)
for name, f, count in (("small", small, n // 10), ("full", full, n)):
    print(f"{name}: {count} entries delivered, {f['entries']} lines, lost {f['lost']}, out of order {f['gaps']}, "
          f"{f['seconds']:.2f} s in all, peak RSS {f['rss'] / 1024:.1f} MiB, "
          f"heap allocations {f['allocs']} ({f['thread_allocs']} on the MessageThread)")
rate_all = n / full["seconds"]
rate_burst = (n - n // 10) / (full["seconds"] - small["seconds"])
print(f"entries per second: {rate_all:,.0f} over the whole run, {rate_burst:,.0f} without start-up and shutdown")
print(f"heap allocations after start-up: {full['allocs'] - small['allocs']} "
      f"(difference between {n} and {n // 10} entries)")
PY
