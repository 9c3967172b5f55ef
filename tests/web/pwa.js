'use strict';
// The page kept on the device and installed, in real Chromium (Debian's, driven by
// puppeteer-core): installable as Chromium judges it; a whole shift played with the server
// gone; a new version taking over on the next visit, and a half-uploaded one never; a key
// pressed the moment the first frame shows.
//
//   node tests/web/pwa.js SITE     (SITE: build-web/site, built with the tests' hooks)
//
// The offline page is compared with the same page online, pixel for pixel at the same moments
// on virtual time: every file the game uses offline is the one it used online.
const assert = require('node:assert');
const {execFileSync} = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {test, after} = require('node:test');
const {SEED, serve, launch, canvasPixels, differences, scriptSteps, KEYS} = require('./lib');

const site = process.argv[2] && path.resolve(process.argv[2]);
if (!site) {
  console.error('usage: node tests/web/pwa.js SITE');
  process.exit(2);
}

// ---- The site's server, whose folder the test can switch (a new version uploaded), and which
// it stops and starts again on the same port; every request written down, and a file the
// test puts in the way (`damage`) served in its place.
const damage = new Map();
let asked = [];
const server = serve(site, (rel, res) => {
  asked.push(rel);
  if (!damage.has(rel)) return false;
  res.writeHead(200, {'Content-Type': 'application/octet-stream'});
  res.end(damage.get(rel));
  return true;
});
const listen = server.listen;
const stop = server.stop;
let browser;
after(async () => {
  if (browser) await browser.close();
  if (server.listening()) await stop();
});

// A fresh browser context for each test: a device that has never seen the page. Chromium
// installs nothing from an incognito one, so the installability test takes the default.
async function context() {
  if (!browser) {
    await listen();
    browser = await launch();
  }
  return browser.createBrowserContext();
}

const base = server.base;
const firstFrame = (page) => page.waitForFunction(
    () => window.plontrikFirstFrame && plontrikFirstFrame() !== null, {timeout: 30000});

async function open(ctx, query) {
  const page = await ctx.newPage();
  const log = [];
  page.on('console', (m) => log.push({type: m.type(), text: m.text()}));
  page.on('pageerror', (e) => log.push({type: 'error', text: e.message}));
  await page.goto(base() + 'index.html' + query);
  await firstFrame(page);
  return {page, log};
}

// Until the page's worker has every file and answers the page's requests.
const kept = (page) => page.waitForFunction(async () => {
  const reg = await navigator.serviceWorker.getRegistration();
  return navigator.serviceWorker.controller !== null && reg && reg.active &&
         reg.installing === null && reg.waiting === null;
}, {timeout: 30000, polling: 100});

// The names of the page's caches and the files in each, as paths from the site.
const caches = (page) => page.evaluate(async () => {
  const out = {};
  for (const name of await caches.keys()) {
    const c = await caches.open(name);
    out[name] = (await c.keys()).map((r) => new URL(r.url).pathname.slice(1)).sort();
  }
  return out;
});

const siteFiles = (dir) => fs.readdirSync(dir, {recursive: true, withFileTypes: true})
                               .filter((e) => e.isFile())
                               .map((e) => path.relative(dir, path.join(e.parentPath || e.path, e.name)));


// The shift of tests/web/shift.script on the page's virtual clock (its keys, waits and random
// values), and the canvas at each of its shots.
async function playShift(page) {
  const pictures = [];
  for (const [cmd, arg, line] of scriptSteps('shift.script')) {
    if (cmd === 'tap' || cmd === 'down' || cmd === 'up') {
      if (cmd !== 'up') await page.keyboard.down(KEYS[arg.toLowerCase()]);
      if (cmd !== 'down') await page.keyboard.up(KEYS[arg.toLowerCase()]);
    } else if (cmd === 'wait') {
      await page.evaluate((ms) => plontrikTest.advance(ms), Number(arg));
    } else if (cmd === 'random') {
      await page.evaluate((x) => plontrikTest.random(x), Number(arg));
    } else if (cmd === 'shot') {
      await page.evaluate(() => plontrikTest.advance(0));
      pictures.push([arg, await canvasPixels(page)]);
    } else if (cmd === 'pause' || cmd === 'blur') {
      continue;  // run.js plays these; the pictures after them are the same without
    } else {
      throw new Error(`shift.script: cannot play '${line}'`);
    }
  }
  return pictures;
}

test('installable: Chromium finds no fault in the manifest and nothing keeps the page from ' +
     'being installed', async () => {
  await context();
  const {page, log} = await open(browser.defaultBrowserContext(), '');
  await kept(page);
  const cdp = await page.createCDPSession();
  const manifest = await cdp.send('Page.getAppManifest');
  assert.deepStrictEqual(manifest.errors, []);
  assert.match(manifest.url, /manifest[.]webmanifest$/);
  const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
  assert.deepStrictEqual(installabilityErrors, []);
  // The icons it names are the PNGs of their sizes.
  for (const icon of JSON.parse(manifest.data).icons) {
    const png = fs.readFileSync(path.join(site, icon.src));
    assert.strictEqual(png.toString('latin1', 1, 4), 'PNG', icon.src);
    assert.strictEqual(`${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`, icon.sizes, icon.src);
  }
  assert.deepStrictEqual(log.filter((m) => m.type === 'error' || m.text.includes('plontrik')), []);
  await page.close();
});

test('offline: with the server gone a reload plays a whole shift, the same as online',
     async () => {
  const ctx = await context();
  const {page} = await open(ctx, '?virtual=' + SEED);
  await kept(page);
  const online = await playShift(page);
  // Every file of the site is kept, the page's address with it, and the picture of the game's
  // first frame the page shows on the next visit.
  const files = siteFiles(site).filter((f) => f !== 'sw.js');
  await page.waitForFunction(async () => {
    const names = await caches.keys();
    return names.length === 1 && (await caches.open(names[0])).match('first-frame.rgba');
  }, {timeout: 30000, polling: 100});
  assert.deepStrictEqual(Object.values(await caches(page)),
                         [['', 'first-frame.rgba', ...files].sort()]);

  await stop();
  try {
    const log = [];
    page.on('console', (m) => log.push({type: m.type(), text: m.text()}));
    // The test's own request for the page fails; the worker answers it.
    await page.reload();
    await firstFrame(page);
    const offline = await playShift(page);
    assert.strictEqual(offline.length, online.length);
    for (let i = 0; i < online.length; ++i) {
      assert.strictEqual(differences(offline[i][1], online[i][1], []), '',
                         online[i][0] + ': as online');
    }
    assert.ok(await page.evaluate(() => plontrikTest.ended()), 'N ended the game');
    assert.deepStrictEqual(log.filter((m) => m.type === 'error' || m.text.includes('plontrik')),
                           []);
  } finally {
    await listen();
  }
  await ctx.close();
});

// A copy of the site as a new build of it would be: its page changed (a mark the test can
// see) and its worker written again by the build's own step.
function newVersion() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'plontrik-site-'));
  fs.cpSync(site, dir, {recursive: true});
  const index = path.join(dir, 'index.html');
  fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<body>',
                                                                 '<body data-version="new">'));
  execFileSync('cmake', [`-DSITE=${dir}`, `-DIN=${path.join(__dirname, '../../web/sw.js')}`,
                         `-DOUT=${path.join(dir, 'sw.js')}`, '-P',
                         path.join(__dirname, '../../cmake/service_worker.cmake')]);
  return dir;
}

test('a new version takes over on the next visit; one half uploaded never does, and the old ' +
     'one plays on', async () => {
  const ctx = await context();
  const {page} = await open(ctx, '');
  await kept(page);
  const [oldCache] = Object.keys(await caches(page));
  const version = () => page.evaluate(() => document.body.dataset.version || 'old');
  const next = newVersion();
  try {
    // Halfway through an upload: the new worker, the old page.
    server.root = next;
    damage.set('index.html', fs.readFileSync(path.join(site, 'index.html')));
    asked = [];
    await page.reload();
    await firstFrame(page);
    assert.strictEqual(await version(), 'old', 'the page came from the cache');
    // The new worker tries, finds the page is not its own and is dropped.
    const tried = await page.evaluate(async () => {
      const reg = await navigator.serviceWorker.getRegistration();
      await reg.update().catch(() => {});
      for (let i = 0; i < 300 && (reg.installing || reg.waiting); ++i) {
        await new Promise((r) => setTimeout(r, 100));
      }
      return reg.waiting === null && reg.installing === null;
    });
    assert.ok(tried, 'no new worker waits');
    assert.ok(asked.includes('sw.js') && asked.includes('design.bin'),
              'the new worker fetched the files');
    assert.deepStrictEqual(Object.keys(await caches(page)), [oldCache]);
    // With the server gone the old version starts whole.
    await stop();
    try {
      await page.reload();
      await firstFrame(page);
      assert.strictEqual(await version(), 'old');
    } finally {
      await listen();
    }

    // The upload finished: the next visit has the worker fetch it, this page let it take
    // over, and the visit after that is the new version, its old files gone.
    damage.clear();
    await page.reload();
    await firstFrame(page);
    assert.strictEqual(await version(), 'old', 'the page came from the cache');
    await page.waitForFunction(async (old) => {
      const names = await caches.keys();
      return names.length === 1 && names[0] !== old;
    }, {timeout: 30000, polling: 100}, oldCache);
    await kept(page);
    await stop();
    try {
      await page.reload();
      await firstFrame(page);
      assert.strictEqual(await version(), 'new');
    } finally {
      await listen();
    }
  } finally {
    server.root = site;
    damage.clear();
    fs.rmSync(next, {recursive: true});
  }
  await ctx.close();
});

// Space pressed as soon as the canvas shows anything but black, and whether it did what Space
// pressed once the game runs does: both pages 100 ms on from there, the same pixels.
async function earlySpaceActs(early, ctx) {
  await early.waitForFunction(() => {
    const c = document.getElementById('yard');
    if (!c) return false;
    const d = c.getContext('2d').getImageData(320, 240, 1, 1).data;
    return d[0] + d[1] + d[2] > 0;
  }, {polling: 'raf', timeout: 30000});
  await early.keyboard.press('Space');
  await firstFrame(early);
  const late = await ctx.newPage();
  await late.goto(base() + 'index.html?virtual=' + SEED);
  await firstFrame(late);
  await late.keyboard.press('Space');
  const title = await canvasPixels(late);
  for (const page of [early, late]) await page.evaluate(() => plontrikTest.advance(100));
  const length = await canvasPixels(late);
  assert.notStrictEqual(differences(length, title, []), '', 'Space left the title panel');
  assert.strictEqual(differences(await canvasPixels(early), length, []), '',
                     'the early Space did the same');
  await late.close();
}

test('a key pressed the moment the load\'s panel shows acts as the same key pressed later',
     async () => {
  const ctx = await context();
  // A connection slow enough that the load's panel shows before the game has started.
  const early = await ctx.newPage();
  const cdp = await early.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', {offline: false, latency: 20,
                                                     downloadThroughput: 1024 * 1024,
                                                     uploadThroughput: -1});
  await early.goto(base() + 'index.html?virtual=' + SEED, {waitUntil: 'domcontentloaded'});
  await earlySpaceActs(early, ctx);
  assert.ok(await early.evaluate(() => plontrikFirstFrame() > 300), 'the load\'s panel first');
  await ctx.close();
});

test('on the next visit the game\'s first frame shows at once from the worker, the pixels the ' +
     'game then draws, and a key pressed then acts', async () => {
  const ctx = await context();
  const {page} = await open(ctx, '?virtual=' + SEED);
  await kept(page);
  await page.waitForFunction(async () => {
    const names = await caches.keys();
    return names.length === 1 && (await caches.open(names[0])).match('first-frame.rgba');
  }, {timeout: 30000, polling: 100});
  // The canvas as the page's picture left it, before anything else drew on it. The game is
  // held back until then: on a machine this busy the picture may otherwise come after it (how
  // much sooner it comes is tests/web/bench.js's to say).
  await page.evaluateOnNewDocument(() => {
    let shown;
    const pictureShown = new Promise((r) => {
      shown = r;
    });
    const draw = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function(...args) {
      draw.apply(this, args);
      if (this.canvas.id === 'yard' && !window.pictureShown) {
        window.pictureShown = this.getImageData(0, 0, 640, 480).data;
        shown();
      }
    };
    const instantiate = WebAssembly.instantiate;
    WebAssembly.instantiate = (...args) => pictureShown.then(() => instantiate(...args));
  });
  await page.reload({waitUntil: 'domcontentloaded'});
  await earlySpaceActs(page, ctx);
  const shown = await page.evaluate(() => [plontrikFirstPicture(), plontrikFirstFrame()]);
  assert.ok(shown[0] < shown[1], `the picture (${shown[0]} ms) before the game (${shown[1]} ms)`);
  // The game's first frame, as plain as a tab that never saw the picture has it.
  const plain = await ctx.newPage();
  await plain.setBypassServiceWorker(true);
  await plain.goto(base() + 'index.html?virtual=' + SEED);
  await firstFrame(plain);
  assert.strictEqual(differences(await canvasPixels(page, 'pictureShown'), await canvasPixels(plain),
                                 []), '', 'the picture is the game\'s first frame');
  await ctx.close();
});
