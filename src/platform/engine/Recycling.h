#pragma once

namespace sh {

// Whether freed blocks may be kept for the next allocation of their size. A sanitizer build hands
// every block back to the heap, so a use after free is still caught.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kRecycleFreedBlocks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kRecycleFreedBlocks = false;
#else
inline constexpr bool kRecycleFreedBlocks = true;
#endif
#else
inline constexpr bool kRecycleFreedBlocks = true;
#endif

}  // namespace sh
