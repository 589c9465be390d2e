/*
 * Connects the tk1 startup sequence to this host through a set of callbacks, each handed its
 * M11Tk1LaunchHost as an untyped `user`. They play the presentation, carry out a resume and open
 * the launch selected in the menu. m11_tk1_launch_tables_init gathers them into three tables, and
 * the launch table points at the other two. State passes between calls through the host: the
 * post-launch plan stored by its begin call is what the title and entrance callbacks read, so that
 * call has to come before the entrance. A callback answers 0 when its host pointer is null.
 */
#include "host/tk1_launch_ops_m11.h"

#include <cstdio>
#include <cstring>

#include "host/amiga_startup_m11.h"
#include "tk1/startup/entrance_compat.h"
#include "host/entrance_transition_m11.h"
#include "shared/core/fsp_paths.h"
#include "host/launch_handoff_m11.h"
#include "host/open_selected_entry_m11.h"
#include "gameview/quicksave_m11.h"
#include "shared/video/render_m11.h"
#include "host/run_driver_m11.h"
#include "gameview/tk1/tk1_startup_handoff_m11.h"

namespace {

constexpr size_t k_path_size = 1024;

M11Tk1LaunchHost *host_of(void *user) { return static_cast<M11Tk1LaunchHost *>(user); }

bool same(const char *a, const char *b) { return a && b && std::strcmp(a, b) == 0; }

// Keeps null pointers away from the %s conversions in the diagnostics, where they would be
// undefined behaviour.
const char *or_none(const char *s) { return s && *s ? s : "(none)"; }

// The launcher's resume request, when one is armed for title A.
bool tk1_resume_armed(const M12StartupMenu *menu) {
    // All four conditions must hold. A request that merely names a save isn't enough; the selector
    // sets resume_armed once the player picks resume there.
    const auto &r = menu->launch_request;
    return r.resume_requested && r.resume_armed && r.save_path[0] && same(r.game_id, "tk1");
}

// Both separators count, so a path such as `old/a.sav` is taken as a full choice of place and
// isn't looked for in the save folder.
bool has_folder(const char *path) { return std::strchr(path, '/') || std::strchr(path, '\\'); }

// The folder the game view's save commands write to, joined with `name`.
bool in_save_folder(const M11GameView *view, const char *name, char *out, size_t size) {
    // The folder is what stands before the last '/' of the quick-save path: with `saves/q.sav` and
    // the name `a.sav` the result is `saves/a.sav`. Without a '/' this returns false, and the
    // caller tries the name as it stands.
    char save[k_path_size];
    if (!M11_GameView_GetQuickSavePath(view, save, sizeof save)) return false;
    char *slash = std::strrchr(save, '/');
    if (!slash) return false;
    *slash = '\0';
    return FSP_JoinPath(out, size, save, name) != 0;
}

}  // namespace

// ------------------------------------------------------------ presentation

int32_t m11_tk1_handoff_begin_prelude_plan(void *user, const Tk1V1PreludePlan *plan) {
    M11Tk1LaunchHost *h = host_of(user);
    if (!h || !plan) return 0;
    // The struct is copied into the host, so the caller's own plan object needn't outlive this
    // call.
    h->prelude_plan = *plan;
    h->prelude_active = 1;
    return 1;
}

int32_t m11_tk1_handoff_end_prelude_plan(void *user) {
    M11Tk1LaunchHost *h = host_of(user);
    if (!h) return 0;
    h->prelude_plan = Tk1V1PreludePlan{};
    h->prelude_active = 0;
    return 1;
}

// Must run before m11_tk1_handoff_play_entrance, which refuses to play without an active plan. The
// title graphic is less strict and plays without a media receipt.
int32_t m11_tk1_handoff_begin_post_launch_plan(void *user, const Tk1V1PostLaunchPlan *plan) {
    M11Tk1LaunchHost *h = host_of(user);
    if (!h || !plan) return 0;
    h->post_launch_plan = *plan;
    h->post_launch_active = 1;
    return 1;
}

int32_t m11_tk1_handoff_end_post_launch_plan(void *user) {
    M11Tk1LaunchHost *h = host_of(user);
    if (!h) return 0;
    h->post_launch_plan = Tk1V1PostLaunchPlan{};
    h->post_launch_active = 0;
    return 1;
}

// `user` is only tested for null here, as in the window and logging callbacks. The 1 returned
// means the message was written, not that the guard passed.
int32_t m11_tk1_handoff_report_source_order_failure(void *user, const char *reason) {
    if (!user) return 0;
    std::fprintf(stderr, "TK1 startup source-order guard failed: %s\n", reason ? reason : "");
    return 1;
}

int32_t m11_tk1_handoff_raise_window(void *user) {
    if (!user) return 0;
    M11_Render_RaiseWindow();
    return 1;
}

int32_t m11_tk1_handoff_play_swsh(void *user, const char *, int32_t skip) {
    M11Tk1LaunchHost *h = host_of(user);
    if (!h) return 0;
    // The flag is a global shared by the intro phases. A value left by an earlier phase would
    // otherwise be counted as a quit during the swoosh.
    g_m11_startup_intro_quit_requested = 0;
    const int result = m11_launch_current_services()->play_swoosh(h->menu, h->data_dir, "tk1", skip);
    // The result goes back unchanged, so swoosh_quit is what tells a quit from a swoosh that
    // simply returned 0.
    if (result == 0 && g_m11_startup_intro_quit_requested) h->swoosh_quit = 1;
    return result;
}

int32_t m11_tk1_handoff_discard_presentation_texture(void *user) {
    if (!user) return 0;
    M11_Render_DiscardPresentationTexture();
    return 1;
}

// Plays the Amiga title when the selected entry has such a version, otherwise the title graphic.
// `played` is optional and zeroed before the checks, so early returns leave it at 0. A quit is
// recorded in title_quit.
int32_t m11_tk1_handoff_play_title(void *user, const char *game_id, int32_t *played) {
    M11Tk1LaunchHost *h = host_of(user);
    if (played) *played = 0;
    if (!h) return 0;
    if (!tk1_v1_startup_source_visible_handoff_required_pc34(game_id)) return 0;
    if (const M12AssetVersionStatus *v = m11_tk1_amiga_floppy_title_version(h->menu, h->entry)) {
        g_m11_startup_intro_quit_requested = 0;
        const int result = m11_play_tk1_amiga_title(h->menu, h->entry, h->view);
        if (g_m11_startup_intro_quit_requested) {
            h->title_quit = 1;
        } else if (!result && g_m11_debug_startup_detail) {
            const char *graphics = h->view ? m11_launch_current_services()->tk1_graphics_path(h->view) : nullptr;
            std::fprintf(stderr,
                         "glimmerak: startup-source-rejected game=tk1 phase=title-f0437 edition=%s assets=%d "
                         "graphics=%s\n",
                         v->version_id, h->view ? (int)h->view->asset_loader_bound : 0, or_none(graphics));
        }
        if (played) *played = result;
        return result;
    }
    // The receipt lives on this stack frame and its detail points into the host's plan, so the
    // player may use it only during the call. Without valid media in an active plan it gets null,
    // not an empty receipt.
    M11Tk1MediaReceipt media{};
    if (h->post_launch_active && h->post_launch_plan.media.valid) {
        media.valid = 1;
        media.detail = &h->post_launch_plan.media;
    }
    int title_played = 0;
    g_m11_startup_intro_quit_requested = 0;
    const int result = m11_launch_current_services()->play_tk1_title_graphic(h->menu, h->view, game_id, &title_played,
                                                                            media.valid ? &media : nullptr);
    if (result == -1 || g_m11_startup_intro_quit_requested) h->title_quit = 1;
    // Both signs of success are needed: a result of 1 with title_played still 0 comes back as 0.
    const int32_t ok = result == 1 && title_played ? 1 : 0;
    if (played) *played = ok;
    return ok;
}

// Runs the entrance and turns its result into a command. The return value tells only whether the
// entrance could be attempted: a skipped transition still returns 1. `command` is required here,
// unlike `played` in the title callback.
int32_t m11_tk1_handoff_play_entrance(void *user, const char *, int32_t input_mode, int32_t *command) {
    M11Tk1LaunchHost *h = host_of(user);
    if (command) *command = 0;
    if (!h || !h->view || !command) return 0;
    const Tk1V1PostLaunchPlan &plan = h->post_launch_plan;
    // The plan holds render data for one entrance parameter, so a different input mode is refused.
    if (!h->post_launch_active || !plan.entrance_render.valid || plan.entrance_parameter != input_mode) return 0;
    int result;
    if (const M12AssetVersionStatus *v = m11_tk1_amiga_floppy_title_version(h->menu, h->entry)) {
        Tk1V1AmigaEntranceReceipt receipt{};
        // The Amiga entrance needs a receipt of its own besides the plan's media. The other branch
        // checks the media's timing instead.
        if (!plan.media.valid || !m11_tk1_amiga_entrance_receipt_if_selected(h->menu, h->entry, h->view, &receipt)) {
            return 0;
        }
        M11Tk1AmigaEntrance amiga{};
        m11_tk1_amiga_entrance_for_transition(&receipt, &amiga);
        result = m11_entrance_run_source_transition(h->view, input_mode, &plan.entrance_render, &plan.media, nullptr,
                                                    &amiga, nullptr, nullptr);
        if (result > 0 && g_m11_debug_startup_detail) {
            std::fprintf(stderr,
                         "glimmerak: startup-source-complete game=tk1 platform=%s phase=entrance-f0441 steps=%u "
                         "graphics=%s input=mouse-only palette=rgb4\n",
                         m11_tk1_amiga_platform_label(v), (unsigned)ENTRANCE_Compat_GetSourceAnimationStepCount(),
                         receipt.graphics_md5);
        }
    } else {
        if (!tk1_v1_startup_entrance_timing_receipt_valid_pc34(&plan.media)) return 0;
        result = m11_entrance_run_source_transition(h->view, input_mode, &plan.entrance_render, &plan.media, nullptr,
                                                    nullptr, nullptr, nullptr);
    }
    int32_t chosen;
    // 1, 2 and -1 stand for enter, resume and quit; 0 and any other value count as skipped. With a
    // result of 1 and an armed tk1 resume, `chosen` is first enter and then resume.
    switch (result) {
    case 1: chosen = TK1_V1_ENTRANCE_ENTER; break;
    case 2: chosen = TK1_V1_ENTRANCE_RESUME; break;
    case -1: chosen = TK1_V1_ENTRANCE_QUIT; break;
    default: chosen = TK1_V1_ENTRANCE_SKIPPED; break;
    }
    // A resume asked for on the command line or in the launcher's save
    // browser is what the entrance's enter carries out.
    if (chosen == TK1_V1_ENTRANCE_ENTER && h->menu && tk1_resume_armed(h->menu)) chosen = TK1_V1_ENTRANCE_RESUME;
    *command = chosen;
    return 1;
}

// ------------------------------------------------------------ outcome

int32_t m11_tk1_host_set_game_active(void *user, int32_t active) {
    M11Tk1LaunchHost *h = host_of(user);
    if (!h || !h->view) return 0;
    h->view->started = active;
    return 1;
}

int32_t m11_tk1_host_resolve_resume_save_path(void *user, const char *game_id, char *buffer, int32_t size) {
    M11Tk1LaunchHost *h = host_of(user);
    // The size is tested while still signed, because a negative value cast to size_t would become
    // a huge buffer length.
    if (!h || !buffer || size <= 0) return 0;
    int requested = 0;
    const char *request_game = nullptr;
    const char *request_path = nullptr;
    if (h->menu) {
        requested = h->menu->launch_request.resume_requested;
        request_game = h->menu->launch_request.game_id;
        request_path = h->menu->launch_request.save_path;
    }
    return ENTRANCE_Compat_ResolveTk1ResumeSavePath(game_id, requested, request_game, request_path, buffer,
                                                    (size_t)size);
}

int32_t m11_tk1_host_load_resume_save_path(void *user, const char *path, int32_t *used_backup) {
    M11Tk1LaunchHost *h = host_of(user);
    // Cleared first so that a failed load can't report a backup.
    if (used_backup) *used_backup = 0;
    if (!h || !h->view || !path || !*path) return 0;
    int backup = 0;
    int loaded = 0;
    // The default name has no folder: the game writes its saves into the
    // per-user save folder, not the working folder, so look there first.
    char placed[k_path_size];
    if (!has_folder(path) && in_save_folder(h->view, path, placed, sizeof placed) && FSP_FileExists(placed)) {
        loaded = M11_GameView_LoadTk1SavePath(h->view, placed, &backup);
    }
    // Second try, with the path as given. It serves paths with a folder, names not found in the
    // save folder, and files found there that failed to load. For `a.sav` that means `saves/a.sav`
    // first, then `a.sav` relative to the working folder.
    if (!loaded) loaded = M11_GameView_LoadTk1SavePath(h->view, path, &backup);
    if (!loaded) {
        if (g_m11_debug_startup_detail) {
            const M11GameView *v = h->view;
            std::fprintf(stderr,
                         "glimmerak: tk1-resume-rejected source=%s action=%s outcome=%s candidate-panel=%d path=%s\n",
                         or_none(v->game_id), or_none(v->status_title), or_none(v->status_message),
                         (int)v->champion_candidate_panel, or_none(path));
        }
        return 0;
    }
    if (used_backup) *used_backup = backup;
    return 1;
}

int32_t m11_tk1_host_log_resume_loaded(void *user, const char *path, int32_t used_backup) {
    if (!user) return 0;
    std::fprintf(stderr, "RESUME: loaded save from %s%s\n", path ? path : "", used_backup ? " backup" : "");
    return 1;
}

int32_t m11_tk1_host_log_resume_missing(void *user, const char *path) {
    if (!user) return 0;
    std::fprintf(stderr, "RESUME: no save found at %s, starting new game\n", path && *path ? path : "(unresolved)");
    return 1;
}

int32_t m11_tk1_host_log_entrance_skipped(void *user) {
    if (!user) return 0;
    std::fputs("entrance transition skipped (non-fatal)\n", stderr);
    return 1;
}

// ------------------------------------------------------------ selected launch

int32_t m11_tk1_selected_launch_open(void *user, char *game_id, int32_t size) {
    M11Tk1LaunchHost *h = host_of(user);
    if (!h || !h->view || !h->menu || !game_id || size <= 0) return 0;
    // Emptied before the open, so a failure leaves an empty id and no leftover text.
    game_id[0] = '\0';
    if (!m11_launch_current_services()->open_selected_entry(h->view, h->menu)) return 0;
    std::snprintf(game_id, (size_t)size, "%s", h->view->game_id);
    return 1;
}

int32_t m11_tk1_selected_launch_after_open(void *user) {
    M11Tk1LaunchHost *h = host_of(user);
    if (!h || !h->menu) return 0;
    // Only the flag is cleared. launch_request stays as it is, because the entrance and resume
    // callbacks still read it.
    h->menu->launch_requested = 0;
    M11_Render_SetPaletteLevel(0);
    // Drops time gathered before the game opened so that it isn't carried into the run. The
    // accumulator is optional.
    if (h->accumulator_ms) *h->accumulator_ms = 0;
    return 1;
}

int32_t m11_tk1_selected_launch_apply_runtime_handoff(void *user, const Tk1V1RuntimeHandoffReceipt *receipt) {
    M11Tk1LaunchHost *h = host_of(user);
    if (!h || !h->view || !receipt) return 0;
    // A receipt that wants no runtime (quit) has nothing to hand over.
    if (!receipt->runtime_ready) return 1;
    return M11_GameView_ApplyTk1StartupRuntimeHandoff(h->view, receipt);
}

int32_t m11_tk1_selected_launch_draw_opened(void *user) {
    M11Tk1LaunchHost *h = host_of(user);
    if (!h || !h->view) return 0;
    uint8_t *framebuffer = M11_Render_GetFramebuffer();
    // Without a framebuffer nothing is drawn, yet the call still returns 1.
    if (framebuffer) m11_launch_current_services()->draw(h->view, framebuffer, 320, 200);
    return 1;
}

int32_t m11_tk1_selected_launch_mark_failed(void *user) {
    M11Tk1LaunchHost *h = host_of(user);
    if (!h || !h->menu) return 0;
    m11_set_launch_failed_message(h->menu);
    return 1;
}

// Fills all three tables. `host` is stored as their `user` pointer and isn't owned, so it has to
// outlive them.
void m11_tk1_launch_tables_init(M11Tk1LaunchHost *host, M11Tk1LaunchTables *out) {
    if (!out) return;
    // The initialisers are positional and must follow the member order of the struct. Several
    // callbacks share a signature, the two end-plan functions for example, so swapping them would
    // still compile and run the wrong step.
    out->handoff = Tk1V1StartupHandoffOps{
        host,
        m11_tk1_handoff_begin_prelude_plan,
        m11_tk1_handoff_end_prelude_plan,
        m11_tk1_handoff_begin_post_launch_plan,
        m11_tk1_handoff_end_post_launch_plan,
        m11_tk1_handoff_report_source_order_failure,
        m11_tk1_handoff_raise_window,
        m11_tk1_handoff_play_swsh,
        m11_tk1_handoff_discard_presentation_texture,
        m11_tk1_handoff_play_title,
        m11_tk1_handoff_play_entrance,
    };
    out->outcome = Tk1V1StartupOutcomeOps{
        host,
        m11_tk1_host_set_game_active,
        m11_tk1_host_resolve_resume_save_path,
        m11_tk1_host_load_resume_save_path,
        m11_tk1_host_log_resume_loaded,
        m11_tk1_host_log_resume_missing,
        m11_tk1_host_log_entrance_skipped,
    };
    // This table holds addresses inside `out` itself. A copy of the whole struct would still point
    // at the original's handoff and outcome tables, so fill a second struct through this function
    // and keep `out` alive while the table is in use.
    out->launch = Tk1V1SelectedLaunchOps{
        host,
        &out->handoff,
        &out->outcome,
        m11_tk1_selected_launch_open,
        m11_tk1_selected_launch_after_open,
        m11_tk1_selected_launch_apply_runtime_handoff,
        m11_tk1_selected_launch_draw_opened,
        m11_tk1_selected_launch_mark_failed,
    };
}
