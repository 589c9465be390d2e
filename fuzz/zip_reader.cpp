// Feeds arbitrary bytes to every zip reader, as an archive in memory and as
// an archive file on disk.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shared/media/asset_md5.h"
#include "shared/media/asset_vpath.h"
#include "shared/media/containers/asset_zip.h"

// Gives each input to the in-memory readers, then writes it to one reused memory-backed file for
// the readers that take a path. The first lookup supplies the member name for the later by-name
// calls; without a name, those on the file are skipped. Start-up prepares the descriptor and both
// path texts that the runs share.
static int s_fd = -1;
static char s_path[64];
static char s_out[256];

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // An in-memory file keeps each run off the disk; it is a regular file,
    // which is all the readers ask of an archive.
    s_fd = memfd_create("fuzz-zip", 0);
    if (s_fd < 0) std::abort();
    // This path names the open descriptor, so s_fd must stay open for as long as the readers use
    // it.
    std::snprintf(s_path, sizeof s_path, "/proc/self/fd/%d", s_fd);
    const char *tmp = std::getenv("TMPDIR");
    // The process id keeps parallel processes apart: id 1234 gives fuzz-zip-out.0000001234.
    std::snprintf(s_out, sizeof s_out, "%s/fuzz-zip-out.%010d", tmp && tmp[0] ? tmp : "/tmp", (int)getpid());
    return 0;
}

// Answers 1 while done is below 2,097,152 and 0 from there on.
static int stop_early(uint64_t done, uint64_t, void *) { return done < (2u << 20); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    char name[512];
    uint8_t *out = nullptr;
    uint64_t n64 = 0;
    size_t n = 0;

    if (glimmerak_zip_find_memory_member_by_suffix(data, size, "", name, sizeof name) != GLIMMERAK_ZIP_OK) {
        name[0] = '\0';
    }
    if (glimmerak_zip_extract_memory_by_suffix(data, size, "", &out, &n64) == GLIMMERAK_ZIP_OK) {
        if (!out || n64 == 0) std::abort();
        std::free(out);
    }
    uint8_t *p = zip_load_memory_entry_bytes(data, size, name[0] ? name : "x", &n);
    std::free(p);

    // Emptying the file first matters: a 100-byte input after a 300-byte one would otherwise keep
    // 200 old bytes at its end.
    if (ftruncate(s_fd, 0) != 0 || pwrite(s_fd, data, size, 0) != (ssize_t)size) return 0;
    if (glimmerak_zip_extract_by_suffix(s_path, "", &out, &n64) == GLIMMERAK_ZIP_OK) std::free(out);
    if (name[0]) {
        if (glimmerak_zip_extract_by_name_mapped_with_progress(s_path, name, &out, &n64, stop_early, nullptr) ==
            GLIMMERAK_ZIP_OK) {
            // A mapped result goes back through its own release call with its length, not through
            // free.
            glimmerak_zip_free_mapped(out, n64);
        }
        p = zip_load_entry_bytes(s_path, name, &n);
        std::free(p);
        if (zip_extract_entry_to_path(s_path, name, s_out)) unlink(s_out);
        std::string vpath = std::string(s_path) + "::" + name;
        char md5[33];
        asset_file_md5_hex(vpath.c_str(), md5);
    }
    if (glimmerak_zip_extract_by_suffix_to_path(s_path, "", s_out) == GLIMMERAK_ZIP_OK) unlink(s_out);
    return 0;
}
