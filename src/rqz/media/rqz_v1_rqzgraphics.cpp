/*
 * Loads a graphics file made of many compressed entries and gives access to the entries and their
 * palettes. The loader gathers hashes from manifest files, finds a matching file by MD5 and keeps
 * its bytes and index summary in a cache. Entry access first checks the whole size index against
 * the file, then adds up stored sizes to find the data. The palette scan turns suitable entries
 * into candidates, and admission checks a chosen candidate against the cache again before handing
 * out its colours. Cache and palette report own heap memory, each released by its own free
 * function.
 */
#include "rqz/media/rqz_v1_rqzgraphics.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "shared/media/asset_find_md5.h"
#include "shared/media/asset_vpath.h"
#include "shared/core/fsp_paths.h"
#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "shared/formats/tk1_v1_gfx.h"

namespace {

constexpr uint32_t kFnvBasis = 0x811C9DC5u;
constexpr size_t kManifestPiece = 511;

uint32_t fnv1a(const uint8_t *b, size_t n) { return gk_fnv1a32_update(kFnvBasis, b, n); }

// marker also decides the byte order: words are little-endian with it and big-endian without it.
// The three places are byte offsets from the start of the file.
struct Index {
    bool marker;
    uint32_t count;
    size_t stored_at, decoded_at, data_at;
};

// The index's form, count and table places; the classification's code.
int read_index(const uint8_t *b, size_t size, Index *ix) {
    if (!b) return RQZGRAPHICS_ERR_ARGUMENT;
    if (size < 4) return RQZGRAPHICS_ERR_TOO_SMALL;
    // A file that begins with the bytes 80 01 has the marker form, with its count in the next
    // word. Otherwise the first word is the count itself.
    ix->marker = gk_le16(b) == 0x0180;
    ix->count = ix->marker ? gk_le16(b + 2) : gk_be16(b);
    if (ix->count == 0 || ix->count > RQZGRAPHICS_MAX_ENTRIES) return RQZGRAPHICS_ERR_BAD_COUNT;
    // Two tables of 16-bit words follow the count, stored sizes and then decoded sizes. With 3
    // entries in the plain form they lie at 2 and 8 and the data starts at 14; the marker form
    // shifts each by 2.
    const size_t first = ix->marker ? 4 : 2;
    ix->stored_at = first;
    ix->decoded_at = first + 2 * (size_t)ix->count;
    ix->data_at = first + 4 * (size_t)ix->count;
    if (ix->data_at > size) return RQZGRAPHICS_ERR_TOO_SMALL;
    return RQZGRAPHICS_OK;
}

// table is one of the two offsets in ix, and i must be below ix.count, since neither is checked
// here.
uint16_t size_word(const uint8_t *b, const Index &ix, size_t table, uint32_t i) {
    return ix.marker ? gk_le16(b + table + 2 * (size_t)i) : gk_be16(b + table + 2 * (size_t)i);
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Stops at the first character that is no hex digit, so a shorter string ends the loop at its
// zero.
bool is_hex32(const char *s) {
    for (int i = 0; i < 32; ++i) {
        const char c = s[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
}

// One manifest line: MD5, size, name to the end (trailing space removed).
bool parse_line(const char *line, RqzV1RqzgraphicsHashEntry *e) {
    const char *p = line;
    while (is_space(*p)) ++p;
    if (!*p || *p == '#') return false;
    const char *md5 = p;
    while (*p && !is_space(*p)) ++p;
    // The length is tested before the digits, so is_hex32 sees exactly the 32 characters of this
    // word.
    if (p - md5 != 32 || !is_hex32(md5)) return false;
    while (is_space(*p)) ++p;
    const char *digits = p;
    uint64_t size = 0;
    while (*p >= '0' && *p <= '9') {
        // Refused early enough that size * 10 + 9 still fits in 64 bits.
        if (size > (UINT64_MAX - 9) / 10) return false;
        size = size * 10 + (uint64_t)(*p++ - '0');
    }
    // A line fails when the digits are missing, run into other text as in "12x", or give the size
    // 0.
    if (p == digits || (*p && !is_space(*p)) || size == 0) return false;
    while (is_space(*p)) ++p;
    size_t n = std::strlen(p);
    while (n > 0 && is_space(p[n - 1])) --n;
    // A name too long for its field rejects the line instead of being cut. Spaces inside a name
    // are kept.
    if (n == 0 || n >= sizeof e->name) return false;
    // The entry is first written here, when the line can no longer fail, so a rejected line leaves
    // the slot untouched.
    std::memset(e, 0, sizeof *e);
    std::memcpy(e->name, p, n);
    for (int i = 0; i < 32; ++i) {
        const char c = md5[i];
        // Hashes are kept in lower case, so later text comparisons do not depend on how the
        // manifest wrote them.
        e->md5[i] = (char)(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c);
    }
    e->size = size;
    return true;
}

// The file holds no offsets, so an entry's place is the sum of the stored sizes before it. With
// data at 14 and stored sizes 10, 0 and 7, the entries start at 14, 24 and 24.
int span_of(const uint8_t *b, size_t size, uint32_t entry, RqzV1RqzgraphicsEntrySpan *span) {
    // Filled by read_index, which cannot fail once the file is classified;
    // set for g++, which does not see that.
    Index ix{};
    RqzV1RqzgraphicsIndexSummary summary;
    const int code = rqz_v1_rqzgraphics_dat_classify(b, size, &summary);
    if (code != RQZGRAPHICS_OK) return code;
    read_index(b, size, &ix);
    if (entry >= ix.count) return RQZGRAPHICS_ERR_ENTRY_RANGE;
    uint64_t at = ix.data_at;
    for (uint32_t i = 0; i < entry; ++i) at += size_word(b, ix, ix.stored_at, i);
    const uint32_t stored = size_word(b, ix, ix.stored_at, entry);
    if (at + stored > size) return RQZGRAPHICS_ERR_OVERFLOW;
    span->entry = entry;
    span->offset = at;
    span->stored_size = stored;
    span->decoded_size = size_word(b, ix, ix.decoded_at, entry);
    return RQZGRAPHICS_OK;
}

// A null text equals nothing, not even another null.
bool same_text(const char *a, const char *b) { return a && b && std::strcmp(a, b) == 0; }

// A text that fits whole is copied (1); else the field is left empty (0),
// never holding the start of another path.
int copy_string(char *destination, size_t capacity, const char *text) {
    if (!destination || capacity == 0) return 0;
    const size_t n = text ? std::strlen(text) : 0;
    if (!text || n >= capacity) {
        destination[0] = 0;
        return 0;
    }
    std::memcpy(destination, text, n + 1);
    return 1;
}

// The palette records keep paths of 511 characters: a longer cache path
// has no palettes rather than ones naming a cut path.
bool cache_ready(const RqzV1RqzgraphicsCache *c) {
    // copy_string leaves the path empty when it did not fit, so such a cache fails here on
    // path[0].
    return c && c->loaded && c->bytes && c->path[0] && std::strlen(c->path) < 512 && std::strlen(c->md5) == 32 &&
           is_hex32(c->md5);
}

}  // namespace

// ------------------------------------------------------------ index

int rqz_v1_rqzgraphics_dat_classify(const uint8_t *bytes, size_t size, RqzV1RqzgraphicsIndexSummary *summary) {
    // The summary is written only on success; after an error the caller's record is unchanged.
    if (!summary) return RQZGRAPHICS_ERR_ARGUMENT;
    Index ix;
    const int code = read_index(bytes, size, &ix);
    if (code != RQZGRAPHICS_OK) return code;
    RqzV1RqzgraphicsIndexSummary s{};
    const uint64_t after = size - ix.data_at;
    for (uint32_t i = 0; i < ix.count; ++i) {
        const uint16_t stored = size_word(bytes, ix, ix.stored_at, i);
        const uint16_t decoded = size_word(bytes, ix, ix.decoded_at, i);
        s.stored_sum += stored;
        // Testing after each entry stops at the first one that would run past the file. Bytes left
        // over after the last entry are allowed and show up as slack in the inventory.
        if (s.stored_sum > after) return RQZGRAPHICS_ERR_OVERFLOW;
        s.decoded_sum += decoded;
        if (stored > s.largest_stored) s.largest_stored = stored;
        if (decoded > s.largest_decoded) s.largest_decoded = decoded;
    }
    s.marker_form = ix.marker ? 1 : 0;
    s.entry_count = ix.count;
    s.header_size = ix.data_at;
    s.after_header = after;
    *summary = s;
    return RQZGRAPHICS_OK;
}

int rqz_v1_rqzgraphics_dat_entry_span(const uint8_t *bytes, size_t size, uint32_t entry,
                                      RqzV1RqzgraphicsEntrySpan *span) {
    if (!span) return RQZGRAPHICS_ERR_ARGUMENT;
    // The span is cleared up front and filled from a local copy on success, so after an error it
    // is all zero.
    std::memset(span, 0, sizeof *span);
    RqzV1RqzgraphicsEntrySpan s{};
    const int code = span_of(bytes, size, entry, &s);
    if (code == RQZGRAPHICS_OK) *span = s;
    return code;
}

int rqz_v1_rqzgraphics_dat_decode_entry(const uint8_t *bytes, size_t size, uint32_t entry, uint8_t *output,
                                        size_t capacity, size_t *out_length) {
    if (out_length) *out_length = 0;
    RqzV1RqzgraphicsEntrySpan span;
    const int code = rqz_v1_rqzgraphics_dat_entry_span(bytes, size, entry, &span);
    if (code != RQZGRAPHICS_OK) return code;
    // Both sizes zero mark an empty entry, which succeeds with length 0 and needs no output
    // buffer. A single zero size cannot be expanded and is reported as bad data.
    if (span.decoded_size == 0 && span.stored_size == 0) return RQZGRAPHICS_OK;
    if (span.decoded_size == 0 || span.stored_size == 0) return RQZGRAPHICS_ERR_BAD_LZW;
    if (!output || !out_length) return RQZGRAPHICS_ERR_ARGUMENT;
    if (capacity < span.decoded_size) return RQZGRAPHICS_ERR_OUTPUT_TOO_SMALL;
    // A fresh, zeroed state for each call means that nothing carries over from one entry to the
    // next.
    auto state = std::make_unique<Tk1V1LzwState>();
    const long got = TK1_V1_GFX_LzwDecompressPc34Compat(state.get(), bytes + span.offset, (long)span.stored_size,
                                                        output, (long)span.decoded_size);
    // A short result is an error as well. The output may then hold part of the entry, but
    // *out_length stays 0.
    if (got != (long)span.decoded_size) return RQZGRAPHICS_ERR_BAD_LZW;
    *out_length = span.decoded_size;
    return RQZGRAPHICS_OK;
}

const char *rqz_v1_rqzgraphics_dat_result_name(int code) {
    switch (code) {
    case 0: return "OK";
    case -1: return "argument";
    case -2: return "too-small";
    case -3: return "bad-count";
    case -4: return "overflow";
    case -5: return "bad-marker";
    case -6: return "entry-range";
    case -7: return "output-too-small";
    case -8: return "bad-lzw";
    default: return "unknown";
    }
}

const char *rqz_v1_rqzgraphics_dat_byte_order_name(uint32_t form) {
    return form == 0 ? "big-endian" : form == 1 ? "little-endian-marker" : "unknown";
}

// ------------------------------------------------------------ cache

void rqz_v1_rqzgraphics_dat_real_cache_init(RqzV1RqzgraphicsCache *cache) {
    // Needed before the first load, because the loader frees whatever cache->bytes holds.
    if (cache) std::memset(cache, 0, sizeof *cache);
}

void rqz_v1_rqzgraphics_dat_real_cache_free(RqzV1RqzgraphicsCache *cache) {
    if (!cache) return;
    std::free(cache->bytes);
    // Clearing after the free makes a second call harmless and leaves the cache ready for another
    // load.
    std::memset(cache, 0, sizeof *cache);
}

void rqz_v1_rqzgraphics_dat_cache_new_generation(RqzV1RqzgraphicsCache *cache) {
    // The counter is shared by all caches and starts handing out numbers at 1, so each call gives
    // a number not given before, and a cleared cache has 0.
    static std::atomic<uint64_t> s_generation{0};
    if (cache) cache->generation = ++s_generation;
}

namespace {

// A manifest line whose MD5, size and name all read becomes the next entry;
// any other line leaves the count as it was.
uint32_t append_resolved_hash(const char *line, RqzV1RqzgraphicsHashEntry *entries, uint32_t count,
                              uint32_t capacity) {
    // The bound is tested first, so entries[count] exists when the line is parsed into it.
    return count < capacity && parse_line(line, &entries[count]) ? count + 1 : count;
}

}  // namespace

uint32_t rqz_v1_rqzgraphics_load_manifest_hashes(const char *path, RqzV1RqzgraphicsHashEntry *entries,
                                                 uint32_t count, uint32_t capacity) {
    // The result is the new total, not the number added. A missing or unreadable manifest returns
    // count unchanged, so several files can be read into one array by passing the total along.
    if (!path || !entries || count >= capacity) return count;
    uint8_t *text = nullptr;
    size_t size = 0;
    if (asset_read_path_alloc(path, &text, &size) != 1) return count;
    // hold frees the text on each way out of the function.
    std::unique_ptr<uint8_t, decltype(&std::free)> hold(text, &std::free);
    // A long line is taken in pieces of 511 characters, each read as a line.
    char line[kManifestPiece + 1];
    size_t n = 0;
    auto take = [&] {
        line[n] = 0;
        count = append_resolved_hash(line, entries, count, capacity);
        n = 0;
    };
    for (size_t i = 0; i < size && count < capacity; ++i) {
        const char c = (char)text[i];
        // A zero byte ends the manifest, but the characters gathered before it are still read as a
        // line after the loop.
        if (c == '\0') break;
        line[n++] = c;
        // The newline goes into the piece and is trimmed by parse_line. Cutting at 511 leaves the
        // last byte of line for the zero.
        if (c == '\n' || n == kManifestPiece) take();
    }
    // The last line needs no newline.
    if (n) take();
    return count;
}

int rqz_v1_rqzgraphics_dat_real_scan_and_load(const char *data_folder, const void *, int depth,
                                              RqzV1RqzgraphicsCache *cache) {
    if (!cache) return -1;
    char folder[512];
    // A folder that is given wins; a null or empty one falls back to the resolved data folder. A
    // path that does not fit is refused rather than cut.
    if (data_folder && data_folder[0]) {
        if (std::strlen(data_folder) >= sizeof folder) return -2;
        std::snprintf(folder, sizeof folder, "%s", data_folder);
    } else if (FSP_ResolveDataDir(folder, sizeof folder, nullptr) != 1 || !folder[0]) {
        return -2;
    }
    auto entries = std::make_unique<RqzV1RqzgraphicsHashEntry[]>(RQZGRAPHICS_MANIFEST_ENTRIES);
    uint32_t count = 0;
    // The empty name stands for the folder itself. Manifests that can be read add to one list, so
    // a file may be found through a manifest that lies in another folder than its own.
    static const char *const kFolders[5] = {"", "rqz", "rqz-atari-st-2x", "rqz-extras", "rqzwin-custom"};
    for (const char *sub : kFolders) {
        if (count >= (uint32_t)RQZGRAPHICS_MANIFEST_ENTRIES) break;
        char dir[1024], manifest[1024];
        if (sub[0] && FSP_JoinPath(dir, sizeof dir, folder, sub) != 1) continue;
        if (FSP_JoinPath(manifest, sizeof manifest, sub[0] ? dir : folder, "rqzgraphics.hashes") != 1) continue;
        count = rqz_v1_rqzgraphics_load_manifest_hashes(manifest, entries.get(), count,
                                                        RQZGRAPHICS_MANIFEST_ENTRIES);
    }
    if (count == 0) return -3;
    // The finder takes a list ended by null, hence the extra place. The pointers lead into
    // entries, which must live until the call is done, and the index it returns fits both arrays.
    const char *list[RQZGRAPHICS_MANIFEST_ENTRIES + 1];
    for (uint32_t i = 0; i < count; ++i) list[i] = entries[i].md5;
    list[count] = nullptr;
    char found[ASSET_FIND_SLOT_BYTES];
    int which = -1;
    if (asset_find_by_md5_list(folder, list, found, sizeof found, &which, depth) != 1 || which < 0 ||
        (uint32_t)which >= count)
        return -3;
    uint8_t *bytes = nullptr;
    size_t size = 0;
    if (asset_read_path_alloc(found, &bytes, &size) != 1 || !bytes) return -4;
    copy_string(cache->path, sizeof cache->path, found);
    copy_string(cache->md5, sizeof cache->md5, entries[which].md5);
    copy_string(cache->name, sizeof cache->name, entries[which].name);
    // The size from the manifest is a second test of the file that was read.
    if (entries[which].size != size) {
        std::free(bytes);
        return -4;
    }
    if (rqz_v1_rqzgraphics_dat_classify(bytes, size, &cache->summary) != RQZGRAPHICS_OK) {
        std::free(bytes);
        return -5;
    }
    // The old bytes are released only once the new file has passed its checks, and from here the
    // cache owns the new buffer. Pointers into the old bytes end here; the new generation number
    // marks the change.
    std::free(cache->bytes);
    cache->bytes = bytes;
    cache->size = size;
    cache->loaded = 1;
    rqz_v1_rqzgraphics_dat_cache_new_generation(cache);
    return 0;
}

// Names the loader's own codes, which differ from the index codes: -4 is "read" here but
// "overflow" in rqz_v1_rqzgraphics_dat_result_name.
const char *rqz_v1_rqzgraphics_dat_real_result_name(int code) {
    switch (code) {
    case 0: return "OK";
    case -1: return "argument";
    case -2: return "no-data-dir";
    case -3: return "not-found";
    case -4: return "read";
    case -5: return "parse";
    default: return "unknown";
    }
}

int rqz_v1_rqzgraphics_dat_real_index(const RqzV1RqzgraphicsCache *cache, RqzV1RqzgraphicsIndexSummary *summary) {
    if (!cache || !summary) return -1;
    if (!cache->loaded) return -4;
    *summary = cache->summary;
    return 0;
}

const char *const *rqz_v1_rqzgraphics_dat_real_known_hashes(uint32_t *out_count) {
    // No hashes are built in. The caller gets an empty list ended by null rather than a null
    // pointer, so it can be walked as usual.
    static const char *const kNone[1] = {nullptr};
    if (out_count) *out_count = 0;
    return kNone;
}

// ------------------------------------------------------------ palettes

int rqz_v1_rqzgraphics_dat_real_scan_palette_candidates(const RqzV1RqzgraphicsCache *cache,
                                                        RqzV1RqzgraphicsPaletteReport *report) {
    if (!report) return -1;
    std::memset(report, 0, sizeof *report);
    if (!cache_ready(cache) || cache->summary.entry_count == 0) return -1;
    const uint32_t n = cache->summary.entry_count;
    // One slot for each entry is the most that can be needed, so count cannot run past the array.
    // The report takes the array over and its free function releases it.
    auto *candidates = static_cast<RqzV1RqzgraphicsPaletteCandidate *>(
        std::calloc(n, sizeof(RqzV1RqzgraphicsPaletteCandidate)));
    if (!candidates) return -4;
    uint32_t count = 0;
    uint8_t palette[RQZGRAPHICS_PALETTE_SIZE];
    for (uint32_t i = 0; i < n; ++i) {
        RqzV1RqzgraphicsEntrySpan span;
        // The size test spares decoding entries that cannot be palettes. Each span call checks the
        // whole index again, so the time for the scan grows with the square of the entry count.
        if (rqz_v1_rqzgraphics_dat_entry_span(cache->bytes, (size_t)cache->size, i, &span) != 0 ||
            span.stored_size == 0 || span.decoded_size != RQZGRAPHICS_PALETTE_SIZE)
            continue;
        size_t got = 0;
        // An entry that has the right size but fails to decode is passed over and does not end the
        // scan.
        if (rqz_v1_rqzgraphics_dat_decode_entry(cache->bytes, (size_t)cache->size, i, palette, sizeof palette, &got) !=
                0 ||
            got != RQZGRAPHICS_PALETTE_SIZE)
            continue;
        RqzV1RqzgraphicsPaletteCandidate &c = candidates[count++];
        c.valid = 1;
        copy_string(c.path, sizeof c.path, cache->path);
        copy_string(c.md5, sizeof c.md5, cache->md5);
        c.entry = i;
        c.offset = span.offset;
        c.stored_size = span.stored_size;
        c.decoded_size = span.decoded_size;
        c.hash = fnv1a(palette, sizeof palette);
    }
    report->candidates = candidates;
    report->count = count;
    copy_string(report->path, sizeof report->path, cache->path);
    copy_string(report->md5, sizeof report->md5, cache->md5);
    // ready is set even when count is 0, so finding no palette is a success and not an error.
    report->ready = 1;
    return 0;
}

void rqz_v1_rqzgraphics_dat_real_palette_candidate_report_free(RqzV1RqzgraphicsPaletteReport *report) {
    if (!report) return;
    std::free(report->candidates);
    std::memset(report, 0, sizeof *report);
}

// Hands out a palette only when the cache, the candidate and the caller's choice agree. Path, MD5,
// entry and hash must match, which refuses a candidate left from another file. Disagreement gives
// -1; an entry that fails to decode or gives another hash gives -5. In both cases the admission
// stays cleared.
int rqz_v1_rqzgraphics_dat_real_admit_palette_candidate(const RqzV1RqzgraphicsCache *cache,
                                                        const RqzV1RqzgraphicsPaletteCandidate *candidate,
                                                        const RqzV1RqzgraphicsPaletteChoice *choice,
                                                        RqzV1RqzgraphicsPaletteAdmission *admission) {
    if (admission) std::memset(admission, 0, sizeof *admission);
    if (!admission || !cache_ready(cache) || !candidate || !candidate->valid || !choice || !choice->path ||
        !choice->md5 || choice->hash == 0)
        return -1;
    const char *path = cache->path;
    if (!same_text(choice->path, path) || !same_text(choice->md5, cache->md5) || !same_text(candidate->path, path) ||
        !same_text(candidate->md5, cache->md5) || choice->entry != candidate->entry || choice->hash != candidate->hash)
        return -1;
    RqzV1RqzgraphicsEntrySpan span;
    // The place and sizes are worked out from the cache again and compared, so the candidate's
    // numbers are not taken over unchecked.
    if (rqz_v1_rqzgraphics_dat_entry_span(cache->bytes, (size_t)cache->size, candidate->entry, &span) != 0 ||
        span.offset != candidate->offset || span.stored_size != candidate->stored_size ||
        span.decoded_size != RQZGRAPHICS_PALETTE_SIZE || candidate->decoded_size != RQZGRAPHICS_PALETTE_SIZE)
        return -1;
    size_t got = 0;
    // The colours are decoded straight into the admission, so a failure has to clear it again.
    if (rqz_v1_rqzgraphics_dat_decode_entry(cache->bytes, (size_t)cache->size, candidate->entry, admission->palette,
                                            sizeof admission->palette, &got) != 0 ||
        got != RQZGRAPHICS_PALETTE_SIZE || fnv1a(admission->palette, got) != choice->hash) {
        std::memset(admission, 0, sizeof *admission);
        return -5;
    }
    copy_string(admission->path, sizeof admission->path, path);
    copy_string(admission->md5, sizeof admission->md5, cache->md5);
    admission->entry = span.entry;
    admission->offset = span.offset;
    admission->stored_size = span.stored_size;
    admission->decoded_size = span.decoded_size;
    admission->hash = choice->hash;
    admission->admitted = 1;
    return 0;
}

// ------------------------------------------------------------ inventory and shapes

int rqz_v1_rqzgraphics_dat_inventory(const RqzV1RqzgraphicsIndexSummary *s, RqzV1RqzgraphicsInventory *inv) {
    if (!s || !inv) return -1;
    std::memset(inv, 0, sizeof *inv);
    inv->entry_count = s->entry_count;
    inv->largest_stored = s->largest_stored;
    inv->largest_decoded = s->largest_decoded;
    inv->stored_sum = inv->stored_sum_again = s->stored_sum;
    inv->decoded_sum = s->decoded_sum;
    inv->header_size = s->header_size;
    inv->after_header = s->after_header;
    // The test keeps the unsigned subtraction from wrapping. With 100 bytes after the header and
    // 90 stored, slack is 10 and covered is 0. For a summary from the classifier the sum cannot
    // exceed the space, so covered then means an exact fit.
    inv->slack = s->after_header > s->stored_sum ? s->after_header - s->stored_sum : 0;
    inv->covered = s->stored_sum >= s->after_header ? 1 : 0;
    return 0;
}

int rqz_v1_rqzgraphics_dat_inventory_from_bytes(const uint8_t *bytes, size_t size,
                                                RqzV1RqzgraphicsIndexSummary *summary_copy,
                                                RqzV1RqzgraphicsInventory *inventory) {
    if (!bytes || !inventory) return -1;
    RqzV1RqzgraphicsIndexSummary s;
    Index ix;
    if (rqz_v1_rqzgraphics_dat_classify(bytes, size, &s) != 0 || read_index(bytes, size, &ix) != 0 ||
        ix.data_at > size)
        return -2;
    // This clears the whole inventory, so it has to come before the loop that raises the counters.
    rqz_v1_rqzgraphics_dat_inventory(&s, inventory);
    for (uint32_t i = 0; i < ix.count; ++i) {
        const uint16_t stored = size_word(bytes, ix, ix.stored_at, i);
        const uint16_t decoded = size_word(bytes, ix, ix.decoded_at, i);
        if (stored == 0 && decoded == 0) {
            ++inventory->empty;
        } else if (stored) {
            ++inventory->with_stored;
            // Equal sizes are only counted; decoding sends such an entry through the LZW like the
            // others.
            if (stored == decoded) ++inventory->raw_sized;
        } else {
            ++inventory->decoded_without_stored;
        }
    }
    if (summary_copy) *summary_copy = s;
    return 0;
}

// Fixed signatures are tried before the index, because the plain index has none and is judged by
// its numbers alone: "CEDT" would read as a count of 0x4345, or 17221. The result is a place in
// the table of rqz_v1_rqzgraphics_dat_shape_name.
int rqz_v1_rqzgraphics_dat_shape_classify(const uint8_t *b, size_t size) {
    if (!b || size < 4) return 6;
    if (size >= 8 && std::memcmp(b, "KORVEL15", 8) == 0) return 1;
    if (size >= 8 && std::memcmp(b, "RQZGAME\0", 8) == 0) return 2;
    if (b[0] == 'T' && b[1] == 'K' && b[2] == 0 && b[3] == 1) return 4;
    if (std::memcmp(b, "CEDT", 4) == 0) return 5;
    if (b[0] == 'R' && b[1] == 'Q' && b[2] == 'Z' && b[3] == 1) return 3;
    RqzV1RqzgraphicsIndexSummary s;
    return rqz_v1_rqzgraphics_dat_classify(b, size, &s) == 0 ? 0 : 7;
}

const char *rqz_v1_rqzgraphics_dat_shape_name(int code) {
    // The order must follow the codes returned by the shape test. The last name has code 8, which
    // that test does not return.
    static const char *const names[9] = {"rqzgraphics",     "tk1_raw_korvel15", "rqz_save_rqzgame",
                                         "rqzwin_512_rqz1", "rqzwin_512_tk01",  "rqzwin_512_cedt",
                                         "too_small",       "unknown",          "shape_count"};
    return code >= 0 && code <= 8 ? names[code] : "unknown";
}

const char *rqz_v1_rqzgraphics_dat_source_evidence() {
    return "rqzwin graphics file: opened whole, index of stored and decoded sizes in the marker or plain form, "
           "entries expanded by the LZW with clear and end codes";
}

const char *rqz_v1_rqzgraphics_dat_inventory_source_evidence() {
    return "rqzwin graphics index: per-entry stored and decoded sizes, sums, the data's coverage";
}
