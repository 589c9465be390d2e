// The PC 3.4 edition's selector program opens its entrance doors on a still
// view of the dungeon that it carries as a packed picture. This module takes
// that view out of the program (checked by size and MD5, unpacked, found by
// its one picture header and expanded) and composes one selector frame for a
// door opening step.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
    TK1_SELECTOR_PROGRAM_SIZE = 15474,
    TK1_SELECTOR_VIEW_WIDTH = 224,
    TK1_SELECTOR_VIEW_HEIGHT = 136,
    TK1_SELECTOR_VIEW_SIZE = 224 * 136,  // 30,464 bytes, a colour index each
    TK1_SELECTOR_DOOR_STEPS = 64,        // steps 0-64
};

// Reads the program through the virtual-path reader; it must be the
// edition's own (15,474 bytes, the catalogue's SELECTOR digest). 1 with a newly allocated view
// (free with free()) of 30,464 bytes; 0 with none.
int TK1_V1_Selector_ExtractDungeonViewPc34(const char *path, uint8_t **view, size_t *view_size);
// The same from the program's bytes (the size checked, not the MD5): the
// unpacked image must hold exactly one picture header E0 00 88 00 (224 x
// 136) with room for the picture after it.
int TK1_V1_Selector_DecodeDungeonViewPc34(const uint8_t *program, size_t size, uint8_t **view, size_t *view_size);
// One selector frame: the 320 x 200 entrance with the view behind its
// 233 x 161 door area (rows 33-193), the left door slid 4 x step columns to
// the left and the right door 4 x step to the right. Both doors need at
// least 161 rows and a width; the view must be 224 x 136, the step 0-64 and
// the output hold 64,000 bytes. 1 when composed; 0 (output untouched)
// otherwise.
int TK1_V1_Selector_ComposeFramePc34(const uint8_t *entrance, int32_t entrance_width, int32_t entrance_height,
                                     const uint8_t *left_door, int32_t left_width, int32_t left_height,
                                     const uint8_t *right_door, int32_t right_width, int32_t right_height,
                                     const uint8_t *view, int32_t view_width, int32_t view_height, int32_t step,
                                     uint8_t *out, size_t out_size);
