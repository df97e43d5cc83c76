#!/usr/bin/env python3
"""Writes test-suite lines from candidate positions, keeping only those where
a reference engine (run as a black box over UCI) finds a clearly best move.

Input lines: "name|FEN" (FEN without move counters). Output: EPD lines with
"bm" in the engine's own algebraic notation (converted by uci_to_san).

    tools/check_suite.py /usr/games/stockfish build/vadur_uci_to_san < candidates > suite.epd
"""
import subprocess
import sys

ENGINE = sys.argv[1] if len(sys.argv) > 1 else "/usr/games/stockfish"
SAN = sys.argv[2] if len(sys.argv) > 2 else "build/vadur_uci_to_san"
DEPTH = 16
MATE = 100000


def analyse(engine, fen):
    engine.stdin.write(f"position fen {fen} 0 1\ngo depth {DEPTH}\n")
    engine.stdin.flush()
    lines = {}
    while True:
        raw = engine.stdout.readline()
        if not raw:
            raise SystemExit(f"the reference engine stopped on {fen}")
        line = raw.split()
        if not line:
            continue
        if line[0] == "bestmove":
            return [lines[k] for k in sorted(lines)]
        if line[0] == "info" and "multipv" in line and "pv" in line and "score" in line:
            depth = int(line[line.index("depth") + 1])
            if depth != DEPTH:
                continue
            k = int(line[line.index("multipv") + 1])
            kind, value = line[line.index("score") + 1], int(line[line.index("score") + 2])
            score = (MATE - value if value > 0 else -MATE - value) if kind == "mate" else value
            lines[k] = (score, line[line.index("pv") + 1])


def main():
    engine = subprocess.Popen([ENGINE], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    engine.stdin.write("uci\nsetoption name MultiPV value 4\nisready\n")
    engine.stdin.flush()
    for raw in sys.stdin:
        if "|" not in raw:
            continue
        name, fen = raw.strip().split("|")
        check = subprocess.run([SAN], input=f"{fen} 0 1|\n", capture_output=True, text=True).stdout.strip()
        if check == "ILLEGAL":
            print(f"# rejected {name}: the side not to move is in check", file=sys.stderr)
            continue
        results = analyse(engine, fen)
        best = results[0][0]
        # A mate is solved only by the shortest mates; otherwise every move
        # about as good as the best is a solution, and the next must be
        # clearly worse.
        if best > MATE - 200:
            solutions = [m for s, m in results if s == best]
        else:
            solutions = [m for s, m in results if s >= best - 30]
        rest = [s for s, m in results if m not in solutions]
        if best > MATE - 200:
            clear = not rest or rest[0] < best
        else:
            clear = bool(rest) and rest[0] <= best - 150 and best >= 100
        if not clear:
            print(f"# rejected {name}: {results}", file=sys.stderr)
            continue
        san = subprocess.run([SAN], input=f"{fen} 0 1|{' '.join(solutions)}\n", capture_output=True,
                             text=True).stdout.strip()
        print(f'{fen} bm {san}; id "{name}";')
    engine.stdin.write("quit\n")
    engine.stdin.flush()


if __name__ == "__main__":
    main()
