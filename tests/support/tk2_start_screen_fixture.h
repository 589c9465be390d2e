// A title C boot profile whose graphics data holds what the start screen
// looks for: the title (5, 0, 4) and menu (5, 0, 1) pictures (the title also
// in its raw 64,000-byte form when asked), the interface rects of the menu's
// buttons (407, 409) and of the auxiliary layout (411, 434, 2), the
// interface palette, the HUD probe's portraits, tables and scene images,
// and spell entries of class 2 with their seven values and names. Each
// part can be left out or spoilt to show what the start screen does without
// it. The save folder is a temporary folder of the fixture's own.
//
//   gktest::Tk2StartScreenFixture f;   // everything present
//   f.spell_name = false;              // a spell without its name
//   ASSERT_TRUE(f.build());
//   tk2_v1_boot_startup_launch_from_runtime_state(f.profile.get(), ...);
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/tk2_graphics_writer.h"
#include "support/tk2_pointer_fixture.h"
#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/startup/tk2_v1_boot_profile.h"

namespace gktest {

struct Tk2StartScreenFixture {
    int edition = 0;
    std::vector<Tk2PlacedRect> rects = {{407, 100, 100, 80, 20}, {409, 100, 140, 80, 20},
                                        {411, 10, 10, 30, 10},   {434, 10, 30, 30, 10},
                                        {2, 10, 50, 30, 10}};
    bool title = true, menu = true, raw_title = false;
    bool hud = true;        // portraits, interface tables and scene images
    bool palette = true;
    bool spell_name = true;  // spell 3's name text
    std::vector<uint8_t> rect14;  // (1, 0, type 7, sub 10) when not empty
    std::vector<uint8_t> song;    // music 0 (4, 0, type 3, sub 0) when not empty

    TempDir saves;
    std::unique_ptr<Tk2BootProfile> profile;

    // Title pixels vary by row and column so that a wrong copy shows.
    static uint8_t title_pixel(int x, int y) { return (uint8_t)(16 + ((x + 3 * y) % 200)); }
    static uint8_t menu_pixel(int x, int y) { return (uint8_t)(1 + ((2 * x + y) % 100)); }

    bool build() {
        Tk2GraphicsWriter w(5, false);
        w.add({1, 0, 4, 0}, tk2_pointer_rect_table(rects));
        if (title) w.add_image8(5, 0, 4, 320, 200, picture(title_pixel));
        if (raw_title) w.add({5, 0, 7, 4}, picture(title_pixel));
        if (menu) w.add_image8(5, 0, 1, 320, 200, picture(menu_pixel));
        if (palette || hud) {
            std::vector<uint8_t> rgb(768);
            for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = (uint8_t)i;
            std::vector<uint8_t> map(16);
            for (int i = 0; i < 16; ++i) map[(size_t)i] = (uint8_t)i;
            w.add_palette256(1, 0, 254, rgb, map);
        }
        if (hud) {
            const std::vector<uint8_t> small(16, 7);
            for (int n = 0; n < 4; ++n) w.add_image8(22, (uint8_t)n, 0, 4, 4, small);
            w.add({1, 0, 7, 0}, std::vector<uint8_t>(768, 1));
            w.add({1, 0, 7, 2}, std::vector<uint8_t>(32, 2));
            w.add({1, 0, 6, 0}, std::vector<uint8_t>(24, 3));
            w.add_image8(8, 0, 0, 4, 4, small);
            w.add_image8(8, 0, 1, 4, 4, small);
        }
        for (int id : {3, 9}) {
            for (int kind = 1; kind <= 7; ++kind)
                w.add_word(2, (uint8_t)id, (uint8_t)kind, (uint16_t)(id * 16 + kind));
            if (spell_name || id != 3) w.add_text(2, (uint8_t)id, 24, id == 3 ? "LIGHT" : "WARD");
        }
        if (!rect14.empty()) w.add({1, 0, 7, 10}, rect14);
        if (!song.empty()) w.add({4, 0, 3, 0}, song);
        const std::vector<uint8_t> bytes = w.bytes();
        profile = std::make_unique<Tk2BootProfile>();
        std::memset(profile.get(), 0, sizeof *profile);
        profile->edition = edition;
        profile->graphics_owner = tk2_v1_boot_graphics_load_from_buffer(bytes.data(), bytes.size());
        if (profile->graphics_owner) profile->graphics = &profile->graphics_owner->loader;
        std::snprintf(profile->save_folder, sizeof profile->save_folder, "%s", saves.path().c_str());
        return profile->graphics_owner != nullptr;
    }
    ~Tk2StartScreenFixture() {
        if (profile) tk2_v1_boot_graphics_free(profile->graphics_owner);
    }

    static std::vector<uint8_t> picture(uint8_t (*pixel)(int, int)) {
        std::vector<uint8_t> p(64000);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) p[(size_t)(y * 320 + x)] = pixel(x, y);
        return p;
    }
};

}  // namespace gktest
