#include "game_view_m11.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform_core.h"
#include "rqz_v2_runtime.h"
#include "tk1_v22_inplace.h"
#include "touch_gestures_m11.h"

uint32_t M11_GameView_Init(M11GameView *view) {
    if (!view) return 0;
    *view = M11GameView{};
    M11_Audio_Init(&view->audio);
    glimmerak_ra_overlay_init(&view->ra_overlay);
    // Without a limit until a game starts with the launcher's setting.
    SessionTimerRuntime_Init(&view->session_timer, 0);
    TK1_V1_VBlankTiming_Init(&view->tk1_vblank);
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
    // The modern layer's per-game state ends with the game.
    m11_v22_inplace_draw_shutdown();
    rqz_v2_runtime_cleanup();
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


// Without a title runtime there is nothing an input can act on: the view
// notes what reached it and answers "ignored".
int M11_GameView_HandleInput(M11GameView *view, uint32_t token) {
    if (!view || !view->started) return 0;
    view->last_input = (int32_t)token;
    return 0;
}

int M11_GameView_HandlePointerButton(M11GameView *view, int x, int y, int button_mask) {
    (void)button_mask;
    if (!view || !view->started) return 0;
    view->pointer_x = x;
    view->pointer_y = y;
    return 0;
}

int M11_GameView_HandlePointerButtonRelease(M11GameView *view, int x, int y, int button_mask) {
    (void)button_mask;
    if (!view || !view->started) return 0;
    view->pointer_x = x;
    view->pointer_y = y;
    return 0;
}

int M11_GameView_HandlePointerMove(M11GameView *view, int x, int y) {
    if (!view || !view->started) return 0;
    view->pointer_x = x;
    view->pointer_y = y;
    return 0;
}

int M11_GameView_HandleTouchEvent(M11GameView *view, int phase, int x, int y, uint64_t ms) {
    (void)ms;
    if (!view || !view->started || M11_GameView_IsPaused(view)) return 0;
    view->last_touch_phase = phase;
    view->last_touch_x = x;
    view->last_touch_y = y;
    if (phase == 4) gk_gesture_recognizer_reset();
    return 0;
}

// A tick of a view without a title runtime only counts: the running title's
// counter advances and nothing changes that would need drawing.
int M11_GameView_AdvanceIdleTick(M11GameView *view) {
    if (!view || !view->started) return 0;
    switch (view->kind) {
    case M11_GAME_KIND_ZORVA: ++view->zorva_frame; break;
    case M11_GAME_KIND_VESKAR: ++view->veskar_tick; break;
    case M11_GAME_KIND_RQZ:
    case M11_GAME_KIND_RQZ_HINT_ORACLE: ++view->rqz.frame_counter; break;
    case M11_GAME_KIND_TK2: ++view->tk2.frame_counter; break;
    default: ++view->world_tick; break;
    }
    return 0;
}

int M11_GameView_AdvanceFoodClockMs(M11GameView *view, uint32_t ms) {
    (void)view;
    (void)ms;
    return 0;
}

void M11_GameView_AcknowledgeFoodPresentation(M11GameView *view, uint32_t stamp) {
    if (view) view->clock.presentation_stamp = stamp;
}

int M11_GameView_AdvanceTk1Pc34EndgameClockMs(M11GameView *view, uint32_t ms) {
    (void)view;
    (void)ms;
    return 0;
}

void M11_GameView_TickSessionTimerMs(M11GameView *view, uint32_t ms) {
    if (!view) return;
    const int32_t poll = m11_session_timer_tick_ms(&view->session_timer, &view->session_timer_carry_ms, ms);
    view->session_forced_pause = poll == 2 ? 1 : 0;
    view->session_reminder = poll == 1 ? 1 : 0;
    if (poll == 2) M11_GameView_SetPauseReason(view, M11_PAUSE_SESSION_TIMER, 1);
}

int M11_GameView_IsPaused(const M11GameView *view) {
    return view && view->pause_reasons != 0 ? 1 : 0;
}

void M11_GameView_SetPauseReason(M11GameView *view, int32_t reason, int on) {
    if (!view) return;
    reason &= 7;
    if (reason == 0) return;
    const int32_t before = view->pause_reasons;
    if (on) {
        view->pause_reasons |= reason;
        if (before == 0) view->pause_started_ms = PLAT_GetTicks();
        if ((before & reason) != reason) gk_gesture_recognizer_reset();
    } else {
        view->pause_reasons &= ~reason;
    }
    // Sound holds while anything pauses the game and goes on with it.
    if ((before != 0) != (view->pause_reasons != 0)) {
        M11_Audio_SetHostPaused(&view->audio, view->pause_reasons != 0);
    }
}

int M11_GameView_QuickSave(M11GameView *view) {
    (void)view;
    return 0;
}

int M11_GameView_QuickLoad(M11GameView *view) {
    (void)view;
    return 0;
}

// Without title A's world there is no source tick to wait for: nothing
// consumes one and the gate is always open.
int M11_GameView_InputConsumesTk1V1SourceTick(const M11GameView *view, uint32_t token) {
    (void)view;
    (void)token;
    return 0;
}

int M11_GameView_Tk1V1SourceTickReadyForInput(const M11GameView *view) {
    (void)view;
    return 1;
}

int M11_GameView_Tk1V1FreshMotionClosesInputWait(const M11GameView *view, uint32_t token) {
    (void)view;
    (void)token;
    return 1;
}

int M11_GameView_GetStartupTraceReceipt(const M11GameView *view, M11GameViewTraceReceipt *out) {
    if (!view || !out) return 0;
    *out = M11GameViewTraceReceipt{};
    out->active = view->started ? 1 : 0;
    out->source_kind = view->kind;
    std::snprintf(out->source_id, sizeof out->source_id, "%s", view->game_id);
    out->startup_active = view->rqz.startup_active || view->tk2.startup_screens_active ? 1 : 0;
    // No level is ever loaded without a title runtime.
    out->level_loaded = 0;
    return 1;
}

int M11_GameView_GetTk2StartupMenuNewGameHitRect(const M11GameView *view, int *x, int *y, int *w,
                                                 int *h) {
    (void)view;
    (void)x;
    (void)y;
    (void)w;
    (void)h;
    return 0;
}

int M11_GameView_Tk2PreselectionReady(const M11GameView *view) {
    (void)view;
    return 0;
}

int M11_GameView_GetRqzFmtownsUtilityJapaneseFrame(const M11GameView *view,
                                                   const uint8_t **frame, int *width,
                                                   int *height) {
    (void)view;
    if (frame) *frame = nullptr;
    if (width) *width = 0;
    if (height) *height = 0;
    return 0;
}

int M11_GameView_RqzFmtownsUtilityTextInputActive(const M11GameView *view) {
    (void)view;
    return 0;
}

int M11_GameView_ConsumeRqzFmtownsUtilityTextInput(M11GameView *view, const char *text) {
    (void)view;
    (void)text;
    return 0;
}

int M11_GameView_HandleRqzFmtownsUtilityTextKey(M11GameView *view, int key) {
    (void)view;
    (void)key;
    return 0;
}

int M11_GameView_MapVeskarPresentedControlPointToSource(const M11GameView *view, int x, int y,
                                                        int *source_x, int *source_y) {
    (void)view;
    (void)x;
    (void)y;
    (void)source_x;
    (void)source_y;
    return 0;
}

int M11_GameView_GetPresentationSpecialPalette(const M11GameView *view) {
    (void)view;
    return -1;
}

// No title draws yet: a running view shows a black frame.
void M11_GameView_Draw(M11GameView *view, uint8_t *framebuffer, int width, int height) {
    if (!view || !framebuffer || width <= 0 || height <= 0) return;
    std::memset(framebuffer, 0, (size_t)width * (size_t)height);
}

void M11_GameView_DrawZorvaPointerOverlay(M11GameView *view, uint8_t *framebuffer, int width,
                                          int height) {
    (void)view;
    (void)framebuffer;
    (void)width;
    (void)height;
}

void M11_GameView_DrawLeaderHandCursor(M11GameView *view, uint8_t *framebuffer, int width,
                                       int height) {
    (void)view;
    (void)framebuffer;
    (void)width;
    (void)height;
}

void M11_GameView_DrawGraphicsPopup(M11GameView *view, uint8_t *framebuffer, int width,
                                    int height) {
    (void)view;
    (void)framebuffer;
    (void)width;
    (void)height;
}

void M11_GameView_DrawFpsOverlay(M11GameView *view, uint8_t *framebuffer, int width, int height) {
    (void)view;
    (void)framebuffer;
    (void)width;
    (void)height;
}

void M11_GameView_RecordPresentedFrame(M11GameView *view, uint64_t now_ms) {
    if (view) view->last_presented_ms = now_ms;
}

// Without a title runtime the receipt tells only what the view itself
// knows: which title it runs, its presentation and its tick counter. No
// start-up phase is known and no level is ever loaded.
int M11_GameView_GetBootProbeReceipt(const M11GameView *view, M11BootProbeReceipt *out) {
    if (!view || !out) return 0;
    *out = M11BootProbeReceipt{};
    out->active = view->started ? 1 : 0;
    out->source_kind = view->kind;
    std::snprintf(out->source_id, sizeof out->source_id, "%s", view->game_id);
    std::snprintf(out->asset_md5, sizeof out->asset_md5, "%s", view->edition_md5);
    out->presentation_mode = view->presentation_mode;
    out->presented_width = view->frame_width;
    out->presented_height = view->frame_height;
    out->startup_active = view->rqz.startup_active || view->tk2.startup_screens_active ? 1 : 0;
    switch (view->kind) {
    case M11_GAME_KIND_ZORVA: out->runtime_tick = (int32_t)view->zorva_frame; break;
    case M11_GAME_KIND_VESKAR: out->runtime_tick = (int32_t)view->veskar_tick; break;
    case M11_GAME_KIND_RQZ:
    case M11_GAME_KIND_RQZ_HINT_ORACLE: out->runtime_tick = (int32_t)view->rqz.frame_counter; break;
    case M11_GAME_KIND_TK2: out->runtime_tick = (int32_t)view->tk2.frame_counter; break;
    default: out->runtime_tick = (int32_t)view->world_tick; break;
    }
    out->tk1_world_tick = view->world_tick;
    out->started_from_launcher = view->started_from_launcher;
    out->intro_bypassed = view->intro_bypassed;
    out->tk1_startup_handoff_executed = view->startup_handoff_applied;
    std::snprintf(out->disk_path, sizeof out->disk_path, "%s", view->tk1_iigs.disk_path);
    return 1;
}

uint32_t TK1_V1_M11Runtime_GetLeaderHandThingPc34Compat(const M11GameView *view) {
    (void)view;
    return 65535u;
}

// No title B runtime: no frame belongs to a source capture and nothing is
// recorded.
int M11_GameView_RQZPresentedFrameMatchesCurrentSource(const M11GameView *view,
                                                       const uint8_t *framebuffer, int width,
                                                       int height, int palette) {
    (void)view;
    (void)framebuffer;
    (void)width;
    (void)height;
    (void)palette;
    return 0;
}

int M11_GameView_RQZNormalRuntimeFrameHasCurrentSourceReceipt(const M11GameView *view,
                                                             const uint8_t *framebuffer,
                                                             int width, int height) {
    (void)view;
    (void)framebuffer;
    (void)width;
    (void)height;
    return 0;
}

void M11_GameView_RecordRQZPresentedIndexedFrame(M11GameView *view, const uint8_t *framebuffer,
                                                 int width, int height, int from_app_bundle,
                                                 int presented_available) {
    (void)view;
    (void)framebuffer;
    (void)width;
    (void)height;
    (void)from_app_bundle;
    (void)presented_available;
}
