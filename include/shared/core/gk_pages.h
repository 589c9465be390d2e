// Fresh large buffers whose every page is about to be written (a whole
// picture, a whole file member): their pages are taken from the system in
// one call rather than a page fault each, which on a virtual machine can
// cost tens of microseconds a page, and whole 2 MiB stretches of them are
// asked for as large pages. Where the system cannot do that, the
// pages come as the writes fault them in, as with any other block.
#pragma once
#include <cstddef>

// A block of malloc's, released with free(); null when there is no memory.
// Small blocks (under 256 KiB) are plain malloc blocks.
void *gk_malloc_populated(size_t size);
// Asks for every whole page inside an existing block; 1 when the system
// took them in one go, 0 otherwise (nothing changes for the caller).
int gk_populate_pages(void *block, size_t size);
