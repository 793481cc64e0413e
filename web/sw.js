// The game offline: every file of this build is kept in a cache named by the build's version
// (web/pack.mjs writes both in). The page is asked of the network first, so a new build shows
// on the next visit, and comes from the cache when there is no network; the game's files carry
// their content's hash in their names, so the cache answers for them without asking. A new
// build's worker fills its own cache, takes over at once and drops the old caches: an old page
// still running has all its files already, a new page loads only new ones.
"use strict";
const VERSION = /*VERSION*/"dev";
const FILES = /*FILES*/[];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(VERSION).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys())
      if (key !== VERSION && key.startsWith("decoy-")) await caches.delete(key);
    await self.clients.claim();
  })());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== "GET" || url.origin !== location.origin) return;
  if (request.mode === "navigate") {
    event.respondWith((async () => {
      try {
        // The page is the same whatever its query (the game reads that): one address to ask
        // for, so the browser's cache can answer "not modified".
        const fresh = await fetch("./");
        if (fresh.ok) (await caches.open(VERSION)).put("./", fresh.clone());
        return fresh;
      } catch (e) {
        const kept = await caches.match("./", { cacheName: VERSION });
        if (kept) return kept;
        throw e;
      }
    })());
    return;
  }
  event.respondWith(caches.match(request, { cacheName: VERSION, ignoreSearch: true })
    .then((kept) => kept || fetch(request)));
});
