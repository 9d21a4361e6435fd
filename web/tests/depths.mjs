// How deep the browser's engine searches at a time per move: each position of the search bench
// (bench/positions.txt) asked for a move as the page asks, from empty caches. Prints the mean
// depth of the last finished iteration over the positions that needed a search (a forced or
// proven move reports fewer) and the mean time taken; not part of npm test.
//   node depths.mjs [ms per move]
import { benchPositions, loadEngine, requestLines } from './node-engine.mjs';

const moveMs = Number(process.argv[2] || 1000);
const { feed } = await loadEngine();
const positions = benchPositions();

let depthSum = 0,
  searched = 0,
  tookSum = 0;
for (const { size, lines } of positions) {
  const start = performance.now();
  const replies = feed(requestLines(size, lines, { turnMs: moveMs, clear: true }));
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
