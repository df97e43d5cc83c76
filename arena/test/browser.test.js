// The page in headless Chromium with real engines: the person plays White on
// board A by mouse, Vadur is the partner on board B, Fairy-Stockfish the two
// opponents. Needs build/vadur with its books and Chromium (CHROMIUM or on PATH).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { startServer, stopServer } from '../server/main.js';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..', '..');
const out = path.join(here, '..', 'test-output');

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('which', [name], { encoding: 'utf8' }).trim();
    } catch { /* the next name */ }
  }
  throw new Error('no Chromium found: install it or set CHROMIUM');
}

let running, browser, page, profile;

before(async () => {
  fs.mkdirSync(out, { recursive: true });
  running = await startServer({
    port: 0,
    engines: { vadur: path.join(root, 'build', 'vadur'), playDir: path.join(root, 'build', 'play'), fairy: '/usr/games/fairy-stockfish' },
  });
  profile = fs.mkdtempSync(path.join(os.tmpdir(), 'arena-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`, '--window-size=1500,1000'];
  // Chromium refuses to start as root with its sandbox on.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({ executablePath: findChromium(), args, headless: true, defaultViewport: { width: 1500, height: 1000 } });
  page = await browser.newPage();
});

after(async () => {
  await browser?.close();
  if (running) await stopServer(running);
  if (profile) fs.rmSync(profile, { recursive: true, force: true });
});

// The centre of a square on a board drawn with White at the bottom.
async function squareAt(board, square) {
  const box = await (await page.$(`#board-${board} cg-board`)).boundingBox();
  const file = square.charCodeAt(0) - 97;
  const rank = Number(square[1]);
  return { x: box.x + (file + 0.5) * box.width / 8, y: box.y + (8 - rank + 0.5) * box.height / 8 };
}

async function drag(board, from, to) {
  const a = await squareAt(board, from);
  const b = await squareAt(board, to);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await page.mouse.move(b.x, b.y, { steps: 8 });
  await page.mouse.up();
}

async function click(board, from, to) {
  for (const sq of [from, to]) {
    const p = await squareAt(board, sq);
    await page.mouse.click(p.x, p.y);
  }
}

const movesOn = board => page.$$eval(`#moves-${board} .san`, els => els.map(e => e.textContent));
const waitForMoves = (board, n) =>
  page.waitForFunction((b, k) => document.querySelectorAll(`#moves-${b} .san`).length >= k, { timeout: 20000 }, board, n);

test('a person plays board A by mouse as Vadur\'s partner, talks to it, and keeps the record', async () => {
  try {
    await playAGame();
  } catch (e) {
    // What the page showed when it failed, and what the engines said.
    await page.screenshot({ path: path.join(out, 'arena-failure.png') });
    fs.writeFileSync(path.join(out, 'arena-failure.log'), running.arena.log.join('\n'));
    throw e;
  }
});

async function playAGame() {
  await page.goto(`http://127.0.0.1:${running.port}/`);
  await page.waitForSelector('.status .online');
  await page.$eval('#minutes', e => { e.value = '3'; });
  await page.click('#preset-partner');
  await page.waitForFunction(() => document.querySelector('#board-A cg-board') && document.querySelector('.controls #resign'),
    { timeout: 15000 });
  // Vadur greets its partner when it hears who that is.
  await page.waitForFunction(() => document.querySelector('#chat-B')?.textContent.includes('Hello'), { timeout: 10000 });

  await drag('A', 'e2', 'e4');
  await waitForMoves('A', 2);
  assert.equal((await movesOn('A'))[0], 'e4');

  // A move the rules do not allow stays where it was: the pawn on e4 cannot go back.
  await drag('A', 'e4', 'e3');
  await page.waitForFunction(() => [...document.querySelectorAll('#board-A piece')].some(p => p.cgKey === 'e4'));
  assert.equal((await movesOn('A')).length, 2);

  await click('A', 'g1', 'f3');
  await waitForMoves('A', 4);
  assert.equal((await movesOn('A'))[2], 'Nf3');

  // A tell from the buttons reaches Vadur, and its answer comes back to the chat.
  await page.click('#talk-A .tell-button[data-tell="fast"]');
  await page.waitForFunction(() => /You → Vadur: fast/.test(document.querySelector('#chat-A').textContent)
    && /FAST/i.test(document.querySelector('#chat-B').textContent), { timeout: 10000 });
  await page.type('#talk-A .tell-input', 'sit');
  await page.click('#talk-A .tell-form button');
  await page.waitForFunction(() => /I sit/i.test(document.querySelector('#chat-B').textContent), { timeout: 10000 });

  // Board B is played by the three engines meanwhile, and both sets of clocks run.
  await waitForMoves('B', 2);
  const clocks = await page.$$eval('.clock', els => els.map(e => e.textContent));
  assert.equal(clocks.length, 4);

  // A reload gets the running game back.
  await page.reload();
  await page.waitForSelector('.status .online');
  await page.waitForFunction(() => document.querySelectorAll('#moves-A .san').length >= 4);
  assert.deepEqual((await movesOn('A')).slice(0, 3), ['e4', (await movesOn('A'))[1], 'Nf3']);
  assert.equal(await page.$eval('#minutes', e => e.value), '3');
  await new Promise(r => setTimeout(r, 300));
  await page.screenshot({ path: path.join(out, 'arena-playing.png') });

  await page.click('#resign');
  await page.waitForFunction(() => document.querySelector('#result')?.textContent.includes('resigns'));
  assert.match(await page.$eval('#result', e => e.textContent), /0-1 White A \(you\) resigns — your team loses/);

  // The record is a readable bughouse PGN of both boards.
  const record = await (await fetch(`http://127.0.0.1:${running.port}/game.bpgn`)).text();
  assert.match(record, /\[WhiteA "You"\]/);
  assert.match(record, /\[BlackB "Vadur[^"]*"\]/);
  assert.match(record, /\[Result "0-1"\]/);
  assert.match(record, /^1A\. e4 \{\d+\.\d\}/m);
  assert.match(record, /1B\. \S+ \{\d+\.\d\}/);
  assert.match(record, /2A\. Nf3 \{/);

  // The replay steps through the game from its first move of either board to White A's e4.
  await page.click('#replay-first');
  assert.match(await page.$eval('#replay-at', e => e.textContent), /^1 \/ \d+$/);
  for (let i = 0; i < 10 && !(await page.$('#moves-A .san.current')); i++) await page.click('#replay-forward');
  assert.equal(await page.$eval('#moves-A .san.current', e => e.textContent), 'e4');
  const pieces = await page.$$eval('#board-A piece', els => els.map(p => `${p.cgKey}:${p.classList[0]} ${p.classList[1]}`));
  assert.ok(pieces.includes('e4:white pawn') && pieces.includes('g1:white knight'), pieces.join(' '));
  await new Promise(r => setTimeout(r, 300)); // the pieces' slide ends
  await page.screenshot({ path: path.join(out, 'arena-replay.png') });
}
