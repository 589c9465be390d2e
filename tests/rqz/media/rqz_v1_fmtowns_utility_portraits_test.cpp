// Title B FM Towns champion editor: portrait catalogues of a folder, the
// selector that notices changed files, loading a portrait into a champion,
// writing portraits back, and the editor menu's hit boxes.
#include "rqz/media/rqz_v1_fmtowns_utility.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "shared/core/asset_file_io.h"
#include "shared/core/fsp_paths.h"
#include "support/test_support.h"

namespace {

// A portrait file with a name, a title and every pixel of one colour.
std::string portrait_file(const char *name, const char *title, uint8_t colour) {
    // The record is 508 bytes long, a 44-byte header and 464 bytes of packed pixels. Bytes not set
    // below stay zero, and those zeros end a name or title that is shorter than its field.
    std::vector<uint8_t> f(508, 0);
    f[0] = 0x91;
    f[1] = 0xA7;
    f[7] = 0x01;
    // The name field is bytes 16 to 23 and the title field bytes 24 to 43, and neither copy checks
    // a length. "BRONWYN!" fills all eight name bytes and "THE SECOND OF THREE!" all twenty title
    // bytes, so a field in a file may have no terminating zero of its own.
    std::memcpy(f.data() + 16, name, std::strlen(name));
    std::memcpy(f.data() + 24, title, std::strlen(title));
    std::vector<uint8_t> pixels(928, colour);
    // Two pixels share a byte, so 928 pixels become 928 / 2 = 464 bytes, and 44 + 464 = 508 ends
    // exactly at the end of the file. With four bits for a pixel the colour has to stay within 0
    // to 15.
    EXPECT_EQ(1, rqz_v1_fmtowns_portrait_encode_planar(pixels.data(), pixels.size(), f.data() + 44, 464));
    return std::string(f.begin(), f.end());
}

// The catalogue is handed back even when opening fails, because EXPECT records the failure and
// carries on. Tests that go on to use fixed entry numbers therefore assert entry_count first.
std::unique_ptr<RqzV1FmtownsPortraitCatalog> open_catalog(const std::string &folder) {
    auto c = std::make_unique<RqzV1FmtownsPortraitCatalog>();
    EXPECT_EQ(1, rqz_v1_fmtowns_utility_portrait_folder_catalog_open(folder.c_str(), 1, c.get()));
    return c;
}

// Names and titles start out as zero bytes, so text copied in later is terminated and padded. The
// count sets which champion numbers exist: a party of 2 has champions 0 and 1.
std::unique_ptr<RqzV1PartyState> party_of(int count) {
    auto p = std::make_unique<RqzV1PartyState>();
    std::memset(p.get(), 0, sizeof *p);
    p->champion_count = count;
    return p;
}

// The block holds one packed picture of 464 bytes per champion, champion n starting at 464 * n.
// Zeroed, each picture is colour 0 throughout, which makes a later write to a slot easy to see.
std::unique_ptr<RqzV1FmtownsPortraitBlock> valid_block() {
    auto b = std::make_unique<RqzV1FmtownsPortraitBlock>();
    std::memset(b.get(), 0, sizeof *b);
    b->valid = 1;
    b->size = RQZ_V1_FMTOWNS_PORTRAIT_BLOCK_SIZE;
    return b;
}

// A catalogue holds at most 24 entries. Good files beyond that are added to rejected_count, so a
// rejected file is one that was not kept, not necessarily a damaged one: 30 - 24 = 6.
TEST(RqzFmtownsPortraitCatalog, ThirtyGoodFilesGiveTwentyFourEntriesSortedAndSixRejected) {
    gktest::TempDir dir;
    for (int i = 0; i < 30; ++i) {
        char name[16];
        // Names are made in falling order, P29.CMP first and P00.CMP last, so a catalogue that
        // merely kept the order of writing would fail the sorting check below.
        std::snprintf(name, sizeof name, "P%02d.CMP", 29 - i);
        // The colour wraps at 16 to stay within four bits; file 17, for example, gets colour 1.
        ASSERT_TRUE(gktest::write_file(dir.file(name), portrait_file("CHAMP", "THE BOLD", uint8_t(i % 16))));
    }
    auto c = open_catalog(dir.path());
    EXPECT_EQ(24, c->entry_count);
    EXPECT_EQ(6, c->rejected_count);
    for (int i = 1; i < c->entry_count; ++i)
        EXPECT_LT(std::strcmp(c->entries[i - 1].file_name, c->entries[i].file_name), 0) << i;
    // An unopened catalogue hashes to 0, as the next test shows, so a filled one has to give
    // something clearly different.
    EXPECT_GT(rqz_v1_fmtowns_utility_portrait_catalog_hash(c.get()), 1u);
}

// A file is kept only if both its name and its contents pass: a stem of one to eight characters,
// the .CMP ending in any case, exactly 508 bytes and the marker bytes at the front. Failing any
// one of these adds it to rejected_count.
TEST(RqzFmtownsPortraitCatalog, NamesAndFilesThatAreRefused) {
    gktest::TempDir dir;
    const std::string good = portrait_file("ANNA", "OF THE HILL", 5);
    const struct {
        const char *name;
        std::string bytes;
        bool kept;
    } cases[] = {
        {"A.CMP", good, true},            // the shortest name
        {"b.cmp", good, true},            // any letter case
        {"ABCDEFGH.CmP", good, true},     // 12 characters
        {"ABCDEFGHI.CMP", good, false},   // 13 characters
        {".CMP", good, false},            // no stem
        {"PICTURE.BMP", good, false},     // another kind of file
        {"SHORT.CMP", good.substr(0, 507), false},
        {"LONGER.CMP", good + "x", false},
        {"NOMARK.CMP", std::string(508, '\0'), false},
    };
    // The expected totals are counted from the table itself, here 3 kept and 6 refused, so a new
    // row needs no other change.
    int kept = 0, refused = 0;
    for (const auto &k : cases) {
        ASSERT_TRUE(gktest::write_file(dir.file(k.name), k.bytes)) << k.name;
        (k.kept ? kept : refused)++;
    }
    auto c = open_catalog(dir.path());
    EXPECT_EQ(kept, c->entry_count);
    EXPECT_EQ(refused, c->rejected_count);
    // Totals alone could agree with the wrong files kept, so each name is looked up as well. The
    // exact comparison also shows that a name is stored in the case it has on disk, "b.cmp" and
    // not "B.CMP".
    for (const auto &k : cases) {
        bool found = false;
        for (int i = 0; i < c->entry_count; ++i) found |= std::strcmp(c->entries[i].file_name, k.name) == 0;
        EXPECT_EQ(k.kept, found) << k.name;
    }
    // Both opens fail, one for a folder that does not exist and one for a good folder with 2 as
    // the second argument. The record was zeroed when made, and after the failures its hash is
    // still 0.
    auto none = std::make_unique<RqzV1FmtownsPortraitCatalog>();
    EXPECT_EQ(0, rqz_v1_fmtowns_utility_portrait_folder_catalog_open(dir.file("missing").c_str(), 1, none.get()));
    EXPECT_EQ(0, rqz_v1_fmtowns_utility_portrait_folder_catalog_open(dir.path().c_str(), 2, none.get()));
    EXPECT_EQ(0u, rqz_v1_fmtowns_utility_portrait_catalog_hash(none.get()));
}

// A selector is a position in one catalogue. It depends on that catalogue staying as it was when
// the selector was opened, and a load also depends on the file on disk still matching its entry.
TEST(RqzFmtownsPortraitSelector, MovesAndLoadsUntilAFileUnderItChanges) {
    gktest::TempDir dir;
    ASSERT_TRUE(gktest::write_file(dir.file("A.CMP"), portrait_file("ALDA", "THE FIRST", 1)));
    ASSERT_TRUE(gktest::write_file(dir.file("B.CMP"), portrait_file("BRONWYN!", "THE SECOND OF THREE!", 2)));
    ASSERT_TRUE(gktest::write_file(dir.file("C.CMP"), portrait_file("CARO", "THE THIRD", 3)));
    auto c = open_catalog(dir.path());
    ASSERT_EQ(3, c->entry_count);
    RqzV1FmtownsPortraitSelector s;
    // Three entries have the indexes 0 to 2, so 3 is the first one refused.
    EXPECT_EQ(0, rqz_v1_fmtowns_utility_portrait_selector_open(c.get(), 3, &s));
    ASSERT_EQ(1, rqz_v1_fmtowns_utility_portrait_selector_open(c.get(), 0, &s));
    EXPECT_EQ(0, rqz_v1_fmtowns_utility_portrait_selector_move(&s, -1));
    // From index 0 a step of 2 would land on the valid index 2. It is refused for its size, since
    // only steps of one entry are taken, while the -1 above is refused for leaving the list.
    EXPECT_EQ(0, rqz_v1_fmtowns_utility_portrait_selector_move(&s, 2));
    ASSERT_EQ(1, rqz_v1_fmtowns_utility_portrait_selector_move(&s, 1));
    // Reaching 1 from 0 also shows that the two refused moves left the position where it was.
    EXPECT_EQ(1, s.current);

    auto party = party_of(2);
    // The old name and title are there to be overwritten. The title is filled with X and has no
    // zero at all, so the string comparison below passes only if the load writes its own
    // terminator after the nineteenth byte.
    std::strcpy(party->champions[1].name, "OLDNAME");
    std::memset(party->champions[1].title, 'X', sizeof party->champions[1].title);
    auto block = valid_block();
    ASSERT_EQ(1, rqz_v1_fmtowns_utility_portrait_selector_load(&s, party.get(), 1, block.get()));
    // Eight name bytes and nineteen title bytes, each padded with zeros.
    EXPECT_STREQ("BRONWYN!", party->champions[1].name);
    EXPECT_STREQ("THE SECOND OF THREE", party->champions[1].title);
    std::vector<uint8_t> pixels(928);
    // Champion 1 has the second slot, so its picture starts at byte 464 of the block. Decoding
    // gives back 928 pixels of colour 2, the colour B.CMP was made with.
    ASSERT_EQ(1, rqz_v1_fmtowns_portrait_decode_planar(block->block + 464, 464, pixels.data(), pixels.size()));
    EXPECT_EQ(std::vector<uint8_t>(928, 2), pixels);
    EXPECT_EQ(0, block->block[0]);  // other champions' slots untouched
    // The party has two champions, so champion number 2 is one past the last.
    EXPECT_EQ(0, rqz_v1_fmtowns_utility_portrait_selector_load(&s, party.get(), 2, block.get()));

    // The file changes on disk: the catalogue no longer matches it, so a
    // load refuses it; once the catalogue is rebuilt the old selector is
    // stale and refuses both moves and loads.
    ASSERT_TRUE(gktest::write_file(dir.file("C.CMP"), portrait_file("CARO", "THE THIRD", 4)));
    // Only the title differs; length, name and pixels are the same as before. The load below must
    // therefore compare more than the file's size or its champion's name.
    ASSERT_TRUE(gktest::write_file(dir.file("B.CMP"), portrait_file("BRONWYN!", "CHANGED", 2)));
    EXPECT_EQ(0, rqz_v1_fmtowns_utility_portrait_selector_load(&s, party.get(), 1, block.get()));
    // The rebuild goes into the same catalogue object, so the selector cannot tell by address that
    // anything happened. It has to notice the changed contents.
    ASSERT_EQ(1, rqz_v1_fmtowns_utility_portrait_folder_catalog_open(dir.path().c_str(), 1, c.get()));
    // Index 1 of three has a neighbour on both sides, so these moves would be in range. They are
    // refused because the selector is stale, and opening it again is what makes it usable.
    EXPECT_EQ(0, rqz_v1_fmtowns_utility_portrait_selector_move(&s, 1));
    EXPECT_EQ(0, rqz_v1_fmtowns_utility_portrait_selector_move(&s, -1));
    EXPECT_EQ(0, rqz_v1_fmtowns_utility_portrait_selector_load(&s, party.get(), 1, block.get()));
    EXPECT_EQ(1, rqz_v1_fmtowns_utility_portrait_selector_open(c.get(), 1, &s));
    EXPECT_EQ(1, rqz_v1_fmtowns_utility_portrait_selector_load(&s, party.get(), 1, block.get()));
    // The new title has 7 characters where the old one had 19, and nothing of the old one shows
    // after it.
    EXPECT_STREQ("CHANGED", party->champions[1].title);
}

TEST(RqzFmtownsPortraitSave, FileNamesKeepOnlyTheCapitalLetters) {
    const struct {
        const char *name, *file;
    } cases[] = {{"aIb3 K z", "IK.CMP"}, {"lower 12", "PORTRAIT.CMP"}, {"", "PORTRAIT.CMP"},
                 {"ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMNO.CMP"}};
    for (const auto &c : cases) {
        char out[32];
        ASSERT_EQ(1, rqz_v1_fmtowns_utility_portrait_file_name(c.name, out, sizeof out)) << c.name;
        EXPECT_STREQ(c.file, out) << c.name;
    }
    // IK.CMP takes 6 characters and a terminating zero, 7 bytes in all, so a buffer of 6 is
    // refused instead of getting a shortened name.
    char small[6];
    EXPECT_EQ(0, rqz_v1_fmtowns_utility_portrait_file_name("IK", small, sizeof small));
}

// The champion is matched with a catalogue entry by the name stored inside the file, not by the
// file's own name: SRC.CMP serves here because it holds "IvoK".
TEST(RqzFmtownsPortraitSave, ASelectedChampionIsWrittenUnderItsCapitalsAndTheSourceIsLeftAlone) {
    gktest::TempDir dir;
    const std::string source = portrait_file("IvoK", "THE OLD", 1);
    ASSERT_TRUE(gktest::write_file(dir.file("SRC.CMP"), source));
    auto c = open_catalog(dir.path());
    auto party = party_of(1);
    std::strcpy(party->champions[0].name, "IvoK");
    std::strcpy(party->champions[0].title, "THE NEW");
    auto block = valid_block();
    // Colour 9 in the block against colour 1 in the source file tells which of the two pictures
    // was written.
    std::vector<uint8_t> pixels(928, 9), planar(464);
    ASSERT_EQ(1, rqz_v1_fmtowns_portrait_encode_planar(pixels.data(), 928, planar.data(), 464));
    std::memcpy(block->block, planar.data(), 464);

    // Neither "mine" nor the folder below it exists yet, so the save has to make both levels.
    const std::string out_folder = dir.file("mine/portraits");
    char path[1024];
    ASSERT_EQ(1, rqz_v1_fmtowns_utility_save_selected_portrait_to(out_folder.c_str(), c.get(), party.get(),
                                                                  block.get(), 0, path, sizeof path));
    EXPECT_EQ(out_folder + "/IK.CMP", path);
    std::string written, still;
    ASSERT_TRUE(gktest::read_file(path, &written));
    RqzV1FmtownsPortraitInfo info;
    std::vector<uint8_t> back(928);
    // The written file must decode as a portrait in its own right. Its title comes from the party
    // and its pixels from the block; neither is taken from the source.
    ASSERT_EQ(1, rqz_v1_fmtowns_portrait_decode(reinterpret_cast<const uint8_t *>(written.data()), written.size(),
                                                back.data(), back.size(), &info));
    EXPECT_STREQ("THE NEW", info.title);
    EXPECT_EQ(pixels, back);
    ASSERT_TRUE(gktest::read_file(dir.file("SRC.CMP"), &still));
    EXPECT_EQ(source, still);

    // The path does not fit into 8 bytes, so the caller gets a failure and not a cut-off path.
    char tiny[8];
    EXPECT_EQ(0, rqz_v1_fmtowns_utility_save_selected_portrait_to(out_folder.c_str(), c.get(), party.get(),
                                                                  block.get(), 0, tiny, sizeof tiny));
    // No catalogued file holds a champion called NOBODY, which is enough to refuse the save.
    std::strcpy(party->champions[0].name, "NOBODY");
    EXPECT_EQ(0, rqz_v1_fmtowns_utility_save_selected_portrait_to(out_folder.c_str(), c.get(), party.get(),
                                                                  block.get(), 0, path, sizeof path));
}

// Names that reduce to one file name share it: the first champion saved
// keeps it and saves over it again; another champion's save is refused
// with its reason and leaves the file as it was, as it leaves a file there
// that is no portrait at all.
TEST(RqzFmtownsPortraitSave, AFileHoldingAnotherChampionIsNotOverwritten) {
    gktest::TempDir dir;
    // All five names have a source file in the catalogue, so any refusal below comes from the file
    // already in the output folder and not from a missing entry.
    const char *names[] = {"IvoK", "IKky", "Ivo K", "lower", "other"};
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(
            gktest::write_file(dir.file("SRC" + std::to_string(i) + ".CMP"), portrait_file(names[i], "OLD", 1)));
    auto c = open_catalog(dir.path());
    auto party = party_of(1);
    auto block = valid_block();
    const std::string out = dir.file("mine");
    // The folder is made here rather than by the save, because the file that is no portrait must
    // be in place before the first save.
    ASSERT_TRUE(FSP_CreateDirectoryRecursive(out.c_str()));
    ASSERT_TRUE(gktest::write_file(out + "/PORTRAIT.CMP", "not a portrait"));
    // The rows run in order in one folder and build on each other: the first creates IK.CMP for
    // "IvoK", and the rows after it meet that file.
    const struct {
        const char *name, *file;
        int result;
    } cases[] = {
        {"IvoK", "IK.CMP", 1},
        {"IKky", "IK.CMP", RQZ_V1_FMTOWNS_PORTRAIT_SAVE_OTHER_CHAMPION},  // the same capitals
        {"IvoK", "IK.CMP", 1},                                             // its own file again
        {"Ivo K", "IK.CMP", RQZ_V1_FMTOWNS_PORTRAIT_SAVE_OTHER_CHAMPION},
        {"lower", "PORTRAIT.CMP", RQZ_V1_FMTOWNS_PORTRAIT_SAVE_NOT_A_PORTRAIT},  // no capitals
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        std::strcpy(party->champions[0].name, k.name);
        std::string before, after;
        // The result is not checked because IK.CMP does not exist before the first row; the string
        // then stays empty.
        gktest::read_file(out + "/" + k.file, &before);
        char path[1024] = "";
        EXPECT_EQ(k.result, rqz_v1_fmtowns_utility_save_selected_portrait_to(out.c_str(), c.get(), party.get(),
                                                                            block.get(), 0, path, sizeof path));
        ASSERT_TRUE(gktest::read_file(out + "/" + k.file, &after));
        if (k.result == 1) {
            EXPECT_EQ(out + "/" + k.file, path);
            // The name field is eight bytes, padded with zeros: "IvoK" is followed by four of
            // them. The full name is what tells two champions with the same capitals apart.
            EXPECT_EQ(after.substr(16, 8), std::string(k.name) + std::string(8 - std::strlen(k.name), '\0'));
        } else {
            EXPECT_EQ(before, after) << "the file there was overwritten";
        }
    }
    // Once the odd file is gone the nameless champions share PORTRAIT.CMP
    // the same way.
    ASSERT_EQ(0, std::remove((out + "/PORTRAIT.CMP").c_str()));
    char path[1024];
    // "lower" now creates PORTRAIT.CMP as a proper portrait, so "other" is refused because the
    // file belongs to another champion, no longer because the file is not a portrait.
    std::strcpy(party->champions[0].name, "lower");
    EXPECT_EQ(1, rqz_v1_fmtowns_utility_save_selected_portrait_to(out.c_str(), c.get(), party.get(), block.get(), 0,
                                                                  path, sizeof path));
    std::strcpy(party->champions[0].name, "other");
    EXPECT_EQ(RQZ_V1_FMTOWNS_PORTRAIT_SAVE_OTHER_CHAMPION,
              rqz_v1_fmtowns_utility_save_selected_portrait_to(out.c_str(), c.get(), party.get(), block.get(), 0,
                                                               path, sizeof path));
}

// A fault hook answers non-zero for a step that is to fail. Only the rename is picked here, so the
// other steps of writing a file go ahead and the failure comes when the new file should take the
// old one's place.
int fail_rename(int step, const char *) { return step == ASSET_OUT_STEP_RENAME; }

// The party lists BO before ANNA while the catalogue sorts ANNA.CMP first. A save that paired
// champions with entries by number would put each title into the wrong file.
TEST(RqzFmtownsPortraitSave, ThePartyIsWrittenBackOrNothingIsTorn) {
    gktest::TempDir dir;
    ASSERT_TRUE(gktest::write_file(dir.file("ANNA.CMP"), portrait_file("ANNA", "OLD", 1)));
    ASSERT_TRUE(gktest::write_file(dir.file("BO.CMP"), portrait_file("BO", "OLD", 2)));
    auto c = open_catalog(dir.path());
    auto party = party_of(2);
    std::strcpy(party->champions[0].name, "BO");
    std::strcpy(party->champions[0].title, "OF THE NORTH");
    std::strcpy(party->champions[1].name, "ANNA");
    std::strcpy(party->champions[1].title, "OF THE SOUTH");
    auto block = valid_block();
    std::memset(block->block, 0xFF, 464);  // champion 0: colour 15 everywhere

    std::string before;
    ASSERT_TRUE(gktest::read_file(dir.file("BO.CMP"), &before));
    // The hook stays set until it is cleared. The call under it uses EXPECT, which does not leave
    // the test on failure, so the clearing line is always reached and the save further down runs
    // without the fault.
    asset_out_file_set_fault_hook(fail_rename);
    EXPECT_EQ(0, rqz_v1_fmtowns_utility_save_portraits(c.get(), party.get(), block.get()));
    asset_out_file_set_fault_hook(nullptr);
    std::string after;
    ASSERT_TRUE(gktest::read_file(dir.file("BO.CMP"), &after));
    EXPECT_EQ(before, after);

    ASSERT_EQ(1, rqz_v1_fmtowns_utility_save_portraits(c.get(), party.get(), block.get()));
    // The first catalogue describes the files as they were before the save, so a second one is
    // opened to read what is on disk now.
    auto again = open_catalog(dir.path());
    ASSERT_EQ(2, again->entry_count);
    EXPECT_STREQ("OF THE SOUTH", again->entries[0].info.title);  // ANNA.CMP
    EXPECT_STREQ("OF THE NORTH", again->entries[1].info.title);  // BO.CMP
    // Files with any other ending count as rejected, so a leftover temporary file would raise this
    // sum to 3.
    EXPECT_EQ(2, again->entry_count + again->rejected_count);   // no temporary file left behind

    // BO still has its file, yet the call fails as a whole: each champion needs an entry under its
    // own name.
    std::strcpy(party->champions[1].name, "CARA");  // one champion without a file: nothing written
    EXPECT_EQ(0, rqz_v1_fmtowns_utility_save_portraits(c.get(), party.get(), block.get()));
}

TEST(RqzFmtownsEditorMenu, HitBoxesAreInclusiveAndPerLanguage) {
    // The braces zero all three menus, so the Japanese one keeps language 0 and the closed one
    // keeps valid 0. The closed menu is asked about a point that hits in English, which leaves the
    // valid flag as the difference.
    RqzV1FmtownsMenu english{}, japanese{}, closed{};
    english.valid = japanese.valid = 1;
    english.language = closed.language = 1;
    const struct {
        const RqzV1FmtownsMenu *menu;
        int x, y, action;
    } cases[] = {
        {&english, 92, 186, 11}, {&english, 93, 186, 0},   {&english, 2, 194, 11},  {&english, 102, 190, 12},
        {&english, 316, 194, 13}, {&english, 156, 159, 8}, {&english, 253, 167, 9}, {&english, 288, 5, 17},
        {&english, 288, 14, 0},  {&japanese, 92, 179, 11}, {&japanese, 98, 196, 12}, {&japanese, 213, 154, 9},
        {&japanese, 266, 23, 17}, {&closed, 92, 186, 0},
    };
    for (const auto &k : cases) {
        // The record is left unset on purpose of the check below: a miss has to write action 0
        // itself, for a closed menu too, or the comparison would read whatever was there.
        RqzV1FmtownsMenuHit hit;
        const int r = rqz_v1_fmtowns_utility_menu_action_at(k.menu, k.x, k.y, &hit);
        EXPECT_EQ(k.action != 0, r == 1) << k.x << "," << k.y;
        EXPECT_EQ(k.action, hit.action) << k.x << "," << k.y;
    }
    // First and last are both inside the box. This one covers x 2 to 92 and y 186 to 194, which is
    // 91 by 9 pixels, and so (92, 186) hits while (93, 186) misses.
    RqzV1FmtownsMenuHit hit;
    ASSERT_EQ(1, rqz_v1_fmtowns_utility_menu_action_at(&english, 92, 186, &hit));
    EXPECT_EQ(2, hit.x_first);
    EXPECT_EQ(92, hit.x_last);
    EXPECT_EQ(186, hit.y_first);
    EXPECT_EQ(194, hit.y_last);
}

}  // namespace

namespace {

// The player's folder is called "portraits" and lies next to the folder named by the environment
// variable, not inside it. Opening its catalogue creates it, and a new, empty folder is a success
// with no entries.
TEST(RqzFmtownsPortraitSave, ThePlayersOwnFolderBesideTheOriginalsIsMadeCataloguedAndWrittenTo) {
    gktest::TempDir dir;
    ASSERT_EQ(1, FSP_SetEnv("GLIMMERAK_ORIGINALS_DIR", dir.file("originals").c_str(), 1));
    RqzV1FmtownsSaveMapping mapping;
    std::memset(&mapping, 0, sizeof mapping);
    mapping.valid = 1;
    mapping.language = 1;
    // The pattern has 19 characters, and copying 20 bytes brings its terminating zero along.
    std::memcpy(mapping.pattern, "2:\\#CHAMP_NAME#.CMP", 20);

    auto mine = std::make_unique<RqzV1FmtownsPortraitCatalog>();
    ASSERT_EQ(1, rqz_v1_fmtowns_utility_portrait_medium_catalog_open(&mapping, 1, mine.get()));
    EXPECT_EQ(0, mine->entry_count);
    EXPECT_EQ(dir.file("portraits"), mine->folder);

    ASSERT_TRUE(gktest::write_file(dir.file("SRC.CMP"), portrait_file("HILDA", "THE TALL", 3)));
    auto media = open_catalog(dir.path());
    auto party = party_of(1);
    std::strcpy(party->champions[0].name, "HILDA");
    auto block = valid_block();
    char path[1024];
    ASSERT_EQ(1, rqz_v1_fmtowns_utility_save_selected_portrait(&mapping, media.get(), party.get(), block.get(), 0,
                                                               path, sizeof path));
    EXPECT_EQ(dir.file("portraits/HILDA.CMP"), path);
    // A catalogue is a snapshot, so it is opened again to see the file the save has just added.
    ASSERT_EQ(1, rqz_v1_fmtowns_utility_portrait_medium_catalog_open(&mapping, 1, mine.get()));
    ASSERT_EQ(1, mine->entry_count);
    EXPECT_STREQ("HILDA.CMP", mine->entries[0].file_name);

    // Index 3 is the first # of the pattern. With that one character changed, both opening the
    // folder and saving into it are refused.
    mapping.pattern[3] = '$';  // any other pattern is not the editor's
    EXPECT_EQ(0, rqz_v1_fmtowns_utility_portrait_medium_catalog_open(&mapping, 1, mine.get()));
    EXPECT_EQ(0, rqz_v1_fmtowns_utility_save_selected_portrait(&mapping, media.get(), party.get(), block.get(), 0,
                                                               path, sizeof path));
    // The variable belongs to the whole process, so it is removed before other tests run.
    FSP_UnsetEnv("GLIMMERAK_ORIGINALS_DIR");
}

}  // namespace
