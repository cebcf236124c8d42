#include "Engine/Platform/Web/WebStorage.h"

#include "Engine/Base/Log.h"
#include "Engine/Persistence/DataFolder.h"

#include <emscripten/emscripten.h>

#include <memory>
#include <utility>

namespace
{
std::function<void(bool)>* g_mounted = nullptr;
constexpr const char* kTag = "Persistence";
} // namespace

// Called from JavaScript when the first load from IndexedDB has finished.
extern "C" EMSCRIPTEN_KEEPALIVE void tavlo_web_storage_mounted(int ok)
{
    if (!g_mounted) return;
    std::unique_ptr<std::function<void(bool)>> then(g_mounted);
    g_mounted = nullptr;
    if (!ok)
        KidGameTavlo::Engine::LogWarning(kTag,
                                         "IndexedDB is not available: progress lasts for this visit only");
    (*then)(ok != 0);
}

// Module.tavloSync counts finished copies (tests wait on it) and coalesces requests.
// clang-format off
EM_JS(void, tavlo_storage_mount, (const char* folder), {
    var path = UTF8ToString(folder);
    var sync = { busy: false, again: false, requested: 0, done: 0, failed: 0 };
    Module.tavloSync = sync;
    sync.run = function() {
        sync.busy = true;
        FS.syncfs(false, function(err) {
            sync.busy = false;
            if (err) { sync.failed++; console.warn('[Persistence] copy to IndexedDB failed: ' + err); }
            else sync.done++;
            if (sync.again) { sync.again = false; sync.run(); }
        });
    };
    sync.request = function() {
        sync.requested++;
        if (sync.busy) sync.again = true; else sync.run();
    };
    try {
        FS.mkdirTree(path);
        FS.mount(IDBFS, {}, path);
    } catch (e) {
        console.warn('[Persistence] cannot mount ' + path + ': ' + e);
        Module['_tavlo_web_storage_mounted'](0);
        return;
    }
    // The first load takes only the store's records inside the folder: a record keyed elsewhere
    // (left by an older page, or written by another script of the same site) would land in
    // the page's file system and could shadow a resource on every visit. The next save's
    // copy, from the folder to the store, deletes such records.
    var remoteSet = IDBFS.getRemoteSet;
    var loading = true;
    IDBFS.getRemoteSet = function(mount, callback) {
        remoteSet(mount, function(err, remote) {
            if (!err && loading && remote && remote.entries) {
                var outside = Object.keys(remote.entries).filter(function(key) {
                    return key !== path && key.indexOf(path + '/') !== 0;
                });
                outside.forEach(function(key) { delete remote.entries[key]; });
                if (outside.length)
                    console.warn('[Persistence] ' + outside.length + ' saved record(s) outside ' + path +
                                 ' ignored: ' + outside.slice(0, 3).join(', ') + (outside.length > 3 ? ", ..." : ""));
            }
            callback(err, remote);
        });
    };
    FS.syncfs(true, function(err) {
        loading = false;
        if (err) console.warn('[Persistence] cannot load ' + path + ' from IndexedDB: ' + err);
        Module['_tavlo_web_storage_mounted'](err ? 0 : 1);
    });
});

EM_JS(void, tavlo_storage_sync, (), {
    if (Module.tavloSync) Module.tavloSync.request();
});
// clang-format on

namespace KidGameTavlo::Engine
{
bool WebSyncedFileSystem::SyncDirectory(const std::string& path)
{
    const bool ok = _posix.SyncDirectory(path);
    RequestPersistentSync();
    return ok;
}

void MountPersistentFolder(const std::string& folder, std::function<void(bool loaded)> then)
{
    DataFolder::SetPath(folder);
    DataFolder::SetFileSystem(std::make_shared<WebSyncedFileSystem>());
    delete g_mounted;
    g_mounted = new std::function<void(bool)>(std::move(then));
    tavlo_storage_mount(folder.c_str());
}

void RequestPersistentSync()
{
    tavlo_storage_sync();
}
} // namespace KidGameTavlo::Engine
