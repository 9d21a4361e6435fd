#!/usr/bin/env bash
# A match between two engine builds: quintet-soak in several processes at once, each opening
# played twice with the colours swapped, board sizes 15 and 20 alternating; prints each process's
# summary and the first engine's total score with its 95% interval.
#
#   tools/match.sh ENGINE OPPONENT [--games N] [--jobs J] [--seed S] [soak options ...]
#
# --games is the total (rounded up to an even number per job), --jobs the processes run at once
# (by default the processors less two), --seed the first job's seed (job k takes S + k);
# --openings FILE plays the file's openings (tools/balanced_openings.py), job k from the
# opening S + k * (games per job / 2) on, so that the jobs play different ones; every other
# option goes to quintet-soak as it is (--turn 1000, --rule 4, --match 120000, ...). The soak
# tool is build/quintet-soak, or $QUINTET_SOAK.
set -euo pipefail

[ $# -ge 2 ] || { sed -n '2,11p' "$0"; exit 2; }
engine=$1
opponent=$2
shift 2
games=400
jobs=$(( $(nproc) > 3 ? $(nproc) - 2 : 1 ))
seed=1
openings=
passed=()
while [ $# -gt 0 ]; do
  case $1 in
    --games) games=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --openings) openings=$2; shift 2 ;;
    *) passed+=("$1" "$2"); shift 2 ;;
  esac
done
soak=${QUINTET_SOAK:-$(dirname "$0")/../build/quintet-soak}
perJob=$(( (games + jobs - 1) / jobs ))
perJob=$(( perJob + perJob % 2 ))

out=$(mktemp -d)
for ((k = 0; k < jobs; ++k)); do
  if [ -n "$openings" ]; then
    from=(--openings "$openings" --seed $((seed + k * perJob / 2)))
  else
    from=(--paired 1 --seed $((seed + k)))
  fi
  "$soak" "${from[@]}" --games "$perJob" --engine "$engine" --opponent "$opponent" \
    "${passed[@]}" > "$out/$k.txt" 2>&1 &
done
wait || true
status=0
for ((k = 0; k < jobs; ++k)); do
  grep -E '^(turn|rule|games claimed|first engine|second engine|the longest|least|FAIL|game [0-9]+: [a-z])' \
    "$out/$k.txt" | grep -vE '^game [0-9]+: [0-9]+ moves' | sed "s/^/job $k: /" || true
  grep -q '^FAIL' "$out/$k.txt" && status=1
done
cat "$out"/*.txt | awk '
  /^score of the first engine/ { w += $6; l += $8; d += $10; n += $13 }
  END {
    if (n == 0) { print "no games finished"; exit 1 }
    s = (w + d / 2) / n
    var = (w * (1 - s) ^ 2 + l * s ^ 2 + d * (0.5 - s) ^ 2) / n
    e = 1.96 * sqrt(var / n)
    printf "first engine: %d wins, %d losses, %d draws of %d games: %.1f%% [%.1f, %.1f]\n",
      w, l, d, n, 100 * s, 100 * (s - e), 100 * (s + e)
  }'
rm -rf "$out"
exit $status
