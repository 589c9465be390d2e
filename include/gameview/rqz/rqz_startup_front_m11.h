// Title B's start-up played in front of the game: the title, the entrance
// with its menu, the credits and the opening doors, drawn from the
// edition's own start-up pictures, then the game the launch already entered.
//
// A plain launch through the program shows it; a boot probe that asks for
// no frames, a resumed save and a view started directly (tests) go straight
// into the game.
#pragma once
#include <cstdint>

#include "rqz/startup/rqz_v1_startup_sequence.h"

struct M11GameView;
struct RqzV1StartupAssetSession;
struct RqzV1StartupSnapshot;
struct M11RqzStartupCapture;
struct RqzV1StartupHostInputDispatch;
struct RqzV1StartupActionReceipt;
struct RqzV1HostAction;
struct RqzV1StartupHostViewReceipt;
struct RqzV1StartupHostSurface;

enum {
    M11_RQZ_FRONT_TITLE = 1,
    M11_RQZ_FRONT_ENTRANCE = 2,
    M11_RQZ_FRONT_CREDITS = 3,
    M11_RQZ_FRONT_DOORS = 4,
    // The game runs; the frame of the hand-over is the start-up's first HUD
    // frame, shown for the one tick of the hand-over.
    M11_RQZ_FRONT_HUD = 5,
};

enum : int32_t { M11_RQZ_RESUME_PATH_SIZE = 1024 };

// Whether the next title B starts show the start-up (off until the program
// turns it on).
void M11_GameView_SetRqzStartupShown(int on);
int m11_rqz_startup_shown(void);

// Opens the edition's start-up pictures and starts the title: 1 when the
// start-up runs, 0 when the pictures do not open (the game then runs at
// once, as before). The swoosh (the launch's sound, or one handed to the
// view) plays as the title begins. RESUME offers the newest saved game the
// runtime can resume among the saves this program writes for the edition
// (its quick save, which the disk menu's SAVE AND PLAY writes as well; the
// FM Towns editions' own save) and those in its save folder or the per-user
// "saves/rqz".
int m11_rqz_front_begin(M11GameView *view);
// The same start-up opened at its entrance, for an edition whose own title
// came before (the FM Towns switch screens' new game): 1 when the entrance
// shows, 0 when the pictures do not open. No swoosh; RESUME offers the
// newest save as above.
int m11_rqz_front_begin_entrance(M11GameView *view);
// The screen showing (M11_RQZ_FRONT_*), 0 when none.
int32_t m11_rqz_front_screen(const M11GameView *view);
// The start-up's own frame counter and the title frame last played; -1
// without a start-up.
int32_t m11_rqz_front_frame(const M11GameView *view);
int32_t m11_rqz_front_title_frame(const M11GameView *view);
// The saved game RESUME loads; "" without one or without a start-up.
const char *m11_rqz_front_resume_path(const M11GameView *view);
// One tick of the start-up: 1 when the picture changed, 0 when not, -1
// without a start-up.
int m11_rqz_front_tick(M11GameView *view);
// What the start-up layer makes of the start-up's next tick: its state
// after the tick (the doors' wait and step) and what the tick ended (the
// door opening finished, ...). 1 with the receipt; 0 (zeroed) without a
// start-up. The start-up itself is left as it was.
struct M11RqzStartupIdleReceipt {
    RqzV1StartupState state;
    int32_t tick_count;
    RqzV1StartupTickReceipt tick;
};
int m11_rqz_boot_runtime_startup_idle(M11GameView *view, M11RqzStartupIdleReceipt *receipt);
// A key or a press while the start-up shows; *decided is set when the
// start-up took it. Results as the view's input: 1 changed, 2 back to the
// launcher.
int m11_rqz_front_key(M11GameView *view, uint32_t token, int *decided);
int m11_rqz_front_pointer(M11GameView *view, int32_t x, int32_t y, int32_t buttons, int *decided);
// A press on the start-up: the start-up layer's dispatcher runs the
// entrance command under the point (bit 0 the left button, 16 the bonus
// key) on the start-up's snapshot, the runtime's part included (the bonus
// dungeon loaded, the saved game resumed). 1 with the receipt; 0 (receipt
// zeroed) without a start-up.
int m11_rqz_boot_runtime_startup_pointer_dispatch(M11GameView *view, int32_t x, int32_t y, uint32_t buttons,
                                                  RqzV1StartupHostInputDispatch *receipt);
// A key on the start-up: the start-up layer's dispatcher runs the entrance
// command the token stands for (Return enters, Escape quits; any key while
// the credits show dismisses them) on the start-up's snapshot. 1 with the
// receipt; 0 (receipt zeroed) without a start-up.
int m11_rqz_boot_runtime_startup_keyboard_dispatch(M11GameView *view, uint32_t token,
                                                   RqzV1StartupHostInputDispatch *receipt);
// The FM Towns game's entrance (the switch screens' new game): Return, on
// an FM Towns edition whose game media is open, while the entrance waits
// after the title, runs the enter command through the start-up layer from
// the view's start-up facts, then applies its state and its host action.
// 1 when the doors began to open, 2 when the host asked for the launcher,
// else 0.
int m11_rqz_handle_fmtowns_game_entrance_input(M11GameView *view, uint32_t token);
// The state an entrance command left (the credits, the closed doors or the
// doors opening) put on the start-up; 1 when it changed the screen, 0 for
// a command that did not run or a start-up that ended.
int m11_rqz_startup_apply_entrance_action_state_receipt(M11GameView *view, const RqzV1StartupActionReceipt *receipt);
// The host's part of a command that ran: its status and log line ("T0: "
// and its subtitle), the launcher asked for on action 2. The action: 1
// stay, 2 back to the launcher, 0 for none.
int m11_rqz_startup_apply_host_receipt(M11GameView *view, const RqzV1HostAction *receipt);
// Applies such a receipt to the start-up: the credits shown or dismissed,
// the doors opening, the launcher asked for (2); a bonus dungeon or saved
// game that failed keeps the doors closed with the reason as the status.
// 1 or 2 when it changed the start-up, else 0.
int m11_rqz_startup_apply_host_input_dispatch_receipt(M11GameView *view, const RqzV1StartupHostInputDispatch *receipt);
// Whether a frame of the opening doors is the edition's own: the host view
// receipt is for the door opening at the start-up's door step, and the
// surface rasterised for it is the doors' stage at that step, drawn over
// the entrance from the session's own door leaves (the left 105 columns,
// or 128 as the session's pictures admit it, the right 128; 161 rows),
// one layer for the background and one for each strip the plan
// has. 0 for anything else.
int m11_rqz_opening_door_raster_is_source_owned(const M11GameView *view, const RqzV1StartupHostViewReceipt *receipt,
                                               const RqzV1StartupHostSurface *surface);
// Draws the showing screen (320 x 200 at the frame's top left): 1 when drawn.
int m11_draw_rqz_startup_entrance(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height);
// The start-up's session (its entrance record), null without a start-up.
RqzV1StartupAssetSession *m11_rqz_front_session(const M11GameView *view);
// What the start-up's frames are checked by (rqz_frame_checks_m11.h), null
// without a start-up.
M11RqzStartupCapture *m11_rqz_front_capture(const M11GameView *view);
// The start-up's state as its snapshot: the screen showing, the title frame
// during the title, and the ticks since the title ended as the tick count
// after it. 1 with the snapshot; 0 (zeroed) without a start-up.
int m11_rqz_front_snapshot(const M11GameView *view, RqzV1StartupSnapshot *snapshot);
void m11_rqz_front_release(M11GameView *view);
