/*
 * Hands the item and the bitmap buffer, with their sizes, to the shared expander and returns its
 * result unchanged.
 */
#include "shared/formats/tk1_expand_graphic.h"

#include "shared/formats/tk1_img3.h"

int F0466_EXPAND_GraphicToBitmap_Compat(const uint8_t *item, size_t item_length, uint8_t *bitmap,
                                        size_t bitmap_capacity) {
    return IMG_Compat_ExpandToBitmapIfPresent(item, item_length, bitmap, bitmap_capacity);
}
