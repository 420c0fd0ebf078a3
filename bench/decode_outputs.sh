#!/bin/sh
# Records what vorn-decode writes in every output mode for a set of captures,
# so that a change that must leave the output alone can be checked byte for
# byte against the build before it:
#
#   bench/decode_outputs.sh inputs DIR                 # writes the captures once
#   bench/decode_outputs.sh record BUILD DIR OUT       # every mode on every capture of DIR
#   bench/decode_outputs.sh compare OUT_BEFORE OUT_AFTER
#
# inputs: the demo capture (make demo, taken from build/demo/demo.pcap), the
# six-calls capture of the tests, a capture of 20,000 calls with four B-channel
# dumps each way (bench/make_calls_capture.py), the reference vectors of
# tests/data/isdn_reference (the messages of its .hex files in one capture)
# and its own captures. Both records must read the same DIR (the
# --report page and the NDJSON name the files). For each capture and mode,
# OUT holds the standard output, the standard error and the exit status, and
# the file written by --report, --pcapng and -w. compare runs cmp on every
# file of both (the --report pages with the commit that made them left out)
# and exits 1 when any differs or is missing.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)

modes() {
  # name|arguments (OUTFILE stands for a file the mode writes)
  cat <<'EOF'
default|
quiet|-q
verbose|-V
json|--json
calls|--calls
calls-csv|--calls=csv
calls-json|--calls=json
expert|--expert
expert-json|--expert=json
expert-network|--expert --side=network
ladder|--ladder
ladder-expert|--ladder --expert
report|--report OUTFILE
report-expert|--report OUTFILE --expert
pcapng|--pcapng OUTFILE
pcapng-all|--pcapng OUTFILE --all
filter|-V -Y q931
subset|-w OUTFILE -Y q931
EOF
}

case "${1:-}" in
inputs)
  dir=$2
  mkdir -p "$dir"
  build=${3:-$root/build}
  if [ ! -f "$build/demo/demo.pcap" ]; then
    (cd "$root" && make demo </dev/null >/dev/null)
  fi
  cp "$build/demo/demo.pcap" "$dir/demo.pcap"
  cat >"$dir/six_calls.cpp" <<'EOF'
#include <cstdio>
#include "support/six_calls_capture.h"
int main(int, char** argv) {
  decodetest::Bytes b = decodetest::SixCallsCapture();
  FILE* f = fopen(argv[1], "wb");
  fwrite(b.data(), 1, b.size(), f);
  return fclose(f) != 0;
}
EOF
  c++ -std=c++20 -I"$root/tests" -I"$root/src" "$dir/six_calls.cpp" -o "$dir/six_calls"
  "$dir/six_calls" "$dir/six_calls.pcap"
  rm -f "$dir/six_calls" "$dir/six_calls.cpp"
  python3 "$root/bench/make_calls_capture.py" "$dir/calls20000.pcap" 20000 4 >/dev/null
  # The reference vectors: every message of the .hex files as a signalling
  # entry, each received and sent, and the frames as D-channel frames.
  python3 - "$root" "$dir/vectors.pcap" <<'EOF'
import glob, os, sys
sys.path.insert(0, os.path.join(sys.argv[1], "bench"))
import trace_entries as te
ref = os.path.join(sys.argv[1], "tests", "data", "isdn_reference")
entries = []
for path in sorted(glob.glob(os.path.join(ref, "*", "*.hex"))):
    for line in open(path):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        words = line.split()
        data = bytes.fromhex("".join(words[1:]) if len(words) == 2 else "".join(words))
        if path.endswith("frames.hex"):
            entries += [te.d_frame(True, data), te.d_frame(False, data)]
        else:
            entries += te.sig_parts(data, True) + te.sig_parts(data, False)
te.write_capture(sys.argv[2], entries)
EOF
  for f in "$root"/tests/data/isdn_reference/*/*.pcap; do
    cp "$f" "$dir/ref_$(basename "$f")"
  done
  ls -l "$dir"
  ;;
record)
  build=$2 dir=$3 out=$4
  mkdir -p "$out"
  export SOURCE_DATE_EPOCH=1800000000 TZ=UTC LC_ALL=C
  for capture in "$dir"/*.pcap; do
    base=$(basename "$capture" .pcap)
    modes | while IFS='|' read -r name args; do
      file=${TMPDIR:-/tmp}/vorn-decode-outputs.file
      rm -f "$file"
      set -f
      # shellcheck disable=SC2086
      set -- $(printf '%s' "$args" | sed "s|OUTFILE|$file|")
      set +f
      status=0
      "$build/vorn-decode" "$@" "$capture" >"$out/$base.$name.out" 2>"$out/$base.$name.err" || status=$?
      echo "$status" >"$out/$base.$name.status"
      if [ -e "$file" ]; then mv "$file" "$out/$base.$name.file"; fi
    done
  done
  # A capture on standard input and two captures in one run.
  status=0
  "$build/vorn-decode" --calls - <"$dir/six_calls.pcap" >"$out/stdin.calls.out" 2>"$out/stdin.calls.err" || status=$?
  echo "$status" >"$out/stdin.calls.status"
  status=0
  "$build/vorn-decode" --expert "$dir/demo.pcap" "$dir/six_calls.pcap" >"$out/two.expert.out" 2>"$out/two.expert.err" || status=$?
  echo "$status" >"$out/two.expert.status"
  echo "$(ls "$out" | wc -l) files in $out"
  ;;
compare)
  before=$2 after=$3
  differ=0
  for f in "$before"/* "$after"/*; do
    name=$(basename "$f")
    if [ ! -e "$before/$name" ] || [ ! -e "$after/$name" ]; then
      echo "only in one: $name"
      differ=1
    fi
  done
  for f in "$before"/*; do
    name=$(basename "$f")
    [ -e "$after/$name" ] || continue
    cmp -s "$f" "$after/$name" && continue
    case $name in
    *.report*.file)
      # The page names the commit it was made by.
      commit='s/\(commit [0-9a-f]*(-dirty)?\)/(commit)/'
      [ "$(sed -E "$commit" "$f" | cksum)" = "$(sed -E "$commit" "$after/$name" | cksum)" ] && continue
      ;;
    esac
    echo "differs: $name"
    differ=1
  done
  if [ "$differ" = 0 ]; then
    echo "same: $(ls "$before" | wc -l) files, $(cat "$before"/* | wc -c) bytes"
  fi
  exit "$differ"
  ;;
*)
  sed -n '2,19p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
  ;;
esac
