// What a title C frame hands the viewport besides the scene, over a
// committed new game of the synthetic FM Towns edition (whose graphics
// hold the hand-action images and their rects): the champions' hand
// sources, the wall-button material, and the saved-game hand-off that only
// a frame at the saved pose confirms.
#include "tk2/runtime/tk2_runtime_frame_sources.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/tk2_committed_game.h"
#include "tk2/view/tk2_v1_asset_fetch.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/runtime/party/tk2_v1_runtime_party_ops.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"
#include "tk2/runtime/tk2_v1_runtime_render.h"

namespace {

// A viewport bound as the frame binds it before the hands: providers,
// loader, scene control and map token, interface palette, and a party of
// two in the status area (champion 0 dead unless `alive`).
struct HandView {
    // Declared before the viewport, so the pixels are destroyed after the viewport that was given
    // their address.
    std::vector<uint8_t> fb = std::vector<uint8_t>(320 * 200, 0);
    std::unique_ptr<Tk2Viewport> v = std::make_unique<Tk2Viewport>();
    explicit HandView(gktest::Tk2CommittedGame &g, bool first_alive = false) {
        Tk2Viewport *view = v.get();
        tk2_v1_viewport_init(view, fb.data(), 320);
        // The providers are read from the global runtime, so the committed game must be set up
        // before a view is built.
        const Tk2Runtime &r = g_tk2_runtime;
        tk2_v1_viewport_set_asset_provider(view, r.host.asset_fetch, r.host.asset_context);
        tk2_v1_viewport_set_asset_palette_provider(view, r.host.palette_fetch,
                                                   r.host.palette_context);
        tk2_v1_viewport_set_asset_loader(view, tk2_v1_boot_asset_loader(g.profile()));
        const uint16_t words[10] = {};
        tk2_v1_viewport_set_gdat_scene_control(view, 1, 0, 0x1234, words);
        tk2_v1_viewport_set_scene_map_load_token(view, 0x102);
        // An identity map: entry i holds i, so the sixteen colours stay as they are.
        uint8_t map[16];
        for (int i = 0; i < 16; ++i) map[i] = (uint8_t)i;
        tk2_v1_viewport_set_gdat_interface_palette(view, 1, 77, map);
        // Life and death are set here, in the status-area party, and not in the runtime's
        // champions. The empty hands expected of champion 0 follow from this flag.
        Tk2HudPartyState party{};
        party.champion_count = 2;
        for (int c = 0; c < 2; ++c) party.champions[c].present = 1;
        party.champions[0].alive = first_alive ? 1 : 0;
        party.champions[1].alive = 1;
        tk2_v1_viewport_set_hud_party(view, &party);
    }
};

// The committed game indoors with a second champion on cell 1, the first
// on cell 0, the party facing north.
void two_champions() {
    Tk2Runtime &r = g_tk2_runtime;
    r.outdoor = 0;
    r.party.champion_count = 2;
    // Copied before the cells are set, so both champions hold the same things and differ just in
    // their cell.
    r.party.champions[1] = r.party.champions[0];
    r.party.champions[0].cell = 0;
    r.party.champions[1].cell = 1;
    // The runtime is global and outlives a case, so a cooldown, sleep or acting hand left by the
    // case before has to be cleared here.
    for (Tk2Champion &c : r.party.champions) c.cooldown[0] = c.cooldown[1] = 0;
    r.control.sleeping = 0;
    r.action.champion_ordinal = 0;
}

TEST(Tk2RuntimeFrameSources, SquadHands) {
    gktest::Tk2CommittedGame g;
    ASSERT_TRUE(g.ok);
    // The hands are handed over just while the session is ready, so a game that failed to get
    // there would make all the counts below wrong.
    ASSERT_EQ(g_tk2_runtime.control.session_ready, 1);
    struct Hand {
        int empty, gray, state;
    };
    struct Case {
        const char *name;
        bool sleeping;
        int cooldown_hand;  // champion 1's hand cooling down; -1 none
        // The ordinal counts from 1 and 0 means nobody is acting: ordinal 2 with hand 1 marks
        // champion 1's second hand.
        int action_ordinal, action_hand;
        Hand hands[4];  // champion 0 hands 0 and 1, champion 1 hands 0 and 1
    } cases[] = {
        {"the dead show empty hands, the living their own",
         false,
         -1,
         0,
         0,
         {{1, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
        {"a sleeping party greys only the living's hands",
         true,
         -1,
         0,
         0,
         {{1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0}}},
        {"a hand cooling down is greyed alone",
         false,
         1,
         0,
         0,
         {{1, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 1, 0}}},
        {"the acting hand is the active picture",
         false,
         -1,
         2,
         1,
         {{1, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 0, 1}}},
    };
    for (const Case &c : cases) {
        // Resets the shared runtime first; the case's own changes go on top of it.
        two_champions();
        Tk2Runtime &r = g_tk2_runtime;
        r.control.sleeping = c.sleeping ? 1 : 0;
        if (c.cooldown_hand >= 0) r.party.champions[1].cooldown[c.cooldown_hand] = 5;
        r.action.champion_ordinal = (uint16_t)c.action_ordinal;
        r.action.hand = (uint16_t)c.action_hand;
        HandView h(g);
        // Two champions with two hands each make four sources. The dead champion's hands are
        // counted too, as empty ones.
        ASSERT_EQ(tk2_runtime_bind_source_squad_hands(h.v.get(), &r, 0), 4) << c.name;
        ASSERT_EQ(h.v->hand_action_count, 4) << c.name;
        for (int k = 0; k < 4; ++k) {
            const Tk2HandActionSource &s = h.v->hand_actions[k];
            // Sources run champion by champion and then hand by hand, so k = 3 is champion 1, hand
            // 1.
            const int champion = k / 2, hand = k % 2;
            EXPECT_EQ(s.champion, champion) << c.name << " " << k;
            EXPECT_EQ(s.hand, hand) << c.name << " " << k;
            EXPECT_EQ(s.empty_hand, c.hands[k].empty) << c.name << " " << k;
            EXPECT_EQ(s.gray_overlay, c.hands[k].gray) << c.name << " " << k;
            EXPECT_EQ(s.state, c.hands[k].state) << c.name << " " << k;
            // Each hand has a pair of images, idle then active: 2 and 3 for hand 0, 4 and 5 for
            // hand 1. The acting second hand therefore expects 2 + 2 + 1 = 5.
            EXPECT_EQ(s.image_number, 2 + 2 * hand + c.hands[k].state) << c.name << " " << k;
            // Champion 1 stands on cell 1: one place round from the party's facing.
            EXPECT_EQ(s.rect_number, (hand ? 70 : 74) + champion) << c.name << " " << k;
        }
    }
    // Facing east, the champion on cell 1 stands at the facing's first place.
    two_champions();
    // The place is the champion's cell counted round from the party's facing, modulo 4. Facing
    // east is 1, so cell 1 gives 0 and rect 74, while cell 0 wraps to 3 and rect 77.
    HandView east(g);
    ASSERT_EQ(tk2_runtime_bind_source_squad_hands(east.v.get(), &g_tk2_runtime, 1), 4);
    EXPECT_EQ(east.v->hand_actions[2].rect_number, 74);
    EXPECT_EQ(east.v->hand_actions[0].rect_number, 74 + 3);

    // Outdoors the hands are handed over at their places below ground.
    two_champions();
    g_tk2_runtime.outdoor = 1;
    HandView outdoors(g);
    ASSERT_EQ(tk2_runtime_bind_source_squad_hands(outdoors.v.get(), &g_tk2_runtime, 0), 4);
    ASSERT_EQ(outdoors.v->hand_action_count, 4);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(outdoors.v->hand_actions[k].rect_number, (k % 2 ? 70 : 74) + k / 2) << k;
    // With the session not ready, no hand is handed over.
    two_champions();
    // Changed after the reset because two_champions leaves this flag alone.
    g_tk2_runtime.control.session_ready = 0;
    HandView unready(g);
    EXPECT_EQ(tk2_runtime_bind_source_squad_hands(unready.v.get(), &g_tk2_runtime, 0), 0);
    EXPECT_EQ(unready.v->hand_action_count, 0);
    // Put back by hand for the same reason; otherwise the check that follows would count 0 hands
    // instead of 2.
    g_tk2_runtime.control.session_ready = 1;
    // A champion off the cells has no hand in the status area.
    two_champions();
    // Cells run from 0 to 3, so 4 is the first value outside them. Both of this champion's hands
    // drop out and the other champion's two remain.
    g_tk2_runtime.party.champions[1].cell = 4;
    HandView off(g);
    EXPECT_EQ(tk2_runtime_bind_source_squad_hands(off.v.get(), &g_tk2_runtime, 0), 2);
}

TEST(Tk2RuntimeFrameSources, TheActingHand) {
    gktest::Tk2CommittedGame g;
    ASSERT_TRUE(g.ok);
    // The ordinal counts from 1, so the expected champion is the ordinal less one, and ordinal 3
    // lies past a party of two. For a dead champion in a sleeping party, empty wins and the grey
    // overlay stays off.
    struct Case {
        const char *name;
        int ordinal, hand;
        bool first_alive, sleeping;
        int added, champion, empty, gray;
    } cases[] = {
        {"no champion acting", 0, 0, false, false, 0, 0, 0, 0},
        {"the second champion's right hand", 2, 1, false, false, 1, 1, 0, 0},
        {"a dead champion's hand is drawn empty", 1, 0, false, true, 1, 0, 1, 0},
        {"a sleeping party greys the living's", 1, 0, true, true, 1, 0, 0, 1},
        {"an ordinal past the party", 3, 0, true, false, 0, 0, 0, 0},
        {"a hand past the second", 1, 2, true, false, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        two_champions();
        g_tk2_runtime.control.sleeping = c.sleeping ? 1 : 0;
        g_tk2_runtime.action.champion_ordinal = (uint16_t)c.ordinal;
        g_tk2_runtime.action.hand = (uint16_t)c.hand;
        // The view is built anew for each case, so its count starts without hands from the case
        // before.
        HandView h(g, c.first_alive);
        ASSERT_EQ(tk2_runtime_bind_source_hand_action(h.v.get(), &g_tk2_runtime, 0), c.added)
            << c.name;
        ASSERT_EQ(h.v->hand_action_count, c.added) << c.name;
        // Rows that add nothing have no source to look at; their last three numbers are
        // placeholders.
        if (!c.added) continue;
        // This binder fills the single hand_action, not the hand_actions list that the squad
        // binder fills, though both report through hand_action_count.
        const Tk2HandActionSource &s = h.v->hand_action;
        EXPECT_EQ(s.champion, c.champion) << c.name;
        EXPECT_EQ(s.hand, c.hand) << c.name;
        // The acting hand is in the active state by definition, so its image is 3 for hand 0 and 5
        // for hand 1, the same numbers the squad binder gives an active hand.
        EXPECT_EQ(s.state, 1) << c.name;
        EXPECT_EQ(s.image_number, 3 + 2 * c.hand) << c.name;
        EXPECT_EQ(s.empty_hand, c.empty) << c.name;
        EXPECT_EQ(s.gray_overlay, c.gray) << c.name;
    }
}

TEST(Tk2RuntimeFrameSources, AWallButtonNotPressedClearsItsMaterial) {
    gktest::Tk2CommittedGame g;
    ASSERT_TRUE(g.ok);
    two_champions();
    // Both button states are run, and in both the call must return 0 and leave no old material
    // behind.
    for (int pressed : {0, 1}) {
        HandView h(g);
        Tk2ViewSquare &q = h.v->squares[6];
        q.flags = 3;
        q.wall_button_present = 1;
        q.wall_button_category = 4;
        q.wall_button_image = 1;
        q.door_button_state = (uint8_t)pressed;
        // A material left from before.
        h.v->scene_wall_button_material.present = 1;
        // A key other than 0 makes the clearing visible: resetting just the present flag would
        // leave the 9.
        h.v->scene_wall_button_material.key = 9;
        EXPECT_EQ(tk2_runtime_bind_wall_button_material(h.v.get(), &g_tk2_runtime), 0) << pressed;
        EXPECT_EQ(h.v->scene_wall_button_material.present, 0) << pressed;
        EXPECT_EQ(h.v->scene_wall_button_material.key, 0u) << pressed;
    }
}

// Takes x, y, facing, while the renderer takes the facing first. The pixels are thrown away, since
// the tests want the frame's effect on the hand-off, and 0 is the renderer's success value.
int frame_at(int x, int y, int facing) {
    std::vector<uint8_t> fb(320 * 200, 0);
    return tk2_v1_runtime_render_frame(facing, x, y, fb.data(), 320, 320, 200);
}

TEST(Tk2RuntimeFrameSources, TheSavedGameHandOffConfirmsOnlyAtItsPose) {
    gktest::Tk2CommittedGame g;
    ASSERT_TRUE(g.ok);
    // The mask keeps the facing within 0 to 3, the range that the wrap to another facing below
    // relies on.
    const int map = g_tk2_runtime.current_map, x = g.position.x, y = g.position.y,
              facing = g.position.facing & 3;
    // The hand-off is global state, so the test starts by making sure that none is armed.
    tk2_runtime_disarm_raw_wmsave_handoff();
    // Nothing armed: a frame confirms nothing.
    ASSERT_EQ(frame_at(x, y, facing), 0);
    Tk2RawWmsaveHandoff h{};
    EXPECT_EQ(tk2_runtime_raw_wmsave_handoff(&h), 0);
    EXPECT_EQ(h.confirmed, 0u);

    // Arms the hand-off for the exact map, square and facing of the loaded game.
    ASSERT_EQ(tk2_runtime_arm_raw_wmsave_handoff(g.dungeon(), map, x, y, facing), 1);
    struct Pose {
        const char *name;
        int x, y, facing;
    } other[] = {{"another facing", x, y, (facing + 1) & 3}, {"another square", x + 1, y, facing}};
    // A frame at the wrong pose does not use the hand-off up: it can still be read, unconfirmed.
    // That is why the frame at the right pose afterwards confirms it without arming again.
    for (const Pose &p : other) {
        ASSERT_EQ(frame_at(p.x, p.y, p.facing), 0) << p.name;
        ASSERT_EQ(tk2_runtime_raw_wmsave_handoff(&h), 1) << p.name;
        EXPECT_EQ(h.confirmed, 0u) << p.name;
    }
    ASSERT_EQ(frame_at(x, y, facing), 0);
    ASSERT_EQ(tk2_runtime_raw_wmsave_handoff(&h), 1);
    EXPECT_EQ(h.confirmed, 1u);
    // Left uninitialised on purpose of the last check: word 11 reads 0 just because the call fills
    // the words past its record.
    uint32_t words[12];
    EXPECT_EQ(tk2_v1_runtime_last_raw_wmsave_handoff_receipt(words, 12), 1u);
    EXPECT_EQ(words[1], 1u) << "confirmed";
    EXPECT_EQ(words[4], (uint32_t)map);
    EXPECT_EQ(words[11], 0u) << "zero past the record";

    // A dungeon changed since it was armed is not the saved one.
    ASSERT_EQ(tk2_runtime_arm_raw_wmsave_handoff(g.dungeon(), map, x, y, facing), 1);
    Tk2Dungeon *d = g.dungeon();
    // Changes one byte without changing the size, after the arming, so the pose still matches and
    // the contents alone stop the confirmation.
    d->image[d->size - 1] ^= 0x5A;
    ASSERT_EQ(frame_at(x, y, facing), 0);
    ASSERT_EQ(tk2_runtime_raw_wmsave_handoff(&h), 1);
    EXPECT_EQ(h.confirmed, 0u);
    // The same exclusive-or a second time brings the byte back.
    d->image[d->size - 1] ^= 0x5A;

    EXPECT_EQ(tk2_runtime_arm_raw_wmsave_handoff(g.dungeon(), 64, x, y, facing), 0)
        << "a map it does not hold";
    EXPECT_EQ(tk2_runtime_arm_raw_wmsave_handoff(nullptr, map, x, y, facing), 0);
    // Leaves nothing armed for tests that run later in the same process.
    tk2_runtime_disarm_raw_wmsave_handoff();
}

}  // namespace

namespace {

// A scene element's picture is named only once the scene is bound, and
// elements 2 and 3 have none.
TEST(Tk2RuntimeFrameSources, SceneElementGraphicIndex) {
    // A private runtime on the heap, so the global one stays out of this test.
    auto r = std::make_unique<Tk2Runtime>();
    r->scene.ready = 1;
    r->scene.graphics_set = 3;
    r->graphics_style = 3;
    // The expected images come from the viewport's own lookups, so the rows check agreement with
    // it. An expected 0 stands both for no picture and for a return value of 0.
    const struct {
        const char *name;
        int ready, style, kind, element;
        Tk2GraphicIndex expected;
    } cases[] = {
        {"wall image", 1, 3, 1, 0, tk2_v1_viewport_wall_graphic_index_for_graphicsset(3, 10)},
        {"floor material", 1, 3, 2, 7, tk2_v1_viewport_scene_material_graphic_index(3, 0)},
        {"element 2", 1, 3, 1, 2, 0},
        {"element 3", 1, 3, 2, 3, 0},
        {"another kind", 1, 3, 3, 0, 0},
        {"scene not bound", 0, 3, 1, 0, 0},
        {"no graphics style", 1, -1, 1, 0, 0},
        {"style past 255", 1, 256, 2, 0, 0},
    };
    for (const auto &c : cases) {
        r->scene.ready = c.ready;
        r->graphics_style = c.style;
        // Starts at a value that no row expects, so a refused request has to write 0 and not
        // merely leave the output alone.
        Tk2GraphicIndex out = 12345;
        EXPECT_EQ(tk2_runtime_resolve_g1_scene_gdat(r.get(), c.kind, c.element, &out), c.expected ? 1 : 0)
            << c.name;
        EXPECT_EQ(out, c.expected) << c.name;
    }
    // If the lookup itself gave 0, the first row would pass as a refusal, so this makes sure that
    // it tests a picture.
    EXPECT_NE(cases[0].expected, 0) << "the fixture names a real image";
    EXPECT_EQ(tk2_runtime_resolve_g1_scene_gdat(nullptr, 1, 0, nullptr), 0);
}

}  // namespace
