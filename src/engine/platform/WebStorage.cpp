/*
 * Mirrors a memory folder to IndexedDB through Emscripten's IDBFS. Open starts the JavaScript
 * half, whose first load finishes later, and hooks atomic writes to Sync; the other methods only
 * ask or poke that half's store object. Its state goes from loading to ready or broken, and pushes
 * happen in ready alone.
 */
#include "engine/platform/WebStorage.h"

#include <emscripten/emscripten.h>

#include <array>

#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"

namespace engine {
namespace {

// The JavaScript half keeps its state on Module.orbwanderStore: the store's state
// (0 loading, 1 ready, 2 broken), the error, and whether a sync runs or waits.
// The blocks are JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(void, orbwander_store_open, (const char* path), {
  var store = {state: 0, error: "", syncing: false, again: false, waiting: []};
  Module.orbwanderStore = store;
  var folder = UTF8ToString(path);
  var broken = function(why) {
    store.state = 2;
    store.error = String(why);
  };
  Module.orbwanderStoreState = function() { return ["loading", "ready", "broken"][store.state]; };
  Module.orbwanderSync = function() {
    return new Promise(function(resolve, reject) {
      if (store.state !== 1) return store.state === 2 ? reject(new Error(store.error)) : resolve();
      // Joined before the sync is asked for, so an idle store settles this promise with the sync
      // that starts now.
      store.waiting.push({resolve: resolve, reject: reject});
      Module.orbwanderStoreSync();
    });
  };
  Module.orbwanderStoreSync = function() {
    if (store.state !== 1) return;
    if (store.syncing) {
      store.again = true;
      return;
    }
    store.syncing = true;
    var waiting = store.waiting;
    // Callers arriving from now on wait in a fresh list for the next sync, as this one may miss
    // their writes.
    store.waiting = [];
    FS.syncfs(false, function(err) {
      store.syncing = false;
      if (err) console.warn("orbwander: the data folder could not be stored: " + err);
      waiting.forEach(function(w) { err ? w.reject(err) : w.resolve(); });
      // Requests made during a sync merge: three writes meanwhile lead to one further sync.
      if (store.again || store.waiting.length) {
        store.again = false;
        Module.orbwanderStoreSync();
      }
    });
  };
  try {
    FS.mkdirTree(folder);
    if (typeof IDBFS === "undefined" || typeof indexedDB === "undefined") {
      return broken("this page has no IndexedDB");
    }
    FS.mount(IDBFS, {}, folder);
  } catch (e) {
    return broken(e && e.message ? e.message : e);
  }
  FS.syncfs(true, function(err) {
    if (err) return broken(err && err.message ? err.message : err);
    // Not ready before the stored files are in: a push earlier would replace them with an unfilled
    // folder.
    store.state = 1;
  });
});

EM_JS(int, orbwander_store_state, (), { return Module.orbwanderStore ? Module.orbwanderStore.state : 0; });

EM_JS(void, orbwander_store_error, (char* buffer, int size), {
  stringToUTF8(Module.orbwanderStore ? Module.orbwanderStore.error : "", buffer, size);
});

EM_JS(void, orbwander_store_sync, (), {
  if (Module.orbwanderStoreSync) Module.orbwanderStoreSync();
});

// A sync asked for but not yet started counts too, so true means that no push is pending.
EM_JS(int, orbwander_store_idle, (), {
  var store = Module.orbwanderStore;
  return !store || (!store.syncing && !store.again && store.waiting.length === 0);
});
// clang-format on

}  // namespace

void WebStorage::Open(const std::filesystem::path& folder) {
  orbwander_store_open(folder.string().c_str());
  // Every file the game replaces goes to the store at once: a closed tab keeps it.
  SetAtomicWriteObserver([](const std::filesystem::path&) { Sync(); });
}

WebStorage::State WebStorage::state() {
  switch (orbwander_store_state()) {
    case 1: return State::Ready;
    case 2: return State::Broken;
    default: return State::Loading;
  }
}

std::string WebStorage::error() {
  // A message longer than 511 bytes is cut: stringToUTF8 keeps room for the null.
  std::array<char, 512> buffer{};
  orbwander_store_error(buffer.data(), static_cast<int>(buffer.size()));
  return buffer.data();
}

void WebStorage::Sync() { orbwander_store_sync(); }

bool WebStorage::Idle() { return orbwander_store_idle() != 0; }

}  // namespace engine
