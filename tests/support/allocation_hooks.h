// Counts the heap allocations a stretch of a test makes, through the
// address sanitizer's hooks: the one way a test can watch the allocator
// without replacing it. Without the sanitizer GKTEST_COUNTS_ALLOCATIONS
// stays undefined and the tests that need it skip.
#pragma once
#include <cstddef>
#include <cstdint>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GKTEST_COUNTS_ALLOCATIONS 1
#include <sanitizer/allocator_interface.h>
#endif
#endif

namespace gktest {

#ifdef GKTEST_COUNTS_ALLOCATIONS
namespace allocation_hooks_detail {
inline uint64_t count = 0;
inline uint64_t frees = 0;
inline bool counting = false;
inline void on_malloc(const volatile void *, size_t) {
    if (counting) ++count;
}
inline void on_free(const volatile void *) {
    if (counting) ++frees;
}
}  // namespace allocation_hooks_detail

// Installs the hooks once for the whole program; they cannot be taken out
// again, so they count only between start and stop. False when the
// sanitizer refuses them.
inline bool install_allocation_hooks() {
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(
                                      allocation_hooks_detail::on_malloc, allocation_hooks_detail::on_free) != 0;
    return installed;
}

inline void start_counting_allocations() {
    allocation_hooks_detail::count = 0;
    allocation_hooks_detail::frees = 0;
    allocation_hooks_detail::counting = true;
}

// The allocations since the last start.
inline uint64_t stop_counting_allocations() {
    allocation_hooks_detail::counting = false;
    return allocation_hooks_detail::count;
}

// The frees between the last start and stop: with the allocations, shows a
// stretch that gives back all it took.
inline uint64_t counted_frees() { return allocation_hooks_detail::frees; }
#endif

}  // namespace gktest
