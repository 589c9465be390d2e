// A title C graphics file laid out for the screen around the dungeon view,
// in the four HUD variants the editions tell apart: little-endian version 5
// with the source movement arrows, Macintosh big-endian, Amiga big-endian
// with its physical 16-colour palette and IMG3 figure strips, and FM Towns
// version 4 with squad figures, hands, hand-item sheets and its own rects.
// Every variant carries the bars, box and side panel, portraits with the
// fallback portrait, status panes, arrows, the hand-action images, the HUD
// rects (arrows 40-45, 79-94, panes 161-164, names 165-168, portraits
// 173-176, bars 193-204), the dialogue box with its two texts and its rects
// (4, 450, 453, 466, 467), and a coin for the money box.
//
//   gktest::Tk2HudGraphics g;                 // version 5, little-endian
//   g.variant = gktest::Tk2HudGraphics::fmtowns;
//   std::vector<uint8_t> file = g.bytes();
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/tk2_scene_graphics.h"

namespace gktest {

struct Tk2HudGraphics {
    enum Variant { source, macintosh, amiga, fmtowns };
    Variant variant = source;
    // Portraits (22, n, 0) written; others fall back to (21, 254, 254).
    std::vector<int> portraits = {0, 1, 2, 3};
    bool fallback_portrait = true;
    int strip_width = 136;      // figure strips (1, 6, champion)
    int bar_layout_width = 68;  // bar rects 193-204 in 640 x 400 units
    int bar_layout_height = 4;
    int missing_arrow = -1;  // an arrow image (1, 3, 2 + 2i) left out
    // The screen as the program's click table has it, for a whole running
    // frame: the arrows in two rows right of the view (turn left, forward,
    // turn right over step left, back, step right; rects 40 and 42 where
    // the table answers them), the party panel's four slots above them,
    // and the action hands' click rects 112-119 on the hands' pictures
    // (74-77 and 70-73); the Amiga's arrows keep to the bottom row, clear
    // of the side panel it draws after them. Otherwise the arrows lie in a
    // row at the bottom and the hands have no click rects.
    bool click_table_layout = false;
    // The dialogue texts as plain text; stored transformed when the global
    // flags' bit 3 is set.
    std::string first_text = "SAVE GAME.", second_text = "PICK A SLOT";
    bool transformed_texts = false;
    // Raw text entries instead of the plain texts (stored as given).
    std::vector<uint8_t> first_raw, second_raw;

    // The top bar image: 8 x 4 with these colours per column (10 is the
    // transparent colour).
    static const uint8_t k_bar_columns[8];
    // Colour maps: HUD images send colour c to 32 + c (10 stays 10).
    static std::vector<uint8_t> hud_map();
    // Pixel (x, y) of the other HUD images: (x + 2 y) mod 16, 10 made 11.
    static uint8_t pixel(int x, int y);
    // The coin for the money box: (16, 3, 1), 6 x 5.
    static constexpr int k_coin_category = 16, k_coin_index = 3, k_coin_sub = 1;
    // The graphics set whose FM Towns side panel (8, set, 245) is written.
    static constexpr int k_graphics_set = 1;

    std::vector<uint8_t> bytes() const;
    // The same in parts, for a file that holds more: the rect rows, and
    // every other entry written into `w` (of the variant's version and
    // byte order; the global flags are left to its owner).
    std::vector<Tk2RectRow> rect_rows() const;
    void write_parts(Tk2GraphicsWriter &w) const;
};

}  // namespace gktest

#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/startup/tk2_v1_boot_profile.h"

namespace gktest {

// A boot profile owning the graphics of a Tk2HudGraphics for an edition
// kind (0 PC, 3 FM Towns, 4 Macintosh, 6 Amiga, ...).
struct Tk2HudOwner {
    Tk2BootProfile profile{};
    Tk2HudOwner(const Tk2HudGraphics &g, int edition) {
        tk2_v1_boot_profile_init(&profile);
        profile.edition = edition;
        const std::vector<uint8_t> file = g.bytes();
        profile.graphics_owner = tk2_v1_boot_graphics_load_from_buffer(file.data(), file.size());
        if (profile.graphics_owner) profile.graphics = &profile.graphics_owner->loader;
    }
    ~Tk2HudOwner() { tk2_v1_boot_graphics_free(profile.graphics_owner); }
    Tk2HudOwner(const Tk2HudOwner &) = delete;
    Tk2HudOwner &operator=(const Tk2HudOwner &) = delete;
    const Tk2GdatLoader *loader() const { return profile.graphics; }
};

}  // namespace gktest
