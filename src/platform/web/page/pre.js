// The page's side of the game, run before it starts (emcc --pre-js). It hands the game its
// command line, language, data folder and sizes, writes the data folder back to IndexedDB
// after changes, and answers the game's calls (library.js): new tabs, pictures, frames.
//
// For tests and people: index.html?args=--seed%207%20--scene%20GameDressUp passes command-line
// options; Module.frames counts the frames run and drawn; Module.whenFrames(n) resolves once
// n more frames have been drawn; Module.openedUrls lists the addresses opened; Module.storage
// says "indexeddb", "read-only" or "full"; Module.errors holds the game's error lines; the page
// gets a "dressup-frame" event per drawn frame (detail: the counts).
if (typeof document !== 'undefined') {
  (function () {
    var DATA = '/data';
    var params = new URLSearchParams(location.search);
    var args = [];
    (params.get('args') || '').split(/\s+/).forEach(function (a) { if (a) args.push(a); });
    Module.arguments = (Module.arguments || []).concat(args);
    Module.frames = { run: 0, drawn: 0 };
    Module.openedUrls = [];
    Module.storage = 'indexeddb';
    // The game's own errors ("dressup: ..."), kept for tests; one that stops the game before its
    // first frame is shown in place of the loading bar rather than leaving an empty page.
    Module.errors = [];
    Module.printErr = function (text) {
      console.error(text);
      if (!/^dressup: /.test(text)) return;
      Module.errors.push(text);
      var loading = document.getElementById('loading');
      if (loading && Module.frames.drawn === 0) loading.textContent = text;
    };

    var waiters = [];
    Module.whenFrames = function (n) {
      var target = Module.frames.drawn + (n || 1);
      return new Promise(function (resolve) { waiters.push({ target: target, resolve: resolve }); });
    };
    Module.dressupFrameDone = function (drawn) {
      Module.frames.run++;
      if (!drawn) return;
      Module.frames.drawn++;
      if (Module.frames.drawn === 1) {
        Module.firstFrameMs = performance.now();
        document.documentElement.classList.add('running');
      }
      waiters = waiters.filter(function (w) {
        if (Module.frames.drawn < w.target) return true;
        w.resolve(Module.frames.drawn);
        return false;
      });
      window.dispatchEvent(new CustomEvent('dressup-frame', { detail: Module.frames }));
    };

    // Browsers open tabs only within the player's own gesture. The game asks in the frame
    // after the tap, which still counts as the tap's; a browser that disagrees gets the
    // address opened by the next touch, which is a gesture of its own.
    var pendingUrl = null;
    function openTab(url) {
      var w = window.open(url, '_blank');
      if (w) {
        try { w.opener = null; } catch (e) {}
      }
      return !!w;
    }
    Module.dressupOpen = function (url) {
      Module.openedUrls.push(url);
      if (!openTab(url)) pendingUrl = url;
    };
    ['pointerup', 'touchend', 'click'].forEach(function (type) {
      window.addEventListener(type, function () {
        if (pendingUrl === null) return;
        var url = pendingUrl;
        pendingUrl = null;
        openTab(url);
      }, true);
    });

    // A picture is kept where a browser keeps files: the share sheet on a phone's home-screen
    // app (which has no downloads), else the downloads. The text says where, for the popup.
    Module.dressupOfferPicture = function (path) {
      var name = path.split('/').pop();
      var bytes;
      try { bytes = FS.readFile(path); } catch (e) { return ''; }
      try { FS.unlink(path); } catch (e) {}
      var blob = new Blob([bytes], { type: 'image/png' });
      var standalone = window.matchMedia && window.matchMedia('(display-mode: standalone)').matches;
      if (standalone && navigator.canShare) {
        var file = new File([blob], name, { type: 'image/png' });
        if (navigator.canShare({ files: [file] })) {
          navigator.share({ files: [file] }).catch(function () {});
          return 'the share sheet (' + name + ')';
        }
      }
      var a = document.createElement('a');
      a.href = URL.createObjectURL(blob);
      a.download = name;
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(function () { URL.revokeObjectURL(a.href); }, 60000);
      return 'Downloads (' + name + ')';
    };

    // Where the game looks for its folders and its language.
    Module.preRun = (Module.preRun || []).concat([function () {
      ENV.SDL_VIDEODRIVER = 'emscripten';
      // The game hears touches as touches; SDL's copy of each as a mouse click would tap twice.
      ENV.SDL_TOUCH_MOUSE_EVENTS = '0';
      ENV.XDG_DATA_HOME = DATA;
      ENV.XDG_PICTURES_DIR = '/pictures';
      var lang = (navigator.languages && navigator.languages[0]) || navigator.language || '';
      if (lang) ENV.LANG = lang.replace('-', '_') + '.UTF-8';
      FS.mkdir('/pictures');
      mountData();
      // A lost WebGL context (a phone freeing its GPU for another app) comes back only when
      // its loss is taken; the game then draws every picture again.
      var canvas = Module.canvas;
      if (canvas) {
        canvas.addEventListener('webglcontextlost', function (e) { e.preventDefault(); }, false);
        canvas.addEventListener('webglcontextrestored', function () { Module._dressup_context_restored(); }, false);
      }
    }]);

    // The data folder is IndexedDB, read in full before the game starts. A browser that
    // refuses it gets a folder that cannot be written: the game plays on with nothing saved,
    // and says so as it does on a read-only disk.
    function readOnly(why) {
      Module.storage = 'read-only';
      console.warn('dressup: the saved game cannot be kept in this browser (' + why + ')');
      try { FS.mkdir(DATA + '/dressup'); } catch (e) {}
      FS.chmod(DATA + '/dressup', 365); // 0555
      FS.chmod(DATA, 365);
    }
    function mountData() {
      FS.mkdir(DATA);
      if (typeof indexedDB === 'undefined' || !indexedDB) {
        readOnly('no IndexedDB');
        return;
      }
      FS.mount(IDBFS, {}, DATA);
      addRunDependency('dressup-data');
      FS.syncfs(true, function (err) {
        if (err) readOnly(String(err && (err.name || err.message) || err));
        else watchData();
        removeRunDependency('dressup-data');
      });
    }

    // Every change below the data folder is written back shortly after (several changes in a
    // row, once), and at once when the page is hidden or left, so a closed tab loses nothing.
    var dirty = false, syncing = false, timer = null, firstDirty = 0;
    var QUIET_MS = 250, LONGEST_MS = 2000;
    // The log is written as the game goes: it is kept with the next change, not on its own.
    function underData(path) {
      return typeof path === 'string' && path.indexOf(DATA + '/') === 0 && !/\.log$/.test(path);
    }
    function changed(path) {
      if (!underData(path)) return;
      var now = Date.now();
      if (!dirty) firstDirty = now;
      dirty = true;
      if (timer) clearTimeout(timer);
      timer = setTimeout(sync, Math.max(0, Math.min(QUIET_MS, firstDirty + LONGEST_MS - now)));
    }
    function sync() {
      if (timer) { clearTimeout(timer); timer = null; }
      if (!dirty || syncing || Module.storage === 'read-only') return;
      dirty = false;
      syncing = true;
      FS.syncfs(false, function (err) {
        syncing = false;
        if (err) {
          var why = String(err && (err.name || err.message) || err);
          if (Module.storage !== 'full')
            console.warn('dressup: the saved game cannot be written (' + why +
              '); playing on with what it holds, but changes will not be saved');
          Module.storage = 'full';
          return;
        }
        Module.storage = 'indexeddb';
        if (dirty) sync();
      });
    }
    Module.syncData = sync;
    function watchData() {
      function wrap(name, pathOf) {
        var original = FS[name];
        FS[name] = function () {
          var result = original.apply(FS, arguments);
          changed(pathOf.apply(null, arguments));
          return result;
        };
      }
      var streamPath = function (stream) { return stream && stream.path; };
      wrap('write', streamPath);
      wrap('close', function (stream) { return stream && (stream.flags & 3) ? stream.path : null; });
      wrap('ftruncate', function (fd) { var s = FS.getStream(fd); return s && s.path; });
      wrap('truncate', function (path) { return typeof path === 'string' ? path : null; });
      ['unlink', 'rmdir', 'mkdir', 'rename', 'symlink'].forEach(function (name) {
        wrap(name, function (path) { return path; });
      });
      window.addEventListener('pagehide', sync);
      document.addEventListener('visibilitychange', function () {
        if (document.visibilityState === 'hidden') sync();
      });
    }
  })();
}
