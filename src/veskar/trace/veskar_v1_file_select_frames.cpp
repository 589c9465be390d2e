// Frame buffers for the file-select binders that compose whole frames.
#include <atomic>
#include <cstdlib>

#include "veskar/trace/veskar_v1_file_select.h"

namespace {

std::atomic<VkrFileSelectAllocationFaultHook> s_fault_hook{nullptr};

constexpr int kMaxFrames = 2;

}  // namespace

void vkr_trace_file_select_set_allocation_fault_hook(VkrFileSelectAllocationFaultHook hook) {
    s_fault_hook.store(hook);
}

// Nulls each freed slot, so a repeated call frees nothing twice.
void vkr_trace_file_select_frames_free(uint16_t **frames, int count) {
    if (!frames) return;
    for (int i = 0; i < count && i < kMaxFrames; ++i) {
        std::free(frames[i]);
        frames[i] = nullptr;
    }
}

// Returns 1 with buffers the caller must free, 0 for bad arguments or a source that does not
// compose, -1 when an allocation fails. After 0 or -1 no buffer stays allocated.
int vkr_trace_compose_file_select_frames(const VkrFileSelectFrameSource *sources, int count,
                                         uint16_t **out_frames) {
    if (!out_frames || count < 1 || count > kMaxFrames) return 0;
    // Cleared before any allocation: if slot 0 of 2 fails, the cleanup also frees slot 1, which
    // must not hold a stray pointer.
    for (int i = 0; i < count; ++i) out_frames[i] = nullptr;
    if (!sources) return 0;
    // Loaded once, so one call uses the same hook for all its frames.
    const VkrFileSelectAllocationFaultHook hook = s_fault_hook.load();
    for (int i = 0; i < count; ++i) {
        // A true hook result for index i skips malloc and takes the failure path.
        out_frames[i] = hook && hook(i) ? nullptr
                                        : static_cast<uint16_t *>(std::malloc(
                                              VKR_FILE_SELECT_FRAME_CELLS * sizeof(uint16_t)));
        if (!out_frames[i]) {
            vkr_trace_file_select_frames_free(out_frames, count);
            return -1;
        }
    }
    for (int i = 0; i < count; ++i) {
        const VkrFileSelectFrameSource &s = sources[i];
        if (vkr_trace_compose_file_select_source_frame(s.vram, s.vram_length, s.sat, s.sat_length,
                                                       s.scroll, out_frames[i]) != 1) {
            vkr_trace_file_select_frames_free(out_frames, count);
            return 0;
        }
    }
    return 1;
}
