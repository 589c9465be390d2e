#include "shared/media/asset_scan_diag.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "shared/media/containers/asset_container_kind.h"
#include "shared/media/asset_find_md5.h"

int g_accessDeniedDirectoryCount = 0;
char g_accessDeniedDirectoryPaths[ASSET_SCAN_DIAG_SLOTS][ASSET_SCAN_DIAG_PATH_BYTES];
int g_missingExtractorCount = 0;
char g_missingExtractorPaths[ASSET_SCAN_DIAG_SLOTS][ASSET_SCAN_DIAG_PATH_BYTES];
char g_missingExtractorTools[ASSET_SCAN_DIAG_SLOTS][ASSET_SCAN_DIAG_TOOLS_BYTES];

static int s_unreadable_file_count = 0;
static char s_unreadable_files[ASSET_SCAN_DIAG_SLOTS][ASSET_SCAN_DIAG_PATH_BYTES];
static int s_damaged_count = 0;
static char s_damaged_paths[ASSET_SCAN_DIAG_SLOTS][ASSET_SCAN_DIAG_PATH_BYTES];
static int s_special_count = 0;
static char s_special_paths[ASSET_SCAN_DIAG_SLOTS][ASSET_SCAN_DIAG_PATH_BYTES];
static char s_damaged_reasons[ASSET_SCAN_DIAG_SLOTS][ASSET_SCAN_DIAG_REASON_BYTES];

// The lists are written by whichever thread scans, so every list operation
// takes this lock.
static std::mutex s_diag_lock;

static int diag_is_permission_error(int e) { return e == EACCES || e == EPERM; }

// The lists describe the scan of the thread that holds the finds' lock; a
// thread hashing beside it (the launcher's main thread beside its scan
// worker) adds nothing to them.
static bool diag_belongs_to_another_thread(void) { return asset_find_lock_held_elsewhere() != 0; }

// Adds a path once (exact text) to a list of 16 slots; the index or -1.
// The caller holds the lock.
static int diag_add_path(char (*list)[ASSET_SCAN_DIAG_PATH_BYTES], int *count, const char *path) {
    if (!path || !path[0]) return -1;
    size_t n = std::strlen(path);
    if (n >= ASSET_SCAN_DIAG_PATH_BYTES) return -1;
    for (int i = 0; i < *count; ++i) {
        if (std::strcmp(list[i], path) == 0) return -1;
    }
    if (*count >= ASSET_SCAN_DIAG_SLOTS) return -1;
    std::memcpy(list[*count], path, n + 1);
    return (*count)++;
}

void asset_scan_clear_access_denied_directories(void) {
    std::lock_guard<std::mutex> guard(s_diag_lock);
    g_accessDeniedDirectoryCount = 0;
    std::memset(g_accessDeniedDirectoryPaths, 0, sizeof g_accessDeniedDirectoryPaths);
    s_unreadable_file_count = 0;
    std::memset(s_unreadable_files, 0, sizeof s_unreadable_files);
}

int asset_scan_access_denied_directory_count(void) {
    std::lock_guard<std::mutex> guard(s_diag_lock);
    return g_accessDeniedDirectoryCount;
}

const char *asset_scan_access_denied_directory_path(int index) {
    std::lock_guard<std::mutex> guard(s_diag_lock);
    if (index < 0 || index >= g_accessDeniedDirectoryCount) return nullptr;
    return g_accessDeniedDirectoryPaths[index];
}

// Whether `dir` is `root` or lies below it. A root of "/" holds everything.
static int diag_dir_under_root(const char *dir, const char *root) {
    size_t n = std::strlen(root);
    while (n > 1 && root[n - 1] == '/') --n;
    if (n == 1 && root[0] == '/') return dir[0] == '/';
    if (std::strncmp(dir, root, n) != 0) return 0;
    return dir[n] == '\0' || dir[n] == '/';
}

// Keeps the entries of a list that lie under one of the roots, in order.
static void diag_filter(char (*list)[ASSET_SCAN_DIAG_PATH_BYTES], int *count, const char *const *roots,
                        int root_count) {
    int kept = 0;
    for (int i = 0; i < *count; ++i) {
        int keep = 0;
        for (int r = 0; r < root_count && !keep; ++r) {
            if (roots[r] && roots[r][0]) keep = diag_dir_under_root(list[i], roots[r]);
        }
        if (!keep) continue;
        if (kept != i) std::memcpy(list[kept], list[i], ASSET_SCAN_DIAG_PATH_BYTES);
        ++kept;
    }
    for (int i = kept; i < *count; ++i) std::memset(list[i], 0, ASSET_SCAN_DIAG_PATH_BYTES);
    *count = kept;
}

void asset_scan_filter_access_denied_directories(const char *const *roots, int root_count) {
    if (!roots || root_count <= 0) {
        // No roots keep nothing: the list only ever describes a scan's roots.
        asset_scan_clear_access_denied_directories();
        return;
    }
    std::lock_guard<std::mutex> guard(s_diag_lock);
    diag_filter(g_accessDeniedDirectoryPaths, &g_accessDeniedDirectoryCount, roots, root_count);
    diag_filter(s_unreadable_files, &s_unreadable_file_count, roots, root_count);
}

void record_access_denied_directory(const char *dir) {
    if (diag_belongs_to_another_thread()) return;
    std::lock_guard<std::mutex> guard(s_diag_lock);
    diag_add_path(g_accessDeniedDirectoryPaths, &g_accessDeniedDirectoryCount, dir);
}

void record_access_denied_file_parent(const char *file_path) {
    if (!file_path || !file_path[0]) return;
    const char *slash = std::strrchr(file_path, '/');
    if (!slash) {
        record_access_denied_directory(".");
        return;
    }
    if (slash == file_path) {
        record_access_denied_directory("/");
        return;
    }
    size_t n = (size_t)(slash - file_path);
    if (n >= ASSET_SCAN_DIAG_PATH_BYTES) return;
    char parent[ASSET_SCAN_DIAG_PATH_BYTES];
    std::memcpy(parent, file_path, n);
    parent[n] = '\0';
    record_access_denied_directory(parent);
}

void record_access_denied_directory_if_unreadable(const char *path) {
    if (!path || !path[0]) return;
    struct stat st;
    if (::stat(path, &st) != 0) {
        if (diag_is_permission_error(errno)) record_access_denied_file_parent(path);
        return;
    }
    if (!S_ISDIR(st.st_mode)) return;
    DIR *d = ::opendir(path);
    if (d) {
        ::closedir(d);
        return;
    }
    if (diag_is_permission_error(errno)) record_access_denied_directory(path);
}

int asset_scan_unreadable_file_count(void) {
    std::lock_guard<std::mutex> guard(s_diag_lock);
    return s_unreadable_file_count;
}

const char *asset_scan_unreadable_file_path(int index) {
    std::lock_guard<std::mutex> guard(s_diag_lock);
    if (index < 0 || index >= s_unreadable_file_count) return nullptr;
    return s_unreadable_files[index];
}

void record_unreadable_file(const char *file_path) {
    if (!file_path || !file_path[0] || diag_belongs_to_another_thread()) return;
    struct stat st;
    if (::stat(file_path, &st) == 0) {
        std::lock_guard<std::mutex> guard(s_diag_lock);
        diag_add_path(s_unreadable_files, &s_unreadable_file_count, file_path);
    } else if (diag_is_permission_error(errno)) {
        record_access_denied_file_parent(file_path);
    }
}

void asset_scan_clear_missing_extractor_diagnostics(void) {
    std::lock_guard<std::mutex> guard(s_diag_lock);
    g_missingExtractorCount = 0;
    std::memset(g_missingExtractorPaths, 0, sizeof g_missingExtractorPaths);
    std::memset(g_missingExtractorTools, 0, sizeof g_missingExtractorTools);
}

int asset_scan_missing_extractor_count(void) {
    std::lock_guard<std::mutex> guard(s_diag_lock);
    return g_missingExtractorCount;
}

const char *asset_scan_missing_extractor_path(int index) {
    std::lock_guard<std::mutex> guard(s_diag_lock);
    if (index < 0 || index >= g_missingExtractorCount) return nullptr;
    return g_missingExtractorPaths[index];
}

const char *asset_scan_missing_extractor_tools(int index) {
    std::lock_guard<std::mutex> guard(s_diag_lock);
    if (index < 0 || index >= g_missingExtractorCount) return nullptr;
    return g_missingExtractorTools[index];
}

void record_missing_extractor(const char *archive_path) {
    if (!archive_path || !archive_path[0] || diag_belongs_to_another_thread()) return;
    size_t n = std::strlen(archive_path);
    if (n >= ASSET_SCAN_DIAG_PATH_BYTES) return;
    std::lock_guard<std::mutex> guard(s_diag_lock);
    for (int i = 0; i < g_missingExtractorCount; ++i) {
        if (std::strcmp(g_missingExtractorPaths[i], archive_path) == 0) return;
    }
    if (g_missingExtractorCount >= ASSET_SCAN_DIAG_SLOTS) return;
    const char *tools = "7zz/7z/bsdtar";
    if (is_external_tar_archive_path(archive_path)) {
        tools = "bsdtar/7zz/7z";
    } else if (has_case_suffix(archive_path, ".rar")) {
        tools = "unrar/7zz/7z/bsdtar";
    }
    std::memcpy(g_missingExtractorPaths[g_missingExtractorCount], archive_path, n + 1);
    std::snprintf(g_missingExtractorTools[g_missingExtractorCount], ASSET_SCAN_DIAG_TOOLS_BYTES, "%s", tools);
    ++g_missingExtractorCount;
}

void asset_scan_clear_special_files(void) {
    std::lock_guard<std::mutex> guard(s_diag_lock);
    s_special_count = 0;
    std::memset(s_special_paths, 0, sizeof s_special_paths);
}

int asset_scan_special_file_count(void) {
    std::lock_guard<std::mutex> guard(s_diag_lock);
    return s_special_count;
}

const char *asset_scan_special_file_path(int index) {
    std::lock_guard<std::mutex> guard(s_diag_lock);
    if (index < 0 || index >= s_special_count) return nullptr;
    return s_special_paths[index];
}

void record_special_file(const char *path) {
    if (diag_belongs_to_another_thread()) return;
    std::lock_guard<std::mutex> guard(s_diag_lock);
    diag_add_path(s_special_paths, &s_special_count, path);
}

void asset_scan_clear_damaged_archives(void) {
    std::lock_guard<std::mutex> guard(s_diag_lock);
    s_damaged_count = 0;
    std::memset(s_damaged_paths, 0, sizeof s_damaged_paths);
    std::memset(s_damaged_reasons, 0, sizeof s_damaged_reasons);
}

int asset_scan_damaged_archive_count(void) {
    std::lock_guard<std::mutex> guard(s_diag_lock);
    return s_damaged_count;
}

const char *asset_scan_damaged_archive_path(int index) {
    std::lock_guard<std::mutex> guard(s_diag_lock);
    if (index < 0 || index >= s_damaged_count) return nullptr;
    return s_damaged_paths[index];
}

const char *asset_scan_damaged_archive_reason(int index) {
    std::lock_guard<std::mutex> guard(s_diag_lock);
    if (index < 0 || index >= s_damaged_count) return nullptr;
    return s_damaged_reasons[index];
}

void record_damaged_archive(const char *archive_path, const char *reason) {
    if (diag_belongs_to_another_thread()) return;
    std::lock_guard<std::mutex> guard(s_diag_lock);
    int i = diag_add_path(s_damaged_paths, &s_damaged_count, archive_path);
    if (i >= 0) {
        std::snprintf(s_damaged_reasons[i], ASSET_SCAN_DIAG_REASON_BYTES, "%s",
                      reason && reason[0] ? reason : "damaged");
    }
}
