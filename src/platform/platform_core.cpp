#include "platform_core.h"

#include <SDL.h>

#include <chrono>
#include <deque>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "platform_dialog.h"
#include "platform_private.h"
#include "platform_thread.h"

namespace {

std::chrono::steady_clock::time_point s_epoch = std::chrono::steady_clock::now();
char *s_base_path = nullptr;
bool s_base_path_tried = false;

// Environment changes made while a worker thread runs: the C library's
// environment may not change while another thread reads it, so they wait
// here, in order, until no worker runs. Reads through PLAT_getenv see them
// at once. Entries are kept after they were applied, so that a value handed
// out by PLAT_getenv stays readable as the C library's own would.
struct DeferredEnv {
    std::string name;
    std::string value;
    bool set;  // false: unset
    bool applied;
};
std::mutex s_env_lock;
std::deque<DeferredEnv> s_env_deferred;

// The newest waiting change of the name, or null. Called with the lock held.
const DeferredEnv *deferred_env(const char *name) {
    for (auto it = s_env_deferred.rbegin(); it != s_env_deferred.rend(); ++it) {
        if (it->applied) break;
        if (it->name == name) return &*it;
    }
    return nullptr;
}

// 1 when the change was kept for later (a worker runs).
int defer_env(const char *name, const char *value, int overwrite) {
    if (PLAT_GetRunningThreadCount() == 0) return 0;
    std::lock_guard<std::mutex> guard(s_env_lock);
    if (!overwrite && value) {
        const DeferredEnv *d = deferred_env(name);
        if (d ? d->set : std::getenv(name) != nullptr) return 1;
    }
    try {
        s_env_deferred.push_back(DeferredEnv{name, value ? value : "", value != nullptr, false});
    } catch (...) {
        return 1;  // without memory the change is lost, as a failed setenv would be
    }
    return 1;
}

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
    // A dialog program still open would outlive the window it belongs to.
    PLAT_CloseFileDialogs();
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

void plat_env_apply_deferred(void) {
    if (PLAT_GetRunningThreadCount() != 0) return;
    std::lock_guard<std::mutex> guard(s_env_lock);
    for (DeferredEnv &c : s_env_deferred) {
        if (c.applied) continue;
        if (c.set) {
            ::setenv(c.name.c_str(), c.value.c_str(), 1);
        } else {
            ::unsetenv(c.name.c_str());
        }
        c.applied = true;
    }
}

const char *PLAT_getenv(const char *name) {
    if (!name) return nullptr;
    {
        std::lock_guard<std::mutex> guard(s_env_lock);
        if (const DeferredEnv *d = deferred_env(name)) return d->set ? d->value.c_str() : nullptr;
    }
    return std::getenv(name);
}

int PLAT_setenv(const char *name, const char *value, int overwrite) {
    if (!name || !*name || std::strchr(name, '=') || !value) return 0;
    if (defer_env(name, value, overwrite)) return 1;
    plat_env_apply_deferred();
    return ::setenv(name, value, overwrite) == 0 ? 1 : 0;
}

int PLAT_unsetenv(const char *name) {
    if (!name || !*name || std::strchr(name, '=')) return 0;
    if (defer_env(name, nullptr, 1)) return 1;
    plat_env_apply_deferred();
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

int PLAT_GetNumLogicalCPUCores(void) {
    const int n = SDL_GetCPUCount();
    return n > 0 ? n : 1;
}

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
