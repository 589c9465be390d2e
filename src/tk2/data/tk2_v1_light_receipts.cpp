/*
 * Works out how a dungeon square is lit from its tile byte and the chain of records on it, and
 * writes the answer as a small receipt. The square functions read the tile, follow the next link
 * in the first word of each record and settle on an ornament and an animation frame. The two
 * ornament functions then turn such a receipt into a light power. Receipts are cleared before
 * anything is tested, and a square that does not fit the class asked for returns 0.
 */
#include "tk2/data/tk2_v1_light_receipts.h"

#include <cstring>

#include "tk2/data/tk2_v1_dungeon_ornaments.h"
#include "tk2/data/tk2_v1_gdat_query.h"

namespace {

// Direction 0 steps to y - 1, 1 to x + 1, 2 to y + 1 and 3 to x - 1, so adding 1 modulo 4 is a
// quarter turn.
constexpr int kDx[4] = {0, 1, 0, -1}, kDy[4] = {-1, 0, 1, 0};
constexpr int16_t kOrdinaryLoss[6] = {0, 10, 22, 45, 70, 90};
constexpr int16_t kTeleporterLoss[9] = {0, 6, 14, 30, 42, 54, 76, 88, 96};
constexpr int16_t kScale[6] = {99, 75, 50, 25, 1, 0};
constexpr int kFloorOrnaments = 10, kWallOrnaments = 9, kMapStyles = 8, kWordType = 11;
constexpr uint16_t kNone = 255;
constexpr uint32_t kFloorTag = 0x46524D30, kDecorationTag = 0x54324431, kStillTag = 0x4F414C45;

// Bits 10-13 of a link number its database: 0x0C05 gives 3. The mark 0xFFFE gives 15, so a mark
// has to be told apart before a test for that database.
int db_of(int link) { return (link >> 10) & 15; }

// The map number is tested before it indexes the width and height tables, and the limit of 64
// applies even when map_count is larger.
bool square_ok(const Tk2Dungeon *d, int map, int x, int y) {
    return d && d->image && map >= 0 && map < d->map_count && map < 64 && x >= 0 && y >= 0 &&
           x < d->width[map] && y < d->height[map];
}
bool loader_ok(const Tk2GdatLoader *l) { return l && l->ready; }

// Refuses negative links, the two marks 0xFFFE and 0xFFFF, and databases 11-13 before the record
// lookup. Callers take null as the sign of a broken chain.
const uint8_t *rec(const Tk2Dungeon *d, int link) {
    if (link < 0 || link > 0xFFFD || (db_of(link) >= 11 && db_of(link) <= 13)) return nullptr;
    return tk2_v1_dungeon_get_thing_record(d, (uint16_t)link, nullptr, nullptr, nullptr);
}
// An unreadable record counts as size 0, so the callers' minimum size tests fail without a
// separate null test.
int rec_size(const Tk2Dungeon *d, int link) {
    int size = 0;
    return tk2_v1_dungeon_get_thing_record(d, (uint16_t)link, nullptr, nullptr, &size) ? size : 0;
}
uint16_t w16(const Tk2Dungeon *d, const uint8_t *p) { return tk2_v1_dungeon_read_record_u16(d, p); }

bool word(const Tk2GdatLoader *l, int category, int index, int sub, uint16_t *out) {
    *out = 0;
    return index >= 0 && index <= 255 &&
           tk2_v1_query_gdat_entry_data_index(l, category, index, kWordType, sub, out) != 0;
}

// Looks up the style word of the map's graphics style. False means either an unknown style or a
// style without the word; the sensor creature receipt has to tell these apart and asks for the
// style again.
bool style_value(const Tk2Dungeon *d, const Tk2GdatLoader *l, int map, uint16_t *out) {
    const int style = tk2_v1_dungeon_get_map_graphics_style(d, map);
    return style >= 0 && word(l, kMapStyles, style, 107, out);
}

// Accepts a frame only if the receipt was found and has a nonzero check. Both outputs are left
// untouched on failure, which lets callers preset them to zero.
bool animation(const Tk2GdatLoader *l, int ornament, uint32_t tick, uint32_t phase, uint16_t *frame,
               uint32_t *check) {
    Tk2AnimFrameReceipt r;
    if (tk2_v1_query_ornate_anim_frame_receipt(l, kFloorOrnaments, ornament, tick, phase, &r) != 1 ||
        !r.found || !r.check)
        return false;
    *frame = r.frame;
    *check = r.check;
    return true;
}

// Fills the fields common to the receipts and sets ok, so it belongs after the tests that can
// still refuse a square, or must be followed by fail. A negative link is stored as 0xFFFF, and 255
// stands for no ornament until the caller replaces it. Frame and check keep the zeros of the
// earlier clear.
void start(Tk2LightSquareReceipt *out, int map, int x, int y, int tile, int cls, int link) {
    out->ok = 1;
    out->map = (uint32_t)map;
    out->x = x, out->y = y;
    out->tile = (uint8_t)tile;
    out->light_class = (uint8_t)cls;
    out->link = (uint16_t)(link < 0 ? 0xFFFF : link);
    out->graphics = out->ornament = kNone;
}

// Takes back a receipt that start has already marked ok, so that a chain found bad halfway leaves
// no partial answer.
int fail(Tk2LightSquareReceipt *out) {
    std::memset(out, 0, sizeof *out);
    return 0;
}

// The ornament an actuator or text in an open pit's chain lights with.
enum class Light { None, Set, Fail };

// Reads the ornament from an actuator of at least six bytes, which the caller has checked. None
// passes the record over and the walk goes on; Fail spoils the whole receipt.
Light pit_actuator(const Tk2Dungeon *d, const Tk2GdatLoader *l, int map, const uint8_t *r, uint32_t tick,
                   int direction, Tk2LightSquareReceipt *out) {
    const uint16_t w1 = w16(d, r + 2), w2 = w16(d, r + 4);
    if (w2 < 4096) return Light::None;
    uint8_t list[16];
    const int n = tk2_v1_dungeon_get_map_floor_gfx_list(d, map, list, 16);
    // The top four bits of the word are a one-based place in the map's floor list: 0x3001 means
    // ordinal 3, the entry list[2]. Words below 4096 have ordinal 0 and were passed over above.
    const int ordinal = w2 >> 12;
    if (n < ordinal) return Light::Fail;
    const int o = list[ordinal - 1];
    const int type = w1 & 0x7F, data = w1 >> 7;
    bool animated = false;
    uint32_t phase = 0;
    // Type 39 lights in one direction, with its data holding that direction plus one: data 3
    // answers to direction 2. Without a direction the question cannot be settled, so the receipt
    // fails.
    if (type == 39) {
        if (direction < 0 || direction > 3) return Light::Fail;
        if (data != direction + 1) return Light::None;
        animated = (w2 & 1) != 0;
    } else if ((type == 44 || type == 50) && !(w2 & 1)) {
        // For types 44 and 50 a clear bit 0 means animated, the reverse of type 39, and the data
        // shifts the phase. Other types keep frame 0.
        animated = true;
        phase = data;
    }
    uint16_t f = 0;
    uint32_t check = 0;
    if (animated && !animation(l, o, tick, phase, &f, &check)) return Light::Fail;
    out->ornament = (uint16_t)o;
    out->frame = f;
    // Frames lie 2560 apart, so ornament 5 in frame 2 gives 5 + 5120 = 5125.
    out->graphics = (uint16_t)(o + 2560 * f);
    out->check = check;
    return Light::Set;
}

Light pit_text(const Tk2Dungeon *d, const Tk2GdatLoader *l, const uint8_t *r, uint32_t tick,
               Tk2LightSquareReceipt *out) {
    const uint16_t w1 = w16(d, r + 2);
    // Bits 1-2 of the text word must hold 1; other texts give no light.
    if (((w1 >> 1) & 3) != 1) return Light::None;
    const int cls = (w1 >> 8) & 31;
    // The ornament keeps the word from bit 3 up, while the low byte alone picks the graphics. The
    // class field overlaps it: 0x0A02 has class 10, ornament 0x140 and graphics 0x40.
    const uint16_t w = w1 >> 3;
    const int i = w & 0xFF;
    if (cls == 2 || (cls == 5 && (w1 & 1))) {
        uint16_t f = 0;
        uint32_t check = 0;
        if (!animation(l, i, tick, 0, &f, &check)) return Light::Fail;
        out->ornament = w, out->frame = f, out->graphics = (uint16_t)(i + 2560 * f), out->check = check;
        return Light::Set;
    }
    // These two classes are fixed on frame 1 without an animation lookup, so their check stays 0.
    if (cls == 15 || cls == 17) {
        out->ornament = w, out->frame = 1, out->graphics = (uint16_t)(i + 2560), out->check = 0;
        return Light::Set;
    }
    // Class 5 gets here with bit 0 clear, since the animated case has already returned. The mask
    // test accepts classes 0 and 16, because it leaves out the class's top bit.
    if (cls == 10 || cls == 5 || !(w1 & 0x0F00)) {
        out->ornament = w, out->frame = 0, out->graphics = (uint16_t)i, out->check = 0;
        return Light::Set;
    }
    return Light::None;
}

// A neighbour's chain of doors to actuators, checked whole.
bool chain_sound(const Tk2Dungeon *d, int first) {
    // Compares each link with those before it, so a loop is caught at its first repeat. The limit
    // of 256 is tested before the store and keeps the index inside the array.
    int seen[256];
    int link = first;
    for (int n = 0; link != TK2_LINK_END; ++n) {
        if (n >= 256 || link == TK2_LINK_FREE || !rec(d, link)) return false;
        for (int k = 0; k < n; ++k)
            if (seen[k] == link) return false;
        seen[n] = link;
        const int next = w16(d, rec(d, link));
        if (next == link) return false;
        link = next;
    }
    return true;
}

// Turns a receipt's ornament into a power that falls with the step. Callers must have checked the
// ranges, since step and scale_step index the loss and scale tables. With bit 0 of flags clear
// nothing is looked up, and the result is ok with power 0.
int power(const Tk2LightSquareReceipt *r, const Tk2GdatLoader *l, int step, int flags, bool scaled,
          int scale_step, Tk2LightPowerReceipt *out) {
    out->step = (uint8_t)step;
    out->ornament = (uint8_t)(r->ornament & 0xFF);
    if (flags & 1) {
        uint16_t w = 0;
        if (!word(l, kFloorOrnaments, r->ornament & 0xFF, 248, &w)) {
            std::memset(out, 0, sizeof *out);
            return 0;
        }
        out->word = w;
        const int g = w & 0x7FFF;
        // The low fifteen bits are the base power. With bit 15 set the ornament gives power only
        // when its graphics number is 256 or more, which ornament 5 in frame 0 does not reach but
        // in frame 1 does, at 2565.
        if (w && g && (!(w & 0x8000) || r->graphics >= 256)) {
            int p;
            if (!scaled) {
                // Base 60 at step 2 leaves 60 - 22 = 38. Steps beyond 5 use the last loss, and
                // results below 3 become 2, so an ordinary light does not fall to nothing with
                // distance.
                p = g - kOrdinaryLoss[step > 5 ? 5 : step];
                if (p < 3) p = 2;
            } else {
                const int q = kScale[scale_step];
                // The test holds when g * q is at least 100, that is when the scaled power is at
                // least 1. Base 60 at scale step 1 and step 2 gives 4500 / 100 - 14 = 31; results
                // below 4 become 3. A base scaled to less than 1 gives 0 instead of that floor.
                if (g * q + 99 > 198) {
                    p = g * q / 100 - kTeleporterLoss[step];
                    if (p < 4) p = 3;
                } else {
                    p = 0;
                }
            }
            out->power = (int16_t)p;
        }
    }
    out->ok = 1;
    return 1;
}

}  // namespace

// Handles two kinds of square. A teleporter, or a type 2 square with bit 3 clear and nothing on
// it, takes the animated ornament of the map style as class 1. A type 2 square with bit 3 set
// becomes class 2 and takes its ornament from the records on it.
int tk2_v1_dungeon_c_light_stone_room_receipt_for_direction(const Tk2Dungeon *d, const Tk2GdatLoader *l,
                                                            int map, int x, int y, uint32_t tick,
                                                            int direction, Tk2LightSquareReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!square_ok(d, map, x, y) || !loader_ok(l)) return 0;
    const int t = tk2_v1_dungeon_get_tile_raw(d, map, x, y);
    const int u = tk2_v1_dungeon_get_first_thing(d, map, x, y);
    const int type = t >> 5;
    const bool empty = u == 0xFFFE || u == 0xFFFF || u < 0;
    const bool teleporter = type == 5 && (t & 0xC) != 0xC && u >= 0 && u <= 0xFFFD && db_of(u) == 1;
    if (teleporter || (type == 2 && !(t & 8) && empty)) {
        uint16_t v = 0, f = 0;
        uint32_t check = 0;
        // The style word must exist, have bit 15 set and yield a frame. These tests run before
        // start, so a refusal leaves the receipt cleared.
        if (!style_value(d, l, map, &v) || !(v & 0x8000) || !animation(l, v & 0xFF, tick, 0, &f, &check))
            return 0;
        start(out, map, x, y, t, 1, u);
        out->ornament = v;
        out->frame = f;
        out->graphics = (uint16_t)((v & 0xFF) + 2560 * f);
        out->check = check;
        return 1;
    }
    if (type != 2 || !(t & 8)) return 0;
    start(out, map, x, y, t, 2, -1);
    if (empty) return 1;
    // A chain that begins in database 4 or above has nothing to light the pit, and its first link
    // is reported as it stands.
    if (db_of(u) >= 4) {
        out->link = (uint16_t)u;
        return 1;
    }
    if (!d->graph_valid) return fail(out);
    int link = u;
    // Walks the records of databases 0-3 and stops at the end mark or at the first link of
    // database 4 or above, which becomes the receipt's link. A later actuator or text overwrites
    // the ornament of an earlier one, so the last that sets a light wins. The 256 limit ends a
    // loop that the self-link test does not see.
    for (int n = 0;; ++n) {
        if (link == TK2_LINK_END) {
            out->link = 0xFFFF;
            break;
        }
        if (n >= 256 || link == TK2_LINK_FREE) return fail(out);
        if (db_of(link) >= 4) {
            out->link = (uint16_t)link;
            break;
        }
        const uint8_t *r = rec(d, link);
        if (!r) return fail(out);
        Light got = Light::None;
        if (db_of(link) == 3 && rec_size(d, link) >= 6)
            got = pit_actuator(d, l, map, r, tick, direction, out);
        else if (db_of(link) == 2)
            got = pit_text(d, l, r, tick, out);
        if (got == Light::Fail) return fail(out);
        const int next = w16(d, r);
        if (next == link) return fail(out);
        link = next;
    }
    return 1;
}

int tk2_v1_dungeon_c_light_stone_room_receipt(const Tk2Dungeon *d, const Tk2GdatLoader *l, int map,
                                              int x, int y, uint32_t tick, Tk2LightSquareReceipt *out) {
    // Direction -1 means none given: a pit whose chain has a type 39 actuator with an ordinal then
    // fails.
    return tk2_v1_dungeon_c_light_stone_room_receipt_for_direction(d, l, map, x, y, tick, -1, out);
}

// Describes a square of type 3 or 4 seen from a direction. Type 3 gives class 18 or 19, and type 4
// gives 16 from its own square or 17 from the neighbour a quarter turn on.
int tk2_v1_dungeon_c_light_class34_receipt(const Tk2Dungeon *d, int map, int x, int y, int direction,
                                           Tk2LightSquareReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!square_ok(d, map, x, y) || direction < 0 || direction > 3) return 0;
    const int t = tk2_v1_dungeon_get_tile_raw(d, map, x, y);
    const int u = tk2_v1_dungeon_get_first_thing(d, map, x, y);
    // A negative first thing is accepted when tile bit 4 is clear, and refused when it is set.
    if (u == 0xFFFF || (u < 0 && (t & 0x10))) return 0;
    // Compares tile bit 3 with the parity of the direction. With the bit set, directions 1 and 3
    // give 0, and 0 and 2 give 1; with it clear the answers swap.
    const int p = ((t >> 3) & 1) ^ (direction & 1);
    const int type = t >> 5;
    // Turns a negative link into 0xFFFE before start sees it, since start would store 0xFFFF.
    auto reported = [](int link) { return link < 0 ? 0xFFFE : link; };
    if (type == 3 || (type == 4 && p == 0)) {
        start(out, map, x, y, t, type == 3 ? 18 + p : 16, reported(u));
        return 1;
    }
    if (type != 4) return 0;
    const int side = (direction + 1) & 3;
    const int nx = x + kDx[side], ny = y + kDy[side];
    if (!square_ok(d, map, nx, ny)) return 0;
    const int nt = tk2_v1_dungeon_get_tile_raw(d, map, nx, ny);
    const int nu = tk2_v1_dungeon_get_first_thing(d, map, nx, ny);
    if (nu == 0xFFFF || (nu < 0 && (nt & 0x10))) return 0;
    // A neighbour's chain is walked whole when it starts in databases 0-3, and is refused if the
    // record graph is not valid.
    if (nu >= 0 && nu <= 0xFFFD && db_of(nu) <= 3 && (!d->graph_valid || !chain_sound(d, nu))) return 0;
    // The receipt keeps the place and tile of the square asked about; the link alone comes from
    // the neighbour.
    start(out, map, x, y, t, 17, reported(nu));
    return 1;
}

// Accepts one exact arrangement on tile 0xB0: a database 1 record, then a type 39 actuator, then a
// creature of database 4, followed by nothing but records of databases 14 and 15. The first word
// of each record leads to the next, and the database is tested before the record is read.
int tk2_v1_dungeon_c_light_class5_sensor_creature_receipt(const Tk2Dungeon *d, const Tk2GdatLoader *l,
                                                          int map, int x, int y,
                                                          Tk2LightSquareReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!square_ok(d, map, x, y) || !loader_ok(l) || tk2_v1_dungeon_get_tile_raw(d, map, x, y) != 0xB0)
        return 0;
    const int tele = tk2_v1_dungeon_get_first_thing(d, map, x, y);
    const uint8_t *r = tele >= 0 && db_of(tele) == 1 ? rec(d, tele) : nullptr;
    if (!r) return 0;
    const int act = w16(d, r);
    const uint8_t *a = db_of(act) == 3 ? rec(d, act) : nullptr;
    if (!a || rec_size(d, act) < 4) return 0;
    const uint16_t aw = w16(d, a + 2);
    // The actuator's data must differ from the map number plus one: on map 4 a data value of 5 is
    // refused.
    if ((aw & 0x7F) != 39 || (aw >> 7) == map + 1) return 0;
    const int creature = w16(d, a);
    const uint8_t *c = db_of(creature) == 4 ? rec(d, creature) : nullptr;
    if (!c || rec_size(d, creature) <= 1) return 0;
    int link = w16(d, c);
    for (int n = 0; link != TK2_LINK_END; ++n) {
        const int db = db_of(link);
        const uint8_t *m = rec(d, link);
        if (n >= 256 || !m || !((db == 14 && rec_size(d, link) >= 5) || (db == 15 && rec_size(d, link) >= 4)))
            return 0;
        link = w16(d, m);
    }
    uint16_t v = 0;
    // The style word has to be missing while the style itself is known. style_value is false in
    // both cases, so the second test rules out the unknown style.
    if (style_value(d, l, map, &v) || tk2_v1_dungeon_get_map_graphics_style(d, map) < 0) return 0;
    start(out, map, x, y, 0xB0, 1, tele);
    return 1;
}

// Accepts a floor with tile 0x30 whose chain starts with an actuator and holds at most three
// records of the kinds named in the loop. A type 50 actuator supplies the ornament.
int tk2_v1_dungeon_c_light_class1_floor_actuator_receipt(const Tk2Dungeon *d, const Tk2GdatLoader *l,
                                                         int map, int x, int y,
                                                         Tk2LightSquareReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!square_ok(d, map, x, y) || !loader_ok(l) || tk2_v1_dungeon_get_tile_raw(d, map, x, y) != 0x30)
        return 0;
    const int first = tk2_v1_dungeon_get_first_thing(d, map, x, y);
    if (first < 0 || first > 0xFFFD || db_of(first) != 3) return 0;
    int ordinal = 0, link = first;
    for (int n = 0; link != TK2_LINK_END; ++n) {
        const uint8_t *r = rec(d, link);
        if (n >= 3 || !r) return 0;
        const int db = db_of(link);
        const uint16_t w1 = w16(d, r + 2);
        // The third word is read only from an actuator long enough to have it; otherwise 0 stands
        // in, which the ordinal test rejects.
        const uint16_t w2 = db == 3 && rec_size(d, link) >= 6 ? w16(d, r + 4) : 0;
        // The empty branches accept a record without taking anything from it. A database 10 record
        // is allowed in second place alone, and anything else refuses the square.
        if (db == 2 && ((w1 >> 1) & 3) == 1 && ((w1 >> 8) & 31) == 24) {
        } else if (db == 3 && (w1 & 0x7F) == 3 && w2 <= 4095) {
        } else if (db == 3 && (w1 & 0x7F) == 50 && w2 >= 4096 && !(w2 & 1)) {
            ordinal = w2 >> 12;
        } else if (!(db == 10 && n == 1)) {
            return 0;
        }
        link = w16(d, r);
    }
    uint16_t v = 0;
    uint8_t list[16];
    // Ordinal 0 means no type 50 actuator was met. The map style must have no word of its own, and
    // the floor list must reach the ordinal.
    if (!ordinal || style_value(d, l, map, &v) ||
        tk2_v1_dungeon_get_map_floor_gfx_list(d, map, list, 16) < ordinal)
        return 0;
    start(out, map, x, y, 0x30, 1, first);
    out->graphics = out->ornament = list[ordinal - 1];
    return 1;
}

// Goes over the chain twice: first to prove that it is made of texts of the right classes, then to
// take the decoration. Nothing is written to the receipt before the first pass succeeds.
int tk2_v1_dungeon_c_light_class1_text_decoration_receipt(const Tk2Dungeon *d, const Tk2GdatLoader *l,
                                                          int map, int x, int y, uint32_t tick,
                                                          Tk2LightSquareReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!square_ok(d, map, x, y) || !loader_ok(l) || !d->graph_valid ||
        tk2_v1_dungeon_get_tile_raw(d, map, x, y) != 0x30)
        return 0;
    const int first = tk2_v1_dungeon_get_first_thing(d, map, x, y);
    if (first < 0 || first > 0xFFFD || db_of(first) != 2) return 0;
    bool class10 = false;
    for (int link = first, n = 0; link != TK2_LINK_END; ++n) {
        const uint8_t *r = db_of(link) == 2 ? rec(d, link) : nullptr;
        if (n >= 32 || !r) return 0;
        const uint16_t w1 = w16(d, r + 2);
        const int cls = (w1 >> 8) & 31;
        // Texts whose bits 1-2 hold something other than 1 pass through; the rest must be class 6
        // or 10, with at least one of class 10.
        if (((w1 >> 1) & 3) == 1) {
            if (cls != 6 && cls != 10) return 0;
            class10 |= cls == 10;
        }
        const int next = w16(d, r);
        if (next == link) return 0;
        link = next;
    }
    if (!class10) return 0;
    start(out, map, x, y, 0x30, 1, first);
    uint16_t v = 0;
    if (style_value(d, l, map, &v) && v) {
        out->ornament = v;
        out->graphics = v & 0xFF;
        // A style word with bit 15 set needs an animated frame, and without one the receipt is
        // withdrawn.
        if ((v & 0x8000) && !animation(l, v & 0xFF, tick, 0, &out->frame, &out->check)) return fail(out);
        out->graphics = (uint16_t)((v & 0xFF) + 2560 * out->frame);
    }
    // The first pass has already shown that these links are readable and end, so the second needs
    // no tests. The last class 10 text decides the ornament.
    for (int link = first; link != TK2_LINK_END;) {
        const uint8_t *r = rec(d, link);
        const uint16_t w1 = w16(d, r + 2);
        if (((w1 >> 1) & 3) == 1 && ((w1 >> 8) & 31) == 10) {
            out->ornament = w1 >> 3;
            out->graphics = (w1 >> 3) & 0xFF;
            out->frame = 0;
            out->check = (uint32_t)w1 ^ ((uint32_t)link << 8) ^ kDecorationTag;
        }
        link = w16(d, r);
    }
    return 1;
}

int tk2_v1_dungeon_c_light_class1_flags4_receipt(const Tk2Dungeon *d, int map, int x, int y,
                                                 Tk2LightSquareReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!square_ok(d, map, x, y) || tk2_v1_dungeon_get_tile_raw(d, map, x, y) != 0x30) return 0;
    const int first = tk2_v1_dungeon_get_first_thing(d, map, x, y);
    int link = first;
    // The walk changes nothing in the receipt; it proves that the records of databases 0-3 at the
    // head of the chain can be read. A negative first thing skips it and is stored as 0xFFFF.
    for (int n = 0; link >= 0 && link != TK2_LINK_END; ++n) {
        if (n > 256 || !rec(d, link)) return 0;
        if (db_of(link) > 3) break;
        link = w16(d, rec(d, link));
    }
    start(out, map, x, y, 0x30, 1, first);
    // Replaces the 255 left by start, so this class reports ornament 0, not none.
    out->graphics = out->ornament = 0;
    return 1;
}

int tk2_v1_dungeon_c_light_flags4_no_record_floor_receipt(const Tk2Dungeon *d, int map, int x, int y,
                                                          Tk2LightSquareReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!square_ok(d, map, x, y)) return 0;
    const int t = tk2_v1_dungeon_get_tile_raw(d, map, x, y);
    // A tile below 32 is square type 0, and -1 is the one answer from the lookup that is taken as
    // no record.
    if (t >= 32 || tk2_v1_dungeon_get_first_thing(d, map, x, y) != -1) return 0;
    start(out, map, x, y, t, 0, -1);
    out->kind = 4;
    return 1;
}

// Finds the ornament of a type 0 square that has records. Every link must lie in databases 0-3, so
// a creature or item anywhere in the chain refuses the square. A later ornament replaces an
// earlier one together with its check.
int tk2_v1_dungeon_c_light_flags4_record_floor_receipt(const Tk2Dungeon *d, const Tk2GdatLoader *l,
                                                       int map, int x, int y, uint32_t tick,
                                                       Tk2LightSquareReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!square_ok(d, map, x, y) || !loader_ok(l) || !d->graph_valid) return 0;
    const int t0 = tk2_v1_dungeon_get_tile_raw(d, map, x, y);
    const int first = tk2_v1_dungeon_get_first_thing(d, map, x, y);
    uint8_t list[16];
    const int n_list = tk2_v1_dungeon_get_map_floor_gfx_list(d, map, list, 16);
    if (t0 >= 32 || first == -1 || n_list < 0) return 0;
    uint32_t t = kNone, check = 0;
    for (int link = first, n = 0; link != TK2_LINK_END; ++n) {
        const uint8_t *r = rec(d, link);
        if (n >= 256 || link == TK2_LINK_FREE || !r || db_of(link) >= 4) return 0;
        const uint16_t w1 = w16(d, r + 2);
        if (db_of(link) == 3 && rec_size(d, link) >= 6 && w16(d, r + 4) >= 4096) {
            const uint16_t w2 = w16(d, r + 4);
            const int type = w1 & 0x7F, ordinal = w2 >> 12;
            // Refuses the actuators whose picture would depend on direction or state, along with
            // ordinals beyond the map's floor list.
            if (type == 39 || ((type == 44 || type == 50) && (w2 & 1)) || ordinal > n_list) return 0;
            t = list[ordinal - 1];
            check = kFloorTag ^ ((t << 16) | (uint32_t)link);
        } else if (db_of(link) == 2 && ((w1 >> 1) & 3) == 1 && (w1 >> 12) != 3) {
            // Of the texts let in by the test above, the top five bits must be 0 or 5. Values 6
            // and 7 were passed over there, since both have 3 in the top four bits.
            if (w1 >= 2048 && (w1 >> 11) != 5) return 0;
            const uint32_t dd = (w1 >> 3) & 0xFF;
            uint16_t frame = 0;
            if ((w1 >> 11) == 5 && !(w1 & 1)) {
                check = kFloorTag ^ ((dd << 16) | (uint32_t)link);
            } else if (!tk2_v1_c_light_floor_frame(l, (int)dd, tick, (uint16_t)link, &frame, &check)) {
                return 0;
            }
            t = dd + 2560u * frame;
        }
        const int next = w16(d, r);
        if (next == link) return 0;
        link = next;
    }
    uint16_t u = 0, v = 0;
    // A low byte of 255 means no ornament was found. word clears its output first, so a missing
    // entry leaves u or v at 0.
    if ((t & 0xFF) != 255) {
        word(l, kWallOrnaments, (int)(t & 0xFF), 248, &u);
        if (u) word(l, kWallOrnaments, (int)(t & 0xFF), 99, &v);
    }
    start(out, map, x, y, t0, 0, first);
    out->graphics = (uint16_t)t;
    out->ornament = u;
    out->frame = v;
    out->kind = 4;
    // Bit 15 of u withholds the flag while v is 0 and the graphics number is below 256: u 0x8005
    // with v 0 gives 0 for graphics 7 and 1 for graphics 2567.
    out->flag = (u & 0x7FFF) && !((u & 0x8000) && v == 0 && t < 256) ? 1 : 0;
    out->check = check;
    return 1;
}

// Takes the animated frame if there is one. Otherwise it answers with frame 1, provided the
// ornament has neither a word nor a nonempty text under entry 13; having either without a usable
// frame is a failure.
int tk2_v1_c_light_floor_frame(const Tk2GdatLoader *l, int ornament, uint32_t tick, uint16_t link,
                               uint16_t *out_frame, uint32_t *out_check) {
    if (out_frame) *out_frame = 0;
    if (out_check) *out_check = 0;
    if (!loader_ok(l) || !out_frame || !out_check || ornament < 0 || ornament > 255) return 0;
    if (animation(l, ornament, tick, 0, out_frame, out_check)) return 1;
    int16_t w = 0;
    uint64_t size = 0;
    const uint8_t *text = tk2_v1_asset_load_text_sized(l, kFloorOrnaments, ornament, 13, &size);
    if (tk2_v1_asset_load_word_value(l, kFloorOrnaments, ornament, 13, &w) || (text && size && text[0]))
        return 0;
    *out_frame = 1;
    *out_check = ((uint32_t)link | (uint32_t)ornament << 16) ^ kStillTag;
    return 1;
}

int tk2_v1_dungeon_c_light_tile_ornament_receipt(const Tk2LightSquareReceipt *r, const Tk2GdatLoader *l,
                                                 int step, int flags, Tk2LightPowerReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!r || !loader_ok(l) || !r->ok || (r->light_class != 1 && r->light_class != 2) ||
        r->link != 0xFFFF || step < 0 || step > 8 || flags < 0 || flags > 7)
        return 0;
    // An absent ornament drops the lookup bit, so the call succeeds with power 0 where the word
    // lookup might fail it.
    if ((r->ornament & 0xFF) == 255) flags &= ~1;
    return power(r, l, step, flags, false, 0, out);
}

// Needs a class 1 receipt of a type 5 square whose link is in database 1. Unlike the tile version
// it refuses ornament 255, and it can use the scaled loss table.
int tk2_v1_dungeon_c_light_teleporter_ornament_receipt(const Tk2LightSquareReceipt *r,
                                                       const Tk2GdatLoader *l, int step, int flags,
                                                       int scaled, int scale_step,
                                                       Tk2LightPowerReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!r || !loader_ok(l) || !r->ok || r->light_class != 1 || (r->tile >> 5) != 5 ||
        r->link > 0xFFFD || db_of(r->link) != 1 || r->ornament == 255 || step < 0 || step > 8 ||
        flags < 0 || flags > 7 || scaled < 0 || scaled > 1 || scale_step < 0 || scale_step > 5)
        return 0;
    return power(r, l, step, flags, scaled == 1, scale_step, out);
}

int tk2_v1_dungeon_stone_room_input_receipt(const Tk2Dungeon *d, int map, int direction, int x, int y,
                                            Tk2StoneRoomInputReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!square_ok(d, map, x, y) || direction < 0 || direction > 3) return 0;
    const int t = tk2_v1_dungeon_get_tile_raw(d, map, x, y);
    out->direction = (uint32_t)direction;
    out->x = x, out->y = y;
    out->tile = (uint8_t)t;
    out->square_type = (uint8_t)(t >> 5);
    out->first = tk2_v1_dungeon_get_first_thing(d, map, x, y);
    for (int i = 0; i < 4; ++i) {
        // Picks a tile bit for each side, turned with the direction: facing 0 the four sides read
        // bits 3, 2, 1 and 0, facing 1 they read 2, 1, 0 and 3. The stored value is the bit
        // itself, such as 8, not 1.
        out->side[i] = (uint8_t)(t & (1 << ((3 - direction - i) & 3)));
        const int dir = (direction + i) & 3;
        const int nx = x + kDx[dir], ny = y + kDy[dir];
        // A square on the map's edge lacks a neighbour and is refused. The fields filled so far
        // remain, with ok still 0.
        if (!square_ok(d, map, nx, ny)) return 0;
        out->neighbour[i] = (uint8_t)tk2_v1_dungeon_get_tile_raw(d, map, nx, ny);
    }
    out->ok = 1;
    return 1;
}

int tk2_v1_dungeon_stone_room_base_cell(const Tk2StoneRoomInputReceipt *in, Tk2StoneRoomCell *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!in || !in->ok) return 0;
    out->ok = 1;
    out->square_type = in->square_type;
    out->tile = in->tile;
    out->a = out->b = 0xFFFF;
    out->c = 0;
    return 1;
}

const char *tk2_v1_dungeon_source_evidence(void) {
    return "Title C dungeon: map descriptors, column table, thing list, sixteen record\n"
           "tables and the text block; squares of one tile byte; the light classes of\n"
           "floors, pits, teleporters, doors and stairs from the records on them.\n";
}

const char *tk2_v1_TK2_ARRANGE_DUNGEON_source_evidence(void) {
    return "Title C dungeon arrangement: paired teleporters numbered and merged, text,\n"
           "actuator and door flags, creature homes and carried cells, squares marked\n"
           "beside texts and actuators and below open pits. Its receipt covers only the\n"
           "fixed header inputs.\n";
}
