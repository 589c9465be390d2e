/*
 * Forwards calls made under m11_pending_ names to the pipeline, action-cycle and carried-load
 * functions, passing arguments and results straight through. The exception is the action-set
 * lookup, which makes its own checks on the champion first.
 */
#include "pending_tick_ops_m11.h"

#include "game_view_m11.h"
#include "game_view_status_m11.h"
#include "inventory_clicks_m11.h"
#include "party_commands_m11.h"
#include "action_cycle_m11.h"
#include "ornament_cache_m11.h"
#include "pipeline_tick_m11.h"

int m11_pending_process_pipeline_tick(M11GameView *view, const char *name) {
    return m11_process_tk1_v1_pipeline_tick(view, name);
}

int m11_pending_apply_tick_with_attack_action(M11GameView *view, int32_t command,
                                              const char *name, int32_t action,
                                              int32_t champion) {
    return m11_apply_tick_with_attack_action(view, command, name, action, champion);
}

int m11_pending_blocks_host_map_overlay(const M11GameView *view) {
    return m11_tk1_v1_blocks_host_map_overlay(view);
}

// Gives 0 for a missing, absent or dead champion, which callers can tell from a usable set because
// those start at 1. An empty action hand, 0xFFFF in slot 20, still has a set of its own.
int32_t m11_pending_resolve_action_set_for_champion(const M11GameView *view, int32_t champion) {
    if (!view) return 0;
    const Tk1Party &party = view->world.party;
    if (champion < 0 || champion >= TK1_PARTY_SIZE || champion >= party.champion_count) return 0;
    const Tk1Champion &c = party.champions[champion];
    if (!c.present || c.health[0] == 0) return 0;
    const uint16_t hand = c.slots[20];
    if (hand == 0xFFFF) return M11_ACTION_SET_EMPTY_HAND;
    return m11_action_set_index_for_state_thing(view, hand);
}

int m11_pending_apply_action_begin_plan(M11GameView *view, int32_t champion, int32_t action) {
    // The plan is local and dropped, so callers learn whether it was applied but not its cost.
    Tk1V1ActionBeginPlan plan{};
    return m11_apply_action_begin_plan_f0407(view, champion, action, &plan);
}

void m11_pending_refresh_carried_loads(M11GameView *view) { m11_tk1_refresh_carried_loads(view); }

