/*
 * Finds music files for a chosen soundtrack and holds the settings for ambient sound; it plays
 * nothing itself. Track lookup keeps no state and probes the disk anew for each call that gets
 * that far. The ambient half keeps one static record, whose setters for switch, context and folder
 * search for the matching file again, so the active path is simply read back. The record has no
 * lock, so calls that use it must not overlap between threads.
 */
#include "shared/audio/soundtrack_m11.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "shared/core/fsp_paths.h"
#include "platform/platform_core.h"

namespace {

// The resolved path is derived from enabled, context and folder, so code that changes one of them
// must call refresh_resolved_path. An empty folder selects the user's default directory; an empty
// resolved path means no file was found or wanted.
struct AmbientSettings {
    int enabled = 0;
    int volume = 40;
    int context = 0;
    char folder[512] = "";
    char resolved[768] = "";
};
AmbientSettings s_ambient;

const char *const k_context_labels[4] = {"None", "Underground", "Combat", "Quiet"};
const char *const k_context_stems[4] = {nullptr, "underground", "combat", "quiet"};

bool is_regular_file(const char *path) {
    struct stat st;
    return ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

void refresh_resolved_path() {
    // Cleared first, so that no early return leaves a stale path.
    s_ambient.resolved[0] = '\0';
    if (!s_ambient.enabled || s_ambient.context < 1 || s_ambient.context > 3) return;
    char folder[512];
    if (s_ambient.folder[0]) {
        std::snprintf(folder, sizeof folder, "%s", s_ambient.folder);
    } else if (!FSP_GetUserHiddenDir(folder, sizeof folder, "ambient")) {
        return;
    }
    // The order is the preference: .ogg wins over a .wav beside it. A file added later goes
    // unnoticed until a setter runs this search again.
    static const char *const k_exts[4] = {".ogg", ".mp3", ".wav", ".flac"};
    for (const char *ext : k_exts) {
        char path[sizeof s_ambient.resolved];
        const int n = std::snprintf(path, sizeof path, "%s/%s%s", folder,
                                    k_context_stems[s_ambient.context], ext);
        if (n < 0 || (size_t)n >= sizeof path) continue;
        if (is_regular_file(path)) {
            std::memcpy(s_ambient.resolved, path, (size_t)n + 1);
            return;
        }
    }
}

}  // namespace

const char *M11_Soundtrack_GetLabel(int kind) {
    switch (kind) {
    case M11_SOUNDTRACK_ORIGINAL: return "Original";
    case M11_SOUNDTRACK_REMASTERED: return "Remastered";
    case M11_SOUNDTRACK_CUSTOM: return "Custom Folder";
    default: return "";
    }
}

int M11_Soundtrack_IsValid(int kind) { return kind >= 0 && kind <= 2 ? 1 : 0; }

int M11_Soundtrack_GetDefaultCustomDir(char *buffer, size_t capacity) {
    if (!buffer || capacity == 0) return 0;
    if (!FSP_GetUserHiddenDir(buffer, capacity, "music")) {
        buffer[0] = '\0';
        return 0;
    }
    return 1;
}

// Only .wav is tried. The result is the path from FSP_ResolvePhysicalPath, not the joined one, and
// it is written only if it fits whole.
int probe_with_extensions(const char *folder, const char *name, char *result, size_t capacity) {
    if (!folder || !name || !result || capacity == 0) return 0;
    char path[1024];
    const int n = std::snprintf(path, sizeof path, "%s/%s%s", folder, name, ".wav");
    if (n < 0 || (size_t)n >= sizeof path || !is_regular_file(path)) return 0;
    char physical[FSP_PATH_MAX];
    if (!FSP_ResolvePhysicalPath(physical, sizeof physical, path)) return 0;
    const size_t len = std::strlen(physical);
    if (len >= capacity) return 0;
    std::memcpy(result, physical, len + 1);
    return 1;
}

int M11_Soundtrack_GetTrackPath(int kind, const char *track_name, const char *custom_folder,
                                char *result, size_t capacity) {
    // Emptied before any return, so it holds a path only with M11_TRACK_FOUND.
    if (result && capacity > 0) result[0] = '\0';
    if (kind == M11_SOUNDTRACK_ORIGINAL || !track_name || !*track_name) return M11_TRACK_NOT_WANTED;
    if (kind != M11_SOUNDTRACK_REMASTERED && kind != M11_SOUNDTRACK_CUSTOM) {
        return M11_TRACK_NOT_WANTED;
    }
    char folder[512];
    bool have_folder = false;
    if (kind == M11_SOUNDTRACK_REMASTERED) {
        // This path is relative, so it depends on the working directory.
        std::snprintf(folder, sizeof folder, "%s", "data/music/remastered");
        have_folder = true;
    } else if (custom_folder && *custom_folder) {
        const int n = std::snprintf(folder, sizeof folder, "%s", custom_folder);
        // A custom folder too long for the buffer counts as missing, since a cut path could name
        // another directory.
        have_folder = n >= 0 && (size_t)n < sizeof folder;
    } else {
        have_folder = FSP_GetUserHiddenDir(folder, sizeof folder, "music") != 0;
    }
    if (!result || capacity == 0) return M11_TRACK_MISSING;
    if (!have_folder) return M11_TRACK_MISSING;
    if (probe_with_extensions(folder, track_name, result, capacity)) return M11_TRACK_FOUND;
    result[0] = '\0';
    return M11_TRACK_MISSING;
}

void M11_Ambient_SetEnabled(int on) {
    s_ambient.enabled = on ? 1 : 0;
    refresh_resolved_path();
}

int M11_Ambient_GetEnabled(void) { return s_ambient.enabled; }

void M11_Ambient_SetVolume(int volume) {
    s_ambient.volume = volume < 0 ? 0 : (volume > 100 ? 100 : volume);
}

int M11_Ambient_GetVolume(void) { return s_ambient.volume; }

void M11_Ambient_SetContext(int context) {
    if (context < 0 || context > 3) context = 0;
    // Repeating the same context does no disk work, whereas SetEnabled and SetDirectory search
    // again even if nothing changed.
    if (context == s_ambient.context) return;
    s_ambient.context = context;
    refresh_resolved_path();
}

int M11_Ambient_GetContext(void) { return s_ambient.context; }

void M11_Ambient_SetDirectory(const char *folder) {
    if (folder && *folder) {
        std::snprintf(s_ambient.folder, sizeof s_ambient.folder, "%s", folder);
    } else {
        s_ambient.folder[0] = '\0';
    }
    refresh_resolved_path();
}

const char *M11_Ambient_GetDirectory(void) { return s_ambient.folder; }

const char *M11_Ambient_GetActivePath(void) { return s_ambient.resolved; }

const char *M11_Ambient_GetContextLabel(int context) {
    return context >= 0 && context <= 3 ? k_context_labels[context] : "None";
}

int M11_Ambient_ResolveContextName(int context, char *buffer, size_t capacity) {
    if (!buffer || capacity == 0) return 0;
    buffer[0] = '\0';
    // Context 0 has a null stem, which must not reach the %s below.
    if (context < 1 || context > 3) return 0;
    const int n = std::snprintf(buffer, capacity, "%s", k_context_stems[context]);
    if (n < 0 || (size_t)n >= capacity) {
        buffer[0] = '\0';
        return 0;
    }
    return 1;
}

void M11_Ambient_Tick(void) {}
