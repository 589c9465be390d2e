#include "debug_panels_m11.h"

#include "tk1_item_aspects.h"
#include "viewport_cell_m11.h"

namespace {

bool valid(const M11ViewportCell *cell) { return cell && cell->sampled; }
int32_t contacts(const M11ViewportCell &c) { return c.summary.creature_groups; }
bool dangers(const M11ViewportCell &c) { return c.summary.projectiles > 0 || c.summary.explosions > 0; }
bool interactions(const M11ViewportCell &c) {
    return c.summary.floor_items > 0 || c.summary.sensors > 0 || c.summary.text_strings > 0;
}
bool open_square(const M11ViewportCell &c) { return TK1_V1_Viewport_SquareIsOpenPc34Compat(c.square_byte) != 0; }

}  // namespace

uint8_t m11_focus_color(const M11ViewportCell *cell) {
    static const uint8_t kByKind[6] = {7, 7, 10, 10, 7, 10};
    if (!valid(cell)) return 12;
    if (contacts(*cell) > 0 || dangers(*cell)) return 9;
    if (cell->element == 4 && !open_square(*cell)) return 11;
    if (interactions(*cell)) return 4;
    return cell->element >= 0 && cell->element <= 5 ? kByKind[cell->element] : 7;
}

const char *m11_focus_word(const M11ViewportCell *cell) {
    if (!valid(cell)) return "VOID";
    if (contacts(*cell) > 0) return "CONTACT";
    if (dangers(*cell)) return "DANGER";
    if (cell->element == 2 || cell->element == 3 || cell->element == 5) return "HAZARD";
    if (cell->element == 4) return open_square(*cell) ? "ENTRY" : "BARRIER";
    if (interactions(*cell)) return "INTERACT";
    return open_square(*cell) ? "CLEAR" : "STONE";
}
