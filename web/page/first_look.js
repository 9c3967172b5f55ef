// One piece of the page's script: the build joins web/page/*.js, in the order cmake/Web.cmake
// lists them, into one function inside the page, so every name here is seen by the others.
//
// What the player sees before the game's first frame: the panel of a slow or failed load in
// the game's colours, the first frame kept from the last visit, the title's likeness.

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
