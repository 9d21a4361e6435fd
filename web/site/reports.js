// The search's report as the engine writes it in MESSAGE lines, taken into what the page keeps
// of a search: its depth lines, oldest first, and the candidates of its last finished depth.
// It knows nothing of the page; squares are {x, y}.

function parseSquare(word) {
  const [x, y] = word.split(',').map(Number);
  return { x, y };
}

// A MESSAGE line of the search, "depth d move x,y score s nodes n time t pv x,y …", or
// "candidates depth d x,y s x,y s …" before a finished iteration's line, taken into a report
// ({rows, pending, candidates}: the page's search, or the review's). True for a depth line.
export function takeReport(report, text) {
  const f = text.split(' ');
  if (f[0] === 'candidates') {
    const list = [];
    for (let i = 3; i + 1 < f.length; i += 2) list.push({ ...parseSquare(f[i]), score: f[i + 1] });
    report.pending = { depth: Number(f[2]), list };
    return false;
  }
  if (f[0] !== 'depth') return false;
  const field = (name) => f[f.indexOf(name) + 1];
  const depth = Number(field('depth'));
  const finished = report.pending !== null && report.pending.depth === depth;
  if (finished) report.candidates = report.pending.list;
  report.pending = null;
  const pvAt = f.indexOf('pv');
  report.rows.push({
    depth,
    finished,
    move: parseSquare(field('move')),
    score: field('score'),
    nodes: Number(field('nodes')),
    ms: Number(field('time')),
    pv: pvAt >= 0 ? f.slice(pvAt + 1).map(parseSquare) : [],
  });
  return true;
}
