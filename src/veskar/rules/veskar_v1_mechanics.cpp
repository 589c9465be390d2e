// Title D's dungeon rules over the world record.
#include "veskar/rules/veskar_v1_mechanics.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "veskar/party/veskar_v1_champions.h"
#include "veskar/world/veskar_v1_creatures.h"
#include "veskar/formats/veskar_v1_track02_items.h"
#include "veskar/world/veskar_v1_world_names.h"
#include "veskar/world/veskar_v1_world_tick.h"

namespace {

// Directions run clockwise: 0 is y - 1, 1 is x + 1, 2 is y + 1 and 3 is x - 1. Facing, movement
// and click routing all share this numbering, so the tables cannot be reordered alone.
constexpr int kDx[4] = {0, 1, 0, -1};
constexpr int kDy[4] = {-1, 0, 1, 0};
// Bounds how many teleporters one chain may follow, and also sizes the list of visited targets in
// the query version.
constexpr int kHopLimit = 100;
constexpr int kKeyItem = 7;

bool dungeon_ok(int d) { return d >= 1 && d <= VESKAR_WORLD_DUNGEONS; }

// Dungeons count from 1 and levels from 0. Returns null for a bad number or a level that is not
// loaded, so callers can test the result instead of checking ranges first.
const VeskarV1LevelState *loaded(const VeskarV1World *w, int d, int l) {
    if (!dungeon_ok(d) || l < 0 || l >= VESKAR_WORLD_LEVELS || !w->level_loaded[d - 1][l]) return nullptr;
    return &w->levels[d - 1][l];
}

bool inside(const VeskarV1LevelState &s, int x, int y) { return x >= 0 && y >= 0 && x < s.width && y < s.height; }

// Chooses between two sets of rules. On a verified level the pit, altar, pool, alarm, trigger and
// key rules in these functions stand back, and moves rely on queued Track 02 events and the world
// tick. Any answer other than exactly 1 counts as not verified.
bool verified(const VeskarV1World *w) { return veskar_v1_world_source_level_verified(w) == 1; }

// The code of a square on any level of the current dungeon, as the world
// gives it for the current level.
int code_on(const VeskarV1World *w, int level, int x, int y) {
    // An unloaded level or a position outside the map gives 0, which the callers treat as
    // impassable.
    const VeskarV1LevelState *s = loaded(w, w->current_dungeon, level);
    if (!s || !inside(*s, x, y)) return 0;
    uint8_t effective = 0;
    // The top three bits of the raw square select this case, so 0xC5 qualifies because 0xC5 >> 5
    // is 6. Bit 2 of the effective tile then decides between 1, which can be walked on, and 11,
    // which veskar_v1_move_party blocks. If no runtime tile is supplied, the stored code is used.
    if ((s->raw_squares[y][x] >> 5) == 6 &&
        veskar_v1_world_track02_runtime_tile(w, w->current_dungeon, level, x, y, &effective))
        return effective & 4 ? 1 : 11;
    return s->squares[y][x];
}

// Being a template lets a const world yield a const object and a mutable world a mutable one. When
// several objects of the kind share a square, the first in array order is used. The level is a
// parameter because teleporter chains look at other levels.
template <typename W>
auto first_kind(W *w, int level, int x, int y, uint8_t kind) -> decltype(&w->objects[0]) {
    for (uint32_t i = 0; i < w->object_count; ++i) {
        auto &o = w->objects[i];
        if (o.kind == kind && o.dungeon == w->current_dungeon && o.level == level && o.x == x && o.y == y) return &o;
    }
    return nullptr;
}

// Separates the two teleporter forms: with this flag value_c packs a target position, without it
// value_c is the id of a linked object.
bool coordinate(const VeskarV1Object &o) { return (o.flags & VESKAR_OBJECT_COORD_TELEPORTER) != 0; }

bool item_thing_type(uint8_t t) { return (t >= 5 && t <= 8) || t == 10; }

// Returns null when the leader index does not name a current party member, so callers must test it
// before use.
VeskarV1Champion *leader(VeskarV1World *w) {
    if (w->party.leader < 0 || w->party.leader >= w->party.champion_count) return nullptr;
    return veskar_v1_party_getChampion(&w->party, w->party.leader);
}

// Caps the party loops at four entries, even if champion_count is larger.
int live_count(const VeskarV1World *w) { return w->party.champion_count < 4 ? w->party.champion_count : 4; }

// Damage can leave hp below zero, so it is set to exactly 0 here. veskar_v1_altar_of_vi_resurrect
// looks for alive 0 together with hp 0 and would pass over a champion left at -5.
void kill(VeskarV1World *w, int i, VeskarV1Champion &c) {
    c.hp = 0;
    c.alive = 0;
    veskar_v1_champion_die(w, i);
}

// Drops the events queued since the mark and clears their entries. The mark must be the event
// count taken before the first of them was queued.
void roll_back_events(VeskarV1World *w, uint32_t mark) {
    while (w->source_actuator_event_count > mark)
        w->source_actuator_events[--w->source_actuator_event_count] = VeskarV1SourceActuatorEvent{};
}

// The two party events of a move: the square left, then the square entered.
bool queue_move_events(VeskarV1World *w, int ox, int oy, int tx, int ty, int facing) {
    // Queues both events or neither. If the entering event is refused, the leaving event already
    // queued is taken back, so no half-finished move remains in the queue.
    const uint32_t mark = w->source_actuator_event_count;
    if (veskar_v1_world_queue_track02_party_events(w, w->current_level, ox, oy, 0, 1, facing) < 0 ||
        veskar_v1_world_queue_track02_party_events(w, w->current_level, tx, ty, 1, 0, facing) < 0) {
        roll_back_events(w, mark);
        return false;
    }
    return true;
}

// Ordinary step shared by several square types. Events are queued first, so a refusal returns
// before the party has moved. The code argument selects the square's effect; callers pass 1 when a
// door or an inactive teleporter should have none.
int plain_move(VeskarV1World *w, int tx, int ty, int d, int code) {
    if (!queue_move_events(w, w->party.x, w->party.y, tx, ty, w->party.facing)) return VESKAR_MOVE_BLOCKED;
    veskar_v1_party_place(w, tx, ty, d);
    if (code == 10) veskar_v1_pool_use(w, tx, ty);
    else if (code == 9) veskar_v1_trigger_activate(w, tx, ty);
    else if (code == 6) veskar_v1_alarm_trigger(w, tx, ty);
    const VeskarV1Object *o = veskar_v1_object_at_in_dungeon(w, w->current_dungeon, w->current_level, tx, ty);
    if (o && o->kind == 11) veskar_v1_altar_of_vi_resurrect(w, tx, ty);
    // The object is looked up again after the altar has acted, so the sound test uses the world as
    // it now stands.
    o = veskar_v1_object_at_in_dungeon(w, w->current_dungeon, w->current_level, tx, ty);
    if (o && o->kind == 17) veskar_v1_play_sound(o->value_a);
    // Upkeep comes last, once the party stands on the new square and the square has had its
    // effect; a pool therefore refills the champions before this move's drain.
    veskar_v1_apply_post_move_effects(w);
    return VESKAR_MOVE_MOVED;
}

// Whether the Track 02 source location of a door names a verified level:
// such a door moves only through the disc's own events.
bool track02_door(const VeskarV1World *w, const VeskarV1Object &door) {
    if (!door.from_track02 || door.thing_type != 0 || door.data_length != 4) return false;
    // The fields on the door itself are not enough: a matching record must exist in the source
    // list. The level that counts is the one the door came from, not the one the party is on.
    if (!veskar_v1_source_item_occurrence_exists(w, &door)) return false;
    const VeskarV1LevelState *s = loaded(w, door.source_dungeon, door.source_level);
    return s && s->source_verified;
}

}  // namespace

int veskar_v1_source_level_requires_item_provenance(const VeskarV1World *w) { return w && verified(w) ? 1 : 0; }

// Finds the item id in order of preference: a positive value_b is the id itself, a negative one
// means that the id follows from the kind, and zero falls through to confirmed item records, which
// share one common mark. A result of 0 means the object is not an item.
int object_item_id(const VeskarV1Object *o) {
    if (!o) return 0;
    static const int kKindIds[6] = {1, 4, 5, 7, 9, 10};
    if (o->value_b > 0) return o->value_b;
    // Kinds 5 to 10 index the table from 0, so kind 8 reads entry 3 and yields 7, the id that
    // opens locked doors.
    if (o->value_b < 0) return o->kind >= 5 && o->kind <= 10 ? kKindIds[o->kind - 5] : 0;
    if (item_thing_type(o->thing_type) && o->thing_id && o->confirmed) return VESKAR_ITEM_SOURCE_MARK;
    return 0;
}

// Checks that the object still equals an entry of the source list in its identifiers, type, cell
// and raw data. An object from Track 02 must match its full source position; any other is compared
// by dungeon and level only, so its square may differ.
int veskar_v1_source_item_occurrence_exists(const VeskarV1World *w, const VeskarV1Object *o) {
    // The length limit also protects the memcmp below, which reads that many bytes from both
    // records.
    if (!w || !o || o->data_length < 1 || o->data_length > 16) return 0;
    for (uint32_t i = 0; i < w->source_object_count; ++i) {
        const VeskarV1SourceObject &s = w->source_objects[i];
        const bool place = o->from_track02 ? (s.dungeon == o->source_dungeon && s.level == o->source_level &&
                                              s.x == o->source_x && s.y == o->source_y)
                                           : (s.dungeon == o->dungeon && s.level == o->level);
        if (place && s.thing_id == o->thing_id && s.next_thing == o->next_thing && s.thing_index == o->thing_index &&
            s.thing_type == o->thing_type && s.cell == o->cell && s.data_length == o->data_length &&
            std::memcmp(s.data, o->data, o->data_length) == 0)
            return 1;
    }
    return 0;
}

// Decodes the raw record again and compares the result with the object's separate fields, so an
// object whose fields and data disagree is rejected. Each failed step returns 0.
int veskar_v1_source_item_record_matches_object(const VeskarV1World *w, const VeskarV1Object *o) {
    if (!w || !o || !item_thing_type(o->thing_type) || o->data_length == 0 || o->data_length > 16) return 0;
    VeskarV1Track02Item item;
    if (!veskar_v1_track02_item_record_decode(o->thing_type, o->data, o->data_length, &item) ||
        item.next_thing != o->next_thing || !o->confirmed)
        return 0;
    // Each item type must carry its own class marker; type 8 takes the final 0x82 of this chain
    // together with type 7.
    const int marker = o->thing_type == 5 ? 0x80 : o->thing_type == 6 ? 0x81 : o->thing_type == 10 ? 0x0A : 0x82;
    if (o->class_marker != marker) return 0;
    const uint8_t *property = nullptr;
    size_t length = 0;
    // The property must be exactly six bytes, read as a little-endian signed 32-bit value followed
    // by a signed 16-bit one. The casts matter for negative values, which would not compare equal
    // as unsigned numbers.
    if (veskar_v1_world_object_item_property_raw(w, o, &property, &length) != 1 || length != 6 || !property ||
        (int32_t)gk_le32(property) != o->property_a || (int16_t)gk_le16(property + 4) != o->property_b)
        return 0;
    // The decoded record's bytes after its first word, as the original lays
    // them out: one byte a field, the 10-bit word of type 7 as two.
    uint8_t d[8] = {};
    // Filling starts at index 1, so d[1] holds the first field and d[0] stays zero. For type 7 a
    // first field of 0x2A5 becomes 0xA5 in d[1] and 0x02 in d[2], and the comparison below joins
    // them again. The test on n keeps writes within eight bytes.
    int n = 1;
    for (int f = 0; f < item.field_count && n < 8; ++f) {
        if (o->thing_type == 7 && f == 0) {
            d[n++] = (uint8_t)item.fields[0];
            if (n < 8) d[n++] = (uint8_t)(item.fields[0] >> 8);
        } else {
            d[n++] = (uint8_t)item.fields[f];
        }
    }
    const uint8_t *b = o->attributes;
    // The order of the attribute bytes differs by type, so each case has its own mapping.
    // Attribute 0 is compared in all of them, but its position in the record varies, for instance
    // d[4] for type 7 and d[1] for type 5.
    switch (o->thing_type) {
    case 5: return d[1] == b[0] && d[2] == b[1] && d[3] == b[2] && d[4] == b[4] && d[5] == (uint8_t)o->value_a && d[6] == b[3];
    case 6: return d[1] == b[0] && d[2] == b[1] && d[3] == b[2] && d[4] == b[6] && d[5] == b[3];
    case 7: return d[4] == b[0] && d[3] == b[5] && (uint16_t)(d[1] | (d[2] << 8)) == (uint16_t)o->value16;
    case 8: return d[2] == b[0] && d[1] == b[7] && d[4] == b[1];
    default: return d[1] == b[0] && d[2] == b[1];  // 10
    }
}

// Returns 0 when the door is open afterwards and -1 when there is no door or it refuses. Opening
// sets state 4; states 1 to 5 all count as open.
int veskar_v1_door_open(VeskarV1World *w, int x, int y) {
    if (!w) return -1;
    VeskarV1Object *door = first_kind(w, w->current_level, x, y, 2);
    if (!door) return -1;
    // This test stands before the Track 02 test, so asking for an already open door succeeds even
    // when its movement belongs to the disc's events.
    if (door->state >= 1 && door->state <= 5) return 0;
    if (track02_door(w, *door)) return -1;
    // A state-6 door turns into a flag-locked one the first time someone
    // tries it, and stays so when the try fails.
    if (door->state == 6) door->flags |= 1u;
    // This bit refuses the door outright, and no key helps. It is tested before the lock so that
    // the key search is not reached.
    if (door->flags & 4u) return -1;
    if (door->flags & 1u) {
        // The key rule applies off verified levels only. Just the leader's slots are searched, and
        // the key stays in its slot. Once the lock bit is cleared, closing the door does not set
        // it again.
        if (verified(w)) return -1;
        const VeskarV1Champion *c = leader(w);
        bool key = false;
        for (int s = 0; c && s < VESKAR_CHAMPION_SLOTS && !key; ++s) key = c->inventory[s] == kKeyItem;
        if (!key) return -1;
        door->flags &= ~1u;
    }
    door->state = 4;
    veskar_v1_play_sound(7);
    return 0;
}

// State 5 counts as open for walking through but refuses to close. An already closed door returns
// 0 and sounds again.
int veskar_v1_door_close(VeskarV1World *w, int x, int y) {
    if (!w) return -1;
    VeskarV1Object *door = first_kind(w, w->current_level, x, y, 2);
    if (!door || door->state == 5 || track02_door(w, *door)) return -1;
    door->state = 0;
    veskar_v1_play_sound(8);
    return 0;
}

// Uses the same range of states that veskar_v1_move_party demands of a door, so the two must be
// kept in step.
int veskar_v1_door_is_open(VeskarV1World *w, int x, int y) {
    const VeskarV1Object *door = w ? first_kind(w, w->current_level, x, y, 2) : nullptr;
    return door && door->state >= 1 && door->state <= 5 ? 1 : 0;
}

int veskar_v1_door_is_locked(VeskarV1World *w, int x, int y) {
    const VeskarV1Object *door = w ? first_kind(w, w->current_level, x, y, 2) : nullptr;
    return door && (door->state == 6 || (door->flags & 1u)) ? 1 : 0;
}

// Accepts the key item alone, and not on verified levels. A square without a door passes through
// here and gets its -1 from veskar_v1_door_open.
int veskar_v1_door_unlock_with_key(VeskarV1World *w, int x, int y, int item_id) {
    if (!w || item_id != kKeyItem || verified(w)) return -1;
    VeskarV1Object *door = first_kind(w, w->current_level, x, y, 2);
    if (door) door->flags &= ~1u;
    return veskar_v1_door_open(w, x, y);
}

// Returns 1 only when the party falls. A nonzero pit_guard gives 0, and veskar_v1_move_party then
// treats the square as an ordinary step.
int veskar_v1_pit_check_and_trigger(VeskarV1World *w, int x, int y) {
    if (!w || veskar_v1_world_get_square(w, x, y) != 2 || verified(w) || w->party.pit_guard != 0) return 0;
    if (VeskarV1Champion *c = leader(w); c && c->alive) {
        // Only a living leader is hurt, by 30 when status bit 3 is set and by 20 otherwise. With
        // 25 hp and the bit set the result is -5, so the leader dies and hp is put to 0. Stamina
        // below 5 is left as it is.
        c->hp = (int16_t)(c->hp - ((c->status & 8) ? 30 : 20));
        if (c->hp <= 0) kill(w, w->party.leader, *c);
        if (c->stamina >= 5) c->stamina = (int16_t)(c->stamina - 5);
    }
    veskar_v1_party_place(w, x, y, w->party.facing);
    veskar_v1_play_sound(12);
    return 1;
}

// Follows teleporters until a landing square is found, then records a pending transition of kind 2
// and moves the party coordinates. The level change itself is left to
// veskar_v1_transition_execute. On -1 nothing in the world has been changed.
int veskar_v1_teleporter_resolve(VeskarV1World *w, int x, int y) {
    if (!w) return -1;
    int level = w->current_level;
    // Teleporters that lead back to each other would loop forever; after 100 hops the search gives
    // up and returns -1.
    for (int hop = 0; hop < kHopLimit; ++hop) {
        const VeskarV1Object *t = first_kind(w, level, x, y, 12);
        if (!t) return -1;
        const VeskarV1LevelState *here = loaded(w, w->current_dungeon, level);
        // On a source-verified level only teleporters with a packed target are followed, and those
        // linked by object id are refused.
        if (here && here->source_verified && !coordinate(*t)) return -1;
        int dl = -1, dx = 0, dy = 0;
        if (coordinate(*t)) {
            if (t->state == 0) return -1;
            // The target is packed as five bits of x, five of y and six of level. A value of 2149
            // is 5 + 3 * 32 + 2 * 1024, giving x 5, y 3 and level 2.
            const int tx = t->value_c & 31, ty = (t->value_c >> 5) & 31, tl = (t->value_c >> 10) & 63;
            const VeskarV1LevelState *s = tl <= 7 ? loaded(w, w->current_dungeon, tl) : nullptr;
            if (!s || tx >= s->width || ty >= s->height) return -1;
            const int code = code_on(w, tl, tx, ty);
            if (code == 0) return -1;
            // A target square without a teleporter ends the chain. If it holds one, an inactive
            // teleporter is a landing place, while an active one becomes the start of the next
            // hop. This differs from the first teleporter, where being inactive means failure.
            if (code != 5) {
                dl = tl, dx = tx, dy = ty;
            } else {
                const VeskarV1Object *next = first_kind(w, tl, tx, ty, 12);
                if (!next || !coordinate(*next)) return -1;
                if (next->state == 0) {
                    dl = tl, dx = tx, dy = ty;
                } else {
                    level = tl, x = tx, y = ty;
                    continue;
                }
            }
        } else {
            // The link is an object id searched within the current dungeon, and the first match
            // counts. Another teleporter at that place continues the chain; any other object is
            // the destination.
            const VeskarV1Object *linked = nullptr;
            for (uint32_t i = 0; i < w->object_count && !linked; ++i) {
                if (w->objects[i].dungeon == w->current_dungeon && w->objects[i].id == t->value_c)
                    linked = &w->objects[i];
            }
            if (!linked) return -1;
            if (linked->kind != 12) {
                dl = level, dx = linked->x, dy = linked->y;
            } else {
                x = linked->x, y = linked->y;
                continue;
            }
        }
        // Written only once the destination is settled, which is what keeps failed searches free
        // of side effects.
        w->transition_pending = 1;
        w->transition_kind = 2;
        w->transition_level = dl;
        w->transition_x = dx;
        w->transition_y = dy;
        w->party.x = (int16_t)dx;
        w->party.y = (int16_t)dy;
        return 0;
    }
    return -1;
}

// Returns the index of the first champion revived, or -1 when nothing happened. The object found
// on the square must itself be the altar.
int veskar_v1_altar_of_vi_resurrect(VeskarV1World *w, int x, int y) {
    if (!w || verified(w)) return -1;
    VeskarV1Object *altar = veskar_v1_object_at_in_dungeon(w, w->current_dungeon, w->current_level, x, y);
    if (!altar || altar->kind != 11 || altar->state == 8 || w->party.champion_count <= 0) return -1;
    // The price is 500 for each dead champion and is paid for all or none: two dead cost 1000, so
    // a credit of 900 revives nobody and is not reduced.
    uint32_t cost = 0;
    for (int i = 0; i < live_count(w); ++i) {
        const VeskarV1Champion &c = w->party.champions[i];
        if (c.alive == 0 && c.hp == 0) cost += 500;
    }
    if (cost == 0 || cost > w->party.altar_credit) return -1;
    w->party.altar_credit -= cost;
    int first = -1;
    for (int i = 0; i < live_count(w); ++i) {
        VeskarV1Champion &c = w->party.champions[i];
        if (c.alive != 0 || c.hp != 0) continue;
        // Revived champions get half their maximum hp, but at least 1, since a maximum of 1 would
        // halve to 0 and leave them dead. The status mask keeps the upper four bits and clears the
        // lower four.
        const int hp = c.hp_max >> 1;
        c.hp = (int16_t)(hp < 1 ? 1 : hp);
        c.alive = 1;
        c.status &= 0xF0;
        if (first < 0) first = i;
    }
    altar->state = 32;
    veskar_v1_play_sound(15);
    return first;
}

// Refreshes living champions and skips the dead, who need the altar. Both reserves are filled up
// to stamina_max, which restarts the countdown that veskar_v1_apply_post_move_effects drains.
// Condition bit 11 and the whole status are cleared, ending the damage they cause there.
int veskar_v1_pool_use(VeskarV1World *w, int x, int y) {
    if (!w || verified(w)) return -1;
    VeskarV1Object *pool = veskar_v1_object_at_in_dungeon(w, w->current_dungeon, w->current_level, x, y);
    if (!pool || pool->kind != 13) return -1;
    for (int i = 0; i < live_count(w); ++i) {
        VeskarV1Champion &c = w->party.champions[i];
        if (!c.alive) continue;
        c.stamina = c.reserve_a = c.reserve_b = c.stamina_max;
        c.conditions &= (uint16_t)~(1u << 11);
        c.status = 0;
    }
    pool->state = 32;
    veskar_v1_play_sound(16);
    return 0;
}

// Sets bit 2 on every object of kind 15 on the current level. Other levels of the dungeon are not
// affected, and the call succeeds even if there was nothing to flag.
int veskar_v1_alarm_trigger(VeskarV1World *w, int x, int y) {
    if (!w || verified(w)) return -1;
    const VeskarV1Object *alarm = veskar_v1_object_at_in_dungeon(w, w->current_dungeon, w->current_level, x, y);
    if (!alarm || alarm->kind != 14) return -1;
    for (uint32_t i = 0; i < w->object_count; ++i) {
        VeskarV1Object &o = w->objects[i];
        if (o.kind == 15 && o.dungeon == w->current_dungeon && o.level == w->current_level) o.flags |= 4u;
    }
    veskar_v1_play_sound(17);
    return 0;
}

// Objects are matched by id across all levels of the current dungeon, and each match is flagged,
// not just the first. The trigger flags itself too and returns 0 even when its link matched
// nothing.
int veskar_v1_trigger_activate(VeskarV1World *w, int x, int y) {
    if (!w || verified(w)) return -1;
    VeskarV1Object *trigger = veskar_v1_object_at_in_dungeon(w, w->current_dungeon, w->current_level, x, y);
    if (!trigger || trigger->kind != 16) return -1;
    const int32_t link = trigger->value_c;
    for (uint32_t i = 0; i < w->object_count; ++i) {
        VeskarV1Object &o = w->objects[i];
        if (o.dungeon == w->current_dungeon && o.id == link) o.flags |= 4u;
    }
    trigger->flags |= 4u;
    return 0;
}

// Runs the cost of one move. On a verified level the world tick does all of it, and the rules
// below must not run as well, or the move would be charged twice.
void veskar_v1_apply_post_move_effects(VeskarV1World *w) {
    if (!w) return;
    if (verified(w)) {
        veskar_v1_world_tick(w);
        return;
    }
    ++w->tick_count;
    for (int i = 0; i < live_count(w); ++i) {
        VeskarV1Champion &c = w->party.champions[i];
        if (!c.alive) continue;
        // Takes one hp and reports whether the champion has run out. The steps below stop at the
        // first true result, so a dead champion loses nothing more. One move can cost up to 4 hp:
        // one for status, one for each empty reserve and one for condition bit 11.
        auto hurt = [&] {
            c.hp = (int16_t)(c.hp - 1);
            return c.hp <= 0;
        };
        bool dead = false;
        if (c.stamina > 0) c.stamina = (int16_t)(c.stamina - 1);
        if (c.status != 0) dead = hurt();
        // The reserve is lowered before the test, so a champion going from 1 to 0 is hurt on that
        // same move. Resetting to 0 stops the value sinking, and each later move then hurts again
        // until the reserve is refilled.
        if (!dead && --c.reserve_a <= 0) {
            c.reserve_a = 0;
            dead = hurt();
        }
        if (!dead && --c.reserve_b <= 0) {
            c.reserve_b = 0;
            dead = hurt();
        }
        // This condition costs one hp once: the bit is cleared after the hit if the champion
        // survives.
        if (!dead && (c.conditions & (1u << 11))) {
            dead = hurt();
            if (!dead) c.conditions &= (uint16_t)~(1u << 11);
        }
        if (dead) kill(w, i, c);
    }
    // Timers and creatures advance once per move, after all champions have been charged.
    veskar_v1_tick_timers(w);
    veskar_v1_creature_ai_tick(w);
}

// Any integer is accepted as a direction and wrapped into 0 to 3, so -1 becomes 3 and 5 becomes 1.
// The order of tests matters: impassable squares first, then creatures, then the effect of the
// square itself. The result tells the caller what kind of move took place.
int veskar_v1_move_party(VeskarV1World *w, int direction) {
    if (!w) return VESKAR_MOVE_BLOCKED;
    const int d = ((direction % 4) + 4) % 4;
    const int tx = w->party.x + kDx[d], ty = w->party.y + kDy[d];
    const int code = veskar_v1_world_get_square(w, tx, ty);
    const bool ver = verified(w);
    if (code == 0 || code == 11 || code == 12) return VESKAR_MOVE_BLOCKED;
    if (code == 2 && ver) return VESKAR_MOVE_BLOCKED;
    // Looked up before the switch, so a creature standing on a door, stairs or teleporter square
    // is dealt with before that square can act.
    if (const VeskarV1Creature *c = veskar_v1_creature_at_in_dungeon(w, w->current_dungeon, w->current_level, tx, ty)) {
        // Combat is not modelled: the attack is refused and the creature
        // blocks, but the bump still costs the move's upkeep.
        const int hit = veskar_v1_champion_attack(w, w->party.leader, c->id);
        veskar_v1_apply_post_move_effects(w);
        if (hit <= 0) return VESKAR_MOVE_BLOCKED;
        veskar_v1_party_place(w, tx, ty, d);
        return VESKAR_MOVE_MOVED;
    }
    switch (code) {
    case 4: {
        const VeskarV1Object *door = first_kind(w, w->current_level, tx, ty, 2);
        if (!door || door->state < 1 || door->state > 5) return VESKAR_MOVE_BLOCKED;
        // Code 1 is passed on in place of 4, so the step is handled as plain floor and returns
        // VESKAR_MOVE_MOVED.
        return plain_move(w, tx, ty, d, 1);
    }
    case 2:
        if (veskar_v1_pit_check_and_trigger(w, tx, ty)) {
            veskar_v1_apply_post_move_effects(w);
            return VESKAR_MOVE_PIT;
        }
        return plain_move(w, tx, ty, d, code);
    case 3:
    case 13:
    case 14: {
        if (ver || !veskar_v1_check_transition(w, tx, ty)) return VESKAR_MOVE_BLOCKED;
        // Events are queued before the transition is executed, while the party still stands on the
        // old square. If they are refused, the pending flag must be cleared so that no later step
        // carries out a move that was blocked.
        if (!queue_move_events(w, w->party.x, w->party.y, tx, ty, w->party.facing)) {
            w->transition_pending = 0;
            return VESKAR_MOVE_BLOCKED;
        }
        if (veskar_v1_transition_execute(w) != 0) return VESKAR_MOVE_BLOCKED;
        veskar_v1_apply_post_move_effects(w);
        return VESKAR_MOVE_STAIRS;
    }
    case 5: {
        const VeskarV1Object *t = first_kind(w, w->current_level, tx, ty, 12);
        // An inactive coordinate teleporter is walked over like plain floor.
        if (t && coordinate(*t) && t->state == 0) return plain_move(w, tx, ty, d, 1);
        // Saved because veskar_v1_teleporter_resolve changes the party position and transition
        // fields before the transition is carried out. If the execution then fails, the lines at
        // the end of this case put everything back. A failed resolve needs no restoring, as it
        // writes nothing.
        const int level = w->current_level;
        const int16_t px = w->party.x, py = w->party.y;
        const int32_t saved[5] = {w->transition_pending, w->transition_kind, w->transition_level, w->transition_x,
                                  w->transition_y};
        if (veskar_v1_teleporter_resolve(w, tx, ty) != 0) return VESKAR_MOVE_BLOCKED;
        if (w->transition_pending && w->transition_kind == 2 && veskar_v1_transition_execute(w) == 0) {
            veskar_v1_apply_post_move_effects(w);
            return VESKAR_MOVE_TELEPORTED;
        }
        w->current_level = level;
        w->party.x = px;
        w->party.y = py;
        w->transition_pending = saved[0];
        w->transition_kind = saved[1];
        w->transition_level = saved[2];
        w->transition_x = saved[3];
        w->transition_y = saved[4];
        return VESKAR_MOVE_BLOCKED;
    }
    case 8:
        // The tests run left to right, so with the exit closed no transition is looked up or
        // executed.
        if (!w->exit_open || !veskar_v1_check_transition(w, tx, ty) || veskar_v1_transition_execute(w) != 0)
            return VESKAR_MOVE_BLOCKED;
        veskar_v1_apply_post_move_effects(w);
        return VESKAR_MOVE_LEFT_DUNGEON;
    default: return plain_move(w, tx, ty, d, code);
    }
}

// Turns a command relative to the facing into a compass direction. Facing 0 maps commands 3, 4, 5
// and 6 to directions 0, 1, 2 and 3; facing 1 maps command 3 to (3 + 1 + 1) % 4 = 1, which is
// straight ahead again.
int veskar_v1_move_party_original_command(VeskarV1World *w, int command) {
    if (!w || command < 3 || command > 6) return VESKAR_MOVE_BLOCKED;
    const uint8_t facing = w->party.facing;
    const int result = veskar_v1_move_party(w, (command + facing + 1) % 4);
    // A step places the party facing its direction of travel, so the old facing is put back to
    // make sidesteps and steps backwards possible.
    w->party.facing = facing;
    return result;
}

// Turning is queued as leaving the square with the old facing and entering it with the new one.
// The facing changes only after both were accepted; otherwise the queue is rolled back and -1
// returned. A delta of -1 from facing 0 gives 3.
int veskar_v1_turn_party(VeskarV1World *w, int delta) {
    if (!w) return -1;
    const int old = w->party.facing & 3;
    const int next = ((old + delta) % 4 + 4) % 4;
    const uint32_t mark = w->source_actuator_event_count;
    if (veskar_v1_world_queue_track02_party_events(w, w->current_level, w->party.x, w->party.y, 0, 1, old) < 0 ||
        veskar_v1_world_queue_track02_party_events(w, w->current_level, w->party.x, w->party.y, 1, 1, next) < 0) {
        roll_back_events(w, mark);
        return -1;
    }
    w->party.facing = (uint8_t)next;
    return 0;
}

// Command 1 turns counter-clockwise and command 2 clockwise; anything else returns -1.
int veskar_v1_turn_party_original_command(VeskarV1World *w, int command) {
    if (command == 1) return veskar_v1_turn_party(w, -1);
    if (command == 2) return veskar_v1_turn_party(w, 1);
    return -1;
}

namespace {

// Puts an object from the square into the leader's first free slot. Every check that can fail
// stands before the first write, so a refusal leaves both the object and the inventory as they
// were.
int pick_up(VeskarV1World *w, int x, int y) {
    const bool ver = verified(w);
    VeskarV1Object *o = nullptr;
    // On a verified level the search skips objects already taken and things that are not items, so
    // something else on the square cannot hide an item. Elsewhere the general lookup decides which
    // object is meant.
    if (ver) {
        for (uint32_t i = 0; i < w->object_count && !o; ++i) {
            VeskarV1Object &c = w->objects[i];
            if (c.dungeon == w->current_dungeon && c.level == w->current_level && c.x == x && c.y == y &&
                !(c.flags & VESKAR_OBJECT_IN_DUNGEON) && item_thing_type(c.thing_type))
                o = &c;
        }
    } else {
        o = veskar_v1_object_at_in_dungeon(w, w->current_dungeon, w->current_level, x, y);
    }
    if (!o || (o->flags & VESKAR_OBJECT_IN_DUNGEON)) return -1;
    // Objects of kind 1 report success without being picked up.
    if (o->kind == 1) return 0;
    const int id = object_item_id(o);
    if (id == 0) return -1;
    if (ver) {
        // The id must equal the name byte, or the common source mark when that byte is 0. The
        // object must also agree with its own raw record and appear in the source list.
        const int name = o->attributes[0] ? (int)o->attributes[0] : (int)VESKAR_ITEM_SOURCE_MARK;
        if (!o->thing_id || !item_thing_type(o->thing_type) || !o->confirmed || name != id ||
            !veskar_v1_source_item_record_matches_object(w, o) || !veskar_v1_source_item_occurrence_exists(w, o))
            return -1;
    }
    VeskarV1Champion *c = leader(w);
    if (!c) return -1;
    int slot = -1;
    // An id of 0 marks an empty slot.
    for (int s = 0; s < VESKAR_CHAMPION_SLOTS && slot < 0; ++s)
        if (c->inventory[s] == 0) slot = s;
    if (slot < 0) return -1;
    if (o->thing_id && item_thing_type(o->thing_type)) {
        VeskarV1InventorySource src{};
        src.present = 1;
        src.thing_type = o->thing_type;
        src.name_index = o->attributes[0];
        // The name byte is stored separately, so attributes 1 to 7 move down to places 0 to 6 and
        // value_a fills place 7.
        std::memcpy(src.attributes, o->attributes + 1, 7);
        src.attributes[7] = (uint8_t)o->value_a;
        src.thing_id = o->thing_id;
        src.next_thing = o->next_thing;
        src.thing_index = o->thing_index;
        src.cell = o->cell;
        src.value16 = o->value16;
        std::memcpy(src.value32, o->value32, 4);
        src.class_marker = o->class_marker;
        src.confirmed = o->confirmed;
        src.property_a = o->property_a;
        src.property_b = o->property_b;
        src.data_length = o->data_length;
        std::memcpy(src.data, o->data, sizeof src.data);
        const VeskarV1SourceObject *found = nullptr;
        for (uint32_t i = 0; i < w->source_object_count && !found; ++i) {
            const VeskarV1SourceObject &s = w->source_objects[i];
            if (s.thing_id == o->thing_id && s.next_thing == o->next_thing && s.thing_index == o->thing_index &&
                s.thing_type == o->thing_type && s.cell == o->cell && s.data_length == o->data_length &&
                std::memcmp(s.data, o->data, o->data_length <= 16 ? o->data_length : 16) == 0 &&
                (!o->from_track02 || (s.dungeon == o->source_dungeon && s.level == o->source_level &&
                                      s.x == o->source_x && s.y == o->source_y)))
                found = &s;
        }
        // An object that claims a Track 02 origin is refused when no source entry matches it. An
        // object without that claim takes its origin from a match if there is one, and is still
        // picked up if there is none.
        if (o->from_track02) {
            if (!found) return -1;
            src.from_track02 = 1;
            src.source_dungeon = o->source_dungeon;
            src.source_level = o->source_level;
            src.source_x = o->source_x;
            src.source_y = o->source_y;
        } else if (found) {
            src.from_track02 = 1;
            src.source_dungeon = (uint8_t)found->dungeon;
            src.source_level = (uint8_t)found->level;
            src.source_x = (uint8_t)found->x;
            src.source_y = (uint8_t)found->y;
        }
        // The origin record uses the same champion and slot index as the inventory entry, so code
        // that moves an item must keep the two together.
        w->inventory_sources[w->party.leader][slot] = src;
    }
    c->inventory[slot] = (uint8_t)id;
    // The object stays in the world list and is only flagged as taken, which keeps later pickups
    // from finding it again. Loads are recomputed last, when the inventory already holds the item.
    o->flags |= VESKAR_OBJECT_IN_DUNGEON;
    veskar_v1_party_recalculate_loads(&w->party);
    return 0;
}

}  // namespace

// The meaning of the result depends on the type: a move result for 1, the square code for 2 and 7,
// 0 or -1 for doors and pickups, and the attack result for 5.
int veskar_v1_click_route(VeskarV1World *w, int x, int y, int type) {
    if (!w) return -1;
    const int code = veskar_v1_world_get_square(w, x, y);
    switch (type) {
    case 1:
        // Moves one step towards the clicked square and settles y before x, so a click up and to
        // the right goes up first. Clicking the party's own square returns 0.
        if (y < w->party.y) return veskar_v1_move_party(w, 0);
        if (y > w->party.y) return veskar_v1_move_party(w, 2);
        if (x > w->party.x) return veskar_v1_move_party(w, 1);
        if (x < w->party.x) return veskar_v1_move_party(w, 3);
        return 0;
    case 2:
    case 7: return code;
    case 3: return first_kind(w, w->current_level, x, y, 2) ? veskar_v1_door_open(w, x, y) : -1;
    case 4: return pick_up(w, x, y);
    case 5: {
        // A creature can be attacked on squares of code 1 or 4 only.
        if (code != 1 && code != 4) return -1;
        const VeskarV1Creature *c = veskar_v1_creature_at_in_dungeon(w, w->current_dungeon, w->current_level, x, y);
        return c ? veskar_v1_champion_attack(w, w->party.leader, c->id) : -1;
    }
    default: return -1;
    }
}

namespace {

// Follows a chain by the same rules as veskar_v1_teleporter_resolve but changes nothing, so it can
// serve a const query. It handles coordinate teleporters alone and fails on any other in the
// chain.
bool source_coordinate_teleporter_query_resolves(const VeskarV1World *w, const VeskarV1Object &start) {
    if (start.state == 0) return false;
    const VeskarV1Object *t = &start;
    int visited[kHopLimit][3];
    for (int hop = 0; hop < kHopLimit; ++hop) {
        const int tx = t->value_c & 31, ty = (t->value_c >> 5) & 31, tl = (t->value_c >> 10) & 63;
        const VeskarV1LevelState *s = tl <= 7 ? loaded(w, w->current_dungeon, tl) : nullptr;
        if (!s || tx >= s->width || ty >= s->height) return false;
        // Meeting a target for the second time means the chain is a loop, so the answer is known
        // without using up the hop limit. The list holds one entry per hop and cannot overflow.
        for (int k = 0; k < hop; ++k)
            if (visited[k][0] == tl && visited[k][1] == tx && visited[k][2] == ty) return false;
        visited[hop][0] = tl, visited[hop][1] = tx, visited[hop][2] = ty;
        const int code = code_on(w, tl, tx, ty);
        if (code == 0) return false;
        if (code != 5) return true;
        const VeskarV1Object *next = first_kind(w, tl, tx, ty, 12);
        if (!next || !coordinate(*next)) return false;
        // An inactive teleporter at the target is a place to land, just as when the move is
        // carried out.
        if (next->state == 0) return true;
        t = next;
    }
    return false;
}

}  // namespace

// Predicts a move without performing it or queuing events. Creatures and pit_guard are not
// considered, so the actual move can still end differently.
int veskar_v1_get_move_result(const VeskarV1World *w, int direction) {
    if (!w) return VESKAR_MOVE_BLOCKED;
    const int d = ((direction % 4) + 4) % 4;
    const int tx = w->party.x + kDx[d], ty = w->party.y + kDy[d];
    const int code = veskar_v1_world_get_square(w, tx, ty);
    const bool ver = verified(w);
    switch (code) {
    case 0:
    case 11:
    case 12: return VESKAR_MOVE_BLOCKED;
    case 2: return ver ? VESKAR_MOVE_BLOCKED : VESKAR_MOVE_PIT;
    case 3:
    case 13:
    case 14: {
        if (ver || !dungeon_ok(w->current_dungeon)) return VESKAR_MOVE_BLOCKED;
        // Code 3 leads to the level below in number, 13 and 14 to the one above. From level 0 code
        // 3 asks for level -1, which loaded answers with null, so the move counts as blocked.
        const int target = code == 3 ? w->current_level - 1 : w->current_level + 1;
        return loaded(w, w->current_dungeon, target) ? VESKAR_MOVE_STAIRS : VESKAR_MOVE_BLOCKED;
    }
    case 4: {
        const VeskarV1Object *door = first_kind(w, w->current_level, tx, ty, 2);
        // Reports passing a door as its own result, whereas the move itself returns
        // VESKAR_MOVE_MOVED.
        return door && door->state >= 1 && door->state <= 5 ? VESKAR_MOVE_THROUGH_DOOR : VESKAR_MOVE_BLOCKED;
    }
    case 5: {
        const VeskarV1Object *t = first_kind(w, w->current_level, tx, ty, 12);
        // Off verified levels a missing teleporter object or one linked by id is reported as a
        // teleport without following the link. Only coordinate teleporters have their chain
        // checked.
        if (!t || !coordinate(*t)) return ver ? VESKAR_MOVE_BLOCKED : VESKAR_MOVE_TELEPORTED;
        if (t->state == 0) return VESKAR_MOVE_MOVED;
        return source_coordinate_teleporter_query_resolves(w, *t) ? VESKAR_MOVE_TELEPORTED : VESKAR_MOVE_BLOCKED;
    }
    case 8: return w->exit_open ? VESKAR_MOVE_LEFT_DUNGEON : VESKAR_MOVE_BLOCKED;
    default: return VESKAR_MOVE_MOVED;
    }
}

const char *veskar_v1_mechanics_source_evidence(void) {
    return "Title D's dungeon rules: moves, turns, clicks, doors, pits, teleporters, altar, pool, alarm, trigger and "
           "the per-move upkeep, with Track 02 events carrying the logic of verified levels";
}
