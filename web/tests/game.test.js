// The page's rules and notation, without a browser.
import { FORMATS, writeRecord } from '../site/records.js';
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  Game,
  countOf,
  gameFromLink,
  gameFromMoves,
  gameFromRecord,
  linkHash,
  squareName,
} from '../site/game.js';
import { loadFouls } from './node-engine.mjs';

// The engine module's rules check, which a renju game asks where black may not play.
const fouls = await loadFouls();

// A game played move by move from a record, whatever it ends in.
function played(record, size = 15) {
  const game = new Game(size);
  for (const w of record.split(' '))
    game.play({ x: w.charCodeAt(0) - 97, y: size - Number(w.slice(1)) });
  return game;
}

test('squares are written column letter, row from the bottom', () => {
  assert.equal(squareName({ x: 7, y: 7 }, 15), 'h8');
  assert.equal(squareName({ x: 0, y: 0 }, 15), 'a15');
  assert.equal(squareName({ x: 19, y: 19 }, 20), 't1');
});

test('a move list round-trips through the record', () => {
  const { game } = gameFromRecord(' h8, i9;h9\n\tH10 ', 15);
  assert.equal(game.record(), 'h8 i9 h9 h10');
  assert.equal(game.toMove, 0);
  assert.deepEqual(game.moves[3], { x: 7, y: 5 });
});

test('fives in every direction, six in a row included, end the game', () => {
  for (const [record, line] of [
    ['a1 a15 b2 b15 c3 c15 d4 d15 e5', 'a1 b2 c3 d4 e5'],
    ['a15 a1 b14 b1 c13 c1 d12 d1 e11', 'a15 b14 c13 d12 e11'],
    ['h8 a1 h9 c1 h10 e1 h12 g1 h13 i1 h11', 'h8 h9 h10 h11 h12 h13'],
  ]) {
    const game = played(record);
    assert.ok(game.over, record);
    assert.deepEqual(
      game.five.map((s) => squareName(s, 15)).sort(),
      line.split(' ').sort(),
      record,
    );
  }
  const { game } = gameFromRecord('h8 a1 h9 a2 h10 a3 h11', 15);
  assert.ok(!game.over);
  assert.ok(!game.canPlay({ x: 7, y: 7 }), 'an occupied square');
});

test('lists that are not a game that could have been played are refused', () => {
  for (const [record, message] of [
    ['h8 h16', /off the 15 × 15 board/],
    ['h8 q1', /off the 15 × 15 board/],
    ['h8 8h', /not a square/],
    ['h8 i9 h8', /played twice \(moves 1 and 3\)/],
    ['a1 a15 b2 b15 c3 c15 d4 d15 e5 n1', /already won at move 9; n1 comes after it/],
    ['   ', /Paste a move list/],
    ['h8 i9x', /“x” in “i9x” \(move 3\) is not a square/],
    ['7,7 8,x', /“8,x” is not a square/],
    ['7,7 15,3', /15,3 is off the 15 × 15 board/],
    [
      'Piskvorky 20x20, 11:11, 0\n10,10,0\n21,3,0\n',
      /Line 3 \(“21,3,0”\) is off the 20 × 20 board/,
    ],
    ['Piskvorky 30x30, 11:11, 0\n1,1,0\n', /30 × 30 board; boards from 6 to 22/],
    [
      'Piskvorky 15x15, 11:11, 0\n8,8,0\nnoise\n9,9,0\n',
      /Line 3 \(“noise”\) is not a move, and line 4 after it is/,
    ],
  ]) {
    assert.match(gameFromRecord(record, 15).error ?? '', message, record);
  }
});

test('undo takes the last stone off and the result with it', () => {
  const game = played('a1 a15 b2 b15 c3 c15 d4 d15 e5');
  game.undo();
  assert.ok(!game.over);
  assert.equal(game.stoneAt(4, 10), -1);
  assert.ok(new Game(6).moves.length === 0);
});

test('a game from kept moves stops at the first move that could not be played', () => {
  const game = gameFromMoves(15, [
    { x: 7, y: 7 },
    { x: 8, y: 8 },
    { x: 7, y: 7 },
    { x: 1, y: 1 },
  ]);
  assert.equal(game.record(), 'h8 i7');
  game.truncate(1);
  assert.equal(game.record(), 'h8');
  assert.equal(countOf(1, 'move'), '1 move');
  assert.equal(countOf(3, 'move'), '3 moves');
});

test('a game goes into an address and comes back from it', () => {
  const { game } = gameFromRecord('h8 i9 h10', 15);
  assert.equal(linkHash(game, 1), 'size=15&moves=h8.i9.h10&you=white');
  const back = gameFromLink(`#${linkHash(game, 1)}`);
  assert.equal(back.game.record(), 'h8 i9 h10');
  assert.equal(back.human, 1);
  assert.equal(gameFromLink('#size=20&moves=&you=black').game.size, 20);
  assert.equal(gameFromLink(''), null, 'no link');
  assert.equal(gameFromLink('#you=black'), null, 'no game in it');
  for (const [bad, message] of [
    ['#size=40&moves=h8', /board size “40” is not one from 6 to 22/],
    ['#size=15&moves=h8.h8', /moves: h8 is played twice/],
    ['#size=15&moves=h8.zz9', /moves: .*zz9/],
    ['#moves=h8', /names no board size/],
    ['#size=15&moves=h8&rule=gomoku', /rule “gomoku” is not one/],
  ]) {
    assert.match(gameFromLink(bad)?.error ?? '', message, bad);
  }
});

test('each rule decides what wins', () => {
  // x's last stone makes a six, a five blocked at both ends, a five at the edge.
  const cases = [
    [
      'a six',
      'a1 a15 b1 b15 c1 c15 d1 d15 f1 f15 e1',
      { freestyle: true, standard: false, caro: true, renju: false },
    ],
    [
      'a blocked five',
      'b1 a1 c1 g1 d1 a15 e1 b15 f1',
      { freestyle: true, standard: true, caro: false, renju: true },
    ],
    [
      'an open five',
      'b1 a15 c1 g15 d1 a13 e1 b13 f1',
      { freestyle: true, standard: true, caro: true, renju: true },
    ],
  ];
  for (const [name, record, wins] of cases) {
    for (const rule of ['freestyle', 'standard', 'caro', 'renju']) {
      const game = new Game(15, rule);
      for (const w of record.split(' '))
        game.play({ x: w.charCodeAt(0) - 97, y: 15 - Number(w.slice(1)) });
      assert.equal(game.five !== null, wins[rule], `${name} under ${rule}`);
    }
  }
});

test('the rule goes into the address, and the set-up follows it', () => {
  const { game } = gameFromRecord('h8 i9 h10', 15, 'caro');
  assert.equal(linkHash(game, 0), 'size=15&moves=h8.i9.h10&you=black&rule=caro');
  assert.equal(gameFromLink(`#${linkHash(game, 0)}`).game.rule, 'caro');
  assert.equal(gameFromLink('#size=15&moves=h8&you=black').game.rule, 'freestyle');
  // A six wins under freestyle and not under standard, where the game goes on.
  const six = 'a1 a15 b1 b15 c1 c15 d1 d15 f1 f15 e1';
  assert.ok(gameFromRecord(six, 15).game.five);
  assert.ok(!gameFromRecord(six, 15, 'standard').game.over);
  // Renju: black's double three is refused where it comes in the list.
  assert.match(
    gameFromRecord('h9 a1 g8 a3 j8 a5 h7 a7 h8', 15, 'renju', fouls).error ?? '',
    /h8 \(move 9\) is a forbidden point/,
  );
});

test('renju forbids black a double three, a double four and an overline, never a five', () => {
  const at = (record, rule = 'renju') => {
    const game = new Game(15, rule, fouls);
    for (const w of record.split(' '))
      game.play({ x: w.charCodeAt(0) - 97, y: 15 - Number(w.slice(1)) });
    return game;
  };
  const names = (game) =>
    game
      .forbiddenPoints()
      .map((p) => squareName(p, 15))
      .join(' ');
  assert.equal(names(at('h9 a1 g8 a3 j8 a5 h7 a7')), 'h8'); // a double three
  assert.equal(names(at('h9 a1 g8 a3 j8 a5 h7 a7', 'freestyle')), '');
  assert.equal(names(at('c11 a1 d11 a3 e11 a5 g11 a7 h11 a9')), 'f11'); // an overline
  assert.equal(names(at('c11 a1 d11 a3 e11 a5 g11 o15')), ''); // f11 makes exactly five
  assert.ok(!at('h9 a1 g8 a3 j8 a5 h7 a7').canPlay({ x: 7, y: 7 }), 'h8 cannot be played');
  // Each point named by its shape.
  for (const [record, square, shape] of [
    ['h9 a1 g8 a3 j8 a5 h7 a7', 'h8', 'a double three'],
    ['c11 a1 d11 a3 e11 a5 g11 a7 h11 a9', 'f11', 'an overline'],
    ['h12 a1 h11 a3 h10 a5 j8 a7 k8 a9 l8 a11', 'h8', 'a double four'],
    ['c11 a1 d11 a3 e11 a5 g11 o15', 'f11', null],
  ]) {
    const s = { x: square.charCodeAt(0) - 97, y: 15 - Number(square.slice(1)) };
    assert.equal(at(record).forbiddenShape(s), shape, record);
  }
  // With white to move, h8 is still black's foul (for the threats black has) but white's to take.
  const whiteToMove = at('h9 a1 g8 a3 j8 a5 h7');
  assert.equal(names(whiteToMove), '');
  assert.ok(whiteToMove.forbiddenForBlackAt({ x: 7, y: 7 }));
  assert.ok(whiteToMove.canPlay({ x: 7, y: 7 }));
  // A renju game cannot go on without the rules check.
  assert.throws(() => new Game(15, 'renju').canPlay({ x: 7, y: 7 }), /needs the rules check/);
});

test("a side's threats: the squares that win at once, and those that make an open four", () => {
  const names = (squares) => squares.map((p) => squareName(p, 15)).join(' ');
  for (const [record, rule, fives, openFours] of [
    ['h8 a1 i8 a3 j8 a5', 'freestyle', '', 'g8 k8'], // an open three
    ['h8 a1 i8 a3 j8 a5 k8 a7', 'freestyle', 'g8 l8', ''], // an open four
    ['h8 g8 i8 a3 j8 a5 k8', 'freestyle', 'l8', ''], // a four blocked at one end
    ['h8 a1 i8 a3 j8 a5 l8 a7 m8', 'freestyle', 'k8', 'g8'], // k8 makes six; g8 adds f8
    ['h8 a1 i8 a3 j8 a5 l8 a7 m8', 'standard', '', ''], // a six wins nothing
    ['f8 a1 h8 a3 i8 a5 j8', 'freestyle', 'g8', 'k8'], // a broken four and its open four
  ]) {
    const game = new Game(15, rule);
    for (const w of record.split(' '))
      game.play({ x: w.charCodeAt(0) - 97, y: 15 - Number(w.slice(1)) });
    const threats = game.threatsOf(0);
    assert.equal(names(threats.fives), fives, `${record} under ${rule}: fives`);
    assert.equal(names(threats.openFours), openFours, `${record} under ${rule}: open fours`);
  }
});

test('every record form is read, and each written form reads back as the same game', () => {
  const moves = 'h8 i9 h10 j8 k11 h9';
  for (const [text, size, expected] of [
    ['h8i9h10j8k11h9', 15, moves],
    ['1. h8 2. i9 3. h10 4. j8 5. k11 6. h9', 15, moves],
    ['1.h8 i9 2.h10 j8 3.k11 h9', 15, moves],
    ['h8,i9,h10;j8, k11 h9', 15, moves],
    ['7,7 8,6 7,5 9,7 10,4 7,6', 15, moves],
    ['7,7\n8,6\n7,5\n9,7\n10,4\n7,6\n', 15, moves],
    [
      'Piskvorky 15x15, 11:11, 0\n8,8,312\n9,7,0\n8,6,0\n10,8,0\n11,5,0\n8,7,0\n-1\nBlack\n',
      20,
      moves,
    ],
    ['Piskvorky 20x20, 11:11, 0\r\n1,1,0\r\n20,20,0\r\n', 15, 'a20 t1'],
    ['a1 a15 b2 b15 c3 c15 d4 d15 e5', 15, 'a1 a15 b2 b15 c3 c15 d4 d15 e5'], // a finished game
  ]) {
    const { game, error } = gameFromRecord(text, size);
    assert.equal(error, undefined, text);
    assert.equal(game.record(), expected, text);
    for (const format of Object.keys(FORMATS)) {
      const again = gameFromRecord(writeRecord(game, format), game.size);
      assert.equal(again.error, undefined, `${format} of ${text}`);
      assert.equal(again.game.record(), expected, `${format} of ${text}`);
      assert.equal(again.game.size, game.size, `${format} of ${text}`);
    }
  }
  assert.ok(
    gameFromRecord('a1 a15 b2 b15 c3 c15 d4 d15 e5', 15).game.over,
    'a finished game is over',
  );
  assert.match(
    writeRecord(gameFromRecord('h8 i9', 15).game, 'psq', [120, 340]),
    /^Piskvorky 15x15, 11:11, 0\n8,8,120\n9,7,340\n$/,
  );
});

test('the full record carries the size, the rule, the date and the result, and a bad tag is named', () => {
  const won = gameFromRecord('a1 a15 b2 b15 c3 c15 d4 d15 e5', 15, 'renju', fouls).game;
  won.date = '2026-03-04';
  const text = writeRecord(won, 'full');
  assert.equal(
    text,
    '[Size "15"]\n[Rule "renju"]\n[Date "2026-03-04"]\n[Result "black wins"]\n' +
      '1. a1 2. a15 3. b2 4. b15 5. c3 6. c15 7. d4 8. d15 9. e5\n',
  );
  // Read on another board size and rule, the tags win.
  const read = gameFromRecord(text, 20, 'freestyle', fouls).game;
  assert.deepEqual([read.size, read.rule, read.date, read.over], [15, 'renju', '2026-03-04', true]);
  const unfinished = '[Size "15"]\n[Result "unfinished"]\n1. h8 2. i9';
  assert.equal(gameFromRecord(unfinished, 15).game.record(), 'h8 i9');
  // A win the moves do not reach is kept as a resignation would be.
  assert.equal(gameFromRecord('[Result "white wins"]\nh8 i9', 15).error, undefined);
  for (const [record, error] of [
    ['[Rule "gomoku"]\nh8', /rule “gomoku” is not one the page plays/],
    ['[Date "yesterday"]\nh8', /date “yesterday” is not a date/],
    ['[Size "big"]\nh8', /size “big” is not a number/],
    ['[Size "30"]\nh8', /30 × 30 board; boards from/],
    ['[Result "1-0"]\nh8', /result “1-0” is not black wins/],
    [
      '[Result "white wins"]\na1 a15 b2 b15 c3 c15 d4 d15 e5',
      /result is “white wins”, but its moves end in a win for black/,
    ],
    ['[Result "unfinished"]\na1 a15 b2 b15 c3 c15 d4 d15 e5', /end in a win for black/],
    ['[Result "black wins"]\n[Rule "renju"]\nh8 zz9', /“zz9” \(move 2\) is not a square/],
  ])
    assert.match(gameFromRecord(record, 15, 'freestyle', fouls).error ?? '', error, record);
});
