/*
 * Builds and reads a flat little-endian byte index over a text of tab-separated lines, so that a
 * line can be found by key, key prefix or md5 key without parsing the whole text. The build writes
 * a header and five arrays (md5 keys, hash table, line starts, key order, md5 order) into one
 * vector; opening checks the header, the text's identity and the sizes, then points into those
 * same bytes. Lookups go from a table or order entry to a line number and its start offset, and
 * read the key from the text itself. Index bytes and text must therefore both outlive the opened
 * index.
 */
#include "shared/media/asset_scan_index.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string_view>

#include "shared/core/gk_bytes.h"

namespace {

const char kMagic[8] = {'G', 'K', 'S', 'C', 'I', 'D', 'X', '1'};

// The largest index of this layout: the text's starts are 32-bit offsets and
// the slots stay countable in 32 bits.
constexpr uint32_t kMaxLines = 1u << 28;

uint32_t slots_for(uint32_t count) {
    // A power of two, so that slot numbers can be masked, and at least twice the count, so that
    // the table is at most half full and probing meets an empty slot. A count of 8 gives 16 slots,
    // a count of 9 gives 32.
    uint32_t slots = 16;
    while (slots < 2 * (uint64_t)count) slots *= 2;
    return slots;
}

size_t size_for(uint32_t count, uint32_t slots) {
    // Eight bytes per line for the md5 keys, eight per slot for line number and hash, and twelve
    // per line for the three 32-bit arrays. Nine lines with 32 slots take 72 + 256 + 108 = 436
    // bytes after the header.
    return ASSET_SCAN_INDEX_HEADER_BYTES + (size_t)count * 8 + (size_t)slots * 8 + (size_t)count * 12;
}

void write_text(uint8_t *h, const AssetScanIndexText *t) {
    gk_put_le64(h + 16, t->size);
    gk_put_le64(h + 24, (uint64_t)t->mtime_sec);
    gk_put_le64(h + 32, (uint64_t)t->mtime_nsec);
    gk_put_le64(h + 40, (uint64_t)t->ctime_sec);
    gk_put_le64(h + 48, (uint64_t)t->ctime_nsec);
    gk_put_le64(h + 56, t->dev);
    gk_put_le64(h + 64, t->ino);
}

bool same_text(const AssetScanIndexText &a, const AssetScanIndexText &b) {
    return a.size == b.size && a.mtime_sec == b.mtime_sec && a.mtime_nsec == b.mtime_nsec &&
           a.ctime_sec == b.ctime_sec && a.ctime_nsec == b.ctime_nsec && a.dev == b.dev && a.ino == b.ino;
}

// The key of a line: the bytes before its first tab (the whole line when it
// has none, which no well-formed line is).
std::string_view key_of(const char *line, size_t len) {
    const void *tab = std::memchr(line, '\t', len);
    return std::string_view(line, tab ? (size_t)(static_cast<const char *>(tab) - line) : len);
}

// The key of line i, empty when the index gives it no line.
std::string_view key_at(const AssetScanIndex *ix, uint32_t i) {
    const char *line;
    size_t len;
    if (!asset_scan_index_line(ix, i, &line, &len)) return std::string_view();
    return key_of(line, len);
}

}  // namespace

int asset_scan_index_build(const AssetScanIndexText *text, uint32_t hash_kind, const AssetScanIndexLine *lines,
                           uint32_t count, std::vector<uint8_t> *out) {
    if (!text || !out || (count > 0 && !lines) || count > kMaxLines) return 0;
    for (uint32_t i = 0; i < count; ++i) {
        // Offsets must strictly ascend and lie inside the text, so no two entries share a line.
        // This runs before out is touched, so refused input leaves the caller's vector as it was.
        if (!lines[i].key || lines[i].key_len == 0 || (i > 0 && lines[i].offset <= lines[i - 1].offset) ||
            lines[i].offset >= text->size) {
            return 0;
        }
    }
    const uint32_t slots = slots_for(count);
    try {
        out->assign(size_for(count, slots), 0);
    } catch (...) {
        out->clear();
        return 0;
    }
    uint8_t *b = out->data();
    std::memcpy(b, kMagic, sizeof kMagic);
    gk_put_le32(b + 8, ASSET_SCAN_INDEX_VERSION);
    gk_put_le32(b + 12, ASSET_SCAN_INDEX_HEADER_BYTES);
    write_text(b, text);
    gk_put_le32(b + 72, count);
    gk_put_le32(b + 76, slots);
    gk_put_le32(b + 84, hash_kind);
    uint8_t *md5s = b + ASSET_SCAN_INDEX_HEADER_BYTES;
    uint8_t *table = md5s + (size_t)count * 8;
    uint8_t *starts = table + (size_t)slots * 8;
    uint8_t *by_key = starts + (size_t)count * 4;
    uint8_t *by_md5 = by_key + (size_t)count * 4;
    uint32_t longest = 0;
    const uint32_t mask = slots - 1;
    for (uint32_t i = 0; i < count; ++i) {
        gk_put_le32(starts + (size_t)i * 4, lines[i].offset);
        uint32_t slot = lines[i].key_hash & mask, probe = 1;
        // Linear probing with wraparound, where probe counts the slots looked at. With 16 slots, a
        // key whose slot 15 is taken goes on to slot 0 with probe 2.
        while (gk_le32(table + (size_t)slot * 8) != 0) {
            slot = (slot + 1) & mask;
            ++probe;
        }
        // Line numbers are stored plus one, because zero marks an empty slot in the zero-filled
        // table.
        gk_put_le32(table + (size_t)slot * 8, i + 1);
        gk_put_le32(table + (size_t)slot * 8 + 4, lines[i].key_hash);
        longest = std::max(longest, probe);
    }
    gk_put_le32(b + 80, longest);
    try {
        std::vector<uint32_t> order(count);
        std::iota(order.begin(), order.end(), 0u);
        std::sort(order.begin(), order.end(), [lines](uint32_t x, uint32_t y) {
            return std::string_view(lines[x].key, lines[x].key_len) < std::string_view(lines[y].key, lines[y].key_len);
        });
        for (uint32_t k = 0; k < count; ++k) gk_put_le32(by_key + (size_t)k * 4, order[k]);
        std::iota(order.begin(), order.end(), 0u);
        std::sort(order.begin(), order.end(), [lines](uint32_t x, uint32_t y) {
            // Equal md5 keys are ordered by line number, so the same input gives the same bytes
            // and duplicates are listed in text order.
            return lines[x].md5_key != lines[y].md5_key ? lines[x].md5_key < lines[y].md5_key : x < y;
        });
        for (uint32_t k = 0; k < count; ++k) {
            gk_put_le64(md5s + (size_t)k * 8, lines[order[k]].md5_key);
            gk_put_le32(by_md5 + (size_t)k * 4, order[k]);
        }
    } catch (...) {
        out->clear();
        return 0;
    }
    return 1;
}

int asset_scan_index_header(const uint8_t *bytes, size_t size, AssetScanIndexText *text, uint32_t *hash_kind) {
    if (!bytes || size < ASSET_SCAN_INDEX_HEADER_BYTES || std::memcmp(bytes, kMagic, sizeof kMagic) != 0 ||
        gk_le32(bytes + 8) != ASSET_SCAN_INDEX_VERSION || gk_le32(bytes + 12) != ASSET_SCAN_INDEX_HEADER_BYTES) {
        return 0;
    }
    if (text) {
        text->size = gk_le64(bytes + 16);
        text->mtime_sec = (int64_t)gk_le64(bytes + 24);
        text->mtime_nsec = (int64_t)gk_le64(bytes + 32);
        text->ctime_sec = (int64_t)gk_le64(bytes + 40);
        text->ctime_nsec = (int64_t)gk_le64(bytes + 48);
        text->dev = gk_le64(bytes + 56);
        text->ino = gk_le64(bytes + 64);
    }
    if (hash_kind) *hash_kind = gk_le32(bytes + 84);
    return 1;
}

int asset_scan_index_open(AssetScanIndex *ix, const uint8_t *bytes, size_t size, const char *text, size_t text_size,
                          const AssetScanIndexText *id, uint32_t hash_kind) {
    if (!ix) return 0;
    *ix = AssetScanIndex{};
    AssetScanIndexText said{};
    uint32_t kind = 0;
    if (!id || !text || !asset_scan_index_header(bytes, size, &said, &kind) || kind != hash_kind ||
        !same_text(said, *id) || said.size != text_size || text_size > UINT32_MAX) {
        return 0;
    }
    const uint32_t count = gk_le32(bytes + 72), slots = gk_le32(bytes + 76);
    // The slots are the writer's own choice for the count: any other
    // number is no index of this writer's.
    if (count > kMaxLines || slots != slots_for(count) || size != size_for(count, slots)) return 0;
    ix->bytes = bytes;
    ix->size = size;
    ix->text = text;
    ix->text_size = text_size;
    ix->count = count;
    ix->slots = slots;
    // The longest probe run met by the build bounds a lookup. Clamping it to the slot count keeps
    // a wrong value from circling the table more than once.
    ix->probes = std::min(gk_le32(bytes + 80), slots);
    ix->md5s = bytes + ASSET_SCAN_INDEX_HEADER_BYTES;
    ix->table = ix->md5s + (size_t)count * 8;
    ix->starts = ix->table + (size_t)slots * 8;
    ix->by_key = ix->starts + (size_t)count * 4;
    ix->by_md5 = ix->by_key + (size_t)count * 4;
    return 1;
}

int asset_scan_index_line(const AssetScanIndex *ix, uint32_t i, const char **line, size_t *len) {
    if (!ix || i >= ix->count) return 0;
    const uint32_t at = gk_le32(ix->starts + (size_t)i * 4);
    // The start must be the first byte of the text or follow a newline; any other offset is
    // refused instead of yielding the tail of a line. The last line may lack its newline.
    if (at >= ix->text_size || (at > 0 && ix->text[at - 1] != '\n')) return 0;
    const char *start = ix->text + at;
    const void *nl = std::memchr(start, '\n', ix->text_size - at);
    *line = start;
    *len = nl ? (size_t)(static_cast<const char *>(nl) - start) : ix->text_size - at;
    return 1;
}

int64_t asset_scan_index_find(const AssetScanIndex *ix, const char *key, size_t len, uint32_t hash) {
    if (!ix || !key || ix->count == 0) return -1;
    const std::string_view want(key, len);
    const uint32_t mask = ix->slots - 1;
    uint32_t slot = hash & mask;
    for (uint32_t probe = 0; probe < ix->probes; ++probe, slot = (slot + 1) & mask) {
        const uint8_t *s = ix->table + (size_t)slot * 8;
        const uint32_t at = gk_le32(s);
        if (at == 0) return -1;
        // Comparing the stored hash first avoids reading the text. Equal hashes can still belong
        // to different keys, so the key itself decides.
        if (gk_le32(s + 4) != hash) continue;
        if (key_at(ix, at - 1) == want) return (int64_t)(at - 1);
    }
    return -1;
}

uint32_t asset_scan_index_by_key(const AssetScanIndex *ix, uint32_t k) {
    return ix && k < ix->count ? gk_le32(ix->by_key + (size_t)k * 4) : UINT32_MAX;
}

uint32_t asset_scan_index_by_md5(const AssetScanIndex *ix, uint32_t k) {
    return ix && k < ix->count ? gk_le32(ix->by_md5 + (size_t)k * 4) : UINT32_MAX;
}

// Gives the places from lo up to but not including hi in key order whose keys begin with the
// prefix. For the keys a, ab, abc, b and the prefix ab, the first search stops at 1 and the second
// at 3. lo and hi are written before any check and must not be null.
void asset_scan_index_prefix(const AssetScanIndex *ix, const char *prefix, size_t len, uint32_t *lo, uint32_t *hi) {
    *lo = *hi = 0;
    if (!ix || !prefix) return;
    const std::string_view want(prefix, len);
    // First place whose key is not below the prefix, then the first whose
    // key's beginning is above it. An order that is not sorted (a damaged
    // index) gives some run, whose keys the caller checks.
    uint32_t a = 0, b = ix->count;
    while (a < b) {
        const uint32_t m = a + (b - a) / 2;
        if (key_at(ix, asset_scan_index_by_key(ix, m)) < want) a = m + 1;
        else b = m;
    }
    *lo = a;
    b = ix->count;
    while (a < b) {
        const uint32_t m = a + (b - a) / 2;
        if (key_at(ix, asset_scan_index_by_key(ix, m)).substr(0, len) <= want) a = m + 1;
        else b = m;
    }
    *hi = a;
}

void asset_scan_index_md5_run(const AssetScanIndex *ix, uint64_t md5_key, uint32_t *lo, uint32_t *hi) {
    *lo = *hi = 0;
    if (!ix) return;
    // The sorted md5 keys lie in the order of by_md5, so a place in the run can be passed straight
    // to asset_scan_index_by_md5. An absent key gives lo equal to hi.
    auto at = [ix](uint32_t k) { return gk_le64(ix->md5s + (size_t)k * 8); };
    uint32_t a = 0, b = ix->count;
    while (a < b) {
        const uint32_t m = a + (b - a) / 2;
        if (at(m) < md5_key) a = m + 1;
        else b = m;
    }
    *lo = a;
    b = ix->count;
    while (a < b) {
        const uint32_t m = a + (b - a) / 2;
        if (at(m) <= md5_key) a = m + 1;
        else b = m;
    }
    *hi = a;
}
