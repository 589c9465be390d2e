// Feeds arbitrary bytes to the gzip reader, in memory and as a ".gz" file.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "shared/media/containers/asset_gzip.h"
#include "fuzz/fuzz_file.h"

// Runs each input through the in-memory inflater, then writes it to s_gz for the extractor and the
// MD5 scan. The three paths are set once by the initialiser and reused by every run.
static std::string s_gz;
static std::string s_member;
static std::string s_out;

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    s_gz = fuzzfile::scratch_path("fuzz-gzip", ".dat.gz");
    s_out = fuzzfile::scratch_path("fuzz-gzip-out", ".dat");
    // Without a slash, rfind gives npos, and npos + 1 wraps to 0, keeping the whole path.
    s_member = s_gz.substr(s_gz.rfind('/') + 1);
    s_member.resize(s_member.size() - 3);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    uint8_t *out = nullptr;
    uint32_t n = 0;
    if (inflate_gzip_memory(data, size, &out, &n)) {
        // Success with a null buffer or over 128 MiB counts as a failure.
        if (!out || n > (128u << 20)) std::abort();
        std::free(out);
    }
    if (!fuzzfile::put(s_gz, data, size)) return 0;
    if (gzip_extract_entry_to_path(s_gz.c_str(), s_member.c_str(), s_out.c_str())) unlink(s_out.c_str());
    char found[512];
    scan_gzip_by_md5(s_gz.c_str(), "0123456789abcdef0123456789abcdef", found, sizeof found);
    return 0;
}
