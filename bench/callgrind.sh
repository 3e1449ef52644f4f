#!/usr/bin/env bash
# Instructions per steady-state simulated frame, counted by callgrind: two rounds of different lengths,
# the difference of their instruction counts over the difference of their frames, so start-up and the
# scene's first build cancel out.
#   bench/callgrind.sh [path/to/safehands] [mode] [keeper] [seed]
set -euo pipefail
bin=${1:-build/safehands}
mode=${2:-endless}
keeper=${3:-perfect}
seed=${4:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
count() {  # seconds -> "instructions frames"
    valgrind --tool=callgrind --callgrind-out-file="$work/cg.$1" "$bin" simulate --mode "$mode" \
        --keeper "$keeper" --seed "$seed" --seconds "$1" >"$work/out.$1" 2>"$work/err.$1"
    local ir frames
    ir=$(grep -m1 '^summary:' "$work/cg.$1" | awk '{print $2}')
    frames=$(grep '"frames"' "$work/out.$1" | tr -dc '0-9')
    echo "$ir $frames"
}
read -r ir1 f1 < <(count 30)
read -r ir2 f2 < <(count 150)
echo "$bin $mode/$keeper seed $seed: $(( (ir2 - ir1) / (f2 - f1) )) instructions per frame ($f1 and $f2 frames)"
