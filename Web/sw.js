// The service worker: keeps every file of the site for offline play.
//
// Install fetches the whole list (written in by tools/assemble-site.mjs) into a cache named
// after the build's version; activate drops the caches of older versions. Requests are
// answered from the cache first (the query is ignored, so "?lang=en" opens offline too) and
// from the network otherwise; a successful network answer for a file of the site is kept.
const VERSION = '__TAVLO_VERSION__';
const FILES = ["__TAVLO_FILES__"];
const CACHE = 'tavlo-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('tavlo-') && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    caches.open(CACHE).then((cache) =>
      cache.match(request, { ignoreSearch: true }).then((hit) => {
        if (hit) return hit;
        return fetch(request).then((response) => {
          if (response.ok && response.type === 'basic') cache.put(request, response.clone());
          return response;
        });
      })));
});

// The page asks whether everything is kept (tests, and the page's "ready offline" mark).
self.addEventListener('message', (event) => {
  if (!event.data || event.data.type !== 'tavlo-offline-ready?') return;
  caches.open(CACHE)
    .then((cache) => Promise.all(FILES.map((f) => cache.match(f, { ignoreSearch: true }))))
    .then((hits) => event.source.postMessage({
      type: 'tavlo-offline-ready', version: VERSION, kept: hits.filter(Boolean).length, total: FILES.length,
    }));
});
