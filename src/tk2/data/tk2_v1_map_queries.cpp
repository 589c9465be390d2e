/*
 * Answers questions about a loaded map and its pictures: which wall ornament or ladder belongs to
 * a place, which creatures, weapons and containers stand on a map, and what a flying item draws.
 * The materialize functions read pictures through callbacks with an opaque context, and the reader
 * functions here have matching parameters and take a GDAT loader as that context. Results carry
 * FNV checks, which the identity and match functions use to tie a decoded picture to a listed
 * thing. An ok or complete flag marks a result that can be used.
 */
#include "tk2/data/tk2_v1_map_queries.h"

#include <cstdint>

#include <cstring>
#include <initializer_list>
#include <memory>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "tk2/data/tk2_v1_gdat_image.h"
#include "tk2/data/tk2_v1_image_metadata.h"

namespace {

constexpr uint32_t kFnvBasis = 2166136261u;
constexpr int kWallOrnaments = 9, kCreatures = 15, kWeapons = 16, kContainers = 20;
constexpr int kChipSub = 249, kWallImageSub = 1, kOffsetSub = 253;
// The order here is the order of the words array in a wall material.
constexpr int kWordSubs[4] = {4, 5, 7, 10};

uint32_t fold(uint32_t h, uint32_t v) { return gk_fnv1a32_word(h, v); }
// Folds the bytes one at a time onto h, so a hash can be continued by passing the previous result.
uint32_t fnv_bytes(const uint8_t *p, size_t n, uint32_t h = kFnvBasis) {
    for (size_t i = 0; i < n; ++i) h = fold(h, p[i]);
    return h;
}
// FNV-1a over each value's four little-endian bytes.
uint32_t fnv_words(std::initializer_list<uint32_t> values) {
    uint32_t h = kFnvBasis;
    for (uint32_t v : values) {
        uint8_t b[4] = {(uint8_t)v, (uint8_t)(v >> 8), (uint8_t)(v >> 16), (uint8_t)(v >> 24)};
        h = fnv_bytes(b, 4, h);
    }
    // Zero means no check elsewhere in these receipts, so a hash that happens to be 0 is given out
    // as 1.
    return h ? h : 1;
}

int db_of(int link) { return (link >> 10) & 15; }

// The next record of a chain walk, or -1 where the walk stops: a mark,
// databases 11-13, an index past the table and its extension, a next link
// that cannot be read or names the record itself.
int walk_next(const Tk2Dungeon *d, int link) {
    const int next = tk2_v1_dungeon_get_next_thing(d, (uint16_t)link);
    return next < 0 || next == link ? -1 : next;
}
// Must hold before a link goes to rec, which tests nothing itself and may return null. It turns
// away the marks above 0xFFFD and databases 11-13 before the lookup.
bool walkable(const Tk2Dungeon *d, int link) {
    return link >= 0 && link <= 0xFFFD && !(db_of(link) >= 11 && db_of(link) <= 13) &&
           tk2_v1_dungeon_get_thing_record(d, (uint16_t)link, nullptr, nullptr, nullptr);
}
const uint8_t *rec(const Tk2Dungeon *d, int link) {
    return tk2_v1_dungeon_get_thing_record(d, (uint16_t)link, nullptr, nullptr, nullptr);
}
uint16_t w16(const Tk2Dungeon *d, const uint8_t *p) { return tk2_v1_dungeon_read_record_u16(d, p); }

// The top two bits of a link are its cell, turned here by the facing: cell 3 seen with facing 1 is
// side 2, and cell 0 with facing 3 is side 1 after the wrap.
bool on_side(int link, int facing, int side) { return (((link >> 14) - facing) & 3) == side; }

// A map descriptor is 16 bytes from offset 44, so the image must reach 16 * map + 60: map 2 needs
// 92 bytes.
bool map_ok(const Tk2Dungeon *d, int map) {
    return d && d->image && map >= 0 && map < 64 && map < d->map_count &&
           (size_t)(16 * (int64_t)map + 60) <= d->size;
}

bool image_format_ok(int w, int h, int f) { return w > 0 && h > 0 && (f == 3 || f == 4 || f == 8 || f == 9); }

// Reads the four words and the offset of one ornament and stops at the first that is missing. The
// material is then half filled, so both callers clear their whole output on false.
bool read_wall_words(Tk2GfxScalarReader scalar, void *ctx, int ornament, Tk2WallGfxMaterial *m) {
    m->ornament = (uint8_t)ornament;
    for (int i = 0; i < 4; ++i)
        if (!scalar(ctx, 11, kWallOrnaments, ornament, kWordSubs[i], &m->words[i])) return false;
    return scalar(ctx, 12, kWallOrnaments, ornament, kOffsetSub, &m->offset) != 0;
}

// The picture is optional: without a reader, or with unusable facts, image_found stays 0 and the
// caller carries on.
void read_wall_image(Tk2GfxImageFactsReader facts, Tk2GfxPaletteReader palette, void *ctx,
                     Tk2WallGfxMaterial *m) {
    int w = 0, h = 0, f = 0;
    if (!facts || !facts(ctx, kWallOrnaments, m->ornament, kWallImageSub, &w, &h, &f, nullptr) ||
        !image_format_ok(w, h, f))
        return;
    m->image_found = 1;
    m->width = w, m->height = h, m->format = f;
    // Without a palette reader the size and format are kept and the palette stays zero, which the
    // image variant without material relies on.
    if (!palette) return;
    // When a palette was asked for and cannot be read, the facts already stored are taken back, so
    // image_found does not stand for a picture without colours.
    if (!palette(ctx, kWallOrnaments, m->ornament, kWallImageSub, m->palette, &m->palette_check)) {
        m->image_found = 0;
        m->width = m->height = m->format = 0;
        std::memset(m->palette, 0, sizeof m->palette);
        m->palette_check = 0;
    }
}

// Shared body of the three text wall functions, which differ in the readers they pass. It keeps
// the order of the source texts and leaves out those that name no wall ornament.
int text_wall(const Tk2G1Map5TextList *t, Tk2GfxScalarReader scalar, Tk2GfxImageFactsReader facts,
              Tk2GfxPaletteReader palette, bool with_image, void *ctx, Tk2TextWallGfxList *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!t || !scalar || !t->h.complete || t->h.zero_a || t->h.zero_b) return 0;
    out->map = t->h.map;
    // The full number of source texts is recorded, although no more than 16 of them are looked at.
    out->source_count = t->h.count;
    const int n = t->h.count < 16 ? t->h.count : 16;
    for (int i = 0; i < n; ++i) {
        const Tk2G1Map5TextEntry &s = t->e[i];
        // The high byte of the text index is a class and the low byte the ornament: 0x0512 is
        // class 5 with ornament 18 and is kept, while 0x0112 is skipped.
        const int hi = s.text_index >> 8;
        if (s.kind != 1 || s.text_index >= 0x0E00 ||
            !(hi == 0 || hi == 2 || hi == 3 || hi == 5 || hi == 13))
            continue;
        // The entry is written at the current count, which goes up once the entry is whole, so
        // skipped texts leave no gaps.
        Tk2TextWallGfxEntry &e = out->e[out->count];
        e.x = s.x, e.y = s.y, e.link = s.link, e.cell = s.cell, e.text_word = s.text_index;
        if (!read_wall_words(scalar, ctx, s.text_index & 0xFF, &e.m)) {
            std::memset(out, 0, sizeof *out);
            return 0;
        }
        if (with_image) read_wall_image(facts, palette, ctx, &e.m);
        ++out->count;
    }
    out->ok = 1;
    return 1;
}

// Shared body of the two actuator wall functions. It finds one ornament through the fixed header
// of the image, not through a record; value is passed on to the result unchanged.
int actuator_wall(const Tk2Dungeon *d, int value, Tk2GfxScalarReader scalar,
                  Tk2GfxImageFactsReader facts, Tk2GfxPaletteReader palette, bool with_image,
                  void *ctx, Tk2ActuatorWallGfxRecord *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!d || !d->image || d->size < 10 || !scalar || !d->graph_valid || d->image[9] <= 15 ||
        d->map_data_offset < 0)
        return 0;
    // The high half of header byte 9 is the distance from the start of the map data to the
    // ornament byte: 0x35 reads the byte at offset 3. Values up to 15 would give distance 0 and
    // were refused above.
    const int v = d->image[9] >> 4;
    // The ornament byte itself must lie inside the image.
    if ((size_t)d->map_data_offset + (size_t)v >= d->size) return 0;
    out->value = value;
    out->one_a = out->one_b = 1;
    out->header_word = w16(d, d->image + 2);
    out->v = (uint8_t)v;
    if (!read_wall_words(scalar, ctx, d->image[d->map_data_offset + v], &out->m)) {
        std::memset(out, 0, sizeof *out);
        return 0;
    }
    if (with_image) read_wall_image(facts, palette, ctx, &out->m);
    out->ok = 1;
    return 1;
}

// The sub-249 picture of a creature, weapon or container type: 1 read, 0
// missing or refused, -1 a fault that fails the list.
int chip_image(Tk2GfxRawReader raw, Tk2GfxImageFactsReader facts, Tk2GfxPaletteReader palette,
               void *ctx, int category, int type, Tk2ChipImage *img, uint32_t *decoded_check) {
    const uint8_t *bytes = nullptr;
    uint64_t size = 0;
    int w = 0, h = 0, f = 0;
    if (!raw(ctx, category, type, kChipSub, &bytes, &size) || !bytes || size == 0 ||
        !facts(ctx, category, type, kChipSub, &w, &h, &f, decoded_check) || !image_format_ok(w, h, f))
        return 0;
    // The hash covers the stored bytes, not the decoded pixels. Unlike the other checks a zero is
    // not replaced by 1 but reported as a fault.
    img->hash = fnv_bytes(bytes, (size_t)size);
    if (img->hash == 0) return -1;
    img->raw_size = (uint32_t)size;
    img->width = w, img->height = h, img->format = f;
    // On this return the hash, size and format are already stored, so a caller must not use the
    // picture unless the result was 1.
    if (!palette(ctx, category, type, kChipSub, img->palette, &img->palette_check)) return 0;
    return 1;
}

// Shared body of the weapon and container lists. Each kind is first copied into one plain form,
// after which the picture work is the same. One item without a usable picture fails the whole
// list, where the creature list would leave it out.
int item_chips(const Tk2Dungeon *d, int map, bool weapons, Tk2GfxRawReader raw,
               Tk2GfxImageFactsReader facts, Tk2GfxPaletteReader palette, void *ctx,
               Tk2ItemChipList *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!d || !raw || !facts || !palette) return 0;
    struct Src {
        int32_t x, y;
        uint16_t link;
        uint8_t type, cell;
    };
    Src src[32];
    int n = 0;
    if (weapons) {
        auto l = std::make_unique<Tk2G1WeaponList>();
        // More items than fit are refused, not cut off: 32 weapons here and 16 containers below.
        if (!tk2_v1_dungeon_materialize_g1_runtime_map_weapons(d, map, l.get()) || l->h.count > 32)
            return 0;
        for (n = 0; n < l->h.count; ++n) src[n] = {l->e[n].x, l->e[n].y, l->e[n].link, l->e[n].type, l->e[n].cell};
    } else {
        auto l = std::make_unique<Tk2G1ContainerList>();
        if (!tk2_v1_dungeon_materialize_g1_runtime_map_containers(d, map, l.get()) || l->h.count > 16)
            return 0;
        // A container's map-chip picture is that of its item type, the
        // floor items' reading, not of the bits 1-2 alone: those name the
        // chest of type 3 for a container of type 24.
        for (n = 0; n < l->h.count; ++n)
            src[n] = {l->e[n].x, l->e[n].y, l->e[n].link, l->e[n].item_type, l->e[n].cell};
    }
    out->map = map;
    for (int i = 0; i < n; ++i) {
        Tk2ItemChip &e = out->e[i];
        e.x = src[i].x, e.y = src[i].y, e.link = src[i].link, e.type = src[i].type, e.cell = src[i].cell;
        if (chip_image(raw, facts, palette, ctx, weapons ? kWeapons : kContainers, e.type, &e.image,
                       &e.decoded_check) != 1 ||
            e.decoded_check == 0) {
            std::memset(out, 0, sizeof *out);
            return 0;
        }
    }
    // The count is set after the last item has succeeded, together with the complete flag.
    out->count = n;
    out->complete = 1;
    return 1;
}

bool chip_image_sound(const Tk2ChipImage &i) {
    return i.hash && i.raw_size && i.palette_check && i.width > 0 && i.height > 0 && i.format > 0;
}

// Hashes what makes one item on the map distinct: picture, palette, link, type, cell and place.
// The order of the values is part of the result, so changing it changes the identities. An unsound
// picture or the link 0xFFFE gives 0.
int item_identity(const Tk2ItemChip *e, uint32_t *out) {
    if (out) *out = 0;
    if (!e || !out || e->link == 0xFFFE || !chip_image_sound(e->image)) return 0;
    *out = fnv_words({e->image.hash, e->image.raw_size, e->image.palette_check, e->link, e->type,
                      e->cell, (uint32_t)e->x, (uint32_t)e->y, (uint32_t)e->image.width,
                      (uint32_t)e->image.height, (uint32_t)e->image.format, e->decoded_check});
    return 1;
}

// Looks for one entry that agrees in every given value. Zero checks and empty sizes are refused at
// the start, so that unset values cannot count as a match.
int item_match(const Tk2ItemChipList *l, uint16_t link, int x, int y, int type, int w, int h,
               uint32_t palette_check, uint32_t decoded_check) {
    if (!l || !l->complete || link == 0xFFFE || w <= 0 || h <= 0 || !palette_check || !decoded_check)
        return 0;
    for (int i = 0; i < l->count && i < 32; ++i) {
        const Tk2ItemChip &e = l->e[i];
        if (e.link == link && e.x == x && e.y == y && e.type == type && e.image.width == w &&
            e.image.height == h && e.image.palette_check == palette_check &&
            e.decoded_check == decoded_check)
            return 1;
    }
    return 0;
}

}  // namespace

// Follows a chain from the given link, which counts as a candidate itself, and returns the first
// link in the wanted database or -1. A bound below 1 means 32 links; the bound also ends a chain
// that loops.
int tk2_v1_dungeon_find_thing_of_type(const Tk2Dungeon *d, int link, int database, int bound) {
    if (!d || !d->image || database < 0 || database > 15) return -1;
    if (bound < 1) bound = 32;
    for (int n = 0; n < bound && walkable(d, link); ++n) {
        if (db_of(link) == database) return link;
        link = walk_next(d, link);
    }
    return -1;
}

// Finds the first text on one side of a square that settles the wall ornament. It returns 0 when
// found and -1 otherwise, with both outputs at -1 in the second case. The walk ends at the first
// record of database 4 or above.
int tk2_v1_dungeon_find_text_wall_gfx(const Tk2Dungeon *d, int link, int facing, int side, int bound,
                                      int *out_ordinal, int *out_found) {
    if (out_ordinal) *out_ordinal = -1;
    if (out_found) *out_found = -1;
    if (!d || !d->image || !d->graph_valid || side < 0 || side > 3) return -1;
    if (bound < 1) bound = 32;
    for (int n = 0; n < bound && walkable(d, link) && db_of(link) <= 3; ++n) {
        if (db_of(link) == 2 && on_side(link, facing, side)) {
            const uint16_t w1 = w16(d, rec(d, link) + 2);
            // Bits 1-2 must hold 1, and the limit keeps the class in the top five bits at 13 or
            // less.
            if (((w1 >> 1) & 3) == 1 && w1 < 0x7000) {
                const int cls = w1 >> 11;
                // The ornament lies in bits 3-10, clear of the class: 0x1A2A has class 3 and
                // ornament 0x45.
                const int ordinal = (w1 >> 3) & 0xFF;
                const bool takes = cls == 0 || cls == 3 || cls == 6;
                const bool unless_bit0 = cls == 4 || cls == 5 || cls == 7 || cls == 8 || cls == 13;
                // These texts end the search with no ornament; they are not passed over, so a
                // later text on the same side is not considered.
                if (cls == 1 || cls == 2 || (unless_bit0 && (w1 & 1))) return -1;
                if (takes || unless_bit0) {
                    if (out_ordinal) *out_ordinal = ordinal;
                    if (out_found) *out_found = 1;
                    return 0;
                }
                // Classes 9-12 are passed over.
            }
        }
        link = walk_next(d, link);
    }
    return -1;
}

// Finds the first actuator on the given side whose third word has a nonzero top half-byte. It
// returns 0 on success, and the ordinal is then 1 to 15.
int tk2_v1_dungeon_find_actuator_wall_gfx_ordinal(const Tk2Dungeon *d, int link, int facing, int side,
                                                  int bound, int *out_ordinal) {
    if (out_ordinal) *out_ordinal = -1;
    if (!d || !d->image || !d->graph_valid || side < 0 || side > 3) return -1;
    if (bound < 1) bound = 32;
    for (int n = 0; n < bound && walkable(d, link) && db_of(link) <= 3; ++n) {
        if (db_of(link) == 3 && on_side(link, facing, side)) {
            const uint16_t w2 = w16(d, rec(d, link) + 4);
            // A word of 0x2FFF gives ordinal 2, while 0x0FFF has none and the walk goes on.
            if (w2 > 4095) {
                if (out_ordinal) *out_ordinal = w2 >> 12;
                return 0;
            }
        }
        link = walk_next(d, link);
    }
    return -1;
}

// Turns the one-based ordinal into a graphics number from the caller's list: ordinal 1 is list[0].
// An ordinal beyond the length is a failure and leaves -1 and 0 in the outputs.
int tk2_v1_dungeon_resolve_actuator_wall_gfx(const Tk2Dungeon *d, int link, int facing, int side,
                                             int bound, const uint8_t *list, int length,
                                             int *out_graphics, int *out_found) {
    if (out_graphics) *out_graphics = -1;
    if (out_found) *out_found = 0;
    int ordinal = -1;
    if (!list || tk2_v1_dungeon_find_actuator_wall_gfx_ordinal(d, link, facing, side, bound, &ordinal) != 0 ||
        ordinal < 1 || ordinal > length)
        return -1;
    if (out_graphics) *out_graphics = list[ordinal - 1];
    if (out_found) *out_found = 1;
    return 0;
}

int tk2_v1_dungeon_c_light_map_descriptor_receipt(const Tk2Dungeon *d, int map,
                                                  Tk2LightMapDescriptorReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!map_ok(d, map)) return 0;
    const uint8_t *desc = d->image + 44 + 16 * map;
    const uint32_t check = fnv_bytes(desc, 16);
    // Here a zero hash is refused, not replaced by 1, so an ok receipt still has a nonzero check.
    if (check == 0) return 0;
    out->ok = 1;
    out->map = (uint32_t)map;
    // The light term is the top half-byte of the descriptor's word at offset 12: 0x7123 gives 7,
    // and any value but 0 counts as lit.
    out->light_term = (uint8_t)(w16(d, desc + 12) >> 12);
    out->lit = out->light_term ? 1 : 0;
    out->check = check;
    return 1;
}

// Returns a pointer into the dungeon's own image, one byte per square, so it must not be freed and
// lasts no longer than that image. On failure it is null and both sizes are 0.
const uint8_t *tk2_v1_dungeon_level_tile_data(const Tk2Dungeon *d, int map, int *out_width,
                                              int *out_height) {
    if (out_width) *out_width = 0;
    if (out_height) *out_height = 0;
    if (!d || !d->image || map < 0 || map >= d->map_count || map >= 64 || d->map_data_offset < 0)
        return nullptr;
    // The sums are made in 64 bits so that a large offset cannot wrap around and pass the size
    // test.
    const int64_t at = (int64_t)d->map_data_offset + d->square_offset[map];
    const int64_t n = (int64_t)d->width[map] * d->height[map];
    if (d->square_offset[map] < 0 || n <= 0 || at + n > (int64_t)d->size) return nullptr;
    if (out_width) *out_width = d->width[map];
    if (out_height) *out_height = d->height[map];
    return d->image + at;
}

int tk2_v1_FIND_LADDER_AROUND(const Tk2Dungeon *d, int map, int x, int y, Tk2LadderReceipt *out) {
    // The order is the search order and offset_index refers to it, so the square itself comes
    // before its four direct neighbours, and those before the diagonals.
    static constexpr int offsets[9][2] = {{0, 0}, {0, -1}, {1, 0},  {0, 1},  {-1, 0},
                                          {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    out->map = map, out->x = x, out->y = y;
    // Not found is told by -1 in these fields, since 0 is a valid coordinate, index, tile and
    // type.
    out->found_x = out->found_y = out->offset_index = out->distance = out->tile = out->square_type = -1;
    if (!d || !d->image || map < 0 || map >= d->map_count || x < 0 || y < 0 || x >= d->width[map] ||
        y >= d->height[map])
        return 0;
    uint32_t h = kFnvBasis;
    for (int i = 0; i < 9; ++i) {
        const int nx = x + offsets[i][0], ny = y + offsets[i][1];
        // Each square looked at enters the hash, with 0xFFFF for one off the map and 0xFFFE for
        // one that cannot be read. The check thus depends on the squares passed before the ladder,
        // not on the ladder alone.
        h = fold(h, (uint32_t)i);
        if (nx < 0 || ny < 0 || nx >= d->width[map] || ny >= d->height[map]) {
            h = fold(h, 0xFFFF);
            continue;
        }
        const int tile = tk2_v1_dungeon_get_tile_raw(d, map, nx, ny);
        const int type = tk2_v1_dungeon_get_square_type(d, map, nx, ny);
        if (tile < 0 || type < 0) {
            h = fold(h, 0xFFFE);
            continue;
        }
        h = fold(fold(h, (uint32_t)(tile & 0xFFFF)), (uint32_t)type);
        // Type 6 gives kind 1 and a level step of -1, type 7 kind 2 and a step of 1. The search
        // stops at the first of either.
        if (type == 6 || type == 7) {
            out->found = 1;
            out->found_x = nx, out->found_y = ny;
            out->offset_index = i;
            // Steps along x and y are added, so the square itself is 0, a direct neighbour 1 and a
            // diagonal 2.
            out->distance = (offsets[i][0] < 0 ? -offsets[i][0] : offsets[i][0]) +
                            (offsets[i][1] < 0 ? -offsets[i][1] : offsets[i][1]);
            out->tile = tile, out->square_type = type;
            out->kind = type == 6 ? 1 : 2;
            out->level_step = type == 6 ? -1 : 1;
            break;
        }
    }
    for (uint32_t v : {(uint32_t)map, (uint32_t)x, (uint32_t)y, out->found}) h = fold(h, v);
    const uint32_t check = fold(h, (uint32_t)out->offset_index);
    if (check == 0) return 0;
    out->check = check;
    // The receipt is ok even when no ladder was found; callers have to look at found as well.
    out->ok = 1;
    return 1;
}

const char *tk2_v1_FIND_LADDER_AROUND_source_evidence(void) {
    return "Title C ladder search: the square itself, then north, east, south, west and\n"
           "the four diagonals; the first square of type 6 leads down, of type 7 up.\n";
}

// Turns a cell of a five by five grid with the facing and returns the number of its rectangle. The
// sets for successive positions lie 25 apart.
int tk2_v1_g1_query_creature_blit_recti(int position, int cell, int facing, int *out) {
    if (!out) return 0;
    *out = 0;
    if (position < 0 || position > 22 || cell < 0 || cell > 24 || facing < 0 || facing > 3) return 0;
    // Row and column are taken from the middle cell, 12, so that a turn is a swap and a change of
    // sign. Cell 7 is row -1, column 0: at position 0 it gives 5007 for facing 0, 5011 for facing
    // 1 and 5017 for facing 2.
    const int row = cell / 5 - 2, col = cell % 5 - 2;
    static constexpr int sx[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};  // dx from (col, row)
    static constexpr int sy[4][2] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};  // dy from (col, row)
    const int dx = sx[facing][0] * col + sx[facing][1] * row;
    const int dy = sy[facing][0] * col + sy[facing][1] * row;
    *out = 5012 + 25 * position + dx + 5 * dy;
    return 1;
}

// Fits the scalar reader callback. Only entry types 11 and 12, the two that the wall materials ask
// for, are let through.
int tk2_v1_boot_g1_wall_gfx_scalar_read(void *loader, int type, int category, int index, int sub,
                                        uint16_t *out) {
    if (out) *out = 0;
    if (!loader || !out || (type != 11 && type != 12)) return 0;
    return tk2_v1_query_gdat_entry_data_index((const Tk2GdatLoader *)loader, category, index, type, sub, out) ? 1 : 0;
}

// Fits the image facts callback. It decodes the whole picture to learn its size and format, so
// each call costs a full decode.
int tk2_v1_boot_g1_image_metadata_read(void *loader, int category, int index, int sub, int *width,
                                       int *height, int *format, uint32_t *decoded_check) {
    if (decoded_check) *decoded_check = 0;
    if (!loader || !width || !height || !format) return 0;
    uint8_t *px = tk2_v1_asset_load_image_field((const Tk2GdatLoader *)loader, category, index, sub,
                                                width, height, format);
    if (!px) return 0;
    // A picture is only known by a positive size in one of the four
    // encodings the decoder gives.
    const bool known = *width > 0 && *height > 0 && (*format == 3 || *format == 4 || *format == 8 || *format == 9);
    if (known && decoded_check) {
        // The decoded picture is hashed as one byte for each pixel, whatever its format.
        const uint32_t h = fnv_bytes(px, (size_t)*width * (size_t)*height);
        *decoded_check = h ? h : 1;
    }
    // The pixels are released here for known and unknown pictures alike; a return added before
    // this line would leak them.
    tk2_v1_asset_free_pixels(px);
    return known ? 1 : 0;
}

// Fits the palette reader callback. With a null argument it returns before the outputs are
// cleared, while other failures leave them zeroed by the palette loader.
int tk2_v1_boot_g1_image_local_palette_read(void *loader, int category, int index, int sub,
                                            uint8_t palette[16], uint32_t *check) {
    if (!loader || !palette || !check) return 0;
    return tk2_v1_asset_load_image_local_palette((const Tk2GdatLoader *)loader, category, index, sub,
                                                 palette, check);
}

// Fits the raw reader callback for picture entries, which are of type 1.
int tk2_v1_gdat_raw_reader(void *loader, int category, int index, int sub, const uint8_t **bytes,
                           uint64_t *size) {
    if (!loader || !bytes || !size) return 0;
    *bytes = tk2_v1_asset_load_typed_sized((const Tk2GdatLoader *)loader, category, index, 1, sub, size);
    return *bytes ? 1 : 0;
}

int tk2_v1_boot_g1_raw_read(void *loader, int type, int category, int index, int sub, const uint8_t **bytes,
                            uint64_t *size) {
    if (bytes) *bytes = nullptr;
    if (size) *size = 0;
    if (!loader || !bytes || !size) return 0;
    uint64_t n = 0;
    const uint8_t *at = tk2_v1_asset_load_typed_sized((const Tk2GdatLoader *)loader, category, index, type, sub, &n);
    // An empty entry, or one whose size does not fit 32 bits, is refused. The outputs are set
    // after this test, so a failure leaves null and 0.
    if (!at || n < 1 || n > UINT32_MAX) return 0;
    *bytes = at;
    *size = n;
    return 1;
}

// Texts are the entries of type 5.
int tk2_v1_boot_g1_text_read(void *loader, int category, int index, int sub, const uint8_t **bytes,
                             uint64_t *size) {
    return tk2_v1_boot_g1_raw_read(loader, 5, category, index, sub, bytes, size);
}

// Gives the ornaments with their words and offsets, and no picture facts.
int tk2_v1_dungeon_materialize_g1_text_wall_gfx_runtime(const Tk2G1Map5TextList *t,
                                                        Tk2GfxScalarReader scalar, void *context,
                                                        Tk2TextWallGfxList *out) {
    return text_wall(t, scalar, nullptr, nullptr, false, context, out);
}

// Adds sizes and formats, but passes no palette reader, so palettes and their checks stay zero.
int tk2_v1_dungeon_materialize_g1_text_wall_gfx_image_runtime(const Tk2G1Map5TextList *t,
                                                              Tk2GfxScalarReader scalar,
                                                              Tk2GfxImageFactsReader facts,
                                                              void *context, Tk2TextWallGfxList *out) {
    return text_wall(t, scalar, facts, nullptr, true, context, out);
}

// The fullest variant: an entry whose palette cannot be read stays in the list with image_found 0.
int tk2_v1_dungeon_materialize_g1_text_wall_gfx_image_material_runtime(
    const Tk2G1Map5TextList *t, Tk2GfxScalarReader scalar, Tk2GfxImageFactsReader facts,
    Tk2GfxPaletteReader palette, void *context, Tk2TextWallGfxList *out) {
    return text_wall(t, scalar, facts, palette, true, context, out);
}

int tk2_v1_dungeon_materialize_g1_actuator_wall_gfx_runtime(const Tk2Dungeon *d, int value,
                                                            Tk2GfxScalarReader scalar, void *context,
                                                            Tk2ActuatorWallGfxRecord *out) {
    return actuator_wall(d, value, scalar, nullptr, nullptr, false, context, out);
}

int tk2_v1_dungeon_materialize_g1_actuator_wall_gfx_image_material_runtime(
    const Tk2Dungeon *d, int value, Tk2GfxScalarReader scalar, Tk2GfxImageFactsReader facts,
    Tk2GfxPaletteReader palette, void *context, Tk2ActuatorWallGfxRecord *out) {
    return actuator_wall(d, value, scalar, facts, palette, true, context, out);
}

// An ornament is allowed when any listed text names it. The list must be ok, and no kind but 1 is
// accepted.
int tk2_v1_g1_text_wall_gfx_allows_button_material(const Tk2TextWallGfxList *l, int ornament, int kind) {
    if (!l || !l->ok || kind != 1 || ornament < 0 || ornament > 255) return 0;
    for (int i = 0; i < l->count && i < 16; ++i)
        if (l->e[i].m.ornament == ornament) return 1;
    return 0;
}

int tk2_v1_g1_actuator_wall_gfx_allows_button_material(const Tk2ActuatorWallGfxRecord *r, int ornament,
                                                       int kind) {
    return r && r->ok && kind == 1 && ornament >= 0 && ornament <= 255 && r->m.ornament == ornament ? 1 : 0;
}

// The other selector functions end here. Classes 16 to 21 are accepted; class 20 may have state 0
// or 4, the others state 0 alone. A refusal leaves the selector cleared.
int tk2_v1_g1_static_object_material_selector_fill(uint16_t link, uint16_t word_a, uint16_t word_b,
                                                   int cls, int item_type, int state, int cell,
                                                   int view_slot, Tk2MaterialSelector *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (link == 0xFFFE || cls < 16 || cls > 21 || (cls != 20 && state != 0) ||
        (cls == 20 && state != 0 && state != 4))
        return 0;
    out->ok = 1;
    out->link = link, out->word_a = word_a, out->word_b = word_b;
    out->cls = (uint8_t)cls, out->item_type = (uint8_t)item_type, out->state = (uint8_t)state;
    out->cell = (uint8_t)cell, out->open = state ? 1 : 0, out->view_slot = (uint8_t)view_slot;
    // The view slot is left out of the check, so the same object gives the same check wherever it
    // is seen. The narrowed byte values are hashed, not the wider arguments.
    out->check = fnv_words({out->ok, link, word_a, word_b, (uint32_t)cls, out->item_type, out->state,
                            out->cell, out->open});
    return 1;
}

// Objects go in as class 16 with state 0, and their cell is the top two bits of the link. A null
// object still clears the output, as the fill function would.
int tk2_v1_g1_static_object_material_selector(const Tk2StaticObject *o, int view_slot,
                                              Tk2MaterialSelector *out) {
    if (!o) return out ? (std::memset(out, 0, sizeof *out), 0) : 0;
    return tk2_v1_g1_static_object_material_selector_fill(o->link, o->word_a, o->word_b, 16, o->item_type,
                                                          0, o->link >> 14, view_slot, out);
}

// Containers are class 20, and an open one is state 4, the one nonzero state that the fill
// function accepts.
int tk2_v1_g1_static_container_material_selector(const Tk2StaticObject *o, int view_slot,
                                                 Tk2MaterialSelector *out) {
    if (!o) return out ? (std::memset(out, 0, sizeof *out), 0) : 0;
    return tk2_v1_g1_static_object_material_selector_fill(o->link, o->word_a, o->word_b, 20, o->item_type,
                                                          o->open ? 4 : 0, o->link >> 14, view_slot, out);
}

// Class 21 has no state; the caller gives the record words directly instead of an object.
int tk2_v1_g1_static_misc_material_selector(uint16_t link, uint16_t word_a, uint16_t word_b,
                                            int item_type, int view_slot, Tk2MaterialSelector *out) {
    return tk2_v1_g1_static_object_material_selector_fill(link, word_a, word_b, 21, item_type, 0,
                                                          link >> 14, view_slot, out);
}

// For records met while walking a chain: class and state come from the caller and are checked by
// the fill function.
int tk2_v1_g1_static_chain_material_selector(uint16_t link, uint16_t word_a, uint16_t word_b, int cls,
                                             int item_type, int state, int view_slot,
                                             Tk2MaterialSelector *out) {
    return tk2_v1_g1_static_object_material_selector_fill(link, word_a, word_b, cls, item_type, state,
                                                          link >> 14, view_slot, out);
}

namespace {

// The link of the first creature in a square's chain, -1 when none. Play
// links what it moves onto a square behind the records already there, so
// a creature that stepped onto items stands behind them; the walk stops at
// its end, at a link it cannot follow or after 64 links.
int square_creature(const Tk2Dungeon *d, int map, int x, int y) {
    int link = tk2_v1_dungeon_get_first_thing(d, map, x, y);
    for (int walked = 0; walked < 64 && link >= 0 && link <= 0xFFFD; ++walked) {
        // A creature's link is returned before its record has been tested, so callers must still
        // check what rec gives them.
        if (db_of(link) == 4) return link;
        if (!walkable(d, link)) return -1;
        link = walk_next(d, link);
    }
    return -1;
}

}  // namespace

// Makes one number from where the creatures of a map stand and what their records say, so two
// calls can be compared to see whether anything moved or changed. An empty map gives the plain
// hash basis.
int tk2_v1_dungeon_g1_creature_placement_check(const Tk2Dungeon *d, int map, uint32_t *out) {
    if (out) *out = 0;
    if (!out || !d || !d->image || !d->graph_valid || map < 0 || map >= d->map_count) return 0;
    uint32_t h = kFnvBasis;
    for (int x = 0; x < d->width[map]; ++x)
        for (int y = 0; y < d->height[map]; ++y) {
            // One unreadable tile fails the check. A creature whose record cannot be read is
            // merely skipped, where the chip list would fail.
            if (tk2_v1_dungeon_get_tile_raw(d, map, x, y) < 0) return 0;
            const int link = square_creature(d, map, x, y);
            const uint8_t *r = link >= 0 ? rec(d, link) : nullptr;
            if (!r) continue;
            // The hash so far goes in as the last value, which makes the result depend on the
            // order of the squares: y runs inside x and must stay so for checks to compare.
            h = fnv_words({(uint32_t)x, (uint32_t)y, (uint32_t)link, r[4], r[5], r[15], w16(d, r + 8),
                           w16(d, r + 10), h});
        }
    *out = h ? h : 1;
    return 1;
}

// Lists the first creature of each square with its map picture. A creature without a usable
// picture is left out but still counted as seen, so seen may exceed count in a complete list. The
// output is cleared again on each later failure.
int tk2_v1_dungeon_materialize_g1_creature_map_chip_runtime(const Tk2Dungeon *d, int map,
                                                            Tk2GfxRawReader raw,
                                                            Tk2GfxImageFactsReader facts,
                                                            Tk2GfxPaletteReader palette,
                                                            void *context, Tk2CreatureChipList *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!d || !d->image || !d->graph_valid || !raw || !facts || !palette || map < 0 ||
        map >= d->map_count)
        return 0;
    out->map = map;
    for (int x = 0; x < d->width[map]; ++x)
        for (int y = 0; y < d->height[map]; ++y) {
            const int tile = tk2_v1_dungeon_get_tile_raw(d, map, x, y);
            if (tile < 0) return std::memset(out, 0, sizeof *out), 0;
            const int first = square_creature(d, map, x, y);
            if (first < 0) continue;
            const uint8_t *r = rec(d, first);
            if (!r) return std::memset(out, 0, sizeof *out), 0;
            ++out->seen;
            // With 32 entries filled, one more creature fails the list, even if its picture would
            // have been refused.
            if (out->count >= 32) return std::memset(out, 0, sizeof *out), 0;
            Tk2CreatureChip &e = out->e[out->count];
            // The slot is reset because a creature whose picture was refused may have left its
            // fields there.
            e = Tk2CreatureChip{};
            e.x = x, e.y = y, e.link = (uint16_t)first;
            // The low two bits of byte 15 are the facing; the placement check hashes the whole
            // byte.
            e.facing = r[15] & 3, e.type = r[4], e.byte5 = r[5];
            e.word4 = w16(d, r + 8), e.word5 = w16(d, r + 10);
            const int got = chip_image(raw, facts, palette, context, kCreatures, e.type, &e.image, nullptr);
            if (got < 0) return std::memset(out, 0, sizeof *out), 0;
            if (got == 1) ++out->count;
        }
    out->complete = 1;
    return 1;
}

int tk2_v1_dungeon_materialize_g1_weapon_map_chip_runtime(const Tk2Dungeon *d, int map,
                                                          Tk2GfxRawReader raw,
                                                          Tk2GfxImageFactsReader facts,
                                                          Tk2GfxPaletteReader palette,
                                                          void *context, Tk2ItemChipList *out) {
    return item_chips(d, map, true, raw, facts, palette, context, out);
}

int tk2_v1_dungeon_materialize_g1_container_map_chip_runtime(const Tk2Dungeon *d, int map,
                                                             Tk2GfxRawReader raw,
                                                             Tk2GfxImageFactsReader facts,
                                                             Tk2GfxPaletteReader palette,
                                                             void *context, Tk2ItemChipList *out) {
    return item_chips(d, map, false, raw, facts, palette, context, out);
}

// Like the item identity, but with the facing and further record values in place of the cell, and
// without a decoded check, as the creature list asks for none.
int tk2_v1_g1_creature_map_chip_material_identity(const Tk2CreatureChip *e, uint32_t *out) {
    if (out) *out = 0;
    if (!e || !out || e->link == 0xFFFE || !chip_image_sound(e->image)) return 0;
    *out = fnv_words({e->image.hash, e->image.raw_size, e->image.palette_check, e->link, e->type,
                      e->facing, e->byte5, e->word4, e->word5, (uint32_t)e->x, (uint32_t)e->y,
                      (uint32_t)e->image.width, (uint32_t)e->image.height, (uint32_t)e->image.format});
    return 1;
}

int tk2_v1_g1_weapon_map_chip_material_identity(const Tk2ItemChip *e, uint32_t *out) {
    return item_identity(e, out);
}

int tk2_v1_g1_container_map_chip_material_identity(const Tk2ItemChip *e, uint32_t *out) {
    return item_identity(e, out);
}

// The loose form of the match: type, size and palette check decide, so any creature of the same
// kind will do, wherever it stands.
int tk2_v1_g1_creature_map_chip_matches_decoded_material(const Tk2CreatureChipList *l, int type,
                                                         int width, int height,
                                                         uint32_t palette_check) {
    if (!l || !l->complete) return 0;
    for (int i = 0; i < l->count && i < 32; ++i) {
        const Tk2CreatureChip &e = l->e[i];
        if (e.type == type && e.image.width == width && e.image.height == height &&
            e.image.palette_check == palette_check)
            return 1;
    }
    return 0;
}

// The strict form also wants the same link, place and facing. The values are checked first, so a
// zero palette check is refused here, while the loose form compares it as given.
int tk2_v1_g1_creature_map_chip_matches_decoded_instance(const Tk2CreatureChipList *l, uint16_t link,
                                                         int x, int y, int facing, int type,
                                                         int width, int height,
                                                         uint32_t palette_check) {
    if (!l || !l->complete || link == 0xFFFE || facing < 0 || facing > 3 || type < 0 || type > 255 ||
        width <= 0 || height <= 0 || !palette_check)
        return 0;
    for (int i = 0; i < l->count && i < 32; ++i) {
        const Tk2CreatureChip &e = l->e[i];
        if (e.link == link && e.x == x && e.y == y && e.facing == facing && e.type == type &&
            e.image.width == width && e.image.height == height && e.image.palette_check == palette_check)
            return 1;
    }
    return 0;
}

int tk2_v1_g1_weapon_map_chip_matches_decoded_instance(const Tk2ItemChipList *l, uint16_t link, int x,
                                                       int y, int type, int width, int height,
                                                       uint32_t palette_check,
                                                       uint32_t decoded_check) {
    return item_match(l, link, x, y, type, width, height, palette_check, decoded_check);
}

int tk2_v1_g1_container_map_chip_matches_decoded_instance(const Tk2ItemChipList *l, uint16_t link,
                                                          int x, int y, int type, int width,
                                                          int height, uint32_t palette_check,
                                                          uint32_t decoded_check) {
    return item_match(l, link, x, y, type, width, height, palette_check, decoded_check);
}

// Timers are ten bytes each, and a length that is not a multiple of ten is refused as a whole.
// Index 3 reads bytes 30 to 39.
int tk2_v1_g1_direct_missile_timer_receipt(const uint8_t *timers, size_t bytes, int index,
                                           Tk2MissileTimerReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!timers || bytes % 10 != 0 || index < 0 || (size_t)index >= bytes / 10) return 0;
    const uint8_t *t = timers + 10 * (size_t)index;
    out->ok = 1;
    out->index = (uint32_t)index;
    out->byte4 = t[4], out->byte5 = t[5], out->byte6 = t[6];
    out->word8 = gk_le16(t + 8);
    // A word of 0x0C00 gives 3. The word is read as little-endian whatever the dungeon's byte
    // order.
    out->bits10_11 = (out->word8 >> 10) & 3;
    const uint32_t h = fnv_bytes(t, 10);
    out->check = h ? h : 1;
    return 1;
}

// Packs the checked values of one flying item into a receipt that the selector and image functions
// below start from. The link is not tested here; the selector does that.
int tk2_v1_g1_flying_item_source_receipt(uint16_t link, int kind, int type, int cls, int facing,
                                         int position, int cell, int size,
                                         Tk2FlyingItemSourceReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if ((kind != 13 && kind != 14) || type < 0 || type > 255 || facing < 0 || facing > 3 ||
        !(cls == 8 || cls == 9 || cls == 10 || cls == 12) || size < 1 || position < 0 ||
        position > 22 || cell < 0 || cell > 24)
        return 0;
    out->ok = 1;
    out->link = link;
    out->kind = (uint8_t)kind, out->type = (uint8_t)type, out->cls = (uint8_t)cls;
    out->facing = (uint8_t)facing, out->position = (uint8_t)position, out->cell = (uint8_t)cell;
    out->size = (uint32_t)size;
    // Position 2 and cell 12 give 5000 + 50 + 12 = 5062, the numbering of the creature rectangles
    // at facing 0. The rectangle follows from position and cell, so the check leaves it out.
    out->rectangle = 5000 + 25 * position + cell;
    out->check = fnv_words({link, (uint32_t)kind, (uint32_t)type, (uint32_t)cls, (uint32_t)facing,
                            (uint32_t)position, (uint32_t)cell, (uint32_t)size});
    return 1;
}

// Copies the fields of one record of database 14. Eight bytes are required because the last word
// read begins at offset 6.
int tk2_v1_g1_direct_missile_receipt(const Tk2Dungeon *d, uint16_t link, Tk2DirectMissileReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    int size = 0;
    const uint8_t *r = d && link <= 0xFFFD && db_of(link) == 14
                           ? tk2_v1_dungeon_get_thing_record(d, link, nullptr, nullptr, &size)
                           : nullptr;
    if (!r || size < 8) return 0;
    out->ok = 1;
    out->link = link;
    out->word1 = w16(d, r + 2);
    out->byte4 = r[4], out->byte5 = r[5];
    out->word3 = w16(d, r + 6);
    // The hash starts after the next link, so moving the missile to another chain does not change
    // its check.
    const uint32_t h = fnv_bytes(r + 2, 6);
    out->check = h ? h : 1;
    return 1;
}

// Maps a database to the graphics category of its items, with -1 for those that have none.
int tk2_v1_g1_flying_item_graphics_class(int database) {
    static const int8_t by_database[16] = {14, 24, -1, -1, 15, 16, 17, 18, 19, 20, 21, -1, -1, -1, -1, 13};
    return database < 0 || database > 15 ? -1 : by_database[database];
}

// Goes from a missile to the thing it carries and names the picture category and type of that
// thing. The source receipt must be ok and its link must be a missile.
int tk2_v1_g1_flying_item_selector_receipt(const Tk2Dungeon *d, const Tk2GdatLoader *loader,
                                           const Tk2FlyingItemSourceReceipt *source,
                                           Tk2FlyingItemSelectorReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!d || !source || !source->ok || db_of(source->link) != 14 || source->link > 0xFFFD) return 0;
    int size = 0;
    const uint8_t *missile = tk2_v1_dungeon_get_thing_record(d, source->link, nullptr, nullptr, &size);
    if (!missile || size < 8) return 0;
    const uint16_t carried = w16(d, missile + 2);
    uint16_t object = carried;
    const uint8_t *r = nullptr;
    // A missile carrying a missile: its load is what flies.
    for (int depth = 0; depth < 2 && object < 0xFF80; ++depth) {
        // At most two records are read. If the first is a missile its load is taken, and whatever
        // is read in the second round ends the loop.
        r = tk2_v1_dungeon_get_thing_record(d, object, nullptr, nullptr, &size);
        if (!r || size < 4) return 0;
        if (db_of(object) != 14 || depth == 1) break;
        object = w16(d, r + 2);
        // The new object has not been read yet. If it is 0xFF80 or above the loop ends with r
        // null, which is allowed because such objects have no record.
        r = nullptr;
    }
    const int db = object >= 0xFF80 ? 15 : db_of(object);
    // Refuses an object that should have a record but has none, and a missile still found at the
    // second depth.
    if (object < 0xFF80 && (!r || db == 14)) return 0;
    const int cls = tk2_v1_g1_flying_item_graphics_class(db);
    if (cls < 0) return 0;
    // The low byte of a recordless object counts from 128, so 0xFF85 is type 5. Databases with a
    // graphics class can still be refused in the final branch, as 8 and 9 are, because no type is
    // known for them.
    int type = -1;
    if (object >= 0xFF80)
        type = (object & 0xFF) - 128;
    else if (db == 5 || db == 6 || db == 10 || db == 15)
        type = w16(d, r + 2) & 0x7F;
    else if (db == 4)
        type = r[4];
    else if (db == 7)
        type = 0;
    else
        return 0;
    uint16_t cloud_word = 0;
    // Class 13 needs a loader and a nonzero word for its type. Other classes do not use the
    // loader, which may then be null.
    if (cls == 13 && (!loader || tk2_v1_query_gdat_entry_data_index(loader, 13, type, 11, 1, &cloud_word) != 1 ||
                      !cloud_word))
        return 0;
    out->ok = 1;
    out->missile = source->link;
    out->carried = carried;
    out->object = object;
    out->database = (uint8_t)db;
    out->graphics_class = cls;
    out->type = type;
    out->cloud_word = cloud_word;
    out->check = fnv_words({source->check, carried, object, (uint32_t)db, (uint32_t)cls, (uint32_t)type, cloud_word});
    return 1;
}

// Confirms from the summary that the item's picture exists and is no placeholder, without decoding
// it here. The receipt keeps copies of source and summary, and its check joins both of theirs.
int tk2_v1_g1_flying_item_summary_image_receipt(const Tk2GdatLoader *loader,
                                                const Tk2FlyingItemSourceReceipt *source,
                                                Tk2FlyingItemImageReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!loader || !source || !source->ok) return 0;
    Tk2GdatImageSummary summary{};
    if (tk2_v1_query_gdat_summary_image_receipt(loader, source->kind, source->type, source->cls, &summary) != 1 ||
        !summary.found || summary.placeholder || !summary.check)
        return 0;
    out->ok = 1;
    out->source = *source;
    out->summary = summary;
    out->check = fnv_words({source->check, summary.check});
    return 1;
}

// Extends the summary receipt with the decoded picture. A summary failure has already cleared the
// output, so it can return at once.
int tk2_v1_g1_flying_item_decoded_material_receipt(const Tk2GdatLoader *loader,
                                                   const Tk2FlyingItemSourceReceipt *source,
                                                   Tk2FlyingItemImageReceipt *out) {
    if (!tk2_v1_g1_flying_item_summary_image_receipt(loader, source, out)) return 0;
    int w = 0, h = 0, format = 0;
    uint8_t *px = tk2_v1_asset_load_image_field(loader, source->kind, source->type, source->cls, &w, &h, &format);
    // The decoded size must agree with the header in the summary; otherwise the two do not
    // describe the same picture and the receipt is withdrawn.
    const bool fits = px && w >= 1 && h >= 1 && w == out->summary.header.width && h == out->summary.header.height;
    // Hashing has to come before the release on the next line.
    const uint32_t hash = fits ? fnv_bytes(px, (size_t)w * (size_t)h) : 0;
    tk2_v1_asset_free_pixels(px);
    if (!fits) {
        std::memset(out, 0, sizeof *out);
        return 0;
    }
    out->width = w, out->height = h, out->format = format;
    out->pixels = (uint32_t)(w * h);
    out->pixel_hash = hash ? hash : 1;
    // The new check is folded over the summary's, so it differs from that of the undecoded receipt
    // and still depends on the source.
    out->check = fnv_words({out->check, (uint32_t)w, (uint32_t)h, (uint32_t)format, out->pixel_hash});
    return 1;
}
