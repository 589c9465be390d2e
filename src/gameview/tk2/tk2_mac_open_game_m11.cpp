/*
 * Runs the dialog that lists the Macintosh edition's original saves, two to a page, and loads the
 * one chosen. Showing a page sets open_game, and the input and choice handlers do nothing without
 * it. Keys either move the selection or end in the choice handler, which turns the page, cancels
 * or imports. The save folder is probed again for each page and each choice, so no list is kept
 * between calls.
 */
#include "gameview/tk2/tk2_mac_open_game_m11.h"

#include <cstdio>
#include <memory>

#include "gameview/dialog_overlays_m11.h"
#include "gameview/game_view_input_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "gameview/title_bridges_m11.h"

namespace {

// The default probe and import. They also fill the gaps in a table set from outside.
const M11Tk2OriginalSaveOps k_own_ops = {
    tk2_v1_original_save_state_corpus_probe_ordered,
    tk2_v1_runtime_import_original_wmsave_state_entry,
};
M11Tk2OriginalSaveOps s_ops = k_own_ops;

// The Macintosh edition keeps its saves big-endian.
constexpr int32_t k_big_endian = 1;
// show_page and handle_choice must both count with this value, or a button would load a different
// save from the one it names.
constexpr int32_t k_saves_per_page = 2;

// The edition's saves, probed afresh: null unless it is the Macintosh
// edition with a save folder whose saves all reloaded.
std::unique_ptr<Tk2V1OriginalSaveStateProbe> complete_saves(const M11GameView *view) {
    if (view->tk2.edition != M11_TK2_EDITION_MACINTOSH || !view->tk2.original_save_folder[0]) return nullptr;
    auto probe = std::make_unique<Tk2V1OriginalSaveStateProbe>();
    // One incomplete save makes the whole probe fail, so the dialog never offers part of a folder.
    if (!s_ops.probe(view->tk2.original_save_folder, k_big_endian, probe.get()) ||
        !tk2_v1_original_save_state_probe_complete(probe.get())) {
        return nullptr;
    }
    return probe;
}

int dismiss_with(M11GameView *view, const char *message) {
    M11_GameView_DismissDialogOverlay(view);
    m11_set_status(view, "TK2 MAC", message);
    return 1;
}

bool is_confirm(uint32_t token) { return token == M12_MENU_INPUT_ACCEPT || token == M12_MENU_INPUT_ACTION; }

}  // namespace

void M11_GameView_SetTk2OriginalSaveOps(const M11Tk2OriginalSaveOps *ops) {
    // Null restores both defaults. A table with only one function keeps the default for the other.
    s_ops = ops ? *ops : k_own_ops;
    if (!s_ops.probe) s_ops.probe = k_own_ops.probe;
    if (!s_ops.import_entry) s_ops.import_entry = k_own_ops.import_entry;
}

int m11_tk2_mac_open_game_show_page(M11GameView *view) {
    if (!view) return 0;
    const auto saves = complete_saves(view);
    if (!saves) {
        view->tk2.open_game = 0;
        m11_set_status(view, "TK2 MAC", "NO COMPLETE ORIGINAL SAVE");
        return 0;
    }
    const uint32_t count = saves->entry_count;
    // A page outside the list starts again at the first. With 4 saves, page 2 would begin at save
    // 4, so it becomes page 0.
    if (view->tk2.open_game_page < 0 || (uint32_t)view->tk2.open_game_page * k_saves_per_page >= count) {
        view->tk2.open_game_page = 0;
    }
    const uint32_t first = (uint32_t)view->tk2.open_game_page * k_saves_per_page;
    // The last page may hold one save. With 5 saves, page 2 has first 4 and shown 1, and the
    // message reads 5-5 OF 5.
    const uint32_t shown = count - first < (uint32_t)k_saves_per_page ? count - first : k_saves_per_page;
    char message[128];
    std::snprintf(message, sizeof message, "OPEN GAME: ORIGINAL SAVE %u-%u OF %u", first + 1, first + shown, count);
    char save[2][32];
    for (uint32_t i = 0; i < shown; ++i) std::snprintf(save[i], sizeof save[i], "SAVE %u", first + i + 1);
    // Buttons are packed without gaps. With 5 saves, page 0 has SAVE 1, SAVE 2, NEXT and CANCEL,
    // while page 2 has only SAVE 5 and CANCEL. handle_choice relies on this order.
    const char *labels[4] = {save[0], nullptr, nullptr, nullptr};
    int n = 1;
    if (shown == 2) labels[n++] = save[1];
    if (first + shown < count) labels[n++] = "NEXT";
    labels[n] = "CANCEL";
    M11_GameView_ShowDialogOverlayChoices(view, message, labels[0], labels[1], labels[2], labels[3]);
    view->tk2.open_game = 1;
    // Choices are numbered from 1, so this selects the first save on the page.
    view->dialog_selected_choice = 1;
    return 1;
}

int m11_tk2_mac_open_game_handle_input(M11GameView *view, uint32_t token) {
    if (!view || !view->tk2.open_game) return 0;
    // CANCEL is the last button, so going back is handled as choosing it.
    if (token == M12_MENU_INPUT_BACK) return m11_tk2_mac_open_game_handle_choice(view, view->dialog_choice_count);
    if (token == M12_MENU_INPUT_UP || token == M12_MENU_INPUT_DOWN) {
        view->dialog_selected_choice = m11_dialog_step_selection(view->dialog_selected_choice,
                                                                 view->dialog_choice_count,
                                                                 token == M12_MENU_INPUT_DOWN);
        return 1;
    }
    if (is_confirm(token)) {
        const int32_t c = view->dialog_selected_choice;
        return m11_tk2_mac_open_game_handle_choice(view, c < 1 ? 1 : c);
    }
    return 0;
}

int m11_tk2_mac_open_game_handle_choice(M11GameView *view, int32_t choice) {
    if (!view || choice < 1 || !view->tk2.open_game) return 0;
    // The folder may have changed while the dialog was open, so the choice is checked against a
    // fresh probe.
    const auto saves = complete_saves(view);
    if (!saves) return dismiss_with(view, "ORIGINAL SAVE CHANGED OR INVALID");
    const int64_t count = saves->entry_count;
    const int64_t first = (int64_t)view->tk2.open_game_page * k_saves_per_page;
    if (view->tk2.open_game_page < 0 || first >= count) return 0;
    const int64_t shown = count - first < k_saves_per_page ? count - first : k_saves_per_page;
    if (choice > shown) {
        // The button after the saves is NEXT only while more saves follow. On page 0 of 5 saves,
        // choice 3 turns the page and choice 4 cancels; on page 2, choice 2 already cancels.
        if (first + shown < count && choice == shown + 1) {
            ++view->tk2.open_game_page;
            return m11_tk2_mac_open_game_show_page(view);
        }
        return dismiss_with(view, "OPEN GAME CANCELLED");
    }
    const Tk2V1OriginalSaveStateEntry &entry = saves->entries[first + choice - 1];
    Tk2V1OriginalSaveImportReceipt receipt{};
    // The party, dungeon and timers must all be valid. Otherwise the dialog stays open, and
    // another save can be chosen.
    if (!s_ops.import_entry(view->tk2.original_save_folder, &entry, &receipt) || !receipt.party_valid ||
        !receipt.dungeon_valid || !receipt.timers_valid) {
        m11_set_status(view, "TK2 MAC", "ORIGINAL SAVE NOT LOADED");
        return 1;
    }
    M11_GameView_DismissDialogOverlay(view);
    view->tk2.original_save_loaded = 1;
    // The import went to the runtime, so the view must be brought into line with it.
    m11_sync_tk2_state_from_runtime(view);
    m11_set_status(view, "TK2 MAC", "ORIGINAL SAVE LOADED");
    return 1;
}
