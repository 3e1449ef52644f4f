#!/usr/bin/env bash
# Instructions per drawn frame of one bench_render scene, counted by callgrind with llvmpipe
# rasterising in the calling thread (LP_NUM_THREADS=0), so the driver's shading is counted too.
# Steadier than CPU time on a shared machine; memory stalls are not in it.
#   bench/render-callgrind.sh [path/to/bench_render] [filter] [frames]
# SAFEHANDS_FULL_REDRAW=1 in the environment counts full frames only; CALLGRIND_KEEP=DIR keeps the
# profile there for callgrind_annotate.
set -euo pipefail
bin=${1:-build/bench_render}
filter=${2:-GameScene/1280}
frames=${3:-20}
work=${CALLGRIND_KEEP:-$(mktemp -d)}
[ -n "${CALLGRIND_KEEP:-}" ] || trap 'rm -rf "$work"' EXIT
LP_NUM_THREADS=0 SAFEHANDS_BENCH_FRAMES="$frames" valgrind --tool=callgrind --collect-atstart=no \
    --callgrind-out-file="$work/cg" "$bin" --benchmark_filter="$filter" >"$work/out" 2>"$work/err" || {
    tail -20 "$work/err" >&2
    exit 1
}
ir=$(grep -m1 '^summary:' "$work/cg" | awk '{print $2}')
echo "$bin $filter${SAFEHANDS_FULL_REDRAW:+ (full redraw)}: $((ir / frames)) instructions per frame ($frames frames)"
