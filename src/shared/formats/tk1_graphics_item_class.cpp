/*
 * Sorts graphics items into picture, sound, data or empty, first by fixed item numbers and then,
 * for pictures only, by whether the index shows nothing stored for them.
 */
#include "shared/formats/tk1_graphics_item_class.h"

namespace {

bool is_sound_item(uint32_t item) {
    return (item >= 671 && item <= 675) || (item >= 677 && item <= 685) || (item >= 687 && item <= 693) ||
           (item >= 701 && item <= 712);
}

void set_class(Tk1GraphicsDatEntryClass *c, uint32_t kind) {
    c->kind = kind;
    c->picture = kind == TK1_GRAPHICS_ITEM_PICTURE ? 1 : 0;
    c->other_data = c->picture ? 0 : 1;
}

}  // namespace

int F9008_RUNTIME_ClassifyLateGraphicsDatEntry_Compat(uint32_t item, Tk1GraphicsDatEntryClass *entry_class) {
    if (!entry_class) return 1;
    entry_class->item = item;
    set_class(entry_class, TK1_GRAPHICS_ITEM_PICTURE);
    // Numbers between the listed ranges, such as 676, 686 and 695, stay pictures, as does anything
    // above 712.
    if (is_sound_item(item) || item == 694 || item == 696) {
        set_class(entry_class, TK1_GRAPHICS_ITEM_SOUND);
    } else if (item >= 697 && item <= 700) {
        set_class(entry_class, TK1_GRAPHICS_ITEM_DATA);
    }
    return 1;
}

int F9012_RUNTIME_ClassifyGraphicsDatEntry_Compat(const Tk1GraphicsDatIndex *index, uint32_t item,
                                                  Tk1GraphicsDatEntryClass *entry_class) {
    if (!index || !entry_class || !index->initialised || index->item_count <= 0 ||
        item >= (uint32_t)index->item_count || !index->stored_sizes || !index->expanded_sizes ||
        !index->dimensions) {
        return 0;
    }
    // This call's result is 1 for any input, so it is not tested; the item range was checked
    // above.
    F9008_RUNTIME_ClassifyLateGraphicsDatEntry_Compat(item, entry_class);
    if (entry_class->kind == TK1_GRAPHICS_ITEM_SOUND || entry_class->kind == TK1_GRAPHICS_ITEM_DATA) return 1;
    // Only a would-be picture can become empty. A sound or data item keeps its kind even when its
    // sizes are zero.
    if (index->stored_sizes[item] == 0 && index->expanded_sizes[item] == 0 && index->dimensions[item].width == 0 &&
        index->dimensions[item].height == 0) {
        set_class(entry_class, TK1_GRAPHICS_ITEM_EMPTY);
    }
    return 1;
}
