#!/usr/bin/env bash
# Builds every test with the address and undefined-behaviour sanitizers and runs
# them all; any report fails the run. clang also builds the fuzz targets (their
# seeds and regressions replay as tests); GCC cannot build those.
#
#   scripts/sanitize.sh clang|gcc [CTEST_ARGS...]
#
# Builds into build-sanitize (clang) or build-sanitize-gcc (gcc).
set -euo pipefail
compiler=${1:?usage: sanitize.sh clang|gcc [CTEST_ARGS...]}
shift
cd "$(dirname "$0")/.."

case "$compiler" in
  clang) build=build-sanitize cxx=clang++-14 fuzzers=ON ;;
  gcc) build=build-sanitize-gcc cxx=g++-12 fuzzers=OFF ;;
  *) echo "sanitize.sh: unknown compiler '$compiler' (clang or gcc)" >&2; exit 2 ;;
esac

cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1 \
  -DQUILLMERE_SANITIZE=address,undefined -DQUILLMERE_BUILD_FUZZERS="$fuzzers" -DQUILLMERE_BUILD_BENCHMARKS=OFF
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" "$@"
