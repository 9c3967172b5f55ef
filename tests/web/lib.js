'use strict';
// What the page's tests share: a static server for the site, the browser, the simulator's
// pictures and the canvas as RGBA, one way of telling two pictures apart, and the lines of a
// simulator script as the page plays them.
const assert = require('node:assert');
const {execFileSync} = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const puppeteer = require('puppeteer-core');

const W = 640, H = 480;
// The seed both the page (index.html?virtual=SEED) and plontrik-sim play with.
const SEED = 7;

// ---- A static server for a folder, with the sizes and types static servers give: the page
// shows a load's share from the sizes, and Chromium judges the manifest by its type. `answer`,
// when given, sees each request first (the path from the site, without a leading slash) and
// may answer it itself by returning true: a file taken away, broken or held back. `root` may
// be switched, and the server stopped and started again on the same port (a service worker
// belongs to the origin, port included).
const TYPES = {'.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
               '.wasm': 'application/wasm', '.gif': 'image/gif', '.png': 'image/png',
               '.webmanifest': 'application/manifest+json'};
function serve(root, answer = null) {
  const served = {root, port: 0};
  const server = http.createServer(async (req, res) => {
    const url = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const rel = url === '/' ? 'index.html' : url.slice(1);
    if (answer && await answer(rel, res)) return;
    const file = path.join(served.root, rel);
    if (!file.startsWith(served.root + path.sep) || !fs.existsSync(file) ||
        !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                        'Content-Length': fs.statSync(file).size});
    fs.createReadStream(file).pipe(res);
  });
  served.listening = () => server.listening;
  served.listen = () => new Promise((r) => server.listen(served.port, '127.0.0.1', () => {
    served.port = server.address().port;
    r();
  }));
  served.stop = () => new Promise((r) => {
    server.close(r);
    server.closeAllConnections();
  });
  served.base = () => `http://127.0.0.1:${served.port}/`;
  return served;
}

// Debian's Chromium (PLONTRIK_CHROMIUM: another). `language`: what the browser prefers.
function launch(language = null) {
  return puppeteer.launch({
    executablePath: process.env.PLONTRIK_CHROMIUM || '/usr/bin/chromium',
    // A machine busy with builds can take long to start a browser.
    timeout: 120000,
    headless: true,
    // Root (CI containers) cannot have Chromium's sandbox.
    args: [...(language ? ['--accept-lang=' + language] : []),
           ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [])],
  });
}

// ---- Pictures as RGBA: a PNG of 8-bit RGB or RGBA, not interlaced (what plontrik-sim and the
// asset renderer write), `size` as [width, height].
function readPng(file, size = [W, H]) {
  const b = fs.readFileSync(file);
  let at = 8, w = 0, h = 0, channels = 0;
  const idat = [];
  while (at < b.length) {
    const len = b.readUInt32BE(at), type = b.toString('latin1', at + 4, at + 8);
    const data = b.subarray(at + 8, at + 8 + len);
    if (type === 'IHDR') {
      w = data.readUInt32BE(0);
      h = data.readUInt32BE(4);
      channels = {2: 3, 6: 4}[data[9]];
      assert.ok(data[8] === 8 && channels && data[12] === 0, file + ': 8-bit RGB(A), no interlace');
    } else if (type === 'IDAT') {
      idat.push(data);
    }
    at += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = w * channels, out = Buffer.alloc(w * h * 4);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < h; ++y) {
    const f = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? line[i - channels] : 0, up = prev[i];
      const c = i >= channels ? prev[i - channels] : 0;
      let p = 0;
      if (f === 1) p = a;
      else if (f === 2) p = up;
      else if (f === 3) p = (a + up) >> 1;
      else if (f === 4) {
        const e = a + up - c, pa = Math.abs(e - a), pb = Math.abs(e - up), pc = Math.abs(e - c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? up : c;
      }
      line[i] = (line[i] + p) & 0xff;
    }
    for (let x = 0; x < w; ++x) {
      for (let k = 0; k < 3; ++k) out[(y * w + x) * 4 + k] = line[x * channels + k];
      out[(y * w + x) * 4 + 3] = 255;
    }
    prev = line;
  }
  assert.deepStrictEqual([w, h], size, file);
  return out;
}

// The canvas's pixels, RGBA. `source` names another picture of the page the same size, kept as
// the bytes of an ImageData in a global (window[source]).
async function canvasPixels(page, source = null) {
  const b64 = await page.evaluate((from) => {
    const d = from ? window[from] :
                     document.getElementById('yard').getContext('2d').getImageData(0, 0, 640, 480)
                         .data;
    let s = '';
    for (let i = 0; i < d.length; i += 0x8000) {
      s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
    }
    return btoa(s);
  }, source);
  return Buffer.from(b64, 'base64');
}
const pixel = (rgba, x, y) => rgba.subarray((y * W + x) * 4, (y * W + x) * 4 + 3);

// What font rendering may change: the clock's and the earnings' boxes, and the final sum,
// which the labels are clipped to (render/window.cpp: Picture1, Picture2, lblFinalScore).
const LABELS = [{x: 520, y: 392, w: 105, h: 33}, {x: 520, y: 432, w: 105, h: 33},
                {x: 358, y: 182, w: 57, h: 25}];

// Pixels whose colour differs between two 640 x 480 pictures, outside the boxes `outside`
// (the labels unless told): '' when none do, else how many and the first few.
function differences(got, want, outside = LABELS) {
  const first = [];
  let count = 0;
  for (let y = 0; y < H; ++y) {
    for (let x = 0; x < W; ++x) {
      if (outside.some((r) => x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h)) continue;
      const i = (y * W + x) * 4;
      if (got[i] === want[i] && got[i + 1] === want[i + 1] && got[i + 2] === want[i + 2]) continue;
      ++count;
      if (first.length < 5) {
        first.push(`(${x}, ${y}): ${got.subarray(i, i + 3).join(',')}` +
                   ` where ${want.subarray(i, i + 3).join(',')} was wanted`);
      }
    }
  }
  return count ? `${count} pixels differ, first ${first.join('; ')}` : '';
}

// ---- The simulator: a script of this folder run by plontrik-sim (SIM) in a folder of its
// own, where its pictures land; that folder.
function simulate(sim, script, {appPath = null, language = null} = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'plontrik-web-'));
  const args = ['--seed', String(SEED)];
  if (appPath) args.push('--app-path', appPath);
  if (language) args.push('--language', language);
  execFileSync(sim, [...args, path.join(__dirname, script)], {cwd: dir, stdio: 'pipe'});
  return dir;
}

// A script's steps as the page plays them: [command, argument, line], with the `#web` lines
// (the page's alone; to the simulator they are comments) taken as steps.
function scriptSteps(script) {
  const steps = [];
  for (const line of fs.readFileSync(path.join(__dirname, script), 'utf8').split('\n')) {
    const [cmd, arg] = line.trim().replace(/^#web\s+/, '').split(/\s+/);
    if (cmd && !cmd.startsWith('#')) steps.push([cmd, arg, line]);
  }
  return steps;
}
// The script's key names as the browser's key codes.
const KEYS = {space: 'Space', enter: 'Enter', left: 'ArrowLeft', up: 'ArrowUp',
              right: 'ArrowRight', down: 'ArrowDown', j: 'KeyJ', n: 'KeyN'};

module.exports = {W, H, SEED, serve, launch, readPng, canvasPixels, pixel, LABELS, differences,
                  simulate, scriptSteps, KEYS};
