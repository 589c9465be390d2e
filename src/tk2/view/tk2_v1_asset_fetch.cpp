/*
 * Turns graphic indexes into decoded images, palettes and check values for the viewport, and hands
 * out separate images for title, menu and object icons. A viewport fetch maps the negative index
 * to a slot in the graphics owner's cache and decodes through the loader when that slot is empty.
 * Those pixels stay owned by the cache: an evicted image is parked on the retired list and freed
 * when the next frame begins, so pointers must not be kept across frames. The direct image and
 * icon fetches give the caller a buffer to return through the matching free function.
 */
#include "tk2/view/tk2_v1_asset_fetch.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "tk2/view/tk2_v1_asset_address.h"
#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/data/tk2_v1_gdat_image.h"
#include "tk2/data/tk2_v1_image_metadata.h"
#include "tk2/view/tk2_v1_weather_gdat.h"

namespace {

constexpr int k_title_bytes = 320 * 200;

bool within(int64_t n, int64_t low, int64_t high) { return n >= low && n <= high; }

// Parks an image until the next frame begins: the passes may still hold it.
bool retire(Tk2GraphicsCache *c, Tk2ImageSlot *slot) {
    if (slot->pixels) {
        if (c->retired_count == c->retired_capacity) {
            // Capacity goes 0, 16, 32, 64 and so on. The slot is changed after the list has room,
            // so a failed realloc leaves the old list and the cached image intact.
            const int32_t grown = c->retired_capacity ? c->retired_capacity * 2 : 16;
            auto *list = static_cast<uint8_t **>(
                std::realloc(c->retired, sizeof(uint8_t *) * static_cast<size_t>(grown)));
            if (!list) return false;
            c->retired = list;
            c->retired_capacity = grown;
        }
        c->retired[c->retired_count++] = slot->pixels;
    }
    slot->pixels = nullptr;
    slot->width = slot->height = 0;
    return true;
}

// A direct slot with a key gives up its image when asked for another index.
Tk2ImageSlot *keyed_direct(Tk2GraphicsCache *c, Tk2ImageSlot *slot, int32_t key) {
    // If parking fails, the slot keeps its old image and key and the caller gets null.
    if (slot->pixels && slot->key != key && !retire(c, slot)) return nullptr;
    slot->key = key;
    return slot;
}

// The hit, else the first empty slot, else the given victim, emptied.
Tk2ImageSlot *keyed(Tk2GraphicsCache *c, Tk2ImageSlot *slots, int count, int32_t key, int victim) {
    Tk2ImageSlot *empty = nullptr;
    for (int k = 0; k < count; ++k) {
        // A key counts when its slot holds pixels. An empty slot may carry a stale or zero key,
        // which must not pass for a hit.
        if (slots[k].pixels) {
            if (slots[k].key == key) return &slots[k];
        } else if (!empty) {
            empty = &slots[k];
        }
    }
    if (!empty) {
        // The victim follows from the index, not from age, so two indexes with the same victim
        // number can push each other out of a full set.
        empty = &slots[victim % count];
        if (!retire(c, empty)) return nullptr;
    }
    // Set before anything is decoded. If the decode then fails, the slot still has no pixels and
    // stays free for reuse.
    empty->key = key;
    return empty;
}

// The slot of a graphic index, or null when the index has no address or
// passes its class's limits. Tested in the order of the address classes.
Tk2ImageSlot *slot_for(Tk2GraphicsCache *c, Tk2GraphicIndex index) {
    if (index >= 0) return nullptr;
    // Widened before the negation, so the most negative 32-bit index has a positive counterpart
    // too.
    const int64_t n = -(int64_t)index;
    const int low = (int)(n & 0xFF), second = (int)((n >> 8) & 0xFF);
    if (within(n, 0xD00000, 0xD00F01) && low <= 1)
        return second > 15 ? nullptr : &c->scene[second * 2 + low];
    // Example: n = 0xD1036A has low 106 and second 3, so the victim is 109 % 9 = 1.
    if (within(n, 0xD10000, 0xD1FF6C) && low >= 100 && low <= 108)
        return second > 15 ? nullptr : keyed(c, c->weather, 9, index, ((second + low) & 0xFF) % 9);
    if (n == 0x1500000) return &c->dialogue_box;
    if (n == 0x1100000) return &c->category24;
    if (within(n, 0x1200000, 0x12000FF)) return &c->floor_chip[n - 0x1200000];
    if (within(n, 0x1300000, 0x13000FF)) return &c->wall_chip[n - 0x1300000];
    if (within(n, 0x1400000, 0x14000FF)) return &c->door_chip[n - 0x1400000];
    if (n == 2) return &c->scene[1];
    if (n == 1) return &c->scene[0];
    // Uses wall[34] to wall[63]; 320 to 511 are refused. The 0xE00000 range below lands in the
    // same slots by its low byte (290 and 0xE00022 both give wall[34]), so both must compare keys.
    if (within(n, 290, 511))
        return n - 256 > 63 ? nullptr : keyed_direct(c, &c->wall[n - 256], index);
    if (within(n, 0xE00000, 0xE0FF3F) && low >= 34 && low <= 63)
        return keyed_direct(c, &c->wall[low], index);
    // Example: n = 0x10110203 leaves 0x110203, so category is 17, second is 2 and the victim is 19
    // % 16 = 3.
    if (within(n - 0x10000000, 16 * 65536, 21 * 65536 + 0xFFFF)) {
        const int category = (int)((n - 0x10000000) >> 16);
        return keyed(c, c->high, 16, index, (category + second) % 16);
    }
    if (within(n, 0x220000, 0x22FFFF)) return keyed(c, c->category15, 16, index, second % 16);
    if (within(n, 19 * 65536, 27 * 65536 + 0xFFFF)) {
        const int category = (int)(n >> 16) - 6;
        return keyed(c, c->mid, 16, index, (second + category) % 16);
    }
    if (within(n, 0x20000, 0x2FFFF)) return keyed(c, c->category15, 16, index, second % 16);
    // This range and the next must be tested before 0x80000 to 0x8FFFF, which contains them and
    // would refuse them for lying above 0x807FF.
    if (within(n, 0x82002, 0x82005)) return &c->hand_action[n - 0x82002];
    if (within(n, 0x81000, 0x810FF)) return &c->hud_core[n - 0x81000];
    if (within(n, 0x80000, 0x8FFFF))
        return n > 0x807FF ? nullptr : &c->portrait[(n - 0x80000) >> 8];
    // The low four bits pick one of four slots, which 0x300 to 0x303 use as well; the key tells
    // the two kinds of index apart.
    if (within(n, 0xA0000, 0xAFFFF))
        return (n & 0xF) > 3 ? nullptr : keyed_direct(c, &c->small_door[n & 0xF], index);
    if (within(n, 0xB0000, 0xCFFFF)) return keyed(c, c->shared, 8, index, (second + low) % 8);
    if (n >= 0x500) {
        // Also every index from 0xD0000 up to the mid-category range: the
        // address query answers them as category 9, the fetch refuses them.
        if (n >= 0x10500) return nullptr;
        // Example: n = 0x612 gives (0x112 >> 8) + 0x12 = 19, so the victim is slot 3.
        return keyed(c, c->category9, 8, index, ((((n - 0x500) >> 8) & 0xFF) + low) % 8);
    }
    if (within(n, 0x400, 0x4FF)) return n > 0x407 ? nullptr : &c->category12[n - 0x400];
    if (within(n, 0x300, 0x3FF))
        return n > 0x303 ? nullptr : keyed_direct(c, &c->small_door[n - 0x300], index);
    if (within(n, 0x206, 0x2FF)) return n > 0x21F ? nullptr : &c->interface_[n - 0x200];
    return nullptr;
}

// Gives null for a missing profile and for a profile without a graphics owner, so callers have a
// single pointer to test.
Tk2Graphics *owner_of(const void *profile) {
    if (!profile) return nullptr;
    return static_cast<const Tk2BootProfile *>(profile)->graphics_owner;
}

void release_slots(Tk2ImageSlot *slots, size_t count) {
    for (size_t k = 0; k < count; ++k) tk2_v1_asset_free_pixels(slots[k].pixels);
}

uint8_t *copy_pixels(const uint8_t *bytes, size_t size) {
    auto *out = static_cast<uint8_t *>(std::malloc(size));
    if (out) std::memcpy(out, bytes, size);
    return out;
}

// Packs four characters with the first in the lowest byte: "RVD2" becomes 0x32445652. The array
// type makes a literal of any other length fail to compile.
constexpr uint32_t letters(const char (&t)[5]) {
    return (uint32_t)(uint8_t)t[0] | (uint32_t)(uint8_t)t[1] << 8 | (uint32_t)(uint8_t)t[2] << 16 |
           (uint32_t)(uint8_t)t[3] << 24;
}

// Folds one value into a running check. A zero result becomes 1, so zero stays free to mean that
// no check was made.
uint32_t mix(uint32_t h, uint32_t v) {
    const uint32_t t = v + (h << 6) + (h >> 2) + 0x9E3779B9u;
    h ^= t;
    return h ? h : 1u;
}

}  // namespace

// Can be called repeatedly: an existing cache is kept. A new one is zeroed, which makes every slot
// empty and the retired list null with capacity 0.
int tk2_v1_boot_graphics_cache_attach(Tk2Graphics *g) {
    if (!g) return 0;
    if (!g->cache)
        g->cache = static_cast<Tk2GraphicsCache *>(std::calloc(1, sizeof(Tk2GraphicsCache)));
    return g->cache ? 1 : 0;
}

// Frees the parked images but keeps the list's storage for the coming frame. Call it when no pass
// still holds pixels from the frame before.
void tk2_v1_boot_graphics_frame_begin(Tk2Graphics *g) {
    if (!g || !g->cache) return;
    Tk2GraphicsCache *c = g->cache;
    for (int32_t k = 0; k < c->retired_count; ++k) tk2_v1_asset_free_pixels(c->retired[k]);
    c->retired_count = 0;
}

// The slots are walked as one flat array, so the cache struct may hold nothing but slots ahead of
// its retired member; a new field of another kind must go after it. Parked images are freed first
// because they are no longer in any slot.
void tk2_v1_boot_graphics_cache_release(Tk2Graphics *g) {
    if (!g || !g->cache) return;
    tk2_v1_boot_graphics_frame_begin(g);
    Tk2GraphicsCache *c = g->cache;
    // Every member up to the retired list is a slot.
    release_slots(reinterpret_cast<Tk2ImageSlot *>(c),
                  offsetof(Tk2GraphicsCache, retired) / sizeof(Tk2ImageSlot));
    std::free(c->retired);
    std::free(c);
    // Makes a second release do nothing and lets a later attach start with a new cache.
    g->cache = nullptr;
}

// Returns 0 with pixels borrowed from the cache, or -1 with the outputs zeroed. Rows are packed,
// so pitch equals width.
int tk2_v1_boot_viewport_asset_fetch(void *profile, Tk2GraphicIndex index, const uint8_t **pixels,
                                     int32_t *width, int32_t *height, int32_t *pitch) {
    if (pixels) *pixels = nullptr;
    if (width) *width = 0;
    if (height) *height = 0;
    if (pitch) *pitch = 0;
    Tk2Graphics *g = owner_of(profile);
    if (!g || !pixels || !width || !height || !pitch || !tk2_v1_boot_graphics_cache_attach(g))
        return -1;
    // Every index with a slot has an address: the address is only needed
    // to decode, which keeps a cached fetch to one range walk.
    Tk2ImageSlot *slot = slot_for(g->cache, index);
    if (!slot) return -1;
    if (!slot->pixels) {
        int category = 0, gdat_index = 0, sub = 0;
        if (!tk2_v1_boot_viewport_asset_address(index, &category, &gdat_index, &sub)) return -1;
        int w = 0, h = 0, format = 0;
        slot->pixels =
            tk2_v1_asset_load_image_field(&g->loader, category, gdat_index, sub, &w, &h, &format);
        // Nothing is cached on a failed decode, so the next fetch of this index tries again.
        if (!slot->pixels) {
            slot->width = slot->height = 0;
            return -1;
        }
        slot->width = w;
        slot->height = h;
    }
    // An image without area stays cached so it is not decoded again.
    if (slot->width <= 0 || slot->height <= 0) return -1;
    *pixels = slot->pixels;
    *width = slot->width;
    *height = slot->height;
    *pitch = slot->width;
    return 0;
}

// Returns 0 on success and -1 on failure, while the loaders it calls report success as 1. Palettes
// are not cached, so each call loads again.
int tk2_v1_boot_viewport_asset_palette_fetch(void *profile, Tk2GraphicIndex index,
                                             uint8_t colour_map[16], uint32_t *check) {
    if (colour_map) std::memset(colour_map, 0, 16);
    if (check) *check = 0;
    Tk2Graphics *g = owner_of(profile);
    int category = 0, gdat_index = 0, sub = 0;
    if (!g || !colour_map || !check ||
        !tk2_v1_boot_viewport_asset_address(index, &category, &gdat_index, &sub))
        return -1;
    // Category 23 takes its palette from the weather loader; the other categories use the image's
    // own local palette.
    if (category == 23)
        return tk2_v1_weather_environment_asset_palette_fetch(&g->loader, gdat_index, sub,
                                                              colour_map, check) == 1
                   ? 0
                   : -1;
    return tk2_v1_asset_load_image_local_palette(&g->loader, category, gdat_index, sub, colour_map,
                                                 check) == 1
               ? 0
               : -1;
}

// Unlike the viewport fetch, this gives the caller a buffer to free. The title and menu cases
// accept null size outputs, while the general case needs width and height.
int tk2_v1_boot_gdat_image_asset_fetch(const Tk2BootProfile *profile, int category, int index,
                                       int sub, uint8_t **pixels, int32_t *width, int32_t *height,
                                       int32_t *pitch) {
    if (pixels) *pixels = nullptr;
    if (width) *width = 0;
    if (height) *height = 0;
    if (pitch) *pitch = 0;
    Tk2Graphics *g = owner_of(profile);
    if (!g || !pixels) return -1;
    int w = 0, h = 0, format = 0;
    if (category == 5 && index == 0 && sub == 4) {
        // The full-screen title may be stored as bare 320 x 200 bytes.
        uint64_t size = 0;
        const uint8_t *raw = tk2_v1_query_gdat_entry_data_ptr(&g->loader, 5, 0, 7, 4, &size);
        // Type 7 was tried first. If it did not yield exactly 64000 bytes, types 0 to 255 except
        // 11 and 12 are tried until one does; after a vain search the size test below fails and
        // the image is decoded instead.
        for (int type = 0; type < 256 && !(raw && size == k_title_bytes); ++type) {
            if (type == 11 || type == 12) continue;
            raw = tk2_v1_query_gdat_entry_data_ptr(&g->loader, 5, 0, type, 4, &size);
        }
        if (raw && size == k_title_bytes) {
            // The raw pointer is borrowed, so the caller gets a copy that can be freed.
            uint8_t *copy = copy_pixels(raw, k_title_bytes);
            if (!copy) return -1;
            *pixels = copy;
            w = 320;
            h = 200;
        } else {
            uint8_t *decoded = tk2_v1_asset_load_image_field(&g->loader, 5, 0, 4, &w, &h, &format);
            if (decoded && w == 320 && h == 200) {
                *pixels = decoded;
            } else {
                tk2_v1_asset_free_pixels(decoded);
                return -1;
            }
        }
    } else if (category == 5 && index == 0 && sub == 1) {
        if (!tk2_v1_boot_graphics_cache_attach(g)) return -1;
        // Decoded once and kept; callers receive copies and never see this buffer.
        Tk2ImageSlot *menu = &g->cache->menu_picture;
        if (!menu->pixels) {
            menu->pixels = tk2_v1_asset_load_image_field(&g->loader, 5, 0, 1, &w, &h, &format);
            menu->width = w;
            menu->height = h;
        }
        if (!menu->pixels || menu->width < 1 || menu->height < 1) {
            // Freed at once rather than parked, as no pass can hold it. Clearing the slot makes
            // the next call decode again.
            tk2_v1_asset_free_pixels(menu->pixels);
            *menu = Tk2ImageSlot{};
            return -1;
        }
        w = menu->width;
        h = menu->height;
        *pixels = copy_pixels(menu->pixels, (size_t)w * (size_t)h);
        if (!*pixels) return -1;
    } else {
        uint8_t *decoded =
            tk2_v1_asset_load_image_field(&g->loader, category, index, sub, &w, &h, &format);
        if (!decoded || !width || !height || w < 1 || h < 1) {
            tk2_v1_asset_free_pixels(decoded);
            return -1;
        }
        *pixels = decoded;
    }
    if (width) *width = w;
    if (height) *height = h;
    if (pitch) *pitch = w;
    return 0;
}

// For buffers from the fetch above. Pixels from the viewport fetch belong to the cache and must
// not be passed here.
void tk2_v1_boot_gdat_image_asset_free(uint8_t *pixels) { tk2_v1_asset_free_pixels(pixels); }

// Records checks of an image's stored bytes and its decoded pixels. The decoded half goes through
// the viewport fetch and so may fill or evict cache slots. On a 0 result the output can still be
// partly filled, for instance with the address alone.
int tk2_v1_boot_viewport_asset_evidence(void *profile, Tk2GraphicIndex index,
                                        Tk2AssetEvidence *out) {
    if (!out) return 0;
    *out = Tk2AssetEvidence{};
    out->graphic_index = index;
    Tk2Graphics *g = owner_of(profile);
    int category = -1, gdat_index = -1, sub = -1;
    if (!g || !tk2_v1_boot_viewport_asset_address(index, &category, &gdat_index, &sub) ||
        category < 0 || gdat_index < 0 || sub < 0)
        return 0;
    out->category = category;
    out->gdat_index = gdat_index;
    out->sub = sub;
    uint64_t size = 0;
    const uint8_t *raw =
        tk2_v1_query_gdat_entry_data_ptr(&g->loader, category, gdat_index, 1, sub, &size);
    // The upper limit keeps the size within the 32-bit raw_bytes field.
    if (raw && size > 0 && size <= INT32_MAX) {
        uint32_t h = letters("RVD2");
        for (uint64_t k = 0; k < size; ++k) h = mix(h, raw[k]);
        out->raw_check = h;
        out->raw_bytes = (int32_t)size;
    }
    const uint8_t *pixels = nullptr;
    int32_t w = 0, ht = 0, pitch = 0;
    if (tk2_v1_boot_viewport_asset_fetch(profile, index, &pixels, &w, &ht, &pitch) == 0 && w > 0 &&
        ht > 0 && pitch >= w) {
        uint32_t h = letters("DVD2");
        // Walks rows by pitch but mixes just the visible width, so padding would not alter the
        // check.
        for (int32_t y = 0; y < ht; ++y)
            for (int32_t x = 0; x < w; ++x)
                h = mix(h, pixels[(size_t)y * (size_t)pitch + (size_t)x]);
        out->width = w;
        out->height = ht;
        out->pitch = pitch;
        out->decoded_check = h;
        out->decoded_pixels = w * ht;
    }
    // Succeeds when both halves were found; the 64-bit product keeps large sizes from overflowing.
    return out->raw_check != 0 && out->raw_bytes != 0 && (int64_t)out->width * out->height != 0 ? 1
                                                                                                : 0;
}

// The handle holds the database in bits 24 to 27 and the index below, with the top four bits zero.
// Example: 0x05000003 is database 5, index 3, and so category 16.
int tk2_v1_boot_object_icon_asset_fetch(void *profile, uint32_t handle, uint8_t **pixels,
                                        int32_t *width, int32_t *height, int32_t *pitch) {
    if (pixels) *pixels = nullptr;
    if (width) *width = 0;
    if (height) *height = 0;
    if (pitch) *pitch = 0;
    Tk2Graphics *g = owner_of(profile);
    const uint32_t database = (handle >> 24) & 0xF, index = handle & 0xFFFFFF;
    if (!g || !pixels || !width || !height || !pitch || handle == 0 || (handle >> 28) != 0 ||
        index >= 256)
        return -1;
    int category = 0;
    switch (database) {
    case 5: category = 16; break;
    case 6: category = 17; break;
    case 7: category = 18; break;
    case 10: category = 21; break;
    default: return -1;
    }
    // The first of 16 sub-images that decodes with a real area wins; failed tries are freed before
    // the next one.
    for (int sub = 0; sub < 16; ++sub) {
        int w = 0, h = 0, format = 0;
        uint8_t *decoded =
            tk2_v1_asset_load_image_field(&g->loader, category, (int)index, sub, &w, &h, &format);
        if (decoded && w > 0 && h > 0) {
            *pixels = decoded;
            *width = w;
            *height = h;
            *pitch = w;
            return 0;
        }
        tk2_v1_asset_free_pixels(decoded);
    }
    return -1;
}

void tk2_v1_boot_object_icon_asset_free(uint8_t *pixels) { tk2_v1_asset_free_pixels(pixels); }
