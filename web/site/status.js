// What the status line says, and where Undo goes: words from the page's state, without a page.
import { RULES, colourOf, idleRunThrough, squareName } from './game.js';

const LENGTHS = { 6: 'six', 7: 'seven', 8: 'eight', 9: 'nine' };

// What the rule decided of the last move, when it made a line that wins nothing: "d1 made six
// in a row, which wins nothing under Standard. "
export function idleRunSaid(game) {
  const last = game.moves[game.moves.length - 1];
  if (!last) return '';
  const run = idleRunThrough(last, game.size, (x, y) => game.stoneAt(x, y), game.rule);
  if (!run) return '';
  const made =
    run.length === 5
      ? 'a five blocked at both ends'
      : `${LENGTHS[run.length] ?? run.length} in a row`;
  return `${squareName(last, game.size)} made ${made}, which wins nothing under ${RULES[game.rule].label}. `;
}

// The status line: `failed` why the engine could not be loaded (or null), `ready` whether it
// has answered, `puzzle` a puzzle's own status (null when none is being solved), `task` what the
// engine is doing ('move', 'hint', 'analyse' or null), `game` and `shown` the game and the
// number of its moves shown, `human` the person's player (0 black), `said` what the engine last
// did ("Quintet played h9. ").
export function statusOf({ failed, ready, puzzle, task, game, shown, human, said }) {
  if (failed) return `The engine could not be loaded (${failed}). Reload the page to try again.`;
  if (!ready) return 'Loading the engine…';
  if (puzzle !== null) return puzzle;
  if (task === 'analyse') return 'Analysing… (Stop keeps the lines)';
  if (task === 'move') return 'Quintet is thinking…';
  if (task === 'hint') return 'Looking for a hint…';
  const total = game.moves.length;
  if (shown < total) {
    return shown % 2 === human
      ? `Move ${shown} of ${total}: play here to go on from this point, or step forward.`
      : `Move ${shown} of ${total}: Quintet's move here; step on, or Analyse.`;
  }
  if (game.five) {
    return game.winner === human
      ? `${said}You win with five in a row (${colourOf(human)}).`
      : `${said}Quintet wins with five in a row (${colourOf(1 - human)}).`;
  }
  if (game.rule === 'renju' && total >= 200) return `${said}200 moves under renju: a draw.`;
  if (game.over) return `${said}The board is full: a draw.`;
  const words = said + idleRunSaid(game);
  if (shown % 2 !== human) return `${words}Quintet's move: press Analyse, or Undo.`;
  return `${words}Your move (${colourOf(human)}).`;
}

// Where Undo goes from the position after `shown` moves: back before the engine's reply and the
// person's move it answered, to a position with the person (`human`) to move; null when there
// is none.
export function undoTarget(shown, human) {
  let n = shown;
  if (n > 0 && (n - 1) % 2 !== human) --n; // the engine's reply
  if (n > 0 && (n - 1) % 2 === human) --n; // the person's move it answered
  return n % 2 === human && n < shown ? n : null;
}
