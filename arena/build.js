// Bundles the page into dist/: one script, one style sheet (the board's
// pieces are inside it as data), and the HTML. Nothing is fetched at run time.
import { build } from 'esbuild';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const dist = path.join(here, 'dist');
fs.mkdirSync(dist, { recursive: true });
await build({
  entryPoints: [path.join(here, 'page', 'main.js')],
  bundle: true,
  minify: true,
  sourcemap: true,
  format: 'esm',
  target: 'es2020',
  outfile: path.join(dist, 'main.js'),
  logLevel: 'warning',
});
fs.copyFileSync(path.join(here, 'page', 'index.html'), path.join(dist, 'index.html'));
