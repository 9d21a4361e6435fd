// The page's requests to its engine, one at a time: a new request replaces the one running, and
// the answer of a request that was stopped or replaced is dropped, so that a late answer never
// lands on a position the page has left.
import { Cancelled } from './engine.js';

export class Scheduler {
  // `engine` answers move(...) with a promise and stops it with cancel() (engine.js).
  constructor(engine) {
    this.engine = engine;
    this.task = null; // what the request running is for ('move', 'hint', 'analyse'), or null
    this.request = 0; // counts requests, so that a stale answer is known
  }

  // Asks the engine for its move with move()'s arguments, for `task`: the move, or null when the
  // request was stopped or replaced before it came; an engine's failure is thrown. The task is
  // set before the first await, so that the page can show it at once.
  async run(task, ...args) {
    const id = ++this.request;
    this.task = task;
    try {
      const move = await this.engine.move(...args);
      return id === this.request ? move : null;
    } catch (error) {
      if (error instanceof Cancelled || id !== this.request) return null;
      throw error;
    } finally {
      if (id === this.request) this.task = null;
    }
  }

  // Stops the request running, if any; its answer is dropped.
  stop() {
    if (this.task === null) return;
    this.engine.cancel();
    this.request++;
    this.task = null;
  }
}
