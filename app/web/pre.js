// Runs before the game starts: brings back the saved folder from the browser's storage, and
// lets the page's sound start at the first tap.

// SDL keeps the preference file under /libsdl/; that folder lives in IndexedDB.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/libsdl');
  FS.mount(IDBFS, {}, '/libsdl');
  addRunDependency('saved-progress');
  FS.syncfs(true, function (err) {
    if (err) console.warn('saved progress could not be read from the browser storage:', err);
    removeRunDependency('saved-progress');
  });
});

// One write to the browser storage at a time; asks made meanwhile become one more write.
(function () {
  var writing = false, again = false;
  Module.saveStorage = function () {
    if (writing) { again = true; return; }
    writing = true;
    FS.syncfs(false, function (err) {
      writing = false;
      if (err) console.warn('saved progress could not be written to the browser storage:', err);
      if (again) { again = false; Module.saveStorage(); }
    });
  };
  Module.storageBusy = function () { return writing || again; };
})();

// Phones let sound start only in a tap's end (touchend, pointerup), not its start.
(function () {
  function audio() { return Module.SDL2 && Module.SDL2.audioContext; }
  function unlock() {
    var a = audio();
    if (a && a.state === 'suspended' && !document.hidden) a.resume();
  }
  ['touchend', 'pointerup', 'mouseup', 'keydown'].forEach(function (type) {
    document.addEventListener(type, unlock, true);
  });
  // Silence while the tab is hidden; the game itself pauses the fight.
  document.addEventListener('visibilitychange', function () {
    var a = audio();
    if (!a) return;
    if (document.hidden) a.suspend();
    else a.resume();  // before the first tap the browser keeps it waiting
  });
})();
