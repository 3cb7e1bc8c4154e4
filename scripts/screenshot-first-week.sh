#!/usr/bin/env bash
# Drives the real program through a teacher's first week on a virtual display and saves a picture
# of the main window holding the open week (docs/first-week.png in the README). Needs Xvfb,
# xdotool, sqlite3, ImageMagick's import and Debian's python3-xlrd; run it after a build.
#   bash scripts/screenshot-first-week.sh [PROGRAM_FOLDER] [OUTPUT.png]
#
# Everything is done from the keyboard, as a teacher without a mouse would: the menus through F10
# and the entries' access keys, the dialogs through their default buttons, the cells through the
# arrow keys, Enter and Tab. Positions on the screen would break whenever a menu or dialog changes.
set -euo pipefail

cd "$(dirname "$0")/.."
BIN=${1:-build/bin}
OUT=${2:-docs/first-week.png}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

cp -r "$BIN"/. "$WORK"/
rm -f "$WORK"/Lessons.xls "$WORK"/registry.ini
# The classes and teacher details a teacher enters in Class Info and Teacher Info.
sqlite3 "$WORK/Classes.mdb" "
  UPDATE Classes SET class_name='Math', class_time='8:00', class_show=1 WHERE rowid=1;
  UPDATE Classes SET class_name='Reading', class_time='9:15', class_show=1 WHERE rowid=2;
  UPDATE Classes SET class_name='Science', class_time='10:30', class_show=1 WHERE rowid=3;
  UPDATE Classes SET class_name='Art', class_time='1:00', class_show=1 WHERE rowid=4;
  INSERT INTO Teacher VALUES('Ana Rivera','Hillside Elementary','4','','');"

export PLANDECK_FOLDER=$WORK PLANDECK_REGISTRY=$WORK/registry.ini
source scripts/virtual-display.sh
start_virtual_display 1024x768x24
LC_ALL=en_US.UTF-8 "$WORK/plandeck" &
PROGRAM=$!
trap 'kill $PROGRAM $VIRTUAL_DISPLAY_PID 2>/dev/null || true; rm -rf "$WORK"' EXIT
wait_for_window "Plandeck 1.1"

# The id of the shown window of exactly this title, once it is there (at most 60 s).
window_of() {
  timeout 60 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1
}
# Returns once no window of exactly this title is shown (at most 60 s).
wait_until_gone() {
  local tries
  for ((tries = 0; tries < 600; ++tries)); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null || return 0
    sleep 0.1
  done
  echo "The window \"$1\" stayed open" >&2
  return 1
}
# Sends keys to the window of this title once it is shown and has the keyboard focus (there is no
# window manager to hand it over).
keys_to() {
  local window
  window=$(window_of "$1")
  shift
  xdotool windowfocus --sync "$window"
  xdotool key --delay 80 "$@"
}
# Opens an entry of the File menu by its access key. The menu titles carry none: F10 opens File,
# whose menu pops up as a second window of the program (no other is open then) and takes the
# keyboard. The popup's title is only in _NET_WM_NAME, which a search by name does not see, so it
# is told by its class.
file_menu() {
  local tries
  keys_to "Plandeck 1.1" F10
  for ((tries = 0; tries < 600; ++tries)); do
    if [ "$(xdotool search --onlyvisible --class '^plandeck$' | wc -l)" -gt 1 ]; then
      xdotool key "$1"
      return 0
    fi
    sleep 0.1
  done
  echo "The File menu did not open" >&2
  return 1
}

# File > New: the Add Week dialog opens on today's date; Enter presses Add Week, then OK on
# "... Created.".
file_menu n
keys_to "Add Week" Return
keys_to "Plandeck" Return
wait_until_gone "Plandeck"

# File > Open: Down picks the only week in the list, Enter presses Open Week.
file_menu o
keys_to "Open Week" Down Return
wait_until_gone "Open Week"

# The open week's first lesson cell (Monday, the first class) is the current one. Enter opens a
# cell's editor and Tab puts the text into the cell and goes on to the next lesson, along each day
# from the first class to the last, then to the next day; an empty lesson is passed with Enter and
# Tab alike. The lessons below are the week's, Monday to Friday, one line a day, "|" between classes.
WEEK="Fractions p.42|Read ch. 3||
Fraction quiz||Plant cells|
|Book reports||
||Seed lab|
|||Clay pots"
MAIN=$(window_of "Plandeck 1.1")
xdotool windowfocus --sync "$MAIN"
while IFS= read -r day; do
  # The "|" added at the end keeps a day's empty last lesson: read drops only a final empty field.
  IFS='|' read -r -a lessons <<<"$day|"
  for lesson in "${lessons[@]}"; do
    xdotool key Return
    [ -z "$lesson" ] || xdotool type --delay 40 "$lesson"
    xdotool key Tab
  done
done <<<"$WEEK"

# File > Save, then OK on "Your lesson has been saved".
file_menu s
keys_to "File Save" Return
wait_until_gone "File Save"
# The picture must show a week that really went through: the saved workbook holds the lessons.
/usr/bin/python3 - "$WORK/Lessons.xls" "$WEEK" <<'CHECK'
import sys, xlrd
book = xlrd.open_workbook(sys.argv[1])
cells = {str(sheet.cell_value(r, c)) for sheet in book.sheets()
         for r in range(sheet.nrows) for c in range(sheet.ncols)}
missing = [lesson for lesson in sys.argv[2].replace("\n", "|").split("|") if lesson and lesson not in cells]
if missing:
    sys.exit("Not in the saved workbook: " + ", ".join(missing))
CHECK

import -window "$MAIN" "$OUT"
kill "$PROGRAM" 2>/dev/null || true
echo "Saved $OUT"
