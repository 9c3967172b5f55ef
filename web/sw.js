'use strict';
// Keeps this version of the page on the device, so it starts and plays with no connection.
// The build writes the version and each file's SHA-256 in (cmake/service_worker.cmake); a new
// build is a new worker, with a cache of its own.
//
// Every file is answered from the cache first. A new version fetches all of its files and
// checks each against its hash before it takes over, so a server caught halfway through an
// upload (or a connection lost halfway) leaves the old version playing, whole. It takes over
// when it is installed and no page is still loading the old one's files: the page says when
// it has them all (web/page/offline.js), and the next visit is the new version.
const VERSION = '@PLONTRIK_VERSION@';
const FILES = {'@PLONTRIK_FILES@': ''};
const CACHE = 'plontrik-' + VERSION;

const hex = (buffer) =>
  [...new Uint8Array(buffer)].map((b) => b.toString(16).padStart(2, '0')).join('');

self.addEventListener('install', (e) => {
  e.waitUntil((async () => {
    // Every answer in and checked before any goes into the cache.
    const answers = await Promise.all(Object.entries(FILES).map(async ([file, sha256]) => {
      const r = await fetch(file, {cache: 'no-cache'});
      if (!r.ok) throw new Error(file + ': the server answered ' + r.status);
      const got = hex(await crypto.subtle.digest('SHA-256', await r.clone().arrayBuffer()));
      if (got !== sha256) throw new Error(file + ': not the file of version ' + VERSION);
      return [file, r];
    }));
    const cache = await caches.open(CACHE);
    try {
      for (const [file, r] of answers) {
        if (file === 'index.html') await cache.put('./', r.clone());
        await cache.put(file, r);
      }
    } catch (err) {
      await caches.delete(CACHE);  // full storage: no half a version left behind
      throw err;
    }
  })());
});

// The game's first frame as it last drew it, for the page to show while the game starts
// (web/page/first_look.js): one picture, for the settings it was drawn with, in this version's cache, so it
// goes with the version.
const FIRST_FRAME = 'first-frame.rgba';

self.addEventListener('message', (e) => {
  if (e.data === 'take over') {
    self.skipWaiting();
  } else if (e.data && e.data.firstFrame instanceof ArrayBuffer) {
    e.waitUntil(caches.open(CACHE).then((c) => c.put(FIRST_FRAME, new Response(e.data.firstFrame, {
      headers: {'Content-Type': 'application/octet-stream',
                'X-Plontrik-For': encodeURIComponent(e.data.for)},
    }))));
  }
});

self.addEventListener('activate', (e) => {
  e.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('plontrik-') && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (e) => {
  const url = new URL(e.request.url);
  if (e.request.method !== 'GET' || url.origin !== location.origin) return;
  // The tests' page and a shared link may carry a query; the files are the same.
  const kept = url.pathname.endsWith('/' + FIRST_FRAME);
  e.respondWith(caches.open(CACHE)
                    .then((c) => c.match(e.request, {ignoreSearch: true}))
                    .then((r) => r || (kept ? new Response(null, {status: 404}) : fetch(e.request))));
});
