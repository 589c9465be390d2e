/*
 * Turns the entry selected in the launcher menu into a running game view. One launch request is
 * filled in stages: menu defaults, then the edition chosen from the scan, then the built launch
 * intent, then a pending quick resume, with later stages overwriting earlier ones. The request
 * mostly borrows pointers from the menu, the intent and local buffers, so it is good only while
 * the opening call runs. The session timer and the startup receipt are applied once a start has
 * succeeded. A separate setup function gives the game view its table of launcher callbacks.
 */
#include "host/open_selected_entry_m11.h"

#include <cstdio>
#include <cstring>

#include "shared/media/asset_status_m12.h"
#include "shared/audio/audio_m11.h"
#include "shared/core/fsp_paths.h"
#include "gameview/game_view_start_m11.h"
#include "launcher/model/launch_intent_m12.h"
#include "gameview/tk1/tk1_startup_handoff_m11.h"
#include "launcher/model/veskar_campaign_m12.h"

// Copied into each request as its verbose flag; nonzero also prints the rqz launch lines to
// stderr.
int32_t g_m11_launch_verbose = 0;

namespace {

bool has_text(const char *s) { return s && *s; }
// A null on either side gives false, so two null strings do not count as equal.
bool same(const char *a, const char *b) { return a && b && std::strcmp(a, b) == 0; }

// Title C runs from the archive or file that holds a PC edition, since its
// discovery reads archives itself; any other edition from the folder the
// scan resolved for it. Empty when neither is known.
void tk2_runtime_data_dir(const M12AssetStatus *status, const M12AssetVersionStatus *version,
                          int32_t index, char *out, size_t size) {
    out[0] = '\0';
    const char *source = version->matched_path;
    // A "::" parts the archive path from the member inside it: "/d/a.zip::disk/x" gives an archive
    // length of 8, "/d/a.zip". Without it the whole path is the file.
    const char *cut = std::strstr(source, "::");
    const size_t archive_length = cut ? (size_t)(cut - source) : std::strlen(source);
    const bool pc = M12_AssetStatus_GetVersionArchitecture("tk2", index) == M12_ARCH_PC;
    char archive[1024];
    // The strict bound leaves room for the terminator, so at most 1023 characters fit. A longer
    // path is not cut short but goes on to the folder lookup below.
    if (pc && archive_length >= 1 && archive_length < sizeof archive) {
        std::memcpy(archive, source, archive_length);
        archive[archive_length] = '\0';
        const bool dos_release = std::strstr(source, "Tarkaneth-II-Wendmoore_DOS_") != nullptr;
        // A loose PC file is taken as it is, but an archive only when its path carries the DOS
        // release name. The file must exist and its path must fit the caller's buffer along with
        // the terminator.
        if ((dos_release || !cut) && FSP_FileExists(archive) && archive_length < size) {
            std::memcpy(out, archive, archive_length + 1);
            return;
        }
        if (dos_release) {
            if (!M12_AssetStatus_ResolveRuntimeDataDirForVersion(status, "tk2", version->version_id, out, size)) {
                out[0] = '\0';
            }
            return;
        }
    }
    // A failed lookup clears the buffer, so the caller sees an empty string and not whatever the
    // lookup may have left there.
    if (!M12_AssetStatus_ResolveRuntimeDataDirForVersion(status, "tk2", version->version_id, out, size)) {
        out[0] = '\0';
    }
}

}  // namespace

void m11_install_game_view_launcher_ops(void) {
    // The braces zero the table, so a callback that is not assigned here is null.
    M11GameViewLauncherOps ops{};
    ops.language_code = M12_StartupMenu_GetLanguageCode;
    ops.multilang_dungeon_name = tk1_v1_multilang_dungeon_name;
    ops.pc34_multilang_dungeon_md5 = tk1_v1_pc34_multilang_dungeon_md5;
    ops.amiga36_multilang_dungeon_md5 = tk1_v1_amiga36_multilang_dungeon_md5;
    M11_GameView_SetLauncherOps(&ops);
}

void M11_GameView_InitFromMenuSessionTimer(M11GameView *view, const M12StartupMenu *menu) {
    // Without a menu the timer is armed with a limit of 0 minutes.
    m11_game_view_arm_session_timer(view, menu ? M12_StartupMenu_SessionTimerLimitMinutes(menu) : 0);
}

void m11_request_take_launch_intent(M11LaunchRequest *request, const M12LaunchIntent *intent) {
    // An intent that was not built changes nothing, so the request keeps its earlier values, such
    // as the language of -1 set by the opening call.
    if (!request || !intent || !intent->built) return;
    // The tk1 title takes its quick resume save in a different field from the other titles.
    if (same(request->game_id, "tk1")) {
        request->second_save_path = intent->quick_resume_save;
    } else {
        request->resume_save_path = intent->quick_resume_save;
    }
    // The title A party the save browser chose to bring into title B; its
    // start imports it when no save is resumed.
    if (same(request->game_id, "rqz")) request->rqz_extra_path = intent->rqz_import_save;
    request->art_pack_path = intent->artpack_path;
    request->presentation_mode = intent->presentation_mode;
    request->frame_width = (int32_t)intent->resolution_width;
    request->frame_height = (int32_t)intent->resolution_height;
    request->options = intent->runtime_options;
    // Tells options that came from an intent apart from the zeroed ones of a fresh request.
    request->options_present = 1;
    request->language = intent->runtime_options.language;
}

// Returns 1 once a game has started and 0 for any refusal or failed start. The menu must outlive
// the call's use of the request, which points into it.
int M11_GameView_OpenSelectedMenuEntry(M11GameView *view, M12StartupMenu *menu) {
    if (!view || !menu) return 0;
    const M12LaunchIntent intent = M12_StartupMenu_GetLaunchIntent(menu);
    // A built intent must be verified. One that was not built passes here, and the menu's own
    // settings stand in for it further down, except for veskar, which is refused.
    if (intent.built && !intent.launch_verified) return 0;
    const M12LauncherEntry *entry = M12_StartupMenu_GetEntry(menu, menu->selected_entry);
    if (!entry || entry->kind != 0 || !entry->available || !has_text(entry->game_id)) return 0;
    const char *game_id = entry->game_id;
    const bool tk1 = same(game_id, "tk1");

    M11LaunchRequest request{};
    request.language = -1;
    // Set ahead of both start calls; a refusal further down leaves the new device name in place.
    M11_Audio_SetPreferredPlaybackDeviceName(menu->audio_device_name);
    request.renderer_backend = intent.built ? intent.renderer_backend : M12_StartupMenu_GetRendererBackend(menu);
    request.title = entry->label;
    request.game_id = game_id;
    request.launch_label = game_id;
    request.verbose = g_m11_launch_verbose;
    char data_dir[512];
    std::snprintf(data_dir, sizeof data_dir, "%s", M12_AssetStatus_GetRuntimeDataDir(&menu->asset_status, game_id));
    // This is the title's general folder; the edition branches below replace it when they prepare
    // or resolve one of their own.
    request.data_dir = data_dir;
    request.scan_dir = M12_AssetStatus_GetDataDir(&menu->asset_status);
    if (same(game_id, "tk2") && has_text(menu->launch_request.tk2_english_companion)) {
        request.tk2_language = menu->launch_request.tk2_english_companion;
    }
    if (same(game_id, "veskar") && has_text(menu->launch_request.veskar_capture_manifest)) {
        request.capture_manifest_path = menu->launch_request.veskar_capture_manifest;
    }

    const int32_t slot = M12_StartupMenu_GetGameOptionsSlot(game_id);
    // The slot indexes the menu's game options just below, so an id without a slot must stop here.
    if (slot < 0 || slot >= M12_LAUNCHER_GAME_SLOTS) return 0;
    // A negative index in the intent means no choice was made: with -1 there and 2 in the menu,
    // edition 2 is used; with 0 there, edition 0 wins.
    const int32_t index = intent.built && intent.title_options.version_index >= 0
                              ? intent.title_options.version_index
                              : menu->game_options[slot].version_index;
    const M12AssetVersionStatus *version = M12_AssetStatus_GetVersion(&menu->asset_status, game_id, index);
    int32_t iigs_version = 0;
    // Declared out here because the request's data folder may point at it until the start call.
    char prepared[512] = "";
    const M12AssetVersionStatus *source = nullptr;
    // The chosen edition counts only with a match, a path and a checksum; the branches inside then
    // select its runtime data.
    if (version && version->matched && version->matched_path[0] && version->md5[0]) {
        source = version;
        if (tk1) {
            const char *label = version->version_id;
            if (same(label, "iigs20-en")) iigs_version = 20;
            if (same(label, "iigs21-en")) iigs_version = 21;
            // The two IIGS editions skip this preparation, since their start is given the matched
            // path itself. For the others a failed preparation refuses the launch instead of
            // falling back to the general folder.
            if (!iigs_version) {
                if (!M12_AssetStatus_PrepareTK1RuntimeVersion(&menu->asset_status, label, prepared, sizeof prepared)) {
                    return 0;
                }
                request.data_dir = prepared;
                request.fmtowns = same(label, "fmtowns-en") || same(label, "fmtowns-ja");
                request.fmtowns_japanese = same(label, "fmtowns-ja");
            }
        } else if (same(game_id, "rqz")) {
            // The placeholder serves the log line only, as an edition without an id is refused
            // just after.
            const char *edition = has_text(version->version_id) ? version->version_id : "unknown";
            if (request.verbose) {
                std::fprintf(stderr, "glimmerak: selected-launch game=rqz edition=%s source=%s runtime=%s md5=%s\n",
                             edition, version->matched_path, request.data_dir, version->md5);
            }
            if (!has_text(version->version_id) ||
                !M12_AssetStatus_PrepareRQZRuntimeVersion(&menu->asset_status, version->version_id, prepared,
                                                          sizeof prepared)) {
                return 0;
            }
            request.data_dir = prepared;
            if (request.verbose) {
                std::fprintf(stderr,
                             "glimmerak: selected-launch-runtime game=rqz edition=%s source=%s runtime=%s md5=%s\n",
                             edition, version->matched_path, request.data_dir, version->md5);
            }
            request.rqz_japanese = same(version->version_id, "fmtowns-ja");
        } else if (same(game_id, "tk2")) {
            tk2_runtime_data_dir(&menu->asset_status, version, index, prepared, sizeof prepared);
            // An empty result keeps the general folder.
            if (prepared[0]) request.data_dir = prepared;
        }
    } else {
        // The fallback edition supplies only a source path and checksum; the general folder stays
        // and no edition flags are set.
        source = M12_AssetStatus_GetFirstMatchedVersion(&menu->asset_status, game_id);
    }
    if (source) {
        request.source_path = source->matched_path;
        request.edition_md5 = source->md5;
    }
    if (same(game_id, "veskar")) {
        if (!intent.built) return 0;
        // The scan keeps an all-zero receipt for a disc that has none (an
        // ISO, or no loader found): only a made one is handed on for the
        // start to check against the disc.
        const VeskarV1Track02LoaderReceipt *loader = M12_AssetStatus_GetVeskarTrack02LoaderReceipt(&menu->asset_status);
        bool made = loader != nullptr;
        // All five flags must be exactly 1. With 1, 1, 1, 0, 1 the loop stops after the fourth and
        // the receipt is dropped.
        for (int f = 0; made && f < 5; ++f) made = loader->flags[f] == 1;
        // The scan makes it for the first disc it matched: with two discs
        // found and the other one chosen it is not this disc's.
        if (made && request.edition_md5 && std::strcmp(loader->md5, request.edition_md5) != 0) made = false;
        // Settled before the campaign replaces the checksum below, so the comparison uses the one
        // from the scan.
        request.veskar_loader_receipt = made ? loader : nullptr;
        // A plain disc path is launched only on the campaign the launcher
        // bound; the campaign then names the Track 02 the start checks.
        const bool virtual_source = request.source_path && std::strstr(request.source_path, "::");
        // A path with "::" skips the campaign and keeps the scan's path and checksum. A missing
        // path counts as plain, and either of the two validations is enough to go on.
        if (!virtual_source) {
            if (!M12_StartupMenu_ValidateVeskarCampaignLaunchIntent(menu, &intent) &&
                !M12_StartupMenu_ValidateVeskarCampaignCaptureRequiredIntent(menu, &intent)) {
                return 0;
            }
            const M12VeskarBindings &b = intent.bindings;
            request.source_path = intent.campaign_media.intake.track02_path;
            request.edition_md5 = intent.campaign_media.track02_md5;
            request.veskar_campaign_media = &intent.campaign_media;
            request.veskar_capture_plan = &intent.capture_plan;
            request.veskar_campaign_serial = intent.campaign_serial;
            // A null pointer stands for each binding not marked valid. The others point into the
            // local intent.
            M11VeskarLaunchReceipts &r = request.veskar_receipts;
            r.srm_replay = b.srm_replay_valid ? &b.srm_replay : nullptr;
            r.srm_discovery = b.srm_launch_discovery_valid ? &b.srm_launch_discovery : nullptr;
            r.trace_identity = b.trace_identity_valid ? &b.trace_identity : nullptr;
            r.trace_bundle = b.trace_bundle_valid ? &b.trace_bundle : nullptr;
            r.sector_corpus = b.sector_corpus_valid ? &b.sector_corpus : nullptr;
            r.dungeon_plan = b.dungeon_capture_plan_valid ? &b.dungeon_capture_plan : nullptr;
            r.handoff_artifact = b.handoff_artifact_valid ? &b.handoff_artifact : nullptr;
        }
    }

    // Must come before the pending resume below, which would otherwise be overwritten by the
    // intent's own save path.
    m11_request_take_launch_intent(&request, &intent);
    // A quick resume the launcher holds for this title resumes it even when
    // no launch intent carries it.
    const M12LaunchRequest &pending = menu->launch_request;
    // The id must match, so a resume held for another title is left alone.
    if (pending.resume_requested && pending.save_path[0] && same(pending.game_id, game_id)) {
        if (same(game_id, "rqz") || same(game_id, "tk2") || same(game_id, "zorva") || same(game_id, "veskar")) {
            request.resume_save_path = pending.save_path;
        } else {
            request.second_save_path = pending.save_path;
        }
    }
    request.kind = M11_GAME_KIND_TK1;

    int started;
    if (iigs_version) {
        // The Apple IIGS edition does not resume.
        if (has_text(request.resume_save_path) || has_text(request.second_save_path)) return 0;
        started = M11_GameView_StartIigs(view, request.source_path, iigs_version);
        if (started) {
            // This start receives only the path and version number, so the launcher mark and the
            // request's options are applied afterwards.
            view->started_from_launcher = 1;
            m11_apply_launcher_options_handoff(view, &request);
        }
    } else {
        started = M11_GameView_Start(view, &request);
    }
    if (!started) return 0;
    M11_GameView_InitFromMenuSessionTimer(view, menu);
    // Relies on the order of the kind values: those up to the dungeon file kind take the receipt.
    if (!iigs_version && view->kind <= M11_GAME_KIND_TK1_DUNGEON_FILE) {
        m11_apply_tk1_startup_launch_path_receipt(view, 1);
        // Cleared last, so it is 0 on return whatever the receipt call left in it.
        view->startup_handoff_applied = 0;
    }
    return 1;
}
