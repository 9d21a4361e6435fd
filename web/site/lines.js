// The game and its variations as a tree of lines: each line is a whole move list from the
// empty board, and lines that start alike share their first moves, so a line leaves the tree
// where it parts from the line nearest it. The game's own line is the trunk. It knows nothing
// of the page; squares are {x, y}.
import { squareName } from './game.js';

const same = (a, b) => a.x === b.x && a.y === b.y;

// How many first moves two lines share.
export function branchPoint(a, b) {
  let i = 0;
  while (i < a.length && i < b.length && same(a[i], b[i])) ++i;
  return i;
}

// Whether line a is the start of line b (or b itself).
export const isStartOf = (a, b) => a.length <= b.length && branchPoint(a, b) === a.length;

// The variations with `line` kept among them: nothing changes when the trunk or a kept line
// already holds it, and a kept line that is the start of it gives way to it.
export function withLineKept(variations, trunk, line) {
  if (line.length === 0 || isStartOf(line, trunk) || variations.some((v) => isStartOf(line, v)))
    return variations;
  return [...variations.filter((v) => !isStartOf(v, line)), line.map((m) => ({ x: m.x, y: m.y }))];
}

// Each kept line in words, from where it leaves the tree: the game's trunk, or an earlier line
// of the list that it follows further ("From move 5 of variation 1: o15 a2 (2 moves)").
export function lineLabels(lines, trunk, size) {
  return lines.map((line, i) => {
    let at = branchPoint(line, trunk),
      parent = -1;
    lines.slice(0, i).forEach((other, j) => {
      const shared = branchPoint(line, other);
      if (shared > at) [at, parent] = [shared, j];
    });
    const rest = line.slice(at);
    const names = rest.slice(0, 3).map((m) => squareName(m, size));
    const more = rest.length > 3 ? ' …' : '';
    const where =
      parent < 0 ? `From move ${at + 1}` : `From move ${at + 1} of variation ${parent + 1}`;
    return `${where}: ${names.join(' ')}${more} (${rest.length} ${rest.length === 1 ? 'move' : 'moves'})`;
  });
}

// The tree as the page holds it: `moves` the line shown, `mainline` the game's own line while a
// variation is shown (null while the game itself is), `variations` the other lines kept.

// The tree once a move is played after the first `at` moves of the line shown: a move before
// its end starts a new line, and the line left is kept (the game's as the mainline, a
// variation among the others). The move is then played on the first `at` moves.
export function branchedAt({ moves, mainline, variations }, at) {
  if (at >= moves.length) return { mainline, variations };
  if (!mainline) return { mainline: moves.map((m) => ({ x: m.x, y: m.y })), variations };
  return { mainline, variations: withLineKept(variations, mainline, moves) };
}

// The tree with another line shown, a kept variation (its index) or the game (null): the line
// left is kept, and `view` is where the line shown leaves the tree (the game's point where a
// variation left it, else where the variation opened parts from the others), null at its end.
export function openedLine({ moves, mainline, variations }, index) {
  const trunk = mainline ?? moves;
  const target = index === null ? trunk : variations[index];
  let kept = variations.filter((_, i) => i !== index);
  if (mainline) kept = withLineKept(kept, trunk, moves);
  const parts =
    index === null
      ? branchPoint(moves, target)
      : Math.max(...[trunk, ...kept].map((other) => branchPoint(target, other)));
  return {
    moves: target,
    mainline: index === null ? null : trunk,
    variations: kept,
    view: parts >= target.length ? null : parts,
  };
}
