// One piece of the page's script: the build joins web/page/*.js, in the order cmake/Web.cmake
// lists them, into one function inside the page, so every name here is seen by the others.
//
// The page kept on the device for offline play (web/sw.js is the worker itself).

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
