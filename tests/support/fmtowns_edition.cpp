#include "support/fmtowns_edition.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>

#include "support/corridor_picture_colours.h"
#include "support/dungeon_builder.h"
#include "support/fmtowns_launcher_builder.h"
#include "support/graphics_test_files.h"
#include "support/synthetic_dungeon.h"
#include "support/synthetic_edition.h"
#include "support/synthetic_graphics.h"
#include "support/test_support.h"
#include "tk1/view/tk1_creature_aspects.h"

namespace gktest {

std::vector<uint8_t> fmtowns_library_picture(uint16_t width, uint16_t height, uint8_t (*colour)(int x, int y)) {
    std::vector<uint8_t> pixels((size_t)width * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels[(size_t)y * width + x] = colour(x, y);
    return fmtowns_library_picture(width, height, pixels);
}

std::vector<uint8_t> fmtowns_library_picture(uint16_t width, uint16_t height,
                                             const std::vector<uint8_t> &pixels) {
    std::vector<uint8_t> out;
    gfxtest::put16(&out, width, false);
    gfxtest::put16(&out, height, false);
    // Runs of one colour: up to 8 pixels in one byte, longer ones as a
    // count word. Rows run on into each other; the decoder skips the
    // padding itself.
    auto flush = [&](uint8_t c, uint32_t n) {
        if (n == 0) return;
        if (n <= 8) {
            out.push_back((uint8_t)(((n - 1) << 4) | c));
        } else {
            out.push_back((uint8_t)(0xC0 | c));
            out.push_back((uint8_t)((n - 1) >> 8));
            out.push_back((uint8_t)((n - 1) & 0xFF));
        }
    };
    uint8_t run_colour = 0;
    uint32_t run = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t c = (uint8_t)(pixels[(size_t)y * width + x] & 15);
            if (run && (c != run_colour || run == 65536)) {
                flush(run_colour, run);
                run = 0;
            }
            run_colour = c;
            ++run;
        }
    }
    flush(run_colour, run);
    return out;
}

namespace {

// The first creature picture of the library's numbering, and the creature
// type of the standard fixture's group on map 0.
constexpr int kCreatureLibraryFirst = 446, kGroupCreatureType = 9;

FmtownsEditionFiles build_fmtowns_edition_files(FmtownsDungeon dungeon) {
    FmtownsEditionFiles f;
    std::map<int, Bytes> items = {
        {1, fmtowns_library_picture(320, 200, corridor_title_words_colour)},
        {2, fmtowns_library_picture(105, 161, corridor_left_door_colour)},
        {3, fmtowns_library_picture(127, 161, corridor_right_door_colour)},
        {4, fmtowns_library_picture(320, 200, corridor_entrance_colour)},
        {75, fmtowns_library_picture(224, 70, corridor_floor_colour)},
        {76, fmtowns_library_picture(224, 29, corridor_ceiling_colour)},
        {556, synthetic_object_names_item(true)},
        {557, synthetic_font_bitmap()},
    };
    for (const CorridorWallItem &l : kCorridorWallItems) {
        items[l.item] =
            fmtowns_library_picture((uint16_t)l.width, (uint16_t)l.height, corridor_wall_colour);
    }
    if (dungeon == FmtownsDungeon::Playable) {
        // What recruiting in the hall needs beyond the corridor: the mirror
        // a champion looks out of and the portrait sheet its face is taken
        // from, the inventory backdrop and slot box the candidate is shown
        // on, and the candidate panels (the PC synthetic pictures at their
        // sizes).
        static const int kHallItems[] = {17, 26, 27, 33, 40, 346};
        for (const Pc34Item &item : pc34_graphics_items()) {
            if (std::find(std::begin(kHallItems), std::end(kHallItems), item.item) ==
                std::end(kHallItems))
                continue;
            items[item.item] = fmtowns_library_picture((uint16_t)item.width, (uint16_t)item.height,
                                                       synthetic_picture_pixels(item));
        }
        // And what the HUD draws once a champion has joined: status boxes,
        // the spell, action and arrow panels, the champion icons, the hand
        // boxes and the object icons, at the PC's sizes but for the spell
        // panel, which this edition keeps 96 wide.
        static const int kHudItems[] = {7, 8, 10, 11, 13, 28, 33, 34, 35, 42, 43, 44, 45, 46, 47, 48};
        for (const Pc34Item &item : pc34_graphics_items()) {
            if (std::find(std::begin(kHudItems), std::end(kHudItems), item.item) == std::end(kHudItems))
                continue;
            items[item.item] = fmtowns_library_picture((uint16_t)item.width, (uint16_t)item.height,
                                                       synthetic_picture_pixels(item));
        }
        Pc34Item spell = pc34_graphics_items()[9];
        spell.width = 96;
        items[9] = fmtowns_library_picture(96, (uint16_t)spell.height, synthetic_picture_pixels(spell));
        // The fixture's group of map 0 in its four views (front, side,
        // back, attack), where the library keeps a creature: 138 below the
        // PC's numbers, the PC synthetic pictures at their sizes, each
        // marked with its library number.
        const int first = kCreatureLibraryFirst + tk1_creature_aspects()[kGroupCreatureType].native_offset;
        for (int view = 0; view < 4; ++view) {
            Pc34Item item = pc34_graphics_items()[(size_t)(first + 138 + view)];
            item.item = first + view;
            items[first + view] = fmtowns_library_picture((uint16_t)item.width, (uint16_t)item.height,
                                                          synthetic_picture_pixels(item));
        }
    }
    f.graphics = gfxtest::legacy_file(items, false);
    f.dungeon = dungeon == FmtownsDungeon::Playable
                    ? make_synthetic_dungeon().builder().with_checksum()
                    : make_standard_dungeon().builder.with_checksum();
    const FmtownsLauncherFiles l = fmtowns_launcher_files();
    f.autoexec = l.autoexec;
    f.program = l.program;
    f.tmenu_exp = l.tmenu_exp;
    f.tmenu_icn = l.tmenu_icn;
    f.tmenu_inf = l.tmenu_inf;
    return f;
}

}  // namespace

const FmtownsEditionFiles &fmtowns_edition_files(FmtownsDungeon dungeon) {
    // Each built on its first use only: most tests never ask for the
    // playable one.
    if (dungeon == FmtownsDungeon::Playable) {
        static const FmtownsEditionFiles playable =
            build_fmtowns_edition_files(FmtownsDungeon::Playable);
        return playable;
    }
    static const FmtownsEditionFiles fixture = build_fmtowns_edition_files(FmtownsDungeon::Fixture);
    return fixture;
}

bool write_fmtowns_edition(const std::string &folder, FmtownsDungeon dungeon) {
    std::error_code ec;
    std::filesystem::create_directories(folder + "/DATA", ec);
    if (ec) return false;
    const FmtownsEditionFiles &f = fmtowns_edition_files(dungeon);
    auto put = [&](const std::string &name, const Bytes &b) {
        return write_file(folder + "/" + name, std::string(b.begin(), b.end()));
    };
    return put("DATA/GRAPHICS.DAT", f.graphics) && put("DATA/DUNGEON.DAT", f.dungeon) &&
           put("AUTOEXEC.BAT", f.autoexec) && put("ETK.EXP", f.program) && put("TMENU.EXP", f.tmenu_exp) &&
           put("TMENU.ICN", f.tmenu_icn) && put("TMENU.INF", f.tmenu_inf);
}

std::string fmtowns_edition_catalogue_text(FmtownsDungeon dungeon) {
    const FmtownsEditionFiles &f = fmtowns_edition_files(dungeon);
    return "edition tk1 fmtowns-en " + md5_hex(f.graphics) + "\n" + "required tk1 dungeon " + md5_hex(f.dungeon) +
           "\n" +
           "gameview tk1-fmtowns-en-dungeon.1 " + md5_hex(f.dungeon) + "\n" + "digest tk1-fmtowns-en-dungeon " +
           md5_hex(f.dungeon) + "\n" +
           "digest tk1-fmtowns-autoexec " + md5_hex(f.autoexec) + "\n" +
           "digest tk1-fmtowns-english-program " + md5_hex(f.program) + "\n" +
           "digest tk1-fmtowns-tmenu-exp " + md5_hex(f.tmenu_exp) + "\n" +
           "digest tk1-fmtowns-tmenu-icn " + md5_hex(f.tmenu_icn) + "\n" +
           "digest tk1-fmtowns-tmenu-inf " + md5_hex(f.tmenu_inf) + "\n";
}

}  // namespace gktest
