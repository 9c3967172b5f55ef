'use strict';
// The page's first look: the likeness of the title frame its first kilobytes put on the canvas,
// the game's own frame over it, a key or a tap made at the likeness acting once the game runs,
// and the game starting before its sounds have come.
//
//   node tests/web/firstlook.js SITE      (SITE: build-web/site)
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const {test, after} = require('node:test');
const zlib = require('node:zlib');
const {SEED, serve, launch, canvasPixels} = require('./lib');

const site = process.argv[2] && path.resolve(process.argv[2]);
if (!site) {
  console.error('usage: node tests/web/firstlook.js SITE');
  process.exit(2);
}
const LANDSCAPE = {width: 844, height: 390, isMobile: true, hasTouch: true};

// ---- A static server whose answers for some files wait until the test lets them go (`held`),
// or are not there (`gone`).
const held = new Map();
const gone = new Set();
// Files the server sends unpacked, as a server that undoes the gzip on the way would.
const unpacked = new Set();
const hold = (...files) => {
  let release;
  const until = new Promise((r) => release = r);
  for (const f of files) held.set(f, until);
  return () => {
    for (const f of files) held.delete(f);
    release();
  };
};
const server = serve(site, async (rel, res) => {
  if (held.has(rel)) await held.get(rel);
  if (gone.has(rel)) {
    res.writeHead(404);
    res.end();
    return true;
  }
  if (!unpacked.has(rel)) return false;
  res.writeHead(200, {'Content-Type': 'application/octet-stream'});
  res.end(zlib.gunzipSync(fs.readFileSync(path.join(site, rel))));
  return true;
});
let base;
let browser;
after(async () => {
  if (browser) await browser.close();
  if (server.listening()) await server.stop();
});
async function start() {
  if (base) return;
  await server.listen();
  base = server.base();
  browser = await launch();
}

// A page in a context of its own (nothing stored, no worker) whose browser prefers `language`.
async function open(language, viewport) {
  await start();
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const log = [];
  page.on('console', (m) => log.push(m.text()));
  await page.evaluateOnNewDocument((l) => {
    Object.defineProperty(navigator, 'languages', {get: () => [l]});
  }, language);
  if (viewport) await page.setViewport(viewport);
  return {page, log, close: () => context.close()};
}

// How far two pictures are apart: the mean difference of a colour channel over the whole, and
// the most over any 16 x 16 block. A lossy copy is a little off everywhere; another picture (a
// panel with other words) is far off in a few blocks.
function apart(a, b) {
  let sum = 0, block = 0;
  for (let by = 0; by < 480; by += 16) {
    for (let bx = 0; bx < 640; bx += 16) {
      let s = 0;
      for (let y = by; y < by + 16; ++y) {
        for (let x = bx; x < bx + 16; ++x) {
          const i = (y * 640 + x) * 4;
          for (let c = 0; c < 3; ++c) s += Math.abs(a[i + c] - b[i + c]);
        }
      }
      sum += s;
      block = Math.max(block, s / (16 * 16 * 3));
    }
  }
  return {mean: sum / (640 * 480 * 3), block};
}

test('the likeness of the title frame shows before the game runs, looks as the game\'s first ' +
     'frame does, and a Space or a tap made at it acts once the game runs', async () => {
  for (const [language, touch] of [['da', false], ['en', false], ['da', true], ['en', true]]) {
    const what = language + (touch ? ' on a touch screen' : '');
    const {page, close} = await open(language, touch ? LANDSCAPE : null);
    const release = hold('plontrik.wasm');
    try {
      await page.goto(base + 'index.html?virtual=' + SEED, {waitUntil: 'domcontentloaded'});
      await page.waitForFunction(() => performance.getEntriesByName('plontrik-likeness').length,
                                 {timeout: 30000});
      const likeness = await canvasPixels(page);
      const shot = (name) => process.env.PLONTRIK_SHOTS &&
          page.screenshot({path: path.join(process.env.PLONTRIK_SHOTS, `${name} ${what}.png`)});
      await shot('likeness');
      if (touch) {
        const box = await page.evaluate(() => {
          const r = document.getElementById('yard').getBoundingClientRect();
          return {x: r.x + r.width / 2, y: r.y + r.height / 2};
        });
        await page.touchscreen.tap(box.x, box.y);
      } else {
        await page.keyboard.press('Space');
      }
      assert.strictEqual(await page.evaluate(() => plontrikFirstFrame()), null,
                         `${what}: the key came before the game ran`);
      release();
      await page.waitForFunction(() => plontrikFirstFrame() !== null && plontrikTest.latched(32),
                                 {timeout: 30000});
      const title = await canvasPixels(page);
      await shot('first frame');
      const d = apart(likeness, title);
      assert.ok(d.mean < 10 && d.block < 32,
                `${what}: the likeness is the title frame (apart by ${d.mean.toFixed(1)} on the ` +
                `mean, ${d.block.toFixed(1)} in the block furthest off)`);

      await page.evaluate(() => plontrikTest.advance(100));
      assert.ok(apart(await canvasPixels(page), title).block > 32,
                `${what}: the Space made at the likeness left the title panel`);
    } finally {
      release();
      await close();
    }
  }
});

test('the game starts before its sounds come; a missing one is named once they are in, once',
     async () => {
  const {page, log, close} = await open('da');
  gone.add('lyd/argh.wav.gz');
  const release = hold('lyd/kasse.wav.gz', 'lyd/ching.wav.gz');
  try {
    // The real clock's page: the tests' virtual one waits for the sounds.
    await page.goto(base + 'index.html');
    await page.waitForFunction(() => plontrikFirstFrame() !== null, {timeout: 30000});
    await new Promise((r) => setTimeout(r, 300));
    assert.deepStrictEqual(log.filter((l) => /sound/.test(l)), [], 'nothing said of the sounds');
    release();
    await page.waitForFunction(() => Module.plontrikSoundsIn, {timeout: 30000});
    await new Promise((r) => setTimeout(r, 300));
    assert.deepStrictEqual(log.filter((l) => /sound/.test(l)),
                           ['plontrik: cannot play sound ./lyd/argh.wav: no such file']);
  } finally {
    release();
    gone.clear();
    await close();
  }
});

test('the module as the build stores it, gzipped, and as a server that unpacked it on the way ' +
     'sends it: the game runs from either', async () => {
  for (const raw of [false, true]) {
    const {page, close} = await open('da');
    if (raw) unpacked.add('plontrik.wasm');
    try {
      await page.goto(base + 'index.html?virtual=' + SEED);
      await page.waitForFunction(() => plontrikFirstFrame() !== null, {timeout: 30000});
    } finally {
      unpacked.clear();
      await close();
    }
  }
});
