// The page's resource loader, linked into tavlo.js ahead of the game (emcc --pre-js).
//
// files.json (made by tools/assemble-site.mjs) lists the baked resources in two groups:
//   first   fetched side by side before main runs (a run dependency holds the game back):
//           what the first screen draws with
//   later   fetched after the game started, while the menu already plays; each file goes
//           into the file system as it arrives and the game is told (tavlo_web_resource_arrived)
// Files land under /Resources, where the game's resource root is. The service worker
// answers these fetches from its cache once it holds them, so a second visit is offline.
// Module.tavloLoad tells the page how far loading is (bytes of the first group).
(function () {
  function write(path, buffer) {
    var full = '/' + path;
    FS.mkdirTree(full.substring(0, full.lastIndexOf('/')));
    FS.writeFile(full, new Uint8Array(buffer));
  }
  function get(file) {
    return fetch(file.path).then(function (r) {
      if (!r.ok) throw new Error(file.path + ': HTTP ' + r.status);
      return r.arrayBuffer();
    });
  }
  function report(state) {
    if (Module.onTavloLoad) Module.onTavloLoad(state);
  }
  function fetchLater(state, files) {
    files.forEach(function (file) {
      get(file).then(function (buffer) {
        write(file.path, buffer);
        state.laterLoaded += file.size;
        var rel = file.path.replace(/^Resources\//, '');
        delete state.pending[rel];
        var arrived = Module['_tavlo_web_resource_arrived'];
        if (arrived) {
          var n = lengthBytesUTF8(rel) + 1, p = _malloc(n);
          stringToUTF8(rel, p, n);
          arrived(p);
          _free(p);
        }
        report(state);
      }, function (err) {
        state.failed.push(String(err));
        console.warn('[Resources] ' + err);
      });
    });
  }
  Module.preRun = [].concat(Module.preRun || []);
  Module.preRun.push(function () {
    // pending: the later files not here yet (the game asks for it before its scene loads).
    var state = (Module.tavloLoad = { firstTotal: 0, firstLoaded: 0, laterTotal: 0, laterLoaded: 0, pending: {}, failed: [] });
    addRunDependency('tavlo-first-screen');
    fetch('files.json')
      .then(function (r) {
        if (!r.ok) throw new Error('files.json: HTTP ' + r.status);
        return r.json();
      })
      .then(function (list) {
        var first = list.files.filter(function (f) { return f.group === 'first'; });
        var later = list.files.filter(function (f) { return f.group !== 'first'; });
        first.forEach(function (f) { state.firstTotal += f.size; });
        later.forEach(function (f) {
          state.laterTotal += f.size;
          state.pending[f.path.replace(/^Resources\//, '')] = true;
        });
        report(state);
        return Promise.all(first.map(function (file) {
          return get(file).then(function (buffer) {
            write(file.path, buffer);
            state.firstLoaded += file.size;
            report(state);
          }, function (err) {
            // The game starts anyway and falls back where a file is missing (one log line).
            state.failed.push(String(err));
            console.warn('[Resources] ' + err);
          });
        })).then(function () { return later; });
      })
      .then(function (later) {
        removeRunDependency('tavlo-first-screen');
        fetchLater(state, later);
      }, function (err) {
        state.failed.push(String(err));
        console.error('[Resources] ' + err + '; starting without resources');
        removeRunDependency('tavlo-first-screen');
      });
  });
})();
