// Title A's champion top row (frame rows 0-28): the gate that says whether
// the classic top row is drawn from the title's own pictures, the clearing
// of every top-row zone (PC and FM Towns layouts) and of the twelve bar
// zones, the champion icons with the invisibility recolouring, the name in
// a status box, the hand slots, the shield borders and the HUD-state line
// printed under --debug whenever the state changes.
//
// The party panel drawer asks the gate and builds the status boxes through
// these routines; the compositor draws the icons itself while the gate is
// off. Every write is clipped to the framebuffer; a missing pointer draws
// nothing. The switches GLIMMERAK_V1_CHROME and GLIMMERAK_V2_VERTICAL_SLICE
// are read on every call. The only state is the process-wide hash of the
// last HUD-state line. Main thread only.
#pragma once
#include <cstdint>

struct M11GameView;
struct M11Picture;
struct Tk1Champion;

// The shield borders' material as the receipt proved it: graphics 37-39 at
// 67 x 29, their transparent colour 10 and the font they were proved with.
struct M11ShieldMaterial {
    int32_t valid;
    int32_t ready;
    int32_t lowest_graphic;   // 37
    int32_t middle_graphic;   // 38
    int32_t highest_graphic;  // 39
    int32_t width;            // 67
    int32_t height;           // 29
    int32_t transparent;      // 10
    int32_t font_graphic;
    uint32_t combined_hash;
};

int m11_tk1_v1_top_row_receipt_required(const M11GameView *view);
void m11_draw_v1_champion_icons(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height);
void m11_clear_tk1_v1_top_row_receipt_zones(const M11GameView *view, uint8_t *framebuffer, int32_t width,
                                            int32_t height);
void m11_clear_tk1_v1_status_bar_receipt_zones(uint8_t *framebuffer, int32_t width, int32_t height);
// At most 7 characters centred in the name field: the first cell at
// x + 3 (7 - n) - 1, top row y - 4, each on an opaque background cell.
void m11_draw_tk1_status_name_text(uint8_t *framebuffer, int32_t width, int32_t height, int32_t x, int32_t y,
                                   const char *name, uint8_t colour, uint8_t background);
void m11_draw_v1_status_hand_slot(M11GameView *view, const Tk1Champion *champion, uint8_t *framebuffer,
                                  int32_t width, int32_t height, int32_t slot, int32_t hand, int32_t x, int32_t y);
void m11_draw_tk1_v1_f0659_shield_borders(M11GameView *view, const M11ShieldMaterial *material,
                                          uint8_t *framebuffer, int32_t width, int32_t height, int32_t slot);
void m11_apply_v1_champion_icon_invisibility_remap(uint8_t *framebuffer, int32_t width, int32_t height, int32_t x,
                                                   int32_t y, int32_t w, int32_t h);
void m11_debug_tk1_hud_visibility(const M11GameView *view, const M11Picture *strip, const char *reason);

// The loader holds title A's FM Towns pictures (not the Amiga legacy ones),
// and the FM Towns layout variant: 2 for the Japanese program, else 1.
int m11_tk1_fmtowns_pictures(const M11GameView *view);
int32_t m11_tk1_fmtowns_layout_variant(const M11GameView *view);
