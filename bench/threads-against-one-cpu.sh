#!/usr/bin/env bash
# Paired runs of bench_crowd's crowd frames: the same binary on several CPUs and pinned to one,
# alternately, then each frame's median wall and whole-process CPU time both ways and their ratios.
#   bench/threads-against-one-cpu.sh [bench_crowd] [repetitions] [CPUs for the threads] [the one CPU]
set -euo pipefail
bin="${1:-build/default/bench/bench_crowd}"
reps="${2:-5}"
many="${3:-7-14}"
one="${4:-7}"
filter='BM_LevelFrame/guards:(256|1000)/'
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
echo "start $(date -u +%H:%M:%S), $(uptime | sed 's/.*load/load/')"
for r in $(seq "$reps"); do
  # Which goes first alternates, so a change of load between the two halves evens out.
  if ((r % 2)); then order="many one"; else order="one many"; fi
  for way in $order; do
    cpus=$([ "$way" = many ] && echo "$many" || echo "$one")
    taskset -c "$cpus" "$bin" --benchmark_filter="$filter" --benchmark_format=csv 2>/dev/null |
      grep '^"BM_' >>"$out/$way"
  done
done
echo "end   $(date -u +%H:%M:%S), $(uptime | sed 's/.*load/load/')"
python3 - "$out" <<'PY'
import csv, statistics, sys
def read(way):
    rows = {}
    for r in csv.reader(open(f"{sys.argv[1]}/{way}")):
        rows.setdefault(r[0].split("/process_time")[0].replace("BM_LevelFrame/", ""), []).append(
            (float(r[2]), float(r[3])))
    return rows
many, one = read("many"), read("one")
print(f"{'frame (ms)':46} {'threads wall/cpu':>18} {'one CPU wall/cpu':>18} {'wall x':>7} {'cpu x':>6}")
for name in many:
    mw = statistics.median(w for w, _ in many[name]); mc = statistics.median(c for _, c in many[name])
    ow = statistics.median(w for w, _ in one[name]); oc = statistics.median(c for _, c in one[name])
    print(f"{name:46} {mw:8.3f} / {mc:7.3f} {ow:8.3f} / {oc:7.3f} {mw/ow:7.2f} {mc/oc:6.2f}")
PY
