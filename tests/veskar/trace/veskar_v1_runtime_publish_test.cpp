// Proven objects published into a world loaded with the synthetic disc's
// dungeon 1, and a level transition carried out on them: all or nothing.
#include "veskar/trace/veskar_v1_runtime_publish.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_disc_builder.h"
#include "support/veskar_disc_dungeons.h"
#include "support/veskar_evidence_run.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/formats/veskar_v1_track02_full_load.h"
#include "veskar/world/veskar_v1_world_snapshot.h"

namespace vk = gktest::veskar;

namespace {

using Receipt = VeskarV1Track02EvidenceReceipt;

// A small object table: two records on level 0 (one a quest item), one on
// level 1, all inside dungeon 1's levels.
VeskarV1Track02ObjectTable fixture_table() {
    const uint8_t bytes[] = {3,    0,                         //
                             0x21, 3,   2, 1, 0, 0x05, 0, 0,  //
                             0x22, 128, 3, 3, 0, 0x02, 4, 0,  //
                             0x23, 5,   1, 1, 1, 0x00, 2, 0};
    VeskarV1Track02ObjectTable t{};
    // The result of the read is not looked at here; SetUp checks the table's valid mark before any
    // test uses it.
    veskar_v1_track02_read_object_table(bytes, sizeof bytes, &t);
    return t;
}

struct World {
    // holder must stay declared above w: members are initialised in order of declaration, and w
    // takes its pointer from holder.
    std::unique_ptr<VeskarV1World> holder{new VeskarV1World};
    VeskarV1World *w = holder.get();
    World() {
        // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be
        // used in a constructor.
        EXPECT_EQ(vk::load_dungeon1(w), 0);
        w->current_dungeon = 1;
        w->current_level = 0;
        veskar_v1_party_place(w, vk::d1::kEntrance.x, vk::d1::kEntrance.y, 1);
    }
    // Copies the raw bytes of the whole struct, padding included. That works for comparing one
    // world with itself before and after a call; two separately built worlds could differ in bytes
    // that carry no meaning.
    std::vector<unsigned char> bytes() const {
        const auto *p = reinterpret_cast<const unsigned char *>(w);
        return std::vector<unsigned char>(p, p + sizeof *w);
    }
    // Takes the dungeon number as objects store it, counted from 1. The world's levels and
    // level_loaded arrays count dungeons from 0, so dungeon 1's level 0 is levels[0][0].
    uint32_t count_on(int dungeon, int level) const {
        uint32_t n = 0;
        for (uint32_t i = 0; i < w->object_count; ++i)
            if (w->objects[i].dungeon == dungeon && w->objects[i].level == level) ++n;
        return n;
    }
};

class VeskarRuntimePublish : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue.install(vk::catalogue_text(), &error)) << error;
        ASSERT_EQ(vk::evidence_run().error, "");
        // The table has to be read and found valid before the semantics are made, since both
        // receipts are built from it, one for each level that has records.
        table = fixture_table();
        ASSERT_EQ(table.valid, 1);
        ASSERT_TRUE(vk::semantics_for_table(table, 0, &level0));
        ASSERT_TRUE(vk::semantics_for_table(table, 1, &level1));
    }
    gktest::ScopedTestCatalogue catalogue;
    VeskarV1Track02ObjectTable table{};
    Receipt level0{}, level1{};
};

}  // namespace

TEST_F(VeskarRuntimePublish, TheLevelsObjectsReplaceTheWorldsInTableOrder) {
    World world;
    VeskarV1World *w = world.w;
    ASSERT_GT(world.count_on(1, 0), 0u);
    // Every object that is not on dungeon 1's level 0, in world order. The publish must keep these
    // whole and in the same order.
    std::vector<VeskarV1Object> others;
    for (uint32_t i = 0; i < w->object_count; ++i)
        if (!(w->objects[i].dungeon == 1 && w->objects[i].level == 0))
            others.push_back(w->objects[i]);
    // Counted before the publish, because afterwards the level holds the new objects instead.
    const uint32_t removed = world.count_on(1, 0);
    const uint64_t before = veskar_v1_world_hash(w);
    const uint64_t generation = w->runtime_media.generation;

    VeskarV1Track02ObjectPublishReceipt r;
    ASSERT_EQ(veskar_v1_runtime_publish_track02_object_gameplay_state(w, 1, &level0, &table, &r),
              1);
    EXPECT_EQ(r.removed, removed);
    // The table has three records, but the third belongs to level 1 and is left out.
    EXPECT_EQ(r.placed, 2u);
    EXPECT_EQ(r.record_count, 2u);
    EXPECT_EQ(r.record, 2898u);
    EXPECT_EQ(r.world_object_count, w->object_count);
    EXPECT_EQ(r.world_hash_before, before);
    EXPECT_EQ(r.world_hash_after, veskar_v1_world_hash(w));
    EXPECT_NE(r.world_hash_after, before);
    // Publishing a level's objects does not move the party's current dungeon or level.
    EXPECT_EQ(w->current_dungeon, 1);
    EXPECT_EQ(w->current_level, 0);
    EXPECT_EQ(w->levels[0][0].placed_object_count, 2);
    EXPECT_EQ(w->runtime_media.generation, generation + 1);

    ASSERT_EQ(w->object_count, others.size() + 2);
    for (size_t i = 0; i < others.size(); ++i) {
        SCOPED_TRACE(i);
        // Compared byte for byte, so an object that stays must be moved whole, with its id, when
        // the gaps are closed.
        EXPECT_EQ(std::memcmp(&w->objects[i], &others[i], sizeof others[i]), 0);
    }
    // The new objects stand after all that stayed, in the order of their records in the table.
    const VeskarV1Object &a = w->objects[others.size()], &b = w->objects[others.size() + 1];
    EXPECT_EQ(a.kind, 3);
    EXPECT_EQ(a.x, 2);
    EXPECT_EQ(a.y, 1);
    EXPECT_EQ(a.state, 1);
    EXPECT_EQ(a.flags, 0x05u);
    EXPECT_EQ(a.value_a, 1);  // a quantity of 0 is taken as 1
    // Kind 128 is accepted here while 17 is refused in the next test, so the valid kinds are not
    // one unbroken range.
    EXPECT_EQ(b.kind, 128);
    EXPECT_EQ(b.state, 2);
    EXPECT_EQ(b.value_a, 4);
    // New ids run on by one from object to object.
    EXPECT_EQ(b.id, a.id + 1);
}

// A refused publish leaves every byte of the world as it was.
TEST_F(VeskarRuntimePublish, ARefusalLeavesTheWorldByteIdentical) {
    // The kind 0 and outside-the-level cases spoil the second record and leave the first one good.
    // A publish that wrote as it checked would leave the first object, or the removal of the old
    // ones, behind.
    const struct {
        const char *name;
        // A plain function pointer is enough because none of the lambdas captures anything.
        void (*change)(VeskarV1World *, VeskarV1Track02ObjectTable &, Receipt &, int &);
    } cases[] = {
        {"a record of kind 0", [](VeskarV1World *, VeskarV1Track02ObjectTable &t, Receipt &,
                                  int &) { t.entries[1][1] = 0; }},
        {"a record of kind 17", [](VeskarV1World *, VeskarV1Track02ObjectTable &t, Receipt &,
                                   int &) { t.entries[0][1] = 17; }},
        {"a record outside the level",
         [](VeskarV1World *w, VeskarV1Track02ObjectTable &t, Receipt &, int &) {
             // Columns run from 0 to width - 1, so an x equal to the width is the first one
             // outside.
             t.entries[1][2] = (uint8_t)w->levels[0][0].width;
         }},
        {"another dungeon than the semantics'", [](VeskarV1World *, VeskarV1Track02ObjectTable &,
                                                   Receipt &, int &dungeon) { dungeon = 2; }},
        {"a level that is not loaded", [](VeskarV1World *w, VeskarV1Track02ObjectTable &, Receipt &,
                                          int &) { w->level_loaded[0][0] = 0; }},
        {"another table's record hash", [](VeskarV1World *, VeskarV1Track02ObjectTable &t,
                                           Receipt &, int &) { t.levels[0].entry_hash ^= 1; }},
        {"semantics with a blocker", [](VeskarV1World *, VeskarV1Track02ObjectTable &, Receipt &s,
                                        int &) { s.blockers[0] = 1; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        VeskarV1Track02ObjectTable t = table;
        Receipt s = level0;
        int dungeon = 1;
        c.change(world.w, t, s, dungeon);
        // Taken after the change, since some cases alter the world itself. The refusal must keep
        // that altered state and not bring back the loaded one.
        const std::vector<unsigned char> before = world.bytes();
        VeskarV1Track02ObjectPublishReceipt r;
        EXPECT_EQ(
            veskar_v1_runtime_publish_track02_object_gameplay_state(world.w, dungeon, &s, &t, &r),
            0);
        EXPECT_TRUE(world.bytes() == before);
        EXPECT_EQ(r.bound[0], 0u);
    }
}

TEST_F(VeskarRuntimePublish, AFullWorldTakesTheLevelOnlyWhenItsRecordsFitWhereOthersLeave) {
    // The level brings two records. With one old object leaving, 4,096 - 1 + 2 = 4,097 is one too
    // many and the publish is refused; with two leaving, the count is 4,096 again and it fits.
    for (uint32_t on_level : {1u, 2u}) {
        SCOPED_TRACE(on_level);
        World world;
        VeskarV1World *w = world.w;
        // The world's objects: `on_level` on dungeon 1's level 0, the rest
        // of the 4,096 on dungeon 2.
        w->object_count = 0;
        for (uint32_t i = 0; i < (uint32_t)VESKAR_MAX_OBJECTS; ++i) {
            // The zeroed object already lies on level 0, so the dungeon number alone decides
            // whether the publish removes it.
            VeskarV1Object o{};
            o.id = (int32_t)i + 1;
            o.kind = 4;
            o.dungeon = i < on_level ? 1 : 2;
            w->objects[w->object_count++] = o;
        }
        const std::vector<unsigned char> before = world.bytes();
        VeskarV1Track02ObjectPublishReceipt r;
        const int ok =
            veskar_v1_runtime_publish_track02_object_gameplay_state(w, 1, &level0, &table, &r);
        EXPECT_EQ(ok, on_level >= 2 ? 1 : 0);
        if (ok) {
            // Two out and two in: the world is exactly full again, so the limit itself is allowed.
            EXPECT_EQ(w->object_count, (uint32_t)VESKAR_MAX_OBJECTS);
        } else {
            EXPECT_TRUE(world.bytes() == before);
        }
    }
}

namespace {

// A world standing on dungeon 1's level 0 with a pending stairway to
// level 1, the source level published, and the transition's hand-off.
struct Transition {
    // The world comes first and the receipts after it, in the order the constructor fills them:
    // the hand-off is bound from the source receipt, so the source level has to be published
    // before it.
    World world;
    VeskarV1LevelState target{};
    VeskarV1Track02ObjectPublishReceipt source{};
    Receipt handoff{};
    explicit Transition(const Receipt &level0, const Receipt &level1,
                        const VeskarV1Track02ObjectTable &table) {
        VeskarV1World *w = world.w;
        EXPECT_EQ(
            veskar_v1_runtime_publish_track02_object_gameplay_state(w, 1, &level0, &table, &source),
            1);
        // Starts as a copy of the world's own level 1 and then gets a marked square and its own
        // entrance, so a test can tell whether this state was really copied in.
        target = w->levels[0][1];
        target.squares[2][2] = 0x7E;
        target.entrance_x = 1;
        target.entrance_y = 2;
        w->transition_pending = 1;
        // Kind 1 is a stairway; a kind of 2, a teleport, is refused further down.
        w->transition_kind = 1;
        w->transition_level = 1;
        // The evidence text is made from the same source receipt and level 1 semantics that the
        // bind below is given.
        const std::string text = vk::evidence_step_text(
            VS_LEVEL_TRANSITION_HANDOFF, level1,
            "target_level_byte_count=876\ntarget_level_raw_hash=0x5eed\n", nullptr, &source);
        EXPECT_EQ(veskar_v1_runtime_bind_track02_level_transition_handoff(&source, &level1,
                                                                          text.c_str(), &handoff),
                  1);
    }
};

}  // namespace

TEST_F(VeskarRuntimePublish, APendingStairwayLoadsTheTargetLevelAndPlacesTheParty) {
    Transition t(level0, level1, table);
    VeskarV1World *w = t.world.w;
    // The target's entrance is at x 1, which lies inside only if the level is at least two squares
    // wide.
    ASSERT_GT(w->levels[0][1].width, 1);
    // Taken after the source level was published, so the receipt's two hashes span the transition
    // alone.
    const uint64_t before = veskar_v1_world_hash(w);
    const uint8_t facing = w->party.facing;
    VeskarV1Track02LevelTransitionReceipt r;
    ASSERT_EQ(veskar_v1_runtime_publish_track02_level_transition(w, &t.handoff, &t.target, &table,
                                                                 &level1, &r),
              1);
    // The marked square shows that the target state was copied into the world and not just marked
    // as loaded.
    EXPECT_EQ(w->levels[0][1].squares[2][2], 0x7E);
    EXPECT_EQ(w->level_loaded[0][1], 1);
    // One record of the table lies on level 1.
    EXPECT_EQ(w->levels[0][1].placed_object_count, 1);
    EXPECT_EQ(w->current_level, 1);
    // The party stands on the entrance set in the target state, and its facing is kept.
    EXPECT_EQ(w->party.x, 1);
    EXPECT_EQ(w->party.y, 2);
    EXPECT_EQ(w->party.facing, facing);
    // The request is used up. Calling again would meet no pending transition, which the next test
    // shows is refused.
    EXPECT_EQ(w->transition_pending, 0);
    EXPECT_EQ(w->transition_level, 0);
    EXPECT_EQ(r.source_level, 0u);
    EXPECT_EQ(r.target_level, 1u);
    // The receipt holds the pending mark as it was before the transition cleared it.
    EXPECT_EQ(r.pending_before, 1u);
    EXPECT_EQ(r.placed, 1u);
    EXPECT_EQ(r.world_hash_before, before);
    EXPECT_EQ(r.world_hash_after, veskar_v1_world_hash(w));
}

TEST_F(VeskarRuntimePublish, ARefusedTransitionLeavesTheWorldByteIdentical) {
    const struct {
        const char *name;
        void (*change)(Transition &);
    } cases[] = {
        // The target's publish fails after its level state was copied in:
        // its record at x 1 lies outside a level one square wide (the party
        // stands inside it, at x 0). The copied level and its loaded mark
        // go back with the rest.
        {"a failure in the target's publication",
         [](Transition &t) {
             t.target.width = 1;
             // Cleared so that a loaded mark left behind by the failed publish would show; if it
             // were 1 already, a missing roll-back of it would go unseen.
             t.world.w->level_loaded[0][1] = 0;
             t.world.w->party.x = 0;
         }},
        {"the party outside the target level",
         [](Transition &t) { t.world.w->party.x = (int16_t)t.target.width; }},
        {"no pending transition", [](Transition &t) { t.world.w->transition_pending = 0; }},
        {"a teleport, not a stairway", [](Transition &t) { t.world.w->transition_kind = 2; }},
        {"a pending transition to another level",
         [](Transition &t) { t.world.w->transition_level = 2; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Transition t(level0, level1, table);
        c.change(t);
        // Includes the source level's publish and the case's change. A refusal returns to this
        // state, not to the one before the source was published.
        const std::vector<unsigned char> before = t.world.bytes();
        VeskarV1Track02LevelTransitionReceipt r;
        EXPECT_EQ(veskar_v1_runtime_publish_track02_level_transition(
                      t.world.w, &t.handoff, &t.target, &table, &level1, &r),
                  0);
        EXPECT_TRUE(t.world.bytes() == before);
        EXPECT_EQ(r.bound[0], 0u);
    }
}
