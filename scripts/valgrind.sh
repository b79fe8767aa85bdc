#!/usr/bin/env bash
# Starts the real window under valgrind's memcheck on an Xvfb of its own, waits until it maps,
# clicks through both views, closes it the way a user does (the window manager's close
# request, WM_DELETE_WINDOW) and fails on any memory error or definite leak that
# tests/valgrind.supp does not name.
#   scripts/valgrind.sh [build folder]      default: build (the default preset)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
program="$build/bin/brennow"
[ -x "$program" ] || { echo "no $program: build first (cmake --build --preset default)" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
export QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy
# No desktop of the machine's own takes part, and nothing is handed to a browser.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
# A session bus that leads nowhere: Qt's accessibility bridge and libdbus's autolaunch would
# otherwise start (or fork to start) a bus of the machine's own.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"

# What a window manager sends when the user clicks the close button; there is none on Xvfb.
cat >"$work/wm-delete.c" <<'EOF_C'
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
int main(int argc, char** argv) {
  Display* d = XOpenDisplay(NULL);
  if (!d || argc < 2) return 2;
  Window w = (Window)strtoul(argv[1], NULL, 0);
  XEvent e = {0};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &e);
  XCloseDisplay(d);
  return 0;
}
EOF_C
cc -o "$work/wm-delete" "$work/wm-delete.c" -lX11

valgrind --tool=memcheck --leak-check=full --errors-for-leak-kinds=definite \
  --show-leak-kinds=definite --error-exitcode=1 --num-callers=40 --child-silent-after-fork=yes \
  --suppressions=tests/valgrind.supp --gen-suppressions=all \
  --log-file="$work/memcheck.log" "$program" &
pid=$!

# Under memcheck the start takes tens of seconds.
window=""
for _ in $(seq 600); do
  window=$(xdotool search --onlyvisible --pid "$pid" --name 'Cover dei Brennow' 2>/dev/null | head -n1 || true)
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.5
done
if [ -z "$window" ]; then
  echo "the window did not map under valgrind" >&2
  kill "$pid" 2>/dev/null || true
  wait "$pid" || true
  cat "$work/memcheck.log" >&2
  exit 1
fi
echo "window $window mapped; a few clicks, then closing it"
sleep 3
# "ENTER", the first page's toggle, the bar's right arrow, "INDIETRO": the handlers and the
# painting of both views run under memcheck too. Nothing is handed to the desktop.
for point in "408 412" "260 400" "620 496" "96 496"; do
  xdotool mousemove --window "$window" $point click 1
  sleep 1
done
sleep 2
"$work/wm-delete" "$window"

status=0
wait "$pid" || status=$?
sed -n '/HEAP SUMMARY/,$p' "$work/memcheck.log"
if [ "$status" -ne 0 ]; then
  echo "memcheck found errors or definite leaks (exit $status):" >&2
  cat "$work/memcheck.log" >&2
  exit 1
fi
echo "valgrind: no memory errors and no definite leaks outside the suppressed system libraries"
