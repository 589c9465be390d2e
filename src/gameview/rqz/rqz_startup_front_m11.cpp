#include "gameview/rqz/rqz_startup_front_m11.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>

#include "shared/core/fsp_paths.h"
#include "gameview/game_view_input_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "gameview/music_switches_m11.h"
#include "gameview/pointer_dispatch_m11.h"
#include "gameview/compositor/rqz/rqz_atari_st_runtime_viewport_m11.h"
#include "gameview/compositor/rqz/rqz_fmtowns_startup_m11.h"
#include "gameview/rqz/rqz_atari_st_title_m11.h"
#include "gameview/rqz/rqz_frame_checks_m11.h"
#include "gameview/quicksave_m11.h"
#include "gameview/rqz/rqz_quicksave_m11.h"
#include "gameview/compositor/rqz/rqz_startup_m11.h"
#include "rqz/saves/rqz_v1_save.h"
#include "rqz/saves/rqz_v1_save_dispatch.h"
#include "rqz/startup/rqz_v1_startup_assets.h"
#include "rqz/startup/rqz_v1_startup_playback.h"
#include "rqz/startup/rqz_v1_startup_raster.h"
#include "rqz/startup/rqz_v1_startup_sequence.h"
#include "rqz/startup/rqz_v1_startup_snapshot.h"

struct M11RqzStartupFront {
    RqzV1StartupAssetSession session;
    M11RqzSwoosh swoosh;
    int32_t screen;
    int32_t frame;         // ticks since the title began
    int32_t title_frame;   // the title frame last played
    int32_t pre_open;      // ticks left of the wait before the doors move
    int32_t door_step;     // 1-31 while the doors open; 0 during the wait
    int32_t door_command;  // the entrance command that opened them
    int32_t stage_ticks;   // ticks since the title ended
    M11RqzStartupCapture capture;
    char resume_path[M11_RQZ_RESUME_PATH_SIZE];  // empty: RESUME is disabled
};

namespace {

int s_shown = 0;

// The entrance's commands, as its pointer routes name them.
enum : int32_t { kEnter = 200, kBonus = 201, kResume = 202, kCredits = 203, kQuit = 216 };

M11RqzStartupFront *front_of(const M11GameView *view) { return view ? view->rqz.front : nullptr; }

// What the game holds once the doors have opened, by the command that
// opened them.
const char *ready_text(int32_t door_command) {
    return door_command == kResume ? "RESUMED" : door_command == kBonus ? "BONUS" : "READY";
}

void end_front(M11GameView *view) {
    const M11RqzStartupFront *f = front_of(view);
    const int32_t command = f ? f->door_command : kEnter;
    const char *ready = ready_text(command);
    m11_rqz_front_release(view);
    view->rqz.startup_active = 0;
    // A save RESUME brought in is drawn as one --save brings in: on the
    // Atari ST in its own view and HUD, which no title hands over to here.
    if (command == kResume) m11_rqz_resume_atari_st_runtime(view);
    m11_set_status(view, "RQZ", ready);
}

// The closed doors hold for the original's pre-open wait before their
// first step.
void open_doors(M11RqzStartupFront &f, int32_t command) {
    f.screen = M11_RQZ_FRONT_DOORS;
    f.pre_open = RQZ_STARTUP_PRE_OPEN_DELAY_TICKS;
    f.door_step = 0;
    f.door_command = command;
}

void consume_audio(M11GameView *view, M11RqzStartupFront &f, int32_t action) {
    m11_rqz_startup_consume_audio_action(&f.swoosh, &view->audio, f.session.title_phase_mask, action);
}

// The start-up's swoosh is the sound the launch's scan found beside the
// edition, unless one was handed to the view already.
void arm_swoosh(M11GameView *view, M11RqzStartupFront &f) {
    M11GameViewRqzStartup &rqz = view->rqz;
    const RqzV1BootProfile *p = rqz.boot_profile;
    if (!rqz.swoosh_present && p && p->swoosh_loaded)
        M11_GameView_SetRqzStartupSwooshSource(view, p->swoosh_sound, sizeof p->swoosh_sound, p->swoosh_hash);
    f.swoosh = M11RqzSwoosh{};
    f.swoosh.enabled = rqz.swoosh_present ? 1 : 0;
    f.swoosh.expected_fingerprint = rqz.swoosh_hash;
    f.swoosh.sample = reinterpret_cast<const int8_t *>(rqz.swoosh);
    f.swoosh.sample_length = M11_RQZ_SWOOSH_SIZE;
}

int run_command(M11GameView *view, M11RqzStartupFront &f, int32_t command) {
    switch (command) {
    case kEnter: open_doors(f, command); return 1;
    case kQuit:
        // The player asked for the launcher: even a run started with --game
        // opens it rather than ending.
        m11_set_status(view, "RETURN", "BACK TO LAUNCHER");
        view->launcher_return_requested = 1;
        return 2;
    default: return 0;
    }
}

// A save at `path` that RESUME may offer in place of `newest` (the newest
// so far, in `out`): newer, loadable and of the edition started.
void offer_resume_save(const RqzV1BootProfile *profile, const char *path, struct timespec *newest, char *out,
                       size_t size) {
    struct stat st;
    if (!path || !path[0] || ::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return;
    const bool newer = !out[0] || st.st_mtim.tv_sec > newest->tv_sec ||
                       (st.st_mtim.tv_sec == newest->tv_sec && st.st_mtim.tv_nsec > newest->tv_nsec);
    if (!newer || std::strlen(path) >= size || rqz_v1_runtime_can_load_resume_path(path) != 1 ||
        (profile && rqz_v1_runtime_own_save_is_of_another_edition(&profile->runtime, path)))
        return;
    std::snprintf(out, size, "%s", path);
    *newest = st.st_mtim;
}

// The newest saved game the runtime can resume among the saves this program
// writes for the edition (its quick save, which the disk menu's SAVE AND
// PLAY writes too, the name every edition shared before each had its own,
// and the FM Towns editions' own save), the runtime's own slots and the
// player's saves of the title, in the runtime's save folder and the
// per-user "saves/rqz" folder; empty when there is none. Another edition's
// save is passed over, however new: the loader would refuse it, and the
// player who keeps games of two editions resumes the one of the edition
// started.
void find_resume_save(const M11GameView *view, char *out, size_t size) {
    out[0] = '\0';
    const RqzV1BootProfile *profile = view->rqz.boot_profile;
    struct timespec newest = {0, 0};
    char own[FSP_PATH_MAX];
    if (M11_GameView_GetQuickSavePath(view, own, sizeof own)) offer_resume_save(profile, own, &newest, out, size);
    // The shared name is this edition's only when the save says so.
    uint32_t variant = 0;
    if (m11_rqz_shared_quicksave_path(view, own, sizeof own) && rqz_v1_own_save_variant(own, &variant) == 1 &&
        variant == m11_rqz_quicksave_variant(view))
        offer_resume_save(profile, own, &newest, out, size);
    const int32_t v = view->rqz.variant;
    if ((v == 9 || v == 10) && m11_rqz_fmtowns_native_save_path(own, sizeof own))
        offer_resume_save(profile, own, &newest, out, size);
    char folders[2][FSP_PATH_MAX] = {"", ""};
    if (profile) std::snprintf(folders[0], sizeof folders[0], "%s", profile->save_root);
    char user[FSP_PATH_MAX];
    if (!FSP_GetUserDataDir(user, sizeof user) || !FSP_JoinPath(folders[1], sizeof folders[1], user, "saves/rqz"))
        folders[1][0] = '\0';
    char names[RQZ_SAVE_SLOT_COUNT + 5][24];
    int count = 0;
    for (int slot = 0; slot < RQZ_SAVE_SLOT_COUNT; ++slot)
        std::snprintf(names[count++], sizeof names[0], "rqz_save_%d.gkav", slot);
    for (const char *name : {"RQZGAME.DAT", "RQZGAME1.DAT", "RQZGAME2.DAT", "RQZGAME3.DAT", "RQZGAME4.DAT"})
        std::snprintf(names[count++], sizeof names[0], "%s", name);
    for (int k = 0; k < 2; ++k) {
        if (!folders[k][0] || (k == 1 && std::strcmp(folders[0], folders[1]) == 0)) continue;
        for (int i = 0; i < count; ++i) {
            char path[FSP_PATH_MAX];
            if (FSP_JoinPath(path, sizeof path, folders[k], names[i]))
                offer_resume_save(profile, path, &newest, out, size);
        }
    }
}

int plan_for(const M11RqzStartupFront &f, RqzV1StartupRenderPlan *plan) {
    RqzV1StartupPlanFacts facts{};
    facts.active = 1;
    switch (f.screen) {
    case M11_RQZ_FRONT_TITLE:
        facts.title_active = 1;
        facts.title_frame = f.title_frame;
        break;
    case M11_RQZ_FRONT_ENTRANCE:
        facts.entrance_stage = 4;
        facts.resume_available = f.resume_path[0] ? 1 : 0;
        break;
    case M11_RQZ_FRONT_CREDITS:
        facts.entrance_stage = 4;
        facts.credits_active = 1;
        break;
    case M11_RQZ_FRONT_DOORS:
        facts.entrance_stage = 6;
        facts.door_opening_active = 1;
        facts.pre_open_delay = f.pre_open;
        facts.door_step = f.door_step;
        break;
    default: return 0;
    }
    return rqz_v1_startup_build_render_plan_from_state_pc34(&facts, plan);
}

}  // namespace

void M11_GameView_SetRqzStartupShown(int on) { s_shown = on ? 1 : 0; }
int m11_rqz_startup_shown(void) { return s_shown; }

int m11_rqz_front_begin_entrance(M11GameView *view) {
    if (!view || !view->rqz.boot_profile) return 0;
    m11_rqz_front_release(view);
    auto *f = static_cast<M11RqzStartupFront *>(std::calloc(1, sizeof(M11RqzStartupFront)));
    if (!f) return 0;
    // No swoosh: the edition's own title played before. The session still
    // passes its title, unseen and unheard, as the original's entrance
    // starts from a session whose title is done.
    int32_t stage = 0;
    RqzV1StartupRenderPlan plan;
    bool ok = rqz_v1_boot_startup_runtime_asset_session_open_pc34(view->rqz.boot_profile, &f->session) == 1 &&
              f->session.complete && rqz_v1_boot_startup_playback_begin_pc34(&f->session, &stage) &&
              rqz_v1_boot_startup_playback_complete_swoosh_pc34(&f->session, &stage);
    for (int32_t frame = 0; ok && stage != RQZ_PLAYBACK_ENTRANCE; ++frame)
        ok = frame <= RQZ_STARTUP_TITLE_TICKS &&
             rqz_v1_boot_startup_playback_title_frame_pc34(&f->session, frame, &plan, &stage);
    if (!ok) {
        rqz_v1_boot_startup_runtime_asset_session_release_pc34(&f->session);
        std::free(f);
        return 0;
    }
    // Its menu offers the player's newest save as every entrance does.
    find_resume_save(view, f->resume_path, sizeof f->resume_path);
    f->screen = M11_RQZ_FRONT_ENTRANCE;
    view->rqz.front = f;
    view->rqz.startup_active = 1;
    m11_set_status(view, "RQZ STARTUP", "ENTRANCE");
    return 1;
}

int m11_rqz_front_begin(M11GameView *view) {
    if (!view || !view->rqz.boot_profile) return 0;
    m11_rqz_front_release(view);
    // The session holds every decoded picture: on the heap.
    auto *f = static_cast<M11RqzStartupFront *>(std::calloc(1, sizeof(M11RqzStartupFront)));
    if (!f) return 0;
    int32_t stage = 0;
    RqzV1StartupRenderPlan plan;
    arm_swoosh(view, *f);
    const bool opened = rqz_v1_boot_startup_runtime_asset_session_open_pc34(view->rqz.boot_profile, &f->session) ==
                            1 &&
                        f->session.complete;
    // The swoosh sounds as the playback begins, before the title's first
    // frame.
    const bool begun = opened && rqz_v1_boot_startup_playback_begin_pc34(&f->session, &stage);
    if (begun) consume_audio(view, *f, stage);
    const bool titled = begun && rqz_v1_boot_startup_playback_complete_swoosh_pc34(&f->session, &stage);
    if (titled) consume_audio(view, *f, stage);
    if (!titled || !rqz_v1_boot_startup_playback_title_frame_pc34(&f->session, 0, &plan, &stage)) {
        rqz_v1_boot_startup_runtime_asset_session_release_pc34(&f->session);
        std::free(f);
        return 0;
    }
    find_resume_save(view, f->resume_path, sizeof f->resume_path);
    f->screen = M11_RQZ_FRONT_TITLE;
    // The session carries the start-up's package identity: what is checked
    // against it belongs to this start of this edition.
    f->session.view_open_word = (int32_t)view->rqz.package_identity;
    f->session.view_open_flag = 1;
    view->rqz.front = f;
    view->rqz.startup_active = 1;
    // Without a bound capture the start-up plays the same; only its
    // presented frames are never taken for its source's.
    m11_rqz_bind_release_app_capture_receipt(view);
    m11_set_status(view, "RQZ STARTUP", "TITLE");
    return 1;
}

int32_t m11_rqz_front_screen(const M11GameView *view) {
    const M11RqzStartupFront *f = front_of(view);
    return f ? f->screen : 0;
}

int32_t m11_rqz_front_frame(const M11GameView *view) {
    const M11RqzStartupFront *f = front_of(view);
    return f ? f->frame : -1;
}

int32_t m11_rqz_front_title_frame(const M11GameView *view) {
    const M11RqzStartupFront *f = front_of(view);
    return f && f->screen == M11_RQZ_FRONT_TITLE ? f->title_frame : -1;
}

const char *m11_rqz_front_resume_path(const M11GameView *view) {
    const M11RqzStartupFront *f = front_of(view);
    return f ? f->resume_path : "";
}

int m11_rqz_front_tick(M11GameView *view) {
    M11RqzStartupFront *f = front_of(view);
    if (!f) return -1;
    ++f->frame;
    if (f->screen != M11_RQZ_FRONT_TITLE) ++f->stage_ticks;
    switch (f->screen) {
    case M11_RQZ_FRONT_TITLE: {
        RqzV1StartupRenderPlan plan;
        int32_t stage = 0;
        const int32_t next = f->title_frame + 1;
        if (!rqz_v1_boot_startup_playback_title_frame_pc34(&f->session, next, &plan, &stage)) {
            // A title the playback refuses cannot reach the entrance: the
            // game the launch entered runs instead of a stalled screen.
            end_front(view);
            return 1;
        }
        if (stage == RQZ_PLAYBACK_ENTRANCE) {
            consume_audio(view, *f, stage);
            f->screen = M11_RQZ_FRONT_ENTRANCE;
            m11_set_status(view, "RQZ STARTUP", "ENTRANCE");
        } else {
            f->title_frame = next;
        }
        return 1;
    }
    case M11_RQZ_FRONT_DOORS: {
        // The doors' wait and steps are the start-up layer's.
        M11RqzStartupIdleReceipt idle;
        if (!m11_rqz_boot_runtime_startup_idle(view, &idle)) return 0;
        if (!idle.tick.door_opening_finished) {
            f->pre_open = idle.state.pre_open_delay_left;
            f->door_step = idle.state.door_step;
            return 1;
        }
        if (!rqz_v1_boot_startup_playback_enter_hud_pc34(&f->session)) {
            m11_set_status(view, "RQZ STARTUP", "ENTRANCE INCOMPLETE");
            end_front(view);
            return 1;
        }
        // The Atari ST view takes a resumed game over at once, without the
        // generic HUD's first frame between.
        if (f->door_command == kResume && (view->rqz.variant == 3 || view->rqz.variant == 4)) {
            end_front(view);
            return 1;
        }
        f->screen = M11_RQZ_FRONT_HUD;
        view->rqz.startup_active = 0;
        // The FM Towns entrance's own colours end with the entrance.
        view->rqz_fmtowns_special_palette_active = 0;
        m11_set_status(view, "RQZ", ready_text(f->door_command));
        return 1;
    }
    case M11_RQZ_FRONT_HUD: end_front(view); return 1;
    default: return 0;
    }
}

int m11_rqz_boot_runtime_startup_idle(M11GameView *view, M11RqzStartupIdleReceipt *receipt) {
    if (!receipt) return 0;
    std::memset(receipt, 0, sizeof *receipt);
    RqzV1StartupSnapshot snapshot;
    if (!m11_rqz_front_snapshot(view, &snapshot)) return 0;
    receipt->state = snapshot.state;
    receipt->tick_count = snapshot.tick_count;
    return rqz_v1_startup_advance_tick_pc34(&receipt->state, &receipt->tick_count, &receipt->tick) == 1 ? 1 : 0;
}

int m11_rqz_front_key(M11GameView *view, uint32_t token, int *decided) {
    if (decided) *decided = 0;
    M11RqzStartupFront *f = front_of(view);
    if (!f || !decided || f->screen == M11_RQZ_FRONT_HUD) return 0;
    // The entrance waits for the player: the way back asks there, as in the
    // game behind it.
    if (token == M12_MENU_INPUT_BACK && f->screen == M11_RQZ_FRONT_ENTRANCE) return 0;
    // Nothing behind the start-up takes a key while it shows.
    *decided = 1;
    // Escape passes the title to the entrance, frame by frame as its ticks
    // would, so the entrance starts as it always does.
    if (token == M12_MENU_INPUT_FREEZE && f->screen == M11_RQZ_FRONT_TITLE) {
        for (int32_t n = 0; n <= RQZ_STARTUP_TITLE_TICKS + 1 && front_of(view) == f && f->screen == M11_RQZ_FRONT_TITLE;
             ++n)
            m11_rqz_front_tick(view);
        return 1;
    }
    if (token == 0 || (f->screen != M11_RQZ_FRONT_ENTRANCE && f->screen != M11_RQZ_FRONT_CREDITS)) return 0;
    // The action key enters as Return does, as on this program's other
    // start-up screens.
    if (token == M12_MENU_INPUT_ACTION) token = M12_MENU_INPUT_ACCEPT;
    const int32_t variant = view->rqz.variant;
    if ((variant == 9 || variant == 10) && f->screen == M11_RQZ_FRONT_ENTRANCE && token == M12_MENU_INPUT_ACCEPT)
        return m11_rqz_handle_fmtowns_game_entrance_input(view, token);
    RqzV1StartupHostInputDispatch receipt;
    if (!m11_rqz_boot_runtime_startup_keyboard_dispatch(view, token, &receipt)) return 0;
    return m11_rqz_startup_apply_host_input_dispatch_receipt(view, &receipt);
}

int m11_rqz_boot_runtime_startup_keyboard_dispatch(M11GameView *view, uint32_t token,
                                                   RqzV1StartupHostInputDispatch *receipt) {
    if (!receipt) return 0;
    std::memset(receipt, 0, sizeof *receipt);
    RqzV1StartupSnapshot snapshot;
    if (!m11_rqz_front_snapshot(view, &snapshot)) return 0;
    return rqz_v1_boot_startup_host_input_dispatch_glimmerak_from_snapshot_pc34(&snapshot, token, receipt) == 1 ? 1
                                                                                                               : 0;
}

int m11_rqz_handle_fmtowns_game_entrance_input(M11GameView *view, uint32_t token) {
    const M11RqzStartupFront *f = front_of(view);
    if (!f || token != M12_MENU_INPUT_ACCEPT || (view->rqz.variant != 9 && view->rqz.variant != 10) ||
        !view->rqz.fmtowns_media.open || f->screen != M11_RQZ_FRONT_ENTRANCE || view->rqz.title_stage)
        return 0;
    RqzV1StartupSnapshot snapshot;
    RqzV1StartupHostFacts facts;
    RqzV1StartupActionReceipt action;
    if (!m11_rqz_front_snapshot(view, &snapshot) ||
        !rqz_v1_startup_host_facts_from_runtime_state_pc34(&snapshot.state, snapshot.resume_available,
                                                           snapshot.resume_path, snapshot.profile, &facts) ||
        !rqz_v1_startup_execute_entrance_command_from_host_facts_with_receipts_pc34(&facts, kEnter, &action) ||
        !m11_rqz_startup_apply_entrance_action_state_receipt(view, &action))
        return 0;
    return m11_rqz_startup_apply_host_receipt(view, &action.host);
}

int m11_rqz_startup_apply_entrance_action_state_receipt(M11GameView *view, const RqzV1StartupActionReceipt *receipt) {
    M11RqzStartupFront *f = front_of(view);
    if (!f || !receipt || !receipt->executed) return 0;
    const RqzV1StartupState &s = receipt->state;
    if (s.door_opening_active) {
        if (receipt->save_loaded) {
            // The save moved the party; the profile follows the runtime.
            RqzV1BootProfile *p = view->rqz.boot_profile;
            p->party_x = (int32_t)p->runtime.party_x;
            p->party_y = (int32_t)p->runtime.party_y;
            p->party_dir = (int32_t)p->runtime.party_direction;
        }
        open_doors(*f, s.door_command);
        return 1;
    }
    if (!s.startup_active || s.startup_ended) return 0;
    f->screen = s.credits_active ? M11_RQZ_FRONT_CREDITS : M11_RQZ_FRONT_ENTRANCE;
    return 1;
}

int m11_rqz_startup_apply_host_receipt(M11GameView *view, const RqzV1HostAction *receipt) {
    if (!view || !receipt || (receipt->action != 1 && receipt->action != 2)) return 0;
    if (receipt->title || receipt->subtitle) {
        m11_set_status(view, receipt->title ? receipt->title : "BOOT", receipt->subtitle ? receipt->subtitle : "");
        m11_log_event(view, 11, "T0: %s", receipt->subtitle ? receipt->subtitle : receipt->title);
    }
    if (receipt->action == 2) view->launcher_return_requested = 1;
    return receipt->action;
}

int m11_rqz_front_pointer(M11GameView *view, int32_t x, int32_t y, int32_t buttons, int *decided) {
    if (decided) *decided = 0;
    M11RqzStartupFront *f = front_of(view);
    if (!f || !decided || f->screen == M11_RQZ_FRONT_HUD) return 0;
    *decided = 1;
    if (f->screen == M11_RQZ_FRONT_CREDITS) {
        if (!(buttons & (M11_POINTER_PRIMARY | M11_POINTER_SECONDARY))) return 0;
        f->screen = M11_RQZ_FRONT_ENTRANCE;
        return 1;
    }
    if (f->screen != M11_RQZ_FRONT_ENTRANCE) return 0;
    // The routes count bit 0 as the left button and 16 as the bonus key.
    const uint32_t routed = ((buttons & M11_POINTER_PRIMARY) ? 1u : 0u) |
                            ((buttons & M11_POINTER_RQZ_STARTUP) ? 16u : 0u);
    RqzV1StartupHostInputDispatch receipt;
    if (!m11_rqz_boot_runtime_startup_pointer_dispatch(view, x, y, routed, &receipt)) return 0;
    return m11_rqz_startup_apply_host_input_dispatch_receipt(view, &receipt);
}

int m11_rqz_boot_runtime_startup_pointer_dispatch(M11GameView *view, int32_t x, int32_t y, uint32_t buttons,
                                                  RqzV1StartupHostInputDispatch *receipt) {
    if (!receipt) return 0;
    std::memset(receipt, 0, sizeof *receipt);
    RqzV1StartupSnapshot snapshot;
    if (!m11_rqz_front_snapshot(view, &snapshot)) return 0;
    return rqz_v1_boot_startup_host_input_dispatch_pointer_from_snapshot_pc34(&snapshot, x, y, buttons, receipt) ==
                   1
               ? 1
               : 0;
}

int m11_rqz_startup_apply_host_input_dispatch_receipt(M11GameView *view, const RqzV1StartupHostInputDispatch *receipt) {
    M11RqzStartupFront *f = front_of(view);
    if (!f || !receipt || !receipt->ready || !receipt->action_run) return 0;
    const RqzV1StartupActionReceipt &a = receipt->action;
    const bool runtime_command = a.command == kBonus || a.command == kResume;
    if (!a.executed) {
        // Only the bonus dungeon and a resumed save can fail once chosen:
        // the doors stay closed and the status says why.
        if (!runtime_command) return 0;
        const bool foreign = a.command == kResume && f->resume_path[0] && view->rqz.boot_profile &&
                             rqz_v1_runtime_own_save_is_of_another_edition(&view->rqz.boot_profile->runtime,
                                                                           f->resume_path);
        const char *why = a.command == kBonus ? "RQZ BONUS UNAVAILABLE"
                          : foreign           ? "RQZ SAVE OF ANOTHER EDITION"
                          : a.subtitle        ? a.subtitle
                                              : "RQZ RESUME FAILED";
        m11_set_status(view, "BOOT", why);
        return 0;
    }
    switch (a.outcome) {
    case 1:
    case 2: {
        const int changed = m11_rqz_startup_apply_entrance_action_state_receipt(view, &a);
        if (changed && a.outcome == 2 && runtime_command) m11_set_status(view, "BOOT", "RQZ DOORS");
        return changed;
    }
    case 3: return run_command(view, *f, kQuit);
    default: return 0;
    }
}

namespace {

bool door_leaf(const RqzV1StartupSurface *leaf, int32_t graphic, int32_t width) {
    return leaf && leaf->valid && leaf->pixels && leaf->graphic == graphic && leaf->width == width &&
           leaf->height == 161;
}

}  // namespace

namespace {

M11RqzDoorSurface door_surface(const RqzV1StartupSurface *leaf) {
    return leaf ? M11RqzDoorSurface{leaf->valid ? 1 : 0, leaf->pixels, leaf->width, leaf->height}
                : M11RqzDoorSurface{};
}

// The doors' strips copied again over the small dungeon view drawn into
// the entrance's picture at (0, 33). False (the frame not shown) when a
// strip cannot be copied.
bool doors_over(uint8_t *pixels, const RqzV1StartupSurface *left, const RqzV1StartupSurface *right,
                const RqzV1StartupRect &left_strip, const RqzV1StartupRect &right_strip) {
    const M11RqzDoorSurface doors[2] = {door_surface(left), door_surface(right)};
    const RqzV1StartupRect *strips[2] = {&left_strip, &right_strip};
    for (int32_t i = 0; i < 2; ++i) {
        const RqzV1StartupRect &s = *strips[i];
        if (s.dw < 1) continue;
        if (!m11_rqz_blit_entrance_door_strip(pixels, 320, 200, &doors[i], s.sx, s.sy, s.dw, s.dh, s.dx, s.dy))
            return false;
    }
    return true;
}

// Behind the entrance's opening doors the small dungeon view shows, not
// the entrance picture: on the FM Towns editions it must be drawn for the
// frame to show; on the Atari ST editions the picture stays as it is when
// the view cannot be drawn (the edition may have no pictures of the first
// wall set). While the doors are shut they cover it wholly, so it is drawn
// only while they open.
bool behind_the_doors(M11GameView *view, const RqzV1StartupRenderPlan &plan, RqzV1StartupHostSurface &surface) {
    const int32_t variant = view->rqz.variant;
    const bool towns = variant == 9 || variant == 10, st = variant == 3 || variant == 4;
    if (plan.kind != 6 || (!towns && !st)) return true;
    RqzV1StartupRaster &r = surface.raster;
    if (!r.pixels || r.width != 320 || r.height != 200) return false;
    if (towns) {
        std::unique_ptr<uint8_t[]> micro(new (std::nothrow) uint8_t[224 * 136]);
        if (!micro || !m11_render_rqz_fmtowns_entrance_micro_viewport(view, micro.get())) return false;
        for (int32_t row = 0; row < 136; ++row)
            std::memcpy(r.pixels + (size_t)(33 + row) * 320, micro.get() + (size_t)row * 224, 224);
    } else if (!m11_rqz_present_atari_st_entrance_micro_viewport(view, r.pixels, 320, 200)) {
        return true;
    }
    return doors_over(r.pixels, surface.sources.left_door, surface.sources.right_door, plan.left_strip,
                      plan.right_strip);
}

}  // namespace

int m11_rqz_opening_door_raster_is_source_owned(const M11GameView *view, const RqzV1StartupHostViewReceipt *receipt,
                                               const RqzV1StartupHostSurface *surface) {
    const M11RqzStartupFront *f = front_of(view);
    if (!f || !receipt || !surface || f->screen != M11_RQZ_FRONT_DOORS || f->door_step < 1) return 0;
    const RqzV1StartupRenderPlan &plan = receipt->plan;
    if (!receipt->ready || !receipt->plan_built || receipt->route_kind != 6 || plan.kind != 6 ||
        plan.door_step != f->door_step)
        return 0;
    const RqzV1StartupRaster &r = surface->raster;
    const RqzV1StartupFrameSources &s = surface->sources;
    const int32_t layers = 1 + (plan.left_strip.dw > 0 ? 1 : 0) + (plan.right_strip.dw > 0 ? 1 : 0);
    return surface->ok && surface->stage_code == RQZ_STARTUP_SURFACE_DOORS && surface->door_opening &&
                   s.door_step == f->door_step && r.pixels && r.complete && r.doors_drawn &&
                   r.width == RQZ_STARTUP_FRAME_WIDTH && r.height == RQZ_STARTUP_FRAME_HEIGHT &&
                   (door_leaf(s.left_door, 2, 105) || door_leaf(s.left_door, 2, 128)) &&
                   door_leaf(s.right_door, 3, 128) && r.layers == layers
               ? 1
               : 0;
}

int m11_draw_rqz_startup_entrance(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height) {
    M11RqzStartupFront *f = front_of(view);
    if (!f || !framebuffer || width < 1 || height < 1) return 0;
    if (f->screen == M11_RQZ_FRONT_HUD) {
        std::memset(framebuffer, 0, (size_t)width * (size_t)height);
        return rqz_v1_boot_startup_runtime_hud_panel_blit_from_session_pc34(&f->session, 1, framebuffer, width,
                                                                          height, nullptr) == 1
                   ? 1
                   : 0;
    }
    RqzV1StartupRenderPlan plan;
    if (!plan_for(*f, &plan)) return 0;
    RqzV1StartupHostSurface surface;
    const int ok =
        rqz_v1_boot_startup_runtime_host_surface_receipt_from_session_pc34(&f->session, &plan, f->frame, &surface);
    // A frame of the opening doors is shown only when it is the doors'
    // own, drawn from the session's leaves at the start-up's step.
    bool owned = true;
    if (ok == 1 && plan.kind == 6) {
        RqzV1StartupSnapshot snapshot;
        RqzV1StartupHostViewReceipt receipt;
        owned = m11_rqz_front_snapshot(view, &snapshot) &&
                rqz_v1_boot_startup_host_view_receipt_from_snapshot_pc34(&snapshot, &receipt) == 1 &&
                m11_rqz_opening_door_raster_is_source_owned(view, &receipt, &surface);
    }
    if (ok == 1 && owned) owned = behind_the_doors(view, plan, surface);
    const int drawn = ok == 1 && owned && surface.raster.pixels &&
                      m11_rqz_present_startup_raster(surface.raster.pixels, framebuffer, width, height) == 1;
    rqz_v1_boot_startup_runtime_host_surface_receipt_release_pc34(&surface);
    return drawn ? 1 : 0;
}

RqzV1StartupAssetSession *m11_rqz_front_session(const M11GameView *view) {
    M11RqzStartupFront *f = front_of(view);
    return f ? &f->session : nullptr;
}

M11RqzStartupCapture *m11_rqz_front_capture(const M11GameView *view) {
    M11RqzStartupFront *f = front_of(view);
    return f ? &f->capture : nullptr;
}

int m11_rqz_front_snapshot(const M11GameView *view, RqzV1StartupSnapshot *snapshot) {
    if (!snapshot) return 0;
    std::memset(snapshot, 0, sizeof *snapshot);
    const M11RqzStartupFront *f = front_of(view);
    if (!f) return 0;
    RqzV1StartupState &s = snapshot->state;
    s.startup_active = 1;
    snapshot->tick_count = f->stage_ticks;
    switch (f->screen) {
    case M11_RQZ_FRONT_TITLE:
        s.title_active = 1;
        s.title_frame = f->title_frame;
        s.title_source_step = rqz_v1_startup_title_source_step_for_frame_pc34(f->title_frame);
        snapshot->tick_count = f->title_frame;
        break;
    case M11_RQZ_FRONT_ENTRANCE: s.entrance_stage = RQZ_STARTUP_ENTRANCE_WAIT_STAGE; break;
    case M11_RQZ_FRONT_CREDITS:
        s.entrance_stage = RQZ_STARTUP_ENTRANCE_WAIT_STAGE;
        s.credits_active = 1;
        // The credits stay until a key or a press: their time never runs out.
        s.credits_ticks_left = RQZ_STARTUP_CREDITS_TICKS;
        break;
    case M11_RQZ_FRONT_DOORS:
        s.entrance_stage = 6;
        s.door_opening_active = 1;
        s.pre_open_delay_left = f->pre_open;
        s.door_step = f->door_step;
        s.door_command = f->door_command;
        break;
    default:
        s.startup_active = 0;
        s.startup_ended = 1;
        snapshot->runtime_live = 1;
        break;
    }
    snapshot->resume_available = f->resume_path[0] ? 1 : 0;
    snapshot->resume_path = f->resume_path;
    snapshot->profile = view->rqz.boot_profile;
    return 1;
}

void m11_rqz_front_release(M11GameView *view) {
    M11RqzStartupFront *f = front_of(view);
    if (!f) return;
    rqz_v1_boot_startup_runtime_asset_session_release_pc34(&f->session);
    std::free(f);
    view->rqz.front = nullptr;
    view->rqz_fmtowns_special_palette_active = 0;
}
