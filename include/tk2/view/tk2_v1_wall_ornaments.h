// Title C's wall ornaments in the dungeon view: the pictures on the walls
// of the view squares and, on the wall straight ahead, a shop window with
// its text, item pictures and coin rows; and the 3 x 6 source font the
// shop text (and the interface) is written in.
#pragma once
#include <cstdint>

#include "tk2/data/tk2_v1_image_metadata.h"

struct Tk2Viewport;

struct Tk2ShopImage {
    uint8_t present;
    uint8_t category, index, entry;
    uint8_t flip;
    int16_t colour_key;  // 0: the scene's, else 10
    uint16_t width, height;
    uint32_t palette_check;
    int32_t dst[4], src[4];  // x, y, width, height
};

struct Tk2ShopCoinRow {
    uint8_t present;
    uint8_t glyph_count;  // 1-6
    uint8_t glyphs[6];
    uint8_t category, index, entry;  // the glyph sheet
    int16_t colour_key;
    uint16_t sheet_width, sheet_height;
    uint32_t palette_check;
    int32_t dst[4], src[4];  // src inside the assembled strip
};

struct Tk2WallOrnamentEntry {
    uint32_t square;
    int32_t graphic;  // -(0x1300000 + ornament number)
    uint8_t image;
    int16_t colour_key;
    int32_t dst[4], src[4];
    uint8_t flip;
    uint8_t second_present, second_image;
    int16_t second_colour_key;
    int32_t second_dst[4], second_src[4];
    uint8_t second_flip;
    uint8_t text_present;
    int16_t text_x, text_y;  // centre x and top y
    char text[128];
    uint8_t shop_flags[2];  // both set: a shop entry
    uint8_t second_shop_image;
    Tk2ShopImage shop_images[3];
    Tk2ShopCoinRow coin_rows[4];  // a pair for graphics version 4, a pair for 5
};

struct Tk2WallOrnamentPlan {
    Tk2WallOrnamentEntry entries[12];
    uint32_t count, valid;
};

// Borrowed until detached; null detaches.
void tk2_v1_viewport_set_wall_ornament_material_plan(Tk2Viewport *viewport,
                                                     const Tk2WallOrnamentPlan *plan);
void tk2_v1_render_wall_ornaments(Tk2Viewport *viewport);
// 1 drawn, 0 not.
int tk2_v1_draw_shop_image(Tk2Viewport *viewport, const Tk2ShopImage *image);
// 1 drawn or nothing to draw, 0 failure.
int tk2_v1_draw_shop_coin_row(Tk2Viewport *viewport, const Tk2ShopCoinRow *row);
// 1 when at least one character was laid out (drawn or clipped). Colours
// 0-15 go through the text palette, else the interface palette.
int tk2_v1_render_hud_source_font(Tk2Viewport *viewport, const int32_t rect[4], const char *text,
                                  int ink, int paper, int transparent_paper);
// The shop text as font codes: 'A'-'Z' are 1-26, bytes above 122 lose 96.
// -1 unless shorter than 128 bytes; else its length.
int tk2_v1_shop_text_font_codes(const char *text, char out[128]);

// The interface rect number of a wall ornament at `position` (0-15) of a
// wall face, frame step 0-24: a side rect with the side flag (none for
// positions 0, 3, 6 and 11), else 3100 + 25 x position. 1 with it; 0 (out
// 0) otherwise.
int tk2_v1_wall_ornament_rect_number(int position, int side, int frame, uint16_t *out);

struct Tk2GdatLoader;

// The alcove word (word value 10 of wall graphics item n, 0-3) with a
// check value over it and the ornament.
struct Tk2WallOrnamentAlcove {
    uint32_t found;
    uint8_t ornament;
    uint16_t alcove_type;
    uint32_t check;
};
int tk2_v1_GET_WALL_ORNATE_ALCOVE_TYPE(const Tk2GdatLoader *loader, int ornament,
                                       Tk2WallOrnamentAlcove *out);

// What the runtime may draw an ornament's image from, checked against its
// metadata and colour map. Failure codes: 1 no loader; 2 no data or an
// alcove word above 3; 3 no metadata; 4 a metadata format other than 8 or
// 4; 5 no local palette; 6 a palette check of 0; 7 word 5 names a frame
// past 24; 8100 + the decoder's failure stage; 821 an empty decode;
// 822/823 a decode narrower/wider than the metadata; 824/825 lower/higher;
// 83 an unexpected decoded format; 10 a degenerate pixel hash; 11 a
// degenerate check value.
struct Tk2WallOrnamentReceipt {
    uint32_t valid, failure;
    uint8_t ornament;
    uint16_t word4, word5, word7, alcove_type, front_offset;
    uint8_t image;
    Tk2ImageMetadata metadata;
    uint8_t palette_map[16];
    uint32_t palette_check;
    int16_t width, height;
    uint32_t format;
    int32_t pixel_count;
    uint32_t pixel_hash, check;
};
int tk2_v1_wall_ornament_material_receipt(const Tk2GdatLoader *loader, int ornament, int image,
                                          Tk2WallOrnamentReceipt *out);
int tk2_v1_wall_ornament_receipt(const Tk2GdatLoader *loader, int ornament,
                                 Tk2WallOrnamentReceipt *out);
// The code of a decode against its metadata: 0 when it fits.
uint32_t tk2_v1_wall_ornament_decode_code(int metadata_width, int metadata_height, int width,
                                          int height, int format);

// The row of a rect number in a wall rect table of either byte order, as
// (type, parent, x, y); 0 for rect 0, a table of 3 bytes or less, a wrong
// magic or ranges that do not fit.
int tk2_wall_rect_query(const uint8_t *table, uint64_t size, int rect, int big_endian,
                        int32_t out[4]);
struct Tk2WallRectRow {
    uint16_t rect_number;
    int16_t type, parent, x, y;
};
// The same over a little-endian table, with the rect number.
int tk2_v1_wall_ornament_rect_table_query(const uint8_t *table, uint64_t size, int rect,
                                          Tk2WallRectRow *out);
