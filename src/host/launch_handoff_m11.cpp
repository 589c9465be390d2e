#include "host/launch_handoff_m11.h"
#include "host/tk1_selector_m11.h"

#include "launcher/model/launch_intent_m12.h"
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "host/entrance_transition_m11.h"
#include "shared/core/fsp_paths.h"
#include "shared/core/gk_l10n.h"
#include "host/iigs_entrance_m11.h"
#include "launcher/model/launch_intent_m12.h"
#include "launcher/model/launcher_messages_m12.h"
#include "host/main_loop_m11.h"
#include "host/open_selected_entry_m11.h"
#include "platform/platform_core.h"
#include "shared/settings/po_domains_m11.h"
#include "shared/video/present_geometry_m11.h"
#include "gameview/quicksave_m11.h"
#include "rqz/saves/rqz_v1_save.h"
#include "shared/video/render_m11.h"
#include "host/run_driver_m11.h"
#include "host/startup_leave_question_m11.h"
#include "host/swoosh_player_m11.h"
#include "host/title_players_m11.h"
#include "tk1/startup/tk1_fmtowns_startup_gate.h"
#include "host/tk1_launch_ops_m11.h"
#include "gameview/tk1/tk1_startup_handoff_m11.h"

M12StartupMenu *g_m11_intro_menu = nullptr;
M11GameView *g_m11_intro_game_view = nullptr;
M11AudioState *g_m11_intro_local_audio = nullptr;
uint32_t g_m11_intro_paused_ms = 0;
uint32_t g_m11_sync_launch_serial = 0;
int32_t g_m11_startup_intro_quit_requested = 0;
uint8_t g_m11_intro_delay_fast_forward = 0;

namespace {

constexpr size_t k_folder_size = 512;
constexpr int32_t k_language_count = 20;
const char *const k_language_codes[k_language_count] = {"en", "sv", "fr", "de", "ja", "zh", "cs",
                                                        "da", "es", "fi", "hu", "it", "ko", "nl",
                                                        "no", "pl", "pt", "ru", "tr", "id"};

bool has_text(const char *s) { return s && *s; }
bool same(const char *a, const char *b) { return a && b && std::strcmp(a, b) == 0; }

// ------------------------------------------------------------ default services

// Every choice of a launch comes from the launcher's one launch request.
int default_get_launch_intent(const M12StartupMenu *menu, M11LaunchIntent *out) {
    if (!menu || !out) return 0;
    *out = M11LaunchIntent{0, -1, 0, 0};
    const M12LaunchIntent intent = M12_StartupMenu_GetLaunchIntent(menu);
    if (!intent.built) return 0;
    out->ready = intent.launch_verified;
    out->version_index = intent.title_options.version_index;
    out->aspect_ratio = intent.title_options.aspect_ratio;
    // Title A's intent resolves "AUTO" itself; another title left on it
    // follows the launcher's own language.
    out->language_index = intent.title_options.language == M12_LAUNCHER_LANGUAGE_AUTO ? menu->language_index
                                                                                       : intent.title_options.language;
    return 1;
}

int32_t default_cursor_entry(const M12StartupMenu *) { return -1; }
void default_store_runtime_folder(M12StartupMenu *, const char *, const char *) {}
void default_clear_menu_state(M12StartupMenu *) {}
int default_deferred_scan_running(const M12StartupMenu *menu) { return menu && menu->startup_scan_running; }

// Asks the start-up worker to stop; the launcher's update or the rescan
// after the game joins it.
void default_cancel_deferred_scan(M12StartupMenu *menu) { M12_StartupMenu_CancelDeferredScan(menu); }

// The folder (or archive) holding the matched edition's identifying file.
int default_prepare_runtime_version(const M12AssetStatus *status, const char *game_id, const char *version_id,
                                    char *out, size_t size) {
    if (!status || !has_text(version_id) || !out || size == 0) return 0;
    return M12_AssetStatus_ResolveRuntimeDataDirForVersion(status, game_id, version_id, out, size) ? 1 : 0;
}

int default_open_selected_entry(M11GameView *view, M12StartupMenu *menu) {
    return M11_GameView_OpenSelectedMenuEntry(view, menu);
}
const char *default_tk1_graphics_path(const M11GameView *view) {
    return view && view->asset_loader_bound ? view->asset_loader.description : "";
}
int default_load_tk1_save(M11GameView *view, const char *path, int *used_backup) {
    return M11_GameView_LoadTk1SavePath(view, path, used_backup);
}
// The transaction's receipt as the game view's hand-off reads it: a held
// launch is not ready, so it is refused there.
int default_apply_runtime_handoff(M11GameView *view, const M11Tk1RuntimeHandoffReceipt *receipt) {
    if (!receipt) return 0;
    Tk1V1RuntimeHandoffReceipt r{};
    r.valid = receipt->valid;
    r.runtime_ready = receipt->runtime_ready && !receipt->held ? 1 : 0;
    r.blocked = !r.runtime_ready;
    return M11_GameView_ApplyTk1StartupRuntimeHandoff(view, &r);
}

// Only the plain title A route runs through the transaction.
int default_tk1_route_receipt(const char *route, M11Tk1RouteReceipt *out) {
    if (!has_text(route) || !out) return 0;
    out->use_transaction = same(route, "tk1") ? 1 : 0;
    out->direct = !out->use_transaction;
    return 1;
}

// Title A's launch transaction over the host's operations.
int default_run_tk1_transaction(const M11LaunchContext *ctx, M11Tk1TransactionResult *out);

// The records the plan and receipt below point at: a launch runs on the
// main thread, one at a time, and they live until the next one.
Tk1V1PostLaunchPlan s_post_launch_plan{};
Tk1V1FullGraphicsMediaReceipt s_atari_media{};

// The plan of the start-up after the game opened (title, entrance and its
// input mode), with its media receipt and entrance receipt.
int default_tk1_post_launch_plan(const char *game_id, M11Tk1StartupPlan *out) {
    if (!out) return 0;
    *out = M11Tk1StartupPlan{};
    if (!tk1_v1_startup_handoff_post_launch_plan_pc34(game_id, &s_post_launch_plan) || !s_post_launch_plan.tk1) {
        return 0;
    }
    out->active = 1;
    out->entrance_receipt_set = s_post_launch_plan.entrance_render.valid ? 1 : 0;
    out->entrance_input_mode = s_post_launch_plan.entrance_parameter;
    out->media = M11Tk1MediaReceipt{s_post_launch_plan.media.valid, &s_post_launch_plan.media};
    out->entrance_receipt = &s_post_launch_plan.entrance_render;
    return 1;
}

int default_tk1_atari_media_receipt(const M11LaunchContext *, M11Tk1MediaReceipt *out) {
    if (!out) return 0;
    *out = M11Tk1MediaReceipt{};
    if (!tk1_v1_startup_full_graphics_media_receipt_atari_st_pc34("tk1", &s_atari_media) || !s_atari_media.valid) {
        return 0;
    }
    *out = M11Tk1MediaReceipt{1, &s_atari_media};
    return 1;
}

const Tk1V1FullGraphicsMediaReceipt *media_detail(const M11Tk1MediaReceipt *media) {
    return media && media->valid ? static_cast<const Tk1V1FullGraphicsMediaReceipt *>(media->detail) : nullptr;
}

// The receipt of a start the hand-off played itself (Atari ST, FM Towns):
// the entrance's answer taken as the transaction's outcome.
int default_tk1_runtime_handoff_receipt(const M11Tk1MediaReceipt *media, const M11Tk1HandoffRecord *record,
                                        M11Tk1RuntimeHandoffReceipt *out) {
    if (!record || !out) return 0;
    *out = M11Tk1RuntimeHandoffReceipt{};
    Tk1V1HandoffOutcome outcome{};
    if (!tk1_v1_startup_handoff_outcome_from_entrance_command_pc34(record->title_played, record->entrance_result,
                                                                   &outcome)) {
        return 0;
    }
    const Tk1V1OutcomeApplication application{};
    Tk1V1RuntimeHandoffReceipt r{};
    const Tk1V1FullGraphicsMediaReceipt *detail = media_detail(media);
    const int ok = detail ? tk1_v1_startup_full_graphics_runtime_handoff_receipt_for_media_pc34(
                                "tk1", "tk1", detail, &outcome, &application, &r)
                          : tk1_v1_startup_full_graphics_runtime_handoff_receipt_pc34("tk1", "tk1", &outcome,
                                                                                      &application, &r);
    if (!ok || !r.valid) return 0;
    out->valid = 1;
    out->runtime_ready = r.runtime_ready;
    out->held = r.no_runtime;
    return 1;
}
// The Amiga 3.6 entrance of the launch that runs (one at a time, on the
// main thread), for the transition that follows.
M11Tk1Amiga36Entrance s_amiga36_entrance{};

int default_tk1_amiga36_entrance_receipt(M12StartupMenu *menu, M11Tk1Amiga36EntranceReceipt *out) {
    if (!menu || !out) return 0;
    *out = M11Tk1Amiga36EntranceReceipt{};
    const M12LauncherEntry *entry =
        menu->selected_entry >= 0 ? M12_StartupMenu_GetEntry(menu, menu->selected_entry) : nullptr;
    if (!m11_tk1_amiga36_entrance_f0441_receipt_if_selected(menu, entry, g_m11_intro_game_view,
                                                            &s_amiga36_entrance)) {
        return 0;
    }
    *out = M11Tk1Amiga36EntranceReceipt{1, &s_amiga36_entrance};
    return 1;
}
// The entrance the Atari ST, FM Towns and Amiga 3.6 starts play.
int default_run_entrance_transition(M11GameView *view, const M11EntranceRequest *request) {
    if (!view || !request) return 0;
    if (request->amiga36) {
        const auto *amiga36 = static_cast<const M11Tk1Amiga36Entrance *>(request->amiga36->detail);
        if (!request->amiga36->present || !amiga36) return 0;
        return m11_entrance_run_source_transition(view, request->input_mode, nullptr, nullptr, amiga36, nullptr,
                                                  nullptr, nullptr);
    }
    const Tk1V1EntranceFullStartRender *entrance =
        request->plan && request->plan->entrance_receipt_set
            ? static_cast<const Tk1V1EntranceFullStartRender *>(request->plan->entrance_receipt)
            : nullptr;
    return m11_entrance_run_source_transition(view, request->input_mode, entrance, media_detail(request->media),
                                              nullptr, nullptr, nullptr, nullptr);
}
void default_draw(M11GameView *view, uint8_t *framebuffer, int width, int height) {
    M11_GameView_Draw(view, framebuffer, width, height);
}

const M11LaunchServices k_default_services = {
    default_get_launch_intent,
    default_cursor_entry,
    default_store_runtime_folder,
    default_clear_menu_state,
    default_clear_menu_state,
    default_deferred_scan_running,
    default_cancel_deferred_scan,
    default_prepare_runtime_version,
    M11_GameView_Init,
    M11_GameView_Shutdown,
    default_open_selected_entry,
    default_draw,
    m11_tk1_fmtowns_native_presentation,
    default_tk1_graphics_path,
    default_load_tk1_save,
    M11_GameView_LoadTk1FmtownsMenuFontIfAvailable,
    default_apply_runtime_handoff,
    default_tk1_route_receipt,
    default_run_tk1_transaction,
    default_tk1_post_launch_plan,
    default_tk1_atari_media_receipt,
    default_tk1_runtime_handoff_receipt,
    default_tk1_amiga36_entrance_receipt,
    m11_play_swoosh_service,
    m11_play_tk1_i34e_title_service,
    m11_play_tk1_i34e_selector_service,
    m11_play_tk1_iigs_title_service,
    m11_play_tk1_iigs_entrance_f0441,
    default_run_entrance_transition,
    m11_play_tk1_title_graphic_service,
    m11_play_tk1_fmtowns_title_if_available,
};

M11LaunchServices s_services = k_default_services;

// A copy with every missing member taken from the defaults.
M11LaunchServices completed(const M11LaunchServices &given) {
    M11LaunchServices s = given;
#define GK_FILL(member) \
    if (!s.member) s.member = k_default_services.member
    GK_FILL(get_launch_intent);
    GK_FILL(cursor_entry);
    GK_FILL(store_runtime_folder);
    GK_FILL(clear_pending_rqz_save_import);
    GK_FILL(clear_tk1_hoc_capture_receipt);
    GK_FILL(deferred_scan_running);
    GK_FILL(cancel_deferred_scan);
    GK_FILL(prepare_runtime_version);
    GK_FILL(game_view_init);
    GK_FILL(game_view_shutdown);
    GK_FILL(open_selected_entry);
    GK_FILL(draw);
    GK_FILL(fmtowns_native_presentation);
    GK_FILL(tk1_graphics_path);
    GK_FILL(load_tk1_save);
    GK_FILL(load_tk1_fmtowns_menu_font);
    GK_FILL(apply_tk1_runtime_handoff);
    GK_FILL(tk1_route_receipt);
    GK_FILL(run_tk1_transaction);
    GK_FILL(tk1_post_launch_plan);
    GK_FILL(tk1_atari_media_receipt);
    GK_FILL(tk1_runtime_handoff_receipt);
    GK_FILL(tk1_amiga36_entrance_receipt);
    GK_FILL(play_swoosh);
    GK_FILL(play_tk1_i34e_title);
    GK_FILL(play_tk1_i34e_selector);
    GK_FILL(play_tk1_iigs_title);
    GK_FILL(play_tk1_iigs_entrance);
    GK_FILL(run_entrance_transition);
    GK_FILL(play_tk1_title_graphic);
    GK_FILL(play_tk1_fmtowns_title);
#undef GK_FILL
    return s;
}

// ------------------------------------------------------------ helpers

const M12AssetVersionStatus *selected_version(const M12StartupMenu *menu, const char *game_id, int32_t *arch) {
    const int32_t index = m11_selected_launch_version_index(menu, game_id);
    if (arch) *arch = index >= 0 ? M12_AssetStatus_GetVersionArchitecture(game_id, index) : 0;
    return index >= 0 ? M12_AssetStatus_GetVersion(&menu->asset_status, game_id, index) : nullptr;
}

// The selected title A version, when the entry is title A and it is matched.
const M12AssetVersionStatus *selected_tk1(const M12StartupMenu *menu, const M12LauncherEntry *entry,
                                          int32_t *arch) {
    if (arch) *arch = 0;
    if (!menu || !entry || !same(entry->game_id, "tk1")) return nullptr;
    return selected_version(menu, "tk1", arch);
}

bool version_is(const M12AssetVersionStatus *v, const char *id) { return v && same(v->version_id, id); }

bool path_has(const M12AssetVersionStatus *v, const char *needle) {
    return v && std::strstr(v->matched_path, needle) != nullptr;
}

// A resume the start carries out: one armed by the command line or the
// title's selector, or title A's save that the launcher's save browser or
// quick resume chose (raised, never armed, and otherwise passed on only in
// the request's second save path, which no start reads).
bool resume_requested(const M12StartupMenu *menu) {
    const M12LaunchRequest &r = menu->launch_request;
    if (!r.resume_requested || !r.save_path[0]) return false;
    return r.resume_armed || (menu->quick_resume_available && same(r.game_id, "tk1"));
}

int fail(M12StartupMenu *menu) {
    m11_set_launch_failed_message(menu);
    return 0;
}

// Why title B's start refused the save it was to resume, in the player's
// words (its start says it in its own: "RQZ SAVE NOT FOUND" and the like);
// null when the save is not what failed, so the media are.
const char *rqz_save_refusal(const M11GameView *view, const char *path) {
    const char *boot = view->rqz.save_refusal;
    if (!has_text(path) || !has_text(boot)) return nullptr;
    const bool save_reason = same(boot, "RQZ SAVE NOT FOUND") || same(boot, "RQZ ORIGINAL SAVE REQUIRED") ||
                             same(boot, "RQZ RQZWIN SAVE NOT RESUMABLE") || same(boot, "RQZ SAVE OF ANOTHER EDITION") ||
                             same(boot, "RQZ RESUME FAILED");
    if (!save_reason) return nullptr;
    // A member of a disk image or archive is judged by the save readers only.
    const bool member = std::strstr(path, "::") != nullptr;
    struct stat st {};
    if (!member && FSP_DirExists(path)) return "A FOLDER, NOT A SAVED GAME";
    if (same(boot, "RQZ SAVE NOT FOUND") || (!member && stat(path, &st) != 0)) return "NO FILE BY THIS NAME";
    if (!member && st.st_size == 0) return "THE FILE IS EMPTY";
    if (same(boot, "RQZ SAVE OF ANOTHER EDITION")) return "A SAVED GAME OF ANOTHER EDITION";
    if (same(boot, "RQZ RQZWIN SAVE NOT RESUMABLE")) return "A SAVED GAME THIS PROGRAM CANNOT RESUME";
    RqzOwnSaveHeader header;
    const int own = rqz_v1_f1914_load_and_deobfuscate_saved_game_header(path, &header);
    if (own == RQZ_SAVE_OK) return "THE SAVED GAME IS DAMAGED OR CUT SHORT";
    // Title A's saves (its quick save, its original saves) and the game
    // view's quick saves of the other titles.
    if (own == RQZ_SAVE_ERR_OTHER_GAME || (!member && !M11_GameView_Tk1SaveFileRefusal(path)))
        return "A SAVED GAME OF ANOTHER TITLE";
    return same(boot, "RQZ RESUME FAILED") ? "THE SAVED GAME COULD NOT BE LOADED" : "NOT A SAVED GAME";
}

// The way out of a start-up screen. The window closed (or the run's time
// ran out) ends the run; the player who asked to go back and said yes is
// taken back to the launcher: nothing runs, no message, and the caller sees
// g_m11_startup_left.
int quit(M12StartupMenu *menu) {
    menu->launch_requested = 0;
    if (g_m11_startup_left && !g_m11_startup_intro_quit_requested && !g_m11_phase_duration_expired) {
        if (g_m11_debug_startup_detail) std::fputs("glimmerak: startup-left action=launcher\n", stderr);
        return 0;
    }
    g_m11_startup_left = 0;
    menu->quit_requested = 1;
    return 1;
}

void reset_view(const M11LaunchServices &s, M11GameView *view) {
    s.game_view_shutdown(view);
    s.game_view_init(view);
}

int reset_and_fail(const M11LaunchServices &s, M11GameView *view, M12StartupMenu *menu) {
    reset_view(s, view);
    return fail(menu);
}

int reset_and_quit(const M11LaunchServices &s, M11GameView *view, M12StartupMenu *menu) {
    reset_view(s, view);
    return quit(menu);
}

bool exit_after_launch(void) { return PLAT_getenv("GLIMMERAK_EXIT_AFTER_LAUNCH") != nullptr; }

// Sets the fast-forward flag for a boot probe and restores it on every path.
struct FastForward {
    uint8_t saved;
    explicit FastForward(int boot_probe) : saved(g_m11_intro_delay_fast_forward) {
        if (boot_probe) g_m11_intro_delay_fast_forward = 1;
    }
    ~FastForward() { g_m11_intro_delay_fast_forward = saved; }
};

void draw_first_frame(const M11LaunchServices &s, M11GameView *view) {
    uint8_t *framebuffer = M11_Render_GetFramebuffer();
    if (framebuffer) s.draw(view, framebuffer, 320, 200);
}

int default_run_tk1_transaction(const M11LaunchContext *ctx, M11Tk1TransactionResult *out) {
    if (!ctx || !out || !ctx->menu || !ctx->view || !ctx->entry) return 0;
    *out = M11Tk1TransactionResult{};
    M11Tk1LaunchHost host{};
    host.menu = ctx->menu;
    host.entry = ctx->entry;
    host.view = ctx->view;
    host.accumulator_ms = ctx->accumulator_ms;
    host.data_dir = ctx->data_dir;
    host.boot_probe = ctx->boot_probe;
    M11Tk1LaunchTables tables;
    m11_tk1_launch_tables_init(&host, &tables);
    Tk1V1LaunchTransaction t{};
    const int ok = tk1_v1_startup_execute_selected_launch_transaction_pc34(ctx->entry->game_id, &tables.launch, &t);
    out->title_quit = host.title_quit;
    out->swoosh_quit = host.swoosh_quit;
    if (!ok) return 0;
    out->entry_opened = t.opened;
    out->entrance_quit = t.application.quit;
    if (t.receipt.valid) {
        out->has_runtime_receipt = 1;
        out->receipt.valid = 1;
        out->receipt.runtime_ready = t.receipt.runtime_ready;
        out->receipt.held = t.receipt.no_runtime;
    }
    return 1;
}

// Display aspect mode of a title's aspect_ratio option.
int aspect_mode_for(int32_t aspect_ratio) {
    switch (aspect_ratio) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 3;
    case 4: return 4;
    default: return 2;
    }
}

bool is_known_title(const char *game_id) {
    return same(game_id, "tk1") || same(game_id, "rqz") || same(game_id, "tk2") || same(game_id, "zorva") ||
           same(game_id, "veskar");
}

// Step 3: the runtime media folder of titles A and B.
bool prepare_runtime_folder(const M11LaunchServices &s, M12StartupMenu *menu, const char *game_id) {
    const M12AssetVersionStatus *v = selected_version(menu, game_id, nullptr);
    if (!v || !v->matched || !has_text(v->version_id)) return false;
    char folder[k_folder_size];
    folder[0] = '\0';
    if (s.prepare_runtime_version(&menu->asset_status, game_id, v->version_id, folder, sizeof folder) &&
        folder[0]) {
        s.store_runtime_folder(menu, game_id, folder);
        return true;
    }
    // Title B's FM Towns CD: the container itself serves as the folder.
    if (same(game_id, "rqz") && (version_is(v, "fmtowns-en") || version_is(v, "fmtowns-ja"))) {
        const char *sep = std::strstr(v->matched_path, "::");
        const size_t length = sep ? (size_t)(sep - v->matched_path) : std::strlen(v->matched_path);
        if (length == 0 || length >= k_folder_size) return false;
        std::memcpy(folder, v->matched_path, length);
        folder[length] = '\0';
        if (!FSP_FileExists(folder)) return false;
        s.store_runtime_folder(menu, game_id, folder);
        return true;
    }
    return false;
}

void apply_language(const M11LaunchServices &s, const M12StartupMenu *menu, const char *game_id,
                    const char *data_dir) {
    M11LaunchIntent intent{0, -1, 0, 0};
    s.get_launch_intent(menu, &intent);
    const char *code = m11_language_code_from_index(intent.language_index);
    gk_l10n_set_language(gk_l10n_language_from_locale(code));
    m11_load_po_domain(game_id, code, data_dir);
}

// Resume chosen on an entrance the launch plays itself: the save the
// entrance names is loaded as the launch transaction loads it for the other
// editions, and one that cannot be found starts a new game after saying so.
// Failing the launch instead would answer the player's resume with a load
// error while a game was ready to start.
bool resume_from_entrance(const M11LaunchContext &ctx) {
    M11Tk1LaunchHost host{};
    host.menu = ctx.menu;
    host.entry = ctx.entry;
    host.view = ctx.view;
    host.accumulator_ms = ctx.accumulator_ms;
    host.data_dir = ctx.data_dir;
    host.boot_probe = ctx.boot_probe;
    M11Tk1LaunchTables tables;
    m11_tk1_launch_tables_init(&host, &tables);
    Tk1V1HandoffOutcome outcome{};
    Tk1V1OutcomeApplication application{};
    return tk1_v1_startup_handoff_outcome_from_entrance_command_pc34(1, TK1_V1_ENTRANCE_RESUME, &outcome) &&
           tk1_v1_startup_apply_handoff_outcome_pc34(&outcome, "tk1", &tables.outcome, &application);
}

// Title A's direct-path edition steps after the entry was opened. Returns
// -1 when the launch goes on, else the launch's result.
int tk1_edition_steps(const M11LaunchServices &s, const M11LaunchContext &ctx) {
    M12StartupMenu *menu = ctx.menu;
    M11GameView *view = ctx.view;
    const M12LauncherEntry *entry = ctx.entry;
    const bool diagnostics = g_m11_debug_startup_detail != 0;

    if (m11_selected_tk1_is_iigs(menu, entry)) {
        switch (s.play_tk1_iigs_entrance(menu, entry, view, ctx.boot_probe)) {
        case 0: return reset_and_fail(s, view, menu);
        case 1:
            view->startup_handoff_applied = 1;
            view->started_from_launcher = 1;
            view->intro_bypassed = 0;
            break;
        case 2: return reset_and_quit(s, view, menu);
        default: break;  // skipped
        }
    }

    if (m11_selected_tk1_is_amiga36(menu, entry)) {
        if (!exit_after_launch()) {
            M11Tk1Amiga36EntranceReceipt receipt{};
            if (!s.tk1_amiga36_entrance_receipt(menu, &receipt) || !receipt.present) {
                return reset_and_fail(s, view, menu);
            }
            M11EntranceRequest request{-1, nullptr, nullptr, &receipt, 3u};
            const int result = s.run_entrance_transition(view, &request);
            if (result == -1) return reset_and_quit(s, view, menu);
            if (result == 2) {
                if (!resume_from_entrance(ctx)) return reset_and_fail(s, view, menu);
            } else if (result != 1) {
                return reset_and_fail(s, view, menu);
            }
            if (diagnostics) {
                std::fprintf(stderr,
                             "glimmerak: startup-f0441-authenticated-handoff game=tk1 platform=amiga-v36 "
                             "graphics=%s input=keyboard+mouse palette=rgb4 visual-parity=unverified\n",
                             s.tk1_graphics_path(view));
            }
            view->startup_handoff_applied = 1;
            view->intro_bypassed = 0;
        }
        view->started_from_launcher = 1;
    }

    if (m11_selected_tk1_is_atari(menu, entry) && !exit_after_launch()) {
        M11Tk1StartupPlan plan{};
        M11Tk1MediaReceipt media{};
        if (!s.tk1_post_launch_plan("tk1", &plan) || !plan.active || !plan.entrance_receipt_set ||
            !s.tk1_atari_media_receipt(&ctx, &media)) {
            return reset_and_fail(s, view, menu);
        }
        int played = 0;
        int result;
        {
            FastForward fast(ctx.boot_probe);
            M11_Render_RaiseWindow();
            result = s.play_tk1_title_graphic(menu, view, "tk1", &played, &media);
        }
        if (result == -1) return reset_and_quit(s, view, menu);
        if (result == 0 || !played) return reset_and_fail(s, view, menu);
        M11EntranceRequest request{plan.entrance_input_mode, &plan, &media, nullptr, 0u};
        result = s.run_entrance_transition(view, &request);
        if (result == -1) return reset_and_quit(s, view, menu);
        if (result != 1) return reset_and_fail(s, view, menu);
        const M11Tk1HandoffRecord record{played, 1, 1, "ATARI ST ENTRANCE C200"};
        M11Tk1RuntimeHandoffReceipt receipt{};
        if (!s.tk1_runtime_handoff_receipt(&media, &record, &receipt) ||
            !s.apply_tk1_runtime_handoff(view, &receipt)) {
            return reset_and_fail(s, view, menu);
        }
    }

    if (resume_requested(menu)) {
        int32_t arch = 0;
        const M12AssetVersionStatus *v = selected_tk1(menu, entry, &arch);
        const char *path = menu->launch_request.save_path;
        const bool virtual_path = std::strstr(path, "::") != nullptr;
        // An Amiga save is a member of a floppy image or, for the editions
        // installed in a folder, a plain file beside the game.
        const bool amiga_member = v && v->matched && arch == M12_ARCH_AMIGA;
        const bool pc34_file = v && v->matched && version_is(v, "pc34-en") && arch == M12_ARCH_PC && !virtual_path;
        if (amiga_member || pc34_file) {
            int used_backup = 0;
            char before[sizeof view->status_message];
            std::memcpy(before, view->status_message, sizeof before);
            if (!s.load_tk1_save(view, path, &used_backup)) {
                // The loaders that know why leave it on the status line.
                const bool reason = std::memcmp(before, view->status_message, sizeof before) != 0 &&
                                    view->status_message[0];
                char why[sizeof view->status_message];
                std::snprintf(why, sizeof why, "%s", reason ? view->status_message : "");
                // The game the failed load left behind is not the one the
                // player asked for: the launcher comes back with the reason.
                reset_view(s, view);
                m11_set_resume_failed_message(menu, path, why);
                return 0;
            }
            std::fprintf(stderr, "RESUME: loaded save from %s%s\n", path, used_backup ? " backup" : "");
        }
    }

    if (s.fmtowns_native_presentation(view)) {
        M11_Render_SetPaletteLevel(0);
        s.load_tk1_fmtowns_menu_font(view);
        int played = 0;
        int result;
        {
            FastForward fast(ctx.boot_probe);
            result = s.play_tk1_fmtowns_title(view, &played);
        }
        if (result == -1) return reset_and_quit(s, view, menu);
        if (result != 1 || !played) {
            if (diagnostics) {
                std::fprintf(stderr,
                             "glimmerak: startup-rejected game=tk1 platform=fm-towns phase=native-title "
                             "result=%d played=%d native-graphics=%d\n",
                             result, played, s.fmtowns_native_presentation(view));
            }
            return reset_and_fail(s, view, menu);
        }
        M11Tk1StartupPlan plan{};
        if (!s.tk1_post_launch_plan("tk1", &plan) || !plan.active || !plan.entrance_receipt_set) {
            return reset_and_fail(s, view, menu);
        }
        if (!exit_after_launch()) {
            M11EntranceRequest request{plan.entrance_input_mode, &plan, &plan.media, nullptr, 0u};
            const int transition = s.run_entrance_transition(view, &request);
            // The entrance's quit is no failure to load.
            if (transition == -1) return reset_and_quit(s, view, menu);
            if (!tk1_v1_fmtowns_startup_handoff_allows_gameplay(0, transition)) return reset_and_fail(s, view, menu);
            const M11Tk1HandoffRecord record{1, transition, 1, "FMTOWNS ETK/JTK ENTRANCE ENTER"};
            M11Tk1RuntimeHandoffReceipt receipt{};
            if (!s.tk1_runtime_handoff_receipt(nullptr, &record, &receipt) ||
                !s.apply_tk1_runtime_handoff(view, &receipt)) {
                return reset_and_fail(s, view, menu);
            }
        }
    }
    return -1;
}

}  // namespace

const M11LaunchServices *m11_launch_default_services(void) { return &k_default_services; }

const M11LaunchServices *m11_launch_current_services(void) { return &s_services; }

M11LaunchServices m11_launch_set_services(const M11LaunchServices *services) {
    const M11LaunchServices previous = s_services;
    s_services = services ? completed(*services) : k_default_services;
    return previous;
}

const char *m11_language_code_from_index(int32_t index) {
    return index >= 0 && index < k_language_count ? k_language_codes[index] : "en";
}

int32_t m11_selected_launch_version_index(const M12StartupMenu *menu, const char *game_id) {
    const int32_t slot = M12_StartupMenu_GetGameOptionsSlot(game_id);
    if (!menu || slot < 0 || slot >= M12_LAUNCHER_GAME_SLOTS) return -1;
    M11LaunchIntent intent{0, -1, 0, 0};
    s_services.get_launch_intent(menu, &intent);
    const int32_t index =
        intent.ready && intent.version_index >= 0 ? intent.version_index : menu->game_options[slot].version_index;
    if (index < 0) return -1;
    const M12AssetVersionStatus *v = M12_AssetStatus_GetVersion(&menu->asset_status, game_id, index);
    return v && v->matched ? index : -1;
}

int32_t m11_selected_tk1_launch_version_index(const M12StartupMenu *menu, const M12LauncherEntry *entry) {
    if (!menu || !entry || !same(entry->game_id, "tk1")) return -1;
    return m11_selected_launch_version_index(menu, "tk1");
}

int m11_selected_tk1_is_fmtowns(const M12StartupMenu *menu, const M12LauncherEntry *entry) {
    const M12AssetVersionStatus *v = selected_tk1(menu, entry, nullptr);
    return version_is(v, "fmtowns-en") || version_is(v, "fmtowns-ja");
}

int m11_selected_tk1_is_iigs(const M12StartupMenu *menu, const M12LauncherEntry *entry) {
    int32_t arch = 0;
    return selected_tk1(menu, entry, &arch) && arch == M12_ARCH_APPLE_IIGS;
}

int m11_selected_tk1_is_atari(const M12StartupMenu *menu, const M12LauncherEntry *entry) {
    int32_t arch = 0;
    return selected_tk1(menu, entry, &arch) && arch == M12_ARCH_ATARI_ST;
}

int m11_selected_tk1_is_amiga(const M12StartupMenu *menu, const M12LauncherEntry *entry) {
    int32_t arch = 0;
    return selected_tk1(menu, entry, &arch) && arch == M12_ARCH_AMIGA;
}

int m11_selected_tk1_is_amiga36(const M12StartupMenu *menu, const M12LauncherEntry *entry) {
    int32_t arch = 0;
    const M12AssetVersionStatus *v = selected_tk1(menu, entry, &arch);
    return version_is(v, "amiga36-multi") && arch == M12_ARCH_AMIGA;
}

void m11_set_launch_failed_message(M12StartupMenu *menu) {
    if (!menu) return;
    const M12LauncherEntry *entry = menu->selected_entry >= 0 ? M12_StartupMenu_GetEntry(menu, menu->selected_entry)
                                                               : nullptr;
    if (!entry) entry = M12_StartupMenu_GetEntry(menu, s_services.cursor_entry(menu));
    const char *game_id = entry ? entry->game_id : nullptr;

    menu->launch_requested = 0;
    menu->launch_request.resume_armed = 0;
    s_services.clear_pending_rqz_save_import(menu);

    const char *lines[3] = {"DUNGEON LOAD FAILED", "CHECK DUNGEON.DAT", "ESC RETURNS TO MENU"};
    if (same(game_id, "zorva")) {
        lines[0] = "ZORVA LOAD FAILED";
        lines[1] = "CHECK ISO/BIN OR EXTRACTED FILES";
    } else if (same(game_id, "veskar")) {
        lines[0] = "VESKAR STARTUP FAILED";
        lines[1] = "VERIFY CUE/BIN AND STARTUP DETAILS";
    } else if (same(game_id, "rqz")) {
        lines[0] = "RQZ LOAD FAILED";
        lines[1] = "CHECK GRAPHICS/DUNGEON DATA";
    } else if (same(game_id, "tk2")) {
        // Title C reports its own failures; the launcher shows nothing.
        for (const char *&line : menu->message_lines) line = "";
        menu->view = M12_VIEW_MAIN;
        return;
    }
    // The player who started the program from a desktop sees the message;
    // one who reads the log finds it there too.
    std::fprintf(stderr, "glimmerak: launch of %s failed: %s: %s\n", game_id ? game_id : "(none)", lines[0], lines[1]);
    m12_enter_message_view(menu);
    m12_show_translated_message(menu, lines[0], lines[1], lines[2]);
}

void m11_set_resume_failed_message(M12StartupMenu *menu, const char *path, const char *reason) {
    if (!path) path = "";
    const bool known = reason && reason[0];
    std::fprintf(stderr, "glimmerak: resume failed: %s could not be loaded%s%s\n", path, known ? ": " : "",
                 known ? reason : "");
    if (!menu) return;
    menu->launch_requested = 0;
    menu->launch_request.resume_armed = 0;
    s_services.clear_pending_rqz_save_import(menu);
    const char *slash = std::strrchr(path, '/');
    const char *name = slash ? slash + 1 : path;
    m12_enter_message_view(menu);
    m12_set_buffered_message(menu, M12_StartupMenu_Translate(menu, "SAVE NOT RESUMED"),
                             M12_StartupMenu_Translate(menu, known ? reason : "THE SAVE COULD NOT BE LOADED"), name);
}

int m11_open_requested_launch_impl(M11GameView *view, M12StartupMenu *menu, uint32_t *accumulator_ms,
                                   const char *data_dir, int boot_probe) {
    if (!view || !menu || !menu->launch_requested) return 0;
    const M11LaunchServices &s = s_services;
    const bool diagnostics = g_m11_debug_startup_detail != 0;

    // The entry.
    const int32_t index = menu->selected_entry;
    const M12LauncherEntry *entry =
        index >= 0 && index < M12_StartupMenu_GetEntryCount() ? M12_StartupMenu_GetEntry(menu, index) : nullptr;
    if (!entry || !entry->available || !has_text(entry->game_id)) return fail(menu);
    const int32_t slot = M12_StartupMenu_GetGameOptionsSlot(entry->game_id);
    if (slot < 0 || slot >= M12_LAUNCHER_GAME_SLOTS) return fail(menu);
    const char *game_id = entry->game_id;
    const bool tk1 = same(game_id, "tk1");
    // The launcher's intent decides: an edition it could not verify never
    // starts, whatever the slot says.
    M11LaunchIntent intent{0, -1, 0, 0};
    s.get_launch_intent(menu, &intent);
    if (diagnostics) {
        std::fprintf(stderr, "glimmerak: launch intent game=%s version=%d verified=%d\n", game_id,
                     (int)intent.version_index, (int)intent.ready);
    }
    if (!intent.ready) return fail(menu);
    const M11LaunchContext ctx{menu, index, entry, view, accumulator_ms, data_dir, boot_probe ? 1 : 0};

    // Runtime media, language, presentation.
    if ((tk1 || same(game_id, "rqz")) && !prepare_runtime_folder(s, menu, game_id)) return fail(menu);
    if (is_known_title(game_id)) apply_language(s, menu, game_id, data_dir);
    M11_Render_SetPresentationFillWindow(0);
    M11_Render_SetDisplayAspectMode(aspect_mode_for(intent.aspect_ratio));

    // Route.
    const char *route = game_id;
    if (tk1) {
        const bool preplayed = g_m11_tk1_i34e_intro_preplayed != 0;
        g_m11_tk1_i34e_intro_preplayed = 0;
        int32_t arch = 0;
        const M12AssetVersionStatus *v = selected_tk1(menu, entry, &arch);
        if (version_is(v, "pc34-en") && arch == M12_ARCH_PC) {
            if (!boot_probe) {
                bool title_played = false;
                if (!preplayed) {
                    M11_Render_RaiseWindow();
                    g_m11_startup_intro_quit_requested = 0;
                    s.play_swoosh(menu, data_dir, "tk1", 0);
                    if (g_m11_startup_intro_quit_requested) {
                        if (diagnostics) {
                            std::fputs("glimmerak: startup-source-quit game=tk1 phase=swsh-intro action=exit\n",
                                       stderr);
                        }
                        return quit(menu);
                    }
                    const int title = s.play_tk1_i34e_title(menu, view);
                    if (title < 0) return quit(menu);
                    title_played = title == 1;
                }
                if (preplayed || title_played) {
                    if (s.play_tk1_i34e_selector(menu, view) < 0) return quit(menu);
                }
            }
            route = "tk1-i34e";
        } else if (m11_selected_tk1_is_fmtowns(menu, entry)) {
            route = "tk1-fmtowns";
        }
    }

    M11Tk1RouteReceipt receipt{};
    if (!s.tk1_route_receipt(route, &receipt)) return fail(menu);
    bool use_transaction = receipt.use_transaction != 0;
    if (m11_selected_tk1_is_fmtowns(menu, entry)) use_transaction = false;
    if (m11_selected_tk1_is_iigs(menu, entry)) {
        use_transaction = false;
        if (!boot_probe) {
            const int title = s.play_tk1_iigs_title(menu, view);
            if (title == -1) return quit(menu);
            if (title == 0) return fail(menu);
        }
    }
    if (m11_selected_tk1_is_atari(menu, entry)) use_transaction = false;
    if (m11_selected_tk1_is_amiga(menu, entry)) {
        int32_t arch = 0;
        const M12AssetVersionStatus *v = selected_tk1(menu, entry, &arch);
        // A hard-disk install has no floppy start-up to replay.
        if (path_has(v, "[HD]")) use_transaction = false;
        if (m11_selected_tk1_is_amiga36(menu, entry)) use_transaction = false;
        if (resume_requested(menu) && std::strstr(menu->launch_request.save_path, "::")) use_transaction = false;
    }

    if (use_transaction) {
        M11Tk1TransactionResult result{};
        int ok;
        {
            FastForward fast(boot_probe);
            ok = s.run_tk1_transaction(&ctx, &result);
        }
        if (ok) {
            if (result.entrance_quit) return reset_and_quit(s, view, menu);
            if (result.has_runtime_receipt) {
                view->startup_handoff_applied = result.receipt.runtime_ready ? 1 : 0;
                return result.receipt.runtime_ready || result.receipt.held ? 1 : 0;
            }
            return result.entry_opened ? 1 : 0;
        }
        if (result.title_quit || result.swoosh_quit) {
            reset_view(s, view);
            if (result.swoosh_quit && diagnostics) {
                std::fputs("glimmerak: startup-source-quit game=tk1 phase=swsh-intro action=exit\n", stderr);
            }
            return quit(menu);
        }
        return fail(menu);
    }

    // Direct path.
    if (same(game_id, "rqz")) {
        M11_Render_RaiseWindow();
        g_m11_startup_intro_quit_requested = 0;
        s.play_swoosh(menu, data_dir, "rqz", 0);
        M11_Render_DiscardPresentationTexture();
        // Closing the window during title B's swoosh ends the launch, as it
        // does during title A's.
        if (g_m11_startup_intro_quit_requested) return quit(menu);
    }
    if (!s.open_selected_entry(view, menu)) {
        // A save title B refused is told as such, by its name and why, as
        // the other titles tell theirs: the media are fine.
        const M12LaunchRequest &r = menu->launch_request;
        const char *why = same(game_id, "rqz") && r.resume_requested ? rqz_save_refusal(view, r.save_path) : nullptr;
        if (!why) return fail(menu);
        char path[sizeof r.save_path];
        std::snprintf(path, sizeof path, "%s", r.save_path);
        reset_view(s, view);
        m11_set_resume_failed_message(menu, path, why);
        return 0;
    }
    // Title C stands at its start menu when a save it was given does not
    // resume, as a failed load in its own menu does. A save the launcher's
    // resume card or save browser chose is the player's choice of game, not
    // of that menu: the launcher comes back saying which file and why, as it
    // does for the other titles.
    const M12LaunchRequest &asked = menu->launch_request;
    if (same(game_id, "tk2") && view->kind == M11_GAME_KIND_TK2 && !view->tk2.in_game &&
        asked.resume_requested && !asked.resume_armed && asked.save_path[0]) {
        char path[sizeof asked.save_path];
        std::snprintf(path, sizeof path, "%s", asked.save_path);
        reset_view(s, view);
        m11_set_resume_failed_message(menu, path, "NOT A READABLE SAVED GAME OF THIS DUNGEON");
        return 0;
    }
    if (tk1) {
        const int result = tk1_edition_steps(s, ctx);
        if (result >= 0) return result;
    }

    menu->launch_requested = 0;
    M11_Render_SetPaletteLevel(0);
    if (accumulator_ms) *accumulator_ms = 0;
    draw_first_frame(s, view);
    return 1;
}

int m11_open_requested_launch(M11GameView *view, M12StartupMenu *menu, uint32_t *accumulator_ms,
                              const char *data_dir, int boot_probe) {
    M12StartupMenu *const saved_menu = g_m11_intro_menu;
    M11GameView *const saved_view = g_m11_intro_game_view;
    M11AudioState *const saved_audio = g_m11_intro_local_audio;
    const uint32_t saved_paused = g_m11_intro_paused_ms;
    const bool diagnostics = g_m11_debug_startup_detail != 0;
    uint64_t counter_start = 0;
    double cpu_start = 0.0;
    int cpu_start_ok = 0;
    if (diagnostics) {
        counter_start = PLAT_GetPerformanceCounter();
        cpu_start_ok = m11_process_cpu_seconds(&cpu_start);
    }
    if (menu && menu->launch_requested) s_services.clear_tk1_hoc_capture_receipt(menu);
    g_m11_intro_menu = menu;
    g_m11_intro_game_view = view;
    g_m11_intro_local_audio = nullptr;
    g_m11_intro_paused_ms = 0;
    g_m11_startup_left = 0;
    // An Escape pressed before the launch skips none of its screens.
    M11_Render_TakeEscapePress();
    ++g_m11_sync_launch_serial;

    int result = m11_open_requested_launch_impl(view, menu, accumulator_ms, data_dir, boot_probe);

    if (result == 1 && view && view->started && menu && s_services.deferred_scan_running(menu)) {
        s_services.cancel_deferred_scan(menu);
    }
    if (diagnostics) {
        const uint64_t frequency = PLAT_GetPerformanceFrequency();
        const uint64_t elapsed = PLAT_GetPerformanceCounter() - counter_start;
        const double elapsed_ms = frequency ? (double)elapsed * 1000.0 / (double)frequency : 0.0;
        std::fprintf(stderr, "glimmerak: startup-cost game=%s result=%d elapsed-ms=%.1f process-cpu-of-one-core-percent=",
                     view && view->game_id[0] ? view->game_id : "unknown", result, elapsed_ms);
        double cpu_end = 0.0;
        if (cpu_start_ok && m11_process_cpu_seconds(&cpu_end) && elapsed_ms > 0.0 && cpu_end >= cpu_start) {
            std::fprintf(stderr, "%.1f", (cpu_end - cpu_start) * 100000.0 / elapsed_ms);
        } else {
            std::fputs("unavailable", stderr);
        }
        uint64_t rss = 0;
        uint64_t virt = 0;
        if (m11_process_memory_bytes(&rss, &virt)) {
            std::fprintf(stderr, " process-rss-bytes=%llu process-virtual-bytes=%llu\n", (unsigned long long)rss,
                         (unsigned long long)virt);
        } else {
            std::fputs(" process-rss-bytes=unavailable process-virtual-bytes=unavailable\n", stderr);
        }
    }
    // A run whose time ran out during the launch ends here, whatever the
    // launch itself answered.
    if (g_m11_phase_duration_expired) {
        result = 1;
        if (menu) {
            menu->quit_requested = 1;
            menu->launch_requested = 0;
        }
    }
    g_m11_intro_menu = saved_menu;
    g_m11_intro_game_view = saved_view;
    g_m11_intro_local_audio = saved_audio;
    g_m11_intro_paused_ms = saved_paused;
    return result;
}
