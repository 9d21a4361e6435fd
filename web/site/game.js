// The rules and notation of the page's game, apart from any drawing: squares are {x, y} in
// engine coordinates (x from the left, y from the top, both from 0); players write them as a
// column letter and a row number counted from the bottom, so the centre of 15 x 15 is h8.
import { readRecord, resultOf } from './records.js';

export const MIN_SIZE = 6;
export const MAX_SIZE = 22;

const LETTERS = 'abcdefghijklmnopqrstuvwxyz';

export function squareName(square, size) {
  return `${LETTERS[square.x]}${size - square.y}`;
}

// The colour of a player's stones: the first mover plays black.
export const colourOf = (player) => (player === 0 ? 'black' : 'white');

export const capitalised = (word) => word[0].toUpperCase() + word.slice(1);

export function columnName(x) {
  return LETTERS[x];
}

// The rules a game is played by, as the engine's INFO rule names them.
export const RULES = {
  freestyle: { label: 'Freestyle', info: 0, about: 'five or more in a row win' },
  standard: {
    label: 'Standard',
    info: 1,
    about: 'exactly five in a row win; six or more win nothing',
  },
  caro: {
    label: 'Caro',
    info: 8,
    about: 'a five blocked at both ends by the other side does not win',
  },
  renju: {
    label: 'Renju',
    info: 4,
    about:
      'black wins with exactly five and may not make a double three, a double four or an overline',
  },
};

const DIRECTIONS = [
  [1, 0],
  [0, 1],
  [1, 1],
  [1, -1],
];

// Whether a run of `length` stones of `player` (0 black, 1 white) wins under the rule, when the
// other side's stones block both of its ends or not.
export function runWins(rule, player, length, blockedBothEnds) {
  if (rule === 'standard') return length === 5;
  if (rule === 'caro') return length > 5 || (length === 5 && !blockedBothEnds);
  if (rule === 'renju') return player === 0 ? length === 5 : length >= 5;
  return length >= 5;
}

// The runs of the player's stones through the square, one a direction: {line, blocked} with the
// run's squares and whether the other side's stones stand at both of its ends (the edge is no
// block).
function runsThrough(square, size, stoneAt, player) {
  const inside = (x, y) => x >= 0 && y >= 0 && x < size && y < size;
  return DIRECTIONS.map(([dx, dy]) => {
    const line = [square];
    let blocked = 0;
    for (const sign of [-1, 1]) {
      for (let k = 1; ; ++k) {
        const x = square.x + sign * k * dx,
          y = square.y + sign * k * dy;
        if (!inside(x, y) || stoneAt(x, y) !== player) {
          if (inside(x, y) && stoneAt(x, y) === 1 - player) ++blocked;
          break;
        }
        line.push({ x, y });
      }
    }
    return { line, blocked: blocked === 2 };
  });
}

// The winning line through the square just played under the rule, as the list of its squares,
// or null. stoneAt(x, y) gives the player (0 or 1) of the stone there, or -1.
export function fiveThrough(square, size, stoneAt, rule = 'freestyle') {
  const player = stoneAt(square.x, square.y);
  if (player < 0) return null;
  const run = runsThrough(square, size, stoneAt, player).find(({ line, blocked }) =>
    runWins(rule, player, line.length, blocked),
  );
  return run ? run.line.sort((a, b) => a.x - b.x || a.y - b.y) : null;
}

// A run of five or more through the square just played that wins nothing under the rule (a six
// under standard, a five blocked at both ends under caro): {length, blocked}, or null.
export function idleRunThrough(square, size, stoneAt, rule) {
  const player = stoneAt(square.x, square.y);
  if (player < 0) return null;
  const run = runsThrough(square, size, stoneAt, player).find(
    ({ line, blocked }) => line.length >= 5 && !runWins(rule, player, line.length, blocked),
  );
  return run ? { length: run.line.length, blocked: run.blocked } : null;
}

// The local date, as records write it: 2026-12-21.
export function today() {
  const d = new Date();
  const two = (n) => String(n).padStart(2, '0');
  return `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}`;
}

export const isDate = (text) => /^\d{4}-\d{2}-\d{2}$/.test(text ?? '');

// A game: the board size, the rule and the moves in order; the first mover plays black
// (player 0). Under renju, `fouls` is the engine's rules check (fouls.js), which says where
// black may not play.
export class Game {
  constructor(size, rule = 'freestyle', fouls = null) {
    this.size = size;
    this.rule = RULES[rule] ? rule : 'freestyle';
    this.fouls = fouls;
    this.moves = [];
    this.board = new Int8Array(size * size).fill(-1);
    this.five = null; // the winning line, once there is one
    // What the engine's levels below full strength choose their moves by: one per game.
    this.seed = crypto.getRandomValues(new Uint32Array(1))[0];
    this.date = today();
  }

  stoneAt(x, y) {
    return this.board[y * this.size + x];
  }

  get toMove() {
    return this.moves.length % 2;
  }

  get over() {
    return (
      this.five !== null ||
      this.moves.length === this.size * this.size ||
      (this.rule === 'renju' && this.moves.length >= 200)
    );
  }

  get winner() {
    return this.five ? this.stoneAt(this.five[0].x, this.five[0].y) : -1;
  }

  canPlay(square) {
    const { x, y } = square;
    return (
      !this.over &&
      x >= 0 &&
      y >= 0 &&
      x < this.size &&
      y < this.size &&
      this.stoneAt(x, y) < 0 &&
      !this.forbidden(square)
    );
  }

  // Black's forbidden points in the position, whoever is to move: {points, at} with the points
  // ({x, y, shape}) and a map from a square's index to its shape. Asked once a position.
  blackFouls() {
    const key = this.moves.map((m) => `${m.x},${m.y}`).join(' ');
    if (this.foulsKept?.key === key) return this.foulsKept;
    let points = [];
    if (this.rule === 'renju') {
      if (!this.fouls) throw new Error('a renju game needs the rules check');
      points = this.fouls.pointsOf(this.size, this.moves);
    }
    const at = new Map(points.map((p) => [p.y * this.size + p.x, p.shape]));
    this.foulsKept = { key, points, at };
    return this.foulsKept;
  }

  // What makes the square a forbidden point for black, in words, black being to move (renju
  // only), or null.
  forbiddenShape(square) {
    if (this.rule !== 'renju' || this.toMove !== 0) return null;
    return this.blackFouls().at.get(square.y * this.size + square.x) ?? null;
  }

  // Whether the square is a forbidden point for black, black being to move (renju only).
  forbidden(square) {
    return this.forbiddenShape(square) !== null;
  }

  // Black's forbidden points, when black is to move under renju.
  forbiddenPoints() {
    return this.rule === 'renju' && this.toMove === 0 && !this.over ? this.blackFouls().points : [];
  }

  // The line `player` would win with by a stone on the empty square (a five under the rule,
  // never on a forbidden point of black's), or null.
  fiveAt(square, player) {
    const { x, y } = square;
    if (this.stoneAt(x, y) >= 0) return null;
    this.board[y * this.size + x] = player;
    const five = fiveThrough(square, this.size, (cx, cy) => this.stoneAt(cx, cy), this.rule);
    this.board[y * this.size + x] = -1;
    return five;
  }

  // The threats of `player` in the position: `fives`, the empty squares where its next stone
  // wins (a four: the other side must take one of them), and `openFours`, the squares where its
  // next stone makes two winning squares on a line through it (an open three: the squares that
  // answer it). Kept for the position.
  threatsOf(player) {
    const key = `${player} ${this.moves.map((m) => `${m.x},${m.y}`).join(' ')}`;
    if (this.threatsKept?.key === key) return this.threatsKept.threats;
    const fives = [],
      openFours = [];
    const inside = (x, y) => x >= 0 && y >= 0 && x < this.size && y < this.size;
    const renjuBlack = player === 0 && this.rule === 'renju';
    if (!this.over) {
      for (let y = 0; y < this.size; ++y) {
        for (let x = 0; x < this.size; ++x) {
          if (this.stoneAt(x, y) >= 0) continue;
          if (this.fiveAt({ x, y }, player)) {
            fives.push({ x, y });
            continue;
          }
          if (renjuBlack && this.forbiddenForBlackAt({ x, y })) continue;
          this.board[y * this.size + x] = player;
          const open = DIRECTIONS.some(([dx, dy]) => {
            let wins = 0;
            for (let k = -4; k <= 4; ++k) {
              const ex = x + k * dx,
                ey = y + k * dy;
              if (k === 0 || !inside(ex, ey)) continue;
              const five = this.fiveAt({ x: ex, y: ey }, player);
              if (five?.some((s) => s.x === x && s.y === y)) ++wins;
            }
            return wins >= 2;
          });
          this.board[y * this.size + x] = -1;
          if (open) openFours.push({ x, y });
        }
      }
    }
    const threats = { fives, openFours };
    this.threatsKept = { key, threats };
    return threats;
  }

  // Renju: whether black may not play the empty square, whoever is to move.
  forbiddenForBlackAt(square) {
    return this.rule === 'renju' && this.blackFouls().at.has(square.y * this.size + square.x);
  }

  play(square) {
    this.board[square.y * this.size + square.x] = this.toMove;
    this.moves.push({ x: square.x, y: square.y });
    this.five = fiveThrough(square, this.size, (x, y) => this.stoneAt(x, y), this.rule);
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
      this.five = fiveThrough(last, this.size, (x, y) => this.stoneAt(x, y), this.rule);
    }
  }

  record() {
    return this.moves.map((m) => squareName(m, this.size)).join(' ');
  }
}

// A record in any of the forms records.js reads, set up on a board of the given size (or the
// record file's): {game} when it is a game that could have been played, a finished one
// included, else {error} saying what is wrong with it. `fouls` as for a Game.
export function gameFromRecord(text, size, rule = 'freestyle', fouls = null) {
  if (text.trim() === '') return { error: 'Paste a move list first, for example: h8 i9 h9 h10' };
  const record = readRecord(text, size);
  if (record.error) return record;
  const { moves, tags = {} } = record;
  if ('rule' in tags) {
    if (!RULES[tags.rule])
      return { error: `The record's rule “${tags.rule}” is not one the page plays.` };
    rule = tags.rule;
  }
  if ('date' in tags && !isDate(tags.date))
    return { error: `The record's date “${tags.date}” is not a date such as 2026-12-21.` };
  if (record.size < MIN_SIZE || record.size > MAX_SIZE)
    return {
      error: `The record is for a ${record.size} × ${record.size} board; boards from ${MIN_SIZE} to ${MAX_SIZE} are played.`,
    };
  const n = record.size;
  if (moves.length > n * n)
    return { error: `A ${n} × ${n} board holds ${n * n} stones, not ${moves.length}.` };
  const game = new Game(n, rule, fouls);
  for (let i = 0; i < moves.length; ++i) {
    const square = moves[i];
    const name = squareName(square, n);
    if (game.stoneAt(square.x, square.y) >= 0) {
      const first = game.moves.findIndex((m) => m.x === square.x && m.y === square.y);
      return { error: `${name} is played twice (moves ${first + 1} and ${i + 1}).` };
    }
    if (game.over)
      return { error: `The game was already won at move ${i}; ${name} comes after it.` };
    if (game.forbidden(square))
      return { error: `${name} (move ${i + 1}) is a forbidden point for black under renju.` };
    game.play(square);
  }
  if (isDate(tags.date)) game.date = tags.date;
  // A result the moves reach is the record's; a win the moves do not reach may be a resignation.
  const result = resultOf(game);
  const ending = {
    'black wins': 'end in a win for black',
    'white wins': 'end in a win for white',
    draw: 'end in a draw',
    unfinished: 'leave the game unfinished',
  };
  if ('result' in tags && !ending[tags.result])
    return {
      error: `The record's result “${tags.result}” is not black wins, white wins, draw or unfinished.`,
    };
  if ('result' in tags && tags.result !== result && (game.over || tags.result === 'unfinished'))
    return { error: `The record's result is “${tags.result}”, but its moves ${ending[result]}.` };
  return { game };
}

// A game of the given size with the moves played in order (all legal, as a game of the page's
// own), for positions kept in the browser or passed in a link.
export function gameFromMoves(size, moves, rule = 'freestyle', fouls = null) {
  const game = new Game(size, rule, fouls);
  for (const m of moves) {
    if (!game.canPlay(m)) break;
    game.play(m);
  }
  return game;
}

// A game in an address: size=15&moves=h8.i9.h10&you=black (the side the person plays), with
// &rule=standard when the rule is not freestyle and &level=N when a level is given.
export function linkHash(game, human, level = null) {
  const params = {
    size: String(game.size),
    moves: game.moves.map((m) => squareName(m, game.size)).join('.'),
    you: colourOf(human),
  };
  if (game.rule !== 'freestyle') params.rule = game.rule;
  if (level !== null) params.level = String(level);
  return String(new URLSearchParams(params));
}

// The game, the person's side and the level (null when not given) of such an address (with or
// without its #): {game, human, level}; {error} naming the problem when it names no game that
// could have been played; null when it names no game at all (neither a size nor moves).
export function gameFromLink(hash, fouls = null) {
  const params = new URLSearchParams(hash.replace(/^#/, ''));
  if (!params.has('size') && !params.has('moves')) return null;
  const size = Number(params.get('size'));
  if (!Number.isInteger(size) || size < MIN_SIZE || size > MAX_SIZE)
    return {
      error: params.has('size')
        ? `The link's board size “${params.get('size')}” is not one from ${MIN_SIZE} to ${MAX_SIZE}.`
        : 'The link names no board size (size=15, for example).',
    };
  const text = (params.get('moves') || '').split('.').join(' ');
  const rule = RULES[params.get('rule')] ? params.get('rule') : 'freestyle';
  if (params.has('rule') && rule !== params.get('rule'))
    return { error: `The link's rule “${params.get('rule')}” is not one the page plays.` };
  let game = new Game(size, rule, fouls);
  if (text.trim() !== '') {
    const read = gameFromRecord(text, size, rule, fouls);
    if (read.error) return { error: `The link's moves: ${read.error}` };
    game = read.game;
  }
  const level = Number(params.get('level'));
  return {
    game,
    human: params.get('you') === 'white' ? 1 : 0,
    level: Number.isInteger(level) && level > 0 ? level : null,
  };
}

// "1 move", "3 moves".
export function countOf(n, word) {
  return `${n} ${word}${n === 1 ? '' : 's'}`;
}
