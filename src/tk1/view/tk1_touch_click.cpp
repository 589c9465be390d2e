/*
 * Maps pointer positions to game commands through one table of rectangles. Window points are first
 * scaled back to the 320x200 screen or the 224x136 viewport, then looked up in one of two ways.
 * The hit tests mostly take the smallest rectangle containing the point, while screen dispatch
 * walks two fixed priority lists and takes the first match. Both can give different answers for
 * the same point. The only data the functions share is constant, so calls do not depend on each
 * other's order.
 */
#include "tk1/view/tk1_touch_click.h"

#include <cstddef>

namespace {

// Buttons are bits and may be combined: a value of 3 matches both left and right zones.
constexpr int32_t kRight = 1, kLeft = 2;
// Screen zones are measured on the 320x200 picture, viewport zones from the viewport's own top
// left corner. The two kinds overlap numerically, so the mode must be compared before the
// coordinates.
constexpr int32_t kScreen = 1, kViewport = 2;
// Distance from a viewport row to the same row on the screen: viewport y 2 is screen y 35. The
// viewport starts at screen x 0, so x needs no shift.
constexpr int32_t kViewportTop = 33;

constexpr const char *kEvidence = "COMMAND.C mouse input lists: primary interface, secondary movement, "
                                  "inventory, chest and panel zones";

// Each row gives command, zone, mode, buttons, x, y, width, height, name and evidence. Row order
// matters where areas are equal: the two right-button zones of 320x200 tie, and
// "inventory.toggle_leader" wins over "inventory.close_right" because it comes first. The same
// zone may serve two commands, such as 151 with command 7 on the right button and 12 on the left.
const TouchClickZone kTouchClickZones[] = {
    {1, 68, 1, kLeft, 234, 125, 28, 21, "movement.turn_left", kEvidence},
    {3, 70, 1, kLeft, 263, 125, 27, 21, "movement.forward", kEvidence},
    {2, 69, 1, kLeft, 291, 125, 28, 21, "movement.turn_right", kEvidence},
    {6, 73, 1, kLeft, 234, 147, 28, 21, "movement.left", kEvidence},
    {5, 72, 1, kLeft, 263, 147, 27, 21, "movement.backward", kEvidence},
    {4, 71, 1, kLeft, 291, 147, 28, 21, "movement.right", kEvidence},
    {80, 7, 1, kLeft, 0, 33, 224, 136, "viewport.dungeon", kEvidence},
    {83, 2, 1, kRight, 0, 0, 320, 200, "inventory.toggle_leader", kEvidence},
    {7, 151, 1, kRight, 0, 0, 67, 29, "champion0.toggle_box", kEvidence},
    {8, 152, 1, kRight, 69, 0, 67, 29, "champion1.toggle_box", kEvidence},
    {9, 153, 1, kRight, 138, 0, 67, 29, "champion2.toggle_box", kEvidence},
    {10, 154, 1, kRight, 207, 0, 67, 29, "champion3.toggle_box", kEvidence},
    {100, 13, 1, kLeft, 233, 42, 87, 33, "spell.parent", kEvidence},
    {111, 11, 1, kLeft, 233, 77, 87, 45, "action.parent", kEvidence},
    {112, 98, 1, kLeft, 285, 77, 35, 7, "action.pass", kEvidence},
    {113, 82, 1, kLeft, 234, 86, 85, 11, "action.row0", kEvidence},
    {114, 83, 1, kLeft, 234, 98, 85, 11, "action.row1", kEvidence},
    {115, 84, 1, kLeft, 234, 110, 85, 11, "action.row2", kEvidence},
    {116, 89, 1, kLeft, 233, 86, 20, 35, "action.icon0", kEvidence},
    {117, 90, 1, kLeft, 255, 86, 20, 35, "action.icon1", kEvidence},
    {118, 91, 1, kLeft, 277, 86, 20, 35, "action.icon2", kEvidence},
    {119, 92, 1, kLeft, 299, 86, 20, 35, "action.icon3", kEvidence},
    {109, 221, 1, kLeft, 233, 42, 87, 8, "spell.caster", kEvidence},
    {101, 245, 1, kLeft, 235, 51, 13, 11, "spell.symbol1", kEvidence},
    {102, 246, 1, kLeft, 249, 51, 13, 11, "spell.symbol2", kEvidence},
    {103, 247, 1, kLeft, 263, 51, 13, 11, "spell.symbol3", kEvidence},
    {104, 248, 1, kLeft, 277, 51, 13, 11, "spell.symbol4", kEvidence},
    {105, 249, 1, kLeft, 291, 51, 13, 11, "spell.symbol5", kEvidence},
    {106, 250, 1, kLeft, 305, 51, 13, 11, "spell.symbol6", kEvidence},
    {108, 252, 1, kLeft, 234, 63, 70, 11, "spell.cast", kEvidence},
    {107, 254, 1, kLeft, 305, 63, 14, 11, "spell.recant", kEvidence},
    {16, 159, 1, kLeft, 0, 0, 43, 7, "champion0.name", kEvidence},
    {17, 160, 1, kLeft, 69, 0, 43, 7, "champion1.name", kEvidence},
    {18, 161, 1, kLeft, 138, 0, 43, 7, "champion2.name", kEvidence},
    {19, 162, 1, kLeft, 207, 0, 43, 7, "champion3.name", kEvidence},
    {20, 211, 1, kLeft, 4, 10, 16, 16, "champion0.ready_hand", kEvidence},
    {21, 212, 1, kLeft, 24, 10, 16, 16, "champion0.action_hand", kEvidence},
    {22, 213, 1, kLeft, 73, 10, 16, 16, "champion1.ready_hand", kEvidence},
    {23, 214, 1, kLeft, 93, 10, 16, 16, "champion1.action_hand", kEvidence},
    {24, 215, 1, kLeft, 142, 10, 16, 16, "champion2.ready_hand", kEvidence},
    {25, 216, 1, kLeft, 162, 10, 16, 16, "champion2.action_hand", kEvidence},
    {26, 217, 1, kLeft, 211, 10, 16, 16, "champion3.ready_hand", kEvidence},
    {27, 218, 1, kLeft, 231, 10, 16, 16, "champion3.action_hand", kEvidence},
    {11, 2, 1, kRight, 0, 0, 320, 200, "inventory.close_right", kEvidence},
    {140, 562, 2, kLeft, 179, 2, 11, 11, "inventory.save", kEvidence},
    {145, 564, 2, kLeft, 190, 2, 19, 11, "inventory.rest", kEvidence},
    {11, 566, 2, kLeft, 209, 2, 11, 11, "inventory.close_icon", kEvidence},
    {141, 568, 2, kLeft, 168, 3, 9, 9, "inventory.music", kEvidence},
    {28, 507, 2, kLeft, 6, 53, 16, 16, "inventory.ready_hand", kEvidence},
    {29, 508, 2, kLeft, 62, 53, 16, 16, "inventory.action_hand", kEvidence},
    {30, 509, 2, kLeft, 34, 26, 16, 16, "inventory.head", kEvidence},
    {31, 510, 2, kLeft, 34, 46, 16, 16, "inventory.torso", kEvidence},
    {32, 511, 2, kLeft, 34, 66, 16, 16, "inventory.legs", kEvidence},
    {33, 512, 2, kLeft, 34, 86, 16, 16, "inventory.feet", kEvidence},
    {34, 513, 2, kLeft, 6, 90, 16, 16, "inventory.pouch_2", kEvidence},
    {35, 514, 2, kLeft, 79, 73, 16, 16, "inventory.quiver_line2_1", kEvidence},
    {36, 515, 2, kLeft, 62, 90, 16, 16, "inventory.quiver_line1_2", kEvidence},
    {37, 516, 2, kLeft, 79, 90, 16, 16, "inventory.quiver_line2_2", kEvidence},
    {38, 517, 2, kLeft, 6, 33, 16, 16, "inventory.neck", kEvidence},
    {39, 518, 2, kLeft, 6, 73, 16, 16, "inventory.pouch_1", kEvidence},
    {40, 519, 2, kLeft, 62, 73, 16, 16, "inventory.quiver_line1_1", kEvidence},
    {41, 520, 2, kLeft, 66, 33, 16, 16, "inventory.backpack_line1_1", kEvidence},
    {42, 521, 2, kLeft, 83, 16, 16, 16, "inventory.backpack_line2_2", kEvidence},
    {43, 522, 2, kLeft, 100, 16, 16, 16, "inventory.backpack_line2_3", kEvidence},
    {44, 523, 2, kLeft, 117, 16, 16, 16, "inventory.backpack_line2_4", kEvidence},
    {45, 524, 2, kLeft, 134, 16, 16, 16, "inventory.backpack_line2_5", kEvidence},
    {46, 525, 2, kLeft, 151, 16, 16, 16, "inventory.backpack_line2_6", kEvidence},
    {47, 526, 2, kLeft, 168, 16, 16, 16, "inventory.backpack_line2_7", kEvidence},
    {48, 527, 2, kLeft, 185, 16, 16, 16, "inventory.backpack_line2_8", kEvidence},
    {49, 528, 2, kLeft, 202, 16, 16, 16, "inventory.backpack_line2_9", kEvidence},
    {50, 529, 2, kLeft, 83, 33, 16, 16, "inventory.backpack_line1_2", kEvidence},
    {51, 530, 2, kLeft, 100, 33, 16, 16, "inventory.backpack_line1_3", kEvidence},
    {52, 531, 2, kLeft, 117, 33, 16, 16, "inventory.backpack_line1_4", kEvidence},
    {53, 532, 2, kLeft, 134, 33, 16, 16, "inventory.backpack_line1_5", kEvidence},
    {54, 533, 2, kLeft, 151, 33, 16, 16, "inventory.backpack_line1_6", kEvidence},
    {55, 534, 2, kLeft, 168, 33, 16, 16, "inventory.backpack_line1_7", kEvidence},
    {56, 535, 2, kLeft, 185, 33, 16, 16, "inventory.backpack_line1_8", kEvidence},
    {57, 536, 2, kLeft, 202, 33, 16, 16, "inventory.backpack_line1_9", kEvidence},
    {58, 537, 2, kLeft, 117, 59, 16, 16, "inventory.chest_1", kEvidence},
    {59, 538, 2, kLeft, 106, 76, 16, 16, "inventory.chest_2", kEvidence},
    {60, 539, 2, kLeft, 111, 93, 16, 16, "inventory.chest_3", kEvidence},
    {61, 540, 2, kLeft, 128, 98, 16, 16, "inventory.chest_4", kEvidence},
    {62, 541, 2, kLeft, 145, 101, 16, 16, "inventory.chest_5", kEvidence},
    {63, 542, 2, kLeft, 162, 103, 16, 16, "inventory.chest_6", kEvidence},
    {64, 543, 2, kLeft, 179, 104, 16, 16, "inventory.chest_7", kEvidence},
    {65, 544, 2, kLeft, 196, 105, 16, 16, "inventory.chest_8", kEvidence},
    {70, 545, 2, kLeft, 56, 13, 16, 16, "inventory.mouth", kEvidence},
    {71, 546, 2, kLeft, 12, 13, 16, 16, "inventory.eye", kEvidence},
    {160, 570, 2, kLeft, 104, 53, 55, 57, "panel.resurrect", kEvidence},
    {161, 571, 2, kLeft, 163, 53, 55, 57, "panel.reincarnate", kEvidence},
    {162, 573, 2, kLeft, 104, 113, 114, 11, "panel.cancel", kEvidence},
    {7, 187, 1, kLeft, 43, 0, 24, 29, "champion0.bar_graphs_toggle", kEvidence},
    {8, 188, 1, kLeft, 112, 0, 24, 29, "champion1.bar_graphs_toggle", kEvidence},
    {9, 189, 1, kLeft, 181, 0, 24, 29, "champion2.bar_graphs_toggle", kEvidence},
    {10, 190, 1, kLeft, 250, 0, 24, 29, "champion3.bar_graphs_toggle", kEvidence},
    {12, 151, 1, kLeft, 0, 0, 67, 29, "champion0.status_box", kEvidence},
    {13, 152, 1, kLeft, 69, 0, 67, 29, "champion1.status_box", kEvidence},
    {14, 153, 1, kLeft, 138, 0, 67, 29, "champion2.status_box", kEvidence},
    {15, 154, 1, kLeft, 207, 0, 67, 29, "champion3.status_box", kEvidence},
    {125, 113, 1, kLeft, 281, 0, 19, 14, "champion.icon_top_left", kEvidence},
    {126, 114, 1, kLeft, 301, 0, 19, 14, "champion.icon_top_right", kEvidence},
    {127, 115, 1, kLeft, 301, 15, 19, 14, "champion.icon_bottom_right", kEvidence},
    {128, 116, 1, kLeft, 281, 15, 19, 14, "champion.icon_bottom_left", kEvidence},
    {147, 0, 1, kLeft, 0, 198, 2, 2, "system.freeze_game", kEvidence},
};
constexpr int32_t kZoneCount = (int32_t)(sizeof kTouchClickZones / sizeof kTouchClickZones[0]);
// Adding or removing a row stops the build until this number is changed too, which guards against
// a row lost by accident.
static_assert(kZoneCount == 104);

// Refers to a table row by command and zone together, since neither is unique alone: command 7
// occurs with zones 151 and 187.
struct Pair {
    int32_t command;
    int32_t zone;
};
// Earlier pairs win, whatever their size. The bar graph zones must stay ahead of the status boxes
// that contain them: a left click at (50, 5) lies in zone 187 and in zone 151, and gives command
// 7. With the order reversed it would give 12 and the bar graphs could not be reached.
const Pair kPrimaryInterfaceSourceOrder[] = {
    {7, 151},  {8, 152},  {9, 153},  {10, 154},  {7, 187},   {8, 188},   {9, 189},
    {10, 190}, {12, 151}, {13, 152}, {14, 153},  {15, 154},  {125, 113}, {126, 114},
    {127, 115}, {128, 116}, {100, 13}, {111, 11}, {147, 0}};
// Consulted only after the primary list finds nothing. The full-screen right-button zone stands
// last, so with both buttons pressed inside the dungeon view command 80 wins over 83.
const Pair kSecondaryMovementSourceOrder[] = {{1, 68}, {3, 70}, {2, 69}, {6, 73},
                                              {5, 72}, {4, 71}, {80, 7}, {83, 2}};

// Right and bottom edges are excluded: x 234 with width 28 covers 234 to 261, so x 262 falls in
// the gap before the next arrow at 263. The sums use 64 bits, so large coordinates cannot
// overflow.
bool contains(const TouchClickZone &z, int32_t x, int32_t y) {
    return x >= z.x && y >= z.y && (int64_t)x < (int64_t)z.x + z.width &&
           (int64_t)y < (int64_t)z.y + z.height;
}

// One common bit is enough. A buttons value of 0 matches no zone, so callers that want "any
// button" have to ask for it separately.
bool buttons_match(const TouchClickZone &z, int32_t buttons) { return (z.buttons & buttons) != 0; }

// Strictly smaller areas replace the choice, so the earlier row wins a tie.
int smallest(int32_t x, int32_t y, int32_t mode, int32_t buttons, bool any_button, TouchClickZone *out) {
    // Picks the most specific zone. At (235, 52) both "spell.parent" with area 87 * 33 = 2871 and
    // "spell.symbol1" with 13 * 11 = 143 contain the point, and the symbol is chosen.
    const TouchClickZone *best = nullptr;
    int64_t best_area = 0;
    for (const TouchClickZone &z : kTouchClickZones) {
        if (z.mode != mode || !contains(z, x, y)) continue;
        if (!any_button && !buttons_match(z, buttons)) continue;
        const int64_t area = (int64_t)z.width * z.height;
        if (!best || area < best_area) {
            best = &z;
            best_area = area;
        }
    }
    // On a miss out is reset, so a caller reusing the structure does not see the previous zone.
    // out may be null when only the answer is wanted.
    if (out) *out = best ? *best : TouchClickZone{};
    return best ? 1 : 0;
}

// Looks up the row for one list pair and tests button and position on it. A pair without a row in
// the table never matches and raises no error, so the lists and the table must be edited together.
const TouchClickZone *find_pair(const Pair &p, int32_t x, int32_t y, int32_t buttons) {
    for (const TouchClickZone &z : kTouchClickZones) {
        if (z.mode == kScreen && z.command == p.command && z.zone == p.zone && buttons_match(z, buttons) &&
            contains(z, x, y)) {
            return &z;
        }
    }
    return nullptr;
}

// Sees only the zones named in the two lists. A left click at (235, 52) gives command 100, the
// spell area as a whole, because the symbols inside it are not listed; smallest() would return the
// symbol.
const TouchClickZone *primary_then_secondary(int32_t x, int32_t y, int32_t buttons) {
    if (buttons == 0) return nullptr;
    for (const Pair &p : kPrimaryInterfaceSourceOrder)
        if (const TouchClickZone *z = find_pair(p, x, y, buttons)) return z;
    for (const Pair &p : kSecondaryMovementSourceOrder)
        if (const TouchClickZone *z = find_pair(p, x, y, buttons)) return z;
    return nullptr;
}

// The letterbox steps for a w x h source; `clamp_outside` maps a point in
// the bars onto the picture's edge instead of failing (the scaled
// dispatch mappings). 1 with the source point.
int map_letterboxed(int32_t px, int32_t py, int32_t ww, int32_t wh, int32_t sw, int32_t sh,
                    bool clamp_outside, int32_t *ox, int32_t *oy) {
    if (ww <= 0 || wh <= 0 || sw <= 0 || sh <= 0) return 0;
    // The products below can exceed 32 bits for large windows, hence the 64-bit copies. The sizes
    // are known to be positive here, so the unsigned conversion is harmless.
    const uint64_t W = (uint64_t)ww, H = (uint64_t)wh, w = (uint64_t)sw, h = (uint64_t)sh;
    int64_t cw, ch;
    // True when the window is relatively wider than the source: the picture then takes the full
    // height and has bars left and right. For 800x400 and a 320x200 source, 200 * 800 exceeds 320
    // * 400, so the picture is 640x400 with 80 pixels on each side. Equal proportions take the
    // other branch and fill the window.
    if (h * W > w * H) {
        ch = (int64_t)H;
        cw = (int64_t)(w * H / h);
    } else {
        cw = (int64_t)W;
        ch = (int64_t)(h * W / w);
    }
    // Rounding down can leave no picture at all: a 1x1 window gives a height of 200 * 1 / 320 = 0.
    // Stopping here also prevents the division by zero further down. The outputs are not written
    // in this case.
    if (cw < 1 || ch < 1) return 0;
    const int64_t left = ((int64_t)ww - cw) / 2, top = ((int64_t)wh - ch) / 2;
    const bool inside = px >= left && px < left + cw && py >= top && py < top + ch;
    // Points in the bars fail for the strict mapping and the outputs become 0. Callers must test
    // the return value, because (0, 0) is also a valid source point.
    if (!inside && !clamp_outside) {
        *ox = 0;
        *oy = 0;
        return 0;
    }
    // Continues the 800x400 example: window point (400, 200) becomes ((400 - 80) * 320 / 640, 200
    // * 200 / 400) = (160, 100).
    int64_t sx = ((int64_t)px - left) * sw / cw, sy = ((int64_t)py - top) * sh / ch;
    // Takes effect only for points outside the picture. Window x 799 in the example would give 359
    // and is pulled back to 319, the last source column.
    sx = sx < 0 ? 0 : sx > sw - 1 ? sw - 1 : sx;
    sy = sy < 0 ? 0 : sy > sh - 1 ? sh - 1 : sy;
    *ox = (int32_t)sx;
    *oy = (int32_t)sy;
    return 1;
}

// Stores the coordinates it is given. Callers pass screen coordinates even for viewport zones, so
// mode tells where the zone was defined and not how to read x and y.
void fill_dispatch(const TouchClickZone &z, int32_t x, int32_t y, int32_t buttons, TouchClickDispatch *out) {
    out->x = x;
    out->y = y;
    out->buttons = buttons;
    out->command = z.command;
    out->zone = z.zone;
    out->mode = z.mode;
    out->name = z.name;
}

int dispatch_screen(int32_t x, int32_t y, int32_t buttons, TouchClickDispatch *out) {
    const TouchClickZone *z = primary_then_secondary(x, y, buttons);
    if (!z) return 0;
    fill_dispatch(*z, x, y, buttons, out);
    return 1;
}

}  // namespace

int32_t TOUCHCLICK_Compat_GetZoneCount(void) { return kZoneCount; }

// Copies one table row, so callers can list the zones without access to the table. A bad index
// returns 0 and leaves out as it was.
int TOUCHCLICK_Compat_GetZone(int32_t index, TouchClickZone *out) {
    if (!out || index < 0 || index >= kZoneCount) return 0;
    *out = kTouchClickZones[index];
    return 1;
}

// The values equal the rectangle of the "viewport.dungeon" row and have to be changed together
// with it. If one pointer is null, none is written.
int TOUCHCLICK_Compat_GetSourceViewportRect(int32_t *x, int32_t *y, int32_t *w, int32_t *h) {
    if (!x || !y || !w || !h) return 0;
    *x = 0;
    *y = kViewportTop;
    *w = 224;
    *h = 136;
    return 1;
}

// Ignores buttons altogether, so where a left and a right zone coincide the earlier row is
// returned: at (1, 20) that is "champion0.toggle_box", not "champion0.status_box".
int TOUCHCLICK_Compat_HitTest(int32_t x, int32_t y, TouchClickZone *out) {
    return smallest(x, y, kScreen, 0, true, out);
}

// A buttons value of 0 means "any button" here. The primary and secondary test and the dispatch
// functions treat 0 as no click and find nothing.
int TOUCHCLICK_Compat_HitTestWithButton(int32_t x, int32_t y, int32_t buttons, TouchClickZone *out) {
    return smallest(x, y, kScreen, buttons, buttons == 0, out);
}

// The point must already be in the coordinates of the given mode: local ones for 2, screen ones
// for 1. An unknown mode matches no row and returns 0.
int TOUCHCLICK_Compat_HitTestInCoordMode(int32_t x, int32_t y, int32_t mode, int32_t buttons,
                                         TouchClickZone *out) {
    return smallest(x, y, mode, buttons, buttons == 0, out);
}

int TOUCHCLICK_Compat_HitTestPrimaryThenSecondary(int32_t x, int32_t y, int32_t buttons,
                                                  TouchClickZone *out) {
    const TouchClickZone *z = primary_then_secondary(x, y, buttons);
    if (out) *out = z ? *z : TouchClickZone{};
    return z ? 1 : 0;
}

// The strict form of the mapping: a point in the bars is refused, whereas the scaled hit test and
// dispatch functions move it to the nearest edge.
int TOUCHCLICK_Compat_NormalizeLetterboxedPointPc34Compat(int32_t px, int32_t py, int32_t window_width,
                                                          int32_t window_height, int32_t source_width,
                                                          int32_t source_height, int32_t *out_x,
                                                          int32_t *out_y) {
    if (!out_x || !out_y) return 0;
    return map_letterboxed(px, py, window_width, window_height, source_width, source_height, false, out_x,
                           out_y);
}

int TOUCHCLICK_Compat_NormalizeScaledScreenPoint(int32_t px, int32_t py, int32_t window_width,
                                                 int32_t window_height, int32_t *out_x, int32_t *out_y) {
    return TOUCHCLICK_Compat_NormalizeLetterboxedPointPc34Compat(px, py, window_width, window_height, 320, 200,
                                                                 out_x, out_y);
}

// Here the window is the area in which the 224x136 viewport alone is shown, so the result is
// viewport-local and has no 33-row offset.
int TOUCHCLICK_Compat_NormalizeScaledViewportPoint(int32_t px, int32_t py, int32_t window_width,
                                                   int32_t window_height, int32_t *out_x, int32_t *out_y) {
    return TOUCHCLICK_Compat_NormalizeLetterboxedPointPc34Compat(px, py, window_width, window_height, 224, 136,
                                                                 out_x, out_y);
}

// A click in a bar counts as a click on the picture's edge. In an 800x400 window, point (10, 200)
// is tested as source point (0, 100).
int TOUCHCLICK_Compat_HitTestScaledScreenPoint(int32_t px, int32_t py, int32_t window_width,
                                               int32_t window_height, int32_t buttons, TouchClickZone *out) {
    if (out) *out = TouchClickZone{};
    int32_t x = 0, y = 0;
    if (!map_letterboxed(px, py, window_width, window_height, 320, 200, true, &x, &y)) return 0;
    return TOUCHCLICK_Compat_HitTestWithButton(x, y, buttons, out);
}

// Searches the viewport zones by smallest area; the priority lists hold screen zones only. A left
// click at local (180, 3) finds "inventory.save", command 140, and is reported with y 3 + 33 = 36.
int TOUCHCLICK_Compat_MapViewportLocalPointToDispatch(int32_t x, int32_t y, int32_t buttons,
                                                      TouchClickDispatch *out) {
    if (!out) return 0;
    *out = TouchClickDispatch{};
    if (buttons == 0) return 0;
    TouchClickZone z{};
    if (!smallest(x, y, kViewport, buttons, false, &z)) return 0;
    fill_dispatch(z, x, y + kViewportTop, buttons, out);
    return 1;
}

// Treats the viewport as part of the screen and uses the priority lists, so the inventory zones
// are not considered. Points inside it meet no listed zone but the dungeon view and the
// full-screen one: left gives command 80, right gives 83.
int TOUCHCLICK_Compat_MapDungeonViewportLocalPointToDispatch(int32_t x, int32_t y, int32_t buttons,
                                                             TouchClickDispatch *out) {
    if (!out) return 0;
    *out = TouchClickDispatch{};
    // Without this limit a point beyond the viewport would reach neighbouring screen zones after
    // the shift, for instance the movement arrows.
    if (buttons == 0 || x < 0 || x >= 224 || y < 0 || y > 135) return 0;
    return dispatch_screen(x, y + kViewportTop, buttons, out);
}

// Goes through the priority lists, unlike the scaled hit test above, which returns the smallest
// zone for the same window point.
int TOUCHCLICK_Compat_MapScaledScreenPointToDispatch(int32_t px, int32_t py, int32_t window_width,
                                                     int32_t window_height, int32_t buttons,
                                                     TouchClickDispatch *out) {
    if (!out) return 0;
    *out = TouchClickDispatch{};
    int32_t x = 0, y = 0;
    if (buttons == 0 || !map_letterboxed(px, py, window_width, window_height, 320, 200, true, &x, &y)) return 0;
    return dispatch_screen(x, y, buttons, out);
}

// In a 448x272 window, point (360, 6) scales by half to local (180, 3), which is then looked up
// among the viewport zones.
int TOUCHCLICK_Compat_MapScaledViewportPointToDispatch(int32_t px, int32_t py, int32_t window_width,
                                                       int32_t window_height, int32_t buttons,
                                                       TouchClickDispatch *out) {
    if (!out) return 0;
    *out = TouchClickDispatch{};
    int32_t x = 0, y = 0;
    if (buttons == 0 || !map_letterboxed(px, py, window_width, window_height, 224, 136, true, &x, &y)) return 0;
    return TOUCHCLICK_Compat_MapViewportLocalPointToDispatch(x, y, buttons, out);
}

int TOUCHCLICK_Compat_MapScaledDungeonViewportPointToDispatch(int32_t px, int32_t py, int32_t window_width,
                                                              int32_t window_height, int32_t buttons,
                                                              TouchClickDispatch *out) {
    if (!out) return 0;
    *out = TouchClickDispatch{};
    int32_t x = 0, y = 0;
    if (buttons == 0 || !map_letterboxed(px, py, window_width, window_height, 224, 136, true, &x, &y)) return 0;
    // The mapping has already clamped y to 0 to 135, so the shifted row lies between 33 and 168
    // and needs no further range check.
    return dispatch_screen(x, y + kViewportTop, buttons, out);
}

const char *TOUCHCLICK_Compat_GetSourceEvidence(void) {
    return "F0358 mouse input: primary interface list, then secondary movement list; zones of "
           "COMMAND.C with the smallest containing rectangle preferred";
}
