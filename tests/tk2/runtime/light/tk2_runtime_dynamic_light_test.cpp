// A dark map's light level over a committed new game of the synthetic FM
// Towns edition, drawing from graphics of our own whose sets let the level
// be computed and whose weapon class is a light source: the party stands
// on map 1, made dark by its light term, with a burning weapon (a torch) in
// the champion's hand.
#include "tk2/runtime/light/tk2_runtime_dynamic_light.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "shared/core/gk_fnv.h"
#include "support/tk2_committed_game.h"
#include "tk2/runtime/tk2_v1_creature_ai_table.h"
#include "support/tk2_dungeon_writer.h"
#include "support/tk2_graphics_writer.h"
#include "support/tk2_loaded_dungeon.h"
#include "support/tk2_scene_graphics.h"
#include "support/tk2_synthetic_edition.h"
#include "tk2/data/tk2_v1_record_pool.h"
#include "tk2/runtime/party/tk2_v1_runtime_party_ops.h"
#include "tk2/runtime/tk2_v1_wield_attack.h"

namespace {

constexpr int kMap = 1, kX = 4, kY = 5, kDarkTerm = 3;

struct Game {
    gktest::Tk2CommittedGame g;
    uint16_t torch = 0;
    bool ok = false;

    // `compute` sets the scene flags' bit that lets the level be computed.
    // `reach` >= 0 gives the map's graphics set the light walk's reach.
    explicit Game(bool compute = true, int charges = 15, int reach = -1) {
        if (!g.ok) return;
        Tk2Runtime &rt = g_tk2_runtime;
        for (int i = 0; i < 1024 && !torch; ++i)
            if (tk2_v1_record_pool_address(&rt.pools, 5 << 10 | i)) torch = (uint16_t)(5 << 10 | i);
        if (!torch) return;
        uint8_t *record = tk2_v1_record_pool_address_mut(&rt.pools, torch);
        const uint16_t word = tk2_v1_record_pool_read_word(&rt.pools, record + 2);
        tk2_v1_record_pool_write_word(&rt.pools, record + 2, (uint16_t)((word & ~0x3C00u) | charges << 10));
        const int cls1 = tk2_runtime_attack_cls1(&rt, torch), cls2 = tk2_runtime_attack_cls2(&rt, torch);
        if (cls1 == 255 || cls2 == 255) return;

        // Map 1's light term makes it dark.
        Tk2Dungeon *d = g.dungeon();
        uint8_t *descriptor = d->image + 44 + 16 * kMap + 12;
        tk2_v1_dungeon_write_record_u16(
            d, descriptor, (uint16_t)((tk2_v1_dungeon_read_record_u16(d, descriptor) & 0x0FFF) | kDarkTerm << 12));

        gktest::Tk2SceneGraphics s;
        if (compute) s.word101_value |= 0x10;
        s.wall_subs = gktest::Tk2SceneGraphics::standing_walls();
        gktest::Tk2GraphicsWriter w(5, false);
        w.add({1, 0, 4, 0}, gktest::tk2_rect_table(s.rect_rows(), false));
        s.write_parts(w, {0, 1, 2, 3});
        w.add_word((uint8_t)cls1, (uint8_t)cls2, 0, 0x10);  // a light source
        if (reach >= 0) {
            const int style = tk2_v1_dungeon_get_map_graphics_style(d, kMap);
            if (style < 0) return;
            w.add_word(8, (uint8_t)style, 109, (uint16_t)reach);
        }
        if (g.draw_from(w.bytes()) != 1) return;
        rt.party.champions[0].items[0] = torch;
        rt.hands.leader_hand_link = -1;
        ok = place();
    }
    bool place() {
        g.position.map = kMap;
        g.position.x = kX;
        g.position.y = kY;
        g_tk2_runtime.current_map = kMap;
        g_tk2_runtime.outdoor = 0;
        tk2_runtime_refresh_map_transition_context(&g_tk2_runtime);
        return g_tk2_runtime.scene.ready == 1;
    }
};

}  // namespace

// The torch outshines every level's need: the brightest level. Without it
// the map is as dark as it gets, and its light receipt says so.
TEST(Tk2RuntimeDynamicLight, TheTorchLightsTheDarkMap) {
    Game game;
    ASSERT_TRUE(game.ok);
    Tk2Runtime &rt = g_tk2_runtime;
    ASSERT_TRUE(rt.light_descriptor.lit);
    const Tk2MapLightReceipt lit = rt.light_receipt;
    ASSERT_TRUE(lit.valid);
    EXPECT_EQ(lit.level, 0);
    EXPECT_EQ(lit.mode, 1);

    rt.party.champions[0].items[0] = 0xFFFF;
    ASSERT_EQ(tk2_runtime_refresh_gdat_scene_control(&rt), 1);
    ASSERT_TRUE(rt.light_receipt.valid);
    EXPECT_EQ(rt.light_receipt.level, 5);
    EXPECT_NE(rt.light_receipt.check_value, lit.check_value);

    // Back in the hand: the same receipt as before.
    rt.party.champions[0].items[0] = game.torch;
    ASSERT_EQ(tk2_runtime_refresh_gdat_scene_control(&rt), 1);
    EXPECT_EQ(rt.light_receipt.level, 0);
    EXPECT_EQ(rt.light_receipt.check_value, lit.check_value);
}

// A torch burnt down to a few charges gives less light; the magical light
// of spells adds to it.
TEST(Tk2RuntimeDynamicLight, ChargesAndMagicalLight) {
    struct Case {
        const char *name;
        int charges;
        uint16_t magical_light;
        int level;
    };
    const Case cases[] = {
        {"a fresh torch", 15, 0, 0},    // 100 over 99
        {"six charges", 6, 0, 3},       // 46: over 25, not over 50
        {"one charge", 1, 0, 4},        // 5: over 1 only
        {"burnt out", 0, 0, 5},         // nothing
        {"burnt out, under a light spell", 0, 60, 2},  // 60 over 50, not over 75
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Game game(true, c.charges);
        ASSERT_TRUE(game.ok);
        g_tk2_runtime.control.light_total = c.magical_light;
        ASSERT_EQ(tk2_runtime_refresh_gdat_scene_control(&g_tk2_runtime), 1);
        EXPECT_EQ(g_tk2_runtime.light_receipt.level, c.level);
    }
}

// What keeps the level from being computed leaves the receipt as it was.
TEST(Tk2RuntimeDynamicLight, WithoutALevelTheReceiptStays) {
    Game game;
    ASSERT_TRUE(game.ok);
    Tk2Runtime &rt = g_tk2_runtime;
    const Tk2MapLightReceipt before = rt.light_receipt;
    ASSERT_TRUE(before.valid);
    rt.party.champions[0].items[0] = 0xFFFF;  // the level would change
    const uint32_t flags = rt.scene_words.word101;

    rt.party.champion_count = 5;  // a party of five
    EXPECT_EQ(tk2_runtime_recalc_dynamic_light(&rt, flags, 0, 0), 0);
    rt.party.champion_count = 1;
    EXPECT_EQ(tk2_runtime_recalc_dynamic_light(&rt, flags & ~0x10u, 0, 0), 0);  // scene flags without bit 4
    EXPECT_EQ(tk2_runtime_recalc_dynamic_light(&rt, flags, 0x10000, 0), 0);    // a scene value past 16 bits
    rt.control.party_ready = 0;
    EXPECT_EQ(tk2_runtime_recalc_dynamic_light(&rt, flags, 0, 0), 0);
    rt.control.party_ready = 1;
    // A champion whose hand item cannot be classed fails the computation.
    rt.party.champions[0].items[1] = 5 << 10 | 1023;  // no such record
    EXPECT_EQ(tk2_runtime_recalc_dynamic_light(&rt, flags, 0, 0), 0);
    EXPECT_EQ(memcmp(&rt.light_receipt, &before, sizeof before), 0);
    rt.party.champions[0].items[1] = 0xFFFF;
    EXPECT_EQ(tk2_runtime_recalc_dynamic_light(&rt, flags, 0, 0), 1);
    EXPECT_EQ(rt.light_receipt.level, 5);
    // The scene values key the receipt.
    const uint32_t check = rt.light_receipt.check_value;
    EXPECT_EQ(tk2_runtime_recalc_dynamic_light(&rt, flags, 7, 0), 1);
    EXPECT_NE(rt.light_receipt.check_value, check);
}

// Graphics whose scene flags do not let the level be computed leave the
// dark map at the level its term gives; the level routine's map question.
TEST(Tk2RuntimeDynamicLight, TheFixedLevelAndTheMapByte) {
    Game game(false);
    ASSERT_TRUE(game.ok);
    Tk2Runtime &rt = g_tk2_runtime;
    EXPECT_EQ(rt.light_receipt.level, kDarkTerm);
    Tk2DynamicLightContext c{};
    c.rt = &rt;
    c.ok = 1;
    EXPECT_EQ(tk2_runtime_light_map_byte(&c, kMap, 13), kDarkTerm << 4);
    EXPECT_EQ(c.ok, 1);
    EXPECT_EQ(tk2_runtime_light_map_byte(&c, kMap, 12), 0);
    EXPECT_EQ(c.ok, 0);
    c.ok = 1;
    EXPECT_EQ(tk2_runtime_light_map_byte(&c, 0, 13), 0);  // not the current map
    EXPECT_EQ(c.ok, 0);
}

// The level routine's questions one by one: what they answer and which of
// them fail the computation.
TEST(Tk2RuntimeDynamicLight, Callbacks) {
    Game game;
    ASSERT_TRUE(game.ok);
    Tk2Runtime &rt = g_tk2_runtime;
    Tk2DynamicLightContext c{};
    c.rt = &rt;
    c.ok = 1;
    c.light_input1 = 11;
    c.light_input2 = 2;
    struct Case {
        const char *name;
        std::function<int()> ask;
        int expected;
        int ok;
    };
    const int style = rt.graphics_style;
    const uint16_t torch = game.torch;
    const Case cases[] = {
        {"hero count", [&] { return tk2_runtime_light_hero_count(&c); }, 1, 1},
        {"the torch hand", [&] { return tk2_runtime_light_hero_item(&c, 0, 0); }, torch, 1},
        {"a third hand", [&] { return tk2_runtime_light_hero_item(&c, 0, 2); }, -1, 0},
        {"a champion not there", [&] { return tk2_runtime_light_hero_item(&c, 1, 0); }, -1, 0},
        {"the torch's light flag", [&] { return tk2_runtime_light_dbspec(&c, torch, 0); }, 0x10, 1},
        {"an entry it lacks", [&] { return tk2_runtime_light_dbspec(&c, torch, 1); }, 0, 1},
        {"no item", [&] { return tk2_runtime_light_dbspec(&c, 0xFFFF, 0); }, 0, 1},
        {"the torch's charges", [&] { return tk2_runtime_light_charge(&c, torch, 0); }, 15, 1},
        {"charges with a flag", [&] { return tk2_runtime_light_charge(&c, torch, 1); }, 0, 0},
        {"light gathered", [&] { return tk2_runtime_light_gdat(&c, 8, style, 11, 103); }, 11, 1},
        {"darkness gathered", [&] { return tk2_runtime_light_gdat(&c, 8, style, 11, 104); }, 2, 1},
        {"another entry", [&] { return tk2_runtime_light_gdat(&c, 8, style, 11, 105); }, 0, 0},
        {"another set", [&] { return tk2_runtime_light_gdat(&c, 8, style + 1, 11, 103); }, 0, 0},
    };
    for (const Case &k : cases) {
        c.ok = 1;
        EXPECT_EQ(k.ask(), k.expected) << k.name;
        EXPECT_EQ(c.ok, k.ok) << k.name;
    }
}

// The identity of what the light was worked out from: each of its hashes
// changes with its own inputs only, and the sixth with any of them.
TEST(Tk2RuntimeDynamicLight, LightSourceIdentity) {
    Game game;
    ASSERT_TRUE(game.ok);
    Tk2Runtime &rt = g_tk2_runtime;
    auto identity = [] {
        Tk2LightSourceIdentity id{};
        uint8_t bytes[64];
        std::memset(&id, 0xAA, sizeof id);
        const int valid = tk2_v1_runtime_light_source_identity(bytes);
        std::memcpy(&id, bytes, sizeof id);
        EXPECT_EQ((uint32_t)valid, id.valid);
        return id;
    };
    const Tk2LightSourceIdentity first = identity();
    ASSERT_EQ(first.valid, 1u);
    for (int i = 0; i < 6; ++i) EXPECT_NE(first.hash[i], 0u) << i;
    const Tk2LightSourceIdentity again = identity();
    EXPECT_EQ(memcmp(&again, &first, sizeof first), 0) << "the same inputs, the same identity";

    struct Case {
        const char *name;
        std::function<void()> change, undo;
        int hash;  // the one that changes besides the sixth
    };
    uint8_t *record = tk2_v1_record_pool_address_mut(&rt.pools, game.torch);
    const Case cases[] = {
        {"the torch leaves the hand", [&] { rt.party.champions[0].items[0] = 0xFFFF; },
         [&] { rt.party.champions[0].items[0] = game.torch; }, 4},
        {"a light spell", [&] { rt.control.light_total = 20; }, [&] { rt.control.light_total = 0; }, 4},
        {"a record changes", [&] { record[3] ^= 1; }, [&] { record[3] ^= 1; }, 2},
        {"the party turns", [&] { game.g.position.facing ^= 1; }, [&] { game.g.position.facing ^= 1; }, 0},
        {"a square changes", [&] { game.g.dungeon()->image[game.g.dungeon()->size - 1] ^= 1; },
         [&] { game.g.dungeon()->image[game.g.dungeon()->size - 1] ^= 1; }, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        const Tk2LightSourceIdentity changed = identity();
        c.undo();
        ASSERT_EQ(changed.valid, 1u);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(changed.hash[i] != first.hash[i], i == c.hash) << i;
        EXPECT_NE(changed.hash[5], first.hash[5]);
    }

    // Refused: the party on another map than the runtime's, or no scene.
    game.g.position.map = 0;
    EXPECT_EQ(identity().valid, 0u);
    const Tk2LightSourceIdentity none = identity();
    for (const uint64_t h : none.hash) EXPECT_EQ(h, 0u);
    game.g.position.map = kMap;
    rt.scene.ready = 0;
    EXPECT_EQ(identity().valid, 0u);
    rt.scene.ready = 1;
    EXPECT_EQ(identity().valid, 1u);

    // The fold is the 32-bit hash of the identity's bytes, low byte first.
    const uint8_t bytes[8] = {0x21, 0x43, 0x65, 0x87, 0xA9, 0xCB, 0xED, 0x0F};
    uint32_t h = 0x811C9DC5u;
    for (const uint8_t b : bytes) h = gk_fnv1a32_byte(h, b);
    EXPECT_EQ(tk2_v1_light_source_identity_fold(0x0FEDCBA987654321ull), h);
}

// The synthetic edition's own dark map (map 6) and the torch lying on it,
// with the edition's own graphics: in the dark without the torch, at the
// brightest with it in hand.
TEST(Tk2RuntimeDynamicLight, TheSyntheticEditionsDarkMapAndTorch) {
    gktest::Tk2CommittedGame g;
    ASSERT_TRUE(g.ok);
    const gktest::Tk2EditionPlaces at;
    constexpr int kDark = 6;
    Tk2Runtime &rt = g_tk2_runtime;
    const int torch = tk2_v1_dungeon_get_first_thing(g.dungeon(), kDark, at.torch_x, at.torch_y);
    ASSERT_EQ(torch >> 10 & 15, 5) << "the torch on its square";
    g.position = {at.torch_x - 1, at.torch_y, 1, kDark, 0, 0, nullptr};
    rt.current_map = kDark;
    rt.outdoor = 0;
    tk2_runtime_refresh_map_transition_context(&rt);
    ASSERT_EQ(rt.scene.ready, 1);
    ASSERT_TRUE(rt.light_descriptor.lit);
    EXPECT_EQ(rt.light_descriptor.light_term, at.dark_term);
    ASSERT_TRUE(rt.light_receipt.valid);
    EXPECT_EQ(rt.light_receipt.level, 5);
    const uint32_t dark = rt.light_receipt.check_value;

    rt.party.champions[0].items[0] = (uint16_t)torch;
    ASSERT_EQ(tk2_runtime_refresh_gdat_scene_control(&rt), 1);
    EXPECT_EQ(rt.light_receipt.level, 0);
    EXPECT_NE(rt.light_receipt.check_value, dark);
}

// In play on the synthetic edition's dark map the level follows every step
// and turn: a torch taken up, the same torch dropped and a light spell each
// show at the party's next turn or step, not only on the next map.
TEST(Tk2RuntimeDynamicLight, StepsAndTurnsShowTheTorchAndTheSpell) {
    gktest::Tk2CommittedGame g;
    ASSERT_TRUE(g.ok);
    const gktest::Tk2EditionPlaces at;
    constexpr int kDark = 6;
    Tk2Runtime &rt = g_tk2_runtime;
    const int torch = tk2_v1_dungeon_get_first_thing(g.dungeon(), kDark, at.torch_x, at.torch_y);
    ASSERT_EQ(torch >> 10 & 15, 5) << "the torch on its square";
    ASSERT_EQ(tk2_v1_runtime_set_position(kDark, at.torch_x - 1, at.torch_y, 0), 0);
    ASSERT_EQ(rt.scene.ready, 1);
    ASSERT_TRUE(rt.light_receipt.valid);
    EXPECT_EQ(rt.light_receipt.level, 5) << "in the dark";

    rt.party.champions[0].items[0] = (uint16_t)torch;
    EXPECT_EQ(rt.light_receipt.level, 5) << "taken up, not yet seen";
    ASSERT_EQ(tk2_v1_runtime_turn(1), 0);
    EXPECT_EQ(rt.light_receipt.level, 0) << "the turn after it";

    rt.party.champions[0].items[0] = 0xFFFF;
    rt.move_cooldown = 0;
    std::memset(rt.control.movement_snapshot, 0, 6);
    ASSERT_EQ(tk2_v1_runtime_move(1), 0);
    ASSERT_EQ(g.position.x, at.torch_x) << "a step east, facing as before";
    EXPECT_EQ(g.position.facing, 1);
    EXPECT_EQ(rt.light_receipt.level, 5) << "dropped: the step after it";

    rt.control.light_total = 60;
    ASSERT_EQ(tk2_v1_runtime_turn(-1), 0);
    EXPECT_EQ(rt.light_receipt.level, 2) << "a light spell: the turn after it";
}

namespace {

// A row of five squares on map 0 (walls around), the party on (1, 1); the
// square east of it, (2, 1), is what each case makes of it.
struct WalkRow {
    gktest::Tk2DungeonWriter w;
    std::unique_ptr<gktest::Tk2Loaded> loaded;
    Tk2PartyPosition position{1, 1, 1, 0, 0, 0, nullptr};
    Tk2BootProfile profile{};
    explicit WalkRow(const std::function<void(gktest::Tk2DungeonWriter &)> &east, bool party_east) {
        tk2_v1_runtime_init(nullptr);
        w.add_map({.width = 5, .height = 3});
        for (int x = 1; x < 4; ++x) w.set_square(0, x, 1, gktest::kTk2Floor);
        east(w);
        w.set_party(1, 1, 1);
        loaded = std::make_unique<gktest::Tk2Loaded>(w.bytes(gktest::Tk2DungeonLayout::Plain));
        if (party_east) position.x = 2;
        profile.dungeon = loaded->get();
        profile.position = &position;
        g_tk2_runtime.profile = &profile;
    }
    ~WalkRow() { tk2_v1_runtime_init(nullptr); }
};

}  // namespace

// The wide light walk's step east from (1, 1): what each square answers,
// and whether the light goes on to it. A door or a creature square asks its
// admission, and only an answer of 0 (the party stands there) stops the
// light; -1 (the rule does not apply) lets it on.
TEST(Tk2RuntimeDynamicLight, WideWalkStepsAndTheirAdmissions) {
    using W = gktest::Tk2DungeonWriter;
    struct Case {
        const char *name;
        std::function<void(W &)> east;
        bool party_east;
        int from_x;
        int answer;
        bool goes_on;
    };
    const Case cases[] = {
        {"off the map", [](W &) {}, false, 4, 1, false},
        {"a bare wall", [](W &w) { w.set_square(0, 2, 1, gktest::kTk2Wall); }, false, 1, 2, true},
        {"a wall holding a thing",
         [](W &w) {
             w.set_square(0, 2, 1, gktest::kTk2Wall);
             w.place(w.add_record(5, {1}), 0, 2, 1);
         },
         false, 1, 3, false},
        {"outside", [](W &w) { w.set_square(0, 2, 1, gktest::kTk2Outside); }, false, 1, 5, false},
        {"a door the party is not on",
         [](W &w) {
             w.set_square(0, 2, 1, gktest::kTk2Door, 4);
             w.place(w.add_record(0, {0}), 0, 2, 1);
         },
         false, 1, 6, true},
        {"a door the party stands on",
         [](W &w) {
             w.set_square(0, 2, 1, gktest::kTk2Door, 4);
             w.place(w.add_record(0, {0}), 0, 2, 1);
         },
         true, 1, 6, false},
        {"a door the rule does not apply to (two things)",
         [](W &w) {
             w.set_square(0, 2, 1, gktest::kTk2Door, 4);
             w.place(w.add_record(0, {0}), 0, 2, 1);
             w.place(w.add_record(5, {1}), 0, 2, 1);
         },
         true, 1, 6, true},
        {"a bare corridor", [](W &) {}, false, 1, 13, true},
        {"a creature the party is not beside",
         [](W &w) { w.place(w.add_record(4, {0xFFFE, 0xFFFE, 0xFF03, 10, 0, 0, 0}), 0, 2, 1); }, false, 1, 13,
         true},
        {"a creature on the party's square",
         [](W &w) { w.place(w.add_record(4, {0xFFFE, 0xFFFE, 0xFF03, 10, 0, 0, 0}), 0, 2, 1); }, true, 1, 14,
         false},
        {"an item where no creature is asked", [](W &w) { w.place(w.add_record(5, {1}), 0, 2, 1); }, true, 1, 13,
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WalkRow row(c.east, c.party_east);
        Tk2LightWalkContext walk{};
        walk.rt = &g_tk2_runtime;
        int32_t out[6] = {7, 7, 7, 7, 7, 7};
        EXPECT_EQ(tk2_runtime_light_mode8_step(&walk, 0, c.from_x, 1, 1, 0, out), c.answer);
        if (c.goes_on) {
            EXPECT_EQ(std::vector<int32_t>(out, out + 3), (std::vector<int32_t>{0, c.from_x + 1, 1}));
        } else {
            EXPECT_EQ(out[0], -1);
        }
        EXPECT_EQ(out[3], -1) << "no teleporter";
    }
    Tk2LightWalkContext none{};
    int32_t out[6];
    EXPECT_EQ(tk2_runtime_light_mode8_step(&none, 0, 1, 1, 1, 0, out), -1);
}

// The radius walk's step east from (1, 1), as the wide walk's: what each
// square answers and whether the light goes on to it. The squares the
// tile rule closes (stairs, doors) stop it; each other class asks its
// admission, which stops the light only on the party's own square.
TEST(Tk2RuntimeDynamicLight, RadiusWalkStepsAndTheirAdmissions) {
    using W = gktest::Tk2DungeonWriter;
    struct Case {
        const char *name;
        std::function<void(W &)> east;
        bool party_east;
        int from_x;
        int answer;
        bool goes_on;
    };
    const Case cases[] = {
        {"off the map", [](W &) {}, false, 4, 19, false},
        {"stairs", [](W &w) { w.set_square(0, 2, 1, gktest::kTk2Stairs); }, false, 1, 18, false},
        {"a door", [](W &w) { w.set_square(0, 2, 1, gktest::kTk2Door, 4); }, false, 1, 18, false},
        {"a bare wall", [](W &w) { w.set_square(0, 2, 1, gktest::kTk2Wall); }, false, 1, 21, true},
        {"a bare wall the party is in", [](W &w) { w.set_square(0, 2, 1, gktest::kTk2Wall); }, true, 1, 21, false},
        {"a bare corridor", [](W &) {}, false, 1, 22, true},
        {"a corridor holding an item", [](W &w) { w.place(w.add_record(5, {1}), 0, 2, 1); }, false, 1, 25, true},
        {"the party's square holding an item", [](W &w) { w.place(w.add_record(5, {1}), 0, 2, 1); }, true, 1, 25,
         false},
        {"a wall holding an item",
         [](W &w) {
             w.set_square(0, 2, 1, gktest::kTk2Wall);
             w.place(w.add_record(5, {1}), 0, 2, 1);
         },
         false, 1, 25, true},
        {"a pit: no class", [](W &w) { w.set_square(0, 2, 1, gktest::kTk2Pit); }, false, 1, -1, false},
        {"a creature of no known kind: no class",
         [](W &w) { w.place(w.add_record(4, {0xFFFE, 0xFFFE, 0xFF03, 10, 0, 0, 0}), 0, 2, 1); }, false, 1, -1,
         false},
    };
    // No creature kind is known without graphics.
    tk2_v1_creature_reset_ai_table();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WalkRow row(c.east, c.party_east);
        Tk2LightWalkContext walk{};
        walk.rt = &g_tk2_runtime;
        int32_t out[6] = {7, 7, 7, 7, 7, 7};
        EXPECT_EQ(tk2_runtime_mode7_step(&walk, 0, c.from_x, 1, 1, 0, out), c.answer);
        if (c.goes_on) {
            EXPECT_EQ(std::vector<int32_t>(out, out + 3), (std::vector<int32_t>{0, c.from_x + 1, 1}));
        } else {
            EXPECT_EQ(out[0], -1);
        }
        EXPECT_EQ(out[3], -1);
        uint8_t tile = 0;
        EXPECT_EQ(tk2_runtime_mode7_read_tile(&walk, 0, 2, 1, &tile), 1);
        EXPECT_EQ(tk2_runtime_mode7_read_tile(&walk, 0, 5, 1, &tile), 0) << "off the map";
    }
}

// The wide walk around the party on the dark map: committed as the walk the
// level reads when the graphics set says the light reaches no further than
// the party's square, keyed by the party's light sources, and left alone
// where it cannot be proved.
TEST(Tk2RuntimeDynamicLight, TheWalkAroundThePartyIsCommitted) {
    Game game(true, 15, 0);
    ASSERT_TRUE(game.ok);
    Tk2Runtime &rt = g_tk2_runtime;
    const Tk2VisibilityRecord &v = rt.visibility;
    // Stairs and an open door within reach are squares the walk has no
    // class for: the walk fails and nothing is committed, as in the
    // original. With the stairs made floor and the doors closed it walks.
    constexpr int kDoorX = 6, kDoorY = 10;
    Tk2Dungeon *d = game.g.dungeon();
    const int door = tk2_v1_dungeon_get_tile_raw(d, kMap, kDoorX, kDoorY);
    ASSERT_EQ(door >> 5, 4) << "the door near the party";
    ASSERT_NE(door & 7, 4) << "open";
    EXPECT_EQ(v.committed, 0);
    EXPECT_EQ(tk2_runtime_try_light_mode8(&rt, kX, kY), 0);

    for (int x = 0; x < d->width[kMap]; ++x)
        for (int y = 0; y < d->height[kMap]; ++y) {
            const int t = tk2_v1_dungeon_get_tile_raw(d, kMap, x, y);
            if (t >> 5 == 3) {
                ASSERT_EQ(tk2_v1_dungeon_set_tile_raw(d, kMap, x, y, 32), 0);
            }
            if (t >> 5 == 4) {
                ASSERT_EQ(tk2_v1_dungeon_set_tile_raw(d, kMap, x, y, 4), 0);
            }
        }
    ASSERT_EQ(tk2_runtime_refresh_gdat_scene_control(&rt), 1);
    EXPECT_EQ(v.committed, 1) << "the map's refresh walked";
    EXPECT_EQ(v.primary_map, kMap);
    EXPECT_EQ(v.primary[kX * 32 + kY], 1) << "the party's square, at distance 0";
    int reached = 0;
    for (const uint8_t b : v.primary) reached += b != 0;
    EXPECT_GT(reached, 1) << "the light went beyond the party's square";
    const uint32_t walked = rt.light_walk.last_value;
    EXPECT_NE(walked, 0u);

    EXPECT_EQ(tk2_runtime_try_light_mode8(&rt, kX, kY), 1);
    EXPECT_EQ(rt.light_walk.last_value, walked) << "the same walk proves the same";
    rt.party.champions[0].items[0] = 0xFFFF;
    EXPECT_EQ(tk2_runtime_try_light_mode8(&rt, kX, kY), 1);
    EXPECT_NE(rt.light_walk.last_value, walked) << "another light source, another proof";

    EXPECT_EQ(tk2_runtime_try_light_mode8(nullptr, kX, kY), -1);
    rt.light_descriptor.lit = 0;
    EXPECT_EQ(tk2_runtime_try_light_mode8(&rt, kX, kY), 0) << "a map with a fixed light";
}

TEST(Tk2RuntimeDynamicLight, NoReachNoWalk) {
    Game game;
    ASSERT_TRUE(game.ok);
    EXPECT_EQ(g_tk2_runtime.visibility.committed, 0);
    EXPECT_EQ(tk2_runtime_try_light_mode8(&g_tk2_runtime, kX, kY), 0);
    EXPECT_EQ(g_tk2_runtime.light_walk.last_value, 0u);
}

// With a reach of 1-8 the radius walk follows the wide one and both are
// committed. The party's square without records keeps the radius walk's
// light gate shut: every square passes the light on (class 26) and adds
// none. On a square holding an item the gate opens, and the radius walk
// has no class for the party's own square: nothing is committed.
TEST(Tk2RuntimeDynamicLight, TheRadiusWalkIsCommittedWithTheWideWalk) {
    uint32_t walked[2] = {};
    for (const int reach : {2, 8}) {
        SCOPED_TRACE(reach);
        Game game(true, 15, reach);
        ASSERT_TRUE(game.ok);
        Tk2Runtime &rt = g_tk2_runtime;
        Tk2Dungeon *d = game.g.dungeon();
        // As in the wide walk's test: no stairs, the doors closed.
        int px = -1, py = -1;
        for (int x = 0; x < d->width[kMap]; ++x)
            for (int y = 0; y < d->height[kMap]; ++y) {
                const int t = tk2_v1_dungeon_get_tile_raw(d, kMap, x, y);
                if (t >> 5 == 3) {
                    ASSERT_EQ(tk2_v1_dungeon_set_tile_raw(d, kMap, x, y, 32), 0);
                }
                if (t >> 5 == 4) {
                    ASSERT_EQ(tk2_v1_dungeon_set_tile_raw(d, kMap, x, y, 4), 0);
                }
                if (t == 32 && px < 0 && x > 0 && y > 0) px = x, py = y;
            }
        ASSERT_GE(px, 0) << "a bare corridor square";
        ASSERT_EQ(tk2_v1_dungeon_get_tile_raw(d, kMap, kX, kY), 48) << "the fixture's square holds an item";
        EXPECT_EQ(tk2_runtime_try_light_mode8(&rt, kX, kY), 0);
        EXPECT_EQ(rt.visibility.committed, 0);

        game.g.position.x = px;
        game.g.position.y = py;
        EXPECT_EQ(tk2_runtime_try_light_mode8(&rt, px, py), 1);
        EXPECT_EQ(rt.visibility.committed, 1);
        EXPECT_EQ(rt.visibility.light, 0);
        EXPECT_EQ(rt.visibility.darkness, 0);
        EXPECT_EQ(rt.light_walk.node_counters[0], 0) << "no square weighed";
        walked[reach == 8] = rt.light_walk.last_value;

        Tk2LightWalkContext c{};
        c.rt = &rt;
        int cls = -1;
        EXPECT_EQ(tk2_runtime_mode7_on_node(&c, kMap, px, py, 0, -1, 3, &cls), 0);
        EXPECT_EQ(cls, 26) << "the gate shut";
        EXPECT_EQ(tk2_runtime_mode7_on_node(&c, kMap, px, py, 0, -1, 5, &cls), -1) << "no such node type";
        Tk2LightWalkContext open{};
        open.rt = &rt;
        EXPECT_EQ(tk2_runtime_mode7_on_node(&open, kMap, kX, kY, 0, -1, 3, &cls), -1) << "no class for it";
    }
    EXPECT_NE(walked[0], walked[1]) << "a longer reach, another proof";
}

// Each finished edge and node moves the proof; its receipt answers only for
// exactly that edge or node, and a finish without a proof, without a class
// or for a failed step fails.
TEST(Tk2RuntimeDynamicLight, EdgeAndNodeFinishesAndTheirReceipts) {
    tk2_v1_runtime_init(nullptr);
    Tk2LightWalkContext c{};
    c.rt = &g_tk2_runtime;
    const int64_t here[3] = {0, 2, 1}, none[3] = {-1, -1, -1};
    const int64_t goes_on = (int64_t)1 << 32 | 0x1404;
    EXPECT_EQ(tk2_runtime_light_edge_finish(&c, 13, 0, 1, 1, 1, 1, 32, goes_on, here, none), -1) << "no proof";
    c.proof = 0x1234;
    struct Case {
        const char *name;
        int cls;
        int64_t thing;
        int answer;
    };
    const Case cases[] = {
        {"the light goes on", 13, goes_on, 1},
        {"the light stops", 5, 0x1404, 0},
        {"no class", 0, goes_on, -1},
        {"a failed step", 13, (int64_t)-1 * ((int64_t)1 << 32), -1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(tk2_runtime_light_edge_finish(&c, k.cls, 0, 1, 1, 1, 1, 32, k.thing, here, none), k.answer);
    }
    c.proof = 0x1234;
    ASSERT_EQ(tk2_runtime_light_edge_finish(&c, 13, 0, 1, 1, 1, 1, 32, goes_on, here, none), 1);
    const uint32_t first = c.edge_hash;
    ASSERT_NE(first, 0u);
    EXPECT_EQ((uint32_t)tk2_runtime_light_edge_receipt(&c, 0, 1, 1, 1, 1), first);
    EXPECT_EQ(tk2_runtime_light_edge_receipt(&c, 0, 1, 1, 2, 1), 0) << "another direction";
    EXPECT_EQ(tk2_runtime_light_edge_receipt(&c, 0, 2, 1, 1, 1), 0) << "another square";
    c.proof = 0x1234;
    ASSERT_EQ(tk2_runtime_light_edge_finish(&c, 13, 0, 1, 1, 1, 1, 48, goes_on, here, none), 1);
    EXPECT_NE(c.edge_hash, first) << "another tile, another receipt";

    EXPECT_EQ(tk2_runtime_light_node_finish(&c, 34, 0, 2, 1, 1, 5, 4, 0x1404 << 8, 7), 7);
    const uint32_t node = c.node_hash;
    EXPECT_EQ((uint32_t)tk2_runtime_light_node_receipt(&c, 0, 2, 1, 4), node);
    EXPECT_EQ(tk2_runtime_light_node_receipt(&c, 0, 2, 1, 3), 0) << "another node type";
    c.proof = 0;
    EXPECT_EQ(tk2_runtime_light_node_finish(&c, 34, 0, 2, 1, 1, 5, 4, 0, 7), -1);
}
