// The media and font libraries, opened on first use. Nothing outside
// src/platform includes this.
//
// The program is not linked against them: mapping them and the few dozen
// libraries they pull in cost most of every start, including the runs that
// never open a window or a sound device (--version, --help, a scan report,
// a bad option). They are opened when something first needs them, and every
// call into them goes through the tables below.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>

// Every media-library function the platform layer calls.
// clang-format off
#define PLAT_SDL_FUNCTIONS(X)                                                                      \
    X(SDL_Init) X(SDL_InitSubSystem) X(SDL_QuitSubSystem) X(SDL_WasInit) X(SDL_Quit)               \
    X(SDL_GetError) X(SDL_SetError) X(SDL_SetHint) X(SDL_free) X(SDL_calloc)                       \
    X(SDL_GetCurrentVideoDriver) X(SDL_GetPlatform) X(SDL_GetSystemRAM)                            \
    X(SDL_GetCPUCacheLineSize) X(SDL_HasSSE2) X(SDL_HasSSE3) X(SDL_HasSSE41) X(SDL_HasAVX)         \
    X(SDL_HasAVX2) X(SDL_HasAVX512F) X(SDL_HasNEON)                                                \
    X(SDL_CreateWindow) X(SDL_DestroyWindow) X(SDL_GetWindowFlags) X(SDL_GetWindowID)              \
    X(SDL_GetWindowSize) X(SDL_SetWindowSize) X(SDL_SetWindowFullscreen) X(SDL_RestoreWindow)      \
    X(SDL_MaximizeWindow) X(SDL_ShowWindow) X(SDL_RaiseWindow) X(SDL_GetWindowDisplayIndex)        \
    X(SDL_GetDisplayName) X(SDL_GetCurrentDisplayMode) X(SDL_GetPixelFormatName)                   \
    X(SDL_GetNumRenderDrivers) X(SDL_GetRenderDriverInfo) X(SDL_CreateRenderer)                    \
    X(SDL_DestroyRenderer) X(SDL_GetRendererInfo) X(SDL_GetRendererOutputSize)                     \
    X(SDL_RenderSetVSync) X(SDL_SetRenderDrawColor) X(SDL_SetRenderDrawBlendMode)                  \
    X(SDL_RenderClear) X(SDL_RenderDrawLineF) X(SDL_RenderCopyF) X(SDL_RenderPresent)              \
    X(SDL_RenderReadPixels) X(SDL_CreateTexture) X(SDL_DestroyTexture)                             \
    X(SDL_SetTextureScaleMode) X(SDL_UpdateTexture)                                                \
    X(SDL_ConvertSurfaceFormat) X(SDL_FreeSurface) X(SDL_LockSurface) X(SDL_UnlockSurface)         \
    X(SDL_RegisterEvents) X(SDL_GetTicks) X(SDL_GetTicks64) X(SDL_PumpEvents) X(SDL_PollEvent)     \
    X(SDL_HasEvent) X(SDL_WaitEventTimeout)                                                        \
    X(SDL_PushEvent) X(SDL_GetKeyboardState) X(SDL_GetModState) X(SDL_GetKeyFromScancode)          \
    X(SDL_GetScancodeFromKey) X(SDL_GetScancodeName) X(SDL_StartTextInput) X(SDL_StopTextInput)    \
    X(SDL_IsTextInputActive) X(SDL_GetClipboardText) X(SDL_ShowCursor)                             \
    X(SDL_GetCurrentAudioDriver) X(SDL_GetNumAudioDevices) X(SDL_GetAudioDeviceName)               \
    X(SDL_OpenAudioDevice) X(SDL_CloseAudioDevice) X(SDL_PauseAudioDevice)                         \
    X(SDL_GetAudioDeviceStatus) X(SDL_AudioInit) X(SDL_AudioQuit) X(SDL_NewAudioStream)            \
    X(SDL_FreeAudioStream) X(SDL_AudioStreamPut) X(SDL_AudioStreamGet)                             \
    X(SDL_AudioStreamAvailable) X(SDL_AudioStreamFlush) X(SDL_AudioStreamClear)                    \
    X(SDL_NumJoysticks) X(SDL_IsGameController) X(SDL_JoystickGetDeviceInstanceID)                 \
    X(SDL_JoystickIsVirtual) X(SDL_JoystickFromInstanceID) X(SDL_JoystickGetAttached)              \
    X(SDL_JoystickInstanceID) X(SDL_JoystickGetDeviceGUID) X(SDL_JoystickAttachVirtualEx)          \
    X(SDL_JoystickDetachVirtual) X(SDL_JoystickSetVirtualButton) X(SDL_JoystickSetVirtualAxis)     \
    X(SDL_GameControllerGetStringForButton) X(SDL_GameControllerGetStringForAxis)                  \
    X(SDL_GameControllerOpen) X(SDL_GameControllerClose) X(SDL_GameControllerGetAttached)          \
    X(SDL_GameControllerName) X(SDL_GameControllerGetJoystick) X(SDL_GameControllerGetButton)      \
    X(SDL_GameControllerGetAxis) X(SDL_GameControllerUpdate) X(SDL_GameControllerFromInstanceID)   \
    X(SDL_GameControllerMappingForDeviceIndex) X(SDL_GameControllerAddMapping)
// clang-format on

// clang-format off
#define PLAT_TTF_FUNCTIONS(X)                                                                      \
    X(TTF_Init) X(TTF_Quit) X(TTF_WasInit) X(TTF_OpenFont) X(TTF_CloseFont) X(TTF_SizeUTF8)        \
    X(TTF_RenderUTF8_Blended)
// clang-format on

#define PLAT_LIBRARY_MEMBER(name) decltype(&::name) name;

struct PlatSdlApi {
    PLAT_SDL_FUNCTIONS(PLAT_LIBRARY_MEMBER)
};

struct PlatTtfApi {
    PLAT_TTF_FUNCTIONS(PLAT_LIBRARY_MEMBER)
};

// The tables once loaded, else null. A caller that holds a window, a
// renderer, a texture, a surface, a font, a gamepad or an audio stream may
// use them without asking: none of those exists before the load.
extern const PlatSdlApi *plat_sdl;
extern const PlatTtfApi *plat_ttf;

// Opens the media library on the first call (any thread); false when it
// cannot be opened or lacks a function, with the reason kept for
// PLAT_GetError.
bool plat_sdl_load(void);
// The font library, after the media library; false as above.
bool plat_ttf_load(void);
// True once the media library is open; never opens it.
bool plat_sdl_loaded(void);

// SDL_WasInit when the library is open, 0 (nothing started) when not: a
// question that must not open it.
uint32_t plat_sdl_was_init(uint32_t sdl_flags);

// Hands a hint to the library now when it is open, else at the load, so
// that setting one never opens it.
int plat_sdl_set_hint(const char *name, const char *value);

// The error PLAT_GetError reports next: the library's own error text once
// it is open, the platform layer's own before.
void plat_set_error(const char *format, ...) __attribute__((format(printf, 1, 2)));
const char *plat_get_error(void);
