/*
 * Moves objects between the dungeon floor, the leader's hand and a champion's slots, and holds the
 * chain helpers this needs. The things on a square form a linked chain whose head is kept either
 * in the dungeon header's own list or in a table of the things record; source_list_mode picks the
 * way, and unlink and prepend both follow it. Pickup unlinks first and then fills the hand, drop
 * empties the holder first and then links, and both undo the first step when the second fails.
 * After a successful move the floor sensors run, then the messages are set, and the world hash is
 * refreshed last.
 */
#include "gameview/tk1/leader_hand_m11.h"

#include <cstdio>
#include <cstring>

#include "gameview/game_view_m11.h"
#include "gameview/tk1/hall_mirror_m11.h"
#include "gameview/game_view_status_m11.h"
#include "shared/core/gk_bytes.h"
#include "gameview/tk1/ornament_cache_m11.h"
#include "gameview/compositor/status_queries_m11.h"
#include "tk1/world/tk1_combat_snapshots.h"
#include "tk1/world/tk1_dungeon_access.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "gameview/tick_emissions_m11.h"
#include "tk1/view/tk1_item_aspects.h"
#include "tk1/rules/tk1_launch_plans.h"
#include "tk1/view/tk1_object_descriptions.h"
#include "tk1/rules/tk1_skills.h"
#include "tk1/world/tk1_thing_mover.h"
#include "tk1/world/tk1_thing_chains.h"
#include "tk1/rules/tk1_world_sensors.h"
#include "tk1/world/tk1_world_snapshot.h"
#include "gameview/tk1/viewport_clicks_m11.h"
#include "gameview/tk1/party_death_m11.h"

namespace {

// The chain walks here look at no more than this many things, so a chain that loops back on itself
// still ends.
constexpr int kChainLimit = 64;
// Closes a chain. Like 0xFFFF it lies above 0xFFFD, so the one test against 0xFFFD tells a real
// thing from both markers.
constexpr uint16_t kEnd = 0xFFFE;
// Stands for an empty slot or hand, and is the answer of the floor item search when it finds
// nothing.
constexpr uint16_t kNone = 0xFFFF;

// The range is closed at both ends and so leans on the order of the enum: a kind numbered between
// these two counts as title A.
bool title_a_kind(const M11GameView *view) {
    return view->kind >= M11_GAME_KIND_TK1 && view->kind <= M11_GAME_KIND_TK1_DUNGEON_FILE;
}

bool is_rqz(const M11GameView *view) { return view->kind == M11_GAME_KIND_RQZ; }

// The dungeon file's own first-thing list keeps the chains; without it the
// things record holds a head per square.
bool source_list_mode(const Tk1World *world) {
    return world->dungeon_header->first_thing_count != 0;
}

// Coordinates run from 0 to one below the size, so a map of width 10 takes x from 0 to 9. A null
// header or map list answers false, which lets callers index maps[map] once this has passed.
bool square_on_map(const Tk1DungeonHeader *h, int32_t map, int32_t x, int32_t y) {
    return h && h->maps && map >= 0 && map < h->map_count && x >= 0 && y >= 0 &&
           x < h->maps[map].width && y < h->maps[map].height;
}

bool world_ready(const Tk1World *world) {
    return world && world->dungeon_header && world->dungeon_things;
}

// The chain-head table's entry of a square, or null.
uint16_t *table_head(const Tk1World *world, int32_t map, int32_t x, int32_t y) {
    const Tk1DungeonHeader *h = world->dungeon_header;
    Tk1DungeonThings *t = world->dungeon_things;
    if (!square_on_map(h, map, x, y) || !t->first_things) return nullptr;
    const int32_t base = m11_map_square_base(h, map);
    if (base < 0) return nullptr;
    // The table runs map after map and, inside a map, column after column. With 20 squares in
    // earlier maps and a height of 6, square 2,3 is entry 20 + 2 * 6 + 3 = 35. The sum is taken in
    // 64 bits and then held against the table's length.
    const int64_t entry = (int64_t)base + (int64_t)x * h->maps[map].height + y;
    return entry < t->first_thing_count ? &t->first_things[entry] : nullptr;
}

// The next thing of any type that has an unpacked record; chains hold
// sensors and text strings too, so the typed reader below will not do.
uint16_t chain_next(const Tk1DungeonThings *things, uint16_t thing) {
    // The reader's 0xFFFF is turned into the end marker, so a link written from this value closes
    // the chain in the usual form.
    const uint16_t next = orch_next_thing_compat(things, thing);
    return next == kNone ? kEnd : next;
}

bool present_living(const Tk1Champion &c) { return c.present && c.health[0] > 0; }

// The running-game and leader checks both commands share; the leader's index
// or -1 after reporting why not.
int32_t acting_leader(M11GameView *view, const char *title) {
    // The index is range checked before it touches the champions array, since the party may have
    // no leader at all.
    const int32_t leader = view->world.party.leader;
    if (leader < 0 || leader >= TK1_PARTY_SIZE) {
        m11_set_status(view, title, "NO ACTIVE CHAMPION");
        return -1;
    }
    if (!present_living(view->world.party.champions[leader])) {
        m11_set_status(view, title, "CHAMPION CANNOT ACT");
        return -1;
    }
    return leader;
}

// Refuses silently: no status text is set here, unlike the leader checks that follow it. The null
// test has to stay first because the others read the view.
bool commands_refused(const M11GameView *view) {
    return !view || !view->started || m11_party_is_dead(view) ||
           m11_tk1_hoc_menu_route_blocks_normal_input(view);
}

void object_name(const M11GameView *view, uint16_t thing, char *buffer, size_t size) {
    m11_get_source_item_name(view, view->world.dungeon_things, thing, buffer, size);
}

// The object the player saw on top of the party's own square, else its
// first floor object.
uint16_t pickup_candidate(const M11GameView *view) {
    const Tk1Party &p = view->world.party;
    // The count is capped at the array's capacity, as it may be larger than the number of entries
    // that can be read.
    const int32_t count = s_m11_tk1_rendered_pile_target_count < M11_TK1_PILE_TARGET_CAPACITY
                              ? s_m11_tk1_rendered_pile_target_count
                              : M11_TK1_PILE_TARGET_CAPACITY;
    // Searching from the end makes the latest recorded pile on the party's square win over earlier
    // ones.
    for (int32_t i = count - 1; i >= 0; --i) {
        const M11Tk1PileTarget &pile = s_m11_tk1_rendered_pile_targets[i];
        // An entry without a thing stops the whole search rather than being skipped, and the chain
        // lookup below decides.
        if (pile.thing == kNone) break;
        if (pile.valid && pile.map == p.map && pile.x == p.x && pile.y == p.y) return pile.thing;
    }
    return m11_find_first_item_on_square(&view->world, p.map, p.x, p.y);
}

// Bits of a stored object word that the unpacked record does not rebuild
// stay as they were, so a re-linked record keeps its charges and marks.
void rewrite_object_word(uint8_t *raw, uint16_t word, uint16_t rebuilt_mask) {
    // The object word sits behind the two-byte link. With mask 0x17F, an old word of 0x2C05 and a
    // new one of 0x0103 give 0x2C00 | 0x0103 = 0x2D03: type and bit 8 are replaced, the higher
    // bits survive.
    const uint16_t old = gk_le16(raw + 2);
    gk_put_le16(raw + 2, (uint16_t)((old & ~rebuilt_mask) | (word & rebuilt_mask)));
}

}  // namespace

// Takes the thing as 32 bits so that a value above 0xFFFD is refused before it is narrowed. On a 0
// return the hand is unchanged, which the pickup relies on when it puts the object back.
int TK1_V1_M11Runtime_SetLeaderHandObjectPc34Compat(M11GameView *view, uint32_t thing) {
    if (!view || thing > 0xFFFD || view->mirror_candidate_pending) return 0;
    view->leader_hand_present = 1;
    view->leader_hand_thing = (uint16_t)thing;
    char name[sizeof view->leader_hand_name];
    if (is_rqz(view)) {
        // No title B runtime to mirror the hand into yet: no icon.
        view->leader_hand_icon = -1;
        m11_rqz_runtime_object_name_for_thing(view, (uint16_t)thing, name, sizeof name);
    } else {
        // The stored icon holds for the party's direction at the time of this call.
        view->leader_hand_icon = tk1_v1_dungeon_get_object_icon_index_pc34(
            view->world.dungeon_things, (uint16_t)thing, view->world.party.direction);
        object_name(view, (uint16_t)thing, name, sizeof name);
    }
    std::snprintf(view->leader_hand_name, sizeof view->leader_hand_name, "%s", name);
    return 1;
}

// Does nothing while a mirror candidate is pending, the same condition under which the setter
// refuses. It forgets the object without placing it anywhere, so the caller must already have kept
// the thing's value.
void TK1_V1_M11Runtime_ClearLeaderHandObjectPc34Compat(M11GameView *view) {
    if (!view || view->mirror_candidate_pending) return;
    view->leader_hand_present = 0;
    view->leader_hand_thing = kNone;
    view->leader_hand_icon = -1;
    view->leader_hand_name[0] = '\0';
}

// Without a route receipt normal input goes through. With one, input is blocked when recruiting is
// allowed, or when resurrecting and reincarnating are both allowed; just one of those two does not
// block.
int m11_tk1_hoc_menu_route_blocks_normal_input(const M11GameView *view) {
    Tk1V1EntranceMenuRoute route{};
    if (!M11_GameView_GetTk1HocMenuRouteReceipt(view, &route)) return 0;
    return route.recruit_allowed || (route.resurrect_allowed && route.reincarnate_allowed) ? 1 : 0;
}

// Adds up the areas of the maps before this one. With maps of 32 by 32 and 10 by 8 in front, map 2
// starts at 1024 + 80 = 1104. Map 0 starts at 0, so failure has to be -1.
int32_t m11_map_square_base(const Tk1DungeonHeader *header, int32_t map) {
    if (!header || !header->maps || map < 0 || map >= header->map_count) return -1;
    int32_t base = 0;
    for (int32_t m = 0; m < map; ++m) base += (int32_t)header->maps[m].width * header->maps[m].height;
    return base;
}

// An invalid world or square gives the end marker, just like an empty square in the table, so
// callers can walk the result without a separate error case.
uint16_t m11_square_chain_head(const Tk1World *world, int32_t map, int32_t x, int32_t y) {
    if (!world_ready(world) || !square_on_map(world->dungeon_header, map, x, y)) return kEnd;
    if (source_list_mode(world))
        return F0511_DUNGEON_GetSquareFirstThing_Compat(world->dungeon_header, world->dungeon_things,
                                                        map, x, y);
    const uint16_t *head = table_head(world, map, x, y);
    return head ? *head : kEnd;
}

// Walks from the head past things that are not floor items, such as sensors and texts, and answers
// 0xFFFF if none of the first 64 things qualifies.
uint16_t m11_find_first_item_on_square(const Tk1World *world, int32_t map, int32_t x, int32_t y) {
    uint16_t thing = m11_square_chain_head(world, map, x, y);
    for (int n = 0; n < kChainLimit && thing <= 0xFFFD; ++n) {
        if (tk1_v1_thing_type_is_floor_item_pc34(tk1_thing_type(thing))) return thing;
        thing = chain_next(world->dungeon_things, thing);
    }
    return kNone;
}

// Answers 1 only if the thing was found on this square and taken out. In table mode a failed
// search leaves the chain untouched.
int m11_unlink_thing_from_square(Tk1World *world, int32_t map, int32_t x, int32_t y,
                                 uint16_t thing) {
    if (!world_ready(world) || thing > 0xFFFD || !square_on_map(world->dungeon_header, map, x, y))
        return 0;
    Tk1DungeonThings *t = world->dungeon_things;
    if (source_list_mode(world))
        return F0515_DUNGEON_UnlinkThingFromList_Compat(world->dungeon_header, t, thing, kEnd, map,
                                                        x, y) == 1
                   ? 1
                   : 0;
    uint16_t *head = table_head(world, map, x, y);
    if (!head || *head > 0xFFFD) return 0;
    // The head has no predecessor, so the table entry itself has to move on to the second thing.
    if (*head == thing) {
        *head = chain_next(t, thing);
    } else {
        uint16_t previous = *head;
        int steps = 1;
        for (;;) {
            const uint16_t next = chain_next(t, previous);
            if (next == thing) break;
            // The head counts as step 1, so the search covers the first 64 things of the chain, as
            // many as the item search looks at. Reaching the end or the limit means the thing is
            // not here.
            if (next > 0xFFFD || steps >= kChainLimit - 1) return 0;
            previous = next;
            ++steps;
        }
        // The thing's own link must be read here, before the line below the branch overwrites it;
        // otherwise the rest of the chain would be lost.
        m11_set_next_thing(t, previous, chain_next(t, thing));
    }
    // Cuts the removed thing off from its old neighbours, so that it does not drag them along when
    // it is linked elsewhere.
    m11_set_next_thing(t, thing, kEnd);
    return 1;
}

// Puts the thing at the front of the chain. It does not look for the thing in another chain, so
// the caller must have unlinked it or taken it from a hand or slot.
int m11_prepend_thing_to_square(Tk1World *world, int32_t map, int32_t x, int32_t y,
                                uint16_t thing) {
    if (!world_ready(world) || thing > 0xFFFD || !square_on_map(world->dungeon_header, map, x, y))
        return 0;
    Tk1DungeonThings *t = world->dungeon_things;
    if (source_list_mode(world))
        return F0514_DUNGEON_LinkThingToList_Compat(world->dungeon_header, t, thing, kEnd, map, x,
                                                    y) == 1
                   ? 1
                   : 0;
    uint16_t *head = table_head(world, map, x, y);
    if (!head) return 0;
    // The old head becomes the second thing. This has to come before the head is replaced, or the
    // link to the old chain would be gone.
    m11_set_next_thing(t, thing, *head);
    *head = thing;
    return 1;
}

// Links exist twice, in the unpacked record and in the stored bytes; both are written here so that
// they agree.
void m11_set_next_thing(Tk1DungeonThings *things, uint16_t thing, uint16_t next) {
    if (!things || thing > 0xFFFD) return;
    orch_set_thing_next_compat(things, thing, next);
    m11_set_raw_next_thing(things, thing, next);
}

// The link is the first little-endian word of a stored record. A thing without a stored record is
// passed over.
void m11_set_raw_next_thing(Tk1DungeonThings *things, uint16_t thing, uint16_t next) {
    if (!things || thing > 0xFFFD) return;
    if (uint8_t *raw = tk1_thing_stored_record(things, tk1_thing_type(thing), tk1_thing_index(thing)))
        gk_put_le16(raw, next);
}

uint16_t m11_get_decoded_next_thing(const Tk1DungeonThings *things, uint16_t thing) {
    if (!things || thing > 0xFFFD) return kEnd;
    const int type = tk1_thing_type(thing);
    // Just the types from group to junk are read here; sensors, texts and anything past junk count
    // as the end of the chain. The untyped chain_next is the one to use for walking a whole
    // square.
    if (type < TK1_THING_GROUP || type > TK1_THING_JUNK) return kEnd;
    const uint16_t next = orch_next_thing_compat(things, thing);
    // The world core's reader answers 0xFFFF for a record it does not hold.
    return next == kNone ? kEnd : next;
}

// Sets the link and also brings the stored object word up to date from the unpacked record. Types
// other than weapon, armour, potion and junk return before even their link is written.
void m11_set_object_drop_next(Tk1DungeonThings *things, uint16_t thing, uint16_t next) {
    if (!things || thing > 0xFFFD) return;
    const int type = tk1_thing_type(thing);
    const int index = tk1_thing_index(thing);
    if (type != TK1_THING_WEAPON && type != TK1_THING_ARMOUR && type != TK1_THING_POTION &&
        type != TK1_THING_JUNK)
        return;
    m11_set_next_thing(things, thing, next);
    uint8_t *raw = tk1_thing_stored_record(things, type, index);
    if (!raw) return;
    switch (type) {
    case TK1_THING_POTION:
        if (things->potions && index < things->potion_count) {
            const Tk1ThingPotion &p = things->potions[index];
            // A potion's word is rebuilt whole, so nothing of the old one is kept. Power 40 and
            // type 3 with bit 15 clear give 0x28 | 0x300 = 0x328.
            rewrite_object_word(raw, (uint16_t)(p.power | ((p.type & 127) << 8) | (p.bit15 ? 0x8000 : 0)),
                                0xFFFF);
        }
        break;
    case TK1_THING_WEAPON:
        // The mask 0x17F covers the type in bits 0 to 6 and the flag in bit 8. The charges lie
        // higher, in bits 10 to 13 for a weapon, and so keep their stored value; armour and junk
        // below work the same way.
        if (things->weapons && index < things->weapon_count)
            rewrite_object_word(raw, (uint16_t)((things->weapons[index].type & 127) |
                                                (things->weapons[index].cursed ? 0x100 : 0)),
                                0x17F);
        break;
    case TK1_THING_ARMOUR:
        if (things->armour && index < things->armour_count)
            rewrite_object_word(raw, (uint16_t)((things->armour[index].type & 127) |
                                                (things->armour[index].cursed ? 0x100 : 0)),
                                0x17F);
        break;
    default:
        if (things->junk && index < things->junk_count)
            rewrite_object_word(raw, (uint16_t)((things->junk[index].type & 127) |
                                                (things->junk[index].bit8 ? 0x100 : 0)),
                                0x17F);
        break;
    }
}

// Reads a square from its map's own byte array, so the index starts at 0 for each map and needs no
// base from earlier maps.
int m11_get_square_byte(const Tk1World *world, int32_t map, int32_t x, int32_t y, uint8_t *out) {
    // Zeroed first, so a caller that ignores the result, like the drop trace, still reads a
    // defined 0 after a failure.
    if (out) *out = 0;
    if (!world || !world->dungeon_header) return 0;
    const Tk1DungeonHeader *h = world->dungeon_header;
    if (!square_on_map(h, map, x, y) || !h->map_squares) return 0;
    const Tk1MapSquares &sq = h->map_squares[map];
    const int64_t at = (int64_t)x * h->maps[map].height + y;
    if (!sq.bytes || at >= sq.size) return 0;
    if (out) *out = sq.bytes[at];
    return 1;
}

// Call this after the chain has changed: added is nonzero once the thing lies on the square and 0
// once it has left. Kinds other than title A are ignored.
void m11_process_tk1_object_floor_change(M11GameView *view, int32_t map, int32_t x, int32_t y,
                                         uint16_t thing, int32_t added) {
    if (!view || !title_a_kind(view) || !world_ready(&view->world)) return;
    Tk1SensorEffectList effects{};
    if (F0276_SENSOR_ProcessObjectFloorChange_Compat(view->world.dungeon_header,
                                                     view->world.dungeon_things, map, x, y, thing,
                                                     added ? 1 : 0, &effects) != 0)
        m11_apply_sensor_effects(view, &effects);
}

// Reads the head after the change from the live world, so it must run after the link attempt, with
// the head from before passed in.
void m11_debug_trace_floor_drop(const M11GameView *view, const char *source, uint16_t thing,
                                uint16_t head_before, int32_t linked) {
    if (!view || !view->debug) return;
    const Tk1Party &p = view->world.party;
    const bool compact = world_ready(&view->world) && source_list_mode(&view->world);
    const int sft = compact ? orch_square_first_thing_list_index_compat(view->world.dungeon_header,
                                                                        p.map, p.x, p.y)
                            : -1;
    uint8_t byte = 0;
    m11_get_square_byte(&view->world, p.map, p.x, p.y, &byte);
    std::fprintf(stderr,
                 "TK1 floor-drop source=%s map=%d square=%d,%d thing=%04X compact=%d sft=%d "
                 "flagged=%d before=%04X after=%04X result=%s\n",
                 source ? source : "unknown", p.map, p.x, p.y, thing, compact ? 1 : 0, sft,
                 (byte & TK1_SQUARE_THING_BIT) ? 1 : 0, head_before,
                 m11_square_chain_head(&view->world, p.map, p.x, p.y), linked ? "linked" : "rejected");
}

// Returns 1 only when the object ended up in the hand. The floor is looked at before the hand, so
// an empty square is reported as such even when the hand is full.
int M11_GameView_PickupItem(M11GameView *view) {
    if (commands_refused(view)) return 0;
    const int32_t leader = acting_leader(view, "PICKUP");
    if (leader < 0) return 0;
    Tk1Party &p = view->world.party;
    const uint16_t thing = pickup_candidate(view);
    if (thing > 0xFFFD) {
        m11_set_status(view, "PICKUP", "NOTHING TO PICK UP");
        m11_set_inspect_readout(view, "EMPTY FLOOR", "NO ITEMS ON THIS CELL");
        return 0;
    }
    if (view->leader_hand_present && view->leader_hand_thing <= 0xFFFD) {
        m11_set_status(view, "PICKUP", "LEADER HAND FULL");
        m11_set_inspect_readout(view, "HAND FULL", "PLACE THE HELD OBJECT FIRST");
        return 0;
    }
    // The candidate may come from the list of drawn piles rather than from the chain, so this
    // result decides whether it really lies here.
    if (!m11_unlink_thing_from_square(&view->world, p.map, p.x, p.y, thing)) {
        m11_set_status(view, "PICKUP", "CHAIN ERROR");
        return 0;
    }
    if (!TK1_V1_M11Runtime_SetLeaderHandObjectPc34Compat(view, thing)) {
        // The object has already left the floor, so it is linked back or it would belong to
        // nobody. It returns as the head, whatever its place was before.
        m11_prepend_thing_to_square(&view->world, p.map, p.x, p.y, thing);
        m11_set_status(view, "PICKUP", "HAND ROUTE FAILED");
        return 0;
    }
    m11_process_tk1_object_floor_change(view, p.map, p.x, p.y, thing, 0);
    char name[48];
    object_name(view, thing, name, sizeof name);
    m11_log_event(view, 7, "T%u: HELD %s", view->world.tick, name);
    m11_set_status(view, "PICKUP", "ITEM IN HAND");
    m11_set_inspect_readoutf(view, "PICKED UP", "%s -> MOUSE HAND", name);
    m11_refresh_hash(view);
    return 1;
}

// An object in the leader's hand goes first; the leader's slots are searched only when the hand is
// empty.
int M11_GameView_DropItem(M11GameView *view) {
    if (commands_refused(view)) return 0;
    const int32_t leader = acting_leader(view, "DROP");
    if (leader < 0) return 0;
    Tk1Party &p = view->world.party;
    char name[48];
    if (view->leader_hand_present && view->leader_hand_thing <= 0xFFFD) {
        const uint16_t thing = view->leader_hand_thing;
        // The head and the name are taken before the hand is cleared, for the trace and the
        // message.
        const uint16_t before = m11_square_chain_head(&view->world, p.map, p.x, p.y);
        object_name(view, thing, name, sizeof name);
        TK1_V1_M11Runtime_ClearLeaderHandObjectPc34Compat(view);
        if (!m11_prepend_thing_to_square(&view->world, p.map, p.x, p.y, thing)) {
            m11_debug_trace_floor_drop(view, "mouse-hand", thing, before, 0);
            // Linking failed, so the object goes back into the hand, which also rebuilds its name
            // and icon.
            TK1_V1_M11Runtime_SetLeaderHandObjectPc34Compat(view, thing);
            m11_set_status(view, "DROP", "DROP TARGET UNAVAILABLE");
            return 0;
        }
        m11_debug_trace_floor_drop(view, "mouse-hand", thing, before, 1);
        m11_process_tk1_object_floor_change(view, p.map, p.x, p.y, thing, 1);
        m11_set_status(view, "DROP", "ITEM DROPPED");
        m11_set_inspect_readoutf(view, "DROPPED", "%s FROM MOUSE HAND", name);
    } else {
        // Worn armour and the quiver are never dropped by the key.
        static const int kDropOrder[] = {20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 6, 5};
        // The first occupied slot in the listed order is dropped: 20 and 19 are the action and
        // ready hands, then 18 down to 11, then 6 and 5.
        Tk1Champion &c = p.champions[leader];
        int slot = -1;
        for (int s : kDropOrder) {
            if (c.slots[s] <= 0xFFFD) {
                slot = s;
                break;
            }
        }
        if (slot < 0) {
            m11_set_status(view, "DROP", "NOTHING TO DROP");
            m11_set_inspect_readout(view, "EMPTY HANDS", "PICK SOMETHING UP FIRST (G KEY)");
            return 0;
        }
        const uint16_t thing = c.slots[slot];
        const uint16_t before = m11_square_chain_head(&view->world, p.map, p.x, p.y);
        // Emptied before linking so that the object is not held and on the floor at once; the
        // failure branch puts it back.
        c.slots[slot] = kNone;
        if (!m11_prepend_thing_to_square(&view->world, p.map, p.x, p.y, thing)) {
            m11_debug_trace_floor_drop(view, "inventory", thing, before, 0);
            c.slots[slot] = thing;
            m11_set_status(view, "DROP", "CHAIN ERROR");
            return 0;
        }
        m11_debug_trace_floor_drop(view, "inventory", thing, before, 1);
        m11_process_tk1_object_floor_change(view, p.map, p.x, p.y, thing, 1);
        char champion[TK1_CHAMPION_NAME_SIZE + 1];
        // The copied name need not end in a zero byte, so the buffer has one more place for the
        // terminator.
        std::memcpy(champion, c.name, TK1_CHAMPION_NAME_SIZE);
        champion[TK1_CHAMPION_NAME_SIZE] = '\0';
        char label[16];
        m11_format_champion_name(champion, label, sizeof label);
        object_name(view, thing, name, sizeof name);
        m11_log_event(view, 11, "T%u: %s DROPPED %s", view->world.tick, label, name);
        m11_set_status(view, "DROP", "ITEM DROPPED");
        m11_set_inspect_readoutf(view, "DROPPED", "%s FROM %s SLOT %d", name, label, slot);
    }
    m11_refresh_hash(view);
    return 1;
}

int M11_GameView_CountChampionItems(const M11GameView *view, int32_t champion) {
    if (!view || champion < 0 || champion >= TK1_PARTY_SIZE) return 0;
    const Tk1Champion &c = view->world.party.champions[champion];
    if (!c.present) return 0;
    int count = 0;
    for (int s = 0; s < TK1_CHAMPION_SLOT_COUNT; ++s) count += c.slots[s] <= 0xFFFD ? 1 : 0;
    return count;
}

// Answers -1 when the champion or skill, from 0 to 19, cannot be read or the game has not started,
// so a caller that calculates with the level has to deal with that first.
int M11_GameView_GetSkillLevel(const M11GameView *view, int32_t champion, int32_t skill) {
    if (!view || !view->started || champion < 0 || champion >= TK1_PARTY_SIZE || skill < 0 ||
        skill > 19 || !view->world.party.champions[champion].present)
        return -1;
    return F0888_ORCH_GetChampionF0303SkillLevel_Compat(&view->world, champion, skill);
}

int M11_GameView_ProbeMaterializeCreatureFixedPossessionDrops(M11GameView *view, int32_t creature_type,
                                                              int32_t selector, int32_t map, int32_t x,
                                                              int32_t y) {
    if (!view) return -1;
    int32_t sound = -1;
    const int result =
        F0186_GROUP_MaterializeFixedDropsOnWorld_Compat(&view->world, creature_type, selector, map, x, y, &sound);
    // The sound starts at -1, so nothing plays unless the drop call fills in a sound number.
    if (sound >= 0) m11_audio_emit_source_sound(view, sound, 3);
    return result;
}

int32_t M11_GameView_ProbeF0230ParryAdjustedAttack(const M11GameView *view, int32_t champion, int32_t a,
                                                   int32_t b, int32_t c) {
    const int level = M11_GameView_GetSkillLevel(view, champion, TK1_SKILL_PARRY);
    // Each parry level takes off 2 points: 10 + 5 + 3 at level 4 gives 10. An unreadable level
    // counts as 0, since -1 would add 2 instead.
    return a + b + c - 2 * (level < 0 ? 0 : level);
}

int32_t M11_GameView_ProbeF0407ShootAttack(const M11GameView *view, int32_t champion, int32_t attack) {
    return tk1_v1_shoot_attack_pc34(attack, M11_GameView_GetSkillLevel(view, champion, TK1_SKILL_SHOOT));
}

int32_t M11_GameView_ProbeF0328ThrowAttack(const M11GameView *view, int32_t champion, int32_t attack) {
    return tk1_v1_legacy_throw_attack_probe_pc34(attack, M11_GameView_GetSkillLevel(view, champion, TK1_SKILL_THROW));
}

int M11_GameView_ProbeF0352PotionEyeDescription(const M11GameView *view, int32_t champion, int32_t potion_type,
                                                int32_t power, int32_t name_index, const char *data, char *buffer,
                                                size_t size) {
    return INVENTORY_Compat_FormatPotionEyeDescription(potion_type, name_index, power,
                                                       M11_GameView_GetSkillLevel(view, champion, TK1_SKILL_PRIEST),
                                                       data, buffer, size, nullptr);
}

void m11_refresh_hash(M11GameView *view) {
    if (!view) return;
    uint32_t hash = 0;
    // If hashing does not succeed, the previous hash stays in place.
    if (F0891_ORCH_WorldHash_Compat(&view->world, &hash) == 1) view->world_hash = hash;
}
