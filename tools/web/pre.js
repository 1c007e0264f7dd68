// Before the game starts: the files it saved last time come back from the
// browser's storage into its working folder, and the pack is fetched beside
// them. While it runs, every file it writes whole there (settings, records,
// replays, the log) is copied to the storage whole.
//
// index.html?replay=PATH (a replay file served beside the page) watches that
// replay as `kestrelune --replay` does: it is fetched with the pack into a
// folder of its own, never stored, and when playback is over the page logs
// the state lines the runner's --state prints (Module.replayReport keeps them).
(function() {
  var url = new URLSearchParams(window.location.search).get('replay');
  if (!url) return;
  var name = url.split('/').pop().replace(/[^A-Za-z0-9._-]/g, '_') || 'replay';
  Module['replayUrl'] = url;
  Module['replayPath'] = '/watched/' + name;
  Module['arguments'] = ['--replay', Module['replayPath']];
})();

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  var home = '/kestrelune';    // the working folder, in memory
  var saved = '/saved';        // kept in IndexedDB
  var packName = 'orvalde.dat';
  FS.mkdir(home);
  FS.mkdir(saved);
  FS.mount(IDBFS, {}, saved);
  FS.chdir(home);

  var copied = {};  // path -> modification time last copied
  // The folder's files and those of the folders in it (replays/), by path.
  function files(folder) {
    var found = [];
    FS.readdir(folder).forEach(function(name) {
      if (name === '.' || name === '..' || name === packName) return;
      var mode = FS.stat(folder + '/' + name).mode;
      if (FS.isFile(mode)) found.push(name);
      if (!FS.isDir(mode)) return;
      FS.readdir(folder + '/' + name).forEach(function(inner) {
        var path = name + '/' + inner;
        if (FS.isFile(FS.stat(folder + '/' + path).mode)) found.push(path);
      });
    });
    return found;
  }
  function copy(from, to, path) {
    var slash = path.indexOf('/');
    if (slash > 0 && !FS.analyzePath(to + '/' + path.slice(0, slash)).exists) FS.mkdir(to + '/' + path.slice(0, slash));
    FS.writeFile(to + '/' + path, FS.readFile(from + '/' + path));
  }

  function fetchBytes(url) {
    if (!url) return Promise.resolve(null);
    return fetch(url).then(function(response) {
      return response.ok ? response.arrayBuffer() : null;
    }).catch(function() {
      return null;
    }).then(function(data) {
      return data ? new Uint8Array(data) : null;
    });
  }

  var syncing = false;
  function save() {
    if (syncing) return;
    var changed = false;
    var present = {};
    files(home).forEach(function(name) {
      present[name] = true;
      var time = FS.stat(home + '/' + name).mtime.getTime();
      if (copied[name] === time) return;
      copy(home, saved, name);
      copied[name] = time;
      changed = true;
    });
    files(saved).forEach(function(name) {
      if (present[name]) return;
      FS.unlink(saved + '/' + name);
      delete copied[name];
      changed = true;
    });
    if (!changed) return;
    syncing = true;
    FS.syncfs(false, function(error) {
      syncing = false;
      if (error) console.warn('Saving to the browser storage failed: ' + error);
    });
  }

  addRunDependency('kestrelune-files');
  FS.syncfs(true, function(error) {
    if (error) console.warn('The browser storage could not be read: ' + error);
    files(saved).forEach(function(name) {
      copy(saved, home, name);
      copied[name] = FS.stat(home + '/' + name).mtime.getTime();
    });
    Promise.all([fetchBytes(Module['packUrl'] || packName), fetchBytes(Module['replayUrl'])]).then(function(got) {
      // Without the pack the game says what the desktop says; without the
      // replay, that it cannot read it.
      if (got[0]) FS.writeFile(home + '/' + packName, got[0]);
      if (Module['replayPath']) {
        FS.mkdir('/watched');
        if (got[1]) FS.writeFile(Module['replayPath'], got[1]);
        var watch = setInterval(function() {
          if (!Module['calledRun'] || !Module['_kl_page_replay_end']()) return;
          clearInterval(watch);
          Module['replayReport'] = UTF8ToString(Module['_kl_page_replay_report']());
          Module['replayReport'].trim().split('\n').forEach(function(line) { console.log(line); });
        }, 250);
      }
      setInterval(save, 1000);
      window.addEventListener('pagehide', save);
      document.addEventListener('visibilitychange', save);
      removeRunDependency('kestrelune-files');
    });
  });
});
