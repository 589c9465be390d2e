// Boot probes: a direct launch that, instead of entering the main loop,
// advances a fixed number of frames, applies its input script
// synchronously to the game view, draws and presents one frame, prints its
// receipt and judges the receipt against the expectations of the command
// line. The verdict is the run's result: 0 when every expectation held, 4
// when any failed (every failure is reported, not only the first).
//
// The script language and its validation are script_input_m11's; the
// receipt line and the automation outputs are automation_outputs_m11's.
// Main thread only; nothing here reads the platform's event queue.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "gameview/game_view_m11.h"
#include "host/phase_a_options_m11.h"
#include "launcher/model/startup_menu_m12.h"

enum : int32_t {
    M11_BOOT_PROBE_PASS = 0,
    M11_BOOT_PROBE_FAIL = 4,
    M11_BOOT_PROBE_HOC_MODE_FULL_GRAPHICS = 1,
    M11_BOOT_PROBE_HOC_MODE_RELEASE_CAPTURE = 2,
    M11_BOOT_PROBE_REASON_SIZE = 1536,  // the longest hall expectation line
};

// Title A start-up's judgements of a probe, as the verdict and the receipt
// line ask for them.
struct M11Tk1SelectedBootProbeReceipt {
    int32_t ready;  // the probe belongs to the selected game and entry
};
struct M11Tk1HocExpectationDiagnostic {
    int32_t ready;
    char reason[M11_BOOT_PROBE_REASON_SIZE];
};
struct M11BootProbeStartupOps {
    // 1 when judged, with the ready flag.
    int (*selected_receipt)(const char *game_id, const char *source_id, int32_t active,
                            int32_t started_from_launcher, int32_t intro_bypassed,
                            const char *asset_md5, M11Tk1SelectedBootProbeReceipt *out);
    // 1 when judged: whether a title-specific rule applies, whether the
    // kind matches it, and the kind it expects.
    int (*selected_source_kind)(const char *game_id, int32_t source_kind, int32_t *applies,
                                int32_t *matches, int32_t *expected_kind);
    // The hall of champions in mode 1 (full graphics) or 2 (release host
    // capture); 1 when judged.
    int (*hoc_expectation)(const void *hoc_boot_summary, int32_t mode,
                           M11Tk1HocExpectationDiagnostic *out);
    // Writes the hall's boot summary text; 0 (nothing written) when there is
    // none.
    int (*hoc_log_receipt)(const void *hoc_boot_summary, char *out, size_t size);
};

// The defaults are title A's boot receipts (tk1_hoc_boot_receipts.h): a
// probe belongs to the selected game when the running source is that game
// (no verified media asked for); title A's rule on the source kind applies
// to "tk1" only; the hall of champions is judged and summarised by title
// A's boot summary, whose missing summary fails every hall expectation.
const M11BootProbeStartupOps *m11_boot_probe_default_startup_ops(void);
const M11BootProbeStartupOps *m11_boot_probe_startup_ops(void);
// Installs (a copy of) the ops; a null member falls back to the default,
// null restores the defaults. Returns the ops replaced.
M11BootProbeStartupOps m11_boot_probe_set_startup_ops(const M11BootProbeStartupOps *ops);

// The game kind a game id's probe starts: "tk1" 0, "zorva" 3, "veskar" 4,
// "rqz" 5, "tk2" 7. 1 when known; 0 (kind 0) otherwise.
int m11_boot_probe_expected_source_kind(const char *game_id, int32_t *kind_out);
// 1 for "runtime" or a name of at least 9 characters ending in "-runtime".
int m11_boot_probe_expected_phase_is_runtime(const char *phase);
// 1 only when the game id is "tk1" and the view runs title A's Apple IIGS
// edition with every resource loaded and graphics variant G20 or G21, and
// the receipt shows it active with its level loaded, source kind 0, source
// "tk1", the Apple IIGS asset MD5 and the launch's disk path.
int m11_boot_probe_iigs_source_ready(const M11GameView *view, const M11BootProbeReceipt *receipt,
                                     const char *game_id);

// The token of a "key:" step's key code for the running title: title B's
// keyboard commands (its Ctrl-gated ones with `ctrl` set, its way back with
// `shift` and Escape), title D's key maps, else the common table; 0 when none.
uint32_t m11_boot_probe_key_token(const M11GameView *view, int32_t keycode, int ctrl = 0, int shift = 0);

// Advances a running game by the count of frames (nothing for a count
// below 1), one idle tick each, drawing into the renderer's framebuffer
// when a tick changed the game and on the last frame (title C in probe mode
// under its own rule).
void m11_phase_a_advance_boot_probe_frames(M11GameView *view, int32_t count);
// Applies a probe script to the running game; frames per step below 0 count
// as 0. Returns the number of input steps applied; *total_frames_out (may
// be null) receives the frames the script advanced. A result of 2 (back to
// the launcher) or 3 (restart) ends the script.
int32_t m11_phase_a_apply_boot_probe_script(M11GameView *view, const char *script,
                                            int32_t frames_per_step, int32_t *total_frames_out);

// Judges the game view's receipt against the options' expectations,
// printing one line on err (stderr when null) per failed check. 0 or 4.
int m11_phase_a_boot_probe_verdict(const M11PhaseAOptions *options, const M11GameView *view,
                                   FILE *err);

// The probe itself after a successful direct launch: frames, script, one
// drawn and presented frame, the receipt line, then the verdict (0 or 4).
// The caller writes the automation outputs and shuts down.
int m11_phase_a_run_boot_probe(const M11PhaseAOptions *options, M11GameView *view,
                               M12StartupMenu *menu);
