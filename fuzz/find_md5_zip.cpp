// Feeds arbitrary bytes to the find's own walk of a zip's central directory,
// for one digest and for a list, as an archive file on disk.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/media/asset_find_md5.h"

static int s_fd = -1;
static char s_path[64];

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // An in-memory file is a regular file, which is all the walk asks of an
    // archive. Without an extension the kind comes from the first bytes.
    s_fd = memfd_create("fuzz-find-zip", 0);
    if (s_fd < 0) std::abort();
    std::snprintf(s_path, sizeof s_path, "/proc/self/fd/%d", s_fd);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (ftruncate(s_fd, 0) != 0 || pwrite(s_fd, data, size, 0) != (ssize_t)size) return 0;
    // Any targets do: what is exercised is the walk, the local headers and
    // the member hashing. The second is the digest of no bytes.
    const char *md5s[] = {"0e2ae8d1c0e0fa1a4cbd9a7ac2d50a52", "d41d8cd98f00b204e9800998ecf8427e"};
    char out[512];
    if (scan_container_by_md5(s_path, md5s[0], out, sizeof out)) {
        if (std::strncmp(out, s_path, std::strlen(s_path)) != 0 || std::strlen(out) >= sizeof out) std::abort();
    }
    char slots[2][512] = {};
    int found[2] = {0, 0};
    int n = scan_container_by_md5_list(s_path, md5s, 2, slots, found);
    if (n < 0 || n > 2) std::abort();
    for (int i = 0; i < 2; ++i) {
        if (found[i] && std::strncmp(slots[i], s_path, std::strlen(s_path)) != 0) std::abort();
    }
    return 0;
}
