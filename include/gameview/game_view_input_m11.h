// Game view: the input-token dispatch. Every keyboard key, gamepad button,
// touch gesture and scripted input reaches the running game as one small
// integer, the menu-input token; M11_GameView_HandleInput decides, in a
// fixed order, whether a pause, an overlay, a dialog, a start-up screen or
// the game itself receives it, and answers the host's loop with what to do
// next.
//
// Results: 0 ignored (nothing changed), 1 handled (redraw), 2 return to the
// launcher. The host's own handlers also produce 3 (restart the launch);
// no route here does.
#pragma once
#include <cstdint>

struct M11GameView;

// The menu-input token, produced by the host's keyboard, gamepad, touch and
// script layers and consumed by the launcher and the game view. Tokens 1-8
// move; 9 and 11 confirm, 10 goes back.
enum M12MenuInput : uint32_t {
    M12_MENU_INPUT_NONE = 0,
    M12_MENU_INPUT_UP = 1,
    M12_MENU_INPUT_DOWN = 2,
    M12_MENU_INPUT_LEFT = 3,
    M12_MENU_INPUT_RIGHT = 4,
    M12_MENU_INPUT_STRAFE_LEFT = 5,
    M12_MENU_INPUT_STRAFE_RIGHT = 6,
    M12_MENU_INPUT_TURN_LEFT = 7,
    M12_MENU_INPUT_TURN_RIGHT = 8,
    M12_MENU_INPUT_ACCEPT = 9,
    M12_MENU_INPUT_BACK = 10,
    M12_MENU_INPUT_ACTION = 11,
    M12_MENU_INPUT_CYCLE_CHAMPION = 12,
    M12_MENU_INPUT_PREVIOUS_VALUE = 13,
    M12_MENU_INPUT_NEXT_VALUE = 14,
    M12_MENU_INPUT_REST = 15,
    M12_MENU_INPUT_STAIRS = 16,
    M12_MENU_INPUT_PICK_UP = 17,
    M12_MENU_INPUT_DROP = 18,
    M12_MENU_INPUT_RUNE_1 = 19,
    M12_MENU_INPUT_RUNE_2 = 20,
    M12_MENU_INPUT_RUNE_3 = 21,
    M12_MENU_INPUT_RUNE_4 = 22,
    M12_MENU_INPUT_RUNE_5 = 23,
    M12_MENU_INPUT_RUNE_6 = 24,
    M12_MENU_INPUT_CAST = 25,
    M12_MENU_INPUT_CLEAR_SPELL = 26,
    M12_MENU_INPUT_USE_ITEM = 27,
    M12_MENU_INPUT_MAP = 28,
    M12_MENU_INPUT_INVENTORY = 29,
    M12_MENU_INPUT_SAVE_MENU = 30,
    M12_MENU_INPUT_FREEZE = 31,
    M12_MENU_INPUT_DISK_MENU = 32,
    M12_MENU_INPUT_CHAMPION_1 = 33,
    M12_MENU_INPUT_CHAMPION_2 = 34,
    M12_MENU_INPUT_CHAMPION_3 = 35,
    M12_MENU_INPUT_CHAMPION_4 = 36,
    M12_MENU_INPUT_GRAPHICS_POPUP = 37,
    M12_MENU_INPUT_CHARACTER_SHEET = 38,
    M12_MENU_INPUT_WALL_BUTTON_1 = 39,
    M12_MENU_INPUT_WALL_BUTTON_2 = 40,
    M12_MENU_INPUT_WALL_BUTTON_3 = 41,
    M12_MENU_INPUT_OPEN_GAME = 42,
    M12_MENU_INPUT_POINTER_MODE = 43,
    M12_MENU_INPUT_POINTER_UP_LEFT = 44,
    M12_MENU_INPUT_POINTER_UP_RIGHT = 45,
    M12_MENU_INPUT_POINTER_DOWN_LEFT = 46,
    M12_MENU_INPUT_POINTER_DOWN_RIGHT = 47,
    M12_MENU_INPUT_PREVIOUS_CHAMPION = 48,
};

// Dispatches one token; 0, 1 or 2 as above. A null view yields 0.
int M11_GameView_HandleInput(M11GameView *view, uint32_t token);
// For a movement token, stores the arrow highlight of its title A movement
// command with a countdown of 4; other tokens change nothing.
void m11_mark_v1_movement_arrow_visual(M11GameView *view, uint32_t token);
