// What the page says of a position: a value that keeps still from one depth to the next, the
// win chance it stands for, and the words for the positions a four decides. It knows nothing of
// the page; the rows are the search's report lines as the page keeps them, oldest first.
import { capitalised, colourOf, squareName } from './game.js';

// The share of games the side to move won from its steady value, measured in the engine's games
// against itself at 1 s a move (5,671 replies of 312 games from balanced openings, both board
// sizes, in twelve groups of equal size): [mean value of the group, share won]. Even is near
// +60; the share keeps rising to about +-900 and moves little past it.
export const WIN_TABLE = [
  [-1879, 0.08],
  [-842, 0.1],
  [-552, 0.18],
  [-358, 0.29],
  [-192, 0.34],
  [-55, 0.44],
  [80, 0.51],
  [215, 0.63],
  [380, 0.71],
  [576, 0.81],
  [862, 0.9],
  [1622, 0.92],
];

// The value of the newest finished depth, steadied: the engine's values swing with the parity
// of the depth (the side that moves last in the line looks better), so a value is the mean of
// the newest finished depth and the one before it. A proof is shown as it is. Returns
// {score, depth} (score a number, 'win' or 'loss', for the side searched) or null.
export function steadyValue(rows) {
  const finished = rows.filter((r) => r.finished);
  const last = finished[finished.length - 1];
  if (!last) return null;
  if (last.score === 'win' || last.score === 'loss')
    return { score: last.score, depth: last.depth };
  const before = finished[finished.length - 2];
  const usable = before && before.depth === last.depth - 1 && !Number.isNaN(Number(before.score));
  const score = usable ? (Number(last.score) + Number(before.score)) / 2 : Number(last.score);
  return { score, depth: last.depth };
}

// The value of a search for a position its lines must lead through (leads(pv) tells): the
// steady value when the newest finished depth's line does; else the newest line that does, as
// it stands (a stopped depth whose candidate beat the finished one: the move played, whose line
// the finished depth's is not); null when none leads there.
export function valueThrough(rows, leads) {
  const finished = rows.findLast((r) => r.finished);
  if (finished && leads(finished.pv)) return steadyValue(rows);
  const row = rows.findLast((r) => leads(r.pv));
  if (!row) return null;
  const proof = row.score === 'win' || row.score === 'loss';
  return { score: proof ? row.score : Number(row.score), depth: row.depth };
}

// The share of games the side to move wins from its steady score, from 0 to 1: the table's,
// straight between its points and level beyond its ends; a proof's is 1 or 0.
export function winChance(score) {
  if (score === 'win') return 1;
  if (score === 'loss') return 0;
  const first = WIN_TABLE[0],
    last = WIN_TABLE[WIN_TABLE.length - 1];
  if (score <= first[0]) return first[1];
  if (score >= last[0]) return last[1];
  const at = WIN_TABLE.findIndex(([value]) => value >= score);
  const [x0, y0] = WIN_TABLE[at - 1],
    [x1, y1] = WIN_TABLE[at];
  return y0 + ((y1 - y0) * (score - x0)) / (x1 - x0);
}

// Words for a steady score of `player`, the side to move: who is better and by how much.
export function verdict(score, player) {
  if (score === 'win' || score === 'loss') {
    const winner = score === 'win' ? player : 1 - player;
    return `${capitalised(colourOf(winner))} has a forced win`;
  }
  const chance = winChance(score);
  const ahead = chance >= 0.5 ? player : 1 - player;
  const percent = Math.round(100 * Math.max(chance, 1 - chance)); // as the page shows it
  const who = capitalised(colourOf(ahead));
  if (percent >= 80) return `${who} is winning`;
  if (percent >= 70) return `${who} is clearly better`;
  if (percent >= 60) return `${who} is better`;
  return 'About even';
}

// The positions a four decides, in words: the side to move wins at once, must block a four, or
// has lost to two of them. Returns {text, winner, squares} (winner the side the position is won
// for, or null while it is not decided; squares the ones to play) or null.
export function decisiveFour(game) {
  if (game.over) return null;
  const mover = game.toMove,
    other = 1 - mover;
  const name = (s) => squareName(s, game.size);
  const Mover = capitalised(colourOf(mover)),
    Other = capitalised(colourOf(other));
  const wins = game.threatsOf(mover).fives;
  if (wins.length > 0)
    return {
      text: `${Mover} wins with ${name(wins[0])}`,
      winner: mover,
      squares: wins.slice(0, 1),
    };
  const fours = game.threatsOf(other).fives;
  if (fours.length === 0) return null;
  const blocks = fours.filter((s) => game.canPlay(s));
  if (fours.length > 1 || blocks.length === 0) {
    const why = fours.length > 1 ? 'two squares to win' : `a four: ${name(fours[0])} is forbidden`;
    return { text: `${Other} has ${why}; ${Other} wins`, winner: other, squares: fours };
  }
  return { text: `${Other} has a four: block ${name(fours[0])}`, winner: null, squares: fours };
}
