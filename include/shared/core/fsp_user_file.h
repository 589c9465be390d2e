// Opening the per-user files the program reads (settings, gamepad map,
// touch layout, key bindings, scan cache, message catalogues, art-pack
// manifests and pictures): without blocking, only when it is a regular file,
// and only when it is within the size limit of its kind, so that a FIFO, a
// link to a device or a huge file in its place can neither hang the program
// nor fill its memory. A refused file is named on standard error in one
// line, once per path, and remembered: the writers of these files leave it
// alone, and the program goes on with its defaults.
//
// Thread-safe: the scan worker reads the scan cache beside the main thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

// Size limits, one per kind: far above anything the program writes or a
// player would keep, far below what would hurt to read.
enum : uint64_t {
    FSP_USER_FILE_LIMIT_SETTINGS = 1u << 20,       // startup-menu.toml
    FSP_USER_FILE_LIMIT_GAMEPAD = 1u << 20,        // gamepad.toml and its profiles
    FSP_USER_FILE_LIMIT_TOUCH = 1u << 20,          // touch-layout.toml
    FSP_USER_FILE_LIMIT_KEY_BINDINGS = 1u << 20,   // keybinds.ini
    FSP_USER_FILE_LIMIT_SCAN_CACHE = 256u << 20,   // 262,144 entries of long paths fit
    FSP_USER_FILE_LIMIT_CATALOGUE = 16u << 20,     // a message catalogue
    FSP_USER_FILE_LIMIT_ART_MANIFEST = 1u << 20,   // an art pack's manifest, as art packs have always been read
    FSP_USER_FILE_LIMIT_ART_PICTURE = 64u << 20,   // an art pack's picture
};

enum : int {
    FSP_USER_FILE_OPENED = 1,
    FSP_USER_FILE_ABSENT = 0,       // nothing at the path (or no path)
    FSP_USER_FILE_REFUSED = -1,     // not a regular file, or over the limit: named on standard error
    FSP_USER_FILE_UNREADABLE = -2,  // there, but the system refused to open or read it
};

// Opens the file for binary reading into *out. `kind` names it in the
// message, e.g. "settings file". FSP_USER_FILE_OPENED or another result
// with *out null.
int FSP_OpenUserFile(const char *path, const char *kind, uint64_t limit, FILE **out);

// Reads the whole file (allocated with one zero byte after it; free with
// free()) and its size; null with *status (when given) saying why.
char *FSP_ReadUserFile(const char *path, const char *kind, uint64_t limit, size_t *size_out, int *status);

// 1 when this process refused or could not read the file at this path: a
// writer must not replace it.
int FSP_UserFileRefused(const char *path);
