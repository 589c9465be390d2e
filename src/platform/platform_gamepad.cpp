#include "platform/platform_gamepad.h"

#include "platform/platform_sdl.h"

#include <cstdio>
#include <cstring>

namespace {

SDL_GameController *sdl(PLAT_Gamepad *g) { return reinterpret_cast<SDL_GameController *>(g); }

// Our button numbers (index) against the library's. The library below
// numbers its controller buttons in the same order today, but the host's
// files and tables depend on our numbering, so it is spelled out here and
// nowhere else. The library's four paddles are named after the physical
// paddles P1, P3, P2, P4 in that order, which lines up with our right/left
// first/second paddles.
constexpr int k_button_table[PLAT_GAMEPAD_BUTTON_COUNT] = {
    SDL_CONTROLLER_BUTTON_A,             // south
    SDL_CONTROLLER_BUTTON_B,             // east
    SDL_CONTROLLER_BUTTON_X,             // west
    SDL_CONTROLLER_BUTTON_Y,             // north
    SDL_CONTROLLER_BUTTON_BACK,          // back
    SDL_CONTROLLER_BUTTON_GUIDE,         // guide
    SDL_CONTROLLER_BUTTON_START,         // start
    SDL_CONTROLLER_BUTTON_LEFTSTICK,     // left stick
    SDL_CONTROLLER_BUTTON_RIGHTSTICK,    // right stick
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,  // left shoulder
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, // right shoulder
    SDL_CONTROLLER_BUTTON_DPAD_UP,       // d-pad up
    SDL_CONTROLLER_BUTTON_DPAD_DOWN,     // d-pad down
    SDL_CONTROLLER_BUTTON_DPAD_LEFT,     // d-pad left
    SDL_CONTROLLER_BUTTON_DPAD_RIGHT,    // d-pad right
    SDL_CONTROLLER_BUTTON_MISC1,         // misc 1
    SDL_CONTROLLER_BUTTON_PADDLE1,       // right paddle 1 (P1)
    SDL_CONTROLLER_BUTTON_PADDLE2,       // left paddle 1 (P3)
    SDL_CONTROLLER_BUTTON_PADDLE3,       // right paddle 2 (P2)
    SDL_CONTROLLER_BUTTON_PADDLE4,       // left paddle 2 (P4)
    SDL_CONTROLLER_BUTTON_TOUCHPAD,      // touchpad
};

constexpr int k_axis_table[PLAT_GAMEPAD_AXIS_COUNT] = {
    SDL_CONTROLLER_AXIS_LEFTX,        SDL_CONTROLLER_AXIS_LEFTY,
    SDL_CONTROLLER_AXIS_RIGHTX,       SDL_CONTROLLER_AXIS_RIGHTY,
    SDL_CONTROLLER_AXIS_TRIGGERLEFT,  SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
};

bool started() { return plat_sdl_was_init(SDL_INIT_GAMECONTROLLER) != 0; }

// The library's instance ids start at 0; ours are shifted by one so that 0
// can mean "none" as the host expects.
int32_t to_id(SDL_JoystickID instance) { return instance < 0 ? 0 : (int32_t)instance + 1; }
SDL_JoystickID to_instance(int32_t id) { return (SDL_JoystickID)(id - 1); }

// Device index of the attached controller with this id, or -1.
int device_index_of(int32_t id) {
    if (id <= 0) return -1;
    const int n = plat_sdl->SDL_NumJoysticks();
    for (int i = 0; i < n; ++i) {
        if (plat_sdl->SDL_IsGameController(i) &&
            plat_sdl->SDL_JoystickGetDeviceInstanceID(i) == to_instance(id)) {
            return i;
        }
    }
    return -1;
}

// Device index of a virtual controller we attached with this id, or -1.
int virtual_index_of(int32_t id) {
    const int index = device_index_of(id);
    if (index < 0 || !plat_sdl->SDL_JoystickIsVirtual(index)) return -1;
    return index;
}

SDL_Joystick *virtual_joystick(int32_t id) {
    if (!started() || virtual_index_of(id) < 0) return nullptr;
    // The controller layer keeps its own joystick open for every opened
    // controller; the virtual state is set on that joystick.
    SDL_Joystick *joy = plat_sdl->SDL_JoystickFromInstanceID(to_instance(id));
    return joy;
}

}  // namespace

int PLAT_GamepadButtonToLibrary(int button) {
    if (button < 0 || button >= PLAT_GAMEPAD_BUTTON_COUNT) return -1;
    return k_button_table[button];
}

int PLAT_GamepadButtonFromLibrary(int library_button) {
    for (int i = 0; i < PLAT_GAMEPAD_BUTTON_COUNT; ++i) {
        if (k_button_table[i] == library_button) return i;
    }
    return -1;
}

int PLAT_GamepadAxisToLibrary(int axis) {
    if (axis < 0 || axis >= PLAT_GAMEPAD_AXIS_COUNT) return -1;
    return k_axis_table[axis];
}

int PLAT_GamepadAxisFromLibrary(int library_axis) {
    for (int i = 0; i < PLAT_GAMEPAD_AXIS_COUNT; ++i) {
        if (k_axis_table[i] == library_axis) return i;
    }
    return -1;
}

const char *PLAT_GetGamepadStringForButton(int button) {
    const int b = PLAT_GamepadButtonToLibrary(button);
    return b < 0 || !plat_sdl_load()
               ? nullptr
               : plat_sdl->SDL_GameControllerGetStringForButton((SDL_GameControllerButton)b);
}

const char *PLAT_GetGamepadStringForAxis(int axis) {
    const int a = PLAT_GamepadAxisToLibrary(axis);
    return a < 0 || !plat_sdl_load()
               ? nullptr
               : plat_sdl->SDL_GameControllerGetStringForAxis((SDL_GameControllerAxis)a);
}

int PLAT_HasGamepad(void) { return PLAT_GetGamepads(nullptr, 0) > 0 ? 1 : 0; }

int PLAT_GetGamepads(int32_t *ids, int capacity) {
    if (!started()) return 0;
    int count = 0;
    const int n = plat_sdl->SDL_NumJoysticks();
    for (int i = 0; i < n; ++i) {
        if (!plat_sdl->SDL_IsGameController(i)) continue;
        if (ids && count < capacity)
            ids[count] = to_id(plat_sdl->SDL_JoystickGetDeviceInstanceID(i));
        ++count;
    }
    return count;
}

PLAT_Gamepad *PLAT_OpenGamepad(int32_t id) {
    if (!started()) return nullptr;
    const int index = device_index_of(id);
    if (index < 0) return nullptr;
    return reinterpret_cast<PLAT_Gamepad *>(plat_sdl->SDL_GameControllerOpen(index));
}

int PLAT_GamepadConnected(PLAT_Gamepad *gamepad) {
    if (!gamepad || !started()) return 0;
    return plat_sdl->SDL_GameControllerGetAttached(sdl(gamepad)) ? 1 : 0;
}

const char *PLAT_GetGamepadName(PLAT_Gamepad *gamepad) {
    if (!gamepad || !started()) return nullptr;
    return plat_sdl->SDL_GameControllerName(sdl(gamepad));
}

int32_t PLAT_GetGamepadID(PLAT_Gamepad *gamepad) {
    if (!gamepad || !started()) return 0;
    SDL_Joystick *joy = plat_sdl->SDL_GameControllerGetJoystick(sdl(gamepad));
    if (!joy || !plat_sdl->SDL_JoystickGetAttached(joy)) return 0;
    return to_id(plat_sdl->SDL_JoystickInstanceID(joy));
}

int PLAT_GetGamepadButton(PLAT_Gamepad *gamepad, int button) {
    const int b = PLAT_GamepadButtonToLibrary(button);
    if (!gamepad || b < 0 || !started()) return 0;
    return plat_sdl->SDL_GameControllerGetButton(sdl(gamepad), (SDL_GameControllerButton)b) ? 1 : 0;
}

int16_t PLAT_GetGamepadAxis(PLAT_Gamepad *gamepad, int axis) {
    const int a = PLAT_GamepadAxisToLibrary(axis);
    if (!gamepad || a < 0 || !started()) return 0;
    return plat_sdl->SDL_GameControllerGetAxis(sdl(gamepad), (SDL_GameControllerAxis)a);
}

void PLAT_CloseGamepad(PLAT_Gamepad *gamepad) {
    if (!gamepad || !started()) return;
    plat_sdl->SDL_GameControllerClose(sdl(gamepad));
}

void PLAT_UpdateGamepads(void) {
    if (started()) plat_sdl->SDL_GameControllerUpdate();
}

int32_t PLAT_AttachVirtualGamepad(const char *name) {
    if (!started()) return 0;
    SDL_VirtualJoystickDesc desc;
    std::memset(&desc, 0, sizeof desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.nhats = 0;
    // Every controller button and axis, so the standard mapping covers all
    // of them in the library's order.
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1u;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1u;
    desc.name = name;
    const int index = plat_sdl->SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) return 0;
    // The library's generated mapping for virtual controllers leaves the
    // touchpad button out; add it so all 21 buttons can be driven.
    if (char *mapping = plat_sdl->SDL_GameControllerMappingForDeviceIndex(index)) {
        if (!std::strstr(mapping, "touchpad:")) {
            // The device's id carries a checksum of its name; a mapping
            // without the same checksum does not take precedence over the
            // generated one, so name it explicitly.
            const SDL_JoystickGUID guid = plat_sdl->SDL_JoystickGetDeviceGUID(index);
            const unsigned crc = (unsigned)guid.data[2] | ((unsigned)guid.data[3] << 8);
            char extended[1024];
            if (std::strstr(mapping, "crc:")) {
                std::snprintf(extended, sizeof extended, "%s,touchpad:b%d", mapping,
                              (int)SDL_CONTROLLER_BUTTON_TOUCHPAD);
            } else {
                std::snprintf(extended, sizeof extended, "%s,touchpad:b%d,crc:%04x", mapping,
                              (int)SDL_CONTROLLER_BUTTON_TOUCHPAD, crc);
            }
            plat_sdl->SDL_GameControllerAddMapping(extended);
        }
        plat_sdl->SDL_free(mapping);
    }
    // The controller layer keeps the joystick open so virtual input set
    // before anyone opens the gamepad is not lost.
    SDL_GameController *controller = plat_sdl->SDL_GameControllerOpen(index);
    if (!controller) {
        plat_sdl->SDL_JoystickDetachVirtual(index);
        return 0;
    }
    return to_id(plat_sdl->SDL_JoystickGetDeviceInstanceID(index));
}

int PLAT_DetachVirtualGamepad(int32_t id) {
    if (!started()) return 0;
    const int index = virtual_index_of(id);
    if (index < 0) return 0;
    // Drop the reference attach took.
    SDL_GameController *controller = plat_sdl->SDL_GameControllerFromInstanceID(to_instance(id));
    if (controller) plat_sdl->SDL_GameControllerClose(controller);
    return plat_sdl->SDL_JoystickDetachVirtual(index) == 0 ? 1 : 0;
}

int PLAT_SetVirtualGamepadButton(int32_t id, int button, int down) {
    const int b = PLAT_GamepadButtonToLibrary(button);
    if (b < 0) return 0;
    SDL_Joystick *joy = virtual_joystick(id);
    if (!joy) return 0;
    // With the full button mask the virtual joystick's button n is the
    // controller's button n.
    return plat_sdl->SDL_JoystickSetVirtualButton(joy, b, down ? SDL_PRESSED : SDL_RELEASED) == 0
               ? 1
               : 0;
}

int PLAT_SetVirtualGamepadAxis(int32_t id, int axis, int16_t value) {
    const int a = PLAT_GamepadAxisToLibrary(axis);
    if (a < 0) return 0;
    SDL_Joystick *joy = virtual_joystick(id);
    if (!joy) return 0;
    return plat_sdl->SDL_JoystickSetVirtualAxis(joy, a, value) == 0 ? 1 : 0;
}
