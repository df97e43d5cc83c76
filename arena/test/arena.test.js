// The server with scripted engines over real pipes and a page's WebSocket.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { once } from 'node:events';
import { fileURLToPath } from 'node:url';
import WebSocket from 'ws';
import { startServer, stopServer } from '../server/main.js';

const fake = path.join(path.dirname(fileURLToPath(import.meta.url)), 'fake-engine.js');
const engine = args => ({ kind: 'command', command: `${process.execPath} ${fake} ${args}` });
const engines = { vadur: '/nonexistent/vadur', playDir: '/nonexistent', fairy: '/nonexistent/fairy' };

// A page: every message it was sent, and a wait for the one that matches.
async function page(port) {
  const ws = new WebSocket(`ws://127.0.0.1:${port}/ws`);
  const seen = [];
  const waiters = [];
  ws.on('message', data => {
    const msg = JSON.parse(data.toString());
    seen.push(msg);
    for (const w of [...waiters]) if (w.match(msg)) { waiters.splice(waiters.indexOf(w), 1); w.resolve(msg); }
  });
  await once(ws, 'open');
  const until = (match, ms = 5000) => {
    const found = seen.find(match);
    if (found) return Promise.resolve(found);
    return new Promise((resolve, reject) => {
      const w = { match, resolve };
      waiters.push(w);
      setTimeout(() => reject(new Error(`no such message in ${ms} ms; last: ${JSON.stringify(seen.at(-1))}`)), ms);
    });
  };
  const send = msg => ws.send(JSON.stringify(msg));
  return { ws, seen, until, send, clear: () => seen.splice(0) };
}

const movesOf = (s, b) => s.boards?.[b].moves.map(m => m.san) || [];

test('a person\'s moves and tells over the connection, refused moves, and a page that comes back', async () => {
  const running = await startServer({ port: 0, engines });
  try {
    const p = await page(running.port);
    await p.until(m => m.type === 'state' && m.phase === 'idle');
    p.send({ type: 'new', config: { baseSeconds: 60, seats: [{ kind: 'human' }, engine('d7d5,g8f6'), engine('g1f3'), engine('- --echo-tells')] } });
    await p.until(m => m.type === 'state' && m.phase === 'playing');
    const fenA = running.arena.game.fen(0);

    p.clear();
    p.send({ type: 'move', board: 0, move: 'e2e5' });
    const refused = await p.until(m => m.type === 'refused');
    assert.equal(refused.error, 'e2e5 is illegal on board A');
    assert.equal(refused.state.boards[0].fen, fenA);
    p.send({ type: 'move', board: 1, move: 'e7e5' });
    assert.equal((await p.until(m => m.type === 'refused' && m.request.board === 1)).error, 'you play on board A');

    p.send({ type: 'move', board: 0, move: 'e2e4' });
    await p.until(m => m.type === 'state' && movesOf(m, 0).length === 2);
    p.send({ type: 'move', board: 0, move: 'e4d5' });
    // The pawn taken on board A goes to the partner on board B, and both engines there hear of it.
    const after = await p.until(m => m.type === 'state' && movesOf(m, 0).length === 4);
    assert.deepEqual(movesOf(after, 0), ['e4', 'd5', 'exd5', 'Nf6']);
    assert.match(after.boards[1].fen, /\[p\]/);
    const log = running.arena.log.join('\n');
    assert.match(log, /White B > holding \[\] \[p\]/);
    assert.match(log, /Black B > holding \[\] \[p\]/);
    assert.match(log, /Black A > time 6000\n.*Black A > otim \d+\n.*Black A > usermove e2e4/);

    p.send({ type: 'tell', text: 'fast' });
    const told = await p.until(m => m.type === 'state' && m.chat.length === 2);
    assert.deepEqual(told.chat.map(c => [c.board, c.from, c.to, c.text]), [[0, 'You', 'Fake', 'fast'], [1, 'Fake', 'You', 'heard fast']]);

    // The connection drops; the game goes on, and the page that comes back finds it where it is.
    p.ws.terminate();
    const q = await page(running.port);
    const back = await q.until(m => m.type === 'state');
    assert.equal(back.phase, 'playing');
    assert.deepEqual(movesOf(back, 0), ['e4', 'd5', 'exd5', 'Nf6']);
    assert.equal(back.chat.length, 2);
    assert.equal(back.boards[0].turn, 'white');

    q.send({ type: 'abort' });
    const over = await q.until(m => m.type === 'state' && m.phase === 'over');
    assert.equal(over.result.score, '*');
    assert.equal(over.history.length, 5);
    const record = await (await fetch(`http://127.0.0.1:${running.port}/game.bpgn`)).text();
    assert.match(record, /\[Result "\*"\]/);
    // The boards' moves interleave in the order they were played, which the engines' speed decides;
    // each board's own moves keep their order.
    for (const m of ['1A. e4', '1a. d5', '2A. exd5', '1B. Nf3']) assert.match(record, new RegExp(`${m.replace('.', '\\.')} \\{\\d+\\.\\d\\}`), m);
    assert.ok(record.indexOf('1A. e4') < record.indexOf('1a. d5') && record.indexOf('1a. d5') < record.indexOf('2A. exd5'));
    q.ws.terminate();
  } finally {
    await stopServer(running);
  }
});

test('an engine that fails ends the game with a stated result, and every engine is stopped', async () => {
  const quiet = engine('-');
  const cases = [
    { name: 'crash', seats: [engine('e2e4,d2d4 --crash-after 1'), engine('e7e5'), quiet, quiet],
      winner: 2, reason: /^White A \(Fake\) ended during the game: exit status 3$/ },
    // It answers nothing, "quit" neither: its clock falls first, and it is killed.
    { name: 'silence', base: 1, seats: [engine('- --hang-after 0'), quiet, engine('d2d4'), quiet],
      winner: 2, reason: /^White A lost on time$/ },
    { name: 'illegal move', seats: [engine('e2e5'), quiet, quiet, quiet],
      winner: 2, reason: /^White A \(Fake\) played e2e5: e2e5 is illegal on board A$/ },
    { name: 'resignation', seats: [quiet, quiet, engine('resign'), quiet], winner: 1, reason: /^White B resigns$/ },
    { name: 'a start that never ends', seats: [quiet, quiet, quiet, engine('- --not-done')],
      winner: 2, reason: /^Black B did not start: it sent done=0 and no done=1 in 5 s$/ },
    { name: 'no such program', seats: [quiet, { kind: 'command', command: '/nonexistent/engine' }, quiet, quiet],
      winner: 1, reason: /^Black A did not start: cannot start \/nonexistent\/engine: spawn \/nonexistent\/engine ENOENT$/ },
  ];
  for (const c of cases) {
    const running = await startServer({ port: 0, engines });
    try {
      const over = once(running.arena, 'over');
      await running.arena.newGame({ baseSeconds: c.base || 30, seats: c.seats });
      const [result] = await over;
      assert.equal(result.winner, c.winner, c.name);
      assert.match(result.reason, c.reason, c.name);
      for (const s of running.arena.seats) {
        if (s.engine?.proc) assert.ok(s.engine.proc.exitCode !== null || s.engine.proc.signalCode !== null, `${c.name}: ${s.name} still runs`);
      }
      assert.match(running.arena.record, new RegExp(`\\[Result "${result.score}"\\]`), c.name);
    } finally {
      await stopServer(running);
    }
  }
});

test('only the arena\'s own page may connect: another site, or a name rebound to this address, is refused', async () => {
  const running = await startServer({ port: 0, engines });
  try {
    const at = `ws://127.0.0.1:${running.port}/ws`;
    const cases = [
      [{}, true],
      [{ origin: `http://127.0.0.1:${running.port}` }, true],
      [{ origin: 'http://evil.example' }, false],
      [{ host: `evil.example:${running.port}`, origin: `http://evil.example:${running.port}` }, false],
    ];
    for (const [headers, ok] of cases) {
      const ws = new WebSocket(at, { headers });
      const [event] = await Promise.race([once(ws, 'open').then(() => ['open']), once(ws, 'unexpected-response').then(() => ['refused'])]);
      assert.equal(event, ok ? 'open' : 'refused', JSON.stringify(headers));
      ws.terminate();
    }
  } finally {
    await stopServer(running);
  }
});
