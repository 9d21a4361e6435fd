// Puzzles from a review: which moves make one, how a try is judged, and what is kept.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gameFromRecord } from '../site/game.js';
import { markMoves } from '../site/review.js';
import {
  KEPT_PUZZLES,
  puzzleAt,
  puzzlesFrom,
  recordOf,
  tryHolds,
  withPuzzlesOf,
} from '../site/puzzles.js';

const v = (score) => ({ score, depth: 6 });

// A review of `record` with the given values (for the side to move at each position) and
// deeper values around the blunders.
function reviewOf(record, values, deep = []) {
  const game = gameFromRecord(record, 15).game;
  const best = values.map((_, k) => ({ x: k, y: 0 }));
  const review = { values: values.map(v), best, deep, marks: [] };
  review.marks = markMoves(review.values, deep);
  return { game, review };
}

test('a marked move makes a puzzle of the position before it, for the side that played it', () => {
  // Move 1 (white) lets black's win through; move 2 (black) gives its win up; move 3 is a
  // mistake of white's.
  const { game, review } = reviewOf(
    'h8 h9 i8 i9',
    [100, 100, 'win', 'win', 600],
    [undefined, { before: v(100), after: v('win') }, { before: v('win'), after: v(200) }],
  );
  review.values[3] = v(400);
  review.marks = markMoves(review.values, review.deep);
  const kinds = [0, 1, 2, 3].map((i) => puzzleAt(game, review, i)?.kind ?? null);
  assert.deepEqual(kinds, [null, 'hold', 'win', 'better']);
  const hold = puzzleAt(game, review, 1);
  assert.deepEqual(hold.moves, [{ x: 7, y: 7 }], 'the stones before the move');
  assert.equal(hold.player, 1);
  assert.deepEqual(hold.played, { x: 7, y: 6 });
  assert.deepEqual(hold.answer, { x: 1, y: 0 });
  assert.deepEqual(hold.before, v(100), "a blunder's puzzle is judged by the deeper values");
  assert.equal(hold.id, 'freestyle 15 h8');
});

test('a try holds when the review would not mark it', () => {
  const puzzle = (kind, before) => ({ kind, before: v(before) });
  for (const [kind, before, after, holds, why] of [
    ['hold', 100, 'win', false, "the opponent's forced win is still there"],
    ['hold', 100, 300, true, 'no forced win for the opponent'],
    ['hold', 100, 'loss', true, 'the try wins outright'],
    ['win', 'win', 'loss', true, 'the forced win goes on'],
    ['win', 'win', 200, false, 'the win is let go'],
    ['better', 400, -300, true, 'about what the position held'],
    ['better', 400, 600, false, 'a fifth of the chance lost'],
  ])
    assert.equal(tryHolds(puzzle(kind, before), v(after)), holds, `${kind}: ${why}`);
});

test('the blunders of a reviewed game are kept once each, the newest last, up to the limit', () => {
  const { game, review } = reviewOf(
    'h8 h9 i8 i9',
    [100, 100, 'win', 'win', 600],
    [undefined, { before: v(100), after: v('win') }, { before: v('win'), after: v(200) }],
  );
  const kept = withPuzzlesOf([], game, review);
  assert.deepEqual(
    kept.map((p) => p.kind),
    ['hold', 'win'],
    'mistakes are not kept',
  );
  assert.equal(withPuzzlesOf(kept, game, review).length, 2, 'a game reviewed again adds none');
  const many = Array.from({ length: KEPT_PUZZLES }, (_, i) => ({ ...kept[0], id: `old ${i}` }));
  const capped = withPuzzlesOf(many, game, review);
  assert.equal(capped.length, KEPT_PUZZLES);
  assert.equal(capped[0].id, 'old 2', 'the oldest go first');
  assert.equal(capped.at(-1).id, kept[1].id);
  // Read back from storage: what is not a puzzle is left out.
  const stored = JSON.stringify([kept[0], { id: 'x' }, null, { ...kept[1], moves: [{ x: 'a' }] }]);
  assert.deepEqual(
    puzzlesFrom(JSON.parse(stored)).map((p) => p.id),
    [kept[0].id],
  );
  assert.deepEqual(puzzlesFrom(null), [], 'nothing readable stored');
  assert.deepEqual(puzzlesFrom('not a list'), []);
  assert.deepEqual(recordOf([{ ...kept[0], solved: true }, kept[1]]), { solved: 1, total: 2 });
});
