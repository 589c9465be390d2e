/*
 * Writes the folder of either edition and builds the catalogue text whose digests match it. Both
 * sides take their bytes from the same constants and helpers, so a changed program or dungeon
 * changes its digest too. The graphics file is shared by both editions, so its digest alone does
 * not tell them apart: pass the same edition value to both calls.
 */
#include "support/rqz_amiga35_edition.h"

#include "support/rqz_amiga31_edition.h"
#include "support/rqz_atari_edition.h"
#include "support/test_support.h"

namespace gktest {

namespace {

std::string text(const std::vector<uint8_t> &b) { return std::string(b.begin(), b.end()); }

const char *const kMain = "synthetic amiga 3.5 main program";
const char *const kEnglishAppb = "synthetic amiga 3.5 english language program";
const char *const kEnglishLoader = "synthetic amiga 3.5 english loader";

// The language buttons of the 3.5 screen: x from, x to, y from, y to.
constexpr int kButtons[3][4] = {{122, 154, 62, 85}, {138, 170, 136, 159}, {194, 226, 91, 114}};

std::string appb() { return text(amiga_appb_35(rqz_amiga31_title().palette, rqz_amiga35_language_screen())); }

std::string dungeon() { return text(rqz_synthetic_dungeon_dat()); }

}  // namespace

AmigaFrame rqz_amiga35_language_screen() {
    // One byte a pixel, row by row; pixels outside the flags stay 0.
    AmigaFrame f(320 * 200, 0);
    const uint8_t bands[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    for (int b = 0; b < 3; ++b) {
        const int *at = kButtons[b];
        // Both y bounds are inclusive, hence the + 1. For 62 to 85 the height is 24, so rows 0-7,
        // 8-15 and 16-23 get bands 0, 1 and 2; with 23 the last row would give 23 * 3 / 23 = 3,
        // past the end of the bands.
        const int height = at[3] - at[2] + 1;
        for (int y = at[2]; y <= at[3]; ++y)
            for (int x = at[0]; x <= at[1]; ++x)
                f[(size_t)y * 320 + (size_t)x] = bands[b][(y - at[2]) * 3 / height];
    }
    return f;
}

bool write_rqz_amiga35_edition(const std::string &folder, RqzAmiga35 edition) {
    if (run_program({"mkdir", "-p", folder}).exit_code != 0) return false;
    // Writing stops at the first failure, and files already written stay in the folder.
    if (!write_file(folder + "/GRAPHICS.DAT", rqz_amiga_graphics_file()) ||
        !write_file(folder + "/DUNGEON.DAT", dungeon()))
        return false;
    if (edition == RqzAmiga35::English)
        return write_file(folder + "/APPB.HMX", kEnglishAppb) && write_file(folder + "/BJELoad_R", kEnglishLoader);
    return write_file(folder + "/APPB.HMX", appb()) && write_file(folder + "/VORRAG.HMX", kMain);
}

std::string rqz_amiga35_catalogue_text(RqzAmiga35 edition) {
    const bool english = edition == RqzAmiga35::English;
    std::string t = std::string("# The synthetic Amiga 3.5 ") + (english ? "English" : "multilingual") +
                    " edition of title B (tests/support/rqz_amiga35_edition.h).\n" + "edition rqz " +
                    (english ? "amiga35-en " : "amiga35-multi ") + md5_of(rqz_amiga_graphics_file()) + "\n" +
                    "required rqz dungeon " + md5_of(dungeon()) + "\n" + "digest rqz-amiga-dungeon " +
                    md5_of(dungeon()) + "\n";
    if (english)
        return t + "digest rqz-amiga35-en-appb " + md5_of(kEnglishAppb) + "\n" + "digest rqz-amiga35-en-bjeload " +
               md5_of(kEnglishLoader) + "\n";
    return t + "digest rqz-amiga35-multi-appb " + md5_of(appb()) + "\n" + "digest rqz-amiga35-multi-vrag " +
           md5_of(kMain) + "\n";
}

}  // namespace gktest
