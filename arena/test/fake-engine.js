#!/usr/bin/env node
// A scripted xboard engine for the arena's tests: it plays the moves it is
// given, one each time it is on move, and then misbehaves as asked.
//   fake-engine.js MOVES [--crash-after N] [--hang-after N] [--echo-tells] [--not-done]
//   MOVES is a comma-separated list ("-" for none).
import readline from 'node:readline';

const args = process.argv.slice(2);
const moves = args[0] && args[0] !== '-' ? args[0].split(',') : [];
const option = name => {
  const i = args.indexOf(name);
  return i < 0 ? null : Number(args[i + 1]);
};
const crashAfter = option('--crash-after');
const hangAfter = option('--hang-after');
const echo = args.includes('--echo-tells');
const notDone = args.includes('--not-done'); // asks for time to start, and never finishes
let played = 0;
let hung = false;

const say = line => process.stdout.write(line + '\n');
function move() {
  if (crashAfter !== null && played >= crashAfter) process.exit(3);
  if (hangAfter !== null && played >= hangAfter) {
    hung = true;
    return;
  }
  if (played < moves.length) {
    const m = moves[played++];
    say(m === 'resign' ? 'resign' : `move ${m}`);
  }
}

readline.createInterface({ input: process.stdin }).on('line', line => {
  if (hung) return; // it hears nothing now, not even "quit"
  const [cmd, ...rest] = line.trim().split(/\s+/);
  if (cmd === 'protover') say(notDone ? 'feature done=0' : 'feature myname="Fake" usermove=1 done=1');
  else if (cmd === 'go') move();
  else if (cmd === "usermove") move();
  else if (cmd === 'ptell' && echo) say(`tellics ptell heard ${rest.join(' ')}`);
  else if (cmd === 'quit') process.exit(0);
});
