#include "support/tk2_frame_graphics.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "support/tk2_graphics_writer.h"
#include "support/tk2_hud_graphics.h"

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

// The scene graphics' action table with a fourth ramp: colours 0-15 at
// levels 0, 4, ..., 60, each colour darkening towards colour 0.
std::vector<uint8_t> sixteen_colour_action_table() {
    std::vector<uint8_t> b = Tk2SceneGraphics::action_table_bytes();
    const size_t ramps = b[0];
    size_t levels = 0;
    for (size_t r = 0; r < ramps; ++r) levels += b[1 + r];
    const size_t index_at = 1 + ramps + 2 * levels;
    std::vector<uint8_t> index(b.begin() + (std::ptrdiff_t)index_at, b.end());
    std::vector<uint8_t> out(b.begin() + 1, b.begin() + (std::ptrdiff_t)(1 + ramps));
    out.insert(out.begin(), (uint8_t)(ramps + 1));
    out.push_back(16);
    out.insert(out.end(), b.begin() + (std::ptrdiff_t)(1 + ramps), b.begin() + (std::ptrdiff_t)index_at);
    for (int c = 0; c < 16; ++c) out.push_back((uint8_t)(4 * c));
    for (int c = 0; c < 16; ++c) out.push_back((uint8_t)c);
    for (int c = 0; c < 16; ++c) index[(size_t)(2 * c)] = (uint8_t)ramps, index[(size_t)(2 * c + 1)] = (uint8_t)c;
    out.insert(out.end(), index.begin(), index.end());
    return out;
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
    // The 16-colour forms' pictures use screen colours 0-15: their action
    // table gives those colours a ramp of their own, so that a lit plane
    // keeps its colours rather than all falling to one.
    const bool sixteen = version == 4 || amiga;
    scene.action_table = !sixteen;
    scene.wall_subs = Tk2SceneGraphics::standing_walls();
    for (int sub : Tk2SceneGraphics::flipped_walls()) scene.wall_subs.push_back(sub);
    Tk2HudGraphics hud;
    hud.variant = version == 4 ? Tk2HudGraphics::fmtowns
                  : amiga      ? Tk2HudGraphics::amiga
                               : Tk2HudGraphics::source;
    hud.click_table_layout = true;
    std::vector<Tk2RectRow> rows = scene.rect_rows();
    for (const Tk2RectRow &r : hud.rect_rows()) rows.push_back(r);
    // The view's four floor cells (760-763, in the view): the party's own
    // square's two in the bottom row, left then right, the square in
    // front's right then left above them.
    const int16_t cells[4][4] = {{0, 112, 112, 24}, {112, 112, 112, 24}, {112, 84, 112, 28}, {0, 84, 112, 28}};
    for (int c = 0; c < 4; ++c) {
        rows.push_back({(uint16_t)(760 + c), 1, (uint16_t)(1760 + c), cells[c][0], cells[c][1]});
        rows.push_back({(uint16_t)(1760 + c), 9, 0, cells[c][2], cells[c][3]});
    }
    rows.insert(rows.end(), more_rects.begin(), more_rects.end());
    g.add({1, 0, 4, 0}, tk2_rect_table(rows, big_endian));
    g.add({1, 0, 7, 0}, font());
    scene.write_parts(g, {0, 1, 2, 3});
    if (sixteen) g.add({1, 0, 7, 2}, sixteen_colour_action_table());
    hud.write_parts(g);
    return true;
}

}  // namespace gktest
