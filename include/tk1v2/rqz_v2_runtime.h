// Title B's V2 runtime: smooth walks, turns and stairs shown over the running
// game in V2.1 and V2.2. The rules still move the party on the 55 ms tick;
// after every tick this runtime compares the party with what it saw last and
// starts a one-tick animation, and the dungeon view asks it for the offset
// to draw the picture at (in 1/256 of a square) and for the turn pan.
//
// The runtime is one process-wide instance, started by the game view when a
// title B game enters V2.1 (level 2) or V2.2 (level 4) and bound to that
// game's runtime record, which it reads but never owns. Title B's runtime
// lives in a library this one cannot see, so the party is read through an
// operation the host installs at start-up; without it nothing is bound and
// every offset is 0. Main thread only; nothing allocates.
#pragma once
#include <cstdint>

#include "shared/video/v2_anim.h"

struct RqzV1Runtime;  // title B's runtime record (rqz_v1_runtime.h)

// The party's place as the V2 runtime follows it.
struct RqzV2PartyPlace {
    int32_t x;
    int32_t y;
    int32_t level;
    int32_t facing;  // 0-3
};

struct RqzV2RuntimeOps {
    // 1 with the place of the runtime's party; 0 when it cannot be read.
    int (*read_party)(const RqzV1Runtime *runtime, RqzV2PartyPlace *out);
};

// Installs the table (copied); null removes it.
void rqz_v2_runtime_set_ops(const RqzV2RuntimeOps *ops);

struct RqzV2Viewport {
    int32_t level;    // 2 (V2.1) or 4 (V2.2)
    int32_t enabled;  // 1
    int32_t reserved[2];
    V2_AnimClock clock;
};

// The runtime. Every operation but init does nothing until init.
void rqz_v2_runtime_init(int32_t level);  // any level but 4 is 2
void rqz_v2_runtime_cleanup(void);
// Binds to a running game (null unbinds) and remembers its party.
void rqz_v2_runtime_bind_to_v1(const RqzV1Runtime *runtime);
int rqz_v2_runtime_is_bound(void);
// After every title B game tick, with the tick count x 55 as the time.
void rqz_v2_runtime_v1_tick(uint32_t tick_ms);
// Once per drawn frame.
void rqz_v2_runtime_render_frame(uint32_t render_ms);
// In 1/256 of a square; 0 and 0 unless initialised, bound and moving.
void rqz_v2_runtime_get_presentation_offset(int32_t *x, int32_t *y);
const RqzV2Viewport *rqz_v2_runtime_get_viewport(void);  // null before init
// Takes the bound party as it is now and stops every animation.
void rqz_v2_runtime_force_sync(void);
// Explicit starts: the animation with the given values, then the bound
// party's place (walk, stairs) or facing (turn) is taken as seen.
void rqz_v2_runtime_smooth_walk(float x0, float y0, float x1, float y1);
void rqz_v2_runtime_smooth_turn(float from_degrees, float to_degrees);
void rqz_v2_runtime_smooth_stairs(float x0, float y0, float x1, float y1, float level_change);
const char *rqz_v2_runtime_source_evidence(void);

// The viewport record's clock.
void rqz_v2_viewport_init(RqzV2Viewport *viewport, int32_t level);
void rqz_v2_viewport_v1_tick(RqzV2Viewport *viewport, uint32_t tick_ms);
void rqz_v2_viewport_render_frame(RqzV2Viewport *viewport, uint32_t render_ms);
float rqz_v2_viewport_sub_tick(const RqzV2Viewport *viewport);

// The six animations: walk x and y (squares), turn (degrees), stairs x, y
// (squares) and vertical (levels).
void rqz_v2_smooth_init(void);
void rqz_v2_smooth_start_walk(float x0, float y0, float x1, float y1);
void rqz_v2_smooth_start_turn(float from_degrees, float to_degrees);
void rqz_v2_smooth_start_stairs(float x0, float y0, float x1, float y1, float level_change);
// Advances every animation by the frame's delta in milliseconds.
void rqz_v2_smooth_update_from_clock(float frame_delta_ms);
float rqz_v2_smooth_get_x(void);  // the stairs value while stairs animate, else the walk's
float rqz_v2_smooth_get_y(void);
float rqz_v2_smooth_get_vertical(void);
float rqz_v2_smooth_get_angle(void);
// -256..256: a right turn slides up to +256 in its first half and comes back
// from -256 in its second; a left turn the other way. 0 without a turn.
int32_t rqz_v2_smooth_turn_pan_offset_x(void);
int rqz_v2_smooth_is_moving(void);  // walk, turn or stairs (not the vertical)
const char *rqz_v2_smooth_source_evidence(void);
