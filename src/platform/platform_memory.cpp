/*
 * Asks the kernel to back a block's whole pages with memory up front, preferring huge pages, and
 * reports 1 only if that succeeded.
 */
#include "platform/platform_core.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

int PLAT_TakePages(void *block, size_t size) {
#if defined(MADV_POPULATE_WRITE)
    const long page_size = ::sysconf(_SC_PAGESIZE);
    if (!block || page_size <= 0 || size < (size_t)page_size) return 0;
    const uintptr_t page = (uintptr_t)page_size;
    // Rounds inward: with 4096-byte pages, 0x3000 bytes at 0x1100 give 0x2000 to 0x4000.
    const uintptr_t first = ((uintptr_t)block + page - 1) & ~(page - 1);
    const uintptr_t last = ((uintptr_t)block + size) & ~(page - 1);
    if (last <= first) return 0;
#if defined(MADV_HUGEPAGE)
    const uintptr_t huge = (uintptr_t)2 << 20;
    const uintptr_t huge_first = ((uintptr_t)block + huge - 1) & ~(huge - 1);
    const uintptr_t huge_last = ((uintptr_t)block + size) & ~(huge - 1);
    // Must precede the populating call, since pages already faulted in small would miss the
    // advice.
    if (huge_last > huge_first)
        (void)::madvise(reinterpret_cast<void *>(huge_first), huge_last - huge_first,
                        MADV_HUGEPAGE);
#endif
    return ::madvise(reinterpret_cast<void *>(first), last - first, MADV_POPULATE_WRITE) == 0 ? 1 : 0;
#else
    (void)block;
    (void)size;
    return 0;
#endif
}
