// The rules and notation of the page's game, apart from any drawing: squares are {x, y} in
// engine coordinates (x from the left, y from the top, both from 0); players write them as a
// column letter and a row number counted from the bottom, so the centre of 15 x 15 is h8.

export const MIN_SIZE = 6;
export const MAX_SIZE = 22;

const LETTERS = 'abcdefghijklmnopqrstuvwxyz';

export function squareName(square, size) {
  return `${LETTERS[square.x]}${size - square.y}`;
}

// The colour of a player's stones: the first mover plays black.
export const colourOf = (player) => (player === 0 ? 'black' : 'white');

export function columnName(x) {
  return LETTERS[x];
}

// The five or more in a row through the square just played, as the list of its squares, or
// null. stoneAt(x, y) gives the player (0 or 1) of the stone there, or -1.
export function fiveThrough(square, size, stoneAt) {
  const player = stoneAt(square.x, square.y);
  if (player < 0) return null;
  for (const [dx, dy] of [[1, 0], [0, 1], [1, 1], [1, -1]]) {
    const line = [square];
    for (const sign of [-1, 1]) {
      for (let k = 1; ; ++k) {
        const x = square.x + sign * k * dx, y = square.y + sign * k * dy;
        if (x < 0 || y < 0 || x >= size || y >= size || stoneAt(x, y) !== player) break;
        line.push({ x, y });
      }
    }
    if (line.length >= 5) return line.sort((a, b) => a.x - b.x || a.y - b.y);
  }
  return null;
}

// A game: the board size and the moves in order; the first mover plays black (player 0).
export class Game {
  constructor(size) {
    this.size = size;
    this.moves = [];
    this.board = new Int8Array(size * size).fill(-1);
    this.five = null;  // the winning line, once there is one
  }

  stoneAt(x, y) {
    return this.board[y * this.size + x];
  }

  get toMove() {
    return this.moves.length % 2;
  }

  get over() {
    return this.five !== null || this.moves.length === this.size * this.size;
  }

  get winner() {
    return this.five ? this.stoneAt(this.five[0].x, this.five[0].y) : -1;
  }

  canPlay(square) {
    const { x, y } = square;
    return !this.over && x >= 0 && y >= 0 && x < this.size && y < this.size &&
        this.stoneAt(x, y) < 0;
  }

  play(square) {
    this.board[square.y * this.size + square.x] = this.toMove;
    this.moves.push({ x: square.x, y: square.y });
    this.five = fiveThrough(square, this.size, (x, y) => this.stoneAt(x, y));
  }

  undo() {
    const last = this.moves.pop();
    if (!last) return;
    this.board[last.y * this.size + last.x] = -1;
    this.five = null;
  }

  // The game as it stood after its first n moves.
  truncate(n) {
    while (this.moves.length > n) this.undo();
    if (this.moves.length > 0) {
      const last = this.moves[this.moves.length - 1];
      this.five = fiveThrough(last, this.size, (x, y) => this.stoneAt(x, y));
    }
  }

  record() {
    return this.moves.map((m) => squareName(m, this.size)).join(' ');
  }
}

// A move list as players write it (h8 i9 h10 ..., separated by blanks or commas) set up on a
// board of the given size: {game} when it is a game that could have been played, else {error}
// saying what is wrong with it.
export function gameFromRecord(text, size) {
  const words = text.trim().split(/[\s,;]+/).filter((w) => w.length > 0);
  if (words.length === 0) return { error: 'Paste a move list first, for example: h8 i9 h9 h10' };
  if (words.length > size * size) return { error: `A ${size} × ${size} board holds ${size * size} stones, not ${words.length}.` };
  const game = new Game(size);
  for (let i = 0; i < words.length; ++i) {
    const word = words[i];
    const match = /^([a-z])([0-9]{1,2})$/i.exec(word);
    if (!match) {
      return { error: `“${word}” (move ${i + 1}) is not a square: write a column letter and a row number, as in h8.` };
    }
    const x = LETTERS.indexOf(match[1].toLowerCase());
    const row = Number(match[2]);
    if (x >= size || row < 1 || row > size) {
      return { error: `${word} (move ${i + 1}) is off the ${size} × ${size} board (a1…${squareName({ x: size - 1, y: 0 }, size)}).` };
    }
    const square = { x, y: size - row };
    if (game.stoneAt(square.x, square.y) >= 0) {
      const first = game.moves.findIndex((m) => m.x === square.x && m.y === square.y);
      return { error: `${word} is played twice (moves ${first + 1} and ${i + 1}).` };
    }
    if (game.over) return { error: `The game was already won at move ${i}; ${word} comes after it.` };
    game.play(square);
  }
  if (game.five) {
    return { error: `That list already holds a five in a row (move ${game.moves.length} makes it): set up a position before it.` };
  }
  if (game.over) return { error: 'That list fills the board: there is no move left to play.' };
  return { game };
}

// A game of the given size with the moves played in order (all legal, as a game of the page's
// own), for positions kept in the browser or passed in a link.
export function gameFromMoves(size, moves) {
  const game = new Game(size);
  for (const m of moves) {
    if (!game.canPlay(m)) break;
    game.play(m);
  }
  return game;
}

// A game in an address: size=15&moves=h8.i9.h10&you=black (the side the person plays).
export function linkHash(game, human) {
  return String(new URLSearchParams({
    size: String(game.size), moves: game.moves.map((m) => squareName(m, game.size)).join('.'),
    you: colourOf(human),
  }));
}

// The game and the person's side of such an address (with or without its #), or null when it
// names no game that could be played on.
export function gameFromLink(hash) {
  const params = new URLSearchParams(hash.replace(/^#/, ''));
  const size = Number(params.get('size'));
  if (!Number.isInteger(size) || size < MIN_SIZE || size > MAX_SIZE) return null;
  const text = (params.get('moves') || '').split('.').join(' ');
  const game = text.trim() === '' ? new Game(size) : gameFromRecord(text, size).game;
  if (!game) return null;
  return { game, human: params.get('you') === 'white' ? 1 : 0 };
}

// "1 move", "3 moves".
export function countOf(n, word) {
  return `${n} ${word}${n === 1 ? '' : 's'}`;
}
