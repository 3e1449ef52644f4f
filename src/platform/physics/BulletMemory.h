#pragma once

namespace sh {

// Routes Bullet's allocations through a pool that keeps freed blocks per size. Must run before
// Bullet allocates anything; calling it again does nothing.
bool InstallBulletMemory();

}  // namespace sh
