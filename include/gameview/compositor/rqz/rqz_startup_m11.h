// Title B's start-up pictures in the game view: a 320 x 200 (or the FM
// Towns utility's 640 x 400) picture fitted to the target, and where the
// Amiga entrance's two doors are cut while they open. Main thread only.
#pragma once
#include <cstdint>

struct M11AudioState;

// Fits a 320 x 200 picture to the target by nearest neighbour (copied
// whole into a 320 x 200 target). 1 when drawn, 0 for a null source or
// target or an empty target.
int m11_rqz_present_startup_raster(const uint8_t *source, uint8_t *target, int32_t width,
                                   int32_t height);
// The same for the FM Towns utility's 640 x 400 picture.
int m11_rqz_present_startup_raster_640(const uint8_t *source, uint8_t *target, int32_t width,
                                       int32_t height);

// The small dungeon view seen through the entrance's opening doors shows
// one made-up level whatever the game's: 5 x 5 squares, a corridor (square
// byte 32, square type 1) down column 2 and one square beside it at (1,
// 2), walls (byte 0) elsewhere, seen from (2, 0) facing south (2) with
// floor and wall set 0. The square byte at (x, y); 0 off the level.
inline constexpr int32_t M11_RQZ_ENTRANCE_MICRO_SIDE = 5;
inline constexpr int32_t M11_RQZ_ENTRANCE_MICRO_X = 2, M11_RQZ_ENTRANCE_MICRO_Y = 0,
                         M11_RQZ_ENTRANCE_MICRO_FACING = 2;
uint8_t m11_rqz_entrance_micro_square(int32_t x, int32_t y);

// One opaque copy of a door picture's columns onto the entrance.
struct M11RqzDoorStrip {
    int32_t graphic;  // 2 the left door, 3 the right door
    int32_t source_x, width, rows;
    int32_t x, y;
};

// The door copies over the entrance background (graphic 4) for the door
// state: both doors whole while they are shut; while they open at step
// 1-31 the left door shrinks from its right edge until step 26 and the
// right one slides right, each left out once its cut would pass its
// picture's width; any other step shows the background alone. Returns the
// number of strips written to out[0..1].
int32_t m11_rqz_amiga_entrance_door_strips(int32_t opening, int32_t step, int32_t left_width,
                                           int32_t right_width, M11RqzDoorStrip out[2]);

// A door picture the start-up hands over for the entrance: rows `width`
// bytes apart.
struct M11RqzDoorSurface {
    int32_t present;
    const uint8_t *pixels;
    int32_t width, height;
};

// Copies a width x rows rectangle of the door picture from (source_x,
// source_y) opaquely to (x, y) of a target `pitch` wide and `height` high.
// 1 when copied; 0 (nothing written) for a negative coordinate or size, a
// door without pixels or not present, or a rectangle leaving the door or
// the target.
int m11_rqz_blit_entrance_door_strip(uint8_t *target, int32_t pitch, int32_t height,
                                     const M11RqzDoorSurface *door, int32_t source_x,
                                     int32_t source_y, int32_t width, int32_t rows, int32_t x,
                                     int32_t y);

// The door strips of a frame, each from its door (graphic 2 the left, 3
// the right): a strip narrower than one pixel is skipped. 1 when every
// other strip was copied; 0 at the first that could not be (the frame is
// then not shown).
int m11_rqz_copy_entrance_door_strips(uint8_t *target, int32_t pitch, int32_t height,
                                      const M11RqzDoorSurface *left, const M11RqzDoorSurface *right,
                                      const M11RqzDoorStrip *strips, int32_t count);

// The start-up swoosh and the title's audio, moved on by the action codes
// the start-up playback yields.
struct M11RqzSwoosh {
    int32_t enabled;
    uint32_t expected_fingerprint;
    const int8_t *sample;  // 9,078 bytes
    int32_t sample_length;
    int32_t started;
    int32_t finished;
    int32_t title_audio_done;
};

// Code 1 plays the swoosh once (enabled and not started yet); a play the
// audio refuses leaves it not started, so the next code 1 tries again.
// Code 2 marks a started swoosh finished. Code 3 marks the title's audio
// done once all four title steps are (mask 15) and the swoosh is finished
// or not enabled. Other codes change nothing.
void m11_rqz_startup_consume_audio_action(M11RqzSwoosh *swoosh, M11AudioState *audio,
                                          uint32_t title_steps_done, int32_t action_code);

// The Atari ST title animation's current frame: 320 x 200 pixels and 16
// colours of 8-bit components, with the vertical blank it was decoded at.
struct M11RqzAtariStTitleFrame {
    int32_t decoded;
    uint32_t decoded_vblank;
    uint8_t pixels[320 * 200];
    uint8_t colours[48];
};

// Decodes the frame due at a vertical blank into pixels and colours; 1 on
// success.
using M11RqzAtariStDecodeFn = int (*)(void *session, uint32_t vblank, uint8_t *pixels,
                                      uint8_t colours48[48]);

// Shows the title frame due at `vblank`, decoded only when the frame held
// is not that vertical blank's: several frames drawn within one vertical
// blank decode once. Installs its 16 colours (each component / 4) over
// all 256 entries and fits the picture to the target. 1 when drawn; 0 for
// a failed decode or a missing argument.
int m11_rqz_present_atari_st_title_frame(M11RqzAtariStTitleFrame *frame, uint32_t vblank,
                                         M11RqzAtariStDecodeFn decode, void *session,
                                         uint8_t *target, int32_t width, int32_t height);

struct M11GameView;

// The Atari ST title of a view in its title stage: the frame of its open
// animation due at the view's V-blank count. 1 when drawn; 0 outside the
// title stage, without an animation or for a failed decode.
int m11_rqz_present_atari_st_startup(M11GameView *view, uint8_t *target, int32_t width, int32_t height);
// Makes the frame compositor show the Atari ST title while a start-up runs.
void m11_rqz_install_atari_st_title_presenter(void);
