#!/usr/bin/env bash
# The evaluation's tables from the engine's own games: games of the engine against itself under
# a rule, from random openings (one to four stones near the centre) chosen by the seed, each move
# searched to a fixed number of nodes so that a game depends on its opening alone, recorded;
# then the fit of the rule's table (both colours' under renju) to them.
#
#   tools/fit_evaluation.sh RULE GAMES SEED [DIR]
#
# RULE as INFO rule has it (0, 1, 4, 8, 9); GAMES in all, played in several processes at once
# (seeds SEED, SEED + 1, ...); the records go to DIR (by default a new temporary folder, named at
# the end). Prints the fitted table(s) as quintet-fit does, to be put in
# engine/shapes/eval_tables.cpp. Needs the build of the README's test command (build/).
set -euo pipefail

[ $# -ge 3 ] || { sed -n '2,12p' "$0"; exit 2; }
rule=$1
games=$2
seed=$3
dir=${4:-$(mktemp -d)}
build=$(dirname "$0")/../build
jobs=$(( $(nproc) > 3 ? $(nproc) - 2 : 1 ))
perJob=$(( (games + jobs - 1) / jobs ))
mkdir -p "$dir"
for ((k = 0; k < jobs; ++k)); do
  "$build/quintet-soak" --games "$perJob" --turn 30000 --rule "$rule" --seed $((seed + k)) \
    --engine-info "max_node 50000" --opponent-info "max_node 50000" \
    --record "$dir/games-$rule-$((seed + k)).txt" > "$dir/log-$rule-$((seed + k)).txt" 2>&1 &
done
wait
if [ "$rule" = 4 ] || [ "$rule" = 2 ]; then
  for colour in 1 2; do
    echo "// colour $colour to move"
    "$build/quintet-fit" --rule "$rule" --colour "$colour" "$dir"/games-"$rule"-*.txt
  done
else
  "$build/quintet-fit" --rule "$rule" "$dir"/games-"$rule"-*.txt
fi
echo "// games in $dir"
