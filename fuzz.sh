#!/usr/bin/env bash
# Builds the libFuzzer harnesses (clang, -DORVALIS_FUZZERS=ON) and runs each for a while.
# Usage: ./fuzz.sh [FILTER] [SECONDS]   (FILTER: a regex over harness names; SECONDS a
# harness, 60 by default). A harness starts from the seeds in fuzz/corpus/<name>/ and uses
# the dictionary fuzz/<name>.dict when there is one; the inputs it finds are kept in
# build-fuzz/corpus/<name>/, failing inputs go to build-fuzz/artifacts/<name>/.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh tools/packages-fuzz.txt
if [[ ! -f build-fuzz/build.ninja ]]; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORVALIS_TESTS=OFF -DORVALIS_GUI=OFF -DORVALIS_FUZZERS=ON
fi
cmake --build build-fuzz --target fuzz_harnesses
filter=${1:-.}
seconds=${2:-60}
root=$(pwd)
status=0
for src in fuzz/*_fuzz.cpp; do
  name=$(basename "$src" .cpp)
  [[ "$name" =~ $filter ]] || continue
  corpus="$root/build-fuzz/corpus/$name"
  artifacts="$root/build-fuzz/artifacts/$name"
  mkdir -p "$corpus" "$artifacts"
  args=("$corpus")
  [[ -d "fuzz/corpus/$name" ]] && args+=("$root/fuzz/corpus/$name")
  [[ -f "fuzz/$name.dict" ]] && args+=("-dict=$root/fuzz/$name.dict")
  echo "== $name"
  "build-fuzz/fuzz/$name" "${args[@]}" -max_total_time="$seconds" -artifact_prefix="$artifacts/" \
    -timeout=30 -print_final_stats=1 || status=1
done
exit $status
