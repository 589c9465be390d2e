#include "zip_candidates_m12.h"

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "fsp_paths.h"

namespace {

bool external_cancel_set(const M12ScanProgressContext *progress) {
    return progress && progress->options && progress->options->cancel_flag && *progress->options->cancel_flag;
}

bool cancel_seen(const M12ScanProgressContext *progress) {
    if (!progress || !progress->status) return false;
    return progress->status->progress.cancel_requested || progress->status->progress.cancelled;
}

// Whether the name contains the needle, ASCII letters compared without case.
bool contains_ignore_case(const char *name, const char *needle) {
    const size_t n = std::strlen(needle);
    for (const char *p = name; *p; ++p) {
        size_t i = 0;
        while (i < n && p[i]) {
            char a = p[i], b = needle[i];
            if (a >= 'A' && a <= 'Z') a = (char)(a - 'A' + 'a');
            if (b >= 'A' && b <= 'Z') b = (char)(b - 'A' + 'a');
            if (a != b) break;
            ++i;
        }
        if (i == n) return true;
    }
    return false;
}

void sort_from(M12ZipCandidates *list, int32_t first) {
    if (list->count - first < 2) return;
    std::unique_ptr<int32_t[]> order(new (std::nothrow) int32_t[(size_t)(list->count - first)]);
    // Sorting the 512-byte rows through an index keeps the copies to one
    // pass; without the index the rows are sorted in place.
    if (!order) {
        for (int32_t i = first + 1; i < list->count; ++i) {
            for (int32_t j = i; j > first && std::strcmp(list->paths[j - 1], list->paths[j]) > 0; --j) {
                char tmp[M12_ASSET_PATH_SIZE];
                std::memcpy(tmp, list->paths[j], sizeof tmp);
                std::memcpy(list->paths[j], list->paths[j - 1], sizeof tmp);
                std::memcpy(list->paths[j - 1], tmp, sizeof tmp);
            }
        }
        return;
    }
    const int32_t n = list->count - first;
    for (int32_t i = 0; i < n; ++i) order[i] = first + i;
    std::sort(order.get(), order.get() + n,
              [list](int32_t a, int32_t b) { return std::strcmp(list->paths[a], list->paths[b]) < 0; });
    std::unique_ptr<M12ZipCandidates> copy(new (std::nothrow) M12ZipCandidates);
    if (!copy) return;
    for (int32_t i = 0; i < n; ++i) std::memcpy(copy->paths[i], list->paths[order[i]], M12_ASSET_PATH_SIZE);
    for (int32_t i = 0; i < n; ++i) std::memcpy(list->paths[first + i], copy->paths[i], M12_ASSET_PATH_SIZE);
}

// Title B's named FM Towns packages, in the order they are examined.
const char *const k_rqz_named_packages[] = {
    "Tarkaneth-Rekzaal-Expansion-Set-1_FM-Towns_JA-EN.zip",
    "Tarkaneth-Rekzaal-Expansion-Set-1_FM-Towns_JA-EN (1).zip",
    "Rekzaal for FM-Towns.rar",
};

}  // namespace

void m12_report_discovery_incomplete(const char *game_id, const char *path, const char *reason) {
    std::fprintf(stderr, "glimmerak: media-discovery-incomplete game=%s path=%s reason=%s\n", game_id ? game_id : "",
                 path ? path : "", reason ? reason : "");
}

// ================================================================ title B

int m12_rqz_fmtowns_is_zip_name(const char *name) {
    if (!name) return 0;
    const char *dot = std::strrchr(name, '.');
    return dot && ascii_ieq(dot, ".zip") ? 1 : 0;
}

int m12_rqz_zip_candidate_compare(const char *a, const char *b) { return std::strcmp(a ? a : "", b ? b : ""); }

int m12_rqz_fmtowns_add_archive_candidate(M12RqzZipCandidates *list, const char *path, int allow_rar) {
    if (!list || !path || !path[0]) return -3;
    const char *name = m12_path_leaf(path);
    if (!m12_rqz_fmtowns_is_zip_name(name) && !(allow_rar && ascii_ieq(name, "Rekzaal for FM-Towns.rar"))) return 1;
    if (!FSP_FileExists(path)) return 1;
    for (int32_t i = 0; i < list->count; ++i) {
        if (ascii_ieq(list->paths[i], path)) return 1;
    }
    if (list->count >= M12_ZIP_CANDIDATE_LIMIT) return -2;
    const size_t n = std::strlen(path);
    if (n >= M12_ASSET_PATH_SIZE) return -3;
    std::memcpy(list->paths[list->count], path, n + 1);
    ++list->count;
    return 1;
}

int m12_rqz_fmtowns_collect_directory_zips(M12RqzZipCandidates *list, const char *folder,
                                           const M12ScanProgressContext *progress) {
    if (!list || !folder) return -3;
    if (!FSP_DirExists(folder)) return 1;
    const int32_t before = list->count;
    DIR *dir = ::opendir(folder);
    if (!dir) return -1;
    int answer = 1;
    uint64_t zips = 0;
    while (const dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        const bool zip = m12_rqz_fmtowns_is_zip_name(name) != 0;
        if (zip) ++zips;
        if ((zip && zips % 32 == 0) || external_cancel_set(progress)) {
            if (!m12_scan_progress_update(progress, "enumerating ZIP candidates", "rqz", folder, 0)) {
                answer = 0;
                break;
            }
        }
        if (!zip) continue;
        char path[M12_ASSET_PATH_SIZE];
        if (!FSP_JoinPath(path, sizeof path, folder, name)) {
            answer = -3;
            break;
        }
        if (FSP_DirExists(path)) continue;
        const int rc = m12_rqz_fmtowns_add_archive_candidate(list, path, 0);
        if (rc == -2 || rc == -3) {
            answer = rc;
            break;
        }
    }
    if (::closedir(dir) != 0 && answer == 1) answer = -1;
    if (answer != 1) list->count = before;
    return answer;
}

int m12_rqz_fmtowns_folder_candidates(M12RqzZipCandidates *list, const char *folder,
                                      const M12ScanProgressContext *progress) {
    if (!list || !folder) return -3;
    for (const char *name : k_rqz_named_packages) {
        char path[M12_ASSET_PATH_SIZE];
        if (FSP_JoinPath(path, sizeof path, folder, name)) m12_rqz_fmtowns_add_archive_candidate(list, path, 1);
    }
    const int32_t named = list->count;
    const int rc = m12_rqz_fmtowns_collect_directory_zips(list, folder, progress);
    if (rc == 1) sort_from(list, named);
    return rc;
}

int m12_admit_rqz_fmtowns_archive(M12AssetStatus *status, int game, const char roots[][M12_ASSET_PATH_SIZE],
                                  int root_count, const M12ScanProgressContext *progress) {
    if (!status || game != M12_GAME_RQZ || !roots || root_count <= 0) return 0;
    std::unique_ptr<M12RqzZipCandidates> list(new (std::nothrow) M12RqzZipCandidates);
    if (!list) return 0;
    for (int r = 0; r < root_count; ++r) {
        if (!roots[r][0]) continue;
        char folders[2][M12_ASSET_PATH_SIZE];
        int folder_count = 0;
        std::snprintf(folders[folder_count++], M12_ASSET_PATH_SIZE, "%s", roots[r]);
        if (FSP_DirExists(roots[r]) && FSP_JoinPath(folders[folder_count], M12_ASSET_PATH_SIZE, roots[r], "rqz") &&
            FSP_DirExists(folders[folder_count])) {
            ++folder_count;
        }
        for (int f = 0; f < folder_count; ++f) {
            const char *folder = folders[f];
            list->count = 0;
            if (FSP_FileExists(folder)) {
                m12_rqz_fmtowns_add_archive_candidate(list.get(), folder, 1);
            } else {
                const int rc = m12_rqz_fmtowns_folder_candidates(list.get(), folder, progress);
                if (rc == 0) return 0;
                // A folder too full to list would otherwise be passed over
                // in silence: the player hears why the package there was
                // not examined, and the named packages are still tried.
                if (rc == -2) m12_report_discovery_incomplete("rqz", folder, "candidate-limit");
            }
            for (int32_t c = 0; c < list->count; ++c) {
                if (!m12_scan_progress_update(progress, "authenticating ZIP candidate", "rqz", list->paths[c], 0)) {
                    return 0;
                }
                // Reading the package's CD image is not built yet: until it
                // is, a listed package admits nothing.
                if (cancel_seen(progress)) return 0;
            }
        }
    }
    return 0;
}

// ================================================================ title C

int m12_tk2_zip_candidate_compare(const char *a, const char *b) { return std::strcmp(a ? a : "", b ? b : ""); }

int m12_tk2_enumerate_zip_directory(M12ZipCandidates *list, const char *folder,
                                    const M12ScanProgressContext *progress) {
    if (!list || !folder) return 1;
    if (!m12_scan_progress_update(progress, "enumerating ZIP candidates", "tk2", folder, 0)) return 0;
    if (!FSP_DirExists(folder)) return 1;
    const int32_t before = list->count;
    DIR *dir = ::opendir(folder);
    const char *reason = nullptr;
    bool cancelled = false;
    if (!dir) {
        reason = "directory-io";
    } else {
        uint64_t n = 0;
        while (const dirent *entry = ::readdir(dir)) {
            const char *name = entry->d_name;
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
            ++n;
            char path[M12_ASSET_PATH_SIZE];
            const bool joined = FSP_JoinPath(path, sizeof path, folder, name) != 0;
            if ((n & 31u) == 31u || external_cancel_set(progress)) {
                if (!m12_scan_progress_update(progress, "enumerating ZIP candidates", "tk2", joined ? path : folder,
                                              0)) {
                    cancelled = true;
                    break;
                }
            }
            const char *dot = std::strrchr(name, '.');
            if (!dot || !ascii_ieq(dot, ".zip") || contains_ignore_case(name, "pc-9821")) continue;
            if (!joined) {
                reason = "path-capacity";
                break;
            }
            if (!FSP_FileExists(path)) continue;
            bool listed = false;
            for (int32_t i = 0; i < list->count && !listed; ++i) listed = std::strcmp(list->paths[i], path) == 0;
            if (listed) continue;
            if (list->count >= M12_ZIP_CANDIDATE_LIMIT) {
                reason = "candidate-limit";
                break;
            }
            std::memcpy(list->paths[list->count++], path, std::strlen(path) + 1);
        }
        if (::closedir(dir) != 0 && !reason && !cancelled) reason = "directory-io";
    }
    if (!cancelled && !reason) return 1;
    list->count = before;
    if (cancelled) return 0;
    m12_report_discovery_incomplete("tk2", folder, reason);
    return m12_scan_progress_update(progress, "ZIP directory incomplete", "tk2", folder, 0);
}

int m12_admit_tk2_directory_zips(M12AssetStatus *status, const char roots[][M12_ASSET_PATH_SIZE], int root_count,
                                 const M12ScanProgressContext *progress) {
    const char *first = roots && root_count > 0 ? roots[0] : "";
    if (!m12_scan_progress_update(progress, "enumerating ZIP candidates", "tk2", first, 0)) return 0;
    std::unique_ptr<M12ZipCandidates> list(new (std::nothrow) M12ZipCandidates);
    if (!list) {
        m12_report_discovery_incomplete("tk2", first, "allocation");
        return m12_scan_progress_update(progress, "ZIP inventory incomplete", "tk2", first, 0);
    }
    list->count = 0;
    for (int r = 0; roots && r < root_count; ++r) {
        if (!m12_tk2_enumerate_zip_directory(list.get(), roots[r], progress)) return 0;
        if (!FSP_DirExists(roots[r])) continue;
        char child[M12_ASSET_PATH_SIZE];
        if (!FSP_JoinPath(child, sizeof child, roots[r], "tk2")) {
            m12_report_discovery_incomplete("tk2", roots[r], "child-path-capacity");
            if (!m12_scan_progress_update(progress, "ZIP directory incomplete", "tk2", roots[r], 0)) return 0;
            continue;
        }
        if (!m12_tk2_enumerate_zip_directory(list.get(), child, progress)) return 0;
    }
    sort_from(list.get(), 0);
    (void)status;
    for (int32_t c = 0; c < list->count; ++c) {
        if (!m12_scan_progress_update(progress, "authenticating ZIP candidate", "tk2", list->paths[c], 0)) return 0;
        // Title C's media discovery, which authenticates a zip, is not
        // built yet: until it is, a listed zip admits no edition.
    }
    return 1;
}
