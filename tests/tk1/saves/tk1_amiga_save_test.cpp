/*
 * Builds made-up Amiga saves in memory and checks how they are authenticated, copied out part by
 * part and turned into a live world. The saves come from one small fixture, whose builder a test
 * edits before asking it for bytes, so an edited save still carries matching checksums. Success is
 * 0 and a refusal is a negative code; the tests pin which code goes with which fault. A world can
 * be built in one call or stage by stage, and in stages the dungeon has to be in the world before
 * the active groups.
 */
#include "tk1/saves/tk1_amiga_save.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/dungeon_builder.h"
#include "support/pc34_save_builder.h"
#include "tk1/world/tk1_champion.h"
#include "tk1/world/tk1_creature_ai_state.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/saves/tk1_pc34_handoff.h"
#include "tk1/world/tk1_timeline.h"
#include "tk1/world/tk1_v1_event_queue.h"
#include "tk1/world/tk1_world.h"
#include "tk1/world/tk1_world_construction.h"

namespace {

using Bytes = std::vector<uint8_t>;
using gktest::Pc34SaveBuilder;

// A made-up Amiga save: one champion on the fixture's start square, its
// dungeon as a big-endian tail, and a pending event of type 53.
Pc34SaveBuilder amiga_save() {
    Pc34SaveBuilder b = Pc34SaveBuilder::amiga();
    // 70000 does not fit in 16 bits, where it would wrap to 4464, so this value shows that
    // experience survives as a wider number.
    b.champions.push_back(gktest::Pc34Champion::basic("ALDA").health(33, 50).experience(2, 70000));
    b.leader = 0;
    b.game_time = 4321;
    b.party_x = gktest::StandardDungeon::kStartX;
    b.party_y = gktest::StandardDungeon::kStartY;
    b.party_info[8] = 0x02;  // spell shield 0x0102, stored big-endian
    b.party_info[9] = 0x01;
    // Due 79 ticks after the saved game time, 4400 against 4321. The timeline entry below is an
    // index into events and not a time.
    b.events.push_back({4400, 0, 53, 0, 0, 0, 0, 0});
    b.timeline = {0};
    // The receipt reports the tail apart from the five parts, so the dungeon brings a checksum of
    // its own.
    b.tail = gktest::make_standard_dungeon().builder.with_checksum(gktest::ByteOrder::Big);
    return b;
}

// Owns one initialised world for the length of a test, so that an ASSERT that returns early still
// releases it. The world starts without a dungeon, which the stage that installs one requires.
struct World {
    Tk1World *w = F0880_WORLD_AllocDefault_Compat();
    World() { F0881_WORLD_InitDefault_Compat(w, 3); }
    ~World() {
        // The contents go first, since releasing them needs the struct that the next line frees.
        F0883_WORLD_Free_Compat(w);
        std::free(w);
    }
};

// Takes the fixture through both whole-save calls: the receipt checks and describes the bytes,
// while the session call fills a world and an event queue from them.
TEST(AmigaSave, ReceiptAndSession) {
    const Bytes bytes = amiga_save().bytes();
    Tk1AmigaSaveReceipt r{};
    ASSERT_EQ(tk1_v1_original_save_amiga_f0435_receipt_bytes(bytes.data(), bytes.size(), &r), 0);
    EXPECT_EQ(r.parts_verified, 5u);
    EXPECT_EQ(r.tail_verified, 1);
    EXPECT_EQ(r.game_time, 4321u);
    EXPECT_EQ(r.champion_count, 1u);
    EXPECT_EQ(r.part_sizes[2], 1408u);

    World world;
    auto q = std::make_unique<Tk1V1EventQueue>();
    // The queue and the receipt are optional outputs here; Refusals passes null for both.
    ASSERT_EQ(tk1_v1_original_save_amiga_f0435_materialize_session_bytes(bytes.data(), bytes.size(), world.w, q.get(),
                                                                         &r),
              0);
    const Tk1World &w = *world.w;
    EXPECT_EQ(w.tick, 4321u);
    EXPECT_EQ(w.owns_dungeon, 1u);
    EXPECT_EQ(w.party.champion_count, 1);
    EXPECT_EQ(w.party.x, gktest::StandardDungeon::kStartX);
    EXPECT_EQ(0, std::memcmp(w.party.champions[0].name, "ALDA", 4));
    EXPECT_EQ(w.party.champions[0].health[0], 33);
    EXPECT_EQ(w.party.champions[0].base_skill_experience[2], 70000);
    EXPECT_EQ(w.magic.spell_shield, 0x102);
    ASSERT_EQ(w.timeline.count, 1u);
    // The save's type 53 arrives in the world's timeline as kind 16 with its time unchanged. The
    // event queue keeps the type number 53, as StageByStage checks.
    EXPECT_EQ(w.timeline.events[0].kind, 16);
    EXPECT_EQ(w.timeline.events[0].fire_tick, 4400u);
    EXPECT_EQ(q->count, 1u);
}

// The parts one at a time: unscrambled, sized by the receipt, refused into
// a buffer too small and for a part or file the receipt does not take.
TEST(AmigaSave, PartsGlobalDataAndTail) {
    // The builder is kept beside its bytes because the tail copied out further down is compared
    // with b.tail.
    const Pc34SaveBuilder b = amiga_save();
    const Bytes bytes = b.bytes();
    Tk1AmigaSaveReceipt r{};
    ASSERT_EQ(tk1_v1_original_save_amiga_f0435_receipt_bytes(bytes.data(), bytes.size(), &r), 0);
    // The 0xEE filler and the starting count of 99 make a call that reports success without
    // writing anything show up.
    Bytes part(2048, 0xEE);
    size_t n = 99;
    // Parts are numbered 0 to 4, so the 5 tried further down is the first index out of range and
    // gives the argument code.
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        ASSERT_EQ(tk1_v1_original_save_amiga_f0435_part_bytes(
                      bytes.data(), bytes.size(), k, part.data(), part.size(), &n, nullptr),
                  0);
        EXPECT_EQ(n, r.part_sizes[k]);
    }
    // The party part holds the champion's name in its first record.
    ASSERT_EQ(tk1_v1_original_save_amiga_f0435_party_part_bytes(
                  bytes.data(), bytes.size(), part.data(), part.size(), &n, nullptr),
              0);
    EXPECT_EQ(n, 1408u);
    EXPECT_EQ(std::memcmp(part.data(), "ALDA", 4), 0);
    // One byte short of the 1408 the part needs. The refusal also resets the count, so the 1408
    // left by the call before cannot be mistaken for fresh data.
    EXPECT_EQ(tk1_v1_original_save_amiga_f0435_party_part_bytes(bytes.data(), bytes.size(),
                                                                part.data(), 1407, &n, nullptr),
              -5);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(tk1_v1_original_save_amiga_f0435_part_bytes(bytes.data(), bytes.size(), 5,
                                                          part.data(), part.size(), &n, nullptr),
              -1);
    // A part is not cut to fit: part 0 needs more than 127 bytes, so this is refused with the
    // capacity code.
    EXPECT_EQ(tk1_v1_original_save_amiga_f0435_part_bytes(bytes.data(), bytes.size(), 0,
                                                          part.data(), 127, &n, nullptr),
              -5);
    Bytes damaged = bytes;
    // One flipped bit in the first byte of part 3 is enough to fail the body check. The offset
    // comes from the good save's receipt and holds for the copy, whose layout is the same.
    damaged[r.part_offsets[3]] ^= 1;
    EXPECT_EQ(tk1_v1_original_save_amiga_f0435_part_bytes(damaged.data(), damaged.size(), 3,
                                                          part.data(), part.size(), &n, nullptr),
              -4);
    EXPECT_EQ(n, 0u);

    Tk1AmigaSaveGlobalData g{};
    ASSERT_EQ(
        tk1_v1_original_save_amiga_f0435_global_data_bytes(bytes.data(), bytes.size(), &g, &r), 0);
    EXPECT_EQ(g.game_time, 4321u);
    EXPECT_EQ(g.words[1], 1u);  // the champion count, at offset 10
    EXPECT_EQ(g.words[2], (uint16_t)gktest::StandardDungeon::kStartX);
    EXPECT_EQ(
        tk1_v1_original_save_amiga_f0435_global_data_bytes(bytes.data(), bytes.size(), nullptr, &r),
        -1);
    // g still holds the good save's values at this point, so the zero game time below proves that
    // a refused call clears its output.
    EXPECT_EQ(tk1_v1_original_save_amiga_f0435_global_data_bytes(damaged.data(), damaged.size(), &g,
                                                                 nullptr),
              -4);
    EXPECT_EQ(g.game_time, 0u);

    // Eight spare bytes show that the call reports the true length of the tail and not the size of
    // the buffer.
    Bytes tail(b.tail.size() + 8, 0);
    ASSERT_EQ(tk1_v1_original_save_amiga_f0435_dungeon_tail_bytes(
                  bytes.data(), bytes.size(), tail.data(), tail.size(), &n, nullptr),
              0);
    ASSERT_EQ(n, b.tail.size());
    EXPECT_EQ(Bytes(tail.begin(), tail.begin() + (long)n), b.tail);
    EXPECT_EQ(tk1_v1_original_save_amiga_f0435_dungeon_tail_bytes(
                  bytes.data(), bytes.size(), tail.data(), b.tail.size() - 1, &n, nullptr),
              -5);
    // No bytes at all is an argument error, -1, and not the -2 given for bytes of another format.
    EXPECT_EQ(tk1_v1_original_save_amiga_f0435_dungeon_tail_bytes(nullptr, 0, tail.data(),
                                                                  tail.size(), &n, nullptr),
              -1);
}

// Separates saves that fail authentication from saves that pass it but cannot be built. The
// receipt returns 0 for the second kind, so a good receipt does not promise that a world can be
// made.
TEST(AmigaSave, Refusals) {
    Tk1AmigaSaveReceipt r{};
    // The PC edition's save is not an Amiga save.
    Pc34SaveBuilder pc;
    pc.champions.push_back(gktest::Pc34Champion::basic("ALDA"));
    pc.leader = 0;
    const Bytes pc_bytes = pc.bytes();
    EXPECT_EQ(tk1_v1_original_save_amiga_f0435_receipt_bytes(pc_bytes.data(), pc_bytes.size(), &r), -2);

    Bytes extra = amiga_save().bytes();
    // The file has to end with the tail; a single byte after it fails the whole save with the tail
    // code.
    extra.push_back(0);
    EXPECT_EQ(tk1_v1_original_save_amiga_f0435_receipt_bytes(extra.data(), extra.size(), &r), -6);

    // Another event type than 53 authenticates and now builds as the PC
    // edition's saves do: a door on its door square.
    Pc34SaveBuilder doors = amiga_save();
    // This is slot 1, due ten ticks after slot 0, so the timeline lists 0 and then 1. The third
    // value is the event type, here 1 for a door.
    doors.events.push_back({4410, 0, 1, 0, gktest::StandardDungeon::kDoorX, gktest::StandardDungeon::kDoorY, 0, 1});
    doors.timeline = {0, 1};
    const Bytes door_bytes = doors.bytes();
    EXPECT_EQ(tk1_v1_original_save_amiga_f0435_receipt_bytes(door_bytes.data(), door_bytes.size(), &r), 0);
    World world;
    ASSERT_EQ(tk1_v1_original_save_amiga_f0435_materialize_session_bytes(door_bytes.data(), door_bytes.size(),
                                                                         world.w, nullptr, nullptr),
              0);
    EXPECT_EQ(world.w->timeline.count, 2u);
    // A door event away from any door cannot be built, and the world stays.
    Pc34SaveBuilder bad = amiga_save();
    // The same event on square 0,0, which has no door. The record itself is well formed, so it
    // takes a look at the dungeon to turn it down.
    bad.events.push_back({4410, 0, 1, 0, 0, 0, 0, 1});
    bad.timeline = {0, 1};
    const Bytes bad_bytes = bad.bytes();
    World other;
    // Noted before the call, because a build that stopped halfway could have left the save's 4321
    // in the world.
    const uint32_t tick = other.w->tick;
    EXPECT_EQ(tk1_v1_original_save_amiga_f0435_materialize_session_bytes(bad_bytes.data(), bad_bytes.size(), other.w,
                                                                         nullptr, nullptr),
              -4);
    EXPECT_EQ(other.w->tick, tick);
    EXPECT_EQ(other.w->dungeon_header, nullptr);

    // 111 group slots authenticate but cannot be installed.
    Pc34SaveBuilder many = amiga_save();
    // The world used for this case still has no dungeon, because the refusal above left it alone.
    // The -5 is therefore about the capacity and not about a dungeon already present.
    many.group_capacity = 111;
    const Bytes many_bytes = many.bytes();
    EXPECT_EQ(tk1_v1_original_save_amiga_f0435_receipt_bytes(many_bytes.data(), many_bytes.size(), &r), 0);
    EXPECT_EQ(tk1_v1_original_save_amiga_f0435_materialize_session_bytes(many_bytes.data(), many_bytes.size(), other.w,
                                                                         nullptr, nullptr),
              -5);
    EXPECT_EQ(tk1_v1_original_save_amiga_f0435_receipt_bytes(nullptr, 0, &r), -1);

    // The last row, -7, has no name of its own and falls to the catch-all.
    const struct {
        int code;
        const char *name;
    } names[] = {{0, "ok"}, {-1, "argument"}, {-2, "not-amiga-format5"}, {-3, "header"},
                 {-4, "body"}, {-5, "capacity"}, {-6, "tail"}, {-7, "unknown"}};
    for (const auto &n : names) EXPECT_STREQ(tk1_v1_original_save_amiga_f0435_result_name(n.code), n.name);
}

// The world built one stage at a time, each stage on its own record: the
// dungeon into a world without one, the party, the active groups into that
// dungeon and the event queue.
TEST(AmigaSave, StageByStage) {
    // Supplies group0, the thing number of a group in the fixture's dungeon. It has to match the
    // dungeon in the save's tail, since the saved record names a group to be found there.
    const gktest::StandardDungeon s = gktest::make_standard_dungeon();
    Pc34SaveBuilder b = amiga_save();
    b.champions.push_back(gktest::Pc34Champion::basic("BRAM").health(20, 40).stamina(11, 30));
    std::array<uint8_t, 16> group{};
    // The builder's record takes the thing number low byte first, although the save itself is
    // big-endian.
    group[0] = (uint8_t)s.group0;
    group[1] = (uint8_t)(s.group0 >> 8);
    group[2] = 1;  // directions
    group[3] = 2;  // cells
    group[8] = gktest::StandardDungeon::kGroup0X;
    group[9] = gktest::StandardDungeon::kGroup0Y;
    group[12] = 0x78;  // the aspect word, kept whole
    group[15] = 0x12;
    std::array<uint8_t, 16> unused{};
    // A record full of 0xFF counts as unused. Placed first, it shows that the reader skips it:
    // taking the first groups_in_use records, here one, would pick up this one and miss the real
    // group.
    unused.fill(0xFF);
    b.groups = {unused, group};
    b.groups_in_use = 1;
    b.events.push_back(
        {4410, 0, 1, 0, gktest::StandardDungeon::kDoorX, gktest::StandardDungeon::kDoorY, 0, 1});
    b.events.push_back({});  // a free slot, named by the second count
    // The door in slot 1 stands first although slot 0 is due earlier, 4400 against 4410. The queue
    // checks below expect this saved order and not a sorted one.
    b.timeline = {1, 0};
    b.first_unused = 2;
    const Bytes bytes = b.bytes();

    World world;
    ASSERT_EQ(world.w->dungeon_header, nullptr);
    ASSERT_EQ(tk1_v1_original_save_amiga_f0435_materialize_dungeon_world_bytes(
                  bytes.data(), bytes.size(), world.w, nullptr),
              0);
    EXPECT_EQ(world.w->owns_dungeon, 1u);
    ASSERT_NE(world.w->dungeon_things, nullptr);
    EXPECT_EQ(world.w->dungeon_header->imported_body_present, 1);
    EXPECT_EQ(tk1_v1_original_save_amiga_f0435_materialize_dungeon_world_bytes(
                  bytes.data(), bytes.size(), world.w, nullptr),
              -1)
        << "a world that holds a dungeon keeps it";

    // This stage needs no world, just a party to fill.
    auto party = std::make_unique<Tk1Party>();
    ASSERT_EQ(tk1_v1_original_save_amiga_f0435_materialize_party_bytes(bytes.data(), bytes.size(),
                                                                       party.get(), nullptr),
              0);
    EXPECT_EQ(party->champion_count, 2);
    EXPECT_EQ(party->x, gktest::StandardDungeon::kStartX);
    EXPECT_EQ(0, std::memcmp(party->champions[1].name, "BRAM", 4));
    EXPECT_EQ(party->champions[1].identity, 1);
    EXPECT_EQ(party->champions[1].stamina[0], 11);
    EXPECT_EQ(party->champions[1].health[2], 80) << "the maximum doubled into the third word";
    EXPECT_EQ(party->champions[0].base_skill_experience[2], 70000u);
    EXPECT_FALSE(party->champions[2].present);

    // Relies on the dungeon installed above: the groups that the saved records name are looked up
    // and altered there.
    ASSERT_EQ(tk1_v1_original_save_amiga_f0435_materialize_active_groups_bytes(
                  bytes.data(), bytes.size(), world.w, nullptr),
              0);
    const int g = tk1_thing_index(s.group0);
    EXPECT_EQ(world.w->creature_ai_count, 1u);
    // The record sat in saved slot 1 but becomes entry 0, since the unused slot ahead of it is
    // left out. The cells byte checked below carries that same 0.
    EXPECT_EQ(world.w->creature_ai[0].words[TK1_AI_WORD_GROUP_INDEX], g);
    EXPECT_EQ(world.w->creature_ai[0].words[5], 2);
    EXPECT_EQ(world.w->group_state.active_count, 2u);
    EXPECT_EQ(world.w->dungeon_things->groups[g].cells, 0)
        << "the cells byte holds the active-group index";
    // The parsed group and its raw 16-byte record are separate copies, so byte 5 is checked as
    // well; changing just one would leave the two at odds.
    EXPECT_EQ(world.w->dungeon_things->raw[TK1_THING_GROUP][16 * (size_t)g + 5], 0);

    Tk1AmigaSaveQueueReceipt qr{};
    ASSERT_EQ(tk1_v1_original_save_amiga_f0435_runtime_queue_receipt_bytes(
                  bytes.data(), bytes.size(), &qr, nullptr),
              0);
    EXPECT_EQ(qr.timeline_count, 2u);
    // Two events are on the timeline but three slots are reported, since the free slot still takes
    // up a record.
    EXPECT_EQ(qr.event_slots, 3u);
    EXPECT_EQ(qr.first_type, 1) << "the timeline's first entry is the door";
    EXPECT_EQ(qr.first_time, 4410u);
    auto q = std::make_unique<Tk1V1EventQueue>();
    ASSERT_EQ(tk1_v1_original_save_amiga_f0435_materialize_event_queue_bytes(
                  bytes.data(), bytes.size(), q.get(), nullptr),
              0);
    EXPECT_EQ(q->tick, 4321u);
    EXPECT_EQ(q->count, 2u);
    EXPECT_EQ(q->first_free, 2u);
    EXPECT_EQ(q->heap[0], 1);
    EXPECT_EQ(q->events[0].type, 53);
    // The time sits in the low 24 bits of map_time; the mask drops the top byte before the
    // comparison.
    EXPECT_EQ(q->events[1].map_time & 0xFFFFFFu, 4410u);
    EXPECT_EQ(q->events[1].effect, 1);

    // A half-built world is freed and cleared.
    free_unpublished_world(world.w);
    // The pointer must be cleared and not merely freed, because the World destructor runs F0883 on
    // this same struct afterwards.
    EXPECT_EQ(world.w->dungeon_header, nullptr);
    EXPECT_EQ(world.w->owns_dungeon, 0u);
}

// What each stage refuses, on a save that otherwise authenticates.
TEST(AmigaSave, StageRefusals) {
    const gktest::StandardDungeon s = gktest::make_standard_dungeon();
    // Replaces the save's groups with one record that is zero apart from its thing number, so a
    // refusal hangs on that number. The cases pass 0x9000, which is 0x1000 with bit 15 set, and
    // 0x13E8, which is 0x1000 with 1000 added.
    auto with_group = [&](Pc34SaveBuilder &b, uint16_t thing) {
        std::array<uint8_t, 16> r{};
        r[0] = (uint8_t)thing;
        r[1] = (uint8_t)(thing >> 8);
        b.groups = {r};
    };
    enum Stage { kParty, kGroups, kQueue };
    // Each row breaks one rule in an otherwise good save. The edit is made on the builder, ahead
    // of the checksums, so the receipt still passes and the refusal has to come from the stage
    // itself.
    const struct {
        const char *what;
        Stage stage;
        std::function<void(Pc34SaveBuilder &)> edit;
        int code;
    } cases[] = {
        {"health above its maximum", kParty,
         [](Pc34SaveBuilder &b) { b.champions[0].health(60, 50); }, -4},
        {"a negative stamina", kParty, [](Pc34SaveBuilder &b) { b.champions[0].stamina(-1, 50); },
         -4},
        {"a facing of 4", kParty, [](Pc34SaveBuilder &b) { b.champions[0].direction_cell(4, 0); },
         -4},
        {"111 group slots", kGroups, [](Pc34SaveBuilder &b) { b.group_capacity = 111; }, -5},
        {"a group thing with its top bit", kGroups,
         [&](Pc34SaveBuilder &b) { with_group(b, 0x9000); }, -4},
        {"fewer records than groups in use", kGroups,
         [&](Pc34SaveBuilder &b) {
             with_group(b, s.group0);
             b.groups_in_use = 1;
             // One group is declared in use, but this turns the only record into an unused one, so
             // the count cannot be met.
             b.groups[0].fill(0xFF);
         },
         -4},
        {"a group outside the dungeon", kGroups,
         [&](Pc34SaveBuilder &b) { with_group(b, 0x1000 | 1000); }, -4},
        {"a timeline entry naming a free slot", kQueue,
         [](Pc34SaveBuilder &b) {
             b.events.push_back({});
             // The empty event just added is slot 1, and the timeline names it in place of the
             // real event in slot 0.
             b.timeline = {1};
         },
         -4},
        {"a timeline entry twice", kQueue,
         [](Pc34SaveBuilder &b) {
             b.events.push_back({4401, 0, 53, 0, 0, 0, 0, 0});
             // Slot 0 is named twice while slot 1 holds an event that no entry reaches. There are
             // still two entries for two events, so comparing counts would not catch it.
             b.timeline = {0, 0};
         },
         -4},
        {"the first free slot in use", kQueue, [](Pc34SaveBuilder &b) { b.first_unused = 0; }, -4},
    };
    for (const auto &c : cases) {
        Pc34SaveBuilder b = amiga_save();
        c.edit(b);
        const Bytes bytes = b.bytes();
        Tk1AmigaSaveReceipt r{};
        ASSERT_EQ(tk1_v1_original_save_amiga_f0435_receipt_bytes(bytes.data(), bytes.size(), &r), 0)
            << c.what;
        // 1 is none of the expected codes, so a case whose stage was not run cannot pass.
        int code = 1;
        World world;
        switch (c.stage) {
        case kParty: {
            auto party = std::make_unique<Tk1Party>();
            code = tk1_v1_original_save_amiga_f0435_materialize_party_bytes(
                bytes.data(), bytes.size(), party.get(), nullptr);
            break;
        }
        case kGroups:
            // Has to succeed first: the group stage needs a dungeon to look groups up in, and
            // without one the code below would not be about the edit.
            ASSERT_EQ(tk1_v1_original_save_amiga_f0435_materialize_dungeon_world_bytes(
                          bytes.data(), bytes.size(), world.w, nullptr),
                      0);
            code = tk1_v1_original_save_amiga_f0435_materialize_active_groups_bytes(
                bytes.data(), bytes.size(), world.w, nullptr);
            break;
        case kQueue: {
            auto q = std::make_unique<Tk1V1EventQueue>();
            code = tk1_v1_original_save_amiga_f0435_materialize_event_queue_bytes(
                bytes.data(), bytes.size(), q.get(), nullptr);
            break;
        }
        }
        EXPECT_EQ(code, c.code) << c.what;
    }
}

// The ending changes from DAT to BAK with each letter keeping its own case, so Dat gives Bak. A
// path that does not end in .dat, in whatever case, gives null, even when .DAT occurs earlier in
// the name.
TEST(AmigaSave, BackupSiblingNames) {
    const struct {
        const char *path, *sibling;
    } cases[] = {
        {"saves/TKGAME.DAT", "saves/TKGAME.BAK"},
        {"disk.zip::df0/tkgamef.dat", "disk.zip::df0/tkgamef.bak"},
        {"C:\\amiga\\TkGameG.Dat", "C:\\amiga\\TkGameG.Bak"},
        {"saves/TKGAME.SAV", nullptr},
        {"TKGAME.DAT.old", nullptr},
    };
    for (const auto &c : cases) {
        char *s = tk1_v1_original_save_amiga_backup_sibling_path(c.path);
        if (c.sibling) {
            ASSERT_NE(s, nullptr) << c.path;
            EXPECT_STREQ(s, c.sibling);
        } else {
            EXPECT_EQ(s, nullptr) << c.path;
        }
        // The caller owns the returned string; free does nothing for the null cases.
        std::free(s);
    }
}

}  // namespace
