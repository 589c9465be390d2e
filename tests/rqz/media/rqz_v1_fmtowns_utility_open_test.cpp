// Title B FM Towns champion editor program: the open from the boot
// profile's bytes or the data folder, its refusals, the pieces the editor
// screens read from it and the catalogue of the media's portrait folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/rqz_fmtowns_utility_program.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "rqz/media/rqz_v1_fmtowns_utility.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct FreeProfile {
    // Frees the profile alone. Program and portrait bytes that it points at belong to the test's
    // vectors.
    void operator()(RqzV1BootProfile *p) const { std::free(p); }
};
using Profile = std::unique_ptr<RqzV1BootProfile, FreeProfile>;

// A profile of the language's variant, ready, with the data folder; the
// program in memory when `held` is given (borrowed, not freed).
Profile profile_for(int language, const std::string &data_dir, const Bytes *held = nullptr) {
    // Zeroed memory means no held media and no portraits, so without `held` the program has to
    // come from the data folder.
    Profile p(static_cast<RqzV1BootProfile *>(std::calloc(1, sizeof(RqzV1BootProfile))));
    // Variant 9 goes with English and 10 with Japanese; the opens refuse the other pairings.
    p->variant = language == 1 ? 9 : 10;
    p->assets_ready = p->graphics_found = p->dungeon_found = 1;
    std::snprintf(p->data_dir, sizeof p->data_dir, "%s", data_dir.c_str());
    if (held) {
        // The profile's pointer is not const, hence the cast. The vector must outlive the profile
        // and must not be resized, or this pointer dangles.
        p->fmtowns_media[RQZ_BOOT_FMTOWNS_UTILITY].bytes = const_cast<uint8_t *>(held->data());
        p->fmtowns_media[RQZ_BOOT_FMTOWNS_UTILITY].size = held->size();
    }
    return p;
}

// Splits at any white space, so the line's ending newline does not become part of the last word.
std::vector<std::string> words(const std::string &line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The statement for `program` whose piece hashes are those of `pieces`: a
// program whose whole-file identity is known but one piece is not.
std::string mixed_identity(int language, const Bytes &program, const Bytes &pieces) {
    std::vector<std::string> a = words(gktest::rqz_utility_identity_text(language, program));
    const std::vector<std::string> b = words(gktest::rqz_utility_identity_text(language, pieces));
    // The first four words stay those of `program` and everything from the fifth on is taken from
    // `pieces`. Both statements must be for the same language, so that their words line up one to
    // one.
    for (size_t i = 4; i < a.size(); ++i) a[i] = b[i];
    std::string out;
    for (const std::string &w : a) out += w + " ";
    // Ends with a newline so that another statement can be appended directly after it.
    return out + "\n";
}

// Offers the English program both as a file in a temporary folder and as bytes in memory, with
// both languages' identities installed. The Japanese program has no file, so its tests must hold
// it in the profile.
class RqzFmtownsUtilityOpen : public ::testing::Test {
protected:
    void SetUp() override {
        english = gktest::rqz_utility_program(1);
        japanese = gktest::rqz_utility_program(0);
        install(gktest::rqz_utility_identity_text(1, english) + gktest::rqz_utility_identity_text(0, japanese));
        ASSERT_TRUE(gktest::write_file(dir.file("UTILE.EXP"), std::string(english.begin(), english.end())));
    }
    // A failed ASSERT in here returns from this helper alone; the failure is recorded and the
    // calling test goes on.
    void install(const std::string &text) {
        std::string error;
        ASSERT_TRUE(catalogue.install(text, &error)) << error;
    }
    gktest::ScopedTestCatalogue catalogue;
    gktest::TempDir dir;
    Bytes english, japanese;
};

// The same checks run on both profiles, since where the bytes came from may show only in the
// borrowed pointer and in the folder part of the path.
TEST_F(RqzFmtownsUtilityOpen, TheEnglishProgramOpensFromHeldBytesAndFromTheFolderAlike) {
    Profile from_file = profile_for(1, dir.path());
    Profile held = profile_for(1, "/nowhere", &english);
    for (RqzV1BootProfile *p : {from_file.get(), held.get()}) {
        RqzV1FmtownsUtility u;
        ASSERT_EQ(1, rqz_v1_fmtowns_utility_handoff_open(p, 1, &u)) << p->data_dir;
        EXPECT_EQ(1u, u.ready[3]);
        EXPECT_EQ(9, u.variant);
        EXPECT_STREQ("UTILE.EXP", u.program_name);
        EXPECT_EQ(english.size(), u.program_size);
        EXPECT_EQ(1u, u.p3_checked);
        EXPECT_EQ(gktest::kRqzUtilityImageOffset, u.image_offset);
        EXPECT_EQ(97712u, u.palette_offset);
        EXPECT_EQ(60, u.palette[15][0]);
        EXPECT_EQ(1u, u.pictures_found);
        EXPECT_EQ(85624u, u.picture_a_offset);
        // Picture A takes 247 bytes and ends at 85871, one byte before picture B starts.
        EXPECT_EQ(0, std::memcmp(u.picture_a, english.data() + 85624, 247));
        EXPECT_EQ(0, std::memcmp(u.picture_b, english.data() + 85872, 324));
        // The path is built from the data folder even for held bytes, so it does not show that
        // such a file exists.
        EXPECT_EQ(std::string(p->data_dir) + "/UTILE.EXP", u.program_path);
        // Held bytes stay borrowed; a file's bytes are gone with the call.
        EXPECT_EQ(p == held.get() ? english.data() : nullptr, u.bytes);
    }
}

// Every case must both fail and leave the record zeroed, so that a caller cannot take old contents
// for an opened program.
TEST_F(RqzFmtownsUtilityOpen, ProgramsAndProfilesThatAreRefused) {
    const struct {
        const char *what;
        int language;
        int variant;
        size_t grow;        // bytes appended
        // Because 0 means no change, a case cannot alter the first byte; the magic case alters the
        // second.
        size_t change_at;   // 0: none
        bool keep_pieces;   // the changed program's own identity installed, pieces' hashes kept
        int readiness;      // 0 clears assets_ready
    } cases[] = {
        {"one byte more", 1, 9, 1, 0, false, 1},
        {"one byte changed", 1, 9, 0, 90000, false, 1},
        {"English with the Japanese variant", 1, 10, 0, 0, false, 1},
        {"Japanese with the English variant", 0, 9, 0, 0, false, 1},
        {"not ready", 1, 9, 0, 0, false, 0},
        {"picture A changed", 1, 9, 0, 85624 + 100, true, 1},
        {"picture B changed in its tail", 1, 9, 0, 85872 + 300, true, 1},
        {"palette entry out of range", 1, 9, 0, 97712 + 5, true, 1},
        {"P3 magic", 1, 9, 0, 1, true, 1},
    };
    for (const auto &c : cases) {
        Bytes program = english;
        program.resize(program.size() + c.grow, 0);
        // Writes 0x40, or 0x41 where 0x40 already stands, so the byte always changes. For the
        // palette case, 64 is more than six bits can hold.
        if (c.change_at) program[c.change_at] = uint8_t(program[c.change_at] == 0x40 ? 0x41 : 0x40);
        // With the changed program's own whole-file identity installed, the refusal has to come
        // from the check of the piece and not from the hash of the file.
        if (c.keep_pieces) install(mixed_identity(1, program, english) + gktest::rqz_utility_identity_text(0, japanese));
        Profile p = profile_for(c.language, "/nowhere", &program);
        // Overrides the variant that profile_for derived from the language, which makes the
        // mismatched pairs possible.
        p->variant = c.variant;
        p->assets_ready = c.readiness;
        RqzV1FmtownsUtility u;
        // Filled with a value that is not zero, so the zeros checked below must have been written
        // by the refused call.
        std::memset(&u, 0x77, sizeof u);
        EXPECT_EQ(0, rqz_v1_fmtowns_utility_handoff_open(p.get(), c.language, &u)) << c.what;
        EXPECT_EQ(0u, u.ready[0]) << c.what;
        EXPECT_EQ(0u, u.pictures_found) << c.what;
        // Puts the usual identities back, so the next case does not start with those of this
        // changed program.
        install(gktest::rqz_utility_identity_text(1, english) + gktest::rqz_utility_identity_text(0, japanese));
    }
    Profile none = profile_for(1, dir.file("empty"));
    RqzV1FmtownsUtility u;
    EXPECT_EQ(0, rqz_v1_fmtowns_utility_handoff_open(none.get(), 1, &u));  // no file in the folder
    // An empty folder name leaves no place to look for the program.
    none->data_dir[0] = 0;
    EXPECT_EQ(0, rqz_v1_fmtowns_utility_handoff_open(none.get(), 1, &u));
    EXPECT_EQ(0, rqz_v1_fmtowns_utility_handoff_open(none.get(), 2, &u));
    EXPECT_EQ(0, rqz_v1_fmtowns_utility_handoff_open(nullptr, 1, &u));
}

// The Japanese program has its own layout: picture A lies 104 bytes later than in the English one
// and the menu pool is 68 bytes long and not 76.
TEST_F(RqzFmtownsUtilityOpen, TheJapaneseProgramOpensUnderItsOwnName) {
    Profile p = profile_for(0, "/nowhere", &japanese);
    RqzV1FmtownsUtility u;
    ASSERT_EQ(1, rqz_v1_fmtowns_utility_handoff_open(p.get(), 0, &u));
    EXPECT_STREQ("UTILJ.EXP", u.program_name);
    EXPECT_EQ(10, u.variant);
    EXPECT_EQ(85728u, u.picture_a_offset);
    RqzV1FmtownsMenu menu;
    ASSERT_EQ(1, rqz_v1_fmtowns_utility_menu_open(p.get(), 0, &menu));
    EXPECT_EQ(68u, menu.pool_length);
    // pool_offset counts from the start of the file, so it is the place in the image plus the
    // offset of the image.
    EXPECT_EQ(gktest::kRqzUtilityImageOffset + 71208, menu.pool_offset);
    // Label offsets count from the start of the pool, and the sixth label is the last.
    EXPECT_STREQ("EXIT", menu.pool + menu.label_offsets[5]);
}

TEST_F(RqzFmtownsUtilityOpen, ThePiecesAreReadAtTheirPlaces) {
    Profile p = profile_for(1, dir.path());
    RqzV1FmtownsSaveMapping mapping;
    ASSERT_EQ(1, rqz_v1_fmtowns_utility_save_mapping_open(p.get(), 1, &mapping));
    EXPECT_STREQ("2:\\#CHAMP_NAME#.CMP", mapping.pattern);
    // The pattern has 19 characters, and the length also counts its ending zero.
    EXPECT_EQ(20u, mapping.length);
    EXPECT_EQ(73724u, mapping.offset);

    RqzV1FmtownsMenu menu;
    ASSERT_EQ(1, rqz_v1_fmtowns_utility_menu_open(p.get(), 1, &menu));
    EXPECT_EQ(76u, menu.pool_length);
    // This offset counts from the start of the image, unlike the file offset checked in the
    // Japanese test.
    EXPECT_EQ(71032u, menu.pool_image_offset);
    const char *labels[6] = {"LOAD", "SAVE", "DISK", "REVERT", "UNDO", "EXIT"};
    for (int i = 0; i < 6; ++i) EXPECT_STREQ(labels[i], menu.pool + menu.label_offsets[i]) << i;
    uint8_t rgb[48];
    ASSERT_EQ(1, rqz_v1_fmtowns_utility_icon_palette_rgb6(&menu, rgb));
    // Sixteen colours of three bytes fill the 48, so the last colour is in bytes 45 to 47.
    EXPECT_EQ(std::vector<uint8_t>({60, 3, 30}), std::vector<uint8_t>(rgb + 45, rgb + 48));
    RqzV1FmtownsMenu closed{};
    // A zeroed menu stands for one that was never opened, and it yields no palette.
    EXPECT_EQ(0, rqz_v1_fmtowns_utility_icon_palette_rgb6(&closed, rgb));

    RqzV1FmtownsGameSource texts;
    ASSERT_EQ(1, rqz_v1_fmtowns_utility_game_source_open(p.get(), 1, &texts));
    EXPECT_STREQ("WHICH GAME TO EDIT?", texts.question);
    // Each label has 15 bytes, so the second one starts at byte 15.
    EXPECT_STREQ("REKZAAL", texts.labels + 15);
    EXPECT_STREQ("OK", texts.drive);
    const std::string text = gktest::rqz_utility_identity_text(1, english);
    const std::vector<std::string> w = words(text);
    uint32_t x = 0;
    // Words 7 to 10 of the identity statement are hashes written in hex. The receipt is the XOR of
    // the four, worked out here from the statement and not from the opened record.
    for (int i = 0; i < 4; ++i) x ^= uint32_t(std::stoul(w[7 + size_t(i)], nullptr, 16));
    EXPECT_EQ(x, texts.receipt);

    RqzV1FmtownsUtilityFont font;
    ASSERT_EQ(1, rqz_v1_fmtowns_utility_font_open(p.get(), 1, &font));
    // The font's 420 bytes run from 86232 to 86651.
    EXPECT_EQ(86232u, font.offset);
    EXPECT_EQ(0, std::memcmp(font.bytes, english.data() + 86232, 420));
}

// The four pieces are checked apart from each other: with one changed, the program and the other
// three must still open.
TEST_F(RqzFmtownsUtilityOpen, APieceThatIsNotTheKnownOneZeroesOnlyItsRecord) {
    const struct {
        const char *what;
        size_t at;
        int piece;  // 0 mapping, 1 menu, 2 texts, 3 font
    } cases[] = {
        {"save pattern", 73724 + 3, 0},
        {"menu pool", gktest::kRqzUtilityImageOffset + 71032 + 70, 1},
        {"drive text", gktest::kRqzUtilityImageOffset + 71934 + 1, 2},
        {"font", 86232 + 419, 3},
    };
    for (const auto &c : cases) {
        Bytes program = english;
        // Flipping one bit always changes the byte, whatever it held.
        program[c.at] ^= 0x20;
        // The whole file is known again under its new hash, but the hash of the changed piece is
        // still the one from the unchanged program.
        install(mixed_identity(1, program, english));
        Profile p = profile_for(1, "/nowhere", &program);
        RqzV1FmtownsUtility u;
        EXPECT_EQ(1, rqz_v1_fmtowns_utility_handoff_open(p.get(), 1, &u)) << c.what;
        RqzV1FmtownsSaveMapping mapping;
        RqzV1FmtownsMenu menu;
        RqzV1FmtownsGameSource texts;
        RqzV1FmtownsUtilityFont font;
        // The open must fail in exactly the case that changed this piece; the three lines below
        // work the same way.
        EXPECT_EQ(c.piece != 0, rqz_v1_fmtowns_utility_save_mapping_open(p.get(), 1, &mapping) == 1) << c.what;
        EXPECT_EQ(c.piece != 1, rqz_v1_fmtowns_utility_menu_open(p.get(), 1, &menu) == 1) << c.what;
        EXPECT_EQ(c.piece != 2, rqz_v1_fmtowns_utility_game_source_open(p.get(), 1, &texts) == 1) << c.what;
        EXPECT_EQ(c.piece != 3, rqz_v1_fmtowns_utility_font_open(p.get(), 1, &font) == 1) << c.what;
        EXPECT_EQ(c.piece == 0 ? 0u : 1u, mapping.valid) << c.what;
        EXPECT_EQ(c.piece == 2 ? 0u : 1u, texts.valid) << c.what;
        // Looks at the pointer only where the texts were refused; the other cases compare null
        // with null.
        EXPECT_EQ(nullptr, c.piece == 2 ? texts.source_evidence : nullptr) << c.what;
    }
    // Without the program no piece opens.
    Profile p = profile_for(1, dir.file("none"));
    RqzV1FmtownsUtilityFont font;
    EXPECT_EQ(0, rqz_v1_fmtowns_utility_font_open(p.get(), 1, &font));
}

// The folder's files are read one by one: one that decodes becomes an entry and any other is
// counted as rejected.
TEST_F(RqzFmtownsUtilityOpen, TheMediaPortraitFolderIsCataloguedOnceTheProgramOpens) {
    // The smallest file this test needs: 508 bytes, the two mark bytes at the front and the name
    // at byte 16.
    std::vector<uint8_t> f(508, 0);
    f[0] = 0x91;
    f[1] = 0xA7;
    f[7] = 0x01;
    std::memcpy(f.data() + 16, "ANNA", 4);
    ASSERT_EQ(0, mkdir(dir.file("PORTRAIT").c_str(), 0755));
    ASSERT_TRUE(gktest::write_file(dir.file("PORTRAIT/ANNA.CMP"), std::string(f.begin(), f.end())));
    ASSERT_TRUE(gktest::write_file(dir.file("PORTRAIT/NOTES.TXT"), "x"));
    Profile p = profile_for(1, dir.path());
    auto catalog = std::make_unique<RqzV1FmtownsPortraitCatalog>();
    ASSERT_EQ(1, rqz_v1_fmtowns_utility_portrait_catalog_open(p.get(), 1, catalog.get()));
    EXPECT_EQ(dir.file("PORTRAIT"), catalog->folder);
    ASSERT_EQ(1, catalog->entry_count);
    // NOTES.TXT is counted and not passed over in silence.
    EXPECT_EQ(1, catalog->rejected_count);
    EXPECT_STREQ("ANNA", catalog->entries[0].info.name);
    // English with the Japanese variant is refused, and the entry found a moment ago must be gone
    // from the catalogue.
    p->variant = 10;
    EXPECT_EQ(0, rqz_v1_fmtowns_utility_portrait_catalog_open(p.get(), 1, catalog.get()));
    EXPECT_EQ(0, catalog->entry_count);
}

// A container's portraits are the ones the launch read into the profile:
// catalogued from memory (the folder beside the disc image is not looked
// at), sorted by name, a file that does not decode counted as rejected,
// and the walk ended by a file that is no portrait file's size.
TEST_F(RqzFmtownsUtilityOpen, TheMediaPortraitsHeldInTheProfileAreCataloguedFromMemory) {
    const auto portrait = [](const char *name) {
        std::vector<uint8_t> f(508, 0);
        f[0] = 0x91;
        f[1] = 0xA7;
        f[7] = 0x01;
        std::memcpy(f.data() + 16, name, std::strlen(name));
        return f;
    };
    std::vector<uint8_t> zed = portrait("ZED"), anna = portrait("ANNA"), bad = portrait("BAD"), late = portrait("LATE");
    bad[0] = 0;  // no portrait file's mark
    // One byte short of the 508 that a portrait file has, which is what ends the walk.
    std::vector<uint8_t> cut(anna.begin(), anna.end() - 1);
    // The data folder names a disc image that is not on disk, so both the program and the
    // portraits have to come from memory.
    Profile p = profile_for(1, dir.file("CD.BIN"), &english);
    const struct {
        const char *name;
        std::vector<uint8_t> *bytes;
    } held[] = {{"ZED.CMP", &zed}, {"ANNA.CMP", &anna}, {"BAD.CMP", &bad}, {"CUT.CMP", &cut}, {"LATE.CMP", &late}};
    for (const auto &h : held) {
        // Names and bytes are in parallel arrays, so one index must serve both, and the count
        // grows with each file added.
        const int32_t i = p->fmtowns_portrait_count++;
        std::snprintf(p->fmtowns_portrait_names[i], sizeof p->fmtowns_portrait_names[i], "%s", h.name);
        p->fmtowns_portraits[i].bytes = h.bytes->data();
        p->fmtowns_portraits[i].size = h.bytes->size();
    }
    auto catalog = std::make_unique<RqzV1FmtownsPortraitCatalog>();
    ASSERT_EQ(1, rqz_v1_fmtowns_utility_portrait_catalog_open(p.get(), 1, catalog.get()));
    // In order: ZED and ANNA decode, BAD is rejected, and CUT ends the walk without being counted.
    // LATE would decode but is not reached, which leaves two entries and one rejected.
    ASSERT_EQ(2, catalog->entry_count) << "the walk stops at the cut file";
    EXPECT_EQ(1, catalog->rejected_count);
    EXPECT_STREQ("ANNA.CMP", catalog->entries[0].file_name);
    EXPECT_STREQ("ZED.CMP", catalog->entries[1].file_name);
    // A portrait from memory gets a path made of the image's name, two colons and its place inside
    // the image.
    EXPECT_EQ(dir.file("CD.BIN") + "::PORTRAIT/ANNA.CMP", catalog->entries[0].path);
    // The entry points into the test's own vector, so those bytes must stay alive as long as the
    // catalogue is used.
    EXPECT_EQ(anna.data(), catalog->entries[0].bytes) << "borrowed";
    EXPECT_STREQ("ZED", catalog->entries[1].info.name);
}

}  // namespace
