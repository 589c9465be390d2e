// Title C's screen-update bookkeeping, ported: a button group is a screen
// area with a short list of dirty rectangles to copy to the screen; drawing
// a cached picture or a string into it marks what it covers; blit
// rectangles come from a rectangle table moved by an origin and may be
// inflated; a special-effects blit is only measured. No pixel moves. Every
// routine here needs its receipt: without one it returns 0 and changes
// nothing.
#pragma once
#include <cstdint>

#include "tk2/unwired/tk2_port_rects.h"
#include "tk2/unwired/tk2_unwired_receipt.h"

inline constexpr int TK2_PORT_DIRTY_LIMIT = 5;
inline constexpr uint16_t TK2_PORT_NO_TABLE_INDEX = 0xFFFF;

struct Tk2PortButtonGroup {
    int16_t id;  // -1 when the group is free
    Tk2PortRect rect;  // also the clip of its dirty rectangles
    uint16_t dirty_count;
    Tk2PortRect dirty[TK2_PORT_DIRTY_LIMIT];
};

// A rectangle table entry: x, y, width and height as 16-bit values, x in
// the lowest bits.
Tk2PortRect tk2_port_rect_from_entry(uint64_t entry);
uint64_t tk2_port_rect_entry(Tk2PortRect rect);

struct Tk2PortDirtyReceipt {
    uint32_t ok;
    int16_t group_id;
    uint16_t count_before, count_after;
    uint8_t covered, replaced, overflow, clipped;
    uint8_t slot;
    uint8_t missing, bad_index, in_use, count_in_range, released;
    Tk2PortRect asked, stored;
    int16_t relative_x, relative_y;
    int16_t offset_a, offset_b;  // a cached picture's running offsets after drawing
    uint8_t added;
    uint32_t dirty_check;  // of the five dirty rectangles, words low byte first
    uint32_t check;
};
// Adds a rectangle to the dirty list: one inside a listed rectangle changes
// nothing (1, covered); one holding a listed rectangle replaces it; else it
// goes last, and a sixth restarts the list with itself alone. The rectangle
// is clipped to the group; one that loses all its width or height is
// rejected (0, clipped) and the list stays as it was.
int tk2_v1_wmproject_0b36_0d67_adjust_dirty_rects(Tk2PortButtonGroup *group,
                                                  const Tk2PortRect *rect,
                                                  Tk2PortDirtyReceipt *receipt);
// Takes the group rectangle from the table (unless the index is 0xFFFF),
// sets the id, clears the dirty list and, when asked, marks the whole group.
int tk2_v1_wmproject_0b36_0c52_init_button_group(Tk2PortButtonGroup *group, uint16_t table_index,
                                                 int mark_dirty, int16_t id,
                                                 const uint64_t *table, uint16_t count,
                                                 Tk2PortDirtyReceipt *receipt);
// The same without marking, and only for a free group: a group in use stays
// as it is (0, in use).
int tk2_v1_wmproject_29ee_00a3_init_button_group_black(Tk2PortButtonGroup *group,
                                                       uint16_t table_index,
                                                       const uint64_t *table, uint16_t count,
                                                       int16_t id, Tk2PortDirtyReceipt *receipt);
// Reports the id and the dirty count; with release the group becomes free.
int tk2_v1_wmproject_0b36_0cbe_blit_dirty_rects(Tk2PortButtonGroup *group, int release,
                                                Tk2PortDirtyReceipt *receipt);

struct Tk2PortCachedPicture {
    int16_t offset_a, offset_b;  // running offsets
    int16_t slot;
    int16_t value;
};
// Marks the picture's rectangle dirty: with index 0xFFFF it is (0, 0) and
// the running offsets as its size; otherwise the table's rectangle, whose
// size is added to the running offsets.
int tk2_v1_wmproject_0b36_11c0_draw_cached_picture(Tk2PortCachedPicture *picture,
                                                   Tk2PortButtonGroup *group, uint16_t table_index,
                                                   int16_t value, const uint64_t *table,
                                                   uint16_t count, Tk2PortDirtyReceipt *receipt);
// Marks (x, y, 6n - 1, 5) dirty for a text of n characters (127 at most).
int tk2_v1_wmproject_0b36_129a_draw_string_to_cache(Tk2PortButtonGroup *group, int16_t x,
                                                    int16_t y, uint16_t colour, int16_t value,
                                                    const char *text,
                                                    Tk2PortDirtyReceipt *receipt);

struct Tk2PortBlitOrigin {
    int16_t x, y;
    uint16_t inflation;  // bit 15 does not count
};
struct Tk2PortBlitRectReceipt {
    uint32_t ok;
    uint16_t index, count;
    Tk2PortBlitOrigin origin;
    Tk2PortRect rect;
    uint8_t missing, bad_index, inflated;
    uint32_t check;
};
int tk2_v1_wmproject_2405_00ec_query_blit_rect(const Tk2PortBlitOrigin *origin, uint16_t index,
                                               const uint64_t *table, uint16_t count,
                                               Tk2PortRect *out, Tk2PortBlitRectReceipt *receipt);
// The same, grown by d = inflation & 0x7FFF on every side.
int tk2_v1_wmproject_2405_011f_query_inflated_rect(const Tk2PortBlitOrigin *origin, uint16_t index,
                                                   const uint64_t *table, uint16_t count,
                                                   Tk2PortRect *out,
                                                   Tk2PortBlitRectReceipt *receipt);

struct Tk2PortEffectsPicture {
    uint32_t base, pitch;
    int16_t width, height;
};
struct Tk2PortEffectsReceipt {
    uint32_t ok;
    int16_t width, height;
    uint16_t line_width, start_column, row;
    int16_t value;
    uint8_t mask_used, value_not_negative;
    uint32_t pieces, leading, trailing, breaks;
    uint32_t start_offset, end_offset;
    uint16_t final_column;
    uint32_t column_check;  // of the final column's two bytes
    uint8_t missing, bad_size, short_mask;
    uint32_t check;
};
// Measures how the picture's rows would be written into lines of the given
// width from the start column; a mask (row i's bytes at first + i x stride,
// mask_size bytes in all) skips its zero columns. Fails for a negative
// width or height, a line width of 0, or a mask too short for the rows.
int tk2_v1_wmproject_sub_blit_specialeffects_receipt(const Tk2PortEffectsPicture *picture,
                                                     uint16_t line_width, uint16_t start_column,
                                                     uint32_t first_mask, uint32_t mask_stride,
                                                     uint16_t row, int16_t value,
                                                     const uint8_t *mask, uint32_t mask_size,
                                                     Tk2PortEffectsReceipt *receipt);
