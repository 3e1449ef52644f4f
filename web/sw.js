// Keeps the whole site for offline play: cached on the first visit, served from the cache after,
// and replaced by the next version's cache (the version line below changes with every build).
const VERSION = '@VERSION@';
const CACHE = 'safehands-' + VERSION;
const FILES = [@FILES@];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('safehands-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const req = event.request;
  if (req.method !== 'GET' || new URL(req.url).origin !== self.location.origin) return;
  // The page itself by its plain address, whatever its ?lang= or ?seed=.
  const key = req.mode === 'navigate' ? new URL('index.html', self.location).href : req;
  event.respondWith(caches.open(CACHE).then((c) => c.match(key, {ignoreSearch: req.mode === 'navigate'}).then((hit) => {
    if (hit) return hit;
    return fetch(req).then((res) => {
      // What was not cached at install (the Chinese and Korean font) is kept once fetched.
      if (res.ok && res.type === 'basic') c.put(req, res.clone());
      return res;
    });
  })));
});
