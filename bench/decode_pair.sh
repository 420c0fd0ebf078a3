#!/bin/sh
# Two builds of vorn-decode side by side on the same capture of the realistic
# mix (see decode_bench.sh), in one run: the runs alternate, old then new,
# RUNS (5) times; the best wall and processor time of each are compared, and
# the outputs must be the same bytes.
#   bench/decode_pair.sh OLD [NEW=build/vorn-decode] [entries=1000000]
# OLD is a vorn-decode binary or a git revision, which is then built (with
# JOBS=4 jobs) in a scratch worktree first.
set -eu
cd "$(dirname "$0")/.."
OLD=${1:?usage: bench/decode_pair.sh OLD [NEW] [entries]}
NEW=${2:-build/vorn-decode}
N=${3:-1000000}
WORK=${BENCH_WORK:-/tmp/vorn-bench}
mkdir -p "$WORK"
CAPTURE=$WORK/mix-$N.pcap
[ -f "$CAPTURE" ] || python3 bench/make_capture.py "$CAPTURE" "$N" >/dev/null

if [ ! -x "$OLD" ]; then
  rev=$OLD
  tree=$(mktemp -d)
  trap 'git worktree remove --force "$tree" >/dev/null 2>&1 || true; rm -rf "$tree"' EXIT
  git worktree add --detach "$tree" "$rev" >/dev/null 2>&1
  cmake -S "$tree" -B "$tree/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_TESTS=OFF >/dev/null
  cmake --build "$tree/build" -j "${JOBS:-4}" --target vorn-decode >/dev/null
  OLD=$tree/build/vorn-decode
fi

python3 - "$OLD" "$NEW" "$CAPTURE" "$N" "${RUNS:-5}" <<'PY'
import filecmp, os, resource, subprocess, sys, tempfile, time
old, new, capture, n, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5])
best = {old: None, new: None}
for _ in range(runs):
    for binary in (old, new):
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        t0 = time.perf_counter()
        with open(os.devnull, "wb") as sink:
            subprocess.run([binary, "-q", capture], stdout=sink, check=True)
        wall = time.perf_counter() - t0
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        cpu = after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime
        if best[binary] is None or wall < best[binary][0]:
            best[binary] = (wall, cpu)
with tempfile.TemporaryDirectory() as d:
    outputs = []
    for i, binary in enumerate((old, new)):
        path = os.path.join(d, f"{i}.txt")
        with open(path, "wb") as f:
            subprocess.run([binary, "-q", capture], stdout=f, check=True)
        outputs.append(path)
    same = filecmp.cmp(outputs[0], outputs[1], shallow=False)
(ow, oc), (nw, nc) = best[old], best[new]
print(f"{n} entries, best of {runs} alternating runs, -q into /dev/null; outputs {'the same' if same else 'DIFFERENT'}")
print(f"old: {ow:.3f} s wall, {oc:.3f} s cpu, {n / ow:>12,.0f} entries/s  ({old})")
print(f"new: {nw:.3f} s wall, {nc:.3f} s cpu, {n / nw:>12,.0f} entries/s  ({new})")
print(f"  new is {ow / nw:.2f} times as fast (wall), {oc / nc:.2f} (cpu)")
sys.exit(0 if same else 1)
PY
