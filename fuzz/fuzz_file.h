// A scratch file for fuzz targets whose readers take a path: each run's
// input is written to it, under a name with the extension the reader needs.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace fuzzfile {

// Scratch files are removed when the fuzzer exits.
inline std::vector<std::string> &scratch_files() {
    static std::vector<std::string> files;
    return files;
}

inline void remove_scratch_files() {
    for (const std::string &f : scratch_files()) unlink(f.c_str());
}

inline std::string scratch_path(const char *stem, const char *ext) {
    const char *tmp = std::getenv("TMPDIR");
    // The process number is padded to a fixed width: paths end up inside
    // the virtual paths a reader builds, and their length must not change
    // from one run of the fuzz smoke to the next.
    char pid[16];
    std::snprintf(pid, sizeof pid, "%010d", (int)getpid());
    std::string path = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/" + stem + "." + pid + ext;
    if (scratch_files().empty()) std::atexit(remove_scratch_files);
    scratch_files().push_back(path);
    return path;
}

inline bool put(const std::string &path, const void *data, size_t size) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

}  // namespace fuzzfile
