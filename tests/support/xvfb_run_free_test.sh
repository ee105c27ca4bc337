#!/usr/bin/env bash
# Starts twelve virtual X servers at the same moment through the given runner:
# every command runs, on a server of its own, and no server or temporary file
# outlives its run. Then a run's exit status, a run ended by TERM, a server that
# outlasts its clients and a server that cannot start.
# Usage: xvfb_run_free_test.sh <runner> [runner options...]; exit 77 (skipped)
# when Xvfb, xauth, xprop or pgrep are missing.
set -uo pipefail
RUN=("$@")
for tool in Xvfb xauth xprop pgrep flock timeout; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
# The runners' temporary folders land here, where the test sees what is left.
export TMPDIR="$WORK/tmp"
mkdir -p "$TMPDIR" "$WORK/runs"
COUNT=12

fail() {
  echo "FAIL: $*"
  for log in "$WORK"/runs/*.out; do
    [ -s "$log" ] && { echo "--- $log"; cat "$log"; }
  done
  exit 1
}
leftovers() { ls -A "$TMPDIR"; }
# Waits, bounded, until the process has ended (a child left to an init that
# does not reap stays a zombie).
gone() { # pid
  for _ in $(seq 1 300); do
    [ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" = Z ] && return 0
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}

# Each run marks its server's root window with its own number, waits until
# every run is up (or has ended), then checks that the mark is still its own:
# two runs on one server overwrite each other's mark. A watching client keeps
# the server from resetting, which would drop the mark, between the clients.
cat >"$WORK/check.sh" <<'CHECK'
#!/usr/bin/env bash
set -u
RUNS="$1" ID="$2" COUNT="$3"
xprop -root -spy KS_RUN >"$RUNS/$ID.spy" 2>&1 &
SPY=$!
trap 'kill "$SPY" 2>/dev/null' EXIT
for _ in $(seq 1 600); do [ -s "$RUNS/$ID.spy" ] && break; sleep 0.1; done
[ -s "$RUNS/$ID.spy" ] && kill -0 "$SPY" 2>/dev/null ||
  { echo "run $ID: no server at $DISPLAY: $(cat "$RUNS/$ID.spy")"; exit 1; }
xprop -root -f KS_RUN 8s -set KS_RUN "$ID" || { echo "run $ID: no server at $DISPLAY"; exit 1; }
# The runner's server is its child, as this command is.
echo "$DISPLAY $(pgrep -x -P "$PPID" Xvfb)" >"$RUNS/$ID.up.tmp" && mv "$RUNS/$ID.up.tmp" "$RUNS/$ID.up"
settled() {
  for i in $(seq 1 "$COUNT"); do
    [ -f "$RUNS/$i.up" ] || [ -f "$RUNS/$i.status" ] || return 1
  done
}
for _ in $(seq 1 1200); do settled && break; sleep 0.1; done
settled || { echo "run $ID: the other runs did not come up"; exit 1; }
mark="$(xprop -root KS_RUN)"
[ "$mark" = "KS_RUN(STRING) = \"$ID\"" ] || { echo "run $ID: the server at $DISPLAY is shared ($mark)"; exit 1; }
CHECK
chmod +x "$WORK/check.sh"

# The runs wait behind a lock the test holds, and all start when it lets go.
exec {GATE}>"$WORK/gate"
flock "$GATE"
PIDS=()
for id in $(seq 1 "$COUNT"); do
  (
    exec {GATE}>&-
    flock -s "$WORK/gate" true
    timeout -k 10 300 "${RUN[@]}" "$WORK/check.sh" "$WORK/runs" "$id" "$COUNT" >"$WORK/runs/$id.out" 2>&1
    echo $? >"$WORK/runs/$id.status"
  ) &
  PIDS+=($!)
done
flock -u "$GATE"
exec {GATE}>&-
for pid in "${PIDS[@]}"; do wait "$pid"; done

for id in $(seq 1 "$COUNT"); do
  status="$(cat "$WORK/runs/$id.status")"
  [ "$status" = 0 ] || fail "run $id ended with $status"
done
cat "$WORK"/runs/*.up >"$WORK/displays"
[ "$(cut -d' ' -f1 "$WORK/displays" | sort -u | wc -l)" -eq "$COUNT" ] ||
  fail "runs shared a display: $(cut -d' ' -f1 "$WORK/displays" | sort | uniq -d | tr '\n' ' ')"
while read -r display server; do
  [ -n "$server" ] || fail "no server process found for $display"
  gone "$server" || fail "the server of $display outlived its run"
done <"$WORK/displays"
[ -z "$(leftovers)" ] || fail "temporary files were left: $(leftovers)"
echo "$COUNT runs started together, each on its own display"

# The command's exit status is the runner's.
CODE=0
"${RUN[@]}" sh -c 'exit 3' || CODE=$?
[ "$CODE" -eq 3 ] || fail "a command that ended with 3 gave $CODE"

# A run ended by TERM (a test's time-out, an interrupted run) takes its server
# and its command with it.
"${RUN[@]}" sh -c 'echo "$(pgrep -x -P "$PPID" Xvfb) $$" >"$0.tmp" && mv "$0.tmp" "$0" && exec sleep 600' \
  "$WORK/term.up" >"$WORK/runs/term.out" 2>&1 &
RUNNER=$!
for _ in $(seq 1 600); do [ -f "$WORK/term.up" ] && break; sleep 0.1; done
[ -f "$WORK/term.up" ] || fail "the run to be ended did not come up"
read -r server command <"$WORK/term.up"
kill -TERM "$RUNNER"
gone "$RUNNER" || fail "the runner did not end on TERM"
CODE=0
wait "$RUNNER" || CODE=$?
[ "$CODE" -eq 143 ] || fail "the runner ended by TERM gave $CODE"
gone "$server" || fail "the server outlived its runner ended by TERM"
gone "$command" || fail "the command outlived its runner ended by TERM"
[ -z "$(leftovers)" ] || fail "temporary files were left after TERM: $(leftovers)"

# The server outlasts its clients: when the last one leaves, an X server resets
# by default, and drops whoever connects at that moment (a program started as
# another one quits). A mark left on the root window survives a reset only if
# there was none; clients from several loops at once are all served.
cat >"$WORK/noreset.sh" <<'NORESET'
#!/usr/bin/env bash
set -u
xprop -root -f KS_KEPT 8s -set KS_KEPT kept || { echo "no server at $DISPLAY"; exit 1; }
sleep 1
[ "$(xprop -root KS_KEPT)" = 'KS_KEPT(STRING) = "kept"' ] || { echo "the server reset when its last client left"; exit 1; }
for loop in 1 2 3 4; do
  (
    for _ in $(seq 1 100); do xprop -root KS_KEPT >/dev/null 2>&1 || echo refused; done >"$0.$loop"
  ) &
done
wait
refused=$(cat "$0".? | wc -l)
[ "$refused" -eq 0 ] || { echo "$refused of 400 clients were refused"; exit 1; }
NORESET
chmod +x "$WORK/noreset.sh"
"${RUN[@]}" "$WORK/noreset.sh" "$WORK/runs/noreset" >"$WORK/runs/noreset.out" 2>&1 ||
  fail "$(cat "$WORK/runs/noreset.out")"

# A server that cannot start: a clear error, and the command does not run.
CODE=0
"${RUN[@]}" -s "-no-such-option" touch "$WORK/ran" >"$WORK/bad.out" 2>&1 || CODE=$?
[ "$CODE" -ne 0 ] || fail "a server that cannot start gave status 0"
[ -e "$WORK/ran" ] && fail "the command ran without a server"
grep -q "Xvfb failed to start" "$WORK/bad.out" || fail "no clear error: $(cat "$WORK/bad.out")"
[ -z "$(leftovers)" ] || fail "temporary files were left after a failed start: $(leftovers)"
echo "exit status, TERM, clients that come and go and a failed start handled"
