'use strict';
// Writes web/likeness.js: the game's own title frame in each language, with the keys' panels and
// with the touch drawing's, each a small lossy WebP, for the page to show in its first
// kilobytes while the game's files come (web/index.html). Run it again whenever the title frame
// changes; tests/web/firstlook.js fails while a likeness no longer looks like the game's frame.
//
//   node tools/likeness.js SITE [QUALITY [PATCH_QUALITY]]
//
// SITE is a built page (build-web/site); QUALITY the WebP encoder's, 0 to 1, for the whole
// frame (0.2), PATCH_QUALITY for the rectangles where the other drawings differ (0.6). Needs the
// page tests' node modules (npm ci in tests/web) and Debian's chromium.
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const puppeteer = require(path.join(__dirname, '..', 'tests', 'web', 'node_modules', 'puppeteer-core'));

const site = path.resolve(process.argv[2] || 'build-web/site');
const quality = Number(process.argv[3] || 0.2);
// The patches carry the panel's words, which blur first.
const patchQuality = Number(process.argv[4] || 0.6);
const out = path.join(__dirname, '..', 'web', 'likeness.js');

(async () => {
  const server = http.createServer((req, res) => {
    const rel = decodeURIComponent(new URL(req.url, 'http://x').pathname).slice(1) || 'index.html';
    const file = path.join(site, rel);
    if (!file.startsWith(site + path.sep) || !fs.existsSync(file)) {
      res.writeHead(404);
      return res.end();
    }
    const type = {'.wasm': 'application/wasm', '.html': 'text/html'}[path.extname(file)];
    res.writeHead(200, type ? {'Content-Type': type} : {});
    fs.createReadStream(file).pipe(res);
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const base = `http://127.0.0.1:${server.address().port}/index.html?virtual=1`;
  const browser = await puppeteer.launch({
    executablePath: process.env.PLONTRIK_CHROMIUM || '/usr/bin/chromium', headless: true,
    args: process.getuid() === 0 ? ['--no-sandbox'] : []});
  // Each drawing's pixels, as the game's first frame leaves them on the canvas.
  const frames = {};
  for (const language of ['da', 'en']) {
    for (const touch of [false, true]) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.evaluateOnNewDocument((l) => {
        Object.defineProperty(navigator, 'languages', {get: () => [l]});
      }, language);
      if (touch) await page.setViewport({width: 844, height: 390, isMobile: true, hasTouch: true});
      await page.goto(base);
      await page.waitForFunction(() => window.plontrikFirstFrame && plontrikFirstFrame() !== null);
      frames[language + (touch ? '-touch' : '')] = await page.evaluate(
          () => [...document.getElementById('yard').getContext('2d')
                     .getImageData(0, 0, 640, 480).data]);
      await context.close();
    }
  }
  // The drawings differ only in the panel's words: the Danish keys' frame whole, and of each
  // other drawing the rectangle where it differs from that, each a WebP of its own.
  const encoder = await browser.newPage();
  const webp = (pixels, x, y, w, h, q) => encoder.evaluate((pixels, x, y, w, h, q) => {
    const all = new ImageData(new Uint8ClampedArray(pixels), 640, 480);
    const c = document.createElement('canvas');
    c.width = w;
    c.height = h;
    c.getContext('2d').putImageData(all, -x, -y);
    return c.toDataURL('image/webp', q);
  }, pixels, x, y, w, h, q);
  const whole = frames.da;
  const likeness = {whole: await webp(whole, 0, 0, 640, 480, quality), patches: {}};
  if (!likeness.whole.startsWith('data:image/webp;base64,')) throw new Error('no WebP from the browser');
  for (const [key, frame] of Object.entries(frames)) {
    if (frame === whole) continue;
    let [x0, y0, x1, y1] = [640, 480, 0, 0];
    for (let i = 0; i < frame.length; i += 4) {
      if (frame[i] === whole[i] && frame[i + 1] === whole[i + 1] && frame[i + 2] === whole[i + 2]) {
        continue;
      }
      const x = (i / 4) % 640, y = Math.floor(i / 4 / 640);
      [x0, y0, x1, y1] = [Math.min(x0, x), Math.min(y0, y), Math.max(x1, x + 1), Math.max(y1, y + 1)];
    }
    if (x1 <= x0) continue;
    // On the whole frame's 16-pixel blocks, so the seams fall where the encoder's blocks of the
    // whole frame meet anyway.
    [x0, y0] = [x0 & ~15, y0 & ~15];
    [x1, y1] = [Math.min(640, (x1 + 15) & ~15), Math.min(480, (y1 + 15) & ~15)];
    likeness.patches[key] = [x0, y0, await webp(frame, x0, y0, x1 - x0, y1 - y0, patchQuality)];
  }
  await browser.close();
  server.close();
  const size = (url) => Math.round((url.length - url.indexOf(',') - 1) * 3 / 4);
  console.log(`whole frame: ${size(likeness.whole)} bytes; ` + Object.entries(likeness.patches)
      .map(([k, [x, y, url]]) => `${k} at ${x}, ${y}: ${size(url)} bytes`).join('; '));
  fs.writeFileSync(out, [
    '\'use strict\';',
    '// The game\'s title frame: the Danish keys\' drawing whole, as WebP at quality ' + quality + ', and',
    '// for each other drawing (the language, and whether the page starts with its touch panels)',
    '// the rectangle where it differs, at ' + patchQuality + '. Written by tools/likeness.js: do not edit.',
    'const PLONTRIK_LIKENESS = {',
    `  whole: '${likeness.whole}',`,
    '  patches: {',
    ...Object.entries(likeness.patches).map(([k, [x, y, url]]) => `    '${k}': [${x}, ${y}, '${url}'],`),
    '  },',
    '};',
    ''].join('\n'));
})();
