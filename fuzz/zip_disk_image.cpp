// Feeds arbitrary bytes as a zip archive on disk to the readers of disk
// images inside zips: the digest-list search, extraction of a file of a disk
// member and reads through nested virtual paths.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "shared/media/asset_vpath.h"
#include "shared/media/containers/asset_zip_disk.h"
#include "fuzz/fuzz_file.h"

static std::string s_zip;
static std::string s_out;

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    s_zip = fuzzfile::scratch_path("fuzz-zip-disk", ".zip");
    s_out = fuzzfile::scratch_path("fuzz-zip-disk-out", ".dat");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (!fuzzfile::put(s_zip, data, size)) return 0;
    const char *list[] = {"d41d8cd98f00b204e9800998ecf8427e", "0123456789abcdef0123456789abcdef"};
    char paths[2][512] = {};
    int found[2] = {0, 0};
    int n = scan_zip_nested_disk_by_md5_list(s_zip.c_str(), list, 2, paths, found);
    if (n < 0 || n > 2) std::abort();
    for (const char *disk : {"disk.st", "disk.msa", "disk.stx", "disk.adf"}) {
        if (zip_extract_nested_disk_entry_to_path(s_zip.c_str(), disk, "DUNGEON.DAT", s_out.c_str())) {
            unlink(s_out.c_str());
        }
    }
    for (const char *member : {"::disk.st::DUNGEON.DAT", "::disk.po::SYSTEM/FILE", "::inner.zip::disk.st::DUNGEON.DAT"}) {
        uint8_t *out = nullptr;
        size_t got = 0;
        if (asset_read_path_alloc((s_zip + member).c_str(), &out, &got)) {
            if (!out) std::abort();
            std::free(out);
        }
    }
    return 0;
}
