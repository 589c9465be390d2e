/*
 * Lays out the HUD in 320 by 200 screen coordinates without drawing anything. The first builder
 * clears the plan and sets the bars, the box and the buttons; unless the compact form is asked
 * for, it goes on to the side column and four empty party panels. The party variant runs that
 * builder first and then fills the panels from the champions, working from the frames already in
 * place.
 */
#include "tk2/view/tk2_v1_hud_chrome.h"

#include <cstring>

#include "tk2/view/tk2_v1_viewport.h"

namespace {

Tk2HudRect rect(int32_t x, int32_t y, int32_t w, int32_t h) { return Tk2HudRect{x, y, w, h}; }

void fill_panel(Tk2HudChromePanel *p, const Tk2HudChampion &c, int active) {
    p->present = 1;
    p->active = active;
    // Values above 100 are cut to 100, so a filled part can't grow past its outline.
    for (int b = 0; b < 3; ++b) p->bars[b] = c.bars[b] > 100 ? 100 : c.bars[b];
    // A colour above 15 is treated like a missing one: colour_valid keeps the 0 from the plan's
    // memset.
    if (c.bar_colour_valid && c.bar_colour <= 15) {
        p->colour = c.bar_colour;
        p->colour_valid = 1;
    }
    p->portrait = c.portrait;
    p->portrait_shown = c.portrait_shown;
    p->bars_valid = c.bars_valid;
    // The name may use all eight bytes with no terminator, hence the ninth byte set to zero.
    memcpy(p->status, c.name, 8);
    p->status[8] = 0;
    const int32_t x = p->frame.x, y = p->frame.y;
    p->marker = rect(x + 2, y + 3, 3, 3);
    p->portrait_rect = rect(x + 4, y + 4, 18, 18);
    int n = 0;
    while (n < 8 && p->status[n]) ++n;
    // Three pixels per character: a five-letter name gets a rect 15 wide, an empty name one of no
    // size.
    p->status_rect = n ? rect(x + 26, y + 2, 3 * n, 6) : rect(x + 26, y + 2, 0, 0);
    for (int b = 0; b < 3; ++b) {
        Tk2HudChromeBar &bar = p->bar[b];
        bar.outline = rect(x + 26, y + 9 + 5 * b, 34, 3);
        bar.filled = bar.outline;
        // The original also knew upright bars; with the fixed 34-pixel
        // outline only the horizontal branch is ever taken.
        if (bar.outline.width <= 2)
            bar.filled.height = (int32_t)(((uint32_t)p->bars[b] * 1968u) >> 16);
        else
            bar.filled.width = p->bars[b] * bar.outline.width / 100;
    }
}

}  // namespace

int tk2_v1_viewport_build_hud_chrome_plan(int compact, Tk2HudChromePlan *out) {
    if (!out) return 0;
    memset(out, 0, sizeof *out);
    out->compact = compact ? 1 : 0;
    out->top_bar = rect(0, 0, 320, 28);
    out->top_line = rect(0, 28, 320, 1);
    out->bottom_bar = rect(0, 172, 320, 28);
    out->bottom_line = rect(0, 171, 320, 1);
    out->box = rect(280, 176, 36, 16);
    out->box_inset = rect(282, 178, 12, 12);
    out->box_mark = rect(296, 179, 14, 7);
    out->top_bar_image = tk2_v1_viewport_hud_core_graphic_index(2);
    out->bottom_bar_image = tk2_v1_viewport_hud_core_graphic_index(10);
    out->box_image = tk2_v1_viewport_hud_core_graphic_index(9);
    for (int k = 0; k < 5; ++k) {
        out->button_frame[k] = rect(20 + 50 * k, 178, 20, 16);
        out->button_icon[k] = rect(22 + 50 * k, 180, 16, 12);
        out->button_image[k] = tk2_v1_viewport_hud_action_icon_graphic_index(k);
    }
    out->button_count = 5;
    // A compact plan ends here with panel_count still 0, so loops over the panels do nothing.
    if (out->compact) return 1;
    out->side_panel_image = tk2_v1_viewport_hud_core_graphic_index(7);
    out->column[0] = rect(240, 28, 1, 144);
    out->column[1] = rect(241, 28, 1, 144);
    out->column[2] = rect(242, 28, 78, 144);
    out->panel_count = 4;
    for (int i = 0; i < 4; ++i) {
        out->panels[i].frame = rect(244, 30 + 36 * i, 68, 28);
        out->panels[i].inner = rect(246, 32 + 36 * i, 68, 22);
    }
    return 1;
}

int tk2_v1_viewport_build_hud_chrome_plan_for_party(int compact, const Tk2HudPartyState *state,
                                                    Tk2HudChromePlan *out) {
    const int result = tk2_v1_viewport_build_hud_chrome_plan(compact, out);
    if (!result || !state || out->compact) return result;
    for (int i = 0; i < out->panel_count && i <= 3; ++i) {
        if (i >= state->champion_count) break;
        const Tk2HudChampion &c = state->champions[i];
        // An absent champion leaves its panel with a frame but present 0; later champions keep
        // their own slots and don't move up.
        if (!c.present) continue;
        fill_panel(&out->panels[i], c, c.leader || i == state->leader ? 1 : 0);
    }
    return result;
}
