// Feeds arbitrary bytes to the 7z readers: the container reader in memory
// (every entry extracted, the memory budget held), the own single-file
// LZMA2 reader, and the general reader (visit, member read, digest search)
// on an archive file.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "shared/media/containers/asset_7z.h"
#include "shared/media/containers/asset_7z_archive.h"
#include "fuzz/fuzz_file.h"

// Each input is read in memory first, then written to the one scratch path made at start-up for
// the file readers. The memory checks and the visitor abort on results that break the stated
// limits; the digest search result is dropped, so trouble there shows only as a crash or sanitizer
// report.
static std::string s_7z;

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    s_7z = fuzzfile::scratch_path("fuzz-7z", ".7z");
    return 0;
}

static int visitor(const char *name, const uint8_t *, size_t size, void *) {
    if (!glimmerak_7z_safe_member_path(name) || size == 0) std::abort();
    return 0;
}

static void read_in_memory(const uint8_t *data, size_t size) {
    Asset7zArchive ar;
    int rc = asset_7z_archive_open(&ar, data, size);
    // A refused archive must still give a reason and have kept to the memory limit, and it is
    // freed like an accepted one.
    if (rc != ASSET_7Z_OK) {
        if (!ar.reason[0] || ar.budget.peak > ASSET_7Z_MEMORY_LIMIT) std::abort();
        asset_7z_archive_free(&ar);
        return;
    }
    if (ar.unpacked_total > ASSET_7Z_MAX_UNPACKED || ar.entry_count > ASSET_7Z_MAX_ENTRIES) std::abort();
    for (uint32_t i = 0; i < ar.entry_count; ++i) {
        const Asset7zEntry &e = ar.entries[i];
        if (!e.has_data) continue;
        if (e.folder >= ar.folder_count || e.size > ar.unpacked_total) std::abort();
        const uint8_t *p = nullptr;
        size_t n = 0;
        // Extraction may fail, but a success must yield exactly the declared size; a null pointer
        // passes only when that size is 0.
        if (asset_7z_archive_extract(&ar, i, &p, &n) == ASSET_7Z_OK && (n != e.size || (n && !p))) std::abort();
    }
    if (ar.budget.peak > ASSET_7Z_MEMORY_LIMIT) std::abort();
    asset_7z_archive_free(&ar);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    read_in_memory(data, size);
    uint8_t *out = nullptr;
    size_t n = 0;
    char name[257];
    if (glimmerak_7z_parse_single_lzma2(data, size, &out, &n, name, sizeof name)) {
        if (!out || n == 0 || !name[0]) std::abort();
        std::free(out);
    }
    if (!fuzzfile::put(s_7z, data, size)) return 0;
    glimmerak_7z_visit_files(s_7z.c_str(), visitor, nullptr);
    // The buffer is the caller's to free on success; after a failure out may still hold the
    // pointer freed above.
    if (glimmerak_7z_read_member(s_7z.c_str(), "DUNGEON.DAT", &out, &n)) std::free(out);
    char found[512];
    int handled = 0;
    scan_native_7z_members_by_md5(s_7z.c_str(), "0123456789abcdef0123456789abcdef", found, sizeof found, &handled);
    return 0;
}
