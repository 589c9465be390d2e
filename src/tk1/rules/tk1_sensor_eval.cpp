/*
 * Evaluates floor and wall sensors and reports what should happen, without changing sensors,
 * champions or squares itself. The floor and wall list functions walk an enumeration, run a
 * per-sensor evaluator on each usable entry and collect the fired results with at most one
 * rotation request. Further functions handle events that reach a wall sensor later: countdowns,
 * gates, projectile launchers and the end of the game. Evaluators mostly return 1 when they could
 * judge the input, so callers must read the fired flag to learn whether the sensor acted. The
 * caller applies the result, including any new sensor data.
 */
#include "tk1/rules/tk1_sensor_eval.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "shared/media/asset_catalogue_m12.h"
#include "tk1/world/tk1_dungeon_access.h"

namespace {

// Ties a policy to a catalogue row name. The digest is looked up when a policy is resolved, so it
// is not repeated here and follows the catalogue.
struct PolicyRow {
    const char *version_id;
    Tk1SensorEditionPolicy policy;
};

// Edition policies by the catalogue row of the edition's graphics file; the
// digest is the catalogue's, so a file made for a test can stand in for one.
// Both Apple IIGS rows carry the same digest.
constexpr PolicyRow kPolicies[] = {
    {"pc34-en", {1, 1, 20, 0}},       {"pc34-multi", {1, 1, 20, 0}},     {"st10a-en", {0, 0, 0, 0}},
    {"st10b-en", {0, 0, 0, 0}},       {"st11-en", {0, 0, 0, 0}},         {"st12-en", {0, 0, 0, 0}},
    {"st12-de", {0, 0, 0, 0}},        {"st13-fr", {0, 0, 0, 0}},         {"amiga20-en", {0, 1, 20, 0}},
    {"amiga20-fr", {0, 1, 20, 0}},    {"amiga20-de", {0, 1, 20, 0}},     {"amiga-demo-en", {0, 1, 20, 0}},
    {"fmtowns-en", {0, 1, 20, 0}},    {"fmtowns-ja", {0, 1, 20, 0}},     {"amiga21-en", {0, 1, 21, 0}},
    {"amiga36-multi", {1, 1, 36, 1}}, {"iigs20-en", {1, 1, 34, 0}},
};

// Indexed by square type 0 to 6. Reach it through F0727, which turns any other index into -1
// instead of reading outside the table.
constexpr int kSquareTypeToEventType[7] = {6, 5, 9, 0, 10, 8, 7};
// Both step tables are indexed by a side from 0 to 3. Side 0 lowers y, side 1 raises x, side 2
// raises y and side 3 lowers x.
constexpr int32_t kStepX[4] = {0, 1, 0, -1};
constexpr int32_t kStepY[4] = {-1, 0, 1, 0};

// Effect 3 is not an action of its own. The evaluators turn it into 0 or 1 before the target words
// are filled in.
constexpr int kEffectHold = 3;
constexpr int kLocalActionExperience = 10;
// Bounds the walk along one chain, so links that form a loop still come to an end.
constexpr int kMaxChainThings = 64;
// Bounds how deep chests inside chests are followed, and with it the recursion.
constexpr int kMaxChestDepth = 16;
constexpr int kChestObjectType = 0x90;
constexpr int kExplosionThingBase = 0xFF80;
constexpr int kLauncherAttack = 100;

// Any value other than 0 or 1 comes out as a toggle. A hold effect of 3 must therefore be resolved
// first, or it would toggle the target instead of setting or clearing it.
int32_t action_for_effect(int effect) {
    switch (effect) {
    case 0: return TK1_SENSOR_ACTION_SET;
    case 1: return TK1_SENSOR_ACTION_CLEAR;
    default: return TK1_SENSOR_ACTION_TOGGLE;
    }
}

// The target words of a fired evaluation; a local sensor acts on the given
// square (when there is one) and asks for a rotation or an experience award.
void fill_target(const Tk1ThingSensor &s, int effect, bool with_square, int32_t x, int32_t y,
                 Tk1SensorEvaluation *e) {
    e->effect = effect;
    if (s.local_effect) {
        e->local = 1;
        e->local_action = s.local_action;
        // A local sensor has no remote cell. The -1 keeps it apart from the real cell 0.
        e->target_cell = -1;
        e->action_code = s.local_action == kLocalActionExperience ? TK1_SENSOR_ACTION_LOCAL_EXPERIENCE
                                                                   : TK1_SENSOR_ACTION_LOCAL;
        // Without a square the target coordinates keep the zeros from the clear, so a local result
        // from a wall click carries no position. The list function puts the square in the rotation
        // request instead.
        if (with_square) {
            e->target_x = x;
            e->target_y = y;
        }
    } else {
        e->target_x = s.target_x;
        e->target_y = s.target_y;
        e->target_cell = s.target_cell;
        e->action_code = action_for_effect(effect);
    }
}

// Fills a result for sensors judged directly on a floor step or a wall click. The audible flag is
// copied here but not in the dispatch for later events. The result must have been cleared
// beforehand, because unset fields are left as they are.
void fill_fired(const Tk1ThingSensor &s, int effect, bool with_square, int32_t x, int32_t y,
                Tk1SensorEvaluation *e) {
    e->fired = 1;
    e->audible = s.audible;
    e->delay = s.value;
    e->once_only = s.once_only;
    fill_target(s, effect, with_square, x, y, e);
}

// The effect dispatch's target: a remote sensor aims at its target cell with
// the wall event for square type 0, at cell 0 with the square type's event
// otherwise.
void fill_dispatch(const Tk1ThingSensor &s, int effect, int square_type_index, int32_t x, int32_t y,
                   Tk1SensorEvaluation *e) {
    // The fired flag is not set here. Callers set it themselves before they ask for the dispatch.
    e->delay = s.value;
    e->once_only = s.once_only;
    fill_target(s, effect, true, x, y, e);
    if (!s.local_effect) {
        e->square_type_index = square_type_index;
        e->event_type = F0727_SENSOR_SquareTypeToEventType_Compat(square_type_index);
        // Runs after the target words are filled and replaces the cell copied from the sensor. For
        // square type 0 the sensor's own cell stays in place.
        if (square_type_index != 0) e->target_cell = 0;
    }
}

// Every list starts with no evaluations and no rotation request. The -1 values keep an absent
// request from looking like one for square 0, 0.
void list_clear(Tk1SensorEvaluationList *out) {
    std::memset(out, 0, sizeof *out);
    out->rotation = Tk1SensorRotationRequest{0, -1, -1, -1, -1, -1};
}

// Both list functions index the sensor array with this entry, so the bounds test has to come
// first. Entries that fail are skipped without ending the walk.
bool entry_usable(const Tk1SensorEnumerationEntry &entry, int sensor_count) {
    return entry.present && entry.sensor_index >= 0 && entry.sensor_index < sensor_count;
}

// Leaves the top two bits out of the comparison, so 0x4012 and 0xC012 count as the same thing.
bool same_thing(uint16_t a, uint16_t b) { return (a & 0x3FFF) == (b & 0x3FFF); }

// A type supplied with the source wins when it is zero or more. A negative one means the type is
// taken from the thing value itself.
int launcher_thing_type(const Tk1LauncherSource &source, int i) {
    return source.square_types[i] >= 0 ? source.square_types[i] : tk1_thing_type(source.square_things[i]);
}

// An object of `kind` in the chain from `first`; chests are searched once
// each (`visited` has a bit per container record).
bool scan_chain(int32_t kind, const Tk1DungeonThings *things, uint16_t first, int depth,
                uint8_t *visited) {
    // Too great a depth counts as not found rather than as an error.
    if (depth > kMaxChestDepth) return false;
    uint16_t thing = first;
    // Values from TK1_THING_END_OF_LIST upwards end the chain, which also covers an empty one.
    // Each record index below is tested against its count before the record is read.
    for (int n = 0; n < kMaxChainThings && thing < TK1_THING_END_OF_LIST; ++n) {
        const int index = tk1_thing_index(thing);
        switch (tk1_thing_type(thing)) {
        case TK1_THING_WEAPON:
            if (index < things->weapon_count && things->weapons[index].type == kind) return true;
            break;
        case TK1_THING_ARMOUR:
            if (index < things->armour_count && things->armour[index].type == kind) return true;
            break;
        case TK1_THING_JUNK:
            if (index < things->junk_count && things->junk[index].type == kind) return true;
            break;
        case TK1_THING_POTION:
            if (index < things->potion_count && things->potions[index].type == kind) return true;
            break;
        case TK1_THING_SCROLL: {
            // A scroll is matched on the 16-bit little-endian word at offset 2 of its raw record,
            // whereas the four kinds above compare a decoded type field.
            const uint8_t *raw = tk1_v1_dungeon_get_thing_data_pc34(things, thing);
            if (raw && (int32_t)gk_le16(raw + 2) == kind) return true;
            break;
        }
        case TK1_THING_CONTAINER:
            // The visited bit for container 13 is bit 5 of byte 1. Containers other than chests
            // are not opened.
            if (index < things->container_count && !(visited[index >> 3] & (1u << (index & 7))) &&
                tk1_v1_dungeon_get_object_type_pc34(things, thing) == kChestObjectType) {
                // The bit is set before the descent. A chest whose contents lead back to itself is
                // then passed over the second time instead of being searched again.
                visited[index >> 3] |= (uint8_t)(1u << (index & 7));
                if (scan_chain(kind, things, things->containers[index].contents, depth + 1, visited))
                    return true;
            }
            break;
        default:
            break;
        }
        thing = F0512_DUNGEON_GetThingNext_Compat(things, thing);
    }
    return false;
}

}  // namespace

// Finds the policy whose catalogue digest equals the given one, and returns 1 on the first match.
// The output is zeroed before the digest is checked, so a null or unknown digest leaves an
// all-zero policy and returns 0. The comparison is exact, including letter case.
int TK1_V1_SensorEditionPolicy_ResolveGraphicsMd5_Compat(const char *md5,
                                                         Tk1SensorEditionPolicy *out) {
    if (out) *out = Tk1SensorEditionPolicy{0, 0, 0, 0};
    if (!md5 || !out) return 0;
    for (const PolicyRow &row : kPolicies) {
        const int32_t index = M12_Catalogue_FindVersionIndex("tk1", row.version_id);
        const M12AssetVersion *edition = M12_Catalogue_GetVersion("tk1", index);
        // A row may be absent from the catalogue or have no digest. Such rows are skipped, so they
        // can neither match nor be dereferenced.
        if (edition && edition->md5 && edition->md5[0] && std::strcmp(edition->md5, md5) == 0) {
            *out = row.policy;
            return 1;
        }
    }
    return 0;
}

// Gives effect 0 priority 1, effect 2 priority 2 and effect 1 priority 3. A disabled event is
// still valid input: it returns 1 with priority 0, while an effect outside 0 to 2 returns 0. A
// hold effect has to be resolved before this call.
int TK1_V1_F0268_EventPriority_Compat(int effect, int enabled, int32_t *out) {
    if (out) *out = 0;
    if (!out || effect < 0 || effect > 2) return 0;
    static constexpr int32_t kPriority[3] = {1, 3, 2};
    *out = enabled ? kPriority[effect] : 0;
    return 1;
}

int F0727_SENSOR_SquareTypeToEventType_Compat(int square_type) {
    return square_type >= 0 && square_type <= 6 ? kSquareTypeToEventType[square_type] : -1;
}

// Turns a hold effect into 0 on arrival and 1 on leaving, and passes other effects through. It
// takes no account of the sensor's revert flag, which the floor evaluator does for itself.
int F0728_SENSOR_ResolveHoldEffect_Compat(int effect, int arriving) {
    if (effect != kEffectHold) return effect;
    return arriving ? 0 : 1;
}

// Types 0 to 9 count as floor types. The return value only says that an answer was written; the
// answer itself is in out_floor.
int F0720_SENSOR_ClassifyFloorType_Compat(int type, int32_t *out_floor) {
    if (!out_floor) return 0;
    *out_floor = type >= 0 && type < 10 ? 1 : 0;
    return 1;
}

// Types 0 to 18 and the separate type 127 count as wall types. The low numbers are floor types as
// well, so a type number alone does not tell where a sensor lies.
int F0721_SENSOR_ClassifyWallType_Compat(int type, int32_t *out_wall) {
    if (!out_wall) return 0;
    *out_wall = (type >= 0 && type < 19) || type == 127 ? 1 : 0;
    return 1;
}

// Indexes and kinds are set to -1 because 0 can be a real index or kind. The other fields start at
// zero, which means not fired.
void tk1_sensor_evaluation_clear(Tk1SensorEvaluation *e) {
    if (!e) return;
    std::memset(e, 0, sizeof *e);
    e->sensor_index = -1;
    e->remove_hand_kind = -1;
    e->give_kind = -1;
    e->put_kind = -1;
    e->exchange_give_kind = -1;
    e->exchange_put_kind = -1;
}

// Each type sets two values: go says whether the sensor takes part at all, and trigger is the
// condition that is then weighed against the revert flag. A sensor that does not act still returns
// 1 with fired at 0.
int F0722_SENSOR_EvaluateFloor_Compat(const Tk1ThingSensor *sensor,
                                      const Tk1FloorSensorContext *context,
                                      Tk1SensorEvaluation *out) {
    tk1_sensor_evaluation_clear(out);
    if (!sensor || !context || !out) return 0;
    const Tk1FloorSensorContext &c = *context;
    const bool arriving = c.arriving != 0;
    const bool party = c.actor_kind == TK1_FLOOR_ACTOR_PARTY;
    const int32_t data = sensor->data;
    bool go = false;
    bool trigger = false;
    switch (sensor->sensor_type) {
    case 1:  // any thing
        // Only the first thing to come and the last to leave count. While the context reports a
        // party, object or group on the square, further movement does nothing.
        go = !c.party_present && !c.object_present && !c.group_present;
        trigger = arriving;
        break;
    case 2:  // party or creature
        // Actor kind 3 is shut out by its bare number, together with objects. Objects lying on the
        // square are not looked at here.
        go = c.actor_kind != TK1_FLOOR_ACTOR_OBJECT && c.actor_kind != 3 && !c.party_present &&
             !c.group_present;
        trigger = arriving;
        break;
    case 3:  // party, facing a given direction when the data says so
        // Data 0 accepts any direction but needs the context to report no party. Other data skips
        // that test and compares the direction plus one, so direction 2 matches data 3. A wrong
        // direction gives a false trigger, which still fires a sensor with the revert flag.
        go = party && c.champion_count != 0 && (data != 0 || !c.party_present);
        trigger = data != 0 ? arriving && c.party_direction + 1 == data : arriving;
        break;
    case 4:  // an object of the given kind, alone of its kind
        // Another object of the same kind blocks the sensor, but objects of other kinds do not.
        go = c.object_type == data && !c.same_type_present;
        trigger = arriving;
        break;
    case 5:  // party on stairs
        // With no policy bound the stairs sensor works; a bound policy can switch it off.
        go = (!c.policy_bound || c.policy_stairs) && party && c.square_type == TK1_ELEMENT_STAIRS;
        trigger = arriving;
        break;
    case 7:  // creature
        go = c.actor_kind == TK1_FLOOR_ACTOR_GROUP && !c.group_present;
        trigger = arriving;
        break;
    case 8:  // party possession
        go = party;
        // The answer is read from the context, so the possession search must be done before this
        // call. Arriving and leaving are treated alike.
        trigger = c.possession_found != 0;
        break;
    case 9:  // version check
        go = (!c.policy_bound || c.policy_version_flag) && party && arriving && !c.party_present;
        // A bound policy triggers when its version is negative or at least the sensor's data:
        // version 21 passes data 20 but not data 30. With no policy bound, data up to 20 passes.
        trigger = c.policy_bound ? c.policy_version < 0 || (uint32_t)c.policy_version >= (uint32_t)data
                                 : data <= 20;
        break;
    default:
        break;
    }
    // This comes before the revert flag is read, so reverting cannot make a sensor fire when its
    // type's conditions rule it out.
    if (!go) return 1;
    const bool revert = sensor->revert_effect != 0;
    int effect = sensor->effect;
    if (effect == kEffectHold) {
        // A hold sensor that gets this far always fires, and the trigger only picks the effect.
        // Without revert, arriving on a plate gives 0 and leaving it gives 1; with revert the two
        // are swapped.
        effect = trigger != revert ? 0 : 1;
    } else if (trigger == revert) {
        // An ordinary sensor fires only when trigger and revert differ. A plain plate stays quiet
        // on leaving, and a reverted one stays quiet on arrival.
        return 1;
    }
    fill_fired(*sensor, effect, true, c.x, c.y, out);
    return 1;
}

// Runs the entries in enumeration order and keeps that order in the list. A null sensor array is
// accepted when the count is 0, since no entry is usable then.
int F0725_SENSOR_ProcessFloorSquare_Compat(const Tk1SensorEnumeration *enumeration,
                                           int entry_count, const Tk1ThingSensor *sensors,
                                           int sensor_count, const Tk1FloorSensorContext *context,
                                           Tk1SensorEvaluationList *out) {
    if (!out) return 0;
    list_clear(out);
    if (!enumeration || !context || (!sensors && sensor_count > 0)) return 0;
    const int entries = entry_count < TK1_SENSOR_ENUMERATION_CAPACITY ? entry_count : TK1_SENSOR_ENUMERATION_CAPACITY;
    for (int i = 0; i < entries; ++i) {
        const Tk1SensorEnumerationEntry &entry = enumeration->entries[i];
        if (!entry_usable(entry, sensor_count)) continue;
        Tk1SensorEvaluation e;
        F0722_SENSOR_EvaluateFloor_Compat(&sensors[entry.sensor_index], context, &e);
        // Once the list is full, later sensors are dropped together with their rotation requests.
        if (!e.fired || out->count >= TK1_SENSOR_EVALUATION_CAPACITY) continue;
        e.sensor_index = entry.sensor_index;
        out->evaluations[out->count++] = e;
        // Experience awards are local too but ask for no rotation. There is room for one request,
        // so the last such sensor on the square wins.
        if (e.local && e.action_code == TK1_SENSOR_ACTION_LOCAL) {
            out->rotation.present = 1;
            out->rotation.value = e.local_action;
            out->rotation.x = context->x;
            out->rotation.y = context->y;
            // A floor request has no wall side, which tells it apart from one made by a wall
            // click.
            out->rotation.side = -1;
        }
    }
    return 1;
}

// Judges one wall sensor for a click. Like the floor evaluator it separates go from trigger, and
// it then lists the object moves that the click calls for. The context's remaining_on_side must be
// right for this very sensor; F0726 works it out.
int F0723_SENSOR_EvaluateWall_Compat(const Tk1ThingSensor *sensor,
                                     const Tk1WallSensorContext *context,
                                     Tk1SensorEvaluation *out) {
    tk1_sensor_evaluation_clear(out);
    if (!sensor || !context || !out) return 0;
    const Tk1WallSensorContext &c = *context;
    const int type = sensor->sensor_type;
    // The portrait sensor is handled ahead of the leader test, so it works even when the party has
    // no leader. Its effect is -1 because no square is acted on.
    if (type == 127) {
        out->fired = 1;
        out->action_code = TK1_SENSOR_ACTION_PORTRAIT;
        out->effect = -1;
        return 1;
    }
    if (c.leader < 0) return 1;
    const bool hand_empty = c.hand_empty != 0;
    const bool revert = sensor->revert_effect != 0;
    const bool last = c.remaining_on_side == 0;
    const bool matches = c.hand_kind == (int32_t)sensor->data;
    const bool hold = sensor->effect == kEffectHold;
    bool go = true;        // the type's own conditions
    bool trigger = false;  // fires when not a hold sensor
    int hold_effect = -1;  // set by types that do not follow the trigger
    switch (type) {
    case 1:
        // A click is the whole condition here, so the revert flag plays no part. A hold effect has
        // nothing to follow and rules the sensor out.
        go = !hold;
        trigger = true;
        break;
    case 2:
        // Without revert any object in the hand triggers, whatever its kind. With revert an empty
        // hand does.
        trigger = hand_empty == revert;
        break;
    case 3:
    case 4:
        trigger = matches != revert;
        break;
    case 11:
    case 17:
    case 12:
        // These types act only as the last sensor on their side, so one lying deeper in the stack
        // waits until it comes to the end.
        go = last;
        trigger = type == 12 ? hand_empty : matches != revert;
        break;
    case 13: {
        // Storage works both ways: an empty hand takes a stored object of the kind, and a matching
        // object goes in only while the wall has none. Any other pairing does nothing.
        const bool take = hand_empty && c.wall_holds_storage_kind;
        const bool store = !hand_empty && matches && !c.wall_holds_storage_kind;
        go = trigger = take || store;
        // A hold sensor follows the direction of the move, with 0 for taking out and 1 for putting
        // in.
        hold_effect = hand_empty ? 0 : 1;
        break;
    }
    case 16:
        go = trigger = last && matches && c.wall_holds_object;
        hold_effect = 0;
        break;
    default:
        go = false;
        break;
    }
    if (!go) return 1;
    int effect = sensor->effect;
    if (hold) {
        // Most types let the trigger pick between 0 and 1, so a hold sensor fires even on a false
        // trigger. Types 13 and 16 bring their own effect.
        effect = hold_effect >= 0 ? hold_effect : (trigger ? 0 : 1);
    } else if (!trigger) {
        return 1;
    }
    fill_fired(*sensor, effect, false, c.x, c.y, out);
    // A hold sensor that fired on a false trigger stops here. It sends its effect but must not
    // move any object.
    if (!trigger) return 1;
    switch (type) {
    case 4:
    case 11:
    case 17:
        // With the revert flag an empty hand can trigger these types, because it does not match
        // the data. Then there is nothing to remove.
        if (!hand_empty) {
            out->remove_hand_object = 1;
            out->remove_hand_kind = c.hand_kind;
        }
        if (type == 17) out->remove_sensor = 1;
        break;
    case 12:
        out->give_object = 1;
        out->give_kind = sensor->data;
        break;
    case 13:
        if (hand_empty) {
            out->give_object = 1;
            out->give_kind = sensor->data;
            out->take_from_wall = 1;
        } else {
            out->remove_hand_object = 1;
            out->remove_hand_kind = c.hand_kind;
            out->put_into_wall = 1;
            out->put_kind = sensor->data;
        }
        break;
    case 16:
        // The exchange puts the held object in the wall and gives the wall's first object to the
        // hand. Both kinds come from the context, because the sensor's data only says what must be
        // offered.
        out->remove_hand_object = 1;
        out->remove_hand_kind = c.hand_kind;
        out->exchange_give = 1;
        out->exchange_give_kind = c.first_object_kind;
        out->take_from_wall = 1;
        out->exchange_put = 1;
        out->exchange_put_kind = c.hand_kind;
        break;
    default:
        break;
    }
    return 1;
}

// Takes two passes because types such as 11 and 12 need to know whether they are last on their
// side. The first counts usable sensors per side, and the second counts down while evaluating.
// With three on the clicked side, they see 2, 1 and 0 remaining.
int F0726_SENSOR_ProcessWallClick_Compat(const Tk1SensorEnumeration *enumeration, int entry_count,
                                         const Tk1ThingSensor *sensors, int sensor_count,
                                         const Tk1WallSensorContext *context,
                                         Tk1SensorEvaluationList *out) {
    if (!out) return 0;
    list_clear(out);
    if (!enumeration || !context || (!sensors && sensor_count > 0)) return 0;
    const int entries = entry_count < TK1_SENSOR_ENUMERATION_CAPACITY ? entry_count : TK1_SENSOR_ENUMERATION_CAPACITY;
    int per_side[4] = {0, 0, 0, 0};
    for (int i = 0; i < entries; ++i) {
        const Tk1SensorEnumerationEntry &entry = enumeration->entries[i];
        if (entry_usable(entry, sensor_count)) ++per_side[entry.thing_cell & 3];
    }
    for (int i = 0; i < entries; ++i) {
        const Tk1SensorEnumerationEntry &entry = enumeration->entries[i];
        if (!entry_usable(entry, sensor_count)) continue;
        const int side = entry.thing_cell & 3;
        // The count drops before the evaluation, so it covers only the sensors that come after
        // this one.
        --per_side[side];
        if (side != context->clicked_side) continue;
        // The caller's context is read-only, so the remaining count goes into a copy.
        Tk1WallSensorContext c = *context;
        c.remaining_on_side = per_side[side];
        const Tk1ThingSensor &sensor = sensors[entry.sensor_index];
        Tk1SensorEvaluation e;
        F0723_SENSOR_EvaluateWall_Compat(&sensor, &c, &e);
        if (!e.fired || out->count >= TK1_SENSOR_EVALUATION_CAPACITY) continue;
        e.sensor_index = entry.sensor_index;
        out->evaluations[out->count++] = e;
        // Types 11 to 13 ask for a rotation whenever they fire, even when their effect is remote.
        const bool stores = sensor.sensor_type >= 11 && sensor.sensor_type <= 13;
        if ((e.local && e.action_code == TK1_SENSOR_ACTION_LOCAL) || stores) {
            out->rotation.present = 1;
            out->rotation.value = 2;
            out->rotation.x = context->x;
            out->rotation.y = context->y;
            out->rotation.side = side;
            // The number is taken after the count has grown, so it starts at one: the first
            // evaluation in the list is recorded as 1.
            if (stores) out->rotation.evaluation = out->count;
        }
    }
    return 1;
}

// Fires unconditionally, with the effect as given. The caller has already decided that the sensor
// acts and must pass a resolved effect, since 3 would come out as a toggle.
int F0724_SENSOR_ResolveEffectDispatch_Compat(const Tk1ThingSensor *sensor, int effect,
                                              int square_type_index, int32_t x, int32_t y,
                                              Tk1SensorEvaluation *out) {
    tk1_sensor_evaluation_clear(out);
    if (!sensor || !out) return 0;
    out->fired = 1;
    fill_dispatch(*sensor, effect, square_type_index, x, y, out);
    return 1;
}

// Counts a sensor's data up or down and fires when it reaches zero. The sensor is not written: the
// new value is handed back with a changed flag for the caller to store. Going down from 3 gives 2
// and stays quiet, while going down from 1 gives 0 and fires.
int F0729_SENSOR_EvaluateWallCountdownEvent_Compat(const Tk1ThingSensor *sensor, int decrement,
                                                   int32_t x, int32_t y, int32_t cell,
                                                   Tk1SensorEvaluation *out) {
    tk1_sensor_evaluation_clear(out);
    if (!sensor || !out) return 0;
    const int32_t data = sensor->data;
    out->old_data = data;
    out->new_data = data;
    // A count that has reached zero is spent. It neither fires again nor climbs back up.
    if (data == 0) return 1;
    // The nine data bits stop the count at 511.
    const int32_t value = decrement ? data - 1 : (data <= 510 ? data + 1 : data);
    // At 511 an upward step leaves the value alone, so changed stays 0.
    out->new_data = value;
    out->changed = value != data ? 1 : 0;
    int effect = sensor->effect;
    if (effect == kEffectHold) {
        // A hold countdown fires on each event while its data is not yet zero. Without revert it
        // sends 1 as long as the new count is above zero and 0 when it gets there; with revert the
        // two are swapped.
        effect = (sensor->revert_effect ? 0 : 1) ^ (value == 0 ? 1 : 0);
    } else if (value != 0) {
        return 1;
    }
    out->fired = 1;
    fill_dispatch(*sensor, effect, 0, x, y, out);
    // A local countdown acts on its own side of the wall.
    if (sensor->local_effect) out->target_cell = cell;
    return 1;
}

// Updates one of four gate inputs and compares all four with the wanted pattern. The low four data
// bits are the inputs and the next four the pattern. With data 0x31, effect 0 on bit 1 turns
// inputs 1 into 3, which equals pattern 3, so the gate opens and the new data is 0x33.
int F0730_SENSOR_EvaluateWallAndOrGateEvent_Compat(const Tk1ThingSensor *sensor, int bit,
                                                   int effect, int square_type_index, int32_t x,
                                                   int32_t y, Tk1SensorEvaluation *out) {
    tk1_sensor_evaluation_clear(out);
    if (!sensor || !out || bit < 0 || bit > 3) return 0;
    // Other sensor types are valid input but are left alone, with their data fields at zero.
    // Callers should not store new_data in that case.
    if (sensor->sensor_type != 5) return 1;
    const int32_t data = sensor->data;
    const int32_t inputs = data & 15;
    const int32_t pattern = (data >> 4) & 15;
    const int32_t mask = 1 << bit;
    int32_t now = inputs;
    switch (effect) {
    case 0: now |= mask; break;
    case 1: now &= ~mask; break;
    case 2: now ^= mask; break;
    default: break;
    }
    const bool open = now == pattern;
    const bool revert = sensor->revert_effect != 0;
    out->old_data = data;
    // Only the input bits are replaced. The pattern and any higher bits stay as they were.
    out->new_data = (data & ~15) | now;
    out->changed = out->new_data != data ? 1 : 0;
    out->bit_mask = mask;
    out->input_pattern = now;
    out->target_pattern = pattern;
    out->gate_open = open ? 1 : 0;
    int fired_effect = sensor->effect;
    if (fired_effect == kEffectHold) {
        // The test looks at the present state, not at a change of state. An event that leaves the
        // inputs as they were can therefore fire the sensor again.
        fired_effect = open == revert ? 1 : 0;
    } else if (open == revert) {
        return 1;
    }
    out->fired = 1;
    fill_dispatch(*sensor, fired_effect, square_type_index, x, y, out);
    return 1;
}

int F0731_SENSOR_EvaluateWallEndGameEvent_Compat(const Tk1ThingSensor *sensor,
                                                 Tk1SensorEvaluation *out) {
    tk1_sensor_evaluation_clear(out);
    if (!sensor || !out) return 0;
    out->fired = 1;
    out->action_code = TK1_SENSOR_ACTION_END_GAME;
    out->effect = -1;
    out->end_game = 1;
    // The sensor's value is scaled by 60, so 3 gives a delay of 180. The same number goes into the
    // general delay field.
    out->end_game_delay = sensor->value * 60;
    out->delay = out->end_game_delay;
    return 1;
}

// Picks the first fitting thing on the square for a launcher, in list order. Passing an earlier
// pick as skip finds a second, different one; TK1_THING_NONE skips nothing.
uint16_t F0730_SelectSquareProjectileThing_Compat(const Tk1LauncherSource *source, int32_t side,
                                                  uint16_t skip) {
    if (!source) return TK1_THING_NONE;
    const int count = source->square_count < TK1_LAUNCHER_SQUARE_THING_CAPACITY
                          ? source->square_count
                          : TK1_LAUNCHER_SQUARE_THING_CAPACITY;
    for (int i = 0; i < count; ++i) {
        const uint16_t thing = source->square_things[i];
        if (thing >= TK1_THING_END_OF_LIST || launcher_thing_type(*source, i) < TK1_THING_GROUP)
            continue;
        const int cell = tk1_thing_cell(thing);
        // Only the two cells along the launcher's side qualify: the side's own number and the
        // next, wrapping round. For side 3 those are cells 3 and 0.
        if (cell != (side & 3) && cell != ((side + 1) & 3)) continue;
        if (skip != TK1_THING_NONE && same_thing(thing, skip)) continue;
        return thing;
    }
    return TK1_THING_NONE;
}

// Plans a launch of one or two projectiles without moving anything. Types 8 and 10 make
// explosions, 7 and 9 use new objects from the source, and 14 and 15 use things on the square. In
// each pair the second type launches two. The return value is 1 even when nothing is launched.
int F0730_SENSOR_EvaluateWallProjectileLauncherEvent_Compat(const Tk1ThingSensor *sensor,
                                                            int32_t event_cell, int32_t x,
                                                            int32_t y, int32_t sensor_side,
                                                            const Tk1LauncherSource *source,
                                                            Tk1LauncherPlan *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    out->taken[0] = out->taken[1] = TK1_THING_NONE;
    if (!sensor) return 0;
    out->sensor_type = sensor->sensor_type;
    // An event aimed at another side leaves the plan unfired, with only the sensor type filled in.
    if (event_cell != sensor_side) return 1;
    const int side = sensor_side & 3;
    uint16_t things[2] = {TK1_THING_NONE, TK1_THING_NONE};
    switch (sensor->sensor_type) {
    case 8:
    case 10: {
        // The data is added to the base value, so data 7 gives thing 0xFF87.
        const uint16_t explosion = (uint16_t)(kExplosionThingBase + sensor->data);
        things[0] = explosion;
        if (sensor->sensor_type == 10) things[1] = explosion;
        break;
    }
    case 7:
    case 9:
        if (source) {
            things[0] = source->new_objects[0];
            // The second object is used only when there is a first, so a lone projectile always
            // sits in slot 0.
            if (sensor->sensor_type == 9 && things[0] != TK1_THING_NONE) things[1] = source->new_objects[1];
        }
        break;
    case 14:
    case 15:
        things[0] = F0730_SelectSquareProjectileThing_Compat(source, side, TK1_THING_NONE);
        if (sensor->sensor_type == 15 && things[0] != TK1_THING_NONE)
            things[1] = F0730_SelectSquareProjectileThing_Compat(source, side, things[0]);
        // Names the things picked from the square so that the caller can remove them. The other
        // launcher types leave both entries at TK1_THING_NONE.
        out->taken[0] = things[0];
        out->taken[1] = things[1];
        break;
    default:
        break;
    }
    if (things[0] == TK1_THING_NONE) return 1;
    const int count = things[1] == TK1_THING_NONE ? 1 : 2;
    out->fired = 1;
    out->once_only = sensor->once_only;
    out->single = count == 1 ? 1 : 0;
    // The side opposite the launcher's: side 1 gives cell 3.
    out->base_cell = side ^ 2;
    out->projectile_count = count;
    const int32_t random_word = source ? source->random_word : 0;
    for (int i = 0; i < count; ++i) {
        Tk1LaunchedProjectile &p = out->projectiles[i];
        p.present = 1;
        p.thing = things[i];
        // Projectiles start on the next square in the direction of flight, not on the launcher's
        // own.
        p.x = x + kStepX[side];
        p.y = y + kStepY[side];
        // A single projectile takes one of two neighbouring cells by the low random bit. A pair
        // fills both, so for side 1 they start in cells 3 and 0. With no source the random word is
        // 0 and a single one takes the base cell.
        p.cell = count == 1 ? (out->base_cell + (random_word & 1)) & 3 : (out->base_cell + i) & 3;
        p.direction = side;
        // One sensor field carries two numbers: the low byte is the kinetic energy and the rest
        // the step energy. For example, 0x0A64 gives 100 and 10.
        p.kinetic_energy = sensor->local_action & 0xFF;
        p.step_energy = sensor->local_action >> 8;
        p.attack = kLauncherAttack;
    }
    return 1;
}

int f0274_scan_things_for_type(int32_t kind, const Tk1DungeonThings *things, uint16_t first,
                               int depth) {
    if (!things || !things->loaded) return 0;
    // There is room for 1024 container indexes, so an index must stay below that. Each call starts
    // with a fresh set.
    uint8_t visited[1024 / 8] = {};
    return scan_chain(kind, things, first, depth < 0 ? 0 : depth, visited) ? 1 : 0;
}

// Searches the slots of living champions, chests included, and then perhaps the carried object.
// Returns 0 when the things are not loaded, so that case looks the same as not found.
int F0274_SENSOR_IsObjectInPartyPossession_Compat(int32_t kind,
                                                  const Tk1PartyPossessionContext *context) {
    if (!context || !context->things || !context->things->loaded) return 0;
    const int count = context->champion_count < TK1_PARTY_SIZE ? context->champion_count : TK1_PARTY_SIZE;
    bool action_hand_used = false;
    for (int i = 0; i < count; ++i) {
        // This stands before the alive test, so a dead champion's action hand counts as well.
        // Anything held there keeps the carried object out of the search below.
        if (context->slots[i][TK1_CHAMPION_SLOT_ACTION_HAND] < TK1_THING_END_OF_LIST) action_hand_used = true;
        if (!context->alive[i]) continue;
        for (int slot = 0; slot < TK1_CHAMPION_SLOT_COUNT; ++slot) {
            const uint16_t thing = context->slots[i][slot];
            if (thing < TK1_THING_END_OF_LIST && f0274_scan_things_for_type(kind, context->things, thing, 0))
                return 1;
        }
    }
    if (!action_hand_used && context->carried < TK1_THING_END_OF_LIST)
        return f0274_scan_things_for_type(kind, context->things, context->carried, 0);
    return 0;
}

// Turns a fired evaluation into the event to send to the target square. Unlike the evaluators it
// returns 0 when the sensor did not fire, with the output zeroed.
int F0732_SENSOR_ResolvePressurePlateActuatorDispatch_Compat(const Tk1ThingSensor *sensor,
                                                             const Tk1SensorEvaluation *fired,
                                                             int square_type_index,
                                                             Tk1PressurePlateDispatch *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!sensor || !fired || !fired->fired) return 0;
    // One bit per square type, in the same index order as the event table. Type 3 has no bit, and
    // an index out of range also gives 0.
    static constexpr int32_t kSquareTypeMask[7] = {8, 32, 2, 0, 1, 16, 4};
    out->dispatched = 1;
    out->target_x = sensor->target_x;
    out->target_y = sensor->target_y;
    out->target_cell = sensor->target_cell;
    out->square_type_index = square_type_index;
    out->event_type = F0727_SENSOR_SquareTypeToEventType_Compat(square_type_index);
    out->effect = fired->effect;
    // Shifts effects 0, 1 and 2 to 1, 2 and 3 and holds anything higher at 3.
    out->effect_order = fired->effect + 1 < 3 ? fired->effect + 1 : 3;
    out->delay = sensor->value;
    out->square_type_mask =
        square_type_index >= 0 && square_type_index <= 6 ? kSquareTypeMask[square_type_index] : 0;
    return 1;
}
