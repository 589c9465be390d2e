// Title B's start-up pictures in the game view: a 320 x 200 (or the FM
// Towns utility's 640 x 400) picture fitted to the target, and where the
// Amiga entrance's two doors are cut while they open. Main thread only.
#pragma once
#include <cstdint>

// Fits a 320 x 200 picture to the target by nearest neighbour (copied
// whole into a 320 x 200 target). 1 when drawn, 0 for a null source or
// target or an empty target.
int m11_rqz_present_startup_raster(const uint8_t *source, uint8_t *target, int32_t width,
                                   int32_t height);
// The same for the FM Towns utility's 640 x 400 picture.
int m11_rqz_present_startup_raster_640(const uint8_t *source, uint8_t *target, int32_t width,
                                       int32_t height);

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
