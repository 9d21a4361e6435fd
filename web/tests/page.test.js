// The page in a real browser (Debian's chromium through playwright-core), used as a person
// would: clicks on the board and the buttons, keys, text typed into the boxes. Every wait is
// for a state of the page, never a fixed time.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serve } from './serve.js';

const here = dirname(fileURLToPath(import.meta.url));
const site = resolve(process.env.QUINTET_SITE || join(here, '../../build-web/site'));
const shots = resolve(process.env.QUINTET_SCREENSHOTS || join(site, '../screenshots'));
mkdirSync(shots, { recursive: true });

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'])
    .toString()
    .trim();
}

let browser, server, url;
let page, errors;
// The answer to the page's questions (window.confirm), and the questions asked.
let dialogAnswer = true;
let dialogs = [];

before(async () => {
  ({ server, url } = await serve(site));
  browser = await chromium.launch({
    executablePath: chromiumPath(),
    args: [
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
});

after(async () => {
  await page?.context().close();
  await browser?.close();
  server?.close();
});

const ready = () =>
  page.waitForFunction(
    () =>
      !document.body.classList.contains('loading') &&
      /Your move|win|draw/.test(document.getElementById('status').textContent),
    null,
    { timeout: 20000 },
  );

// Each test opens a page of its own in a new browser profile (the page before it is closed),
// at the page's address or at a link to a game (`size=15&moves=h8.i9&you=black`).
async function openPage(viewport = { width: 1280, height: 900 }, options = {}) {
  await page?.context().close();
  const context = await browser.newContext({ viewport, ...options });
  page = await context.newPage();
  errors = [];
  dialogs = [];
  dialogAnswer = true;
  page.on('dialog', (dialog) => {
    dialogs.push(dialog.message());
    return dialogAnswer ? dialog.accept() : dialog.dismiss();
  });
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  await page.goto(options.at ?? url);
  await ready();
}

const openGame = (link, viewport) => openPage(viewport, { at: `${url}#${link}` });

const stones = () => page.locator('#board .stone').count();
const status = () => page.locator('#status').textContent();
const point = (name) => page.locator(`#board .point[data-name="${name}"]`);
const record = () => page.inputValue('#record');

async function waitForStones(n, timeout = 5000) {
  await page.waitForFunction(
    (count) => document.querySelectorAll('#board .stone').length === count,
    n,
    { timeout },
  );
}

async function waitForStatus(pattern, timeout = 5000) {
  await page.waitForFunction(
    (source) => new RegExp(source).test(document.getElementById('status').textContent),
    pattern.source,
    { timeout },
  );
}

async function setUp(moves, next = 'you') {
  await page.fill('#setup-text', moves);
  await page.selectOption('#setup-next', next);
  await page.click('#setup');
}

async function newGame({
  size = '15',
  first = 'you',
  time = '500',
  level = '5',
  rule = 'freestyle',
} = {}) {
  await page.fill('#size', size);
  await page.selectOption('#rule', rule);
  await page.selectOption('#first', first);
  await page.selectOption('#time', time);
  await page.selectOption('#level', level);
  await page.click('#new-game');
}

// The centre of a point on the screen, and the size of a square there.
async function pointOnScreen(name) {
  const box = await point(name).boundingBox();
  return { x: box.x + box.width / 2, y: box.y + box.height / 2, cell: box.width };
}

test('the page loads with an empty board and no script errors', async () => {
  await openPage();
  assert.equal(await stones(), 0);
  assert.equal(await page.locator('#board').getAttribute('data-size'), '15');
  assert.equal(await page.locator('#board .point').count(), 225);
  assert.match(await status(), /^Your move \(black\)/);
  await page.waitForFunction(() => document.getElementById('version').textContent !== '');
  assert.match(
    await page.locator('#version').textContent(),
    /^\d+\.\d+\.\d+$/,
    'the version from ABOUT',
  );
  assert.deepEqual(errors, []);
});

test('a click places a stone; the engine answers in time and the status line says where', async () => {
  await openPage();
  await point('h8').click();
  assert.equal(await page.locator('#board .stone[data-move="1"]').getAttribute('data-x'), '7');
  const start = Date.now();
  await waitForStones(2, 1000 + 1000);
  const elapsed = Date.now() - start;
  assert.ok(elapsed <= 2000, `answered after ${elapsed} ms`);
  const reply = page.locator('#board .stone[data-move="2"]');
  const x = Number(await reply.getAttribute('data-x')),
    y = Number(await reply.getAttribute('data-y'));
  assert.ok(x >= 0 && x < 15 && y >= 0 && y < 15 && !(x === 7 && y === 7));
  const played = (await reply.locator('title').textContent()).replace(/^2\. /, '');
  assert.equal(await status(), `Quintet played ${played}. Your move (black).`);
  assert.match(await record(), /^h8 [a-o]\d+$/);
  assert.deepEqual(errors, []);
});

test('a level is chosen and kept; at full strength the newest analysis line starts with the move played, below it no line is shown', async () => {
  await openPage();
  await page.getByLabel('Show analysis').check();
  for (const level of ['3', '5']) {
    await newGame({ level, time: '1000' });
    await point('h8').click();
    await waitForStones(2, 3000);
    const played = (await page.locator('#board .stone[data-move="2"] title').textContent()).replace(
      /^2\. /,
      '',
    );
    const newest = page.locator('#analysis tbody tr').first();
    if (level === '5') {
      // Full strength plays its search's move.
      assert.equal(await newest.locator('td').nth(1).textContent(), played, `level ${level}`);
      const line = (await newest.locator('td.line').textContent()).split(' ');
      assert.equal(line[0], played, 'the line of play starts with the move played');
    } else {
      // A level's own shallow search is not shown: the page's values are full strength.
      assert.equal(await page.locator('#analysis tbody tr').count(), 0, 'no line of the level');
      assert.doesNotMatch(await page.locator('#eval-text').textContent(), /depth/);
    }
  }
  await page.selectOption('#level', '3');
  await page.reload();
  await ready();
  assert.equal(await page.inputValue('#level'), '3', 'the level is kept over a reload');
  assert.deepEqual(errors, []);
});

// Play keeps the engine's thinking out of view: nothing of its own search is shown while the
// game goes on, what the person asks for is, and Show analysis brings it all back.
test('during play the analysis is hidden unless asked: Hint and Analyse show theirs, Show analysis shows everything', async () => {
  await openPage();
  await point('h8').click();
  await waitForStones(2, 3000);
  const hidden = async (why) => {
    assert.equal(await page.locator('#eval-text').textContent(), 'Hidden during play', why);
    assert.equal(await page.locator('#analysis tbody tr').count(), 0, why);
    assert.equal(await page.locator('#board .candidate').count(), 0, why);
    assert.match(await page.locator('#rate').textContent(), /hidden during play/, why);
  };
  await hidden("the engine's reply");
  await page.getByRole('button', { name: 'Hint' }).click();
  await waitForStatus(/^Hint: [a-o]\d+/);
  assert.ok((await page.locator('#analysis tbody tr').count()) > 0, "the hint's search is shown");
  // A hint's search values its best move alone (the others' are bounds): one candidate.
  assert.equal(await page.locator('#board .candidate').count(), 1, 'the best move only');
  assert.match(await page.locator('#eval-text').textContent(), /depth \d+$/);
  const hinted = (await status()).match(/^Hint: ([a-o]\d+)/)[1];
  await point(hinted).click();
  await waitForStones(4, 3000);
  await hidden('the next reply');
  await page.getByLabel('Show analysis').check();
  assert.ok((await page.locator('#analysis tbody tr').count()) > 0, "the reply's search");
  assert.match(await page.locator('#eval-text').textContent(), /depth \d+$/);
  await page.reload();
  await ready();
  assert.ok(await page.getByLabel('Show analysis').isChecked(), 'kept over a reload');
  await page.getByLabel('Show analysis').uncheck();
  // A finished game hides nothing.
  await setUp('h8 a1 i8 a3 j8 a5 k8 a7');
  await waitForStatus(/Your move/);
  await point('l8').click();
  await waitForStatus(/You win/);
  assert.equal(await page.locator('#eval-text').textContent(), 'Black has won');
  assert.doesNotMatch(await page.locator('#rate').textContent(), /hidden/);
  assert.deepEqual(errors, []);
});

test('a five is announced and its line highlighted; then nothing more can be played', async () => {
  await openPage();
  await setUp('h8 a1 i8 a3 j8 a5 k8 a7');
  assert.match(await page.locator('#setup-message').textContent(), /8 moves .*you play black/);
  assert.equal(await stones(), 8);
  await point('l8').click();
  await waitForStatus(/You win/);
  assert.equal(await page.locator('#board .five').count(), 1);
  assert.equal(await page.locator('#board .stone.winning').count(), 5);
  await point('c3').click();
  assert.equal(await stones(), 9, 'no move after the five');
  assert.deepEqual(errors, []);
});

const fourInARow = 'size=15&moves=h8.a1.i8.a3.j8.a5.k8.a7&you=black';

test('undo after a five restores the previous position', async () => {
  await openGame(fourInARow);
  await point('l8').click();
  await waitForStatus(/You win/);
  await page.click('#undo');
  assert.equal(await stones(), 8);
  assert.equal(await page.locator('#board .five').count(), 0);
  assert.equal(await record(), 'h8 a1 i8 a3 j8 a5 k8 a7');
  assert.match(await status(), /^Your move \(black\)/);
});

test('a list that is not a position to play from gets a message and changes nothing', async () => {
  await openGame(fourInARow);
  for (const [text, message] of [
    ['h8 zz9', /not a square/],
    ['h8 h8', /played twice/],
    ['h8 p3', /off the 15 × 15 board/],
    ['', /Paste a move list/],
    ['a1 a15 b2 b15 c3 c15 d4 d15 e5 h8', /already won at move 9; h8 comes after it/],
  ]) {
    await setUp(text);
    assert.match(await page.locator('#setup-message').textContent(), message, text);
    assert.equal(await stones(), 8, text);
  }
});

test('a hint is shown on the board and not played', async () => {
  await openGame(fourInARow);
  await page.click('#hint');
  await page.waitForSelector('#board .hint', { timeout: 3000 });
  assert.equal(await stones(), 8);
  assert.match(await status(), /Your move/);
});

test('a button is handled while the engine thinks', async () => {
  await openPage();
  await newGame({ time: '5000' });
  await point('h8').click();
  await page.waitForFunction(() => document.body.classList.contains('thinking'));
  assert.match(await status(), /thinking/);
  await page.check('#numbers');
  assert.equal(
    await page.locator('#board .number').count(),
    1,
    'move numbers appear while the engine thinks',
  );
  const start = Date.now();
  await page.click('#undo');
  assert.equal(await stones(), 0);
  assert.ok(Date.now() - start < 1000);
  assert.match(await status(), /^Your move/);
  await page.uncheck('#numbers');
  // The engine was replaced to stop its search; the new one needs no network.
  await page.context().setOffline(true);
  await page.selectOption('#time', '500');
  await point('h8').click();
  await waitForStones(2, 1500);
  await page.context().setOffline(false);
  await page.click('#undo');
  assert.deepEqual(errors, []);
});

test('size 20 draws a 20 x 20 board; after the engine opens, Undo leaves a playable game', async () => {
  await openPage();
  await newGame({ size: '20', first: 'engine' });
  assert.equal(await page.locator('#board').getAttribute('data-size'), '20');
  assert.equal(await page.locator('#board .point').count(), 400);
  assert.equal(await page.locator('#board .coord', { hasText: /^t$/ }).count(), 2);
  await waitForStones(1, 1500);
  assert.equal(await record(), 'k10', 'the centre of 20 x 20');
  await waitForStatus(/Your move \(white\)/);
  assert.ok(await page.locator('#undo').isDisabled(), 'nothing of yours to take back');
  await point('l11').click();
  await waitForStones(3);
  await page.click('#undo');
  assert.equal(await record(), 'k10');
  await point('j9').click();
  await waitForStones(3);
  assert.match(await status(), /Your move \(white\)/);
  assert.deepEqual(errors, []);
});

test('set-up takes the size from Board size, says "1 move", and lets Quintet move next', async () => {
  await openPage();
  await page.fill('#size', '20');
  await setUp('t1');
  assert.equal(
    await page.locator('#setup-message').textContent(),
    'Set up 1 move on 20 × 20; you play white.',
  );
  assert.equal(await page.locator('#board').getAttribute('data-size'), '20');
  await page.fill('#size', '15');
  await setUp('h8 i9 j10', 'engine');
  assert.match(
    await page.locator('#setup-message').textContent(),
    /3 moves on 15 × 15; you play black; Quintet moves next/,
  );
  await waitForStones(4);
  assert.match(await status(), /Quintet played [a-o]\d+\. Your move \(black\)/);
  assert.deepEqual(errors, []);
});

test('Analyse shows lines of play live, never plays, and Stop keeps them; a line hovered shows on the board', async () => {
  await openPage();
  await setUp('h8 i9 h9 h10');
  await page.click('#analyse');
  await waitForStatus(/Analysing/);
  assert.equal(await page.locator('#analyse').textContent(), 'Stop');
  await page.waitForFunction(
    () =>
      [...document.querySelectorAll('#analysis td.line')].some(
        (cell) => cell.textContent.split(' ').length >= 3,
      ),
    null,
    { timeout: 10000 },
  );
  await page.waitForFunction(() => document.querySelectorAll('#board .candidate').length > 1);
  // An analysis ranks its candidates by values searched for each, best first.
  const values = (await page.locator('#board .candidate title').allTextContents()).map((t) =>
    Number(/\(([+-]?[\d.]+)\)$/.exec(t)?.[1]),
  );
  const numbers = values.filter((x) => !Number.isNaN(x));
  assert.deepEqual(
    numbers,
    [...numbers].sort((a, b) => b - a),
    `${values}`,
  );
  assert.match(
    await page.locator('#eval-text').textContent(),
    /^(About even \((Black|White) \d+%\)|(Black|White) is (winning|clearly better|better) \(\d+%\)) · depth \d+$|forced win/,
  );
  await page.click('#analyse');
  await waitForStatus(/^Your move/);
  const rows = await page.locator('#analysis tbody tr').count();
  assert.ok(rows > 0, 'the lines stay after Stop');
  assert.equal(await stones(), 4, 'an analysis never plays');
  const line = (
    await page.locator('#analysis tbody tr').first().locator('td.line').textContent()
  ).split(' ');
  await page.setViewportSize({ width: 1366, height: 768 });
  await page.locator('#analysis tbody tr').first().hover();
  assert.equal(await page.locator('#board .ghost').count(), line.length, 'one ghost stone a move');
  await page.screenshot({ path: join(shots, 'analysis-1366x768.png') });
  await page.setViewportSize({ width: 1280, height: 900 });
  await page.locator('#board').hover({ position: { x: 5, y: 5 } });
  assert.equal(await page.locator('#board .ghost').count(), 0, 'gone when the pointer leaves');
  assert.equal(await page.locator('#analysis tbody tr').count(), rows);
  assert.deepEqual(errors, []);
});

test('Back and Forward step through the game; a move played earlier goes on from there beside the game', async () => {
  await openGame('size=15&moves=h8.i9.h9.h10&you=black');
  assert.equal(await record(), 'h8 i9 h9 h10');
  await page.click('#back');
  assert.equal(await stones(), 3);
  await page.click('#back');
  assert.equal(await stones(), 2);
  assert.equal(await page.locator('#moves [aria-current]').textContent(), 'i9');
  await page.click('#forward');
  await page.click('#forward');
  assert.equal(await stones(), 4);
  await page.locator('#moves button', { hasText: /^h8$/ }).click();
  assert.equal(await stones(), 1);
  // The list keeps its buttons as the move shown changes: the one clicked keeps the focus, and
  // the keyboard goes on from it.
  const focused = () => page.evaluate(() => document.activeElement.textContent);
  assert.equal(await focused(), 'h8');
  assert.equal(await page.locator('#moves [aria-current]').textContent(), 'h8');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Enter');
  assert.equal(await stones(), 2);
  assert.equal(await focused(), 'i9');
  await page.keyboard.press('Shift+Tab');
  await page.keyboard.press('Enter');
  assert.equal(await stones(), 1);
  await page.locator('#analysis').click(); // keys go to the page, not the board
  await page.keyboard.press('ArrowRight');
  assert.equal(await stones(), 2);
  await page.keyboard.press('ArrowLeft');
  await page.keyboard.press('ArrowLeft');
  assert.equal(await stones(), 0, 'back to the empty board');
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('ArrowRight');
  // Black to move after two stones: a move here goes on from this point.
  await point('c3').click();
  await waitForStones(4);
  assert.match(
    (await page.locator('#moves button').allTextContents()).join(' '),
    /^h8 i9 c3 [a-o]\d+$/,
  );
  assert.equal(await record(), 'h8 i9 h9 h10', "the record stays the game's");
  assert.ok(await page.locator('#forward').isDisabled());
  assert.deepEqual(errors, []);
});

test('the keyboard reaches the board: Tab, arrows and Enter play, and the square is announced', async () => {
  await openPage();
  await page.locator('#new-game').focus();
  for (
    let i = 0;
    i < 40 && !(await page.evaluate(() => document.activeElement?.id === 'board'));
    ++i
  ) {
    await page.keyboard.press('Shift+Tab');
  }
  assert.equal(await page.evaluate(() => document.activeElement?.id), 'board');
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('ArrowUp');
  assert.match(await page.locator('#board').getAttribute('aria-label'), /cursor on i9, empty/);
  assert.equal(await page.locator('#cursor').textContent(), 'i9, empty');
  await page.keyboard.press('Enter');
  await waitForStones(2);
  assert.equal(await page.locator('#board .stone[data-move="1"] title').textContent(), '1. i9');
  await page.keyboard.press('ArrowLeft');
  assert.match(await page.locator('#board').getAttribute('aria-label'), /cursor on h9/);
  await page.locator('#analysis').click();
  await page.keyboard.press('u');
  assert.equal(await stones(), 0, 'U is Undo');
  assert.deepEqual(errors, []);
});

test('a click anywhere in a square plays its point', async () => {
  await openPage();
  const centre = await pointOnScreen('h8');
  await page.mouse.click(centre.x + 0.4 * centre.cell, centre.y - 0.4 * centre.cell);
  assert.equal(await page.locator('#board .stone[data-move="1"] title').textContent(), '1. h8');
  await waitForStones(2);
  const corner = await pointOnScreen('c3');
  await page.mouse.click(corner.x - 0.4 * corner.cell, corner.y + 0.4 * corner.cell);
  assert.equal(await page.locator('#board .stone[data-move="3"] title').textContent(), '3. c3');
  await waitForStones(4);
});

test('a reload keeps the game, and its link opens it elsewhere', async () => {
  await openPage();
  await point('h8').click();
  await waitForStones(2);
  await point('c3').click();
  await waitForStones(4);
  const before = await record();
  await page.reload();
  await ready();
  assert.equal(await record(), before);
  const link = page.url();
  assert.match(link, /#size=15&moves=h8\.[a-o]\d+\.c3\.[a-o]\d+&you=black&level=5$/);
  await openPage({ width: 1280, height: 900 }, { at: link });
  assert.equal(await record(), before, 'a new browser profile opens the same game');
});

test('with the network gone, a reload still loads and plays', async () => {
  await openPage();
  await page.waitForFunction(() => navigator.serviceWorker?.controller !== null, null, {
    timeout: 10000,
  });
  await page.context().setOffline(true);
  await page.reload();
  await ready();
  await point('h8').click();
  await waitForStones(2);
  await page.context().setOffline(false);
  assert.deepEqual(errors, []);
});

test('the module that cannot load is said so, and the board stays locked', async () => {
  const context = await browser.newContext();
  const broken = await context.newPage();
  await broken.route('**/quintet.wasm', (route) => route.abort());
  await broken.goto(url);
  await broken.waitForFunction(() =>
    /could not be loaded/.test(document.getElementById('status').textContent),
  );
  assert.ok((await broken.locator('#board.locked').count()) === 1);
  await context.close();
});

for (const [width, height] of [
  [1366, 768],
  [1280, 720],
]) {
  test(`at ${width} x ${height} the whole board and the controls are in view, every size`, async () => {
    await openPage({ width, height });
    for (const size of ['6', '15', '22']) {
      await newGame({ size });
      await waitForStatus(/^Your move/);
      const box = await page.locator('#board').boundingBox();
      assert.ok(
        box.y >= 0 && box.y + box.height <= height,
        `board ${size}: ${box.y} + ${box.height}`,
      );
      assert.ok(box.x >= 0 && box.x + box.width <= width);
      for (const control of [
        '#new-game',
        '#undo',
        '#hint',
        '#analyse',
        '#level',
        '#back',
        '#forward',
        '#setup',
        '#copy',
      ]) {
        const c = await page.locator(control).boundingBox();
        assert.ok(
          c && c.y >= 0 && c.y + c.height <= height && c.x + c.width <= width,
          `${control} at ${size}: ${JSON.stringify(c)}`,
        );
      }
      // No coordinate under a stone of the edge lines.
      const overlap = await page.evaluate(() => {
        const edge = [...document.querySelectorAll('#board .point')].pop().getBBox();
        const coords = [...document.querySelectorAll('#board .coord')].map((t) => t.getBBox());
        const reach = 0.46 * edge.width;
        const size = Number(document.getElementById('board').dataset.size);
        const first = document.querySelector('#board .point').getBBox();
        const lo = first.x + first.width / 2 - reach,
          hi = edge.x + edge.width / 2 + reach;
        return coords.some((c) => c.x + c.width > lo && c.x < hi && c.y + c.height > lo && c.y < hi)
          ? size
          : 0;
      });
      assert.equal(overlap, 0, 'coordinates stay outside the stones');
    }
    await page.screenshot({ path: join(shots, `page-${width}x${height}.png`) });
  });
}

test('on a wide screen the page is centred', async () => {
  await openPage({ width: 1920, height: 1080 });
  const boardBox = await page.locator('#board').boundingBox();
  const panelBox = await page.locator('.panel').boundingBox();
  const left = boardBox.x,
    right = 1920 - (panelBox.x + panelBox.width);
  assert.ok(Math.abs(left - right) < 40, `margins ${left} and ${right}`);
  assert.ok(boardBox.y + boardBox.height <= 1080);
});

test('dark mode follows the system, with a board still easy to read', async () => {
  const colours = {};
  for (const colorScheme of ['light', 'dark']) {
    await openPage({ width: 1366, height: 768 }, { colorScheme });
    colours[colorScheme] = await page.evaluate(() => ({
      page: getComputedStyle(document.documentElement).backgroundColor,
      ink: getComputedStyle(document.documentElement).color,
      board: getComputedStyle(document.getElementById('board')).backgroundColor,
      grid: getComputedStyle(document.querySelector('#board .grid line')).stroke,
    }));
  }
  assert.notEqual(colours.dark.page, colours.light.page);
  assert.notEqual(colours.dark.ink, colours.light.ink);
  const lightness = (rgb) =>
    rgb
      .match(/\d+/g)
      .slice(0, 3)
      .map(Number)
      .reduce((a, b) => a + b, 0) / 3;
  assert.ok(lightness(colours.dark.page) < 60, colours.dark.page);
  assert.ok(
    lightness(colours.dark.board) - lightness(colours.dark.grid) > 80,
    'grid lines stand out on the board',
  );
});

test('a whole game on 15 x 15 ends with a result, on wide screens light and dark', async () => {
  for (const [colorScheme, viewport] of [
    ['light', { width: 1920, height: 1080 }],
    ['dark', { width: 1920, height: 1080 }],
    ['dark', { width: 1366, height: 768 }],
  ]) {
    await openPage(viewport, { colorScheme });
    await newGame({ time: '1000' });
    await page.check('#numbers');
    await waitForStatus(/^Your move/);
    // The person plays the first empty square of a spiral around the centre; the engine wins.
    for (let move = 0; move < 60; ++move) {
      if ((await status()).match(/wins|draw/)) break;
      const free = await page.evaluate(() => {
        const taken = new Set(
          [...document.querySelectorAll('#board .stone')].map(
            (s) => `${s.dataset.x},${s.dataset.y}`,
          ),
        );
        for (let r = 0; r < 8; ++r)
          for (let dx = -r; dx <= r; ++dx)
            for (let dy = -r; dy <= r; ++dy)
              if (Math.max(Math.abs(dx), Math.abs(dy)) === r && !taken.has(`${7 + dx},${7 + dy}`))
                return [7 + dx, 7 + dy];
        return null;
      });
      const before = await stones();
      await page.locator(`#board .point[data-x="${free[0]}"][data-y="${free[1]}"]`).click();
      await page.waitForFunction(
        (n) =>
          document.querySelectorAll('#board .stone').length >= n + 2 ||
          /wins|draw/.test(document.getElementById('status').textContent),
        before,
        { timeout: 2500 },
      );
    }
    assert.match(await status(), /Quintet wins|You win|draw/);
    await page.screenshot({
      path: join(shots, `result-${colorScheme}-${viewport.width}x${viewport.height}.png`),
    });
    assert.deepEqual(errors, []);
  }
});

test('the page fits a phone screen, stacked', async () => {
  for (const colorScheme of ['light', 'dark']) {
    await openPage({ width: 390, height: 844 }, { colorScheme, hasTouch: true, isMobile: true });
    const box = await page.locator('#board').boundingBox();
    assert.ok(box.width <= 390 && box.width > 340, `board ${box.width} px wide`);
    await point('h8').tap();
    await waitForStones(2, 2000);
    const after = await page.locator('#board').boundingBox();
    assert.equal(after.y, box.y, 'the status line does not push the board down');
    // The actions sit directly under the board, on the first screen.
    for (const name of ['Undo', 'Hint', 'Analyse', 'Review']) {
      const button = await page.getByRole('button', { name, exact: true }).boundingBox();
      assert.ok(button.y > after.y + after.height, `${name} under the board`);
      assert.ok(button.y + button.height <= 844, `${name} at ${button.y}`);
    }
    await page.screenshot({ path: join(shots, `phone-${colorScheme}.png`) });
  }
});

test("Rules: renju marks black's forbidden points and refuses them; standard plays on past a six", async () => {
  await openPage({ width: 1366, height: 768 });
  await newGame({ rule: 'renju' });
  await waitForStatus(/^Your move/);
  // Black (the person) to move with a double three at h8.
  await setUp('h9 a1 g8 a3 j8 a5 h7 a7');
  await waitForStatus(/^Your move/);
  assert.equal(await page.locator('#board .forbidden').count(), 1);
  assert.equal(await page.locator('#board .forbidden').getAttribute('data-name'), 'h8');
  assert.match(
    await page.locator('#board .forbidden title').textContent(),
    /h8: forbidden for black/,
  );
  await point('h8').click();
  await waitForStatus(/^h8 is forbidden for black under renju: it makes a double three\.$/);
  assert.equal(await stones(), 8, 'nothing was placed');
  assert.match(
    await page.locator('#board').getAttribute('aria-label'),
    /cursor on h8, empty, forbidden for black/,
  );
  assert.match(page.url(), /rule=renju/, 'the link carries the rule');
  await page.reload();
  await ready();
  assert.equal(await page.inputValue('#rule'), 'renju', 'the rule is kept over a reload');
  assert.equal(await page.locator('#board .forbidden').count(), 1);
  await page.screenshot({ path: join(shots, 'renju-forbidden.png') });

  // Under standard a six is no win: the game goes on.
  await newGame({ rule: 'standard' });
  await waitForStatus(/^Your move/);
  await setUp('a1 a15 b1 b15 c1 c15 d1 d15 f1 f15');
  await waitForStatus(/^Your move/);
  await point('e1').click();
  await waitForStones(12, 3000);
  assert.doesNotMatch(await status(), /win/);
  assert.equal(await page.locator('#board .five').count(), 0);
  assert.deepEqual(errors, []);
});

// The evaluation's words and bar in the positions a four decides, with the squares marked: the
// person (black) to move each time, with no search asked for.
test('a four to make or to block is said in words, marked on the board, and decides the bar', async () => {
  await openPage();
  for (const [moves, words, kind, squares, share] of [
    ['h8 a15 h9 b15 a1 c15 a3 d15', 'White has a four: block e15', 'four', ['e15'], '50'],
    [
      'a1 h8 a3 h9 a5 h10 c3 h11',
      'White has two squares to win; White wins',
      'four',
      ['h12', 'h7'],
      '0',
    ],
    ['h8 a15 h9 b15 h10 c15 h11 a1', 'Black wins with h12', 'win', ['h12'], '100'],
  ]) {
    await setUp(moves);
    await waitForStatus(/^Set up|Your move/);
    assert.equal(await page.locator('#eval-text').textContent(), words, moves);
    assert.equal(
      await page.getByRole('meter', { name: 'Evaluation' }).getAttribute('aria-valuenow'),
      share,
      moves,
    );
    const marked = await page
      .locator(`#board .threat.${kind}`)
      .evaluateAll((rings) => rings.map((r) => r.dataset.name).sort());
    assert.deepEqual(marked, [...squares].sort(), moves);
    if (kind === 'win') await page.screenshot({ path: join(shots, 'four-to-win.png') });
  }
  await page.click('#hint');
  await waitForStatus(/^Hint: h12\. Your move/);
  assert.equal(await page.locator('#board .hint').count(), 1);
  assert.deepEqual(errors, []);
});

test('Show threats marks the open three of the side that moved and the squares that answer it', async () => {
  await openPage();
  await setUp('a1 h8 a3 h9 c5 h10');
  await waitForStatus(/Your move/);
  assert.equal(await page.locator('#board .threat').count(), 0, 'off by default');
  await page.getByLabel('Show threats').check();
  const answers = await page
    .locator('#board .threat.three')
    .evaluateAll((rings) => rings.map((r) => r.dataset.name).sort());
  assert.deepEqual(answers, ['h11', 'h7']);
  assert.match(
    await page.locator('#board .threat.three title').first().textContent(),
    /answers White's three/,
  );
  await page.screenshot({ path: join(shots, 'show-threats.png') });
  await page.reload();
  await ready();
  assert.ok(await page.getByLabel('Show threats').isChecked(), 'kept over a reload');
  assert.deepEqual(errors, []);
});

test('a quick hint keeps a deeper analysis of the position; candidates are ranked in labels that fit', async () => {
  await openPage({ width: 390, height: 844 }, { hasTouch: true, isMobile: true });
  await setUp('h8 i9 h9 h10 g10 j8');
  await waitForStatus(/Your move/);
  await page.click('#analyse');
  const deepest = () =>
    page.evaluate(() =>
      Math.max(
        0,
        ...[...document.querySelectorAll('#analysis tbody tr')].map((r) =>
          Number(r.cells[0].textContent),
        ),
      ),
    );
  await page.waitForFunction(
    () => /depth (1[1-9]|20)$/.test(document.getElementById('eval-text').textContent),
    null,
    { timeout: 60000 },
  );
  await page.click('#analyse');
  await waitForStatus(/^Your move/);
  const depth = await deepest();
  const labels = await page.locator('#board .candidate text').allTextContents();
  assert.deepEqual(
    labels,
    labels.map((_, i) => String(i + 1)),
    'ranks',
  );
  for (const candidate of await page.locator('#board .candidate').all()) {
    const circle = await candidate.locator('circle').boundingBox();
    const text = await candidate.locator('text').boundingBox();
    assert.ok(
      text.width < circle.width * 0.8,
      `label ${text.width} px in a ${circle.width} px circle`,
    );
  }
  const best = await page.locator('#board .candidate.first').getAttribute('data-name');
  // The quickest hint, so that the analysis stays the deeper search however fast the machine.
  await page.selectOption('#time', '500');
  await page.click('#hint');
  await waitForStatus(
    new RegExp(
      `^Hint: ${best} \\(the analysis at depth \\d+(; a quick search prefers \\w\\d+)?\\)\\. Your move`,
    ),
  );
  assert.equal(await deepest(), depth, 'the deeper lines stay');
  assert.equal(await page.locator('#board .hint').count(), 1);
  await page.screenshot({ path: join(shots, 'hint-after-analysis-phone.png') });
  assert.deepEqual(errors, []);
});

test('the levels below full strength vary their moves from game to game', async () => {
  await openPage();
  const replies = new Set();
  for (let game = 0; game < 8 && replies.size < 2; ++game) {
    await newGame({ level: '1', time: '500' });
    await point('h8').click();
    await waitForStones(2, 3000);
    replies.add(await record());
  }
  assert.ok(replies.size >= 2, `replies to h8 in new games: ${[...replies].join(', ')}`);
  assert.deepEqual(errors, []);
});

test('on a phone the board, the status line and the evaluation share one view; a line tapped below brings the board back', async () => {
  await openPage({ width: 390, height: 844 }, { hasTouch: true, isMobile: true });
  await setUp('h8 i9 h9 h10');
  await waitForStatus(/Your move/);
  await page.click('#analyse');
  await page.waitForFunction(
    () => document.querySelectorAll('#analysis tbody tr').length >= 6,
    null,
    {
      timeout: 20000,
    },
  );
  await page.click('#analyse');
  await waitForStatus(/^Your move/);
  await page.evaluate(() => window.scrollTo(0, 0));
  for (const part of ['#status', '#board', '#eval-bar', '#eval-text']) {
    const box = await page.locator(part).boundingBox();
    assert.ok(box.y >= 0 && box.y + box.height <= 844, `${part} at ${box.y} + ${box.height}`);
  }
  assert.match(await page.locator('#eval-text').textContent(), /depth \d+$/);
  assert.ok(!(await page.locator('#keys').isVisible()), 'no keyboard note without a keyboard');
  await page.screenshot({ path: join(shots, 'phone-evaluation.png') });
  const row = page.locator('#analysis tbody tr').first();
  await row.scrollIntoViewIfNeeded();
  const board = await page.locator('#board').boundingBox();
  assert.ok(board.y + board.height / 2 < 0, 'the board is scrolled away');
  await row.tap();
  await page.waitForFunction(() => document.querySelectorAll('#board .ghost').length > 0);
  const back = await page.locator('#board').boundingBox();
  assert.ok(back.y >= -back.height / 2 && back.y + back.height / 2 <= 844, `board at ${back.y}`);
  assert.deepEqual(errors, []);
});

test('Confirm moves: a first tap marks the square, a second one there plays it', async () => {
  await openPage({ width: 390, height: 844 }, { hasTouch: true, isMobile: true });
  await page.getByLabel('Confirm moves').check();
  await point('h8').tap();
  await waitForStatus(/^h8: tap it again to play/);
  await point('g7').tap();
  await waitForStatus(/^g7: tap it again to play/);
  assert.equal(await stones(), 0, 'nothing played yet');
  await point('g7').tap();
  await waitForStones(2, 3000);
  assert.match(await record(), /^g7 /);
  assert.deepEqual(errors, []);
});

test('at 1280 x 720 the lines of play are readable, the node rate below the table', async () => {
  await openPage({ width: 1280, height: 720 });
  await setUp('h8 i9 h9 h10 g10 j8');
  await waitForStatus(/Your move/);
  await page.click('#analyse');
  await page.waitForFunction(
    () => document.querySelectorAll('#analysis tbody tr').length >= 8,
    null,
    {
      timeout: 20000,
    },
  );
  await page.click('#analyse');
  await waitForStatus(/^Your move/);
  assert.match(
    await page.locator('#rate').textContent(),
    /^[\d,]+ nodes a second, [\d,]+ nodes in [\d.]+ s$/,
  );
  const cell = page.locator('#analysis tbody tr').first().locator('td.line');
  const lineHeight = await cell.evaluate((c) => parseFloat(getComputedStyle(c).lineHeight) || 18);
  const box = await cell.boundingBox();
  assert.ok(box.height <= 2.5 * lineHeight, `the newest line takes ${box.height} px`);
  await page.screenshot({ path: join(shots, 'analysis-1280x720.png') });
  assert.deepEqual(errors, []);
});

const finished = 'a1 a15 b2 b15 c3 c15 d4 d15 e5';

test('a finished game opens from its link, from the set-up and over a reload, and steps back', async () => {
  await openGame('size=15&moves=a1.a15.b2.b15.c3.c15.d4.d15.e5&you=black');
  assert.equal(await stones(), 9, 'the link opens the whole game');
  await waitForStatus(/You win with five in a row/);
  assert.equal(await page.locator('#board .five').count(), 1);
  // Analyse on the finished game states the result and searches nothing.
  await page.getByRole('button', { name: 'Analyse' }).click();
  await waitForStatus(/^The game is over: nothing is left to analyse\. You win with five in a row/);
  assert.equal(await page.locator('#eval-text').textContent(), 'Black has won');
  assert.equal(await page.locator('#analysis tbody tr').count(), 0, 'no line of play');
  await page.click('#back');
  await waitForStatus(/^Move 8 of 9/);
  assert.equal(await stones(), 8);
  await openPage();
  await setUp(finished);
  assert.match(
    await page.locator('#setup-message').textContent(),
    /^Set up a finished game of 9 moves on 15 × 15, won by black/,
  );
  await waitForStatus(/Quintet wins with five in a row \(black\)/);
  await page.reload();
  await ready();
  assert.equal(await record(), finished, 'kept over a reload');
  assert.equal(await stones(), 9);
  assert.deepEqual(errors, []);
});

test('two tabs keep their own games; a new tab starts from the last one stored', async () => {
  await openPage();
  await setUp(finished);
  const second = await page.context().newPage();
  await second.goto(url);
  await second.waitForFunction(() => !document.body.classList.contains('loading'));
  assert.equal(await second.inputValue('#record'), finished, 'a new tab starts from the last game');
  await second.fill('#setup-text', 'h8 i9');
  await second.click('#setup');
  await second.waitForFunction(() => document.getElementById('record').value === 'h8 i9');
  await page.reload();
  await ready();
  assert.equal(await record(), finished, 'the first tab keeps its own game');
  await second.reload();
  await second.waitForFunction(() => !document.body.classList.contains('loading'));
  assert.equal(await second.inputValue('#record'), 'h8 i9', 'and the second its own');
  await second.close();
  assert.deepEqual(errors, []);
});

test('a link opened in the open page starts the engine when it is to move, at the level it names', async () => {
  await openPage();
  await page.goto(`${url}#size=15&moves=h8.i9.h10&you=black&level=2`);
  await waitForStones(4, 5000);
  await waitForStatus(/Your move \(black\)/);
  assert.equal(await page.inputValue('#level'), '2');
  assert.match(page.url(), /&level=2$/);
  assert.deepEqual(errors, []);
});

test('a move at an earlier point starts a variation beside the game; Undo steps back; Back to the game returns', async () => {
  await openPage();
  await setUp('h8 i9 h9 h10 g10 j8');
  await waitForStatus(/Your move/);
  await page.click('#back');
  await page.click('#back');
  await waitForStatus(/^Move 4 of 6/);
  await page.click('#undo');
  await waitForStatus(/^Move 2 of 6/);
  assert.equal(await record(), 'h8 i9 h9 h10 g10 j8', 'Undo while stepping back keeps the moves');
  await point('j10').click();
  await waitForStones(4, 5000);
  const game = 'h8 i9 h9 h10 g10 j8';
  assert.equal(await record(), game, "the record is the game's, not the variation's");
  assert.ok(await page.locator('#record-note').isVisible());
  assert.match(page.url(), /moves=h8\.i9\.h9\.h10\.g10\.j8&/, 'and so is the link');
  assert.ok(await page.locator('#variation').isVisible());
  assert.match(
    await page.locator('#variation-text').textContent(),
    /from move 3.*6 moves are kept/,
  );
  assert.equal(await page.locator('#moves button.variation').count(), 2);
  const variation = await page.locator('#moves button').allTextContents();
  await page.screenshot({ path: join(shots, 'variation.png') });
  // A reload keeps the game and the variation shown.
  await page.reload();
  await ready();
  assert.deepEqual(await page.locator('#moves button').allTextContents(), variation);
  assert.equal(await record(), game);
  await page.getByRole('button', { name: 'Back to the game' }).click();
  await waitForStatus(/^Move 2 of 6/);
  assert.equal(await record(), game);
  assert.ok(!(await page.locator('#variation').isVisible()));
  // The variation left is kept, and a variation of it is named where it leaves it.
  const lines = page.locator('#lines button');
  const named = async () =>
    (await lines.allTextContents()).map((t) => t.replace(/\b[a-o]\d+\b/g, 'sq'));
  assert.deepEqual(await named(), ['From move 3: sq sq (2 moves)']);
  await lines.first().click();
  await waitForStatus(/^Move 2 of 4/);
  await page.click('#forward');
  await page.click('#forward');
  await waitForStatus(/^Your move/);
  await point('a1').click();
  await waitForStones(6, 5000);
  await page.click('#back');
  await page.click('#back');
  await waitForStatus(/^Move 4 of 6/);
  await point('o15').click();
  await waitForStones(6, 5000);
  assert.deepEqual(await named(), ['From move 3: sq sq sq … (4 moves)'], 'the line left');
  await page.getByRole('button', { name: 'Back to the game' }).click();
  await waitForStatus(/^Move 2 of 6/);
  assert.deepEqual(await named(), [
    'From move 3: sq sq sq … (4 moves)',
    'From move 5 of variation 1: sq sq (2 moves)',
  ]);
  await page.reload();
  await ready();
  assert.equal(await lines.count(), 2, 'the variations are kept over a reload');
  assert.equal(await record(), game);
  assert.deepEqual(errors, []);
});

test('New game asks before it discards a game in progress', async () => {
  await openPage();
  await point('h8').click();
  await waitForStones(2, 3000);
  dialogAnswer = false;
  await page.click('#new-game');
  assert.equal(dialogs.length, 1);
  assert.match(dialogs[0], /Discard the game in progress/);
  assert.equal(await stones(), 2, 'kept when the answer is no');
  dialogAnswer = true;
  await page.keyboard.press('n');
  await page.waitForFunction(() => document.querySelectorAll('#board .stone').length === 0);
  assert.equal(dialogs.length, 2);
  await setUp(finished);
  await page.click('#new-game');
  assert.equal(dialogs.length, 2, 'a finished game goes without a question');
  assert.deepEqual(errors, []);
});

test('the rule is shown, a new rule asks before it ends a game, and a line it does not count is said', async () => {
  await openPage();
  assert.equal(
    await page.locator('#rule-note').textContent(),
    'Freestyle: five or more in a row win.',
  );
  await point('h8').click();
  await waitForStones(2, 3000);
  dialogAnswer = false;
  await page.selectOption('#rule', 'standard');
  assert.match(dialogs[0], /^Start a new game under Standard\? The game in progress ends\.$/);
  assert.equal(await stones(), 2, 'kept when the answer is no');
  assert.equal(await page.inputValue('#rule'), 'freestyle', "the game's own rule shown again");
  dialogAnswer = true;
  await page.selectOption('#rule', 'standard');
  await waitForStones(0);
  assert.match(await page.locator('#rule-note').textContent(), /^Standard: exactly five/);
  // Black's d1 makes six: under standard it wins nothing, and the page says so.
  await setUp('a1 a15 b1 b15 c1 c15 e1 e15 f1 f15 d1');
  await waitForStatus(/^d1 made six in a row, which wins nothing under Standard\. Your move/);
  assert.equal(await page.locator('#board .five').count(), 0);
  assert.deepEqual(errors, []);
});

test('records: every form is read, a bad one named, each export read back, a .psq file opened', async () => {
  await openPage();
  for (const text of [
    'h8i9h10j8',
    '1. h8 2. i9 3. h10 4. j8',
    'h8, i9, h10, j8',
    '7,7 8,6 7,5 9,7',
    'Piskvorky 15x15, 11:11, 0\n8,8,100\n9,7,200\n8,6,0\n10,8,0\n',
  ]) {
    await setUp(text);
    await waitForStatus(/Your move/);
    assert.equal(await record(), 'h8 i9 h10 j8', text);
  }
  await setUp('h8 i9 k');
  assert.match(
    await page.locator('#setup-message').textContent(),
    /“k” \(move 3\) is not a square/,
  );
  await setUp('h8 i9 h10 j8');
  await waitForStatus(/Your move/);
  for (const format of ['list', 'compact', 'numbered', 'protocol', 'psq', 'full']) {
    await page.selectOption('#record-format', format);
    const written = await record();
    await setUp(written);
    await waitForStatus(/Your move/);
    await page.selectOption('#record-format', 'list');
    assert.equal(await record(), 'h8 i9 h10 j8', `${format}: ${written}`);
  }
  await page.selectOption('#record-format', 'psq');
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
  assert.equal(download.suggestedFilename(), 'quintet-game.psq');
  await page.setInputFiles('#setup-file', {
    name: 'game.psq',
    mimeType: 'text/plain',
    buffer: Buffer.from('Piskvorky 20x20, 11:11, 0\n10,10,0\n11,11,0\n-1\n'),
  });
  await page.waitForFunction(() => document.getElementById('board').dataset.size === '20');
  await page.selectOption('#record-format', 'list');
  assert.equal(await record(), 'j11 k10');
  // A .psq file with a line that is not a move among its moves is refused, the line named.
  await page.setInputFiles('#setup-file', {
    name: 'noisy.psq',
    mimeType: 'text/plain',
    buffer: Buffer.from('Piskvorky 15x15, 11:11, 0\n8,8,0\nnoise\n9,9,0\n'),
  });
  await page.waitForFunction(() =>
    /Line 3 \(“noise”\) is not a move/.test(document.getElementById('setup-message').textContent),
  );
  assert.equal(await record(), 'j11 k10', 'the game stays');
  assert.deepEqual(errors, []);
});

test('the full record gives the rule, the date and the result, and sets up the game by its rule', async () => {
  await openPage();
  await setUp(
    '[Size "15"]\n[Rule "renju"]\n[Date "2026-03-04"]\n[Result "unfinished"]\n1. h9 2. a1 3. g8 4. a3 5. j8 6. a5 7. h7 8. a7',
  );
  await waitForStatus(/^Your move/);
  assert.equal(await page.inputValue('#rule'), 'renju', 'the Rules follow the record');
  assert.equal(await page.locator('#board .forbidden').getAttribute('data-name'), 'h8');
  await page.getByLabel('Format').selectOption({ label: 'Full record (rule, result, date)' });
  assert.match(
    await record(),
    /^\[Size "15"\]\n\[Rule "renju"\]\n\[Date "2026-03-04"\]\n\[Result "unfinished"\]\n1\. h9 2\. a1/,
  );
  await page.reload();
  await ready();
  assert.match(await record(), /\[Date "2026-03-04"\]/, 'the date is kept over a reload');
  // A new game is dated today, and its result is written when it ends.
  await setUp('h8 a1 i8 a3 j8 a5 k8 a7');
  await waitForStatus(/Your move/);
  await point('l8').click();
  await waitForStatus(/You win/);
  const today = await page.evaluate(() => {
    const d = new Date();
    return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
  });
  assert.match(await record(), new RegExp(`\\[Date "${today}"\\]\n\\[Result "black wins"\\]`));
  await setUp('[Result "white wins"]\nh8 a1 i8 a3 j8 a5 k8 a7 l8');
  assert.match(
    await page.locator('#setup-message').textContent(),
    /result is “white wins”, but its moves end in a win for black/,
  );
  assert.deepEqual(errors, []);
});

test('a bad link is answered with what is wrong with it', async () => {
  await openGame('size=15&moves=h8.zz9&you=black');
  assert.match(await page.locator('#setup-message').textContent(), /The link's moves: .*zz9/);
  await page.evaluate(() => (location.hash = '#size=40&moves=h8'));
  await page.waitForFunction(() =>
    /board size “40”/.test(document.getElementById('setup-message').textContent),
  );
  assert.deepEqual(errors, []);
});

// White answers black's first stones beside them, then ignores black's open three (a1) and
// black wins with an open four: the review marks the blunder of white's that let the forced
// win through, and nothing else (white's moves before it leave black no forced win).
const blundered = 'h8 h9 i8 i9 j8 a1 k8 a3 l8';

test('a review marks the move that let a forced win through, draws the graph, and a click there goes to it', async () => {
  await openGame(`size=15&moves=${blundered.split(' ').join('.')}&you=black`);
  await page.getByRole('button', { name: 'Review' }).click();
  await page.waitForFunction(
    () => document.getElementById('review').textContent === 'Review',
    null,
    {
      timeout: 30000,
    },
  );
  const summary = await page.locator('#review-summary').textContent();
  assert.match(summary, /^Black: .*\. White: 1 blunder/);
  assert.match(summary, /a1\?\? — [a-o]\d+ held\.$/, "the engine's move there named");
  const marked = await page
    .locator('#moves button.blunder')
    .evaluateAll((b) => b.map((x) => x.getAttribute('aria-label')));
  assert.equal(marked.length, 1);
  assert.match(marked[0], /^Move 6, white a1, blunder$/);
  const move = Number(/^Move (\d+)/.exec(marked[0])[1]);
  // The graph's mark of that move, clicked, shows the position before... the move itself.
  const dot = page.locator(`#graph .blunder[data-move="${move}"]`);
  const box = await dot.boundingBox();
  // Pointed at, the graph says the move's value; its axes are labelled.
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.locator('#graph-tip').waitFor();
  assert.match(
    await page.locator('#graph-tip').textContent(),
    /^Move 6 \(white a1\?\?\): Black \d+%$/,
  );
  assert.equal(await page.locator('#graph-end').textContent(), 'move 9');
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  await waitForStatus(new RegExp(`^Move ${move} of 9`));
  await page.click('#back');
  await waitForStatus(new RegExp(`^Move ${move - 1} of 9`));
  assert.equal(await page.locator('#board .threat.better').count(), 1, "the engine's move ringed");
  assert.match(await page.locator('#eval-text').textContent(), / · review$/, "the review's value");
  await page.screenshot({ path: join(shots, 'review-1366x768.png') });
  await page.reload();
  await ready();
  assert.equal(await page.locator('#moves button.blunder').count(), 1, 'the review is kept');
  assert.deepEqual(errors, []);
});

// Retry turns a marked move into a puzzle: each square tried is searched and judged by the rule
// the review marked the move with; a blunder's position is kept among the puzzles.
test('Retry at a marked move: tries are judged by search, the answer is shown on request, and the puzzle is kept with its record', async () => {
  await openGame(`size=15&moves=${blundered.split(' ').join('.')}&you=black`);
  await page.getByRole('button', { name: 'Puzzles' }).click();
  assert.match(await page.locator('#puzzles-record').textContent(), /^No puzzles yet/);
  await page.getByRole('button', { name: 'Review' }).click();
  await page.waitForFunction(
    () => document.getElementById('review').textContent === 'Review',
    null,
    {
      timeout: 30000,
    },
  );
  const held = /a1\?\? — ([a-o]\d+) held/.exec(
    await page.locator('#review-summary').textContent(),
  )[1];
  assert.equal(await page.locator('#puzzles-record').textContent(), 'Solved 0 of 1.');
  await page.getByRole('button', { name: 'Move 6, white a1, blunder' }).click();
  await waitForStatus(/^Move 6 of 9/);
  assert.match(await page.locator('#retry-note').textContent(), /^Try a1 \(move 6\) again\.$/);
  await page.getByRole('button', { name: 'Retry' }).click();
  await waitForStatus(
    /^White to move: find a move that holds \(the game's a1 let black's forced win through\)/,
  );
  assert.equal(await stones(), 5, 'the position before the blunder');
  assert.equal(await page.locator('#eval-text').textContent(), 'Hidden while you solve the puzzle');
  assert.ok(await page.getByRole('button', { name: 'Undo' }).isDisabled());
  await point('a15').click();
  await waitForStatus(/^a15 does not hold: black wins with [a-o]\d+\.$/, 30000);
  assert.equal(await page.locator('#board .threat.fails').count(), 1);
  await page.getByRole('button', { name: 'Show answer' }).click();
  await waitForStatus(new RegExp(`^The engine plays ${held} here\\.$`));
  assert.equal(await page.locator(`#board .threat.better[data-name="${held}"]`).count(), 1);
  await point(held).click();
  await waitForStatus(new RegExp(`^${held} holds: black has no forced win after it\\.$`), 30000);
  assert.equal(await page.locator('#board .threat.holds').count(), 1);
  await page.setViewportSize({ width: 1366, height: 768 });
  await page.screenshot({ path: join(shots, 'retry-1366x768.png') });
  await page.setViewportSize({ width: 1280, height: 900 });
  await page.getByRole('button', { name: 'End puzzle' }).click();
  await waitForStatus(/^Move 6 of 9/);
  assert.equal(await stones(), 6, 'the game as it was left');
  assert.equal(await page.locator('#puzzles-record').textContent(), 'Solved 1 of 1.');
  assert.match(
    await page.locator('#puzzles-list li').first().textContent(),
    /^White to hold · 15 × 15 Freestyle · move 6 · solved \(2 tries\)/,
  );
  // Kept over a reload, and tried again from the list.
  await page.reload();
  await ready();
  await page.getByRole('button', { name: 'Puzzles' }).click();
  await page.getByRole('button', { name: 'Try puzzle 1' }).click();
  await waitForStatus(/^White to move: find a move that holds/);
  await page.getByRole('button', { name: 'Next puzzle' }).click();
  await waitForStatus(/^No other puzzle is left to solve\.$/);
  await page.getByRole('button', { name: 'Move 9, black l8' }).click();
  await waitForStatus(/You win with five in a row/);
  assert.ok(await page.locator('#puzzle-box').isHidden(), 'a move of the game ends the puzzle');
  assert.deepEqual(errors, []);
});

test('a review can be stopped midway and keeps what it found; a 40-move game reviews within a minute', async () => {
  await openPage();
  // 40 moves of a game of the engine against itself at a low level, no five yet.
  const moves = (
    'h8 i7 h6 i8 i6 h7 g6 f6 g7 j7 g8 k7 l7 g5 f8 e9 k6 j6 j5 i4 ' +
    'm8 n9 l8 i5 e7 h4 g3 g9 l6 i3 j2 l9 k8 n8 l4 l5 m6 j9 n6 o6'
  ).split(' ');
  await setUp(moves.join(' '));
  await waitForStatus(/Your move/);
  await page.click('#review');
  await page.waitForFunction(() => Number(document.getElementById('review-progress').value) >= 3);
  await page.click('#review');
  await page.waitForFunction(() => document.getElementById('review').textContent === 'Review');
  const stoppedAt = await page.evaluate(() => document.querySelectorAll('#graph .curve').length);
  assert.equal(stoppedAt, 1, 'the part reviewed is drawn');
  assert.ok(!(await page.locator('#review-progress').isVisible()));
  const started = Date.now();
  await page.click('#review');
  await page.waitForFunction(
    () => document.getElementById('review').textContent === 'Review',
    null,
    {
      timeout: 60000,
    },
  );
  const seconds = (Date.now() - started) / 1000;
  assert.ok(seconds < 60, `${seconds} s`);
  console.log(`# a review of a 40-move game took ${seconds.toFixed(1)} s`);
  await page.setViewportSize({ width: 390, height: 844 });
  await page.locator('#graph').scrollIntoViewIfNeeded();
  // A tap on the graph goes to a move with the board in view.
  const graph = await page.locator('#graph').boundingBox();
  await page.mouse.click(graph.x + graph.width / 2, graph.y + graph.height / 2);
  await page.waitForFunction(() =>
    /^Move \d+ of 40/.test(document.getElementById('status').textContent),
  );
  const inView = await page.locator('#board').boundingBox();
  assert.ok(inView.y + inView.height / 2 >= 0, `the board at ${inView.y}`);
  const tapped = await page.locator('#graph').boundingBox();
  assert.ok(tapped.y + tapped.height <= 844, `the graph at ${tapped.y}`);
  await page.screenshot({ path: join(shots, 'review-phone.png') });
  assert.deepEqual(errors, []);
});
