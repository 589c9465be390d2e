/*
 * Recognises a packed dungeon file by its leading bytes and sizes, expands it into the caller's
 * buffer and sums up the result in a receipt. A caller asks the query for the expanded size,
 * provides that much room and then calls the decode, which repeats the same header check. Size and
 * receipt are zeroed first and filled once the dungeon has parsed and the party stands inside map
 * 0, so they stay zero on failure, though the pixel-free output buffer may already hold expanded
 * bytes.
 */
#include "shared/formats/tk1_iigs_dungeon.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "shared/formats/hmx_dungeon.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"

namespace {

// The bytes 04 81 are followed by the expanded size, little-endian, at offset 2. The file size is
// tested before any byte is read.
bool header_ok(const uint8_t *bytes, size_t size, uint32_t *expanded) {
    if (!bytes || size < TK1_IIGS_DUNGEON_MIN_FILE || size > TK1_IIGS_DUNGEON_MAX_SIZE) return false;
    if (bytes[0] != 0x04 || bytes[1] != 0x81) return false;
    *expanded = gk_le32(bytes + 2);
    return *expanded >= TK1_IIGS_DUNGEON_MIN_EXPANDED && *expanded <= TK1_IIGS_DUNGEON_MAX_SIZE;
}

}  // namespace

int tk1_v1_iigs_dungeon_query(const uint8_t *bytes, size_t size, uint64_t *out_expanded) {
    if (out_expanded) *out_expanded = 0;
    uint32_t expanded = 0;
    if (!header_ok(bytes, size, &expanded)) return 0;
    if (out_expanded) *out_expanded = expanded;
    return 1;
}

int tk1_v1_iigs_dungeon_decode(const uint8_t *bytes, size_t size, uint8_t *out, size_t capacity,
                               uint64_t *out_expanded, Tk1IigsDungeonReceipt *receipt) {
    if (out_expanded) *out_expanded = 0;
    if (receipt) std::memset(receipt, 0, sizeof *receipt);
    uint32_t expanded = 0;
    if (!out || !header_ok(bytes, size, &expanded) || expanded > capacity) return 0;
    uintptr_t in_start = (uintptr_t)bytes, out_start = (uintptr_t)out;
    // Two ranges overlap when each starts before the other ends. The whole capacity counts here,
    // not just the expanded size.
    if (out_start < in_start + size && in_start < out_start + capacity) return 0;  // overlapping buffers
    if (!hmx_decompress_dungeon(bytes + HMX_DUNGEON_CONTAINER_HEADER_SIZE, (long)(size - HMX_DUNGEON_CONTAINER_HEADER_SIZE),
                                out, (long)expanded)) {
        return 0;
    }
    Tk1DungeonHeader header;
    Tk1DungeonThings things;
    if (!F0504_DUNGEON_LoadTailBuffer_Compat(out, expanded, &header, &things)) return 0;
    int direction = 0, x = 0, y = 0;
    // This call takes y before x.
    F0501_DUNGEON_DecodePartyLocation_Compat(header.party_location, &direction, &y, &x);
    bool ok = header.map_count >= 1 && header.maps && x < header.maps[0].width && y < header.maps[0].height;
    if (ok && receipt) {
        receipt->expanded_size = expanded;
        receipt->header_word = gk_le16(bytes + 6);
        receipt->map_count = header.map_count;
        // One word packs x in bits 0-4, y in bits 5-9 and facing in bits 10-11: 0x0443 gives x 3,
        // y 2, facing 1.
        receipt->party_x = (uint8_t)(header.party_location & 0x1F);
        receipt->party_y = (uint8_t)((header.party_location >> 5) & 0x1F);
        receipt->facing = (uint8_t)((header.party_location >> 10) & 3);
        receipt->map0_width = header.maps[0].width;
        receipt->map0_height = header.maps[0].height;
        receipt->map_data_bytes = header.map_data_byte_count;
        receipt->text_words = header.text_word_count;
        receipt->first_thing_count = header.first_thing_count;
        receipt->column_count = (uint32_t)header.column_count;
    }
    if (ok && out_expanded) *out_expanded = expanded;
    // A party outside map 0 must reach these frees too, hence the flag instead of an early return.
    F0500_DUNGEON_FreeDatHeader_Compat(&header);
    F0504_DUNGEON_FreeThingData_Compat(&things);
    return ok ? 1 : 0;
}
