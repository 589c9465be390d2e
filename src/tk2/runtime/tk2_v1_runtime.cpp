#include "tk2_v1_runtime.h"

// No title C runtime can run yet: every question is answered as by a
// runtime that never started.

uint32_t tk2_v1_runtime_get_tick_count(void) { return 0; }

int32_t tk2_v1_runtime_get_champion_count(void) { return 0; }

int tk2_v1_runtime_graphicsset_scene_receipt(Tk2V1GraphicsSetSceneReceipt *out) {
    if (out) *out = Tk2V1GraphicsSetSceneReceipt{};
    return 0;
}

void tk2_v1_runtime_last_frame_ownership(Tk2V1FrameOwnership *out) {
    if (out) *out = Tk2V1FrameOwnership{};
}

void tk2_v1_runtime_last_m11_frame_receipt(Tk2V1M11FrameReceipt *out) {
    if (out) *out = Tk2V1M11FrameReceipt{};
}
