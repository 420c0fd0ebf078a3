#!/bin/sh
# Live vorn, two builds side by side: idisim's load mode hands ENTRIES
# generated trace entries to vorn as fast as vorn queues its reads, vorn
# writes them into a log file and its events line to the console (a file
# here). The builds take turns, RUNS times each; for every run: vorn's CPU
# time (user + system) per entry, entries lost; the median and the least of
# the runs (on a shared machine the least is the steadier figure). The log
# and the console output of the two builds must be the same bytes.
#   bench/live_cpu_pair.sh BEFORE-BUILD AFTER-BUILD [entries=1000000]   (RUNS=5)
set -eu
cd "$(dirname "$0")/.."
A=$(cd "$1" && pwd)
B=$(cd "$2" && pwd)
N=${3:-1000000}
RUNS=${RUNS:-5}
WORK=$(mktemp -d)
trap 'kill $sim 2>/dev/null || true; rm -rf "$WORK"' EXIT
sim=
. bench/load_scenario.sh
load_scenario "$WORK/load.txt" "$N"

run() {  # run BUILD TAG
  start_idisim "$1" "$WORK/dev.sock" "$WORK/load.txt"
  ORVEL_IDI_DEVICE="$WORK/dev.sock" /usr/bin/time -f "%U %S" -o "$WORK/cpu-$2" \
    "$1/vorn" -c1 -f"$WORK/trace-$2.txt" </dev/null >"$WORK/console-$2.txt" 2>&1
  wait $sim
  sim=
}

i=1
while [ $i -le "$RUNS" ]; do
  run "$A" "a$i"
  run "$B" "b$i"
  i=$((i + 1))
done

python3 - "$N" "$RUNS" "$WORK" <<'PY'
import hashlib, re, statistics, sys
n, runs, work = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
stamp = re.compile(rb"^\[Ctrl 1\] (\d+):(\d{4}):(\d{3}) - ")
def lost(tag):
    seen = sum(1 for line in open(f"{work}/trace-{tag}.txt", "rb") if stamp.match(line)
               and b" - Card Type" not in line and b"Build:" not in line)
    return n - seen
def cpu(tag):
    user, system = open(f"{work}/cpu-{tag}").read().split()[-2:]
    return (float(user) + float(system)) / n * 1e6
def digest(name):
    return hashlib.sha256(open(f"{work}/{name}", "rb").read()).hexdigest()
figures = {}
for side in "ab":
    per_entry = [cpu(f"{side}{i}") for i in range(1, runs + 1)]
    losses = [lost(f"{side}{i}") for i in range(1, runs + 1)]
    figures[side] = (statistics.median(per_entry), min(per_entry))
    print(f"{'before' if side == 'a' else 'after '}: CPU per entry "
          + " ".join(f"{v:.3f}" for v in per_entry)
          + f" us (median {figures[side][0]:.3f}, least {figures[side][1]:.3f}), lost " + " ".join(map(str, losses)))
same_log = digest("trace-a1.txt") == digest("trace-b1.txt")
same_console = digest("console-a1.txt") == digest("console-b1.txt")
print(f"log bytes the same: {same_log}; console bytes the same: {same_console}")
print(f"CPU per entry after / before: median {figures['b'][0] / figures['a'][0]:.3f}, "
      f"least {figures['b'][1] / figures['a'][1]:.3f}")
PY
