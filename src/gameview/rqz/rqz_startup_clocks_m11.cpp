#include "gameview/rqz/rqz_startup_clocks_m11.h"

#include "gameview/fmtowns_cd_audio_m11.h"
#include "gameview/dungeon_light_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/rqz/rqz_messages_m11.h"
#include "gameview/rqz/rqz_amiga_title_m11.h"
#include "gameview/rqz/rqz_actions_m11.h"
#include "gameview/rqz/rqz_bridge_m11.h"
#include "gameview/rqz/rqz_atari_st_title_m11.h"
#include "gameview/rqz/rqz_fmtowns_title_m11.h"
#include "shared/video/render_m11.h"
#include "rqz/media/rqz_v1_atari_animation.h"
#include "rqz/startup/rqz_v1_boot_bridge.h"
#include "tk1v2/rqz_v22_shapes.h"
#include "rqz/saves/rqz_v1_save_dispatch.h"

namespace {

constexpr uint32_t kVblankHz = 50;
constexpr uint32_t kStartupStepMs = 20;
constexpr int32_t kEntranceSteps = 32;
constexpr int32_t kEntranceStepCost = 40;

bool atari_st(int32_t variant) { return variant == 3 || variant == 4; }
bool amiga(int32_t variant) { return variant == 5 || variant == 6 || variant == 11 || variant == 12; }
bool fmtowns(int32_t variant) { return variant == 9 || variant == 10; }

}  // namespace

uint32_t m11_rqz_advance_atari_st_vblank(M11GameView *view, uint32_t ms) {
    if (!view) return 0;
    M11GameViewRqzStartup &rqz = view->rqz;
    RqzV1AtariStVblank &clock = rqz.vblank_clock;
    if (!clock.handler)
        rqz_v1_atari_st_vblank_init(&clock, m11_rqz_atari_st_vblank_palette_start,
                                    m11_rqz_atari_st_vblank_original_handler, view);
    // The clock calls back the view it belongs to, wherever the view is.
    clock.user = view;
    uint32_t remainder = rqz.vblank_remainder + ms * kVblankHz;
    const uint32_t due = remainder / 1000;
    rqz.vblank_remainder = (uint16_t)(remainder % 1000);
    uint32_t delivered = 0;
    while (delivered < due && rqz_v1_atari_st_vblank_deliver(&clock)) ++delivered;
    return delivered;
}

void m11_rqz_atari_st_vblank_original_handler(void *view) {
    if (view) ++static_cast<M11GameView *>(view)->rqz.vblank_count;
}

void m11_rqz_atari_st_vblank_palette_start(void *user) {
    M11GameView *view = static_cast<M11GameView *>(user);
    // The title's frames bring their own colours.
    if (!view || view->rqz.title_stage) return;
    uint8_t palette[768];
    // Where the light palette cannot be built (no game running yet, a hand
    // thing unreadable) the layout's start-up palette stands in; without a
    // layout the palette in force stays.
    if (!m11_rqz_atari_st_runtime_palette_rgb6(view->rqz.boot_profile, palette) &&
        !m11_rqz_atari_st_initial_palette_rgb6(view->rqz.boot_profile, palette))
        return;
    M11_Render_SetIndexedPaletteRgb6(palette);
    rqz_v22_inplace_draw_set_indexed_palette_rgb6(palette, 256);
}

void m11_rqz_advance_fmtowns_title(M11GameView *view) {
    if (!view) return;
    M11RqzFmtownsTitle &title = view->rqz.fmtowns_title;
    if (!title.active || title.finished) return;
    title.accumulator += M11_RQZ_FMTOWNS_TITLE_CALL;
    while (title.accumulator >= M11_RQZ_FMTOWNS_TITLE_STEP && title.active && !title.finished) {
        title.accumulator -= M11_RQZ_FMTOWNS_TITLE_STEP;
        m11_rqz_fmtowns_title_step(view);
    }
}

int m11_rqz_startup_idle_tick(M11GameView *view, int animation) {
    if (!view || !view->rqz.boot_profile) return animation;
    M11GameViewRqzStartup &rqz = view->rqz;
    const int32_t variant = rqz.variant;
    if (atari_st(variant)) {
        const bool startup = rqz.title_stage || rqz.entrance_stage;
        const uint32_t tick = rqz.boot_profile->tick_ms ? rqz.boot_profile->tick_ms : 55;
        if (!rqz.vblank_running) rqz.vblank_running = 1;
        m11_rqz_advance_atari_st_vblank(view, startup ? kStartupStepMs : tick);
        if (rqz.title_stage && !rqz.runtime_entered) {
            rqz.handoff_requested = 1;
            m11_rqz_play_due_atari_st_animation_sounds(view);
            m11_rqz_complete_atari_st_runtime_handoff(view);
            return 1;
        }
    }
    if (amiga(variant) && m11_rqz_amiga_title_idle_step(view)) return 1;
    if (amiga(variant) && rqz.entrance_stage) {
        if (!rqz.entrance_running) return 1;
        rqz.entrance_accumulator += kStartupStepMs;
        while (rqz.entrance_accumulator >= kEntranceStepCost && rqz.entrance_step < kEntranceSteps) {
            rqz.entrance_accumulator -= kEntranceStepCost;
            ++rqz.entrance_step;
        }
        if (rqz.entrance_step >= kEntranceSteps) {
            rqz.entrance_running = 0;
            rqz.entrance_stage = 0;
            rqz.entrance_done = 1;
        }
        return 1;
    }
    if (fmtowns(variant) && (rqz.title_stage || rqz.fmtowns_title.active) && rqz.fmtowns_title.bound) {
        m11_rqz_advance_fmtowns_title(view);
        return 1;
    }
    if (fmtowns(variant) && rqz.title_stage && rqz.fmtowns_switch.active)
        return m11_rqz_advance_fmtowns_switch(view) ? 1 : animation;
    // Past its start-up the game runs: one runtime tick an idle tick.
    if (rqz.runtime_entered && !rqz.title_stage && !rqz.entrance_stage &&
        rqz.boot_profile->state == RQZ_BOOT_STATE_IN_GAME) {
        // The runtime's creatures see by the light the view is drawn in.
        rqz_v1_boot_runtime_set_dungeon_view_palette_index_pc34(rqz.boot_profile,
                                                                m11_compute_dungeon_palette_index(view));
        // The game as it started (a resumed save's, or a new one's) is what
        // the leave question measures changes from until the first save.
        if (!rqz.progress_marked) m11_rqz_mark_progress_saved(view);
        rqz_v1_boot_runtime_tick_pc34(rqz.boot_profile, nullptr);
        // The party as the tick left it: the inventory's figures and what
        // else the view reads of the champions follow every blow.
        m11_rqz_apply_boot_profile_mirror_receipt(view);
        if (!rqz.boot_profile->runtime.party_dead) m11_rqz_count_down_action_clocks(view);
        // What the tick made heard plays before its picture.
        m11_rqz_replay_runtime_sounds(view);
        m11_rqz_note_party_death(view);
        m11_rqz_note_creature_attacks(view);
        m11_rqz_note_champion_blows(view);
        m11_rqz_note_creature_hits(view);
        // The world after the tick, as its save would hold it: two runs of
        // one script compare tick by tick.
        view->world_hash = rqz_v1_runtime_world_hash(&rqz.boot_profile->runtime);
        ++view->world_hash_count;
        if (fmtowns(variant)) m11_rqz_update_fmtowns_game_music(view);
        return 1;
    }
    return animation;
}
