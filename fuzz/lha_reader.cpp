// Feeds arbitrary bytes to the LHA reader as an archive file: the header
// walk, extraction and the native digest search. (The search's fallback to
// external programs is left out: a fuzz run starts no processes.)
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "shared/media/containers/asset_lha.h"
#include "fuzz/fuzz_file.h"

static std::string s_lha;
static std::string s_out;

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    s_lha = fuzzfile::scratch_path("fuzz-lha", ".lzh");
    s_out = fuzzfile::scratch_path("fuzz-lha-out", ".dat");
    return 0;
}

static int visitor(const char *name, const char *method, uint32_t packed, uint32_t unpacked, int64_t data_offset,
                   void *ctx) {
    // Names and methods are bytes as stored (a zero byte may end them early).
    if (!name || std::string(method).size() > 5 || packed > (32u << 20) || unpacked > (32u << 20) ||
        data_offset < 0) {
        std::abort();
    }
    ++*static_cast<int *>(ctx);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (!fuzzfile::put(s_lha, data, size)) return 0;
    FILE *f = std::fopen(s_lha.c_str(), "rb");
    if (!f) return 0;
    int n = 0;
    lha_walk_file(f, visitor, &n);
    std::fclose(f);
    if (lha_extract_entry_to_path(s_lha.c_str(), "A.TXT", s_out.c_str())) unlink(s_out.c_str());
    char out[512];
    scan_lha_native_by_md5(s_lha.c_str(), "0123456789abcdef0123456789abcdef", out, sizeof out);
    const char *list[] = {"0123456789abcdef0123456789abcdef"};
    char paths[1][512] = {};
    int found[1] = {};
    scan_lha_native_by_md5_list(s_lha.c_str(), list, 1, paths, found);
    return 0;
}
