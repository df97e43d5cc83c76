#!/bin/sh
# Turns the games played by tools/make_book_games.py into the PGN
# collections kept in books/, in the engine's own notation.
#   tools/book_pgn.sh RAW_DIR BUILD_DIR [OUT_DIR]
# BUILD_DIR is a build in which vadur_uci_to_pgn is up to date
# (cmake --build BUILD_DIR --target vadur_uci_to_pgn); OUT_DIR is books/
# unless given. Each variant whose RAW_DIR/VARIANT.uci exists is written;
# the player named in the PGN is the engine that played those games.
set -eu
raw=$(cd "$1" && pwd)
convert=$(cd "$2" && pwd)/vadur_uci_to_pgn
out=${3:-$(dirname "$0")/../books}
mkdir -p "$out"
out=$(cd "$out" && pwd)
written=0
for v in normal crazyhouse suicide losers; do
    [ -f "$raw/$v.uci" ] || continue
    engine=/usr/games/fairy-stockfish
    [ "$v" = normal ] && engine=/usr/games/stockfish
    if [ ! -x "$engine" ]; then
        echo "$v: $engine, which played these games, is needed for its name" >&2
        exit 1
    fi
    name=$(echo quit | "$engine" | head -n 1 | sed 's/ by .*//')
    "$convert" "$v" "$name" <"$raw/$v.uci" >"$out/$v.pgn"
    written=$((written + 1))
done
if [ "$written" -eq 0 ]; then
    echo "no games in $raw (VARIANT.uci)" >&2
    exit 1
fi
