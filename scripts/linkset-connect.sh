#!/usr/bin/env bash
# Connects an installation to a workstation with linkset, as a user does it: types the
# workstation's folder and the plug-in's path into its window, saves, answers the box and closes
# the window with its title bar's close button. Needs an X display and xdotool.
#
#   scripts/linkset-connect.sh <bin folder> <workstation folder> <plug-in> [screenshot of the box]
set -euo pipefail
bin=$1
home=$2
plugin=$3
shot=${4:-}

"$bin/linkset" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT

# The first visible window of that title, waited for.
window() { timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" | head -1; }
# Places in the window in pixels: the design's twips / 15, below the 22-pixel title bar.
field() {
  xdotool mousemove --window "$win" "$1" "$2" click 1
  sleep 0.3
  xdotool key ctrl+a
  xdotool type --delay 20 "$3"
}

win=$(window "Efilm接口配置")
[ -n "$win" ] || { echo "linkset: its window did not appear" >&2; exit 1; }
field 160 66 "$home"      # Text1
field 160 117 "$plugin"   # Text2
xdotool mousemove --window "$win" 258 166 click 1   # buttonSave
box=$(window "提示")
[ -n "$box" ] || { echo "linkset: no box after the save" >&2; exit 1; }
[ -z "$shot" ] || import -window root "$shot"
xdotool mousemove --window "$box" 5 5 key Return
sleep 0.3
xdotool mousemove --window "$win" 349 11 click 1   # the title bar's close button
for _ in $(seq 50); do
  kill -0 $pid 2>/dev/null || break
  sleep 0.2
done
kill -0 $pid 2>/dev/null && { echo "linkset: it did not end at its close button" >&2; exit 1; }
trap - EXIT
wait $pid
