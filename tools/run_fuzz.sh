#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds a fuzz target of the walk model with libFuzzer and the sanitizers (clang only, outside the
# CMake build) and runs it for a bounded time.
#   tools/run_fuzz.sh [seconds] [target]    default 300 seconds, target walk_distribution
# Targets: walk_distribution (the drawn distribution and the density table), lesson_file (the
# lesson file's reader, started from the shipped lessons).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
target=${2:-walk_distribution}
out=${FUZZ_DIR:-build-fuzz}
corpus="$out/corpus"
extra=()

case "$target" in
walk_distribution)
  sources=(src/walk/laws/custom_distribution.cpp src/walk/laws/movement_mode.cpp src/walk/laws/speed_density.cpp
           src/walk/laws/random_source.cpp)
  max_len=32768
  ;;
lesson_file)
  sources=(src/walk/files/lesson_file.cpp src/walk/files/lesson.cpp src/walk/text/number_format.cpp
           src/walk/ensemble/condition_table.cpp src/walk/ensemble/ensemble_conditions.cpp
           src/walk/laws/movement_mode.cpp)
  corpus="$out/lesson_corpus"
  mkdir -p "$corpus"
  cp -n images/lessons/*.json "$corpus/"
  extra=(-dict="$PWD/bench/fuzz/lesson_file.dict")
  max_len=4096
  ;;
*)
  echo "unknown fuzz target: $target (walk_distribution or lesson_file)" >&2
  exit 2
  ;;
esac
mkdir -p "$corpus"

clang++ -std=c++20 -O1 -g -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  -Isrc -Isrc/walk \
  "bench/fuzz/${target}_fuzz.cpp" "${sources[@]}" \
  -o "$out/${target}_fuzz"

corpus=$(cd "$corpus" && pwd)
cd "$out"
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ASAN_OPTIONS=detect_leaks=1 \
  "./${target}_fuzz" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
  -print_final_stats=1 "${extra[@]}" "$corpus"
