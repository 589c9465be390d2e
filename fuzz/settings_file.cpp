// Feeds arbitrary bytes to the settings loader as "startup-menu.toml", then
// checks that the settings settle: once saved (which drops the control
// characters a line cannot hold from string values), saving and loading
// again gives them back unchanged.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shared/settings/config_m12.h"
#include "fuzz/fuzz_file.h"
#include "fuzz/fuzz_home.h"

static std::string s_file;

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    unsetenv("GLIMMERAK_CONFIG_PATH");
    unsetenv("GLIMMERAK_DATA");
    unsetenv("GLIMMERAK_ORIGINALS_DIR");
    s_file = fuzzhome::make_config_home("fuzz-settings-home", M12_CONFIG_FILE_NAME);
    return 0;
}

static bool terminated(const char *text, size_t size) { return std::memchr(text, '\0', size) != nullptr; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (!fuzzfile::put(s_file, data, size)) return 0;
    M12Config first;
    M12_Config_Load(&first, nullptr);
    if (first.file_unreadable) return 0;
    if (!terminated(first.config_path, sizeof first.config_path) || !terminated(first.data_dir, sizeof first.data_dir) ||
        !terminated(first.last_save_path, sizeof first.last_save_path)) {
        std::abort();
    }
    if (M12_Config_Save(&first) != 1) std::abort();
    M12Config saved;
    M12_Config_Load(&saved, nullptr);
    if (M12_Config_Save(&saved) != 1) std::abort();
    M12Config again;
    M12_Config_Load(&again, nullptr);
    if (std::memcmp(&saved, &again, sizeof again) != 0) std::abort();
    return 0;
}
