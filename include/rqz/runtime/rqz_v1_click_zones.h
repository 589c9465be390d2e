// Title B's click zones: 147 boxes over 12 screens, each standing for one
// of the game's commands, and the hit test the game view runs on a pointer
// position (the entrance's buttons among them).
#pragma once
#include <cstdint>

struct RqzTouchClickZone {
    int32_t command;
    int32_t zone;     // the screen-layout zone, 0 for a literal box
    int32_t screen;   // 1-12
    int32_t kind;     // 1 screen box; 2 box in the dungeon view, whose top is row 33
    int32_t buttons;  // 1 right, 2 left, 16 the bonus-dungeon button
    int32_t x, y, width, height;
    int32_t spare;
    const char *name;
    const char *description;
};

int RQZ_TOUCHCLICK_Compat_GetZoneCount();
int RQZ_TOUCHCLICK_Compat_GetZone(int index, RqzTouchClickZone *out);
int RQZ_TOUCHCLICK_Compat_GetViewZoneCount(int screen);
int RQZ_TOUCHCLICK_Compat_GetViewZone(int screen, int n, RqzTouchClickZone *out);
// The first row of the screen whose buttons share a bit with `buttons` and
// whose box holds the point: 1 with the row, else 0.
int RQZ_TOUCHCLICK_Compat_HitTestInView(int screen, int32_t x, int32_t y, uint32_t buttons,
                                        RqzTouchClickZone *out);
const char *RQZ_TOUCHCLICK_Compat_GetViewName(int screen);
// A fixed text naming the route tables the rows follow.
const char *RQZ_TOUCHCLICK_Compat_GetSourceEvidence();
