// What a title C frame hands the viewport besides the scene: the pressed
// wall button's picture, the champions' hand images in the status area
// (each champion's two hands and the acting hand), and the check that a
// resumed saved game is shown at the pose it was saved in.
#pragma once
#include <cstdint>

#include "tk2/data/tk2_v1_dungeon_edits.h"
#include "tk2/view/tk2_v1_graphic_index.h"

struct Tk2Viewport;
struct Tk2Runtime;

// The scene wall-button material of the first wall button of the door
// render plan. Only a pressed button whose picture the runtime's button
// tables vouch for keeps one; every other frame clears it (the runtime
// holds no such tables, so the material is always cleared). 1 when kept.
int tk2_runtime_bind_wall_button_material(Tk2Viewport *viewport, const Tk2Runtime *runtime);

// Both hands of every shown champion standing on a cell, as hand-action
// sources of the status area: active when the action-hand selection names
// the champion and hand; a dead champion's hands are drawn empty, a living
// one's greyed while the hand cools down or the party sleeps. Indoors with
// a ready session, a HUD party state, the viewport's providers, loader and
// interface palette only. The number of sources added.
int tk2_runtime_bind_source_squad_hands(Tk2Viewport *viewport, const Tk2Runtime *runtime,
                                        int facing);
// The acting champion's selected hand, active, with the picture of the
// item it holds when the graphics give one. 1 when added.
int tk2_runtime_bind_source_hand_action(Tk2Viewport *viewport, const Tk2Runtime *runtime,
                                        int facing);

// The graphic index a scene element is drawn from, once the runtime's scene
// binding is ready with a graphics style of 0-255: kind 1 the graphics
// set's wall image of element 10, kind 2 its floor material. Elements 2 and
// 3 have none. 1 with a non-zero index; 0 with `*out` = 0 otherwise.
int tk2_runtime_resolve_g1_scene_gdat(const Tk2Runtime *runtime, int kind, int element, Tk2GraphicIndex *out);

// The saved-game hand-off: a resumed game arms it with the dungeon it
// restored and the party's pose; the first frame drawn at that pose over
// the same dungeon (image, and the raw scene of the map) confirms it.
struct Tk2RawWmsaveHandoff {
    uint32_t armed, confirmed;
    uint32_t dungeon_size, dungeon_hash;  // FNV-1a of the image; 0 and 1 kept as 1
    uint16_t map;
    int16_t x, y;
    uint8_t facing;
    uint32_t required;
    Tk2RawMapSceneReceipt scene;  // the map's raw scene as restored
};
// 1 armed; 0 (disarmed) without a dungeon or for a map it does not hold.
int tk2_runtime_arm_raw_wmsave_handoff(const Tk2Dungeon *dungeon, int map, int x, int y,
                                       int facing);
void tk2_runtime_disarm_raw_wmsave_handoff();
// The frame's check: confirms an armed hand-off whose dungeon and pose
// match. 1 when confirmed (now or before).
int tk2_runtime_check_raw_wmsave_handoff(const Tk2Dungeon *dungeon, int map, int x, int y,
                                         int facing);
// The record itself: 1 when armed.
int tk2_runtime_raw_wmsave_handoff(Tk2RawWmsaveHandoff *out);
