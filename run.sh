#!/usr/bin/env bash
# Installs what is missing, builds the release build incrementally and runs orvalis.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
if [[ ! -f build/build.ninja ]]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVALIS_TESTS=OFF >/dev/null
fi
cmake --build build --target orvalis >/dev/null
exec build/src/orvalis "$@"
