#include "gameview/dialog_overlays_m11.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "shared/settings/config_m12.h"
#include "gameview/game_view_input_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "shared/settings/gk_po.h"
#include "gameview/panel_pointer_m11.h"
#include "gameview/quicksave_m11.h"
#include "gameview/tk2/tk2_mac_open_game_m11.h"
#include "gameview/tk2/tk2_start_menu_m11.h"
#include "tk1/saves/tk1_own_save.h"
#include "tk1/saves/tk1_pc34_export.h"

namespace {

// Every text of the overlay is the running title's.
const char *translated(const M11GameView *view, const char *text) {
    return gk_po_gettext_in_domain(m11_text_domain_for_kind(view->kind), text);
}

bool is_confirm(uint32_t token) { return token == M12_MENU_INPUT_ACCEPT || token == M12_MENU_INPUT_ACTION; }
bool is_back(uint32_t token) { return token == M12_MENU_INPUT_BACK; }

bool rqz_disk_menu(const M11GameView *view) { return view->rqz_disk_menu_open && view->rqz_disk_menu_kind == 1; }

// The title A save in the player's save folder: the original PC 3.4 save
// for the editions that hold one, the program's own save for the others.
// The resume reads both.
// `save_disk`: the save disk's own file; else the quick-save file, which the
// question before returning to the menu writes.
int write_tk1_save(M11GameView *view, int quit, int save_disk, int *code) {
    *code = TK1_SAVE_OK;
    char path[TK1_SAVE_PATH_SIZE];
    const int have_path = save_disk ? M11_GameView_GetSaveDiskPath(view, path, sizeof path)
                                    : M11_GameView_GetQuickSavePath(view, path, sizeof path);
    if (!have_path ||
        tk1_v1_save_prepare_parent_directory_pc34(path) != 1) {
        m11_set_status(view, "SAVE", "SAVE DIRECTORY UNAVAILABLE");
        return 0;
    }
    *code = m11_tk1_edition_holds_pc34(view)
                ? TK1_SaveGamePC34(&view->world, path, view->random_seed)
                : TK1_SaveGame(&view->world, path, view->random_seed, quit ? 0 : 1, view->music_enabled ? 1 : 0);
    if (*code != TK1_SAVE_OK) {
        m11_set_status(view, "SAVE", TK1_SaveLoadErrorString(*code));
        return 0;
    }
    view->last_save_tick = view->world.tick;
    view->tk1_save_point = 1;
    M12_Config_SetLastSavePath(path);
    return 1;
}

int rqz_disk_choice(M11GameView *view, int32_t choice) {
    if (choice <= 0 || !rqz_disk_menu(view)) return 0;
    if (choice == 1 || choice == 2) {
        const int done = choice == 1 ? M11_GameView_QuickLoad(view) : M11_GameView_QuickSave(view);
        if (!done) return 1;
        view->dialog_result = choice;
        M11_GameView_DismissDialogOverlay(view);
        return 1;
    }
    if (choice == 3) {
        if (!M11_GameView_QuickSave(view)) return 1;
        M11_GameView_DismissDialogOverlay(view);
        m11_set_status(view, "SAVE", "RQZ SAVE AND QUIT");
        view->dialog_result = 3;
        return 2;
    }
    M11_GameView_DismissDialogOverlay(view);
    m11_set_status(view, "SAVE DISK", "CANCELLED");
    return 1;
}

int rqz_cancel(M11GameView *view) {
    if (!rqz_disk_menu(view)) return 0;
    view->dialog_result = 0;
    M11_GameView_DismissDialogOverlay(view);
    m11_set_status(view, "SAVE DISK", "CANCELLED");
    return 1;
}

int rqz_disk_menu_input(M11GameView *view, uint32_t token) {
    if (token == M12_MENU_INPUT_UP || token == M12_MENU_INPUT_DOWN) {
        view->dialog_selected_choice = m11_dialog_step_selection(view->dialog_selected_choice,
                                                                 view->dialog_choice_count,
                                                                 token == M12_MENU_INPUT_DOWN);
        return 1;
    }
    // Title B's own key layer turns Escape into its freeze key, never into
    // back: the menu holds every key while it is open, so that key is the
    // player's way out of it and cancels it as back does.
    if (is_back(token) || token == M12_MENU_INPUT_FREEZE) return rqz_cancel(view);
    if (is_confirm(token)) return rqz_disk_choice(view, view->dialog_selected_choice);
    return 0;
}

// The arrow keys that move the question's mark: the previous choice, the
// next one, or neither (0).
int mark_step(uint32_t token) {
    switch (token) {
    case M12_MENU_INPUT_UP:
    case M12_MENU_INPUT_LEFT:
    case M12_MENU_INPUT_STRAFE_LEFT:  // title A's left arrow
    case M12_MENU_INPUT_TURN_LEFT: return -1;
    case M12_MENU_INPUT_DOWN:
    case M12_MENU_INPUT_RIGHT:
    case M12_MENU_INPUT_STRAFE_RIGHT:
    case M12_MENU_INPUT_TURN_RIGHT: return 1;
    default: return 0;
    }
}

int return_confirmation_input(M11GameView *view, uint32_t token) {
    // Over titles B to E the question marks the choice Enter takes, and the
    // arrows move the mark: Enter on CANCEL must not leave. Title A's boxes
    // keep their original look, where the first choice is Enter's; in its
    // question of an unsaved game the arrows light the caption Enter then
    // takes, so that the keyboard reaches every answer.
    const bool marked = m11_dialog_marks_its_choice(view);
    const bool lit = !marked && view->dialog_unsaved && view->dialog_choice_count == 3;
    const int32_t step = marked || lit ? mark_step(token) : 0;
    if (step != 0) {
        if (lit && !view->dialog_choice_highlight_active) {
            view->dialog_choice_highlight_active = 1;
            view->dialog_choice_highlight = 1;
        }
        int32_t &choice = lit ? view->dialog_choice_highlight : view->dialog_selected_choice;
        choice = m11_dialog_step_selection(choice, view->dialog_choice_count, step > 0);
        m11_set_status(view, "RETURN", view->dialog_choices[choice - 1]);
        return 1;
    }
    if (is_confirm(token)) {
        const int32_t choice = marked ? view->dialog_selected_choice
                               : lit && view->dialog_choice_highlight_active ? view->dialog_choice_highlight
                                                                             : 1;
        return m11_return_confirmation_choose(view, choice);
    }
    // Title B's Escape is its freeze key; with the question open it is the
    // player's way back into the game, as it is out of the disk menu.
    if (is_back(token) || token == M12_MENU_INPUT_FREEZE) return m11_return_confirmation_choose(view, 0);
    return 0;
}

}  // namespace

int32_t m11_dialog_step_selection(int32_t selected, int32_t count, int down) {
    const int32_t n = count > 0 ? count : 1;
    const int32_t c = selected;
    return down ? ((c + n) % n + n) % n + 1 : ((c - 2 + n) % n + n) % n + 1;
}

int m11_dialog_marks_its_choice(const M11GameView *view) {
    if (!view) return 0;
    const int32_t k = view->kind;
    return k == M11_GAME_KIND_RQZ || k == M11_GAME_KIND_TK2 || k == M11_GAME_KIND_VESKAR ||
                   k == M11_GAME_KIND_ZORVA
               ? 1
               : 0;
}

int m11_return_confirmation_choose(M11GameView *view, int32_t choice) {
    if (!view || !view->dialog_overlay_open || !view->dialog_return_confirmation) return 0;
    if (choice == 1) {
        // The unsaved question saves first; a save that fails keeps the
        // question open with its reason on the status line.
        if (view->dialog_unsaved) {
            if (!m11_save_before_return_to_menu(view)) return 1;
            view->dialog_unsaved = 0;
        }
        view->dialog_result = 1;
        M11_GameView_DismissDialogOverlay(view);
        m11_set_status(view, "RETURN", "BACK TO LAUNCHER");
        view->launcher_return_requested = 1;
        return 2;
    }
    const bool unsaved = view->dialog_unsaved != 0;
    // The unsaved question's second answer leaves without writing anything.
    if (unsaved && choice == 2 && view->dialog_choice_count == 3) {
        view->dialog_result = 2;
        M11_GameView_DismissDialogOverlay(view);
        m11_set_status(view, "RETURN", "BACK TO LAUNCHER UNSAVED");
        view->launcher_return_requested = 1;
        return 2;
    }
    view->dialog_unsaved = 0;
    if (choice >= 2) view->dialog_result = 2;
    M11_GameView_DismissDialogOverlay(view);
    m11_set_status(view, "RETURN", unsaved ? "CANCELLED (UNSAVED)" : "CANCELLED");
    return 1;
}

int m11_ask_before_leaving_unsaved(M11GameView *view, const char *message) {
    if (!view || !message) return 0;
    view->map_overlay_open = 0;
    view->inventory_open = 0;
    if (!M11_GameView_ShowDialogOverlayChoices(view, message, "QUIT WITHOUT SAVING", "CANCEL", nullptr, nullptr))
        return 0;
    view->dialog_return_confirmation = 1;
    // Nothing is written on the way out: the confirmation leaves as it is.
    view->dialog_unsaved = 0;
    m11_set_status(view, "RETURN", "UNSAVED");
    return 1;
}

int M11_GameView_ShowDialogOverlayChoices(M11GameView *view, const char *message, const char *choice1,
                                          const char *choice2, const char *choice3, const char *choice4) {
    if (!view || !message) return 0;
    view->dialog_overlay_open = 1;
    view->dialog_return_confirmation = 0;
    view->dialog_result = 0;
    // Every box opens with its first choice marked, and none lit.
    view->dialog_selected_choice = 1;
    view->dialog_choice_highlight_active = 0;
    view->dialog_choice_highlight = 0;
    std::snprintf(view->dialog_message, sizeof view->dialog_message, "%s", translated(view, message));
    std::memset(view->dialog_choices, 0, sizeof view->dialog_choices);
    view->dialog_choice_count = 0;
    for (const char *choice : {choice1, choice2, choice3, choice4}) {
        if (!choice || !choice[0]) continue;
        std::snprintf(view->dialog_choices[view->dialog_choice_count], sizeof view->dialog_choices[0], "%s",
                      translated(view, choice));
        ++view->dialog_choice_count;
    }
    return 1;
}

int M11_GameView_DismissDialogOverlay(M11GameView *view) {
    if (!view) return 0;
    const int was_open = view->dialog_overlay_open ? 1 : 0;
    view->dialog_overlay_open = 0;
    view->dialog_return_confirmation = 0;
    view->dialog_unsaved = 0;
    view->dialog_tk1_save_disk = 0;
    view->rqz_disk_menu_open = 0;
    view->rqz_disk_menu_kind = 0;
    view->tk2.open_game = 0;
    view->dialog_choice_count = 0;
    view->dialog_choice_highlight_active = 0;
    view->dialog_choice_highlight = 0;
    view->dialog_message[0] = '\0';
    std::memset(view->dialog_choices, 0, sizeof view->dialog_choices);
    // The eye's description and the statistics belong to the panel the
    // dialog covered.
    view->object_description = 0;
    view->described_object = M11ObjectDescription{};
    view->described_object.thing = 0xFFFF;
    view->panel.inventory_slot = -1;
    view->panel.eye_held = 0;
    view->eye_press_active = 0;
    view->statistics_view = 0;
    return was_open;
}

int m11_graphics_popup_handle_input(M11GameView *view, uint32_t token) {
    if (!view) return 0;
    if (token == M12_MENU_INPUT_GRAPHICS_POPUP) {
        view->graphics_popup_open = view->graphics_popup_open ? 0 : 1;
        view->graphics_popup_tab = 0;
        view->graphics_popup_row = 0;
        return 1;
    }
    if (!view->graphics_popup_open) return 0;
    const int32_t rows = m11_graphics_popup_row_count(view, view->graphics_popup_tab);
    switch (token) {
    // Title B gives Escape to its freeze: over the popup it closes the popup.
    case M12_MENU_INPUT_BACK:
    case M12_MENU_INPUT_FREEZE: view->graphics_popup_open = 0; return 1;
    case M12_MENU_INPUT_CYCLE_CHAMPION:
        view->graphics_popup_tab = (view->graphics_popup_tab + 1) % 4;
        view->graphics_popup_row = 0;
        return 1;
    case M12_MENU_INPUT_UP:
    case M12_MENU_INPUT_DOWN:
        if (rows > 0) {
            const int32_t step = token == M12_MENU_INPUT_UP ? rows - 1 : 1;
            const int32_t at = view->graphics_popup_row % rows;
            view->graphics_popup_row = ((at < 0 ? at + rows : at) + step) % rows;
        }
        return 1;
    case M12_MENU_INPUT_LEFT:
    case M12_MENU_INPUT_PREVIOUS_VALUE: return m11_graphics_popup_adjust(view, -1);
    case M12_MENU_INPUT_ACCEPT:
    case M12_MENU_INPUT_ACTION:
    case M12_MENU_INPUT_RIGHT:
    case M12_MENU_INPUT_NEXT_VALUE: return m11_graphics_popup_adjust(view, 1);
    // While it is open the popup takes every key, so nothing moves the
    // party behind it.
    default: return 1;
    }
}

int m11_dialog_overlay_handle_input(M11GameView *view, uint32_t token) {
    if (!view || !view->dialog_overlay_open) return 0;
    if (view->tk2.open_game) return m11_tk2_mac_open_game_handle_input(view, token);
    if (rqz_disk_menu(view)) return rqz_disk_menu_input(view, token);
    if (view->dialog_tk1_save_disk) {
        if (is_back(token)) return m11_tk1_handle_save_disk_choice(view, 3);
        if (is_confirm(token) && view->dialog_tk1_save_disk == 1) return m11_tk1_write_save_disk(view, 0);
        return 0;
    }
    if (!view->dialog_return_confirmation) {
        if (token == 0) return 0;
        if (token == M12_MENU_INPUT_ACCEPT && view->dialog_choice_count > 0) view->dialog_result = 1;
        M11_GameView_DismissDialogOverlay(view);
        return 1;
    }
    return return_confirmation_input(view, token);
}

int m11_tk1_show_save_disk_menu(M11GameView *view) {
    if (!view) return 0;
    M11_GameView_ShowDialogOverlayChoices(view, "PUT THE GAME SAVE DISK IN ~", "SAVE GAME", "QUIT GAME", "CANCEL",
                                          nullptr);
    view->dialog_tk1_save_disk = 1;
    m11_set_status(view, "SAVE DISK", "READY");
    return 1;
}

int m11_tk1_handle_save_disk_choice(M11GameView *view, int32_t choice) {
    if (!view || view->dialog_tk1_save_disk != 1) return 0;
    if (choice == 1) return m11_tk1_write_save_disk(view, 0);
    if (choice == 2) return m11_tk1_write_save_disk(view, 1);
    M11_GameView_DismissDialogOverlay(view);
    m11_set_status(view, "SAVE DISK", "CANCELLED");
    return 1;
}

int m11_tk1_write_save_disk(M11GameView *view, int quit) {
    if (!view) return 0;
    int code = TK1_SAVE_OK;
    if (!write_tk1_save(view, quit, 1, &code)) return 1;
    if (view->dialog_overlay_open) M11_GameView_DismissDialogOverlay(view);
    m11_set_status(view, "SAVE", "GAME SAVED");
    return quit ? 2 : 1;
}

int m11_rqz_cancel_save_disk_menu(M11GameView *view) { return view ? rqz_cancel(view) : 0; }

int m11_rqz_handle_save_disk_choice(M11GameView *view, int32_t choice) {
    return view ? rqz_disk_choice(view, choice) : 0;
}

int m11_save_before_return_to_menu(M11GameView *view) {
    if (!view) return 0;
    if (view->kind == M11_GAME_KIND_RQZ) return M11_GameView_QuickSave(view);
    // Title D's console writes its save at each stage clear and never in a
    // dungeon; the last one is already in the managed save, so there is
    // nothing more to write on the way back.
    if (view->kind == M11_GAME_KIND_VESKAR) return 1;
    int code = TK1_SAVE_OK;
    return write_tk1_save(view, 0, 0, &code);
}
