// The WebAssembly module, loaded in Node, answers a recorded manager session exactly as the
// native engine does (the time a search took aside).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const site = resolve(process.env.QUINTET_SITE || join(here, '../../build-web/site'));
const native = resolve(process.env.QUINTET_NATIVE_ENGINE || join(here, '../../build/pbrain-quintet'));
const session = readFileSync(join(here, 'session.txt'), 'utf8');

const withoutTimes = (lines) => lines.map((line) => line.replace(/ time \d+/, ''));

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
