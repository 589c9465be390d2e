#include "tk2_frame_graphics.h"

#include <cstdint>
#include <vector>

#include "tk2_graphics_writer.h"
#include "tk2_hud_graphics.h"

namespace gktest {

namespace {

// The interface font (1, 0, 7, 0): row k of character c at k * 128 + c,
// bits 4, 2 and 0 its three columns. Every printable character is a box.
std::vector<uint8_t> font() {
    std::vector<uint8_t> f(6 * 128, 0);
    for (int c = 33; c < 127; ++c)
        for (int k = 0; k < 5; ++k) f[(size_t)(k * 128 + c)] = (uint8_t)(k == 0 || k == 4 ? 0x15 : 0x11);
    return f;
}

}  // namespace

bool tk2_add_frame_graphics(Tk2GraphicsWriter &g, int version,
                            const std::vector<Tk2RectRow> &more_rects, bool big_endian, bool amiga) {
    if (version != 4 && version != 5) return false;
    Tk2SceneGraphics scene;
    scene.version = version;
    // Rect 7 puts the back buffer's view at the top left of the screen.
    scene.view_x = 0;
    scene.view_y = 0;
    scene.view_walls = true;
    scene.wall_subs = Tk2SceneGraphics::standing_walls();
    for (int sub : Tk2SceneGraphics::flipped_walls()) scene.wall_subs.push_back(sub);
    Tk2HudGraphics hud;
    hud.variant = version == 4 ? Tk2HudGraphics::fmtowns
                  : amiga      ? Tk2HudGraphics::amiga
                               : Tk2HudGraphics::source;
    hud.click_table_layout = true;
    std::vector<Tk2RectRow> rows = scene.rect_rows();
    for (const Tk2RectRow &r : hud.rect_rows()) rows.push_back(r);
    rows.insert(rows.end(), more_rects.begin(), more_rects.end());
    g.add({1, 0, 4, 0}, tk2_rect_table(rows, big_endian));
    g.add({1, 0, 7, 0}, font());
    scene.write_parts(g, {0, 1, 2, 3});
    hud.write_parts(g);
    return true;
}

}  // namespace gktest
