#include "launcher_dialogs_m12.h"

#include "launcher_messages_m12.h"
#include "launcher_settings_m12.h"
#include "startup_menu_m12.h"

namespace {

void dialog_unavailable(M12StartupMenu *menu, const char *unchanged_title) {
    if (!menu || menu->dialog_open) return;
    m12_enter_message_view(menu);
    m12_show_translated_message(menu, unchanged_title, "NATIVE FILE DIALOG DISABLED",
                                "ESC RETURNS TO MENU");
}

}  // namespace

void m12_begin_data_dir_browse(M12StartupMenu *menu) {
    if (!menu || menu->dialog_open) return;
    m12_show_data_dir_result_popup(menu, 0);
}

void m12_begin_unicode_font_browse(M12StartupMenu *menu) {
    dialog_unavailable(menu, "UNICODE FONT UNCHANGED");
}

void m12_begin_artpack_browse(M12StartupMenu *menu) { dialog_unavailable(menu, "V2.2 ARTPACK UNCHANGED"); }

void m12_begin_custom_music_dir_browse(M12StartupMenu *menu) {
    dialog_unavailable(menu, "CUSTOM MUSIC FOLDER UNCHANGED");
}

void m12_release_dialog_job(M12DialogJob *) {
    // No dialog job is ever created yet.
}

void m12_begin_async_data_dir_scan(M12StartupMenu *menu, const char *folder, int language_rescan) {
    if (!menu) return;
    if (!folder || !*folder) {
        if (!language_rescan) return;
    } else if (!language_rescan) {
        M12_StartupMenu_SetDataDirectory(menu, folder);
        return;
    }
    m12_enter_message_view(menu);
    m12_show_data_scan_failed(menu, "GAME AVAILABILITY WAS NOT UPDATED");
}

int M12_StartupMenu_SetDataDirectory(M12StartupMenu *menu, const char *folder) {
    if (!menu || !folder || !*folder) return 0;
    m12_enter_message_view(menu);
    menu->return_view = M12_VIEW_MAIN;
    menu->return_nav_level = 0;
    m12_show_data_scan_failed(menu, "CHOOSE AN EXISTING FOLDER");
    return 0;
}

void m12_cancel_data_dir_scan(M12StartupMenu *) {}

void m12_stop_data_dir_scan_job(M12StartupMenu *menu) {
    if (!menu) return;
    menu->data_dir_scan_job = nullptr;
    menu->data_dir_scan_active = 0;
}

void m12_export_save_settings_action(M12StartupMenu *menu) {
    if (!menu) return;
    m12_save_config(menu);
    m12_enter_message_view(menu);
    m12_show_translated_message(menu, "EXPORT FAILED", "CHECK YOUR SETTINGS FOLDER",
                                "ESC RETURNS TO MENU");
}
