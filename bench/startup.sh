#!/usr/bin/env bash
# Time from process start to the "OK" for START 15, over many runs. The engine exits right
# after the reply, at the end of its input, so each run is start-up, one reply and exit.
# Usage: bench/startup.sh [engine] [runs]
set -euo pipefail
engine=${1:-build/pbrain-quintet}
runs=${2:-200}
input=$(mktemp)
trap 'rm -f "$input"' EXIT
printf 'START 15\n' > "$input"
if command -v hyperfine >/dev/null; then
  hyperfine --shell=none --warmup 10 --runs "$runs" "sh -c 'exec $engine < $input'" 2>&1 |
    sed -n '1,4p'
  exit 0
fi
total=0
for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  "$engine" < "$input" > /dev/null
  total=$((total + $(date +%s%N) - start))
done
echo "mean $((total / runs / 1000)) us over $runs runs"
