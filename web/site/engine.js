// The page's side of the engine: requests in the brain protocol to a worker, answers back as
// promises. One request at a time; cancel() stops a search at once by replacing the worker.
// The worker's script, the module's loader and its code are fetched once, so that replacing the
// worker needs no network: the page keeps working offline once it has loaded.

import { foulsFrom } from './fouls.js';

export class Cancelled extends Error {}

// The strength levels, weakest first: each below full strength searches a few plies and plays
// one of its best four moves within a margin of the best value (the engine's units), chosen by
// the game's seed, so that games differ; the last is the engine's full strength and its own
// move (the measured ladder is in the README).
export const LEVELS = [
  { maxDepth: 1, maxNode: 0, margin: 300 },
  { maxDepth: 1, maxNode: 0, margin: 100 },
  { maxDepth: 2, maxNode: 0, margin: 60 },
  { maxDepth: 4, maxNode: 0, margin: 30 },
  { maxDepth: 0, maxNode: 0, margin: 0 },
];

// An analysis searches as deep as the engine goes, with no time limit, until it is stopped.
export const ANALYSIS = { maxDepth: 30, maxNode: 0, margin: 0 };
const NO_LIMIT_MS = 2147483647;

async function fetchAssets() {
  const get = async (name) => {
    const response = await fetch(name);
    if (!response.ok) throw new Error(`${name}: ${response.status}`);
    return response;
  };
  const [worker, loader, wasm] = await Promise.all([
    get('engine-worker.js').then((r) => r.blob()),
    get('quintet.js').then((r) => r.blob()),
    get('quintet.wasm').then((r) => r.arrayBuffer()),
  ]);
  return { worker: URL.createObjectURL(worker), loader: URL.createObjectURL(loader), wasm };
}

export class Engine {
  // onProgress(line) gets the search's MESSAGE lines of the current request as they come;
  // onReady(version) is called once the engine has answered its first request (ABOUT), and
  // onFailure(error) when it cannot be loaded or stops working.
  constructor({ onProgress, onReady, onFailure }) {
    this.onProgress = onProgress;
    this.onReady = onReady;
    this.onFailure = onFailure;
    this.ready = false;
    this.current = null;
    this.assets = fetchAssets();
    this.worker = null;
    this.start();
    this.post('ABOUT\n');
  }

  start() {
    // Messages posted before the assets arrive wait in this promise chain, in order.
    this.worker = this.assets.then(({ worker, loader, wasm }) => {
      const w = new Worker(worker);
      this.active = w;
      w.onmessage = (event) => this.receive(w, event.data);
      w.onerror = (event) => {
        if (w !== this.active) return;
        const error = new Error(event.message || 'the engine stopped');
        this.fail(error);
        this.onFailure?.(error);
      };
      w.postMessage({ loader, wasm: wasm.slice(0) });
      return w;
    });
    this.worker.catch((error) => {
      this.fail(error);
      this.onFailure?.(error);
    });
  }

  // The rules check of the page's own board (fouls.js): a second instance of the module, on the
  // page's thread, from the assets the worker was given.
  async fouls() {
    const { loader, wasm } = await this.assets;
    await new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = loader;
      script.onload = resolve;
      script.onerror = () => reject(new Error('the engine module did not load'));
      document.head.append(script);
    });
    return foulsFrom(globalThis.createQuintet, wasm.slice(0));
  }

  post(text) {
    this.worker.then((w) => w.postMessage(text));
  }

  // The engine's move for the side to move in a position given as moves in play order, the
  // engine playing `player` (0 the first mover, 1 the second), at a strength level (its INFO
  // lines, see LEVELS) with the game's seed, under a rule (INFO rule's value): a promise of
  // {x, y}. moveTimeMs null searches without a time limit. With `ranked` above 1 the best
  // `ranked` root moves each get a value searched for it (yxnbest), not a bound, and the
  // candidates lines rank them by it.
  move(
    size,
    moves,
    player,
    moveTimeMs,
    level = LEVELS[LEVELS.length - 1],
    rule = 0,
    seed = 0,
    ranked = 1,
  ) {
    if (this.current) this.cancel();
    const lines = moves.map((m, i) => `${m.x},${m.y},${i % 2 === player ? 1 : 2}`);
    const position =
      ranked > 1 ? ['YXBOARD', ...lines, 'DONE', `YXNBEST ${ranked}`] : ['BOARD', ...lines, 'DONE'];
    const text = [
      `START ${size}`,
      `INFO rule ${rule}`,
      `INFO timeout_turn ${moveTimeMs ?? NO_LIMIT_MS}`,
      `INFO time_left ${NO_LIMIT_MS}`,
      'INFO show_detail 2',
      `INFO max_depth ${level.maxDepth}`,
      `INFO max_node ${level.maxNode}`,
      `INFO choice_margin ${level.margin}`,
      `INFO choice_seed ${seed}`,
      ...position,
      '',
    ].join('\n');
    return new Promise((resolve, reject) => {
      this.current = { resolve, reject, started: false };
      this.post(text);
    });
  }

  get thinking() {
    return this.current !== null;
  }

  cancel() {
    if (!this.current) return;
    this.worker.then((w) => w.terminate());
    this.active = null;
    this.fail(new Cancelled('cancelled'));
    this.start();
  }

  receive(worker, line) {
    if (typeof line === 'object') {
      const error = new Error(line.failed);
      this.fail(error);
      this.onFailure?.(error);
      return;
    }
    const about = /^name="Quintet", version="([^"]*)"/.exec(line);
    if (about) {
      if (!this.ready) {
        this.ready = true;
        this.onReady?.(about[1]);
      }
      return;
    }
    const request = this.current;
    if (!request || worker !== this.active) return; // a replaced worker
    if (!request.started) {
      // The reply to START comes first.
      if (line === 'OK') request.started = true;
      else this.fail(new Error(`the engine did not start a game: ${line}`));
      return;
    }
    if (line.startsWith('MESSAGE ')) return this.onProgress(line.slice(8));
    const move = /^(\d+),(\d+)$/.exec(line);
    if (!move) return this.fail(new Error(`the engine answered ${line}`));
    this.current = null;
    request.resolve({ x: Number(move[1]), y: Number(move[2]) });
  }

  fail(error) {
    const request = this.current;
    this.current = null;
    if (request) request.reject(error);
  }
}
