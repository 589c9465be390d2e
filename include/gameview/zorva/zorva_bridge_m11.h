// Title E in the game view: the start from a data folder or disc image
// (the engine's level-0 start-up that leads to the title screen), resume
// from a save file, the idle tick of a running game and the keys of a
// running game. The engine itself is the one static engine of title E's
// launcher code; the view keeps a pointer to it, the title record it owns
// and the pose mirrored after every tick.
#pragma once
#include <cstdint>

struct M11GameView;
struct M11BootProbeReceipt;
struct ZorvaEngine;
struct ZorvaV1StartupHostReceipt;

// Resets the view, then boots title E from a data folder or disc image.
// 1 when the engine runs (status "BOOT" / "ZORVA TITLE", log "T0: ZORVA
// TITLE LOADED"). When the boot fails the status is "ZORVA STARTUP" with
// "ZORVA LEVEL ERROR" for a disc image (".cue", ".iso" or ".bin", other
// than a file named "TK.BIN") or a folder holding "TK.BIN" or
// "SEGADATA.BIN", and "ZORVA DATA ERROR" otherwise; the same text is
// logged as "T0: ..." and the view is left with kind 0 and no engine.
// With debug set, one "ZORVA STARTUP RECEIPT: ..." line goes to standard
// error.
int M11_GameView_StartZorva(M11GameView *view, const char *path, int debug);
// Resumes a title E save into the running engine: 1 when resumed, which
// ends the title screen. Without a path or an engine: 0, nothing shown.
int m11_zorva_resume_from_save_path(M11GameView *view, const char *save_path);
// The start-up screens' load-save callback: the resume above.
int m11_zorva_startup_load_save_callback(void *view, const char *save_path);
// Frees the title record and the view's title E state and shuts title E's
// engine down when one is up.
void m11_zorva_release(M11GameView *view);
// One game tick of title E: the engine tick of a running game (with its
// sound effects and the mirrored pose). 1 when a redraw is due, else
// `animation`; during the start-up screens only the view's counter moves.
int m11_zorva_idle_tick(M11GameView *view, int animation);
// The running game's keys: pause is handled by the session core; here the
// leader keys, the pointer mode and its moves, back to the launcher, and
// movement turned into mechanics commands. 0, 1 redraw or 2 back.
int m11_zorva_handle_input(M11GameView *view, uint32_t token);
// The boot probe's title E facts from the engine: level loaded, map,
// party, champions and tick. 0 without an engine (defaults left).
int m11_zorva_boot_receipt_facts(const M11GameView *view, M11BootProbeReceipt *out);
// Where the party stands for the --debug action lines: square, facing and
// leader slot of a loaded level (all -1 before one), and the game's tick.
struct M11ZorvaActionPose {
    int32_t x, y, facing, leader;
    uint32_t tick;
};
int m11_zorva_action_pose(const M11GameView *view, M11ZorvaActionPose *out);
// 1 when the running game's mechanics would carry out a movement command at
// once: no command waits in their ring and the last move's cooldown has run
// out. 0 without an engine or mechanics.
int m11_zorva_ready_for_command(const M11GameView *view);

// Shared with the start-up routes: the receipt's status line (its title
// and message, or "STARTUP" with a message alone), its start-up values,
// and the pose, level and running flag copied from the engine.
void m11_zorva_show_host_status(M11GameView *view, const ZorvaV1StartupHostReceipt &h);
void m11_zorva_apply_host_values(M11GameView *view, const ZorvaV1StartupHostReceipt &h);
void m11_zorva_mirror_engine(M11GameView *view, const ZorvaEngine *e);
// A digest of the running game's state for the play log: the mechanics'
// level, square, facing and step count, the game-start pose and frame
// counter and the champion pool's saved blob. 0 without an engine.
uint64_t m11_zorva_state_digest(const ZorvaEngine *engine);
