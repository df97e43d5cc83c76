#!/usr/bin/env python3
"""Compares an xboard engine's move choices with Fairy-Stockfish's judgement.

Positions come from referee game logs (every STEP-th move of engine A,
from ply FIRST on). For each, the engine gets `setboard` and `st`, and
Fairy-Stockfish (UCI, as a black box) scores its best move and the engine's
move; the report gives the agreement rate and the mean score given away.

  compare_choices.py --engine ./vadur --variant losers --logs DIR [--games 10]
"""
import argparse, glob, os, re, select, subprocess, sys, tempfile

FSF = "/usr/games/fairy-stockfish"


class Proc:
    def __init__(self, cmd, cwd=None):
        self.p = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, bufsize=0, cwd=cwd)
        self.buf = b""

    def send(self, line):
        self.p.stdin.write((line + "\n").encode())

    def line(self, timeout):
        # Raw reads: a buffered reader would hide lines from select.
        while b"\n" not in self.buf:
            r, _, _ = select.select([self.p.stdout], [], [], timeout)
            if not r:
                raise TimeoutError("engine silent")
            chunk = os.read(self.p.stdout.fileno(), 65536)
            if not chunk:
                raise EOFError("engine closed")
            self.buf += chunk
        line, self.buf = self.buf.split(b"\n", 1)
        return line.decode(errors="replace").rstrip("\r")

    def until(self, pred, timeout=60):
        while True:
            line = self.line(timeout)
            if pred(line):
                return line


def game_positions(log, step, first):
    """(moves so far, side) for the plies the log's engine A was to move."""
    opening, plies, a_white = [], [], None
    for line in open(log, errors="replace"):
        m = re.search(r"opening \(None, \[(.*)\]\)", line)
        if m:
            opening = re.findall(r"'([^']+)'", m.group(1))
        m = re.search(r"A plays (White|Black)", line)
        if m:
            a_white = m.group(1) == "White"
        m = re.search(r" R      ply (\d+): (White|Black) (\S+)", line)
        if m:
            plies.append((m.group(2) == "White", m.group(3)))
    moves = list(opening)
    out = []
    own = 0
    for i, (white, mv) in enumerate(plies):
        ply = len(opening) + i + 1
        if white == a_white and ply >= first:
            if own % step == 0:
                out.append(list(moves))
            own += 1
        moves.append(mv)
    return out


def fsf_fen(fsf, moves):
    fsf.send("position startpos moves " + " ".join(moves) if moves else "position startpos")
    fsf.send("d")
    return fsf.until(lambda l: l.startswith("Fen: "))[5:]


def fsf_score(fsf, moves, movetime, only=None):
    fsf.send("position startpos moves " + " ".join(moves) if moves else "position startpos")
    fsf.send(f"go movetime {movetime}" + (f" searchmoves {only}" if only else ""))
    score = None
    while True:
        l = fsf.until(lambda l: l.startswith("info") or l.startswith("bestmove"))
        m = re.search(r" score (cp|mate) (-?\d+)", l)
        if m:
            v = int(m.group(2))
            score = v if m.group(1) == "cp" else (100000 - abs(v)) * (1 if v > 0 else -1)
        if l.startswith("bestmove"):
            return l.split()[1], score


def engine_move(cmd, variant, fen, seconds, cwd):
    e = Proc(cmd, cwd)
    for l in ["xboard", "protover 2", "new", f"variant {variant}", "force", f"setboard {fen}",
              f"st {seconds}", "go"]:
        e.send(l)
    mv = e.until(lambda l: l.startswith("move "), timeout=seconds + 30)[5:]
    e.send("quit")
    e.p.wait(timeout=5)
    return mv


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--engine", required=True)
    ap.add_argument("--variant", default="losers")
    ap.add_argument("--logs", required=True)
    ap.add_argument("--games", type=int, default=10)
    ap.add_argument("--step", type=int, default=4)  # every STEP-th own move
    ap.add_argument("--first", type=int, default=6)
    ap.add_argument("--seconds", type=int, default=1)
    ap.add_argument("--movetime", type=int, default=500)
    a = ap.parse_args()
    fsf = Proc([FSF])
    fsf.send("uci")
    fsf.until(lambda l: l == "uciok")
    fsf.send(f"setoption name UCI_Variant value {'giveaway' if a.variant == 'suicide' else a.variant}")
    scratch_dir = tempfile.TemporaryDirectory()  # the engine's learning files go with it
    scratch = scratch_dir.name
    # The engine runs in the scratch folder: a path relative to here must
    # still find it.
    engine = a.engine.split()
    if os.path.exists(engine[0]):
        engine[0] = os.path.abspath(engine[0])
    agree = total = 0
    lost = []
    for log in sorted(glob.glob(os.path.join(a.logs, "game-*.log")))[: a.games]:
        for moves in game_positions(log, a.step, a.first):
            fen = fsf_fen(fsf, moves)
            mine = engine_move(engine, a.variant, fen, a.seconds, scratch)
            best, best_score = fsf_score(fsf, moves, a.movetime)
            _, my_score = fsf_score(fsf, moves, a.movetime, mine.lower() if "@" not in mine else mine)
            total += 1
            agree += mine.lower() == best
            if best_score is not None and my_score is not None:
                lost.append(max(0, min(best_score - my_score, 2000)))
            print(f"{os.path.basename(log)} {fen} engine {mine} fsf {best} ({best_score} vs {my_score})",
                  flush=True)
    mean = sum(lost) / len(lost) if lost else 0
    print(f"positions {total}, agreement {agree}/{total}, mean score given away {mean:.0f} cp "
          f"(capped at 2000)")


if __name__ == "__main__":
    main()
