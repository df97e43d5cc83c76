#!/usr/bin/env python3
"""Compares two groups of referee match runs opening by opening.

Against one opponent the result of a game is mostly fixed by its opening
and colour: many openings are won by the same colour whoever plays it. The
plain score's error bar is mostly that spread, which both groups share, so
two builds are compared within each (opening, colour) and the differences
averaged. The error bar then comes from the games that vary alone.

Each DIR is a referee --out folder (or its logs/ folder); a group is a
comma-separated list of them.

  compare_runs.py A_DIR[,A_DIR...] B_DIR[,B_DIR...]

With one group it gives that group's score on its openings: each opening
and colour weighs alike, and the margin comes from the games that vary
within them. It says nothing of openings outside the set: only another set
shows how those score.

  compare_runs.py A_DIR[,A_DIR...]
"""
import collections, glob, math, os, re, sys

SCORE = {"1-0": 1.0, "0-1": 0.0, "1/2-1/2": 0.5}


def game_logs(folder):
    logs = glob.glob(os.path.join(folder, "game-*.log"))
    return logs or glob.glob(os.path.join(folder, "logs", "game-*.log"))


def scores_by_opening(group):
    """(opening moves, A's colour) -> A's scores, over the group's finished games."""
    table = collections.defaultdict(list)
    for folder in group.split(","):
        for name in game_logs(folder):
            text = open(name, errors="replace").read()
            opening = re.search(r"opening \(None, \[(.*?)\]\)", text)
            result = re.search(r"^\s*[\d.]+ R +result (\S+)", text, re.M)
            if not opening or not result or result.group(1) not in SCORE:
                continue
            white = re.search(r"R +A plays White", text) is not None
            score = SCORE[result.group(1)]
            table[(opening.group(1), "w" if white else "b")].append(score if white else 1.0 - score)
    return table


def compare(a, b):
    """Mean of the per-stratum differences and its 95% margin, with the
    strata used; a stratum's variance is pooled over both groups."""
    diff, var, used = 0.0, 0.0, 0
    for key in a.keys() & b.keys():
        x, y = a[key], b[key]
        both = x + y
        if len(both) < 3:
            continue
        mean = sum(both) / len(both)
        pooled = sum((s - mean) ** 2 for s in both) / (len(both) - 1)
        diff += sum(x) / len(x) - sum(y) / len(y)
        var += pooled * (1 / len(x) + 1 / len(y))
        used += 1
    if not used:
        return None
    return diff / used, 1.96 * math.sqrt(var) / used, used


def on_openings(table):
    """Mean of the per-stratum scores and its 95% margin, with the strata
    used; a stratum of one game takes the largest variance a score can have."""
    total, var = 0.0, 0.0
    for scores in table.values():
        mean = sum(scores) / len(scores)
        spread = sum((s - mean) ** 2 for s in scores) / (len(scores) - 1) if len(scores) > 1 else 0.25
        total += mean
        var += spread / len(scores)
    if not table:
        return None
    return total / len(table), 1.96 * math.sqrt(var) / len(table), len(table)


def plain(table):
    games = [s for scores in table.values() for s in scores]
    return len(games), 100.0 * sum(games) / max(len(games), 1)


def main():
    if len(sys.argv) == 2:
        a = scores_by_opening(sys.argv[1])
        n, score = plain(a)
        result = on_openings(a)
        if result is None:
            sys.exit("no finished game")
        mean, margin, used = result
        print(f"A: {n} games, {score:.1f}%; over {used} openings and colours alike: {100 * mean:.1f}% "
              f"(95% margin {100 * margin:.1f})")
        return
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    a, b = scores_by_opening(sys.argv[1]), scores_by_opening(sys.argv[2])
    (na, sa), (nb, sb) = plain(a), plain(b)
    print(f"A: {na} games, {sa:.1f}%   B: {nb} games, {sb:.1f}%")
    result = compare(a, b)
    if result is None:
        sys.exit("no opening and colour played by both groups")
    d, margin, used = result
    print(f"A - B within {used} openings and colours: {100 * d:+.1f} points (95% margin {100 * margin:.1f})")


if __name__ == "__main__":
    main()
