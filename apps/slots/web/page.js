// The page's side of the game (runs before the program): the loading bar, the messages for a
// browser that lacks WebGL or IndexedDB, the data folder kept in IndexedDB, one tab per
// profile through the Web Locks API, QA scripts from the address or posted to the page, and
// the queries the tests read.
Module.slotsPage = (function () {
  var dataFolder = '/data';
  var lockName = 'slots-profile';
  var overlay = document.getElementById('overlay');
  var message = document.getElementById('message');
  var bar = document.getElementById('bar');
  var action = document.getElementById('action');
  var takenOver = false;
  var stopped = false;
  var syncing = false;
  var waiting = [];
  var page = {};

  function show(text, actionText, onAction) {
    overlay.hidden = false;
    message.textContent = text;
    bar.hidden = true;
    action.hidden = !actionText;
    if (actionText) {
      action.textContent = actionText;
      action.onclick = onAction;
    }
  }

  function webglAvailable() {
    try {
      var canvas = document.createElement('canvas');
      return !!(window.WebGLRenderingContext && (canvas.getContext('webgl') || canvas.getContext('experimental-webgl')));
    } catch (e) {
      return false;
    }
  }

  // Writes the data folder to IndexedDB; `done` runs after a sync that began after the call.
  function persist(done) {
    waiting.push(done);
    if (!syncing) {
      syncNow();
    }
  }
  function syncNow() {
    syncing = true;
    var callbacks = waiting;
    waiting = [];
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) {
        console.log('slots: the saved game could not be written to the browser\'s storage: ' + error);
      }
      callbacks.forEach(function (callback) { if (callback) callback(); });
      if (waiting.length) {
        syncNow();
      }
    });
  }

  function loadDataFolder(ready) {
    FS.mkdir(dataFolder);
    FS.mount(IDBFS, {}, dataFolder);
    FS.syncfs(true, function (error) {
      if (error) {
        show('The game cannot read its saves from this browser\'s storage (' + error + '). ' +
             'Allow the site to store data, then reload the page.');
        return;
      }
      ready();
    });
  }

  // Holds the profile's lock for as long as the page plays; another tab may steal it.
  function holdLock(ready) {
    ready();
    return new Promise(function () {});
  }
  function lockLost(error) {
    if (!error || error.name !== 'AbortError' || stopped) {
      return;
    }
    takenOver = true;
    console.log('slots: the game was taken over by another tab');
    if (Module._slots_web_stop && Module.calledRun) {
      Module._slots_web_stop();
    } else {
      release();
    }
  }
  // After the last save is in IndexedDB, the tab that took over may read it.
  function release() {
    stopped = true;
    persist(function () {
      new BroadcastChannel(lockName).postMessage('released');
      show('The game was opened in another tab, and this tab has stopped. Reload the page to play here again.');
    });
  }
  function takeOver(ready) {
    show('Taking the game over from the other tab…');
    var channel = new BroadcastChannel(lockName);
    navigator.locks.request(lockName, { steal: true }, function () {
      return new Promise(function (resolve) {
        var timer = setTimeout(resolve, 3000);
        channel.onmessage = function (event) {
          if (event.data === 'released') {
            clearTimeout(timer);
            resolve();
          }
        };
      }).then(function () {
        channel.close();
        overlay.hidden = true;
        return holdLock(ready);
      });
    }).catch(lockLost);
  }
  function takeLock(ready) {
    if (!navigator.locks) {
      console.log('slots: this browser has no Web Locks API; a second tab on this profile is not refused');
      ready();
      return;
    }
    navigator.locks.request(lockName, { ifAvailable: true }, function (lock) {
      if (!lock) {
        console.log('slots: the game is open in another tab');
        show('The game is open in another tab. Play it there, or take it over here (the other tab then stops).',
             'Play here instead', function () { takeOver(ready); });
        return;
      }
      return holdLock(ready);
    }).catch(lockLost);
  }

  function scriptFromAddress() {
    var text = new URLSearchParams(location.search).get('script');
    if (text !== null) {
      FS.writeFile('/tmp/qa-script.txt', text);
    }
  }

  Module.preRun = (Module.preRun || []).concat([function () {
    if (!webglAvailable()) {
      show('This browser cannot show the game: WebGL is turned off or missing. ' +
           'Turn on hardware acceleration or WebGL, or try another browser.');
      Module.addRunDependency('slots-webgl');
      return;
    }
    if (!window.indexedDB) {
      show('This browser cannot keep the game\'s saves: IndexedDB is turned off or missing ' +
           '(a private window may block it). Allow the site to store data, or try another browser.');
      Module.addRunDependency('slots-indexeddb');
      return;
    }
    scriptFromAddress();
    Module.addRunDependency('slots-data');
    takeLock(function () {
      loadDataFolder(function () { Module.removeRunDependency('slots-data'); });
    });
  }]);
  Module.postRun = (Module.postRun || []).concat([function () {
    if (!stopped) {
      overlay.hidden = true;
    }
    Module.canvas.focus();
  }]);
  // The loading bar follows the resources' download ("Downloading data... (x/y)").
  Module.setStatus = function (text) {
    var parts = /\((\d+(\.\d+)?)\/(\d+)\)/.exec(text);
    if (parts) {
      bar.firstElementChild.style.width = (100 * parts[1] / parts[3]).toFixed(1) + '%';
    }
  };
  // A tab closed or sent away writes what is not yet written.
  window.addEventListener('pagehide', function () { if (Module.calledRun) persist(null); });
  // A QA script posted by this page's own origin.
  window.addEventListener('message', function (event) {
    if (event.origin !== location.origin || !event.data || typeof event.data.slotsScript !== 'string') {
      return;
    }
    page.play(event.data.slotsScript);
  });
  // The canvas is sized to the tab; SDL follows the canvas's size on a resize.
  window.addEventListener('load', function () { window.dispatchEvent(new Event('resize')); });

  page.persist = persist;
  page.ended = function () {
    if (takenOver) {
      release();
      return;
    }
    stopped = true;
    persist(function () { show('The game has ended. Reload the page to play again.'); });
  };
  page.lastScript = null;
  page.scriptDone = function (ok, report) {
    page.lastScript = { ok: ok, report: report };
    window.dispatchEvent(new CustomEvent('slots-script', { detail: page.lastScript }));
  };
  page.play = function (text) {
    page.lastScript = null;
    return Module.ccall('slots_web_play_script', 'number', ['string'], [text]) === 1;
  };
  page.query = function (what) {
    return Module.calledRun ? Module.ccall('slots_web_query', 'string', ['string'], [what]) : '';
  };
  return page;
})();
