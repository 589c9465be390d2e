#include "shared/formats/tk1_fmtowns_regions.h"

#include <cstring>

namespace {

// Region numbers covered by each block, in the program's search order; the
// records are stored in that order from index 0.
const Tk1FmtownsRegionBlock k_blocks[TK1_FMTOWNS_REGION_BLOCK_COUNT] = {
    {1, 17, 17, 0},        {400, 419, 20, 17},    {120, 137, 18, 37},   {700, 745, 46, 55},
    {800, 829, 30, 101},   {850, 870, 21, 131},   {3200, 3364, 165, 152}, {2900, 2939, 40, 317},
    {2500, 2560, 61, 357}, {3000, 3058, 59, 418}, {1000, 1107, 108, 477}, {1500, 1508, 9, 585},
    {2000, 2008, 9, 594},  {3700, 3789, 90, 603}, {1950, 1953, 4, 693},   {450, 471, 22, 697},
    {100, 106, 7, 719},    {500, 613, 114, 726},  {150, 218, 69, 840},    {220, 264, 45, 909},
    {75, 98, 24, 954},     {65, 73, 9, 978},      {110, 116, 7, 987},
};

const Tk1FmtownsRegion k_menu_panel = {9, 2, 87, 45};
const Tk1FmtownsRegion k_menu_clear_area = {2, 10, 319, 77};

struct KnownRecord {
    uint16_t index;
    Tk1FmtownsRegion record;
};

// Regions 1, 3, 7, 8 and 11: the screen, the dungeon view, the view placed
// 33 rows down, the menu panel and the menu's clear area.
const KnownRecord k_known[] = {
    {0, {9, 0, 320, 200}}, {2, {9, 0, 224, 136}}, {6, {1, 3, 0, 33}}, {7, k_menu_panel}, {10, k_menu_clear_area},
};

}  // namespace

const Tk1FmtownsRegionBlock *tk1_v1_fmtowns_region_blocks(uint32_t *count) {
    if (count) *count = TK1_FMTOWNS_REGION_BLOCK_COUNT;
    return k_blocks;
}

int tk1_v1_fmtowns_region_menu_panel_pc34(Tk1FmtownsRegion *out) {
    if (!out) return 0;
    *out = k_menu_panel;
    return 1;
}

int tk1_v1_fmtowns_region_menu_clear_area_pc34(Tk1FmtownsRegion *out) {
    if (!out) return 0;
    *out = k_menu_clear_area;
    return 1;
}

int tk1_v1_fmtowns_region_lookup_pc34(uint32_t region, Tk1FmtownsRegion *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    for (const Tk1FmtownsRegionBlock &b : k_blocks) {
        if (region < b.first || region > b.last) continue;
        const uint32_t index = b.first_record + (region - b.first);
        for (const KnownRecord &k : k_known) {
            if (k.index == index) {
                *out = k.record;
                return 1;
            }
        }
        return 0;  // covered, but its record is not known here
    }
    return 0;
}

int32_t tk1_v1_fmtowns_region_scale_coord_pc34(int32_t value, int32_t scale) {
    if (scale == (int32_t)TK1_FMTOWNS_REGION_SCALE_ONE) return value;
    const int64_t q = (int64_t)value * scale / (int64_t)TK1_FMTOWNS_REGION_SCALE_ONE;
    return (int32_t)(uint32_t)(uint64_t)q;
}
