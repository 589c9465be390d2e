// The host's side of title A's launch transaction: the context a launch
// lends the transaction, and the operations of its three tables (window,
// intro players, game view, resume save, log lines). The transaction
// decides the order; these functions only carry each step out.
//
// Every operation takes the context first and answers non-zero for
// success; a missing context, view or launcher answers 0. Main thread only.
#pragma once
#include <cstdint>

#include "gameview/game_view_m11.h"
#include "launcher/model/startup_menu_m12.h"
#include "tk1/startup/tk1_startup_handoff.h"

struct M11Tk1LaunchHost {
    M12StartupMenu *menu;
    const M12LauncherEntry *entry;
    M11GameView *view;
    uint32_t *accumulator_ms;
    const char *data_dir;
    int32_t boot_probe;
    Tk1V1PreludePlan prelude_plan;
    Tk1V1PostLaunchPlan post_launch_plan;
    int32_t prelude_active;
    int32_t post_launch_active;
    int32_t title_quit;
    int32_t swoosh_quit;
};

// Presentation operations.
int32_t m11_tk1_handoff_begin_prelude_plan(void *host, const Tk1V1PreludePlan *plan);
int32_t m11_tk1_handoff_end_prelude_plan(void *host);
int32_t m11_tk1_handoff_begin_post_launch_plan(void *host, const Tk1V1PostLaunchPlan *plan);
int32_t m11_tk1_handoff_end_post_launch_plan(void *host);
int32_t m11_tk1_handoff_report_source_order_failure(void *host, const char *reason);
int32_t m11_tk1_handoff_raise_window(void *host);
int32_t m11_tk1_handoff_play_swsh(void *host, const char *game_id, int32_t skip);
int32_t m11_tk1_handoff_discard_presentation_texture(void *host);
int32_t m11_tk1_handoff_play_title(void *host, const char *game_id, int32_t *played);
// 1 when the entrance ran; *command is -1 quit, 0 skipped, 1 enter, 2 resume.
int32_t m11_tk1_handoff_play_entrance(void *host, const char *game_id, int32_t input_mode, int32_t *command);

// Outcome operations.
int32_t m11_tk1_host_set_game_active(void *host, int32_t active);
int32_t m11_tk1_host_resolve_resume_save_path(void *host, const char *game_id, char *buffer, int32_t size);
// A name without a folder is looked for first in the folder the game's
// saves are written to, then as given.
int32_t m11_tk1_host_load_resume_save_path(void *host, const char *path, int32_t *used_backup);
int32_t m11_tk1_host_log_resume_loaded(void *host, const char *path, int32_t used_backup);
int32_t m11_tk1_host_log_resume_missing(void *host, const char *path);
int32_t m11_tk1_host_log_entrance_skipped(void *host);

// Selected-launch operations.
int32_t m11_tk1_selected_launch_open(void *host, char *game_id, int32_t size);
int32_t m11_tk1_selected_launch_after_open(void *host);
int32_t m11_tk1_selected_launch_apply_runtime_handoff(void *host, const Tk1V1RuntimeHandoffReceipt *receipt);
int32_t m11_tk1_selected_launch_draw_opened(void *host);
int32_t m11_tk1_selected_launch_mark_failed(void *host);

// The three tables over one context, filled in slot order.
struct M11Tk1LaunchTables {
    Tk1V1StartupHandoffOps handoff;
    Tk1V1StartupOutcomeOps outcome;
    Tk1V1SelectedLaunchOps launch;
};
void m11_tk1_launch_tables_init(M11Tk1LaunchHost *host, M11Tk1LaunchTables *out);
