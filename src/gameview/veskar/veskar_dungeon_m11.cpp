#include "gameview/veskar/veskar_dungeon_m11.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "gameview/veskar/veskar_runtime_m11.h"
#include "veskar/runtime/veskar_v1_runtime_input.h"
#include "veskar/world/veskar_v1_world_record.h"
#include "veskar/world/veskar_v1_world_snapshot.h"

namespace {

void take_position(M11VeskarRuntime &r, const VeskarV1RuntimeResult &result) {
    if (result.party_x < 0) return;
    r.party_x = result.party_x;
    r.party_y = result.party_y;
    r.facing = result.facing;
}

// The trace's per-tick hash lines read the view's hash: title D's world
// hash replaces it after every step the world may have taken.
void note_world_hash(M11GameView *view) {
    view->world_hash = veskar_v1_world_hash(view->veskar_runtime.world);
    ++view->world_hash_count;
}

// What the player reads of a result: the item named, the champion who
// now acts, and the runtime's words for a wait, a missing item and the like
// in the player's.
const char *player_text(const VeskarV1World &world, const VeskarV1RuntimeResult &result) {
    if (result.item_name[0]) return result.item_name;
    const char *outcome = result.outcome_text ? result.outcome_text : "";
    static char text[64];
    const int32_t who = result.active_champion;
    if (result.champion_changed && who >= 0 && who < world.party.champion_count && who < VESKAR_PARTY_CHAMPIONS) {
        // The status line's letters are ASCII capitals: a name in another
        // script (the Japanese disc's) is told by the champion's place.
        const char *name = world.party.champions[who].name;
        const size_t length = strnlen(name, sizeof world.party.champions[who].name);
        bool plain = length > 0;
        for (size_t i = 0; i < length && plain; ++i) plain = name[i] >= ' ' && name[i] <= '~';
        if (plain)
            std::snprintf(text, sizeof text, "ACTIVE CHAMPION: %.*s", (int)length, name);
        else
            std::snprintf(text, sizeof text, "ACTIVE CHAMPION: %d", (int)who + 1);
        return text;
    }
    // The runtime's own words for what the player did, in the player's.
    static const struct {
        const char *runtime, *player;
    } k_words[] = {
        {"VESKAR TICK", "THE PARTY WAITS"},     {"NO SOURCE ITEM", "NO ITEM CARRIED"},
        {"NO SELECTED SOURCE ITEM", "NO ITEM SELECTED"}, {"SOURCE ITEM SELECTED", "ITEM SELECTED"},
        {"NO SELECTED CHAMPION", "NO CHAMPION SELECTED"}, {"LEFT (ARROW)", "LEFT"},
        {"RIGHT (ARROW)", "RIGHT"},             {"FRONT OBJECT USED", "USED WHAT LIES AHEAD"},
    };
    for (const auto &w : k_words)
        if (std::strcmp(outcome, w.runtime) == 0) return w.player;
    return outcome;
}

}  // namespace

int m11_veskar_dungeon_active(const M11GameView *view) {
    return view && view->kind == M11_GAME_KIND_VESKAR && view->veskar.has_runtime &&
                   view->veskar.startup_state == M11_VESKAR_STATE_DUNGEON && view->veskar_in_dungeon &&
                   view->veskar_runtime.world
               ? 1
               : 0;
}

int m11_veskar_dungeon_handle_input(M11GameView *view, uint32_t token) {
    if (!m11_veskar_dungeon_active(view)) return 0;
    M11VeskarRuntime &r = view->veskar_runtime;
    // The result embeds an action receipt whose host message may point into
    // the receipt itself: it is applied where it was filled.
    auto result = std::make_unique<VeskarV1RuntimeResult>();
    veskar_v1_boot_runtime_handle_m12_input_with_inventory_slot(r.world, r.profile, token, r.selected_slot,
                                                                result.get());
    take_position(r, *result);
    note_world_hash(view);
    if ((result->picked_up || result->source_item_selected) && result->inventory_slot >= 0)
        r.selected_slot = result->inventory_slot;
    if (result->dropped || result->champion_changed) r.selected_slot = -1;
    if (result->outcome == VESKAR_RUNTIME_LEFT_DUNGEON) {
        r.selected_slot = -1;
        const int request = m11_veskar_apply_startup_action_host_receipt(view, &result->action);
        if (result->action.state_present) return request ? request : 1;
        // The world has already left the dungeon but the start-up flow would
        // not take the party back: rather than play on in a world that moved
        // on without it, the view goes back to the launcher with the reason
        // on the status line.
        std::fprintf(stderr, "glimmerak: veskar dungeon exit not taken back: %s\n",
                     result->action.detail[0] ? result->action.detail : view->status_message);
        return 2;
    }
    m11_set_status(view, result->kind, player_text(*r.world, *result));
    // A refused step still changes the status line the player reads.
    return result->outcome != 0 || result->handled ? 1 : 0;
}

int m11_veskar_dungeon_idle_tick(M11GameView *view) {
    if (!m11_veskar_dungeon_active(view)) return 0;
    M11VeskarRuntime &r = view->veskar_runtime;
    auto result = std::make_unique<VeskarV1RuntimeResult>();
    if (!veskar_v1_boot_runtime_handle_idle_tick(r.world, result.get())) return 0;
    take_position(r, *result);
    note_world_hash(view);
    return 1;
}
