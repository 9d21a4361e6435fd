// The words and numbers the page shows for a search: the steady value, the win chance, the
// words, and the positions a four decides.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  WIN_TABLE,
  decisiveFour,
  steadyValue,
  valueThrough,
  verdict,
  winChance,
} from '../site/evaluation.js';
import { gameFromRecord } from '../site/game.js';
import { loadFouls } from './node-engine.mjs';

const fouls = await loadFouls();

const row = (depth, score, finished = true) => ({ depth, score: String(score), finished });

test('the steady value is the mean of the two newest finished depths; a proof stands alone', () => {
  for (const [rows, expected, why] of [
    [[], null, 'no depth finished'],
    [[row(1, 40)], { score: 40, depth: 1 }, 'one depth alone'],
    [[row(7, 600), row(8, -100)], { score: 250, depth: 8 }, 'two depths'],
    [[row(7, 600), row(8, -100), row(9, 900, false)], { score: 250, depth: 8 }, 'unfinished'],
    [[row(5, 300), row(7, -100)], { score: -100, depth: 7 }, 'a depth missing between them'],
    [[row(6, 'win'), row(7, 80)], { score: 80, depth: 7 }, 'a proof before a value'],
    [[row(6, 120), row(7, 'loss')], { score: 'loss', depth: 7 }, 'a proof at the newest depth'],
  ])
    assert.deepEqual(steadyValue(rows), expected, why);
});

test("a search's value is its steady one where its line leads, else its newest line that leads there", () => {
  // Lines by their first move: the position shown is after a (the move played).
  const lined = (depth, score, first, finished = true) => ({
    ...row(depth, score, finished),
    pv: [first],
  });
  const leads = (pv) => pv[0] === 'a';
  for (const [rows, expected, why] of [
    [[lined(7, 100, 'a'), lined(8, 300, 'a')], { score: 200, depth: 8 }, 'the finished line'],
    [
      [lined(7, 100, 'b'), lined(8, 300, 'b'), lined(9, 450, 'a', false)],
      { score: 450, depth: 9 },
      'a stopped depth whose candidate was played',
    ],
    [[lined(7, 100, 'b'), lined(8, 'win', 'a', false)], { score: 'win', depth: 8 }, 'a proof'],
    [[lined(7, 100, 'b'), lined(8, 300, 'b')], null, 'no line leads there'],
  ])
    assert.deepEqual(valueThrough(rows, leads), expected, why);
});

test('the win chance never falls as the score rises, is even near +60, and words follow it', () => {
  assert.equal(winChance('win'), 1);
  assert.equal(winChance('loss'), 0);
  assert.ok(Math.abs(winChance(60) - 0.5) < 0.03, `${winChance(60)} at +60`);
  const scores = [-5000, -1879, -700, -192, 0, 80, 300, 576, 1622, 5000];
  const chances = scores.map(winChance);
  chances
    .slice(1)
    .forEach((c, i) => assert.ok(c >= chances[i], `${scores[i + 1]} over ${scores[i]}`));
  assert.equal(winChance(-5000), WIN_TABLE[0][1], 'level past the first point');
  assert.equal(winChance(5000), WIN_TABLE[WIN_TABLE.length - 1][1], 'level past the last point');
  assert.ok(Math.abs(winChance(147.5) - (0.51 + 0.63) / 2) < 1e-9, 'straight between points');
  for (const [score, player, words] of [
    [120, 0, 'About even'],
    [3000, 0, 'Black is winning'],
    [-3000, 0, 'White is winning'],
    [-3000, 1, 'Black is winning'],
    [400, 1, 'White is clearly better'],
    [300, 1, 'White is better'],
    [-250, 1, 'Black is better'],
    [-20, 1, 'About even'],
    ['win', 1, 'White has a forced win'],
    ['loss', 1, 'Black has a forced win'],
  ])
    assert.equal(verdict(score, player), words, `${score} for ${player}`);
});

test('a four decides the words: to win, to block, or lost to two; renju counts a forbidden block', () => {
  for (const [record, rule, expected] of [
    [
      'h8 a15 h9 b15 h10 c15 h11',
      'freestyle',
      ['Black has two squares to win; Black wins', 0, 'h12 h7'],
    ],
    ['h8 a15 h9 b15 h10 c15 h11 a1', 'freestyle', ['Black wins with h12', 0, 'h12']],
    ['h8 a15 h9 b15 a1 c15 a3 d15', 'freestyle', ['White has a four: block e15', null, 'e15']],
    [
      'a1 h8 a3 h9 a5 h10 c3 h11',
      'freestyle',
      ['White has two squares to win; White wins', 1, 'h12 h7'],
    ],
    ['h8 a1 i8 a3', 'freestyle', 'none'],
    // White's four is closed at j12 and ends on j7, a double three of black's: no block.
    [
      'h7 j8 i7 j9 i8 j10 j12 j11 h9 a1',
      'renju',
      ['White has a four: j7 is forbidden; White wins', 1, 'j7'],
    ],
  ]) {
    const { game, error } = gameFromRecord(record, 15, rule, fouls);
    assert.equal(error, undefined, record);
    const got = decisiveFour(game);
    if (expected === 'none') {
      assert.equal(got, null, record);
      continue;
    }
    const [text, winner, squares] = expected;
    assert.equal(got.text, text, record);
    assert.equal(got.winner, winner, record);
    assert.equal(got.squares.map((s) => `${'abcdefghijklmno'[s.x]}${15 - s.y}`).join(' '), squares);
  }
});
