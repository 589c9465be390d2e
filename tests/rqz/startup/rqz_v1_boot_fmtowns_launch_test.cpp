// Title B's launch on the synthetic FM Towns English edition: where the
// edition's files may lie (the CD image, a plain copy, its "fmtowns_iso"
// folder, a zip), which hint starts it, what the profile holds once started, and
// the message of each start that cannot be made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "shared/media/asset_md5.h"
#include "shared/media/asset_vpath.h"
#include "support/rqz_atari_edition.h"
#include "support/rqz_fmtowns_edition.h"
#include "support/rqz_fmtowns_ja_copy.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"
#include "support/zip_builder.h"

namespace {

struct LaunchFree {
    void operator()(RqzV1BootStartupLaunch *l) const { rqz_v1_boot_startup_launch_free(l); }
};
using Launch = std::unique_ptr<RqzV1BootStartupLaunch, LaunchFree>;

// The disc's files by their paths on it, its portraits last.
std::vector<std::string> disc_paths() {
    std::vector<std::string> paths = {"CDATA/GRAPHICS.DAT", "CDATA/DUNGEON.DAT", "CDATA/MINI.DAT", "TITLE.ANM",
                                      "SWITCHTW.EXP",       "VRTWE.EXP"};
    for (const std::string &p : gktest::rqz_fmtowns_portrait_paths()) paths.push_back(p);
    return paths;
}

// The disc's files as plain files under `root`.
bool write_plain_copy(const std::string &root, const char *leave_out = nullptr) {
    std::error_code ec;
    std::filesystem::create_directories(root + "/CDATA", ec);
    std::filesystem::create_directories(root + "/PORTRAIT", ec);
    for (const std::string &name : disc_paths()) {
        if (leave_out && name == leave_out) continue;
        if (!gktest::write_file(root + "/" + name, gktest::rqz_fmtowns_file(name))) return false;
    }
    return true;
}

std::string replaced(std::string text, const std::string &from, const std::string &to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string md5_of(const std::string &bytes) {
    char md5[33] = "";
    return asset_memory_md5_hex(bytes.data(), bytes.size(), md5) == 1 ? md5 : "";
}

class RqzFmtownsLaunch : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(gktest::write_rqz_fmtowns_edition(cd_.path(), &error)) << error;
        ASSERT_TRUE(gktest::write_rqz_atari_edition(atari_.path(), &error)) << error;
        ASSERT_TRUE(catalogue_.install(gktest::rqz_atari_catalogue_text() + gktest::rqz_fmtowns_catalogue_text(),
                                       &error))
            << error;
    }
    void TearDown() override { rqz_v1_dungeon_unload(); }

    static Launch launch(const std::string &data_dir, int32_t hint, std::string *reason) {
        RqzV1BootStartupRequest r{};
        r.data_dir = data_dir.c_str();
        r.variant = hint;
        char text[128] = "";
        Launch l(rqz_v1_boot_startup_launch_alloc_with_variant_pc34(&r, text, sizeof text));
        *reason = text;
        return l;
    }

    gktest::TempDir cd_, atari_;
    gktest::ScopedTestCatalogue catalogue_;
};

TEST_F(RqzFmtownsLaunch, TheEditionStartsWhereverItsFilesLieAndHoldsTheStartsMedia) {
    gktest::TempDir plain, iso_copy, zipped, mixed, no_title, foreign_mini, no_portrait, short_portrait;
    ASSERT_TRUE(write_plain_copy(no_portrait.path(), "PORTRAIT/HAWK.CMP"));
    ASSERT_TRUE(write_plain_copy(short_portrait.path()));
    ASSERT_TRUE(gktest::write_file(short_portrait.file("PORTRAIT/ZED.CMP"), gktest::rqz_fmtowns_portrait(7).substr(0, 507)));
    ASSERT_TRUE(write_plain_copy(plain.path()));
    std::vector<gktest::ZipMember> members;
    for (const std::string &name : disc_paths()) members.emplace_back(name, gktest::rqz_fmtowns_file(name));
    ASSERT_TRUE(gktest::write_file(zipped.file("towns.zip"), gktest::stored_zip(members)));
    ASSERT_TRUE(write_plain_copy(iso_copy.file("fmtowns_iso")));
    ASSERT_TRUE(write_plain_copy(no_title.path(), "TITLE.ANM"));
    ASSERT_TRUE(write_plain_copy(foreign_mini.path()));
    ASSERT_TRUE(gktest::write_file(foreign_mini.file("CDATA/MINI.DAT"), std::string(5026, '\x22')));
    // The Atari ST graphics loose beside a copy of the disc: the scan
    // pairs them with the copy's dungeon, which is not theirs, and finds
    // nothing whole.
    uint8_t *bytes = nullptr;
    size_t size = 0;
    ASSERT_EQ(asset_read_path_alloc(atari_.file("RQZ-A.MSA::GRAPHICS.DAT").c_str(), &bytes, &size), 1);
    const std::string atari_graphics(reinterpret_cast<const char *>(bytes), size);
    std::free(bytes);
    ASSERT_TRUE(write_plain_copy(mixed.path()));
    ASSERT_TRUE(gktest::write_file(mixed.file("GRAPHICS.DAT"), atari_graphics));
    ASSERT_EQ(rqz_v1_boot_probe_available(mixed.path().c_str()), 0);

    const struct {
        const char *name;
        std::string folder;
        int32_t hint;
        const char *message;  // null: started
        std::string graphics;
    } cases[] = {
        {"the CD image, FM Towns English asked", cd_.path(), 9, nullptr, cd_.file("REKZAAL.BIN::CDATA/GRAPHICS.DAT")},
        {"the CD image without a hint", cd_.path(), 0, nullptr, cd_.file("REKZAAL.BIN::CDATA/GRAPHICS.DAT")},
        {"a plain copy", plain.path(), 9, nullptr, plain.file("CDATA/GRAPHICS.DAT")},
        {"a plain copy in fmtowns_iso", iso_copy.path(), 9, nullptr, iso_copy.file("fmtowns_iso/CDATA/GRAPHICS.DAT")},
        {"a zip of the disc's files", zipped.path(), 9, nullptr, zipped.file("towns.zip::CDATA/GRAPHICS.DAT")},
        {"a folder whose scan fails, FM Towns asked", mixed.path(), 9, nullptr, mixed.file("CDATA/GRAPHICS.DAT")},
        {"a folder whose scan fails, no hint", mixed.path(), 0, "RQZ ASSETS MISSING", ""},
        {"the CD image, FM Towns Japanese asked", cd_.path(), 10, "RQZ SELECTED FM TOWNS VARIANT MISSING", ""},
        {"a copy without TITLE.ANM", no_title.path(), 9, "RQZ SELECTED FM TOWNS VARIANT MISSING", ""},
        {"a copy with another start-up image", foreign_mini.path(), 9, "RQZ SELECTED FM TOWNS VARIANT MISSING", ""},
        {"a copy without a portrait", no_portrait.path(), 9, "RQZ SELECTED FM TOWNS VARIANT MISSING", ""},
        {"a copy with a portrait of another size", short_portrait.path(), 9, "RQZ SELECTED FM TOWNS VARIANT MISSING",
         ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string reason;
        Launch l = launch(c.folder, c.hint, &reason);
        if (c.message) {
            EXPECT_EQ(l, nullptr);
            EXPECT_EQ(reason, c.message);
            EXPECT_EQ(rqz_v1_dungeon_get_current(), nullptr);
            continue;
        }
        ASSERT_NE(l, nullptr) << reason;
        const RqzV1BootProfile *p = l->profile;
        ASSERT_NE(p, nullptr);
        EXPECT_STREQ(l->host.message, "RQZ ENTRANCE");
        EXPECT_EQ(p->variant, 9);
        EXPECT_EQ(p->state, RQZ_BOOT_STATE_IN_GAME);
        EXPECT_EQ(std::string(p->graphics_path), c.graphics);
        EXPECT_EQ(p->runtime.party_x, 2u);
        EXPECT_EQ(p->runtime.party_y, 2u);
        EXPECT_EQ(p->runtime.party_direction, 1u);
        // The inventory's and the chest's slots as the graphics file's
        // layout item puts them, 16 x 16 each.
        ASSERT_EQ(p->inventory_slots.valid, 1u);
        for (int32_t i = 0; i < RQZ_BOOT_INVENTORY_SLOTS; ++i) {
            int x = 0, y = 0;
            gktest::rqz_fmtowns_slot_box(i, &x, &y);
            EXPECT_EQ(p->inventory_slots.x[i], x) << i;
            EXPECT_EQ(p->inventory_slots.y[i], y) << i;
            EXPECT_EQ(p->inventory_slots.width[i], 16) << i;
            EXPECT_EQ(p->inventory_slots.height[i], 16) << i;
        }
        const struct {
            int32_t slot;
            const char *file;
        } held[] = {{RQZ_BOOT_FMTOWNS_GRAPHICS, "CDATA/GRAPHICS.DAT"}, {RQZ_BOOT_FMTOWNS_DUNGEON, "CDATA/DUNGEON.DAT"},
                    {RQZ_BOOT_FMTOWNS_PROGRAM, "VRTWE.EXP"},           {RQZ_BOOT_FMTOWNS_MINI, "CDATA/MINI.DAT"},
                    {RQZ_BOOT_FMTOWNS_TITLE_ANM, "TITLE.ANM"},         {RQZ_BOOT_FMTOWNS_SWITCH, "SWITCHTW.EXP"}};
        for (const auto &h : held) {
            SCOPED_TRACE(h.file);
            const RqzV1BootMedia &m = p->fmtowns_media[h.slot];
            ASSERT_NE(m.bytes, nullptr);
            EXPECT_EQ(std::string(reinterpret_cast<const char *>(m.bytes), m.size), gktest::rqz_fmtowns_file(h.file));
        }
        // The 24 portraits, in the edition's order from a folder or an
        // archive, in the disc's own from the image.
        ASSERT_EQ(p->fmtowns_portrait_count, 24);
        std::vector<std::string> names;
        for (int32_t i = 0; i < 24; ++i) {
            const std::string name = p->fmtowns_portrait_names[i];
            names.push_back(name);
            const RqzV1BootMedia &m = p->fmtowns_portraits[i];
            ASSERT_EQ(m.size, 508u) << name;
            EXPECT_EQ(std::string(reinterpret_cast<const char *>(m.bytes), m.size),
                      gktest::rqz_fmtowns_file("PORTRAIT/" + name))
                << name;
        }
        if (c.graphics.find(".BIN::") == std::string::npos) {
            EXPECT_EQ(names.front(), "LEYLA.CMP");
            EXPECT_EQ(names.back(), "LINFLAS.CMP");
        }
        // What the media do not carry stays unread; the disc's champion
        // editor is held for the utility (the copies have none).
        EXPECT_EQ(p->fmtowns_media[RQZ_BOOT_FMTOWNS_STORY_ANM].bytes, nullptr);
        const RqzV1BootMedia &utility = p->fmtowns_media[RQZ_BOOT_FMTOWNS_UTILITY];
        if (c.graphics.find(".BIN::") == std::string::npos) {
            EXPECT_EQ(utility.bytes, nullptr);
        } else {
            ASSERT_NE(utility.bytes, nullptr);
            EXPECT_EQ(std::string(reinterpret_cast<const char *>(utility.bytes), utility.size),
                      gktest::rqz_fmtowns_file("UTILE.EXP"));
        }
        l.reset();
        EXPECT_EQ(rqz_v1_dungeon_get_current(), nullptr) << "the launch's dungeon goes with it";
    }
}

// A dungeon the catalogue knows by its digest but which does not load: the
// launch says it could not enter the game and keeps nothing.
TEST_F(RqzFmtownsLaunch, ADungeonThatDoesNotLoadFailsToEnter) {
    gktest::TempDir copy;
    ASSERT_TRUE(write_plain_copy(copy.path()));
    const std::string broken(4096, '\x11');
    ASSERT_TRUE(gktest::write_file(copy.file("CDATA/DUNGEON.DAT"), broken));
    std::string error;
    ASSERT_TRUE(catalogue_.install(replaced(gktest::rqz_fmtowns_catalogue_text(),
                                            md5_of(gktest::rqz_fmtowns_file("CDATA/DUNGEON.DAT")), md5_of(broken)),
                                   &error))
        << error;
    for (int32_t hint : {0, 9}) {
        SCOPED_TRACE(hint);
        std::string reason;
        Launch l = launch(copy.path(), hint, &reason);
        EXPECT_EQ(l, nullptr);
        EXPECT_EQ(reason, "RQZ ENTER GAME FAILED");
        EXPECT_EQ(rqz_v1_dungeon_get_current(), nullptr);
    }
}

// The Japanese edition as a disc image: its PORTRAIT folder must hold
// exactly 24 portraits of 508 bytes. One missing, a 25th or one of another
// size and the Japanese edition asked for is not started.
TEST_F(RqzFmtownsLaunch, TheJapaneseDiscNeedsItsTwentyFourPortraits) {
    std::string error;
    ASSERT_TRUE(catalogue_.install(gktest::rqz_fmtowns_ja_catalogue_text(), &error)) << error;
    const struct {
        const char *name;
        int portraits;
        const char *message;  // null: started
    } cases[] = {
        {"24 portraits", 24, nullptr},
        {"one missing", 23, "RQZ SELECTED FM TOWNS VARIANT MISSING"},
        {"a 25th", 25, "RQZ SELECTED FM TOWNS VARIANT MISSING"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gktest::TempDir disc;
        ASSERT_TRUE(gktest::write_rqz_fmtowns_ja_disc(disc.path(), c.portraits, &error)) << error;
        std::string reason;
        Launch l = launch(disc.path(), 10, &reason);
        if (c.message) {
            EXPECT_EQ(l, nullptr);
            EXPECT_EQ(reason, c.message);
            EXPECT_EQ(rqz_v1_dungeon_get_current(), nullptr);
            continue;
        }
        ASSERT_NE(l, nullptr) << reason;
        EXPECT_EQ(l->profile->variant, 10);
        EXPECT_EQ(std::string(l->profile->graphics_path), disc.file("REKZAAL.BIN::CJDATA/GRAPHICS.DAT"));
        EXPECT_EQ(l->profile->fmtowns_portrait_count, 24);
    }
}

}  // namespace
