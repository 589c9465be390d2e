// Event services of the platform layer: pumping the event queue, taking
// events one at a time as small plain records, injecting a window close
// request (automation) and switching text input on and off. Shaped like the
// SDL3 calls the host makes; only src/platform sees the library underneath.
// Functions answering int return 1 on success and 0 on failure unless said
// otherwise.
#pragma once
#include <cstdint>

struct PLAT_Window;

enum PLAT_EventType : uint32_t {
    PLAT_EVENT_NONE = 0,
    PLAT_EVENT_QUIT = 1,                    // the application was asked to quit
    PLAT_EVENT_WINDOW_CLOSE_REQUESTED = 2,  // the user closed a window
    PLAT_EVENT_KEY_DOWN = 3,
    PLAT_EVENT_KEY_UP = 4,
    PLAT_EVENT_WINDOW_FOCUS_GAINED = 5,
    PLAT_EVENT_WINDOW_FOCUS_LOST = 6,
    PLAT_EVENT_WINDOW_RESIZED = 7,  // data1 x data2 in window points
};

// Key codes as SDL3 numbers them: printable keys are their (lower-case)
// characters, the others carry bit 30.
enum : int32_t {
    PLAT_KEY_RETURN = 13,
    PLAT_KEY_ESCAPE = 27,
    PLAT_KEY_SPACE = 32,
};

struct PLAT_Event {
    uint32_t type;       // PLAT_EventType
    uint32_t window_id;  // window events and keys; 0 when none
    int32_t key;         // key events
    int32_t repeat;      // key events: 1 for an auto-repeat
    int32_t data1;       // resize events
    int32_t data2;
};

// Gathers pending input from the system into the queue.
void PLAT_PumpEvents(void);

// Takes the next event the host understands into *out (other kinds are
// dropped on the way). 1 when one was taken, 0 when the queue is empty or
// out is null.
int PLAT_PollEvent(PLAT_Event *out);

// Puts a close request for the window with this id into the queue, as if
// the user had closed it.
int PLAT_PushWindowCloseRequested(uint32_t window_id);

// Text input for the window: typed characters arrive as text while it is on.
int PLAT_StartTextInput(PLAT_Window *window);
int PLAT_StopTextInput(PLAT_Window *window);
