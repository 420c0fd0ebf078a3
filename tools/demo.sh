#!/bin/sh
# make demo: starts idisim on the bundled demo scenario and runs vorn against
# it in build/demo/, with -v so that the decoded trace shows on the console as
# it arrives, and -p so that the entries are recorded in build/demo/demo.pcap
# for the offline tools. On a terminal the adapter prompt shows and q quits.
# Without a terminal (make demo </dev/null) nobody can answer or press q: vorn
# takes all adapters (-c255) and the scenario ends the run with SIGTERM once
# it has played, which vorn handles exactly like q.
set -eu
build=${1:-build}
shown=${build%/}
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "$build" && pwd)
work="$bin/demo"
mkdir -p "$work"
device="$work/Orvel_IdiIoctl"
scenario="$root/tools/idisim/scenarios/demo.txt"
args="-v -pdemo.pcap"
if [ -t 0 ]; then
  echo "demo: answer the prompt (a number or a), then press keys; q quits"
else
  unattended="$work/demo-unattended.txt"
  { cat "$scenario"; printf 'wait delivered\nsignal-client TERM\n'; } >"$unattended"
  scenario="$unattended"
  args="-c255 $args"
fi

rm -f "$device"
"$bin/idisim" --device "$device" --log "$work/requests.log" "$scenario" &
sim=$!
tries=0
while [ ! -S "$device" ]; do
  tries=$((tries + 1))
  if [ "$tries" -gt 200 ] || ! kill -0 "$sim" 2>/dev/null; then
    echo "demo: idisim did not start" >&2
    kill "$sim" 2>/dev/null || true
    exit 1
  fi
  sleep 0.05
done

status=0
(cd "$work" && ORVEL_IDI_DEVICE="$device" "$bin/vorn" $args) || status=$?
wait "$sim" || true
echo "demo: vorn ended with exit code $status; files and the request log are in $work"
if [ -f "$work/demo.pcap" ]; then
  # The offline tools on the recorded entries: the list the README shows,
  # with this build's folder in place of build/.
  echo "demo: the trace is recorded in $shown/demo/demo.pcap; next, try:"
  sed "s|build/|$shown/|g; s|^|  |" "$root/tools/demo-next.txt"
fi
exit "$status"
