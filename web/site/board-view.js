// The board as the page draws it, in SVG: the grid, the coordinates and one target square a
// point (they change only with the size), and over them a position with its marks. It knows
// nothing of the game's rules or of the engine: the page tells it what to draw.
import { colourOf, columnName, squareName } from './game.js';

const SVG = 'http://www.w3.org/2000/svg';
const CELL = 40;
const MARGIN = 50; // room for the coordinates outside the stones of the edge lines
const STONE = CELL * 0.46;

function element(name, attributes, parent) {
  const node = document.createElementNS(SVG, name);
  for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, value);
  parent.appendChild(node);
  return node;
}

function pointX(x) {
  return MARGIN + x * CELL;
}
function pointY(y) {
  return MARGIN + y * CELL;
}

function starPoints(size) {
  if (size < 9) return [];
  const edge = size >= 13 ? 3 : 2;
  const far = size - 1 - edge,
    mid = (size - 1) / 2;
  const points = [
    [edge, edge],
    [edge, far],
    [far, edge],
    [far, far],
  ];
  if (size % 2 === 1) points.push([mid, mid]);
  return points;
}

export class BoardView {
  constructor(svg) {
    this.svg = svg;
    this.layers = null;
  }

  drawGrid(n) {
    const { svg } = this;
    const extent = 2 * MARGIN + (n - 1) * CELL;
    svg.replaceChildren();
    svg.setAttribute('viewBox', `0 0 ${extent} ${extent}`);
    svg.dataset.size = String(n);
    const defs = element('defs', {}, svg);
    for (const [id, inner, outer] of [
      ['black-stone', '#5a5a5a', '#0d0d0d'],
      ['white-stone', '#ffffff', '#d6d0c4'],
    ]) {
      const gradient = element('radialGradient', { id, cx: '35%', cy: '35%', r: '65%' }, defs);
      element('stop', { offset: '0%', 'stop-color': inner }, gradient);
      element('stop', { offset: '100%', 'stop-color': outer }, gradient);
    }
    const grid = element('g', { class: 'grid', 'aria-hidden': 'true' }, svg);
    for (let i = 0; i < n; ++i) {
      element('line', { x1: pointX(0), y1: pointY(i), x2: pointX(n - 1), y2: pointY(i) }, grid);
      element('line', { x1: pointX(i), y1: pointY(0), x2: pointX(i), y2: pointY(n - 1) }, grid);
    }
    for (const [x, y] of starPoints(n))
      element('circle', { class: 'star', cx: pointX(x), cy: pointY(y), r: 4 }, grid);
    for (let i = 0; i < n; ++i) {
      for (const y of [MARGIN / 2 - 6, extent - MARGIN / 2 + 6]) {
        element('text', { class: 'coord', x: pointX(i), y }, grid).textContent = columnName(i);
      }
      for (const x of [MARGIN / 2 - 6, extent - MARGIN / 2 + 6]) {
        element('text', { class: 'coord', x, y: pointY(i) }, grid).textContent = String(n - i);
      }
    }
    // A click anywhere in a square plays its point: each target is the whole square.
    const targets = element('g', { class: 'points', 'aria-hidden': 'true' }, svg);
    for (let y = 0; y < n; ++y) {
      for (let x = 0; x < n; ++x) {
        element(
          'rect',
          {
            class: 'point',
            x: pointX(x) - CELL / 2,
            y: pointY(y) - CELL / 2,
            width: CELL,
            height: CELL,
            'data-x': x,
            'data-y': y,
            'data-name': squareName({ x, y }, n),
          },
          targets,
        );
      }
    }
    const marks = element('g', { class: 'marks', 'aria-hidden': 'true' }, svg);
    const preview = element('circle', { class: 'preview', r: STONE, visibility: 'hidden' }, svg);
    const cursor = element('rect', { class: 'cursor', width: CELL, height: CELL, rx: 4 }, svg);
    this.layers = { size: n, marks, preview, cursor };
  }

  // Draws a position: `moves` the stones in play order (the first black), `five` the winning
  // line or null, `numbers` whether stones show their move numbers, `hint` a square or null,
  // `candidates` squares with a label and a title, `ghost` a line of play drawn as numbered pale
  // stones whose first is `ghostPlayer`'s, `forbidden` squares black may not play (a small cross
  // each), `threats` squares ringed by kind ('win', 'four' or 'three') with a title, `cursor`
  // the keyboard cursor's square.
  draw({
    size,
    moves,
    five,
    numbers,
    hint,
    candidates,
    ghost,
    ghostPlayer,
    forbidden = [],
    threats = [],
    cursor,
  }) {
    if (!this.layers || this.layers.size !== size) this.drawGrid(size);
    const { marks } = this.layers;
    marks.replaceChildren();
    const winning = new Set((five || []).map((s) => `${s.x},${s.y}`));
    moves.forEach((m, i) => {
      const colour = colourOf(i % 2);
      const stone = element(
        'circle',
        {
          class: `stone ${colour}${winning.has(`${m.x},${m.y}`) ? ' winning' : ''}`,
          cx: pointX(m.x),
          cy: pointY(m.y),
          r: STONE,
          'data-x': m.x,
          'data-y': m.y,
          'data-move': i + 1,
        },
        marks,
      );
      element('title', {}, stone).textContent = `${i + 1}. ${squareName(m, size)}`;
    });
    if (five) {
      const a = five[0],
        b = five[five.length - 1];
      element(
        'line',
        { class: 'five', x1: pointX(a.x), y1: pointY(a.y), x2: pointX(b.x), y2: pointY(b.y) },
        marks,
      );
    }
    const last = moves[moves.length - 1];
    if (last) {
      // A dot on the last stone, or a ring around it when the stone shows its number.
      element(
        'circle',
        numbers
          ? { class: 'last ring', cx: pointX(last.x), cy: pointY(last.y), r: CELL * 0.5 }
          : { class: 'last', cx: pointX(last.x), cy: pointY(last.y), r: 5 },
        marks,
      );
    }
    if (numbers) {
      // Over the five's line, so that it never hides a number.
      moves.forEach((m, i) => {
        element(
          'text',
          { class: `number on-${colourOf(i % 2)}`, x: pointX(m.x), y: pointY(m.y) },
          marks,
        ).textContent = String(i + 1);
      });
    }
    for (const f of forbidden) {
      const d = CELL * 0.16;
      const cross = element(
        'path',
        {
          class: 'forbidden',
          'data-name': squareName(f, size),
          d:
            `M${pointX(f.x) - d} ${pointY(f.y) - d}L${pointX(f.x) + d} ${pointY(f.y) + d}` +
            `M${pointX(f.x) + d} ${pointY(f.y) - d}L${pointX(f.x) - d} ${pointY(f.y) + d}`,
        },
        marks,
      );
      element('title', {}, cross).textContent = `${squareName(f, size)}: forbidden for black`;
    }
    for (const t of threats) {
      const ring = element(
        'circle',
        {
          class: `threat ${t.kind}`,
          'data-name': squareName(t, size),
          cx: pointX(t.x),
          cy: pointY(t.y),
          r: CELL * 0.3,
        },
        marks,
      );
      element('title', {}, ring).textContent = t.title;
    }
    if (hint)
      element(
        'circle',
        { class: 'hint', cx: pointX(hint.x), cy: pointY(hint.y), r: CELL * 0.4 },
        marks,
      );
    candidates.forEach((c, i) => {
      const g = element(
        'g',
        { class: `candidate${i === 0 ? ' first' : ''}`, 'data-name': squareName(c, size) },
        marks,
      );
      element('circle', { cx: pointX(c.x), cy: pointY(c.y), r: CELL * 0.36 }, g);
      element('text', { x: pointX(c.x), y: pointY(c.y) }, g).textContent = c.label;
      element('title', {}, g).textContent = c.title;
    });
    (ghost || []).forEach((m, i) => {
      const colour = colourOf((ghostPlayer + i) % 2);
      element(
        'circle',
        { class: `ghost ${colour}`, cx: pointX(m.x), cy: pointY(m.y), r: STONE },
        marks,
      );
      element(
        'text',
        { class: `number on-${colour}`, x: pointX(m.x), y: pointY(m.y) },
        marks,
      ).textContent = String(i + 1);
    });
    this.layers.cursor.setAttribute('x', pointX(cursor.x) - CELL / 2);
    this.layers.cursor.setAttribute('y', pointY(cursor.y) - CELL / 2);
  }

  // The nearest point to a position on the screen, or null off the board.
  pointAt(clientX, clientY) {
    const matrix = this.svg.getScreenCTM();
    if (!matrix || !this.layers) return null;
    const p = new DOMPoint(clientX, clientY).matrixTransform(matrix.inverse());
    const x = Math.round((p.x - MARGIN) / CELL),
      y = Math.round((p.y - MARGIN) / CELL);
    const n = this.layers.size;
    return x >= 0 && y >= 0 && x < n && y < n ? { x, y } : null;
  }

  // A pale stone of `player` on the square under the pointer, or none (square null).
  preview(square, player) {
    const preview = this.layers?.preview;
    if (!preview) return;
    if (!square) {
      preview.setAttribute('visibility', 'hidden');
      return;
    }
    preview.setAttribute('cx', pointX(square.x));
    preview.setAttribute('cy', pointY(square.y));
    preview.setAttribute('class', `preview ${colourOf(player)}`);
    preview.setAttribute('visibility', 'visible');
  }
}
