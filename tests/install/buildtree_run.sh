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
status=0
bash "$(dirname "$0")/driven_run.sh" "$bin/plandeck" "$home" "$plugins" quit "$home/run.log" || status=$?
cat "$home/run.log"
[ "$status" -eq 0 ] || fail "the program ended with status $status"
grep -qx "driver: done" "$home/run.log" || fail "the driver did not finish"
[ ! -e "$home/.local/share/Plandeck" ] || fail "a run from the build tree made a per-user folder"
grep -qF "InprocServer32\\%40=$bin/libdatewell.so" "$home/.config/plandeck/registry.ini" \
  || fail "the library was not registered from $bin: $(cat "$home/.config/plandeck/registry.ini")"
echo "the build tree's Plandeck uses $bin"
