// Any bytes as an input script and as a key-binding file: validation,
// step reading and token mapping must neither crash nor read past the
// text, every step must be consumed (the cursor always moves forward or
// ends), and reading a binding file must leave every action readable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shared/settings/key_bindings_m11.h"
#include "host/script_input_m11.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    const char *script = text.c_str();  // stops at the first zero byte, as a script does

    char first[64];
    const int invalid = M11_BootProbeScript_Validate(script, first, sizeof first);
    if (invalid < 0 || std::strlen(first) >= sizeof first) std::abort();
    if (invalid > 0 && first[0] == '\0' && std::strchr(script, ',') == nullptr &&
        std::strlen(script) > 0 && std::strlen(script) <= 127 && script[0] != ' ' &&
        script[0] != '\t') {
        std::abort();  // a lone non-empty invalid step is always named
    }

    // Reading for the loop without a game view: a new-game click waits
    // (and stays), anything else moves on. Event steps are not pushed
    // without an event queue.
    const char *cursor = script;
    int32_t frames = 0, rt = 0, scan = 0, title = 0, menu = 0, pre = 0;
    for (size_t guard = 0; guard <= text.size() + 1; ++guard) {
        const char *before = cursor;
        const uint32_t token = m11_next_script_input(&cursor, &frames, &rt, &scan, &title, &menu,
                                                     &pre, nullptr, 0);
        if (token > 48 || frames < 0 || frames > M11_SCRIPT_WAIT_MAX) std::abort();
        if (cursor < before || cursor > script + std::strlen(script)) std::abort();
        if (*cursor == '\0') break;
        if (cursor == before) {
            if (!menu) std::abort();  // only the new-game click stays put
            break;
        }
    }

    m11_script_keycode_from_name(script);
    m11_map_script_token(script, std::strlen(script));

    M11_Input_SetDefaults();
    m11_input_parse(text.data(), text.size());
    for (int32_t a = 0; a < M11_KEY_ACTION_COUNT; ++a) {
        const int32_t sc = M11_Input_GetScancode(a);
        if (sc != 0 && M11_Input_ActionForScancode(sc) > a) std::abort();
    }
    return 0;
}
