// Title B's running frame in the game view, for every edition whose own
// runtime presenter does not claim the frame: the dungeon view drawn by
// title B's view layer at the edition's origin, title A's V1 HUD around it
// drawn from title B's mirrored party, the gate that binds both to the
// start-up session the game was handed over from, and the hand-over from
// the start-up's candidate panel with the check of the first movement
// input after it.
//
// Every drawing fails closed: it works on a copy or checks first, and a
// refusal leaves the target as it was (the compositor then shows black).
// Main thread only.
#pragma once
#include <cstdint>

struct M11GameView;
struct M11Font;

// Starts the live frame of a title B game the view has entered: binds the
// asset loader to the edition's graphics, opens the HUD session under a
// new generation and installs the frame's services and the runtime's view
// answers. 1 when the live frame can be drawn; 0 (the frame stays black)
// otherwise.
int m11_rqz_live_begin(M11GameView *view);
// The Atari ST editions' own font into *font: graphic 557 of a 563-item
// Atari ST graphics file at the path (plain or "::" member), a raw 768-byte
// bitmap. 1 when loaded; 0 for another file or a failed read.
int m11_rqz_load_atari_st_m653_font(const char *graphics_path, M11Font *font);
// Releases the HUD session (the generation is forgotten).
void m11_rqz_live_release(M11GameView *view);

// The HUD session gate: title B with a live generation and its session of
// that generation, which must vouch for the start-up's end. 1 ready.
int m11_rqz_live_hud_session_ready(const M11GameView *view);
// Hands a pending candidate-panel clear over to the live HUD; 1 to go on,
// 0 for a black frame.
int m11_rqz_consume_c040_clear_session(M11GameView *view);
// The dungeon view into a copy of the target, kept only when the first-
// live-frame receipt agrees; 1 drawn, 0 target untouched.
int m11_render_rqz_boot_viewport(M11GameView *view, uint8_t *target, int32_t width, int32_t height);
// The inventory (or the candidate panel while it is open) in the view's
// area, then the HUD. 1 drawn.
int m11_draw_rqz_v1_inventory_surface(M11GameView *view, uint8_t *target, int32_t width, int32_t height);
// The FM Towns editions' inventory, for their game without a session:
// title A's panel at the edition's own slots with the runtime's party,
// then the HUD and the arrows. 1 drawn; 0 for any other game, or when the
// party or the panel is not there.
int m11_draw_rqz_fmtowns_inventory_surface(M11GameView *view, uint8_t *target, int32_t width, int32_t height);
// Title A's V1 HUD from title B's party (draws nothing on a target below
// 320 x 200). Returns 1 when the HUD pictures and the party were there, 0
// when only the cleared party boxes and the message area were drawn.
int m11_draw_rqz_v1_runtime_hud(M11GameView *view, uint8_t *target, int32_t width, int32_t height);
// The Amiga editions' party over their running frame, which draws no HUD
// of its own: title A's champion icons and top row (names, bars, hands,
// the damage a struck champion shows) from title B's party, then the
// message area. 1 drawn; 0 when only the cleared party boxes and the
// message area were (or nothing, off an Amiga game).
int m11_draw_rqz_amiga_party_hud(M11GameView *view, uint8_t *target, int32_t width, int32_t height);

// The Amiga spell area's cells (tabs, caster's name, symbols, runes
// entered) over its spell lines, for the runtime's party; the cells are
// written in the edition's font, and stay empty without it. 1 when drawn.
int m11_draw_rqz_amiga_spell_cells(M11GameView *view, uint8_t *target, int32_t width, int32_t height);

// The Amiga inventory's contents (slot boxes and the icons of the things
// in them, the champion's portrait, name and values) over its picture,
// title A's inventory panel drawn for the runtime's party. 1 when drawn.
int m11_draw_rqz_amiga_inventory(M11GameView *view, uint8_t *target, int32_t width, int32_t height);
// The FM Towns editions' own action menu of the acting champion (its rows
// by the actions offered) and movement arrows, from graphics 10 and 13 of
// the edition's file; while no champion acts, the champions' action-hand
// cells in the cleared action area instead of the menu. 1 when drawn;
// nothing on other editions.
int m11_draw_rqz_fmtowns_active_menu(M11GameView *view, uint8_t *target, int32_t width, int32_t height);
int m11_draw_rqz_fmtowns_idle_icons(M11GameView *view, uint8_t *target, int32_t width, int32_t height);
int m11_draw_rqz_fmtowns_movement(M11GameView *view, uint8_t *target, int32_t width, int32_t height);
// Clears the four champion icon boxes and status boxes (clipped).
void m11_clear_rqz_v1_party_hud_source_surfaces(uint8_t *target, int32_t width, int32_t height);
// Installs the champion pictures 8, 15, 16, 28, 32-35, 37-39 in that order;
// 1 when all are in place, 0 at the first that is not.
int m11_rqz_v1_install_runtime_champion_materials(M11GameView *view);
// The first-input gate for a menu-input token (see
// m11_rqz_preflight_first_post_c040_input); 1 allowed with *sequence the
// input's, 0 rejected.
int m11_rqz_live_preflight_input(M11GameView *view, int32_t token, int32_t *sequence);

// A movement token (1, 2, 5-8) of the running game: checked by the first-
// input gate, then queued and run by the runtime. 1 the party turned or
// moved, 0 refused or nothing done, -1 not a movement token of a live
// title B game (the caller routes it on).
int m11_rqz_live_movement_input(M11GameView *view, int32_t token);

// A primary press at (x, y) of the 320 x 200 frame on the floor of the
// live view, with the leader's hand empty: the last object of the view cell
// under it (two on the party's square, two on the square in front) goes
// into the hand; with an object in the hand, it is put down in that cell.
// 1 when one was taken or put down, else 0.
int m11_rqz_live_floor_click(M11GameView *view, int32_t x, int32_t y);
// A press on the button of the closed door in front (picture point x, y,
// inside the view's zone title A's button takes, moved with the view) with
// an empty hand, in any running game past its start-up: the runtime queues
// the door's opening. 1 when pressed.
int m11_rqz_live_door_button_click(M11GameView *view, int32_t x, int32_t y);
// A press on the front wall's ornament where the Atari ST view drew it,
// in a running game past its start-up: the sensors of the wall side the
// party faces react to the leader's hand (a switch, a lock, an alcove) and
// send their effect to their target. 1 when a sensor fired.
int m11_rqz_live_wall_ornament_click(M11GameView *view, int32_t x, int32_t y);

// A picture of the running edition's graphics file as a new allocation
// (std::free); 1 decoded. Atari ST editions use their own decoder.
int m11_rqz_decode_active_source_graphic(M11GameView *view, int32_t graphic, uint8_t **pixels, int32_t *width,
                                         int32_t *height);
// The FM Towns editions' wall, floor and ceiling pictures for the view
// layer; 1 when given.
int m11_rqz_fmtowns_viewport_graphic_provider(M11GameView *view, int16_t graphic, const uint8_t **pixels,
                                              int32_t *width, int32_t *height);
