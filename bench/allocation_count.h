// The heap allocations of the program that includes this, for benchmarks
// whose target is none per call: malloc, calloc and realloc are counted
// (operator new takes its memory from malloc too). Under the address
// sanitizer its own allocator hooks count instead, since it owns malloc
// there. Include it in one file of a benchmark program only: it replaces
// the C library's allocation functions for the whole program.
#pragma once
#include <cstddef>
#include <cstdint>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BENCH_ALLOCATIONS_SANITIZED 1
#include <sanitizer/allocator_interface.h>
#endif
#endif

namespace benchsupport {
inline uint64_t g_allocations = 0;
// Allocations so far; the difference of two readings is what ran between.
inline uint64_t allocations() { return g_allocations; }
}  // namespace benchsupport

#ifdef BENCH_ALLOCATIONS_SANITIZED
namespace {
void bench_on_malloc(const volatile void *, size_t) { ++benchsupport::g_allocations; }
void bench_on_free(const volatile void *) {}
struct BenchAllocationHooks {
    BenchAllocationHooks() { __sanitizer_install_malloc_and_free_hooks(bench_on_malloc, bench_on_free); }
} g_bench_allocation_hooks;
}  // namespace
#else
extern "C" void *__libc_malloc(size_t size);
extern "C" void *__libc_calloc(size_t count, size_t size);
extern "C" void *__libc_realloc(void *p, size_t size);
extern "C" void *malloc(size_t size) noexcept {
    ++benchsupport::g_allocations;
    return __libc_malloc(size);
}
extern "C" void *calloc(size_t count, size_t size) noexcept {
    ++benchsupport::g_allocations;
    return __libc_calloc(count, size);
}
extern "C" void *realloc(void *p, size_t size) noexcept {
    ++benchsupport::g_allocations;
    return __libc_realloc(p, size);
}
#endif
