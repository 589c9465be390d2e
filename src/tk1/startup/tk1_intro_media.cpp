/*
 * Turns one entrance step into a command for drawing, sound and delay. The media receipt and the
 * step range are checked before anything is filled in, so a refused call leaves a reset command.
 * The kind then picks the render mode, and the step number picks the door frame.
 */
#include "tk1/startup/tk1_intro_media.h"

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
    // Door frames count from step 7: step 7 gives frame 1, step 10 gives frame 4. A frame outside
    // 1 to entrance_door_steps is still recorded, but gets no geometry and no sound.
    if (kind == ENTRANCE_PHASE_DOOR && step != 6) {
        const int32_t frame = step - 6;
        out->door_frame = frame;
        if (frame >= 1 && frame <= media->entrance_door_steps && ENTRANCE_Compat_GetDoorAnimationStep(frame, &out->door)) {
            out->door_last_value = out->door.right_source_x;
            // The cue sounds on every third frame from the first: 1, 4, 7 and so on.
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
