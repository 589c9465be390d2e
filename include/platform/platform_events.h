// Event services of the platform layer: pumping the event queue, taking
// events one at a time as small plain records, pushing synthetic events
// (scripted input, automation, tests), keyboard and modifier state, key and
// scancode names, text input, the clipboard and the mouse cursor. Shaped
// like the SDL3 calls the host makes; only src/platform sees the library
// underneath. Functions answering int return 1 on success and 0 on failure
// unless said otherwise.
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
    PLAT_EVENT_WINDOW_RESIZED = 7,             // data1 x data2 in window points
    PLAT_EVENT_WINDOW_PIXEL_SIZE_CHANGED = 8,  // data1 x data2 as the system sent them
    PLAT_EVENT_MOUSE_MOTION = 9,               // x, y in window points
    PLAT_EVENT_MOUSE_BUTTON_DOWN = 10,         // button, x, y
    PLAT_EVENT_MOUSE_BUTTON_UP = 11,
    PLAT_EVENT_FINGER_DOWN = 12,  // touch_id, finger_id, x, y normalised 0..1
    PLAT_EVENT_FINGER_UP = 13,
    PLAT_EVENT_FINGER_MOTION = 14,
    // The system took a finger away. The library below has no such event,
    // so only a synthetic one pushed through PLAT_PushEvent ever arrives.
    PLAT_EVENT_FINGER_CANCELED = 15,
    PLAT_EVENT_TEXT_INPUT = 16,         // text, UTF-8
    PLAT_EVENT_GAMEPAD_ADDED = 17,      // which
    PLAT_EVENT_GAMEPAD_REMOVED = 18,    // which
    PLAT_EVENT_GAMEPAD_AXIS = 19,       // which, axis 0-5, value
    PLAT_EVENT_GAMEPAD_BUTTON_DOWN = 20,  // which, button 0-20
    PLAT_EVENT_GAMEPAD_BUTTON_UP = 21,
};

// Key codes as SDL3 numbers them: printable keys are their (lower-case)
// characters, the others their scancode with bit 30 set.
enum : int32_t {
    PLAT_KEY_BACKSPACE = 8,
    PLAT_KEY_TAB = 9,
    PLAT_KEY_RETURN = 13,
    PLAT_KEY_ESCAPE = 27,
    PLAT_KEY_SPACE = 32,
    PLAT_KEY_SCANCODE_MASK = 1 << 30,
};

// Modifier bits (the SDL3 values).
enum : uint32_t {
    PLAT_KMOD_LSHIFT = 0x0001u,
    PLAT_KMOD_RSHIFT = 0x0002u,
    PLAT_KMOD_LCTRL = 0x0040u,
    PLAT_KMOD_RCTRL = 0x0080u,
    PLAT_KMOD_LALT = 0x0100u,
    PLAT_KMOD_RALT = 0x0200u,
    PLAT_KMOD_LGUI = 0x0400u,
    PLAT_KMOD_RGUI = 0x0800u,
    PLAT_KMOD_SHIFT = PLAT_KMOD_LSHIFT | PLAT_KMOD_RSHIFT,
    PLAT_KMOD_CTRL = PLAT_KMOD_LCTRL | PLAT_KMOD_RCTRL,
    PLAT_KMOD_GUI = PLAT_KMOD_LGUI | PLAT_KMOD_RGUI,
};

// Mouse buttons: 1 left, 2 middle, 3 right.
enum : int32_t {
    PLAT_BUTTON_LEFT = 1,
    PLAT_BUTTON_MIDDLE = 2,
    PLAT_BUTTON_RIGHT = 3,
};

enum : int32_t { PLAT_TEXT_INPUT_SIZE = 32 };

struct PLAT_Event {
    uint32_t type;       // PLAT_EventType
    uint32_t window_id;  // window events, keys, mouse, text, fingers; 0 when none
    int32_t key;         // key events: key code
    int32_t repeat;      // key events: 1 for an auto-repeat
    int32_t data1;       // window size events
    int32_t data2;
    int32_t scancode;    // key events
    uint32_t mod;        // key events: PLAT_KMOD_ bits held with the key
    uint64_t timestamp_ns;  // when it was queued, on the PLAT_GetTicksNS clock
    int32_t button;      // mouse buttons 1-3 (others above); gamepad buttons 0-20
    float x, y;          // mouse: window points; fingers: 0..1 of the window
    uint64_t touch_id;   // fingers
    uint64_t finger_id;
    float pressure;      // fingers, 0..1
    int32_t which;       // gamepad id (as the gamepad layer numbers them)
    int32_t axis;        // gamepad axis 0-5
    int32_t value;       // gamepad axis value -32768..32767
    char text[PLAT_TEXT_INPUT_SIZE];  // text input, NUL-terminated
};

// Gathers pending input from the system into the queue.
void PLAT_PumpEvents(void);

// Takes the next event the host understands into *out (other kinds are
// dropped on the way). 1 when one was taken, 0 when the queue is empty or
// out is null.
int PLAT_PollEvent(PLAT_Event *out);

// Sleeps until an event waits in the queue or timeout_ms have passed,
// leaving the event there for PLAT_PollEvent. 1 when one waits, 0 after the
// time (and at once, after a plain sleep, without the event subsystem).
int PLAT_WaitForEvent(uint32_t timeout_ms);

// Gathers pending input and tells whether a quit request (the user's, or
// SIGTERM/SIGINT, which the library turns into one) waits in the queue; it
// stays there for PLAT_PollEvent. 1 when one waits, 0 otherwise.
int PLAT_QuitPending(void);

// Puts a close request for the window with this id into the queue, as if
// the user had closed it.
int PLAT_PushWindowCloseRequested(uint32_t window_id);

// Puts an event into the queue as if the system had sent it; the time stamp
// is set on the way in. Supported: quit, window close, focus, resize and
// pixel-size events, key down and up (key, scancode, mod, repeat), mouse
// motion and buttons (x and y are truncated to whole points), the four
// finger kinds and text input. Gamepad events come from devices (the
// gamepad layer has virtual ones). 0 for null, an unsupported kind or when
// the event system is not started.
int PLAT_PushEvent(const PLAT_Event *event);

// Keyboard: the pressed state of every scancode (1 pressed) and the number
// of entries; the array is owned by the platform and stays valid. Null
// (and 0 entries) without video.
const uint8_t *PLAT_GetKeyboardState(int *numkeys);
uint32_t PLAT_GetModState(void);
// The key code a scancode gives with the keyboard layout; the library below
// ignores the modifiers. 0 for an unknown scancode.
int32_t PLAT_GetKeyFromScancode(int32_t scancode, uint32_t mod);
int32_t PLAT_GetScancodeFromKey(int32_t key);
// The scancode's readable name; an empty text for unknown ones (never null).
const char *PLAT_GetScancodeName(int32_t scancode);

// Text input for the window: typed characters arrive as text while it is on.
int PLAT_StartTextInput(PLAT_Window *window);
int PLAT_StopTextInput(PLAT_Window *window);

// The clipboard's text as a new string that the caller releases with
// PLAT_free; null when the clipboard cannot be read (an empty clipboard
// gives an empty string).
char *PLAT_GetClipboardText(void);
void PLAT_free(void *memory);

// Mouse cursor.
int PLAT_ShowCursor(void);
int PLAT_HideCursor(void);
