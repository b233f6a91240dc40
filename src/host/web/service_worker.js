// The page's service worker: it keeps the page, its script and its program, so the game plays
// offline after the first visit. Each build names its cache after itself (pack_page.py writes
// the name in), so a new build is a new worker: the browser installs it on the next visit, it
// fills its own cache and drops the old one, and the visit after plays the new build.
const CACHE = 'velixor-@BUILD@';
const FILES = @FILES@;

self.addEventListener('install', function (event) {
  // Past the browser's own cache: what is kept is this build's.
  const requests = FILES.map(function (file) { return new Request(file, { cache: 'reload' }); });
  event.waitUntil(caches.open(CACHE).then(function (cache) { return cache.addAll(requests); })
                      .then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.startsWith('velixor-') && name !== CACHE;
    }).map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

// The kept files first, the network for anything else; the address's choices (?computer=…)
// are the same page.
self.addEventListener('fetch', function (event) {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(request, { ignoreSearch: true });
  }).then(function (kept) { return kept || fetch(request); }));
});
