// A title C viewport over a 320 x 200 target (filled with k_untouched)
// drawing from a Tk2HudOwner's graphics, with an interface palette sending
// c to 200 + c, a text palette sending c to 100 + c, a font whose glyph rows
// light their first and last column, and the archive's HUD layout; and a
// party state with every HUD flag a champion can carry.
#pragma once
#include <cstring>
#include <memory>
#include <vector>

#include "support/tk2_hud_graphics.h"
#include "tk2/view/tk2_v1_asset_fetch.h"
#include "tk2/view/tk2_v1_hud_passes.h"
#include "tk2/view/tk2_v1_interface_tables.h"
#include "tk2/view/tk2_v1_viewport.h"

namespace gktest {

inline constexpr uint8_t k_untouched = 0xEE;

inline Tk2HudPartyState hud_party(int count) {
    Tk2HudPartyState s{};
    s.champion_count = count;
    s.panes_shown = 1;
    s.fmtowns_panes_shown = 1;
    for (int i = 0; i < count; ++i) {
        Tk2HudChampion &c = s.champions[i];
        c.present = 1;
        c.portrait = (uint8_t)i;
        c.portrait_shown = c.pane_shown = c.bars_valid = c.bar_colour_valid = 1;
        c.pane_lit = c.alive = 1;
        c.bars[0] = 50, c.bars[1] = 100, c.bars[2] = 20;
        c.bar_colour = 9;
        std::memcpy(c.name, "HERO", 5);
        c.fmtowns_display1 = c.fmtowns_display2 = c.fmtowns_display3 = 1;
        c.fmtowns_position = (uint8_t)i;
        c.fmtowns_figure_present = 1;
        c.fmtowns_figure_direction = (uint8_t)i;
        c.amiga_figure_shown = c.amiga_direction_valid = 1;
        c.amiga_position = (uint8_t)i;
        c.amiga_figure_direction = (uint8_t)i;
    }
    return s;
}

// A viewport over a 320 x 200 target filled with k_untouched, drawing from
// the owner's graphics.
struct Screen {
    std::unique_ptr<Tk2HudOwner> owner;
    std::vector<uint8_t> target = std::vector<uint8_t>(320 * 200, k_untouched);
    std::unique_ptr<Tk2Viewport> v = std::make_unique<Tk2Viewport>();
    Tk2InterfaceHudLayout layout{};
    uint8_t font[768];
    uint8_t interface_map[16], text_map[16];

    explicit Screen(const Tk2HudGraphics &g, int edition)
        : owner(std::make_unique<Tk2HudOwner>(g, edition)) {
        tk2_v1_viewport_init(v.get(), target.data(), 320);
        tk2_v1_viewport_set_boot_profile(v.get(), &owner->profile);
        tk2_v1_viewport_set_asset_provider(v.get(), tk2_v1_boot_viewport_asset_fetch,
                                           &owner->profile);
        tk2_v1_viewport_set_asset_palette_provider(
            v.get(), tk2_v1_boot_viewport_asset_palette_fetch, &owner->profile);
        for (int c = 0; c < 16; ++c) interface_map[c] = (uint8_t)(200 + c);
        for (int c = 0; c < 16; ++c) text_map[c] = (uint8_t)(100 + c);
        tk2_v1_viewport_set_gdat_interface_palette(v.get(), 1, 7, interface_map);
        tk2_v1_viewport_set_gdat_interface_text_palette(v.get(), 1, 8, text_map);
        // Every glyph row lights its first and last column.
        std::memset(font, 0x11, sizeof font);
        tk2_v1_viewport_set_gdat_interface_font(v.get(), font, sizeof font);
        if (tk2_v1_boot_interface_hud_layout(&owner->profile, &layout))
            tk2_v1_viewport_set_gdat_interface_hud_layout(v.get(), &layout);
    }
    void source_mode() {
        tk2_v1_viewport_set_asset_loader(v.get(), owner->loader());
        tk2_v1_viewport_set_source_materials_required(v.get(), 1);
    }
    uint8_t at(int x, int y) const { return target[(size_t)y * 320 + x]; }
    int changed_in(int x0, int y0, int w, int h) const {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) n += at(x, y) != k_untouched;
        return n;
    }
};

}  // namespace gktest
