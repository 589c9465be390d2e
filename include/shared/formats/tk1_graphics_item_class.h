// What each item of the PC 3.4 graphics file holds (713 items, 0-712), so
// that the asset loader decodes only pictures.
#pragma once
#include <cstdint>

#include "shared/formats/tk1_graphics_dat.h"

enum : uint32_t {
    TK1_GRAPHICS_ITEM_PICTURE = 0,
    TK1_GRAPHICS_ITEM_SOUND = 2,  // the sound items, and items 694 and 696
    TK1_GRAPHICS_ITEM_DATA = 3,   // items 697-700
    TK1_GRAPHICS_ITEM_EMPTY = 4,  // no bytes and no size at all
};

struct Tk1GraphicsDatEntryClass {
    uint32_t item;
    uint32_t kind;           // TK1_GRAPHICS_ITEM_*
    uint32_t picture;        // 1 when the item decodes to a picture
    uint32_t other_data;     // 1 when it does not
};

// The rule by item number alone; always 1.
int F9008_RUNTIME_ClassifyLateGraphicsDatEntry_Compat(uint32_t item, Tk1GraphicsDatEntryClass *entry_class);
// The number rule, then an all-zero entry of the index becomes EMPTY. 0 when
// the index or the class is missing, or the item is out of range.
int F9012_RUNTIME_ClassifyGraphicsDatEntry_Compat(const Tk1GraphicsDatIndex *index, uint32_t item,
                                                  Tk1GraphicsDatEntryClass *entry_class);
