#include "save_browser_m12.h"

#include "launcher_messages_m12.h"
#include "startup_menu_m12.h"

int32_t M12_StartupMenu_OpenSaveBrowser(M12StartupMenu *menu) {
    if (!menu) return -1;
    menu->save_browser_return_view = menu->view != M12_VIEW_MAIN ? 1 : 0;
    menu->save_browser = M12SaveBrowser{};
    m12_enter_message_view(menu);
    m12_show_translated_message(menu, "NO SAVES FOUND", "SAVE A GAME FIRST", "ESC RETURNS TO MENU");
    return -1;
}

int M12_SaveBrowser_HandleInput(M12SaveBrowser *browser, int32_t command) {
    if (!browser) return 0;
    browser->delete_armed = 0;
    (void)command;  // nothing listed: no selection to move, open or delete
    return 0;
}

const M12SaveBrowserEntry *M12_SaveBrowser_GetSelected(const M12SaveBrowser *browser) {
    if (!browser || browser->count <= 0 || browser->count > M12_SAVE_BROWSER_MAX_SAVES) return nullptr;
    if (browser->selection < 0 || browser->selection >= browser->count) return nullptr;
    const M12SaveBrowserEntry *save = &browser->saves[browser->selection];
    return save->valid ? save : nullptr;
}

// The title A PC save writer is not built: the export reports failure
// rather than leave a file the original could not read.
int M12_SaveBrowser_ExportSelectedAsTK1PC34(const M12SaveBrowser *, const char *, char *out_path, size_t out_size) {
    if (out_path && out_size) out_path[0] = '\0';
    return -1;
}

int32_t M12_SaveBrowser_FirstTk1Save(const M12SaveBrowser *) { return -1; }

int M12_StartupMenu_ImportSaveManifestPath(M12StartupMenu *menu, const char *) {
    if (!menu) return 0;
    m12_enter_message_view(menu);
    m12_show_translated_message(menu, "IMPORT FAILED", "EXPORT A SAVE MANIFEST FIRST", "ESC RETURNS TO MENU");
    return 0;
}
