// Keeps one version of the site for playing offline. scripts/build-web writes the version (from the
// files' contents) and the list of files; a site served with another version is a new sw.js, which
// the browser installs beside the running one.
"use strict";
const VERSION = "@VERSION@";
const FILES = [@FILES@];
const CACHE = "dig-and-build-" + VERSION;

// The whole site, fetched again from the server rather than from the browser's own cache, which
// may still hold an older version's files.
self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(["./"].concat(FILES).map((f) => new Request(f, { cache: "no-cache" })))));
});

// A new version waits while a page plays the old one, until that page has all it needs in memory
// and says so: a game must never mix the files of two versions.
self.addEventListener("message", (event) => {
  if (event.data === "take-over") self.skipWaiting();
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith("dig-and-build-") && n !== CACHE)
                                      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// Kept files come from the cache; the page's own address may carry options for the game.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(request, { ignoreSearch: true }))
    .then((kept) => kept || fetch(request)));
});
