/*
 * Counts the blocks that operator new hands out and the non-null blocks that operator delete takes
 * back, in two atomics shared by all threads.
 */
#include "CountingAllocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long long> allocations{0};
std::atomic<long long> releases{0};
}  // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would pass for exhausted memory.
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept {
    if (block != nullptr) releases.fetch_add(1, std::memory_order_relaxed);
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept { operator delete(block); }

long long allocationCount() { return allocations.load(); }
long long releaseCount() { return releases.load(); }
