/*
 * Describes the entrance screen as data: how far the doors have opened, what each step of the
 * sequence shows and how long it lasts, and which command a key or click stands for. No state is
 * kept between calls. A caller asks for a step by its 1-based number, gets a filled record, and
 * passes a door record to the compositor, which paints one whole frame. Pointer input runs from
 * the scaling helpers through the hit test to a command and then a path. Record getters clear the
 * output before they check the requested number, so a refused request leaves zeros.
 */
#include "tk1/startup/entrance_compat.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t k_door_steps = 31;
// Six steps come before the doors (1 to 6), 31 door steps follow (7 to 37) and the final view is
// 38, so this must stay k_door_steps + 7. The step switch treats every number without its own case
// as a door step, and a mismatch would add or drop door frames.
constexpr int32_t k_source_steps = 38;
constexpr int32_t k_door_row = 30;
constexpr int32_t k_door_height = 161;
constexpr int32_t k_left_door_width = 105;
constexpr int32_t k_right_door_width = 127;
// The left door is gone from this step on; the right one still shows.
constexpr int32_t k_left_door_last_step = 26;
// Tied to the door widths and step counts: at step 26 the left door has 105 - 104 = 1 column left
// and step 27 would give -3, while the right door still has 127 - 124 = 3 columns at step 31.
constexpr int32_t k_door_pixels_per_step = 4;
constexpr uint32_t k_vblank_ms = 20;
// The PC door frames run on the timer tick, not on the blank.
constexpr uint32_t k_door_frame_ms = 55;
// A number of blanks, not milliseconds: 1800 blanks of 20 ms last 36 seconds.
constexpr uint32_t k_credits_wait_vblanks = 1800;
constexpr uint32_t k_auto_enter_limit_ms = 5000;
constexpr int32_t k_screen_width = 320;
constexpr int32_t k_screen_height = 200;
constexpr int32_t k_view_y = 33;
constexpr int32_t k_view_width = 224;
constexpr int32_t k_view_height = 136;

// Order matters. The first two entries share one box and differ only in the button, and the hit
// test addresses them by index before it scans the rest from index 2. The leading number is the
// index plus one, which is also what the route getter takes, so a new route belongs at the end.
const EntranceMouseRoute k_routes[] = {
    {1, ENTRANCE_COMMAND_ENTER, 407, ENTRANCE_BUTTON_LEFT, 244, 45, 55, 14, "enter_dungeon",
     "left button on the enter button"},
    {2, ENTRANCE_COMMAND_ENTER_BONUS, 407, ENTRANCE_BUTTON_BONUS, 244, 45, 55, 14, "enter_bonus_dungeon",
     "bonus mask on the enter button"},
    {3, ENTRANCE_COMMAND_RESUME, 409, ENTRANCE_BUTTON_LEFT, 244, 76, 55, 18, "resume",
     "left button on the resume button"},
    {4, ENTRANCE_COMMAND_QUIT, 434, ENTRANCE_BUTTON_LEFT, 243, 110, 50, 15, "quit", "left button on the quit button"},
    {5, ENTRANCE_COMMAND_CREDITS, 411, ENTRANCE_BUTTON_LEFT, 248, 186, 46, 14, "draw_credits",
     "left button on the credits strip"},
};
constexpr int32_t k_route_count = (int32_t)(sizeof k_routes / sizeof k_routes[0]);

// The right and bottom edges are exclusive: the enter box at x 244, width 55, takes x from 244 to
// 298 and leaves 299 out.
bool inside(const EntranceMouseRoute &r, int32_t x, int32_t y) {
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

bool picture_ok(const EntrancePicture &p) { return p.pixels && p.width > 0 && p.height > 0; }

// Copies a w x h rectangle, clipped to both pictures; 0 when nothing is left.
int copy_rect(uint8_t *dst, int32_t dst_w, int32_t dst_h, int32_t dx, int32_t dy, const EntrancePicture &src,
              int32_t sx, int32_t sy, int32_t w, int32_t h) {
    // A start left of or above a picture is moved to 0 and the other picture's start moves by the
    // same amount, so the remaining pixels keep their places. With dx = -5 and w = 20, the copy
    // becomes 15 columns from sx + 5 to column 0. This has to precede the far-edge clipping, which
    // expects starts that are not negative.
    if (sx < 0) { w += sx; dx -= sx; sx = 0; }
    if (sy < 0) { h += sy; dy -= sy; sy = 0; }
    if (dx < 0) { w += dx; sx -= dx; dx = 0; }
    if (dy < 0) { h += dy; sy -= dy; dy = 0; }
    if (sx + w > src.width) w = src.width - sx;
    if (sy + h > src.height) h = src.height - sy;
    if (dx + w > dst_w) w = dst_w - dx;
    if (dy + h > dst_h) h = dst_h - dy;
    if (w <= 0 || h <= 0) return 0;
    for (int32_t row = 0; row < h; ++row) {
        // Both pictures hold one byte per pixel with no padding, so the width doubles as the row
        // stride. The buffers must not overlap.
        std::memcpy(dst + (size_t)(dy + row) * (size_t)dst_w + (size_t)dx,
                    src.pixels + (size_t)(sy + row) * (size_t)src.width + (size_t)sx, (size_t)w);
    }
    return 1;
}

// A door rectangle must lie inside its picture before it is drawn.
bool door_rect_in_picture(const EntrancePicture &p, int32_t sx, int32_t sy, int32_t w, int32_t h) {
    // Needed because copy_rect clips without complaint: a door picture that is too small would
    // show as a cut-off door instead of failing the frame. For the left door source x plus width
    // is 105 at every step, for example 4 + 101 at step 1.
    return picture_ok(p) && sx >= 0 && sy >= 0 && w > 0 && h > 0 && sx + w <= p.width && sy + h <= p.height;
}

}  // namespace

int32_t ENTRANCE_Compat_GetDoorAnimationStepCount(void) { return k_door_steps; }

// Computes one frame of the opening straight from the step number, so steps can be asked for in
// any order. Putting s = 0 into the formulas would give the closed position, which is refused here
// and served by the closed-door getter.
int ENTRANCE_Compat_GetDoorAnimationStep(int32_t s, EntranceDoorAnimationStep *out) {
    if (!out) return 0;
    *out = EntranceDoorAnimationStep{};
    if (s < 1 || s > k_door_steps) return 0;
    const bool left_shown = s <= k_left_door_last_step;
    out->step = s;
    // Set on steps 1, 4, 7 and so on up to 31, that is on 11 of the 31 steps.
    out->rattle = s % 3 == 1 ? 1 : 0;
    out->vblanks = 1;
    out->left_dest_x = 0;
    out->left_source_row = 0;
    out->left_width = left_shown ? k_left_door_width - k_door_pixels_per_step * s : 0;
    out->left_height = left_shown ? k_door_height : 0;
    // The right door moves right while its width shrinks by the same amount, so its right edge
    // stays at column 232: at step 10 it starts at 145 and is 87 wide. Its source column stays 0,
    // which cuts the far side off.
    out->right_dest_x = k_left_door_width + k_door_pixels_per_step * s;
    out->right_source_row = 0;
    out->right_width = k_right_door_width - k_door_pixels_per_step * s;
    out->right_height = k_door_height;
    // The left door stays at column 0 and loses its leading columns instead, which makes it appear
    // to slide out to the left.
    out->left_source_x = left_shown ? k_door_pixels_per_step * s : 0;
    out->right_source_x = 0;
    out->note = left_shown ? "both doors slide apart by four columns" : "only the right door remains";
    return 1;
}

int ENTRANCE_Compat_GetClosedDoorBlit(int32_t door, EntranceClosedDoorBlit *out) {
    if (!out) return 0;
    *out = EntranceClosedDoorBlit{};
    if (door != 1 && door != 2) return 0;
    const bool left = door == 1;
    out->graphic = left ? 2 : 3;
    out->width = left ? k_left_door_width : k_right_door_width;
    out->height = k_door_height;
    out->dest_x = left ? 0 : k_left_door_width;
    out->dest_y = k_door_row;
    out->transparent = -1;
    out->note = left ? "closed left door" : "closed right door";
    return 1;
}

int32_t ENTRANCE_Compat_GetSourceAnimationStepCount(void) { return k_source_steps; }

// Describes the whole sequence around the doors. Door geometry is not included: for steps 7 to 37
// the matching door step is this step minus 6.
int ENTRANCE_Compat_GetSourceAnimationStep(int32_t step, EntranceSourceAnimationStep *out) {
    if (!out) return 0;
    *out = EntranceSourceAnimationStep{};
    if (step < 1 || step > k_source_steps) return 0;
    out->step = step;
    switch (step) {
    case 1:
        out->phase = ENTRANCE_PHASE_MICRO_DUNGEON;
        out->region_row = 3, out->region_width = k_view_width, out->region_height = k_view_height;
        out->note = "draw the 5x5 micro dungeon behind the doors";
        break;
    case 2:
        out->phase = ENTRANCE_PHASE_FADE;
        out->note = "fade or curtain to the entrance palette";
        break;
    case 3:
        out->phase = ENTRANCE_PHASE_DRAW_SCREEN;
        out->region_row = 0, out->region_width = k_screen_width, out->region_height = k_screen_height;
        out->note = "draw the entrance screen, the doors, the buttons and the palette";
        break;
    case 4:
        out->phase = ENTRANCE_PHASE_WAIT_COMMAND;
        out->wait_one_blank = 1;
        out->note = "draw the entrance, drop pending input, wait for a command";
        break;
    case 5:
        out->phase = ENTRANCE_PHASE_SWITCH_SOUND;
        out->note = "play the switch sound after the command";
        break;
    case 6:
        out->phase = ENTRANCE_PHASE_WAIT_AFTER_SWITCH;
        // Given as a count, which the delay helper prefers over wait_one_blank; the result is 20 x
        // 20 = 400 ms.
        out->vblanks = 20;
        out->note = "wait 20 blanks, then hide the pointer";
        break;
    case k_source_steps:
        out->phase = ENTRANCE_PHASE_FINAL_VIEW;
        out->region_row = k_view_y, out->region_width = k_view_width, out->region_height = k_view_height;
        out->note = "wait for the sound, draw the final view";
        break;
    default:
        out->phase = ENTRANCE_PHASE_DOOR;
        out->wait_one_blank = 1;
        // 232 is the two closed doors side by side, 105 + 127, so the region covers every column a
        // door can touch.
        out->region_row = k_door_row, out->region_width = 232, out->region_height = k_door_height;
        out->note = "one door opening step per blank";
        break;
    }
    return 1;
}

// An explicit blank count wins over the one-blank flag. A step with neither has no delay of its
// own and gives 0, as does a negative count.
uint32_t ENTRANCE_Compat_GetRuntimeDelayMs(const EntranceSourceAnimationStep *step) {
    if (!step) return 0;
    const int32_t blanks = step->vblanks != 0 ? step->vblanks : step->wait_one_blank;
    return blanks > 0 ? k_vblank_ms * (uint32_t)blanks : 0;
}

// Not the same as the delay of a door-phase step, for which GetRuntimeDelayMs gives 20 ms. At 55
// ms the 31 door frames take 1705 ms.
uint32_t ENTRANCE_Compat_GetDoorFrameDelayMs(void) { return k_door_frame_ms; }
uint32_t ENTRANCE_Compat_GetVblankDelayMs(void) { return k_vblank_ms; }
uint32_t ENTRANCE_Compat_GetCreditsWaitTicks(void) { return k_credits_wait_vblanks; }

// Repaints the complete frame from back to front: entrance screen, then the view in the doorway,
// then whatever is left of the doors. Because the background is redrawn, no trace of the previous
// door position survives. A refusal found at the door stage comes after the background is written,
// so on 0 the screen contents must not be taken as a finished frame.
int ENTRANCE_Compat_CompositeDoorOpeningFrame(uint8_t *screen, int32_t width, int32_t height,
                                              const EntranceDoorFramePictures *pictures,
                                              const EntranceDoorAnimationStep *step) {
    if (!screen || !pictures || !step || width <= 0 || height <= 0) return 0;
    const EntrancePicture &entrance = pictures->entrance;
    const EntrancePicture &view = pictures->view_frame;
    if (!picture_ok(entrance) || entrance.width < k_screen_width || entrance.height < k_screen_height) return 0;
    // The view is read from the same row it is written to, 33, so its picture needs at least 33 +
    // 136 = 169 rows.
    if (!picture_ok(view) || view.width < k_view_width || view.height < k_view_y + k_view_height) return 0;
    if (!copy_rect(screen, width, height, 0, 0, entrance, 0, 0, k_screen_width, k_screen_height)) return 0;
    if (!copy_rect(screen, width, height, 0, k_view_y, view, 0, k_view_y, k_view_width, k_view_height)) return 0;
    // With no door to draw the open doorway is the result, but only for a record with a step
    // number. A cleared record from a refused step request also has two zero widths and must not
    // count as a frame.
    if (step->left_width == 0 && step->right_width == 0) return step->step != 0 ? 1 : 0;
    if (step->left_width != 0) {
        if (!door_rect_in_picture(pictures->left_door, step->left_source_x, step->left_source_row,
                                  step->left_width, step->left_height)) {
            return 0;
        }
        if (!copy_rect(screen, width, height, step->left_dest_x, k_door_row + step->left_source_row,
                       pictures->left_door, step->left_source_x, step->left_source_row, step->left_width,
                       step->left_height)) {
            return 0;
        }
    }
    if (step->right_width != 0) {
        if (!door_rect_in_picture(pictures->right_door, step->right_source_x, step->right_source_row,
                                  step->right_width, step->right_height)) {
            return 0;
        }
        // A door that falls wholly outside the target counts as failure: at step 30 the right door
        // starts at column 225, so a target 224 wide gives 0.
        if (!copy_rect(screen, width, height, step->right_dest_x, k_door_row + step->right_source_row,
                       pictures->right_door, step->right_source_x, step->right_source_row, step->right_width,
                       step->right_height)) {
            return 0;
        }
    }
    return 1;
}

// Keys reach only enter and quit; bonus, resume and credits come from the mouse routes.
int32_t ENTRANCE_Compat_DispatchKeyCommand(int32_t key_class) {
    switch (key_class) {
    case ENTRANCE_KEY_RETURN:
    case ENTRANCE_KEY_KEYPAD_ENTER:
        return ENTRANCE_COMMAND_ENTER;
    case ENTRANCE_KEY_ESCAPE:
    case ENTRANCE_KEY_Q:
        return ENTRANCE_COMMAND_QUIT;
    default:
        // Space, like any other key, does nothing on the entrance.
        return ENTRANCE_COMMAND_NONE;
    }
}

// Both enter commands lead to the same path, so a caller that must tell the bonus entry apart has
// to keep the command itself.
int32_t ENTRANCE_Compat_CommandPathFromSourceCommand(int32_t command) {
    switch (command) {
    case ENTRANCE_COMMAND_ENTER:
    case ENTRANCE_COMMAND_ENTER_BONUS:
        return ENTRANCE_PATH_ENTER;
    case ENTRANCE_COMMAND_RESUME:
        return ENTRANCE_PATH_RESUME;
    case ENTRANCE_COMMAND_CREDITS:
        return ENTRANCE_PATH_CREDITS;
    case ENTRANCE_COMMAND_QUIT:
        return ENTRANCE_PATH_QUIT;
    default:
        return ENTRANCE_PATH_NONE;
    }
}

int32_t ENTRANCE_Compat_GetMouseRouteCount(void) { return k_route_count; }

int ENTRANCE_Compat_GetMouseRoute(int32_t route, EntranceMouseRoute *out) {
    if (!out) return 0;
    *out = EntranceMouseRoute{};
    if (route < 1 || route > k_route_count) return 0;
    *out = k_routes[route - 1];
    return 1;
}

// Passing null for out asks only whether something was hit. Otherwise out is cleared first and
// stays zero on a miss. With both buttons down on the enter box the plain enter route is reported.
int ENTRANCE_Compat_HitTestMouseRoute(int32_t x, int32_t y, int32_t buttons, EntranceMouseRoute *out) {
    if (out) *out = EntranceMouseRoute{};
    if (buttons == 0) return 0;
    // The enter box answers the left button first, then the bonus mask;
    // every other box takes the left button only. First match wins.
    const EntranceMouseRoute *hit = nullptr;
    if ((buttons & ENTRANCE_BUTTON_LEFT) && inside(k_routes[0], x, y)) {
        hit = &k_routes[0];
    } else if ((buttons & ENTRANCE_BUTTON_BONUS) && inside(k_routes[1], x, y)) {
        hit = &k_routes[1];
    } else if (buttons & ENTRANCE_BUTTON_LEFT) {
        for (int32_t i = 2; i < k_route_count && !hit; ++i) {
            if (inside(k_routes[i], x, y)) hit = &k_routes[i];
        }
    }
    if (!hit) return 0;
    if (out) *out = *hit;
    return 1;
}

int32_t ENTRANCE_Compat_DispatchMouseRouteCommand(int32_t x, int32_t y, int32_t buttons) {
    EntranceMouseRoute route;
    return ENTRANCE_Compat_HitTestMouseRoute(x, y, buttons, &route) ? route.command : ENTRANCE_COMMAND_NONE;
}

int32_t ENTRANCE_Compat_CommandPathFromPointerCommand(int32_t x, int32_t y, int32_t buttons) {
    return ENTRANCE_Compat_CommandPathFromSourceCommand(ENTRANCE_Compat_DispatchMouseRouteCommand(x, y, buttons));
}

int ENTRANCE_Compat_MapPresentedPointToSource(int32_t x, int32_t y, int32_t presented_width,
                                              int32_t presented_height, int32_t source_width,
                                              int32_t source_height, int32_t *out_x, int32_t *out_y) {
    if (!out_x || !out_y) return 0;
    if (presented_width <= 0 || presented_height <= 0 || source_width <= 0 || source_height <= 0) return 0;
    if (x < 0 || y < 0 || x >= presented_width || y >= presented_height) return 0;
    // Widened to 64 bits before multiplying, then rounded down: x = 639 in a 640-wide window maps
    // to 639 x 320 / 640 = 319 on a 320-wide source.
    int64_t sx = (int64_t)x * source_width / presented_width;
    int64_t sy = (int64_t)y * source_height / presented_height;
    if (sx > source_width - 1) sx = source_width - 1;
    if (sy > source_height - 1) sy = source_height - 1;
    *out_x = (int32_t)sx;
    *out_y = (int32_t)sy;
    return 1;
}

int ENTRANCE_Compat_NormalizedTouchToWindowPoint(int32_t window_width, int32_t window_height, int32_t *out_x,
                                                 int32_t *out_y, float touch_x, float touch_y) {
    if (!out_x || !out_y || window_width <= 0 || window_height <= 0) return 0;
    // Written so that a NaN fails too.
    if (!(touch_x >= 0.0f && touch_x <= 1.0f && touch_y >= 0.0f && touch_y <= 1.0f)) return 0;
    // Uses double because a float cannot hold every large window size exactly. A touch at 1.0 is
    // legal but lands one past the end, 640 in a 640-wide window, so it is pulled back to 639.
    int32_t x = (int32_t)((double)window_width * (double)touch_x);
    int32_t y = (int32_t)((double)window_height * (double)touch_y);
    if (x > window_width - 1) x = window_width - 1;
    if (y > window_height - 1) y = window_height - 1;
    *out_x = x;
    *out_y = y;
    return 1;
}

// The built-in 5000 ms limit holds whatever the caller asks for: a timeout of 0 means no earlier
// limit, and 8000 still enters at 5001 ms. Both comparisons are strict, so a timeout of 1000 fires
// at 1001.
int ENTRANCE_Compat_ShouldAutoEnterForTimeout(int enabled, uint32_t timeout_ms, uint32_t elapsed_ms) {
    if (!enabled) return 0;
    if (timeout_ms > 0 && elapsed_ms > timeout_ms) return 1;
    return elapsed_ms > k_auto_enter_limit_ms ? 1 : 0;
}

// Input counted at the very start of the wait is accepted as well.
int ENTRANCE_Compat_IsFreshInputCounter(uint32_t counter, uint32_t wait_start_counter) {
    return counter >= wait_start_counter ? 1 : 0;
}

// Uses the explicit path only for a requested resume of game id "tk1"; otherwise it builds a file
// name from game_name, with "tk1" standing in for a null or empty one. The output is cleared
// before the inputs are read, so neither string may lie inside out.
int ENTRANCE_Compat_ResolveTk1ResumeSavePath(const char *game_name, int resume_requested, const char *game_id,
                                             const char *explicit_path, char *out, size_t size) {
    if (!out || size == 0) return 0;
    std::memset(out, 0, size);
    int length = 0;
    if (resume_requested && game_id && std::strcmp(game_id, "tk1") == 0 && explicit_path && *explicit_path) {
        length = std::snprintf(out, size, "%s", explicit_path);
    } else {
        length = std::snprintf(out, size, "glimmerak-%s-tk1save.sav", game_name && *game_name ? game_name : "tk1");
    }
    // snprintf returns the length it wanted, without the terminator, so a length equal to size is
    // already cut short. The buffer is wiped so that nobody opens a truncated path.
    if (length <= 0 || (size_t)length >= size) {
        std::memset(out, 0, size);
        return 0;
    }
    return 1;
}

const char *ENTRANCE_Compat_GetSourceAnimationEvidence(void) {
    return "entrance routine: micro dungeon, palette, entrance screen, command wait, switch sound, "
           "20-blank pause, 31 door steps, final view";
}

const char *ENTRANCE_Compat_GetRuntimeCommandEvidence(void) {
    return "entrance keys: Return and keypad Enter enter, Escape and Q quit; door frames on the 55 ms timer tick";
}

const char *ENTRANCE_Compat_GetMouseRouteEvidence(void) {
    return "entrance mouse routes: enter, enter with the bonus mask, resume, quit, credits; first box wins";
}
