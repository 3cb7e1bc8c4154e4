#!/usr/bin/env bash
# Makes the Debian packages from the finished build, without building anything, and checks what
# they hold: the files of the installed layout, the dependencies dpkg-shlibdeps found, no search
# path or file that points back into the build tree, and desktop files that validate as installed.
#   package_build.sh CPACK BUILD_DIR PACKAGE_DIR
set -euo pipefail
cpack=$1 build=$2 packages=$3

fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$packages"
mkdir -p "$packages"
# With Ninja, cpack runs the install rules only: the test packages what the build made and never
# compiles.
if ! "$cpack" --config "$build/CPackConfig.cmake" -B "$packages" >"$packages/cpack.log" 2>&1; then
  cat "$packages/cpack.log" >&2
  fail "cpack could not make the packages"
fi
rm -rf "$packages/_CPack_Packages"

program=$(ls "$packages"/plandeck_*.deb)
plugin=$(ls "$packages"/datewell-designer-plugin_*.deb)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)

# The program's package: the installed layout.
listing=$(dpkg-deb --fsys-tarfile "$program" | tar -t | sed 's#^\./#/#')
for path in \
  /usr/bin/plandeck \
  "/usr/lib/$multiarch/libdatewell.so.1" \
  /usr/share/plandeck/template.xls /usr/share/plandeck/Classes.mdb /usr/share/plandeck/PlandeckHelp.hlp \
  /usr/share/plandeck/start.html /usr/share/plandeck/mail.avi /usr/share/plandeck/build.avi /usr/share/plandeck/copy.avi \
  /usr/share/applications/plandeck.desktop /usr/share/metainfo/org.plandeck.Plandeck.metainfo.xml \
  /usr/share/icons/hicolor/scalable/apps/plandeck.svg /usr/share/icons/hicolor/48x48/apps/plandeck.png \
  /usr/share/icons/hicolor/256x256/apps/plandeck.png /usr/share/doc/plandeck/copyright; do
  grep -qxF "$path" <<<"$listing" || fail "the program's package lacks $path"
done
# Developer-only files stay out of the teacher's package.
for unwanted in xlsdump designer "libdatewell.so$" Lessons.xls; do
  if grep -qE "$unwanted" <<<"$listing"; then fail "the program's package holds $unwanted"; fi
done
grep -qx "/usr/lib/$multiarch/qt6/plugins/designer/libdatewell_designer.so" \
  <(dpkg-deb --fsys-tarfile "$plugin" | tar -t | sed 's#^\./#/#') || fail "the plugin's package lacks the plugin"

# Dependencies as dpkg-shlibdeps found them from the binaries.
program_depends=$(dpkg-deb -f "$program" Depends)
for library in libc6 libqt6widgets6 libqt6gui6 libqt6core6 libsqlite3-0 libgsf-1-114; do
  grep -qE "(^|, )$library( |,|$)" <<<"$program_depends" || fail "plandeck does not depend on $library: $program_depends"
done
if grep -q designer <<<"$program_depends"; then fail "plandeck depends on Designer: $program_depends"; fi
plugin_depends=$(dpkg-deb -f "$plugin" Depends)
grep -qE "(^|, )plandeck \(= " <<<"$plugin_depends" || fail "the plugin does not depend on plandeck: $plugin_depends"
grep -qE "(^|, )libqt6designer6( |,|$)" <<<"$plugin_depends" || fail "the plugin does not depend on libqt6designer6: $plugin_depends"

# No search path into the build tree; the library carries its version in its SONAME.
root="$packages/root"
dpkg -x "$program" "$root"
dpkg -x "$plugin" "$root"
while IFS= read -r -d '' file; do
  if file -b "$file" | grep -q '^ELF'; then
    if readelf -d "$file" | grep -E 'RPATH|RUNPATH' | grep -qF "$build"; then
      fail "$file searches the build tree: $(readelf -d "$file" | grep -E 'RPATH|RUNPATH')"
    fi
  elif grep -qF "$build" "$file"; then
    fail "$file names the build tree"
  fi
done < <(find "$root" -type f -print0)
readelf -d "$root/usr/lib/$multiarch/libdatewell.so.1" | grep -q 'SONAME.*\[libdatewell\.so\.1\]' \
  || fail "libdatewell.so.1 lacks its SONAME"
if readelf -d "$root/usr/bin/plandeck" | grep -qE 'RPATH|RUNPATH'; then fail "plandeck carries a search path"; fi
# The installed metadata, menu entry and icon fit together (validate-tree finds the desktop entry
# the metadata launches).
appstreamcli validate-tree --no-net "$root" || fail "the installed AppStream metadata does not validate"
desktop-file-validate "$root/usr/share/applications/plandeck.desktop" || fail "the installed desktop entry does not validate"
rm -rf "$root"
echo "packages: $(basename "$program") $(basename "$plugin")"
