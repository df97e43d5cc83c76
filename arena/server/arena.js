// The running game: four seats, each a person at the page or an xboard engine,
// the server's own referee between them, and the state every page is sent.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { EventEmitter } from 'node:events';
import { opposite } from 'chessops/util';
import { Bughouse, BOARDS, partnerOf, seatName } from './game.js';
import { XboardEngine, splitCommand } from './engine.js';
import { bpgn } from './bpgn.js';

// Seats in the order of the record's tags.
export const SEATS = [[0, 'white'], [0, 'black'], [1, 'white'], [1, 'black']];
const seatIndex = (board, color) => board * 2 + (color === 'white' ? 0 : 1);
const LOG_LINES = 5000;

export class Arena extends EventEmitter {
  // engines: { vadur, playDir, fairy } — where Vadur, its books and Fairy-Stockfish are.
  constructor({ engines, now = () => Date.now() }) {
    super();
    this.engines = engines;
    this.now = now;
    this.phase = 'idle';
    this.game = null;
    this.seats = [];
    this.chat = [];
    this.log = [];
    this.message = null;
  }

  // A seat's engine command and folder, or null for the person.
  engineCommand(seat) {
    switch (seat.kind) {
      case 'human': return null;
      case 'vadur': return { argv: [this.engines.vadur], books: this.engines.playDir };
      // Two Fairy-Stockfish partners answer each other's tells without end: it hears no partner.
      case 'fairy': return { argv: [this.engines.fairy], silent: true };
      case 'command': {
        const argv = splitCommand(seat.command || '');
        if (!argv.length) throw new Error('an engine seat needs a command line');
        // A relative path is taken from where the arena was started; the engine runs in a folder of its own.
        if (argv[0].includes('/') && fs.existsSync(argv[0])) argv[0] = path.resolve(argv[0]);
        return { argv };
      }
      default: throw new Error(`unknown seat kind ${seat.kind}`);
    }
  }

  logLine(who, dir, line) {
    this.log.push(`${((this.now() - this.startedAt) / 1000).toFixed(3).padStart(9)} ${who} ${dir} ${line}`);
    if (this.log.length > LOG_LINES) this.log.splice(0, this.log.length - LOG_LINES);
  }

  // config: { seats: [4 × { kind, command? }], baseSeconds, incSeconds }
  async newGame(config) {
    await this.abort('a new game was started');
    const seats = config.seats;
    if (!Array.isArray(seats) || seats.length !== 4) throw new Error('a game needs four seats');
    if (seats.filter(s => s.kind === 'human').length > 1) throw new Error('one seat at most is yours');
    const base = Number(config.baseSeconds) || 120;
    const inc = Number(config.incSeconds) || 0;
    const commands = seats.map(s => this.engineCommand(s));
    const game = new Bughouse({ baseMs: base * 1000, incMs: inc * 1000, now: this.now });
    this.game = game;
    this.config = { seats, baseSeconds: base, incSeconds: inc };
    this.startedAt = this.now();
    this.startedDate = new Date();
    this.chat = [];
    this.log = [];
    this.message = null;
    this.phase = 'starting';
    this.seats = SEATS.map(([board, color], i) => ({
      board, color, kind: seats[i].kind, name: seats[i].kind === 'human' ? 'You' : seatName(board, color), engine: null,
    }));
    this.broadcast();
    await Promise.all(this.seats.map(async (seat, i) => {
      const cmd = commands[i];
      if (!cmd) return;
      const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'arena-'));
      seat.dir = dir;
      // Vadur reads its books from its working folder and writes learning files there: a copy for each seat.
      if (cmd.books) {
        for (const f of fs.readdirSync(cmd.books)) {
          if (!f.endsWith('.lrn')) fs.copyFileSync(path.join(cmd.books, f), path.join(dir, f));
        }
      }
      const label = seatName(seat.board, seat.color);
      const engine = new XboardEngine({ argv: cmd.argv, cwd: dir, label, log: (d, l) => this.logLine(label, d, l) });
      seat.engine = engine;
      seat.silent = !!cmd.silent;
      engine.on('exit', info => this.onExit(seat, info));
      try {
        seat.name = await engine.start();
      } catch (e) {
        seat.failed = e.message;
      }
    }));
    if (this.game !== game) return; // replaced while the engines started
    for (const s of this.seats) {
      if (s.engine && !s.failed && !s.engine.alive) s.failed = 'it ended after its features';
    }
    const failed = this.seats.find(s => s.failed);
    if (failed) {
      game.lose(failed.board, failed.color, `${seatName(failed.board, failed.color)} did not start: ${failed.failed}`);
      return this.endGame();
    }
    for (const seat of this.seats) {
      if (seat.engine) this.wire(seat);
    }
    const level = `level 0 ${Math.floor(base / 60)}:${String(base % 60).padStart(2, '0')} ${inc}`;
    for (const seat of this.seats) {
      const e = seat.engine;
      if (!e) continue;
      e.send('new');
      e.send('variant bughouse');
      e.send(level);
      e.send('easy');
      e.send('post');
      const mate = this.partner(seat);
      if (!seat.silent) e.send(`partner ${mate.name.split(/\s+/)[0]}`);
      e.send('holding [] []');
    }
    game.start();
    this.phase = 'playing';
    for (const seat of this.seats) {
      if (seat.engine && seat.color === 'white') {
        this.sendTimes(seat);
        seat.engine.send('go');
      }
    }
    this.armFlag();
    this.broadcast();
  }

  wire(seat) {
    const e = seat.engine;
    const label = seatName(seat.board, seat.color);
    e.on('move', move => this.play(seat, move));
    e.on('tell', text => this.tell(seat, text));
    e.on('resign', () => this.forfeit(seat, `${label} resigns`));
    e.on('refused', line => this.forfeit(seat, `${label} refused a move (${line})`));
  }

  onExit(seat, info) {
    // At the start a failure is reported by the start itself.
    if (this.phase !== 'playing') return;
    if (!this.seats.includes(seat)) return;
    const how = info.error ? info.error : `exit status ${info.code ?? info.signal}`;
    this.forfeit(seat, `${seatName(seat.board, seat.color)} (${seat.name}) ended during the game: ${how}`);
  }

  forfeit(seat, reason) {
    if (!this.game || this.game.over || !this.seats.includes(seat)) return;
    this.game.lose(seat.board, seat.color, reason);
    this.endGame();
  }

  sendTimes(seat) {
    const cs = ms => Math.max(0, Math.round(ms / 10));
    seat.engine.send(`time ${cs(this.game.timeLeft(seat.board, seat.color))}`);
    seat.engine.send(`otim ${cs(this.game.timeLeft(seat.board, opposite(seat.color)))}`);
  }

  // A move of a seat; { ok, error } for the page.
  play(seat, move) {
    const game = this.game;
    if (!game || this.phase !== 'playing') return { ok: false, error: 'no game is running' };
    const label = seatName(seat.board, seat.color);
    const r = game.move(seat.board, seat.color, move);
    if (!r.ok) {
      if (game.over) {
        this.endGame();
      } else if (seat.engine) {
        // An engine that plays an illegal move or out of turn loses: the referee cannot guess what it meant.
        game.lose(seat.board, seat.color, `${label} (${seat.name}) played ${move}: ${r.error}`);
        this.endGame();
      } else {
        this.broadcast();
      }
      return r;
    }
    const opponent = this.seats[seatIndex(seat.board, opposite(seat.color))];
    if (opponent.engine) {
      this.sendTimes(opponent);
      opponent.engine.sendMove(r.xboard);
    }
    for (const board of r.changed) {
      const h = game.holdings(board);
      for (const s of this.seats) {
        if (s.board === board && s.engine) s.engine.send(`holding [${h.white}] [${h.black}]`);
      }
    }
    if (game.over) this.endGame();
    else {
      this.armFlag();
      this.broadcast();
    }
    return r;
  }

  tell(seat, text) {
    if (!this.game || this.phase !== 'playing') return;
    const mate = this.partner(seat);
    this.chat.push({ board: seat.board, color: seat.color, from: seat.name, to: mate.name, text, ms: this.now() - this.startedAt });
    if (mate.engine && !mate.silent) mate.engine.send(`ptell ${text}`);
    this.broadcast();
  }

  partner(seat) {
    const p = partnerOf(seat.board, seat.color);
    return this.seats[seatIndex(p.board, p.color)];
  }

  humanSeat() {
    return this.seats.find(s => s.kind === 'human');
  }

  // What a page sends: { type: 'move' | 'tell' | 'resign' | 'abort', … }.
  fromPage(msg) {
    const human = this.humanSeat();
    switch (msg.type) {
      case 'move': {
        if (!human) return { ok: false, error: 'you have no seat in this game' };
        if (msg.board !== human.board) return { ok: false, error: `you play on board ${BOARDS[human.board]}` };
        return this.play(human, msg.move);
      }
      case 'tell':
        if (!human) return { ok: false, error: 'you have no seat in this game' };
        if (typeof msg.text !== 'string' || !msg.text.trim()) return { ok: false, error: 'an empty tell' };
        this.tell(human, msg.text.trim().slice(0, 200));
        return { ok: true };
      case 'resign':
        if (!human || this.phase !== 'playing') return { ok: false, error: 'you have no game to resign' };
        this.forfeit(human, `${seatName(human.board, human.color)} (you) resigns`);
        return { ok: true };
      case 'abort':
        this.abort('aborted from the page');
        return { ok: true };
      default:
        return { ok: false, error: `unknown request ${msg.type}` };
    }
  }

  armFlag() {
    clearTimeout(this.flagTimer);
    if (!this.game || this.game.over) return;
    this.flagTimer = setTimeout(() => {
      if (this.game?.checkFlags()) this.endGame();
      else this.armFlag();
    }, Math.max(5, this.game.untilNextFlag() + 5));
  }

  async abort(reason) {
    if (this.game && !this.game.over && (this.phase === 'playing' || this.phase === 'starting')) {
      this.game.finish(null, reason);
      await this.endGame();
    }
  }

  async endGame() {
    clearTimeout(this.flagTimer);
    if (this.phase === 'over') return;
    this.phase = 'over';
    const game = this.game;
    const names = this.seats.map(s => s.name);
    this.record = bpgn(game, { names, started: this.startedDate });
    this.broadcast();
    await Promise.all(this.seats.map(async s => {
      if (s.engine) {
        await s.engine.stop(`result ${game.boardScore(s.board)} {${game.result.reason}}`);
      }
      if (s.dir) fs.rmSync(s.dir, { recursive: true, force: true });
    }));
    this.emit('over', game.result);
  }

  state() {
    const game = this.game;
    const s = {
      type: 'state', phase: this.phase, serverNow: this.now(), config: this.config || null,
      seats: this.seats.map(x => ({ board: x.board, color: x.color, kind: x.kind, name: x.name })),
      chat: this.chat, result: game?.result || null, message: this.message,
    };
    if (game) {
      s.boards = [0, 1].map(b => {
        const board = game.boards[b];
        const last = board.moves[board.moves.length - 1];
        return {
          fen: game.fen(b), turn: board.pos.turn, check: board.pos.isCheck(),
          clocks: { white: game.timeLeft(b, 'white'), black: game.timeLeft(b, 'black') },
          running: game.started && !game.over,
          moves: board.moves.map(m => ({ color: m.color, san: m.san, clockMs: m.clockMs })),
          last: last?.xboard || null,
        };
      });
      // The replay needs every position: sent once the game is over.
      if (this.phase === 'over') {
        s.history = game.history.map(m => ({ board: m.board, color: m.color, san: m.san, xboard: m.xboard, clockMs: m.clockMs, fens: m.fens }));
      }
    }
    return s;
  }

  broadcast() {
    this.emit('state', this.state());
  }
}
