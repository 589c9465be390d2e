#include "pending_tick_ops_m11.h"

#include "game_view_m11.h"
#include "game_view_status_m11.h"
#include "inventory_clicks_m11.h"
#include "party_commands_m11.h"
#include "tk1_movement_pipeline.h"

int m11_pending_process_pipeline_tick(M11GameView *view, const char *name) {
    if (!view) return 0;
    Tk1V1MovementTickReceipt receipt;
    TK1_V1_MovementPipeline_DecrementCooldownsPc34Compat(&view->pipeline);
    if (!TK1_V1_MovementPipeline_ProcessOneTickPc34Compat(&view->pipeline,
                                                          view->world.dungeon_header,
                                                          view->world.dungeon_things,
                                                          &view->world.party, nullptr, &receipt))
        return 0;
    ++view->world.tick;
    ++view->pipeline.tick_count;
    if (receipt.moved) {
        m11_set_status(view, name, "PARTY MOVED");
        view->last_party_move_tick = view->world.tick;
    } else if (receipt.turned) {
        m11_set_status(view, name, "FACING UPDATED");
    } else if (receipt.blocked) {
        m11_set_status(view, name, "MOVEMENT BLOCKED");
    }
    return 1;
}

int m11_pending_apply_tick_with_attack_action(M11GameView *view, int32_t command,
                                              const char *name, int32_t action,
                                              int32_t champion) {
    (void)command;
    (void)name;
    (void)action;
    (void)champion;
    if (!view) return 0;
    ++view->world.tick;
    return 1;
}

int m11_pending_blocks_host_map_overlay(const M11GameView *view) {
    (void)view;
    return 0;
}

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
    (void)view;
    (void)champion;
    (void)action;
    return 0;
}

void m11_pending_refresh_carried_loads(M11GameView *view) { (void)view; }

