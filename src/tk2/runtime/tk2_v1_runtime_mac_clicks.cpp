/*
 * Turns clicks on the dungeon view into changes of the world: picking an item up, putting one
 * down, or working a wall actuator. A click is first routed to an index in the runtime's target
 * list, and that index is then handed to the pickup or wall function; other entry points work from
 * the party's position or a screen point. Each record chain exists twice, in the dungeon image and
 * in the record pools, and every action here has to leave both with the same links. Item moves
 * take a full copy first and put it back on failure. After a successful item move the target list
 * is emptied, so it must be built again before another index is used.
 */
#include "tk2/runtime/tk2_v1_runtime_mac_clicks.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "shared/core/gk_fnv.h"
#include "tk2/runtime/tk2_runtime_missile_moves.h"
#include "tk2/rules/tk2_v1_actuators.h"
#include "tk2/view/tk2_v1_graphic_index.h"
#include "tk2/view/tk2_v1_interface_rects.h"
#include "tk2/rules/tk2_v1_move_record.h"
#include "tk2/runtime/party/tk2_v1_runtime_party_ops.h"

// A value of 0 or more makes the button function take that target and skip its own search. It is
// set only around one call and returns to -1, which means no request.
int32_t g_tk2_mac_wall_requested_target = -1;

namespace {

// The end marker closes a chain and the free marker is no link at all. Both lie at the top of the
// range, so the test link < kEnd stops on either.
constexpr uint16_t kEnd = 0xFFFE, kFree = 0xFFFF;
// Steps for facings 0-3: y - 1, x + 1, y + 1, x - 1. Adding 1 to a facing, modulo 4, gives the
// direction to its right.
constexpr int kDx[4] = {0, 1, 0, -1}, kDy[4] = {-1, 0, 1, 0};
// Wall squares of the view by id 3-11: (forward, lateral).
constexpr int kWallSquares[12][2] = {{0, 0}, {0, 0},  {0, 0},  {3, 0}, {2, -1}, {2, 1},
                                     {2, 0}, {1, -1}, {1, 1}, {1, 0}, {0, -1}, {0, 1}};

Tk2Runtime &rt() { return g_tk2_runtime; }
Tk2Dungeon *world() { return rt().profile ? rt().profile->dungeon : nullptr; }
// Bits 10-13 of a link number the database, and the two bits above them are the cell. Link 0x5402
// is database 5, cell 1.
int db_of(uint16_t link) { return (link >> 10) & 0xF; }

bool inside(const Tk2Dungeon *d, int map, int x, int y) {
    // The map number is tested before it indexes the width and height arrays, so the order of
    // these conditions matters.
    return d && map >= 0 && map < d->map_count && x >= 0 && y >= 0 && x < d->width[map] && y < d->height[map];
}

int64_t step_bound(const Tk2Runtime &r) {
    // One more than the number of records in all pools. A sound chain of 3 records in a world of 3
    // needs 4 passes, the last to see the end marker; a chain that loops runs out of passes
    // instead of hanging.
    int64_t n = 1;
    for (const Tk2RecordPool &p : r.pools.pools) n += (int64_t)p.count + p.extension_count;
    return n;
}

// Every record of the square's chain, as the dungeon image holds it, copied
// into the record database: the two agree again after an image-side edit.
void mirror_square(Tk2Dungeon *d, int map, int x, int y) {
    int link = tk2_v1_dungeon_get_first_thing(d, map, x, y);
    for (int n = 0; link >= 0 && link < kEnd && n < 1024; ++n) {
        int size = 0;
        const uint8_t *image = tk2_v1_dungeon_get_thing_record(d, (uint16_t)link, nullptr, nullptr, &size);
        uint8_t *pool = tk2_v1_record_pool_address_mut(&rt().pools, link);
        if (!image || !pool) return;
        // The two sides may give different record sizes, so the smaller one is copied and neither
        // buffer is overrun.
        std::memcpy(pool, image, (size_t)std::min(size, tk2_v1_record_pool_record_size(db_of((uint16_t)link))));
        link = tk2_v1_dungeon_get_next_thing(d, (uint16_t)link);
    }
}

// The square's links as the record database holds them, written into the
// dungeon image's records: the two agree again after a database-side edit.
void mirror_links_into_image(Tk2Dungeon *d, int map, int x, int y) {
    int link = tk2_v1_dungeon_get_first_thing(d, map, x, y);
    for (int n = 0; link >= 0 && link < kEnd && n < 1024; ++n) {
        uint16_t next = kEnd;
        uint8_t *image = tk2_v1_dungeon_get_thing_record(d, (uint16_t)link, nullptr, nullptr, nullptr);
        // The next link comes from the pools, and the walk goes on along the pools' chain, since
        // the image's link may be out of date at this point.
        if (!image || tk2_v1_record_pool_next_link(&rt().pools, link, &next) != 1) return;
        tk2_v1_dungeon_write_record_u16(d, image, next);
        link = next;
    }
}

// The record database and the dungeon image, put back when an action fails.
struct Undo {
    Tk2RecordPoolSet pools{};
    Tk2Dungeon dungeon{};
    std::unique_ptr<uint8_t[]> image;
    int32_t hand = 0;
    Tk2PartyState party{};
    // True while this object owns the cloned pools. It decides whether the destructor frees them.
    bool taken = false;
    // Must succeed before the first edit. If the image buffer or the clone cannot be made, nothing
    // has changed and the caller can just give up.
    bool take(const Tk2Dungeon &d) {
        image.reset(new (std::nothrow) uint8_t[d.size]);
        if (!image || tk2_v1_record_pool_set_clone(&pools, &rt().pools) != 1) return false;
        taken = true;
        std::memcpy(image.get(), d.image, d.size);
        dungeon = d;
        hand = rt().hands.leader_hand_link;
        party = rt().party;
        return true;
    }
    void restore(Tk2Dungeon &d) {
        // The edited pools are freed and the clone moves into the runtime. Clearing the local set
        // and the flag then keeps the destructor from freeing pools the runtime now owns.
        tk2_v1_record_pool_set_free(&rt().pools);
        rt().pools = pools;
        pools = Tk2RecordPoolSet{};
        taken = false;
        // The live image buffer keeps its address and only its bytes are put back, so pointers
        // into it stay valid. The struct is restored before the copy so that the size belongs to
        // the saved state.
        uint8_t *bytes = d.image;
        d = dungeon;
        d.image = bytes;
        std::memcpy(d.image, image.get(), d.size);
        rt().hands.leader_hand_link = hand;
        rt().party = party;
    }
    // On success restore is not called, and the clone is released here.
    ~Undo() {
        if (taken) tk2_v1_record_pool_set_free(&pools);
    }
};

void clear_targets() {
    Tk2RuntimeViewTargets &t = rt().view_targets;
    // With a count of 0 the router finds nothing and index-based calls refuse, so an old index
    // cannot act on a square whose items have moved.
    t.count = 0;
    std::memset(t.targets, 0, sizeof t.targets);
    std::memset(t.owner_map, 0, sizeof t.owner_map);
}

int button_of(const Tk2ViewportClickTarget &t) {
    // The target's centre picks one of three screen columns. A target at x 100 with width 20 has
    // its centre at 110, which is button 1.
    const int centre = t.x + t.width / 2;
    return centre < 106 ? 0 : centre < 213 ? 1 : 2;
}

uint32_t fnv(uint32_t h, uint32_t v) { return gk_fnv1a32_word(h, v); }

// The map square of the view's wall square `id` (3-11), from the party's
// position and facing.
void wall_square(const Tk2Runtime &r, const Tk2PartyPosition &p, int id, int *x, int *y) {
    // The table gives steps forward and to the right, turned here into map steps. With the party
    // at (5,5) facing 1, square 7 is one forward and one left: x is 5 + 1 and y is 5 - 1, so
    // (6,4).
    const int f = r.facing & 3, right = (f + 1) & 3;
    *x = p.x + kWallSquares[id][0] * kDx[f] + kWallSquares[id][1] * kDx[right];
    *y = p.y + kWallSquares[id][0] * kDy[f] + kWallSquares[id][1] * kDy[right];
}

// The first rotating actuator (type 23, 24 or 26) of the square's chain
// within 256 links, or -1.
int rotating_actuator(const Tk2Runtime &r, const Tk2Dungeon *d, int map, int x, int y) {
    int link = tk2_v1_dungeon_get_first_thing(d, map, x, y);
    for (int n = 0; link >= 0 && link < kEnd && n < 256; ++n) {
        if (db_of((uint16_t)link) == 3) {
            const uint8_t *rec = tk2_v1_dungeon_get_thing_record(d, (uint16_t)link, nullptr, nullptr, nullptr);
            const int type = rec ? tk2_actuator_type(tk2_v1_actuator_words(d, rec)) : -1;
            if (type == 23 || type == 24 || type == 26) return link;
        }
        uint16_t next = kFree;
        // Both markers are above 0xFFFD, so one test ends the walk on either, or when the pools do
        // not know the link.
        if (tk2_v1_record_pool_next_link(&r.pools, link, &next) != 1 || next > 0xFFFD) break;
        link = next;
    }
    return -1;
}

// Cuts `link` (an item) from the square into the leader's hand, in both the
// record database and the dungeon image; both are put back on failure.
bool take_into_hand(Tk2Runtime &r, Tk2Dungeon *d, int map, int x, int y, uint16_t link) {
    int found = 0;
    // Only databases 5-10 can be held. The chains must already agree in both copies and contain
    // this exact link, cell bits included, before anything is cut.
    if (link == kFree || db_of(link) < 5 || db_of(link) > 10 || !inside(d, map, x, y) ||
        !tk2_runtime_record_chain_mirrors_complete(&r, d, map, x, y, link, &found, nullptr) || !found)
        return false;
    Undo undo;
    if (!undo.take(*d)) return false;
    // Cut from both copies at once, the item's next link the end in both;
    // taking a square's last item gives its entry in the square list back,
    // as the game's own cut does, so that picking items up never uses up
    // the list's spare room.
    if (tk2_runtime_cut_record_from_square(&r.pools, d, map, x, y, link) != 1 ||
        tk2_v1_runtime_set_leader_hand_object(link) != 0) {
        // The cut may have succeeded even though the hand refused the item, so everything is put
        // back and the item is not lost.
        undo.restore(*d);
        return false;
    }
    clear_targets();
    return true;
}

// Puts the leader's hand item (`hand`) down on cell 0-3 of the view's floor:
// the first two on the party's square, the others on the square in front.
bool put_on_floor(Tk2Runtime &r, Tk2Dungeon *d, const Tk2PartyPosition &p, int cell, uint16_t hand) {
    const int f = r.facing & 3, map = r.current_map;
    const int x = cell < 2 ? p.x : p.x + kDx[f], y = cell < 2 ? p.y : p.y + kDy[f];
    int found = 0;
    // The floor must be of type 1. The item must not be in the chain already, since adding it
    // again would tie the chain into a loop.
    if (!inside(d, map, x, y) || tk2_v1_dungeon_get_square_type(d, map, x, y) != 1 ||
        !tk2_runtime_record_chain_mirrors_complete(&r, d, map, x, y, (uint16_t)hand, &found, nullptr) || found)
        return false;
    uint8_t *item = tk2_v1_dungeon_get_thing_record(d, (uint16_t)hand, nullptr, nullptr, nullptr);
    const uint8_t *pooled = tk2_v1_record_pool_address(&r.pools, hand);
    // A held item must have the end marker as its next link in both copies; otherwise whatever
    // followed it would be dragged into the square's chain.
    if (!item || !pooled || tk2_v1_dungeon_read_record_u16(d, item) != kEnd ||
        tk2_v1_record_pool_read_word(&r.pools, pooled) != kEnd)
        return false;
    Undo undo;
    if (!undo.take(*d)) return false;
    // The cell bits are replaced and the rest of the link is kept. The view's cell is turned by
    // the facing: hand 0x1405 on cell 2 with facing 1 gives (1 + 2) & 3 = 3, so 0xD405.
    const uint16_t placed = (uint16_t)((hand & 0x3FFF) | ((f + cell) & 3) << 14);
    const int first = tk2_v1_dungeon_get_first_thing(d, map, x, y);
    uint16_t head = first < 0 ? kEnd : (uint16_t)first;
    // The pools are changed first, on a local head that the call may alter. That head is compared
    // with the image's own head further down.
    bool ok = tk2_v1_record_pool_append_to_list(&r.pools, &head, placed) == 1;
    if (ok) {
        // The image has three cases. A negative head means the square has no list entry and one
        // must be inserted; the end marker means an entry exists and is overwritten; otherwise the
        // last record's next link is pointed at the item.
        if (first < 0) {
            ok = tk2_v1_dungeon_insert_first_thing_empty_tile(d, map, x, y, placed) == 0;
        } else if (first == kEnd) {
            ok = tk2_v1_dungeon_set_first_thing(d, map, x, y, placed) == 0;
        } else {
            int at = first;
            for (int64_t n = step_bound(r); n > 0; --n) {
                const int next = tk2_v1_dungeon_get_next_thing(d, (uint16_t)at);
                if (next == kEnd || next < 0) break;
                at = next;
            }
            uint8_t *last = tk2_v1_dungeon_get_thing_record(d, (uint16_t)at, nullptr, nullptr, nullptr);
            ok = last != nullptr;
            if (ok) tk2_v1_dungeon_write_record_u16(d, last, placed);
        }
    }
    // The head is read again, because success is judged by the finished state: equal heads, chains
    // that agree to the end, and the placed link among them. Only then is the hand emptied, and a
    // failure of any part undoes both copies.
    const int now = tk2_v1_dungeon_get_first_thing(d, map, x, y);
    // The item leaves the hand it was put down from.
    ok = ok && (now < 0 ? kEnd : (uint16_t)now) == head &&
         tk2_runtime_record_chain_mirrors_complete(&r, d, map, x, y, placed, &found, nullptr) && found &&
         tk2_v1_runtime_set_leader_hand_object(0xFFFF) == 0;
    if (!ok) {
        undo.restore(*d);
        return false;
    }
    clear_targets();
    return true;
}

}  // namespace

int tk2_v1_mac_wall_get_tile_link(void *context, int x, int y) {
    const auto *c = static_cast<const Tk2MacWallListContext *>(context);
    if (!c || !c->dungeon) return kEnd;
    const int link = tk2_v1_dungeon_get_first_thing(c->dungeon, c->map, x, y);
    // A square without a list entry answers with the end marker, so the rotation sees an empty
    // list and not a negative link.
    return link < 0 ? kEnd : link;
}

int tk2_v1_mac_wall_get_next_link(void *context, int link) {
    const auto *c = static_cast<const Tk2MacWallListContext *>(context);
    uint16_t next = kEnd;
    if (!c || !c->pools || tk2_v1_record_pool_next_link(c->pools, link, &next) != 1) return kEnd;
    return next;
}

int tk2_v1_mac_wall_set_next_link(void *context, int link, int next) {
    const auto *c = static_cast<const Tk2MacWallListContext *>(context);
    uint8_t *record = c && c->pools ? tk2_v1_record_pool_address_mut(c->pools, link) : nullptr;
    // The next link is the record's first word, so a record under 2 bytes has no room for one.
    if (!record || tk2_v1_record_pool_record_size(db_of((uint16_t)link)) < 2) return 0;
    tk2_v1_record_pool_write_word(c->pools, record, (uint16_t)next);
    return 1;
}

int tk2_v1_mac_wall_set_tile_link(void *context, int x, int y, int link) {
    const auto *c = static_cast<const Tk2MacWallListContext *>(context);
    // The dungeon call answers 0 for success, while these callbacks answer 1, hence the
    // comparison.
    return c && c->dungeon && tk2_v1_dungeon_set_first_thing(c->dungeon, c->map, x, y, (uint16_t)link) == 0;
}

// Answers 1 only if the chain reaches its end marker with the same next link in both copies at
// every record. The flags are raised during the walk, so they may be set even when the answer is
// 0; callers must test the answer first. An empty square is complete with nothing found.
int tk2_runtime_record_chain_mirrors_complete(const Tk2Runtime *r, const Tk2Dungeon *d, int map, int x, int y,
                                              uint16_t wanted, int *found, int *actuator) {
    if (found) *found = 0;
    if (actuator) *actuator = 0;
    if (!r || !d || !r->pools.valid || !inside(d, map, x, y)) return 0;
    const int first = tk2_v1_dungeon_get_first_thing(d, map, x, y);
    int link = first < 0 ? kEnd : first;
    // Running out of passes means the chain loops, and falls through to 0.
    for (int64_t n = step_bound(*r); n > 0; --n) {
        if (link == kEnd) return 1;
        if (link < 0 || link == kFree) return 0;
        int size = 0;
        const uint8_t *image = tk2_v1_dungeon_get_thing_record(d, (uint16_t)link, nullptr, nullptr, &size);
        uint16_t next = kFree;
        if (!image || size < 2 || tk2_v1_record_pool_next_link(&r->pools, link, &next) != 1 ||
            next != tk2_v1_dungeon_read_record_u16(d, image))
            return 0;
        if (found && link == wanted) *found = 1;
        if (actuator && db_of((uint16_t)link) == 3) *actuator = 1;
        link = next;
    }
    return 0;
}

int tk2_v1_runtime_route_viewport_click(int x, int y, Tk2ClickRoute *out) {
    if (out) *out = Tk2ClickRoute{};
    const Tk2Runtime &r = rt();
    const Tk2RuntimeViewTargets &t = r.view_targets;
    if (!r.view_targets_valid || t.count < 1) return 0;
    // The first target that accepts the point wins, so the order of the list is the order of
    // priority.
    for (int i = 0; i < t.count && i < TK2_CLICK_TARGETS; ++i) {
        const Tk2ViewportClickTarget &c = t.targets[i];
        // The right and bottom edges are outside: x 10 with width 5 covers 10 to 14.
        if (x < c.x || y < c.y || x >= c.x + c.width || y >= c.y + c.height) continue;
        // For kinds 1-3 the rectangle is not enough. The owner map holds index + 1 for each view
        // pixel, so 0 means no owner and target 0 is marked 1. Other kinds, such as the wall
        // targets of kind 4, need only the rectangle.
        if (c.kind >= 1 && c.kind <= 3) {
            const int vx = x - t.origin_x, vy = y - t.origin_y;
            if (vx < 0 || vy < 0 || vx >= TK2_VIEWPORT_WIDTH || vy >= TK2_VIEWPORT_HEIGHT ||
                t.owner_map[vy * TK2_VIEWPORT_WIDTH + vx] != i + 1)
                continue;  // drawn over by another target: the click goes on
        }
        if (out) *out = {1, 1, i, c.kind, c.object_link, c.cell_side, c.x, c.y, c.width, c.height};
        return 1;
    }
    return 0;
}

int tk2_v1_runtime_pickup_mac_floor_target(int index, Tk2MacPickupResult *out) {
    if (out) *out = {0, 0, index, 0xFFFF, -1, -1, -1};
    const Tk2Runtime &r = rt();
    // Only editions 4 and 5 come through this entry. The result was reset above, so a refused
    // edition still leaves defined values.
    if (!r.profile || (r.profile->edition != 4 && r.profile->edition != 5)) return 0;
    return tk2_v1_runtime_pickup_floor_target(index, out);
}

int tk2_v1_runtime_pickup_floor_target(int index, Tk2MacPickupResult *out) {
    if (out) *out = {0, 0, index, 0xFFFF, -1, -1, -1};
    Tk2Runtime &r = rt();
    Tk2Dungeon *d = world();
    if (!r.profile || !r.profile->committed ||
        !r.view_targets_valid || !r.control.party_ready || !r.control.session_ready || !r.pools.valid || !d)
        return 0;
    const int leader = r.party.leader;
    const int32_t hand = r.hands.leader_hand_link;
    // The leader must exist and have health left, and the hand must be empty, which can be written
    // as -1, 0 or 0xFFFF.
    if (leader < 0 || leader >= r.party.champion_count || !r.party.champions[leader].health ||
        !(hand == -1 || hand == 0 || hand == 0xFFFF) || index < 0 || index >= r.view_targets.count)
        return 0;
    const Tk2ViewportClickTarget &t = r.view_targets.targets[index];
    const uint16_t link = t.object_link;
    if (t.kind != 1 || !take_into_hand(r, d, r.current_map, t.map_x, t.map_y, link)) return 0;
    if (out) *out = {1, 1, index, link, r.current_map, t.map_x, t.map_y};
    return 1;
}

int tk2_v1_runtime_activate_mac_wall_button(int button, Tk2MacWallResult *out) {
    Tk2MacWallResult res{};
    res.button = button;
    // Each exit goes through here, so the caller gets whatever was learned before a refusal, such
    // as the square of a wall without an actuator.
    auto finish = [&](int answer) {
        if (out) *out = res;
        return answer;
    };
    Tk2Runtime &r = rt();
    Tk2Dungeon *d = world();
    const Tk2PartyPosition *p = r.profile ? r.profile->position : nullptr;
    if (!r.profile || !r.profile->committed || !r.view_targets_valid || !r.control.party_ready || !r.pools.valid ||
        !d || !p || button < 0 || button > 2)
        return finish(0);
    // A requested target is taken as it stands. Otherwise the first wall target whose centre lies
    // in the button's column is used.
    int index = -1;
    const Tk2RuntimeViewTargets &targets = r.view_targets;
    if (g_tk2_mac_wall_requested_target >= 0) {
        index = g_tk2_mac_wall_requested_target;
    } else {
        for (int i = 0; i < targets.count && i < TK2_CLICK_TARGETS && index < 0; ++i)
            if (targets.targets[i].kind == 4 && button_of(targets.targets[i]) == button) index = i;
    }
    if (index < 0 || index >= targets.count) return finish(0);
    const Tk2ViewportClickTarget &t = targets.targets[index];
    // For wall targets this field holds the view's wall square number, 3 to 11, and not a cell.
    // The check protects the table lookup in wall_square.
    const int id = t.cell_side;
    if (id < 3 || id > 11) return finish(0);
    const int map = r.current_map;
    int x = 0, y = 0;
    wall_square(r, *p, id, &x, &y);
    res.index = index;
    res.square_id = id;
    res.map = map;
    res.x = x;
    res.y = y;
    if (!inside(d, map, x, y)) return finish(0);
    // The first actuator of the square (or the target's own record).
    int link = tk2_v1_dungeon_get_first_thing(d, map, x, y), actuator = -1;
    // The first actuator is remembered as a fallback, but the walk goes on because the target's
    // own record takes precedence wherever it stands in the chain.
    for (int n = 0; link >= 0 && link < kEnd && n < 256; ++n) {
        if (db_of((uint16_t)link) == 3 && actuator < 0) actuator = link;
        if (link == t.object_link) {
            actuator = link;
            break;
        }
        uint16_t next = kFree;
        if (tk2_v1_record_pool_next_link(&r.pools, link, &next) != 1 || next > 0xFFFD) break;
        link = next;
    }
    if (actuator < 0 || db_of((uint16_t)actuator) != 3) return finish(0);
    const uint8_t *rec = tk2_v1_dungeon_get_thing_record(d, (uint16_t)actuator, nullptr, nullptr, nullptr);
    if (!rec) return finish(0);
    const Tk2ActuatorWords words = tk2_v1_actuator_words(d, rec);
    res.actuator_type = tk2_actuator_type(words);
    // Bit 3 of the flags: 0x08 gives 1, 0x07 gives 0.
    res.enabled = (words.flags >> 3) & 1;
    res.one = 1;
    // 0x811C9DC5 is the standard starting value of 32-bit FNV-1a. The check value built on it
    // condenses the action into one word for the result.
    uint32_t h = fnv(0x811C9DC5u, (uint32_t)index);
    const int type = res.actuator_type;
    if ((type == 23 || type == 24 || type == 26) && res.enabled) {
        Tk2MacWallListContext list{d, &r.pools, map};
        const Tk2ActuatorListCallbacks callbacks{tk2_v1_mac_wall_get_tile_link, tk2_v1_mac_wall_get_next_link,
                                                 tk2_v1_mac_wall_set_next_link, tk2_v1_mac_wall_set_tile_link};
        // The cell passed along is the actuator link's top two bits. The callbacks write next
        // links into the pools only and the square's head into the dungeon only, so the mirroring
        // that follows is what brings the image's records into line.
        res.rotated = tk2_v1_rotate_actuator_list(x, y, actuator >> 14, &callbacks, &list);
        mirror_links_into_image(d, map, x, y);
        res.handled = 1;
        res.check = fnv(fnv(h, (uint32_t)actuator) ^ (uint32_t)type, 1) ^ (uint32_t)res.rotated;
        return finish(1);
    }
    // Unlike the rotating types, this one does not consult the enabled bit here.
    if (type == 70) {
        Tk2ButtonSwitchReport report{};
        const int done = tk2_v1_push_button_switch_chain(d, map, x, y, 2, &report);
        res.switched = report.switched;
        if (!done) return finish(0);
        // The doors' bytes, changed in the image, go to the database too.
        for (int dy = 0; dy < d->height[map]; ++dy)
            for (int dx = 0; dx < d->width[map]; ++dx)
                if (tk2_v1_dungeon_get_square_type(d, map, dx, dy) == 4) mirror_square(d, map, dx, dy);
        res.handled = 1;
        res.check = fnv(fnv(h, (uint32_t)id) ^ (uint32_t)done, 1);
        return finish(1);
    }
    return finish(0);
}

int tk2_v1_runtime_activate_mac_wall_target(int index, Tk2MacWallResult *out) {
    const Tk2RuntimeViewTargets &targets = rt().view_targets;
    // A target without width or height is refused, as are other kinds and indices beyond the list.
    if (index < 0 || index >= targets.count || index >= TK2_CLICK_TARGETS || targets.targets[index].kind != 4 ||
        targets.targets[index].width <= 0 || targets.targets[index].height <= 0) {
        if (out) *out = Tk2MacWallResult{};
        return 0;
    }
    g_tk2_mac_wall_requested_target = index;
    const int answer = tk2_v1_runtime_activate_mac_wall_button(button_of(targets.targets[index]), out);
    // Reset at once, so that later calls by button number search the list again.
    g_tk2_mac_wall_requested_target = -1;
    return answer;
}

int tk2_v1_runtime_append_mac_wall_targets(void) {
    Tk2Runtime &r = rt();
    const Tk2Dungeon *d = world();
    const Tk2PartyPosition *p = r.profile ? r.profile->position : nullptr;
    Tk2RuntimeViewTargets &targets = r.view_targets;
    if (!d || d->map_count <= 0 || !r.pools.valid || !p || targets.count < 0 || targets.count >= TK2_CLICK_TARGETS)
        return 0;
    // Nearest first, the middle of each row before its sides.
    static const int kOrder[9] = {10, 9, 11, 7, 6, 8, 4, 3, 5};
    int appended = 0;
    for (int id : kOrder) {
        if (targets.count >= TK2_CLICK_TARGETS) break;
        // A wall square already listed is skipped, so running this twice on one list adds no
        // duplicates.
        bool listed = false;
        for (int i = 0; i < targets.count && !listed; ++i)
            listed = targets.targets[i].kind == 4 && targets.targets[i].cell_side == id;
        Tk2ViewRect rect{};
        if (listed || tk2_v1_viewport_wall_frame_rect_for_square(id, &rect) != 1) continue;
        int x = 0, y = 0;
        wall_square(r, *p, id, &x, &y);
        // Only squares of type 0 are taken, and they must lie on the map; near an edge some of the
        // nine fall outside.
        if (!inside(d, r.current_map, x, y) || tk2_v1_dungeon_get_square_type(d, r.current_map, x, y) != 0) continue;
        const int actuator = rotating_actuator(r, d, r.current_map, x, y);
        if (actuator < 0) continue;
        // The slot is claimed only after all checks have passed, so a skipped square leaves no gap
        // in the list.
        Tk2ViewportClickTarget &t = targets.targets[targets.count++];
        t = Tk2ViewportClickTarget{};
        t.x = (int16_t)rect.x;
        t.y = (int16_t)rect.y;
        t.width = (int16_t)rect.width;
        t.height = (int16_t)rect.height;
        t.object_link = (uint16_t)actuator;
        t.cell_side = (uint8_t)id;
        t.kind = 4;
        ++appended;
    }
    return appended;
}

int tk2_v1_runtime_place_mac_hand_on_floor(int sx, int sy) {
    const Tk2Runtime &r = rt();
    if (!r.profile || (r.profile->edition != 4 && r.profile->edition != 5)) return 0;
    return tk2_v1_runtime_place_hand_on_floor_at(sx, sy);
}

int tk2_v1_runtime_place_hand_on_floor_at(int sx, int sy) {
    Tk2Runtime &r = rt();
    Tk2Dungeon *d = world();
    const Tk2PartyPosition *p = r.profile ? r.profile->position : nullptr;
    if (!r.profile || !r.profile->committed ||
        !r.view_targets_valid || !r.control.party_ready || !r.control.session_ready || !r.pools.valid || !d || !p)
        return 0;
    const int leader = r.party.leader;
    const int32_t hand = r.hands.leader_hand_link;
    // The hand must hold a real item: 0, negative values and 0xFFFF all mean empty, and only
    // databases 5-10 can be put down.
    if (leader < 0 || leader >= r.party.champion_count || !r.party.champions[leader].health || hand <= 0 ||
        hand >= 0xFFFF || db_of((uint16_t)hand) < 5 || db_of((uint16_t)hand) > 10)
        return 0;
    Tk2ExpandedRectReceipt view{};
    // Rectangle 7 is the view on the screen. Any size but 224 by 136 is refused, as is a point
    // outside it.
    if (tk2_v1_boot_query_expanded_rect_receipt(r.profile, 7, &view) != 1 || !view.valid || view.width != 224 ||
        view.height != 136 || sx < view.x || sy < view.y || sx >= view.x + view.width || sy >= view.y + view.height)
        return 0;
    // The floor rectangles are compared in the view's own coordinates, so the click is shifted
    // first: screen x 100 with the view at 48 becomes 52.
    const int rx = sx - view.x, ry = sy - view.y;
    int cell = -1;
    // Rectangles 760 to 763 stand for cells 0 to 3. The lowest cell that contains the point wins,
    // and an unavailable rectangle is passed over.
    for (int c = 0; c < 4 && cell < 0; ++c) {
        Tk2ExpandedRectReceipt floor{};
        if (tk2_v1_boot_query_expanded_rect_receipt(r.profile, 760 + c, &floor) == 1 && floor.valid &&
            rx >= floor.x && ry >= floor.y && rx < floor.x + floor.width && ry < floor.y + floor.height)
            cell = c;
    }
    if (cell < 0) return 0;
    return put_on_floor(r, d, *p, cell, (uint16_t)hand) ? 1 : 0;
}

namespace {

// The runtime can move an item between the floor and the leader's hand: a
// committed game, a living leader, and the dungeon image beside the records.
bool hand_moves_allowed(const Tk2Runtime &r, const Tk2Dungeon *d) {
    // What the hand holds is not tested here, because one caller needs it empty and the other
    // needs an item in it.
    const Tk2PartyPosition *p = r.profile ? r.profile->position : nullptr;
    const int leader = r.party.leader;
    return r.profile && r.profile->committed && r.control.party_ready && r.control.session_ready &&
           r.pools.valid && d && p && leader >= 0 && leader < r.party.champion_count &&
           r.party.champions[leader].health;
}

// The first item (databases 5-10) of the square's chain, or -1.
int first_item(const Tk2Runtime &r, Tk2Dungeon *d, int map, int x, int y) {
    int link = tk2_v1_dungeon_get_first_thing(d, map, x, y);
    // The walk follows the image's links. Agreement with the pools is checked later, when the item
    // is taken.
    for (int64_t n = step_bound(r); n > 0 && link >= 0 && link < kEnd; --n) {
        if (db_of((uint16_t)link) >= 5 && db_of((uint16_t)link) <= 10) return link;
        link = tk2_v1_dungeon_get_next_thing(d, (uint16_t)link);
    }
    return -1;
}

}  // namespace

// Needs no click and no target list, so the result carries -1 for the index. It takes the first
// item in chain order, whichever cell that item lies on.
int tk2_v1_runtime_pickup_floor_item(Tk2MacPickupResult *out) {
    if (out) *out = {0, 0, -1, 0xFFFF, -1, -1, -1};
    Tk2Runtime &r = rt();
    Tk2Dungeon *d = world();
    const int32_t hand = r.hands.leader_hand_link;
    if (!hand_moves_allowed(r, d) || !(hand == -1 || hand == 0 || hand == 0xFFFF)) return 0;
    const Tk2PartyPosition &p = *r.profile->position;
    const int f = r.facing & 3, map = r.current_map;
    // The party's own square first, then the open floor in front.
    const int squares[2][2] = {{p.x, p.y}, {p.x + kDx[f], p.y + kDy[f]}};
    for (int i = 0; i < 2; ++i) {
        const int x = squares[i][0], y = squares[i][1];
        // The type test applies to the square ahead only, so a closed-off square is not reached
        // into. The party's own square is searched whatever its type.
        if (!inside(d, map, x, y) || (i == 1 && tk2_v1_dungeon_get_square_type(d, map, x, y) != 1)) continue;
        const int link = first_item(r, d, map, x, y);
        if (link < 0) continue;
        // A failed take ends the search; the square ahead is not tried in its place.
        if (!take_into_hand(r, d, map, x, y, (uint16_t)link)) return 0;
        if (out) *out = {1, 1, -1, (uint16_t)link, map, x, y};
        return 1;
    }
    return 0;
}

int tk2_v1_runtime_put_hand_on_party_square(void) {
    Tk2Runtime &r = rt();
    Tk2Dungeon *d = world();
    const int32_t hand = r.hands.leader_hand_link;
    if (!hand_moves_allowed(r, d) || hand <= 0 || hand >= 0xFFFF || db_of((uint16_t)hand) < 5 ||
        db_of((uint16_t)hand) > 10)
        return 0;
    // Cell 0 lies on the party's square, and after turning by the facing the item's cell bits
    // equal the facing itself. The floor type is still checked inside the call.
    return put_on_floor(r, d, *r.profile->position, 0, (uint16_t)hand) ? 1 : 0;
}
