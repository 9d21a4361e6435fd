// The WebAssembly module, loaded in Node, answers a recorded manager session exactly as the
// native engine does (the time a search took aside, and the live display's root moves, which are
// written as the clock allows).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const site = resolve(process.env.QUINTET_SITE || join(here, '../../build-web/site'));
const native = resolve(
  process.env.QUINTET_NATIVE_ENGINE || join(here, '../../build/pbrain-quintet'),
);
const session = readFileSync(join(here, 'session.txt'), 'utf8');

const withoutTimes = (lines) =>
  lines
    .filter((line) => !/^MESSAGE REALTIME (POS|DONE) /.test(line))
    .map((line) => line.replace(/ time \d+/, ''));

test('the module answers a recorded session as the native engine does', async () => {
  const run = spawnSync(native, { input: session, encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  const expected = run.stdout.split('\n').filter((line) => line.length > 0);
  assert.ok(expected.length > 20);
  assert.ok(expected.some((line) => line.startsWith('MESSAGE depth 9 ')));

  const createQuintet = createRequire(import.meta.url)(join(site, 'quintet.js'));
  const replies = [];
  const engine = await createQuintet({
    // This Node has a fetch of its own, which the loader would try on a file path.
    wasmBinary: readFileSync(join(site, 'quintet.wasm')),
    onReply: (line) => replies.push(line),
  });
  // In pieces, as a worker receives them.
  for (let at = 0; at < session.length; at += 7) {
    engine.ccall('quintet_feed', null, ['string'], [session.slice(at, at + 7)]);
  }
  assert.deepEqual(withoutTimes(replies), withoutTimes(expected));
});

// The page's rules check, the module's quintet_fouls, marks the points yxshowforbid names, each
// with its shape: over random renju positions with black to move.
test("the page's rules check forbids black the points yxshowforbid names", async () => {
  const { Game } = await import('../site/game.js');
  const { loadFouls } = await import('./node-engine.mjs');
  const createQuintet = createRequire(import.meta.url)(join(site, 'quintet.js'));
  let replies = [];
  const engine = await createQuintet({
    wasmBinary: readFileSync(join(site, 'quintet.wasm')),
    onReply: (line) => replies.push(line),
  });
  const fouls = await loadFouls();
  const shapes = new Set();
  let seed = 7;
  const random = (n) => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed % n;
  };
  let forbidden = 0;
  for (let position = 0; position < 120; ++position) {
    const size = position % 2 ? 15 : 11;
    const game = new Game(size, 'renju', fouls);
    const stones = 2 * (5 + random(size));
    while (game.moves.length < stones) {
      const spread = game.toMove === 0 ? 3 : size;
      const x = Math.max(
        0,
        Math.min(size - 1, Math.floor(size / 2) + random(2 * spread + 1) - spread),
      );
      const y = Math.max(
        0,
        Math.min(size - 1, Math.floor(size / 2) + random(2 * spread + 1) - spread),
      );
      if (game.stoneAt(x, y) < 0 && !game.forbidden({ x, y }) && !game.over) game.play({ x, y });
      if (game.over) break;
    }
    if (game.over || game.toMove !== 0) continue;
    const lines = game.moves.map((m, i) => `${m.x},${m.y},${i % 2 ? 2 : 1}`);
    replies = [];
    engine.ccall(
      'quintet_feed',
      null,
      ['string'],
      [`START ${size}\nINFO rule 4\nyxboard\n${lines.join('\n')}\nDONE\nyxshowforbid\n`],
    );
    const points = game
      .forbiddenPoints()
      .map((p) => `${String(p.x).padStart(2, '0')}${String(p.y).padStart(2, '0')}`);
    assert.deepEqual(replies, ['OK', `FORBID ${points.join('')}.`], game.record());
    for (const p of game.forbiddenPoints()) shapes.add(p.shape);
    forbidden += points.length;
  }
  assert.ok(forbidden > 10, `${forbidden} forbidden points in all`);
  assert.deepEqual([...shapes].sort(), ['a double four', 'a double three', 'an overline']);
});
