#!/usr/bin/env python3
"""Plays the opening-book game collections with Debian's engines.

Stockfish plays normal chess, Fairy-Stockfish crazyhouse, giveaway (our
suicide) and losers, both sides of every game, at a fixed node budget so a
rerun gives the same games whatever the machine's load. The first plies of
each game pick at random among the moves the engine rates within a margin of
its best (MultiPV), so the collection branches like real opening practice
and still repeats the main lines often enough for the book to keep them.
The book builder counts only the first 40 half-moves, so a game stops there
with result "*" unless it ended sooner.

Writes DIR/<variant>.uci: "index result move move ..." per game, in
coordinate notation, appended as games finish (a rerun skips games already
there). tools/book_pgn.sh turns those into the PGN the engine's "book"
command reads.

    tools/make_book_games.py DIR [--games 1000] [--jobs 6] [--nodes 10000]
                             [--variants normal crazyhouse suicide losers]
"""
import argparse
import multiprocessing
import os
import random
import subprocess
import sys
import time

ENGINES = {
    "normal": ("/usr/games/stockfish", None),
    "crazyhouse": ("/usr/games/fairy-stockfish", "crazyhouse"),
    "suicide": ("/usr/games/fairy-stockfish", "giveaway"),
    "losers": ("/usr/games/fairy-stockfish", "losers"),
}
MAX_PLIES = 40
VARY_PLIES = 8      # plies chosen among near-equal moves
MULTIPV = 4
MATE = 100000


class Engine:
    def __init__(self, path, uci_variant):
        self.proc = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True, bufsize=1)
        self.send("uci")
        self.wait_for("uciok")
        self.send("setoption name Threads value 1")
        self.send("setoption name Hash value 16")
        if uci_variant:
            self.send("setoption name UCI_Variant value " + uci_variant)
        self.multipv = 1

    def send(self, line):
        self.proc.stdin.write(line + "\n")

    def wait_for(self, word):
        while True:
            line = self.proc.stdout.readline()
            if not line:
                raise RuntimeError("engine died")
            if line.split()[:1] == [word]:
                return line

    def set_multipv(self, n):
        if n != self.multipv:
            self.send("setoption name MultiPV value %d" % n)
            self.multipv = n

    def new_game(self):
        self.send("ucinewgame")
        self.send("isready")
        self.wait_for("readyok")

    def search(self, moves, nodes):
        """Returns (bestmove, {multipv index: (score, first move)})."""
        self.send("position startpos" + (" moves " + " ".join(moves) if moves else ""))
        self.send("go nodes %d" % nodes)
        lines = {}
        while True:
            line = self.proc.stdout.readline()
            if not line:
                raise RuntimeError("engine died")
            words = line.split()
            if not words:
                continue
            if words[0] == "bestmove":
                return words[1], lines
            if words[0] != "info" or "score" not in words or "pv" not in words:
                continue
            k = int(words[words.index("multipv") + 1]) if "multipv" in words else 1
            at = words.index("score")
            value = int(words[at + 2])
            if words[at + 1] == "mate":
                value = MATE - value if value > 0 else -MATE - value
            lines[k] = (value, words[words.index("pv") + 1])

    def quit(self):
        self.send("quit")
        self.proc.wait(timeout=10)


engines = {}


# Centipawns below the best move that still count as near-equal. The
# variants' scores swing far more at these budgets; a normal-chess margin
# there leaves one line played over and over.
MARGIN = {"normal": 25, "crazyhouse": 60, "suicide": 100, "losers": 100}


def margin_for(variant):
    return MARGIN[variant]


def play_game(task):
    variant, index, nodes = task
    if variant not in engines:
        engines[variant] = Engine(*ENGINES[variant])
    engine = engines[variant]
    rng = random.Random("%s:%d" % (variant, index))
    engine.new_game()
    moves = []
    last_score = 0
    result = "*"
    for ply in range(MAX_PLIES):
        vary = ply < VARY_PLIES
        engine.set_multipv(MULTIPV if vary else 1)
        best, lines = engine.search(moves, nodes)
        if best == "(none)":
            # The side that moved last saw the end coming in its own score.
            if abs(last_score) >= MATE - 1000:
                mover_won = last_score > 0
                white_moved = len(moves) % 2 == 1
                result = "1-0" if mover_won == white_moved else "0-1"
            else:
                result = "1/2-1/2"
            break
        choice = best
        if vary and lines:
            top = max(score for score, _ in lines.values())
            near = [move for score, move in sorted(lines.values(), reverse=True)
                    if score >= top - margin_for(variant)]
            choice = rng.choice(near)
        last_score = next((s for s, m in lines.values() if m == choice), 0)
        moves.append(choice)
    return variant, index, result, moves


def done_indices(path):
    done = set()
    if os.path.exists(path):
        with open(path) as f:
            for line in f:
                words = line.split()
                if len(words) >= 2:
                    done.add(int(words[0]))
    return done


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("dir")
    parser.add_argument("--games", type=int, default=1000)
    parser.add_argument("--jobs", type=int, default=6)
    parser.add_argument("--nodes", type=int, default=10000)
    parser.add_argument("--variants", nargs="+", default=list(ENGINES))
    args = parser.parse_args()
    os.makedirs(args.dir, exist_ok=True)
    outputs = {}
    tasks = []
    for variant in args.variants:
        path = os.path.join(args.dir, variant + ".uci")
        done = done_indices(path)
        outputs[variant] = open(path, "a")
        tasks += [(variant, i, args.nodes) for i in range(args.games) if i not in done]
    # Interleave the variants so every worker's engines stay busy evenly.
    tasks.sort(key=lambda t: (t[1], t[0]))
    start = time.time()
    finished = 0
    with multiprocessing.Pool(args.jobs) as pool:
        for variant, index, result, moves in pool.imap_unordered(play_game, tasks, chunksize=4):
            outputs[variant].write("%d %s %s\n" % (index, result, " ".join(moves)))
            outputs[variant].flush()
            finished += 1
            if finished % 100 == 0:
                print("%d/%d games, %.0f s" % (finished, len(tasks), time.time() - start),
                      file=sys.stderr, flush=True)
    for f in outputs.values():
        f.close()
    print("%d games in %.0f s" % (finished, time.time() - start), file=sys.stderr)


if __name__ == "__main__":
    main()
