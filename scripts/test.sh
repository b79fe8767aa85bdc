#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: unit tests on Qt's offscreen
# platform and window tests on an Xvfb that this script starts and stops.
#   scripts/test.sh [preset]     preset: default (the usual), asan
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}

./scripts/install-deps.sh

extra=()
[ "${CI:-}" = "true" ] && extra+=(-DBRENNOW_WERROR=ON)
cmake --preset "$preset" "${extra[@]}"
cmake --build --preset "$preset"

# A display of our own, so the tests never touch the user's session.
fdfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true; rm -f "$fdfile"' EXIT
for _ in $(seq 100); do [ -s "$fdfile" ] && break; sleep 0.05; done
[ -s "$fdfile" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$fdfile")"

ctest --preset "$preset"
