// The party commands: leader cycling, inventory panels, the acting champion
// and its action rows, stairs and the hand-over of movement tokens to the
// movement pipeline, on a title A view assembled by hand over the standard
// fixture (party at (1,1) facing east).
#include "gameview/party_commands_m11.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "gameview/tk1/action_cycle_m11.h"
#include "support/audio_fixtures.h"
#include "support/dungeon_builder.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "support/hand_game_view.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "tk1/view/tk1_live_action_effects.h"
#include "tk1/view/tk1_music.h"

namespace {

using FixtureView = gktest::HandGameView;

bool logged(const M11GameView *view, const char *text) {
    for (int i = 0; i < M11_GameView_GetMessageLogCount(view); ++i)
        if (std::strcmp(M11_GameView_GetMessageLogEntry(view, i), text) == 0) return true;
    return false;
}

TEST(PartyCommands, CyclingSkipsTheDeadAndTheAbsentInTitleAButNotInTitleB) {
    FixtureView v;
    v.add_champion(0, "ALDA");
    v.add_champion(1, "BRAM");
    v.add_champion(2, "CORIN", 0);
    v->world.party.leader = 1;
    EXPECT_EQ(m11_cycle_active_champion(v.get()), 1);
    EXPECT_EQ(v->world.party.leader, 0);
    EXPECT_STREQ(v->status_title, "CHAMP");
    EXPECT_STREQ(v->status_message, "ACTIVE CHAMPION READY");
    EXPECT_STREQ(v->readout_heading, "ALDA READY");
    // The new leader looks where the party looks.
    EXPECT_EQ(v->world.party.champions[0].facing, 1);

    FixtureView b;
    b->kind = M11_GAME_KIND_RQZ;
    b.add_champion(0, "ALDA");
    b.add_champion(1, "BRAM");
    b.add_champion(2, "CORIN", 0);
    b->world.party.leader = 1;
    EXPECT_EQ(m11_cycle_active_champion(b.get()), 1);
    EXPECT_EQ(b->world.party.leader, 2);

    FixtureView empty;
    EXPECT_EQ(m11_cycle_active_champion(empty.get()), 0);
    EXPECT_EQ(m11_cycle_active_champion(nullptr), 0);
}

TEST(PartyCommands, ToggleChampionInventoryOpensClosesAndReportsNoChampion) {
    FixtureView v;
    v.add_champion(0, "ALDA");
    v->map_overlay_open = 1;
    ASSERT_EQ(m11_toggle_champion_inventory(v.get(), 0), 1);
    EXPECT_EQ(v->inventory_open, 1);
    EXPECT_EQ(v->inventory_cursor, 0);
    EXPECT_EQ(v->inventory_champion_ordinal, 1);
    EXPECT_EQ(v->map_overlay_open, 0);
    // An empty action hand opens on the statistics.
    EXPECT_EQ(v->statistics_view, 1);
    EXPECT_STREQ(v->status_message, "CHAMPION READY");
    EXPECT_STREQ(v->readout_heading, "ALDA INVENTORY");
    EXPECT_STREQ(v->readout_detail, "TK1 HUD CHAMPION INVENTORY TOGGLE");
    EXPECT_EQ(m11_inventory_champion_index(v.get()), 0);

    ASSERT_EQ(m11_toggle_champion_inventory(v.get(), 0), 1);
    EXPECT_EQ(v->inventory_open, 0);
    EXPECT_EQ(v->inventory_cursor, -1);
    EXPECT_STREQ(v->status_message, "CLOSED");

    for (int32_t index : {-1, 1, 4}) {
        SCOPED_TRACE(index);
        std::strcpy(v->status_message, "");
        EXPECT_EQ(m11_toggle_champion_inventory(v.get(), index), 1);
        EXPECT_STREQ(v->status_message, "NO CHAMPION");
        EXPECT_EQ(v->inventory_open, 0);
    }
    // While the eating presentation runs nothing opens.
    v->mouth.active = 1;
    EXPECT_EQ(m11_toggle_champion_inventory(v.get(), 0), 0);
    EXPECT_EQ(M11_GameView_ToggleInventoryPanel(v.get()), 0);
}

TEST(PartyCommands, InventoryPanelFollowsTheLeaderAndRefusesAPendingMirror) {
    FixtureView v;
    v.add_champion(0, "ALDA");
    v.add_champion(1, "BRAM");
    v->world.party.leader = 1;
    EXPECT_EQ(M11_GameView_ToggleInventoryPanel(v.get()), 1);
    EXPECT_EQ(v->inventory_champion_ordinal, 2);
    EXPECT_EQ(m11_inventory_champion_index(v.get()), 1);
    // The toggle says what it did, not what the tick before it did.
    EXPECT_STREQ(v->status_title, "INVENTORY PANEL");
    EXPECT_STREQ(v->status_message, "OPENED");
    EXPECT_EQ(M11_GameView_ToggleInventoryPanel(v.get()), 0);
    EXPECT_EQ(v->inventory_champion_ordinal, 0);
    EXPECT_STREQ(v->status_message, "CLOSED");
    v->mirror_candidate_pending = 1;
    EXPECT_EQ(M11_GameView_ToggleInventoryPanel(v.get()), 0);
    EXPECT_EQ(v->inventory_open, 0);
    EXPECT_EQ(m11_inventory_champion_index(nullptr), -1);
}

TEST(PartyCommands, ActingChampionWithAnEmptyHandHasTheEmptyHandSet) {
    FixtureView v;
    v.add_champion(0, "ALDA");
    v.add_champion(1, "BRAM", 0);
    ASSERT_EQ(M11_GameView_SetActingChampion(v.get(), 0), 1);
    EXPECT_EQ(v->acting_champion, 0);
    uint8_t rows[3] = {};
    ASSERT_EQ(M11_GameView_GetActingActionIndices(v.get(), rows), 1);
    EXPECT_EQ(rows[0], 6);
    EXPECT_EQ(rows[1], 7);
    EXPECT_EQ(rows[2], 8);
    EXPECT_EQ(M11_GameView_GetActingActionIndices(v.get(), nullptr), 0);

    // Refusals leave the acting champion as it was.
    EXPECT_EQ(M11_GameView_SetActingChampion(v.get(), 1), 0);  // dead
    EXPECT_EQ(M11_GameView_SetActingChampion(v.get(), 2), 0);  // not in the party
    v->action_disabled_ticks[0] = 1;
    EXPECT_EQ(M11_GameView_SetActingChampion(v.get(), 0), 0);
    EXPECT_EQ(v->acting_champion, 0);

    // A disabled champion's row is not performed and the choice is dropped.
    EXPECT_EQ(M11_GameView_TriggerActionRow(v.get(), 0), 0);
    EXPECT_EQ(v->acting_champion, -1);

    // A pending mirror candidate clears the acting champion.
    v->action_disabled_ticks[0] = 0;
    ASSERT_EQ(M11_GameView_SetActingChampion(v.get(), 0), 1);
    v->mirror_candidate_pending = 1;
    EXPECT_EQ(M11_GameView_GetActingActionIndices(v.get(), rows), 0);
    EXPECT_EQ(M11_GameView_TriggerActionRow(v.get(), 1), 0);
    EXPECT_EQ(v->acting_champion, -1);
    EXPECT_EQ(M11_GameView_SetActingChampion(v.get(), 0), 0);

    // Out-of-range rows and no acting champion are refused without change.
    v->mirror_candidate_pending = 0;
    ASSERT_EQ(M11_GameView_SetActingChampion(v.get(), 0), 1);
    EXPECT_EQ(M11_GameView_TriggerActionRow(v.get(), 3), 0);
    EXPECT_EQ(v->acting_champion, 0);
    M11_GameView_ClearActingChampion(v.get());
    EXPECT_EQ(M11_GameView_TriggerActionRow(v.get(), 0), 0);
}

// The live action effect of that kind the HUD shows for champion 0's
// action, or null.
const Tk1V1LiveActionEffect *action_effect(const M11GameView *view, int32_t kind, int32_t action) {
    const Tk1V1LiveActionEffects &table = view->live_action_effects;
    for (int32_t i = 0; i < table.count && i < TK1_LIVE_ACTION_EFFECT_SLOTS; ++i) {
        const Tk1V1LiveActionEffect &e = table.effects[i];
        if (e.kind == kind && e.champion == 0 && e.value1 == action) return &e;
    }
    return nullptr;
}

// An acting champion with an empty hand: PUNCH (row 0) at the fixture's
// group, landing or missing by the world's generator; KICK (row 1) at
// nothing; WAR CRY (row 2), performed by the host and followed by a plain
// tick. Each runs one world tick, logs the champion and the action, charges
// stamina and ends the choice; only a landed blow counts as performed, and
// a miss halves the time the champion cannot act (a punch's one tick to
// none).
TEST(PartyCommands, ActionRowsStrikeShoutAndEndTheChoice) {
    struct Case {
        uint32_t seed;
        int32_t row;
        bool facing_group;
        const char *line, *title;
        int result;
        int32_t action, disabled_ticks;
        int32_t effect_kind, damage;  // the effect of a blow; 0: none
    };
    for (const Case &c : {Case{2, 0, true, "ALDA: PUNCH", "ATTACK", 1, 6, 1, 1, 2},
                          Case{1, 0, true, "ALDA: PUNCH", "ATTACK", 0, 6, 0, 2, 0},
                          Case{1, 1, false, "ALDA: KICK", "ATTACK", 0, 7, 2, 2, 0},
                          Case{1, 2, true, "ALDA: WAR CRY", "ACTION", 0, 8, 3, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.line << " seed " << c.seed);
        FixtureView v;
        v.add_champion(0, "ALDA");
        Tk1Champion &alda = v->world.party.champions[0];
        alda.stamina[0] = alda.stamina[1] = 500;
        if (c.facing_group) {
            v->world.party.x = gktest::StandardDungeon::kGroup0X;
            v->world.party.y = 1;
            v->world.party.direction = 2;  // the group's square lies south
            alda.facing = 2;
        }
        v->world.random_state = c.seed;
        const uint32_t tick = v->world.tick;
        ASSERT_EQ(M11_GameView_SetActingChampion(v.get(), 0), 1);
        EXPECT_EQ(M11_GameView_GetActingChampionOrdinal(v.get()), 1);
        EXPECT_EQ(M11_GameView_TriggerActionRow(v.get(), c.row), c.result);
        EXPECT_EQ(v->world.tick, tick + 1);
        EXPECT_TRUE(logged(v.get(), c.line));
        EXPECT_STREQ(v->status_title, c.title);
        EXPECT_EQ(v->acting_champion, -1);
        EXPECT_EQ(M11_GameView_GetActingChampionOrdinal(v.get()), 0);
        EXPECT_EQ(v->action_disabled_ticks[0], c.disabled_ticks);
        EXPECT_EQ(v->pending_action_index[0], c.disabled_ticks ? c.action : 255);
        EXPECT_LT(alda.stamina[0], 500);
        if (c.effect_kind) {
            const Tk1V1LiveActionEffect *effect = action_effect(v.get(), c.effect_kind, c.action);
            ASSERT_NE(effect, nullptr);
            EXPECT_EQ(effect->value2, c.damage);
        } else {
            EXPECT_EQ(action_effect(v.get(), 1, c.action), nullptr);
            EXPECT_EQ(action_effect(v.get(), 2, c.action), nullptr);
        }
        // Until the champion may act again no new choice is taken.
        EXPECT_EQ(M11_GameView_SetActingChampion(v.get(), 0), c.disabled_ticks ? 0 : 1);
    }
}

TEST(PartyCommands, ActionSetTableRowsAreThoseOfTheTitle) {
    struct Row {
        int set;
        uint8_t a, b, c;
    };
    for (const Row &r : {Row{0, 255, 255, 255}, Row{1, 27, 43, 35}, Row{2, 6, 7, 8},
                         Row{5, 13, 255, 255}, Row{24, 42, 30, 255}, Row{25, 0, 0, 0},
                         Row{36, 4, 255, 255}, Row{41, 1, 12, 255}, Row{43, 6, 11, 255}}) {
        SCOPED_TRACE(r.set);
        EXPECT_EQ(M11_ACTION_SET_ACTIONS[r.set][0], r.a);
        EXPECT_EQ(M11_ACTION_SET_ACTIONS[r.set][1], r.b);
        EXPECT_EQ(M11_ACTION_SET_ACTIONS[r.set][2], r.c);
    }
}

// The open pit drops the party a level and hurts each present champion; the
// teleporter sends it to its target; a plain square keeps it.
TEST(PartyCommands, PostMoveTransitionsOfThePartysSquare) {
    const struct {
        int x, y;
        int result, map, to_x, to_y, health;
        const char *line, *title, *message, *heading, *detail;
    } cases[] = {
        {gktest::StandardDungeon::kPitX, gktest::StandardDungeon::kPitY, 1, 1, 1, 3, 30, "FELL INTO PIT! LEVEL 2", "PIT",
         "FELL TO NEXT LEVEL", "PIT FALL", "DROPPED TO LEVEL 2, POSITION (1,3)"},
        {gktest::StandardDungeon::kTeleporterX, gktest::StandardDungeon::kTeleporterY, 1, 1, 4, 1, 50,
         "TELEPORTED TO MAP 1 (4,1)", "TELEPORT", "PARTY TRANSPORTED", "TELEPORTER",
         "ARRIVED AT LEVEL 2, POSITION (4,1)"},
        {2, 2, 0, 0, 2, 2, 50, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.x * 10 + c.y);
        FixtureView v;
        v.add_champion(0, "ALDA");
        v->world.party.x = c.x;
        v->world.party.y = c.y;
        // The level the party lands on picks its music, as stairs do.
        v->song = gktest::bound_song_record({1, 0x8000});
        EXPECT_EQ(M11_GameView_CheckPostMoveTransitions(v.get()), c.result);
        EXPECT_EQ(v->music.map_index, c.result ? c.map : -1);
        EXPECT_EQ(v->music.selected_track, c.result ? kMapToTrackPc34[c.map] : -1);
        EXPECT_EQ(v->world.party.map, c.map);
        EXPECT_EQ(v->world.party.x, c.to_x);
        EXPECT_EQ(v->world.party.y, c.to_y);
        EXPECT_EQ(v->world.party.champions[0].health[0], c.health);
        if (!c.line) continue;
        EXPECT_EQ(v->world.current_map, (uint32_t)c.map);
        EXPECT_TRUE(logged(v.get(), c.line));
        EXPECT_STREQ(v->status_title, c.title);
        EXPECT_STREQ(v->status_message, c.message);
        EXPECT_STREQ(v->readout_heading, c.heading);
        EXPECT_STREQ(v->readout_detail, c.detail);
        EXPECT_EQ(v->explored[c.to_x], 1u << c.to_y);
    }
}

TEST(PartyCommands, StairsMoveThePartyToTheNextLevel) {
    FixtureView flat;
    EXPECT_EQ(m11_try_stairs_transition(flat.get()), 0);
    EXPECT_EQ(flat->world.party.map, 0);

    gktest::StandardDungeon s = gktest::make_standard_dungeon();
    s.builder.set_square(0, 1, 1, TK1_ELEMENT_STAIRS);
    FixtureView v(s.builder);
    v->explored[3] = 0xFF;
    // A song record as a binding of the original song file leaves it (the
    // file cannot be shipped): the music follows the party to its new level.
    Tk1V1SongRecord &song = v->song;
    song = gktest::bound_song_record({1, 0x8000});
    ASSERT_EQ(tk1_v1_f0740_f0743_song_valid_pc34(&song), 1);
    ASSERT_EQ(v->music_enabled, 1);
    ASSERT_EQ(m11_try_stairs_transition(v.get()), 1);
    EXPECT_EQ(v->music.map_index, 1);
    EXPECT_EQ(v->music.selected_track, kMapToTrackPc34[1]);
    EXPECT_EQ(v->world.party.map, 1);
    EXPECT_EQ(v->world.party.x, 1);
    EXPECT_EQ(v->world.party.y, 1);
    EXPECT_EQ(v->world.current_map, 1u);
    EXPECT_STREQ(v->status_title, "STAIRS");
    EXPECT_STREQ(v->status_message, "DESCENDED TO NEXT LEVEL");
    EXPECT_STREQ(v->readout_heading, "LEVEL 2");
    EXPECT_STREQ(v->readout_detail, "MAP 6x5, ENTERED FROM STAIRS");
    EXPECT_TRUE(logged(v.get(), "DESCENDED TO LEVEL 2"));
    // Only the arrival square is explored.
    for (int w = 0; w < M11_EXPLORED_WORDS; ++w) {
        SCOPED_TRACE(w);
        EXPECT_EQ(v->explored[w], w == 1 ? 1u << 1 : 0u);
    }
    EXPECT_NE(v->world_hash, 0u);

    // A map change the world refuses leaves the party block as it was.
    FixtureView refused(s.builder);
    refused.add_champion(0, "ALDA");
    const Tk1Party before = refused->world.party;
    refused->world.dungeon_things->loaded = 0;
    EXPECT_EQ(m11_try_stairs_transition(refused.get()), 0);
    const Tk1Party &after = refused->world.party;
    EXPECT_EQ(after.map, before.map);
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    EXPECT_EQ(after.direction, before.direction);
    EXPECT_EQ(std::memcmp(&after.champions[0], &before.champions[0], sizeof before.champions[0]),
              0);
    EXPECT_EQ(refused->world.current_map, 0u);
}

TEST(PartyCommands, MovementTokensQueueAndRunOnePipelineTick) {
    FixtureView v;
    EXPECT_EQ(m11_apply_tk1_v1_pipeline_tick(v.get(), 9, "ACCEPT"), 0);
    EXPECT_EQ(m11_apply_tk1_v1_pipeline_tick(v.get(), 1, "FORWARD"), 1);
    EXPECT_EQ(v->world.party.x, 2);
    EXPECT_EQ(v->world.party.y, 1);
    EXPECT_STREQ(v->status_title, "FORWARD");
    EXPECT_STREQ(v->status_message, "PARTY MOVED");

    // A full queue refuses the command and names it.
    int queued = 0;
    while (queued < 64 && TK1_V1_MovementPipeline_EnqueueCommandPc34Compat(&v->pipeline, 1, 0, 0))
        ++queued;
    ASSERT_LT(queued, 64);
    EXPECT_EQ(m11_apply_tk1_v1_pipeline_tick(v.get(), 8, "TURN RIGHT"), 0);
    EXPECT_STREQ(v->status_title, "TURN RIGHT");
    EXPECT_STREQ(v->status_message, "QUEUE FULL");

    v->started = 0;
    EXPECT_EQ(m11_apply_tk1_v1_pipeline_tick(v.get(), 1, "FORWARD"), 0);
}

TEST(PartyCommands, IigsFrontCellGroupTest) {
    FixtureView v;
    v->world.party.x = gktest::StandardDungeon::kGroup0X;
    v->world.party.y = 1;
    v->world.party.direction = 2;  // the group's square lies south
    EXPECT_EQ(m11_tk1_iigs_front_cell_has_group(v.get()), 0);  // not the IIGS edition
    v->tk1_iigs.source = 1;
    EXPECT_EQ(m11_tk1_iigs_front_cell_has_group(v.get()), 1);
    v->world.party.direction = 1;
    EXPECT_EQ(m11_tk1_iigs_front_cell_has_group(v.get()), 0);
}



}  // namespace
