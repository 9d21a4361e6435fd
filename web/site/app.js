// The page: the board, the controls and the conversation with the engine.

import { Cancelled, Engine, LEVELS } from './engine.js';
import { Game, MAX_SIZE, MIN_SIZE, columnName, gameFromRecord, squareName } from './game.js';

const SVG = 'http://www.w3.org/2000/svg';
const CELL = 40;
const MARGIN = 36;

const $ = (id) => document.getElementById(id);
const board = $('board');
const statusLine = $('status');
const analysisBody = $('analysis').querySelector('tbody');

const state = {
  game: new Game(15),
  human: 0,          // the player the person plays: 0 black (first), 1 white
  moveTimeMs: 1000,
  level: 4,          // 1 to LEVELS.length, the engine's strength in a game
  hint: null,        // a square the engine suggests for the person
  hintFor: null,     // the number of moves when the hint was asked for
  request: 0,        // counts engine requests, so that a stale answer is ignored
};

const engine = new Engine(showProgress, (version) => { $('version').textContent = version; });

function element(name, attributes, parent) {
  const node = document.createElementNS(SVG, name);
  for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, value);
  parent.appendChild(node);
  return node;
}

function pointX(x) { return MARGIN + x * CELL; }
function pointY(y) { return MARGIN + y * CELL; }

function starPoints(size) {
  if (size < 9) return [];
  const edge = size >= 13 ? 3 : 2;
  const far = size - 1 - edge, mid = (size - 1) / 2;
  const points = [[edge, edge], [edge, far], [far, edge], [far, far]];
  if (size % 2 === 1) points.push([mid, mid]);
  return points;
}

function drawBoard() {
  const { game } = state;
  const n = game.size;
  const extent = 2 * MARGIN + (n - 1) * CELL;
  board.replaceChildren();
  board.setAttribute('viewBox', `0 0 ${extent} ${extent}`);
  board.dataset.size = String(n);

  const defs = element('defs', {}, board);
  for (const [id, inner, outer] of [['black-stone', '#5a5a5a', '#0d0d0d'], ['white-stone', '#ffffff', '#d6d0c4']]) {
    const gradient = element('radialGradient', { id, cx: '35%', cy: '35%', r: '65%' }, defs);
    element('stop', { offset: '0%', 'stop-color': inner }, gradient);
    element('stop', { offset: '100%', 'stop-color': outer }, gradient);
  }

  const grid = element('g', { class: 'grid' }, board);
  for (let i = 0; i < n; ++i) {
    element('line', { x1: pointX(0), y1: pointY(i), x2: pointX(n - 1), y2: pointY(i) }, grid);
    element('line', { x1: pointX(i), y1: pointY(0), x2: pointX(i), y2: pointY(n - 1) }, grid);
  }
  for (const [x, y] of starPoints(n)) element('circle', { class: 'star', cx: pointX(x), cy: pointY(y), r: 4 }, board);
  const coords = element('g', {}, board);
  for (let i = 0; i < n; ++i) {
    for (const y of [MARGIN / 2 - 2, extent - MARGIN / 2 + 2]) {
      element('text', { class: 'coord', x: pointX(i), y }, coords).textContent = columnName(i);
    }
    for (const x of [MARGIN / 2 - 2, extent - MARGIN / 2 + 2]) {
      element('text', { class: 'coord', x, y: pointY(i) }, coords).textContent = String(n - i);
    }
  }

  const stones = element('g', { class: 'stones' }, board);
  const numbers = $('numbers').checked;
  const winning = new Set((game.five || []).map((s) => `${s.x},${s.y}`));
  game.moves.forEach((m, i) => {
    const colour = i % 2 === 0 ? 'black' : 'white';
    const stone = element('circle', {
      class: `stone ${colour}${winning.has(`${m.x},${m.y}`) ? ' winning' : ''}`,
      cx: pointX(m.x), cy: pointY(m.y), r: CELL * 0.46,
      'data-x': m.x, 'data-y': m.y, 'data-move': i + 1,
    }, stones);
    stone.appendChild(document.createElementNS(SVG, 'title')).textContent = `${i + 1}. ${squareName(m, n)}`;
    if (numbers) {
      element('text', { class: `number on-${colour}`, x: pointX(m.x), y: pointY(m.y) }, stones).textContent = String(i + 1);
    }
  });
  const last = game.moves[game.moves.length - 1];
  if (last) {
    // A dot on the last stone, or a ring around it when the stone shows its number.
    element('circle', numbers ? { class: 'last ring', cx: pointX(last.x), cy: pointY(last.y), r: CELL * 0.5 }
                              : { class: 'last', cx: pointX(last.x), cy: pointY(last.y), r: 5 }, board);
  }
  if (game.five) {
    const a = game.five[0], b = game.five[game.five.length - 1];
    element('line', { class: 'five', x1: pointX(a.x), y1: pointY(a.y), x2: pointX(b.x), y2: pointY(b.y) }, board);
  }
  if (state.hint && state.hintFor === game.moves.length) {
    element('circle', { class: 'hint', cx: pointX(state.hint.x), cy: pointY(state.hint.y), r: CELL * 0.4 }, board);
  }

  const points = element('g', { class: 'points' }, board);
  for (let y = 0; y < n; ++y) {
    for (let x = 0; x < n; ++x) {
      const point = element('circle', { class: 'point', cx: pointX(x), cy: pointY(y), r: CELL / 2, 'data-x': x, 'data-y': y }, points);
      point.setAttribute('aria-label', squareName({ x, y }, n));
    }
  }
}

function refresh() {
  const { game } = state;
  drawBoard();
  $('record').value = game.record();
  const thinking = engine.thinking && !state.hinting;
  document.body.classList.toggle('thinking', engine.thinking);
  board.classList.toggle('locked', game.over || game.toMove !== state.human || engine.thinking);
  $('hint').disabled = game.over || game.toMove !== state.human || engine.thinking;
  $('undo').disabled = game.moves.length === 0;
  statusLine.classList.toggle('result', game.over);
  const colour = (player) => (player === 0 ? 'black' : 'white');
  if (game.five) {
    statusLine.textContent = game.winner === state.human ? `You win with five in a row (${colour(state.human)}).`
                                                          : `Quintet wins with five in a row (${colour(1 - state.human)}).`;
  } else if (game.over) {
    statusLine.textContent = 'The board is full: a draw.';
  } else if (thinking) {
    statusLine.textContent = 'Quintet is thinking…';
  } else if (state.hinting) {
    statusLine.textContent = 'Looking for a hint…';
  } else {
    statusLine.textContent = `Your move (${colour(state.human)}).`;
  }
}

function clearAnalysis() {
  analysisBody.replaceChildren();
}

// A MESSAGE line of the search: depth d move x,y score s nodes n time t pv x,y x,y …
function showProgress(text) {
  const f = text.split(' ');
  if (f[0] !== 'depth') return;
  const field = (name) => f[f.indexOf(name) + 1];
  const square = (word) => {
    const [x, y] = word.split(',').map(Number);
    return squareName({ x, y }, state.game.size);
  };
  const nodes = Number(field('nodes')), ms = Number(field('time'));
  const pv = f.indexOf('pv') >= 0 ? f.slice(f.indexOf('pv') + 1).map(square).join(' ') : '';
  const row = document.createElement('tr');
  const rate = ms > 0 ? Math.round((nodes * 1000) / ms).toLocaleString('en') : '—';
  for (const cell of [field('depth'), square(field('move')), field('score'), rate, pv]) {
    row.appendChild(document.createElement('td')).textContent = cell;
  }
  row.lastChild.classList.add('line');
  analysisBody.appendChild(row);
}

// Asks the engine for the move of `player` in the current position.
async function askEngine(player) {
  const id = ++state.request;
  clearAnalysis();
  const { game } = state;
  // A hint is always the engine's best; its own moves are at the game's level.
  const level = player === state.human ? LEVELS[LEVELS.length - 1] : LEVELS[state.level - 1];
  const promise = engine.move(game.size, game.moves, player, state.moveTimeMs, level);
  refresh();
  try {
    const move = await promise;
    return id === state.request ? move : null;
  } catch (error) {
    if (!(error instanceof Cancelled)) statusLine.textContent = `The engine failed: ${error.message}`;
    return null;
  }
}

async function engineTurn() {
  const { game } = state;
  if (game.over || game.toMove === state.human) return refresh();
  const move = await askEngine(1 - state.human);
  if (move && game === state.game && game.canPlay(move)) game.play(move);
  refresh();
}

function onBoardClick(event) {
  const target = event.target;
  if (!target.classList || !target.classList.contains('point')) return;
  const { game } = state;
  if (engine.thinking || game.toMove !== state.human) return;
  const square = { x: Number(target.dataset.x), y: Number(target.dataset.y) };
  if (!game.canPlay(square)) return;
  game.play(square);
  state.hint = null;
  engineTurn();
}

function newGame(event) {
  if (event) event.preventDefault();
  const size = Number($('size').value);
  if (!Number.isInteger(size) || size < MIN_SIZE || size > MAX_SIZE) {
    $('size').reportValidity();
    return;
  }
  engine.cancel();
  state.request++;
  state.game = new Game(size);
  state.human = $('first').value === 'you' ? 0 : 1;
  state.moveTimeMs = Number($('time').value);
  state.level = Number($('level').value);
  saveLevel();
  state.hint = null;
  state.hinting = false;
  clearAnalysis();
  $('setup-message').textContent = '';
  engineTurn();
}

// Takes back the engine's reply and the person's move before it; during a search, the move
// the engine is answering.
function undo() {
  const { game } = state;
  if (engine.thinking) {
    engine.cancel();
    state.request++;
    state.hinting = false;
    if (game.toMove !== state.human) game.undo();
  } else {
    if (game.moves.length > 0 && (game.moves.length - 1) % 2 !== state.human) game.undo();
    if (game.moves.length > 0 && (game.moves.length - 1) % 2 === state.human) game.undo();
  }
  state.hint = null;
  clearAnalysis();
  refresh();
}

async function hint() {
  const { game } = state;
  if (game.over || engine.thinking || game.toMove !== state.human) return;
  state.hinting = true;
  const move = await askEngine(state.human);
  state.hinting = false;
  if (move && game === state.game) {
    state.hint = move;
    state.hintFor = game.moves.length;
  }
  refresh();
}

function setUp() {
  const message = $('setup-message');
  const result = gameFromRecord($('setup-text').value, state.game.size);
  if (result.error) {
    message.classList.remove('ok');
    message.textContent = result.error;
    return;
  }
  engine.cancel();
  state.request++;
  state.game = result.game;
  state.human = result.game.toMove;  // the person takes the side to move
  state.hint = null;
  state.hinting = false;
  clearAnalysis();
  message.classList.add('ok');
  message.textContent = `Set up ${result.game.moves.length} moves; you play ${state.human === 0 ? 'black' : 'white'}.`;
  refresh();
}

async function copyRecord() {
  const text = $('record').value;
  try {
    await navigator.clipboard.writeText(text);
  } catch {
    $('record').select();
    document.execCommand('copy');
  }
  $('copy-message').textContent = 'Copied.';
  setTimeout(() => { $('copy-message').textContent = ''; }, 2000);
}

board.addEventListener('click', onBoardClick);
$('settings').addEventListener('submit', newGame);
$('undo').addEventListener('click', undo);
$('hint').addEventListener('click', hint);
$('numbers').addEventListener('change', refresh);
$('setup').addEventListener('click', setUp);
$('copy').addEventListener('click', copyRecord);
$('time').addEventListener('change', () => { state.moveTimeMs = Number($('time').value); });
$('level').addEventListener('change', () => {
  state.level = Number($('level').value);
  saveLevel();
});

// The chosen level is kept in the browser for the next visit.
function saveLevel() {
  try { localStorage.setItem('quintet-level', String(state.level)); } catch { /* storage off */ }
}
try {
  const kept = Number(localStorage.getItem('quintet-level'));
  if (Number.isInteger(kept) && kept >= 1 && kept <= LEVELS.length) $('level').value = String(kept);
} catch { /* storage off */ }

newGame();
