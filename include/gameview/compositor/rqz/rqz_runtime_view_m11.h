// Title B's running view on the Atari ST editions, drawn square by square
// far to near into a 224 x 136 view placed at (48, 33), and the light
// palettes of the Amiga editions' running frame.
//
// The view is composed from what the title's graphics file and dungeon
// give (the material plan, the pictures, the squares) and from the
// drawers of its walls, doors, stairs and the things in its cells; the
// composer decides which square is drawn when and with what. Main thread
// only.
#pragma once
#include <cstdint>

enum : int32_t {
    M11_RQZ_ATARI_VIEW_W = 224,
    M11_RQZ_ATARI_VIEW_H = 136,
    M11_RQZ_ATARI_VIEW_POSITIONS = 14,
    M11_RQZ_ATARI_PLAN_ENTRIES = 13,
    M11_RQZ_NO_DOOR_FAMILY = 9,
};

// A view position: its (forward, right) offset from the party and the code
// of the scheduled cell drawn with it (0 none).
struct M11RqzAtariViewPosition {
    int32_t forward, right;
    int32_t cell_code;
};
// Position 0-13; null outside.
const M11RqzAtariViewPosition *m11_rqz_atari_st_view_position(int32_t position);

// The order the positions are drawn in, far to near (position 12, the
// party's own square, is never drawn); 13 entries.
const int32_t *m11_rqz_atari_st_draw_order(void);

// The door-panel family of a position (0-8), or M11_RQZ_NO_DOOR_FAMILY for
// the positions beside the party and the far corners, which draw no door.
int32_t m11_rqz_door_panel_family_for_wall(int32_t position);

// The pit a position shows: its rectangle in the viewport layout, the
// picture (bit 3 of the square byte picks between two; 0 nothing) and its
// flip. 1 with a picture to draw; 0 when the position or the square shows
// none.
int m11_rqz_atari_st_pit_material(int32_t position, int32_t square_byte, int32_t *rect_index,
                                  int32_t *graphic, int32_t *flip);

// FNV-1a 32 of the 30,464 view bytes; 0 and 1 both come back as 1, so 0
// keeps meaning "no view hashed".
uint32_t m11_rqz_atari_st_view_hash(const uint8_t *view);

// A wall of the material plan: the position it stands at, its picture and
// how it is projected into the view.
struct M11RqzAtariPlanEntry {
    int32_t position;
    int32_t wall_graphic;
    int32_t blit_mode;
    int32_t rect[4];
};
struct M11RqzAtariMaterialPlan {
    int32_t valid;
    int32_t ceiling_graphic, floor_graphic;
    int32_t count;
    M11RqzAtariPlanEntry entries[M11_RQZ_ATARI_PLAN_ENTRIES + 1];
};

// What the view is composed from. Facts first, then the title's services;
// a drawer answers 1 when it drew or had nothing to draw, 0 on failure.
struct M11RqzAtariViewSource {
    int32_t kind;  // game kind (5 title B)
    int32_t handoff_complete;
    int32_t edition;  // 3 and 4 the Atari ST editions
    int32_t graphics_verified;
    int32_t graphics_named;
    int32_t dungeon_present;
    int32_t level, level_count;
    int32_t floor_set, wall_set;  // the level's

    void *user;
    int (*material_plan)(void *user, int32_t floor_set, int32_t wall_set,
                         M11RqzAtariMaterialPlan *out);
    // Installs and loads a picture; 1 with its pixels.
    int (*picture)(void *user, int32_t graphic, const uint8_t **pixels, int32_t *width,
                   int32_t *height);
    // The square byte at a (forward, right) offset; negative outside.
    int32_t (*square)(void *user, int32_t forward, int32_t right);
    int (*door_is_facing)(void *user, int32_t square_byte, int32_t position);
    int (*uses_stone)(void *user, int32_t square_byte);
    int (*ceiling_pit)(void *user, uint8_t *view, int32_t position);
    int (*blit)(void *user, uint8_t *view, int32_t graphic, int32_t rect_index, int32_t flip);
    int (*stairs)(void *user, uint8_t *view, int32_t position, int32_t square_byte);
    // The door frame, panel and button of a facing door.
    int (*door)(void *user, uint8_t *view, int32_t position, int32_t family, int32_t square_byte);
    int (*wall)(void *user, uint8_t *view, const M11RqzAtariPlanEntry *entry);
    int (*ornament)(void *user, uint8_t *view, int32_t depth, int32_t side, int32_t place);
    // Mode 0 the cell's things, 1 behind a door, 2 in front of it;
    // negative on failure.
    int32_t (*scheduled_cell)(void *user, uint8_t *view, int32_t code, int32_t mode);
};

// What the view keeps between frames: the verbose flag and whether a
// rejection was already told, and the hash of the last view drawn.
struct M11RqzAtariViewState {
    int32_t verbose;
    int32_t rejection_logged;
    uint32_t view_hash;
};

// Composes the view and places it at (48, 33) of a target of at least
// 320 x 200 (the pointer's click zones of the last view cleared first,
// whatever the outcome); outside entrance mode (the start-up's small view behind the
// doors) the rest of the target is cleared first, in entrance mode it is
// left alone. The first rejection is told on stderr: of the runtime gate
// or the profile when verbose, of the material plan (a floor or wall set
// of 16 or more, a floor or ceiling picture that does not load among its
// causes) or of the ceiling and floor pictures' sizes whether verbose or
// not. 1 drawn; 0 leaves the target as it was.
int m11_rqz_compose_atari_st_runtime_view(const M11RqzAtariViewSource *source,
                                          M11RqzAtariViewState *state, uint8_t *target,
                                          int32_t width, int32_t height, int32_t entrance_mode);

// The Amiga running frame's palette for a light level (clamped to 0-5):
// the level's 16 colours as 4-bit components over all 256 entries.
void m11_rqz_amiga_light_palette(int32_t light, uint8_t out768[768]);

// What the Amiga editions' running frame is drawn from.
struct M11RqzAmigaSurfaceSource {
    int32_t edition;        // 5, 6, 11 and 12 the Amiga editions
    int32_t runtime_state;  // 3 once the start-up handed the runtime over
    int32_t graphics_verified, graphics_named;
    int32_t amiga_source;  // the asset loader reads the Amiga pictures
    int32_t arrows_known;  // the movement arrows' rectangle below is known
    int32_t arrows_x, arrows_y, arrows_w, arrows_h;
    int32_t light_level;  // the dungeon's, before clamping
    int32_t rename, candidate_panel, inventory, spell_panel, acting;
    int32_t portrait_index, portrait_slot;  // the candidate's
    void *user;
    // Installs and loads a picture; 1 with its pixels.
    int (*picture)(void *user, int32_t graphic, const uint8_t **pixels, int32_t *width,
                   int32_t *height);
    // Draws the dungeon view into the frame; 1 when drawn.
    int (*render_view)(void *user, uint8_t *framebuffer, int32_t width, int32_t height);
    // Draws the party's top row and the message area over the frame (null:
    // none); the candidate's portrait goes over it.
    int (*party_hud)(void *user, uint8_t *framebuffer, int32_t width, int32_t height);
    // Draws the caster's tabs, name and rune cells over the spell lines
    // (null: none).
    int (*spell_cells)(void *user, uint8_t *framebuffer, int32_t width, int32_t height);
    // Draws the open inventory's contents over its picture, after the top
    // row (null: none).
    int (*inventory_panel)(void *user, uint8_t *framebuffer, int32_t width, int32_t height);
};

// The whole running frame of the Amiga editions: the light palette, then
// the dungeon view with the action (graphic 10, a champion acting) or
// arrow picture (13), or the inventory (17) with the rename (27) or
// candidate (40) panel and the candidate's portrait, and the spell lines
// (9) while the spell panel is open, the spell area's cells over them; the
// party's top row and message area
// before the portrait. Every picture must have its size.
// The runtime view hash is zeroed. 1 drawn; 0 before anything is cleared
// when a picture, a fact or the palette is missing.
int m11_rqz_compose_amiga_runtime_surface(const M11RqzAmigaSurfaceSource *source,
                                          uint32_t *view_hash, uint8_t *target, int32_t width,
                                          int32_t height);
