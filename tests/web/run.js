'use strict';
// The web page in real Chromium (Debian's, driven by puppeteer-core): a shift played with real
// key events, its canvas compared pixel for pixel with plontrik-sim's pictures of the same
// moments; the fallback pictures for a missing and a broken GIF on the server; the page on its
// real clock.
//
//   node tests/web/run.js SITE SIM      (SITE: build-web/site; SIM: a native plontrik-sim)
//
// The page runs on virtual time when opened as index.html?virtual=SEED: the test moves its
// clock and queues random values as the simulator's `wait` and `random` do, so both run the
// same game tick for tick from the same seed.
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {test, after} = require('node:test');
const zlib = require('node:zlib');
const {SEED, serve, launch, readPng, canvasPixels, pixel, differences, simulate: simulateIn,
       scriptSteps, KEYS} = require('./lib');

const [site, sim] = process.argv.slice(2).map((p) => p && path.resolve(p));
if (!site || !sim) {
  console.error('usage: node tests/web/run.js SITE SIM');
  process.exit(2);
}

// ---- The site's server, with files the test can take away or break.
const damage = new Map();
const server = serve(site, (rel, res) => {
  if (!damage.has(rel)) return false;
  const d = damage.get(rel);
  res.writeHead(d.status, {'Content-Type': d.type || 'image/gif'});
  res.end(d.body);
  return true;
});
let base;
let browser;
after(async () => {
  if (browser) await browser.close();
  if (server.listening()) await server.stop();
});

async function start() {
  if (!base) {
    await server.listen();
    base = server.base();
    // A Danish browser, whose page speaks the game's own language; the tests of the English
    // page say what their browser prefers.
    browser = await launch('da-DK,da');
  }
}

// A tab whose requests go to the server, never to the page's service worker: these tests take
// files away and break them on the server (tests/web/pwa.js tests the worker). The page does not
// even register it, as on an origin that is not secure: a worker starting while its page closed
// came to the test as a second session, and puppeteer took the answer to its detaching from it
// (an error, the session being gone) for the answer to the next tab's Target.createTarget, which
// had the same message id.
async function newPage() {
  const page = await browser.newPage();
  await page.setBypassServiceWorker(true);
  await page.evaluateOnNewDocument(() => delete Navigator.prototype.serviceWorker);
  return page;
}

// Opens the page; every console message and page error is kept.
async function open(query) {
  await start();
  const page = await newPage();
  const log = [];
  page.on('console', (m) => log.push({type: m.type(), text: m.text(), url: m.location().url}));
  page.on('pageerror', (e) => log.push({type: 'error', text: e.message}));
  await page.goto(base + 'index.html' + query);
  await page.waitForFunction(() => window.plontrikFirstFrame && window.plontrikFirstFrame() !== null,
                             {timeout: 30000});
  return {page, log};
}

const CREAM = [0xd8, 0xe1, 0xca];
const statusLine = (page) => page.evaluate(() => document.getElementById('status').textContent);

const simulate = (script, appPath, language) => simulateIn(sim, script, {appPath, language});

// Plays a simulator script on the page: keys as real key events, `wait` and `random` on the
// page's virtual clock, and at each `shot` the canvas against the simulator's picture.
async function play(page, script, shots) {
  const seen = [];
  for (const [cmd, arg, line] of scriptSteps(script)) {
    if (cmd === 'tap' || cmd === 'down' || cmd === 'up') {
      const key = KEYS[arg.toLowerCase()];
      if (cmd !== 'up') await page.keyboard.down(key);
      if (cmd !== 'down') await page.keyboard.up(key);
    } else if (cmd === 'wait') {
      await page.evaluate((ms) => window.plontrikTest.advance(ms), Number(arg));
    } else if (cmd === 'random') {
      await page.evaluate((x) => window.plontrikTest.random(x), Number(arg));
    } else if (cmd === 'shot') {
      // What the page would show at its next animation frame.
      await page.evaluate(() => window.plontrikTest.advance(0));
      const diff = differences(await canvasPixels(page), readPng(path.join(shots, arg)));
      assert.strictEqual(diff, '', `${arg} (t = ${await page.evaluate(() => plontrikTest.now())})`);
      seen.push(arg);
    } else if (cmd === 'pause' || cmd === 'blur') {
      // Paused (by P, or by the page losing the keyboard), time passes and nothing in the game
      // moves; P resumes to the very frame of before, so what follows is the simulator's again.
      const before = await canvasPixels(page);
      const t = await page.evaluate(() => plontrikTest.now());
      if (cmd === 'pause') {
        await page.keyboard.press('KeyP');
      } else {
        await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
      }
      await page.evaluate((ms) => plontrikTest.advance(ms), Number(arg));
      assert.strictEqual(await page.evaluate(() => plontrikTest.now()), t, `${cmd}: time stood`);
      assert.notStrictEqual(differences(await canvasPixels(page), before), '',
                            `${cmd}: the paused look shows`);
      await page.keyboard.press('KeyP');
      await page.evaluate(() => plontrikTest.advance(0));
      assert.strictEqual(differences(await canvasPixels(page), before), '', `${cmd}: resumed`);
    } else {
      throw new Error(`${script}: the page cannot play '${line}'`);
    }
  }
  return seen;
}

test('a shift from the title to N: the canvas is plontrik-sim\'s picture at every screen',
     async () => {
       const shots = simulate('shift.script');
       const {page, log} = await open('?virtual=' + SEED);
       const seen = await play(page, 'shift.script', shots);
       assert.strictEqual(seen.length, 16);
       assert.ok(await page.evaluate(() => plontrikTest.ended()), 'N ended the game');
       // The yard says so, on the panel of the pause's look, and so does the status line.
       const ended = await canvasPixels(page);
       assert.deepStrictEqual([...pixel(ended, 150, 240)], CREAM, 'the ended panel shows');
       assert.notStrictEqual(differences(ended, readPng(path.join(shots, '16-closing-panel.png'))),
                             '');
       assert.match(await statusLine(page), /^Spillet er slut[.] Mellemrum/);
       const bad = log.filter((m) => m.type === 'error' || m.text.includes('plontrik'));
       assert.deepStrictEqual(bad, []);
       // One key starts a new game at its title, in the module already running; its release
       // goes nowhere.
       await page.keyboard.press('Space');
       assert.ok(!(await page.evaluate(() => plontrikTest.ended())), 'a new game');
       await page.evaluate(() => plontrikTest.advance(500));
       assert.strictEqual(differences(await canvasPixels(page),
                                      readPng(path.join(shots, '01-title.png'))), '');
       assert.strictEqual(await statusLine(page), '');
       await page.close();
     });

test('a new game after N by a tap on the yard', async () => {
  const {page} = await open('?virtual=' + SEED);
  for (const key of ['Space', 'ArrowDown', 'Enter', 'Space']) {
    await page.keyboard.press(key);
    await page.evaluate(() => plontrikTest.advance(100));
  }
  // The shift ends on its clock, its panel asks, N says no.
  await page.evaluate(() => plontrikTest.advance(70000));
  await page.keyboard.press('KeyN');
  await page.evaluate(() => plontrikTest.advance(100));
  assert.ok(await page.evaluate(() => plontrikTest.ended()), 'N ended the game');
  await page.mouse.click(320, 240);
  assert.ok(!(await page.evaluate(() => plontrikTest.ended())), 'a new game');
  await page.close();
});

test('Esc opens the menu and closes it, the picture back to the same pixels; its volume is the ' +
     'gain a cue plays through', async () => {
  const {page, log} = await open('?virtual=' + SEED);
  // Every cue's gain on its way out, as the page connects it.
  await page.evaluate(() => {
    window.gains = [];
    const connect = AudioNode.prototype.connect;
    AudioNode.prototype.connect = function(to, ...rest) {
      if (this instanceof AudioBufferSourceNode) {
        gains.push(to instanceof GainNode ? to.gain.value : 1);
      }
      return connect.call(this, to, ...rest);
    };
  });
  const step = async (key) => {
    await page.keyboard.press(key);
    await page.evaluate(() => plontrikTest.advance(50));
  };
  await page.evaluate(() => plontrikTest.advance(100));
  const title = await canvasPixels(page);
  await step('Escape');
  const menu = await canvasPixels(page);
  assert.ok(differences(menu, title) !== '', 'Esc showed no menu');
  assert.deepStrictEqual([...pixel(menu, 70, 330)], CREAM, 'the menu\'s panel');
  // Down to the volume, Left twice: 50 %.
  for (const key of ['ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowLeft', 'ArrowLeft']) {
    await step(key);
  }
  await step('Escape');
  assert.strictEqual(differences(await canvasPixels(page), title), '', 'the title again');
  assert.match(await storedSettings(page), /volume = 50/);
  // Into a one-minute shift: its cues (the misses' anger, the closing one) at half the gain,
  // once the page has decoded them.
  for (const key of ['Space', 'ArrowDown', 'Enter', 'Space']) await step(key);
  for (let i = 0; i < 130 && !(await page.evaluate(() => gains.length > 0)); ++i) {
    await page.evaluate(() => plontrikTest.advance(500));
    await new Promise((r) => setTimeout(r, 50));
  }
  assert.ok(await page.evaluate(() => gains.every((g) => g === 0.5)),
            'gains: ' + JSON.stringify(await page.evaluate(() => gains)));
  assert.deepStrictEqual(log.filter((m) => m.type === 'error'), []);
  await page.close();
});

test('a GIF missing and one broken on the server: the built-in pictures, one warning each',
     async () => {
       // The simulator gets the same damage in a folder of its own.
       const app = fs.mkdtempSync(path.join(os.tmpdir(), 'plontrik-app-'));
       fs.mkdirSync(path.join(app, 'img/hardware'), {recursive: true});
       fs.mkdirSync(path.join(app, 'lyd'));
       for (const f of fs.readdirSync(path.join(site, 'lyd'))) {
         fs.writeFileSync(path.join(app, 'lyd', f.replace(/[.]gz$/, '')),
                          zlib.gunzipSync(fs.readFileSync(path.join(site, 'lyd', f))));
       }
       fs.copyFileSync(path.join(site, 'img/hardware/obj_cpu.gif'),
                       path.join(app, 'img/hardware/obj_cpu.gif'));
       const broken = Buffer.from('this is no picture at all\n');
       fs.writeFileSync(path.join(app, 'img/hardware/obj_gfx.gif'), broken);
       const shots = simulate('fallback.script', app);

       damage.set('img/hardware/obj_ram.gif', {status: 404, body: ''});
       damage.set('img/hardware/obj_gfx.gif', {status: 200, body: broken});
       try {
         const {page, log} = await open('?virtual=' + SEED);
         await play(page, 'fallback.script', shots);
         // console.warn, as every warning of the game goes (the browser's 404 line is an error).
         const warnings = (name) =>
             log.filter((m) => m.text.includes(name) && m.type !== 'error').map((m) => m.text);
         assert.deepStrictEqual(warnings('obj_ram.gif'),
                                ['plontrik: cannot load picture ./img/hardware/obj_ram.gif: no such file']);
         assert.deepStrictEqual(warnings('obj_gfx.gif'),
                                ['plontrik: cannot load picture ./img/hardware/obj_gfx.gif: not a GIF']);
         assert.deepStrictEqual(warnings('obj_cpu.gif'), []);
         // The browser's own line for the 404 is the only error.
         const errors = log.filter((m) => m.type === 'error');
         assert.deepStrictEqual(errors.map((m) => m.url.replace(base, '')), ['img/hardware/obj_ram.gif']);
         await page.close();
       } finally {
         damage.clear();
       }
     });

test('a file the game needs missing or damaged: the status line and the yard name it, and ' +
     'nothing faults', async () => {
  await start();
  const whole = fs.readFileSync(path.join(site, 'design.bin'));
  const cases = [
    ['design.bin', {status: 404, body: ''}, /^Kan ikke hente design[.]bin: filen findes ikke/],
    ['design.bin', {status: 200, body: whole.subarray(0, whole.length >> 1)},
     /^Kan ikke bruge design[.]bin: filen er beskadiget/],
    // The panels of the page's language, Danish in a Danish browser; in English, in English.
    ['design-da.bin', {status: 404, body: ''},
     /^Kan ikke hente design-da[.]bin: filen findes ikke/],
    ['design-en.bin', {status: 404, body: ''},
     /^Cannot fetch design-en[.]bin: the file is not on the server[.] The game cannot start[.]$/,
     ['en-US']],
    // The English panels are restored from the Danish, so English needs both.
    ['design-da.bin', {status: 404, body: ''},
     /^Cannot fetch design-da[.]bin: the file is not on the server[.] The game cannot start[.]$/,
     ['en-US']],
    ['plontrik.wasm', {status: 404, body: ''}, /^Kan ikke hente plontrik[.]wasm: filen findes ikke/],
    ['plontrik.wasm', {status: 200, body: Buffer.from('\0asm but no module at all'),
                       type: 'application/wasm'},
     /^Kan ikke bruge plontrik[.]wasm: filen er beskadiget/],
    // The module's script, taken away by the browser itself rather than the server.
    ['plontrik.js', 'intercepted', /^Kan ikke hente plontrik[.]js: filen findes ikke/],
  ];
  for (const [file, d, want, languages] of cases) {
    const page = await newPage();
    if (languages) {
      await page.evaluateOnNewDocument(
          (l) => Object.defineProperty(navigator, 'languages', {get: () => l}), languages);
    }
    if (d === 'intercepted') {
      await page.setRequestInterception(true);
      page.on('request', (r) => new URL(r.url()).pathname === '/plontrik.js' ?
                              r.respond({status: 404, body: ''}) : r.continue());
    } else {
      damage.set(file, d);
    }
    try {
      const log = [];
      page.on('console', (m) => log.push({type: m.type(), text: m.text()}));
      page.on('pageerror', (e) => log.push({type: 'fault', text: String(e.message)}));
      await page.goto(base + 'index.html');
      // The status line says how far the load has come before it names what went wrong.
      let status = '';
      for (const until = Date.now() + 30000; Date.now() < until && !want.test(status);) {
        await new Promise((r) => setTimeout(r, 50));
        status = await statusLine(page);
      }
      assert.match(status, want, file);
      assert.match(status, languages ? /The game cannot start[.]$/ : /Spillet kan ikke starte[.]$/,
                   file);
      assert.strictEqual(await page.evaluate(() => plontrikFirstFrame()), null, file);
      // The yard shows the panel, not the black of a page that says nothing.
      assert.deepStrictEqual([...pixel(await canvasPixels(page), 80, 270)], CREAM, file);
      assert.ok(log.some((m) => m.type === 'error' &&
                                m.text.startsWith('plontrik: cannot start the game: ' + file + ': ')),
                file);
      assert.deepStrictEqual(log.filter((m) => m.type === 'fault'), [], file);
      if (process.env.PLONTRIK_SHOTS) {
        await page.screenshot({path: path.join(process.env.PLONTRIK_SHOTS, file + '-' +
                                               (d.status || 'js') + '.png')});
      }
      await page.close();
    } finally {
      damage.clear();
    }
  }
});

test('a slow load shows how far it has come before the first frame', async () => {
  await start();
  const page = await newPage();
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  // 200 kB/s: the page's files take some nine seconds.
  await cdp.send('Network.emulateNetworkConditions',
                 {offline: false, latency: 20, downloadThroughput: 200 * 1024, uploadThroughput: -1});
  await page.goto(base + 'index.html', {waitUntil: 'domcontentloaded'});
  const seen = [];
  for (let i = 0; i < 20 && seen.length < 2; ++i) {
    await new Promise((r) => setTimeout(r, 500));
    const [status, first] = await page.evaluate(
        () => [document.getElementById('status').textContent, plontrikFirstFrame()]);
    assert.strictEqual(first, null, 'still loading');
    const m = status.match(/^Henter spillet … (\d+) %$/);
    if (m && Number(m[1]) > 0 && Number(m[1]) < 100 && !seen.includes(Number(m[1]))) {
      seen.push(Number(m[1]));
    }
  }
  assert.strictEqual(seen.length, 2, 'two steps of the load shown');
  assert.ok(seen[1] > seen[0], 'it grows');
  // Over the likeness of the title frame (index.html) the share is in the status line alone.
  const shown = [...pixel(await canvasPixels(page), 80, 270)];
  assert.ok(shown.some((v) => v > 0) && shown.join() !== CREAM.join(),
            'the likeness, not the load\'s panel: ' + shown);
  if (process.env.PLONTRIK_SHOTS) {
    await page.screenshot({path: path.join(process.env.PLONTRIK_SHOTS, 'loading.png')});
  }
  // At full speed the rest comes, and the game's first frame takes the words away.
  await cdp.send('Network.emulateNetworkConditions',
                 {offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1});
  await page.waitForFunction(() => plontrikFirstFrame() !== null, {timeout: 30000});
  assert.strictEqual(await statusLine(page), '');
  await page.close();
});

// The settings' text the page keeps, and the value of one key in it (null when it has no line).
const storedSettings = (page) => page.evaluate(() => localStorage.getItem('plontrik.settings'));
const storedValue = (text, key) =>
  (new RegExp('^' + key + ' = (.*)$', 'm').exec(text || '') || [null, null])[1];

test('Alt+Plus stops at the largest scale that fits, Alt+0 goes back to it; the scale is stored ' +
     'in the settings\' text, read back on reload, and a remembered one too large is cut down',
     async () => {
  await start();
  const page = await newPage();
  // Room for twice the yard (the bar below takes some 30 pixels of the height).
  await page.setViewport({width: 1600, height: 1100});
  await page.goto(base + 'index.html?virtual=' + SEED);
  await page.evaluate(() => localStorage.clear());
  await page.reload();
  await page.waitForFunction(() => window.plontrikFirstFrame && plontrikFirstFrame() !== null);
  // After the browser's next frame, so a resize has reached the page.
  const shown = async () => {
    const seen = await page.evaluate(async () => {
      await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
      const c = document.getElementById('yard').getBoundingClientRect();
      const s = document.getElementById('stage').getBoundingClientRect();
      return {width: c.width, inside: c.left >= s.left && c.top >= s.top && c.right <= s.right &&
                                      c.bottom <= s.bottom};
    });
    return {...seen, stored: storedValue(await storedSettings(page), 'scale')};
  };
  const alt = async (key) => {
    await page.keyboard.down('Alt');
    await page.keyboard.press(key);
    await page.keyboard.up('Alt');
  };
  for (const [keys, width, stored] of [[[], 1280, null],
                                       [['Equal', 'Equal'], 1280, '2'],
                                       [['Minus'], 640, '1'],
                                       [['Minus'], 640, '1'],
                                       [['Equal'], 1280, '2'],
                                       [['Minus', 'Digit0'], 1280, 'auto']]) {
    for (const key of keys) await alt(key);
    assert.deepStrictEqual(await shown(), {width, inside: true, stored}, keys.join('+'));
  }
  assert.ok(!(await page.evaluate(() => plontrikTest.held(48))), 'Alt+0 is the page\'s alone');
  // A smaller page afterwards: the automatic size follows it.
  await page.setViewport({width: 1280, height: 800});
  assert.deepStrictEqual(await shown(), {width: 640, inside: true, stored: 'auto'});
  // A stored scale is the game's on reload; lines the game does not know stay in the text.
  await page.setViewport({width: 1600, height: 1100});
  await page.evaluate(() => localStorage.setItem('plontrik.settings',
                                                 '# mine\nscale = 2\nfrom_a_newer_game = 1\n'));
  await page.reload();
  await page.waitForFunction(() => window.plontrikFirstFrame && plontrikFirstFrame() !== null);
  assert.deepStrictEqual(await shown(), {width: 1280, inside: true, stored: '2'});
  await alt('Minus');
  assert.deepStrictEqual(await shown(), {width: 640, inside: true, stored: '1'});
  assert.strictEqual(await storedSettings(page), '# mine\nscale = 1\nfrom_a_newer_game = 1\n');
  // A scale remembered from a larger screen.
  await page.setViewport({width: 1280, height: 800});
  await page.evaluate(() => localStorage.setItem('plontrik.settings', 'scale = 5\n'));
  await page.reload();
  await page.waitForFunction(() => window.plontrikFirstFrame && plontrikFirstFrame() !== null);
  assert.deepStrictEqual(await shown(), {width: 640, inside: true, stored: '1'});
  // The page's two keys of before, read once when there is no settings' text.
  await page.setViewport({width: 1600, height: 1100});
  await page.evaluate(() => {
    localStorage.removeItem('plontrik.settings');
    localStorage.setItem('plontrik.scale', '1');
    localStorage.setItem('plontrik.pauseOnFocusLoss', 'no');
  });
  await page.reload();
  await page.waitForFunction(() => window.plontrikFirstFrame && plontrikFirstFrame() !== null);
  assert.deepStrictEqual(await shown(), {width: 640, inside: true, stored: '1'});
  assert.strictEqual(storedValue(await storedSettings(page), 'pause_on_focus_loss'), 'no');
  assert.strictEqual(await page.evaluate(() => document.getElementById('pause-on-blur').checked),
                     false);
  // The box's change is stored as the game writes it.
  await page.click('#pause-on-blur');
  assert.strictEqual(storedValue(await storedSettings(page), 'pause_on_focus_loss'), 'yes');
  await page.evaluate(() => localStorage.clear());
  await page.close();
});

test('the player\'s own keys from the stored settings work on the page', async () => {
  await start();
  const page = await newPage();
  await page.goto(base + 'index.html?virtual=' + SEED);
  const held = (code) => page.evaluate((c) => plontrikTest.held(c), code);
  for (const [text, left] of [['', false], ['left = A\n', true], ['left = d, A\n', true]]) {
    await page.evaluate((t) => localStorage.setItem('plontrik.settings', t), text);
    await page.reload();
    await page.waitForFunction(() => window.plontrikFirstFrame && plontrikFirstFrame() !== null);
    await page.keyboard.down('KeyA');
    await page.evaluate(() => plontrikTest.advance(20));
    assert.strictEqual(await held(37), left, `A holds Left with '${text}'`);
    await page.keyboard.up('KeyA');
    await page.evaluate(() => plontrikTest.advance(20));
    assert.strictEqual(await held(37), false, `A let go with '${text}'`);
  }
  await page.evaluate(() => localStorage.clear());
  await page.close();
});

test('without its font file the labels are drawn in a bold sans-serif', async () => {
  const shots = simulate('shift.script');
  await start();
  const page = await newPage();
  const log = [];
  page.on('console', (m) => log.push({type: m.type(), text: m.text()}));
  await page.setRequestInterception(true);
  page.on('request', (r) => /[.]otf$/.test(r.url()) ? r.respond({status: 404, body: ''}) :
                                                     r.continue());
  await page.goto(base + 'index.html?virtual=' + SEED);
  await page.waitForFunction(() => window.plontrikFirstFrame && plontrikFirstFrame() !== null);
  assert.strictEqual(differences(await canvasPixels(page), readPng(path.join(shots, '01-title.png'))),
                     '');
  // The font the labels were drawn in, as the canvas that drew them has it.
  const font = await page.evaluate(() => Module.plontrikTextCanvas.getContext('2d').font);
  assert.match(font, /^bold \d+(\.\d+)?px "League Spartan", sans-serif$/);
  assert.ok(!(await page.evaluate(() => [...document.fonts].some((f) => f.status === 'loaded'))),
            'no font of the page\'s own was loaded');
  assert.deepStrictEqual(
      log.filter((m) => m.text.includes('LeagueSpartan') && m.type !== 'error').map((m) => m.text),
      ['plontrik: labels in the browser\'s bold sans-serif: cannot load the label font ' +
       'fonts/LeagueSpartan-Bold.otf (no such file)']);
  await page.close();
});

// The canvas once it is `want`, on the page's real clock; ten seconds at most, as a guard
// against a page that never gets there.
async function shows(page, want, what) {
  let diff = '';
  for (const until = Date.now() + 10000; Date.now() < until;) {
    diff = differences(await canvasPixels(page), want);
    if (!diff) return;
    await new Promise((r) => setTimeout(r, 50));
  }
  assert.strictEqual(diff, '', what);
}

test('the normal page runs on its real clock and keeps the arrows and Space from scrolling',
     async () => {
       const shots = simulate('shift.script');
       const {page, log} = await open('');
       assert.strictEqual(await page.evaluate(() => window.plontrikTest), undefined);
       // Space is taken on its release, at the next tick; then the shift-length panel shows.
       await page.keyboard.press('Space');
       await shows(page, readPng(path.join(shots, '02-length.png')), 'the shift-length panel');
       const prevented = await page.evaluate(() => {
         const e = new KeyboardEvent('keydown', {keyCode: 40, bubbles: true, cancelable: true});
         window.dispatchEvent(e);
         window.dispatchEvent(new KeyboardEvent('keyup', {keyCode: 40, bubbles: true}));
         return e.defaultPrevented;
       });
       assert.ok(prevented, 'Down is kept from scrolling the page');
       assert.deepStrictEqual(log.filter((m) => m.type === 'error'), []);
       await page.close();
     });

// Waits until the canvas is no longer the picture `was`.
async function becomesOther(page, was, what) {
  for (const until = Date.now() + 10000; Date.now() < until;) {
    if (differences(await canvasPixels(page), was)) return;
    await new Promise((r) => setTimeout(r, 50));
  }
  assert.fail(what + ' never showed');
}

test('the normal page goes on from a pause on its real clock where an unpaused run would stand',
     async () => {
       await start();
       const page = await newPage();
       const log = [];
       page.on('pageerror', (e) => log.push(e.message));
       // When P went down, by a listener before the game's and one after it: the game's own
       // handling of the key (it draws the pause) lies between them.
       await page.evaluateOnNewDocument(() => {
         window.pressedP = {early: [], late: []};
         addEventListener('keydown', (e) => e.code === 'KeyP' && pressedP.early.push(performance.now()),
                          true);
       });
       await page.goto(base + 'index.html');
       await page.waitForFunction(() => window.plontrikFirstFrame && plontrikFirstFrame() !== null,
                                  {timeout: 30000});
       // And at every animation frame the page's clock and the game's (the scheduler's time,
       // which the real clock moves with the page's less the time paused).
       await page.evaluate(() => {
         addEventListener('keydown', (e) => e.code === 'KeyP' && pressedP.late.push(performance.now()),
                          true);
         window.clock = [];
         const look = () => {
           clock.push([performance.now(), Module._plontrik_test_now()]);
           requestAnimationFrame(look);
         };
         requestAnimationFrame(look);
       });
       // Twenty frames on, each with the game's time moved on: it is in play.
       const moving = (after) => page.waitForFunction((t) => {
         const c = clock.filter(([at]) => at > t);
         return c.length > 20 && c.slice(-20).every(([, now], i, a) => i === 0 || now > a[i - 1][1]);
       }, {timeout: 30000}, after);
       // Each key once the screen before it has gone: the rules take a key at the next tick,
       // and one pressed sooner can reach the screen before.
       for (const key of ['Space', 'Enter', 'Space']) {
         const before = await canvasPixels(page);
         await page.keyboard.press(key);
         await becomesOther(page, before, 'the screen after ' + key);
       }
       await moving(0);
       await page.keyboard.press('KeyP');
       // The pause itself: wall time that the game must not count.
       await new Promise((r) => setTimeout(r, 400));
       await page.keyboard.press('KeyP');
       const {early, late} = await page.evaluate(() => pressedP);
       await moving(late[1]);
       const clock = await page.evaluate(() => clock);
       // Where the host's clock started, between two bounds: the game's time is the page's time
       // at the frame that moved it, less the start, in whole milliseconds, and that frame came
       // after the look before and by this one.
       const origin = (looks) => {
         let lo = -Infinity, hi = Infinity;
         for (let i = 1; i < looks.length; ++i) {
           const [before, was] = looks[i - 1], [at, now] = looks[i];
           if (now === was) continue;
           lo = Math.max(lo, before - now - 1);
           hi = Math.min(hi, at - now);
         }
         return [lo, hi];
       };
       const [fromLo, fromHi] = origin(clock.filter(([at]) => at < early[0]).slice(-20));
       const [toLo, toHi] = origin(clock.filter(([at]) => at > late[1]).slice(0, 20));
       const stood = clock.filter(([at]) => at > late[0] && at < early[1]).map(([, now]) => now);
       assert.ok(stood.length > 5 && stood.every((now) => now === stood[0]),
                 'the game\'s time moved in the pause: ' + stood.join(' '));
       const least = toLo - fromHi, most = toHi - fromLo;
       const shortest = early[1] - late[0], longest = late[1] - early[0];
       const ms = (a, b) => `${a.toFixed(1)} to ${b.toFixed(1)} ms`;
       console.log(`paused ${ms(shortest, longest)}; the game's clock moved on by ${ms(least, most)}`);
       assert.ok(most - least < 100, 'the frames tell too little: ' + ms(least, most));
       assert.ok(least <= longest && shortest <= most,
                 `after a pause of ${ms(shortest, longest)} the game's clock moved on by ` +
                 ms(least, most));
       assert.deepStrictEqual(log, []);
       await page.close();
     });

test('on a panel and in a pause the page asks for no animation frames and reads no controllers ' +
     'until something can change', async () => {
  await start();
  const page = await newPage();
  // Counts of what the page asks of the browser; a controller the test can connect.
  await page.evaluateOnNewDocument(() => {
    window.asked = {frames: 0, pads: 0};
    const raf = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (f) => {
      ++asked.frames;
      return raf(f);
    };
    // The page's sound device, to see whether it is let go.
    const Audio = window.AudioContext;
    window.AudioContext = class extends Audio {
      constructor(...args) {
        super(...args);
        window.audioContext = this;
      }
    };
    const pad = {connected: true, mapping: 'standard', axes: [0, 0, 0, 0], id: 'test pad',
                 index: 0, timestamp: 0,
                 buttons: Array.from({length: 17}, () => ({pressed: false, value: 0}))};
    window.testPad = pad;
    window.padsConnected = [];
    navigator.getGamepads = () => {
      ++asked.pads;
      return padsConnected;
    };
    // Each time the game stops asking for frames until something can change, and each time it
    // starts again: the moments the counts are taken from.
    window.slept = 0;
    window.woke = 0;
    window.awake = false;
    let module;
    Object.defineProperty(window, 'Module', {configurable: true, get: () => module, set: (m) => {
      if (m === module) return;
      const sleep = m.plontrikSleep;
      m.plontrikSleep = (on) => {
        if (on) {
          ++slept;
        } else {
          ++woke;
        }
        awake = !on;
        sleep(on);
      };
      module = m;
    }});
  });
  await page.goto(base + 'index.html');
  await page.waitForFunction(() => window.plontrikFirstFrame && plontrikFirstFrame() !== null);
  // What the page asked for over half a second, from a moment that was quiet.
  const over = async (ms) => {
    const before = await page.evaluate(() => ({...asked}));
    await new Promise((r) => setTimeout(r, ms));
    const after = await page.evaluate(() => ({...asked}));
    return {frames: after.frames - before.frames, pads: after.pads - before.pads};
  };
  // Presses a key, waits until the screen after it shows, then until the game sleeps (or is
  // awake) there: ten seconds at most, a guard against a page that never does. Counting sleeps
  // would not do: the key's press wakes the page for a frame that sleeps again before its
  // release is taken, so a count can move on before the screen does.
  const pressUntil = async (key, state) => {
    const before = await canvasPixels(page);
    await page.keyboard.press(key);
    await becomesOther(page, before, 'the screen after ' + key);
    await page.waitForFunction((s) => awake === (s === 'woke'), {timeout: 10000}, state);
  };
  await page.waitForFunction(() => slept > 0, {timeout: 10000});
  assert.deepStrictEqual(await over(500), {frames: 0, pads: 0}, 'the title panel');
  await pressUntil('Space', 'slept');
  assert.deepStrictEqual(await over(500), {frames: 0, pads: 0}, 'the shift-length panel');
  await pressUntil('Enter', 'slept');
  await pressUntil('Space', 'woke');
  const playing = await over(500);
  assert.ok(playing.frames > 10 && playing.pads > 10, 'in play: ' + JSON.stringify(playing));
  const audioState = () => page.evaluate(() => window.audioContext.state);
  assert.strictEqual(await audioState(), 'running', 'in play');
  await pressUntil('KeyP', 'slept');
  assert.deepStrictEqual(await over(500), {frames: 0, pads: 0}, 'paused');
  // The device is let go on its own thread, after the game has gone to sleep; the assertion says
  // what it is if it never is.
  await page.waitForFunction(() => window.audioContext.state === 'suspended', {timeout: 10000})
      .catch(() => {});
  assert.strictEqual(await audioState(), 'suspended', 'paused, the sound device is let go');
  // A controller connected: its buttons come with no event, so the page looks at it.
  await page.evaluate(() => {
    padsConnected.push(testPad);
    const e = new Event('gamepadconnected');
    Object.defineProperty(e, 'gamepad', {value: testPad});
    window.dispatchEvent(e);
  });
  const pad = await over(500);
  assert.ok(pad.frames > 10 && pad.pads > 10, 'a controller: ' + JSON.stringify(pad));
  await page.close();
});

test('a game controller through the Gamepad API: the panels, walking with the keyboard as one ' +
     'key, Back pauses', async () => {
  const shots = simulate('shift.script');
  await start();
  const page = await newPage();
  const log = [];
  page.on('console', (m) => log.push({type: m.type(), text: m.text()}));
  // A controller with the browser's standard mapping, whose buttons the test moves.
  await page.evaluateOnNewDocument(() => {
    const pad = {connected: true, mapping: 'standard', axes: [0, 0, 0, 0],
                 buttons: Array.from({length: 17}, () => ({pressed: false, value: 0}))};
    window.testPad = pad;
    navigator.getGamepads = () => [pad];
  });
  await page.goto(base + 'index.html?virtual=' + SEED);
  await page.waitForFunction(() => window.plontrikFirstFrame && plontrikFirstFrame() !== null);
  const pad = (button, pressed) => page.evaluate((b, p) => {
    testPad.buttons[b].pressed = p;
  }, button, pressed);
  const stick = (x) => page.evaluate((v) => {
    testPad.axes[0] = v;
  }, x);
  const advance = (ms) => page.evaluate((m) => plontrikTest.advance(m), ms);
  const rightHeld = () => page.evaluate(() => plontrikTest.held(39));
  const SOUTH = 0, BACK = 8, DOWN = 13;
  for (const [button, shot] of [[SOUTH, '02-length.png'], [DOWN, '03-one-minute.png'],
                                [SOUTH, '04-controls.png']]) {
    await pad(button, true);
    await advance(10);
    await pad(button, false);
    await advance(10);
    assert.strictEqual(differences(await canvasPixels(page), readPng(path.join(shots, shot))), '',
                       shot);
  }
  await pad(SOUTH, true);
  await advance(10);
  await pad(SOUTH, false);
  await advance(10);
  // In the yard the stick and the Right key are one key: it comes up with the last of them.
  await stick(1);
  await advance(10);
  await page.keyboard.down('ArrowRight');
  assert.ok(await rightHeld(), 'walks');
  await page.keyboard.up('ArrowRight');
  await advance(10);
  assert.ok(await rightHeld(), 'walks on while the stick holds Right');
  await stick(0);
  await advance(10);
  assert.ok(!(await rightHeld()), 'stands once both let go');
  // The other way round: the stick first, the key last.
  await page.keyboard.down('ArrowRight');
  await stick(1);
  await advance(10);
  await stick(0);
  await advance(10);
  assert.ok(await rightHeld(), 'walks on while the key holds Right');
  await page.keyboard.up('ArrowRight');
  assert.ok(!(await rightHeld()), 'stands once both let go');
  // Back pauses and resumes.
  const t = await page.evaluate(() => plontrikTest.now());
  await pad(BACK, true);
  await advance(10);
  await pad(BACK, false);
  await advance(1000);
  assert.strictEqual(await page.evaluate(() => plontrikTest.now()), t, 'paused');
  await pad(BACK, true);
  await advance(10);
  assert.strictEqual(await page.evaluate(() => plontrikTest.now()), t + 10, 'resumed');
  assert.deepStrictEqual(log.filter((m) => m.type === 'error'), []);
  await page.close();
});

// ---- The page's language. Each page in a browser context of its own (nothing stored yet) that
// prefers `languages`, with the design packs it asks for counted.
async function pageIn(languages) {
  await start();
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument((l) => {
    Object.defineProperty(navigator, 'languages', {get: () => l});
    Object.defineProperty(navigator, 'language', {get: () => l[0]});
  }, languages);
  const packs = [];
  page.on('request', (r) => {
    const file = new URL(r.url()).pathname.slice(1);
    if (/^design.*[.]bin$/.test(file)) packs.push(file);
  });
  const load = async (how) => {
    packs.length = 0;
    await how();
    await page.waitForFunction(() => window.plontrikFirstFrame && plontrikFirstFrame() !== null,
                               {timeout: 30000});
  };
  await load(() => page.goto(base + 'index.html?virtual=' + SEED));
  return {page, context, packs, reload: () => load(() => page.reload())};
}
const shotsIn = {};
const shot = (language, file) => {
  shotsIn[language] = shotsIn[language] || simulate('shift.script', null, language);
  return readPng(path.join(shotsIn[language], file));
};
const pageWords = (page) => page.evaluate(() => ({
  lang: document.documentElement.lang, button: document.getElementById('fullscreen').textContent,
  choice: document.getElementById('language').value}));
// The canvas once it is `want`: a switch redraws when the other language's panels are in.
async function becomes(page, want, what) {
  let diff = '';
  for (let i = 0; i < 100; ++i) {
    await page.evaluate(() => plontrikTest.advance(0));
    diff = differences(await canvasPixels(page), want);
    if (!diff) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  assert.strictEqual(diff, '', what);
}

test('the page speaks the browser\'s first language, Danish or else English, and asks only for ' +
     'the panels of that language (and the Danish the English are restored from)', async () => {
  for (const [languages, lang, button] of [[['da-DK', 'en'], 'da', 'Fuldskærm'],
                                           [['da'], 'da', 'Fuldskærm'],
                                           [['en-GB', 'da'], 'en', 'Fullscreen'],
                                           [['nb-NO', 'da'], 'en', 'Fullscreen']]) {
    const what = languages.join(',');
    const {page, context, packs} = await pageIn(languages);
    assert.deepStrictEqual(await pageWords(page), {lang, button, choice: lang}, what);
    assert.deepStrictEqual(
        packs.sort(), [...(lang === 'en' ? ['design-da.bin'] : []), 'design-' + lang + '.bin',
                       'design.bin'],
        what);
    assert.strictEqual(differences(await canvasPixels(page), shot(lang, '01-title.png')), '',
                       what);
    if (process.env.PLONTRIK_SHOTS) {
      await page.screenshot({path: path.join(process.env.PLONTRIK_SHOTS, 'page-' + what + '.png')});
    }
    await context.close();
  }
});

test('the player\'s choice of language on the page: the panel on show and the pause redrawn in ' +
     'it, no pack fetched twice, remembered after a reload', async () => {
  const {page, context, packs, reload} = await pageIn(['en-US', 'en']);
  const advance = (ms) => page.evaluate((m) => plontrikTest.advance(m), ms);
  await page.keyboard.press('Space');
  await advance(10);
  assert.strictEqual(differences(await canvasPixels(page), shot('en', '02-length.png')), '');
  assert.deepStrictEqual(packs.sort(), ['design-da.bin', 'design-en.bin', 'design.bin']);
  await page.select('#language', 'da');
  assert.deepStrictEqual(await pageWords(page), {lang: 'da', button: 'Fuldskærm', choice: 'da'});
  await becomes(page, shot('da', '02-length.png'), 'the Danish shift-length panel');
  assert.deepStrictEqual(packs.sort(), ['design-da.bin', 'design-en.bin', 'design.bin']);
  assert.strictEqual(storedValue(await storedSettings(page), 'language'), 'da');
  // Paused, a switch draws the pause panel in the other language over the same yard.
  await page.keyboard.press('KeyP');
  await advance(0);
  const pausedDa = await canvasPixels(page);
  await page.select('#language', 'en');
  await advance(0);
  const pausedEn = await canvasPixels(page);
  assert.notStrictEqual(differences(pausedEn, pausedDa), '', 'the pause panel in English');
  assert.deepStrictEqual(packs.sort(), ['design-da.bin', 'design-en.bin', 'design.bin'],
                         'each pack is fetched once');
  // Outside the panels, the game's dimmed under the pause's, the two are one picture.
  assert.strictEqual(differences(pausedEn, pausedDa, [{x: 90, y: 104, w: 476, h: 270}]), '',
                     'the yard under the panels');
  await page.select('#language', 'da');
  await advance(0);
  assert.strictEqual(differences(await canvasPixels(page), pausedDa), '', 'back to Danish');
  await page.keyboard.press('KeyP');
  // The browser still prefers English; the page keeps the player's choice.
  await reload();
  assert.deepStrictEqual(await pageWords(page), {lang: 'da', button: 'Fuldskærm', choice: 'da'});
  assert.deepStrictEqual(packs.sort(), ['design-da.bin', 'design.bin']);
  assert.strictEqual(differences(await canvasPixels(page), shot('da', '01-title.png')), '');
  await context.close();
});

test('the language chosen in the game\'s menu is the page\'s choice: shown, stored and the ' +
     'panels changed at once', async () => {
  const {page, context} = await pageIn(['da-DK', 'da']);
  const step = async (key) => {
    await page.keyboard.press(key);
    await page.evaluate(() => plontrikTest.advance(50));
  };
  // Esc, down to the language, Right: English; Esc back to the title.
  for (const key of ['Escape', 'ArrowDown', 'ArrowRight']) await step(key);
  assert.deepStrictEqual(await pageWords(page), {lang: 'en', button: 'Fullscreen', choice: 'en'});
  assert.strictEqual(storedValue(await storedSettings(page), 'language'), 'en');
  await step('Escape');
  await becomes(page, shot('en', '01-title.png'), 'the English title');
  await context.close();
});

test('best shifts on the page: a finished shift enters the stored list with its recording and ' +
     'the list is read back after a reload; a damaged list is kept aside', async () => {
  const {page, context, reload} = await pageIn(['da-DK', 'da']);
  const log = [];
  page.on('console', (m) => log.push(m.text()));
  const stored = (key) => page.evaluate((k) => localStorage.getItem(k), key);
  const oneShift = async () => {
    for (const key of ['Space', 'ArrowDown', 'Enter', 'Space']) {
      await page.keyboard.press(key);
      await page.evaluate(() => plontrikTest.advance(100));
    }
    await page.evaluate(() => plontrikTest.advance(70000));
  };
  // Without settings stored nothing is kept.
  await oneShift();
  assert.strictEqual(await stored('plontrik.best'), null);
  await page.evaluate(() => localStorage.setItem('plontrik.settings', ''));
  await reload();
  await oneShift();
  const line = /^(-?\d+) 1 \d{4}-\d\d-\d\d (\S+[.]sim)$/gm;
  const first = [...(await stored('plontrik.best')).matchAll(line)];
  assert.strictEqual(first.length, 1, await stored('plontrik.best'));
  assert.match(await stored('plontrik.best/' + first[0][2]), /^expect /m);
  // The same seed, the same shift: a second entry beside the first read back, and beside one
  // another tab entered meanwhile.
  await reload();
  await page.evaluate(() => localStorage.setItem('plontrik.best',
                                                 localStorage.getItem('plontrik.best') +
                                                     '-900 5 2026-01-02 -\n'));
  await oneShift();
  assert.match(await stored('plontrik.best'), /^-900 5 2026-01-02 -$/m);
  const both = [...(await stored('plontrik.best')).matchAll(line)];
  assert.deepStrictEqual(both.map((m) => m[1]), [first[0][1], first[0][1]]);
  assert.notStrictEqual(both[0][2], both[1][2], 'each shift its own recording');
  for (const m of both) assert.match(await stored('plontrik.best/' + m[2]), /^expect /m);
  // A damaged list: named once, kept aside, a fresh one started.
  await page.evaluate(() => localStorage.setItem('plontrik.best', 'no list at all\n'));
  await reload();
  assert.strictEqual(await stored('plontrik.best.damaged'), 'no list at all\n');
  assert.strictEqual(await stored('plontrik.best'), null);
  assert.strictEqual(log.filter((t) => /best_shifts[.]txt: .*kept as/.test(t)).length, 1,
                     log.join('\n'));
  await context.close();
});

test('Y answers the English closing panel as J does, and the Danish one not at all', async () => {
  for (const [languages, lang, again] of [[['en'], 'en', true], [['da'], 'da', false]]) {
    const {page, context} = await pageIn(languages);
    for (const key of ['Space', 'ArrowDown', 'Enter', 'Space']) {
      await page.keyboard.press(key);
      await page.evaluate(() => plontrikTest.advance(100));
    }
    await page.evaluate(() => plontrikTest.advance(70000));
    const closing = await canvasPixels(page);
    await page.keyboard.press('KeyY');
    await page.evaluate(() => plontrikTest.advance(100));
    assert.strictEqual(differences(await canvasPixels(page), again ? shot(lang, '01-title.png') :
                                                                     closing), '', lang);
    await context.close();
  }
});
