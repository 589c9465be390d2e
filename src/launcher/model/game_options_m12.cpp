#include "game_options_m12.h"

#include "launcher_messages_m12.h"
#include "startup_menu_m12.h"

M12GameOptions *m12_cycle_game_opt_with_mode(M12GameOptions *slot, int32_t, int32_t) { return slot; }

void m12_cycle_game_architecture(M12StartupMenu *, int32_t, int32_t, int32_t) {}

int32_t m12_cycle_game_version_index(M12StartupMenu *, int32_t, int32_t current, int32_t) {
    return current;
}

void m12_select_game_version(M12StartupMenu *, int32_t, int32_t) {}

int m12_retry_tk1_language_scan(M12StartupMenu *, int32_t, int) { return 0; }

void m12_request_tk1_language_scan(M12StartupMenu *) {}

const char *m12_missing_tk1_language_file(M12StartupMenu *, const M12AssetVersionStatus *) {
    return nullptr;
}

void m12_save_browser_request_launch(M12StartupMenu *) {}

void m12_save_browser_request_rqz_import(M12StartupMenu *menu) {
    // With no selection the browser is told its request was refused.
    if (menu) M12_SaveBrowser_HandleInput(&menu->save_browser, 7);
}

void m12_save_browser_commit_rqz_import(M12StartupMenu *) {}

void m12_export_save_browser_settings_action(M12StartupMenu *menu) {
    if (!menu) return;
    m12_enter_message_view(menu);
    m12_show_translated_message(menu, "PC34 EXPORT FAILED", "SELECT A VALID TK1 SAVE",
                                "ESC RETURNS TO MENU");
}
