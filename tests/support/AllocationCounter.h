#pragma once

// Counts every heap allocation made through operator new. It replaces the global operator new,
// so include it in exactly one source file of a program.
#include <atomic>
#include <cstdlib>
#include <new>

namespace support {
inline std::atomic<long> gAllocations{0};
} // namespace support

void* operator new(std::size_t n) {
    ++support::gAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
