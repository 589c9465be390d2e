// The interface action table: colour ramps from dark to light that title C
// darkens 16-colour images with, by rewriting each image's colour map
// instead of its pixels.
#pragma once
#include <cstdint>

struct Tk2BootProfile;

struct Tk2ActionRamp {
    uint8_t length;
    uint32_t level_offset;   // L level bytes
    uint32_t colour_offset;  // then L colour bytes
};

struct Tk2InterfaceActionTable {
    uint32_t valid;
    const uint8_t *data;  // inside the loaded archive, not owned
    uint32_t size;
    uint32_t check;  // mix over every byte, seeded with 0x49374154
    uint32_t ramp_count;
    uint32_t level_total;
    uint32_t colour_index_offset;
    uint32_t colour_index_size;
    Tk2ActionRamp ramps[255];
};

// 1 with the table read from these bytes (borrowed); 0 with it zeroed.
int tk2_v1_interface_action_table_from_bytes(const uint8_t *bytes, uint64_t size,
                                             Tk2InterfaceActionTable *out);
// The same over archive item (1, 0, type 7, sub 2) of the profile's
// graphics owner.
int tk2_v1_boot_interface_action_table(const Tk2BootProfile *profile,
                                       Tk2InterfaceActionTable *out);

// Rewrites `count` (1-256) entries of `map` for darkness 0-64 (more counts
// as 64), leaving the entries at the skip indexes alone (an index outside
// the map skips nothing). 1 when every entry was remapped; a bad colour
// entry stops part-way with the earlier entries already rewritten, so
// callers remap copies.
int tk2_v1_interface_action_table_remap_palette(const Tk2InterfaceActionTable *table,
                                                uint8_t *map, int count, int darkness,
                                                int skip_index, int second_skip_index);
