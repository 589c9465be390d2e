#include "platform/platform_sdl.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/platform_core.h"

const PlatSdlApi *plat_sdl = nullptr;
const PlatTtfApi *plat_ttf = nullptr;

namespace {

// The sonames every build of the two libraries has had since their 2.0
// series; a package of the program depends on the packages that hold them.
constexpr const char *k_sdl_file = "libSDL2-2.0.so.0";
constexpr const char *k_ttf_file = "libSDL2_ttf-2.0.so.0";

std::mutex s_lock;  // the loads, the names, the waiting hints
std::atomic<bool> s_sdl_ready{false};
std::atomic<bool> s_ttf_ready{false};
bool s_sdl_failed = false;
bool s_ttf_failed = false;
std::string s_sdl_failure;
std::string s_ttf_failure;
std::string s_sdl_name = k_sdl_file;
std::string s_ttf_name = k_ttf_file;
PlatSdlApi s_sdl_table;
PlatTtfApi s_ttf_table;
std::vector<std::pair<std::string, std::string>> s_hints;

thread_local char t_error[512];

// Fills the table from the library file; on failure `why` says what was
// missing and nothing stays open.
template <typename Table>
bool open_library(const std::string &file, const char *what, Table *table, std::string *why,
                  bool (*fill)(void *, Table *, const char **)) {
    // Bound lazily, as a linked library is: binding every symbol of it and
    // of the sixty-odd libraries it needs at once only adds to the first
    // window's wait.
    void *handle = dlopen(file.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle) {
        const char *reason = dlerror();
        *why = std::string(what) + " not available: " + (reason ? reason : file);
        return false;
    }
    const char *missing = nullptr;
    if (!fill(handle, table, &missing)) {
        *why =
            std::string(what) + " not available: " + file + " lacks " + (missing ? missing : "?");
        dlclose(handle);
        return false;
    }
    // Kept open for the rest of the process: objects made by the library
    // may outlive any one user of it.
    return true;
}

#define PLAT_LIBRARY_LOOKUP(name)                                                \
    table->name = reinterpret_cast<decltype(table->name)>(dlsym(handle, #name)); \
    if (!table->name) {                                                          \
        *missing = #name;                                                        \
        return false;                                                            \
    }

bool fill_sdl(void *handle, PlatSdlApi *table, const char **missing) {
    PLAT_SDL_FUNCTIONS(PLAT_LIBRARY_LOOKUP)
    return true;
}

bool fill_ttf(void *handle, PlatTtfApi *table, const char **missing) {
    PLAT_TTF_FUNCTIONS(PLAT_LIBRARY_LOOKUP)
    return true;
}

#undef PLAT_LIBRARY_LOOKUP

void keep_error(const char *text) {
    std::snprintf(t_error, sizeof t_error, "%s", text ? text : "");
}

// The library's own allocations, still the C library's blocks (so a block
// from before the hand-over, or one freed by the C library, stays sound),
// but a large one is asked for as large pages and has its pages in place at
// once. The library clears every picture surface it makes; on a virtual
// machine the first touch of each small page of a fresh full-HD texture cost
// several times the clear itself and held back the first frame.
// Advice only: where the system declines, the small pages serve.
constexpr size_t k_large_block = (size_t)1 << 20;

void advise_large_block(void *block, size_t size) {
    if (block && size >= k_large_block) (void)PLAT_TakePages(block, size);
}

void *library_malloc(size_t size) {
    void *block = std::malloc(size);
    advise_large_block(block, size);
    return block;
}

void *library_calloc(size_t count, size_t size) { return std::calloc(count, size); }

void *library_realloc(void *block, size_t size) {
    void *grown = std::realloc(block, size);
    advise_large_block(grown, size);
    return grown;
}

void library_free(void *block) { std::free(block); }

using SetMemoryFunctions = int (*)(void *(*)(size_t), void *(*)(size_t, size_t),
                                   void *(*)(void *, size_t), void (*)(void *));

// Before the library's first allocation. A library without the call (an
// old or a stand-in one) keeps its own allocator.
void hand_over_allocator(const std::string &file) {
    void *handle = dlopen(file.c_str(), RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
    if (!handle) return;
    auto set = reinterpret_cast<SetMemoryFunctions>(dlsym(handle, "SDL_SetMemoryFunctions"));
    if (set) (void)set(library_malloc, library_calloc, library_realloc, library_free);
    dlclose(handle);
}

}  // namespace

bool plat_sdl_loaded(void) { return s_sdl_ready.load(std::memory_order_acquire); }

namespace {

// A load begun ahead on a worker thread: whoever needs the library while it
// runs waits on the load lock rather than opening the library a second
// time. The thread itself is joined at exit or before a test's reload.
std::mutex s_early_lock;
std::thread *s_early = nullptr;

void finish_early_load() {
    std::thread *early = nullptr;
    {
        std::lock_guard<std::mutex> guard(s_early_lock);
        early = s_early;
        s_early = nullptr;
    }
    if (!early) return;
    early->join();
    delete early;
}

bool load_sdl(bool *by_this_call) {
    *by_this_call = false;
    if (s_sdl_ready.load(std::memory_order_acquire)) return true;
    std::lock_guard<std::mutex> guard(s_lock);
    if (s_sdl_ready.load(std::memory_order_relaxed)) return true;
    if (!s_sdl_failed &&
        !open_library(s_sdl_name, "media library", &s_sdl_table, &s_sdl_failure, fill_sdl)) {
        s_sdl_failed = true;
    }
    if (s_sdl_failed) {
        keep_error(s_sdl_failure.c_str());
        return false;
    }
    hand_over_allocator(s_sdl_name);
    for (const auto &hint : s_hints)
        s_sdl_table.SDL_SetHint(hint.first.c_str(), hint.second.c_str());
    s_hints.clear();
    // An error this thread was given before the load stays the one reported.
    if (t_error[0]) s_sdl_table.SDL_SetError("%s", t_error);
    plat_sdl = &s_sdl_table;
    s_sdl_ready.store(true, std::memory_order_release);
    *by_this_call = true;
    return true;
}

}  // namespace

bool plat_sdl_load(void) {
    if (s_sdl_ready.load(std::memory_order_acquire)) return true;
    bool by_this_call = false;
    if (!load_sdl(&by_this_call)) return false;
    // Loaded by another thread: an error this thread was given before the
    // load still is the one it reports.
    if (!by_this_call && t_error[0]) {
        plat_sdl->SDL_SetError("%s", t_error);
        t_error[0] = '\0';
    }
    return true;
}

void PLAT_BeginLibraryLoad(void) {
    if (s_sdl_ready.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> guard(s_early_lock);
    if (s_early) return;
    // A process that ends before anything needed the library still waits
    // for the load, so no static goes away under it.
    static bool s_waits_at_exit = false;
    if (!s_waits_at_exit) s_waits_at_exit = std::atexit(finish_early_load) == 0;
    try {
        // The font library too: every run that opens a window draws text.
        s_early = new std::thread([] {
            bool by_this_call = false;
            if (load_sdl(&by_this_call)) (void)plat_ttf_load();
        });
    } catch (...) {
        s_early = nullptr;  // the first caller that needs the library opens it
    }
}

bool plat_ttf_load(void) {
    if (s_ttf_ready.load(std::memory_order_acquire)) return true;
    if (!plat_sdl_load()) return false;
    std::lock_guard<std::mutex> guard(s_lock);
    if (s_ttf_ready.load(std::memory_order_relaxed)) return true;
    if (!s_ttf_failed &&
        !open_library(s_ttf_name, "font library", &s_ttf_table, &s_ttf_failure, fill_ttf)) {
        s_ttf_failed = true;
    }
    if (s_ttf_failed) {
        plat_sdl->SDL_SetError("%s", s_ttf_failure.c_str());
        return false;
    }
    plat_ttf = &s_ttf_table;
    s_ttf_ready.store(true, std::memory_order_release);
    return true;
}

uint32_t plat_sdl_was_init(uint32_t sdl_flags) {
    return plat_sdl_loaded() ? plat_sdl->SDL_WasInit(sdl_flags) : 0u;
}

int plat_sdl_set_hint(const char *name, const char *value) {
    if (!name || !*name || !value) return 0;
    if (!plat_sdl_loaded()) {
        std::lock_guard<std::mutex> guard(s_lock);
        if (!s_sdl_ready.load(std::memory_order_relaxed)) {
            for (auto &hint : s_hints) {
                if (hint.first == name) {
                    hint.second = value;
                    return 1;
                }
            }
            try {
                s_hints.emplace_back(name, value);
            } catch (...) {
                return 0;
            }
            return 1;
        }
    }
    return plat_sdl->SDL_SetHint(name, value) == SDL_TRUE ? 1 : 0;
}

void plat_set_error(const char *format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (plat_sdl_loaded()) {
        plat_sdl->SDL_SetError("%s", text);
    } else {
        keep_error(text);
    }
}

const char *plat_get_error(void) { return plat_sdl_loaded() ? plat_sdl->SDL_GetError() : t_error; }

void PLAT_SetLibraryFilesForTesting(const char *media, const char *font) {
    finish_early_load();
    std::lock_guard<std::mutex> guard(s_lock);
    s_sdl_name = media ? media : k_sdl_file;
    s_ttf_name = font ? font : k_ttf_file;
    s_sdl_failed = s_ttf_failed = false;
    s_sdl_ready.store(false, std::memory_order_release);
    s_ttf_ready.store(false, std::memory_order_release);
    plat_sdl = nullptr;
    plat_ttf = nullptr;
}
