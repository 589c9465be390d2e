#include "platform_core.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

std::chrono::steady_clock::time_point s_epoch = std::chrono::steady_clock::now();
char *s_base_path = nullptr;
bool s_base_path_tried = false;

uint32_t plat_to_sdl_flags(uint32_t flags) {
    uint32_t out = 0;
    if (flags & PLAT_INIT_AUDIO) out |= SDL_INIT_AUDIO;
    if (flags & PLAT_INIT_VIDEO) out |= SDL_INIT_VIDEO;
    if (flags & PLAT_INIT_GAMEPAD) out |= SDL_INIT_GAMECONTROLLER;
    if (flags & PLAT_INIT_EVENTS) out |= SDL_INIT_EVENTS;
    return out;
}

}  // namespace

int PLAT_Init(uint32_t flags) {
    return SDL_Init(plat_to_sdl_flags(flags)) == 0 ? 1 : 0;
}

int PLAT_InitSubSystem(uint32_t flags) {
    return SDL_InitSubSystem(plat_to_sdl_flags(flags)) == 0 ? 1 : 0;
}

void PLAT_QuitSubSystem(uint32_t flags) {
    SDL_QuitSubSystem(plat_to_sdl_flags(flags));
}

uint32_t PLAT_WasInit(uint32_t flags) {
    uint32_t sdl = SDL_WasInit(plat_to_sdl_flags(flags));
    uint32_t out = 0;
    if (sdl & SDL_INIT_AUDIO) out |= PLAT_INIT_AUDIO;
    if (sdl & SDL_INIT_VIDEO) out |= PLAT_INIT_VIDEO;
    if (sdl & SDL_INIT_GAMECONTROLLER) out |= PLAT_INIT_GAMEPAD;
    if (sdl & SDL_INIT_EVENTS) out |= PLAT_INIT_EVENTS;
    return out;
}

void PLAT_Quit(void) {
    SDL_Quit();
    if (s_base_path) {
        SDL_free(s_base_path);
        s_base_path = nullptr;
    }
    s_base_path_tried = false;
}

const char *PLAT_GetError(void) { return SDL_GetError(); }

uint64_t PLAT_GetTicksNS(void) {
    auto d = std::chrono::steady_clock::now() - s_epoch;
    return (uint64_t)std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
}

uint64_t PLAT_GetTicks(void) { return PLAT_GetTicksNS() / 1000000u; }

uint64_t PLAT_GetPerformanceCounter(void) { return SDL_GetPerformanceCounter(); }
uint64_t PLAT_GetPerformanceFrequency(void) { return SDL_GetPerformanceFrequency(); }

void PLAT_Delay(uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void PLAT_DelayPrecise(uint64_t ns) {
    // The kernel may oversleep by a scheduler slice; sleep until about 1 ms
    // before the target and spin-yield the rest.
    const uint64_t target = PLAT_GetTicksNS() + ns;
    const uint64_t slack = 1000000u;
    if (ns > slack) std::this_thread::sleep_for(std::chrono::nanoseconds(ns - slack));
    while (PLAT_GetTicksNS() < target) std::this_thread::yield();
}

const char *PLAT_getenv(const char *name) { return name ? std::getenv(name) : nullptr; }

int PLAT_setenv(const char *name, const char *value, int overwrite) {
    if (!name || !value) return 0;
    return ::setenv(name, value, overwrite) == 0 ? 1 : 0;
}

int PLAT_unsetenv(const char *name) {
    if (!name) return 0;
    return ::unsetenv(name) == 0 ? 1 : 0;
}

int PLAT_SetHint(const char *name, const char *value) {
    return SDL_SetHint(name, value) == SDL_TRUE ? 1 : 0;
}

const char *PLAT_GetBasePath(void) {
    if (!s_base_path_tried) {
        s_base_path_tried = true;
        s_base_path = SDL_GetBasePath();
    }
    return s_base_path;
}

const char *PLAT_GetCurrentVideoDriver(void) { return SDL_GetCurrentVideoDriver(); }

void PLAT_GetCpuFacts(PLAT_CpuFacts *out) {
    if (!out) return;
    const char *platform = SDL_GetPlatform();
    out->platform = (platform && platform[0]) ? platform : "unknown";
    out->logical_cpus = SDL_GetCPUCount();
    out->ram_mib = SDL_GetSystemRAM();
    out->cache_line_bytes = SDL_GetCPUCacheLineSize();
    out->sse2 = SDL_HasSSE2() ? 1 : 0;
    out->sse3 = SDL_HasSSE3() ? 1 : 0;
    out->sse41 = SDL_HasSSE41() ? 1 : 0;
    out->avx = SDL_HasAVX() ? 1 : 0;
    out->avx2 = SDL_HasAVX2() ? 1 : 0;
    out->avx512f = SDL_HasAVX512F() ? 1 : 0;
    out->neon = SDL_HasNEON() ? 1 : 0;
}
