# Sourced by the live benchmarks: idisim's load scenario and its start.
#   load_scenario FILE COUNT   writes the scenario: one adapter, COUNT generated
#                              entries as fast as vorn queues its reads, then
#                              SIGTERM once every read is queued again
#   start_idisim BUILD SOCKET SCENARIO
#                              starts idisim (its pid in $sim) and waits for
#                              its socket
load_scenario() {
  cat >"$1" <<SCENARIO
adapter handle=1 type=4 channels=30 name="Nerra Server S2M"
manage 1
await delivery 1
load 1 $2
wait reads 128
signal-client TERM
SCENARIO
}

start_idisim() {
  rm -f "$2"
  "$1/idisim" --device "$2" "$3" >/dev/null 2>&1 &
  sim=$!
  tries=0
  while [ ! -S "$2" ]; do
    tries=$((tries + 1)); [ $tries -lt 200 ] || { echo "idisim did not start"; exit 1; }
    sleep 0.02
  done
}
