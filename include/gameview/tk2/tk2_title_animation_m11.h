// Title C's FM Towns and Amiga title animation timing on the idle tick: the
// frame period of the edition, the frames each picture is held, and what
// follows the end of a stream. The streams' decoders are title C's, which
// are not part of the game view yet: a frame that would need decoding ends
// the stream.
#pragma once
#include <cstdint>

struct M11GameView;

enum : uint32_t {
    M11_TK2_TITLE_PERIOD_AMIGA_US = 20000,
    M11_TK2_TITLE_PERIOD_US = 16632,
    M11_TK2_TITLE_CALL_AMIGA_US = 20000,
    M11_TK2_TITLE_CALL_US = 16000,
};

// Adds `elapsed_us` to the animation's clock and takes one frame period at
// a time off it while the animation runs. Nothing while it is not active.
void m11_tk2_advance_fmtowns_title(M11GameView *view, uint32_t elapsed_us);
