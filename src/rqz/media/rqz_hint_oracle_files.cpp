// Title B's hint oracle files: the hint text file with its packed pages and
// the hint graphics file with its pictures and palette.
#include "rqz/media/rqz_hint_oracle_files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/media/asset_find_md5.h"
#include "shared/media/asset_vpath.h"
#include "shared/core/fsp_paths.h"
#include "shared/core/gk_ascii.h"
#include "shared/core/gk_bytes.h"

namespace {

// ---- the hint text file

uint64_t page_offset(const RqzHintHtcFile *f, uint64_t page) {
    // Page lengths are stored but offsets are not, so the offset is the sum of the lengths before
    // the page: with lengths 100, 60 and 80, page 2 starts at 160. Asking for page_count gives the
    // total.
    uint64_t at = 0;
    for (uint64_t k = 0; k < page && k < f->page_count; ++k) at += gk_be16(f->page_lengths + 2 * k);
    return at;
}

// A file structure that was cleared or failed to parse has null pointers here, so the accessors
// refuse it.
bool usable(const RqzHintHtcFile *f) { return f && f->bytes && f->page_lengths && f->hints && f->locations; }

// The run stage behind the page coder: 0x90 n repeats the last byte n - 1
// more times; 0x90 0 is a literal 0x90 and 0x90 1 writes nothing.
struct RunStage {
    uint8_t *dest;
    size_t size, written = 0;
    // True between a 0x90 and its count byte. It has to outlive the call, because the two bytes
    // may come from different code strings.
    bool pending = false;
    uint8_t last = 0;
    bool put(uint8_t b) {
        if (written >= size) return false;
        dest[written++] = b;
        return true;
    }
    bool emit(uint8_t b) {
        if (pending) {
            pending = false;
            if (b == 0) {
                last = 0x90;
                return put(0x90);
            }
            // Starts at 1 because the byte itself was already written: 0x41 0x90 4 gives four 0x41
            // in all, three of them here.
            for (int i = 1; i < b; ++i)
                if (!put(last)) return false;
            return true;
        }
        if (b == 0x90) {
            pending = true;
            return true;
        }
        last = b;
        return put(b);
    }
};

// Codes are packed from the lowest bit of each byte upwards: the bytes 0x41 0x01 read at width 9
// give 0x141.
struct BitReader {
    const uint8_t *bytes;
    size_t bits, at = 0;
    bool read(int width, uint32_t *code) {
        // A remainder shorter than one code reads as the end of the stream, and the position stays
        // where it was.
        if (at + (size_t)width > bits) return false;
        uint32_t v = 0;
        for (int i = 0; i < width; ++i, ++at) v |= (uint32_t)((bytes[at >> 3] >> (at & 7)) & 1) << i;
        *code = v;
        return true;
    }
};

// ---- known files, their digests from the catalogue

const char *digest_of(int32_t slot) {
    // A missing digest becomes an empty text rather than null, because the scans look at its first
    // character without a null test.
    const char *md5 = M12_Catalogue_GameViewDigest(slot);
    return md5 ? md5 : "";
}

// Ignores letter case. Both texts must be 32 characters long, so an empty digest matches nothing.
bool same_md5(const char *a, const char *b) {
    if (!a || !b || std::strlen(a) != 32 || std::strlen(b) != 32) return false;
    for (int i = 0; i < 32; ++i)
        if (gk_ascii_lower((unsigned char)a[i]) != gk_ascii_lower((unsigned char)b[i])) return false;
    return true;
}

// Cuts the text to fit and still ends it with a NUL; null is copied as an empty text.
void copy_text(char *dest, size_t size, const char *text) {
    std::snprintf(dest, size, "%s", text ? text : "");
}

// Where to look: the given folder or, when empty, the data folder.
bool search_folder(const char *folder, char *out) {
    if (folder && *folder) {
        // Refused rather than cut short, since a shortened path would name another folder.
        if (std::strlen(folder) >= RQZ_HINT_PATH) return false;
        copy_text(out, RQZ_HINT_PATH, folder);
        return true;
    }
    return FSP_ResolveDataDir(out, RQZ_HINT_PATH, "") == 1 && *out;
}

}  // namespace

// Walks the sections in file order: header, locations, hints, page lengths, page data, with
// big-endian numbers. Each size is checked before the next section is read. The result points into
// the given bytes and copies none, so they must outlive it.
int rqz_hint_oracle_htc_parse(const uint8_t *bytes, size_t size, RqzHintHtcFile *out) {
    if (!bytes || !out) return RQZ_HINT_ERR_ARGUMENT;
    *out = RqzHintHtcFile{};
    if (size < 10) return RQZ_HINT_ERR_TRUNCATED;
    // Filled aside and handed over at the very end, so after a failure past the argument check the
    // caller's structure is empty, not half set.
    RqzHintHtcFile f{};
    f.bytes = bytes;
    f.size = size;
    f.format_word = gk_be16(bytes);
    f.dungeon_id = gk_be16(bytes + 2);
    f.header_words = gk_be16(bytes + 4);
    if (f.format_word != 2) return RQZ_HINT_ERR_BAD_FORMAT;
    if (f.dungeon_id != 13) return RQZ_HINT_ERR_BAD_DUNGEON;
    if (f.header_words < 3 || 2ull * f.header_words > size) return RQZ_HINT_ERR_BAD_HEADER;
    // The header length counts two-byte words from the start of the file: the smallest value, 3,
    // puts the locations at byte 6.
    uint64_t at = 2ull * f.header_words;
    if (at + 4 > size) return RQZ_HINT_ERR_TRUNCATED;
    f.location_count = gk_be16(bytes + at);
    f.location_record_size = gk_be16(bytes + at + 2);
    at += 4;
    if (at + f.location_count * f.location_record_size > size) return RQZ_HINT_ERR_TRUNCATED;
    f.locations = bytes + at;
    at += f.location_count * f.location_record_size;
    if (at + 4 > size) return RQZ_HINT_ERR_TRUNCATED;
    f.hint_count = gk_be16(bytes + at);
    f.hint_record_size = gk_be16(bytes + at + 2);
    at += 4;
    if (at + f.hint_count * f.hint_record_size > size) return RQZ_HINT_ERR_TRUNCATED;
    f.hints = bytes + at;
    at += f.hint_count * f.hint_record_size;
    if (at + 2 > size) return RQZ_HINT_ERR_TRUNCATED;
    f.page_count = gk_be16(bytes + at);
    at += 2;
    if (at + 2 * f.page_count > size) return RQZ_HINT_ERR_TRUNCATED;
    f.page_lengths = bytes + at;
    at += 2 * f.page_count;
    // The accessors step through the records with fixed strides of 6 and 26 bytes, so other sizes
    // cannot be accepted.
    if (f.location_record_size != 6 || f.hint_record_size != 26) return RQZ_HINT_ERR_BAD_RECORD_SIZE;
    f.page_data_offset = at;
    f.page_data_size = size - at;
    f.page_data = bytes + at;
    // The lengths must account for the rest of the file exactly; spare bytes at the end are
    // refused like missing ones.
    if (page_offset(&f, f.page_count) != f.page_data_size) return RQZ_HINT_ERR_BAD_CONTENT_SIZE;
    for (uint64_t h = 0; h < f.hint_count; ++h) {
        const uint8_t *r = f.hints + 26 * h;
        const uint64_t first = gk_be16(r + 22), count = gk_be16(r + 24);
        // Testing first before the subtraction keeps the unsigned difference from wrapping. The
        // first page may not be empty, because decoding a hint starts from its bytes.
        if (count == 0 || first >= f.page_count || f.page_count - first < count ||
            gk_be16(f.page_lengths + 2 * first) == 0)
            return RQZ_HINT_ERR_BAD_HINT_RANGE;
    }
    // Guarantees that a hint number found through a location can be passed on to the hint lookup.
    for (uint64_t l = 0; l < f.location_count; ++l)
        if (gk_be16(f.locations + 6 * l + 4) >= f.hint_count) return RQZ_HINT_ERR_BAD_HINT_RANGE;
    *out = f;
    return RQZ_HINT_OK;
}

// Numbers count from 0. The last field is the hint number, two bytes, which parsing has checked
// against the hint count.
int rqz_hint_oracle_htc_get_location(const RqzHintHtcFile *file, uint64_t number, RqzHintLocation *out) {
    if (!usable(file) || !out || number >= file->location_count) return RQZ_HINT_ERR_ARGUMENT;
    const uint8_t *r = file->locations + 6 * number;
    *out = {r[0], r[1], r[2], r[3], gk_be16(r + 4)};
    return RQZ_HINT_OK;
}

int rqz_hint_oracle_htc_get_hint(const RqzHintHtcFile *file, uint64_t number, RqzHintRecord *out) {
    if (!usable(file) || !out || number >= file->hint_count) return RQZ_HINT_ERR_ARGUMENT;
    const uint8_t *r = file->hints + 26 * number;
    *out = RqzHintRecord{};
    // A name of all 22 characters has no NUL of its own.
    for (int i = 0; i < 22 && r[i]; ++i) out->name[i] = (char)r[i];
    out->first_page = gk_be16(r + 22);
    out->page_count = gk_be16(r + 24);
    return RQZ_HINT_OK;
}

// Gives all matching hint numbers in file order, and a hint listed twice appears twice. The count
// is the full number of matches even when the array is too small, so a call with capacity 0 and a
// null array can ask for the size.
int rqz_hint_oracle_htc_find_hints_for_location(const RqzHintHtcFile *file, int map, int x, int y,
                                                uint16_t *out, size_t capacity, size_t *count) {
    if (!usable(file) || !count || (!out && capacity)) return RQZ_HINT_ERR_ARGUMENT;
    size_t n = 0;
    for (uint64_t l = 0; l < file->location_count; ++l) {
        const uint8_t *r = file->locations + 6 * l;
        // 255 in both coordinates makes the record hold for every square of its map; the map
        // number must still match.
        const bool whole_map = r[0] == 255 && r[1] == 255;
        if (r[2] != map || !(whole_map || (r[0] == x && r[1] == y))) continue;
        if (n < capacity) out[n] = gk_be16(r + 4);
        ++n;
    }
    *count = n;
    return n > capacity ? RQZ_HINT_ERR_OUTPUT_TOO_SMALL : RQZ_HINT_OK;
}

// Takes a page number of the whole file, not of one hint. 0 means an empty page as well as a
// refused argument.
uint32_t rqz_hint_oracle_htc_page_compressed_length(const RqzHintHtcFile *file, uint64_t page) {
    if (!usable(file) || page >= file->page_count) return 0;
    return gk_be16(file->page_lengths + 2 * page);
}

// Pages count from 1 within the hint: with first_page 12, page 2 is page 13 of the file. The slice
// points into the file's bytes and is still packed.
int rqz_hint_oracle_htc_get_hint_page_slice(const RqzHintHtcFile *file, uint64_t hint, uint64_t page,
                                            const uint8_t **out, size_t *length) {
    RqzHintRecord h;
    if (!out || !length) return RQZ_HINT_ERR_ARGUMENT;
    if (rqz_hint_oracle_htc_get_hint(file, hint, &h) != 0) return RQZ_HINT_ERR_ARGUMENT;
    if (page < 1 || page > h.page_count || h.first_page + page - 1 >= file->page_count)
        return RQZ_HINT_ERR_BAD_HINT_RANGE;
    const uint64_t p = h.first_page + page - 1;
    const uint64_t at = page_offset(file, p), n = gk_be16(file->page_lengths + 2 * p);
    if (at + n > file->page_data_size) return RQZ_HINT_ERR_BAD_CONTENT_SIZE;
    *out = file->page_data + at;
    *length = (size_t)n;
    return RQZ_HINT_OK;
}

int rqz_hint_oracle_htc_get_hint_content_slice(const RqzHintHtcFile *file, uint64_t hint, const uint8_t **out,
                                               size_t *length) {
    return rqz_hint_oracle_htc_get_hint_page_slice(file, hint, 1, out, length);
}

// Unpacks codes of 9 to 10 bits and sends the resulting bytes through the run stage. Returns the
// number of bytes written or a negative error; once decoding has begun, the output length also
// tells how much was written before an error.
int rqz_hint_oracle_htc_lzw_decompress(const uint8_t *bytes, size_t length, uint8_t *dest, size_t dest_size,
                                       RqzHintLzwOutput *out) {
    if (out) out->length = 0;
    if (!bytes || (!dest && dest_size)) return RQZ_HINT_ERR_ARGUMENT;
    if (length < 2) return RQZ_HINT_ERR_BAD_LZW;
    // On the stack, not thread-local: a library's thread-local storage is
    // taken from every thread's stack, however small.
    uint16_t prefix[1024]{};
    uint8_t suffix[1024]{};
    uint8_t chain[1024];
    BitReader in{bytes, length * 8};
    RunStage run{dest, dest_size};
    auto finish = [&](int rc) {
        if (out) out->length = run.written;
        return rc < 0 ? rc : (int)run.written;
    };
    // A code's string, written back to front into `chain`; its length, or 0
    // when the chain runs past the limit.
    auto spell = [&](uint32_t code) -> int {
        int n = 0;
        while (code > 256) {
            // Each step fills the chain from its end towards its start, so this bound keeps the
            // index inside the array.
            if (n >= 1023) return 0;
            chain[1023 - n++] = suffix[code];
            code = prefix[code];
        }
        if (code >= 256) return 0;
        chain[1023 - n++] = (uint8_t)code;
        return n;
    };
    uint32_t code = 0;
    in.read(9, &code);
    // The first code has no string before it to build on, so it must be a plain byte.
    if (code >= 256) return finish(RQZ_HINT_ERR_BAD_LZW);
    if (!run.emit((uint8_t)code)) return finish(RQZ_HINT_ERR_OUTPUT_TOO_SMALL);
    uint32_t previous = code, next = 257;
    int width = 9;
    while (in.read(width, &code)) {
        if (code == 256) {
            next = 256;
            width = 9;
            if (!in.read(9, &code)) break;
            // After a clear code the same rule holds as at the start: a plain byte has to follow.
            if (code >= 256) return finish(RQZ_HINT_ERR_BAD_LZW);
            if (!run.emit((uint8_t)code)) return finish(RQZ_HINT_ERR_OUTPUT_TOO_SMALL);
            previous = code;
            continue;
        }
        // Only a filled slot or the one about to be filled can be spelled. As each slot's prefix
        // is a lower code, the walk in spell comes to an end.
        if (code > 1023 || code > next) return finish(RQZ_HINT_ERR_BAD_LZW);
        int n;
        uint8_t first;
        if (code < next) {
            n = spell(code);
            if (!n) return finish(RQZ_HINT_ERR_BAD_LZW);
            first = chain[1024 - n];
        } else {
            // The code being defined: the previous string and its own first byte.
            if (previous > 1023) return finish(RQZ_HINT_ERR_BAD_LZW);
            n = spell(previous);
            if (!n || n >= 1024) return finish(RQZ_HINT_ERR_BAD_LZW);
            first = chain[1024 - n];
            // Moves the string one place down to free the last byte. Copying upwards from the
            // lowest index is right for this overlap: "ab" at 1022 and 1023 moves to 1021 and
            // 1022, and the byte "a" added at 1023 makes "aba".
            for (int i = 0; i < n; ++i) chain[1023 - n + i] = chain[1024 - n + i];
            chain[1023] = first;
            ++n;
        }
        for (int i = 1024 - n; i < 1024; ++i)
            if (!run.emit(chain[i])) return finish(RQZ_HINT_ERR_OUTPUT_TOO_SMALL);
        // A full table stops growing, and the existing codes stay valid until a clear code.
        if (next <= 1023) {
            prefix[next] = (uint16_t)previous;
            suffix[next] = first;
            // Slot 511 is the last that nine bits can name. The very next code may already be 512,
            // the slot then being defined, so the width has to change now.
            if (next == 511) width = 10;
            ++next;
        }
        previous = code;
    }
    return finish(RQZ_HINT_OK);
}

// Pages count from 1 and the text comes back with a closing NUL. The destination is emptied first,
// so it holds an empty text after a later error.
int rqz_hint_oracle_htc_decode_hint_page(const RqzHintHtcFile *file, uint64_t hint, uint64_t page, char *dest,
                                         size_t dest_size, size_t *text_length) {
    if (!dest || !dest_size) return RQZ_HINT_ERR_ARGUMENT;
    dest[0] = 0;
    if (text_length) *text_length = 0;
    RqzHintRecord h;
    if (rqz_hint_oracle_htc_get_hint(file, hint, &h) != 0) return RQZ_HINT_ERR_ARGUMENT;
    if (page < 1 || page > h.page_count) return RQZ_HINT_ERR_BAD_HINT_RANGE;
    // Every page of a hint unpacks from its first page's bytes.
    const uint8_t *packed = nullptr;
    size_t packed_length = 0;
    if (rqz_hint_oracle_htc_get_hint_content_slice(file, hint, &packed, &packed_length) != 0 || !packed_length)
        return RQZ_HINT_ERR_BAD_CONTENT_SIZE;
    // The whole hint is unpacked here, not just the wanted page, so its pages together must fit
    // the block.
    uint8_t block[RQZ_HINT_PAGE_BLOCK];
    const int n = rqz_hint_oracle_htc_lzw_decompress(packed, packed_length, block, sizeof block, nullptr);
    if (n < 1) return RQZ_HINT_ERR_BAD_CONTENT_SIZE;
    size_t at = 0;
    // Pages in the block are separated by NUL bytes, so page 3 begins after the second NUL. A hint
    // whose text has fewer of them is reported as bad content.
    for (uint64_t skip = 1; skip < page; ++skip) {
        const void *nul = std::memchr(block + at, 0, (size_t)n - at);
        if (!nul) return RQZ_HINT_ERR_BAD_CONTENT_SIZE;
        at = (size_t)(static_cast<const uint8_t *>(nul) - block) + 1;
    }
    size_t len = 0;
    while (at + len < (size_t)n && block[at + len]) ++len;
    // Equal is already too long, as the closing NUL needs a byte too.
    if (len >= dest_size) return RQZ_HINT_ERR_OUTPUT_TOO_SMALL;
    std::memcpy(dest, block + at, len);
    dest[len] = 0;
    if (text_length) *text_length = len;
    return RQZ_HINT_OK;
}

// The table is indexed by the negated code, so its order must follow the error values. The range
// is tested before the sign is turned.
const char *rqz_hint_oracle_htc_result_name(int code) {
    static const char *const names[] = {"OK",
                                        "ERR_ARGUMENT",
                                        "ERR_TRUNCATED",
                                        "ERR_BAD_FORMAT",
                                        "ERR_BAD_DUNGEON",
                                        "ERR_BAD_HEADER",
                                        "ERR_BAD_RECORD_SIZE",
                                        "ERR_BAD_HINT_RANGE",
                                        "ERR_BAD_CONTENT_SIZE",
                                        "ERR_OUTPUT_TOO_SMALL",
                                        "ERR_BAD_LZW"};
    return code <= 0 && code >= -10 ? names[-code] : "ERR_UNKNOWN";
}

// ---- the hint text file in the player's collection

const RqzHintKnownFile *rqz_hint_oracle_htc_real_known_hashes(int32_t *count) {
    // The table is shared by all callers and its digests are written anew on each call.
    static RqzHintKnownFile rows[RQZ_HINT_HTC_KNOWN] = {
        {0, "rqz-atari-st-2x-hard-disk", "", 66172},
        {1, "rqz-amiga-3x-en-r2-utility-disk", "", 68912},
        {2, "rqz-amiga-3x-en-r3-utility-disk", "", 69963},
        {3, "rqz-amiga-fr-33-hard-disk", "", 75424},
        {4, "rqz-amiga-3x-de-r1-r2-utility-disk", "", 75504},
    };
    // Digest slots follow one another in the catalogue, so the row order here must match the slot
    // order there.
    for (int i = 0; i < RQZ_HINT_HTC_KNOWN; ++i) rows[i].md5 = digest_of(M12_GVD_RQZ_HINT_HTC + i);
    if (count) *count = RQZ_HINT_HTC_KNOWN;
    return rows;
}

// Must come before the first load, since loading begins by freeing whatever the cache holds.
void rqz_hint_oracle_htc_real_cache_init(RqzHintHtcCache *cache) {
    if (cache) *cache = RqzHintHtcCache{};
}

// The parsed file points into these bytes, and so do slices taken from it; all of them end here.
void rqz_hint_oracle_htc_real_cache_free(RqzHintHtcCache *cache) {
    if (!cache) return;
    std::free(cache->bytes);
    *cache = RqzHintHtcCache{};
}

// Without a digest any known file will do, with one just that file. Returns 0, or -1 for
// arguments, -2 for no folder, -3 for not found, -4 for reading and -5 for parsing, matching the
// result name table.
int rqz_hint_oracle_htc_real_scan_and_load_internal(const char *folder, const void *, int depth, const char *md5,
                                                    RqzHintHtcCache *cache) {
    if (!cache) return -1;
    // The old content goes before the search, so a failed load leaves an empty cache. The folder
    // and digest arguments must therefore not point into this cache.
    rqz_hint_oracle_htc_real_cache_free(cache);
    int32_t n = 0;
    const RqzHintKnownFile *rows = rqz_hint_oracle_htc_real_known_hashes(&n);
    const char *list[RQZ_HINT_HTC_KNOWN + 1] = {};
    int rows_of[RQZ_HINT_HTC_KNOWN] = {};
    int listed = 0;
    for (int i = 0; i < n; ++i) {
        if (!*rows[i].md5 || (md5 && *md5 && !same_md5(md5, rows[i].md5))) continue;
        // The search reports a place in the shortened list, and this array leads back to the row.
        // If the wanted digest is that of row 3, the list has one entry, the search gives 0, and
        // rows_of[0] is 3.
        rows_of[listed] = i;
        list[listed++] = rows[i].md5;
    }
    // A wanted digest that belongs to no known file counts as a bad argument, not as a file that
    // was not found.
    if (md5 && *md5 && !listed) return -1;
    char where[RQZ_HINT_PATH];
    if (!search_folder(folder, where)) return -2;
    char found[RQZ_HINT_PATH] = {};
    int index = -1;
    if (!listed || asset_find_by_md5_list(where, list, found, sizeof found, &index, depth) != 1 || index < 0 ||
        index >= listed)
        return -3;
    const RqzHintKnownFile &row = rows[rows_of[index]];
    copy_text(cache->path, sizeof cache->path, found);
    copy_text(cache->source_path, sizeof cache->source_path, found);
    copy_text(cache->md5, sizeof cache->md5, row.md5);
    copy_text(cache->label, sizeof cache->label, row.label);
    uint8_t *bytes = nullptr;
    size_t size = 0;
    if (asset_read_path_alloc(found, &bytes, &size) != 1 || !bytes) {
        std::free(bytes);
        // Path, digest and label are already filled in by now, so the whole cache is reset.
        rqz_hint_oracle_htc_real_cache_free(cache);
        return -4;
    }
    if (rqz_hint_oracle_htc_parse(bytes, size, &cache->file) != 0) {
        std::free(bytes);
        rqz_hint_oracle_htc_real_cache_free(cache);
        return -5;
    }
    // From here the cache owns the buffer; up to this point each failure had to free it itself.
    cache->bytes = bytes;
    cache->size = size;
    cache->loaded = 1;
    return 0;
}

int rqz_hint_oracle_htc_real_scan_and_load(const char *folder, const void *unused, int depth,
                                           RqzHintHtcCache *cache) {
    return rqz_hint_oracle_htc_real_scan_and_load_internal(folder, unused, depth, nullptr, cache);
}

// Insists on a digest, because the shared loader takes an empty one to mean any known file.
int rqz_hint_oracle_htc_real_scan_and_load_md5(const char *folder, const void *unused, int depth, const char *md5,
                                               RqzHintHtcCache *cache) {
    if (!md5 || !*md5) return -1;
    return rqz_hint_oracle_htc_real_scan_and_load_internal(folder, unused, depth, md5, cache);
}

// Translates into the codes of the cache functions: -7 for a short array, -6 for a cache that is
// not loaded and for refused arguments alike. After -7 the count still holds the full number of
// matches.
int rqz_hint_oracle_htc_real_find_hints_for_location(const RqzHintHtcCache *cache, int map, int x, int y,
                                                     uint16_t *out, size_t capacity, size_t *count) {
    if (!cache || !cache->loaded) return -6;
    const int rc = rqz_hint_oracle_htc_find_hints_for_location(&cache->file, map, x, y, out, capacity, count);
    if (rc == RQZ_HINT_ERR_OUTPUT_TOO_SMALL) return -7;
    return rc == 0 ? 0 : -6;
}

int rqz_hint_oracle_htc_real_get_hint_name(const RqzHintHtcCache *cache, uint64_t hint, char *dest, size_t size) {
    if (!cache || !cache->loaded || !dest || !size) return -1;
    dest[0] = 0;
    RqzHintRecord h;
    if (rqz_hint_oracle_htc_get_hint(&cache->file, hint, &h) != 0) return -6;
    // The name is refused when it does not fit, so the plain copy below cannot cut it short.
    if (std::strlen(h.name) >= size) return -7;
    copy_text(dest, size, h.name);
    return 0;
}

// A short destination gives -7; other decoding failures, a bad hint number included, become -5.
int rqz_hint_oracle_htc_real_decompress_first_page(const RqzHintHtcCache *cache, uint64_t hint, char *dest,
                                                   size_t size, size_t *length) {
    if (!cache || !cache->loaded || !dest || !size) return -1;
    const int rc = rqz_hint_oracle_htc_decode_hint_page(&cache->file, hint, 1, dest, size, length);
    if (rc == RQZ_HINT_ERR_OUTPUT_TOO_SMALL) return -7;
    return rc == 0 ? 0 : -5;
}

const char *rqz_hint_oracle_htc_real_result_name(int code) {
    static const char *const names[] = {"OK",   "argument", "no-data-dir", "not-found",
                                        "read", "parse",    "not-loaded",  "output-too-small"};
    return code <= 0 && code >= -7 ? names[-code] : "unknown";
}

// ---- the hint graphics file

int rqz_hint_oracle_dat_parse(const uint8_t *bytes, size_t size, RqzHintDatFile *out) {
    // The file opens with a segment count and two size tables, followed by the segments back to
    // back. Like the text file's parser, it keeps pointers into the caller's bytes and hands over
    // its result at the end.
    if (!bytes || !out) return -1;
    *out = RqzHintDatFile{};
    if (size < 2) return -2;
    const int count = gk_be16(bytes);
    if (count < 1 || count > 64) return -3;
    // Two bytes of count and two bytes per segment in both tables: 3 segments make 14 bytes, and
    // segment 0 starts at byte 14.
    const size_t header = 2 + 4 * (size_t)count;
    if (size < header) return -2;
    RqzHintDatFile f{};
    f.bytes = bytes;
    f.size = size;
    f.segment_count = count;
    f.header_size = header;
    uint64_t at = header;
    for (int i = 0; i < count; ++i) {
        const uint16_t n = gk_be16(bytes + 2 + 2 * i);
        // The second table must repeat the first, entry by entry.
        if (gk_be16(bytes + 2 + 2 * count + 2 * i) != n) return -4;
        if (n == 0 || at + n > size) return -5;
        f.offsets[i] = at;
        f.sizes[i] = n;
        at += n;
    }
    // The segments have to fill the file to its last byte.
    if (at != size) return -5;
    *out = f;
    return 0;
}

const char *rqz_hint_oracle_dat_result_name(int code) {
    static const char *const names[] = {"OK", "argument", "truncated", "bad-count", "bad-table", "bad-size"};
    return code <= 0 && code >= -5 ? names[-code] : "unknown";
}

// Gives a view into the file's bytes, valid as long as they are.
int rqz_hint_oracle_dat_get_segment(const RqzHintDatFile *file, int32_t segment, const uint8_t **out,
                                    size_t *size) {
    if (!file || !file->bytes || !out || !size || segment < 0 || segment >= file->segment_count) return -1;
    *out = file->bytes + file->offsets[segment];
    *size = file->sizes[segment];
    return 0;
}

// Writes one byte per pixel, a colour from 0 to 15, row after row without padding. Returns 1 on
// success and 0 on failure. A failure midway leaves the pixels written so far and the size set,
// while consumed stays 0.
int rqz_hint_oracle_dat_img2_decode(const uint8_t *bytes, size_t length, int *width, int *height, uint8_t *dest,
                                    size_t dest_size, size_t *consumed) {
    if (consumed) *consumed = 0;
    if (!bytes || !width || !height || !dest || length < 4) return 0;
    const int w = gk_be16(bytes), h = gk_be16(bytes + 2);
    *width = w;
    *height = h;
    if (w < 1 || w > 640 || h < 1 || h > 400) return 0;
    const size_t total = (size_t)w * (size_t)h;
    if (dest_size < total) return 0;
    size_t at = 4, n = 0;
    while (n < total) {
        if (at >= length) return 0;
        const uint8_t m = bytes[at++];
        const uint8_t c = m & 15;
        // With the top bit clear, one byte holds a run of 1 to 8 pixels: 0x35 writes four pixels
        // of colour 5.
        if (!(m & 0x80)) {
            const size_t k = (size_t)(m >> 4) + 1;
            if (n + k > total) return 0;
            std::memset(dest + n, c, k);
            n += k;
            continue;
        }
        size_t t;
        // Longer commands carry a count t in one byte, or in two when this bit is set. Bits 4 and
        // 5 choose the command and the low four bits are a colour.
        if (m & 0x40) {
            if (at + 2 > length) return 0;
            t = gk_be16(bytes + at);
            at += 2;
        } else {
            if (at + 1 > length) return 0;
            t = bytes[at++];
        }
        switch ((m >> 4) & 3) {
        case 0:
            if (n + t + 1 > total) return 0;
            std::memset(dest + n, c, t + 1);
            n += t + 1;
            break;
        case 1: {
            if (n + t + 1 > total) return 0;
            size_t nibbles = t + 1;
            // Makes the remaining pixels fill whole bytes. For t = 4, five pixels, the first comes
            // from the command byte and four from two bytes; for t = 3 all four come from two
            // bytes and the command's colour is not used.
            if (!(t & 1)) {
                dest[n++] = c;
                nibbles = t;
            }
            const size_t need = (nibbles + 1) / 2;
            if (at + need > length) return 0;
            for (size_t i = 0; i < nibbles; ++i) {
                const uint8_t b = bytes[at + i / 2];
                // The high half of each byte is the left pixel.
                dest[n++] = (uint8_t)(i & 1 ? b & 15 : b >> 4);
            }
            at += need;
            break;
        }
        case 3: {
            const size_t x = n % (size_t)w;
            if (n < (size_t)w || t >= x + (size_t)w || n + t + 2 > total) return 0;
            // Repeats t + 1 pixels from the row above. It has to go pixel by pixel upwards, since
            // a stretch longer than one row reads pixels that this same loop has written.
            for (size_t i = 0; i <= t; ++i, ++n) dest[n] = dest[n - (size_t)w];
            // The pixel after the copied stretch takes the command's colour, so the command makes
            // t + 2 pixels, as the check above counts them.
            dest[n++] = c;
            break;
        }
        default: return 0;
        }
    }
    if (consumed) *consumed = at;
    return 1;
}

// Takes exactly 16 big-endian words. Each holds three levels of three bits, the first in bits 8 to
// 10, the next in 4 to 6, the last in 0 to 2.
int rqz_hint_oracle_dat_palette_decode(const uint8_t *bytes, size_t length, uint8_t out[16][3]) {
    if (!bytes || !out || length != 32) return 0;
    for (int i = 0; i < 16; ++i) {
        const uint16_t word = gk_be16(bytes + 2 * i);
        for (int k = 0; k < 3; ++k) {
            const uint32_t v = (word >> (8 - 4 * k)) & 7;
            // Spreads the levels 0 to 7 over 0 to 15, giving 0, 2, 4, 6, 8, 10, 12 and 15. Entry 0
            // becomes black whatever its word says.
            out[i][k] = i == 0 ? 0 : (uint8_t)((v * 2205) >> 10);
        }
    }
    return 1;
}

const RqzHintKnownFile *rqz_hint_oracle_dat_real_known_hashes(int32_t *count) {
    static RqzHintKnownFile rows[RQZ_HINT_DAT_KNOWN] = {
        {0, "RQZ Utility Disk English R1/RX/ST 2.0", "", 0},
        {1, "RQZ Utility Disk English R2/R3", "", 0},
        {2, "RQZ Utility Disk French", "", 0},
        {3, "RQZ Utility Disk German", "", 0},
    };
    // As with the text files, row i belongs to catalogue slot i after the first one.
    for (int i = 0; i < RQZ_HINT_DAT_KNOWN; ++i) rows[i].md5 = digest_of(M12_GVD_RQZ_HINT_DAT + i);
    if (count) *count = RQZ_HINT_DAT_KNOWN;
    return rows;
}

void rqz_hint_oracle_dat_real_cache_init(RqzHintDatCache *cache) {
    if (cache) *cache = RqzHintDatCache{};
}

void rqz_hint_oracle_dat_real_cache_free(RqzHintDatCache *cache) {
    if (!cache) return;
    std::free(cache->bytes);
    *cache = RqzHintDatCache{};
}

// Works like the text file's loader but with its own codes: -1 for arguments or no folder, -2 for
// not found, -3 for reading, -4 for parsing. The unnamed text argument has no effect.
int rqz_hint_oracle_dat_real_scan_and_load(const char *folder, int depth, const char *md5, const char *,
                                           RqzHintDatCache *cache) {
    if (!cache) return -1;
    rqz_hint_oracle_dat_real_cache_free(cache);
    int32_t n = 0;
    const RqzHintKnownFile *rows = rqz_hint_oracle_dat_real_known_hashes(&n);
    const char *list[RQZ_HINT_DAT_KNOWN + 1] = {};
    int rows_of[RQZ_HINT_DAT_KNOWN] = {};
    int listed = 0;
    for (int i = 0; i < n; ++i) {
        if (!*rows[i].md5 || (md5 && *md5 && !same_md5(md5, rows[i].md5))) continue;
        rows_of[listed] = i;
        list[listed++] = rows[i].md5;
    }
    if (md5 && *md5 && !listed) return -1;
    char where[RQZ_HINT_PATH];
    if (!search_folder(folder, where)) return -1;
    char found[RQZ_HINT_PATH] = {};
    int index = -1;
    if (!listed || asset_find_by_md5_list(where, list, found, sizeof found, &index, depth) != 1 || index < 0 ||
        index >= listed)
        return -2;
    uint8_t *bytes = nullptr;
    size_t size = 0;
    if (asset_read_path_alloc(found, &bytes, &size) != 1 || !bytes) {
        std::free(bytes);
        return -3;
    }
    if (rqz_hint_oracle_dat_parse(bytes, size, &cache->file) != 0) {
        std::free(bytes);
        cache->file = RqzHintDatFile{};
        return -4;
    }
    // The path and digest are set after parsing has succeeded, so the failures above have no texts
    // to clear.
    copy_text(cache->path, sizeof cache->path, found);
    copy_text(cache->md5, sizeof cache->md5, rows[rows_of[index]].md5);
    cache->bytes = bytes;
    cache->size = size;
    cache->loaded = 1;
    return 0;
}

// These names fit the graphics loader's codes alone; the parser's codes have a table of their own,
// where -2 means truncated.
const char *rqz_hint_oracle_dat_real_result_name(int code) {
    static const char *const names[] = {"OK", "argument", "not-found", "read", "parse"};
    return code <= 0 && code >= -4 ? names[-code] : "unknown";
}
