// Title B's hand on the floor and on the door in front: picking up the
// last object of a view cell into the leader's empty hand, and pressing
// the button of the door ahead.
#pragma once
#include <cstdint>

#include "rqz_v1_runtime.h"

// View cells 0 and 1 lie on the party's square, 2 and 3 on the square in
// front. 1 with the thing now in the leader's hand; 0 with nothing changed
// (a full hand, no object there, or a creature standing in that cell).
int rqz_v1_runtime_grab_floor_object_for_view_cell_pc34(RqzV1Runtime *runtime, int view_cell,
                                                        uint16_t *thing);
// The button of the closed or open door ahead, pressed with an empty hand:
// the click sound and a door event (type 10) a tick later. 1 when pressed.
int rqz_v1_runtime_trigger_front_door_button_click_pc34(RqzV1Runtime *runtime);
