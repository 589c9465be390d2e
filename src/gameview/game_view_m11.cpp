#include "game_view_m11.h"

#include <ctime>

#include "platform_core.h"

uint32_t M11_GameView_Init(M11GameView *view) {
    if (!view) return 0;
    *view = M11GameView{};
    M11_Audio_Init(&view->audio);
    const char *hud = PLAT_getenv("GLIMMERAK_DEBUG_HUD");
    view->debug_hud = (hud && hud[0] == '1') ? 1 : 0;
    // Mixed from the clock so two runs do not share a seed; never 0, which
    // callers would read as "no record".
    uint32_t seed = (uint32_t)std::time(nullptr) ^ (uint32_t)PLAT_GetTicksNS();
    return seed ? seed : 1u;
}

void M11_GameView_Shutdown(M11GameView *view) {
    if (!view) return;
    M11_Audio_Shutdown(&view->audio);
    *view = M11GameView{};
}

void M11_GameView_SetBootProbeMode(M11GameView *view, int on) {
    if (view) view->boot_probe_mode = on ? 1 : 0;
}

int M11_GameView_StartRqzHintOracle(M11GameView *view, const char *data_dir,
                                    const char *save_path) {
    (void)data_dir;
    (void)save_path;
    (void)view;
    return 0;
}

int M11_GameView_EnterRqzFmtownsUtility(M11GameView *view) {
    (void)view;
    return 0;
}

