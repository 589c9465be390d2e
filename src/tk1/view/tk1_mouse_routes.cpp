/*
 * Turns a mouse position and button into a command number by walking ordered tables of zones,
 * resolves clicks in the action area, and builds the pointer image for an object icon. For a route
 * lookup, the list number selects a table, each route's zone is turned into a rectangle through a
 * callback, and the first route that fits both button and point wins. Table order is therefore
 * part of the behaviour. The action area has its own table, whose row positions the click
 * resolvers rely on.
 */
#include "tk1/view/tk1_mouse_routes.h"

#include <climits>
#include <cstring>

#include "tk1/rules/tk1_inventory.h"
#include "tk1/view/tk1_screen_zones.h"
#include "tk1/view/tk1_status_box_layout.h"
#include "tk1/view/tk1_touch_click.h"

namespace {

// The button values are bits and are tested with a mask, so a buttons value of 3 can match left
// and right routes alike. Screen and view are plain modes, compared for equality.
constexpr int32_t kRight = 1, kLeft = 2, kScreen = 1, kView = 2;

// The zones 211 to 218 stand before 151 to 154, so where two of them overlap a left click goes to
// the former. Zones 151 to 154 appear twice: a left click gives 12 to 15, a right click 7 to 10,
// the same commands as zones 187 to 190.
const Tk1V1MouseRoute kInterfaceRoutes[] = {
    {7, kScreen, 187, kLeft},   {8, kScreen, 188, kLeft},   {9, kScreen, 189, kLeft},
    {10, kScreen, 190, kLeft},  {20, kScreen, 211, kLeft},  {21, kScreen, 212, kLeft},
    {22, kScreen, 213, kLeft},  {23, kScreen, 214, kLeft},  {24, kScreen, 215, kLeft},
    {25, kScreen, 216, kLeft},  {26, kScreen, 217, kLeft},  {27, kScreen, 218, kLeft},
    {12, kScreen, 151, kLeft},  {13, kScreen, 152, kLeft},  {14, kScreen, 153, kLeft},
    {15, kScreen, 154, kLeft},  {7, kScreen, 151, kRight},  {8, kScreen, 152, kRight},
    {9, kScreen, 153, kRight},  {10, kScreen, 154, kRight}, {125, kScreen, 113, kLeft},
    {126, kScreen, 114, kLeft}, {127, kScreen, 115, kLeft}, {128, kScreen, 116, kLeft},
    {100, kScreen, 13, kLeft},  {111, kScreen, 11, kLeft}};
// Zone 2 covers the whole 320 by 200 screen, so a right click anywhere on it gives command 83. It
// can't hide the other routes, which are left-button ones.
const Tk1V1MouseRoute kMovementRoutes[] = {
    {1, kScreen, 68, kLeft}, {3, kScreen, 70, kLeft}, {2, kScreen, 69, kLeft}, {6, kScreen, 73, kLeft},
    {5, kScreen, 72, kLeft}, {4, kScreen, 71, kLeft}, {80, kScreen, 7, kLeft}, {83, kScreen, 2, kRight}};
// Mixes both modes: kView routes compare the point relative to the viewport, kScreen routes the
// raw point. For zones 507 to 536 the command is the zone minus 479, so 514 gives 35.
const Tk1V1MouseRoute kInventoryRoutes[] = {
    {20, kScreen, 211, kLeft}, {21, kScreen, 212, kLeft}, {22, kScreen, 213, kLeft}, {23, kScreen, 214, kLeft},
    {24, kScreen, 215, kLeft}, {25, kScreen, 216, kLeft}, {26, kScreen, 217, kLeft}, {27, kScreen, 218, kLeft},
    {11, kScreen, 2, kRight},  {28, kView, 507, kLeft},   {29, kView, 508, kLeft},   {30, kView, 509, kLeft},
    {31, kView, 510, kLeft},   {32, kView, 511, kLeft},   {33, kView, 512, kLeft},   {34, kView, 513, kLeft},
    {70, kView, 545, kLeft},   {71, kView, 546, kLeft},   {35, kView, 514, kLeft},   {36, kView, 515, kLeft},
    {37, kView, 516, kLeft},   {38, kView, 517, kLeft},   {39, kView, 518, kLeft},   {40, kView, 519, kLeft},
    {41, kView, 520, kLeft},   {42, kView, 521, kLeft},   {43, kView, 522, kLeft},   {44, kView, 523, kLeft},
    {45, kView, 524, kLeft},   {46, kView, 525, kLeft},   {47, kView, 526, kLeft},   {48, kView, 527, kLeft},
    {49, kView, 528, kLeft},   {50, kView, 529, kLeft},   {51, kView, 530, kLeft},   {52, kView, 531, kLeft},
    {53, kView, 532, kLeft},   {54, kView, 533, kLeft},   {55, kView, 534, kLeft},   {56, kView, 535, kLeft},
    {57, kView, 536, kLeft},   {140, kView, 562, kLeft},  {145, kView, 564, kLeft},  {11, kView, 566, kLeft},
    {141, kView, 565, kLeft},  {81, kView, 101, kLeft}};
// Both routes give 146, so a left click in zone 7 and a right click anywhere on the screen do the
// same.
const Tk1V1MouseRoute kPartyRestingRoutes[] = {{146, kScreen, 7, kLeft}, {146, kScreen, 2, kRight}};
const Tk1V1MouseRoute kPanelChestRoutes[] = {
    {58, kView, 537, kLeft}, {59, kView, 538, kLeft}, {60, kView, 539, kLeft}, {61, kView, 540, kLeft},
    {62, kView, 541, kLeft}, {63, kView, 542, kLeft}, {64, kView, 543, kLeft}, {65, kView, 544, kLeft}};

// Points into one of the static tables and owns nothing.
struct List {
    const Tk1V1MouseRoute *routes;
    int32_t count;
};
// The count comes from the array's type, so adding a route to a table needs no second edit here.
template <size_t N>
constexpr List list_of(const Tk1V1MouseRoute (&a)[N]) {
    return {a, (int32_t)N};
}
// An unknown list number gives a null table and a count of 0, which callers treat as "no routes".
List route_list(int32_t list) {
    switch (list) {
    case 1: return list_of(kInterfaceRoutes);
    case 2: return list_of(kMovementRoutes);
    case 3: return list_of(kInventoryRoutes);
    case 4: return list_of(kPartyRestingRoutes);
    case 5: return list_of(kPanelChestRoutes);
    default: return {nullptr, 0};
    }
}
// Stops the build if a route is added to or dropped from one of these two tables without this
// count being updated.
static_assert(sizeof kInterfaceRoutes / sizeof kInterfaceRoutes[0] == 26);
static_assert(sizeof kInventoryRoutes / sizeof kInventoryRoutes[0] == 46);

constexpr const char *kActionEvidence = "F0368 action-name menu and F0369 action icons: zones 98, 82-84, 89-92";
// Row order matters: entry 0 is the pass zone, 1 to 3 are the name rows and 4 to 7 the icons, and
// the resolvers index by 1 + row and 4 + icon. The -1 entries mark the column, row or icon, that
// doesn't apply.
const ActionAreaRoute kActionAreaRoutes[] = {
    {112, 98, -1, -1, 285, 77, 35, 7, "action.pass", kActionEvidence},
    {113, 82, 0, -1, 234, 86, 85, 11, "action.row0", kActionEvidence},
    {114, 83, 1, -1, 234, 98, 85, 11, "action.row1", kActionEvidence},
    {115, 84, 2, -1, 234, 110, 85, 11, "action.row2", kActionEvidence},
    {116, 89, -1, 0, 233, 86, 20, 35, "action.icon0", kActionEvidence},
    {117, 90, -1, 1, 255, 86, 20, 35, "action.icon1", kActionEvidence},
    {118, 91, -1, 2, 277, 86, 20, 35, "action.icon2", kActionEvidence},
    {119, 92, -1, 3, 299, 86, 20, 35, "action.icon3", kActionEvidence}};

struct Rect {
    int32_t x, y, w, h;
};

// Gives the rectangle of a zone, or false for an unknown one, in which case r is untouched. The
// numbers are relative to whatever the route's mode says: a kView zone such as 562 is measured
// from the viewport's corner, a kScreen zone from the screen's.
bool zone_rect(int32_t zone, Rect &r) {
    Tk1V1Rect t{};
    int x = 0, y = 0, w = 0, h = 0;
    if (zone == 2) {
        r = {0, 0, 320, 200};
    } else if (zone == 7) {
        r = {0, 33, 224, 136};
    } else if (zone == 11) {
        r = {233, 77, 87, 45};
    } else if (zone == 13) {
        r = {233, 42, 87, 33};
    } else if (zone >= 68 && zone <= 73) {
        // The layout helpers count from 0, so the zone's offset in its range is passed: 68 becomes
        // 0 and 73 becomes 5.
        if (!tk1_v1_movement_arrow_rect_pc34(zone - 68, &t)) return false;
        r = {t.x, t.y, t.width, t.height};
    } else if (zone == 101) {
        r = {80, 52, 144, 73};
    } else if (zone >= 113 && zone <= 116) {
        if (!tk1_v1_champion_icon_rect_pc34(zone - 113, &t)) return false;
        r = {t.x, t.y, t.width, t.height};
    } else if (zone >= 151 && zone <= 154) {
        if (!tk1_v1_champion_status_box_rect_pc34(zone - 151, &t)) return false;
        r = {t.x, t.y, t.width, t.height};
    } else if (zone >= 187 && zone <= 190) {
        // Boxes repeat every 69 pixels; zone 188 starts at 69 + 43 = 112.
        r = {(zone - 187) * 69 + 43, 0, 24, 29};
    } else if (zone >= 211 && zone <= 218) {
        // Two zones per champion, told apart by the low bit of the offset. Zone 214 has offset 3,
        // so champion 1 and hand 1, and starts at 69 + 24 = 93.
        const int32_t champion = (zone - 211) / 2, hand = (zone - 211) & 1;
        r = {champion * 69 + (hand ? 24 : 4), 10, 16, 16};
    } else if (zone >= 507 && zone <= 536) {
        // This helper's numbering starts at 8 for these zones: 507 is passed as 8 and 536 as 37.
        // The chest slots below start at 0.
        if (!tk1_v1_inventory_source_slot_box_zone_xywh_pc34(zone - 499, &x, &y, &w, &h)) return false;
        r = {x, y, w, h};
    } else if (zone >= 537 && zone <= 544) {
        if (!tk1_v1_inventory_chest_slot_box_zone_xywh_pc34(zone - 537, &x, &y, &w, &h)) return false;
        r = {x, y, w, h};
    } else if (zone == 545) {
        r = {56, 13, 16, 16};
    } else if (zone == 546) {
        r = {12, 13, 16, 16};
    } else if (zone == 562) {
        r = {179, 2, 11, 11};
    } else if (zone == 564) {
        r = {190, 2, 19, 11};
    } else if (zone == 565) {
        r = {168, 3, 9, 9};
    } else if (zone == 566) {
        r = {209, 2, 11, 11};
    } else {
        return false;
    }
    return true;
}

// The right and lower edges are outside: with x0 233 and width 87, 319 is in and 320 is out. The
// sums use 64 bits so that a rectangle near the integer limit doesn't wrap.
bool inside(int32_t px, int32_t py, int32_t x0, int32_t y0, int32_t w, int32_t h) {
    return x0 <= px && y0 <= py && w >= 1 && h >= 1 && (int64_t)px < (int64_t)x0 + w &&
           (int64_t)py < (int64_t)y0 + h;
}

// Does not check the index or the pointer; the callers must have done so.
bool copy_route(int32_t index, ActionAreaRoute *out) {
    *out = kActionAreaRoutes[index];
    return true;
}

// Zeroes the output, so a missed click doesn't leave an earlier route behind.
int refuse(ActionAreaRoute *out) {
    if (out) std::memset(out, 0, sizeof *out);
    return 0;
}

// The pointer's shadow: every colour black but the transparent 12.
constexpr uint8_t k_shadow_palette[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 12, 0, 0, 0};

// Two pixels share a byte, the even one in the high half. With 8 bytes per row, x 5 and y 2 is the
// low half of byte 18.
uint8_t nibble(const uint8_t *packed, int32_t row_bytes, int32_t x, int32_t y) {
    const uint8_t b = packed[y * row_bytes + x / 2];
    return (uint8_t)((x & 1) ? (b & 15) : (b >> 4));
}

// Changes one half of the byte and keeps its neighbour. v must be 0 to 15, as the odd case does
// not mask it.
void put_nibble(uint8_t *packed, int32_t row_bytes, int32_t x, int32_t y, uint8_t v) {
    uint8_t &b = packed[y * row_bytes + x / 2];
    b = (x & 1) ? (uint8_t)((b & 0xF0) | v) : (uint8_t)((b & 0x0F) | (v << 4));
}

}  // namespace

int32_t TK1_V1_MouseRoutes_GetRouteCountPc34Compat(int32_t list) { return route_list(list).count; }

// Leaves *out as it was when the list or index is bad.
int TK1_V1_MouseRoutes_GetRoutePc34Compat(int32_t list, int32_t index, Tk1V1MouseRoute *out) {
    const List l = route_list(list);
    if (!out || !l.routes || index < 0 || index >= l.count) return 0;
    *out = l.routes[index];
    return 1;
}

// Returns the command of the first matching route, or 0 for none. The mode and zone outputs are
// optional and are zeroed at the start, so they don't keep old values after a miss.
int32_t TK1_V1_MouseRoutes_CommandForPointPc34Compat(int32_t list, int32_t x, int32_t y, int32_t buttons,
                                                     int32_t viewport_x, int32_t viewport_y,
                                                     Tk1V1ZoneRectFn zone_rect_fn, void *context,
                                                     int32_t *out_mode, int32_t *out_zone) {
    if (out_mode) *out_mode = 0;
    if (out_zone) *out_zone = 0;
    const List l = route_list(list);
    if (!l.routes || !zone_rect_fn) return 0;
    for (int32_t i = 0; i < l.count; ++i) {
        const Tk1V1MouseRoute &r = l.routes[i];
        if ((r.buttons & buttons) == 0) continue;
        int32_t zx = 0, zy = 0, zw = 0, zh = 0;
        // A zone the callback can't resolve is skipped, not treated as an error, so later routes
        // still get their turn.
        if (!zone_rect_fn(r.zone, context, &zx, &zy, &zw, &zh)) continue;
        // Widened before the viewport origin is taken off, so the subtraction itself can't
        // overflow.
        int64_t px = x, py = y;
        if (r.mode == kView) {
            px -= viewport_x;
            py -= viewport_y;
        }
        if (px < INT32_MIN || py < INT32_MIN || !inside((int32_t)px, (int32_t)py, zx, zy, zw, zh)) continue;
        if (out_mode) *out_mode = r.mode;
        if (out_zone) *out_zone = r.zone;
        return r.command;
    }
    return 0;
}

// The same lookup with the built-in zone rectangles and the current viewport origin; x and y are
// screen coordinates for both modes.
int32_t TK1_V1_MouseRoutes_CommandForScreenPointPc34Compat(int32_t list, int32_t x, int32_t y,
                                                           int32_t buttons, int32_t *out_mode,
                                                           int32_t *out_zone) {
    const Tk1V1Rect view = tk1_v1_viewport_rect_pc34();
    return TK1_V1_MouseRoutes_CommandForPointPc34Compat(list, x, y, buttons, view.x, view.y,
                                                        tk1_v1_mouse_route_zone_rect_pc34, nullptr,
                                                        out_mode, out_zone);
}

// The unnamed pointer is there so that this function fits the callback type. Outputs may be null,
// and they are not written when the zone is unknown.
int tk1_v1_mouse_route_zone_rect_pc34(int32_t zone, void *, int32_t *x, int32_t *y, int32_t *w, int32_t *h) {
    Rect r{};
    if (!zone_rect(zone, r)) return 0;
    if (x) *x = r.x;
    if (y) *y = r.y;
    if (w) *w = r.w;
    if (h) *h = r.h;
    return 1;
}

const char *TK1_V1_MouseRoutes_SourceEvidencePc34Compat(void) {
    return "COMMAND.C route lists: interface, movement, inventory, party resting, panel chest; "
           "first matching entry wins";
}

// The 8 is the length of kActionAreaRoutes and is repeated as the bound in the function below; all
// three must change together.
int32_t action_area_routes_GetRouteCount(void) { return 8; }

int action_area_routes_GetRoute(int32_t index, ActionAreaRoute *out) {
    if (!out || index < 0 || index >= 8) return 0;
    return copy_route(index, out) ? 1 : 0;
}

int action_area_routes_ResolveNameMenuClick(int32_t x, int32_t y, int32_t action_count, ActionAreaRoute *out) {
    if (!out) return 0;
    // Tested before the rows and without regard to action_count, so pass works even with no
    // actions. Both ends are inclusive: 285 + 35 - 1 is 319, and 77 + 7 - 1 is 83.
    if (x >= 285 && x <= 319 && y >= 77 && y <= 83) return copy_route(0, out) ? 1 : 0;
    if (x < 234 || x > 318) return refuse(out);
    int32_t row = -1;
    // The rows are 11 lines high with one line between them, so y 97 and y 109 hit nothing.
    if (y >= 86 && y <= 96) row = 0;
    else if (y >= 98 && y <= 108) row = 1;
    else if (y >= 110 && y <= 120) row = 2;
    // Only as many rows as there are actions respond: with action_count 1, row 0 passes and row 1
    // is refused.
    if (row < 0 || row + 1 > action_count) return refuse(out);
    return copy_route(1 + row, out) ? 1 : 0;
}

int action_area_routes_ResolveIconClick(int32_t x, int32_t y, int32_t champion_count, ActionAreaRoute *out) {
    if (!out) return 0;
    if (y < 86 || y > 120) return refuse(out);
    int32_t icon = -1;
    for (int32_t i = 0; i < 4; ++i) {
        // Icons are 20 pixels wide and start every 22, at 233, 255, 277 and 299. That leaves gaps
        // of two, so x 252 is icon 0 while 253 and 254 are none, and at most one icon can match.
        const int32_t left = 233 + 22 * i;
        if (x >= left && x <= left + 19) icon = i;
    }
    if (icon < 0 || icon >= champion_count) return refuse(out);
    return copy_route(4 + icon, out) ? 1 : 0;
}

// Returns 1 if the touch zone table holds every command and zone pair listed here. The pairs
// repeat the eight action routes plus 111 with zone 11 from the interface table, so a change there
// has to be made here as well.
int action_area_routes_GetTouchMatrixInvariant(void) {
    static const int32_t kPairs[9][2] = {{111, 11}, {112, 98}, {113, 82}, {114, 83}, {115, 84},
                                         {116, 89}, {117, 90}, {118, 91}, {119, 92}};
    for (const auto &pair : kPairs) {
        bool found = false;
        for (int32_t i = 0; i < TOUCHCLICK_Compat_GetZoneCount() && !found; ++i) {
            TouchClickZone z{};
            found = TOUCHCLICK_Compat_GetZone(i, &z) && z.command == pair[0] && z.zone == pair[1];
        }
        if (!found) return 0;
    }
    return 1;
}

int action_area_routes_GetInvariant(void) { return action_area_routes_GetTouchMatrixInvariant(); }

const char *action_area_routes_GetEvidence(void) { return kActionEvidence; }

// Draws a 16 by 16 icon of two pixels per byte into a larger image with its shadow. Source rows
// are 8 bytes and destination rows 9, or 18 pixels, which leaves room for the shift of two.
// Returns 0 without touching the destination if a pointer is null or a buffer too short.
int corvex_f0702_build_object_mouse_pointer_icon_pc34_compat(const uint8_t *source, size_t source_length,
                                                             uint8_t *destination, size_t destination_length) {
    if (!source || !destination || source_length < TK1_OBJECT_ICON_BYTES ||
        destination_length < TK1_OBJECT_POINTER_ICON_BYTES) {
        return 0;
    }
    // 0xCC puts colour 12, the transparent one, in both halves of each byte. The source is read
    // only after this fill, so the two buffers must not overlap.
    std::memset(destination, 0xCC, TK1_OBJECT_POINTER_ICON_BYTES);
    // The shadow first, two pixels right and down, then the icon over it.
    for (int32_t pass = 0; pass < 2; ++pass) {
        // Pass 0 is the shadow and pass 1 the icon. A source pixel of colour 5 at 0,0 first puts 0
        // at 2,2 and then 5 at 0,0; in the other order the shadow would cover the icon.
        const int32_t offset = pass == 0 ? 2 : 0;
        for (int32_t y = 0; y < 16; ++y) {
            for (int32_t x = 0; x < 16; ++x) {
                const uint8_t source_colour = nibble(source, 8, x, y);
                const uint8_t c = pass == 0 ? k_shadow_palette[source_colour] : source_colour;
                // Transparent pixels are skipped, not written, so the shadow stays visible through
                // the icon's holes.
                if (c == 12) continue;
                put_nibble(destination, 9, x + offset, y + offset, c);
            }
        }
    }
    return 1;
}

const char *corvex_f0702_build_object_mouse_pointer_icon_source_evidence_pc34(void) {
    return "F0702 object mouse pointer: fill with colour 12, shadow palette, shadow at +2,+2, icon on top";
}
