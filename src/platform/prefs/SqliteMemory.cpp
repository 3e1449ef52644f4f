// SQLite's memory: every statement run frees and asks again for its cursors, its record buffer and
// its journal's pages, and this build of SQLite has no lookaside memory to take them from. Its
// allocator is replaced (sqlite3_config(SQLITE_CONFIG_MALLOC)) by one that keeps freed blocks per
// size class for the next request, up to a bound. Installed before main, from SqliteFile.cpp.
#include "platform/prefs/SqliteMemory.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/engine/Recycling.h"

namespace sh {
namespace {

// Classes: 64-byte steps up to 1 KiB, then four per doubling up to 64 KiB (a page of the page cache
// with its header lands in the 5 KiB class). Larger blocks go straight to the heap.
constexpr std::size_t kHeader = 16;  // the class, and keeps the block 16-byte aligned
constexpr std::size_t kNoClass = ~std::size_t{0};
constexpr std::size_t kMaxKeptBytes = 8u << 20;

constexpr auto kClassSizes = [] {
    std::array<std::size_t, 16 + 4 * 6> sizes{};
    std::size_t n = 0;
    for (std::size_t s = 64; s <= 1024; s += 64) sizes[n++] = s;
    for (std::size_t base = 1024; base < 65536; base *= 2) {
        for (std::size_t q = 5; q <= 8; ++q) sizes[n++] = base * q / 4;
    }
    return sizes;
}();
constexpr std::size_t kClasses = kClassSizes.size();
constexpr std::size_t kSlabClasses = 16;  // the 64-byte steps up to 1 KiB

std::size_t ClassOf(std::size_t total) {
    if (total <= 1024) return (total + 63) / 64 - 1;
    std::size_t lo = 16, hi = kClasses;
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (kClassSizes[mid] >= total)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo < kClasses ? lo : kNoClass;
}

struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    std::mutex mutex;
    FreeBlock* free[kClasses] = {};
    std::size_t keptBytes = 0;
};
Pool& pool() {
    static Pool* p = new Pool;  // never freed: SQLite may free memory from static destructors
    return *p;
}

std::size_t* HeaderOf(void* block) {
    return reinterpret_cast<std::size_t*>(static_cast<char*>(block) - kHeader);
}

// The bytes a block of this header can hold.
std::size_t Usable(const std::size_t* header) {
    return header[0] == kNoClass ? header[1] : kClassSizes[header[0]] - kHeader;
}

void* Malloc(int n) {
    if (n <= 0) return nullptr;
    const std::size_t total = static_cast<std::size_t>(n) + kHeader;
    const std::size_t c = ClassOf(total);
    std::size_t* header = nullptr;
    if (c == kNoClass) {
        header = static_cast<std::size_t*>(std::malloc(total));
        if (!header) return nullptr;
        header[0] = kNoClass;
        header[1] = static_cast<std::size_t>(n);
    } else {
        Pool& p = pool();
        {
            std::lock_guard<std::mutex> lock(p.mutex);
            if (c < kSlabClasses && !p.free[c]) {
                // Up to 1 KiB a class that runs dry gets a slab of blocks at once (kept for good).
                const std::size_t size = kClassSizes[c], count = std::max<std::size_t>(8, 8192 / size);
                if (char* slab = static_cast<char*>(std::malloc(count * size))) {
                    for (std::size_t i = count; i-- > 0;) {
                        auto* b = reinterpret_cast<FreeBlock*>(slab + i * size);
                        b->next = p.free[c];
                        p.free[c] = b;
                    }
                }
            }
            if (FreeBlock* b = p.free[c]) {
                p.free[c] = b->next;
                if (c >= kSlabClasses) p.keptBytes -= kClassSizes[c];
                header = reinterpret_cast<std::size_t*>(b);
            }
        }
        if (!header) header = static_cast<std::size_t*>(std::malloc(kClassSizes[c]));
        if (!header) return nullptr;
        header[0] = c;
    }
    return reinterpret_cast<char*>(header) + kHeader;
}

void Free(void* block) {
    if (!block) return;
    std::size_t* header = HeaderOf(block);
    const std::size_t c = header[0];
    if (c != kNoClass) {
        Pool& p = pool();
        std::lock_guard<std::mutex> lock(p.mutex);
        // Slab blocks are always kept (they cannot go back one by one); larger ones up to a bound.
        if (c < kSlabClasses || p.keptBytes + kClassSizes[c] <= kMaxKeptBytes) {
            auto* b = reinterpret_cast<FreeBlock*>(header);
            b->next = p.free[c];
            p.free[c] = b;
            if (c >= kSlabClasses) p.keptBytes += kClassSizes[c];
            return;
        }
    }
    std::free(header);
}

int Size(void* block) {
    return block ? static_cast<int>(Usable(HeaderOf(block))) : 0;
}

void* Realloc(void* block, int n) {
    if (!block) return Malloc(n);
    const std::size_t had = Usable(HeaderOf(block));
    if (n > 0 && static_cast<std::size_t>(n) <= had) return block;
    void* grown = Malloc(n);
    if (!grown) return nullptr;
    std::memcpy(grown, block, had);
    Free(block);
    return grown;
}

int Roundup(int n) {
    if (n <= 0) return n;
    const std::size_t c = ClassOf(static_cast<std::size_t>(n) + kHeader);
    return c == kNoClass ? (n + 7) & ~7 : static_cast<int>(kClassSizes[c] - kHeader);
}

int Init(void*) {
    return SQLITE_OK;
}
void Shutdown(void*) {}

}  // namespace

bool InstallSqliteMemory() {
    // A sanitizer build keeps SQLite on the heap, where it checks every block.
    static const bool installed = [] {
        if (!kRecycleFreedBlocks) return false;
        static const sqlite3_mem_methods methods{&Malloc,  &Free, &Realloc,  &Size,
                                                 &Roundup, &Init, &Shutdown, nullptr};
        return sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK;
    }();
    return installed;
}

}  // namespace sh
