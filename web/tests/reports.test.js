// The search's MESSAGE lines, taken into the report the page keeps.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { takeReport } from '../site/reports.js';

test('a depth is finished when its candidates came first; other lines are not taken', () => {
  const report = { rows: [], pending: null, candidates: [] };
  const lines = [
    ['nbest 1 depth 5 move 7,7 score 12', false],
    ['candidates depth 5 7,7 12 8,8 -3', false],
    ['depth 5 move 7,7 score 12 nodes 900 time 4 pv 7,7 8,8 9,9', true],
    ['depth 6 move 8,8 score win nodes 1500 time 9 pv 8,8', true],
    ['candidates depth 6 8,8 20', false],
    ['depth 7 move 8,8 score 30 nodes 2000 time 12', true],
  ];
  for (const [line, taken] of lines) assert.equal(takeReport(report, line), taken, line);
  assert.deepEqual(
    report.rows.map((r) => [r.depth, r.finished, r.score]),
    [
      [5, true, '12'],
      [6, false, 'win'],
      [7, false, '30'],
    ],
    'a stopped depth, and one whose candidates named another depth, are not finished',
  );
  assert.deepEqual(report.rows[0].pv, [
    { x: 7, y: 7 },
    { x: 8, y: 8 },
    { x: 9, y: 9 },
  ]);
  assert.deepEqual(report.rows[0].move, { x: 7, y: 7 });
  assert.deepEqual([report.rows[0].nodes, report.rows[0].ms], [900, 4]);
  assert.deepEqual(report.rows[2].pv, [], 'a line without its pv');
  assert.deepEqual(report.candidates, [
    { x: 7, y: 7, score: '12' },
    { x: 8, y: 8, score: '-3' },
  ]);
});
