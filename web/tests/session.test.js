// What the page keeps of a session and takes back from the browser's storage.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gameFromRecord } from '../site/game.js';
import { keptSession, readStored, sessionFrom, store } from '../site/session.js';

// A storage as the browser's, or one that refuses everything (storage off).
function memoryStorage() {
  const items = new Map();
  return { getItem: (k) => items.get(k) ?? null, setItem: (k, v) => items.set(k, String(v)) };
}
const refusing = {
  getItem: () => {
    throw new Error('off');
  },
  setItem: () => {
    throw new Error('off');
  },
};

const settings = {
  time: 2000,
  study: true,
  numbers: true,
  candidates: false,
  threats: true,
  confirm: false,
  format: 'full',
};

test('a session with a variation, its tree and its review comes back whole', () => {
  const game = gameFromRecord('h8 i9 j10 k9', 15, 'standard').game;
  game.seed = 77;
  game.date = '2026-01-02';
  const review = { record: game.record(), values: [{ score: 10, depth: 6 }], best: [], deep: [] };
  const kept = keptSession({
    game,
    mainline: { moves: gameFromRecord('h8 i9 h9 h10', 15).game.moves },
    variations: [gameFromRecord('h8 g7', 15).game.moves],
    review,
    human: 1,
    level: 3,
    ladder: 5,
    settings,
  });
  const storage = memoryStorage();
  const written = store([refusing, storage], kept);
  // The same session again writes nothing.
  let writes = 0;
  const counting = { ...storage, setItem: () => ++writes };
  assert.equal(store([counting], kept, written), written);
  assert.equal(writes, 0);
  const back = sessionFrom(readStored([refusing, storage]), 5);
  assert.equal(back.game.record(), 'h8 i9 j10 k9');
  assert.deepEqual(
    [back.game.rule, back.game.seed, back.game.date],
    ['standard', 77, '2026-01-02'],
  );
  assert.equal(back.trunk.length, 4, "the game's own moves");
  assert.equal(back.variations.length, 1);
  assert.equal(back.review.running, false);
  assert.equal(back.review.marks.length, 0);
  assert.deepEqual([back.human, back.level], [1, 3]);
  assert.deepEqual(back.settings, settings);
});

test('what is not a session, or not a game that could be played, is left out', () => {
  assert.equal(readStored([refusing]), null, 'storage off');
  assert.equal(sessionFrom(null, 5), null);
  const base = { size: 15, moves: [{ x: 7, y: 7 }], ladder: 5, level: 2 };
  for (const [kept, check, why] of [
    [{ ...base, size: 40 }, (s) => s.game === null, 'a board size the page does not play'],
    [{ ...base, moves: [{ x: 7 }] }, (s) => s.game === null, 'a move that is not a square'],
    [
      {
        ...base,
        moves: [
          { x: 7, y: 7 },
          { x: 7, y: 7 },
          { x: 1, y: 1 },
        ],
      },
      (s) => s.game.record() === 'h8',
      'replayed to the first move that could not be played',
    ],
    [{ ...base, mainline: { moves: 'h8' } }, (s) => s.mainline === null, 'a mainline not a line'],
    [
      { ...base, review: { record: 'a1', values: [], best: [] } },
      (s) => s.review === null,
      'a review of other moves',
    ],
    [{ ...base, level: 9 }, (s) => s.level === null, 'a level past the ladder'],
    [
      { ...base, ladder: undefined, level: 2 },
      (s) => s.level === 3,
      'kept before the ladder had five levels',
    ],
  ])
    assert.ok(check(sessionFrom(kept, 5)), why);
});
