/*
 * Carries events between SDL's queue and PLAT_Event records in both directions, and wraps SDL's
 * keyboard, text input, clipboard and cursor calls. PLAT_PollEvent takes SDL events and has
 * translate() turn them into host records, skipping the kinds it does not handle. PLAT_PushEvent
 * does the reverse and puts the result on the same queue, so a pushed event comes back through
 * PLAT_PollEvent. The two directions share s_finger_cancel_type, the event number registered for
 * cancelled fingers. Functions that use the queue first check that the events subsystem is up, and
 * the input calls that need video check for that.
 */
#include "platform/platform_events.h"

#include "platform/platform_sdl.h"

#include <cstring>

#include "platform/platform_core.h"
#include "platform/platform_gamepad.h"

namespace {

// The library below has no finger-cancel event. A synthetic cancel pushed
// through PLAT_PushEvent travels as an application event of this kind,
// carrying the finger record.
Uint32 s_finger_cancel_type = 0;

// Registers the number on first use. SDL answers (Uint32)-1 when it has none left; the stored
// value then stays 0, the push fails, and the next push tries again.
Uint32 finger_cancel_type() {
    if (s_finger_cancel_type == 0) {
        const Uint32 t = plat_sdl->SDL_RegisterEvents(1);
        if (t != (Uint32)-1) s_finger_cancel_type = t;
    }
    return s_finger_cancel_type;
}

// The library stamps events in its own milliseconds; the host measures on
// the PLAT_GetTicksNS clock, so the age of the event is carried over. The
// library's clock is read first: a pause between the two reads then makes
// the event look younger, never older, so that an event is never placed
// more than one millisecond (the stamp's resolution) before it was queued.
uint64_t to_host_ns(Uint32 stamp_ms) {
    const Uint64 lib_now = plat_sdl->SDL_GetTicks64();
    const uint64_t now_ns = PLAT_GetTicksNS();
    // With the library at 5,000 ms and a stamp of 4,990 the age is 10,000,000 ns; at a host time
    // of 7,000,000,000 ns the event is placed at 6,990,000,000. Both comparisons keep the unsigned
    // subtractions from wrapping below zero.
    const uint64_t age_ns = lib_now > stamp_ms ? (uint64_t)(lib_now - stamp_ms) * 1000000u : 0;
    return age_ns < now_ns ? now_ns - age_ns : 0;
}

// Gamepad ids as the gamepad layer numbers them: the library's instance id
// plus one, so 0 can mean none.
int32_t gamepad_id(SDL_JoystickID instance) { return instance < 0 ? 0 : (int32_t)instance + 1; }

// Serves real finger events and the synthetic cancel alike. Position and pressure pass through
// unscaled, in SDL's normalised units.
void fill_finger(const SDL_TouchFingerEvent &f, PLAT_Event *out) {
    out->window_id = f.windowID;
    out->touch_id = (uint64_t)f.touchId;
    out->finger_id = (uint64_t)f.fingerId;
    out->x = f.x;
    out->y = f.y;
    out->pressure = f.pressure;
}

bool translate_window(const SDL_WindowEvent &w, PLAT_Event *out) {
    out->window_id = w.windowID;
    switch (w.event) {
    case SDL_WINDOWEVENT_CLOSE: out->type = PLAT_EVENT_WINDOW_CLOSE_REQUESTED; return true;
    case SDL_WINDOWEVENT_FOCUS_GAINED: out->type = PLAT_EVENT_WINDOW_FOCUS_GAINED; return true;
    case SDL_WINDOWEVENT_FOCUS_LOST: out->type = PLAT_EVENT_WINDOW_FOCUS_LOST; return true;
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // The library reports a size change in points; the host treats it as
        // the pixel-size event and reads the live sizes itself.
        out->type = w.event == SDL_WINDOWEVENT_RESIZED ? PLAT_EVENT_WINDOW_RESIZED
                                                       : PLAT_EVENT_WINDOW_PIXEL_SIZE_CHANGED;
        out->data1 = w.data1;
        out->data2 = w.data2;
        return true;
    default: return false;
    }
}

// Fills *out from one library event; false for kinds the host ignores.
bool translate(const SDL_Event &e, PLAT_Event *out) {
    *out = PLAT_Event{};
    // The record was cleared just before, so fields that a kind does not use read as zero.
    out->timestamp_ns = to_host_ns(e.common.timestamp);
    switch (e.type) {
    case SDL_QUIT:
        out->type = PLAT_EVENT_QUIT;
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        out->type = e.type == SDL_KEYDOWN ? PLAT_EVENT_KEY_DOWN : PLAT_EVENT_KEY_UP;
        out->window_id = e.key.windowID;
        out->key = (int32_t)e.key.keysym.sym;
        out->scancode = (int32_t)e.key.keysym.scancode;
        out->mod = (uint32_t)e.key.keysym.mod;
        out->repeat = e.key.repeat ? 1 : 0;
        return true;
    case SDL_WINDOWEVENT:
        return translate_window(e.window, out);
    case SDL_MOUSEMOTION:
        out->type = PLAT_EVENT_MOUSE_MOTION;
        out->window_id = e.motion.windowID;
        out->x = (float)e.motion.x;
        out->y = (float)e.motion.y;
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        out->type = e.type == SDL_MOUSEBUTTONDOWN ? PLAT_EVENT_MOUSE_BUTTON_DOWN
                                                  : PLAT_EVENT_MOUSE_BUTTON_UP;
        out->window_id = e.button.windowID;
        out->button = e.button.button;
        out->x = (float)e.button.x;
        out->y = (float)e.button.y;
        return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        out->type = e.type == SDL_FINGERDOWN ? PLAT_EVENT_FINGER_DOWN
                    : e.type == SDL_FINGERUP ? PLAT_EVENT_FINGER_UP
                                             : PLAT_EVENT_FINGER_MOTION;
        fill_finger(e.tfinger, out);
        return true;
    case SDL_TEXTINPUT:
        out->type = PLAT_EVENT_TEXT_INPUT;
        out->window_id = e.text.windowID;
        // This copies the size of the host's array, while PLAT_PushEvent copies the size of SDL's.
        // The two arrays have to be equally long, or one of the copies would read past its source.
        std::memcpy(out->text, e.text.text, sizeof out->text);
        out->text[sizeof out->text - 1] = '\0';
        return true;
    case SDL_CONTROLLERDEVICEADDED:
        // Arrivals come by device index, removals by instance id.
        out->type = PLAT_EVENT_GAMEPAD_ADDED;
        // If the device has already gone, SDL answers -1 and the id becomes 0, meaning none. The
        // first instance, 0, becomes 1.
        out->which = gamepad_id(plat_sdl->SDL_JoystickGetDeviceInstanceID(e.cdevice.which));
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        out->type = PLAT_EVENT_GAMEPAD_REMOVED;
        out->which = gamepad_id((SDL_JoystickID)e.cdevice.which);
        return true;
    case SDL_CONTROLLERAXISMOTION: {
        const int axis = PLAT_GamepadAxisFromLibrary(e.caxis.axis);
        // An axis without a host counterpart drops the whole event; buttons below are treated the
        // same way.
        if (axis < 0) return false;
        out->type = PLAT_EVENT_GAMEPAD_AXIS;
        out->which = gamepad_id(e.caxis.which);
        out->axis = axis;
        out->value = e.caxis.value;
        return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const int button = PLAT_GamepadButtonFromLibrary(e.cbutton.button);
        if (button < 0) return false;
        out->type = e.type == SDL_CONTROLLERBUTTONDOWN ? PLAT_EVENT_GAMEPAD_BUTTON_DOWN
                                                       : PLAT_EVENT_GAMEPAD_BUTTON_UP;
        out->which = gamepad_id(e.cbutton.which);
        out->button = button;
        return true;
    }
    default:
        // The number is known only at run time, so it cannot be a case label. The test against 0
        // keeps an unregistered number from matching an event of type 0.
        if (s_finger_cancel_type != 0 && e.type == s_finger_cancel_type) {
            out->type = PLAT_EVENT_FINGER_CANCELED;
            fill_finger(e.tfinger, out);
            return true;
        }
        return false;
    }
}

// The inverse of translate_window; the two have to be changed together, or a pushed window event
// comes back as another kind or not at all.
Uint8 window_event_of(uint32_t type) {
    switch (type) {
    case PLAT_EVENT_WINDOW_CLOSE_REQUESTED: return SDL_WINDOWEVENT_CLOSE;
    case PLAT_EVENT_WINDOW_FOCUS_GAINED: return SDL_WINDOWEVENT_FOCUS_GAINED;
    case PLAT_EVENT_WINDOW_FOCUS_LOST: return SDL_WINDOWEVENT_FOCUS_LOST;
    case PLAT_EVENT_WINDOW_RESIZED: return SDL_WINDOWEVENT_RESIZED;
    case PLAT_EVENT_WINDOW_PIXEL_SIZE_CHANGED: return SDL_WINDOWEVENT_SIZE_CHANGED;
    default: return SDL_WINDOWEVENT_NONE;
    }
}

void finger_from(const PLAT_Event &in, SDL_Event *e) {
    e->tfinger.touchId = (SDL_TouchID)in.touch_id;
    e->tfinger.fingerId = (SDL_FingerID)in.finger_id;
    e->tfinger.x = in.x;
    e->tfinger.y = in.y;
    e->tfinger.pressure = in.pressure;
    e->tfinger.windowID = in.window_id;
}

}  // namespace

void PLAT_PumpEvents(void) {
    if (plat_sdl_was_init(SDL_INIT_EVENTS)) plat_sdl->SDL_PumpEvents();
}

int PLAT_PollEvent(PLAT_Event *out) {
    if (!out || !plat_sdl_was_init(SDL_INIT_EVENTS)) return 0;
    SDL_Event e;
    // Skipped events do not end the loop, so a 0 from here means the queue is empty. The record is
    // cleared then, because translate() may have filled parts of it for an event it refused.
    while (plat_sdl->SDL_PollEvent(&e)) {
        if (translate(e, out)) return 1;
    }
    *out = PLAT_Event{};
    return 0;
}

int PLAT_WaitForEvent(uint32_t timeout_ms) {
    if (!plat_sdl_was_init(SDL_INIT_EVENTS)) {
        // Sleeps the full time, so that a loop paced by this call does not spin while there is no
        // event queue.
        PLAT_Delay(timeout_ms);
        return 0;
    }
    // SDL takes a signed count and reads -1 as waiting without end, which 0xFFFFFFFF would turn
    // into. The cap is 2,147,483,647 ms, close to 25 days.
    const int ms = timeout_ms > 0x7FFFFFFFu ? 0x7FFFFFFF : (int)timeout_ms;
    // With a null event SDL leaves what it found on the queue for PLAT_PollEvent. A 1 may also
    // stand for an event that translate() then skips.
    return plat_sdl->SDL_WaitEventTimeout(nullptr, ms) == 1 ? 1 : 0;
}

// Only looks: the quit event stays queued and is still delivered by PLAT_PollEvent.
int PLAT_QuitPending(void) {
    if (!plat_sdl_was_init(SDL_INIT_EVENTS)) return 0;
    plat_sdl->SDL_PumpEvents();
    return plat_sdl->SDL_HasEvent(SDL_QUIT) ? 1 : 0;
}

int PLAT_PushWindowCloseRequested(uint32_t window_id) {
    PLAT_Event e{};
    e.type = PLAT_EVENT_WINDOW_CLOSE_REQUESTED;
    e.window_id = window_id;
    return PLAT_PushEvent(&e);
}

// Returns 1 only when the event was queued; SDL answers 0 when a filter dropped it and a negative
// number on failure.
int PLAT_PushEvent(const PLAT_Event *event) {
    if (!event || !plat_sdl_was_init(SDL_INIT_EVENTS)) return 0;
    SDL_Event e;
    // Fields not set below, such as the relative mouse motion, go out as zero.
    std::memset(&e, 0, sizeof e);
    switch (event->type) {
    case PLAT_EVENT_QUIT:
        e.type = SDL_QUIT;
        break;
    case PLAT_EVENT_WINDOW_CLOSE_REQUESTED:
    case PLAT_EVENT_WINDOW_FOCUS_GAINED:
    case PLAT_EVENT_WINDOW_FOCUS_LOST:
    case PLAT_EVENT_WINDOW_RESIZED:
    case PLAT_EVENT_WINDOW_PIXEL_SIZE_CHANGED:
        e.type = SDL_WINDOWEVENT;
        e.window.event = window_event_of(event->type);
        e.window.windowID = event->window_id;
        e.window.data1 = event->data1;
        e.window.data2 = event->data2;
        break;
    case PLAT_EVENT_KEY_DOWN:
    case PLAT_EVENT_KEY_UP:
        e.type = event->type == PLAT_EVENT_KEY_DOWN ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = event->type == PLAT_EVENT_KEY_DOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.windowID = event->window_id;
        e.key.repeat = event->repeat ? 1 : 0;
        e.key.keysym.sym = (SDL_Keycode)event->key;
        e.key.keysym.scancode = (SDL_Scancode)event->scancode;
        e.key.keysym.mod = (Uint16)event->mod;
        break;
    case PLAT_EVENT_MOUSE_MOTION:
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = event->window_id;
        // The fraction is cut off, so 10.75 comes back from the queue as 10.
        e.motion.x = (Sint32)event->x;
        e.motion.y = (Sint32)event->y;
        break;
    case PLAT_EVENT_MOUSE_BUTTON_DOWN:
    case PLAT_EVENT_MOUSE_BUTTON_UP:
        // SDL keeps the button in 8 bits, where 256 would turn into 0.
        if (event->button < 1 || event->button > 255) return 0;
        e.type = event->type == PLAT_EVENT_MOUSE_BUTTON_DOWN ? SDL_MOUSEBUTTONDOWN
                                                             : SDL_MOUSEBUTTONUP;
        e.button.state = event->type == PLAT_EVENT_MOUSE_BUTTON_DOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.windowID = event->window_id;
        e.button.button = (Uint8)event->button;
        e.button.clicks = 1;
        e.button.x = (Sint32)event->x;
        e.button.y = (Sint32)event->y;
        break;
    case PLAT_EVENT_FINGER_DOWN:
    case PLAT_EVENT_FINGER_UP:
    case PLAT_EVENT_FINGER_MOTION:
        e.type = event->type == PLAT_EVENT_FINGER_DOWN ? SDL_FINGERDOWN
                 : event->type == PLAT_EVENT_FINGER_UP ? SDL_FINGERUP
                                                       : SDL_FINGERMOTION;
        finger_from(*event, &e);
        break;
    case PLAT_EVENT_FINGER_CANCELED:
        e.type = finger_cancel_type();
        if (e.type == 0) return 0;
        // The queue copies the whole SDL_Event union, so the finger record survives under the
        // registered type and translate() can read it back.
        finger_from(*event, &e);
        break;
    case PLAT_EVENT_TEXT_INPUT:
        e.type = SDL_TEXTINPUT;
        e.text.windowID = event->window_id;
        std::memcpy(e.text.text, event->text, sizeof e.text.text);
        e.text.text[sizeof e.text.text - 1] = '\0';
        break;
    // Gamepad events end up here too: they can be polled but not pushed.
    default:
        return 0;
    }
    // The caller's timestamp_ns is not carried over; the event's age counts from this push.
    e.common.timestamp = plat_sdl->SDL_GetTicks();
    return plat_sdl->SDL_PushEvent(&e) == 1 ? 1 : 0;
}

// The array belongs to SDL, is indexed by scancode and changes as events are pumped, so it must
// not be freed. numkeys may be null.
const uint8_t *PLAT_GetKeyboardState(int *numkeys) {
    if (!plat_sdl_was_init(SDL_INIT_VIDEO)) {
        if (numkeys) *numkeys = 0;
        return nullptr;
    }
    return plat_sdl->SDL_GetKeyboardState(numkeys);
}

uint32_t PLAT_GetModState(void) {
    return plat_sdl_was_init(SDL_INIT_VIDEO) ? (uint32_t)plat_sdl->SDL_GetModState() : 0u;
}

int32_t PLAT_GetKeyFromScancode(int32_t scancode, uint32_t mod) {
    (void)mod;
    // Out-of-range codes are turned away before SDL is called. The answer 0 is also SDL's unknown
    // key, so callers need only one test.
    if (scancode <= 0 || scancode >= SDL_NUM_SCANCODES || !plat_sdl_load()) return 0;
    return (int32_t)plat_sdl->SDL_GetKeyFromScancode((SDL_Scancode)scancode);
}

int32_t PLAT_GetScancodeFromKey(int32_t key) {
    if (!plat_sdl_load()) return 0;
    return (int32_t)plat_sdl->SDL_GetScancodeFromKey((SDL_Keycode)key);
}

// Gives an empty string rather than null for an unknown code or a missing library, so the result
// can be used as text directly.
const char *PLAT_GetScancodeName(int32_t scancode) {
    if (scancode <= 0 || scancode >= SDL_NUM_SCANCODES || !plat_sdl_load()) return "";
    const char *name = plat_sdl->SDL_GetScancodeName((SDL_Scancode)scancode);
    return name ? name : "";
}

// The library underneath has one text-input switch for the whole
// application; the window argument is kept for the shape of the call.
int PLAT_StartTextInput(PLAT_Window *window) {
    (void)window;
    if (!plat_sdl_was_init(SDL_INIT_VIDEO)) return 0;
    plat_sdl->SDL_StartTextInput();
    // SDL_StartTextInput returns nothing, so success is read back from the switch.
    return plat_sdl->SDL_IsTextInputActive() ? 1 : 0;
}

int PLAT_StopTextInput(PLAT_Window *window) {
    (void)window;
    if (!plat_sdl_was_init(SDL_INIT_VIDEO)) return 0;
    plat_sdl->SDL_StopTextInput();
    return 1;
}

// The text is SDL's allocation and goes back through PLAT_free, even when it is empty. Null means
// that video is not up.
char *PLAT_GetClipboardText(void) {
    if (!plat_sdl_was_init(SDL_INIT_VIDEO)) return nullptr;
    return plat_sdl->SDL_GetClipboardText();
}

void PLAT_free(void *memory) {
    // Whatever was handed out to be freed here came from the library,
    // which was open by then.
    if (memory) plat_sdl->SDL_free(memory);
}

int PLAT_ShowCursor(void) {
    if (!plat_sdl_was_init(SDL_INIT_VIDEO)) return 0;
    return plat_sdl->SDL_ShowCursor(SDL_ENABLE) >= 0 ? 1 : 0;
}

int PLAT_HideCursor(void) {
    if (!plat_sdl_was_init(SDL_INIT_VIDEO)) return 0;
    // SDL_ShowCursor returns the cursor state, or a negative number on failure. Hidden is 0, so 0
    // has to count as success.
    return plat_sdl->SDL_ShowCursor(SDL_DISABLE) >= 0 ? 1 : 0;
}
