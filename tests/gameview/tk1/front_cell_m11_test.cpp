#include "gameview/tk1/front_cell_m11.h"

#include <gtest/gtest.h>

#include <string>

#include "support/dungeon_builder.h"
#include "gameview/game_view_input_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "support/hand_game_view.h"
#include "support/test_support.h"
#include "shared/formats/tk1_dungeon_header.h"

namespace {

using gktest::HandGameView;

void face(HandGameView &v, int x, int y, int facing) {
    v->world.party.x = x;
    v->world.party.y = y;
    v->world.party.direction = facing;
}

std::string status(HandGameView &v) { return std::string(v->status_title) + " / " + v->status_message; }

TEST(FrontCell, InspectReportsWhatStandsInFront) {
    auto s = gktest::make_standard_dungeon();
    s.builder.place(s.builder.add_group({.creature_type = 3, .cells = 0xFF, .health = {10}}), 0, 2, 3);
    s.builder.place(s.builder.add_group({.creature_type = 3, .cells = 0xFF, .health = {10}}), 0, 2, 3);
    HandGameView v(s.builder);
    struct Case {
        const char *name;
        int x, y, facing;
        int result;
        const char *status, *heading, *detail;
    } cases[] = {
        {"empty corridor", 1, 1, 2, 0, "", "", ""},
        {"empty pit", 1, 2, 2, 1, "INSPECT / FRONT CELL READOUT", "Pit", nullptr},
        {"one group", 4, 1, 2, 1, "INSPECT / ENEMY SPOTTED", "CREATURE CONTACT", "1 GROUP TARGET IN FRONT CELL"},
        {"two groups", 2, 2, 2, 1, "INSPECT / ENEMY SPOTTED", "CREATURE CONTACT",
         "2 GROUP TARGETS IN FRONT CELL"},
        {"closed door", 2, 1, 1, 1, "INSPECT / DOOR CHECK", "FRONT DOOR", "HORIZONTAL, STATE 4, STILL CLOSED"},
        {"plain wall", 1, 1, 0, 0, "", "", ""},
    };
    for (const Case &c : cases) {
        face(v, c.x, c.y, c.facing);
        v->status_title[0] = v->status_message[0] = v->readout_heading[0] = v->readout_detail[0] = 0;
        EXPECT_EQ(m11_inspect_front_cell(v.get()), c.result) << c.name;
        if (c.result == 0) {
            EXPECT_STREQ(v->status_title, "") << c.name;
            EXPECT_STREQ(v->readout_heading, "") << c.name;
            continue;
        }
        EXPECT_EQ(status(v), c.status) << c.name;
        EXPECT_STREQ(v->readout_heading, c.heading) << c.name;
        if (c.detail) { EXPECT_STREQ(v->readout_detail, c.detail) << c.name; }
    }
    // A party on no usable map faces the void.
    v->world.party.map = 9;
    EXPECT_EQ(m11_inspect_front_cell(v.get()), 1);
    EXPECT_EQ(status(v), "INSPECT / VOID AHEAD");
    EXPECT_STREQ(v->readout_detail, "TURN TO RE-ENTER THE MAP");
}

TEST(FrontCell, TextPlaqueAndItsUndecodableOffset) {
    auto s = gktest::make_standard_dungeon();
    const uint16_t text = s.builder.place(s.builder.add_text("HELLO THERE"), 0, 5, 1, 3);
    HandGameView v(s.builder);
    face(v, 4, 1, 1);
    EXPECT_EQ(m11_inspect_front_cell(v.get()), 1);
    EXPECT_EQ(status(v), "INSPECT / READ TEXT");
    EXPECT_STREQ(v->readout_heading, "TEXT PLAQUE");
    EXPECT_STREQ(v->readout_detail, "HELLO THERE");
    // Without the dungeon's text words the offset is shown instead.
    v->world.dungeon_things->text_word_count = 0;
    EXPECT_EQ(m11_inspect_front_cell(v.get()), 1);
    const unsigned offset = v->world.dungeon_things->text_strings[text & 0x3FF].text_offset;
    EXPECT_EQ(std::string(v->readout_detail), "TEXT OFFSET " + std::to_string(offset) + " (DECODE UNAVAILABLE)");
}

// A champion mirror's text is the champion's record, never a plaque: with
// no pictures to offer the champion by (this view has none), Enter before
// the fixture's wall text made a mirror says so and shows no dialog; the
// same text without the mirror's sensor reads as a plaque.
TEST(FrontCell, AMirrorsTextIsNeverReadAsAPlaque) {
    auto s = gktest::make_standard_dungeon();
    s.builder.place(s.builder.add_sensor({.type = 127, .data = 0}), 0,
                    gktest::StandardDungeon::kMirrorX, gktest::StandardDungeon::kMirrorY, 1);
    HandGameView v(s.builder);
    face(v, 1, 2, 3);  // west, towards the mirror on (0,2)
    EXPECT_EQ(m11_inspect_front_cell(v.get()), 1);
    EXPECT_EQ(status(v), "MIRROR / NO CHAMPION OFFERED");
    EXPECT_EQ(std::string(v->readout_detail).find("HALDOR"), std::string::npos)
        << v->readout_detail;
    EXPECT_EQ(v->dialog_overlay_open, 0);

    HandGameView plain;
    face(plain, 1, 2, 3);
    EXPECT_EQ(m11_inspect_front_cell(plain.get()), 1);
    EXPECT_EQ(status(plain), "INSPECT / READ TEXT");
    EXPECT_NE(std::string(plain->readout_detail).find("HALDOR"), std::string::npos)
        << plain->readout_detail;
}

TEST(FrontCell, KeyboardTokensReachTheDoor) {
    HandGameView v;
    face(v, 2, 1, 1);  // the fixture's closed door at (3,1)
    EXPECT_EQ(M11_GameView_HandleInput(v.get(), M12_MENU_INPUT_ACCEPT), 1);
    EXPECT_EQ(status(v), "INSPECT / DOOR CHECK");
    EXPECT_STREQ(v->readout_heading, "FRONT DOOR");
    EXPECT_EQ(m11_front_cell_is_door(v.get()), 1);
    EXPECT_EQ(m11_front_cell_has_attack_target(v.get()), 0);

    // A destroyed door is only reported: no tick runs.
    uint8_t *byte = &v->world.dungeon_header->map_squares[0].bytes[3 * 5 + 1];
    *byte = (uint8_t)((*byte & ~7) | 5);
    const uint32_t tick = v->world.tick;
    EXPECT_EQ(M11_GameView_HandleInput(v.get(), M12_MENU_INPUT_ACTION), 1);
    EXPECT_EQ(status(v), "DOOR / DOOR DESTROYED");
    EXPECT_STREQ(v->readout_detail, "DESTROYED, NO LONGER BLOCKING THE PASSAGE");
    EXPECT_EQ(v->world.tick, tick);
}

// The action key with nothing in the leader's action hand throws a punch at
// the group in front: the exchange draws and costs stamina whether or not it
// lands, and blow after blow one lands.
TEST(FrontCell, TheActionKeyStrikesBareHanded) {
    auto s = gktest::make_standard_dungeon();
    s.builder.place(s.builder.add_group({.creature_type = 3, .cells = 0xFF, .health = {200}}), 0, 2, 3);
    HandGameView v(s.builder);
    v.add_champion(0, "ALDA", 60);
    Tk1Champion &c = v->world.party.champions[0];
    ASSERT_EQ(c.slots[TK1_CHAMPION_SLOT_ACTION_HAND], TK1_CHAMPION_EMPTY_SLOT);
    c.stamina[0] = c.stamina[1] = 2000;
    for (int i = 0; i < TK1_CHAMPION_ATTRIBUTE_COUNT; ++i) c.stat_current[i] = c.stat_maximum[i] = 40;
    face(v, 2, 2, 2);
    c.facing = 2;  // a champion faces the way the party does
    ASSERT_EQ(m11_front_cell_has_attack_target(v.get()), 1);
    bool landed = false;
    for (int n = 0; n < 40 && !landed; ++n) {
        const uint16_t stamina = c.stamina[0];
        ASSERT_EQ(M11_GameView_HandleInput(v.get(), M12_MENU_INPUT_ACTION), 1);
        EXPECT_STREQ(v->status_title, "ATTACK");
        EXPECT_LT(c.stamina[0], stamina) << n;
        landed = std::string(v->status_message) == "STRIKE COMMITTED";
    }
    EXPECT_TRUE(landed);
}

TEST(FrontCell, ToggleOpensTheClosedDoorWithATick) {
    HandGameView v;
    face(v, 2, 1, 1);
    const uint32_t tick = v->world.tick;
    EXPECT_EQ(m11_toggle_front_door(v.get()), 1);
    EXPECT_EQ(status(v), "DOOR / DOOR OPENING");
    EXPECT_EQ(v->world.tick, tick + 1);
    // Nothing to toggle in front of a wall or without a game.
    face(v, 1, 1, 0);
    EXPECT_EQ(m11_toggle_front_door(v.get()), 0);
    EXPECT_EQ(m11_toggle_front_door(nullptr), 0);
}

TEST(FrontCell, FirstSensorInFront) {
    HandGameView v;
    int32_t index = -1;
    face(v, 1, 1, 1);  // the fixture's floor sensor lies on (2,1)
    EXPECT_EQ(m11_front_mirror_first_sensor_index_pc34(v.get(), &index), 1);
    EXPECT_EQ(index, v.tw.s.sensor & 0x3FF);
    face(v, 1, 1, 2);
    EXPECT_EQ(m11_front_mirror_first_sensor_index_pc34(v.get(), &index), 0);
    EXPECT_EQ(m11_front_mirror_first_sensor_index_pc34(v.get(), nullptr), 0);
}

TEST(FrontCell, MapOverlayAndChrome) {
    HandGameView v;
    {
        gktest::ScopedEnv chrome("GLIMMERAK_V1_CHROME", "00");
        EXPECT_EQ(m11_v1_chrome_mode_enabled(v.get()), 1);
        // The classic screen keeps the host's overlay shut.
        v->map_overlay_open = 1;
        EXPECT_EQ(M11_GameView_ToggleMapOverlay(v.get()), 0);
        EXPECT_EQ(v->map_overlay_open, 0);
    }
    gktest::ScopedEnv chrome("GLIMMERAK_V1_CHROME", "0");
    EXPECT_EQ(m11_v1_chrome_mode_enabled(v.get()), 0);
    EXPECT_EQ(M11_GameView_ToggleMapOverlay(v.get()), 1);
    EXPECT_EQ(M11_GameView_ToggleMapOverlay(v.get()), 0);
    v->mirror_candidate_pending = 1;
    EXPECT_EQ(M11_GameView_ToggleMapOverlay(v.get()), 0);
    EXPECT_EQ(v->map_overlay_open, 0);
    EXPECT_EQ(M11_GameView_ToggleMapOverlay(nullptr), 0);
}

}  // namespace
