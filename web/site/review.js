// A game's review: each position's value from a search at a fixed depth, Black's chance over
// the game, and the moves that let a forced win through, missed one, or lost much. It knows
// nothing of the page; values[k] is the steady value of position k (after k moves) for the side
// to move there, {score, depth} as steadyValue gives it, score a number, 'win' or 'loss'.
import { winChance } from './evaluation.js';

// The depth every position is searched to, and the share of its chance a move must lose to be
// called a mistake.
export const REVIEW_DEPTH = 6;
export const MISTAKE_DROP = 0.2;

// Black's chance in position k from its value (the side to move there is Black when k is even).
export function blackChance(value, k) {
  const chance = winChance(value.score);
  return k % 2 === 0 ? chance : 1 - chance;
}

// What each move did, by the values before and after it: move i (from position i to i + 1,
// played by the side to move at i) is a blunder when it let the opponent's forced win through
// or gave up a forced win of its own, a mistake when it lost MISTAKE_DROP or more of its
// side's chance, else null. Returns [{kind, drop}] a move.
export function markMoves(values) {
  const marks = [];
  for (let i = 0; i + 1 < values.length; ++i) {
    const before = values[i],
      after = values[i + 1];
    if (!before || !after) {
      marks.push({ kind: null, drop: 0 });
      continue;
    }
    // After the move the opponent is to move: its 'win' is a forced win against the mover.
    const letThrough = before.score !== 'loss' && after.score === 'win';
    const missed = before.score === 'win' && after.score !== 'loss';
    const mine = (value, k) => (i % 2 === 0 ? blackChance(value, k) : 1 - blackChance(value, k));
    const drop = mine(before, i) - mine(after, i + 1);
    const kind = letThrough || missed ? 'blunder' : drop >= MISTAKE_DROP ? 'mistake' : null;
    marks.push({ kind, drop });
  }
  return marks;
}

// Blunders and mistakes of each player: [{blunders, mistakes}] for Black and White.
export function summaryOf(marks) {
  const counts = [
    { blunders: 0, mistakes: 0 },
    { blunders: 0, mistakes: 0 },
  ];
  marks.forEach((mark, i) => {
    if (mark.kind === 'blunder') ++counts[i % 2].blunders;
    if (mark.kind === 'mistake') ++counts[i % 2].mistakes;
  });
  return counts;
}
