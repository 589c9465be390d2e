#include "shared/core/asset_file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/core/fsp_paths.h"

FILE *asset_open_regular_file(const char *path) {
    if (!path || !path[0]) {
        errno = EINVAL;
        return nullptr;
    }
    // A name a scan's listing says is not there fails as the open would.
    struct stat listed;
    if (FSP_ListedStatus(path, &listed) == 0) {
        errno = ENOENT;
        return nullptr;
    }
    // Non-blocking so that opening a FIFO returns at once instead of waiting
    // for a writer; regular files ignore the flag.
    int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        int e = errno;
        ::close(fd);
        errno = e;
        return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return nullptr;
    }
    int fl = ::fcntl(fd, F_GETFL);
    if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    FILE *fp = ::fdopen(fd, "rb");
    if (!fp) {
        int e = errno;
        ::close(fd);
        errno = e;
        return nullptr;
    }
    return fp;
}

int vkr_path_is_readable(const char *path) {
    FILE *fp = asset_open_regular_file(path);
    if (!fp) return 0;
    std::fclose(fp);
    return 1;
}

int asset_read_regular_file(const char *path, size_t min_size, size_t max_size, uint8_t **out,
                            size_t *out_size) {
    if (!out || !out_size) return 0;
    FILE *fp = asset_open_regular_file(path);
    if (!fp) return 0;
    struct stat st;
    if (::fstat(fileno(fp), &st) != 0 || st.st_size < (off_t)min_size ||
        (uint64_t)st.st_size > max_size) {
        std::fclose(fp);
        return 0;
    }
    const size_t n = (size_t)st.st_size;
    uint8_t *buf = static_cast<uint8_t *>(std::malloc(n ? n : 1));
    const bool ok = buf && std::fread(buf, 1, n, fp) == n;
    std::fclose(fp);
    if (!ok) {
        std::free(buf);
        return 0;
    }
    *out = buf;
    *out_size = n;
    return 1;
}

int asset_read_text_line(FILE *fp, char *buffer, size_t size) {
    if (buffer && size) buffer[0] = '\0';
    if (!fp || !buffer || size < 2) return 0;
    // Byte by byte rather than fgets: a line that holds a zero byte must
    // still be read to its line feed, not left for the next call.
    size_t n = 0;
    int c = EOF;
    bool any = false;
    while ((c = std::getc(fp)) != EOF) {
        any = true;
        if (n + 1 < size) buffer[n++] = (char)c;
        if (c == '\n') break;
    }
    buffer[n] = '\0';
    return any && !std::ferror(fp) ? 1 : 0;
}

int asset_out_file_open(AssetOutFile *out, const char *dest) {
    // mkstemp makes the file private; a media copy or cache is not secret.
    return asset_out_file_open_ex(out, dest, 0644, 0);
}

namespace {
std::atomic<AssetOutFileFaultHook> s_fault_hook{nullptr};
}  // namespace

void asset_out_file_set_fault_hook(AssetOutFileFaultHook hook) { s_fault_hook.store(hook); }

int asset_out_file_fault(int step, const char *dest) {
    const AssetOutFileFaultHook hook = s_fault_hook.load();
    return hook && hook(step, dest ? dest : "") ? 1 : 0;
}

int asset_out_file_open_ex(AssetOutFile *out, const char *dest, unsigned mode, int durable) {
    if (!out) return 0;
    out->fp = nullptr;
    out->failed = 0;
    out->durable = durable ? 1 : 0;
    out->dest[0] = '\0';
    out->temp[0] = '\0';
    if (!dest || !dest[0]) return 0;
    size_t n = std::strlen(dest);
    if (n >= sizeof out->dest || dest[n - 1] == '/') return 0;
    std::memcpy(out->dest, dest, n + 1);
    std::memcpy(out->temp, dest, n);
    std::memcpy(out->temp + n, ".tmp.XXXXXX", 12);
    int fd = asset_out_file_fault(ASSET_OUT_STEP_OPEN, dest) ? -1 : ::mkstemp(out->temp);
    if (fd < 0) {
        out->temp[0] = '\0';
        return 0;
    }
    ::fchmod(fd, static_cast<mode_t>(mode & 07777));
    out->fp = ::fdopen(fd, "wb");
    if (!out->fp) {
        ::close(fd);
        ::unlink(out->temp);
        out->temp[0] = '\0';
        return 0;
    }
    return 1;
}

int asset_out_file_write(AssetOutFile *out, const void *data, size_t len) {
    if (!out || !out->fp) return 0;
    if (len == 0) return 1;
    if (!data || asset_out_file_fault(ASSET_OUT_STEP_WRITE, out->dest) ||
        std::fwrite(data, 1, len, out->fp) != len) {
        out->failed = 1;
        return 0;
    }
    return 1;
}

int asset_out_file_commit(AssetOutFile *out) {
    if (!out || !out->fp) return 0;
    FILE *fp = out->fp;
    out->fp = nullptr;
    int ok = !out->failed;
    if (std::fflush(fp) != 0) ok = 0;
    if (std::fclose(fp) != 0 || asset_out_file_fault(ASSET_OUT_STEP_CLOSE, out->dest)) ok = 0;
    if (ok && out->durable && asset_out_file_fault(ASSET_OUT_STEP_SYNC, out->dest)) ok = 0;
    if (ok && asset_out_file_fault(ASSET_OUT_STEP_RENAME, out->dest)) ok = 0;
    // A durable file takes the replace that flushes the bytes and the
    // folder entry both.
    if (ok && (out->durable ? !FSP_ReplaceFile(out->temp, out->dest)
                            : std::rename(out->temp, out->dest) != 0))
        ok = 0;
    if (!ok) ::unlink(out->temp);
    out->temp[0] = '\0';
    return ok;
}

void asset_out_file_abort(AssetOutFile *out) {
    if (!out) return;
    if (out->fp) {
        std::fclose(out->fp);
        out->fp = nullptr;
    }
    if (out->temp[0]) ::unlink(out->temp);
    out->temp[0] = '\0';
}

namespace {

// A durable copy of the regular file at `path` to `keep`, read in blocks so
// that a large file never needs its size in memory.
int copy_durable(const char *path, const char *keep) {
    FILE *in = asset_open_regular_file(path);
    if (!in) return 0;
    AssetOutFile out;
    if (!asset_out_file_open_ex(&out, keep, 0644, 1)) {
        std::fclose(in);
        return 0;
    }
    static constexpr size_t kBlock = 64 * 1024;
    uint8_t *block = static_cast<uint8_t *>(std::malloc(kBlock));
    bool ok = block != nullptr;
    while (ok) {
        const size_t n = std::fread(block, 1, kBlock, in);
        if (n > 0 && !asset_out_file_write(&out, block, n)) ok = false;
        if (n < kBlock) break;
    }
    if (std::ferror(in)) ok = false;
    std::fclose(in);
    std::free(block);
    if (!ok) {
        asset_out_file_abort(&out);
        return 0;
    }
    return asset_out_file_commit(&out);
}

}  // namespace

int asset_keep_previous_file(const char *path, const char *keep) {
    if (!path || !path[0] || !keep || !keep[0]) return 0;
    struct stat st;
    if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    if (asset_out_file_fault(ASSET_OUT_STEP_LINK, keep)) return copy_durable(path, keep);
    char temp[4096 + 48];
    for (unsigned n = 0; n < 100; ++n) {
        const int len =
            std::snprintf(temp, sizeof temp, "%s.tmp.%ld.%u", keep, (long)::getpid(), n);
        if (len < 0 || (size_t)len >= sizeof temp) return 0;
        if (::linkat(AT_FDCWD, path, AT_FDCWD, temp, AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST) continue;
            return copy_durable(path, keep);
        }
        const bool renamed = std::rename(temp, keep) == 0;
        // A rename between two names of one file does nothing and leaves the
        // temporary name; after a real rename there is nothing to remove.
        ::unlink(temp);
        return renamed ? 1 : 0;
    }
    return 0;
}
