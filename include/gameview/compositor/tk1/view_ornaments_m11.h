// Title A's wall and floor ornaments in the game view's 320x200 frame (the
// dungeon view at row 33): wall ornaments at the depths the party can see,
// alcoves with their contents, unreadable inscriptions, the champion mirrors
// (ornament 43, the one on the front wall ahead through its own route),
// floor ornaments, and the small schematic ornament drawers of the other
// titles' views. Three receipts record what the mirror and inscription
// paths drew; they change nothing on screen and the frame compositor clears
// them each frame.
//
// `cells` is the 3x3 grid of sampled cells (depth 1-3 by lane -1..1, index
// (depth - 1) * 3 + lane + 1); view walls are the ornament view positions
// 0-14 (0-4 depth 3, 5-9 depth 2, 10-12 depth 1, 13 and 14 the far outer
// fronts).
#pragma once
#include <cstdint>

#include "gameview/viewport_cell_m11.h"

struct M11GameView;
struct M11Picture;
struct M11Tk1FrontMirrorDecision;

enum : int32_t {
    M11_TK1_MIRROR_ORNAMENT = 43,
    M11_TK1_MIRROR_FRAME_ENTRIES = 16,
};

// One mirror of the frame.
struct M11Tk1HocMirrorFrameEntry {
    int32_t used;
    int32_t mirror, depth, lane, view_wall;
    int32_t ornament;
    int32_t drawn;
    int32_t portrait_graphic, backing_graphic;
    int32_t portrait_present, backing_present;
};
// Keyed by (mirror, depth, lane, view wall): a known key is replaced, a
// new one appended while fewer than 16 are held and dropped otherwise.
struct M11Tk1HocMirrorFrameReceipt {
    int32_t count;
    M11Tk1HocMirrorFrameEntry entries[M11_TK1_MIRROR_FRAME_ENTRIES];
};

struct M11Tk1HocMirrorHostPresentationReceipt {
    int32_t drawn;
    int32_t portrait_graphic, portrait_src_x, portrait_src_y, portrait_width, portrait_height;
    int32_t portrait_x, portrait_y;  // frame row (view row + 33)
    int32_t portrait_transparent;
    int32_t backing_graphic, backing_src_x, backing_src_y, backing_width, backing_height;
    int32_t backing_x, backing_y;  // frame row
    int32_t backing_scaled;
    int32_t has_palette_map;
    int32_t backing_transparent;
    int32_t reserved[4];
};

struct M11Tk1UnreadableInscriptionReceipt {
    int32_t drawn;
    int32_t text_thing;
    int32_t view_wall;
    int32_t ornament;
    int32_t line_count;
    int32_t box_height;
    int32_t graphic;
    int32_t x, y;  // frame row
    int32_t width, height;
    int32_t has_palette_map;
    uint8_t palette_map[16];
};

// Copies the frame receipt whole into `out`; answers `out` (none without one).
M11Tk1HocMirrorFrameReceipt *M11_GameView_GetTk1HoCMirrorViewportMaterialFrameReceipt(M11Tk1HocMirrorFrameReceipt *out);
void M11_GameView_GetTk1HoCMirrorHostPresentationReceipt(M11Tk1HocMirrorHostPresentationReceipt *out);
void M11_GameView_GetTk1UnreadableInscriptionHostPresentationReceipt(M11Tk1UnreadableInscriptionReceipt *out);
// Clears the three receipts (the frame compositor, at the start of a frame).
void M11_GameView_ClearTk1ViewOrnamentReceipts();

void m11_publish_tk1_hoc_mirror_viewport_material(int32_t mirror, int32_t depth, int32_t lane, int32_t view_wall,
                                                  int32_t ornament, int32_t drawn, int32_t portrait_graphic,
                                                  int32_t backing_graphic, int32_t portrait_present,
                                                  int32_t backing_present);
void m11_publish_tk1_hoc_mirror_host_presentation(const M11Tk1FrontMirrorDecision *mirror);

// The unreadable-inscription box height of a view wall (0-14, not 12) for
// 1-3 lines, 0 otherwise.
int32_t m11_tk1_unreadable_inscription_box_height(int32_t view_wall, int32_t lines);

// Wall ornaments of one view wall, depths first..last (0 = as deep as can
// be seen) and one lane (99 = any). The number of ornament specs taken.
int m11_draw_tk1_wall_ornaments(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                int32_t first_depth, int32_t last_depth, const M11ViewportCell *cells,
                                int32_t lane, int32_t view_wall);
// The champion mirror on the D1C front wall: the mirror, then the
// champion's portrait over it. 1 when both were drawn (or the portrait, for
// a record asking for it alone); the frame's receipts then hold it.
int m11_draw_tk1_front_mirror_route(M11GameView *view, const M11Tk1FrontMirrorDecision *mirror, uint8_t *fb,
                                    int32_t width, int32_t height);
// The record's portrait cell of the portrait atlas, at its place in the
// view, once the atlas and the record agree on it. 1 when drawn.
int m11_draw_tk1_front_champion_portrait_host_receipt(M11GameView *view, const M11Tk1FrontMirrorDecision *mirror,
                                                      uint8_t *fb, int32_t width, int32_t height);
// The mirror behind the portrait: with the PC or FM Towns ornaments the
// front wall's ornament 43 (the rectangle drawn is written back into the
// record), otherwise the record's own picture rectangle. 1 when drawn.
int m11_draw_tk1_front_mirror_backing_host_receipt(M11GameView *view, M11Tk1FrontMirrorDecision *mirror,
                                                   uint8_t *fb, int32_t width, int32_t height);
// Which ornament placements the running title A edition takes: 1 for the
// FM Towns ornament assets, or for the PC graphics (none of the legacy,
// Atari ST or Amiga 3.6 sets).
int m11_tk1_fmtowns_wall_ornaments(const M11GameView *view);
int m11_tk1_pc_wall_ornaments(const M11GameView *view);
// The things lying in an alcove (view cell 2 of a wall cell), drawn into
// the alcove's rectangle (view coordinates).
int m11_draw_tk1_alcove_wall_items(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                   const M11ViewportCell *cell, int32_t x, int32_t y, int32_t w, int32_t h);

// Floor ornaments of the square at (depth, lane) (lane -2..2, any other
// value every lane), depth within first..last.
int m11_draw_tk1_floor_ornaments(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                 int32_t first_depth, int32_t last_depth, int32_t depth, int32_t lane);
// The picture's top-left min(zone, picture) rows and columns at (x, y + 33)
// of the zone, mirrored with `flip`, colour 10 left out.
void m11_draw_tk1_floor_ornament_native_clipped(const M11Picture *picture, uint8_t *fb, int32_t width,
                                                int32_t height, int32_t x, int32_t y, int32_t w, int32_t h,
                                                int32_t flip);

// Schematic drawers (game kinds above 2): the map's floor ornament (ordinal
// 1-16) for depth index 0-2 and side -1, 0, 1, and its wall ornament
// (ordinal 0-15) for depth index 0-3, into a target rectangle. 1 if drawn.
int m11_draw_floor_ornament(M11GameView *view, uint8_t *fb, int32_t width, int32_t height, int32_t x, int32_t y,
                            int32_t w, int32_t h, int32_t ordinal, int32_t depth_index, int32_t side);
int m11_draw_wall_ornament(M11GameView *view, uint8_t *fb, int32_t width, int32_t height, int32_t x, int32_t y,
                           int32_t w, int32_t h, int32_t ordinal, int32_t depth_index);
