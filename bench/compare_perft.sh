#!/usr/bin/env bash
# Times Debian's fairy-stockfish on the crazyhouse start to perft 5 and runs
# our perft benchmark in the same session, so the two figures share a machine
# and a moment.
set -euo pipefail
bench=${1:-build/vadur_bench}
fsf=$(command -v fairy-stockfish || echo /usr/games/fairy-stockfish)
best=999
for _ in 1 2 3 4 5; do
    start=$(date +%s.%N)
    printf 'uci\nsetoption name UCI_Variant value crazyhouse\nposition startpos\ngo perft 5\nquit\n' | "$fsf" >/dev/null
    end=$(date +%s.%N)
    t=$(echo "$end - $start" | bc)
    best=$(echo "if ($t < $best) $t else $best" | bc)
done
echo "fairy-stockfish go perft 5 (crazyhouse start), best of 5: ${best} s"
"$bench" --benchmark_filter=PerftCrazyhouseStart5 --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
