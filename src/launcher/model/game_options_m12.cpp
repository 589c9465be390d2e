/*
 * Turns choices made in the startup menu into changes of the shared M12StartupMenu state: option
 * values, the architecture and edition of a title, and launch requests made from a save.
 * Architecture and edition are set together, so that choosing one moves the other to a launchable
 * match. A tk1 launch may first need a rescan for another dungeon language, and it is held back
 * until that scan is done. The save browser actions check the save and the title's data before
 * they fill in the request, and importing a party into rqz takes two calls, one that asks and one
 * that commits.
 */
#include "launcher/model/game_options_m12.h"

#include <cstdio>
#include <cstring>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/media/asset_find_md5.h"
#include "shared/media/asset_md5.h"
#include "shared/core/fsp_paths.h"
#include "shared/core/gk_ascii.h"
#include "shared/settings/config_m12.h"
#include "launcher/model/launch_gate_m12.h"
#include "launcher/model/launch_intent_m12.h"
#include "launcher/model/pc34_export_m12.h"
#include "launcher/model/quick_resume_m12.h"
#include "launcher/model/save_browser_m12.h"

#include "launcher/model/data_dir_scan_m12.h"
#include "launcher/model/launcher_messages_m12.h"
#include "platform/platform_thread.h"
#include "launcher/model/startup_menu_locale_m12.h"
#include "launcher/model/startup_menu_m12.h"
#include "launcher/model/startup_scan_m12.h"
#include "launcher/model/veskar_campaign_m12.h"

namespace {

// The last component of the path (trailing separators ignored) and its
// length.
const char *leaf_of(const char *path, size_t *length) {
    // For "/games/tk1/" end drops to 10 and start moves back to 7, so the length is 3. Both slash
    // styles count as separators on all platforms. A path made up of separators alone gives length
    // 0.
    size_t end = std::strlen(path);
    while (end > 0 && (path[end - 1] == '/' || path[end - 1] == '\\')) --end;
    size_t start = end;
    while (start > 0 && path[start - 1] != '/' && path[start - 1] != '\\') --start;
    *length = end - start;
    // Points into the caller's path, so a trailing separator still follows the leaf. Callers must
    // use the length and not rely on the terminator.
    return path + start;
}

// Non-negative modulo, so a step below 0 wraps to the top.
int32_t wrap_mod(int32_t value, int32_t n) { return ((value % n) + n) % n; }

// The last "::" of a virtual path, or null for a plain path.
const char *last_virtual_separator(const char *path) {
    const char *found = nullptr;
    // Each search resumes one character after the last hit, so the final pair wins: in
    // "a.zip::b.zip::x" that is the one before "x", the innermost member.
    for (const char *p = std::strstr(path, "::"); p; p = std::strstr(p + 1, "::")) found = p;
    return found;
}

}  // namespace

// Compares the whole last folder name and ignores ASCII case: "/Games/TK1/" matches "tk1", while
// "/Games/tk1-old" does not. Null arguments and an empty path match nothing.
int m12_startup_data_dir_leaf_matches(const char *path, const char *name) {
    if (!path || !*path || !name) return 0;
    size_t length = 0;
    const char *leaf = leaf_of(path, &length);
    return gk_ascii_equal_nocase_n(leaf, length, name, std::strlen(name)) ? 1 : 0;
}

// Derives the title from the folder's name alone, without looking inside it. Two folder names lead
// to "tk1". The result is a static string, or null when the name belongs to no title.
const char *m12_startup_game_id_for_data_dir(const char *path) {
    if (m12_startup_data_dir_leaf_matches(path, "tk1") || m12_startup_data_dir_leaf_matches(path, "tk1-multilingual")) {
        return "tk1";
    }
    // Each id doubles as its folder name, so one list serves for both the comparison and the
    // result.
    static const char *const k_others[] = {"rqz", "tk2", "zorva", "veskar"};
    for (const char *id : k_others) {
        if (m12_startup_data_dir_leaf_matches(path, id)) return id;
    }
    return nullptr;
}

// Decides whether the options may offer an architecture for a title. Auto is accepted for any
// title; others must be in range, not excluded, and have at least one listed version. No scan
// status is passed in, so a yes does not mean that the user's files were found.
int m12_architecture_is_selectable(const char *game_id, int32_t architecture) {
    if (architecture == M12_ARCH_AUTO) return 1;
    // Relies on the enum running without gaps from M12_ARCH_PC to M12_ARCH_APPLE_IIGS. A new value
    // outside that span would be refused here.
    if (architecture < M12_ARCH_PC || architecture > M12_ARCH_APPLE_IIGS) return 0;
    if (architecture == M12_ARCH_X68000 || architecture == M12_ARCH_PC9801) return 0;
    // PC is refused for rqz alone. The null test has to come before strcmp.
    if (architecture == M12_ARCH_PC && game_id && std::strcmp(game_id, "rqz") == 0) return 0;
    const int32_t n = M12_AssetStatus_GetVersionCount(game_id);
    for (int32_t i = 0; i < n; ++i) {
        if (M12_AssetStatus_GetVersionArchitecture(game_id, i) == architecture) return 1;
    }
    return 0;
}

// Gives the tk1 edition that suits the chosen language on this architecture, or -1 for no
// preference, in which case the caller keeps its own choice.
int32_t m12_tk1_language_preferred_version_index(const M12StartupMenu *menu, int32_t architecture) {
    if (!menu) return -1;
    int32_t language = menu->game_options[0].language;
    // Auto is resolved first, so a system locale of 2 or 3 leads to the same edition as choosing
    // that language by hand.
    if (language == M12_LAUNCHER_LANGUAGE_AUTO) language = m12_system_locale_index();
    if (language != 2 && language != 3) return -1;  // only French and German have their dungeons
    const char *version_id = architecture == M12_ARCH_PC ? "pc34-multi"
                             : architecture == M12_ARCH_AMIGA ? "amiga36-multi"
                                                              : nullptr;
    if (!version_id) return -1;
    const int32_t index = M12_AssetStatus_FindVersionIndex("tk1", version_id);
    // The id was picked for one architecture, so the version found must still be listed under it.
    // Otherwise architecture and edition would disagree in the options.
    if (index < 0 || M12_AssetStatus_GetVersionArchitecture("tk1", index) != architecture) return -1;
    const M12AssetVersionStatus *v = M12_AssetStatus_GetVersion(&menu->asset_status, "tk1", index);
    // An edition is preferred only if the scan matched its files, so the language cannot pull the
    // choice towards data the user does not have.
    return v && v->matched ? index : -1;
}

// Changes the value behind one options row in place and returns the same slot. Rows without a case
// leave it as it was. Apart from the presentation mode, the values wrap by wrap_mod: an aspect
// ratio of 0 stepped by -1 becomes 4.
M12GameOptions *m12_cycle_game_opt_with_mode(M12GameOptions *slot, int32_t row, int32_t step) {
    if (!slot) return nullptr;
    switch (row) {
    case 0: {
        // A stored value outside 0 to 3 is brought into range before it moves, and the step counts
        // by its sign alone. So 3 with a step of 5 goes to 0, and 9 with a step of -1 goes to 2.
        int32_t mode = slot->presentation_mode < 0 ? 0 : (slot->presentation_mode > 3 ? 3 : slot->presentation_mode);
        mode += step < 0 ? -1 : (step > 0 ? 1 : 0);
        slot->presentation_mode = mode < 0 ? 3 : (mode > 3 ? 0 : mode);
        break;
    }
    case 4: slot->language = wrap_mod(slot->language + step, M12_LAUNCHER_LANGUAGE_COUNT); break;
    case 5:
        slot->cheats = wrap_mod(slot->cheats + step, 2);
        // Without cheats the game runs at its own speed.
        if (slot->cheats == 0) slot->speed = 1;
        break;
    case 6:
        // Speed moves only while cheats are on. Together with the reset above, this keeps it at 1
        // after cheats are switched off.
        if (slot->cheats) slot->speed = wrap_mod(slot->speed + step, 3);
        break;
    case 7: slot->aspect_ratio = wrap_mod(slot->aspect_ratio + step, 5); break;
    case 8: slot->resolution = wrap_mod(slot->resolution + step, M12_RESOLUTION_COUNT); break;
    default: break;
    }
    return slot;
}

// Moves to the next selectable architecture and then picks an edition for it. The edition comes
// from the first matched version, then the tk1 language preference, then the first launchable
// version in the list. If no other architecture is selectable, nothing is changed.
void m12_cycle_game_architecture(M12StartupMenu *menu, int32_t slot, int32_t current, int32_t step) {
    const char *game_id = m12_game_id_for_slot(slot);
    // The slot indexes game_options further down, so a slot without a game id has to be turned
    // away here.
    if (!menu || !game_id) return;
    // The walk recognises a full circle by meeting start again, so a stale value is first brought
    // into the range it covers, 0 to 10.
    const int32_t start = current < 0 ? 0 : (current > M12_ARCH_APPLE_IIGS ? M12_ARCH_APPLE_IIGS : current);
    // A step of 0 counts as forward; with a delta of 0 the walk would stay where it is.
    const int32_t delta = step < 0 ? -1 : 1;
    int32_t architecture = start;
    bool found = false;
    for (int32_t tries = 0; tries < 11; ++tries) {
        architecture = wrap_mod(architecture + delta, 11);
        // Back at the start: no other architecture can be selected, and the options stay
        // untouched.
        if (architecture == start) return;
        if (m12_architecture_is_selectable(game_id, architecture)) {
            found = true;
            break;
        }
    }
    if (!found) return;
    M12GameOptions &options = menu->game_options[slot];
    options.architecture = architecture;
    int32_t edition = M12_AssetStatus_FindFirstMatchedVersionForArchitecture(&menu->asset_status, game_id, architecture);
    // For tk1 a matched edition in the chosen language wins over the first matched one.
    if (slot == 0) {
        const int32_t preferred = m12_tk1_language_preferred_version_index(menu, architecture);
        if (preferred >= 0) edition = preferred;
    }
    // With nothing matched, or a match that cannot be launched, the list is searched for the first
    // launchable edition whether or not its files were found. The option then still names an
    // edition of the chosen architecture.
    if (edition < 0 || !m12_version_architecture_launchable(game_id, edition)) {
        edition = -1;
        const int32_t n = M12_AssetStatus_GetVersionCount(game_id);
        for (int32_t i = 0; i < n && edition < 0; ++i) {
            const int32_t a = M12_AssetStatus_GetVersionArchitecture(game_id, i);
            // Auto accepts an edition of any launchable architecture, a fixed choice only one of
            // its own.
            if (m12_architecture_launchable(game_id, a) && (architecture == M12_ARCH_AUTO || a == architecture)) {
                edition = i;
            }
        }
    }
    // If the search found nothing either, the earlier version index stays.
    if (edition >= 0) options.version_index = edition;
    // The probe gets only the menu, so it has to run after the new architecture and edition are
    // stored.
    if (slot == 2) m12_probe_quick_resume(menu);
}

// Returns the next launchable edition in the step's direction but does not store it; that is left
// to the caller. With four versions, going forward from 3 continues at 0. A missing menu, an
// unknown slot or an empty list gives 0.
int32_t m12_cycle_game_version_index(M12StartupMenu *menu, int32_t slot, int32_t current, int32_t step) {
    const char *game_id = m12_game_id_for_slot(slot);
    const int32_t n = M12_AssetStatus_GetVersionCount(game_id);
    if (!menu || !game_id || n <= 0) return 0;
    const int32_t delta = step < 0 ? -1 : 1;
    int32_t index = current < 0 ? 0 : (current >= n ? n - 1 : current);
    // After n steps the walk is back at the current index, so a sole launchable edition is
    // returned as its own successor.
    for (int32_t tries = 0; tries < n; ++tries) {
        index = wrap_mod(index + delta, n);
        if (m12_version_architecture_launchable(game_id, index)) return index;
    }
    // No edition is launchable: the index stored in the options is returned, held within the list,
    // and not the one passed in.
    const int32_t stored = menu->game_options[slot].version_index;
    return stored < 0 ? 0 : (stored >= n ? n - 1 : stored);
}

// The reverse of m12_cycle_game_architecture: the edition is chosen and the architecture follows
// it. An edition that cannot be launched changes nothing.
void m12_select_game_version(M12StartupMenu *menu, int32_t slot, int32_t version) {
    const char *game_id = m12_game_id_for_slot(slot);
    if (!menu || !game_id) return;
    const int32_t n = M12_AssetStatus_GetVersionCount(game_id);
    // A title without versions is treated as having one, which keeps the index at 0 instead of -1.
    // The index < n test below then skips reading an architecture for it.
    const int32_t count = n < 1 ? 1 : n;
    const int32_t index = version < 0 ? 0 : (version >= count ? count - 1 : version);
    if (!m12_version_architecture_launchable(game_id, index)) return;
    M12GameOptions &options = menu->game_options[slot];
    options.version_index = index;
    if (index < n) options.architecture = M12_AssetStatus_GetVersionArchitecture(game_id, index);
    if (slot == 2) m12_probe_quick_resume(menu);
}

// Returns 1 when a launch has to wait because the scanned tk1 dungeon language is not the wanted
// one, and 0 when the caller may go on. Other titles and invalid entries give 0.
int m12_retry_tk1_language_scan(M12StartupMenu *menu, int32_t entry, int reentry) {
    if (!menu || entry < 0 || entry >= M12_LAUNCHER_ENTRY_COUNT) return 0;
    const M12LauncherEntry &e = menu->entries[entry];
    if (e.kind != M12_ENTRY_TITLE || e.group != 0 || !e.game_id || std::strcmp(e.game_id, "tk1") != 0) return 0;
    if (menu->asset_status.tk1_dungeon_language == m12_tk1_dungeon_language(menu)) return 0;
    // Withdrawn before either way of waiting, so that an earlier request cannot start the game on
    // data for the old language.
    menu->launch_requested = 0;
    menu->launch_request.resume_requested = 0;
    // A rescan is already under way: the launch waits for it.
    if (menu->data_dir_scan_job) return 1;
    // Only a caller that asks for it is taken to the game's options while the scan runs. The save
    // browser passes 0 and keeps its view.
    if (reentry) {
        menu->activated_entry = entry;
        menu->view = M12_VIEW_GAME_OPTIONS;
        menu->options_flow = 2;
        menu->options_row = 9;
    }
    m12_request_tk1_language_scan(menu);
    return 1;
}

// Starts, queues or redirects a scan, depending on what is running. A startup scan is left to
// finish with the rescan queued behind it, an idle menu starts one at once, and a job for another
// language is cancelled first.
void m12_request_tk1_language_scan(M12StartupMenu *menu) {
    if (!menu || menu->startup_scan_pending) return;
    const int wanted = m12_tk1_dungeon_language(menu);
    M12DataDirScanJob *job = menu->data_dir_scan_job;
    // A matching result settles the matter only when no job is running, because a job for another
    // language could still replace it.
    if (menu->asset_status.tk1_dungeon_language == wanted && !job) return;
    if (menu->startup_scan_running) {
        menu->language_rescan_queued = 1;
        return;
    }
    if (!job) {
        // The menu's own data folder goes first. When it is empty, the folder of the last asset
        // status is scanned.
        m12_begin_async_data_dir_scan(menu, menu->data_dir[0] ? menu->data_dir : menu->asset_status.data_dir, 1);
        return;
    }
    // The job already reads the wanted language. If a rescan is queued as well, it would still
    // follow, so that case goes on to the cancelling below.
    if (job->dungeon_language == wanted && !menu->language_rescan_queued) return;
    // The running scan is for another language: it is cancelled, and the
    // update starts the rescan once it has ended.
    menu->language_rescan_queued = 1;
    if (menu->data_dir_scan_active) {
        menu->data_dir_scan_cancel_requested = 1;
        // Set atomically because the scan runs asynchronously to the menu.
        PLAT_SetAtomicInt(&job->cancel, 1);
        m12_update_data_dir_scan_message(menu);
    }
}

// Returns the name of the dungeon file the chosen language needs when it is absent or has the
// wrong content. Null means there is nothing to report, which includes other titles, unmatched
// versions and editions that are not multilingual.
const char *m12_missing_tk1_language_file(const M12StartupMenu *menu, const M12AssetVersionStatus *version) {
    if (!menu || menu->activated_entry < 0 || menu->activated_entry >= M12_LAUNCHER_ENTRY_COUNT) return nullptr;
    const M12LauncherEntry &e = menu->entries[menu->activated_entry];
    if (e.kind != M12_ENTRY_TITLE || e.group != 0 || !e.game_id || std::strcmp(e.game_id, "tk1") != 0) return nullptr;
    const M12AssetVersionStatus *v = version;
    // Without a version from the caller, a fixed architecture uses the edition selected in the
    // options, while auto uses the first matched one.
    if (!v) {
        v = menu->game_options[0].architecture != M12_ARCH_AUTO
                ? m12_selected_version_status(menu, 0)
                : M12_AssetStatus_GetFirstMatchedVersion(&menu->asset_status, "tk1");
    }
    if (!v || !v->matched) return nullptr;
    // The two multilingual editions, by the catalogue's digests of their
    // identifying files.
    const bool amiga = M12_Catalogue_GameViewDigestIn(M12_GVD_TK1_AMIGA36_MULTI, 1, v->md5) != 0;
    if (!amiga && !M12_Catalogue_GameViewDigestIn(M12_GVD_TK1_PC34_CHECKED + 1, 1, v->md5)) return nullptr;
    const int32_t language = m12_resolved_locale_index(menu->game_options[0].language);
    const char *code = g_languages[language];
    const char *name = tk1_v1_multilang_dungeon_name(code);
    // This language uses the standard file name, so there is no separate language file to look
    // for.
    if (std::strcmp(name, "DUNGEON.DAT") == 0) return nullptr;
    const char *expected = amiga ? tk1_v1_amiga36_multilang_dungeon_md5(code) : tk1_v1_pc34_multilang_dungeon_md5(code);

    char path[512];
    if (const char *member = last_virtual_separator(v->matched_path)) {
        // Inside an archive the language file sits in the same member folder.
        const size_t prefix = (size_t)(member - v->matched_path);
        // For "a.zip::data/GRAPHICS.DAT" the last slash is at 11, so 12 characters are kept and
        // the name follows "a.zip::data/". A member at the top of the archive has no slash, and
        // the path is kept up to and including the "::".
        const char *inner = member + 2;
        const char *slash = nullptr;
        for (const char *p = inner; *p; ++p) {
            if (*p == '/' || *p == '\\') slash = p;
        }
        const size_t keep = slash ? (size_t)(slash + 1 - v->matched_path) : prefix + 2;
        const int n = std::snprintf(path, sizeof path, "%.*s%s", (int)keep, v->matched_path, name);
        // A cut path would point to some other file, so it is reported as missing rather than
        // checked.
        if (n < 0 || (size_t)n >= sizeof path) return name;
    } else {
        char folder[512];
        if (FSP_ParentDir(folder, sizeof folder, v->matched_path) != 1) return name;
        const int found = FSP_FindUniqueFileIgnoreCase(folder, name, path, sizeof path);
        if (found < 0) return name;
        // No single file has that name, so the folder is searched for the expected digest instead.
        // This accepts a copy that was renamed.
        if (found != 1) {
            char matches[1][512];
            if (asset_collect_files_by_md5(folder, expected, matches, 1, 0) != 1) return name;
            std::snprintf(path, sizeof path, "%s", matches[0]);
        }
    }
    // A file found by name must also have the right content, so a wrong file is reported just like
    // an absent one. Members of archives are checked here too.
    return asset_file_matches_md5(path, expected) == 1 ? nullptr : name;
}

// Starts the game from the selected save. Everything that can refuse comes first, so a save that
// is turned down leaves no half-filled request behind.
void m12_save_browser_request_launch(M12StartupMenu *menu) {
    if (!menu) return;
    const M12SaveBrowserEntry *save = M12_SaveBrowser_GetSelected(&menu->save_browser);
    if (!save || M12_StartupMenu_GetGameOptionsSlot(save->game_id) < 0) return;
    const int32_t entry = m12_entry_index_for_game_id(menu, save->game_id);
    if (entry < 0) return;
    // When a rescan is needed, this returns before the save is copied into the request, so the
    // save is not remembered for later.
    if (m12_retry_tk1_language_scan(menu, entry, 0)) return;
    if (!menu->entries[entry].available) {
        m12_show_missing_game_data_file_popup(menu, save->game_id, nullptr);
        return;
    }
    menu->activated_entry = entry;
    menu->selected_entry = entry;
    m12_normalize_game_version_index(menu, M12_StartupMenu_GetGameOptionsSlot(save->game_id), 1);
    // Title D's launch is verified only against freshly scanned campaign
    // media, which the card's launch scans and this one must too.
    if (std::strcmp(save->game_id, "veskar") == 0) m12_rescan_veskar_campaign_for_launch(menu);
    // The texts are copied into the menu's own buffers, so the request keeps its values when the
    // browser's selection moves on.
    std::snprintf(menu->launch_request.game_id, sizeof menu->launch_request.game_id, "%s", save->game_id);
    std::snprintf(menu->launch_request.save_path, sizeof menu->launch_request.save_path, "%s", save->path);
    menu->quick_resume_path_chosen = 1;
    menu->quick_resume_available = 1;
    menu->launch_request.resume_requested = 1;
    menu->launch_requested = 1;
    // The save chosen here is the last one played: the next run's resume
    // card offers it, also for a title whose game writes no save of its own
    // (title C's, title E's).
    M12_Config_SetLastSavePath(save->path);
    m12_enter_message_view(menu);
    m12_set_buffered_message(menu, M12_StartupMenu_Translate(menu, "LOADING SAVE"), save->title,
                             M12_StartupMenu_Translate(menu, "ESC RETURNS TO MENU"));
    // The launch's own notice, which gives way once the game is over.
    menu->launch_message_open = 1;
}

// First step of the import: checks the save, stores it as pending and asks the user. No launch is
// requested yet; that is left to m12_save_browser_commit_rqz_import.
void m12_save_browser_request_rqz_import(M12StartupMenu *menu) {
    if (!menu) return;
    const M12SaveBrowserEntry *save = M12_SaveBrowser_GetSelected(&menu->save_browser);
    if (!save || !save->loadable || std::strcmp(save->game_id, "tk1") != 0) {
        // The browser is told its request was refused.
        M12_SaveBrowser_HandleInput(&menu->save_browser, 7);
        return;
    }
    // The import starts rqz, so its data must be available before the question is put to the user.
    const int32_t entry = m12_entry_index_for_game_id(menu, "rqz");
    if (entry < 0 || !menu->entries[entry].available) {
        m12_show_missing_game_data_file_popup(menu, "rqz", nullptr);
        return;
    }
    std::snprintf(menu->rqz_import_pending_source, sizeof menu->rqz_import_pending_source, "%s", save->path);
    std::snprintf(menu->rqz_import_pending_title, sizeof menu->rqz_import_pending_title, "%s", save->title);
    menu->rqz_import_pending = 1;
    // Remains of an earlier import or launch are cleared, so nothing starts while the question is
    // still open.
    menu->rqz_import_requested = 0;
    menu->rqz_import_source[0] = '\0';
    menu->launch_request.resume_requested = 0;
    menu->launch_requested = 0;
    m12_enter_message_view(menu);
    m12_set_buffered_message(menu, M12_StartupMenu_Translate(menu, "IMPORT TK1 PARTY TO RQZ?"),
                             menu->rqz_import_pending_title,
                             M12_StartupMenu_Translate(menu, "ENTER IMPORTS / ESC CANCELS"));
}

// Second step of the import, run on confirmation. It does nothing without a pending save, and
// since it uses up the pending one, a repeated call has no effect.
void m12_save_browser_commit_rqz_import(M12StartupMenu *menu) {
    if (!menu || !menu->rqz_import_pending || !menu->rqz_import_pending_source[0]) return;
    // Checked again because the data may have changed since the question was asked. A failure here
    // leaves the pending import in place.
    const int32_t entry = m12_entry_index_for_game_id(menu, "rqz");
    if (entry < 0 || !menu->entries[entry].available) {
        m12_show_missing_game_data_file_popup(menu, "rqz", nullptr);
        return;
    }
    menu->activated_entry = entry;
    menu->selected_entry = entry;
    m12_normalize_game_version_index(menu, M12_StartupMenu_GetGameOptionsSlot("rqz"), 1);
    // Copied before the pending path is emptied below; the other order would hand over an empty
    // source.
    std::snprintf(menu->rqz_import_source, sizeof menu->rqz_import_source, "%s", menu->rqz_import_pending_source);
    menu->rqz_import_requested = 1;
    menu->rqz_import_pending = 0;
    menu->rqz_import_pending_source[0] = '\0';
    // An import begins a game from the tk1 party and does not continue an rqz save, so the resume
    // flag has to be off.
    menu->launch_request.resume_requested = 0;
    menu->launch_requested = 1;
    m12_enter_message_view(menu);
    m12_set_buffered_message(menu, M12_StartupMenu_Translate(menu, "IMPORTING PARTY"), menu->rqz_import_source,
                             M12_StartupMenu_Translate(menu, "ESC RETURNS TO MENU"));
}

void m12_export_save_browser_settings_action(M12StartupMenu *menu) {
    if (!menu) return;
    char written[512];
    // The view is tested first, so no export is attempted outside the save browser. The written
    // path is read only after a result of 0, which means success. Every other outcome ends in the
    // one failure message below.
    if (menu->view == M12_VIEW_SAVE_BROWSER &&
        M12_SaveBrowser_ExportSelectedAsTK1PC34(&menu->save_browser, menu->asset_status.data_dir, written,
                                                sizeof written) == 0) {
        m12_enter_message_view(menu);
        m12_set_buffered_message(menu, M12_StartupMenu_Translate(menu, "TK1 PC34 SAVE EXPORTED"),
                                 m12_path_leaf(written), M12_StartupMenu_Translate(menu, "ESC RETURNS TO MENU"));
        return;
    }
    m12_enter_message_view(menu);
    m12_show_translated_message(menu, "PC34 EXPORT FAILED", "SELECT A VALID TK1 SAVE", "ESC RETURNS TO MENU");
}

// The keys shown depend on the selection: loading needs a loadable save, and import and export are
// offered for tk1 saves alone, in line with the test in m12_save_browser_request_rqz_import.
// Without a menu there is no language to translate into, so the plain English text is returned.
const char *M12_StartupMenu_SaveBrowserFooterText(const M12StartupMenu *menu) {
    if (!menu) return "ESC SETTINGS";
    const M12SaveBrowserEntry *save = M12_SaveBrowser_GetSelected(&menu->save_browser);
    const char *text = !save || !save->loadable ? "ESC SETTINGS"
                       : std::strcmp(save->game_id, "tk1") == 0
                           ? "ENTER LOAD   ACTION IMPORTS TO RQZ   SAVE EXPORTS PC34   ESC SETTINGS"
                           : "ENTER LOAD   ESC SETTINGS";
    return M12_StartupMenu_Translate(menu, text);
}
