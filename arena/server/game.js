// Bughouse on two boards: the rules of each board are chessops' crazyhouse,
// and this file adds what bughouse changes: a captured piece goes to the
// capturer's partner (so a promoted piece arrives as a pawn), the clocks of
// the four seats, the end of the whole game with the first board that ends,
// and the record of both boards in time order.
import { Crazyhouse } from 'chessops/variant';
import { parseUci, makeSquare, opposite } from 'chessops/util';
import { makeFen, parseFen } from 'chessops/fen';
import { makeSan } from 'chessops/san';
import { castlingSide } from 'chessops/chess';

export const BOARDS = ['A', 'B'];
const ROLES = ['pawn', 'knight', 'bishop', 'rook', 'queen'];
const LETTER = { pawn: 'P', knight: 'N', bishop: 'B', rook: 'R', queen: 'Q' };

// Team 1 is White on board A with Black on board B; team 2 the other two.
export const teamOf = (board, color) => ((board === 0) === (color === 'white') ? 1 : 2);
export const partnerOf = (board, color) => ({ board: 1 - board, color: opposite(color) });
export const seatName = (board, color) => `${color === 'white' ? 'White' : 'Black'} ${BOARDS[board]}`;

// A move as xboard engines write it: the king's own destination for castling,
// the upper-case piece letter for a drop, a lower-case promotion letter.
export function xboardMove(pos, move) {
  if ('role' in move) return `${LETTER[move.role]}@${makeSquare(move.to)}`;
  let to = move.to;
  const side = castlingSide(pos, move);
  if (side) to = (move.from & ~7) + (side === 'h' ? 6 : 2);
  const promotion = move.promotion ? { knight: 'n', bishop: 'b', rook: 'r', queen: 'q' }[move.promotion] : '';
  return makeSquare(move.from) + makeSquare(to) + (promotion || '');
}

function parseMove(text) {
  const t = String(text).trim();
  const drop = /^([pnbrqPNBRQ])@([a-h][1-8])$/.exec(t);
  if (drop) return parseUci(`${drop[1].toUpperCase()}@${drop[2]}`);
  if (/^[a-h][1-8][a-h][1-8][nbrqNBRQ]?$/.test(t)) return parseUci(t.toLowerCase());
  return undefined;
}

const holdingText = (pockets, color) =>
  ROLES.map(r => LETTER[r].repeat(pockets[color][r])).join('')[color === 'white' ? 'toUpperCase' : 'toLowerCase']();

export class Bughouse {
  // now() gives milliseconds; the tests pass a clock of their own. fens, when
  // given, are the two boards' starting positions with their hands.
  constructor({ baseMs = 120000, incMs = 0, now = () => Date.now(), fens = null } = {}) {
    this.baseMs = baseMs;
    this.incMs = incMs;
    this.now = now;
    this.boards = [0, 1].map(b => ({
      pos: fens ? Crazyhouse.fromSetup(parseFen(fens[b]).unwrap()).unwrap() : Crazyhouse.default(),
      clocks: { white: baseMs, black: baseMs },
      moves: [],
      turnStart: null,
    }));
    this.history = []; // every move of both boards, in the order they were made
    this.result = null;
    this.started = false;
  }

  start() {
    const t = this.now();
    for (const b of this.boards) b.turnStart = t;
    this.started = true;
  }

  get over() { return this.result !== null; }

  turn(board) { return this.boards[board].pos.turn; }

  // Milliseconds left on a seat's clock now.
  timeLeft(board, color) {
    const b = this.boards[board];
    const ticking = this.started && !this.over && b.pos.turn === color;
    return b.clocks[color] - (ticking ? this.now() - b.turnStart : 0);
  }

  fen(board) {
    return makeFen(this.boards[board].pos.toSetup());
  }

  holdings(board) {
    const p = this.boards[board].pos.pockets;
    return { white: holdingText(p, 'white'), black: holdingText(p, 'black') };
  }

  // The first flag on either board ends the game; null while nobody has flagged.
  checkFlags() {
    if (this.over || !this.started) return this.result;
    for (const board of [0, 1]) {
      const color = this.turn(board);
      if (this.timeLeft(board, color) <= 0) {
        this.boards[board].clocks[color] = 0;
        return this.finish(teamOf(board, opposite(color)), `${seatName(board, color)} lost on time`);
      }
    }
    return null;
  }

  // Milliseconds until the next flag could fall, for the server's timer.
  untilNextFlag() {
    return Math.min(...[0, 1].map(b => this.timeLeft(b, this.turn(b))));
  }

  // Plays a move of the seat (board, color). Returns { ok: false, error } and
  // leaves everything as it was when the move cannot be made now, else
  // { ok: true, xboard, san, changed } where changed lists the boards whose
  // hands changed.
  move(board, color, text) {
    if (!this.started) return { ok: false, error: 'the game has not started' };
    if (this.checkFlags() || this.over) return { ok: false, error: 'the game is over' };
    const b = this.boards[board];
    if (b.pos.turn !== color) return { ok: false, error: `it is not ${seatName(board, color)}'s move` };
    const move = parseMove(text);
    if (!move) return { ok: false, error: `"${text}" is not a move` };
    if (!b.pos.isLegal(move)) {
      const why = 'role' in move && !b.pos.pockets[color][move.role] ? ` (no ${move.role} in hand)` : '';
      return { ok: false, error: `${text} is illegal on board ${BOARDS[board]}${why}` };
    }
    const xboard = xboardMove(b.pos, move);
    // chessops writes a pawn drop as "@e5"; records of bughouse say "P@e5".
    const san = ('role' in move && move.role === 'pawn' ? 'P' : '') + makeSan(b.pos, move);
    const before = { ...b.pos.pockets[color] };
    b.pos.play(move);
    const changed = [board];
    // chessops puts a capture in the capturer's own pocket (a promoted
    // piece as a pawn); in bughouse it goes to the partner instead.
    const mate = partnerOf(board, color);
    const other = this.boards[mate.board].pos;
    for (const role of ROLES) {
      const gained = b.pos.pockets[color][role] - before[role] + (move.role === role ? 1 : 0);
      if (gained > 0) {
        b.pos.pockets[color][role] -= gained;
        other.pockets[mate.color][role] += gained;
        changed.push(mate.board);
      }
    }
    const t = this.now();
    b.clocks[color] = b.clocks[color] - (t - b.turnStart) + this.incMs;
    b.turnStart = t;
    const entry = { board, color, san, xboard, clockMs: b.clocks[color], at: t, fens: [this.fen(0), this.fen(1)] };
    b.moves.push(entry);
    this.history.push(entry);
    if (b.pos.isCheckmate()) {
      this.finish(teamOf(board, color), `${seatName(board, opposite(color))} checkmated`);
    } else if (b.pos.isStalemate()) {
      this.finish(0, `${seatName(board, opposite(color))} stalemated`);
    }
    return { ok: true, xboard, san, changed: [...new Set(changed)] };
  }

  // winner: 1 or 2 (the team), 0 for a draw, null for a game stopped unfinished.
  finish(winner, reason) {
    if (this.over) return this.result;
    const t = this.now();
    for (const b of this.boards) {
      if (this.started && b.turnStart !== null) b.clocks[b.pos.turn] = Math.max(0, b.clocks[b.pos.turn] - (t - b.turnStart));
    }
    const score = winner === 1 ? '1-0' : winner === 2 ? '0-1' : winner === 0 ? '1/2-1/2' : '*';
    this.result = { winner, score, reason };
    return this.result;
  }

  // A seat loses: resignation, a crash, an illegal move of an engine.
  lose(board, color, reason) {
    return this.finish(teamOf(board, opposite(color)), reason);
  }

  // The result of one board as its own engines are told it.
  boardScore(board) {
    if (!this.result || this.result.winner === null) return '*';
    if (this.result.winner === 0) return '1/2-1/2';
    return teamOf(board, 'white') === this.result.winner ? '1-0' : '0-1';
  }
}
