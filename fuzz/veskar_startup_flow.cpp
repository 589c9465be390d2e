// Rebuilds title D start-up flows from arbitrary snapshots and runs
// arbitrary action sequences on them; the flow's invariants must hold after
// every step: the count equals the mask's bits and the filled slots, the
// slots are packed, and in the Soul Room the phase is "ready" exactly when a
// mirror is selected.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "veskar/progression/veskar_v1_dungeon_progression.h"
#include "veskar/startup/veskar_v1_startup_flow.h"
#include "veskar/startup/veskar_v1_startup_layout.h"

namespace {

void check(const VeskarV1StartupFlow &f) {
    int filled = 0;
    bool gap = false;
    for (uint8_t m : f.mirrors) {
        if (m == 255) {
            gap = true;
            continue;
        }
        if (gap || m > 6 || !((f.mirror_mask >> m) & 1)) std::abort();
        ++filled;
    }
    if (filled != f.mirror_count || __builtin_popcount(f.mirror_mask) != f.mirror_count)
        std::abort();
    if (f.mirror_mask & 0x80) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 20) return 0;
    VeskarV1Progression p{};
    p.current_dungeon = data[0] % 8;
    for (int d = 0; d < 7; ++d) p.dungeon_states[d] = (data[1] >> d) & 1 ? (data[2] >> d) % 4 : 0;
    VeskarV1StartupSnapshot s;
    veskar_v1_startup_flow_snapshot_init(&s);
    s.phase = data[3] % 6;
    s.stage = data[4] % 10;
    s.mirror_mask = data[5];
    s.mirror_count = data[6];
    for (int k = 0; k < 3; ++k) s.mirrors[k] = (int8_t)data[7 + k];
    VeskarV1StartupFlow f;
    const int rebuilt = veskar_v1_startup_flow_rebuild_from_snapshot(&s, &p, &f);
    if (rebuilt != 0 && rebuilt != -3 && rebuilt != -6) std::abort();
    if (rebuilt == -6) return 0;  // a partly rebuilt flow may carry the snapshot's eighth bit
    check(f);
    int soul_cursor = 0, continue_selected = 0;
    for (size_t at = 10; at + 4 <= size; at += 4) {
        // Each step is either a host key or a click, through the layout the
        // flow shows, or a raw action.
        VeskarV1StartupAction a;
        veskar_v1_startup_action_init(&a);
        const int32_t selection[3] = {f.mirrors[0] == 255 ? -1 : f.mirrors[0],
                                      f.mirrors[1] == 255 ? -1 : f.mirrors[1],
                                      f.mirrors[2] == 255 ? -1 : f.mirrors[2]};
        VeskarV1StartupLayoutRequest q{};
        q.phase = f.phase;
        q.stage = f.stage;
        q.soul_cursor = soul_cursor;
        q.continue_selected = continue_selected;
        q.srm_available = data[at] & 0x80 ? 1 : 0;
        q.roster_count = data[at + 1] % 9;
        static const char *const names[8] = {"A", "B", "C", "", "E", "F", "G", "H"};
        q.names = names;
        q.resurrected_mask = f.mirror_mask;
        q.selection = selection;
        q.selection_length = f.mirror_count;
        VeskarV1StartupLayout layout;
        veskar_v1_startup_layout_state_from_request(&q, &layout);
        layout.progression = &p;
        switch (data[at] % 3) {
        case 0:
            veskar_v1_startup_handle_input_from_layout_state(
                &layout, veskar_v1_startup_input_from_glimmerak_menu_code(data[at + 2] % 13), &a);
            break;
        case 1: {
            int result = 0;
            veskar_v1_startup_handle_pointer_from_layout_state(
                &layout, soul_cursor, continue_selected, q.srm_available, data[at + 2] + 20,
                data[at + 3], &result, &a);
            break;
        }
        default:
            a.kind = data[at + 1] % 10;
            a.stage = (int8_t)data[at + 2];
            a.soul_cursor = data[at + 3] % 9;
            a.mirror = (int8_t)data[at + 3];
            break;
        }
        VeskarV1StartupPlan plan;
        VeskarV1StartupExecution e;
        if (veskar_v1_startup_plan_for_action(&a, &plan)) {
            veskar_v1_startup_execute_flow_plan(&plan, &p, &f, &e);
            if (e.soul_cursor_set) soul_cursor = e.soul_cursor;
            if (e.continue_set) continue_selected = e.continue_selected;
        }
        check(f);
        if (f.phase == VESKAR_STARTUP_SOUL_ROOM && f.mirror_count) std::abort();
        if (f.phase == VESKAR_STARTUP_READY && !f.mirror_count) {
            // Only a rebuilt "ready" snapshot without mirrors stays ready, until a mirror comes.
            if (!(s.phase == VESKAR_STARTUP_READY)) std::abort();
        }
        VeskarV1StartupSnapshot again;
        veskar_v1_startup_flow_capture_snapshot(&f, &again);
        VeskarV1StartupFlow round;
        if (f.phase == VESKAR_STARTUP_READY && f.stage >= 1 && f.stage <= 7 &&
            veskar_v1_startup_flow_rebuild_from_snapshot(&again, &p, &round) == 0 &&
            std::memcmp(round.mirrors, f.mirrors, sizeof f.mirrors) != 0)
            std::abort();
    }
    return 0;
}
