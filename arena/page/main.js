// The page: two boards drawn by chessground, the hands beside them, clocks,
// move lists, the partner chat, and the set-up of the seats. The server is
// the referee; the page shows its state and sends what the person does.
import { Chessground } from 'chessground';
import { Crazyhouse } from 'chessops/variant';
import { parseFen } from 'chessops/fen';
import { chessgroundDests } from 'chessops/compat';
import 'chessground/assets/chessground.base.css';
import 'chessground/assets/chessground.brown.css';
import 'chessground/assets/chessground.cburnett.css';
import './style.css';

const BOARDS = ['A', 'B'];
const ROLES = ['pawn', 'knight', 'bishop', 'rook', 'queen'];
const LETTER = { pawn: 'P', knight: 'N', bishop: 'B', rook: 'R', queen: 'Q' };
const SEAT_LABELS = ['White A', 'Black A', 'White B', 'Black B'];
const PRESETS = {
  partner: { label: "Play as Vadur's partner", seats: ['human', 'fairy', 'fairy', 'vadur'] },
  watch: { label: 'Watch four engines', seats: ['vadur', 'fairy', 'fairy', 'vadur'] },
};
// What bughouse players tell a partner, as the servers' players write it.
const TELLS = [
  ['sit', 'go', 'fast', 'slow', 'dead', 'x'],
  ['+p', '+n', '+b', '+r', '+q'],
  ['---p', '---n', '---b', '---r', '---q'],
];

const el = (tag, attrs = {}, ...children) => {
  const e = document.createElement(tag);
  for (const [k, v] of Object.entries(attrs)) {
    if (k.startsWith('on')) e.addEventListener(k.slice(2), v);
    else if (v !== undefined && v !== null && v !== false) e.setAttribute(k, v === true ? '' : v);
  }
  for (const c of children.flat()) if (c !== null && c !== undefined) e.append(c);
  return e;
};

let state = null;
let receivedAt = 0;
let ws = null;
let replay = null; // index into the history while replaying, else null
let dropSelection = null; // { board, role } chosen by a click on the hand
let notice = '';

// ---- layout ----

const app = document.getElementById('app');
const status = el('div', { id: 'status', class: 'status' });
const setup = buildSetup();
const resultBar = el('div', { id: 'result', class: 'result' });
const boardsRow = el('div', { class: 'boards' });
const views = [0, 1].map(b => buildBoard(b));
for (const v of views) boardsRow.append(v.root);
const controls = el('div', { class: 'controls' });
app.append(el('header', {}, el('h1', {}, 'Vadur arena'), status), setup.root, resultBar, controls, boardsRow);

function buildSetup() {
  const selects = SEAT_LABELS.map((label, i) => {
    const kind = el('select', { id: `seat-${i}`, onchange: () => { command.hidden = kind.value !== 'command'; } },
      el('option', { value: 'human' }, 'You'),
      el('option', { value: 'vadur' }, 'Vadur'),
      el('option', { value: 'fairy' }, 'Fairy-Stockfish'),
      el('option', { value: 'command' }, 'Engine command…'));
    const command = el('input', { id: `seat-${i}-command`, class: 'command', placeholder: 'xboard engine command line', hidden: true });
    return { label, kind, command };
  });
  const minutes = el('input', { id: 'minutes', type: 'number', min: '0', step: '0.5', value: '2' });
  const increment = el('input', { id: 'increment', type: 'number', min: '0', value: '0' });
  const applyPreset = p => selects.forEach((s, i) => { s.kind.value = p.seats[i]; s.command.hidden = true; });
  applyPreset(PRESETS.partner);
  const start = el('button', { id: 'start', onclick: () => startGame() }, 'Start');
  const root = el('section', { class: 'setup' },
    el('div', { class: 'presets' }, Object.entries(PRESETS).map(([k, p]) =>
      el('button', { id: `preset-${k}`, onclick: () => { applyPreset(p); startGame(); } }, p.label))),
    el('div', { class: 'seats' }, selects.map(s => el('label', {}, s.label, ' ', s.kind, s.command))),
    el('div', { class: 'time' }, el('label', {}, 'Minutes ', minutes), el('label', {}, ' increment ', increment), ' ', start));
  function startGame() {
    const seats = selects.map(s => (s.kind.value === 'command' ? { kind: 'command', command: s.command.value } : { kind: s.kind.value }));
    if (seats.filter(s => s.kind === 'human').length > 1) return showNotice('one seat at most can be yours');
    replay = null;
    send({ type: 'new', config: { seats, baseSeconds: Math.round(Number(minutes.value) * 60), incSeconds: Number(increment.value) } });
  }
  // A page that comes back shows the seats of the game it finds.
  function show(config) {
    config.seats.forEach((seat, i) => {
      selects[i].kind.value = seat.kind;
      selects[i].command.value = seat.command || '';
      selects[i].command.hidden = seat.kind !== 'command';
    });
    minutes.value = String(config.baseSeconds / 60);
    increment.value = String(config.incSeconds);
  }
  return { root, selects, show };
}

function buildBoard(b) {
  const mk = side => ({
    bar: el('div', { class: `player ${side}` }, el('span', { class: 'name' }), el('span', { class: 'clock' })),
    hand: el('div', { class: `hand cg-wrap ${side}` }),
  });
  const top = mk('top');
  const bottom = mk('bottom');
  const boardEl = el('div', { class: 'board', id: `board-${BOARDS[b]}` });
  const moves = el('div', { class: 'moves', id: `moves-${BOARDS[b]}` });
  const chat = el('div', { class: 'chat', id: `chat-${BOARDS[b]}` });
  const talk = el('div', { class: 'talk', id: `talk-${BOARDS[b]}` });
  const root = el('div', { class: 'side', id: `side-${BOARDS[b]}` },
    el('div', { class: 'play' }, el('h2', {}, `Board ${BOARDS[b]}`), top.bar, top.hand, boardEl, bottom.hand, bottom.bar),
    el('div', { class: 'panes' }, el('h3', {}, 'Moves'), moves, el('h3', {}, 'Partner chat'), chat, talk));
  const cg = Chessground(boardEl, {
    coordinates: true,
    animation: { duration: 150 },
    movable: { free: false, color: undefined, showDests: true, events: { after: (o, d) => onMove(b, o, d), afterNewPiece: (role, key) => onDrop(b, role, key) } },
    draggable: { showGhost: true },
    premovable: { enabled: false },
    events: { select: key => onSelect(b, key) },
  });
  return { root, cg, top, bottom, moves, chat, talk, orientation: 'white' };
}

// ---- talking to the server ----

function connect() {
  ws = new WebSocket(`${location.protocol === 'https:' ? 'wss' : 'ws'}://${location.host}/ws`);
  ws.onopen = () => render();
  ws.onmessage = ev => {
    const msg = JSON.parse(ev.data);
    if (msg.type === 'state') {
      setState(msg);
    } else if (msg.type === 'refused') {
      showNotice(`Refused: ${msg.error}`);
      if (msg.state) setState(msg.state);
    }
  };
  ws.onclose = () => {
    render();
    setTimeout(connect, 1000);
  };
}

function send(msg) {
  if (ws?.readyState === WebSocket.OPEN) ws.send(JSON.stringify(msg));
  else showNotice('not connected to the arena');
}

function setState(s) {
  if (s.phase !== 'over' || state?.phase !== 'over') replay = null;
  if (s.config && !state) setup.show(s.config);
  state = s;
  receivedAt = Date.now();
  if (s.phase === 'starting') notice = 'starting the engines…';
  else if (notice === 'starting the engines…') notice = '';
  render();
}

function showNotice(text) {
  notice = text;
  renderStatus();
}

// ---- what the person does ----

function humanSeat() {
  if (!state?.seats) return null;
  const i = state.seats.findIndex(s => s.kind === 'human');
  return i < 0 ? null : state.seats[i];
}

function onMove(b, orig, dest) {
  const board = state?.boards?.[b];
  if (!board) return;
  const pos = position(board.fen);
  let move = orig + dest;
  const piece = views[b].cg.state.pieces.get(dest);
  if (piece?.role === 'pawn' && (dest[1] === '8' || dest[1] === '1')) {
    return choosePromotion(b, piece.color, role => send({ type: 'move', board: b, move: move + LETTER[role].toLowerCase() }));
  }
  if (pos && isCastlingOntoRook(pos, orig, dest)) move = orig + (dest[0] === 'h' ? 'g' : 'c') + dest[1];
  notice = '';
  send({ type: 'move', board: b, move });
}

// chessground offers the king's move onto its own rook as castling; xboard writes the king's square.
function isCastlingOntoRook(pos, orig, dest) {
  const king = pos.board.get(sq(orig));
  const rook = pos.board.get(sq(dest));
  return king?.role === 'king' && rook?.role === 'rook' && rook.color === king.color;
}

const sq = name => (name.charCodeAt(0) - 97) + 8 * (Number(name[1]) - 1);

function onDrop(b, role, key) {
  dropSelection = null;
  notice = '';
  send({ type: 'move', board: b, move: `${LETTER[role]}@${key}` });
}

function onSelect(b, key) {
  if (!dropSelection || dropSelection.board !== b) return;
  const role = dropSelection.role;
  dropSelection = null;
  send({ type: 'move', board: b, move: `${LETTER[role]}@${key}` });
}

function choosePromotion(b, color, done) {
  const view = views[b];
  const box = el('div', { class: 'promotion', id: 'promotion' },
    ['queen', 'rook', 'bishop', 'knight'].map(role =>
      el('div', { class: 'cg-wrap choice', 'data-role': role, onclick: () => { box.remove(); done(role); } },
        el('piece', { class: `${role} ${color}` }))),
    el('button', { onclick: () => { box.remove(); render(); } }, 'cancel'));
  view.root.querySelector('.play').append(box);
}

function handPieceDown(b, color, role, e) {
  const seat = humanSeat();
  if (!seat || seat.board !== b || seat.color !== color || state.phase !== 'playing' || replay !== null) return;
  if (e.button !== undefined && e.button !== 0) return;
  e.preventDefault();
  dropSelection = { board: b, role };
  renderHands();
  views[b].cg.dragNewPiece({ role, color }, e);
}

// ---- drawing ----

function position(fen) {
  const setup = parseFen(fen);
  if (setup.isErr) return null;
  const pos = Crazyhouse.fromSetup(setup.value);
  return pos.isErr ? null : pos.value;
}

function handsOf(fen) {
  const m = /\[([^\]]*)\]/.exec(fen);
  const hands = { white: {}, black: {} };
  for (const c of m ? m[1] : '') {
    const color = c === c.toUpperCase() ? 'white' : 'black';
    const role = Object.keys(LETTER).find(r => LETTER[r] === c.toUpperCase());
    if (role) hands[color][role] = (hands[color][role] || 0) + 1;
  }
  return hands;
}

function orientations() {
  const seat = humanSeat();
  if (!seat) return ['white', 'black'];
  // Your board shows your colour at the bottom; your partner's board shows theirs, so the team sits on one side.
  const mine = seat.color;
  const theirs = mine === 'white' ? 'black' : 'white';
  return seat.board === 0 ? [mine, theirs] : [theirs, mine];
}

function render() {
  renderStatus();
  renderResult();
  renderControls();
  if (!state?.boards) {
    for (const v of views) {
      v.cg.set({ fen: 'start', movable: { color: undefined }, lastMove: undefined });
      v.placement = null;
    }
    return;
  }
  const orient = orientations();
  const seat = humanSeat();
  const shown = replay !== null ? state.history[replay] : null;
  [0, 1].forEach(b => {
    const v = views[b];
    const board = state.boards[b];
    const fen = shown ? shown.fens[b] : board.fen;
    v.orientation = orient[b];
    const pos = position(fen);
    const mine = seat && seat.board === b && state.phase === 'playing' && !shown;
    const last = shown ? (shown.board === b ? shown.xboard : lastOnBoardBefore(b, replay)) : board.last;
    const placement = fen.split(/[\s[]/)[0];
    // A position set while a piece is dragged from the hand would cancel the drag: only a changed one is set.
    if (placement !== v.placement) {
      v.cg.set({ fen: placement });
      v.placement = placement;
    }
    v.cg.set({
      orientation: orient[b],
      turnColor: pos ? pos.turn : board.turn,
      check: pos && pos.isCheck() ? pos.turn : false,
      lastMove: last ? lastMoveKeys(last) : undefined,
      viewOnly: false,
      movable: {
        color: mine ? seat.color : undefined,
        dests: mine && pos ? chessgroundDests(pos) : new Map(),
      },
    });
    const top = orient[b] === 'white' ? 'black' : 'white';
    const seatOf = color => state.seats.find(s => s.board === b && s.color === color);
    v.top.bar.querySelector('.name').textContent = label(seatOf(top));
    v.bottom.bar.querySelector('.name').textContent = label(seatOf(orient[b]));
    v.top.bar.dataset.color = top;
    v.bottom.bar.dataset.color = orient[b];
    renderMoves(b);
    renderChat(b);
    renderTalk(b);
  });
  renderHands();
  renderClocks();
}

function label(seat) {
  if (!seat) return '';
  const name = seat.kind === 'human' ? 'You' : seat.name.split(/\s+/)[0];
  return `${name} (${seat.color === 'white' ? 'White' : 'Black'} ${BOARDS[seat.board]})`;
}

function lastOnBoardBefore(b, index) {
  for (let i = index; i >= 0; i--) if (state.history[i].board === b) return state.history[i].xboard;
  return null;
}

function lastMoveKeys(xboard) {
  if (xboard.includes('@')) return [xboard.slice(2, 4)];
  return [xboard.slice(0, 2), xboard.slice(2, 4)];
}

function renderHands() {
  if (!state?.boards) return;
  const shown = replay !== null ? state.history[replay] : null;
  const seat = humanSeat();
  [0, 1].forEach(b => {
    const v = views[b];
    const fen = shown ? shown.fens[b] : state.boards[b].fen;
    const hands = handsOf(fen);
    for (const [part, color] of [[v.top, v.orientation === 'white' ? 'black' : 'white'], [v.bottom, v.orientation]]) {
      part.hand.replaceChildren();
      part.hand.dataset.color = color;
      for (const role of ROLES) {
        const n = hands[color][role] || 0;
        if (!n) continue;
        const selected = dropSelection && dropSelection.board === b && dropSelection.role === role && seat?.color === color;
        const p = el('div', { class: `pocket-piece${selected ? ' selected' : ''}`, 'data-role': role, 'data-count': n },
          el('piece', { class: `${role} ${color}` }));
        p.addEventListener('mousedown', e => handPieceDown(b, color, role, e));
        p.addEventListener('touchstart', e => handPieceDown(b, color, role, e), { passive: false });
        part.hand.append(p);
      }
    }
  });
}

function renderMoves(b) {
  const v = views[b];
  const moves = state.boards[b].moves;
  v.moves.replaceChildren();
  // In replay, the move shown is marked in its board's list.
  let mark = -1;
  if (replay !== null) {
    let count = 0;
    for (let i = 0; i <= replay; i++) if (state.history[i].board === b) count++;
    mark = count - 1;
  }
  for (let i = 0; i < moves.length; i += 2) {
    const row = el('div', { class: 'move-row' }, el('span', { class: 'num' }, `${i / 2 + 1}.`));
    for (const j of [i, i + 1]) {
      if (j < moves.length) row.append(el('span', { class: `san${j === mark ? ' current' : ''}` }, moves[j].san));
    }
    v.moves.append(row);
  }
  v.moves.scrollTop = v.moves.scrollHeight;
}

function renderChat(b) {
  const v = views[b];
  v.chat.replaceChildren();
  for (const c of state.chat.filter(c => c.board === b)) {
    v.chat.append(el('div', { class: 'tell' },
      el('span', { class: 'who' }, `${c.from.split(/\s+/)[0]} → ${c.to.split(/\s+/)[0]}: `), c.text));
  }
  v.chat.scrollTop = v.chat.scrollHeight;
}

// The tell buttons sit under the person's own board.
function renderTalk(b) {
  const v = views[b];
  const seat = humanSeat();
  const show = seat && seat.board === b && state.phase === 'playing';
  if (!show) {
    v.talk.replaceChildren();
    return;
  }
  if (v.talk.childElementCount) return;
  const input = el('input', { class: 'tell-input', placeholder: 'ptell your partner…' });
  const tell = text => send({ type: 'tell', text });
  v.talk.append(
    ...TELLS.map(row => el('div', { class: 'tell-row' }, row.map(t => el('button', { class: 'tell-button', 'data-tell': t, onclick: () => tell(t) }, t)))),
    el('form', { class: 'tell-form', onsubmit: e => { e.preventDefault(); if (input.value.trim()) tell(input.value.trim()); input.value = ''; } },
      input, el('button', { type: 'submit' }, 'Tell')));
}

function clockText(ms) {
  const t = Math.max(0, ms);
  const m = Math.floor(t / 60000);
  const s = Math.floor((t % 60000) / 1000);
  const tenths = t < 10000 ? `.${Math.floor((t % 1000) / 100)}` : '';
  return `${m}:${String(s).padStart(2, '0')}${tenths}`;
}

// In replay each clock shows what it had after its own last move so far.
function replayClock(b, color) {
  for (let i = replay; i >= 0; i--) {
    const m = state.history[i];
    if (m.board === b && m.color === color) return m.clockMs;
  }
  return state.config.baseSeconds * 1000;
}

function renderClocks() {
  if (!state?.boards) return;
  const elapsed = Date.now() - receivedAt;
  [0, 1].forEach(b => {
    const board = state.boards[b];
    const v = views[b];
    for (const part of [v.top, v.bottom]) {
      const color = part.bar.dataset.color;
      const running = board.running && board.turn === color && state.phase === 'playing';
      const ms = replay !== null ? replayClock(b, color) : board.clocks[color] - (running ? elapsed : 0);
      const clock = part.bar.querySelector('.clock');
      clock.textContent = clockText(ms);
      clock.classList.toggle('running', running);
      clock.classList.toggle('low', ms < 10000);
    }
  });
}

function renderStatus() {
  const connected = ws?.readyState === WebSocket.OPEN;
  status.replaceChildren(
    el('span', { class: connected ? 'online' : 'offline' }, connected ? 'connected' : 'reconnecting…'),
    notice ? el('span', { class: 'notice', id: 'notice' }, notice) : '');
}

function renderResult() {
  if (!state?.result) {
    resultBar.replaceChildren();
    resultBar.hidden = true;
    return;
  }
  resultBar.hidden = false;
  const r = state.result;
  const seat = humanSeat();
  let yours = '';
  if (seat && r.winner) {
    const team = (seat.board === 0) === (seat.color === 'white') ? 1 : 2;
    yours = team === r.winner ? ' — your team wins' : ' — your team loses';
  }
  resultBar.replaceChildren(el('strong', {}, r.score), ` ${r.reason}${yours}`);
}

function renderControls() {
  controls.replaceChildren();
  if (!state) return;
  if (state.phase === 'playing') {
    if (humanSeat()) controls.append(el('button', { id: 'resign', onclick: () => send({ type: 'resign' }) }, 'Resign'));
    controls.append(el('button', { id: 'abort', onclick: () => send({ type: 'abort' }) }, 'Abort'));
  }
  if (state.phase === 'over' && state.history) {
    const n = state.history.length;
    const at = replay === null ? n - 1 : replay;
    const go = i => { replay = Math.max(0, Math.min(n - 1, i)); if (replay === n - 1) replay = null; render(); };
    controls.append(
      el('a', { id: 'download', href: '/game.bpgn', download: true }, 'Download BPGN'),
      el('span', { class: 'replay' }, 'Replay ',
        el('button', { id: 'replay-first', onclick: () => { replay = 0; render(); } }, '«'),
        el('button', { id: 'replay-back', onclick: () => go(at - 1) }, '‹'),
        el('span', { id: 'replay-at' }, n ? `${at + 1} / ${n}` : '0 / 0'),
        el('button', { id: 'replay-forward', onclick: () => go(at + 1) }, '›'),
        el('button', { id: 'replay-last', onclick: () => go(n - 1) }, '»')));
  }
}

document.addEventListener('keydown', e => {
  if (state?.phase !== 'over' || !state.history?.length || e.target.tagName === 'INPUT') return;
  const n = state.history.length;
  const at = replay === null ? n - 1 : replay;
  if (e.key === 'ArrowLeft') replay = Math.max(0, at - 1);
  else if (e.key === 'ArrowRight') replay = at + 1 >= n - 1 ? null : at + 1;
  else return;
  render();
});

setInterval(renderClocks, 100);
connect();
render();
