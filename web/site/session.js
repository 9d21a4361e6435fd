// What the page keeps of a session in the browser (the game, its lines, its review and the
// settings) and what it takes back: a kept session is read as untrusted, every part checked
// and a game replayed as legal moves only. It knows nothing of the page.
import { MIN_SIZE, MAX_SIZE, gameFromMoves, isDate } from './game.js';
import { withLineKept } from './lines.js';
import { markMoves } from './review.js';

// The storage key of the session.
export const KEPT = 'quintet';

// A session as it is stored: `game` is the line shown, `mainline` the game's own moves while a
// variation is shown (else null), `variations` the other lines, `review` a finished review of
// the line shown or null, `ladder` the number of levels, `settings` the page's choices.
export function keptSession({ game, settings, ...parts }) {
  const { size, rule, moves, seed, date } = game;
  return { size, rule, moves, seed, date, ...parts, ...settings };
}

// The first session one of the storages holds, or null (storage off, or something else there).
export function readStored(storages, key = KEPT) {
  for (const storage of storages) {
    try {
      const kept = JSON.parse(storage.getItem(key) || 'null');
      if (kept && typeof kept === 'object') return kept;
    } catch {
      /* storage is off, or holds something else */
    }
  }
  return null;
}

// Writes the session to every storage that takes it, unless it is the text last written
// (`written`); returns the text.
export function store(storages, kept, written = null, key = KEPT) {
  const text = JSON.stringify(kept);
  if (text === written) return text;
  for (const storage of storages) {
    try {
      storage.setItem(key, text);
    } catch {
      /* storage is off */
    }
  }
  return text;
}

// Whether a kept value is a move list.
const isLine = (moves) =>
  Array.isArray(moves) && moves.every((m) => m && Number.isInteger(m.x) && Number.isInteger(m.y));

// A kept session read back: {level, settings, game, trunk, mainline, variations, review,
// human}; game is null when none was kept that could be played. `ladder` is the number of
// levels now, `fouls` the rules check for a renju game (game.js).
export function sessionFrom(kept, ladder, fouls = null) {
  if (!kept || typeof kept !== 'object') return null;
  // Kept before the ladder had five levels: 1, 2, 3 and 4 are now 1, 3, 4 and 5.
  const level = kept.ladder ? kept.level : [0, 1, 3, 4, 5][kept.level];
  const session = {
    level: Number.isInteger(level) && level >= 1 && level <= ladder ? level : null,
    settings: {
      time: kept.time,
      study: Boolean(kept.study),
      numbers: Boolean(kept.numbers),
      candidates: kept.candidates !== false,
      threats: Boolean(kept.threats),
      confirm: Boolean(kept.confirm),
      format: typeof kept.format === 'string' ? kept.format : null,
    },
    game: null,
    human: kept.human === 1 ? 1 : 0,
  };
  const playable =
    Number.isInteger(kept.size) &&
    kept.size >= MIN_SIZE &&
    kept.size <= MAX_SIZE &&
    isLine(kept.moves);
  if (!playable) return session;
  const game = gameFromMoves(kept.size, kept.moves, kept.rule, fouls);
  if (Number.isInteger(kept.seed)) game.seed = kept.seed;
  if (isDate(kept.date)) game.date = kept.date;
  // The lines beside the one shown, as legal as a game of the page's own.
  const lineOf = (moves) =>
    isLine(moves) ? gameFromMoves(game.size, moves, game.rule, fouls).moves : null;
  const mainline = lineOf(kept.mainline?.moves);
  const trunk = mainline ?? game.moves;
  let variations = [];
  for (const line of Array.isArray(kept.variations) ? kept.variations : []) {
    const moves = lineOf(line);
    if (moves) variations = withLineKept(variations, trunk, moves);
  }
  const kr = kept.review;
  const review =
    kr && kr.record === game.record() && Array.isArray(kr.values) && Array.isArray(kr.best)
      ? {
          ...kr,
          deep: Array.isArray(kr.deep) ? kr.deep : [],
          running: false,
          marks: markMoves(kr.values, Array.isArray(kr.deep) ? kr.deep : []),
        }
      : null;
  return { ...session, game, trunk, mainline, variations, review };
}
