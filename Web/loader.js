// The page's resource loader, linked into tavlo.js ahead of the game (emcc --pre-js).
//
// files.json (made by tools/assemble-site.mjs) lists the baked resources in three groups:
//   first   fetched side by side before main runs (a run dependency holds the game back):
//           the sprite table, fonts, the asset library, colouring pages
//   atlas   the sprite atlases, with their sizes. main asks for the ones its first screen
//           draws from (Module.tavloFetchNow) and starts the game once they are here. An
//           atlas sent as WebP (decode "image") is decoded by the browser and handed to the
//           game under its PNG's name ("as"): as raw pixels when the game waits for it (it
//           reads it at once), as a PNG made by the browser otherwise (it may lie in the
//           file system for long: raw, all of them would hold ~100 MB). Should the browser
//           fail to decode it, its PNG ("fallback") comes instead. Once the game has read a
//           raw atlas (and removed its file), the page puts the browser's PNG of it in its
//           place (Module.tavloKeepCompressed), as for the others: an atlas the game lets go,
//           or whose pixels the WebGL context lost, decodes from that file again
//   later   the recorded sounds
// Once the menu is drawn the game asks for everything still missing (Module.tavloFetchRest):
// the other atlases and the sounds arrive while the menu already plays; each file goes into
// the file system as it lands and the game is told (tavlo_web_resource_arrived), so that its
// waiting sprites and clips fill in. Files land under /Resources, the game's resource root.
// The service worker answers these fetches from its cache once it holds them, so a second
// visit is offline.
// Module.tavloLoad tells the page how far loading is (bytes of the first group and of the
// rest; restDone once every file has arrived or failed).
(function () {
  function write(path, buffer) {
    var full = '/' + path;
    FS.mkdirTree(full.substring(0, full.lastIndexOf('/')));
    // The file system takes the bytes as they are: the fetched buffer is not copied again.
    FS.writeFile(full, new Uint8Array(buffer), { canOwn: true });
  }
  function get(file) {
    return fetch(file.path).then(function (r) {
      if (!r.ok) throw new Error(file.path + ': HTTP ' + r.status);
      return r.arrayBuffer();
    });
  }
  // A phone's network drops a request now and then: two more tries, 1 s and 3 s later.
  function getWithRetries(file) {
    var tries = [1000, 3000];
    var attempt = function () {
      return get(file).catch(function (err) {
        if (!tries.length) throw err;
        var wait = tries.shift();
        return new Promise(function (resolve) { setTimeout(resolve, wait); }).then(attempt);
      });
    };
    return attempt();
  }
  function report(state) {
    if (Module.onTavloLoad) Module.onTavloLoad(state);
  }
  function relative(file) {
    return file.as || file.path.replace(/^Resources\//, '');
  }
  // A picture the browser decodes (WebP) -> the game's raw atlas form: "TVRGBA1\0", width
  // and height (u32, little-endian), then straight-alpha RGBA rows, top first; or, with
  // asPng, a PNG.
  function decodeImage(buffer, asPng) {
    return createImageBitmap(new Blob([buffer], { type: 'image/webp' }),
      { premultiplyAlpha: 'none', colorSpaceConversion: 'none' }).then(function (bitmap) {
      var w = bitmap.width, h = bitmap.height;
      var canvas = typeof OffscreenCanvas !== 'undefined' ? new OffscreenCanvas(w, h) : document.createElement('canvas');
      canvas.width = w;
      canvas.height = h;
      var g = canvas.getContext('2d', { willReadFrequently: true });
      g.globalCompositeOperation = 'copy';
      g.drawImage(bitmap, 0, 0);
      if (bitmap.close) bitmap.close();
      if (asPng) {
        var blob = canvas.convertToBlob ? canvas.convertToBlob({ type: 'image/png' })
          : new Promise(function (resolve) { canvas.toBlob(resolve, 'image/png'); });
        return blob.then(function (b) { return b.arrayBuffer(); });
      }
      var pixels = g.getImageData(0, 0, w, h).data;
      var out = new Uint8Array(16 + pixels.length);
      out.set([84, 86, 82, 71, 66, 65, 49, 0]);
      var header = new DataView(out.buffer);
      header.setUint32(8, w, true);
      header.setUint32(12, h, true);
      out.set(pixels, 16);
      return out.buffer;
    });
  }
  // The bytes the game reads for a file: decoded first where it is a picture for the browser.
  function getForGame(file, now) {
    if (file.decode !== 'image') return getWithRetries(file);
    return getWithRetries(file).then(function (buffer) {
      if (now) file.compressed = buffer; // for its PNG, once the game has read the raw pixels
      return decodeImage(buffer, !now);
    }).catch(function (err) {
      if (!file.fallback) throw err;
      console.warn('[Resources] ' + file.path + ': ' + err + '; fetching ' + file.fallback);
      return getWithRetries({ path: file.fallback });
    });
  }
  function callGame(name, text) {
    var fn = Module['_' + name];
    if (!fn) return;
    var n = lengthBytesUTF8(text) + 1, p = _malloc(n);
    stringToUTF8(text, p, n);
    fn(p);
    _free(p);
  }
  // Fetches one file of the atlas or later group (once): into the file system, then the game
  // hears of it. Files the game waits for before it starts count with the first group.
  // started: the file's bytes already on their way (an early atlas).
  function fetchOne(state, file, beforeStart, started) {
    var rel = relative(file);
    if (state.inFlight[rel]) return state.inFlight[rel];
    if (beforeStart) {
      state.firstTotal += file.size;
      state.restTotal -= file.size;
    }
    state.inFlight[rel] = (started || getForGame(file, beforeStart)).then(function (buffer) {
      write('Resources/' + rel, buffer);
      if (beforeStart) state.firstLoaded += file.size;
      else state.restLoaded += file.size;
      delete state.pending[rel];
      callGame('tavlo_web_resource_arrived', rel);
      report(state);
    }, function (err) {
      // Given up: the game stops waiting (its placeholders stay clear, later loads miss).
      delete state.pending[rel];
      state.failed.push(String(err));
      console.warn('[Resources] ' + err);
      callGame('tavlo_web_resource_arrived', rel);
    });
    return state.inFlight[rel];
  }
  // Everything the first screen needs starts downloading at once, beside the game's code
  // (its run only begins once the code is compiled): files.json, the first group, and the
  // atlases files.json marks "early" (the first screen's). preRun puts them in place.
  var listed = fetch('files.json').then(function (r) {
    if (!r.ok) throw new Error('files.json: HTTP ' + r.status);
    return r.json();
  }).then(function (list) {
    list.files.forEach(function (f) {
      if (f.group === 'first') f.bytes = get(f).then(function (b) { return { buffer: b }; },
        function (err) { return { err: err }; });
      else if (f.early) f.bytes = getForGame(f, true);
    });
    return list;
  });
  listed.catch(function () {});
  Module.preRun = [].concat(Module.preRun || []);
  Module.preRun.push(function () {
    // pending: the files of the atlas and later groups not here yet, with their sizes (the
    // game asks for it before its scene loads).
    var state = (Module.tavloLoad = { firstTotal: 0, firstLoaded: 0, restTotal: 0, restLoaded: 0, restDone: false,
      pending: {}, files: {}, inFlight: {}, failed: [] });
    // Called by the game with paths relative to Resources/; done() once each has arrived or
    // failed.
    Module.tavloFetchNow = function (paths, done) {
      var asked = paths.map(function (rel) { return state.files[rel]; }).filter(Boolean);
      Promise.all(asked.map(function (file) { return fetchOne(state, file, true); })).then(done);
      report(state);
    };
    // The game read the raw atlas rel and removed it: its PNG in its place, made once the first
    // screen is drawn (when the game asks for the rest), while the page is idle.
    var toCompress = [];
    var compress = function (rel) {
      var file = state.files[rel];
      if (!file || !file.compressed) return;
      var webp = file.compressed;
      file.compressed = null;
      var later = window.requestIdleCallback || function (fn) { return setTimeout(fn, 500); };
      later(function () {
        decodeImage(webp, true).then(function (png) { write('Resources/' + rel, png); }, function (err) {
          console.warn('[Resources] ' + rel + ': no PNG of it to decode again (' + err + ')');
        });
      });
    };
    Module.tavloKeepCompressed = function (rel) {
      if (toCompress) toCompress.push(rel);
      else compress(rel);
    };
    Module.tavloFetchRest = function () {
      (toCompress || []).forEach(compress);
      toCompress = null;
      var rest = Object.keys(state.pending).map(function (rel) { return state.files[rel]; });
      Promise.all(rest.map(function (file) { return fetchOne(state, file, false); })).then(function () {
        state.restDone = true;
        report(state);
      });
    };
    addRunDependency('tavlo-first-screen');
    listed
      .then(function (list) {
        var first = list.files.filter(function (f) { return f.group === 'first'; });
        first.forEach(function (f) { state.firstTotal += f.size; });
        list.files.forEach(function (f) {
          if (f.group === 'first') return;
          state.restTotal += f.size;
          state.files[relative(f)] = f;
          state.pending[relative(f)] = { width: f.width || 0, height: f.height || 0 };
        });
        list.files.forEach(function (f) {
          if (f.early) fetchOne(state, f, true, f.bytes);
        });
        report(state);
        return Promise.all(first.map(function (file) {
          return file.bytes.then(function (got) {
            if (got.err) {
              // The game starts anyway and falls back where a file is missing (one log line).
              state.failed.push(String(got.err));
              console.warn('[Resources] ' + got.err);
              return;
            }
            write(file.path, got.buffer);
            state.firstLoaded += file.size;
            report(state);
          });
        }));
      })
      .then(function () {
        removeRunDependency('tavlo-first-screen');
      }, function (err) {
        state.failed.push(String(err));
        console.error('[Resources] ' + err + '; starting without resources');
        removeRunDependency('tavlo-first-screen');
      });
  });
})();
