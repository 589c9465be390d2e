// Recognises the two dungeon files of title A's FM Towns edition (English and
// Japanese) by header, size and MD5.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
    TK1_FMTOWNS_DUNGEON_UNKNOWN = 0,
    TK1_FMTOWNS_DUNGEON_ENGLISH = 1,
    TK1_FMTOWNS_DUNGEON_JAPANESE = 2,
};

struct Tk1FmtownsDungeonReceipt {
    uint32_t valid;
    uint32_t file_size;
    uint16_t map_count;
    uint8_t md5[16];
    uint32_t kind;  // TK1_FMTOWNS_DUNGEON_*
};

// 1 when the bytes have the FM Towns dungeon header and one of its two sizes.
int tk1_v1_fmtowns_dungeon_probe(const uint8_t *bytes, size_t size);
// 0 with the receipt filled (kind 0 when the MD5 matches neither file), -1
// when refused. The receipt is zeroed first.
int tk1_v1_fmtowns_dungeon_receipt(const uint8_t *bytes, size_t size,
                                   Tk1FmtownsDungeonReceipt *receipt);
