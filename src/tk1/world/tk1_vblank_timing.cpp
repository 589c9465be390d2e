/*
 * Turns elapsed milliseconds into vertical blanks and raises a ready flag once enough of them have
 * passed for one game step. The update call spends its time in fixed slices, sends each slice
 * through the exception block as a vertical blank, and counts accepted blanks or, in PC timer
 * mode, 55 ms timer ticks. The exception block keeps its own blank count, and the handler-driven
 * exceptions stay refused until that count leaves zero. Initialise a record first, then apply a
 * platform configuration, then alternate updates with a reset after each step taken.
 */
#include "tk1/world/tk1_vblank_timing.h"

#include <cstring>

namespace {

constexpr uint32_t kPcTimerTickMs = 55;
constexpr int16_t kPcTimerUnitsPerTick = 3;

// Both the configured flag and the tag must match, so a zero-filled block is rejected.
bool block_accepts(const Tk1V1PlatformTimingExceptions *b) {
    return b->config.configured != 0 && b->config.tag == kTk1V1TimingExceptionTag;
}

// The fault sticks: a later successful dispatch sets last_dispatch_ok again but leaves fault at 1
// until the block is initialised or configured anew.
void refuse(Tk1V1PlatformTimingExceptions *b) {
    b->fault = 1;
    b->last_dispatch_ok = 0;
}

// The five handler-driven exceptions share one rule; they only fire once a
// vertical blank has been counted.
int dispatch_handler(Tk1V1PlatformTimingExceptions *b, uint32_t enabled, int handler_index,
                     int count_index, uint32_t v0, uint32_t v1, uint32_t v2, uint32_t v3,
                     uint32_t v4, uint32_t v5) {
    // A null block is the one refusal that leaves no record, as there is nowhere to set the fault.
    if (!b) return 0;
    Tk1V1TimingExceptionHandler handler = b->config.handlers[handler_index];
    if (!block_accepts(b) || !enabled || !handler || b->vblank_count == 0) {
        refuse(b);
        return 0;
    }
    // The handler runs before the count and last_dispatch_ok change, so during the call both still
    // describe earlier dispatches.
    handler(b->config.user_data, b->vblank_count, v0, v1, v2, v3, v4, v5);
    b->dispatch_counts[count_index] += 1;
    b->last_dispatch_ok = 1;
    return 1;
}

// The counter is 16 bits wide as in the title; it wraps rather than grows.
int16_t add16(int16_t a, int16_t b) {
    // Adding as unsigned gives the wrap: 32767 + 3 is 32770, which reads back as -32766. A wrapped
    // counter is negative and so lies below a positive gate.
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint16_t>(a) +
                                                      static_cast<uint16_t>(b)));
}

}  // namespace

// Gives a block that accepts vertical blanks but has no handlers, so the other five exceptions are
// refused until a host configuration arrives. The running blank count survives the clear;
// vblank_count_2 and the dispatch counts restart at zero.
int tk1_v1_platform_timing_exception_init_pc34(Tk1V1PlatformTimingExceptions *block) {
    if (!block) return 0;
    const uint32_t kept = block->vblank_count;
    std::memset(block, 0, sizeof *block);
    block->config.configured = 1;
    block->config.tag = kTk1V1TimingExceptionTag;
    block->config.vertical_blank_enabled = 1;
    block->vblank_count = kept;
    return 1;
}

// Installs a host configuration and clears old faults and counts, keeping only the blank count.
// The block is cleared before the copy, so config has to lie outside it. A rejected configuration
// is still stored, with the fault set, and later dispatches are refused because of it.
int tk1_v1_platform_timing_exception_configure_pc34(Tk1V1PlatformTimingExceptions *block,
                                                    const Tk1V1PlatformTimingHostConfig *config) {
    if (!block || !config) return 0;
    const uint32_t kept = block->vblank_count;
    std::memset(block, 0, sizeof *block);
    block->config = *config;
    block->vblank_count = kept;
    if (config->configured == 0 || config->tag != kTk1V1TimingExceptionTag) {
        block->fault = 1;
        return 0;
    }
    return 1;
}

// One refused dispatch makes this 0 even though vertical blanks, which do not look at the fault,
// may still be accepted.
int tk1_v1_platform_timing_exception_is_ready_pc34(const Tk1V1PlatformTimingExceptions *block) {
    return block && block_accepts(block) && block->config.vertical_blank_enabled &&
                   !block->fault
               ? 1
               : 0;
}

// Needs no handler: accepting the blank means counting it. The first success also opens the way
// for the handler-driven exceptions, which require a nonzero vblank_count.
int tk1_v1_e0017_vertical_blank_pc34(Tk1V1PlatformTimingExceptions *block) {
    if (!block) return 0;
    if (!block_accepts(block) || !block->config.vertical_blank_enabled) {
        refuse(block);
        return 0;
    }
    block->dispatch_counts[TK1_V1_EXC_E0017] += 1;
    block->vblank_count += 1;
    block->vblank_count_2 += 1;
    block->last_dispatch_ok = 1;
    return 1;
}

int tk1_v1_e0014_keyboard_midi_pc34(Tk1V1PlatformTimingExceptions *block, uint32_t v0,
                                    uint32_t v1, uint32_t v2, uint32_t v3, uint32_t v4,
                                    uint32_t v5) {
    // The enable flag is read before dispatch_handler can test for null, hence the check in the
    // argument.
    return dispatch_handler(block, block ? block->config.keyboard_midi_enabled : 0, 0,
                            TK1_V1_EXC_E0014, v0, v1, v2, v3, v4, v5);
}

int tk1_v1_e0015_palette_switch_pc34(Tk1V1PlatformTimingExceptions *block, uint32_t v0,
                                     uint32_t v1, uint32_t v2, uint32_t v3, uint32_t v4,
                                     uint32_t v5) {
    return dispatch_handler(block, block ? block->config.palette_switch_enabled : 0, 1,
                            TK1_V1_EXC_E0015, v0, v1, v2, v3, v4, v5);
}

int tk1_v1_e0061_sound_timer_a_pc34(Tk1V1PlatformTimingExceptions *block, uint32_t v0,
                                    uint32_t v1, uint32_t v2, uint32_t v3, uint32_t v4,
                                    uint32_t v5) {
    return dispatch_handler(block, block ? block->config.sound_timer_a_enabled : 0, 2,
                            TK1_V1_EXC_E0061, v0, v1, v2, v3, v4, v5);
}

int tk1_v1_s0080_dma_completion_pc34(Tk1V1PlatformTimingExceptions *block, uint32_t v0,
                                     uint32_t v1, uint32_t v2, uint32_t v3, uint32_t v4,
                                     uint32_t v5) {
    return dispatch_handler(block, block ? block->config.dma_completion_enabled : 0, 3,
                            TK1_V1_EXC_S0080, v0, v1, v2, v3, v4, v5);
}

int tk1_v1_s0081_floppy_power_off_pc34(Tk1V1PlatformTimingExceptions *block, uint32_t v0,
                                       uint32_t v1, uint32_t v2, uint32_t v3, uint32_t v4,
                                       uint32_t v5) {
    return dispatch_handler(block, block ? block->config.floppy_power_off_enabled : 0, 4,
                            TK1_V1_EXC_S0081, v0, v1, v2, v3, v4, v5);
}

const char *tk1_v1_platform_timing_exception_source_evidence_pc34(void) {
    return "tk1 pc34 platform timing exceptions: E0017 vertical blank (driven), E0014 keyboard "
           "and MIDI, E0015 palette switch, E0061 sound timer A, S0080 DMA completion, S0081 "
           "floppy power-off (dispatched only through host-configured handlers)";
}

// The old blank count is read before the clear, so the record must be zeroed or already in use on
// entry. Platform configuration has to follow this call, which resets the pace to 10 blanks of 20
// ms.
void TK1_V1_VBlankTiming_Init(Tk1V1VBlankTiming *timing) {
    if (!timing) return;
    // The exception block's vertical-blank count outlives a new game.
    const uint32_t vblank_count = timing->exceptions.vblank_count;
    std::memset(timing, 0, sizeof *timing);
    // Put back before the block's own init, which reads the count from the block in order to keep
    // it.
    timing->exceptions.vblank_count = vblank_count;
    tk1_v1_platform_timing_exception_init_pc34(&timing->exceptions);
    timing->move_gate = 10;
    timing->enabled = 1;
    timing->ms_per_vblank = 20;
}

void TK1_V1_VBlankTiming_ConfigureFmTowns(Tk1V1VBlankTiming *timing) {
    if (!timing) return;
    timing->ms_per_vblank = 16;
    timing->move_gate = 12;
}

void TK1_V1_VBlankTiming_ConfigureAmiga36(Tk1V1VBlankTiming *timing) {
    if (!timing) return;
    timing->ms_per_vblank = 20;
    timing->move_gate = 12;
}

// Blanks keep their current length and still reach the exception block, but the step counter now
// follows the timer: four ticks of 3 units reach the gate of 12, so a step takes 220 ms.
void TK1_V1_VBlankTiming_ConfigurePc34(Tk1V1VBlankTiming *timing) {
    if (!timing) return;
    timing->pc_timer_ms = 0;
    timing->pc_timer_mode = 1;
    timing->move_gate = 12;
}

// Returns 1 only in the call where the counter reaches the gate. After that ready stays set and
// further calls return 0 until the record is reset for a new tick.
int TK1_V1_VBlankTiming_Update(Tk1V1VBlankTiming *timing, uint32_t elapsed_ms) {
    if (!timing) return 0;
    int became_ready = 0;
    timing->accumulated_ms += elapsed_ms;

    if (timing->pc_timer_mode) {
        timing->pc_timer_ms += elapsed_ms;
        while (timing->pc_timer_ms >= kPcTimerTickMs) {
            timing->pc_timer_ms -= kPcTimerTickMs;
            timing->vblank_counter = add16(timing->vblank_counter, kPcTimerUnitsPerTick);
            if (timing->vblank_counter >= timing->move_gate && !timing->ready) {
                timing->ready = 1;
                became_ready = 1;
            }
        }
    }

    // A record never initialised has 0 ms per vertical blank; without this
    // guard the loop below would never end.
    if (timing->ms_per_vblank > 0) {
        // Leftover time carries over: at 20 ms a blank, 50 ms gives two blanks and leaves 10 ms
        // for the next call.
        while (timing->accumulated_ms >= timing->ms_per_vblank) {
            // The refused blank's milliseconds are spent before the dispatch,
            // as in the original; the rest waits for a working configuration.
            timing->accumulated_ms -= timing->ms_per_vblank;
            if (!tk1_v1_e0017_vertical_blank_pc34(&timing->exceptions)) break;
            // In PC timer mode the counter was already advanced above, so the blank counts only in
            // the exception block.
            if (timing->pc_timer_mode) continue;
            timing->vblank_counter = add16(timing->vblank_counter, 1);
            if (timing->vblank_counter >= timing->move_gate && !timing->ready) {
                timing->ready = 1;
                became_ready = 1;
            }
        }
    }

    // The comparison keeps the unsigned subtraction from wrapping: 240 less 50 leaves 190, while
    // 300 elapsed gives 0.
    timing->turn_cooldown_ms =
        elapsed_ms > timing->turn_cooldown_ms ? 0 : timing->turn_cooldown_ms - elapsed_ms;
    return became_ready;
}

// Call once per game step: the cooldowns counted in ticks drop by one here and stop at zero.
// accumulated_ms is left alone so that no time is lost between steps.
Tk1V1VBlankTiming *TK1_V1_VBlankTiming_ResetForNewTick(Tk1V1VBlankTiming *timing) {
    if (!timing) return nullptr;
    timing->vblank_counter = 0;
    timing->ready = 0;
    if (timing->movement_cooldown >= 1) timing->movement_cooldown -= 1;
    if (timing->projectile_cooldown >= 1) timing->projectile_cooldown -= 1;
    return timing;
}

int TK1_V1_VBlankTiming_TurnAllowed(const Tk1V1VBlankTiming *timing, int enforce) {
    if (!timing) return 0;
    return enforce == 0 || timing->turn_cooldown_ms == 0 ? 1 : 0;
}

// Blocks turning for one full step's worth of blanks, for example 20 ms times a gate of 12 = 240
// ms, which the update call then runs down.
void TK1_V1_VBlankTiming_RecordTurn(Tk1V1VBlankTiming *timing) {
    if (!timing) return;
    timing->turn_cooldown_ms =
        timing->ms_per_vblank * static_cast<uint32_t>(static_cast<int32_t>(timing->move_gate));
}

int TK1_V1_VBlankTiming_MovementAllowed(const Tk1V1VBlankTiming *timing) {
    return timing && timing->movement_cooldown < 1 ? 1 : 0;
}

// With ticks at 3, movement is refused until three resets have passed. Any projectile cooldown is
// cancelled.
void TK1_V1_VBlankTiming_ApplyMovementCooldown(Tk1V1VBlankTiming *timing, int32_t ticks) {
    if (!timing) return;
    timing->movement_cooldown = ticks;
    timing->projectile_cooldown = 0;
}

// A null config returns the block to its defaults. The result is not passed on; a rejected
// configuration shows up as a faulted block whose blanks are refused.
void TK1_V1_VBlankTiming_ConfigurePlatformHost(Tk1V1VBlankTiming *timing,
                                               const Tk1V1PlatformTimingHostConfig *config) {
    if (!timing) return;
    if (config)
        tk1_v1_platform_timing_exception_configure_pc34(&timing->exceptions, config);
    else
        tk1_v1_platform_timing_exception_init_pc34(&timing->exceptions);
}

const char *TK1_V1_VBlankTiming_SourceEvidence(void) {
    return "tk1 vertical-blank pacing: a counter advanced by the E0017 vertical-blank exception "
           "gates each game step; 50 Hz pacing, 10 vertical blanks of 20 ms = 200 ms a tick, 5 "
           "ticks a second; FM Towns 16 ms with a gate of 12, Amiga 3.6 a gate of 12, PC 3.4 the "
           "55 ms timer tick worth 3 units with a gate of 12";
}
