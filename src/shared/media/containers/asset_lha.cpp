/*
 * Finds and extracts members of LHA archives whose data is stored without compression, and passes
 * digest searches on to an external archive program for the rest. The header parser decodes one
 * header and says where the next begins; the walker chains those calls and hands each member to a
 * visitor, with a context struct carrying the visitor's inputs and results. Extraction stops at
 * the first usable member, while the digest scans go through the whole chain before a winner is
 * turned into a virtual path. The walk and its visitors share one FILE, which the function that
 * opened it closes.
 */
#include "shared/media/containers/asset_lha.h"

#include <cstdlib>
#include <cstring>

#include "shared/media/containers/asset_container_kind.h"
#include "shared/media/containers/asset_external_archive.h"
#include "shared/core/asset_file_io.h"
#include "shared/media/asset_find_md5.h"
#include "shared/media/asset_md5.h"
#include "shared/media/asset_vpath.h"
#include "shared/media/containers/asset_zip.h"
#include "shared/core/gk_bytes.h"

namespace {

// Only for such members are the archive bytes the file's own content, so the visitors can hash or
// copy the range directly. The packed size compared here already has level 1 extended headers
// taken off.
bool is_stored(const char *method, uint32_t packed, uint32_t unpacked) {
    return std::strcmp(method, "-lh0-") == 0 && packed == unpacked;
}

// ------------------------------------------------------------ extraction

struct Extract {
    FILE *fp;
    const char *member;
    const char *out_path;
};

int extract_visitor(const char *name, const char *method, uint32_t packed, uint32_t unpacked, int64_t data_offset,
                    void *ctx) {
    Extract *x = static_cast<Extract *>(ctx);
    // A compressed member with the wanted name is passed over, so a later stored one of the same
    // name can still match.
    if (std::strcmp(name, x->member) != 0 || !is_stored(method, packed, unpacked)) return 0;
    // Both values stop the walk; 2 keeps a failed copy apart from success, as the caller accepts
    // only 1.
    return copy_file_range_to_path(x->fp, data_offset, packed, x->out_path) ? 1 : 2;
}

// ------------------------------------------------------------ digests

struct SingleScan {
    FILE *fp;
    const char *md5;
    char best[256];
};

int single_visitor(const char *name, const char *method, uint32_t packed, uint32_t unpacked, int64_t data_offset,
                   void *ctx) {
    SingleScan *s = static_cast<SingleScan *>(ctx);
    if (!is_stored(method, packed, unpacked) || packed < LHA_MIN_HASH_BYTES) return 0;
    char got[33];
    if (!file_range_md5(s->fp, data_offset, packed, got) || std::strcmp(got, s->md5) != 0) return 0;
    // Returning 0 even after a match lets later members with the same digest compete for best,
    // which stays empty until the first match.
    if (is_better_zip_entry(name, s->best)) std::memcpy(s->best, name, std::strlen(name) + 1);
    return 0;
}

struct ListScan {
    FILE *fp;
    const char *archive;
    const char *const *md5s;
    int count;
    // Row i holds the best member name so far for md5s[i]; an empty row means no match.
    char cand[LHA_LIST_LIMIT][256];
};

int list_visitor(const char *name, const char *method, uint32_t packed, uint32_t unpacked, int64_t data_offset,
                 void *ctx) {
    ListScan *s = static_cast<ListScan *>(ctx);
    if (!is_stored(method, packed, unpacked) || packed < LHA_MIN_HASH_BYTES) return 0;
    char got[33];
    if (!file_range_md5(s->fp, data_offset, packed, got)) return 0;
    // While a collection is active, matches go to the collector and the candidate rows stay empty,
    // so the native list scan then reports nothing new.
    if (asset_path_collection_current()) {
        collect_matching_path(got, s->archive, name, nullptr);
        return 0;
    }
    int idx = md5_list_match_index(got, s->md5s, nullptr, s->count);
    if (idx >= 0 && is_better_zip_entry(name, s->cand[idx])) std::memcpy(s->cand[idx], name, std::strlen(name) + 1);
    return 0;
}

int any_missing(const int *found, int count) {
    for (int i = 0; i < count; ++i) {
        if (!found[i]) return 1;
    }
    return 0;
}

}  // namespace

int is_lha_path(const char *path) {
    return has_case_suffix(path, ".lha") || has_case_suffix(path, ".lzh") || has_case_suffix(path, ".lzs");
}

// Returns 1 with all outputs set, or 0 with method and name emptied and the numeric outputs
// untouched. The size byte h[0] leaves out itself and the byte after it, so the base header spans
// hsize + 2 bytes.
int lha_parse_header(FILE *fp, int64_t offset, char out_method[6], uint32_t *out_compressed_size,
                     uint32_t *out_uncompressed_size, char out_name[256], int64_t *out_data_offset,
                     int64_t *out_next_offset) {
    if (!fp || offset < 0 || !out_method || !out_compressed_size || !out_uncompressed_size || !out_name ||
        !out_data_offset || !out_next_offset) {
        return 0;
    }
    out_method[0] = '\0';
    out_name[0] = '\0';
    if (fseeko(fp, (off_t)offset, SEEK_SET) != 0) return 0;
    uint8_t h[2 + 255];
    if (std::fread(h, 1, 1, fp) != 1) return 0;
    uint32_t hsize = h[0];
    // The zero byte that ends an archive also lands here, so the walk treats it as a normal end.
    if (hsize < 21) return 0;
    if (std::fread(h + 1, 1, 21, fp) != 21) return 0;
    uint32_t level = h[20];
    if (level > 1) return 0;
    uint32_t nlen = h[21];
    // The name starts at h[22], so this bound keeps it inside the header and, at 234 bytes at
    // most, inside out_name with its terminator.
    if (nlen == 0 || nlen > hsize - 21) return 0;
    // The rest of the base header: the name, then (level 0 and 1) the data
    // CRC and, for level 1, the OS byte and the first extended header's size.
    if (std::fread(h + 22, 1, hsize - 20, fp) != hsize - 20) return 0;
    uint32_t packed = gk_le32(h + 7);
    uint32_t unpacked = gk_le32(h + 11);
    if (packed > LHA_SIZE_LIMIT || unpacked > LHA_SIZE_LIMIT) return 0;
    int64_t data = offset + hsize + 2;
    if (level == 1 && hsize >= 25 + nlen) {
        // Extended headers follow the base header; each ends with the size of
        // the next one, and together they are counted in the packed size.
        uint32_t next = (uint32_t)h[hsize] | ((uint32_t)h[hsize + 1] << 8);
        uint64_t ext_total = 0;
        while (next != 0) {
            // Sizes under 3 are refused, so each pass moves forward. The 64-bit sum cannot wrap,
            // and keeping it within packed stops the subtraction below from underflowing.
            if (next < 3 || ext_total + next > packed) return 0;
            uint8_t tail[2];
            if (fseeko(fp, (off_t)(data + (int64_t)ext_total + next - 2), SEEK_SET) != 0 ||
                std::fread(tail, 1, 2, fp) != 2) {
                return 0;
            }
            ext_total += next;
            next = (uint32_t)tail[0] | ((uint32_t)tail[1] << 8);
        }
        // With offset 0, hsize 30, packed 100 and one 5-byte extended header, data moves from 32
        // to 37 and packed drops to 95, so the next header is still at 132.
        data += (int64_t)ext_total;
        packed -= (uint32_t)ext_total;
    }
    std::memcpy(out_method, h + 2, 5);
    out_method[5] = '\0';
    std::memcpy(out_name, h + 22, nlen);
    out_name[nlen] = '\0';
    *out_compressed_size = packed;
    *out_uncompressed_size = unpacked;
    *out_data_offset = data;
    *out_next_offset = data + packed;
    return 1;
}

// Returns the visitor's first nonzero result, or 0 once no further header parses, whether at the
// end or at a damaged one. Visitors may move the file position, because each parse seeks to an
// absolute offset.
int lha_walk_file(FILE *fp, LhaMemberVisitor visit, void *ctx) {
    if (!fp || !visit) return 0;
    int64_t offset = 0;
    for (;;) {
        char method[6];
        char name[256];
        uint32_t packed = 0;
        uint32_t unpacked = 0;
        int64_t data = 0;
        int64_t next = 0;
        if (!lha_parse_header(fp, offset, method, &packed, &unpacked, name, &data, &next)) return 0;
        int r = visit(name, method, packed, unpacked, data, ctx);
        if (r) return r;
        offset = next;
    }
}

int lha_extract_entry_to_path(const char *lha_path, const char *member, const char *out_path) {
    if (!lha_path || !member || !out_path) return 0;
    FILE *fp = asset_open_regular_file(lha_path);
    if (!fp) return 0;
    Extract x{fp, member, out_path};
    int r = lha_walk_file(fp, extract_visitor, &x);
    std::fclose(fp);
    return r == 1;
}

int scan_lha_native_by_md5(const char *lha_path, const char *md5, char *out, size_t out_size) {
    if (!lha_path || !md5 || !out || out_size == 0) return 0;
    FILE *fp = asset_open_regular_file(lha_path);
    if (!fp) return 0;
    SingleScan s{fp, md5, ""};
    lha_walk_file(fp, single_visitor, &s);
    std::fclose(fp);
    return s.best[0] && copy_virtual_match_path(lha_path, s.best, out, out_size);
}

// Returns how many entries were newly found. The caller must initialise found: entries already set
// keep their path and are not counted.
int scan_lha_native_by_md5_list(const char *lha_path, const char *const *md5s, int count,
                                char (*out_paths)[512], int *found) {
    if (!lha_path || !md5s || count <= 0 || count > (int)LHA_LIST_LIMIT || !out_paths || !found) return 0;
    FILE *fp = asset_open_regular_file(lha_path);
    if (!fp) return 0;
    // The candidate table takes 256 bytes per possible digest, so it lives on the heap, and
    // calloc's zeroing is what marks each row as empty.
    ListScan *s = static_cast<ListScan *>(std::calloc(1, sizeof(ListScan)));
    if (!s) {
        std::fclose(fp);
        return 0;
    }
    s->fp = fp;
    s->archive = lha_path;
    s->md5s = md5s;
    s->count = count;
    lha_walk_file(fp, list_visitor, s);
    std::fclose(fp);
    int newly = 0;
    for (int i = 0; i < count; ++i) {
        if (!s->cand[i][0] || found[i]) continue;
        // An entry is marked found only once its path has been written, so one that fails here
        // still counts as missing for the fallback.
        if (copy_virtual_match_path(lha_path, s->cand[i], out_paths[i], 512)) {
            found[i] = 1;
            ++newly;
        }
    }
    std::free(s);
    return newly;
}

int scan_lha_by_md5(const char *lha_path, const char *md5, char *out, size_t out_size) {
    if (scan_lha_native_by_md5(lha_path, md5, out, out_size)) return 1;
    // The native scan returns 0 for bad arguments as well as for no match, so they are checked
    // again before the fallback uses them.
    if (!lha_path || !md5 || !out || out_size == 0) return 0;
    // Compressed members are the common case and only the external
    // programs decode them, so this fallback runs whenever one is installed.
    if (!external_archive_tool_for_path(lha_path)) return 0;
    return scan_external_archive_by_md5(lha_path, md5, out, out_size);
}

int scan_lha_by_md5_list(const char *lha_path, const char *const *md5s, int count, char (*out_paths)[512],
                         int *found) {
    if (!lha_path || !md5s || count <= 0 || !out_paths || !found) return 0;
    int newly = scan_lha_native_by_md5_list(lha_path, md5s, count, out_paths, found);
    // A count above the limit made the native scan return 0 at once, and it skips the external
    // scan too. Otherwise the external program is used only while some digest is still unmatched.
    if (count > (int)LHA_LIST_LIMIT || !any_missing(found, count)) return newly;
    if (!external_archive_tool_for_path(lha_path)) return newly;
    return newly + scan_external_archive_by_md5_list(lha_path, md5s, count, out_paths, found);
}
