#!/usr/bin/env bash
# The program as the README's commands run it, from the build tree: its program folder stays the
# build's bin/ folder (the date-picker library is registered from there) and no per-user folder
# is made.
#   buildtree_run.sh BUILD_BIN DRIVER_PLUGIN_DIR
set -euo pipefail
bin=$1 plugins=$2

fail() { echo "FAIL: $*" >&2; exit 1; }

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/runtime"
status=0
env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$home/runtime" LC_ALL=C.UTF-8 \
  QT_QPA_PLATFORM=offscreen QT_PLUGIN_PATH="$plugins" QT_QPA_GENERIC_PLUGINS=plandeckdriver:quit \
  ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} ${UBSAN_OPTIONS:+UBSAN_OPTIONS="$UBSAN_OPTIONS"} \
  timeout 120 "$bin/plandeck" >"$home/run.log" 2>&1 || status=$?
cat "$home/run.log"
[ "$status" -eq 0 ] || fail "the program ended with status $status"
grep -qx "driver: done" "$home/run.log" || fail "the driver did not finish"
[ ! -e "$home/.local/share/Plandeck" ] || fail "a run from the build tree made a per-user folder"
grep -qF "InprocServer32\\%40=$bin/libdatewell.so" "$home/.config/plandeck/registry.ini" \
  || fail "the library was not registered from $bin: $(cat "$home/.config/plandeck/registry.ini")"
echo "the build tree's Plandeck uses $bin"
