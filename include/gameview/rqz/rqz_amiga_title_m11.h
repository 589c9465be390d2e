// Title B's Amiga start-ups on the game view: the 3.1 multilanguage title
// animation (TITL.DAT) and its language screen (APPB.HMX), the 3.5
// multilanguage edition's language screen (its own APPB.HMX), the player's
// language choice that hands over to the entrance, and the English 3.1 and
// 3.5 editions' direct start at the entrance. Every program is checked against
// its known digest before it is decoded or trusted; a failed check leaves
// the start-up where it is.
#pragma once
#include <cstdint>

struct M11GameView;
struct RqzV1BootProfile;

enum : uint32_t {
    M11_RQZ_AMIGA_TITLE_LAST_STEP = 605,  // the language screen follows the step after it
    M11_RQZ_AMIGA_PROGRAM_MAX = 1u << 20,
};

// The program `name` beside the profile's graphics file into `out` (1,024
// bytes): for a container path everything up to the last "::" followed by
// the name, else the one file of that name in any case in the graphics
// folder. 1 when found.
int m11_rqz_amiga_program_locator(const RqzV1BootProfile *profile, const char *name, char *out);

// Variants 11 and 12: TITL.DAT checked, its palette and first frame drawn
// into the title frame, its bytes kept and the title counters reset. 1 when
// ready; 0 with nothing kept.
int m11_rqz_prepare_amiga_titl_handoff(M11GameView *view);
// One idle step of the title animation: the first only starts it; each
// later one is one title step, applying the frame deltas whose time has
// come (at most 30, as the original walks them).
void m11_rqz_advance_amiga_titl(M11GameView *view);
// Variants 11 and 12, once: APPB.HMX checked and its language screen drawn
// into the title frame. 1 when the screen is ready.
int m11_rqz_prepare_amiga_appb_selection(M11GameView *view);
// Variant 6: its APPB.HMX checked and its language screen drawn into the
// title frame, at the start. 1 when the screen is ready; 0 with the status
// "A35M APPB DECODE FAILED".
int m11_rqz_prepare_amiga_a35m_selection(M11GameView *view);
// The player passes the title animation before its end (the confirm key
// or a click, as the other start-up screens are passed): its language
// screen at once. 1 when the screen is up; 0 when no title plays.
int m11_rqz_skip_amiga_titl(M11GameView *view);
// The player chose language 0-2 on the language screen: VORRAG.HMX checked,
// then the entrance with the runtime running. 1 when handed over; 0 with
// the start-up unchanged.
int m11_rqz_complete_amiga_appb_language_handoff(M11GameView *view, int32_t language);
// Variants 11 and 5: with both English programs of the release matching,
// straight to the entrance. 1 when handed over.
int m11_rqz_complete_amiga_a31e_direct_handoff(M11GameView *view);
int m11_rqz_complete_amiga_a35e_direct_handoff(M11GameView *view);
// The Amiga editions' entrance passed unseen, as its doors leave it
// once opened: the game runs from the next idle step.
void m11_rqz_pass_amiga_entrance(M11GameView *view);
// The language button at (x, y) on the language screen of the boot
// profile's variant (variant 6 has its own layout), or -1 for none.
int32_t m11_rqz_amiga_language_button_at(const M11GameView *view, int32_t x, int32_t y);
// The Amiga editions' own start at launch, once the boot profile is the
// view's: the English editions (5, 11) go straight to the entrance, the
// multilanguage 3.1 one (12) starts its title animation and the 3.5 one (6)
// shows its language screen, or, when the start-up is not shown, they prove
// their title and language screen and enter with the first language. 1 when
// begun (or for another edition, which has nothing to begin here); 0 with
// the failure's status.
int m11_rqz_begin_amiga_startup(M11GameView *view, int shown);
// The Amiga part of title B's idle step: the title animation and then its
// language screen. 1 when it stepped (a redraw is due), else 0.
int m11_rqz_amiga_title_idle_step(M11GameView *view);
