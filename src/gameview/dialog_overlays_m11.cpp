#include "dialog_overlays_m11.h"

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
