// The graphics file of titles A and B ("GRAPHICS.DAT"): its item index in the
// signed form (first word 0x8001) or the legacy form, in either byte order,
// and a reference-counted stream that reads item bytes through a one-block
// cache.
//
// Signed form:  0x8001, count n, n stored sizes, n expanded sizes,
//               n (width, height) pairs, then the items back to back.
// Legacy form:  count n, n stored sizes, n expanded sizes, then the items;
//               each item starts with its own width and height.
// Every number of the header is in the byte order the header is recognised in.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

enum : int32_t {
    TK1_GRAPHICS_DAT_BLOCK_SIZE = 1024,
    TK1_GRAPHICS_DAT_FORM_LEGACY = 0,
    TK1_GRAPHICS_DAT_FORM_SIGNED = 1,
};

// One open graphics file (or buffer). Zero it before the first open.
struct Tk1GraphicsDatStream {
    FILE *file;               // the file, or a read-only stream over a buffer
    int32_t reference_count;
    int64_t size;             // bytes in the file; -1 when unknown, 0 when closed
    int32_t cached_block;     // -1 for none
    int32_t cache_valid;
    uint8_t cache[TK1_GRAPHICS_DAT_BLOCK_SIZE];
};

struct Tk1GraphicsDatDimensions {
    uint16_t width;
    uint16_t height;
};

// A parsed header. The three arrays are owned (item_count entries each).
struct Tk1GraphicsDatHeader {
    int32_t form;  // TK1_GRAPHICS_DAT_FORM_*
    int32_t item_count;
    uint16_t *stored_sizes;
    uint16_t *expanded_sizes;
    Tk1GraphicsDatDimensions *dimensions;
    int64_t data_end;  // offset of the last item plus its stored size
};

// The index kept beside an open stream while the file is in use; owns the
// arrays it took over from the header.
struct Tk1GraphicsDatIndex {
    uint32_t initialised;
    int32_t form;
    int32_t item_count;
    uint16_t *stored_sizes;
    uint16_t *expanded_sizes;
    Tk1GraphicsDatDimensions *dimensions;
    int64_t data_end;
};

struct Tk1GraphicsDatSelection {
    int64_t offset;
    uint16_t stored_size;
    uint16_t expanded_size;
    uint16_t width;
    uint16_t height;
};

// Adds a reference; the first one opens the file (regular files only) and
// learns its size. 1 when open with a known size; 0 otherwise, and a failed
// first open leaves the stream closed.
int F0477_MEMORY_OpenGraphicsDat_CPSDF_Compat(const char *path, Tk1GraphicsDatStream *stream);
// The same over a caller-owned buffer, which must outlive the stream.
int F0477_MEMORY_OpenGraphicsDat_FromBuffer_Compat(const uint8_t *buffer, int64_t size,
                                                   Tk1GraphicsDatStream *stream);
// Drops one reference; the last closes. 0 when the stream held none.
int F0478_MEMORY_CloseGraphicsDat_CPSDF_Compat(Tk1GraphicsDatStream *stream);

// Copies `size` bytes from `offset` through the block cache. 1 on success
// (also for size <= 0); 0 when the stream is not open, the range does not lie
// inside the file, or a block cannot be read (the cache then holds nothing).
int F0474_MEMORY_LoadGraphic_CPSDF_Compat(int64_t offset, int64_t size, Tk1GraphicsDatStream *stream,
                                          uint8_t *destination);

// Zero the header, open (one reference), parse, release that reference.
// 1 on success; 0 with nothing allocated.
int F0479_MEMORY_LoadGraphicsDatHeader_Compat(const char *path, Tk1GraphicsDatStream *stream,
                                              Tk1GraphicsDatHeader *header);
int F0479_MEMORY_LoadGraphicsDatHeader_FromBuffer_Compat(const uint8_t *buffer, int64_t size,
                                                         Tk1GraphicsDatStream *stream,
                                                         Tk1GraphicsDatHeader *header);
void F0479_MEMORY_FreeGraphicsDatHeader_Compat(Tk1GraphicsDatHeader *header);

// Zero the index, load the header and move it into the index.
int F0479_MEMORY_InitializeGraphicsDatState_Compat(const char *path, Tk1GraphicsDatStream *stream,
                                                   Tk1GraphicsDatIndex *index);
int F0479_MEMORY_InitializeGraphicsDatState_FromBuffer_Compat(const uint8_t *buffer, int64_t size,
                                                              Tk1GraphicsDatStream *stream,
                                                              Tk1GraphicsDatIndex *index);
void F0479_MEMORY_FreeGraphicsDatState_Compat(Tk1GraphicsDatIndex *index);

// Offset of `item`: the header size of the form plus the stored sizes of the
// items before it. -1 for a missing table or a negative item or count.
int64_t F0467_MEMORY_GetGraphicOffset_Compat(int32_t form, int32_t item_count,
                                             const uint16_t *stored_sizes, int32_t item);

// 1 with the selection filled for an item below the count; 0 (selection
// untouched) for a missing argument or an item out of range.
int F0490_MEMORY_SelectGraphicFromHeader_Compat(const Tk1GraphicsDatHeader *header, int32_t item,
                                                Tk1GraphicsDatSelection *selection);

// Expands a compressed picture item into `bitmap` (capacity in bytes). When
// `dimensions` is given as well, its width and height (u16 each, host order)
// go into the four bytes just before the bitmap, which the caller reserves.
// Returns the expander's result.
int F0488_MEMORY_ExpandGraphicToBitmap_Compat(const uint8_t *item, size_t item_length, uint8_t *bitmap,
                                              size_t bitmap_capacity,
                                              const Tk1GraphicsDatDimensions *dimensions);

// The reconstruction routines this reader follows, five lines.
const char *tk1_memory_pass601_gfxdat_source_evidence();
