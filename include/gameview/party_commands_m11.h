// Game view: the commands input issues about the party itself: which
// champion leads, whose inventory panel is open, which champion is about to
// act and with which of its three action rows, the walk up or down a
// staircase, and the hand-over of a movement token to title A's movement
// pipeline.
//
// They work on the title A world embedded in the view and serve title A's
// editions and, where it shares title A's HUD, title B; title C uses only
// the inventory-panel flags. Every operation accepts a null view and then
// refuses (0, or -1 for the champion index).
#pragma once
#include <cstdint>

struct M11GameView;

enum : int32_t {
    M11_ACTION_SET_COUNT = 44,
    M11_ACTION_SET_EMPTY_HAND = 2,
    M11_ACTION_ROW_EMPTY = 255,
};

// The three action indices of each action set (255 an empty row). Set 2 is
// the empty hand's.
extern const uint8_t M11_ACTION_SET_ACTIONS[M11_ACTION_SET_COUNT][3];

// Opens or closes the inventory panel of champion `index`: 1 when it acted
// or reported (an index naming no champion reports "NO CHAMPION"), 0 when
// refused.
int m11_toggle_champion_inventory(M11GameView *view, int32_t index);
// Toggles the panel for the shown champion or the leader; the
// inventory-open flag afterwards (0 when refused).
int M11_GameView_ToggleInventoryPanel(M11GameView *view);
// The champion (0-3) whose inventory the panel shows, or -1.
int m11_inventory_champion_index(const M11GameView *view);
// Makes the next suitable champion the leader; 1 when a leader was set.
int m11_cycle_active_champion(M11GameView *view);
// Apple IIGS mode only: 1 when a creature group stands in the cell in front
// of the party.
int m11_tk1_iigs_front_cell_has_group(const M11GameView *view);

// The acting champion: the one whose action rows are shown.
int M11_GameView_SetActingChampion(M11GameView *view, int32_t index);
// The acting champion's three action indices into out[0..2]; 1 on success.
int M11_GameView_GetActingActionIndices(const M11GameView *view, uint8_t *out);
void M11_GameView_ClearActingChampion(M11GameView *view);
// Performs row 0-2 of the acting champion; the action's result value (0
// when nothing was done).
int M11_GameView_TriggerActionRow(M11GameView *view, int32_t row);

// Moves the party through the staircase it stands on; 1 on success.
int m11_try_stairs_transition(M11GameView *view);
// Lets the open pits and teleporters of the party's square take the party
// (falls hurt the champions) and says where it landed; 1 when the party was
// moved, 0 when it stays (or the world refuses the new map).
int M11_GameView_CheckPostMoveTransitions(M11GameView *view);
// Queues the title A movement command of a menu-input token and runs one
// pipeline tick named `name`; the tick's result, or 0 (no game, no
// movement token, or a full queue: then the status reads name / "QUEUE
// FULL").
int m11_apply_tk1_v1_pipeline_tick(M11GameView *view, uint32_t token, const char *name);
