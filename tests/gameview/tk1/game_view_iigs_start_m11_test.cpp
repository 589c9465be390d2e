// Title A's Apple IIGS start over a made installation: the started game and
// what it bound, and the stage a broken installation is refused at.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/catalogue_digests.h"
#include "support/fixture_game_view.h"
#include "gameview/game_view_start_m11.h"
#include "gameview/compositor/tk1/iigs_first_world_m11.h"
#include "support/iigs_installation_builder.h"
#include "support/owned_game_view.h"
#include "support/synthetic_graphics.h"
#include "support/test_support.h"

namespace {

using View = gktest::OwnedGameView;

// A 2.1 installation on "disk.po" in a folder, its files registered in the
// catalogue.
struct Installation {
    gktest::ScopedCatalogueDigests cat;
    gktest::TempDir dir;
    gktest::IigsInstallationFiles files = gktest::iigs_installation_files(TK1_IIGS_PROGRAM_SIZE_21);
    std::string disk = dir.file("disk.po");
    explicit Installation(void (*edit)(gktest::IigsInstallationFiles &) = nullptr) {
        files.graphics = gktest::iigs_playable_graphics_game();
        if (edit) edit(files);
        cat.digests.tk1_iigs_graphics_md5 = cat.md5(files.graphics);
        cat.digests.tk1_iigs_program_21_md5 = cat.md5(files.program);
        cat.digests.tk1_iigs_start_md5 = cat.md5(files.start);
        cat.digests.tk1_iigs_dungeon_md5 = cat.md5(files.dungeon);
        EXPECT_TRUE(cat.install());
        EXPECT_TRUE(gktest::write_file(disk, gktest::iigs_disk_image(files)));
    }
};

TEST(GameViewIigsStart, StartsTheInstallation) {
    Installation inst;
    View view;
    view->debug_hud = 1;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int started = M11_GameView_StartIigs(view.get(), inst.dir.path().c_str(), 21);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(started, 1) << err;
    EXPECT_NE(out.find("TK1 IIGS READY: version=21 graphicsPath=" + inst.disk + "::GRAPHICS.GAME dungeonPath=" +
                       inst.disk + "::DUNGEON.GAME programPath=" + inst.disk +
                       "::TARKANETH map=0 x=1 y=1 dir=2 audio=doc-stereo-bound intro=deferred\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(view->started, 1);
    EXPECT_EQ(view->kind, M11_GAME_KIND_TK1);
    EXPECT_STREQ(view->title, "Tarkaneth");
    EXPECT_STREQ(view->game_id, "tk1");
    EXPECT_STREQ(view->edition_md5, inst.cat.digests.tk1_iigs_graphics_md5);
    EXPECT_STREQ(view->dungeon_path, (inst.disk + "::DUNGEON.GAME").c_str());
    EXPECT_STREQ(view->asset_loader.description, (inst.disk + "::GRAPHICS.GAME").c_str());
    EXPECT_EQ(view->asset_loader.iigs, 1);
    EXPECT_EQ(view->tk1_iigs.source, 1);
    EXPECT_EQ(view->tk1_iigs.installation.metadata.version_code, 21u);
    EXPECT_EQ(view->intro_bypassed, 1);
    EXPECT_EQ(view->ui_density, 1);
    EXPECT_EQ(view->frame_width, 320);
    EXPECT_EQ(view->frame_height, 200);
    EXPECT_EQ(view->food_clock.numerator, 60u);
    EXPECT_EQ(view->food_clock.seconds, 1u);
    EXPECT_EQ(view->font_loaded, 1);
    EXPECT_EQ(view->font.iigs, 1);
    ASSERT_EQ(view->object_names_loaded, 1);
    EXPECT_STREQ(view->object_names[0], gktest::synthetic_object_names()[0].c_str());
    EXPECT_STREQ(view->object_names[198], gktest::synthetic_object_names()[198].c_str());
    EXPECT_NE(view->world_hash, 0u);
    EXPECT_EQ(view->tk1_iigs_sound_table_loaded, 1);
    EXPECT_NE(view->audio.iigs_mixer, nullptr);
    EXPECT_EQ(view->song_bound, 0);
    EXPECT_EQ(view->music_enabled, 0);
    EXPECT_EQ(view->world.party.x, 1);
    EXPECT_EQ(view->world.party.y, 1);
    EXPECT_EQ(view->world.party.direction, 2);
}

// The started game's frames come from the edition's own renderer: the
// dungeon band in the dungeon colours, the champion-free top left in the
// interface's; the entrance corridor renders over the same view and leaves
// the party where it stood.
TEST(GameViewIigsStart, FramesAndTheEntranceComeFromTheIigsRenderer) {
    Installation inst;
    View view;
    ASSERT_EQ(M11_GameView_StartIigs(view.get(), inst.dir.path().c_str(), 21), 1);
    std::vector<uint8_t> fb(320 * 200, 0xEE);
    const uint32_t frames = view->tk1_iigs.frame_counter;
    M11_GameView_Draw(view.get(), fb.data(), 320, 200);
    EXPECT_EQ(view->tk1_iigs.frame_counter, frames + 1);
    for (uint8_t v : fb) ASSERT_LT(v, 32) << "only interface and dungeon colours";
    EXPECT_GE(fb[(size_t)100 * 320 + 112], 16);
    EXPECT_EQ(fb[(size_t)10 * 320 + 300], 0);

    std::vector<uint8_t> out(224 * 136, 0xEE);
    ASSERT_EQ(M11_GameView_RenderTk1IigsEntranceC255(view.get(), out.data(), out.size(), 224), 1);
    for (uint8_t v : out) ASSERT_GE(v, 16);
    EXPECT_EQ(view->world.party.x, 1);
    EXPECT_EQ(view->world.party.y, 1);
    EXPECT_EQ(view->world.party.direction, 2);
    EXPECT_EQ(view->tk1_iigs.frame_counter, frames + 1);
}

// An item's size in the graphics file's second size table (the tables are
// twins until a case changes one pair).
size_t item_size(const gktest::IigsBytes &g, size_t item) {
    const size_t at = 2 + 2 * 575 + 2 * item;
    return (size_t)g[at] | (size_t)g[at + 1] << 8;
}
void set_item_size(gktest::IigsBytes &g, size_t table, size_t item, size_t size) {
    g[table + 2 * item] = (uint8_t)size;
    g[table + 2 * item + 1] = (uint8_t)(size >> 8);
}

// A refused start names its stage (with the debug HUD on) and leaves a
// shut-down view, whatever ran before.
TEST(GameViewIigsStart, RefusalsNameTheirStage) {
    struct Case {
        const char *stage;
        void (*edit)(gktest::IigsInstallationFiles &);
        int32_t version;
    };
    const Case cases[] = {
        {"installation-discovery", nullptr, 20},
        {"icon-graphics",
         [](gktest::IigsInstallationFiles &f) {
             // Sheet 45 is 254 pixels wide: its width word sits at the item's start.
             size_t at = 2 + 4 * 575;
             for (size_t i = 0; i < 45; ++i) at += item_size(f.graphics, i);
             f.graphics[at] = 0xFE;
             f.graphics[at + 1] = 0x00;
         },
         21},
        {"font-bind",
         [](gktest::IigsInstallationFiles &f) {
             // The font item one byte short of the bitmap: its last byte
             // goes to item 558.
             const size_t font = item_size(f.graphics, 557), next = item_size(f.graphics, 558);
             for (size_t table : {(size_t)2, (size_t)2 + 2 * 575}) {
                 set_item_size(f.graphics, table, 557, font - 1);
                 set_item_size(f.graphics, table, 558, next + 1);
             }
         },
         21},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stage);
        Installation inst(c.edit);
        gktest::FixtureGameView running;
        ASSERT_EQ(running.started, 1);
        M11GameView &v = running.view();
        v.debug_hud = 1;
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        EXPECT_EQ(M11_GameView_StartIigs(&v, inst.dir.path().c_str(), c.version), 0);
        testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(std::string("glimmerak: startup-source-rejected game=tk1 platform=apple-iigs stage=") +
                           c.stage + " root=" + inst.dir.path() + " version=" + std::to_string(c.version) + "\n"),
                  std::string::npos)
            << err;
        EXPECT_EQ(v.started, 0);
        EXPECT_EQ(v.world.dungeon_header, nullptr);
    }
}

// A root that cannot name an installation is refused before the view is
// touched.
TEST(GameViewIigsStart, UnusableRootLeavesTheView) {
    gktest::FixtureGameView running;
    ASSERT_EQ(running.started, 1);
    const std::string long_root(512, 'r');
    for (const char *root : {"", long_root.c_str(), (const char *)nullptr}) {
        EXPECT_EQ(M11_GameView_StartIigs(&running.view(), root, 21), 0);
        EXPECT_EQ(running.view().started, 1);
        EXPECT_STREQ(running.view().title, "FIXTURE");
    }
}

}  // namespace
