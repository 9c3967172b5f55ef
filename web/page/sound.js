// One piece of the page's script: the build joins web/page/*.js, in the order cmake/Web.cmake
// lists them, into one function inside the page, so every name here is seen by the others.
//
// The game's sounds in Web Audio, and the page's button that turns them off.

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
