// The preference store of the browser build. The game writes its store in the page's memory; this
// keeps it safe and shared: every write is copied at once to a journal in localStorage (written
// before the game goes on, so a tab closed right after a level opened loses nothing), told to the
// other tabs of the game (BroadcastChannel), and written to IndexedDB after that store has been read
// again and merged. Without IndexedDB the game still plays, from memory and the journal.
"use strict";
var digStorage = (function () {
  const folder = "/home/web_user/.local/share";
  const file = folder + "/dig-and-build/prefs.json";
  const journalKey = "dig-and-build:prefs";
  let fs = null;
  let indexedDb = false;
  let changed = false;  // the store file took other tabs' records: the game reads it again
  let syncing = false, syncAgain = false, wipedSince = false;
  let channel = null;

  function warn(text, e) { console.warn("dig-and-build: " + text, e || ""); }
  function isObject(v) { return v && typeof v === "object" && !Array.isArray(v); }

  // Records meet a store as the game said: an unlock keeps the higher value, a setting takes the
  // latest change. Records: key -> [value, "higher" or "latest"].
  function apply(store, records, wiped) {
    const out = wiped ? {} : Object.assign({}, store);
    for (const [key, [value, merge]] of Object.entries(records))
      out[key] = merge === "higher" && key in out ? Math.max(out[key], value) : value;
    return out;
  }
  function latest(store) {
    return Object.fromEntries(Object.entries(store).map(([key, value]) => [key, [value, "latest"]]));
  }

  // The journal holds every record any tab of this page wrote, with how it merges.
  function readJournal() {
    try {
      const journal = JSON.parse(localStorage.getItem(journalKey) || "{}");
      return isObject(journal) ? journal : {};
    } catch (e) {
      return {};
    }
  }
  function writeJournal(records, wiped) {
    try {
      const journal = wiped ? {} : readJournal();
      for (const [key, change] of Object.entries(records)) {
        const old = journal[key];
        journal[key] = old && change[1] === "higher" ? [Math.max(old[0], change[0]), "higher"] : change;
      }
      localStorage.setItem(journalKey, JSON.stringify(journal));
    } catch (e) {
      warn("the preferences journal could not be written", e);
    }
  }

  function readStore() {
    try {
      const store = JSON.parse(fs.readFile(file, { encoding: "utf8" }));
      return isObject(store) ? store : {};
    } catch (e) {
      return {};
    }
  }
  function writeStore(store) {
    fs.mkdirTree(folder + "/dig-and-build");
    fs.writeFile(file, JSON.stringify(store, null, 2) + "\n");
  }

  // IndexedDB is read again before each write, so what another tab saved there is kept: its copy,
  // this tab's store over it, and the journal over both. After a wipe it starts from nothing.
  function sync() {
    if (!indexedDb) return;
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    const ours = readStore(), wipe = wipedSince;
    wipedSince = false;
    fs.syncfs(true, (e) => {
      if (e) warn("the stored preferences could not be read again", e);
      const base = e || wipe ? {} : readStore();
      writeStore(apply(apply(base, latest(ours), false), readJournal(), false));
      changed = true;
      fs.syncfs(false, (e2) => {
        if (e2) warn("the preferences could not be saved", e2);
        syncing = false;
        if (syncAgain) { syncAgain = false; sync(); }
      });
    });
  }

  return {
    // Before the game starts: the store read back from IndexedDB, with the journal merged in.
    start(FS, addRunDependency, removeRunDependency) {
      fs = FS;
      FS.mkdirTree(folder);
      try {
        channel = new BroadcastChannel("dig-and-build:prefs");
        channel.onmessage = (m) => {
          writeStore(apply(readStore(), m.data.records, m.data.wiped));
          changed = true;
        };
      } catch (e) {
        channel = null;
      }
      const ready = () => {
        writeStore(apply(readStore(), readJournal(), false));
        removeRunDependency("prefs");
      };
      addRunDependency("prefs");
      try {
        if (typeof indexedDB === "undefined" || !indexedDB) throw new Error("no IndexedDB");
        FS.mount(IDBFS, {}, folder);
        indexedDb = true;
      } catch (e) {
        warn("this browser keeps no IndexedDB here; progress is kept in this page's journal only", e.message);
        ready();
        return;
      }
      const failed = (e) => {
        indexedDb = false;
        warn("the stored preferences could not be read; progress is kept in this page's journal only", e);
      };
      try {
        FS.syncfs(true, (e) => {
          if (e) failed(e);
          ready();
        });
      } catch (e) {
        failed(e);
        ready();
      }
    },
    // The game wrote records to its store.
    written(text, wiped) {
      const records = JSON.parse(text);
      writeJournal(records, wiped);
      if (wiped) wipedSince = true;
      if (channel) channel.postMessage({ records, wiped: !!wiped });
      sync();
    },
    // Whether the store file took other tabs' records since the game last asked.
    takeChanged() {
      const was = changed;
      changed = false;
      return was ? 1 : 0;
    },
  };
})();
