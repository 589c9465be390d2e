#include "rqz_startup_front_m11.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "game_view_input_m11.h"
#include "game_view_m11.h"
#include "game_view_status_m11.h"
#include "pointer_dispatch_m11.h"
#include "rqz_startup_m11.h"
#include "rqz_v1_startup_assets.h"
#include "rqz_v1_startup_playback.h"
#include "rqz_v1_startup_raster.h"

struct M11RqzStartupFront {
    RqzV1StartupAssetSession session;
    int32_t screen;
    int32_t frame;        // ticks since the title began
    int32_t title_frame;  // the title frame last played
    int32_t door_step;    // 1-31 while the doors open
};

namespace {

int s_shown = 0;

// The entrance's commands, as its pointer routes name them.
enum : int32_t { kEnter = 200, kCredits = 203, kQuit = 216 };
constexpr int32_t kDoorSteps = 31;

M11RqzStartupFront *front_of(const M11GameView *view) { return view ? view->rqz.front : nullptr; }

void end_front(M11GameView *view) {
    m11_rqz_front_release(view);
    view->rqz.startup_active = 0;
    m11_set_status(view, "RQZ", "READY");
}

void open_doors(M11RqzStartupFront &f) {
    f.screen = M11_RQZ_FRONT_DOORS;
    f.door_step = 1;
}

int run_command(M11GameView *view, M11RqzStartupFront &f, int32_t command) {
    switch (command) {
    case kEnter: open_doors(f); return 1;
    case kCredits: f.screen = M11_RQZ_FRONT_CREDITS; return 1;
    case kQuit:
        // The player asked for the launcher: even a run started with --game
        // opens it rather than ending.
        m11_set_status(view, "RETURN", "BACK TO LAUNCHER");
        view->launcher_return_requested = 1;
        return 2;
    default:
        // The bonus dungeon and the resume of a saved game are not part of
        // this start-up: the entrance stays as it was.
        return 0;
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
    case M11_RQZ_FRONT_ENTRANCE: facts.entrance_stage = 4; break;
    case M11_RQZ_FRONT_CREDITS:
        facts.entrance_stage = 4;
        facts.credits_active = 1;
        break;
    case M11_RQZ_FRONT_DOORS:
        facts.entrance_stage = 6;
        facts.door_opening_active = 1;
        facts.door_step = f.door_step;
        break;
    default: return 0;
    }
    return rqz_v1_startup_build_render_plan_from_state_pc34(&facts, plan);
}

}  // namespace

void M11_GameView_SetRqzStartupShown(int on) { s_shown = on ? 1 : 0; }
int m11_rqz_startup_shown(void) { return s_shown; }

int m11_rqz_front_begin(M11GameView *view) {
    if (!view || !view->rqz.boot_profile) return 0;
    m11_rqz_front_release(view);
    // The session holds every decoded picture: on the heap.
    auto *f = static_cast<M11RqzStartupFront *>(std::calloc(1, sizeof(M11RqzStartupFront)));
    if (!f) return 0;
    int32_t stage = 0;
    RqzV1StartupRenderPlan plan;
    if (rqz_v1_boot_startup_runtime_asset_session_open_pc34(view->rqz.boot_profile, &f->session) != 1 ||
        !f->session.complete || !rqz_v1_boot_startup_playback_begin_pc34(&f->session, &stage) ||
        !rqz_v1_boot_startup_playback_complete_swoosh_pc34(&f->session, &stage) ||
        !rqz_v1_boot_startup_playback_title_frame_pc34(&f->session, 0, &plan, &stage)) {
        rqz_v1_boot_startup_runtime_asset_session_release_pc34(&f->session);
        std::free(f);
        return 0;
    }
    f->screen = M11_RQZ_FRONT_TITLE;
    view->rqz.front = f;
    view->rqz.startup_active = 1;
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

int m11_rqz_front_tick(M11GameView *view) {
    M11RqzStartupFront *f = front_of(view);
    if (!f) return -1;
    ++f->frame;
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
            f->screen = M11_RQZ_FRONT_ENTRANCE;
            m11_set_status(view, "RQZ STARTUP", "ENTRANCE");
        } else {
            f->title_frame = next;
        }
        return 1;
    }
    case M11_RQZ_FRONT_DOORS:
        if (f->door_step < kDoorSteps) {
            ++f->door_step;
            return 1;
        }
        if (!rqz_v1_boot_startup_playback_enter_hud_pc34(&f->session)) {
            m11_set_status(view, "RQZ STARTUP", "ENTRANCE INCOMPLETE");
            end_front(view);
            return 1;
        }
        f->screen = M11_RQZ_FRONT_HUD;
        view->rqz.startup_active = 0;
        m11_set_status(view, "RQZ", "READY");
        return 1;
    case M11_RQZ_FRONT_HUD: end_front(view); return 1;
    default: return 0;
    }
}

int m11_rqz_front_key(M11GameView *view, uint32_t token, int *decided) {
    if (decided) *decided = 0;
    M11RqzStartupFront *f = front_of(view);
    if (!f || !decided || f->screen == M11_RQZ_FRONT_HUD) return 0;
    // Nothing behind the start-up takes a key while it shows.
    *decided = 1;
    switch (f->screen) {
    case M11_RQZ_FRONT_ENTRANCE:
        if (token == M12_MENU_INPUT_ACCEPT || token == M12_MENU_INPUT_ACTION) return run_command(view, *f, kEnter);
        return 0;
    case M11_RQZ_FRONT_CREDITS:
        if (token == 0) return 0;
        f->screen = M11_RQZ_FRONT_ENTRANCE;
        return 1;
    default: return 0;
    }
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
    int32_t command = 0;
    if (!rqz_v1_startup_entrance_command_for_pointer_pc34(0, x, y, routed, &command) || command == 0) return 0;
    return run_command(view, *f, command);
}

int m11_rqz_front_draw(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height) {
    M11RqzStartupFront *f = front_of(view);
    if (!f || !framebuffer || width < 1 || height < 1) return 0;
    if (f->screen == M11_RQZ_FRONT_HUD) {
        std::memset(framebuffer, 0, (size_t)width * (size_t)height);
        return rqz_v1_boot_startup_runtime_hud_panel_blit_from_session_pc34(&f->session, 1, framebuffer, width,
                                                                          height) == 1
                   ? 1
                   : 0;
    }
    RqzV1StartupRenderPlan plan;
    if (!plan_for(*f, &plan)) return 0;
    RqzV1StartupHostSurface surface;
    const int ok =
        rqz_v1_boot_startup_runtime_host_surface_receipt_from_session_pc34(&f->session, &plan, f->frame, &surface);
    const int drawn = ok == 1 && surface.raster.pixels &&
                      m11_rqz_present_startup_raster(surface.raster.pixels, framebuffer, width, height) == 1;
    rqz_v1_boot_startup_runtime_host_surface_receipt_release_pc34(&surface);
    return drawn ? 1 : 0;
}

void m11_rqz_front_release(M11GameView *view) {
    M11RqzStartupFront *f = front_of(view);
    if (!f) return;
    rqz_v1_boot_startup_runtime_asset_session_release_pc34(&f->session);
    std::free(f);
    view->rqz.front = nullptr;
}
