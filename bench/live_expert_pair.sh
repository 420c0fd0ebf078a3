#!/bin/sh
# Live vorn with and without --expert, side by side: idisim's load mode
# hands ENTRIES generated trace entries (D-channel SETUP frames, B-channel
# frames and texts in turn) to vorn as fast as vorn queues its reads; vorn
# writes them into a log file and its events line to the console (a file
# here), with --expert following every entry's calls besides. The two take
# turns, RUNS times each; for every run: vorn's CPU time (user + system) per
# entry and the entries lost; the median and the least of the runs. The logs
# of the two must be the same bytes (--expert changes only the console).
#   bench/live_expert_pair.sh BUILD [entries=1000000]   (RUNS=5)
set -eu
cd "$(dirname "$0")/.."
A=$(cd "$1" && pwd)
N=${2:-1000000}
RUNS=${RUNS:-5}
WORK=$(mktemp -d)
trap 'kill $sim 2>/dev/null || true; rm -rf "$WORK"' EXIT
sim=
. bench/load_scenario.sh
load_scenario "$WORK/load.txt" "$N"

run() {  # run TAG [VORN-ARGUMENTS...]
  tag=$1
  shift
  start_idisim "$A" "$WORK/dev.sock" "$WORK/load.txt"
  ORVEL_IDI_DEVICE="$WORK/dev.sock" /usr/bin/time -f "%U %S" -o "$WORK/cpu-$tag" \
    "$A/vorn" -c1 -f"$WORK/trace-$tag.txt" "$@" </dev/null >"$WORK/console-$tag.txt" 2>&1
  wait $sim
  sim=
}

i=1
while [ $i -le "$RUNS" ]; do
  run "a$i"
  run "b$i" --expert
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
    print(f"{'plain   ' if side == 'a' else '--expert'}: CPU per entry "
          + " ".join(f"{v:.3f}" for v in per_entry)
          + f" us (median {figures[side][0]:.3f}, least {figures[side][1]:.3f}), lost " + " ".join(map(str, losses)))
print(f"log bytes the same: {digest('trace-a1.txt') == digest('trace-b1.txt')}")
last = open(f"{work}/console-b1.txt", "rb").read().rstrip(b"\n").split(b"\n")[-1].decode(errors="replace")
print(f"--expert's last console line: {last}")
print(f"CPU per entry --expert / plain: median {figures['b'][0] / figures['a'][0]:.3f}, "
      f"least {figures['b'][1] / figures['a'][1]:.3f}")
PY
