#!/usr/bin/env bash
# The main job on a fresh machine: installs the dependencies, builds, lays out an installation,
# registers the component, makes a demo workstation, connects the two with the setup tool linkset
# (driven with xdotool) and lets the workstation open the report window for a demo study. Without
# a display it runs under Xvfb and writes screenshots of linkset's save and of the report window.
#
#   scripts/demo.sh [--study UID] [--user ID]
# Environment: DEMO_DIR (default out/demo), SCREENSHOT (default $DEMO_DIR/report-window.png).
# Where linkset cannot be driven (no xdotool), the workstation's own connect command stands in.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
demo=${DEMO_DIR:-$root/out/demo}
shot=${SCREENSHOT:-$demo/report-window.png}
study=1.2.826.0.1.3680043.10.1043.1.2
user=1
while [ $# -gt 0 ]; do
  case "$1" in
    --study) study=$2; shift 2 ;;
    --user) user=$2; shift 2 ;;
    *) echo "usage: $0 [--study UID] [--user ID]" >&2; exit 2 ;;
  esac
done

"$root/scripts/install-deps.sh"
BUILD_DIR=$build "$root/scripts/build.sh"

rm -rf "$demo"
mkdir -p "$demo"
cmake --install "$build" --prefix "$demo/install" >/dev/null
component=$demo/install/component
bin=$demo/install/bin
export REPCORE_REGISTRY=$demo/registry

for library in librepcore.so libqntitlebar.so libhuebtn.so libqnmenu.so; do
  "$bin/regsvr" "$component/$library"
done
"$bin/workstation" make-demo "$demo/workstation"
connect=("$root/scripts/linkset-connect.sh" "$bin" "$demo/workstation" "$component/libhostbridge.so" "$demo/linkset-saved.png")
if ! command -v xdotool >/dev/null; then
  echo "xdotool is missing: connecting with the workstation's connect command instead of linkset" >&2
  "$bin/workstation" connect "$demo/workstation" --plugin "$component/libhostbridge.so" --component "$component"
else
  if [ -n "${DISPLAY:-}" ]; then
    "${connect[@]}"
  else
    xvfb-run -a -s "-screen 0 1280x1024x24" "${connect[@]}"
  fi
  echo "connected with linkset: $demo/linkset-saved.png"
fi

run=("$bin/workstation" run "$demo/workstation" --study "$study" --user "$user")
if [ -z "${DISPLAY:-}" ]; then
  rm -f "$shot"
  xvfb-run -a -s "-screen 0 1280x1024x24" \
    "${run[@]}" --answer-boxes --screenshot "$shot" --close-report-after 2500 --quit
  [ -s "$shot" ] || { echo "no screenshot was written" >&2; exit 1; }
  echo "report window: $shot"
else
  "${run[@]}"
fi
echo "registry of this demo: REPCORE_REGISTRY=$REPCORE_REGISTRY"
