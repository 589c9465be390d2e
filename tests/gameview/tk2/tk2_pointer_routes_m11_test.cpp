// Title C's dungeon-screen and inventory pointer routes over a recording
// stand-in of its runtime: each route command reaches its operation once,
// the editions take their own steps, and the Macintosh tables answer from
// the profile's resource fork.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "gameview/game_view_input_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_start_m11.h"
#include "support/owned_game_view.h"
#include "gameview/pointer_dispatch_m11.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/tk2_synthetic_edition.h"
#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/view/tk2_v1_interface_rects.h"
#include "tk2/ui/tk2_v1_pointer_router.h"
#include "tk2/runtime/tk2_v1_runtime_host.h"
#include "tk2/runtime/tk2_v1_runtime_mac_clicks.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"
#include "tk2/runtime/tk2_v1_runtime_render.h"
#include "support/tk2_hand_command_world.h"
#include "support/tk2_mac_inventory_fork.h"
#include "support/tk2_pointer_fixture.h"
#include "gameview/tk2_pointer_routes_m11.h"
#include "gameview/compositor/tk2/tk2_runtime_view_m11.h"
#include "gameview/tk2/tk2_new_game_m11.h"

namespace {

// Records every call as "name(args)" and answers each with `answer`.
struct Recorder {
    std::vector<std::string> calls;
    int answer = 1;
    int party_dir = 0;
    int moneybox = 0;
    int spell_position = 2;
    int eye_champion = 1;

    static Recorder &of(void *d) { return *static_cast<Recorder *>(d); }
    static int log(void *d, const std::string &s) {
        Recorder &r = of(d);
        r.calls.push_back(s);
        return r.answer;
    }
    static std::string n(int v) { return std::to_string(v); }

    M11Tk2PointerRuntime runtime() {
        M11Tk2PointerRuntime rt{};
        rt.data = this;
        rt.dispatch_token = [](void *d, uint32_t t) { return log(d, "token(" + n((int)t) + ")"); };
        rt.sync = [](void *d) { return log(d, "sync"); };
        rt.sync_spell_mana = [](void *d) { return log(d, "mana"); };
        rt.close_inventory = [](void *d) { return log(d, "close_inventory"); };
        rt.cancel_hand_rune_v5 = [](void *d) { return log(d, "cancel_v5"); };
        rt.cancel_hand_rune_legacy = [](void *d) { return log(d, "cancel_legacy"); };
        rt.proceed_hand_command = [](void *d, int c) { return log(d, "proceed(" + n(c) + ")"); };
        rt.activate_action_hand_at_position = [](void *d, int p, int h) {
            return log(d, "hand(" + n(p) + "," + n(h) + ")");
        };
        rt.change_player_pos = [](void *d, int p, int m) {
            return log(d, "position(" + n(p) + "," + n(m) + ")");
        };
        rt.set_sleeping = [](void *d, int s) { return log(d, "sleep(" + n(s) + ")"); };
        rt.click_magical_map_rune = [](void *d, int r, int m) {
            return log(d, "rune(" + n(r) + "," + n(m) + ")");
        };
        rt.click_moneybox_slot = [](void *d, int s) { return log(d, "moneybox(" + n(s) + ")"); };
        rt.get_active_moneybox = [](void *d) { return of(d).moneybox; };
        rt.get_party_dir = [](void *d) { return of(d).party_dir; };
        rt.adjust_spell_tab = [](void *d, int c) {
            log(d, "adjust(" + n(c) + ")");
            return of(d).spell_position;
        };
        rt.open_spell_panel = [](void *d, int p) { return log(d, "spell_panel(" + n(p) + ")"); };
        rt.click_dungeon_view = [](void *d, int x, int y) {
            return log(d, "view(" + n(x) + "," + n(y) + ")");
        };
        rt.get_inventory_eye_champion = [](void *d) { return of(d).eye_champion; };
        rt.get_active_champion = [](void *d) { return of(d).eye_champion; };
        rt.swap_inventory_slot = [](void *d, int c, int s) {
            return log(d, "swap(" + n(c) + "," + n(s) + ")");
        };
        rt.set_inventory_cursor = [](void *d, int s) { return log(d, "cursor(" + n(s) + ")"); };
        return rt;
    }
};

using Calls = std::vector<std::string>;

TEST(Tk2PointerRoutes, EachCommandReachesItsOperationOnce) {
    struct Case {
        int edition, command, result;
        Calls calls;
    } cases[] = {
        {0, 1, 1, {"token(7)"}},
        {0, 2, 1, {"token(8)"}},
        {0, 3, 1, {"token(1)"}},
        {0, 4, 1, {"token(6)"}},
        {0, 5, 1, {"token(2)"}},
        {0, 6, 1, {"token(5)"}},
        {0, 11, 1, {"close_inventory"}},
        {4, 80, 1, {"view(10,20)", "sync"}},
        {0, 80, 1, {"view(10,20)", "sync"}},
        {0, 95, 1, {"adjust(95)", "spell_panel(2)"}},
        {0, 98, 1, {"adjust(98)", "spell_panel(2)"}},
        {3, 112, 1, {"cancel_v5"}},
        {0, 112, 1, {"cancel_legacy"}},
        {0, 113, 1, {"proceed(0)"}},
        {0, 115, 1, {"proceed(2)"}},
        {0, 116, 1, {"hand(0,0)"}},
        {0, 117, 1, {"hand(0,1)"}},
        {0, 123, 1, {"hand(3,1)"}},
        {0, 125, 1, {"position(0,7)", "sync"}},
        {0, 128, 1, {"position(3,7)", "sync"}},
        {0, 142, 1, {"sleep(1)"}},
        {0, 143, 1, {"sleep(0)"}},
        {0, 151, 1, {"rune(0,7)", "mana"}},
        {0, 154, 1, {"rune(3,7)", "mana"}},
        {0, 228, 1, {"moneybox(0)", "sync"}},
        {0, 233, 1, {"moneybox(5)", "sync"}},
        {3, 228, 0, {}},
        {0, 0, 0, {}},
        {0, 7, 0, {}},
        {0, 124, 0, {}},
        {0, 129, 0, {}},
        {0, 150, 0, {}},
        {0, 234, 0, {}},
    };
    for (const Case &c : cases) {
        Recorder rec;
        const M11Tk2PointerRuntime rt = rec.runtime();
        EXPECT_EQ(m11_tk2_dispatch_dungeon_route(&rt, c.edition, c.command, 10, 20), c.result)
            << c.command;
        EXPECT_EQ(rec.calls, c.calls) << c.command;
    }
}

TEST(Tk2PointerRoutes, RefusalsAndMissingOperations) {
    struct Case {
        int command;
        Calls calls;
    } cases[] = {
        {125, {"position(0,7)"}}, {151, {"rune(0,7)"}}, {228, {"moneybox(0)"}},
        {116, {"hand(0,0)"}},     {113, {"proceed(0)"}}, {95, {"adjust(95)", "spell_panel(2)"}},
    };
    for (const Case &c : cases) {
        Recorder rec;
        rec.answer = 0;
        const M11Tk2PointerRuntime rt = rec.runtime();
        EXPECT_EQ(m11_tk2_dispatch_dungeon_route(&rt, 0, c.command, 0, 0), 0) << c.command;
        EXPECT_EQ(rec.calls, c.calls) << "no sync after a refusal: " << c.command;
    }
    Recorder rec;
    rec.spell_position = -1;
    M11Tk2PointerRuntime rt = rec.runtime();
    EXPECT_EQ(m11_tk2_dispatch_dungeon_route(&rt, 0, 96, 0, 0), 0);
    EXPECT_EQ(rec.calls, Calls{"adjust(96)"});
    // A runtime that offers nothing answers 0 everywhere.
    const M11Tk2PointerRuntime none{};
    for (int command : {1, 11, 80, 95, 112, 113, 116, 125, 142, 151, 228})
        EXPECT_EQ(m11_tk2_dispatch_dungeon_route(&none, 4, command, 0, 0), 0) << command;
    EXPECT_EQ(m11_tk2_dispatch_dungeon_route(nullptr, 0, 1, 0, 0), 0);
    EXPECT_EQ(M11_GameView_Tk2LeaderHandObjectIconAvailable(), 0);
}

// Every edition's view keeps the targets it drew: a click on the dungeon
// view reaches the runtime on each, and only a taken click syncs.
TEST(Tk2PointerRoutes, DungeonViewClickOnEveryEdition) {
    for (int edition : {0, 1, 2, 3, 4, 5, 6}) {
        Recorder rec;
        M11Tk2PointerRuntime rt = rec.runtime();
        EXPECT_EQ(m11_tk2_dungeon_view_click(edition, &rt, 50, 60), 1) << edition;
        EXPECT_EQ(rec.calls, (Calls{"view(50,60)", "sync"})) << edition;
        Recorder refusing;
        refusing.answer = 0;
        rt = refusing.runtime();
        EXPECT_EQ(m11_tk2_dungeon_view_click(edition, &rt, 50, 60), 0) << edition;
        EXPECT_EQ(refusing.calls, (Calls{"view(50,60)"})) << edition;
    }
}

// The arrows 40-45 side by side, 29 x 23 each from x = 0; the action-hand
// rects below them, 10 wide: 116-119 (hand 0), then 112-115 (hand 1).
TEST(Tk2PointerRoutes, ArrowsAndActionHands) {
    std::vector<gktest::Tk2PlacedRect> rects;
    for (int i = 0; i < 6; ++i) rects.push_back({(uint16_t)(40 + i), (int16_t)(29 * i), 100, 29, 23});
    for (int i = 0; i < 4; ++i) rects.push_back({(uint16_t)(116 + i), (int16_t)(10 * i), 150, 10, 10});
    for (int i = 0; i < 4; ++i)
        rects.push_back({(uint16_t)(112 + i), (int16_t)(40 + 10 * i), 150, 10, 10});
    gktest::Tk2PointerFixture f(rects, {});
    ASSERT_TRUE(f.ready());
    const uint32_t tokens[6] = {7, 8, 1, 6, 2, 5};
    for (int edition : {4, 6}) {
        f.profile.edition = edition;
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(m11_tk2_arrow_token_at_pointer(&f.profile, 29 * i + 3, 110), tokens[i]) << i;
        EXPECT_EQ(m11_tk2_arrow_token_at_pointer(&f.profile, 174, 110), 0u) << "past the last";
        EXPECT_EQ(m11_tk2_arrow_token_at_pointer(&f.profile, 5, 123), 0u) << "y = bottom";

        struct Case {
            int x, y, result;
            Calls calls;
        } cases[] = {
            {15, 155, 1, {"hand(1,0)"}},  // rect 117
            {5, 150, 1, {"hand(0,0)"}},   // rect 116
            {45, 150, 1, {"hand(0,1)"}},  // rect 112
            {75, 159, 1, {"hand(3,1)"}},  // rect 115
            {80, 150, -1, {}},
        };
        for (const Case &c : cases) {
            Recorder rec;
            const M11Tk2PointerRuntime rt = rec.runtime();
            EXPECT_EQ(m11_tk2_activate_action_hand_at_pointer(&f.profile, &rt, c.x, c.y), c.result);
            EXPECT_EQ(rec.calls, c.calls) << c.x;
        }
        Recorder refusing;
        refusing.answer = 0;
        M11Tk2PointerRuntime rt = refusing.runtime();
        EXPECT_EQ(m11_tk2_activate_action_hand_at_pointer(&f.profile, &rt, 15, 155), 0);
        refusing.party_dir = 4;
        EXPECT_EQ(m11_tk2_activate_action_hand_at_pointer(&f.profile, &rt, 15, 155), -1);

        // The screen steps: hand, arrow, then the dungeon view; nothing else.
        Recorder rec;
        rt = rec.runtime();
        EXPECT_EQ(m11_tk2_handle_dungeon_pointer(&f.profile, &rt, 15, 155, 2), 1);
        EXPECT_EQ(m11_tk2_handle_dungeon_pointer(&f.profile, &rt, 30, 110, 2), 1);
        EXPECT_EQ(m11_tk2_handle_dungeon_pointer(&f.profile, &rt, 200, 20, 2), 1);
        EXPECT_EQ(rec.calls, (Calls{"hand(1,0)", "proceed(0)", "token(8)", "view(200,20)", "sync"})) << edition;
    }
    // The DOS editions' hands answer on the same rects; the FM Towns one's
    // go through its own table. On the screen an opened hand strikes with
    // its first command at once; a hand that does not open strikes nothing.
    for (int edition : {0, 1, 2, 3}) {
        f.profile.edition = edition;
        Recorder rec;
        const M11Tk2PointerRuntime rt = rec.runtime();
        EXPECT_EQ(m11_tk2_activate_action_hand_at_pointer(&f.profile, &rt, 15, 155), edition == 3 ? -1 : 1)
            << edition;
        EXPECT_EQ(rec.calls, edition == 3 ? Calls{} : Calls{"hand(1,0)"}) << edition;
        if (edition == 3) continue;
        Recorder pressed;
        M11Tk2PointerRuntime screen = pressed.runtime();
        EXPECT_EQ(m11_tk2_handle_dungeon_pointer(&f.profile, &screen, 15, 155, 2), 1) << edition;
        EXPECT_EQ(pressed.calls, (Calls{"hand(1,0)", "proceed(0)"})) << edition;
        Recorder refusing;
        refusing.answer = 0;
        screen = refusing.runtime();
        EXPECT_EQ(m11_tk2_handle_dungeon_pointer(&f.profile, &screen, 15, 155, 2), 0) << edition;
        EXPECT_EQ(refusing.calls, (Calls{"hand(1,0)"})) << edition;
    }
}

TEST(Tk2PointerRoutes, EditionsThroughTheirRouters) {
    // FM Towns: rect 40 the turn-left button, rect 7 the view, where the
    // screen draws them.
    gktest::Tk2PointerFixture f({{40, 229, 129, 29, 23}, {7, 0, 40, 224, 136}},
                                {{1, 0x28, 2}, {0x50, 7, 2}});
    ASSERT_TRUE(f.ready());
    struct Case {
        const char *what;
        int edition;
        bool pc_graphics;
        int moneybox, x, y, buttons, result;
        Calls calls;
    } cases[] = {
        {"DOS turn left", 0, true, 0, 240, 140, 2, 1, {"token(7)"}},
        {"DOS view: the floor click reaches the runtime", 0, true, 0, 10, 100, 2, 1, {"view(10,100)", "sync"}},
        {"DOS money box slot 1 in view 6", 0, true, 0, 240, 60, 2, 1, {"moneybox(0)", "sync"}},
        {"DOS open money box: view 9 answers with view 6's first slot", 0, true, 1, 240, 60,
         2, 1, {"moneybox(0)", "sync"}},
        {"DOS secondary press", 0, true, 0, 240, 140, 1, 0, {}},
        {"DOS edition with other graphics: no click table", 0, false, 0, 240, 60, 2, 0, {}},
        {"DOS edition with other graphics: the arrow answers on its picture", 0, false, 0, 240, 140, 2,
         1, {"token(7)"}},
        {"FM Towns fixed pair (1, 40)", 3, false, 0, 240, 140, 2, 1, {"token(7)"}},
        {"FM Towns viewport pair", 3, false, 0, 10, 100, 2, 1, {"view(10,100)", "sync"}},
        {"FM Towns open money box, no slot entry", 3, false, 1, 240, 140, 2, 1, {"token(7)"}},
        {"FM Towns edition on PC graphics", 3, true, 0, 240, 140, 2, 0, {}},
        {"another edition", 7, true, 0, 240, 140, 2, 1, {"token(7)"}},
    };
    for (const Case &c : cases) {
        f.profile.edition = c.edition;
        std::snprintf(f.profile.graphics_md5, 33, "%s", c.pc_graphics ? f.pc_md5 : f.fmtowns_md5);
        Recorder rec;
        rec.moneybox = c.moneybox;
        const M11Tk2PointerRuntime rt = rec.runtime();
        EXPECT_EQ(m11_tk2_handle_dungeon_pointer(&f.profile, &rt, c.x, c.y, c.buttons), c.result)
            << c.what;
        EXPECT_EQ(rec.calls, c.calls) << c.what;
    }
}

TEST(Tk2PointerRoutes, MacintoshInventoryFromTheProfileFork) {
    std::vector<gktest::Tk2PlacedRect> rects = {{5, 50, 0, 10, 20}, {6, 60, 0, 10, 20}};
    gktest::Tk2PointerFixture f(rects, {});
    ASSERT_TRUE(f.ready());
    struct Case {
        const char *what;
        uint16_t value;
        int edition, buttons, ok, slot;
    } cases[] = {
        {"value 32", 32, 4, 2, 1, 4},
        {"value 57", 57, 4, 2, 1, 29},
        {"value 58", 58, 4, 2, 0, -1},
        {"second Macintosh edition", 40, 5, 2, 1, 12},
        {"secondary press", 32, 4, 1, 0, -1},
        {"Amiga edition", 32, 6, 2, 0, -1},
    };
    for (const Case &c : cases) {
        gktest::Tk2MacInventoryFork inv;
        inv.entries = {{c.value, 5}};
        std::string fork = inv.fork();
        f.profile.edition = c.edition;
        f.profile.app_resource = (uint8_t *)fork.data();
        f.profile.app_resource_size = fork.size();
        int slot = 99;
        EXPECT_EQ(m11_tk2_mac_inventory_slot_at_pointer(&f.profile, 55, 5, c.buttons, &slot), c.ok)
            << c.what;
        EXPECT_EQ(slot, c.slot) << c.what;
        f.profile.app_resource = nullptr;
        f.profile.app_resource_size = 0;
    }
    int slot = 0;
    f.profile.edition = 4;
    EXPECT_EQ(m11_tk2_mac_inventory_slot_at_pointer(&f.profile, 55, 5, 2, &slot), 0) << "no fork";
    EXPECT_EQ(slot, -1);

    // The inventory panel: the slot becomes the cursor and is swapped with
    // the hand for the eye champion; a refused swap does not sync.
    gktest::Tk2MacInventoryFork inv;
    inv.entries = {{40, 5}};
    std::string fork = inv.fork();
    f.profile.app_resource = (uint8_t *)fork.data();
    f.profile.app_resource_size = fork.size();
    struct PanelCase {
        int answer, eye, x, result;
        Calls calls;
    } panel[] = {
        {1, 1, 55, 1, {"cursor(12)", "swap(1,12)", "sync"}},
        {0, 1, 55, 1, {"cursor(12)", "swap(1,12)"}},
        {1, -1, 55, 1, {"cursor(12)"}},
        {1, 1, 65, 0, {}},
    };
    for (const PanelCase &c : panel) {
        Recorder rec;
        rec.answer = c.answer;
        rec.eye_champion = c.eye;
        const M11Tk2PointerRuntime rt = rec.runtime();
        EXPECT_EQ(m11_tk2_handle_inventory_route(&f.profile, &rt, c.x, 5, 2), c.result);
        EXPECT_EQ(rec.calls, c.calls);
    }
    f.profile.app_resource = nullptr;
    f.profile.app_resource_size = 0;
    // Editions without a panel route of their own leave the press to the
    // common routes.
    for (int edition : {0, 6}) {
        f.profile.edition = edition;
        Recorder rec;
        const M11Tk2PointerRuntime rt = rec.runtime();
        EXPECT_EQ(m11_tk2_handle_inventory_route(&f.profile, &rt, 55, 5, 2), 0);
        EXPECT_TRUE(rec.calls.empty());
    }
}


// The synthetic DOS, FM Towns and Amiga editions' running game below
// ground, as the program draws it: every control the frame shows answers
// where it is drawn, and wherever the screen around the view is left black
// a press does nothing.
class Tk2ScreenControls : public ::testing::Test {
protected:
    static gktest::TempDir *media;
    static void SetUpTestSuite() {
        media = new gktest::TempDir();
        std::string error;
        ASSERT_TRUE(gktest::write_tk2_edition(media->path(), &error)) << error;
    }
    static void TearDownTestSuite() {
        delete media;
        media = nullptr;
    }
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue.install(gktest::tk2_edition_catalogue_text(), &error)) << error;
    }
    // The edition's new game with its first champion, in map 1's hall
    // facing south: the champion stands at the screen's fourth position.
    void start(gktest::OwnedGameView &view, const std::string &rel) {
        const std::string folder = media->path() + "/" + rel;
        M11LaunchRequest r{};
        r.title = "WENDMOORE";
        r.game_id = "tk2";
        r.data_dir = folder.c_str();
        testing::internal::CaptureStderr();
        int taken = M11_GameView_Start(view.get(), &r) == 1 && M11_GameView_HandleInput(view.get(), M12_MENU_INPUT_ACCEPT) == 1;
        // The FM Towns game waits at the mirrors for its champion.
        if (taken && !view->tk2.in_game) taken = m11_tk2_commit_prepared_champion(view.get(), 0) == 1;
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(taken, 1);
        p = view->tk2.boot_profile;
        ASSERT_NE(p, nullptr);
        p->position->map = 1;
        p->position->x = 7;
        p->position->y = 12;
        p->position->facing = 2;
        g_tk2_runtime.current_map = 1;
        g_tk2_runtime.facing = 2;
        g_tk2_runtime.party.facing = 2;
        g_tk2_runtime.outdoor = 0;
        p->position->outdoor = 0;
        tk2_runtime_refresh_map_transition_context(&g_tk2_runtime);
        fb.assign(320 * 200, 0);
        ASSERT_EQ(M11_GameView_Draw(view.get(), fb.data(), 320, 200), 1);
        ASSERT_EQ(view->tk2_frame_presented, 1);
    }
    uint8_t at(int x, int y) const { return fb[(size_t)y * 320 + x]; }
    gktest::ScopedTestCatalogue catalogue;
    Tk2BootProfile *p = nullptr;
    std::vector<uint8_t> fb;
};
gktest::TempDir *Tk2ScreenControls::media = nullptr;

TEST_F(Tk2ScreenControls, EveryControlAnswersWhereItIsDrawnAndNothingElseAnswers) {
    struct Control {
        int x, y, width, height;
        std::string call;
    };
    struct Edition {
        const char *rel;
        int edition;
    } editions[] = {{"dos", 0}, {"fmtowns", M11_TK2_EDITION_FMTOWNS},
                    {"amiga/Tarkaneth-II-Wendmoore_Amiga_EN.zip", M11_TK2_EDITION_AMIGA}};
    for (const Edition &e : editions) {
        SCOPED_TRACE(e.rel);
        gktest::OwnedGameView view;
        ASSERT_NO_FATAL_FAILURE(start(view, e.rel));
        ASSERT_EQ(p->edition, e.edition);
        std::vector<Control> drawn;
        // The arrows as the frame's status-area plan drew them.
        const char *const arrow_calls[6] = {"token(7)", "token(8)", "token(1)", "token(6)", "token(2)", "token(5)"};
        Tk2HudMaterialTrace traces[TK2_HUD_MATERIAL_TRACES];
        const int n = tk2_v1_runtime_last_hud_material_traces(traces, TK2_HUD_MATERIAL_TRACES);
        for (int i = 0; i < n; ++i)
            if (traces[i].kind == 7 && traces[i].consumed && traces[i].rect_number >= 40 &&
                traces[i].rect_number <= 45)
                drawn.push_back({traces[i].x, traces[i].y, traces[i].width, traces[i].height,
                                 arrow_calls[traces[i].rect_number - 40]});
        EXPECT_EQ(drawn.size(), 6u) << "six arrows drawn";
        // The champion's two action hands at the fourth position, placed as
        // the hand pass places their 16 x 12 pictures.
        for (int hand = 0; hand < 2; ++hand) {
            Tk2BlitPlacement b{};
            ASSERT_EQ(tk2_v1_gdat_door_overlay_query_raw4_blit_placement(p, (hand ? 70 : 74) + 3, 16, 12, &b), 1);
            int lit = 0;
            for (int y = b.y; y < b.y + b.height; ++y)
                for (int x = b.x; x < b.x + b.width; ++x) lit += at(x, y) != 0;
            EXPECT_GT(lit, 0) << "hand " << hand << " drawn";
            drawn.push_back({b.x, b.y, b.width, b.height, "hand(3," + std::to_string(hand) + ")"});
        }
        for (const Control &c : drawn) {
            SCOPED_TRACE(c.call);
            Recorder rec;
            const M11Tk2PointerRuntime rt = rec.runtime();
            EXPECT_EQ(m11_tk2_handle_dungeon_pointer(p, &rt, c.x + c.width / 2, c.y + c.height / 2,
                                                     M11_POINTER_PRIMARY),
                      1);
            // A hand strikes with its first command at once: no screen draws
            // its command list.
            Calls expected{c.call};
            if (c.call.rfind("hand(", 0) == 0) expected.push_back("proceed(0)");
            EXPECT_EQ(rec.calls, expected);
        }
        // Wherever the screen outside the view is black, through the game's
        // own runtime: nothing is done, the party stays where it stood.
        const M11Tk2PointerRuntime own = m11_tk2_pointer_runtime_for_view(view.get());
        int tried = 0;
        for (int y = 0; y < 200; y += 3)
            for (int x = 0; x < 320; x += 3) {
                if ((x < 224 && y < 136) || at(x, y) != 0) continue;
                const bool on_control = std::any_of(drawn.begin(), drawn.end(), [&](const Control &c) {
                    return x >= c.x && x < c.x + c.width && y >= c.y && y < c.y + c.height;
                });
                if (on_control) continue;
                ++tried;
                ASSERT_EQ(m11_tk2_handle_dungeon_pointer(p, &own, x, y, M11_POINTER_PRIMARY), 0) << x << "," << y;
            }
        EXPECT_GT(tried, 1000);
        EXPECT_EQ(p->position->x, 7);
        EXPECT_EQ(p->position->y, 12);
        EXPECT_EQ(g_tk2_runtime.facing, 2);
    }
}

// The FM Towns mouse table places the hand's command list (its name row
// and three command rows; the edition's rect table gives the first row)
// where the screen draws nothing: a press there neither closes nor carries
// out anything.
TEST_F(Tk2ScreenControls, TheUndrawnFmTownsCommandListAnswersNothing) {
    gktest::OwnedGameView view;
    ASSERT_NO_FATAL_FAILURE(start(view, "fmtowns"));
    ASSERT_EQ(p->edition, M11_TK2_EDITION_FMTOWNS);
    Tk2DungeonInputOwner owner{};
    ASSERT_EQ(tk2_v1_dungeon_input_owner_init_fmtowns(&owner, p), 1);
    int zones[4] = {};
    for (int y = 0; y < 200; y += 2)
        for (int x = 0; x < 320; x += 2) {
            Tk2PointerRoute r{};
            if (!tk2_v1_dungeon_input_owner_route(&owner, x, y, M11_POINTER_PRIMARY, nullptr, nullptr, &r) ||
                !r.routed || r.command < 112 || r.command > 115)
                continue;
            ++zones[r.command - 112];
            Recorder rec;
            const M11Tk2PointerRuntime rt = rec.runtime();
            ASSERT_EQ(m11_tk2_handle_dungeon_pointer(p, &rt, x, y, M11_POINTER_PRIMARY), 0) << x << "," << y;
            ASSERT_EQ(rec.calls, Calls{}) << x << "," << y;
        }
    EXPECT_GT(zones[1], 0) << "the first command row has its zone in the table";
}

// Outdoors, at the new game's own square, the party is the one it is
// below ground: on every edition its six arrows are drawn where they are
// drawn below ground, and each answers there with its own move.
TEST_F(Tk2ScreenControls, OutdoorsTheArrowsStandAndAnswerWhereTheyDoBelowGround) {
    const char *const arrow_calls[6] = {"token(7)", "token(8)", "token(1)", "token(6)", "token(2)", "token(5)"};
    struct Arrow {
        int x, y;  // the centre of its picture
        std::string call;
        bool operator==(const Arrow &o) const { return x == o.x && y == o.y && call == o.call; }
    };
    const auto drawn_arrows = [&]() {
        std::vector<Arrow> arrows;
        Tk2HudMaterialTrace traces[TK2_HUD_MATERIAL_TRACES];
        const int n = tk2_v1_runtime_last_hud_material_traces(traces, TK2_HUD_MATERIAL_TRACES);
        for (int i = 0; i < n; ++i) {
            const Tk2HudMaterialTrace &t = traces[i];
            if (t.kind == 7 && t.consumed && t.rect_number >= 40 && t.rect_number <= 45)
                arrows.push_back({t.x + t.width / 2, t.y + t.height / 2, arrow_calls[t.rect_number - 40]});
        }
        return arrows;
    };
    for (const char *rel : {"dos", "fmtowns", "amiga/Tarkaneth-II-Wendmoore_Amiga_EN.zip"}) {
        SCOPED_TRACE(rel);
        gktest::OwnedGameView view;
        ASSERT_NO_FATAL_FAILURE(start(view, rel));
        const std::vector<Arrow> below = drawn_arrows();
        ASSERT_EQ(below.size(), 6u);
        p->position->map = 0;
        p->position->x = 5;
        p->position->y = 5;
        p->position->facing = 0;
        g_tk2_runtime.current_map = 0;
        g_tk2_runtime.facing = 0;
        g_tk2_runtime.party.facing = 0;
        g_tk2_runtime.outdoor = 1;
        p->position->outdoor = 1;
        tk2_runtime_refresh_map_transition_context(&g_tk2_runtime);
        ASSERT_EQ(M11_GameView_Draw(view.get(), fb.data(), 320, 200), 1);
        ASSERT_EQ(view->tk2_frame_presented, 1);
        M11Tk2LastFrame f{};
        ASSERT_EQ(m11_tk2_last_runtime_frame(view.get(), &f), 1);
        EXPECT_EQ(f.pass_misses, 0);
        const std::vector<Arrow> outside = drawn_arrows();
        EXPECT_EQ(outside, below);
        for (const Arrow &a : outside) {
            SCOPED_TRACE(a.call);
            Recorder rec;
            const M11Tk2PointerRuntime rt = rec.runtime();
            EXPECT_EQ(m11_tk2_handle_dungeon_pointer(p, &rt, a.x, a.y, M11_POINTER_PRIMARY), 1);
            EXPECT_EQ(rec.calls, Calls{a.call});
        }
    }
}
// In map 1's hall, facing the chest north of (21, 5), through the game's
// own runtime on the DOS, FM Towns and Amiga screens, each routing the
// press its own way: a press where the frame keeps the chest's picture
// (a target its owner map names) takes the chest into the leader's empty
// hand, after which the same press takes nothing until a frame is drawn; a
// press on the floor's near left cell puts it down on the party's own
// square, at the cell in front on the left, and one on the far right cell
// on the square in front; a press on the ceiling, where no floor cell
// lies, puts nothing down, and with an empty hand a press on the bare
// floor does nothing.
TEST_F(Tk2ScreenControls, TheFloorTakesAndPutsDownWhereItIsDrawn) {
    const auto item_at = [&](int x, int y, uint16_t link) {
        for (int l = tk2_v1_dungeon_get_first_thing(p->dungeon, 1, x, y), n = 0; l >= 0 && l < 0xFFFE && n < 64;
             l = tk2_v1_dungeon_get_next_thing(p->dungeon, (uint16_t)l), ++n)
            if ((l & 0x3FFF) == (link & 0x3FFF)) return l;
        return -1;
    };
    const auto hand_empty = [] {
        const int32_t hand = tk2_v1_runtime_get_leader_hand_object();
        return hand <= 0 || hand >= 0xFFFF;
    };
    for (const char *rel : {"dos", "fmtowns", "amiga/Tarkaneth-II-Wendmoore_Amiga_EN.zip"}) {
        SCOPED_TRACE(rel);
        gktest::OwnedGameView view;
        ASSERT_NO_FATAL_FAILURE(start(view, rel));
        p->position->x = 21;
        p->position->y = 5;
        p->position->facing = 0;
        g_tk2_runtime.facing = 0;
        g_tk2_runtime.party.facing = 0;
        tk2_runtime_refresh_map_transition_context(&g_tk2_runtime);
        ASSERT_EQ(M11_GameView_Draw(view.get(), fb.data(), 320, 200), 1);
        const M11Tk2PointerRuntime own = m11_tk2_pointer_runtime_for_view(view.get());
        uint16_t chest = 0xFFFF;
        for (int l = tk2_v1_dungeon_get_first_thing(p->dungeon, 1, 21, 4); l >= 0 && l < 0xFFFE;
             l = tk2_v1_dungeon_get_next_thing(p->dungeon, (uint16_t)l))
            if (((l >> 10) & 15) == 9) chest = (uint16_t)l;
        ASSERT_NE(chest, 0xFFFF);
        // The chest's picture where the frame keeps it, a corner of it
        // drawn over by another picture.
        Tk2RuntimeViewTargets &t = g_tk2_runtime.view_targets;
        ASSERT_LT(t.count, TK2_CLICK_TARGETS);
        const int i = t.count++;
        t.targets[i] = {(int16_t)(t.origin_x + 90), (int16_t)(t.origin_y + 96), 40, 16, chest, 3, 1, 21, 4};
        for (int y = 96; y < 112; ++y)
            for (int x = 90; x < 130; ++x) t.owner_map[y * TK2_VIEWPORT_WIDTH + x] = (uint8_t)(x < 100 ? 0 : i + 1);
        EXPECT_EQ(m11_tk2_handle_dungeon_pointer(p, &own, t.origin_x + 95, t.origin_y + 100, M11_POINTER_PRIMARY), 0)
            << "drawn over";
        EXPECT_TRUE(hand_empty());
        ASSERT_EQ(m11_tk2_handle_dungeon_pointer(p, &own, t.origin_x + 110, t.origin_y + 100, M11_POINTER_PRIMARY), 1);
        EXPECT_EQ(tk2_v1_runtime_get_leader_hand_object() & 0x3FFF, chest & 0x3FFF);
        EXPECT_EQ(item_at(21, 4, chest), -1);

        struct Press {
            const char *what;
            int x, y;  // in the view
            int result, square_y, cell;
        } presses[] = {
            {"the ceiling", 50, 20, 0, 0, 0},
            {"the near left cell", 50, 124, 1, 5, 0},
            {"the far right cell", 170, 95, 1, 4, 2},
        };
        for (const Press &press : presses) {
            SCOPED_TRACE(press.what);
            if (hand_empty()) {
                Tk2MacPickupResult back{};
                ASSERT_EQ(tk2_v1_runtime_pickup_floor_item(&back), 1);
            }
            ASSERT_EQ(M11_GameView_Draw(view.get(), fb.data(), 320, 200), 1);
            EXPECT_EQ(m11_tk2_handle_dungeon_pointer(p, &own, t.origin_x + press.x, t.origin_y + press.y,
                                                     M11_POINTER_PRIMARY),
                      press.result);
            EXPECT_EQ(hand_empty(), press.result == 1);
            if (!press.result) continue;
            const int placed = item_at(21, press.square_y, chest);
            ASSERT_GE(placed, 0);
            EXPECT_EQ(placed >> 14, press.cell);
        }
        ASSERT_EQ(M11_GameView_Draw(view.get(), fb.data(), 320, 200), 1);
        EXPECT_EQ(m11_tk2_handle_dungeon_pointer(p, &own, t.origin_x + 50, t.origin_y + 124, M11_POINTER_PRIMARY), 0)
            << "the bare floor";
    }
}

}  // namespace

// The game view's own runtime reaches title C's action hands: the first
// command slot of the acting hand's wand queues its attack and uses a
// charge; a slot without a command is refused and uses none.
TEST(Tk2PointerRoutes, TheViewCarriesOutTheActingHandsCommand) {
    gktest::OwnedGameView view;
    const M11Tk2PointerRuntime rt = m11_tk2_pointer_runtime_for_view(view.get());
    gktest::Tk2HandCommandWorld world("CM2 WH0 SK0 BZ10 TR3 TA6 EX1 NC1 ST2 RP0 AT0", 3);
    ASSERT_TRUE(world.ok);
    EXPECT_EQ(m11_tk2_dispatch_dungeon_route(&rt, 0, 114, 0, 0), 0);
    EXPECT_EQ(world.charges(), 3);
    EXPECT_EQ(m11_tk2_dispatch_dungeon_route(&rt, 0, 113, 0, 0), 1);
    EXPECT_EQ(world.charges(), 2);
    EXPECT_EQ(g_tk2_runtime.control.type71_count, 1);
}
