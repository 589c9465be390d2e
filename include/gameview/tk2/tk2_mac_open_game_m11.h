// Title C's Macintosh open-game pages: the original saves of the edition's
// save folder offered two to a dialog page ("SAVE n", "NEXT", "CANCEL"),
// their keys and choices, and the import of the chosen save into title C's
// runtime.
//
// Title C's save readers and runtime are not built yet, so the probe finds
// no save and no page opens; tests install operations of their own through
// M11_GameView_SetTk2OriginalSaveOps.
#pragma once
#include <cstdint>

#include "tk2/saves/tk2_v1_original_save_probe.h"
#include "tk2/runtime/tk2_v1_runtime.h"

struct M11GameView;

struct M11Tk2OriginalSaveOps {
    int (*probe)(const char *root, int32_t big_endian, Tk2V1OriginalSaveStateProbe *out);
    int (*import_entry)(const char *folder, const Tk2V1OriginalSaveStateEntry *entry,
                        Tk2V1OriginalSaveImportReceipt *out);
};
// Installs the operations (copied; a null table or member takes title C's
// own).
void M11_GameView_SetTk2OriginalSaveOps(const M11Tk2OriginalSaveOps *ops);

// Shows the current page (a page past the end starts again at the first):
// 1 with the dialog open and its first choice selected; 0 with the status
// "TK2 MAC" / "NO COMPLETE ORIGINAL SAVE" when the Macintosh edition has no
// complete set of original saves.
int m11_tk2_mac_open_game_show_page(M11GameView *view);
// The page's keys: back chooses "CANCEL", up and down move the selection
// with wrap-around, confirm chooses the selection. 0 when the page is not
// open or the key means nothing there.
int m11_tk2_mac_open_game_handle_input(M11GameView *view, uint32_t token);
// A choice (1 = first label) of the open page: a save is imported (the
// dialog stays when the import fails), "NEXT" shows the next page, any
// other choice cancels; saves that changed since the page was shown close
// it. 1 when handled (or the next page's answer); 0 for a choice below 1,
// without an open page, or on a page past the saves.
int m11_tk2_mac_open_game_handle_choice(M11GameView *view, int32_t choice);
