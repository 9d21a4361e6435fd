// The WebAssembly module's whole memory over a game as the page plays it: the engine against
// itself on 20 x 20 at 5 s per move (each request a START and a BOARD block, as the page sends
// them). Prints the largest memory seen; not part of npm test (a game takes several minutes).
//   node memory.mjs [size] [ms per move]
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const site = resolve(process.env.QUINTET_SITE || join(here, '../../build-web/site'));
const size = Number(process.argv[2] || 20), moveMs = Number(process.argv[3] || 5000);
const createQuintet = createRequire(import.meta.url)(join(site, 'quintet.js'));
let replies = [];
const engine = await createQuintet({ wasmBinary: readFileSync(join(site, 'quintet.wasm')), onReply: (line) => replies.push(line) });
const moves = [];
const taken = new Set();
let peak = engine.HEAPU8.length;
for (let turn = 0; turn < size * size; ++turn) {
  const player = turn % 2;
  const lines = moves.map((m, i) => `${m},${i % 2 === player ? 1 : 2}`);
  replies = [];
  engine.ccall('quintet_feed', null, ['string'], [[`START ${size}`, `INFO timeout_turn ${moveMs}`,
    'INFO time_left 2147483647', 'INFO show_detail 2', 'INFO max_depth 0', 'INFO max_node 0', 'BOARD', ...lines, 'DONE', ''].join('\n')]);
  const move = replies.filter((l) => /^\d+,\d+$/.test(l)).pop();
  peak = Math.max(peak, engine.HEAPU8.length);
  if (!move || taken.has(move)) break;
  taken.add(move);
  moves.push(move);
  console.log(`move ${turn + 1}: ${move}, memory ${(engine.HEAPU8.length / 1048576).toFixed(0)} MiB`);
  // The game ends at a five: the engine reports nothing after one, so test the board here.
  const mine = new Set(moves.filter((_, i) => i % 2 === player));
  const [x, y] = move.split(',').map(Number);
  const fiveHere = [[1, 0], [0, 1], [1, 1], [1, -1]].some(([dx, dy]) => {
    let run = 1;
    for (const s of [1, -1]) for (let k = 1; mine.has(`${x + s * k * dx},${y + s * k * dy}`); ++k) ++run;
    return run >= 5;
  });
  if (fiveHere) break;
}
console.log(`${moves.length} moves on ${size} x ${size} at ${moveMs} ms per move: memory peaked at ${(peak / 1048576).toFixed(0)} MiB`);
