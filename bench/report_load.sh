#!/usr/bin/env bash
# The ladder and the report on a large trace: bench/report_load.sh [BUILD] [CALLS]
# Writes a capture of CALLS calls (default 65,536; bench/make_calls_capture.py)
# into /tmp/vorn-bench, times vorn-decode --calls, --ladder and --report on it,
# and opens the report in headless Chromium (tests/pictures/report_check.py):
# the load time, the first ladders drawn, and the checks of the test suite.
set -euo pipefail
build=${1:-build}
calls=${2:-65536}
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
