#include "quick_resume_m12.h"

#include <cstdio>

#include "config_m12.h"
#include "startup_menu_m12.h"

void m12_probe_quick_resume(M12StartupMenu *menu) {
    if (!menu) return;
    M12LaunchRequest &q = menu->launch_request;
    q.save_path[0] = '\0';
    q.game_id[0] = '\0';
    q.resume_requested = 0;
    menu->quick_resume_available = 0;
    menu->quick_resume_path_chosen = 0;
    menu->rqz_import_requested = 0;
    menu->rqz_import_source[0] = '\0';
    menu->rqz_import_pending = 0;
    menu->rqz_import_pending_source[0] = '\0';
    menu->rqz_import_pending_title[0] = '\0';
    M12Config cfg;
    M12_Config_Load(&cfg, nullptr);
    std::snprintf(q.save_path, sizeof q.save_path, "%s", cfg.last_save_path);
}

int M12_StartupMenu_ExportQuickResumeTK1PC34(M12StartupMenu *, char *out_path, size_t out_size) {
    if (out_path && out_size > 0) out_path[0] = '\0';
    return -1;
}
