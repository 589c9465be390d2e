// Title A's save menu: whether the "SAVE GAME?" prompt is open and which
// entry is selected. The game view embeds one record.
#pragma once
#include <cstdint>

enum : int32_t { TK1_SAVE_MENU_PROMPT_SIZE = 11 };

struct Tk1SaveMenu {
    int32_t open;
    int32_t word;  // set to 0 on open; nothing reads it
    int32_t selected;
    char prompt[TK1_SAVE_MENU_PROMPT_SIZE];
};

// Closed, nothing selected, empty prompt. Each operation does nothing (and
// answers 0) without a menu.
void TK1_SaveMenu_Init(Tk1SaveMenu *menu);
// Open with the first entry selected and the prompt "SAVE GAME?".
void TK1_SaveMenu_Open(Tk1SaveMenu *menu);
int TK1_SaveMenu_IsOpen(const Tk1SaveMenu *menu);
void TK1_SaveMenu_Close(Tk1SaveMenu *menu);
