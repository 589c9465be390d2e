// Restoring title C saved games: the square model of the prefix (refusals,
// cuts that shift later maps, detaching the moving world, shared tails),
// the record stream (bit costs, missile payloads, full databases, squares
// that get their records back, recycling that keeps chains whole) and the
// pipeline over saves written from chosen world states.
#include "tk2/data/tk2_v1_wmsave_restore.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "support/tk2_dungeon_writer.h"
#include "support/tk2_graphics_writer.h"
#include "support/tk2_save_builder.h"
#include "support/tk2_save_stream_writer.h"
#include "support/tk2_synthetic_edition.h"
#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/runtime/tk2_v1_creature_ai_table.h"
#include "tk2/data/tk2_v1_save_masks.h"

using gktest::Tk2DungeonLayout;
using gktest::Tk2DungeonWriter;
using gktest::Tk2SaveBuilder;
using gktest::Tk2SaveRoot;
using gktest::Tk2SaveStreamWriter;

namespace {

constexpr uint16_t kEnd = 0xFFFE;

// Creature types 1-9 are known; 7 thinks with the AI-spec mask.
int ai_known(void *, int type, uint16_t *flags) {
    if (type < 1 || type > 9) return -1;
    *flags = type == 7 ? 1 : 0;
    return 0;
}

// Two maps of floor; the writer's party word also sizes the saved
// first-record list, which must not exceed the tile bytes: facing 0 and
// row 1 keep it at 36 entries.
Tk2DungeonWriter two_maps() {
    Tk2DungeonWriter w;
    gktest::Tk2MapSpec a;
    a.width = 10;
    a.height = 8;
    w.add_map(a);
    gktest::Tk2MapSpec b;
    b.width = 6;
    b.height = 5;
    b.level = 1;
    w.add_map(b);
    for (int x = 1; x < 9; ++x)
        for (int y = 1; y < 7; ++y) w.set_square(0, x, y, gktest::kTk2Floor);
    for (int x = 1; x < 5; ++x)
        for (int y = 1; y < 4; ++y) w.set_square(1, x, y, gktest::kTk2Floor);
    w.set_party(4, 1, 0);
    return w;
}

struct Prefix {
    std::vector<uint8_t> bytes;
    Tk2SaveDungeonReceipt layout{};
    explicit Prefix(const Tk2DungeonWriter &w) : bytes(w.save_prefix()) {
        EXPECT_EQ(tk2_v1_parse_raw_wmsave_dungeon_prefix(bytes.data(), bytes.size(), 0, &layout), 1);
    }
};

struct Owner {
    Tk2WmsaveMapOwner o{};
    Tk2RecordPoolSet set{};
    ~Owner() {
        tk2_v1_wmsave_map_owner_free(&o);
        tk2_v1_record_pool_set_free(&set);
    }
    bool build(const Prefix &p) {
        return tk2_v1_wmsave_map_owner_init(&o, p.bytes.data(), p.bytes.size(), &p.layout) == 1 &&
               tk2_v1_record_pool_set_init_from_raw_wmsave(&set, p.bytes.data(), p.bytes.size(), &p.layout) == 1;
    }
    uint16_t link(int map, int x, int y) {
        uint16_t l = 0;
        EXPECT_EQ(tk2_v1_wmsave_map_owner_tile_record_link(&o, map, x, y, &l), 1);
        return l;
    }
    std::vector<uint16_t> chain(uint16_t head) {
        std::vector<uint16_t> out;
        for (int n = 0; head < kEnd && n < 64; ++n) {
            out.push_back(head);
            uint16_t next = 0;
            if (!tk2_v1_record_pool_next_link(&set, head, &next)) break;
            head = next;
        }
        return out;
    }
};

}  // namespace

// ------------------------------------------------------------------ map owner

TEST(Tk2WmsaveMapOwner, RefusesPrefixesThatDoNotHoldTogether) {
    Tk2DungeonWriter w = two_maps();
    w.place(w.add_record(5, {0x0008}), 0, 2, 2);
    const Prefix good(w);
    struct Case {
        const char *what;
        void (*spoil)(std::vector<uint8_t> &, Tk2SaveDungeonReceipt &);
    };
    const Case cases[] = {
        {"first-record count above the tile bytes",
         [](std::vector<uint8_t> &, Tk2SaveDungeonReceipt &l) { l.first_thing_count = (uint16_t)(l.map_data_size + 1); }},
        {"save cut inside the first-record list",
         [](std::vector<uint8_t> &b, Tk2SaveDungeonReceipt &l) { b.resize(44 + 16 * l.map_count + 2 * l.column_count + 1); }},
        {"tile bytes past the save",
         [](std::vector<uint8_t> &, Tk2SaveDungeonReceipt &l) { l.map_data_start = 0xFFFFFF; }},
        {"a first record past its database",
         [](std::vector<uint8_t> &b, Tk2SaveDungeonReceipt &l) {
             gk_put_le16(b.data() + 44 + 16 * l.map_count + 2 * l.column_count, (uint16_t)(5 << 10 | 9));
         }},
        {"a map past the tile bytes",
         [](std::vector<uint8_t> &, Tk2SaveDungeonReceipt &l) { l.map_offset[1] = (uint16_t)(l.map_data_size - 3); }},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> bytes = good.bytes;
        Tk2SaveDungeonReceipt layout = good.layout;
        c.spoil(bytes, layout);
        Tk2WmsaveMapOwner o;
        std::memset(&o, 0x5A, sizeof o);
        EXPECT_EQ(tk2_v1_wmsave_map_owner_init(&o, bytes.data(), bytes.size(), &layout), 0) << c.what;
        EXPECT_EQ(o.valid, 0u) << c.what;
        EXPECT_EQ(o.tiles, nullptr) << c.what;
    }
}

TEST(Tk2WmsaveMapOwner, AnEmptiedSquareEntryIsAcceptedAndAnswersNoRecord) {
    Tk2DungeonWriter w = two_maps();
    w.set_raw_root(0, 3, 3, kEnd);
    const Prefix p(w);
    Owner o;
    ASSERT_TRUE(o.build(p));
    EXPECT_EQ(o.link(0, 3, 3), kEnd);
    uint32_t index = 99;
    EXPECT_EQ(tk2_v1_wmsave_map_owner_ground_index(&o.o, 0, 3, 4, &index), -1);
    EXPECT_EQ(tk2_v1_wmsave_map_owner_ground_index(&o.o, 0, 10, 0, &index), 0);
    EXPECT_EQ(tk2_v1_wmsave_map_owner_ground_index(&o.o, 2, 0, 0, &index), 0);
}

TEST(Tk2WmsaveMapOwner, CuttingAMapsOnlyRecordShiftsEveryLaterMap) {
    Tk2DungeonWriter w = two_maps();
    const uint16_t lone = w.place(w.add_record(5, {0x0008}), 0, 2, 2);
    const uint16_t later = w.place(w.add_record(10, {0x0002}), 1, 3, 2, 1);
    const Prefix p(w);
    Owner o;
    ASSERT_TRUE(o.build(p));
    std::vector<uint16_t> before(o.o.columns, o.o.columns + o.o.column_count);
    const uint64_t entries = o.o.first_record_count;
    ASSERT_EQ(tk2_v1_wmsave_map_owner_cut_tile_record(&o.o, &o.set, 0, 2, 2, lone), 1);
    EXPECT_EQ(o.o.first_record_count, entries - 1);
    for (uint64_t c = 0; c < o.o.column_count; ++c)
        EXPECT_EQ(o.o.columns[c], c > 2 ? before[c] - 1 : before[c]) << "column " << c;
    EXPECT_EQ(tk2_v1_wmsave_map_owner_tile_record_link(&o.o, 0, 2, 2, &before[0]), 1);
    EXPECT_EQ(before[0], kEnd);
    EXPECT_EQ(o.link(1, 3, 2), later) << "the later map's square still finds its record";
    // A record that is not on the square is not cut.
    EXPECT_EQ(tk2_v1_wmsave_map_owner_cut_tile_record(&o.o, &o.set, 1, 3, 2, lone), 0);
    EXPECT_EQ(o.link(1, 3, 2), later);
}

TEST(Tk2WmsaveMapOwner, DetachKeepsStaticRecordsInOrderAndEmptiedSquaresMarked) {
    Tk2DungeonWriter w = two_maps();
    const uint16_t door = w.place(w.add_record(0, {0x0003}), 0, 2, 2);
    w.place(w.add_record(4, {kEnd, 0x0003}), 0, 2, 2);
    const uint16_t act = w.place(w.add_record(3, {0x0005, 0, 0}), 0, 2, 2);
    w.place(w.add_record(5, {0x0008}), 0, 2, 2, 3);
    w.place(w.add_record(4, {kEnd, 0x0002}), 0, 5, 5);
    w.place(w.add_record(10, {0x0002}), 0, 5, 5, 1);
    const Prefix p(w);
    Owner o;
    ASSERT_TRUE(o.build(p));
    uint32_t count = 0;
    ASSERT_EQ(tk2_v1_wmsave_map_owner_detach_dynamic_records(&o.o, &o.set, &count), 1);
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(o.chain(o.link(0, 2, 2)), (std::vector<uint16_t>{door, act}));
    EXPECT_EQ(o.link(0, 5, 5), kEnd);
    o.o.current_map = 0;
    EXPECT_TRUE(tk2_v1_wmsave_map_owner_get_tile(&o.o, 5, 5) & 0x10);
    EXPECT_EQ(tk2_v1_wmsave_map_owner_detach_dynamic_records(&o.o, &o.set, &count), 0) << "only once";
}

TEST(Tk2WmsaveMapOwner, ValidationAcceptsSharedTailsAndRefusesCycles) {
    for (bool cycle : {false, true}) {
        Tk2DungeonWriter w = two_maps();
        const uint16_t a = w.place(w.add_record(0, {1}), 0, 2, 2);
        const uint16_t b = w.place(w.add_record(0, {2}), 0, 3, 3);
        const uint16_t tail = w.add_record(3, {0x0005, 0, 0});
        w.record_words(a)[0] = tail;
        w.record_words(b)[0] = tail;
        w.record_words(tail)[0] = cycle ? b : kEnd;
        const Prefix p(w);
        Owner o;
        ASSERT_TRUE(o.build(p));
        uint32_t count = 0;
        EXPECT_EQ(tk2_v1_wmsave_map_owner_detach_dynamic_records(&o.o, &o.set, &count), cycle ? 0 : 1)
            << (cycle ? "cycle" : "shared tail");
        EXPECT_EQ(o.o.detached, cycle ? 0u : 1u);
    }
}

// -------------------------------------------------------------- record stream

namespace {

// A restore context over a two-map world with its dynamic records detached
// and cleared, ready to read records; the stream is set per test.
struct Stream {
    Prefix prefix;
    Owner owner;
    Tk2WmsavePoolContext pool{};
    Tk2WmsaveRecordOps ops{};
    Tk2RecordReadSession session{};
    std::vector<uint8_t> bytes;
    explicit Stream(const Tk2DungeonWriter &w) : prefix(w) {
        EXPECT_TRUE(owner.build(prefix));
        uint32_t n = 0;
        EXPECT_EQ(tk2_v1_wmsave_map_owner_detach_dynamic_records(&owner.o, &owner.set, &n), 1);
        EXPECT_EQ(tk2_v1_record_pool_clear_raw_wmsave_dynamic_records(&owner.set, &prefix.layout), 1);
        tk2_v1_wmsave_pool_context_init(&pool, &owner.set, &owner.o, ai_known, nullptr, 0, 4, 1);
        ops = tk2_v1_wmsave_pool_ops(&pool);
    }
    void feed(const std::vector<bool> &bits) {
        gktest::Tk2SuppressWriter sw;
        sw.write_bits(bits);
        bytes = sw.bytes();
        bytes.push_back(0);  // a spare byte, so a stop too early shows
        tk2_v1_read_record_session_init(&session, bytes.data(), bytes.size());
    }
    size_t bits_read() const { return session.reader.position * 8 - session.reader.bits_left; }
};

std::vector<bool> bits(uint32_t v, int n) {
    std::vector<bool> b;
    for (int i = n - 1; i >= 0; --i) b.push_back((v >> i & 1) != 0);
    return b;
}

std::vector<bool> cat_bits(std::initializer_list<std::vector<bool>> parts) {
    std::vector<bool> out;
    for (const auto &p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

size_t mask_bits(const uint8_t *mask, size_t n) {
    size_t c = 0;
    for (size_t i = 0; i < n; ++i) c += (size_t)__builtin_popcount(mask[i]);
    return c;
}

}  // namespace

TEST(Tk2WmsaveRecordStream, BitCostsOfAnEmptyListAndAnEmptyHandedCreature) {
    Tk2DungeonWriter w = two_maps();
    w.add_record(4, {kEnd, 0x0003});  // one creature record to restore into
    Stream s(w);
    uint16_t head = kEnd;
    s.feed(bits(0, 1));
    EXPECT_EQ(tk2_v1_read_record_checkcode(&s.session, &s.ops, &head, -1, 0, 0, 1), 0);
    EXPECT_EQ(head, kEnd);
    EXPECT_EQ(s.bits_read(), 1u);

    Tk2DungeonWriter world = two_maps();
    const uint16_t c = world.add_record(4, {kEnd, 0x0003, 0x0028});
    Tk2SaveStreamWriter sw;
    std::vector<bool> b;
    sw.record(world, c, false, false, b);
    const size_t masked = mask_bits(tk2_v1_save_record_mask_for_type(4), 16);
    ASSERT_EQ(b.size(), 1 + 4 + 7 + masked + 1);
    s.feed(b);
    head = kEnd;
    ASSERT_EQ(tk2_v1_read_record_checkcode(&s.session, &s.ops, &head, -1, 0, 0, 0), 0);
    EXPECT_EQ(s.bits_read(), b.size());
    EXPECT_EQ(head, 0x1000);
    const uint8_t *r = tk2_v1_record_pool_address(&s.owner.set, head);
    EXPECT_EQ(r[4], 3) << "the type";
    EXPECT_EQ(gk_le16(r + 2), kEnd) << "no possessions";
}

TEST(Tk2WmsaveRecordStream, AMissilePayloadOfTheLastDatabaseIsAValueNotARecord) {
    Tk2DungeonWriter w = two_maps();
    w.add_record(14, {0xFF85, 0, 0});
    Stream s(w);
    Tk2DungeonWriter world = two_maps();
    const uint16_t m = world.add_record(14, {0xFF85, 0, 0});
    Tk2SaveStreamWriter sw;
    std::vector<bool> b;
    sw.record(world, m, false, false, b);
    s.feed(b);
    uint16_t head = kEnd;
    ASSERT_EQ(tk2_v1_read_record_checkcode(&s.session, &s.ops, &head, -1, 0, 0, 0), 0);
    EXPECT_EQ(gk_le16(tk2_v1_record_pool_address(&s.owner.set, head) + 2), 0xFF85);
    EXPECT_EQ(s.bits_read(), b.size());
}

TEST(Tk2WmsaveRecordStream, FailuresReportTheirCode) {
    // One creature record in the save: a second creature cannot be had
    // (creatures are never recycled); an unknown type; a short stream.
    Tk2DungeonWriter w = two_maps();
    w.add_record(4, {kEnd, 0x0003});
    Tk2DungeonWriter world = two_maps();
    const uint16_t c1 = world.add_record(4, {kEnd, 0x0003});
    const uint16_t c2 = world.add_record(4, {kEnd, 0x0004});
    const uint16_t odd = world.add_record(4, {kEnd, 0x0030});
    struct Case {
        const char *what;
        std::vector<uint16_t> records;
        bool cut;
        int result, code;
    };
    const Case cases[] = {
        {"full creature database", {c1, c2}, false, -1, TK2_READ_ALLOC_FAILED},
        {"unknown creature type", {odd}, false, -1, TK2_READ_AI_UNKNOWN},
        {"stream ends inside a record", {c1}, true, 1, TK2_READ_STREAM_EXHAUSTED},
    };
    for (const Case &c : cases) {
        Stream s(w);
        Tk2SaveStreamWriter sw;
        std::vector<bool> b;
        for (uint16_t l : c.records) sw.record(world, l, false, false, b);
        b.push_back(false);
        gktest::Tk2SuppressWriter out;
        out.write_bits(b);
        s.bytes = out.bytes();
        if (c.cut) s.bytes.resize(3);
        tk2_v1_read_record_session_init(&s.session, s.bytes.data(), s.bytes.size());
        uint16_t head = kEnd;
        EXPECT_EQ(tk2_v1_read_record_checkcode(&s.session, &s.ops, &head, -1, 0, 0, 1), c.result) << c.what;
        EXPECT_EQ(s.session.failure_code, c.code) << c.what;
    }
}

TEST(Tk2WmsaveRecordStream, RecordsNestedPastAnyGamesDepthAreRefused) {
    // Containers each holding the next, twenty deep: damaged data, refused
    // with a code instead of recursing on.
    Tk2DungeonWriter w = two_maps();
    for (int i = 0; i < 24; ++i) w.add_record(9, {kEnd, 0, 0});
    Stream s(w);
    std::vector<bool> b;
    for (int i = 0; i < 20; ++i) {
        const std::vector<bool> one = cat_bits({bits(1, 1), bits(9, 4), bits(0, 2)});
        b.insert(b.end(), one.begin(), one.end());
        b.insert(b.end(), mask_bits(tk2_v1_save_record_mask_for_type(9), 8), false);
    }
    s.feed(b);
    uint16_t head = kEnd;
    EXPECT_EQ(tk2_v1_read_record_checkcode(&s.session, &s.ops, &head, -1, 0, 0, 0), -1);
    EXPECT_EQ(s.session.failure_code, TK2_READ_APPEND_FAILED);
    EXPECT_EQ(s.session.depth, 0);
}

TEST(Tk2WmsaveRecordStream, ADetachedSquareGetsItsRecordsBackInStreamOrderWithCells) {
    Tk2DungeonWriter w = two_maps();
    const uint16_t a = w.place(w.add_record(5, {0x0008}), 0, 3, 3, 2);
    const uint16_t b = w.place(w.add_record(10, {0x0002}), 0, 3, 3, 1);
    const uint16_t door = w.place(w.add_record(0, {0x0003}), 0, 6, 2);
    w.place(w.add_record(5, {0x0009}), 0, 6, 2, 3);  // lost behind the door
    Stream s(w);
    Tk2SaveStreamWriter sw;
    s.feed(sw.squares(w));
    Tk2WmsaveRestoreContext context{};
    ASSERT_EQ(tk2_v1_wmsave_map_restore_context_init(&context, &s.owner.o, &s.owner.set, nullptr), 1);
    const Tk2WmsaveMapOps mops = tk2_v1_wmsave_map_restore_ops(&context);
    Tk2SquaresPassReceipt r{};
    ASSERT_EQ(tk2_v1_load_extra_dungeon_data(&s.session, &s.ops, &mops, 0, &r), 0);
    EXPECT_EQ(r.maps_done, 2);
    const std::vector<uint16_t> got = s.owner.chain(s.owner.link(0, 3, 3));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0] >> 14, a >> 14);
    EXPECT_EQ((got[0] >> 10) & 15, 5);
    EXPECT_EQ(got[1] >> 14, b >> 14);
    EXPECT_EQ((got[1] >> 10) & 15, 10);
    EXPECT_EQ(s.owner.chain(s.owner.link(0, 6, 2)), (std::vector<uint16_t>{door}))
        << "a square that kept a static record reads no list";
    EXPECT_EQ(s.bits_read(), (s.bytes.size() - 1) * 8 - ((8 - sw.squares(w).size() % 8) % 8));
}

TEST(Tk2WmsaveRecordStream, ARecycledDoorOrTextLeavesEveryOtherRecordReachable) {
    // The save holds one door and one text, each first on a square of map 1
    // with an item behind it; the stream asks for one more of each while
    // reading map 0.
    for (int db : {0, 2}) {
        Tk2DungeonWriter w = two_maps();
        const uint16_t old = w.place(w.add_record(db, {db == 0 ? (uint16_t)3 : (uint16_t)0x0010}), 1, 2, 2);
        const uint16_t behind = w.place(w.add_record(3, {0x0000, 0, 0}), 1, 2, 2);
        Stream s(w);
        s.owner.o.current_map = 0;
        const uint16_t got = tk2_v1_wmsave_pool_alloc(&s.pool, db);
        ASSERT_EQ(got, old & 0x3FFF) << db;
        EXPECT_EQ(s.pool.outcome, TK2_ALLOC_RECYCLED);
        EXPECT_EQ(s.owner.chain(s.owner.link(1, 2, 2)), (std::vector<uint16_t>{behind}))
            << "the record behind the recycled one stays on its square";
    }
}

TEST(Tk2WmsaveRecordStream, ARecycledContainersContentsBecomeFree) {
    Tk2DungeonWriter w = two_maps();
    const uint16_t chest = w.add_record(9, {kEnd, 0, 0});
    const uint16_t inside = w.add_record(5, {0x0008});
    w.record_words(chest)[1] = inside;
    w.place(chest, 1, 2, 2);
    Prefix p(w);
    Owner o;
    ASSERT_TRUE(o.build(p));  // not detached: the chest and its sword stay taken
    Tk2WmsavePoolContext pool{};
    tk2_v1_wmsave_pool_context_init(&pool, &o.set, &o.o, ai_known, nullptr, 0, 4, 1);
    ASSERT_EQ(tk2_v1_wmsave_pool_alloc(&pool, 9), chest & 0x3FFF);
    EXPECT_EQ(pool.outcome, TK2_ALLOC_RECYCLED);
    EXPECT_EQ(gk_le16(tk2_v1_record_pool_address(&o.set, inside)), 0xFFFF) << "the sword is free again";
    EXPECT_EQ(tk2_v1_wmsave_pool_alloc(&pool, 5), inside & 0x3FFF);
    EXPECT_EQ(pool.outcome, TK2_ALLOC_FREE_RECORD);
}

// -------------------------------------------------------------------- pipeline

namespace {

// A world as saved, its save and the loaded dungeon the restore runs with.
struct SavedWorld {
    Tk2DungeonWriter w = two_maps();
    Tk2SaveBuilder builder;
    Tk2SaveStreamWriter sw;
    uint16_t creature = 0, weapon = 0, chest = 0, potion = 0, missile = 0, mover = 0;
    Tk2Dungeon dungeon{};
    std::vector<uint8_t> dungeon_bytes, save;
    Tk2SaveFixedStateReceipt fixed{};

    SavedWorld() {
        w.set_square(0, 2, 1, gktest::kTk2Door, 2);
        w.place(w.add_record(0, {0x0003}), 0, 2, 1);
        w.set_square(1, 1, 1, gktest::kTk2Pit, 0x08);
        w.set_square(1, 4, 1, gktest::kTk2TrickWall, 0x04);
        w.place(w.add_record(3, {(uint16_t)(27 | 0x1A5 << 7), 0x0102, 0x0304}), 0, 5, 5);
        creature = w.place(w.add_record(4, {kEnd, 0x0007, 40, 0, 0, 0, 0}), 0, 3, 3);
        weapon = w.add_record(5, {0x0008});
        chest = w.add_record(9, {kEnd, 0x0000, 0});
        potion = w.add_record(8, {0x1003});
        w.record_words(creature)[1] = weapon;
        w.chain(weapon, {chest});
        w.record_words(chest)[1] = potion;
        w.record_words(potion)[0] = kEnd;
        w.place(w.add_record(5, {0x0009}), 0, 4, 4, 1);
        w.place(w.add_record(10, {0x0002}), 0, 4, 4, 3);
        missile = w.place(w.add_record(14, {0xFF85, 0x0A0B, 0}), 1, 2, 2, 2);
        w.place(w.add_record(15, {0x0031}), 1, 3, 3, 1);
        // A teleporter whose far side the restore cannot resolve here reads
        // its one tile bit; its record takes no stream bits, its arrival
        // actuator its nine bits and masked bits.
        w.set_square(1, 1, 3, gktest::kTk2Teleporter, 0x08);
        w.place(w.add_record(1, {(uint16_t)(4 | 3 << 5), (uint16_t)(1 << 8)}), 1, 1, 3);
        w.place(w.add_record(3, {(uint16_t)(39 | 0x155 << 7), 0x0004, 0}), 1, 1, 3);
        mover = w.add_record(6, {0x0004});  // carried by a move timer
        // The records the champions carry: the save's databases count them.
        w.add_record(5, {0x0008});
        w.add_record(10, {0x0002});
        sw.ai_spec = [](int type) { return type == 7; };
        build();
    }
    void build() {
        builder.prefix = w.save_prefix();
        builder.set_tick(1500);
        builder.set_party(5, 3, 1, 0);
        builder.add_champion("ALMER");
        builder.add_champion("BRISK");
        builder.set_leader(1);
        builder.add_timer({1520, 1, 5, 0, 0x0C00, 0});
        builder.add_timer({1530, 0, 60, 0, 0x0203, 0});
        builder.add_timer({1510, 0, 12, 1, 0, 0});
        builder.set_root(0, 1, {5, {0xFE, 0xFF, 0x08, 0x00}, {}});
        builder.set_root(2, 0, {10, {0xFE, 0xFF, 0x02, 0x00}, {}});
        std::vector<bool> bits;
        sw.record(w, mover, false, false, bits);
        const std::vector<bool> squares = sw.squares(w);
        bits.insert(bits.end(), squares.begin(), squares.end());
        builder.record_bits = bits;
        save = builder.payload();
        dungeon_bytes = w.bytes(Tk2DungeonLayout::Plain);
        tk2_v1_dungeon_free(&dungeon);
        EXPECT_EQ(tk2_v1_dungeon_load(&dungeon, dungeon_bytes.data(), dungeon_bytes.size()), 0);
        EXPECT_EQ(tk2_v1_original_raw_wmsave_fixed_state_receipt(save.data(), save.size(), &fixed), 1);
    }
    ~SavedWorld() { tk2_v1_dungeon_free(&dungeon); }
    int walk(Tk2SaveLoadRecord *rec, Tk2WmsaveRestoreReceipt *r, const Tk2SaveFixedStateReceipt *f = nullptr) {
        return tk2_v1_record_pool_walk_raw_wmsave_special_timer_chains(save.data(), save.size(), f ? f : &fixed, 1,
                                                                        &dungeon, ai_known, nullptr, rec, r);
    }
};

struct LoadRecord {
    std::unique_ptr<Tk2SaveLoadRecord> r = std::make_unique<Tk2SaveLoadRecord>();
    explicit LoadRecord(const Tk2SaveFixedStateReceipt &f) { tk2_v1_save_load_record_init(r.get(), &f); }
    ~LoadRecord() { tk2_v1_wmsave_game_load_owner_free(r.get()); }
};

// The restored record matches the world's in every bit the save keeps, and
// so does everything it carries. A creature's link is saved without its
// cell, and a creature whose type the AI table marks keeps the bits of its
// own mask; a container of kind 1 keeps its map bits and carries no list.
void expect_same(Tk2DungeonWriter &w, uint16_t want, const Tk2RecordPoolSet *set, uint16_t got, bool in_creature,
                 const std::string &where, Tk2WmsaveAiCallback ai = ai_known) {
    const int db = (want >> 10) & 15;
    ASSERT_EQ((got >> 10) & 15, db) << where;
    EXPECT_EQ(got >> 14, db == 4 ? 0 : want >> 14) << where << " cell";
    const std::vector<uint8_t> o = gktest::tk2_record_bytes(w, want);
    const uint8_t *r = tk2_v1_record_pool_address(set, got);
    ASSERT_NE(r, nullptr) << where;
    uint16_t flags = 0;
    const bool map_container = db == 9 && (o[4] >> 1 & 3) == 1;
    const uint8_t *mask = db == 14 && in_creature ? tk2_v1_save_record_mask_type_0e_nested()
                          : db == 4 && ai(nullptr, o[4] & 0x7F, &flags) == 0 && (flags & 1)
                              ? tk2_v1_save_record_mask_creature_ai_spec()
                          : map_container ? tk2_v1_save_record_mask_container_map()
                                          : tk2_v1_save_record_mask_for_type(db);
    for (int i = 2; mask && i < tk2_v1_save_record_sizes()[db]; ++i)
        EXPECT_EQ(r[i] & mask[i], o[i] & mask[i]) << where << " byte " << i;
    if (db == 3) {
        EXPECT_EQ(gk_le16(r + 2) >> 7, gk_le16(o.data() + 2) >> 7) << where << " nine-bit value";
    }
    const uint16_t wc = (uint16_t)(o[2] | o[3] << 8), gc = gk_le16(r + 2);
    if (db == 4 || (db == 9 && !map_container)) {
        uint16_t a = wc, b = gc;
        int n = 0;
        for (; a < kEnd && n < 32; ++n) {
            ASSERT_LT(b, kEnd) << where << " carried " << n;
            expect_same(w, a, set, b, db == 4, where + " > " + std::to_string(n), ai);
            a = w.record_words(a)[0];
            uint16_t next = 0;
            ASSERT_EQ(tk2_v1_record_pool_next_link(set, b, &next), 1);
            b = next;
        }
        EXPECT_EQ(b, kEnd) << where << " carries no more";
    }
    if (db == 14 && !in_creature && (wc & 0xFF80) == 0xFF80) {
        EXPECT_EQ(gc, wc) << where << " payload";
    }
}

// Every square of the restored record holds the world's tile byte and,
// record by record, the world's chain as a save holds it: a square that
// keeps a door, teleporter, text or actuator stores only those, the moving
// records behind them are not in the stream.
void expect_squares(Tk2DungeonWriter &w, const Tk2SaveLoadRecord &l, Tk2WmsaveAiCallback ai = ai_known) {
    Tk2WmsaveMapOwner owner = l.map_owner;
    for (int m = 0; m < w.map_count(); ++m) {
        tk2_v1_wmsave_map_owner_change_current_map(&owner, m);
        for (int x = 0; x < w.map(m).width; ++x)
            for (int y = 0; y < w.map(m).height; ++y) {
                const std::string where = std::to_string(m) + ":" + std::to_string(x) + "," + std::to_string(y);
                EXPECT_EQ(tk2_v1_wmsave_map_owner_get_tile(&owner, x, y), w.square(m, x, y)) << where;
                std::vector<uint16_t> all, kept;
                for (uint16_t at = w.root(m, x, y); at < kEnd && all.size() < 64; at = w.record_words(at)[0]) {
                    all.push_back(at);
                    if (((at >> 10) & 15) < 4) kept.push_back(at);
                }
                uint16_t got = kEnd;
                ASSERT_EQ(tk2_v1_wmsave_map_owner_tile_record_link(&owner, m, x, y, &got), 1);
                for (uint16_t want : kept.empty() ? all : kept) {
                    ASSERT_LT(got, kEnd) << where;
                    expect_same(w, want, &l.set, got, false, where, ai);
                    uint16_t next = 0;
                    ASSERT_EQ(tk2_v1_record_pool_next_link(&l.set, got, &next), 1);
                    got = next;
                }
                EXPECT_EQ(got, kEnd) << where;
            }
    }
}

}  // namespace

TEST(Tk2WmsaveRestore, ASaveOfAChosenWorldRestoresIntoItsLoadRecord) {
    SavedWorld sw;
    Tk2WmsaveRestoreReceipt pre{};
    ASSERT_EQ(tk2_v1_record_pool_preflight_raw_wmsave_special_timer_chains(sw.save.data(), sw.save.size(), &sw.fixed,
                                                                           1, &sw.dungeon, ai_known, nullptr, &pre),
              1)
        << "stage " << pre.stage << " error " << pre.error << " squares code " << pre.squares.failure_code;
    EXPECT_EQ(pre.ok, 1);
    EXPECT_EQ(pre.rebuild_champions, 1) << "the type-12 timer of champion 1";

    LoadRecord rec(sw.fixed);
    Tk2WmsaveRestoreReceipt r{};
    ASSERT_EQ(sw.walk(rec.r.get(), &r), 1) << "stage " << r.stage << " error " << r.error;
    const Tk2SaveLoadRecord &l = *rec.r;
    EXPECT_EQ(tk2_v1_save_load_record_is_playable(&l), 1);
    EXPECT_EQ(l.set.records_ready, 1u);
    EXPECT_EQ(r.root_count, 61u);
    EXPECT_EQ(r.timer_records_read, 1u);
    EXPECT_EQ(r.squares.maps_done, 2);
    EXPECT_EQ(l.creature_ai_known[7], 1) << "the AI of the save's creature type, kept";
    EXPECT_EQ(l.creature_ai[7], 1);
    EXPECT_EQ(l.creature_ai_known[8], 0);
    uint16_t flags = 9;
    EXPECT_EQ(tk2_v1_wmsave_game_load_owner_creature_ai_flags(&l, 7, &flags), 1);
    EXPECT_EQ(flags, 1);
    EXPECT_EQ(tk2_v1_wmsave_game_load_owner_creature_ai_flags(&l, 8, &flags), 0);
    EXPECT_EQ(flags, 0);
    EXPECT_EQ(tk2_v1_wmsave_game_load_owner_creature_ai_flags(&l, 256, &flags), 0);

    // Squares: every tile byte, and every chain.
    Tk2DungeonWriter &w = sw.w;
    expect_squares(w, l);
    // Champions: names, possessions, the hand; the rebuild is the game's.
    EXPECT_EQ(std::memcmp(l.champions[0], "ALMER", 5), 0);
    EXPECT_EQ(std::memcmp(l.champions[1], "BRISK", 5), 0);
    const uint16_t sword = gk_le16(l.champions[0] + 195 + 2);
    ASSERT_EQ((sword >> 10) & 15, 5);
    EXPECT_EQ(gk_le16(tk2_v1_record_pool_address(&l.set, sword) + 2) & 0x7F, 8);
    EXPECT_EQ(gk_le16(l.champions[0] + 195), 0xFFFF) << "an empty slot reads one 0 bit and stays empty";
    EXPECT_EQ((l.hand >> 10) & 15, 10);
    // Timers: the saved bytes, the move timer's word now its new record.
    ASSERT_EQ(l.fixed.timer_count, 3);
    const auto t = [&](int i) { return Tk2SaveBuilder::timer_bytes(sw.builder.timers[(size_t)i]); };
    for (int i = 0; i < 3; ++i) {
        std::array<uint8_t, 12> got{};
        std::memcpy(got.data(), &l.timers[i], 12);
        if (i == 1) {
            const uint16_t moved = gk_le16(got.data() + 8);
            expect_same(w, sw.mover, &l.set, moved, false, "moved");
            gk_put_le16(got.data() + 8, (uint16_t)sw.builder.timers[1].b);
        }
        EXPECT_EQ(got, t(i)) << "timer " << i;
    }
    EXPECT_EQ(l.heap[0], 2) << "the earliest timer first";
    EXPECT_EQ(l.timer_used_end, 3);
}

// The edition's own saved game, with the edition's DOS dungeon and the
// creature table its graphics data loads: the preflight passes, the restore
// commits, and the record holds the world the save was written from:
// squares and chains, champions with their possessions, the hand, and the
// timers byte for byte.
TEST(Tk2WmsaveRestore, TheEditionsSaveRestoresIntoTheWorldItWasWrittenFrom) {
    const auto &f = gktest::tk2_edition_files();
    tk2_v1_boot_graphics_free(tk2_v1_boot_graphics_load_from_buffer(f.dos_graphics.data(), f.dos_graphics.size()));
    const Tk2WmsaveAiCallback table_ai = [](void *, int type, uint16_t *flags) {
        return tk2_v1_creature_ai_spec_flags(type, flags) == 1 ? 0 : -1;
    };
    const std::vector<uint8_t> save(f.dos_save.begin() + 42, f.dos_save.end());
    Tk2SaveFixedStateReceipt fixed{};
    ASSERT_EQ(tk2_v1_original_raw_wmsave_fixed_state_receipt(save.data(), save.size(), &fixed), 1);
    Tk2Dungeon d{};
    ASSERT_EQ(tk2_v1_dungeon_load(&d, f.dos_dungeon.data(), f.dos_dungeon.size()), 0);
    Tk2WmsaveRestoreReceipt r{};
    EXPECT_EQ(tk2_v1_record_pool_preflight_raw_wmsave_special_timer_chains(save.data(), save.size(), &fixed, 1, &d,
                                                                           table_ai, nullptr, &r),
              1)
        << "stage " << r.stage << " error " << r.error;
    LoadRecord rec(fixed);
    ASSERT_EQ(tk2_v1_record_pool_materialize_raw_wmsave_game_load_owner(rec.r.get(), save.data(), save.size(), 1, &d,
                                                                        table_ai, nullptr, &r),
              1)
        << "stage " << r.stage << " error " << r.error;
    tk2_v1_dungeon_free(&d);
    const Tk2SaveLoadRecord &l = *rec.r;
    EXPECT_EQ(tk2_v1_save_load_record_is_playable(&l), 1);
    EXPECT_EQ(l.set.records_ready, 1u);

    Tk2DungeonWriter world = f.dos_saved_world;
    expect_squares(world, l, table_ai);

    // Champions byte for byte, but for the possession words, which name
    // the records restored for the roots; the hand likewise.
    const Tk2SaveBuilder &b = f.dos_save_builder;
    ASSERT_EQ(l.fixed.champion_count, (int)b.champions.size());
    const auto expect_root = [&](size_t at, uint16_t link, const std::string &where, uint16_t empty) {
        const Tk2SaveRoot root = at < b.roots.size() ? b.roots[at] : Tk2SaveRoot{};
        if (root.database < 0) {
            EXPECT_EQ(link, empty) << where;
            return;
        }
        ASSERT_EQ((link >> 10) & 15, root.database) << where;
        const uint8_t *got = tk2_v1_record_pool_address(&l.set, link);
        ASSERT_NE(got, nullptr) << where;
        const uint8_t *mask = tk2_v1_save_record_mask_for_type(root.database);
        for (size_t i = 2; i < root.bytes.size(); ++i)
            EXPECT_EQ(got[i] & mask[i], root.bytes[i] & mask[i]) << where << " byte " << i;
    };
    for (size_t c = 0; c < b.champions.size(); ++c) {
        for (size_t i = 0; i < 263; ++i)
            if (i < 195 || i >= 195 + 60) EXPECT_EQ(l.champions[c][i], b.champions[c][i]) << c << " byte " << i;
        for (size_t slot = 0; slot < 30; ++slot)
            expect_root(c * 30 + slot, gk_le16(l.champions[c] + 195 + 2 * slot),
                        "champion " + std::to_string(c) + " slot " + std::to_string(slot), 0xFFFF);
    }
    expect_root(b.champions.size() * 30, l.hand, "hand", kEnd);

    ASSERT_EQ(l.fixed.timer_count, (int)b.timers.size());
    for (size_t i = 0; i < b.timers.size(); ++i) {
        std::array<uint8_t, 12> got{};
        std::memcpy(got.data(), &l.timers[i], 12);
        EXPECT_EQ(got, Tk2SaveBuilder::timer_bytes(b.timers[i])) << "timer " << i;
    }
}

// The initialisation points each champion at its type-12 timer by the
// timer's place in the restored table; a champion without one points
// nowhere. A record that is not a playable restore is refused.
TEST(Tk2WmsaveRestore, InitialisationRebuildsTheTimerBacklinks) {
    SavedWorld sw;
    auto rec = std::make_unique<Tk2SaveLoadRecord>();
    std::memset(rec.get(), 0, sizeof *rec);
    ASSERT_EQ(tk2_v1_wmsave_game_load_owner_init(rec.get(), sw.save.data(), sw.save.size(), 1, &sw.dungeon, nullptr,
                                                 ai_known, nullptr),
              1);
    ASSERT_EQ(rec->timers[2].type, 12);
    EXPECT_EQ(gk_le16(rec->champions[1] + 46), 2);
    EXPECT_EQ(gk_le16(rec->champions[0] + 46), 0xFFFF);
    EXPECT_EQ(rec->receipt.rebuild_champions, 1);

    gk_put_le16(rec->champions[1] + 46, 7);
    EXPECT_EQ(tk2_v1_wmsave_owner_rebuild_timer_backlinks(rec.get()), 1);
    EXPECT_EQ(gk_le16(rec->champions[1] + 46), 2) << "a stale index is replaced";
    rec->timers[0].type = 30;
    rec->timers[0].word_a = 0x3800 | 1000;  // a missile the database does not hold
    EXPECT_EQ(tk2_v1_wmsave_owner_rebuild_timer_backlinks(rec.get()), 0);
    tk2_v1_wmsave_game_load_owner_free(rec.get());
    EXPECT_EQ(tk2_v1_wmsave_owner_rebuild_timer_backlinks(rec.get()), 0) << "nothing restored";
    EXPECT_EQ(tk2_v1_wmsave_owner_rebuild_timer_backlinks(nullptr), 0);
}

// The restored squares that hold a creature, for the recycler's missiles.
TEST(Tk2WmsaveRestore, WhichSquaresHoldACreature) {
    SavedWorld sw;
    auto rec = std::make_unique<Tk2SaveLoadRecord>();
    std::memset(rec.get(), 0, sizeof *rec);
    ASSERT_EQ(tk2_v1_wmsave_game_load_owner_init(rec.get(), sw.save.data(), sw.save.size(), 1, &sw.dungeon, nullptr,
                                                 ai_known, nullptr),
              1);
    struct Case {
        const char *name;
        int map, x, y, answer;
    };
    const Case cases[] = {
        {"the creature's square", 0, 3, 3, 1},
        {"items only", 0, 4, 4, 0},
        {"a missile's square", 1, 2, 2, 0},
        {"an empty square", 0, 1, 1, 0},
        {"outside the map", 0, 40, 1, -1},
        {"no such map", 5, 1, 1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tk2_v1_wmsave_tile_has_creature(rec.get(), c.map, c.x, c.y), c.answer);
    }
    EXPECT_EQ(tk2_v1_wmsave_tile_has_creature(nullptr, 0, 3, 3), -1);

    // The creature's square, found by its link; a record on no square and a
    // record that is not a creature are not.
    uint16_t creature = kEnd;
    ASSERT_EQ(tk2_v1_wmsave_map_owner_tile_record_link(&rec->map_owner, 0, 3, 3, &creature), 1);
    ASSERT_EQ((creature >> 10) & 15, 4);
    Tk2RecordPosition at{};
    EXPECT_EQ(tk2_v1_wmsave_game_load_owner_record_position(rec.get(), creature, &at), 1);
    EXPECT_EQ(std::vector<int>({at.found, at.map, at.x, at.y}), std::vector<int>({1, 0, 3, 3}));
    EXPECT_NE(at.check, 0u);
    int m = 0, x = 0, y = 0;
    EXPECT_EQ(tk2_v1_wmsave_owner_find_record_position(rec.get(), (uint16_t)(creature | 0xC000), &m, &x, &y), 1)
        << "the cell bits aside";
    EXPECT_EQ(tk2_v1_wmsave_owner_find_record_position(rec.get(), (uint16_t)(4 << 10 | 900), &m, &x, &y), 0);
    EXPECT_EQ(std::vector<int>({m, x, y}), std::vector<int>({-1, -1, -1}));
    uint16_t missile = kEnd;
    ASSERT_EQ(tk2_v1_wmsave_map_owner_tile_record_link(&rec->map_owner, 1, 2, 2, &missile), 1);
    EXPECT_EQ(tk2_v1_wmsave_owner_find_record_position(rec.get(), missile, &m, &x, &y), 1);
    EXPECT_EQ(tk2_v1_wmsave_game_load_owner_record_position(rec.get(), missile, &at), 0) << "not a creature";
    EXPECT_EQ(at.found, 0);
    tk2_v1_wmsave_game_load_owner_free(rec.get());
}

// The whole initialisation from a payload: a record that holds a save
// keeps it, byte for byte, when another save is refused, and takes a good
// one in its place.
TEST(Tk2WmsaveRestore, AFailedInitialisationKeepsTheSaveTheRecordHeld) {
    SavedWorld sw;
    auto rec = std::make_unique<Tk2SaveLoadRecord>();
    std::memset(rec.get(), 0, sizeof *rec);
    ASSERT_EQ(tk2_v1_wmsave_game_load_owner_init(rec.get(), sw.save.data(), sw.save.size(), 1, &sw.dungeon, nullptr,
                                                 ai_known, nullptr),
              1);
    EXPECT_EQ(tk2_v1_save_load_record_is_playable(rec.get()), 1);
    EXPECT_EQ(rec->map_owner.layout, &rec->fixed.dungeon) << "the square model reads the record's own receipt";
    EXPECT_EQ(rec->fixed.timer_count, 3);
    EXPECT_EQ(rec->header_word, 1u);

    // 121 timers: the fixed state reads up to 4,096, the record holds 120.
    SavedWorld many;
    for (int i = 3; i < 121; ++i) many.builder.add_timer({(uint32_t)(1600 + i), 0, 12, 1, 0, 0});
    const std::vector<uint8_t> timers121 = many.builder.payload();
    Tk2SaveFixedStateReceipt f121{};
    ASSERT_EQ(tk2_v1_original_raw_wmsave_fixed_state_receipt(timers121.data(), timers121.size(), &f121), 1);
    EXPECT_EQ(f121.timer_count, 121);
    const std::vector<uint8_t> cut(sw.save.begin(), sw.save.begin() + (long)sw.save.size() / 2);
    // The saved timers' effects refuse it: a poison on a third champion of two.
    SavedWorld poisoned;
    poisoned.builder.add_timer({1530, 0, 75, 2, 4, 0});
    const std::vector<uint8_t> poison = poisoned.builder.payload();
    const struct {
        const char *name;
        const std::vector<uint8_t> &payload;
        uint16_t header;
    } cases[] = {
        {"121 timers", timers121, 1},
        {"a header word of 0", sw.save, 0},
        {"a payload cut in half", cut, 1},
        {"a poison timer on a champion the save lacks", poison, 1},
    };
    for (const auto &c : cases) {
        const auto before = std::make_unique<Tk2SaveLoadRecord>(*rec);
        EXPECT_EQ(tk2_v1_wmsave_game_load_owner_init(rec.get(), c.payload.data(), c.payload.size(), c.header,
                                                     &sw.dungeon, nullptr, ai_known, nullptr),
                  0)
            << c.name;
        EXPECT_EQ(std::memcmp(before.get(), rec.get(), sizeof *rec), 0) << c.name;
        // A record that held nothing is left cleared.
        auto fresh = std::make_unique<Tk2SaveLoadRecord>();
        std::memset(fresh.get(), 0xA5, sizeof *fresh);
        EXPECT_EQ(tk2_v1_wmsave_game_load_owner_init(fresh.get(), c.payload.data(), c.payload.size(), c.header,
                                                     &sw.dungeon, nullptr, ai_known, nullptr),
                  0)
            << c.name;
        EXPECT_EQ(fresh->magic, 0u) << c.name;
    }

    // Another good save replaces the one held.
    SavedWorld moved;
    moved.builder.set_party(6, 2, 3, 0);
    const std::vector<uint8_t> other = moved.builder.payload();
    ASSERT_EQ(tk2_v1_wmsave_game_load_owner_init(rec.get(), other.data(), other.size(), 1, &sw.dungeon, nullptr,
                                                 ai_known, nullptr),
              1);
    EXPECT_EQ(rec->party_x, 6);
    EXPECT_EQ(rec->map_owner.layout, &rec->fixed.dungeon);
    tk2_v1_wmsave_game_load_owner_free(rec.get());
}

// The edition's dungeon binds to a record only when it is the save's: one
// square of another type, another map count or a file that is no dungeon
// refuse it and leave the record as it was.
TEST(Tk2WmsaveRestore, TheDungeonBindsOnlyWhenEverySquaresTypeIsTheSaves) {
    SavedWorld sw;
    auto rec = std::make_unique<Tk2SaveLoadRecord>();
    std::memset(rec.get(), 0, sizeof *rec);
    ASSERT_EQ(tk2_v1_wmsave_game_load_owner_init(rec.get(), sw.save.data(), sw.save.size(), 1, &sw.dungeon, nullptr,
                                                 ai_known, nullptr),
              1);
    Tk2DungeonWriter wall = sw.w;
    wall.set_square(0, 8, 6, gktest::kTk2Wall);
    Tk2DungeonWriter more = sw.w;
    more.add_map({.width = 4, .height = 4});
    const std::vector<uint8_t> one_wall = wall.bytes(Tk2DungeonLayout::Plain),
                               extra_map = more.bytes(Tk2DungeonLayout::Plain), junk(600, 0x5A);
    ASSERT_FALSE(one_wall.empty());
    ASSERT_FALSE(extra_map.empty());
    const struct {
        const char *name;
        const std::vector<uint8_t> &bytes;
    } refused[] = {{"one square a wall", one_wall}, {"a map more", extra_map}, {"no dungeon", junk}};
    for (int bound = 0; bound < 2; ++bound) {
        for (const auto &c : refused) {
            const auto before = std::make_unique<Tk2SaveLoadRecord>(*rec);
            EXPECT_EQ(tk2_v1_wmsave_game_load_owner_bind_dungeon_layout(rec.get(), c.bytes.data(), c.bytes.size()), 0)
                << c.name << (bound ? " after a bind" : "");
            EXPECT_EQ(std::memcmp(before.get(), rec.get(), sizeof *rec), 0) << c.name;
        }
        if (bound) break;
        // The dungeon the save was made of, as the edition ships it: the
        // door, pit and false wall in other states, the same types.
        ASSERT_EQ(tk2_v1_wmsave_game_load_owner_bind_dungeon_layout(rec.get(), sw.dungeon_bytes.data(),
                                                                    sw.dungeon_bytes.size()),
                  1);
        EXPECT_EQ(rec->dungeon_bound, 1);
        ASSERT_NE(rec->dungeon, nullptr);
        EXPECT_EQ(rec->dungeon->map_count, 2);
        EXPECT_GT(rec->layout_check, 1u);
    }
    tk2_v1_wmsave_game_load_owner_free(rec.get());
}

// The current map's sounds: those its type-126 actuators name, else the
// fixed selectors the graphics data holds; a named one missing, or none
// at all, refuses the binding and leaves the record as it was.
TEST(Tk2WmsaveRestore, TheCurrentMapsSoundsBindFromItsActuatorsOrTheFixedSelectors) {
    gktest::Tk2GraphicsWriter none(5, false);
    none.add_sound(30, 5, 3, std::vector<uint8_t>(400, 0x80));  // no selector names category 30
    const std::vector<uint8_t> &dos = gktest::tk2_edition_files().dos_graphics, bare = none.bytes();
    struct Loader {
        Tk2GdatLoader l{};
        explicit Loader(const std::vector<uint8_t> &b) { EXPECT_EQ(tk2_v1_asset_loader_init(&l, b.data(), b.size()), 0); }
        ~Loader() { tk2_v1_asset_loader_free(&l); }
    } edition(dos), silent(bare);
    // The edition's graphics hold category-7 sounds and a voice for
    // category 0x16, indexes 0-3.
    // The selections found are held one per actuator record: the world's
    // two actuators hold fewer than the fixed selectors the edition's
    // graphics answer, unless spare actuator records are added.
    const struct {
        const char *name;
        int actuator_sound;  // -1: no type-126 actuator on the party's map
        int spare_actuators;
        const Tk2GdatLoader *loader;
        int ok;
        int category, index, sub;  // an entry the owner then holds
    } cases[] = {
        {"no sound actuator, the edition's graphics", -1, 40, &edition.l, 1, 7, 1, 0},
        {"no sound actuator, no room for the fixed selectors", -1, 0, &edition.l, 0, 0, 0, 0},
        {"no sound actuator, no fixed selector held", -1, 40, &silent.l, 0, 0, 0, 0},
        {"an actuator naming voice 1", 1, 0, &edition.l, 1, 0x16, 1, 1},
        {"an actuator naming a missing voice", 9, 0, &edition.l, 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SavedWorld sw;
        if (c.actuator_sound >= 0 || c.spare_actuators) {
            if (c.actuator_sound >= 0)
                sw.w.place(sw.w.add_record(3, {(uint16_t)(126 | c.actuator_sound << 7), 0, 0}), 0, 6, 5, 1);
            for (int i = 0; i < c.spare_actuators; ++i) sw.w.add_record(3, {0, 0, 0});
            sw.builder = Tk2SaveBuilder{};
            sw.sw = Tk2SaveStreamWriter{};
            sw.sw.ai_spec = [](int type) { return type == 7; };
            sw.build();
        }
        auto rec = std::make_unique<Tk2SaveLoadRecord>();
        std::memset(rec.get(), 0, sizeof *rec);
        ASSERT_EQ(tk2_v1_wmsave_game_load_owner_init(rec.get(), sw.save.data(), sw.save.size(), 1, &sw.dungeon, nullptr,
                                                     ai_known, nullptr),
                  1);
        EXPECT_EQ(tk2_v1_wmsave_game_load_owner_bind_current_map_sound(rec.get(), c.loader), 0) << "no dungeon bound";
        ASSERT_EQ(tk2_v1_wmsave_game_load_owner_bind_dungeon_layout(rec.get(), sw.dungeon_bytes.data(),
                                                                    sw.dungeon_bytes.size()),
                  1);
        const auto before = std::make_unique<Tk2SaveLoadRecord>(*rec);
        EXPECT_EQ(tk2_v1_wmsave_game_load_owner_bind_current_map_sound(rec.get(), c.loader), c.ok);
        if (c.ok) {
            EXPECT_EQ(rec->sound_bound, 1);
            EXPECT_GT(tk2_v1_game_load_sound_owner_query_entry(&rec->sound, c.category, c.index, c.sub), 0);
        } else {
            EXPECT_EQ(std::memcmp(before.get(), rec.get(), sizeof *rec), 0);
        }
        // No selection to build from binds nothing and keeps what is bound.
        const auto held = std::make_unique<Tk2SaveLoadRecord>(*rec);
        const uint32_t key = 0;
        EXPECT_EQ(tk2_v1_wmsave_game_load_owner_bind_sound(rec.get(), c.loader, 0, &key, nullptr), 0);
        EXPECT_EQ(std::memcmp(held.get(), rec.get(), sizeof *rec), 0);
        tk2_v1_wmsave_game_load_owner_free(rec.get());
    }
}

TEST(Tk2WmsaveRestore, EveryFailedStageLeavesTheLoadRecordUntouched) {
    struct Case {
        const char *what;
        void (*spoil)(SavedWorld &, Tk2SaveFixedStateReceipt &);
        int stage, error;
    };
    const Case cases[] = {
        {"more than 120 timers", [](SavedWorld &, Tk2SaveFixedStateReceipt &f) { f.timer_count = 121; }, 1, 1},
        {"timers hashing otherwise", [](SavedWorld &, Tk2SaveFixedStateReceipt &f) { f.timer_check ^= 1; }, 1, 12},
        {"bit offset 3 at stream start 0",
         [](SavedWorld &, Tk2SaveFixedStateReceipt &f) {
             f.end_offset = 0;
             f.end_bits_left = 3;
         },
         1, 8},
        {"party off its map", [](SavedWorld &, Tk2SaveFixedStateReceipt &f) { f.party_x = 10; }, 1, 5},
        {"record block changed", [](SavedWorld &s, Tk2SaveFixedStateReceipt &) { s.save[s.fixed.dungeon.record_offset[0]] ^= 1; }, 1, 3},
        {"stream cut in the squares pass",
         [](SavedWorld &s, Tk2SaveFixedStateReceipt &) { s.save.resize(s.save.size() - 8); }, 4, 0},
    };
    for (const Case &c : cases) {
        SavedWorld sw;
        Tk2SaveFixedStateReceipt f = sw.fixed;
        c.spoil(sw, f);
        LoadRecord rec(sw.fixed);
        const auto before = std::make_unique<Tk2SaveLoadRecord>(*rec.r);
        Tk2WmsaveRestoreReceipt r{};
        EXPECT_EQ(sw.walk(rec.r.get(), &r, &f), 0) << c.what;
        EXPECT_EQ(r.stage, c.stage) << c.what;
        EXPECT_EQ(r.error, c.error) << c.what;
        EXPECT_EQ(std::memcmp(before.get(), rec.r.get(), sizeof *before), 0) << c.what;
    }
}

TEST(Tk2WmsaveRestore, TheSyntheticSaveNamingRecordsPastItsPrefixIsRefusedWhole) {
    // The synthetic DOS save with its prefix cut back to the G1 file's own
    // actuators and creatures: its squares still name the extension
    // records, which the prefix no longer counts. The square model refuses
    // it before anything is read, in a preflight and into a load record
    // alike.
    const std::vector<uint8_t> &file = gktest::tk2_edition_files().dos_save;
    std::vector<uint8_t> save(file.begin() + 42, file.end());
    Tk2SaveDungeonReceipt whole{};
    ASSERT_EQ(tk2_v1_original_raw_wmsave_dungeon_receipt(save.data(), save.size(), &whole), 1);
    for (int db : {4, 3}) {
        const int kept = db == 3 ? gktest::kTk2G1Actuators : gktest::kTk2G1Creatures;
        ASSERT_GT(whole.record_count[db], kept);
        const size_t from = whole.record_offset[db] + (size_t)kept * (size_t)gktest::kTk2RecordSize[db];
        const size_t to = whole.record_offset[db] + (size_t)whole.record_count[db] * (size_t)gktest::kTk2RecordSize[db];
        save.erase(save.begin() + (long)from, save.begin() + (long)to);
        gk_put_le16(&save[12 + 2 * (size_t)db], (uint16_t)kept);
    }
    Tk2SaveFixedStateReceipt fixed{};
    ASSERT_EQ(tk2_v1_original_raw_wmsave_fixed_state_receipt(save.data(), save.size(), &fixed), 1);
    const std::vector<uint8_t> &image = gktest::tk2_edition_files().dos_dungeon;
    Tk2Dungeon d{};
    ASSERT_EQ(tk2_v1_dungeon_load(&d, image.data(), image.size()), 0);
    LoadRecord rec(fixed);
    const auto before = std::make_unique<Tk2SaveLoadRecord>(*rec.r);
    Tk2WmsaveRestoreReceipt r{};
    EXPECT_EQ(tk2_v1_record_pool_materialize_raw_wmsave_game_load_owner(rec.r.get(), save.data(), save.size(), 1, &d,
                                                                        ai_known, nullptr, &r),
              0);
    EXPECT_EQ(r.error, 4);
    EXPECT_EQ(std::memcmp(before.get(), rec.r.get(), sizeof *before), 0);
    EXPECT_EQ(tk2_v1_record_pool_preflight_raw_wmsave_special_timer_chains(save.data(), save.size(), &fixed, 1, &d,
                                                                           ai_known, nullptr, &r),
              0);
    tk2_v1_dungeon_free(&d);
}

TEST(Tk2WmsaveRestore, ABigEndianSavesTimersComeOutInHostOrderAndItsRecordsStayBigEndian) {
    // Without champions: the savegame buffer's mask keeps the low byte of
    // the champion count as the PC lays it out.
    Tk2DungeonWriter w = two_maps();
    w.add_record(10, {0x0002});
    Tk2SaveBuilder b;
    b.big_endian = true;
    b.prefix = w.save_prefix(true);
    ASSERT_FALSE(b.prefix.empty());
    b.set_party(5, 3, 1, 0);
    b.add_timer({1520, 1, 5, 0, 0x0C00, 0});
    b.set_root(0, 0, {10, {0xFF, 0xFE, 0x02, 0x00}, {}});
    const std::vector<uint8_t> save = b.payload();
    const std::vector<uint8_t> image = w.bytes(Tk2DungeonLayout::BigEndian);
    Tk2Dungeon d{};
    ASSERT_EQ(tk2_v1_dungeon_load(&d, image.data(), image.size()), 0);
    Tk2SaveFixedStateReceipt fixed{};
    ASSERT_EQ(tk2_v1_original_raw_wmsave_fixed_state_receipt_ordered(save.data(), save.size(), 1, &fixed), 1);
    LoadRecord rec(fixed);
    Tk2WmsaveRestoreReceipt r{};
    ASSERT_EQ(tk2_v1_record_pool_materialize_raw_wmsave_game_load_owner(rec.r.get(), save.data(), save.size(), 1, &d,
                                                                        ai_known, nullptr, &r),
              1)
        << r.stage << "/" << r.error;
    ASSERT_EQ(rec.r->hand, 10 << 10);
    const uint8_t *coin = tk2_v1_record_pool_address(&rec.r->set, rec.r->hand);
    EXPECT_EQ(gk_be16(coin), kEnd) << "its end mark written in the save's order";
    EXPECT_EQ(coin[2], 0x02) << "its bytes as the stream gave them";
    // The builder wrote the timer low byte first; read as a big-endian
    // save's, its tick bytes and words come out turned.
    EXPECT_EQ(rec.r->timers[0].due_map, 0xF0050001u);
    EXPECT_EQ(rec.r->timers[0].word_a, 0x000C);
    // Decoding the fixed state again turns them the same way.
    std::memset(rec.r->timers, 0, sizeof rec.r->timers);
    ASSERT_EQ(tk2_v1_wmsave_owner_decode_fixed(rec.r.get(), save.data(), save.size()), 1);
    EXPECT_EQ(rec.r->timers[0].due_map, 0xF0050001u);
    EXPECT_EQ(rec.r->timers[0].word_a, 0x000C);
    EXPECT_EQ(rec.r->save_state_copied, 1);
    tk2_v1_dungeon_free(&d);
}

TEST(Tk2WmsaveRestore, TooManyMissilesRefuseTheSaveAtSetup) {
    SavedWorld sw;
    sw.w = two_maps();
    for (int i = 0; i < 965; ++i) sw.w.add_record(14, {kEnd, 0, 0});
    sw.builder = Tk2SaveBuilder{};
    sw.builder.prefix = sw.w.save_prefix();
    sw.builder.set_party(5, 3, 1, 0);
    sw.save = sw.builder.payload();
    ASSERT_EQ(tk2_v1_original_raw_wmsave_fixed_state_receipt(sw.save.data(), sw.save.size(), &sw.fixed), 1);
    LoadRecord rec(sw.fixed);
    Tk2WmsaveRestoreReceipt r{};
    EXPECT_EQ(sw.walk(rec.r.get(), &r), 0);
    EXPECT_EQ(r.stage, 1);
    EXPECT_EQ(r.error, 7);
}

TEST(Tk2WmsaveRestore, MissileDatabaseLimitsAndItsSpareRecords) {
    for (int count : {964, 965}) {
        Tk2DungeonWriter w = two_maps();
        for (int i = 0; i < count; ++i) w.add_record(14, {kEnd, 0, 0});
        const Prefix p(w);
        Owner o;
        ASSERT_TRUE(o.build(p));
        EXPECT_EQ(tk2_v1_record_pool_clear_raw_wmsave_dynamic_records(&o.set, &p.layout), count == 964 ? 1 : 0);
        if (count == 964) {
            EXPECT_EQ(o.set.pools[14].count, 1024u);
            EXPECT_EQ(gk_le16(o.set.pools[14].records + 1023 * 8), 0xFFFF);
        }
    }
}

TEST(Tk2WmsaveRestore, ASaveWithoutChampionsReadsOnlyTheHand) {
    SavedWorld sw;
    sw.builder = Tk2SaveBuilder{};
    sw.builder.prefix = sw.w.save_prefix();
    sw.builder.set_party(5, 3, 1, 0);
    sw.builder.set_root(0, 0, {10, {0xFE, 0xFF, 0x02, 0x00}, {}});
    sw.builder.record_bits = Tk2SaveStreamWriter{}.squares(sw.w);
    sw.save = sw.builder.payload();
    ASSERT_EQ(tk2_v1_original_raw_wmsave_fixed_state_receipt(sw.save.data(), sw.save.size(), &sw.fixed), 1);
    LoadRecord rec(sw.fixed);
    Tk2WmsaveRestoreReceipt r{};
    ASSERT_EQ(sw.walk(rec.r.get(), &r), 1) << r.stage << "/" << r.error;
    EXPECT_EQ(r.root_count, 1u);
    EXPECT_EQ((rec.r->hand >> 10) & 15, 10);
}

TEST(Tk2WmsaveRestore, APartialCommitNeverBecomesAGame) {
    // The stream asks for a second door while the save holds one, which a
    // protecting actuator before it on its square keeps from being
    // recycled: the load record is committed not ready, and refuses to be
    // played. The restore says so: it never answers 1 for a record that
    // cannot be played.
    SavedWorld sw;
    sw.w = two_maps();
    sw.w.set_square(0, 2, 1, gktest::kTk2Door, 0);
    sw.w.place(sw.w.add_record(3, {0x0001}), 0, 2, 1);
    sw.w.place(sw.w.add_record(0, {0x0003}), 0, 2, 1);
    sw.w.place(sw.w.add_record(5, {0x0008}), 0, 6, 6);
    sw.builder = Tk2SaveBuilder{};
    sw.builder.prefix = sw.w.save_prefix();
    sw.builder.set_party(5, 3, 1, 0);
    // Map 0 in square order: the door square's tile bits, its actuator's
    // and its door's bits, then the emptied square (6, 6) asks for a door.
    std::vector<bool> bits = {false, false, false};
    for (int type : {3, 0}) {
        const uint8_t *mask = tk2_v1_save_record_mask_for_type(type);
        for (int i = 0; i < tk2_v1_save_record_sizes()[type]; ++i)
            for (int bit = 7; bit >= 0; --bit)
                if (mask[i] >> bit & 1) bits.push_back(false);
    }
    for (bool bit : {true, false, false, false, false, false, false}) bits.push_back(bit);  // database 0, cell 0
    sw.builder.record_bits = bits;
    sw.save = sw.builder.payload();
    tk2_v1_dungeon_free(&sw.dungeon);
    sw.dungeon_bytes = sw.w.bytes(Tk2DungeonLayout::Plain);
    ASSERT_EQ(tk2_v1_dungeon_load(&sw.dungeon, sw.dungeon_bytes.data(), sw.dungeon_bytes.size()), 0);
    ASSERT_EQ(tk2_v1_original_raw_wmsave_fixed_state_receipt(sw.save.data(), sw.save.size(), &sw.fixed), 1);
    LoadRecord rec(sw.fixed);
    Tk2WmsaveRestoreReceipt r{};
    ASSERT_EQ(sw.walk(rec.r.get(), &r), TK2_RESTORE_COMMITTED_NOT_READY) << r.stage << "/" << r.error;
    EXPECT_EQ(r.ok, 0);
    EXPECT_EQ(r.stage, 4) << "the squares pass is where it stopped";
    EXPECT_EQ(rec.r->set.records_ready, 0u);
    EXPECT_EQ(rec.r->timer_free_head, 0xFFFF);
    EXPECT_EQ(tk2_v1_save_load_record_is_playable(rec.r.get()), 0);
    LoadRecord again(sw.fixed);
    EXPECT_EQ(tk2_v1_record_pool_materialize_raw_wmsave_game_load_owner(again.r.get(), sw.save.data(), sw.save.size(),
                                                                        1, &sw.dungeon, ai_known, nullptr, &r),
              TK2_RESTORE_COMMITTED_NOT_READY);
    EXPECT_EQ(tk2_v1_save_load_record_is_playable(again.r.get()), 0);
    // A preflight of the same save fails instead.
    EXPECT_EQ(sw.walk(nullptr, &r), 0);
    EXPECT_EQ(r.stage, 4);
    // And the initialisation a resume goes through refuses it, leaving an
    // empty record empty.
    auto resumed = std::make_unique<Tk2SaveLoadRecord>();
    std::memset(resumed.get(), 0, sizeof *resumed);
    EXPECT_EQ(tk2_v1_wmsave_game_load_owner_init(resumed.get(), sw.save.data(), sw.save.size(), 1, &sw.dungeon, nullptr,
                                                 ai_known, nullptr),
              0);
    EXPECT_EQ(tk2_v1_save_load_record_is_playable(resumed.get()), 0);
    EXPECT_EQ(resumed->set.records_ready, 0u);
    EXPECT_EQ(resumed->map_owner.tiles, nullptr);
}

// The creature AI flags a record keeps, by type: strictly, free records
// are passed over and an unknown type refuses; leniently, an unknown type
// (a free record's too) is passed over.
TEST(Tk2WmsaveRestore, CreatureAiFlagsAreKeptStrictlyOrLeniently) {
    struct Case {
        const char *name;
        std::vector<std::array<uint8_t, 2>> creatures;  // first byte, type
        int strict, answer;
        std::vector<int> known;
    } cases[] = {
        {"strict, a free record of an unknown type", {{0x10, 7}, {0xFF, 200}, {0x10, 3}}, 1, 1, {3, 7}},
        {"lenient, the same", {{0x10, 7}, {0xFF, 200}, {0x10, 3}}, 0, 1, {3, 7}},
        {"strict, a creature of an unknown type", {{0x10, 7}, {0x10, 11}}, 1, 0, {7}},
        {"lenient, the same", {{0x10, 7}, {0x10, 11}}, 0, 1, {7}},
        {"no creatures", {}, 1, 1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes;
        for (const auto &k : c.creatures) {
            std::vector<uint8_t> r(16, 0);
            r[0] = r[1] = k[0];
            r[4] = k[1];
            bytes.insert(bytes.end(), r.begin(), r.end());
        }
        auto rec = std::make_unique<Tk2SaveLoadRecord>();
        std::memset(rec.get(), 0, sizeof *rec);
        Tk2RecordPool &pool = rec->set.pools[4];
        pool.records = bytes.data();
        pool.record_size = 16;
        pool.count = (uint32_t)c.creatures.size();
        EXPECT_EQ(tk2_v1_wmsave_owner_retain_creature_ai_flags(rec.get(), ai_known, nullptr, c.strict), c.answer);
        if (c.answer) {
            std::vector<int> known;
            for (int t = 0; t < 256; ++t)
                if (rec->creature_ai_known[t]) known.push_back(t);
            EXPECT_EQ(known, c.known);
            EXPECT_EQ(rec->creature_ai[7], c.creatures.empty() ? 0 : 1);
        }
        pool.record_size = 4;
        EXPECT_EQ(tk2_v1_wmsave_owner_retain_creature_ai_flags(rec.get(), ai_known, nullptr, 0), c.creatures.empty())
            << "records too short to name a type";
    }
}

// The fixed state read again into the record: what the restore does not
// keep (buffer, globals, save state) is there after the initialisation,
// and a record that cannot hold the save's champions or timers, or a
// stream that ends elsewhere than the receipt says, changes nothing.
TEST(Tk2WmsaveRestore, TheFixedStateDecodesAgainOnlyWhenItFitsTheRecord) {
    SavedWorld sw;
    sw.builder.bytes64[3] = 0x77;
    sw.builder.flags8[1] = 0x81;
    sw.save = sw.builder.payload();
    auto rec = std::make_unique<Tk2SaveLoadRecord>();
    std::memset(rec.get(), 0, sizeof *rec);
    ASSERT_EQ(tk2_v1_wmsave_game_load_owner_init(rec.get(), sw.save.data(), sw.save.size(), 1, &sw.dungeon, nullptr,
                                                 ai_known, nullptr),
              1);
    EXPECT_EQ(gk_le32(rec->savegame_buffer), 1500u) << "the tick";
    EXPECT_EQ(gk_le16(rec->savegame_buffer + 8), 2) << "the champion count";
    EXPECT_EQ(rec->global_bytes[3], 0x77);
    EXPECT_EQ(rec->global_flags[1], 0x81);
    EXPECT_EQ(rec->save_state_copied, 1);
    EXPECT_EQ(rec->save_state_word, gk_le32(rec->save_state));
    EXPECT_EQ(rec->save_state_half, gk_le16(rec->save_state + 4));

    // Decoded again, the timers are the stream's (the move timer's word is
    // the saved one, not the restored record's link).
    auto again = std::make_unique<Tk2SaveLoadRecord>(*rec);
    ASSERT_EQ(tk2_v1_wmsave_owner_decode_fixed(again.get(), sw.save.data(), sw.save.size()), 1);
    for (int i = 0; i < 3; ++i) {
        std::array<uint8_t, 12> got{};
        std::memcpy(got.data(), &again->timers[i], 12);
        EXPECT_EQ(got, Tk2SaveBuilder::timer_bytes(sw.builder.timers[(size_t)i])) << "timer " << i;
    }
    EXPECT_EQ(std::memcmp(again->champions[1], "BRISK", 5), 0);

    // Cut inside the last saved timer.
    const std::vector<uint8_t> cut(sw.save.begin(), sw.save.begin() + (long)rec->fixed.end_offset - 2);
    const struct {
        const char *name;
        void (*tamper)(Tk2SaveLoadRecord &);
        const std::vector<uint8_t> &payload;
    } refused[] = {
        {"121 timers", [](Tk2SaveLoadRecord &r) { r.fixed.timer_count = 121; }, sw.save},
        {"5 champions", [](Tk2SaveLoadRecord &r) { r.fixed.champion_count = 5; }, sw.save},
        {"a timer fewer than the stream holds", [](Tk2SaveLoadRecord &r) { r.fixed.timer_count = 2; }, sw.save},
        {"an invalid receipt", [](Tk2SaveLoadRecord &r) { r.fixed.valid = 0; }, sw.save},
        {"a payload cut short", [](Tk2SaveLoadRecord &) {}, cut},
    };
    for (const auto &c : refused) {
        auto r = std::make_unique<Tk2SaveLoadRecord>(*rec);
        std::memset(r->timers, 0xEE, sizeof r->timers);
        std::memset(r->champions, 0xEE, sizeof r->champions);
        c.tamper(*r);
        const auto before = std::make_unique<Tk2SaveLoadRecord>(*r);
        EXPECT_EQ(tk2_v1_wmsave_owner_decode_fixed(r.get(), c.payload.data(), c.payload.size()), 0) << c.name;
        EXPECT_EQ(std::memcmp(before.get(), r.get(), sizeof *r), 0) << c.name;
    }
    tk2_v1_wmsave_game_load_owner_free(rec.get());
}

// The recycler's context is made with the record from the save's party and
// receipts; one that does not fit the record's square model is refused
// and the context left as it was. The save state's parts the load cleared
// are handed out only once copied.
TEST(Tk2WmsaveRestore, TheRecyclerContextAndTheSavedStatesParts) {
    SavedWorld sw;
    auto rec = std::make_unique<Tk2SaveLoadRecord>();
    ASSERT_EQ(tk2_v1_wmsave_game_load_owner_init(rec.get(), sw.save.data(), sw.save.size(), 1, &sw.dungeon, nullptr,
                                                 ai_known, nullptr),
              1);
    const Tk2RecyclerContext &c = rec->recycler;
    EXPECT_EQ(c.valid, 1);
    EXPECT_EQ(c.ready, 1);
    EXPECT_EQ(c.map_count, 2);
    EXPECT_EQ(c.party_map, 0);
    EXPECT_EQ(c.party_x, 5);
    EXPECT_EQ(c.party_y, 3);
    EXPECT_EQ(c.party_facing, 1);
    EXPECT_EQ(c.avoid, 0);
    EXPECT_EQ(c.avoided_map, -1);
    for (uint8_t start : c.start_map) EXPECT_EQ(start, 0);
    EXPECT_EQ(c.identity[0], rec->fixed.dungeon.prefix_check);
    EXPECT_EQ(c.identity[1], rec->fixed.timer_check);
    EXPECT_EQ(c.identity[2], rec->fixed.running_check);

    const struct {
        const char *name;
        void (*tamper)(Tk2SaveLoadRecord &);
    } refused[] = {
        {"the party beyond its map's width",
         [](Tk2SaveLoadRecord &r) { r.fixed.party_x = r.fixed.dungeon.map_width[0]; }},
        {"the party on a map the save lacks", [](Tk2SaveLoadRecord &r) { r.fixed.current_map = 2; }},
        {"the square model on no map", [](Tk2SaveLoadRecord &r) { r.map_owner.current_map = 2; }},
        {"columns the receipt does not count", [](Tk2SaveLoadRecord &r) { ++r.map_owner.column_count; }},
        {"an invalid receipt", [](Tk2SaveLoadRecord &r) { r.fixed.valid = 0; }},
    };
    for (const auto &t : refused) {
        // A shallow copy whose square model reads its own receipt.
        auto r = std::make_unique<Tk2SaveLoadRecord>(*rec);
        r->map_owner.layout = &r->fixed.dungeon;
        std::memset(&r->recycler, 0xEE, sizeof r->recycler);
        t.tamper(*r);
        const Tk2RecyclerContext before = r->recycler;
        EXPECT_EQ(tk2_v1_wmsave_owner_init_recycler_context(r.get()), 0) << t.name;
        EXPECT_EQ(std::memcmp(&before, &r->recycler, sizeof before), 0) << t.name;
    }
    {
        auto r = std::make_unique<Tk2SaveLoadRecord>(*rec);  // its square model reads rec's receipt
        EXPECT_EQ(tk2_v1_wmsave_owner_init_recycler_context(r.get()), 0) << "another record's receipt";
    }

    Tk2SaveSourceLifecycle parts{0xAAAAAAAAu, 0xBBBB};
    ASSERT_EQ(tk2_v1_wmsave_game_load_owner_copy_source_savegames1(rec.get(), &parts), 1);
    EXPECT_EQ(parts.save_state_word, rec->save_state_word);
    EXPECT_EQ(parts.save_state_half, rec->save_state_half);
    rec->save_state_copied = 0;
    Tk2SaveSourceLifecycle untouched{1, 2};
    EXPECT_EQ(tk2_v1_wmsave_game_load_owner_copy_source_savegames1(rec.get(), &untouched), 0);
    EXPECT_EQ(untouched.save_state_word, 1u);
    EXPECT_EQ(untouched.save_state_half, 2);
    tk2_v1_wmsave_game_load_owner_free(rec.get());
}

// The saved timers as the heap queue the game runs: capacity 120, the saved
// order and free list, the saved tick as now; the earliest comes out first.
TEST(Tk2WmsaveRestore, TheSavedTimersBecomeAHeapQueueInTheirSavedOrder) {
    SavedWorld sw;
    auto rec = std::make_unique<Tk2SaveLoadRecord>();
    std::memset(rec.get(), 0, sizeof *rec);
    EXPECT_EQ(tk2_v1_wmsave_game_load_owner_materialize_timer_owner(rec.get()), 0) << "nothing initialised";
    ASSERT_EQ(tk2_v1_wmsave_game_load_owner_init(rec.get(), sw.save.data(), sw.save.size(), 1, &sw.dungeon, nullptr,
                                                 ai_known, nullptr),
              1);
    rec->timers[0].word_c = 0x1234;
    ASSERT_EQ(tk2_v1_wmsave_game_load_owner_materialize_timer_owner(rec.get()), 1);
    ASSERT_EQ(tk2_v1_wmsave_game_load_owner_materialize_timer_owner(rec.get()), 1) << "again, replacing the arrays";
    const Tk2HeapTimerQueue &q = rec->queue;
    EXPECT_EQ(rec->queue_materialized, 1);
    EXPECT_EQ(rec->queue_capacity, 120);
    EXPECT_EQ(q.capacity, 120);
    EXPECT_EQ(q.entries, rec->queue_timers);
    EXPECT_EQ(q.heap, rec->queue_heap);
    EXPECT_EQ(q.count, 3);
    EXPECT_EQ(q.extent, rec->timer_used_end);
    EXPECT_EQ(q.free_head, (int16_t)rec->timer_free_head);
    EXPECT_EQ(q.now, 1500u);
    for (int i = 0; i < 120; ++i) EXPECT_EQ(q.heap[i], (int16_t)rec->heap[i]) << i;
    EXPECT_EQ(q.entries[0].word_c, 0) << "the queue's own word starts clear";
    Tk2HeapTimerQueue run = q;
    Tk2Timer t{};
    std::vector<uint32_t> ticks;
    while (tk2_v1_timer_get_and_delete_next(&run, &t)) ticks.push_back(tk2_timer_tick(t));
    EXPECT_EQ(ticks, std::vector<uint32_t>({1510, 1520, 1530}));
    // A timer queued next takes a free entry and keeps the heap ordered.
    Tk2Timer late{};
    late.due_map = 1600;
    late.type = 5;
    EXPECT_GE(tk2_v1_timer_queue(&run, &late), 0);
    EXPECT_EQ(tk2_v1_timer_get_and_delete_next(&run, &t), 1);
    EXPECT_EQ(tk2_timer_tick(t), 1600u);

    const auto before = std::make_unique<Tk2SaveLoadRecord>(*rec);
    rec->timer_used_end = 0xFFFF;
    EXPECT_EQ(tk2_v1_wmsave_game_load_owner_materialize_timer_owner(rec.get()), 0) << "no saved extent";
    rec->timer_used_end = before->timer_used_end;
    EXPECT_EQ(std::memcmp(before.get(), rec.get(), sizeof *rec), 0);
    tk2_v1_wmsave_game_load_owner_free(rec.get());
}

// ------------------------------------------------------- timers after loading

TEST(Tk2WmsaveRestore, TimerRebuildAndGlobalEffects) {
    Tk2Timer timers[5] = {};
    timers[0].type = 70;
    timers[0].word_a = (uint16_t)-3;
    timers[1].type = 70;
    timers[1].word_a = 3;
    timers[2].type = 12;
    timers[2].actor = 1;
    timers[3].type = 72;
    timers[3].actor = 0x3;
    timers[3].word_a = 4;
    timers[4].type = 71;
    struct Calls {
        int enchant = 0;
    } calls;
    Tk2GlobalEffectsOps ops{};
    ops.user = &calls;
    ops.champion_alive = [](void *, int c) { return c == 0 ? 1 : 0; };
    ops.enchantment_power = [](void *u, int, int) { ++static_cast<Calls *>(u)->enchant; };
    Tk2GlobalEffectsResult g{};
    ASSERT_EQ(tk2_v1_post_load_global_effects(timers, 1, 2, &ops, &g), 0);
    EXPECT_EQ(g.light_sum, 24);
    ASSERT_EQ(tk2_v1_post_load_global_effects(timers + 1, 1, 2, &ops, &g), 0);
    EXPECT_EQ(g.light_sum, -48);
    ASSERT_EQ(tk2_v1_post_load_global_effects(timers, 5, 2, &ops, &g), 0);
    EXPECT_EQ(g.light_sum, -24);
    EXPECT_EQ(g.enchantments, 1) << "only the living champion";
    EXPECT_EQ(g.type71, 1);
    // A poison timer without poison operations fails and says so.
    Tk2Timer poison{};
    poison.type = 75;
    EXPECT_EQ(tk2_v1_post_load_global_effects(&poison, 1, 2, &ops, &g), -1);
    EXPECT_EQ(g.poison_failed, 1);
    // An item timer passes over while nothing handles item timers, so such
    // a save still loads; a handler that refuses it fails the effects.
    Tk2Timer item{};
    item.type = 14;
    EXPECT_EQ(tk2_v1_post_load_global_effects(&item, 1, 2, &ops, &g), 0);
    EXPECT_EQ(g.type14_skipped, 1);
    EXPECT_EQ(g.handler_failed, 0);
    ops.type14 = [](void *, const Tk2Timer *) { return 0; };
    EXPECT_EQ(tk2_v1_post_load_global_effects(&item, 1, 2, &ops, &g), -1);
    EXPECT_EQ(g.handler_failed, 1);
    ops.type14 = nullptr;

    uint8_t champions[4][263] = {};
    Tk2WmsaveRebuildTarget target{champions, 2, nullptr, 0};
    Tk2TimerRebuildOps rops{&target, tk2_v1_wmsave_owner_set_hero_timeridx,
                            tk2_v1_wmsave_owner_set_record_timer_backlink};
    Tk2TimerRebuildResult rr{};
    ASSERT_EQ(tk2_v1_post_load_timer_rebuild(timers, 5, 2, &rops, &rr), 0);
    EXPECT_EQ(gk_le16(champions[0] + 46), 0xFFFF);
    EXPECT_EQ(gk_le16(champions[1] + 46), 2);
    EXPECT_EQ(target.error, 0);
    Tk2Timer missile{};
    missile.type = 29;
    missile.word_a = 0x3800;
    ASSERT_EQ(tk2_v1_post_load_timer_rebuild(&missile, 1, 2, &rops, &rr), 0);
    EXPECT_EQ(target.error, 1) << "a missile timer without its record";
}
