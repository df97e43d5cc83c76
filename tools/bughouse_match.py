#!/usr/bin/env python3
"""Bughouse on two boards between two teams of xboard engines, run the way a
chess server runs it, so that a bughouse engine can be tried without one.

Four engine processes: team A plays White on board 1 and Black on board 2,
team B the other two seats (the colours change from game to game). Each
engine hears its opponent's moves with "time"/"otim" before them; a piece
captured on one board goes to the capturer's partner, and after every
capture and every drop the board whose holdings changed gets a
"holding [WHITE] [black]" line on both of its engines. A partner tell
("tellics ptell X") is relayed to the partner as "ptell X". Fairy-Stockfish
(UCI, variant bughouse) checks every move. The game ends with the first
board that ends: mate, a flag, a resignation, an illegal move or a crash.

    tools/bughouse_match.py -a build/vadur -b build/vadur -n 20 -c 3 --tc 60
    tools/bughouse_match.py -a build/vadur -b /usr/games/fairy-stockfish \\
        --option-b "Skill Level=5" --silent-b -n 10 --tc 60
    tools/bughouse_match.py -a build/vadur --partner-a /usr/games/fairy-stockfish \\
        -b build/vadur -n 4 --tc 60

Per game it writes a log of every line in both directions; at the end a
summary (score, faults, time losses while sitting, tells by kind) whose last
line is one JSON object. With --strict the exit status is 1 when any game
had a fault: an illegal or refused move, a crash, a flag while sitting, or
a game that did not end.
"""

import argparse
import collections
import concurrent.futures
import json
import math
import os
import re
import select
import shlex
import subprocess
import sys
import tempfile
import threading
import time

ORACLE = "/usr/games/fairy-stockfish"
START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[] w KQkq - 0 1"
PIECE_ORDER = "PNBRQ"
FEATURE_TIMEOUT = 5.0
# An engine may finish the think it is in before it reads "quit".
QUIT_GRACE = 5.0


class Oracle:
    """Fairy-Stockfish as the rules: legal moves, the next position, check."""

    def __init__(self, path):
        self.proc = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True, bufsize=1)
        self._send("uci")
        self._until(lambda l: l == "uciok")
        self._send("setoption name UCI_Variant value bughouse")

    def _send(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def _until(self, done):
        lines = []
        while True:
            line = self.proc.stdout.readline()
            if not line:
                raise RuntimeError("the rules oracle ended")
            line = line.strip()
            lines.append(line)
            if done(line):
                return lines

    def examine(self, fen, move=None):
        """(fen after the move, its legal moves, side to move in check)."""
        self._send("position fen " + fen + (" moves " + move if move else ""))
        self._send("d")
        self._send("go perft 1")
        lines = self._until(lambda l: l.startswith("Nodes searched"))
        new_fen, checkers, legal = None, "", []
        for line in lines:
            if line.startswith("Fen: "):
                new_fen = line[5:]
            elif line.startswith("Checkers:"):
                checkers = line[9:].strip()
            elif re.match(r"^[A-Za-z0-9@]+: \d+$", line):
                legal.append(line.split(":")[0])
        return new_fen, legal, bool(checkers)

    def close(self):
        try:
            self._send("quit")
            self.proc.wait(timeout=2)
        except Exception:
            self.proc.kill()


class Engine:
    """One xboard engine process, read line by line without blocking."""

    def __init__(self, cmd, seat, log, options, talks, ponder):
        self.seat, self.log, self.talks = seat, log, talks
        self.dir = tempfile.TemporaryDirectory(prefix="bughouse-")
        # Each engine gets its own folder: engines write learning files.
        argv = shlex.split(cmd)
        if os.path.exists(argv[0]):
            argv[0] = os.path.abspath(argv[0])  # it runs in its own folder
        self.proc = subprocess.Popen(argv, cwd=self.dir.name, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT, bufsize=0)
        self.fd = self.proc.stdout.fileno()
        self.buffer = b""
        self.closed = False
        self.usermove = False
        self.name = seat
        self.send("xboard")
        self.send("protover 2")
        self._read_features()
        for o in options:
            self.send("option " + o)
        self.ponder = ponder

    def send(self, line):
        self.log.write(f"{self.log.stamp()} {self.seat} > {line}\n")
        try:
            self.proc.stdin.write((line + "\n").encode())
        except (BrokenPipeError, OSError):
            self.closed = True

    def read_lines(self):
        """The complete lines waiting now; sets closed at the end of output."""
        try:
            data = os.read(self.fd, 65536)
        except OSError:
            data = b""
        if not data:
            self.closed = True
        self.buffer += data
        lines = []
        while b"\n" in self.buffer:
            raw, self.buffer = self.buffer.split(b"\n", 1)
            line = raw.decode(errors="replace").rstrip("\r")
            self.log.write(f"{self.log.stamp()} {self.seat} < {line}\n")
            lines.append(line)
        return lines

    def _read_features(self):
        deadline = time.monotonic() + FEATURE_TIMEOUT
        while time.monotonic() < deadline and not self.closed:
            ready, _, _ = select.select([self.fd], [], [], max(0.0, deadline - time.monotonic()))
            if not ready:
                continue
            for line in self.read_lines():
                if not line.startswith("feature "):
                    continue
                for key, value in re.findall(r'(\w+)=("[^"]*"|\S+)', line[8:]):
                    self.send("accepted " + key)
                    if key == "usermove":
                        self.usermove = value == "1"
                    if key == "myname":
                        self.name = value.strip('"')
                    if key == "done" and value == "1":
                        return

    def send_move(self, move):
        self.send(("usermove " if self.usermove else "") + move)

    def stop(self, result_line):
        """The exit status, or None when it had to be killed."""
        self.send(result_line)
        self.send("quit")
        try:
            self.proc.wait(timeout=QUIT_GRACE)
            code = self.proc.returncode
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            code = None
        self.dir.cleanup()
        return code


class Log:
    def __init__(self, path):
        self.file = open(path, "w")
        self.start = time.monotonic()

    def stamp(self):
        return f"{time.monotonic() - self.start:9.3f}"

    def write(self, text):
        self.file.write(text)

    def close(self):
        self.file.close()


def tell_kind(text):
    """Partner tells grouped by what they say, numbers left out."""
    t = text.lower()
    kinds = [
        ("i'll have to sit...(dead)", "sit: lost"),
        ("i'll have to sit...(lose piece", "sit: mating piece"),
        ("i'll have to sit", "sit: other"),
        ("sorry, but i don't understand", "not understood"),
        ("mate in", "mate announced"),
        ("hello", "greeting"),
        ("greetings", "greeting"),
        ("for help on", "greeting"),
        ("please note", "greeting"),
        ("partner ", "greeting"),  # an engine introducing itself
    ]
    for prefix, kind in kinds:
        if t.startswith(prefix):
            return kind
    if re.match(r"^-{1,3}[pnbrqdh]+$", t):
        return "warning " + t[:3].rstrip("pnbrqdh")
    if t.endswith("doesn't mate me anymore"):
        return "withdrawal"
    if t in ("go", "sit", "fast", "slow", "dead", "x"):
        return t
    if t.startswith("ok") or t.startswith("i "):
        return "acknowledgement"
    return re.sub(r"\d+", "N", t)


def split_fen(fen):
    """(placement, holdings text, the other fields)."""
    head, rest = fen.split(" ", 1)
    if "[" in head:
        placement, holdings = head.split("[", 1)
        return placement, holdings.rstrip("]"), rest
    return head, "", rest


def square_piece(placement, square):
    """The piece letter on a square ('' when empty); '~' marks a promoted one."""
    rows = placement.split("/")
    file, rank = ord(square[0]) - ord("a"), int(square[1])
    column = 0
    row = rows[8 - rank]
    i = 0
    while i < len(row):
        c = row[i]
        if c.isdigit():
            n = int(c)
            while i + 1 < len(row) and row[i + 1].isdigit():
                i += 1
                n = n * 10 + int(row[i])
            if column <= file < column + n:
                return ""
            column += n
        else:
            promoted = i + 1 < len(row) and row[i + 1] == "~"
            if column == file:
                return c + ("~" if promoted else "")
            column += 1
            if promoted:
                i += 1
        i += 1
    return ""


class Board:
    def __init__(self, number):
        self.number = number
        self.fen = START_FEN
        self.hands = [collections.Counter(), collections.Counter()]  # White, Black: upper-case letters
        self.legal = []
        self.moves = []

    def white_to_move(self):
        return split_fen(self.fen)[2].startswith("w")

    def fen_with_hands(self):
        placement, _, rest = split_fen(self.fen)
        white = "".join(p * self.hands[0][p] for p in PIECE_ORDER)
        black = "".join(p.lower() * self.hands[1][p] for p in PIECE_ORDER)
        return f"{placement}[{white}{black}] {rest}"

    def holding_line(self):
        white = "".join(p * self.hands[0][p] for p in PIECE_ORDER)
        black = "".join(p.lower() * self.hands[1][p] for p in PIECE_ORDER)
        return f"holding [{white}] [{black}]"


# A seat asked to sit that moves sooner than this did not sit.
SIT_MIN_S = 2.0


class Sits:
    """Every sit of a game: who sat, why, how it ended and the four clocks
    at that moment. A sit begins when an engine on move announces one ("I'll
    have to sit...") or when one that its partner told "sit" (and not yet
    "go") has the move; it ends with that engine's move, resumed by a piece
    that arrived meanwhile, by the partner's "go", or by its own clock (the
    reserve, or a clock it could not outlast), or with the end of the game."""

    def __init__(self, engines, left, result):
        self.engines, self.left, self.result = engines, left, result
        self.open = {}  # seat: the sit under way
        self.asked = set()  # seats told "sit" and not yet "go"
        self.after = {}  # board: the sit that ended with the last move there
        self.answered = None

    def clocks(self):
        return {f"{b}{c}": round(max(0.0, self.left((b, c))), 1) for b in (1, 2) for c in ("w", "b")}

    def begin(self, seat, why):
        if seat not in self.open:
            self.open[seat] = {"seat": self.engines[seat].seat, "why": why, "start": time.monotonic(),
                               "piece": False, "go": False}

    def told(self, seat, text, on_move):
        """seat hears text from its partner."""
        t = text.lower().strip()
        if t == "sit":
            self.asked.add(seat)
            if on_move:
                self.begin(seat, "asked")
        elif t in ("go", "move") or t.startswith("go ") or t.startswith("move "):
            self.asked.discard(seat)
            if seat in self.open:
                self.open[seat]["go"] = True

    def announced(self, seat, text, on_move):
        if on_move:
            self.begin(seat, "mating piece" if "piece" in text.lower() else "lost")

    def to_move(self, seat):
        if seat in self.asked:
            self.begin(seat, "asked")

    def hand_grew(self, seat):
        if seat in self.open:
            self.open[seat]["piece"] = True

    def close(self, seat, how):
        sit = self.open.pop(seat, None)
        if sit is None:
            return None
        took = time.monotonic() - sit.pop("start")
        if sit["why"] == "asked" and took < SIT_MIN_S:
            return None
        how = how or ("piece" if sit["piece"] else "go" if sit["go"] else "clock")
        sit.pop("piece")
        sit.pop("go")
        sit.update({"seconds": round(took, 1), "ended": how, "clocks": self.clocks(), "mated_on_reply": False})
        self.result["sit_log"].append(sit)
        return sit

    def moved(self, seat):
        """seat moves: its sit, if any, ends; the reply will show whether it was mated."""
        self.answered = self.after.pop(seat[0], None)  # the sit this move answers
        sit = self.close(seat, None)
        if sit:
            self.after[seat[0]] = sit

    def mated(self):
        """The move just made mates."""
        if self.answered:
            self.answered["mated_on_reply"] = True

    def game_over(self):
        for seat in list(self.open):
            self.close(seat, "game end")


def normalise(move):
    if "@" in move:
        return move[0].upper() + move[1:]
    return move[:4] + move[4:].lower()


def play_game(number, args, out_dir):
    log = Log(os.path.join(out_dir, f"game-{number:04d}.log"))
    # Seats by board and colour; in odd games team A has White on board 1.
    a_white_on_1 = number % 2 == 1
    teams = {}
    for board in (1, 2):
        for colour in ("w", "b"):
            team_a = (board == 1) == (colour == "w") if a_white_on_1 else (board == 1) != (colour == "w")
            teams[(board, colour)] = "A" if team_a else "B"
    result = {"game": number, "team_a_white_on_board": 1 if a_white_on_1 else 2, "faults": [],
              "tells": {"A": collections.Counter(), "B": collections.Counter()}, "sit_log": [],
              "sit_flags": 0, "longest_sit": 0.0, "lowest_clock": None}
    engines, oracle, outcome = {}, None, None
    try:
        oracle = Oracle(args.oracle)
        for seat, team in teams.items():
            cmd = args.a if team == "A" else args.b
            # A team of two programs: the partner plays on board 2.
            partner_cmd = args.partner_a if team == "A" else args.partner_b
            options = args.option_a if team == "A" else args.option_b
            if seat[0] == 2 and partner_cmd:
                cmd, options = partner_cmd, []
            talks = not (args.silent_a if team == "A" else args.silent_b)
            engines[seat] = Engine(cmd, f"{team}{seat[0]}{seat[1]}", log, options, talks, args.ponder)
        outcome = run_game(engines, teams, oracle, args, log, result)
    except Exception as e:  # a harness failure must not hide the other games
        outcome = ("*", f"harness error: {e}", None)
        result["faults"].append(f"harness error: {e}")
    finally:
        score = outcome[0] if outcome else "*"
        board1 = {"1": "1-0", "0": "0-1", "1/2": "1/2-1/2"}.get(score, "*")
        if board1 != "*" and not a_white_on_1:
            board1 = {"1-0": "0-1", "0-1": "1-0"}.get(board1, board1)
        for seat, e in engines.items():
            board_result = board1 if seat[0] == 1 else {"1-0": "0-1", "0-1": "1-0"}.get(board1, board1)
            code = e.stop(f"result {board_result} {{{outcome[1] if outcome else 'aborted'}}}")
            if code is None:
                result["slow_quits"] = result.get("slow_quits", 0) + 1
            elif code != 0 and not any("crash" in f for f in result["faults"]):
                result["faults"].append(f"{e.seat} exit status {code}")
        if oracle:
            oracle.close()
    score, reason, _ = outcome
    result["result_a"] = score
    result["reason"] = reason
    result["tells"] = {k: dict(v) for k, v in result["tells"].items()}
    result["sits"] = len(result["sit_log"])
    log.write(f"result for team A: {score} ({reason})\n")
    log.close()
    return result


def run_game(engines, teams, oracle, args, log, result):
    boards = {1: Board(1), 2: Board(2)}
    base = int(args.tc * 100)
    clocks = {seat: base for seat in engines}
    partner = {(1, "w"): (2, "b"), (1, "b"): (2, "w"), (2, "w"): (1, "b"), (2, "b"): (1, "w")}
    sitting = {seat: None for seat in engines}  # when its sit began, while it sits on its move
    for b in boards.values():
        _, b.legal, _ = oracle.examine(b.fen_with_hands())
    for seat, e in engines.items():
        e.send("new")
        e.send("variant bughouse")
        minutes, seconds = divmod(int(args.tc), 60)
        e.send(f"level 0 {minutes}:{seconds:02d} 0")
        e.send("hard" if e.ponder else "easy")
        if not args.no_post:
            e.send("post")
        if e.talks:
            e.send("partner " + engines[partner[seat]].name.split()[0])
        e.send(boards[seat[0]].holding_line())
    turn_start = {}
    for board in (1, 2):
        seat = (board, "w")
        engines[seat].send(f"time {clocks[seat]}")
        engines[seat].send(f"otim {clocks[(board, 'b')]}")
        engines[seat].send("go")
        turn_start[board] = time.monotonic()
    tolerance = args.tolerance_ms / 1000.0
    game_deadline = time.monotonic() + 2 * args.tc + 120

    def on_move(board):
        return (board, "w" if boards[board].white_to_move() else "b")

    def left(seat):
        return clocks[seat] / 100.0 - (time.monotonic() - turn_start[seat[0]]) if on_move(seat[0]) == seat \
            else clocks[seat] / 100.0

    def lose(seat, reason):
        return ("0" if teams[seat] == "A" else "1", reason, seat)

    sits = Sits(engines, left, result)
    try:
        return play_moves(engines, teams, boards, clocks, partner, sitting, turn_start, oracle, args, result,
                          on_move, left, lose, sits, tolerance, game_deadline)
    finally:
        sits.game_over()


def play_moves(engines, teams, boards, clocks, partner, sitting, turn_start, oracle, args, result, on_move, left,
               lose, sits, tolerance, game_deadline):
    fd_seat = {e.fd: seat for seat, e in engines.items()}
    while True:
        now = time.monotonic()
        if now > game_deadline:
            result["faults"].append("game did not end")
            return ("*", "no end", None)
        for board in (1, 2):
            seat = on_move(board)
            if left(seat) < -tolerance:
                reason = f"{engines[seat].seat} lost on time"
                if sitting[seat] is not None:
                    result["sit_flags"] += 1
                    result["faults"].append(f"{engines[seat].seat} flagged while sitting")
                    reason += " while sitting"
                return lose(seat, reason)
        wait = min(max(0.0, left(on_move(b)) + tolerance) for b in (1, 2)) + 0.01
        ready, _, _ = select.select(list(fd_seat), [], [], min(wait, 1.0))
        for fd in ready:
            seat = fd_seat[fd]
            e = engines[seat]
            for line in e.read_lines():
                outcome = handle_line(seat, line, engines, teams, boards, clocks, partner, sitting, turn_start,
                                      oracle, result, on_move, left, lose, sits)
                if outcome:
                    return outcome
            if e.closed:
                result["faults"].append(f"{e.seat} crashed")
                return lose(seat, f"{e.seat} ended")


def handle_line(seat, line, engines, teams, boards, clocks, partner, sitting, turn_start, oracle, result, on_move,
                left, lose, sits):
    e = engines[seat]
    team = teams[seat]
    if line.startswith("tellics ptell "):
        text = line[len("tellics ptell "):]
        result["tells"][team][tell_kind(text)] += 1
        if text.lower().startswith("i'll have to sit"):
            sits.announced(seat, text, on_move(seat[0]) == seat)
            if on_move(seat[0]) == seat and sitting[seat] is None:
                sitting[seat] = time.monotonic()
        mate = engines[partner[seat]]
        if mate.talks:
            mate.send("ptell " + text)
            sits.told(partner[seat], text, on_move(partner[seat][0]) == partner[seat])
            told = text.lower()
            if told.startswith("sit"):
                sitting[partner[seat]] = sitting[partner[seat]] or (time.monotonic() if on_move(partner[seat][0]) == partner[seat] else None)
        return None
    if line.strip() in ("resign", "tellics resign"):
        return lose(seat, f"{e.seat} resigns")
    if line.startswith("Illegal move"):
        result["faults"].append(f"{e.seat} refused a move: {line}")
        return lose(seat, f"{e.seat} refused a move")
    if not line.startswith("move "):
        return None
    board = boards[seat[0]]
    if on_move(seat[0]) != seat:
        result["faults"].append(f"{e.seat} moved out of turn: {line}")
        return lose(seat, f"{e.seat} moved out of turn")
    move = normalise(line[5:].strip())
    sits.moved(seat)
    spent = time.monotonic() - turn_start[seat[0]]
    clocks[seat] -= int(spent * 100)
    low = clocks[seat]
    result["lowest_clock"] = low if result["lowest_clock"] is None else min(result["lowest_clock"], low)
    if sitting[seat] is not None:
        result["longest_sit"] = max(result["longest_sit"], time.monotonic() - sitting[seat])
        sitting[seat] = None
    if move not in board.legal:
        result["faults"].append(f"{e.seat} illegal move {move}")
        return lose(seat, f"{e.seat} illegal move {move}")
    colour = 0 if seat[1] == "w" else 1
    before = board.fen_with_hands()
    placement, _, _ = split_fen(board.fen)
    other = boards[3 - seat[0]]
    changed = []
    if "@" in move:
        board.hands[colour][move[0]] -= 1
        changed.append(board)
    else:
        victim = square_piece(placement, move[2:4])
        mover = square_piece(placement, move[0:2])
        if not victim and mover.upper().startswith("P") and move[0] != move[2]:
            victim = "p"  # en passant
        if victim:
            piece = "P" if victim.endswith("~") else victim[0].upper()
            # The capturer's partner plays the other colour on the other board.
            other.hands[1 - colour][piece] += 1
            changed.append(other)
            sits.hand_grew((other.number, "w" if colour == 1 else "b"))
    board.moves.append(move)
    new_fen, _, _ = oracle.examine(before, move)
    board.fen = new_fen
    opponent = (seat[0], "b" if seat[1] == "w" else "w")
    board.legal = []
    for b in changed:
        # Every board whose holdings changed has to be re-examined.
        _, b.legal, _ = oracle.examine(b.fen_with_hands())
    _, board.legal, in_check = oracle.examine(board.fen_with_hands())
    turn_start[seat[0]] = time.monotonic()
    o = engines[opponent]
    o.send(f"time {clocks[opponent]}")
    o.send(f"otim {clocks[seat]}")
    o.send_move(move)
    sits.to_move(opponent)
    for b in changed:
        for colour_letter in ("w", "b"):
            engines[(b.number, colour_letter)].send(b.holding_line())
    if not board.legal:
        if in_check:
            sits.mated()
            return ("1" if team == "A" else "0", f"{e.seat} mates on board {seat[0]}", seat)
        return ("1/2", f"stalemate on board {seat[0]}", seat)
    return None


def elo(score):
    if score <= 0 or score >= 1:
        return math.inf if score >= 1 else -math.inf
    return -400 * math.log10(1 / score - 1)


def sit_counts(games):
    """Per team, sits by how they ended, and those that ended by the clock
    with a mate on the reply: a lost sit war."""
    counts = {"A": collections.Counter(), "B": collections.Counter()}
    for g in games:
        for sit in g["sit_log"]:
            c = counts[sit["seat"][0]]
            c[sit["ended"]] += 1
            if sit["mated_on_reply"]:
                c[sit["ended"] + ", mated on the reply"] += 1
    return {t: dict(c) for t, c in counts.items()}


def sit_line(game, sit):
    c = sit["clocks"]
    return (f"game {game}: {sit['seat']} sat {sit['seconds']} s ({sit['why']}), ended by {sit['ended']}"
            + (", mated on the reply" if sit["mated_on_reply"] else "")
            + f"; clocks board 1 W {c['1w']} B {c['1b']}, board 2 W {c['2w']} B {c['2b']}")


def summarise(games, args):
    points = {"1": 1.0, "0": 0.0, "1/2": 0.5}
    scored = [points[g["result_a"]] for g in games if g["result_a"] in points]
    n = len(scored)
    wins, draws = scored.count(1.0), scored.count(0.5)
    mean = sum(scored) / n if n else 0.0
    sd = math.sqrt(sum((s - mean) ** 2 for s in scored) / (n - 1)) if n > 1 else 0.0
    margin = 1.96 * sd / math.sqrt(n) if n else 0.0
    tells = {"A": collections.Counter(), "B": collections.Counter()}
    for g in games:
        for t in ("A", "B"):
            tells[t].update(g["tells"][t])
    reasons = collections.Counter(re.sub(r"^[AB][12][wb] ", "", g["reason"]) for g in games)
    summary = {
        "team_a": args.name_a or args.a, "team_b": args.name_b or args.b, "games": len(games),
        "team_a_wins": wins, "draws": draws, "team_a_losses": n - wins - draws,
        "team_a_score": round(mean, 3), "score_margin_95": round(margin, 3),
        "elo_a_minus_b": round(elo(mean), 1) if n and 0 < mean < 1 else None,
        "time_losses": sum(1 for g in games if "on time" in g["reason"]),
        "time_losses_while_sitting": sum(g["sit_flags"] for g in games),
        "sits": sum(g["sits"] for g in games),
        "sits_by_team": sit_counts(games),
        "slow_quits": sum(g.get("slow_quits", 0) for g in games),
        "longest_sit_s": round(max((g["longest_sit"] for g in games), default=0.0), 1),
        "lowest_clock_cs": min((g["lowest_clock"] for g in games if g["lowest_clock"] is not None), default=None),
        "faults": [f"game {g['game']}: {f}" for g in games for f in g["faults"]],
        "endings": dict(reasons), "tells_a": dict(tells["A"]), "tells_b": dict(tells["B"]),
    }
    return summary


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("-a", required=True, help="command line of team A's engines")
    p.add_argument("-b", required=True, help="command line of team B's engines")
    p.add_argument("--partner-a", help="command line of team A's engine on board 2 (default: -a; no --option-a)")
    p.add_argument("--partner-b", help="command line of team B's engine on board 2 (default: -b)")
    p.add_argument("--name-a")
    p.add_argument("--name-b")
    p.add_argument("-n", type=int, default=2, help="games")
    p.add_argument("-c", type=int, default=1, help="games at once (each is four engines)")
    p.add_argument("--tc", type=float, default=60, help="sudden death, seconds a side")
    p.add_argument("--option-a", action="append", default=[], help='"Name=Value" for team A\'s engines')
    p.add_argument("--option-b", action="append", default=[], help='"Name=Value" for team B\'s engines')
    p.add_argument("--silent-a", action="store_true", help="team A gets no partner lines (no partner, ptell)")
    p.add_argument("--silent-b", action="store_true", help="team B gets no partner lines")
    p.add_argument("--ponder", action="store_true", help="let the engines think on the opponent's time")
    p.add_argument("--no-post", action="store_true", help="do not send post (engines announce mates only with it)")
    p.add_argument("--tolerance-ms", type=int, default=200, help="forgiven overrun of a clock")
    p.add_argument("--oracle", default=ORACLE, help="Fairy-Stockfish, the rules")
    p.add_argument("--out", help="folder for the logs and summary.json")
    p.add_argument("--strict", action="store_true", help="exit status 1 when any game had a fault")
    args = p.parse_args()
    out_dir = args.out or tempfile.mkdtemp(prefix="bughouse-match-")
    os.makedirs(out_dir, exist_ok=True)
    lock = threading.Lock()
    games = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.c)) as pool:
        futures = [pool.submit(play_game, i + 1, args, out_dir) for i in range(args.n)]
        for f in concurrent.futures.as_completed(futures):
            g = f.result()
            with lock:
                games.append(g)
                print(f"game {g['game']}: team A {g['result_a']} ({g['reason']})"
                      + (f" faults: {g['faults']}" if g["faults"] else ""), file=sys.stderr, flush=True)
    games.sort(key=lambda g: g["game"])
    summary = summarise(games, args)
    with open(os.path.join(out_dir, "summary.json"), "w") as f:
        json.dump({"summary": summary, "games": games}, f, indent=1)
    for g in games:
        for sit in g["sit_log"]:
            print(sit_line(g["game"], sit))
    for team in ("A", "B"):
        counts = summary["sits_by_team"][team]
        print(f"team {team} sits: " + (", ".join(f"{n} {k}" for k, n in sorted(counts.items())) or "none"))
    print(f"logs in {out_dir}")
    print(f"team A {summary['team_a_wins']} wins, {summary['draws']} draws, {summary['team_a_losses']} losses: "
          f"score {summary['team_a_score']} +- {summary['score_margin_95']}")
    print(json.dumps(summary))
    bad = summary["faults"] or summary["time_losses_while_sitting"]
    sys.exit(1 if args.strict and bad else 0)


if __name__ == "__main__":
    main()
