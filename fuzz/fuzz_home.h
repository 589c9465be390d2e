// A private HOME for fuzz targets whose readers take their file from the
// per-user configuration folder: made once under /dev/shm (or /tmp), with
// the configuration folder inside, and removed when the fuzzer exits.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "shared/core/fsp_paths.h"

namespace fuzzhome {

inline std::string &home() {
    static std::string path;
    return path;
}

inline std::string &config_file() {
    static std::string path;
    return path;
}

// The loaders keep a file holding text that is not settings beside it as
// "<file>.unreadable" (then "-2" … "-99"); the fuzzer clears them after each
// input, so every input meets the same empty folder and the names never run
// out.
inline void remove_kept_aside(const std::string &file) {
    unlink((file + ".unreadable").c_str());
    for (int n = 2; n <= 99; ++n) unlink((file + ".unreadable-" + std::to_string(n)).c_str());
}

inline void remove_home() {
    char dir[FSP_PATH_MAX];
    remove_kept_aside(config_file());
    unlink(config_file().c_str());
    unlink((config_file() + ".tmp").c_str());
    if (FSP_GetUserConfigDir(dir, sizeof dir)) rmdir(dir);
    rmdir((home() + "/.config").c_str());
    rmdir(home().c_str());
}

// Points HOME at a fresh folder named after `stem` and returns the path of
// `file_name` in its configuration folder. Aborts when it cannot be made.
inline std::string make_config_home(const char *stem, const char *file_name) {
    const char *base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    char path[256];
    std::snprintf(path, sizeof path, "%s/%s.XXXXXX", base, stem);
    if (!mkdtemp(path)) std::abort();
    setenv("HOME", path, 1);
    unsetenv("XDG_CONFIG_HOME");
    // Both names exist before the exit hook is set, so they outlive it.
    home() = path;
    config_file().clear();
    std::atexit(remove_home);
    char dir[FSP_PATH_MAX];
    if (!FSP_GetUserConfigDir(dir, sizeof dir) || !FSP_CreateDirectoryRecursive(dir)) std::abort();
    config_file() = std::string(dir) + "/" + file_name;
    return config_file();
}

}  // namespace fuzzhome
