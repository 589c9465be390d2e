// Feeds arbitrary bytes to the container kind test as a file whose name the
// first byte picks: the kind is a known one, the same through the path and
// through an open descriptor (whose offset stays where it was), and the same
// on a second look.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "shared/media/containers/asset_container_kind.h"
#include "fuzz/fuzz_file.h"

static std::vector<std::string> s_paths;

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    static const char *const k_ext[] = {".zip", ".iso", ".bin", ".img", ".cue", ".tar", ".tgz",  ".tar.gz",
                                        ".gz",  ".lha", ".lzh", ".chd", ".adf", ".po",  ".st",   ".stx",
                                        ".msa", ".7z",  ".rar", ".dat", ".raw", ".dsk", ".tar.xz", ""};
    for (const char *e : k_ext) s_paths.push_back(fuzzfile::scratch_path("fuzz-kind", e));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const std::string &path = s_paths[data[0] % s_paths.size()];
    if (!fuzzfile::put(path, data + 1, size - 1)) return 0;
    const int kind = asset_container_kind_for_path(path.c_str());
    if (kind < ASSET_CONTAINER_NONE || kind > ASSET_CONTAINER_EXTERNAL) std::abort();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    const off_t at = (off_t)(size / 3);
    ::lseek(fd, at, SEEK_SET);
    const int by_fd = asset_container_kind_for_fd(path.c_str(), fd);
    const off_t after = ::lseek(fd, 0, SEEK_CUR);
    ::close(fd);
    if (by_fd != kind || after != at) std::abort();
    if (asset_container_kind_for_path(path.c_str()) != kind) std::abort();
    return 0;
}
