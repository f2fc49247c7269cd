#!/usr/bin/env bash
# Installs what is missing, builds the release build incrementally and runs orvalis.
# The program runs in the caller's folder, so relative paths among the arguments work.
# What the build says goes to standard error, and only when it fails.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
(
  cd "$root"
  tools/install-deps.sh
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
  if [[ ! -x build/src/orvalis ]]; then
    echo "run.sh: building orvalis (the first build takes several minutes) ..." >&2
  fi
  if [[ ! -f build/build.ninja ]]; then
    if ! out="$(cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVALIS_TESTS=OFF 2>&1)"; then
      printf '%s\n' "$out" >&2
      echo "run.sh: configuring the build failed" >&2
      exit 1
    fi
  fi
  if ! out="$(cmake --build build --target orvalis 2>&1)"; then
    printf '%s\n' "$out" >&2
    echo "run.sh: the build failed" >&2
    exit 1
  fi
)
exec "$root/build/src/orvalis" "$@"
