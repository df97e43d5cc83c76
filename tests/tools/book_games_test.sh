#!/bin/sh
# The way books/*.pgn are made, on 16 games a variant: make_book_games.py
# plays them, book_pgn.sh writes them in the engine's notation, and
# build_books.sh builds binary books from that PGN with the engine.
#   tests/tools/book_games_test.sh BUILD_DIR WORK_DIR
set -eu
tools=$(cd "$(dirname "$0")/../../tools" && pwd)
build=$(cd "$1" && pwd)
work=$2
rm -rf "$work"
mkdir -p "$work/pgn"
variants="crazyhouse suicide losers"
# Stockfish plays the normal games; without it the shipped collection
# stands in for them.
if [ -x /usr/games/stockfish ]; then
    variants="normal $variants"
else
    cp "$tools/../books/normal.pgn" "$work/pgn/"
fi
python3 "$tools/make_book_games.py" "$work/raw" --games 16 --jobs 1 --nodes 200 --variants $variants
sh "$tools/book_pgn.sh" "$work/raw" "$build" "$work/pgn" 2>"$work/convert.log"
cat "$work/convert.log"
# The engine took every move the other engine played.
for v in $variants; do
    grep -qx "$v: 16 games, 0 cut short" "$work/convert.log"
done
sh "$tools/build_books.sh" "$build/vadur" "$work/pgn" "$work/play" >"$work/books.log"
cat "$work/books.log"
# The engine read the games: the positions they repeat made the books.
for book in zbook sbook lbook; do
    grep -q "^$book.bin: 16 games, [1-9][0-9]* unique positions" "$work/books.log"
done
