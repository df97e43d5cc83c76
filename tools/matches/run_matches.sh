#!/usr/bin/env bash
# Suicide and losers matches against Fairy-Stockfish at full strength, 40
# games each at 10 s + 0.1 s, every opening of the set played with both
# colours. Run by hand (minutes, not seconds); the engine runs in a scratch
# folder so that its learning files stay out of the source tree.
#   tools/matches/run_matches.sh ENGINE OUT_DIR [SET]   (SET: "", "-2" or "-3")
# REFEREE names another referee.py than the one in tools/referee; GAMES and
# TC change the number of games and the time control (a quick trial run).
set -euo pipefail
engine=$(realpath "$1")
out=$(realpath -m "$2")
set_suffix=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
referee=${REFEREE:-$here/../referee/referee.py}
games=${GAMES:-40}
tc=${TC:-10+0.1}
mkdir -p "$out/scratch"
cd "$out/scratch"
pids=()
for v in suicide losers; do
    openings=$here/losers-openings$set_suffix.txt
    [ "$v" = suicide ] && openings=$here/giveaway-openings$set_suffix.txt
    python3 "$referee" -a "$engine" -b /usr/games/fairy-stockfish --variant "$v" -n "$games" -c 3 \
        --tc "$tc" --openings "$openings" --out "$out/$v" > "$out/$v.txt" 2> "$out/$v.progress" &
    pids+=($!)
done
# Each match by its own process, so that a failed one fails the run.
for pid in "${pids[@]}"; do wait "$pid"; done
grep -h "^A " "$out"/suicide.txt "$out"/losers.txt
