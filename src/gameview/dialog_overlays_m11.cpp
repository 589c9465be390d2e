#include "dialog_overlays_m11.h"

#include "game_view_m11.h"
#include "quicksave_m11.h"

int M11_GameView_ShowDialogOverlayChoices(M11GameView *view, const char *message, const char *choice1, const char *choice2, const char *choice3, const char *choice4) {
    (void)view;
    (void)message;
    (void)choice1;
    (void)choice2;
    (void)choice3;
    (void)choice4;
    return 0;
}

int m11_graphics_popup_handle_input(M11GameView *view, uint32_t token) {
    (void)view;
    (void)token;
    return 0;
}

int m11_dialog_overlay_handle_input(M11GameView *view, uint32_t token) {
    (void)view;
    (void)token;
    return 0;
}

int m11_tk1_show_save_disk_menu(M11GameView *view) {
    (void)view;
    return 0;
}

int M11_GameView_DismissDialogOverlay(M11GameView *view) {
    if (!view) return 0;
    const int was_open = view->dialog_overlay_open ? 1 : 0;
    view->dialog_overlay_open = 0;
    view->dialog_return_confirmation = 0;
    view->dialog_unsaved = 0;
    view->rqz_disk_menu_open = 0;
    view->dialog_choice_count = 0;
    view->dialog_message[0] = '\0';
    for (char *choice : view->dialog_choices) choice[0] = '\0';
    // A dialog ends whatever the inventory's eye showed.
    view->object_description = 0;
    view->described_object = M11ObjectDescription{};
    view->described_object.thing = 0xFFFF;
    view->eye_press_active = 0;
    view->panel.eye_held = 0;
    view->statistics_view = 0;
    return was_open;
}

int m11_save_before_return_to_menu(M11GameView *view) {
    // The quick save writes every title A and B game the program can save;
    // a failure leaves its reason on the status line.
    return view && M11_GameView_QuickSave(view) == 1 ? 1 : 0;
}
