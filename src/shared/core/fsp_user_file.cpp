/*
 * Opens or reads a user's file under a size limit and sorts the outcome into absent, opened,
 * refused or unreadable. Reading goes through the same open step, then applies the limit again to
 * the bytes that really arrive. Refused and unreadable paths share one mutex-guarded list that is
 * never trimmed, so a path stays marked for the life of the process even if the file is later
 * repaired. Paths are matched by exact spelling.
 */
#include "shared/core/fsp_user_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>


namespace {

std::mutex s_lock;
std::vector<std::string> s_refused;  // paths refused or unreadable, in order

// Remembers the path; true the first time.
bool remember(const char *path) {
    std::lock_guard<std::mutex> hold(s_lock);
    for (const std::string &p : s_refused) {
        if (p == path) return false;
    }
    s_refused.emplace_back(path);
    return true;
}

int refuse(const char *path, const char *kind, const char *why) {
    // The message appears once per path. A path already recorded as unreadable stays silent here
    // too, since both cases share the list.
    if (remember(path)) {
        std::fprintf(stderr, "glimmerak: %s %s %s; it is left alone and the defaults are used\n",
                     kind && kind[0] ? kind : "file", path, why);
    }
    return FSP_USER_FILE_REFUSED;
}

int unreadable(const char *path) {
    remember(path);
    return FSP_USER_FILE_UNREADABLE;
}

}  // namespace

int FSP_OpenUserFile(const char *path, const char *kind, uint64_t limit, FILE **out) {
    if (out) *out = nullptr;
    if (!out || !path || !path[0]) return FSP_USER_FILE_ABSENT;
    // Non-blocking, so that a FIFO is refused at once instead of waiting
    // for a writer; regular files ignore the flag.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // A missing file or missing parent folder is an ordinary absence and is not recorded; other
    // failures, such as denied permission, are.
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? FSP_USER_FILE_ABSENT : unreadable(path);
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return unreadable(path);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return refuse(path, kind, "is not a regular file");
    }
    if ((uint64_t)st.st_size > limit) {
        ::close(fd);
        char why[64];
        std::snprintf(why, sizeof why, "is larger than %llu bytes", (unsigned long long)limit);
        return refuse(path, kind, why);
    }
    // O_NONBLOCK was wanted only for the open, so it is cleared before the stream is handed to the
    // caller, who must close it.
    const int fl = ::fcntl(fd, F_GETFL);
    if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    *out = ::fdopen(fd, "rb");
    if (!*out) {
        ::close(fd);
        return unreadable(path);
    }
    return FSP_USER_FILE_OPENED;
}

char *FSP_ReadUserFile(const char *path, const char *kind, uint64_t limit, size_t *size_out, int *status) {
    if (size_out) *size_out = 0;
    FILE *f = nullptr;
    int rc = FSP_OpenUserFile(path, kind, limit, &f);
    if (status) *status = rc;
    if (rc != FSP_USER_FILE_OPENED) return nullptr;
    // Read to the end, but never past the limit: a file may grow after its
    // size was read, and some regular files (in /proc) report no size.
    size_t capacity = 4096;
    size_t length = 0;
    char *bytes = static_cast<char *>(std::malloc(capacity + 1));
    bool ok = bytes != nullptr;
    bool over = false;
    while (ok) {
        if (length == capacity) {
            // With a limit of 10000 the buffer grows 4096, 8192, 16384; filling the last one
            // proves the file is too large. A 12000-byte file ends before that and is caught by
            // the length check after the loop.
            if ((uint64_t)capacity > limit) {
                over = true;
                break;
            }
            size_t grown_size = capacity * 2;
            char *grown = static_cast<char *>(std::realloc(bytes, grown_size + 1));
            if (!grown) {
                ok = false;
                break;
            }
            bytes = grown;
            capacity = grown_size;
        }
        const size_t n = std::fread(bytes + length, 1, capacity - length, f);
        length += n;
        if (n == 0) break;
    }
    if (ok && !over && std::ferror(f)) ok = false;
    std::fclose(f);
    if (over || (ok && (uint64_t)length > limit)) {
        std::free(bytes);
        char why[64];
        std::snprintf(why, sizeof why, "is larger than %llu bytes", (unsigned long long)limit);
        rc = refuse(path, kind, why);
        if (status) *status = rc;
        return nullptr;
    }
    if (!ok) {
        std::free(bytes);
        if (status) *status = unreadable(path);
        return nullptr;
    }
    // Each allocation has one byte beyond capacity, so the terminator fits even in a full buffer.
    // It is not counted in size_out, and the caller frees the result.
    bytes[length] = '\0';
    if (size_out) *size_out = length;
    return bytes;
}

int FSP_UserFileRefused(const char *path) {
    if (!path || !path[0]) return 0;
    std::lock_guard<std::mutex> hold(s_lock);
    for (const std::string &p : s_refused) {
        if (p == path) return 1;
    }
    return 0;
}
