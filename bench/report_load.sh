#!/usr/bin/env bash
# The ladder and the report on a large trace: bench/report_load.sh [BUILD] [CALLS] [EARLIER_BUILD]
# Writes a capture of CALLS calls (default 65,536; bench/make_calls_capture.py)
# into /tmp/vorn-bench, times vorn-decode --calls, --ladder and --report on it,
# and opens the report in headless Chromium (tests/pictures/report_check.py):
# the load time, the first ladders drawn, and the checks of the test suite.
# With EARLIER_BUILD, the reports of both builds are then loaded in turn,
# three times each, and the median load times printed side by side.
set -euo pipefail
build=${1:-build}
calls=${2:-65536}
earlier=${3:-}
root=$(cd "$(dirname "$0")/.." && pwd)
dir=/tmp/vorn-bench
mkdir -p "$dir"
capture="$dir/calls-$calls.pcap"
[ -f "$capture" ] || python3 "$root/bench/make_calls_capture.py" "$capture" "$calls"
decode="$build/vorn-decode"
for mode in --calls --ladder; do
  /usr/bin/time -f "vorn-decode $mode: %e s, %M KB" "$decode" $mode "$capture" >"$dir/out.txt"
  echo "  output $(wc -c <"$dir/out.txt") bytes"
done
/usr/bin/time -f "vorn-decode --report: %e s, %M KB" "$decode" --report "$dir/report.html" "$capture"
echo "  report $(wc -c <"$dir/report.html") bytes"
"$decode" --calls=json "$capture" | python3 -c '
import json, sys
calls = []
for line in sys.stdin:
    r = json.loads(line)
    calls.append({"key": "%d:%s:%s" % (r["controller"], r["call_reference"], r["direction"]),
                  "result": r["result"], "messages": None})
json.dump({"calls": calls, "check_ladders": 5, "screenshot_call": calls[min(5, len(calls) - 1)]["key"],
           "screenshot_message": 3}, open(sys.argv[1], "w"))' "$dir/expect.json"
python3 "$root/tests/pictures/report_check.py" "$dir/report.html" "$dir/expect.json" "$dir/report.png"
rm -f "$dir/out.txt"
if [ -n "$earlier" ]; then
  "$earlier/vorn-decode" --report "$dir/report-earlier.html" "$capture" 2>/dev/null
  python3 - "$root/tests/pictures" "$dir/report-earlier.html" "$dir/report.html" <<'PY'
import os, shutil, statistics, sys, tempfile, time
sys.path.insert(0, sys.argv[1])
from report_check import Browser, chromium_path

def load_ms(path):
    profile = tempfile.mkdtemp(prefix="vorn-report-load-")
    browser = Browser(chromium_path(), profile)
    try:
        target = browser.call("Target.createTarget", {"url": "about:blank"}, session=False)["targetId"]
        browser.session = browser.call("Target.attachToTarget", {"targetId": target, "flatten": True},
                                       session=False)["sessionId"]
        browser.call("Page.enable")
        started = time.monotonic()
        browser.call("Page.navigate", {"url": "file://" + os.path.abspath(path)})
        browser.wait_event("Page.loadEventFired", timeout=120)
        return round((time.monotonic() - started) * 1000)
    finally:
        browser.close()
        shutil.rmtree(profile, ignore_errors=True)

pages = {"earlier": sys.argv[2], "this": sys.argv[3]}
times = {name: [] for name in pages}
for _ in range(3):
    for name, path in pages.items():
        times[name].append(load_ms(path))
for name, path in pages.items():
    print("load event, %s build: median %d ms of %s, %d bytes" % (name, statistics.median(times[name]), times[name],
                                                                  os.path.getsize(path)))
PY
  rm -f "$dir/report-earlier.html"
fi
