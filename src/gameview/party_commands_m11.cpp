/*
 * Carries out party-level commands on an M11GameView: showing a champion's inventory, cycling the
 * leader, running one of the acting champion's three actions, and moving the party by stairs, pit
 * or teleporter. Champions are mostly looked up through party_member, which gives null for an
 * index that names nobody. An action takes two calls: M11_GameView_SetActingChampion stores the
 * index in view->acting_champion, then M11_GameView_TriggerActionRow turns a row into an action,
 * runs it and clears the index. The commands that move the party or change its leader write
 * view->world.party first, then refresh the carried loads and the stored world hash.
 */
#include "gameview/party_commands_m11.h"

#include <cstdio>
#include <cstring>

#include "gameview/tk1/action_cycle_m11.h"
#include "gameview/fmtowns_cd_audio_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "gameview/inventory_clicks_m11.h"
#include "gameview/tk1/non_melee_actions_m11.h"
#include "gameview/tk1/ornament_cache_m11.h"
#include "gameview/pipeline_tick_m11.h"
#include "gameview/rqz/rqz_actions_m11.h"
#include "gameview/rqz/rqz_bridge_m11.h"
#include "gameview/tk1/spell_panel_m11.h"
#include "gameview/compositor/status_queries_m11.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "shared/formats/tk1_fmtowns_tables.h"
#include "tk1/view/tk1_live_action_effects.h"
#include "tk1/rules/tk1_melee.h"
#include "tk1/rules/tk1_movement.h"
#include "tk1/world/tk1_movement_pipeline.h"
#include "tk1/view/tk1_music.h"
#include "tk1/world/tk1_tick.h"
#include "tk1/world/tk1_tick_records.h"
#include "tk1/world/tk1_world_snapshot.h"
#include "gameview/viewport_cell_m11.h"

// Indexed by action set, then by the row 0 to 2 that M11_GameView_TriggerActionRow is given, so
// the order inside a triple is the order the rows answer to. Set 8, for example, makes row 1
// action 41. Set 0 is not handed out, because the lookups below refuse any set under 1.
const uint8_t M11_ACTION_SET_ACTIONS[M11_ACTION_SET_COUNT][3] = {
    {255, 255, 255}, {27, 43, 35}, {6, 7, 8},     {0, 0, 0},       {0, 0, 0},
    {13, 255, 255},  {13, 20, 255}, {13, 23, 255}, {28, 41, 22},   {16, 2, 23},
    {2, 25, 20},     {17, 41, 34},  {42, 9, 28},   {13, 17, 2},    {16, 17, 15},
    {28, 17, 25},    {2, 25, 15},   {9, 2, 29},    {16, 29, 24},   {13, 15, 19},
    {13, 2, 25},     {2, 29, 19},   {13, 30, 31},  {13, 31, 25},   {42, 30, 255},
    {0, 0, 0},       {42, 9, 255},  {32, 255, 255}, {37, 33, 36},  {37, 33, 34},
    {17, 38, 21},    {13, 21, 34},  {36, 37, 41},  {13, 23, 39},   {13, 17, 40},
    {17, 36, 38},    {4, 255, 255}, {5, 255, 255}, {11, 255, 255}, {10, 255, 255},
    {42, 9, 255},    {1, 12, 255},  {42, 255, 255}, {6, 11, 255},
};

namespace {

// A range test: it holds only while the enumerators of this title stay contiguous between these
// two.
bool title_a_kind(const M11GameView *view) {
    return view->kind >= M11_GAME_KIND_TK1 && view->kind <= M11_GAME_KIND_TK1_DUNGEON_FILE;
}

// For these kinds the champion whose inventory is shown is kept apart from the leader, as a number
// from 1 with 0 for none. For the other kinds the leader is the champion shown.
bool shows_champion_ordinal(const M11GameView *view) {
    return title_a_kind(view) || view->kind == M11_GAME_KIND_RQZ;
}

// Either the kind or the game id is enough, so a view of another kind with the id "rqz" passes
// here while shows_champion_ordinal, which goes by kind alone, may still refuse it.
bool is_rqz(const M11GameView *view) {
    return view->kind == M11_GAME_KIND_RQZ || std::strcmp(view->game_id, "rqz") == 0;
}

// A champion of the party: 0-3, below the count and present.
const Tk1Champion *party_member(const M11GameView *view, int32_t index) {
    // The array size is tested beside champion_count, so a count above TK1_PARTY_SIZE cannot lead
    // past the array. A champion with no health left is still returned, so callers that need a
    // living one test health[0] themselves. The pointer leads into the live party and shows later
    // changes to it.
    const Tk1Party &party = view->world.party;
    if (index < 0 || index >= TK1_PARTY_SIZE || index >= party.champion_count) return nullptr;
    const Tk1Champion &c = party.champions[index];
    return c.present ? &c : nullptr;
}

void champion_name(const Tk1Champion &c, char *buffer, size_t size) {
    // The name in the record is a field of fixed width, so it is copied into a buffer one byte
    // longer and terminated there before it is formatted as a string.
    char name[TK1_CHAMPION_NAME_SIZE + 1];
    std::memcpy(name, c.name, TK1_CHAMPION_NAME_SIZE);
    name[TK1_CHAMPION_NAME_SIZE] = '\0';
    m11_format_champion_name(name, buffer, size);
}

void store_world_hash(M11GameView *view) {
    uint32_t hash = 0;
    // When the hash cannot be computed the previous value stays in place.
    if (F0891_ORCH_WorldHash_Compat(&view->world, &hash) == 1) view->world_hash = hash;
}

// The creature a melee tick struck and the damage it took: the first
// attack-outcome emission that reports damage names the group (argument 2)
// and the damage (argument 4). The world's other attack notices (a blocked
// blow) carry no damage; they and a tick without any leave no target (-1)
// and no damage.
struct MeleeTarget {
    int32_t target = -1;
    int32_t damage = 0;
};

MeleeTarget first_melee_hit(const M11GameView *view) {
    MeleeTarget struck;
    const Tk1TickResult &r = view->last_tick_result;
    // Capped so that an emission count above the limit does not carry the loop beyond it.
    const int32_t count = r.emission_count < kTk1TickMaxEmissions ? r.emission_count : kTk1TickMaxEmissions;
    for (int32_t i = 0; i < count; ++i) {
        const Tk1TickEmission &e = r.emissions[i];
        // A door closing in the same tick is no answer to the blow.
        if (e.kind != TK1_EMIT_ATTACK_OUTCOME || e.origin != TK1_EMIT_ORIGIN_RULE) continue;
        const int32_t damage = tk1_emission_blow_damage(e);
        if (damage > 0) {
            struck.target = static_cast<int32_t>(e.args[1]);
            struck.damage = damage;
        }
        break;
    }
    return struck;
}

void reset_eye_and_mouth(M11GameView *view) {
    view->object_description = 0;
    view->panel.eye_held = 0;
    view->eye_press_active = 0;
}

}  // namespace

// An ordinal of 3 gives index 2; an ordinal of 0 falls back on the leader. The result is -1 when
// the index found names no present champion, so any other result can be used on the party array
// directly.
int m11_inventory_champion_index(const M11GameView *view) {
    if (!view) return -1;
    int32_t index = view->world.party.leader;
    if (shows_champion_ordinal(view) && view->inventory_champion_ordinal > 0)
        index = view->inventory_champion_ordinal - 1;
    return party_member(view, index) ? index : -1;
}

// Returns 1 whenever the command was answered, which includes the "NO CHAMPION" message, and 0
// when it was ignored. Callers that need to know whether the inventory is now open must read
// view->inventory_open.
int m11_toggle_champion_inventory(M11GameView *view, int32_t index) {
    if (!view || view->mouth.active) return 0;
    // The Apple IIGS data adds refusals of its own: no toggle while a mirror candidate is pending,
    // while the eye is held, or for a champion without health. A missing champion is not refused
    // here but falls through to the message below.
    if (view->tk1_iigs.source) {
        if (view->mirror_candidate_pending || view->panel.eye_held) return 0;
        const Tk1Champion *c = party_member(view, index);
        if (c && c->health[0] == 0) return 0;
    }
    if (view->kind == M11_GAME_KIND_RQZ && view->rqz.has_runtime &&
        !m11_rqz_apply_boot_profile_mirror_receipt(view)) {
        m11_set_status(view, "INVENTORY", "NO CHAMPION");
        return 1;
    }
    // Looked up after the mirror receipt, so that the test sees the party as the receipt leaves
    // it.
    const Tk1Champion *champion = party_member(view, index);
    if (!champion) {
        m11_set_status(view, "INVENTORY", "NO CHAMPION");
        return 1;
    }
    // For this kind the command can only close: whatever was open is shut and the status line is
    // emptied.
    if (view->kind == M11_GAME_KIND_TK2) {
        view->inventory_open = 0;
        view->inventory_cursor = -1;
        m11_set_status(view, "", "");
        return 1;
    }
    // Has to be worked out before the ordinal or the leader is written below, since
    // m11_inventory_champion_index reads both. With champion 1 on show, index 1 closes the
    // inventory, while index 2 switches to that champion and leaves it open.
    const bool closing = view->inventory_open && m11_inventory_champion_index(view) == index;
    view->map_overlay_open = 0;
    // Title B's chest closes too: left open, it would show in the next
    // champion's inventory as if that champion held it.
    if (title_a_kind(view) || is_rqz(view)) TK1_V1_M11Runtime_CloseOpenChestPc34Compat(view);
    if (shows_champion_ordinal(view)) {
        // Index 2 is stored as 3, which keeps 0 free to mean that no inventory is shown.
        view->inventory_champion_ordinal = closing ? 0 : index + 1;
        reset_eye_and_mouth(view);
    } else {
        view->spell_panel_open = 0;
        // Without a separate ordinal the inventory follows the leader, so showing a champion's
        // inventory also makes that champion the leader.
        view->world.party.leader = index;
    }
    view->statistics_view = 0;
    if (closing) {
        m11_set_status(view, "INVENTORY", "CLOSED");
        view->inventory_open = 0;
        view->inventory_cursor = -1;
        return 1;
    }
    view->inventory_open = 1;
    view->inventory_cursor = 0;
    // Slot 20 is the action hand and 0xFFFF marks it as empty. An empty-handed champion's
    // inventory opens on the statistics; with something in hand the statistics view stays at the 0
    // set above.
    if (title_a_kind(view) && champion->slots[20] == 0xFFFF) view->statistics_view = 1;
    // Title B's inventory opens on its food and water panel, or on the
    // chest the champion's action hand holds, open.
    if (is_rqz(view)) {
        view->food_water_panel = 1;
        TK1_V1_M11Runtime_OpenActionHandChestPc34Compat(view);
    }
    m11_clear_v1_mouth_visual(view);
    m11_set_status(view, "INVENTORY", "CHAMPION READY");
    char name[16];
    champion_name(*champion, name, sizeof name);
    char heading[64];
    std::snprintf(heading, sizeof heading, "%s INVENTORY", name);
    m11_set_inspect_readoutf(view, heading, "%s CHAMPION INVENTORY TOGGLE",
                             is_rqz(view) ? "RQZ F1-F4" : "TK1 HUD");
    return 1;
}

// Returns the open state after the call, not whether anything changed. A pending mirror candidate
// is answered with 0 whatever the state is.
int M11_GameView_ToggleInventoryPanel(M11GameView *view) {
    if (!view) return 0;
    if (view->tk1_iigs.source) {
        if (view->mirror_candidate_pending) return 0;
        if (view->inventory_open) {
            // To close, the toggle must be given the champion now on show, because any other index
            // would switch to that champion instead. The index is therefore rebuilt here from the
            // ordinal, or from the leader when the ordinal is 0.
            int32_t index = view->world.party.leader;
            if (shows_champion_ordinal(view) && view->inventory_champion_ordinal > 0)
                index = view->inventory_champion_ordinal - 1;
            if (index >= 0 && index < TK1_PARTY_SIZE && index < view->world.party.champion_count) {
                m11_toggle_champion_inventory(view,
                                              view->world.party.champions[index].present ? index
                                                                                         : -1);
                return view->inventory_open;
            }
            // An index of -1 matches nobody, so the toggle only reports "NO CHAMPION" and the
            // inventory stays as it was.
            m11_toggle_champion_inventory(view, -1);
        } else {
            m11_toggle_champion_inventory(view, view->world.party.leader);
        }
        return view->inventory_open;
    }
    if (view->mouth.active) return view->inventory_open;
    if (view->kind == M11_GAME_KIND_TK2) {
        view->inventory_open = 0;
        return 0;
    }
    if (view->mirror_candidate_pending) return 0;
    // Flipped before the lines below, which read the new state to choose the ordinal, the cursor,
    // the panel and the status text.
    view->inventory_open = view->inventory_open ? 0 : 1;
    if (title_a_kind(view) || is_rqz(view)) TK1_V1_M11Runtime_CloseOpenChestPc34Compat(view);
    if (shows_champion_ordinal(view))
        view->inventory_champion_ordinal = view->inventory_open ? view->world.party.leader + 1 : 0;
    m11_clear_v1_mouth_visual(view);
    view->statistics_view = 0;
    if (view->inventory_open) view->inventory_cursor = 0;
    if (view->inventory_open && is_rqz(view)) view->food_water_panel = 1;
    // The toggle's own outcome, not the tick's before it.
    if (title_a_kind(view)) m11_set_status(view, "INVENTORY PANEL", view->inventory_open ? "OPENED" : "CLOSED");
    return view->inventory_open;
}

// Tries the four places after the leader, with the leader's own place last: from leader 2 the
// order is 3, 0, 1, 2. A lone champion is therefore chosen again and the call still succeeds. It
// returns 0 and leaves the leader alone when nobody qualifies.
int m11_cycle_active_champion(M11GameView *view) {
    if (!view || !view->started) return 0;
    Tk1Party &party = view->world.party;
    if (party.champion_count <= 0) return 0;
    int32_t leader = party.leader;
    // A leader that is out of range or absent counts as place 0, so the search begins at place 1
    // and the modulo below never sees a negative number.
    if (leader < 0 || leader > 3 || !party.champions[leader].present) leader = 0;
    int32_t chosen = -1;
    for (int step = 1; step <= 4 && chosen < 0; ++step) {
        const int32_t candidate = (leader + step) % 4;
        const Tk1Champion *c = party_member(view, candidate);
        if (!c) continue;
        // In this title a champion without health is passed over as leader; for the other kinds
        // being present is enough.
        if (title_a_kind(view) && c->health[0] == 0) continue;
        chosen = candidate;
    }
    if (chosen < 0) return 0;
    // Compared with the old leader, so this must stand before the assignment below. A newly chosen
    // leader turns to the party's direction, while one chosen again keeps the facing held before.
    if (title_a_kind(view) && chosen != party.leader)
        party.champions[chosen].facing = (uint8_t)party.direction;
    party.leader = chosen;
    // The keyboard has no caster tabs: while no rune is entered, the caster
    // is the champion the key put in front (each keeps his own rune line).
    if (title_a_kind(view) && view->spell_panel_open && m11_spell_rune_count(view) == 0)
        m11_tk1_spell_select_caster(view, chosen);
    m11_tk1_refresh_carried_loads(view);
    // Taken after the leader and facing are written, so that the stored hash belongs to the party
    // as it now stands.
    store_world_hash(view);
    char name[16];
    m11_get_active_champion_label(view, name, sizeof name);
    char heading[64];
    std::snprintf(heading, sizeof heading, "%s READY", name);
    m11_set_inspect_readout(
        view, heading,
        "SPACE ACTS, ENTER INSPECTS, CLICK CENTER TO COMMIT, TAB CYCLES THE FRONT CHAMPION");
    m11_set_status(view, "CHAMP", "ACTIVE CHAMPION READY");
    return 1;
}

// Samples a single viewport cell and walks the list of things on its square until a group turns
// up. A cell that cannot be sampled and a dungeon without loaded things both count as no group.
int m11_tk1_iigs_front_cell_has_group(const M11GameView *view) {
    if (!view || !view->tk1_iigs.source || !view->started) return 0;
    if (!tk1_world_things_loaded(&view->world)) return 0;
    M11ViewportCell cell;
    if (!m11_sample_viewport_cell(view, 1, 0, &cell) || !cell.sampled) return 0;
    const Tk1DungeonThings *things = view->world.dungeon_things;
    uint16_t thing = F0511_DUNGEON_GetSquareFirstThing_Compat(
        view->world.dungeon_header, things, view->world.party.map, cell.square_x, cell.square_y);
    // The walk ends at the end-of-list marker or after 128 things, so a list that loops back on
    // itself cannot hang the caller.
    for (int n = 0; n < 128 && thing < TK1_THING_END_OF_LIST; ++n) {
        if (tk1_thing_type(thing) == TK1_THING_GROUP) return 1;
        thing = F0512_DUNGEON_GetThingNext_Compat(things, thing);
    }
    return 0;
}

// Returns 1 only when the champion was stored. Most refusals leave an earlier choice standing, but
// a pending mirror candidate clears it.
int M11_GameView_SetActingChampion(M11GameView *view, int32_t index) {
    if (!view) return 0;
    if (view->mirror_candidate_pending) {
        view->acting_champion = -1;
        return 0;
    }
    const Tk1Champion *c = party_member(view, index);
    // The null test comes first because it also proves the index is in range before
    // action_disabled_ticks is read with it.
    if (!c || c->health[0] == 0 || view->action_disabled_ticks[index]) return 0;
    // Title B's hand is its runtime's: the view's mirror may lag a tick.
    const int32_t set = view->kind == M11_GAME_KIND_RQZ ? m11_rqz_action_hand_action_set(view, index)
                                                        : m11_resolve_action_set_for_champion(view, index);
    if (set < 1 || set >= M11_ACTION_SET_COUNT) return 0;
    view->acting_champion = index;
    return 1;
}

// Writes three bytes to out, and only when it returns 1; on 0 the buffer is untouched. The action
// hand is looked up again on each call, so a change of what the champion holds after being chosen
// changes the actions offered.
int M11_GameView_GetActingActionIndices(const M11GameView *view, uint8_t *out) {
    if (!view || !out || view->mirror_candidate_pending) return 0;
    // Shifted by one so that the cleared value -1 becomes 0 and fails the range test.
    const int32_t acting = view->acting_champion + 1;
    if (acting < 1 || acting > 4 || acting > view->world.party.champion_count) return 0;
    const Tk1Champion *c = party_member(view, acting - 1);
    if (!c || c->health[0] == 0) return 0;
    const uint16_t hand = c->slots[20];
    const int32_t set = view->kind == M11_GAME_KIND_RQZ
                            ? m11_rqz_action_hand_action_set(view, acting - 1)
                        : hand == 0xFFFF ? M11_ACTION_SET_EMPTY_HAND
                                         : m11_action_set_index_for_state_thing(view, hand);
    if (set < 1 || set >= M11_ACTION_SET_COUNT) return 0;
    std::memcpy(out, M11_ACTION_SET_ACTIONS[set], 3);
    return 1;
}

void M11_GameView_ClearActingChampion(M11GameView *view) {
    if (view) view->acting_champion = -1;
}

// Runs a chosen action in stages: the begin plan gives its cost, the melee or non-melee branch
// performs it, and the completion plan and experience award settle it. The result is the hit for
// melee, or whatever m11_perform_non_melee_action returned. A 0 can thus mean a refused action or
// one that ran and failed.
int M11_GameView_TriggerActionRow(M11GameView *view, int32_t row) {
    if (!view || row < 0 || row > 2 || !view->started) return 0;
    const int32_t acting = view->acting_champion + 1;
    if (acting < 1 || acting > 4 || acting > view->world.party.champion_count) return 0;
    const int32_t champion = acting - 1;
    const Tk1Champion *c = party_member(view, champion);
    if (!c || c->health[0] == 0) return 0;
    uint8_t indices[3];
    if (view->mirror_candidate_pending || view->action_disabled_ticks[champion] ||
        !M11_GameView_GetActingActionIndices(view, indices)) {
        // A champion who can no longer act loses the selection, whereas the plain range and health
        // refusals above leave view->acting_champion as it was.
        M11_GameView_ClearActingChampion(view);
        return 0;
    }
    const int32_t action = indices[row];
    // Picking an empty row does nothing and keeps the champion selected, so another row can still
    // be picked.
    if (action == M11_ACTION_ROW_EMPTY) return 0;
    char name[16];
    champion_name(*c, name, sizeof name);
    const char *shown = m11_action_name_for_state(view, action);
    if (shown && shown[0]) m11_log_event(view, 4, "T%u: %s: %s", view->world.tick, name, shown);
    // The plan is filled by the begin call and read throughout the rest: whether the action
    // strikes in melee, its stamina cost, its experience and how long the champion is disabled.
    Tk1V1ActionBeginPlan plan{};
    if (!m11_apply_action_begin_plan_f0407(view, champion, action, &plan)) {
        M11_GameView_ClearActingChampion(view);
        return 0;
    }
    m11_write_rqz_runtime_champion_vitals(view, champion);
    int32_t experience_in = plan.experience;
    // These starting values also serve when a melee outcome plan is refused: the action then
    // counts as not performed and keeps the disabled ticks of the begin plan.
    int32_t performed = 0, climb_failed = 0, hit_outcome = 0;
    int32_t disabled_ticks = plan.disabled_ticks;
    int result = 0;
    if (plan.melee_contact && view->kind == M11_GAME_KIND_RQZ) {
        // The return value is one above the target passed on: 0 becomes -1, which stands for no
        // target as in MeleeTarget, and 3 becomes target 2.
        const int32_t melee = m11_perform_rqz_melee_action(view, champion, action);
        const Tk1V1MeleeOutcomeInput input{action, plan.disabled_ticks, 0, melee - 1, 0, 0, 0};
        Tk1V1MeleeOutcomePlan outcome{};
        if (tk1_v1_melee_runtime_outcome_plan_f0407_f0231_pc34(&input, &outcome) && outcome.ok) {
            performed = outcome.hit;
            hit_outcome = outcome.halving;
            disabled_ticks = outcome.ticks;
            result = outcome.hit;
        }
    } else if (plan.melee_contact) {
        // The tick and the event count are read before the attack runs, because the effect below
        // is stamped with the tick of the blow and the door check looks at events from this count
        // onward.
        const uint32_t tick = view->world.tick;
        const uint32_t first_new_event = view->world.timeline.count;
        m11_apply_tick_with_attack_action(view, 16, "ATTACK", action, champion);
        // Reads view->last_tick_result, so it has to follow the attack tick before another tick
        // replaces that result.
        const MeleeTarget struck = first_melee_hit(view);
        int32_t door_result = 0;
        const int32_t door =
            m11_last_attack_tick_performed_closed_door_f0407(view, action, first_new_event, &door_result);
        // The door answer stands where a parry would: a blow that meets a
        // closed door counts as landed even without a creature struck.
        const Tk1V1MeleeOutcomeInput input{action, plan.disabled_ticks, struck.damage, struck.target, 0, 0, door};
        Tk1V1MeleeOutcomePlan outcome{};
        const bool planned =
            tk1_v1_melee_runtime_outcome_plan_f0407_f0231_pc34(&input, &outcome) && outcome.ok;
        // The HUD shows the damage of a landed blow and a plain message
        // otherwise.
        const Tk1V1LiveActionInput effect{struck.damage > 0 ? 1 : 2, champion, action, struck.damage,
                                          struck.target, 0, door, 1, tick};
        // The effect is materialized even when the outcome plan was refused; only the figures
        // handed to the completion plan depend on it.
        tk1_v1_live_action_effect_materialize_pc34(&view->live_action_effects, &effect, nullptr);
        if (planned) {
            performed = outcome.hit;
            hit_outcome = outcome.halving;
            disabled_ticks = outcome.ticks;
            result = outcome.hit;
        }
    } else {
        // The action receives experience_in and climb_failed by address, so both may differ
        // afterwards from what the begin plan gave; the completion plan takes them as they are
        // left here.
        result = m11_perform_non_melee_action(view, champion, action, name, &experience_in, &climb_failed);
        m11_write_rqz_runtime_champion_vitals(view, champion);
        // The action comes first and its tick second. If the endgame is active once the action is
        // done, no further tick is run.
        if (!view->endgame.active) m11_apply_tick_with_attack_action(view, 0, "ACTION", action, champion);
        performed = result ? 1 : 0;
    }
    int32_t experience = 0;
    // Fills in the experience that the award below pays out, so the two calls must stay in this
    // order.
    m11_apply_action_completion_plan_f0407(view, champion, action, performed, climb_failed, hit_outcome,
                                           plan.stamina_cost, experience_in, &experience, disabled_ticks);
    m11_write_rqz_runtime_champion_vitals(view, champion);
    m11_award_action_xp_f0407(view, champion, action, experience);
    M11_GameView_ClearActingChampion(view);
    return result;
}

// Returns 1 only once the party stands on the new level. Stairs without a valid destination are
// logged and leave the party in place.
int m11_try_stairs_transition(M11GameView *view) {
    if (!view || !view->started) return 0;
    Tk1World &world = view->world;
    const Tk1DungeonHeader *header = world.dungeon_header;
    if (!header || !header->maps) return 0;
    Tk1StairsTransition stairs;
    if (!F0705_MOVEMENT_ResolveStairsTransition_Compat(header, &world.party, &stairs)) return 0;
    if (!stairs.found || stairs.new_map < 0) {
        m11_log_event(view, 11, "T%u: STAIRS LEAD NOWHERE", world.tick);
        return 0;
    }
    // Kept because the party is written before the world is asked to change maps; a refusal puts
    // the whole record back.
    const Tk1Party saved = world.party;
    world.party.map = stairs.new_map;
    world.party.x = stairs.x;
    world.party.y = stairs.y;
    world.party.direction = stairs.direction;
    if (title_a_kind(view)) {
        if (!F0003_WORLD_TransitionPartyMap_Compat(&world, stairs.new_map)) {
            world.party = saved;
            return 0;
        }
        m11_tk1_wire_current_map_alcove_list(view, world.party.map);
    }
    // The new level's music: the original score's track for that map and,
    // on the FM Towns edition, its CD track.
    if (view->music_enabled) tk1_v1_f0742_set_map_track_pc34(&view->song, &view->music, stairs.new_map, nullptr);
    if (view->tk1_fmtowns_cdda_available) {
        // A track number below 1 means nothing to play, and a track that is already current is not
        // started over.
        const int32_t track = static_cast<int32_t>(tk1_v1_fmtowns_cd_track_for_map(stairs.new_map));
        if (track >= 1 && track != view->tk1_fmtowns_cdda_track) m11_tk1_dispatch_fmtowns_cdda(view, track);
    }
    std::memset(view->explored, 0, sizeof view->explored);
    const int32_t x = world.party.x, y = world.party.y;
    // One word per column and one bit per row: x 5, y 3 sets the value 8 in explored[5]. The range
    // test keeps both the index and the shift within 32.
    if (x >= 0 && x < 32 && y >= 0 && y < 32) view->explored[x] |= 1u << y;
    m11_tk1_refresh_carried_loads(view);
    store_world_hash(view);
    // Map indices count from 0 and the levels shown to the player from 1, so map 0 reads as level
    // 1.
    const int32_t level = stairs.new_map + 1;
    if (stairs.up) {
        m11_log_event(view, 11, "T%u: ASCENDED TO LEVEL %d", world.tick, level);
        m11_set_status(view, "STAIRS", "ASCENDED TO PREVIOUS LEVEL");
    } else {
        m11_log_event(view, 11, "T%u: DESCENDED TO LEVEL %d", world.tick, level);
        m11_set_status(view, "STAIRS", "DESCENDED TO NEXT LEVEL");
    }
    char heading[32];
    std::snprintf(heading, sizeof heading, "LEVEL %d", level);
    // Both stay 0 when the header does not list the destination map, which the readout then shows
    // as 0x0.
    int width = 0, height = 0;
    if (stairs.new_map < header->map_count) {
        width = header->maps[stairs.new_map].width;
        height = header->maps[stairs.new_map].height;
    }
    m11_set_inspect_readoutf(view, heading, "MAP %dx%d, ENTERED FROM STAIRS", width, height);
    // Only a warning: the party has already arrived, and the call still reports success.
    if (stairs.new_map < header->map_count &&
        (!header->map_squares || !header->map_squares[stairs.new_map].bytes))
        m11_log_event(view, 9, "T%u: WARNING: DEST MAP %d HAS NO TILE DATA", world.tick,
                      stairs.new_map);
    store_world_hash(view);
    return 1;
}

// Applies what the square just entered does to the party, such as a fall or a teleport. Returns 1
// only when the party was moved on.
int M11_GameView_CheckPostMoveTransitions(M11GameView *view) {
    if (!view || !view->started) return 0;
    Tk1World &world = view->world;
    const Tk1DungeonHeader *header = world.dungeon_header;
    if (!header || !header->maps) return 0;
    // The environment is resolved on a copy, so an answer that moves nobody leaves the real party
    // untouched. Only the destination and the fall damage are carried over.
    Tk1Party party = world.party;
    Tk1PostMoveEnvironment environment{};
    if (!F0704_MOVEMENT_ResolvePostMoveEnvironment_Compat(header, world.dungeon_things, &party, 0, &environment) ||
        !environment.moved)
        return 0;
    const Tk1Party saved = world.party;
    world.party.map = environment.map;
    world.party.x = environment.x;
    world.party.y = environment.y;
    world.party.direction = environment.direction;
    // A teleport within the level needs no change of active groups. Across levels the transition
    // stands before the fall damage, so a refusal restores the party without anyone having been
    // hurt.
    if (title_a_kind(view) && environment.map != saved.map) {
        // The world follows the party: its active groups are the new map's.
        if (F0003_WORLD_TransitionPartyMap_Compat(&world, environment.map) != 1) {
            world.party = saved;
            return 0;
        }
        m11_tk1_wire_current_map_alcove_list(view, environment.map);
    }
    if (environment.map != saved.map) {
        // A fall or a teleport to another level brings that level's music,
        // as the stairs do.
        if (view->music_enabled)
            tk1_v1_f0742_set_map_track_pc34(&view->song, &view->music, environment.map, nullptr);
        if (title_a_kind(view) && view->tk1_fmtowns_cdda_available) {
            const int32_t track = static_cast<int32_t>(tk1_v1_fmtowns_cd_track_for_map(environment.map));
            if (track >= 1 && track != view->tk1_fmtowns_cdda_track) m11_tk1_dispatch_fmtowns_cdda(view, track);
        }
    }
    for (int c = 0; c < TK1_PARTY_SIZE; ++c) {
        Tk1Champion &champion = world.party.champions[c];
        const int32_t damage = environment.fall_damage[c];
        if (!champion.present || damage <= 0) continue;
        // Compared before subtracting so that health stops at 0: 40 less 15 leaves 25, while 12
        // less 15 leaves 0 instead of wrapping to a huge unsigned value.
        champion.health[0] = static_cast<uint16_t>(champion.health[0] > damage ? champion.health[0] - damage : 0);
    }
    std::memset(view->explored, 0, sizeof view->explored);
    const int32_t x = world.party.x, y = world.party.y;
    if (x >= 0 && x < 32 && y >= 0 && y < 32) view->explored[x] |= 1u << y;
    m11_tk1_refresh_carried_loads(view);
    store_world_hash(view);
    const int32_t level = world.party.map + 1;
    char detail[M11_READOUT_DETAIL_SIZE];
    // Both readouts are written as they are, neither translated nor logged.
    if (environment.falls > 0) {
        // Falls are tested first, so a move that counts any fall is reported as a pit even if a
        // teleporter had a part in it.
        m11_log_event(view, 11, "T%u: FELL INTO PIT! LEVEL %d", world.tick, level);
        m11_set_status(view, "PIT", "FELL TO NEXT LEVEL");
        std::snprintf(view->readout_heading, sizeof view->readout_heading, "%s", "PIT FALL");
        std::snprintf(detail, sizeof detail, "DROPPED TO LEVEL %d, POSITION (%d,%d)", level, x, y);
    } else {
        m11_log_event(view, 4, "T%u: TELEPORTED TO MAP %d (%d,%d)", world.tick, world.party.map, x, y);
        m11_set_status(view, "TELEPORT", "PARTY TRANSPORTED");
        std::snprintf(view->readout_heading, sizeof view->readout_heading, "%s", "TELEPORTER");
        std::snprintf(detail, sizeof detail, "ARRIVED AT LEVEL %d, POSITION (%d,%d)", level, x, y);
    }
    std::snprintf(view->readout_detail, sizeof view->readout_detail, "%s", detail);
    return 1;
}

// Translates a menu token into a movement command, queues it and runs one pipeline tick. It
// returns 0 without running a tick when the token is no movement command or the queue has no room.
int m11_apply_tk1_v1_pipeline_tick(M11GameView *view, uint32_t token, const char *name) {
    if (!view || !view->started) return 0;
    const int32_t command = TK1_V1_Movement_CommandForGlimmerakMenuCodePc34Compat((int32_t)token);
    if (command == 0) return 0;
    if (!TK1_V1_MovementPipeline_EnqueueCommandPc34Compat(&view->pipeline, command, 0, 0)) {
        m11_set_status(view, name, "QUEUE FULL");
        return 0;
    }
    return m11_process_tk1_v1_pipeline_tick(view, name);
}
