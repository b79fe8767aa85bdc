#!/usr/bin/env bash
# Measures the gallery against its budgets, on an Xvfb of its own:
#  - start-up to the first completely painted intro view, and peak memory, beside the bare Qt
#    reference program and an empty window (bench/startup/), interleaved in one run, with the
#    ratios to the reference;
#  - the CPU share of the whole process over 60 s while the movie plays with its sound;
#  - the Google Benchmark programs (bench/*_bench), the gallery's also on the X server.
# Not part of the tests: figures vary with the machine.
#   scripts/bench.sh [--build-dir DIR] [--runs N] [--cpu-seconds S] [--only startup|cpu|micro]
# Without --build-dir it builds the default preset (build/).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=""
runs=15
cpu_seconds=60
only=""
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) build_dir=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --cpu-seconds) cpu_seconds=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    *) echo "usage: $0 [--build-dir DIR] [--runs N] [--cpu-seconds S] [--only startup|cpu|micro]" >&2; exit 2 ;;
  esac
done
wanted() { [ -z "$only" ] || [ "$only" = "$1" ]; }

./scripts/install-deps.sh
if [ -z "$build_dir" ]; then
  cmake --preset default >/dev/null
  cmake --build --preset default
  build_dir=build
else
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build_dir"
fi
bin=$build_dir/bin

# A display of our own with a black root, so that an unpainted window reads black.
fdfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -br 3>"$fdfile" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true; rm -rf "$fdfile" "${runtime_dir:-}"' EXIT
for _ in $(seq 100); do [ -s "$fdfile" ] && break; sleep 0.05; done
[ -s "$fdfile" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$fdfile")"

# The movie's sound really is mixed and played, at the real pace, into nothing.
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null
runtime_dir=$(mktemp -d)
export XDG_RUNTIME_DIR=$runtime_dir

title='Cover dei Brennow(Risoluzione consigliata 800*600)'
# The intro view completely painted: the yellow band, "ENTER" in light orange, and both stills
# (a photograph has far more colours than the 256 of the panel's mosaic or an unpainted black).
gallery_checks=(
  --color 0,0,690,23,FFFF00,0,0.5
  --color 288,392,529,433,FFC080,16,0.4
  --varied 49,57,367,296,300
  --varied 425,57,733,296,300
)
# The reference's last label, on top at 20,20, and its magenta background.
reference_checks=(
  --color 0,0,15,570,FF00FF,0,0.99
  --varied 22,22,117,118,300
)

# Figures depend on what else the machine does: say so beside them.
echo "== $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"

if wanted startup; then
  echo "== start-up to the first painted view and peak memory, $runs runs each, interleaved"
  # The empty window is the floor: what Qt and the X server take for any window at all.
  "$bin/brennow_watch" --runs "$runs" --baseline reference \
    --target gallery "$bin/brennow" "$title" "${gallery_checks[@]}" \
    --target empty "$bin/brennow_empty" "Brennow empty" --color 0,0,793,574,FF00FF,0,0.99 \
    --target reference "$bin/brennow_reference" "Brennow reference" "${reference_checks[@]}"
fi

if wanted cpu; then
  echo "== CPU share over $cpu_seconds s, the movie playing with its sound"
  "$bin/brennow_watch" --runs 1 --cpu-seconds "$cpu_seconds" \
    --target gallery "$bin/brennow" "$title" "${gallery_checks[@]}"
fi

if wanted micro; then
  for b in "$bin"/*_bench; do
    [ -x "$b" ] || continue
    # Mixed by hand or into SDL's dummy driver: these time the work, not the pace of a device.
    echo "== $(basename "$b") (offscreen)"
    SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=offscreen "$b" \
      --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
    case "$(basename "$b")" in
      gallery_bench)
        echo "== $(basename "$b") (on the X server)"
        SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb "$b" \
          --benchmark_repetitions=5 --benchmark_report_aggregates_only=true ;;
    esac
  done
fi
