// The screen regions of title A's FM Towns program: records that place a
// region by its size or by a point of a reference region, reached through
// 23 blocks of region numbers (994 records in all). Only the records that
// the program's drawing needs are known here: the screen, the dungeon view
// and its placement, the side-menu panel and the menu's clear area. Any
// other covered number is not available.
#pragma once
#include <cstdint>

struct Tk1FmtownsRegion {
    uint16_t kind;
    uint16_t reference;  // the region it is placed in
    int16_t x;
    int16_t y;
};

// A block of region numbers and where its records start.
struct Tk1FmtownsRegionBlock {
    uint16_t first;
    uint16_t last;
    uint16_t count;
    uint16_t first_record;
};

enum : uint32_t {
    TK1_FMTOWNS_REGION_BLOCK_COUNT = 23,
    TK1_FMTOWNS_REGION_RECORD_COUNT = 994,
    TK1_FMTOWNS_REGION_SCALE_ONE = 10000,
};

// The blocks in search order; *count (when given) receives 23.
const Tk1FmtownsRegionBlock *tk1_v1_fmtowns_region_blocks(uint32_t *count);

// The two records of the side-menu panel: its width and height (87, 45)
// come from the panel record, its right edge and top (319, 77) from the
// clear-area record. 1, or 0 for a null output.
int tk1_v1_fmtowns_region_menu_panel_pc34(Tk1FmtownsRegion *out);
int tk1_v1_fmtowns_region_menu_clear_area_pc34(Tk1FmtownsRegion *out);
// The record of a region number: 1 when a block covers it and its record is
// known; 0 otherwise (out zeroed).
int tk1_v1_fmtowns_region_lookup_pc34(uint32_t region, Tk1FmtownsRegion *out);
// value x scale / 10,000, truncated toward zero; the value itself for
// 10,000. The product is formed without overflow; the quotient wraps to 32
// bits.
int32_t tk1_v1_fmtowns_region_scale_coord_pc34(int32_t value, int32_t scale);
