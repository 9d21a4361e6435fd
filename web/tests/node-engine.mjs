// The browser's engine in Node, for the measuring scripts (depths, memory, steadiness) and the
// tests: the module of build-web/site (or QUINTET_SITE) loaded once, fed a request and answering
// its lines, the page's rules check built on it, and the positions of the search bench.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { foulsFrom } from '../site/fouls.js';

const here = dirname(fileURLToPath(import.meta.url));
const site = resolve(process.env.QUINTET_SITE || join(here, '../../build-web/site'));

// The module, and feed(lines): the replies to those lines, in order.
export async function loadEngine() {
  const createQuintet = createRequire(import.meta.url)(join(site, 'quintet.js'));
  let replies = [];
  const module = await createQuintet({
    wasmBinary: readFileSync(join(site, 'quintet.wasm')),
    onReply: (line) => replies.push(line),
  });
  const feed = (lines) => {
    replies = [];
    module.ccall('quintet_feed', null, ['string'], [[...lines, ''].join('\n')]);
    return replies;
  };
  return { module, feed };
}

// The page's rules check (fouls.js) on a module of its own.
export function loadFouls() {
  const createQuintet = createRequire(import.meta.url)(join(site, 'quintet.js'));
  return foulsFrom(createQuintet, readFileSync(join(site, 'quintet.wasm')));
}

// The search bench's positions: {size, stones} with stones "x,y" in the order played, and the
// BOARD lines of each for the side to move.
export function benchPositions() {
  return readFileSync(join(here, '../../bench/positions.txt'), 'utf8')
    .split('\n')
    .filter((line) => line.trim() !== '' && !line.startsWith('#'))
    .map((line) => {
      const [size, ...stones] = line.trim().split(/\s+/);
      const toMove = stones.length % 2;
      return {
        size: Number(size),
        stones,
        lines: stones.map((s, i) => `${s},${i % 2 === toMove ? 1 : 2}`),
      };
    });
}

// The lines of a move request as the page sends them: a new game of `size`, the turn's time, the
// search report on, a depth (0 the usual rule), then the position; `clear` empties the caches
// first, as a search from nothing.
export function requestLines(
  size,
  boardLines,
  { turnMs = 2147483647, maxDepth = 0, clear = false } = {},
) {
  return [
    ...(clear ? ['yxhashclear'] : []),
    `START ${size}`,
    `INFO timeout_turn ${turnMs}`,
    'INFO time_left 2147483647',
    'INFO show_detail 2',
    `INFO max_depth ${maxDepth}`,
    'INFO max_node 0',
    'BOARD',
    ...boardLines,
    'DONE',
  ];
}
