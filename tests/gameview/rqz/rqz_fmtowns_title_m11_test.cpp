// Title B's FM Towns start-up in the game view, started through the launch
// request on the synthetic FM Towns English edition: the title animation's
// clock and frames with its CD track and sound, the switch screens after
// it, the game entered from them, the music of the party's square, and the
// failures that must leave the screens as they were; and the Japanese
// edition's running HUD with its own pictures.
#include "gameview/rqz/rqz_fmtowns_title_m11.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gameview/game_view_input_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_start_m11.h"
#include "gameview/game_view_status_m11.h"
#include "shared/core/gk_fnv.h"
#include "gameview/music_switches_m11.h"
#include "gameview/party_commands_m11.h"
#include "gameview/rqz/rqz_bridge_m11.h"
#include "support/rqz_fmtowns_edition.h"
#include "support/rqz_fmtowns_ja_copy.h"
#include "gameview/rqz/rqz_startup_clocks_m11.h"
#include "gameview/rqz/rqz_startup_front_m11.h"
#include "rqz/startup/rqz_v1_startup_sequence.h"
#include "rqz/runtime/rqz_v1_character.h"
#include "rqz/media/rqz_v1_fmtowns_switch.h"
#include "rqz/runtime/rqz_v1_party_install.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"
#include "tk1/view/tk1_status_box_layout.h"

namespace {

class RqzFmtownsTitle : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new gktest::TempDir();
        std::string error;
        ASSERT_TRUE(gktest::write_rqz_fmtowns_edition(dir_->file("cd"), &error)) << error;
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue_.install(gktest::rqz_fmtowns_catalogue_text(), &error)) << error;
        M11_GameView_SetRqzStartupShown(1);
        std::memset(view, 0, sizeof *view);
        M11_GameView_Init(view);
    }
    void TearDown() override {
        M11_GameView_Shutdown(view);
        M11_GameView_SetRqzStartupShown(0);
        rqz_v1_dungeon_unload();
    }
    int start(const std::string &folder) {
        M11LaunchRequest r{};
        r.title = "REKZAAL";
        r.game_id = "rqz";
        r.data_dir = folder.c_str();
        return M11_GameView_Start(view, &r);
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) M11_GameView_AdvanceIdleTick(view);
    }
    // Idle steps until the switch screens take over from the animation.
    int ticks_to_switch() {
        int n = 0;
        while (!view->rqz.fmtowns_switch.active && n < 500) {
            M11_GameView_AdvanceIdleTick(view);
            ++n;
        }
        return n;
    }
    // The switch page's button i (0 story, 1 utility, 2 game, 3 language)
    // at its middle.
    void press(int button) {
        const RqzV1FmtownsSwitchButton &b =
            view->rqz.fmtowns_switch.record.buttons[button == 3 && !view->rqz.fmtowns_switch.language ? 5 : button];
        pressed_ = m11_rqz_handle_fmtowns_switch_pointer(view, b.x + b.width / 2, b.y + b.height / 2, 2);
    }
    std::vector<uint8_t> title_picture() const {
        const M11RqzFmtownsTitle &t = view->rqz.fmtowns_title;
        return std::vector<uint8_t>(t.picture, t.picture + gktest::kRqzFmtownsAnmWidth * gktest::kRqzFmtownsAnmHeight);
    }

    static gktest::TempDir *dir_;
    gktest::ScopedTestCatalogue catalogue_;
    std::unique_ptr<M11GameView> holder = std::make_unique<M11GameView>();
    M11GameView *view = holder.get();
    int pressed_ = -1;
};

gktest::TempDir *RqzFmtownsTitle::dir_ = nullptr;

// Each idle step adds 16,000 and each animation step costs 16,632: the
// first step after binding runs none, the second one. The frames are the
// animation's A, B, C three times, then E with its sound; the loop asks
// for its CD track at every pass but the track starts once.
TEST_F(RqzFmtownsTitle, TheTitlePlaysItsFramesOnTheIdleClock) {
    ASSERT_EQ(start(dir_->file("cd")), 1);
    const M11RqzFmtownsTitle &t = view->rqz.fmtowns_title;
    ASSERT_EQ(t.bound, 1);
    EXPECT_EQ(view->rqz.title_stage, 1);
    EXPECT_EQ(view->rqz.startup_active, 1);
    EXPECT_EQ(view->rqz.runtime_entered, 0);
    EXPECT_NE(view->rqz.fmtowns_title_hash, 0u);
    EXPECT_EQ(title_picture(), gktest::rqz_fmtowns_anm_picture(0));
    const uint32_t held = t.hold;
    ASSERT_GT(held, 1u);
    ticks(1);
    EXPECT_EQ(t.accumulator, 16000u);
    EXPECT_EQ(t.hold, held) << "the first step after binding runs no animation step";
    ticks(1);
    EXPECT_EQ(t.accumulator, 32000u - 16632u);
    EXPECT_EQ(t.hold, held - 1);
    EXPECT_EQ(view->audio.cd_plays, 0);

    std::vector<uint32_t> frames = {0};
    int track_plays_by_e = -1;
    int sounds_by_e = -1;
    while (t.bound && frames.size() < 10) {
        ticks(1);
        if (t.bound && t.frame_index != frames.back()) {
            frames.push_back(t.frame_index);
            if (frames.size() == 3) EXPECT_EQ(title_picture(), gktest::rqz_fmtowns_anm_picture(2));
            if (frames.size() == 6) {
                EXPECT_EQ(title_picture(), gktest::rqz_fmtowns_anm_picture(3));
                track_plays_by_e = view->audio.cd_plays;
                sounds_by_e = view->audio.fmtowns_anm_sample_play.plays;
            }
        }
    }
    EXPECT_EQ(frames, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(track_plays_by_e, 1) << "track 7 asked at three passes starts once";
    EXPECT_EQ(view->rqz.fmtowns_cdda_track, 7);
    EXPECT_EQ(view->audio.cd_last_loop, 0);
    EXPECT_EQ(view->audio.cd_last_length, (int64_t)gktest::rqz_fmtowns_tone(7).size());
    EXPECT_EQ(sounds_by_e, 1);
    EXPECT_EQ(view->audio.fmtowns_anm_sample_play.length, 12);
}

// After the animation the switch page waits 60 steps, then shows the
// program's English page; a press before that is refused, and the game
// button loads the start-up image's party and shows the entrance in the
// game program's colours. The game waits behind it until Return has
// opened the doors, then runs in its own colours.
TEST_F(RqzFmtownsTitle, TheSwitchScreensFollowAndEnterTheGame) {
    ASSERT_EQ(start(dir_->file("cd")), 1);
    const int steps = ticks_to_switch();
    EXPECT_GT(steps, 38);
    EXPECT_LT(steps, 46);
    const M11RqzFmtownsSwitch &sw = view->rqz.fmtowns_switch;
    ASSERT_EQ(sw.active, 1);
    EXPECT_EQ(view->rqz.fmtowns_title.bound, 0) << "the animation is released";
    EXPECT_EQ(view->rqz.fmtowns_cdda_playing, 1) << "its track plays on";
    EXPECT_EQ(sw.language, 1);
    ticks(59);
    EXPECT_EQ(sw.shown, 0);
    EXPECT_EQ(sw.delay, 1);
    press(2);
    EXPECT_EQ(pressed_, 0) << "nothing is pressed before the page shows";
    ticks(1);
    ASSERT_EQ(sw.shown, 1);
    const std::string program = gktest::rqz_fmtowns_file("SWITCHTW.EXP");
    std::vector<uint8_t> page(320 * 200);
    ASSERT_EQ(rqz_v1_fmtowns_switch_compose_page(reinterpret_cast<const uint8_t *>(program.data()), program.size(),
                                                 &sw.record, 0, page.data(), page.size()),
              1);
    EXPECT_EQ(0, std::memcmp(sw.frame, page.data(), page.size()));

    M11_GameView_SetMusicEnabled(view, 1);
    const int plays = view->audio.cd_plays;
    press(2);
    ASSERT_EQ(pressed_, 1);
    EXPECT_EQ(view->rqz.title_stage, 0);
    EXPECT_EQ(sw.active, 0);
    EXPECT_EQ(view->rqz.fmtowns_media.open, 1);
    EXPECT_EQ(view->rqz.fmtowns_cdda_track, 2) << "the entrance music";
    EXPECT_EQ(view->audio.cd_plays, plays + 1);
    const RqzV1Runtime &rt = view->rqz.boot_profile->runtime;
    EXPECT_EQ(rt.party.champion_count, 2u);

    ASSERT_EQ(m11_rqz_front_screen(view), M11_RQZ_FRONT_ENTRANCE);
    EXPECT_EQ(view->rqz.startup_active, 1);
    EXPECT_EQ(view->rqz_fmtowns_special_palette_active, 1);
    EXPECT_EQ(0, std::memcmp(view->rqz_fmtowns_special_palette, gktest::kRqzFmtownsEntrancePalette, 48));
    const uint32_t tick = rt.game_tick;
    ticks(30);
    EXPECT_EQ(m11_rqz_front_screen(view), M11_RQZ_FRONT_ENTRANCE) << "the entrance waits for the player";
    EXPECT_EQ(rt.game_tick, tick) << "the game waits behind the entrance";
    // The game's entrance takes Return alone, and only with the game's
    // media open.
    EXPECT_EQ(m11_rqz_handle_fmtowns_game_entrance_input(view, M12_MENU_INPUT_REST), 0);
    view->rqz.fmtowns_media.open = 0;
    EXPECT_EQ(m11_rqz_handle_fmtowns_game_entrance_input(view, M12_MENU_INPUT_ACCEPT), 0);
    view->rqz.fmtowns_media.open = 1;
    EXPECT_EQ(m11_rqz_front_screen(view), M11_RQZ_FRONT_ENTRANCE);
    EXPECT_EQ(M11_GameView_HandleInput(view, M12_MENU_INPUT_ACCEPT), 1);
    EXPECT_EQ(m11_rqz_front_screen(view), M11_RQZ_FRONT_DOORS);
    EXPECT_STREQ(view->status_title, "BOOT");
    EXPECT_STREQ(view->status_message, "RQZ DOORS");
    int n = 0;
    while (view->rqz.startup_active && n < 100) {
        ticks(1);
        ++n;
    }
    EXPECT_EQ(n, RQZ_STARTUP_PRE_OPEN_DELAY_TICKS + 31) << "the closed doors' wait, then their 31 steps";
    EXPECT_EQ(view->rqz_fmtowns_special_palette_active, 0) << "the game's own colours from its first frame";
    EXPECT_EQ(rt.game_tick, tick);
    ticks(4);
    EXPECT_EQ(view->rqz.front, nullptr);
    EXPECT_EQ(view->rqz.runtime_entered, 1);
    EXPECT_EQ(rt.game_tick, tick + 3) << "the runtime runs from the tick after the hand-over frame";
    EXPECT_EQ((int)rt.party_x, 2);
    EXPECT_EQ((int)rt.party_y, 2);
}

// The language button turns the page over after a new delay; the English
// edition has no Japanese game, and a disc without the story keeps the
// page when its button is pressed.
TEST_F(RqzFmtownsTitle, FailingChoicesKeepTheSwitchScreens) {
    ASSERT_EQ(start(dir_->file("cd")), 1);
    ticks_to_switch();
    ticks(60);
    const M11RqzFmtownsSwitch &sw = view->rqz.fmtowns_switch;
    ASSERT_EQ(sw.shown, 1);
    press(0);
    EXPECT_EQ(pressed_, 0) << "no STORY.ANM on this disc";
    EXPECT_EQ(sw.active, 1);
    EXPECT_EQ(sw.shown, 1);
    press(3);
    EXPECT_EQ(pressed_, 1);
    EXPECT_EQ(sw.language, 0);
    EXPECT_EQ(sw.shown, 0);
    EXPECT_EQ(sw.delay, 60);
    ticks(60);
    ASSERT_EQ(sw.shown, 1);
    press(2);
    EXPECT_EQ(pressed_, 0);
    EXPECT_STREQ(view->status_message, "GAME MEDIA REJECTED");
    EXPECT_EQ(sw.active, 1);
    EXPECT_EQ(view->rqz.runtime_entered, 0);
}

// A second sheet beside the disc's leaves the title silent; the title
// still plays and reaches the switch screens.
TEST_F(RqzFmtownsTitle, TwoSheetsPlayNoTrack) {
    gktest::TempDir copy;
    for (const char *name : {"REKZAAL.BIN", "REKZAAL.CUE"})
        std::filesystem::copy_file(dir_->file(std::string("cd/") + name), copy.file(name));
    std::filesystem::copy_file(dir_->file("cd/REKZAAL.CUE"), copy.file("OTHER.cue"));
    ASSERT_EQ(start(copy.path()), 1);
    ticks_to_switch();
    EXPECT_EQ(view->rqz.fmtowns_switch.active, 1);
    EXPECT_EQ(view->audio.cd_plays, 0);
    EXPECT_EQ(view->rqz.fmtowns_cdda_playing, 0);
}

// In the game, a square of another track starts it only after 100 further
// updates there; going back to the playing track's area does nothing new.
TEST_F(RqzFmtownsTitle, TheSquaresMusicStartsAfterAHundredUpdates) {
    ASSERT_EQ(start(dir_->file("cd")), 1);
    ticks_to_switch();
    ticks(60);
    M11_GameView_SetMusicEnabled(view, 1);
    press(2);
    ASSERT_EQ(pressed_, 1);
    RqzV1Runtime &rt = view->rqz.boot_profile->runtime;
    rt.party_map = 0;
    rt.party_x = 9;
    rt.party_y = 2;
    const int track = gktest::rqz_fmtowns_music_track(0, 9, 2);
    ASSERT_NE(track, 2);
    const int plays = view->audio.cd_plays;
    for (int i = 0; i < 100; ++i) m11_rqz_update_fmtowns_game_music(view);
    EXPECT_EQ(view->audio.cd_plays, plays);
    EXPECT_EQ(view->rqz.fmtowns_media.pending, 1);
    m11_rqz_update_fmtowns_game_music(view);
    EXPECT_EQ(view->audio.cd_plays, plays + 1);
    EXPECT_EQ(view->rqz.fmtowns_cdda_track, track);
    for (int i = 0; i < 150; ++i) m11_rqz_update_fmtowns_game_music(view);
    EXPECT_EQ(view->audio.cd_plays, plays + 1) << "the same track is not started again";
}

// A frame's sound plays only when it lies wholly inside the animation's
// bytes.
TEST_F(RqzFmtownsTitle, AFramesSoundMustLieInsideTheAnimation) {
    ASSERT_EQ(start(dir_->file("cd")), 1);
    const uint32_t size = (uint32_t)view->rqz.fmtowns_title.animation_size;
    const struct {
        const char *what;
        int present;
        uint32_t offset, bytes;
        int played;
    } cases[] = {
        {"inside", 1, 8, 12, 1},
        {"up to the end", 1, size - 12, 12, 1},
        {"past the end", 1, size - 11, 12, 0},
        {"starting past the end", 1, size + 1, 1, 0},
        {"empty", 1, 8, 0, 0},
        {"no sound", 0, 8, 12, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        RqzV1FmtownsAnmFrame frame{};
        frame.sound_present = c.present;
        frame.sound_offset = c.offset;
        frame.sound_bytes = c.bytes;
        frame.sound_rate = RQZ_V1_FMTOWNS_ANM_SOUND_RATE;
        frame.sound_volume = RQZ_V1_FMTOWNS_ANM_SOUND_VOLUME;
        // The audio host plays a sample only under its own identity.
        uint32_t h = 0x811C9DC5u;
        for (uint32_t i = 0; c.offset <= size && i < c.bytes && c.offset + i < size; ++i)
            h = gk_fnv1a32_word(h, view->rqz.fmtowns_title.animation[c.offset + i]);
        frame.sound_fnv1a = h;
        const int plays = view->audio.fmtowns_anm_sample_play.plays;
        EXPECT_EQ(m11_rqz_dispatch_fmtowns_anm_pcm(view, &frame), c.played);
        EXPECT_EQ(view->audio.fmtowns_anm_sample_play.plays, plays + c.played);
    }
}

// Without the start-up shown the title is bound for the hand-off only and
// the launched game runs at once.
TEST_F(RqzFmtownsTitle, WithoutTheStartUpShownTheGameRuns) {
    M11_GameView_SetRqzStartupShown(0);
    ASSERT_EQ(start(dir_->file("cd")), 1);
    EXPECT_NE(view->rqz.fmtowns_title_hash, 0u);
    EXPECT_EQ(view->rqz.fmtowns_title.bound, 0);
    EXPECT_EQ(view->rqz.title_stage, 0);
    EXPECT_EQ(view->rqz.runtime_entered, 1);
}

// The Japanese edition's HUD pictures are its own sizes: the action menu
// (graphic 10) 96 x 72 and the arrows (13) 96 x 41, each shown from its
// column 9. They must not keep the champions' row from being drawn, and
// the arrows stand at (233, 159), the menu at (233, 85), where the
// champions' action-hand cells stand while no one acts.
TEST(RqzFmtownsJapaneseHud, TheEditionsOwnPicturesDrawWithTheChampionsRow) {
    gktest::TempDir copy;
    std::string error;
    ASSERT_TRUE(gktest::write_rqz_fmtowns_ja_copy(copy.path(), &error)) << error;
    gktest::ScopedTestCatalogue catalogue;
    ASSERT_TRUE(catalogue.install(gktest::rqz_fmtowns_ja_catalogue_text(), &error)) << error;
    M11_GameView_SetRqzStartupShown(0);
    auto holder = std::make_unique<M11GameView>();
    M11GameView *view = holder.get();
    std::memset(view, 0, sizeof *view);
    M11_GameView_Init(view);
    struct Ended {
        M11GameView *view;
        ~Ended() {
            M11_GameView_Shutdown(view);
            rqz_v1_dungeon_unload();
        }
    } ended{view};
    M11LaunchRequest r{};
    r.title = "REKZAAL";
    r.game_id = "rqz";
    r.data_dir = copy.path().c_str();
    ASSERT_EQ(M11_GameView_Start(view, &r), 1);
    ASSERT_NE(view->rqz.boot_profile, nullptr);
    ASSERT_EQ(view->rqz.boot_profile->variant, 10);
    // Two living champions, as the switch screens' game button would load.
    auto party = std::make_unique<RqzV1PartyState>();
    rqz_v1_character_init_default(party.get());
    for (int i = 0; i < 2; ++i) {
        RqzV1Champion &c = party->champions[i];
        std::memcpy(c.name, i ? "BERT" : "ALDA", 4);
        c.health = c.max_health = 50;
        c.stamina = c.max_stamina = 60;
        c.cell = (uint8_t)i;
        c.direction = 1;
    }
    party->champion_count = 2;
    party->leader = 0;
    party->facing = 1;
    ASSERT_EQ(rqz_v1_runtime_set_party_state(&view->rqz.boot_profile->runtime, party.get()), 0);
    m11_sync_rqz_state_from_boot_profile(view);

    std::vector<uint8_t> fb((size_t)320 * 200, 0x33);
    const auto draw = [&] { M11_GameView_Draw(view, fb.data(), 320, 200); };
    const auto at = [&](int x, int y) { return fb[(size_t)y * 320 + x]; };
    // A lit pixel in each champion's status box.
    const auto champions_drawn = [&] {
        int drawn = 0;
        for (int32_t slot = 0; slot < 2; ++slot) {
            Tk1V1Rect box{};
            if (!tk1_v1_champion_status_box_rect_pc34(slot, &box)) continue;
            bool lit = false;
            for (int y = box.y; y < box.y + box.height; ++y)
                for (int x = box.x; x < box.x + box.width; ++x) lit = lit || at(x, y) != 0;
            drawn += lit;
        }
        return drawn;
    };
    // Rows y0 to y0 + h - 1 of the 87 columns at 233 show a picture's
    // frame (13) around its inside from its column 9 on: none of its
    // margin (2).
    const auto framed = [&](int y0, int h, uint8_t inside) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = 233; x < 320; ++x) {
                const bool edge = y == y0 || y == y0 + h - 1 || x == 233 || x == 319;
                if (at(x, y) != (edge ? 13 : inside)) return testing::AssertionFailure() << x << "," << y;
            }
        return testing::AssertionSuccess();
    };

    draw();
    EXPECT_EQ(champions_drawn(), 2);
    EXPECT_TRUE(framed(159, 41, 4)) << "the arrows";
    // No one acts: the cleared action area shows the two champions'
    // action-hand cells (colour 4, 20 wide, 22 apart) on rows 94 to 155,
    // each with its empty action hand's icon from row 117, two columns in.
    int icon_pixels = 0;
    for (int y = 85; y < 85 + 72; ++y)
        for (int x = 233; x < 320; ++x) {
            const bool cell = y >= 94 && y < 94 + 62 && ((x >= 233 && x < 253) || (x >= 255 && x < 275));
            const bool icon = y >= 117 && y < 117 + 16 && ((x >= 235 && x < 251) || (x >= 257 && x < 273));
            if (icon) {
                icon_pixels += at(x, y) != 4;
                continue;
            }
            ASSERT_EQ(at(x, y), cell ? 4 : 0) << x << "," << y;
        }
    EXPECT_GT(icon_pixels, 0) << "the icons are drawn from the edition's own pictures";

    // The first champion about to act: all 72 rows of the menu for her
    // three actions, or fewer, the rest of the area cleared.
    ASSERT_EQ(M11_GameView_SetActingChampion(view, 0), 1);
    uint8_t actions[3] = {255, 255, 255};
    ASSERT_EQ(M11_GameView_GetActingActionIndices(view, actions), 1);
    const int rows = actions[1] == 255 ? 30 : actions[2] == 255 ? 51 : 72;
    draw();
    EXPECT_EQ(champions_drawn(), 2);
    for (int y = 85; y < 85 + rows; ++y)
        for (int x = 233; x < 320; ++x) {
            const bool edge = y == 85 || y == 85 + 71 || x == 233 || x == 319;
            ASSERT_EQ(at(x, y), edge ? 13 : 6) << x << "," << y;
        }
    for (int y = 85 + rows; y < 85 + 72; ++y)
        for (int x = 233; x < 320; ++x) ASSERT_EQ(at(x, y), 0) << x << "," << y;
    EXPECT_TRUE(framed(159, 41, 4)) << "the arrows";
}

}  // namespace
