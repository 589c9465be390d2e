/*
 * Tracks a save prompt in a struct the caller owns: opening resets the word and selection and sets
 * the text, closing clears only the open flag, and null is accepted throughout.
 */
#include "tk1/saves/tk1_save_menu.h"

#include <cstdio>

void TK1_SaveMenu_Init(Tk1SaveMenu *menu) {
    if (!menu) return;
    menu->open = 0;
    menu->word = 0;
    menu->selected = 0;
    menu->prompt[0] = '\0';
}

void TK1_SaveMenu_Open(Tk1SaveMenu *menu) {
    if (!menu) return;
    menu->open = 1;
    menu->word = 0;
    menu->selected = 0;
    std::snprintf(menu->prompt, sizeof menu->prompt, "%s", "SAVE GAME?");
}

int TK1_SaveMenu_IsOpen(const Tk1SaveMenu *menu) { return menu && menu->open ? 1 : 0; }

void TK1_SaveMenu_Close(Tk1SaveMenu *menu) {
    if (menu) menu->open = 0;
}
