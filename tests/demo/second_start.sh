#!/usr/bin/env bash
# Starts the demo as scripts/run does, with the test build's programs, under a
# virtual X server, then starts it a second time while the first runs: the
# second start leaves the demo's folder and stand-ins alone, says so, and the
# running program opens a second window. After the first demo has ended, a
# new start makes the demo afresh: an ended demo leaves nothing that stops it.
# Usage: second_start.sh <build-folder> <source-folder>; exit 77 (skipped) when
# Xvfb, xauth or xwininfo are missing.
set -euo pipefail
BUILD="$(cd "$1" && pwd)"
SOURCE="$(cd "$2" && pwd)"
# shellcheck source=tests/demo/demo_test_home.sh
source "$SOURCE/tests/demo/demo_test_home.sh"
need_tools Xvfb xauth xwininfo setsid
make_test_home

cat >"$WORK/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -euo pipefail
WORK="$1" BUILD="$2" SOURCE="$3"
DEMO="$WORK/demo"
# The lock of the program on the demo's settings: named after a hash of its resolved settings folder.
LOCK="$XDG_RUNTIME_DIR/ksanswer-$(printf '%s' "$(realpath -m "$DEMO/config")" | sha256sum | cut -c1-12)-$(id -u).sock.lock"
GROUPS_STARTED=()
# Each demo runs in a process group of its own, ended whole at the close.
end_demos() {
  for group in "${GROUPS_STARTED[@]}"; do kill -- "-$group" 2>/dev/null || true; done
}
trap end_demos EXIT
fail() {
  echo "FAIL: $*"
  for log in "$WORK"/*.out; do echo "--- $log"; cat "$log"; done
  exit 1
}
# Top-level windows of the program: the main windows are titled "KSAnswer".
windows() { xwininfo -root -children 2>/dev/null | grep -cE '^ *0x[0-9a-f]+ "KSAnswer' || true; }
# The process that listens for later starts: its lock names it.
program() { head -n 1 "$LOCK" 2>/dev/null || true; }
start_demo() { # output-file
  setsid "$SOURCE/scripts/run-demo" "$BUILD" "$DEMO" >"$1" 2>&1 &
  GROUPS_STARTED+=($!)
  for _ in $(seq 1 600); do
    if [ "$(windows)" -ge 1 ] && [ -n "$(program)" ]; then return 0; fi
    kill -0 "$!" 2>/dev/null || fail "the demo ended at its start"
    sleep 0.1
  done
  fail "the demo showed no window"
}
# Whether the stand-in whose log is given still takes connections.
answers() { # log-file
  local address
  address=$(sed -n 's|^ks-standin: serving http://127.0.0.1:\([0-9]*\)/.*$|\1|p' "$1")
  [ -n "$address" ] && timeout 5 bash -c "exec 3<>/dev/tcp/127.0.0.1/$address" 2>/dev/null
}

# A normal start says only what the script says: no warning of Qt's or of the program's.
quiet_start() { # output-file
  local other
  other=$(grep -vE '^(run|ks-standin): ' "$1" || true)
  [ -z "$other" ] || fail "the demo's start printed: $other"
}

start_demo "$WORK/first.out"
quiet_start "$WORK/first.out"
FIRST=$(program)
grep -q "ks-standin: serving" "$DEMO/password.log" || fail "the password stand-in did not start"
echo "kept" >"$DEMO/mark"
cp "$DEMO/password.log" "$WORK/password.before"
cp -r "$DEMO/config" "$WORK/config.before"

# The second start, as a user runs it again while the demo runs.
CODE=0
timeout 300 "$SOURCE/scripts/run-demo" "$BUILD" "$DEMO" >"$WORK/second.out" 2>&1 || CODE=$?
[ "$CODE" -eq 0 ] || fail "the second start ended with $CODE"
[ -f "$DEMO/mark" ] || fail "the second start remade the demo's folder"
grep -q "starting the demo's server stand-ins" "$WORK/second.out" && fail "the second start started stand-ins"
grep -q "^run: the demo already runs" "$WORK/second.out" || fail "the second start did not say that the demo runs"
# The stand-in goes on writing its log: what it had written must still be there.
cmp -s -n "$(stat -c %s "$WORK/password.before")" "$DEMO/password.log" "$WORK/password.before" ||
  fail "the second start remade the stand-in's log"
diff -r "$DEMO/config" "$WORK/config.before" >/dev/null || fail "the second start changed the demo's settings"
answers "$DEMO/password.log" || fail "the demo's password stand-in no longer answers"
answers "$DEMO/oidc.log" || fail "the demo's OpenID Connect stand-in no longer answers"
kill -0 "$FIRST" || fail "the running program ended"
[ "$(program)" = "$FIRST" ] || fail "another program took over"
for _ in $(seq 1 300); do [ "$(windows)" -ge 2 ] && break; sleep 0.1; done
[ "$(windows)" -eq 2 ] || fail "the running program shows $(windows) windows, not 2"

# The first demo ends with its program; its stand-ins go with it.
kill "$FIRST"
for _ in $(seq 1 300); do kill -0 "${GROUPS_STARTED[0]}" 2>/dev/null || break; sleep 0.1; done
kill -0 "${GROUPS_STARTED[0]}" 2>/dev/null && fail "the demo did not end with its program"
for _ in $(seq 1 100); do answers "$DEMO/password.log" || break; sleep 0.1; done
answers "$DEMO/password.log" && fail "the ended demo's stand-in still answers"

# An ended demo starts anew.
start_demo "$WORK/third.out"
grep -q "starting the demo's server stand-ins" "$WORK/third.out" || fail "the start after the end did not start the demo"
[ -f "$DEMO/mark" ] && fail "the start after the end kept the old folder"
[ "$(windows)" -eq 1 ] || fail "the new demo shows $(windows) windows"
quiet_start "$WORK/third.out"
echo "session: the second start handed over and left the running demo alone"
SESSION
chmod +x "$WORK/session.sh"
"$SOURCE/tests/support/xvfb-run-free" -s "-screen 0 1280x1024x24" "$WORK/session.sh" "$WORK" "$BUILD" "$SOURCE"
