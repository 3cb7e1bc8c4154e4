#!/usr/bin/env bash
# Unpacks the program's package into a scratch root and runs the installed Plandeck headless
# against a fresh home: a driver loaded as a Qt plugin enters a class, adds a week, opens it, types
# a lesson, saves and quits. Then the per-user folder is checked (made from the shipped files, the
# week in Lessons.xls as an independent reader sees it, the calendar created from the installed
# library), a second start must leave the user's files alone and bring back a missing one, and a
# folder that cannot be made must be reported.
#   package_run.sh PACKAGE_DIR DRIVER_PLUGIN_DIR PYTHON XLSREAD BUILD_DIR
set -euo pipefail
packages=$1 plugins=$2 python=$3 xlsread=$4 build=$5

fail() { echo "FAIL: $*" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root="$scratch/root"
dpkg -x "$(ls "$packages"/plandeck_*.deb)" "$root"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
home="$scratch/home"
folder="$home/.local/share/Plandeck"
registry="$home/.config/plandeck/registry.ini"
mkdir -p "$home/.config/plandeck"

# A registration left by a build-tree run: the installed program must use its own library.
cat >"$registry" <<INI
[HKEY_CLASSES_ROOT]
TamarinCalendar2.Calendar\\InprocServer32\\%40=$build/bin/libdatewell.so
INI

# The installed program, worked by the driver with the given script.
run_installed() {
  bash "$(dirname "$0")/driven_run.sh" "$root/usr/bin/plandeck" "$home" "$plugins" "$1" "$scratch/run.log"
}

touch "$scratch/before-run"
status=0
run_installed "" || status=$?
cat "$scratch/run.log"
[ "$status" -eq 0 ] || fail "the installed program ended with status $status"
grep -qx "driver: done" "$scratch/run.log" || fail "the driver did not finish its run"
week=$(sed -n 's/^driver: week //p' "$scratch/run.log")
[ -n "$week" ] || fail "no week was added"

# The per-user folder holds every shipped file; those the run did not change are the shipped bytes.
shipped="$root/usr/share/plandeck"
for file in "$shipped"/*; do
  name=$(basename "$file")
  [ -f "$folder/$name" ] || fail "$name was not copied into $folder"
  [ -w "$folder/$name" ] || fail "$folder/$name is not the user's to write"
done
for name in template.xls PlandeckHelp.hlp start.html mail.avi; do
  cmp -s "$shipped/$name" "$folder/$name" || fail "$name differs from the shipped file"
done
if [ -n "$(find "$root" -newer "$scratch/before-run" -print -quit)" ]; then
  fail "the run wrote into the installation: $(find "$root" -newer "$scratch/before-run")"
fi

# The saved week, read with another reader.
[ -f "$folder/Lessons.xls" ] || fail "no Lessons.xls in $folder"
"$python" "$xlsread" "$folder/Lessons.xls" >"$scratch/cells.txt"
grep -qxF "sheet	$week" "$scratch/cells.txt" || fail "the workbook has no sheet $week: $(cat "$scratch/cells.txt")"
grep -qxF "B5	Math\\n8:00" "$scratch/cells.txt" || fail "the class header is missing: $(cat "$scratch/cells.txt")"
grep -qxF "B1	Ana Rivera" "$scratch/cells.txt" || fail "the teacher details are missing: $(cat "$scratch/cells.txt")"
grep -qxF "B6	Fractions" "$scratch/cells.txt" || fail "the typed lesson is missing: $(cat "$scratch/cells.txt")"

# The calendar came from the installed library, which the registry now names.
grep -qF "$root/usr/lib/$multiarch/libdatewell.so.1" "$registry" \
  || fail "the registry does not name the installed library: $(cat "$registry")"

# A second start keeps the user's files as they are and copies only what is missing.
cp "$folder/Classes.mdb" "$scratch/classes.before"
cp "$folder/Lessons.xls" "$scratch/lessons.before"
rm "$folder/start.html"
status=0
run_installed quit || status=$?
cat "$scratch/run.log"
[ "$status" -eq 0 ] || fail "the second start ended with status $status"
cmp -s "$scratch/classes.before" "$folder/Classes.mdb" || fail "the second start changed Classes.mdb"
cmp -s "$scratch/lessons.before" "$folder/Lessons.xls" || fail "the second start changed Lessons.xls"
cmp -s "$shipped/start.html" "$folder/start.html" || fail "the missing start.html was not copied again"
# A per-user folder that cannot be made is reported, and the program still starts and quits.
rm -rf "$home/.local"
mkdir -p "$home/.local"
echo "not a folder" >"$home/.local/share"
status=0
run_installed nofolder || status=$?
cat "$scratch/run.log"
[ "$status" -eq 0 ] || fail "the start without a folder ended with status $status"
grep -q "^driver: message: Plandeck could not set up its folder .*Plandeck" "$scratch/run.log" \
  || fail "the folder problem was not reported"
echo "the installed Plandeck added and saved the week $week in $folder"
