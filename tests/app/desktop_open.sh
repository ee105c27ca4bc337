#!/usr/bin/env bash
# Installs the built program for a throwaway user (private HOME and XDG
# folders), then checks under a virtual X server that xdg-open hands a
# questionnaire package and a ks:// link to the window already running.
# Usage: desktop_open.sh <build-folder> <source-folder>; exit 77 (skipped) when
# Xvfb, xauth, xdg-open, mimetype (which xdg-mime needs outside a desktop) or
# xwininfo are missing.
set -euo pipefail
BUILD="$(cd "$1" && pwd)"
SOURCE="$(cd "$2" && pwd)"
for tool in Xvfb xauth xdg-open xdg-mime mimetype xwininfo; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
export HOME="$WORK/home"
export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache"
export XDG_RUNTIME_DIR="$WORK/runtime" TMPDIR="$WORK/tmp"
export XDG_DATA_DIRS=/usr/share
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID BROWSER QT_QPA_PLATFORM
mkdir -p "$HOME" "$TMPDIR" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

fail() {
  echo "FAIL: $*"
  exit 1
}

"$SOURCE/scripts/install-desktop" "$BUILD"
ENTRY="$XDG_DATA_HOME/applications/ksanswer.desktop"
[ -x "$HOME/.local/bin/ksanswer" ] || fail "the program was not installed"
[ -f "$ENTRY" ] || fail "the desktop entry was not installed"
[ -f "$XDG_DATA_HOME/mime/packages/ksanswer.xml" ] || fail "the MIME types were not installed"
[ -f "$XDG_DATA_HOME/icons/hicolor/scalable/apps/ksanswer.svg" ] || fail "the icon was not installed"
grep -qx "Exec=$HOME/.local/bin/ksanswer %u" "$ENTRY" || fail "Exec does not name the installed program: $(grep Exec "$ENTRY")"
grep -q "^MimeType=.*x-scheme-handler/ks;" "$ENTRY" || fail "the entry does not take ks:// links"
grep -q "^MimeType=.*application/x-ksanswer-qstx;" "$ENTRY" || fail "the entry does not take packages"

PACKAGE="$WORK/Enquête 1.qstx"
cp "$SOURCE/examples/sample.qstx" "$PACKAGE"
[ "$(xdg-mime query filetype "$PACKAGE")" = "application/x-ksanswer-qstx" ] ||
  fail "a .qstx reads as $(xdg-mime query filetype "$PACKAGE")"
for type in application/x-ksanswer-qstx x-scheme-handler/ks; do
  [ "$(xdg-mime query default "$type")" = "ksanswer.desktop" ] || fail "no default application for $type"
done

# The rest runs inside the virtual X server.
cat >"$WORK/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -euo pipefail
WORK="$1"
PACKAGE="$2"
LOG="$WORK/app.log"
# Top-level windows of the program: the main windows are titled "KSAnswer".
windows() { xwininfo -root -children 2>/dev/null | grep -cE '^ *0x[0-9a-f]+ "KSAnswer' || true; }
wait_windows() { # count what
  for _ in $(seq 1 300); do
    [ "$(windows)" -ge "$1" ] && return 0
    kill -0 "$(cat "$WORK/app.pid")" 2>/dev/null || { echo "FAIL: the running program ended before $2"; return 1; }
    sleep 0.1
  done
  echo "FAIL: no window appeared for $2 ($(windows) windows)"
  xwininfo -root -children
  return 1
}
"$HOME/.local/bin/ksanswer" >"$LOG" 2>&1 &
echo $! >"$WORK/app.pid"
trap 'kill "$(cat "$WORK/app.pid")" 2>/dev/null || true' EXIT
SOCKET="$XDG_RUNTIME_DIR/ksanswer-$(id -u).sock"
for _ in $(seq 1 300); do [ -S "$SOCKET" ] && break; sleep 0.1; done
[ -S "$SOCKET" ] || { echo "FAIL: the first start did not listen"; cat "$LOG"; exit 1; }
wait_windows 1 "the first start"
# Each xdg-open starts a second process, which hands its argument over and ends.
timeout 60 xdg-open "$PACKAGE" || { echo "FAIL: xdg-open of the package failed"; exit 1; }
# The running program opened the package in its own window: its lock names
# that process.
for _ in $(seq 1 300); do [ -f "$PACKAGE.lck" ] && break; sleep 0.1; done
[ "$(head -n 1 "$PACKAGE.lck" 2>/dev/null)" = "$(cat "$WORK/app.pid")" ] ||
  { echo "FAIL: the package was not opened by the running program"; cat "$LOG"; exit 1; }
# A link that defines a server instance asks first: its question box is the
# sign that the running program took the link.
all_windows() { xwininfo -root -children 2>/dev/null | grep -cE '^ *0x[0-9a-f]+ ' || true; }
before=$(all_windows)
timeout 60 xdg-open "ks://params/Linked/http/http%3A%2F%2F127.0.0.1%3A47321" ||
  { echo "FAIL: xdg-open of the link failed"; exit 1; }
for _ in $(seq 1 300); do [ "$(all_windows)" -gt "$before" ] && break; sleep 0.1; done
[ "$(all_windows)" -gt "$before" ] || { echo "FAIL: no question box for the ks:// link"; xwininfo -root -children; exit 1; }
kill -0 "$(cat "$WORK/app.pid")" || { echo "FAIL: the program ended"; exit 1; }
echo "session: package and link reached the running program"
SESSION
chmod +x "$WORK/session.sh"
"$SOURCE/tests/support/xvfb-run-free" -s "-screen 0 1280x1024x24" "$WORK/session.sh" "$WORK" "$PACKAGE"
