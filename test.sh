#!/usr/bin/env bash
# Installs what is missing, builds the sanitizer test build and runs the whole suite.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh tools/packages-fuzz.txt
# ccache: paths relative to the checkout, so another clone of the same tree reuses the cache.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
# The test build is made with the distribution's clang: its AddressSanitizer leaves the
# checks' own data alone, so each program the tests start comes up faster than with g++'s,
# and it compiles the suites in half the time. The fuzz harnesses are built in it too
# (compiled and linked with libFuzzer's driver, not run: ./fuzz.sh fuzzes).
if [[ -f build-test/CMakeCache.txt ]] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' build-test/CMakeCache.txt; then
  rm -rf build-test
fi
if [[ ! -f build-test/build.ninja ]] || ! grep -q '^ORVALIS_FUZZ_BUILD_CHECK:BOOL=ON' build-test/CMakeCache.txt; then
  CC=clang CXX=clang++ cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DORVALIS_SANITIZE=ON -DORVALIS_TESTS=ON \
    -DORVALIS_FUZZERS=ON -DORVALIS_FUZZ_BUILD_CHECK=ON
fi
cmake --build build-test
# ./run.sh builds the program with the distribution's g++: its sources are checked with it
# (syntax only, no code made).
if [[ ! -f build-gcccheck/build.ninja ]]; then
  CC=gcc CXX=g++ cmake -S . -B build-gcccheck -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG= \
    -DORVALIS_TESTS=OFF -DORVALIS_SYNTAX_ONLY=ON
fi
cmake --build build-gcccheck --target orvalis
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The suites start the program, strace and outside tools beside themselves: a suite a core
# oversubscribes the machine. Three suites for every four cores end as soon and cost a fifth
# less CPU time (8 cores: 224 s and 1,225 CPU-s against 231 s and 1,548 CPU-s).
# Each GoogleTest program writes its results to build-test/Testing/gtest/: ctest counts a
# skipped test as passed, so the skipped ones are listed with their reasons after its summary.
rm -rf build-test/Testing/gtest
status=0
ctest --test-dir build-test --output-on-failure -j "$((($(nproc) * 3 + 3) / 4))" || status=$?
python3 tools/skipped_tests.py build-test/Testing/gtest || true
exit "$status"
