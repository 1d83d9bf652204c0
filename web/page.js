// The page around the game: the loading bar, saved progress in IndexedDB, the messages for a
// browser that cannot run it, and the few hooks the page's tests read (window.mechtown).
'use strict';

(function () {
  const loading = document.getElementById('loading');
  const loadingText = document.getElementById('loading-text');
  const loadingFill = document.getElementById('loading-fill');
  const canvas = document.getElementById('canvas');
  const saveDir = '/save';

  function fail(title, text) {
    loading.style.display = 'none';
    document.getElementById('failed-title').textContent = title;
    document.getElementById('failed-text').textContent = text;
    document.getElementById('failed').style.display = 'flex';
  }

  // Checked before the download: without WebGL 2 nothing can be drawn.
  const probe = document.createElement('canvas').getContext('webgl2');
  if (!probe) {
    fail('Mechtown needs WebGL 2',
         'This browser or device has WebGL 2 switched off or does not offer it. ' +
         'Try a current Chrome, Firefox or Safari, or turn on hardware acceleration.');
    return;
  }

  // Extra program arguments for tests and benchmarks: ?args=--mode,1,--level,1
  const params = new URLSearchParams(location.search);
  const extra = params.has('args') ? params.get('args').split(',').filter(a => a.length) : [];

  const log = [];
  const hooks = { log, flushes: 0, flushErrors: 0, ended: null, ready: false };
  window.mechtown = hooks;

  let syncing = false;
  let again = false;

  const Module = {
    canvas,
    arguments: ['--assets', '/assets', '--save', saveDir + '/progress.db'].concat(extra),
    print(text) { log.push(text); console.log(text); },
    printErr(text) { log.push(text); console.warn(text); },
    // The store's files are kept in memory while the game runs; each acknowledged write is
    // copied to IndexedDB at once. A write while a copy runs is taken by the copy after it.
    mechtownPersist() {
      if (syncing) { again = true; return; }
      syncing = true;
      Module.FS.syncfs(false, (error) => {
        syncing = false;
        if (error) { hooks.flushErrors++; console.warn('saving progress failed: ' + error); }
        else hooks.flushes++;
        if (again) { again = false; Module.mechtownPersist(); }
      });
    },
    onGameEnded(code) { hooks.ended = code; },
    preRun: [function () {
      // The saved progress comes back from IndexedDB before the game opens its store.
      Module.FS.mkdir(saveDir);
      Module.FS.mount(Module.IDBFS, {}, saveDir);
      Module.addRunDependency('saved-progress');
      Module.FS.syncfs(true, (error) => {
        if (error) console.warn('saved progress could not be read: ' + error);
        // Tests damage the saved files here, as a disk might between two plays.
        if (typeof window.mechtownBeforeGame === 'function') window.mechtownBeforeGame(Module.FS);
        Module.removeRunDependency('saved-progress');
      });
    }],
    onRuntimeInitialized() {
      hooks.ready = true;
      loading.style.display = 'none';
      canvas.focus();
    },
    // emscripten reports the data download as "Downloading data... (done/total)".
    setStatus(text) {
      if (!text) return;
      const m = text.match(/\((\d+(?:\.\d+)?)\/(\d+)\)/);
      if (m) {
        const done = Number(m[1]), total = Number(m[2]);
        loadingFill.style.width = (total > 0 ? Math.round(100 * done / total) : 0) + '%';
        loadingText.textContent = 'Loading… ' + (done / 1048576).toFixed(1) + ' of ' +
                                  (total / 1048576).toFixed(1) + ' MB';
      } else {
        loadingText.textContent = text;
      }
    },
    onAbort(what) { fail('Mechtown stopped', String(what)); },
  };
  window.Module = Module;

  // Sound starts with the first touch, click or key: browsers hold Web Audio until then.
  function startAudio() {
    const sdl = Module.SDL2;
    const context = sdl && sdl.audioContext;
    if (context && context.state === 'suspended') context.resume();
  }
  for (const kind of ['touchstart', 'touchend', 'mousedown', 'keydown']) {
    window.addEventListener(kind, startAudio, { capture: true, passive: true });
  }

  const script = document.createElement('script');
  script.src = 'mechtown.js';
  script.onerror = () => fail('Mechtown could not be loaded', 'The game files did not download; reload the page to try again.');
  document.body.appendChild(script);
})();
