// How much the page's evaluation moves from one depth to the next: each position of the search
// bench (bench/positions.txt) that needs a search, searched by the browser's engine to a fixed
// depth from empty caches, as Analyse does. For each position the largest change between the
// values of successive finished depths, as the engine reports them and as the page shows them
// (steadyValue), and of the even depths alone; prints the median and the largest over the
// positions. Not part of npm test.
//   node steadiness.mjs [depth]
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { steadyValue } from '../site/evaluation.js';

const here = dirname(fileURLToPath(import.meta.url));
const site = resolve(process.env.QUINTET_SITE || join(here, '../../build-web/site'));
const depth = Number(process.argv[2] || 10);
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

const largest = { raw: [], shown: [], even: [] };
for (const { size, stones } of positions) {
  const toMove = stones.length % 2;
  const lines = stones.map((s, i) => `${s},${i % 2 === toMove ? 1 : 2}`);
  replies = [];
  engine.ccall(
    'quintet_feed',
    null,
    ['string'],
    [
      [
        'yxhashclear',
        `START ${size}`,
        'INFO timeout_turn 2147483647',
        'INFO time_left 2147483647',
        'INFO show_detail 2',
        `INFO max_depth ${depth}`,
        'INFO max_node 0',
        'BOARD',
        ...lines,
        'DONE',
        '',
      ].join('\n'),
    ],
  );
  // The finished depths: a depth line right after the candidates line of its depth.
  const rows = [];
  replies.forEach((line, i) => {
    const report = /^MESSAGE depth (\d+) move \S+ score (\S+)/.exec(line);
    if (!report || !/^MESSAGE candidates depth/.test(replies[i - 1] ?? '')) return;
    rows.push({ depth: Number(report[1]), score: report[2], finished: true });
  });
  if (rows.length < 4 || rows.some((r) => r.score === 'win' || r.score === 'loss')) continue;
  const change = (values) => Math.max(...values.slice(1).map((v, i) => Math.abs(v - values[i])));
  const raw = rows.map((r) => Number(r.score));
  const shown = rows.map((_, i) => steadyValue(rows.slice(0, i + 1)).score);
  // From depth 3 on, where the shown value is the mean of two depths.
  largest.raw.push(change(raw.slice(2)));
  largest.shown.push(change(shown.slice(2)));
  largest.even.push(
    change(rows.filter((r) => r.depth >= 4 && r.depth % 2 === 0).map((r) => Number(r.score))),
  );
}
const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
console.log(
  `${largest.raw.length} positions to depth ${depth}; the largest change between successive depths (from depth 3): ` +
    `as reported median ${median(largest.raw)}, largest ${Math.max(...largest.raw)}; ` +
    `as shown median ${median(largest.shown)}, largest ${Math.max(...largest.shown)}; ` +
    `even depths alone median ${median(largest.even)}, largest ${Math.max(...largest.even)}`,
);
