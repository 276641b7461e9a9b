#!/usr/bin/env bash
# Installs the dependencies, builds, and runs every test; tests labelled x11 run under Xvfb.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
BUILD_DIR=$build "$root/scripts/build.sh"
# A private CUPS scheduler with a PDF queue for the print tests; they skip, saying why, without it.
cups_dir=$build/cups-test
trap '"$root/scripts/cups-test-server.sh" stop "$cups_dir"' EXIT
if cups_env=$("$root/scripts/cups-test-server.sh" start "$cups_dir"); then
  while IFS= read -r line; do export "$line"; done <<<"$cups_env"
else
  echo "print tests without a CUPS queue: the scheduler did not start" >&2
fi
status=0
ctest --test-dir "$build" -LE x11 --output-on-failure -j"$(nproc)" || status=1
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$build" -L x11 --output-on-failure || status=1
exit $status
