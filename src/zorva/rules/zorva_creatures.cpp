// Creature types, placed creatures, actor bindings and the creature rules.
#include "zorva/rules/zorva_creatures.h"

#include <cstdlib>
#include <cstring>

#include "shared/core/asset_file_io.h"
#include "zorva/rules/zorva_inactive.h"
#include "zorva/rules/zorva_movement.h"
#include "shared/media/containers/zorva_prs3.h"

// Keeps a manager of creature types, placed creatures and model bindings, and runs the creatures'
// movement and combat rules. Types get their names at initialisation and their numbers from a CRET
// table, and spawning copies hit points from them, so load before placing. Placed actors find
// their type through the bindings; those without one wait with type -1 until a rebind. Each tick
// picks a state for every eligible creature on one level and then moves it at most one square.
// Attacks and damage are separate calls.
const char *const g_mns_names[ZORVA_CREATURE_TYPES] = {
    "ANTMAN.MNS",   "MUMMY.MNS",    "GHOST.MNS",    "VEXIRK.MNS",   "REVORER.MNS",  "GOLEM.MNS",
    "H_HOUND.MNS",  "D_GOLD.MNS",   "D_SILVER.MNS", "D_RED.MNS",    "LAS_MON.MNS",  "OITU.MNS",
    "RAT.MNS",      "ROCKPILE.MNS", "SCREAMER.MNS", "SCORPION.MNS", "SN_FLOOR.MNS", "SN_WALL.MNS",
    "S_SWORD.MNS",  "S_SHIELD.MNS", "WORM.MNS",     "GRN_DRA.MNS",  "RED_DRA.MNS",  "DRA_ZOM.MNS",
    "MINI_DRA.MNS", "BORKETH.MNS",  "VORRAG.MNS",   "LORD_RIB.MNS", "BIGWORM.MNS",  "OBAKE.MNS"};

// The AI word of each type; nothing reads it.
const int32_t g_creature_ai_funcs[ZORVA_CREATURE_TYPES] = {-1, 1,  2,  3,  4,  5,  6,  7,  8,  9,
                                                           10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                                           20, 21, 22, 23, 24, 25, 26, 27, 28, 29};

namespace {

// The search for the CRET tag starts at this offset, so a tag nearer the start of the data is not
// found.
constexpr size_t k_cret_min_offset = 257;
constexpr size_t k_max_file = 64u << 20;

int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// Awareness becomes a sight distance from 2 to 9 squares: 45 gives 4, anything under 30 gives 2,
// and 99 or more gives 9.
int radius(const ZorvaCreatureType &t) {
    const int r = (t.awareness < 99 ? t.awareness : 99) / 10;
    return r < 2 ? 2 : r;
}

bool blocked(const uint8_t *squares, int x, int y) {
    const int type = zorva_get_square(squares, x, y);
    return type == 0 || type == 21 || type == 22;
}

// One step along the axis with the larger distance (vertical on ties),
// towards (tx, ty), or away from it.
void step(ZorvaCreature &c, const uint8_t *squares, int tx, int ty, bool away) {
    int dx = tx - c.x, dy = ty - c.y;
    // Turning both differences round makes the same code walk away from the target.
    if (away) dx = -dx, dy = -dy;
    int sx = 0, sy = 0;
    if (std::abs(dy) >= std::abs(dx)) {
        sy = dy > 0 ? 1 : dy < 0 ? -1 : 0;
    } else {
        // dx cannot be 0 here, because its size is greater than that of dy.
        sx = dx > 0 ? 1 : -1;
    }
    if (sx == 0 && sy == 0) return;
    // A blocked step is simply lost: the other axis is not tried, and facing stays as it was.
    if (blocked(squares, c.x + sx, c.y + sy)) return;
    c.x += sx;
    c.y += sy;
    // Facing follows the step taken: 0 for falling y, 1 for rising x, 2 for rising y, 3 for
    // falling x.
    c.facing = sy < 0 ? 0 : sx > 0 ? 1 : sy > 0 ? 2 : 3;
}

// A random draw decides whether a creature steps this tick; the higher action_value is, the more
// often the draw fails.
bool moves(const ZorvaCreatureType &t) { return zorva_v1_combat_random(100) + 1 >= t.action_value; }

// Returns the type of the first matching binding, or -1. A key of 0 matches any model key, leaving
// the index to decide. The index is cut to 8 bits, as it is when stored, so 257 finds 1.
int binding_type(const ZorvaCreatureManager *m, uint64_t key, int model_index) {
    for (int i = 0; i < m->binding_count && i < ZORVA_MAX_BINDINGS; ++i) {
        const ZorvaActorBinding &b = m->bindings[i];
        if (b.model_index == (uint8_t)model_index && (key == 0 || b.model_key == key))
            return b.type;
    }
    return -1;
}

}  // namespace

const char *zorva_v1_creature_mns_name(int index) {
    return index >= 0 && index < ZORVA_CREATURE_TYPES ? g_mns_names[index] : nullptr;
}

// Resets the whole manager, including placed creatures and bindings. Types then have names but
// zero stats, and are not bound until a CRET load or a rebind marks them.
void zorva_v1_creatures_init_production(ZorvaCreatureManager *m) {
    if (!m) return;
    std::memset(m, 0, sizeof *m);
    for (int i = 0; i < ZORVA_CREATURE_TYPES; ++i) {
        ZorvaCreatureType &t = m->types[i];
        // strncpy may leave out the terminator; copying one byte less into cleared memory keeps
        // one at the end.
        std::strncpy(t.name, g_mns_names[i], sizeof t.name - 1);
        std::strncpy(t.model_name, g_mns_names[i], sizeof t.model_name - 1);
        t.spare = -1;
        t.ai_word = g_creature_ai_funcs[i];
    }
    m->type_count = ZORVA_CREATURE_TYPES;
}

void zorva_v1_creatures_init(ZorvaCreatureManager *m, int) {
    zorva_v1_creatures_init_production(m);
}

// Fills the stats of the types already counted in type_count, so initialise the manager first.
// Returns the number of records filled, or 0 if the tag is missing or the table is cut short.
int zorva_v1_creatures_load_cret_bytes(ZorvaCreatureManager *m, const uint8_t *bytes, size_t size) {
    if (!m || !bytes) return 0;
    // The four zero bytes are part of the match, so the letters CRET alone are not enough.
    static const uint8_t tag[8] = {'C', 'R', 'E', 'T', 0, 0, 0, 0};
    size_t at = 0;
    bool found = false;
    for (size_t o = k_cret_min_offset; o + 9 <= size; ++o) {
        if (std::memcmp(bytes + o, tag, 8) == 0) {
            at = o;
            found = true;
            break;
        }
    }
    // Requires all ZORVA_CREATURE_TYPES records, even if fewer types are in use, so the loop below
    // cannot read past the end.
    if (!found || size - at < 8 + (size_t)ZORVA_CREATURE_TYPES * ZORVA_CRET_RECORD) return 0;
    const int count = m->type_count < ZORVA_CREATURE_TYPES ? m->type_count : ZORVA_CREATURE_TYPES;
    for (int k = 0; k < count; ++k) {
        const uint8_t *r = bytes + at + 8 + (size_t)ZORVA_CRET_RECORD * k;
        ZorvaCreatureType &t = m->types[k];
        // The whole record is kept beside the decoded fields, so bytes without a field of their
        // own remain available.
        std::memcpy(t.raw, r, ZORVA_CRET_RECORD);
        t.hit_points = r[7];
        t.damage = r[11];
        t.defence = r[12];
        t.action_value = r[49];
        t.awareness = r[14];
        t.byte0 = r[0];
        t.byte1 = r[1];
        t.flags = r[3];
        t.ranged_kind = r[4];
        t.poison = r[13];
        t.bound = 1;
    }
    if (m->type_count >= ZORVA_CREATURE_TYPES) return ZORVA_CREATURE_TYPES;
    return m->type_count < 29 ? (m->type_count < 0 ? 0 : m->type_count) : 29;
}

int zorva_v1_creatures_load_cret(ZorvaCreatureManager *m, const char *path) {
    uint8_t *bytes = nullptr;
    size_t size = 0;
    if (!m || !path || !asset_read_regular_file(path, 0, k_max_file, &bytes, &size)) return 0;
    const int n = zorva_v1_creatures_load_cret_bytes(m, bytes, size);
    // The parser copies what it needs into the types, so the buffer can be released whether or not
    // parsing succeeded.
    std::free(bytes);
    return n;
}

// Appends a creature and returns its index, or -1. Slots of dead creatures are not reused, so
// indexes stay valid until zorva_v1_creatures_reset_active, but the dead still count towards the
// limit.
int zorva_v1_creature_spawn_on_level(ZorvaCreatureManager *m, int type, int x, int y, int facing,
                                     int level) {
    if (!m || type < 0 || type >= m->type_count || type >= ZORVA_CREATURE_TYPE_SLOTS ||
        m->creature_count < 0 || m->creature_count >= ZORVA_MAX_CREATURES)
        return -1;
    ZorvaCreature &c = m->creatures[m->creature_count];
    c = {};
    c.type = type;
    c.hit_points = m->types[type].hit_points;
    c.x = clamp(x, 0, 63);
    c.y = clamp(y, 0, 63);
    // Keeps facing within 0 to 3 by wrapping: 5 becomes 1.
    c.facing = facing & 3;
    c.active = 1;
    c.state = ZORVA_CREATURE_WANDERING;
    c.level = level;
    // A negative wander coordinate means no destination; 0 would be a real square.
    c.wander_x = c.wander_y = -1;
    return m->creature_count++;
}

int zorva_v1_creature_spawn(ZorvaCreatureManager *m, int type, int x, int y, int facing) {
    return zorva_v1_creature_spawn_on_level(m, type, x, y, facing, 0);
}

int zorva_v1_creature_actor_type_for(const ZorvaCreatureManager *m, uint64_t model_key,
                                     int model_index) {
    return m ? binding_type(m, model_key, model_index) : -1;
}

// Places a creature known only by its model. Unlike a plain spawn, an unknown type is no failure:
// the actor is placed idle with type -1 and no hit points, for zorva_v1_creature_rebind_unbound to
// complete later.
int zorva_v1_creature_spawn_actor(ZorvaCreatureManager *m, int x, int y, int facing, int level,
                                  int is_static, int model_index, uint64_t model_key) {
    if (!m || m->creature_count < 0 || m->creature_count >= ZORVA_MAX_CREATURES) return -1;
    int type = binding_type(m, model_key, model_index);
    // A binding to a type whose stats have not been loaded counts as unknown, so the actor does
    // not start with zeroed stats under a valid type.
    if (type < 0 || type >= m->type_count || type >= ZORVA_CREATURE_TYPE_SLOTS ||
        !m->types[type].bound)
        type = -1;
    ZorvaCreature &c = m->creatures[m->creature_count];
    c = {};
    c.type = type;
    c.hit_points = type >= 0 ? m->types[type].hit_points : 0;
    c.x = clamp(x, 0, 63);
    c.y = clamp(y, 0, 63);
    c.facing = facing & 3;
    c.active = 1;
    c.state = type >= 0 && !is_static ? ZORVA_CREATURE_WANDERING : ZORVA_CREATURE_IDLE;
    c.level = level;
    c.actor = 1;
    c.is_static = is_static ? 1 : 0;
    c.model_index = (uint8_t)model_index;
    c.model_key = model_key;
    c.wander_x = c.wander_y = -1;
    ++m->actor_count;
    return m->creature_count++;
}

// Counts steps along the axes, not a straight line: (1,2) to (4,6) is 3 + 4 = 7. A diagonal
// neighbour is therefore at distance 2, not 1.
int zorva_v1_creature_distance(int x1, int y1, int x2, int y2) {
    return std::abs(x1 - x2) + std::abs(y1 - y2);
}

// For each creature the alarm and distance set a state, the two flee rules may override it, and
// the final state chooses the move. That order matters: a fleeing rule placed earlier would be
// overwritten by the distance test.
void zorva_v1_creatures_tick(ZorvaCreatureManager *m, int party_x, int party_y,
                             const uint8_t *squares, int level) {
    if (!m) return;
    for (int i = 0; i < m->creature_count && i < ZORVA_MAX_CREATURES; ++i) {
        ZorvaCreature &c = m->creatures[i];
        // Static creatures and actors still without a type take no part, and the type must be in
        // range before it indexes the type table.
        if (!c.active || c.level != level || c.type < 0 || c.type >= m->type_count ||
            c.type >= ZORVA_CREATURE_TYPE_SLOTS || c.is_static)
            continue;
        const ZorvaCreatureType &t = m->types[c.type];
        if (m->alarm_timer > 0) c.state = ZORVA_CREATURE_HUNTING;
        ++c.ticks;
        const int d = zorva_v1_creature_distance(c.x, c.y, party_x, party_y);
        if (d > radius(t)) {
            // While the alarm runs, a creature out of sight keeps hunting the party instead of
            // falling back to wandering.
            if (!(m->alarm_timer > 0 && c.state == ZORVA_CREATURE_HUNTING)) {
                c.state = ZORVA_CREATURE_WANDERING;
                if (c.wander_x < 0 || c.wander_y < 0) {
                    // Clamping before taking off 3 keeps the destination within 0 to 63: from x 1
                    // a draw of 0 gives 3 - 3 = 0, and from x 63 a draw of 6 gives 66 - 3 = 63.
                    c.wander_x = clamp(c.x + zorva_v1_combat_random(7), 3, 66) - 3;
                    c.wander_y = clamp(c.y + zorva_v1_combat_random(7), 3, 66) - 3;
                }
            }
        } else {
            c.state = d < 2 ? ZORVA_CREATURE_ATTACKING : ZORVA_CREATURE_HUNTING;
            // Seeing the party drops the old destination, so a creature that loses sight later
            // picks a new one near where it then stands.
            c.wander_x = c.wander_y = -1;
        }
        // Comes after the alarm and the distance test, so a type with this flag flees at 119 hit
        // points or fewer even when adjacent or alarmed.
        if ((t.flags & 1) && c.hit_points <= 119) c.state = ZORVA_CREATURE_FLEEING;
        // A shooter keeps its distance: adjacent to the party it flees
        // rather than closing in (an adjacent hunter counts as attacking).
        if (t.ranged_kind >= 1 && d <= 1 &&
            (c.state == ZORVA_CREATURE_HUNTING || c.state == ZORVA_CREATURE_ATTACKING))
            c.state = ZORVA_CREATURE_FLEEING;
        // An attacking creature matches none of these branches and stands still; its blow comes
        // from zorva_v1_creature_attack.
        if (c.state == ZORVA_CREATURE_HUNTING) {
            if (moves(t)) step(c, squares, party_x, party_y, false);
        } else if (c.state == ZORVA_CREATURE_FLEEING) {
            if (moves(t)) step(c, squares, party_x, party_y, true);
        } else if (c.state == ZORVA_CREATURE_WANDERING && c.wander_x >= 0 && c.wander_y >= 0) {
            if (moves(t)) step(c, squares, c.wander_x, c.wander_y, false);
            // Arrival clears the destination, so the next wandering tick chooses another.
            if (c.x == c.wander_x && c.y == c.wander_y) c.wander_x = c.wander_y = -1;
        }
    }
    // Lowered once per call and not per creature, so an alarm of 60 lasts 60 ticks.
    if (m->alarm_timer > 0) --m->alarm_timer;
}

// Starts or restarts the alarm and sets the level's typed, movable creatures hunting at once,
// without waiting for the next tick.
void zorva_v1_creatures_alert_all(ZorvaCreatureManager *m, int level) {
    if (!m) return;
    m->alarm_timer = 60;
    for (int i = 0; i < m->creature_count && i < ZORVA_MAX_CREATURES; ++i) {
        ZorvaCreature &c = m->creatures[i];
        if (!c.active || c.level != level || c.type < 0 || c.is_static) continue;
        c.state = ZORVA_CREATURE_HUNTING;
        c.ticks = 0;
    }
}

// Decides a hit by comparison alone, with no random draw, and changes no creature. Distance and
// state are not checked here, so the caller chooses when an attack is due.
int zorva_v1_creature_attack(ZorvaCreatureManager *m, int instance, int target_armour,
                             int *damage) {
    if (damage) *damage = 0;
    if (!m || instance < 0 || instance >= m->creature_count || instance >= ZORVA_MAX_CREATURES)
        return 0;
    const ZorvaCreature &c = m->creatures[instance];
    if (!c.active || c.type < 0 || c.type >= ZORVA_CREATURE_TYPE_SLOTS || c.is_static) return 0;
    const ZorvaCreatureType &t = m->types[c.type];
    // Skill is half of action_value, at most 16. An action_value of 20 gives 10, which hits armour
    // 21 (halved to 10) but not 22. Because of the cap, armour of 34 or more is never hit.
    const int skill = t.action_value / 2 < 16 ? t.action_value / 2 : 16;
    if (skill < target_armour / 2) return 0;
    // A hit does at least 1 damage, even for a type whose damage is 0.
    if (damage) *damage = t.damage < 1 ? 1 : t.damage;
    return 1;
}

// Every active creature on the square takes the full damage; it is not shared out. Returns how
// many died.
int zorva_v1_creature_manager_damage_at(ZorvaCreatureManager *m, int x, int y, int damage) {
    if (!m || damage < 1) return 0;
    int killed = 0;
    for (int i = 0; i < m->creature_count && i < ZORVA_MAX_CREATURES; ++i) {
        ZorvaCreature &c = m->creatures[i];
        if (!c.active || c.x != x || c.y != y) continue;
        c.hit_points -= damage;
        if (c.hit_points <= 0) {
            c.hit_points = 0;
            // The dead stay in the array as inactive entries, so the indexes of the others do not
            // shift.
            c.active = 0;
            ++killed;
        }
    }
    return killed;
}

// Clears the placed creatures, their counts and the alarm, but keeps types and bindings, so new
// creatures can be placed without loading those again.
void zorva_v1_creatures_reset_active(ZorvaCreatureManager *m) {
    if (!m) return;
    std::memset(m->creatures, 0, sizeof m->creatures);
    m->creature_count = m->alarm_timer = m->actor_count = 0;
}

int zorva_v1_creature_bind_mns_metadata(ZorvaCreatureManager *m, int type, const char *path) {
    if (!m || type < 0 || type >= m->type_count || type >= ZORVA_CREATURE_TYPE_SLOTS) return 0;
    ZorvaCreatureType &t = m->types[type];
    // The old file details go first, so a failed read or a wrong tag leaves the type without a
    // model file, not with a stale one.
    t.model_file_bound = t.model_file_size = 0;
    t.model_file_key = 0;
    uint8_t *bytes = nullptr;
    size_t size = 0;
    if (!path || !asset_read_regular_file(path, 32, k_max_file, &bytes, &size)) return 0;
    const bool tkdf = std::memcmp(bytes, "TKDF", 4) == 0;
    if (tkdf) {
        t.model_file_bound = 1;
        t.model_file_size = (int32_t)size;
        // The key is a hash of the whole file, so it must be taken before the buffer is freed.
        t.model_file_key = zorva_v1_fnv1a64(bytes, size);
    }
    std::free(bytes);
    return tkdf ? 1 : 0;
}

// Links a model key and index to a type and returns the binding's position. Binding the same pair
// again replaces its type instead of using another entry. Here a key of 0 is compared exactly,
// unlike in the lookup.
int zorva_v1_creature_bind_actor_model(ZorvaCreatureManager *m, uint64_t model_key, int model_index,
                                       int type) {
    if (!m || type < 0 || type >= m->type_count) return -1;
    for (int i = 0; i < m->binding_count && i < ZORVA_MAX_BINDINGS; ++i) {
        ZorvaActorBinding &b = m->bindings[i];
        if (b.model_key == model_key && b.model_index == (uint8_t)model_index) {
            b.type = type;
            return i;
        }
    }
    if (m->binding_count >= ZORVA_MAX_BINDINGS) return -1;
    m->bindings[m->binding_count] = {model_key, (uint8_t)model_index, type};
    return m->binding_count++;
}

// Gives a type to actors that were placed before their binding existed, so call it after adding
// bindings. Actors that already have a type are not changed, so a repeat call without new bindings
// returns 0.
int zorva_v1_creature_rebind_unbound(ZorvaCreatureManager *m) {
    if (!m) return 0;
    int bound = 0;
    for (int i = 0; i < m->creature_count && i < ZORVA_MAX_CREATURES; ++i) {
        ZorvaCreature &c = m->creatures[i];
        if (!c.active || !c.actor || c.type >= 0) continue;
        const int type = binding_type(m, c.model_key, c.model_index);
        if (type < 0 || type >= m->type_count || type >= ZORVA_CREATURE_TYPE_SLOTS) continue;
        c.type = type;
        // The actor was placed with 0 hit points, so it gets the full value of its type now.
        c.hit_points = m->types[type].hit_points;
        m->types[type].bound = 1;
        // Only an idle, movable actor is set wandering; a static one stays idle, as when it was
        // placed.
        if (!c.is_static && c.state == ZORVA_CREATURE_IDLE) c.state = ZORVA_CREATURE_WANDERING;
        ++bound;
    }
    return bound;
}
