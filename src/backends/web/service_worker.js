// The page's offline copy: every file of one build is kept in a cache named after that
// build, so after one visit the farm loads and plays without a network. web/build.sh fills
// in the build's name (a hash of its files). A new build fills its own cache while the
// old one goes on serving the open pages; it takes over once they are all closed and then
// deletes the old cache, so a page never mixes two builds' files.
var kBuild = '@BUILD@';
var kCache = 'farmhurdles-' + kBuild;
var kFiles = ['./', 'index.html', 'farmhurdles.js', 'farmhurdles.wasm', 'farmhurdles.data',
              'manifest.webmanifest', 'icon-192.png', 'icon-512.png', 'icon-maskable-512.png'];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(kCache).then(function (cache) {
    // Fresh from the server, never the browser's HTTP cache: the copy is one build.
    return cache.addAll(kFiles.map(function (f) { return new Request(f, {cache: 'reload'}); }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) { return n.indexOf('farmhurdles-') === 0 && n !== kCache; })
      .map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

// The build's own files come from its cache; anything else, or a file missing from the
// cache, from the network.
self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(kCache).then(function (cache) {
    return cache.match(request, {ignoreSearch: true}).then(function (hit) {
      return hit || fetch(request);
    });
  }));
});
