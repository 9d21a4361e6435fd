// The WebAssembly module's whole memory over a game as the page plays it: the engine against
// itself on 20 x 20 at 5 s per move (each request a START and a BOARD block, as the page sends
// them). Prints the largest memory seen and the mean depth of the searched moves (a forced
// move reports depth 0); not part of npm test (a game takes several minutes).
//   node memory.mjs [size] [ms per move]
import { Game } from '../site/game.js';
import { loadEngine, requestLines } from './node-engine.mjs';

const size = Number(process.argv[2] || 20),
  moveMs = Number(process.argv[3] || 5000);
const { module: engine, feed } = await loadEngine();
const game = new Game(size);
let peak = engine.HEAPU8.length;
let depthSum = 0,
  searched = 0;
while (!game.over) {
  const player = game.toMove;
  const lines = game.moves.map((m, i) => `${m.x},${m.y},${i % 2 === player ? 1 : 2}`);
  const replies = feed(requestLines(size, lines, { turnMs: moveMs }));
  peak = Math.max(peak, engine.HEAPU8.length);
  const depths = replies.map((line) => /^MESSAGE depth (\d+)/.exec(line)).filter(Boolean);
  const depth = depths.length ? Number(depths[depths.length - 1][1]) : 0;
  if (depth > 0) {
    depthSum += depth;
    searched += 1;
  }
  const move = /^(\d+),(\d+)$/.exec(replies[replies.length - 1] ?? '');
  const square = move && { x: Number(move[1]), y: Number(move[2]) };
  if (!square || !game.canPlay(square)) break;
  game.play(square);
  console.log(
    `move ${game.moves.length}: ${move[0]}, depth ${depth}, memory ${(engine.HEAPU8.length / 1048576).toFixed(0)} MiB`,
  );
}
console.log(
  `${game.moves.length} moves on ${size} x ${size} at ${moveMs} ms per move: memory peaked at ${(peak / 1048576).toFixed(0)} MiB; mean depth ${(depthSum / Math.max(searched, 1)).toFixed(2)} over ${searched} searched moves`,
);
