#!/bin/sh
# Builds the binary opening books of the play folder with the engine's own
# "book" command, one per variant, from the PGN collections kept in books/.
# The gdbm files belong to the machine's gdbm, so they are made here rather
# than kept. Each is built aside and moved in whole, so a failed build never
# leaves half a book in the play folder.
#   tools/build_books.sh VADUR BOOKS_DIR PLAY_DIR
set -eu
vadur=$1
books=$(cd "$2" && pwd)
play=$3
# Slots of the book builder's filter: a prime well above the positions of
# the collections, so that unrelated positions seldom share one.
key_cache=1000003

mkdir -p "$play"
work=$(mktemp -d "$play/.books.XXXXXX")
trap 'rm -rf "$work"' EXIT
for pair in normal:nbook crazyhouse:zbook suicide:sbook losers:lbook; do
    variant=${pair%%:*}
    book=${pair#*:}.bin
    pgn=$books/$variant.pgn
    (cd "$work" && printf 'variant %s\nbook\n%s\n%s\nquit\n' "$variant" "$pgn" "$key_cache" | "$vadur" >"$variant.log")
    positions=$(grep -a -o '[0-9]* unique positions' "$work/$variant.log" | tail -n 1)
    if [ ! -s "$work/$book" ] || [ -z "$positions" ]; then
        echo "building $book from $pgn failed:" >&2
        tail -n 5 "$work/$variant.log" >&2
        exit 1
    fi
    mv "$work/$book" "$play/$book"
    echo "$book: $(grep -c '^\[Event ' "$pgn") games, $positions"
done
