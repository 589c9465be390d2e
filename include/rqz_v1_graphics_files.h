// Recognising title B's Amiga and FM Towns graphics files and finding one
// item of the Amiga file.
#pragma once
#include <cstddef>
#include <cstdint>

struct RqzV1AmigaGraphicsItem {
    uint16_t stored_size;
    uint16_t expanded_size;
    uint32_t offset;
};

// 1 for a title B FM Towns graphics file: more than 3 bytes, little-endian
// words 0x8001 and 728, 390,000-420,000 bytes.
int rqz_v1_fmtowns_graphics_probe(const uint8_t *bytes, size_t size);

// 1 for a title B Amiga graphics file: more than 5 bytes starting 0x80 0x01,
// big-endian item count 700-800, 300,000-500,000 bytes.
int rqz_v1_amiga_graphics_probe(const uint8_t *bytes, size_t size);

// Fills `item` for item `index` of an Amiga graphics file; 1 when the file
// passes the probe, the index is below the count and the item lies inside
// the file. The record is cleared once the file checks pass.
int rqz_v1_amiga_graphics_item(const uint8_t *bytes, size_t size, int index,
                               RqzV1AmigaGraphicsItem *item);
