// Game records as people exchange them, read and written: move lists as players write them
// (`h8 i9 h10`, compact `h8i9h10`, numbered `1. h8 2. i9`, separated by blanks, commas or
// semicolons), the protocol's `x,y` squares (from 0, x from the left, y from the top), and the
// classic manager's record file (.psq: a header such as `Piskvorky 20x20, 11:11, 0`, then one
// `x,y,time` line a move, counted from 1, with the milliseconds the move took; what follows
// the moves, the players' names or a result code, is not read). Squares are {x, y} as the
// protocol counts them.
//
// A move list may start with tag lines, `[Name "value"]` one a line: the full record writes the
// board size, the rule, the date the game began and its result there, before numbered moves.
const LETTERS = 'abcdefghijklmnopqrstuvwxyz';
const squareName = (square, size) => `${LETTERS[square.x]}${size - square.y}`;

export const FORMATS = {
  list: 'Moves (h8 i9 h10)',
  compact: 'Compact (h8i9h10)',
  numbered: 'Numbered (1. h8 2. i9)',
  protocol: 'Protocol squares (7,7 8,6)',
  psq: 'Record file (.psq)',
  full: 'Full record (rule, result, date)',
};

const TAG = /^\s*\[([A-Za-z]+)\s+"([^"]*)"\]\s*$/;

// A game's result as the full record says it.
export function resultOf(game) {
  if (game.five) return game.winner === 0 ? 'black wins' : 'white wins';
  return game.over ? 'draw' : 'unfinished';
}

// The moves of a record and the board size it names (a .psq file's, else `size`), or
// {error} naming what could not be read. Squares are checked against the board, not the rules.
export function readRecord(text, size) {
  const all = text.replace(/\r/g, '').split('\n');
  const tags = {};
  let first = 0;
  for (; first < all.length; ++first) {
    const tag = TAG.exec(all[first]);
    if (tag) tags[tag[1].toLowerCase()] = tag[2];
    else if (all[first].trim() !== '') break;
  }
  if (first === 0) return readMoves(text, size);
  let tagged = size;
  if ('size' in tags) {
    tagged = Number(tags.size);
    if (!/^\d+$/.test(tags.size))
      return { error: `The record's size “${tags.size}” is not a number.` };
  }
  const read = readMoves(all.slice(first).join('\n'), tagged);
  return read.error ? read : { ...read, tags };
}

function readMoves(text, size) {
  const lines = text.split('\n');
  const header = /^\s*Piskvorky\s+(\d+)\s*x\s*(\d+)/i.exec(lines[0] ?? '');
  if (header) return readPsq(lines, Number(header[1]), Number(header[2]));
  if (/^\s*\(?\s*\d+\s*,\s*\d+\s*\)?(\s|[,;]|$)/.test(text) && !/^\s*\d+\./.test(text))
    return readProtocol(text, size);
  return readNotation(text, size);
}

function readPsq(lines, width, height) {
  if (width !== height)
    return {
      error: `The record is for a ${width} × ${height} board: only square boards are played.`,
    };
  const moves = [];
  for (let i = 1; i < lines.length; ++i) {
    const line = /^\s*(-?\d+)\s*,\s*(-?\d+)\s*(,\s*-?\d+\s*)?$/.exec(lines[i]);
    if (!line) {
      // The moves end; names or a result may follow, but no more moves.
      const more = lines.slice(i + 1).findIndex((l) => /^\s*-?\d+\s*,\s*-?\d+/.test(l));
      if (more >= 0)
        return {
          error: `Line ${i + 1} (“${lines[i].trim()}”) is not a move, and line ${i + 2 + more} after it is.`,
        };
      break;
    }
    const x = Number(line[1]) - 1,
      y = Number(line[2]) - 1;
    if (x < 0 || y < 0 || x >= width || y >= width)
      return {
        error: `Line ${i + 1} (“${lines[i].trim()}”) is off the ${width} × ${width} board.`,
      };
    moves.push({ x, y });
  }
  return { size: width, moves };
}

function readProtocol(text, size) {
  const moves = [];
  const words = text
    .trim()
    .split(/\s+|;/)
    .filter((w) => w !== '');
  for (const word of words) {
    const square = /^\(?(\d+),(\d+)(,\d+)?\)?,?$/.exec(word);
    if (!square)
      return { error: `“${word}” is not a square: write protocol squares as x,y, as in 7,7.` };
    const x = Number(square[1]),
      y = Number(square[2]);
    if (x >= size || y >= size)
      return {
        error: `${x},${y} is off the ${size} × ${size} board (0,0…${size - 1},${size - 1}).`,
      };
    moves.push({ x, y });
  }
  return { size, moves };
}

// Squares as players write them, with or without separators and move numbers.
function readNotation(text, size) {
  const moves = [];
  const source = text.trim();
  let at = 0,
    wordStart = 0;
  while (at < source.length) {
    const rest = source.slice(at);
    const gap = /^[\s,;]+/.exec(rest);
    if (gap) {
      at += gap[0].length;
      wordStart = at;
      continue;
    }
    const number = /^\d+\.+/.exec(rest);
    if (number) {
      at += number[0].length;
      continue;
    }
    const square = /^([a-z])(\d{1,2})/i.exec(rest);
    if (!square) {
      const token = /^[^\s,;]+/.exec(rest)[0];
      const word = /^[^\s,;]+/.exec(source.slice(wordStart))[0];
      const where = word === token ? `“${token}”` : `“${token}” in “${word}”`;
      return {
        error: `${where} (move ${moves.length + 1}) is not a square: write a column letter and a row number, as in h8.`,
      };
    }
    const x = LETTERS.indexOf(square[1].toLowerCase()),
      row = Number(square[2]);
    if (x >= size || row < 1 || row > size) {
      return {
        error: `${square[0]} (move ${moves.length + 1}) is off the ${size} × ${size} board (a1…${squareName({ x: size - 1, y: 0 }, size)}).`,
      };
    }
    moves.push({ x, y: size - row });
    at += square[0].length;
  }
  return { size, moves };
}

// A game's moves in one of FORMATS, ending with a line end where the format is a file's.
// `times` (milliseconds a move, optional) fill the .psq file's third column.
export function writeRecord(game, format, times = []) {
  const { size, moves } = game;
  const names = moves.map((m) => squareName(m, size));
  switch (format) {
    case 'full':
      return (
        [
          `[Size "${size}"]`,
          `[Rule "${game.rule}"]`,
          `[Date "${game.date}"]`,
          `[Result "${resultOf(game)}"]`,
          writeRecord(game, 'numbered'),
        ].join('\n') + '\n'
      );
    case 'compact':
      return names.join('');
    case 'numbered':
      return names.map((name, i) => `${i + 1}. ${name}`).join(' ');
    case 'protocol':
      return moves.map((m) => `${m.x},${m.y}`).join(' ');
    case 'psq':
      return (
        [
          `Piskvorky ${size}x${size}, 11:11, 0`,
          ...moves.map((m, i) => `${m.x + 1},${m.y + 1},${times[i] ?? 0}`),
        ].join('\n') + '\n'
      );
    default:
      return names.join(' ');
  }
}
