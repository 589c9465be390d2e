// Feeds arbitrary bytes to the tar readers: the walk of an archive in memory
// and of an archive file, extraction, the digest searches, and the same as
// the content of a gzip-compressed tar.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <zlib.h>

#include "shared/media/containers/asset_tar.h"
#include "fuzz/fuzz_file.h"

// Each input takes two roads: as it stands, in memory and then from a file, and deflated into a
// gzip file. Only the visitor aborts on a bad result; the other readers are left to crashes and
// sanitizers. The scratch paths are made once and reused.
static std::string s_tar;
static std::string s_tgz;
static std::string s_out;

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    s_tar = fuzzfile::scratch_path("fuzz-tar", ".tar");
    s_tgz = fuzzfile::scratch_path("fuzz-tar", ".tgz");
    s_out = fuzzfile::scratch_path("fuzz-tar-out", ".dat");
    return 0;
}

static int count_visitor(const char *name, uint64_t, uint32_t size, void *ctx) {
    // The largest member size accepted is 32 << 20, or 33554432 bytes.
    if (!name[0] || size > (32u << 20)) std::abort();
    ++*static_cast<int *>(ctx);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    int members = 0;
    tar_walk_memory(data, size, count_visitor, &members);
    if (!fuzzfile::put(s_tar, data, size)) return 0;
    // Removing the extracted file keeps it from lingering into the gzip road, which extracts to
    // the same path.
    if (tar_extract_file_entry(s_tar.c_str(), "DATA/DUNGEON.DAT", s_out.c_str())) unlink(s_out.c_str());
    char out[512];
    scan_tar_by_md5(s_tar.c_str(), "0123456789abcdef0123456789abcdef", out, sizeof out);

    // The same bytes gzip-compressed.
    uLongf bound = compressBound((uLong)size) + 32;
    // compressBound allows for the smaller zlib wrapper, so the extra 32 bytes leave room for the
    // gzip header and trailer.
    std::string z(bound, '\0');
    z_stream s{};
    // Window bits 31 means 15 for a 32 KB window plus 16 for a gzip wrapper.
    if (deflateInit2(&s, 1, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY) != Z_OK) return 0;
    s.next_in = const_cast<Bytef *>(data);
    s.avail_in = (uInt)size;
    s.next_out = reinterpret_cast<Bytef *>(&z[0]);
    s.avail_out = (uInt)z.size();
    int rc = deflate(&s, Z_FINISH);
    z.resize(s.total_out);
    deflateEnd(&s);
    if (rc != Z_STREAM_END || !fuzzfile::put(s_tgz, z.data(), z.size())) return 0;
    if (tgz_extract_entry_to_path(s_tgz.c_str(), "DATA/DUNGEON.DAT", s_out.c_str())) unlink(s_out.c_str());
    const char *list[] = {"0123456789abcdef0123456789abcdef"};
    char paths[1][512] = {};
    int found[1] = {};
    scan_tgz_by_md5_list(s_tgz.c_str(), list, 1, paths, found);
    return 0;
}
