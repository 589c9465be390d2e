/*
 * Works out whether a creature group can see or smell the party, and how far away it sees it.
 * Square tests for walls, fake walls and doors serve both the line walk here and, as callbacks,
 * the group rules called from here. One sight query makes its own range rolls and walks the line
 * itself; the other prepares a context and leaves the decision to the group rules. Smell uses the
 * party's scent trail only after it has been published, and only while its fingerprint still
 * matches. Reaction events of a square can also be removed here, and a group checked before it
 * reacts. Random rolls step the world's single generator, so their order matters.
 */
#include "tk1/world/tk1_group_vision.h"

#include "shared/core/gk_fnv.h"
#include "tk1/world/tk1_view_light.h"

#include <cstring>

#include "tk1/world/tk1_dungeon_access.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/rules/tk1_movement.h"
#include "tk1/world/tk1_random.h"
#include "tk1/rules/tk1_thing_digest.h"
#include "tk1/world/tk1_world.h"
#include "shared/core/gk_bytes.h"

namespace {

constexpr int kReactionEventKind = 19;
// Bounds the walks over a square's thing list, so a list that loops cannot hang the game.
constexpr int kListWalkLimit = 64;

// Each bit lets a creature skip one limit on sight: 0x0004 the facing test, 0x0800 the party's
// invisibility, 0x1000 the loss of range in the dark.
enum : uint32_t {
    kAttrSeesAllAround = 0x0004,
    kAttrSeesInvisible = 0x0800,
    kAttrNightVision = 0x1000,
};

// Sight passes a fake wall only with the open bit; smell passes with either bit.
constexpr int kFakeWallImaginary = 0x01;
constexpr int kFakeWallOpen = 0x04;

int rnd(uint32_t *g, int n) { return F0732_COMBAT_RngRandom_Compat(g, n); }

// The element is the top three bits of the square byte and the low five are its state: 0x85 is
// element 4 with state 5.
int element_of(int byte) { return byte >> 5; }

// The range 29 to 41 of w8 picks out the reactions that end with an attack; other events of the
// same kind and square are kept.
bool reaction_of_square(const Tk1TimelineEvent &e, int32_t map, int32_t x, int32_t y) {
    return e.kind == kReactionEventKind && e.map == map && e.x == x && e.y == y && e.w8 >= 29 &&
           e.w8 <= 41;
}

// Moves the kept events forward in their old order and zeroes the freed tail. It returns 1 even
// when nothing matched; 0 means the event count exceeds the array and nothing was touched.
int delete_reactions(Tk1World *world, int32_t map, int32_t x, int32_t y) {
    Tk1Timeline &tl = world->timeline;
    if (tl.count > kTk1TimelineCapacity) return 0;
    uint32_t kept = 0;
    for (uint32_t i = 0; i < tl.count; ++i) {
        if (reaction_of_square(tl.events[i], map, x, y)) continue;
        tl.events[kept++] = tl.events[i];
    }
    for (uint32_t i = kept; i < tl.count; ++i) std::memset(&tl.events[i], 0, sizeof tl.events[i]);
    tl.count = kept;
    return 1;
}

// Null stands for a header that is not loaded or a map number out of range, and on_map below takes
// null as off the map, so the two can be chained without a test between them.
const Tk1MapDescriptor *map_of(const Tk1DungeonHeader *h, int32_t map) {
    if (!h || !h->header_loaded || !h->maps || map < 0 || map >= h->map_count) return nullptr;
    return &h->maps[map];
}

bool on_map(const Tk1MapDescriptor *m, int32_t x, int32_t y) {
    return m && x >= 0 && y >= 0 && x < m->width && y < m->height;
}

// The darkness level of the dungeon view light, when the world can compute
// it; otherwise the caller's darkness stands.
bool view_darkness(const Tk1World *world, int32_t *darkness) {
    Tk1ViewLight light;
    if (!F0890b_ORCH_ComputeDungeonViewLight_Compat(world, &light)) return false;
    *darkness = light.darkness;
    return true;
}

// Limits the count to the number of slots, so loops over creature_ai stay inside the array.
int active_groups(const Tk1World *w) {
    const uint32_t slots = TK1_WORLD_CREATURE_AI_SLOTS;
    return (int)(w->creature_ai_count < slots ? w->creature_ai_count : slots);
}

// The first door thing of the square's list (at most 64 things), or -1.
int first_door_index(const Tk1World *w, int32_t map, int32_t x, int32_t y) {
    uint16_t thing = F0511_DUNGEON_GetSquareFirstThing_Compat(w->dungeon_header, w->dungeon_things,
                                                               map, x, y);
    // Values above 0xFFFD are list markers and not things, so they end the walk.
    for (int i = 0; i < kListWalkLimit && thing <= 0xFFFD; ++i) {
        if (tk1_thing_type(thing) == TK1_THING_DOOR) return tk1_thing_index(thing);
        thing = F0512_DUNGEON_GetThingNext_Compat(w->dungeon_things, thing);
    }
    return -1;
}

// 64 x minor / major, truncating toward zero; 128 for a zero major.
int64_t slope(int64_t minor, int64_t major) { return major == 0 ? 128 : (minor * 64) / major; }

int64_t abs64(int64_t v) { return v < 0 ? -v : v; }

// The title's line of sight from the party towards the group; unlike the
// group rules' own walk it also tests the group's square on the last
// diagonal step.
int32_t line_of_sight(Tk1V1SightSquareUser &user, int32_t gx, int32_t gy, int32_t px, int32_t py,
                      int32_t d) {
    // The same or a neighbouring square is seen without testing anything between, so distance 0
    // also returns 1 and 0 keeps its meaning of not visible.
    if (d < 2) return 1;
    const int64_t dx0 = (int64_t)px - gx, dy0 = (int64_t)py - gy;
    // The slope is measured along the longer axis, which keeps the whole line's slope within -64
    // to 64. From a group at (0,0) to a party at (4,2) it is 2 * 64 / 4 = 32.
    const bool x_major = abs64(dx0) >= abs64(dy0);
    const int64_t line = x_major ? slope(dy0, dx0) : slope(dx0, dy0);
    const int64_t sx = gx > px ? 1 : -1, sy = gy > py ? 1 : -1;
    const bool diagonal = abs64(dx0) == abs64(dy0);
    auto blocks = [&](int64_t x, int64_t y) {
        return orch_f0200_view_square_blocked_callback_compat(&user, (int32_t)x, (int32_t)y) != 0;
    };
    int64_t wx = px, wy = py;
    // Starts at the party and stops once it is one step from the group. The walk moves one square
    // a turn, or one diagonal square on an exact diagonal.
    for (int64_t steps = 0; abs64(wx - gx) + abs64(wy - gy) >= 2; ++steps) {
        if (steps > 2 * (int64_t)d + 4) return 0;  // only coordinates no map holds get here
        if (diagonal) {
            const int64_t nx = wx + sx, ny = wy + sy;
            // A diagonal step needs the next square open and at least one of the two squares
            // beside the corner; two blocked sides close the gap.
            if (blocks(nx, ny) || (blocks(nx, wy) && blocks(wx, ny))) return 0;
            wx = nx;
            wy = ny;
            continue;
        }
        const int64_t ax = wx + sx, ay = wy;  // the x step
        const int64_t bx = wx, by = wy + sy;  // the y step
        // Compares how far each possible step would stray from the line. With the group at (0,0)
        // and the party at (4,2), the x step to (3,2) has slope 42, off by 10, and the y step to
        // (4,1) has slope 16, off by 16, so x is taken.
        const int64_t slope_a = x_major ? slope(ay - gy, ax - gx) : slope(ax - gx, ay - gy);
        const int64_t slope_b = x_major ? slope(by - gy, bx - gx) : slope(bx - gx, by - gy);
        const int64_t off_a = abs64(slope_a - line), off_b = abs64(slope_b - line);
        // On a tie the y step is tried first; the branch below then allows the x step as a second
        // choice. Without a tie, a blocked best square ends the walk.
        const bool take_x = off_a < off_b;
        const int64_t fx = take_x ? ax : bx, fy = take_x ? ay : by;
        if (!blocks(fx, fy)) {
            wx = fx;
            wy = fy;
        } else if (off_a == off_b && !blocks(ax, ay)) {
            wx = ax;
            wy = ay;
        } else {
            return 0;
        }
    }
    return d;
}

}  // namespace

// Clears the attack mark 0x80 in the view's aspects and drops the square's reactions. The timeline
// is checked before the aspects change, so a refusal alters neither.
int F0182_TK1_GROUP_StopAttacking_Compat(Tk1World *world, Tk1V1ActiveGroupView *view, int32_t map,
                                         int32_t x, int32_t y) {
    if (!world || !view || world->timeline.count > kTk1TimelineCapacity) return 0;
    for (int32_t &aspect : view->aspects) aspect &= ~0x80;
    return delete_reactions(world, map, x, y);
}

// Removes the events alone; a group that should also stop showing its attack needs the call above.
int orch_delete_group_reaction_events_f0181_compat(Tk1World *world, int32_t map, int32_t x,
                                                   int32_t y) {
    if (!world) return 0;
    return delete_reactions(world, map, x, y);
}

// Admits a group as the source of a reaction only if it holds an active slot, its decoded fields
// agree with the stored record, and it stands exactly once in the list of the given square.
int F0890b_ORCH_AdmitF0231ReactionSource_Compat(const Tk1World *world, int32_t group_index,
                                                int32_t map, int32_t x, int32_t y) {
    if (!world) return 0;
    const Tk1DungeonHeader *h = world->dungeon_header;
    const Tk1DungeonThings *t = world->dungeon_things;
    if (!h || !h->header_loaded || !h->maps || !t || !t->loaded || !t->groups ||
        !t->raw[TK1_THING_GROUP])
        return 0;
    if (group_index < 0 || group_index >= t->group_count ||
        group_index >= t->thing_counts[TK1_THING_GROUP] || !map_of(h, map))
        return 0;
    // A group known to the dungeon but without an active slot has no state to react with.
    bool active = false;
    for (int i = 0; i < active_groups(world) && !active; ++i)
        active = world->creature_ai[i].words[TK1_AI_WORD_GROUP_INDEX] == group_index;
    if (!active) return 0;
    const Tk1ThingGroup &g = t->groups[group_index];
    const uint8_t *raw = t->raw[TK1_THING_GROUP] + (size_t)group_index * 16;
    // Link, possessions and type sit at bytes 0, 2 and 4 of the record. A mismatch means one copy
    // was changed without the other.
    if (g.link == TK1_THING_NONE || g.link != gk_le16(raw) ||
        g.possessions != gk_le16(raw + 2) || g.creature_type != raw[4])
        return 0;
    uint16_t thing = F0511_DUNGEON_GetSquareFirstThing_Compat(h, t, map, x, y);
    if (thing > 0xFFFD) return 0;
    // The walk goes on after the first hit because a second one would show a damaged list, and
    // then the answer is 0.
    int listed = 0;
    for (int i = 0; i < kListWalkLimit; ++i) {
        if (tk1_thing_type(thing) == TK1_THING_GROUP && tk1_thing_index(thing) == group_index)
            ++listed;
        thing = F0512_DUNGEON_GetThingNext_Compat(t, thing);
        if (thing > 0xFFFD) return listed == 1 ? 1 : 0;
    }
    return 0;  // the list did not end within the walk
}

// Hashes the trail field by field with the low byte first, so padding in the structures and the
// host's byte order have no influence. Publishing and later use must call this same function for
// their values to agree.
uint32_t orch_party_scent_fingerprint_compat(const Tk1V1ScentList *scents) {
    if (!scents) return 0;
    uint32_t hash = GK_FNV32_BASIS;
    auto add16 = [&hash](uint16_t v) {
        const uint8_t b[2] = {(uint8_t)v, (uint8_t)(v >> 8)};
        hash = gk_fnv1a32_update(hash, b, 2);
    };
    add16(scents->count);
    add16(scents->first_index);
    add16(scents->last_index);
    // The true count has already been hashed; this limit only keeps the loop inside the entries
    // array.
    const int n = scents->count < (int)TK1_SCENT_CAPACITY ? (int)scents->count : (int)TK1_SCENT_CAPACITY;
    for (int i = 0; i < n; ++i) {
        const Tk1V1Scent &e = scents->entries[i];
        add16(e.x);
        add16(e.y);
        add16(e.map);
        hash = gk_fnv1a32_update(hash, &e.strength, 1);
    }
    return hash;
}

// Copies the party's scent trail into the world once every entry has been checked. A refusal keeps
// the trail published earlier.
int F0890d_ORCH_PublishPartyScentReceipt_Compat(Tk1World *world, const Tk1V1ScentList *scents,
                                                uint32_t fingerprint) {
    if (!world || !scents || !world->dungeon_header) return 0;
    const Tk1V1ScentList &s = *scents;
    if (s.count < 1 || s.count > TK1_SCENT_CAPACITY || s.first_index > s.count ||
        s.last_index > s.count)
        return 0;
    // Zero is the value for a null list and cannot serve as a fingerprint, even if a trail really
    // hashed to it.
    if (fingerprint == 0 || fingerprint != orch_party_scent_fingerprint_compat(scents)) return 0;
    for (int i = 0; i < s.count; ++i) {
        const Tk1V1Scent &e = s.entries[i];
        // An entry with no strength or outside its own map rejects the whole trail, so later
        // readers need not test entries again.
        if (e.strength == 0 || !on_map(map_of(world->dungeon_header, e.map), e.x, e.y)) return 0;
    }
    world->party_scents = s;
    world->party_scent_fingerprint = fingerprint;
    world->party_scent_published = 1;
    return 1;
}

// Plans the direction in which a group smells the party, with a hint from the published trail when
// there is a usable one. The plan is zeroed before any check, so a refusal leaves it empty.
int F0890e_ORCH_BuildGroupSmellDirectionPlan_Compat(Tk1World *world,
                                                    const Tk1V1GroupBehaviorContext *context,
                                                    Tk1V1SmellPlan *out_plan) {
    if (!out_plan) return 0;
    std::memset(out_plan, 0, sizeof *out_plan);
    if (!world || !context || !world->dungeon_header) return 0;
    // The smell callback receives only the world and reads squares on the party's map, so all
    // three map numbers must agree or it would test the wrong map.
    if (context->group_map != world->party.map || context->group_map != context->party_map)
        return 0;
    // The callback and its pointer go into a copy, which leaves the caller's context as it was.
    Tk1V1GroupBehaviorContext copy = *context;
    copy.smell_test = orch_f0198_square_blocks_smell_callback_compat;
    copy.smell_user_data = world;
    const Tk1V1ScentList &scents = world->party_scents;
    // The hash is taken again here, so a trail changed after publishing is ignored and the plan is
    // made without a hint.
    if (world->party_scent_published &&
        world->party_scent_fingerprint == orch_party_scent_fingerprint_compat(&scents)) {
        const int ordinal = TK1_V1_Needs_GetScentOrdinalPc34Compat(
            &scents, copy.party_map, (uint16_t)copy.party_x, (uint16_t)copy.party_y);
        // Ordinals count from 1: ordinal 3 is entries[2], and 0 means no scent lies on the party's
        // square.
        if (ordinal >= 1 && ordinal <= scents.count && ordinal <= TK1_SCENT_CAPACITY) {
            const Tk1V1Scent &e = scents.entries[ordinal - 1];
            const Tk1V1ScentHint hint = {1, e.strength, e.x, e.y};
            return F0819c_TK1_GROUP_BuildSmelledPartyDirectionPlanWithRoute_Compat(
                &copy, &hint, &world->random_state, out_plan);
        }
    }
    return F0819c_TK1_GROUP_BuildSmelledPartyDirectionPlanWithRoute_Compat(
        &copy, nullptr, &world->random_state, out_plan);
}

// Says whether smell is stopped by a square of the party's map. Walls, squares off the map and
// fake walls that are neither open nor imaginary stop it; doors do not, whatever their state.
int orch_f0198_square_blocks_smell_callback_compat(void *user, int32_t x, int32_t y) {
    const Tk1World *w = static_cast<const Tk1World *>(user);
    if (!w || !w->dungeon_header) return 1;
    const int byte = tk1_movement_square_byte(w->dungeon_header, w->party.map, x, y);
    if (byte < 0) return 1;
    switch (element_of(byte)) {
    case TK1_ELEMENT_WALL: return 1;
    case TK1_ELEMENT_FAKEWALL: return !(byte & kFakeWallOpen) && !(byte & kFakeWallImaginary);
    default: return 0;
    }
}

// Says whether a square stops sight. Whatever cannot be resolved counts as blocking, so faulty
// data can hide the party but not reveal it.
int orch_f0199_square_blocks_view_compat(const Tk1World *world, int32_t map, int32_t x, int32_t y) {
    if (!world || !world->dungeon_header) return 1;
    const Tk1MapDescriptor *m = map_of(world->dungeon_header, map);
    const int byte = tk1_movement_square_byte(world->dungeon_header, map, x, y);
    if (!m || byte < 0) return 1;
    switch (element_of(byte)) {
    case TK1_ELEMENT_WALL: return 1;
    case TK1_ELEMENT_FAKEWALL: return (byte & kFakeWallOpen) ? 0 : 1;
    case TK1_ELEMENT_DOOR: {
        const int state = byte & 7;
        // The low three bits are the door's state, and only 3 and 4 can stop sight; in the others
        // the view is clear without looking up the door.
        if (state != 3 && state != 4) return 0;
        const int door = first_door_index(world, map, x, y);
        const Tk1DungeonThings *t = world->dungeon_things;
        if (door < 0 || !t || !t->doors || door >= t->door_count) return 1;
        const int door_type = t->doors[door].door_type;
        if (door_type < 0 || door_type > 1) return 1;
        // door_type chooses one of the map's two door kinds, so the same door record may differ
        // from map to map. The kind's low two bits decide: 1 and 2 block, 0 and 3 can be seen
        // through.
        const int kind = tk1_dungeon_map_traits(m).door_kinds[door_type];
        return (kind & 3) == 1 || (kind & 3) == 2 ? 1 : 0;
    }
    default: return 0;
    }
}

// user must point to a Tk1V1SightSquareUser that lives as long as the rule using it; a null
// pointer or world counts as blocked.
int orch_f0200_view_square_blocked_callback_compat(void *user, int32_t x, int32_t y) {
    const Tk1V1SightSquareUser *u = static_cast<const Tk1V1SightSquareUser *>(user);
    if (!u || !u->world) return 1;
    return orch_f0199_square_blocks_view_compat(u->world, u->map, x, y);
}

// Returns the distance at which the group sees the party, or 0 when it does not. The cheap tests
// of map and facing come first, then range, then the line walk. A group within range uses no
// random number and one beyond it does, so the path taken also affects later rolls.
int32_t F0890c_ORCH_GetGroupVisibleDistance_Compat(Tk1World *world,
                                                   const Tk1V1GroupBehaviorContext *context,
                                                   const Tk1CreatureAiState *state) {
    if (!world || !context || !state || !world->dungeon_header) return 0;
    const Tk1V1GroupBehaviorContext &c = *context;
    if (c.party_map != c.group_map) return 0;
    const uint32_t attributes = c.creature.attributes;
    const int32_t direction = state->words[TK1_AI_WORD_DIRECTIONS] & 3;
    if (!(attributes & kAttrSeesAllAround) &&
        !F0227_TK1_GROUP_IsDestinationVisibleFromSource_Compat(direction, c.group_x, c.group_y,
                                                               c.party_x, c.party_y))
        return 0;
    uint32_t *g = &world->random_state;
    const int32_t d = F0226_TK1_GROUP_GetDistanceBetweenSquares_Compat(c.group_x, c.group_y,
                                                                      c.party_x, c.party_y);
    // Starting value for a group that cannot see the invisible party. From two squares away the
    // best roll gives -10 + 7 - 3 = -6, so it fails; right beside the party the extra rolls may
    // still succeed.
    int32_t h = -10;
    bool in_range = false;
    if (world->magic.status71_count <= 0 || (attributes & kAttrSeesInvisible)) {
        h = (int32_t)(c.creature.ranges & 15);
        int32_t darkness = 0;
        // Darkness takes off half its level, rounded down: range 8 in darkness 5 leaves 8 - 2 = 6.
        if (!(attributes & kAttrNightVision) && view_darkness(world, &darkness)) h -= darkness >> 1;
        in_range = h >= d;
    }
    if (!in_range) {
        // A neighbouring group gets two rolls sized by the next two four-bit fields of ranges, and
        // a one in eight chance of 5 more.
        if (d == 1) {
            h += rnd(g, (int)((c.creature.ranges >> 4) & 15) + 1);
            h += rnd(g, (int)((c.creature.ranges >> 8) & 15) + 1);
            if (rnd(g, 8) == 0) {
                rnd(g, 1);  // the title steps the generator here for a value that is always 0
                h += 5;
            }
        }
        h += rnd(g, 8);
        // The last chance needs h - 3 to reach the distance. With h at 2 and the party 3 squares
        // away, a roll of 4 to 7 succeeds, which is half the cases.
        if (h - 3 < d) return 0;
    }
    Tk1V1SightSquareUser user = {world, c.group_map};
    return line_of_sight(user, c.group_x, c.group_y, c.party_x, c.party_y, d);
}

// Prepares a copied context with sight callback, invisibility, darkness and facings, then lets the
// group rules decide. The distance is both returned and stored in out_route, which is 0 after any
// refusal.
int32_t F0890f_ORCH_GetActiveGroupVisibleDistance_Compat(Tk1World *world,
                                                         const Tk1V1GroupBehaviorContext *context,
                                                         int32_t *out_route) {
    if (out_route) *out_route = 0;
    if (!world || !context || !world->dungeon_header) return 0;
    if (context->party_map != context->group_map) return 0;
    Tk1V1GroupBehaviorContext copy = *context;
    // The context copy points at this local, so neither may be kept after the call.
    Tk1V1SightSquareUser user = {world, copy.group_map};
    copy.sight_test = orch_f0200_view_square_blocked_callback_compat;
    copy.sight_user_data = &user;
    copy.party_invisibility = world->magic.status71_count;
    int32_t darkness = 0;
    if (!(copy.creature.attributes & kAttrNightVision) && view_darkness(world, &darkness))
        copy.darkness = darkness;
    // The facings of the group standing on the context's square: its active
    // record on the party's map, its own record elsewhere.
    uint8_t directions = 0;
    // The square is searched because the context does not say which group stands there.
    const uint16_t group = tk1_v1_group_get_thing_f0175_pc34(
        world->dungeon_header, world->dungeon_things, copy.group_map, copy.group_x, copy.group_y);
    if (group <= 0xFFFD) {
        const int active = active_groups(world);
        // The party's map and the group's map are both passed, so the reader can choose between
        // the active slot and the stored record.
        tk1_v1_dungeon_get_group_directions_f0147_pc34(world->dungeon_things, world->creature_ai,
                                                       active, world->party.map, copy.group_map,
                                                       tk1_thing_index(group), &directions);
    } else if (!(copy.creature.attributes & kAttrSeesAllAround)) {
        return 0;  // no group stands there to face the party
    }
    int32_t distance = 0;
    if (!F0818a_TK1_GROUP_GetDistanceToVisiblePartyWithRoute_Compat(
            &copy, directions, -1, &world->random_state, &distance))
        return 0;
    if (out_route) *out_route = distance;
    return distance;
}
