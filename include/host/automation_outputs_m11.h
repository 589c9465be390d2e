// Automation outputs: the boot-probe receipt line that test harnesses read,
// and what the program leaves at every exit when the automation variables
// name them: a screenshot of the framebuffer, a screenshot of the presented
// picture and a JSON snapshot of the runtime.
//
// Automation variables (each read where it is used):
//   GLIMMERAK_AUTOTEST                           switches the test hooks on (any value)
//   GLIMMERAK_AUTOTEST_SCREENSHOT_DIR            framebuffer screenshot folder (at exit)
//   GLIMMERAK_AUTOTEST_PRESENTED_SCREENSHOT_DIR  presented-picture screenshot folder (at exit)
//   GLIMMERAK_AUTOTEST_RUNTIME_PROBE_JSON        runtime-probe file (at exit)
//   GLIMMERAK_AUTOTEST_MOTION_EVENT              one script event pushed while a game runs (main loop)
//   GLIMMERAK_AUTOTEST_QUIT_DURING_SCAN, _QUIT_DURING_RESCAN, _SCAN_QUIT_INJECTED
//                                                quit during the media scan (scan progress)
//   GLIMMERAK_AUTOTEST_STARTUP_SCAN_CAPTURE_DIR, _STARTUP_SCAN_CAPTURE_AFTER_PROGRESS,
//   GLIMMERAK_AUTOTEST_QUIT_DURING_TK2_IMAGE_INFLATE
//                                                start-up intro capture and quit
//   GLIMMERAK_AUTOTEST_TK1_SWSH_QUIT_AFTER_FRAME, _TK1_TITLE_KEY_AFTER_FRAME,
//   _TK1_TITLE_QUIT_AFTER_FRAME, _TK1_TITLE_MOUSE_AFTER_FRAME
//                                                title A intro injections
//   GLIMMERAK_AUTOTEST_ENTRANCE_INPUT, _SELECTOR_INPUT   title A entrance and selector input
//                                                ("key:return", "key:return-repeat",
//                                                "mouse:enter", "mouse:resume" at the entrance)
//   GLIMMERAK_AUTOTEST_CLOSE_AFTER_POLL          close after an event poll
//   GLIMMERAK_AUTOTEST_LAUNCHER_FRAME            the launcher's animation clock, pinned
//                                                to this number in every launcher picture
//   GLIMMERAK_AUTOTEST_PLAY_LOG                  play log: every world hash the game's ticks
//                                                computed and every effect the audio host
//                                                played (boot probe and main loop)
//
// All lines go to standard error. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

#include "gameview/game_view_m11.h"
#include "launcher/model/startup_menu_m12.h"

#define M11_RUNTIME_PROBE_SCHEMA "glimmerak_m11_autotest_runtime_probe.v1"

enum : int32_t {
    M11_BOOT_PROBE_RECEIPT_SIZE = 8192,
    M11_RUNTIME_PROBE_JSON_SIZE = 32768,
};

// The receipt line, newline included, into out: the full form when the game
// view's receipt can be read, else the short form with seven keys. Returns
// its length, or -1 (out emptied) when it does not fit; M11_BOOT_PROBE_
// RECEIPT_SIZE bytes always do.
int m11_format_boot_probe_receipt(char *out, size_t size, const M11GameView *view,
                                  const M12StartupMenu *menu, const char *game_id, int32_t frames,
                                  int32_t inputs, int32_t script_frames);
// Prints that line on standard error.
void m11_phase_a_print_boot_probe_receipt(const M11GameView *view, const M12StartupMenu *menu,
                                          const char *game_id, int32_t frames, int32_t inputs,
                                          int32_t script_frames);

// With a non-empty folder: captures the framebuffer (resp. the presented
// picture) into it and prints "AUTOTEST SCREENSHOT: <path>" (resp.
// "AUTOTEST PRESENTED SCREENSHOT: <path>") or the capture-failed line with
// the folder. 1 when a file was written; 0 otherwise (nothing happens for
// a null or empty folder).
int m11_write_autotest_screenshot(const char *folder);
int m11_write_autotest_presented_screenshot(const char *folder);

// The counters of the runtime probe that the main loop keeps.
struct M11RuntimeProbeCounters {
    uint64_t input_redraw_draw_count;
    uint64_t input_redraw_after_viewport_dirty_count;
    int32_t last_input_redraw_after_viewport_dirty;
};

// The runtime-probe JSON text: one object from a fixed template, two-blank
// indentation, one top-level key per line, nested objects on one line. Every
// text is escaped (quotes, backslashes, control characters, and bytes that
// are not UTF-8 as the Latin-1 character of that value), so the file always
// parses. Returns its length, or -1 (out emptied) when it does not fit;
// M11_RUNTIME_PROBE_JSON_SIZE bytes always do.
int m11_format_autotest_runtime_probe(char *out, size_t size, int launched_ever,
                                      const M11GameView *view, const char *script_remaining,
                                      int32_t wait_frames_remaining,
                                      const M11RuntimeProbeCounters *counters);
// With a non-empty path: writes the JSON through "<path>.tmp" and a rename.
// 1 when written; 0 otherwise, silently (a file that cannot be written is
// skipped without a message).
int m11_write_autotest_runtime_probe(const char *path, int launched_ever, const M11GameView *view,
                                     const char *script_remaining, int32_t wait_frames_remaining,
                                     const M11RuntimeProbeCounters *counters);

// The three writers in their order with the values of their variables, as
// the run driver calls them at the end of a boot probe and at shutdown.
void m11_write_automation_outputs(int launched_ever, const M11GameView *view,
                                  const char *script_remaining, int32_t wait_frames_remaining,
                                  const M11RuntimeProbeCounters *counters);

// The play log (GLIMMERAK_AUTOTEST_PLAY_LOG, read once): after a game
// tick or an input, one "tick=<world tick> hash=<16 hex digits>" line when
// the world hash was computed since the last note (with " hashes=<n>" when
// it was computed n > 1 times), then one "sound tick=<world tick>
// index=<sound index>" (or "marker=<n>") line per effect the audio host
// played since then, in order, from its record ("sound tick=<t> lost=<n>"
// for effects the record no longer holds). Title B's lines carry its game's
// own tick, and it adds "party tick=<t> map=<m> party=<x>,<y>,<facing>"
// whenever the party moves, and "champion tick=<t> index=<k> dead" (or
// "alive") whenever a champion dies or lives again. So that two runs of one script
// can be compared tick by tick and the effects checked in order. Nothing
// without the variable or a game view; the file is started afresh by the
// first note after the start or a close, and closed by
// m11_write_automation_outputs.
void m11_autotest_note_play(const M11GameView *view);
void m11_autotest_close_play_log(void);
// A script's mark in the play log: what the game did up to now is noted,
// then a line "mark NAME".
void m11_autotest_note_mark(const M11GameView *view, const char *name);
// A script's mark reached (main loop or boot probe): the framebuffer captured into
// GLIMMERAK_AUTOTEST_SCREENSHOT_DIR ("AUTOTEST SCREENSHOT NAME: path" on
// the error output), the presented picture into
// GLIMMERAK_AUTOTEST_PRESENTED_SCREENSHOT_DIR ("AUTOTEST PRESENTED
// SCREENSHOT NAME: path"), and the mark noted in the play log.
void m11_autotest_report_mark(const M11GameView *view, const char *name);

// The JSON string literal of the text (quotes included; a null text is
// ""), into out. Returns its length, or -1 (out emptied) when it does not
// fit.
int m11_json_quote(const char *text, char *out, size_t size);
