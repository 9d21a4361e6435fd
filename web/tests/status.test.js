// The status line's words and Undo's target, from the page's state.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gameFromRecord } from '../site/game.js';
import { statusOf, undoTarget } from '../site/status.js';

const gameOf = (record, rule = 'freestyle') => gameFromRecord(record, 15, rule).game;

test('the status line says what the engine does, whose move it is, and how the game ended', () => {
  const playing = gameOf('h8 i9 h9');
  const base = {
    failed: null,
    ready: true,
    puzzle: null,
    task: null,
    game: playing,
    shown: 3,
    human: 1,
    said: '',
  };
  // The won line: black's five down the a file, white's stones far off.
  const won = gameOf('a1 o1 a2 o3 a3 o5 a4 o7 a5');
  const six = gameOf('a1 o1 b1 o3 c1 o5 d1 o7 f1 o9 e1', 'standard');
  const blockedFive = gameOf('b8 a8 c8 g8 d8 o1 e8 o3 f8', 'caro');
  for (const [name, change, expected] of [
    ['loading', { ready: false }, 'Loading the engine…'],
    ['failed', { failed: 'no wasm', ready: false }, /could not be loaded \(no wasm\)/],
    ['a puzzle says its own', { puzzle: 'Checking a1…' }, 'Checking a1…'],
    ['thinking', { task: 'move' }, 'Quintet is thinking…'],
    ['a hint', { task: 'hint' }, 'Looking for a hint…'],
    ['analysing', { task: 'analyse' }, 'Analysing… (Stop keeps the lines)'],
    ['your move', {}, 'Your move (white).'],
    [
      'after the engine moved',
      { said: 'Quintet played h9. ' },
      'Quintet played h9. Your move (white).',
    ],
    ["the engine's move", { human: 0 }, "Quintet's move: press Analyse, or Undo."],
    ['stepped back, yours', { shown: 1 }, /^Move 1 of 3: play here to go on/],
    ['stepped back, its', { shown: 2 }, /^Move 2 of 3: Quintet's move here/],
    ['you win', { game: won, shown: 9, human: 0 }, 'You win with five in a row (black).'],
    ['it wins', { game: won, shown: 9 }, 'Quintet wins with five in a row (black).'],
    [
      'a six under standard',
      { game: six, shown: 11 },
      /^e1 made six in a row, which wins nothing under Standard\. Your move/,
    ],
    [
      'a blocked five under caro',
      { game: blockedFive, shown: 9 },
      /^f8 made a five blocked at both ends, which wins nothing under Caro\. Your move \(white\)\.$/,
    ],
  ]) {
    const text = statusOf({ ...base, ...change });
    if (expected instanceof RegExp) assert.match(text, expected, name);
    else assert.equal(text, expected, name);
  }
});

test('Undo goes back before the reply and the move it answered, to the person to move', () => {
  for (const [shown, human, expected] of [
    [0, 0, null], // nothing to undo
    [1, 1, null], // the engine's first move: white never moved
    [2, 0, 0], // black's move and the reply
    [3, 0, 2], // black just moved: back before it
    [3, 1, 1], // the reply to white's move, and white's move
    [4, 1, 3], // white just moved
    [1, 0, 0], // black's first move, not yet answered
  ])
    assert.equal(undoTarget(shown, human), expected, `${shown} moves, human ${human}`);
});
