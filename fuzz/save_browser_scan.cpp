// The save browser's look into the player's save files: the fuzzed bytes
// under each kind of save name in the data folder, then one scan. Every
// file is listed once with a summary, and only a title A file may be
// loadable; a program-named title A file that is a whole quick save is.
// The quick-resume check of each file offers only title A's saves, and a
// whole quick save under a program-named title A name.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz/fuzz_file.h"
#include "fuzz/fuzz_home.h"
#include "shared/core/gk_bytes.h"
#include "launcher/model/quick_resume_m12.h"
#include "launcher/model/save_browser_m12.h"

static const char *const k_names[] = {"TKGAME.DAT",        "glimmerak-tk1-save.sav", "glimmerak-tk1-tk1save.sav",
                                      "RQZGAME.DAT",       "WMSave01.dat",           "zorva_save_03.dat",
                                      "glimmerak-zorva-save.sav"};
static std::string s_data;
static std::unique_ptr<M12SaveBrowser> s_browser;

static void remove_data() {
    for (const char *name : k_names) unlink((s_data + "/" + name).c_str());
    rmdir(s_data.c_str());
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzzhome::make_config_home("fuzz-save-browser", "startup-menu.toml");
    unsetenv("XDG_DATA_HOME");
    s_data = fuzzhome::home() + "/data";
    if (mkdir(s_data.c_str(), 0755) != 0) std::abort();
    std::atexit(remove_data);
    s_browser = std::make_unique<M12SaveBrowser>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    for (const char *name : k_names) {
        if (!fuzzfile::put(s_data + "/" + name, data, size)) std::abort();
    }
    M12SaveBrowser &b = *s_browser;
    const size_t n = sizeof k_names / sizeof k_names[0];
    if (M12_SaveBrowser_Scan(&b, s_data.c_str()) != (int32_t)n) std::abort();
    const bool quick = size >= 16 && std::memcmp(data, "GKM11QS1", 8) == 0 && gk_le32(data + 8) != 0 &&
                       (uint64_t)gk_le32(data + 8) + 16 == size;
    for (size_t i = 0; i < n; ++i) {
        const M12SaveBrowserEntry &e = b.saves[i];
        if (!e.valid || !e.title[0] || e.size != size) std::abort();
        if (e.loadable && std::strcmp(e.game_id, "tk1") != 0) std::abort();
        if (std::strncmp(e.file_name, "glimmerak-tk1", 13) == 0 && quick && !e.loadable) std::abort();
        char id[32] = "junk";
        const int resumable = m12_infer_quick_resume_game_id(nullptr, e.path, id);
        if (resumable ? std::strcmp(id, "tk1") != 0 : id[0] != '\0') std::abort();
        if (std::strncmp(e.file_name, "glimmerak-tk1", 13) == 0 && quick && !resumable) std::abort();
    }
    return 0;
}
