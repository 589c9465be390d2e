/*
 * Assembles the launcher files in memory, from the inside out; only the last function writes to
 * disk. A zeroed load image gets byte patterns, rectangles, palettes and names at fixed offsets,
 * is wrapped in a P3 header with an optional symbol table, and then joins the menu's files in one
 * struct. The put helpers overwrite in place, so a buffer needs its full size before they run.
 * Offsets in the image and in the symbol table are written out separately and have to change
 * together.
 */
#include "support/fmtowns_launcher_builder.h"

#include <cstring>

#include "support/test_support.h"
#include "shared/formats/tk1_fmtowns_tables.h"

namespace gktest {

namespace {

void put16(FmtBytes *b, size_t at, uint32_t v) {
    (*b)[at] = (uint8_t)v;
    (*b)[at + 1] = (uint8_t)(v >> 8);
}
void put32(FmtBytes *b, size_t at, uint32_t v) {
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}
void put(FmtBytes *b, size_t at, const FmtBytes &bytes) { std::memcpy(b->data() + at, bytes.data(), bytes.size()); }
// The ending zero is not copied; what follows the text is what the buffer already holds, zeros in
// the images and spaces in TMENU.INF.
void put_text(FmtBytes *b, size_t at, const char *text) { std::memcpy(b->data() + at, text, std::strlen(text)); }

// Must reach past the highest fixed write, the Japanese rectangles, which end at 168388 + 24 =
// 168412.
constexpr size_t kImageSize = 170000;
constexpr size_t kDungeonPalettesAt = 61000;

// The palette records: a colour index and red, green and blue, ended by
// 255, 0, 0, 0.
FmtBytes records(const std::vector<std::vector<uint8_t>> &recs) {
    FmtBytes out;
    for (const auto &r : recs) out.insert(out.end(), r.begin(), r.end());
    out.insert(out.end(), {0xFF, 0, 0, 0});
    return out;
}

FmtBytes presents_records() {
    std::vector<std::vector<uint8_t>> r;
    for (uint8_t i = 0; i < 15; ++i) r.push_back({i, 0, 0, 0});
    r.push_back({15, 63, 63, 63});
    return records(r);
}

// Six dungeon palettes: the first is the light-level-0 palette, the second
// begins with black and (18, 18, 18), the rest are darker steps.
FmtBytes dungeon_palettes(int bad_list) {
    static const uint8_t light0[16][3] = {
        {0, 0, 0},  {27, 27, 27}, {36, 36, 36}, {27, 9, 0},  {0, 54, 54},  {36, 18, 0},  {0, 36, 0}, {0, 54, 0},
        {63, 0, 0}, {63, 45, 0},  {54, 36, 27}, {63, 63, 0}, {18, 18, 18}, {45, 45, 45}, {0, 0, 63}, {63, 63, 63},
    };
    FmtBytes out;
    for (int list = 0; list < 6; ++list) {
        std::vector<std::vector<uint8_t>> r;
        for (int k = 0; k < 16; ++k) {
            std::vector<uint8_t> rec = {(uint8_t)(16 + k), 0, 0, 0};
            // Integer steps of a sixth: 27 stays 27 in list 0, becomes 22 in list 1 and 4 in list
            // 5.
            for (int c = 0; c < 3; ++c) rec[1 + c] = (uint8_t)(light0[k][c] * (6 - list) / 6);
            // Scaling alone would give 22 here, so the second list's fixed grey is set afterwards.
            if (list == 1 && k == 1) rec = {17, 18, 18, 18};
            // Green becomes 64, one above the largest component in light0; the default of -1
            // matches no list.
            if (list == bad_list && k == 5) rec[2] = 64;
            r.push_back(rec);
        }
        FmtBytes cmd = records(r);
        out.insert(out.end(), cmd.begin(), cmd.end());
    }
    return out;
}

}  // namespace

// The length is one byte, so a name may have at most 255 characters. An entry takes 7 bytes plus
// its name: "_main" takes 12. An empty list still yields the 34 header bytes.
FmtBytes fmtowns_sym1_table(const std::vector<FmtownsSymbol> &symbols) {
    FmtBytes t(34, 0);
    std::memcpy(t.data(), "SYM1", 4);
    for (const FmtownsSymbol &s : symbols) {
        t.push_back((uint8_t)s.name.size());
        t.insert(t.end(), s.name.begin(), s.name.end());
        for (int i = 0; i < 4; ++i) t.push_back((uint8_t)(s.value >> (8 * i)));
        t.push_back(0);
        t.push_back(0);
    }
    return t;
}

// The overrides change header fields only; the whole image still follows at offset 128, which lets
// a header disagree with its contents. A negative override means the real value, so 0 can be set
// on purpose.
FmtBytes fmtowns_p3_program(const FmtBytes &image, const FmtBytes &symbols, const P3Options &opt) {
    FmtBytes p(128, 0);
    p[0] = 'P';
    p[1] = '3';
    put16(&p, 2, opt.level);
    put16(&p, 4, 128);
    const uint32_t image_size = opt.image_size_override >= 0 ? (uint32_t)opt.image_size_override : (uint32_t)image.size();
    const uint32_t image_offset = opt.image_offset_override >= 0 ? (uint32_t)opt.image_offset_override : 128;
    put32(&p, 6, (uint32_t)(128 + image.size()));  // image end
    put32(&p, 12, 128);
    put32(&p, 16, (uint32_t)image.size());
    put32(&p, 38, image_offset);
    put32(&p, 42, image_size);
    if (!symbols.empty()) {
        put32(&p, 46, (uint32_t)(128 + image.size()));
        put32(&p, 50, (uint32_t)symbols.size());
    }
    put32(&p, 104, opt.value_104);
    // Follows the size the header states, override included: a stated 1,000 gives 5,096.
    put32(&p, 116, opt.value_116_override >= 0 ? (uint32_t)opt.value_116_override : image_size + 4096);
    // Reserved first: g++ 12 at -O3 warns of the append otherwise.
    p.reserve(p.size() + image.size() + symbols.size());
    p.insert(p.end(), image.begin(), image.end());
    p.insert(p.end(), symbols.begin(), symbols.end());
    return p;
}

FmtBytes fmtowns_program_image(const FmtownsProgramOptions &opt) {
    FmtBytes image(kImageSize, 0);
    // The pattern offsets below count from here, so both programs share them; bytes between the
    // patterns stay 0.
    const size_t t = opt.japanese ? kFmtownsTitleCodeJapanese : kFmtownsTitleCodeEnglish;
    put(&image, t + 33, {0x6A, 0x00, 0x6A, 0x00, 0x50, 0x6A, 0x01});
    put(&image, t + 73, {0x68, 0x40, 0x01, 0x00, 0x00, 0x68, 0x89, 0x00, 0x00, 0x00});
    put(&image, t + 144, {0x6A, 0x50, 0x6A, 0x00});
    put(&image, t + 175, {0x66, 0x83, 0xFF, 0x12});
    put(&image, t + 370, {0x66, 0x83, 0xEB, 0x04});
    put(&image, t + 374, {0x66, 0x83, 0xEE, 0x10});

    // Three rectangles of four little-endian 16-bit numbers, 8 bytes apart. The English ones fall
    // at 167760, 167768 and 167776, the values of the TITLE_ rectangle symbols in
    // fmtowns_game_symbols.
    const size_t rects = opt.japanese ? 168388 : 167760;
    const int16_t values[3][4] = {{0, 319, 118, 174}, {0, 319, 0, 56}, {0, 319, 90, 105}};
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 4; ++k) put16(&image, rects + 8 * i + 2 * k, (uint16_t)values[i][k]);
    }

    put(&image, kFmtownsPresentsPaletteAt, presents_records());
    // The copy at 60500 ends at 60568, clear of the records at 60200 and the dungeon lists at
    // 61000.
    if (opt.second_presents) put(&image, kFmtownsPresentsPaletteAt + 500, presents_records());
    put(&image, 60100,
        records({{3, 47, 39, 15}, {4, 39, 23, 15}, {5, 55, 47, 15}, {6, 47, 23, 15}, {7, 55, 55, 23}, {8, 63, 63, 15},
                 {11, 31, 15, 7}, {12, 63, 0, 0}}));
    put(&image, 60200, records({{15, 63, 0, 0}}));
    put(&image, kDungeonPalettesAt, dungeon_palettes(opt.bad_dungeon_component));

    size_t names = opt.japanese ? 148412 : 147860;
    for (uint32_t a = 0; a < 44; ++a) {
        std::string name = opt.japanese ? tk1_v1_fmtowns_dyna_button_label_ja_pc34(a)
                                        : tk1_v1_fmtowns_dyna_button_label_pc34(a);
        if ((int)a == opt.long_action_name) name = std::string(16, 'W');
        put_text(&image, names, name.c_str());
        // Names are packed without gaps, so a replaced name moves all later ones. The byte skipped
        // is the image's own 0, which ends the name.
        names += name.size() + 1;
    }
    return image;
}

// The values follow the English layout of fmtowns_program_image; for example DYNAMENU, 147852,
// lies 8 bytes before the first English name.
FmtBytes fmtowns_game_symbols() {
    return fmtowns_sym1_table({{"_main", 0x10},
                                      {"DO_TITLE_ANIMATION", 50096},
                                      {"TITLE_PRESENTS", 167760},
                                      {"TITLE_MASTER", 167768},
                                      {"TITLE_DUNGEON", 167776},
                                      {"SHOW_DUNGEON", 60100},
                                      {"LOAD_3D_GRAPHICS", 0x2000},
                                      {"DRAW_DMENU", 0x46E0},
                                      {"DYNAMENU", 147852},
                                      {"MENU_ICONS", 147804},
                                      {"CD_LEVEL_SONG", 0x3000}});
}

FmtBytes fmtowns_game_program(const FmtownsProgramOptions &opt) {
    return fmtowns_p3_program(fmtowns_program_image(opt), opt.symbols ? fmtowns_game_symbols() : FmtBytes());
}

FmtownsLauncherFiles fmtowns_launcher_files(const FmtownsProgramOptions &opt, bool inf_lists_japanese,
                                            bool inf_lists_english) {
    FmtownsLauncherFiles f;
    const std::string autoexec = "ECHO OFF\r\nRUN386 TMENU\r\n";
    f.autoexec.assign(autoexec.begin(), autoexec.end());
    f.program = fmtowns_game_program(opt);

    FmtBytes menu_image(4096, 0);
    put_text(&menu_image, 100, "\\TMENU.INF");
    put_text(&menu_image, 200, "\\TMENU.ICN");
    put_text(&menu_image, 300, "TownsOS");
    put_text(&menu_image, 400, "TOWNS MOUSE LIBRARY");
    f.tmenu_exp = fmtowns_p3_program(menu_image, {});

    f.tmenu_icn.assign(1200, 0);
    for (size_t i = 0; i < f.tmenu_icn.size(); ++i) f.tmenu_icn[i] = (uint8_t)(i * 31);

    f.tmenu_inf.assign(256, ' ');
    // The stem must have three characters: it goes to at + 65 and the second ".EXP" to at + 68,
    // right behind it.
    auto entry = [&](size_t at, const char *stem) {
        put_text(&f.tmenu_inf, at, stem);
        put_text(&f.tmenu_inf, at + 8, ".EXP");
        for (int i = 0; i < 9; ++i) f.tmenu_inf[at + 55 + i] = (uint8_t)(0x30 + i);
        f.tmenu_inf[at + 64] = '\\';
        put_text(&f.tmenu_inf, at + 65, stem);
        put_text(&f.tmenu_inf, at + 68, ".EXP");
    };
    // Each program has a fixed place, so leaving out the Japanese entry leaves 128 spaces before
    // the English one.
    if (inf_lists_japanese) entry(0, "JTK");
    if (inf_lists_english) entry(128, "ETK");
    return f;
}

// Stops at the first file that fails, leaving those already written. `japanese` picks only the
// program's file name, so it has to agree with the options the files were built with.
bool write_fmtowns_launcher(const std::string &folder, const FmtownsLauncherFiles &files, bool japanese) {
    auto w = [&](const char *name, const FmtBytes &b) {
        return write_file(folder + "/" + name, std::string(b.begin(), b.end()));
    };
    return w("AUTOEXEC.BAT", files.autoexec) && w(japanese ? "JTK.EXP" : "ETK.EXP", files.program) &&
           w("TMENU.EXP", files.tmenu_exp) && w("TMENU.ICN", files.tmenu_icn) && w("TMENU.INF", files.tmenu_inf);
}

}  // namespace gktest
