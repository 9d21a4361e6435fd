// The game's variations as a tree of lines.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { branchPoint, branchedAt, lineLabels, openedLine, withLineKept } from '../site/lines.js';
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

test('a move before the end of the line shown keeps the line left: the game as the mainline, a variation beside it', () => {
  const game = { moves: trunk, mainline: null, variations: [] };
  assert.deepEqual(
    branchedAt(game, trunk.length),
    { mainline: null, variations: [] },
    'at the end',
  );
  const first = branchedAt(game, 2);
  assert.deepEqual(first, { mainline: trunk, variations: [] });
  assert.notEqual(first.mainline, trunk, 'a copy: the game goes on on its own moves');
  // In the variation h8 i9 j10 k11, a move after h8 i9 j10 keeps it among the variations.
  const a = line('h8 i9 j10 k11');
  const inVariation = { moves: a, mainline: trunk, variations: [] };
  assert.deepEqual(branchedAt(inVariation, 3), { mainline: trunk, variations: [a] });
});

test('opening a line keeps the one left and shows where the two part', () => {
  const a = line('h8 i9 j10 k11');
  const b = line('h8 i9 j10 k11 o15 a3');
  // From variation a, back to the game: a is kept, and the board shows the point a left it.
  assert.deepEqual(openedLine({ moves: a, mainline: trunk, variations: [b] }, null), {
    moves: trunk,
    mainline: null,
    variations: [b],
    view: 2,
  });
  // From the game to variation 0 (b): the game becomes the mainline; b shows from where it
  // parts from the game (a, its start, is not kept beside it).
  assert.deepEqual(openedLine({ moves: trunk, mainline: null, variations: [b] }, 0), {
    moves: b,
    mainline: trunk,
    variations: [],
    view: 2,
  });
  // From variation a to b, which follows a further: a is kept, and b shows from a's end.
  assert.deepEqual(openedLine({ moves: a, mainline: trunk, variations: [b] }, 0), {
    moves: b,
    mainline: trunk,
    variations: [a],
    view: 4,
  });
  // Back to the game from a variation that went on from its last move: the game's newest
  // position is where the two part.
  const c = line('h8 i9 h9 h10 g10 j8 a1');
  assert.equal(openedLine({ moves: trunk, mainline: null, variations: [c] }, 0).view, 6);
  assert.equal(openedLine({ moves: c, mainline: trunk, variations: [] }, null).view, null);
});
