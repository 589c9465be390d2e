// Title A paced its game loop by the display's vertical blank: a counter
// advanced every vertical blank and the game stepped once it reached a gate.
// This models that clock on the host's elapsed milliseconds, per edition, so
// the game view can tell when the title is ready for its next input. It also
// carries the small dispatcher of the title's platform timing exceptions, of
// which only the vertical blank is driven.
#pragma once
#include <cstdint>

typedef void (*Tk1V1TimingExceptionHandler)(void *user_data, uint32_t vblank_count, uint32_t v0,
                                            uint32_t v1, uint32_t v2, uint32_t v3, uint32_t v4,
                                            uint32_t v5);

inline constexpr uint32_t kTk1V1TimingExceptionTag = 20;

// The host configuration: the first fields of the exception block.
struct Tk1V1PlatformTimingHostConfig {
    uint32_t configured;
    uint32_t tag;                       // anything but 20 stops all dispatching
    uint32_t vertical_blank_enabled;    // E0017
    uint32_t keyboard_midi_enabled;     // E0014
    uint32_t palette_switch_enabled;    // E0015
    uint32_t sound_timer_a_enabled;     // E0061
    uint32_t dma_completion_enabled;    // S0080
    uint32_t floppy_power_off_enabled;  // S0081
    // E0014, E0015, E0061, S0080, S0081 in that order.
    Tk1V1TimingExceptionHandler handlers[5];
    void *user_data;
};

// Dispatch counter indexes.
enum : int {
    TK1_V1_EXC_E0014 = 0,
    TK1_V1_EXC_E0015 = 1,
    TK1_V1_EXC_E0017 = 2,
    TK1_V1_EXC_E0061 = 3,
    TK1_V1_EXC_S0080 = 4,
    TK1_V1_EXC_S0081 = 5,
};

struct Tk1V1PlatformTimingExceptions {
    Tk1V1PlatformTimingHostConfig config;
    uint32_t vblank_count;  // kept across the block's init and configuration
    uint32_t vblank_count_2;
    uint32_t dispatch_counts[6];
    uint32_t fault;
    uint32_t last_dispatch_ok;
};

struct Tk1V1VBlankTiming {
    Tk1V1PlatformTimingExceptions exceptions;
    int16_t vblank_counter;  // vertical blanks (or timer units) this tick
    int16_t move_gate;       // counter value at which the tick is ready
    uint32_t ready;
    uint32_t enabled;  // 1 after init; read by nothing
    uint32_t ms_per_vblank;
    uint32_t accumulated_ms;
    uint32_t pc_timer_ms;
    uint32_t pc_timer_mode;  // PC 3.4: the 55 ms timer drives the counter
    int32_t movement_cooldown;
    int32_t projectile_cooldown;
    uint32_t turn_cooldown_ms;
};

// Clears the record, initialises the exception block, gate 10, 20 ms.
void TK1_V1_VBlankTiming_Init(Tk1V1VBlankTiming *timing);
void TK1_V1_VBlankTiming_ConfigureFmTowns(Tk1V1VBlankTiming *timing);
void TK1_V1_VBlankTiming_ConfigureAmiga36(Tk1V1VBlankTiming *timing);
void TK1_V1_VBlankTiming_ConfigurePc34(Tk1V1VBlankTiming *timing);
// Feeds elapsed milliseconds; 1 only on the call that set the ready flag.
int TK1_V1_VBlankTiming_Update(Tk1V1VBlankTiming *timing, uint32_t elapsed_ms);
Tk1V1VBlankTiming *TK1_V1_VBlankTiming_ResetForNewTick(Tk1V1VBlankTiming *timing);
int TK1_V1_VBlankTiming_TurnAllowed(const Tk1V1VBlankTiming *timing, int enforce);
void TK1_V1_VBlankTiming_RecordTurn(Tk1V1VBlankTiming *timing);
int TK1_V1_VBlankTiming_MovementAllowed(const Tk1V1VBlankTiming *timing);
void TK1_V1_VBlankTiming_ApplyMovementCooldown(Tk1V1VBlankTiming *timing, int32_t ticks);
// With a configuration, copies it in (fault when not configured or the tag
// is not 20); without one, re-initialises the exception block.
void TK1_V1_VBlankTiming_ConfigurePlatformHost(Tk1V1VBlankTiming *timing,
                                               const Tk1V1PlatformTimingHostConfig *config);
const char *TK1_V1_VBlankTiming_SourceEvidence(void);

// Exception block. Init and configure keep the V-blank count.
int tk1_v1_platform_timing_exception_init_pc34(Tk1V1PlatformTimingExceptions *block);
int tk1_v1_platform_timing_exception_configure_pc34(Tk1V1PlatformTimingExceptions *block,
                                                    const Tk1V1PlatformTimingHostConfig *config);
int tk1_v1_platform_timing_exception_is_ready_pc34(const Tk1V1PlatformTimingExceptions *block);
// Each dispatcher: 1 when dispatched; 0 (fault set) when refused.
int tk1_v1_e0017_vertical_blank_pc34(Tk1V1PlatformTimingExceptions *block);
int tk1_v1_e0014_keyboard_midi_pc34(Tk1V1PlatformTimingExceptions *block, uint32_t v0,
                                    uint32_t v1, uint32_t v2, uint32_t v3, uint32_t v4,
                                    uint32_t v5);
int tk1_v1_e0015_palette_switch_pc34(Tk1V1PlatformTimingExceptions *block, uint32_t v0,
                                     uint32_t v1, uint32_t v2, uint32_t v3, uint32_t v4,
                                     uint32_t v5);
int tk1_v1_e0061_sound_timer_a_pc34(Tk1V1PlatformTimingExceptions *block, uint32_t v0,
                                    uint32_t v1, uint32_t v2, uint32_t v3, uint32_t v4,
                                    uint32_t v5);
int tk1_v1_s0080_dma_completion_pc34(Tk1V1PlatformTimingExceptions *block, uint32_t v0,
                                     uint32_t v1, uint32_t v2, uint32_t v3, uint32_t v4,
                                     uint32_t v5);
int tk1_v1_s0081_floppy_power_off_pc34(Tk1V1PlatformTimingExceptions *block, uint32_t v0,
                                       uint32_t v1, uint32_t v2, uint32_t v3, uint32_t v4,
                                       uint32_t v5);
const char *tk1_v1_platform_timing_exception_source_evidence_pc34(void);
