// What a review says of each move, from the values of the positions before and after it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { MISTAKE_DROP, markMoves, summaryOf } from '../site/review.js';

const v = (score) => (score === null ? null : { score, depth: 6 });

test('a move is a blunder when it lets a forced win through or gives one up, a mistake when it loses much', () => {
  // values[k] is for the side to move at k: black at even k, white at odd k.
  for (const [values, kinds, why] of [
    [[100, 'win'], ['blunder'], "black's move leaves white a forced win"],
    [['win', 200], ['blunder'], 'black had a forced win and gave it up'],
    [['win', 'loss'], [null], 'black keeps its forced win'],
    [['loss', 'win'], [null], 'black was lost already'],
    [[400, 600], ['mistake'], "black from about 76% to 20%: white's +600 against it"],
    [[100, -50], [null], 'a small change'],
    [[100, null, 100], [null, null], 'a position without a value marks nothing'],
    [[100, 100, 'win'], [null, 'blunder'], "white's move leaves black a forced win"],
  ]) {
    const marks = markMoves(values.map(v));
    assert.deepEqual(
      marks.map((m) => m.kind),
      kinds,
      why,
    );
  }
  const [mistake] = markMoves([v(400), v(600)]);
  assert.ok(mistake.drop >= MISTAKE_DROP, `${mistake.drop}`);
});

test('the summary counts each side apart', () => {
  // Black lets a win through (move 1), white gives its win up (2), black gives up the win white
  // handed it (3), white drops from +300 to Black's +300 (4), black lets a win through (5).
  const marks = markMoves([100, 'win', 'win', 300, 300, 'win'].map(v));
  assert.deepEqual(
    marks.map((m) => m.kind),
    ['blunder', 'blunder', 'blunder', 'mistake', 'blunder'],
  );
  assert.deepEqual(summaryOf(marks), [
    { blunders: 3, mistakes: 0 },
    { blunders: 1, mistakes: 1 },
  ]);
});

test('a blunder stands only where the deeper search of the positions around it agrees', () => {
  const values = [100, 'win', 300, 'win'].map(v);
  // Move 0 is confirmed; black, to move at 2, was lost already by the deeper search.
  const deep = [
    { before: v(50), after: v('win') },
    undefined,
    { before: v('loss'), after: v('win') },
  ];
  assert.deepEqual(
    markMoves(values, deep).map((m) => m.kind),
    ['blunder', 'blunder', null],
  );
  // A win given up at the review's depth that the deeper search sees go on.
  assert.deepEqual(
    markMoves(['win', 200].map(v), [{ before: v('win'), after: v('loss') }]).map((m) => m.kind),
    [null],
  );
});
