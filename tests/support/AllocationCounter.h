#pragma once

// Counts every heap allocation made through operator new. It replaces the global operator new
// and every form that could otherwise pair a sanitizer's allocation with this free (std::stable_sort
// takes its buffer through the nothrow form), so include it in exactly one source file of a program.
#include <atomic>
#include <cstdlib>
#include <new>

// The replacements pair malloc with free; inlined into callers, GCC cannot see that.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace support {
inline std::atomic<long> gAllocations{0};
// Called at each counted allocation when set (a test printing where they come from).
inline void (*gOnAllocation)() = nullptr;
} // namespace support

void* operator new(std::size_t n) {
    ++support::gAllocations;
    if (support::gOnAllocation) support::gOnAllocation();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    ++support::gAllocations;
    if (support::gOnAllocation) support::gOnAllocation();
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n) {
    return operator new(n);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept {
    return operator new(n, t);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
