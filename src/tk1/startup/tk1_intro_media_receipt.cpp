/*
 * Builds receipts that record the timing, palettes and picture state of the startup sequence,
 * checks them, and turns single steps into presentation commands. The builders copy their numbers
 * from the swoosh, title and entrance modules; the validators ask those modules again and compare,
 * so a receipt that was altered or only partly filled is refused. The title, credits and swoosh
 * command functions accept a step or picture only with a fitting receipt. Output structs are reset
 * first, so a refused call leaves no stale fields behind.
 */
#include "tk1/startup/tk1_intro_media_receipt.h"

#include <cstring>
#include <initializer_list>

#include "tk1/startup/entrance_compat.h"
#include "shared/core/gk_fnv.h"
#include "tk1/startup/swsh_compat.h"
#include "tk1/view/tk1_projectile_aspects.h"
#include "tk1/startup/tk1_title_sequence.h"

namespace {

constexpr uint32_t kFnvBasis = 0x811C9DC5u;
constexpr int32_t kEntranceWaitAfterSwitch = 5;  // the kind of entrance step 6
constexpr int32_t kEntranceDoor = 6;

const char kProvenancePc[] =
    "swoosh T0901000, title F0437, entrance F0438 and F0441, credits F0442 of the PC 3.4 sequence";
const char kProvenanceAtari[] = "title F0437, entrance F0438 and F0441, credits F0442 of the Atari ST sequence";

uint32_t fold(uint32_t h, uint32_t v) { return gk_fnv1a32_word(h, v); }
// Keeps 0 free to mean "no fingerprint": hashes 0 and 1 both become 1, and others pass unchanged.
uint32_t nonzero(uint32_t h) { return h < 2 ? 1 : h; }

uint32_t palette_fingerprint(const uint16_t *table, int32_t size) {
    // A missing table or one that is not 16 entries long yields 0, which a real palette cannot
    // produce because a zero hash is turned into 1 below.
    if (!table || size != 16) return 0;
    uint32_t h = kFnvBasis;
    for (int32_t i = 0; i < 16; ++i) h = fold(h, table[i]);
    h = fold(h, 16);
    return h ? h : 1;
}

// Gives 0 when step 6 cannot be read or is not the wait after the switch. The step delay function
// takes 0 as "not known" and falls back to the vblank counts.
int32_t entrance_step6_delay() {
    EntranceSourceAnimationStep s{};
    if (!ENTRANCE_Compat_GetSourceAnimationStep(6, &s) || s.phase != kEntranceWaitAfterSwitch) return 0;
    return (int32_t)ENTRANCE_Compat_GetRuntimeDelayMs(&s);
}

bool is_tk1(const char *game_id) { return game_id && std::strcmp(game_id, "tk1") == 0; }

// Rows y0 .. y0 + rows - 1 of a 320-wide picture folded from the FNV basis.
uint32_t region_fingerprint(const uint8_t *px, uint32_t y0, uint32_t rows, bool *lit) {
    // There is no bounds check here: px must hold at least (y0 + rows) * 320 bytes, which the
    // callers ensure by accepting only 320 x 200 pictures. lit becomes true on the first pixel
    // that is not colour 0.
    uint32_t h = kFnvBasis;
    *lit = false;
    for (uint32_t y = y0; y < y0 + rows; ++y) {
        for (uint32_t x = 0; x < 320; ++x) {
            const uint8_t p = px[y * 320 + x];
            if (p) *lit = true;
            // The position is hashed with the colour, and y is the row in the whole picture, not
            // in the region. Pixel 5 at x 3, y 2 folds 131072 + 768 + 5 = 131845.
            h = fold(h, y * 65536u + x * 256u + p);
        }
    }
    h = fold(fold(fold(h, 320), 320), rows);
    return nonzero(h);
}

}  // namespace

uint32_t tk1_v1_startup_title_source_animation_steps_pc34(void) { return 23; }
uint32_t tk1_v1_startup_title_zoom_steps_pc34(void) { return 18; }
uint32_t tk1_v1_startup_title_frame_bank_equivalent_steps_pc34(void) { return 53; }
uint32_t tk1_v1_startup_title_presents_hold_vblanks_pc34(void) { return 30; }
uint32_t tk1_v1_startup_title_vblank_tick_ms_pc34(void) { return 55; }
// Derived from the two values above: 30 vblanks of 55 ms make 1650 ms. Change the three together.
uint32_t tk1_v1_startup_title_presents_hold_ms_pc34(void) { return 1650; }
uint32_t tk1_v1_startup_title_post_zoom_vblanks_pc34(void) { return 2; }
uint32_t tk1_v1_startup_title_final_guard_vblanks_pc34(void) { return 1; }

// Hashed from the live table on each call, so building a receipt and checking it later both depend
// on the table as it stands at that moment.
uint32_t tk1_v1_startup_entrance_palette_fingerprint_pc34(void) {
    return palette_fingerprint(tk1_v1_palette_entrance_table_pc34(), tk1_v1_palette_entrance_size_pc34());
}
uint32_t tk1_v1_startup_credits_palette_fingerprint_pc34(void) {
    return palette_fingerprint(tk1_v1_palette_credits_table_pc34(), tk1_v1_palette_credits_size_pc34());
}

// The return value and valid answer different questions. The return is 0 only when out is null;
// for another game or a null id it is 1 with valid not set, so callers must read valid too.
int tk1_v1_startup_full_graphics_media_receipt_pc34(const char *game_id, Tk1V1FullGraphicsMediaReceipt *out) {
    if (!out) return 0;
    *out = Tk1V1FullGraphicsMediaReceipt{};
    if (!is_tk1(game_id)) return 1;
    Tk1V1FullGraphicsMediaReceipt &r = *out;
    r.valid = 1;
    r.swoosh_planned = r.title_planned = r.entrance_planned = 1;
    const SwshTimingEvidence sw = SWSH_Compat_GetSourceTimingEvidence();
    r.swoosh_vblank_ms = (int32_t)sw.ms_per_vblank;
    r.swoosh_initial_hold_ms = (int32_t)SWSH_Compat_GetRuntimeInitialLogoHoldMs();
    // The first two waits of the palette program.
    int32_t delays[2] = {0, 0};
    // Steps are numbered from 1. The scan stops at the second wait, which also keeps found within
    // the two slots; if fewer waits exist, the remaining delays stay 0.
    for (uint32_t s = 1, found = 0; s <= SWSH_Compat_GetSourceAnimationStepCount() && found < 2; ++s) {
        SwshAnimationStep step{};
        if (SWSH_Compat_GetSourceAnimationStep(s, &step) && step.kind == SWSH_STEP_WAIT) {
            delays[found++] = (int32_t)SWSH_Compat_GetRuntimeDelayMsForVblankCount(step.vblanks);
        }
    }
    r.swoosh_delay_a_ms = delays[0];
    r.swoosh_delay_b_ms = delays[1];
    r.swoosh_final_hold_ms = (int32_t)SWSH_Compat_GetRuntimeFinalHoldMs();
    const V1TitleTimingEvidence t = V1_TitleFrontend_GetSourceTimingEvidence();
    r.title_presents_hold_ms = (int32_t)V1_TitleFrontend_GetRuntimePresentsHoldDelayMs();
    r.title_zoom_frame_delay_ms = (int32_t)V1_TitleFrontend_GetRuntimeC001ZoomFrameDelayMs();
    r.title_zoom_steps = (int32_t)t.zoom_steps;
    r.title_final_guard_delay_ms = (int32_t)V1_TitleFrontend_GetRuntimeFinalGuardDelayMs();
    r.title_cadence_pad_ms = (int32_t)V1_TitleFrontend_GetRuntimeC001CadencePadDelayMs();
    r.title_source_steps = (int32_t)V1_TitleFrontend_GetSourceAnimationStepCount();
    r.title_frame_bank_steps = (int32_t)t.frame_bank_steps;
    // One more than the source steps, so 23 source steps give 24 presented. The validators hold
    // receipts to this relation.
    r.title_steps_presented = r.title_source_steps + 1;
    r.title_palette_kind0 = (int32_t)V1_TitleFrontend_GetStepPalette(0);
    r.title_palette_kind1 = (int32_t)V1_TitleFrontend_GetStepPalette(1);
    // edition_variant is not assigned in this function; the validators take 0 as the PC form, and
    // the Atari builder sets 1 afterwards.
    r.flag_a = r.flag_b = 1;
    r.entrance_parameter = 0;
    r.entrance_source_steps = ENTRANCE_Compat_GetSourceAnimationStepCount();
    r.entrance_door_steps = ENTRANCE_Compat_GetDoorAnimationStepCount();
    r.entrance_vblank_ms = (int32_t)ENTRANCE_Compat_GetVblankDelayMs();
    r.entrance_step6_delay_ms = entrance_step6_delay();
    r.entrance_palette_kind = 1;
    r.entrance_palette_size = 16;
    r.entrance_palette_fingerprint = tk1_v1_startup_entrance_palette_fingerprint_pc34();
    r.credits_wait_vblanks = (int32_t)ENTRANCE_Compat_GetCreditsWaitTicks();
    r.credits_palette_kind = 1;
    r.credits_palette_size = 16;
    r.credits_palette_fingerprint = tk1_v1_startup_credits_palette_fingerprint_pc34();
    r.provenance = kProvenancePc;
    return 1;
}

// Starts from the PC receipt and overrides only what differs, so the title and entrance timings
// are shared. The swoosh delays also keep their PC numbers, which is why users must test
// swoosh_planned before reading them.
int tk1_v1_startup_full_graphics_media_receipt_atari_st_pc34(const char *game_id,
                                                             Tk1V1FullGraphicsMediaReceipt *out) {
    if (!tk1_v1_startup_full_graphics_media_receipt_pc34(game_id, out)) return 0;
    if (!out->valid) return 1;
    out->edition_variant = 1;
    out->swoosh_planned = 0;
    out->title_planned = out->entrance_planned = 1;
    out->flag_a = 1;
    out->entrance_parameter = 0;
    // The entrance validator demands exactly these markers for variant 1: kind -1 for the entrance
    // palette, kind 0 for the credits palette, and zero sizes and fingerprints. Change them here
    // and there together.
    out->entrance_palette_kind = -1;
    out->entrance_palette_size = 0;
    out->entrance_palette_fingerprint = 0;
    out->credits_palette_kind = out->credits_palette_size = 0;
    out->credits_palette_fingerprint = 0;
    out->provenance = kProvenanceAtari;
    return 1;
}

int tk1_v1_startup_full_graphics_media_receipt_for_source_pc34(const char *game_id,
                                                               Tk1V1FullGraphicsMediaReceipt *out) {
    if (!tk1_v1_startup_full_graphics_media_receipt_pc34(game_id, out)) return 0;
    // Folds both answers into one: unlike the plain builder, another game gives 0 here.
    return out->valid;
}

int tk1_v1_startup_entrance_timing_receipt_valid_pc34(const Tk1V1FullGraphicsMediaReceipt *r) {
    if (!r || !r->valid) return 0;
    EntranceSourceAnimationStep s6{};
    // Step 6 is read again because its delay is compared below; without a readable wait step no
    // receipt can pass.
    if (!ENTRANCE_Compat_GetSourceAnimationStep(6, &s6) || s6.phase != kEntranceWaitAfterSwitch) return 0;
    const bool counts = r->entrance_source_steps == ENTRANCE_Compat_GetSourceAnimationStepCount() &&
                        r->entrance_door_steps == ENTRANCE_Compat_GetDoorAnimationStepCount() &&
                        r->entrance_vblank_ms == (int32_t)ENTRANCE_Compat_GetVblankDelayMs() &&
                        r->entrance_step6_delay_ms == (int32_t)ENTRANCE_Compat_GetRuntimeDelayMs(&s6);
    // The PC form must also carry the current entrance palette. Its credits palette is not looked
    // at here; the credits command checks that itself.
    if (r->edition_variant == 0) {
        return counts && r->entrance_palette_kind == 1 && r->entrance_palette_size == 16 &&
               r->entrance_palette_fingerprint == tk1_v1_startup_entrance_palette_fingerprint_pc34();
    }
    // The Atari form must match the overrides of its builder field by field, with the title step
    // counts fixed at 23 and 24. A variant other than 0 or 1 is refused.
    if (r->edition_variant == 1) {
        return counts && r->entrance_planned && !r->swoosh_planned && r->title_planned && r->flag_a &&
               r->title_source_steps == 23 && r->title_steps_presented == 24 && r->entrance_palette_kind == -1 &&
               r->entrance_palette_size == 0 && r->entrance_palette_fingerprint == 0 &&
               r->credits_palette_kind == 0 && r->credits_palette_size == 0 && r->credits_palette_fingerprint == 0;
    }
    return 0;
}

// The variant is not consulted: an Atari receipt passes as well, since it keeps the title timings
// of the PC receipt it was built from.
int tk1_v1_startup_title_timing_receipt_valid_pc34(const Tk1V1FullGraphicsMediaReceipt *r) {
    if (!r || !r->valid || !r->title_planned) return 0;
    const V1TitleTimingEvidence t = V1_TitleFrontend_GetSourceTimingEvidence();
    const int32_t steps = (int32_t)V1_TitleFrontend_GetSourceAnimationStepCount();
    return r->title_presents_hold_ms == (int32_t)V1_TitleFrontend_GetRuntimePresentsHoldDelayMs() &&
           r->title_zoom_frame_delay_ms == (int32_t)V1_TitleFrontend_GetRuntimeC001ZoomFrameDelayMs() &&
           r->title_zoom_steps == (int32_t)t.zoom_steps &&
           r->title_final_guard_delay_ms == (int32_t)V1_TitleFrontend_GetRuntimeFinalGuardDelayMs() &&
           r->title_cadence_pad_ms == (int32_t)V1_TitleFrontend_GetRuntimeC001CadencePadDelayMs() &&
           r->title_source_steps == steps && r->title_frame_bank_steps == (int32_t)t.frame_bank_steps &&
           r->title_steps_presented == steps + 1 &&
           r->title_palette_kind0 == (int32_t)V1_TitleFrontend_GetStepPalette(0) &&
           r->title_palette_kind1 == (int32_t)V1_TitleFrontend_GetStepPalette(1);
}

int tk1_v1_startup_swoosh_presentation_command_pc34(const Tk1V1FullGraphicsMediaReceipt *r, int32_t step,
                                                    Tk1V1SwooshCommand *out) {
    if (!out) return 0;
    *out = Tk1V1SwooshCommand{};
    // Needs a planned swoosh, so Atari receipts are refused, and a vblank of exactly 20 ms.
    if (!r || !r->valid || !r->swoosh_planned || r->swoosh_vblank_ms != 20 || step < 1) return 0;
    SwshAnimationStep s{};
    if (!SWSH_Compat_GetSourceAnimationStep((uint32_t)step, &s)) return 0;
    // Filled in a local and copied out only at the end, so a refusal halfway, such as an
    // overflowing wait or an unknown kind, leaves *out in its reset state.
    Tk1V1SwooshCommand c{};
    c.step = step;
    c.kind = (int32_t)s.kind;
    c.provenance = s.provenance;
    switch (s.kind) {
        case SWSH_STEP_EXPAND_LOGO: c.copy_rows = 1; break;
        case SWSH_STEP_START_SOUND: c.action[0] = 1; break;
        case SWSH_STEP_SET_COLOUR:
            c.action[1] = 1;
            c.action[2] = (int32_t)s.colour_index;
            c.action[3] = s.colour_value;
            break;
        case SWSH_STEP_WAIT: {
            // Multiplied in 64 bits so that a long wait cannot wrap to a short one. 50 vblanks of
            // 20 ms give 1000 ms; a product beyond 32 bits refuses the step.
            const uint64_t ms = (uint64_t)s.vblanks * (uint32_t)r->swoosh_vblank_ms;
            if (ms > 0xFFFFFFFFull) return 0;
            c.wait = 1;
            c.wait_vblanks = (int32_t)s.vblanks;
            c.wait_ms = (uint32_t)ms;
            break;
        }
        case SWSH_STEP_RUN_PROGRAM: c.run_program = 1; break;
        default: return 0;
    }
    c.valid = 1;
    *out = c;
    return 1;
}

int tk1_v1_startup_title_runtime_source_receipt_pc34(const char *game_id, int graphic_present, uint32_t width,
                                                     uint32_t height, int title_file_present,
                                                     Tk1V1TitleSourceReceipt *out) {
    if (!out) return 0;
    *out = Tk1V1TitleSourceReceipt{};
    if (!is_tk1(game_id)) return 1;
    // title_file_present plays no part in the choice; it is only recorded below. The picture must
    // pass the selection and also be exactly 320 x 200.
    const V1TitleRuntimeSource sel = V1_TitleFrontend_SelectRuntimeSource(graphic_present, width, height, 0);
    const bool exact = sel.usable && width == 320 && height == 200;
    out->valid = 1;
    out->usable = exact ? 1 : 0;
    out->title_file_present = title_file_present ? 1 : 0;
    out->graphic_selected = exact ? 1 : 0;
    out->graphic_selected_again = out->graphic_selected;
    out->second_source_kind = 0;
    out->provenance = "title picture: graphic 1 of exactly 320 x 200; a TITLE file is recorded, never drawn";
    return 1;
}

int tk1_v1_startup_title_runtime_asset_receipt_pc34(const char *game_id, const uint8_t *pixels, uint32_t width,
                                                    uint32_t height, Tk1V1TitleAssetReceipt *out) {
    if (!out) return 0;
    *out = Tk1V1TitleAssetReceipt{};
    if (!is_tk1(game_id)) return 1;
    out->valid = 1;
    out->provenance = "title picture regions: title line rows 0-79, 80-136, presenter strip 137-152";
    // A missing or wrongly sized picture is not a failed call: the receipt stays valid with usable
    // unset, and later steps stop on all_regions.
    if (!pixels || width != 320 || height != 200) return 1;
    out->usable = 1;
    bool l1 = false, l2 = false, l3 = false;
    // The regions adjoin: 0 + 80 = 80, 80 + 57 = 137, 137 + 16 = 153. Rows 153 to 199 are not
    // examined, so changes there do not alter the fingerprint.
    const uint32_t f1 = region_fingerprint(pixels, 0, 80, &l1);
    const uint32_t f2 = region_fingerprint(pixels, 80, 57, &l2);
    const uint32_t f3 = region_fingerprint(pixels, 137, 16, &l3);
    out->first_line = l1;
    out->second_line = l2;
    out->presents_strip = l3;
    uint32_t h = kFnvBasis;
    // The order of the three counts, since each fold starts from the previous result.
    for (uint32_t f : {f1, f2, f3}) h = nonzero(fold(h, f));
    out->fingerprint = h;
    out->all_regions = l1 && l2 && l3;
    return 1;
}

// Builds the asset and media receipts itself, with the media always in the PC form. A poor picture
// or file still returns 1 with valid set; ready carries the verdict.
int tk1_v1_startup_title_source_handoff_receipt_pc34(const char *game_id, const char *title_path,
                                                     const uint8_t *pixels, uint32_t width, uint32_t height,
                                                     Tk1V1TitleHandoffReceipt *out) {
    if (!out) return 0;
    *out = Tk1V1TitleHandoffReceipt{};
    if (!is_tk1(game_id)) return 1;
    Tk1V1TitleAssetReceipt asset{};
    Tk1V1FullGraphicsMediaReceipt media{};
    if (!tk1_v1_startup_title_runtime_asset_receipt_pc34(game_id, pixels, width, height, &asset)) return 0;
    if (!tk1_v1_startup_full_graphics_media_receipt_pc34(game_id, &media) || !media.valid) return 0;
    Tk1V1TitleHandoffReceipt &r = *out;
    r.valid = 1;
    r.picture_complete = asset.all_regions;
    r.timing_valid = tk1_v1_startup_title_timing_receipt_valid_pc34(&media);
    // A null or empty path means that no TITLE file was given, which is acceptable. Only a file
    // that is given has to be canonical; the error text of that check is dropped.
    r.title_file_given = title_path && title_path[0] ? 1 : 0;
    if (r.title_file_given) {
        char error[160];
        r.title_file_canonical = V1_Title_IsCanonicalPc34Title(title_path, error, sizeof error);
    }
    r.title_file_canonical_again = r.title_file_canonical;
    r.palette_kind0 = media.title_palette_kind0;
    r.palette_kind1 = media.title_palette_kind1;
    r.entrance_palette_kind = media.entrance_palette_kind;
    r.ready = r.entrance_palette_kind == 1 && r.palette_kind0 != r.palette_kind1 &&
              (!r.title_file_given || r.title_file_canonical) && r.picture_complete && r.timing_valid;
    r.provenance = "title hand-off: the picture complete, the timing the reference, the TITLE file canonical or none";
    return 1;
}

// Tests the single conditions again besides ready, so a receipt whose fields were changed after
// building does not pass on the flag alone.
int tk1_v1_startup_title_source_handoff_valid_pc34(const Tk1V1TitleHandoffReceipt *r) {
    return r && r->valid && r->picture_complete && r->timing_valid &&
           (!r->title_file_given || r->title_file_canonical) && r->palette_kind0 != r->palette_kind1 &&
           r->entrance_palette_kind == 1 && r->ready;
}

int tk1_v1_startup_title_presentation_command_pc34(const Tk1V1FullGraphicsMediaReceipt *r,
                                                   const Tk1V1TitleAssetReceipt *asset, int32_t step,
                                                   Tk1V1TitleCommand *out) {
    if (!out) return 0;
    *out = Tk1V1TitleCommand{};
    // Needs both a receipt with current timing and a picture with all three regions lit. Steps run
    // from 1 to title_source_steps, both included.
    if (!tk1_v1_startup_title_timing_receipt_valid_pc34(r) || !asset || !asset->valid || !asset->all_regions ||
        step < 1 || step > r->title_source_steps)
        return 0;
    V1TitleFrontendStep s{};
    if (!V1_TitleFrontend_GetSourceAnimationStep((uint32_t)step, &s)) return 0;
    Tk1V1TitleCommand c{};
    c.step = step;
    c.palette = (int32_t)V1_TitleFrontend_GetStepPalette(s.kind);
    c.flag_a = c.flag_b = 1;
    c.provenance = s.provenance;
    const uint32_t zoom = (uint32_t)r->title_zoom_frame_delay_ms;
    switch (s.kind) {
        case V1_TITLE_STEP_STRIP:
            c.blit = c.clear_screen = 1;
            // The strip fills hold_ms, while the zoom and guard steps below fill delay_ms.
            c.hold_ms = (uint32_t)r->title_presents_hold_ms;
            break;
        case V1_TITLE_STEP_ZOOM:
            c.blit = c.clear_screen = 1;
            c.delay_ms = zoom;
            c.first_zoom = step == 2;
            break;
        // Neither blit nor clear_screen is set, so this step asks only for a wait of one zoom
        // frame.
        case V1_TITLE_STEP_POST_ZOOM: c.delay_ms = zoom; break;
        case V1_TITLE_STEP_LOWER_WORDS: c.blit = 1; break;
        // The pad is added to a zoom frame: with a 55 ms frame and a 10 ms pad the delay would be
        // 65 ms.
        case V1_TITLE_STEP_FINAL_GUARD: c.delay_ms = zoom + (uint32_t)r->title_cadence_pad_ms; break;
        default: return 0;
    }
    c.valid = 1;
    *out = c;
    return 1;
}

int tk1_v1_startup_entrance_credits_presentation_command_pc34(const Tk1V1FullGraphicsMediaReceipt *r,
                                                              const uint8_t *pixels, uint32_t width,
                                                              uint32_t height, Tk1V1CreditsCommand *out) {
    if (!out) return 0;
    *out = Tk1V1CreditsCommand{};
    if (!tk1_v1_startup_entrance_timing_receipt_valid_pc34(r) || !pixels || width != 320 || height != 200) return 0;
    // The entrance validator leaves the PC credits palette unchecked, so it is compared with the
    // live table here. Variant 1 must carry no credits palette at all.
    if (r->edition_variant == 0) {
        if (r->credits_palette_kind != 1 || r->credits_palette_size != 16 ||
            r->credits_palette_fingerprint != tk1_v1_startup_credits_palette_fingerprint_pc34())
            return 0;
    } else if (r->credits_palette_kind != 0 || r->credits_palette_size != 0 || r->credits_palette_fingerprint != 0) {
        return 0;
    }
    bool lit = false;
    const uint32_t fp = region_fingerprint(pixels, 0, 200, &lit);
    // A picture of colour 0 throughout is refused, as it would show no credits.
    if (!lit) return 0;
    const uint64_t ms = (uint64_t)(uint32_t)r->credits_wait_vblanks * (uint32_t)r->entrance_vblank_ms;
    Tk1V1CreditsCommand &c = *out;
    c.flags[0] = c.flags[1] = c.flags[2] = 1;
    c.reference_palette = r->edition_variant == 0;
    c.flag = 1;
    c.palette_change = r->edition_variant == 0 ? 0 : -1;
    c.wait_vblanks = r->credits_wait_vblanks;
    // An oversized wait is clamped to the 32-bit maximum here, whereas the swoosh command refuses
    // it and the entrance step delay turns it into 0.
    c.wait_ms = ms > 0xFFFFFFFFull ? 0xFFFFFFFFu : (uint32_t)ms;
    c.screen_fingerprint = fp;
    c.provenance = r->edition_variant == 0 ? "credits F0442, PC 3.4" : "credits F0442, Atari ST";
    return 1;
}

// The first matching rule wins: kind 1 is one vblank, the wait after the switch takes the step 6
// delay, then vblanks counts, then second_count. With nothing to go by, the result is 0.
uint32_t tk1_v1_startup_entrance_step_delay_ms_pc34(const Tk1V1FullGraphicsMediaReceipt *r, int32_t kind,
                                                    int32_t vblanks, int32_t second_count) {
    if (!r || !r->valid || r->entrance_vblank_ms <= 0) return 0;
    const uint64_t t = (uint32_t)r->entrance_vblank_ms;
    uint64_t ms = 0;
    if (kind == 1) {
        ms = t;
    } else if (kind == kEntranceWaitAfterSwitch && r->entrance_step6_delay_ms != 0) {
        ms = (uint32_t)r->entrance_step6_delay_ms;
    } else if (vblanks != 0) {
        ms = (uint64_t)(uint32_t)vblanks * t;
    } else if (second_count != 0) {
        // For a door, second_count only has to be nonzero: a count of 3 still gives one fixed door
        // frame delay, not three vblanks. Other kinds multiply it by the vblank time.
        ms = kind == kEntranceDoor ? ENTRANCE_Compat_GetDoorFrameDelayMs() : (uint64_t)(uint32_t)second_count * t;
    }
    // Negative counts were cast to large unsigned values, so -1 at 20 ms per vblank exceeds 32
    // bits and ends as 0 too.
    return ms > 0xFFFFFFFFull ? 0 : (uint32_t)ms;
}
