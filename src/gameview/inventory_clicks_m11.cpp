#include "inventory_clicks_m11.h"

int32_t m11_action_set_index_for_state_thing(const M11GameView *view, uint16_t thing) {
    (void)view;
    (void)thing;
    return 0;
}
