// The save browser listing title B saves from what they say (level and
// party names, the damaged one not loadable) and taking title B files in: a file is copied only when
// title B's readers could resume it (or, for the title A party file beside
// title B's saves, import its champions).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/rqz_atari_edition.h"
#include "support/rqz_atari_save_writer.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/saves/rqz_v1_save_dispatch.h"
#include "support/rqz_synthetic_saves.h"
#include "launcher/model/save_browser_m12.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"

namespace {

// The range constructor takes the length from the vector, so zero bytes inside a save are kept
// instead of ending the string.
std::string text(const std::vector<uint8_t> &b) { return std::string(b.begin(), b.end()); }

// Builds 140 bytes: a 24-byte header, then one 116-byte champion record. Offsets are written as 24
// plus the place within the record, so the name is at 0 and the health at 10. The loop fills
// thirty 16-bit words with 0xFFFF, record bytes 40 to 99. All other bytes stay zero, and the
// four-letter replace keeps the length.
std::string tk1_party() {
    std::string b(24 + 116, '\0');
    b[0] = 1;
    b.replace(24, 4, "HERO");
    b[24 + 10] = 50;  // maximum health
    for (int w = 0; w < 30; ++w) b[24 + 40 + 2 * w] = b[24 + 41 + 2 * w] = (char)0xFF;
    return b;
}

TEST(SaveBrowserRqzImport, OnlyFilesTitleBCanResume) {
    gktest::TempDir from, out;
    std::string damaged = text(gktest::rqz_synthetic_mini_dat());
    // XOR with a nonzero value changes the byte whatever it held, and the length stays the same,
    // so only the content can give the damage away.
    damaged[701] ^= 0x5A;
    // A result of 0 means copied and -1 refused. Valid bytes pass under upper and lower case
    // names, while RQZGAME2.DAT shows that a fitting name alone is not enough.
    const struct {
        const char *name;
        std::string bytes;
        int result;
    } cases[] = {
        {"RQZGAME.DAT", text(gktest::rqz_synthetic_mini_dat()), 0},
        {"rqzgame1.dat", text(gktest::rqz_synthetic_mini_dat()), 0},
        {"RQZGAME3.DAT", text(gktest::rqz_synthetic_rqzgame3_dat()), 0},
        {"RQZGAME4.DAT", damaged, -1},
        {"RQZGAME2.DAT", "save bytes", -1},
        {"TKSAVE.DAT", tk1_party(), 0},
        {"TKSAVE.BAK", std::string(200, ' '), -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(gktest::write_file(from.file(c.name), c.bytes));
        char written[512];
        EXPECT_EQ(M12_SaveBrowser_ImportFile(out.path().c_str(), from.file(c.name).c_str(), written, sizeof written),
                  c.result);
        // Ties the return value to the disk: a refused file must leave nothing in the target
        // folder, and an accepted one keeps its own name and letter case.
        EXPECT_EQ(gktest::file_exists(out.file(c.name)), c.result == 0);
        std::string copied;
        if (c.result == 0) {
            ASSERT_TRUE(gktest::read_file(out.file(c.name), &copied));
            // Comparing inside EXPECT_TRUE keeps the binary contents out of the failure message.
            EXPECT_TRUE(copied == c.bytes);
        }
    }
}

TEST(SaveBrowserRqzImport, ListsTitleBSavesWithLevelAndParty) {
    gktest::TempDir media, data;
    std::string error;
    // The edition has to be on disk and its catalogue installed before the runtime boots from the
    // same folder below.
    ASSERT_TRUE(gktest::write_rqz_atari_edition(media.path(), &error)) << error;
    gktest::ScopedTestCatalogue catalogue;
    ASSERT_TRUE(catalogue.install(gktest::rqz_atari_catalogue_text(), &error)) << error;
    {
        auto rt = std::make_unique<RqzV1Runtime>();
        rqz_v1_runtime_init(rt.get(), media.path().c_str());
        ASSERT_EQ(rqz_v1_runtime_boot(rt.get(), media.path().c_str(), nullptr), 0);
        rt->party_active = 1;
        // The runtime holds the champion count in two places, and the chained assignment keeps
        // them equal before saving.
        rt->party.champion_count = rt->champion_count = 1;
        std::strcpy(rt->party.champions[0].name, "CORIN");
        ASSERT_EQ(rqz_v1_runtime_save_game_to_path(rt.get(), data.file("rqz_save_2.gkav").c_str()), 0);
        // Cleanup comes before the block ends, because the unique_ptr then frees the runtime's
        // memory. The scan below works from the saved file alone.
        rqz_v1_runtime_cleanup(rt.get());
    }
    std::string damaged = text(gktest::rqz_synthetic_mini_dat());
    damaged[701] ^= 0x5A;
    ASSERT_TRUE(gktest::write_file(data.file("RQZGAME.DAT"), text(gktest::rqz_synthetic_mini_dat())));
    ASSERT_TRUE(gktest::write_file(data.file("RQZGAME3.DAT"), text(gktest::rqz_synthetic_rqzgame3_dat())));
    ASSERT_TRUE(gktest::write_file(data.file("RQZGAME4.DAT"), damaged));
    ASSERT_TRUE(gktest::write_file(data.file("RQZGAME2.DAT"), text(gktest::rqz_synthetic_rqzgame2_dat())));
    auto b = std::make_unique<M12SaveBrowser>();
    // Four RQZGAME files and one runtime save make five: the damaged file is listed too, as not
    // loadable, instead of being dropped.
    ASSERT_EQ(M12_SaveBrowser_Scan(b.get(), data.path().c_str()), 5);
    // Level -1 with an empty party means that neither was read from the file. Level 0 is a real
    // level, shown as L0 in the title.
    struct Expected {
        const char *name;
        int loadable, level;
        const char *party, *title;
    };
    const Expected expected[] = {
        {"rqz_save_2.gkav", 1, 0, "CORIN", "rqz  L0  [CORIN]  (RQZ runtime save)"},
        {"RQZGAME.DAT", 1, 0, "ALDRIC, BRENNA", "rqz  L0  [ALDRIC, BRENNA]  (RQZ runtime save)"},
        // An rqzwin save the game's runtime resumes, read no further here.
        {"RQZGAME3.DAT", 1, -1, "", "rqz (RQZWin save)"},
        {"RQZGAME4.DAT", 0, -1, "", "rqz (corrupt/unreadable)"},
        // An rqzwin save the runtime does not resume yet.
        {"RQZGAME2.DAT", 0, -1, "", "rqz (RQZWin save; import pending)"},
    };
    for (const Expected &e : expected) {
        SCOPED_TRACE(e.name);
        // Entries are looked up by file name, so this test does not depend on the order of the
        // list.
        const M12SaveBrowserEntry *found = nullptr;
        for (int i = 0; i < b->count; ++i)
            if (std::string(b->saves[i].file_name) == e.name) found = &b->saves[i];
        ASSERT_NE(found, nullptr);
        EXPECT_STREQ(found->game_id, "rqz");
        EXPECT_EQ(found->loadable, e.loadable) << found->title;
        EXPECT_EQ(found->level, e.level);
        EXPECT_STREQ(found->party_names, e.party) << found->title;
        EXPECT_STREQ(found->title, e.title);
    }
}

}  // namespace

// A title B save its runtime resumes names its champions as the party
// record holds them: a nameless one by its place in the party, a nameless
// one without any health not at all.
TEST(SaveBrowserRqzImport, NamesANamelessChampionByItsPlaceUnlessItIsDead) {
    gktest::TempDir data;
    gktest::RqzAtariSaveRecipe recipe;
    // The start position belongs to the same synthetic dungeon that is stored in the save below,
    // so the two fit together.
    recipe.x = gktest::RqzSyntheticDungeon::kStartX;
    recipe.y = gktest::RqzSyntheticDungeon::kStartY;
    recipe.champions.resize(3);
    recipe.champions[0].name = "ALDRIC";
    // This champion keeps the recipe's own health, so it is listed. The number counts from one:
    // index 1 becomes CHAMPION 2.
    recipe.champions[1].name = "";
    recipe.champions[1].cell = 1;
    recipe.champions[2].name = "";
    recipe.champions[2].cell = 2;
    // With current and maximum health both zero and no name, the third champion is left out of
    // both the party names and the title.
    recipe.champions[2].health = 0;
    recipe.champions[2].max_health = 0;
    recipe.dungeon = gktest::rqz_synthetic_dungeon_loaded();
    const gktest::RqzAtariBytes bytes = gktest::rqz_atari_save(recipe);
    ASSERT_TRUE(gktest::write_file(data.file("RQZGAME.DAT"), std::string(bytes.begin(), bytes.end())));
    auto b = std::make_unique<M12SaveBrowser>();
    ASSERT_EQ(M12_SaveBrowser_Scan(b.get(), data.path().c_str()), 1);
    const M12SaveBrowserEntry &e = b->saves[0];
    EXPECT_EQ(e.loadable, 1) << e.title;
    EXPECT_STREQ(e.party_names, "ALDRIC, CHAMPION 2");
    EXPECT_STREQ(e.title, "rqz  L0  [ALDRIC, CHAMPION 2]  (RQZ runtime save)");
}
