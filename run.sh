#!/usr/bin/env bash
# Installs what is missing, builds the release build incrementally and runs orvalis.
# The program runs in the caller's folder, so relative paths among the arguments work.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
(
  cd "$root"
  tools/install-deps.sh
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
  if [[ ! -f build/build.ninja ]]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVALIS_TESTS=OFF >/dev/null
  fi
  cmake --build build --target orvalis >/dev/null
)
exec "$root/build/src/orvalis" "$@"
