/*
 * Checks how a creature group's reactions are cancelled and how it smells and sees the party in a
 * world built from the standard dungeon. The tests share small builders: reaction events, a scent
 * list that is fingerprinted and then published into the world, and behavior contexts that place
 * the group at (4,2) of map 0. Each test changes one thing in the world or context and reads the
 * result back, so refusals are told apart from misses. Random state is watched closely, because
 * sight of an invisible party takes draws and other paths must leave the generator alone.
 */
#include "tk1/world/tk1_group_vision.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "support/test_world.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/world/tk1_random.h"
#include "tk1/world/tk1_world.h"

namespace {

using gktest::StandardDungeon;
using gktest::TestWorld;

// Builds an event that differs from its neighbours only in what a case names. Kind 19 is the
// default because it is the kind the deletion looks for; the case with kind 5 has an otherwise
// matching square and w8 and must survive.
Tk1TimelineEvent reaction(int32_t map, int32_t x, int32_t y, int32_t w8, int32_t kind = 19) {
    Tk1TimelineEvent e{};
    e.kind = kind;
    e.fire_tick = 10;
    e.map = map;
    e.x = x;
    e.y = y;
    e.w8 = w8;
    return e;
}

// Only the square's reaction events go; everything else keeps its order.
TEST(Tk1GroupVision, StoppingAnAttackRemovesOnlyTheSquaresReactions) {
    TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    // The w8 values sit on both edges of the removed range: on square (4,2) of map 0, 29, 31 and
    // 41 go while 28 and 42 stay. The remaining entries differ from a removable event in x, kind
    // or map.
    const Tk1TimelineEvent events[] = {
        reaction(0, 4, 2, 28), reaction(0, 4, 2, 29), reaction(0, 4, 2, 31),
        reaction(0, 3, 2, 31), reaction(0, 4, 2, 41), reaction(0, 4, 2, 42),
        reaction(0, 4, 2, 31, 5), reaction(1, 4, 2, 35),
    };
    for (const Tk1TimelineEvent &e : events) w.timeline.events[w.timeline.count++] = e;
    // Only bit 7 of an aspect is to be cleared: 0x85 becomes 0x05 and 0xC0 becomes 0x40, so the
    // lower bits have to come through untouched.
    Tk1V1ActiveGroupView view{};
    view.aspects[0] = 0x85;
    view.aspects[3] = 0xC0;
    ASSERT_EQ(F0182_TK1_GROUP_StopAttacking_Compat(&w, &view, 0, 4, 2), 1);
    EXPECT_EQ(view.aspects[0], 0x05);
    EXPECT_EQ(view.aspects[3], 0x40);
    // Survivors in their first order: 28, the 31 at x 3, 42, the 31 of kind 5, and the 35 on map
    // 1. As 31 occurs twice, x and kind are checked below to tell the two apart.
    const int32_t kept_w8[] = {28, 31, 42, 31, 35};
    ASSERT_EQ(w.timeline.count, 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(w.timeline.events[i].w8, kept_w8[i]) << i;
    EXPECT_EQ(w.timeline.events[1].x, 3);
    EXPECT_EQ(w.timeline.events[3].kind, 5);
    // Removal closes the gaps, so three slots fall free past the new count of 5. They must be
    // zeroed and not keep copies of moved events.
    const Tk1TimelineEvent zero{};
    for (int i = 5; i < 8; ++i)
        EXPECT_EQ(std::memcmp(&w.timeline.events[i], &zero, sizeof zero), 0) << i;

    // The plain deletion leaves views alone; a corrupt count changes nothing.
    w.timeline.events[w.timeline.count++] = reaction(0, 4, 2, 33);
    ASSERT_EQ(orch_delete_group_reaction_events_f0181_compat(&w, 0, 4, 2), 1);
    EXPECT_EQ(w.timeline.count, 5u);
    w.timeline.count = 257;
    // A fresh bit 7 shows whether the refused call touches the view: it must still be 0x80
    // afterwards, so the count has to be checked before any aspect is changed.
    view.aspects[1] = 0x80;
    EXPECT_EQ(F0182_TK1_GROUP_StopAttacking_Compat(&w, &view, 0, 4, 2), 0);
    EXPECT_EQ(view.aspects[1], 0x80);
    EXPECT_EQ(orch_delete_group_reaction_events_f0181_compat(&w, 0, 4, 2), 0);
    EXPECT_EQ(F0182_TK1_GROUP_StopAttacking_Compat(&w, nullptr, 0, 4, 2), 0);
}

// A world in which the standard group is also listed as an active creature group. The group sits
// in the second slot, so admission has to find it by the group index word and cannot take slot 0
// for granted. Tests spoil one part of this agreement and expect admit() to turn from 1 to 0.
struct AdmissionWorld {
    TestWorld tw;
    int group = 0;
    AdmissionWorld() {
        // The AI words hold a plain index, while group0 is a thing reference, so the index is
        // extracted once and used for both the listing and the admission call.
        group = tk1_thing_index(tw.s.group0);
        Tk1World &w = tw.w();
        w.creature_ai[0].words[TK1_AI_WORD_GROUP_INDEX] = 5;  // another group first
        w.creature_ai[1].words[TK1_AI_WORD_GROUP_INDEX] = group;
        w.creature_ai_count = 2;
    }
    // The defaults name the square where the group stands, so a call without arguments is the
    // accepted case and each argument given moves the claim away from it.
    int admit(int map = 0, int x = StandardDungeon::kGroup0X, int y = StandardDungeon::kGroup0Y) {
        return F0890b_ORCH_AdmitF0231ReactionSource_Compat(&tw.w(), group, map, x, y);
    }
};

TEST(Tk1GroupVision, ReactionSourceAdmission) {
    AdmissionWorld a;
    ASSERT_EQ(a.tw.ok(), 1);
    EXPECT_EQ(a.admit(), 1);
    EXPECT_EQ(a.admit(1), 0);                    // not on that square
    EXPECT_EQ(a.admit(0, 1, 1), 0);              // a square without things
    EXPECT_EQ(a.admit(7), 0);                    // no such map
    // A negative group index and a null world must be refused by the function itself, before
    // either is used to reach a record.
    EXPECT_EQ(F0890b_ORCH_AdmitF0231ReactionSource_Compat(&a.tw.w(), -1, 0, 4, 2), 0);
    EXPECT_EQ(F0890b_ORCH_AdmitF0231ReactionSource_Compat(nullptr, a.group, 0, 4, 2), 0);

    a.tw.w().creature_ai_count = 1;  // listed beyond the active count
    EXPECT_EQ(a.admit(), 0);
}

TEST(Tk1GroupVision, ReactionSourceNeedsAgreeingRecordsAndOneListing) {
    {
        AdmissionWorld a;  // the stored record names another creature type
        Tk1DungeonThings &t = a.tw.d.t;
        // Group records are 16 bytes long in the raw thing data, so group * 16 + 4 is byte 4 of
        // this group's record. Flipping one bit there leaves the world's other data as it was, and
        // the two no longer agree.
        t.raw[TK1_THING_GROUP][(size_t)a.group * 16 + 4] ^= 1;
        EXPECT_EQ(a.admit(), 0);
    }
    {
        AdmissionWorld a;  // the stored record carries other possessions
        a.tw.d.t.raw[TK1_THING_GROUP][(size_t)a.group * 16 + 2] ^= 1;
        EXPECT_EQ(a.admit(), 0);
    }
    {
        // The group's own next names itself: the list holds it over and over
        // and never ends within the walk.
        AdmissionWorld a;
        Tk1DungeonThings &t = a.tw.d.t;
        // The assertion matters: if the link were not written, the list would stay normal and the
        // case would not test the endless walk.
        ASSERT_EQ(tk1_dungeon_set_thing_next(&t, a.tw.s.group0, a.tw.s.group0), 1);
        EXPECT_EQ(a.admit(), 0);
    }
}

// A sound list that the scent tests alter one field at a time. The second entry, strength 40 at
// (1,1), lies on the square where smelling_group() puts the party. last_index equals the count of
// 2 and is still accepted; the publication test shows that 3 is not.
Tk1V1ScentList scents_on_map0() {
    Tk1V1ScentList s{};
    s.count = 2;
    s.first_index = 0;
    s.last_index = 2;
    s.entries[0] = {2, 1, 0, 12, 0};
    s.entries[1] = {1, 1, 0, 40, 0};
    return s;
}

TEST(Tk1GroupVision, ScentFingerprintCoversOnlyWhatIsInUse) {
    const Tk1V1ScentList s = scents_on_map0();
    const uint32_t f = orch_party_scent_fingerprint_compat(&s);
    EXPECT_NE(f, 0u);
    EXPECT_EQ(orch_party_scent_fingerprint_compat(nullptr), 0u);
    // Entry 5 lies past the count of 2, and the unused field carries no meaning, so neither may
    // alter the fingerprint. Otherwise two lists with the same scents could compare as different.
    Tk1V1ScentList unused = s;
    unused.entries[5].strength = 9;
    unused.entries[0].unused = 7;
    EXPECT_EQ(orch_party_scent_fingerprint_compat(&unused), f);
    struct Change {
        const char *what;
        void (*apply)(Tk1V1ScentList &);
    };
    // Each change touches one covered field. The y value goes from 1 to 0x101, which keeps the low
    // byte at 1, so a fingerprint that took in only that byte would miss it.
    const Change changes[] = {
        {"count", [](Tk1V1ScentList &l) { l.count = 1; }},
        {"first", [](Tk1V1ScentList &l) { l.first_index = 1; }},
        {"last", [](Tk1V1ScentList &l) { l.last_index = 1; }},
        {"x", [](Tk1V1ScentList &l) { l.entries[1].x = 3; }},
        {"y high byte", [](Tk1V1ScentList &l) { l.entries[1].y = 0x101; }},
        {"map", [](Tk1V1ScentList &l) { l.entries[0].map = 1; }},
        {"strength", [](Tk1V1ScentList &l) { l.entries[0].strength = 13; }},
    };
    for (const Change &c : changes) {
        Tk1V1ScentList changed = s;
        c.apply(changed);
        EXPECT_NE(orch_party_scent_fingerprint_compat(&changed), f) << c.what;
    }
}

TEST(Tk1GroupVision, ScentPublicationStoresOnlySoundRecords) {
    struct Case {
        const char *what;
        void (*apply)(Tk1V1ScentList &);
        bool stale_fingerprint;  // fingerprint taken before the change
    };
    // Only the first case is refused for its fingerprint: x 3 is on the map, so the record itself
    // is sound. The other cases get a fingerprint taken after the change, so it matches and the
    // refusal has to come from checking the contents.
    const Case refused[] = {
        {"changed after its fingerprint", [](Tk1V1ScentList &l) { l.entries[1].x = 3; }, true},
        {"strength 0", [](Tk1V1ScentList &l) { l.entries[0].strength = 0; }, false},
        {"no entries", [](Tk1V1ScentList &l) { l.count = 0; }, false},
        {"above 16 entries", [](Tk1V1ScentList &l) { l.count = 17; }, false},
        {"index past the count", [](Tk1V1ScentList &l) { l.last_index = 3; }, false},
        {"off the map", [](Tk1V1ScentList &l) { l.entries[1].x = 6; }, false},
        {"no such map", [](Tk1V1ScentList &l) { l.entries[1].map = 2; }, false},
    };
    for (const Case &c : refused) {
        // Every case gets a new world, so the zero checks below see only what this one refused
        // call did.
        TestWorld tw;
        ASSERT_EQ(tw.ok(), 1);
        Tk1World &w = tw.w();
        Tk1V1ScentList s = scents_on_map0();
        const uint32_t before = orch_party_scent_fingerprint_compat(&s);
        c.apply(s);
        const uint32_t f = c.stale_fingerprint ? before : orch_party_scent_fingerprint_compat(&s);
        EXPECT_EQ(F0890d_ORCH_PublishPartyScentReceipt_Compat(&w, &s, f), 0) << c.what;
        EXPECT_EQ(w.party_scent_published, 0u) << c.what;
        EXPECT_EQ(w.party_scent_fingerprint, 0u) << c.what;
        EXPECT_EQ(w.party_scents.count, 0u) << c.what;
    }
    TestWorld tw;
    Tk1World &w = tw.w();
    const Tk1V1ScentList s = scents_on_map0();
    // Zero is never a usable fingerprint: it is also what a null list yields, so it is refused
    // even with a sound record.
    EXPECT_EQ(F0890d_ORCH_PublishPartyScentReceipt_Compat(&w, &s, 0), 0);
    const uint32_t f = orch_party_scent_fingerprint_compat(&s);
    ASSERT_EQ(F0890d_ORCH_PublishPartyScentReceipt_Compat(&w, &s, f), 1);
    EXPECT_EQ(std::memcmp(&w.party_scents, &s, sizeof s), 0);
    EXPECT_EQ(w.party_scent_fingerprint, f);
    EXPECT_EQ(w.party_scent_published, 1u);
}

// A group on map 0 at (4,2) that cannot smell the party three squares away
// (smell range 2) but can follow a strong scent on the party's square.
Tk1V1GroupBehaviorContext smelling_group() {
    Tk1V1GroupBehaviorContext c{};
    c.group_x = StandardDungeon::kGroup0X;
    c.group_y = StandardDungeon::kGroup0Y;
    c.party_x = 1;
    c.party_y = 1;
    // The steps along x and y are added: |4 - 1| + |2 - 1| = 4.
    c.distance = 4;
    // The smell range is held in bits 8 to 11 of ranges, so 2u << 8 gives range 2 and leaves the
    // sight range in the low four bits at 0.
    c.creature.ranges = 2u << 8;
    c.highest_creature = 0;
    return c;
}

TEST(Tk1GroupVision, SmellFollowsThePublishedScentWhileItsCopyIsIntact) {
    TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    const Tk1V1GroupBehaviorContext c = smelling_group();
    // The same plan is reused for all three calls, so the last one also shows that an earlier
    // scent result is overwritten and not left behind.
    Tk1V1SmellPlan plan{};

    // Nothing published: the plain smell finds nothing.
    ASSERT_EQ(F0890e_ORCH_BuildGroupSmellDirectionPlan_Compat(&w, &c, &plan), 1);
    EXPECT_EQ(plan.scent, 0);

    const Tk1V1ScentList s = scents_on_map0();
    ASSERT_EQ(F0890d_ORCH_PublishPartyScentReceipt_Compat(
                  &w, &s, orch_party_scent_fingerprint_compat(&s)),
              1);
    ASSERT_EQ(F0890e_ORCH_BuildGroupSmellDirectionPlan_Compat(&w, &c, &plan), 1);
    EXPECT_EQ(plan.scent, 1);
    EXPECT_GE(plan.ordinal, 1);

    // Strength goes from 40 to 41 without a new fingerprint, so the stored copy no longer matches
    // the one published with it. The call still succeeds, but it falls back to the plain smell,
    // which finds nothing here, and ordinal returns to 0.
    w.party_scents.entries[1].strength = 41;  // the stored copy changed later
    ASSERT_EQ(F0890e_ORCH_BuildGroupSmellDirectionPlan_Compat(&w, &c, &plan), 1);
    EXPECT_EQ(plan.scent, 0);
    EXPECT_EQ(plan.ordinal, 0);
}

TEST(Tk1GroupVision, AGroupOnAnotherMapNeitherSmellsNorSees) {
    TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    Tk1V1GroupBehaviorContext c = smelling_group();
    // Sight range 15 and the all-round attribute rule out distance and facing as reasons for
    // seeing nothing, so only the maps can explain the 0.
    c.creature.ranges |= 15;
    c.creature.attributes = 0x0004;
    Tk1CreatureAiState state{};
    Tk1V1SmellPlan plan{};
    // A nonzero start value shows that a refused call clears the plan, so a caller cannot read a
    // stale valid flag.
    plan.valid = 7;
    const struct {
        int32_t group_map, party_map, world_party_map;
    } cases[] = {{1, 1, 0}, {1, 0, 0}, {0, 1, 0}};
    // In the first case the context agrees with itself on map 1, but the world has the party on
    // map 0, and smell must still be refused. Sight is checked only where the context's own two
    // maps differ.
    for (const auto &m : cases) {
        c.group_map = m.group_map;
        c.party_map = m.party_map;
        w.party.map = m.world_party_map;
        const uint32_t generator = w.random_state;
        EXPECT_EQ(F0890e_ORCH_BuildGroupSmellDirectionPlan_Compat(&w, &c, &plan), 0);
        EXPECT_EQ(plan.valid, 0);
        if (m.group_map != m.party_map) {
            EXPECT_EQ(F0890c_ORCH_GetGroupVisibleDistance_Compat(&w, &c, &state), 0);
            EXPECT_EQ(F0890f_ORCH_GetActiveGroupVisibleDistance_Compat(&w, &c, nullptr), 0);
        }
        // Refusal has to come before any draw; a draw taken here would shift every later random
        // result.
        EXPECT_EQ(w.random_state, generator);
    }
}

TEST(Tk1GroupVision, SquareTestsForSightAndSmell) {
    gktest::StandardDungeon s = gktest::make_standard_dungeon();
    gktest::DungeonBuilder &b = s.builder;
    b.set_square(0, 2, 2, TK1_ELEMENT_FAKEWALL, 0);      // closed
    b.set_square(0, 3, 2, TK1_ELEMENT_FAKEWALL, 0x01);   // closed, imaginary
    b.set_square(0, 2, 3, TK1_ELEMENT_FAKEWALL, 0x04);   // open
    b.set_map_words(0, 0, 0, 0, 0, 0x1200);  // doors of type 0: class 2; type 1: class 1
    TestWorld tw(b);
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    // The sight callback gets its map from this struct, while the smell callback is handed the
    // world directly. That is why a wrong map can be tried below for sight only.
    Tk1V1SightSquareUser user = {&w, 0};
    const struct {
        int x, y, sight, smell;
    } squares[] = {
        {0, 0, 1, 1},  // wall
        {1, 1, 0, 0},  // corridor
        {2, 2, 1, 1},  // closed fake wall
        {3, 2, 1, 0},  // imaginary fake wall: seen as a wall, smelled through
        {2, 3, 0, 0},  // open fake wall
        {3, 1, 1, 0},  // closed door of class 2
        {-1, 1, 1, 1},
        {6, 1, 1, 1},
    };
    // The last two rows lie outside the map on either side and count as blocked for both senses,
    // so a search cannot run off the edge.
    for (const auto &q : squares) {
        EXPECT_EQ(orch_f0200_view_square_blocked_callback_compat(&user, q.x, q.y), q.sight)
            << q.x << "," << q.y;
        EXPECT_EQ(orch_f0198_square_blocks_smell_callback_compat(&w, q.x, q.y), q.smell)
            << q.x << "," << q.y;
    }
    EXPECT_EQ(orch_f0200_view_square_blocked_callback_compat(nullptr, 1, 1), 1);
    EXPECT_EQ(orch_f0198_square_blocks_smell_callback_compat(nullptr, 1, 1), 1);
    // Square (1,1) is an open corridor on map 0, so the 1 expected here comes from the map number
    // alone: no such map means blocked.
    user.map = 9;
    EXPECT_EQ(orch_f0200_view_square_blocked_callback_compat(&user, 1, 1), 1);
}

TEST(Tk1GroupVision, DoorClassesAndStatesForSight) {
    // Bits 8 to 11 of word_c give the class for doors of type 0 and bits 12 to 15 the class for
    // type 1. Classes 1 and 2 block from state 3 upward, so 0x0200 with state 3 blocks while
    // 0x0100 with state 2 does not. 0xF000 leaves type 0 at class 0.
    const struct {
        uint16_t word_c;
        int door_state;
        int blocks;
    } cases[] = {
        {0x0000, 4, 0},  // class 0 doors are seen through
        {0x0300, 4, 0},  // and class 3
        {0x0100, 4, 1}, {0x0200, 3, 1},
        {0x0100, 2, 0},  // half open
        {0x0100, 0, 0},
        {0xF000, 4, 0},  // the second kind is for doors of type 1
    };
    for (const auto &c : cases) {
        gktest::StandardDungeon s = gktest::make_standard_dungeon();
        s.builder.set_map_words(0, 0, 0, 0, 0, c.word_c);
        // The door keeps its thing list (bit 4).
        s.builder.set_square_byte(0, StandardDungeon::kDoorX, StandardDungeon::kDoorY,
                                  (uint8_t)((TK1_ELEMENT_DOOR << 5) | 0x10 | c.door_state));
        TestWorld tw(s.builder);
        ASSERT_EQ(tw.ok(), 1);
        EXPECT_EQ(orch_f0199_square_blocks_view_compat(&tw.w(), 0, StandardDungeon::kDoorX,
                                                        StandardDungeon::kDoorY),
                  c.blocks)
            << std::hex << c.word_c << " state " << c.door_state;
    }
    // A closed door square whose door thing is missing blocks.
    gktest::StandardDungeon s = gktest::make_standard_dungeon();
    s.builder.set_square(0, 2, 2, TK1_ELEMENT_DOOR, 4);
    TestWorld tw(s.builder);
    ASSERT_EQ(tw.ok(), 1);
    EXPECT_EQ(orch_f0199_square_blocks_view_compat(&tw.w(), 0, 2, 2), 1);
}

// A group at (4,2) of map 0 looking west at a party three squares away.
Tk1V1GroupBehaviorContext watching_group(int32_t party_x = 1, int32_t party_y = 2) {
    Tk1V1GroupBehaviorContext c{};
    c.group_x = StandardDungeon::kGroup0X;
    c.group_y = StandardDungeon::kGroup0Y;
    c.party_x = party_x;
    c.party_y = party_y;
    // Stays 3 whatever party square is passed in. The wall test expects 2 and 1 for nearer
    // squares, so the visible distance has to be worked out from the coordinates.
    c.distance = 3;
    // Sight range 5 in the low four bits, enough to reach a party 3 away without a draw.
    c.creature.ranges = 5;
    c.highest_creature = 0;
    return c;
}

Tk1CreatureAiState facing(int direction) {
    Tk1CreatureAiState s{};
    // Directions take two bits per creature, and multiplying by 0x55 copies one direction into all
    // four places: 3 (west) gives 0xFF, 1 (east) gives 0x55 and 0 (north) gives 0. Only 0 to 3
    // fit; a larger value would spill into the next creature's bits.
    s.words[TK1_AI_WORD_DIRECTIONS] = direction * 0x55;
    return s;
}

TEST(Tk1GroupVision, GroupSightInRangeTakesNoDraw) {
    TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    const Tk1CreatureAiState west = facing(3), east = facing(1);
    Tk1V1GroupBehaviorContext c = watching_group();
    // Kept across several calls: neither a plain sighting nor a view turned away may advance the
    // generator.
    const uint32_t generator = w.random_state;
    EXPECT_EQ(F0890c_ORCH_GetGroupVisibleDistance_Compat(&w, &c, &west), 3);
    EXPECT_EQ(F0890c_ORCH_GetGroupVisibleDistance_Compat(&w, &c, &east), 0);  // behind it
    c.creature.attributes = 0x0004;  // sees all around
    EXPECT_EQ(F0890c_ORCH_GetGroupVisibleDistance_Compat(&w, &c, &east), 3);
    EXPECT_EQ(w.random_state, generator);
    EXPECT_EQ(F0890c_ORCH_GetGroupVisibleDistance_Compat(&w, &c, nullptr), 0);

    // Invisible: only a creature that sees the invisible keeps its range.
    w.magic.status71_count = 1;
    c.creature.attributes = 0x0800;
    EXPECT_EQ(F0890c_ORCH_GetGroupVisibleDistance_Compat(&w, &c, &west), 3);
    EXPECT_EQ(w.random_state, generator);
    c.creature.attributes = 0;
    // The range is raised to 15, so the 0 below comes from the invisibility and not from a party
    // out of reach.
    c.creature.ranges = 15;
    EXPECT_EQ(F0890c_ORCH_GetGroupVisibleDistance_Compat(&w, &c, &west), 0);
    EXPECT_NE(w.random_state, generator);  // the one far draw was taken
}

TEST(Tk1GroupVision, GroupSightLineIsStoppedByWalls) {
    gktest::StandardDungeon s = gktest::make_standard_dungeon();
    s.builder.set_square(0, 3, 2, TK1_ELEMENT_WALL);
    s.builder.set_square(0, 2, 1, TK1_ELEMENT_WALL);
    TestWorld tw(s.builder);
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    // Facing has no effect in this test, because each context gets the all-round attribute; only
    // the walls decide.
    const Tk1CreatureAiState west = facing(3), north = facing(0);
    const struct {
        // When seen, the expected value is the x steps plus the y steps from the group at (4,2):
        // party (3,3) gives 1 + 1 = 2 and party (4,3) gives 0 + 1 = 1.
        int party_x, party_y;
        const Tk1CreatureAiState *state;
        int32_t seen;
    } cases[] = {
        {1, 2, &west, 0},  // straight through the wall at (3,2)
        {2, 2, &west, 0},
        {3, 3, &west, 2},  // diagonal: (4,3) is open beside the wall
        {4, 3, &west, 1},  // next to the group nothing is tested
        {3, 1, &north, 2}, // diagonal: (4,1) and (3,2) are not both walls
        {2, 1, &west, 0},  // the party inside a wall square is not tested; (3,2) blocks
    };
    for (const auto &q : cases) {
        Tk1V1GroupBehaviorContext c = watching_group(q.party_x, q.party_y);
        c.creature.ranges = 15;
        c.creature.attributes = 0x0004;
        EXPECT_EQ(F0890c_ORCH_GetGroupVisibleDistance_Compat(&w, &c, q.state), q.seen)
            << q.party_x << "," << q.party_y;
    }
}

// A party at (2,1) two squares west and one north of the group: the x and
// y steps from its square are equally close to the line, so the y step is
// tried first and the x step once more before sight fails.
TEST(Tk1GroupVision, GroupSightOnATieTriesTheOtherStepOnce) {
    // From (2,1) the y step leads to (2,2) and the x step to (3,1). One wall leaves the other step
    // open and the distance is |4 - 2| + |2 - 1| = 3; both walls end the line. With only (2,2)
    // walled, the line goes over the standard dungeon's closed door at (3,1), so that case also
    // relies on the door not blocking under the default map words.
    const struct {
        bool wall_y_step, wall_x_step;
        int32_t seen;
    } cases[] = {{false, false, 3}, {true, false, 3}, {false, true, 3}, {true, true, 0}};
    for (const auto &c : cases) {
        gktest::StandardDungeon s = gktest::make_standard_dungeon();
        if (c.wall_y_step) s.builder.set_square(0, 2, 2, TK1_ELEMENT_WALL);
        if (c.wall_x_step) s.builder.set_square(0, 3, 1, TK1_ELEMENT_WALL);
        TestWorld tw(s.builder);
        ASSERT_EQ(tw.ok(), 1);
        Tk1V1GroupBehaviorContext ctx = watching_group(2, 1);
        ctx.creature.attributes = 0x0004;
        const Tk1CreatureAiState west = facing(3);
        EXPECT_EQ(F0890c_ORCH_GetGroupVisibleDistance_Compat(&tw.w(), &ctx, &west), c.seen)
            << c.wall_y_step << c.wall_x_step;
    }
}

// The draws an invisible party costs a group next to it, taken on a copy of
// the generator in the title's order.
struct AdjacentDraws {
    bool seen;
    uint32_t after;
};
// The generator is passed by value, so the world's own state is not advanced. Each draw starts
// from the state the previous one left, which makes the order of these statements part of the
// expected result.
AdjacentDraws expected_adjacent(uint32_t generator, uint32_t ranges) {
    int32_t h = -10;
    h += F0732_COMBAT_RngRandom_Compat(&generator, (int)((ranges >> 4) & 15) + 1);
    h += F0732_COMBAT_RngRandom_Compat(&generator, (int)((ranges >> 8) & 15) + 1);
    if (F0732_COMBAT_RngRandom_Compat(&generator, 8) == 0) {
        // The result is dropped, as the bonus is a fixed 5, but the draw has to be taken so that
        // the returned state matches the world's.
        F0732_COMBAT_RngRandom_Compat(&generator, 1);
        h += 5;
    }
    h += F0732_COMBAT_RngRandom_Compat(&generator, 8);
    // At distance 1, h must reach 4. Draws of 6, 5, 3 and 2 give -10 + 6 + 5 + 2 = 3, unseen; had
    // the third draw been 0, the bonus would make it 8, seen.
    return {h - 3 >= 1, generator};
}

TEST(Tk1GroupVision, AnInvisiblePartyNextToAGroupIsSeenOnlyWhenTheBonusDrawsReachDPlus3) {
    TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    w.magic.status71_count = 5;
    const Tk1CreatureAiState west = facing(3);
    Tk1V1GroupBehaviorContext c = watching_group(3, 2);
    // All three fields are 15, so both range draws use a bound of 16 and h can fall on either side
    // of the limit.
    c.creature.ranges = 15 | (15u << 4) | (15u << 8);
    int seen = 0, unseen = 0;
    // Seeds are tried until each outcome has come up three times, or until 400. The checks after
    // the loop fail if one outcome was too rare, since the comparison would then say little about
    // it.
    for (uint32_t seed = 2; seed < 400 && (seen < 3 || unseen < 3); ++seed) {
        w.random_state = seed;
        const AdjacentDraws want = expected_adjacent(seed, c.creature.ranges);
        EXPECT_EQ(F0890c_ORCH_GetGroupVisibleDistance_Compat(&w, &c, &west), want.seen ? 1 : 0)
            << seed;
        EXPECT_EQ(w.random_state, want.after) << seed;
        (want.seen ? seen : unseen)++;
    }
    EXPECT_GE(seen, 3);
    EXPECT_GE(unseen, 3);
}

TEST(Tk1GroupVision, ActiveGroupSightUsesTheGroupsFacingsAndTheWorldsInvisibility) {
    TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    Tk1CreatureAiState &ai = w.creature_ai[0];
    // The facings are looked up through this listing, so the entry must carry the index of the
    // group that really stands on (4,2).
    ai.words[TK1_AI_WORD_GROUP_INDEX] = tk1_thing_index(tw.s.group0);
    ai.words[TK1_AI_WORD_DIRECTIONS] = 0xFF;  // all west
    w.creature_ai_count = 1;
    Tk1V1GroupBehaviorContext c = watching_group();
    c.party_invisibility = 1;  // the caller's value gives way to the world's
    // Starts at -1, which neither outcome stores, so both the 3 and the 0 expected below show that
    // route was written.
    int32_t route = -1;
    EXPECT_EQ(F0890f_ORCH_GetActiveGroupVisibleDistance_Compat(&w, &c, &route), 3);
    EXPECT_EQ(route, 3);

    ai.words[TK1_AI_WORD_DIRECTIONS] = 0x55;  // all east, away from the party
    EXPECT_EQ(F0890f_ORCH_GetActiveGroupVisibleDistance_Compat(&w, &c, &route), 0);
    EXPECT_EQ(route, 0);

    ai.words[TK1_AI_WORD_DIRECTIONS] = 0xFF;
    w.magic.status71_count = 1;
    // The reverse of the first call: the context now says visible while the world says invisible,
    // and the world's value has to win again.
    c.party_invisibility = 0;
    EXPECT_EQ(F0890f_ORCH_GetActiveGroupVisibleDistance_Compat(&w, &c, &route), 0);

    // No group on the square: nothing faces the party.
    w.magic.status71_count = 0;
    // The party at (2,3) is right beside (2,2), so distance cannot explain the 0; it comes from
    // there being no group on that square to supply facings.
    c.group_x = 2;
    c.party_x = 2;
    c.party_y = 3;
    EXPECT_EQ(F0890f_ORCH_GetActiveGroupVisibleDistance_Compat(&w, &c, &route), 0);
}

}  // namespace
