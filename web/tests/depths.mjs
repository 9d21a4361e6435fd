// How deep the browser's engine searches at a time per move: each position of the search bench
// (bench/positions.txt) asked for a move as the page asks, from empty caches. Prints the mean
// depth of the last finished iteration over the positions that needed a search (a forced or
// proven move reports fewer) and the mean time taken; not part of npm test.
//   node depths.mjs [ms per move]
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const site = resolve(process.env.QUINTET_SITE || join(here, '../../build-web/site'));
const moveMs = Number(process.argv[2] || 1000);
const createQuintet = createRequire(import.meta.url)(join(site, 'quintet.js'));
let replies = [];
const engine = await createQuintet({
  wasmBinary: readFileSync(join(site, 'quintet.wasm')),
  onReply: (line) => replies.push(line),
});

const positions = readFileSync(join(here, '../../bench/positions.txt'), 'utf8')
  .split('\n')
  .filter((line) => line.trim() !== '' && !line.startsWith('#'))
  .map((line) => {
    const [size, ...stones] = line.trim().split(/\s+/);
    return { size: Number(size), stones };
  });

let depthSum = 0,
  searched = 0,
  tookSum = 0;
for (const { size, stones } of positions) {
  const toMove = stones.length % 2;
  const lines = stones.map((s, i) => `${s},${i % 2 === toMove ? 1 : 2}`);
  replies = [];
  const start = performance.now();
  engine.ccall(
    'quintet_feed',
    null,
    ['string'],
    [
      [
        'yxhashclear',
        `START ${size}`,
        `INFO timeout_turn ${moveMs}`,
        'INFO time_left 2147483647',
        'INFO show_detail 2',
        'INFO max_depth 0',
        'INFO max_node 0',
        'BOARD',
        ...lines,
        'DONE',
        '',
      ].join('\n'),
    ],
  );
  const took = performance.now() - start;
  const reports = replies.map((line) => /^MESSAGE depth (\d+)/.exec(line)).filter(Boolean);
  const depth = reports.length ? Number(reports[reports.length - 1][1]) : 0;
  const proven = replies.some((line) => / score (win|loss)/.test(line));
  if (depth > 0 && !proven) {
    depthSum += depth;
    searched += 1;
    tookSum += took;
  }
}
console.log(
  `${moveMs} ms per move: mean depth ${(depthSum / Math.max(searched, 1)).toFixed(2)} over ${searched} of ${positions.length} positions (the rest forced or proven), mean time ${(tookSum / Math.max(searched, 1)).toFixed(0)} ms`,
);
