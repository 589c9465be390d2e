/*
 * Turns the activated menu entry into the launch intent: edition, presentation, resolution,
 * runtime options and, for veskar, the campaign media. M12_StartupMenu_GetLaunchIntent asks the
 * launch gate first, then picks the edition with choose_edition, and sets launch_verified only
 * when the gate allows the launch and the edition is matched. Later checks can take that flag
 * back. The file also maps language codes to the tk1 dungeon names and digests, and ties a
 * discovered rqz save to the pending launch request.
 */
#include "launcher/model/launch_intent_m12.h"

#include <cstdio>
#include <cstring>

#include "shared/media/asset_catalogue_m12.h"
#include "launcher/model/game_options_m12.h"
#include "shared/core/gk_l10n.h"
#include "launcher/model/launch_gate_m12.h"
#include "launcher/model/startup_menu_locale_m12.h"

namespace {

bool same(const char *a, const char *b) { return a && b && std::strcmp(a, b) == 0; }
int32_t clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The language dungeons of the two multilingual editions: the default, the
// German and the French file. The digests are the catalogue's.
enum { kDefaultDungeon, kGermanDungeon, kFrenchDungeon };
// The enum above indexes this table, so the two orders have to stay the same.
const char *const k_dungeon_names[3] = {"DUNGEON.DAT", "DUNGEONG.DAT", "DUNGEONF.DAT"};

// The code is matched exactly: "de" or "DEU" are not the German file's.
int dungeon_for(const char *code) {
    if (same(code, "DE")) return kGermanDungeon;
    if (same(code, "FR")) return kFrenchDungeon;
    return kDefaultDungeon;
}

// The scan status of the edition the launch takes, and its index.
const M12AssetVersionStatus *choose_edition(const M12StartupMenu *menu, const char *game_id, int32_t slot,
                                            const M12LaunchGate &gate, int32_t *index) {
    const M12GameOptions &options = menu->game_options[slot];
    const M12AssetStatus *status = &menu->asset_status;
    *index = options.version_index;
    const M12AssetVersionStatus *v = nullptr;
    // A matched version is dropped when its platform differs from an explicit choice. An unmatched
    // one is kept and may be what this function returns, so the caller has to check matched.
    if (options.version_index >= 0) {
        v = M12_AssetStatus_GetVersion(status, game_id, options.version_index);
        if (v && v->matched && options.architecture != M12_ARCH_AUTO &&
            options.architecture != M12_AssetStatus_GetVersionArchitecture(game_id, options.version_index)) {
            v = nullptr;
        }
    }
    // AUTO replaces the selected version with the first matched one. Its index is found by
    // comparing pointers into the same status: with version_index 3 and the first match at 1,
    // index becomes 1.
    if (options.architecture == M12_ARCH_AUTO) {
        const M12AssetVersionStatus *first = M12_AssetStatus_GetFirstMatchedVersion(status, game_id);
        if (first) {
            for (int32_t i = 0; i < M12_AssetStatus_GetVersionCount(game_id); ++i) {
                if (M12_AssetStatus_GetVersion(status, game_id, i) == first) *index = i;
            }
            v = first;
        }
    }
    if (v && v->matched) return v;
    int32_t other = -1;
    // Slots 0 to 2 take only the edition the gate found, so a platform choice the gate respected
    // is not overridden by a new search. Other slots search by platform first and use the gate's
    // edition if that finds nothing.
    if (slot <= 2) {
        other = gate.matched_edition;
    } else {
        other = M12_AssetStatus_FindFirstMatchedVersionForArchitecture(status, game_id, options.architecture);
    }
    if (other < 0) other = gate.matched_edition;
    if (other >= 0) {
        *index = other;
        return M12_AssetStatus_GetVersion(status, game_id, other);
    }
    return v;
}

}  // namespace

int32_t m12_resolved_locale_index(int32_t language) {
    // The AUTO value also bounds the list of locales, which is why the loop stops before it. The
    // first locale whose interface language equals the system's wins, and 0 is used when none
    // does.
    if (language != M12_LAUNCHER_LANGUAGE_AUTO) return clamp(language, 0, M12_LAUNCHER_LANGUAGE_AUTO);
    const int32_t system = gk_l10n_detect_system_language();
    for (int32_t i = 0; i < M12_LAUNCHER_LANGUAGE_AUTO; ++i) {
        if (m12_interface_language_for_locale(i) == system) return i;
    }
    return 0;
}

const char *tk1_v1_multilang_dungeon_name(const char *code) { return k_dungeon_names[dungeon_for(code)]; }

const char *tk1_v1_amiga36_multilang_dungeon_md5(const char *code) {
    const M12CatalogueDigests &d = *M12_Catalogue_Digests();
    switch (dungeon_for(code)) {
    // The digest arrays hold French at 0 and German at 1, unlike the enum, so the enum value
    // cannot serve as their index.
    case kGermanDungeon: return d.tk1_amiga36_language_dungeon_md5[1];
    case kFrenchDungeon: return d.tk1_amiga36_language_dungeon_md5[0];
    default: {
        // The default dungeon heads the edition's list of dungeons.
        static thread_local char first[33];
        std::snprintf(first, sizeof first, "%.32s", d.tk1_amiga36_dungeon_md5s ? d.tk1_amiga36_dungeon_md5s : "");
        return first;
    }
    }
}

const char *tk1_v1_pc34_multilang_dungeon_md5(const char *code) {
    const M12CatalogueDigests &d = *M12_Catalogue_Digests();
    switch (dungeon_for(code)) {
    case kGermanDungeon: return d.tk1_pc34_multi_language_dungeon_md5[1];
    case kFrenchDungeon: return d.tk1_pc34_multi_language_dungeon_md5[0];
    default: return d.tk1_pc34_dungeon_md5;
    }
}

M12LaunchIntent M12_StartupMenu_GetLaunchIntent(const M12StartupMenu *menu) {
    M12LaunchIntent intent;
    // Every early return relies on this clearing: fields not yet reached read as 0 or null. built
    // and launch_verified have to be tested separately, since an intent can be built but not
    // launchable.
    std::memset(&intent, 0, sizeof intent);
    if (!menu || menu->activated_entry < 0 || menu->activated_entry >= M12_LAUNCHER_ENTRY_COUNT) return intent;
    const int32_t entry = menu->activated_entry;
    const M12LauncherEntry &e = menu->entries[entry];
    intent.game_id = e.game_id;
    const int32_t slot = M12_StartupMenu_GetGameOptionsSlot(e.game_id);
    if (e.kind != M12_ENTRY_TITLE || slot < 0) return intent;

    M12LaunchGate gate;
    if (!M12_StartupMenu_GetLaunchGate(menu, entry, &gate) || !gate.valid || !gate.presentation_launchable) {
        return intent;
    }
    int32_t edition = -1;
    const M12AssetVersionStatus *chosen = choose_edition(menu, e.game_id, slot, gate, &edition);
    if (chosen) intent.edition_id = chosen->version_id;

    const bool tk1 = same(e.game_id, "tk1");
    intent.presentation_mode = gate.effective_presentation;
    intent.renderer_backend = clamp(menu->renderer_backend, 0, 4);
    intent.renderer_backend_available = M12_StartupMenu_RendererBackendAvailable(menu->renderer_backend);
    // options refers to the copy inside the intent, so the changes below never reach the menu's
    // saved options.
    M12GameOptions &options = intent.title_options;
    options = menu->game_options[slot];
    options.presentation_mode = gate.effective_presentation;
    options.version_index = edition;
    options.use_patch = 0;
    if (tk1) options.language = m12_resolved_locale_index(options.language);
    // The modern presentations have no 320x200 picture: they start at 640x400.
    if (options.presentation_mode >= 1 && options.resolution <= 0) options.resolution = 1;
    int32_t resolution_width = 0, resolution_height = 0;
    M12_Resolution_Dimensions(options.resolution, &resolution_width, &resolution_height);
    intent.resolution_width = (uint32_t)resolution_width;
    intent.resolution_height = (uint32_t)resolution_height;
    intent.artpack_path = menu->artpack_path[0] ? menu->artpack_path : nullptr;
    // The export comes first; language, cheats and speed are then set from the adjusted copy,
    // which for tk1 holds the resolved locale instead of AUTO.
    M12_StartupMenu_ExportLauncherRuntimeOptions(menu, slot, &intent.runtime_options);
    intent.runtime_options.language = options.language;
    intent.runtime_options.cheats = options.cheats ? 1 : 0;
    intent.runtime_options.speed = options.speed;
    intent.built = 1;

    const M12LaunchRequest &request = menu->launch_request;
    // A save is resumed only when the request names this same title; a request left for another
    // title is ignored.
    if (menu->quick_resume_available && request.resume_requested && request.save_path[0] &&
        same(request.game_id, e.game_id)) {
        intent.quick_resume_save = request.save_path;
    }
    if (menu->rqz_import_requested && menu->rqz_import_source[0] && same(e.game_id, "rqz")) {
        intent.rqz_import_save = menu->rqz_import_source;
    }

    if (!gate.may_launch || !chosen) return intent;
    intent.launch_verified = chosen->matched ? 1 : 0;
    if (!intent.launch_verified) return intent;
    // The language file is checked only once a launch has been requested, so an intent built
    // earlier can be verified while the one for the actual launch is not.
    if (menu->launch_requested && m12_missing_tk1_language_file(menu, chosen)) {
        intent.launch_verified = 0;
        return intent;
    }
    if (!same(e.game_id, "veskar")) return intent;
    // Title D from an archive member starts without the campaign binding.
    if (std::strstr(chosen->matched_path, "::")) return intent;
    const VeskarV1Track02Campaign *media = M12_AssetStatus_GetVeskarCampaignMedia(&menu->asset_status);
    // Campaign media that is not ready takes back the verification given above, so no campaign is
    // bound. On success media and plan are copied by value into the intent.
    if (!M12_AssetStatus_VeskarCampaignMediaLaunchReady(&menu->asset_status) ||
        !m12_veskar_campaign_media_identity_matches(media, media)) {
        intent.launch_verified = 0;
        return intent;
    }
    intent.campaign_media = *media;
    intent.capture_plan = *M12_AssetStatus_GetVeskarCaptureTargetPlan(&menu->asset_status);
    intent.campaign_bound = 1;
    intent.campaign_serial = menu->veskar_campaign_serial;
    intent.bindings = menu->veskar_bindings;
    return intent;
}

int M12_StartupMenu_ConsumeRQZSaveCandidateDiscovery(M12StartupMenu *menu,
                                                     const M12RqzSaveCandidateDiscovery *discovery) {
    if (!menu) return 0;
    // The old identity is cleared first, so a rejected discovery leaves 0, meaning no candidate. A
    // new one is stored only if it has kind 1, no error and a nonzero identity, and its path
    // equals the requested rqz save path character for character.
    menu->rqz_save_candidate_identity = 0;
    if (!discovery || !discovery->present || discovery->kind != 1 || discovery->error != 0 ||
        discovery->identity == 0 || !discovery->save_path[0] || !menu->launch_request.save_path[0] ||
        !same(menu->launch_request.game_id, "rqz")) {
        return 0;
    }
    if (std::strcmp(discovery->save_path, menu->launch_request.save_path) != 0) return 0;
    menu->rqz_save_candidate_identity = (int32_t)discovery->identity;
    return 1;
}
