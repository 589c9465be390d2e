// Two readers of outside bytes in the launcher's dialogs. The path typed in
// place of a file dialog gets the input as text events (split at zero
// bytes; a lone 0x08 event is a backspace), then Enter or Esc: the typed
// path must never hold a control byte or pass 511 bytes, and its answer is
// applied as a dialog's. The art-pack check gets the input as a ".gkart"
// file: its status must agree with the file's first bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "launcher/model/artpack_admission_m12.h"
#include "fuzz/fuzz_file.h"
#include "fuzz/fuzz_home.h"
#include "launcher/model/launcher_dialogs_m12.h"
#include "launcher/model/startup_menu_m12.h"

static std::string s_pack;
static std::unique_ptr<M12StartupMenu> s_menu;

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    const std::string config = fuzzhome::make_config_home("fuzz-launcher-typed-path", "startup-menu.toml");
    setenv("GLIMMERAK_CONFIG_PATH", config.c_str(), 1);
    // No dialog program: the path is typed.
    setenv("PATH", fuzzhome::home().c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    s_pack = fuzzfile::scratch_path("fuzz-artpack", ".gkart");
    s_menu = std::make_unique<M12StartupMenu>();
    return 0;
}

static void check_typed(const M12StartupMenu &m) {
    const size_t n = strnlen(m.path_edit, sizeof m.path_edit);
    if (n > 511) std::abort();
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = (unsigned char)m.path_edit[i];
        if (c < 32 || c == 127) std::abort();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    M12StartupMenu &m = *s_menu;
    m = M12StartupMenu{};
    std::snprintf(m.data_dir, sizeof m.data_dir, "/fuzz");
    m12_begin_unicode_font_browse(&m);
    if (!M12_StartupMenu_TextEditActive(&m)) std::abort();
    const std::string text(reinterpret_cast<const char *>(data), size);
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = std::min(text.find('\0', at), text.size());
        const std::string event = text.substr(at, end - at);
        if (event == "\x08") {
            M12_StartupMenu_TextEditBackspace(&m);
        } else {
            M12_StartupMenu_ConsumeTextInput(&m, event.c_str());
        }
        check_typed(m);
        at = end + 1;
    }
    const bool accept = size == 0 || (data[size - 1] & 1);
    const std::string typed = m.path_edit;
    if (accept) {
        M12_StartupMenu_TextEditCommit(&m);
    } else {
        M12_StartupMenu_TextEditCancel(&m);
    }
    if (M12_StartupMenu_TextEditActive(&m) || !m.unicode_font_dialog_job) std::abort();
    const M12DialogJob &job = *m.unicode_font_dialog_job;
    const int32_t expected = accept && !typed.empty() ? 1 : 0;
    if (job.result != expected || (expected == 1 && typed != job.path)) std::abort();
    M12_StartupMenu_Update(&m);
    if (m.unicode_font_dialog_job || m.dialog_open) std::abort();
    if (expected == 1 && typed != m.unicode_font_path) std::abort();

    M12ArtpackAdmission report;
    if (!fuzzfile::put(s_pack, data, size)) return 0;
    const int admitted = M12_ArtpackAdmission_Check(s_pack.c_str(), &report);
    const bool gkar = size >= 8 && std::memcmp(data, "GKAR", 4) == 0;
    const bool zip = size >= 8 && std::memcmp(data, "PK\x03\x04", 4) == 0;
    if (admitted != (gkar || zip ? 1 : 0) || report.accepted != admitted) std::abort();
    if (size < 8 ? report.status != M12_ARTPACK_TOO_SMALL : report.size != (int64_t)size) std::abort();
    return 0;
}
