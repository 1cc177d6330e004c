// The browser build in Debian's Chromium, as a 844x390 touch phone: the home screen, PLAY by a
// tap, a drag on the stick walks, a drag on the look pad turns the view, pause, a reload that
// keeps the progress store, the remote configuration fetched over HTTP, the play-through bot
// through the chapters, and the same phone at two and three device pixels per CSS pixel; any
// page error fails it. Lines starting "figure:" are measurements, not checks.
// Usage: node browser-test.mjs <folder with shiverhall.html> [chromium]
// SHIVERHALL_WEB_CHAPTERS=1 plays only chapter 1 with the bot (default 3: all of them).
import { createServer } from 'node:http';
import { readFile, mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const root = path.resolve(process.argv[2] ?? '.');
const chromium = process.argv[3] ?? process.env.SHIVERHALL_CHROMIUM ?? '/usr/bin/chromium';
const types = { '.webmanifest': 'application/manifest+json', '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.json': 'application/json' };

// A remote configuration the game fetches over HTTP once told to (its own shipped one is a file).
const remoteConfig = JSON.stringify({ Time_Show_Ads: 47 });
let remoteHits = 0;
const server = createServer(async (req, res) => {
  const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  if (name === '/test-remote/config.json') {
    remoteHits++;
    res.writeHead(200, { 'Content-Type': 'application/json', 'Cache-Control': 'no-store' }).end(req.method === 'HEAD' ? '' : remoteConfig);
    return;
  }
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

const chapters = Math.max(1, Math.min(3, Number(process.env.SHIVERHALL_WEB_CHAPTERS ?? 3)));
const phone = dpr => ({
  viewport: { width: 844, height: 390, deviceScaleFactor: dpr, isMobile: true, hasTouch: true, isLandscape: true },
  userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) Chrome Mobile Safari/537.36',
});
// The highest resident memory any renderer (a tab) of this browser reached, in MB (Linux).
const rendererPeakMb = async () => {
  const { readdir } = await import('node:fs/promises');
  let peak = 0;
  for (const pid of await readdir('/proc').catch(() => [])) {
    if (!/^\d+$/.test(pid)) continue;
    const cmd = await readFile(`/proc/${pid}/cmdline`, 'utf8').catch(() => '');
    if (!cmd.includes('--type=renderer') || !cmd.includes(profile)) continue;
    const status = await readFile(`/proc/${pid}/status`, 'utf8').catch(() => '');
    const hwm = /VmHWM:\s+(\d+) kB/.exec(status);
    if (hwm) peak = Math.max(peak, Number(hwm[1]) / 1024);
  }
  return peak;
};

try {
  const page = await browser.newPage();
  await page.emulate(phone(1));
  page.on('pageerror', e => errors.push(e.message));
  const logLines = [];
  page.on('console', m => {
    logLines.push(m.text());
    if (m.type() === 'error' || /^error:/.test(m.text())) errors.push(m.text());
  });
  const probe = () => page.evaluate(() =>
    typeof Module !== 'undefined' && Module.ccall ? JSON.parse(Module.ccall('shiverhall_probe', 'string', [], [])) : {});
  // Where an element is on the page, in CSS pixels: [left, top, right, bottom].
  const rectOf = objectPath => page.evaluate(p => JSON.parse(Module.ccall('shiverhall_rect', 'string', ['string'], [p])), objectPath);
  const centre = r => ({ x: (r[0] + r[2]) / 2, y: (r[1] + r[3]) / 2 });
  const apart = (a, b) => a[2] <= b[0] || b[2] <= a[0] || a[3] <= b[1] || b[3] <= a[1];
  const waitFor = async (what, pred, ms, every = 100) => {
    const end = Date.now() + ms;
    let s = {};
    while (Date.now() < end) {
      try { s = await probe(); } catch { s = {}; }
      if (pred(s)) return s;
      await sleep(every);
    }
    check(false, what, JSON.stringify(s));
    return null;
  };
  const cdp = await page.createCDPSession();
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  const tap = async (x, y) => { await touch('touchStart', [{ x, y }]); await sleep(60); await touch('touchEnd', []); };
  const tapObject = async objectPath => {
    const r = await rectOf(objectPath);
    if (!r) { check(false, `${objectPath} is on the page`); return false; }
    const c = centre(r);
    await tap(c.x, c.y);
    return true;
  };
  // A finger held down and moved: steps frames apart, then held, then lifted.
  const drag = async (x0, y0, dx, dy, holdMs) => {
    await touch('touchStart', [{ x: x0, y: y0, id: 1 }]);
    for (let i = 1; i <= 10; i++) { await sleep(30); await touch('touchMove', [{ x: x0 + dx * i / 10, y: y0 + dy * i / 10, id: 1 }]); }
    await sleep(holdMs);
    await touch('touchEnd', []);
  };
  const turnedDegrees = (a, b) =>
    Math.acos(Math.max(-1, Math.min(1, a.forward[0] * b.forward[0] + a.forward[2] * b.forward[2]))) * 180 / Math.PI;
  const walkedMetres = (a, b) => Math.hypot(b.feet[0] - a.feet[0], b.feet[2] - a.feet[2]);

  const t0 = Date.now();
  await page.goto(url);
  const first = await waitFor('a first frame is drawn', s => s.frame >= 1, 30000, 10);
  if (first) console.log(`figure: first frame ${Date.now() - t0} ms after navigation`);
  const home = await waitFor('the home screen is reached', s => /Home/.test(s.screens ?? ''), 30000);
  if (home) {
    check(true, 'the home screen is reached', `${Date.now() - t0} ms after navigation`);
    console.log(`figure: home screen ${Date.now() - t0} ms after navigation`);
  }
  // Pictures to look at, beside the build (not compared).
  const shot = name => page.screenshot({ path: path.join(root, `browser-${name}.png`) });
  // The banner comes a second after the home screen (its load), and the controls make room.
  const bannerShown = async () => {
    const end = Date.now() + 10000;
    while (Date.now() < end) {
      if (await rectOf('AdBanner/Strip')) return true;
      await sleep(100);
    }
    return false;
  };
  check(await bannerShown(), 'the banner shows');
  await sleep(200);
  await shot('home');
  const play = await rectOf('Home/Play'), banner = await rectOf('AdBanner/Strip');
  check(play && banner && apart(play, banner) && play[1] >= 0 && play[3] <= 390, 'PLAY is on screen and clear of the banner',
    `PLAY ${JSON.stringify(play)}, banner ${JSON.stringify(banner)}`);

  await tapObject('Home/Play');
  const inChapter = await waitFor('PLAY by a tap starts chapter 1', s => s.player && s.scene > 0 && !/Loading/.test(s.screens), 30000);
  if (inChapter) {
    check(true, 'PLAY by a tap starts chapter 1', `scene ${inChapter.scene}`);
    await sleep(1500);
    const before = await probe();
    await drag(150, 280, 0, -70, 1500);
    const after = await probe();
    check(walkedMetres(before, after) > 0.3, 'a drag on the stick moves the player', `${walkedMetres(before, after).toFixed(2)} m`);

    const look0 = await probe();
    await drag(620, 200, 140, 0, 200);
    const look1 = await probe();
    check(turnedDegrees(look0, look1) > 5, 'a drag on the look pad turns the view', `${turnedDegrees(look0, look1).toFixed(1)} degrees`);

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
    check(walkedMetres(both0, both1) > 0.3 && turnedDegrees(both0, both1) > 5, 'the stick and the look pad work at once',
      `${walkedMetres(both0, both1).toFixed(2)} m, ${turnedDegrees(both0, both1).toFixed(1)} degrees`);

    await page.keyboard.press('Escape');
    const paused = await waitFor('pause works', s => /Pause/.test(s.screens) && s.timeScale === 0, 5000);
    if (paused) check(true, 'pause works', paused.screens);
  }

  // The chapter start and the settings are in the store now; a reload reads them back. The
  // remote configuration is pointed at this server through the player's own override file.
  const remoteUrl = url.replace('shiverhall.html', 'test-remote/config.json');
  await page.evaluate(u => new Promise(r => {
    FS.writeFile('/data/shiverhall/services.json', JSON.stringify({ remoteConfig: { url: u } }));
    Module.saveStore();
    setTimeout(r, 500);
  }), remoteUrl);
  // The store's bytes (database and its log) must all come back from IndexedDB.
  const storeBytes = () => page.evaluate(() => ['progress.db', 'progress.db-wal'].reduce((n, f) => {
    try { return n + FS.stat('/data/shiverhall/' + f).size; } catch { return n; }
  }, 0));
  const before = await storeBytes();
  const linesBefore = logLines.length;
  await page.reload();
  await waitFor('the home screen comes back after a reload', s => /Home/.test(s.screens ?? ''), 30000);
  const after = await storeBytes();
  check(before > 0 && after >= before, 'a reload keeps the progress store', `${before} bytes before, ${after} after`);
  // Asynchronous HTTP on the main thread: the reachability probe, then the fetch 2 s later.
  const since = () => logLines.slice(linesBefore);
  const fetched = Date.now() + 15000;
  while (Date.now() < fetched && !since().some(l => /Remote data loaded and ready/.test(l))) await sleep(200);
  check(remoteHits >= 2 && since().some(l => /Remote data loaded and ready/.test(l)),
    'the remote configuration is fetched over HTTP without threads',
    `${remoteHits} requests; ${since().filter(l => /remote|[Ff]etch|internet/.test(l)).slice(-6).join(' | ')}`);

  // The play-through bot, through the same route runner as --autoplay: its touches go into the
  // game's input; 8 fixed steps per page frame, one picture each. Like --autoplay it starts
  // from a fresh store and the shipped services.
  await page.evaluate(() => new Promise(r => {
    for (const f of ['services.json', 'progress.db', 'progress.db-wal', 'progress.db-shm']) {
      try { FS.unlink('/data/shiverhall/' + f); } catch {}
    }
    Module.saveStore();
    setTimeout(r, 500);
  }));
  await page.reload();
  await waitFor('the home screen with a fresh store', s => /Home/.test(s.screens ?? ''), 30000);
  const botStart = Date.now();
  await page.evaluate(n => Module.ccall('shiverhall_autoplay', null, ['number', 'number', 'number'], [1, n, 8]), chapters);
  const botDone = await waitFor('the play-through bot finishes', s => s.autoplayRunning === false && s.autoplay, 1500000, 1000);
  if (botDone) {
    const lines = botDone.autoplay.trim().split('\n');
    for (let c = 1; c <= chapters; c++) {
      const line = lines.find(l => l.startsWith(`autoplay: chapter ${c}:`)) ?? `chapter ${c}: no line`;
      check(/: passed in/.test(line), `the bot wins chapter ${c} in the browser`, line.replace('autoplay: ', ''));
    }
    console.log(`figure: the bot's play-through of ${chapters} chapter(s) took ${((Date.now() - botStart) / 1000).toFixed(0)} s`);
  }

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

  // Dense screens: the canvas is backed by CSS pixels times the device pixel ratio, capped at 2;
  // taps land where they are on screen; each unlocked chapter's frames are measured.
  for (const dpr of [1, 2, 3]) {
    await page.emulate(phone(dpr));
    await page.reload();
    const s = await waitFor(`the home screen at ${dpr} device pixels per CSS pixel`, p => /Home/.test(p.screens ?? ''), 30000);
    if (!s || !await bannerShown()) continue;
    await sleep(200);
    const want = Math.min(dpr, 2);
    check(s.pixels[0] === s.css[0] * want && s.pixels[1] === s.css[1] * want && Math.abs(s.dpi - 160 * want) < 0.5,
      `the canvas is backed at ${want}x at a ratio of ${dpr}`, `${s.css} CSS, ${s.pixels} pixels, ${s.dpi} dpi`);
    const p = await rectOf('Home/Play'), b = await rectOf('AdBanner/Strip');
    check(p && b && apart(p, b) && Math.abs((b[3] - b[1]) - 50) < 0.5, `the banner is 50 CSS pixels high and clear of PLAY at ${dpr}x`,
      `PLAY ${JSON.stringify(p)}, banner ${JSON.stringify(b)}`);
    if (dpr === 3) continue;
    for (let c = 1; c <= chapters; c++) {
      if (c > 1) {
        await page.reload();
        if (!await waitFor('the home screen again', p => /Home/.test(p.screens ?? ''), 30000)) break;
      }
      await tapObject(`Home/Chapters/Chapter${c}`);
      const played = await waitFor(`a tap on chapter ${c} starts it at ${dpr}x`, p => p.player && p.scene > 0 && /GamePlay/.test(p.screens), 30000);
      if (!played) continue;
      if (c === 1) {
        await sleep(1000);
        const m0 = await probe();
        await drag(150, 280, 0, -70, 1000);
        const m1 = await probe();
        check(walkedMetres(m0, m1) > 0.3, `the stick walks at ${dpr}x`, `${walkedMetres(m0, m1).toFixed(2)} m`);
        await shot(`chapter1-dpr${dpr}`);
      }
      await sleep(1500);
      await probe();  // starts the count
      const f0 = Date.now();
      await sleep(3000);
      const f = await probe();
      console.log(`figure: chapter ${c} at ${dpr}x: ${(f.workFrames * 1000 / (Date.now() - f0)).toFixed(1)} frames/s, ` +
        `${(1000 * 3 / Math.max(f.workFrames, 1)).toFixed(1)} ms between frames, wasm work ${f.workMs.toFixed(2)} ms per frame ` +
        `(most ${f.workMaxMs.toFixed(1)}), 3D scale ${f.renderScale.toFixed(2)}`);
    }
  }
  console.log(`figure: peak renderer memory ${(await rendererPeakMb()).toFixed(0)} MB; wasm memory ` +
    `${(await page.evaluate(() => typeof wasmMemory !== 'undefined' ? wasmMemory.buffer.byteLength : HEAP8.length) / 1048576).toFixed(0)} MB`);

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
