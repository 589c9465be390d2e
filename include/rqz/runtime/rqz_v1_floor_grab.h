// Title B's hand on the floor and on the door in front: picking up the
// last object of a view cell into the leader's empty hand, and pressing
// the button of the door ahead.
#pragma once
#include <cstdint>

#include "rqz/runtime/rqz_v1_runtime.h"

// View cells 0 and 1 lie on the party's square, 2 and 3 on the square in
// front. 1 with the thing now in the leader's hand; 0 with nothing changed
// (a full hand, no object there, or a creature standing in that cell).
int rqz_v1_runtime_grab_floor_object_for_view_cell_pc34(RqzV1Runtime *runtime, int view_cell,
                                                        uint16_t *thing);
// The object in the leader's hand put down in a view cell: on the party's
// square, or on the square in front when it is open (no wall, no closed
// door or fake wall) and no creature stands in that cell. It goes to the
// end of the square's chain with the cell's bits; the square's floor
// sensors see it arrive and a pit, stairs or teleporter carry it on. 1
// with the hand empty and *thing the object put down; 0 with nothing
// changed (an empty hand, no party, a dead one, or no room there).
int rqz_v1_runtime_drop_leader_hand_for_view_cell_pc34(RqzV1Runtime *runtime, int view_cell,
                                                       uint16_t *thing);
// The button of the closed or open door ahead, pressed with an empty hand:
// the click sound and a door event (type 10) a tick later. 1 when pressed.
int rqz_v1_runtime_trigger_front_door_button_click_pc34(RqzV1Runtime *runtime);
