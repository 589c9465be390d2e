// Fuzzes title B's Atari ST square pass: a fuzzer-chosen placement block
// (graphics item 558 comes from the player's media, made to pass its table
// checks when asked), a small world of fuzzer-chosen squares, thing lists
// (cycles included), records, live slots and random values, and pictures
// of fuzzer-chosen sizes, through every scheduled square and door side,
// every wall-ornament position, the alcoves, the door panels and the
// ceiling pits. The view rows and every picture are allocated to their
// exact sizes.
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "gameview/compositor/rqz/rqz_atari_st_pass_m11.h"

namespace {

// Both maps are 7 by 7 and relative_square puts the party at (3, 3), so a look three squares ahead
// ends exactly on the grid's edge.
constexpr int kW = 7, kH = 7, kThings = 24;

// Backing store for the callbacks, which reach it through the source's user pointer. They share
// one cursor with the set-up code, so adding, removing or moving a single read changes the values
// of the reads after it.
struct World {
    const uint8_t *data = nullptr;
    size_t size = 0;
    size_t cursor = 0;
    uint8_t squares[2][kW][kH] = {};
    uint16_t first[2][kW][kH] = {};
    uint16_t ids[kThings] = {};
    uint16_t next[kThings] = {};
    uint8_t records[kThings][16] = {};
    uint8_t ornament_indices[32] = {};
    std::map<int32_t, std::vector<uint8_t>> pictures;
    std::map<int32_t, int32_t> widths, heights;
    int32_t facing = 0;
    // Borrowed from the item vector in the entry point, which must stay alive and keep its size
    // while pictures can be asked for.
    const uint8_t *item = nullptr;

    // The stream wraps round instead of ending, so a short input still fills the whole world; an
    // empty one gives zeros and avoids a modulo by zero.
    uint8_t byte() { return size ? data[cursor++ % size] : 0; }
    // Ids may repeat, and the lowest index then answers for all its duplicates.
    int find(uint16_t thing) const {
        for (int i = 0; i < kThings; ++i)
            if (ids[i] == thing) return i;
        return -1;
    }
};

World &of(void *u) { return *static_cast<World *>(u); }

// The size the pass expects of a picture, read from the block the way its
// plans read it, so that the drawing itself is reached; 0 when unknown.
bool expected_size(const World &t, int32_t g, uint8_t choice, int32_t *w, int32_t *h) {
    const uint8_t *m = t.item;
    if (g >= 74 && g <= 77) {
        *w = *h = 32;
        return true;
    }
    if (g >= 348 && g <= 350) {
        static const int32_t dims[3][2] = {{160, 111}, {128, 97}, {160, 91}};
        *w = dims[g - 348][0];
        *h = dims[g - 348][1];
        return true;
    }
    // Each of the 14 six-byte entries covers three pictures and stores half the width. With p[0] =
    // 4, p[2] = 17 and p[3] = 21, pictures 320 to 322 are 34 by 21. The first matching entry wins.
    if (g >= 316 && g <= 347) {
        for (int a = 0; a < 14; ++a) {
            const uint8_t *p = m + 1558 + 6 * a;
            if (g >= 316 + p[0] && g <= 318 + p[0]) {
                *w = 2 * p[2];
                *h = p[3];
                return true;
            }
        }
    }
    if (g >= 360 && g <= 445) {
        for (int a = 0; a < 85; ++a) {
            const uint8_t *e = m + 1642 + 6 * a;
            if (g == 360 + e[0] || g == 361 + e[0]) {
                *w = 2 * e[2];
                *h = e[3];
                return true;
            }
        }
    }
    if (g >= 446 && g <= 562) {
        for (int type = 0; type < 27; ++type) {
            const uint8_t *c = m + 832 + 12 * type;
            // Bytes 0 and 1 are a big-endian offset from 446, and up to four pictures follow from
            // there as poses 0 to 3.
            const int32_t pose = g - 446 - (c[0] << 8 | c[1]);
            if (pose >= 0 && pose <= 3) {
                // Pose 0 takes the size pair at bytes 4 and 5. For the others the choice picks the
                // pair: k = 1 gives bytes 6 and 7, k = 2 goes back to 4 and 5, and k = 3 gives 8
                // and 9. A choice of 2 therefore ends at bytes 8 and 9.
                const int32_t k = pose == 0 ? 0 : 1 + choice % 3;  // front, side, back or attack sizes
                *w = 2 * c[4 + 2 * (k == 2 ? 0 : k == 3 ? 2 : k)];
                *h = c[5 + 2 * (k == 2 ? 0 : k == 3 ? 2 : k)];
                // Both sizes are already written when this is false, and the caller ignores the
                // result, so a zero side reaches the picture as it is.
                return *w > 0 && *h > 0;
            }
        }
    }
    // Nothing has been written on this path, so the caller's own random size stands.
    return false;
}

// Forces selected table bytes into range, in place and before anything reads them. The highest
// byte touched is 3220, so the block must be longer than that.
void sanitise(std::vector<uint8_t> &b) {
    // Gives multiples of ten from 0 to 150: 37 becomes 5, then 50.
    for (int i = 0; i < 32; ++i) b[1518 + i] = (uint8_t)((b[1518 + i] % 16) * 10);
    for (int i = 0; i < 16; ++i) {
        b[3090 + i] = (uint8_t)((b[3090 + i] % 16) * 10);
        b[3106 + i] = (uint8_t)((b[3106 + i] % 16) * 10);
    }
    for (int a = 0; a < 85; ++a) {
        uint8_t *e = &b[1642 + 6 * a];
        // A result of 0 to 85 keeps the entry's first picture within 360 to 445, the range
        // expected_size looks up here.
        e[0] %= 86;
        // Setting the low bit rules out an empty side: 0 becomes 1 and 42 becomes 43.
        e[2] = (uint8_t)(e[2] | 1);
        e[3] = (uint8_t)(e[3] | 1);
        e[5] %= 3;
    }
    for (int i = 0; i < 9; ++i) {
        b[3136 + i] %= 3;
        b[3212 + i] %= 6;
    }
    for (int i = 0; i < 60; ++i) b[3146 + i] %= 8;
    const uint8_t scales[7] = {13, 16, 19, 22, 25, 28, 32};
    std::memcpy(&b[1494], scales, 7);
    for (int a = 0; a < 14; ++a) {
        uint8_t *p = &b[1558 + 6 * a];
        p[0] &= 31;
        p[1] %= 157;
        p[2] = (uint8_t)(p[2] | 1);
        p[3] = (uint8_t)(p[3] | 1);
    }
    for (int i = 0; i < 150; ++i) {
        b[1156 + 2 * i] %= 224;
        b[1156 + 2 * i + 1] %= 137;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The first 64 bytes are switches and the rest is the world's stream, which is empty at
    // exactly 64 bytes.
    if (size < 64) return 0;
    World w;
    w.data = data + 64;
    w.size = size - 64;
    const uint8_t *head = data;
    std::vector<uint8_t> item(4720);
    // Indexes the stream directly and leaves the cursor at 0, so the squares below start again
    // from the same bytes as the block.
    for (size_t i = 0; i < item.size(); ++i) item[i] = w.size ? w.data[i % w.size] : 0;
    if (head[0] & 1) sanitise(item);
    w.facing = head[1] & 3;
    w.item = item.data();
    for (int m = 0; m < 2; ++m)
        for (int x = 0; x < kW; ++x)
            for (int y = 0; y < kH; ++y) {
                // With head[7] odd, a byte on map 0 whose top bit is clear gains 0x20: 0x05
                // becomes 0x25, while 0x85 stays.
                w.squares[m][x][y] = w.byte();
                // Mostly open squares on the party's level, when asked.
                if (m == 0 && (head[7] & 1) && (w.squares[m][x][y] & 0x80) == 0) w.squares[m][x][y] |= 0x20;
                w.first[m][x][y] = 0xFFFE;
            }
    for (int i = 0; i < kThings; ++i) {
        const uint8_t a = w.byte(), b = w.byte();
        // The mask clears bits 4 to 9, so no id can equal the list end 0xFFFE.
        w.ids[i] = (uint16_t)((a << 8 | b) & 0xFC0F);  // index 0-15
        for (uint8_t &r : w.records[i]) r = w.byte();
        // Links run forward only: a cycle would only make the walks hit
        // their bounds, slowly.
        const uint8_t link = w.byte();
        w.next[i] = link > i && link < kThings ? w.ids[link] : 0xFFFE;
    }
    for (int m = 0; m < 2; ++m)
        for (int x = 0; x < kW; ++x)
            for (int y = 0; y < kH; ++y) {
                // Needs the finished ids. Values 24 to 31 leave the square empty, and several
                // squares may share one first thing.
                const uint8_t f = w.byte() % 32;
                if (f < kThings) w.first[m][x][y] = w.ids[f];
            }
    for (uint8_t &o : w.ornament_indices) o = w.byte();
    uint8_t aspects[180];
    for (uint8_t &a : aspects) a = (uint8_t)(w.byte() % 90);
    uint8_t weapon_classes[8];
    for (uint8_t &c : weapon_classes) c = (uint8_t)(w.byte() % 16);

    std::vector<M11RqzAtariGroupSlot> groups(head[2] % 4);
    for (M11RqzAtariGroupSlot &g : groups) {
        // A braced list is evaluated from left to right, so the stream bytes land in the fields in
        // a fixed order.
        g = {1, w.ids[w.byte() % kThings], 0, w.byte() % kW, w.byte() % kH, w.byte(), w.byte(), {}};
        for (uint8_t &a : g.aspects) a = w.byte();
    }
    std::vector<M11RqzAtariProjectileSlot> projectiles(head[3] % 4);
    for (M11RqzAtariProjectileSlot &p : projectiles)
        p = {1, (uint16_t)(w.byte() % 16), 0, w.byte() % kW, w.byte() % kH, w.byte() & 3, w.byte() & 3,
             {w.byte(), w.byte()}, w.ids[w.byte() % kThings], w.byte() & 1};
    std::vector<M11RqzAtariExplosionSlot> explosions(head[4] % 4);
    for (M11RqzAtariExplosionSlot &e : explosions)
        e = {1, (uint16_t)(w.byte() % 16), w.byte() & 127, 0, w.byte() % kW, w.byte() % kH, w.byte() & 1,
             w.byte(), w.byte() & 1, w.byte()};

    M11RqzAtariPassSource s{};
    s.metadata = item.data();
    s.metadata_size = item.size();
    s.facing = w.facing;
    s.fluxcages_suppressed = head[5] & 1;
    s.projectiles = projectiles.data();
    s.projectile_count = (int32_t)projectiles.size();
    s.explosions = explosions.data();
    s.explosion_count = (int32_t)explosions.size();
    s.groups = groups.data();
    s.group_count = (int32_t)groups.size();
    // An even head[6] withholds the table, so the pass also runs without one.
    s.object_aspects = (head[6] & 1) ? aspects : nullptr;
    s.weapon_classes = weapon_classes;
    s.weapon_class_count = 8;
    s.user = &w;
    s.relative_square = [](void *u, int32_t forward, int32_t lateral, int32_t *map, int32_t *x, int32_t *y) {
        World &t = of(u);
        // Facing 0 looks towards smaller y, and lateral counts to the right. Facing 1 with forward
        // 2 and lateral -1 gives x = 5, y = 2.
        static const int dx[4] = {0, 1, 0, -1}, dy[4] = {-1, 0, 1, 0};
        const int f = t.facing, r = (t.facing + 1) & 3;
        *map = 0;
        *x = 3 + forward * dx[f] + lateral * dx[r];
        *y = 3 + forward * dy[f] + lateral * dy[r];
        // The map and coordinates are already set when an outside square returns -1.
        if (*x < 0 || *y < 0 || *x >= kW || *y >= kH) return -1;
        return (int32_t)t.squares[0][*x][*y];
    };
    s.square = [](void *u, int32_t map, int32_t x, int32_t y) -> int32_t {
        if (map < 0 || map > 1 || x < 0 || y < 0 || x >= kW || y >= kH) return -1;
        return of(u).squares[map][x][y];
    };
    s.level_change = [](void *, int32_t map, int32_t x, int32_t y, int32_t delta, int32_t *om, int32_t *ox,
                        int32_t *oy) {
        // The one link between levels runs from map 0 to the same square of map 1.
        if (map != 0 || delta != -1) return 0;
        *om = 1;
        *ox = x;
        *oy = y;
        return 1;
    };
    s.first_thing = [](void *u, int32_t map, int32_t x, int32_t y) -> uint16_t {
        if (map < 0 || map > 1 || x < 0 || y < 0 || x >= kW || y >= kH) return 0xFFFE;
        return of(u).first[map][x][y];
    };
    s.next_thing = [](void *u, uint16_t thing) -> uint16_t {
        const int i = of(u).find(thing);
        return i < 0 ? 0xFFFE : of(u).next[i];
    };
    s.thing_record = [](void *u, uint16_t thing, int32_t *size) -> const uint8_t * {
        const int i = of(u).find(thing);
        *size = i < 0 ? 0 : 16;
        return i < 0 ? nullptr : of(u).records[i];
    };
    s.object_info = [](void *u, uint16_t thing, int32_t *info) {
        const int i = of(u).find(thing);
        if (i < 0) return 0;
        *info = of(u).records[i][2] % 200;
        return 1;
    };
    s.door_is_facing = [](void *, int32_t square) { return square & 1; };
    // Types run from 0 to 29, past the 27 entries expected_size reads, and counts from 0 to 5.
    s.group_info = [](void *u, uint16_t thing, int32_t *type, int32_t *count) {
        const int i = of(u).find(thing);
        if (i < 0) return 0;
        *type = of(u).records[i][4] % 30;
        *count = of(u).records[i][5] % 6;
        return 1;
    };
    s.replacement_palette = [](void *u, int32_t, uint8_t map[16]) {
        // Replaces one of the 16 entries with any byte, so colours above 15 occur too.
        map[of(u).byte() & 15] = of(u).byte();
        return 1;
    };
    s.random_mod = [](void *u, int32_t n) { return n > 0 ? (int32_t)(of(u).byte() % n) : -1; };
    // Only one byte is drawn, so mask bits above the low eight always give 0.
    s.random_mask = [](void *u, int32_t mask) { return (int32_t)(of(u).byte() & mask); };
    s.random_bit = [](void *u) { return (int32_t)(of(u).byte() & 1); };
    // A picture is made on its first request and kept, so later requests return the same pixels
    // and size. Map nodes do not move on insertion, so pointers handed out earlier stay valid.
    s.picture = [](void *u, int32_t g, const uint8_t **px, int32_t *pw, int32_t *ph) {
        World &t = of(u);
        auto it = t.pictures.find(g);
        if (it == t.pictures.end()) {
            const uint8_t shape = t.byte();
            // A refusal is not remembered: the same picture may be supplied on a later request.
            if (shape == 0) return 0;
            // Shape 0x25 gives width 32 with no extra, as bit 2 is set; bit 3 is clear, so
            // expected_size may replace the size, with choice 2.
            int32_t width = 16 * (1 + (shape & 3)) + ((shape & 4) ? 0 : 2 * (t.byte() % 40));
            int32_t height = 1 + t.byte() % 140;
            if ((shape & 8) == 0) expected_size(t, g, shape >> 4, &width, &height);
            std::vector<uint8_t> pixels((size_t)width * height);
            for (uint8_t &p : pixels) p = t.byte();
            t.widths[g] = width;
            t.heights[g] = height;
            it = t.pictures.emplace(g, std::move(pixels)).first;
        }
        *px = it->second.data();
        *pw = t.widths[g];
        // The size comes from the fuzzed item table and may be empty: the
        // drawers get it as it is, never a size worked out from it.
        *ph = t.heights[g];
        return 1;
    };
    s.map_ornaments = [](void *u, int32_t, M11RqzAtariMapOrnaments *out) {
        // Each call draws fresh numbers, so two calls for the same map can differ.
        World &t = of(u);
        *out = {t.byte() % 32, t.byte() % 32, t.ornament_indices, t.byte(), t.byte(), t.byte()};
        return 1;
    };
    // Ranges from -8 to 247, so negative graphics are offered as well.
    s.door_panel_graphic = [](void *u, int32_t, int32_t, int32_t) { return (int32_t)of(u).byte() - 8; };
    // Reports success without drawing.
    s.blit = [](void *, uint8_t *, int32_t, int32_t, int32_t) { return 1; };

    std::vector<uint8_t> view((size_t)224 * 136, 5);
    // These 45 calls and the loops below share one view and one cursor, so each draws over what
    // came before.
    for (int32_t id = 114; id <= 128; ++id)
        for (int32_t side = 0; side <= 2; ++side) m11_rqz_atari_st_draw_scheduled_cell(&s, view.data(), id, side);
    for (int32_t position = 0; position <= 13; ++position) {
        // Positions 0 to 3 are three squares ahead, 4 to 7 two, 8 to 11 one, and 12 and 13 none.
        // Position 7 gives forward 2, lateral 0.
        const int32_t forward = 3 - position / 4, lateral = position % 3 - 1;
        m11_rqz_atari_st_draw_wall_ornament(&s, view.data(), forward, lateral, position);
        m11_rqz_atari_st_draw_ceiling_pit(&s, position, forward, lateral, view.data());
        M11RqzAtariDoorPanel panel{};
        m11_rqz_atari_st_resolve_door_panel(&s, forward, lateral, position % 3, &panel);
    }
    for (int32_t forward = 0; forward <= 3; ++forward)
        for (int32_t lateral = -1; lateral <= 1; ++lateral)
            m11_rqz_atari_st_draw_alcove_objects(&s, view.data(), forward, lateral);
    return 0;
}
