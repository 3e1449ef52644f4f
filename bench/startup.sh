#!/usr/bin/env bash
# Whole-process time of a short headless round, and its instruction count under callgrind. Give two
# binaries to compare them side by side in one hyperfine run (one after the other).
#   bench/startup.sh [path/to/safehands [path/to/other/safehands]]
# A binary copied elsewhere finds its data through an "assets" link beside it (or SAFEHANDS_ASSETS).
set -euo pipefail
bins=("${@:-build/safehands}")
cmds=()
for b in "${bins[@]}"; do cmds+=("$b simulate --seconds 0.02"); done
if command -v hyperfine >/dev/null; then
    hyperfine -N -w 5 -r 60 "${cmds[@]}"
else
    echo "no hyperfine: only instructions are counted" >&2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for b in "${bins[@]}"; do
    valgrind --tool=callgrind --callgrind-out-file="$work/cg" "$b" simulate --seconds 0.02 >/dev/null 2>"$work/err"
    echo "$b: $(grep -m1 '^summary:' "$work/cg" | awk '{print $2}') instructions for the whole process"
done
