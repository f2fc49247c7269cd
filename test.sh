#!/usr/bin/env bash
# Installs what is missing, builds the sanitizer test build and runs the whole suite.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh tools/packages-fuzz.txt
# ccache: paths relative to the checkout, so another clone of the same tree reuses the cache.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
if [[ ! -f build-test/build.ninja ]]; then
  cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DORVALIS_SANITIZE=ON -DORVALIS_TESTS=ON
fi
cmake --build build-test
# The fuzz harnesses and the libraries they link also build with the distribution's clang
# (without instrumentation and not run: ./fuzz.sh fuzzes).
if [[ ! -f build-fuzzcheck/build.ninja ]]; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzzcheck -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-O0" -DORVALIS_TESTS=OFF -DORVALIS_GUI=OFF -DORVALIS_FUZZERS=ON \
    -DORVALIS_FUZZ_BUILD_CHECK=ON
fi
cmake --build build-fuzzcheck --target fuzz_harnesses
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir build-test --output-on-failure -j "$(nproc)"
