// Feeds arbitrary bytes to the touch-layout reader, once from memory and
// once as "touch-layout.toml", checks that both agree, drives the hit tests
// and the editor over the result, and checks that a saved layout reads back
// the same (opacities to the two decimals the file keeps).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_home.h"
#include "shared/settings/touch_layout_m12.h"

static std::string s_file;

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    s_file = fuzzhome::make_config_home("fuzz-touch-home", M12_TOUCH_LAYOUT_FILE_NAME);
    return 0;
}

static bool same_zone(const M12TouchZone &a, const M12TouchZone &b) {
    if (a.x != b.x || a.y != b.y || a.width != b.width || a.height != b.height ||
        a.action != b.action || a.visible != b.visible) {
        return false;
    }
    if (std::strcmp(a.label, b.label) != 0) return false;
    const float tolerance = 0.0051f + std::fabs(a.opacity) * 1e-6f;
    return std::fabs(a.opacity - b.opacity) <= tolerance;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    M12TouchLayout from_memory;
    if (m12_touch_layout_parse(&from_memory, (const char *)data, size) != 1) std::abort();
    if (from_memory.zone_count < 0 || from_memory.zone_count > M12_TOUCH_MAX_ZONES) std::abort();
    for (int i = 0; i < from_memory.zone_count; ++i) {
        const M12TouchZone &z = from_memory.zones[i];
        if (z.action < 0 || z.action > 26 || !std::isfinite(z.opacity)) std::abort();
        if (z.label[M12_TOUCH_LABEL_SIZE - 1] != '\0') std::abort();
    }

    FILE *f = std::fopen(s_file.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    M12TouchLayout from_file;
    M12_TouchLayout_SetDefaults(&from_file);
    const int loaded = M12_TouchLayout_Load(&from_file);
    if (loaded != 1) {
        // Only a file with no layout line, kept aside, reads as no file:
        // the caller's layout stands.
        M12TouchLayout defaults;
        M12_TouchLayout_SetDefaults(&defaults);
        if (loaded != 0 || std::memcmp(&defaults, &from_file, sizeof from_file) != 0) std::abort();
        fuzzhome::remove_kept_aside(s_file);
        return 0;
    }
    if (std::memcmp(&from_memory, &from_file, sizeof from_file) != 0) std::abort();
    fuzzhome::remove_kept_aside(s_file);

    if (M12_TouchLayout_Save(&from_file) != 1) std::abort();
    M12TouchLayout again;
    if (M12_TouchLayout_Load(&again) != 1) std::abort();
    if (again.zone_count != from_file.zone_count ||
        std::strcmp(again.preset_name, from_file.preset_name) != 0) {
        std::abort();
    }
    for (int i = 0; i < again.zone_count; ++i) {
        if (!same_zone(again.zones[i], from_file.zones[i])) std::abort();
    }

    // Probe points and drag the zones around; nothing may escape.
    M12TouchLayoutEditor editor;
    M12_TouchLayoutEditor_Init(&editor);
    editor.layout = from_file;
    std::vector<uint8_t> pixels(64 * 40 * 4);
    for (size_t i = 0; i + 4 <= size && i < 64; i += 4) {
        const int x = (int)((int8_t)data[i]) * 24;
        const int y = (int)((int8_t)data[i + 1]) * 12;
        M12_TouchLayout_HitTest(&editor.layout, x, y);
        M12_TouchLayoutEditor_PointerDown(&editor, x, y);
        M12_TouchLayoutEditor_PointerMove(&editor, x + (int8_t)data[i + 2] * 1000,
                                          y + (int8_t)data[i + 3] * 1000);
        M12_TouchLayoutEditor_PointerUp(&editor);
        if (editor.selected_zone >= editor.layout.zone_count) std::abort();
    }
    M12_TouchLayoutEditor_Draw(&editor, pixels.data(), 64, 40);
    if (editor.layout.zone_count > 0) M12_TouchLayoutEditor_DeleteZone(&editor, 0);
    return 0;
}
