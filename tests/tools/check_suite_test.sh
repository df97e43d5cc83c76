#!/bin/sh
# check_suite.py with Fairy-Stockfish as the reference engine: a mate and a
# clear material win become suite lines in the engine's notation, and a
# position whose side not to move stands in check is refused.
#   tests/tools/check_suite_test.sh BUILD_DIR
set -eu
tools=$(cd "$(dirname "$0")/../../tools" && pwd)
got=$(python3 "$tools/check_suite.py" /usr/games/fairy-stockfish "$1/vadur_uci_to_san" <<'END'
back_rank|6k1/5ppp/8/8/8/8/5PPP/R5K1 w - -
resting_king_in_check|4k3/8/8/8/8/8/8/r3K3 b - -
queen_falls|4k3/8/8/3q4/8/8/3Q4/3RK3 w - -
END
)
want='6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - bm Ra8#; id "back_rank";
4k3/8/8/3q4/8/8/3Q4/3RK3 w - - bm Qxd5; id "queen_falls";'
if [ "$got" != "$want" ]; then
    printf 'expected:\n%s\ngot:\n%s\n' "$want" "$got" >&2
    exit 1
fi
