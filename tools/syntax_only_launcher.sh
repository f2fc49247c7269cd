#!/usr/bin/env bash
# Compiler launcher of the syntax-only build (ORVALIS_SYNTAX_ONLY): a precompiled header is
# made as usual; any other source is only checked (-fsyntax-only) and its object is left as
# an empty file.
set -euo pipefail
out=
prev=
for arg in "$@"; do
  [[ $prev == -o ]] && out=$arg
  prev=$arg
done
if [[ -z $out || $out == *.gch ]]; then
  exec "$@"
fi
args=()
skip=0
for arg in "$@"; do
  if ((skip)); then
    skip=0
  elif [[ $arg == -o ]]; then
    skip=1
  elif [[ $arg == -c ]]; then
    args+=(-fsyntax-only)
  else
    args+=("$arg")
  fi
done
"${args[@]}"
: >"$out"
