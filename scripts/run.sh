#!/usr/bin/env bash
# Starts the application. On a desktop it simply runs on the user's display. With no display it
# starts a virtual one (Xvfb + openbox), waits until the window shows, saves a screenshot and
# prints its path, and keeps the application running until Ctrl-C, which closes the window the
# way a user would (the application then ends with exit code 0).
set -euo pipefail
exe=${1:?usage: run.sh EXECUTABLE}
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec "$exe"
fi

shot=${VORNAK_SCREENSHOT:-$PWD/build/screenshot.png}
mkdir -p "$(dirname "$shot")"
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
}
trap cleanup EXIT

exec {fd}<> <(:)
# Sessions of their own, so that Ctrl-C in the terminal reaches only this script, which then
# closes the window before it stops the display.
setsid Xvfb -displayfd "$fd" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
read -r -t 15 number <&"$fd" || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$number" GDK_BACKEND=x11
echo "no display: started a virtual one on $DISPLAY"
setsid openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)

setsid "$exe" &
app=$!
window=""
for _ in $(seq 150); do
  window=$(xdotool search --all --onlyvisible --pid "$app" --name '^Vornak Pro Desktop$' 2>/dev/null | head -n1) || true
  [[ -n "$window" ]] && break
  kill -0 "$app" 2>/dev/null || { wait "$app"; exit $?; }
  sleep 0.2
done
[[ -n "$window" ]] || { echo "the window never showed" >&2; kill "$app"; exit 1; }
sleep "${VORNAK_SCREENSHOT_DELAY:-4}"  # let the page paint
import -window root "$shot"
echo "screenshot: $shot"
echo "running; Ctrl-C to close the window"
trap 'wmctrl -i -c "$window" 2>/dev/null || kill "$app"' INT TERM
set +e
while true; do
  wait "$app"
  code=$?
  kill -0 "$app" 2>/dev/null || break  # woken by Ctrl-C while the window closes: wait again
done
echo "the application ended with exit code $code"
exit "$code"
