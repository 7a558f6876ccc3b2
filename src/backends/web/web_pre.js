// Runs before the game starts: the preferences folder lives in IndexedDB, so the game
// waits until its saved files are back in place.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('saved-preferences');
  FS.syncfs(true, function (err) {
    if (err) console.warn('farmhurdles: browser storage unavailable, progress will not be kept: ' + err);
    removeRunDependency('saved-preferences');
  });
});
