// Save-folder sync: keeps the player's save files and settings file in step
// with a second folder, the sync root (typically one a cloud-storage client
// mirrors). Up to 256 files are tracked in "manifest.json" in the root, with
// their times and CRC-32 on both sides at the last pass; a pass copies files
// either way by comparing the current state with that record.
//
// Every copy and the manifest go through a temporary file beside the
// destination, flushed to the disk and renamed over it, so an interrupted
// copy keeps the old destination and a link at the destination is replaced,
// never written through. Only regular files are copied.
//
// Module state (enabled flag, policy, root) is process-wide; main thread
// only. Nothing prints.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shared/settings/config_m12.h"

enum : int {
    M12_SYNC_MAX_ENTRIES = 256,
    M12_SYNC_PATH_SIZE = 256,
    M12_SYNC_DIR_SIZE = 1024,
};

// Conflict policies, for a file changed on both sides with different
// contents. Other values act as M12_SYNC_POLICY_NEWER.
enum : int32_t {
    M12_SYNC_POLICY_NEWER = 0,  // the newer file wins; equal times favour the local copy
    M12_SYNC_POLICY_LOCAL = 1,
    M12_SYNC_POLICY_ROOT = 2,
    M12_SYNC_POLICY_STOP = 3,   // stop copying at the first conflict and report it
};

// Run flags.
enum : int {
    M12_SYNC_PUSH = 1,  // copy to the root
    M12_SYNC_PULL = 2,  // copy from the root
};

// M12_CloudSync_Run results besides 0.
enum : int {
    M12_SYNC_NO_ROOT = -1,
    M12_SYNC_MANIFEST_WRITE_FAILED = -2,
    M12_SYNC_CONFLICT = -4,
    M12_SYNC_ROOT_NOT_USABLE = -6,  // relative root, or (RunIfEnabled) unusable
};

// Times are whole seconds since 1970 cut to 32 bits; 0 means the file did
// not exist.
struct M12SyncEntry {
    char relative_path[M12_SYNC_PATH_SIZE];
    uint32_t local_timestamp;
    uint32_t sync_timestamp;
    uint32_t local_crc;
    uint32_t sync_crc;
    int32_t conflict;  // always written as 0
};

struct M12SyncManifest {
    M12SyncEntry entries[M12_SYNC_MAX_ENTRIES];
    int32_t entry_count;
    uint32_t last_full_sync;
};

struct M12SyncResult {
    int32_t pushed;
    int32_t pulled;
    int32_t unused;  // always 0
    int32_t skipped_unsafe;
};

// Takes cloud_sync_enabled, cloud_sync_dir (created when absolute; empty
// means the default root) and cloud_sync_policy. Null only disables.
void M12_CloudSync_ApplyConfig(const M12Config *config);

void M12_CloudSync_SetEnabled(int enabled);
int M12_CloudSync_IsEnabled(void);
void M12_CloudSync_SetPolicy(int32_t policy);
int32_t M12_CloudSync_GetPolicy(void);
// The root, decided when not yet set: GLIMMERAK_SYNC_DIR, else
// "$HOME/.glimmerak/sync", else the relative ".glimmerak/sync" (which every
// file operation refuses).
const char *M12_CloudSync_GetSyncDir(void);
// A non-empty path becomes the root; otherwise it is decided afresh. An
// absolute root is created with "saves/<title>" for each title. Returns 1.
int M12_CloudSync_SetSyncDir(const char *path);

// Creates the folder and its parents (failures ignored); 0 for null/empty.
int M12_CloudSync_EnsureDir(const char *path);
uint32_t M12_CloudSync_FileModTime(const char *path);
// CRC-32 (IEEE) of the whole file; 0 for a missing or empty file.
uint32_t M12_CloudSync_FileCrc(const char *path);
uint32_t M12_CloudSync_Crc32(const void *data, size_t size);
// Copies a regular file through a temporary file and a rename. 1 on success.
int M12_CloudSync_CopyFile(const char *source, const char *destination);
int M12_CloudSync_IsSyncRootUsable(void);
// One status word: DISABLED, ENABLED_NO_ROOT, ENABLED_RELATIVE_ROOT,
// ENABLED_NOT_A_DIR, ENABLED_UNWRITABLE or ENABLED_OK, cut to the buffer.
void M12_CloudSync_GetBoundaryTag(char *buffer, size_t size);
// 1 when sync is disabled (nothing copied), -6 when the root is not usable,
// else the result of M12_CloudSync_Run.
int M12_CloudSync_RunIfEnabled(int flags, M12SyncResult *result);
// One pass: 0, or M12_SYNC_CONFLICT, M12_SYNC_MANIFEST_WRITE_FAILED,
// M12_SYNC_ROOT_NOT_USABLE (root not absolute), M12_SYNC_NO_ROOT.
int M12_CloudSync_Run(int flags, M12SyncResult *result);
// Adds the ".sav" files (case-sensitive) of `local_dir` as "<prefix>/<name>";
// the number added.
int M12_CloudSync_DiscoverSaveFiles(const char *relative_prefix, const char *local_dir);
int M12_CloudSync_TrackPath(const char *relative_path, int add);
uint32_t M12_CloudSync_GetLastSyncTime(const char *relative_path);
int M12_CloudSync_NeedsSync(void);
int M12_CloudSync_RescanManifest(void);
int M12_CloudSync_LoadManifest(M12SyncManifest *manifest);
int M12_CloudSync_SaveManifest(const M12SyncManifest *manifest);

// Not empty, shorter than 256 bytes, relative (no leading "/", "\", "~" or
// drive letter), no control byte, backslash or byte 127, and no empty, "."
// or ".." component.
int m12_sync_relative_path_is_safe(const char *path);
// The local and sync-root paths of a relative path; 1 when both fit.
int m12_resolve_path(const char *relative_path, char *local_out, size_t local_size,
                     char *sync_out, size_t sync_size);
