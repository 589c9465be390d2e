// The composition record that ties one frame's draw-command plans to the
// running session and the map, and its comparisons. Nothing in the program
// calls these yet; they are kept complete so a frame's plans can be checked
// against a stored composition.
#pragma once
#include <cstdint>

struct Tk2DoorOverlayPlan;
struct Tk2SessionRecord;
struct Tk2Viewport;

inline constexpr int TK2_M11_PLAN_RECORDS = 8;

// The order of the eight plan records in a set.
enum : int {
    TK2_M11_PLAN_SCENE = 0,
    TK2_M11_PLAN_SECOND = 1,
    TK2_M11_PLAN_THIRD = 2,
    TK2_M11_PLAN_WALL = 3,
    TK2_M11_PLAN_DOOR_OVERLAY = 4,
    TK2_M11_PLAN_FURTHER_A = 5,
    TK2_M11_PLAN_FURTHER_B = 6,
    TK2_M11_PLAN_FURTHER_C = 7,
};

// The words a composition reads of one draw-command plan.
struct Tk2ViewportM11PlanRecord {
    uint32_t valid;
    uint32_t check;
    // Must be 0 on the second and third records.
    uint32_t status;
    // The word the second and third records share; nonzero on both.
    uint32_t shared_word;
    uint32_t map_token;
    // Carried by the scene plan.
    uint32_t session_identity;
};

struct Tk2ViewportM11PlanSet {
    const Tk2ViewportM11PlanRecord *records[TK2_M11_PLAN_RECORDS];
    // The commands behind the door-overlay record, whose draw controls
    // must hold.
    const Tk2DoorOverlayPlan *door_overlay;
};

struct Tk2ViewportM11Composition {
    uint32_t status_a, status_b;  // 1, 1
    uint32_t zero_word, one_word;  // 0, 1
    uint32_t session_identity;
    uint32_t map_token;
    uint32_t plan_checks[TK2_M11_PLAN_RECORDS];
    uint32_t composition_hash;
    uint32_t composition_check;
    uint32_t reserved[8];
};

// `identity_and_map` holds the session identity in its low half and the map
// token in its high half. 1 when built; the out record is zeroed otherwise.
int tk2_v1_runtime_build_tk2_viewport_m11_composition(const Tk2ViewportM11PlanSet *plans,
                                                      uint64_t identity_and_map,
                                                      Tk2ViewportM11Composition *out);
// The composition for the running session: the session's facing must be
// 0-3, the viewport's surface bound, every record of the map token (and the
// scene plan of the session's identity), and the surface the same before
// and after the build. 1 when built; the out record is zeroed otherwise.
int tk2_v1_runtime_enumerate_tk2_viewport_m11_live_plans(const Tk2SessionRecord *session,
                                                         uint32_t map_token,
                                                         const Tk2ViewportM11PlanSet *plans,
                                                         Tk2ViewportM11Composition *out,
                                                         const Tk2Viewport *viewport);
// 1 when the rebuilt composition equals the stored one.
int tk2_v1_runtime_tk2_viewport_m11_composition_matches(const Tk2ViewportM11PlanSet *plans,
                                                        uint64_t identity_and_map,
                                                        const Tk2ViewportM11Composition *stored);
int tk2_v1_runtime_tk2_viewport_m11_live_composition_matches(
    const Tk2SessionRecord *session, uint32_t map_token, const Tk2ViewportM11PlanSet *plans,
    const Tk2Viewport *viewport, const Tk2ViewportM11Composition *stored);
