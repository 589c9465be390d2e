#include "support/rqz_amiga31_edition.h"

#include <map>

#include "support/rqz_atari_edition.h"
#include "support/rqz_graphics_builders.h"
#include "support/rqzwin_layout_items.h"
#include "support/synthetic_graphics.h"
#include "tk1/view/tk1_creature_aspects.h"
#include "support/test_support.h"

namespace gktest {

namespace {

std::string text(const std::vector<uint8_t> &b) { return std::string(b.begin(), b.end()); }

const char *const kAppa = "synthetic amiga appa program";
const char *const kAnim = "synthetic amiga anim program";
const char *const kMain = "synthetic amiga main program";
const char *const kLoader = "synthetic amiga loader";

// The Amiga graphics file: the running game's pictures of the Atari ST
// edition's file at the same numbers (the champions' icon strip and top
// row among them), uncompressed, in a 720-item file.
// The hall's portraits (26) and mirror frame (346) are among them: without
// the portraits no mirror of the hall can be chosen. The entrance's door
// leaves (2, 3), its background (4) and the credits (5) are the Atari ST
// start-up's pictures.
std::string make_graphics() {
    std::map<int, Bytes> items;
    for (int item = 2; item <= 5; ++item) items[item] = rqz_startup_legacy_item(item);
    for (int item : {9, 10, 13, 17, 26, 28, 40, 80, 81, 346}) items[item] = rqz_live_frame_legacy_item(item);
    // The champions' top row.
    for (int item : {8, 15, 16, 32, 33, 34, 35, 37, 38, 39}) items[item] = rqz_champion_row_legacy_item(item);
    for (int item = 166; item <= 187; ++item) items[item] = rqz_live_frame_legacy_item(item);
    for (int item = 316; item <= 532; ++item)
        if (Bytes thing = rqz_thing_legacy_item(item); !thing.empty()) items[item] = std::move(thing);
    // The objects' own pictures where the running view asks for them (a
    // thrown object flies as its picture), numbered as the FM Towns file
    // numbers them over the Atari ST creature poses there.
    for (int item = 498; item <= 583; ++item) items[item] = rqz_object_native_legacy_item(item);
    // The doors' panels and their button, which the view draws over a
    // door's frame (the button's number is an Atari ST creature pose's).
    for (int item : {246, 247, 248, 249, 250, 251, 252, 253, 254, 255, 256, 257, 453})
        items[item] = rqz_door_legacy_item(item);
    // The HUD's 6-pixel font, a raw 768-byte bitmap, at 557 as in the
    // Atari ST file (no object of the hall is pictured there).
    items[557] = synthetic_font_bitmap();
    // The creatures' native pictures the running view draws them with, each
    // type's front, side, back and attack views: the same poses again.
    for (int type = 0; type < TK1_CREATURE_TYPE_COUNT; ++type) {
        const RqzAtariCreatureArt &art = rqz_atari_creature_art(type);
        const int poses[4] = {0, art.side ? 1 : 0, art.back ? 1 + art.side : 0, art.attack ? 1 + art.side + art.back : 0};
        for (int view = 0; view < 4; ++view) {
            const int item = tk1_creature_native_bitmap_index(type, view);
            if (item < 0 || items.count(item)) continue;
            if (Bytes pose = rqz_thing_legacy_item(446 + art.first + poses[view]); !pose.empty())
                items[item] = std::move(pose);
        }
    }
    return text(rqztest::amiga_file(720, items));
}

std::string graphics() { return rqz_amiga_graphics_file(); }

std::string appb() { return text(amiga_appb_31(rqz_amiga31_title().palette, amiga_language_screen())); }

}  // namespace

const std::string &rqz_amiga_graphics_file() {
    static const std::string file = make_graphics();
    return file;
}

AmigaTitle rqz_amiga31_title() {
    AmigaTitle t = amiga_title_fixture();
    for (auto &d : t.display_times) d = 1;
    return t;
}

bool write_rqz_amiga31_edition(const std::string &folder) {
    if (run_program({"mkdir", "-p", folder}).exit_code != 0) return false;
    return write_file(folder + "/GRAPHICS.DAT", graphics()) &&
           write_file(folder + "/DUNGEON.DAT", text(rqz_synthetic_dungeon_dat())) &&
           write_file(folder + "/TITL.DAT", text(amiga_titl_dat(rqz_amiga31_title()))) &&
           write_file(folder + "/APPB.HMX", appb()) && write_file(folder + "/APPA.HMX", kAppa) &&
           write_file(folder + "/ANIM.HMX", kAnim) && write_file(folder + "/VRAG.HMX", kMain) &&
           write_file(folder + "/VORRAG.HMX", kMain) && write_file(folder + "/BJELoad_R", kLoader);
}

std::string rqz_amiga31_catalogue_text() {
    return "# The synthetic Amiga 3.1 multilanguage edition of title B (tests/support/rqz_amiga31_edition.h).\n"
           "edition rqz amiga31-multi " + md5_of(graphics()) + "\n" +
           "required rqz dungeon " + md5_of(text(rqz_synthetic_dungeon_dat())) + "\n" +
           "digest rqz-amiga-dungeon " + md5_of(text(rqz_synthetic_dungeon_dat())) + "\n" +
           "digest rqz-amiga31-title " + md5_of(text(amiga_titl_dat(rqz_amiga31_title()))) + "\n" +
           "digest rqz-amiga31-multi-appa " + md5_of(kAppa) + "\n" +
           "digest rqz-amiga31-multi-anim " + md5_of(kAnim) + "\n" +
           "digest rqz-amiga31-multi-appb " + md5_of(appb()) + "\n" +
           "digest rqz-amiga31-multi-vrag-1 " + md5_of(kMain) + "\n";
}

std::string rqz_amiga31_english_catalogue_text() {
    return "# The synthetic Amiga 3.1 edition of title B named as the English one.\n"
           "edition rqz amiga31-en " + md5_of(graphics()) + "\n" +
           "required rqz dungeon " + md5_of(text(rqz_synthetic_dungeon_dat())) + "\n" +
           "digest rqz-amiga-dungeon " + md5_of(text(rqz_synthetic_dungeon_dat())) + "\n" +
           "digest rqz-amiga31-en-appb " + md5_of(appb()) + "\n" +
           "digest rqz-amiga31-en-bjeload " + md5_of(kLoader) + "\n";
}

}  // namespace gktest
