/*
 * Runs the preparation of a new game's world on a synthetic edition and checks that equal input
 * gives an equal world, that a refused preparation leaves the earlier world in place, and that the
 * receipts made from one profile agree with each other. NewGameProfile supplies the profile the
 * calls read; World owns the result and frees it. Refusals are mostly provoked through an altered
 * copy of the profile. The mirror test instead alters the owner's mirror table itself, so it does
 * this after its successful call.
 */
#include <gtest/gtest.h>

#include <memory>

#include "support/tk2_new_game_profile.h"
#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/startup/tk2_v1_boot_new_game.h"
#include "tk2/world/tk2_v1_new_game_world.h"

using gktest::NewGameProfile;
using gktest::tk2_edition_files;

namespace {

// make_unique zeroes the world, so a first preparation starts from an empty one. Declared after
// the profile in each test, a World is freed before the profile is.
struct World {
    std::unique_ptr<Tk2NewGameWorld> w = std::make_unique<Tk2NewGameWorld>();
    ~World() { tk2_v1_game_load_world_owner_free(w.get()); }
    Tk2NewGameWorld *operator->() const { return w.get(); }
    Tk2NewGameWorld *get() const { return w.get(); }
};

}  // namespace

TEST(Tk2NewGamePrepare, SyntheticEditionIsPreparedTheSameWayTwice) {
    NewGameProfile p;
    ASSERT_NE(p.owner, nullptr);
    ASSERT_EQ(p.owner->mirrors.count, 4);
    World a, b;
    ASSERT_EQ(tk2_v1_game_load_world_owner_prepare_new_game(a.get(), p.get()), 1);
    EXPECT_EQ(tk2_v1_game_load_world_owner_is_prepared(a.get()), 1);
    EXPECT_NE(a->seed, 0u);
    EXPECT_EQ(a->new_game_seed, a->seed);
    EXPECT_NE(a->validation_check, 0u);
    EXPECT_EQ(a->validated_maps, a->dungeon.map_count);
    EXPECT_EQ(a->dyn4_count, 4);
    EXPECT_EQ(a->sound.valid, 1);
    EXPECT_EQ(a->current_map, 0);
    EXPECT_EQ(a->weather_on, 1);
    EXPECT_EQ(a->reset_done, 1);
    // One timer for each place in the creature, missile and cloud pools (databases 4, 14 and 15),
    // and 50 more.
    EXPECT_EQ(a->timer_capacity,
              50 + a->pool_capacity[4] + a->pool_capacity[14] + a->pool_capacity[15]);
    EXPECT_EQ(a->entrance.x, tk2_edition_files().places.start_x);
    EXPECT_EQ(a->entrance.y, tk2_edition_files().places.start_y);
    EXPECT_EQ(a->entrance.facing, tk2_edition_files().places.start_facing);

    ASSERT_EQ(tk2_v1_game_load_world_owner_prepare_new_game(b.get(), p.get()), 1);
    // The checks are compared one by one, so the one that differs points to the step that is not
    // repeatable. A seed taken from a clock would fail here.
    EXPECT_EQ(b->seed, a->seed);
    EXPECT_EQ(b->validation_check, a->validation_check);
    EXPECT_EQ(b->caii_capacity_check, a->caii_capacity_check);
    EXPECT_EQ(b->candidate_check, a->candidate_check);
    EXPECT_EQ(b->reset_check, a->reset_check);
    EXPECT_EQ(b->dyn4_check, a->dyn4_check);
    EXPECT_EQ(b->drop_seed, a->drop_seed);

    // Preparing again over a prepared world replaces it whole.
    ASSERT_EQ(tk2_v1_game_load_world_owner_prepare_new_game(b.get(), p.get()), 1);
    EXPECT_EQ(b->seed, a->seed);
}

TEST(Tk2NewGamePrepare, AFailedPreparationLeavesThePreviousWorld) {
    NewGameProfile p;
    World w;
    ASSERT_EQ(tk2_v1_game_load_world_owner_prepare_new_game(w.get(), p.get()), 1);
    const uint32_t seed = w->seed;
    // Another preparation from the same profile would give the same seed, so the seed alone cannot
    // show that the world was kept. The image's address can reveal a dungeon that was loaded
    // again.
    const uint8_t *image = w->dungeon.image;

    struct Case {
        const char *name;
        void (*spoil)(Tk2BootProfile *);
    } cases[] = {
        {"no graphics owner: no mirrors, no champions",
         [](Tk2BootProfile *pr) { pr->graphics_owner = nullptr; }},
        {"no graphics data", [](Tk2BootProfile *pr) { pr->graphics = nullptr; }},
        {"media not verified", [](Tk2BootProfile *pr) { pr->media_loaded = 0; }},
        {"no dungeon", [](Tk2BootProfile *pr) { pr->dungeon = nullptr; }},
    };
    for (const Case &c : cases) {
        // A shallow copy: a case may replace its pointers and flags, but what the pointers lead to
        // is shared with p and must not be written.
        Tk2BootProfile spoiled = *p.get();
        c.spoil(&spoiled);
        EXPECT_EQ(tk2_v1_game_load_world_owner_prepare_new_game(w.get(), &spoiled), 0) << c.name;
        EXPECT_EQ(w->seed, seed) << c.name;
        EXPECT_EQ(w->dungeon.image, image) << c.name;
        EXPECT_EQ(tk2_v1_game_load_world_owner_is_prepared(w.get()), 1) << c.name;
    }
    EXPECT_EQ(tk2_v1_game_load_world_owner_prepare_new_game(nullptr, p.get()), 0);
}

TEST(Tk2NewGameReceipts, MirrorCandidates) {
    NewGameProfile p;
    ASSERT_NE(p.owner, nullptr);
    const Tk2ChampionMirror m = p.owner->mirrors.e[0];
    Tk2ChampionCandidate c{};
    ASSERT_EQ(tk2_v1_boot_champion_selection_candidate(p.get(), m.map, m.x, m.y, 0, &c), 1);
    EXPECT_EQ(c.mirror.champion, m.champion);
    EXPECT_EQ(c.revive.valid, 1u);
    EXPECT_NE(c.check, 0u);

    // Only the number before the result differs from the accepted call. c still holds that call's
    // result, so `valid` at 0 shows that a refusal clears it.
    EXPECT_EQ(tk2_v1_boot_champion_selection_candidate(p.get(), m.map, m.x, m.y, 4, &c), 0);
    EXPECT_EQ(c.valid, 0);
    EXPECT_EQ(tk2_v1_boot_champion_selection_candidate(p.get(), m.map, m.x + 1, m.y + 9, 0, &c), 0)
        << "no mirror there";

    // Two mirror entries on one square name no champion, and the census and
    // the roster that rest on them fail with it.
    p.owner->mirrors.e[1].x = m.x;
    p.owner->mirrors.e[1].y = m.y;
    EXPECT_EQ(tk2_v1_boot_champion_selection_candidate(p.get(), m.map, m.x, m.y, 0, &c), 0);
    Tk2ChampionSelectionCensus census{};
    EXPECT_EQ(tk2_v1_boot_champion_selection_census(p.get(), &census), 0);
    EXPECT_EQ(census.ok, 0);
    Tk2ChampionDyn4Roster roster{};
    EXPECT_EQ(tk2_v1_boot_champion_dyn4_roster_receipt(p.get(), &roster), 0);
}

TEST(Tk2NewGameReceipts, WorldAndGeneratorCensusAgreeOnTheMaps) {
    NewGameProfile p;
    Tk2WorldInteractionCensus world{};
    Tk2GeneratorCensus generators{};
    Tk2NewGameEntrance entrance{};
    ASSERT_EQ(tk2_v1_boot_file_header_world_interaction_receipt(p.get(), &world), 1);
    ASSERT_EQ(tk2_v1_boot_file_header_actuator_generator_receipt(p.get(), &generators), 1);
    ASSERT_EQ(tk2_v1_boot_new_game_entrance_receipt(p.get(), &entrance), 1);
    EXPECT_EQ(world.map_count, p.get()->dungeon->map_count);
    EXPECT_EQ(generators.map_count, world.map_count);
    EXPECT_EQ(generators.actuators, world.actuators);
    EXPECT_GE(generators.generators, 1) << "the edition has a tick generator";
    // A generator counts either as on or as off, so the two counts add up to the total.
    EXPECT_EQ(generators.generators, generators.switched_on + generators.switched_off);
    Tk2BootProfile unverified = *p.get();
    unverified.media_loaded = 0;
    EXPECT_EQ(tk2_v1_boot_new_game_entrance_receipt(&unverified, &entrance), 0);
    EXPECT_EQ(entrance.ok, 0);
}
