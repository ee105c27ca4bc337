# Sourced by the demo's shell tests: skips (exit 77) when one of the tools
# named is missing, then gives the test a throwaway home, runtime and
# temporary folder of its own in $WORK, removed at the end.
need_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIP: $tool is not installed"
      exit 77
    fi
  done
}

make_test_home() {
  WORK="$(mktemp -d)"
  trap 'rm -rf "$WORK"' EXIT
  export HOME="$WORK/home"
  export XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
  export XDG_RUNTIME_DIR="$WORK/runtime" TMPDIR="$WORK/tmp"
  unset XDG_CONFIG_HOME QT_QPA_PLATFORM
  mkdir -p "$HOME" "$TMPDIR" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
}
