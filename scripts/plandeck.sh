#!/usr/bin/env bash
# Installs what is missing on a Debian machine, builds Plandeck and then runs it or its tests.
#   bash scripts/plandeck.sh run    build and start Plandeck (on a virtual display when there is none)
#   bash scripts/plandeck.sh test   build and run every test, the sanitizer build included
set -euo pipefail

cd "$(dirname "$0")/.."
ROOT=$PWD
MODE=${1:-}

PACKAGES=(
  cmake ninja-build g++ pkg-config ccache
  qt6-base-dev qt6-tools-dev qt6-tools-dev-tools libqt6opengl6-dev libgl-dev
  libgsf-1-dev zlib1g-dev libsqlite3-dev libbenchmark-dev
  libcurl4-openssl-dev
  python3 python3-xlrd libfreexl-dev gnumeric libreoffice-writer-nogui libreoffice-calc-nogui python3-pyftpdlib
  xvfb xauth imagemagick fonts-dejavu-core
  dbus at-spi2-core python3-pyatspi gir1.2-atspi-2.0 xdotool
  librsvg2-bin desktop-file-utils appstream dpkg-dev file lintian
  python3-aiosmtpd
  tzdata
  poppler-utils fonts-wqy-zenhei
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing() {
  local missing=()
  for package in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    as_root apt-get update
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}

build() {
  local dir=$1; shift
  # ccache lets the second build and later runs reuse objects; paths are taken relative to the
  # checkout so that another clone of the same sources hits the same cache entries.
  export CCACHE_BASEDIR=$ROOT CCACHE_NOHASHDIR=1
  cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache "$@"
  cmake --build "$dir" --parallel "$(nproc)"
}

run_program() {
  build "$ROOT/build"
  if [ -n "${DISPLAY:-}" ]; then
    exec "$ROOT/build/bin/plandeck"
  fi
  # No display: prove the program on a virtual one and keep a picture of its main window.
  local shot="$ROOT/build/plandeck-screenshot.png"
  source "$ROOT/scripts/virtual-display.sh"
  start_virtual_display 1280x900x24
  "$ROOT/build/bin/plandeck" &
  local program=$!
  # Expanded now: the trap runs after this function's locals are gone.
  trap "kill $program $VIRTUAL_DISPLAY_PID 2>/dev/null || true" EXIT
  wait_for_window "Plandeck 1.1"
  import -window "Plandeck 1.1" "$shot"
  kill "$program" 2>/dev/null || true
  wait "$program" 2>/dev/null || true
  echo "Plandeck ran on the virtual display $DISPLAY; screenshot of its main window: $shot"
}

run_tests() {
  build "$ROOT/build"
  ctest --test-dir "$ROOT/build" --output-on-failure --parallel "$(nproc)"
  # Every test again under AddressSanitizer and UndefinedBehaviorSanitizer.
  build "$ROOT/build-asan" -DPLANDECK_SANITIZE=ON -DPLANDECK_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$ROOT/build-asan" --output-on-failure --parallel "$(nproc)"
}

case "$MODE" in
  run) install_missing; run_program ;;
  test) install_missing; run_tests ;;
  *) echo "usage: bash scripts/plandeck.sh run|test" >&2; exit 2 ;;
esac
