// Runs before the game starts: the preferences folder lives in IndexedDB, so the game
// waits until its saved files are back in place. Where the browser has no IndexedDB, or
// refuses it, or never answers, the game starts anyway with its progress in memory and
// the page tells the player once that it will not be kept.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  // 'pending' until IndexedDB answers, then 'kept' or 'memory'.
  Module['storage'] = 'pending';
  FS.mkdir('/data');
  var waiting = true;
  addRunDependency('saved-preferences');
  function done(kept, why) {
    if (!waiting) return;
    waiting = false;
    Module['storage'] = kept ? 'kept' : 'memory';
    if (!kept) {
      console.warn('farmhurdles: browser storage unavailable, progress will not be kept: ' + why);
      if (Module['storageLost']) Module['storageLost'](false);
    }
    removeRunDependency('saved-preferences');
  }
  // A blocked or stuck database (another tab upgrading it, a private window on some
  // phones) must not keep the farm dark.
  var timer = setTimeout(function () { done(false, 'no answer from IndexedDB'); }, 4000);
  try {
    if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('no IndexedDB');
    FS.mount(IDBFS, {}, '/data');
    FS.syncfs(true, function (err) {
      clearTimeout(timer);
      done(!err, err);
    });
  } catch (e) {
    clearTimeout(timer);
    done(false, e && e.message || e);
  }
});
