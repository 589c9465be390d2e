// Title C's start-up screens as the frame compositor shows them: each
// presenter reads the game view's start-up state and title C's graphics
// and draws one full 320 x 200 picture scaled to the framebuffer it is
// given, or answers 0 so that the compositor tries the next. The drawing
// itself is in tk2_startup_m11.h; this is where the game view's records
// and the title's libraries meet it. Main thread only.
#pragma once
#include <cstdint>

#include "gameview/compositor/tk2/tk2_startup_m11.h"

struct M11GameView;
struct M11FrameServices;
struct M11Tk2MvePresenter;
struct Tk2MacMovieDecoder;

// The DOS intro while it plays: the presenter (owned, heap) and the last
// frame it delivered, kept so that a paused intro, or a frame the
// compositor cleared, still shows it.
struct M11Tk2DosIntroRun {
    M11Tk2MvePresenter *presenter;
    M11Tk2DosIntro state;
    uint8_t pixels[320 * 200];
    uint8_t palette[768];  // 6-bit components
    int32_t index;
    int32_t ready;
};

// A Macintosh movie while it plays: its decoder (owned, heap) and its
// clock and end.
struct M11Tk2MacMovieRun {
    Tk2MacMovieDecoder *decoder;
    M11Tk2MacMovie movie;
};

// Title C's start menu's facts while it stands (the selected row is the
// view's selected_row): the save folder it scanned and what it offers.
struct M11Tk2StartMenuFacts {
    int32_t open;
    char save_folder[1024];
    int32_t has_last_session;
    int32_t slot_mask;
};

// The start-up screens' own state in the game view.
struct M11Tk2StartupScreens {
    M11Tk2DosIntroRun dos;
    M11Tk2MacMovieRun mac;
    M11Tk2StartMenuFacts menu;
    // The FM Towns or Amiga menu screen is up (its graphics in place).
    int32_t edition_menu;
};

// The start menu's frame as title C's start menu describes it: the view
// model's command list and digests, and the two receipts that must agree
// with it before anything is drawn.
struct M11Tk2StartMenuModel {
    int32_t valid;
    int32_t command_count;
    uint32_t command_digest, layout_digest;
};
struct M11Tk2StartMenuOwnership {
    int32_t valid;
    int32_t command_count;
    uint32_t command_digest, layout_digest;
    M11Tk2StartupReceipt frame;  // owner and the image proofs
};
struct M11Tk2StartMenuCapture {
    int32_t valid;
    int32_t command_count;
    uint32_t command_digest, layout_digest;
    uint32_t framebuffer_digest;  // written by the start menu's drawing
};

// The four callbacks through which a start menu's commands reach the
// framebuffer (the context is an M11Tk2StartupDrawContext).
struct M11Tk2StartMenuCallbacks {
    int (*image)(void *context, const M11Tk2StartupCommand *command);
    int (*fill)(void *context, const M11Tk2StartupCommand *command);
    int (*outline)(void *context, const M11Tk2StartupCommand *command);
    int (*text)(void *context, const M11Tk2StartupCommand *command);
};

// What the start menu's library gives the game view. Until one is
// installed the start menu is not available and is not drawn.
struct M11Tk2StartMenuFeed {
    void *user;
    // The view model and the two receipts from the runtime's state; 1 when
    // all three were made.
    int (*frame)(void *user, M11GameView *view, M11Tk2StartMenuModel *model,
                 M11Tk2StartMenuOwnership *ownership, M11Tk2StartMenuCapture *capture);
    // Runs the view model's commands through the callbacks; 0 on failure.
    int (*execute)(void *user, M11GameView *view, const M11Tk2StartMenuModel *model,
                   const M11Tk2StartMenuCallbacks *callbacks, void *context);
    // The runtime's note that the start-up frame was consumed.
    void (*note_consumption)(void *user, int32_t title_images, int32_t menu_images);
};
// Installs the feed (copied); null takes it away.
void m11_tk2_set_start_menu_feed(const M11Tk2StartMenuFeed *feed);

// The raw-asset proof seeds of the two image kinds (the proof the
// ownership receipt records must be made with the same seed).
inline constexpr uint32_t M11_TK2_TITLE_PROOF_SEED = 0x54495445u;  // "TITE"
inline constexpr uint32_t M11_TK2_MENU_PROOF_SEED = 0x4D454E55u;   // "MENU"

// ---------------------------------------------------------------------------
// The presenters, in the compositor's order. Each answers 1 when it drew.

// The prepared new game's start area. Title C's start-up does not prepare
// a read-only new-game world yet, so this is not available (0).
int m11_tk2_render_preselection_view(M11GameView *view, uint8_t *framebuffer, int32_t width);
// The Macintosh movie the view plays (m11_tk2_bind_mac_movie_index): moved
// on by the host clock, or a frame a call in instant mode, and drawn under
// the decoder's palette; 0 once it ended (nothing drawn then).
int m11_tk2_present_mac_movie(M11GameView *view, uint8_t *framebuffer, int32_t width,
                              int32_t height);
// Opens movie `index` of the Macintosh edition's movies (0 the intro, 3 the
// credits) with its first frame decoded; `purpose` 0 before the menu, 3 the
// ending. 1 when it plays; 0 (the rejected flag set) when the edition has
// no such movie or it does not decode.
int m11_tk2_bind_mac_movie_index(M11GameView *view, int32_t index, int32_t purpose);
// The DOS intro: 1 drawn (or kept), 0 finished, -1 failed.
int m11_tk2_present_dos_intro(M11GameView *view, uint8_t *framebuffer, int32_t width,
                              int32_t height);
// The start menu through the installed feed; the three records are copied
// out when the feed made them (each pointer may be null). 1 when the menu
// was drawn and accepted.
int m11_draw_tk2_startup_menu(M11GameView *view, uint8_t *framebuffer, int32_t width,
                              int32_t height, M11Tk2StartMenuModel *model,
                              M11Tk2StartMenuOwnership *ownership,
                              M11Tk2StartMenuCapture *capture);
int m11_tk2_present_fmtowns_title(M11GameView *view, uint8_t *framebuffer, int32_t width,
                                  int32_t height);
int m11_draw_tk2_startup_credits(M11GameView *view, uint8_t *framebuffer, int32_t width,
                                 int32_t height);
int m11_tk2_present_fmtowns_wendm_menu(M11GameView *view, uint8_t *framebuffer, int32_t width,
                                       int32_t height);
int m11_tk2_present_amiga_startup_menu(M11GameView *view, uint8_t *framebuffer, int32_t width,
                                       int32_t height);

// ---------------------------------------------------------------------------
// The start-up's life in the game view.

// After the launch: the start-up screens become active, the DOS editions
// open their intro movie on the host clock and the Macintosh editions
// their movie 0. 1 when the start-up
// screens are active (0 without a title C boot profile).
int m11_tk2_begin_startup_screens(M11GameView *view);
// The DOS intro presenter's frame sink (user: the view's M11Tk2DosIntroRun):
// keeps the 64,000-byte frame, its 768-byte palette and its index, and
// marks a new frame ready; 1 when taken, 0 without a run or a picture.
int m11_tk2_dos_mve_sink(void *user, const uint8_t *pixels, const uint8_t *palette, uint32_t index,
                         uint64_t time_us);
// Closes the DOS intro's presenter and the Macintosh movie's decoder;
// before the boot profile goes.
void m11_tk2_end_startup_screens(M11GameView *view);
// The player's way past the DOS intro: closes its presenter and leaves it
// finished, as if it had played out, so the start menu follows. 1 when an
// intro was playing.
int m11_tk2_skip_dos_intro(M11GameView *view);

// Fills the compositor's title C start-up entries with the presenters
// (the preselection entries stay as they are).
void m11_tk2_install_startup_screen_services(M11FrameServices *services);
