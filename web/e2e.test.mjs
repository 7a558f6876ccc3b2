// Plays the browser version in headless Chromium as a phone would: real touch events on a
// phone-sized screen, the game's trace read from the browser console. Serves build-web/site
// (made by web/build.sh) from this process on a loopback port.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, stat } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { openSite, kWaitMs, waitForEvent, locate, touch, tap, holdOptionOverHurdle, dragOption } from './harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const site = process.env.FH_WEB_SITE || path.join(here, '..', 'build-web', 'site');
const shots = path.join(here, '..', 'build-web', 'screens');
let origin, browser, sent, closeSite;

before(async () => {
  ({ origin, browser, sent, close: closeSite } = await openSite(site));
  await mkdir(shots, { recursive: true });
});

after(async () => { await closeSite?.(); });

/// A phone: touch screen, high-density pixels, the game's trace collected from the console.
async function phone(width, height, options = {}) {
  const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: 2, isMobile: true,
    hasTouch: true, ...options });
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

/// From the main menu to level 1's first station with the objects panel open.
async function toFirstStation(player) {
  let mark = player.events.length;
  await tap(player, 'PlayButton');
  await waitForEvent(player, mark, 'scene', { name: 'LevelScene' });
  mark = player.events.length;
  await tap(player, 'StartLevel', 1);
  await waitForEvent(player, mark, 'scene', { name: 'Level1' });
  await waitForEvent(player, mark, 'trigger', { name: 'ShowObjective' });
  await player.page.waitForTimeout(1000);
  await tap(player, 'ShowObjectsPanel');
  await player.page.waitForTimeout(500);
}

/// Plays level 1's first station: the dung fork, third in the panel, clears the dung hill.
async function clearFirstStation(player) {
  await toFirstStation(player);
  const mark = player.events.length;
  await dragOption(player, 3);
  await waitForEvent(player, mark, 'trigger', { name: 'Correct' });
  await waitForEvent(player, mark, 'pref', { key: 'PlayingStage', value: 1 });
}

/// Whether the game offers to resume level 1 (its saves hold a station reached).
async function offersResume(player) {
  let mark = player.events.length;
  await tap(player, 'PlayButton');
  await waitForEvent(player, mark, 'scene', { name: 'LevelScene' });
  mark = player.events.length;
  await tap(player, 'StartLevel', 1);
  await waitForEvent(player, mark, 'scene', { name: 'Level1' });
  // The offer slides in once the level has loaded; a loaded machine may take its time.
  const offered = () => player.page.evaluate(() => {
    const xy = Module._malloc(8);
    const ok = Module.ccall('fh_web_locate', 'number', ['number', 'string', 'number', 'number'], [0, 'ContinueSave', -1, xy]);
    Module._free(xy);
    return ok === 1;
  });
  for (let waited = 0; waited < 15000; waited += 250) {
    if (await offered()) return true;
    await player.page.waitForTimeout(250);
  }
  return false;
}

/// The page's banner text, or null while it is hidden.
const bannerText = (player) => player.page.evaluate(() => {
  const b = document.getElementById('banner');
  return b && !b.hidden ? b.textContent : null;
});

function hidePage(page, hidden) {
  return page.evaluate((hidden) => {
    Object.defineProperty(document, 'hidden', { value: hidden, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: hidden ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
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
  // The game mixes ahead into the audio thread's queue, and the queue never ran dry.
  await page.waitForFunction(() => Module.audioQueued >= 6000, null, { timeout: kWaitMs });
  assert.equal(await page.evaluate(() => Module.audioUnderruns ?? 0), 0);
  assert.equal(await page.evaluate(() => Module.audioPlayer), 'worklet');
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

test('portrait, landscape and small phones all show the menu with its Play button on the screen', async () => {
  for (const [name, width, height] of [['portrait', 390, 844], ['landscape', 844, 390], ['small', 320, 568]]) {
    const player = await phone(width, height);
    await player.page.goto(origin + '/');
    await waitForEvent(player, 0, 'scene', { name: 'MainMenu' });
    const play = await locate(player, 0, 'PlayButton');
    // The play button sits inside the screen, whichever way the phone is held.
    assert.ok(play.x > 0 && play.x < width && play.y > 0 && play.y < height, JSON.stringify(play));
    await player.page.waitForTimeout(500);
    await player.page.screenshot({ path: path.join(shots, `${name}-menu.png`) });
    await player.context.close();
  }
});

test('a phone too slow for its pixels draws fewer of them, and its controls stay where they were', async () => {
  const player = await phone(390, 844, { deviceScaleFactor: 3 });
  const { page, cdp } = player;
  await page.goto(origin + '/');
  await waitForEvent(player, 0, 'scene', { name: 'MainMenu' });
  const ratio = () => page.evaluate(() => Module.canvas.width / Module.canvas.clientWidth);
  // Three device pixels to a CSS pixel, two of them drawn.
  await page.waitForFunction(() => Module.framesDrawn > 2, null, { timeout: kWaitMs });
  assert.equal(await ratio(), 2);
  const before = await locate(player, 0, 'PlayButton');
  // Slowed far past a cheap phone, no frame comes in time.
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 20 });
  await page.waitForFunction(() => Module.canvas.width / Module.canvas.clientWidth < 2, null, { timeout: kWaitMs });
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  await page.waitForTimeout(500);
  await page.screenshot({ path: path.join(shots, 'portrait-menu-fewer-pixels.png') });
  const after = await locate(player, 0, 'PlayButton');
  assert.ok(Math.abs(after.x - before.x) <= 1 && Math.abs(after.y - before.y) <= 1,
    `the Play button moved from ${JSON.stringify(before)} to ${JSON.stringify(after)}`);
  // A tap still lands where the player sees the button.
  const mark = player.events.length;
  await tap(player, 'PlayButton');
  await waitForEvent(player, mark, 'scene', { name: 'LevelScene' });
  console.log(`canvas at ${await ratio()} pixels to a CSS pixel once slowed`);
  assert.deepEqual(player.errors, []);
  await player.context.close();
});

test('a frame drawn again only where it changed has the pixels of the frame drawn whole', async () => {
  // Each frame drawn in boxes is drawn whole straight after and the two compared, pixel for
  // pixel: in the menu, a level, its objects panel held open and an object dragged over it.
  for (const [width, height] of [[390, 844], [844, 390]]) {
    const player = await phone(width, height);
    const { page } = player;
    await page.goto(origin + '/');
    await waitForEvent(player, 0, 'scene', { name: 'MainMenu' });
    await page.waitForTimeout(300);
    await page.evaluate(() => { Module.checkBoxes = []; });
    await page.waitForTimeout(1200);
    await toFirstStation(player);
    await holdOptionOverHurdle(player, 1);
    await touch(player, 'touchCancel');
    await page.waitForTimeout(500);
    // The first frame checked starts from pixels drawn in boxes before checking began.
    const checks = (await page.evaluate(() => Module.checkBoxes)).slice(1);
    const drawn = await page.evaluate(() => Module.framesDrawn);
    assert.ok(checks.length > 20, `few frames drawn in boxes: ${checks.length} of ${drawn}`);
    assert.ok(checks.some((c) => c.boxes > 0 && c.share < 0.5), 'no frame redrew a small part of the screen');
    const stats = { frames: checks.length, drawn, most: Math.max(...checks.map((c) => c.most)),
      differ: Math.max(...checks.map((c) => c.differ)), same: checks.filter((c) => !c.differ).length,
      share: checks.reduce((a, c) => a + c.share, 0) / checks.length };
    console.log(`${width}x${height} boxes against whole frames: ${JSON.stringify(stats)}`);
    // Outside the boxes nothing may differ: every change was found. Inside them only the
    // antialiased fringe of an edge the box cuts may, by a little.
    const wrong = checks.filter((c) => c.outside > 0 || c.most > 128 || c.differ > 0.01 * c.area);
    assert.deepEqual(wrong, [], `${width}x${height}: frames drawn in boxes differ from the whole frame`);
    await player.context.close();
  }
});

test('the loading screen counts every file, and a cut download offers a retry that loads the game', async () => {
  // The offline copy would answer in place of the network: this phone has none.
  const player = await phone(844, 390, { serviceWorkers: 'block' });
  const { page } = player;
  // The data is held back so that the loading screen can be seen part way, then cut.
  let cut = true, release;
  const held = new Promise((resolve) => { release = resolve; });
  await page.route('**/farmhurdles.data', async (route) => {
    if (cut) { await held; await route.abort('connectionreset'); return; }
    await route.continue();
  });
  await page.goto(origin + '/');
  await page.waitForFunction(() => /Loading the farm… [1-9]\d*%/.test(document.getElementById('status').textContent),
    null, { timeout: kWaitMs });
  await page.screenshot({ path: path.join(shots, 'landscape-loading.png') });
  release();
  await page.locator('#retry').waitFor({ state: 'visible', timeout: kWaitMs });
  assert.match(await page.locator('#fatal').textContent(), /could not be downloaded/);
  await page.screenshot({ path: path.join(shots, 'landscape-retry.png') });
  cut = false;
  const at = await page.locator('#retry').boundingBox();
  await touch(player, 'touchStart', { x: at.x + at.width / 2, y: at.y + at.height / 2 });
  await touch(player, 'touchEnd', { x: at.x + at.width / 2, y: at.y + at.height / 2 });
  await waitForEvent(player, 0, 'scene', { name: 'MainMenu' });
  // The loading screen gives way to the game's first frame.
  await page.locator('#loading').waitFor({ state: 'hidden', timeout: kWaitMs });
  assert.deepEqual(player.errors, []);
  await player.context.close();
});

test('after one visit the game loads and plays offline', async () => {
  const player = await phone(844, 390);
  const { page, context } = player;
  await page.goto(origin + '/');
  await waitForEvent(player, 0, 'scene', { name: 'MainMenu' });
  // The offline copy is complete once its worker is active.
  await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  await context.setOffline(true);
  player.events.length = 0;
  await page.reload();
  await waitForEvent(player, 0, 'scene', { name: 'MainMenu' });
  const mark = player.events.length;
  await tap(player, 'PlayButton');
  await waitForEvent(player, mark, 'scene', { name: 'LevelScene' });
  assert.deepEqual(player.errors, []);
  await player.context.close();
});

test('two tabs: neither writes over the other\'s progress, and only one plays music', async () => {
  const a = await phone(844, 390);
  await a.page.goto(origin + '/');
  await waitForEvent(a, 0, 'scene', { name: 'MainMenu' });
  // The second tab shares the first one's storage, idle at the menu. It is opened as a
  // window of its own, so that both stay visible and both would play.
  const [bPage] = await Promise.all([a.context.waitForEvent('page'),
    a.page.evaluate(() => { window.open('/', '_blank', 'popup,width=844,height=390'); })]);
  const b = { ...a, page: bPage, cdp: await a.context.newCDPSession(bPage), events: [], errors: [] };
  bPage.on('console', (m) => { if (m.text().startsWith('{')) { try { b.events.push(JSON.parse(m.text())); } catch { } } });
  bPage.on('pageerror', (e) => b.errors.push(String(e)));
  await waitForEvent(b, 0, 'scene', { name: 'MainMenu' });
  assert.equal(await bPage.evaluate(() => document.hidden), false);
  assert.equal(await a.page.evaluate(() => document.hidden), false);

  await clearFirstStation(a);
  await a.page.waitForFunction(() => Module.audioContext?.state === 'running', null, { timeout: kWaitMs });
  await a.page.waitForTimeout(1000);
  // Tab B, which loaded before the clear, switches the music off and on: two saves.
  let mark = b.events.length;
  await tap(b, 'MusicSetting');
  await waitForEvent(b, mark, 'pref', { key: 'Music' });
  await b.page.waitForTimeout(500);
  mark = b.events.length;
  await tap(b, 'MusicSetting');
  await waitForEvent(b, mark, 'pref', { key: 'Music', value: 'ON' });
  // B's sound started with its tap: A goes quiet once the other tab's word reaches it.
  await a.page.waitForFunction(() => Module.audioContext.state === 'suspended', null, { timeout: kWaitMs });

  // B itself knows of A's station, and a fresh tab finds it too. Each tab's copy reaches
  // storage and the other tab a moment after its write: on a loaded machine the last one
  // may still be on its way, so wait until the saves' serial has been still a while.
  await bPage.waitForFunction(() => {
    const now = localStorage.getItem('farmhurdles-save-serial'), at = performance.now();
    if (window.fhSerialSeen !== now) { window.fhSerialSeen = now; window.fhSerialSince = at; }
    return at - window.fhSerialSince > 2000;
  }, null, { timeout: kWaitMs, polling: 250 });
  await bPage.waitForTimeout(500);
  assert.equal(await offersResume(b), true, 'the second tab sees the first one\'s progress');
  await bPage.close();
  a.events.length = 0;
  await a.page.reload();
  await waitForEvent(a, 0, 'scene', { name: 'MainMenu' });
  assert.equal(await offersResume(a), true, 'the first tab\'s progress survived the second tab\'s saves');
  assert.deepEqual([...a.errors, ...b.errors], []);
  await a.context.close();
});

test('a save whose lock is refused still reaches storage', async () => {
  const player = await phone(844, 390);
  // The browser refuses the first request for the saves lock, as Chromium does while the
  // page is opening a window.
  await player.context.addInitScript(() => {
    const request = navigator.locks.request.bind(navigator.locks);
    let refused = false;
    navigator.locks.request = (...args) => {
      if (refused) return request(...args);
      refused = true;
      return Promise.reject(new Error('The provided callback is no longer runnable.'));
    };
  });
  const { page } = player;
  await page.goto(origin + '/');
  await waitForEvent(player, 0, 'scene', { name: 'MainMenu' });
  const mark = player.events.length;
  await tap(player, 'MusicSetting');
  await waitForEvent(player, mark, 'pref', { key: 'Music', value: 'OFF' });
  // Once IndexedDB holds the files as the game has them, the reloaded game reads them back.
  await page.waitForFunction(() => new Promise((done) => IDBFS.getRemoteSet(FHWEB.dataMount(), (e, remote) =>
    IDBFS.getLocalSet(FHWEB.dataMount(), (e2, local) =>
      done(!e && !e2 && FHWEB.storedTimes(remote) === FHWEB.storedTimes(local))))), null, { timeout: kWaitMs });
  player.events.length = 0;
  await page.reload();
  await waitForEvent(player, 0, 'scene', { name: 'MainMenu' });
  assert.equal(player.events.find((e) => e.event === 'pref' && e.key === 'Music')?.value, 'OFF');
  assert.deepEqual(player.errors, []);
  await player.context.close();
});

test('without storage, or with storage that never answers, the game starts and says progress is not kept', async () => {
  const cases = {
    missing: () => { Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true }); },
    hanging: () => { IDBFactory.prototype.open = function () { return {}; }; },
  };
  for (const [name, script] of Object.entries(cases)) {
    const player = await phone(390, 844);
    await player.context.addInitScript(script);
    await player.page.goto(origin + '/');
    await waitForEvent(player, 0, 'scene', { name: 'MainMenu' });
    assert.match(await bannerText(player) ?? '', /will not keep your progress/, name);
    if (name === 'missing') await player.page.screenshot({ path: path.join(shots, 'portrait-storage-banner.png') });
    // It plays on, progress in memory: the station cleared is offered until the page closes.
    await clearFirstStation(player);
    assert.deepEqual(player.errors, [], name);
    await player.context.close();
  }
});

test('a touch cancelled, or the page hidden, while an object is held over the hurdle drops nothing', async () => {
  const player = await phone(844, 390);
  const { page } = player;
  await page.goto(origin + '/');
  await waitForEvent(player, 0, 'scene', { name: 'MainMenu' });
  await toFirstStation(player);
  const mark = player.events.length;

  // The first object is wrong here: a drop would play its reaction and fail the station.
  await holdOptionOverHurdle(player, 1);
  await touch(player, 'touchCancel', await locate(player, 2));
  await page.waitForTimeout(800);

  // A second finger landing on another object while the first drags starts no drag of its own.
  await holdOptionOverHurdle(player, 1);
  await hidePage(page, true);
  await page.waitForTimeout(300);
  await hidePage(page, false);
  await page.waitForTimeout(300);
  await touch(player, 'touchEnd', await locate(player, 2));
  await page.waitForTimeout(300);
  // Hiding the page paused the level; the player carries on once the pause panel is up.
  await page.waitForTimeout(1000);
  let resumed = player.events.length;
  await tap(player, 'UnPauseGame');
  await waitForEvent(player, resumed, 'timescale', { value: 1 });
  await page.waitForTimeout(800);

  const from = await locate(player, 1, '', 3), wrong = await locate(player, 1, '', 2), to = await locate(player, 2);
  await player.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ ...from, id: 1 }] });
  await page.waitForTimeout(100);
  await player.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart',
    touchPoints: [{ ...from, id: 1 }, { ...wrong, id: 2 }] });
  for (let i = 1; i <= 12; ++i) {
    const t = i / 12;
    await player.cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [
      { x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t, id: 1 },
      { x: wrong.x + (to.x - wrong.x) * t, y: wrong.y + (to.y - wrong.y) * t, id: 2 }] });
    await page.waitForTimeout(40);
  }
  await page.waitForTimeout(150);
  // The second finger lifts over the hurdle first: it held nothing, so nothing drops.
  await player.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [{ ...to, id: 1 }] });
  await page.waitForTimeout(300);
  assert.equal(player.events.slice(mark).find((e) => e.event === 'trigger' && e.name === 'Correct'), undefined,
    'the second finger dropped the first finger\'s object');
  await player.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });

  // Still undecided: the right object now clears the station, and nothing failed before it.
  await waitForEvent(player, mark, 'trigger', { name: 'Correct' });
  const failed = player.events.slice(mark).find((e) => e.event === 'trigger' && e.name === 'LevelFailed');
  assert.equal(failed, undefined, 'a cancelled or hidden drag was dropped');
  assert.deepEqual(player.errors, []);
  await player.context.close();
});

test('the whole screen is asked for once, at the first tap', async () => {
  const player = await phone(844, 390);
  const { page } = player;
  await page.goto(origin + '/');
  await waitForEvent(player, 0, 'scene', { name: 'MainMenu' });
  await tap(player, 'MusicSetting');
  await page.waitForTimeout(300);
  assert.equal(await page.evaluate(() => Module.fullscreenRequests ?? 0), 1);
  // The player leaves it; later taps leave the browser's bars alone.
  await page.evaluate(() => document.fullscreenElement && document.exitFullscreen());
  await page.waitForTimeout(300);
  await tap(player, 'MusicSetting');
  await page.waitForTimeout(300);
  await tap(player, 'PlayButton');
  await page.waitForTimeout(300);
  assert.equal(await page.evaluate(() => Module.fullscreenRequests ?? 0), 1);
  await player.context.close();
});

test('the download is sent compressed', async () => {
  sent.clear();
  const player = await phone(844, 390, { serviceWorkers: 'block' });
  await player.page.goto(origin + '/');
  await waitForEvent(player, 0, 'scene', { name: 'MainMenu' });
  let whole = 0;
  for (const f of ['farmhurdles.js', 'farmhurdles.wasm', 'farmhurdles.data']) whole += (await stat(path.join(site, f))).size;
  const total = [...sent.values()].reduce((x, y) => x + y, 0);
  console.log(`download: ${total} bytes sent for ${whole} bytes of game`);
  assert.ok(total < whole / 2, `${total} bytes sent for ${whole}`);
  await player.context.close();
});

/// A laptop: keys and a mouse, no touch screen. What the game reads aloud is collected from
/// the page's live region as it comes (`window.said`), and a gamepad can be faked in.
async function laptop(options = {}) {
  const player = await phone(1280, 720, { isMobile: false, hasTouch: false, deviceScaleFactor: 1, ...options });
  await player.page.addInitScript(() => {
    window.said = [];
    document.addEventListener('DOMContentLoaded', () => {
      const region = document.getElementById('said');
      new MutationObserver((changes) => {
        for (const c of changes) for (const n of c.addedNodes) window.said.push(n.textContent);
      }).observe(region, { childList: true });
    });
  });
  return player;
}

const said = (player) => player.page.evaluate(() => window.said.slice());

async function press(player, ...keys) {
  for (const key of keys) {
    await player.page.keyboard.press(key);
    await player.page.waitForTimeout(120);
  }
}

test('the keyboard plays level 1\'s first station, and the live region reads it out', async () => {
  const player = await laptop();
  const { page } = player;
  await page.goto(origin + '/');
  await waitForEvent(player, 0, 'scene', { name: 'MainMenu' });
  // The live region is there for a screen reader and takes no room on the screen.
  assert.deepEqual(await page.evaluate(() => {
    const r = document.getElementById('said');
    return [r.getAttribute('aria-live'), r.getBoundingClientRect().width <= 1];
  }), ['polite', true]);

  // The first Tab shows the focus on Play, Enter presses it.
  let mark = player.events.length;
  await press(player, 'Tab', 'Enter');
  await waitForEvent(player, mark, 'scene', { name: 'LevelScene' });
  await page.waitForTimeout(300);
  // Menu, Settings, Next, then the first level's card.
  mark = player.events.length;
  await press(player, 'Tab', 'Tab', 'Tab', 'Enter');
  await waitForEvent(player, mark, 'scene', { name: 'Level1' });
  await waitForEvent(player, mark, 'trigger', { name: 'ShowObjective' });
  await page.waitForTimeout(500);
  await page.screenshot({ path: path.join(shots, 'keys-objective.png') });
  // The objective's OK, then the third object, the dung fork, carried to the hurdle with Enter.
  mark = player.events.length;
  await press(player, 'Tab', 'Enter');
  await waitForEvent(player, mark, 'trigger', { name: 'ShowObjectPanel' });
  await page.waitForTimeout(1000);
  mark = player.events.length;
  await press(player, 'Tab', 'Tab', 'Tab');
  await page.screenshot({ path: path.join(shots, 'keys-objects.png') });
  await press(player, 'Enter');
  await waitForEvent(player, mark, 'trigger', { name: 'Correct' });
  await waitForEvent(player, mark, 'pref', { key: 'PlayingStage', value: 1 });
  await page.waitForTimeout(300);

  const texts = await said(player);
  const at = (text) => texts.indexOf(text);
  for (const text of ['Play', 'Menu', 'Settings', 'Next', 'OK, show me the objects', 'Dung Fork', 'Well done!',
    'A big smelly dung hill blocks the path. How can the farmer get it out of the way?'])
    assert.ok(at(text) >= 0, `"${text}" was not read; read: ${JSON.stringify(texts)}`);
  // In the order they came: the objective before its OK, the object before the praise.
  assert.ok(at('OK, show me the objects') > at('A big smelly dung hill blocks the path. How can the farmer get it out of the way?'));
  assert.ok(at('Well done!') > at('Dung Fork'));
  assert.ok(await page.evaluate(() => document.getElementById('said').childNodes.length <= 6));
  assert.deepEqual(player.errors, []);
  await player.context.close();
});

test('the browser\'s reduced motion is the calm-motion setting until the player changes it', async () => {
  const player = await laptop({ reducedMotion: 'reduce' });
  const { page } = player;
  await page.goto(origin + '/');
  await waitForEvent(player, 0, 'scene', { name: 'MainMenu' });
  let mark = player.events.length;
  await press(player, 'Tab', 'Enter');
  await waitForEvent(player, mark, 'scene', { name: 'LevelScene' });
  await page.waitForTimeout(300);
  // The focus is on Menu as the screen comes; Settings is next. In the panel, Music is first
  // and Calm motion below it.
  await press(player, 'Tab', 'Enter');
  await page.waitForTimeout(300);
  await press(player, 'ArrowDown');
  await page.waitForTimeout(200);
  await page.screenshot({ path: path.join(shots, 'settings-keys.png') });
  assert.ok((await said(player)).includes('Calm motion, on'), JSON.stringify(await said(player)));
  mark = player.events.length;
  await press(player, 'Enter');
  await waitForEvent(player, mark, 'pref', { key: 'ReducedMotion', value: 'OFF' });
  await player.context.close();
});

test('a gamepad moves the focus, presses, pauses and goes back, and is found again when plugged back in', async () => {
  const player = await laptop();
  const { page } = player;
  // A standard-mapping pad the test holds the buttons and stick of.
  await page.addInitScript(() => {
    const pad = () => ({ index: 0, id: 'Test pad', mapping: 'standard', connected: true, timestamp: 0,
      buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })), axes: [0, 0, 0, 0] });
    window.pad = pad();
    window.plug = (inserted) => {
      window.pad = inserted ? pad() : null;
      const e = new Event(inserted ? 'gamepadconnected' : 'gamepaddisconnected');
      e.gamepad = window.pad || { index: 0 };
      window.dispatchEvent(e);
    };
    navigator.getGamepads = () => [window.pad];
  });
  const button = async (index) => {
    await page.evaluate((i) => { window.pad.buttons[i].pressed = true; window.pad.buttons[i].value = 1; }, index);
    await page.waitForTimeout(100);
    await page.evaluate((i) => { window.pad.buttons[i].pressed = false; window.pad.buttons[i].value = 0; }, index);
    await page.waitForTimeout(100);
  };
  const [A, B, Start, Down, Right] = [0, 1, 9, 13, 15];
  await page.goto(origin + '/');
  await waitForEvent(player, 0, 'scene', { name: 'MainMenu' });
  let mark = player.events.length;
  await button(Down);  // shows the focus
  await button(A);
  await waitForEvent(player, mark, 'scene', { name: 'LevelScene' });
  await page.waitForTimeout(300);
  // Menu is focused first; down from it, the level's card, here by the left stick.
  mark = player.events.length;
  await page.evaluate(() => { window.pad.axes[1] = 0.9; });
  await page.waitForTimeout(100);
  await page.evaluate(() => { window.pad.axes[1] = 0.1; });
  await page.waitForTimeout(100);
  await button(A);
  await waitForEvent(player, mark, 'scene', { name: 'Level1' });
  await waitForEvent(player, mark, 'trigger', { name: 'ShowObjective' });
  mark = player.events.length;
  await button(Start);
  await waitForEvent(player, mark, 'timescale', { value: 0 });
  await page.waitForTimeout(300);
  mark = player.events.length;
  await button(B);
  await waitForEvent(player, mark, 'timescale', { value: 1 });

  // Pulled out and plugged in again: the new pad is read from its first press.
  await page.evaluate(() => window.plug(false));
  await page.waitForTimeout(200);
  await page.evaluate(() => window.plug(true));
  await page.waitForTimeout(100);
  mark = player.events.length;
  await button(Down);  // the objective's OK, below the pause button
  await button(A);
  await waitForEvent(player, mark, 'trigger', { name: 'ShowObjectPanel' });
  await page.waitForTimeout(1000);
  mark = player.events.length;
  await button(Right);  // the first object
  await button(A);
  await waitForEvent(player, mark, 'sound', { clip: 'ui_pickup' });
  await waitForEvent(player, mark, 'trigger', { on: 'Farmer', name: 'RunAway' });
  assert.deepEqual(player.errors, []);
  await player.context.close();
});
