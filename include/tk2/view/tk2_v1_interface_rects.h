// The interface rect table of title C's graphics data (magic 0xFC0D, ranges
// of rect numbers, 8-byte rows of type, parent, x, y) and the queries that
// place an image or a text box by a rect number: anchors, parent chains and
// clipping. Each query keeps the reading and walking rules of the original
// routine it stands for, so their answers differ on unusual tables.
#pragma once
#include <cstdint>

struct Tk2BootProfile;
struct Tk2GdatLoader;

struct Tk2RectRow {
    int32_t type, parent, x, y;
};

struct Tk2BlitRect {
    int32_t x, y, width, height;
};

// Source offsets then destination: columns and rows of the image clipped
// away at the left and top, and where the rest goes.
struct Tk2BlitPlacement {
    int32_t source_x, source_y;
    int32_t x, y, width, height;
};

struct Tk2ExpandedRectReceipt {
    uint32_t valid;
    uint32_t rect_number;
    const uint8_t *table;  // the rect table's bytes, not owned
    uint64_t table_size;
    uint32_t table_check;
    int32_t x, y, width, height;
    uint32_t receipt_check;
};

// The 8-byte row of a rect number in a table of the given byte order, or
// null (wrong magic, no range holding it, a malformed range before it).
const uint8_t *tk2_v1_find_raw4_row(const uint8_t *table, uint64_t size, int rect,
                                    int big_endian);
// The wall plan's reader: the four fields as signed 16-bit values.
int tk2_v1_decode_raw4_rect(const uint8_t *table, uint64_t size, int rect, int big_endian,
                            Tk2RectRow *out);
// The door-overlay plan's reader: a type of 256 or more is cut to its low
// byte when every row of the rect's range has that type, or when all their
// parents are below 256 and neither types nor parents are all equal.
int tk2_v1_door_decode_raw4_rect(const uint8_t *table, uint64_t size, int rect, int big_endian,
                                 Tk2RectRow *out);
// Top-left corner of a width x height box anchored at (x, y) by alignment 0-8.
int tk2_v1_decode_anchor(int alignment, int x, int y, int width, int height, int *out_x,
                         int *out_y);

// Placement of a width x height image; 1 when a visible placement with a
// top-left on screen exists. `override_type` of 0 or more replaces the row's
// type. Outputs are zeroed on failure.
int tk2_v1_query_raw4_blit_rect(const uint8_t *table, uint64_t size, int rect, int width,
                                int height, int x_offset, int y_offset, int use_offset,
                                int override_type, int big_endian, Tk2BlitRect *out,
                                int *out_source_x, int *out_source_y);
// The wall variant: offsets always apply, rows of types 10-18 are placed
// against their parent's box, and the clipped part must lie in the image.
int tk2_v1_query_raw4_wall_blit_rect(const uint8_t *table, uint64_t size, int rect,
                                     int big_endian, int width, int height, int x_offset,
                                     int y_offset, Tk2BlitRect *out, int *out_source_x,
                                     int *out_source_y);

// A wall ornament's placement: destination, then the source part (its
// size repeats the destination's).
struct Tk2OrnamentBlitRect {
    int16_t x, y, width, height, src_x, src_y, src_width, src_height;
};
// The wall walk for an ornament image: bit 15 of the rect number is
// dropped (0xFFFF names none), `override_type` of 0 or more (not 9)
// replaces the row's type, and the placement may start off screen.
int tk2_v1_wall_ornament_query_blit_rect_with_offset(const uint8_t *table, uint64_t size,
                                                     int rect, int big_endian, int override_type,
                                                     int width, int height, int x_offset,
                                                     int y_offset, Tk2OrnamentBlitRect *out);
// The same with the offsets (width, height) when bit 15 of the rect number
// is set, else (0, 0).
int tk2_v1_wall_ornament_query_blit_rect(const uint8_t *table, uint64_t size, int rect, int big_endian,
                                         int override_type, int width, int height, Tk2OrnamentBlitRect *out);
// The two queries on the interface rect table (1, 0, 4, 0) of a verified
// loader, in its byte order; 0 without a loader, a table or a placement.
int tk2_v1_wall_ornament_query_loaded_blit_rect_with_offset(const Tk2GdatLoader *loader, int rect,
                                                            int override_type, int width, int height,
                                                            int x_offset, int y_offset,
                                                            Tk2OrnamentBlitRect *out);
int tk2_v1_wall_ornament_query_loaded_blit_rect(const Tk2GdatLoader *loader, int rect, int override_type,
                                                int width, int height, Tk2OrnamentBlitRect *out);
// A constant note of what the ornament queries follow; it decides nothing.
const char *tk2_v1_wall_ornament_source_evidence(void);

// Row reader of either byte order (the magic decides). Little-endian rows
// take their type's low byte by a survey of the rect's range.
int tk2_v1_boot_query_compressed_rect(const uint8_t *table, uint64_t size, int rect,
                                      Tk2RectRow *out);
// The HUD's rect expansion: an area's size placed by the rect's row and its
// chain of offsets and areas (at most 16 rows).
int tk2_v1_boot_expand_hud_rect(const uint8_t *table, uint64_t size, int rect, int *out_x,
                                int *out_y, int *out_width, int *out_height);
// Placement of a text box of the given size; 1 when a visible one exists.
int tk2_v1_boot_query_blit_text_rect(const uint8_t *table, uint64_t size, int rect, int width,
                                     int height, Tk2BlitRect *out);
// The same walk as the wall variant over the profile's rect table, lenient
// about where the chain ends; the offsets are optional.
int tk2_v1_boot_query_blit_rect_details(const Tk2BootProfile *profile, int rect, int width,
                                        int height, Tk2BlitRect *out, int16_t *out_source_x,
                                        int16_t *out_source_y);
int tk2_v1_boot_query_blit_rect_for_dimensions(const Tk2BootProfile *profile, int rect,
                                               int width, int height, Tk2BlitRect *out);

// The door overlay's placement over the archive's own rect table.
int tk2_v1_gdat_door_overlay_query_raw4_blit_placement(const Tk2BootProfile *profile, int rect,
                                                       int width, int height,
                                                       Tk2BlitPlacement *out);
int tk2_v1_gdat_door_overlay_query_raw4_destination_rect(const Tk2BootProfile *profile,
                                                         int rect, int width, int height,
                                                         Tk2BlitRect *out);

// The screen rect of a rect number with the table's check values; rect 0
// and rects of no positive size fail with the receipt zeroed.
int tk2_v1_boot_query_expanded_rect_receipt(const Tk2BootProfile *profile, int rect,
                                            Tk2ExpandedRectReceipt *out);

// The interface rect table (1, 0, type 4, sub 0) of the profile's graphics
// owner; null below 4 bytes.
const uint8_t *tk2_v1_boot_interface_rect_table(const Tk2BootProfile *profile,
                                                uint64_t *out_size);
