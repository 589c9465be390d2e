// Feeds arbitrary bytes to the key-binding loader as "keybinds.ini", then
// checks that the bindings read are a fixed point: saved and loaded again
// over the defaults, they come back unchanged, and every action answers.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_file.h"
#include "shared/settings/key_bindings_m11.h"

static std::string s_home;
static std::string s_file;

// A file holding text that is not key bindings is kept beside it as
// "<file>.unreadable" (then "-2" … "-99"); they are cleared after each
// input, so the names never run out.
static void remove_kept_aside() {
    unlink((s_file + ".unreadable").c_str());
    for (int n = 2; n <= 99; ++n) unlink((s_file + ".unreadable-" + std::to_string(n)).c_str());
}

static void remove_home() {
    remove_kept_aside();
    unlink(s_file.c_str());
    unlink((s_file + ".tmp").c_str());
    rmdir((s_home + "/.glimmerak").c_str());
    rmdir(s_home.c_str());
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    const char *base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    char home[256];
    std::snprintf(home, sizeof home, "%s/fuzz-keys-home.XXXXXX", base);
    if (!mkdtemp(home)) std::abort();
    setenv("HOME", home, 1);
    s_home = home;
    s_file = M11_Input_GetConfigPath();
    if (s_file.empty()) std::abort();
    std::atexit(remove_home);
    return 0;
}

struct Bindings {
    int32_t primary[M11_KEY_ACTION_COUNT];
    int32_t secondary[M11_KEY_ACTION_COUNT];
};

static Bindings current() {
    Bindings b;
    for (int32_t a = 0; a < M11_KEY_ACTION_COUNT; ++a) {
        b.primary[a] = M11_Input_GetScancode(a);
        b.secondary[a] = M11_Input_GetSecondaryScancode(a);
        // Every bound scancode leads back to an action that holds it.
        for (int32_t code : {b.primary[a], b.secondary[a]}) {
            if (code == 0) continue;
            const int32_t owner = M11_Input_ActionForScancode(code);
            if (owner < 0 || owner > a) std::abort();
        }
    }
    return b;
}

static bool same(const Bindings &x, const Bindings &y) {
    for (int a = 0; a < M11_KEY_ACTION_COUNT; ++a) {
        if (x.primary[a] != y.primary[a] || x.secondary[a] != y.secondary[a]) return false;
    }
    return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (!fuzzfile::put(s_file, data, size)) return 0;
    M11_Input_SetDefaults();
    const Bindings defaults = current();
    const int read = M11_Input_Load();
    if (read != 1) {
        // Only a file with no binding of ours, kept aside, reads as no
        // file: the defaults stand.
        if (read != 0 || !same(defaults, current())) std::abort();
        remove_kept_aside();
        return 0;
    }
    remove_kept_aside();
    const Bindings loaded = current();
    if (M11_Input_Save() != 1) std::abort();
    M11_Input_SetDefaults();
    if (M11_Input_Load() != 1) std::abort();
    if (!same(loaded, current())) std::abort();
    return 0;
}
