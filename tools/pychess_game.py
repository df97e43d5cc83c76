#!/usr/bin/python3
# One game with PyChess (Debian's pychess) as the UCI host, without its
# window: the engine is registered in a PyChess configuration of its own
# as a UCI engine, PyChess discovers it (handshake, options) as it does an
# engine a user adds, and its game model plays it against Fairy-Stockfish,
# itself over UCI. Needs a display: run under xvfb-run. Debian's python3,
# which holds PyChess's modules and GTK's bindings.
#   xvfb-run -a /usr/bin/python3 tools/pychess_game.py BUILD_DIR OUT_DIR [SECONDS]
# SECONDS is each side's clock (60 unless given), with 1 s a move added.
# Prints the moves as they come and the result; writes OUT_DIR/game.pgn.
import asyncio
import json
import os
import shutil
import sys

build = os.path.realpath(sys.argv[1])
out = os.path.realpath(sys.argv[2])
secs = int(sys.argv[3]) if len(sys.argv) > 3 else 60

# PyChess reads its configuration and writes its logs under the XDG
# folders: here, so that a user's own PyChess is left alone.
for key, sub in (("XDG_CONFIG_HOME", "config"), ("XDG_DATA_HOME", "data"), ("XDG_CACHE_HOME", "cache")):
    os.environ[key] = os.path.join(out, sub)
play = os.path.join(out, "play")
os.makedirs(play, exist_ok=True)
os.makedirs(os.path.join(out, "config", "pychess"), exist_ok=True)
for name in os.listdir(os.path.join(build, "play")):
    if name.endswith((".opn", ".bin")) or name == "vadur.rc":
        shutil.copy(os.path.join(build, "play", name), play)
engines = [
    {"name": "Vadur", "protocol": "uci", "command": os.path.join(build, "vadur"), "workingDirectory": play,
     "recheck": True, "country": "unknown", "comment": "", "level": 20},
    {"name": "Fairy-Stockfish", "protocol": "uci", "command": "/usr/games/fairy-stockfish",
     "recheck": True, "country": "unknown", "comment": "", "level": 20},
]
with open(os.path.join(out, "config", "pychess", "engines.json"), "w") as f:
    json.dump(engines, f)

# PyChess's modules read the configuration when they are imported.
import gi  # noqa: E402

gi.require_version("Gtk", "3.0")
from gi.repository import GLib  # noqa: E402
from pychess.Players.engineNest import discoverer  # noqa: E402
from pychess.Savers import pgn  # noqa: E402
from pychess.Utils.GameModel import GameModel  # noqa: E402
from pychess.Utils.TimeModel import TimeModel  # noqa: E402
from pychess.Utils.const import BLACK, WHITE, reprResult  # noqa: E402
from pychess.Variants.normal import NormalBoard  # noqa: E402

# PyChess runs asyncio beside GLib's main context, which it turns by hand.
loop = asyncio.SelectorEventLoop()
asyncio.set_event_loop(loop)
context = GLib.MainContext.default()


def turn_glib():
    while context.pending():
        context.iteration(False)
    loop.call_later(0.01, turn_glib)


async def play_game():
    found = asyncio.Event()
    discoverer.connect("all_engines_discovered", lambda d: found.set())
    discoverer.discover()
    await asyncio.wait_for(found.wait(), 60)
    vadur = discoverer.getEngineByName("Vadur")
    if vadur is None or vadur.get("protocol") != "uci":
        print("PyChess did not take Vadur for a UCI engine", flush=True)
        return 1
    print("options:", " ".join(o["name"].replace(" ", "_") for o in vadur.get("options", [])), flush=True)
    game = GameModel(TimeModel(secs, 1))
    white = await discoverer.initPlayerEngine(vadur, WHITE, 20, NormalBoard, secs, 1)
    fs = discoverer.getEngineByName("Fairy-Stockfish")
    black = await discoverer.initPlayerEngine(fs, BLACK, 20, NormalBoard, secs, 1)
    game.setPlayers([white, black])
    ended = asyncio.Event()

    def on_end(model, reason):
        print("result:", reprResult[model.status], "reason:", reason, "plies:", model.ply, flush=True)
        ended.set()

    game.connect("game_ended", on_end)
    game.connect("game_changed", lambda model, ply: print(ply, model.moves[-1], flush=True))
    game.start()
    await ended.wait()
    with open(os.path.join(out, "game.pgn"), "w") as f:
        pgn.save(f, game)
    return 0


loop.call_soon(turn_glib)
status = loop.run_until_complete(play_game())
sys.stdout.flush()
# PyChess's own teardown of engine players fails on this Python (a
# cancel() with an argument its wait_signal does not take): the game is
# saved, and the engines end with their input.
os._exit(status)
