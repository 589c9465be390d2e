// One-finger touch gestures in the dungeon: a recogniser that turns the
// down, move and up phases of a finger (in 320x200 source coordinates) into
// a gesture, a fixed per-title table that turns a gesture into one of the
// original games' movement or turn commands (with a reason when it does
// not), a gate recording which titles have gestures on and which is active,
// counters, and an audit of touch zones against minimum touch-target sizes.
//
// The gate is module state; main thread only.
#pragma once
#include <cstdint>

enum : int32_t {
    GK_GESTURE_NONE = 0,
    GK_GESTURE_SWIPE_UP = 1,
    GK_GESTURE_SWIPE_DOWN = 2,
    GK_GESTURE_SWIPE_LEFT = 3,
    GK_GESTURE_SWIPE_RIGHT = 4,
    GK_GESTURE_LONG_PRESS = 5,
    GK_GESTURE_DOUBLE_TAP = 6,
    GK_GESTURE_EDGE_STRAFE_LEFT = 7,
    GK_GESTURE_EDGE_STRAFE_RIGHT = 8,
    GK_GESTURE_PINCH_ZOOM_IN = 9,   // never recognised; kept in the table
    GK_GESTURE_PINCH_ZOOM_OUT = 10,
    GK_GESTURE_TAP = 11,
    GK_GESTURE_DRAG = 12,
};

enum : int32_t {
    GK_GESTURE_REASON_OK = 0,
    GK_GESTURE_REASON_DISABLED = 1,
    GK_GESTURE_REASON_UNSUPPORTED_GAME = 2,
    GK_GESTURE_REASON_UNSUPPORTED_GESTURE = 3,
    GK_GESTURE_REASON_NO_PENDING_GESTURE = 4,
    GK_GESTURE_REASON_TAP_NOT_MOVEMENT = 5,
    GK_GESTURE_REASON_QUEUE_FULL = 6,  // named only
    GK_GESTURE_REASON_NULL_ARG = 7,
    GK_GESTURE_REASON_NOT_INITIALIZED = 8,
};

// Gate game indices: 0 title A, 1 title B, 2 title C, 3 title E, 5 title D.
// 4 is not a valid index.
enum : int32_t {
    GK_GESTURE_GAME_TK1 = 0,
    GK_GESTURE_GAME_RQZ = 1,
    GK_GESTURE_GAME_TK2 = 2,
    GK_GESTURE_GAME_ZORVA = 3,
    GK_GESTURE_GAME_VESKAR = 5,
    GK_GESTURE_GAME_SLOTS = 6,
};

enum : int32_t {
    GK_TOUCH_PHASE_DOWN = 1,
    GK_TOUCH_PHASE_MOVE = 2,
    GK_TOUCH_PHASE_UP = 3,
};

enum : int32_t {
    GK_GESTURE_AUDIT_MAX_ZONES = 64,
    GK_GESTURE_BUILTIN_ZONE_COUNT = 18,
};

struct GkTouchPhase {
    int32_t phase;  // GK_TOUCH_PHASE_*
    int32_t x, y;   // source picture coordinates
    uint64_t time_ms;
};

struct GkGestureDispatch {
    int32_t dispatched;  // 1 ok
    int32_t gesture;
    int32_t game_index;
    int32_t command;  // -1 for none
    int32_t movement;
    int32_t turn;
    const char *citation;  // constant text, or null
};

struct GkGestureCounters {
    uint32_t recognizer_steps;
    uint32_t gestures_recognized;
    uint32_t translations_dispatched;
    uint32_t translations_rejected;
    uint32_t zone_audits;
    uint32_t zones_below_floor;
};

struct GkTouchZoneRect {
    int32_t x, y, width, height;
    const char *name;
};

struct GkTouchZoneAuditEntry {
    int32_t index;
    const char *name;
    int32_t width, height;
    int32_t meets_floor;
    int32_t meets_comfortable;
    int32_t smaller_side;  // 0 when negative
};

struct GkTouchZoneAudit {
    int32_t floor;
    int32_t comfortable;
    int32_t zone_count;
    int32_t below_floor;
    int32_t below_comfortable;
    GkTouchZoneAuditEntry zones[GK_GESTURE_AUDIT_MAX_ZONES];
};

const char *gk_gesture_type_name(int gesture);             // "unknown" outside 0-12
const char *gk_gesture_dispatch_reason_name(int reason);   // "unknown" outside 0-8

int gk_gesture_gate_init(void);  // 1; only the first call resets anything
void gk_gesture_gate_shutdown(void);
int gk_gesture_gate_is_initialized(void);
int gk_gesture_gate_set_enabled(int game_index, int on);  // previous flag, -1 invalid
int gk_gesture_gate_is_enabled(int game_index);           // flag, -1 invalid
int gk_gesture_gate_enabled_count(void);
int gk_gesture_gate_set_active_game(int game_index);  // previous; invalid: unchanged
int gk_gesture_gate_active_game(void);
void gk_gesture_gate_reset_counters(void);
GkGestureCounters gk_gesture_gate_counters(void);
const char *gk_gesture_gate_source_evidence(void);

// 1 when the phase was taken (0 for null, an uninitialised gate or an
// unknown phase); *gesture_out gets the recognised gesture on release, else
// 0.
int gk_gesture_recognizer_step(const GkTouchPhase *phase, int32_t *gesture_out);
int gk_gesture_recognizer_last_gesture(void);
int gk_gesture_recognizer_active_finger_id(void);  // 0 while tracking, else -1
void gk_gesture_recognizer_reset(void);

int gk_gesture_per_game_table_size(void);  // 60
// 1 when dispatched; *dispatch (when given) is always filled, *reason when
// given.
int gk_gesture_translate_with_reason(int game_index, int gesture, GkGestureDispatch *dispatch,
                                     int32_t *reason);
GkGestureDispatch gk_gesture_translate(int game_index, int gesture);

// Number of zones audited (at most 64); 0 for bad arguments.
int gk_gesture_audit_zones(const GkTouchZoneRect *zones, int count, int floor, int comfortable,
                           GkTouchZoneAudit *out);
int gk_gesture_audit_builtin_zones(GkTouchZoneAudit *out);  // 18
