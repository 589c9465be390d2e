// The --debug trace: plain-text lines on standard error, each beginning
// "glimmerak: " with a topic word and key=value pairs, read by people and by
// test scripts. Main thread only.
#pragma once

#include <cstdint>
#include <cstdio>

struct M11GameView;
struct M12StartupMenu;

// Four lines about the machine and the display the run uses: "hardware",
// "hardware-cpu-features", "hardware-macos" (its values from the Linux
// system files here; what cannot be read prints "unavailable", core counts
// -1) and "display". Call after the renderer is up.
void M11_Debug_LogHardware(void);
// The same lines to any stream (tests).
void m11_debug_log_hardware_to(std::FILE *out);

// The game-trace name of an input token 1-48; "other" for any other value.
const char *m11_debug_input_name(uint32_t token);

// The launch hand-off lines, only for the five titles: "launch" with the
// run mode ("direct" or "menu") and the edition chosen in the launcher's
// slot of the game ("unknown" without one), then "presentation" with the
// requested mode (`requested_mode` when 0-3, else the slot's), the mode the
// game view resolved and the presented size; a mode that differs says
// " fallback=1" and why. The caller checks the run's debug flag.
void m11_debug_log_launch_selection(const M12StartupMenu *menu, const M11GameView *view,
                                    const char *run_mode, int32_t requested_mode);

// One "game-action" line for a token the running game handled, with the
// view's last action and outcome texts and the party. Silent unless the
// view's debug switch is on and a game runs.
void m11_debug_game_action(const M11GameView *view, uint32_t token, int result);
// The same for a pointer press at source point (x, y); `event_name` names
// the input ("pointer" when null or empty).
void m11_debug_game_pointer(const M11GameView *view, const char *event_name, int x, int y,
                            int result);
// Title A's pointer line ("tk1" only, with the view's debug switch): an
// unmapped press says "result=not-dispatched"; a mapped one gives the source
// point, the button mask, the active champion before and after, the
// champion count and the result.
void m11_debug_pointer_dispatch(const M11GameView *view, const char *event_name, int window_x,
                                int window_y, int mapped, int source_x, int source_y,
                                uint32_t button_mask, int previous_active_champion, int result);

// The per-tick game lines, with the view's debug switch while a game runs:
// title A ("tk1") its combat receipts; the other title A-engine kinds the
// health changes of creatures and champions (from the second pass of a
// launch on) and the last tick's emissions when they changed; title D its
// world's spawn tables once per launch; titles D and E that their native
// event stream is not available. Call after every tick, action and pointer
// press.
void m11_debug_game_events(const M11GameView *view);
// Title A's runtime receipts published since the last call of this launch
// (at most 128 at a time), with a gap line when the ring lost some.
void m11_debug_tk1_combat_receipt(const M11GameView *view);
// The trace name of a world emission kind 1-21; "unknown" otherwise.
const char *m11_debug_emission_name(uint32_t kind);

// What the start-up frame trace printed last, owned by the run driver (a
// zeroed record starts a run's trace).
struct M11DebugStartupTrace {
    int32_t started;        // a line was printed this run
    uint64_t first_ms;      // clock at the first line
    uint64_t last_ms;       // clock at the last line
    int32_t last_cpu_valid;
    double last_cpu_seconds;
    char last[512];         // the traced values of the last line
    // Title B's Atari ST title animation: the presents counted while it
    // plays, the V-blank of the last one and the V-blanks no present showed.
    uint32_t atari_tracked_presents;
    uint32_t atari_last_vbl;
    uint32_t atari_skipped;
};

// One "startup-frame" line after a drawn frame when a traced start-up value
// changed (source, phase, frame, animation, title frames, level, map, party,
// champions): milliseconds since the run's first line, this process's share
// of one core since the last line ("unavailable" on the first), its memory,
// then the values. Only while one of the five titles runs; `game_id` names
// it (the view's id when null or empty). The caller checks the run's debug
// flag.
void m11_debug_trace_startup_frame(M11DebugStartupTrace *trace, const M11GameView *view,
                                   const char *game_id);

// After each present of title B's Atari ST editions while the title
// animation plays: a present that skips V-blanks (one past the last
// present's + 1) prints a "startup-frame-gap" line with the count and the
// run's total; once the animation has handed over, one
// "startup-presentation-summary" line and the count starts again. A failed
// present counts nothing. The caller checks the run's debug flag.
void m11_debug_trace_rqz_atari_present(M11DebugStartupTrace *trace, const M11GameView *view, int presented);

// Title A's movement latency, from the key press to the screen: the source
// outcome a movement produced is tracked from the event queue through the
// draw to the present. Counter values are performance-counter stamps, 0
// when not taken. Reset whenever it sees another launch serial.
struct M11DebugMotion {
    uint32_t launch_serial;
    uint64_t outcome_serial;  // the tracked outcome, valid while pending
    int32_t pending;
    int32_t moved;
    int32_t turned;
    int32_t blocked;
    uint32_t superseded;  // tracked outcomes replaced before one was presented
    uint64_t input_event_counter;   // when the input event was queued
    uint64_t input_polled_counter;  // when the host polled it
    uint64_t outcome_counter;       // when the source produced the outcome
    uint64_t draw_counter;          // when the tracked outcome was last drawn
    uint64_t drawn_outcome_serial;  // the outcome the last draw showed, 0 none
    uint64_t seen_outcome_serial;   // the view's outcome serial last looked at
};
extern M11DebugMotion g_m11_debug_motion;

// A new source outcome of title A (`serial` counting up from 1): one that
// carries a command becomes the tracked one (a tracked one not presented
// yet counts as superseded); one without a command drops the tracked one
// with a "tk1-motion-discard ... reason=new-source-outcome-without-command"
// line. The input stamps are those the event pump noted for the token.
void m11_debug_motion_source_outcome(uint64_t serial, int has_command, int moved, int turned,
                                     int blocked, uint64_t input_event_counter,
                                     uint64_t input_polled_counter, uint64_t counter_now);
// Before a title A frame is drawn, with the view's debug switch: a movement
// outcome the view reports under a serial not seen before goes to
// m11_debug_motion_source_outcome with the event pump's input stamps (the
// view's serial starts from 0 with every game start, as the record does
// with every launch).
void m11_debug_motion_note_view(const M11GameView *view, uint64_t input_event_counter,
                                uint64_t input_polled_counter, uint64_t counter_now);
// A draw showed outcome `serial`: the tracked one's draw time is updated.
void m11_debug_motion_drawn(uint64_t serial, uint64_t counter_now);
// After a successful present, with the view's debug switch: a pending
// outcome of this launch gives a "tk1-motion-present" line with its
// latencies when title A runs and the last draw showed it, otherwise a
// "tk1-motion-discard ... reason=new-source-outcome-after-draw" line; then
// nothing is pending.
void m11_debug_motion_presented(const M11GameView *view, uint64_t counter_now);

// The per-title state dump, with the view's debug switch while a game runs.
// Title A ("tk1"): a "game-state" line with the party, the groups and the
// timeline, one "game-entity" line per champion slot and per active
// creature group on the party's map (at most 128), printed only when they
// changed since the last dump of this launch; after an action
// (`after_action` 1) also the "game-debug-capabilities" line. Other titles
// print nothing yet: their runtimes are not there to read.
void m11_debug_native_game_state(const M11GameView *view, int after_action);
// Title C's world check value ("game-check game=tk2 tick=N world=X"), once
// for each tick of the running game, when the game is traced.
void m11_debug_world_check(const M11GameView *view);
