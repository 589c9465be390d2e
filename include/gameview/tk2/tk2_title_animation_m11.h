// Title C's FM Towns and Amiga start-up animations in the game view: the
// swoosh that leads into the title, the title with its sound cues, and the
// ending. Each stream is copied from the boot profile, walked frame by frame
// into the view's 320x200 4-bit picture and timed on the idle tick by the
// edition's frame period and each frame's hold count.
#pragma once
#include <cstddef>
#include <cstdint>

struct M11GameView;

enum : uint32_t {
    M11_TK2_TITLE_PERIOD_AMIGA_US = 20000,
    M11_TK2_TITLE_PERIOD_US = 16632,
    M11_TK2_TITLE_CALL_AMIGA_US = 20000,
    M11_TK2_TITLE_CALL_US = 16000,
};

// The Amiga edition's three streams.
enum : int { M11_TK2_AMIGA_SWOOSH = 0, M11_TK2_AMIGA_TITLE = 1, M11_TK2_AMIGA_END = 2 };

// Adds `elapsed_us` to the animation's clock and takes one frame period at
// a time off it while the animation runs. Nothing while it is not active.
void m11_tk2_advance_fmtowns_title(M11GameView *view, uint32_t elapsed_us);

// Loads the FM Towns swoosh and shows its frame 0: 1 when it runs; 0 (the
// failure flag set) when the edition's files or the stream are unusable.
int m11_tk2_bind_fmtowns_swoosh(M11GameView *view);

// Loads the FM Towns ending and shows its frame 0: 1 when it runs; 0 with
// the failure flag set otherwise, a stream whose frame 0 fails included.
int m11_tk2_bind_fmtowns_end(M11GameView *view);

// The frames of an ending stream: 1 and the count of frames that decode in
// a row from frame 0 (1-4,095); 0 when frame 0 fails or 4,096 all decode.
int m11_tk2_fmtowns_end_frame_count(const uint8_t *stream, size_t size, uint32_t *count);

// Loads one of the Amiga edition's streams and shows its frame 0: 1 when it
// runs, 0 with nothing held otherwise.
int m11_tk2_bind_amiga_stream(M11GameView *view, int stream);
