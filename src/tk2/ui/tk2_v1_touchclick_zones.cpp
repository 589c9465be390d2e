/*
 * Holds the table of clickable zones for ten screen views and the functions that search it, plus
 * two small helpers for placing a rectangle and carving memory out of an arena. Searches scan the
 * table from the top, so its row order decides which zone wins and what the n-th row of a view is.
 * A row is found by position, source index, view, point under the pointer, or the event, rectangle
 * and w4 numbers written in its source note. Results are copied to the caller, and a failed zone
 * lookup returns 0 with the caller's struct untouched.
 */
#include "tk2/ui/tk2_v1_touchclick_zones.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

// Rows by view in the title's order. Only the rows with a rectangle are
// known in full; the others keep their place and name so that counts and
// positions match the title's tables once they are filled in.
const Tk2TouchClickZone kTk2TouchClickZones[TK2_TOUCHCLICK_ZONE_COUNT] = {
    {215, 0, 1, 1, 2, 91, 52, 48, 26, 0, "menu.start_new_game", nullptr},
    {216, 1, 1, 1, 16, 91, 52, 48, 26, 0, "menu.option_d8", nullptr},
    {0, -1, 1, 1, 0, 0, 0, 0, 0, 0, "menu.resume_game", nullptr},
    {0, -1, 1, 1, 0, 0, 0, 0, 0, 0, "menu.quit", nullptr},
    {0, -1, 1, 1, 0, 0, 0, 0, 0, 0, "menu.show_credits", nullptr},
    {239, 5, 2, 1, 2, 0, 0, 320, 200, 0, "credits.quit_credits", nullptr},
    {239, 6, 2, 1, 1, 0, 0, 320, 200, 0, "credits.quit_credits", nullptr},
    {0, -1, 3, 1, 0, 0, 0, 0, 0, 0, "system.wake", nullptr},
    {0, -1, 3, 1, 0, 0, 0, 0, 0, 0, "system.wake", nullptr},
    {0, -1, 3, 1, 0, 0, 0, 0, 0, 0, "system.pause", nullptr},
    {0, -1, 4, 1, 0, 0, 0, 0, 0, 0, "system.end_pause", nullptr},
    {0, -1, 4, 1, 0, 0, 0, 0, 0, 0, "system.end_pause", nullptr},
    {0, -1, 5, 1, 0, 0, 0, 0, 0, 0, "dialog.button_1", nullptr},
    {0, -1, 5, 1, 0, 0, 0, 0, 0, 0, "dialog.button_1", nullptr},
    {0, -1, 5, 1, 0, 0, 0, 0, 0, 0, "dialog.button_1", nullptr},
    {0, -1, 5, 1, 0, 0, 0, 0, 0, 0, "dialog.button_1", nullptr},
    {0, -1, 5, 1, 0, 0, 0, 0, 0, 0, "dialog.button_1", nullptr},
    {0, -1, 5, 1, 0, 0, 0, 0, 0, 0, "dialog.button_1", nullptr},
    {0, -1, 5, 1, 0, 0, 0, 0, 0, 0, "dialog.button_1", nullptr},
    {0, -1, 5, 1, 0, 0, 0, 0, 0, 0, "dialog.button_1", nullptr},
    {0, -1, 5, 1, 0, 0, 0, 0, 0, 0, "dialog.button_1", nullptr},
    {0, -1, 5, 1, 0, 0, 0, 0, 0, 0, "dialog.button_1", nullptr},
    {0, -1, 5, 1, 0, 0, 0, 0, 0, 0, "dialog.button_1", nullptr},
    {0, -1, 5, 1, 0, 0, 0, 0, 0, 0, "dialog.button_1", nullptr},
    {0, -1, 5, 1, 0, 0, 0, 0, 0, 0, "dialog.button_2", nullptr},
    {0, -1, 5, 1, 0, 0, 0, 0, 0, 0, "dialog.button_2", nullptr},
    {0, -1, 5, 1, 0, 0, 0, 0, 0, 0, "dialog.button_2", nullptr},
    {0, -1, 5, 1, 0, 0, 0, 0, 0, 0, "dialog.button_2", nullptr},
    {0, -1, 5, 1, 0, 0, 0, 0, 0, 0, "dialog.button_2", nullptr},
    {0, -1, 5, 1, 0, 0, 0, 0, 0, 0, "dialog.button_2", nullptr},
    {0, -1, 5, 1, 0, 0, 0, 0, 0, 0, "dialog.button_2", nullptr},
    {0, -1, 5, 1, 0, 0, 0, 0, 0, 0, "dialog.button_2", nullptr},
    {0, -1, 5, 1, 0, 0, 0, 0, 0, 0, "dialog.button_2", nullptr},
    {0, -1, 5, 1, 0, 0, 0, 0, 0, 0, "dialog.button_2", nullptr},
    {0, -1, 5, 1, 0, 0, 0, 0, 0, 0, "dialog.button_3", nullptr},
    {0, -1, 5, 1, 0, 0, 0, 0, 0, 0, "dialog.button_3", nullptr},
    {0, -1, 5, 1, 0, 0, 0, 0, 0, 0, "dialog.button_3", nullptr},
    {0, -1, 5, 1, 0, 0, 0, 0, 0, 0, "dialog.button_3", nullptr},
    {0, -1, 5, 1, 0, 0, 0, 0, 0, 0, "dialog.button_3", nullptr},
    {0, -1, 5, 1, 0, 0, 0, 0, 0, 0, "dialog.button_3", nullptr},
    {0, -1, 5, 1, 0, 0, 0, 0, 0, 0, "dialog.button_3", nullptr},
    {0, -1, 5, 1, 0, 0, 0, 0, 0, 0, "dialog.button_3", nullptr},
    {0, -1, 5, 1, 0, 0, 0, 0, 0, 0, "dialog.button_4", nullptr},
    {0, -1, 5, 1, 0, 0, 0, 0, 0, 0, "dialog.button_4", nullptr},
    {0, -1, 5, 1, 0, 0, 0, 0, 0, 0, "dialog.button_4", nullptr},
    {0, -1, 5, 1, 0, 0, 0, 0, 0, 0, "dialog.button_4", nullptr},
    {80, 45, 6, 1, 2, 0, 40, 224, 136, 0, "viewport.dungeon", "event 0x50 rectid 0x7 w4 0x2"},
    {1, 39, 6, 1, 2, 229, 129, 29, 23, 0, "movement.turn_left", "event 0x1 rectid 0x28 w4 0x2"},
    {3, 40, 6, 1, 2, 260, 129, 29, 23, 0, "movement.forward", "event 0x3 rectid 0x2a w4 0x2"},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "movement.turn_right", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "movement.move_left", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "movement.back", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "movement.move_right", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "champion1.action_hand_left", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "champion1.action_hand_right", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "spell_or_leader.top_left", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "spell_or_leader.top_left [disabled in source]", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "spell_or_leader.top_left [disabled in source]", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "champion2.action_hand_left", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "champion2.action_hand_right", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "spell_or_leader.top_right", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "spell_or_leader.top_right [disabled in source]", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "spell_or_leader.top_right [disabled in source]", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "champion3.action_hand_left", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "champion3.action_hand_right", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "spell_or_leader.bottom_right", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "spell_or_leader.bottom_right [disabled in source]", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "spell_or_leader.bottom_right [disabled in source]", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "champion4.action_hand_left", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "champion4.action_hand_right", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "spell_or_leader.bottom_left", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "spell_or_leader.bottom_left [disabled in source]", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "spell_or_leader.bottom_left [disabled in source]", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "party.take_top_left", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "party.take_top_left", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "party.take_top_right", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "party.take_top_right", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "party.take_bottom_right", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "party.take_bottom_right", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "party.take_bottom_left", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "party.take_bottom_left", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "champion.turn_left", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "champion.turn_left", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "champion.turn_left", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "champion.turn_left", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "champion.turn_right", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "champion.turn_right", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "champion.turn_right", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "champion.turn_right", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "hand_panel.rune_quit", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "hand_panel.rune_quit", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "hand_panel.rune_quit", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "hand_panel.rune_quit", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "hand_panel.rune_quit", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "hand_panel.rune_quit", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "hand_panel.rune_quit", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "hand_panel.rune_quit", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "hand_panel.rune_quit", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "hand_panel.rune_quit", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "hand_panel.rune_quit", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "hand_panel.action_1", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "hand_panel.action_1", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "hand_panel.action_1", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "hand_panel.action_1", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "hand_panel.action_1", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "hand_panel.action_1", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "hand_panel.action_2", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "hand_panel.action_2", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "hand_panel.action_2", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "hand_panel.action_2", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "hand_panel.action_3", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "hand_panel.action_3", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "spell.rune_1", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "spell.rune_2", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "spell.rune_3", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "spell.rune_4", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "spell.rune_5", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "spell.rune_6", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "spell.validate", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "spell.remove_rune", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "magic_map.rune_ku", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "magic_map.rune_ku", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "magic_map.rune_ku", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "magic_map.rune_ku", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "magic_map.rune_ros", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "magic_map.rune_ros", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "magic_map.rune_ros", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "magic_map.rune_ros", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "magic_map.rune_dain", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "magic_map.rune_dain", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "magic_map.rune_dain", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "magic_map.rune_dain", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "magic_map.rune_neta", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "magic_map.rune_neta", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "magic_map.rune_neta", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "magic_map.rune_neta", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "magic_map.toggle", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "magic_map.toggle", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "magic_map.toggle", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "magic_map.toggle", nullptr},
    {228, 181, 6, 1, 2, 231, 57, 27, 32, 0, "moneybox.slot_1", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "moneybox.slot_2", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "moneybox.slot_3", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "moneybox.slot_4", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "moneybox.slot_5", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "moneybox.slot_6", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "container.slot_1", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "container.slot_2", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "container.slot_3", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "container.slot_4", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "container.slot_5", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "container.slot_6", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "container.slot_7", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "container.slot_8", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "stats.bar_5", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "champion.return_viewport", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "champion.return_viewport", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "champion.return_viewport", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "champion.return_viewport", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "champion.view_1", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "champion.view_1", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "champion.view_1", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "stats.bar_1", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "champion1.hand_right", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "champion1.hand_left", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "champion.view_2", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "champion.view_2", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "stats.bar_2", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "champion2.hand_right", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "champion2.hand_left", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "champion.view_3", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "champion.view_3", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "stats.bar_3", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "champion3.hand_right", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "champion3.hand_left", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "champion.view_4", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "champion.view_4", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "stats.bar_4", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "champion4.hand_right", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "champion4.hand_left", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "system.pause", nullptr},
    {0, -1, 6, 1, 0, 0, 0, 0, 0, 0, "champion.view_leader", nullptr},
    {0, -1, 7, 1, 0, 0, 0, 0, 0, 0, "viewport.dungeon", nullptr},
    {0, -1, 7, 1, 0, 0, 0, 0, 0, 0, "system.pause", nullptr},
    {0, -1, 7, 1, 0, 0, 0, 0, 0, 0, "champion.view_leader", nullptr},
    {0, -1, 8, 1, 0, 0, 0, 0, 0, 0, "inventory.hand_right", nullptr},
    {0, -1, 8, 1, 0, 0, 0, 0, 0, 0, "inventory.hand_left", nullptr},
    {0, -1, 8, 1, 0, 0, 0, 0, 0, 0, "inventory.head", nullptr},
    {0, -1, 8, 1, 0, 0, 0, 0, 0, 0, "inventory.body", nullptr},
    {0, -1, 8, 1, 0, 0, 0, 0, 0, 0, "inventory.legs", nullptr},
    {0, -1, 8, 1, 0, 0, 0, 0, 0, 0, "inventory.foot", nullptr},
    {0, -1, 8, 1, 0, 0, 0, 0, 0, 0, "inventory.pouch_2", nullptr},
    {0, -1, 8, 1, 0, 0, 0, 0, 0, 0, "inventory.mouth", nullptr},
    {0, -1, 8, 1, 0, 0, 0, 0, 0, 0, "inventory.eye", nullptr},
    {0, -1, 8, 1, 0, 0, 0, 0, 0, 0, "inventory.scabbard_2", nullptr},
    {0, -1, 8, 1, 0, 0, 0, 0, 0, 0, "inventory.scabbard_3", nullptr},
    {0, -1, 8, 1, 0, 0, 0, 0, 0, 0, "inventory.scabbard_4", nullptr},
    {38, 63, 8, 1, 2, 6, 76, 16, 16, 0, "inventory.neck", nullptr},
    {0, -1, 8, 1, 0, 0, 0, 0, 0, 0, "inventory.pouch_1", nullptr},
    {0, -1, 8, 1, 0, 0, 0, 0, 0, 0, "inventory.scabbard_1", nullptr},
    {0, -1, 8, 1, 0, 0, 0, 0, 0, 0, "backpack.slot_01", nullptr},
    {0, -1, 8, 1, 0, 0, 0, 0, 0, 0, "backpack.slot_02", nullptr},
    {0, -1, 8, 1, 0, 0, 0, 0, 0, 0, "backpack.slot_03", nullptr},
    {0, -1, 8, 1, 0, 0, 0, 0, 0, 0, "backpack.slot_04", nullptr},
    {0, -1, 8, 1, 0, 0, 0, 0, 0, 0, "backpack.slot_05", nullptr},
    {0, -1, 8, 1, 0, 0, 0, 0, 0, 0, "backpack.slot_06", nullptr},
    {0, -1, 8, 1, 0, 0, 0, 0, 0, 0, "backpack.slot_07", nullptr},
    {0, -1, 8, 1, 0, 0, 0, 0, 0, 0, "backpack.slot_08", nullptr},
    {0, -1, 8, 1, 0, 0, 0, 0, 0, 0, "backpack.slot_09", nullptr},
    {0, -1, 8, 1, 0, 0, 0, 0, 0, 0, "backpack.slot_10", nullptr},
    {0, -1, 8, 1, 0, 0, 0, 0, 0, 0, "backpack.slot_11", nullptr},
    {0, -1, 8, 1, 0, 0, 0, 0, 0, 0, "backpack.slot_12", nullptr},
    {0, -1, 8, 1, 0, 0, 0, 0, 0, 0, "backpack.slot_13", nullptr},
    {0, -1, 8, 1, 0, 0, 0, 0, 0, 0, "backpack.slot_14", nullptr},
    {0, -1, 8, 1, 0, 0, 0, 0, 0, 0, "backpack.slot_15", nullptr},
    {0, -1, 8, 1, 0, 0, 0, 0, 0, 0, "backpack.slot_16", nullptr},
    {0, -1, 8, 1, 0, 0, 0, 0, 0, 0, "backpack.slot_17", nullptr},
    {0, -1, 8, 1, 0, 0, 0, 0, 0, 0, "champion.revive", nullptr},
    {0, -1, 8, 1, 0, 0, 0, 0, 0, 0, "champion.exit_cryocell", nullptr},
    {0, -1, 8, 1, 0, 0, 0, 0, 0, 0, "champion.exit_cryocell", nullptr},
    {0, -1, 8, 1, 0, 0, 0, 0, 0, 0, "system.pause", nullptr},
    {0, -1, 8, 1, 0, 0, 0, 0, 0, 0, "champion.view_leader", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "champion.return_viewport", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "champion.return_viewport", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "champion.return_viewport", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "champion.return_viewport", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "champion.return_viewport", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "champion.return_viewport", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "champion.view_1", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "champion.view_1", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "champion.view_1", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "stats.bar_1", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "champion1.hand_right", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "champion1.hand_left", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "champion.view_2", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "champion.view_2", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "stats.bar_2", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "champion2.hand_right", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "champion2.hand_left", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "champion.view_3", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "champion.view_3", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "stats.bar_3", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "champion3.hand_right", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "champion3.hand_left", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "champion.view_4", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "champion.view_4", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "stats.bar_4", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "champion4.hand_right", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "champion4.hand_left", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "inventory.hand_right", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "inventory.hand_left", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "inventory.head", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "inventory.body", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "inventory.legs", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "inventory.foot", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "inventory.pouch_2", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "inventory.mouth", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "inventory.eye", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "inventory.scabbard_2", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "inventory.scabbard_3", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "inventory.scabbard_4", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "inventory.neck", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "inventory.pouch_1", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "inventory.scabbard_1", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "backpack.slot_01", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "backpack.slot_02", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "backpack.slot_03", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "backpack.slot_04", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "backpack.slot_05", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "backpack.slot_06", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "backpack.slot_07", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "backpack.slot_08", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "backpack.slot_09", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "backpack.slot_10", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "backpack.slot_11", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "backpack.slot_12", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "backpack.slot_13", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "backpack.slot_14", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "backpack.slot_15", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "backpack.slot_16", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "backpack.slot_17", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "system.disk_op", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "system.sleep", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "champion1.action_hand_left", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "champion1.action_hand_right", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "spell_or_leader.top_left", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "spell_or_leader.top_left [disabled in source]", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "spell_or_leader.top_left [disabled in source]", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "champion2.action_hand_left", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "champion2.action_hand_right", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "spell_or_leader.top_right", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "spell_or_leader.top_right [disabled in source]", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "spell_or_leader.top_right [disabled in source]", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "champion3.action_hand_left", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "champion3.action_hand_right", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "spell_or_leader.bottom_right", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "spell_or_leader.bottom_right [disabled in source]", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "spell_or_leader.bottom_right [disabled in source]", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "champion4.action_hand_left", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "champion4.action_hand_right", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "spell_or_leader.bottom_left", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "spell_or_leader.bottom_left [disabled in source]", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "spell_or_leader.bottom_left [disabled in source]", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "party.take_top_left", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "party.take_top_left", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "party.take_top_right", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "party.take_top_right", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "party.take_bottom_right", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "party.take_bottom_right", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "party.take_bottom_left", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "party.take_bottom_left", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "champion.turn_left", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "champion.turn_left", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "champion.turn_left", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "champion.turn_left", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "champion.turn_right", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "champion.turn_right", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "champion.turn_right", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "champion.turn_right", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "hand_panel.rune_quit", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "hand_panel.rune_quit", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "hand_panel.rune_quit", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "hand_panel.rune_quit", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "hand_panel.rune_quit", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "hand_panel.rune_quit", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "hand_panel.rune_quit", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "hand_panel.rune_quit", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "hand_panel.rune_quit", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "hand_panel.rune_quit", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "hand_panel.rune_quit", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "hand_panel.action_1", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "hand_panel.action_1", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "hand_panel.action_1", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "hand_panel.action_1", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "hand_panel.action_1", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "hand_panel.action_1", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "hand_panel.action_2", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "hand_panel.action_2", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "hand_panel.action_2", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "hand_panel.action_2", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "hand_panel.action_3", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "hand_panel.action_3", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "spell.rune_1", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "spell.rune_2", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "spell.rune_3", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "spell.rune_4", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "spell.rune_5", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "spell.rune_6", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "spell.validate", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "spell.remove_rune", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "magic_map.rune_ku", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "magic_map.rune_ku", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "magic_map.rune_ku", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "magic_map.rune_ku", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "magic_map.rune_ros", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "magic_map.rune_ros", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "magic_map.rune_ros", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "magic_map.rune_ros", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "magic_map.rune_dain", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "magic_map.rune_dain", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "magic_map.rune_dain", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "magic_map.rune_dain", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "magic_map.rune_neta", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "magic_map.rune_neta", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "magic_map.rune_neta", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "magic_map.rune_neta", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "magic_map.toggle", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "magic_map.toggle", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "magic_map.toggle", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "magic_map.toggle", nullptr},
    // The open money box's first slot where the dungeon screen has it.
    {228, 181, 9, 1, 2, 231, 57, 27, 32, 0, "moneybox.slot_1", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "moneybox.slot_2", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "moneybox.slot_3", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "moneybox.slot_4", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "moneybox.slot_5", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "moneybox.slot_6", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "container.slot_1", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "container.slot_2", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "container.slot_3", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "container.slot_4", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "container.slot_5", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "container.slot_6", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "container.slot_7", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "container.slot_8", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "stats.bar_5", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "system.pause", nullptr},
    {0, -1, 9, 1, 0, 0, 0, 0, 0, 0, "champion.view_leader", nullptr},
    {0, -1, 10, 1, 0, 0, 0, 0, 0, 0, "savegame.slot_01", nullptr},
    {0, -1, 10, 1, 0, 0, 0, 0, 0, 0, "savegame.slot_02", nullptr},
    {0, -1, 10, 1, 0, 0, 0, 0, 0, 0, "savegame.slot_03", nullptr},
    {0, -1, 10, 1, 0, 0, 0, 0, 0, 0, "savegame.slot_04", nullptr},
    {0, -1, 10, 1, 0, 0, 0, 0, 0, 0, "savegame.slot_05", nullptr},
    {0, -1, 10, 1, 0, 0, 0, 0, 0, 0, "savegame.slot_06", nullptr},
    {0, -1, 10, 1, 0, 0, 0, 0, 0, 0, "savegame.slot_07", nullptr},
    {0, -1, 10, 1, 0, 0, 0, 0, 0, 0, "savegame.slot_08", nullptr},
    {0, -1, 10, 1, 0, 0, 0, 0, 0, 0, "savegame.slot_09", nullptr},
    {0, -1, 10, 1, 0, 0, 0, 0, 0, 0, "savegame.slot_10", nullptr},
    {0, -1, 10, 1, 0, 0, 0, 0, 0, 0, "savegame.slot_11", nullptr},
    {0, -1, 10, 1, 0, 0, 0, 0, 0, 0, "savegame.slot_12", nullptr},
    {0, -1, 10, 1, 0, 0, 0, 0, 0, 0, "savegame.slot_13", nullptr},
    {0, -1, 10, 1, 0, 0, 0, 0, 0, 0, "savegame.slot_14", nullptr},
    {0, -1, 10, 1, 0, 0, 0, 0, 0, 0, "savegame.slot_15", nullptr},
    {0, -1, 10, 1, 0, 0, 0, 0, 0, 0, "savegame.slot_16", nullptr},
    {0, -1, 10, 1, 0, 0, 0, 0, 0, 0, "savegame.slot_17", nullptr},
    {0, -1, 10, 1, 0, 0, 0, 0, 0, 0, "savegame.slot_18", nullptr},
    {0, -1, 10, 1, 0, 0, 0, 0, 0, 0, "savegame.slot_19", nullptr},
    {0, -1, 10, 1, 0, 0, 0, 0, 0, 0, "savegame.slot_20", nullptr},
    {0, -1, 10, 1, 0, 0, 0, 0, 0, 0, "savegame.slot_21", nullptr},
    {0, -1, 10, 1, 0, 0, 0, 0, 0, 0, "savegame.slot_22", nullptr},
    {0, -1, 10, 1, 0, 0, 0, 0, 0, 0, "savegame.slot_23", nullptr},
    {0, -1, 10, 1, 0, 0, 0, 0, 0, 0, "savegame.slot_24", nullptr},
    {0, -1, 10, 1, 0, 0, 0, 0, 0, 0, "savegame.slot_25", nullptr},
    {0, -1, 10, 1, 0, 0, 0, 0, 0, 0, "savegame.slot_26", nullptr},
    {0, -1, 10, 1, 0, 0, 0, 0, 0, 0, "savegame.slot_27", nullptr},
    {0, -1, 10, 1, 0, 0, 0, 0, 0, 0, "savegame.slot_28", nullptr},
    {0, -1, 10, 1, 0, 0, 0, 0, 0, 0, "savegame.slot_29", nullptr},
    {0, -1, 10, 1, 0, 0, 0, 0, 0, 0, "savegame.slot_30", nullptr},
    {0, -1, 10, 1, 0, 0, 0, 0, 0, 0, "savegame.slot_31", nullptr},
    {0, -1, 10, 1, 0, 0, 0, 0, 0, 0, "savegame.slot_32", nullptr},
    {0, -1, 10, 1, 0, 0, 0, 0, 0, 0, "savegame.slot_33", nullptr},
    {198, 232, 10, 1, 2, 194, 139, 9, 9, 0, "savegame.slot_34", nullptr},
};

namespace {

// Tests a point against a zone's rectangle with the right and bottom edges outside. The money
// box's first slot, at 231, 57 and 27 by 32, covers x 231 to 257 and y 57 to 88, so x 258 misses.
// Rows still waiting for their rectangle have width and height 0 and therefore hold no point, not
// even 0, 0.
bool contains(const Tk2TouchClickZone &z, int x, int y) {
    // The test x >= z.x must stay beside the subtraction: a point left of the zone has a negative
    // offset, which would otherwise pass as smaller than the width.
    return z.width > 0 && z.height > 0 && x >= z.x && x - z.x < z.width && y >= z.y &&
           y - z.y < z.height;
}

// Reads three hexadecimal numbers from a row's note: event 0x3 rectid 0x2a w4 0x2 gives 3, 42 and
// 2. A null note fails at once. The outputs count only when the result is true, because a note cut
// short can fill the first one or two and still fail.
bool parse_note(const char *note, unsigned *event, unsigned *rect, unsigned *w4) {
    if (!note) return false;
    // The search lets other words stand before the numbers, since sscanf matches its format from
    // where it starts and would stop at the first differing character.
    const char *at = std::strstr(note, "event 0x");
    // at is tested first because sscanf may not be given a null string. Requiring 3 demands all
    // the fields, while text after the w4 number does not matter. A blank in the format accepts
    // any run of white space, but the words must stand in this order.
    return at && std::sscanf(at, "event 0x%x rectid 0x%x w4 0x%x", event, rect, w4) == 3;
}

// Compares the numbers in the note, not the row's command or source_index, so a row filled in
// without a note cannot be found by source record. For the turn-left row the note says rectangle
// 0x28, which a caller asks for as 40, while its source_index is 39.
bool note_matches(const Tk2TouchClickZone &z, int event, int rect, int w4) {
    // These stay unset when the note does not parse; the && chain below reads them only after
    // parse_note has returned true, so that call must remain first.
    unsigned e, r, w;
    // Both sides are compared in a signed type wide enough for either, since comparing unsigned
    // with int directly would turn -1 into 0xFFFFFFFF and let it match a note that holds this
    // number.
    return parse_note(z.source_note, &e, &r, &w) && (long long)e == event &&
           (long long)r == rect && (long long)w == w4;
}

// Common success exit for the zone getters. It returns 1 whether or not the caller wants the row,
// so a null out merely asks if the row exists. The copy is shallow: its name and note pointers
// lead to the table's string literals, which last for the whole program and must not be freed.
int copy_out(const Tk2TouchClickZone &z, Tk2TouchClickZone *out) {
    if (out) *out = z;
    return 1;
}

}  // namespace

// Counts placeholder rows too, so it is the exclusive upper bound for GetZone's row and not the
// number of zones that can be hit.
int TK2_TOUCHCLICK_Compat_GetZoneCount() { return TK2_TOUCHCLICK_ZONE_COUNT; }

// Fetches by position over the whole table, starting at 0 with menu.start_new_game. Positions
// shift when a row is inserted, unlike source_index, so a stored row number is tied to the present
// order.
int TK2_TOUCHCLICK_Compat_GetZone(int row, Tk2TouchClickZone *out) {
    if (row < 0 || row >= TK2_TOUCHCLICK_ZONE_COUNT) return 0;
    return copy_out(kTk2TouchClickZones[row], out);
}

// Returns the first row that carries the source index, and the index is not unique: 181 stands for
// the money box's first slot in view 6 and again in view 9, and this call gives the view 6 row.
// Use GetViewZone or the hit test where the view matters.
int TK2_TOUCHCLICK_Compat_GetZoneByIndex(int source_index, Tk2TouchClickZone *out) {
    // Placeholder rows carry -1. Without this test a request for -1 would match the first of them,
    // menu.resume_game, and report a zone with no rectangle as found.
    if (source_index < 0) return 0;
    for (const Tk2TouchClickZone &z : kTk2TouchClickZones)
        if (z.source_index == source_index) return copy_out(z, out);
    return 0;
}

// Counts the rows of one view, placeholders included: view 1 gives 5 though two of its rows have a
// rectangle. A view number absent from the table gives 0, so a loop up to the count does not run.
// The router uses it to bound its walks through GetViewZone.
int TK2_TOUCHCLICK_Compat_GetViewZoneCount(int view) {
    int n = 0;
    for (const Tk2TouchClickZone &z : kTk2TouchClickZones) n += z.view == view;
    return n;
}

// Picks the n-th row of a view, counted from 0 in table order, so it pairs with GetViewZoneCount.
// View 2 with n 1 gives the second credits row, source index 6. Each accepted call starts again
// from the top of the table. Reordering rows within a view changes what a given n returns, and for
// view 6 it also changes the digest the router builds for a PC owner.
int TK2_TOUCHCLICK_Compat_GetViewZone(int view, int n, Tk2TouchClickZone *out) {
    if (n < 0) return 0;
    // n goes down once per row of the wanted view, because && skips the decrement on other rows.
    // For view 2 and n 1, the first credits row sees 1 and leaves 0, and the second sees 0 and is
    // copied out. Swapping the two tests would count rows of every view.
    for (const Tk2TouchClickZone &z : kTk2TouchClickZones)
        if (z.view == view && n-- == 0) return copy_out(z, out);
    return 0;
}

// Gives the first matching row in table order, not the smallest zone. Both credits rows cover the
// full 320 by 200 area: mask 2 gives source index 5, mask 1 gives 6, and mask 3 gives 5 because
// that row stands first. The result is 1 for a hit and 0 for a miss, and the router uses the zone
// only after a 1.
int TK2_TOUCHCLICK_Compat_HitTestInView(int view, int x, int y, int button_mask,
                                        Tk2TouchClickZone *out) {
    // The mask test needs one common bit, not equality. On the main menu two rows share the
    // rectangle at 91, 52: mask 2 gives command 215 and mask 16 gives 216. A mask of 0 hits
    // nothing. Placeholders are shut out twice, by a button mask of 0 and by their empty
    // rectangle.
    for (const Tk2TouchClickZone &z : kTk2TouchClickZones)
        if (z.view == view && z.enabled && (z.button_mask & button_mask) && contains(z, x, y))
            return copy_out(z, out);
    return 0;
}

// Counts rows whose note names this event, rectangle and w4, across all views. Event 3, rectangle
// 42 and w4 2 finds one row, movement.forward. w4 is compared as a whole number, not as a button
// mask, so asking with w4 3 does not find that row.
int TK2_TOUCHCLICK_Compat_GetSourceRecordContextCount(int event, int rect, int w4) {
    int n = 0;
    for (const Tk2TouchClickZone &z : kTk2TouchClickZones) n += note_matches(z, event, rect, w4);
    return n;
}

// Picks the n-th row for a source record, n running from 0 to one below the count above. The
// router walks it this way to find a context in the view it wants, since the three numbers do not
// name a view. An n past the last match gives 0.
int TK2_TOUCHCLICK_Compat_GetSourceRecordContextAt(int event, int rect, int w4, int n,
                                                   Tk2TouchClickZone *out) {
    if (n < 0) return 0;
    // The note match must come before n--, as the decrement may happen for matching rows alone.
    // With n 0 the first match is returned; with n 1 that row uses up the count and the next match
    // is returned, if there is one.
    for (const Tk2TouchClickZone &z : kTk2TouchClickZones)
        if (note_matches(z, event, rect, w4) && n-- == 0) return copy_out(z, out);
    return 0;
}

// A second name for GetSourceRecordContextAt with the same arguments in the same order; a change
// to the matching rule there reaches callers of both.
int TK2_TOUCHCLICK_Compat_GetZoneBySourceRecord(int event, int rect, int w4, int n,
                                                Tk2TouchClickZone *out) {
    return TK2_TOUCHCLICK_Compat_GetSourceRecordContextAt(event, rect, w4, n, out);
}

// Views count from 1, so view 6 reads names[5], dungeon, and view 10 reads savegame_slots. Numbers
// outside the range, 0 included, give the text unknown, so a caller can print the result without a
// null test as long as the list is full.
const char *TK2_TOUCHCLICK_Compat_GetViewName(int view) {
    // The array length comes from TK2_TOUCHCLICK_VIEW_COUNT. Raising that constant without adding
    // a name would compile and leave null pointers at the end, which the range check would then
    // hand out. The order must follow the view numbers used in the zone rows.
    static const char *const names[TK2_TOUCHCLICK_VIEW_COUNT] = {
        "main_menu", "credits",   "sleep",     "pause",     "dialog",
        "dungeon",   "champion_ribbon", "champion", "inventory", "savegame_slots"};
    return view >= 1 && view <= TK2_TOUCHCLICK_VIEW_COUNT ? names[view - 1] : "unknown";
}

// Returns a fixed literal that the caller does not own. The row count and the view range in it are
// plain text, not built from the constants, so they have to be edited together with the table.
const char *TK2_TOUCHCLICK_Compat_GetSourceEvidence() {
    return "title C route tables: per screen view a list of commands, each an event number, "
           "an interface rectangle number and a w4 word whose low byte is the button mask; "
           "resolved here into 421 rows over views 1-10";
}

// Turns an anchor point and a size into a rectangle given by its top-left corner. kind says which
// part of the rectangle sits on the point: 0 the centre, 1 top left, 2 top right, 3 bottom right,
// 4 bottom left, 5 the middle of the top edge, 6 of the right edge, 7 of the bottom edge and 8 of
// the left edge. Nothing is clipped to the screen, so left and top may come out negative.
int tk2_v1_boot_blit_anchor(int kind, int x, int y, int width, int height, Tk2AnchorRect *out) {
    // Cleared before the checks, so unlike the zone getters a failure leaves an empty rectangle
    // behind rather than the caller's old one.
    if (out) *out = Tk2AnchorRect{};
    if (kind < 0 || kind > 8 || width <= 0 || height <= 0) return 0;
    // Halves round up, so an odd size puts the extra pixel before the anchor: width 5 gives 3 and
    // a left edge at x - 3, while width 4 gives 2.
    const int hw = (width + 1) / 2, hh = (height + 1) / 2;
    // The + 1 makes the anchor the last column or row inside the rectangle. With x 319 and width
    // 20 the left edge is 300, covering 300 to 319; without it the rectangle would end one pixel
    // short of the anchor.
    const int right = x - width + 1, bottom = y - height + 1;
    // The two tables are read together, one column per kind. For kind 5 they hold 0 and 1, so x is
    // centred while y is the top; for kind 8 they hold 1 and 0, so x is the left edge and y is
    // centred. A kind has to be changed in both.
    static const int kLeft[9] = {0, 1, 2, 2, 1, 0, 2, 0, 1};  // 0 centred, 1 x, 2 right
    static const int kTop[9] = {0, 1, 1, 2, 2, 1, 0, 2, 0};   // 0 centred, 1 y, 2 bottom
    // Kind 0 at 160, 100 with a size of 32 by 16 gives left 144 and top 92. Kind 3 at 319, 199
    // with 20 by 10 gives left 300 and top 190.
    const int left = kLeft[kind] == 0 ? x - hw : kLeft[kind] == 1 ? x : right;
    const int top = kTop[kind] == 0 ? y - hh : kTop[kind] == 1 ? y : bottom;
    if (out) *out = Tk2AnchorRect{left, top, width, height};
    return 1;
}

// Hands out the next piece of a caller-supplied buffer by moving one offset forward. count is in
// bytes, not rectangles. There is no release of single blocks here: the memory is the arena's, and
// a block lasts as long as the buffer behind base. No lock is taken, so threads sharing an arena
// must take turns.
void *tk2_v1_boot_mac_rect_alloc(Tk2BumpArena *arena, size_t count, int zero) {
    // A request for 0 bytes gets null like a failed one; otherwise it could receive an address at
    // which the next block also starts.
    if (!arena || !arena->base || count == 0) return nullptr;
    // Adding 7 to a value this close to the top of size_t would wrap to a small number, and the
    // rounded start would then point into blocks already given out.
    if (arena->used > SIZE_MAX - 7) return nullptr;
    // Rounds up to a multiple of 8: used 13 gives 16, and used 16 stays 16. The alignment is that
    // of the offset, so a block's address is aligned to 8 only if base is.
    const size_t start = (arena->used + 7) & ~(size_t)7;
    // start can pass capacity by rounding alone, for instance used 13 in a 14-byte arena. It is
    // tested first because capacity - start would otherwise wrap to a huge number. Comparing with
    // the remaining room also avoids a sum that could overflow. With capacity 32 and start 16, 16
    // bytes fit and 17 do not.
    if (start > arena->capacity || arena->capacity - start < count) return nullptr;
    // The offset moves after the last check, so a refused request leaves the arena as it was and a
    // smaller one can still succeed. Bytes skipped by the rounding are spent along with the block.
    arena->used = start + count;
    uint8_t *block = arena->base + start;
    // Without zero the block keeps whatever bytes the buffer held, so the caller must fill it
    // before reading.
    if (zero) std::memset(block, 0, count);
    return block;
}
