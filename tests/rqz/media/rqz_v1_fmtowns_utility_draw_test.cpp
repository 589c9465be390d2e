// Title B FM Towns champion editor screens: the game-source, save-medium,
// save and load dialogs, the editor and the file picker against goldens,
// the Japanese dialog through a BIOS host, and what the fields show.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "shared/formats/fmtowns_bios_host.h"
#include "support/golden.h"
#include "support/rqz_fmtowns_utility_program.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "rqz/media/rqz_v1_fmtowns_utility.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"

namespace {

using Bytes = std::vector<uint8_t>;

// How the goldens are shown: 0 black, 1 navy panel, 2 grey, 3 dark grey,
// 9 yellow, 15 white; the rest assorted.
const uint8_t kShown[16][3] = {{0, 0, 0},       {24, 32, 96},   {150, 150, 150}, {70, 70, 70},
                               {160, 40, 40},   {200, 120, 40}, {40, 140, 40},   {40, 200, 200},
                               {120, 60, 160},  {240, 220, 40}, {100, 60, 20},   {180, 180, 240},
                               {220, 80, 160},  {60, 100, 200}, {230, 150, 150}, {255, 255, 255}};

// The frame holds one palette index per byte, so w times h must be the size of the frame: 320 x
// 200 is 64000 bytes. The Japanese dialog passes 640 x 400 instead.
gktest::Image picture(const Bytes &frame, int w = 320, int h = 200) {
    return gktest::Image::indexed(w, h, frame.data(), &kShown[0][0], 16);
}

// A champion's portrait: colour 1 (transparent over picture A) in its left
// half, bands of 2 + champion on the right, and a diagonal of 15.
void put_portrait(RqzV1FmtownsPortraitBlock *block, int champion) {
    // 928 is 32 x 29 pixels, one byte each before encoding.
    Bytes pixels(928);
    // The diagonal is tested first, so it also crosses the transparent half. y / 8 runs from 0 to
    // 3, so champion 2 uses colours 4 to 7 on the right and no band reaches the diagonal's 15.
    for (int y = 0; y < 29; ++y)
        for (int x = 0; x < 32; ++x)
            pixels[size_t(y * 32 + x)] = uint8_t(x == y ? 15 : x < 16 ? 1 : 2 + champion + (y / 8));
    // Two pixels share a byte once encoded, so 928 pixels become 464 bytes, and the portraits lie
    // back to back: champion 2 starts at byte 928 of the block.
    ASSERT_EQ(1, rqz_v1_fmtowns_portrait_encode_planar(pixels.data(), 928, block->block + 464 * champion, 464));
}

// 16 x 16 glyphs from the character's bytes: a box with the lead and trail
// bytes as the rows inside it.
int test_glyph(void *, uint8_t lead, uint8_t trail, uint8_t *out, size_t capacity, size_t *size, uint32_t *w,
               uint32_t *h) {
    // Sixteen rows of two bytes make the 32 bytes a glyph needs.
    if (capacity < 32) return FMTOWNS_BIOS_BAD_ARGUMENT;
    for (int r = 0; r < 16; ++r) {
        // The shifted byte fills bits 4 to 11, clear of the box's sides in bits 15 and 0. A lead
        // byte of 0x82 gives 0x8001 | 0x0820 = 0x8821 for rows 1 to 7; the trail byte fills rows 8
        // to 14.
        const unsigned row = r == 0 || r == 15 ? 0xFFFFu : 0x8001u | unsigned(r < 8 ? lead : trail) << 4;
        // The high byte goes first, so bit 15 is the leftmost pixel.
        out[2 * r] = uint8_t(row >> 8);
        out[2 * r + 1] = uint8_t(row);
    }
    *size = 32;
    *w = *h = 16;
    return FMTOWNS_BIOS_OK;
}

// Holds one opened English program with a party of three and their portraits, which the tests then
// render. A test may change any of these records, since gtest builds a new fixture for each test.
class RqzFmtownsEditorDraw : public ::testing::Test {
protected:
    // The order matters: the identities are installed before the opens that check the program
    // against them, and the profile must point at the program's bytes before any piece is opened.
    void SetUp() override {
        english = gktest::rqz_utility_program(1);
        japanese = gktest::rqz_utility_program(0);
        std::string error;
        ASSERT_TRUE(catalogue.install(
            gktest::rqz_utility_identity_text(1, english) + gktest::rqz_utility_identity_text(0, japanese), &error))
            << error;
        // The zeroed allocation leaves every field not set below at 0 or null, so no other medium
        // appears to be held.
        profile.reset(static_cast<RqzV1BootProfile *>(std::calloc(1, sizeof(RqzV1BootProfile))));
        profile->variant = 9;
        profile->assets_ready = profile->graphics_found = profile->dungeon_found = 1;
        // No program can come from this folder, so the opens below depend on the bytes held in the
        // profile.
        std::snprintf(profile->data_dir, sizeof profile->data_dir, "/nowhere");
        // The profile only borrows the vector's storage, so english must not be resized while the
        // profile is in use.
        profile->fmtowns_media[RQZ_BOOT_FMTOWNS_UTILITY].bytes = english.data();
        profile->fmtowns_media[RQZ_BOOT_FMTOWNS_UTILITY].size = english.size();
        ASSERT_EQ(1, rqz_v1_fmtowns_utility_handoff_open(profile.get(), 1, &utility));
        ASSERT_EQ(1, rqz_v1_fmtowns_utility_menu_open(profile.get(), 1, &menu));
        ASSERT_EQ(1, rqz_v1_fmtowns_utility_font_open(profile.get(), 1, &font));
        ASSERT_EQ(1, rqz_v1_fmtowns_utility_game_source_open(profile.get(), 1, &texts));
        party = std::make_unique<RqzV1PartyState>();
        std::memset(party.get(), 0, sizeof *party);
        party->champion_count = 3;
        const char *names[3][2] = {{"ANNA", "OF THE HILL"}, {"BORIC", "THE BOLD"}, {"CAELA", "WHO SEES ALL"}};
        for (int i = 0; i < 3; ++i) {
            std::strcpy(party->champions[i].name, names[i][0]);
            std::strcpy(party->champions[i].title, names[i][1]);
        }
        block = std::make_unique<RqzV1FmtownsPortraitBlock>();
        std::memset(block.get(), 0, sizeof *block);
        // The renders that take portraits refuse a block that is not marked valid; language and
        // variant are those of the English program.
        block->valid = 1;
        block->language = 1;
        block->variant = 9;
        block->size = RQZ_V1_FMTOWNS_PORTRAIT_BLOCK_SIZE;
        for (int i = 0; i < 3; ++i) put_portrait(block.get(), i);
    }
    // The host is bound for the whole process and the Japanese test binds a local variable, so it
    // is unbound here even when that test stops early at a failed ASSERT.
    void TearDown() override {
        fmtowns_bios_host_unbind_pc34();
        profile->fmtowns_media[RQZ_BOOT_FMTOWNS_UTILITY].bytes = nullptr;
    }
    int editor(int selected, int colour, int field, RqzV1FmtownsEditorCursor cursor, Bytes *frame,
               RqzV1FmtownsDrawReceipt *receipt = nullptr) {
        // 0xAA lies outside the 16 colours, so a pixel the render leaves unwritten does not look
        // like a drawn one. Starting from the same fill also lets two frames be compared byte by
        // byte.
        frame->assign(64000, 0xAA);
        return rqz_v1_fmtowns_utility_render_editor(&utility, &menu, &font, party.get(), block.get(), selected,
                                                    colour, field, cursor, frame->data(), frame->size(), receipt);
    }
    struct FreeProfile {
        // The profile comes from calloc, so it must go back through free and not delete. The media
        // bytes belong to the vectors and are not released here.
        void operator()(RqzV1BootProfile *p) const { std::free(p); }
    };
    gktest::ScopedTestCatalogue catalogue;
    // Declared before the profile and so destroyed after it, which keeps the borrowed bytes alive
    // as long as the profile.
    Bytes english, japanese;
    std::unique_ptr<RqzV1BootProfile, FreeProfile> profile;
    RqzV1FmtownsUtility utility;
    RqzV1FmtownsMenu menu;
    RqzV1FmtownsUtilityFont font;
    RqzV1FmtownsGameSource texts;
    std::unique_ptr<RqzV1PartyState> party;
    std::unique_ptr<RqzV1FmtownsPortraitBlock> block;
};

// Each dialog starts from a freshly filled frame, so nothing drawn by the dialog before it can
// help it match its golden.
TEST_F(RqzFmtownsEditorDraw, TheEnglishDialogsMatchTheirGoldens) {
    Bytes frame(64000, 0xAA);
    RqzV1FmtownsDrawReceipt r;
    ASSERT_EQ(1, rqz_v1_fmtowns_utility_render_game_source_dialog(&utility, &texts, &font, frame.data(),
                                                                   frame.size(), &r));
    EXPECT_TRUE(gktest::matches_golden("rqz/fmtowns-editor-game-source", picture(frame)));
    // The identity is the XOR of the hashes of the program, the texts and the font, so the receipt
    // names all three sources of the picture.
    EXPECT_EQ(utility.program_fnv1a ^ texts.receipt ^ font.fnv1a, r.identity);
    frame.assign(64000, 0xAA);
    ASSERT_EQ(1, rqz_v1_fmtowns_utility_render_game_save_medium_dialog(&utility, &texts, &font, frame.data(),
                                                                        frame.size(), &r));
    EXPECT_TRUE(gktest::matches_golden("rqz/fmtowns-editor-save-medium", picture(frame)));

    frame.assign(64000, 0xAA);
    ASSERT_EQ(1, rqz_v1_fmtowns_utility_render_initial(&utility, &menu, &font, party.get(), block.get(),
                                                        frame.data(), frame.size(), &r));
    EXPECT_TRUE(gktest::matches_golden("rqz/fmtowns-editor-initial", picture(frame)));
    EXPECT_EQ(3, r.champion_count);
    // This render takes no selection, and its receipt reports the first champion.
    EXPECT_EQ(0, r.selected_champion);
    frame.assign(64000, 0xAA);
    // The last two numbers before the frame are the selected champion and colour; colour 9 must
    // come back in the receipt.
    ASSERT_EQ(1, rqz_v1_fmtowns_utility_render_save_dialog(&utility, &menu, &font, party.get(), block.get(), 1, 9,
                                                            frame.data(), frame.size(), &r));
    EXPECT_TRUE(gktest::matches_golden("rqz/fmtowns-editor-save-dialog", picture(frame)));
    EXPECT_EQ(9, r.selected_colour);
    frame.assign(64000, 0xAA);
    ASSERT_EQ(1, rqz_v1_fmtowns_utility_render_load_dialog(&utility, &menu, &font, party.get(), block.get(), 2, 4,
                                                            frame.data(), frame.size(), &r));
    EXPECT_TRUE(gktest::matches_golden("rqz/fmtowns-editor-load-dialog", picture(frame)));
}

// A cursor is a column and a flag that shows or hides it. The name's cursor covers y 87 to 95 and
// the title's y 100 to 108, and each further column lies 6 pixels to the right.
TEST_F(RqzFmtownsEditorDraw, TheCursorAtColumnZeroIsTheColumnAtX16) {
    Bytes frame, without;
    ASSERT_EQ(1, editor(1, 6, RQZ_V1_FMTOWNS_EDIT_NAME, {0, 1}, &frame));
    EXPECT_TRUE(gktest::matches_golden("rqz/fmtowns-editor-name-cursor", picture(frame)));
    // The same screen with the cursor hidden, so that what differs between the two frames is the
    // cursor alone.
    ASSERT_EQ(1, editor(1, 6, RQZ_V1_FMTOWNS_EDIT_NAME, {0, 0}, &without));
    int differing = 0;
    for (size_t i = 0; i < frame.size(); ++i) differing += frame[i] != without[i];
    for (int y = 87; y <= 95; ++y) EXPECT_EQ(15, frame[size_t(y * 320 + 16)]) << y;
    // The cursor is one pixel wide and nine high, so at most nine pixels may differ, and fewer if
    // some were already 15.
    EXPECT_LE(differing, 9);
    EXPECT_GT(differing, 0);
    // The title field's cursor; a column's high bits are not the column.
    ASSERT_EQ(1, editor(1, 6, RQZ_V1_FMTOWNS_EDIT_TITLE, {0x300, 1}, &frame));
    for (int y = 100; y <= 108; ++y) EXPECT_EQ(15, frame[size_t(y * 320 + 16)]) << y;
    // With the title being edited, no cursor may remain on the name's last cursor row.
    EXPECT_NE(15, frame[size_t(95 * 320 + 16)]);
    ASSERT_EQ(1, editor(1, 6, RQZ_V1_FMTOWNS_EDIT_TITLE, {3, 1}, &frame));
    // Column 3 is at 16 + 3 * 6 = 34, and y 104 is the middle of the title's cursor.
    EXPECT_EQ(15, frame[size_t(104 * 320 + 34)]);
}

TEST_F(RqzFmtownsEditorDraw, FieldsFillWithUnderscoresUpToTheirPlaces) {
    // The underscore is the font's bottom row at the field's baseline.
    const struct {
        const char *name;
        // The name has seven places, so a name of three letters leaves 7 - 3 = 4 underscores and
        // one of seven letters leaves none.
        int underscores;
    } cases[] = {{"SEVENCH", 0}, {"", 7}, {"ABC", 4}};
    for (const auto &c : cases) {
        std::strcpy(party->champions[0].name, c.name);
        Bytes frame;
        // No field is being edited and the cursor is hidden, so cursor pixels cannot disturb the
        // count.
        ASSERT_EQ(1, editor(0, 0, RQZ_V1_FMTOWNS_EDIT_NONE, {0, 0}, &frame)) << c.name;
        int shown = 0;
        // Place k starts at x 17 + 6 * k. An underscore is yellow at the baseline and bare panel
        // higher up; the second check keeps out letters that also have a lit bottom row. With
        // "ABC" the first match is k = 3, sampled at x 37 and x 35.
        for (int k = 0; k < 7; ++k) shown += frame[size_t(94 * 320 + 17 + 6 * k + 2)] == 9 && frame[size_t(90 * 320 + 17 + 6 * k)] == 1;
        EXPECT_EQ(c.underscores, shown) << c.name;
    }
}

// Characters are 6 pixels apart, so a label of n characters starts at 158 - 3 * n: 158 - 42 = 116
// for fourteen and 158 - 18 = 140 for six.
TEST_F(RqzFmtownsEditorDraw, ALabelIsCentredOnItsBar) {
    // A 14-character label starts at x 116 and a 6-character one at 140:
    // column x - 1 keeps the bar's border and x takes the glyph's top row.
    const struct {
        const char *label;
        int x;
    } cases[] = {{"ABCDEFGHIJKLMN", 116}, {"ABCDEF", 140}};
    for (const auto &c : cases) {
        // The first label has 15 bytes with its ending zero. Clearing all of them first keeps the
        // shorter second label from running on into what is left of the longer one.
        std::memset(texts.labels, 0, 15);
        std::memcpy(texts.labels, c.label, std::strlen(c.label));
        Bytes frame(64000);
        ASSERT_EQ(1, rqz_v1_fmtowns_utility_render_game_source_dialog(&utility, &texts, &font, frame.data(),
                                                                       frame.size(), nullptr));
        EXPECT_EQ(15, frame[size_t(90 * 320 + c.x)]) << c.label;
        EXPECT_EQ(2, frame[size_t(90 * 320 + c.x - 1)]) << c.label;
        // The last glyph's final lit column is two before the end of the text and the bar shows
        // again at the end: for fourteen characters these are x 198 and x 200.
        EXPECT_EQ(15, frame[size_t(90 * 320 + c.x + 6 * int(std::strlen(c.label)) - 2)]) << c.label;
        EXPECT_EQ(2, frame[size_t(90 * 320 + c.x + 6 * int(std::strlen(c.label)))]) << c.label;
    }
}

// A refusal is a return of 0. Each call breaks one condition of a render that would otherwise be
// accepted.
TEST_F(RqzFmtownsEditorDraw, RendersThatAreRefused) {
    Bytes frame;
    const struct {
        const char *what;
        int selected, colour, field;
        RqzV1FmtownsEditorCursor cursor;
    } cases[] = {
        {"champion past the party", 3, 0, -1, {0, 0}}, {"negative champion", -1, 0, -1, {0, 0}},
        {"colour 16", 0, 16, -1, {0, 0}},              {"field 2", 0, 0, 2, {0, 0}},
        {"cursor flag 2", 0, 0, 0, {0, 2}},
    };
    for (const auto &c : cases) EXPECT_EQ(0, editor(c.selected, c.colour, c.field, c.cursor, &frame)) << c.what;
    // One byte less than 320 x 200.
    frame.assign(63999, 0);
    EXPECT_EQ(0, rqz_v1_fmtowns_utility_render_initial(&utility, &menu, &font, party.get(), block.get(),
                                                        frame.data(), frame.size(), nullptr));
    frame.assign(64000, 0);
    // A copy is changed so that the fixture's English font stays usable for the calls further
    // down.
    RqzV1FmtownsUtilityFont japanese_font = font;
    japanese_font.language = 0;
    EXPECT_EQ(0, rqz_v1_fmtowns_utility_render_initial(&utility, &menu, &japanese_font, party.get(), block.get(),
                                                        frame.data(), frame.size(), nullptr));
    EXPECT_EQ(0, rqz_v1_fmtowns_utility_render_game_source_dialog(&utility, &texts, &japanese_font, frame.data(),
                                                                   frame.size(), nullptr));
    RqzV1FmtownsGameSource other = texts;
    // The texts must belong to the same variant as the program, which is 9 here.
    other.variant = 10;
    EXPECT_EQ(0, rqz_v1_fmtowns_utility_render_game_save_medium_dialog(&utility, &other, &font, frame.data(),
                                                                        frame.size(), nullptr));
    // This changes the fixture's own block and not a copy, so it comes last; a later render with
    // portraits would be refused for this reason alone.
    block->valid = 0;
    EXPECT_EQ(0, rqz_v1_fmtowns_utility_render_save_dialog(&utility, &menu, &font, party.get(), block.get(), 0, 0,
                                                            frame.data(), frame.size(), nullptr));
}

// The Japanese text is drawn with glyphs fetched from the bound host, so the same call is refused,
// accepted and refused again as the host changes.
TEST_F(RqzFmtownsEditorDraw, TheJapaneseDialogNeedsABiosHost) {
    // The variant and the held bytes must change together, because a program is refused under the
    // other language's variant.
    profile->variant = 10;
    profile->fmtowns_media[RQZ_BOOT_FMTOWNS_UTILITY].bytes = japanese.data();
    profile->fmtowns_media[RQZ_BOOT_FMTOWNS_UTILITY].size = japanese.size();
    RqzV1FmtownsUtility ja;
    ASSERT_EQ(1, rqz_v1_fmtowns_utility_handoff_open(profile.get(), 0, &ja));
    Bytes frame(RQZ_V1_FMTOWNS_JAPANESE_FRAME_BYTES, 0);
    // Makes sure that no host is bound, so the refusal that follows is due to the absent host.
    fmtowns_bios_host_unbind_pc34();
    EXPECT_EQ(0, rqz_v1_fmtowns_utility_render_japanese_game_source_dialog(&ja, frame.data(), frame.size(), nullptr));
    FmtownsBiosHost host{};
    host.fetch_sjis_glyph = test_glyph;
    fmtowns_bios_host_bind_pc34(&host);
    RqzV1FmtownsDrawReceipt r;
    ASSERT_EQ(1, rqz_v1_fmtowns_utility_render_japanese_game_source_dialog(&ja, frame.data(), frame.size(), &r));
    EXPECT_TRUE(gktest::matches_golden("rqz/fmtowns-editor-japanese-game-source", picture(frame, 640, 400)));
    // The buttons' labels are centred at x 245, 269 and 277.
    const int labels[3][2] = {{245, 181}, {269, 221}, {277, 261}};  // a row of the grey face
    for (const auto &at : labels) {
        // Every row of a test glyph has its leftmost bit set, so any row of the text shows where a
        // label starts: 15 at x and the button's grey just before it.
        EXPECT_EQ(15, frame[size_t(at[1] * 640 + at[0])]) << at[0];
        EXPECT_EQ(2, frame[size_t(at[1] * 640 + at[0] - 1)]) << at[0];
    }
    EXPECT_EQ(0, rqz_v1_fmtowns_utility_render_japanese_game_source_dialog(&ja, frame.data(), frame.size() - 1,
                                                                           nullptr));
    // The fixture's English program is refused here, although the frame is large enough and a host
    // is bound.
    EXPECT_EQ(0, rqz_v1_fmtowns_utility_render_japanese_game_source_dialog(&utility, frame.data(), frame.size(),
                                                                           nullptr));
    // The host is changed without being bound again and the render must notice, so the binding
    // refers to this object, which has to stay alive while it is bound.
    host.fetch_sjis_glyph = nullptr;  // a host without glyphs
    EXPECT_EQ(0, rqz_v1_fmtowns_utility_render_japanese_game_source_dialog(&ja, frame.data(), frame.size(), nullptr));
}

// The picker keeps using the catalogue it was opened on and each render checks it again, so the
// catalogue must outlive the picker and stay unchanged.
TEST_F(RqzFmtownsEditorDraw, TheFilePickerMatchesItsGoldenUntilItsCatalogueChanges) {
    auto catalog = std::make_unique<RqzV1FmtownsPortraitCatalog>();
    std::memset(catalog.get(), 0, sizeof *catalog);
    catalog->valid = 1;
    catalog->language = 1;
    catalog->entry_count = 12;
    for (int i = 0; i < 12; ++i) {
        std::snprintf(catalog->entries[i].file_name, sizeof catalog->entries[i].file_name, "CHAMP%02d.CMP", i);
        // Gives each entry a different file hash, which the picker uses to notice a changed
        // catalogue.
        catalog->entries[i].file_fnv1a = 1000u + unsigned(i);
        catalog->entries[i].info.valid = 1;
    }
    RqzV1FmtownsFilePicker picker;
    // Opens with entry 4 selected. After one step down the list starts at entry 1, so entry 4 is
    // shown in row 4 - 1 = 3.
    ASSERT_EQ(1, rqz_v1_fmtowns_utility_file_picker_open(catalog.get(), 4, &picker));
    int action = 0, entry = 0;
    ASSERT_EQ(1, rqz_v1_fmtowns_utility_file_picker_input(&picker, 140, 120, &action, &entry));  // down one
    Bytes frame(64000, 0xAA);
    RqzV1FmtownsDrawReceipt r;
    ASSERT_EQ(1, rqz_v1_fmtowns_utility_render_file_picker(&utility, &font, &picker, frame.data(), frame.size(), &r));
    EXPECT_TRUE(gktest::matches_golden("rqz/fmtowns-editor-file-picker", picture(frame)));
    // Row 3 (entry 4) inverted: its band is 15 where the list box is 0.
    EXPECT_EQ(15, frame[size_t(86 * 320 + 78)]);
    // Eight pixels higher is row 2, which is not selected.
    EXPECT_EQ(0, frame[size_t(78 * 320 + 78)]);

    // The list still starts at entry 1, so entry 0 is above the box. The frame is not refilled, so
    // the render must also paint over the band it inverted before.
    picker.selected = 0;  // scrolled out of sight: nothing inverted
    ASSERT_EQ(1, rqz_v1_fmtowns_utility_render_file_picker(&utility, &font, &picker, frame.data(), frame.size(), &r));
    for (int y = 64; y <= 134; ++y) EXPECT_EQ(0, frame[size_t(y * 320 + 78)]) << y;

    // Entry 7 is not the selected one, yet changing its hash is enough for a refusal.
    catalog->entries[7].file_fnv1a ^= 1;
    EXPECT_EQ(0, rqz_v1_fmtowns_utility_render_file_picker(&utility, &font, &picker, frame.data(), frame.size(), &r));
    // The second XOR restores the hash, so the last refusal can only come from the picture.
    catalog->entries[7].file_fnv1a ^= 1;
    RqzV1FmtownsUtility no_arrows = utility;
    no_arrows.picture_b[5] = 0x80;  // picture B no longer decodes from its 290 bytes
    EXPECT_EQ(0, rqz_v1_fmtowns_utility_render_file_picker(&no_arrows, &font, &picker, frame.data(), frame.size(),
                                                            &r));
}

}  // namespace
