// A new title C game's dungeon arrangement: the synthetic edition's dungeon
// arranged through the graphics data and reloaded, and small dungeons that
// show each rule (teleporter pairs and their merged chain, texts and
// actuators that mark squares, creatures' home squares and random cells,
// pits over the deepest map).
#include "tk2/data/tk2_v1_arrange_dungeon.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "support/tk2_dungeon_writer.h"
#include "support/tk2_graphics_writer.h"
#include "support/tk2_loaded_dungeon.h"
#include "support/tk2_synthetic_edition.h"

using gktest::Tk2DungeonLayout;
using gktest::Tk2DungeonWriter;
using gktest::Tk2Loaded;

namespace {

struct Loader {
    std::vector<uint8_t> bytes;
    Tk2GdatLoader l{};
    explicit Loader(const std::vector<uint8_t> &b) : bytes(b) {
        EXPECT_EQ(tk2_v1_asset_loader_init(&l, bytes.data(), bytes.size()), 0);
    }
    ~Loader() { tk2_v1_asset_loader_free(&l); }
};

// The pools, AI source and owner of one arrangement, freed at the end.
struct World {
    Tk2RecordPoolSet pools{};
    Tk2AiSourceOwner ai{};
    Tk2ArrangedDungeon owner{};
    bool ready = false;
    World(const Tk2Dungeon *d, const Tk2GdatLoader *l) {
        ready = tk2_v1_record_pool_set_init_from_dungeon(&pools, d) == 1 &&
                tk2_v1_caii_source_owner_init(&ai, l, d) == 1;
    }
    ~World() {
        tk2_v1_arrange_dungeon_owner_free(&owner);
        tk2_v1_caii_source_owner_free(&ai);
        tk2_v1_record_pool_set_free(&pools);
    }
};

uint16_t word(const Tk2RecordPoolSet *s, uint16_t link, int at) {
    return tk2_v1_record_pool_read_word(s, tk2_v1_record_pool_address(s, link) + at);
}

// Every record reachable from a square, a creature's possessions or a
// container's contents, without cells; empty when a chain is broken.
std::set<uint16_t> reachable(const Tk2Dungeon *d, const Tk2RecordPoolSet *s) {
    std::set<uint16_t> seen;
    std::vector<uint16_t> heads;
    for (int m = 0; m < d->map_count; ++m)
        for (int x = 0; x < d->width[m]; ++x)
            for (int y = 0; y < d->height[m]; ++y) {
                const int f = tk2_v1_dungeon_get_first_thing(d, m, x, y);
                if (f >= 0 && f < 0xFFFE) heads.push_back((uint16_t)f);
            }
    while (!heads.empty()) {
        uint16_t l = heads.back();
        heads.pop_back();
        for (int n = 0; l < 0xFFFE && n < 5000; ++n) {
            if (!tk2_v1_record_pool_address(s, l)) return {};
            if (!seen.insert(l & 0x3FFF).second) break;
            const int db = (l >> 10) & 15;
            if (db == 4 || db == 9) heads.push_back(word(s, l, 2));
            if (!tk2_v1_record_pool_next_link(s, l, &l)) return {};
        }
    }
    return seen;
}

// The graphics data for small dungeons: creature types 1 and 2 take AI
// rows whose flag bit 0 is clear and set.
std::vector<uint8_t> small_graphics(int *home_row, int *roaming_row) {
    *home_row = *roaming_row = -1;
    for (int r = 0; r < TK2_AI_BASE_ROWS; ++r) {
        const bool flag = tk2_v1_table_1d296c[r].bytes[0] & 1;
        if (!flag && *home_row < 0) *home_row = r;
        if (flag && *roaming_row < 0) *roaming_row = r;
    }
    gktest::Tk2GraphicsWriter g(5, false);
    g.add_word(15, 1, 5, (uint16_t)*home_row);
    g.add_word(15, 2, 5, (uint16_t)*roaming_row);
    g.add_word(15, 9, 5, 63);  // no row
    return g.bytes();
}

uint16_t creature(Tk2DungeonWriter &w, int type, uint16_t possessions = 0xFFFE) {
    return w.add_record_bytes(4, {(uint8_t)possessions, (uint8_t)(possessions >> 8), (uint8_t)type,
                                  0, 30, 0, 0, 0, 0, 0, 0, 0, 0, 0});
}

// Two maps of 8 x 8 (levels 0 and 1), floors in row 1 and 6, a creature
// on map 0 so the AI source has one.
struct Small {
    Tk2DungeonWriter w;
    Small() {
        gktest::Tk2MapSpec spec;
        spec.width = spec.height = 8;
        w.add_map(spec);
        spec.level = 1;
        w.add_map(spec);
        for (int m = 0; m < 2; ++m)
            for (int x = 1; x < 7; ++x) {
                w.set_square(m, x, 1, gktest::kTk2Floor);
                w.set_square(m, x, 6, gktest::kTk2Floor);
            }
        w.set_party(1, 1, 0);
        w.place(creature(w, 1), 0, 6, 1);
    }
};

struct Callbacks {
    uint16_t pit_word = 1;
    int below = 1;
    int pit_calls = 0;
    Tk2ArrangeCallbacks cb{};
    Callbacks() {
        cb.user = this;
        cb.pit_gdat = [](void *u, int, uint16_t *out) {
            auto *c = (Callbacks *)u;
            ++c->pit_calls;
            *out = c->pit_word;
            return 1;
        };
        cb.locate_below = [](void *u, int, int32_t *, int32_t *, int32_t *out) {
            *out = ((Callbacks *)u)->below;
            return 1;
        };
    }
};

// The synthetic edition's FM Towns dungeon with the second teleporter's
// actuator also carrying no data, so the pair is numbered and merged.
void open_the_pair(Tk2Dungeon *d) {
    const auto &p = gktest::tk2_edition_files().places;
    const int tele = tk2_v1_dungeon_get_first_thing(d, 1, p.teleporter_b_x, p.teleporter_b_y);
    ASSERT_GE(tele, 0);
    const uint8_t *t = tk2_v1_dungeon_get_thing_record(d, (uint16_t)tele, nullptr, nullptr, nullptr);
    ASSERT_NE(t, nullptr);
    uint8_t *a = tk2_v1_dungeon_get_thing_record(d, tk2_v1_dungeon_read_record_u16(d, t), nullptr,
                                                 nullptr, nullptr);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(tk2_v1_dungeon_read_record_u16(d, a + 2), 1 << 7 | 39);
    tk2_v1_dungeon_write_record_u16(d, a + 2, 39);
}

}  // namespace

TEST(Tk2ArrangeDungeon, SyntheticEditionArrangedAndReloaded) {
    const auto &f = gktest::tk2_edition_files();
    const auto &p = f.places;
    Loader g(f.dos_graphics);
    Tk2Loaded d(f.towns_dungeon);
    ASSERT_TRUE(d.ok);
    open_the_pair(d.get());
    World world(d.get(), &g.l);
    ASSERT_TRUE(world.ready);
    const std::set<uint16_t> before = reachable(d.get(), &world.pools);
    ASSERT_FALSE(before.empty());
    const uint32_t seed = 0x1234;
    ASSERT_EQ(tk2_v1_arrange_dungeon_owner_build_from_assets(d.get(), &world.pools, &world.ai, &seed,
                                                             &g.l, &world.owner),
              1);
    const Tk2ArrangedDungeon &o = world.owner;
    EXPECT_EQ(o.built, 1);
    EXPECT_EQ(o.merged_pairs, 1u);
    EXPECT_GT(o.records_visited, 0u);

    // Both teleporters lead into one chain holding both numbered actuators.
    const uint16_t ta = (uint16_t)tk2_v1_dungeon_get_first_thing(d.get(), 1, p.teleporter_a_x, p.teleporter_a_y);
    const uint16_t tb = (uint16_t)tk2_v1_dungeon_get_first_thing(d.get(), 1, p.teleporter_b_x, p.teleporter_b_y);
    ASSERT_EQ(word(&o.pools, ta, 0), word(&o.pools, tb, 0));
    int numbered = 0;
    for (uint16_t l = word(&o.pools, ta, 0); l < 0xFFFE; l = word(&o.pools, l, 0))
        if (((l >> 10) & 15) == 3 && word(&o.pools, l, 2) == 2 * 128 + 39) ++numbered;
    EXPECT_EQ(numbered, 2);
    // Every record is still on a chain, and the parsed dungeon is untouched.
    EXPECT_EQ(reachable(d.get(), &o.pools), before);
    EXPECT_EQ(reachable(d.get(), &world.pools), before);

    // Creatures: a home square when the AI flag says so, else random cells.
    int homes = 0, roaming = 0;
    for (int m = 0; m < d->map_count; ++m)
        for (int x = 0; x < d->width[m]; ++x)
            for (int y = 0; y < d->height[m]; ++y) {
                int f = tk2_v1_dungeon_get_first_thing(d.get(), m, x, y);
                for (uint16_t l = (uint16_t)f; f >= 0 && l < 0xFFFE; l = word(&o.pools, l, 0)) {
                    if (((l >> 10) & 15) != 4) continue;
                    const uint8_t type = tk2_v1_record_pool_address(&o.pools, l)[4];
                    const Tk2AiDefinition *row = nullptr;
                    ASSERT_EQ(tk2_v1_caii_source_owner_ai_spec_def(&world.ai, type, &row), 1);
                    if (row->bytes[0] & 1) {
                        ++roaming;
                        EXPECT_EQ(word(&o.pools, l, 8), 0);
                    } else {
                        ++homes;
                        EXPECT_EQ(word(&o.pools, l, 12), m * 1024 + y * 32 + x);
                    }
                    EXPECT_EQ(word(&o.pools, l, 6), row->bytes[4] | row->bytes[5] << 8);
                }
            }
    EXPECT_GT(homes + roaming, 0);

    // Reload: the records and squares read back equal the arrangement.
    Tk2Dungeon out{};
    ASSERT_EQ(tk2_v1_arrange_dungeon_owner_reload(d.get(), &o, &out), 1);
    ASSERT_NE(out.image, nullptr);
    Tk2RecordPoolSet back{};
    ASSERT_EQ(tk2_v1_record_pool_set_init_from_dungeon(&back, &out), 1);
    for (int db = 0; db < 16; ++db) {
        const Tk2RecordPool &a = back.pools[db], &b = o.pools.pools[db];
        ASSERT_EQ(a.count, b.count);
        if (a.count) EXPECT_EQ(std::memcmp(a.records, b.records, a.count * a.record_size), 0) << db;
    }
    for (int m = 0; m < out.map_count; ++m)
        for (int x = 0; x < out.width[m]; ++x)
            for (int y = 0; y < out.height[m]; ++y)
                ASSERT_EQ(tk2_v1_dungeon_get_tile_raw(&out, m, x, y),
                          o.squares[o.map_offset[m] + x * out.height[m] + y]);
    // An output that already holds a dungeon is refused and left alone.
    EXPECT_EQ(tk2_v1_arrange_dungeon_owner_reload(d.get(), &o, &out), 0);
    tk2_v1_record_pool_set_free(&back);
    tk2_v1_dungeon_free(&out);

    // A changed image (the party's start square) no longer matches.
    d->image[8] ^= 1;
    Tk2Dungeon again{};
    EXPECT_EQ(tk2_v1_arrange_dungeon_owner_reload(d.get(), &o, &again), 0);
    EXPECT_EQ(again.image, nullptr);
}

TEST(Tk2ArrangeDungeon, RefusesBadInputs) {
    const auto &f = gktest::tk2_edition_files();
    Loader g(f.dos_graphics);
    Tk2Loaded d(f.towns_dungeon);
    World world(d.get(), &g.l);
    ASSERT_TRUE(world.ready);
    const uint32_t seed = 1;
    Callbacks c;
    Tk2ArrangedDungeon o;
    std::memset(&o, 0xAB, sizeof o);
    EXPECT_EQ(tk2_v1_arrange_dungeon_owner_build(d.get(), &world.pools, &world.ai, nullptr, &c.cb, &o), 0);
    EXPECT_EQ(o.built, 0);
    EXPECT_EQ(o.squares, nullptr);
    EXPECT_EQ(tk2_v1_arrange_dungeon_owner_build(d.get(), &world.pools, nullptr, &seed, &c.cb, &o), 0);
    EXPECT_EQ(tk2_v1_arrange_dungeon_owner_build(nullptr, &world.pools, &world.ai, &seed, &c.cb, &o), 0);
    Tk2GdatLoader closed{};
    EXPECT_EQ(tk2_v1_arrange_dungeon_owner_build_from_assets(d.get(), &world.pools, &world.ai, &seed,
                                                             &closed, &o),
              0);
    Tk2RecordPoolSet flipped = world.pools;
    flipped.big_endian = !flipped.big_endian;
    EXPECT_EQ(tk2_v1_arrange_dungeon_owner_build(d.get(), &flipped, &world.ai, &seed, &c.cb, &o), 0);
    Tk2Dungeon out{};
    EXPECT_EQ(tk2_v1_arrange_dungeon_owner_reload(d.get(), &o, &out), 0);  // not built
}

// The DOS dungeon and the big-endian one of the Amiga and Macintosh, whose
// squares name their records directly, are arranged and reloaded like the
// others; the reloaded dungeon keeps the flag.
TEST(Tk2ArrangeDungeon, DungeonsWhoseSquaresNameTheirRecordsDirectly) {
    const auto &f = gktest::tk2_edition_files();
    struct Case {
        const char *what;
        const std::vector<uint8_t> &dungeon, &graphics;
    } cases[] = {{"DOS", f.dos_dungeon, f.dos_graphics},
                 {"Amiga and Macintosh", f.mac_dungeon, f.amiga_graphics}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Loader g(c.graphics);
        Tk2Loaded d(c.dungeon);
        ASSERT_TRUE(d.ok);
        ASSERT_EQ(d->direct_roots, 1);
        World world(d.get(), &g.l);
        ASSERT_TRUE(world.ready);
        const uint32_t seed = 0x1234;
        ASSERT_EQ(tk2_v1_arrange_dungeon_owner_build_from_assets(d.get(), &world.pools, &world.ai,
                                                                 &seed, &g.l, &world.owner),
                  1);
        EXPECT_GT(world.owner.records_visited, 0u);
        Tk2Dungeon out{};
        ASSERT_EQ(tk2_v1_arrange_dungeon_owner_reload(d.get(), &world.owner, &out), 1);
        EXPECT_EQ(out.direct_roots, 1);
        EXPECT_EQ(out.map_count, d->map_count);
        tk2_v1_dungeon_free(&out);
    }
}

// Marks: texts and actuators mark a neighbour; one outside the map, and a
// pit with no map below it, fail the whole build.
TEST(Tk2ArrangeDungeon, MarksAndTheirFailures) {
    int home_row, roaming_row;
    Loader g(small_graphics(&home_row, &roaming_row));
    struct Case {
        const char *name;
        int db;
        uint16_t w1;
        int x, y, cell;
        bool pit_below_deepest;
        int ok;
        int mx, my;  // the marked square on map 0 when ok
    };
    const Case cases[] = {
        {"text marks east", 2, 0x3002, 3, 1, 1, false, 1, 4, 1},
        {"text in row 0 marks outside", 2, 0x3002, 3, 0, 0, false, 0, -1, -1},
        {"actuator 28 marks south", 3, 28, 3, 1, 2, false, 1, 3, 2},
        {"actuator 28 at the west edge", 3, 28, 0, 1, 3, false, 0, -1, -1},
        {"plain text marks nothing", 2, 0x3000, 3, 1, 1, false, 1, -1, -1},
        {"pit over nothing", 2, 0x3000, 3, 1, 1, true, 0, -1, -1},
    };
    for (const Case &c : cases) {
        Small s;
        s.w.set_square(0, c.x, c.y, gktest::kTk2Floor);
        s.w.place(s.w.add_record(c.db, {c.w1}), 0, c.x, c.y, c.cell);
        if (c.pit_below_deepest) s.w.set_square(1, 2, 6, gktest::kTk2Pit);
        Tk2Loaded d(s.w.bytes(Tk2DungeonLayout::Plain));
        ASSERT_TRUE(d.ok) << c.name;
        World world(d.get(), &g.l);
        ASSERT_TRUE(world.ready) << c.name;
        Callbacks cb;
        cb.pit_word = 0;
        Tk2ArrangeAssets assets{d.get(), nullptr};
        cb.cb.user = &assets;
        cb.cb.pit_gdat = [](void *, int, uint16_t *out) { return *out = 0, 1; };
        cb.cb.locate_below = asset_locate_below;
        const uint32_t seed = 5;
        EXPECT_EQ(tk2_v1_arrange_dungeon_owner_build(d.get(), &world.pools, &world.ai, &seed, &cb.cb,
                                                     &world.owner),
                  c.ok)
            << c.name;
        if (!c.ok) {
            EXPECT_EQ(world.owner.squares, nullptr) << c.name;
            continue;
        }
        int marked = 0;
        for (size_t i = 0; i < world.owner.square_bytes; ++i) marked += (world.owner.squares[i] & 2) != 0;
        EXPECT_EQ(marked, c.mx < 0 ? 0 : 1) << c.name;
        if (c.mx >= 0) EXPECT_NE(world.owner.squares[c.mx * 8 + c.my] & 2, 0) << c.name;
    }
}

// A pit whose map has a pit word is left alone; one without marks the
// square the locator finds below.
TEST(Tk2ArrangeDungeon, PitsMarkTheSquareBelow) {
    int home_row, roaming_row;
    Loader g(small_graphics(&home_row, &roaming_row));
    Small s;
    s.w.set_square(0, 3, 6, gktest::kTk2Pit);
    Tk2Loaded d(s.w.bytes(Tk2DungeonLayout::Plain));
    ASSERT_TRUE(d.ok);
    const uint32_t seed = 5;
    for (uint16_t pit_word : {1, 0}) {
        World world(d.get(), &g.l);
        Tk2ArrangeAssets assets{d.get(), nullptr};
        Callbacks cb;
        cb.pit_word = pit_word;
        cb.cb.locate_below = asset_locate_below;
        cb.cb.user = &cb;
        // The locator needs the dungeon: keep the test's word, use the real locator.
        struct Both {
            Callbacks *c;
            Tk2ArrangeAssets *a;
        } both{&cb, &assets};
        Tk2ArrangeCallbacks two{&both,
                                [](void *u, int m, uint16_t *out) {
                                    auto *b = (Both *)u;
                                    return b->c->cb.pit_gdat(b->c, m, out);
                                },
                                [](void *u, int m, int32_t *x, int32_t *y, int32_t *below) {
                                    return asset_locate_below(((Both *)u)->a, m, x, y, below);
                                }};
        ASSERT_EQ(tk2_v1_arrange_dungeon_owner_build(d.get(), &world.pools, &world.ai, &seed, &two,
                                                     &world.owner),
                  1);
        EXPECT_EQ(cb.pit_calls, 1);
        const uint8_t below = world.owner.squares[world.owner.map_offset[1] + 3 * 8 + 6];
        EXPECT_EQ((below & 2) != 0, pit_word == 0);
    }
}

// Creatures: the AI row's value lands in word 3; a home square for a row
// with flag bit 0 clear, random cells for three carried items otherwise
// (none when byte 14 bit 7 is set).
TEST(Tk2ArrangeDungeon, CreatureHomesAndCarriedCells) {
    int home_row, roaming_row;
    Loader g(small_graphics(&home_row, &roaming_row));
    ASSERT_GE(home_row, 0);
    ASSERT_GE(roaming_row, 0);
    Small s;
    const uint16_t homebody = creature(s.w, 1);
    s.w.place(homebody, 1, 5, 6);
    std::vector<uint16_t> items;
    for (int i = 0; i < 3; ++i) items.push_back(s.w.add_record(5, {}));
    s.w.chain(items[0], {items[1], items[2]});
    const uint16_t roamer = creature(s.w, 2, items[0]);
    s.w.place(roamer, 1, 2, 6);
    const uint16_t still = creature(s.w, 2, s.w.add_record(5, {}));
    s.w.record_words(s.w.record_words(still)[1])[0] = 0xFFFE;
    s.w.record_words(still)[7] = 0x0080;
    s.w.place(still, 1, 3, 6);
    Tk2Loaded d(s.w.bytes(Tk2DungeonLayout::Plain));
    ASSERT_TRUE(d.ok);
    World world(d.get(), &g.l);
    ASSERT_TRUE(world.ready);
    Callbacks cb;
    const uint32_t seed = 77;
    ASSERT_EQ(tk2_v1_arrange_dungeon_owner_build(d.get(), &world.pools, &world.ai, &seed, &cb.cb,
                                                 &world.owner),
              1);
    const Tk2RecordPoolSet *p = &world.owner.pools;
    EXPECT_EQ(word(p, homebody, 12), 1 * 1024 + 6 * 32 + 5);
    EXPECT_EQ(word(p, roamer, 12), 0);
    EXPECT_EQ(world.owner.random_cells, 3u);
    EXPECT_NE(world.owner.seed, seed);
    uint16_t l = word(p, roamer, 2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(l & 0x3FFF, items[(size_t)i]);
        l = word(p, l, 0);
    }
    EXPECT_EQ(l, 0xFFFE);
    const auto &rows = tk2_v1_table_1d296c;
    EXPECT_EQ(word(p, homebody, 6), rows[home_row].bytes[4] | rows[home_row].bytes[5] << 8);
    EXPECT_EQ(word(p, roamer, 6), rows[roaming_row].bytes[4] | rows[roaming_row].bytes[5] << 8);
    // A creature type the AI source does not map fails the build.
    Small bad;
    bad.w.place(creature(bad.w, 9), 1, 4, 6);
    Tk2Loaded bd(bad.w.bytes(Tk2DungeonLayout::Plain));
    World bw(bd.get(), &g.l);
    ASSERT_TRUE(bw.ready);
    EXPECT_EQ(tk2_v1_arrange_dungeon_owner_build(bd.get(), &bw.pools, &bw.ai, &seed, &cb.cb, &bw.owner), 0);
}

// Teleporter pairs: a target pointing elsewhere is left alone; a pair is
// numbered and merged, B's doors to actuators reversed in front of A and
// B's creature with the records behind it after A's last.
TEST(Tk2ArrangeDungeon, TeleporterPairsMergeTheirChains) {
    int home_row, roaming_row;
    Loader g(small_graphics(&home_row, &roaming_row));
    for (bool paired : {true, false}) {
        Small s;
        auto &w = s.w;
        w.set_square(1, 1, 1, gktest::kTk2Teleporter);
        w.set_square(1, 6, 6, gktest::kTk2Teleporter);
        const uint16_t ta = w.add_record(1, {(uint16_t)(6 | 6 << 5), 1 << 8});
        const uint16_t tb = w.add_record(1, {(uint16_t)(paired ? (1 | 1 << 5) : (2 | 1 << 5)), 1 << 8});
        w.place(ta, 1, 1, 1);
        const uint16_t aa = w.add_record(3, {39});
        const uint16_t a_item = w.add_record(10, {});
        w.place(aa, 1, 1, 1);
        w.place(a_item, 1, 1, 1);
        w.place(tb, 1, 6, 6);
        const uint16_t ba = w.add_record(3, {39});
        const uint16_t btext = w.add_record(2, {0});
        const uint16_t beast = creature(w, 1);
        const uint16_t b_item = w.add_record(10, {});
        for (uint16_t r : {ba, btext, beast, b_item}) w.place(r, 1, 6, 6);
        Tk2Loaded d(w.bytes(Tk2DungeonLayout::Plain));
        ASSERT_TRUE(d.ok);
        World world(d.get(), &g.l);
        ASSERT_TRUE(world.ready);
        Callbacks cb;
        const uint32_t seed = 3;
        const std::set<uint16_t> before = reachable(d.get(), &world.pools);
        ASSERT_EQ(tk2_v1_arrange_dungeon_owner_build(d.get(), &world.pools, &world.ai, &seed, &cb.cb,
                                                     &world.owner),
                  1);
        const Tk2RecordPoolSet *p = &world.owner.pools;
        if (!paired) {
            EXPECT_EQ(world.owner.merged_pairs, 0u);
            EXPECT_EQ(word(p, aa, 2), 39);
            EXPECT_EQ(word(p, ba, 2), 39);
            continue;
        }
        EXPECT_EQ(world.owner.merged_pairs, 1u);
        EXPECT_EQ(word(p, aa, 2), 2 * 128 + 39);
        EXPECT_EQ(word(p, ba, 2), 2 * 128 + 39);
        std::vector<uint16_t> merged;
        for (uint16_t l = word(p, ta, 0); l < 0xFFFE && merged.size() < 20; l = word(p, l, 0))
            merged.push_back(l & 0x3FFF);
        EXPECT_EQ(merged, (std::vector<uint16_t>{btext, ba, aa, a_item, beast, b_item}));
        EXPECT_EQ(word(p, tb, 0), word(p, ta, 0));
        EXPECT_EQ(reachable(d.get(), p), before);
    }
}

// The flags the arrangement derives on a square's actuators and texts:
// types 39 and 44 copy word 2's bit 2 into bit 0, type 63 clears bit 0 and
// sets bit 2, type 70 copies its bit 2 into bit 13 of the first record of
// the door square it aims at (a floor is left alone, outside the map fails
// the build), and a text of kind 01 whose bits 11-15 are 8 sets its bit 0.
TEST(Tk2ArrangeDungeon, ActuatorAndTextFlagEdits) {
    int home_row, roaming_row;
    Loader g(small_graphics(&home_row, &roaming_row));
    constexpr uint16_t kAtDoor = 5 << 6 | 1 << 11, kAtFloor = 4 << 6 | 1 << 11, kOutside = 9 << 6 | 1 << 11;
    struct Case {
        const char *name;
        int db;
        std::vector<uint16_t> words;
        uint16_t door_before;
        int ok;
        std::vector<uint16_t> words_after;
        uint16_t door_after;
    };
    const Case cases[] = {
        {"39 with bit 2 sets bit 0", 3, {39, 0x0104}, 0, 1, {39, 0x0105}, 0},
        {"39 without bit 2", 3, {39, 0x0102}, 0, 1, {39, 0x0102}, 0},
        {"44 with bit 2 sets bit 0", 3, {44, 0x0004}, 0, 1, {44, 0x0005}, 0},
        {"63 clears bit 0 and sets bit 2", 3, {63, 0x0011}, 0, 1, {63, 0x0014}, 0},
        {"70 with bit 2 sets the door's bit 13", 3, {70, 0x0004, kAtDoor}, 0x0001, 1, {70, 0x0004, kAtDoor},
         0x2001},
        {"70 without bit 2 clears it", 3, {70, 0x0000, kAtDoor}, 0x2001, 1, {70, 0x0000, kAtDoor}, 0x0001},
        {"70 aimed at a floor", 3, {70, 0x0004, kAtFloor}, 0x0001, 1, {70, 0x0004, kAtFloor}, 0x0001},
        {"70 aimed outside the map", 3, {70, 0x0004, kOutside}, 0x0001, 0, {}, 0},
        {"28 is no flag edit", 3, {28, 0x0004}, 0, 1, {28, 0x0004}, 0},
        {"text of bits 8 sets bit 0", 2, {0x4002}, 0, 1, {0x4003}, 0},
        {"text of another kind", 2, {0x4004}, 0, 1, {0x4004}, 0},
        {"text of bits 9", 2, {0x4802}, 0, 1, {0x4802}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Small s;
        s.w.set_square(0, 5, 1, gktest::kTk2Door);
        const uint16_t door = s.w.place(s.w.add_record(0, {c.door_before}), 0, 5, 1);
        const uint16_t on_floor = s.w.place(s.w.add_record(10, {0x0001}), 0, 4, 1);
        const uint16_t r = s.w.place(s.w.add_record(c.db, c.words), 0, 3, 1);
        Tk2Loaded d(s.w.bytes(Tk2DungeonLayout::Plain));
        ASSERT_TRUE(d.ok);
        World world(d.get(), &g.l);
        ASSERT_TRUE(world.ready);
        Callbacks cb;
        const uint32_t seed = 5;
        ASSERT_EQ(tk2_v1_arrange_dungeon_owner_build(d.get(), &world.pools, &world.ai, &seed, &cb.cb, &world.owner),
                  c.ok);
        if (!c.ok) {
            EXPECT_EQ(world.owner.squares, nullptr);
            continue;
        }
        const Tk2RecordPoolSet *p = &world.owner.pools;
        for (size_t i = 0; i < c.words_after.size(); ++i)
            EXPECT_EQ(word(p, r, (int)(2 + 2 * i)), c.words_after[i]) << "word " << i + 1;
        EXPECT_EQ(word(p, door, 2), c.door_after);
        EXPECT_EQ(word(p, on_floor, 2), 0x0001) << "only a door takes the bit";
        // The parsed dungeon keeps what the file says.
        World untouched(d.get(), &g.l);
        EXPECT_EQ(word(&untouched.pools, r, 2), c.words[0]);
    }
}

// A teleporter pair whose type-39 actuators already carry their data
// numbers nothing and stops the walk of both squares there: the records
// behind the actuators get none of their flag edits, as they do when the
// teleporters are no pair.
TEST(Tk2ArrangeDungeon, APairWhoseActuatorsCarryDataStopsItsSquares) {
    int home_row, roaming_row;
    Loader g(small_graphics(&home_row, &roaming_row));
    for (bool paired : {true, false}) {
        SCOPED_TRACE(paired ? "a pair" : "no pair");
        Small s;
        auto &w = s.w;
        w.set_square(1, 1, 1, gktest::kTk2Teleporter);
        w.set_square(1, 6, 6, gktest::kTk2Teleporter);
        const uint16_t ta = w.add_record(1, {(uint16_t)(6 | 6 << 5), 1 << 8});
        const uint16_t tb = w.add_record(1, {(uint16_t)(paired ? (1 | 1 << 5) : (2 | 1 << 5)), 1 << 8});
        w.place(ta, 1, 1, 1);
        const uint16_t aa = w.place(w.add_record(3, {3 << 7 | 39}), 1, 1, 1);
        const uint16_t behind_a = w.place(w.add_record(3, {63, 0x0001}), 1, 1, 1);
        w.place(tb, 1, 6, 6);
        const uint16_t ba = w.place(w.add_record(3, {4 << 7 | 39}), 1, 6, 6);
        const uint16_t behind_b = w.place(w.add_record(2, {0x4002}), 1, 6, 6);
        Tk2Loaded d(w.bytes(Tk2DungeonLayout::Plain));
        ASSERT_TRUE(d.ok);
        World world(d.get(), &g.l);
        ASSERT_TRUE(world.ready);
        Callbacks cb;
        const uint32_t seed = 3;
        ASSERT_EQ(tk2_v1_arrange_dungeon_owner_build(d.get(), &world.pools, &world.ai, &seed, &cb.cb,
                                                     &world.owner),
                  1);
        const Tk2RecordPoolSet *p = &world.owner.pools;
        EXPECT_EQ(world.owner.merged_pairs, 0u);
        EXPECT_EQ(word(p, aa, 2), 3 << 7 | 39) << "carried data is kept";
        EXPECT_EQ(word(p, ba, 2), 4 << 7 | 39);
        EXPECT_EQ(word(p, behind_a, 4), paired ? 0x0001 : 0x0004);
        EXPECT_EQ(word(p, behind_b, 2), paired ? 0x4002 : 0x4003);
    }
}
