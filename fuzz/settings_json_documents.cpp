// Feeds arbitrary bytes to the three readers of settings documents a player
// may bring from elsewhere: the settings import, the save-export manifest
// import and the sync manifest reader. A rejected settings or manifest
// import must leave the record as it was; an accepted settings import must
// hold no value the settings file would refuse; every sync entry read must
// have a safe path.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shared/settings/cloud_sync_m12.h"
#include "shared/settings/config_json_m12.h"
#include "fuzz/fuzz_file.h"
#include "fuzz/fuzz_home.h"

static std::string s_json;
static std::string s_sync_manifest;
static M12Config s_base;
static M12SyncManifest s_manifest;

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    const std::string config = fuzzhome::make_config_home("fuzz-settings-json", "startup-menu.toml");
    setenv("GLIMMERAK_CONFIG_PATH", config.c_str(), 1);
    s_json = fuzzfile::scratch_path("fuzz-settings-json", ".json");
    M12_Config_SetDefaults(&s_base);
    // The private home is the sync root, so nothing is left behind but the
    // manifest, which goes with the scratch files.
    M12Config sync = s_base;
    std::snprintf(sync.cloud_sync_dir, sizeof sync.cloud_sync_dir, "%s", fuzzhome::home().c_str());
    M12_CloudSync_ApplyConfig(&sync);
    s_sync_manifest = fuzzhome::home() + "/manifest.json";
    fuzzfile::scratch_files().push_back(s_sync_manifest);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (!fuzzfile::put(s_json, data, size)) std::abort();

    M12Config c = s_base;
    if (M12_Config_ImportJSON(&c, s_json.c_str()) == 1) {
        const int32_t in_range[][3] = {
            {c.colorblind_mode, 0, 3}, {c.minimap_size, 64, 256}, {c.font_scale, 1, 3},
            {c.session_timer_index, 0, 4}, {c.audio_muted, 0, 1}, {c.theme_index, 0, 3},
        };
        for (const auto &v : in_range) {
            if (v[0] < v[1] || v[0] > v[2]) std::abort();
        }
        if (c.last_save_path[sizeof c.last_save_path - 1] != '\0') std::abort();
    } else if (std::memcmp(&c, &s_base, sizeof c) != 0) {
        std::abort();
    }

    c = s_base;
    if (M12_Config_ImportSaveManifestJSON(&c, s_json.c_str()) == 1) {
        if (c.quick_resume_enabled == 1 && !c.last_save_path[0]) std::abort();
        if (c.last_save_path[0] &&
            !m12_manifest_path_is_valid(c.last_save_path, M12_CONFIG_LAST_SAVE_SIZE)) {
            std::abort();
        }
    } else if (std::memcmp(&c, &s_base, sizeof c) != 0) {
        std::abort();
    }

    if (!fuzzfile::put(s_sync_manifest, data, size)) std::abort();
    if (M12_CloudSync_LoadManifest(&s_manifest) == 1) {
        if (s_manifest.entry_count < 0 || s_manifest.entry_count > M12_SYNC_MAX_ENTRIES) std::abort();
        for (int i = 0; i < s_manifest.entry_count; ++i) {
            if (!m12_sync_relative_path_is_safe(s_manifest.entries[i].relative_path)) std::abort();
        }
    }
    return 0;
}
