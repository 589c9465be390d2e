// Climbing down, the fluxcage and the fuse on a title A view assembled over
// the standard fixture (party at (1,1) of map 0 facing east; the door at
// (3,1); the map 0 group on (4,2)), with ending texts on square (0, 0).
#include "gameview/tk1/endgame_actions_m11.h"

#include <gtest/gtest.h>

#include <string>

#include "support/dungeon_builder.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "support/hand_game_view.h"
#include "gameview/tk1/non_melee_actions_m11.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "tk1/world/tk1_projectile.h"
#include "tk1/world/tk1_timeline.h"
#include "gameview/world_services_m11.h"

namespace {

using gktest::StandardDungeon;

int count_logged(const M11GameView *view, const std::string &text) {
    int n = 0;
    for (int i = 0; i < M11_GameView_GetMessageLogCount(view); ++i)
        n += text == M11_GameView_GetMessageLogEntry(view, i);
    return n;
}

gktest::DungeonBuilder with_ending_texts() {
    gktest::StandardDungeon d = gktest::make_standard_dungeon();
    for (const char *text : {"AFIRST", "BSECOND", "DFOURTH"}) d.builder.place(d.builder.add_text(text), 0, 0, 0);
    return d.builder;
}

void set_square(M11GameView &view, int x, int y, uint8_t byte) {
    Tk1DungeonHeader *h = view.world.dungeon_header;
    h->map_squares[0].bytes[x * h->maps[0].height + y] = byte;
}

void cage(M11GameView &view, int x, int y) {
    Tk1ExplosionRequest r{};
    r.type = 50;
    r.power = 255;
    r.x = x;
    r.y = y;
    r.cell = 255;
    r.centred = 1;
    int32_t slot = -1;
    Tk1TimelineEvent event{};
    ASSERT_EQ(F0821_EXPLOSION_Create_Compat(&r, &view.world.explosions, &slot, &event), 1);
}

TEST(Fuse, AnEmptySquareFusesNothingButStillBlasts) {
    gktest::HandGameView v;
    v.add_champion(0, "ALDA");
    const int32_t before = v->world.explosions.count;
    EXPECT_EQ(m11_perform_fuse_action_at(v.get(), "ALDA", 0, 2, 1), 1);
    EXPECT_EQ(count_logged(v.get(), "ALDA FUSES NOTHING"), 1);
    EXPECT_EQ(v->world.explosions.count, before + 1);  // the blast
    EXPECT_EQ(m11_perform_fuse_action_at(v.get(), "ALDA", 0, 99, 1), 1);
    EXPECT_EQ(count_logged(v.get(), "ALDA FUSES BEYOND THE WALL"), 1);
    EXPECT_EQ(m11_perform_fuse_action_at(v.get(), "ALDA", 7, 2, 1), 0);
    EXPECT_EQ(v->endgame.active, 0);
}

TEST(Fluxcage, StairsFizzleAndADoorSquareTakesTheCage) {
    gktest::HandGameView v;
    v.add_champion(0, "ALDA");
    set_square(*v.get(), 2, 1, 0x60);  // stairs
    m11_perform_fluxcage_action(v.get(), "ALDA", 0, 2, 1);
    EXPECT_EQ(count_logged(v.get(), "FLUXCAGE FIZZLES"), 1);
    m11_perform_fluxcage_action(v.get(), "ALDA", 0, 1, 0);  // a wall
    EXPECT_EQ(count_logged(v.get(), "FLUXCAGE FIZZLES"), 2);
    const uint32_t events = v->world.timeline.count;
    m11_perform_fluxcage_action(v.get(), "ALDA", 0, StandardDungeon::kDoorX, StandardDungeon::kDoorY);
    EXPECT_EQ(count_logged(v.get(), "ALDA CREATES A FLUXCAGE"), 1);
    EXPECT_EQ(v->world.timeline.count, events + 1);
    int cages = 0;
    for (const Tk1Explosion &e : v->world.explosions.slots) cages += e.live && e.type == 50;
    EXPECT_EQ(cages, 1);
}

// The final enemy beside a new cage reacts to the danger when two more
// cages already stand around him: at the third cage, once, not at the
// second nor at the fourth.
TEST(Fluxcage, TheThirdCageAroundTheFinalEnemyPutsHimInDanger) {
    StandardDungeon s = gktest::make_standard_dungeon();
    const uint16_t boss = s.builder.place(
        s.builder.add_group({.creature_type = 23, .cells = 0xFF, .health = {200, 0, 0, 0}}), 0, 2, 2);
    for (int i = 0; i < 4; ++i) s.builder.add_explosion({});
    s.builder.add_spare_first_things(2);  // the cages stand on empty squares
    gktest::HandGameView v(s.builder);
    v.add_champion(0, "ALDA");
    auto reactions = [&] {
        int n = 0;
        for (uint32_t i = 0; i < v->world.timeline.count; ++i) {
            const Tk1TimelineEvent &e = v->world.timeline.events[i];
            n += e.kind == 19 && e.w6 == tk1_thing_index(boss) && e.map == 0 && e.x == 2 && e.y == 2;
        }
        return n;
    };
    const struct {
        int x, y, reactions;
    } cages[] = {{2, 1, 0}, {1, 2, 0}, {3, 2, 1}, {2, 3, 1}};
    int made = 0;
    for (const auto &c : cages) {
        m11_perform_fluxcage_action(v.get(), "ALDA", 0, c.x, c.y);
        EXPECT_EQ(count_logged(v.get(), "ALDA CREATES A FLUXCAGE"), ++made) << c.x << "," << c.y;
        EXPECT_EQ(reactions(), c.reactions) << c.x << "," << c.y;
    }
    // The reaction is the danger's (-3), whose plan sends the group's
    // step-aside reaction (29).
    for (uint32_t i = 0; i < v->world.timeline.count; ++i) {
        if (v->world.timeline.events[i].kind == 19) {
            EXPECT_EQ(v->world.timeline.events[i].w8, 29);
        }
    }
    // A cage with no final enemy beside it schedules nothing.
    EXPECT_EQ(m11_schedule_fluxcage_danger_reaction_f0224(v.get(), 0, 1, 1), 0);
}

TEST(ClimbDown, FacingAWallFailsWithoutALine) {
    gktest::HandGameView v;
    v.add_champion(0, "ALDA");
    v->world.party.direction = 0;  // north, the wall at (1,0)
    int32_t failed = 0;
    EXPECT_EQ(m11_perform_non_melee_action(v.get(), 0, 10, "ALDA", nullptr, &failed), 0);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(M11_GameView_GetMessageLogCount(v.get()), 0);
    EXPECT_EQ(v->world.party.x, 1);
    EXPECT_EQ(v->world.party.y, 1);
}

TEST(Fuse, ACagedFinalEnemyIsFusedAndTheEndingTextsAreQueued) {
    gktest::HandGameView v(with_ending_texts());
    v.add_champion(0, "ALDA");
    const StandardDungeon d = gktest::make_standard_dungeon();
    Tk1World &w = v->world;
    const int index = tk1_thing_index(d.group0);
    w.dungeon_things->groups[index].creature_type = 23;
    orch_write_raw_group_compat(w.dungeon_things, index);
    const int gx = StandardDungeon::kGroup0X, gy = StandardDungeon::kGroup0Y;
    cage(*v.get(), gx - 1, gy);
    cage(*v.get(), gx + 1, gy);
    cage(*v.get(), gx, gy - 1);
    cage(*v.get(), gx, gy + 1);

    EXPECT_EQ(m11_perform_fuse_action_at(v.get(), "ALDA", 0, gx, gy), 1);
    EXPECT_STREQ(v->status_title, "ENDGAME");
    EXPECT_STREQ(v->status_message, "FUSE COMPLETE");
    EXPECT_EQ(w.game_won, 1u);
    EXPECT_EQ(v->endgame.active, 1);
    EXPECT_EQ(w.magic.spell_shield, 100);
    EXPECT_EQ(w.magic.fire_shield, 100);
    EXPECT_EQ(w.magic.party_shield, 100);
    EXPECT_EQ(w.magic.light, 200);
    // Texts A and B are shown (D is not: C is missing), each held 780 ticks;
    // the log keeps only the last.
    int texts = 0;
    for (int i = 0; i < v->endgame.filled; ++i) {
        if (v->endgame.queue[i].words[0] != 10) continue;
        ++texts;
        EXPECT_EQ(v->endgame.queue[i].hold, 780);
    }
    EXPECT_EQ(texts, 2);
    ASSERT_GE(M11_GameView_GetMessageLogCount(v.get()), 1);
    EXPECT_NE(std::string(M11_GameView_GetMessageLogEntry(v.get(), M11_GameView_GetMessageLogCount(v.get()) - 1))
                  .find("SECOND"),
              std::string::npos);
    EXPECT_EQ(count_logged(v.get(), "ALDA FUSES VORRAG AND ORDER"), 1);
}

}  // namespace
