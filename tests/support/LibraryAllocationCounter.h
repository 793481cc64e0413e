#pragma once

// Counts the allocations Bullet and Detour make through their own allocators (they bypass
// operator new). Include it in one source file of a program, next to AllocationCounter.h.
#include <recastnavigation/DetourAlloc.h>

#include <atomic>
#include <cstdlib>

using btAllocFunc = void*(std::size_t);
using btFreeFunc = void(void*);
void btAlignedAllocSetCustom(btAllocFunc* allocFunc, btFreeFunc* freeFunc);

namespace support {

inline std::atomic<long> gLibraryAllocations{0};

inline void* CountedBulletAlloc(std::size_t n) {
    ++gLibraryAllocations;
    return std::malloc(n);
}
inline void* CountedDetourAlloc(std::size_t n, dtAllocHint) {
    ++gLibraryAllocations;
    return std::malloc(n);
}

// True once the hooks are in, before main.
inline const bool gLibraryHooked = [] {
    btAlignedAllocSetCustom(&CountedBulletAlloc, &std::free);
    dtAllocSetCustom(&CountedDetourAlloc, &std::free);
    return true;
}();

} // namespace support
