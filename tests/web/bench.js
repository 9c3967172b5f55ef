'use strict';
// Figures for docs/speed.md's browser section (not a test: nothing here passes or fails).
//
//   node tests/web/bench.js SITE [RUNS]
//
// The page's files and their size; the first frame on the canvas after navigation in headless
// Chromium from a loopback server, beside the least page that puts one picture on a 640 x 480
// canvas (tests/web/floor-static), loads of the two in turns, RUNS of each, medians: in fresh
// browsers, in a running one with a fresh context each, and a second visit that the page's
// service worker answers; the CPU time of the browser's processes over 20 s of play (walking
// left and right while the items fly), read from /proc, as a share of one core, beside the least
// page that moves a 70 x 40 patch every animation frame (tests/web/floor), in turns,
// PLONTRIK_CPU_ROUNDS rounds (3); and a one-minute shift on the page's real clock, from the key
// that starts it to the shift's closing chime (61 s in the rules, less 3 s a miss).
// PLONTRIK_BENCH_WAYS names the measures to take, of fresh, running, second, cpu and shift
// (all of them when unset), and slow4g and fast4g (only when named: a first visit on
// Chromium's emulation of a phone's network, with a Space pressed at the first picture); the
// first-frame measures print the median of each of the page's marks on the way (the `plontrik-`
// marks of web/page/).
//
//   node tests/web/bench.js --idle SITE FLOOR [ROUNDS]
//
// The CPU of a page where nothing moves, side by side with FLOOR (tests/web/floor-static, the
// least page that shows a still canvas), in turns, ROUNDS of each: the page's title panel and
// its pause in a shift, 10 s each, and the floor for as long, without and with a listener for
// controllers (floorPads); the page's main thread busy (Chromium's own count) and the
// renderer's and all processes' CPU from /proc (PLONTRIK_BENCH_TYPES=1: by process type).
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const site = path.resolve(process.argv[2] || 'build-web/site');
const runs = Number(process.argv[3] || 10);
const extraArgs = (process.env.PLONTRIK_CHROMIUM_ARGS || "").split(" ").filter(Boolean);

function files(dir) {
  return fs.readdirSync(dir, {withFileTypes: true}).flatMap((e) =>
      e.isDirectory() ? files(path.join(dir, e.name)) : [path.join(dir, e.name)]);
}

// Clock ticks of a process and its children so far (utime + stime of the whole tree).
function treeTicks(pid) {
  let total = 0;
  treeTicks.byType = {};
  for (const p of fs.readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    try {
      const stat = fs.readFileSync(`/proc/${p}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      // Only the browser's processes: its own pid or any below it.
      let q = Number(p), inTree = false;
      for (let hops = 0; q > 1 && hops < 8; ++hops) {
        if (q === pid) {
          inTree = true;
          break;
        }
        const s = fs.readFileSync(`/proc/${q}/stat`, 'utf8');
        q = Number(s.slice(s.lastIndexOf(')') + 2).split(' ')[1]);
      }
      if (inTree) {
        const ticks = Number(f[11]) + Number(f[12]);
        total += ticks;
        const cmd = fs.readFileSync(`/proc/${p}/cmdline`, 'utf8');
        const type = (cmd.match(/--type=([a-z-]+)/) || [0, 'browser'])[1];
        treeTicks.byType[type] = (treeTicks.byType[type] || 0) + ticks;
      }
    } catch (e) {
      // gone meanwhile
    }
  }
  return total;
}

// A loopback server for a folder of static files; its address.
async function serve(dir) {
  const server = http.createServer((req, res) => {
    const rel = new URL(req.url, 'http://x').pathname.slice(1) || 'index.html';
    const file = path.join(dir, rel);
    if (!file.startsWith(dir) || !fs.existsSync(file)) {
      res.writeHead(404);
      return res.end();
    }
    const type = {'.wasm': 'application/wasm', '.js': 'text/javascript', '.html': 'text/html',
                  '.css': 'text/css'}[path.extname(file)] || 'application/octet-stream';
    res.writeHead(200, {'Content-Type': type});
    fs.createReadStream(file).pipe(res);
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  server.unref();
  return `http://127.0.0.1:${server.address().port}/`;
}

// What a page costs over `ms` of doing nothing: its main thread busy, the renderer's CPU and
// all of the browser's, each as a share of one core.
async function idleShare(browser, page, ms) {
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  const busy = async () => (await cdp.send('Performance.getMetrics')).metrics
                               .find((m) => m.name === 'TaskDuration').value;
  const pid = browser.process().pid;
  const b0 = await busy(), t0 = treeTicks(pid), r0 = treeTicks.byType.renderer || 0;
  const types0 = treeTicks.byType;
  const w0 = Date.now();
  await new Promise((r) => setTimeout(r, ms));
  const b1 = await busy(), t1 = treeTicks(pid), r1 = treeTicks.byType.renderer || 0;
  const wall = (Date.now() - w0) / 1000;
  const byType = Object.entries(treeTicks.byType).map(
      ([type, ticks]) => `${type} ${((ticks - (types0[type] || 0)) / wall).toFixed(2)}`);
  if (process.env.PLONTRIK_BENCH_TYPES) console.log('  ' + byType.join(', '));
  return {main: 100 * (b1 - b0) / wall, renderer: (r1 - r0) / wall, all: (t1 - t0) / wall};
}

async function idle(pageSite, floorSite, rounds) {
  const urls = {page: await serve(pageSite), floor: await serve(floorSite)};
  urls.floorPads = urls.floor + 'index.html?pads';
  const seen = {title: [], pause: [], floor: [], floorPads: []};
  for (let round = 0; round < rounds; ++round) {
    for (const which of ['page', 'floor', 'floorPads']) {
      const browser = await puppeteer.launch({
        executablePath: '/usr/bin/chromium', headless: true,
        args: [...(process.getuid() === 0 ? ['--no-sandbox'] : []), ...extraArgs]});
      const page = await browser.newPage();
      await page.goto(urls[which]);
      await page.waitForFunction(() => window.plontrikFirstFrame && plontrikFirstFrame() !== null);
      // The browser writes the page's files to its cache for a while after the load.
      await new Promise((r) => setTimeout(r, 3000));
      if (which !== 'page') {
        seen[which].push(await idleShare(browser, page, 10000));
        seen[which].push(await idleShare(browser, page, 10000));
      } else {
        seen.title.push(await idleShare(browser, page, 10000));
        for (const key of ['Space', 'Enter', 'Space', 'KeyP']) {
          await page.keyboard.press(key);
          await new Promise((r) => setTimeout(r, 300));
        }
        seen.pause.push(await idleShare(browser, page, 10000));
      }
      await browser.close();
    }
  }
  const median = (v) => v.slice().sort((a, b) => a - b)[v.length >> 1];
  for (const [what, v] of Object.entries(seen)) {
    const line = ['main', 'renderer', 'all'].map((k) => {
      const m = median(v.map((x) => x[k]));
      return `${k} ${m.toFixed(2)} % (${v.map((x) => x[k].toFixed(2)).join(', ')})`;
    });
    console.log(`${what}, medians of ${v.length} runs of 10 s: ${line.join('; ')}`);
  }
}

(async () => {
  if (process.argv[2] === '--idle') {
    await idle(path.resolve(process.argv[3]), path.resolve(process.argv[4]),
               Number(process.argv[5] || 3));
    return;
  }
  const all = files(site);
  const bytes = all.reduce((n, f) => n + fs.statSync(f).size, 0);
  console.log(`page files: ${all.length}, ${bytes} bytes`);
  for (const f of all.sort()) console.log(`  ${path.relative(site, f)} ${fs.statSync(f).size}`);

  // The game's page and the least pages, each from a server of its own, the same way.
  const url = await serve(site);
  const least = await serve(path.join(__dirname, 'floor-static'));
  const leastMoving = await serve(path.join(__dirname, 'floor'));
  const launch = () => puppeteer.launch({executablePath: '/usr/bin/chromium', headless: true,
                                         args: [...(process.getuid() === 0 ? ["--no-sandbox"] : []), ...extraArgs]});
  const median = (v) => v.slice().sort((a, b) => a - b)[v.length >> 1];
  // The first frame, and on the way to it (ms after navigation): the page's HTML in, the last
  // file in, the module compiled, every file decoded (the page's marks).
  const timeLoad = async (page, at) => {
    if (at) await page.goto(at);
    await page.waitForFunction(() => window.plontrikFirstFrame && plontrikFirstFrame() !== null);
    return page.evaluate(() => {
      const at = (name) => (performance.getEntriesByName(name)[0] || {}).startTime;
      const files = performance.getEntriesByType('resource').filter((e) => !/icon/.test(e.name));
      return {html: performance.getEntriesByType('navigation')[0].responseEnd,
              files: files.length ? Math.max(...files.map((e) => e.responseEnd)) : undefined,
              compiled: at('plontrik-compiled'), decoded: at('plontrik-files-ready'),
              // The page's other marks on the way (web/page/), by name.
              marks: Object.fromEntries(performance.getEntriesByType('mark')
                  .filter((m) => m.name.startsWith('plontrik-'))
                  .map((m) => [m.name.slice(9), m.startTime])),
              first: plontrikFirstFrame(),
              // The page's picture of the game's first frame, kept from the visit before.
              picture: window.plontrikFirstPicture ? plontrikFirstPicture() : plontrikFirstFrame()};
    });
  };
  const report = (how, loads) => {
    console.log(how);
    const marks = [...new Set(loads.flatMap((l) => Object.keys(l.marks || {})))];
    if (marks.length) {
      const at = (k) => {
        const v = loads.map((l) => l.marks[k]).filter(Number.isFinite).sort((a, b) => a - b);
        return v[v.length >> 1];
      };
      marks.sort((a, b) => at(a) - at(b));
      console.log('  marks, medians (ms): ' + marks.map((k) => `${k} ${at(k).toFixed(0)}`).join(', '));
    }
    for (const k of ['html', 'files', 'compiled', 'decoded', 'picture', 'first', 'pressed',
                     'answered']) {
      const v = loads.map((l) => l[k]).filter(Number.isFinite).sort((a, b) => a - b);
      if (!v.length) continue;
      const name = {first: 'the game\'s first frame', picture: 'the first picture',
                    pressed: 'a Space pressed at it', answered: 'the Space answered'}[k] || k;
      console.log(`  ${name} after navigation, ms: median ` +
                  `${v[v.length >> 1].toFixed(1)} (min ${v[0].toFixed(1)}, max ${v[v.length - 1].toFixed(1)})`);
    }
  };
  // The game's page and the least page in turns, which of them first changing every round, so
  // the machine's load falls on both alike. Three ways: a browser started for each load; one
  // browser already running that opens each in a fresh context (nothing cached), as a player's
  // browser would; and a second visit in one context, when the page's worker answers.
  const sideBySide = async (how, load) => {
    const seen = {page: [], least: []};
    for (let i = 0; i < runs; ++i) {
      for (const which of i % 2 ? ['least', 'page'] : ['page', 'least']) {
        seen[which].push(await load(which === 'page' ? url : least));
      }
    }
    report(`${how}, the game's page:`, seen.page);
    report(`${how}, the least page (one putImageData on a 640 x 480 canvas):`, seen.least);
    const floor = median(seen.least.map((l) => l.first));
    const page = median(seen.page.map((l) => l.first));
    const picture = median(seen.page.map((l) => l.picture));
    console.log(`  the first picture ${(picture - floor).toFixed(1)} ms and the game's first ` +
                `frame ${(page - floor).toFixed(1)} ms after the least page's (medians of ` +
                `${runs} loads each)`);
  };
  // PLONTRIK_BENCH_WAYS: which of the first-frame measures to take (fresh, running, second,
  // slow4g, fast4g), and whether the CPU and the shift follow (cpu, shift); all of them but the
  // networks when not set.
  const ways = (process.env.PLONTRIK_BENCH_WAYS || 'fresh,running,second,cpu,shift').split(',');
  // A phone's network as Chromium's DevTools presets give it (bytes a second): a first visit in
  // a fresh context of a running Danish browser, the first picture and a Space pressed the
  // moment it shows, answered when the game shows the screen after the title.
  const networks = {
    slow4g: {latency: 562.5, downloadThroughput: 1.6e6 * 0.9 / 8, uploadThroughput: 750e3 * 0.9 / 8},
    fast4g: {latency: 165, downloadThroughput: 9e6 * 0.9 / 8, uploadThroughput: 1.5e6 * 0.9 / 8},
  };
  const danish = await puppeteer.launch({
    executablePath: '/usr/bin/chromium', headless: true,
    args: ['--accept-lang=da-DK,da', ...(process.getuid() === 0 ? ['--no-sandbox'] : []),
           ...extraArgs]});
  for (const [net, conditions] of Object.entries(networks)) {
    if (!ways.includes(net)) continue;
    await sideBySide(`${net}, a fresh context of a running Danish browser`, async (at) => {
      const context = await danish.createBrowserContext();
      const page = await context.newPage();
      await page.evaluateOnNewDocument(() => {
        Object.defineProperty(navigator, 'languages', {get: () => ['da-DK', 'da']});
      });
      const cdp = await page.createCDPSession();
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions', {offline: false, ...conditions});
      page.goto(at).catch(() => {});
      await page.waitForFunction(() => (window.plontrikFirstPicture && plontrikFirstPicture() !== null) ||
                                       (window.plontrikFirstFrame && plontrikFirstFrame() !== null),
                                 {polling: 'raf', timeout: 120000});
      await page.keyboard.press('Space');
      const pressed = await page.evaluate(() => performance.now());
      await page.waitForFunction(() => window.plontrikFirstFrame && plontrikFirstFrame() !== null,
                                 {timeout: 120000});
      const t = await timeLoad(page, null);
      // The least page has no game to answer.
      t.answered = await page.evaluate(() => new Promise((done) => {
        if (typeof Module === 'undefined') return done(undefined);
        const look = () => {
          const after = performance.getEntriesByName('plontrik-screen')
                            .filter((m) => m.startTime > plontrikFirstFrame());
          if (after.length) return done(after[0].startTime);
          setTimeout(look, 20);
        };
        look();
      }));
      t.pressed = pressed;
      await context.close();
      return t;
    });
  }
  await danish.close();
  if (ways.includes('fresh')) await sideBySide('a browser started for each load', async (at) => {
    const browser = await launch();
    const t = await timeLoad(await browser.newPage(), at);
    await browser.close();
    return t;
  });
  const running = await launch();
  if (ways.includes('running')) await sideBySide('a running browser, a fresh context for each load', async (at) => {
    const context = await running.createBrowserContext();
    await new Promise((r) => setTimeout(r, 500));
    const t = await timeLoad(await context.newPage(), at);
    await context.close();
    return t;
  });
  await running.close();
  // One browser for all of them: each load is the second in it, after one that left the page's
  // worker, its files and the game's first frame kept.
  const profile = await launch();
  if (ways.includes('second')) await sideBySide('a second visit in a running browser (the page from its worker)', async (at) => {
    const page = await profile.newPage();
    await timeLoad(page, at);
    if (at === url) {
      await page.waitForFunction(async () => (await navigator.serviceWorker.ready) &&
                                             navigator.serviceWorker.controller !== null);
    }
    await page.close();
    await new Promise((r) => setTimeout(r, 500));
    const again = await profile.newPage();
    const t = await timeLoad(again, at);
    await again.close();
    return t;
  });
  await profile.close();

  // CPU in play: 20 s walking left and right while the items fly, beside the least page that
  // moves a 70 x 40 patch by putImageData every animation frame, in turns, CPU_ROUNDS rounds.
  const hz = 100;  // USER_HZ on Linux
  const rounds = ways.includes('cpu') ? Number(process.env.PLONTRIK_CPU_ROUNDS || 3) : 0;
  const cpu = {page: [], least: []};
  for (let round = 0; round < rounds; ++round) {
    for (const which of round % 2 ? ['least', 'page'] : ['page', 'least']) {
      const browser = await launch();
      const page = await browser.newPage();
      await page.goto(which === 'page' ? url : leastMoving);
      await page.waitForFunction(() => window.plontrikFirstFrame && plontrikFirstFrame() !== null);
      if (which === 'page') {
        // The worker's one download of the files is over before the count starts.
        await page.waitForFunction(async () => (await navigator.serviceWorker.ready) !== null);
        for (const key of ['Space', 'Enter', 'Space']) {
          await page.keyboard.press(key);
          await new Promise((r) => setTimeout(r, 100));
        }
      }
      await new Promise((r) => setTimeout(r, 1000));
      const pid = browser.process().pid;
      const t0 = treeTicks(pid), w0 = Date.now();
      const before = treeTicks.byType;
      for (let s = 0; s < 10; ++s) {
        const key = s % 2 ? 'ArrowLeft' : 'ArrowRight';
        await page.keyboard.down(key);
        await new Promise((r) => setTimeout(r, 2000));
        await page.keyboard.up(key);
      }
      const wall = (Date.now() - w0) / 1000;
      const share = 100 * (treeTicks(pid) - t0) / hz / wall;
      const types = Object.entries(treeTicks.byType).map(([type, ticks]) =>
          `${type} ${(100 * (ticks - (before[type] || 0)) / hz / wall).toFixed(1)}`);
      console.log(`CPU in play, ${which === 'page' ? 'the game\'s page' : 'the least moving page'}: ` +
                  `${share.toFixed(1)} % of a core over ${wall.toFixed(1)} s (${types.join(', ')})`);
      cpu[which].push(share);
      await browser.close();
    }
  }
  if (rounds) console.log(`CPU in play, all of Chromium's processes, medians of ${rounds} rounds of 20 s: the ` +
              `game's page ${median(cpu.page).toFixed(1)} %, the least moving page ` +
              `${median(cpu.least).toFixed(1)} % (${(median(cpu.page) / median(cpu.least)).toFixed(2)} x)`);

  // The shift's length on the real clock: a fresh page, a one-minute shift, and the page's own
  // times of the last key's release (the shift starts at the tick that takes it) and of the
  // chime the game plays as the shift ends, through the page's hook for sounds.
  const shiftBrowser = await launch();
  const shiftPage = await shiftBrowser.newPage();
  await shiftPage.goto(url);
  await shiftPage.waitForFunction(() => window.plontrikFirstFrame && plontrikFirstFrame() !== null);
  const startsShift = ways.includes('shift') && await shiftPage.evaluate(() => {
    if (typeof Module === 'undefined') return false;  // the least page has no game
    window.shiftTimes = {anger: 0};
    addEventListener('keyup', (e) => { window.shiftTimes.released = e.timeStamp; }, true);
    const play = Module.plontrikPlay;
    Module.plontrikPlay = (p) => {
      if (/ching/.test(p)) window.shiftTimes.chime = performance.now();
      if (/argh/.test(p)) window.shiftTimes.anger += 1;
      play(p);
    };
    return typeof play === 'function';
  });
  if (startsShift) {
    for (const key of ['Space', 'ArrowDown', 'Enter', 'Space']) {
      await shiftPage.keyboard.press(key);
      await new Promise((r) => setTimeout(r, 100));
    }
    await shiftPage.waitForFunction(() => window.shiftTimes.chime !== undefined,
                                    {timeout: 90000, polling: 100});
    const t = await shiftPage.evaluate(() => window.shiftTimes);
    // A miss costs the clock 3 s (its anger sequence starts the cue three times).
    const misses = t.anger / 3;
    const played = (t.chime - t.released) / 1000;
    console.log(`a one-minute shift on the real clock, last key released to the closing chime: ` +
                `${played.toFixed(3)} s with ${misses} misses at 3 s each, so ` +
                `${(played + 3 * misses).toFixed(3)} s of the clock's 61`);
  }
  await shiftBrowser.close();
})();
