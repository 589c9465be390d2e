// The keys of title C's inventory panel in the running game: the character
// sheet key and the leader's inventory key open and close it; while it is
// open the movement keys walk its cursor over the thirty slots instead of
// the party, the back key closes it, and in the Macintosh edition the confirm
// key swaps the leader's slot under the cursor with the object in hand.
#pragma once
#include <cstdint>

struct M11GameView;
struct Tk2BootProfile;

// 1 when the edition's graphics hold the character sheet picture the panel
// is drawn from (the FM Towns, Macintosh and Amiga editions need it as a
// complete 16-colour picture of 3- or 4-bit pixels).
int m11_tk2_character_sheet_available(const Tk2BootProfile *profile);
// 1 for the editions whose screen the sheet is drawn on (FM Towns,
// Macintosh, Amiga); the DOS screens draw none yet.
int m11_tk2_character_sheet_drawn(const Tk2BootProfile *profile);

// Offers `token` to the panel's keys of the running game. Sets *taken when
// the panel's rules decide the token and returns their result (0 or 1);
// leaves *taken 0 for a token the movement and action keys go on with.
int m11_tk2_inventory_handle_input(M11GameView *view, uint32_t token, int *taken);
