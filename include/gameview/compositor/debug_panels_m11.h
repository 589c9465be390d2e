// The debug HUD's panels of title A's frame and the interface frame around
// the dungeon view: the focus colour and word of the square ahead, the 5x5
// map, the focus card, the things text of a square, the feedback and
// control strips.
//
// A sampled cell (viewport_cell_m11.h) is read as: valid when sampled;
// square kind its element; contacts its creature groups; dangers its
// projectiles and explosions; interactions its floor items, sensors and
// text strings. Every write is clipped to the picture.
#pragma once
#include <cstddef>
#include <cstdint>

struct M11GameView;
struct M11ViewportCell;

// 12 without a valid cell; 9 with contacts or dangers; 11 for a closed
// door; 4 with interactions; else by square kind 7, 7, 10, 10, 7, 10 (7
// above 5).
uint8_t m11_focus_color(const M11ViewportCell *cell);
// "VOID", "CONTACT", "DANGER", "HAZARD", "ENTRY", "BARRIER", "INTERACT",
// "CLEAR" or "STONE".
const char *m11_focus_word(const M11ViewportCell *cell);

// The interface frame: graphics 79 and 78 scaled to 196x14 at (12, 24) and
// 196x6 at (12, 142) for the classic presentations; our own 224x136 frame
// picture at (0, 16) for the modern ones and the vertical slice.
void m11_draw_ui_frame_assets(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height);
// The 5x5 squares around the party, centred on (250, 100): 0 beyond the
// map, 14 unexplored, else by the square's type.
void m11_draw_map_panel(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height);
// The focus card x 218-303, y 106-139: badge, focus word and the view's
// two readout lines.
void m11_draw_focus_card(uint8_t *framebuffer, int32_t width, int32_t height, const M11GameView *view,
                         const M11ViewportCell *cell);
// "QUIET FLOOR", "TELEPORT FIELD", "TEXT PLAQUE", "TRIGGER TILE", "%d
// CREATURE CONTACT(S)", "%d LIVE EFFECT AHEAD/STACKED" or "%d FLOOR
// ITEM(S)" by the type of the square's first thing (96 bytes).
void m11_format_square_things(uint16_t first_thing, int32_t thing_count, char text[96]);
// The last tick's events (or the status message, or "READY") in the
// feedback colour, x 24-195, y 130-139.
void m11_draw_feedback_strip(uint8_t *framebuffer, int32_t width, int32_t height, const M11GameView *view,
                             const M11ViewportCell *cell);
// The four movement buttons, x 14-101, y 165-178.
void m11_draw_control_strip(uint8_t *framebuffer, int32_t width, int32_t height, const M11ViewportCell *cell,
                            const M11GameView *view);

// Debug lane chips of the dungeon view. The label (16 bytes) is "<text>
// VOID", "<text> PIT", ...; its length is returned.
int32_t m11_format_lane_label(const M11ViewportCell *cell, const char *text, char label[16]);
// A 42x11 chip at (x, 39) and a 34x10 chip at (x, 145). The lane chip's
// label is the cell's lane label with the caller's text, the depth chip's
// with the text "1", "2" or "3" (the depth index + 1); each is written for
// the caller to print when a buffer is given.
void m11_draw_lane_chip(uint8_t *framebuffer, int32_t width, int32_t height, int32_t x,
                        const M11ViewportCell *cell, const char *label, char formatted[16] = nullptr);
void m11_draw_depth_chip(uint8_t *framebuffer, int32_t width, int32_t height, int32_t x,
                         const M11ViewportCell *cell, int32_t depth_index, char label[16] = nullptr);
// From the last tick's emissions: 9 a positive hit, 11 a door, 10 a sound,
// 11 or 4 a party move (turn or step); else 11 when the status says
// "BLOCKED", else the focus colour.
uint8_t m11_feedback_color(const M11GameView *view, const M11ViewportCell *focus);

// The dungeon view's debug drawing (only with the debug HUD on): guide
// frames right after the view's background, and after the scheduled
// passes the lane and depth chips, the focus brackets of a valid front
// cell and the feedback frame. `cells` is the view's 3x3 grid, depth 1-3
// by lane -1..1 (cells[depth - 1][lane + 1]).
void m11_draw_viewport_debug_guides(const M11GameView *view, uint8_t *framebuffer, int32_t width,
                                    int32_t height);
void m11_draw_viewport_debug_overlays(const M11GameView *view, const M11ViewportCell cells[3][3],
                                      uint8_t *framebuffer, int32_t width, int32_t height);
