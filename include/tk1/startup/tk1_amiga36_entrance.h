// The Amiga 3.6 edition's entrance: its screen layout (graphic 696 of the
// edition's graphics file), the small dungeon seen behind the doors when
// they open, and the palette fades its display driver ("VDEO.HMX") steps
// through.
//
// Layout data (big-endian): the magic 0xFC0D; a group count (1-256); per
// group its first and last record id; then, group after group, 8-byte
// records: kind, parent record id, x, y. The last group ends exactly at the
// end of the data and a record id belongs to exactly one group. A record of
// kind 9 is the screen (its x and y hold its width and height); kind 1 is
// a frame whose offset its children add; kinds 11, 12, 14 and 15 place a
// picture left/top, right-aligned, bottom-aligned or centred.
//
// Pure; results 1 success, 0 refused.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
    TK1_AMIGA36_LAYOUT_MAGIC = 0xFC0D,
    TK1_AMIGA36_LAYOUT_MAX_GROUPS = 256,
    TK1_AMIGA36_VIEW_WIDTH = 224,
    TK1_AMIGA36_VIEW_HEIGHT = 136,
    TK1_AMIGA36_VIEW_BYTES = 224 * 136,  // 30,464
    TK1_AMIGA36_C255_MASK = 0x1EB78003,
    TK1_AMIGA36_FADE_STEPS = 15,
    TK1_AMIGA36_DRIVER_SIZE = 12554,
    TK1_AMIGA36_DRIVER_ENTRY_SIZE = 846,
    TK1_AMIGA36_DRIVER_PACKED_SIZE = 798,
    TK1_AMIGA36_DRIVER_UNPACKED_SIZE = 1110,
    TK1_AMIGA36_DRIVER_FADE_OFFSET = 584,
};

struct Tk1V1Amiga36LayoutGroup {
    uint16_t first, last;
    uint32_t offset;  // of the group's first record in the data
};

// The parsed layout; it borrows the data.
struct Tk1V1Amiga36Layout {
    const uint8_t *bytes;
    size_t size;
    uint32_t group_count;
    Tk1V1Amiga36LayoutGroup groups[TK1_AMIGA36_LAYOUT_MAX_GROUPS];
};

struct Tk1V1Amiga36LayoutRecord {
    uint16_t kind;
    uint16_t parent;
    int16_t x, y;
};

struct Tk1V1Amiga36Rect {
    int32_t x, y, width, height;
};

// 1 with the layout filled; 0 (cleared) for data that breaks the rules above.
int tk1_v1_amiga36_layout_parse(const uint8_t *bytes, size_t size, Tk1V1Amiga36Layout *out);
// 1 with the record of `id`; 0 when no group, or more than one, holds it.
int tk1_v1_amiga36_layout_record(const Tk1V1Amiga36Layout *layout, uint32_t id, Tk1V1Amiga36LayoutRecord *out);
// The rectangle of record `id` (kind 1, 11 or 12) for a picture of width x
// height: its parents of kind 1 add their offsets (at most 16 links) up to
// the screen (kind 9, 1-320 x 1-200), where kind 12 is right-aligned; it
// must fit the screen. 1 with the rectangle.
int tk1_v1_amiga36_layout_rect(const Tk1V1Amiga36Layout *layout, uint32_t id, int32_t width, int32_t height,
                               Tk1V1Amiga36Rect *out);

// A picture the caller serves by graphic number: 1 with its pixels (one
// byte each, width a row) and size.
typedef int (*Tk1V1Amiga36PictureFn)(void *user, int32_t graphic, const uint8_t **pixels, int32_t *width,
                                     int32_t *height);

// The dungeon behind the doors ("C255", 224x136): floor and ceiling
// (graphics 79 and 78 at records 700 and 701, opaque), then the walls of
// a corridor that runs straight ahead with one opening on the right two
// squares away (colour 10 transparent). 1 only when exactly the expected
// walls were drawn (their mask is TK1_AMIGA36_C255_MASK).
int tk1_v1_amiga36_entrance_render_c255(const Tk1V1Amiga36Layout *layout, Tk1V1Amiga36PictureFn picture,
                                        void *user, uint8_t *out, size_t size);

// The driver's fade tables: step 1-15 in rows, a component's distance 0-15
// in columns; every entry 0 or 1 and column d adds up to d.
struct Tk1V1Amiga36FadeTables {
    uint8_t rows[TK1_AMIGA36_FADE_STEPS][16];
};
// 1 when the tables keep the rule above.
int tk1_v1_amiga36_fade_tables_valid(const Tk1V1Amiga36FadeTables *tables);
// Fade step 1-15 from `start` to `target` (16 words 0x0RGB each): every
// component moves by its distance's column sum over rows 1 to `step`, so
// step 15 reaches the target. 1 when all 16 colours were computed.
int tk1_v1_amiga36_entrance_fade_step(const Tk1V1Amiga36FadeTables *tables, const uint16_t start[16],
                                      const uint16_t target[16], uint32_t step, uint16_t out[16]);

// The fade tables out of the display driver "VDEO.HMX": the 12,554-byte
// file of the catalogue's digest, an HMX container holding an 846-byte entry
// that begins 00 01 00 00, the packed length 798, 00 00 and 38 (big-endian
// words), whose 798 packed bytes (from its 10th) unpack by zero runs to
// exactly 1,110 bytes; the tables are the 240 bytes at 584. 1 with the
// tables (and, when wanted, the file's MD5 text) when they keep their rule.
int tk1_v1_amiga36_driver_fade_tables(const uint8_t *bytes, size_t size, Tk1V1Amiga36FadeTables *out,
                                      char md5_text[33]);

// What the 3.6 entrance needs of the edition's pictures and layout, in the
// order it is built: the screen's 16 colours (0x0RGB, and as 8-bit
// triplets), the picture sizes and their non-zero pixel counts, the door
// step in pixels and the door frame count (8 and 31 until the layout is
// bound, then 2 and half the wider door rounded up), the blanks after the
// switch sound, the driver (ready flag, MD5 text, fade tables) and the
// layout's rectangles.
struct Tk1V1Amiga36EntranceReceipt {
    uint32_t valid;
    uint8_t palette_rgb[16][3];
    int32_t entrance_width, entrance_height;
    int32_t left_door_width, left_door_height;
    int32_t right_door_width, right_door_height;
    uint32_t entrance_pixels, left_door_pixels, right_door_pixels, buttons_pixels;
    int32_t door_step_pixels;
    int32_t door_frames;
    int32_t blanks_after_switch;  // 20
    uint32_t credits_present, buttons_present;
    uint16_t palette[16];
    uint32_t layout_bound;
    uint32_t driver_ready;
    char driver_md5[33];
    Tk1V1Amiga36FadeTables fade;
    Tk1V1Amiga36Rect left_door, right_door, view, enter_button, enter_pressed;
};

// The receipt from the pictures (entrance 4 at 320x200, doors 2 at 105x161
// and 3 at 128x161, credits 5 and buttons 11 of any size, each with at
// least one non-zero pixel where counted) and the layout data: record 428
// the screen, 427 and 429 present, 430 and 431 the doors, 432 the view
// (224x136), 435 and 436 the enter button and its pressed form (14x13).
// 1 with the receipt; 0 (cleared) otherwise.
int tk1_v1_amiga36_entrance_receipt_from_pictures(const uint8_t *layout_bytes, size_t layout_size,
                                                  Tk1V1Amiga36PictureFn picture, void *user,
                                                  Tk1V1Amiga36EntranceReceipt *out);
// Binds the display driver's fade tables to a valid receipt (see
// tk1_v1_amiga36_driver_fade_tables). 1 when bound.
int tk1_v1_amiga36_entrance_bind_driver(Tk1V1Amiga36EntranceReceipt *receipt, const uint8_t *bytes, size_t size);
// Door frame 0 (closed) to the frame count into a 320x200 screen: the
// entrance, the corridor behind the doors once they open (frame above 0),
// the doors drawn back by frame x step pixels, then for button state 0 or
// 1 the enter button (row 13 x state of graphic 11, at least 14x26) in its
// place; -1 draws no button. 1 when composed.
int tk1_v1_amiga36_entrance_compose(const Tk1V1Amiga36EntranceReceipt *receipt, Tk1V1Amiga36PictureFn picture,
                                    void *user, const uint8_t *corridor, size_t corridor_size, int32_t frame,
                                    int32_t button, uint8_t *screen, size_t size);
