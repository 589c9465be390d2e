// Title B's start through the launch request, with a start-up layer of the
// test's own in place of the title's: the edition variant the layer is
// asked for, the hand-off check of each edition, and the ready line.
#include "gameview/rqz/rqz_start_m11.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "gameview/game_view_m11.h"
#include "gameview/game_view_start_m11.h"
#include "support/rqz_startup_pictures.h"
#include "rqz/startup/rqz_v1_startup_sequence.h"
#include "tk1v2/rqz_v2_runtime.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"

namespace {

// What the fake layer was asked and what it hands back.
struct Fake {
    // No row of the variant table expects -1, so a layer that was never asked cannot be mistaken
    // for one asked for variant 0.
    int32_t asked_variant = -1;
    int verified = 0;
    int32_t profile_variant = 0;
    uint32_t handoff_hash = 0;
    std::string titl;  // the Amiga title data the edition start loads
    bool sequence = false;
};
// The layer is a set of plain functions that get no pointer to the fixture, so the tests steer
// them and read their records through this global. SetUp puts it back to its defaults before each
// test.
Fake g_fake;
// Only the address of this int is used, as a launch handle that is not null. It is no real launch
// object, so nothing may read through the handle.
int g_launch;

RqzV1BootStartupLaunch *alloc(const RqzV1BootStartupRequest *request, char *, size_t) {
    g_fake.asked_variant = request->variant;
    return reinterpret_cast<RqzV1BootStartupLaunch *>(&g_launch);
}
// Both ways in end in alloc, so the variant is recorded whichever one the start picks; the flag
// tells which it was.
RqzV1BootStartupLaunch *alloc_verified(const RqzV1BootStartupRequest *request, char *r, size_t n) {
    g_fake.verified = 1;
    return alloc(request, r, n);
}
// Hands back a ready receipt for whatever edition the test set in g_fake. The profile comes from
// calloc, so every field not filled in here is zero, and this file keeps no pointer to it once it
// is handed over.
int detach(RqzV1BootStartupLaunch *, RqzV1BootRuntimeReceipt *out) {
    std::memset(out, 0, sizeof *out);
    out->profile = static_cast<RqzV1BootProfile *>(std::calloc(1, sizeof *out->profile));
    out->profile->variant = g_fake.profile_variant;
    out->profile->startup_handoff_hash = g_fake.handoff_hash;
    std::snprintf(out->profile->graphics_path, sizeof out->profile->graphics_path, "/media/GRAPHICS.DAT");
    std::snprintf(out->profile->dungeon_path, sizeof out->profile->dungeon_path, "/media/DUNGEON.DAT");
    std::snprintf(out->media_md5, sizeof out->media_md5, "0123456789abcdef0123456789abcdef");
    return 1;
}
// The handle points at a static int, so there is nothing to release.
void free_launch(RqzV1BootStartupLaunch *) {}
// With an empty titl the view's title data is left as it was, which is how a test plays an edition
// whose title data is missing. The start itself reports success, so a refusal has to come from the
// checks made around it.
int start_edition(M11GameView *view) {
    if (!g_fake.titl.empty()) {
        view->rqz.amiga_titl = static_cast<uint8_t *>(std::malloc(g_fake.titl.size()));
        // Copied by size and not as a C string, because the title data of one case has a zero byte
        // in its middle.
        std::memcpy(view->rqz.amiga_titl, g_fake.titl.data(), g_fake.titl.size());
        view->rqz.amiga_titl_size = g_fake.titl.size();
    }
    view->rqz.startup_sequence = g_fake.sequence ? 1 : 0;
    return 1;
}

// Each test starts the view through the public launch request while the fake layer answers in
// place of the title's. A test sets g_fake first, calls start, then reads the view, the captured
// output or what the fake recorded.
class RqzStart : public ::testing::Test {
protected:
    void SetUp() override {
        g_fake = Fake{};
        const M11RqzStartupLayerOps ops = {alloc, alloc_verified, detach, free_launch, start_edition};
        M11_GameView_SetRqzStartupLayer(&ops);
        std::memset(view, 0, sizeof *view);
        M11_GameView_Init(view);
    }
    // A null layer puts the title's own back, so the fake does not stay installed for tests that
    // run later in the same program.
    void TearDown() override {
        M11_GameView_Shutdown(view);
        M11_GameView_SetRqzStartupLayer(nullptr);
    }
    // Returns what the view's start returns: 1 when the game is ready, 0 when it was refused.
    // Request fields not named here stay zero, the presentation mode among them.
    int start(const char *md5, int japanese = 0, int verbose = 0, const char *source = nullptr) {
        M11LaunchRequest r{};
        r.title = "REKZAAL";
        r.game_id = "rqz";
        r.data_dir = dir.path().c_str();
        r.edition_md5 = md5;
        r.rqz_japanese = japanese;
        r.verbose = verbose;
        r.source_path = source;
        return M11_GameView_Start(view, &r);
    }
    gktest::TempDir dir;
    std::unique_ptr<M11GameView> holder = std::make_unique<M11GameView>();
    // Must stay declared after holder, since members are initialised in order of declaration and
    // this one reads holder.
    M11GameView *view = holder.get();
};

TEST_F(RqzStart, TheLayerIsAskedForTheEditionsVariant) {
    struct Case {
        const char *md5;
        int japanese;
        int32_t variant;
    };
    // Without a digest the Japanese flag alone decides, 10 or 0. With one, the flag turns the
    // digest that gives 9 into 10, while a digest that gives 10 does so without the flag and the
    // one for 12 keeps its variant with it.
    const Case cases[] = {
        {nullptr, 1, 10},
        {nullptr, 0, 0},
        {"761d6fc588b31aeaaa9caf3725e111b9", 0, 10},
        {"405b757038eea3c263e60f240854d6de", 0, 9},
        {"405b757038eea3c263e60f240854d6de", 1, 10},
        {"ebf6a57af3f27782e358c0490bfd2f2e", 0, 4},
        {"e0ce7ac5160ca5540e90cf09ab9fad49", 0, 4},
        {"21197b1d4994fd835c403d5a33dcac2b", 0, 11},
        {"61fbfd56887c94adc26888a9491c6611", 1, 12},
        {"291e1bc6803e3dc4b974c60117ca5d68", 0, 5},
        {"cefaddfdf5651df2c91f61b5611a8362", 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.md5 ? c.md5 : "(none)");
        EXPECT_EQ(m11_rqz_variant_for_edition(c.md5, c.japanese), c.variant);
        // Cleared for each row, because neighbouring rows can expect the same variant: after the
        // first row for 4, the second would pass on the old value even if the layer were not
        // asked.
        g_fake.asked_variant = -1;
        start(c.md5, c.japanese);
        EXPECT_EQ(g_fake.asked_variant, c.variant);
    }
}

// A catalogue that names other graphics for an edition's variant decides
// the hint by those, and the original digest then stands for nothing.
TEST_F(RqzStart, TheHintFollowsTheCatalogueInForce) {
    const std::string towns(32, 'a'), amiga(32, 'b');
    gktest::ScopedTestCatalogue catalogue;
    std::string error;
    ASSERT_TRUE(catalogue.install("gameview rqz-variant-9.1 " + towns + "\ngameview rqz-variant-5.1 " + amiga + "\n",
                                  &error))
        << error;
    // The Japanese flag still works on a digest the catalogue supplied: the graphics named for
    // variant 9 give 10 when it is set, while those named for variant 5 stay 5.
    EXPECT_EQ(m11_rqz_variant_for_edition(towns.c_str(), 0), 9);
    EXPECT_EQ(m11_rqz_variant_for_edition(towns.c_str(), 1), 10);
    EXPECT_EQ(m11_rqz_variant_for_edition(amiga.c_str(), 1), 5);
    // This digest gives 9 in the table of the test above; with slot 9.1 now naming other graphics
    // it matches nothing and falls to 0.
    EXPECT_EQ(m11_rqz_variant_for_edition("405b757038eea3c263e60f240854d6de", 0), 0);
    EXPECT_EQ(m11_rqz_variant_for_edition("ebf6a57af3f27782e358c0490bfd2f2e", 0), 4) << "slots not named keep theirs";
}

TEST_F(RqzStart, VerifiedGraphicsAreAskedForWithASourcePathOnly) {
    start("291e1bc6803e3dc4b974c60117ca5d68", 0, 0, "/media/amiga.adf");
    EXPECT_EQ(g_fake.verified, 1);
    g_fake.verified = 0;
    start("291e1bc6803e3dc4b974c60117ca5d68");
    EXPECT_EQ(g_fake.verified, 0);
    // A source path alone is not enough: this digest stands for variant 9, and its start goes
    // through the plain alloc.
    start("405b757038eea3c263e60f240854d6de", 0, 0, "/media/disc.cue");
    EXPECT_EQ(g_fake.verified, 0);
}

TEST_F(RqzStart, AMissingHandOffLeavesAResetView) {
    struct Case {
        const char *what;
        int32_t variant;
        std::string titl;
        bool sequence;
        const char *line;
    };
    // The length is given because the fourth byte is zero; without it the string would end after
    // three bytes and hash to something else.
    const std::string zero_hash("\x3d\x48\xf2\x00\xe2", 5);  // FNV-1a 0
    // The hand-off hash stays 0 from SetUp through all the rows, which is what fails the Atari ST
    // one. The two rows with an empty line expect a refusal that prints nothing at all, since the
    // captured text is compared whole.
    const Case cases[] = {
        {"Atari ST without a hand-off hash", 3, "", false,
         "glimmerak: RQZ Atari ST package handoff rejected\n"},
        {"Amiga A31M title data hashing to 0", 12, zero_hash, true, ""},
        {"Amiga A31M without title data", 12, "", true, ""},
        {"Amiga A31M data without the start-up sequence", 12, "TITL", false,
         "glimmerak: RQZ Amiga A31M/A33M TITL.DAT handoff rejected\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        g_fake.profile_variant = c.variant;
        g_fake.titl = c.titl;
        g_fake.sequence = c.sequence;
        testing::internal::CaptureStderr();
        EXPECT_EQ(start(nullptr), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
        // The layer had already handed over a profile by the time of the refusal, so these checks
        // show that nothing of the half-made start stays in the view.
        EXPECT_EQ(view->kind, 0);
        EXPECT_EQ(view->started, 0);
        EXPECT_EQ(view->rqz.boot_profile, nullptr);
    }
}

TEST_F(RqzStart, AReadyStartSaysSoWhenVerbose) {
    g_fake.profile_variant = 0;
    testing::internal::CaptureStdout();
    ASSERT_EQ(start(nullptr, 0, 1), 1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "RQZ READY: gameId=rqz dataDir=" + dir.path() +
                       " variant=source-verified route=startup handoff=none handoffHash=00000000 "
                       "graphicsPath=/media/GRAPHICS.DAT dungeonPath=/media/DUNGEON.DAT\n");
    EXPECT_EQ(view->kind, M11_GAME_KIND_RQZ);
    EXPECT_EQ(view->started, 1);
    // The request named no edition, so this digest can only have come from the media_md5 of the
    // layer's receipt.
    EXPECT_STREQ(view->edition_md5, "0123456789abcdef0123456789abcdef");
    EXPECT_NE(view->rqz.package_identity, 0u);

    // An Atari ST profile with its hand-off hash is ready too.
    g_fake.profile_variant = 4;
    // The ready line prints the hash as eight lower-case hex digits, so this value shows as
    // abcd1234 and the 0 of the start before it as 00000000.
    g_fake.handoff_hash = 0xABCD1234u;
    testing::internal::CaptureStdout();
    ASSERT_EQ(start(nullptr, 0, 1), 1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "variant=rqz-st20-21-en route=startup handoff=atari-st-animate-hmxcode handoffHash=abcd1234 "),
              std::string::npos);
}

TEST_F(RqzStart, TheModernRuntimeStartsAtThePresentationsLevel) {
    struct Case {
        int32_t mode;
        int32_t level;  // 0: not started
    };
    // Mode 3 runs at level 4, so the level is not simply the mode number. The unknown mode 7 comes
    // after it on purpose of order: the same view is started each time, and the viewport must be
    // gone again once a start asks for no modern runtime.
    const Case cases[] = {{0, 0}, {1, 0}, {2, 2}, {3, 4}, {7, 0}};
    for (const Case &c : cases) {
        M11LaunchRequest r{};
        r.title = "REKZAAL";
        r.game_id = "rqz";
        r.data_dir = dir.path().c_str();
        r.presentation_mode = c.mode;
        ASSERT_EQ(M11_GameView_Start(view, &r), 1) << c.mode;
        const RqzV2Viewport *viewport = rqz_v2_runtime_get_viewport();
        if (c.level == 0) {
            EXPECT_EQ(viewport, nullptr) << c.mode;
        } else {
            ASSERT_NE(viewport, nullptr) << c.mode;
            EXPECT_EQ(viewport->level, c.level) << c.mode;
        }
        // An unknown mode is stored as 0, while mode 1 is kept as 1 although it starts no modern
        // runtime either.
        EXPECT_EQ(view->presentation_mode, c.mode == 7 ? 0 : c.mode);
    }
}

TEST_F(RqzStart, TheTitlesOwnLayerRejectsAFolderWithoutItsMedia) {
    // From here the start looks for real media, and the test's folder is empty.
    M11_GameView_SetRqzStartupLayer(nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(start("ebf6a57af3f27782e358c0490bfd2f2e"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "glimmerak: RQZ boot rejected: RQZ ASSETS MISSING\n");
    EXPECT_EQ(view->kind, 0);
    EXPECT_EQ(view->started, 0);
}

TEST_F(RqzStart, ThePackageIdentityIsCurrentForEditionsWithoutAnEntranceRecord) {
    EXPECT_EQ(m11_rqz_startup_package_identity_current(view), 0);
    g_fake.profile_variant = 4;
    g_fake.handoff_hash = 7;
    ASSERT_EQ(start(nullptr), 1);
    EXPECT_EQ(m11_rqz_startup_package_identity_current(view), 1);
    EXPECT_EQ(m11_rqz_boot_startup_active_from_capture(view), 0);
    // A title stage that is not zero is enough to make the start-up count as active.
    view->rqz.title_stage = 1;
    EXPECT_EQ(m11_rqz_boot_startup_active_from_capture(view), 1);
    // Variant 0 starts with a package identity that is not zero, as the verbose test shows, yet
    // that identity does not count as current. The hand-off hash is still 7 here, so the variant
    // makes the difference.
    g_fake.profile_variant = 0;
    ASSERT_EQ(start(nullptr), 1);
    EXPECT_EQ(m11_rqz_startup_package_identity_current(view), 0);
}

TEST(RqzPackageIdentity, IsNeverZero) {
    EXPECT_NE(m11_rqz_package_identity("a", "b"), m11_rqz_package_identity("b", "a"));
    // The two strings count as one run of characters with no mark between them, so moving the
    // boundary changes nothing while swapping the strings does.
    EXPECT_EQ(m11_rqz_package_identity("ab", ""), m11_rqz_package_identity("a", "b"));
    EXPECT_NE(m11_rqz_package_identity(nullptr, nullptr), 0u);
}

}  // namespace

namespace {

// The profiles below come from calloc, so the default delete of unique_ptr would be wrong for
// them.
struct ProfileFree {
    void operator()(RqzV1BootProfile *p) const { rqz_v1_boot_profile_free(p); }
};

// The boot receipt's title readiness comes from the start-up pictures
// themselves: a title that cannot open is never reported ready; nor is one
// whose start-up sequence cannot be sealed with the media pair.
TEST(RqzStartTitleReady, FollowsWhetherTheStartUpPicturesOpen) {
    gktest::RqzPicture blank_presents = gktest::rqz_title_picture();
    // Pixels are stored row by row, 320 to a row, so this clears everything from row 137 (offset
    // 43840) to the bottom and leaves the rows above as they were.
    std::fill(blank_presents.pixels.begin() + 137 * 320, blank_presents.pixels.end(), 0);
    const struct {
        const char *name;
        // A number above 0 is the picture to replace or leave out, 0 leaves the set whole, and -1
        // leaves the pictures alone but writes no dungeon file.
        int graphic;
        gktest::RqzPicture picture;  // width 0: left out
        int ready;
    } cases[] = {
        {"all pictures", 0, {}, 1},
        {"presents band all colour 0", 1, blank_presents, 0},
        {"no credits", 5, {}, 0},
        {"credits all colour 0", 5, gktest::rqz_filled(320, 200, 0), 0},
        {"no dungeon beside", -1, {}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gktest::RqzStartupPictures pictures;
        if (c.graphic > 0 && c.picture.width) pictures.pictures[c.graphic] = c.picture;
        else if (c.graphic > 0) pictures.pictures.erase(c.graphic);
        gktest::TempDir dir;
        const std::string path = dir.file("GRAPHICS.DAT");
        ASSERT_TRUE(gktest::write_file(path, pictures.graphics_file_text()));
        std::unique_ptr<RqzV1BootProfile, ProfileFree> p(
            static_cast<RqzV1BootProfile *>(std::calloc(1, sizeof(RqzV1BootProfile))));
        // Comes before the fields below are filled in, so that initialising the profile cannot
        // undo them.
        rqz_v1_boot_profile_init(p.get(), dir.path().c_str());
        std::snprintf(p->graphics_path, sizeof p->graphics_path, "%s", path.c_str());
        p->variant = 5;
        p->assets_ready = p->graphics_found = 1;
        // Gives 31 zeros and a 1, which has the length of an MD5 in hex; the dungeon gets a
        // different one below.
        std::snprintf(p->graphics_md5, sizeof p->graphics_md5, "%032d", 1);
        if (c.graphic >= 0) {
            const std::string dungeon = dir.file("DUNGEON.DAT");
            // The bytes are no real dungeon; the first row is ready with them all the same.
            ASSERT_TRUE(gktest::write_file(dungeon, std::string(64, '\1')));
            std::snprintf(p->dungeon_path, sizeof p->dungeon_path, "%s", dungeon.c_str());
            std::snprintf(p->dungeon_md5, sizeof p->dungeon_md5, "%032d", 2);
            p->dungeon_found = 1;
        }
        // Needs the paths, digests and found flags set above, and has to run before readiness is
        // asked for.
        rqz_v1_boot_startup_assets_resolve_pc34(p.get());
        EXPECT_EQ(m11_rqz_startup_title_ready(p.get()), c.ready);
    }
    EXPECT_EQ(m11_rqz_startup_title_ready(nullptr), 0);
}

}  // namespace

namespace {

// The state a start-up begins in becomes the view's start-up words: the
// title showing with the runtime waiting behind it, or, for a start-up that
// never runs, the runtime entered; any entrance stage is the entrance flag.
TEST(RqzStartInitState, TheLayersInitialStateBecomesTheViewsWords) {
    const struct {
        const char *name;
        int disabled;
        // Stage 4 becomes 1 in the view, because the view's word only says whether there is an
        // entrance stage. The title word is still 1 in that row, as it follows from the disabled
        // flag and not from the entrance.
        int32_t entrance_stage;
        int32_t title, entrance, entered;
    } cases[] = {
        {"a start-up that runs", 0, 0, 1, 0, 0},
        {"one that never runs", 1, 0, 0, 0, 1},
        {"past its title, waiting at the entrance", 0, 4, 1, 1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto holder = std::make_unique<M11GameView>();
        M11GameView *view = holder.get();
        std::memset(view, 0, sizeof *view);
        // Set to values other than zero first, so that the zeros checked at the end prove the call
        // cleared them; the memset alone would have made those checks pass.
        view->rqz.credits[0] = view->rqz.credits[1] = 1;
        view->rqz.entrance_running = 1;
        view->rqz.entrance_step = 9;
        RqzV1StartupState state;
        // The state is uninitialised until this call fills it, so the row's entrance stage can
        // only be set afterwards.
        rqz_v1_startup_init_command_state_pc34(&state, c.disabled);
        state.entrance_stage = c.entrance_stage;
        ASSERT_EQ(m11_rqz_startup_init_state_receipt_to_m11(view, &state), 1);
        EXPECT_EQ(view->rqz.title_stage, c.title);
        EXPECT_EQ(view->rqz.entrance_stage, c.entrance);
        EXPECT_EQ(view->rqz.runtime_entered, c.entered);
        EXPECT_EQ(view->rqz.credits[0], 0);
        EXPECT_EQ(view->rqz.credits[1], 0);
        EXPECT_EQ(view->rqz.entrance_running, 0);
        EXPECT_EQ(view->rqz.entrance_step, 0);
    }
    EXPECT_EQ(m11_rqz_startup_init_state_receipt_to_m11(nullptr, nullptr), 0);
}

}  // namespace
