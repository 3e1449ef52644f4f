#pragma once

namespace sh {

// Routes SQLite's allocations through a pool that keeps freed blocks per size, so a running round's
// saves and analytics rows stop going to the heap (this SQLite has no lookaside memory). Must run
// before SQLite starts; later calls, or a SQLite already started, leave its own allocator in place.
bool InstallSqliteMemory();

}  // namespace sh
