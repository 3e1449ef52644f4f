// The data folder of a page lives in memory and is copied to IndexedDB (IDBFS): after every commit
// of a saved file, and again when the page is hidden or closed (site/safehands-page.js). A copy that
// fails (a private window, a full quota) shows the "Progress cannot be saved right now" notice and the
// values stay in memory.
#include <emscripten.h>
#include <sqlite3.h>

#include "platform/prefs/SqliteFile.h"

namespace sh {
namespace {

// clang-format off
EM_JS(void, CopyToLastingStorage, (), {
    if (Module.safehandsPersist) Module.safehandsPersist();
});

EM_JS(int, LastingCopyFailing, (), {
    return Module.safehandsPersistFailing ? 1 : 0;
});
// clang-format on

int AfterCommit(void*) {
    CopyToLastingStorage();  // queued: it runs once this frame's work is done
    return 0;
}

void Watch(sqlite3* db) {
    // No write-ahead log here: its index lives in a shared-memory file that the page's file system
    // maps as a private copy, so the copy in IndexedDB would hold an index that misses the last
    // commits. A rollback journal leaves each commit whole in the database file itself.
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    sqlite3_commit_hook(db, &AfterCommit, nullptr);
}

bool Failing() {
    return LastingCopyFailing() != 0;
}

const bool registered = [] {
    SqliteFile::onOpenedForWriting = &Watch;
    SqliteFile::lastingCopyFails = &Failing;
    return true;
}();

}  // namespace
}  // namespace sh
