// Rebuilds title D start-up flows from arbitrary snapshots and runs
// arbitrary action sequences on them; the flow's invariants must hold after
// every step: the count equals the mask's bits and the filled slots, the
// slots are packed, and in the Soul Room the phase is "ready" exactly when a
// mirror is selected.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "veskar_v1_dungeon_progression.h"
#include "veskar_v1_startup_flow.h"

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
    if (filled != f.mirror_count || __builtin_popcount(f.mirror_mask) != f.mirror_count) std::abort();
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
    for (size_t at = 10; at + 4 <= size; at += 4) {
        VeskarV1StartupAction a;
        veskar_v1_startup_action_init(&a);
        a.kind = data[at] % 10;
        a.stage = (int8_t)data[at + 1];
        a.soul_cursor = data[at + 2] % 9;
        a.mirror = (int8_t)data[at + 3];
        VeskarV1StartupPlan plan;
        VeskarV1StartupExecution e;
        if (veskar_v1_startup_plan_for_action(&a, &plan)) veskar_v1_startup_execute_flow_plan(&plan, &p, &f, &e);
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
