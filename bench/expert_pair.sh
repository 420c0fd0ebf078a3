#!/bin/sh
# vorn-decode --expert against --calls on the same capture of the realistic
# mix (see decode_bench.sh), side by side in one run: the runs alternate,
# --calls then --expert, RUNS (5) times; the best wall and processor time of
# each are compared (aim: --expert at most 1.25 times --calls), and the heap
# allocations of both are counted for two capture sizes (aim: the same count
# whatever the size, so none per entry). The same pair then runs on a
# capture of clean calls (bench/make_calls_capture.py, CALLS=16384 calls),
# where the B-channel entries that --expert walks and --calls skips are most.
#   bench/expert_pair.sh [DECODER=build/vorn-decode] [entries=1000000]
set -eu
cd "$(dirname "$0")/.."
DECODER=${1:-build/vorn-decode}
N=${2:-1000000}
WORK=${BENCH_WORK:-/tmp/vorn-bench}
mkdir -p "$WORK"
CAPTURE=$WORK/mix-$N.pcap
SMALL=$WORK/mix-20000.pcap
[ -f "$CAPTURE" ] || python3 bench/make_capture.py "$CAPTURE" "$N" >/dev/null
[ -f "$SMALL" ] || python3 bench/make_capture.py "$SMALL" 20000 >/dev/null
CALLS=${CALLS:-16384}
CALLCAPTURE=$WORK/calls-$CALLS.pcap
[ -f "$CALLCAPTURE" ] || python3 bench/make_calls_capture.py "$CALLCAPTURE" "$CALLS" >/dev/null
ALLOC=$(dirname "$DECODER")/bench/vorn_alloc_count.so

python3 - "$DECODER" "$CAPTURE" "$SMALL" "$ALLOC" "${RUNS:-5}" "$CALLCAPTURE" <<'PY'
import os, resource, struct, subprocess, sys, tempfile, time
decoder, capture, small, alloc, runs = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5])
call_capture = sys.argv[6]

def pair(path, title):
    modes = {"--calls": [decoder, "--calls", path], "--expert": [decoder, "--expert", path]}
    best = {}
    for _ in range(runs):
        for name, argv in modes.items():
            before = resource.getrusage(resource.RUSAGE_CHILDREN)
            t0 = time.perf_counter()
            with open(os.devnull, "wb") as sink:
                subprocess.run(argv, stdout=sink, stderr=subprocess.DEVNULL, check=True)
            wall = time.perf_counter() - t0
            after = resource.getrusage(resource.RUSAGE_CHILDREN)
            cpu = after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime
            if name not in best or wall < best[name][0]:
                best[name] = (wall, cpu)
    for name, (wall, cpu) in best.items():
        print(f"{title}{name:9} best wall {wall:.3f} s, processor {cpu:.3f} s")
    ratio = best["--expert"][0] / best["--calls"][0]
    print(f"{title}--expert / --calls (wall): {ratio:.2f}")

pair(capture, "")
pair(call_capture, "calls capture: ")

def allocations(argv):
    if not os.path.exists(alloc):
        return None
    with tempfile.NamedTemporaryFile() as counter:
        env = dict(os.environ, VORN_ALLOC_COUNT=counter.name, LD_PRELOAD=os.path.abspath(alloc))
        with open(os.devnull, "wb") as sink:
            subprocess.run(argv, stdout=sink, stderr=subprocess.DEVNULL, check=True, env=env)
        data = open(counter.name, "rb").read(8)
        return struct.unpack("<Q", data)[0] if len(data) == 8 else None
for name in ("--calls", "--expert"):
    counts = [allocations([decoder, name, path]) for path in (small, capture)]
    print(f"{name:9} heap allocations, 20000 and all entries: {counts[0]} and {counts[1]}")
PY
