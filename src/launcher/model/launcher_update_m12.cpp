// The per-frame launcher update: the one place where the launcher takes
// over what other threads produced (dialog answers, the start-up scan's
// partial and final results, a folder scan's result). Main thread only.
#include "launcher/model/data_dir_scan_m12.h"
#include "launcher/model/launcher_dialogs_m12.h"
#include "launcher/model/startup_menu_m12.h"
#include "launcher/model/startup_scan_m12.h"

namespace {

// Title D's entry, activated while the scan had not finished it, opens
// once the whole result is adopted, unless the player moved on.
int open_entry_when_scanned(M12StartupMenu *menu) {
    if (!menu->launch_veskar_when_scanned) return 0;
    if (!(menu->startup_scan_completed & m12_deferred_game_bit("veskar"))) {
        if (!menu->startup_scan_pending && !menu->startup_scan_running) menu->launch_veskar_when_scanned = 0;
        return 0;
    }
    menu->launch_veskar_when_scanned = 0;
    if (menu->view != M12_VIEW_MAIN || menu->selected_entry != menu->activated_entry) return 0;
    m12_activate_selected(menu);
    return 1;
}

}  // namespace

int M12_StartupMenu_Update(M12StartupMenu *menu) {
    if (!menu) return 0;
    int changed = m12_update_dialog_jobs(menu);
    changed |= m12_update_startup_scan_job(menu);
    changed |= open_entry_when_scanned(menu);
    changed |= m12_update_data_dir_scan_job(menu);
    return changed ? 1 : 0;
}
