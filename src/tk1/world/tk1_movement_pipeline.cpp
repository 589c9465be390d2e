#include "tk1_movement_pipeline.h"

#include <cstring>

void TK1_V1_MovementPipeline_InitPc34Compat(Tk1V1MovementPipeline *pipeline) {
    if (!pipeline) return;
    std::memset(pipeline, 0, sizeof *pipeline);
    TK1_V1_InputCommandQueue_InitPc34Compat(&pipeline->input_queue);
}
