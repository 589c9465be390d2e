/*
 * Keeps a settings file and game saves matched between the program's own folders and one sync
 * root, using a JSON manifest in that root as the record of the last pass. A pass loads the
 * manifest, or seeds one from local files, compares each entry's times and CRCs with the disk,
 * copies one way or the other, then records the new state and saves. The root, the on/off switch
 * and the policy are shared module state, and the root is settled on first use. Relative paths are
 * vetted before they are joined to a folder, and manifest work needs an absolute root.
 */
#include "shared/settings/cloud_sync_m12.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "shared/core/asset_file_io.h"
#include "shared/settings/config_json_m12.h"
#include "shared/core/fsp_paths.h"
#include "platform/platform_core.h"

namespace {

int g_enabled = 0;
int32_t g_policy = 0;
// An empty string means no root has been settled yet; decide_root() fills it when it is first
// needed.
char g_syncDir[M12_SYNC_DIR_SIZE] = "";

// These names become the folders under saves/ in the sync root and, on a first pass, the local
// save folders that are searched.
const char *const kTitleFolders[] = {"tk1", "rqz", "tk2", "zorva", "veskar"};
constexpr char kManifestName[] = "manifest.json";
constexpr char kSettingsName[] = "startup-menu.toml";
constexpr size_t kBlock = 8192;

// Settles the root once: a value already set wins, then the environment variable, then the hidden
// folder, then a relative fallback. An environment value too long for the buffer is not cut short,
// since that would name a different folder; the root stays empty and the result is false.
bool decide_root() {
    if (g_syncDir[0]) return true;
    const char *env = PLAT_getenv("GLIMMERAK_SYNC_DIR");
    if (env && env[0]) {
        if (std::strlen(env) < sizeof g_syncDir) std::snprintf(g_syncDir, sizeof g_syncDir, "%s", env);
    } else if (!FSP_GetUserHiddenDir(g_syncDir, sizeof g_syncDir, "sync")) {
        // This fallback has no leading slash, so root_absolute() refuses it and a pass ends with
        // M12_SYNC_ROOT_NOT_USABLE instead of writing below the current directory.
        std::snprintf(g_syncDir, sizeof g_syncDir, "%s", ".glimmerak/sync");
    }
    return g_syncDir[0] != '\0';
}

bool root_absolute() { return decide_root() && g_syncDir[0] == '/'; }

void make_title_folders() {
    M12_CloudSync_EnsureDir(g_syncDir);
    char path[FSP_PATH_MAX];
    for (const char *t : kTitleFolders) {
        if (std::snprintf(path, sizeof path, "%s/saves/%s", g_syncDir, t) < (int)sizeof path) {
            M12_CloudSync_EnsureDir(path);
        }
    }
}

// False also when the joined path would not fit, so callers never open a shortened name.
bool manifest_path(char *out, size_t size) {
    return root_absolute() &&
           std::snprintf(out, size, "%s/%s", g_syncDir, kManifestName) < (int)size;
}

// Builds the table for the reflected CRC-32 on first use, one entry per byte value. For i = 128,
// seven shifts bring c down to 1 and the eighth step gives 0xEDB88320, so table[128] is the
// polynomial itself.
const uint32_t *crc_table() {
    static uint32_t table[256];
    static bool built = false;
    if (!built) {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        built = true;
    }
    return table;
}

// Works on the raw running value, so a file can be fed block by block. The caller starts with all
// bits set and inverts the result once, after the last block.
uint32_t crc_update(uint32_t crc, const unsigned char *p, size_t n) {
    const uint32_t *t = crc_table();
    for (size_t i = 0; i < n; ++i) crc = t[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

uint32_t now_seconds() { return static_cast<uint32_t>(std::time(nullptr)); }

void write_json_string(std::FILE *f, const char *text) { m12_json_write_string(f, text); }

// The path after the first ':'. The writer escapes a quote in a path, so
// a quoted value is decoded as the JSON string it is (a path holding a
// quote would otherwise come back with a backslash and be dropped); an
// unquoted value is taken up to trailing commas and quotes.
void path_value(const char *line, char *out, size_t size) {
    // Cleared first so that a line without a colon yields an empty path, which the manifest loader
    // then drops as not safe.
    out[0] = '\0';
    const char *p = std::strchr(line, ':');
    if (!p) return;
    ++p;
    while (*p == ' ') ++p;
    if (*p == '"') {
        m12_json_read_string_content(p, out, size);
        return;
    }
    std::snprintf(out, size, "%s", p);
    size_t n = std::strlen(out);
    while (n > 0 && (out[n - 1] == ',' || out[n - 1] == '"')) out[--n] = '\0';
}

// Parsing stops at the first character that is not a digit, so the trailing comma in "localCrc":
// 123, needs no handling. A line without a colon or digits gives 0.
uint32_t number_value(const char *line) {
    const char *p = std::strchr(line, ':');
    if (!p) return 0;
    ++p;
    while (*p == ' ' || *p == '\t') ++p;
    return static_cast<uint32_t>(std::strtoull(p, nullptr, 10));
}

// The closing quote must follow the key directly, so a longer key that merely begins with it does
// not match. Reading line[1 + n] stays inside the string because strncmp has already matched n
// characters there.
bool starts_with_key(const char *line, const char *key) {
    size_t n = std::strlen(key);
    return line[0] == '"' && std::strncmp(line + 1, key, n) == 0 && line[1 + n] == '"';
}

// Takes what is on disk now as the entry's new baseline. A missing side is recorded as time 0 and
// CRC 0; an entry whose path cannot be resolved keeps its old values.
void refresh_entry(M12SyncEntry *e) {
    char local[FSP_PATH_MAX];
    char sync[FSP_PATH_MAX];
    if (!m12_resolve_path(e->relative_path, local, sizeof local, sync, sizeof sync)) return;
    e->local_timestamp = M12_CloudSync_FileModTime(local);
    e->sync_timestamp = M12_CloudSync_FileModTime(sync);
    e->local_crc = e->local_timestamp ? M12_CloudSync_FileCrc(local) : 0;
    e->sync_crc = e->sync_timestamp ? M12_CloudSync_FileCrc(sync) : 0;
    e->conflict = 0;
}

bool has_path(const M12SyncManifest &m, const char *path) {
    for (int i = 0; i < m.entry_count; ++i) {
        if (std::strcmp(m.entries[i].relative_path, path) == 0) return true;
    }
    return false;
}

// The slot is zeroed before use, because TrackPath removal only lowers the count and leaves old
// data behind it. Returns false without touching the list when it is full or the path is too long.
bool append_entry(M12SyncManifest *m, const char *path) {
    if (m->entry_count >= M12_SYNC_MAX_ENTRIES || std::strlen(path) >= M12_SYNC_PATH_SIZE) {
        return false;
    }
    M12SyncEntry *e = &m->entries[m->entry_count++];
    std::memset(e, 0, sizeof *e);
    std::snprintf(e->relative_path, sizeof e->relative_path, "%s", path);
    return true;
}

// Adds the .sav files found directly in local_dir, without descending into subfolders, and returns
// how many were new. The match is case sensitive, files already listed are skipped, and a folder
// that cannot be opened counts as having none.
int discover_into(M12SyncManifest *m, const char *prefix, const char *local_dir) {
    DIR *dir = ::opendir(local_dir);
    if (!dir) return 0;
    int added = 0;
    char rel[FSP_PATH_MAX];
    char full[FSP_PATH_MAX];
    while (m->entry_count < M12_SYNC_MAX_ENTRIES) {
        const struct dirent *d = ::readdir(dir);
        if (!d) break;
        size_t n = std::strlen(d->d_name);
        if (n < 4 || std::strcmp(d->d_name + n - 4, ".sav") != 0) continue;
        if (std::snprintf(rel, sizeof rel, "%s/%s", prefix, d->d_name) >= (int)sizeof rel) continue;
        if (!m12_sync_relative_path_is_safe(rel) || has_path(*m, rel)) continue;
        if (!append_entry(m, rel)) continue;
        M12SyncEntry *e = &m->entries[m->entry_count - 1];
        std::snprintf(full, sizeof full, "%s/%s", local_dir, d->d_name);
        e->local_timestamp = M12_CloudSync_FileModTime(full);
        e->local_crc = e->local_timestamp ? M12_CloudSync_FileCrc(full) : 0;
        ++added;
    }
    ::closedir(dir);
    return added;
}

// A failed load can return before it has cleared the record, so it is wiped here to give callers a
// valid empty list.
void load_or_empty(M12SyncManifest *m) {
    if (!M12_CloudSync_LoadManifest(m)) std::memset(m, 0, sizeof *m);
}

// The manifest record is large (about 70 KiB); operations keep one each on
// the heap rather than the stack.
struct ManifestBox {
    // Null when memory runs out, so every user tests box.m before touching it.
    M12SyncManifest *m = static_cast<M12SyncManifest *>(std::calloc(1, sizeof(M12SyncManifest)));
    ~ManifestBox() { std::free(m); }
    ManifestBox() = default;
    // Copying is disabled because two boxes holding the same pointer would free it twice.
    ManifestBox(const ManifestBox &) = delete;
    ManifestBox &operator=(const ManifestBox &) = delete;
};

// Push copies local to sync root, pull copies sync root to local.
enum Direction { kNone, kPush, kPull, kConflict };

// What one entry needs. A side has changed since the last pass when its
// time or its content differs from the record. Only a change on both sides
// (or a state the record cannot explain, such as a file never synced
// present on both sides) is a conflict for the policy.
Direction decide(const M12SyncEntry &e, uint32_t L, uint32_t S, uint32_t C, uint32_t SC) {
    // Time 0 stands for a missing file. A file missing on one side is restored from the other, so
    // deleting one copy does not delete the other.
    if (L == 0 && S == 0) return kNone;
    if (S == 0) return kPush;
    if (L == 0) return kPull;
    // Equal content needs no copy even when the times differ.
    if (C == SC) return kNone;
    // If the record holds local time 100, CRC 7 and sync time 105, CRC 7, then finding local at
    // 200, CRC 9 with sync unchanged gives a push.
    const bool local_changed = L != e.local_timestamp || C != e.local_crc;
    const bool sync_changed = S != e.sync_timestamp || SC != e.sync_crc;
    if (local_changed && !sync_changed) return kPush;
    if (sync_changed && !local_changed) return kPull;
    // Also reached when neither side changed but their contents differ. That keeps a conflict
    // alive: a pass stopped by policy records both differing sides, and the next pass still lands
    // here.
    return kConflict;
}

}  // namespace

// A null config only switches syncing off; the folder and policy keep their values.
void M12_CloudSync_ApplyConfig(const M12Config *config) {
    if (!config) {
        g_enabled = 0;
        return;
    }
    g_enabled = config->cloud_sync_enabled ? 1 : 0;
    if (config->cloud_sync_dir[0]) {
        std::snprintf(g_syncDir, sizeof g_syncDir, "%s", config->cloud_sync_dir);
        if (g_syncDir[0] == '/') M12_CloudSync_EnsureDir(g_syncDir);
    } else {
        // Clearing the folder makes the next decide_root() consult the environment and the default
        // again.
        g_syncDir[0] = '\0';
    }
    g_policy = config->cloud_sync_policy;
}

void M12_CloudSync_SetEnabled(int enabled) { g_enabled = enabled ? 1 : 0; }
int M12_CloudSync_IsEnabled(void) { return g_enabled; }
void M12_CloudSync_SetPolicy(int32_t policy) { g_policy = policy; }
int32_t M12_CloudSync_GetPolicy(void) { return g_policy; }

// Returns the shared buffer itself, so its text changes when the root is set again. It is empty if
// no root could be settled.
const char *M12_CloudSync_GetSyncDir(void) {
    decide_root();
    return g_syncDir;
}

int M12_CloudSync_SetSyncDir(const char *path) {
    if (path && path[0]) {
        std::snprintf(g_syncDir, sizeof g_syncDir, "%s", path);
    } else {
        g_syncDir[0] = '\0';
        decide_root();
    }
    if (g_syncDir[0] == '/') make_title_folders();
    return 1;
}

// A result of 1 means only that a path was given, not that the folder now exists. Code that needs
// a working root tests it with M12_CloudSync_IsSyncRootUsable().
int M12_CloudSync_EnsureDir(const char *path) {
    if (!path || !path[0]) return 0;
    FSP_CreateDirectoryRecursive(path);
    return 1;
}

// Whole seconds, with 0 for a file that cannot be examined; decide() relies on that 0 to mean
// missing.
uint32_t M12_CloudSync_FileModTime(const char *path) {
    struct stat st;
    if (!path || ::stat(path, &st) != 0) return 0;
    return static_cast<uint32_t>(st.st_mtime);
}

// The standard CRC-32: the nine bytes "123456789" give 0xCBF43926. Empty input gives 0, as it does
// in M12_CloudSync_FileCrc().
uint32_t M12_CloudSync_Crc32(const void *data, size_t size) {
    if (!data || size == 0) return 0;
    return crc_update(0xFFFFFFFFu, static_cast<const unsigned char *>(data), size) ^ 0xFFFFFFFFu;
}

// Gives the same value as M12_CloudSync_Crc32() over the whole content without holding it in
// memory. The result is 0 for a file that cannot be opened as well as for an empty one.
uint32_t M12_CloudSync_FileCrc(const char *path) {
    std::FILE *f = path ? asset_open_regular_file(path) : nullptr;
    if (!f) return 0;
    unsigned char block[kBlock];
    uint32_t crc = 0xFFFFFFFFu;
    size_t total = 0;
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, f)) > 0) {
        crc = crc_update(crc, block, n);
        total += n;
    }
    std::fclose(f);
    return total ? crc ^ 0xFFFFFFFFu : 0;
}

// Carries over the source's permission bits, or uses 0600 if they cannot be read, and creates the
// destination's parent folder first. The output is committed only after every block was read and
// written; otherwise it is aborted and 0 is returned.
int M12_CloudSync_CopyFile(const char *source, const char *destination) {
    if (!source || !destination || !destination[0]) return 0;
    std::FILE *in = asset_open_regular_file(source);
    if (!in) return 0;
    struct stat st;
    unsigned mode = (::fstat(::fileno(in), &st) == 0) ? (st.st_mode & 0777) : 0600;
    char parent[FSP_PATH_MAX];
    if (FSP_ParentDir(parent, sizeof parent, destination) && parent[0]) {
        M12_CloudSync_EnsureDir(parent);
    }
    AssetOutFile out;
    if (!asset_out_file_open_ex(&out, destination, mode, 1)) {
        std::fclose(in);
        return 0;
    }
    unsigned char block[kBlock];
    size_t n;
    bool ok = true;
    while (ok && (n = std::fread(block, 1, sizeof block, in)) > 0) {
        ok = asset_out_file_write(&out, block, n) == 1;
    }
    // fread() returns 0 both at the end and on an error. Without this test, a read that failed
    // halfway would be committed as a complete file.
    if (std::ferror(in)) ok = false;
    std::fclose(in);
    if (!ok) {
        asset_out_file_abort(&out);
        return 0;
    }
    return asset_out_file_commit(&out);
}

// Only inspects the folder and never creates it, so a root that is absent, for example on an
// unmounted volume, counts as not usable.
int M12_CloudSync_IsSyncRootUsable(void) {
    if (!root_absolute()) return 0;
    struct stat st;
    if (::stat(g_syncDir, &st) != 0 || !S_ISDIR(st.st_mode)) return 0;
    return ::access(g_syncDir, W_OK) == 0 ? 1 : 0;
}

// Reports the first test that fails, and the order matters: the directory test reads the st that
// the stat() just before it filled in.
void M12_CloudSync_GetBoundaryTag(char *buffer, size_t size) {
    if (!buffer || size == 0) return;
    const char *word = "ENABLED_OK";
    struct stat st;
    if (!g_enabled) {
        word = "DISABLED";
    } else if (!decide_root()) {
        word = "ENABLED_NO_ROOT";
    } else if (g_syncDir[0] != '/') {
        word = "ENABLED_RELATIVE_ROOT";
    } else if (::stat(g_syncDir, &st) != 0) {
        word = "ENABLED_NO_ROOT";
    } else if (!S_ISDIR(st.st_mode)) {
        word = "ENABLED_NOT_A_DIR";
    } else if (::access(g_syncDir, W_OK) != 0) {
        word = "ENABLED_UNWRITABLE";
    }
    std::snprintf(buffer, size, "%s", word);
}

int M12_CloudSync_RunIfEnabled(int flags, M12SyncResult *result) {
    // Cleared before any early return, so the caller sees zero counts when nothing ran.
    if (result) std::memset(result, 0, sizeof *result);
    if (!g_enabled) return 1;
    // This check comes before M12_CloudSync_Run(), which would create the root's folders. Here the
    // root must already exist.
    if (!M12_CloudSync_IsSyncRootUsable()) return M12_SYNC_ROOT_NOT_USABLE;
    return M12_CloudSync_Run(flags, result);
}

// Returns 0 for a completed pass and an M12_SYNC code otherwise. The counts in result cover copies
// that succeeded; a failed copy adds nothing and does not end the pass.
int M12_CloudSync_Run(int flags, M12SyncResult *result) {
    if (!decide_root()) return M12_SYNC_NO_ROOT;
    if (g_syncDir[0] != '/') return M12_SYNC_ROOT_NOT_USABLE;
    make_title_folders();
    ManifestBox box;
    if (!box.m) return M12_SYNC_MANIFEST_WRITE_FAILED;
    M12SyncManifest &m = *box.m;
    if (!M12_CloudSync_LoadManifest(&m)) {
        std::memset(&m, 0, sizeof m);
        char local[FSP_PATH_MAX];
        char sync[FSP_PATH_MAX];
        if (m12_resolve_path(kSettingsName, local, sizeof local, sync, sizeof sync) &&
            M12_CloudSync_FileModTime(local) && append_entry(&m, kSettingsName)) {
            // The list was emptied just above, so the entry just appended is number 0.
            m.entries[0].local_timestamp = M12_CloudSync_FileModTime(local);
            m.entries[0].local_crc = M12_CloudSync_FileCrc(local);
        }
        for (const char *t : kTitleFolders) {
            char prefix[64];
            char sub[64];
            char dir[FSP_PATH_MAX];
            std::snprintf(prefix, sizeof prefix, "saves/%s", t);
            std::snprintf(sub, sizeof sub, "saves/%s", t);
            if (FSP_GetUserHiddenDirOrLocal(dir, sizeof dir, sub)) discover_into(&m, prefix, dir);
        }
    }
    M12SyncResult local_result{};
    M12SyncResult *r = result ? result : &local_result;
    std::memset(r, 0, sizeof *r);
    int conflicts = 0;
    for (int i = 0; i < m.entry_count; ++i) {
        M12SyncEntry &e = m.entries[i];
        char local[FSP_PATH_MAX];
        char sync[FSP_PATH_MAX];
        if (!m12_sync_relative_path_is_safe(e.relative_path) ||
            !m12_resolve_path(e.relative_path, local, sizeof local, sync, sizeof sync)) {
            // An entry that cannot be turned into two full paths is counted and passed over, while
            // the rest of the list is still handled.
            ++r->skipped_unsafe;
            continue;
        }
        const uint32_t L = M12_CloudSync_FileModTime(local);
        const uint32_t S = M12_CloudSync_FileModTime(sync);
        const uint32_t C = L ? M12_CloudSync_FileCrc(local) : 0;
        const uint32_t SC = S ? M12_CloudSync_FileCrc(sync) : 0;
        Direction d = decide(e, L, S, C, SC);
        if (d == kConflict) {
            switch (g_policy) {
            case M12_SYNC_POLICY_LOCAL: d = kPush; break;
            case M12_SYNC_POLICY_ROOT: d = kPull; break;
            case M12_SYNC_POLICY_STOP:
                ++conflicts;
                d = kNone;
                break;
            // Any other policy lets the newer file win, and a tie goes to the local one: L = 200
            // against S = 150 pushes, and so does 200 against 200.
            default: d = L >= S ? kPush : kPull; break;
            }
        }
        // Under the stop policy the first conflict ends every copy of the pass.
        if (conflicts > 0) continue;
        // The flags limit which way files may move, so an entry that needs a pull stays as it is
        // in a push-only pass. Copies made before a stopping conflict are kept.
        if (d == kPush && (flags & M12_SYNC_PUSH)) {
            if (M12_CloudSync_CopyFile(local, sync)) ++r->pushed;
        } else if (d == kPull && (flags & M12_SYNC_PULL)) {
            if (M12_CloudSync_CopyFile(sync, local)) ++r->pulled;
        }
    }
    // Must follow the copies, since each one gives its destination a new time. With the old record
    // left in place, a later local edit would look like a change on both sides and become a
    // conflict.
    for (int i = 0; i < m.entry_count; ++i) {
        if (m12_sync_relative_path_is_safe(m.entries[i].relative_path)) refresh_entry(&m.entries[i]);
    }
    m.last_full_sync = now_seconds();
    if (!M12_CloudSync_SaveManifest(&m)) return M12_SYNC_MANIFEST_WRITE_FAILED;
    // A failed manifest save has already returned its own code, so it takes precedence over a
    // conflict.
    return (conflicts > 0 && g_policy == M12_SYNC_POLICY_STOP) ? M12_SYNC_CONFLICT : 0;
}

int M12_CloudSync_DiscoverSaveFiles(const char *relative_prefix, const char *local_dir) {
    if (!local_dir || !m12_sync_relative_path_is_safe(relative_prefix) || !root_absolute()) return 0;
    ManifestBox box;
    if (!box.m) return 0;
    load_or_empty(box.m);
    int added = discover_into(box.m, relative_prefix, local_dir);
    if (added > 0) M12_CloudSync_SaveManifest(box.m);
    return added;
}

// Adding a path that is already listed changes nothing but still rewrites the manifest.
int M12_CloudSync_TrackPath(const char *relative_path, int add) {
    if (!m12_sync_relative_path_is_safe(relative_path)) return 0;
    ManifestBox box;
    if (!box.m) return 0;
    M12SyncManifest &m = *box.m;
    load_or_empty(&m);
    if (add) {
        if (!has_path(m, relative_path)) append_entry(&m, relative_path);
    } else {
        // Closes the gap in place and keeps the order: removing b from a, b, c moves c from index
        // 2 to 1 and leaves a count of 2.
        int kept = 0;
        for (int i = 0; i < m.entry_count; ++i) {
            if (std::strcmp(m.entries[i].relative_path, relative_path) == 0) continue;
            if (kept != i) m.entries[kept] = m.entries[i];
            ++kept;
        }
        m.entry_count = kept;
    }
    return M12_CloudSync_SaveManifest(&m);
}

// Returns the recorded modification time of the copy in the sync root, not the clock time of the
// pass. Untracked paths and an unreadable manifest give 0.
uint32_t M12_CloudSync_GetLastSyncTime(const char *relative_path) {
    if (!m12_sync_relative_path_is_safe(relative_path)) return 0;
    ManifestBox box;
    if (!box.m || !M12_CloudSync_LoadManifest(box.m)) return 0;
    for (int i = 0; i < box.m->entry_count; ++i) {
        if (std::strcmp(box.m->entries[i].relative_path, relative_path) == 0) {
            return box.m->entries[i].sync_timestamp;
        }
    }
    return 0;
}

// Compares times only and reads no file content, so a file rewritten with identical bytes also
// counts as needing a sync. Without a manifest the answer is 1; without an absolute root it is 0.
int M12_CloudSync_NeedsSync(void) {
    if (!root_absolute()) return 0;
    ManifestBox box;
    if (!box.m || !M12_CloudSync_LoadManifest(box.m)) return 1;
    for (int i = 0; i < box.m->entry_count; ++i) {
        const M12SyncEntry &e = box.m->entries[i];
        char local[FSP_PATH_MAX];
        char sync[FSP_PATH_MAX];
        if (!m12_sync_relative_path_is_safe(e.relative_path) ||
            !m12_resolve_path(e.relative_path, local, sizeof local, sync, sizeof sync)) {
            return 1;
        }
        if (M12_CloudSync_FileModTime(local) != e.local_timestamp ||
            M12_CloudSync_FileModTime(sync) != e.sync_timestamp) {
            return 1;
        }
    }
    return 0;
}

// Accepts the present state of both sides as the baseline without copying anything. Edits made
// before this call no longer count as changes, though sides that differ still reach decide() as a
// conflict.
int M12_CloudSync_RescanManifest(void) {
    if (!root_absolute()) return 0;
    ManifestBox box;
    if (!box.m) return 0;
    load_or_empty(box.m);
    for (int i = 0; i < box.m->entry_count; ++i) {
        if (m12_sync_relative_path_is_safe(box.m->entries[i].relative_path)) {
            refresh_entry(&box.m->entries[i]);
        }
    }
    box.m->last_full_sync = now_seconds();
    return M12_CloudSync_SaveManifest(box.m);
}

// Reads line by line and depends on the layout M12_CloudSync_SaveManifest() writes, with one key
// per line; it is not a general JSON parser. On a return of 0 the caller's record has not been
// touched.
int M12_CloudSync_LoadManifest(M12SyncManifest *manifest) {
    char path[FSP_PATH_MAX];
    if (!manifest || !manifest_path(path, sizeof path)) return 0;
    std::FILE *f = asset_open_regular_file(path);
    if (!f) return 0;
    std::memset(manifest, 0, sizeof *manifest);
    char raw[512];
    bool in_entries = false;
    M12SyncEntry current{};
    while (std::fgets(raw, sizeof raw, f)) {
        size_t len = std::strlen(raw);
        // The rest of an over-long line is dropped, never read as a line.
        if (len == sizeof raw - 1 && raw[len - 1] != '\n') {
            // For a line of 600 characters, fgets() delivers the first 511 and this loop consumes
            // the rest up to the newline.
            int c;
            while ((c = std::fgetc(f)) != EOF && c != '\n') {
            }
        }
        char *line = raw;
        while (*line == ' ' || *line == '\t') ++line;
        len = std::strlen(line);
        while (len > 0 && (line[len - 1] == ' ' || line[len - 1] == '\t' || line[len - 1] == '\r' ||
                           line[len - 1] == '\n')) {
            line[--len] = '\0';
        }
        if (!in_entries) {
            if (starts_with_key(line, "lastFullSync")) manifest->last_full_sync = number_value(line);
            if (starts_with_key(line, "entries") && std::strchr(line, '[')) in_entries = true;
            continue;
        }
        if (std::strchr(line, ']')) {
            in_entries = false;
            continue;
        }
        // Once the list is full, further entries are read past and dropped.
        if (manifest->entry_count >= M12_SYNC_MAX_ENTRIES) continue;
        if (starts_with_key(line, "relativePath")) {
            path_value(line, current.relative_path, sizeof current.relative_path);
            // Leaving here skips the brace test below, so a } inside a file name does not close
            // the entry early.
            continue;
        }
        if (starts_with_key(line, "localTimestamp")) {
            current.local_timestamp = number_value(line);
        } else if (starts_with_key(line, "syncTimestamp")) {
            current.sync_timestamp = number_value(line);
        } else if (starts_with_key(line, "localCrc")) {
            current.local_crc = number_value(line);
        } else if (starts_with_key(line, "syncCrc")) {
            current.sync_crc = number_value(line);
        } else if (starts_with_key(line, "conflict")) {
            current.conflict = static_cast<int32_t>(number_value(line));
        }
        // The writer closes an entry on a line of its own, so any line with
        // the closing brace completes the current entry.
        if (std::strchr(line, '}')) {
            // An entry that had no relativePath line is dropped here too, because an empty path
            // does not pass.
            if (m12_sync_relative_path_is_safe(current.relative_path)) {
                manifest->entries[manifest->entry_count++] = current;
            }
            // Reset so that a field missing from the next entry reads as 0 instead of inheriting
            // this one's value.
            current = M12SyncEntry{};
        }
    }
    std::fclose(f);
    return 1;
}

// Checks the count and every path before opening the output, so a refused record leaves the
// existing manifest alone.
int M12_CloudSync_SaveManifest(const M12SyncManifest *manifest) {
    char path[FSP_PATH_MAX];
    if (!manifest || !manifest_path(path, sizeof path)) return 0;
    if (manifest->entry_count < 0 || manifest->entry_count > M12_SYNC_MAX_ENTRIES) return 0;
    for (int i = 0; i < manifest->entry_count; ++i) {
        if (!m12_sync_relative_path_is_safe(manifest->entries[i].relative_path)) return 0;
    }
    M12_CloudSync_EnsureDir(g_syncDir);
    AssetOutFile out;
    if (!asset_out_file_open_ex(&out, path, 0644, 1)) return 0;
    // Text goes straight to the stream here, not through asset_out_file_write(), so the stream's
    // error state has to be passed on to out.failed before the commit.
    std::FILE *f = out.fp;
    std::fprintf(f, "{\n  \"lastFullSync\": %u,\n  \"entryCount\": %d,\n  \"entries\": [\n",
                 manifest->last_full_sync, manifest->entry_count);
    for (int i = 0; i < manifest->entry_count; ++i) {
        const M12SyncEntry &e = manifest->entries[i];
        // Each key and the closing brace must stay on lines of their own, as the loader depends on
        // it. The loader counts entries itself and does not read entryCount.
        std::fputs("    {\n      \"relativePath\": ", f);
        write_json_string(f, e.relative_path);
        std::fprintf(f,
                     ",\n      \"localTimestamp\": %u,\n      \"syncTimestamp\": %u,\n"
                     "      \"localCrc\": %u,\n      \"syncCrc\": %u,\n      \"conflict\": %d\n    }%s\n",
                     e.local_timestamp, e.sync_timestamp, e.local_crc, e.sync_crc, 0,
                     i + 1 < manifest->entry_count ? "," : "");
    }
    std::fputs("  ]\n}\n", f);
    if (std::ferror(f)) out.failed = 1;
    return asset_out_file_commit(&out);
}

// Accepts saves/tk1/a.sav but refuses ../a, a//b, ./a, saves/ and C:a. This keeps a path from a
// manifest below the folder it is joined to.
int m12_sync_relative_path_is_safe(const char *path) {
    if (!path || !path[0]) return 0;
    size_t n = std::strlen(path);
    if (n >= M12_SYNC_PATH_SIZE) return 0;
    if (path[0] == '/' || path[0] == '\\' || path[0] == '~') return 0;
    if (((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) && path[1] == ':') {
        return 0;
    }
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(path[i]);
        if (c < 32 || c == 127 || c == '\\') return 0;
    }
    // Walks the parts between slashes. A doubled or trailing slash shows up as a part of length 0;
    // names that merely begin with dots, such as ..a, are allowed.
    const char *p = path;
    for (;;) {
        const char *slash = std::strchr(p, '/');
        size_t len = slash ? static_cast<size_t>(slash - p) : std::strlen(p);
        if (len == 0) return 0;
        if (len == 1 && p[0] == '.') return 0;
        if (len == 2 && p[0] == '.' && p[1] == '.') return 0;
        if (!slash) break;
        p = slash + 1;
    }
    return 1;
}

// Maps one relative path to its two full paths. The sync side mirrors it below the root, while the
// local side has two special files that live elsewhere. The path is not vetted here, so
// m12_sync_relative_path_is_safe() has to come first.
int m12_resolve_path(const char *relative_path, char *local_out, size_t local_size,
                     char *sync_out, size_t sync_size) {
    if (!relative_path || !local_out || !sync_out || !decide_root()) return 0;
    // snprintf() returns the length it needed, so a value at or above the buffer size means the
    // path was cut off and must not be used.
    if (std::snprintf(sync_out, sync_size, "%s/%s", g_syncDir, relative_path) >= (int)sync_size) {
        return 0;
    }
    if (std::strcmp(relative_path, kSettingsName) == 0) {
        // The settings file's own path, wherever the program keeps it.
        return m12_config_default_file_path(local_out, local_size);
    }
    if (std::strcmp(relative_path, M12_CONFIG_EXPORT_FILE_NAME) == 0) {
        // Where the settings export is written.
        return std::snprintf(local_out, local_size, "%s", M12_Config_GetExportPath()) <
               (int)local_size;
    }
    // Saves and everything else live below the program's hidden folder ("."
    // standing in for a missing home, never the file system's root).
    return FSP_GetUserHiddenDirOrLocal(local_out, local_size, relative_path);
}
