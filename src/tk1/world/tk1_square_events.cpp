/*
 * Carries out timeline events that reach corridor and wall squares by walking the square's thing
 * list. Corridor events trigger group generators and change texts; wall events change texts,
 * evaluate sensors, fire launchers, schedule effects on other squares and can win the game. A
 * launcher first gets its objects, then publishes each projectile as one step that is rolled back
 * if any part fails. Decoded records, their stored bytes and the projectiles' timeline indexes
 * have to agree, so the code checks them before use or updates them together. Dispatchers return 1
 * when something was handled or changed.
 */
#include "tk1/world/tk1_square_events.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/world/tk1_experience_awards.h"
#include "tk1/world/tk1_projectile_bookkeeping.h"
#include "tk1/world/tk1_random.h"
#include "tk1/rules/tk1_sensor_eval.h"
#include "tk1/world/tk1_thing_chains.h"
#include "tk1/world/tk1_thing_mover.h"
#include "tk1/world/tk1_thing_pools.h"

namespace {

// Limits list walks, so that a list that loops back on itself cannot hang the tick.
constexpr int kWalkLimit = 64;
constexpr int32_t kSquareStateKind = 11;
constexpr int32_t kGeneratorKind = 12;
constexpr int32_t kStealSkill = 8;
constexpr int32_t kStealBaseSkill = 1;
constexpr int32_t kStealExperience = 300;
constexpr int32_t kStealLocalAction = 10;
constexpr int32_t kLauncherSourceA = 2;
constexpr int32_t kLauncherSourceB = -1;
constexpr int32_t kObjectAttackType = 3;

// The square's element type, or -1.
int square_type(const Tk1DungeonHeader *header, int32_t map, int32_t x, int32_t y,
                uint8_t *byte_out = nullptr) {
    uint8_t byte = 0;
    if (orch_read_square_byte_compat(header, map, x, y, &byte) != 1) return -1;
    if (byte_out) *byte_out = byte;
    // The element type is the top three bits of the square byte: 0x70 gives 3. Values above the
    // last known element are reported as -1, the same as a square that cannot be read.
    const int type = byte >> 5;
    return type <= TK1_ELEMENT_FAKEWALL ? type : -1;
}

// Compares a decoded text with its stored record. In the second word bit 0 is the visibility and
// the offset starts at bit 3, so 0x0029 means visible with offset 5.
bool text_agrees(const Tk1DungeonThings *t, int32_t index) {
    if (!t->text_strings || index < 0 || index >= t->text_string_count) return false;
    const uint8_t *raw = tk1_thing_stored_record(t, TK1_THING_TEXTSTRING, index);
    if (!raw) return false;
    const Tk1ThingTextString &s = t->text_strings[index];
    const uint16_t w1 = gk_le16(raw + 2);
    return s.link == gk_le16(raw) && s.visible == (w1 & 1) && s.text_offset == (w1 >> 3);
}

// Effect 0 shows, 1 hides and any other value toggles; the dispatchers admit 0 to 2, so there the
// toggle is effect 2.
int new_visibility(int effect, int current) {
    return effect == 0 ? 1 : effect == 1 ? 0 : (current ? 0 : 1);
}

bool sensor_valid(const Tk1DungeonThings *t, int32_t index) {
    return t->sensors && index >= 0 && index < t->sensor_count;
}

// The sensor data go back into both records (nine bits above the type).
void store_sensor_data(Tk1DungeonThings *t, int32_t index, int32_t data) {
    t->sensors[index].data = static_cast<uint16_t>(data & 0x1FF);
    if (uint8_t *raw = tk1_thing_stored_record(t, TK1_THING_SENSOR, index)) {
        // The low seven bits are the sensor type and must survive the write. Type 5 with data 3 is
        // stored as 0x0185.
        const uint16_t w1 = gk_le16(raw + 2);
        gk_put_le16(raw + 2, static_cast<uint16_t>((w1 & 0x7F) | ((data & 0x1FF) << 7)));
    }
}

// Frees a launcher's new object again: both links back to "free".
void free_new_object(Tk1DungeonThings *t, uint16_t thing) {
    // Lets callers pass a slot that was never filled: TK1_THING_NONE lies above 0xFFFD and is
    // ignored.
    if (thing > 0xFFFD) return;
    tk1_dungeon_set_thing_next(t, thing, TK1_THING_NONE);
}

struct LaunchCodes {
    int32_t subtype, poison_attack, attack_type;
};

// For the listed codes the subtype is the code's low byte, so 0xFF82 gives 130. 0xFF87 alone
// passes the attack on as poison, and an unlisted code falls back to subtype 128 with attack type
// 1.
LaunchCodes explosion_codes(uint16_t code, int32_t attack) {
    switch (code) {
    case 0xFF81: return {129, 0, 0};
    case 0xFF82: return {130, 0, 7};
    case 0xFF83: return {131, 0, 5};
    case 0xFF84: return {132, 0, 5};
    case 0xFF87: return {135, attack, 0};
    default: return {128, 0, 1};
    }
}

// Combines three sources: the plan gives position, direction and energies, the event gives the
// map, and the world gives the launch tick. Attack also serves as strength. For a magical launch
// the thing is an explosion code, for the others it is the object that flies.
Tk1ProjectileRequest launch_request(const Tk1World &w, const Tk1TimelineEvent &e,
                                    const Tk1LaunchedProjectile &p, bool magical) {
    Tk1ProjectileRequest r{};
    r.projectile_class = magical ? 1 : 0;
    if (magical) {
        const LaunchCodes c = explosion_codes(p.thing, p.attack);
        r.subtype = c.subtype;
        r.poison_attack = c.poison_attack;
        r.attack_type = c.attack_type;
    } else {
        r.attack_type = kObjectAttackType;
    }
    r.source_a = kLauncherSourceA;
    r.source_b = kLauncherSourceB;
    r.map = e.map;
    r.x = p.x;
    r.y = p.y;
    r.cell = p.cell;
    r.direction = p.direction;
    r.kinetic_energy = p.kinetic_energy;
    r.attack = p.attack;
    r.strength = p.attack;
    r.step_energy = p.step_energy;
    r.launch_tick = w.tick;
    r.associated_thing = p.thing;
    return r;
}

// The world's generator as a launch's random word: random(2).
int32_t draw_random_word(Tk1World *world) {
    // Gives 0 or 1 and advances the world's generator by one step, so an extra or missing call
    // would shift every later draw from it.
    return F0732_COMBAT_RngRandom_Compat(&world->random_state, 2);
}

}  // namespace

// Returns 1 when each decoded field equals its bits in the stored record; a sensor without a
// stored record counts as not bound.
int orch_f0245_sensor_source_bound_compat(const Tk1DungeonThings *things, int32_t sensor_index) {
    if (!things || !sensor_valid(things, sensor_index)) return 0;
    const uint8_t *raw = tk1_thing_stored_record(things, TK1_THING_SENSOR, sensor_index);
    if (!raw) return 0;
    const Tk1ThingSensor &s = things->sensors[sensor_index];
    // The last word is read in two ways, as a target and as a local action. For 0x1A50 the target
    // is x 3, y 9, cell 1, while the local action is 0xA50; both readings must match.
    const uint16_t w1 = gk_le16(raw + 2), w2 = gk_le16(raw + 4), w3 = gk_le16(raw + 6);
    return s.link == gk_le16(raw) && s.sensor_type == (w1 & 127) && s.data == (w1 >> 7) &&
                   s.once_only == ((w2 >> 2) & 1) && s.effect == ((w2 >> 3) & 3) &&
                   s.revert_effect == ((w2 >> 5) & 1) && s.audible == ((w2 >> 6) & 1) &&
                   s.value == ((w2 >> 7) & 15) && s.local_effect == ((w2 >> 11) & 1) &&
                   s.ornament == (w2 >> 12) && s.target_cell == ((w3 >> 4) & 3) &&
                   s.target_y == ((w3 >> 6) & 31) && s.target_x == (w3 >> 11) &&
                   s.local_action == (w3 & 0xFFF)
               ? 1
               : 0;
}

void orch_f0245_write_raw_text_visible_compat(Tk1DungeonThings *things, int32_t text_index,
                                              int visible) {
    uint8_t *raw = tk1_thing_stored_record(things, TK1_THING_TEXTSTRING, text_index);
    if (!raw) return;
    // Touches bit 0 alone, because the rest of the byte holds part of the text offset.
    raw[2] = static_cast<uint8_t>((raw[2] & 0xFE) | (visible ? 1 : 0));
}

// Checks the whole list before the dispatcher changes anything, so an event is either refused
// outright or runs over records that agree. Type 6 sensors and texts are compared with their
// stored form; other things are passed over.
int orch_f0245_preflight_corridor_owner_compat(const Tk1World *world, int32_t first_thing_index) {
    if (!tk1_world_things_loaded(world)) return 0;
    const Tk1DungeonThings *t = world->dungeon_things;
    if (!t->first_things || first_thing_index < 0 || first_thing_index >= t->first_thing_count)
        return 0;
    uint16_t thing = t->first_things[first_thing_index];
    for (int n = 0; n < kWalkLimit; ++n) {
        if (thing > 0xFFFD) return 1;
        const int type = tk1_thing_type(thing);
        const int32_t index = tk1_thing_index(thing);
        if (type == TK1_THING_SENSOR) {
            if (!sensor_valid(t, index)) return 0;
            if (t->sensors[index].sensor_type == 6 &&
                !orch_f0245_sensor_source_bound_compat(t, index))
                return 0;
        } else if (type == TK1_THING_TEXTSTRING && !text_agrees(t, index)) {
            return 0;
        }
        thing = orch_next_thing_compat(t, thing);
    }
    // A list of exactly 64 things still passes, since the link after the last one is the end mark.
    // A longer or cyclic list is refused.
    return thing > 0xFFFD ? 1 : 0;
}

// Needs a corridor square whose thing bit is set, and effects 0 to 2. The preflight also proves
// that the list entry and the sensor and text indexes used below are in range, which is why the
// walk does not test them again.
int orch_dispatch_corridor_event_f0245_compat(Tk1World *world, const Tk1TimelineEvent *event,
                                              Tk1TickResult *result) {
    if (!tk1_world_things_loaded(world) || !event || event->w7 < 0 || event->w7 > 2) return 0;
    const Tk1TimelineEvent &e = *event;
    uint8_t byte = 0;
    if (square_type(world->dungeon_header, e.map, e.x, e.y, &byte) != TK1_ELEMENT_CORRIDOR ||
        !(byte & TK1_SQUARE_THING_BIT))
        return 0;
    const int32_t entry = orch_square_first_thing_list_index_compat(world->dungeon_header, e.map, e.x, e.y);
    if (!orch_f0245_preflight_corridor_owner_compat(world, entry)) return 0;

    Tk1DungeonThings *t = world->dungeon_things;
    int handled = 0;
    uint16_t thing = t->first_things[entry];
    for (int n = 0; n < kWalkLimit && thing <= 0xFFFD; ++n) {
        // The generator may link a new group first on this square; the walk
        // goes on from the link read before the hand-off.
        const uint16_t next = orch_next_thing_compat(t, thing);
        const int type = tk1_thing_type(thing);
        const int32_t index = tk1_thing_index(thing);
        if (type == TK1_THING_SENSOR && t->sensors[index].sensor_type == 6) {
            // The trigger is a copy of the event, so the caller's event stays unchanged for the
            // rest of the list. The sensor travels in w10 counted from one: sensor 0 is passed as
            // 1.
            Tk1TimelineEvent trigger = e;
            trigger.kind = kGeneratorKind;
            trigger.w6 = 0;
            trigger.w10 = index + 1;
            if (orch_handle_group_generator_trigger_runtime_compat(world, &trigger, result) == 1)
                handled = 1;
        } else if (type == TK1_THING_TEXTSTRING) {
            Tk1ThingTextString &s = t->text_strings[index];
            const int was = s.visible;
            s.visible = static_cast<uint8_t>(new_visibility(e.w7, was));
            orch_f0245_write_raw_text_visible_compat(t, index, s.visible);
            // The text is announced when it goes from hidden to visible while the party stands on
            // this square. Showing a text that is already visible emits nothing.
            if (!was && s.visible && world->party.map == e.map && world->party.x == e.x &&
                world->party.y == e.y)
                emit(result, TK1_EMIT_DUNGEON_TEXT, static_cast<uint32_t>(s.text_offset),
                     static_cast<uint32_t>(e.map), static_cast<uint32_t>(e.x),
                     static_cast<uint32_t>(e.y));
            handled = 1;
        }
        thing = next;
    }
    return handled;
}

int orch_f0248_target_square_type_compat(const Tk1World *world, int32_t map, int32_t x, int32_t y) {
    return world ? square_type(world->dungeon_header, map, x, y) : -1;
}

// Turns a fired, non-local evaluation into a square event aimed at the sensor's target on the same
// map. Event types outside 6 to 10 and effects without a priority are refused, and nothing is
// scheduled for them.
int orch_f0248_schedule_remote_effect_compat(Tk1World *world, const Tk1TimelineEvent *event,
                                             const Tk1SensorEvaluation *evaluation) {
    if (!world || !event || !evaluation || !evaluation->fired || evaluation->local ||
        evaluation->event_type < 6 || evaluation->event_type > 10)
        return 0;
    int32_t priority = 0;
    if (!TK1_V1_F0268_EventPriority_Compat(
            evaluation->effect,
            world->dungeon_header && world->dungeon_header->event_priority ? 1 : 0, &priority))
        return 0;
    Tk1TimelineEvent remote{};
    remote.kind = kSquareStateKind;
    // The event fires at least one tick ahead: delays 0 and 1 both give the next tick, a delay of
    // 5 gives tick + 5.
    remote.fire_tick = world->tick + static_cast<uint32_t>(evaluation->delay > 1 ? evaluation->delay : 1);
    remote.map = event->map;
    remote.x = evaluation->target_x;
    remote.y = evaluation->target_y;
    remote.w5 = evaluation->target_cell;
    remote.w6 = evaluation->event_type;
    remote.w7 = evaluation->effect;
    remote.w10 = priority;
    return F0721_TIMELINE_Schedule_Compat(&world->timeline, &remote);
}

// The award goes to the party leader, whoever caused the event; without a present leader nothing
// is given. The cell is range-checked but does not influence who is rewarded.
int orch_f0248_award_steal_skill_xp_compat(Tk1World *world, int32_t event_cell,
                                           Tk1TickResult *result) {
    if (!world || event_cell < 0 || event_cell > 3) return 0;
    const int leader = world->party.leader;
    if (leader < 0 || leader > 3 || leader >= world->party.champion_count ||
        !world->party.champions[leader].present)
        return 0;
    const int32_t difficulty = orch_cmd_attack_map_difficulty_compat(world);
    if (orch_award_skill_experience_compat(world, leader, kStealSkill, kStealExperience, difficulty,
                                           result) < 0)
        return 0;
    // Copies the base skill's new total from the lifecycle slot into the party record, which would
    // otherwise keep the value from before the award.
    world->party.champions[leader].base_skill_experience[kStealBaseSkill] =
        world->lifecycle.slots[leader].skills[kStealBaseSkill].experience;
    emit(result, TK1_EMIT_EXPERIENCE, static_cast<uint32_t>(leader), kStealSkill,
         kStealExperience, 1);
    return 1;
}

int orch_f0248_allocate_new_launcher_object_compat(Tk1World *world, int32_t icon,
                                                   uint16_t *out_thing) {
    // Set before any other check, so after a failed call the caller holds a value that later
    // cleanup ignores.
    if (out_thing) *out_thing = TK1_THING_NONE;
    if (!tk1_world_things_loaded(world) || !out_thing) return 0;
    // Icons 4 to 7 stand for one object: icon 6 becomes 4 and yields kind 2.
    if (icon >= 4 && icon <= 7) icon = 4;
    int type = TK1_THING_WEAPON;
    int kind = -1;
    switch (icon) {
    case 4: kind = 2; break;
    case 32: kind = 8; break;
    case 51: kind = 27; break;
    case 52: kind = 28; break;
    case 54: kind = 30; break;
    case 55: kind = 31; break;
    case 56: kind = 32; break;
    case 128: type = TK1_THING_JUNK; kind = 25; break;
    default: return 0;
    }
    Tk1DungeonThings *t = world->dungeon_things;
    int32_t index = -1;
    if (type == TK1_THING_WEAPON) {
        // The search stops at the first weapon whose link marks it free, since a found index ends
        // the loop condition.
        for (int32_t i = 0; t->weapons && i < t->weapon_count && index < 0; ++i)
            if (t->weapons[i].link == TK1_THING_NONE) index = i;
        if (index < 0) return 0;
        t->weapons[index] = Tk1ThingWeapon{};
        // Replacing the free mark claims the record at once. A launcher that asks for two objects
        // in a row would otherwise get the same one twice.
        t->weapons[index].link = TK1_THING_END_OF_LIST;
        t->weapons[index].type = static_cast<uint8_t>(kind);
    } else {
        for (int32_t i = 0; t->junk && i < t->junk_count && index < 0; ++i)
            if (t->junk[i].link == TK1_THING_NONE) index = i;
        if (index < 0) return 0;
        t->junk[index] = Tk1ThingJunk{};
        // As with weapons, the end mark takes the record out of later searches.
        t->junk[index].link = TK1_THING_END_OF_LIST;
        t->junk[index].type = static_cast<uint8_t>(kind);
    }
    // A fresh object has no flag bits, so its whole second word is the kind.
    if (uint8_t *raw = tk1_thing_stored_record(t, type, index)) {
        gk_put_le16(raw, TK1_THING_END_OF_LIST);
        gk_put_le16(raw + 2, static_cast<uint16_t>(kind & 0x7F));
    }
    *out_thing = tk1_thing_make(type, index);
    return 1;
}

// Schedules a projectile's move and keeps each projectile's event_index pointing at its own event.
// Inserting an event moves the later ones up by one place, so the indexes of other projectiles
// have to follow, in the decoded and the stored records.
int orch_schedule_projectile_move_f0219_compat(Tk1World *world, int32_t projectile,
                                               const Tk1TimelineEvent *event) {
    if (!world || !event) return 0;
    if (!orch_projectile_move_schedule_admissible_f0219_compat(world, projectile, event)) return 0;
    Tk1Timeline &tl = world->timeline;
    // Finds the place the new event takes, behind those with the same tick. With fire ticks 10,
    // 12, 12, 15 and a new 12 the position is 3, and a projectile whose index was 3 moves to 4. It
    // is worked out before the insertion, while the count is still the old one.
    uint32_t position = tl.count;
    while (position > 0 && tl.events[position - 1].fire_tick > event->fire_tick) --position;
    if (F0721_TIMELINE_Schedule_Compat(&tl, event) != 1) return 0;

    Tk1DungeonThings *t = world->dungeon_things;
    // Without a decoded record for this projectile there is no index to maintain, and the
    // scheduled event alone counts as success.
    if (!t || !t->projectiles || projectile < 0 || projectile >= t->projectile_count) return 1;
    for (int32_t i = 0; i < t->projectile_count; ++i) {
        if (i == projectile) continue;
        uint16_t &index = t->projectiles[i].event_index;
        // Projectiles without an event, and those whose event lies before the insertion point,
        // keep their index.
        if (index == TK1_THING_NONE || index < position) continue;
        ++index;
        // The stored record follows, or the projectile's next check would
        // find its records disagreeing and refuse it for good.
        orch_write_raw_projectile_f0219_compat(t, i);
    }
    // This projectile was left out of the loop because its index is replaced, not shifted.
    t->projectiles[projectile].event_index = static_cast<uint16_t>(position);
    return orch_write_raw_projectile_f0219_compat(t, projectile) == 1 ? 1 : 0;
}

// Publishes one projectile in four places: the thing pool, the projectile list, the square's list
// and the timeline. The pool record is reserved first and the other steps follow; if one is
// refused, the earlier ones are undone and the caller gets 0 and slot -1.
int orch_f0248_publish_launcher_projectile_f0212_compat(Tk1World *world,
                                                        const Tk1ProjectileRequest *request,
                                                        int32_t *out_slot) {
    if (out_slot) *out_slot = -1;
    if (!tk1_world_things_loaded(world) || !request) return 0;
    Tk1V1ThingPoolReservation reservation{};
    if (!tk1_v1_c14_pool_reserve_pc34(world->dungeon_things, &reservation)) return 0;

    const Tk1ProjectileList saved_list = world->projectiles;
    const Tk1Timeline saved_timeline = world->timeline;
    // The common way out after the reservation. Returning without it would leave a reserved record
    // or a projectile that no event moves.
    auto fail = [&]() {
        world->projectiles = saved_list;
        world->timeline = saved_timeline;
        tk1_v1_c14_pool_rollback_pc34(&reservation);
        return 0;
    };
    int32_t slot = -1;
    Tk1TimelineEvent move{};
    if (!F0810_PROJECTILE_Create_Compat(request, &world->projectiles, &slot, &move)) return fail();
    // The list slot and the pool index must be the same number, because the move scheduler below
    // uses the slot to find the dungeon's projectile record.
    if (tk1_thing_index(reservation.thing) != slot) return fail();
    if (!tk1_v1_c14_pool_initialize_and_link_pc34(
            &reservation, world->dungeon_header, static_cast<uint16_t>(request->associated_thing),
            request->kinetic_energy, request->attack, slot, request->cell, request->map,
            request->x, request->y))
        return fail();
    // The scheduler refuses before changing anything, and the pool refused a
    // stored array shorter than the decoded one, so a 0 here changed nothing.
    if (orch_schedule_projectile_move_f0219_compat(world, slot, &move) != 1) return fail();
    if (out_slot) *out_slot = slot;
    return 1;
}

// Launches explosions, which need no object from the dungeon. The sensor responds when the event's
// cell is its own cell.
int orch_f0248_consume_explosion_launcher_compat(Tk1World *world, const Tk1TimelineEvent *event,
                                                 int32_t sensor_index, int32_t sensor_cell) {
    if (!tk1_world_things_loaded(world) || !event || !sensor_valid(world->dungeon_things, sensor_index) ||
        event->w5 != sensor_cell)
        return 0;
    const Tk1ThingSensor &sensor = world->dungeon_things->sensors[sensor_index];
    Tk1LauncherSource source{};
    source.new_objects[0] = source.new_objects[1] = TK1_THING_NONE;
    // Type 8 gets its random word before the evaluation; type 10 is evaluated with the word left
    // at 0 and costs no draw.
    if (sensor.sensor_type == 8) source.random_word = draw_random_word(world);
    Tk1LauncherPlan plan{};
    if (!F0730_SENSOR_EvaluateWallProjectileLauncherEvent_Compat(&sensor, event->w5, event->x,
                                                                 event->y, sensor_cell, &source,
                                                                 &plan) ||
        !plan.fired)
        return 0;
    // The once-only step comes before publishing, so a sensor that fired is spent even if no
    // projectile could be created.
    int changed = F0272_SENSOR_DisableOnceOnly_Compat(world, sensor_index);
    for (const Tk1LaunchedProjectile &p : plan.projectiles) {
        if (!p.present) continue;
        const Tk1ProjectileRequest request = launch_request(*world, *event, p, true);
        // Each projectile stands alone: if the second one fails, the first keeps flying.
        if (orch_f0248_publish_launcher_projectile_f0212_compat(world, &request, nullptr))
            changed = 1;
    }
    return changed;
}

// Launches objects that already lie on the launcher's square. It lists them, lets the evaluator
// choose, unlinks the chosen ones and only then publishes, so an object is not in the square's
// list and with a projectile at once.
int orch_f0248_consume_square_object_launcher_compat(Tk1World *world,
                                                     const Tk1TimelineEvent *event,
                                                     int32_t sensor_index, int32_t sensor_cell) {
    if (!tk1_world_things_loaded(world) || !event || !sensor_valid(world->dungeon_things, sensor_index) ||
        event->w5 != sensor_cell)
        return 0;
    uint8_t byte = 0;
    if (orch_read_square_byte_compat(world->dungeon_header, event->map, event->x, event->y,
                                     &byte) != 1 ||
        !(byte & TK1_SQUARE_THING_BIT))
        return 0;
    Tk1DungeonThings *t = world->dungeon_things;
    Tk1LauncherSource source{};
    source.new_objects[0] = source.new_objects[1] = TK1_THING_NONE;
    uint16_t thing = F0511_DUNGEON_GetSquareFirstThing_Compat(world->dungeon_header, t, event->map,
                                                              event->x, event->y);
    // The capacity of the source arrays ends this walk too, which also covers a cyclic list;
    // things beyond it are not offered to the evaluator.
    while (thing <= 0xFFFD && source.square_count < TK1_LAUNCHER_SQUARE_THING_CAPACITY) {
        source.square_things[source.square_count] = thing;
        source.square_types[source.square_count] = tk1_thing_type(thing);
        ++source.square_count;
        thing = orch_next_thing_compat(t, thing);
    }
    const Tk1ThingSensor &sensor = t->sensors[sensor_index];
    Tk1LauncherPlan plan{};
    auto evaluate = [&]() {
        return F0730_SENSOR_EvaluateWallProjectileLauncherEvent_Compat(
            &sensor, event->w5, event->x, event->y, sensor_cell, &source, &plan);
    };
    if (!evaluate()) return 0;
    // The first evaluation runs with random word 0 to learn whether a single projectile is
    // launched. Then one word is drawn and the plan is made again with it; a double launch costs
    // no draw.
    if (plan.fired && plan.single) {
        source.random_word = draw_random_word(world);
        if (!evaluate()) return 0;
    }
    if (!plan.fired) return 0;
    int changed = F0272_SENSOR_DisableOnceOnly_Compat(world, sensor_index);
    // Records the objects that really left the square. A planned object that could not be unlinked
    // stays out, and its projectile is skipped below.
    uint16_t taken[2] = {TK1_THING_NONE, TK1_THING_NONE};
    for (int i = 0; i < 2; ++i) {
        if (plan.taken[i] > 0xFFFD) continue;
        if (orch_unlink_thing_from_square_compat(world, event->map, event->x, event->y,
                                                 plan.taken[i]) == 1) {
            taken[i] = plan.taken[i];
            changed = 1;
        }
    }
    for (const Tk1LaunchedProjectile &p : plan.projectiles) {
        if (!p.present) continue;
        // Finds which taken object this projectile carries, since a plan entry's position need not
        // match the order in which objects were taken.
        int i = p.thing == taken[0] ? 0 : p.thing == taken[1] ? 1 : -1;
        if (i < 0) continue;  // its object could not be taken from the square
        const Tk1ProjectileRequest request = launch_request(*world, *event, p, false);
        if (orch_f0248_publish_launcher_projectile_f0212_compat(world, &request, nullptr)) {
            changed = 1;
            continue;
        }
        // A launch that cannot be published puts its object back on the
        // launcher's square (the wall keeps its sensor, so the square still
        // has a list) rather than leaving it in no list at all.
        F0514_DUNGEON_LinkThingToList_Compat(world->dungeon_header, t, taken[i],
                                             TK1_THING_END_OF_LIST, event->map, event->x,
                                             event->y);
    }
    return changed;
}

// Launches objects made for the occasion. They are allocated before the evaluation because the
// plan refers to them by thing, and those that end up without a projectile are freed at the end.
int orch_f0248_consume_new_object_launcher_compat(Tk1World *world, const Tk1TimelineEvent *event,
                                                  int32_t sensor_index, int32_t sensor_cell) {
    if (!tk1_world_things_loaded(world) || !event || !sensor_valid(world->dungeon_things, sensor_index) ||
        event->w5 != sensor_cell)
        return 0;
    Tk1DungeonThings *t = world->dungeon_things;
    const Tk1ThingSensor &sensor = t->sensors[sensor_index];
    Tk1LauncherSource source{};
    source.new_objects[0] = source.new_objects[1] = TK1_THING_NONE;
    // With no first object there is no launch, but a once-only sensor is still used up, and the
    // result tells whether that changed anything.
    if (!orch_f0248_allocate_new_launcher_object_compat(world, sensor.data, &source.new_objects[0]))
        return F0272_SENSOR_DisableOnceOnly_Compat(world, sensor_index);
    // Type 9 asks for a second object. If that fails the entry stays TK1_THING_NONE and the
    // evaluator sees just the first.
    if (sensor.sensor_type == 9)
        orch_f0248_allocate_new_launcher_object_compat(world, sensor.data, &source.new_objects[1]);

    Tk1LauncherPlan plan{};
    auto evaluate = [&]() {
        return F0730_SENSOR_EvaluateWallProjectileLauncherEvent_Compat(
            &sensor, event->w5, event->x, event->y, sensor_cell, &source, &plan);
    };
    int ok = evaluate();
    // As with objects taken from the square, a word is drawn when one projectile is to be
    // launched, and the plan is then made again.
    if (ok && plan.fired && plan.single) {
        source.random_word = draw_random_word(world);
        ok = evaluate();
    }
    int changed = 0;
    bool launched[2] = {false, false};
    if (ok && plan.fired) {
        changed = F0272_SENSOR_DisableOnceOnly_Compat(world, sensor_index);
        for (const Tk1LaunchedProjectile &p : plan.projectiles) {
            if (!p.present) continue;
            const Tk1ProjectileRequest request = launch_request(*world, *event, p, false);
            if (!orch_f0248_publish_launcher_projectile_f0212_compat(world, &request, nullptr))
                continue;
            changed = 1;
            // Marks the object as owned by its projectile, which keeps the cleanup below from
            // freeing it in flight.
            for (int i = 0; i < 2; ++i)
                if (source.new_objects[i] == p.thing) launched[i] = true;
        }
    }
    // An object made for a launch that did not happen is freed again.
    for (int i = 0; i < 2; ++i)
        if (!launched[i]) free_new_object(t, source.new_objects[i]);
    return changed;
}

// Visits each thing on a wall square and collects whether anything changed. Texts react in the
// event's own cell; for sensors the cell goes to the evaluators and launchers, which receive it
// with the event. Unlike the corridor walk there is no preflight, so indexes are tested along the
// way.
int orch_dispatch_wall_event_f0248_compat(Tk1World *world, const Tk1TimelineEvent *event,
                                          Tk1TickResult *result) {
    if (!tk1_world_things_loaded(world) || !event || event->w7 < 0 || event->w7 > 2) return 0;
    const Tk1TimelineEvent &e = *event;
    Tk1DungeonHeader *header = world->dungeon_header;
    Tk1DungeonThings *t = world->dungeon_things;
    if (square_type(header, e.map, e.x, e.y) != TK1_ELEMENT_WALL) return 0;
    uint16_t thing = F0511_DUNGEON_GetSquareFirstThing_Compat(header, t, e.map, e.x, e.y);
    if (thing > 0xFFFD) return 0;

    int changed = 0;
    int rotation = -1;
    for (int n = 0; n < kWalkLimit && thing <= 0xFFFD; ++n) {
        // A launcher may take things off this square; the walk goes on from
        // the link read before.
        const uint16_t next = orch_next_thing_compat(t, thing);
        const int type = tk1_thing_type(thing);
        const int32_t index = tk1_thing_index(thing);
        const int32_t cell = tk1_thing_cell(thing);
        if (type == TK1_THING_TEXTSTRING && cell == e.w5 && t->text_strings &&
            index < t->text_string_count) {
            // Only the decoded record changes here, as the title does: wall
            // texts are never checked against their stored form.
            Tk1ThingTextString &s = t->text_strings[index];
            s.visible = static_cast<uint8_t>(new_visibility(e.w7, s.visible));
            changed = 1;
        } else if (type == TK1_THING_SENSOR && sensor_valid(t, index)) {
            // Taken by value, so the decisions below rest on the sensor as it was on arrival, even
            // after its data have been stored or it has been disabled.
            const Tk1ThingSensor sensor = t->sensors[index];
            Tk1SensorEvaluation ev{};
            bool evaluated = false;
            switch (sensor.sensor_type) {
            case 5: {
                // The gate's evaluation needs the element type of its target square. A target that
                // cannot be read leaves the sensor unevaluated, with its data untouched.
                const int target = square_type(header, e.map, sensor.target_x, sensor.target_y);
                if (target < 0) break;
                evaluated = F0730_SENSOR_EvaluateWallAndOrGateEvent_Compat(
                                &sensor, e.w5, e.w7, target, e.x, e.y, &ev) == 1;
                break;
            }
            case 6:
                // The countdown receives the effect as 0 or 1: effect 0 stays 0, while 1 and 2
                // both become 1.
                evaluated = F0729_SENSOR_EvaluateWallCountdownEvent_Compat(
                                &sensor, e.w7 != 0 ? 1 : 0, e.x, e.y, e.w5, &ev) == 1;
                break;
            case 7:
            case 9:
                changed |= orch_f0248_consume_new_object_launcher_compat(world, &e, index, cell);
                break;
            case 8:
            case 10:
                changed |= orch_f0248_consume_explosion_launcher_compat(world, &e, index, cell);
                break;
            case 14:
            case 15:
                changed |= orch_f0248_consume_square_object_launcher_compat(world, &e, index, cell);
                break;
            case 18:
                // The evaluation's delay is not used: the game is won at once.
                if (F0731_SENSOR_EvaluateWallEndGameEvent_Compat(&sensor, &ev) == 1 && ev.fired &&
                    ev.end_game) {
                    world->game_won = 1;
                    changed = 1;
                }
                break;
            default: break;
            }
            if (evaluated) {
                // Data are stored whether or not the sensor fired, because a gate or countdown has
                // to remember its progress until the event that completes it.
                if (ev.changed) {
                    store_sensor_data(t, index, ev.new_data);
                    changed = 1;
                }
                if (ev.fired) {
                    if (sensor.once_only) changed |= F0272_SENSOR_DisableOnceOnly_Compat(world, index);
                    // A fired sensor takes one of three paths: local action 10 awards experience,
                    // another local action asks for a rotation, and the rest schedule an event on
                    // the target square.
                    if (ev.local && ev.local_action == kStealLocalAction) {
                        changed |= orch_f0248_award_steal_skill_xp_compat(world, e.w5, result);
                    } else if (ev.local) {
                        // Kept for later instead of being done here, since rotating the sensors
                        // relinks the list being walked. If several sensors ask, the last one
                        // decides.
                        rotation = ev.local_action;
                    } else if (orch_f0248_schedule_remote_effect_compat(world, &e, &ev) == 1) {
                        changed = 1;
                    }
                }
            }
        }
        thing = next;
    }
    // Runs once, after the walk has finished with the list. A rotation of -1 means that no sensor
    // asked for one.
    if (rotation >= 0 && F0271_SENSOR_ProcessRotation_Compat(world, e.map, e.x, e.y, e.w5, rotation))
        changed = 1;
    return changed;
}

// Judges the first door in the square's list by comparing it with its stored record. A square
// without a door, or a door without a stored record, gives 0.
int orch_f0245_f0248_door_source_bound_compat(const Tk1World *world, int32_t map, int32_t x,
                                              int32_t y) {
    if (!tk1_world_things_loaded(world)) return 0;
    const Tk1DungeonThings *t = world->dungeon_things;
    uint16_t thing = F0511_DUNGEON_GetSquareFirstThing_Compat(world->dungeon_header, t, map, x, y);
    for (int n = 0; n < kWalkLimit && thing <= 0xFFFD; ++n) {
        const int32_t index = tk1_thing_index(thing);
        if (tk1_thing_type(thing) == TK1_THING_DOOR && t->doors && index < t->door_count) {
            const uint8_t *raw = tk1_thing_stored_record(t, TK1_THING_DOOR, index);
            if (!raw) return 0;
            const Tk1ThingDoor &d = t->doors[index];
            // The third byte packs five fields: 0x65 means door_type 1, ornament 2, vertical 1,
            // button 1 and bit7 0. bit8 is the lowest bit of the byte after it.
            return d.link == gk_le16(raw) && d.door_type == (raw[2] & 1) &&
                           d.ornament == ((raw[2] >> 1) & 15) && d.vertical == ((raw[2] >> 5) & 1) &&
                           d.button == ((raw[2] >> 6) & 1) && d.bit7 == ((raw[2] >> 7) & 1) &&
                           d.bit8 == (raw[3] & 1)
                       ? 1
                       : 0;
        }
        thing = orch_next_thing_compat(t, thing);
    }
    return 0;
}
