// Retrying a reviewed move, and the puzzles kept from reviews. A puzzle is the position before
// a marked move, for the side that played it: {id, size, rule, moves, player, kind, before,
// answer, solved, tries}. kind is 'win' (the side had a forced win and let it go), 'hold' (its
// move let the opponent's forced win through) or 'better' (a mistake); before is the
// position's value for the side to move, as the review found it at the puzzle's depth, and
// answer the engine's move there. It knows nothing of the page or its storage.
import { CONFIRM_DEPTH, MISTAKE_DROP, REVIEW_DEPTH, isBlunder } from './review.js';
import { winChance } from './evaluation.js';
import { squareName } from './game.js';

// The most puzzles kept: past it the oldest go.
export const KEPT_PUZZLES = 100;

// The depth a try is searched to: the one the move's mark was found at.
export const depthOf = (puzzle) => (puzzle.kind === 'better' ? REVIEW_DEPTH : CONFIRM_DEPTH);

// The puzzle of move i of a reviewed game (review as the page keeps it: values, best, deep,
// marks), or null when the move is not marked or the review lacks its values.
export function puzzleAt(game, review, i) {
  const mark = review.marks?.[i];
  if (!mark?.kind || i >= game.moves.length) return null;
  const blunder = mark.kind === 'blunder';
  const before = blunder ? review.deep[i]?.before : review.values[i];
  const answer = review.best[i];
  if (!before || !answer) return null;
  const moves = game.moves.slice(0, i).map((m) => ({ x: m.x, y: m.y }));
  return {
    id: `${game.rule} ${game.size} ${moves.map((m) => squareName(m, game.size)).join(' ')}`,
    size: game.size,
    rule: game.rule,
    moves,
    player: i % 2,
    kind: blunder ? (before.score === 'win' ? 'win' : 'hold') : 'better',
    before,
    answer: { x: answer.x, y: answer.y },
    played: { x: game.moves[i].x, y: game.moves[i].y },
    solved: false,
    tries: 0,
  };
}

// Whether a try holds, by the value of the position after it (the opponent to move): by the
// rule the review marked the move with, the try would not be marked.
export function tryHolds(puzzle, after) {
  if (puzzle.kind !== 'better') return !isBlunder(puzzle.before, after);
  return winChance(puzzle.before.score) - (1 - winChance(after.score)) < MISTAKE_DROP;
}

// The puzzles kept with those of a newly reviewed game added: its blunders (a forced win let go
// or let through), each once, the newest last, at most KEPT_PUZZLES.
export function withPuzzlesOf(kept, game, review) {
  const list = [...kept];
  (review.marks ?? []).forEach((mark, i) => {
    if (mark.kind !== 'blunder') return;
    const puzzle = puzzleAt(game, review, i);
    if (puzzle && !list.some((p) => p.id === puzzle.id)) list.push(puzzle);
  });
  return list.slice(-KEPT_PUZZLES);
}

// The puzzles read back from storage (a parsed value), those that are not puzzles left out.
export function puzzlesFrom(list) {
  if (!Array.isArray(list)) return [];
  const square = (s) => s && Number.isInteger(s.x) && Number.isInteger(s.y);
  return list.filter(
    (p) =>
      p &&
      typeof p.id === 'string' &&
      Number.isInteger(p.size) &&
      Array.isArray(p.moves) &&
      p.moves.every(square) &&
      square(p.answer) &&
      ['win', 'hold', 'better'].includes(p.kind) &&
      p.before &&
      'score' in p.before,
  );
}

// The player's record: how many of the puzzles are solved.
export function recordOf(list) {
  const solved = list.filter((p) => p.solved).length;
  return { solved, total: list.length };
}
