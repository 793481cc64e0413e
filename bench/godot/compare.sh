#!/bin/sh
# Decoy against Godot 3.2 on the same micro-level (a flat floor, agents walking two-point loops,
# each with a trigger), per frame. Godot's frame is whole-process CPU time over 10N frames less
# that over N frames (start-up cancels out); it runs on one thread, so that is also its frame's
# time. Decoy's is its benchmark's frame on the same level: the wall clock's, and (since Decoy's
# crowd runs on several threads) the whole process's CPU beside it.
# Needs godot3-server: scripts/setup --godot. Run from the repository root after a build.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
# Godot writes its logs where it runs: keep them out of the tree.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
bench=${BENCH:-build/default/bench/bench_crowd}
frames=${FRAMES:-120}
command -v godot3-server >/dev/null || { echo "compare.sh: godot3-server is missing (scripts/setup --godot)" >&2; exit 1; }
[ -x "$bench" ] || { echo "compare.sh: $bench is missing (build first)" >&2; exit 1; }

cpu() { # seconds of CPU for one Godot run of $1 agents and $2 frames
    (cd "$scratch" && /usr/bin/time -f "%U %S" -o "$scratch/time" godot3-server --fixed-fps 60 \
        -s "$here/micro_level.gd" --agents="$1" --frames="$2" >/dev/null 2>&1)
    awk '{print $1 + $2}' "$scratch/time"
}

printf "%8s %14s %14s %8s %14s %8s\n" agents "godot ms/frame" "decoy ms/frame" ratio "decoy cpu ms" ratio
for n in 100 256 1000; do
    short=$(cpu "$n" "$frames")
    long=$(cpu "$n" $((frames * 10)))
    godot=$(echo "$short $long $frames" | awk '{printf "%.3f", ($2 - $1) * 1000 / ($3 * 9)}')
    floor=$(echo "$n" | awk '{printf "%d", 4 * sqrt($1) + 4}')
    row=$("$bench" --benchmark_filter="BM_LevelFrame/guards:$n/props:0/bullets:0/floor:$floor/" \
        --benchmark_format=csv 2>/dev/null | awk -F, '/BM_LevelFrame/ {printf "%.3f %.3f", $3, $4}')
    decoy=${row% *}
    cpu=${row#* }
    ratio=$(echo "$decoy $godot" | awk '{printf "%.2f", $1 / $2}')
    cpuratio=$(echo "$cpu $godot" | awk '{printf "%.2f", $1 / $2}')
    printf "%8s %14s %14s %8s %14s %8s\n" "$n" "$godot" "$decoy" "$ratio" "$cpu" "$cpuratio"
done
