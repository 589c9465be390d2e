// Title A's FM Towns HUD: the zone hierarchy the FM Towns programs place
// their champion panels, formation icons and a few view markers with, the
// rectangle a zone gives content of a given size, a clipped indexed blit
// into a zone, the vertical champion bars and the formation icon colours.
//
// A zone is positioned relative to its parent by an anchor rule, as the
// programs' own zone routine does. Layout kind 1 is the English program, 2
// the Japanese one; both read the same table and every operation refuses
// any other kind. Results: 1 success, 0 refusal (outputs cleared where the
// routine says so). Nothing keeps state.
#pragma once
#include <cstdint>

enum : int32_t {
    TK1_FMTOWNS_HUD_ZONE_COUNT = 85,
    TK1_FMTOWNS_HUD_MAX_CHAIN = 8,
    TK1_FMTOWNS_HUD_MAX_SIZE = 20000,
};

struct Tk1FmtownsHudZone {
    uint16_t zone;
    uint8_t type;     // 0-8 anchors, 9 box, 10-18 relative anchors
    uint16_t parent;  // 0 none
    int16_t x;
    int16_t y;
};

struct Tk1FmtownsHudChain {
    int32_t count;
    Tk1FmtownsHudZone records[TK1_FMTOWNS_HUD_MAX_CHAIN];  // the zone first
};

// The visible part of the content and how many of its columns and rows lie
// before the zone's left and top edges.
struct Tk1FmtownsHudRect {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t cut_columns;
    int32_t cut_rows;
};

// The 85 records in search order.
const Tk1FmtownsHudZone *tk1_v1_fmtowns_hud_zone_table(void);

// Top-left corner of a w x h box whose anchor (0-8) sits at (x, y).
int f0635_anchor_offset(int32_t anchor, int32_t x, int32_t y, int32_t w, int32_t h, int32_t *out_x,
                        int32_t *out_y);
// Moves a box's top-left corner to the point of the box the relative
// anchor (10-18) names.
int f0635_relative_anchor_offset(int32_t anchor, int32_t *x, int32_t *y, int32_t w, int32_t h);

int tk1_v1_fmtowns_hud_layout_chain(int32_t kind, int32_t zone, Tk1FmtownsHudChain *out);
int tk1_v1_fmtowns_hud_layout_rect(int32_t kind, int32_t zone, int32_t content_width,
                                   int32_t content_height, Tk1FmtownsHudRect *out);
// Copies the region (source x, y, region w x h) of an indexed picture of
// `pitch` bytes a row and `source_height` rows into the zone, skipping the
// transparent colour when it is 0 or more.
int tk1_v1_fmtowns_hud_blit_indexed(int32_t kind, int32_t zone, const uint8_t *pixels, int32_t pitch,
                                    int32_t source_height, int32_t region_width,
                                    int32_t region_height, int32_t source_x, int32_t source_y,
                                    uint8_t *framebuffer, int32_t width, int32_t height,
                                    int32_t transparent);
// One 4 x 25 bar (zones 195-206), filled from the bottom.
int tk1_v1_fmtowns_hud_draw_bar(int32_t kind, int32_t zone, int32_t current, int32_t maximum,
                                int32_t fill_colour, int32_t empty_colour, uint8_t *framebuffer,
                                int32_t width, int32_t height);
// 7, 11, 8, 14 for champions 0-3; 0 (colour 0) otherwise.
int tk1_v1_fmtowns_hud_champion_icon_color(int32_t kind, int32_t champion, int32_t unused,
                                           int32_t *out_colour);
