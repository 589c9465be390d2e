// One game tick of whichever title runs: the host's own countdowns first
// (title B's FM Towns caret, the mouth animation, the endgame), then the
// title's runtime, or title A's movement pipeline and world.
#include <cstring>

#include "gameview/tk1/action_cycle_m11.h"
#include "gameview/fmtowns_utility_m11.h"
#include "gameview/game_view_clocks_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/tk1/party_death_m11.h"
#include "gameview/rqz/rqz_startup_front_m11.h"
#include "gameview/tk1/use_items_m11.h"
#include "gameview/pipeline_tick_m11.h"
#include "gameview/rqz/rqz_startup_clocks_m11.h"
#include "gameview/tk2/tk2_new_game_m11.h"
#include "gameview/tk2/tk2_start_m11.h"
#include "gameview/tk2/tk2_start_menu_m11.h"
#include "gameview/tk2/tk2_startup_executor_m11.h"
#include "gameview/tk2/tk2_title_animation_m11.h"
#include "platform/platform_core.h"
#include "gameview/tick_emissions_m11.h"
#include "gameview/veskar/veskar_dungeon_m11.h"
#include "gameview/zorva/zorva_bridge_m11.h"

namespace {

constexpr uint8_t kCaretTicks = 30;

bool env_exactly(const char *name, const char *value) {
    const char *v = PLAT_getenv(name);
    return v && std::strcmp(v, value) == 0;
}

// Title B's FM Towns utility: only its text caret blinks.
int utility_caret_tick(M11GameView *view) {
    if (!M11_GameView_RqzFmtownsUtilityTextInputActive(view)) return 0;
    if (view->rqz_fmtowns_caret_countdown != 0) --view->rqz_fmtowns_caret_countdown;
    if (view->rqz_fmtowns_caret_countdown != 0) return 0;
    view->rqz_fmtowns_caret_phase = !view->rqz_fmtowns_caret_phase;
    view->rqz_fmtowns_caret_countdown = kCaretTicks;
    m11_rqz_redraw_fmtowns_utility(view);
    return 1;
}

// Title C's start-up screens as far as the host keeps them.
int tk2_startup_tick(M11GameView *view) {
    M11GameViewTk2Startup &s = view->tk2;
    if (s.movie_hold[0] || s.movie_hold[1]) return 1;
    if (s.exit_requested) return 2;
    // The ending has played out: back to the launcher.
    if (s.fmtowns_title.end_finished) return 2;
    if (s.waiting) {
        if (s.wait_countdown > 0) --s.wait_countdown;
        if (s.wait_countdown == 0) s.waiting = 0;
        return 1;
    }
    if (s.startup_finished) return 1;
    if (s.startup_credits && s.credits_countdown > 0) {
        if (--s.credits_countdown == 0) s.startup_credits = 0;
        return 1;
    }
    // The DOS intro and the Macintosh movie keep their own time: every tick
    // asks for a frame so that their presenters move on (and end, which
    // brings the menu up).
    if (s.screens.dos.state.active || s.mac_movie_active) return 1;
    // The FM Towns and Amiga title animations count the ticks; once one has
    // played, its edition's menu screen takes its place.
    if (s.fmtowns_title.active) {
        m11_tk2_advance_fmtowns_title(view, s.edition == M11_TK2_EDITION_AMIGA ? M11_TK2_TITLE_CALL_AMIGA_US
                                                                              : M11_TK2_TITLE_CALL_US);
        m11_tk2_refresh_edition_menu(view);
        return 1;
    }
    // Title C's start-up runtime is not built: before its start menu its
    // other screens do not advance.
    if (!s.start_menu) return 0;
    Tk2StartHostReceipt idle{};
    if (m11_tk2_boot_runtime_startup_idle(view, 0, &idle)) m11_tk2_startup_apply_host_receipt(view, &idle);
    m11_tk2_advance_fmtowns_title(view, s.edition == M11_TK2_EDITION_AMIGA ? M11_TK2_TITLE_CALL_AMIGA_US
                                                                          : M11_TK2_TITLE_CALL_US);
    return 1;
}

}  // namespace

int m11_tk1_v1_blocks_host_map_overlay(const M11GameView *view) {
    if (!view || view->kind > M11_GAME_KIND_TK1_DUNGEON_FILE) return 0;
    if (std::strcmp(view->game_id, "tk1") != 0 || view->debug_hud) return 0;
    const char *slice = PLAT_getenv("GLIMMERAK_V2_VERTICAL_SLICE");
    if (slice && slice[0] && std::strcmp(slice, "0") != 0) return 0;
    if (view->presentation_mode == 3) return 0;
    return env_exactly("GLIMMERAK_V1_CHROME", "0") ? 0 : 1;
}

int M11_GameView_AdvanceIdleTick(M11GameView *view) {
    if (!view || !view->started || view->pause_reasons != 0) return 0;
    if (view->tk1_iigs.source) {
        if (view->champion_candidate_panel || view->mouth.active) return 0;
        m11_process_tk1_v1_pipeline_tick(view, "WAIT");
        return 1;
    }
    if (view->mouth.active) return 0;
    if (m11_tk1_v1_blocks_host_map_overlay(view)) view->map_overlay_open = 0;
    if (view->kind == M11_GAME_KIND_RQZ && view->rqz_fmtowns_utility_mode)
        return utility_caret_tick(view);

    const int animation = m11_tick_v1_mouth_animation(view);
    if (view->kind == M11_GAME_KIND_RQZ && view->endgame.active &&
        m11_rqz_activate_fmtowns_ending(view))
        return 1;

    // The PC 3.4 edition counts its endgame on the 70 Hz wall clock instead.
    const bool tk1 = std::strcmp(view->game_id, "tk1") == 0;
    if (!tk1 || !view->tk1_vblank.pc_timer_mode) {
        if (view->endgame.active) return m11_tk1_endgame_countdown_step(view) ? 1 : animation;
    } else if (view->endgame.active) {
        return animation;
    }

    if (view->dialog_overlay_open || view->map_overlay_open) return animation;
    if (view->mirror_candidate_pending && view->kind > M11_GAME_KIND_TK1_DUNGEON_FILE)
        return animation;

    switch (view->kind) {
    case M11_GAME_KIND_ZORVA: return m11_zorva_idle_tick(view, animation);
    case M11_GAME_KIND_VESKAR:
        ++view->veskar_tick;
        if (m11_veskar_dungeon_active(view)) return m11_veskar_dungeon_idle_tick(view) ? 1 : animation;
        // Track 01 plays on the start-up screens only.
        if (view->veskar_runtime.world &&
            !(view->veskar.startup_state == M11_VESKAR_STATE_DUNGEON && view->veskar_in_dungeon))
            m11_veskar_update_track01_cdda_lifecycle(view);
        return animation;
    case M11_GAME_KIND_RQZ:
        ++view->rqz.frame_counter;
        if (view->rqz.front) return m11_rqz_front_tick(view) == 1 ? 1 : animation;
        return m11_rqz_startup_idle_tick(view, animation);
    case M11_GAME_KIND_RQZ_HINT_ORACLE: ++view->rqz.frame_counter; return animation;
    case M11_GAME_KIND_TK2:
        if (view->tk2.startup_screens_active) {
            const int stepped = tk2_startup_tick(view);
            m11_tk2_advance_music(view, M11_TK2_MUSIC_STARTUP_TICK_US);
            return stepped;
        }
        // A frozen game stands still: its creatures, clocks and music wait.
        if (view->tk2.frozen) return animation;
        return m11_tk2_runtime_idle_tick(view) ? 1 : animation;
    default: break;
    }
    // A dead party's world stands still: no queued step, no more ticks.
    if (m11_party_is_dead(view)) return animation;
    if (tk1 && view->pipeline.input_queue.count > 0)
        return m11_process_tk1_v1_pipeline_tick(view, "MOVE QUEUE");
    return m11_apply_tick_with_attack_action(view, 0, "WAIT", -1, -1) ? 1 : animation;
}
