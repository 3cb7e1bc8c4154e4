#!/usr/bin/env bash
# Drives the real program through a teacher's first week on a virtual display and saves a picture
# of the main window holding the open week (docs/first-week.png in the README). Needs Xvfb,
# xdotool, sqlite3 and ImageMagick's import; run it after a build.
#   bash scripts/screenshot-first-week.sh [PROGRAM_FOLDER] [OUTPUT.png]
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

# Without a window manager the windows open at the screen's top-left corner; the positions below
# are those of the main window's menus and of the dialogs at their fixed sizes.
click() { xdotool mousemove "$1" "$2" click 1; sleep "${3:-1}"; }
click 20 8; click 46 29 2        # File > New: the Add Week dialog
click 84 212 2                   # Add Week (today's date)
click 534 356                    # OK on "... Created."
click 20 8; click 50 51 2        # File > Open: the Open Week dialog
click 124 42; click 124 44       # the week list, its only week
click 124 84 3                   # Open Week
type_cell() {
  xdotool mousemove "$1" "$2" click 1; sleep 0.3
  xdotool mousemove "$1" "$2" click --repeat 2 --delay 60 1; sleep 0.7
  xdotool type --delay 40 "$3"; sleep 0.3
  click 520 330 0.7              # back into the grid: the text goes into the cell
}
type_cell 137 75 "Fractions p.42"
type_cell 137 103 "Fraction quiz"
type_cell 212 75 "Read ch. 3"
type_cell 212 131 "Book reports"
type_cell 287 103 "Plant cells"
type_cell 287 159 "Seed lab"
type_cell 362 187 "Clay pots"
click 20 8; click 48 73 2        # File > Save
click 570 362                    # OK on "Your lesson has been saved"
import -window root -crop 560x444+0+0 "$OUT"
kill "$PROGRAM" 2>/dev/null || true
echo "Saved $OUT"
