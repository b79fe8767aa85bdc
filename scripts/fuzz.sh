#!/usr/bin/env bash
# Builds the fuzz targets with clang (preset `fuzz`) and runs the movie reader's target for a
# bounded time, starting from the committed seeds. Any crash, hang or leak fails the run.
#   scripts/fuzz.sh [seconds]      default 60
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

./scripts/install-deps.sh
cmake --preset fuzz
cmake --build --preset fuzz --target movie_reader_fuzz

# What the run finds goes to a scratch folder; the committed seeds are only read.
found=$(mktemp -d)
trap 'rm -rf "$found"' EXIT
build-fuzz/bin/movie_reader_fuzz -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -max_len=65536 -print_final_stats=1 "$found" fuzz/corpus
