#include "platform_events.h"

#include <SDL.h>

namespace {

// Fills *out from one library event; false for kinds the host ignores.
bool translate(const SDL_Event &e, PLAT_Event *out) {
    *out = PLAT_Event{};
    switch (e.type) {
    case SDL_QUIT:
        out->type = PLAT_EVENT_QUIT;
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        out->type = e.type == SDL_KEYDOWN ? PLAT_EVENT_KEY_DOWN : PLAT_EVENT_KEY_UP;
        out->window_id = e.key.windowID;
        out->key = (int32_t)e.key.keysym.sym;
        out->repeat = e.key.repeat ? 1 : 0;
        return true;
    case SDL_WINDOWEVENT:
        out->window_id = e.window.windowID;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            out->type = PLAT_EVENT_WINDOW_CLOSE_REQUESTED;
            return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            out->type = PLAT_EVENT_WINDOW_FOCUS_GAINED;
            return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            out->type = PLAT_EVENT_WINDOW_FOCUS_LOST;
            return true;
        case SDL_WINDOWEVENT_RESIZED:
            out->type = PLAT_EVENT_WINDOW_RESIZED;
            out->data1 = e.window.data1;
            out->data2 = e.window.data2;
            return true;
        default:
            return false;
        }
    default:
        return false;
    }
}

}  // namespace

void PLAT_PumpEvents(void) {
    if (SDL_WasInit(SDL_INIT_EVENTS)) SDL_PumpEvents();
}

int PLAT_PollEvent(PLAT_Event *out) {
    if (!out || !SDL_WasInit(SDL_INIT_EVENTS)) return 0;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (translate(e, out)) return 1;
    }
    *out = PLAT_Event{};
    return 0;
}

int PLAT_PushWindowCloseRequested(uint32_t window_id) {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return 0;
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    e.window.windowID = window_id;
    e.window.timestamp = SDL_GetTicks();
    return SDL_PushEvent(&e) == 1 ? 1 : 0;
}

// The library underneath has one text-input switch for the whole
// application; the window argument is kept for the shape of the call.
int PLAT_StartTextInput(PLAT_Window *window) {
    (void)window;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return 0;
    SDL_StartTextInput();
    return SDL_IsTextInputActive() ? 1 : 0;
}

int PLAT_StopTextInput(PLAT_Window *window) {
    (void)window;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return 0;
    SDL_StopTextInput();
    return 1;
}
