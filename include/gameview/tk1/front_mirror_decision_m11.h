// The decision whether the champion mirror on the front wall ahead (D1C) is
// drawn this frame, and with which portrait and backing pictures: the record
// the dungeon view's front-mirror route draws from.
#pragma once
#include <cstdint>

#include "tk1/startup/tk1_entrance.h"

struct M11GameView;
struct M11ViewportCell;

struct M11Tk1FrontMirrorDecision {
    int32_t ready;             // 1 when the mirror is to be drawn now
    int32_t mirror;            // mirror ordinal
    int32_t champion_present;  // the mirror holds a champion
    int32_t portrait_only;     // draw the portrait without the backing
    // The portrait: its place in the portrait atlas and in the view.
    int32_t portrait_graphic;
    int32_t portrait_src_x, portrait_src_y, portrait_width, portrait_height;
    int32_t portrait_x, portrait_y;  // view coordinates
    int32_t portrait_transparent;
    // The backing (the mirror's frame): source rectangle and placement.
    int32_t backing_graphic;
    int32_t backing_src_x, backing_src_y, backing_width, backing_height;
    int32_t backing_x, backing_y;  // view coordinates
    int32_t backing_transparent;
    int32_t backing_scaled;  // a scale is asked for
    int32_t has_palette_map;
    uint8_t palette_map[16];
    // What the drawing is checked against before anything is drawn.
    Tk1V1ChampionMirrorHostMaterial material;
    // The whole decision it came from, which a click on the mirror is
    // admitted against.
    Tk1V1ChampionMirrorRuntimeDecision decision;
};

// Clears the decision and fills it for a front cell whose wall carries a
// champion mirror with a portrait (0-23) that can be drawn now: the portrait
// cell of graphic 26 and the mirror's picture over the D1C front wall. In
// every other case the decision stays empty (nothing is drawn) and the
// result is 1; 0 for a missing record.
int m11_build_tk1_hoc_front_mirror_runtime_decision(M11GameView *view, const M11ViewportCell *cell,
                                                    M11Tk1FrontMirrorDecision *out);
