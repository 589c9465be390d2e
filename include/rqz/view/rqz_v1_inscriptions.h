// Title B's inscription texts and the layout item of the Amiga and FM Towns
// graphics files (item 696: id ranges, then one record of kind, parent, x
// and y per id), which places the inscription lines, the scaled wall
// ornaments and the FM Towns inventory and chest slots.
//
// Every reader takes untrusted bytes: nothing is read outside `size`.
#pragma once
#include <cstddef>
#include <cstdint>

// The FM Towns Japanese edition's packed text: 1 with a terminated,
// non-empty text in `out` and its length; 0 otherwise (length 0).
int rqz_v1_f31j_unpack_f0168_text(const uint8_t *packed, size_t size, uint8_t *out, size_t capacity,
                                  size_t *out_length);

struct RqzV1PrintableSubstring {
    int32_t found;
    int32_t start, end;  // positions in the text
    int32_t written;     // bytes written, terminator excluded
    int32_t width;       // pixels
    int32_t double_byte, single_byte;
    int32_t at_break;  // ended at a break mark
};
// One line's piece of a Japanese text narrower than `width` pixels, from
// *position on; 1 with the piece (position moved past it), 0 when refused.
int rqz_v1_f31j_f0646_printable_substring(const uint8_t *text, size_t size, int32_t *position, int32_t width,
                                          uint8_t *out, size_t capacity, RqzV1PrintableSubstring *result);

struct RqzV1LayoutRecord {
    uint16_t kind, parent;
    int16_t x, y;
};
// 1 with the record of `id` when the item holds it.
int layout_record(const uint8_t *item, size_t size, int big_endian, uint16_t id, RqzV1LayoutRecord *out);

struct RqzV1SlotRect {
    int16_t x, y, w, h;
};
int rqz_v1_media720_f0635_f31_inventory_rectangles(const uint8_t *item, size_t size, int big_endian,
                                                   RqzV1SlotRect out[30]);
int rqz_v1_media720_f0635_f31_chest_rectangles(const uint8_t *item, size_t size, int big_endian,
                                               RqzV1SlotRect out[8]);
// The four inscription line positions; 1 only when all four are there.
int rqz_v1_inscription_media720_f0635_lines(const uint8_t *item, size_t size, int32_t big_endian,
                                            int32_t out_offsets[4]);
// Where a scaled ornament of `width` x `height` sits for coordinate set
// 0-8 at view square 0-14; 1 when placed.
int rqz_v1_inscription_media720_f0635_wall_ornament_anchor(const uint8_t *item, size_t size, int32_t big_endian,
                                                           int32_t ornament, int32_t position, int32_t width,
                                                           int32_t height, int32_t *out_x, int32_t *out_y);
// An unreadable (too distant) inscription's shift for 1-3 lines at view
// square 0-14; 1 with `value` shifted and the shift.
int rqz_v1_unreadable_inscription_shift(int32_t position, int32_t lines, int32_t value, int32_t *out_value,
                                        int32_t *out_shift);

struct RqzV1InscriptionPlan {
    int32_t valid;
    int32_t font_graphic;
    int32_t glyph_width, glyph_height;
    int32_t spacing;  // handed to the game view's text drawer as it is
    int32_t fixed_lines;
    int32_t lines[4];
};
// 1 with the edition's plan; 0 for the editions without one.
int rqz_v1_inscription_presentation_plan(int32_t variant, RqzV1InscriptionPlan *out);
