// Clicks on the wall in front of a view assembled over the standard fixture:
// the fountain (with a waterskin, an empty flask and a sword to hold; the
// front cell given as the sampler would give it and the map's wall ornament
// list as the ornament cache would hold it) and the wall's sensors (buttons,
// keyholes, alcoves, exchangers, generators and the champion mirror).
#include "gameview/tk1/viewport_click_effects_m11.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/dungeon_builder.h"
#include "support/fixture_game_view.h"
#include "gameview/game_view_m11.h"
#include "support/hand_game_view.h"
#include "gameview/tk1/hall_mirror_m11.h"
#include "gameview/tk1/leader_hand_m11.h"
#include "tk1/world/tk1_dungeon_access.h"
#include "gameview/tk1/viewport_clicks_m11.h"
#include "tk1/view/tk1_coord_tables.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "gameview/viewport_cell_m11.h"

namespace {

struct FountainView {
    gktest::StandardDungeon s = gktest::make_standard_dungeon();
    uint16_t waterskin, flask, sword;
    std::unique_ptr<gktest::HandGameView> hv;
    M11ViewportCell front{};
    FountainView() {
        waterskin = s.builder.add_junk({.type = 1, .charge_count = 0});
        flask = s.builder.add_potion({.type = 20});
        sword = s.builder.add_weapon({.type = 8});
        hv = std::make_unique<gktest::HandGameView>(s.builder);
        hv->add_champion(0, "ALDA");
        v().world.party.champions[0].water = 100;
        M11OrnamentCacheMap &cache = v().ornament_cache[0];
        cache.built = cache.lists_valid = 1;
        for (int32_t &w : cache.wall) w = -1;
        cache.wall[0] = 12;
        cache.wall[1] = tk1_v1_g0193_get_pc34(0);
        front.sampled = 1;
        front.element = TK1_ELEMENT_WALL;
        front.wall_ornament_ordinal = 2;
    }
    M11GameView &v() { return *hv->get(); }
    Tk1DungeonThings &things() { return *v().world.dungeon_things; }
    int fill(uint16_t thing) {
        EXPECT_EQ(TK1_V1_M11Runtime_SetLeaderHandObjectPc34Compat(&v(), thing), 1);
        return m11_tk1_apply_fountain_click(&v(), &front);
    }
};

TEST(FountainClicks, AnEmptyHandDrinksAndAWaterskinOrFlaskIsFilled) {
    FountainView f;
    M11GameView &v = f.v();
    EXPECT_EQ(m11_tk1_apply_fountain_click(&v, &f.front), 1);
    EXPECT_EQ(v.world.party.champions[0].water, 2048);
    EXPECT_STREQ(v.status_title, "FOUNTAIN");
    EXPECT_STREQ(v.status_message, "DRANK WATER");

    v.world.party.champions[0].water = 100;
    const int16_t load = v.world.party.champions[0].load;
    EXPECT_EQ(f.fill(f.flask), 1);
    EXPECT_STREQ(v.status_message, "FLASK FILLED WITH WATER");
    const int32_t flask = tk1_thing_index(f.flask);
    EXPECT_EQ(f.things().potions[flask].type, 15);
    EXPECT_EQ(tk1_thing_stored_record(&f.things(), TK1_THING_POTION, flask)[3] & 0x7F, 15);
    EXPECT_EQ(v.world.party.champions[0].water, 100);  // filling is not drinking
    EXPECT_GE(v.world.party.champions[0].load, load);  // water weighs something
    EXPECT_EQ(v.leader_hand_thing, f.flask);

    EXPECT_EQ(f.fill(f.waterskin), 1);
    EXPECT_STREQ(v.status_message, "CONTAINER FILLED");
    const int32_t skin = tk1_thing_index(f.waterskin);
    EXPECT_EQ(f.things().junk[skin].charge_count, 3);
    EXPECT_EQ(tk1_thing_stored_record(&f.things(), TK1_THING_JUNK, skin)[3] >> 6, 3);
}

TEST(FountainClicks, OtherObjectsAndOtherWallsLeaveEverythingAsItWas) {
    FountainView f;
    M11GameView &v = f.v();
    EXPECT_EQ(f.fill(f.sword), 0);
    EXPECT_EQ(v.leader_hand_thing, f.sword);
    TK1_V1_M11Runtime_ClearLeaderHandObjectPc34Compat(&v);

    struct Case {
        const char *name;
        void (*change)(M11ViewportCell &, M11GameView &);
    } cases[] = {
        {"another ornament", [](M11ViewportCell &c, M11GameView &) { c.wall_ornament_ordinal = 1; }},
        {"beyond the map's list", [](M11ViewportCell &c, M11GameView &) { c.wall_ornament_ordinal = 5; }},
        {"no ornament", [](M11ViewportCell &c, M11GameView &) { c.wall_ornament_ordinal = -1; }},
        {"not a wall", [](M11ViewportCell &c, M11GameView &) { c.element = TK1_ELEMENT_CORRIDOR; }},
        {"not sampled", [](M11ViewportCell &c, M11GameView &) { c.sampled = 0; }},
        {"lists unread", [](M11ViewportCell &, M11GameView &view) { view.ornament_cache[0].lists_valid = 0; }},
    };
    for (const Case &c : cases) {
        FountainView g;
        c.change(g.front, g.v());
        EXPECT_EQ(m11_tk1_apply_fountain_click(&g.v(), &g.front), 0) << c.name;
        EXPECT_EQ(g.v().world.party.champions[0].water, 100) << c.name;
    }
    EXPECT_EQ(m11_tk1_apply_fountain_click(&v, nullptr), 0);
    EXPECT_EQ(m11_tk1_apply_fountain_click(nullptr, &f.front), 0);
}

// The party at (1,1) facing north, before the wall (1,0); the wall's
// sensors are placed on its south face (side 2), the one the party sees.
// The fixture's door at (3,1) is the target of the remote sensors. A sword
// and a second weapon to hold, and a mace lying on the wall for the
// exchanger.
struct WallView {
    static constexpr int kWallX = 1, kWallY = 0, kSide = 2;
    gktest::StandardDungeon s = gktest::make_standard_dungeon();
    uint16_t sword = 0, dagger = 0, mace = 0;
    std::vector<uint16_t> sensors;
    std::unique_ptr<gktest::HandGameView> hv;

    // Sensors in chain order; a data word of -1 is replaced by the sword's
    // icon, once the world knows it.
    explicit WallView(std::vector<gktest::SensorFields> fields, bool mace_on_wall = false) {
        sword = s.builder.add_weapon({.type = 8});
        dagger = s.builder.add_weapon({.type = 2});
        const uint16_t mace_record = s.builder.add_weapon({.type = 24});
        for (const gktest::SensorFields &f : fields)
            sensors.push_back(s.builder.place(s.builder.add_sensor(f), 0, kWallX, kWallY, kSide));
        mace = mace_on_wall ? s.builder.place(mace_record, 0, kWallX, kWallY, kSide) : mace_record;
        hv = std::make_unique<gktest::HandGameView>(s.builder);
        hv->add_champion(0, "ALDA");
        v().world.party.direction = 0;
        for (size_t i = 0; i < fields.size(); ++i)
            if (fields[i].data == -1) things().sensors[tk1_thing_index(sensors[i])].data = (uint16_t)icon(sword);
    }
    M11GameView &v() { return *hv->get(); }
    Tk1DungeonThings &things() { return *v().world.dungeon_things; }
    int32_t icon(uint16_t thing) { return tk1_v1_dungeon_get_object_icon_index_pc34(&things(), thing, 0); }
    void hold(uint16_t thing) { ASSERT_EQ(TK1_V1_M11Runtime_SetLeaderHandObjectPc34Compat(&v(), thing), 1); }
    int click() {
        M11ViewportCell front{};
        EXPECT_EQ(m11_sample_viewport_cell(&v(), 1, 0, &front), 1);
        return m11_c080_process_front_wall_sensor_click(&v(), &front);
    }
    // The thing as the wall's chain holds it (with its side), else 0xFFFF.
    uint16_t on_wall(uint16_t thing) {
        uint16_t t = m11_square_chain_head(&v().world, 0, kWallX, kWallY);
        for (int n = 0; n < 64 && t < 0xFFFE; ++n, t = F0512_DUNGEON_GetThingNext_Compat(&things(), t))
            if ((t & 0x3FFF) == (thing & 0x3FFF)) return t;
        return 0xFFFF;
    }
    uint32_t events() const { return hv->view->world.timeline.count; }
    uint16_t held() const { return hv->view->leader_hand_present ? hv->view->leader_hand_thing : 0xFFFF; }
};

constexpr int kToggle = 2;
gktest::SensorFields button() {
    return {.type = 1, .effect = kToggle, .target_x = 3, .target_y = 1};
}

TEST(WallSensorClicks, AButtonSendsItsEffectToTheDoor) {
    WallView w({button()});
    EXPECT_EQ(w.click(), 1);
    EXPECT_STREQ(w.v().status_title, "WALL");
    EXPECT_STREQ(w.v().status_message, "SENSOR ACTIVATED");
    // The door's animation is on the timeline.
    EXPECT_EQ(w.events(), 1u);
    // The same press through the dungeon view's front-wall zone.
    WallView zone({button()});
    EXPECT_EQ(m11_process_v1_c080_click(&zone.v(), 110, 80), 1);
    EXPECT_EQ(zone.events(), 1u);

    // Facing an open square, nothing is pressed: the floor plate at (2,1)
    // is not a wall button.
    WallView open({button()});
    open.v().world.party.direction = 1;
    EXPECT_EQ(open.click(), 0);
    EXPECT_EQ(m11_process_v1_c080_click(&open.v(), 110, 80), 0);
    EXPECT_EQ(open.events(), 0u);
}

TEST(WallSensorClicks, AOnceOnlySensorGoesDark) {
    WallView w({{.type = 1, .once_only = true, .effect = kToggle, .target_x = 3, .target_y = 1}});
    EXPECT_EQ(w.click(), 1);
    EXPECT_EQ(w.things().sensors[tk1_thing_index(w.sensors[0])].sensor_type, 0);
    EXPECT_EQ(w.click(), 0);
    EXPECT_EQ(w.events(), 1u);
}

TEST(WallSensorClicks, AKeyholeTakesOnlyItsKey) {
    struct Case {
        const char *name;
        int type;        // 4 keyhole, 17 keyhole that goes away with its key
        int hold;        // 0 nothing, 1 the key (the sword), 2 another weapon
        int result;
    } cases[] = {
        {"the key", 4, 1, 1},
        {"another object", 4, 2, 0},
        {"an empty hand", 4, 0, 0},
        {"the key, and the keyhole goes", 17, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WallView w({{.type = c.type, .data = -1, .effect = kToggle, .target_x = 3, .target_y = 1}});
        const uint16_t held = c.hold == 1 ? w.sword : c.hold == 2 ? w.dagger : 0xFFFF;
        if (held != 0xFFFF) w.hold(held);
        EXPECT_EQ(w.click(), c.result);
        EXPECT_EQ(w.events(), (uint32_t)c.result);
        if (!c.result) {
            EXPECT_EQ(w.held(), held);
            continue;
        }
        // The key is used up: out of the hand, its record free again.
        EXPECT_EQ(w.held(), 0xFFFF);
        EXPECT_EQ(w.things().weapons[tk1_thing_index(w.sword)].link, 0xFFFF);
        EXPECT_EQ(w.on_wall(w.sensors[0]) != 0xFFFF, c.type == 4);
    }
}

TEST(WallSensorClicks, AnAlcoveStoresItsObjectAndGivesItBack) {
    WallView w({{.type = 13, .data = -1, .effect = kToggle, .target_x = 3, .target_y = 1}});
    w.hold(w.dagger);
    EXPECT_EQ(w.click(), 0);  // not the object it keeps
    EXPECT_EQ(w.held(), w.dagger);
    TK1_V1_M11Runtime_ClearLeaderHandObjectPc34Compat(&w.v());
    EXPECT_EQ(w.click(), 0);  // empty, and nothing to give
    w.hold(w.sword);
    EXPECT_EQ(w.click(), 1);
    EXPECT_EQ(w.held(), 0xFFFF);
    EXPECT_EQ(w.on_wall(w.sword), (uint16_t)(w.sword | (WallView::kSide << 14)));
    EXPECT_EQ(w.events(), 1u);  // and its door moves
    w.hold(w.dagger);
    EXPECT_EQ(w.click(), 0);  // full: a second object is not taken
    TK1_V1_M11Runtime_ClearLeaderHandObjectPc34Compat(&w.v());
    EXPECT_EQ(w.click(), 1);
    EXPECT_EQ(w.held(), (uint16_t)(w.sword | (WallView::kSide << 14)));
    EXPECT_EQ(w.on_wall(w.sword), 0xFFFF);
}

TEST(WallSensorClicks, AnExchangerSwapsTheHeldObjectOrNothingMoves) {
    WallView w({{.type = 16, .data = -1, .local_effect = true}}, true);
    ASSERT_NE(w.on_wall(w.mace), 0xFFFF);
    w.hold(w.sword);
    EXPECT_EQ(w.click(), 1);
    EXPECT_EQ(w.held() & 0x3FFF, w.mace & 0x3FFF);
    EXPECT_EQ(w.on_wall(w.sword), (uint16_t)(w.sword | (WallView::kSide << 14)));
    EXPECT_EQ(w.on_wall(w.mace), 0xFFFF);

    // An object the wall cannot hold (no such record): the mace stays where
    // it lay and the hand keeps what it held.
    WallView u({{.type = 16, .data = -1, .local_effect = true}}, true);
    const uint16_t phantom = (uint16_t)((5 << 10) | 900);
    u.hold(phantom);
    u.v().leader_hand_icon = u.icon(u.sword);
    const uint16_t before = u.on_wall(u.mace);
    u.click();
    EXPECT_EQ(u.held(), phantom);
    EXPECT_EQ(u.on_wall(u.mace), before);
    EXPECT_EQ(u.on_wall(phantom), 0xFFFF);
}

TEST(WallSensorClicks, AGeneratorGivesANewObjectToAnEmptyHand) {
    // Object code 32 makes a weapon of type 8 from a free record.
    WallView w({{.type = 12, .data = 32, .effect = kToggle, .target_x = 3, .target_y = 1}});
    EXPECT_EQ(w.click(), 1);
    ASSERT_NE(w.held(), 0xFFFF);
    EXPECT_EQ(tk1_thing_type(w.held()), 5);
    EXPECT_EQ(w.things().weapons[tk1_thing_index(w.held())].type, 8);
    const uint16_t first = w.held();
    EXPECT_EQ(w.click(), 0);  // a full hand takes nothing
    EXPECT_EQ(w.held(), first);
}

// The standard fixture's mirror text on the wall (0,2) made a champion
// mirror, seen from (1,2) facing west.
void mirror_in_front(gktest::StandardDungeon &d) {
    d.builder.place(d.builder.add_sensor({.type = 127, .data = 0}), 0, gktest::StandardDungeon::kMirrorX,
                    gktest::StandardDungeon::kMirrorY, 1);
    d.builder.set_party(1, 2, 3);
}

TEST(WallSensorClicks, AMirrorSelectsItsChampionWithoutItsPicture) {
    gktest::FixtureGameView f({.edit = mirror_in_front});
    ASSERT_EQ(f.started, 1);
    M11GameView &v = f.view();
    M11ViewportCell front{};
    ASSERT_EQ(m11_sample_viewport_cell(&v, 1, 0, &front), 1);
    // Whether or not the mirror was drawn, the wall's own sensor answers.
    EXPECT_EQ(m11_c080_process_front_wall_sensor_click(&v, &front), 1);
    EXPECT_EQ(v.mirror_candidate_pending, 1);
    EXPECT_EQ(v.hall_candidate_ordinal, 0);
    EXPECT_EQ(v.world.party.champion_count, 1);
    EXPECT_EQ(std::memcmp(v.world.party.champions[0].name, "HALDOR", 6), 0);
    EXPECT_STREQ(v.status_message, "RESURRECT OR REINCARNATE");
    // A second click while the candidate waits selects nothing more.
    EXPECT_EQ(m11_c080_process_front_wall_sensor_click(&v, &front), 0);
    EXPECT_EQ(v.world.party.champion_count, 1);
}

}  // namespace
