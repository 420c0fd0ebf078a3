# Sourced by the bench scripts: `best COMMAND...` prints the shortest wall
# time of RUNS runs of COMMAND, in seconds, its output thrown away.
best() {
  b=
  i=0
  while [ $i -lt "$RUNS" ]; do
    t0=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    t1=$(date +%s.%N)
    t=$(echo "$t1 - $t0" | bc)
    if [ -z "$b" ] || [ "$(echo "$t < $b" | bc)" = 1 ]; then b=$t; fi
    i=$((i + 1))
  done
  echo "$b"
}
