// The page in a real browser (Debian's chromium through playwright-core), used as a person
// would: clicks on the board and the buttons, text typed into the boxes.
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
const screenshot = resolve(process.env.QUINTET_SCREENSHOT || join(site, '../page.png'));

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser']).toString().trim();
}

let browser, server, url;
let page, errors;

before(async () => {
  ({ server, url } = await serve(site));
  browser = await chromium.launch({
    executablePath: chromiumPath(),
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
});

after(async () => {
  await browser?.close();
  server?.close();
});

async function openPage(viewport = { width: 1280, height: 900 }) {
  const context = await browser.newContext({ viewport });
  page = await context.newPage();
  errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
  await page.goto(url);
  await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Your move'));
}

const stones = () => page.locator('#board .stone').count();
const status = () => page.locator('#status').textContent();
const point = (name) => page.locator(`#board .point[aria-label="${name}"]`);

async function waitForStones(n, timeout) {
  await page.waitForFunction((count) => document.querySelectorAll('#board .stone').length === count, n, { timeout });
}

async function setUp(moves) {
  await page.fill('#setup-text', moves);
  await page.click('#setup');
}

test('the page loads with an empty board and no script errors', async () => {
  await openPage();
  assert.equal(await stones(), 0);
  assert.equal(await page.locator('#board').getAttribute('data-size'), '15');
  assert.equal(await page.locator('#board .point').count(), 225);
  assert.match(await status(), /^Your move \(black\)/);
  await page.waitForFunction(() => document.getElementById('version').textContent !== '');
  assert.match(await page.locator('#version').textContent(), /^\d+\.\d+\.\d+$/, 'the version from ABOUT');
  assert.deepEqual(errors, []);
});

test('a click places a stone and the engine answers with a legal stone in time', async () => {
  await point('h8').click();
  assert.equal(await page.locator('#board .stone[data-move="1"]').getAttribute('data-x'), '7');
  const start = Date.now();
  await waitForStones(2, 1000 + 1000);
  const elapsed = Date.now() - start;
  assert.ok(elapsed <= 2000, `answered after ${elapsed} ms`);
  const reply = page.locator('#board .stone[data-move="2"]');
  const x = Number(await reply.getAttribute('data-x')), y = Number(await reply.getAttribute('data-y'));
  assert.ok(x >= 0 && x < 15 && y >= 0 && y < 15 && !(x === 7 && y === 7));
  assert.ok(await page.locator('#analysis tbody tr').count() > 0, 'the analysis shows the search');
  assert.match(await status(), /^Your move/);
  assert.match(await page.inputValue('#record'), /^h8 [a-o]\d+$/);
  assert.deepEqual(errors, []);
});

test('a level is chosen and kept; the newest analysis line starts with the move played', async () => {
  for (const level of ['2', '4']) {
    await page.selectOption('#level', level);
    await page.click('#new-game');
    await point('h8').click();
    await waitForStones(2, 3000);
    const reply = page.locator('#board .stone[data-move="2"] title');
    const played = (await reply.textContent()).replace(/^2\. /, '');
    const rows = page.locator('#analysis tbody tr');
    const newest = rows.nth((await rows.count()) - 1);
    assert.equal(await newest.locator('td').nth(1).textContent(), played, `level ${level}`);
    const line = (await newest.locator('td.line').textContent()).split(' ');
    assert.equal(line[0], played, 'the line of play starts with the move played');
    if (level === '2') assert.ok((await rows.count()) <= 1, 'level 2 searches two plies only');
  }
  await page.selectOption('#level', '3');
  await page.reload();
  await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Your move'));
  assert.equal(await page.inputValue('#level'), '3', 'the level is kept over a reload');
  await page.selectOption('#level', '4');
  await page.click('#new-game');
  assert.deepEqual(errors, []);
});

test('a five is announced and its line highlighted; then nothing more can be played', async () => {
  await setUp('h8 a1 i8 a3 j8 a5 k8 a7');
  assert.match(await page.locator('#setup-message').textContent(), /you play black/);
  assert.equal(await stones(), 8);
  await point('l8').click();
  await page.waitForFunction(() => document.getElementById('status').textContent.includes('You win'));
  assert.equal(await page.locator('#board .five').count(), 1);
  assert.equal(await page.locator('#board .stone.winning').count(), 5);
  await point('c3').click();
  await page.waitForTimeout(300);
  assert.equal(await stones(), 9, 'no move after the five');
  assert.deepEqual(errors, []);
});

test('undo restores the previous position', async () => {
  await page.click('#undo');
  assert.equal(await stones(), 8);
  assert.equal(await page.locator('#board .five').count(), 0);
  assert.equal(await page.inputValue('#record'), 'h8 a1 i8 a3 j8 a5 k8 a7');
  assert.match(await status(), /^Your move \(black\)/);
});

test('a list that is not a move list gets a message and changes nothing', async () => {
  for (const [text, message] of [['h8 zz9', /not a square/], ['h8 h8', /played twice/], ['h8 p3', /off the 15 × 15 board/], ['', /Paste a move list/]]) {
    await setUp(text);
    assert.match(await page.locator('#setup-message').textContent(), message, text);
    assert.equal(await stones(), 8, text);
  }
});

test('a hint is shown on the board and not played', async () => {
  await page.click('#hint');
  await page.waitForSelector('#board .hint', { timeout: 3000 });
  assert.equal(await stones(), 8);
  assert.match(await status(), /^Your move/);
});

test('a button is handled while the engine thinks', async () => {
  await page.selectOption('#time', '5000');
  await page.click('#new-game');
  await point('h8').click();
  await page.waitForFunction(() => document.body.classList.contains('thinking'));
  assert.match(await status(), /thinking/);
  await page.check('#numbers');
  assert.equal(await page.locator('#board .number').count(), 1, 'move numbers appear while the engine thinks');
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

test('size 20 draws a 20 x 20 board, and the engine can move first', async () => {
  await page.fill('#size', '20');
  await page.selectOption('#first', 'engine');
  await page.selectOption('#time', '500');
  await page.click('#new-game');
  assert.equal(await page.locator('#board').getAttribute('data-size'), '20');
  assert.equal(await page.locator('#board .point').count(), 400);
  assert.equal(await page.locator('#board .coord', { hasText: /^t$/ }).count(), 2);
  await waitForStones(1, 1500);
  assert.equal(await page.inputValue('#record'), 'k10', 'the centre of 20 x 20');
  assert.match(await status(), /^Your move \(white\)/);
});

test('a whole game on 15 x 15 ends with a result; a screenshot is taken on the way', async () => {
  await page.fill('#size', '15');
  await page.selectOption('#first', 'you');
  await page.selectOption('#time', '1000');
  await page.check('#numbers');
  await page.click('#new-game');
  // The person plays the first empty square of a spiral around the centre; the engine wins.
  for (let move = 0; move < 60; ++move) {
    if ((await status()).match(/wins|draw|You win/)) break;
    const free = await page.evaluate(() => {
      const taken = new Set([...document.querySelectorAll('#board .stone')].map((s) => `${s.dataset.x},${s.dataset.y}`));
      for (let r = 0; r < 8; ++r)
        for (let dx = -r; dx <= r; ++dx)
          for (let dy = -r; dy <= r; ++dy)
            if (Math.max(Math.abs(dx), Math.abs(dy)) === r && !taken.has(`${7 + dx},${7 + dy}`)) return [7 + dx, 7 + dy];
      return null;
    });
    const before = await stones();
    await page.locator(`#board .point[data-x="${free[0]}"][data-y="${free[1]}"]`).click();
    await page.waitForFunction((n) => document.querySelectorAll('#board .stone').length >= n + 2 ||
        /wins|You win|draw/.test(document.getElementById('status').textContent), before, { timeout: 2500 });
    if (before === 6 && await page.locator('#analysis tbody tr').count() > 0) {
      mkdirSync(dirname(screenshot), { recursive: true });
      await page.screenshot({ path: screenshot, fullPage: true });
    }
  }
  assert.match(await status(), /Quintet wins|You win|draw/);
  assert.deepEqual(errors, []);
});

test('the page fits a phone screen', async () => {
  await openPage({ width: 390, height: 844 });
  const box = await page.locator('#board').boundingBox();
  assert.ok(box.width <= 390 && box.width > 300, `board ${box.width} px wide`);
  await point('h8').click();
  await waitForStones(2, 2000);
  await page.screenshot({ path: screenshot.replace(/\.png$/, '-phone.png') });
});
