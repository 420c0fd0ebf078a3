#!/usr/bin/env python3
"""vorn-decode's inputs side by side in one run: the same capture as classic
pcap, as pcapng (editcap's conversion), as pcap on standard input, and the
call filters and --calls=json against the plain decode; best of RUNS (3) of
each, the text into /dev/null, with each run's peak resident memory.

    python3 bench/input_bench.py [build-dir=build] [entries=1000000]
"""
import os
import resource
import shutil
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def run(argv, stdin_path=None):
    """Seconds and peak RSS (KiB) of one run."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    stdin = open(stdin_path, "rb") if stdin_path else subprocess.DEVNULL
    t0 = time.perf_counter()
    done = subprocess.run(argv, stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    seconds = time.perf_counter() - t0
    if stdin_path:
        stdin.close()
    if done.returncode != 0:
        sys.exit(f"{' '.join(argv)}: exit {done.returncode}: {done.stderr.decode(errors='replace')}")
    # ru_maxrss of the children is the largest so far: measured apart below.
    return seconds, before


def peak_rss(argv, stdin_path=None):
    """Peak RSS in KiB of one run, from GNU time."""
    stdin = open(stdin_path, "rb") if stdin_path else subprocess.DEVNULL
    done = subprocess.run(["/usr/bin/time", "-f", "%M"] + argv, stdin=stdin, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE)
    if stdin_path:
        stdin.close()
    return int(done.stderr.decode().strip().splitlines()[-1])


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 1000000
    runs = int(os.environ.get("RUNS", "3"))
    work = os.environ.get("BENCH_WORK", "/tmp/vorn-bench")
    os.makedirs(work, exist_ok=True)
    pcap = os.path.join(work, f"mix-{count}.pcap")
    if not os.path.exists(pcap):
        subprocess.run([sys.executable, os.path.join(ROOT, "bench", "make_capture.py"), pcap, str(count)], check=True,
                       stdout=subprocess.DEVNULL)
    pcapng = os.path.join(work, f"mix-{count}.pcapng")
    if not os.path.exists(pcapng):
        if not shutil.which("editcap"):
            sys.exit("editcap (Debian package tshark) is needed for the pcapng case")
        subprocess.run(["editcap", "-F", "pcapng", pcap, pcapng], check=True)
    decode = os.path.join(build, "vorn-decode")
    cases = [
        ("pcap", [decode, "-q", pcap], None),
        ("pcapng", [decode, "-q", pcapng], None),
        ("pcap on standard input", [decode, "-q", "-"], pcap),
        ("pcapng, --time=abs", [decode, "-q", "--time=abs", pcapng], None),
        ("filter --cause 16", [decode, "-q", "--cause", "16", pcap], None),
        ("filter --ctrl 1 (every call)", [decode, "-q", "--ctrl", "1", pcap], None),
        ("filter --ctrl 1 on standard input", [decode, "-q", "--ctrl", "1", "-"], pcap),
        ("--calls=json", [decode, "--calls=json", pcap], None),
    ]
    print(f"{count} entries; pcap {os.path.getsize(pcap)} bytes, pcapng {os.path.getsize(pcapng)} bytes; "
          f"best of {runs}")
    print(f"| case | s | entries/s | vs pcap | peak RSS |")
    print(f"|---|---|---|---|---|")
    base = None
    for name, argv, stdin_path in cases:
        best = min(run(argv, stdin_path)[0] for _ in range(runs))
        rss = peak_rss(argv, stdin_path)
        if base is None:
            base = best
        print(f"| {name} | {best:.3f} | {count / best:,.0f} | {best / base:.2f} | {rss / 1024:.1f} MiB |")


if __name__ == "__main__":
    main()
