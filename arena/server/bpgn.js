// The game as bughouse PGN: the four players in tags, then the moves of both
// boards in the order they were made, "1A." for White's first move on board A
// and "1a." for Black's, each followed by the mover's clock in seconds.
import { BOARDS } from './game.js';

const pad = n => String(n).padStart(2, '0');

export function bpgn(game, { names, started = new Date(), event = 'Vadur arena' }) {
  const d = started;
  const [wa, ba, wb, bb] = names;
  const base = Math.round(game.baseMs / 1000);
  const inc = Math.round(game.incMs / 1000);
  const tags = [
    ['Event', event],
    ['Site', 'local'],
    ['Date', `${d.getFullYear()}.${pad(d.getMonth() + 1)}.${pad(d.getDate())}`],
    ['Time', `${pad(d.getHours())}:${pad(d.getMinutes())}:${pad(d.getSeconds())}`],
    ['WhiteA', wa], ['BlackA', ba], ['WhiteB', wb], ['BlackB', bb],
    ['TimeControl', `${base}+${inc}`],
    // As in ordinary PGN, from board A's White: team 1 is White A and Black B.
    ['Result', game.result ? game.result.score : '*'],
  ];
  if (game.result) tags.push(['Termination', game.result.reason]);
  const head = tags.map(([k, v]) => `[${k} "${String(v).replace(/\\/g, '\\\\').replace(/"/g, '\\"')}"]`).join('\n');
  const counts = [0, 0];
  const words = [];
  for (const m of game.history) {
    if (m.color === 'white') counts[m.board]++;
    const label = BOARDS[m.board][m.color === 'white' ? 'toUpperCase' : 'toLowerCase']();
    words.push(`${counts[m.board] || 1}${label}. ${m.san} {${(Math.max(0, m.clockMs) / 1000).toFixed(1)}}`);
  }
  if (game.result) words.push(`{${game.result.reason}} ${game.result.score}`);
  else words.push('*');
  return `${head}\n\n${wrap(words, 79)}\n`;
}

// Lines of at most width characters, breaking between moves only.
function wrap(words, width) {
  const lines = [];
  let line = '';
  for (const w of words) {
    if (line && line.length + 1 + w.length > width) {
      lines.push(line);
      line = w;
    } else {
      line = line ? `${line} ${w}` : w;
    }
  }
  if (line) lines.push(line);
  return lines.join('\n');
}
