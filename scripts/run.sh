#!/usr/bin/env bash
# Starts the application. With no display, starts a virtual one, takes a screenshot after
# the window has had time to draw, and says where it is.
set -euo pipefail
exe=${1:?usage: run.sh EXECUTABLE}
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec "$exe"
fi
shot=${VORNAK_SCREENSHOT:-$PWD/build/screenshot.png}
echo "no display: starting a virtual one (Xvfb)"
exec xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
  "$1" & pid=$!
  sleep 8
  import -window root "$2" && echo "screenshot: $2"
  wait $pid' _ "$exe" "$shot"
