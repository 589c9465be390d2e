/*
 * Loads a file of four-byte-per-pixel bitmaps and draws them, scaled, into the nine cell
 * rectangles of a frame with one byte per pixel. Initialisation first requires the finished art
 * gate and the promoted receipt, then pairs the cache entries with ids from the manifest and keeps
 * the result in g_inplace. A render pass turns each cell's shape into an asset id, hashes the id
 * and its category, and draws the bitmap that has both hashes. The bitmaps point into the loaded
 * file, so shutdown has to come after the last use of their pixels.
 */
#include "tk1v2/tk1_v22_inplace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/core/fsp_paths.h"
#include "shared/core/gk_bytes.h"
#include "tk1v2/tk1_v22_famg.h"
#include "tk1v2/tk1_v22_manifest.h"
#include "tk1v2/tk1_v22_receipt.h"
#include "tk1v2/tk1_v22_shapes.h"
#include "tk1v2/v22_json_m11.h"

namespace {

// bytes is the file image owned by this state, and the first count bitmaps point into it. active
// is set last, so when it is true the other fields are filled.
struct InplaceState {
    bool active;
    uint8_t *bytes;
    size_t size;
    int32_t count;
    M11V22CacheBitmap bitmaps[M11_V22_INPLACE_MAX_BITMAPS];
};
InplaceState g_inplace = {};

// Indexed by depth - 1 and lateral + 1: depth 2, lateral 0 is {78, 72, 61, 30}.
const Tk1V2Rect kV22CellRects[3][3] = {
    {{8, 103, 69, 30}, {78, 103, 61, 30}, {139, 103, 69, 30}},
    {{8, 72, 69, 30}, {78, 72, 61, 30}, {139, 72, 69, 30}},
    {{8, 41, 69, 30}, {78, 41, 61, 30}, {139, 41, 69, 30}},
};

// The manifest categories whose ids key the cache entries, in the order a
// line is tested against them.
const char *const kKeyCategories[] = {"wall_shapes",  "floor_shapes", "creature_shapes",
                                      "field_shapes", "ui_chrome",    "champion_portraits",
                                      "door_shapes"};

struct PrefixCategory {
    const char *prefix;
    const char *category;
};
// Tested by m11_v22_inplace_get_cell_bitmap through category_of; an id with none of these prefixes
// falls back to wall_shapes.
const PrefixCategory kPrefixCategories[] = {
    {"floor_", "floor_shapes"},          {"field_", "field_shapes"},
    {"creature_", "creature_shapes"},    {"ui_", "ui_chrome"},
    {"champion_", "champion_portraits"}, {"door_", "door_shapes"},
};

const char kCacheName[] = "v22_inplace_cache.bin";

// Hashes the text without its NUL. Manifest keys and drawing lookups both use it, so a change here
// has to apply to both sides.
uint32_t fnv(const char *text) { return tk1_v22_fpr_fnv1a_buf(text, std::strlen(text)); }

// Handles two table layouts. In the wide one the fields start four bytes into the entry and data
// offsets count from the end of the table; in the other they start at once and offsets count from
// the start of the file.
int32_t v22_parse_cache_entries(const uint8_t *bytes, size_t size, uint32_t n, size_t entry_size,
                                const M11V22CacheKey *keys, int32_t key_count,
                                M11V22CacheBitmap *out, int32_t capacity) {
    const bool wide = entry_size == M11_V22_INPLACE_ENTRY_40;
    // n is widened before the multiplication, so the table size cannot wrap in 32 bits.
    const uint64_t table_end = M11_V22_INPLACE_HEADER_SIZE + (uint64_t)n * entry_size;
    if (size < table_end) return 0;
    if (wide && (!keys || key_count <= 0)) return 0;
    const uint64_t data_base = wide ? table_end : 0;
    const size_t field = wide ? 4 : 0;
    int32_t got = 0;
    for (uint32_t j = 0; j < n && got < capacity; ++j) {
        const uint8_t *e = bytes + M11_V22_INPLACE_HEADER_SIZE + (size_t)j * entry_size + field;
        uint32_t category = gk_le32(e);
        uint32_t id = gk_le32(e + 4);
        const uint32_t w = gk_le32(e + 8);
        const uint32_t h = gk_le32(e + 12);
        const uint32_t byte_size = gk_le32(e + 16);
        // Summed in 64 bits so that a large stored offset cannot wrap round and pass the size test
        // below.
        const uint64_t offset = data_base + gk_le32(e + 20);
        // Keys pair with entries by table position j, not by got, so a skipped entry does not
        // shift the ones behind it. Entries beyond key_count keep the hashes stored in the file.
        if (wide && (int32_t)j < key_count) {
            category = keys[j].category_hash;
            id = keys[j].id_hash;
        }
        if (category == 0 || id == 0 || w < 1 || w > M11_V22_INPLACE_MAX_SIDE || h < 1 ||
            h > M11_V22_INPLACE_MAX_SIDE || byte_size == 0) {
            continue;
        }
        // The drawing reads width x height pixels; an entry with fewer bytes
        // would let it run past its data.
        if ((uint64_t)byte_size < (uint64_t)w * h * 4 || offset + byte_size > size) continue;
        // The pixels are not copied: the bitmap points into bytes, which must outlive it.
        out[got++] = {category, id, w, h, byte_size, offset, bytes + offset};
    }
    return got;
}

// The ids of the manifest beside the cache file, in file order, as keys.
int32_t v22_build_manifest_keys_for_cache(const char *cache_path, M11V22CacheKey *keys) {
    char folder[FSP_PATH_MAX];
    char manifest[FSP_PATH_MAX];
    if (!FSP_ParentDir(folder, sizeof folder, cache_path) ||
        !FSP_JoinPath(manifest, sizeof manifest, folder, "modern_asset_manifest.json") ||
        !FSP_FileExists(manifest)) {
        return 0;
    }
    std::FILE *f = std::fopen(manifest, "rb");
    if (!f) return 0;
    int32_t count = 0;
    const char *current = nullptr;
    char line[512];
    while (count < M11_V22_INPLACE_MAX_BITMAPS && std::fgets(line, sizeof line, f)) {
        const char *end = line + std::strlen(line);
        const char *category = nullptr;
        // A category name counts just on a line that also has an opening bracket. The manifest is
        // read line by line, so an id on that same line is passed over and one line yields at most
        // one key.
        if (std::strchr(line, '[')) {
            for (const char *c : kKeyCategories) {
                if (m11_v22_find_quoted_key(line, end, c)) {
                    category = c;
                    break;
                }
            }
        }
        if (category) {
            current = category;
            continue;
        }
        if (!current) continue;
        char id[128];
        if (m11_v22_read_string_after_key(line, end, "id", id, sizeof id)) {
            // Manifest order is kept because key number j is later given to cache entry j.
            keys[count++] = {fnv(current), fnv(id)};
        }
    }
    std::fclose(f);
    return count;
}

// Prefers the folder of the manifest and falls back to the user's folder when no root is known.
bool cache_path(char *out, size_t size) {
    const char *root = m11_v22_get_modern_asset_root();
    if (root[0]) return FSP_JoinPath(out, size, root, kCacheName) == 1;
    char sub[64];
    std::snprintf(sub, sizeof sub, "assets/tk1/modern/%s", kCacheName);
    return FSP_GetUserHiddenDirOrLocal(out, size, sub) == 1;
}

const char *category_of(const char *asset_id) {
    for (const PrefixCategory &p : kPrefixCategories) {
        if (std::strncmp(asset_id, p.prefix, std::strlen(p.prefix)) == 0) return p.category;
    }
    return "wall_shapes";
}

}  // namespace

// Returns the number of usable bitmaps, or 0 for a bad size, mark, version or count. The header
// has the version at byte 8 and the entry count at byte 12, both little-endian.
int32_t m11_v22_inplace_parse_cache(const uint8_t *bytes, size_t size, const M11V22CacheKey *keys,
                                    int32_t key_count, M11V22CacheBitmap *bitmaps,
                                    int32_t capacity) {
    if (!bytes || !bitmaps || capacity <= 0 || size < M11_V22_INPLACE_HEADER_SIZE ||
        size > M11_V22_INPLACE_MAX_FILE_BYTES) {
        return 0;
    }
    if (std::memcmp(bytes, "GKV22C\0\0", 8) != 0 || gk_le32(bytes + 8) != 1) return 0;
    const uint32_t n = gk_le32(bytes + 12);
    if (n > M11_V22_INPLACE_MAX_BITMAPS) return 0;
    // Without manifest keys this pass returns 0 at once. The second layout is tried when the first
    // yields nothing, and there the stored hashes are used as they stand.
    const int32_t got = v22_parse_cache_entries(bytes, size, n, M11_V22_INPLACE_ENTRY_40, keys,
                                                key_count, bitmaps, capacity);
    if (got > 0) return got;
    return v22_parse_cache_entries(bytes, size, n, M11_V22_INPLACE_ENTRY_32, nullptr, 0, bitmaps,
                                   capacity);
}

// A second call returns 1 without reading anything, so a changed cache file is picked up after a
// shutdown. A failed call leaves the state inactive and can be repeated.
int m11_v22_inplace_draw_init(void) {
    if (g_inplace.active) return 1;
    if (!tk1_v22_famg_is_finished_real() || !tk1_v22_fpr_is_promoted()) return 0;
    char path[FSP_PATH_MAX];
    if (!cache_path(path, sizeof path)) return 0;
    size_t size = 0;
    char *bytes = m11_v22_read_text_file(path, M11_V22_INPLACE_MAX_FILE_BYTES, &size);
    if (!bytes) return 0;
    if (size == 0) {
        std::free(bytes);
        return 0;
    }
    // Static to keep the key array off the stack; just the first key_count entries belong to the
    // current load.
    static M11V22CacheKey keys[M11_V22_INPLACE_MAX_BITMAPS];
    const int32_t key_count = v22_build_manifest_keys_for_cache(path, keys);
    const int32_t got =
        m11_v22_inplace_parse_cache(reinterpret_cast<const uint8_t *>(bytes), size, keys, key_count,
                                    g_inplace.bitmaps, M11_V22_INPLACE_MAX_BITMAPS);
    if (got == 0) {
        std::free(bytes);
        return 0;
    }
    // From here g_inplace owns the buffer, and m11_v22_inplace_draw_shutdown frees it. The failure
    // paths above free it themselves.
    g_inplace.bytes = reinterpret_cast<uint8_t *>(bytes);
    g_inplace.size = size;
    g_inplace.count = got;
    g_inplace.active = true;
    return 1;
}

// Can be called without a successful init or twice, as free accepts null. Pixel pointers handed
// out earlier become invalid.
void m11_v22_inplace_draw_shutdown(void) {
    std::free(g_inplace.bytes);
    g_inplace.bytes = nullptr;
    g_inplace.size = 0;
    g_inplace.count = 0;
    g_inplace.active = false;
}

int m11_v22_inplace_draw_active(void) { return g_inplace.active ? 1 : 0; }

// out may be null when a caller just wants to know whether the cell exists.
int m11_v22_cell_rect(int32_t depth, int32_t lateral, Tk1V2Rect *out) {
    if (depth < 1 || depth > 3 || lateral < -1 || lateral > 1) return 0;
    if (out) *out = kV22CellRects[depth - 1][lateral + 1];
    return 1;
}

// Other shape types and inactive cells give null, so the frame keeps what was drawn there before.
const char *m11_v22_inplace_get_cell_asset_id(int32_t depth, int32_t lateral) {
    const Tk1V2ShapeCell *cell = m11_v22_shape_cache_get(depth, lateral);
    if (!cell || !cell->active) return nullptr;
    switch (cell->shape.type) {
    case M11_V22_SHAPE_FLOOR: return "floor_plain_hero_01";
    case M11_V22_SHAPE_PIT: return "floor_pit_hero_01";
    case M11_V22_SHAPE_TELEPORTER_FIELD: return "field_teleporter_hero_01";
    default: return nullptr;
    }
}

// The returned pixels belong to the cache and must not be freed. With duplicate keys the first
// entry wins, and the sizes stay 0 when nothing is found.
const uint8_t *m11_v22_inplace_get_cell_bitmap(int32_t depth, int32_t lateral, int32_t *width,
                                               int32_t *height) {
    if (width) *width = 0;
    if (height) *height = 0;
    if (!g_inplace.active) return nullptr;
    const char *id = m11_v22_inplace_get_cell_asset_id(depth, lateral);
    if (!id) return nullptr;
    const uint32_t category_hash = fnv(category_of(id));
    const uint32_t id_hash = fnv(id);
    for (int32_t i = 0; i < g_inplace.count; ++i) {
        const M11V22CacheBitmap &b = g_inplace.bitmaps[i];
        if (b.category_hash == category_hash && b.id_hash == id_hash) {
            if (width) *width = (int32_t)b.width;
            if (height) *height = (int32_t)b.height;
            return b.pixels;
        }
    }
    return nullptr;
}

int32_t m11_v22_inplace_render_pass(uint8_t *frame, int32_t width, int32_t height) {
    if (!g_inplace.active || !m11_v22_shape_cache_populated() || !frame || width <= 0 ||
        height <= 0) {
        return 0;
    }
    int32_t drawn = 0;
    for (int32_t depth = 1; depth <= 3; ++depth) {
        for (int32_t lateral = -1; lateral <= 1; ++lateral) {
            int32_t w = 0, h = 0;
            const uint8_t *pixels = m11_v22_inplace_get_cell_bitmap(depth, lateral, &w, &h);
            Tk1V2Rect r;
            if (!pixels || w <= 0 || h <= 0 || !m11_v22_cell_rect(depth, lateral, &r)) continue;
            const int32_t x0 = r.x < 0 ? 0 : r.x;
            const int32_t y0 = r.y < 0 ? 0 : r.y;
            // Clipping shrinks the target, and the whole bitmap is then scaled into what remains.
            // In a frame 200 wide, the cell at x 139 with width 69 ends at 200, so the bitmap is
            // fitted into 61 columns.
            const int32_t x1 = r.x + r.w > width ? width : r.x + r.w;
            const int32_t y1 = r.y + r.h > height ? height : r.y + r.h;
            const int32_t wc = x1 - x0;
            const int32_t hc = y1 - y0;
            if (wc <= 0 || hc <= 0) continue;
            for (int32_t k = 0; k < hc; ++k) {
                // Picks the nearest earlier source row: with h 60 and hc 30, row 10 reads source
                // row 20. The 64-bit product cannot overflow.
                int64_t sy = (int64_t)h * k / hc;
                if (sy > h - 1) sy = h - 1;
                uint8_t *out = frame + (size_t)(y0 + k) * (size_t)width + (size_t)x0;
                for (int32_t c = 0; c < wc; ++c) {
                    int64_t sx = (int64_t)w * c / wc;
                    if (sx > w - 1) sx = w - 1;
                    const uint8_t *p = pixels + ((size_t)sy * (size_t)w + (size_t)sx) * 4;
                    // Four zero bytes mean transparent and leave the frame pixel alone. Black with
                    // a non-zero fourth byte is still drawn, as index 0.
                    if ((p[0] | p[1] | p[2] | p[3]) == 0) continue;
                    // Each channel rounded to 0-3: red bits 0-1, green 2-3,
                    // blue 4-5 of the 64-colour palette.
                    const uint32_t r8 = p[0], g8 = p[1], b8 = p[2];
                    // Adding 261239 sets the rounding: 42 gives level 0 and 43 gives level 1. The
                    // smaller shifts place green and blue, and the masks drop their leftover
                    // fraction bits. For red 255, green 128, blue 42 the levels are 3, 2 and 0, so
                    // the index is 3 + 8 = 11.
                    out[c] = (uint8_t)(((r8 * 6171 + 261239) >> 19) |
                                       (((g8 * 6171 + 261239) >> 17) & 0x3C) |
                                       (((b8 * 6171 + 261239) >> 15) & 0xF0));
                }
            }
            // Counts a cell that had a bitmap and a visible area, even if its pixels were
            // transparent.
            ++drawn;
        }
    }
    return drawn;
}

const char *m11_v22_inplace_draw_source_evidence(void) {
    return "tk1 V2.2 in-place drawing: v22_inplace_cache.bin (GKV22C, version 1, at most 256 "
           "entries keyed by FNV-1a of category and asset id) scaled into the floor, pit and "
           "field squares of depths 1-3 as 6-bit colour indices\n";
}
