# Sourced by the scripts that show Plandeck on a virtual display.
#
#   start_virtual_display WIDTHxHEIGHTxDEPTH
#       Starts Xvfb on the first free display number and returns once the display takes clients;
#       exports DISPLAY and sets VIRTUAL_DISPLAY_PID. A fixed display number may belong to another
#       server, or to a lock file a killed one left behind, and a fixed wait may be too short on a
#       busy machine: Xvfb's -displayfd names the display only when it is ready.
#   wait_for_window TITLE
#       Returns once a window of exactly that title is shown (at most 60 s).

start_virtual_display() {
  local screen=$1 dir number=
  dir=$(mktemp -d)
  mkfifo "$dir/number"
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$dir/number" &
  VIRTUAL_DISPLAY_PID=$!
  # Empty when Xvfb ends without a display (the pipe closes) or takes longer than 30 s.
  read -r -t 30 number <"$dir/number" || true
  rm -rf "$dir"
  if [ -z "$number" ]; then
    kill "$VIRTUAL_DISPLAY_PID" 2>/dev/null || true
    echo "Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=":$number"
}

wait_for_window() {
  timeout 60 xdotool search --sync --onlyvisible --name "^$1\$" >/dev/null
}
