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
