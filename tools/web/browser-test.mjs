// The browser build in Debian's Chromium, as a 844x390 touch phone: the home screen, PLAY by a
// tap, a drag on the stick walks, a drag on the look pad turns the view, pause, and a reload
// that keeps the progress store; any page error fails it.
// Usage: node browser-test.mjs <folder with shiverhall.html> [chromium]
import { createServer } from 'node:http';
import { readFile, mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const root = path.resolve(process.argv[2] ?? '.');
const chromium = process.argv[3] ?? process.env.SHIVERHALL_CHROMIUM ?? '/usr/bin/chromium';
const types = { '.webmanifest': 'application/manifest+json', '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.json': 'application/json' };

const server = createServer(async (req, res) => {
  const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  const file = path.join(root, path.normalize(name));
  if (!file.startsWith(root + path.sep)) { res.writeHead(403).end(); return; }
  try {
    const body = await readFile(file);
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream' }).end(body);
  } catch { res.writeHead(404).end(); }
});
await new Promise(r => server.listen(0, '127.0.0.1', r));
const url = `http://127.0.0.1:${server.address().port}/shiverhall.html`;

const profile = await mkdtemp(path.join(tmpdir(), 'shiverhall-chromium-'));
const args = ['--headless=new', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
if (process.getuid?.() === 0) args.push('--no-sandbox');  // Chromium refuses root without it
const browser = await puppeteer.launch({ executablePath: chromium, args, userDataDir: profile });
const errors = [];
let failed = 0;
const check = (ok, what, detail = '') => {
  console.log(`${ok ? 'ok' : 'FAIL'}: ${what}${detail ? ' (' + detail + ')' : ''}`);
  if (!ok) failed++;
};
const sleep = ms => new Promise(r => setTimeout(r, ms));

try {
  const page = await browser.newPage();
  await page.emulate({
    viewport: { width: 844, height: 390, deviceScaleFactor: 1, isMobile: true, hasTouch: true, isLandscape: true },
    userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) Chrome Mobile Safari/537.36',
  });
  page.on('pageerror', e => errors.push(e.message));
  page.on('console', m => { if (m.type() === 'error' || /^error:/.test(m.text())) errors.push(m.text()); });
  const probe = () => page.evaluate(() =>
    typeof Module !== 'undefined' && Module.ccall ? JSON.parse(Module.ccall('shiverhall_probe', 'string', [], [])) : {});
  const waitFor = async (what, pred, ms) => {
    const end = Date.now() + ms;
    let s = {};
    while (Date.now() < end) {
      try { s = await probe(); } catch { s = {}; }
      if (pred(s)) return s;
      await sleep(100);
    }
    check(false, what, JSON.stringify(s));
    return null;
  };
  const cdp = await page.createCDPSession();
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  const tap = async (x, y) => { await touch('touchStart', [{ x, y }]); await sleep(60); await touch('touchEnd', []); };
  // A finger held down and moved: steps frames apart, then held, then lifted.
  const drag = async (x0, y0, dx, dy, holdMs) => {
    await touch('touchStart', [{ x: x0, y: y0, id: 1 }]);
    for (let i = 1; i <= 10; i++) { await sleep(30); await touch('touchMove', [{ x: x0 + dx * i / 10, y: y0 + dy * i / 10, id: 1 }]); }
    await sleep(holdMs);
    await touch('touchEnd', []);
  };

  const t0 = Date.now();
  await page.goto(url);
  const home = await waitFor('the home screen is reached', s => /Home/.test(s.screens ?? ''), 30000);
  if (home) check(true, 'the home screen is reached', `${Date.now() - t0} ms after navigation`);
  // Pictures to look at, beside the build (not compared).
  const shot = name => page.screenshot({ path: path.join(root, `browser-${name}.png`) });
  await shot('home');

  await tap(441, 312);  // PLAY, above the banner
  const play = await waitFor('PLAY by a tap starts chapter 1', s => s.player && s.scene > 0 && !/Loading/.test(s.screens), 30000);
  if (play) {
    check(true, 'PLAY by a tap starts chapter 1', `scene ${play.scene}`);
    await sleep(1500);
    // A figure, not a check: the frame rate in chapter 1 on this machine.
    const f0 = await probe(), t1 = Date.now();
    await sleep(2000);
    const f1 = await probe();
    console.log(`figure: chapter 1 at ${((f1.frame - f0.frame) * 1000 / (Date.now() - t1)).toFixed(1)} frames per second`);
    const before = await probe();
    await drag(150, 280, 0, -70, 1500);
    const after = await probe();
    const moved = Math.hypot(after.feet[0] - before.feet[0], after.feet[2] - before.feet[2]);
    check(moved > 0.3, 'a drag on the stick moves the player', `${moved.toFixed(2)} m`);

    const look0 = await probe();
    await drag(620, 200, 140, 0, 200);
    const look1 = await probe();
    const turned = Math.acos(Math.max(-1, Math.min(1, look0.forward[0] * look1.forward[0] + look0.forward[2] * look1.forward[2]))) * 180 / Math.PI;
    check(turned > 5, 'a drag on the look pad turns the view', `${turned.toFixed(1)} degrees`);

    // Two fingers at once: one on the stick, one on the look pad.
    await shot('chapter1');
    const both0 = await probe();
    await touch('touchStart', [{ x: 150, y: 280, id: 1 }, { x: 620, y: 200, id: 2 }]);
    for (let i = 1; i <= 10; i++) {
      await sleep(30);
      await touch('touchMove', [{ x: 150, y: 280 - 7 * i, id: 1 }, { x: 620 + 12 * i, y: 200, id: 2 }]);
    }
    await sleep(1000);
    await touch('touchEnd', []);
    const both1 = await probe();
    const walked = Math.hypot(both1.feet[0] - both0.feet[0], both1.feet[2] - both0.feet[2]);
    const swung = Math.acos(Math.max(-1, Math.min(1, both0.forward[0] * both1.forward[0] + both0.forward[2] * both1.forward[2]))) * 180 / Math.PI;
    check(walked > 0.3 && swung > 5, 'the stick and the look pad work at once', `${walked.toFixed(2)} m, ${swung.toFixed(1)} degrees`);

    await page.keyboard.press('Escape');
    const paused = await waitFor('pause works', s => /Pause/.test(s.screens) && s.timeScale === 0, 5000);
    if (paused) check(true, 'pause works', paused.screens);
  }

  // The chapter start and the settings are in the store now; a reload reads them back.
  await page.evaluate(() => new Promise(r => { Module.saveStore(); setTimeout(r, 500); }));
  // The store's bytes (database and its log) must all come back from IndexedDB.
  const storeBytes = () => page.evaluate(() => ['progress.db', 'progress.db-wal'].reduce((n, f) => {
    try { return n + FS.stat('/data/shiverhall/' + f).size; } catch { return n; }
  }, 0));
  const before = await storeBytes();
  await page.reload();
  await waitFor('the home screen comes back after a reload', s => /Home/.test(s.screens ?? ''), 30000);
  const after = await storeBytes();
  check(before > 0 && after >= before, 'a reload keeps the progress store', `${before} bytes before, ${after} after`);
  // After the first visit the game starts without the network, from the service worker's copy.
  const worker = await page.evaluate(() => Promise.race([
    navigator.serviceWorker.ready.then(r => !!r.active), new Promise(r => setTimeout(() => r(false), 15000))]));
  check(worker, 'the service worker is active');
  // Its copy is made on install; give it the moment the files take to land in the cache.
  await page.waitForFunction(async () => {
    const names = await caches.keys();
    for (const n of names) if ((await (await caches.open(n)).keys()).length >= 5) return true;
    return false;
  }, { timeout: 15000 }).catch(() => {});
  await page.setOfflineMode(true);
  await page.reload();
  const offline = await waitFor('the game starts offline', s => /Home/.test(s.screens ?? ''), 30000);
  if (offline) check(true, 'the game starts offline');
  await page.setOfflineMode(false);

  // A hidden tab (another app in front) pauses the game; shown again, it goes on.
  const setHidden = hidden => page.evaluate(h => {
    Object.defineProperty(document, 'hidden', { get: () => h, configurable: true });
    Object.defineProperty(document, 'visibilityState', { get: () => (h ? 'hidden' : 'visible'), configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  const hiddenState = await waitFor('a hidden tab pauses the game', s => s.paused === true, 5000);
  if (hiddenState) check(true, 'a hidden tab pauses the game');
  await setHidden(false);
  const shownState = await waitFor('a shown tab goes on', s => s.paused === false, 5000);
  if (shownState) check(true, 'a shown tab goes on');

  // Upright, the page asks to be turned.
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true, isLandscape: false });
  const turn = await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display);
  check(turn === 'flex', 'an upright phone is asked to turn', `#turn ${turn}`);
  check(errors.length === 0, 'no page error', errors.slice(0, 5).join(' | '));
} catch (e) {
  check(false, 'the browser test ran', e.stack ?? String(e));
} finally {
  await browser.close();
  server.close();
  await rm(profile, { recursive: true, force: true });
}
console.log(failed ? `browser test: ${failed} FAILED` : 'browser test: all passed');
process.exit(failed ? 1 : 0);
