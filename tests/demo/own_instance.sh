#!/usr/bin/env bash
# The demo beside the user's own KSAnswer, with this build's programs under a
# virtual X server. The demo's program is one of its own: the user's program
# gets no window from it, a second demo start reaches the demo's program, and a
# plain start still reaches the user's. The demo's program, stand-ins and lock
# live exactly as long as its script: a script stopped by TERM takes them all
# along, and the next start makes the demo afresh. A start that finds another
# program on the demo's settings says that the demo did not start.
# Usage: own_instance.sh <build-folder> <source-folder>; exit 77 (skipped) when
# Xvfb, xauth, xwininfo or xprop are missing.
set -euo pipefail
BUILD="$(cd "$1" && pwd)"
SOURCE="$(cd "$2" && pwd)"
# shellcheck source=tests/demo/demo_test_home.sh
source "$SOURCE/tests/demo/demo_test_home.sh"
need_tools Xvfb xauth xwininfo xprop setsid pgrep
make_test_home

cat >"$WORK/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -euo pipefail
WORK="$1" BUILD="$2" SOURCE="$3"
DEMO="$WORK/demo"
STARTED=()
# Each program and demo runs in a process group of its own, ended whole at the close.
end_all() {
  for group in "${STARTED[@]}"; do kill -- "-$group" 2>/dev/null || true; done
}
trap end_all EXIT
fail() {
  echo "FAIL: $*"
  for log in "$WORK"/*.out; do echo "--- $log"; cat "$log"; done
  exit 1
}
# The main windows (titled "KSAnswer") that the given process shows.
windows_of() { # pid
  local count=0 id
  for id in $(xwininfo -root -children 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) "KSAnswer.*/\1/p'); do
    if [ "$(xprop -id "$id" _NET_WM_PID 2>/dev/null | sed -n 's/^.* = //p')" = "$1" ]; then
      count=$((count + 1))
    fi
  done
  echo "$count"
}
wait_windows() { # pid count what
  for _ in $(seq 1 600); do
    [ "$(windows_of "$1")" -ge "$2" ] && return 0
    kill -0 "$1" 2>/dev/null || fail "$3 ended"
    sleep 0.1
  done
  fail "$3 shows $(windows_of "$1") windows, not $2"
}
# Whether the stand-in whose log is given still takes connections.
answers() { # log-file
  local port
  port=$(sed -n 's|^ks-standin: serving http://127.0.0.1:\([0-9]*\)/.*$|\1|p' "$1")
  [ -n "$port" ] && timeout 5 bash -c "exec 3<>/dev/tcp/127.0.0.1/$port" 2>/dev/null
}
# Starts the demo's script; sets SCRIPT and PROGRAM (the script's KSAnswer,
# once it shows its window).
start_demo() { # output-file
  setsid "$SOURCE/scripts/run-demo" "$BUILD" "$DEMO" >"$1" 2>&1 &
  SCRIPT=$!
  STARTED+=("$SCRIPT")
  PROGRAM=""
  for _ in $(seq 1 600); do
    PROGRAM=$(pgrep -P "$SCRIPT" -x ksanswer || true)
    [ -n "$PROGRAM" ] && [ "$(windows_of "$PROGRAM")" -ge 1 ] && return 0
    kill -0 "$SCRIPT" 2>/dev/null || fail "the demo's script ended at its start"
    sleep 0.1
  done
  fail "the demo's program showed no window"
}

# The user's own KSAnswer, on the user's settings.
setsid "$BUILD/bin/ksanswer" >"$WORK/user.out" 2>&1 &
USER_PROGRAM=$!
STARTED+=("$USER_PROGRAM")
wait_windows "$USER_PROGRAM" 1 "the user's program"

start_demo "$WORK/first.out"
[ "$PROGRAM" != "$USER_PROGRAM" ] || fail "the demo runs in the user's program"
grep -q "ks-standin: serving" "$DEMO/password.log" || fail "the password stand-in did not start"
[ "$(windows_of "$USER_PROGRAM")" -eq 1 ] || fail "the user's program shows $(windows_of "$USER_PROGRAM") windows, not 1"

# A second demo start reaches the demo's program; a plain start the user's.
CODE=0
timeout 300 "$SOURCE/scripts/run-demo" "$BUILD" "$DEMO" >"$WORK/second.out" 2>&1 || CODE=$?
[ "$CODE" -eq 0 ] || fail "the second demo start ended with $CODE"
wait_windows "$PROGRAM" 2 "the demo's program"
CODE=0
timeout 300 "$BUILD/bin/ksanswer" >"$WORK/plain.out" 2>&1 || CODE=$?
[ "$CODE" -eq 0 ] || fail "the plain start ended with $CODE"
wait_windows "$USER_PROGRAM" 2 "the user's program"
[ "$(windows_of "$PROGRAM")" -eq 2 ] || fail "the demo's program shows $(windows_of "$PROGRAM") windows, not 2"

# The demo's script stopped by TERM: its program, stand-ins and lock go with it.
kill -TERM "$SCRIPT"
for _ in $(seq 1 300); do kill -0 "$PROGRAM" 2>/dev/null || break; sleep 0.1; done
kill -0 "$PROGRAM" 2>/dev/null && fail "the demo's program outlived its script"
for _ in $(seq 1 300); do kill -0 "$SCRIPT" 2>/dev/null || break; sleep 0.1; done
kill -0 "$SCRIPT" 2>/dev/null && fail "the demo's script did not end"
answers "$DEMO/password.log" && fail "the stopped demo's password stand-in still answers"
answers "$DEMO/oidc.log" && fail "the stopped demo's OpenID Connect stand-in still answers"
flock -n "$DEMO.lock" true || fail "the stopped demo's lock is still held"
kill -0 "$USER_PROGRAM" || fail "the user's program ended with the demo"

# A program started by hand on the demo's settings keeps its folder and windows:
# the demo says that it did not start.
echo "kept" >"$DEMO/mark"
XDG_CONFIG_HOME="$DEMO/config" setsid "$BUILD/bin/ksanswer" >"$WORK/by-hand.out" 2>&1 &
BY_HAND=$!
STARTED+=("$BY_HAND")
wait_windows "$BY_HAND" 1 "the program on the demo's settings"
CODE=0
timeout 300 "$SOURCE/scripts/run-demo" "$BUILD" "$DEMO" >"$WORK/refused.out" 2>&1 || CODE=$?
[ "$CODE" -ne 0 ] || fail "the demo start beside a program on its settings ended with 0"
grep -q "^run: the demo did not start" "$WORK/refused.out" || fail "the refused start did not say that the demo did not start"
[ -f "$DEMO/mark" ] || fail "the refused start remade the demo's folder"
[ "$(windows_of "$BY_HAND")" -eq 1 ] || fail "the refused start opened a window in the program on its settings"
kill "$BY_HAND"
for _ in $(seq 1 300); do kill -0 "$BY_HAND" 2>/dev/null || break; sleep 0.1; done

# The next start makes the demo afresh, in a program of its own.
start_demo "$WORK/third.out"
grep -q "starting the demo's server stand-ins" "$WORK/third.out" || fail "the start after the stop did not start the demo"
[ -f "$DEMO/mark" ] && fail "the start after the stop kept the old folder"
answers "$DEMO/password.log" || fail "the new demo's password stand-in does not answer"
[ "$(windows_of "$PROGRAM")" -eq 1 ] || fail "the new demo shows $(windows_of "$PROGRAM") windows"
[ "$(windows_of "$USER_PROGRAM")" -eq 2 ] || fail "the new demo changed the user's windows"
echo "session: the demo ran as a program of its own and ended with its script"
SESSION
chmod +x "$WORK/session.sh"
"$SOURCE/tests/support/xvfb-run-free" -s "-screen 0 1280x1024x24" "$WORK/session.sh" "$WORK" "$BUILD" "$SOURCE"
