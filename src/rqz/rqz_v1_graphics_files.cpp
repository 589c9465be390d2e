/*
 * Recognises two layouts of graphics file by their first bytes, item count and a range of
 * plausible file sizes, and locates single items in the big-endian one by adding up the stored
 * sizes before them.
 */
#include "rqz_v1_graphics_files.h"

namespace {

uint16_t be16(const uint8_t *p) { return (uint16_t)((p[0] << 8) | p[1]); }
uint16_t le16(const uint8_t *p) { return (uint16_t)(p[0] | (p[1] << 8)); }

}  // namespace

int rqz_v1_fmtowns_graphics_probe(const uint8_t *bytes, size_t size) {
    if (!bytes || size <= 3) return 0;
    // Both words are little-endian, so the file starts with the bytes 01 80 D8 02.
    if (le16(bytes) != 0x8001 || le16(bytes + 2) != 728) return 0;
    return size >= 390000 && size <= 420000 ? 1 : 0;
}

int rqz_v1_amiga_graphics_probe(const uint8_t *bytes, size_t size) {
    if (!bytes || size <= 5 || bytes[0] != 0x80 || bytes[1] != 0x01) return 0;
    const int n = be16(bytes + 2);
    if (n < 700 || n > 800) return 0;
    return size >= 300000 && size <= 500000 ? 1 : 0;
}

int rqz_v1_amiga_graphics_item(const uint8_t *bytes, size_t size, int index,
                               RqzV1AmigaGraphicsItem *item) {
    if (!item || !rqz_v1_amiga_graphics_probe(bytes, size)) return 0;
    *item = RqzV1AmigaGraphicsItem{};
    const int n = be16(bytes + 2);
    if (index < 0 || index >= n) return 0;
    // Eight header bytes per item follow the first four: 728 items put item 0 at 4 + 5824 = 5828.
    const uint64_t header = 4 + 8 * (uint64_t)n;
    if (header > size) return 0;
    uint64_t offset = header;
    for (int i = 0; i < index; ++i) {
        offset += be16(bytes + 4 + 2 * i);
        if (offset > size) return 0;
    }
    const uint16_t stored = be16(bytes + 4 + 2 * index);
    // The item must also end inside the file.
    if (offset + stored > size) return 0;
    item->stored_size = stored;
    item->expanded_size = be16(bytes + 4 + 2 * (size_t)n + 2 * (size_t)index);
    item->offset = (uint32_t)offset;
    return 1;
}
