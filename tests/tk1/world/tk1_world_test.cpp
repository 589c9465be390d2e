// Releasing a world's dungeon: an owned one is freed (the sanitizer build's
// leak check fails otherwise), a borrowed one is only forgotten.
#include "tk1/world/tk1_world.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "support/dungeon_builder.h"
#include "support/loaded_dungeon.h"

namespace {

// One 3x3 map with a corridor in the middle and a single junk thing on it. That one thing is what
// the junk_count checks for 1 look for, so adding another here breaks them.
std::vector<uint8_t> small_dungeon() {
    gktest::DungeonBuilder b;
    const int m = b.add_map(3, 3);
    b.set_square(m, 1, 1, TK1_ELEMENT_CORRIDOR);
    b.place(b.add_junk({.type = 29}), m, 1, 1);
    return b.with_checksum();
}

// One world goes through both cases in turn. The second case relies on the first: the free has set
// owns_dungeon back to 0, so the pointers assigned later count as borrowed without touching the
// flag again.
TEST(WorldFree, ReleasesAnOwnedDungeonAndForgetsABorrowedOne) {
    const std::vector<uint8_t> bytes = small_dungeon();
    Tk1World world{};
    // Both blocks must come from the heap, because setting owns_dungeon hands them to the world,
    // which then releases them.
    auto *header = static_cast<Tk1DungeonHeader *>(std::calloc(1, sizeof(Tk1DungeonHeader)));
    auto *things = static_cast<Tk1DungeonThings *>(std::calloc(1, sizeof(Tk1DungeonThings)));
    ASSERT_EQ(F0504_DUNGEON_LoadTailBuffer_Compat(bytes.data(), bytes.size(), header, things), 1);
    world.dungeon_header = header;
    world.dungeon_things = things;
    world.owns_dungeon = 1;
    world.tick = 9;
    F0883_WORLD_Free_Compat(&world);
    EXPECT_EQ(world.dungeon_header, nullptr);
    EXPECT_EQ(world.dungeon_things, nullptr);
    EXPECT_EQ(world.owns_dungeon, 0u);
    // Freeing is not a reset of the world: the tick set before the call survives it.
    EXPECT_EQ(world.tick, 9u);

    gktest::LoadedDungeon d(bytes);
    ASSERT_EQ(d.ok, 1);
    // These addresses lie inside the local object d, not in blocks of their own, so freeing them
    // through the world would be invalid. The world may only set its pointers to null.
    world.dungeon_header = &d.h;
    world.dungeon_things = &d.t;
    F0883_WORLD_Free_Compat(&world);
    EXPECT_EQ(world.dungeon_header, nullptr);
    EXPECT_EQ(d.h.header_loaded, 1u);  // still the borrower's
    EXPECT_EQ(d.t.junk_count, 1);
    F0883_WORLD_Free_Compat(nullptr);
}

}  // namespace

namespace {

// Releases a heap world in two steps: F0883 gives up what the world holds, then free takes the
// struct itself. The order matters, since F0883 still reads the struct. A failed allocation passes
// through both steps harmlessly. Copying a HeapWorld would release the same world twice.
struct HeapWorld {
    Tk1World *w = F0880_WORLD_AllocDefault_Compat();
    ~HeapWorld() {
        F0883_WORLD_Free_Compat(w);
        std::free(w);
    }
};

TEST(WorldInit, SeedsAndKeptFields) {
    // Seed 0 is stored as state 1, so seeds 0 and 1 start alike; the other seeds are taken
    // unchanged.
    struct Case {
        uint32_t seed, state;
    } cases[] = {{0, 1}, {1, 1}, {2, 2}, {61861, 61861}};
    for (const Case &c : cases) {
        HeapWorld hw;
        ASSERT_NE(hw.w, nullptr);
        ASSERT_EQ(F0881_WORLD_InitDefault_Compat(hw.w, c.seed), 1);
        EXPECT_EQ(hw.w->random_state, c.state);
    }
    gktest::LoadedDungeon d(small_dungeon());
    ASSERT_EQ(d.ok, 1);
    HeapWorld hw;
    Tk1World &w = *hw.w;
    // With 0x5A in every byte, a field that Init forgets shows up as garbage instead of happening
    // to be 0 already.
    std::memset(&w, 0x5A, sizeof w);  // every field dirty
    // The fill also ruined the pointers and ownership flags, so they need proper values before
    // Init keeps them or the HeapWorld destructor acts on them. d is declared before hw and
    // therefore outlives the world that borrows from it.
    w.dungeon_header = &d.h;
    w.dungeon_things = &d.t;
    w.dungeon_fingerprint = 0xCAFEF00D;
    w.owns_dungeon = 0;
    w.dungeon_baseline = nullptr;
    w.owns_dungeon_baseline = 0;
    ASSERT_EQ(F0881_WORLD_InitDefault_Compat(&w, 5), 1);
    EXPECT_EQ(w.dungeon_baseline, nullptr);
    EXPECT_EQ(w.owns_dungeon_baseline, 0u);
    EXPECT_EQ(w.dungeon_header, &d.h);
    EXPECT_EQ(w.dungeon_things, &d.t);
    EXPECT_EQ(w.dungeon_fingerprint, 0xCAFEF00Du);
    EXPECT_EQ(w.tick, 0u);
    EXPECT_EQ(w.party_dead, 0u);
    // Init is more than a zero fill: the pending map, the leader and the group index of the AI
    // entries start at -1, while the counts start at 0.
    EXPECT_EQ(w.pending_map, -1);
    EXPECT_EQ(w.pending_party_damage_target, 0u);
    EXPECT_EQ(w.party.leader, -1);
    EXPECT_EQ(w.party.champion_count, 0);
    EXPECT_EQ(w.timeline.count, 0u);
    EXPECT_EQ(w.creature_ai_count, 0u);
    EXPECT_EQ(w.creature_ai[0].words[TK1_AI_WORD_GROUP_INDEX], -1);
    EXPECT_EQ(w.creature_ai[109].words[TK1_AI_WORD_GROUP_INDEX], -1);
    EXPECT_EQ(w.dungeon_delta.count, 0u);
    EXPECT_EQ(w.receipts.published, 0u);
    EXPECT_EQ(w.later_version_rules, 0u);
    EXPECT_EQ(std::memcmp(w.save_misc.magic, "KORVEL20", 8), 0);
    EXPECT_EQ(w.save_misc.words[0], 1u);
    EXPECT_EQ(w.save_misc.words[1], 0x01020304u);
    EXPECT_EQ(w.save_misc.words[2], 0u);
    EXPECT_EQ(w.save_misc.words[3], 7u);
    EXPECT_EQ(w.save_misc.words[4], 0u);
    // The copy of the dungeon as built stays with the dungeon.
    ASSERT_EQ(tk1_world_capture_dungeon_baseline(&w), 1);
    Tk1DungeonBaseline *const built = w.dungeon_baseline;
    // A second Init has to keep both the baseline pointer and its ownership flag. Losing either
    // would leave nobody responsible for releasing the copy.
    ASSERT_EQ(F0881_WORLD_InitDefault_Compat(&w, 5), 1);
    EXPECT_EQ(w.dungeon_baseline, built);
    EXPECT_EQ(w.owns_dungeon_baseline, 1u);
    EXPECT_EQ(F0881_WORLD_InitDefault_Compat(nullptr, 1), 0);
}

// Both worlds point at one dungeon after the clone, and copy is destroyed before source. Only the
// cleared flag in the copy keeps that dungeon from being freed twice.
TEST(WorldClone, CopiesEverythingButOwnershipAndFreesNothingOfTheSource) {
    const std::vector<uint8_t> bytes = small_dungeon();
    HeapWorld source, copy;
    ASSERT_EQ(F0881_WORLD_InitDefault_Compat(source.w, 9), 1);
    auto *header = static_cast<Tk1DungeonHeader *>(std::calloc(1, sizeof(Tk1DungeonHeader)));
    auto *things = static_cast<Tk1DungeonThings *>(std::calloc(1, sizeof(Tk1DungeonThings)));
    ASSERT_EQ(F0504_DUNGEON_LoadTailBuffer_Compat(bytes.data(), bytes.size(), header, things), 1);
    source.w->dungeon_header = header;
    source.w->dungeon_things = things;
    source.w->owns_dungeon = 1;
    source.w->tick = 77;
    source.w->receipts.slots[127].damage = 3;
    ASSERT_EQ(F0880b_WORLD_Clone_Compat(source.w, copy.w), 1);
    EXPECT_EQ(copy.w->owns_dungeon, 0u);
    // memcmp looks at the whole struct, so the one field meant to differ is made equal first. It
    // must go back to 0 before the free below, or the copy would release the source's dungeon.
    copy.w->owns_dungeon = 1;  // compare the rest byte for byte
    EXPECT_EQ(std::memcmp(copy.w, source.w, sizeof(Tk1World)), 0);
    copy.w->owns_dungeon = 0;
    F0883_WORLD_Free_Compat(copy.w);
    EXPECT_EQ(copy.w->dungeon_header, nullptr);
    // The source's dungeon is still whole; the source frees it at the end.
    EXPECT_EQ(source.w->dungeon_things->junk_count, 1);
    EXPECT_EQ(source.w->dungeon_header->header_loaded, 1u);
    EXPECT_EQ(F0880b_WORLD_Clone_Compat(nullptr, copy.w), 0);
}

// Free also zeroes the creature tables and the flag that goes with them, though this world has no
// dungeon loaded by the test. One entry per table serves as a sample, and the tick again stays.
TEST(WorldFree, ClearsTheEditionCreatureTables) {
    HeapWorld hw;
    hw.w->own_creature_profiles = 1;
    hw.w->edition_creature_records[26][25] = 9;
    hw.w->edition_creature_profiles[3][4] = 9;
    hw.w->tick = 4;
    F0883_WORLD_Free_Compat(hw.w);
    EXPECT_EQ(hw.w->own_creature_profiles, 0u);
    EXPECT_EQ(hw.w->edition_creature_records[26][25], 0);
    EXPECT_EQ(hw.w->edition_creature_profiles[3][4], 0u);
    EXPECT_EQ(hw.w->tick, 4u);
}

}  // namespace
