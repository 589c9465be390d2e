#include "platform/platform_core.h"

#include "platform/platform_sdl.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include <limits.h>
#include <sched.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif
#include <unistd.h>

#include "platform/platform_dialog.h"
#include "platform/platform_private.h"
#include "platform/platform_thread.h"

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

// The processors online, counted once as the library counted them: the
// count is asked for often (every scan sizes its workers by it), and each
// count reads a file of the system.
int online_cpus() {
    static const int count = [] {
        const long n = sysconf(_SC_NPROCESSORS_ONLN);
        return n > 0 && n < 1000000 ? (int)n : 1;
    }();
    return count;
}

// The folder of /proc/self/exe with a trailing '/', as the library answers
// on this system; malloc'd, or null.
char *executable_folder() {
    char path[PATH_MAX + 2];
    const ssize_t n = readlink("/proc/self/exe", path, PATH_MAX);
    if (n <= 0) return nullptr;
    path[n] = '\0';
    char *slash = std::strrchr(path, '/');
    if (!slash) return nullptr;
    slash[1] = '\0';
    return strdup(path);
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
    if (!plat_sdl_load()) return 0;
    return plat_sdl->SDL_Init(plat_to_sdl_flags(flags)) == 0 ? 1 : 0;
}

int PLAT_InitSubSystem(uint32_t flags) {
    if (!plat_sdl_load()) return 0;
    return plat_sdl->SDL_InitSubSystem(plat_to_sdl_flags(flags)) == 0 ? 1 : 0;
}

void PLAT_QuitSubSystem(uint32_t flags) {
    if (plat_sdl_loaded()) plat_sdl->SDL_QuitSubSystem(plat_to_sdl_flags(flags));
}

uint32_t PLAT_WasInit(uint32_t flags) {
    uint32_t sdl = plat_sdl_was_init(plat_to_sdl_flags(flags));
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
    if (plat_sdl_loaded()) plat_sdl->SDL_Quit();
    std::free(s_base_path);
    s_base_path = nullptr;
    s_base_path_tried = false;
}

const char *PLAT_GetError(void) { return plat_get_error(); }

uint64_t PLAT_GetTicksNS(void) {
    auto d = std::chrono::steady_clock::now() - s_epoch;
    return (uint64_t)std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
}

uint64_t PLAT_GetTicks(void) { return PLAT_GetTicksNS() / 1000000u; }

// The same monotonic nanoseconds the library's counter reads on this
// system, without opening the library for a clock.
uint64_t PLAT_GetPerformanceCounter(void) { return PLAT_GetTicksNS(); }
uint64_t PLAT_GetPerformanceFrequency(void) { return 1000000000u; }

void PLAT_Delay(uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void PLAT_DelayPrecise(uint64_t ns) {
    // A sleep to a point in time wakes within the thread's timer slack
    // (made a microsecond here) and the scheduler's latency, so the sleep
    // ends a tenth of a millisecond early and the rest is yielded away. Spinning the last
    // whole millisecond of every frame was most of what a running game
    // with nothing happening cost: 6 % of a core at 60 frames a second.
    using Clock = std::chrono::steady_clock;
#if defined(__linux__)
    // The calling thread's sleeps end within a microsecond of their time.
    thread_local const bool tight = ::prctl(PR_SET_TIMERSLACK, 1000UL, 0UL, 0UL, 0UL) == 0;
    (void)tight;
#endif
    const Clock::time_point target = Clock::now() + std::chrono::nanoseconds(ns);
    const std::chrono::nanoseconds slack(100000);
    if (std::chrono::nanoseconds(ns) > slack) std::this_thread::sleep_until(target - slack);
    while (Clock::now() < target) std::this_thread::yield();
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

int PLAT_SetHint(const char *name, const char *value) { return plat_sdl_set_hint(name, value); }

const char *PLAT_GetBasePath(void) {
    if (!s_base_path_tried) {
        s_base_path_tried = true;
        s_base_path = executable_folder();
    }
    return s_base_path;
}

const char *PLAT_GetCurrentVideoDriver(void) {
    return plat_sdl_loaded() ? plat_sdl->SDL_GetCurrentVideoDriver() : nullptr;
}

int PLAT_GetNumLogicalCPUCores(void) {
    const int n = online_cpus();
    return n > 0 ? n : 1;
}

int PLAT_GetUsableCPUCount(void) {
    // A set of the kernel's largest size: a fixed cpu_set_t holds 1,024
    // processors and the call fails outright on a machine with more.
    const int online = online_cpus();
    const int bits = std::max(1024, online * 2);
    cpu_set_t *set = CPU_ALLOC((size_t)bits);
    if (!set) return online > 0 ? online : 1;
    const size_t bytes = CPU_ALLOC_SIZE((size_t)bits);
    CPU_ZERO_S(bytes, set);
    int n = sched_getaffinity(0, bytes, set) == 0 ? CPU_COUNT_S(bytes, set) : 0;
    CPU_FREE(set);
    if (n <= 0) n = online;
    return n > 0 ? n : 1;
}

void PLAT_GetCpuFacts(PLAT_CpuFacts *out) {
    if (!out) return;
    *out = PLAT_CpuFacts{};
    out->logical_cpus = online_cpus();
    if (!plat_sdl_load()) {
        // The processor's features are the library's to tell.
        out->platform = "unknown";
        return;
    }
    const char *platform = plat_sdl->SDL_GetPlatform();
    out->platform = (platform && platform[0]) ? platform : "unknown";
    out->ram_mib = plat_sdl->SDL_GetSystemRAM();
    out->cache_line_bytes = plat_sdl->SDL_GetCPUCacheLineSize();
    out->sse2 = plat_sdl->SDL_HasSSE2() ? 1 : 0;
    out->sse3 = plat_sdl->SDL_HasSSE3() ? 1 : 0;
    out->sse41 = plat_sdl->SDL_HasSSE41() ? 1 : 0;
    out->avx = plat_sdl->SDL_HasAVX() ? 1 : 0;
    out->avx2 = plat_sdl->SDL_HasAVX2() ? 1 : 0;
    out->avx512f = plat_sdl->SDL_HasAVX512F() ? 1 : 0;
    out->neon = plat_sdl->SDL_HasNEON() ? 1 : 0;
}
