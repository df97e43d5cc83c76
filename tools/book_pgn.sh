#!/bin/sh
# Turns the games played by tools/make_book_games.py into the PGN
# collections kept in books/, in the engine's own notation.
#   tools/book_pgn.sh RAW_DIR BUILD_DIR
# BUILD_DIR is a configured build whose libvadur_core.a is up to date.
set -eu
raw=$1
build=$2
cd "$(dirname "$0")/.."
g++ -O2 -std=c++20 -Isrc tools/uci_to_pgn.cpp "$build/libvadur_core.a" -lgdbm -o "$build/uci_to_pgn"
stockfish=$(echo quit | /usr/games/stockfish | head -n 1 | sed 's/ by .*//')
fairy=$(echo quit | /usr/games/fairy-stockfish | head -n 1 | sed 's/ by .*//')
"$build/uci_to_pgn" normal "$stockfish" <"$raw/normal.uci" >books/normal.pgn
for v in crazyhouse suicide losers; do
    "$build/uci_to_pgn" "$v" "$fairy" <"$raw/$v.uci" >"books/$v.pgn"
done
