// The missiles the viewport finds in the visible squares and the item
// graphics of what they carry, over damaged chains and pools.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "support/tk2_dungeon_writer.h"
#include "support/tk2_graphics_writer.h"
#include "support/tk2_loaded_dungeon.h"
#include "support/tk2_synthetic_edition.h"
#include "tk2/view/tk2_v1_missile_snapshot.h"
#include "tk2/view/tk2_v1_view_cells.h"

namespace {

using gktest::Tk2DungeonLayout;
using gktest::Tk2DungeonWriter;

// A G1 dungeon (one record per square) with missiles at (1, 1) in cell 2
// and (2, 1) in cell 0, and a creature at (3, 1).
std::vector<uint8_t> missile_dungeon(Tk2DungeonLayout layout = Tk2DungeonLayout::G1, uint16_t magic = 0x3094) {
    Tk2DungeonWriter w;
    const int m = w.add_map({.width = 4, .height = 4});
    for (int x = 0; x < 4; ++x) w.set_square(m, x, 1, gktest::kTk2Floor);
    for (int i = 0; i < gktest::kTk2G1Actuators; ++i) w.add_record(3, {0});
    for (int i = 0; i < gktest::kTk2G1Creatures; ++i) w.add_record(4, {0xFFFE});
    const uint16_t sword = w.add_record(5, {0x0003});
    // Bytes 2 to 5 are what the snapshot test reads back: flight 40, power 7, and 0x34, 0x12 as
    // the last word 0x1234. They are written low byte first whatever the layout.
    w.place(w.add_record_bytes(14, {(uint8_t)sword, (uint8_t)(sword >> 8), 40, 7, 0x34, 0x12}), m,
            1, 1, 2);
    // This missile carries 0xFF85, a value that names no record, so the snapshot has to report the
    // load without looking it up.
    w.place(w.add_record_bytes(14, {0x85, 0xFF, 9, 1, 0, 0}), m, 2, 1, 0);
    w.place(w.add_record(2, {0}), m, 3, 1);  // not a missile
    w.set_party(0, 1, 1);
    std::string why;
    std::vector<uint8_t> bytes = w.bytes(layout, magic, &why);
    EXPECT_FALSE(bytes.empty()) << why;
    return bytes;
}

TEST(Tk2MissileSnapshot, VisibleSquaresInOrder) {
    gktest::Tk2Loaded d(missile_dungeon());
    ASSERT_TRUE(d.g1());
    Tk2RecordPools pools{};
    ASSERT_EQ(tk2_v1_g1_record_pools_from_dungeon(d.get(), &pools), 1);

    // Two of these five squares hold a missile. The results must follow the order of this list and
    // pass over the empty squares and the one whose record is of another kind.
    const Tk2MapPosition view[] = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {0, 0}};
    Tk2VisibleMissile out[4]{};
    int count = -1;
    ASSERT_EQ(
        tk2_v1_g1_snapshot_visible_missile_chains(d.get(), &pools, 0, view, 5, 1, out, 4, &count),
        1);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(out[0].x, 1);
    EXPECT_EQ(out[0].chain_position, 1);
    EXPECT_EQ(out[0].sub_cell, 2);
    // The 2 is the missile's sub-cell and the 1 is the value passed just before out in the call
    // above, so the place depends on both.
    EXPECT_EQ(out[0].position_5x5, tk2_v1_viewport_object_5x5_pos(2, 1));
    // A link keeps the pool number from bit 10 up and the index below it: 5 << 10 is 0x1400,
    // record 0 of pool 5, the sword.
    EXPECT_EQ(out[0].carried, 5 << 10);
    EXPECT_EQ(out[0].flight, 40);
    EXPECT_EQ(out[0].power, 7);
    EXPECT_EQ(out[0].last_word, 0x1234);
    EXPECT_NE(out[0].record_check, 0u);
    EXPECT_EQ(out[1].x, 2);
    EXPECT_EQ(out[1].carried, 0xFF85);
    EXPECT_NE(out[1].record_check, out[0].record_check);

    struct Refused {
        const char *name;
        std::vector<Tk2MapPosition> positions;
        int map, capacity;
    } refused[] = {
        {"a square listed twice", {{1, 1}, {2, 1}, {1, 1}}, 0, 4},
        {"a square outside the map", {{1, 1}, {4, 1}}, 0, 4},
        {"a negative square", {{1, 1}, {-1, 1}}, 0, 4},
        {"no room for the second missile", {{1, 1}, {2, 1}}, 0, 1},
        {"21 positions", std::vector<Tk2MapPosition>(21, Tk2MapPosition{0, 0}), 0, 4},
        {"no such map", {{1, 1}}, 1, 4},
    };
    // Each row is refused as a whole. Even where the first square is good and holds a missile, the
    // count must come back as 0 and not as the number found before the fault.
    for (const Refused &c : refused) {
        SCOPED_TRACE(c.name);
        Tk2VisibleMissile again[4];
        // The fill makes stale bytes visible: an entry that was written and then not cleared, or
        // never touched, cannot pass for zero.
        std::memset(again, 0x5A, sizeof again);
        count = -1;
        EXPECT_EQ(tk2_v1_g1_snapshot_visible_missile_chains(
                      d.get(), &pools, c.map, c.positions.data(), (int)c.positions.size(), 1, again,
                      c.capacity, &count),
                  0);
        EXPECT_EQ(count, 0);
        if (c.capacity == 1) {
            EXPECT_EQ(again[0].link, 0);  // the entry written is cleared
        }
    }
    // Pools that do not hold the extension records are not this dungeon's.
    pools.extension_mode = 0;
    // The dungeon itself is unchanged; its disagreement with the pools' extension flag is enough
    // for a refusal, before any missile is reported.
    EXPECT_EQ(
        tk2_v1_g1_snapshot_visible_missile_chains(d.get(), &pools, 0, view, 5, 1, out, 4, &count),
        0);
}

// The dungeons without extension records (FM Towns) and with big-endian
// words (Amiga) hold the same missiles, found in the same order with what
// they carry, and their flying sword has its picture's class.
TEST(Tk2MissileSnapshot, EveryLayoutShowsItsMissiles) {
    const struct {
        const char *name;
        Tk2DungeonLayout layout;
        uint16_t magic;
    } layouts[] = {{"plain", Tk2DungeonLayout::Plain, 0x3094}, {"big-endian", Tk2DungeonLayout::BigEndian, 0x313B}};
    for (const auto &l : layouts) {
        SCOPED_TRACE(l.name);
        gktest::Tk2Loaded d(missile_dungeon(l.layout, l.magic));
        ASSERT_TRUE(d.ok);
        Tk2RecordPools pools{};
        ASSERT_EQ(tk2_v1_g1_record_pools_from_dungeon(d.get(), &pools), 1);
        const Tk2MapPosition view[] = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {0, 0}};
        Tk2VisibleMissile out[4]{};
        int count = -1;
        ASSERT_EQ(tk2_v1_g1_snapshot_visible_missile_chains(d.get(), &pools, 0, view, 5, 1, out, 4, &count), 1);
        ASSERT_EQ(count, 2);
        EXPECT_EQ(out[0].x, 1);
        EXPECT_EQ(out[0].carried, 5 << 10);
        EXPECT_EQ(out[0].last_word, 0x1234);
        EXPECT_EQ(out[1].x, 2);
        EXPECT_EQ(out[1].carried, 0xFF85);
        Tk2FlyingItemReceipt receipt{};
        Tk2FlyingItemSelection selection{};
        // No graphics loader is given. The sword's class and type come from its pool and its
        // record, unlike a load such as 0xFF85, whose test below supplies a graphics-data word.
        ASSERT_EQ(tk2_v1_g1_live_flying_item_selector_receipt(d.get(), &pools, nullptr, out[0].link, &receipt,
                                                              &selection),
                  1);
        EXPECT_EQ(selection.graphics_class, 16);
        EXPECT_EQ(selection.type, 3);
        // Pools read in the other byte order are not this dungeon's.
        pools.big_endian = !pools.big_endian;
        EXPECT_EQ(tk2_v1_g1_snapshot_visible_missile_chains(d.get(), &pools, 0, view, 5, 1, out, 4, &count), 0);
        EXPECT_EQ(count, 0);
    }
}

// Hand-made pools: missiles in pool 14 and one record in each other pool.
struct Pools {
    // Owns the record bytes that p.pool[].main points into. A copied Pools would still point at
    // the original's vectors, so it is used in place.
    std::vector<uint8_t> bytes[16];
    Tk2RecordPools p{};
    Pools() {
        p.valid = 1;
        p.extension_mode = 1;
        // A pool whose listed record size is 0 gets 2 bytes, so that resize and the index
        // arithmetic still have a usable size.
        for (int db = 0; db < 16; ++db)
            p.pool[db].record_size = gktest::kTk2RecordSize[db] ? gktest::kTk2RecordSize[db] : 2;
    }
    uint16_t add(int db, std::vector<uint8_t> record) {
        // Short records are padded with zeros and long ones cut, so that each takes exactly one
        // slot and record n starts at n times the record size.
        record.resize((size_t)p.pool[db].record_size);
        bytes[db].insert(bytes[db].end(), record.begin(), record.end());
        // The insert may have moved the vector's storage, so the pointer is taken again after each
        // record. This lets a test add missiles after it has already used the pools.
        p.pool[db].main = bytes[db].data();
        // The index is the count before the increment: the second missile gets 14 << 10 | 1, or
        // 0x3801. The cell bits stay 0.
        return (uint16_t)(db << 10 | p.pool[db].count++);
    }
    uint16_t missile(uint16_t carried) {
        // The leading 0xFFFE ends the chain. After the carried link come flight 3 and power 4,
        // then 5, 6, which read as the last word 0x0605.
        return add(14, {0xFE, 0xFF, (uint8_t)carried, (uint8_t)(carried >> 8), 3, 4, 5, 6});
    }
};

TEST(Tk2MissileSnapshot, FlyingItemSelector) {
    gktest::Tk2GraphicsWriter gw;
    // The word sits under class 13, entry 5. That is what lets the load 0xFF85 fly, its low seven
    // bits being 5, while 0xFF86 looks for entry 6 and finds nothing.
    gw.add_word(13, 5, 1, 77);
    const std::vector<uint8_t> gfile = gw.bytes();
    Tk2GdatLoader loader{};
    ASSERT_EQ(tk2_v1_asset_loader_init(&loader, gfile.data(), gfile.size()), 0);
    // Zeroed, so its byte order flag is clear and matches the hand-made pools until the end of the
    // test sets theirs.
    Tk2Dungeon dungeon{};

    Pools k;
    // Reserve the first record of each pool so a link of 0 names nothing
    // interesting.
    const uint16_t weapon = k.add(5, {0xFE, 0xFF, 0x83, 0x00});
    // Byte 4 is the creature's type, 9. The weapon's type above lies in the low bits of its second
    // word: 0x83 yields 3, so bit 7 is no part of it.
    const uint16_t creature = k.add(4, {0xFE, 0xFF, 0, 0, 9});
    const uint16_t potion = k.add(8, {0xFE, 0xFF, 1, 0});
    const uint16_t scroll = k.add(7, {0xFE, 0xFF, 1, 0});
    const uint16_t flask = k.add(15, {0xFE, 0xFF, 0x06, 0x00});
    const uint16_t text = k.add(2, {0xFE, 0xFF, 0, 0});

    // The missile calls run in row order while the array is initialised and add to pool 14 as they
    // go. The nested call stores the inner missile first, then an outer one carrying it. Eleven
    // missiles exist afterwards, so index 900 lies well past the end.
    struct Case {
        const char *name;
        uint16_t missile;
        int ok, graphics_class, type;
    } cases[] = {
        {"a weapon: its type from the second word", k.missile(weapon), 1, 16, 3},
        {"a creature: its type from byte 4", k.missile(creature), 1, 15, 9},
        {"a scroll is type 0", k.missile(scroll), 1, 18, 0},
        {"a potion has no flying image", k.missile(potion), 0, 0, 0},
        {"a text has no flying image", k.missile(text), 0, 0, 0},
        {"0xFF85: pool 15, index 5, type 5", k.missile(0xFF85), 1, 13, 5},
        {"0xFF86 has no graphics-data word", k.missile(0xFF86), 0, 0, 0},
        {"a pool-15 record of type 6 has none either", k.missile(flask), 0, 0, 0},
        {"a missile's load flies", k.missile(k.missile(creature)), 1, 15, 9},
        {"a link past the pool", k.missile(5 << 10 | 40), 0, 0, 0},
        {"not a missile", weapon, 0, 0, 0},
        {"a missile past its pool", 14 << 10 | 900, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tk2FlyingItemReceipt r;
        Tk2FlyingItemSelection s;
        // Both outputs start as junk, so the zeros expected on a refusal must have been written by
        // the call.
        std::memset(&r, 0x5A, sizeof r);
        std::memset(&s, 0x5A, sizeof s);
        EXPECT_EQ(
            tk2_v1_g1_live_flying_item_selector_receipt(&dungeon, &k.p, &loader, c.missile, &r, &s),
            c.ok);
        EXPECT_EQ(r.present, c.ok);
        EXPECT_EQ(s.valid, c.ok);
        EXPECT_EQ(s.graphics_class, c.graphics_class);
        EXPECT_EQ(s.type, c.type);
        if (c.ok) {
            // For the missile that carries a missile this is the outer link, although the class
            // and type describe the creature at the end of the nesting.
            EXPECT_EQ(r.missile, c.missile);
            EXPECT_EQ(r.flight, 3);
            EXPECT_EQ(r.last_word, 0x0605);
            EXPECT_NE(s.hash, 0u);
        }
    }
    // The selection tells apart what flies.
    Tk2FlyingItemReceipt r1, r2;
    Tk2FlyingItemSelection s1, s2;
    ASSERT_EQ(tk2_v1_g1_live_flying_item_selector_receipt(&dungeon, &k.p, &loader,
                                                          k.missile(weapon), &r1, &s1),
              1);
    ASSERT_EQ(tk2_v1_g1_live_flying_item_selector_receipt(&dungeon, &k.p, &loader,
                                                          k.missile(creature), &r2, &s2),
              1);
    EXPECT_NE(s1.hash, s2.hash);

    // Pools in the other byte order are not the dungeon's.
    k.p.big_endian = 1;
    EXPECT_EQ(tk2_v1_g1_live_flying_item_selector_receipt(&dungeon, &k.p, &loader,
                                                          k.missile(weapon), &r1, &s1),
              0);
    k.p.big_endian = 0;
    // The weapon lives in pool 5 and the missile in pool 14, yet a negative count in pool 3 is
    // enough to refuse: the pools are checked as a set and not just where the links lead.
    k.p.pool[3].count = -1;
    EXPECT_EQ(tk2_v1_g1_live_flying_item_selector_receipt(&dungeon, &k.p, &loader,
                                                          k.missile(weapon), &r1, &s1),
              0);
    tk2_v1_asset_loader_free(&loader);
}

TEST(Tk2MissileSnapshot, ResolveObjectRecord) {
    Pools k;
    const uint16_t weapon = k.add(5, {1, 2, 3, 4});
    k.add(11, {1, 2});  // a pool of 2-byte records
    Tk2Dungeon dungeon{};
    // The top two bits of a link are the cell, so 0x1400 and 0xD400 find the same record. Split in
    // the same way, 0xFF85 would mean pool 15, index 901, which is why values from 0xFF80 up must
    // be caught before the split.
    struct Case {
        const char *name;
        uint16_t link;
        int found, pool, index;
    } cases[] = {
        {"a weapon", weapon, 1, 5, 0},
        {"its cell bits do not matter", (uint16_t)(weapon | 0xC000), 1, 5, 0},
        {"past the pool", 5 << 10 | 1, 0, 0, 0},
        {"a record under 4 bytes", 11 << 10, 0, 0, 0},
        {"0xFF80 and above name no record", 0xFF85, 0, 0, 0},
        {"end of chain", 0xFFFE, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starting at 9, a value no row expects, shows that a failed lookup resets the three
        // outputs to 0.
        int pool = 9, index = 9, size = 9;
        const uint8_t *at =
            tk2_v1_g1_live_resolve_object_record(&dungeon, &k.p, c.link, &pool, &index, &size);
        EXPECT_EQ(at != nullptr, c.found == 1);
        EXPECT_EQ(pool, c.pool);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(size, c.found ? 4 : 0);
    }
    EXPECT_EQ(
        tk2_v1_g1_live_resolve_object_record(nullptr, &k.p, weapon, nullptr, nullptr, nullptr),
        nullptr);
}

// A provider holding one image, and the classifier's answer.
struct Scene {
    Tk2GraphicIndex image_index = 0;
    uint8_t pixels[6] = {1, 2, 3, 4, 5, 6};
    int32_t stride = 3;
    Tk2GraphicIndex classified = 0;
    uint32_t palette_check = 0x77;
    static Tk2GraphicIndex classify(void *user, const Tk2G1SceneClass *) {
        return static_cast<Scene *>(user)->classified;
    }
    static int asset(void *user, Tk2GraphicIndex index, const uint8_t **pixels, int32_t *w,
                     int32_t *h, int32_t *stride) {
        auto *s = static_cast<Scene *>(user);
        // Any other index fails, so a success proves that the handoff asked for exactly the
        // expected graphic.
        if (index != s->image_index) return -1;
        *pixels = s->pixels;
        *w = 3;
        *h = 2;
        *stride = s->stride;
        return 0;
    }
    static int palette(void *user, Tk2GraphicIndex, uint8_t map[16], uint32_t *check) {
        // An identity map, so that entry 15 reading 15 in the result shows the map was filled
        // through to its end.
        for (int k = 0; k < 16; ++k) map[k] = (uint8_t)k;
        *check = static_cast<Scene *>(user)->palette_check;
        return 0;
    }
};

TEST(Tk2MissileSnapshot, SceneHandoff) {
    // The synthetic edition's dungeon has the G1 file's shape the
    // classification needs: find a square with a creature first and one
    // with something else.
    gktest::Tk2Loaded d(gktest::tk2_edition_files().dos_dungeon);
    ASSERT_TRUE(d.g1());
    int m = -1, creature_x = -1, creature_y = -1, other_x = -1, other_y = -1, type = -1;
    // Stops at the first map that has both a square with a creature and a classified square
    // without one.
    for (int map = 0; map < d->map_count && (creature_x < 0 || other_x < 0); ++map) {
        for (int y = 0; y < d->height[map]; ++y)
            for (int x = 0; x < d->width[map]; ++x) {
                Tk2G1SceneClass c;
                if (tk2_v1_dungeon_classify_g1_direct_root_scene(d.get(), map, x, y, &c) != 1)
                    continue;
                if (m >= 0 && map != m) continue;
                m = map;
                if (c.chain_kind == 3 && creature_x < 0) {
                    creature_x = x, creature_y = y;
                    // The offset leads to the creature's record in the dungeon image, and byte 4
                    // of it is the type, as in the hand-made creature above.
                    type = d->image[c.chain.e[0].offset + 4];
                } else if (c.chain_kind != 3 && other_x < 0) {
                    other_x = x, other_y = y;
                }
            }
        // A map with just one of the two is dropped and the search starts afresh, because the
        // cases use a single map number for both squares.
        if (creature_x < 0 || other_x < 0) m = -1, creature_x = other_x = -1;
    }
    ASSERT_GE(creature_x, 0);
    ASSERT_GE(other_x, 0);

    // A creature's graphic is computed from its type and not taken from the classifier, whose
    // answer is 0 in that row: type 9 would give -(0x20000 + 0x900), or -133376. In the second row
    // the provider holds a different index, so the lookup fails. A drawable square without a
    // creature reports creature type -1, a refused one 0.
    struct Case {
        const char *name;
        bool creature;
        Tk2GraphicIndex image, classified;
        int32_t stride;
        uint32_t palette_check;
        int result, creature_type;
    } cases[] = {
        {"a creature with its frame-0 graphic", true, -(0x20000 + 256 * type), 0, 3, 0x77, 1, type},
        {"a creature without its image", true, -0x300, 0, 3, 0x77, 0, 0},
        {"another square through the classifier", false, -0x300, -0x300, 3, 0x77, 1, -1},
        {"the classifier has nothing", false, -0x300, 0, 3, 0x77, 0, 0},
        {"a stride below the width", false, -0x300, -0x300, 2, 0x77, 0, 0},
        {"a colour map without its check", false, -0x300, -0x300, 3, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        s.image_index = c.image;
        s.classified = c.classified;
        s.stride = c.stride;
        s.palette_check = c.palette_check;
        Tk2SceneHandoff out;
        std::memset(static_cast<void *>(&out), 0x5A, sizeof out);
        EXPECT_EQ(
            tk2_v1_g1_scene_runtime_handoff(d.get(), m, c.creature ? creature_x : other_x,
                                            c.creature ? creature_y : other_y, Scene::classify, &s,
                                            Scene::asset, &s, Scene::palette, &s, &out),
            c.result);
        EXPECT_EQ(out.valid, c.result);
        // A refused square is still marked as not drawable, which differs from the untouched
        // record checked after the loop.
        EXPECT_EQ(out.not_drawable, 1 - c.result);
        EXPECT_EQ(out.creature_type, c.creature_type);
        if (c.result) {
            EXPECT_EQ(out.graphic_index, c.image);
            // The result points at the provider's own buffer and not at a copy, so the pixels must
            // outlive the handoff record.
            EXPECT_EQ(out.pixels, s.pixels);
            EXPECT_EQ(out.colour_map[15], 15);
            EXPECT_NE(out.pixel_check, 0u);
        }
    }
    // A square that cannot be classified leaves the record alone.
    Scene s;
    Tk2SceneHandoff out;
    std::memset(static_cast<void *>(&out), 0x5A, sizeof out);
    EXPECT_EQ(tk2_v1_g1_scene_runtime_handoff(d.get(), m, -1, 0, Scene::classify, &s, Scene::asset,
                                              &s, Scene::palette, &s, &out),
              0);
    // The junk fill is still there: column -1 fails before anything is written, whereas the
    // refusals in the loop did write valid as 0.
    EXPECT_EQ(out.valid, 0x5A5A5A5A);
    // A null classifier is refused even for the creature square, whose graphic does not depend on
    // the classifier's answer.
    EXPECT_EQ(tk2_v1_g1_scene_runtime_handoff(d.get(), m, creature_x, creature_y, nullptr, &s,
                                              Scene::asset, &s, Scene::palette, &s, &out),
              0);
}

}  // namespace
