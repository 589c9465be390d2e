// A launcher record built by hand for the launch-decision tests: the nine
// entries of the program, every setting zero (English, automatic backend,
// original presentation) and a scan result with the catalogue's editions
// and nothing found. Tests mark titles found and editions matched.
#pragma once
#include <cstring>
#include <memory>

#include "shared/media/asset_status_m12.h"
#include "launcher/model/startup_menu_m12.h"

namespace gktest {

inline std::unique_ptr<M12StartupMenu> make_launcher_model() {
    auto menu = std::make_unique<M12StartupMenu>();
    std::memset(menu.get(), 0, sizeof *menu);
    for (int i = 0; i < M12_LAUNCHER_ENTRY_COUNT; ++i) menu->entries[i] = g_entryTemplate[i];
    for (int i = 0; i < M12_LAUNCHER_GAME_SLOTS; ++i) {
        menu->game_options[i].speed = 1;
        menu->game_options[i].version_index = -1;
    }
    menu->activated_entry = -1;
    m12_init_version_metadata(&menu->asset_status);
    return menu;
}

// The title counts as found by the scan (its entry too).
inline void mark_title_found(M12StartupMenu &menu, const char *game_id) {
    M12AssetStatus &s = menu.asset_status;
    int32_t *flags[] = {&s.available_tk1, &s.available_rqz, &s.available_tk2, &s.available_zorva,
                        &s.available_veskar};
    *flags[m12_game_index_from_id(game_id)] = 1;
    const int32_t entry = m12_entry_index_for_game_id(&menu, game_id);
    if (entry >= 0) menu.entries[entry].available = 1;
}

// Marks the catalogue edition matched at the path; its index.
inline int32_t mark_edition_matched(M12StartupMenu &menu, const char *game_id, const char *version_id,
                                    const char *path = "/media/GRAPHICS.DAT", const char *md5 = "") {
    const int32_t index = M12_AssetStatus_FindVersionIndex(game_id, version_id);
    M12AssetVersionStatus &v = menu.asset_status.versions[m12_game_index_from_id(game_id)][index];
    v.matched = 1;
    std::snprintf(v.matched_path, sizeof v.matched_path, "%s", path);
    std::snprintf(v.md5, sizeof v.md5, "%s", md5);
    return index;
}

}  // namespace gktest
