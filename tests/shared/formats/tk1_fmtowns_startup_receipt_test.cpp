/*
 * Builds a set of launcher files, registers their MD5 sums in the catalogue and checks what the
 * startup receipt reads from them or why it refuses them. Since unknown files are refused
 * outright, the content tests alter the files first and register them afterwards, so that the
 * refusal has to come from the content. A refusal must also leave the receipt all zero. The title
 * fixture at the end takes an accepted receipt and composes frames, palettes and delays from it.
 */
#include "shared/formats/tk1_fmtowns_startup_receipt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/catalogue_digests.h"
#include "support/fmtowns_launcher_builder.h"
#include "support/test_support.h"
#include "shared/formats/tk1_fmtowns_tables.h"

namespace {

using gktest::FmtBytes;
using gktest::FmtownsLauncherFiles;
using gktest::FmtownsProgramOptions;

// The catalogue names these files as the edition's launcher files.
void register_files(gktest::ScopedCatalogueDigests *cat, const FmtownsLauncherFiles &f, bool japanese) {
    // The digests belong to the bytes as they are now, so a file changed after this call is
    // unknown to the catalogue. Only the program digest of the chosen language is set.
    cat->digests.tk1_fmtowns_autoexec_md5 = cat->md5(f.autoexec);
    (japanese ? cat->digests.tk1_fmtowns_japanese_program_md5 : cat->digests.tk1_fmtowns_english_program_md5) =
        cat->md5(f.program);
    cat->digests.tk1_fmtowns_tmenu_exp_md5 = cat->md5(f.tmenu_exp);
    cat->digests.tk1_fmtowns_tmenu_icn_md5 = cat->md5(f.tmenu_icn);
    cat->digests.tk1_fmtowns_tmenu_inf_md5 = cat->md5(f.tmenu_inf);
    // A fatal assertion needs a function that returns void, and it leaves only this helper: the
    // calling test runs on.
    ASSERT_TRUE(cat->install());
}

// Returns the receipt whether or not the call succeeded, with the result in ok, so that callers
// can look at what a refusal left behind.
std::unique_ptr<Tk1FmtownsStartupReceipt> receipt_of(const FmtownsLauncherFiles &f, int *ok) {
    auto r = std::make_unique<Tk1FmtownsStartupReceipt>();
    // The 0x5A filling makes later checks mean something: a refusal that did not touch the receipt
    // fails all_zero, and a field that a success forgot to write does not pass for 0.
    std::memset(r.get(), 0x5A, sizeof *r);
    *ok = tk1_v1_fmtowns_startup_receipt(f.autoexec.data(), f.autoexec.size(), f.program.data(), f.program.size(),
                                         f.tmenu_exp.data(), f.tmenu_exp.size(), f.tmenu_icn.data(),
                                         f.tmenu_icn.size(), f.tmenu_inf.data(), f.tmenu_inf.size(), r.get());
    return r;
}

// Looks at raw bytes, padding included, so a refusal has to clear the receipt as a whole and not
// field by field.
bool all_zero(const Tk1FmtownsStartupReceipt &r) {
    const uint8_t *p = reinterpret_cast<const uint8_t *>(&r);
    for (size_t i = 0; i < sizeof r; ++i) {
        if (p[i]) return false;
    }
    return true;
}

// Registers the files and expects a refusal with an empty receipt.
void expect_refused(const FmtownsLauncherFiles &f, bool japanese, const char *why) {
    gktest::ScopedCatalogueDigests cat;
    register_files(&cat, f, japanese);
    // Neither 0 nor 1, so the 0 expected below must come from the call.
    int ok = -1;
    auto r = receipt_of(f, &ok);
    EXPECT_EQ(ok, 0) << why;
    EXPECT_TRUE(all_zero(*r)) << why;
}

TEST(FmtownsStartupReceipt, EnglishLauncherFiles) {
    FmtownsLauncherFiles f = gktest::fmtowns_launcher_files();
    int ok = -1;
    // The same bytes are refused here and accepted once they are registered, which ties this
    // refusal to the catalogue and not to the content.
    auto unknown = receipt_of(f, &ok);
    EXPECT_EQ(ok, 0) << "files the catalogue does not know";
    EXPECT_TRUE(all_zero(*unknown));

    gktest::ScopedCatalogueDigests cat;
    register_files(&cat, f, false);
    auto r = receipt_of(f, &ok);
    ASSERT_EQ(ok, 1);
    EXPECT_EQ(r->valid, 1u);
    EXPECT_EQ(r->native_kind, TK1_FMTOWNS_KIND_ENGLISH);
    EXPECT_STREQ(r->program_name, "ETK.EXP");
    EXPECT_EQ(r->file_sizes[TK1_FMTOWNS_FILE_PROGRAM], f.program.size());
    EXPECT_EQ(r->file_sizes[TK1_FMTOWNS_FILE_TMENU_INF], 256u);
    EXPECT_STREQ(r->file_md5[TK1_FMTOWNS_FILE_TMENU_ICN], cat.digests.tk1_fmtowns_tmenu_icn_md5);
    EXPECT_EQ(tk1_v1_fmtowns_startup_receipt_is_native(r.get()), 1);
    EXPECT_EQ(tk1_v1_fmtowns_startup_receipt_has_native_owners(r.get()), 1);
    EXPECT_EQ(r->symbols_present, 1u);
    EXPECT_EQ(r->symbol_count, 11u);
    EXPECT_EQ(r->symbol_values[TK1_FMTOWNS_SYM_DO_TITLE_ANIMATION], 50096u);
    EXPECT_EQ(r->symbol_values[TK1_FMTOWNS_SYM_DRAW_DMENU], 0x46E0u);
    EXPECT_EQ(r->symbol_values[TK1_FMTOWNS_SYM_CD_LEVEL_SONG], 0x3000u);

    // The second value, 137, is the picture row that the Frames test finds at the top of the
    // presents strip.
    const uint16_t plan[10] = {1, 137, 80, 320, 80, 320, 80, 16, 4, 18};
    EXPECT_EQ(r->title_plan_valid, 1u);
    EXPECT_EQ(std::memcmp(r->title_plan, plan, sizeof plan), 0);
    // A rectangle is left, right, top, bottom with both ends included: 90 to 105 makes 16 rows,
    // and 118 to 174 makes 57.
    const int16_t rects[3][4] = {{0, 319, 0, 56}, {0, 319, 90, 105}, {0, 319, 118, 174}};
    EXPECT_EQ(std::memcmp(r->title_rects, rects, sizeof rects), 0) << "kept in the order 2, 3, 1";

    // Presents: black with a white colour 15; dungeon and master: its
    // records and a red colour 15.
    uint8_t presents[48] = {0};
    // A palette is 16 colours of three components, so colour 15 starts at byte 3 * 15 = 45. 63 is
    // the highest component allowed; ContentRefusals has a 64 turned down.
    presents[45] = presents[46] = presents[47] = 63;
    EXPECT_EQ(std::memcmp(r->title_palettes[0], presents, 48), 0);
    const uint8_t *dungeon = r->title_palettes[1];
    EXPECT_EQ(dungeon[3 * 3], 47);
    EXPECT_EQ(dungeon[3 * 8 + 2], 15);
    EXPECT_EQ(dungeon[3 * 15], 63);
    EXPECT_EQ(dungeon[3 * 15 + 1], 0);
    EXPECT_EQ(std::memcmp(r->title_palettes[2], dungeon, 48), 0);
    EXPECT_EQ(r->dungeon_palettes_valid, 1u);
    EXPECT_EQ(r->dungeon_palettes[0][3 * 15], 63) << "light 0, colour index 31";
    EXPECT_EQ(r->dungeon_palettes[1][3 * 1], 18);

    EXPECT_EQ(r->action_name_count, 44);
    EXPECT_STREQ(r->action_names[0], "N");
    EXPECT_STREQ(r->action_names[33], "SPELLSHIELD");
    // Header, image and symbols lie end to end: 128 bytes, then 170000, so the symbols start at
    // 170128.
    EXPECT_EQ(r->header_values[TK1_FMTOWNS_P3_HEADER_SIZE], 128u);
    EXPECT_EQ(r->header_values[TK1_FMTOWNS_P3_IMAGE_OFFSET], 128u);
    EXPECT_EQ(r->header_values[TK1_FMTOWNS_P3_IMAGE_SIZE], 170000u);
    EXPECT_EQ(r->header_values[TK1_FMTOWNS_P3_SYMBOL_OFFSET], 128u + 170000);
    EXPECT_EQ(r->closing_mark, 770);
    EXPECT_EQ(r->closing_kind, 5);
    EXPECT_EQ(r->menu_lists_program, 1u);
    EXPECT_EQ(r->level_songs, 1u);
}

TEST(FmtownsStartupReceipt, JapaneseProgramWithAndWithoutSymbols) {
    FmtownsProgramOptions ja;
    ja.japanese = true;
    ja.symbols = false;
    FmtownsLauncherFiles f = gktest::fmtowns_launcher_files(ja);
    gktest::ScopedCatalogueDigests cat;
    register_files(&cat, f, true);
    int ok = 0;
    auto r = receipt_of(f, &ok);
    ASSERT_EQ(ok, 1);
    EXPECT_EQ(r->native_kind, TK1_FMTOWNS_KIND_JAPANESE);
    EXPECT_STREQ(r->program_name, "JTK.EXP");
    // These stand in for a symbol table. 18144 is 0x46E0 and 148404 is 0x243B4, the addresses that
    // the lookups in the tables test give for DRAW_DMENU and DYNAMENU.
    const uint32_t fixed[6] = {50216, 168382, 168384, 18144, 148404, 148356};
    EXPECT_EQ(std::memcmp(r->symbol_values, fixed, sizeof fixed), 0);
    EXPECT_EQ(r->symbol_count, 0u);
    EXPECT_EQ(r->symbols_present, 0u);
    EXPECT_EQ(r->level_songs, 1u) << "always set for the Japanese program";
    EXPECT_STREQ(r->action_names[1], tk1_v1_fmtowns_dyna_button_label_ja_pc34(1));
    EXPECT_EQ(tk1_v1_fmtowns_startup_receipt_has_native_owners(r.get()), 1);

    ja.symbols = true;
    FmtownsLauncherFiles g = gktest::fmtowns_launcher_files(ja);
    // The second program has a table and so another digest; without registering it again the
    // receipt would be refused.
    register_files(&cat, g, true);
    r = receipt_of(g, &ok);
    ASSERT_EQ(ok, 1);
    EXPECT_EQ(std::memcmp(r->symbol_values, fixed, sizeof fixed), 0) << "the fixed values win";
    // This value has no place among the six fixed ones, so it is taken from the table.
    EXPECT_EQ(r->symbol_values[TK1_FMTOWNS_SYM_CD_LEVEL_SONG], 0x3000u);
    EXPECT_EQ(r->symbol_count, 11u);

    // The two flags put the Japanese and the English entry into TMENU.INF, in that order.
    FmtownsLauncherFiles h = gktest::fmtowns_launcher_files(ja, false, true);
    expect_refused(h, true, "TMENU.INF without the Japanese entry");
}

TEST(FmtownsStartupReceipt, ContentRefusals) {
    // The English program has no fixed values to fall back on, so the table that the Japanese one
    // can do without is required here.
    FmtownsProgramOptions no_symbols;
    no_symbols.symbols = false;
    expect_refused(gktest::fmtowns_launcher_files(no_symbols), false, "English program without symbols");
    FmtownsProgramOptions twice;
    twice.second_presents = true;
    expect_refused(gktest::fmtowns_launcher_files(twice), false, "a second presents pattern");
    FmtownsProgramOptions long_name;
    long_name.long_action_name = 7;
    expect_refused(gktest::fmtowns_launcher_files(long_name), false, "a 16-character action name");
    FmtownsProgramOptions bad_palette;
    bad_palette.bad_dungeon_component = 3;
    expect_refused(gktest::fmtowns_launcher_files(bad_palette), false, "a dungeon colour component of 64");
    expect_refused(gktest::fmtowns_launcher_files({}, true, false), false, "TMENU.INF without the English entry");

    FmtownsLauncherFiles wrong_name = gktest::fmtowns_launcher_files();
    // The file offset is the image address plus the 128 header bytes, 147988 in all. The name
    // there is "N", so writing 'M' makes it differ from label 0.
    const size_t at = 147860 + 128;  // the first action name in the file
    wrong_name.program[at] = 'M';
    expect_refused(wrong_name, false, "an English action name that differs from the label");

    FmtownsLauncherFiles code = gktest::fmtowns_launcher_files();
    code.program[128 + gktest::kFmtownsTitleCodeEnglish + 175 + 3] = 0x11;  // 17 zoom frames
    expect_refused(code, false, "a title code pattern");

    FmtownsLauncherFiles markers = gktest::fmtowns_launcher_files();
    // Changing the case of one letter is enough, so the marker has to match exactly.
    const std::string tag = "TownsOS";
    auto pos = std::search(markers.tmenu_exp.begin(), markers.tmenu_exp.end(), tag.begin(), tag.end());
    *pos = 't';
    expect_refused(markers, false, "TMENU.EXP without its marker");
}

TEST(FmtownsStartupReceipt, ProgramHeaders) {
    const FmtBytes image = gktest::fmtowns_program_image();
    const FmtBytes symbols = gktest::fmtowns_game_symbols();
    struct Case {
        const char *name;
        gktest::P3Options opt;
        int ok;
    };
    std::vector<Case> cases(6);
    // The control case: it shows that a program rebuilt this way passes, so the refusals below
    // come from the one option each case changes.
    cases[0] = {"as built", {}, 1};
    cases[1] = {"level 2", {}, 0};
    cases[1].opt.level = 2;
    cases[2] = {"image past the image end", {}, 0};
    // One byte more than the 170000 that the image really has.
    cases[2].opt.image_size_override = 170001;
    cases[3] = {"image offset and size wrap", {}, 0};
    // In 32 bits 0xFFFFFF00 + 170000 wraps to 169744, which lies inside the file. A bounds check
    // on the wrapped sum would let this header through.
    cases[3].opt.image_offset_override = 0xFFFFFF00;
    cases[4] = {"value at 104 not below the one at 116", {}, 0};
    // Both values are 200000, above the image size of 170000, so it is their being equal that is
    // refused and not the limit tested by the next case.
    cases[4].opt.value_104 = 200000;
    cases[4].opt.value_116_override = 200000;
    cases[5] = {"value at 116 below the image size", {}, 0};
    cases[5].opt.value_116_override = 169999;
    for (const Case &c : cases) {
        FmtownsLauncherFiles f = gktest::fmtowns_launcher_files();
        f.program = gktest::fmtowns_p3_program(image, symbols, c.opt);
        gktest::ScopedCatalogueDigests cat;
        register_files(&cat, f, false);
        int ok = -1;
        receipt_of(f, &ok);
        EXPECT_EQ(ok, c.ok) << c.name;
    }
    FmtownsLauncherFiles menu = gktest::fmtowns_launcher_files();
    menu.tmenu_exp[4] = 100;
    expect_refused(menu, false, "TMENU.EXP with a header size below 128");
}

TEST(FmtownsStartupReceipt, SymbolTables) {
    // A table whose last entry does not fit: the names before it stay
    // found, the count stays 0.
    FmtBytes table = gktest::fmtowns_sym1_table({{"DO_TITLE_ANIMATION", 11}, {"TITLE_PRESENTS", 12},
                                                 {"TITLE_DUNGEON", 13}, {"DRAW_DMENU", 14}, {"DYNAMENU", 15},
                                                 {"MENU_ICONS", 16}, {"CD_LEVEL_SONG", 17}, {"TITLE_MASTER", 18},
                                                 {"SHOW_DUNGEON", 19}, {"LOAD_3D_GRAPHICS", 20}});
    table.push_back(40);  // an entry of 40 name bytes, cut short
    table.push_back('X');
    FmtownsLauncherFiles f = gktest::fmtowns_launcher_files();
    f.program = gktest::fmtowns_p3_program(gktest::fmtowns_program_image(), table);
    gktest::ScopedCatalogueDigests cat;
    register_files(&cat, f, false);
    int ok = 0;
    auto r = receipt_of(f, &ok);
    ASSERT_EQ(ok, 1);
    EXPECT_EQ(r->symbols_present, 1u);
    // Ten entries were read, yet the count is 0: it is given only for a table that was walked to
    // its end. A caller cannot take 0 to mean that no symbol was found.
    EXPECT_EQ(r->symbol_count, 0u);
    EXPECT_EQ(r->symbol_values[TK1_FMTOWNS_SYM_CD_LEVEL_SONG], 17u);

    // The same cut before the last of the seven: an English program fails.
    FmtBytes short_table = gktest::fmtowns_sym1_table({{"DO_TITLE_ANIMATION", 11}, {"TITLE_PRESENTS", 12},
                                                       {"TITLE_DUNGEON", 13}, {"DRAW_DMENU", 14}, {"DYNAMENU", 15},
                                                       {"MENU_ICONS", 16}, {"TITLE_MASTER", 18},
                                                       {"SHOW_DUNGEON", 19}, {"LOAD_3D_GRAPHICS", 20}});
    // 0x0D is 13, the length of CD_LEVEL_SONG. The name is complete but the value that should
    // follow is cut off, so the symbol does not count as found.
    short_table.insert(short_table.end(), {0x0D, 'C', 'D', '_', 'L', 'E', 'V', 'E', 'L', '_', 'S', 'O', 'N', 'G'});
    FmtownsLauncherFiles g = gktest::fmtowns_launcher_files();
    g.program = gktest::fmtowns_p3_program(gktest::fmtowns_program_image(), short_table);
    expect_refused(g, false, "the last symbol cut short");
}

TEST(FmtownsStartupReceipt, FromAFolder) {
    gktest::TempDir dir;
    FmtownsLauncherFiles f = gktest::fmtowns_launcher_files();
    ASSERT_TRUE(gktest::write_fmtowns_launcher(dir.path(), f, false));
    gktest::ScopedCatalogueDigests cat;
    register_files(&cat, f, false);
    Tk1FmtownsStartupReceipt r;
    ASSERT_EQ(tk1_v1_fmtowns_startup_receipt_from_directory(dir.path().c_str(), 0, &r), 1);
    EXPECT_EQ(r.native_kind, TK1_FMTOWNS_KIND_ENGLISH);
    // The second argument asks for the Japanese program, and the folder was written with the
    // English one.
    EXPECT_EQ(tk1_v1_fmtowns_startup_receipt_from_directory(dir.path().c_str(), 1, &r), 0) << "no JTK.EXP";

    FmtBytes inf = f.tmenu_inf;
    // One flipped bit changes the MD5 while the catalogue keeps the old one, so this refusal comes
    // from the digest.
    inf[200] ^= 1;
    ASSERT_TRUE(gktest::write_file(dir.file("TMENU.INF"), std::string(inf.begin(), inf.end())));
    EXPECT_EQ(tk1_v1_fmtowns_startup_receipt_from_directory(dir.path().c_str(), 0, &r), 0)
        << "one TMENU.INF byte changed";
    EXPECT_TRUE(all_zero(r));
    ASSERT_TRUE(gktest::write_file(dir.file("TMENU.INF"), ""));
    EXPECT_EQ(tk1_v1_fmtowns_startup_receipt_from_directory(dir.path().c_str(), 0, &r), 0) << "an empty file";
}

TEST(FmtownsStartupReceipt, MenuReceipt) {
    FmtownsLauncherFiles f = gktest::fmtowns_launcher_files();
    Tk1FmtownsMenuReceipt m;
    // No digests are registered in this test: the menu receipt is read from the bytes of TMENU.INF
    // alone.
    ASSERT_EQ(tk1_v1_fmtowns_menu_receipt(f.tmenu_inf.data(), f.tmenu_inf.size(), &m), 1);
    EXPECT_EQ(m.entries[0].present, 1u);
    EXPECT_EQ(m.entries[0].kind, 2u);
    // The file name keeps its padding to eight characters before the dot, while the path of the
    // other entry has none. Code that compares the two forms must allow for that.
    EXPECT_STREQ(m.entries[0].file_name, "JTK     .EXP");
    EXPECT_STREQ(m.entries[1].path, "\\ETK.EXP");
    EXPECT_EQ(m.entries[1].carried[8], '8');
    FmtownsLauncherFiles only_en = gktest::fmtowns_launcher_files({}, false, true);
    ASSERT_EQ(tk1_v1_fmtowns_menu_receipt(only_en.tmenu_inf.data(), 256, &m), 1);
    // One entry is enough for success. As m is reused, the 0 also shows that the Japanese entry
    // from the first call does not linger.
    EXPECT_EQ(m.entries[0].present, 0u);
    FmtownsLauncherFiles neither = gktest::fmtowns_launcher_files({}, false, false);
    EXPECT_EQ(tk1_v1_fmtowns_menu_receipt(neither.tmenu_inf.data(), 256, &m), 0);
    EXPECT_EQ(tk1_v1_fmtowns_menu_receipt(f.tmenu_inf.data(), 255, &m), 0);
}

// Holds an accepted English receipt, a 400 x 200 picture and an output buffer. SetUp registers the
// files before it asks for the receipt, since they would be refused otherwise.
class FmtownsTitle : public ::testing::Test {
protected:
    void SetUp() override {
        files = gktest::fmtowns_launcher_files();
        register_files(&cat, files, false);
        int ok = 0;
        receipt = receipt_of(files, &ok);
        ASSERT_EQ(ok, 1);
        // A picture whose pixel tells its place: row * 7 + column.
        picture.resize(400 * 200);
        // The values wrap at 256 and so repeat, but a slip of one column changes a pixel by 1 and
        // a slip of one row by 7, so small errors of place are seen.
        for (size_t y = 0; y < 200; ++y) {
            for (size_t x = 0; x < 400; ++x) picture[y * 400 + x] = (uint8_t)(y * 7 + x);
        }
    }
    // Fills the 320 x 200 output with 0xEE first, so that a pixel the composer leaves out is not
    // taken for black. A smaller height only tells the composer of fewer rows; the picture keeps
    // its 200.
    int compose(uint32_t frame, size_t height = 200) {
        out.assign(64000, 0xEE);
        return tk1_v1_fmtowns_title_compose_frame(receipt.get(), picture.data(), 400, height, frame, out.data(),
                                                  out.size());
    }
    uint8_t src(size_t x, size_t y) const { return picture[y * 400 + x]; }
    gktest::ScopedCatalogueDigests cat;
    FmtownsLauncherFiles files;
    std::unique_ptr<Tk1FmtownsStartupReceipt> receipt;
    FmtBytes picture, out;
};

TEST_F(FmtownsTitle, Frames) {
    EXPECT_EQ(compose(20), 0);
    // The presents strip is 16 rows from picture row 137 on, so it reads up to row 152 and needs a
    // picture of at least 153 rows.
    EXPECT_EQ(compose(0, 152), 0) << "152 rows";

    ASSERT_EQ(compose(0, 153), 1);
    for (size_t y = 0; y < 200; ++y) {
        for (size_t x = 0; x < 320; ++x) {
            // Screen row 90 shows picture row 137 and screen row 105 shows row 152. Everywhere
            // else the composer must have written 0.
            const uint8_t want = y >= 90 && y <= 105 && y - 90 + 137 < 153 ? src(x, y - 90 + 137) : 0;
            ASSERT_EQ(out[y * 320 + x], want) << x << "," << y;
        }
    }

    // The zoom has reached full size: picture rows 0 to 79 stand unscaled on screen rows 40 to 119
    // and cover the rows of the presents strip.
    ASSERT_EQ(compose(18), 1);
    for (size_t y = 40; y < 120; ++y) {
        for (size_t x = 0; x < 320; ++x) ASSERT_EQ(out[y * 320 + x], src(x, y - 40)) << x << "," << y;
    }
    EXPECT_EQ(out[39 * 320], 0);
    EXPECT_EQ(out[120 * 320], 0);

    // Frame 1: a 48 x 12 box at (136, 74), every 426/64th source pixel.
    ASSERT_EQ(compose(1), 1);
    EXPECT_EQ(out[74 * 320 + 136], src(213 / 64, 213 / 64));
    // The last pixel of the box: column 47 reads (213 + 20022) / 64 = 316 and row 11 reads (213 +
    // 4686) / 64 = 76. The start at 213, half of 426, takes each sample from the middle of its
    // step.
    EXPECT_EQ(out[85 * 320 + 183], src((213 + 47 * 426) / 64, (213 + 11 * 426) / 64));
    EXPECT_EQ(out[74 * 320 + 135], 0);
    EXPECT_EQ(out[86 * 320 + 136], 0);

    ASSERT_EQ(compose(19), 1);
    EXPECT_EQ(out[118 * 320 + 5], src(5, 80));
    // Screen row 118 shows picture row 80, so row 174 shows 80 + 56 = 136.
    EXPECT_EQ(out[174 * 320 + 319], src(319, 136));
    EXPECT_EQ(out[60 * 320 + 5], 0) << "no zoom in the last frame";
    EXPECT_EQ(out[95 * 320], src(0, 142)) << "the presents strip stays";

    Tk1FmtownsStartupReceipt invalid = *receipt;
    // The copy still has its valid mark, so the refusal shows that the composer checks the plan
    // itself. The two calls after it are one short, of 320 columns and of 64000 output bytes.
    invalid.title_plan[TK1_FMTOWNS_PLAN_ZOOM_COUNT] = 17;
    EXPECT_EQ(tk1_v1_fmtowns_title_compose_frame(&invalid, picture.data(), 400, 200, 1, out.data(), 64000), 0);
    EXPECT_EQ(tk1_v1_fmtowns_title_compose_frame(receipt.get(), picture.data(), 319, 200, 1, out.data(), 64000), 0);
    EXPECT_EQ(tk1_v1_fmtowns_title_compose_frame(receipt.get(), picture.data(), 400, 200, 1, out.data(), 63999), 0);
}

TEST_F(FmtownsTitle, PalettesAndDelays) {
    uint8_t p[48];
    ASSERT_EQ(tk1_v1_fmtowns_title_palette_for_frame(receipt.get(), 0, p), 1);
    EXPECT_EQ(std::memcmp(p, receipt->title_palettes[0], 48), 0);
    ASSERT_EQ(tk1_v1_fmtowns_title_palette_for_frame(receipt.get(), 18, p), 1);
    EXPECT_EQ(std::memcmp(p, receipt->title_palettes[1], 48), 0);
    ASSERT_EQ(tk1_v1_fmtowns_title_palette_for_frame(receipt.get(), 19, p), 1);
    EXPECT_EQ(std::memcmp(p, receipt->title_palettes[2], 48), 0);
    EXPECT_EQ(tk1_v1_fmtowns_title_palette_for_frame(receipt.get(), 20, p), 0);

    EXPECT_EQ(tk1_v1_fmtowns_title_frame_wait_vblanks(0), 1);
    EXPECT_EQ(tk1_v1_fmtowns_title_frame_wait_vblanks(17), 1);
    EXPECT_EQ(tk1_v1_fmtowns_title_frame_wait_vblanks(18), 0);
    // A blank lasts 1000 / 60 ms, and the delay is the step between rounded totals: 17, 33, 50,
    // 67, 83, 100 give 17, 16, 17, 17, 16, 17. Rounding each blank alone to 17 would make 1020 ms
    // out of 60 blanks, not 1000.
    const uint32_t blanks[] = {0, 17, 16, 17, 17, 16, 17};
    for (uint32_t n = 0; n <= 6; ++n) EXPECT_EQ(tk1_v1_fmtowns_title_vblank_delay_ms(n), blanks[n]) << n;
    uint32_t total = 0;
    for (uint32_t n = 1; n <= 60; ++n) total += tk1_v1_fmtowns_title_vblank_delay_ms(n);
    EXPECT_EQ(total, 1000u);
    EXPECT_EQ(tk1_v1_fmtowns_door_step_delay_ms(0), 0u);
    EXPECT_EQ(tk1_v1_fmtowns_door_step_delay_ms(1), 50u);
    EXPECT_EQ(tk1_v1_fmtowns_door_step_delay_ms(100), 50u);
    // Larger than INT_MAX, so a step number handled as signed would turn negative here.
    EXPECT_EQ(tk1_v1_fmtowns_door_step_delay_ms(4000000000u), 50u);
}

}  // namespace
