/*
 * Proves that game files on disk are the expected ones and records that proof as identities: path,
 * byte count, FNV-1a digest and MD5. Discovery fills a corpus, either finding level files by MD5
 * or taking sound files by name, and folds the file digests in a set order into one corpus digest.
 * Later calls don't rely on a stored identity alone: they hash the file or the loaded bytes again
 * before binding a level to the engine or describing part of a file. A call that fails returns 0
 * or null, and a digest of 0 counts as no digest throughout.
 */
#include "zorva/tools/zorva_direct_identity.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "shared/core/asset_file_io.h"
#include "shared/media/asset_find_md5.h"
#include "deps/deps_md5.h"
#include "zorva/formats/zorva_dgn.h"
#include "zorva/world/zorva_file_access.h"
#include "shared/media/containers/zorva_prs3.h"
#include "zorva/tools/zorva_structure3_targets.h"
#include "zorva/tools/zorva_tk_bin_checks.h"

namespace {

// Eight characters with no terminator, so it has to be compared and copied by its size, not as a C
// string.
constexpr char kSalTag[8] = {'d', 's', 'p', '0', '1', '.', 'E', 'X'};
constexpr size_t kBlock = 4096;
constexpr int kSearchDepth = 2;

bool archive_member(const char *path) { return std::strstr(path, "::") != nullptr; }

// stat follows symbolic links, so a link to a regular file passes, while a folder or a missing
// path gives false.
bool regular_file(const char *path) {
    struct stat st;
    return ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

// The length is settled first, so the loop can read 32 characters without running past the end.
// Null, short and overlong texts are all refused.
bool md5_text(const char *md5) {
    if (!md5 || std::strlen(md5) != 32) return false;
    for (int i = 0; i < 32; ++i) {
        const char c = md5[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

// Ignores the case of the hex letters, so "AB..." matches "ab...". Both texts must be well formed,
// which means that two null or two empty texts don't count as equal.
bool same_md5(const char *a, const char *b) {
    if (!md5_text(a) || !md5_text(b)) return false;
    for (int i = 0; i < 32; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'F') x = (char)(x - 'A' + 'a');
        if (y >= 'A' && y <= 'F') y = (char)(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// One pass over a plain file in blocks: its byte count, the tools' digest
// and (when md5 is given) its MD5 text. 0 on an open, read or close error.
bool read_identity(const char *path, uint64_t *count, uint64_t *digest, char md5[33]) {
    FILE *f = asset_open_regular_file(path);
    if (!f) return false;
    DepsMd5 m{};
    // The MD5 state is started only when the caller wants the text. The file is already open at
    // this point, so a failure has to close it.
    if (md5 && !deps_md5_begin(&m)) {
        std::fclose(f);
        return false;
    }
    uint8_t block[kBlock];
    uint64_t n = 0, h = ZORVA_TOOLS_FNV64_START;
    bool ok = true;
    for (;;) {
        const size_t got = std::fread(block, 1, sizeof block, f);
        if (got) {
            n += got;
            h = zorva_v1_fnv1a64_continue(h, block, got);
            // A hashing failure is only remembered. The loop runs on, so that the file is closed
            // and the MD5 finished in one place below.
            if (md5 && !deps_md5_update(&m, block, got)) ok = false;
        }
        // A short read means the end of the file or an error. A file of 8192 bytes takes three
        // reads: 4096, 4096 and 0.
        if (got < sizeof block) break;
    }
    // fread reports an error the same way as the end of the file, so this has to be asked before
    // the stream is closed. Otherwise a partly read file would yield the identity of its first
    // bytes.
    if (std::ferror(f)) ok = false;
    if (std::fclose(f) != 0) ok = false;
    if (md5) {
        uint8_t d[16];
        // The file is closed by now, so returning here leaks nothing. Past this point the count
        // and digest are written even when ok is false, so callers may use them only after a true
        // result.
        if (!deps_md5_finish(&m, d)) return false;
        deps_md5_hex(d, md5);
    }
    *count = n;
    *digest = h;
    return ok;
}

// A whole file of the identity's size, read through the core's reader.
uint8_t *read_whole(const char *path, uint64_t expected_size, size_t max_size, size_t *size) {
    uint8_t *bytes = nullptr;
    // The expected size is checked against the limit before anything is read. On success the
    // buffer belongs to the caller, who releases it with std::free.
    if (expected_size == 0 || expected_size > max_size ||
        !asset_read_regular_file(path, 1, max_size, &bytes, size))
        return nullptr;
    // The file may have grown or shrunk since its identity was taken, and a buffer of another size
    // is dropped here.
    if (*size != expected_size) {
        std::free(bytes);
        return nullptr;
    }
    return bytes;
}

// The array size is deduced from the argument, so this works on real arrays and not on pointers.
// Null becomes an empty text, and a text that is too long is cut but still terminated.
template <size_t N>
void copy_text(char (&out)[N], const char *text) {
    std::snprintf(out, N, "%s", text ? text : "");
}

}  // namespace

// Identifies a file without an expected MD5, so the MD5 work is skipped. An empty file is refused,
// and the outputs are written only on success.
int direct_file_identity(const char *path, uint64_t *byte_count, uint64_t *digest) {
    if (!path || !path[0] || !byte_count || !digest || archive_member(path)) return 0;
    uint64_t n = 0, h = 0;
    if (!read_identity(path, &n, &h, nullptr) || n == 0 || h == 0) return 0;
    *byte_count = n;
    *digest = h;
    return 1;
}

// Builds the expected rows from the table of known MD5s and hands them on. The file name serves
// only to look up the MD5, since the rows carry just a level number and a digest text.
int zorva_v1_lev_corpus_discover_direct(const char *data_folder, ZorvaV1LevDirectCorpus *corpus) {
    if (!corpus) return 0;
    ZorvaV1LevExpectedRow rows[ZORVA_DIRECT_LEVELS];
    for (int i = 0; i < ZORVA_DIRECT_LEVELS; ++i) {
        char name[16];
        // Level 3 gives "LEV03.DGN", nine characters and a terminator.
        std::snprintf(name, sizeof name, "LEV%02u.DGN", (unsigned)i);
        const char *md5 = zorva_v1_known_file_md5(name);
        if (!md5) {
            // One unknown name stops the whole discovery. The corpus is then entirely zero, with
            // always_one at 0 too, so the later checks on it refuse it.
            std::memset(corpus, 0, sizeof *corpus);
            return 0;
        }
        rows[i].level_index = (uint32_t)i;
        copy_text(rows[i].md5, md5);
    }
    return zorva_v1_lev_corpus_discover_direct_expected(data_folder, rows, ZORVA_DIRECT_LEVELS,
                                                        corpus);
}

int zorva_v1_lev_corpus_discover_direct_expected(const char *data_folder,
                                                 const ZorvaV1LevExpectedRow *expected, int count,
                                                 ZorvaV1LevDirectCorpus *corpus) {
    if (!corpus) return 0;
    // Cleared before the first check, so found stays 0 on every early return below. Levels
    // accepted before a failure may remain filled in, which is why callers must go by found.
    std::memset(corpus, 0, sizeof *corpus);
    corpus->always_one = 1;
    struct stat st;
    if (!data_folder || !data_folder[0] || ::stat(data_folder, &st) != 0 || !S_ISDIR(st.st_mode)) {
        // missing is set when the folder isn't there or the search doesn't find a file for each
        // level. Bad rows and failed checks leave it at 0, so the caller can tell the cases apart.
        corpus->missing = 1;
        return 0;
    }
    if (!expected || count != ZORVA_DIRECT_LEVELS) return 0;
    // The extra last entry is never assigned, so the list ends in a null pointer.
    const char *md5s[ZORVA_DIRECT_LEVELS + 1] = {};
    for (int i = 0; i < ZORVA_DIRECT_LEVELS; ++i) {
        // Rows must come in level order, with row i describing level i. The rest of the function
        // uses i both as list position and as level number.
        if (expected[i].level_index != (uint32_t)i || !md5_text(expected[i].md5)) return 0;
        md5s[i] = expected[i].md5;
    }
    // A table of 512-byte paths, kept on the heap to spare the stack.
    auto paths = std::make_unique<char[][512]>(ZORVA_DIRECT_LEVELS);
    int found[ZORVA_DIRECT_LEVELS] = {};
    if (asset_find_all_by_md5_list(data_folder, md5s, paths.get(), found, ZORVA_DIRECT_LEVELS,
                                   kSearchDepth) != ZORVA_DIRECT_LEVELS) {
        corpus->missing = 1;
        return 0;
    }
    uint64_t digest = ZORVA_TOOLS_FNV64_START, total = 0;
    for (int i = 0; i < ZORVA_DIRECT_LEVELS; ++i) {
        const char *path = paths[i];
        char md5[33];
        uint64_t n = 0, h = 0;
        // The search result is checked by reading each file again. That pass also yields the byte
        // count and the FNV digest, which the identity needs besides the MD5.
        if (!found[i] || archive_member(path) || !read_identity(path, &n, &h, md5) ||
            !same_md5(md5, expected[i].md5) || n == 0 || h == 0)
            return 0;
        // Two levels may not be one file, nor two copies of the same bytes.
        for (int k = 0; k < i; ++k)
            if (!std::strcmp(corpus->levels[k].path, path) || corpus->levels[k].fnv1a64 == h)
                return 0;
        ZorvaV1LevDirectIdentity &id = corpus->levels[i];
        id.valid = 1;
        id.level_index = (uint32_t)i;
        copy_text(id.path, path);
        id.byte_count = n;
        id.fnv1a64 = h;
        // Stores the expected text, not the computed one. They can differ in letter case, which
        // same_md5 ignores.
        copy_text(id.md5, expected[i].md5);
        // Each level's digest is folded in as a number, in level order, so the same files in
        // another order would give another corpus digest.
        digest = fnv1a64_u64le(digest, h);
        total += n;
    }
    corpus->corpus_fnv1a64 = digest;
    corpus->total_bytes = total;
    // found is set last, once all levels have passed, and marks the corpus as complete.
    corpus->found = total && digest;
    return (int)corpus->found;
}

// Reads the whole file from disk each time, so the cost grows with its size. Count, FNV digest and
// MD5 must all agree, and an identity that was never filled in fails before any file is opened.
int zorva_v1_lev_corpus_direct_identity_still_matches(const ZorvaV1LevDirectIdentity *id) {
    if (!id || !id->valid || !id->path[0] || !md5_text(id->md5) || !id->byte_count ||
        !id->fnv1a64 || archive_member(id->path) || !regular_file(id->path))
        return 0;
    char md5[33];
    uint64_t n = 0, h = 0;
    return read_identity(id->path, &n, &h, md5) && same_md5(md5, id->md5) &&
                   n == id->byte_count && h == id->fnv1a64
               ? 1
               : 0;
}

int zorva_v1_lev_corpus_build_header_descriptor_provenance(
    const ZorvaV1LevDirectIdentity *id, const uint8_t *bytes, size_t length,
    ZorvaV1LevHeaderDescriptorProvenance *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    // The digest ties the caller's buffer to the identity without touching the disk. The minimum
    // of 2048 bytes also covers the 20 header bytes hashed below.
    if (!id || !id->valid || !id->byte_count || !id->fnv1a64 || !bytes || length < 2048 ||
        length != id->byte_count || zorva_v1_tools_fnv1a64(bytes, length) != id->fnv1a64)
        return 0;
    auto layout = std::make_unique<ZorvaDgnStructure1Layout>();
    // The layout call returns 0 on success, unlike the functions here. Its own valid flags have to
    // be set as well before its offsets are used.
    if (zorva_v1_dgn_structure1_layout(layout.get(), bytes, length) != 0 || !layout->valid ||
        !layout->structure1f.coordinate_check || !layout->structure1f.valid)
        return 0;
    // The slot offset counts from the block, so the block's place in the file is added, in 64 bits
    // so that the sum can't wrap. With a block at 1000 and a slot at 200 of 50 bytes, the region
    // starts at 1200 and the file needs at least 1250 bytes.
    const uint64_t offset = (uint64_t)layout->block_file_offset + layout->structure1f.slot_offset;
    const uint32_t size = layout->structure1f.slot_size;
    if (size == 0 || offset + size > length) return 0;
    // Filled in a local copy and handed over at the end, so a late failure leaves the caller's
    // struct zeroed instead of half written.
    ZorvaV1LevHeaderDescriptorProvenance p{};
    p.level = (int32_t)id->level_index;
    p.descriptor_size = 20;
    p.header_digest = zorva_v1_tools_fnv1a64(bytes, 20);
    p.region_offset = (uint32_t)offset;
    p.region_size = size;
    p.record_count = layout->structure1f.total_records;
    p.region_digest = zorva_v1_tools_fnv1a64(bytes + offset, size);
    p.level_digest = id->fnv1a64;
    if (!p.header_digest || !p.region_digest) return 0;
    p.ready = 1;
    p.trailer.words[0] = p.trailer.words[2] = 1;
    *out = p;
    return 1;
}

namespace {

// The checks shared by the binding and the admission; the identity of the
// engine's current level, or null.
const ZorvaV1LevDirectIdentity *bind_current_level(ZorvaEngine *e, const ZorvaV1LevDirectCorpus *c,
                                                   int level, const uint8_t *bytes,
                                                   size_t length) {
    if (!e) return nullptr;
    // The engine's record is cleared before the checks, so a failed attempt also drops an earlier
    // binding.
    std::memset(&e->direct_lev_identity, 0, sizeof e->direct_lev_identity);
    // After the clearing, level would read 0, which is a real level, so -1 marks that none is
    // bound.
    e->direct_lev_identity.level = -1;
    // The buffer must be the engine's own, compared by address: an equal copy elsewhere is
    // refused. The range check on level also has to pass before it indexes the corpus below.
    if (!c || !c->found || c->always_one != 1 || c->reserved || level < 0 ||
        level >= ZORVA_DIRECT_LEVELS || !e->level_loaded || e->current_level != level ||
        !e->level_bytes || e->level_size == 0 || bytes != e->level_bytes ||
        length != e->level_size)
        return nullptr;
    const ZorvaV1LevDirectIdentity &id = c->levels[level];
    // Two separate proofs against one identity: the file on disk is read again, and the bytes in
    // memory are hashed. Either may have changed since discovery.
    if (id.level_index != (uint32_t)level ||
        !zorva_v1_lev_corpus_direct_identity_still_matches(&id) || id.byte_count != length ||
        id.fnv1a64 != zorva_v1_tools_fnv1a64(bytes, length))
        return nullptr;
    ZorvaDirectLevIdentityRecord &r = e->direct_lev_identity;
    r.level = level;
    r.set[0] = r.set[1] = 1;
    r.length = length;
    r.digest = id.fnv1a64;
    r.set_again[0] = r.set_again[1] = 1;
    // Points into the caller's corpus, so it is good only as long as that corpus lives and isn't
    // discovered again.
    return &id;
}

}  // namespace

// Narrows the identity pointer to 1 or 0. What lasts is the record left in the engine.
int zorva_v1_lev_corpus_bind_active_level_no_draw(ZorvaEngine *engine,
                                                  const ZorvaV1LevDirectCorpus *corpus, int level,
                                                  const uint8_t *bytes, size_t length) {
    return bind_current_level(engine, corpus, level, bytes, length) ? 1 : 0;
}

int zorva_v1_lev_corpus_admit_m11_dungeon_no_draw(ZorvaEngine *engine,
                                                  const ZorvaV1LevDirectCorpus *corpus,
                                                  uint64_t intake_serial, int level,
                                                  const ZorvaV1FaceAdjacencyReceipt *host_receipt) {
    if (!engine || !corpus || intake_serial == 0 || level < 0 || level >= ZORVA_DIRECT_LEVELS)
        return 0;
    const ZorvaV1LevDirectIdentity &held = corpus->levels[level];
    // Tested before binding, so a refusal up to here leaves the engine's current record alone.
    // From the next call on, a failure may clear it.
    if (!md5_text(held.md5) || !held.byte_count || !held.fnv1a64) return 0;
    // Passes the engine's own buffer and size, which meets the binding's same-buffer rule. The
    // binding still checks that a level is loaded and that it is this one.
    const ZorvaV1LevDirectIdentity *id =
        bind_current_level(engine, corpus, level, engine->level_bytes, engine->level_size);
    if (!id) return 0;
    ZorvaV1LevHeaderDescriptorProvenance provenance;
    // The binding has succeeded by now, so if the header can't be described, the identity record
    // stays set although the admission returns 0.
    if (!zorva_v1_lev_corpus_build_header_descriptor_provenance(id, engine->level_bytes,
                                                                engine->level_size, &provenance))
        return 0;
    // The engine has the last word, and its answer is returned as it is.
    return zorva_v1_engine_set_m11_direct_lev_dungeon_no_draw_receipt(
        engine, intake_serial, level, id->md5, id->byte_count, id->fnv1a64, &provenance,
        host_receipt);
}

int direct_identity(const char *folder, const char *name, const char *md5,
                    ZorvaV1DirectFileIdentity *identity, uint32_t *missing, uint32_t *mismatch) {
    // Both flags are optional. At most one is set: missing when there is no regular file of that
    // name, mismatch when it was read but its MD5 differs. Bad arguments and read errors leave
    // both at 0.
    if (missing) *missing = 0;
    if (mismatch) *mismatch = 0;
    if (!identity) return 0;
    std::memset(identity, 0, sizeof *identity);
    // The name has to fit its field whole, since copy_text would otherwise cut it silently and the
    // record would name another file.
    if (!folder || !name || !name[0] || std::strlen(name) >= sizeof identity->name ||
        !md5_text(md5))
        return 0;
    char path[512];
    const int n = std::snprintf(path, sizeof path, "%s/%s", folder, name);
    // snprintf returns the length it needed, not what it wrote. A folder of 505 characters, the
    // slash and a name of 10 need 516, so the cut path is refused.
    if (n < 0 || n >= (int)sizeof path) return 0;
    if (!regular_file(path)) {
        if (missing) *missing = 1;
        return 0;
    }
    char actual[33];
    uint64_t count = 0, h = 0;
    if (!read_identity(path, &count, &h, actual)) return 0;
    if (!same_md5(actual, md5)) {
        if (mismatch) *mismatch = 1;
        return 0;
    }
    if (count == 0 || h == 0) return 0;
    identity->valid = 1;
    copy_text(identity->path, path);
    copy_text(identity->name, name);
    copy_text(identity->md5, md5);
    identity->byte_count = count;
    identity->fnv1a64 = h;
    return 1;
}

int zorva_v1_slev_sal_assets_discover_direct(const char *data_folder,
                                             ZorvaV1SlevSalDirectCorpus *corpus) {
    if (!corpus) return 0;
    auto rows = std::make_unique<ZorvaV1NamedMd5[][3]>(ZORVA_DIRECT_LEVELS);
    // The order matters: the discovery reads column 0 as slev, 1 as sal and 2 as map.
    static const char *const kForms[3] = {"SLEV%02u.BIN", "SNDLEV%02u.SAL", "SNDLEV%02u.MAP"};
    for (int i = 0; i < ZORVA_DIRECT_LEVELS; ++i) {
        for (int k = 0; k < 3; ++k) {
            ZorvaV1NamedMd5 &r = rows[i][k];
            std::snprintf(r.name, sizeof r.name, kForms[k], (unsigned)i);
            const char *md5 = zorva_v1_known_file_md5(r.name);
            if (!md5) {
                std::memset(corpus, 0, sizeof *corpus);
                return 0;
            }
            copy_text(r.md5, md5);
        }
    }
    // One driver serves all levels, so it is looked up once and passed beside the rows.
    const char *driver_md5 = zorva_v1_known_file_md5("SDDRVS.TSK");
    if (!driver_md5) {
        std::memset(corpus, 0, sizeof *corpus);
        return 0;
    }
    return zorva_v1_slev_sal_assets_discover_direct_expected(
        data_folder, rows.get(), ZORVA_DIRECT_LEVELS, "SDDRVS.TSK", driver_md5, corpus);
}

int zorva_v1_slev_sal_assets_discover_direct_expected(const char *data_folder,
                                                      const ZorvaV1NamedMd5 (*rows)[3], int count,
                                                      const char *driver_name,
                                                      const char *driver_md5,
                                                      ZorvaV1SlevSalDirectCorpus *corpus) {
    if (!corpus) return 0;
    std::memset(corpus, 0, sizeof *corpus);
    corpus->always_one = 1;
    struct stat st;
    if (!data_folder || !data_folder[0] || ::stat(data_folder, &st) != 0 || !S_ISDIR(st.st_mode)) {
        corpus->missing = 1;
        return 0;
    }
    if (!rows || count != ZORVA_DIRECT_LEVELS) return 0;
    uint64_t digest = ZORVA_TOOLS_FNV64_START, total = 0;
    // Identifies one file and adds it to the running digest and total. On failure it passes on the
    // reason, and the caller returns at once, so the flags describe the first file that failed.
    auto take = [&](const ZorvaV1NamedMd5 &want, ZorvaV1DirectFileIdentity *id) {
        uint32_t missing = 0, mismatch = 0;
        if (direct_identity(data_folder, want.name, want.md5, id, &missing, &mismatch)) {
            digest = fnv1a64_u64le(digest, id->fnv1a64);
            total += id->byte_count;
            return true;
        }
        corpus->missing = missing;
        corpus->md5_mismatch = mismatch;
        return false;
    };
    for (int i = 0; i < ZORVA_DIRECT_LEVELS; ++i) {
        ZorvaV1SlevSalLevelIdentities &l = corpus->levels[i];
        // The || chain keeps the order slev, sal, map and stops at the first failure. The corpus
        // digest depends on this order, with the driver folded in last.
        if (!take(rows[i][0], &l.slev) || !take(rows[i][1], &l.sal) || !take(rows[i][2], &l.map))
            return 0;
        l.valid = 1;
        l.level_index = (uint32_t)i;
    }
    ZorvaV1NamedMd5 driver{};
    // The length is checked because the name is copied into a field of limited size, and a
    // shortened name would look for a different file.
    if (!driver_name || !driver_md5 || std::strlen(driver_name) >= sizeof driver.name) return 0;
    copy_text(driver.name, driver_name);
    copy_text(driver.md5, driver_md5);
    if (!take(driver, &corpus->driver)) return 0;
    corpus->corpus_fnv1a64 = digest;
    corpus->total_bytes = total;
    corpus->found = total && digest;
    return (int)corpus->found;
}

// Beyond the checks made for a level file, this one also needs a name. The file is read in full on
// each call.
int zorva_v1_slev_sal_direct_identity_still_matches(const ZorvaV1DirectFileIdentity *id) {
    if (!id || !id->valid || !id->path[0] || !id->name[0] || !md5_text(id->md5) ||
        !id->byte_count || !id->fnv1a64 || archive_member(id->path) || !regular_file(id->path))
        return 0;
    char md5[33];
    uint64_t n = 0, h = 0;
    return read_identity(id->path, &n, &h, md5) && same_md5(md5, id->md5) &&
                   n == id->byte_count && h == id->fnv1a64
               ? 1
               : 0;
}

int zorva_v1_slev_sal_level_identities_still_match(const ZorvaV1SlevSalDirectCorpus *c,
                                                   int level) {
    if (!c || !c->found || c->reserved || c->always_one != 1 || level < 0 ||
        level >= ZORVA_DIRECT_LEVELS)
        return 0;
    const ZorvaV1SlevSalLevelIdentities &l = c->levels[level];
    // A level is good only together with the shared driver, so each call reads four files from
    // disk.
    return l.valid && l.level_index == (uint32_t)level &&
                   zorva_v1_slev_sal_direct_identity_still_matches(&l.slev) &&
                   zorva_v1_slev_sal_direct_identity_still_matches(&l.sal) &&
                   zorva_v1_slev_sal_direct_identity_still_matches(&l.map) &&
                   zorva_v1_slev_sal_direct_identity_still_matches(&c->driver)
               ? 1
               : 0;
}

int zorva_v1_sal_container_provenance_parse(const uint8_t *bytes, size_t length,
                                            uint64_t expected_digest,
                                            ZorvaV1SalContainerProvenance *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    // The length is tested first, so the tag comparison stays inside the buffer. It must exceed 8,
    // which rules out a file with a tag and no body.
    if (!bytes || length <= sizeof kSalTag || std::memcmp(bytes, kSalTag, sizeof kSalTag) != 0 ||
        expected_digest == 0 || zorva_v1_tools_fnv1a64(bytes, length) != expected_digest)
        return 0;
    out->valid = 1;
    std::memcpy(out->tag, kSalTag, sizeof kSalTag);
    out->file_fnv1a64 = expected_digest;
    out->length = length;
    // The body is everything after the tag: a file of 108 bytes has its body at offset 8 with size
    // 100.
    out->body_offset = sizeof kSalTag;
    out->body_size = length - sizeof kSalTag;
    out->body_fnv1a64 = zorva_v1_tools_fnv1a64(bytes + sizeof kSalTag, length - sizeof kSalTag);
    return 1;
}

int zorva_v1_sal_container_provenance_from_direct_identity(const ZorvaV1DirectFileIdentity *id,
                                                           ZorvaV1SalContainerProvenance *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    // This check reads the file once and the loop below reads it again. The second pass is
    // compared with the identity too, so a change between the two is noticed.
    if (!zorva_v1_slev_sal_direct_identity_still_matches(id)) return 0;
    // A sample bank is streamed, never held whole: its first 8 bytes are
    // kept aside as the tag, every byte goes into the file's digest and
    // every byte after the tag into the body's.
    FILE *f = asset_open_regular_file(id->path);
    if (!f) return 0;
    uint8_t block[kBlock], tag[sizeof kSalTag];
    uint64_t n = 0, whole = ZORVA_TOOLS_FNV64_START, body = ZORVA_TOOLS_FNV64_START;
    for (;;) {
        const size_t got = std::fread(block, 1, sizeof block, f);
        // n + i is the position in the file, so the tag is gathered correctly even if the first
        // read returns fewer than 8 bytes.
        for (size_t i = 0; i < got && n + i < sizeof tag; ++i) tag[n + i] = block[i];
        if (got) {
            whole = zorva_v1_fnv1a64_continue(whole, block, got);
            // Leaves the tag out of the body's digest. The first full block has n = 0, so 8 bytes
            // are skipped and 4088 hashed; later blocks have n = 4096 or more and are hashed
            // whole.
            const size_t skip = n >= sizeof tag ? 0 : std::min(got, sizeof tag - (size_t)n);
            body = zorva_v1_fnv1a64_continue(body, block + skip, got - skip);
            n += got;
        }
        if (got < sizeof block) break;
    }
    // The error flag must be read before fclose, after which the stream may not be used.
    const bool read = !std::ferror(f);
    if (std::fclose(f) != 0 || !read) return 0;
    if (n != id->byte_count || whole != id->fnv1a64 || n <= sizeof tag ||
        std::memcmp(tag, kSalTag, sizeof kSalTag) != 0)
        return 0;
    out->valid = 1;
    std::memcpy(out->tag, kSalTag, sizeof kSalTag);
    out->file_fnv1a64 = whole;
    out->length = n;
    out->body_offset = sizeof kSalTag;
    out->body_size = n - sizeof kSalTag;
    out->body_fnv1a64 = body;
    return 1;
}

int zorva_v1_sndlev_map_provenance_parse(const uint8_t *bytes, size_t length,
                                         uint64_t expected_digest, ZorvaV1SndlevMapProvenance *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    // The shortest file accepted is 10 bytes, one row and the terminator. As the first byte must
    // be 0x20, row 0 can't be the terminator, so row_count is at least 1.
    if (!bytes || length <= 9 || expected_digest == 0 || bytes[0] != 0x20 ||
        zorva_v1_tools_fnv1a64(bytes, length) != expected_digest)
        return 0;
    // At most 16 rows of 8 bytes, then FF FF as the file's last two bytes.
    for (size_t row = 0; row <= 16; ++row) {
        const size_t at = row * 8;
        // Keeps the two-byte read inside the buffer, and ends the search when the data runs out
        // without a terminator.
        if (at + 2 > length) return 0;
        // The mark is looked for only at row starts, so FF FF inside a row is plain data. In a
        // 26-byte file, offsets 0, 8 and 16 are rows and the mark sits at 24, giving row_count 3.
        if (bytes[at] != 0xFF || bytes[at + 1] != 0xFF) continue;
        // Bytes after the mark make the file invalid. With 16 rows the mark is at 128, so no
        // accepted file exceeds 130 bytes.
        if (at + 2 != length) return 0;
        out->valid = 1;
        out->file_fnv1a64 = expected_digest;
        out->length = length;
        out->fnv_start = ZORVA_TOOLS_FNV64_START;
        out->terminator_offset = at;
        out->rows_fnv1a64 = zorva_v1_tools_fnv1a64(bytes, at);
        out->row_count = (uint32_t)row;
        out->rows_byte_size = (uint32_t)at;
        return 1;
    }
    return 0;
}

namespace {

// Checks the file against its identity and the size limit before loading it. The caller frees the
// result.
uint8_t *read_map(const ZorvaV1DirectFileIdentity *id, size_t *size) {
    if (!zorva_v1_slev_sal_direct_identity_still_matches(id) ||
        id->byte_count > ZORVA_SNDLEV_MAP_MAX_BYTES)
        return nullptr;
    return read_whole(id->path, id->byte_count, ZORVA_SNDLEV_MAP_MAX_BYTES, size);
}

}  // namespace

int zorva_v1_sndlev_map_provenance_from_direct_identity(const ZorvaV1DirectFileIdentity *id,
                                                        ZorvaV1SndlevMapProvenance *out) {
    if (!out) return 0;
    // The parser clears the output too, but it isn't reached when the file can't be read.
    std::memset(out, 0, sizeof *out);
    size_t size = 0;
    uint8_t *bytes = read_map(id, &size);
    if (!bytes) return 0;
    // The parser hashes the loaded bytes against the identity's digest, which also catches a file
    // that changed after the check in read_map.
    const int ok = zorva_v1_sndlev_map_provenance_parse(bytes, size, id->fnv1a64, out);
    std::free(bytes);
    return ok;
}

int zorva_v1_sndlev_map_row_provenance_parse(const uint8_t *bytes, size_t length,
                                             uint64_t expected_digest, int row_index,
                                             ZorvaV1SndlevMapRowProvenance *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    ZorvaV1SndlevMapProvenance map;
    // The whole map is parsed before a row is picked, since row_count is known only then. The test
    // for a negative index comes before the cast, which would turn it into a huge number.
    if (!zorva_v1_sndlev_map_provenance_parse(bytes, length, expected_digest, &map) ||
        row_index < 0 || (uint32_t)row_index >= map.row_count)
        return 0;
    out->valid = 1;
    out->row_index = (uint32_t)row_index;
    // Row 2 starts at byte 16 and covers bytes 16 to 23. As the index is below row_count, the row
    // ends at or before the terminator.
    out->row_offset = 8 * (uint32_t)row_index;
    out->row_size = 8;
    out->rows_fnv1a64 = map.rows_fnv1a64;
    out->row_fnv1a64 = zorva_v1_tools_fnv1a64(bytes + out->row_offset, 8);
    return 1;
}

// The row digests are copied by value into the output, so nothing there points into the buffer
// freed below.
int zorva_v1_sndlev_map_row_provenance_from_direct_identity(const ZorvaV1DirectFileIdentity *id,
                                                            int row_index,
                                                            ZorvaV1SndlevMapRowProvenance *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    size_t size = 0;
    uint8_t *bytes = read_map(id, &size);
    if (!bytes) return 0;
    const int ok =
        zorva_v1_sndlev_map_row_provenance_parse(bytes, size, id->fnv1a64, row_index, out);
    std::free(bytes);
    return ok;
}
