// Where a graphic index's image lies in title C's graphics data: the
// (category, index, sub) address of each class, tested in a fixed order,
// and the HUD core table. The graphics owner's fetch decodes images at
// these addresses.
#pragma once

#include "tk2/view/tk2_v1_graphic_index.h"

// 1 with the address (outputs may be null); 0 for an index with none,
// including every index of 0 or more.
int tk2_v1_boot_viewport_asset_address(Tk2GraphicIndex index, int *category, int *gdat_index,
                                       int *sub);
// 1 with the address of HUD core image `id`, 0 for an id outside 0-255.
int tk2_v1_boot_hud_core_asset_address(int id, int *category, int *gdat_index, int *sub);
