// Title B's running HUD around its dungeon view: the hand-over from the
// start-up's candidate panel to the live HUD and the check of the first
// movement input after it, the five HUD pictures installed once per HUD
// session, and the FM Towns editions' own action menu and arrows.
// Main thread only.
#pragma once
#include <cstdint>

struct M11AssetLoader;

// The start-up asset session as the HUD reads it.
struct M11RqzHudSession {
    int32_t present;
    uint32_t generation;
    int32_t terminal;  // the start-up reached its end
    int32_t input_sequence;
    uint32_t frame_serial;
};

// The hand-over record: a pending clear of the candidate panel (armed
// while that panel is drawn) and the first-input gate armed by the clear.
struct M11RqzC040Clear {
    int32_t pending;
    uint32_t frame_serial;
    int32_t input_sequence;
    int32_t gate_armed;
    int32_t expected_sequence;
    uint32_t expected_serial;
};

// What the hand-over needs of the game view.
struct M11RqzHudGate {
    int32_t kind;  // 5 title B
    uint32_t hud_generation;  // non-zero while a title B runtime is live
    int32_t edition;
    int32_t candidate_panel_open;
};

// The editions that may run without a start-up session: Atari ST (3, 4)
// and FM Towns (9, 10).
int m11_rqz_session_optional(int32_t edition);

// Hands the candidate panel over to the live HUD. 1 to go on drawing: the
// panel is still open, nothing is pending, or the pending clear belongs to
// the session's last frame and input (then it is cleared and the first-
// input gate armed with them). 0 (the frame stays black) for another
// title, no live runtime, a session of another generation (none at all is
// allowed for the session-optional editions) or a clear the session does
// not own.
int m11_rqz_consume_c040_clear(M11RqzC040Clear *clear, const M11RqzHudGate *gate,
                               const M11RqzHudSession *session);

// Checks a menu-input token before it runs while the gate is armed: the
// movement tokens 1, 2 and 5-8 pass only when the session is still the
// one of the hand-over (same frame serial and input sequence) and has
// reached its end; the others, and every token while the gate is not
// armed, pass unchecked. 1 allowed (with the input sequence the input
// will have in *sequence), 0 rejected. Nothing is changed here.
int m11_rqz_preflight_first_post_c040_input(const M11RqzC040Clear *clear,
                                            const M11RqzHudSession *session, int32_t token,
                                            int32_t *sequence);

// The five V1 HUD pictures (graphics 28, 10, 9, 11 and 13 at 76 x 14,
// 87 x 45, 87 x 25, 14 x 26 and 87 x 45) installed into the asset loader
// from title B's graphics file, once per HUD session generation: while
// the stamp equals the generation and the loader holds all five at their
// sizes nothing is decoded. A picture that cannot be decoded or has
// another size stops the install (the stamp is left). 1 when all five are
// in place.
struct M11RqzHudGraphics {
    M11AssetLoader *loader;
    int32_t graphics_ready;  // the profile's graphics file is verified and named
    void *user;
    // A new allocation (released with std::free) of the graphic's pixels.
    int (*decode)(void *user, int32_t graphic, uint8_t **pixels, int32_t *width, int32_t *height);
};
int m11_rqz_v1_install_hud_graphics(const M11RqzHudGraphics *graphics, uint32_t *stamp,
                                    uint32_t generation);

// The FM Towns action menu's rows for the acting champion's three action
// indices (255 none): one action 21 rows (30 on the Japanese edition), two
// 33 (51), three 45 (72); 0 when none is offered.
int32_t m11_rqz_fmtowns_action_menu_rows(int32_t japanese, const uint8_t actions[3]);

// Copies the first `rows` rows of the action menu picture (graphic 10:
// 87 x 45, or 96 x 72 on the Japanese edition, which shows it from column
// 9) at (233, 77) or (233, 85), over the area cleared to 0 below. 1 when
// drawn; 0 for a picture of another size or a target below 320 x 200.
int m11_rqz_fmtowns_copy_action_menu(int32_t japanese, const uint8_t *picture, int32_t width,
                                     int32_t height, int32_t rows, uint8_t *target,
                                     int32_t target_width, int32_t target_height);

// Copies the movement arrows (graphic 13: 87 x 45 to (233, 124), or on
// the Japanese edition 96 x 41 from column 9 to (233, 159)). 1 when drawn.
int m11_rqz_fmtowns_copy_movement(int32_t japanese, const uint8_t *picture, int32_t width,
                                  int32_t height, uint8_t *target, int32_t target_width,
                                  int32_t target_height);

// The FM Towns picture the dungeon view's drawers get for a requested
// graphic, on a level of floor set and wall set 0-15 (the wall set counts
// as 0 while the entrance's small view is drawn): most numbers as they
// are, the wall pictures 86-107 moved by 40 per wall set, the stairs
// 108-125 through `stairs` (the edition's stairs picture of a wall set, 0
// none), the floor -1 and ceiling -2 by floor set. 0 for any other number
// (258 among them) or a set out of range.
int32_t m11_rqz_fmtowns_viewport_picture(int32_t requested, int32_t floor_set, int32_t wall_set,
                                         int32_t entrance_micro,
                                         int32_t (*stairs)(int32_t requested, int32_t wall_set));
