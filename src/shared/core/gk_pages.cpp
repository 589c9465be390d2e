/*
 * Hands fresh memory blocks to the platform's page call, doing so at allocation from 256 KiB up.
 */
#include "shared/core/gk_pages.h"

#include <cstdlib>

#include "platform/platform_core.h"

int gk_populate_pages(void *block, size_t size) { return PLAT_TakePages(block, size); }

void *gk_malloc_populated(size_t size) {
    void *block = std::malloc(size ? size : 1);
    if (block && size >= (256u << 10)) gk_populate_pages(block, size);
    return block;
}
