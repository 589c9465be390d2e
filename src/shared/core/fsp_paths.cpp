// Path layer. No state (but the listed-status table, set at start-up) and
// no allocation beyond realpath(), so the media scan's worker thread can use
// it while the main thread does too.
#include "shared/core/fsp_paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/core/gk_ascii.h"
#include "platform/platform_core.h"

namespace {

bool is_sep(char c) { return c == '/' || c == '\\'; }

void clear_out(char *out, size_t size) {
    if (out && size > 0) out[0] = '\0';
}

// Copies src into out only when all of it fits; otherwise out is emptied.
int copy_whole(char *out, size_t size, const char *src) {
    if (!out || size == 0 || !src) {
        clear_out(out, size);
        return 0;
    }
    size_t len = std::strlen(src);
    if (len >= size) {
        out[0] = '\0';
        return 0;
    }
    std::memmove(out, src, len + 1);  // out may be src's own buffer
    return 1;
}

const char *env_nonempty(const char *name) {
    const char *v = std::getenv(name);
    return (v && v[0]) ? v : nullptr;
}

// snprintf that treats a cut result as failure and leaves out empty then.
template <typename... Args>
int format_whole(char *out, size_t size, const char *fmt, Args... args) {
    if (!out || size == 0) return 0;
    int n = std::snprintf(out, size, fmt, args...);
    if (n < 0 || static_cast<size_t>(n) >= size) {
        out[0] = '\0';
        return 0;
    }
    return 1;
}

// Length of path without trailing separators, keeping at least one byte.
size_t trimmed_len(const char *path) {
    size_t len = std::strlen(path);
    while (len > 1 && is_sep(path[len - 1])) --len;
    return len;
}

bool valid_game_id(const char *id) {
    if (!id || !id[0]) return false;
    for (const char *p = id; *p; ++p) {
        char c = *p;
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

// base/assets/<id>/modern
int join_modern(char *out, size_t size, const char *base, const char *game_id) {
    char a[FSP_PATH_MAX];
    char b[FSP_PATH_MAX];
    if (!FSP_JoinPath(a, sizeof a, base, "assets")) return 0;
    if (!FSP_JoinPath(b, sizeof b, a, game_id)) return 0;
    return FSP_JoinPath(out, size, b, "modern");
}

// The data folder's grandparent when it has one (data kept two levels below
// the project folder), else the data folder itself, plus assets/<id>/modern.
int fsp_modern_dir_from_data_path(char *out, size_t size, const char *data_path,
                                  const char *game_id) {
    char parent[FSP_PATH_MAX];
    char grand[FSP_PATH_MAX];
    const char *base = data_path;
    if (FSP_ParentDir(parent, sizeof parent, data_path) &&
        FSP_ParentDir(grand, sizeof grand, parent)) {
        base = grand;
    }
    return join_modern(out, size, base, game_id);
}

bool holds_manifest(const char *folder) {
    char path[FSP_PATH_MAX];
    return FSP_JoinPath(path, sizeof path, folder, "modern_asset_manifest.json") &&
           FSP_FileExists(path);
}

// Per-user folder under an XDG base variable when it is an absolute path,
// else under HOME with the given suffix, else ".".
int user_folder(char *out, size_t size, const char *xdg_var, const char *home_suffix) {
    if (!out || size == 0) return 0;
#ifdef __APPLE__
    (void)xdg_var;
    (void)home_suffix;
    const char *home = env_nonempty("HOME");
    if (!home) return copy_whole(out, size, ".");
    return format_whole(out, size, "%s/Library/Application Support/Glimmerak", home);
#else
    const char *xdg = env_nonempty(xdg_var);
    // A relative base would move with the working folder; the XDG rules say
    // to ignore it.
    if (xdg && xdg[0] == '/') return format_whole(out, size, "%s/Glimmerak", xdg);
    const char *home = env_nonempty("HOME");
    if (!home) return copy_whole(out, size, ".");
    return format_whole(out, size, "%s/%s/Glimmerak", home, home_suffix);
#endif
}

int hidden_dir(char *out, size_t size, const char *home, const char *sub) {
    if (sub && sub[0]) return format_whole(out, size, "%s/.glimmerak/%s", home, sub);
    return format_whole(out, size, "%s/.glimmerak", home);
}

}  // namespace

int FSP_JoinPath(char *out, size_t size, const char *folder, const char *name) {
    if (!out || size == 0) return 0;
    if (!folder || !name) {
        out[0] = '\0';
        return 0;
    }
    size_t flen = std::strlen(folder);
    size_t nlen = std::strlen(name);
    if (flen >= FSP_PATH_MAX || nlen >= FSP_PATH_MAX) {
        out[0] = '\0';
        return 0;
    }
    const char *sep = "";
    if (flen > 0) {
        if (is_sep(folder[flen - 1])) {
            while (is_sep(*name)) ++name;
        } else {
            sep = "/";
        }
    }
    // Built aside first: callers often join onto the folder's own buffer.
    char joined[2 * FSP_PATH_MAX + 2];
    int n = std::snprintf(joined, sizeof joined, "%s%s%s", folder, sep, name);
    if (n <= 0) {  // an empty result names nothing
        out[0] = '\0';
        return 0;
    }
    return copy_whole(out, size, joined);
}

int FSP_ParentDir(char *out, size_t size, const char *path) {
    if (!out || size == 0) return 0;
    const char *last = nullptr;
    for (const char *p = path; p && *p; ++p) {
        if (is_sep(*p)) last = p;
    }
    if (!last) {
        out[0] = '\0';
        return 0;
    }
    // A file in the root keeps the root separator as its parent.
    size_t len = (last == path) ? 1 : static_cast<size_t>(last - path);
    if (len >= size) {
        out[0] = '\0';
        return 0;
    }
    std::memmove(out, path, len);  // in place is allowed
    out[len] = '\0';
    return 1;
}

char *FSP_NormalizeSeparators(char *path) {
    if (!path) return nullptr;
    for (char *p = path; *p; ++p) {
        if (*p == '\\') *p = '/';
    }
    return path;
}

int FSP_ResolvePhysicalPath(char *out, size_t size, const char *path) {
    if (!out || size == 0) return 0;
    char *real = (path && path[0]) ? ::realpath(path, nullptr) : nullptr;
    if (!real) {
        out[0] = '\0';
        return 0;
    }
    int ok = copy_whole(out, size, real);
    std::free(real);
    return ok;
}

namespace {

// Set at start-up, read by every thread that asks for a path's status.
std::atomic<int (*)(const char *, struct stat *)> s_listed_status{nullptr};
std::atomic<int (*)(const char *, char **, size_t *)> s_listed_names{nullptr};

// The listed status, else the system's; false when nothing is there.
bool status_of(const char *path, struct stat *st) {
    if (!path || !path[0]) return false;
    const int listed = FSP_ListedStatus(path, st);
    if (listed >= 0) return listed == 1;
    return ::stat(path, st) == 0;
}

}  // namespace

void FSP_SetListedStatusOps(const FspListedStatusOps *ops) {
    s_listed_status.store(ops ? ops->status : nullptr, std::memory_order_release);
    s_listed_names.store(ops ? ops->names : nullptr, std::memory_order_release);
}

int FSP_FolderNamesOpen(FspFolderNames *r, const char *folder) {
    if (!r) {
        errno = EINVAL;
        return 0;
    }
    *r = FspFolderNames{};
    if (!folder || !folder[0]) {
        errno = ENOENT;
        return 0;
    }
    if (auto names = s_listed_names.load(std::memory_order_acquire)) {
        char *listed = nullptr;
        size_t bytes = 0;
        if (names(folder, &listed, &bytes) == 1) {
            r->listed = listed;
            r->listed_bytes = bytes;
            return 1;
        }
    }
    r->dir = ::opendir(folder);
    return r->dir ? 1 : 0;
}

const char *FSP_FolderNamesNext(FspFolderNames *r) {
    errno = 0;
    if (!r) return nullptr;
    if (r->listed) {
        if (r->at >= r->listed_bytes) return nullptr;
        const char *name = r->listed + r->at;
        r->at += std::strlen(name) + 1;
        return name;
    }
    if (!r->dir) return nullptr;
    while (const struct dirent *ent = ::readdir(static_cast<DIR *>(r->dir))) {
        const char *name = ent->d_name;
        if (name[0] == '.' && (!name[1] || (name[1] == '.' && !name[2]))) continue;
        return name;
    }
    return nullptr;
}

int FSP_FolderNamesClose(FspFolderNames *r) {
    if (!r) return 0;
    std::free(r->listed);
    r->listed = nullptr;
    int rc = 0;
    if (r->dir && ::closedir(static_cast<DIR *>(r->dir)) != 0) rc = -1;
    r->dir = nullptr;
    return rc;
}

int FSP_ListedStatus(const char *path, struct stat *st) {
    auto status = s_listed_status.load(std::memory_order_acquire);
    if (!status || !path || !path[0] || !st) return -1;
    const int r = status(path, st);
    return r == 0 || r == 1 ? r : -1;
}

int FSP_FileExists(const char *path) {
    struct stat st;
    return status_of(path, &st) && S_ISREG(st.st_mode) ? 1 : 0;
}

int FSP_DirExists(const char *path) {
    struct stat st;
    return status_of(path, &st) && S_ISDIR(st.st_mode) ? 1 : 0;
}

int FSP_PathExists(const char *path) {
    struct stat st;
    if (!path || !path[0]) return 0;
    // lstat: a dangling link still occupies the name.
    return ::lstat(path, &st) == 0 ? 1 : 0;
}

namespace {

int create_directory_mode(const char *path, unsigned mode) {
    if (!path || !path[0]) return 0;
    if (::mkdir(path, (mode_t)mode) == 0) return 1;
    return errno == EEXIST ? 1 : 0;
}

}  // namespace

int FSP_CreateDirectory(const char *path) { return create_directory_mode(path, 0777); }

int FSP_CreateDirectoryRecursive(const char *path) { return FSP_CreateDirectoryRecursiveMode(path, 0777); }

int FSP_CreateDirectoryRecursiveMode(const char *path, unsigned mode) {
    if (!path || !path[0]) return 0;
    size_t len = std::strlen(path);
    if (len >= FSP_PATH_MAX) return 0;
    char buf[FSP_PATH_MAX];
    std::memcpy(buf, path, len + 1);
    // Starting at the second byte keeps the root of an absolute path whole.
    for (size_t i = 1; i < len; ++i) {
        if (!is_sep(buf[i])) continue;
        char saved = buf[i];
        buf[i] = '\0';
        int ok = FSP_DirExists(buf) || create_directory_mode(buf, mode);
        buf[i] = saved;
        if (!ok) return 0;
    }
    // An existing file at the last level counts as done, as with every level.
    return (FSP_DirExists(buf) || create_directory_mode(buf, mode)) ? 1 : 0;
}

int FSP_ReplaceFile(const char *from, const char *to) {
    if (!from || !from[0] || !to || !to[0]) return 0;
    // Flush the new contents before they take the old file's name, so a crash
    // right after the rename cannot leave an empty file where good data was.
    int fd = ::open(from, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    int sync_rc = ::fsync(fd);
    int sync_errno = errno;
    ::close(fd);
    if (sync_rc != 0 && sync_errno != EINVAL && sync_errno != EROFS) return 0;
    if (::rename(from, to) != 0) return 0;
    // Make the rename itself durable; a folder that cannot be synced is not
    // a reason to report the finished replace as failed.
    char parent[FSP_PATH_MAX];
    const char *dir = FSP_ParentDir(parent, sizeof parent, to) ? parent : ".";
    int dfd = ::open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        (void)::fsync(dfd);
        ::close(dfd);
    }
    return 1;
}

int FSP_MoveAside(const char *path, const char *suffix, char *out, size_t size) {
    if (!out || size == 0) return 0;
    out[0] = '\0';
    if (!path || !path[0] || !suffix) return 0;
    char name[FSP_PATH_MAX];
    for (int n = 1; n <= 99; ++n) {
        const int len = n == 1 ? std::snprintf(name, sizeof name, "%s%s", path, suffix)
                               : std::snprintf(name, sizeof name, "%s%s-%d", path, suffix, n);
        if (len < 0 || (size_t)len >= sizeof name || (size_t)len >= size) return 0;
        // An older file kept aside under the same name is the player's too:
        // the rename must not replace it.
        if (::renameat2(AT_FDCWD, path, AT_FDCWD, name, RENAME_NOREPLACE) == 0) {
            std::memcpy(out, name, (size_t)len + 1);
            return 1;
        }
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS) return 0;
        // A file system without the no-replace rename: a hard link claims
        // the name only when it is free, then the old name goes.
        if (::link(path, name) != 0) {
            if (errno == EEXIST) continue;
            return 0;
        }
        if (::unlink(path) != 0) {
            ::unlink(name);
            return 0;
        }
        std::memcpy(out, name, (size_t)len + 1);
        return 1;
    }
    return 0;
}

int FSP_FindUniqueFileIgnoreCase(const char *folder, const char *name, char *out, size_t size) {
    if (!out || size == 0) return FSP_FIND_BAD_ARGUMENT;
    out[0] = '\0';
    if (!folder || !name || !name[0] || std::strpbrk(name, "/\\:")) return FSP_FIND_BAD_ARGUMENT;
    FspFolderNames dir;
    if (!FSP_FolderNamesOpen(&dir, folder)) return FSP_FIND_BAD_ARGUMENT;
    char found[FSP_PATH_MAX];
    char candidate[FSP_PATH_MAX];
    bool have = false;
    int rc = 0;
    for (;;) {
        const char *en = FSP_FolderNamesNext(&dir);
        if (!en) {
            if (errno != 0) rc = FSP_FIND_BAD_ARGUMENT;
            break;
        }
        if (!gk_ascii_equal_nocase(en, name)) continue;
        if (!FSP_JoinPath(candidate, sizeof candidate, folder, en)) continue;
        if (!FSP_FileExists(candidate)) continue;
        if (have) {
            rc = FSP_FIND_AMBIGUOUS;
            break;
        }
        std::memcpy(found, candidate, std::strlen(candidate) + 1);
        have = true;
    }
    FSP_FolderNamesClose(&dir);
    if (rc != 0) return rc;
    if (!have) return 0;
    return copy_whole(out, size, found);
}

int FSP_GetUserDataDir(char *out, size_t size) {
    return user_folder(out, size, "XDG_DATA_HOME", ".local/share");
}

int FSP_GetUserConfigDir(char *out, size_t size) {
    return user_folder(out, size, "XDG_CONFIG_HOME", ".config");
}

int FSP_GetUserHiddenDir(char *out, size_t size, const char *sub) {
    if (!out || size == 0) return 0;
    const char *home = env_nonempty("HOME");
    if (!home) {
        out[0] = '\0';
        return 0;
    }
    return hidden_dir(out, size, home, sub);
}

int FSP_GetUserHiddenDirOrLocal(char *out, size_t size, const char *sub) {
    if (!out || size == 0) return 0;
    const char *home = env_nonempty("HOME");
    return hidden_dir(out, size, home ? home : ".", sub);
}

int FSP_GetUserDownloadsDir(char *out, size_t size, const char *sub) {
    if (!out || size == 0) return 0;
    out[0] = '\0';
    const char *home = env_nonempty("HOME");
    if (!home) return 0;
    const int n = sub && sub[0] ? std::snprintf(out, size, "%s/Downloads/%s", home, sub)
                                : std::snprintf(out, size, "%s/Downloads", home);
    if (n < 0 || (size_t)n >= size) {
        out[0] = '\0';
        return 0;
    }
    return 1;
}

int FSP_GetUserCacheDir(char *out, size_t size) { return FSP_GetUserHiddenDir(out, size, "cache"); }

int FSP_GetUserHiddenDataDir(char *out, size_t size) {
    return FSP_GetUserHiddenDir(out, size, "data");
}

int FSP_GetDefaultOriginalsDir(char *out, size_t size) {
    if (!out || size == 0) return 0;
    if (const char *dir = env_nonempty("GLIMMERAK_ORIGINALS_DIR")) return copy_whole(out, size, dir);
    if (env_nonempty("HOME")) return FSP_GetUserHiddenDataDir(out, size);
    // A cut "./data" would name some other folder, so a short buffer fails.
    return copy_whole(out, size, "./data");
}

int FSP_ResolveDataDir(char *out, size_t size, const char *path) {
    if (!out || size == 0) return 0;
    // A cut path names a different folder: refuse it rather than scan there.
    if (path && path[0]) return copy_whole(out, size, path);
    if (const char *env = env_nonempty("GLIMMERAK_DATA")) return copy_whole(out, size, env);
    return FSP_GetDefaultOriginalsDir(out, size);
}

int FSP_ResolveGameModernAssetDir(char *out, size_t size, const char *data_path,
                                  const char *game_id) {
    if (!out || size == 0) return 0;
    if (!valid_game_id(game_id) || !data_path || !data_path[0] ||
        std::strlen(data_path) >= FSP_PATH_MAX) {
        out[0] = '\0';
        return 0;
    }
    // Work from a copy so the result may go into the data path's own buffer.
    char data_copy[FSP_PATH_MAX];
    std::memcpy(data_copy, data_path, std::strlen(data_path) + 1);
    data_path = data_copy;
    out[0] = '\0';

    char result[FSP_PATH_MAX];
    result[0] = '\0';

    // Data inside the default originals folder: the art lives beside that
    // folder (…/.glimmerak/assets/<id>/modern for the default setting).
    char orig_setting[FSP_PATH_MAX];
    char orig_real[FSP_PATH_MAX];
    char data_real[FSP_PATH_MAX];
    bool have_data_real = FSP_ResolvePhysicalPath(data_real, sizeof data_real, data_path) != 0;
    if (have_data_real && FSP_GetDefaultOriginalsDir(orig_setting, sizeof orig_setting) &&
        FSP_ResolvePhysicalPath(orig_real, sizeof orig_real, orig_setting)) {
        size_t olen = trimmed_len(orig_real);
        bool inside = std::strncmp(data_real, orig_real, olen) == 0 &&
                      (data_real[olen] == '\0' || is_sep(data_real[olen]) ||
                       is_sep(orig_real[olen - 1]));  // the root holds everything
        if (inside) {
            // The parent of the setting as written, not of its real path; a
            // trailing separator must not make the folder its own parent.
            char setting_trim[FSP_PATH_MAX];
            size_t slen = trimmed_len(orig_setting);
            std::memcpy(setting_trim, orig_setting, slen);
            setting_trim[slen] = '\0';
            char parent[FSP_PATH_MAX];
            if (FSP_ParentDir(parent, sizeof parent, setting_trim) &&
                join_modern(result, sizeof result, parent, game_id)) {
                return copy_whole(out, size, result);
            }
        }
    }

    if (!fsp_modern_dir_from_data_path(result, sizeof result, data_path, game_id)) return 0;
    if (!holds_manifest(result) && have_data_real) {
        char second[FSP_PATH_MAX];
        if (fsp_modern_dir_from_data_path(second, sizeof second, data_real, game_id) &&
            holds_manifest(second)) {
            std::memcpy(result, second, std::strlen(second) + 1);
        }
    }
    return copy_whole(out, size, result);
}

int FSP_SetEnv(const char *name, const char *value, int overwrite) {
    if (!name || !value) return -1;
    return PLAT_setenv(name, value, overwrite);
}

int FSP_UnsetEnv(const char *name) {
    if (!name) return -1;
    return PLAT_unsetenv(name);
}
