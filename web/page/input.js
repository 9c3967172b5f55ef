// One piece of the page's script: the build joins web/page/*.js, in the order cmake/Web.cmake
// lists them, into one function inside the page, so every name here is seen by the others.
//
// Keys and touches: keys pressed before the game runs, the key or tap that starts a new game,
// and the touch screen's pads, which go to the game as its controls.

// ---- Keys pressed before the game takes them (it installs its listeners as it shows its
// first frame), given to it in order once it runs: a player who presses Space the moment
// the title shows has it taken.
// Kept until they are handed over, not only until the first frame: a release that came
// between the two would reach the game before its press, and the key would stay held. So once
// the game listens, a key that comes while others wait goes behind them, and not to the game
// first. Listened for on the way down, as the game listens, and before it.
const earlyKeys = [];
const keepEarly = (e) => {
  if (progress.failed || (firstFrame !== null && !earlyKeys.length)) return;
  earlyKeys.push(e);
  if (firstFrame !== null) e.stopImmediatePropagation();
};
addEventListener('keydown', keepEarly, true);
addEventListener('keyup', keepEarly, true);
const giveEarlyKeys = () => {
  removeEventListener('keydown', keepEarly, true);
  removeEventListener('keyup', keepEarly, true);
  for (const e of earlyKeys.splice(0)) {
    dispatchEvent(new KeyboardEvent(e.type, {
      key: e.key, code: e.code, keyCode: e.keyCode, which: e.which, location: e.location,
      repeat: e.repeat, altKey: e.altKey, ctrlKey: e.ctrlKey, shiftKey: e.shiftKey,
      metaKey: e.metaKey, bubbles: true, cancelable: true}));
  }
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
