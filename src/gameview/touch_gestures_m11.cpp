/*
 * Follows a single touch from down to up, names the gesture when the finger lifts, and looks that
 * gesture up in a per-title table to get a game command. The recogniser, the per-title switches
 * and the counters share one global, g_gate, without any lock. gk_gesture_gate_init has to run
 * before steps or translations do anything, and it wipes switches set earlier. Recognition and
 * translation are separate calls: the caller carries the gesture number and the game index from
 * one to the other, and the active game is not consulted. The zone audit stands beside this and
 * works without init.
 */
#include "gameview/touch_gestures_m11.h"

#include <cstdlib>
#include <cstring>

namespace {

const char *const k_gesture_names[] = {
    "none",           "swipe_up",          "swipe_down",    "swipe_left", "swipe_right",
    "long_press",     "double_tap",        "edge_strafe_left", "edge_strafe_right",
    "pinch_zoom_in",  "pinch_zoom_out",    "tap",           "drag",
};

const char *const k_reason_names[] = {
    "ok",          "disabled",     "unsupported_game", "unsupported_gesture", "no_pending_gesture",
    "tap_not_movement", "queue_full", "null_arg",       "not_initialized",
};

// Recogniser thresholds in source pixels and milliseconds.
constexpr int k_press_max_travel = 24;
// Travel of 25 to 39 on the longer axis is neither a press nor a swipe and reads as a drag; 40 on
// either axis starts a swipe.
constexpr int k_drag_max_axis = 40;
constexpr uint64_t k_long_press_ms = 500;
constexpr uint64_t k_double_tap_gap_ms = 300;
constexpr int k_double_tap_radius = 32;
constexpr int k_edge_left_below = 63;    // the outer fifth of the 320-wide picture
constexpr int k_edge_right_above = 257;

struct Recognizer {
    bool tracking;
    int32_t start_x, start_y;
    int32_t cur_x, cur_y;
    uint64_t start_ms;
    // These four release members outlive the next touch down, because a double tap is judged
    // against the release before it.
    bool have_release;
    uint64_t release_ms;
    int32_t release_start_x, release_start_y;
    int32_t last_gesture;
    int32_t pending_gesture;
    bool pending;
    int32_t finger_id;
};

struct Gate {
    bool initialized;
    int32_t enabled[GK_GESTURE_GAME_SLOTS];
    int32_t active_game;
    Recognizer rec;
    GkGestureCounters counters;
};

Gate g_gate = {false, {}, 0, {}, {}};

// A value-initialised recogniser would report finger 0, which means a tracked touch, so the id is
// set to -1 afterwards.
void clear_recognizer() {
    g_gate.rec = Recognizer{};
    g_gate.rec.finger_id = -1;
}

// Slot 4 lies inside the arrays but has no rows in k_table, so it is refused like an index out of
// range; title D sits at 5.
bool valid_game(int index) { return index >= 0 && index < GK_GESTURE_GAME_SLOTS && index != 4; }

// The translation table: one row per title and gesture 1-12, as the
// original command numbers stand (titles A, B, C and E share C001-C006;
// title D has its own 16-21).
struct Row {
    int32_t game;
    int32_t gesture;
    int32_t command;
    int32_t movement;
    int32_t turn;
    int32_t reserved;
    const char *citation;
};

// WHERE has to be a string literal, since it is joined to the text after it at compile time. The
// strafes are the pair to watch: gesture 7 (left) gives command 6 and gesture 8 (right) gives
// command 4.
#define GK_ROWS_CLASSIC(G, WHERE)                                                               \
    {G, 1, 3, 1, 0, 0, WHERE ": F0380 command queue, C003 move forward (F0366)"},                \
    {G, 2, 5, 1, 0, 0, WHERE ": F0380 command queue, C005 move backward (F0366)"},           \
    {G, 3, 1, 0, 1, 0, WHERE ": F0380 command queue, C001 turn left (F0365)"},               \
    {G, 4, 2, 0, 1, 0, WHERE ": F0380 command queue, C002 turn right (F0365)"},              \
    {G, 5, -1, 0, 0, 0, WHERE ": long press stays a pointer press (C083 inventory toggle)"}, \
    {G, 6, 3, 1, 0, 0, WHERE ": F0380 command queue, C003 move forward on a double tap"},    \
    {G, 7, 6, 1, 0, 0, WHERE ": F0380 command queue, C006 move left (F0366)"},              \
    {G, 8, 4, 1, 0, 0, WHERE ": F0380 command queue, C004 move right (F0366)"},             \
    {G, 9, -1, 0, 0, 0, WHERE ": no original zoom command"},                                 \
    {G, 10, -1, 0, 0, 0, WHERE ": no original zoom command"},                                \
    {G, 11, -1, 0, 0, 0, WHERE ": taps go to the mouse hit test F0358/F0359"},              \
    {G, 12, -1, 0, 0, 0, WHERE ": drags go to the mouse hit test F0358/F0359"}

const Row k_table[] = {
    GK_ROWS_CLASSIC(0, "title A"),
    GK_ROWS_CLASSIC(1, "title B"),
    GK_ROWS_CLASSIC(2, "title C T520/T560 smooth movement"),
    GK_ROWS_CLASSIC(3, "title E T520/T560 smooth movement"),
    {5, 1, 16, 1, 0, 0, "title D: command 16 forward (HuC6270 view)"},
    {5, 2, 17, 1, 0, 0, "title D: command 17 back (HuC6270 view)"},
    {5, 3, 18, 0, 1, 0, "title D: command 18 turn left (HuC6270 view)"},
    {5, 4, 19, 0, 1, 0, "title D: command 19 turn right (HuC6270 view)"},
    {5, 5, -1, 0, 0, 0, "title D: long press stays a pad button press"},
    {5, 6, 16, 1, 0, 0, "title D: command 16 forward on a double tap"},
    {5, 7, 20, 1, 0, 0, "title D: command 20 strafe left"},
    {5, 8, 21, 1, 0, 0, "title D: command 21 strafe right"},
    {5, 9, -1, 0, 0, 0, "title D: no zoom on the HuC6260 output"},
    {5, 10, -1, 0, 0, 0, "title D: no zoom on the HuC6260 output"},
    {5, 11, -1, 0, 0, 0, "title D: taps are pad button presses"},
    {5, 12, -1, 0, 0, 0, "title D: drags are not commands"},
};

#undef GK_ROWS_CLASSIC

const Row *find_row(int game, int gesture) {
    for (const Row &r : k_table) {
        if (r.game == game && r.gesture == gesture) return &r;
    }
    return nullptr;
}

const GkTouchZoneRect k_builtin_zones[GK_GESTURE_BUILTIN_ZONE_COUNT] = {
    {234, 125, 28, 21, "movement.turn_left"},
    {263, 125, 27, 21, "movement.forward"},
    {291, 125, 28, 21, "movement.turn_right"},
    {234, 147, 28, 21, "movement.left"},
    {263, 147, 27, 21, "movement.backward"},
    {291, 147, 28, 21, "movement.right"},
    {235, 51, 13, 11, "spell.symbol1"},
    {249, 51, 13, 11, "spell.symbol2"},
    {263, 51, 13, 11, "spell.symbol3"},
    {277, 51, 13, 11, "spell.symbol4"},
    {291, 51, 13, 11, "spell.symbol5"},
    {305, 51, 13, 11, "spell.symbol6"},
    {66, 33, 16, 16, "inventory.backpack_line1_1"},
    {83, 16, 16, 16, "inventory.backpack_line2_2"},
    {0, 0, 67, 29, "champion0.status_box"},
    {69, 0, 67, 29, "champion1.status_box"},
    {138, 0, 67, 29, "champion2.status_box"},
    {207, 0, 67, 29, "champion3.status_box"},
};

const char k_source_evidence[] =
    "touch gesture gate\n"
    "commands: F0380 command queue processing; movement commands C001-C006 with their "
    "keyboard tables; mouse movement-arrow zones G0448\n"
    "pointer: mouse hit test F0358 and F0359; right-button inventory toggle C083; raw mouse "
    "forwarding and the input wait loop\n"
    "movement: turn and movement handling F0365 and F0366; smooth movement and turn routines "
    "T520 and T560 of titles C, D and E\n"
    "title D display: HuC6260 video colour encoder and HuC6270 video display controller\n"
    "zones: the launcher's minimum touch-zone size of 24; sibling touch modules of the modern "
    "layers\n";

int64_t abs64(int64_t v) { return v < 0 ? -v : v; }

// Judges the finished touch from the shortest travel up: press, drag, then swipe. The double-tap
// test needs the release fields as the previous touch left them.
int32_t classify_release(const Recognizer &r, int32_t x, int32_t y, uint64_t now) {
    const int64_t dx = (int64_t)x - r.start_x;
    const int64_t dy = (int64_t)y - r.start_y;
    const int64_t ax = abs64(dx), ay = abs64(dy);
    // The longer axis rather than the distance, so a travel of 24 by 24 still counts as a press.
    const int64_t m = ax > ay ? ax : ay;
    if (m <= k_press_max_travel) {
        // A clock that steps back counts as no time held.
        const uint64_t held = now >= r.start_ms ? now - r.start_ms : 0;
        if (held >= k_long_press_ms) return GK_GESTURE_LONG_PRESS;
        // The gap runs from the last release to this release, so the second tap's own hold counts
        // too. After a release at 1000, lifting at 1300 is a double tap and at 1301 a plain tap.
        // Testing now against release_ms first keeps the unsigned difference from wrapping. The
        // radius compares the two starting points, axis by axis. A third quick tap is again a
        // double tap.
        if (r.have_release && now >= r.release_ms && now - r.release_ms <= k_double_tap_gap_ms &&
            abs64((int64_t)r.start_x - r.release_start_x) <= k_double_tap_radius &&
            abs64((int64_t)r.start_y - r.release_start_y) <= k_double_tap_radius) {
            return GK_GESTURE_DOUBLE_TAP;
        }
        return GK_GESTURE_TAP;
    }
    if (ax < k_drag_max_axis && ay < k_drag_max_axis) return GK_GESTURE_DRAG;
    const bool from_edge = r.start_x < k_edge_left_below || r.start_x > k_edge_right_above;
    // The side comes from where the touch began, not from its direction: a start at x 10 moving 50
    // to the right is an edge strafe left. A mainly vertical move from the edge falls through and
    // stays a swipe up or down.
    if (from_edge && ax > ay) {
        return r.start_x < k_edge_left_below ? GK_GESTURE_EDGE_STRAFE_LEFT
                                             : GK_GESTURE_EDGE_STRAFE_RIGHT;
    }
    // An exact diagonal such as 50 by 50 fails this test and counts as vertical.
    if (ax > ay) return dx > 0 ? GK_GESTURE_SWIPE_RIGHT : GK_GESTURE_SWIPE_LEFT;
    return dy >= 1 ? GK_GESTURE_SWIPE_DOWN : GK_GESTURE_SWIPE_UP;
}

}  // namespace

const char *gk_gesture_type_name(int gesture) {
    if (gesture < 0 || gesture > 12) return "unknown";
    return k_gesture_names[gesture];
}

const char *gk_gesture_dispatch_reason_name(int reason) {
    if (reason < 0 || reason > 8) return "unknown";
    return k_reason_names[reason];
}

// A second call while running returns 1 and keeps switches and counters as they are.
int gk_gesture_gate_init(void) {
    if (g_gate.initialized) return 1;
    std::memset(g_gate.enabled, 0, sizeof g_gate.enabled);
    g_gate.active_game = 0;
    clear_recognizer();
    g_gate.counters = GkGestureCounters{};
    g_gate.initialized = true;
    return 1;
}

// Leaves the per-title switches and the active game in place; they can still be read until the
// next init zeroes them.
void gk_gesture_gate_shutdown(void) {
    if (!g_gate.initialized) return;
    clear_recognizer();
    g_gate.counters = GkGestureCounters{};
    g_gate.initialized = false;
}

int gk_gesture_gate_is_initialized(void) { return g_gate.initialized ? 1 : 0; }

// Returns the previous switch, 0 or 1, or -1 for a slot that is not a title. It works before init,
// but init then clears what it set.
int gk_gesture_gate_set_enabled(int game_index, int on) {
    if (!valid_game(game_index)) return -1;
    const int previous = g_gate.enabled[game_index];
    g_gate.enabled[game_index] = on ? 1 : 0;
    return previous;
}

int gk_gesture_gate_is_enabled(int game_index) {
    if (!valid_game(game_index)) return -1;
    return g_gate.enabled[game_index];
}

int gk_gesture_gate_enabled_count(void) {
    if (!g_gate.initialized) return 0;
    int n = 0;
    for (int i = 0; i < GK_GESTURE_GAME_SLOTS; ++i) n += valid_game(i) && g_gate.enabled[i];
    return n;
}

// An invalid index changes nothing and still returns the current game, so the return value does
// not tell whether the change was made.
int gk_gesture_gate_set_active_game(int game_index) {
    const int previous = g_gate.active_game;
    if (valid_game(game_index)) g_gate.active_game = game_index;
    return previous;
}

int gk_gesture_gate_active_game(void) { return g_gate.active_game; }

void gk_gesture_gate_reset_counters(void) { g_gate.counters = GkGestureCounters{}; }

GkGestureCounters gk_gesture_gate_counters(void) { return g_gate.counters; }

const char *gk_gesture_gate_source_evidence(void) { return k_source_evidence; }

// Returns 1 for every accepted phase, whether or not a gesture came of it; a gesture is written
// only on the release of a tracked touch. A second down without an up starts the touch again from
// the new point.
int gk_gesture_recognizer_step(const GkTouchPhase *phase, int32_t *gesture_out) {
    if (gesture_out) *gesture_out = GK_GESTURE_NONE;
    if (!phase || !g_gate.initialized) return 0;
    if (phase->phase < GK_TOUCH_PHASE_DOWN || phase->phase > GK_TOUCH_PHASE_UP) return 0;
    ++g_gate.counters.recognizer_steps;
    Recognizer &r = g_gate.rec;
    switch (phase->phase) {
    case GK_TOUCH_PHASE_DOWN:
        r.tracking = true;
        r.start_x = r.cur_x = phase->x;
        r.start_y = r.cur_y = phase->y;
        r.start_ms = phase->time_ms;
        r.pending = false;
        r.pending_gesture = GK_GESTURE_NONE;
        r.finger_id = 0;
        return 1;
    case GK_TOUCH_PHASE_MOVE:
        if (r.tracking) {
            r.cur_x = phase->x;
            r.cur_y = phase->y;
        }
        return 1;
    default: {
        if (!r.tracking) return 1;
        r.tracking = false;
        r.finger_id = -1;
        r.cur_x = phase->x;
        r.cur_y = phase->y;
        // Has to come before the release fields are overwritten: otherwise a short tap would be
        // compared with itself, with gap 0 and distance 0, and would read as a double tap.
        const int32_t gesture = classify_release(r, phase->x, phase->y, phase->time_ms);
        r.have_release = true;
        r.release_ms = phase->time_ms;
        r.release_start_x = r.start_x;
        r.release_start_y = r.start_y;
        r.last_gesture = gesture;
        r.pending_gesture = gesture;
        r.pending = true;
        ++g_gate.counters.gestures_recognized;
        if (gesture_out) *gesture_out = gesture;
        return 1;
    }
    }
}

int gk_gesture_recognizer_last_gesture(void) { return g_gate.rec.last_gesture; }

int gk_gesture_recognizer_active_finger_id(void) { return g_gate.rec.finger_id; }

void gk_gesture_recognizer_reset(void) { clear_recognizer(); }

int gk_gesture_per_game_table_size(void) { return (int)(sizeof k_table / sizeof k_table[0]); }

// The checks run in a fixed order and the first that fails gives the reason, so an unknown game
// wins over a switched-off title. On refusal a non-null dispatch still gets the gesture and game
// back, with command -1.
int gk_gesture_translate_with_reason(int game_index, int gesture, GkGestureDispatch *dispatch,
                                     int32_t *reason) {
    int32_t why = GK_GESTURE_REASON_OK;
    GkGestureDispatch d = {0, gesture, game_index, -1, 0, 0, nullptr};
    int result = 0;
    // These first two refusals leave the counters alone; only calls that reach the title checks
    // are counted.
    if (!g_gate.initialized) {
        why = GK_GESTURE_REASON_NOT_INITIALIZED;
    } else if (!dispatch) {
        why = GK_GESTURE_REASON_NULL_ARG;
    } else {
        const Row *row = nullptr;
        if (!valid_game(game_index)) {
            why = GK_GESTURE_REASON_UNSUPPORTED_GAME;
        } else if (gesture == GK_GESTURE_NONE) {
            why = GK_GESTURE_REASON_NO_PENDING_GESTURE;
        } else if (!g_gate.enabled[game_index]) {
            why = GK_GESTURE_REASON_DISABLED;
        } else if (!(row = find_row(game_index, gesture))) {
            why = GK_GESTURE_REASON_UNSUPPORTED_GESTURE;
        } else if (gesture == GK_GESTURE_TAP || gesture == GK_GESTURE_DRAG) {
            // Taps and drags have rows, but those name the pointer path or no command, so just the
            // citation is passed on.
            why = GK_GESTURE_REASON_TAP_NOT_MOVEMENT;
            d.citation = row->citation;
        } else {
            // Long presses and pinches arrive here as well, with command -1, so dispatched alone
            // does not mean there is a command to queue.
            d.dispatched = 1;
            d.command = row->command;
            d.movement = row->movement;
            d.turn = row->turn;
            d.citation = row->citation;
            result = 1;
        }
        if (result) {
            ++g_gate.counters.translations_dispatched;
        } else {
            ++g_gate.counters.translations_rejected;
        }
    }
    if (dispatch) *dispatch = d;
    if (reason) *reason = why;
    return result;
}

GkGestureDispatch gk_gesture_translate(int game_index, int gesture) {
    GkGestureDispatch d;
    gk_gesture_translate_with_reason(game_index, gesture, &d, nullptr);
    return d;
}

// Returns the number of zones audited, or 0 for null or empty input with out untouched. Zones past
// GK_GESTURE_AUDIT_MAX_ZONES are dropped, which shows only in the smaller count.
int gk_gesture_audit_zones(const GkTouchZoneRect *zones, int count, int floor, int comfortable,
                           GkTouchZoneAudit *out) {
    if (!zones || !out || count <= 0) return 0;
    std::memset(out, 0, sizeof *out);
    out->floor = floor > 0 ? floor : 24;
    out->comfortable = comfortable > 0 ? comfortable : 44;
    const int n = count > GK_GESTURE_AUDIT_MAX_ZONES ? GK_GESTURE_AUDIT_MAX_ZONES : count;
    out->zone_count = n;
    for (int i = 0; i < n; ++i) {
        const GkTouchZoneRect &z = zones[i];
        GkTouchZoneAuditEntry &e = out->zones[i];
        e.index = i;
        e.name = z.name;
        e.width = z.width;
        e.height = z.height;
        // Both sides have to reach the limit: 28 by 21 fails a floor of 24 on its height.
        e.meets_floor = z.width >= out->floor && z.height >= out->floor;
        e.meets_comfortable = z.width >= out->comfortable && z.height >= out->comfortable;
        const int32_t smaller = z.width < z.height ? z.width : z.height;
        e.smaller_side = smaller < 0 ? 0 : smaller;
        if (!e.meets_floor) ++out->below_floor;
        if (!e.meets_comfortable) ++out->below_comfortable;
    }
    ++g_gate.counters.zone_audits;
    g_gate.counters.zones_below_floor += (uint32_t)out->below_floor;
    return n;
}

// Of the built-in zones listed, only the status boxes of 67 by 29 reach the floor of 24, and none
// reaches 44.
int gk_gesture_audit_builtin_zones(GkTouchZoneAudit *out) {
    return gk_gesture_audit_zones(k_builtin_zones, GK_GESTURE_BUILTIN_ZONE_COUNT, 24, 44, out);
}
