// The page's side of the browser build, run before the game's module starts.
//
// - One game per browser profile: the page takes a Web Lock for as long as it lives; a second
//   tab finds it taken, says so in one line and starts nothing.
// - The stores live in memory under /data while the game runs and in the browser's IndexedDB
//   between runs: they are read in before main, and written back (every file of /data, in one
//   transaction that waits for the disk) after each frame in which SQLite made one durable. The
//   game shows that frame only once the write is done.
// - window.cardroom: `ready`, a Promise that resolves once the first frame is drawn, and
//   `driver(line)`, a Promise of the one-line JSON reply of the automation driver's command.

(function () {
  'use strict';
  const kDatabase = 'cardroom';
  const kFiles = 'files';
  const kDataDir = '/data';
  const kLock = 'cardroom-game';

  let resolveReady;
  let rejectReady;
  const ready = new Promise(function (resolve, reject) {
    resolveReady = resolve;
    rejectReady = reject;
  });
  // A page that never starts says why through the Promise; nobody needs to have asked.
  ready.catch(function () {});
  let database = null;
  // The names kept in the browser's storage, so a file moved aside in /data is kept too and a
  // file no longer there is dropped.
  let kept = new Set();
  let writing = Promise.resolve();
  // Lets go of the one-tab lock, once the game has ended.
  let releaseLock = function () {};
  let commands = Promise.resolve();

  let hideLater = 0;
  // A line over the game: one that ends it stays, a notice goes after a few seconds.
  function say(text, stays) {
    const box = document.getElementById('message');
    if (box) {
      box.textContent = text;
      box.hidden = false;
      clearTimeout(hideLater);
      if (!stays) hideLater = setTimeout(function () { box.hidden = true; }, 8000);
    }
    console.log('cardroom: ' + text);
  }

  function refuse(text) {
    say(text, true);
    // A page that runs no game plays no sound.
    if (Module.SDL2 && Module.SDL2.audioContext) Module.SDL2.audioContext.close().catch(function () {});
    rejectReady(new Error(text));
  }

  function request(r) {
    return new Promise(function (resolve, reject) {
      r.onsuccess = function () { resolve(r.result); };
      r.onerror = function () { reject(r.error); };
    });
  }

  function finished(tx) {
    return new Promise(function (resolve, reject) {
      tx.oncomplete = function () { resolve(); };
      tx.onabort = function () { reject(tx.error || new Error('the write was aborted')); };
      tx.onerror = function () { reject(tx.error); };
    });
  }

  function openDatabase() {
    if (!self.indexedDB) return Promise.reject(new Error('this browser has no IndexedDB'));
    const open = indexedDB.open(kDatabase, 1);
    open.onupgradeneeded = function () { open.result.createObjectStore(kFiles); };
    return request(open);
  }

  // The lock file and SQLite's journals are the running game's own; the rest is kept.
  function keeps(name) {
    return name !== 'cardroom.lock' && !/-(journal|wal|shm)$/.test(name);
  }

  async function readStores() {
    database = await openDatabase();
    const tx = database.transaction(kFiles, 'readonly');
    const store = tx.objectStore(kFiles);
    const names = await request(store.getAllKeys());
    const contents = await request(store.getAll());
    FS.mkdir(kDataDir);
    names.forEach(function (name, i) {
      if (typeof name !== 'string' || name.indexOf('/') >= 0 || !keeps(name)) return;
      FS.writeFile(kDataDir + '/' + name, new Uint8Array(contents[i]));
      kept.add(name);
    });
  }

  async function writeStores(synced) {
    const names = FS.readdir(kDataDir).filter(function (n) {
      return n !== '.' && n !== '..' && keeps(n) && FS.isFile(FS.stat(kDataDir + '/' + n).mode);
    });
    const tx = database.transaction(kFiles, 'readwrite', { durability: 'strict' });
    const store = tx.objectStore(kFiles);
    names.forEach(function (name) {
      if (synced.indexOf(kDataDir + '/' + name) >= 0 || !kept.has(name)) {
        store.put(FS.readFile(kDataDir + '/' + name), name);
      }
    });
    kept.forEach(function (name) {
      if (names.indexOf(name) < 0) store.delete(name);
    });
    await finished(tx);
    kept = new Set(names);
  }

  async function takeLock() {
    if (!navigator.locks) {
      // Without Web Locks (a page not served from a secure origin) two tabs cannot be told apart.
      console.warn('cardroom: this browser has no Web Locks; a second tab would not be refused');
      return true;
    }
    return new Promise(function (resolve) {
      navigator.locks.request(kLock, { ifAvailable: true }, function (lock) {
        resolve(lock !== null);
        // Held for as long as the game runs in this page.
        return lock ? new Promise(function (release) { releaseLock = release; }) : undefined;
      });
    });
  }

  async function start() {
    if (!(await takeLock())) {
      refuse('cardroom is already open in another tab of this browser.');
      return false;
    }
    try {
      await readStores();
    } catch (e) {
      refuse('cardroom cannot keep your balance: this browser refuses it storage (' + e + '). ' +
             'Allow this site to store data, then reload.');
      return false;
    }
    return true;
  }

  // The device's language, and what the address asks for (lang, seed, ads: for tests and demos).
  function queryArguments() {
    const query = new URLSearchParams(location.search);
    const lang = query.get('lang') || (navigator.languages && navigator.languages[0]) || navigator.language || 'en';
    const args = ['--lang', lang];
    ['seed', 'ads'].forEach(function (name) {
      if (query.has(name)) args.push('--' + name, query.get(name));
    });
    return args;
  }

  // The game asks for no browser frames while it has nothing to do; any input wakes it. SDL reads
  // the input in listeners of its own, which run after these and queue it for that frame.
  ['mousedown', 'mouseup', 'mousemove', 'wheel', 'touchstart', 'touchmove', 'touchend', 'touchcancel',
    'keydown', 'keyup', 'keypress', 'focus', 'blur', 'resize', 'visibilitychange'].forEach(function (type) {
    window.addEventListener(type, function () {
      if (Module.calledRun && Module._cardroom_wake) Module._cardroom_wake();
    }, { capture: true, passive: true });
  });

  // The sound device's audio context is made while the page waits for its storage: making one
  // takes the main thread a tenth of a second, which inside a frame would hold it up. SDL takes
  // the context it finds. Browsers start a context suspended until the player's first touch or
  // key, so it is resumed on each until it runs.
  function prepareAudio() {
    const Context = self.AudioContext || self.webkitAudioContext;
    if (!Context) return;
    let context;
    try {
      context = new Context();
    } catch (e) {
      console.warn('cardroom: no audio context yet (' + e + '); the game makes one when it plays');
      return;
    }
    Module.SDL2 = Module.SDL2 || {};
    Module.SDL2.audioContext = context;
    // Once it has run, the game alone holds and resumes it (it holds it while the sound is off).
    const gestures = ['touchstart', 'touchend', 'mousedown', 'keydown', 'pointerup'];
    const done = function () {
      gestures.forEach(function (type) { window.removeEventListener(type, resume, true); });
    };
    const resume = function () {
      if (context.state === 'closed') return done();
      context.resume().then(done, function () {});
    };
    gestures.forEach(function (type) { window.addEventListener(type, resume, true); });
  }

  Module.canvas = document.getElementById('canvas');
  Module.arguments = queryArguments();
  Module.printErr = function (text) { console.error(text); };
  Module.preRun = (Module.preRun || []).concat([function () {
    addRunDependency('cardroom-stores');
    start().then(function (ok) {
      if (ok) removeRunDependency('cardroom-stores');
    });
    prepareAudio();
  }]);

  Module.cardroomFirstFrame = function () { resolveReady(); };
  Module.cardroomEnded = function (why) {
    refuse(why || 'cardroom has ended. Reload the page to play again.');
    // What the game wrote is on its way to the storage; another tab may start once it is.
    writing.then(function () { releaseLock(); });
  };
  // Writes follow one another in the order they were asked for; the game learns of each, and
  // whether it was the last one asked for so far.
  let writes = 0;
  Module.cardroomPersist = function (synced) {
    const number = ++writes;
    writing = writing.then(function () { return writeStores(synced); }).then(function () {
      Module._cardroom_persisted(1, number === writes ? 1 : 0);
    }, function (e) {
      console.error('cardroom: the stores could not be written: ' + e);
      say('cardroom could not save to this browser\'s storage: ' + e);
      Module._cardroom_persisted(0, number === writes ? 1 : 0);
    });
  };

  function driver(line) {
    const run = async function () {
      await ready;
      await writing;
      const reply = Module.ccall('cardroom_driver', 'string', ['string'], [String(line)]);
      // A command that booked chips answers once they are on disk.
      await writing;
      return reply;
    };
    const reply = commands.then(run);
    commands = reply.catch(function () {});
    return reply;
  }

  window.cardroom = { ready: ready, driver: driver };
})();
