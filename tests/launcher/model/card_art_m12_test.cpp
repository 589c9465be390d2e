// Card art slots: the built-in card of each title and the player's own card
// image found in the data folder's "cards" folder.
#include "launcher/model/card_art_m12.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "shared/core/fsp_paths.h"
#include "support/test_support.h"

namespace {

// Each test resolves one card slot against a temporary data folder and then reads the result back
// through the slot's accessors. The folder's "cards" directory is made before the test body runs,
// since put() only writes files into it. The slot is kept across the several resolves of one test,
// so the later checks also show that a resolve replaces what the one before it left behind.
class CardArt : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(FSP_CreateDirectory(dir_.file("cards").c_str()), 1); }
    // The file holds a single byte and is no real image, so what counts in these tests is that a
    // regular file of that name exists, not that it can be decoded.
    void put(const char *name) { ASSERT_TRUE(gktest::write_file(dir_.file(std::string("cards/") + name), "x")); }
    gktest::TempDir dir_;
    M12CardArtSlot slot_{};
};

TEST_F(CardArt, TheFirstExistingCandidateWins) {
    put("tk1.jpg");
    put("tarkaneth.png");
    ASSERT_EQ(FSP_CreateDirectory(dir_.file("cards/tk1.png").c_str()), 1);  // a folder is no picture
    M12_CardArt_Resolve(&slot_, "tk1", dir_.path().c_str());
    EXPECT_EQ(M12_CardArt_HasImage(&slot_), 1);
    EXPECT_EQ(M12_CardArt_HasExternalFile(&slot_), 1);
    // Three names compete here: the tk1.png directory is passed over, and tk1.jpg comes before
    // tarkaneth.png.
    EXPECT_STREQ(M12_CardArt_GetFileName(&slot_), "tk1.jpg");
    EXPECT_EQ(std::string(M12_CardArt_GetResolvedPath(&slot_)), dir_.file("cards/tk1.jpg"));
    EXPECT_STREQ(M12_CardArt_GetSlotLabel(&slot_), "ORIGINAL TK1 CARD");
    // A folder given with its separator gives no doubled one.
    M12_CardArt_Resolve(&slot_, "tk1", (dir_.path() + "/").c_str());
    EXPECT_EQ(std::string(M12_CardArt_GetResolvedPath(&slot_)), dir_.file("cards/tk1.jpg"));
}

TEST_F(CardArt, TitleEHasAPictureOnlyWhenThePlayerGivesOne) {
    M12_CardArt_Resolve(&slot_, "zorva", dir_.path().c_str());
    EXPECT_EQ(M12_CardArt_HasImage(&slot_), 0);
    EXPECT_EQ(M12_CardArt_HasExternalFile(&slot_), 0);
    EXPECT_STREQ(M12_CardArt_GetSlotLabel(&slot_), "SATURN TITLE SOURCE (CAPTURE LOCKED)");
    // With no picture the file name is a placeholder and not empty, while the resolved path is
    // empty. The name alone therefore does not tell whether an external file was found.
    EXPECT_STREQ(M12_CardArt_GetFileName(&slot_), "internal-original");
    EXPECT_STREQ(M12_CardArt_GetResolvedPath(&slot_), "");
    put("zorva.png");
    M12_CardArt_Resolve(&slot_, "zorva", dir_.path().c_str());
    EXPECT_EQ(M12_CardArt_HasImage(&slot_), 1);
    EXPECT_EQ(M12_CardArt_HasExternalFile(&slot_), 1);
    // A file that went away is forgotten at the next resolve.
    gktest::remove_tree(dir_.file("cards/zorva.png"));
    M12_CardArt_Resolve(&slot_, "zorva", dir_.path().c_str());
    EXPECT_EQ(M12_CardArt_HasExternalFile(&slot_), 0);
}

TEST_F(CardArt, UnknownIdsNullArgumentsAndNoFolder) {
    M12_CardArt_Resolve(&slot_, "rqz-hint-oracle", dir_.path().c_str());
    // The slot keeps seven characters of the id, so "rqz-hint-oracle" is stored as "rqz-hin". The
    // cut id does not match the title "rqz", and the label and file name stay empty.
    EXPECT_STREQ(slot_.gameId, "rqz-hin");
    EXPECT_EQ(M12_CardArt_HasImage(&slot_), 0);
    EXPECT_STREQ(M12_CardArt_GetSlotLabel(&slot_), "");
    EXPECT_STREQ(M12_CardArt_GetFileName(&slot_), "");

    // The file exists before the resolve without a folder, so the 0 for an external file below
    // comes from the null folder and not from a missing picture.
    put("rqz.webp");
    M12_CardArt_Resolve(&slot_, "rqz", nullptr);  // no folder: the built-in card only
    EXPECT_EQ(M12_CardArt_HasImage(&slot_), 1);
    EXPECT_EQ(M12_CardArt_HasExternalFile(&slot_), 0);
    // A null slot or a null id has to leave an already resolved slot as it was, down to the byte.
    const M12CardArtSlot kept = slot_;
    M12_CardArt_Resolve(nullptr, "rqz", dir_.path().c_str());
    M12_CardArt_Resolve(&slot_, nullptr, dir_.path().c_str());
    EXPECT_EQ(std::memcmp(&kept, &slot_, sizeof kept), 0);
    EXPECT_EQ(M12_CardArt_HasImage(nullptr), 0);
    EXPECT_EQ(M12_CardArt_HasExternalFile(nullptr), 0);
    EXPECT_STREQ(M12_CardArt_GetResolvedPath(nullptr), "");
    EXPECT_STREQ(M12_CardArt_GetFileName(nullptr), "");
    EXPECT_STREQ(M12_CardArt_GetSlotLabel(nullptr), "");
    // The same id with a folder now finds the file that the resolve without one had to ignore.
    M12_CardArt_Resolve(&slot_, "rqz", dir_.path().c_str());
    EXPECT_STREQ(M12_CardArt_GetFileName(&slot_), "rqz.webp");
}

}  // namespace
