// Title B's Atari ST square pass over a stand-in of the title's runtime: a
// small dungeon written by the dungeon builder, live slots for groups,
// projectiles and explosions, a scripted random generator and synthetic
// pictures, with the placement tables of a synthetic graphics item 558.
#include "gameview/compositor/rqz/rqz_atari_st_pass_m11.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <map>
#include <string>
#include <vector>

#include "shared/formats/asset_loader_m11.h"
#include "gameview/compositor/frame_compositor_m11.h"
#include "gameview/game_view_m11.h"
#include "support/golden.h"
#include "support/loaded_dungeon.h"
#include "support/media009_graphics.h"
#include "support/owned_game_view.h"
#include "support/png_image.h"
#include "gameview/compositor/rqz/rqz_atari_st_runtime_m11.h"
#include "gameview/compositor/rqz/rqz_atari_st_view_m11.h"
#include "gameview/compositor/rqz/rqz_runtime_queries_m11.h"
#include "gameview/compositor/status_queries_m11.h"
#include "tk1/rules/tk1_creature_ai.h"
#include "tk1/world/tk1_dungeon_access.h"
#include "shared/formats/tk1_dungeon_header.h"

namespace {

// Draws dungeon squares into a 224 x 136 view of colour indices and checks the pixels, the
// pictures asked for, the random draws and the click rectangles. StandIn holds a built dungeon
// with its slots, pictures and scripted random numbers, and its source() exposes them to the pass
// as callbacks. RunningGame installs those same callbacks as the game's runtime queries, so the
// pass can also be reached by binding it to a game view; both routes are compared with one golden
// image. A test edits the builder first, then calls load(), fills slots and pictures, and takes
// the source or builds the RunningGame last. Click bounds, the wall ornament zone and the query
// tables are shared by the whole process, so they are cleared or reset around their use.
constexpr int kViewW = 224, kViewH = 136;
// Byte offsets into the serialised item. The 12-byte creature records for types 0 to 26 run from
// 832 to 1155, right up to the object points, which a test further down copies from 1156.
constexpr int kCreatureCoordinates = 264, kCreatureAspects = 832;
constexpr int kProjectileScales = 1494, kProjectileAspects = 1558;

// The first creature type of the quarter-square size.
int quarter_creature_type() {
    // A type qualifies when the low two attribute bits are zero. The result is -1 if no profile
    // does, which the golden test asserts against before it uses the creature.
    for (int t = 0; t <= 26; ++t) {
        const Tk1CreatureProfile *p = CREATURE_GetProfile_Compat(t);
        if (p && (p->attributes & 3) == 0) return t;
    }
    return -1;
}

// Item 558 with title A's standard object tables, valid projectile tables
// (aspect a: picture offset 5, 4 bytes x 6 rows, never rotated) and
// creature tables for `creature` (picture 446, 12 bytes x 20 rows, set 0,
// transparent colour 0; every creature point (150, 90)).
std::vector<uint8_t> item_558(int creature) {
    gktest::Media009Item558 item = gktest::Media009Item558::standard();
    // D1C's far left and near right cells apart from the rest.
    item.object_points[0][6][0][0] = 60;
    // The indices read as set, square, cell and coordinate. Square 6 is D1C, and its cells 0 and 2
    // are the far left and near right ones when the party faces north.
    item.object_points[0][6][0][1] = 80;
    item.object_points[0][6][2][0] = 130;
    item.object_points[0][6][2][1] = 115;
    // bytes() serialises the struct, so the changes to object_points have to come before it. From
    // here on the tables are patched in the serialised form.
    std::vector<uint8_t> b = item.bytes();
    const uint8_t scales[7] = {13, 16, 19, 22, 25, 28, 32};
    std::memcpy(&b[kProjectileScales], scales, 7);
    for (int a = 0; a < 14; ++a) {
        // Widths here are in bytes and cover two pixels each: 4 bytes a row go with the 8 x 6
        // projectile picture 321, as the creature's 12 bytes do with the 24 x 20 picture 446.
        const uint8_t aspect[6] = {5, 0, 4, 6, 0, 3};
        std::memcpy(&b[kProjectileAspects + 6 * a], aspect, 6);
    }
    // 165 pairs of x and y fill bytes 264 to 593. With one point for all of them, a creature's
    // place in the view does not depend on which entry the pass picks.
    for (int i = 0; i < 3 * 11 * 5; ++i) {
        b[kCreatureCoordinates + 2 * i] = 150;
        b[kCreatureCoordinates + 2 * i + 1] = 90;
    }
    // Clearing the record gives the set and the transparent colour their 0. The two bytes written
    // afterwards are the width in bytes and the height in rows.
    uint8_t *c = &b[kCreatureAspects + 12 * creature];
    std::memset(c, 0, 12);
    c[4] = 12;
    c[5] = 20;
    return b;
}

// One byte per pixel, w x h of them in rows. The pass gets a bare pointer to the pixels, which
// stays good while the entry is in the map; installing the same number again replaces them.
struct Pic {
    std::vector<uint8_t> pixels;
    int32_t w = 0, h = 0;
};

// Party at (2, 4) of a 5 x 6 corridor map facing north: D1C is (2, 3), D0C
// (2, 4). Map 1 lies one level above map 0, square for square.
struct StandIn {
    // Takes the squares and things before load(). The callbacks read the dungeon through d, which
    // is null until load() has built it from this builder.
    gktest::DungeonBuilder b;
    std::unique_ptr<gktest::LoadedDungeon> d;
    std::vector<uint8_t> item;
    std::map<int32_t, Pic> pictures;
    // Picture numbers in the order they were asked for, including those that were not found and
    // repeats of the same number.
    std::vector<int32_t> loads;
    // Indexed by an object's info index, giving its aspect.
    uint8_t aspects[180] = {};
    std::vector<M11RqzAtariGroupSlot> groups;
    std::vector<M11RqzAtariProjectileSlot> projectiles;
    std::vector<M11RqzAtariExplosionSlot> explosions;
    std::vector<std::string> randoms;  // "mod 4", "mask 63", "bit"
    // Answers handed out from the front, whatever kind of draw is made. Once they run out each
    // draw gets 0.
    std::vector<int32_t> random_values;
    std::vector<std::vector<int32_t>> blits;  // graphic, box, flip
    // The index pointer stays null here and is filled in when the pass asks, so a test may still
    // reassign ornament_indices.
    M11RqzAtariMapOrnaments ornaments{0, 2, nullptr, 4, 5, 0};
    std::vector<uint8_t> ornament_indices = {5, 1};  // ordinal 2 an alcove
    int32_t party_x = 2, party_y = 4, facing = 0;
    int creature = quarter_creature_type();

    // Map 0 is put on level 1 and map 1 on level 0: the smaller level is the upper one, which is
    // why going up from map 0 is a step of -1.
    StandIn() {
        for (int m = 0; m < 2; ++m) {
            b.add_map(5, 6, m == 0 ? 1 : 0);
            for (int x = 0; x < 5; ++x)
                for (int y = 0; y < 6; ++y) b.set_square(m, x, y, TK1_ELEMENT_CORRIDOR);
        }
        b.set_party(party_x, party_y, facing);
        item = item_558(creature);
        // Aspects stay within 0 to 84. Info index 90 gets 90 % 85 = 5, so a test installs that
        // object's picture as 360 + 5 % 80 = 365.
        for (int i = 0; i < 180; ++i) aspects[i] = (uint8_t)(i % 85);
    }
    void load() { d = std::make_unique<gktest::LoadedDungeon>(b); }
    // The seed varies the pattern, so pictures of one size can be told apart. This may be called
    // after source(), because the picture callback searches the map at each request.
    void picture(int32_t g, int32_t w, int32_t h, int seed) {
        pictures[g] = Pic{gktest::media009_pattern(w, h, seed), w, h};
    }

    static StandIn &of(void *u) { return *static_cast<StandIn *>(u); }

    // The result borrows pointers into this object and copies the counts. Items and slots must
    // therefore be complete before the call: a later push_back could move a vector's storage and
    // would not change the count. The StandIn must outlive the result.
    M11RqzAtariPassSource source() {
        M11RqzAtariPassSource s{};
        s.metadata = item.data();
        s.metadata_size = item.size();
        s.map = 0;
        s.facing = facing;
        s.projectiles = projectiles.data();
        s.projectile_count = (int32_t)projectiles.size();
        s.explosions = explosions.data();
        s.explosion_count = (int32_t)explosions.size();
        s.groups = groups.data();
        s.group_count = (int32_t)groups.size();
        s.object_aspects = aspects;
        s.user = this;
        s.relative_square = [](void *u, int32_t forward, int32_t lateral, int32_t *map, int32_t *x, int32_t *y) {
            StandIn &t = of(u);
            // Steps for north, east, south and west, with y growing southwards; the lateral step
            // uses the direction one turn to the right. From (2, 4) facing east, forward 1 gives
            // (3, 4) and lateral 1 gives (2, 5). The coordinates are written even when the square
            // lies off the map and -1 is returned.
            static const int dx[4] = {0, 1, 0, -1}, dy[4] = {-1, 0, 1, 0};
            const int f = t.facing & 3, r = (t.facing + 1) & 3;
            *map = 0;
            *x = t.party_x + forward * dx[f] + lateral * dx[r];
            *y = t.party_y + forward * dy[f] + lateral * dy[r];
            return square_at(t, 0, *x, *y);
        };
        s.square = [](void *u, int32_t map, int32_t x, int32_t y) { return square_at(of(u), map, x, y); };
        s.level_change = [](void *, int32_t map, int32_t x, int32_t y, int32_t delta, int32_t *om, int32_t *ox,
                            int32_t *oy) {
            // Only the step up from map 0 is answered, at the same x and y. Any other request is
            // refused and leaves the outputs untouched.
            if (map != 0 || delta != -1) return 0;
            *om = 1;
            *ox = x;
            *oy = y;
            return 1;
        };
        s.first_thing = [](void *u, int32_t map, int32_t x, int32_t y) {
            StandIn &t = of(u);
            return F0511_DUNGEON_GetSquareFirstThing_Compat(&t.d->h, &t.d->t, map, x, y);
        };
        s.next_thing = [](void *u, uint16_t thing) { return F0512_DUNGEON_GetThingNext_Compat(&of(u).d->t, thing); };
        s.thing_record = [](void *u, uint16_t thing, int32_t *size) -> const uint8_t * {
            const int type = tk1_thing_type(thing);
            *size = tk1_thing_record_size(type);
            return tk1_thing_stored_record(&of(u).d->t, type, tk1_thing_index(thing));
        };
        s.object_info = [](void *u, uint16_t thing, int32_t *info) {
            *info = tk1_v1_dungeon_get_object_info_index_pc34(&of(u).d->t, thing);
            // A negative info index means the thing has no object info. It has been written to the
            // output by then, so the return value is what tells.
            return *info >= 0 ? 1 : 0;
        };
        s.door_is_facing = [](void *, int32_t square) { return (square & 8) == 0 ? 1 : 0; };
        s.group_info = [](void *u, uint16_t thing, int32_t *type, int32_t *count) {
            // Thing type 4 is the group. Byte 4 of its record is the creature type, and bits 5 and
            // 6 of byte 14 hold the number of creatures less one: 0x20 gives 1 + 1 = 2.
            const uint8_t *r = tk1_thing_stored_record(&of(u).d->t, 4, tk1_thing_index(thing));
            if (!r) return 0;
            *type = r[4];
            *count = ((r[14] >> 5) & 3) + 1;
            return 1;
        };
        // Each draw is logged with its kind and limit before it is answered, so a test can check
        // the order of the draws as well as their results.
        s.random_mod = [](void *u, int32_t n) { return next_random(of(u), "mod " + std::to_string(n)); };
        s.random_mask = [](void *u, int32_t mask) { return next_random(of(u), "mask " + std::to_string(mask)); };
        s.random_bit = [](void *u) { return next_random(of(u), "bit"); };
        s.picture = [](void *u, int32_t g, const uint8_t **px, int32_t *w, int32_t *h) {
            StandIn &t = of(u);
            // Logged before the lookup, so a request for a picture that was not installed is
            // counted too.
            t.loads.push_back(g);
            auto it = t.pictures.find(g);
            if (it == t.pictures.end()) return 0;
            *px = it->second.pixels.data();
            *w = it->second.w;
            *h = it->second.h;
            return 1;
        };
        s.map_ornaments = [](void *u, int32_t map, M11RqzAtariMapOrnaments *out) {
            StandIn &t = of(u);
            if (map != 0) return 0;
            *out = t.ornaments;
            out->indices = t.ornament_indices.data();
            return 1;
        };
        s.door_panel_graphic = [](void *, int32_t, int32_t type, int32_t depth_class) {
            // Puts the type in the tens and the depth class in the units, so both can be read back
            // from the number: type 1 at depth class 1 is 111.
            return 100 + 10 * type + depth_class;
        };
        s.blit = [](void *u, uint8_t *, int32_t g, int32_t box, int32_t flip) {
            // Records the request and leaves the view alone, so tests of graphics drawn this way
            // look at blits and not at pixels.
            of(u).blits.push_back({g, box, flip});
            return 1;
        };
        return s;
    }

    static int32_t square_at(StandIn &t, int32_t map, int32_t x, int32_t y) {
        // The map has to be checked before its descriptor is read. Squares lie column by column,
        // so in a map of height 6 square (2, 3) is byte 2 * 6 + 3 = 15; anything outside gives -1.
        if (map < 0 || map >= t.d->h.map_count) return -1;
        const Tk1MapDescriptor &m = t.d->h.maps[map];
        if (x < 0 || y < 0 || x >= m.width || y >= m.height) return -1;
        return t.d->h.map_squares[map].bytes[x * m.height + y];
    }
    static int32_t next_random(StandIn &t, const std::string &what) {
        t.randoms.push_back(what);
        // Tests that do not care about chance can leave the script empty and get 0 throughout.
        if (t.random_values.empty()) return 0;
        const int32_t v = t.random_values.front();
        t.random_values.erase(t.random_values.begin());
        return v;
    }
};

std::vector<uint8_t> background() {
    // A chequer of colours 1 and 2 in 16-pixel squares: (0, 0) is 1 and (16, 0) is 2. A patch of a
    // single colour reaching across two squares therefore changes pixels in at least one of them.
    // Tests compare the result with a fresh copy.
    std::vector<uint8_t> v((size_t)kViewW * kViewH);
    for (int y = 0; y < kViewH; ++y)
        for (int x = 0; x < kViewW; ++x) v[(size_t)y * kViewW + x] = (uint8_t)(1 + ((x / 16 + y / 16) & 1));
    return v;
}

// Two objects in the near right cell of D1C, one in the far left, a
// creature facing the party from the near left cell and a spell flying
// away in the far right cell, with every picture they need.
void golden_scene(StandIn &t) {
    const uint16_t w1 = t.b.add_weapon({.type = 4});
    const uint16_t w2 = t.b.add_weapon({.type = 9});
    const uint16_t w3 = t.b.add_weapon({.type = 20});
    // The last argument is the cell, counted clockwise. For a party facing north 0 is far left, 1
    // far right, 2 near right and 3 near left.
    t.b.place(w1, 0, 2, 3, 2);
    t.b.place(w2, 0, 2, 3, 2);
    t.b.place(w3, 0, 2, 3, 0);
    const uint16_t group = t.b.place(t.b.add_group({.creature_type = t.creature, .cells = 3, .health = {10, 0, 0, 0},
                                                    .direction = 2}),
                                     0, 2, 3);
    const uint16_t spell = t.b.add_explosion({.type = 0});
    const uint16_t projectile = t.b.add_projectile({.object = spell, .kinetic_energy = 90, .attack = 7});
    t.b.place(projectile, 0, 2, 3, 1);
    t.load();
    // The live slots repeat what the records say: the square (2, 3) of map 0, the creature in cell
    // 3 and its direction 2, towards the party. The records alone are not enough, as the pass is
    // given the slots as separate lists.
    t.groups.push_back({1, group, 0, 2, 3, 3, 2, {0, 0, 0, 0}});
    // The slot names the projectile by its index, the low ten bits of the thing, while the group
    // slot above holds the whole thing. Cell 1, energy 90 and attack 7 match the record, and
    // direction 0 points away from a party facing north.
    t.projectiles.push_back({1, (uint16_t)(projectile & 1023), 0, 2, 3, 1, 0, {90, 7}, spell, 0});
    // The info index is read from the loaded things, so this has to follow load(). It serves both
    // to find the picture number and as the pattern's seed.
    for (int32_t info : {tk1_v1_dungeon_get_object_info_index_pc34(&t.d->t, w1),
                         tk1_v1_dungeon_get_object_info_index_pc34(&t.d->t, w2),
                         tk1_v1_dungeon_get_object_info_index_pc34(&t.d->t, w3)})
        t.picture(360 + (t.aspects[info] % 80), 16, 12, info);
    t.picture(446, 24, 20, 7);
    t.picture(321, 8, 6, 3);
}

// Shared by the direct pass and the pass through the running game, which must draw the same image.
const char *const kSquarePassGolden = "rqz_view/atari-st-square-pass";

TEST(RqzAtariStPass, GoldenSquareWithObjectsACreatureAndAProjectile) {
    StandIn t;
    ASSERT_GE(t.creature, 0);
    golden_scene(t);

    const M11RqzAtariPassSource s = t.source();
    // The rectangles stay behind from one pass to the next, also between tests. Without clearing,
    // an earlier test could satisfy the check that cell 2 is used.
    rqz_v1_atari_f0115_click_bounds_clear(m11_rqz_atari_floor_click_bounds());
    std::vector<uint8_t> view = background();
    const std::vector<uint8_t> before = view;
    // 124 is the square id of D1C. The other ids used below are 122 for D1L, 121 for D2C and 127
    // for the party's own square.
    ASSERT_EQ(m11_rqz_atari_st_draw_scheduled_cell(&s, view.data(), 124, 0), 0);
    EXPECT_NE(view, before);
    // The objects drawn in the near cell left it a click rectangle inside
    // the view; the one in the far cell, which a click cannot reach, none.
    const RqzAtariClickBounds *bounds = m11_rqz_atari_floor_click_bounds();
    ASSERT_TRUE(bounds[2].used);
    EXPECT_GE(bounds[2].x1, 0);
    EXPECT_LE(bounds[2].x2, kViewW - 1);
    EXPECT_LE(bounds[2].y2, kViewH - 1);
    EXPECT_FALSE(bounds[0].used);
    // Cell 1 holds just the projectile, which makes no floor rectangle.
    EXPECT_FALSE(bounds[1].used);
    static const auto palette = gktest::tk1_brightest_palette();
    EXPECT_TRUE(gktest::matches_golden(kSquarePassGolden,
                                       gktest::Image::indexed(kViewW, kViewH, view.data(), palette.data(), 256)));
}

// Pictures asked for among the objects' (360-445).
int object_loads(const StandIn &t) {
    // Requests are counted, not distinct pictures, so several objects sharing one picture count
    // separately. The creature's 446 lies just past the range.
    return (int)std::count_if(t.loads.begin(), t.loads.end(), [](int32_t g) { return g >= 360 && g < 446; });
}

TEST(RqzAtariStPass, SeventhObjectOfACellIsTheLastDrawn) {
    StandIn t;
    std::vector<uint16_t> weapons;
    // Eight objects of one type in one cell share a single picture, so one installation serves
    // them all and the number of requests shows how many were handled. Seven means the eighth was
    // left out.
    for (int i = 0; i < 8; ++i) weapons.push_back(t.b.place(t.b.add_weapon({.type = 4}), 0, 2, 3, 2));
    t.load();
    const int32_t info = tk1_v1_dungeon_get_object_info_index_pc34(&t.d->t, weapons[0]);
    t.picture(360 + t.aspects[info] % 80, 16, 12, 1);
    const M11RqzAtariPassSource s = t.source();
    std::vector<uint8_t> view = background();
    ASSERT_EQ(m11_rqz_atari_st_draw_scheduled_cell(&s, view.data(), 124, 0), 0);
    EXPECT_EQ(object_loads(t), 7);
}

// An object drawn at the view's left edge clicks from view column 0; on
// a square beside the one ahead it is drawn there too but makes nothing
// clickable (a click takes from the square ahead and the party's own).
TEST(RqzAtariStPass, ObjectAtTheLeftEdgeClicksFromViewColumnZero) {
    // point is the square's index in the item's object points, and square_id is what the pass is
    // called with; the two number the same squares differently.
    const struct {
        const char *square;
        int point, x, square_id;
        bool clickable;
    } cases[] = {{"D1C", 6, 2, 124, true}, {"D1L", 7, 1, 122, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.square);
        StandIn t;
        gktest::Media009Item558 item = gktest::Media009Item558::standard();
        // Moved this far left, a 16-pixel picture placed around the point reaches past column 0
        // and has to be cut there.
        item.object_points[0][c.point][2][0] = 2;  // the near right cell
        const std::vector<uint8_t> bytes = item.bytes();
        // Copies the object points alone, 300 bytes, so the projectile and creature tables written
        // by item_558 stay. D1C's spread-out cells return to the standard points with it. The copy
        // is made in place, which keeps the item's storage where it is.
        std::copy(bytes.begin() + 1156, bytes.begin() + 1456, t.item.begin() + 1156);
        const uint16_t w = t.b.place(t.b.add_weapon({.type = 4}), 0, c.x, 3, 2);
        t.load();
        t.picture(360 + t.aspects[tk1_v1_dungeon_get_object_info_index_pc34(&t.d->t, w)] % 80, 16, 12, 1);
        const M11RqzAtariPassSource s = t.source();
        // Needed inside the loop: the D1C case leaves cell 2 used, and D1L expects it unused.
        rqz_v1_atari_f0115_click_bounds_clear(m11_rqz_atari_floor_click_bounds());
        std::vector<uint8_t> view = background();
        ASSERT_EQ(m11_rqz_atari_st_draw_scheduled_cell(&s, view.data(), c.square_id, 0), 0);
        const RqzAtariClickBounds &b = m11_rqz_atari_floor_click_bounds()[2];
        ASSERT_EQ(b.used != 0, c.clickable);
        if (c.clickable) {
            EXPECT_EQ(b.x1, 0);
            EXPECT_LT(b.x2, 16);
        }
        const std::vector<uint8_t> before = background();
        // One changed pixel anywhere in the first column is enough. This applies to D1L as well,
        // which shows that the object was drawn there although it cannot be clicked.
        bool column_zero = false;
        for (int y = 0; y < kViewH; ++y) column_zero |= view[(size_t)y * kViewW] != before[(size_t)y * kViewW];
        EXPECT_TRUE(column_zero);
    }
}

TEST(RqzAtariStPass, ProjectileInABackCellOfThePartysSquareIsNotDrawn) {
    // Facing north, cell 0 is one of the front cells of the party's square and cell 2 one of the
    // back ones.
    for (int cell : {0, 2}) {
        SCOPED_TRACE(cell);
        StandIn t;
        const uint16_t spell = t.b.add_explosion({.type = 0});
        const uint16_t p = t.b.place(t.b.add_projectile({.object = spell, .kinetic_energy = 90, .attack = 7}), 0, 2,
                                     4, cell);
        t.load();
        t.projectiles.push_back({1, (uint16_t)(p & 1023), 0, 2, 4, cell, 0, {90, 7}, spell, 0});
        t.picture(321, 8, 6, 3);
        M11RqzAtariPassSource s = t.source();
        // Makes the pass report on stderr, which is how a projectile refused by its placement is
        // told apart from one that was never considered.
        s.debug = 1;
        // This call draws into the full 320 x 200 screen, not into the view. The screen starts as
        // zeros, so any other value counts as something drawn.
        std::vector<uint8_t> frame(320 * 200, 0);
        testing::internal::CaptureStderr();
        // The near cells first, then the back ones.
        ASSERT_EQ(m11_rqz_atari_st_draw_f0115_pass(&s, frame.data(), 0, 0, 9, 0x4321), 0);
        const std::string log = testing::internal::GetCapturedStderr();
        const bool drawn = std::count(frame.begin(), frame.end(), 0) != (long)frame.size();
        EXPECT_EQ(drawn, cell == 0);
        // The call succeeds in both cases: a rejected placement skips the projectile and does not
        // fail the pass. The log is printed if the expectation does not hold.
        EXPECT_EQ(log.find("status=plan-rejected") != std::string::npos, cell == 2) << log;
    }
}

TEST(RqzAtariStPass, CeilingPitOnlyUnderAnOpenPitAbove) {
    struct Case {
        const char *what;
        int element, low_bits, position;
        bool blit;
    };
    // In the low bits of a pit square, 8 marks it open. The corridor case carries the same bit, so
    // the element has to be checked too, and the last case differs from the first by its position
    // alone.
    const Case cases[] = {
        {"open pit above", TK1_ELEMENT_PIT, 8, 8, true},
        {"closed pit above", TK1_ELEMENT_PIT, 0, 8, false},
        {"corridor above", TK1_ELEMENT_CORRIDOR, 8, 8, false},
        {"position without a ceiling pit", TK1_ELEMENT_PIT, 8, 3, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        StandIn t;
        // Square (2, 3) of map 1 lies straight above D1C.
        t.b.set_square(1, 2, 3, c.element, c.low_bits);
        t.load();
        const M11RqzAtariPassSource s = t.source();
        std::vector<uint8_t> view = background();
        // Having nothing to draw still counts as success, so the recorded blits and not the return
        // value tell the cases apart.
        ASSERT_EQ(m11_rqz_atari_st_draw_ceiling_pit(&s, c.position, 1, 0, view.data()), 1);
        if (c.blit) {
            ASSERT_EQ(t.blits.size(), 1u);
            EXPECT_EQ(t.blits[0], (std::vector<int32_t>{65, 5, 0}));
        } else {
            EXPECT_TRUE(t.blits.empty());
        }
    }
    // The level above has no level above it.
    StandIn t;
    t.load();
    M11RqzAtariPassSource s = t.source();
    // Replaced after source() has filled it in, so that the step up is refused everywhere, also
    // from map 0.
    s.level_change = [](void *, int32_t, int32_t, int32_t, int32_t, int32_t *, int32_t *, int32_t *) { return 0; };
    std::vector<uint8_t> view = background();
    EXPECT_EQ(m11_rqz_atari_st_draw_ceiling_pit(&s, 8, 1, 0, view.data()), 1);
    EXPECT_TRUE(t.blits.empty());
}

TEST(RqzAtariStPass, SquaresThatDrawNothingAndAFailedPass) {
    StandIn t;
    // D2C becomes a wall with an object in it, so drawing nothing there comes from the wall and
    // not from an empty square.
    t.b.set_square(0, 2, 2, TK1_ELEMENT_WALL);
    const uint16_t w = t.b.place(t.b.add_weapon({.type = 4}), 0, 2, 2, 0);
    const uint16_t group =
        t.b.place(t.b.add_group({.creature_type = t.creature, .cells = 0, .health = {10, 0, 0, 0}, .direction = 2}),
                  0, 2, 3);
    t.b.place(t.b.add_weapon({.type = 4}), 0, 2, 3, 0);
    t.load();
    t.groups.push_back({1, group, 0, 2, 3, 0, 2, {0, 0, 0, 0}});
    // The weapon on D1C has the same type and so uses this picture too. With it installed, the
    // creature's picture is the one thing D1C still lacks.
    t.picture(360 + t.aspects[tk1_v1_dungeon_get_object_info_index_pc34(&t.d->t, w)] % 80, 16, 12, 1);
    const M11RqzAtariPassSource s = t.source();
    const std::vector<uint8_t> before = background();
    std::vector<uint8_t> view = before;
    EXPECT_EQ(m11_rqz_atari_st_draw_scheduled_cell(&s, view.data(), 115, 0), -1) << "a depth-4 square";
    EXPECT_EQ(m11_rqz_atari_st_draw_scheduled_cell(&s, view.data(), 121, 0), 0) << "a wall";
    EXPECT_EQ(m11_rqz_atari_st_draw_scheduled_cell(&s, view.data(), 124, 1), 0) << "no door on D1C";
    // Covers the three calls above together: neither the refusal nor the two empty successes may
    // touch the view.
    EXPECT_EQ(view, before);
    // D1C's creature picture is missing: the pass fails and none of the
    // square's things appear, its object neither.
    EXPECT_EQ(m11_rqz_atari_st_draw_scheduled_cell(&s, view.data(), 124, 0), -1);
    EXPECT_EQ(view, before);
    EXPECT_GT(object_loads(t), 0);
    // The same source can be used again, since pictures are looked up when asked for. This one
    // addition turns the failure into a drawn square.
    t.picture(446, 24, 20, 7);
    EXPECT_EQ(m11_rqz_atari_st_draw_scheduled_cell(&s, view.data(), 124, 0), 0);
    EXPECT_NE(view, before);
}

TEST(RqzAtariStPass, ExplosionOnThePartysSquareFillsTheViewFromARandomUnit) {
    StandIn t;
    const uint16_t e = t.b.place(t.b.add_explosion({.type = 0, .attack = 40}), 0, 2, 4, 0);
    t.load();
    t.explosions.push_back({1, (uint16_t)(e & 1023), 0, 0, 2, 4, 0, 40, 0, 0});
    t.picture(352, 16, 96, 5);  // 96 units of 16 x 1
    // The first draw, modulo 4, gets 2. The second, masked with 63, gets 17, which is the unit the
    // fill starts from.
    t.random_values = {2, 17};
    const M11RqzAtariPassSource s = t.source();
    std::vector<uint8_t> view = background();
    ASSERT_EQ(m11_rqz_atari_st_draw_scheduled_cell(&s, view.data(), 127, 0), 0);
    EXPECT_EQ(t.randoms, (std::vector<std::string>{"mod 4", "mask 63"}));
    const std::vector<uint8_t> &pic = t.pictures[352].pixels;
    // Unit 17 first; 89 units, so the view's unit 72 (row 5, third unit)
    // starts over at unit 0.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(view[(size_t)i], pic[(size_t)17 * 16 + i] & 15) << i;
        // A row of the view holds 224 / 16 = 14 units, so x 32 in row 5 is unit 5 * 14 + 2 = 72.
        // Starting from 17 that is 17 + 72 = 89, one past the last unit 88, hence 0. Only the low
        // four bits of a picture's pixel reach the view.
        EXPECT_EQ(view[(size_t)5 * kViewW + 32 + i], pic[(size_t)i] & 15) << i;
    }
}

TEST(RqzAtariStPass, FluxcageIsCastFromItsTextureUnlessTheGameHasEnded) {
    for (int suppressed : {0, 1}) {
        SCOPED_TRACE(suppressed);
        StandIn t;
        const uint16_t e = t.b.place(t.b.add_explosion({.type = 50, .attack = 200}), 0, 2, 3, 0);
        t.load();
        // Type 50 is the fluxcage, here on D1C with its attack of 200 repeated from the record.
        t.explosions.push_back({1, (uint16_t)(e & 1023), 50, 0, 2, 3, 0, 200, 0, 0});
        t.picture(74, 32, 32, 4);
        // The bit gets 1 and the mask 5.
        t.random_values = {1, 5};
        M11RqzAtariPassSource s = t.source();
        s.fluxcages_suppressed = suppressed;
        const std::vector<uint8_t> before = background();
        std::vector<uint8_t> view = before;
        ASSERT_EQ(m11_rqz_atari_st_draw_scheduled_cell(&s, view.data(), 124, 0), 0);
        if (suppressed) {
            EXPECT_EQ(view, before);
            // A suppressed cage must not use up random numbers either, or later draws in the same
            // sequence would shift.
            EXPECT_TRUE(t.randoms.empty());
            continue;
        }
        // The unit count first (the base plus a bit), then the start.
        EXPECT_EQ(t.randoms, (std::vector<std::string>{"bit", "mask 31"}));
        EXPECT_NE(view, before);
    }
}

TEST(RqzAtariStPass, AlcoveObjectsLandInTheViewAndStayInsideIt) {
    StandIn t;
    t.b.set_square(0, 2, 3, TK1_ELEMENT_WALL);
    // The side facing a party looking north is the wall's south side.
    const uint16_t w = t.b.place(t.b.add_weapon({.type = 4}), 0, 2, 3, 2);
    // An object on the wall's far side, which must not show. That one picture is requested in all
    // proves it was passed over.
    t.b.place(t.b.add_weapon({.type = 4}), 0, 2, 3, 0);
    t.load();
    t.picture(360 + t.aspects[tk1_v1_dungeon_get_object_info_index_pc34(&t.d->t, w)] % 80, 16, 12, 1);
    const M11RqzAtariPassSource s = t.source();
    const std::vector<uint8_t> before = background();
    std::vector<uint8_t> view = before;
    ASSERT_EQ(m11_rqz_atari_st_draw_alcove_objects(&s, view.data(), 1, 0), 0);
    EXPECT_EQ(object_loads(t), 1);
    // Starts with left greater than right, so if no pixel changed the final comparison of the two
    // fails instead of passing on empty bounds.
    int left = kViewW, right = -1;
    for (int y = 0; y < kViewH; ++y)
        for (int x = 0; x < kViewW; ++x)
            if (view[(size_t)y * kViewW + x] != before[(size_t)y * kViewW + x]) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    // The alcove point is x 100, the picture 16 wide and a pile shifts it a
    // little: the view's own columns, not shifted by the frame's 48.
    EXPECT_GE(left, 84);
    EXPECT_LE(right, 116);
    EXPECT_LE(left, right);
}

TEST(RqzAtariStPass, DoorPanels) {
    struct Case {
        const char *what;
        int element, state;
        bool door_first;
        int ok;
    };
    // All cases contain a door record, even the corridor, so what decides is the square's element,
    // its state and whether the door comes first in the list.
    const Case cases[] = {
        {"a door", TK1_ELEMENT_DOOR, 3, true, 1},
        {"a destroyed door", TK1_ELEMENT_DOOR, 5, true, 1},
        {"a door in state 6", TK1_ELEMENT_DOOR, 6, true, 0},
        {"an object first", TK1_ELEMENT_DOOR, 3, false, 0},
        {"a corridor", TK1_ELEMENT_CORRIDOR, 3, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        StandIn t;
        t.b.set_square(0, 2, 2, c.element, c.state);
        // Placed before the door and therefore ahead of it in the square's list, where the panel
        // is looked for in the first thing.
        if (!c.door_first) t.b.place(t.b.add_weapon({.type = 4}), 0, 2, 2);
        t.b.place(t.b.add_door({.door_type = 1, .vertical = true, .button = true}), 0, 2, 2);
        t.load();
        const M11RqzAtariPassSource s = t.source();
        // Filled with 7 beforehand, so a refusal that left the panel untouched would show; it is
        // expected to be zeroed.
        M11RqzAtariDoorPanel panel{7, 7, 7, 7};
        ASSERT_EQ(m11_rqz_atari_st_resolve_door_panel(&s, 2, 0, 1, &panel), c.ok);
        if (c.ok) {
            EXPECT_EQ(panel.state, c.state);
            EXPECT_EQ(panel.vertical, 1);
            EXPECT_EQ(panel.button, 1);
            // Door type 1 at depth class 1: 100 + 10 * 1 + 1.
            EXPECT_EQ(panel.graphic, 111);
        } else {
            EXPECT_EQ(panel.state + panel.vertical + panel.button + panel.graphic, 0);
        }
    }
}

TEST(RqzAtariStPass, WallOrnamentsBySensorTextOrChanceAndTheirZone) {
    struct Case {
        const char *what;
        int thing;  // 0 none, 1 a sensor naming ordinal 1, 2 a visible text, 3 an invisible text, 4 ordinal 2
        int random_bit;
        int32_t picture;  // -1 nothing drawn
    };
    // The pictures follow 259 + 2 * ornament + 1, where the ornament is the index entry for the
    // ordinal less one. Ordinal 1 reads entry 0, which is 5, and gives 270; ordinal 2 reads entry
    // 1, which is 1, and gives 262.
    const Case cases[] = {
        {"plain wall", 0, 0, -1},
        {"sensor", 1, 0, 259 + 2 * 5 + 1},
        {"visible text", 2, 0, 259 + 1},
        {"invisible text", 3, 0, -1},
        // x 2, y 3, map 0, fields 4 and 5, seed 0, front side while facing
        // north: the formula gives 16, so ordinal 17 and its ornament 7.
        {"by chance", 0, 2, 259 + 2 * 7 + 1},
        {"alcove", 4, 0, 259 + 2 * 1 + 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        StandIn t;
        // The square's low bits say which sides may carry an ornament by chance; value 2 allows it
        // on the side the party sees.
        t.b.set_square(0, 2, 3, TK1_ELEMENT_WALL, c.random_bit);
        // The side seen from the south is cell 2.
        if (c.thing == 1 || c.thing == 4) t.b.place(t.b.add_sensor({.ornament = c.thing == 1 ? 1 : 2}), 0, 2, 3, 2);
        if (c.thing == 2 || c.thing == 3) t.b.place(t.b.add_text("HI", c.thing == 2), 0, 2, 3, 2);
        // Lies on the visible side in every case, so a wall that is no alcove has an object it
        // must ignore.
        const uint16_t w = t.b.place(t.b.add_weapon({.type = 4}), 0, 2, 3, 2);
        t.load();
        // The formula's 16 has to be below random_count to give an ornament at all, and ordinal 17
        // has to lie within count. Entry 16 is the only one that is not 0, so picture 274 can come
        // from nowhere else.
        if (c.random_bit) {
            t.ornaments.random_count = 30;
            t.ornaments.count = 20;
            t.ornament_indices.assign(20, 0);
            t.ornament_indices[16] = 7;
        }
        if (c.picture >= 0) t.picture(c.picture, 16, 16, 9);
        t.picture(360 + t.aspects[tk1_v1_dungeon_get_object_info_index_pc34(&t.d->t, w)] % 80, 16, 12, 1);
        const M11RqzAtariPassSource s = t.source();
        // The zone outlives a call, so without this the cases that draw nothing could find the
        // zone of the case before.
        m11_rqz_atari_c05_clear_zone();
        const std::vector<uint8_t> before = background();
        std::vector<uint8_t> view = before;
        // Returns 1 also when the wall has no ornament; 0 is kept for failure, as the last call of
        // this test shows.
        ASSERT_EQ(m11_rqz_atari_st_draw_wall_ornament(&s, view.data(), 1, 0, 12), 1);
        const RqzAtariClickBounds zone = m11_rqz_atari_c05_zone();
        if (c.picture < 0) {
            EXPECT_EQ(view, before);
            EXPECT_FALSE(zone.used);
            continue;
        }
        EXPECT_TRUE(std::find(t.loads.begin(), t.loads.end(), c.picture) != t.loads.end());
        // Every wall box of the standard item is x 50-65, y 40-55.
        EXPECT_EQ(zone.used, 1);
        // Folds the four coordinates into one number, two decimal digits each, so one comparison
        // covers them all: 50, 65, 40 and 55 give 50654055.
        EXPECT_EQ(zone.x1 * 1000000 + zone.x2 * 10000 + zone.y1 * 100 + zone.y2, 50 * 1000000 + 65 * 10000 + 4055);
        // Near positions map their colours through the D2 row.
        static const uint8_t d2[16] = {0, 12, 1, 3, 4, 3, 6, 7, 5, 9, 10, 11, 0, 2, 14, 13};
        const uint8_t source = t.pictures[c.picture].pixels[0] & 15;
        // The picture's first pixel lands on the box's top left corner, (50, 40), with its colour
        // mapped. The row above must keep the background.
        EXPECT_EQ(view[(size_t)40 * kViewW + 50], d2[source]);
        EXPECT_EQ(view[(size_t)39 * kViewW + 50], before[(size_t)39 * kViewW + 50]);
        EXPECT_EQ(object_loads(t) > 0, c.thing == 4) << "only an alcove shows its objects";
    }
    // An ordinal past the inscription fails.
    StandIn t;
    t.b.set_square(0, 2, 3, TK1_ELEMENT_WALL);
    // With two ornaments on the map the inscription is ordinal 3, so 4 is the first that names
    // nothing.
    t.b.place(t.b.add_sensor({.ornament = 4}), 0, 2, 3, 2);
    t.load();
    const M11RqzAtariPassSource s = t.source();
    std::vector<uint8_t> view = background();
    EXPECT_EQ(m11_rqz_atari_st_draw_wall_ornament(&s, view.data(), 1, 0, 12), 0);
}

}  // namespace

// The running game as the program asks it: the game view's title B runtime
// queries answered by the stand-in, pictures from the game view's asset
// loader once the game's graphics session lets them be installed.
struct RunningGame {
    // Most of the queries are plain function pointers that get the game view and no user pointer,
    // so they find their answers through this. One RunningGame may exist at a time.
    static RunningGame *current;
    // Held by reference and used by the queries, so the StandIn has to be declared first and
    // outlive this object.
    StandIn &t;
    // Taken once, at construction. The slot queries below read the StandIn's vectors directly and
    // do not use the counts stored here.
    M11RqzAtariPassSource s;
    gktest::OwnedGameView v;
    // The id under which installed pictures are remembered; a test changes it to begin a new
    // session.
    uint32_t session = 7;
    bool session_ready = true;
    std::vector<std::vector<int32_t>> packs;  // width, height
    std::vector<std::vector<int32_t>> projections;  // row size, width, height, box x1, flip
    size_t pack_size_error = 0;

    explicit RunningGame(StandIn &stand_in) : t(stand_in), s(stand_in.source()) {
        current = this;
        v->kind = M11_GAME_KIND_RQZ;
        EXPECT_EQ(M11_AssetLoader_InitDecodedOnly(&v->asset_loader, "rqz-atari-st"), 1);
        v->asset_loader_bound = 1;
        // Marks the loader as holding title B's own pictures. A test clears it to have them
        // decoded through the game's graphics instead.
        v->asset_loader.rqz_atari_st = 1;
        // Installs what the StandIn holds at this moment, so pictures have to be added before the
        // RunningGame is built.
        for (const auto &[g, p] : t.pictures)
            EXPECT_EQ(M11_AssetLoader_InstallDecodedPixels(&v->asset_loader, g, p.pixels.data(), p.w, p.h), 1);
        // This table belongs to the whole process, and the entries set here replace its own until
        // the destructor resets it.
        M11RqzRuntimeQueries &q = *m11_rqz_runtime_queries();
        q.party = [](M11GameView *, int32_t *map, int32_t *x, int32_t *y, int32_t *facing) {
            *map = 0;
            *x = cur().t.party_x;
            *y = cur().t.party_y;
            *facing = cur().t.facing;
            return 1;
        };
        q.runtime_graphics_session = [](M11GameView *, uint32_t *id) {
            *id = cur().session;
            return cur().session_ready ? 1 : 0;
        };
        // From here most queries drop the game view and pass on to the StandIn's callbacks, so
        // both routes to the pass get the same answers.
        q.dungeon_f0152_get_relative_square = [](M11GameView *, int32_t f, int32_t l, int32_t *m, int32_t *x,
                                                 int32_t *y) { return cur().s.relative_square(user(), f, l, m, x, y); };
        q.dungeon_f0151_get_square = [](M11GameView *, int32_t m, int32_t x, int32_t y) {
            return cur().s.square(user(), m, x, y);
        };
        q.dungeon_f0154_get_location_after_level_change = [](M11GameView *, int32_t m, int32_t x, int32_t y,
                                                             int32_t d, int32_t *om, int32_t *ox, int32_t *oy) {
            return cur().s.level_change(user(), m, x, y, d, om, ox, oy);
        };
        q.dungeon_get_first_thing = [](M11GameView *, int32_t m, int32_t x, int32_t y) {
            return cur().s.first_thing(user(), m, x, y);
        };
        q.dungeon_f0159_get_next_thing = [](M11GameView *, uint16_t th) { return cur().s.next_thing(user(), th); };
        q.dungeon_get_thing_record = [](M11GameView *, uint16_t th, int32_t *size) {
            return cur().s.thing_record(user(), th, size);
        };
        q.dungeon_wall_ornaments = [](M11GameView *, int32_t m, M11RqzAtariMapOrnaments *out) {
            return cur().s.map_ornaments(user(), m, out);
        };
        q.runtime_f0141_g0209_object_info = [](M11GameView *, uint16_t th, int32_t *info) {
            return cur().s.object_info(user(), th, info);
        };
        q.runtime_group_overlay_info = [](M11GameView *, uint16_t th, int32_t *type, int32_t *count) {
            return cur().s.group_info(user(), th, type, count);
        };
        q.runtime_main_random_mod = [](M11GameView *, int32_t n) { return cur().s.random_mod(user(), n); };
        q.runtime_main_random_mask = [](M11GameView *, int32_t m) { return cur().s.random_mask(user(), m); };
        q.runtime_main_random_bit = [](M11GameView *) { return cur().s.random_bit(user()); };
        q.runtime_projectile_slots = [](M11GameView *, M11RqzAtariProjectileSlot *out, int32_t cap) {
            return copy_out(cur().t.projectiles, out, cap);
        };
        q.runtime_explosion_slots = [](M11GameView *, M11RqzAtariExplosionSlot *out, int32_t cap) {
            return copy_out(cur().t.explosions, out, cap);
        };
        q.runtime_group_slots = [](M11GameView *, M11RqzAtariGroupSlot *out, int32_t cap) {
            return copy_out(cur().t.groups, out, cap);
        };
        q.runtime_view_tables = [](M11GameView *, const uint8_t **item, const uint8_t **aspects,
                                   const uint8_t **weapons, int32_t *count) {
            *item = cur().t.item.data();
            *aspects = cur().t.aspects;
            *weapons = nullptr;
            *count = 0;
            return 1;
        };
        q.rqzwin_viewport_door_is_facing = [](M11GameView *, int32_t square, int32_t) {
            return cur().s.door_is_facing(user(), square);
        };
        q.rqzwin_door_panel_graphic_index = [](M11GameView *, int32_t m, int32_t type, int32_t depth) {
            return cur().s.door_panel_graphic(user(), m, type, depth);
        };
        // The packed form: one byte per pixel pair is not the title's, but
        // only its size is checked here.
        q.rqzwin_planar_bitmap_pack_indexed = [](const uint8_t *, int32_t w, int32_t h, uint8_t **out,
                                                 size_t *size) {
            // Rows are rounded up to 16 pixels at 8 bytes each, so width 17 takes (17 + 15) / 16 *
            // 8 = 16 bytes. The size error is added to the reported size, and the zeroed buffer is
            // handed over to the caller.
            cur().packs.push_back({w, h});
            *size = (size_t)(((w + 15) / 16) * 8) * (size_t)h + cur().pack_size_error;
            *out = static_cast<uint8_t *>(std::calloc(*size, 1));
            return *out ? 1 : 0;
        };
        q.rqzwin_planar_bitmap_blit_wall_projection = [](const uint8_t *, int32_t row, int32_t w, int32_t h,
                                                         const Tk1Viewport3DFrameBox *box, int32_t flip,
                                                         uint8_t *view, int32_t vw, int32_t vh) {
            cur().projections.push_back({row, w, h, box->left, flip});
            // One pixel of colour 15 at the box's top left corner, enough to show that the right
            // view and row width arrived.
            view[(size_t)box->top * (size_t)vw + box->left] = 15;
            return vh == kViewH ? 1 : 0;
        };
        m11_frame_services()->rqz_apply_replacement_palette = [](const M11GameView *, int32_t, int32_t, uint8_t *) {
            return 1;
        };
    }
    // Both tables hold functions that reach this object through current, so they have to be put
    // back before it is gone.
    ~RunningGame() {
        m11_rqz_runtime_queries_reset();
        m11_frame_services_reset();
        current = nullptr;
    }
    static RunningGame &cur() { return *current; }
    static void *user() { return current->s.user; }
    template <typename Slot>
    static int32_t copy_out(const std::vector<Slot> &slots, Slot *out, int32_t cap) {
        // Never writes more than the caller has room for, and returns the number actually copied.
        const int32_t n = std::min<int32_t>((int32_t)slots.size(), cap);
        std::copy(slots.begin(), slots.begin() + n, out);
        return n;
    }
};
RunningGame *RunningGame::current = nullptr;

TEST(RqzAtariStRuntime, TheSquarePassThroughTheRunningGameDrawsTheSameView) {
    StandIn t;
    golden_scene(t);
    // Built after the scene, because its constructor installs the scene's pictures.
    RunningGame g(t);
    auto binding = std::make_unique<M11RqzAtariPassBinding>();
    ASSERT_EQ(m11_rqz_atari_st_bind_pass(g.v.get(), nullptr, 0, binding.get()), 1);
    EXPECT_EQ(binding->source.group_count, 1);
    EXPECT_EQ(binding->source.projectile_count, 1);
    EXPECT_EQ(binding->source.fluxcages_suppressed, 0);
    // The end sequence's step that hides the cages reaches the pass.
    g.v->endgame.completed = 1;
    auto ended = std::make_unique<M11RqzAtariPassBinding>();
    ASSERT_EQ(m11_rqz_atari_st_bind_pass(g.v.get(), nullptr, 0, ended.get()), 1);
    EXPECT_EQ(ended->source.fluxcages_suppressed, 1);
    g.v->endgame.completed = 0;
    rqz_v1_atari_f0115_click_bounds_clear(m11_rqz_atari_floor_click_bounds());
    std::vector<uint8_t> view = background();
    ASSERT_EQ(m11_rqz_atari_st_draw_scheduled_cell(&binding->source, view.data(), 124, 0), 0);
    static const auto palette = gktest::tk1_brightest_palette();
    EXPECT_TRUE(gktest::matches_golden(kSquarePassGolden,
                                       gktest::Image::indexed(kViewW, kViewH, view.data(), palette.data(), 256)));

}

TEST(RqzAtariStRuntime, NothingIsBoundWhileTheGameDoesNotAnswer) {
    struct Case {
        const char *what;
        void (*change)(M11GameView *view);
    };
    // Each change breaks one thing in a game that otherwise answers in full. The next case starts
    // afresh, since the RunningGame of the last one resets the queries when it goes.
    const Case cases[] = {
        {"no game running", [](M11GameView *) { m11_rqz_runtime_queries()->party = nullptr; }},
        {"the game refuses", [](M11GameView *) {
             m11_rqz_runtime_queries()->party = [](M11GameView *, int32_t *, int32_t *, int32_t *, int32_t *) {
                 return 0;
             };
         }},
        {"no placement tables", [](M11GameView *) { m11_rqz_runtime_queries()->runtime_view_tables = nullptr; }},
        {"not title B", [](M11GameView *view) { view->kind = M11_GAME_KIND_TK1; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        StandIn t;
        golden_scene(t);
        RunningGame g(t);
        c.change(g.v.get());
        auto binding = std::make_unique<M11RqzAtariPassBinding>();
        // Planted so that a refused binding has something to empty.
        binding->source.map = 3;
        EXPECT_EQ(m11_rqz_atari_st_bind_pass(g.v.get(), nullptr, 0, binding.get()), 0);
        EXPECT_EQ(binding->source.map, 0) << "emptied";
        std::vector<uint8_t> view = background();
        // Drawing from the emptied source is allowed and must leave the view alone. Its return
        // value is not what matters here.
        m11_rqz_atari_st_draw_scheduled_cell(&binding->source, view.data(), 124, 0);
        EXPECT_EQ(view, background());
    }
    // Bound, but the game's graphics session is not ready: no picture can
    // be installed, so no object and no creature appear.
    StandIn t;
    golden_scene(t);
    RunningGame g(t);
    g.session_ready = false;
    auto binding = std::make_unique<M11RqzAtariPassBinding>();
    ASSERT_EQ(m11_rqz_atari_st_bind_pass(g.v.get(), nullptr, 0, binding.get()), 1);
    std::vector<uint8_t> view = background();
    EXPECT_EQ(m11_rqz_atari_st_draw_scheduled_cell(&binding->source, view.data(), 124, 0), -1);
    EXPECT_EQ(view, background());
}

TEST(RqzAtariStRuntime, CeilingPitIsPackedAndProjectedThroughItsBox) {
    // Position 8 shows graphic 65 through box 5 of the caller's table.
    Tk1Viewport3DFrameBox boxes[6] = {};
    // Box 5, the one expected, spans x 50 to 59 and starts at y 2. The left edges differ between
    // boxes, so a wrong choice would show in the recorded projection.
    for (int i = 0; i < 6; ++i) boxes[i] = Tk1Viewport3DFrameBox{(uint8_t)(10 * i), (uint8_t)(10 * i + 9), 2, 11,
                                                                 8, 10, 0, 0};
    struct Case {
        int width;
        int row_size;
    };
    // Widths on both sides of the 16-pixel step: 16 takes 8 bytes a row, 17 and 24 take 16, and 33
    // takes 24.
    for (const Case &c : {Case{16, 8}, Case{17, 16}, Case{24, 16}, Case{33, 24}}) {
        SCOPED_TRACE(c.width);
        StandIn t;
        t.b.set_square(1, 2, 3, TK1_ELEMENT_PIT, 8);
        t.load();
        t.picture(65, c.width, 10, 2);
        RunningGame g(t);
        auto binding = std::make_unique<M11RqzAtariPassBinding>();
        ASSERT_EQ(m11_rqz_atari_st_bind_pass(g.v.get(), boxes, 6, binding.get()), 1);
        std::vector<uint8_t> view = background();
        ASSERT_EQ(m11_rqz_atari_st_draw_ceiling_pit(&binding->source, 8, 1, 0, view.data()), 1);
        // The true width is packed and projected; the rounding appears in the row size alone.
        EXPECT_EQ(g.packs, (std::vector<std::vector<int32_t>>{{c.width, 10}}));
        EXPECT_EQ(g.projections, (std::vector<std::vector<int32_t>>{{c.row_size, c.width, 10, 50, 0}}));
        EXPECT_EQ(view[(size_t)2 * kViewW + 50], 15);
    }
}

TEST(RqzAtariStRuntime, ViewportGraphicRefusals) {
    const Tk1Viewport3DFrameBox box{0, 15, 0, 9, 8, 10, 0, 0};
    struct Case {
        const char *what;
        void (*change)(RunningGame &g);
    };
    // The first case changes nothing and shows that the same call does draw, so the refusals below
    // come from their one change.
    const Case cases[] = {
        {"drawn", [](RunningGame &) {}},
        {"packed to another size", [](RunningGame &g) { g.pack_size_error = 1; }},
        {"no packing", [](RunningGame &) { m11_rqz_runtime_queries()->rqzwin_planar_bitmap_pack_indexed = nullptr; }},
        {"no projection", [](RunningGame &) {
             m11_rqz_runtime_queries()->rqzwin_planar_bitmap_blit_wall_projection = nullptr;
         }},
        {"graphics session not ready", [](RunningGame &g) { g.session_ready = false; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        StandIn t;
        t.load();
        t.picture(70, 16, 10, 1);
        RunningGame g(t);
        c.change(g);
        std::vector<uint8_t> view = background();
        // The expected result hangs on the case's name, so renaming "drawn" would turn it into a
        // refusal.
        const int want = std::string(c.what) == "drawn" ? 1 : 0;
        EXPECT_EQ(m11_rqz_blit_atari_st_viewport_graphic(g.v.get(), 70, 1, &box, view.data()), want);
        // A refused graphic must not get as far as the projection, not even one whose packed size
        // is wrong by a byte.
        EXPECT_EQ(g.projections.size(), (size_t)want);
        if (want) {
            EXPECT_EQ(g.projections[0][4], 1) << "flipped on request";
        }
        // A picture the game's graphics do not have.
        EXPECT_EQ(m11_rqz_blit_atari_st_viewport_graphic(g.v.get(), 71, 0, &box, view.data()), 0);
    }
}

// The stand-in of the game's graphics when the asset loader has no title B
// file of its own: pictures decoded on request, counted.
std::vector<int32_t> g_runtime_decodes;
// Decodes a 2 x 2 picture filled with its own number, so an installed picture can be recognised by
// any pixel; 13 cannot be decoded. The buffer is allocated with malloc and passed to the caller.
int decode_runtime_graphic(M11GameView *, int32_t graphic, uint8_t **pixels, int32_t *width, int32_t *height) {
    g_runtime_decodes.push_back(graphic);
    if (graphic == 13) return 0;
    *pixels = static_cast<uint8_t *>(std::malloc(4));
    std::memset(*pixels, graphic, 4);
    *width = *height = 2;
    return 1;
}

TEST(RqzRuntimeGraphics, PicturesAreInstalledOncePerGraphicsSession) {
    StandIn t;
    t.load();
    RunningGame g(t);
    M11GameView *view = g.v.get();
    view->asset_loader.rqz_atari_st = 0;  // decoded through the game's graphics
    // Has to follow the RunningGame's construction, and its destructor resets the services again.
    // The decoder has no context argument, so it counts in a global that is cleared here first.
    m11_frame_services()->rqz_decode_active_source_graphic = decode_runtime_graphic;
    g_runtime_decodes.clear();
    EXPECT_EQ(m11_rqz_install_runtime_source_graphic(view, 12), 1);
    EXPECT_EQ(m11_rqz_install_runtime_source_graphic(view, 12), 1);
    EXPECT_EQ(m11_rqz_install_runtime_source_graphic(view, 13), 0);
    // A failure is remembered like a success: the second request for 13 is refused without another
    // decode.
    EXPECT_EQ(m11_rqz_install_runtime_source_graphic(view, 13), 0);
    EXPECT_EQ(g_runtime_decodes, (std::vector<int32_t>{12, 13})) << "each decided once";
    const M11Picture *p = M11_AssetLoader_Load(&view->asset_loader, 12);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->pixels[0], 12);
    // A new session decides afresh.
    g.session = 8;
    EXPECT_EQ(m11_rqz_install_runtime_source_graphic(view, 13), 0);
    EXPECT_EQ(g_runtime_decodes.size(), 3u);
    // Out of range, no session, not title B.
    EXPECT_EQ(m11_rqz_install_runtime_source_graphic(view, 1024), 0);
    EXPECT_EQ(m11_rqz_install_runtime_source_graphic(view, -1), 0);
    g.session_ready = false;
    // 12 has not been requested in session 8, so this refusal comes from the session and not from
    // a remembered result.
    EXPECT_EQ(m11_rqz_install_runtime_source_graphic(view, 12), 0);
    g.session_ready = true;
    view->kind = M11_GAME_KIND_TK1;
    EXPECT_EQ(m11_rqz_install_runtime_source_graphic(view, 12), 0);
    view->kind = M11_GAME_KIND_RQZ;
    // The count is still 3, so none of the refused requests reached the decoder.
    EXPECT_EQ(g_runtime_decodes.size(), 3u);
}
