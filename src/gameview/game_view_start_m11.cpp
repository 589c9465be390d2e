// The launch request's start: the common prologue, the routing by game id,
// the starts of titles B to E and of title B's hint oracle (stand-ins until
// their runtimes exist here), the launcher options hand-off and the path
// helpers the starts share.
#include "gameview/game_view_start_m11.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/core/fsp_paths.h"
#include "gameview/game_view_clocks_m11.h"
#include "gameview/game_view_status_m11.h"
#include "shared/core/gk_ascii.h"
#include "shared/media/containers/zorva_iso.h"
#include "gameview/tk1/ornament_cache_m11.h"
#include "gameview/qol_runtime_m11.h"
#include "gameview/rqz/rqz_start_m11.h"
#include "tk1/rules/tk1_current_map.h"
#include "gameview/tk2/tk2_start_m11.h"
#include "gameview/veskar/veskar_runtime_m11.h"
#include "gameview/zorva/zorva_bridge_m11.h"

namespace {

bool has_text(const char *s) { return s && *s; }
// Two nulls do not count as equal, so a request with a null game_id matches no title and ends up
// on the tk1 route.
bool same(const char *a, const char *b) { return a && b && std::strcmp(a, b) == 0; }

// Until the launcher hands in its own table there is one language: index 0 gives "EN" and all
// others give null.
const char *default_language_code(int32_t index) { return index == 0 ? "EN" : nullptr; }
const char *default_multilang_dungeon_name(const char *) { return "DUNGEON.DAT"; }
const char *default_pc34_dungeon_md5(const char *) { return nullptr; }

const M11GameViewLauncherOps k_default_ops = {
    default_language_code,
    default_multilang_dungeon_name,
    default_pc34_dungeon_md5,
    default_pc34_dungeon_md5,
};
M11GameViewLauncherOps s_ops = k_default_ops;

bool ends_with_ignoring_case(const char *text, size_t length, const char *ending) {
    const size_t n = std::strlen(ending);
    // The length test has to come first, as it keeps the start of the comparison inside the text.
    // For "a.iso" and ".iso" the comparison starts at offset 1.
    return n <= length && gk_ascii_equal_nocase_n(text + length - n, n, ending, n);
}

bool copy_out(char *out, size_t size, const char *text, size_t length) {
    // One byte is kept for the terminator: 511 characters fit into 512 bytes, 512 do not. On
    // failure the output stays untouched. The length is passed in so that callers can copy just
    // the front part of a path.
    if (length + 1 > size) return false;
    std::memcpy(out, text, length);
    out[length] = '\0';
    return true;
}

}  // namespace

// The table is copied, so the caller's struct may go away afterwards, but its functions must stay
// callable. Null brings the defaults back, and gaps are filled from them, so users of the table
// can call each of the four entries without a null test.
void M11_GameView_SetLauncherOps(const M11GameViewLauncherOps *ops) {
    s_ops = ops ? *ops : k_default_ops;
    if (!s_ops.language_code) s_ops.language_code = k_default_ops.language_code;
    if (!s_ops.multilang_dungeon_name) s_ops.multilang_dungeon_name = k_default_ops.multilang_dungeon_name;
    if (!s_ops.pc34_multilang_dungeon_md5) s_ops.pc34_multilang_dungeon_md5 = k_default_ops.pc34_multilang_dungeon_md5;
    if (!s_ops.amiga36_multilang_dungeon_md5) {
        s_ops.amiga36_multilang_dungeon_md5 = k_default_ops.amiga36_multilang_dungeon_md5;
    }
}

const M11GameViewLauncherOps &m11_game_view_launcher_ops() { return s_ops; }

int m11_path_tail_equals_ascii(const char *path, const char *name) {
    if (!path || !name) return 0;
    const char *tail = path;
    for (const char *p = path; *p; ++p) {
        // Both kinds of slash end a folder, so "disc\TK.BIN" and "disc/TK.BIN" have the same tail.
        // A path that ends in a slash has an empty tail.
        if (*p == '/' || *p == '\\') tail = p + 1;
    }
    return gk_ascii_equal_nocase(tail, name) ? 1 : 0;
}

// A plain comparison of endings, so the dot has to be part of the argument: "bin" alone would also
// match "cabin".
int m11_path_has_extension(const char *path, const char *ending) {
    if (!path || !ending) return 0;
    return ends_with_ignoring_case(path, std::strlen(path), ending) ? 1 : 0;
}

void m11_apply_launcher_options_handoff(M11GameView *view, const M11LaunchRequest *request) {
    if (!view || !request || !request->options_present) return;
    const M11LauncherRuntimeOptions &o = request->options;
    view->launcher_options = o;
    view->launcher_options_present = 1;
    const char *id = request->game_id;
    // An unknown or null id counts as title A, which matches the fallback route in
    // M11_GameView_Start. For veskar and zorva the block below is skipped, and the speed, map and
    // combat log settings stay as they were.
    const bool title_a = !same(id, "rqz") && !same(id, "tk2") && !same(id, "veskar") && !same(id, "zorva");
    if (title_a || same(id, "rqz") || same(id, "tk2")) {
        // The title's cheat speed wins while cheats are on; otherwise the
        // game speed of the settings file holds (50, 100, 150 or 200 %). A
        // value the settings never allow plays at 100 %.
        static const int32_t k_speeds[3] = {50, 100, 150};
        // The range test also guards the index into k_speeds. With cheats on, speed 0 and a stored
        // 200 the game runs at 50 %; with cheats off it runs at 200 %; a stored 120 gives 100 %.
        const bool speed = o.cheats && o.speed >= 0 && o.speed <= 2;
        const bool stored = o.game_speed == 50 || o.game_speed == 100 || o.game_speed == 150 || o.game_speed == 200;
        M11_QolRuntime_SetSpeedMultiplier(speed ? k_speeds[o.speed] : stored ? o.game_speed : 100);
        M11_QolRuntime_SetAutoMapEnabled(o.automap);
        M11_QolRuntime_SetMinimapEnabled(o.minimap);
        M11_QolRuntime_SetMinimapLayout(o.minimap_size, o.minimap_corner);
        M11_QolRuntime_SetCombatLogEnabled(o.combat_log);
        M11_QolRuntime_SetCombatLogMaxLines(o.combat_log_lines);
    }
    // Muting zeroes just the levels sent to the sound output. The copy in view->launcher_options
    // keeps the real ones.
    const int master = o.muted ? 0 : o.master_volume;
    const int effects = o.muted ? 0 : o.sfx_volume;
    const int music = o.muted ? 0 : o.music_volume;
    M11_Audio_SetVolumes(&view->audio, master, effects, music, effects);
}

void m11_game_view_arm_session_timer(M11GameView *view, int32_t limit_minutes) {
    if (!view) return;
    M11_GameView_SetPauseReason(view, M11_PAUSE_SESSION_TIMER, 0);
    // forced_pause belongs to the old timer, so it has to be read and lifted before
    // SessionTimerRuntime_Init sets the timer up anew.
    if (view->session_timer.forced_pause) M11_GameView_ClearSessionTimerForcedPause(view);
    view->session_forced_pause = 0;
    view->session_reminder = 0;
    SessionTimerRuntime_Init(&view->session_timer, limit_minutes);
    view->session_forced_pause = 0;
    view->session_reminder = 0;
}

// Works out the path title E runs from: a folder, an archive, a disc sheet or an image.
// source_path wins over dungeon_path, and data_dir serves when both are empty. On a 0 result the
// output is an empty string, unless an argument was null or size was 0, in which case nothing is
// written.
int M11_GameView_ResolveZorvaRuntimeDataDir(const M11LaunchRequest *request, char *out, size_t size) {
    if (!request || !out || size == 0) return 0;
    out[0] = '\0';
    const char *candidate = has_text(request->source_path) ? request->source_path : request->dungeon_path;
    if (!has_text(candidate)) {
        return has_text(request->data_dir) && copy_out(out, size, request->data_dir, std::strlen(request->data_dir));
    }
    size_t length = std::strlen(candidate);
    const char *members = std::strstr(candidate, "::");
    if (members) {
        // The archive itself is where title E runs from.
        length = (size_t)(members - candidate);
        // "games/z.zip::TK.BIN" gives "games/z.zip". A text that starts with "::" names no archive
        // and fails, and an archive path of 512 or more characters is refused even when the output
        // has room.
        return length > 0 && length < 512 && copy_out(out, size, candidate, length);
    }
    size_t folder = 0;
    for (size_t i = 0; i < length; ++i) {
        if (candidate[i] == '/' || candidate[i] == '\\') folder = i;
    }
    // folder is 0 both without a slash and with one at the very start, so the first character
    // tells the two apart. For "/GAME.DGN" the copy is then one character long and gives "/".
    const bool has_folder = folder > 0 || candidate[0] == '/';
    // These are single files of an unpacked game, so their folder is the answer. The test has to
    // come before the one for ".bin", which SEGADATA.BIN would also match and so be taken for a
    // disc image.
    if (m11_path_tail_equals_ascii(candidate, "TK.BIN") || m11_path_tail_equals_ascii(candidate, "SEGADATA.BIN") ||
        m11_path_tail_equals_ascii(candidate, "RLOWFIX.BIN") || m11_path_has_extension(candidate, ".DGN")) {
        if (has_folder) return copy_out(out, size, candidate, folder == 0 ? 1 : folder);
    }
    if (m11_path_has_extension(candidate, ".bin") || m11_path_has_extension(candidate, ".iso")) {
        // A data track runs from its sheet, which also names the disc's
        // audio tracks; an image with no one sheet of its own runs alone.
        char cue[768];
        // A result of 0 means that a sheet was found. If its path does not fit the output the
        // whole call fails; it does not fall back to the image.
        if (zorva_iso_find_cue_for_data_track(candidate, cue, sizeof cue) == 0) {
            return copy_out(out, size, cue, std::strlen(cue));
        }
    }
    if (m11_path_has_extension(candidate, ".cue") || m11_path_has_extension(candidate, ".bin") ||
        m11_path_has_extension(candidate, ".iso") || m11_path_has_extension(candidate, ".zip")) {
        return copy_out(out, size, candidate, length);
    }
    // The decision rests on the text alone and takes the last part for a file name: "games/zorva"
    // gives "games", while "games/zorva/" gives "games/zorva".
    if (has_folder) return copy_out(out, size, candidate, folder == 0 ? 1 : folder);
    return has_text(request->data_dir) && copy_out(out, size, request->data_dir, std::strlen(request->data_dir));
}

// Receipts are optional, so a null one passes, but one that is present has to hold up and agree
// with the request. The first that does not turns the launch down.
int m11_veskar_launch_receipts_admitted(const M11LaunchRequest *request) {
    if (!request) return 0;
    const char *md5 = request->edition_md5;
    // False when the request has no edition hash, so a receipt that carries a hash cannot pass
    // without one.
    const auto names = [md5](const char *text) { return has_text(md5) && same(text, md5); };
    const M11VeskarLaunchReceipts &r = request->veskar_receipts;
    if (r.srm_discovery &&
        !(veskar_v1_srm_launch_discovery_admitted(r.srm_discovery) && names(r.srm_discovery->track02_md5))) {
        return 0;
    }
    if (r.trace_identity &&
        !(veskar_v1_launch_trace_identity_valid(r.trace_identity) && names(r.trace_identity->track02_md5))) {
        return 0;
    }
    const VeskarV1Track02CaptureTargetPlan *plan = request->veskar_capture_plan;
    if (r.trace_bundle) {
        // An identity of 0 stands for "no plan" and is refused below. A bundle therefore needs
        // both a trace identity and a plan, and has to agree with each of them.
        const uint32_t identity = plan ? veskar_v1_track02_capture_target_plan_identity(plan) : 0;
        if (!veskar_v1_trace_bundle_admitted(r.trace_bundle) || !r.trace_identity ||
            !veskar_v1_trace_bundle_bound_to_identity(r.trace_bundle, r.trace_identity) || identity == 0 ||
            r.trace_bundle->plan_identity != identity) {
            return 0;
        }
    }
    // The corpus holds the hash twice and both copies have to match. Its trace is compared just
    // when a trace identity came along.
    if (r.sector_corpus &&
        !(veskar_v1_sector_record_corpus_admitted(r.sector_corpus) && names(r.sector_corpus->track02_md5) &&
          names(r.sector_corpus->track02_md5_copy) &&
          (!r.trace_identity || same(r.sector_corpus->trace, r.trace_identity->trace)))) {
        return 0;
    }
    const VeskarV1Track02Campaign *media = request->veskar_campaign_media;
    // Without media and plan the receipts alone decide. With just one of the two the final test
    // fails, so even an absent plan has to be passed as an object and not as a null pointer.
    if (!media && !plan) return 1;
    // No plan is ever built in this program: an absent plan stands for a
    // fresh start whose capture step is still ahead.
    return media && plan && request->veskar_campaign_serial != 0 && veskar_v1_track02_campaign_ready(media) &&
                   same(media->intake.track02_path, request->source_path) && names(media->track02_md5) &&
                   veskar_v1_track02_campaign_direct_layout(media) &&
                   (veskar_v1_track02_capture_target_plan_absent(plan) ||
                    veskar_v1_track02_campaign_media_bind_capture_plan(media, plan))
               ? 1
               : 0;
}

// Returns 0 without touching the view when an argument is null or the title is empty. Past that
// point the prologue has run, so a start that fails later has still dropped the last game's
// caches.
int M11_GameView_Start(M11GameView *view, const M11LaunchRequest *request) {
    if (!view || !request || !has_text(request->title)) return 0;

    // Prologue: the working state of the last game goes before anything else.
    view->world_hash = 0;
    view->last_party_move_tick = 0;
    view->motion_outcome_serial = 0;
    view->motion_outcome_command = 0;
    view->motion_outcome_moved = 0;
    view->motion_outcome_turned = 0;
    view->motion_outcome_blocked = 0;
    m11_forget_ornament_cache(view);
    // Freed here because a start can meet a view that still holds the last game's buffers. The
    // pointers are set to null, since Shutdown frees the same fields later.
    std::free(view->item_name_cache);
    view->item_name_cache = nullptr;
    view->item_name_count = 0;
    std::free(view->door_composite);
    view->door_composite = nullptr;
    view->door_composite_size = 0;
    view->presentation_mode = request->presentation_mode;
    view->frame_width = request->frame_width;
    view->frame_height = request->frame_height;
    view->veskar_render_option = request->veskar_render_option;

    const char *id = request->game_id;
    // Runs after the request's raw values were copied in, so they cannot overwrite what it settles
    // on. An unknown or null id reaches the tk1 route without this step.
    if (same(id, "tk1")) m11_apply_tk1_presentation_mode_resolution(view, request, "initial");

    // The routes for the other titles receive the view with the prologue done and return their own
    // result. The options hand-off in the zorva branch is not made here for them.
    if (same(id, "veskar")) return m11_game_view_start_veskar_route(view, request);
    if (same(id, "zorva")) {
        char folder[512];
        if (!M11_GameView_ResolveZorvaRuntimeDataDir(request, folder, sizeof folder)) {
            m11_set_status(view, "ZORVA STARTUP", "ZORVA DATA ERROR");
            return 0;
        }
        if (!M11_GameView_StartZorva(view, folder, request->verbose)) return 0;
        // Made only once the start has succeeded, so a failed one does not store this request's
        // options in the view.
        m11_apply_launcher_options_handoff(view, request);
        // A request without a hash writes an empty string, so the last game's hash does not stay
        // behind.
        std::snprintf(view->edition_md5, sizeof view->edition_md5, "%s",
                      has_text(request->edition_md5) ? request->edition_md5 : "");
        // A save the game cannot take leaves it at its title, which names
        // the file and why (as title D's stage select does), rather than
        // ending the start with a word about the launch alone.
        if (has_text(request->resume_save_path)) m11_zorva_resume_from_save_path(view, request->resume_save_path);
        // Mode 3 becomes 2 for this title, and other modes pass unchanged. The prologue already
        // set these three fields; writing them again after the start and the resume gives the
        // request the last word.
        view->presentation_mode = request->presentation_mode == 3 ? 2 : request->presentation_mode;
        view->frame_width = request->frame_width;
        view->frame_height = request->frame_height;
        return 1;
    }
    if (same(id, "rqz")) return m11_game_view_start_rqz_route(view, request);
    if (same(id, "tk2")) return m11_game_view_start_tk2_route(view, request);
    return m11_game_view_start_tk1_route(view, request);
}
