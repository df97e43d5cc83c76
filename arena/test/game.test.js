import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Bughouse, xboardMove } from '../server/game.js';
import { bpgn } from '../server/bpgn.js';
import { Crazyhouse } from 'chessops/variant';
import { parseUci } from 'chessops/util';
import { parseFen } from 'chessops/fen';

const START = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR[] w KQkq - 0 1';

// A game on a clock the test moves: each move is made `step` ms after the one before.
function play(moves, { fens, step = 1000, baseMs = 60000, incMs = 0 } = {}) {
  let t = 0;
  const g = new Bughouse({ baseMs, incMs, now: () => t, fens });
  g.start();
  const results = moves.map(([board, color, move]) => {
    t += step;
    return g.move(board, color, move);
  });
  return { g, results, advance: ms => { t += ms; } };
}

test('a capture goes to the capturer\'s partner, a drop leaves the dropper\'s hand', () => {
  const cases = [
    {
      name: 'White A takes: Black B holds it',
      moves: [[0, 'white', 'e2e4'], [0, 'black', 'd7d5'], [0, 'white', 'e4d5']],
      hands: [{ white: '', black: '' }, { white: '', black: 'p' }],
      changed: [0, 1],
    },
    {
      name: 'Black B takes: White A holds it, and drops it',
      moves: [[1, 'white', 'e2e4'], [1, 'black', 'd7d5'], [1, 'white', 'g1f3'], [1, 'black', 'd5e4'],
        [0, 'white', 'P@e4']],
      hands: [{ white: '', black: '' }, { white: '', black: '' }],
      changed: [0],
    },
    {
      name: 'en passant takes a pawn',
      moves: [[0, 'white', 'e2e4'], [0, 'black', 'a7a6'], [0, 'white', 'e4e5'], [0, 'black', 'd7d5'], [0, 'white', 'e5d6']],
      hands: [{ white: '', black: '' }, { white: '', black: 'p' }],
      changed: [0, 1],
    },
    {
      name: 'a promoted piece returns as a pawn, what it took in full',
      fens: ['r6r/1P2k3/8/8/8/8/8/4K3[] w - - 0 1', null],
      moves: [[0, 'white', 'b7a8q'], [0, 'black', 'h8a8']],
      hands: [{ white: '', black: '' }, { white: 'P', black: 'r' }],
      changed: [0, 1],
    },
  ];
  for (const c of cases) {
    const fens = c.fens && c.fens.map(f => f || START);
    const { g, results } = play(c.moves, { fens });
    assert.ok(results.every(r => r.ok), `${c.name}: ${JSON.stringify(results)}`);
    assert.deepEqual([g.holdings(0), g.holdings(1)], c.hands, c.name);
    assert.deepEqual(results.at(-1).changed, c.changed, c.name);
  }
});

test('a move that cannot be made is refused and changes nothing', () => {
  const start = [[0, 'white', 'e2e4'], [0, 'black', 'e7e5']];
  const cases = [
    [[0, 'black', 'd7d5'], /not Black A's move/],
    [[0, 'white', 'e4e5'], /illegal on board A/],
    [[0, 'white', 'N@f3'], /no knight in hand/],
    [[0, 'white', 'hello'], /not a move/],
    [[0, 'white', 'e1g1'], /illegal/],
    [[1, 'black', 'e7e5'], /not Black B's move/],
  ];
  for (const [move, error] of cases) {
    const { g } = play(start);
    const before = [g.fen(0), g.fen(1), g.timeLeft(0, 'white')];
    const r = g.move(...move);
    assert.equal(r.ok, false);
    assert.match(r.error, error);
    assert.deepEqual([g.fen(0), g.fen(1), g.timeLeft(0, 'white')], before);
  }
  // A pawn never drops on the first or last rank.
  const { g } = play([], { fens: ['4k3/8/8/8/8/8/8/4K3[P] w - - 0 1', '4k3/8/8/8/8/8/8/4K3[] w - - 0 1'] });
  assert.match(g.move(0, 'white', 'P@a8').error, /illegal/);
  assert.ok(g.move(0, 'white', 'P@a7').ok);
});

test('each board\'s clock runs for its side to move, and the first flag ends the game', () => {
  const { g, advance } = play([[0, 'white', 'e2e4'], [1, 'white', 'd2d4']], { step: 1000, baseMs: 10000, incMs: 500 });
  // White A moved after 1 s and gained 0.5 s; Black A has run since, for 1 s.
  assert.equal(g.boards[0].clocks.white, 9500);
  assert.equal(g.timeLeft(0, 'black'), 9000);
  // White B moved after 2 s.
  assert.equal(g.boards[1].clocks.white, 8500);
  assert.equal(g.untilNextFlag(), 9000);
  advance(8999);
  assert.equal(g.checkFlags(), null);
  advance(1);
  assert.deepEqual(g.checkFlags(), { winner: 1, score: '1-0', reason: 'Black A lost on time' });
  // The other board's clock stops where it was.
  assert.equal(g.timeLeft(1, 'black'), 1000);
  assert.equal(g.move(1, 'black', 'd7d5').ok, false);
});

test('mate on one board ends the game for both teams', () => {
  const { g, results } = play([[0, 'white', 'f2f3'], [0, 'black', 'e7e5'], [0, 'white', 'g2g4'], [0, 'black', 'd8h4']]);
  assert.ok(results.every(r => r.ok));
  assert.deepEqual(g.result, { winner: 2, score: '0-1', reason: 'White A checkmated' });
  assert.equal(g.boardScore(0), '0-1');
  assert.equal(g.boardScore(1), '1-0');
  // With a piece in hand to block, the same check is no mate.
  const { g: h } = play([[0, 'white', 'f2f3'], [0, 'black', 'e7e5'], [0, 'white', 'g2g4'], [0, 'black', 'd8h4']],
    { fens: [START.replace('[]', '[N]'), START] });
  assert.equal(h.result, null);
});

test('moves reach engines as xboard writes them', () => {
  const pos = Crazyhouse.fromSetup(parseFen('r3k2r/P7/8/8/8/8/8/R3K2R[N] w KQkq - 0 1').unwrap()).unwrap();
  // chessground offers castling as the king onto its rook; xboard names the king's square.
  assert.equal(xboardMove(pos, parseUci('e1h1')), 'e1g1');
  assert.equal(xboardMove(pos, parseUci('e1a1')), 'e1c1');
  assert.equal(xboardMove(pos, parseUci('e1g1')), 'e1g1');
  assert.equal(xboardMove(pos, parseUci('N@f3')), 'N@f3');
  assert.equal(xboardMove(pos, parseUci('a7b8q')), 'a7b8q');
});

test('the record lists both boards in the order played, with clocks, tags and the end', () => {
  const { g } = play([[0, 'white', 'e2e4'], [1, 'white', 'd2d4'], [0, 'black', 'd7d5'], [0, 'white', 'e4d5'],
    [1, 'black', 'P@e5']], { step: 1500, baseMs: 60000 });
  g.lose(1, 'white', 'White B resigns');
  const text = bpgn(g, { names: ['You', 'Fairy-Stockfish', 'Fairy-Stockfish', 'Vadur 1'], started: new Date(2027, 0, 4, 18, 30, 5) });
  assert.equal(text, `[Event "Vadur arena"]
[Site "local"]
[Date "2027.01.04"]
[Time "18:30:05"]
[WhiteA "You"]
[BlackA "Fairy-Stockfish"]
[WhiteB "Fairy-Stockfish"]
[BlackB "Vadur 1"]
[TimeControl "60+0"]
[Result "1-0"]
[Termination "White B resigns"]

1A. e4 {58.5} 1B. d4 {57.0} 1a. d5 {57.0} 2A. exd5 {57.0} 1b. P@e5 {55.5}
{White B resigns} 1-0
`);
});
