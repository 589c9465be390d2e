#include "title_bridges_m11.h"

#include "game_view_m11.h"
#include "tk2_new_game_m11.h"
#include "tk2_v1_boot_profile.h"

int m11_tk2_preselection_input_active(const M11GameView *view) {
    if (!view || view->kind != M11_GAME_KIND_TK2 || !view->tk2.startup_screens_active) return 0;
    const Tk2BootProfile *p = view->tk2.boot_profile;
    return p && !p->committed && p->new_game_world ? 1 : 0;
}

int m11_tk2_intro_blocks_input(const M11GameView *view) {
    (void)view;
    return 0;
}

int m11_tk2_game_prepared(const M11GameView *view) { return m11_tk2_runtime_game_running(view); }

int m11_zorva_engine_ready(const M11GameView *view) {
    return view && view->kind == M11_GAME_KIND_ZORVA && view->zorva_engine ? 1 : 0;
}

int m11_rqz_atari_title_animation_active(const M11GameView *view) {
    (void)view;
    return 0;
}

int m11_tk2_party_positions_changed(M11GameView *view) {
    (void)view;
    return 0;
}

int m11_sync_tk2_state_from_runtime(M11GameView *view) {
    // The view keeps no copy of title C's party: its readers ask the
    // runtime each time, so syncing is confirming that the game runs.
    M11Tk2RuntimeFacts facts{};
    return m11_tk2_runtime_facts(view, &facts);
}
