/*
 * Puts the start-up pictures on screen: title frames, entrance doors and whole rasters, and tracks
 * the title's sound. For the Atari ST title, the installed presenter takes the session and frame
 * cache from the game view, decodes when the vertical-blank count has changed, sets the palette
 * and fits the picture to the target. For the doors, one function plans the strips of an opening
 * step and another copies them from the two door pictures. The drawing functions return 0 when
 * they cannot draw.
 */
#include "gameview/compositor/rqz/rqz_startup_m11.h"

#include <cstring>

#include "shared/audio/audio_players_m11.h"
#include "gameview/compositor/frame_compositor_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/compositor/picture_fit_m11.h"
#include "shared/video/render_m11.h"
#include "rqz/media/rqz_v1_atari_animation_sources.h"

namespace {

// Adapts the session decoder to the M11RqzAtariStDecodeFn shape. The cast is unchecked, so the
// session passed along with it must be a RqzV1AtariStAnimationSession.
int decode_title_frame(void *session, uint32_t vblank, uint8_t *pixels, uint8_t colours48[48]) {
    return rqz_v1_atari_st_animation_session_decode_frame_at_vbl_indexed(
        static_cast<RqzV1AtariStAnimationSession *>(session), vblank, pixels, colours48);
}

}  // namespace

uint8_t m11_rqz_entrance_micro_square(int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= M11_RQZ_ENTRANCE_MICRO_SIDE || y >= M11_RQZ_ENTRANCE_MICRO_SIDE) return 0;
    // Column 2 and the square at (1, 2) are 32, which is type 1 when read as (square >> 5) & 7;
    // the rest, like anything outside the map, is 0.
    return x == 2 || (x == 1 && y == 2) ? 32 : 0;
}

int m11_rqz_present_startup_raster(const uint8_t *source, uint8_t *target, int32_t width,
                                   int32_t height) {
    return m11_fit_picture(source, 320, 200, 320, nullptr, target, width, height);
}

int m11_rqz_present_startup_raster_640(const uint8_t *source, uint8_t *target, int32_t width,
                                       int32_t height) {
    return m11_fit_picture(source, 640, 400, 640, nullptr, target, width, height);
}

int32_t m11_rqz_amiga_entrance_door_strips(int32_t opening, int32_t step, int32_t left_width,
                                           int32_t right_width, M11RqzDoorStrip out[2]) {
    if (!out) return 0;
    int32_t n = 0;
    if (!opening) {
        out[n++] = {2, 0, 105, 161, 0, 28};
        out[n++] = {3, 0, 127, 161, 105, 28};
        return n;
    }
    if (step < 1 || step > 31) return 0;
    // Each step moves both doors four pixels. At step 5, d is 20: the left strip is 85 wide from
    // source column 16 at x = 0, the right one 107 wide from column 4 at x = 125. The right
    // strip's far edge stays at 232.
    const int32_t d = 4 * step;
    // The left door's cut starts on a 16-pixel boundary (d AND 0x70), the
    // right one's within the first 16 columns, as the original cut them.
    const int32_t left_x = d & 0x70;
    // After step 26 the left width would drop below 1 (105 - 108 at step 27), so the right door
    // goes on alone. A strip that would read past its picture is left out, and the count returned
    // can be 0, 1 or 2.
    if (step <= 26 && left_x + 105 - d <= left_width) out[n++] = {2, left_x, 105 - d, 161, 0, 28};
    const int32_t right_x = d % 16;
    if (right_x + 127 - d <= right_width) out[n++] = {3, right_x, 127 - d, 161, 105 + d, 28};
    return n;
}

int m11_rqz_blit_entrance_door_strip(uint8_t *target, int32_t pitch, int32_t height,
                                     const M11RqzDoorSurface *door, int32_t source_x,
                                     int32_t source_y, int32_t width, int32_t rows, int32_t x,
                                     int32_t y) {
    if (!target || pitch < 1 || height < 1 || !door || !door->present || !door->pixels) return 0;
    if (source_x < 0 || source_y < 0 || width < 0 || rows < 0 || x < 0 || y < 0) return 0;
    // 64-bit sums: the rectangle comes from the start-up's plan.
    if ((int64_t)source_x + width > door->width || (int64_t)source_y + rows > door->height) return 0;
    if ((int64_t)x + width > pitch || (int64_t)y + rows > height) return 0;
    // The door's width is also its row stride. A strip of zero width or rows passes the checks and
    // copies nothing.
    for (int32_t r = 0; r < rows; ++r) {
        std::memcpy(target + (size_t)(y + r) * (size_t)pitch + (size_t)x,
                    door->pixels + (size_t)(source_y + r) * (size_t)door->width + (size_t)source_x,
                    (size_t)width);
    }
    return 1;
}

int m11_rqz_copy_entrance_door_strips(uint8_t *target, int32_t pitch, int32_t height,
                                      const M11RqzDoorSurface *left, const M11RqzDoorSurface *right,
                                      const M11RqzDoorStrip *strips, int32_t count) {
    if (!strips && count > 0) return 0;
    for (int32_t i = 0; i < count; ++i) {
        const M11RqzDoorStrip &s = strips[i];
        // A door pushed all the way aside leaves nothing to copy.
        if (s.width < 1) continue;
        // Any other graphic number gives a null door, which the blit refuses. Strips copied before
        // the refusal stay in the target.
        const M11RqzDoorSurface *door = s.graphic == 2 ? left : s.graphic == 3 ? right : nullptr;
        if (!m11_rqz_blit_entrance_door_strip(target, pitch, height, door, s.source_x, 0, s.width,
                                              s.rows, s.x, s.y)) {
            return 0;
        }
    }
    return 1;
}

void m11_rqz_startup_consume_audio_action(M11RqzSwoosh *swoosh, M11AudioState *audio,
                                          uint32_t title_steps_done, int32_t action_code) {
    if (!swoosh) return;
    switch (action_code) {
    case 1:
        // The started flag is set once playing succeeds, so a refused start can be tried again by
        // a later action 1, and a running sound is not started twice.
        if (!swoosh->started && swoosh->enabled &&
            M11_Audio_PlayRqzSwshPcm(audio, swoosh->sample, swoosh->sample_length, 334,
                                     swoosh->expected_fingerprint)) {
            swoosh->started = 1;
        }
        break;
    case 2:
        if (swoosh->started) swoosh->finished = 1;
        break;
    case 3:
        // The title's audio can end when the low four bits of the step count are all set, as at
        // 15, 31 or 47. An enabled sound must also have finished, which action 2 records.
        if ((title_steps_done & 15u) == 15u && (!swoosh->enabled || swoosh->finished)) {
            swoosh->title_audio_done = 1;
        }
        break;
    default:
        break;
    }
}

int m11_rqz_present_atari_st_title_frame(M11RqzAtariStTitleFrame *frame, uint32_t vblank,
                                         M11RqzAtariStDecodeFn decode, void *session,
                                         uint8_t *target, int32_t width, int32_t height) {
    if (!frame || !target || width < 1 || height < 1) return 0;
    // Presenting the same vertical blank again reuses the stored pixels and colours, so the
    // decoder runs once for it.
    if (!frame->decoded || frame->decoded_vblank != vblank) {
        if (!decode || !decode(session, vblank, frame->pixels, frame->colours)) return 0;
        frame->decoded = 1;
        frame->decoded_vblank = vblank;
    }
    uint8_t palette[768];
    for (int32_t i = 0; i < 256; ++i) {
        for (int32_t c = 0; c < 3; ++c) {
            // Eight-bit colour parts become the six bits the Rgb6 call takes: 255 >> 2 is 63. The
            // 16 colours repeat over all 256 entries.
            palette[i * 3 + c] = (uint8_t)(frame->colours[(i & 15) * 3 + c] >> 2);
        }
    }
    if (M11_Render_SetIndexedPaletteRgb6(palette) != M11_RENDER_OK) return 0;
    return m11_rqz_present_startup_raster(frame->pixels, target, width, height);
}

int m11_rqz_present_atari_st_startup(M11GameView *view, uint8_t *target, int32_t width, int32_t height) {
    // Returns 0 outside the title stage, or when the session or the frame cache has not been set
    // up.
    if (!view || !view->rqz.title_stage || !view->rqz.atari_session || !view->rqz.atari_title_frame) return 0;
    return m11_rqz_present_atari_st_title_frame(view->rqz.atari_title_frame, view->rqz.vblank_count,
                                                decode_title_frame, view->rqz.atari_session, target, width,
                                                height);
}

void m11_rqz_install_atari_st_title_presenter(void) {
    // The frame services hold the presenter as a pointer, so this has to run before they can call
    // it.
    m11_frame_services()->rqz_present_atari_st_startup = m11_rqz_present_atari_st_startup;
}
