#!/usr/bin/env bash
# One game under xboard itself, on a virtual display: the engine over UCI
# through polyglot (xboard sees an xboard engine) as White against
# Fairy-Stockfish in xboard mode. Prints the result and the reasons to
# doubt it: Vadur's side refusing a move or reporting an error in xboard's
# debug log, or no game saved.
#   tools/xboard_uci_game.sh BUILD_DIR OUT_DIR
# TC (minutes) and INC (seconds, whole: polyglot drops a fraction) change
# the time control, 1 and 1 unless given.
set -euo pipefail
build=$(realpath "$1")
out=$(realpath -m "$2")
tc=${TC:-1}
inc=${INC:-1}
mkdir -p "$out"
# The engine's working folder: the play folder's books and configuration,
# with learning files of its own.
cp "$build"/play/*.opn "$build"/play/*.bin "$build"/play/vadur.rc "$out"/
rm -f "$out/game.pgn" "$out/xboard.debug"
xvfb-run -a /usr/games/xboard \
    -fcp "/usr/games/polyglot -noini -ec $build/vadur -ed $out" -fd "$out" \
    -scp /usr/games/fairy-stockfish -sd "$out" \
    -mg 1 -tc "$tc" -inc "$inc" -xponder \
    -sgf "$out/game.pgn" -debug -nameOfDebugFile "$out/xboard.debug" > "$out/xboard.out" 2>&1 &
xvfb_pid=$!
# xboard ends itself after the match, unless the pong and polyglot's own
# result line come in after its adjudication (often, when the game ends
# in mate): then it waits on, the game saved. It is given 20 s and ended.
# xvfb-run waits for xboard, and its display goes when xboard has gone.
until [ -s "$out/game.pgn" ] || ! kill -0 "$xvfb_pid" 2> /dev/null; do sleep 1; done
for _ in $(seq 20); do kill -0 "$xvfb_pid" 2> /dev/null || break; sleep 1; done
xboard_pid=$(pgrep -P "$xvfb_pid" -x xboard || true)
if [ -n "$xboard_pid" ]; then
    echo "xboard still open 20 s after the game was saved: ended"
    kill "$xboard_pid"
fi
wait "$xvfb_pid" || true
grep -m1 '^\[Result ' "$out/game.pgn" || { echo "no game saved" >&2; exit 1; }
grep -h '^{.*}' "$out/game.pgn" | tail -1
# The first engine's lines in the debug log: refused moves, errors.
if grep -E '<first ?: *(Illegal|Error|tellusererror)' "$out/xboard.debug"; then exit 1; fi
