#!/usr/bin/env bash
# Runs a Plandeck executable headless, with only what a desktop session gives it (a home and a
# runtime folder), worked by the driver plugin; its output goes to LOG, its exit status is
# returned. Sanitizer options pass through.
#   driven_run.sh PROGRAM HOME DRIVER_PLUGIN_DIR SCRIPT LOG
#   SCRIPT: "" for the whole run, "quit" to start and quit, "nofolder" to expect the folder problem
set -uo pipefail
program=$1 home=$2 plugins=$3 script=$4 log=$5

plugin=plandeckdriver
[ -n "$script" ] && plugin="plandeckdriver:$script"
mkdir -p -m 700 "$home/.runtime"
env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$home/.runtime" LC_ALL=C.UTF-8 \
  QT_QPA_PLATFORM=offscreen QT_PLUGIN_PATH="$plugins" QT_QPA_GENERIC_PLUGINS="$plugin" \
  ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} ${UBSAN_OPTIONS:+UBSAN_OPTIONS="$UBSAN_OPTIONS"} \
  timeout 240 "$program" >"$log" 2>&1
