// The browser version on small phones held either way: every control a finger must hit is
// at least 44 CSS px on its narrower side and every text at least 12 CSS px, on the main
// menu, the level select, a station's objective and objects panel and the pause menu; a
// portrait screen is used from top to bottom, and a drop works there. Touches are real
// touch events at device pixel ratio 3; screenshots go to build-web/screens/layout-*.png.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { openSite, kWaitMs, waitForEvent, locate, tap, dragOption } from './harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const site = process.env.FH_WEB_SITE || path.join(here, '..', 'build-web', 'site');
const shots = process.env.FH_WEB_SHOTS || path.join(here, '..', 'build-web', 'screens');
const kMinTouch = 44, kMinText = 12;
// Float rounding of a size grown to exactly the minimum.
const kSlack = 0.01;
let origin, browser, closeSite;

before(async () => {
  ({ origin, browser, close: closeSite } = await openSite(site));
  await mkdir(shots, { recursive: true });
});

after(async () => { await closeSite?.(); });

async function phone(width, height) {
  const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: 3, isMobile: true,
    hasTouch: true });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  const player = { context, page, cdp, events: [], errors: [], smallest: [] };
  page.on('console', (m) => {
    const text = m.text();
    if (text.startsWith('smallest control')) player.smallest.push(text);
    if (!text.startsWith('{')) return;
    try { player.events.push(JSON.parse(text)); } catch { /* not a trace line */ }
  });
  page.on('pageerror', (e) => player.errors.push(String(e)));
  await page.goto(origin + '/');
  await waitForEvent(player, 0, 'scene', { name: 'MainMenu' });
  return player;
}

/// Asks the game for sizes in canvas pixels and turns them into CSS pixels.
async function ask(player, fn, what, op = '', arg = -1) {
  const end = Date.now() + kWaitMs;
  while (Date.now() < end) {
    const got = await player.page.evaluate(([fn, what, op, arg, n]) => {
      if (!window.Module || !Module.calledRun) return null;
      const out = Module._malloc(4 * n);
      const ok = Module.ccall(fn, 'number', ['number', 'string', 'number', 'number'], [what, op, arg, out]);
      const values = ok ? Array.from(Module.HEAPF32.subarray(out >> 2, (out >> 2) + n)) : null;
      Module._free(out);
      const c = Module.canvas;
      return values && values.map((v) => v * c.clientWidth / c.width);
    }, [fn, what, op, arg, fn === 'fh_web_measure' ? 5 : 2]);
    if (got) return got;
    await player.page.waitForTimeout(100);
  }
  assert.fail(`${fn} found nothing for ${what} ${op} ${arg}`);
}

/// The control bound to `op`: its rectangle in CSS px and the smallest text on it.
async function control(player, op, arg = -1) {
  const [left, top, width, height, text] = await ask(player, 'fh_web_measure', 0, op, arg);
  return { left, top, width, height, text };
}

/// Every visible control and text on the screen now, and the named controls one by one:
/// large enough and wholly on the screen. Returns what was measured, for the report.
async function checkScreen(player, label, ops, view) {
  const [smallestControl, smallestText] = await ask(player, 'fh_web_measure', 1);
  const which = player.smallest.at(-1) || '';
  assert.ok(smallestControl >= kMinTouch - kSlack, `${label}: a control ${smallestControl.toFixed(1)} px (${which})`);
  assert.ok(smallestText >= kMinText - kSlack, `${label}: a text ${smallestText.toFixed(1)} px (${which})`);
  const named = {};
  for (const [op, arg] of ops) {
    const c = await control(player, op, arg);
    const name = arg === -1 ? op : `${op} ${arg}`;
    named[name] = `${c.width.toFixed(0)}x${c.height.toFixed(0)}${c.text ? ' text ' + c.text.toFixed(1) : ''}`;
    assert.ok(Math.min(c.width, c.height) >= kMinTouch - kSlack, `${label}: ${name} is ${named[name]} px`);
    if (c.text) assert.ok(c.text >= kMinText - kSlack, `${label}: ${name}'s text is ${c.text} px`);
    assert.ok(c.left >= -1 && c.top >= -1 && c.left + c.width <= view.width + 1 && c.top + c.height <= view.height + 1,
      `${label}: ${name} at ${JSON.stringify(c)} is off the ${view.width}x${view.height} screen`);
  }
  return { smallestControl: +smallestControl.toFixed(1), smallestText: +smallestText.toFixed(1), ...named };
}

async function shot(player, name) {
  await player.page.screenshot({ path: path.join(shots, `layout-${name}.png`) });
}

/// How much of the screen is the letterbox's near-black: a phone held upright used to be 70%.
async function blackShare(player) {
  return player.page.evaluate(() => {
    const c = Module.canvas, probe = document.createElement('canvas');
    probe.width = 60; probe.height = Math.round(60 * c.height / c.width);
    const g = probe.getContext('2d');
    g.drawImage(c, 0, 0, probe.width, probe.height);
    const px = g.getImageData(0, 0, probe.width, probe.height).data;
    let black = 0;
    for (let i = 0; i < px.length; i += 4) if (px[i] < 16 && px[i + 1] < 16 && px[i + 2] < 20) ++black;
    return black / (px.length / 4);
  });
}

const screens = [
  { width: 320, height: 568, name: '320x568' },
  { width: 390, height: 844, name: '390x844' },
  { width: 568, height: 320, name: '568x320' },
  { width: 844, height: 390, name: '844x390' },
  { width: 1024, height: 768, name: '1024x768' },  // a tablet
];

for (const view of screens) {
  test(`layout at ${view.name}: controls at least 44 px, texts at least 12 px, from the menu to the pause menu`,
    { timeout: 180000 }, async () => {
      const player = await phone(view.width, view.height);
      try {
        const sizes = {};
        await player.page.waitForTimeout(1200);  // the menu's buttons bounce in
        sizes.menu = await checkScreen(player, 'main menu',
          [['PlayButton', -1], ['MusicSetting', -1], ['SoundSetting', -1]], view);
        await shot(player, `${view.name}-menu`);
        if (view.height > view.width) assert.ok(await blackShare(player) < 0.05, 'the menu leaves the screen black');

        let mark = player.events.length;
        await tap(player, 'PlayButton');
        await waitForEvent(player, mark, 'scene', { name: 'LevelScene' });
        await player.page.waitForTimeout(1200);
        sizes.levels = await checkScreen(player, 'level select', [['StartLevel', 1], ['BackButton', -1]], view);
        await shot(player, `${view.name}-levels`);

        mark = player.events.length;
        await tap(player, 'StartLevel', 1);
        await waitForEvent(player, mark, 'scene', { name: 'Level1' });
        await waitForEvent(player, mark, 'trigger', { name: 'ShowObjective' });
        await player.page.waitForTimeout(1200);
        sizes.objective = await checkScreen(player, 'objective', [['ShowObjectsPanel', -1], ['PauseGame', -1]], view);
        await shot(player, `${view.name}-objective`);
        await tap(player, 'ShowObjectsPanel');
        await player.page.waitForTimeout(900);
        sizes.objects = await checkScreen(player, 'objects panel', [['PauseGame', -1]], view);
        for (let k = 1; k <= 4; ++k) {
          const at = await locate(player, 1, '', k);
          assert.ok(at.x > 0 && at.x < view.width && at.y > 0 && at.y < view.height, `option ${k} is off the screen`);
        }
        await shot(player, `${view.name}-objects`);
        if (view.height > view.width) assert.ok(await blackShare(player) < 0.05, 'the level leaves the screen black');

        mark = player.events.length;
        await tap(player, 'PauseGame');
        await waitForEvent(player, mark, 'timescale', { value: 0 });
        await player.page.waitForTimeout(600);
        sizes.pause = await checkScreen(player, 'pause menu', [['UnPauseGame', -1], ['RestartButton', -1],
          ['LevelMenuButton', -1], ['MainMenuButton', -1]], view);
        await shot(player, `${view.name}-pause`);
        console.log(`# ${view.name}: ${JSON.stringify(sizes)}`);
        assert.deepEqual(player.errors, []);
      } finally {
        await player.context.close();
      }
    });
}

test('portrait 390x844: a wrong object fails with a fail panel large enough to touch, the right one clears the station',
  { timeout: 150000 }, async () => {
  const player = await phone(390, 844);
  try {
    let mark = player.events.length;
    await tap(player, 'PlayButton');
    await waitForEvent(player, mark, 'scene', { name: 'LevelScene' });
    mark = player.events.length;
    await tap(player, 'StartLevel', 1);
    await waitForEvent(player, mark, 'trigger', { name: 'ShowObjective' });
    await player.page.waitForTimeout(1000);
    await tap(player, 'ShowObjectsPanel');
    await player.page.waitForTimeout(600);
    // The hurdle stands in the world above the panel, not under it.
    const zone = await locate(player, 2);
    const option = await locate(player, 1, '', 3);
    assert.ok(zone.y < option.y, `the drop zone (${zone.y}) is not above the panel (${option.y})`);
    // The toy car is no help: the fail panel, then Continue back to the objects.
    mark = player.events.length;
    await dragOption(player, 4);
    await waitForEvent(player, mark, 'trigger', { name: 'LevelFailed' });
    await player.page.waitForTimeout(1200);
    const fail = await checkScreen(player, 'fail panel', [['ContinueButton', -1], ['RestartButton', -1],
      ['LevelMenuButton', -1], ['MainMenuButton', -1]], { width: 390, height: 844 });
    console.log(`# 390x844 fail panel: ${JSON.stringify(fail)}`);
    await shot(player, '390x844-fail');
    await tap(player, 'ContinueButton');
    await player.page.waitForTimeout(1500);
    mark = player.events.length;
    await dragOption(player, 3);
    await waitForEvent(player, mark, 'trigger', { name: 'Correct' });
    await waitForEvent(player, mark, 'pref', { key: 'PlayingStage', value: 1 });
    await shot(player, '390x844-cleared');
    assert.deepEqual(player.errors, []);
  } finally {
    await player.context.close();
  }
});
