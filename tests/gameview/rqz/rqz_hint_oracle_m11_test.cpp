// Title B's hint oracle in the game view: the saved game chooses the
// profile, the frame shows the oracle's screen, presses are clicks on it
// and EXIT hands back to the launcher.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/catalogue_digests.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "support/golden.h"
#include "support/owned_game_view.h"
#include "gameview/pointer_dispatch_m11.h"
#include "support/rqz_atari_save_writer.h"
#include "support/rqz_hint_writer.h"
#include "support/rqz_synthetic_saves.h"
#include "support/test_support.h"

namespace {

// Differs from both values the frames are filled with before drawing, 0 and 9, so finding it in
// the first pixel proves the oracle drew there.
constexpr uint8_t kBackground = 3;

// One case's hint files, digests and saved game. The tests declare it before the view, so the view
// is destroyed first and the directory outlives it.
struct Media {
    gktest::TempDir dir;
    gktest::ScopedCatalogueDigests cat;
    std::string save;

    // The hint files of `profile` (none when -1) and a save at (2, 2) of
    // map 0 with the given marker word.
    Media(int profile, uint16_t magic) {
        // The single hint sits on the save's own square, (2, 2), so loading that save gives a list
        // with one entry. Its two texts make the two pages the picture test walks through.
        gktest::HintText t;
        t.hints = {{"THE GATE", {"PUSH", "WAIT"}}};
        t.locations = {{2, 2, 0, 0}};
        const gktest::HintBytes htc = gktest::hint_htc_file(t);
        const gktest::HintBytes dat = gktest::hint_dat_synthetic(
            profile == 1 ? 27 : 72, kBackground,
            {"INTRO", "", "", "", "NONE", "", "", "", "", "LOAD", "LAST", "NEXT", "DONE", "OK", "EXIT"});
        // Without a profile neither files nor digests are put in place. Both profiles use the same
        // two file names, so only the catalogue entry a digest is stored under tells them apart.
        if (profile >= 0) {
            gktest::write_file(dir.file("HRQZ.HTC"), std::string(htc.begin(), htc.end()));
            gktest::write_file(dir.file("HRQZ.DAT"), std::string(dat.begin(), dat.end()));
            // The two tables are spaced differently: profile 1 takes the entry two past the first
            // for the HTC file, but one past the first for the DAT file.
            cat.game_view.md5[M12_GVD_RQZ_HINT_HTC + (profile ? 2 : 0)] = cat.md5(htc);
            cat.game_view.md5[M12_GVD_RQZ_HINT_DAT + profile] = cat.md5(dat);
        }
        // The digests must be filled in before this call. A constructor cannot use the ASSERT
        // macros, so a failed install is recorded and the set-up goes on.
        EXPECT_TRUE(cat.install());
        gktest::RqzAtariSaveRecipe r;
        r.magic = magic;
        r.x = 2, r.y = 2, r.map = 0;
        const auto d = gktest::rqz_synthetic_dungeon_loaded();
        r.dungeon.assign(d.begin(), d.end());
        const auto bytes = gktest::rqz_atari_save(r);
        // The save is written for each case, even the one that starts without a saved game; that
        // case passes a null path instead.
        save = dir.file("RQZGAME.DAT");
        gktest::write_file(save, std::string(bytes.begin(), bytes.end()));
    }
};

TEST(RqzHintOracleView, TheSaveChoosesTheProfileAndClicksDriveTheScreens) {
    struct Case {
        const char *name;
        int profile;
        uint16_t magic;
        const char *source;
    };
    for (const Case &c : std::vector<Case>{{"no marker: the Atari screens", 0, 0, "rqz-hint-oracle-atari-r1"},
                                           {"0xDEAD: the texts of the graphics file", 1, 0xDEAD,
                                            "rqz-hint-oracle-amiga-au2-en"}}) {
        Media m(c.profile, c.magic);
        gktest::OwnedGameView v;
        ASSERT_EQ(M11_GameView_StartRqzHintOracle(v.get(), m.dir.path().c_str(), m.save.c_str()), 1) << c.name;
        EXPECT_EQ(v->kind, M11_GAME_KIND_RQZ_HINT_ORACLE) << c.name;
        EXPECT_STREQ(v->hint_oracle_source_id, c.source) << c.name;
        EXPECT_STREQ(v->status_title, "RQZ UTILITY DISK") << c.name;
        EXPECT_STREQ(v->status_message, "HINT ORACLE") << c.name;

        std::vector<uint8_t> frame(320 * 200, 0);
        M11_GameView_Draw(v.get(), frame.data(), 320, 200);
        EXPECT_EQ(frame[0], kBackground) << c.name << ": the oracle's background";
        // A press answers 1 when the oracle takes it and 2 when the player leaves. The session's
        // state goes from 0 (intro) to 1 (hint list) here.
        EXPECT_EQ(M11_GameView_HandlePointerButton(v.get(), 150, 185, M11_POINTER_PRIMARY), 1) << c.name << ": LOAD";
        EXPECT_EQ(v->hint_oracle->session.state, 1) << c.name << ": the save's square has a hint";
        // The press lands on the list's only hint and opens its first page, state 2.
        EXPECT_EQ(M11_GameView_HandlePointerButton(v.get(), 100, 35, M11_POINTER_PRIMARY), 1) << c.name;
        EXPECT_EQ(v->hint_oracle->session.state, 2) << c.name;
        // The same point serves three presses in a row: two lead from the page back to the intro,
        // and the third, made on the intro, is EXIT.
        EXPECT_EQ(M11_GameView_HandlePointerButton(v.get(), 250, 185, M11_POINTER_PRIMARY), 1) << c.name;
        EXPECT_EQ(M11_GameView_HandlePointerButton(v.get(), 250, 185, M11_POINTER_PRIMARY), 1) << c.name;
        EXPECT_EQ(v->hint_oracle->session.state, 0) << c.name;
        EXPECT_EQ(M11_GameView_HandlePointerButton(v.get(), 250, 185, M11_POINTER_PRIMARY), 2)
            << c.name << ": EXIT returns to the launcher";
        // Filling with 9 first shows that the closed oracle's draw wrote the 0, which is not left
        // over from an earlier frame.
        std::fill(frame.begin(), frame.end(), 9);
        M11_GameView_Draw(v.get(), frame.data(), 320, 200);
        EXPECT_EQ(frame[0], 0) << c.name << ": a closed oracle's frame is cleared";
    }
}

// The screens as the frame shows them: the intro, the list for the save's
// square, a hint's first and second pages, and the intro whose texts come
// from the graphics file.
TEST(RqzHintOracleView, TheScreensAsDrawn) {
    struct Shot {
        int x, y;  // the press before the picture; x < 0 for none
        const char *golden;
    };
    struct Case {
        int profile;
        uint16_t magic;
        std::vector<Shot> shots;
    };
    // The shots of a case share one view, so each press acts on the screen the previous shot left.
    // Reordering them changes what a press hits.
    const std::vector<Case> cases = {
        {0, 0, {{-1, 0, "intro"}, {150, 185, "hint-list"}, {100, 35, "first-page"}, {150, 185, "second-page"}}},
        {1, 0xDEAD, {{-1, 0, "intro-au2"}, {150, 185, "hint-list-au2"}}},
    };
    for (const Case &c : cases) {
        Media m(c.profile, c.magic);
        gktest::OwnedGameView v;
        ASSERT_EQ(M11_GameView_StartRqzHintOracle(v.get(), m.dir.path().c_str(), m.save.c_str()), 1);
        for (const Shot &s : c.shots) {
            if (s.x >= 0) ASSERT_EQ(M11_GameView_HandlePointerButton(v.get(), s.x, s.y, M11_POINTER_PRIMARY), 1);
            std::vector<uint8_t> frame(320 * 200, 0);
            M11_GameView_Draw(v.get(), frame.data(), 320, 200);
            uint8_t palette[48];
            // Multiplying by 17 spreads 0-15 over 0-255: 7 becomes 119 and 15 becomes 255. The
            // palette is read after the draw, so it belongs to the frame being compared.
            for (int i = 0; i < 16; ++i)
                for (int k = 0; k < 3; ++k) palette[3 * i + k] = (uint8_t)(v->hint_oracle->surface.palette[i][k] * 17);
            const gktest::Image image = gktest::Image::indexed(320, 200, frame.data(), palette, 16);
            EXPECT_TRUE(gktest::matches_golden(std::string("rqz_hint_oracle/") + s.golden, image));
        }
    }
}

TEST(RqzHintOracleView, StartsThatAreRefused) {
    struct Case {
        const char *name;
        int profile;
        uint16_t magic;
        bool save;
        const char *message;
    };
    // The marker picks the profile, so marker 0 with only profile 1's digests catalogued counts as
    // no hint files. The third case has the right files but a marker that is neither 0 nor 0xDEAD.
    for (const Case &c : std::vector<Case>{{"no hint files", -1, 0, true, "HINT FILES NOT FOUND"},
                                           {"the other profile's files", 1, 0, true, "HINT FILES NOT FOUND"},
                                           {"a marker of another edition", 0, 0x5223, true,
                                            "SAVED GAME OF ANOTHER EDITION"},
                                           {"no saved game", 0, 0, false, "NO SAVED GAME"}}) {
        Media m(c.profile, c.magic);
        gktest::OwnedGameView v;
        EXPECT_EQ(M11_GameView_StartRqzHintOracle(v.get(), m.dir.path().c_str(), c.save ? m.save.c_str() : nullptr),
                  0)
            << c.name;
        // A refused start leaves the view unstarted and without an oracle, yet still sets the
        // message that tells the player why.
        EXPECT_EQ(v->started, 0) << c.name;
        EXPECT_EQ(v->hint_oracle, nullptr) << c.name;
        EXPECT_STREQ(v->status_message, c.message) << c.name;
    }
}

}  // namespace
