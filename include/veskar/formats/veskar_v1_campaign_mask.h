// Title D's campaign-mask source: proves that the game's own campaign-save
// code on Track 02 is the known one (a header block, seven dungeon save
// records, seven post-dungeon blocks and region R, each by its hash and its
// code patterns) and records the facts the world needs to keep the
// campaign's completion mask the way the game does. Offsets are positions in
// the dungeon readers' stream for layouts 1 (Japanese) and 2 (US) and in the
// CloneCD image's user data for layout 3.
#pragma once
#include <cstdint>

struct VeskarV1Track02CampaignMaskSource {
    uint32_t valid;
    uint32_t edition;  // layout 3 stored as 2
    uint64_t header_offset;
    uint64_t header_lead_length;  // 336
    uint32_t header_lead_hash;
    uint64_t header_offset_again;
    uint64_t header_length;  // 2,048
    uint32_t header_hash;
    uint64_t save_offsets[7];
    uint32_t save_hashes[7];
    uint64_t post_offsets[7];
    uint32_t post_hashes[7];
    uint64_t region_offset;
    uint64_t region_length;  // 34,816
    uint32_t region_hash;
    uint64_t part_offsets[4];
    uint64_t part_lengths[4];
    uint32_t part_hashes[4];
    uint16_t mask_address;  // 9,852: the RAM word 0x267C the mask code reads and writes
    uint16_t mask_bits;     // 127
    uint32_t dungeon_flags[7];
    uint16_t ordinal_base;  // 967 (0x03C7)
    uint8_t record_size_a, record_size_b;  // 4, 4
    uint16_t support_address;  // 995 (0x03E3)
    uint16_t support_byte;     // 2
    uint16_t shared_address;   // 999 (0x03E7)
    uint16_t shared_byte;      // 17
    uint32_t flags_a[2];
    uint32_t cd_base_last;    // 2
    uint32_t one;             // 1
    uint32_t cd_base_second;  // 25
    uint32_t flags_b[2];
};

// 1 when every check passes, else 0 (the record zeroed).
int veskar_v1_track02_decode_campaign_mask_source(const uint8_t *stream, uint64_t length, int layout,
                                                  VeskarV1Track02CampaignMaskSource *out);
