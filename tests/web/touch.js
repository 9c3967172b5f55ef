'use strict';
// The web page on a phone in Chromium's emulation (touch, a mobile viewport): a whole shift
// played by touch alone, its canvas compared with plontrik-sim's pictures of the same moments
// as tests/web/run.js does for the keyboard; two fingers at once; a cancelled touch; the phone
// turned mid-shift; the sound from the first touch's end; the controls never over the picture;
// the page's own touch drawings of the panels that name keys, pixel for pixel as rendered.
//
//   node tests/web/touch.js SITE SIM      (SITE: build-web/site; SIM: a native plontrik-sim)
//
// Fingers go through CDP's Input.dispatchTouchEvent, which takes several at once. With
// PLONTRIK_SHOTS=DIR the page is photographed at four sizes into DIR.
const assert = require('node:assert');
const path = require('node:path');
const {test, after} = require('node:test');
const {W, SEED, serve, launch, readPng, canvasPixels, differences, simulate: simulateIn,
       scriptSteps} = require('./lib');

const [site, sim] = process.argv.slice(2).map((p) => p && path.resolve(p));
if (!site || !sim) {
  console.error('usage: node tests/web/touch.js SITE SIM');
  process.exit(2);
}
const PORTRAIT = {width: 390, height: 844, isMobile: true, hasTouch: true};
const LANDSCAPE = {width: 844, height: 390, isMobile: true, hasTouch: true};
// The game's touch controls (TouchControl), as the page's elements carry them.
const C = {left: 0, right: 1, drop: 2, up: 3, down: 4, ok: 5, yes: 6, no: 7, picture: 8, pause: 9,
           menu: 10};

const server = serve(site);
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
  // A Danish browser, whose page speaks the game's own language.
  browser = await launch('da-DK,da');
}

// A phone's page on the tests' virtual clock, with every cue it plays and every sound device
// it makes written down.
async function openPhone(viewport, query = '?virtual=' + SEED) {
  await start();
  const page = await browser.newPage();
  // The server's files, not the page's service worker's (tests/web/pwa.js tests the worker).
  await page.setBypassServiceWorker(true);
  const log = [];
  page.on('console', (m) => log.push({type: m.type(), text: m.text()}));
  page.on('pageerror', (e) => log.push({type: 'error', text: e.message}));
  await page.evaluateOnNewDocument(() => {
    window.cues = [];
    window.audioContexts = 0;
    const start = AudioBufferSourceNode.prototype.start;
    AudioBufferSourceNode.prototype.start = function(...args) {
      cues.push(performance.now());
      return start.apply(this, args);
    };
    const Audio = window.AudioContext;
    window.AudioContext = class extends Audio {
      constructor(...args) {
        super(...args);
        ++window.audioContexts;
      }
    };
  });
  await page.setViewport(viewport);
  await page.goto(base + 'index.html' + query);
  await page.waitForFunction(() => window.plontrikFirstFrame && plontrikFirstFrame() !== null,
                             {timeout: 30000});
  const cdp = await page.createCDPSession();
  return {page, log, cdp, fingers: new Map()};
}

// ---- Fingers: CDP takes the whole set of touching points at every event.
let nextFinger = 1;
async function centre(page, control) {
  const box = await page.evaluate((c) => {
    const el = document.querySelector(`[data-control="${c}"]`);
    if (!el || el.hidden) return null;
    const r = el.getBoundingClientRect();
    return {x: r.left + r.width / 2, y: r.top + r.height / 2};
  }, control);
  assert.ok(box, `control ${control} is shown`);
  return box;
}
const points = (phone) => [...phone.fingers.entries()].map(([id, p]) => ({...p, id}));
async function fingerDown(phone, control) {
  const id = nextFinger++;
  phone.fingers.set(id, await centre(phone.page, control));
  await phone.cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: points(phone)});
  return id;
}
// An end names the finger that came up; the others stay down.
async function fingerUp(phone, id) {
  const at = phone.fingers.get(id);
  phone.fingers.delete(id);
  await phone.cdp.send('Input.dispatchTouchEvent',
                       {type: 'touchEnd', touchPoints: [{...at, id}]});
}
async function tap(phone, control) {
  await fingerUp(phone, await fingerDown(phone, control));
}
async function cancelAll(phone) {
  phone.fingers.clear();
  await phone.cdp.send('Input.dispatchTouchEvent', {type: 'touchCancel', touchPoints: []});
}

const advance = (page, ms) => page.evaluate((m) => plontrikTest.advance(m), ms);
const held = (page, code) => page.evaluate((c) => plontrikTest.held(c), code);
const latched = (page, code) => page.evaluate((c) => plontrikTest.latched(c), code);


// What a touch screen shows where the simulator (a keyboard's game) shows a panel that names
// keys: the page's touch drawing of it (assets/web), as rendered, in the panel's place.
const PANEL = {x: 96, y: 104, w: 470, h: 270};
const TOUCH_PANELS = {'01-title.png': 'startbox', '02-length.png': 'startbox2',
                      '03-one-minute.png': 'startbox2', '04-controls.png': 'startbox3'};
const touchPanel = (name, language) => readPng(
    path.join(__dirname, '..', '..', 'assets', 'web', `${name}_touch${language}.png`),
    [PANEL.w, PANEL.h]);
function onTouch(shots, shot, language = '') {
  const want = readPng(path.join(shots, shot));
  if (!TOUCH_PANELS[shot]) return want;
  const panel = touchPanel(TOUCH_PANELS[shot], language);
  for (let y = 0; y < PANEL.h; ++y) {
    panel.copy(want, ((PANEL.y + y) * W + PANEL.x) * 4, y * PANEL.w * 4, (y + 1) * PANEL.w * 4);
  }
  return want;
}

const simulate = (script) => simulateIn(sim, script);

// Where the picture and every control shown lie, and whether any control covers the picture
// or is smaller than a thumb.
async function layoutFaults(page) {
  return page.evaluate(async () => {
    // After the browser's next frame, so a resize has reached the page.
    await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    const box = (el) => el.getBoundingClientRect();
    const yard = box(document.getElementById('yard'));
    const faults = [];
    const inside = yard.left >= 0 && yard.top >= 0 && yard.right <= innerWidth + 0.5 &&
                   yard.bottom <= innerHeight + 0.5;
    if (!inside) faults.push('the picture is cut off');
    const shown = [...document.querySelectorAll('.pad [data-control], #bar button, #bar label')]
                      .filter((el) => !el.hidden && el.offsetParent !== null);
    for (const el of shown) {
      const r = box(el);
      const name = el.dataset.control || el.id;
      if (r.width < 48 || r.height < 48) faults.push(`${name} is ${r.width} x ${r.height}`);
      if (r.right > innerWidth + 0.5 || r.bottom > innerHeight + 0.5 || r.left < 0 || r.top < 0) {
        faults.push(`${name} is off the page`);
      }
      if (r.left < yard.right && r.right > yard.left && r.top < yard.bottom &&
          r.bottom > yard.top) {
        faults.push(`${name} covers the picture`);
      }
    }
    if (document.scrollingElement.scrollHeight > innerHeight + 1) faults.push('the page scrolls');
    return faults;
  });
}

// The shift script on the page by touch alone: Space on a panel is a tap on the picture, in
// the yard the drop; Down, Enter and N the shift-length and closing panels' buttons; Left and
// Right fingers held on their zones. `turn` turns the phone before the named shot's line.
const TAPS = {space: C.picture, down: C.down, enter: C.ok, n: C.no};
const HOLDS = {space: C.drop, left: C.left, right: C.right};
async function playByTouch(phone, steps, shots, turn) {
  const {page} = phone;
  const seen = [];
  const holding = new Map();
  for (const [cmd, arg, line] of steps) {
    const key = arg && arg.toLowerCase();
    if (cmd === 'tap') {
      await tap(phone, TAPS[key]);
    } else if (cmd === 'down') {
      holding.set(key, await fingerDown(phone, HOLDS[key]));
    } else if (cmd === 'up') {
      await fingerUp(phone, holding.get(key));
      holding.delete(key);
    } else if (cmd === 'wait') {
      await advance(page, Number(arg));
    } else if (cmd === 'random') {
      await page.evaluate((x) => plontrikTest.random(x), Number(arg));
    } else if (cmd === 'shot') {
      if (turn && turn.before === arg) {
        await page.setViewport(turn.to);
        assert.deepStrictEqual(await layoutFaults(page), [], `turned to ${turn.to.width}`);
      }
      await advance(page, 0);
      const diff = differences(await canvasPixels(page), onTouch(shots, arg));
      assert.strictEqual(diff, '', `${arg} (t = ${await page.evaluate(() => plontrikTest.now())})`);
      seen.push(arg);
    } else if (cmd === 'pause' || cmd === 'blur') {
      // Paused by the pause button, or by the page losing the focus; time stands, and a tap on
      // the picture resumes to the very frame of before.
      const before = await canvasPixels(page);
      const t = await page.evaluate(() => plontrikTest.now());
      if (cmd === 'pause') {
        await tap(phone, C.pause);
      } else {
        await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
      }
      await advance(page, Number(arg));
      assert.strictEqual(await page.evaluate(() => plontrikTest.now()), t, `${cmd}: time stood`);
      assert.notStrictEqual(differences(await canvasPixels(page), before), '', `${cmd}: paused`);
      // Paused, the yard's controls are gone, the pause button too: only the picture answers,
      // and the menu button stays.
      assert.deepStrictEqual(await shownControls(page), [C.menu], `${cmd}: the controls`);
      await tap(phone, C.picture);
      await advance(page, 0);
      assert.strictEqual(differences(await canvasPixels(page), before), '', `${cmd}: resumed`);
    } else {
      throw new Error(`the touch test cannot play '${line}'`);
    }
  }
  return seen;
}

const shownControls = (page) => page.evaluate(() =>
    [...document.querySelectorAll('.pad [data-control]')].filter((el) => !el.hidden)
        .map((el) => Number(el.dataset.control)));

test('a shift by touch alone, portrait turned to landscape mid-shift: the canvas is ' +
     'plontrik-sim\'s picture at every screen, and the sound starts at the first touch\'s end',
     async () => {
  const shots = simulate('shift.script');
  const phone = await openPhone(PORTRAIT);
  const {page, log} = phone;
  assert.ok(await page.evaluate(() => document.body.classList.contains('touch')),
            'a coarse pointer shows the touch controls');
  assert.deepStrictEqual(await layoutFaults(page), []);
  assert.ok(await page.evaluate(() => document.body.classList.contains('above')), 'portrait');
  // The title says to tap the picture: the page's drawing of it in the game's.
  assert.strictEqual(differences(await canvasPixels(page), onTouch(shots, '01-title.png')), '',
                     'the touch title');
  // The title panel has no buttons but the menu's: the picture is its key.
  assert.deepStrictEqual(await shownControls(page), [C.menu]);
  assert.ok(await page.evaluate(() => !document.querySelector('.hint').hidden), 'the hint');
  // No sound device before a touch has ended: not at its start either.
  assert.strictEqual(await page.evaluate(() => audioContexts), 0);
  const first = await fingerDown(phone, C.picture);
  assert.strictEqual(await page.evaluate(() => audioContexts), 0, 'not at touchstart');
  await fingerUp(phone, first);
  assert.strictEqual(await page.evaluate(() => audioContexts), 1, 'at touchend');
  // That first touch acted as well: the title's Space, let go and latched.
  assert.ok(await latched(page, 32), 'the first touch is the title\'s Space');
  await advance(page, 10);
  assert.deepStrictEqual((await shownControls(page)).sort(), [C.up, C.down, C.ok, C.menu].sort());
  // The rest of the script, from the line after the title's Space.
  const steps = scriptSteps('shift.script');
  const rest = steps.slice(steps.findIndex(([, , line]) => line === 'tap Space') + 2);
  assert.strictEqual(rest[0][2], 'shot 02-length.png');
  const tapN = rest.findIndex(([, , line]) => line === 'tap N');
  const seen = await playByTouch(phone, rest.slice(0, tapN), shots,
                                 {before: '09-sorted.png', to: LANDSCAPE});
  assert.strictEqual(seen.length, 15);
  assert.ok(await page.evaluate(() => document.body.classList.contains('beside')), 'landscape');
  // Upright again, "Nej" ends the game: the yard says so, and nothing moves the picture.
  await page.setViewport(PORTRAIT);
  const yardBox = () => page.evaluate(async () => {
    await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    const r = document.getElementById('yard').getBoundingClientRect();
    return [r.x, r.y, r.width, r.height];
  });
  const before = await yardBox();
  await playByTouch(phone, rest.slice(tapN), shots);
  assert.deepStrictEqual(await yardBox(), before, 'the picture stays where it was');
  assert.ok(await page.evaluate(() => plontrikTest.ended()), '"Nej" ended the game');
  assert.deepStrictEqual(await shownControls(page), [], 'an ended game has no controls');
  // The catches, the sort and the miss each played a cue, through the page's one voice.
  assert.ok((await page.evaluate(() => cues.length)) >= 3, 'cues played');
  assert.deepStrictEqual(log.filter((m) => m.type === 'error'), []);
  // A tap on the picture starts a new game, and is no key in it.
  await tap(phone, C.picture);
  assert.ok(!(await page.evaluate(() => plontrikTest.ended())), 'a new game');
  await advance(page, 100);
  assert.strictEqual(differences(await canvasPixels(page), onTouch(shots, '01-title.png')), '');
  await page.close();
});

test('two fingers: two thumbs on Left and Right, the last touched walking; Left held while the ' +
     'other taps the drop; a touch cancelled mid-walk latches nothing', async () => {
  const phone = await openPhone(LANDSCAPE);
  const {page} = phone;
  for (const c of [C.picture, C.ok, C.picture]) {
    await tap(phone, c);
    await advance(page, 10);
  }
  assert.deepStrictEqual((await shownControls(page)).sort(),
                         [C.left, C.right, C.drop, C.pause, C.menu].sort(),
                         'the yard\'s controls');
  // Two thumbs: Right held, then Left; the one touched last walks, and Right stays let go
  // (no press) until touched again.
  await fingerDown(phone, C.right);
  const left = await fingerDown(phone, C.left);
  assert.deepStrictEqual([await held(page, 37), await held(page, 39)], [true, false], 'Left wins');
  assert.ok(!(await latched(page, 39)), 'Right let go, not pressed');
  await fingerUp(phone, left);
  assert.deepStrictEqual([await held(page, 37), await held(page, 39)], [false, false]);
  await fingerDown(phone, C.right);
  assert.ok(await held(page, 39), 'Right touched again walks right');
  await cancelAll(phone);
  assert.ok(!(await held(page, 39)) && !(await latched(page, 39)));
  const walk = await fingerDown(phone, C.left);
  await advance(page, 100);
  assert.ok(await held(page, 37), 'walks');
  const drop = await fingerDown(phone, C.drop);
  assert.ok(await held(page, 32), 'the drop is down');
  assert.ok(await held(page, 37), 'and he walks on');
  await fingerUp(phone, drop);
  assert.ok(await latched(page, 32), 'the drop counted');
  assert.ok(await held(page, 37), 'still walking');
  await fingerUp(phone, walk);
  assert.ok(!(await held(page, 37)));
  await advance(page, 20);
  // Cancelled: let go, and no press counted.
  await fingerDown(phone, C.right);
  await advance(page, 100);
  assert.ok(await held(page, 39));
  await cancelAll(phone);
  assert.ok(!(await held(page, 39)), 'let go');
  assert.ok(!(await latched(page, 39)), 'no press');
  // The page hidden while a finger holds Right: let go the same way.
  await fingerDown(phone, C.right);
  await advance(page, 20);
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', {value: true, configurable: true});
    document.dispatchEvent(new Event('visibilitychange'));
  });
  assert.ok(!(await held(page, 39)), 'let go when hidden');
  assert.ok(!(await latched(page, 39)), 'no press when hidden');
  await page.close();
});

test('on a phone the menu button opens the game\'s menu with the controls that choose in it, and ' +
     'closes it with the yard back to the same pixels', async () => {
  const phone = await openPhone(LANDSCAPE);
  const {page} = phone;
  for (const c of [C.picture, C.ok, C.picture]) {
    await tap(phone, c);
    await advance(page, 10);
  }
  const yard = await canvasPixels(page);
  await tap(phone, C.menu);
  await advance(page, 10);
  assert.notStrictEqual(differences(await canvasPixels(page), yard), '', 'the menu shows');
  assert.deepStrictEqual((await shownControls(page)).sort((a, b) => a - b),
                         [C.left, C.right, C.drop, C.up, C.down, C.ok, C.no, C.menu]
                             .sort((a, b) => a - b), 'the menu\'s controls');
  // Every one of them on the screen, held either way, and the arrows choosing.
  for (const viewport of [PORTRAIT, LANDSCAPE]) {
    await page.setViewport(viewport);
    assert.deepStrictEqual(await layoutFaults(page), [],
                           `${viewport.width} x ${viewport.height}, the game's menu open`);
  }
  const chosen = await canvasPixels(page);
  await tap(phone, C.down);
  await advance(page, 0);
  assert.notStrictEqual(differences(await canvasPixels(page), chosen), '', 'Down chose');
  await tap(phone, C.up);
  await advance(page, 0);
  // The menu button again closes it, drawn with no time gone by: the yard stood still under it.
  await tap(phone, C.menu);
  await advance(page, 0);
  assert.strictEqual(differences(await canvasPixels(page), yard), '', 'the yard as it stood');
  assert.deepStrictEqual((await shownControls(page)).sort((a, b) => a - b),
                         [C.left, C.right, C.drop, C.pause, C.menu].sort((a, b) => a - b));
  await page.close();
});

test('a first touch on a page with a keyboard\'s panels shows the touch drawing of the one on ' +
     'show at once', async () => {
  const shots = simulate('shift.script');
  const {page} = await openPhone({width: 1024, height: 768});
  const title = path.join(shots, '01-title.png');
  assert.strictEqual(differences(await canvasPixels(page), readPng(title)), '', 'the keyboard\'s');
  // A touch the page hears before it knows the screen has them.
  await page.evaluate(() => document.dispatchEvent(new TouchEvent('touchstart', {bubbles: true})));
  await advance(page, 0);
  assert.ok(await page.evaluate(() => document.body.classList.contains('touch')));
  assert.strictEqual(differences(await canvasPixels(page), onTouch(shots, '01-title.png')), '');
  await page.close();
});

test('a tap on the picture while the game still loads is its Space once it runs', async () => {
  const shots = simulate('shift.script');
  await start();
  const page = await browser.newPage();
  await page.setBypassServiceWorker(true);
  await page.setViewport(PORTRAIT);
  // The module held back until the tap is made.
  let release;
  const held = new Promise((r) => release = r);
  await page.setRequestInterception(true);
  page.on('request', (r) => new URL(r.url()).pathname === '/plontrik.wasm' ?
                          held.then(() => r.continue()) : r.continue());
  await page.goto(base + 'index.html?virtual=' + SEED, {waitUntil: 'domcontentloaded'});
  const phone = {page, cdp: await page.createCDPSession(), fingers: new Map()};
  await page.waitForFunction(() => document.body.classList.contains('touch'));
  assert.strictEqual(await page.evaluate(() => plontrikFirstFrame()), null, 'still loading');
  await tap(phone, C.picture);
  release();
  await page.waitForFunction(() => plontrikFirstFrame() !== null, {timeout: 30000});
  await page.waitForFunction(() => plontrikTest.latched(32), {timeout: 5000});
  await advance(page, 10);
  assert.strictEqual(differences(await canvasPixels(page), onTouch(shots, '02-length.png')), '');
  await page.close();
});

test('in English the closing panel\'s answers are "Yes" and "No", and "Yes" is a new shift',
     async () => {
  await start();
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setBypassServiceWorker(true);
  await page.evaluateOnNewDocument(() => {
    Object.defineProperty(navigator, 'languages', {get: () => ['en-GB', 'en']});
  });
  await page.setViewport(PORTRAIT);
  await page.goto(base + 'index.html?virtual=' + SEED);
  await page.waitForFunction(() => window.plontrikFirstFrame && plontrikFirstFrame() !== null);
  const phone = {page, cdp: await page.createCDPSession(), fingers: new Map()};
  for (const c of [C.picture, C.down, C.ok, C.picture]) {
    await tap(phone, c);
    await advance(page, 10);
  }
  await advance(page, 65000);
  const words = await page.evaluate(() => [6, 7].map(
      (c) => document.querySelector(`[data-control="${c}"]`).textContent));
  assert.deepStrictEqual(words, ['Yes', 'No']);
  await tap(phone, C.yes);
  await advance(page, 10);
  assert.ok(!(await page.evaluate(() => plontrikTest.ended())));
  assert.deepStrictEqual(await shownControls(page), [C.menu],
                         'the title again: the picture is its key');
  await context.close();
});

// Phones and tablets either way up: the picture never covered and never cut off, the controls
// at least 48 pixels. Held sideways lower than the yard, a phone gives the picture its whole
// height and folds the page's buttons behind one, in the column beside it, opened there too.
const VIEWPORTS = [
  // width, height, device pixels, the layout, the picture's height (0: not checked)
  [568, 320, 2, 'folded', 320], [640, 360, 3, 'folded', 360], [667, 375, 2, 'folded', 375],
  [740, 360, 4, 'folded', 360], [812, 375, 3, 'folded', 375], [844, 390, 3, 'beside', 390],
  [915, 412, 2.6, 'beside', 412], [320, 568, 2, 'above', 0], [360, 640, 3, 'above', 0],
  [390, 844, 3, 'above', 0], [768, 1024, 2, 'above', 0], [1024, 768, 2, 'beside', 0],
  [1280, 800, 1, 'beside', 0],
];
test('the layout of every viewport: the picture as large as the controls leave it, never ' +
     'covered, the controls at least 48 pixels', async () => {
  const phone = await openPhone({width: 360, height: 640, isMobile: true, hasTouch: true});
  const {page} = phone;
  const screens = [[], [C.picture], [C.ok], [C.picture]];
  for (const [i, step] of screens.entries()) {
    for (const c of step) await tap(phone, c);
    await advance(page, 10);
    for (const [width, height, dpr, mode, yardHeight] of VIEWPORTS) {
      const name = `${width} x ${height}, screen ${i}`;
      await page.setViewport({width, height, deviceScaleFactor: dpr, isMobile: true,
                              hasTouch: true});
      assert.deepStrictEqual(await layoutFaults(page), [], name);
      const got = await page.evaluate(() => {
        const r = document.getElementById('yard').getBoundingClientRect();
        const shown = [...document.querySelectorAll('#bar > *')]
                          .filter((el) => el.offsetParent !== null).map((el) => el.id);
        return {mode: ['folded', 'beside', 'above'].find((m) => document.body.classList.contains(m)),
                box: [r.x, r.y, r.width, r.height], share: Math.max(r.width / innerWidth,
                                                                    r.height / innerHeight),
                shown};
      });
      assert.strictEqual(got.mode, mode, name);
      assert.ok(got.share > 0.55, `${name}: the picture takes ${got.share} of the page`);
      if (yardHeight) assert.ok(Math.abs(got.box[3] - yardHeight) < 0.5, `${name}: ${got.box}`);
      if (mode !== 'folded') {
        assert.ok(!got.shown.includes('menu'), `${name}: no menu button`);
        continue;
      }
      assert.deepStrictEqual(got.shown, ['menu'], `${name}: the page's buttons folded`);
      await page.click('#menu');
      assert.deepStrictEqual(await layoutFaults(page), [], `${name}, the menu open`);
      const open = await page.evaluate(() => {
        const r = document.getElementById('yard').getBoundingClientRect();
        return [[r.x, r.y, r.width, r.height],
                ['fullscreen', 'sound', 'pause-label', 'language-label'].filter(
                    (id) => document.getElementById(id).offsetParent !== null)];
      });
      assert.deepStrictEqual(open, [got.box, ['fullscreen', 'sound', 'pause-label',
                                              'language-label']], `${name}, the menu open`);
      await page.click('#menu');
    }
  }
  await page.close();
});

test('screenshots at six sizes, and the touch panels in both languages',
     {skip: !process.env.PLONTRIK_SHOTS}, async () => {
  const dir = process.env.PLONTRIK_SHOTS;
  const small = {width: 640, height: 360, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
  // The three panels that name keys, as a small phone held sideways shows them.
  for (const languages of [['da-DK', 'da'], ['en-GB', 'en']]) {
    await start();
    const page = await browser.newPage();
    await page.setBypassServiceWorker(true);
    await page.evaluateOnNewDocument((l) => {
      Object.defineProperty(navigator, 'languages', {get: () => l});
    }, languages);
    await page.setViewport(small);
    await page.goto(base + 'index.html?virtual=' + SEED);
    await page.waitForFunction(() => window.plontrikFirstFrame && plontrikFirstFrame() !== null);
    const phone = {page, cdp: await page.createCDPSession(), fingers: new Map()};
    for (const [shot, control] of [['title', C.picture], ['length', C.ok], ['controls', null]]) {
      await advance(page, 10);
      await page.screenshot({path: path.join(dir, `640x360-${languages[1]}-${shot}.png`)});
      if (control !== null) await tap(phone, control);
    }
    await page.close();
  }
  const views = [['390x844', PORTRAIT], ['844x390', LANDSCAPE], ['640x360', small],
                 ['568x320', {width: 568, height: 320, deviceScaleFactor: 2, isMobile: true,
                              hasTouch: true}],
                 ['1024x768', {width: 1024, height: 768, isMobile: true, hasTouch: true}],
                 ['1920x1080', {width: 1920, height: 1080}]];
  for (const [name, view] of views) {
    const phone = await openPhone(view);
    const {page} = phone;
    await page.evaluate(() => plontrikTest.random(0.9));
    for (const key of ['Space', 'Enter']) {
      await page.keyboard.press(key);
      await advance(page, 10);
    }
    await page.evaluate(() => {
      plontrikTest.random(0.9);
      plontrikTest.random(0.7725);
    });
    await page.keyboard.press('Space');
    await advance(page, 900);
    await page.screenshot({path: path.join(dir, name + '.png')});
    await page.close();
  }
});
