#include "tk1v2/rqz_v2_runtime.h"

#include <cmath>

#include "tk1v2/rqz_v2_light.h"

namespace {

RqzV2RuntimeOps g_ops = {};

bool g_initialised = false;
RqzV2Viewport g_viewport = {};
const RqzV1Runtime *g_runtime = nullptr;
bool g_bound = false;
RqzV2PartyPlace g_seen = {};
uint32_t g_rqz_v2_last_render_ms = 0;  // 0 = no frame yet

V2Animation g_rqz_walk_x = {};
V2Animation g_rqz_walk_y = {};
V2Animation g_rqz_turn = {};
V2Animation g_rqz_stairs_x = {};
V2Animation g_rqz_stairs_y = {};
V2Animation g_rqz_stairs_vert = {};

const char kRuntimeEvidence[] =
    "rqz V2 runtime: follows the party of the running game after every 55 ms tick; a level "
    "change animates as stairs, else a square change as a walk, else a facing change as a turn; "
    "the rules are untouched, the dungeon view only adds the offset and turn pan\n";

const char kSmoothEvidence[] =
    "rqz V2 smooth movement: walk eased cubic out, turn quadratic out, stairs cubic in-out, one "
    "tick (55 ms) each; offsets in 1/256 square\n";

bool read_party(RqzV2PartyPlace *out) {
    *out = RqzV2PartyPlace{};
    return g_runtime && g_ops.read_party && g_ops.read_party(g_runtime, out);
}

int32_t mod4(int32_t v) { return ((v % 4) + 4) % 4; }

void stop_all() {
    g_rqz_walk_x = V2Animation{};
    g_rqz_walk_y = V2Animation{};
    g_rqz_turn = V2Animation{};
    g_rqz_stairs_x = V2Animation{};
    g_rqz_stairs_y = V2Animation{};
    g_rqz_stairs_vert = V2Animation{};
}

// The turn's quarter (0-3) of an angle that is a whole multiple of 90.
int32_t quarter_of(float degrees) { return mod4((int32_t)(degrees / 90.0f)); }

bool whole_quarter(float degrees) { return std::fmod(degrees, 90.0f) == 0.0f; }

}  // namespace

void rqz_v2_runtime_set_ops(const RqzV2RuntimeOps *ops) { g_ops = ops ? *ops : RqzV2RuntimeOps{}; }

// ---- viewport clock ---------------------------------------------------------

void rqz_v2_viewport_init(RqzV2Viewport *viewport, int32_t level) {
    if (!viewport) return;
    *viewport = RqzV2Viewport{};
    viewport->level = level == 4 ? 4 : 2;
    viewport->enabled = 1;
    v2_anim_clock_init(&viewport->clock);
}

void rqz_v2_viewport_v1_tick(RqzV2Viewport *viewport, uint32_t tick_ms) {
    if (viewport) v2_anim_clock_v1_tick(&viewport->clock, tick_ms);
}

void rqz_v2_viewport_render_frame(RqzV2Viewport *viewport, uint32_t render_ms) {
    if (viewport) v2_anim_clock_render_frame(&viewport->clock, render_ms);
}

float rqz_v2_viewport_sub_tick(const RqzV2Viewport *viewport) {
    return viewport ? v2_anim_clock_sub_tick(&viewport->clock) : 0.0f;
}

// ---- smooth state -------------------------------------------------------------

void rqz_v2_smooth_init(void) { stop_all(); }

void rqz_v2_smooth_start_walk(float x0, float y0, float x1, float y1) {
    v2_anim_start_v1_tick(&g_rqz_walk_x, V2_EASE_CUBIC_OUT, x0, x1);
    v2_anim_start_v1_tick(&g_rqz_walk_y, V2_EASE_CUBIC_OUT, y0, y1);
}

void rqz_v2_smooth_start_turn(float from_degrees, float to_degrees) {
    v2_anim_start_v1_tick(&g_rqz_turn, V2_EASE_QUAD_OUT, from_degrees, to_degrees);
}

void rqz_v2_smooth_start_stairs(float x0, float y0, float x1, float y1, float level_change) {
    v2_anim_start_v1_tick(&g_rqz_stairs_x, V2_EASE_CUBIC_IN_OUT, x0, x1);
    v2_anim_start_v1_tick(&g_rqz_stairs_y, V2_EASE_CUBIC_IN_OUT, y0, y1);
    v2_anim_start_v1_tick(&g_rqz_stairs_vert, V2_EASE_CUBIC_IN_OUT, 0.0f, level_change);
}

void rqz_v2_smooth_update_from_clock(float frame_delta_ms) {
    v2_anim_update(&g_rqz_walk_x, frame_delta_ms);
    v2_anim_update(&g_rqz_walk_y, frame_delta_ms);
    v2_anim_update(&g_rqz_turn, frame_delta_ms);
    v2_anim_update(&g_rqz_stairs_x, frame_delta_ms);
    v2_anim_update(&g_rqz_stairs_y, frame_delta_ms);
    v2_anim_update(&g_rqz_stairs_vert, frame_delta_ms);
}

float rqz_v2_smooth_get_x(void) {
    return g_rqz_stairs_x.active ? g_rqz_stairs_x.value : g_rqz_walk_x.value;
}

float rqz_v2_smooth_get_y(void) {
    return g_rqz_stairs_y.active ? g_rqz_stairs_y.value : g_rqz_walk_y.value;
}

float rqz_v2_smooth_get_vertical(void) { return g_rqz_stairs_vert.value; }

float rqz_v2_smooth_get_angle(void) { return g_rqz_turn.value; }

int32_t rqz_v2_smooth_turn_pan_offset_x(void) {
    const V2Animation &t = g_rqz_turn;
    if (!t.active || !(t.elapsed_ms > 0.0f && t.elapsed_ms < t.duration_ms)) return 0;
    if (!whole_quarter(t.from) || !whole_quarter(t.to)) return 0;
    int32_t step = quarter_of(t.to) - quarter_of(t.from);
    if (step > 2) step = -1;
    if (step < -2) step = 1;
    if (step == 0) return 0;
    const float half = t.duration_ms / 2.0f;
    float a = t.elapsed_ms <= half ? t.elapsed_ms : t.duration_ms - t.elapsed_ms;
    if (a < 0.0f) a = 0.0f;
    int32_t p = (int32_t)(a * 256.0f / half);
    if (p > 256) p = 256;
    const bool second_half = t.elapsed_ms > half;
    return second_half != (step >= 0) ? p : -p;
}

int rqz_v2_smooth_is_moving(void) {
    return (g_rqz_walk_x.active || g_rqz_walk_y.active || g_rqz_stairs_x.active ||
            g_rqz_stairs_y.active || g_rqz_turn.active)
               ? 1
               : 0;
}

const char *rqz_v2_smooth_source_evidence(void) { return kSmoothEvidence; }

// ---- runtime ------------------------------------------------------------------

void rqz_v2_runtime_init(int32_t level) {
    rqz_v2_viewport_init(&g_viewport, level);
    rqz_v2_smooth_init();
    rqz_v2_light_init();
    rqz_v2_vorrag_init();
    g_rqz_v2_last_render_ms = 0;
    g_initialised = true;
    g_runtime = nullptr;
    g_bound = false;
    g_seen = RqzV2PartyPlace{};
}

void rqz_v2_runtime_cleanup(void) {
    if (!g_initialised) return;
    g_runtime = nullptr;
    g_bound = false;
    g_initialised = false;
}

void rqz_v2_runtime_bind_to_v1(const RqzV1Runtime *runtime) {
    g_runtime = runtime;
    RqzV2PartyPlace place;
    // A runtime whose party cannot be read is as good as none.
    g_bound = read_party(&place);
    g_seen = place;
}

int rqz_v2_runtime_is_bound(void) { return (g_bound && g_runtime) ? 1 : 0; }

void rqz_v2_runtime_v1_tick(uint32_t tick_ms) {
    if (!g_initialised) return;
    rqz_v2_viewport_v1_tick(&g_viewport, tick_ms);
    RqzV2PartyPlace now;
    if (!rqz_v2_runtime_is_bound() || !read_party(&now)) return;
    // Stairs change the square too; they animate as stairs only.
    if (now.level != g_seen.level) {
        rqz_v2_smooth_start_stairs((float)g_seen.x, (float)g_seen.y, (float)now.x, (float)now.y,
                                   (float)(now.level - g_seen.level));
    } else if (now.x != g_seen.x || now.y != g_seen.y) {
        rqz_v2_smooth_start_walk((float)g_seen.x, (float)g_seen.y, (float)now.x, (float)now.y);
    } else if (now.facing != g_seen.facing) {
        rqz_v2_smooth_start_turn((float)(mod4(g_seen.facing) * 90), (float)(mod4(now.facing) * 90));
    }
    g_seen = now;
}

void rqz_v2_runtime_render_frame(uint32_t render_ms) {
    if (!g_initialised) return;
    rqz_v2_viewport_render_frame(&g_viewport, render_ms);
    const uint32_t previous = g_rqz_v2_last_render_ms;
    const uint32_t tick = g_viewport.clock.last_tick_ms;
    float delta = 0.0f;
    if (previous != 0 && previous < render_ms) {
        delta = (float)(render_ms - previous);
    } else if (previous == 0 && tick < render_ms) {
        delta = (float)(render_ms - tick);
    }
    g_rqz_v2_last_render_ms = render_ms;
    if (render_ms >= tick) {
        const float fraction = (float)(render_ms - tick) / (float)V2_TICK_MS;
        g_viewport.clock.sub_tick = fraction < 1.0f ? fraction : 1.0f;
    }
    rqz_v2_smooth_update_from_clock(delta);
    const float seconds =
        (previous != 0 && render_ms >= previous) ? (float)(render_ms - previous) / 1000.0f : 0.0f;
    rqz_v2_light_tick(seconds);
    rqz_v2_vorrag_tick(seconds);
}

void rqz_v2_runtime_get_presentation_offset(int32_t *x, int32_t *y) {
    if (x) *x = 0;
    if (y) *y = 0;
    RqzV2PartyPlace now;
    if (!g_initialised || !rqz_v2_runtime_is_bound() || !rqz_v2_smooth_is_moving() ||
        !read_party(&now)) {
        return;
    }
    // Only animations still running count: an ended one keeps its target,
    // which after a later stairs or walk is no longer where the party is
    // (a turn after stairs would otherwise shift the picture by squares).
    const float cx = g_rqz_stairs_x.active ? g_rqz_stairs_x.value
                     : g_rqz_walk_x.active ? g_rqz_walk_x.value
                                           : (float)now.x;
    const float cy = g_rqz_stairs_y.active ? g_rqz_stairs_y.value
                     : g_rqz_walk_y.active ? g_rqz_walk_y.value
                                           : (float)now.y;
    const float vertical = g_rqz_stairs_vert.active ? g_rqz_stairs_vert.value : 0.0f;
    if (x) *x = (int32_t)((cx - (float)now.x) * 256.0f);
    if (y) *y = (int32_t)((vertical + cy - (float)now.y) * 256.0f);
}

const RqzV2Viewport *rqz_v2_runtime_get_viewport(void) {
    return g_initialised ? &g_viewport : nullptr;
}

void rqz_v2_runtime_force_sync(void) {
    if (!g_initialised) return;
    RqzV2PartyPlace now;
    if (rqz_v2_runtime_is_bound() && read_party(&now)) g_seen = now;
    stop_all();
}

void rqz_v2_runtime_smooth_walk(float x0, float y0, float x1, float y1) {
    if (!g_initialised) return;
    rqz_v2_smooth_start_walk(x0, y0, x1, y1);
    RqzV2PartyPlace now;
    if (rqz_v2_runtime_is_bound() && read_party(&now)) {
        g_seen.x = now.x;
        g_seen.y = now.y;
        g_seen.level = now.level;
    }
}

void rqz_v2_runtime_smooth_turn(float from_degrees, float to_degrees) {
    if (!g_initialised) return;
    rqz_v2_smooth_start_turn(from_degrees, to_degrees);
    RqzV2PartyPlace now;
    if (rqz_v2_runtime_is_bound() && read_party(&now)) g_seen.facing = now.facing;
}

void rqz_v2_runtime_smooth_stairs(float x0, float y0, float x1, float y1, float level_change) {
    if (!g_initialised) return;
    rqz_v2_smooth_start_stairs(x0, y0, x1, y1, level_change);
    RqzV2PartyPlace now;
    if (rqz_v2_runtime_is_bound() && read_party(&now)) {
        g_seen.x = now.x;
        g_seen.y = now.y;
        g_seen.level = now.level;
    }
}

const char *rqz_v2_runtime_source_evidence(void) { return kRuntimeEvidence; }
