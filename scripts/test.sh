#!/usr/bin/env bash
# Installs the dependencies, builds, and runs every test; tests labelled x11 run under Xvfb.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
BUILD_DIR=$build "$root/scripts/build.sh"
status=0
ctest --test-dir "$build" -LE x11 --output-on-failure -j"$(nproc)" || status=1
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$build" -L x11 --output-on-failure || status=1
exit $status
