// Title A's start-up graphics entry: the expansion call its intro code and
// the graphics file reader share.
#pragma once
#include <cstddef>
#include <cstdint>

// Expands a compressed picture item into `bitmap` (capacity in bytes) through
// IMG_Compat_ExpandToBitmapIfPresent: nothing happens without a bitmap.
int F0466_EXPAND_GraphicToBitmap_Compat(const uint8_t *item, size_t item_length, uint8_t *bitmap,
                                        size_t bitmap_capacity);
