/*
 * Answers which click zone lies under a point, from one constant table of rectangles grouped by
 * screen. Callers can walk the whole table by index, walk the zones of one screen, or hand in a
 * point with its buttons and get the zone hit. The searches run from the top of the table, so row
 * order decides both the numbering within a screen and which of two overlapping zones wins.
 * Lookups copy a row into the caller's structure and report 1, or report 0 and leave it alone;
 * nothing here changes after start-up.
 */
#include "rqz_v1_click_zones.h"

namespace {

// The third value in a row is the screen, numbered from 1 in the order of the names in
// GetViewName. The fourth is the kind, which decides how y is measured, the fifth is the button
// mask, and the next four are x, y, width and height. The first value is not a unique key: 11, 198
// and 216 each occur twice. Where zones of one screen overlap for the same button, the smaller
// must stand first, as the bar graph rows do before the status boxes that contain them.
const RqzTouchClickZone kRqzTouchClickZones[147] = {
    {7, 151, 2, 1, 1, 0, 0, 67, 29, 0, "champion0.toggle_box", "layout zone of the interface screen"},
    {8, 152, 2, 1, 1, 69, 0, 67, 29, 0, "champion1.toggle_box", "layout zone of the interface screen"},
    {9, 153, 2, 1, 1, 138, 0, 67, 29, 0, "champion2.toggle_box", "layout zone of the interface screen"},
    {10, 154, 2, 1, 1, 207, 0, 67, 29, 0, "champion3.toggle_box", "layout zone of the interface screen"},
    {7, 187, 2, 1, 2, 43, 0, 24, 29, 0, "champion0.bar_graphs_toggle", "layout zone of the interface screen"},
    {8, 188, 2, 1, 2, 112, 0, 24, 29, 0, "champion1.bar_graphs_toggle", "layout zone of the interface screen"},
    {9, 189, 2, 1, 2, 181, 0, 24, 29, 0, "champion2.bar_graphs_toggle", "layout zone of the interface screen"},
    {10, 190, 2, 1, 2, 250, 0, 24, 29, 0, "champion3.bar_graphs_toggle", "layout zone of the interface screen"},
    {12, 0, 2, 1, 2, 0, 0, 67, 29, 0, "champion0.status_box", "literal box zone of the interface screen"},
    {13, 0, 2, 1, 2, 69, 0, 67, 29, 0, "champion1.status_box", "literal box zone of the interface screen"},
    {14, 0, 2, 1, 2, 138, 0, 67, 29, 0, "champion2.status_box", "literal box zone of the interface screen"},
    {15, 0, 2, 1, 2, 207, 0, 67, 29, 0, "champion3.status_box", "literal box zone of the interface screen"},
    {125, 0, 2, 1, 2, 281, 0, 19, 14, 0, "champion.icon_top_left", "literal box zone of the interface screen"},
    {126, 0, 2, 1, 2, 301, 0, 19, 14, 0, "champion.icon_top_right", "literal box zone of the interface screen"},
    {127, 0, 2, 1, 2, 301, 15, 19, 14, 0, "champion.icon_bottom_right", "literal box zone of the interface screen"},
    {128, 0, 2, 1, 2, 281, 15, 19, 14, 0, "champion.icon_bottom_left", "literal box zone of the interface screen"},
    {100, 0, 2, 1, 2, 233, 42, 87, 33, 0, "spell.parent", "literal box zone of the interface screen"},
    {111, 0, 2, 1, 2, 233, 77, 87, 45, 0, "action.parent", "literal box zone of the interface screen"},
    {147, 0, 2, 1, 2, 0, 198, 2, 2, 0, "system.freeze_game", "literal box zone of the interface screen"},
    {1, 68, 1, 1, 2, 234, 125, 28, 21, 0, "movement.turn_left", "layout zone of the movement screen"},
    {3, 70, 1, 1, 2, 263, 125, 27, 21, 0, "movement.forward", "layout zone of the movement screen"},
    {2, 69, 1, 1, 2, 291, 125, 28, 21, 0, "movement.turn_right", "layout zone of the movement screen"},
    {6, 73, 1, 1, 2, 234, 147, 28, 21, 0, "movement.left", "layout zone of the movement screen"},
    {5, 72, 1, 1, 2, 263, 147, 27, 21, 0, "movement.backward", "layout zone of the movement screen"},
    {4, 71, 1, 1, 2, 291, 147, 28, 21, 0, "movement.right", "layout zone of the movement screen"},
    {80, 7, 1, 1, 2, 0, 33, 224, 136, 0, "viewport.dungeon", "layout zone of the movement screen"},
    {83, 2, 1, 1, 1, 0, 0, 320, 200, 0, "inventory.toggle_leader", "layout zone of the movement screen"},
    {112, 98, 3, 1, 2, 285, 77, 35, 7, 0, "action.pass", "layout zone of the action_area_names screen"},
    {113, 82, 3, 1, 2, 234, 86, 85, 11, 0, "action.row0", "layout zone of the action_area_names screen"},
    {114, 83, 3, 1, 2, 234, 98, 85, 11, 0, "action.row1", "layout zone of the action_area_names screen"},
    {115, 84, 3, 1, 2, 234, 110, 85, 11, 0, "action.row2", "layout zone of the action_area_names screen"},
    {116, 89, 4, 1, 2, 233, 86, 20, 35, 0, "action.icon0", "layout zone of the action_area_icons screen"},
    {117, 90, 4, 1, 2, 255, 86, 20, 35, 0, "action.icon1", "layout zone of the action_area_icons screen"},
    {118, 91, 4, 1, 2, 277, 86, 20, 35, 0, "action.icon2", "layout zone of the action_area_icons screen"},
    {119, 92, 4, 1, 2, 299, 86, 20, 35, 0, "action.icon3", "layout zone of the action_area_icons screen"},
    {109, 221, 5, 1, 2, 233, 42, 87, 8, 0, "spell.caster", "layout zone of the spell_area screen"},
    {101, 245, 5, 1, 2, 235, 51, 13, 11, 0, "spell.symbol1", "layout zone of the spell_area screen"},
    {102, 246, 5, 1, 2, 249, 51, 13, 11, 0, "spell.symbol2", "layout zone of the spell_area screen"},
    {103, 247, 5, 1, 2, 263, 51, 13, 11, 0, "spell.symbol3", "layout zone of the spell_area screen"},
    {104, 248, 5, 1, 2, 277, 51, 13, 11, 0, "spell.symbol4", "layout zone of the spell_area screen"},
    {105, 249, 5, 1, 2, 291, 51, 13, 11, 0, "spell.symbol5", "layout zone of the spell_area screen"},
    {106, 250, 5, 1, 2, 305, 51, 13, 11, 0, "spell.symbol6", "layout zone of the spell_area screen"},
    {108, 252, 5, 1, 2, 234, 63, 70, 11, 0, "spell.cast", "layout zone of the spell_area screen"},
    {107, 254, 5, 1, 2, 305, 63, 14, 11, 0, "spell.recant", "layout zone of the spell_area screen"},
    {16, 159, 6, 1, 2, 0, 0, 43, 7, 0, "champion0.name", "layout zone of the champion_names_hands screen"},
    {17, 160, 6, 1, 2, 69, 0, 43, 7, 0, "champion1.name", "layout zone of the champion_names_hands screen"},
    {18, 161, 6, 1, 2, 138, 0, 43, 7, 0, "champion2.name", "layout zone of the champion_names_hands screen"},
    {19, 162, 6, 1, 2, 207, 0, 43, 7, 0, "champion3.name", "layout zone of the champion_names_hands screen"},
    {20, 211, 6, 1, 2, 4, 10, 16, 16, 0, "champion0.ready_hand", "layout zone of the champion_names_hands screen"},
    {21, 212, 6, 1, 2, 24, 10, 16, 16, 0, "champion0.action_hand", "layout zone of the champion_names_hands screen"},
    {22, 213, 6, 1, 2, 73, 10, 16, 16, 0, "champion1.ready_hand", "layout zone of the champion_names_hands screen"},
    {23, 214, 6, 1, 2, 93, 10, 16, 16, 0, "champion1.action_hand", "layout zone of the champion_names_hands screen"},
    {24, 215, 6, 1, 2, 142, 10, 16, 16, 0, "champion2.ready_hand", "layout zone of the champion_names_hands screen"},
    {25, 216, 6, 1, 2, 162, 10, 16, 16, 0, "champion2.action_hand", "layout zone of the champion_names_hands screen"},
    {26, 217, 6, 1, 2, 211, 10, 16, 16, 0, "champion3.ready_hand", "layout zone of the champion_names_hands screen"},
    {27, 218, 6, 1, 2, 231, 10, 16, 16, 0, "champion3.action_hand", "layout zone of the champion_names_hands screen"},
    {11, 2, 7, 1, 1, 0, 0, 320, 200, 0, "inventory.close_right", "layout zone of the champion_inventory screen"},
    {140, 562, 7, 2, 2, 179, 2, 11, 11, 0, "inventory.save", "layout zone of the champion_inventory screen"},
    {145, 564, 7, 2, 2, 190, 2, 19, 11, 0, "inventory.rest", "layout zone of the champion_inventory screen"},
    {11, 566, 7, 2, 2, 209, 2, 11, 11, 0, "inventory.close_icon", "layout zone of the champion_inventory screen"},
    {141, 568, 7, 2, 2, 168, 3, 9, 9, 0, "inventory.music", "layout zone of the champion_inventory screen"},
    {28, 507, 7, 2, 2, 6, 53, 16, 16, 0, "inventory.ready_hand", "layout zone of the champion_inventory screen"},
    {29, 508, 7, 2, 2, 62, 53, 16, 16, 0, "inventory.action_hand", "layout zone of the champion_inventory screen"},
    {30, 509, 7, 2, 2, 34, 26, 16, 16, 0, "inventory.head", "layout zone of the champion_inventory screen"},
    {31, 510, 7, 2, 2, 34, 46, 16, 16, 0, "inventory.torso", "layout zone of the champion_inventory screen"},
    {32, 511, 7, 2, 2, 34, 66, 16, 16, 0, "inventory.legs", "layout zone of the champion_inventory screen"},
    {33, 512, 7, 2, 2, 34, 86, 16, 16, 0, "inventory.feet", "layout zone of the champion_inventory screen"},
    {34, 513, 7, 2, 2, 6, 90, 16, 16, 0, "inventory.pouch_2", "layout zone of the champion_inventory screen"},
    {70, 545, 7, 2, 2, 56, 13, 16, 16, 0, "inventory.mouth", "layout zone of the champion_inventory screen"},
    {71, 546, 7, 2, 2, 12, 13, 16, 16, 0, "inventory.eye", "layout zone of the champion_inventory screen"},
    {35, 514, 7, 2, 2, 79, 73, 16, 16, 0, "inventory.quiver_line2_1", "layout zone of the champion_inventory screen"},
    {36, 515, 7, 2, 2, 62, 90, 16, 16, 0, "inventory.quiver_line1_2", "layout zone of the champion_inventory screen"},
    {37, 516, 7, 2, 2, 79, 90, 16, 16, 0, "inventory.quiver_line2_2", "layout zone of the champion_inventory screen"},
    {38, 517, 7, 2, 2, 6, 33, 16, 16, 0, "inventory.neck", "layout zone of the champion_inventory screen"},
    {39, 518, 7, 2, 2, 6, 73, 16, 16, 0, "inventory.pouch_1", "layout zone of the champion_inventory screen"},
    {40, 519, 7, 2, 2, 62, 73, 16, 16, 0, "inventory.quiver_line1_1", "layout zone of the champion_inventory screen"},
    {41, 520, 7, 2, 2, 66, 33, 16, 16, 0, "inventory.backpack_line1_1", "layout zone of the champion_inventory screen"},
    {42, 521, 7, 2, 2, 83, 16, 16, 16, 0, "inventory.backpack_line2_2", "layout zone of the champion_inventory screen"},
    {43, 522, 7, 2, 2, 100, 16, 16, 16, 0, "inventory.backpack_line2_3", "layout zone of the champion_inventory screen"},
    {44, 523, 7, 2, 2, 117, 16, 16, 16, 0, "inventory.backpack_line2_4", "layout zone of the champion_inventory screen"},
    {45, 524, 7, 2, 2, 134, 16, 16, 16, 0, "inventory.backpack_line2_5", "layout zone of the champion_inventory screen"},
    {46, 525, 7, 2, 2, 151, 16, 16, 16, 0, "inventory.backpack_line2_6", "layout zone of the champion_inventory screen"},
    {47, 526, 7, 2, 2, 168, 16, 16, 16, 0, "inventory.backpack_line2_7", "layout zone of the champion_inventory screen"},
    {48, 527, 7, 2, 2, 185, 16, 16, 16, 0, "inventory.backpack_line2_8", "layout zone of the champion_inventory screen"},
    {49, 528, 7, 2, 2, 202, 16, 16, 16, 0, "inventory.backpack_line2_9", "layout zone of the champion_inventory screen"},
    {50, 529, 7, 2, 2, 83, 33, 16, 16, 0, "inventory.backpack_line1_2", "layout zone of the champion_inventory screen"},
    {51, 530, 7, 2, 2, 100, 33, 16, 16, 0, "inventory.backpack_line1_3", "layout zone of the champion_inventory screen"},
    {52, 531, 7, 2, 2, 117, 33, 16, 16, 0, "inventory.backpack_line1_4", "layout zone of the champion_inventory screen"},
    {53, 532, 7, 2, 2, 134, 33, 16, 16, 0, "inventory.backpack_line1_5", "layout zone of the champion_inventory screen"},
    {54, 533, 7, 2, 2, 151, 33, 16, 16, 0, "inventory.backpack_line1_6", "layout zone of the champion_inventory screen"},
    {55, 534, 7, 2, 2, 168, 33, 16, 16, 0, "inventory.backpack_line1_7", "layout zone of the champion_inventory screen"},
    {56, 535, 7, 2, 2, 185, 33, 16, 16, 0, "inventory.backpack_line1_8", "layout zone of the champion_inventory screen"},
    {57, 536, 7, 2, 2, 202, 33, 16, 16, 0, "inventory.backpack_line1_9", "layout zone of the champion_inventory screen"},
    {81, 101, 7, 2, 2, 80, 52, 144, 73, 0, "inventory.panel", "layout zone of the champion_inventory screen"},
    {58, 537, 8, 2, 2, 117, 59, 16, 16, 0, "inventory.chest_1", "layout zone of the panel_chest screen"},
    {59, 538, 8, 2, 2, 106, 76, 16, 16, 0, "inventory.chest_2", "layout zone of the panel_chest screen"},
    {60, 539, 8, 2, 2, 111, 93, 16, 16, 0, "inventory.chest_3", "layout zone of the panel_chest screen"},
    {61, 540, 8, 2, 2, 128, 98, 16, 16, 0, "inventory.chest_4", "layout zone of the panel_chest screen"},
    {62, 541, 8, 2, 2, 145, 101, 16, 16, 0, "inventory.chest_5", "layout zone of the panel_chest screen"},
    {63, 542, 8, 2, 2, 162, 103, 16, 16, 0, "inventory.chest_6", "layout zone of the panel_chest screen"},
    {64, 543, 8, 2, 2, 179, 104, 16, 16, 0, "inventory.chest_7", "layout zone of the panel_chest screen"},
    {65, 544, 8, 2, 2, 196, 105, 16, 16, 0, "inventory.chest_8", "layout zone of the panel_chest screen"},
    {160, 570, 9, 2, 2, 104, 53, 55, 57, 0, "panel.resurrect", "layout zone of the panel_resurrect screen"},
    {161, 571, 9, 2, 2, 163, 53, 55, 57, 0, "panel.reincarnate", "layout zone of the panel_resurrect screen"},
    {162, 573, 9, 2, 2, 104, 113, 114, 11, 0, "panel.cancel", "layout zone of the panel_resurrect screen"},
    {200, 407, 10, 1, 2, 244, 45, 55, 14, 0, "entrance.enter", "layout zone of the entrance screen"},
    {201, 407, 10, 1, 16, 244, 45, 55, 14, 0, "entrance.enter_bonus", "layout zone of the entrance screen"},
    {202, 409, 10, 1, 2, 244, 76, 55, 18, 0, "entrance.resume", "layout zone of the entrance screen"},
    {216, 434, 10, 1, 2, 243, 110, 50, 15, 0, "entrance.quit", "layout zone of the entrance screen"},
    {203, 411, 10, 1, 2, 248, 186, 46, 14, 0, "entrance.credits", "layout zone of the entrance screen"},
    {215, 0, 11, 1, 2, 103, 140, 115, 15, 0, "restart.restart_game", "literal box zone of the restart_game screen"},
    {216, 0, 11, 1, 2, 142, 165, 37, 15, 0, "restart.quit", "literal box zone of the restart_game screen"},
    {165, 577, 12, 2, 2, 107, 114, 69, 9, 0, "rename.backspace", "layout zone of the panel_champion_rename screen"},
    {166, 579, 12, 2, 2, 197, 114, 19, 9, 0, "rename.ok", "layout zone of the panel_champion_rename screen"},
    {167, 581, 12, 2, 2, 207, 93, 9, 19, 0, "rename.title", "layout zone of the panel_champion_rename screen"},
    {168, 583, 12, 2, 2, 107, 83, 9, 9, 0, "rename.a", "layout zone of the panel_champion_rename screen"},
    {169, 584, 12, 2, 2, 117, 83, 9, 9, 0, "rename.b", "layout zone of the panel_champion_rename screen"},
    {170, 585, 12, 2, 2, 127, 83, 9, 9, 0, "rename.c", "layout zone of the panel_champion_rename screen"},
    {171, 586, 12, 2, 2, 137, 83, 9, 9, 0, "rename.d", "layout zone of the panel_champion_rename screen"},
    {172, 587, 12, 2, 2, 147, 83, 9, 9, 0, "rename.e", "layout zone of the panel_champion_rename screen"},
    {173, 588, 12, 2, 2, 157, 83, 9, 9, 0, "rename.f", "layout zone of the panel_champion_rename screen"},
    {174, 589, 12, 2, 2, 167, 83, 9, 9, 0, "rename.g", "layout zone of the panel_champion_rename screen"},
    {175, 590, 12, 2, 2, 177, 83, 9, 9, 0, "rename.h", "layout zone of the panel_champion_rename screen"},
    {176, 591, 12, 2, 2, 187, 83, 9, 9, 0, "rename.i", "layout zone of the panel_champion_rename screen"},
    {177, 592, 12, 2, 2, 197, 83, 9, 9, 0, "rename.j", "layout zone of the panel_champion_rename screen"},
    {178, 593, 12, 2, 2, 207, 83, 9, 9, 0, "rename.k", "layout zone of the panel_champion_rename screen"},
    {179, 594, 12, 2, 2, 107, 93, 9, 9, 0, "rename.l", "layout zone of the panel_champion_rename screen"},
    {180, 595, 12, 2, 2, 117, 93, 9, 9, 0, "rename.m", "layout zone of the panel_champion_rename screen"},
    {181, 596, 12, 2, 2, 127, 93, 9, 9, 0, "rename.n", "layout zone of the panel_champion_rename screen"},
    {182, 597, 12, 2, 2, 137, 93, 9, 9, 0, "rename.o", "layout zone of the panel_champion_rename screen"},
    {183, 598, 12, 2, 2, 147, 93, 9, 9, 0, "rename.p", "layout zone of the panel_champion_rename screen"},
    {184, 599, 12, 2, 2, 157, 93, 9, 9, 0, "rename.q", "layout zone of the panel_champion_rename screen"},
    {185, 600, 12, 2, 2, 167, 93, 9, 9, 0, "rename.r", "layout zone of the panel_champion_rename screen"},
    {186, 601, 12, 2, 2, 177, 93, 9, 9, 0, "rename.s", "layout zone of the panel_champion_rename screen"},
    {187, 602, 12, 2, 2, 187, 93, 9, 9, 0, "rename.t", "layout zone of the panel_champion_rename screen"},
    {188, 603, 12, 2, 2, 197, 93, 9, 9, 0, "rename.u", "layout zone of the panel_champion_rename screen"},
    {189, 604, 12, 2, 2, 107, 103, 9, 9, 0, "rename.v", "layout zone of the panel_champion_rename screen"},
    {190, 605, 12, 2, 2, 117, 103, 9, 9, 0, "rename.w", "layout zone of the panel_champion_rename screen"},
    {191, 606, 12, 2, 2, 127, 103, 9, 9, 0, "rename.x", "layout zone of the panel_champion_rename screen"},
    {192, 607, 12, 2, 2, 137, 103, 9, 9, 0, "rename.y", "layout zone of the panel_champion_rename screen"},
    {193, 608, 12, 2, 2, 147, 103, 9, 9, 0, "rename.z", "layout zone of the panel_champion_rename screen"},
    {194, 609, 12, 2, 2, 157, 103, 9, 9, 0, "rename.comma", "layout zone of the panel_champion_rename screen"},
    {195, 610, 12, 2, 2, 167, 103, 9, 9, 0, "rename.period", "layout zone of the panel_champion_rename screen"},
    {196, 611, 12, 2, 2, 177, 103, 9, 9, 0, "rename.semicolon", "layout zone of the panel_champion_rename screen"},
    {197, 612, 12, 2, 2, 187, 103, 9, 9, 0, "rename.colon", "layout zone of the panel_champion_rename screen"},
    {198, 613, 12, 2, 2, 197, 103, 9, 9, 0, "rename.space", "layout zone of the panel_champion_rename screen"},
    {198, 2, 12, 1, 1, 0, 0, 320, 200, 0, "rename.space_right", "layout zone of the panel_champion_rename screen"},
};

}  // namespace

// The number of rows over all screens, and the end of the index range that GetZone accepts. It is
// written out here, in the array size and in the check of GetZone, so the three have to be changed
// together when a row is added or removed.
int RQZ_TOUCHCLICK_Compat_GetZoneCount() { return 147; }

// Takes a position in the whole table, counted from 0, whatever the screen: index 0 is
// champion0.toggle_box and 146 is rename.space_right. This differs from GetViewZone, where the
// count starts again for each screen.
int RQZ_TOUCHCLICK_Compat_GetZone(int index, RqzTouchClickZone *out) {
    // Valid indexes run from 0 to 146. A null out is refused along with a bad index, so the 0
    // returned does not tell which of them was at fault.
    if (!out || index < 0 || index >= 147) return 0;
    *out = kRqzTouchClickZones[index];
    return 1;
}

// Gives the upper limit for n in GetViewZone: valid values run from 0 to one less than this count.
// Screen 9 has three zones, so n may be 0, 1 or 2. A screen number that no row uses is not treated
// as an error and gives 0, so a loop over its zones simply does not run.
int RQZ_TOUCHCLICK_Compat_GetViewZoneCount(int screen) {
    int n = 0;
    // The comparison counts as 1 or 0, so the sum is the number of matching rows. The whole table
    // is scanned, which means the result does not depend on the rows of a screen standing next to
    // each other.
    for (const RqzTouchClickZone &z : kRqzTouchClickZones) n += z.screen == screen;
    return n;
}

// Finds the zone at position n among the rows of one screen, counted from 0 in table order. Moving
// a row within its screen therefore changes the numbers callers see, while adding rows to another
// screen does not. Going through all zones of a screen rescans the table from the top for each
// call, which is cheap at this size.
int RQZ_TOUCHCLICK_Compat_GetViewZone(int screen, int n, RqzTouchClickZone *out) {
    // Only a negative n is caught here. One that is too large runs through the loop without a
    // match and ends at the final return.
    if (!out || n < 0) return 0;
    for (const RqzTouchClickZone &z : kRqzTouchClickZones) {
        // The order of the two tests matters: n is lowered only when the screen matches, so rows
        // of other screens are not counted. For screen 9 and n = 2, panel.resurrect lowers n to 1,
        // panel.reincarnate lowers it to 0, and panel.cancel finds 0 and is returned.
        if (z.screen == screen && n-- == 0) {
            *out = z;
            return 1;
        }
    }
    // Reached when the screen has n zones or fewer, or no zones at all; out has not been written.
    return 0;
}

// Returns the first row of the screen that accepts one of the buttons and contains the point, so
// earlier rows hide later ones. On screen 2 with button 2, the point (50, 10) lies in both
// champion0.bar_graphs_toggle and champion0.status_box, and the first is reported because its row
// comes earlier. With button 1 the same point gives champion0.toggle_box. The point is expected in
// coordinates of the full 320 by 200 picture, for both kinds of zone.
int RQZ_TOUCHCLICK_Compat_HitTestInView(int screen, int32_t x, int32_t y, uint32_t buttons, RqzTouchClickZone *out) {
    for (const RqzTouchClickZone &z : kRqzTouchClickZones) {
        // Zones of kind 2 store y relative to the dungeon viewport, whose own row starts at y 33,
        // so the point is moved up by that much before comparing. The viewport starts at x 0,
        // which is why x needs no shift. inventory.head, stored at y 26 with height 16, is thus
        // hit from y 59 to 74 on the full picture. Giving a row the wrong kind would displace its
        // zone by 33 lines.
        const int32_t yy = z.kind == 2 ? y - 33 : y;
        // The mask test asks for at least one common bit, not for equality: buttons of 3 match
        // zones for 1 as well as for 2, and buttons of 0 match nothing. The mask also separates
        // zones with the same rectangle, such as entrance.enter for 2 and entrance.enter_bonus for
        // 16. The left and top edges belong to the zone while the right and bottom ones do not, so
        // with x 0 and width 67 the last column is 66, and zones that touch do not share a point.
        if (z.screen == screen && (z.buttons & (int32_t)buttons) && x >= z.x && x < z.x + z.width && yy >= z.y &&
            yy < z.y + z.height) {
            // Here out may be null, unlike in the two lookups above, for a caller that just needs
            // to know whether something was hit.
            if (out) *out = z;
            return 1;
        }
    }
    // No zone of this screen takes the point with these buttons. An unknown screen number ends
    // here as well, and out keeps its former content.
    return 0;
}

// Gives the name of a screen for the numbers used in the third column of the table. The result is
// constant text that stays valid for the whole run and must not be freed, and it is not null for
// any input.
const char *RQZ_TOUCHCLICK_Compat_GetViewName(int screen) {
    // The position in this list is the screen number less one, so the order must follow the
    // numbers in the table. A new screen needs its name at the end, a larger array size and a
    // higher limit in the return below; inserting one in the middle would rename all the screens
    // after it.
    static const char *const kNames[12] = {"movement",           "interface",     "action_area_names",
                                           "action_area_icons",  "spell_area",    "champion_names_hands",
                                           "champion_inventory", "panel_chest",   "panel_resurrect",
                                           "entrance",           "restart_game",  "panel_champion_rename"};
    // Screens count from 1 and the array from 0: 7 reads entry 6, "champion_inventory". Numbers
    // outside 1 to 12, including 0 and negative ones, give "unknown" instead of reading past the
    // array.
    return screen >= 1 && screen <= 12 ? kNames[screen - 1] : "unknown";
}
