#include "tk1_intro_media.h"

#include <cstring>

#include "tk1_projectile_aspects.h"

namespace {

constexpr uint32_t k_fnv_basis = 0x811C9DC5u;
constexpr uint32_t k_fnv_prime = 16777619u;

constexpr int32_t k_title_source_steps = 23;
constexpr int32_t k_title_zoom_steps = 18;
constexpr int32_t k_title_frame_bank_steps = 53;
constexpr int32_t k_title_presents_vblanks = 30;
constexpr int32_t k_title_tick_ms = 55;
constexpr int32_t k_title_post_zoom_vblanks = 2;
constexpr int32_t k_title_final_guard_vblanks = 1;
constexpr int32_t k_title_palette_kind0 = 3;
constexpr int32_t k_title_palette_other = 2;

// The swoosh timing: 20 ms blanks, a 400 ms hold before the palette
// program, its 30 blanks of waiting and 17 colour steps, a 2,400 ms hold.
constexpr int32_t k_swoosh_vblank_ms = 20;
constexpr int32_t k_swoosh_initial_hold_ms = 400;
constexpr int32_t k_swoosh_wait_vblanks = 30;
constexpr int32_t k_swoosh_second_vblanks = 17;
constexpr int32_t k_swoosh_final_hold_ms = 2400;

constexpr int32_t k_palette_entries = 16;
constexpr int32_t k_credits_width = 320;
constexpr int32_t k_credits_height = 200;

bool is_tk1(const char *game_id) { return game_id && std::strcmp(game_id, "tk1") == 0; }

uint32_t fnv_step(uint32_t h, uint32_t value) { return (h ^ value) * k_fnv_prime; }

uint32_t palette_fingerprint(const uint16_t *table, int32_t size) {
    if (!table || size != k_palette_entries) return 0;
    uint32_t h = k_fnv_basis;
    for (int32_t i = 0; i < size; ++i) h = fnv_step(h, table[i]);
    h = fnv_step(h, (uint32_t)size);
    return h == 0 ? 1 : h;
}

// The step-6 delay as the entrance module gives it, when step 6 is the
// pause after the switch sound.
uint32_t entrance_step6_delay_ms() {
    EntranceSourceAnimationStep step;
    if (!ENTRANCE_Compat_GetSourceAnimationStep(6, &step) || step.phase != ENTRANCE_PHASE_WAIT_AFTER_SWITCH) return 0;
    return ENTRANCE_Compat_GetRuntimeDelayMs(&step);
}

bool step6_is_pause() {
    EntranceSourceAnimationStep step;
    return ENTRANCE_Compat_GetSourceAnimationStep(6, &step) && step.phase == ENTRANCE_PHASE_WAIT_AFTER_SWITCH;
}

bool entrance_counts_match(const Tk1V1FullGraphicsMediaReceipt &m) {
    return m.entrance_source_steps == ENTRANCE_Compat_GetSourceAnimationStepCount() &&
           m.door_steps == ENTRANCE_Compat_GetDoorAnimationStepCount() &&
           (uint32_t)m.entrance_vblank_ms == ENTRANCE_Compat_GetVblankDelayMs() &&
           (uint32_t)m.entrance_step6_delay_ms == entrance_step6_delay_ms();
}

// The title's timing as the title sequence derives it from the reference
// values.
int32_t title_zoom_frame_delay_ms() { return k_title_post_zoom_vblanks * k_title_tick_ms; }
int32_t title_final_guard_delay_ms() {
    return (k_title_post_zoom_vblanks + k_title_final_guard_vblanks) * k_title_tick_ms;
}

}  // namespace

int32_t tk1_v1_startup_title_source_animation_steps_pc34(void) { return k_title_source_steps; }
int32_t tk1_v1_startup_title_zoom_steps_pc34(void) { return k_title_zoom_steps; }
int32_t tk1_v1_startup_title_frame_bank_equivalent_steps_pc34(void) { return k_title_frame_bank_steps; }
int32_t tk1_v1_startup_title_presents_hold_vblanks_pc34(void) { return k_title_presents_vblanks; }
int32_t tk1_v1_startup_title_vblank_tick_ms_pc34(void) { return k_title_tick_ms; }
int32_t tk1_v1_startup_title_presents_hold_ms_pc34(void) { return k_title_presents_vblanks * k_title_tick_ms; }
int32_t tk1_v1_startup_title_post_zoom_vblanks_pc34(void) { return k_title_post_zoom_vblanks; }
int32_t tk1_v1_startup_title_final_guard_vblanks_pc34(void) { return k_title_final_guard_vblanks; }

uint32_t tk1_v1_startup_entrance_palette_fingerprint_pc34(void) {
    return palette_fingerprint(tk1_v1_palette_entrance_table_pc34(), tk1_v1_palette_entrance_size_pc34());
}

uint32_t tk1_v1_startup_credits_palette_fingerprint_pc34(void) {
    return palette_fingerprint(tk1_v1_palette_credits_table_pc34(), tk1_v1_palette_credits_size_pc34());
}

int tk1_v1_startup_full_graphics_media_receipt_pc34(const char *game_id, Tk1V1FullGraphicsMediaReceipt *out) {
    if (!out) return 0;
    *out = Tk1V1FullGraphicsMediaReceipt{};
    if (!is_tk1(game_id)) return 1;
    Tk1V1FullGraphicsMediaReceipt &m = *out;
    m.valid = 1;
    m.edition_variant = TK1_V1_MEDIA_VARIANT_PC34;
    m.swoosh_planned = 1;
    m.title_planned = 1;
    m.entrance_planned = 1;
    m.swoosh_vblank_ms = k_swoosh_vblank_ms;
    m.swoosh_initial_hold_ms = k_swoosh_initial_hold_ms;
    m.swoosh_delay_a_ms = k_swoosh_wait_vblanks * k_swoosh_vblank_ms;
    m.swoosh_delay_b_ms = k_swoosh_second_vblanks * k_swoosh_vblank_ms;
    m.swoosh_final_hold_ms = k_swoosh_final_hold_ms;
    m.title_presents_hold_ms = tk1_v1_startup_title_presents_hold_ms_pc34();
    m.title_zoom_frame_delay_ms = title_zoom_frame_delay_ms();
    m.title_zoom_steps = k_title_zoom_steps;
    m.title_final_guard_delay_ms = title_final_guard_delay_ms();
    m.title_cadence_pad_ms = 0;
    m.title_source_steps = k_title_source_steps;
    m.title_frame_bank_steps = k_title_frame_bank_steps;
    m.title_steps_presented = k_title_source_steps + 1;
    m.title_palette_kind0 = k_title_palette_kind0;
    m.title_palette_kind1 = k_title_palette_other;
    m.reserved_flag0 = 1;
    m.reserved_flag1 = 1;
    m.entrance_parameter = 0;
    m.entrance_source_steps = ENTRANCE_Compat_GetSourceAnimationStepCount();
    m.door_steps = ENTRANCE_Compat_GetDoorAnimationStepCount();
    m.entrance_vblank_ms = (int32_t)ENTRANCE_Compat_GetVblankDelayMs();
    m.entrance_step6_delay_ms = (int32_t)entrance_step6_delay_ms();
    m.entrance_palette_kind = 1;
    m.entrance_palette_size = k_palette_entries;
    m.entrance_palette_fingerprint = tk1_v1_startup_entrance_palette_fingerprint_pc34();
    m.credits_wait_vblanks = (int32_t)ENTRANCE_Compat_GetCreditsWaitTicks();
    m.credits_palette_kind = 1;
    m.credits_palette_size = k_palette_entries;
    m.credits_palette_fingerprint = tk1_v1_startup_credits_palette_fingerprint_pc34();
    m.provenance = "PC start-up: swoosh palette program, title zoom, entrance routine, credits";
    return 1;
}

int tk1_v1_startup_full_graphics_media_receipt_atari_st_pc34(const char *game_id,
                                                             Tk1V1FullGraphicsMediaReceipt *out) {
    if (!tk1_v1_startup_full_graphics_media_receipt_pc34(game_id, out)) return 0;
    if (!out->valid) return 1;
    out->edition_variant = TK1_V1_MEDIA_VARIANT_ATARI_ST;
    out->swoosh_planned = 0;
    out->title_planned = 1;
    out->entrance_planned = 1;
    out->reserved_flag0 = 1;
    out->entrance_parameter = 0;
    out->entrance_palette_kind = -1;
    out->entrance_palette_size = 0;
    out->entrance_palette_fingerprint = 0;
    out->credits_palette_kind = 0;
    out->credits_palette_size = 0;
    out->credits_palette_fingerprint = 0;
    out->provenance = "Atari ST start-up: title and entrance in the edition's own palettes";
    return 1;
}

int tk1_v1_startup_full_graphics_media_receipt_for_source_pc34(const char *game_id,
                                                               Tk1V1FullGraphicsMediaReceipt *out) {
    if (!tk1_v1_startup_full_graphics_media_receipt_pc34(game_id, out)) return 0;
    return out->valid;
}

int tk1_v1_startup_entrance_timing_receipt_valid_pc34(const Tk1V1FullGraphicsMediaReceipt *media) {
    if (!media || !media->valid || !step6_is_pause()) return 0;
    const Tk1V1FullGraphicsMediaReceipt &m = *media;
    if (m.edition_variant == TK1_V1_MEDIA_VARIANT_PC34) {
        return entrance_counts_match(m) && m.entrance_palette_kind == 1 &&
                       m.entrance_palette_size == k_palette_entries &&
                       m.entrance_palette_fingerprint == tk1_v1_startup_entrance_palette_fingerprint_pc34()
                   ? 1
                   : 0;
    }
    if (m.edition_variant == TK1_V1_MEDIA_VARIANT_ATARI_ST) {
        return m.entrance_planned && !m.swoosh_planned && m.title_planned && m.reserved_flag0 &&
                       m.title_source_steps == k_title_source_steps &&
                       m.title_steps_presented == k_title_source_steps + 1 && m.entrance_palette_kind == -1 &&
                       m.entrance_palette_size == 0 && m.entrance_palette_fingerprint == 0 &&
                       m.credits_palette_kind == 0 && m.credits_palette_size == 0 &&
                       m.credits_palette_fingerprint == 0 && entrance_counts_match(m)
                   ? 1
                   : 0;
    }
    return 0;
}

int tk1_v1_startup_title_timing_receipt_valid_pc34(const Tk1V1FullGraphicsMediaReceipt *media) {
    if (!media || !media->valid || !media->title_planned) return 0;
    const Tk1V1FullGraphicsMediaReceipt &m = *media;
    return m.title_presents_hold_ms == tk1_v1_startup_title_presents_hold_ms_pc34() &&
                   m.title_zoom_frame_delay_ms == title_zoom_frame_delay_ms() &&
                   m.title_zoom_steps == k_title_zoom_steps &&
                   m.title_final_guard_delay_ms == title_final_guard_delay_ms() && m.title_cadence_pad_ms == 0 &&
                   m.title_source_steps == k_title_source_steps &&
                   m.title_frame_bank_steps == k_title_frame_bank_steps &&
                   m.title_steps_presented == m.title_source_steps + 1 &&
                   m.title_palette_kind0 == k_title_palette_kind0 && m.title_palette_kind1 == k_title_palette_other
               ? 1
               : 0;
}

uint32_t tk1_v1_startup_entrance_step_delay_ms_pc34(const Tk1V1FullGraphicsMediaReceipt *media, int32_t kind,
                                                    int32_t vblanks, int32_t second) {
    if (!media || !media->valid || media->entrance_vblank_ms <= 0) return 0;
    const uint64_t t = (uint64_t)media->entrance_vblank_ms;
    auto fits = [](uint64_t v) { return v <= 0xFFFFFFFFull ? (uint32_t)v : 0u; };
    if (kind == ENTRANCE_PHASE_FADE) return (uint32_t)t;
    if (kind == ENTRANCE_PHASE_WAIT_AFTER_SWITCH && media->entrance_step6_delay_ms > 0) {
        return (uint32_t)media->entrance_step6_delay_ms;
    }
    if (vblanks > 0) return fits((uint64_t)vblanks * t);
    if (second > 0) {
        // The PC door frames run on the timer tick.
        if (kind == ENTRANCE_PHASE_DOOR) return ENTRANCE_Compat_GetDoorFrameDelayMs();
        return fits((uint64_t)second * t);
    }
    return 0;
}

int tk1_v1_startup_entrance_render_audio_command_pc34(const Tk1V1FullGraphicsMediaReceipt *media, int32_t step,
                                                      int32_t kind, int32_t vblanks, int32_t second,
                                                      Tk1V1EntranceCommand *out) {
    if (!out) return 0;
    *out = Tk1V1EntranceCommand{};
    if (!tk1_v1_startup_entrance_timing_receipt_valid_pc34(media)) return 0;
    if (step < 1 || step > media->entrance_source_steps) return 0;
    for (int32_t &f : out->flags) f = 1;
    out->flag5 = 1;
    if (kind >= ENTRANCE_PHASE_DRAW_SCREEN && kind <= ENTRANCE_PHASE_WAIT_AFTER_SWITCH) {
        out->render_mode = TK1_V1_ENTRANCE_RENDER_SCREEN;
    } else if (kind == ENTRANCE_PHASE_FADE) {
        out->render_mode = TK1_V1_ENTRANCE_RENDER_MICRO_DUNGEON;
    } else if (kind == ENTRANCE_PHASE_DOOR) {
        out->render_mode = TK1_V1_ENTRANCE_RENDER_DOORS;
    } else {
        out->render_mode = TK1_V1_ENTRANCE_RENDER_PLAIN;
    }
    out->reference_palette = media->edition_variant == TK1_V1_MEDIA_VARIANT_PC34 ? 1 : 0;
    out->step = step;
    out->entrance_palette_kind = media->entrance_palette_kind;
    out->entrance_palette_fingerprint = media->entrance_palette_fingerprint;
    if (kind == ENTRANCE_PHASE_DOOR && step != 6) {
        const int32_t frame = step - 6;
        out->door_frame = frame;
        if (frame >= 1 && frame <= media->door_steps && ENTRANCE_Compat_GetDoorAnimationStep(frame, &out->door)) {
            out->door_last_value = out->door.right_source_x;
            if (frame % 3 == 1) {
                out->sound_cue[0] = 1;
                out->sound_cue[1] = 1;
                out->sound_cue[2] = 2;
                out->sound_cue[3] = 145;
            }
        }
    }
    out->delay_ms = tk1_v1_startup_entrance_step_delay_ms_pc34(media, kind, vblanks, second);
    return 1;
}

int tk1_v1_startup_entrance_credits_presentation_command_pc34(const Tk1V1FullGraphicsMediaReceipt *media,
                                                              const uint8_t *pixels, int32_t width, int32_t height,
                                                              Tk1V1CreditsCommand *out) {
    if (!out) return 0;
    *out = Tk1V1CreditsCommand{};
    if (!tk1_v1_startup_entrance_timing_receipt_valid_pc34(media)) return 0;
    if (!pixels || width != k_credits_width || height != k_credits_height) return 0;
    const bool pc = media->edition_variant == TK1_V1_MEDIA_VARIANT_PC34;
    if (pc) {
        if (media->credits_palette_kind != 1 || media->credits_palette_size != k_palette_entries ||
            media->credits_palette_fingerprint != tk1_v1_startup_credits_palette_fingerprint_pc34()) {
            return 0;
        }
    } else if (media->credits_palette_kind != 0 || media->credits_palette_size != 0 ||
               media->credits_palette_fingerprint != 0) {
        return 0;
    }
    uint32_t h = k_fnv_basis;
    bool any = false;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t p = pixels[(size_t)y * (size_t)width + (size_t)x];
            any = any || p != 0;
            h = fnv_step(h, ((uint32_t)y << 16) + ((uint32_t)x << 8) + p);
        }
    }
    if (!any) return 0;
    h = fnv_step(fnv_step(fnv_step(h, 320), 320), 200);
    out->flags[0] = out->flags[1] = out->flags[2] = 1;
    out->reference_palette = pc ? 1 : 0;
    out->flag = 1;
    out->palette_change = pc ? 0 : -1;
    out->wait_vblanks = (uint32_t)media->credits_wait_vblanks;
    out->wait_ms = out->wait_vblanks * (uint32_t)media->entrance_vblank_ms;
    out->screen_fingerprint = h == 0 ? 1 : h;
    out->provenance = pc ? "credits screen in the credits palette" : "credits screen in the edition's palette";
    return 1;
}
