// One piece of the page's script: the build joins web/page/*.js, in the order cmake/Web.cmake
// lists them, into one function inside the page, so every name here is seen by the others.
//
// The game's side: the module Emscripten reads (its files, its start, the calls the game
// makes into the page), the frames it puts on the canvas, the tests' hooks, and the page's
// start. Last, as it starts what the other pieces define.

// ---- The frames: only the changed rectangles, from the module's memory.
const ctx = canvas.getContext('2d', {alpha: false});
let image = null;
let firstFrame = null;
// When the first picture showed: the game's first frame as it drew it on the last visit, or
// the game's own.
let firstPicture = null;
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
              ...(settingsStored ? ['--best', load('plontrik.best') || ''] : []),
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
  // The language chosen in the game's menu: as if chosen on the page.
  plontrikLanguage: (lang) => {
    if (lang === language) return;
    language = lang;
    showLanguage();
    loading.update();
    giveLanguage();
  },
  // A shift entered the best list: the list's text, and the recording that came in with it
  // (none when it was not written). Recordings no longer in the list are dropped; one that does
  // not fit the storage is named, and the list keeps the shift without it.
  plontrikBest: (list, name, recording) => {
    if (name) {
      try {
        localStorage.setItem('plontrik.best/' + name, recording);
      } catch (e) {
        console.warn('plontrik: the best shift\'s recording ' + name + ' is not kept: ' + e.message);
        list = list.replace(' ' + name + '\n', ' -\n');
      }
    }
    save('plontrik.best', list);
    const named = new Set(list.split('\n').map((line) => line.split(' ').pop()));
    try {
      for (let i = localStorage.length - 1; i >= 0; --i) {
        const key = localStorage.key(i);
        if (key.startsWith('plontrik.best/') && !named.has(key.slice(14))) {
          localStorage.removeItem(key);
        }
      }
    } catch (e) {
      // storage switched off: nothing was kept
    }
  },
  // The list as stored now (another tab may have entered a shift), or null.
  plontrikStoredBest: () => load('plontrik.best'),
  // The stored list was damaged (the game named it): kept aside, a fresh one started.
  plontrikBestDamaged: () => {
    const text = load('plontrik.best');
    let aside = 'plontrik.best.damaged';
    for (let n = 2; load(aside) !== null && n < 1000; ++n) aside = 'plontrik.best.damaged-' + n;
    save(aside, text);
    try {
      localStorage.removeItem('plontrik.best');
    } catch (e) {
      // as above
    }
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
window.plontrikTest = virtualSeed === null ? undefined : {
  advance: (ms) => module._plontrik_test_advance(ms),
  random: (x) => module._plontrik_test_random(x),
  now: () => module._plontrik_test_now(),
  ended: () => module._plontrik_test_ended() === 1,
  held: (code) => module._plontrik_test_held(code) === 1,
  latched: (code) => module._plontrik_test_latched(code) === 1,
};
window.plontrikFirstFrame = () => firstFrame;
window.plontrikFirstPicture = () => firstPicture;
if (coarse.matches) touchOn();
layout();
