/*
 * Builds PC34 save images in memory and checks what the handoff functions make of them. The first
 * tests parse a save into a record and a party through parse(); the later ones load a save into a
 * built world and then look at the world. A result has two levels: the returned code gives the
 * kind of failure, and the record's status, stage and diagnostic fields say where and why. A
 * refused save must leave its target as it was, which the champion count shows for a parse and
 * WorldImage shows for a world.
 */
#include "tk1/saves/tk1_pc34_handoff.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/dungeon_builder.h"
#include "support/owned_world.h"
#include "support/pc34_save_builder.h"
#include "support/test_support.h"
#include "tk1/world/tk1_champion.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/world/tk1_v1_event_queue.h"
#include "tk1/world/tk1_world.h"
#include "tk1/world/tk1_world_construction.h"
#include "tk1/world/tk1_world_snapshot.h"

namespace {

using gktest::Pc34SaveBuilder;
using gktest::Pc34Layout;
using Bytes = std::vector<uint8_t>;

Pc34SaveBuilder one_champion() {
    Pc34SaveBuilder b;
    b.champions.push_back(gktest::Pc34Champion::basic("ALDA"));
    b.leader = 0;
    return b;
}

Pc34SaveBuilder with_tail() {
    Pc34SaveBuilder b = one_champion();
    // The tail is a whole dungeon image whose last two bytes hold the sum of the bytes before
    // them; the tail cases below edit around those two bytes.
    b.tail = gktest::make_standard_dungeon().builder.with_checksum();
    return b;
}

struct Parsed {
    int code = 0;
    std::unique_ptr<Tk1OriginalPc34Handoff> h = std::make_unique<Tk1OriginalPc34Handoff>();
    std::unique_ptr<Tk1Party> party = std::make_unique<Tk1Party>();
};

Parsed parse(const Bytes &bytes) {
    Parsed p;
    // Zero at the start, so a champion count of 0 after a refusal means the parse wrote no party.
    std::memset(p.party.get(), 0, sizeof *p.party);
    Tk1OriginalPc34HandoffTargets t{};
    t.party = p.party.get();
    p.code = tk1_v1_original_save_pc34_handoff_bytes(bytes.data(), bytes.size(), &t, p.h.get());
    return p;
}

using gktest::OwnedWorld;

// Everything a failed load must leave alone: the record, the world hash and
// every dungeon byte the world reaches.
struct WorldImage {
    Bytes record, squares, things;
    uint32_t hash = 0;
    explicit WorldImage(const Tk1World *w) {
        // Copies the raw record, pointers included, so a dungeon swapped for an equal one at
        // another address also counts as a change.
        const auto *r = reinterpret_cast<const uint8_t *>(w);
        record.assign(r, r + sizeof *w);
        F0891_ORCH_WorldHash_Compat(w, &hash);
        const Tk1DungeonHeader *h = w->dungeon_header;
        for (int m = 0; h && m < h->map_count; ++m)
            squares.insert(squares.end(), h->map_squares[m].bytes, h->map_squares[m].bytes + h->map_squares[m].size);
        const Tk1DungeonThings *t = w->dungeon_things;
        // Bytes per thing record, indexed by type: three things of type 4 add 3 * 16 = 48 bytes.
        // Types 11 to 13 have size 0 and add nothing.
        static constexpr int kSizes[16] = {4, 6, 4, 8, 16, 4, 4, 4, 4, 8, 4, 0, 0, 0, 8, 4};
        for (int type = 0; t && type < 16; ++type)
            if (t->raw[type]) things.insert(things.end(), t->raw[type], t->raw[type] + kSizes[type] * t->thing_counts[type]);
    }
    bool operator==(const WorldImage &o) const {
        return record == o.record && squares == o.squares && things == o.things && hash == o.hash;
    }
};

TEST(Pc34Handoff, ResultNames) {
    // The last row takes a code outside the named range, 0 to -4, which must still give a string.
    const struct {
        int code;
        const char *name;
    } cases[] = {{0, "OK"}, {-1, "argument"}, {-2, "not-pc34"}, {-3, "import"}, {-4, "file"}, {-5, "unknown"}};
    for (const auto &c : cases) EXPECT_STREQ(tk1_v1_original_save_pc34_handoff_result_name(c.code), c.name);
}

TEST(Pc34Handoff, AWholeSaveFillsTheRecordAndTheParty) {
    Pc34SaveBuilder b = with_tail();
    b.champions[0].health(30, 60).statistic(0, 44, 50).slot_box(1, 0xFFFF);
    b.game_time = 1234;
    b.party_x = 2;
    b.party_y = 3;
    b.party_facing = 2;
    Parsed p = parse(b.bytes());
    ASSERT_EQ(p.code, 0);
    EXPECT_EQ(p.h->status, 0);
    EXPECT_EQ(p.h->parts_read, 5u);
    EXPECT_EQ(p.h->game_time, 1234u);
    EXPECT_EQ(p.h->champion_count, 1u);
    EXPECT_EQ(p.party->champion_count, 1);
    EXPECT_EQ(p.party->x, 2);
    EXPECT_EQ(p.party->y, 3);
    EXPECT_EQ(p.party->direction, 2);
    EXPECT_EQ(0, std::memcmp(p.party->champions[0].name, "ALDA", 4));
    EXPECT_EQ(p.party->champions[0].health[0], 30);
    EXPECT_EQ(p.party->champions[0].health[2], 120);
    // The triple at 73 is the world's first statistic (strength).
    EXPECT_EQ(p.party->champions[0].stat_current[0], 44);
    EXPECT_EQ(p.party->champions[0].stat_maximum[0], 50);
    EXPECT_FALSE(p.party->champions[1].present);
    EXPECT_EQ(p.h->tail_present, 1u);
    EXPECT_EQ(p.h->tail_sum_match, 1u);
    EXPECT_EQ(p.h->tail_columns_valid, 1u);
    EXPECT_EQ(p.h->tail_length, b.tail.size());
    for (uint32_t f : p.h->source_fingerprints) EXPECT_GE(f, 1u);
}

// These refusals share the code -3, so the record's status tells them apart: -5 for a wrong shape
// or value, -6 for a sum that does not match.
TEST(Pc34Handoff, ShapeAndChecksumRefusals) {
    struct Case {
        const char *what;
        std::function<Bytes()> make;
        int32_t status;
        // Left null where the status says enough; an empty std::function tests as false and is
        // skipped.
        std::function<void(const Tk1OriginalPc34Handoff &)> check;
    };
    const Case cases[] = {
        {"fixed layout cut inside part 0",
         [] {
             Pc34SaveBuilder b = one_champion();
             b.layout = Pc34Layout::Fixed;
             Bytes bytes = b.bytes();
             // 600 bytes end 88 bytes into part 0, as the header takes 512 and the part needs 128.
             // The part's size is in the record even though the part is incomplete.
             bytes.resize(600);
             return bytes;
         },
         -5, [](const auto &h) { EXPECT_EQ(h.part_sizes[0], 128u); }},
        {"odd length word of part 2",
         [] {
             Pc34SaveBuilder b = one_champion();
             // 1403 is well within the upper limit, so its being odd is what refuses it; the
             // recorded size stays 0.
             b.length_word[2] = 1403;
             return b.bytes();
         },
         -5, [](const auto &h) { EXPECT_EQ(h.part_sizes[2], 0u); }},
        {"length word above 5,120",
         [] {
             Pc34SaveBuilder b = one_champion();
             // Even, and two above the limit, so the limit alone refuses it.
             b.length_word[3] = 5122;
             return b.bytes();
         },
         -5, [](const auto &h) { EXPECT_EQ(h.part_sizes[3], 0u); }},
        {"a changed byte in part 2",
         [] {
             Pc34SaveBuilder b = one_champion();
             gktest::Pc34SaveImage img = b.build();
             // The damage comes after the build, so the stored sum still describes the old bytes.
             // Parts 0 and 1 have passed by then, and the sum computed for part 2 is kept in the
             // record for the caller to see.
             b.damage_part(img, 2, 100);
             return img.bytes;
         },
         -6,
         [](const auto &h) {
             EXPECT_EQ(h.parts_read, 2u);
             EXPECT_NE(h.computed_checksums[2], h.expected_checksums[2]);
             EXPECT_NE(h.computed_checksums[2], 0u);
         }},
        {"leader 1 with no champion",
         [] {
             Pc34SaveBuilder b;
             b.leader = 1;
             return b.bytes();
         },
         -5, nullptr},
        {"leader 3 of 3",
         [] {
             Pc34SaveBuilder b;
             for (const char *n : {"A", "B", "C"}) b.champions.push_back(gktest::Pc34Champion::basic(n));
             b.leader = 3;
             return b.bytes();
         },
         -5, nullptr},
        {"group capacity 111",
         [] {
             Pc34SaveBuilder b = one_champion();
             b.groups.resize(111);
             return b.bytes();
         },
         -5, nullptr},
        {"a wrong tail sum",
         [] {
             Pc34SaveBuilder b = with_tail();
             // Flips a bit in the stored sum and leaves the dungeon bytes intact, so the shape
             // passes and the sum fails.
             b.tail.back() ^= 0x40;
             return b.bytes();
         },
         -6, [](const auto &h) { EXPECT_EQ(h.tail_sum_match, 0u); }},
        {"a tail byte more",
         [] {
             Pc34SaveBuilder b = with_tail();
             // The extra zero goes in before the two sum bytes and adds nothing to the sum; the
             // length is what refuses this tail.
             b.tail.insert(b.tail.end() - 2, 0);
             return b.bytes();
         },
         -5, nullptr},
        {"a tail byte less",
         [] {
             Pc34SaveBuilder b = with_tail();
             b.tail.erase(b.tail.end() - 3);
             return b.bytes();
         },
         -5, nullptr},
    };
    for (const Case &c : cases) {
        Parsed p = parse(c.make());
        EXPECT_EQ(p.code, -3) << c.what;
        EXPECT_EQ(p.h->status, c.status) << c.what;
        EXPECT_EQ(p.party->champion_count, 0) << c.what << ": the party block stays as it was";
        if (c.check) c.check(*p.h);
    }
}

TEST(Pc34Handoff, ChampionCountZeroTakesLeaderMinusOneOrZero) {
    for (int leader : {-1, 0}) {
        Pc34SaveBuilder b;
        b.leader = (int16_t)leader;
        EXPECT_EQ(parse(b.bytes()).code, 0) << leader;
    }
}

TEST(Pc34Handoff, NotAPc34SaveAndMissingArguments) {
    Tk1OriginalPc34HandoffTargets t{};
    Bytes own(64, 0);
    std::memcpy(own.data(), "GKTK1SV1", 8);
    EXPECT_EQ(tk1_v1_original_save_pc34_handoff_bytes(own.data(), own.size(), &t, nullptr), -2);
    // Ten bytes would be too few for a save as well, so -1 here means the arguments are looked at
    // first.
    EXPECT_EQ(tk1_v1_original_save_pc34_handoff_bytes(nullptr, 10, &t, nullptr), -1);
    EXPECT_EQ(tk1_v1_original_save_pc34_handoff_bytes(own.data(), own.size(), nullptr, nullptr), -1);
    Bytes big(1024 * 1024 + 1, 0);
    EXPECT_EQ(tk1_v1_original_save_pc34_handoff_bytes(big.data(), big.size(), &t, nullptr), -2);
    uint8_t *bytes = nullptr;
    size_t size = 0;
    EXPECT_EQ(read_original_pc34_file_bytes("/nonexistent/TKSAVE.DAT", &bytes, &size), -4);
}

TEST(Pc34Handoff, TimelineMembershipDiagnostics) {
    Pc34SaveBuilder dup = one_champion();
    dup.events = {{.time = 900, .type = 70}, {.time = 901, .type = 70}};
    // Positions 0 and 1 both name event 1. The record gives the two positions and then the event
    // they share.
    dup.timeline = {1, 1};
    Parsed d = parse(dup.bytes());
    EXPECT_EQ(d.h->status, -5);
    EXPECT_EQ(d.h->duplicate_first, 0);
    EXPECT_EQ(d.h->duplicate_second, 1);
    EXPECT_EQ(d.h->duplicate_value, 1);

    Pc34SaveBuilder missing = one_champion();
    missing.events = {{.time = 900, .type = 70}, {.time = 901, .type = 71}};
    // Event 1 is in use but no timeline entry names it. The record gives its index and its type,
    // 71, which differs from event 0's 70 so that a mix-up would show.
    missing.timeline = {0};
    missing.first_unused = 2;
    Parsed m = parse(missing.bytes());
    EXPECT_EQ(m.h->status, -5);
    EXPECT_EQ(m.h->missing_index, 1);
    EXPECT_EQ(m.h->missing_type, 71);
}

TEST(Pc34Handoff, TailCursorFindsTheTailInBothLayouts) {
    for (Pc34Layout layout : {Pc34Layout::LengthPrefixed, Pc34Layout::Fixed}) {
        Pc34SaveBuilder b = with_tail();
        b.layout = layout;
        gktest::Pc34SaveImage img = b.build();
        EXPECT_EQ(original_pc34_dungeon_tail_cursor(img.bytes.data(), img.bytes.size()), img.tail_offset);
    }
    // One byte under the 512-byte header plus the 128 bytes of part 0; an offset of 0 means no
    // tail was found.
    Bytes small(639, 0);
    EXPECT_EQ(original_pc34_dungeon_tail_cursor(small.data(), small.size()), 0u);
}

TEST(Pc34HandoffWorld, ASaveWithItsTailReplacesTheWorld) {
    OwnedWorld ow;
    ASSERT_EQ(ow.ok, 1);
    Pc34SaveBuilder b = with_tail();
    // The values set here all differ, so a field read from the wrong one of these offsets does not
    // match. Where a field is a word, this sets its low byte: 5 at byte 8 with 0 at byte 9 reads
    // as 5.
    b.party_info[8] = 5;   // bytes 8-9: spell shield
    b.party_info[6] = 6;   // 6-7: fire shield
    b.party_info[4] = 7;   // 4-5: party shield
    b.party_info[0] = 40;  // 0-1: magical light
    b.party_info[86] = 3;
    b.party_info[2] = 9;   // thieves' eye
    b.party_info[3] = 2;
    b.party_info[11] = 4;  // freeze life
    // Bytes 10 and 84 lie far apart in the save but come back side by side, in magic.trailing[0]
    // and magic.trailing[1].
    b.party_info[10] = 12;
    b.party_info[84] = 13;
    b.game_time = 777;
    const Bytes bytes = b.bytes();
    auto h = std::make_unique<Tk1OriginalPc34Handoff>();
    ASSERT_EQ(tk1_v1_original_save_pc34_handoff_load_world_from_bytes(bytes.data(), bytes.size(), ow.w, nullptr,
                                                                      h.get()),
              0);
    // Stage 12 marks a load that ran through; a refused one stops at the stage that failed, such
    // as 5 or 8 in the failure cases.
    EXPECT_EQ(h->stage, 12);
    const Tk1World &w = *ow.w;
    EXPECT_EQ(w.tick, 777u);
    EXPECT_EQ(w.party.champion_count, 1);
    EXPECT_EQ(w.owns_dungeon, 1u);
    EXPECT_EQ(h->tail_installed, 1u);
    const struct {
        int32_t value, expected;
    } words[] = {{w.magic.spell_shield, 5},  {w.magic.fire_shield, 6},      {w.magic.party_shield, 7},
                 {w.magic.light, 40},        {w.magic.status71_count, 3},   {w.magic.thieves_eye_count, 9},
                 {w.magic.effect6_count, 2}, {w.magic.freeze_life_ticks, 4}, {w.magic.effect6_flag, 1},
                 {w.magic.trailing[0], 12},  {w.magic.trailing[1], 13}};
    for (size_t i = 0; i < sizeof words / sizeof words[0]; ++i) EXPECT_EQ(words[i].value, words[i].expected) << i;
    // The freeze ticks and the two shields are kept in two places in the world, and both copies
    // must agree after a load.
    EXPECT_EQ(w.freeze_life_ticks, 4);
    EXPECT_EQ(w.lifecycle.party_shield, 7);
    EXPECT_EQ(w.lifecycle.spell_shield, 5);
    // The dungeon identity of a resumed save: its tail length and byte sum.
    uint16_t sum = 0;
    // The last two bytes are the stored sum and stay out of the count; the sum wraps at 16 bits. A
    // tail of 0x0400 bytes with sum 0x1234 gives 0x0400 ^ 0x12340000 = 0x12340400.
    for (size_t i = 0; i + 2 < b.tail.size(); ++i) sum = (uint16_t)(sum + b.tail[i]);
    EXPECT_EQ(w.dungeon_fingerprint, (uint32_t)b.tail.size() ^ ((uint32_t)sum << 16));
    // The installed dungeon is the world's as built, so it can be saved.
    uint32_t hash = 0;
    EXPECT_EQ(F0891_ORCH_WorldHash_Compat(ow.w, &hash), 1);
}

TEST(Pc34HandoffWorld, WithoutATailTheWorldKeepsItsDungeon) {
    OwnedWorld ow;
    ASSERT_EQ(ow.ok, 1);
    Tk1DungeonHeader *live = ow.w->dungeon_header;
    const Bytes bytes = one_champion().bytes();
    // Starts zeroed, so the capacity of 512 checked below was set by the load.
    auto q = std::make_unique<Tk1V1EventQueue>();
    ASSERT_EQ(tk1_v1_original_save_pc34_handoff_load_world_from_bytes(bytes.data(), bytes.size(), ow.w, q.get(),
                                                                      nullptr),
              0);
    EXPECT_EQ(ow.w->dungeon_header, live);
    EXPECT_EQ(ow.w->owns_dungeon, 1u);
    EXPECT_NE(ow.w->dungeon_baseline, nullptr);
    EXPECT_EQ(q->capacity, 512u);
}

TEST(Pc34HandoffWorld, EveryFailingStageLeavesTheWorldAsItWas) {
    struct Case {
        const char *what;
        std::function<void(Pc34SaveBuilder &)> edit;
        int code;
        int stage;
    };
    // Each edit spoils one thing in a sound save, and the stage tells how far the load came. A
    // thing word has its type from bit 10 up and its index in the low 10 bits: 4 << 10 is type 4,
    // index 0, and (5 << 10) | 60 = 0x143C is type 5, index 60.
    const Case cases[] = {
        {"a damaged part", [](Pc34SaveBuilder &b) { b.length_word[2] = 3; }, -3, 0},
        {"the party off the saved dungeon", [](Pc34SaveBuilder &b) { b.party_x = 9; }, -3, 5},
        {"a creature group in a hand", [](Pc34SaveBuilder &b) { b.champions[0].slot_box(0, 4u << 10); }, -3, 6},
        {"an item freed in the dungeon",
         [](Pc34SaveBuilder &b) { b.champions[0].slot_box(0, (uint16_t)((5u << 10) | 60)); }, -3, 6},
        {"an altar-rebirth event",
         [](Pc34SaveBuilder &b) {
             b.events = {{.time = 900, .type = 13}};
             b.timeline = {0};
         },
         -3, 8},
    };
    for (const Case &c : cases) {
        OwnedWorld ow;
        ASSERT_EQ(ow.ok, 1);
        ow.w->party.x = 3;  // something play changed
        // Taken after the party was moved: a failed load that put back a freshly built world would
        // lose x = 3 and be caught.
        const WorldImage before(ow.w);
        Pc34SaveBuilder b = with_tail();
        c.edit(b);
        const Bytes bytes = b.bytes();
        auto h = std::make_unique<Tk1OriginalPc34Handoff>();
        EXPECT_EQ(tk1_v1_original_save_pc34_handoff_load_world_from_bytes(bytes.data(), bytes.size(), ow.w,
                                                                          nullptr, h.get()),
                  c.code)
            << c.what;
        EXPECT_EQ(h->stage, c.stage) << c.what;
        EXPECT_TRUE(WorldImage(ow.w) == before) << c.what;
    }
}

TEST(Pc34HandoffWorld, LoadFromFile) {
    gktest::TempDir dir;
    const std::string path = dir.file("TKSAVE.DAT");
    gktest::write_bytes(path, with_tail().bytes());
    OwnedWorld ow;
    ASSERT_EQ(ow.ok, 1);
    EXPECT_EQ(tk1_v1_original_save_pc34_handoff_load_world_from_file(path.c_str(), ow.w, nullptr, nullptr), 0);
    EXPECT_EQ(tk1_v1_original_save_pc34_handoff_load_world_from_file(dir.file("none").c_str(), ow.w, nullptr,
                                                                     nullptr),
              -4);
}

}  // namespace
