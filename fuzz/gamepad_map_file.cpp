// Feeds arbitrary bytes to the gamepad mapping reader, once from memory and
// once as "gamepad.toml", and checks that both agree, that every value
// lies in its range, and that a saved map reads back unchanged.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_home.h"
#include "shared/settings/gamepad_map_m12.h"

static std::string s_file;

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    s_file = fuzzhome::make_config_home("fuzz-gamepad-home", M12_GAMEPAD_FILE_NAME);
    return 0;
}

static void check_ranges(const M12GamepadMap &m) {
    for (int a = 0; a < M12_GAMEPAD_ACTION_COUNT; ++a) {
        const M12GamepadActionBinding &b = m.actions[a];
        if (b.action != a) std::abort();
        if (b.primary < -1 || b.primary > 20 || b.secondary < -1 || b.secondary > 20) std::abort();
        if (M12_GamepadMap_ActionForButton(&m, b.primary) > a && b.primary != -1) std::abort();
    }
    for (const M12GamepadAxisConfig &c : m.axes) {
        if (c.role < 0 || c.role > 3) std::abort();
        if (c.deadzone < 500 || c.deadzone > 16000) std::abort();
        if (c.sensitivity < 1 || c.sensitivity > 10) std::abort();
        if (c.inverted != 0 && c.inverted != 1) std::abort();
        for (int32_t raw : {-32768, -1, 0, 1, 32767}) {
            const int32_t v = M12_GamepadAxis_Process(&c, raw);
            if (v < -32767 || v > 32767) std::abort();
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    M12GamepadMap from_memory;
    if (m12_gamepad_map_parse(&from_memory, (const char *)data, size) != 1) std::abort();
    check_ranges(from_memory);

    FILE *f = std::fopen(s_file.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    M12GamepadMap from_file;
    const int loaded = M12_GamepadMap_Load(&from_file);
    if (loaded != 1) {
        // Only a file with no binding of ours, kept aside, reads as no
        // file: the defaults stand.
        M12GamepadMap defaults;
        M12_GamepadMap_SetDefaults(&defaults);
        if (loaded != 0 || std::memcmp(&defaults, &from_file, sizeof from_file) != 0) std::abort();
        fuzzhome::remove_kept_aside(s_file);
        return 0;
    }
    if (std::memcmp(&from_memory, &from_file, sizeof from_file) != 0) std::abort();
    fuzzhome::remove_kept_aside(s_file);

    if (M12_GamepadMap_Save(&from_file) != 1) std::abort();
    M12GamepadMap again;
    if (M12_GamepadMap_Load(&again) != 1) std::abort();
    if (std::memcmp(&again, &from_file, sizeof again) != 0) std::abort();
    return 0;
}
