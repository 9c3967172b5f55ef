'use strict';
// The page around the game (hosts/web/ is the game's side): it fetches the run-time files
// beside the page while the game's module loads, has the browser decode the item pictures,
// unpack the design pictures and load the label font, and starts the game only when all of it
// is ready, so no tick ever waits on the network; the sounds come after, as none plays before
// the first key (the game plays none until they are in). It owns the canvas, fullscreen, the page's
// scale, the sounds, and the store of the settings' text (localStorage), which the game reads
// and writes back as the window does its settings file.
//
// The tests open the page as index.html?virtual=SEED: the game then runs on virtual time with
// that seed and moves only when window.plontrikTest says so. The normal page never makes it.
var Module = (() => {
  const W = 640, H = 480;
  // The run-time files, from the build's one list of them (cmake/inline_page.cmake).
  const RUN_TIME_FILES = ['@PLONTRIK_RUN_TIME_FILES@'];
  const PICTURES = RUN_TIME_FILES.filter((f) => f.endsWith('.gif'));
  const SOUNDS = RUN_TIME_FILES.filter((f) => f.endsWith('.wav'));
  const params = new URLSearchParams(location.search);
  const virtualSeed = params.get('virtual');
  const canvas = document.getElementById('yard');
  const stage = document.getElementById('stage');
  const status = document.getElementById('status');

  // ---- The page's language, which the game's panels follow: the player's own choice when they
  // made one (the settings' text keeps it, as the window's settings file does), else the
  // browser's preferred languages, Danish when Danish comes first and English otherwise. The
  // words are web/words.js's; what the status line says is kept as a function of them, so a
  // change of language says it again.
  // Worked out in the page's head (index.html), which asks for its panels from there.
  let language = window.plontrikFirstLanguage;
  const words = () => PLONTRIK_WORDS[language];
  let saying = null;
  const say = (what) => {
    saying = what;
    status.textContent = what ? what(words()) : '';
  };
  const showLanguage = () => {
    const w = words();
    document.documentElement.lang = language;
    canvas.setAttribute('aria-label', w.yard);
    document.getElementById('fullscreen').title = w.fullscreenTip;
    // The words on the page's buttons and the touch controls; a cap that shows only its sign
    // has its word as its name.
    for (const el of document.querySelectorAll('[data-word]')) {
      const word = w[el.dataset.word];
      if (el.tagName === 'SPAN' || el.classList.contains('word') || el.classList.contains('hint')) {
        el.textContent = word;
      } else {
        el.setAttribute('aria-label', word);
        if (el.querySelector('span')) el.querySelector('span').textContent = word;
      }
    }
    for (const b of document.querySelectorAll('#bar button')) {
      b.setAttribute('aria-label', b.querySelector('span').textContent);
    }
    document.getElementById('pause-on-blur-words').textContent =
        document.body.classList.contains('touch') ? w.autopause : w.pauseOnBlur;
    document.getElementById('language-words').textContent = w.language;
    const choice = document.getElementById('language');
    for (const option of choice.options) option.textContent = PLONTRIK_WORDS[option.value].name;
    choice.value = language;
    say(saying);
  };
  showLanguage();

  // ---- Fetching and decoding, started before anything else the page does (the settings, the
  // layout), beside the module's own download. Every answer is counted as it comes, for the
  // panel a slow load shows (the sizes the server gives; the page's script is not among them).
  const progress = {got: 0, total: 0, unknown: 0, done: false, failed: null};
  const counted = (r, type) => {
    const size = Number(r.headers.get('Content-Length'));
    if (size > 0) {
      progress.total += size;
    } else {
      ++progress.unknown;
    }
    const count = new TransformStream({transform: (chunk, c) => {
      progress.got += chunk.length;
      loading.update();
      c.enqueue(chunk);
    }});
    return new Response(r.body.pipeThrough(count), {headers: {'Content-Type': type}});
  };
  // Why a file did not come: for the console in the game's words, for the status line in the
  // page's (`say` picks them from the page's words in the language it shows).
  const notFetched = (code) => code === 404 ?
      {error: 'no such file', say: (w) => w.noSuchFile} :
      {error: 'the server answered ' + code, say: (w) => w.serverAnswered(code)};
  const noConnection = (e) => ({error: 'cannot fetch it (' + e.message + ')',
                                say: (w) => w.noConnection(e.message)});
  const damaged = (error) => ({error, say: (w) => w.damaged, damaged: true});
  // A file asked for in the page's head is taken from there, once.
  const early = window.plontrikEarly || {};
  const fetchEarly = (url, options) => {
    const asked = early[url];
    delete early[url];
    return asked || fetch(url, options);
  };
  const fetchBytes = (url, options) => fetchEarly(url, options).then(
      (r) => r.ok ? counted(r, 'application/octet-stream').arrayBuffer().then(
                        (b) => ({bytes: new Uint8Array(b)}), noConnection)
                  : notFetched(r.status),
      noConnection);

  // The design pictures: the pack the game reads (hosts/web/design_pack.cpp), gzipped, unless
  // a server already took the compression off on the way. Kept as the pieces the browser unpacks
  // them in: the game copies each into its memory, so the five megabytes are never joined here
  // first. (Unpacking as it downloads made no difference that the noise of this machine let us
  // see, either way.)
  const unpack = async (bytes) => {
    if (bytes.length < 2 || bytes[0] !== 0x1f || bytes[1] !== 0x8b) {
      return {chunks: [bytes], size: bytes.length};
    }
    const reader = new ReadableStream({start: (c) => {
                     c.enqueue(bytes);
                     c.close();
                   }}).pipeThrough(new DecompressionStream('gzip')).getReader();
    const chunks = [];
    let size = 0;
    for (;;) {
      const {done, value} = await reader.read();
      if (done) return {chunks, size};
      chunks.push(value);
      size += value.length;
    }
  };
  // For tests/web/bench.js, the marks of the way to the first frame: each file in and ready.
  const mark = (what) => (x) => {
    performance.mark('plontrik-' + what);
    return x;
  };
  const fetchPack = (file) => fetchBytes(file).then(mark(file + '-in')).then(
      (r) => r.error ? r : unpack(r.bytes).then(
      (pack) => ({pack}), (e) => damaged('cannot unpack it (' + e.message + ')')))
      .then((r) => Object.assign(r, {file})).then(mark(file + '-unpacked'));
  // The yard and all in it, which has no words; the panels, in the language the page shows
  // first. The other language's come only if the player switches to it. The English panels are
  // packed against the Danish (cmake/Web.cmake), so English first brings the Danish too.
  const design = fetchPack('design.bin');
  const panels = {};
  const panelsOf = (lang) => panels[lang] || (panels[lang] = fetchPack('design-' + lang + '.bin'));
  const panelsNeeded = (lang) => lang === 'en' ? ['da', 'en'] : [lang];
  panelsNeeded(language).forEach(panelsOf);

  // A picture as the game takes it: width and height as two 32-bit words, then R, G, B, A.
  const decodePicture = async (r) => {
    if (r.error) return r;
    const b = r.bytes;
    if (b.length === 0) return {error: 'the file is empty'};
    if (b.length < 4 || b[0] !== 0x47 || b[1] !== 0x49 || b[2] !== 0x46 || b[3] !== 0x38) {
      return {error: 'not a GIF'};
    }
    let bitmap;
    try {
      bitmap = await createImageBitmap(new Blob([b], {type: 'image/gif'}),
                                       {colorSpaceConversion: 'none', premultiplyAlpha: 'none'});
    } catch (e) {
      return {error: 'damaged GIF (the browser cannot decode it)'};
    }
    const w = bitmap.width, h = bitmap.height;
    const c = new OffscreenCanvas(w, h).getContext('2d', {willReadFrequently: true});
    c.drawImage(bitmap, 0, 0);
    const out = new Uint8Array(8 + w * h * 4);
    new DataView(out.buffer).setUint32(0, w, true);
    new DataView(out.buffer).setUint32(4, h, true);
    out.set(c.getImageData(0, 0, w, h).data, 8);
    return {bytes: out};
  };
  const pictures = PICTURES.map((p) => fetchBytes(p).then(decodePicture));
  Promise.all(pictures).then(mark('gifs-decoded'));
  // The sounds are served gzipped (a third smaller) under the game's names with .gz after them,
  // and written where the game reads them as they were. One that does not unpack goes to the
  // game as it came, to be found no WAV there.
  const joined = ({chunks, size}) => {
    const out = new Uint8Array(size);
    let at = 0;
    for (const chunk of chunks) {
      out.set(chunk, at);
      at += chunk.length;
    }
    return out;
  };
  // The label font, bold as the face is. Without it the labels are drawn in the browser's bold
  // sans-serif (hosts/web/canvas_text.cpp), which is close enough to read as the game's.
  const fontReady = fetchBytes('fonts/LeagueSpartan-Bold.otf').then((r) => {
    if (r.error) throw new Error(r.error);
    return new FontFace('League Spartan', r.bytes, {weight: '700'}).load();
  }).then(mark('font-loaded')).then((f) => document.fonts.add(f), (e) => {
    console.warn('plontrik: labels in the browser\'s bold sans-serif: cannot load the label ' +
                 'font fonts/LeagueSpartan-Bold.otf (' + e.message + ')');
  });

  // The module is compiled while it downloads, beside everything else; the page names the file
  // and why when it cannot be had or is no module. The type is the page's own, so a server that
  // does not call it application/wasm still has it compiled as it comes. It is stored gzipped
  // under its own name (the build), as a static host may compress nothing: unpacked as it
  // comes, the compile right behind; a server that took the compression off on the way hands
  // over the module itself. With every byte in, a failure is the file's, not the connection's.
  const wasm = fetch('plontrik.wasm').then((r) => {
    if (!r.ok) throw Object.assign(new Error('plontrik.wasm'), notFetched(r.status));
    let connection = null;
    const reader = counted(r, 'application/wasm').body.getReader();
    const read = () => reader.read().catch((e) => {
      connection = e;
      throw e;
    });
    return read().then((first) => {
      let body = new ReadableStream({
        start: (c) => {
          if (!first.done) c.enqueue(first.value);
        },
        pull: (c) => read().then(({done, value}) => done ? c.close() : c.enqueue(value)),
      });
      const b = first.value;
      if (b && b.length >= 2 && b[0] === 0x1f && b[1] === 0x8b) {
        body = body.pipeThrough(new DecompressionStream('gzip'));
      }
      return WebAssembly.compileStreaming(
          new Response(body, {headers: {'Content-Type': 'application/wasm'}}));
    }).catch((e) => {
      throw Object.assign(new Error('plontrik.wasm'), connection ? noConnection(connection) :
          damaged('damaged (' + e.message + ')'));
    });
  }, (e) => {
    throw Object.assign(new Error('plontrik.wasm'), noConnection(e));
  }).then((m) => {
    performance.mark('plontrik-compiled');
    return m;
  });

  // The sounds, asked for only once everything the first frame needs is in (or has failed):
  // none plays before the first key, and on a phone's network their 0.2 MB beside the rest
  // held the first frame up by a second.
  const sounds = Promise.all([design, Promise.all(panelsNeeded(language).map(panelsOf)),
                              Promise.all(pictures), fontReady, wasm].map((p) => p.catch(() => {})))
      .then(() => Promise.all(SOUNDS.map((s) => fetchBytes(s + '.gz').then(
          (r) => r.error ? r : unpack(r.bytes).then((u) => ({bytes: joined(u)}), () => r)))));
  sounds.then(mark('sounds-unpacked'));

  // ---- What went wrong, in the status line and on the canvas: the game cannot start.
  const fail = (file, why) => {
    if (progress.failed) return;
    progress.failed = (w) => (why.damaged ? w.cannotUse : w.cannotFetch)(file, why.say(w));
    console.error('plontrik: cannot start the game: ' + file + ': ' + why.error);
    say((w) => progress.failed(w) + '. ' + w.cannotStart);
    loading.update();
  };
  wasm.catch((e) => fail('plontrik.wasm', e));
  // The game's module itself, a <script> of the page: its load error reaches only the window,
  // and only that it failed; asking again gives the reason.
  addEventListener('error', (e) => {
    if (!(e.target instanceof HTMLScriptElement) || !/plontrik[.]js$/.test(e.target.src)) return;
    fetch('plontrik.js', {cache: 'no-store'}).then(
        (r) => fail('plontrik.js', r.ok ? {error: 'cannot load it', say: (w) => w.cannotLoad}
                                        : notFetched(r.status)),
        (err) => fail('plontrik.js', noConnection(err)));
  }, true);

  // A panel as the game's own pause panel is drawn (session/pause.cpp): the circuit board's
  // green edge with its lighter trace, cream inside, the title red edged in dark red, the words
  // below it in the prompt's blue, and a bar of how far the load has come when `share` is a
  // number. The label font may not be in yet, so the browser's bold sans-serif draws it.
  const drawPanel = (c, title, words, share) => {
    const bar = typeof share === 'number';
    c.font = 'bold 20px sans-serif';
    // The words on as many lines as they need; the panel as high as they make it.
    const pw = 520;
    const lines = [''];
    for (const word of words.split(' ')) {
      const next = lines[lines.length - 1] ? lines[lines.length - 1] + ' ' + word : word;
      if (lines[lines.length - 1] && c.measureText(next).width > pw - 60) {
        lines.push(word);
      } else {
        lines[lines.length - 1] = next;
      }
    }
    const ph = 110 + (bar ? 40 : 0) + 26 * lines.length;
    const px = (W - pw) / 2, py = Math.round((H - ph) / 2);
    const rounded = (x, y, w, h, r, colour) => {
      c.fillStyle = colour;
      c.beginPath();
      c.roundRect(x, y, w, h, r);
      c.fill();
    };
    c.fillStyle = '#000';
    c.fillRect(0, 0, W, H);
    rounded(px, py, pw, ph, 14, '#196633');
    rounded(px + 5, py + 5, pw - 10, ph - 10, 13, '#66ae6d');
    rounded(px + 8, py + 8, pw - 16, ph - 16, 10, '#d8e1ca');
    c.textAlign = 'center';
    c.textBaseline = 'alphabetic';
    c.font = 'bold 44px sans-serif';
    c.lineJoin = 'round';
    c.lineWidth = 4;
    c.strokeStyle = '#3c0e0a';
    c.strokeText(title, W / 2, py + 70);
    c.fillStyle = '#ce221a';
    c.fillText(title, W / 2, py + 70);
    let y = py + 110;
    if (bar) {
      rounded(px + 60, y - 14, pw - 120, 22, 6, '#196633');
      rounded(px + 63, y - 11, pw - 126, 16, 4, '#d8e1ca');
      if (share > 0) rounded(px + 63, y - 11, Math.max(8, (pw - 126) * share), 16, 4, '#66ae6d');
      y += 40;
    }
    c.font = 'bold 20px sans-serif';
    c.fillStyle = '#1c54ba';
    for (const line of lines) {
      c.fillText(line, W / 2, y);
      y += 26;
    }
  };

  // ---- A slow load says how far it has come in the status line, and on a panel in the game's
  // colours where no picture of the game shows yet; a fast one never shows it (the first frame
  // comes within the moment it waits). Drawn again at most ten
  // times a second, with the share as it is then: drawn at every percent, the panel took the
  // page's thread some 50 ms of a busy machine's load, on the way to the first frame.
  const loading = (() => {
    let shown = false;
    let drawn = '';
    let asked = false;
    let drawnAt = -Infinity;
    const draw = () => {
      asked = false;
      if (firstFrame !== null || (!shown && !progress.failed)) return;
      // Over a picture of the game (the title's likeness, the frame kept from the last visit)
      // only the status line counts.
      const over = firstPicture !== null && !progress.failed;
      // A server that gives no sizes leaves the share unknown: then the bytes so far.
      const share = progress.total ? Math.min(1, progress.got / progress.total) : 0;
      const all = progress.done;
      const sofar = progress.unknown ? Math.round(progress.got / 1000) + ' kB' :
                                       Math.min(99, Math.floor(100 * share)) + ' %';
      const w = words();
      const text = progress.failed ? progress.failed(w) : all ? w.starting : sofar;
      const title = progress.failed ? w.cannotStartTitle : w.loadingTitle;
      if (title + text === drawn) return;
      const wait = drawnAt + 100 - performance.now();
      if (wait > 0 && !progress.failed && !all) {
        asked = true;
        setTimeout(() => requestAnimationFrame(draw), wait);
        return;
      }
      drawnAt = performance.now();
      drawn = title + text;
      if (!progress.failed) say((w) => all ? w.startingGame : w.loading(sofar));
      if (!over) drawPanel(ctx, title, text, progress.failed || progress.unknown ? null : share);
    };
    setTimeout(() => {
      shown = true;
      draw();
    }, 300);
    return {update: () => {
      if (!asked) {
        asked = true;
        requestAnimationFrame(draw);
      }
    }};
  })();

  // ---- Settings: one text in localStorage, `key = value` lines as the window's settings file
  // has them. The game reads it with the window's code (the player's own keys, pausing on
  // focus loss, the scale) and hands it back to store whenever the player changes something;
  // lines it does not know stay as they are. The page sizes the canvas by the game's scale
  // (0: the largest that fits).
  const settings = {scale: 0, given: false};
  const load = (key) => {
    try {
      return localStorage.getItem(key);
    } catch (e) {
      return null;  // storage switched off: the game plays with its own choices
    }
  };
  const save = (key, value) => {
    try {
      localStorage.setItem(key, value);
    } catch (e) {
      // As above: nothing is remembered.
    }
  };
  let settingsText = load('plontrik.settings');
  if (settingsText === null) {
    // The page once kept two keys of its own: a returning player keeps what they chose.
    settingsText = '';
    const scale = load('plontrik.scale');
    if (/^[1-8]$/.test(scale || '')) settingsText += 'scale = ' + scale + '\n';
    const pause = load('plontrik.pauseOnFocusLoss');
    if (pause === 'yes' || pause === 'no') settingsText += 'pause_on_focus_loss = ' + pause + '\n';
  }

  const pauseBox = document.getElementById('pause-on-blur');
  pauseBox.addEventListener('change', () => {
    if (settings.given) {
      module._plontrik_set_pause_on_focus_loss(pauseBox.checked ? 1 : 0);
    } else {
      pauseBox.checked = !pauseBox.checked;  // the game has not read the settings yet
    }
    canvas.focus();
  });

  // ---- The player's choice of language: the page's words change at once, the game's panels
  // as soon as the game runs (it stores the choice in the settings' text).
  const startLanguage = language;
  const panelsGiven = new Set(panelsNeeded(startLanguage));
  const giveLanguage = () => {
    if (!settings.given) return;
    const lang = language;
    panelsOf(lang).then((p) => {
      if (lang !== language) return;  // switched again while these came
      if (p.error) {
        console.error('plontrik: no panels in ' + lang + ': ' + p.file + ': ' + p.error);
        say((w) => (p.damaged ? w.cannotUse : w.cannotFetch)(p.file, p.say(w)));
        return;
      }
      if (!panelsGiven.has(lang)) {
        panelsGiven.add(lang);
        module.plontrikDesign = p.pack;  // the game takes it into its memory
        p.pack = null;
      }
      module._plontrik_set_language(lang === 'en' ? 1 : 0);
    });
  };
  document.getElementById('language').addEventListener('change', (e) => {
    language = e.target.value;
    showLanguage();
    loading.update();
    giveLanguage();
    canvas.focus();
  });

  // ---- The canvas's size: whole-number blocks as in the window, 4:3 always. The largest
  // whole scale the page's room holds (a fraction of 1 in a room narrower than the yard); the
  // player's own scale never goes past it, so no part of the yard is ever cut off.
  const fitting = () => {
    const fit = Math.min(stage.clientWidth / W, stage.clientHeight / H);
    return fit >= 1 ? Math.floor(fit) : fit;
  };
  const layout = () => {
    if (touch.on) {
      touchLayout();
      return;
    }
    const full = document.fullscreenElement === stage;
    let scale = fitting();
    if (!full && settings.scale > 0) scale = Math.min(scale, settings.scale);
    canvas.style.width = (W * scale) + 'px';
    canvas.style.height = (H * scale) + 'px';
  };
  addEventListener('resize', layout);
  document.addEventListener('fullscreenchange', layout);
  const toggleFullscreen = () => {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else {
      // A touch screen needs its controls in fullscreen too.
      (touch.on ? document.documentElement : stage).requestFullscreen().catch(
          (e) => console.warn('plontrik: no fullscreen: ' + e.message));
    }
  };
  document.getElementById('fullscreen').addEventListener('click', () => {
    toggleFullscreen();
    canvas.focus();
  });

  // ---- Sounds: one voice, as in the window; the first key starts Web Audio. While nothing
  // plays, the sound device is let go: a running AudioContext keeps two of the browser's
  // threads busy even in silence. At once while the game sleeps (a panel waiting for its key,
  // a pause), and in play a few seconds after the last cue ended: the next cue wakes it again
  // (some milliseconds), where a device kept running for it cost those threads all the while.
  let audio = null;
  // A cue at the menu's volume in percent: through a gain below full, straight out at full.
  const atVolume = (source, volume) => {
    if (volume >= 100) {
      source.connect(audio.destination);
      return;
    }
    const gain = audio.createGain();
    gain.gain.value = volume / 100;
    source.connect(gain).connect(audio.destination);
  };
  let voice = null;
  let sleeping = false;
  // Each request waits for the one before: Chromium takes a suspend asked while a resume is on
  // its way as done already, and the device then runs on.
  let device = Promise.resolve();
  const run = (on) => {
    device = device.then(() => on ? audio.resume() : audio.suspend()).catch(() => {});
  };
  let hush = 0;
  const quiet = () => {
    clearTimeout(hush);
    if (!audio || voice) return;
    if (sleeping) {
      run(false);
    } else {
      hush = setTimeout(() => {
        if (!voice) run(false);
      }, 3000);
    }
  };
  const buffers = new Map();
  const soundBytes = new Map();
  // Each sound once, as soon as there is both a sound device and the file: a touch that ends
  // while the page still loads starts the device before the sounds are in.
  const decoding = new Set();
  const decodeSounds = () => {
    for (const [path, bytes] of soundBytes) {
      if (decoding.has(path)) continue;
      decoding.add(path);
      audio.decodeAudioData(bytes.slice().buffer).then((b) => buffers.set(path, b), () => {
        console.warn('plontrik: cannot play sound ' + path + ': the browser cannot decode it');
      });
    }
  };

  // ---- Keys pressed before the game takes them (it installs its listeners as it shows its
  // first frame), given to it in order once it runs: a player who presses Space the moment
  // the title shows has it taken.
  const earlyKeys = [];
  const keepEarly = (e) => {
    if (firstFrame === null && !progress.failed) earlyKeys.push(e);
  };
  addEventListener('keydown', keepEarly);
  addEventListener('keyup', keepEarly);
  const giveEarlyKeys = () => {
    removeEventListener('keydown', keepEarly);
    removeEventListener('keyup', keepEarly);
    for (const e of earlyKeys.splice(0)) {
      dispatchEvent(new KeyboardEvent(e.type, {
        key: e.key, code: e.code, keyCode: e.keyCode, which: e.which, location: e.location,
        repeat: e.repeat, altKey: e.altKey, ctrlKey: e.ctrlKey, shiftKey: e.shiftKey,
        metaKey: e.metaKey, bubbles: true, cancelable: true}));
    }
  };

  // ---- The frames: only the changed rectangles, from the module's memory.
  const ctx = canvas.getContext('2d', {alpha: false});
  let image = null;
  let firstFrame = null;
  // When the first picture showed: the game's first frame as it drew it on the last visit, or
  // the game's own.
  let firstPicture = null;

  // ---- On a visit after the first, the page's worker has the game's first frame as it drew it
  // then, for these settings: shown at once, until the game draws the same pixels over it. Keys
  // meanwhile wait for the game (earlyKeys). Kept as the canvas's bytes, which go back on it as
  // they are, with nothing to decode first. Drawn with the settings' text as the next visit
  // reads it (the game writes it back at its start), the browser's languages and whether the
  // page starts with its touch controls (their panels differ).
  const drawnWith = (text) => text + '\n' + navigator.languages.join(',') +
      (matchMedia('(pointer: coarse)').matches ? '\ntouch' : '');
  let kept = false;
  // Asked for in the page's head, before anything else (index.html).
  Promise.resolve(window.plontrikKeptFrame).then((r) => {
    if (!r) return;
    const drawnFor = decodeURIComponent(r.headers.get('X-Plontrik-For') || '');
    if (drawnFor !== drawnWith(settingsText)) return;
    kept = true;
    return r.arrayBuffer();
  }).then((bytes) => {
    if (!bytes || bytes.byteLength !== W * H * 4 || firstFrame !== null || progress.failed) return;
    ctx.putImageData(new ImageData(new Uint8ClampedArray(bytes), W, H), 0, 0);
    window.plontrikDrawn = true;  // the exact frame: no likeness over it
    if (firstPicture === null) firstPicture = performance.now();
  }).catch(() => {});  // no picture: the game's own frame comes a moment later
  // The likeness of the title frame the page's head drew (index.html), when it drew one.
  Promise.resolve(window.plontrikLikeness).then((at) => {
    if (at !== null && firstPicture === null) firstPicture = at;
  });
  // The game's first frame, a whole one, to be shown on the next visit.
  const keepFirstFrame = () => {
    if (kept || !('serviceWorker' in navigator)) return;
    const bytes = image.data.slice().buffer;
    const drawnFor = drawnWith(load('plontrik.settings') || '');
    navigator.serviceWorker.ready.then((reg) => reg.active.postMessage({firstFrame: bytes,
                                                                       for: drawnFor}, [bytes]));
  };


  // The sounds where the game reads them, once the rest is in; the game names a missing one
  // then, as it names it at its start when they are in before it.
  const handSounds = (snds) => {
    SOUNDS.forEach((path, i) => {
      if (snds[i].error) return;  // the game names it, as a missing file
      module.FS.mkdirTree('/' + path.slice(0, path.lastIndexOf('/')));
      module.FS.writeFile('/' + path, snds[i].bytes);
      soundBytes.set(path, snds[i].bytes);
    });
    if (audio) decodeSounds();
    module.plontrikSoundsIn = true;
    if (firstFrame !== null) module._plontrik_sounds_in();
  };

  const module = {
    canvas,
    instantiateWasm: (imports, done) => {
      wasm.then((m) => WebAssembly.instantiate(m, imports).then((i) => {
        performance.mark('plontrik-instantiated');
        done(i, m);
      }))
          .catch((e) => fail('plontrik.wasm', e.say ? e : damaged(e.message)));
      return {};
    },
    // A touch screen found already: its panels are the first frame's.
    arguments: [...(virtualSeed !== null ? ['--virtual', virtualSeed] : []),
                ...(matchMedia('(pointer: coarse)').matches ? ['--touch'] : []),
                '--settings', settingsText, '--language', startLanguage],
    print: (line) => console.log(line),
    printErr: (line) => console.warn(line),
    preRun: [() => {
      module.addRunDependency('plontrik-files');
      // The sounds are not waited for: none plays before the first key, and on a slow network
      // they are a fifth of what the first frame would wait for. The tests' virtual clock runs a
      // shift in a moment, so there they are in before the game starts.
      const soundsFirst = virtualSeed !== null ? sounds : null;
      Promise.all([design, Promise.all(panelsNeeded(startLanguage).map(panelsOf)),
                   Promise.all(pictures), fontReady, soundsFirst])
          .then(([d, ps, pics]) => {
            // For tests/web/bench.js: when the files were all in and decoded.
            performance.mark('plontrik-files-ready');
            progress.done = true;
            loading.update();
            const FS = module.FS;
            const bad = [d, ...ps].find((r) => r.error);
            if (bad) {
              // Without its yard and panels there is no game to start; the page says so.
              fail(bad.file, bad);
              return;
            }
            // The game takes them into its memory; a pack is a list of pictures, so several are
            // one, the Danish panels before the English ones they restore.
            const packs = [d, ...ps].map((r) => r.pack);
            module.plontrikDesign = {chunks: packs.flatMap((pack) => pack.chunks),
                                     size: packs.reduce((n, pack) => n + pack.size, 0)};
            ps.forEach((p) => {
              p.pack = null;
            });
            PICTURES.forEach((path, i) => {
              const to = '/decoded/' + path;
              FS.mkdirTree(to.slice(0, to.lastIndexOf('/')));
              if (pics[i].error) {
                FS.writeFile(to + '.why', pics[i].error);
              } else {
                FS.writeFile(to + '.rgba', pics[i].bytes);
              }
            });
            if (soundsFirst) soundsFirst.then(handSounds);
            module.removeRunDependency('plontrik-files');
            if (!soundsFirst) sounds.then(handSounds);
          });
    }],
    plontrikPut: (heap, rgba, rects) => {
      if (!image || image.data.buffer !== heap.buffer || image.data.byteOffset !== rgba) {
        image = new ImageData(new Uint8ClampedArray(heap.buffer, rgba, W * H * 4), W, H);
      }
      for (let i = 0; i < rects.length; i += 4) {
        ctx.putImageData(image, 0, 0, rects[i], rects[i + 1], rects[i + 2], rects[i + 3]);
      }
      if (firstFrame === null) {
        window.plontrikDrawn = true;
        firstFrame = performance.now();
        performance.mark('plontrik-first-frame');
        if (firstPicture === null) firstPicture = firstFrame;
        keepFirstFrame();
        say(null);  // the load's words
        if (touch.on) module._plontrik_touch_screen(1);
        layout();
        canvas.focus();
        // After the game's start, which is still on its way through this frame.
        setTimeout(() => {
          giveEarlyKeys();
          giveEarlyTouches();
        });
        keepOffline();
      }
    },
    plontrikStartAudio: () => {
      if (audio) return;  // a new game after N keeps the sounds it had
      try {
        audio = new AudioContext();
      } catch (e) {
        console.warn('plontrik: no sound: ' + e.message);
        return;
      }
      decodeSounds();
    },
    plontrikPlay: (path, volume) => {
      if (!audio || !soundOn || volume === 0) return;
      if (voice) {
        voice.stop();
        voice = null;
      }
      const buffer = buffers.get(path);
      if (!buffer) return;
      clearTimeout(hush);
      if (audio.state !== 'running') run(true);
      const v = audio.createBufferSource();
      v.buffer = buffer;
      atVolume(v, volume);
      v.onended = () => {
        if (voice === v) voice = null;
        quiet();
      };
      voice = v;
      v.start();
    },
    // The game stops asking for frames until something can change, or starts again.
    plontrikSleep: (on) => {
      sleeping = on !== 0;
      if (sleeping) {
        quiet();
      } else if (audio) {
        run(true);
        quiet();
      }
    },
    // 1: fullscreen on or off; 2, 3: a scale larger or smaller; 4: the scale that fits again.
    plontrikPageKey: (what) => {
      if (what === 1) {
        toggleFullscreen();
        return;
      }
      if (document.fullscreenElement) return;  // the screen sets the size there
      if (what === 4) {
        module._plontrik_set_scale(0);
      } else {
        const most = Math.max(1, Math.floor(fitting()));
        const now = settings.scale > 0 ? Math.min(settings.scale, most) : most;
        module._plontrik_set_scale(Math.min(most, Math.max(1, now + (what === 2 ? 1 : -1))));
      }
    },
    // The settings as the game has them, at its start and after each change: the text to store,
    // the scale and the pause-on-focus-loss box.
    plontrikSettings: (text, scale, pause) => {
      save('plontrik.settings', text);
      settings.scale = scale;
      pauseBox.checked = pause !== 0;
      if (!settings.given) {
        settings.given = true;
        // Chosen while the game loaded.
        if (language !== startLanguage) giveLanguage();
        // A scale remembered from a larger screen or window is cut down to what fits this one.
        const most = Math.max(1, Math.floor(fitting()));
        if (scale > most) {
          module._plontrik_set_scale(most);
          return;
        }
      }
      layout();
    },
    // Which touch controls the screen shown has: bit i for the game's TouchControl i, and bit
    // 9 for the pause button.
    plontrikTouchControls: (shown) => {
      // For tests/web/bench.js: when a key made the game show another screen.
      performance.mark('plontrik-screen');
      touch.shown = shown;
      touch.show();
    },
    // The game stopped on a fault (the module's own message is on the console).
    onAbort: () => {
      say((w) => w.stopped);
    },
    // N on the closing panel: the yard says the game has ended (the host draws it), and so does
    // the status line below a keyboard's picture. A touch screen's yard says it alone: the
    // line would only repeat it.
    plontrikEnded: () => {
      ended = true;
      if (!touch.on) say((w) => w.ended);
    },
  };

  // After N one key, or a tap on the yard, starts a new game in the module already loaded.
  // The key's release then reaches a game that never saw it go down, which ignores it.
  let ended = false;
  const restart = () => {
    ended = false;
    say(null);
    module._plontrik_restart();
  };
  addEventListener('keydown', (e) => {
    if (!ended || e.repeat || e.altKey || e.ctrlKey || e.metaKey) return;
    // Y answers as J does where the panels speak English.
    if (['Space', 'Enter', 'NumpadEnter', 'KeyJ', ...(language === 'en' ? ['KeyY'] : [])]
            .includes(e.code)) {
      e.preventDefault();
      restart();
    }
  });
  canvas.addEventListener('pointerdown', (e) => {
    if (ended && e.pointerType !== 'touch') restart();  // a touch restarts in its own handler
  });

  // ---- Touch screens. The controls show once the device says its pointer is coarse, or from
  // its first touch on; the game says which of them each screen has (plontrikTouchControls),
  // and every finger on one goes to the game's input router as that control, pressed and let
  // go as its key. A finger stays with the control it went down on, except that sliding
  // between Left and Right walks the other way; a touch the browser cancels, and every touch
  // when the page is hidden, is let go without a press.
  const touch = {on: false, shown: 0, fingers: new Map(), early: new Set()};
  // Fingers on the picture before the game ran, in order: [identifier, change].
  const earlyTouches = [];
  const giveEarlyTouches = () => {
    for (const [id, change] of earlyTouches.splice(0)) send(id, PICTURE, change);
    // A finger still down comes up as any other.
    for (const id of touch.early) touch.fingers.set(id, {el: canvas, control: PICTURE});
    touch.early.clear();
  };
  const pads = [document.getElementById('pad-walk'), document.getElementById('pad-act')];
  const controls = [...document.querySelectorAll('[data-control]')];
  const hint = document.getElementById('touch-hint');
  const PICTURE = 8, PAUSE = 9, MENU = 10;
  touch.show = () => {
    const shown = touch.shown;
    for (const el of controls) {
      const bit = Number(el.dataset.control);
      if (el !== canvas) el.hidden = !(shown & (1 << bit));
    }
    // A tap on the picture is the screen's only key: the player is told so.
    const gameKeys = shown & ~((1 << PICTURE) | (1 << PAUSE) | (1 << MENU));
    hint.hidden = !touch.on || !(shown & (1 << PICTURE)) || gameKeys !== 0;
  };
  const touchOn = () => {
    if (touch.on) return;
    touch.on = true;
    document.body.classList.add('touch');
    showLanguage();  // the pause box's short words
    for (const p of pads) p.hidden = false;
    touch.show();
    if (module._plontrik_touch_screen) module._plontrik_touch_screen(1);
    layout();
  };
  const coarse = matchMedia('(pointer: coarse)');
  coarse.addEventListener('change', () => {
    if (coarse.matches) touchOn();
  });

  // The picture as large as fits beside the controls or above them, whichever is larger. Sharp
  // pixels: a whole number of the screen's own pixels per yard pixel when that fills at least
  // four fifths of the room; otherwise the room's own size, each yard pixel one or the next
  // whole number of screen pixels wide (docs/decisions.md). A phone held sideways, lower than
  // the yard, gives the picture its whole height: where the columns beside it are narrow
  // (.folded), the page's buttons fold behind one.
  const SIDE = 160, BELOW = 230, BAR = 60, NARROW = 64;
  const menu = document.getElementById('menu');
  const openMenu = (open) => {
    document.body.classList.toggle('menu-open', open);
    menu.setAttribute('aria-expanded', open ? 'true' : 'false');
  };
  menu.addEventListener('click', () => openMenu(!document.body.classList.contains('menu-open')));
  const touchLayout = () => {
    const cs = getComputedStyle(document.body);
    const w = document.body.clientWidth - parseFloat(cs.paddingLeft) - parseFloat(cs.paddingRight);
    const h = document.body.clientHeight - parseFloat(cs.paddingTop) - parseFloat(cs.paddingBottom);
    const beside = Math.min((w - 2 * SIDE) / W, h / H);
    const above = Math.min(w / W, (h - BAR - BELOW) / H);
    const folded = h < H ? Math.min((w - 2 * NARROW) / W, h / H) : 0;
    let mode = beside >= above ? 'beside' : 'above';
    let fit = Math.max(0.25, Math.max(beside, above));
    if (folded > fit) {
      mode = 'folded';
      fit = folded;
    }
    const dpr = devicePixelRatio || 1;
    const whole = Math.floor(fit * dpr);
    // Held sideways, lower than the yard, the whole height counts for more than sharp edges.
    const sharp = h >= H && whole >= 1 && whole / (fit * dpr) >= 0.8;
    const scale = sharp ? whole / dpr : fit;
    for (const m of ['beside', 'above', 'folded']) document.body.classList.toggle(m, mode === m);
    if (mode !== 'folded') openMenu(false);
    document.body.style.setProperty('--yard-w', Math.ceil(W * scale) + 'px');
    document.body.style.setProperty('--yard-h', Math.ceil(H * scale) + 'px');
    canvas.style.width = (W * scale) + 'px';
    canvas.style.height = (H * scale) + 'px';
  };

  // The control under a point, the picture among them; none over the page's own buttons.
  const controlAt = (x, y) => {
    const el = document.elementFromPoint(x, y);
    const c = el && el.closest('[data-control]');
    return c && !c.hidden ? {el: c, control: Number(c.dataset.control)} : null;
  };
  const send = (finger, control, change) => {
    if (control === PAUSE) {
      if (change === 0) module._plontrik_touch_pause();
    } else if (control === MENU) {
      if (change === 0) module._plontrik_touch_menu();
    } else if (module._plontrik_touch) {
      module._plontrik_touch(finger, control, change);
    }
  };
  const letGo = (id, change) => {
    const f = touch.fingers.get(id);
    if (!f) return;
    touch.fingers.delete(id);
    if (![...touch.fingers.values()].some((g) => g.el === f.el)) f.el.classList.remove('pressed');
    send(id, f.control, change);
  };
  // The page hidden or left: the game lets go of what the fingers held (the host hears it from
  // the browser as well); here only the fingers and their look are forgotten.
  const forgetFingers = () => {
    for (const f of touch.fingers.values()) f.el.classList.remove('pressed');
    touch.fingers.clear();
  };
  addEventListener('blur', forgetFingers);
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) forgetFingers();
  });
  const onPage = (e) => !e.target.closest || !e.target.closest('#bar');
  document.addEventListener('touchstart', (e) => {
    touchOn();
    if (!onPage(e)) return;
    e.preventDefault();  // no click, scroll, zoom or menu after it
    for (const t of e.changedTouches) {
      if (ended) {
        // The touch that starts a new game is no key of that game's.
        restart();
        continue;
      }
      const at = controlAt(t.clientX, t.clientY);
      if (!at) continue;
      if (firstFrame === null) {
        // The picture tapped before the game runs: its Space once it does, as an early key.
        if (at.control === PICTURE && !progress.failed) {
          earlyTouches.push([t.identifier, 0]);
          touch.early.add(t.identifier);
        }
        continue;
      }
      touch.fingers.set(t.identifier, at);
      at.el.classList.add('pressed');
      send(t.identifier, at.control, 0);
    }
  }, {passive: false});
  document.addEventListener('touchmove', (e) => {
    if (onPage(e)) e.preventDefault();
    for (const t of e.changedTouches) {
      const f = touch.fingers.get(t.identifier);
      if (!f || f.control > 1) continue;
      const at = controlAt(t.clientX, t.clientY);
      if (!at || at.control > 1 || at.control === f.control) continue;
      letGo(t.identifier, 1);
      touch.fingers.set(t.identifier, at);
      at.el.classList.add('pressed');
      send(t.identifier, at.control, 0);
    }
  }, {passive: false});
  const ending = (change) => (e) => {
    // Browsers allow sound only from the end of a touch; sounds that come later are decoded
    // as they come.
    if (change === 1) module.plontrikStartAudio();
    if (onPage(e) && e.cancelable) e.preventDefault();
    for (const t of e.changedTouches) {
      if (touch.early.delete(t.identifier)) earlyTouches.push([t.identifier, change]);
      letGo(t.identifier, change);
    }
  };
  document.addEventListener('touchend', ending(1), {passive: false});
  document.addEventListener('touchcancel', ending(2), {passive: false});
  // No long-press menu over the picture or a control.
  document.addEventListener('contextmenu', (e) => {
    if (touch.on) e.preventDefault();
  });

  // ---- Sound on or off, remembered; off, no cue plays.
  const soundButton = document.getElementById('sound');
  let soundOn = load('plontrik.sound') !== 'off';
  const showSound = () => soundButton.setAttribute('aria-pressed', soundOn ? 'true' : 'false');
  showSound();
  soundButton.addEventListener('click', () => {
    soundOn = !soundOn;
    save('plontrik.sound', soundOn ? 'on' : 'off');
    if (!soundOn && voice) {
      voice.stop();
      voice = null;
    }
    showSound();
    if (!touch.on) canvas.focus();
  });

  window.plontrikTest = virtualSeed === null ? undefined : {
    advance: (ms) => module._plontrik_test_advance(ms),
    random: (x) => module._plontrik_test_random(x),
    now: () => module._plontrik_test_now(),
    ended: () => module._plontrik_test_ended() === 1,
    held: (code) => module._plontrik_test_held(code) === 1,
    latched: (code) => module._plontrik_test_latched(code) === 1,
  };
  // ---- The page kept on the device (web/sw.js), from the first frame on: by then every file
  // is in, so a new version's worker may take over without this page asking it for anything
  // more, and the next visit is the new version, whole.
  function keepOffline() {
    if (!('serviceWorker' in navigator)) return;  // not a secure origin
    navigator.serviceWorker.register('sw.js').then((reg) => {
      const takeOver = () => {
        if (reg.waiting) reg.waiting.postMessage('take over');
      };
      takeOver();
      reg.addEventListener('updatefound', () => {
        const worker = reg.installing;
        worker.addEventListener('statechange', () => {
          if (worker.state === 'installed') takeOver();
        });
      });
    }, (e) => console.warn('plontrik: cannot keep the page for offline play: ' + e.message));
  }

  window.plontrikFirstFrame = () => firstFrame;
  window.plontrikFirstPicture = () => firstPicture;
  if (coarse.matches) touchOn();
  layout();
  return module;
})();
