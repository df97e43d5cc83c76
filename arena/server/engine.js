// One xboard engine over pipes: the handshake, its lines turned into events,
// and an end that never waits on an engine that has stopped answering.
import { spawn } from 'node:child_process';
import { EventEmitter } from 'node:events';

// Engines that send no "done=1" have this long to send their features,
// and one that asks for more time with "done=0" has the longer limit.
const FEATURE_WAIT_MS = 2000;
const FEATURE_LIMIT_MS = 5000;
// An engine may finish the think it is in before it reads "quit".
const QUIT_GRACE_MS = 2000;

// "a b 'c d'" → ['a', 'b', 'c d']: a command line as a shell splits it.
export function splitCommand(line) {
  const words = [];
  const re = /"((?:\\.|[^"\\])*)"|'([^']*)'|(\S+)/g;
  let m;
  while ((m = re.exec(line))) words.push(m[1] !== undefined ? m[1].replace(/\\(.)/g, '$1') : m[2] ?? m[3]);
  return words;
}

export class XboardEngine extends EventEmitter {
  // log(direction, line) sees every line both ways.
  constructor({ argv, cwd, label, log = () => {} }) {
    super();
    this.argv = argv;
    this.cwd = cwd;
    this.label = label;
    this.log = log;
    this.name = label;
    this.features = {};
    this.alive = false;
    this.stopping = false;
  }

  start() {
    return new Promise((resolve, reject) => {
      let settled = false;
      const settle = (ok, value) => {
        if (settled) return;
        settled = true;
        clearTimeout(this.featureTimer);
        (ok ? resolve : reject)(value);
      };
      try {
        this.proc = spawn(this.argv[0], this.argv.slice(1), { cwd: this.cwd, stdio: ['pipe', 'pipe', 'pipe'] });
      } catch (e) {
        settle(false, new Error(`${this.label}: cannot start ${this.argv[0]}: ${e.message}`));
        return;
      }
      this.alive = true;
      this.proc.on('error', e => {
        this.alive = false;
        settle(false, new Error(`cannot start ${this.argv.join(' ')}: ${e.message}`));
        this.emit('exit', { error: e.message });
      });
      this.proc.stdin.on('error', () => {}); // a dead engine's pipe; "exit" tells the rest
      let buffer = '';
      this.proc.stdout.setEncoding('utf8');
      this.proc.stdout.on('data', data => {
        buffer += data;
        let i;
        while ((i = buffer.indexOf('\n')) >= 0) {
          const line = buffer.slice(0, i).replace(/\r$/, '');
          buffer = buffer.slice(i + 1);
          this.log('<', line);
          if (this.handshake(line)) settle(true, this.name);
          else this.hear(line);
        }
      });
      this.proc.stderr.setEncoding('utf8');
      this.proc.stderr.on('data', data => {
        for (const line of data.split('\n')) if (line) this.log('!', line);
      });
      this.proc.on('close', (code, signal) => {
        const wasAlive = this.alive;
        this.alive = false;
        settle(false, new Error(`${this.argv.join(' ')} ended at its start (exit status ${code ?? signal})`));
        if (wasAlive) this.emit('exit', { code, signal });
      });
      this.send('xboard');
      this.send('protover 2');
      this.featureTimer = setTimeout(() => settle(true, this.name), FEATURE_WAIT_MS);
      this.once('stalled', () => settle(false, new Error(`it sent done=0 and no done=1 in ${FEATURE_LIMIT_MS / 1000} s`)));
    });
  }

  // True when the features are complete.
  handshake(line) {
    if (!line.startsWith('feature ')) return false;
    let done = false;
    for (const [, key, quoted, plain] of line.slice(8).matchAll(/(\w+)=(?:"([^"]*)"|(\S+))/g)) {
      const value = quoted ?? plain;
      this.features[key] = value;
      this.send(`accepted ${key}`);
      if (key === 'myname') this.name = value;
      if (key === 'done' && value === '1') done = true;
      if (key === 'done' && value === '0') {
        clearTimeout(this.featureTimer);
        this.featureTimer = setTimeout(() => this.emit('stalled'), FEATURE_LIMIT_MS);
      }
    }
    return done;
  }

  hear(line) {
    const t = line.trim();
    let m;
    if ((m = /^move\s+(\S+)/.exec(t))) this.emit('move', m[1]);
    else if ((m = /^tellics\s+ptell\s+(.*)$/.exec(t))) this.emit('tell', m[1]);
    else if (t === 'resign' || t === 'tellics resign') this.emit('resign');
    else if (/^Illegal move/.test(t)) this.emit('refused', t);
  }

  send(line) {
    if (!this.alive) return;
    this.log('>', line);
    this.proc.stdin.write(line + '\n');
  }

  sendMove(move) {
    this.send(this.features.usermove === '1' ? `usermove ${move}` : move);
  }

  // Tells the result, asks it to quit, and kills it when it does not.
  stop(resultLine) {
    if (!this.proc || this.stopping) return Promise.resolve();
    this.stopping = true;
    if (resultLine) this.send(resultLine);
    this.send('quit');
    return new Promise(resolve => {
      if (this.proc.exitCode !== null || this.proc.signalCode !== null) return resolve();
      const timer = setTimeout(() => this.proc.kill('SIGKILL'), QUIT_GRACE_MS);
      this.proc.once('close', () => {
        clearTimeout(timer);
        resolve();
      });
      this.alive = false;
    });
  }
}
