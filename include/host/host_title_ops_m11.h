// The host's per-title hooks: for each game kind, what the main loop and
// the event pump do differently for that title. The loops look the running
// title's table up once (m11_host_title_ops) and call it instead of testing
// the kind; how a title paces its ticks, pauses, or turns keys and mouse
// into tokens is changed in its own table (src/host/titles/). The
// tables read the game view's per-title blocks, which is why they live with
// the host rather than below the game view with the titles.
//
// A null slot means the title has nothing of its own there, and the loop
// does what it does for every title.
#pragma once
#include <cstdint>

#include "host/event_pump_m11.h"
#include "gameview/game_view_m11.h"

// Title A's step pace in milliseconds (ten 20 ms vertical blanks), the
// repeat of a held movement key for titles that set no pace of their own.
inline constexpr uint32_t M11_HELD_MOTION_REPEAT_MS = 200;

struct M11HostTitleOps {
    // ---- main loop
    // The title's own idle tick interval at the speed percent (50-400): 1
    // with *interval_ms, or 0 for the speed rule over *base_ms (20,000 on
    // entry; the title may change it).
    int (*tick_interval_ms)(const M11GameView *view, uint32_t speed_percent, uint32_t *base_ms,
                            uint32_t *interval_ms);
    // 1 while a start-up catch-up phase runs: unpaced, the accumulator
    // dropped after each tick.
    int (*startup_catchup_phase)(const M11GameView *view);
    // 1 while the start-up screens draw once after the whole catch-up
    // rather than after every tick that changed them.
    int (*draws_after_catchup)(const M11GameView *view);
    // Held motion waits for a whole tick interval in the accumulator (else
    // for title A's source tick gate, or for the repeat pace below).
    int held_motion_waits_for_tick;
    // A title whose ticks never answer title A's source tick gate: a held
    // movement key repeats this many milliseconds of game time after the
    // last movement, first press included (0: the gates above).
    uint32_t held_motion_repeat_ms;
    // With a repeat pace: 1 when the game would carry out a held key's
    // movement at once (null: always), so a held key never piles commands
    // up behind a busy game to be played after it is released.
    int (*held_motion_ready)(const M11GameView *view);
    // The title has no clock to ask for its first frame: the main loop
    // draws it as it starts rather than waiting for an input.
    int draws_first_frame_unasked;
    // A counter besides the world tick whose change after an input drops
    // the accumulator.
    uint32_t (*input_clock)(const M11GameView *view);
    // The --debug line after an input.
    void (*trace_input)(const M11GameView *view, uint32_t token, int result);
    // 1 when the title pauses while the window lacks the focus.
    int (*pauses_on_focus_loss)(const M11GameView *view);
    int32_t gesture_slot;  // GK_GESTURE_GAME_*
    int32_t options_slot;  // the launcher's per-title options (game_options)

    // ---- event pump
    // The title prints its own quick-save and quick-load outcome.
    int reports_own_quick_save;
    // With --debug, the pump stamps polled events for the motion-latency
    // trace.
    int traces_input_latency;
    // A key the title translates before the shared keys; 1 with *token.
    int (*early_key)(M11GameView *view, const PLAT_Event *e, int ctrl, M11MenuInput *token);
    // The movement a repeated key stands for (held motion supplies those).
    M11MenuInput (*repeat_motion)(const M11GameView *view, int32_t scancode);
    // The token of a key pressed in the game, 0 for none.
    M11MenuInput (*key_token)(M11GameView *view, const PLAT_Event *e, int ctrl, int shift);
    // 1 when the title takes polled held motion.
    int (*supports_held_motion)(const M11GameView *view);
    // Held keys: the title's own answer before the movement keys are
    // scanned (*done 1 when it is final, 2 when it is final and already
    // paced by the title, so no repeat pace may hold it back), and one
    // movement key's token
    // (*only_title set when no shared translation may follow).
    M11MenuInput (*held_keys_first)(M11GameView *view, const uint8_t *state, int length, int *done);
    M11MenuInput (*held_key)(M11GameView *view, int32_t scancode, uint32_t mod, int *only_title);
    // Mouse in the game, with the point already mapped to the source
    // picture where a handler needs it: 1 when the title took the event
    // (*game_result set) and the pump ends.
    int (*pointer_motion)(M11GameView *view, int source_x, int source_y, int *game_result);
    // Button press and release: 1 handled (*ends set when the pump ends);
    // 0 for the shared handling.
    int (*pointer_down)(M11GameView *view, const PLAT_Event *e, int *game_result, int *ends);
    int (*pointer_up)(M11GameView *view, const PLAT_Event *e, int *game_result, int *ends);
};

// The running title's table; a table of nothing but null slots when no game
// runs.
const M11HostTitleOps *m11_host_title_ops(const M11GameView *view);
// The table of a game kind (kinds 0-2 are title A; 5 is title B, 6 its hint
// oracle).
const M11HostTitleOps *m11_host_title_ops_for_kind(int32_t kind);

// Held motion by the running game's id, as titles A, B and C take it.
int m11_host_held_motion_by_game_id(const M11GameView *view);

// The tables.
extern const M11HostTitleOps g_m11_host_ops_tk1;
extern const M11HostTitleOps g_m11_host_ops_rqz;
extern const M11HostTitleOps g_m11_host_ops_rqz_hint_oracle;
extern const M11HostTitleOps g_m11_host_ops_tk2;
extern const M11HostTitleOps g_m11_host_ops_veskar;
extern const M11HostTitleOps g_m11_host_ops_zorva;
