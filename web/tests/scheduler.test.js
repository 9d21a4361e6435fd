// The page's engine requests: one at a time, and a stopped or replaced one's answer dropped.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Cancelled } from '../site/engine.js';
import { Scheduler } from '../site/scheduler.js';

// An engine whose requests are answered by hand: answer(i, move) or failAt(i, error); cancel()
// rejects the one running with Cancelled, as the page's engine does, unless `deaf`.
function fakeEngine({ deaf = false } = {}) {
  const requests = [];
  return {
    requests,
    cancels: 0,
    move(...args) {
      return new Promise((resolve, reject) => requests.push({ args, resolve, reject }));
    },
    cancel() {
      this.cancels++;
      if (!deaf) requests[requests.length - 1].reject(new Cancelled('cancelled'));
    },
    answer(i, move) {
      requests[i].resolve(move);
    },
    failAt(i, error) {
      requests[i].reject(error);
    },
  };
}

test('a request is answered with its move; the task shows while it runs', async () => {
  const engine = fakeEngine();
  const scheduler = new Scheduler(engine);
  const move = scheduler.run('hint', 15, [], 0);
  assert.equal(scheduler.task, 'hint', 'set before the first await');
  assert.deepEqual(engine.requests[0].args, [15, [], 0]);
  engine.answer(0, { x: 7, y: 7 });
  assert.deepEqual(await move, { x: 7, y: 7 });
  assert.equal(scheduler.task, null);
});

test('a replaced request is answered null, even when its move comes after all', async () => {
  const engine = fakeEngine();
  const scheduler = new Scheduler(engine);
  const first = scheduler.run('analyse');
  const second = scheduler.run('move');
  engine.answer(0, { x: 1, y: 1 }); // late: the second request runs now
  assert.equal(await first, null);
  assert.equal(scheduler.task, 'move', 'the old answer does not clear the new task');
  engine.answer(1, { x: 2, y: 2 });
  assert.deepEqual(await second, { x: 2, y: 2 });
  assert.equal(scheduler.task, null);
});

test('a stopped request is cancelled and answered null; a stop with nothing running does nothing', async () => {
  for (const deaf of [false, true]) {
    const engine = fakeEngine({ deaf });
    const scheduler = new Scheduler(engine);
    scheduler.stop();
    assert.equal(engine.cancels, 0);
    const move = scheduler.run('analyse');
    scheduler.stop();
    assert.equal(scheduler.task, null);
    assert.equal(engine.cancels, 1);
    if (deaf) engine.answer(0, { x: 3, y: 3 }); // an answer that comes anyway is dropped
    assert.equal(await move, null, deaf ? 'an engine that answers anyway' : 'cancelled');
  }
});

test("an engine's failure reaches the caller, and the task is cleared", async () => {
  const engine = fakeEngine();
  const scheduler = new Scheduler(engine);
  const move = scheduler.run('move');
  engine.failAt(0, new Error('the engine stopped'));
  await assert.rejects(move, /the engine stopped/);
  assert.equal(scheduler.task, null);
  // The failure of a request already replaced is no one's.
  const old = scheduler.run('hint');
  const current = scheduler.run('move');
  engine.failAt(1, new Error('late'));
  assert.equal(await old, null);
  assert.equal(scheduler.task, 'move');
  engine.answer(2, { x: 4, y: 4 });
  assert.deepEqual(await current, { x: 4, y: 4 });
});
