// Before the game starts: the files it saved last time come back from the
// browser's storage into its working folder, and the pack is fetched beside
// them. While it runs, every file it writes whole there (settings, records,
// replays, the log) is copied to the storage whole.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  var home = '/kestrelune';    // the working folder, in memory
  var saved = '/saved';        // kept in IndexedDB
  var packName = 'orvalde.dat';
  FS.mkdir(home);
  FS.mkdir(saved);
  FS.mount(IDBFS, {}, saved);
  FS.chdir(home);

  var copied = {};  // name -> modification time last copied
  function files(folder) {
    return FS.readdir(folder).filter(function(name) {
      if (name === '.' || name === '..' || name === packName) return false;
      return FS.isFile(FS.stat(folder + '/' + name).mode);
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
      FS.writeFile(saved + '/' + name, FS.readFile(home + '/' + name));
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
      FS.writeFile(home + '/' + name, FS.readFile(saved + '/' + name));
      copied[name] = FS.stat(home + '/' + name).mtime.getTime();
    });
    var url = Module['packUrl'] || packName;
    fetch(url).then(function(response) {
      return response.ok ? response.arrayBuffer() : null;
    }).catch(function() {
      return null;
    }).then(function(data) {
      // Without the pack the game says what the desktop says.
      if (data) FS.writeFile(home + '/' + packName, new Uint8Array(data));
      setInterval(save, 1000);
      window.addEventListener('pagehide', save);
      document.addEventListener('visibilitychange', save);
      removeRunDependency('kestrelune-files');
    });
  });
});
