// What the browser tests share: the built site served from this process on a loopback
// port (as web/serve.sh serves it, the .gz copy beside a file when the browser accepts
// it), the system's Chromium, the game's trace read from the console, and one finger's
// touches placed where the game says its controls are.
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { chromium } from 'playwright-core';

// Generous: a slow CI machine compiles the WebAssembly and synthesises every sound first.
export const kWaitMs = 60000;

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.webmanifest': 'application/manifest+json' };

/// Serves `site` and opens Chromium. `sent` counts the bytes sent per file: the download's
/// size as a phone sees it.
export async function openSite(site) {
  const sent = new Map();
  const server = createServer(async (req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(site, name === '/' ? 'index.html' : name);
    if (!file.startsWith(site)) { res.writeHead(403).end(); return; }
    const headers = { 'content-type': types[path.extname(file)] || 'application/octet-stream' };
    let body;
    try {
      if (/\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
        try {
          body = await readFile(file + '.gz');
          headers['content-encoding'] = 'gzip';
        } catch { /* no compressed copy */ }
      }
      body ??= await readFile(file);
    } catch {
      res.writeHead(404).end();
      return;
    }
    sent.set(path.basename(file), (sent.get(path.basename(file)) || 0) + body.length);
    res.writeHead(200, headers).end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  const browser = await chromium.launch({ executablePath, args: ['--no-sandbox'] });
  return {
    origin: `http://127.0.0.1:${server.address().port}`, browser, sent,
    close: async () => { await browser.close(); server.close(); },
  };
}

/// Waits for a trace event that arrives after `since` (an index into the events seen).
export async function waitForEvent(player, since, event, fields = {}) {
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
export async function locate(player, what, op = '', arg = -1) {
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

export const touch = (player, type, at) => player.cdp.send('Input.dispatchTouchEvent', {
  type, touchPoints: type === 'touchEnd' || type === 'touchCancel' ? [] : [{ x: at.x, y: at.y, id: 1 }] });

export async function tap(player, op, arg = -1) {
  const at = await locate(player, 0, op, arg);
  await touch(player, 'touchStart', at);
  await player.page.waitForTimeout(60);
  await touch(player, 'touchEnd', at);
}

/// Holds option button `k` over the current hurdle with one finger, without letting go.
export async function holdOptionOverHurdle(player, k) {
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
}

/// Drags option button `k` onto the current hurdle with one finger.
export async function dragOption(player, k) {
  await holdOptionOverHurdle(player, k);
  await touch(player, 'touchEnd', await locate(player, 2));
}
