// Process-level services of the platform layer: start-up and shutdown of the
// media library, clocks, precise delays, environment and the base path.
// Shaped like the calls the host makes; the implementation is the only place
// (with the other src/platform files) that sees SDL.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
    PLAT_INIT_AUDIO = 0x00000010u,
    PLAT_INIT_VIDEO = 0x00000020u,
    PLAT_INIT_GAMEPAD = 0x00002000u,
    PLAT_INIT_EVENTS = 0x00004000u,
};

// Returns 1 on success, 0 on failure (PLAT_GetError tells why). The media
// library is opened by the first call that needs it, not at the program's
// start; where it cannot be opened, PLAT_Init fails with an error that says
// the library is not available and why.
int PLAT_Init(uint32_t flags);
int PLAT_InitSubSystem(uint32_t flags);
void PLAT_QuitSubSystem(uint32_t flags);
uint32_t PLAT_WasInit(uint32_t flags);
void PLAT_Quit(void);
const char *PLAT_GetError(void);

// Milliseconds and nanoseconds since the first platform call of the process.
uint64_t PLAT_GetTicks(void);
uint64_t PLAT_GetTicksNS(void);
uint64_t PLAT_GetPerformanceCounter(void);
uint64_t PLAT_GetPerformanceFrequency(void);
void PLAT_Delay(uint32_t ms);
// Sleeps for most of the time and spins the last stretch for accuracy.
void PLAT_DelayPrecise(uint64_t ns);

// Environment. While a thread started with PLAT_CreateThread runs, set and
// unset only note the change (PLAT_getenv sees it at once) and the C
// library's environment takes it once no such thread runs any more, since
// it may not change while another thread reads it. Both return 1 for a
// change made or noted, 0 for a null or empty name, a name with "=", or a
// null value.
const char *PLAT_getenv(const char *name);
int PLAT_setenv(const char *name, const char *value, int overwrite);
int PLAT_unsetenv(const char *name);
int PLAT_SetHint(const char *name, const char *value);

// Folder of the running executable with a trailing '/', or NULL.
// The text is owned by the platform layer and lives until PLAT_Quit.
const char *PLAT_GetBasePath(void);

// Name of the video driver in use, or NULL when video is not started.
const char *PLAT_GetCurrentVideoDriver(void);

// The machine as the library sees it: platform name ("Linux", ...; "unknown"
// when none), logical cores, RAM in MiB, cache line bytes and the CPU
// instruction-set flags.
struct PLAT_CpuFacts {
    const char *platform;
    int logical_cpus;
    int ram_mib;
    int cache_line_bytes;
    int sse2, sse3, sse41, avx, avx2, avx512f, neon;
};
void PLAT_GetCpuFacts(PLAT_CpuFacts *out);
// The logical cores alone (at least 1), for a caller that asks often: the
// facts above ask the processor for its cache line on every call, which a
// virtual machine answers slowly.
int PLAT_GetNumLogicalCPUCores(void);
// The processors the calling thread may run on (its CPU set, as `taskset`
// or a container's limits give it; at least 1): what a pool of workers
// should be sized by, where the logical cores would oversubscribe a
// process confined to a few of them. Asked of the system at every call.
int PLAT_GetUsableCPUCount(void);

// Takes every whole page of an existing block from the system in one call
// rather than a page fault each (on a virtual machine a fault can cost tens
// of microseconds), asking for whole 2 MiB stretches of it as large pages.
// Advice only: 1 when the system took the pages, 0 otherwise, and nothing
// changes for the block's owner either way.
int PLAT_TakePages(void *block, size_t size);

// Starts opening the media library, then the font library, on a worker
// thread, so that a run about to open a window need not wait for them after
// its settings load; the first call that needs a library waits for its load
// and sees its failure as its own. For a caller that sets no environment
// variables until the window is open.
void PLAT_BeginLibraryLoad(void);

// For tests: the files the media and font libraries are opened from (null:
// the usual ones). The tables already loaded are forgotten, so the next call
// that needs a library opens it again from the new name; only for a test
// that holds no window, renderer, font, gamepad or audio stream.
void PLAT_SetLibraryFilesForTesting(const char *media, const char *font);
