// The fountain on the wall in front of a view assembled over the standard
// fixture, with a waterskin, an empty flask and a sword to hold. The front
// cell is given as the sampler would give it and the map's wall ornament
// list as the ornament cache would hold it.
#include "viewport_click_effects_m11.h"

#include <gtest/gtest.h>

#include "dungeon_builder.h"
#include "game_view_m11.h"
#include "hand_game_view.h"
#include "leader_hand_m11.h"
#include "tk1_coord_tables.h"
#include "tk1_dungeon_header.h"
#include "tk1_dungeon_things.h"
#include "viewport_cell_m11.h"

namespace {

// Sets up the state in which a click on the front wall reaches the fountain. The things must be
// added to `s.builder` before the view is made from it, which is why the view sits behind a
// pointer filled in the constructor body. The champion starts with 100 water so that a drink
// shows.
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
        // Each entry is first marked as unused with -1, then two ornaments are filled in: an
        // ordinary 12 and the fountain's own number.
        for (int32_t &w : cache.wall) w = -1;
        cache.wall[0] = 12;
        cache.wall[1] = tk1_v1_g0193_get_pc34(0);
        front.sampled = 1;
        front.element = TK1_ELEMENT_WALL;
        // Ordinals start at 1, so 2 means wall[1], the entry with the fountain.
        front.wall_ornament_ordinal = 2;
    }
    M11GameView &v() { return *hv->get(); }
    Tk1DungeonThings &things() { return *v().world.dungeon_things; }
    // Puts the thing in the leader's hand, clicks the fountain and returns what the click
    // reported. The thing stays in the hand afterwards.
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

    // Set back to 100 so that the check after the filling can tell whether the click also gave the
    // champion a drink.
    v.world.party.champions[0].water = 100;
    const int16_t load = v.world.party.champions[0].load;
    EXPECT_EQ(f.fill(f.flask), 1);
    EXPECT_STREQ(v.status_message, "FLASK FILLED WITH WATER");
    const int32_t flask = tk1_thing_index(f.flask);
    EXPECT_EQ(f.things().potions[flask].type, 15);
    // The change has to reach the stored record as well as the decoded one, or the two would
    // disagree. The potion type is the low seven bits of byte 3.
    EXPECT_EQ(tk1_thing_stored_record(&f.things(), TK1_THING_POTION, flask)[3] & 0x7F, 15);
    EXPECT_EQ(v.world.party.champions[0].water, 100);  // filling is not drinking
    EXPECT_GE(v.world.party.champions[0].load, load);  // water weighs something
    // The flask changes its type in place, so the hand goes on holding the same thing.
    EXPECT_EQ(v.leader_hand_thing, f.flask);

    // The hand still holds the flask here; `fill` replaces it with the waterskin.
    EXPECT_EQ(f.fill(f.waterskin), 1);
    EXPECT_STREQ(v.status_message, "CONTAINER FILLED");
    const int32_t skin = tk1_thing_index(f.waterskin);
    EXPECT_EQ(f.things().junk[skin].charge_count, 3);
    // The charge count sits in the top two bits of byte 3, so a full 3 is the most the record can
    // hold.
    EXPECT_EQ(tk1_thing_stored_record(&f.things(), TK1_THING_JUNK, skin)[3] >> 6, 3);
}

TEST(FountainClicks, OtherObjectsAndOtherWallsLeaveEverythingAsItWas) {
    FountainView f;
    M11GameView &v = f.v();
    EXPECT_EQ(f.fill(f.sword), 0);
    EXPECT_EQ(v.leader_hand_thing, f.sword);
    // Empties the hand, so the last two calls are made in the state in which a good click would
    // have drunk.
    TK1_V1_M11Runtime_ClearLeaderHandObjectPc34Compat(&v);

    // Each row spoils one condition of a view that would otherwise accept the click. Ordinal 1
    // finds wall[0], which is 12 and not the fountain, and ordinal 5 finds wall[4], which is still
    // -1.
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
        // Built anew with an empty hand, so a click accepted by mistake would drink and move the
        // water away from 100.
        FountainView g;
        c.change(g.front, g.v());
        EXPECT_EQ(m11_tk1_apply_fountain_click(&g.v(), &g.front), 0) << c.name;
        EXPECT_EQ(g.v().world.party.champions[0].water, 100) << c.name;
    }
    EXPECT_EQ(m11_tk1_apply_fountain_click(&v, nullptr), 0);
    EXPECT_EQ(m11_tk1_apply_fountain_click(nullptr, &f.front), 0);
}

}  // namespace
