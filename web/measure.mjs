// Measures the browser version as a phone meets it: a 390x844 screen at three device pixels
// to a CSS pixel (FH_VIEWPORT=844x390 turns it), the CPU slowed 4x and 6x. Prints the first frame's time, the bytes sent
// and the frames a second drawn in the main menu (once the canvas has settled), the level
// select and while the farmer walks in level 1, and the canvas size in device pixels.
// Usage: node measure.mjs [site folder]   (default build-web/site; serves it on 127.0.0.1)
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const site = path.resolve(process.argv[2] || path.join(here, '..', 'build-web', 'site'));
let sent = 0;
const server = createServer(async (req, res) => {
  const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  const file = path.join(site, name === '/' ? 'index.html' : name);
  const type = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' }[path.extname(file)];
  const headers = { 'content-type': type || 'application/octet-stream' };
  let body;
  try {
    if (/\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
      try { body = await readFile(file + '.gz'); headers['content-encoding'] = 'gzip'; } catch { /* none */ }
    }
    body ??= await readFile(file);
  } catch { res.writeHead(404).end(); return; }
  sent += body.length;
  res.writeHead(200, headers).end(body);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${server.address().port}`;
const browser = await chromium.launch({ executablePath: execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim(),
  args: ['--no-sandbox'] });

// Frames drawn: the page counts them; a build that does not, draws each whole, starting by
// clearing the whole canvas.
const countFrames = () => {
  window.framesWhole = 0;
  const fill = CanvasRenderingContext2D.prototype.fillRect;
  CanvasRenderingContext2D.prototype.fillRect = function (x, y, w, h) {
    if (x === 0 && y === 0 && w === this.canvas.width && h === this.canvas.height) ++window.framesWhole;
    return fill.call(this, x, y, w, h);
  };
};

async function run(slowdown) {
  const [width, height] = (process.env.FH_VIEWPORT || '390x844').split('x').map(Number);
  const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: 3,
    isMobile: true, hasTouch: true, serviceWorkers: 'block' });
  await context.addInitScript(countFrames);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: slowdown });
  const events = [];
  let firstFrame = null;
  page.on('console', (m) => {
    const t = m.text();
    if (process.env.FH_VERBOSE) console.error(t.slice(0, 200));
    const f = /first frame (\d+) ms/.exec(t);
    if (f) firstFrame = Number(f[1]);
    if (t.startsWith('{')) try { events.push(JSON.parse(t)); } catch { /* not a trace line */ }
  });
  const waitFor = async (pred, what) => {
    const end = Date.now() + 120000;
    while (!events.some(pred)) {
      if (Date.now() > end) throw new Error(`no ${what}; last events ${JSON.stringify(events.slice(-3))}`);
      await page.waitForTimeout(50);
    }
  };
  sent = 0;
  await page.goto(origin + '/');
  await waitFor((e) => e.event === 'scene' && e.name === 'MainMenu', 'main menu');
  const bytes = sent;
  const fps = async (seconds) => {
    const frames = () => [Module.framesDrawn ?? window.framesWhole, performance.now()];
    const a = await page.evaluate(frames);
    await page.waitForTimeout(seconds * 1000);
    const b = await page.evaluate(frames);
    return (b[0] - a[0]) / ((b[1] - a[1]) / 1000);
  };
  // A slow phone's canvas steps down to fewer pixels within the first seconds: the menu is
  // measured once that has settled.
  await page.waitForTimeout(Number(process.env.FH_SETTLE_MS || 4000));
  const menu = await fps(3);
  const menuCanvas = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  const tap = async (op, arg) => {
    let at = null;
    for (let i = 0; i < 100 && !at; ++i, await page.waitForTimeout(100)) at = await page.evaluate(([op, arg]) => {
      const xy = Module._malloc(8);
      const ok = Module.ccall('fh_web_locate', 'number', ['number', 'string', 'number', 'number'], [0, op, arg, xy]);
      const r = ok && [Module.HEAPF32[xy >> 2], Module.HEAPF32[(xy >> 2) + 1]];
      Module._free(xy);
      const c = Module.canvas;
      return r && { x: r[0] * c.clientWidth / c.width, y: r[1] * c.clientHeight / c.height };
    }, [op, arg]);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ ...at, id: 1 }] });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  };
  await tap('PlayButton', -1);
  await waitFor((e) => e.event === 'scene' && e.name === 'LevelScene', 'level select');
  await page.waitForTimeout(1000);
  const select = await fps(3);
  await tap('StartLevel', 1);
  await waitFor((e) => e.event === 'scene' && e.name === 'Level1', 'level 1');
  await page.waitForTimeout(300);
  const walking = await fps(2);
  const canvas = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  await context.close();
  return { slowdown, firstFrame, bytes, menu: menu.toFixed(1), select: select.toFixed(1), walking: walking.toFixed(1),
    canvas: menuCanvas.join('x') + (canvas.join('x') === menuCanvas.join('x') ? '' : ' then ' + canvas.join('x')) };
}

for (const slowdown of (process.env.FH_SLOWDOWNS || '1,4,6').split(',').map(Number)) console.log(JSON.stringify(await run(slowdown)));
await browser.close();
server.close();
