// One piece of the page's script: the build joins web/page/*.js, in the order cmake/Web.cmake
// lists them, into one function inside the page, so every name here is seen by the others.
//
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
//
// This piece: the page's words and status line, and everything fetched and decoded before
// the game can start, with what the page says when something does not come.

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
