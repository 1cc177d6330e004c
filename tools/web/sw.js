// Keeps the game's files so that it starts without the network after the first visit. The
// cache's name carries the build's stamp: a new build replaces every file at once, never a
// mix of old and new.
const CACHE = 'shiverhall-@BUILD_STAMP@';
const FILES = ['shiverhall.html', 'shiverhall.js', 'shiverhall.wasm', 'shiverhall.data', 'manifest.webmanifest'];

self.addEventListener('install', event => {
  event.waitUntil(caches.open(CACHE).then(cache => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => {
  event.waitUntil(caches.keys()
    .then(names => Promise.all(names.filter(n => n.startsWith('shiverhall-') && n !== CACHE).map(n => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The network first (a fresh build is seen at once), the kept copy when it does not answer.
self.addEventListener('fetch', event => {
  if (event.request.method !== 'GET') return;
  event.respondWith(fetch(event.request).then(response => {
    if (response.ok && FILES.some(f => new URL(event.request.url).pathname.endsWith('/' + f))) {
      const copy = response.clone();
      caches.open(CACHE).then(cache => cache.put(event.request, copy));
    }
    return response;
  }).catch(() => caches.match(event.request, { ignoreSearch: true })
    .then(hit => hit || new Response('offline', { status: 503 }))));
});
