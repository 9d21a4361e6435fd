// How much the page's evaluation moves from one depth to the next: each position of the search
// bench (bench/positions.txt) that needs a search, searched by the browser's engine to a fixed
// depth from empty caches, as Analyse does. For each position the largest change between the
// values of successive finished depths, as the engine reports them and as the page shows them
// (steadyValue), and of the even depths alone; prints the median and the largest over the
// positions. Not part of npm test.
//   node steadiness.mjs [depth]
import { steadyValue } from '../site/evaluation.js';
import { benchPositions, loadEngine, requestLines } from './node-engine.mjs';

const depth = Number(process.argv[2] || 10);
const { feed } = await loadEngine();
const positions = benchPositions();

const largest = { raw: [], shown: [], even: [] };
for (const { size, lines } of positions) {
  const replies = feed(requestLines(size, lines, { maxDepth: depth, clear: true }));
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
