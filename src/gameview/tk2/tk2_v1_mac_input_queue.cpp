/*
 * Passes a Mac input's queue code to the TK1 command queue, refusing an invalid input or code 0.
 */
#include "gameview/tk2/tk2_v1_mac_input_queue.h"

int tk2_v1_mac_input_enqueue(const Tk2MacInput *input, Tk1V1InputCommandQueue *queue) {
    if (!input || !queue || !input->valid || input->queue_code == 0) return 0;
    return TK1_V1_InputCommandQueue_EnqueueCommandPc34Compat(queue, input->queue_code, 0, 0);
}
