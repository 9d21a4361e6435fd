// The game's variations as a tree of lines.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { branchPoint, lineLabels, withLineKept } from '../site/lines.js';
import { gameFromRecord } from '../site/game.js';

const line = (text) => gameFromRecord(text, 15).game.moves;
const trunk = line('h8 i9 h9 h10 g10 j8');

test('a line is kept once: not when the game or a kept line holds it, and it replaces its own start', () => {
  const a = line('h8 i9 j10 k11');
  for (const [kept, added, expected, why] of [
    [[], line('h8 i9 h9'), [], 'the start of the game'],
    [[], a, [a], 'a new line'],
    [[a], line('h8 i9 j10'), [a], 'the start of a kept line'],
    [[line('h8 i9 j10')], a, [a], 'a longer line replaces its start'],
    [[a], line('h8 i9 j10 l12'), [a, line('h8 i9 j10 l12')], 'a line off a kept one'],
    [[a], [], [a], 'an empty line'],
  ])
    assert.deepEqual(withLineKept(kept, trunk, added), expected, why);
  assert.equal(branchPoint(a, trunk), 2);
});

test('each line is named where it leaves the tree: the game, or an earlier variation it follows', () => {
  const lines = [line('h8 i9 j10 k11 a1 a2'), line('h8 i9 j10 k11 o15 a3'), line('g9')];
  assert.deepEqual(lineLabels(lines, trunk, 15), [
    'From move 3: j10 k11 a1 … (4 moves)',
    'From move 5 of variation 1: o15 a3 (2 moves)',
    'From move 1: g9 (1 move)',
  ]);
});
