// One piece of the page's script: the build joins web/page/*.js, in the order cmake/Web.cmake
// lists them, into one function inside the page, so every name here is seen by the others.
//
// The page's own controls around the game: the settings' store, the pause box, the
// language, the canvas's size and fullscreen.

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
// A player with settings stored keeps their best shifts (as a settings file does in the window).
const settingsStored = settingsText !== null;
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
