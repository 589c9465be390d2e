// Title D's start-up flow: snapshots rebuilt into flows, mirror selection,
// plans and their execution, the forcefield on the synthetic US disc, the
// world entry with its level-load callback and the return after a dungeon.
#include "veskar/startup/veskar_v1_startup_flow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_disc_builder.h"
#include "support/veskar_disc_words.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/party/veskar_v1_champions.h"
#include "veskar/progression/veskar_v1_dungeon_progression.h"
#include "veskar/world/veskar_v1_world_record.h"

namespace vk = gktest::veskar;

namespace {

// Stages 1 and 2 open, the rest locked.
VeskarV1Progression progression() {
    // States are indexed from zero while stages count from one: stage n is dungeon_states[n - 1],
    // so stage 2 is entry 1. The loop locks every entry first, and the two assignments after it
    // then open their stages; in the other order everything would end up locked.
    VeskarV1Progression p{};
    p.current_dungeon = 1;
    for (uint32_t &s : p.dungeon_states) s = VESKAR_DUNGEON_LOCKED;
    p.dungeon_states[0] = VESKAR_DUNGEON_AVAILABLE;
    p.dungeon_states[1] = VESKAR_DUNGEON_IN_PROGRESS;
    return p;
}

// Mirrors beyond the third are ignored, and entries the list does not reach keep what the init
// call wrote, so a row may claim a count larger than its list.
VeskarV1StartupSnapshot snapshot(uint32_t phase, uint32_t stage, uint8_t mask, uint8_t count,
                                 std::vector<int32_t> mirrors = {}) {
    VeskarV1StartupSnapshot s;
    veskar_v1_startup_flow_snapshot_init(&s);
    s.phase = phase;
    s.stage = stage;
    s.mirror_mask = mask;
    s.mirror_count = count;
    for (size_t k = 0; k < mirrors.size() && k < 3; ++k) s.mirrors[k] = mirrors[k];
    return s;
}

// Widened to int so that the tables can be written with plain numbers; 255 marks an empty slot.
std::vector<int> slots(const VeskarV1StartupFlow &f) {
    return {f.mirrors[0], f.mirrors[1], f.mirrors[2]};
}

// The invariants every operation keeps.
void expect_consistent(const VeskarV1StartupFlow &f) {
    // Slots, mask and count must describe the same set. Slots {6, 0, 3} need mask 0x49 (bits 0, 3
    // and 6) and count 3. A mirror held twice is caught as well: it fills two slots but sets one
    // mask bit, so the two totals at the end cannot both equal the count.
    int filled = 0;
    bool gap = false;
    for (uint8_t m : f.mirrors) {
        if (m == 255) {
            gap = true;
            continue;
        }
        EXPECT_FALSE(gap) << "slots are packed";
        EXPECT_TRUE((f.mirror_mask >> m) & 1);
        ++filled;
    }
    EXPECT_EQ(filled, f.mirror_count);
    EXPECT_EQ(__builtin_popcount(f.mirror_mask), f.mirror_count);
}

TEST(VeskarStartupFlow, RebuildingSnapshots) {
    const VeskarV1Progression p = progression();
    // The columns after snap are what the rebuild must return and leave in the flow; rows with a
    // negative result are checked just as fully as the others.
    struct Case {
        const char *name;
        VeskarV1StartupSnapshot snap;
        int result;
        uint32_t phase;
        int stage;
        std::vector<int> slots;
        uint8_t soul_room_open, entered;
    };
    // Mask 0x22 has bits 1 and 5, so the list {5, 5, 1} gives 5, 1 and an empty slot: the list
    // sets the order. Mask 0x49 with only 6 listed gives 6, then the missing bits in ascending
    // order, 0 and 3. Mask 0x0F holds four mirrors, so the rebuild reports -6 but keeps the first
    // three. A soul room snapshot is accepted on locked stage 5, whereas the unknown phase 9 is
    // turned into a soul room only if the stage is open. The dungeon phase drops its mirrors.
    const Case cases[] = {
        {"the title keeps no stage", snapshot(0, 3, 0, 0), 0, 0, 0, {255, 255, 255}, 0, 0},
        {"stage select", snapshot(1, 5, 0, 0), 0, 1, 5, {255, 255, 255}, 0, 0},
        {"stage select, stage out of range", snapshot(1, 9, 0, 0), 0, 1, 1, {255, 255, 255}, 0, 0},
        {"in the dungeon", snapshot(4, 2, 0x3, 2, {0, 1}), 0, 4, 2, {255, 255, 255}, 0, 1},
        {"ready without mirrors stays ready", snapshot(3, 1, 0, 0), 0, 3, 1, {255, 255, 255}, 1, 0},
        {"a soul room of a locked stage", snapshot(2, 5, 0, 0), 0, 2, 5, {255, 255, 255}, 1, 0},
        {"an unknown phase on a locked stage",
         snapshot(9, 5, 0, 0),
         -3,
         0,
         0,
         {255, 255, 255},
         0,
         0},
        {"an unknown phase on an open stage", snapshot(9, 2, 0, 0), 0, 2, 2, {255, 255, 255}, 1, 0},
        {"the list replayed, duplicates skipped",
         snapshot(3, 1, 0x22, 3, {5, 5, 1}),
         0,
         3,
         1,
         {5, 1, 255},
         1,
         0},
        {"mask bits the list lacks are appended",
         snapshot(3, 1, 0x49, 1, {6}),
         0,
         3,
         1,
         {6, 0, 3},
         1,
         0},
        {"four mirrors in the mask", snapshot(3, 1, 0x0F, 0), -6, 3, 1, {0, 1, 2}, 1, 0},
        {"a listed mirror outside the mask",
         snapshot(3, 1, 0x01, 2, {4, 0}),
         0,
         3,
         1,
         {0, 255, 255},
         1,
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VeskarV1StartupFlow f;
        // The flow is not initialised here, so the checks below also show that a failing rebuild
        // writes it: -3 leaves the title with stage 0, -6 leaves a usable phase 3 with three
        // mirrors.
        ASSERT_EQ(veskar_v1_startup_flow_rebuild_from_snapshot(&c.snap, &p, &f), c.result);
        EXPECT_EQ(f.phase, c.phase);
        EXPECT_EQ(f.stage, c.stage);
        EXPECT_EQ(slots(f), c.slots);
        EXPECT_EQ(f.soul_room_open, c.soul_room_open);
        EXPECT_EQ(f.entered, c.entered);
        expect_consistent(f);
    }
    VeskarV1StartupFlow f;
    const VeskarV1StartupSnapshot s = snapshot(3, 1, 0x22, 2, {5, 1});
    EXPECT_EQ(veskar_v1_startup_flow_rebuild_from_snapshot(&s, nullptr, &f), -1);

    // The request form clamps the count and reads only the listed entries.
    const int32_t list[] = {1, 2, 3};
    // The mask is cut to its low byte, 0x106 becoming 0x06 (mirrors 1 and 2). The count of 9
    // becomes 3, yet the list length of 2 keeps the third entry from being read, so it stays -1
    // although the array holds a 3 there.
    const VeskarV1StartupFlowRequest request{3, 1, 0x106, 9, list, 2};
    VeskarV1StartupSnapshot made;
    ASSERT_EQ(veskar_v1_startup_flow_snapshot_from_request(&request, &made), 1);
    EXPECT_EQ(made.mirror_mask, 0x06);
    EXPECT_EQ(made.mirror_count, 3);
    EXPECT_EQ(made.mirrors[2], -1);
    ASSERT_EQ(veskar_v1_startup_flow_rebuild_from_request(&request, &p, &f), 0);
    EXPECT_EQ(slots(f), (std::vector<int>{1, 2, 255}));
    VeskarV1StartupSnapshot back;
    // An empty slot is 255 in a flow and -1 in a snapshot; capturing converts between them.
    veskar_v1_startup_flow_capture_snapshot(&f, &back);
    EXPECT_EQ(back.mirrors[0], 1);
    EXPECT_EQ(back.mirrors[2], -1);
}

TEST(VeskarStartupFlow, SelectingAndReleasingMirrors) {
    const VeskarV1Progression p = progression();
    VeskarV1StartupFlow f;
    veskar_v1_startup_flow_init(&f);
    // Mirrors can be taken only after a stage was chosen; on a fresh flow the refusal is -7.
    EXPECT_EQ(veskar_v1_startup_select_mirror(&f, 0), -7);
    EXPECT_EQ(veskar_v1_startup_choose_stage(&f, &p, 3), -3);
    // Stage 8 fails the range check with -2, which is a different answer from the -3 of a valid
    // but locked stage.
    EXPECT_EQ(veskar_v1_startup_choose_stage(&f, &p, 8), -2);
    ASSERT_EQ(veskar_v1_startup_choose_stage(&f, &p, 2), 0);
    EXPECT_EQ(f.phase, VESKAR_STARTUP_SOUL_ROOM);
    for (int m : {2, 5, 0}) ASSERT_EQ(veskar_v1_startup_select_mirror(&f, m), 0);
    // All three slots are full at this point, so -5 shows that a repeated mirror is reported ahead
    // of a full selection, which is -6.
    EXPECT_EQ(veskar_v1_startup_select_mirror(&f, 5), -5);
    const VeskarV1StartupFlow full = f;
    EXPECT_EQ(veskar_v1_startup_select_mirror(&f, 6), -6);
    // The comparison covers the whole struct, so a refused selection may not touch any field.
    EXPECT_EQ(std::memcmp(&f, &full, sizeof f), 0);
    // Starts at 9 so that the check below proves the toggle writes 0 even when it refuses the
    // mirror.
    int added = 9;
    EXPECT_EQ(veskar_v1_startup_toggle_mirror(&f, 7, &added), -4);
    EXPECT_EQ(added, 0);

    // Removing the middle of {2, 5, 0} moves 0 up into its place, which keeps the slots packed.
    // With two mirrors left the flow stays ready.
    ASSERT_EQ(veskar_v1_startup_deselect_mirror(&f, 5), 0);
    EXPECT_EQ(slots(f), (std::vector<int>{2, 0, 255}));
    EXPECT_EQ(f.mirror_count, 2);
    EXPECT_EQ(f.phase, VESKAR_STARTUP_READY);
    EXPECT_EQ(veskar_v1_startup_deselect_mirror(&f, 5), -9);
    // Releasing the last two mirrors takes the phase from ready back to the soul room; the next
    // toggle adds one again.
    ASSERT_EQ(veskar_v1_startup_toggle_mirror(&f, 2, &added), 0);
    ASSERT_EQ(veskar_v1_startup_toggle_mirror(&f, 0, &added), 0);
    EXPECT_EQ(f.phase, VESKAR_STARTUP_SOUL_ROOM);
    ASSERT_EQ(veskar_v1_startup_toggle_mirror(&f, 4, &added), 0);
    EXPECT_EQ(added, 1);
    expect_consistent(f);
}

TEST(VeskarStartupFlow, PlansAndTheirExecution) {
    const VeskarV1Progression p = progression();
    VeskarV1StartupAction a;
    veskar_v1_startup_action_init(&a);
    VeskarV1StartupPlan plan;
    a.kind = 9;
    EXPECT_EQ(veskar_v1_startup_plan_for_action(&a, &plan), 0);
    a.kind = VESKAR_ACTION_TOGGLE_MIRROR;
    // Any non-zero flag is expected to come out as 1 in the plan, hence the 7.
    a.continue_selected = 7;
    ASSERT_EQ(veskar_v1_startup_plan_for_action(&a, &plan), 1);
    EXPECT_STREQ(plan.message, "HERO RESURRECTED");
    EXPECT_STREQ(plan.alt_message, "HERO RELEASED");
    EXPECT_EQ(plan.continue_selected, 1);

    // returns says whether the executor handled the plan, result whether the flow accepted it.
    // Choosing locked stage 4 is handled (1) but refused (-3), while entering the forcefield and
    // continuing a save are not handled (0) and leave result 0, so result alone does not mean that
    // anything happened.
    struct Step {
        uint32_t kind;
        int stage, soul_cursor, mirror;
        int returns, result;
        uint32_t phase;
        int flow_stage;
    };
    // One walk: the cursor keeps a stage of 9, the stage select makes it 1.
    const Step steps[] = {
        {VESKAR_ACTION_SHOW_STAGE_SELECT, 2, 4, -1, 1, 0, 1, 2},
        {VESKAR_ACTION_MOVE_STAGE_CURSOR, 9, 0, -1, 1, 0, 1, 9},
        {VESKAR_ACTION_SHOW_STAGE_SELECT, 9, 0, -1, 1, 0, 1, 1},
        {VESKAR_ACTION_CHOOSE_STAGE, 4, 0, -1, 1, -3, 1, 1},
        {VESKAR_ACTION_CHOOSE_STAGE, 1, 0, -1, 1, 0, 2, 1},
        {VESKAR_ACTION_MOVE_SOUL_CURSOR, 0, 5, -1, 1, 0, 2, 1},
        {VESKAR_ACTION_TOGGLE_MIRROR, 0, 0, 3, 1, 0, 3, 1},
        {VESKAR_ACTION_TOGGLE_MIRROR, 0, 0, 7, 1, -4, 3, 1},
        {VESKAR_ACTION_ENTER_FORCEFIELD, 0, 7, -1, 0, 0, 3, 1},
        {VESKAR_ACTION_CONTINUE_SAVE, 0, 0, -1, 0, 0, 3, 1},
    };
    // The flow lives outside the loop, so each row starts from the state the previous one left and
    // the rows cannot be reordered. The refused steps repeat the phase and stage of the row before
    // them.
    VeskarV1StartupFlow f;
    veskar_v1_startup_flow_init(&f);
    for (const Step &s : steps) {
        SCOPED_TRACE(veskar_v1_startup_action_name(s.kind));
        // Initialised again for each step, so no field of the previous action, such as its mirror,
        // carries over.
        veskar_v1_startup_action_init(&a);
        a.kind = s.kind;
        a.stage = s.stage;
        a.soul_cursor = s.soul_cursor;
        a.mirror = s.mirror;
        ASSERT_EQ(veskar_v1_startup_plan_for_action(&a, &plan), 1);
        VeskarV1StartupExecution e;
        EXPECT_EQ(veskar_v1_startup_execute_flow_plan(&plan, &p, &f, &e), s.returns);
        EXPECT_EQ(e.result, s.result);
        EXPECT_EQ(e.handled, s.returns);
        EXPECT_EQ(f.phase, s.phase);
        EXPECT_EQ(f.stage, s.flow_stage);
        if (s.kind == VESKAR_ACTION_MOVE_SOUL_CURSOR) EXPECT_EQ(e.soul_cursor, 5);
        // Mirror 3 is added and reports 1; mirror 7 is refused and must report 0.
        if (s.kind == VESKAR_ACTION_TOGGLE_MIRROR) EXPECT_EQ(e.mirror_added, s.result == 0 ? 1 : 0);
    }
}

TEST(VeskarStartupFlow, NamesAndTheMirrorTable) {
    // Going there and back for all seven mirrors shows that no two share a roster entry. Roster
    // entry 0 has no mirror, which is why the reverse lookup gives -1 for it.
    for (int m = 0; m < 7; ++m) {
        const int r = veskar_v1_startup_roster_index_for_mirror(m);
        EXPECT_EQ(veskar_v1_startup_mirror_index_for_roster(r), m);
    }
    EXPECT_EQ(veskar_v1_startup_roster_index_for_mirror(7), -1);
    EXPECT_EQ(veskar_v1_startup_mirror_index_for_roster(0), -1);
    EXPECT_STREQ(veskar_v1_startup_result_name(-11), "level-load");
    EXPECT_STREQ(veskar_v1_startup_result_name(-12), "unknown");
    EXPECT_STREQ(veskar_v1_startup_phase_name(5), "unknown");
    EXPECT_STREQ(veskar_v1_startup_class_name(4), "UNKNOWN");
    EXPECT_STREQ(veskar_v1_startup_action_name(8), "enter-forcefield");
}

class VeskarForcefield : public ::testing::Test {
protected:
    // The order matters: the catalogue must be installed before the hash is looked up, and the
    // world is initialised before its progression and party are filled. The names end up in roster
    // order, so names[r] belongs to roster entry r.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue.install(vk::catalogue_text(), &error)) << error;
        md5 = veskar_v1_track02_md5_for_variant(2);  // from the catalogue just installed
        veskar_v1_world_init(world.get());
        world->progression = progression();
        veskar_v1_party_init(&world->party, 0);
        ASSERT_EQ(
            veskar_v1_party_init_veskar_from_track02(&world->party, image(), d.us_bin.size(), md5),
            1);
        for (int r = 0; r < 8; ++r) names.push_back(vk::hero(r).name);
    }
    // Points into the disc's own bytes without copying them.
    const uint8_t *image() const { return reinterpret_cast<const uint8_t *>(d.us_bin.data()); }
    // The checks are EXPECT rather than ASSERT because a fatal assertion can only be used in a
    // function returning void.
    VeskarV1StartupFlow soul_room(int stage, std::vector<int> mirrors) {
        VeskarV1StartupFlow f;
        veskar_v1_startup_flow_init(&f);
        EXPECT_EQ(veskar_v1_startup_choose_stage(&f, &world->progression, stage), 0);
        for (int m : mirrors) EXPECT_EQ(veskar_v1_startup_select_mirror(&f, m), 0);
        return f;
    }
    // Works on the fixture's one party, so successive calls in a test start from the party the
    // previous call left.
    int enter(VeskarV1StartupFlow *f, const std::vector<const char *> &roster) {
        return veskar_v1_startup_enter_forcefield_with_track02_roster(
            f, &world->party, image(), d.us_bin.size(), md5, roster.data(), roster.size());
    }
    gktest::ScopedTestCatalogue catalogue;
    const vk::Disc &d = vk::disc();
    const char *md5 = nullptr;
    std::unique_ptr<VeskarV1World> world = std::make_unique<VeskarV1World>();
    std::vector<const char *> names;
};

TEST_F(VeskarForcefield, ThePartyIsBuiltFromTheSelectedMirrors) {
    // Without any mirror the leader enters alone, so an empty selection is valid.
    VeskarV1StartupFlow alone = soul_room(1, {});
    ASSERT_EQ(enter(&alone, names), 0);
    EXPECT_EQ(alone.phase, VESKAR_STARTUP_IN_DUNGEON);
    EXPECT_EQ(alone.entered, 1);
    EXPECT_EQ(world->party.champion_count, 1);
    EXPECT_STREQ(world->party.champions[0].name, "VESKAR");

    // In stage 1 mirror 4's hero (roster 6) may not come: the next mirror
    // takes the first companion's place.
    VeskarV1StartupFlow two = soul_room(1, {4, 1, 3});
    // Mirror 4 drops out, then mirror 1 brings roster 1 and mirror 3 brings roster 2. The count of
    // 3 is the leader plus those two.
    ASSERT_EQ(enter(&two, names), 0);
    EXPECT_EQ(world->party.champion_count, 3);
    EXPECT_STREQ(world->party.champions[1].name, vk::hero(1).name);
    EXPECT_STREQ(world->party.champions[2].name, vk::hero(2).name);

    // An empty roster entry leaves the companion nameless; the refresh then
    // finds it by its slot.
    std::vector<const char *> blank = names;
    blank[1] = "";
    VeskarV1StartupFlow one = soul_room(2, {1});
    ASSERT_EQ(enter(&one, blank), 0);
    // Down from three to two: entering rebuilds the party instead of adding to it.
    EXPECT_EQ(world->party.champion_count, 2);

    // A refresh that fails (a name no roster entry has) restores flow and party.
    std::vector<const char *> wrong = names;
    wrong[5] = "NOBODY";
    VeskarV1StartupFlow f = soul_room(2, {2});
    const VeskarV1StartupFlow flow_before = f;
    // Holds the party of the previous entry, which is what the failed attempt must leave behind,
    // byte for byte.
    auto party_before = std::make_unique<VeskarV1Party>(world->party);
    EXPECT_EQ(enter(&f, wrong), -8);
    EXPECT_EQ(std::memcmp(&f, &flow_before, sizeof f), 0);
    EXPECT_EQ(std::memcmp(&world->party, party_before.get(), sizeof *party_before), 0);

    // The forcefield needs the Soul Room and a known image.
    VeskarV1StartupFlow title;
    veskar_v1_startup_flow_init(&title);
    // A flow still on the title gets -7, the same code as selecting a mirror too early, whereas
    // one rebuilt inside the dungeon gets -8 below.
    EXPECT_EQ(enter(&title, names), -7);
    VeskarV1StartupFlow rebuilt;
    const VeskarV1StartupSnapshot in_dungeon = snapshot(4, 1, 0, 0);
    ASSERT_EQ(
        veskar_v1_startup_flow_rebuild_from_snapshot(&in_dungeon, &world->progression, &rebuilt),
        0);
    EXPECT_EQ(enter(&rebuilt, names), -8);
    VeskarV1StartupFlow other = soul_room(1, {});
    EXPECT_EQ(veskar_v1_startup_enter_forcefield_with_track02_roster(
                  &other, &world->party, image(), d.us_bin.size(),
                  "00000000000000000000000000000000", nullptr, 0),
              -8);
    // The form that takes neither image nor roster ends in the same -8.
    EXPECT_EQ(veskar_v1_startup_enter_forcefield(&other, &world->party), -8);
}

// The level-load callback returns 1 for success and 0 for failure, and writes its own text into
// the buffer, within size. The caller works that text into its message in both cases.
int load_ok(VeskarV1World *, int stage, void *, char *detail, size_t size) {
    std::snprintf(detail, size, "level 0 of dungeon %d", stage);
    return 1;
}
int load_fails(VeskarV1World *, int, void *, char *detail, size_t size) {
    std::snprintf(detail, size, "no level data");
    return 0;
}

TEST_F(VeskarForcefield, EnteringTheWorldAndComingBack) {
    VeskarV1StartupFlow f = soul_room(1, {1, 3});
    ASSERT_EQ(enter(&f, names), 0);
    char text[256];
    // The report is the flow's summary, a semicolon and the callback's text. Mirrors 1 and 3 are
    // the two companions, and the leader makes the party three.
    ASSERT_EQ(veskar_v1_startup_enter_runtime_from_forcefield(&f, world.get(), load_ok, nullptr,
                                                              text, sizeof text),
              0);
    EXPECT_STREQ(
        text, "startup-flow stage=1 phase=in-dungeon party=3 companions=2; level 0 of dungeon 1");
    EXPECT_EQ(world->progression.dungeon_states[0], VESKAR_DUNGEON_IN_PROGRESS);

    // The dungeon is already in progress and still lets the flow in, so the attempt gets as far as
    // the callback and fails there with -11.
    EXPECT_EQ(veskar_v1_startup_enter_runtime_from_forcefield(&f, world.get(), load_fails, nullptr,
                                                              text, sizeof text),
              -11);
    EXPECT_STREQ(text, "Veskar level load failed: no level data");
    world->progression.dungeon_states[0] = VESKAR_DUNGEON_COMPLETE;
    // A completed dungeon is refused with -10, and the message holds no text from the callback
    // although load_ok would succeed.
    EXPECT_EQ(veskar_v1_startup_enter_runtime_from_forcefield(&f, world.get(), load_ok, nullptr,
                                                              text, sizeof text),
              -10);
    EXPECT_STREQ(text, "startup-flow dungeon enter failed: dungeon-entry");
    VeskarV1StartupFlow title;
    veskar_v1_startup_flow_init(&title);
    EXPECT_EQ(veskar_v1_startup_enter_world_from_forcefield(&title, world.get()), -8);

    // Leaving without the campaign's receipt changes nothing.
    world->exit_open = 0;
    auto before = std::make_unique<VeskarV1World>(*world);
    const VeskarV1StartupFlow flow_before = f;
    EXPECT_EQ(
        veskar_v1_startup_return_to_stage_select_after_exit(world.get(), &f, text, sizeof text),
        -10);
    EXPECT_STREQ(text, "dungeon completion lacks source campaign receipt");
    EXPECT_EQ(std::memcmp(world.get(), before.get(), sizeof *before), 0);
    EXPECT_EQ(std::memcmp(&f, &flow_before, sizeof f), 0);

    // Dungeon 1 done: the stage select opens at the next stage.
    world->exit_open = 1;
    world->progression.current_dungeon = 1;
    ASSERT_EQ(
        veskar_v1_startup_return_to_stage_select_after_exit(world.get(), &f, text, sizeof text), 0);
    EXPECT_EQ(f.phase, VESKAR_STARTUP_STAGE_SELECT);
    // The two companions are gone after the return; only one champion goes back to the stage
    // select.
    EXPECT_EQ(world->party.champion_count, 1);
    // The return uses up the open exit, so it has to be set again before another one.
    EXPECT_EQ(world->exit_open, 0);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test that leaves the stage number open. The next check ties the flow's stage to the
    // progression instead of to a fixed number.
    EXPECT_EQ(std::string(text).rfind("dungeon complete; next stage=", 0), 0u) << text;
    EXPECT_EQ(f.stage, (int)world->progression.current_dungeon);
}

}  // namespace
