// The browser's engine over the search bench at a fixed depth, from empty caches at each
// position: the total nodes (the same for every build of one search) and the time. For comparing
// builds of the module (QUINTET_SITE names the site folder); not part of npm test.
//   node webbench.mjs [depth]
import { benchPositions, loadEngine, requestLines } from './node-engine.mjs';

const depth = Number(process.argv[2] || 7);
const { feed } = await loadEngine();
let nodes = 0;
const start = performance.now();
for (const { size, lines } of benchPositions()) {
  const replies = feed(requestLines(size, lines, { maxDepth: depth, clear: true }));
  const reports = replies.filter((line) => line.startsWith('MESSAGE depth '));
  const last = reports[reports.length - 1];
  if (last) nodes += Number(/ nodes (\d+)/.exec(last)[1]);
}
console.log(
  `depth ${depth}: ${nodes} nodes in ${((performance.now() - start) / 1000).toFixed(2)} s`,
);
