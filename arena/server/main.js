// The arena's server: the page and its files, a WebSocket for the game, the
// record and the engine log as downloads.
//   node server/main.js [--host 127.0.0.1] [--port 8080] [--vadur PATH]
//                       [--play-dir DIR] [--fairy PATH]
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { WebSocketServer } from 'ws';
import { Arena } from './arena.js';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..', '..');
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.png': 'image/png', '.svg': 'image/svg+xml' };

const LOOPBACK = new Set(['localhost', '127.0.0.1', '[::1]', '::1']);

// A page may start any program as an engine, so only the arena's own page
// may talk to it: another site's page (its Origin differs) is refused, and on
// a loopback address so is a name that merely resolves there (DNS rebinding).
export function allowed(req, host) {
  const name = (req.headers.host || '').replace(/:\d+$/, '');
  if (LOOPBACK.has(host) && !LOOPBACK.has(name)) return false;
  const origin = req.headers.origin;
  if (origin === undefined) return true; // not a browser
  try {
    return new URL(origin).host === req.headers.host;
  } catch {
    return false;
  }
}

export function startServer({ host = '127.0.0.1', port = 8080, engines, dist = path.join(here, '..', 'dist') }) {
  const arena = new Arena({ engines });
  const server = http.createServer((req, res) => {
    if (!allowed(req, host)) {
      res.writeHead(403, { 'content-type': 'text/plain' }).end('forbidden\n');
      return;
    }
    const url = new URL(req.url, 'http://localhost');
    if (url.pathname === '/game.bpgn') {
      if (!arena.record) {
        res.writeHead(404, { 'content-type': 'text/plain' }).end('no finished game yet\n');
        return;
      }
      const stamp = arena.startedDate.toISOString().slice(0, 19).replace(/[-:]/g, '').replace('T', '-');
      res.writeHead(200, {
        'content-type': 'text/plain; charset=utf-8',
        'content-disposition': `attachment; filename="bughouse-${stamp}.bpgn"`,
      }).end(arena.record);
      return;
    }
    if (url.pathname === '/game.log') {
      res.writeHead(200, { 'content-type': 'text/plain; charset=utf-8' }).end(arena.log.join('\n') + '\n');
      return;
    }
    const file = path.join(dist, url.pathname === '/' ? 'index.html' : path.normalize(url.pathname).replace(/^(\.\.[/\\])+/, ''));
    if (!file.startsWith(dist) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404, { 'content-type': 'text/plain' }).end('not found\n');
      return;
    }
    res.writeHead(200, { 'content-type': TYPES[path.extname(file)] || 'application/octet-stream', 'cache-control': 'no-store' });
    fs.createReadStream(file).pipe(res);
  });
  const wss = new WebSocketServer({ server, path: '/ws', verifyClient: ({ req }) => allowed(req, host) });
  const sendTo = (ws, msg) => { if (ws.readyState === ws.OPEN) ws.send(JSON.stringify(msg)); };
  arena.on('state', state => { for (const ws of wss.clients) sendTo(ws, state); });
  wss.on('connection', ws => {
    // A page that comes back gets the game where it stands.
    sendTo(ws, arena.state());
    ws.on('message', async data => {
      let msg;
      try {
        msg = JSON.parse(data.toString());
      } catch {
        return sendTo(ws, { type: 'refused', error: 'not JSON' });
      }
      try {
        if (msg.type === 'new') {
          await arena.newGame(msg.config || {});
          return;
        }
        const r = arena.fromPage(msg);
        if (r && !r.ok) sendTo(ws, { type: 'refused', request: msg, error: r.error, state: arena.state() });
      } catch (e) {
        sendTo(ws, { type: 'refused', request: msg, error: e.message, state: arena.state() });
      }
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve({ server, arena, wss, port: server.address().port }));
  });
}

export async function stopServer({ server, arena, wss }) {
  await arena.abort('the server stopped');
  for (const ws of wss.clients) ws.terminate();
  await new Promise(r => server.close(r));
}

function parseArgs(argv) {
  const o = {
    host: '127.0.0.1', port: 8080,
    vadur: path.join(root, 'build', 'vadur'), playDir: path.join(root, 'build', 'play'),
    fairy: '/usr/games/fairy-stockfish',
  };
  const names = { '--host': 'host', '--port': 'port', '--vadur': 'vadur', '--play-dir': 'playDir', '--fairy': 'fairy' };
  for (let i = 0; i < argv.length; i++) {
    const key = names[argv[i]];
    if (!key || i + 1 >= argv.length) {
      console.error(`usage: node server/main.js [--host H] [--port P] [--vadur PATH] [--play-dir DIR] [--fairy PATH]`);
      process.exit(2);
    }
    o[key] = argv[++i];
  }
  o.port = Number(o.port);
  return o;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const o = parseArgs(process.argv.slice(2));
  const running = await startServer({ host: o.host, port: o.port, engines: { vadur: o.vadur, playDir: o.playDir, fairy: o.fairy } });
  const shown = o.host.includes(':') ? `[${o.host}]` : o.host;
  console.log(`Arena: http://${shown}:${running.port}/`);
  const quit = async () => {
    await stopServer(running);
    process.exit(0);
  };
  process.on('SIGINT', quit);
  process.on('SIGTERM', quit);
}
