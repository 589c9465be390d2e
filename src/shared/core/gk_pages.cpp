#include "gk_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

int gk_populate_pages(void *block, size_t size) {
#if defined(MADV_POPULATE_WRITE)
    const long page_size = ::sysconf(_SC_PAGESIZE);
    if (!block || page_size <= 0 || size < (size_t)page_size) return 0;
    const uintptr_t page = (uintptr_t)page_size;
    const uintptr_t first = ((uintptr_t)block + page - 1) & ~(page - 1);
    const uintptr_t last = ((uintptr_t)block + size) & ~(page - 1);
    if (last <= first) return 0;
#if defined(MADV_HUGEPAGE)
    // Where the block spans whole 2 MiB stretches, they may come as large
    // pages: on a virtual machine the first touch of every small page of a
    // fresh 16 MiB member cost more than reading the member itself.
    // Advice only: where the system declines, the small pages serve.
    const uintptr_t huge = (uintptr_t)2 << 20;
    const uintptr_t huge_first = ((uintptr_t)block + huge - 1) & ~(huge - 1);
    const uintptr_t huge_last = ((uintptr_t)block + size) & ~(huge - 1);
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

void *gk_malloc_populated(size_t size) {
    void *block = std::malloc(size ? size : 1);
    if (block && size >= (256u << 10)) gk_populate_pages(block, size);
    return block;
}
