#!/usr/bin/env bash
# Suicide and losers matches against Fairy-Stockfish at full strength, 40
# games each at 10 s + 0.1 s, every opening of the set played with both
# colours. Run by hand (minutes, not seconds); the engine runs in a scratch
# folder so that its learning files stay out of the source tree.
#   tools/matches/run_matches.sh ENGINE OUT_DIR [SET]   (SET: "", "-2" or "-3")
set -euo pipefail
engine=$(realpath "$1")
out=$(realpath -m "$2")
set_suffix=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
referee=${REFEREE:-$here/../../../shared/tools/referee/referee.py}
mkdir -p "$out/scratch"
cd "$out/scratch"
for v in suicide losers; do
    openings=$here/losers-openings$set_suffix.txt
    [ "$v" = suicide ] && openings=$here/giveaway-openings$set_suffix.txt
    python3 "$referee" -a "$engine" -b /usr/games/fairy-stockfish --variant "$v" -n 40 -c 3 \
        --tc 10+0.1 --openings "$openings" --out "$out/$v" > "$out/$v.txt" 2> "$out/$v.progress" &
done
wait
grep -h "^A " "$out"/suicide.txt "$out"/losers.txt
