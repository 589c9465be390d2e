// Title B's running frame in the game view, started from the synthetic
// Atari ST edition without its start-up in front: the view and HUD drawn
// and vouched for by the HUD session, black frames for a session of another
// generation or a candidate-panel hand-over the session does not own, the
// first movement input checked against the hand-over, the party fields
// the HUD borrows given back, and the Atari ST editions' font.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "shared/formats/font_m11.h"
#include "gameview/game_view_input_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_start_m11.h"
#include "gameview/pointer_dispatch_m11.h"
#include "support/rqz_atari_edition.h"
#include "gameview/compositor/rqz/rqz_live_frame_m11.h"
#include "support/rqz_running_game.h"
#include "gameview/compositor/rqz/rqz_runtime_queries_m11.h"
#include "gameview/rqz/rqz_start_m11.h"
#include "rqz/startup/rqz_v1_startup_assets.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

class RqzLive : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        edition_ = new gktest::TempDir();
        std::string error;
        ASSERT_TRUE(gktest::write_rqz_atari_edition(edition_->path(), &error)) << error;
    }
    static void TearDownTestSuite() {
        delete edition_;
        edition_ = nullptr;
    }
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue_.install(gktest::rqz_atari_catalogue_text(), &error)) << error;
        M11_GameView_SetRqzStartupLayer(nullptr);
        std::memset(view, 0, sizeof *view);
        M11_GameView_Init(view);
        M11LaunchRequest r{};
        r.title = "REKZAAL";
        r.game_id = "rqz";
        r.data_dir = edition_->path().c_str();
        ASSERT_EQ(1, M11_GameView_Start(view, &r));
        ASSERT_NE(0u, view->rqz_live.hud_generation);
        ASSERT_NE(nullptr, view->rqz_live.session);
    }
    void TearDown() override {
        M11_GameView_Shutdown(view);
        m11_rqz_runtime_queries_reset();
    }
    Bytes draw() {
        Bytes fb((size_t)320 * 200, 0x33);
        M11_GameView_Draw(view, fb.data(), 320, 200);
        return fb;
    }
    static bool black(const Bytes &fb) {
        for (uint8_t p : fb)
            if (p) return false;
        return true;
    }
    int lit_view(const Bytes &fb) const {
        int n = 0;
        for (int y = 33; y < 33 + 136; ++y)
            for (int x = 48; x < 48 + 224; ++x) n += fb[(size_t)y * 320 + x] != 0;
        return n;
    }
    const RqzV1Runtime &runtime() const { return view->rqz.boot_profile->runtime; }

    static gktest::TempDir *edition_;
    gktest::ScopedTestCatalogue catalogue_;
    std::unique_ptr<M11GameView> holder = std::make_unique<M11GameView>();
    M11GameView *view = holder.get();
};

gktest::TempDir *RqzLive::edition_ = nullptr;

TEST_F(RqzLive, TheViewAndHudAreDrawnAndTheBorrowedPartyFieldsGivenBack) {
    const Tk1Party party = view->world.party;
    const int32_t hand = view->leader_hand_present;
    const Bytes fb = draw();
    EXPECT_EQ(1, view->rqz_live.presented);
    EXPECT_EQ(1u, view->rqz_live.summary[0]);
    EXPECT_EQ(view->rqz_live.hud_generation, view->rqz_live.summary[1]);
    EXPECT_GT(lit_view(fb), 224 * 136 / 2);
    // The five HUD pictures were installed for this generation.
    EXPECT_EQ(view->rqz_live.hud_graphics_stamp, view->rqz_live.hud_generation);
    EXPECT_EQ(0, std::memcmp(&party, &view->world.party, sizeof party));
    EXPECT_EQ(hand, view->leader_hand_present);
    // The same game gives the same frame again.
    EXPECT_EQ(fb, draw());
}

// Through the game view's own drawers: a dagger that came out of the
// synthetic dungeon's teleporter one square in front of the party is drawn
// once on its arrival frame, as an impact, and not again from the
// projectile table.
TEST_F(RqzLive, AProjectileOutOfTheTeleporterIsDrawnOnceOnItsArrivalFrame) {
    draw();
    RqzV1Runtime &rt = view->rqz.boot_profile->runtime;
    rt.party_map = 0;
    rt.party_x = 4;
    rt.party_y = 3;
    rt.party_direction = 3;
    const Bytes before = draw();
    ASSERT_LE(0, gktest::rqz_throw_through_synthetic_teleporter(&rt));
    const Bytes arrival = draw();
    EXPECT_EQ(1, view->rqz_overlay.counts.impacts);
    EXPECT_EQ(0, view->rqz_overlay.counts.projectiles);
    EXPECT_NE(before, arrival) << "the dagger is seen";
    // Where the view stands on this edition, (48, 33), and nowhere else.
    int outside = 0, inside = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const size_t i = (size_t)y * 320 + (size_t)x;
            if (before[i] == arrival[i]) continue;
            const bool in_view = x >= 48 && x < 48 + 224 && y >= 33 && y < 33 + 136;
            (in_view ? inside : outside) += 1;
        }
    EXPECT_EQ(0, outside);
    EXPECT_GT(inside, 0);
    draw();
    EXPECT_EQ(0, view->rqz_overlay.counts.impacts);
}

TEST_F(RqzLive, ASessionOfAnotherGenerationGivesABlackFrame) {
    ASSERT_FALSE(black(draw()));
    view->rqz_live.session->session_generation += 1;
    EXPECT_TRUE(black(draw()));
    EXPECT_EQ(0, view->rqz_live.presented);
    EXPECT_EQ(0, m11_rqz_live_hud_session_ready(view));
    view->rqz_live.session->session_generation -= 1;
    EXPECT_FALSE(black(draw()));
}

// A panel clear armed for the session's frame and input hands over on the
// next frame and arms the gate; one armed for another frame stays black.
TEST_F(RqzLive, TheCandidatePanelHandsOverOnlyFromItsOwnFrame) {
    draw();
    M11RqzLive &live = view->rqz_live;
    live.c040_pending = 1;
    live.c040_frame_serial = live.frame_serial + 1;
    live.c040_input_sequence = live.input_sequence;
    EXPECT_TRUE(black(draw()));
    EXPECT_EQ(0, live.presented);
    EXPECT_EQ(0, live.gate_armed);
    live.c040_frame_serial = live.frame_serial;
    EXPECT_FALSE(black(draw()));
    EXPECT_EQ(0, live.c040_pending);
    EXPECT_EQ(1, live.gate_armed);
}

// A mirror's offer opens the candidate's panel through the game view's own
// flags (title A's hall code sets them): the view's area shows that panel,
// not the inventory, and arms the hand-over; once the player has chosen,
// the next frame is the live HUD again and the first-input gate is armed.
TEST_F(RqzLive, TheCandidatesPanelIsShownAndHandsOverWhenItCloses) {
    draw();
    M11RqzLive &live = view->rqz_live;
    view->inventory_open = 1;
    const Bytes inventory = draw();
    ASSERT_EQ(1, live.presented);
    EXPECT_EQ(0, live.c040_pending);

    view->champion_candidate_panel = 1;
    const Bytes offered = draw();
    EXPECT_FALSE(black(offered));
    EXPECT_EQ(1, live.presented);
    EXPECT_NE(inventory, offered);
    EXPECT_EQ(1, live.c040_pending);
    EXPECT_EQ(live.frame_serial, live.c040_frame_serial);
    EXPECT_EQ(0, live.gate_armed);
    // While the panel stays open it is drawn again, frame after frame.
    EXPECT_EQ(offered, draw());
    EXPECT_EQ(1, live.c040_pending);

    view->champion_candidate_panel = 0;
    view->inventory_open = 0;
    EXPECT_FALSE(black(draw()));
    EXPECT_EQ(1, live.presented);
    EXPECT_EQ(0, live.c040_pending);
    EXPECT_EQ(1, live.gate_armed);
}

// The hand-over is owed to the frame and input the session drew the panel
// for, as the panel's blit reports them, not to the game view's own count:
// one that has run ahead of its session does not move the record.
TEST_F(RqzLive, TheCandidatesPanelRecordIsTheSessionsFrameAndInput) {
    draw();
    M11RqzLive &live = view->rqz_live;
    RqzV1StartupAssetSession &session = *live.session;
    view->inventory_open = 1;
    view->champion_candidate_panel = 1;
    live.input_sequence = session.input_sequence + 9;
    ASSERT_FALSE(black(draw()));
    EXPECT_EQ(1, live.c040_pending);
    EXPECT_EQ(session.frame_serial, live.c040_frame_serial);
    EXPECT_EQ(session.input_sequence, live.c040_input_sequence);

    view->champion_candidate_panel = 0;
    view->inventory_open = 0;
    EXPECT_FALSE(black(draw()));
    EXPECT_EQ(0, live.c040_pending);
    EXPECT_EQ(1, live.gate_armed);
    EXPECT_EQ(session.input_sequence, live.gate_sequence);
}

// While the gate is armed, a step is refused when the session moved on to
// another frame, and the gate is spent with it: the live HUD draws a frame
// after another, so a gate kept armed would refuse every later step. From
// the hand-over's own frame the step is taken, and the gate is spent too.
TEST_F(RqzLive, TheFirstStepAfterTheHandOverIsChecked) {
    draw();
    M11RqzLive &live = view->rqz_live;
    live.gate_armed = 1;
    live.gate_sequence = live.input_sequence;
    live.gate_serial = live.frame_serial + 5;
    const uint32_t x = runtime().party_x, facing = runtime().party_direction;
    EXPECT_EQ(0, M11_GameView_HandleInput(view, M12_MENU_INPUT_UP));
    EXPECT_EQ(x, runtime().party_x);
    EXPECT_EQ(0, live.gate_armed);
    EXPECT_EQ(1, M11_GameView_HandleInput(view, M12_MENU_INPUT_UP));
    EXPECT_NE(x, runtime().party_x);
    const uint32_t moved = runtime().party_x;
    live.gate_armed = 1;
    live.gate_sequence = live.input_sequence;
    live.gate_serial = live.frame_serial;
    EXPECT_EQ(1, M11_GameView_HandleInput(view, M12_MENU_INPUT_UP));
    EXPECT_EQ(0, live.gate_armed);
    EXPECT_EQ(facing, runtime().party_direction);
    EXPECT_NE(moved, runtime().party_x);
}

TEST_F(RqzLive, HudPicturesAreInstalledAgainForANewGeneration) {
    draw();
    const uint32_t first = view->rqz_live.hud_generation;
    EXPECT_EQ(first, view->rqz_live.hud_graphics_stamp);
    view->rqz_live.hud_generation = first + 100;
    view->rqz_live.session->session_generation = (int32_t)(first + 100);
    EXPECT_FALSE(black(draw()));
    EXPECT_EQ(first + 100, view->rqz_live.hud_graphics_stamp);
}

// The inventory surface draws from the session's start-up pictures, so a
// game without a session of the live generation gets nothing from it, the
// editions that may run without one included; the FM Towns editions' own
// inventory is the one that serves their game without a session, and it
// never takes over a game that has one.
TEST(RqzLiveInventory, TheInventorySurfaceNeedsTheLiveSessionForEveryEdition) {
    gktest::RqzRunningGame game;
    ASSERT_TRUE(game.ok()) << game.error;
    M11GameView *view = game.view();
    ASSERT_NE(nullptr, view->rqz_live.session);
    view->inventory_open = 1;
    view->inventory_champion_ordinal = 1;
    RqzV1BootProfile &profile = *view->rqz.boot_profile;
    RqzV1StartupAssetSession *const session = view->rqz_live.session;
    const int32_t variant = profile.variant, view_variant = view->rqz.variant;
    const struct {
        int32_t variant;
        bool stale_session;  // one of another generation, else none
    } cases[] = {{3, false}, {9, false}, {10, false}, {9, true}, {3, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "edition " << c.variant << (c.stale_session ? ", stale session" : ""));
        profile.variant = c.variant;
        view->rqz.variant = c.variant;
        view->rqz_live.session = c.stale_session ? session : nullptr;
        if (c.stale_session) session->session_generation += 1;
        Bytes fb((size_t)320 * 200, 0x33);
        EXPECT_EQ(0, m11_draw_rqz_v1_inventory_surface(view, fb.data(), 320, 200));
        EXPECT_EQ(fb, Bytes(fb.size(), 0x33));
        Bytes own((size_t)320 * 200, 0x33);
        EXPECT_EQ(c.stale_session || c.variant == 3 ? 0 : 1,
                  m11_draw_rqz_fmtowns_inventory_surface(view, own.data(), 320, 200));
        if (c.stale_session) session->session_generation -= 1;
    }
    profile.variant = variant;
    view->rqz.variant = view_variant;
    view->rqz_live.session = session;
    Bytes fb((size_t)320 * 200, 0);
    EXPECT_EQ(0, m11_draw_rqz_fmtowns_inventory_surface(view, fb.data(), 320, 200)) << "a game with a session";
    EXPECT_EQ(1, m11_draw_rqz_v1_inventory_surface(view, fb.data(), 320, 200));
}

}  // namespace

// One step east and a turn to the south put the hall's torch (cell 0 of
// the square in front) under the front right view cell: a click there takes
// it into the empty hand, a click on the other front cell with the hand
// full takes nothing, nor does a click on the empty floor under the party.
TEST_F(RqzLive, AClickOnAFloorObjectTakesItIntoTheHand) {
    draw();
    ASSERT_EQ(1, M11_GameView_HandleInput(view, M12_MENU_INPUT_UP));
    ASSERT_EQ(1, M11_GameView_HandleInput(view, M12_MENU_INPUT_TURN_RIGHT));
    ASSERT_EQ(2u, runtime().party_direction & 3u);
    // The new game's party is empty: one champion stands in for a recruit,
    // as nobody's hand can take anything.
    RqzV1Runtime &rt = view->rqz.boot_profile->runtime;
    rt.party_active = 1;
    rt.party.champion_count = rt.champion_count = 1;
    rt.party.leader = 0;
    rt.party.champions[0].health = 50;
    rt.party.leader_hand = 0xFFFF;
    draw();
    ASSERT_EQ(1, view->rqz_live.presented);
    const uint16_t torch = gktest::rqz_synthetic_dungeon().torch;
    ASSERT_NE(0xFFFF, torch);
    const struct {
        const char *name;
        int x, y;  // in the 320 x 200 frame, the view at (48, 33)
        int result;
        uint16_t hand;
    } cases[] = {
        {"empty floor under the party", 48 + 60, 33 + 125, 0, 0xFFFF},
        {"the torch in front", 48 + 150, 33 + 100, 1, torch},
        // A full hand puts its object down in the cell clicked.
        {"the other cell in front, hand full", 48 + 70, 33 + 100, 1, 0xFFFF},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result, M11_GameView_HandlePointerButton(view, c.x, c.y, M11_POINTER_PRIMARY));
        EXPECT_EQ(c.hand, runtime().party.leader_hand);
    }
}

// The Atari ST font is item 557 of the edition's 563-item graphics file,
// its 768 bytes as they are stored; a file of another item count, or none,
// loads nothing.
TEST(RqzAtariStFont, IsItem557OfA563ItemGraphicsFile) {
    gktest::TempDir dir;
    const std::vector<gktest::RqzAtariItem> items = gktest::rqz_atari_graphics_items();
    ASSERT_EQ(items.size(), 563u);
    const Bytes own = gktest::rqz_atari_graphics_file(items);
    const Bytes shorter =
        gktest::rqz_atari_graphics_file(std::vector<gktest::RqzAtariItem>(items.begin(), items.end() - 1));
    const std::string own_path = dir.path() + "/GRAPHICS.DAT", short_path = dir.path() + "/SHORT.DAT";
    ASSERT_TRUE(gktest::write_file(own_path, std::string(own.begin(), own.end())));
    ASSERT_TRUE(gktest::write_file(short_path, std::string(shorter.begin(), shorter.end())));
    const struct {
        std::string path;
        int loaded;
    } cases[] = {{own_path, 1}, {short_path, 0}, {dir.path() + "/MISSING.DAT", 0}, {"", 0}};
    for (const auto &c : cases) {
        M11Font font;
        M11_Font_Init(&font);
        EXPECT_EQ(m11_rqz_load_atari_st_m653_font(c.path.c_str(), &font), c.loaded) << c.path;
        EXPECT_EQ(font.loaded != 0, c.loaded == 1) << c.path;
        if (c.loaded) {
            EXPECT_EQ(font.graphic, 557);
            ASSERT_EQ(items[557].bytes.size(), sizeof font.bitmap);
            EXPECT_EQ(0, std::memcmp(font.bitmap, items[557].bytes.data(), sizeof font.bitmap));
        }
    }
    EXPECT_EQ(m11_rqz_load_atari_st_m653_font(own_path.c_str(), nullptr), 0);
}
