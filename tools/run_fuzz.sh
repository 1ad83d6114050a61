#!/usr/bin/env bash
# Builds the walk model's fuzz target with libFuzzer and the sanitizers (clang only, outside the
# CMake build) and runs it for a bounded time.
#   tools/run_fuzz.sh [seconds]    default 300
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
out=${FUZZ_DIR:-build-fuzz}
mkdir -p "$out/corpus"

clang++ -std=c++20 -O1 -g -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  -Isrc -Isrc/walk \
  bench/fuzz/walk_distribution_fuzz.cpp \
  src/walk/laws/custom_distribution.cpp src/walk/laws/movement_mode.cpp src/walk/laws/speed_density.cpp src/walk/laws/random_source.cpp \
  -o "$out/walk_distribution_fuzz"

cd "$out"
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ASAN_OPTIONS=detect_leaks=1 \
  ./walk_distribution_fuzz -max_total_time="$seconds" -max_len=32768 -timeout=10 \
  -print_final_stats=1 corpus
