/*
 * Answers requests for dungeon view pictures: a graphic number is turned into a picture number
 * using the current map's floor or wall set, and a pointer and size come back. One provider serves
 * Amiga data straight from the asset loader. The other keeps floor, ceiling and walls 93 to 107
 * decoded in the view's cache and installs the remaining pictures before loading them. Both return
 * 1 only with a picture. Cached pointers stay good until the set changes or the cache is released.
 */
#include "gameview/compositor/rqz/rqz_view_providers_m11.h"

#include <cstdlib>

#include "shared/formats/asset_loader_m11.h"
#include "gameview/compositor/frame_compositor_m11.h"
#include "gameview/game_view_m11.h"
#include "rqz/runtime/rqz_v1_dungeon.h"
#include "gameview/compositor/status_queries_m11.h"
#include "gameview/compositor/view_walls_m11.h"

namespace {

// Bits 0 to 14 of the refused mask belong to the wall slots for graphics 93 to 107, so floor and
// ceiling take the next two.
constexpr uint32_t kFloorBit = 1u << 15, kCeilingBit = 1u << 16;

bool amiga_variant(int32_t v) { return v == 5 || v == 6 || v == 11 || v == 12; }

bool in(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// The current map's floor and wall sets, both below 16: title B's own
// dungeon while its game runs, else the view's world.
bool map_sets(const M11GameView *view, int32_t *floor, int32_t *walls) {
    const RqzV1BootProfile *p = view->kind == M11_GAME_KIND_RQZ ? view->rqz.boot_profile : nullptr;
    const RqzV1Dungeon *d = p && p->state == RQZ_BOOT_STATE_IN_GAME ? p->runtime.own_dungeon : nullptr;
    if (d) {
        const int32_t map = (int32_t)p->runtime.party_map;
        // The map number indexes the set arrays below, so it is checked first.
        if (map < 0 || map >= d->map_count) return false;
        *floor = d->floor_set[map];
        *walls = d->wall_set[map];
    } else {
        *floor = m11_tk1_current_floor_set(view);
        *walls = m11_tk1_current_wall_set(view);
    }
    // Both outputs are already written here; on false they may be out of range and must not be
    // used.
    return in(*floor, 0, 15) && in(*walls, 0, 15);
}

void clear_outputs(const uint8_t **pixels, int32_t *width, int32_t *height) {
    if (pixels) *pixels = nullptr;
    if (width) *width = 0;
    if (height) *height = 0;
}

int supply(const uint8_t *p, int32_t w, int32_t h, const uint8_t **pixels, int32_t *width, int32_t *height) {
    *pixels = p;
    *width = w;
    *height = h;
    return 1;
}

// The pixels stay with the asset loader. They must not be put in a cache slot, because drop()
// would free them.
int load(M11GameView *view, int32_t graphic, const uint8_t **pixels, int32_t *width, int32_t *height) {
    const M11Picture *p = M11_AssetLoader_Load(&view->asset_loader, graphic);
    if (!p || !p->valid || !p->pixels || p->width == 0 || p->height == 0) return 0;
    return supply(p->pixels, p->width, p->height, pixels, width, height);
}

// Resetting the slot after the free marks it empty for cached() and lets it be dropped again
// without a double free.
void drop(M11RqzViewPicture &p) {
    std::free(p.pixels);
    p = M11RqzViewPicture{};
}

// The cached slot, decoding the picture when it is empty; a failed decode,
// or one of another size than asked (0: any), leaves the slot empty.
int cached(M11GameView *view, M11RqzViewPicture &slot, uint32_t slot_bit, int32_t graphic, int32_t want_w,
           int32_t want_h, const uint8_t **pixels, int32_t *width, int32_t *height) {
    uint32_t &refused = view->rqz_view_cache.refused;
    if (!slot.pixels) {
        // Decoding means reading the graphics file again: a picture it
        // refused is not asked for again every frame.
        if (refused & slot_bit) return 0;
        uint8_t *decoded = nullptr;
        int32_t w = 0, h = 0;
        const auto decode = m11_frame_services()->rqz_decode_active_source_graphic;
        // The order of these tests matters: the service may be absent, and the buffer and size are
        // looked at only after it reports success.
        if (!decode || !decode(view, graphic, &decoded, &w, &h) || !decoded || w < 1 || h < 1 ||
            (want_w && (w != want_w || h != want_h))) {
            std::free(decoded);
            refused |= slot_bit;
            return 0;
        }
        // From here the slot owns the decoded buffer, until drop() frees it.
        slot = M11RqzViewPicture{decoded, w, h};
    }
    return supply(slot.pixels, slot.width, slot.height, pixels, width, height);
}

}  // namespace

int m11_rqz_amiga_viewport_graphic_provider(M11GameView *view, int16_t graphic, const uint8_t **pixels,
                                            int32_t *width, int32_t *height) {
    clear_outputs(pixels, width, height);
    if (!view || !pixels || !width || !height || !view->asset_loader.rqz_amiga) return 0;
    if (!amiga_variant(m11_frame_services()->rqz_edition_variant(view))) return 0;
    int32_t f = 0, w = 0;
    if (!map_sets(view, &f, &w)) return 0;
    int32_t picture;
    if (graphic == -1) {
        // Floor and ceiling pictures lie in pairs: set 3 gives 84 for the floor and 85 for the
        // ceiling.
        picture = 78 + 2 * f;
    } else if (graphic == -2) {
        picture = 79 + 2 * f;
    } else if (in(graphic, 86, 107)) {
        // Wall sets lie 40 pictures apart: graphic 90 with set 2 becomes 170.
        picture = graphic + 40 * w;
    } else if (graphic == 41 || in(graphic, 49, 77) || in(graphic, 108, 257) || in(graphic, 259, 453)) {
        picture = graphic;
    } else {
        return 0;
    }
    return load(view, picture, pixels, width, height);
}

int m11_rqz_viewport_graphic_provider(M11GameView *view, int16_t graphic, const uint8_t **pixels, int32_t *width,
                                      int32_t *height) {
    clear_outputs(pixels, width, height);
    if (!view || !pixels || !width || !height || view->kind != M11_GAME_KIND_RQZ) return 0;
    if (m11_frame_services()->rqz_edition_variant(view) < 0) return 0;
    int32_t f = 0, w = 0;
    if (!map_sets(view, &f, &w)) return 0;
    M11RqzViewCache &cache = view->rqz_view_cache;
    if (graphic == -1 || graphic == -2) {
        // The key is the set plus one, so that 0 can mean nothing cached even though set 0 is
        // valid. A new set also forgets the old refusals, since its pictures have not been tried.
        if (cache.floor_key != f + 1) {
            drop(cache.floor);
            drop(cache.ceiling);
            cache.floor_key = f + 1;
            cache.refused &= ~(kFloorBit | kCeilingBit);
        }
        return graphic == -1 ? cached(view, cache.floor, kFloorBit, 78 + 2 * f, 224, 97, pixels, width, height)
                             : cached(view, cache.ceiling, kCeilingBit, 79 + 2 * f, 224, 39, pixels, width, height);
    }
    if (in(graphic, 93, 107)) {
        if (cache.wall_key != w + 1) {
            for (M11RqzViewPicture &slot : cache.walls) drop(slot);
            cache.wall_key = w + 1;
            // Clears the wall refusals only; floor and ceiling follow their own key.
            cache.refused &= kFloorBit | kCeilingBit;
        }
        // Graphics 95 and 96 must decode to exactly 60 by 111; the other walls may have any size.
        const bool sized = graphic == 95 || graphic == 96;
        return cached(view, cache.walls[graphic - 93], 1u << (graphic - 93), graphic + 40 * w, sized ? 60 : 0,
                      sized ? 111 : 0, pixels, width, height);
    }
    int32_t picture;
    if (in(graphic, 86, 92)) {
        picture = graphic + 40 * w;
    } else if (graphic == 41 || in(graphic, 49, 77) || in(graphic, 246, 257) || graphic > 384) {
        picture = graphic;
    } else {
        return 0;
    }
    if (!m11_rqz_install_runtime_source_graphic(view, picture)) return 0;
    return load(view, picture, pixels, width, height);
}

void m11_rqz_view_cache_release(M11GameView *view) {
    if (!view) return;
    M11RqzViewCache &cache = view->rqz_view_cache;
    drop(cache.floor);
    drop(cache.ceiling);
    for (M11RqzViewPicture &slot : cache.walls) drop(slot);
    // Zero keys match no set, and with the refusals gone every picture may be tried again.
    cache.floor_key = cache.wall_key = 0;
    cache.refused = 0;
}
