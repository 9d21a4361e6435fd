// A game's review: each position's value from a search at a fixed depth, Black's chance over
// the game, and the moves that let a forced win through, missed one, or lost much. It knows
// nothing of the page; values[k] is the steady value of position k (after k moves) for the side
// to move there, {score, depth} as steadyValue gives it, score a number, 'win' or 'loss'.
import { winChance } from './evaluation.js';

// The depth every position is searched to, the depth a blunder is searched again to before it
// is marked, and the share of its chance a move must lose to be called a mistake.
export const REVIEW_DEPTH = 6;
export const CONFIRM_DEPTH = 10;
export const MISTAKE_DROP = 0.2;

// Black's chance in position k from its value (the side to move there is Black when k is even).
export function blackChance(value, k) {
  const chance = winChance(value.score);
  return k % 2 === 0 ? chance : 1 - chance;
}

// Whether a move from a position of value `before` to one of value `after` (the opponent to
// move there) is a blunder: it let the opponent's forced win through, or gave up a forced win
// of its own.
export function isBlunder(before, after) {
  const letThrough = before.score !== 'loss' && after.score === 'win';
  const missed = before.score === 'win' && after.score !== 'loss';
  return letThrough || missed;
}

// What each move did, by the values before and after it: move i (from position i to i + 1,
// played by the side to move at i) is a blunder when it let the opponent's forced win through
// or gave up a forced win of its own, a mistake when it lost MISTAKE_DROP or more of its
// side's chance, else null. deep[i], when there, holds the values of positions i and i + 1
// searched again deeper ({before, after}): a blunder stands only if they say so too (a side
// that was lost already, or whose win goes on, blundered nothing). Returns [{kind, drop}] a
// move.
export function markMoves(values, deep = []) {
  const marks = [];
  for (let i = 0; i + 1 < values.length; ++i) {
    const before = values[i],
      after = values[i + 1];
    if (!before || !after) {
      marks.push({ kind: null, drop: 0 });
      continue;
    }
    const mine = (value, k) => (i % 2 === 0 ? blackChance(value, k) : 1 - blackChance(value, k));
    const drop = mine(before, i) - mine(after, i + 1);
    let kind = drop >= MISTAKE_DROP ? 'mistake' : null;
    if (isBlunder(before, after)) {
      const again = deep[i];
      kind = !again || isBlunder(again.before, again.after) ? 'blunder' : null;
    }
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
