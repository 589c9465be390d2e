// A title C game resumed from a saved game: the candidate built from the
// load record, its refusals, and the commit and ticks that follow.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "shared/core/gk_bytes.h"
#include "support/tk2_graphics_writer.h"
#include "support/tk2_new_game_profile.h"
#include "support/tk2_runtime_world_check.h"
#include "support/tk2_saved_game.h"
#include "tk2/world/tk2_v1_game_load_candidate.h"
#include "tk2/runtime/tk2_v1_runtime_commit.h"
#include "tk2/rules/tk2_v1_item_types.h"
#include "tk2/runtime/party/tk2_v1_runtime_party_ops.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"
#include "tk2/data/tk2_v1_wmsave_restore.h"

namespace {

// The saved game with the synthetic edition's graphics and the hall's
// sound owner standing in for the start-up's, and a profile to commit in.
struct Resume {
    gktest::Tk2NewGameHall hall{3};
    gktest::Tk2SavedGame saved;
    Tk2PartyPosition position{};
    std::unique_ptr<Tk2GameLoadCandidate> candidate = std::make_unique<Tk2GameLoadCandidate>();
    Tk2SaveCandidateSources sources{};
    bool ok = false;
    Resume() {
        if (!hall.ok || !saved.ok) return;
        sources = {saved.save.data(), saved.save.size(), hall.p.profile.graphics,
                   &hall.w->sound, 16};
        ok = true;
    }
    int build() {
        return tk2_v1_game_load_runtime_session_candidate_init_from_wmsave(
            candidate.get(), saved.record.get(), &sources);
    }
    bool bind() {
        Tk2BootProfile *p = hall.p.get();
        p->position = &position;
        p->save_load_record = saved.record.get();
        p->game_load_candidate = candidate.get();
        return tk2_v1_runtime_bind_boot_profile(p) == 1;
    }
    ~Resume() {
        tk2_v1_runtime_init(nullptr);
        tk2_v1_game_load_runtime_session_candidate_free(candidate.get());
    }
};

uint64_t run_ticks(int n) {
    for (int i = 0; i < n; ++i) tk2_v1_runtime_tick(nullptr);
    return gktest::tk2_runtime_world_check(g_tk2_runtime);
}

}  // namespace

TEST(Tk2CandidateFromSave, TheSaveResumesOnItsSquareWithItsChampionsAndTickAlikeTwice) {
    uint64_t checks[2] = {};
    for (uint64_t &check : checks) {
        Resume g;
        ASSERT_TRUE(g.ok) << "hall step " << g.hall.failed << ", restore stage "
                          << g.saved.receipt.stage << " error " << g.saved.receipt.error;
        ASSERT_EQ(g.build(), 1);
        const Tk2GameLoadCandidate &c = *g.candidate;
        EXPECT_EQ(c.from_save, 1);
        // Its own map owner, whose layout stays with the candidate.
        const Tk2WmsaveMapOwner &source = g.saved.record->map_owner;
        ASSERT_EQ(c.map_owner.valid, 1u);
        EXPECT_EQ(c.map_owner.layout, &c.map_layout);
        EXPECT_EQ(c.map_layout.map_count, source.layout->map_count);
        EXPECT_NE(c.map_owner.tiles, source.tiles);
        ASSERT_EQ(c.map_owner.tile_size, source.tile_size);
        EXPECT_EQ(std::memcmp(c.map_owner.tiles, source.tiles, source.tile_size), 0);
        EXPECT_EQ(tk2_v1_wmsave_map_owner_get_map_count(&c.map_owner), source.layout->map_count);
        Tk2WmsaveMapOwner broken = source, untouched{};
        broken.first_record_count = 0;
        EXPECT_EQ(tk2_v1_wmsave_map_owner_clone_runtime_underlay(&untouched, &broken, nullptr), 0);
        EXPECT_EQ(untouched.tiles, nullptr);
        EXPECT_EQ(c.party_state.champion_count, 2);
        EXPECT_EQ(c.party_state.leader, 1);
        EXPECT_EQ(std::memcmp(c.party_state.champions[1].bytes, "BRISK", 5), 0);
        EXPECT_EQ(c.queue.count, 3);
        EXPECT_EQ(c.map_change_valid, 1);
        EXPECT_EQ(c.weather_on, 1);
        EXPECT_EQ(c.weather.pattern, 1) << "map style 0 is outdoors in the synthetic graphics";
        ASSERT_TRUE(g.bind());
        ASSERT_EQ(tk2_v1_runtime_commit_source_game_load(g.hall.p.get()), 1);
        EXPECT_EQ(g.position.map, g.saved.party_map);
        EXPECT_EQ(g.position.x, g.saved.party_x);
        EXPECT_EQ(g.position.y, g.saved.party_y);
        EXPECT_EQ(g.position.facing, g.saved.party_facing);
        EXPECT_EQ(g_tk2_runtime.party.champion_count, 2);
        EXPECT_EQ(std::memcmp(g_tk2_runtime.party.champions[0].name, "ALMER", 5), 0);
        // The slots the save left empty hold nothing: only the sword is an
        // object.
        int objects = 0;
        for (int champion = 0; champion < 2; ++champion)
            for (int slot = 0; slot < 30; ++slot) {
                const int32_t object = tk2_v1_runtime_get_champion_inventory_object(champion, slot);
                if (object == 0) continue;
                ++objects;
                EXPECT_EQ(object >> 10 & 15, 5) << champion << " slot " << slot;
            }
        EXPECT_EQ(objects, 1);
        EXPECT_EQ(tk2_v1_runtime_get_tick_count(), g.saved.tick);
        EXPECT_EQ(g_tk2_runtime.timers.count, 3u);
        EXPECT_EQ(g.candidate->pool.valid, 0u) << "the records went to the runtime";
        EXPECT_EQ(tk2_v1_runtime_commit_source_game_load(g.hall.p.get()), 0) << "only once";
        check = run_ticks(500);
        EXPECT_EQ(tk2_v1_runtime_get_tick_count(), g.saved.tick + 500);
    }
    EXPECT_EQ(checks[0], checks[1]);
}

TEST(Tk2CandidateFromSave, RefusalsKeepTheCandidateHeld) {
    struct Case {
        const char *name;
        void (*spoil)(Resume &);
    } cases[] = {
        {"three seed words XORing to 0",
         [](Resume &g) {
             Tk2SaveFixedStateReceipt &f = g.saved.record->fixed;
             f.running_check = f.dungeon.prefix_check ^ f.timer_check;
         }},
        // Bit 15 keeps the map-change record empty, but no map that high
        // has weather to restore, so the candidate is refused whole.
        {"current map with bit 15", [](Resume &g) { g.saved.record->fixed.current_map |= 0x8000; }},
        {"no timers", [](Resume &g) { g.saved.record->fixed.timer_count = 0; }},
        {"121 timers", [](Resume &g) { g.saved.record->fixed.timer_count = 121; }},
        {"leader past the count", [](Resume &g) { g.saved.record->fixed.leader = 2; }},
        {"a partial restore", [](Resume &g) { g.saved.record->receipt.ok = 0; }},
        {"a payload cut before its savegame buffer", [](Resume &g) { g.sources.size = 4; }},
    };
    for (const Case &c : cases) {
        Resume g;
        ASSERT_TRUE(g.ok) << c.name;
        // An earlier save's candidate is what a failed build must keep.
        ASSERT_EQ(g.build(), 1) << c.name;
        const uint32_t held = g.candidate->id3;
        c.spoil(g);
        EXPECT_EQ(g.build(), 0) << c.name;
        EXPECT_EQ(g.candidate->id3, held) << c.name;
        EXPECT_EQ(tk2_v1_game_load_runtime_session_candidate_is_valid(g.candidate.get()), 1) << c.name;
    }
}

TEST(Tk2CandidateFromSave, TheCommitTakesOnlyTheRecordsOwnCandidate) {
    Resume g;
    ASSERT_TRUE(g.ok);
    ASSERT_EQ(g.build(), 1);
    ASSERT_TRUE(g.bind());
    g.candidate->id2 ^= 1;  // another save's seed
    EXPECT_EQ(tk2_v1_runtime_commit_source_game_load(g.hall.p.get()), 0);
    g.candidate->id2 ^= 1;
    g.candidate->from_save = 0;  // a new game's candidate
    EXPECT_EQ(tk2_v1_runtime_commit_source_game_load(g.hall.p.get()), 0);
    g.candidate->from_save = 1;
    EXPECT_EQ(g.hall.p.get()->committed, 0);
    EXPECT_EQ(tk2_v1_runtime_commit_source_game_load(g.hall.p.get()), 1);
}

TEST(Tk2CandidateFromSave, AnEmptyHandTakesTheLeadersFirstSlot) {
    Resume g;
    ASSERT_TRUE(g.ok);
    Tk2SaveLoadRecord &r = *g.saved.record;
    const uint16_t key = r.hand;
    ASSERT_EQ((key >> 10) & 15, 10) << "the saved hand holds the key";
    // The leader (BRISK) with the key in its first slot and nothing in hand.
    r.champions[1][195] = (uint8_t)(key & 0xFF);
    r.champions[1][196] = (uint8_t)(key >> 8);
    r.hand = 0xFFFE;
    ASSERT_EQ(g.build(), 1);
    EXPECT_EQ(g.candidate->leader_hand, key);
    r.champions[1][195] = r.champions[1][196] = 0xFF;
    ASSERT_EQ(g.build(), 1);
    EXPECT_EQ(g.candidate->leader_hand, 0xFFFE) << "a slot of -1 leaves the hand as saved";
}

TEST(Tk2CandidateFromSave, TheRecyclerSearchNeedsTwoMaps) {
    gktest::Tk2SavedGame saved;
    ASSERT_TRUE(saved.ok);
    Tk2RecyclerCandidate found{};
    // The party and current map are map 0: the missile on map 1 is found.
    EXPECT_EQ(tk2_v1_wmsave_game_load_owner_recycler_candidate(saved.record.get(), 14, &found), 1);
    EXPECT_EQ(found.map, 1);
    saved.record->fixed.dungeon.map_count = 1;
    EXPECT_EQ(tk2_v1_wmsave_game_load_owner_recycler_candidate(saved.record.get(), 14, &found), 0);
    EXPECT_EQ(found.ok, 0) << "refused, not searched";
}

// What the recycler may take: a missile only where no creature stands, an
// item only when bit 7 of its byte 2 is clear. The saved game's map 1
// holds a missile (2, 2) and a cloud (3, 3); the party's map 0 is searched
// last.
TEST(Tk2CandidateFromSave, TheRecyclerLeavesAMissileBesideACreatureAndMarkedItems) {
    gktest::Tk2SavedGame saved;
    ASSERT_TRUE(saved.ok);
    Tk2SaveLoadRecord &r = *saved.record;
    Tk2RecyclerCandidate found{};
    ASSERT_EQ(tk2_v1_wmsave_game_load_owner_recycler_candidate(&r, 14, &found), 1);
    ASSERT_EQ(found.map, 1);
    const uint16_t missile = found.link;
    uint16_t creature = 0xFFFE, cloud = 0xFFFE, weapon = 0xFFFE;
    ASSERT_EQ(tk2_v1_wmsave_map_owner_tile_record_link(&r.map_owner, 0, 3, 3, &creature), 1);
    ASSERT_EQ(creature >> 10 & 15, 4);
    ASSERT_EQ(tk2_v1_wmsave_map_owner_tile_record_link(&r.map_owner, 1, 3, 3, &cloud), 1);
    ASSERT_EQ(cloud >> 10 & 15, 15);
    ASSERT_EQ(tk2_v1_wmsave_map_owner_tile_record_link(&r.map_owner, 0, 4, 4, &weapon), 1);
    ASSERT_EQ(weapon >> 10 & 15, 5);
    ASSERT_EQ(tk2_v1_wmsave_game_load_owner_recycler_candidate(&r, 5, &found), 1) << "the party's map comes last";
    EXPECT_EQ(found.map, 0);
    EXPECT_EQ(found.link, weapon & 0x3FFF);
    EXPECT_EQ(found.maps_visited, 2);

    // The creature joins the missile's square.
    gk_put_le16(tk2_v1_record_pool_address_mut(&r.set, missile), (uint16_t)(creature & 0x3FFF));
    EXPECT_EQ(tk2_v1_wmsave_game_load_owner_recycler_candidate(&r, 14, &found), 0);
    EXPECT_EQ(found.ok, 1) << "searched, not refused";
    EXPECT_EQ(found.found, 0);

    // The weapon joins the cloud's square: taken while its bit 7 is clear.
    gk_put_le16(tk2_v1_record_pool_address_mut(&r.set, cloud), (uint16_t)(weapon & 0x3FFF));
    uint8_t *w = tk2_v1_record_pool_address_mut(&r.set, weapon);
    gk_put_le16(w, 0xFFFE);
    ASSERT_EQ(tk2_v1_wmsave_game_load_owner_recycler_candidate(&r, 5, &found), 1);
    EXPECT_EQ(found.link, weapon & 0x3FFF);
    EXPECT_EQ(found.map, 1);
    w[2] |= 0x80;
    EXPECT_EQ(tk2_v1_wmsave_game_load_owner_recycler_candidate(&r, 5, &found), 0);
    EXPECT_EQ(found.found, 0);
}

// A static creature away from the party makes the rest of its square wait
// and be walked once more; next to the party (within five squares on its
// map) none ever waits. The saved game's creature stands on map 0 at
// (3, 3), two squares from the party; the weapon is made to follow it.
TEST(Tk2CandidateFromSave, ACreatureNextToThePartyIsNeverPending) {
    struct Case {
        const char *name;
        int party_map, party_x;
        bool flags_known;
        int ok, pending;
    } cases[] = {
        {"next to the party", 0, 5, true, 1, 0},
        {"five squares off", 0, 8, true, 1, 0},
        {"six squares off", 0, 9, true, 1, 1},
        {"the party on the other map", 1, 2, true, 1, 1},
        {"away, its type's flags unknown", 0, 9, false, 0, 0},
        {"next to the party, its type's flags unknown", 0, 5, false, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gktest::Tk2SavedGame saved;
        ASSERT_TRUE(saved.ok);
        Tk2SaveLoadRecord &r = *saved.record;
        uint16_t creature = 0xFFFE, weapon = 0xFFFE;
        ASSERT_EQ(tk2_v1_wmsave_map_owner_tile_record_link(&r.map_owner, 0, 3, 3, &creature), 1);
        ASSERT_EQ(tk2_v1_wmsave_map_owner_tile_record_link(&r.map_owner, 0, 4, 4, &weapon), 1);
        uint8_t *body = tk2_v1_record_pool_address_mut(&r.set, creature);
        ASSERT_NE(body, nullptr);
        ASSERT_EQ(gk_le16(body), 0xFFFE) << "the creature ends its chain";
        gk_put_le16(body, (uint16_t)(weapon & 0x3FFF));
        tk2_v1_record_pool_address_mut(&r.set, weapon)[2] |= 0x80;  // never taken: the whole search runs
        r.creature_ai[body[4]] = 1;                                  // static
        r.creature_ai_known[body[4]] = c.flags_known ? 1 : 0;
        r.party_map = c.party_map;
        r.party_x = c.party_x;
        tk2_v1_wmsave_map_owner_change_current_map(&r.map_owner, c.party_map);
        Tk2RecyclerCandidate found{};
        EXPECT_EQ(tk2_v1_wmsave_game_load_owner_recycler_candidate(&r, 5, &found), 0);
        EXPECT_EQ(found.ok, c.ok);
        EXPECT_EQ(found.found, 0);
        if (c.ok) EXPECT_EQ(found.pending_creatures, c.pending);
    }
}

// After the restore the saved timers' effects return to the champions and,
// with graphics data to weigh them, each champion's load is recounted from
// its possessions. A possession naming no record fails the step and leaves
// the champions as they were, the timers' effects undone too. The saved
// game gains an enchantment timer on both champions.
TEST(Tk2CandidateFromSave, PostLoadEffectsAndLoadsFromThePossessions) {
    struct Case {
        const char *name;
        bool graphics;
        uint16_t slot_word;  // champion 1's tenth possession; 0xFFFF leaves it empty
        int answer;
    } cases[] = {
        {"without graphics only the timers act", false, 0xFFFE, 1},
        {"possessions weighed", true, 0xFFFF, 1},
        {"a possession word of 0xFFFE", true, 0xFFFE, 0},
        {"a possession naming no record", true, (uint16_t)(5 << 10 | 1000), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gktest::Tk2SavedGame saved;
        ASSERT_TRUE(saved.ok);
        Tk2SaveLoadRecord &r = *saved.record;
        ASSERT_EQ(r.fixed.champion_count, 2);
        ASSERT_LT(r.fixed.timer_count, 120);
        for (int i = 0; i < 2; ++i) gk_put_le16(r.champions[i] + 54, 30);  // both alive
        Tk2Timer &enchant = r.timers[r.fixed.timer_count++];
        enchant = Tk2Timer{};
        enchant.type = 72;
        enchant.actor = 3;
        enchant.word_a = 5;
        // The sword one champion carries weighs 37 in the graphics data of
        // the test.
        uint16_t sword = 0xFFFF;
        int bearer = -1;
        for (int i = 0; i < 2; ++i)
            for (int slot = 0; slot < 30; ++slot) {
                const uint16_t link = gk_le16(r.champions[i] + 195 + 2 * slot);
                if (link == 0xFFFF) continue;
                ASSERT_EQ(sword, 0xFFFF) << "one possession in all";
                sword = link;
                bearer = i;
            }
        ASSERT_EQ(sword >> 10 & 15, 5) << "the champions' only possession is the sword";
        gk_put_le16(r.champions[1] + 195 + 2 * 9, c.slot_word);
        uint8_t c1 = 255, c2 = 255;
        Tk2ItemClassResult classes{};
        ASSERT_EQ(tk2_v1_wmproject_query_cls1_from_record_ex(sword, &saved.dungeon, &c1), 1);
        ASSERT_EQ(tk2_v1_wmproject_query_cls2_from_record(sword, &saved.dungeon, &c2, &classes), 1);
        gktest::Tk2GraphicsWriter g(5, false);
        g.add_word(c1, c2, 1, 37);
        const std::vector<uint8_t> bytes = g.bytes();
        Tk2GdatLoader loader{};
        ASSERT_EQ(tk2_v1_asset_loader_init(&loader, bytes.data(), bytes.size()), 0);
        uint8_t before[4][263];
        std::memcpy(before, r.champions, sizeof before);
        Tk2GlobalEffectsResult effects{};
        EXPECT_EQ(tk2_v1_wmsave_game_load_owner_apply_post_load_global_effects(
                      &r, c.graphics ? &saved.dungeon : nullptr, c.graphics ? &loader : nullptr, &effects),
                  c.answer);
        if (c.answer) {
            EXPECT_EQ(effects.enchantments, 2);
            EXPECT_EQ(gk_le16(r.champions[0] + 259), gk_le16(before[0] + 259) + 5);
            EXPECT_EQ(gk_le16(r.champions[bearer] + 255), c.graphics ? 37 : gk_le16(before[bearer] + 255));
            EXPECT_EQ(gk_le16(r.champions[1 - bearer] + 255), c.graphics ? 0 : gk_le16(before[1 - bearer] + 255));
            EXPECT_EQ((gk_le16(r.champions[bearer] + 50) & 0x1000) != 0, c.graphics);
        } else {
            EXPECT_EQ(std::memcmp(r.champions, before, sizeof before), 0) << "the champions as they were";
        }
        tk2_v1_asset_loader_free(&loader);
    }
}

// An item timer in a saved game retypes its item for one bonus pass of its
// champion and leaves the record as it was. Only a timer no game could
// have written refuses the save; one whose item does not resolve is passed
// over and noted, the rest of the save loading as it would.
TEST(Tk2CandidateFromSave, ItemTimersAtLoad) {
    struct Case {
        const char *name;
        uint16_t square_word;  // database and cell; the record is always index 0
        int actor;             // -1: the sword's bearer
        int answer, handled, passed_over;
    } cases[] = {
        {"the sword's database", 5, -1, 1, 1, 0},
        {"a database without records", 12, -1, 1, 0, 1},
        {"a database above 15", 16, -1, 0, 0, 0},
        {"a champion beyond the party", 5, 2, 0, 0, 0},
        {"a champion beyond any party", 5, 4, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gktest::Tk2SavedGame saved;
        ASSERT_TRUE(saved.ok);
        Tk2SaveLoadRecord &r = *saved.record;
        ASSERT_EQ(r.fixed.champion_count, 2);
        uint16_t sword = 0xFFFF;
        int bearer = -1;
        for (int i = 0; i < 2; ++i)
            for (int slot = 0; slot < 30; ++slot)
                if (gk_le16(r.champions[i] + 195 + 2 * slot) != 0xFFFF) {
                    sword = gk_le16(r.champions[i] + 195 + 2 * slot);
                    bearer = i;
                }
        ASSERT_EQ(sword & 0x3FFF, 5 << 10) << "the sword is record 0 of its database";
        const int index = r.fixed.timer_count;
        Tk2Timer &item = r.timers[r.fixed.timer_count++];
        item = Tk2Timer{};
        item.type = 14;
        item.actor = (uint8_t)(c.actor < 0 ? bearer : c.actor);
        item.word_a = c.square_word;
        item.word_b = 3;  // another weapon type for the pass
        uint8_t c1 = 255, c2 = 255;
        Tk2ItemClassResult classes{};
        ASSERT_EQ(tk2_v1_wmproject_query_cls1_from_record_ex(sword, &saved.dungeon, &c1), 1);
        ASSERT_EQ(tk2_v1_wmproject_query_cls2_from_record(sword, &saved.dungeon, &c2, &classes), 1);
        gktest::Tk2GraphicsWriter g(5, false);
        g.add_word(c1, c2, 1, 37);
        const std::vector<uint8_t> bytes = g.bytes();
        Tk2GdatLoader loader{};
        ASSERT_EQ(tk2_v1_asset_loader_init(&loader, bytes.data(), bytes.size()), 0);
        const uint8_t *record = tk2_v1_record_pool_address(&r.set, sword);
        ASSERT_NE(record, nullptr);
        const std::vector<uint8_t> sword_before(record, record + r.set.pools[5].record_size);
        uint8_t before[4][263];
        std::memcpy(before, r.champions, sizeof before);
        Tk2GlobalEffectsResult effects{};
        EXPECT_EQ(tk2_v1_wmsave_game_load_owner_apply_post_load_global_effects(&r, &saved.dungeon, &loader, &effects),
                  c.answer);
        EXPECT_EQ(effects.type14, c.handled);
        EXPECT_EQ(effects.type14_passed_over, c.passed_over);
        EXPECT_EQ(std::vector<uint8_t>(record, record + r.set.pools[5].record_size), sword_before)
            << "the sword's record as it was";
        if (c.answer) {
            EXPECT_EQ(r.item_timers_passed_over, c.passed_over);
            EXPECT_EQ(r.first_item_timer_passed_over, c.passed_over ? index : -1);
        } else {
            EXPECT_EQ(std::memcmp(r.champions, before, sizeof before), 0) << "the champions as they were";
        }
        tk2_v1_asset_loader_free(&loader);
    }
}
