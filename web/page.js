'use strict';
// The page around the game (platform/web/ is the game's side): it fetches the run-time files
// beside the page while the game's module loads, has the browser decode the item pictures,
// unpack the design pictures and load the label font, and starts the game only when all of it
// is ready, so no tick ever waits on the network. It owns the canvas, fullscreen, the page's
// scale, the sounds and the page's two settings, kept in localStorage and nowhere else.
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

  // ---- Fetching and decoding, started before anything else the page does (the settings, the
  // layout), beside the module's own download.
  const fetchBytes = (url) => fetch(url).then(
      (r) => r.ok ? r.arrayBuffer().then((b) => ({bytes: new Uint8Array(b)}))
                  : {error: r.status === 404 ? 'no such file' : 'the server answered ' + r.status},
      (e) => ({error: 'cannot fetch it (' + e.message + ')'}));

  // The design pictures: the pack the game reads (platform/web/design_pack.cpp), gzipped, unless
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
  const design = fetchBytes('design.bin').then((r) => r.error ? r : unpack(r.bytes).then(
      (pack) => ({pack}), (e) => ({error: 'cannot unpack it (' + e.message + ')'})));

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
  const sounds = SOUNDS.map((s) => fetchBytes(s));
  const font = new FontFace('League Spartan', 'url(fonts/LeagueSpartan-Bold.otf)');
  const fontReady = font.load().then((f) => document.fonts.add(f), (e) => {
    console.warn('plontrik: labels without text: cannot load the label font (' + e.message + ')');
  });

  // The module is compiled while it downloads, beside everything else.
  // A server that does not call it application/wasm still serves it whole.
  const wasm = WebAssembly.compileStreaming(fetch('plontrik.wasm')).then((m) => {
    performance.mark('plontrik-compiled');
    return m;
  }).catch(
      () => fetch('plontrik.wasm').then((r) => r.arrayBuffer()).then((b) => WebAssembly.compile(b)));

  // ---- Settings: the page's scale (0: the largest that fits) and pausing on focus loss.
  const settings = {scale: 0, pauseOnFocusLoss: true};
  try {
    const scale = Number(localStorage.getItem('plontrik.scale'));
    if (Number.isInteger(scale) && scale >= 1 && scale <= 8) settings.scale = scale;
    const pause = localStorage.getItem('plontrik.pauseOnFocusLoss');
    if (pause === 'yes' || pause === 'no') settings.pauseOnFocusLoss = pause === 'yes';
  } catch (e) {
    // Storage switched off: the page plays with its own choices and remembers nothing.
  }
  const save = (key, value) => {
    try {
      localStorage.setItem(key, value);
    } catch (e) {
      // As above.
    }
  };

  const pauseBox = document.getElementById('pause-on-blur');
  pauseBox.checked = settings.pauseOnFocusLoss;
  pauseBox.addEventListener('change', () => {
    settings.pauseOnFocusLoss = pauseBox.checked;
    save('plontrik.pauseOnFocusLoss', pauseBox.checked ? 'yes' : 'no');
    if (module._plontrik_set_pause_on_focus_loss) {
      module._plontrik_set_pause_on_focus_loss(pauseBox.checked ? 1 : 0);
    }
    canvas.focus();
  });

  // ---- The canvas's size: whole-number blocks as in the window, 4:3 always.
  const layout = () => {
    const full = document.fullscreenElement === stage;
    const roomW = stage.clientWidth, roomH = stage.clientHeight;
    const fit = Math.min(roomW / W, roomH / H);
    let scale = fit >= 1 ? Math.floor(fit) : fit;
    if (!full && settings.scale > 0) scale = settings.scale;
    canvas.style.width = (W * scale) + 'px';
    canvas.style.height = (H * scale) + 'px';
  };
  addEventListener('resize', layout);
  document.addEventListener('fullscreenchange', layout);
  const toggleFullscreen = () => {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else {
      stage.requestFullscreen().catch((e) => console.warn('plontrik: no fullscreen: ' + e.message));
    }
  };
  document.getElementById('fullscreen').addEventListener('click', () => {
    toggleFullscreen();
    canvas.focus();
  });

  // ---- Sounds: one voice, as in the window; the first key starts Web Audio.
  let audio = null;
  let voice = null;
  const buffers = new Map();
  const soundBytes = new Map();

  // ---- The frames: only the changed rectangles, from the module's memory.
  const ctx = canvas.getContext('2d', {alpha: false});
  let image = null;
  let firstFrame = null;

  const module = {
    canvas,
    instantiateWasm: (imports, done) => {
      wasm.then((m) => WebAssembly.instantiate(m, imports).then((i) => done(i, m)))
          .catch((e) => console.error('plontrik: cannot start the game: ' + e.message));
      return {};
    },
    arguments: [...(virtualSeed !== null ? ['--virtual', virtualSeed] : []),
                ...(settings.pauseOnFocusLoss ? [] : ['--no-pause-on-focus-loss'])],
    print: (line) => console.log(line),
    printErr: (line) => console.warn(line),
    preRun: [() => {
      module.addRunDependency('plontrik-files');
      Promise.all([design, Promise.all(pictures), Promise.all(sounds), fontReady])
          .then(([d, pics, snds]) => {
            // For tests/web/bench.js: when the files were all in and decoded.
            performance.mark('plontrik-files-ready');
            const FS = module.FS;
            if (d.error) {
              // Without its yard and panels there is no game to start; the page says so.
              console.error('plontrik: cannot load the design pictures (design.bin): ' + d.error);
              status.textContent = 'Spillet kan ikke starte: design.bin kan ikke bruges (se konsollen).';
              return;
            }
            module.plontrikDesign = d.pack;  // the game takes it into its memory
            PICTURES.forEach((path, i) => {
              const to = '/decoded/' + path;
              FS.mkdirTree(to.slice(0, to.lastIndexOf('/')));
              if (pics[i].error) {
                FS.writeFile(to + '.why', pics[i].error);
              } else {
                FS.writeFile(to + '.rgba', pics[i].bytes);
              }
            });
            SOUNDS.forEach((path, i) => {
              if (snds[i].error) return;  // the game names it, as a missing file
              FS.mkdirTree('/' + path.slice(0, path.lastIndexOf('/')));
              FS.writeFile('/' + path, snds[i].bytes);
              soundBytes.set(path, snds[i].bytes);
            });
            module.removeRunDependency('plontrik-files');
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
        firstFrame = performance.now();
        layout();
        canvas.focus();
      }
    },
    plontrikStartAudio: () => {
      try {
        audio = new AudioContext();
      } catch (e) {
        console.warn('plontrik: no sound: ' + e.message);
        return;
      }
      for (const [path, bytes] of soundBytes) {
        audio.decodeAudioData(bytes.slice().buffer).then((b) => buffers.set(path, b), () => {
          console.warn('plontrik: cannot play sound ' + path + ': the browser cannot decode it');
        });
      }
    },
    plontrikPlay: (path) => {
      if (!audio) return;
      if (voice) {
        voice.stop();
        voice = null;
      }
      const buffer = buffers.get(path);
      if (!buffer) return;
      voice = audio.createBufferSource();
      voice.buffer = buffer;
      voice.connect(audio.destination);
      voice.start();
    },
    plontrikPageKey: (what) => {
      if (what === 1) {
        toggleFullscreen();
        return;
      }
      if (document.fullscreenElement) return;  // the screen sets the size there
      const now = settings.scale > 0 ? settings.scale :
          Math.max(1, Math.floor(Math.min(stage.clientWidth / W, stage.clientHeight / H)));
      settings.scale = Math.min(8, Math.max(1, now + (what === 2 ? 1 : -1)));
      save('plontrik.scale', String(settings.scale));
      layout();
    },
    // The game stopped on a fault (the module's own message is on the console).
    onAbort: () => {
      status.textContent = 'Spillet stoppede på en fejl (se konsollen). Genindlæs siden.';
    },
    plontrikEnded: () => {
      status.textContent = 'Slut. Genindlæs siden for at spille igen.';
    },
  };

  window.plontrikTest = virtualSeed === null ? undefined : {
    advance: (ms) => module._plontrik_test_advance(ms),
    random: (x) => module._plontrik_test_random(x),
    now: () => module._plontrik_test_now(),
    ended: () => module._plontrik_test_ended() === 1,
    held: (code) => module._plontrik_test_held(code) === 1,
  };
  window.plontrikFirstFrame = () => firstFrame;
  layout();
  return module;
})();
