#include "rqz_v1_viewport_drawers.h"

void rqz_v1_viewport_runtime_draw_counts_reset(RqzV1ViewportDrawCounts *counts) {
    if (counts) *counts = RqzV1ViewportDrawCounts{};
}
