// Starts the game in the page: checks for WebGL 2, keeps one game per browser profile, mounts the
// data folder from IndexedDB, copies it back after every commit and when the page is hidden or
// closed, and does what a phone's browser allows only after a tap (full screen, landscape, sound).
// What takes long starts first: the game's code is fetched and compiled, and its data fetched, from
// the page's first moment (index.html preloads them), while the page does its own checks.
(function () {
  'use strict';
  // Points of the start-up on the page's timeline, read by bench/web/run.js.
  function mark(name) { if (window.performance && performance.mark) performance.mark('safehands:' + name); }
  mark('page');
  var params = new URLSearchParams(window.location.search);
  var message = document.getElementById('message');
  var canvas = document.getElementById('canvas');

  function say(text) {
    message.textContent = text;
    message.style.display = 'flex';
    canvas.style.display = 'none';
  }
  function cannotLoad(what, e) {
    console.error('Safe Hands: ' + what + ' did not load (' + e + ')');
    // Code that does not compile is a browser too old for it (WebAssembly's exceptions), not the network.
    say(e instanceof WebAssembly.CompileError
      ? 'Safe Hands needs a newer browser than this one. Try a current Chrome, Firefox, Safari or Edge.'
      : 'Safe Hands could not be loaded. Check the connection and reload.');
  }

  // The code compiles as it arrives; a host that serves .wasm without its MIME type gets it compiled
  // from the whole download instead.
  function fetchOk(url) {
    return fetch(url, {credentials: 'same-origin'}).then(function (r) {
      if (!r.ok) throw new Error('HTTP ' + r.status + ' for ' + url);
      return r;
    });
  }
  var code = fetchOk('safehands-web.wasm').then(function (r) {
    if (!WebAssembly.compileStreaming) return r.arrayBuffer().then(function (b) { return WebAssembly.compile(b); });
    return WebAssembly.compileStreaming(r).catch(function (e) {
      if (e instanceof WebAssembly.CompileError) throw e;
      console.warn('Safe Hands: compiling while downloading failed (' + e + '); compiling the whole file');
      return fetchOk('safehands-web.wasm').then(function (r2) { return r2.arrayBuffer(); })
        .then(function (b) { return WebAssembly.compile(b); });
    });
  });
  code.then(function () { mark('wasm-compiled'); }, function () {});
  var data = fetchOk('safehands-web.data').then(function (r) { return r.arrayBuffer(); });
  data.then(function () { mark('data-fetched'); }, function () {});

  // The game's own context, made here while the code compiles: it is the check for WebGL 2, and the
  // game's window gets this same context from the canvas (whose first attributes hold: these are the
  // ones the window asks for, so change both together).
  var gl = canvas.getContext('webgl2', {alpha: false, depth: true, stencil: false, antialias: false});
  if (!gl) {
    say('Safe Hands needs WebGL 2, which this browser does not offer (or has turned off). ' +
        'Try a current Chrome, Firefox, Safari or Edge, or turn hardware acceleration on.');
    return;
  }

  // The offline copy is made once the game shows, so its downloads do not compete with the first ones.
  function keepOffline() {
    if (!('serviceWorker' in navigator) || window.location.protocol === 'file:') return;
    navigator.serviceWorker.register('sw.js').catch(function (e) {
      console.warn('Safe Hands: no offline copy (' + e + ')');
    });
  }

  var lang = (params.get('lang') || navigator.language || '').toLowerCase();
  var remembered = false;
  try { remembered = localStorage.getItem('safehands-cjk-font') === '1'; } catch (e) {}
  // Chinese and Korean by the address or the browser's language, or chosen in the game before.
  var wantsCjk = /^(zh|ko)/.test(lang) || remembered;
  var CJK_FONT = '/usr/share/fonts/truetype/wqy/wqy-microhei.ttc';
  var instantiated, wasmReady = new Promise(function (resolve) { instantiated = resolve; });
  var cjkFont = wantsCjk ? fetchOk('fonts/wqy-microhei.ttc').then(function (r) { return r.arrayBuffer(); }) : null;
  if (cjkFont) cjkFont.catch(function () {});  // told once the game's files are in (below)
  var DATA = '/data';

  // The saves' database is opened from the first moment, as the runtime's IndexedDB file system
  // opens it (same name, version and store), and handed to it: reading the saves then waits less.
  var SAVES_VERSION = 21, savesDb = null, savesRead = false;
  try {
    var opening = indexedDB.open(DATA, SAVES_VERSION);
    opening.onupgradeneeded = function () {
      var db = opening.result;
      var store = db.objectStoreNames.contains('FILE_DATA') ? opening.transaction.objectStore('FILE_DATA')
                                                             : db.createObjectStore('FILE_DATA');
      if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', {unique: false});
    };
    opening.onsuccess = function () {
      if (savesRead) opening.result.close();  // too late: the runtime opened its own
      else savesDb = opening.result;
    };
    opening.onerror = function (e) { if (e && e.preventDefault) e.preventDefault(); };  // the runtime says so
  } catch (e) { /* the runtime meets the same refusal, and says so */ }

  // Saved data: IndexedDB copies of the data folder, one whole copy per sync (one IndexedDB
  // transaction, so a tab closed mid-copy keeps the previous whole state).
  var syncing = false, again = false, queued = false;
  function persist() {
    queued = false;
    if (!Module.FS || !Module.safehandsMounted) return;
    if (syncing) { again = true; return; }
    syncing = true;
    if (params.get('verbose') === '1') console.log('Safe Hands: copying the data folder to IndexedDB');
    Module.FS.syncfs(false, function (err) {
      syncing = false;
      if (err) {
        if (!Module.safehandsPersistFailing) console.warn('Safe Hands: progress cannot be saved right now (' + err + ')');
        Module.safehandsPersistFailing = true;
      } else {
        Module.safehandsPersistFailing = false;
      }
      if (again) { again = false; setTimeout(persist, 0); }
    });
  }

  var printLine = function (text) { console.log(text); };
  var compiled = null;
  window.Module = {
    canvas: canvas,
    // The code compiled since the page started, instantiated with what the runtime gives it.
    instantiateWasm: function (imports, done) {
      code.then(function (module) {
        compiled = module;
        return WebAssembly.instantiate(module, imports);
      }).then(function (instance) {
        mark('wasm-ready');
        done(instance, compiled);
        instantiated();
      }, function (e) { cannotLoad('the game\'s code', e); });
      return {};
    },
    // The data package fetched since the page started (the script is added once it is here).
    getPreloadedPackage: function () {
      var bytes = Module.safehandsData || null;
      Module.safehandsData = null;  // the runtime copies it into its files
      return bytes;
    },
    print: printLine,
    // The developer log (?verbose=1), one console line per log line; failures also come as page errors.
    printErr: printLine,
    safehandsPersist: function () {
      if (!queued) setTimeout(persist, 0);
      queued = true;
    },
    // Whether every commit so far has reached IndexedDB (tests wait for it before a reload).
    safehandsSaved: function () { return !queued && !syncing && !again; },
    safehandsPersistFailing: false,
    safehandsCannotStart: function (why) { say('Safe Hands cannot start: ' + why); },
    safehandsOnFirstFrame: function () {
      mark('shown');
      setTimeout(keepOffline, 0);
    },
    // As soon as the runtime's script has run, while the code is still compiling: the saves are read
    // from IndexedDB, and the game's main waits for them (nothing reads a save before it is there).
    preInit: [function () {
      Module.ENV.SAFEHANDS_ASSETS = '/assets';
      Module.ENV.HOME = '/data';
      var FS = Module.FS;
      FS.mkdir(DATA);
      FS.mount(Module.IDBFS, {}, DATA);
      savesRead = true;
      if (savesDb && Module.IDBFS.DB_VERSION === SAVES_VERSION && Module.IDBFS.dbs && !Module.IDBFS.dbs[DATA]) {
        Module.IDBFS.dbs[DATA] = savesDb;
      }
      Module.addRunDependency('safehands-data');
      // The file system writes through the wasm's memory, which exists only once the code is
      // instantiated: saves read sooner would fail to be written into it (and the game would play
      // from memory), and so would a font that comes sooner. Both wait for it.
      wasmReady.then(function () {
        FS.syncfs(true, function (err) {
          if (err) {
            console.warn('Safe Hands: saved progress cannot be read (' + err + '); playing from memory');
            Module.safehandsPersistFailing = true;
          }
          Module.safehandsMounted = true;
          mark('saves-read');
          Module.removeRunDependency('safehands-data');
        });
      });
      // Chinese and Korean need a font of their own, fetched only for them (and kept offline after).
      if (wantsCjk) {
        Module.addRunDependency('safehands-cjk');
        Promise.all([cjkFont, wasmReady]).then(function (got) {
          var bytes = got[0];
          FS.mkdirTree('/usr/share/fonts/truetype/wqy');
          FS.writeFile(CJK_FONT, new Uint8Array(bytes));
        }).catch(function (e) {
          console.warn('Safe Hands: the Chinese and Korean font did not load (' + e + ')');
        }).finally(function () { Module.removeRunDependency('safehands-cjk'); });
      }
    }],
  };

  document.addEventListener('visibilitychange', function () {
    if (!Module.calledRun) return;
    if (document.hidden) {
      Module._SafeHandsPageHidden();
      persist();
    } else {
      Module._SafeHandsPageShown();
    }
  });
  window.addEventListener('pagehide', persist);

  // What a browser grants only after a tap: full screen, the landscape lock, sound.
  var tapped = false;
  function firstTap() {
    if (tapped) return;
    tapped = true;
    var el = document.documentElement;
    var full = el.requestFullscreen ? el.requestFullscreen({navigationUI: 'hide'}) : null;
    Promise.resolve(full).then(function () {
      if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
    }).catch(function () { /* not allowed here: the page plays as it is */ });
    var ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume();
  }
  canvas.addEventListener('pointerup', firstTap);
  canvas.addEventListener('touchend', firstTap);

  function start() {
    mark('engine');
    data.then(function (bytes) {
      Module.safehandsData = bytes;
      var s = document.createElement('script');
      s.src = 'safehands-web.js';
      s.onerror = function (e) { cannotLoad('safehands-web.js', e.type); };
      document.body.appendChild(s);
    }, function (e) { cannotLoad('the game\'s data', e); });
  }

  // One game per saved data: a second tab would write its own coins over the first one's.
  if (navigator.locks && navigator.locks.request) {
    navigator.locks.request('safehands-data', {ifAvailable: true}, function (lock) {
      if (!lock) {
        savesRead = true;  // not by this page: its early connection is let go
        if (savesDb) savesDb.close();
        say('Safe Hands is already open in another tab or window. Close it there, then reload this page.');
        return;
      }
      start();
      return new Promise(function () {});  // held for the life of the page
    });
  } else {
    start();
  }
})();
