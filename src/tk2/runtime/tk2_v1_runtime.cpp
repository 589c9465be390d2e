#include "tk2_v1_runtime.h"

#include "tk2_v1_runtime_record.h"

// The tick and champion counts and the last frame's records are the live
// record's; the scene receipt is answered as by a runtime that never drew a
// frame.

uint32_t tk2_v1_runtime_get_tick_count(void) { return g_tk2_runtime.tick_count; }

// The party counts once it is ready and its session record is set up; the
// commit sets both.
int32_t tk2_v1_runtime_get_champion_count(void) {
    const Tk2Runtime &rt = g_tk2_runtime;
    if (!rt.control.party_ready || !rt.control.session_ready) return 0;
    const int count = rt.party.champion_count;
    return count >= 0 && count <= 4 ? count : 0;
}

int tk2_v1_runtime_graphicsset_scene_receipt(Tk2V1GraphicsSetSceneReceipt *out) {
    if (out) *out = Tk2V1GraphicsSetSceneReceipt{};
    return 0;
}

void tk2_v1_runtime_last_frame_ownership(Tk2V1FrameOwnership *out) {
    if (out) *out = g_tk2_frame_ownership;
}

void tk2_v1_runtime_last_m11_frame_receipt(Tk2V1M11FrameReceipt *out) {
    if (out) *out = g_tk2_last_m11_frame;
}
