// Plays the browser version in headless Chromium as a phone would: real touch events on a
// phone-sized screen, the game's trace read from the browser console. Serves build-web/site
// (made by web/build.sh) from this process on a loopback port.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { readFile, mkdir } from 'node:fs/promises';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const site = process.env.FH_WEB_SITE || path.join(here, '..', 'build-web', 'site');
const shots = path.join(here, '..', 'build-web', 'screens');
// Generous: a slow CI machine compiles the WebAssembly and synthesises every sound first.
const kWaitMs = 60000;

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.webmanifest': 'application/manifest+json' };
let server, origin, browser;

before(async () => {
  server = createServer(async (req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(site, name === '/' ? 'index.html' : name);
    if (!file.startsWith(site)) { res.writeHead(403).end(); return; }
    try {
      const body = await readFile(file);
      res.writeHead(200, { 'content-type': types[path.extname(file)] || 'application/octet-stream' }).end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  origin = `http://127.0.0.1:${server.address().port}`;
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  browser = await chromium.launch({ executablePath, args: ['--no-sandbox'] });
  await mkdir(shots, { recursive: true });
});

after(async () => {
  await browser?.close();
  server?.close();
});

/// A phone: touch screen, high-density pixels, the game's trace collected from the console.
async function phone(width, height) {
  const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  const player = { context, page, cdp, events: [], errors: [], firstFrameMs: null };
  page.on('console', (m) => {
    const text = m.text();
    const first = /first frame (\d+) ms/.exec(text);
    if (first) player.firstFrameMs = Number(first[1]);
    if (!text.startsWith('{')) return;
    try { player.events.push(JSON.parse(text)); } catch { /* not a trace line */ }
  });
  page.on('pageerror', (e) => player.errors.push(String(e)));
  return player;
}

/// Waits for a trace event that arrives after `since` (an index into the events seen).
async function waitForEvent(player, since, event, fields = {}) {
  const matches = (e) => e.event === event && Object.entries(fields).every(([k, v]) => String(e[k]) === String(v));
  const end = Date.now() + kWaitMs;
  while (Date.now() < end) {
    const hit = player.events.slice(since).find(matches);
    if (hit) return hit;
    assert.deepEqual(player.errors, [], 'the page threw');
    await player.page.waitForTimeout(50);
  }
  assert.fail(`no "${event}" ${JSON.stringify(fields)} event; last events: ` +
    JSON.stringify(player.events.slice(-5)));
}

/// Where the game says a control, option button or drop zone is, in page (CSS) pixels.
async function locate(player, what, op = '', arg = -1) {
  const end = Date.now() + kWaitMs;
  while (Date.now() < end) {
    const at = await player.page.evaluate(([what, op, arg]) => {
      if (!window.Module || !Module.calledRun) return null;
      const xy = Module._malloc(8);
      const ok = Module.ccall('fh_web_locate', 'number', ['number', 'string', 'number', 'number'], [what, op, arg, xy]);
      const result = ok ? [Module.HEAPF32[xy >> 2], Module.HEAPF32[(xy >> 2) + 1]] : null;
      Module._free(xy);
      const c = Module.canvas;
      return result && { x: result[0] * c.clientWidth / c.width, y: result[1] * c.clientHeight / c.height };
    }, [what, op, arg]);
    if (at) return at;
    await player.page.waitForTimeout(100);
  }
  assert.fail(`nothing to touch for ${what === 0 ? op : what === 1 ? 'option ' + arg : 'the drop zone'}`);
}

const touch = (player, type, at) => player.cdp.send('Input.dispatchTouchEvent', {
  type, touchPoints: type === 'touchEnd' ? [] : [{ x: at.x, y: at.y, id: 1 }] });

async function tap(player, op, arg = -1) {
  const at = await locate(player, 0, op, arg);
  await touch(player, 'touchStart', at);
  await player.page.waitForTimeout(60);
  await touch(player, 'touchEnd', at);
}

/// Drags option button `k` onto the current hurdle with one finger.
async function dragOption(player, k) {
  const from = await locate(player, 1, '', k);
  await touch(player, 'touchStart', from);
  await player.page.waitForTimeout(100);
  const steps = 12;
  for (let i = 1; i <= steps; ++i) {
    const to = await locate(player, 2);  // the hurdle may still be settling
    const t = i / steps;
    await touch(player, 'touchMove', { x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t });
    await player.page.waitForTimeout(40);
  }
  await player.page.waitForTimeout(150);
  await touch(player, 'touchEnd', await locate(player, 2));
}

test('a phone plays the first station of level 1 and keeps its progress over a reload', async () => {
  const player = await phone(844, 390);
  const { page } = player;
  const started = Date.now();
  await page.goto(origin + '/');
  await waitForEvent(player, 0, 'scene', { name: 'MainMenu' });
  const loadedMs = Date.now() - started;
  await page.screenshot({ path: path.join(shots, 'landscape-menu.png') });

  // No sound before a gesture; the first tap starts it and the mixer is pulled.
  assert.equal(await page.evaluate(() => Module.audioContext?.state ?? 'none'), 'none');
  let mark = player.events.length;
  await tap(player, 'PlayButton');
  await waitForEvent(player, mark, 'scene', { name: 'LevelScene' });
  await page.waitForFunction(() => Module.audioContext?.state === 'running' && Module.audioBlocks > 2,
    null, { timeout: kWaitMs });
  mark = player.events.length;
  await tap(player, 'StartLevel', 1);
  await waitForEvent(player, mark, 'scene', { name: 'Level1' });
  await waitForEvent(player, mark, 'trigger', { name: 'ShowObjective' });
  await page.waitForTimeout(1000);
  await tap(player, 'ShowObjectsPanel');
  await page.waitForTimeout(500);
  await page.screenshot({ path: path.join(shots, 'landscape-station.png') });

  // The dung fork, third in the panel, clears the dung hill.
  mark = player.events.length;
  await dragOption(player, 3);
  await waitForEvent(player, mark, 'trigger', { name: 'Correct' });
  await waitForEvent(player, mark, 'pref', { key: 'PlayingStage', value: 1 });
  // The write reaches IndexedDB a moment later, without a frame to mark it.
  await page.waitForTimeout(1500);

  // After a reload the level is offered for resumption at the station reached.
  await page.reload();
  await waitForEvent(player, 0, 'scene', { name: 'MainMenu' });
  mark = player.events.length;
  await tap(player, 'PlayButton');
  await waitForEvent(player, mark, 'scene', { name: 'LevelScene' });
  await tap(player, 'StartLevel', 1);
  await waitForEvent(player, mark, 'scene', { name: 'Level1' });
  await locate(player, 0, 'ContinueSave');
  await page.screenshot({ path: path.join(shots, 'landscape-resume.png') });
  mark = player.events.length;
  await tap(player, 'ContinueSave');
  await waitForEvent(player, mark, 'pref', { key: 'PlayingStage', value: 1 });
  await waitForEvent(player, mark, 'timescale', { value: 1 });

  // Hiding the page (another app, the lock button) pauses the running level.
  mark = player.events.length;
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { value: true, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await waitForEvent(player, mark, 'timescale', { value: 0 });
  await locate(player, 0, 'UnPauseGame');

  assert.deepEqual(player.errors, []);
  console.log(`main menu after ${loadedMs} ms; first frame ${player.firstFrameMs} ms after navigation`);
  await player.context.close();
});

test('portrait and landscape phones both show the whole letterboxed farm', async () => {
  for (const [name, width, height] of [['portrait', 390, 844], ['landscape', 844, 390]]) {
    const player = await phone(width, height);
    await player.page.goto(origin + '/');
    await waitForEvent(player, 0, 'scene', { name: 'MainMenu' });
    const play = await locate(player, 0, 'PlayButton');
    // The play button sits inside the screen, in the design space's letterbox.
    assert.ok(play.x > 0 && play.x < width && play.y > 0 && play.y < height, JSON.stringify(play));
    await player.page.waitForTimeout(500);
    await player.page.screenshot({ path: path.join(shots, `${name}-menu.png`) });
    await player.context.close();
  }
});
