/*
 * Loads one fixed-size graphics item into the view and answers bounded lookups in its tables of
 * placements, palettes and ornament sets. Each lookup first goes through a cached load, which
 * picks a source, copies the item and checks selected tables before letting it be used. Lookups
 * therefore need no prior setup call, and report failure as null, 0 or -1. Returned pointers lead
 * into the view's copy, which a later load from another source overwrites.
 */
#include "gameview/media009_metadata_m11.h"

#include <cstdlib>
#include <cstring>

#include "gameview/game_view_m11.h"
#include "shared/formats/tk1_legacy_graphics.h"

namespace {

// Byte offsets from the start of the item. The bounds in the lookups keep neighbours apart: 8 sets
// of 13 six-byte boxes from 2410 end exactly at 3034, where the inscription bytes begin.
constexpr int32_t kObjectPoints = 1156;
constexpr int32_t kPaletteRows = 1518;
constexpr int32_t kObjectAspects = 1642;
constexpr int32_t kWallBoxes = 2410;
constexpr int32_t kInscriptionBottoms = 3034;
constexpr int32_t kWallPaletteD2 = 3090;
constexpr int32_t kWallPaletteD3 = 3106;
constexpr int32_t kFloorSets = 3136;
constexpr int32_t kWallSets = 3146;
constexpr int32_t kFloorOffsets = 3212;

// Accepts 16 entries that are multiples of ten from 0 to 150, so 140 passes while 145 and 160
// fail.
bool palette_row_ok(const uint8_t *row) {
    for (int i = 0; i < 16; ++i)
        if (row[i] % 10 != 0 || row[i] > 150) return false;
    return true;
}

// Checks only tables with a testable range; object points, wall boxes and inscription bottoms pass
// through unchecked. The limit of 7 on wall sets matches the highest set the box lookup accepts.
bool tables_ok(const uint8_t *item) {
    if (!palette_row_ok(item + kPaletteRows) || !palette_row_ok(item + kPaletteRows + 16) ||
        !palette_row_ok(item + kWallPaletteD2) || !palette_row_ok(item + kWallPaletteD3))
        return false;
    for (int a = 0; a < 85; ++a) {
        const uint8_t *e = item + kObjectAspects + 6 * a;
        if (e[0] > 85 || e[2] == 0 || e[3] == 0 || e[5] > 2) return false;
    }
    for (int i = 0; i < 9; ++i)
        if (item[kFloorSets + i] > 2 || item[kFloorOffsets + i] > 5) return false;
    for (int i = 0; i < 60; ++i)
        if (item[kWallSets + i] > 7) return false;
    return true;
}

// Reads item 558 of the source into `out`; 1 when it is exactly 4,720 bytes.
int read_item(const M11AssetLoader &l, uint8_t *out) {
    if (l.tk1_atari_st) {
        // Zeroed heap storage for the reader state; it is released on every path below, whether or
        // not opening succeeds.
        auto *st = static_cast<Tk1AtariStGraphics *>(std::calloc(1, sizeof(Tk1AtariStGraphics)));
        if (!st) return 0;
        int ok = 0;
        if (tk1_v1_atari_st_graphics_open(l.tk1_atari_st_bytes, (size_t)l.tk1_atari_st_size, st)) {
            // One byte of room more than the item needs, so a longer item
            // is told apart from an exact one.
            auto *buffer = static_cast<uint8_t *>(std::malloc(M11_MEDIA009_ITEM_BYTES + 1));
            if (buffer) {
                const size_t n = tk1_v1_atari_st_graphics_read(st, M11_MEDIA009_ITEM, buffer,
                                                               M11_MEDIA009_ITEM_BYTES + 1);
                if (n == M11_MEDIA009_ITEM_BYTES) {
                    std::memcpy(out, buffer, M11_MEDIA009_ITEM_BYTES);
                    ok = 1;
                }
                std::free(buffer);
            }
        }
        std::free(st);
        return ok;
    }
    size_t n = 0;
    auto *buffer = static_cast<uint8_t *>(std::malloc(M11_MEDIA009_ITEM_BYTES + 1));
    if (!buffer) return 0;
    // Both the call and the exact length must succeed; `out` stays untouched otherwise.
    const int ok = tk1_v1_legacy_graphics_read_raw(l.legacy_bytes, (size_t)l.legacy_size, 1, M11_MEDIA009_ITEM,
                                                   buffer, M11_MEDIA009_ITEM_BYTES + 1, &n) &&
                   n == M11_MEDIA009_ITEM_BYTES;
    if (ok) std::memcpy(out, buffer, M11_MEDIA009_ITEM_BYTES);
    std::free(buffer);
    return ok;
}

}  // namespace

// A non-null pointer must cover at least 3,221 bytes, since the last floor offset checked is at
// 3220.
int m11_media009_item_tables_ok(const uint8_t *item) { return item && tables_ok(item) ? 1 : 0; }

namespace {

// Gives null until a load has passed its checks, so lookups can test this one pointer, even for a
// null view.
const uint8_t *item(M11GameView *view) { return m11_tk1_media009_metadata(view) ? view->media009.item : nullptr; }

}  // namespace

int m11_tk1_media009_metadata(M11GameView *view) {
    if (!view || std::strcmp(view->game_id, "tk1") != 0) return 0;
    // Title B's Atari ST tables (items 558 and 559 of its own file) are
    // not read here: title B does not draw through these tables yet.
    const M11AssetLoader &l = view->asset_loader;
    const void *key;
    int64_t key_size;
    if (l.tk1_atari_st && l.tk1_atari_st_bytes) {
        key = l.tk1_atari_st_bytes;
        key_size = l.tk1_atari_st_size;
    } else if (l.legacy && l.legacy_big_endian && l.legacy_bytes) {
        key = l.legacy_bytes;
        key_size = l.legacy_size;
    } else {
        return 0;
    }
    // The cache compares address and size, not contents. Failures are remembered too, so a bad
    // source is not read again on every lookup.
    if (view->media009.keyed && view->media009.key == key && view->media009.key_size == key_size)
        return view->media009.result;
    view->media009.keyed = 1;
    view->media009.key = key;
    view->media009.key_size = key_size;
    // Cleared before reading, so a rejected item stays hidden even if its bytes were already
    // copied.
    view->media009.result = 0;
    if (!read_item(l, view->media009.item) || !tables_ok(view->media009.item)) return 0;
    view->media009.result = 1;
    return 1;
}

const uint8_t *m11_tk1_media009_object_aspect(M11GameView *view, int32_t aspect) {
    const uint8_t *it = item(view);
    return it && aspect >= 0 && aspect <= 84 ? it + kObjectAspects + 6 * aspect : nullptr;
}

int m11_tk1_media009_object_point(M11GameView *view, int32_t set, int32_t view_square, int32_t cell, int32_t *x,
                                  int32_t *y) {
    const uint8_t *it = item(view);
    if (!it || !x || !y || set < 0 || set > 2 || view_square < 0 || view_square > 9 || cell < 0 || cell > 4) return 0;
    // Two bytes per point, with cell varying fastest: set 1, square 2, cell 3 is entry 63, at 1156
    // + 126 = 1282.
    const uint8_t *p = it + kObjectPoints + 2 * ((set * 10 + view_square) * 5 + cell);
    *x = p[0];
    *y = p[1];
    return 1;
}

const uint8_t *m11_tk1_media009_object_palette(M11GameView *view, int32_t depth_class) {
    const uint8_t *it = item(view);
    if (!it || depth_class < 1 || depth_class > 2) return nullptr;
    // Class 2 uses the first row and class 1 the second, the reverse of the wall palettes' order.
    return it + kPaletteRows + (depth_class == 2 ? 0 : 16);
}

int32_t m11_tk1_media009_floor_ornament_set(M11GameView *view, int32_t ornament) {
    const uint8_t *it = item(view);
    // -1 cannot be mistaken for a stored set, which is 0 to 2.
    return it && ornament >= 0 && ornament <= 8 ? it[kFloorSets + ornament] : -1;
}

int32_t m11_tk1_media009_floor_picture_offset(M11GameView *view, int32_t view_square) {
    const uint8_t *it = item(view);
    return it && view_square >= 0 && view_square <= 8 ? it[kFloorOffsets + view_square] : -1;
}

int32_t m11_tk1_media009_wall_ornament_set(M11GameView *view, int32_t ornament) {
    const uint8_t *it = item(view);
    return it && ornament >= 0 && ornament <= 59 ? it[kWallSets + ornament] : -1;
}

const uint8_t *m11_tk1_media009_wall_ornament_box(M11GameView *view, int32_t set, int32_t position) {
    const uint8_t *it = item(view);
    if (!it || set < 0 || set > 7 || position < 0 || position > 12) return nullptr;
    // Six bytes per box: set 7, position 12 is entry 103, starting at 3028.
    return it + kWallBoxes + 6 * (set * 13 + position);
}

const uint8_t *m11_tk1_media009_wall_ornament_palette(M11GameView *view, int32_t depth_class) {
    const uint8_t *it = item(view);
    if (!it || depth_class < 1 || depth_class > 2) return nullptr;
    return it + (depth_class == 2 ? kWallPaletteD3 : kWallPaletteD2);
}

int32_t m11_tk1_media009_inscription_bottom(M11GameView *view, int32_t index) {
    const uint8_t *it = item(view);
    return it && index >= 0 && index <= 14 ? it[kInscriptionBottoms + index] : -1;
}
