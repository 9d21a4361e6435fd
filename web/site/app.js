// The page: the board, the controls and the conversation with the engine.

import { BoardView } from './board-view.js';
import { ANALYSIS, Engine, LEVELS } from './engine.js';
import { decisiveFour, steadyValue, valueThrough, verdict, winChance } from './evaluation.js';
import { FORMATS, writeRecord } from './records.js';
import { branchPoint, branchedAt, lineLabels, openedLine } from './lines.js';
import { keptSession, readStored, sessionFrom, store } from './session.js';
import { takeReport } from './reports.js';
import { Scheduler } from './scheduler.js';
import { Panels } from './views.js';
import { statusOf, undoTarget } from './status.js';
import { depthOf, puzzleAt, puzzlesFrom, recordOf, tryHolds, withPuzzlesOf } from './puzzles.js';
import {
  CONFIRM_DEPTH,
  REVIEW_DEPTH,
  blackChance,
  isBlunder,
  markMoves,
  summaryOf,
} from './review.js';
import {
  Game,
  MAX_SIZE,
  MIN_SIZE,
  RULES,
  capitalised,
  colourOf,
  countOf,
  gameFromLink,
  gameFromMoves,
  gameFromRecord,
  linkHash,
  squareName,
} from './game.js';

const PUZZLES = 'quintet-puzzles'; // and of the puzzles kept from reviews
const RANKED = 5; // the candidate moves an analysis ranks
const MARK_SIGN = { blunder: '??', mistake: '?' }; // a reviewed move's mark in words

const $ = (id) => document.getElementById(id);
const board = $('board');
const view = new BoardView(board);
const statusLine = $('status');
const analysisBody = $('analysis').querySelector('tbody');

const state = {
  game: new Game(15),
  rule: 'freestyle',
  human: 0, // the player the person plays: 0 black (first), 1 white
  moveTimeMs: 1000,
  level: LEVELS.length,
  view: null, // the number of moves shown when stepping back; null at the newest
  hint: null, // a square the engine suggests for the person, and the moves it is for
  hintFor: null,
  search: null, // the position the analysis lines belong to: {moves, player, shown}
  rows: [], // the search's report lines, oldest first
  candidates: [], // the best root moves of its last finished iteration
  pending: null, // a candidates line waiting for its depth line
  ghost: null, // a line of play drawn on the board
  marked: null, // with Confirm moves, the square a first click marked
  // The review of the game: {record, values, best, deep, marks, running}; values[k] and
  // best[k] are position k's steady value and the engine's move there (the deeper search's for
  // a move that looked like a blunder), deep[k] the deeper values around move k.
  review: null,
  // A puzzle being solved: the kept puzzle's fields, its position as a game, the squares tried
  // ({x, y, holds}), the try being searched, what was said of the last one, whether the answer
  // is shown and whether it came from the list of puzzles. The game waits meanwhile.
  puzzle: null,
  puzzlesOpen: false,
  // The game's own moves while a variation is shown ({moves}), else null, and the other lines
  // kept beside the game and the line shown (move lists from the empty board).
  mainline: null,
  variations: [],
  cursor: { x: 7, y: 7 },
  said: '', // what the engine last did, for the status line
  ready: false,
  failed: null,
  // The engine's rules check for renju (fouls.js), and whether the kept game has been opened:
  // nothing is stored before that, so that a reload cannot lose the game.
  fouls: null,
  restored: false,
};

const engine = new Engine({
  onProgress: showProgress,
  onReady: (version) => {
    $('version').textContent = version;
    state.ready = true;
    document.body.classList.remove('loading');
    begin();
  },
  onFailure: (error) => {
    if (state.ready) return;
    state.failed = error.message;
    document.body.classList.remove('loading');
    refresh();
  },
});

// Once the engine answers and the kept game is open, the engine plays if it is its turn.
function begin() {
  if (!state.ready || !state.restored) return;
  const { game } = state;
  if (!game.over && shown() === game.moves.length && toMoveAt(shown()) !== state.human) {
    engineTurn();
  } else {
    refresh();
  }
}

const scheduler = new Scheduler(engine);
const panels = new Panels();

const shown = () => state.view ?? state.game.moves.length;
const toMoveAt = (n) => n % 2;
const busy = () => scheduler.task === 'move' || scheduler.task === 'hint';

// The position shown, with the hint, the candidate moves and a hovered line of play over it.
function drawMarks() {
  if (state.puzzle) return drawPuzzle();
  const { game } = state;
  const count = shown();
  const atEnd = count === game.moves.length;
  const here = searchIsHere();
  const ghost = state.ghost && boardInView() ? lineFromHere(state.ghost) : null;
  const forbidden = ghost ? [] : shownGame().forbiddenPoints();
  const ordinal = ['best', '2nd', '3rd', '4th', '5th'];
  view.draw({
    size: game.size,
    moves: game.moves.slice(0, count),
    five: atEnd ? game.five : null,
    numbers: $('numbers').checked,
    hint: state.hint && state.hintFor === count && atEnd ? state.hint : null,
    candidates:
      here && $('candidates').checked && !ghost
        ? state.candidates.slice(0, state.search.ranked).map((c, i) => ({
            ...c,
            label: String(i + 1),
            title:
              `${squareName(c, game.size)}: the engine's ${ordinal[i] ?? `${i + 1}th`} choice` +
              ` (${shortScore(c.score, state.search.player)})`,
          }))
        : [],
    ghost,
    ghostPlayer: toMoveAt(count),
    forbidden,
    threats: ghost ? [] : threatMarks(),
    cursor: state.cursor,
  });
}

// The squares a four decides, and with Show threats on, the fours and open threes of the side
// that moved last with the squares that answer them.
function threatMarks() {
  const position = shownGame();
  if (position.over) return [];
  const n = position.size;
  const marks = new Map();
  const mark = (square, kind, title) => {
    const key = `${square.x},${square.y}`;
    if (!marks.has(key)) marks.set(key, { ...square, kind, title });
  };
  const better = reviewedBetterMove();
  if (better) mark(better.square, 'better', better.title);
  const decided = decisiveFour(position);
  for (const square of decided?.squares ?? [])
    mark(square, decided.winner === position.toMove ? 'win' : 'four', decided.text);
  if ($('threats').checked) {
    const other = 1 - position.toMove;
    const { fives, openFours } = position.threatsOf(other);
    const Other = capitalised(colourOf(other));
    for (const square of fives)
      mark(square, 'four', `${squareName(square, n)}: ${Other}'s four; block here`);
    for (const square of openFours)
      mark(square, 'three', `${squareName(square, n)}: answers ${Other}'s three`);
  }
  return [...marks.values()];
}

// The review of the game on the board, or null when there is none or it is of other moves.
function currentReview() {
  const { review, game } = state;
  return review && review.record === game.record() ? review : null;
}

// At the position before a blunder or a mistake, the engine's own move there.
function reviewedBetterMove() {
  const review = currentReview();
  const k = shown();
  const mark = review?.marks?.[k];
  const best = review?.best[k];
  const played = state.game.moves[k];
  if (!mark?.kind || !best || (best.x === played.x && best.y === played.y)) return null;
  const n = state.game.size;
  return {
    square: best,
    title: `${squareName(best, n)}: the engine's move here (the game's ${squareName(played, n)} was a ${mark.kind})`,
  };
}

// The review box: progress while it runs, then Black's chance over the game with the marked
// moves, and who made how many.
function showReview() {
  const review = currentReview();
  $('review-box').hidden = !review;
  $('review').textContent = review?.running ? 'Stop review' : 'Review';
  if (!review) return;
  const n = state.game.moves.length;
  const progress = $('review-progress');
  progress.max = n + 1;
  progress.value = review.values.length;
  progress.hidden = !review.running;
  const count = shown();
  panels.draw('graph', [n, count, review.values, review.marks ?? []], () =>
    drawGraph(review, n, count),
  );
  const value = review.values[count];
  $('graph').setAttribute(
    'aria-label',
    `Evaluation graph: move ${count} of ${n}` +
      (value ? `, Black's chance ${Math.round(100 * blackChance(value, count))}%` : ''),
  );
  if (review.running) {
    $('review-summary').textContent = `Reviewing position ${review.values.length} of ${n + 1}…`;
  } else {
    const [black, white] = summaryOf(review.marks ?? []);
    const said = ({ blunders, mistakes }) =>
      blunders + mistakes === 0
        ? 'no mistakes'
        : [blunders && countOf(blunders, 'blunder'), mistakes && countOf(mistakes, 'mistake')]
            .filter(Boolean)
            .join(', ');
    $('review-summary').textContent =
      `Black: ${said(black)}. White: ${said(white)}.` + betterMovesSaid(review);
  }
}

// Black's chance over the reviewed game, its marked moves and the move shown.
function drawGraph(review, n, count) {
  const graph = $('graph');
  const width = 300,
    height = 90;
  graph.setAttribute('viewBox', `0 0 ${width} ${height}`);
  graph.setAttribute('preserveAspectRatio', 'none');
  const x = (k) => (n === 0 ? 0 : (k * width) / n);
  const y = (chance) => 5 + (height - 10) * (1 - chance); // room for the marks at the edges
  const points = [];
  review.values.forEach((value, k) => {
    if (value) points.push(`${x(k).toFixed(1)},${y(blackChance(value, k)).toFixed(1)}`);
  });
  const parts = [`<line class="half" x1="0" y1="${height / 2}" x2="${width}" y2="${height / 2}"/>`];
  if (points.length > 1) {
    parts.push(
      `<polygon class="area" points="0,${height} ${points.join(' ')} ${x(review.values.length - 1)},${height}"/>`,
    );
    parts.push(`<polyline class="curve" points="${points.join(' ')}"/>`);
  }
  (review.marks ?? []).forEach((mark, i) => {
    const after = review.values[i + 1];
    if (mark.kind && after)
      parts.push(
        `<circle class="${mark.kind}" cx="${x(i + 1)}" cy="${y(blackChance(after, i + 1))}" r="4" data-move="${i + 1}"/>`,
      );
  });
  parts.push(`<line class="now" x1="${x(count)}" y1="0" x2="${x(count)}" y2="${height}"/>`);
  graph.innerHTML = parts.join('');
  $('graph-end').textContent = `move ${n}`;
}

// Each marked move with the engine's move there in words: "j7?? — f7 held", "k4? — f5 was
// better", "g6?? — e5 won" where the side had a forced win.
function betterMovesSaid(review) {
  const n = state.game.size;
  const said = [];
  (review.marks ?? []).forEach((mark, i) => {
    const best = review.best[i];
    const played = state.game.moves[i];
    if (!mark.kind || !best || (best.x === played.x && best.y === played.y)) return;
    const sign = MARK_SIGN[mark.kind];
    const what =
      mark.kind === 'mistake' ? 'was better' : review.values[i]?.score === 'win' ? 'won' : 'held';
    said.push(`${squareName(played, n)}${sign} — ${squareName(best, n)} ${what}`);
  });
  return said.length ? ` ${said.join('; ')}.` : '';
}

let reviewEngine = null;
// The search report of the position under review.
const reviewReport = { rows: [], pending: null, candidates: [] };

// The value of a reviewed position for the side to move: lost after a five, even after a draw,
// else the search's steady value, or for a forced move (no depth finished) its report's value.
function reviewedValue(position, rows) {
  if (position.over) return { score: position.five ? 'loss' : 0, depth: 0 };
  const steady = steadyValue(rows);
  if (steady) return steady;
  const last = rows[rows.length - 1];
  if (!last) return null;
  const proof = last.score === 'win' || last.score === 'loss';
  return { score: proof ? last.score : Number(last.score), depth: 0 };
}

// The value of position k of the game and the engine's move there, searched to `depth` by the
// review's engine; throws when the review is stopped or the engine fails.
async function reviewedPosition(game, k, depth) {
  const position = gameFromMoves(game.size, game.moves.slice(0, k), game.rule, state.fouls);
  let move = null;
  if (!position.over) {
    Object.assign(reviewReport, { rows: [], pending: null, candidates: [] });
    move = await reviewEngine.move(
      game.size,
      position.moves,
      k % 2,
      null,
      { maxDepth: depth, maxNode: 0, margin: 0 },
      RULES[game.rule].info,
    );
  }
  return { value: reviewedValue(position, reviewReport.rows), move };
}

// Reviews the game: every position searched to REVIEW_DEPTH by an engine of its own, one after
// the other, so that the page and its own engine stay free; a move that looks like a blunder
// has the positions before and after it searched again to CONFIRM_DEPTH before it is marked.
// Review again stops it.
// A running review stops and keeps what it found.
function stopReview() {
  if (!state.review?.running) return;
  reviewEngine.cancel();
  state.review.running = false;
  state.review.marks = markMoves(state.review.values, state.review.deep);
}

async function review() {
  if (currentReview()?.running) {
    stopReview();
    return refresh();
  }
  const { game } = state;
  const record = game.record();
  const current = { record, values: [], best: [], deep: [], marks: [], running: true };
  state.review = current;
  reviewEngine ??= new Engine({ onProgress: (text) => takeReport(reviewReport, text) });
  refresh();
  for (let k = 0; k <= game.moves.length; ++k) {
    let found;
    try {
      found = await reviewedPosition(game, k, REVIEW_DEPTH);
      const before = current.values[k - 1];
      if (before && found.value && isBlunder(before, found.value)) {
        const deeper = await reviewedPosition(game, k - 1, CONFIRM_DEPTH);
        current.deep[k - 1] = {
          before: deeper.value,
          after: (await reviewedPosition(game, k, CONFIRM_DEPTH)).value,
        };
        current.best[k - 1] = deeper.move;
      }
    } catch {
      return; // stopped, or the engine failed: what is reviewed stays
    }
    if (state.review !== current) return;
    current.values[k] = found.value;
    current.best[k] = found.move;
    current.marks = markMoves(current.values, current.deep);
    showReview();
    drawMarks();
    showMoves();
  }
  current.running = false;
  keepPuzzles(withPuzzlesOf(keptPuzzles(), game, current));
  refresh();
}

// The puzzles kept in the browser, oldest first (with storage off, none last).
const keptPuzzles = () => puzzlesFrom(readStored([localStorage], PUZZLES));
const keepPuzzles = (list) => store([localStorage], list, null, PUZZLES);

// The marked move Retry retries: the move just shown, else the one played from here.
function retryTarget() {
  const review = currentReview();
  if (!review || review.running || state.puzzle) return null;
  const k = shown();
  return [k - 1, k].find((i) => i >= 0 && puzzleAt(state.game, review, i)) ?? null;
}

function retry() {
  const i = retryTarget();
  if (i !== null) startPuzzle(puzzleAt(state.game, currentReview(), i), false);
}

// The game waits while a puzzle is solved; the review's engine judges the tries.
function startPuzzle(puzzle, fromList) {
  endPuzzle();
  scheduler.stop();
  stopReview();
  const game = gameFromMoves(puzzle.size, puzzle.moves, puzzle.rule, state.fouls);
  const fresh = { attempts: [], checking: null, said: '', answerShown: false };
  state.puzzle = { ...puzzle, game, fromList, ...fresh };
  state.cursor = { x: Math.floor(puzzle.size / 2), y: Math.floor(puzzle.size / 2) };
  state.marked = null;
  refresh();
}

function endPuzzle() {
  if (!state.puzzle) return;
  if (state.puzzle.checking) reviewEngine.cancel();
  state.puzzle = null;
  const mid = Math.floor(state.game.size / 2);
  if (state.cursor.x >= state.game.size || state.cursor.y >= state.game.size)
    state.cursor = { x: mid, y: mid };
}

const mayTry = () => state.ready && state.puzzle !== null && state.puzzle.checking === null;

// The task in words: "Black to move: find the forced win (the game's e5 let it go)."
function puzzleTask(p) {
  const n = p.size;
  const side = capitalised(colourOf(p.player)),
    other = colourOf(1 - p.player);
  const played = p.played ? squareName(p.played, n) : null;
  const task = {
    win: `find the forced win${played ? ` (the game's ${played} let it go)` : ''}`,
    hold: `find a move that holds${played ? ` (the game's ${played} let ${other}'s forced win through)` : ''}`,
    better: `find a better move${played ? ` than the game's ${played}` : ''}`,
  }[p.kind];
  return `${side} to move: ${task}.`;
}

function puzzleStatus() {
  const p = state.puzzle;
  if (p.checking) return `Checking ${squareName(p.checking, p.size)}…`;
  return p.said || `${puzzleTask(p)} Click a square to try it.`;
}

// What a try did, in words.
function triedSaid(p, square, holds, found) {
  const n = p.size;
  const name = squareName(square, n);
  const side = colourOf(p.player),
    other = colourOf(1 - p.player);
  const reply = found.move ? ` with ${squareName(found.move, n)}` : '';
  const chance = (value) => Math.round(100 * winChance(value.score));
  if (p.kind === 'win')
    return holds
      ? `${name} wins: ${side} has a forced win after it.`
      : `${name} does not win: ${other} holds${reply}.`;
  if (p.kind === 'hold')
    return holds
      ? `${name} holds: ${other} has no forced win after it.`
      : `${name} does not hold: ${other} wins${reply}.`;
  const mine = 100 - chance(found.value);
  return holds
    ? `${name} is good: ${side} keeps ${mine}%.`
    : `${name} loses too much: ${side}'s chance ${mine}%, where ${chance(p.before)}% was there.`;
}

// A square tried: searched as deep as the move's mark was found, and judged by the same rule.
async function tryInPuzzle(square) {
  const p = state.puzzle;
  if (!mayTry() || p.game.stoneAt(square.x, square.y) >= 0) return;
  const name = squareName(square, p.size);
  if (p.game.forbidden(square)) {
    p.said = `${name} is forbidden for black under renju: it makes ${p.game.forbiddenShape(square)}.`;
    return refresh();
  }
  const before = p.attempts.find((a) => a.x === square.x && a.y === square.y);
  if (before) {
    p.said = `${name} was tried: it ${before.holds ? 'holds' : 'does not hold'}.`;
    return refresh();
  }
  p.checking = square;
  refresh();
  const position = gameFromMoves(p.size, [...p.moves, square], p.rule, state.fouls);
  reviewEngine ??= new Engine({ onProgress: (text) => takeReport(reviewReport, text) });
  let found;
  try {
    found = await reviewedPosition(position, position.moves.length, depthOf(p));
  } catch {
    return; // the puzzle was left, or the engine failed
  }
  if (state.puzzle !== p) return;
  p.checking = null;
  if (!found.value) {
    p.said = `${name} could not be judged: try it again.`;
    return refresh();
  }
  const holds = tryHolds(p, found.value);
  p.attempts.push({ ...square, holds });
  p.said = triedSaid(p, square, holds, found);
  // The player's record: tries until the first that holds.
  const list = keptPuzzles();
  const kept = list.find((k) => k.id === p.id);
  if (kept && !kept.solved) {
    kept.tries += 1;
    kept.solved = holds;
    keepPuzzles(list);
  }
  refresh();
}

function showAnswer() {
  const p = state.puzzle;
  if (!p) return;
  p.answerShown = true;
  p.said = `The engine plays ${squareName(p.answer, p.size)} here.`;
  refresh();
}

// From the list: the next puzzle not yet solved after this one, else the first not solved.
function nextPuzzle() {
  const list = keptPuzzles();
  const at = state.puzzle?.fromList ? list.findIndex((k) => k.id === state.puzzle.id) : -1;
  const next =
    list.slice(at + 1).find((k) => !k.solved) ?? list.slice(0, at + 1).find((k) => !k.solved);
  if (next && next.id !== state.puzzle?.id) return startPuzzle(next, true);
  if (state.puzzle) {
    state.puzzle.said = 'No other puzzle is left to solve.';
    refresh();
  }
}

function drawPuzzle() {
  const p = state.puzzle;
  const n = p.size;
  const marks = p.attempts.map((a) => ({
    ...a,
    kind: a.holds ? 'holds' : 'fails',
    title: `${squareName(a, n)}: ${a.holds ? 'holds' : 'does not hold'}`,
  }));
  if (p.answerShown)
    marks.push({
      ...p.answer,
      kind: 'better',
      title: `${squareName(p.answer, n)}: the engine's move`,
    });
  view.draw({
    size: n,
    moves: p.game.moves,
    five: null,
    numbers: $('numbers').checked,
    hint: null,
    candidates: [],
    ghost: p.checking ? [p.checking] : null,
    ghostPlayer: p.player,
    forbidden: p.game.forbiddenPoints(),
    threats: marks,
    cursor: state.cursor,
  });
}

function showPuzzle() {
  const p = state.puzzle;
  $('puzzle-box').hidden = !p;
  const target = retryTarget();
  $('retry').hidden = target === null;
  $('retry-note').textContent =
    target === null
      ? ''
      : `Try ${squareName(state.game.moves[target], state.game.size)} (move ${target + 1}) again.`;
  if (!p) return;
  $('back').disabled = $('forward').disabled = true;
  $('step').textContent = 'puzzle';
  $('puzzle-text').textContent =
    puzzleTask(p) + (p.fromList ? '' : ' The game waits: End puzzle goes back to it.');
  $('puzzle-said').textContent = p.checking ? '' : p.said;
  $('puzzle-said').classList.toggle('ok', p.attempts.at(-1)?.holds === true);
  $('show-answer').disabled = p.answerShown;
  $('next-puzzle').hidden = !p.fromList;
}

// The list of kept puzzles with the player's record, while it is open.
function showPuzzles() {
  $('puzzles-box').hidden = !state.puzzlesOpen;
  $('puzzles').setAttribute('aria-expanded', String(state.puzzlesOpen));
  if (!state.puzzlesOpen) return;
  const list = keptPuzzles();
  const { solved, total } = recordOf(list);
  $('puzzles-record').textContent =
    total === 0
      ? 'No puzzles yet: a forced win missed or let through in a game you review is kept here.'
      : `Solved ${solved} of ${total}.`;
  const trying = state.puzzle?.id ?? null;
  panels.draw('puzzles', [list, state.ready, trying], () => drawPuzzles(list, trying));
}

function drawPuzzles(list, trying) {
  const items = list.map((k, i) => {
    const item = document.createElement('li');
    const task = k.kind === 'win' ? 'find the win' : 'hold';
    const tries = k.tries === 1 ? '1 try' : `${k.tries} tries`;
    const how = k.solved ? `solved (${tries})` : k.tries > 0 ? `not solved yet (${tries})` : 'new';
    item.append(
      `${capitalised(colourOf(k.player))} to ${task} · ${k.size} × ${k.size} ${RULES[k.rule]?.label ?? k.rule} · move ${k.moves.length + 1} · ${how}`,
    );
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = 'Try';
    button.setAttribute('aria-label', `Try puzzle ${i + 1}`);
    button.disabled = !state.ready || trying === k.id;
    button.addEventListener('click', () => startPuzzle(k, true));
    item.append(button);
    return item;
  });
  $('puzzles-list').replaceChildren(...items);
}

// The position shown (the game, or an earlier point of it while stepping back), as a game of
// its own: its stones, its rule and whose move it is.
function shownGame() {
  if (state.puzzle) return state.puzzle.game;
  const { game } = state;
  const count = shown();
  if (count === game.moves.length) return game;
  if (state.shownKept?.game !== game || state.shownKept.count !== count) {
    state.shownKept = {
      game,
      count,
      position: gameFromMoves(game.size, game.moves.slice(0, count), game.rule, state.fouls),
    };
  }
  return state.shownKept.position;
}

function stoneAtShown(square) {
  return shownGame().stoneAt(square.x, square.y);
}

// Whether the person may place a stone now, and where.
function personMayPlay() {
  return state.ready && !busy() && !shownGame().over && shownGame().toMove === state.human;
}

function canPlayAt(square) {
  if (state.puzzle) return mayTry() && state.puzzle.game.canPlay(square);
  return personMayPlay() && shownGame().canPlay(square);
}

// A forbidden point of black's in the position shown (renju, black to move).
function forbiddenAt(square) {
  return shownGame().forbidden(square);
}

// Whether most of the board is on the screen: ghost stones are drawn only there.
function boardInView() {
  const box = board.getBoundingClientRect();
  const visible = Math.min(box.bottom, window.innerHeight) - Math.max(box.top, 0);
  return box.height > 0 && visible >= box.height / 2;
}

// While a game goes on the engine's own search is out of view unless Show analysis is on: what
// the person asks for (Hint, Analyse, Review) is shown, and so is everything once it is over.
function analysisHidden() {
  return (
    !$('show-analysis').checked && !state.game.over && state.search !== null && !state.search.asked
  );
}

function searchIsHere() {
  return (
    state.search !== null &&
    !analysisHidden() &&
    state.search.moves === shown() &&
    state.rows.length > 0
  );
}

// The moves of a line of play still to come in the position shown (the engine may have played
// its first already), or null when the line does not lead through it.
function lineFromHere(pv) {
  if (!state.search) return null;
  const played = shown() - state.search.moves;
  if (played < 0 || played > pv.length) return null;
  const moves = state.game.moves;
  for (let i = 0; i < played; ++i) {
    const m = moves[state.search.moves + i];
    if (m.x !== pv[i].x || m.y !== pv[i].y) return null;
  }
  return pv.slice(played);
}

// A score for `player` as the analysis table shows it: from the person's side, a hundredth of
// the engine's units with a sign, or who wins.
function shortScore(score, player) {
  if (score === 'win' || score === 'loss') {
    const winner = score === 'win' ? player : 1 - player;
    return `${capitalised(colourOf(winner))} wins`;
  }
  const mine = player === state.human ? Number(score) : -Number(score);
  const value = mine / 100;
  return `${value > 0 ? '+' : ''}${value.toFixed(1)}`;
}

// The bar and its words: a finished game or a four decides them; else the search's steady value
// as a win chance from the person's side.
function showEvaluation() {
  const bar = $('eval-bar'),
    text = $('eval-text');
  const { human } = state;
  const position = shownGame();
  bar.dataset.person = colourOf(human);
  const show = (words, share) => {
    text.textContent = words;
    const value = share === null ? 50 : Math.round(100 * share);
    bar.style.setProperty('--share', `${value}%`);
    bar.setAttribute('aria-valuenow', String(value));
    bar.setAttribute('aria-valuetext', share === null ? `${words}; no evaluation yet` : words);
  };
  const decidedFor = (winner) => (winner === human ? 1 : 0);
  if (state.puzzle) return show('Hidden while you solve the puzzle', null);
  if (position.five)
    return show(`${capitalised(colourOf(position.winner))} has won`, decidedFor(position.winner));
  if (position.over) return show('A draw', 0.5);
  const decided = decisiveFour(position);
  if (decided && decided.winner !== null) return show(decided.text, decidedFor(decided.winner));
  if (analysisHidden()) return show(decided ? decided.text : 'Hidden during play', null);
  // The search's value, or else the review's of this position.
  const searched = steadyOfSearch();
  const reviewed = searched ? null : currentReview()?.values[shown()];
  const steady = searched ?? reviewed;
  if (!steady) return show(decided ? decided.text : '—', null);
  const { score, depth } = steady;
  const player = searched ? state.search.player : toMoveAt(shown());
  const chance = winChance(score);
  const personChance = player === human ? chance : 1 - chance;
  let words = verdict(score, player);
  if (score === 'win' || score === 'loss') {
    const newest = searched && newestFinished(state.rows);
    const line = newest ? lineFromHere(newest.pv).map((m) => squareName(m, position.size)) : [];
    if (line.length > 0) words += `: ${line.join(' ')}`;
  } else {
    // The share is the favoured side's; "about even" names that side.
    const ahead = chance >= 0.5 ? player : 1 - player;
    const share = `${Math.round(100 * Math.max(chance, 1 - chance))}%`;
    words += words === 'About even' ? ` (${capitalised(colourOf(ahead))} ${share})` : ` (${share})`;
  }
  if (decided) words = `${decided.text}. ${words}`;
  show(`${words} · ${searched ? `depth ${depth}` : 'review'}`, personChance);
}

// The newest row of a finished depth, or undefined.
function newestFinished(rows) {
  return rows.findLast((r) => r.finished);
}

// The search's steady value when its lines lead through the position shown, or null.
function steadyOfSearch() {
  if (!state.search) return null;
  return valueThrough(state.rows, (pv) => lineFromHere(pv) !== null);
}

function showRows() {
  const hidden = analysisHidden();
  const rows = hidden || !state.search ? [] : state.rows;
  panels.draw('rows', [rows, state.search?.player, state.game.size], () => drawRows(rows));
  if (hidden) {
    $('rate').textContent =
      "The engine's analysis is hidden during play: Hint or Analyse shows it, and so does Show analysis.";
    return;
  }
  const newest = state.rows[state.rows.length - 1];
  $('rate').textContent =
    newest && newest.ms > 0
      ? `${Math.round((newest.nodes * 1000) / newest.ms).toLocaleString('en')} nodes a second, ` +
        `${newest.nodes.toLocaleString('en')} nodes in ${(newest.ms / 1000).toFixed(1)} s`
      : '';
}

// The search's lines, newest first: each shows its line of play on the board while pointed at.
function drawRows(rows) {
  analysisBody.replaceChildren();
  const n = state.game.size;
  // Newest first: the top line is the search as it stands.
  for (const r of [...rows].reverse()) {
    const row = document.createElement('tr');
    row.tabIndex = 0;
    const cells = [
      String(r.depth),
      squareName(r.move, n),
      shortScore(r.score, state.search.player),
      r.pv.map((m) => squareName(m, n)).join(' '),
    ];
    for (const cell of cells) row.appendChild(document.createElement('td')).textContent = cell;
    row.lastChild.classList.add('line');
    const draw = () => {
      state.ghost = r.pv;
      drawMarks();
    };
    // On a small screen the board may be scrolled away: a line tapped brings it back.
    row.addEventListener('click', () => {
      if (!boardInView()) board.scrollIntoView({ block: 'center' });
      draw();
    });
    const clear = () => {
      if (state.ghost === r.pv) {
        state.ghost = null;
        drawMarks();
      }
    };
    // A mouse shows the line while over the row; a touch shows it until another is touched.
    row.addEventListener('pointerenter', (e) => e.pointerType === 'mouse' && draw());
    row.addEventListener('focus', draw);
    row.addEventListener('pointerleave', (e) => e.pointerType === 'mouse' && clear());
    row.addEventListener('blur', clear);
    analysisBody.appendChild(row);
  }
}

function showMoves() {
  const { game } = state;
  const count = shown();
  const from = state.mainline ? branchPoint(state.mainline.moves, game.moves) : Infinity;
  const marks = (currentReview()?.marks ?? []).map((m) => m?.kind ?? null);
  panels.draw('moves', [game.size, game.record(), from, marks], () => drawMoves(from, marks));
  showCurrentMove(count);
  const rule = RULES[game.rule];
  $('rule-note').textContent = `${rule.label}: ${rule.about}.`;
  $('variation').hidden = !state.mainline;
  if (state.mainline)
    $('variation-text').textContent =
      `A variation from move ${from + 1} (marked); the game's own ` +
      `${countOf(state.mainline.moves.length, 'move')} are kept.`;
  showLines();
  $('back').disabled = count === 0;
  $('forward').disabled = count === game.moves.length;
  $('step').textContent =
    count === game.moves.length ? '' : `move ${count} of ${game.moves.length}`;
}

// The game's moves as buttons, a variation's (from `from` on) and the reviewed marks shown.
function drawMoves(from, marks) {
  const list = $('moves');
  const { game } = state;
  list.replaceChildren();
  game.moves.forEach((m, i) => {
    const item = document.createElement('li');
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = squareName(m, game.size);
    const reviewed = marks[i];
    button.className =
      colourOf(i % 2) + (i >= from ? ' variation' : '') + (reviewed ? ` ${reviewed}` : '');
    button.setAttribute(
      'aria-label',
      `Move ${i + 1}, ${colourOf(i % 2)} ${squareName(m, game.size)}${i >= from ? ', variation' : ''}${reviewed ? `, ${reviewed}` : ''}`,
    );
    button.addEventListener('click', () => goTo(i + 1));
    item.appendChild(button);
    list.appendChild(item);
  });
}

// The move shown is the list's current one, in view inside the list without scrolling the page;
// the buttons stay, and so does the focus among them.
function showCurrentMove(count) {
  const list = $('moves');
  const buttons = list.querySelectorAll('button');
  buttons.forEach((button, i) => {
    if (i + 1 === count) button.setAttribute('aria-current', 'step');
    else button.removeAttribute('aria-current');
  });
  const current = buttons[count - 1];
  if (current) {
    const top = current.offsetTop; // the list is the offset parent
    if (top < list.scrollTop) list.scrollTop = top;
    else if (top + current.offsetHeight > list.scrollTop + list.clientHeight)
      list.scrollTop = top + current.offsetHeight - list.clientHeight;
  }
}

// The status line for the page as it stands.
function statusText() {
  return statusOf({
    failed: state.failed,
    ready: state.ready,
    puzzle: state.puzzle ? puzzleStatus() : null,
    task: scheduler.task,
    game: state.game,
    shown: shown(),
    human: state.human,
    said: state.said,
  });
}

function refresh() {
  const { game } = state;
  drawMarks();
  state.marked = null;
  view.preview(null);
  // Written only when it changed, so that a selection in it stays.
  const record = writeRecord(theGame(), $('record-format').value);
  if ($('record').value !== record) $('record').value = record;
  $('record-note').hidden = !state.mainline;
  document.body.classList.toggle('thinking', scheduler.task !== null);
  board.classList.toggle('locked', !personMayPlay());
  const usable = state.ready;
  $('hint').disabled = !usable || !personMayPlay() || shown() !== game.moves.length;
  $('undo').disabled = !usable || (!busy() && undoTarget(shown(), state.human) === null);
  $('analyse').disabled = !usable || busy();
  $('analyse').textContent = scheduler.task === 'analyse' ? 'Stop' : 'Analyse';
  $('review').disabled = !usable || game.moves.length === 0;
  if (state.puzzle) {
    for (const id of ['hint', 'undo', 'analyse', 'review']) $(id).disabled = true;
    board.classList.toggle('locked', !mayTry());
  }
  $('new-game').disabled = !usable;
  $('setup').disabled = !usable;
  statusLine.classList.toggle('result', game.over && shown() === game.moves.length);
  const text = statusText();
  if (statusLine.textContent !== text) statusLine.textContent = text;
  showEvaluation();
  showRows();
  showMoves();
  showReview();
  showPuzzle();
  showPuzzles();
  describeCursor();
  save();
}

// Back to the newest position, with nothing left of the last search or hint.
function showNewest() {
  state.view = null;
  state.hint = null;
  state.said = '';
  clearAnalysis();
}

function clearAnalysis() {
  state.search = null;
  state.rows = [];
  state.candidates = [];
  state.pending = null;
  state.ghost = null;
}

function showProgress(text) {
  // A level below full strength plays from a shallow search of its own: the page shows only
  // full-strength values, so its report is not taken.
  if (!state.search?.shown) return;
  if (!takeReport(state, text)) return;
  drawMarks();
  showEvaluation();
  showRows();
}

// Asks the engine to search the position shown for `player`: its move, a hint or an analysis;
// null when the request was stopped or replaced, or the engine failed.
async function ask(task, player) {
  clearAnalysis();
  const { game } = state;
  const count = shown();
  state.search = {
    moves: count,
    player,
    shown: task !== 'move' || state.level === LEVELS.length,
    asked: task !== 'move',
    // An analysis ranks its best moves by values searched for each; a move or a hint knows
    // only its best move's, the others' are bounds.
    ranked: task === 'analyse' ? RANKED : 1,
  };
  const level =
    task === 'analyse'
      ? ANALYSIS
      : task === 'hint'
        ? LEVELS[LEVELS.length - 1]
        : LEVELS[state.level - 1];
  const time = task === 'analyse' ? null : state.moveTimeMs;
  const move = scheduler.run(
    task,
    game.size,
    game.moves.slice(0, count),
    player,
    time,
    level,
    RULES[game.rule].info,
    game.seed,
    state.search.ranked,
  );
  refresh();
  try {
    return await move;
  } catch (error) {
    statusLine.textContent = `The engine failed: ${error.message}`;
    return null;
  }
}

async function engineTurn() {
  const { game } = state;
  state.view = null;
  if (game.over || game.toMove === state.human) return refresh();
  const move = await ask('move', 1 - state.human);
  if (move && game === state.game && game.canPlay(move)) {
    game.play(move);
    state.said = `Quintet played ${squareName(move, game.size)}. `;
  }
  refresh();
}

function play(square) {
  if (state.puzzle) return tryInPuzzle(square);
  if (personMayPlay() && stoneAtShown(square) < 0 && forbiddenAt(square)) {
    statusLine.textContent = `${squareName(square, state.game.size)} is forbidden for black under renju: it makes ${shownGame().forbiddenShape(square)}.`;
    return;
  }
  if (!canPlayAt(square)) return;
  if (scheduler.task === 'analyse') scheduler.stop();
  const { game } = state;
  // A move at an earlier point starts a variation; the line left is kept beside it.
  if (shown() < game.moves.length) {
    const tree = branchedAt(treeOf(), shown());
    state.mainline = tree.mainline && { moves: tree.mainline };
    state.variations = tree.variations;
    game.truncate(shown());
  }
  showNewest();
  game.play(square);
  engineTurn();
}

// Back from a variation to the game, at the point where the variation left it.
function backToGame() {
  if (state.mainline) openLine(null);
}

// Another line shown: a kept variation (its index) or the game (null). The line left is kept,
// and the board shows the point where the two part.
function openLine(index) {
  scheduler.stop();
  const { game } = state;
  const tree = openedLine(treeOf(), index);
  const line = gameFromMoves(game.size, tree.moves, game.rule, state.fouls);
  line.seed = game.seed;
  line.date = game.date;
  state.game = line;
  state.mainline = tree.mainline && { moves: tree.mainline };
  state.variations = tree.variations;
  showNewest();
  state.view = tree.view;
  refresh();
}

// The lines as lines.js takes them.
function treeOf() {
  return {
    moves: state.game.moves,
    mainline: state.mainline?.moves ?? null,
    variations: state.variations,
  };
}

// The kept variations under Moves, each a button that shows it, named where it leaves the tree.
function showLines() {
  const { game } = state;
  const trunk = state.mainline?.moves ?? game.moves;
  const labels = lineLabels(state.variations, trunk, game.size);
  panels.draw('lines', labels, () => drawLines(labels));
}

function drawLines(labels) {
  const items = labels.map((label, i) => {
    const item = document.createElement('li');
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'line';
    button.textContent = label;
    button.addEventListener('click', () => openLine(i));
    item.append(button);
    return item;
  });
  $('lines').replaceChildren(...items);
  $('lines-box').hidden = items.length === 0;
}

// The game itself, whatever line is shown: what its record and its link give. A mainline is
// never changed once made, so its game is replayed once.
const mainGames = new WeakMap();
function theGame() {
  const { game, mainline } = state;
  if (!mainline) return game;
  if (!mainGames.has(mainline)) {
    const main = gameFromMoves(game.size, mainline.moves, game.rule, state.fouls);
    main.date = game.date;
    mainGames.set(mainline, main);
  }
  return mainGames.get(mainline);
}

// With Confirm moves on, a first click or tap marks the square and a second one there plays it.
function onBoardClick(event) {
  const square = view.pointAt(event.clientX, event.clientY);
  if (!square) return;
  state.cursor = square;
  if ($('confirm').checked && canPlayAt(square)) {
    const marked = state.marked;
    if (!marked || marked.x !== square.x || marked.y !== square.y) {
      state.marked = square;
      view.preview(square, state.human);
      statusLine.textContent = `${squareName(square, state.game.size)}: tap it again to play, or another square.`;
      return;
    }
  }
  state.marked = null;
  play(square);
}

function onBoardHover(event) {
  if (event.pointerType && event.pointerType !== 'mouse') return;
  if (state.marked) return;
  const square = view.pointAt(event.clientX, event.clientY);
  const player = state.puzzle ? state.puzzle.player : state.human;
  view.preview(square && canPlayAt(square) ? square : null, player);
}

function describeCursor() {
  const game = shownGame();
  const name = squareName(state.cursor, game.size);
  const who = stoneAtShown(state.cursor);
  const content =
    who >= 0
      ? `${colourOf(who)} stone`
      : forbiddenAt(state.cursor)
        ? 'empty, forbidden for black'
        : 'empty';
  const text = `${name}, ${content}`;
  board.setAttribute('aria-label', `Board, ${game.size} by ${game.size}; cursor on ${text}`);
  return text;
}

function onBoardKey(event) {
  const moves = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };
  const n = shownGame().size;
  if (moves[event.key]) {
    const [dx, dy] = moves[event.key];
    state.cursor = {
      x: Math.min(n - 1, Math.max(0, state.cursor.x + dx)),
      y: Math.min(n - 1, Math.max(0, state.cursor.y + dy)),
    };
    drawMarks();
    $('cursor').textContent = describeCursor();
    event.preventDefault();
  } else if (event.key === 'Enter' || event.key === ' ') {
    play(state.cursor);
    event.preventDefault();
  }
}

function onPageKey(event) {
  if (event.ctrlKey || event.metaKey || event.altKey) return;
  const target = event.target;
  if (target.matches?.('input, textarea, select')) return;
  const key = event.key.toLowerCase();
  if (target !== board && event.key === 'ArrowLeft') return goTo(shown() - 1);
  if (target !== board && event.key === 'ArrowRight') return goTo(shown() + 1);
  const button = { u: 'undo', h: 'hint', a: 'analyse', n: 'new-game', r: 'review' }[key];
  if (button && !$(button).disabled) {
    event.preventDefault();
    $(button).click();
  }
}

function goTo(count) {
  const { game } = state;
  if (state.puzzle) endPuzzle();
  if (count < 0 || count > game.moves.length || busy()) return;
  if (scheduler.task === 'analyse') scheduler.stop();
  state.view = count === game.moves.length ? null : count;
  state.hint = null;
  clearAnalysis();
  refresh();
}

function readSettings() {
  state.rule = RULES[$('rule').value] ? $('rule').value : 'freestyle';
  state.human = $('first').value === 'you' ? 0 : 1;
  state.moveTimeMs = Number($('time').value);
  state.level = Number($('level').value);
}

// Every way a game opens (the page loading, a link, a set-up, New game): the game and the side
// the person plays, the controls set to them, and the engine started when it is to move (unless
// `start` is false: the page loading starts it once the engine is ready).
function openGame(game, human, level = null, start = true) {
  scheduler.stop();
  state.puzzle = null;
  if (state.review?.running) reviewEngine.cancel();
  state.review = null;
  state.game = game;
  state.human = human;
  state.mainline = null;
  state.variations = [];
  if (level !== null && LEVELS[level - 1]) {
    state.level = level;
    $('level').value = String(level);
  }
  $('size').value = String(game.size);
  $('rule').value = game.rule;
  $('first').value = human === 0 ? 'you' : 'engine';
  const mid = Math.floor(game.size / 2);
  state.cursor = { x: mid, y: mid };
  showNewest();
  if (state.ready && start) engineTurn();
  else refresh();
}

// A game in progress is not thrown away without asking.
function mayDiscardGame() {
  const { game } = state;
  if (game.moves.length === 0 || game.over) return true;
  return window.confirm('Discard the game in progress and start a new one?');
}

function newGame(event) {
  if (event) event.preventDefault();
  const size = Number($('size').value);
  if (!Number.isInteger(size) || size < MIN_SIZE || size > MAX_SIZE) {
    $('size').reportValidity();
    return;
  }
  if (!mayDiscardGame()) return;
  readSettings();
  $('setup-message').textContent = '';
  openGame(new Game(size, state.rule, state.fouls), state.human);
}

// Takes back the engine's reply and the person's move before it; during a search, the move
// the engine is answering.
function undo() {
  const { game } = state;
  if (scheduler.task === 'move') {
    scheduler.stop();
    game.undo();
  } else if (scheduler.task === 'hint') {
    scheduler.stop();
  } else {
    if (scheduler.task === 'analyse') scheduler.stop();
    const target = undoTarget(shown(), state.human);
    if (target === null) return;
    // Stepped back, Undo steps further back and keeps the game's moves.
    if (shown() < game.moves.length) return goTo(target);
    game.truncate(target);
  }
  showNewest();
  refresh();
}

// A hint is said in the status line. A deeper analysis of the same position stays: its move
// is the hint, and the quick search's move is named when it differs.
async function hint() {
  const { game } = state;
  if (!personMayPlay() || shown() !== game.moves.length) return;
  const kept = searchIsHere()
    ? { search: state.search, rows: state.rows, candidates: state.candidates }
    : null;
  const keptBest = kept && newestFinished(kept.rows);
  const move = await ask('hint', state.human);
  if (!move || game !== state.game) return refresh();
  const name = (m) => squareName(m, game.size);
  const quick = newestFinished(state.rows);
  if (keptBest && keptBest.depth > (quick?.depth ?? 0)) {
    Object.assign(state, kept);
    state.hint = keptBest.move;
    const same = keptBest.move.x === move.x && keptBest.move.y === move.y;
    state.said =
      `Hint: ${name(keptBest.move)} (the analysis at depth ${keptBest.depth}` +
      `${same ? '' : `; a quick search prefers ${name(move)}`}). `;
  } else {
    state.hint = move;
    state.said = `Hint: ${name(move)}. `;
  }
  state.hintFor = game.moves.length;
  refresh();
}

async function analyse() {
  if (scheduler.task === 'analyse') {
    // Stop keeps the lines.
    const { search, rows, candidates } = state;
    scheduler.stop();
    Object.assign(state, { search, rows, candidates });
    return refresh();
  }
  if (busy()) return;
  // A finished position has nothing left to search: the status says how it ended.
  if (shownGame().over) {
    Object.assign(state, { search: null, rows: [], candidates: [] });
    state.said = 'The game is over: nothing is left to analyse. ';
    return refresh();
  }
  const count = shown();
  await ask('analyse', toMoveAt(count));
  refresh();
}

function setUp() {
  const message = $('setup-message');
  const size = Number($('size').value);
  if (!Number.isInteger(size) || size < MIN_SIZE || size > MAX_SIZE)
    return sayInSetup(`Board size must be from ${MIN_SIZE} to ${MAX_SIZE}.`);
  const result = gameFromRecord($('setup-text').value, size, $('rule').value, state.fouls);
  if (result.error) return sayInSetup(result.error);
  const { game } = result;
  const engineNext = $('setup-next').value === 'engine';
  const human = engineNext ? 1 - game.toMove : game.toMove;
  const n = game.size;
  openGame(game, human);
  message.classList.add('ok');
  message.textContent = game.over
    ? `Set up a finished game of ${countOf(game.moves.length, 'move')} on ${n} × ${n}` +
      `${game.five ? `, won by ${colourOf(game.winner)}` : ', a draw'}: step through it with Back and Forward.`
    : `Set up ${countOf(game.moves.length, 'move')} on ${n} × ${n}; you play ${colourOf(human)}` +
      (engineNext ? '; Quintet moves next.' : '.');
}

// The game in the address, so that a link opens it elsewhere:
// #size=15&moves=h8.i9.h10&you=black&level=5.
function linkOf() {
  return `${location.origin}${location.pathname}#${linkHash(theGame(), state.human, state.level)}`;
}

// The game and the settings are kept twice: for this tab (a reload shows its own game) and as
// the last one stored (what a new tab starts from).
let savedText = null; // what the storages hold of this page's session
function save() {
  if (!state.restored) return;
  savedText = store(
    [sessionStorage, localStorage],
    keptSession({
      game: state.game,
      mainline: state.mainline,
      variations: state.variations,
      review: currentReview() && !state.review.running ? state.review : null,
      human: state.human,
      level: state.level,
      ladder: LEVELS.length,
      settings: {
        time: state.moveTimeMs,
        study: $('show-analysis').checked,
        numbers: $('numbers').checked,
        candidates: $('candidates').checked,
        threats: $('threats').checked,
        confirm: $('confirm').checked,
        format: $('record-format').value,
      },
    }),
    savedText,
  );
  const link = linkOf();
  if (location.href !== link) history.replaceState(null, '', link);
}

function restore() {
  const kept = sessionFrom(readStored([sessionStorage, localStorage]), LEVELS.length, state.fouls);
  if (kept) {
    const { settings } = kept;
    if (kept.level !== null) $('level').value = String(kept.level);
    if ([...$('time').options].some((o) => o.value === String(settings.time)))
      $('time').value = String(settings.time);
    $('show-analysis').checked = settings.study;
    $('numbers').checked = settings.numbers;
    $('candidates').checked = settings.candidates;
    $('threats').checked = settings.threats;
    $('confirm').checked = settings.confirm;
    if (FORMATS[settings.format]) $('record-format').value = settings.format;
  }
  readSettings();
  const linked = location.hash ? linkedGame(location.hash) : null;
  const keptGame = kept?.game;
  // The address (the game's own) wins, unless it is the kept game's (a reload keeps its
  // variations).
  const sameAsKept =
    linked &&
    keptGame &&
    linkHash(linked.game, linked.human) ===
      linkHash(gameFromMoves(keptGame.size, kept.trunk, keptGame.rule, state.fouls), kept.human);
  if (linked && !sameAsKept) openGame(linked.game, linked.human, linked.level, false);
  else if (keptGame) {
    openGame(keptGame, kept.human, null, false);
    if (kept.mainline) state.mainline = { moves: kept.mainline };
    state.variations = kept.variations;
    state.review = kept.review;
  } else openGame(state.game, state.human, null, false);
}

// The game of an address, or null; a link that names no game that could have been played is
// answered under Set up a position with what is wrong with it.
function linkedGame(hash) {
  const linked = gameFromLink(hash, state.fouls);
  if (!linked?.error) return linked;
  sayInSetup(linked.error);
  return null;
}

// What is wrong with a record or a link, under Set up a position.
function sayInSetup(problem) {
  const message = $('setup-message');
  message.classList.remove('ok');
  message.textContent = problem;
}

async function copyText(text, done) {
  try {
    await navigator.clipboard.writeText(text);
  } catch {
    const area = document.createElement('textarea');
    area.value = text;
    document.body.appendChild(area);
    area.select();
    document.execCommand('copy');
    area.remove();
  }
  $('copy-message').textContent = done;
  setTimeout(() => {
    $('copy-message').textContent = '';
  }, 2000);
}

board.addEventListener('click', onBoardClick);
board.addEventListener('pointermove', onBoardHover);
board.addEventListener('pointerleave', () => view.preview(null));
board.addEventListener('keydown', onBoardKey);
board.addEventListener('focus', () => {
  $('cursor').textContent = describeCursor();
});
document.addEventListener('keydown', onPageKey);
$('settings').addEventListener('submit', newGame);
$('undo').addEventListener('click', undo);
$('back-to-game').addEventListener('click', backToGame);
$('review').addEventListener('click', review);
// The move of the review's graph under the pointer.
function graphMoveAt(event) {
  const box = $('graph').getBoundingClientRect();
  const n = state.game.moves.length;
  const k = Math.round(((event.clientX - box.left) / box.width) * n);
  return Math.min(n, Math.max(0, k));
}
$('graph').addEventListener('click', (event) => goTo(graphMoveAt(event)));
// A mouse over the graph shows the value of the move under it.
$('graph').addEventListener('pointermove', (event) => {
  const review = currentReview();
  const tip = $('graph-tip');
  if (event.pointerType !== 'mouse' || !review) return;
  const k = graphMoveAt(event);
  const n = state.game.moves.length;
  const value = review.values[k];
  const move = state.game.moves[k - 1];
  const mark = review.marks?.[k - 1]?.kind;
  tip.textContent =
    `Move ${k}` +
    (move
      ? ` (${colourOf((k - 1) % 2)} ${squareName(move, state.game.size)}${MARK_SIGN[mark] ?? ''})`
      : '') +
    (value ? `: Black ${Math.round(100 * blackChance(value, k))}%` : ': not reviewed');
  tip.hidden = false;
  const width = $('graph').getBoundingClientRect().width;
  const at = n === 0 ? 0 : (k / n) * width;
  tip.style.left = `${Math.min(width - tip.offsetWidth / 2, Math.max(tip.offsetWidth / 2, at))}px`;
});
$('graph').addEventListener('pointerleave', () => ($('graph-tip').hidden = true));
$('hint').addEventListener('click', hint);
$('retry').addEventListener('click', retry);
$('puzzles').addEventListener('click', () => {
  state.puzzlesOpen = !state.puzzlesOpen;
  refresh();
  if (state.puzzlesOpen) $('puzzles-box').scrollIntoView({ block: 'nearest' });
});
$('show-answer').addEventListener('click', showAnswer);
$('next-puzzle').addEventListener('click', nextPuzzle);
$('end-puzzle').addEventListener('click', () => {
  endPuzzle();
  refresh();
});
$('analyse').addEventListener('click', analyse);
$('back').addEventListener('click', () => goTo(shown() - 1));
$('forward').addEventListener('click', () => goTo(shown() + 1));
$('show-analysis').addEventListener('change', refresh);
$('numbers').addEventListener('change', refresh);
$('candidates').addEventListener('change', refresh);
$('threats').addEventListener('change', refresh);
$('confirm').addEventListener('change', refresh);
$('setup').addEventListener('click', setUp);
$('copy').addEventListener('click', () => copyText($('record').value, 'Copied.'));
$('record-format').addEventListener('change', refresh);
$('download').addEventListener('click', () => {
  const format = $('record-format').value;
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([$('record').value], { type: 'text/plain' }));
  link.download = `quintet-game.${format === 'psq' ? 'psq' : 'txt'}`;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
});
$('setup-file').addEventListener('change', async () => {
  const file = $('setup-file').files[0];
  if (!file) return;
  $('setup-text').value = await file.text();
  $('setup-file').value = '';
  setUp();
});
for (const [value, label] of Object.entries(FORMATS))
  $('record-format').appendChild(new Option(label, value));
$('link').addEventListener('click', () => copyText(linkOf(), 'Link copied.'));
$('time').addEventListener('change', () => {
  state.moveTimeMs = Number($('time').value);
  save();
});
// A new rule is a new game: one in progress goes only when the person says so.
$('rule').addEventListener('change', () => {
  const { game } = state;
  const rule = RULES[$('rule').value] ? $('rule').value : 'freestyle';
  if (rule === game.rule) return;
  // Before the rules check has loaded the kept game is still to open, and it sets the rule.
  if (!state.restored) return;
  const inProgress = game.moves.length > 0 && !game.over;
  if (
    inProgress &&
    !window.confirm(`Start a new game under ${RULES[rule].label}? The game in progress ends.`)
  ) {
    $('rule').value = game.rule;
    return;
  }
  readSettings();
  $('setup-message').textContent = '';
  openGame(new Game(game.size, rule, state.fouls), state.human);
});
$('level').addEventListener('change', () => {
  state.level = Number($('level').value);
  save();
});
window.addEventListener('hashchange', () => {
  if (!state.restored) return;
  const linked = linkedGame(location.hash);
  if (!linked || location.href === linkOf()) return;
  openGame(linked.game, linked.human, linked.level);
});

if ('serviceWorker' in navigator && location.protocol !== 'file:') {
  navigator.serviceWorker.register('sw.js').catch(() => {
    /* the page works without it */
  });
}

// On a phone the evaluation, the actions and the review sit under the board, in view with it and
// the status line; elsewhere they keep their places in the panel.
const phone = window.matchMedia('(max-width: 760px)');
function placeForScreen() {
  const evaluation = document.querySelector('.evaluation');
  const actions = document.querySelector('.actions');
  const reviewBox = $('review-box');
  if (phone.matches) {
    document.querySelector('.play').append(evaluation, $('puzzle-box'), actions, reviewBox);
  } else {
    $('analysis').closest('.analysis-box').querySelector('h2').after(evaluation);
    $('settings').before($('puzzle-box'));
    $('settings').after(actions);
    document.querySelector('.analysis-box').after(reviewBox);
  }
}
phone.addEventListener('change', placeForScreen);
placeForScreen();
window.addEventListener('scroll', () => state.ghost && drawMarks(), { passive: true });

// The board sizes the engine plays, from the one place they are written.
$('size').min = String(MIN_SIZE);
$('size').max = String(MAX_SIZE);
// The kept game (or the link's) is opened once the rules check has loaded; without it (the
// engine could not be loaded) the page starts from an empty board and keeps nothing.
engine.fouls().then(
  (fouls) => {
    state.fouls = fouls;
    state.restored = true;
    restore();
    if (state.ready) begin();
    else refresh();
  },
  (error) => {
    state.failed ??= error.message;
    document.body.classList.remove('loading');
    refresh();
  },
);
