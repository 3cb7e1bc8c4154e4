#!/usr/bin/env bash
# lintian on the packages the build test made: no errors allowed (warnings are printed).
#   package_lintian.sh LINTIAN PACKAGE_DIR
set -euo pipefail
lintian=$1 packages=$2
"$lintian" --fail-on error --no-tag-display-limit "$packages"/*.deb
