#include "gameview/veskar/veskar_runtime_m11.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "gameview/game_view_m11.h"
#include "gameview/game_view_start_m11.h"
#include "gameview/game_view_status_m11.h"
#include "gameview/veskar/veskar_host_m11.h"
#include "gameview/veskar/veskar_track01_m11.h"
#include "gameview/veskar/veskar_track19_m11.h"
#include "veskar/startup/veskar_v1_boot_startup_bridge.h"
#include "veskar/startup/veskar_v1_boot_startup_full_start.h"
#include "veskar/startup/veskar_v1_capture_manifest.h"
#include "shared/media/asset_vpath.h"
#include "shared/core/fsp_paths.h"
#include "shared/core/gk_ascii.h"
#include "shared/media/admission/glimmerak_veskar_media.h"
#include "veskar/runtime/veskar_v1_cdda.h"
#include "veskar/startup/veskar_v1_launch.h"
#include "veskar/saves/veskar_v1_save_resume.h"
#include "veskar/world/veskar_v1_world_record.h"
#include "veskar/startup/veskar_v1_startup_layout.h"
#include "veskar/saves/veskar_v1_pce_bram.h"
#include "shared/settings/config_m12.h"
#include "veskar/view/veskar_v22_manifest.h"
#include "veskar/view/veskar_v2_presentation.h"
#include "veskar/view/veskar_vp.h"

namespace {

bool has_text(const char *s) { return s && *s; }

void copy_text(char *out, size_t size, const char *text) {
    std::snprintf(out, size, "%s", text ? text : "");
}

// The start-up's four route kinds; the screens cannot be drawn without all.
constexpr uint32_t kAllAtlasRoutes = 0x1 | 0x2 | 0x4 | 0x8;

void host_log(void *user, int colour, const char *text) { m11_veskar_boot_host_log_event(user, colour, text); }

VeskarV1BootStartupHostOps host_ops(M11GameView *view) {
    VeskarV1BootStartupHostOps ops{};
    ops.user = view;
    ops.set_status = m11_veskar_boot_host_set_status;
    ops.set_inspect = m11_veskar_boot_host_set_inspect;
    ops.log_event = host_log;
    ops.apply_state_receipt = m11_veskar_boot_action_apply_state_receipt;
    ops.update_cd_audio = m11_veskar_boot_action_update_track01_cdda_lifecycle;
    return ops;
}

// A failed start after the reset leaves a constructed, unstarted view with
// the status it set; the runtime it may already hold is freed.
int fail_after_reset(M11GameView *view, const char *message) {
    m11_veskar_release_runtime(view);
    if (message) m11_set_status(view, "STARTUP", message);
    std::fprintf(stderr, "glimmerak: veskar start failed: %s / %s\n", view->status_title, view->status_message);
    view->started = 0;
    view->kind = 0;
    return 0;
}

// The CUE sheet of Track 01 beside the verified Track 02: the campaign's
// sheet when it is one, else the source when it is one, else the sheet
// whose pair names that Track 02 (in its folder, else the data folder).
// Empty when there is none.
void find_track01_cue(const char *campaign_path, const char *data_dir, const char *source, char *cue,
                      size_t size) {
    cue[0] = '\0';
    const auto is_cue = [](const char *path) {
        const size_t n = path ? std::strlen(path) : 0;
        return n > 4 && gk_ascii_equal_nocase_n(path + n - 4, 4, ".cue", 4);
    };
    if (is_cue(campaign_path)) {
        copy_text(cue, size, campaign_path);
    } else if (is_cue(source)) {
        copy_text(cue, size, source);
    } else {
        auto media = std::make_unique<GlimmerakVeskarMedia>();
        char folder[VESKAR_MEDIA_PATH_SIZE];
        if ((FSP_ParentDir(folder, sizeof folder, source) &&
             GlimmerakVeskarMedia_FindCuePairForTrack02(folder, source, media.get()) == 0) ||
            (has_text(data_dir) && GlimmerakVeskarMedia_FindCuePairForTrack02(data_dir, source, media.get()) == 0))
            copy_text(cue, size, media->cue_path);
    }
}

}  // namespace

void m11_veskar_boot_action_apply_state_receipt(void *user, const VeskarV1StartupStateReceipt *state) {
    m11_veskar_apply_startup_state_receipt(static_cast<M11GameView *>(user), state);
}

void m11_veskar_boot_action_update_track01_cdda_lifecycle(void *user) {
    m11_veskar_update_track01_cdda_lifecycle(static_cast<M11GameView *>(user));
}

void m11_veskar_release_runtime(M11GameView *view) {
    if (!view) return;
    M11VeskarRuntime &r = view->veskar_runtime;
    veskar_v1_boot_runtime_release(&r.profile, &r.world, &r.viewport, &r.asset);
    std::memset(&r, 0, sizeof r);
    view->veskar_spawn_source = nullptr;
    view->veskar.has_runtime = 0;
}

void m11_veskar_apply_startup_state_receipt(M11GameView *view, const VeskarV1StartupStateReceipt *state) {
    if (!view || !state) return;
    M11VeskarRuntime &r = view->veskar_runtime;
    VeskarV1StartupStateReceipt &s = r.state;
    // Only the field groups the receipt marks present are taken: a Soul Room
    // cursor move carries the cursor alone (no flow), and a mirror toggle
    // the flow alone, which must not reset the cursor.
    if (state->runtime_present) {
        s.runtime_present = 1;
        s.runtime_active = state->runtime_active;
        view->veskar.has_runtime = state->runtime_active ? 1 : 0;
    }
    if (state->soul_cursor_present) {
        s.soul_cursor_present = 1;
        s.soul_cursor = state->soul_cursor;
    }
    if (state->continue_present) {
        s.continue_present = 1;
        s.continue_selected = state->continue_selected;
    }
    if (state->position_present) {
        s.position_present = 1;
        s.party_x = state->party_x;
        s.party_y = state->party_y;
        s.party_facing = state->party_facing;
    }
    if (state->tick_present) {
        s.tick_present = 1;
        s.tick = state->tick;
        view->veskar_tick = state->tick;
    }
    if (state->route_present) {
        s.route_present = 1;
        s.route = state->route;
        s.semantic = state->semantic;
        s.fallback_blocked = state->fallback_blocked;
        s.structured = state->structured;
        s.text_route = state->text_route;
        s.media_present = state->media_present;
        s.atlas_route_mask = state->atlas_route_mask;
        s.atlas_hash = state->atlas_hash;
        std::memcpy(s.route_offsets, state->route_offsets, sizeof s.route_offsets);
        std::memcpy(s.object_route_counts, state->object_route_counts, sizeof s.object_route_counts);
        std::memcpy(s.level_route_counts, state->level_route_counts, sizeof s.level_route_counts);
        std::memcpy(s.level_route_words, state->level_route_words, sizeof s.level_route_words);
        s.object_anchor_offset = state->object_anchor_offset;
        s.object_anchor_value = state->object_anchor_value;
        s.object_anchor_offset2 = state->object_anchor_offset2;
        s.object_anchor_value2 = state->object_anchor_value2;
        s.level_anchor = state->level_anchor;
    }
    if (state->resume_present) {
        s.resume_present = 1;
        std::memcpy(s.resume_words, state->resume_words, sizeof s.resume_words);
        std::memcpy(s.resume_text, state->resume_text, sizeof s.resume_text);
    }
    if (!state->valid) return;
    // The console's Soul Room forgets the chosen heroes on the way back to
    // the stage select; here they are kept for that stage and stand chosen
    // again when the player comes back, so one key does not undo the
    // choice without a word.
    const bool soul_room = s.valid && (s.phase == 2 || s.phase == 3);
    if (soul_room && state->phase == 1 && s.mirror_count > 0) {
        r.kept_stage = s.stage;
        r.kept_mask = s.mirror_mask;
        r.kept_count = s.mirror_count;
        std::memcpy(r.kept_mirrors, s.mirrors, sizeof r.kept_mirrors);
    } else if (state->phase != 1 && state->phase != 2 && state->phase != 3) {
        r.kept_count = 0;
    }
    s.valid = 1;
    s.phase = state->phase;
    s.stage = state->stage;
    s.mirror_mask = state->mirror_mask;
    s.mirror_count = state->mirror_count;
    std::memcpy(s.mirrors, state->mirrors, sizeof s.mirrors);
    if (state->phase == 2 && !soul_room && s.mirror_count == 0 && r.kept_count > 0 && r.kept_stage == state->stage) {
        s.mirror_mask = r.kept_mask;
        s.mirror_count = r.kept_count;
        std::memcpy(s.mirrors, r.kept_mirrors, sizeof s.mirrors);
        // With heroes chosen the Soul Room is ready for the forcefield.
        s.phase = 3;
        r.kept_count = 0;
    }
    // A save the player asked to resume is what Enter takes on the stage
    // select the title opens: the cursor stands on its continue row.
    if (r.continue_first && view->veskar.startup_state == 0 && s.phase == 1 && r.resume_state) {
        s.continue_present = 1;
        s.continue_selected = 1;
        r.continue_first = 0;
    }
    // The receipt's phase is the view's start-up stage; its stage (the
    // chosen dungeon) the sub-stage.
    view->veskar.startup_state = (int32_t)s.phase;
    r.sub_stage = state->stage;
    view->veskar_in_dungeon = state->phase == M11_VESKAR_STATE_DUNGEON ? 1 : 0;
    if (state->phase != 2) view->veskar.forcefield[0] = '\0';
}

int m11_veskar_apply_startup_host_receipt(M11GameView *view, const VeskarV1StartupHostReceipt *receipt,
                                          int *request) {
    if (request) *request = 0;
    if (!view || !receipt) return 0;
    const VeskarV1BootStartupHostOps ops = host_ops(view);
    return veskar_v1_boot_apply_startup_host_receipt(receipt, nullptr, &ops, request);
}

int m11_veskar_apply_boot_runtime_receipt(M11GameView *view, VeskarV1DetachedRuntime *d, const char *data_dir) {
    if (!view || !d || !d->profile || !d->world || !d->viewport || !d->asset) return 0;
    // The save-RAM receipts were bound for this launch before it was made.
    const M11VeskarSrmAdmission srm = view->veskar_runtime.srm;
    m11_veskar_release_runtime(view);
    M11VeskarRuntime &r = view->veskar_runtime;
    r.srm = srm;
    r.profile = d->profile;
    r.world = d->world;
    r.viewport = d->viewport;
    r.asset = d->asset;
    d->profile = nullptr;
    d->world = nullptr;
    d->viewport = nullptr;
    d->asset = nullptr;
    view->started = 1;
    view->kind = M11_GAME_KIND_VESKAR;
    copy_text(r.edition_label, sizeof r.edition_label, d->graphics_md5);
    copy_text(r.display_name, sizeof r.display_name, d->display_name);
    copy_text(view->game_id, sizeof view->game_id, d->title_id);
    copy_text(r.data_dir, sizeof r.data_dir, data_dir);
    m11_veskar_clear_track01_cdda_handoff(view);
    m11_veskar_apply_startup_state_receipt(view, &d->initial_title_receipt);
    m11_veskar_apply_startup_state_receipt(view, &d->save_resume_receipt);
    r.media = d->media_receipt;
    r.campaign = d->campaign;
    r.campaign_bound = d->campaign_bound;
    r.selected_slot = -1;
    r.party_x = r.world->party.x;
    r.party_y = r.world->party.y;
    r.facing = r.world->party.facing;
    view->veskar.has_runtime = 1;
    m11_veskar_apply_startup_host_receipt(view, &d->host_receipt, nullptr);
    m11_veskar_update_track01_cdda_lifecycle(view);
    return 1;
}

int m11_veskar_boot_runtime_startup_full_start_receipt(M11GameView *view, const void *graphics_ops,
                                                       VeskarV1BootStartupFullStartReceipt *receipt) {
    if (!receipt) return 0;
    veskar_v1_boot_startup_full_start_receipt_init(receipt);
    if (!view || view->kind != M11_GAME_KIND_VESKAR) return 0;
    M11VeskarRuntime &r = view->veskar_runtime;
    if (!r.profile || !r.world || !r.asset) return 0;
    const VeskarV1StartupStateReceipt &s = r.state;
    int32_t selection[3] = {-1, -1, -1};
    const int32_t count = s.mirror_count < 3 ? s.mirror_count : 3;
    for (int32_t i = 0; i < count; ++i) selection[i] = s.mirrors[i];
    return veskar_v1_boot_startup_full_start_receipt_from_runtime_state_with_media_receipt(
        receipt, &r.media, static_cast<const VeskarV1StartupGraphicsOps *>(graphics_ops),
        (uint32_t)view->veskar.startup_state, r.sub_stage, r.profile, r.world, r.asset,
        s.soul_cursor_present ? s.soul_cursor : 0, s.continue_present ? s.continue_selected : 0, r.resume_state, -1,
        r.resume_state ? r.resume_srm_slot : -1, r.resume_srm_present,
        r.resume_state && r.resume_record[0] ? r.resume_record : nullptr, nullptr, nullptr, nullptr, 0, s.mirror_mask,
        count, selection, 3);
}

int m11_veskar_apply_startup_action_host_receipt(M11GameView *view, const VeskarV1StartupActionReceipt *receipt) {
    if (!view || !receipt) return 0;
    const VeskarV1BootStartupHostOps ops = host_ops(view);
    int request = 0;
    if (!veskar_v1_boot_apply_startup_action_host_receipt(receipt, &ops, &request)) return 0;
    return request == 1 || request == 2 ? request : 0;
}

int m11_veskar_startup_handle_input(M11GameView *view, uint32_t token) {
    if (!view || view->kind != M11_GAME_KIND_VESKAR) return 0;
    // On the Soul Room's last stage the wait key serves as confirm.
    if (view->veskar.startup_state == 2 && view->veskar_runtime.sub_stage == 7 && token == 9) token = 11;
    auto full = std::make_unique<VeskarV1BootStartupFullStartReceipt>();
    auto action = std::make_unique<VeskarV1StartupActionReceipt>();
    veskar_v1_startup_action_host_receipt_init(action.get());
    if (m11_veskar_boot_runtime_startup_full_start_receipt(view, nullptr, full.get())) {
        veskar_v1_boot_startup_execute_input_from_full_start_receipt(
            full.get(), veskar_v1_startup_input_from_glimmerak_menu_code((int)token), action.get());
    }
    return m11_veskar_apply_startup_action_host_receipt(view, action.get());
}

int m11_veskar_startup_handle_pointer(M11GameView *view, int32_t x, int32_t y) {
    if (!view || view->kind != M11_GAME_KIND_VESKAR || view->veskar.startup_state == M11_VESKAR_STATE_DUNGEON ||
        view->veskar_in_dungeon)
        return 0;
    auto full = std::make_unique<VeskarV1BootStartupFullStartReceipt>();
    auto action = std::make_unique<VeskarV1StartupActionReceipt>();
    veskar_v1_startup_action_host_receipt_init(action.get());
    if (m11_veskar_boot_runtime_startup_full_start_receipt(view, nullptr, full.get()))
        veskar_v1_boot_startup_execute_pointer_from_full_start_receipt(full.get(), x, y, action.get());
    return m11_veskar_apply_startup_action_host_receipt(view, action.get());
}

int m11_veskar_quicksave(M11GameView *view) {
    if (!view || view->kind != M11_GAME_KIND_VESKAR) return 0;
    M11VeskarRuntime &r = view->veskar_runtime;
    if (view->veskar.startup_state == M11_VESKAR_STATE_DUNGEON && view->veskar_in_dungeon) {
        m11_set_status(view, "SAVE", "NO IN-DUNGEON SAVES");
        return 0;
    }
    // The title saves into its console's backup memory after a stage is
    // cleared, from the stage select only.
    if (view->veskar.startup_state != 1 || view->veskar_in_dungeon || !r.world ||
        (r.world->campaign_completion & 0x7F) == 0) {
        m11_set_status(view, "SAVE", "VESKAR SAVES AFTER STAGE CLEAR");
        return 0;
    }
    if (!has_text(r.resume_path)) {
        m11_set_status(view, "SAVE", "ORIGINAL SAVE TEMPLATE REQUIRED");
        return 0;
    }
    char data[M11_VESKAR_RESUME_PATH_SIZE], folder[M11_VESKAR_RESUME_PATH_SIZE], target[M11_VESKAR_RESUME_PATH_SIZE];
    if (!FSP_GetUserDataDir(data, sizeof data) || !FSP_JoinPath(folder, sizeof folder, data, "saves/veskar") ||
        !FSP_CreateDirectoryRecursive(folder) || !veskar_v1_startup_pce_bram_save_path(folder, target, sizeof target)) {
        m11_set_status(view, "SAVE", "SAVE DIRECTORY UNAVAILABLE");
        return 0;
    }
    if (std::strcmp(target, r.resume_path) != 0) {
        // A file at the save path that this program did not write as it
        // stands (a damaged save among them) is moved aside by the write,
        // never written over.
        if (!veskar_v1_startup_write_pce_bram_veskar_record(r.world, r.resume_path, target)) {
            m11_set_status(view, "SAVE", "ORIGINAL SAVE WRITE FAILED");
            return 0;
        }
    } else if (!veskar_v1_startup_update_pce_bram_veskar_save(r.world, target)) {
        m11_set_status(view, "SAVE", "UNVERIFIED ORIGINAL SAVE IS READ ONLY");
        return 0;
    }
    copy_text(r.resume_path, sizeof r.resume_path, target);
    M12_Config_SetLastSavePath(target);
    // Continue reads the backup memory as it now is, as the console would.
    if (r.resume_state) copy_text(r.resume_record, sizeof r.resume_record, target);
    m11_set_status(view, "SAVE", "GAME SAVED");
    m11_set_inspect_readoutf(view, "VESKAR SAVE", "ORIGINAL BACKUP RAM SAVED TO %s", target);
    return 1;
}

// A save the player named that the game cannot take: the game starts
// without it, and the player reads why in one line, on standard error and
// on the title and stage select (without it the stage select only lacks
// its continue row).
static void report_refused_save(M11GameView *view, const char *path, int verdict, uint64_t size) {
    char why[96];
    std::fprintf(stderr, "glimmerak: veskar save refused: %s %s\n", path,
                 veskar_v1_pce_bram_refusal_text(verdict, size, why, sizeof why));
    const char *slash = std::strrchr(path, '/');
    const char *shown = verdict == VESKAR_BRAM_NO_IMAGE   ? "CANNOT BE READ"
                        : verdict == VESKAR_BRAM_NO_ENTRY ? "HOLDS NO SAVE OF THIS GAME"
                                                          : "IS NOT A BACKUP RAM IMAGE";
    std::snprintf(view->veskar_runtime.save_refusal, sizeof view->veskar_runtime.save_refusal, "SAVE %s %s",
                  slash ? slash + 1 : path, shown);
}

int m11_game_view_start_veskar_route(M11GameView *view, const M11LaunchRequest *request) {
    if (!view || !request || !has_text(request->data_dir) || !m11_veskar_launch_receipts_admitted(request)) return 0;
    m11_game_view_reset(view);
    m11_apply_launcher_options_handoff(view, request);
    const char *md5 = has_text(request->edition_md5) ? request->edition_md5 : nullptr;

    // The launcher binds only a whole replay; one that lost a part on the
    // way must not pass for a campaign the emulator replayed.
    const M11VeskarLaunchReceipts &receipts = request->veskar_receipts;
    if (receipts.srm_replay && !M11_GameView_VeskarBindSrmCampaignReplayReceipt(view, receipts.srm_replay))
        return fail_after_reset(view, "TRACK02 SRM CAMPAIGN RECEIPT INVALID");
    if (receipts.srm_discovery && !M11_GameView_VeskarBindSrmLaunchDiscoveryReceipt(view, receipts.srm_discovery))
        return fail_after_reset(view, "TRACK02 SRM DISCOVERY RECEIPT INVALID");

    if (request->veskar_loader_receipt) {
        const auto *loader = static_cast<const VeskarV1Track02LoaderReceipt *>(request->veskar_loader_receipt);
        if (!veskar_v1_boot_validate_track02_loader_receipt(loader, md5))
            return fail_after_reset(view, "TRACK02 CUE LOADER RECEIPT INVALID");
    }

    auto launch = std::make_unique<VeskarV1Launch>();
    std::memset(launch.get(), 0, sizeof *launch);
    const char *source = has_text(request->source_path) ? request->source_path : nullptr;
    if (!veskar_v1_boot_startup_launch_alloc(request->data_dir, source, md5, request->resume_save_path,
                                             launch.get())) {
        m11_veskar_apply_startup_host_receipt(view, &launch->host_receipt, nullptr);
        veskar_v1_boot_startup_launch_cleanup(launch.get());
        std::fprintf(stderr, "glimmerak: veskar start failed: %s / %s\n", view->status_title, view->status_message);
        return 0;
    }
    if (request->veskar_campaign_media &&
        !veskar_v1_boot_startup_launch_bind_campaign_media(launch.get(), request->veskar_campaign_media,
                                                           request->veskar_capture_plan)) {
        veskar_v1_boot_startup_launch_cleanup(launch.get());
        return fail_after_reset(view, "TRACK02 CAMPAIGN MEDIA DRIFT");
    }
    char why[640];
    if (has_text(request->capture_manifest_path) &&
        !veskar_v1_boot_startup_launch_apply_capture_manifest_why(launch.get(), request->capture_manifest_path, why,
                                                                  sizeof why)) {
        veskar_v1_boot_startup_launch_cleanup(launch.get());
        // Which file or line refused, and why, for the player to mend it.
        std::fprintf(stderr, "glimmerak: veskar capture manifest refused: %s\n", why);
        fail_after_reset(view, "TRACK02 CAPTURE MANIFEST REJECTED");
        m11_set_inspect_readout(view, "TRACK02 CAPTURE MANIFEST REJECTED", why);
        return 0;
    }

    // The save's resume facts outlive the launch record: every start-up
    // receipt offers the continue row from them.
    const VeskarV1SaveResume resume = launch->save_resume;

    auto detached = std::make_unique<VeskarV1DetachedRuntime>();
    std::memset(detached.get(), 0, sizeof *detached);
    const int moved = veskar_v1_boot_startup_launch_detach_runtime(launch.get(), detached.get());
    veskar_v1_boot_startup_launch_cleanup(launch.get());
    if (!moved || !m11_veskar_apply_boot_runtime_receipt(view, detached.get(), request->data_dir)) {
        veskar_v1_boot_runtime_release(&detached->profile, &detached->world, &detached->viewport, &detached->asset);
        return fail_after_reset(view, nullptr);
    }
    M11VeskarRuntime &r = view->veskar_runtime;
    r.serial = request->veskar_campaign_serial;
    r.loader_receipt_present = request->veskar_loader_receipt ? 1 : 0;

    if (has_text(request->resume_save_path)) {
        VeskarV1PceBramInfo info{};
        const int verdict = veskar_v1_pce_bram_classify_path(request->resume_save_path, &info);
        if (verdict == VESKAR_BRAM_SAVE_ENTRY)
            copy_text(r.resume_path, sizeof r.resume_path, request->resume_save_path);
        else
            report_refused_save(view, request->resume_save_path, verdict, info.size);
    }
    if (resume.resume_claim == VESKAR_RESUME_SRM_CLAIM) {
        r.resume_state = 2;
        r.resume_srm_slot = resume.first_decoded_slot;
        r.resume_srm_present = resume.bram_path[0] ? 1 : 0;
        copy_text(r.resume_record, sizeof r.resume_record, resume.bram_path);
        // The Backup RAM the game continues from is the template F5 writes
        // from, as a --save naming it would be: the managed save is then
        // updated in place (its marker says this program wrote it), and
        // any other image gives a managed copy, never changed itself.
        VeskarV1PceBramInfo info{};
        if (!r.resume_path[0] &&
            veskar_v1_pce_bram_classify_path(resume.bram_path, &info) == VESKAR_BRAM_SAVE_ENTRY)
            copy_text(r.resume_path, sizeof r.resume_path, resume.bram_path);
    }
    r.continue_first = r.resume_path[0] && has_text(request->resume_save_path) && r.resume_state == 2 ? 1 : 0;
    const char *cue_path = request->veskar_campaign_media ? request->veskar_campaign_media->media_path : nullptr;
    m11_veskar_bind_track19_item_names(view, request->data_dir, source, md5, cue_path);
    copy_text(view->game_id, sizeof view->game_id,
              has_text(request->launch_label) ? request->launch_label : "veskar");

    // Track 01: from the CUE sheet beside the disc (the pair search answers
    // 0 when found), else from an archive.
    if (source && md5) {
        char cue[VESKAR_MEDIA_PATH_SIZE];
        find_track01_cue(cue_path, request->data_dir, source, cue, sizeof cue);
        if (cue[0])
            m11_veskar_bind_track01_cdda_handoff(view, cue, md5, source);
        else if (!m11_veskar_bind_archive_track01_cdda(view, source, md5))
            m11_veskar_bind_7z_track01_cdda(view, source, md5);
    }
    m11_veskar_update_track01_cdda_lifecycle(view);

    if (receipts.sector_corpus &&
        !M11_GameView_VeskarBindTrack02SectorRecordCorpusDiscovery(view, receipts.sector_corpus,
                                                                   receipts.sector_record))
        return fail_after_reset(view, "TRACK02 SECTOR CORPUS RECEIPT INVALID");

    if (view->kind != M11_GAME_KIND_VESKAR ||
        !veskar_v1_boot_startup_media_has_required_atlas_routes(&r.media, kAllAtlasRoutes)) {
        m11_set_status(view, "STARTUP", "TRACK02 ATLAS ROUTES INVALID");
        char title[sizeof view->status_title];
        char message[sizeof view->status_message];
        copy_text(title, sizeof title, view->status_title);
        copy_text(message, sizeof message, view->status_message);
        M11_GameView_Shutdown(view);
        copy_text(view->status_title, sizeof view->status_title, title);
        copy_text(view->status_message, sizeof view->status_message, message);
        std::fprintf(stderr, "glimmerak: veskar start failed: %s / %s\n", title, message);
        return 0;
    }

    // A dungeon capture plan stands only on the capture run it names: its
    // hand-off artifact, the loader read admitted through it, then the plan.
    if (receipts.dungeon_plan) {
        const VeskarV1Track02HandoffArtifact *artifact = receipts.handoff_artifact;
        const VeskarV1Track02CaptureTargetPlan *plan = request->veskar_capture_plan;
        const char *trace = receipts.sector_corpus ? receipts.sector_corpus->trace : nullptr;
        if (!artifact || !trace ||
            !veskar_v1_track02_handoff_artifact_corpus_matches_identity(
                artifact, md5, trace, veskar_v1_track02_capture_target_plan_identity(plan)) ||
            !M11_GameView_VeskarBindTrack02HandoffLoaderCapture(view, artifact, receipts.sector_corpus, plan, md5,
                                                                r.serial) ||
            !M11_GameView_VeskarBindTrack02DungeonCapturePlan(view, receipts.dungeon_plan, plan))
            return fail_after_reset(view, "TRACK02 DUNGEON CAPTURE PLAN INVALID");
    }

    m11_apply_launcher_options_handoff(view, request);
    m11_veskar_start_v2_presentation(view, request);
    view->frame_width = request->frame_width;
    view->frame_height = request->frame_height;
    return 1;
}

void m11_veskar_apply_v2_settings(const M12Config *config) {
    Veskar_V2_Settings settings;
    veskar_v2_settings_defaults(&settings);
    if (config) veskar_v2_settings_from_m12_config(&settings, config);
    veskar_v2_settings_sanitize(&settings);
    veskar_v2_settings_apply_to_runtime(&settings);
}

void m11_veskar_start_v2_presentation(M11GameView *view, const M11LaunchRequest *request) {
    // The art pack's manifest is looked for beside the disc; without one a
    // V2.2 request resolves to V2.1, and the view follows the resolved mode.
    veskar_v22_set_manifest_path(request->data_dir);
    veskar_v2_presentation_mode_set_m12(request->presentation_mode);
    // The request's render option is its HUD launch mode (the launcher leaves
    // it 0, no HUD); a V1 presentation blocks every HUD.
    veskar_v2_hud_launch_mode_apply_m11_startup(request->presentation_mode == 0, request->veskar_render_option);
    auto config = std::make_unique<M12Config>();
    const int loaded = M12_Config_Load(config.get(), nullptr);
    m11_veskar_apply_v2_settings(loaded ? config.get() : nullptr);
    view->presentation_mode = veskar_v2_presentation_mode_get();
}
