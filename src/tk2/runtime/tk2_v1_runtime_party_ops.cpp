/*
 * Turns and steps the party, and reads or stores the objects held by champions and by the leader's
 * hand, working on the one global runtime. Both movers write the position in the boot profile
 * first, then have the runtime rebuild what depends on it, and tell the host last. A refused
 * request returns -1 and changes nothing. Object links are checked against the record pools before
 * they are stored.
 */
#include "tk2_v1_runtime_party_ops.h"

#include <cstring>

#include "tk2_v1_record_pool.h"
#include "tk2_v1_runtime_record.h"

namespace {

constexpr int kDx[4] = {0, 1, 0, -1};
constexpr int kDy[4] = {-1, 0, 1, 0};
constexpr int32_t kNoObject = 0xFFFF;

Tk2Runtime &rt() { return g_tk2_runtime; }

// Turn and move use the position and the dungeon without further checks, so both must be tested
// here.
bool game_running() {
    const Tk2Runtime &r = rt();
    return r.profile && r.profile->committed && r.profile->position && r.profile->dungeon &&
           r.control.party_ready;
}

bool champion_set_up(int champion) {
    return rt().control.party_ready && champion >= 0 && champion < 4 &&
           champion < rt().party.champion_count;
}

// Zero, negative links and 0xFFFF all mean no object; 0xFFFE is neither this nor a record, so the
// setters refuse it.
bool is_none(int32_t link) { return link <= 0 || link == kNoObject; }

bool names_record(int32_t link) {
    return link > 0 && link < 0xFFFE && tk2_v1_record_pool_address(&rt().pools, link) != nullptr;
}

// The top three bits of a tile are its type and the low three its state: 0x85 is type 4, state 5
// and lets the party in, 0x84 is state 4 and does not.
bool enterable(const Tk2Dungeon *d, int map, int x, int y) {
    const int tile = tk2_v1_dungeon_get_tile_raw(d, map, x, y);
    if (tile < 0) return false;
    const int type = tile >> 5, state = tile & 7;
    if (type == 1) return true;
    // Door states: 0 open, 5 broken; 1-4 closing to closed.
    return type == 4 && (state == 0 || state == 5);
}

}  // namespace

int32_t tk2_v1_runtime_get_party_x(void) { return rt().profile && rt().profile->position ? rt().profile->position->x : 0; }
int32_t tk2_v1_runtime_get_party_y(void) { return rt().profile && rt().profile->position ? rt().profile->position->y : 0; }
int32_t tk2_v1_runtime_get_party_dir(void) {
    return rt().profile && rt().profile->position ? rt().profile->position->facing & 3 : 0;
}

int tk2_v1_runtime_turn(int turn) {
    if (!game_running() || (turn != -1 && turn != 1)) return -1;
    Tk2Runtime &r = rt();
    Tk2PartyPosition *pos = r.profile->position;
    // The mask wraps both ways: facing 0 with turn -1 gives 3, facing 3 with turn 1 gives 0.
    const int old = pos->facing & 3, now = (old + turn) & 3;
    pos->facing = now;
    r.facing = now;
    r.party.facing = (uint16_t)now;
    tk2_runtime_refresh_map_transition_context(&r);
    // Comes after the transition refresh, which sets the graphics style this lookup uses.
    tk2_runtime_refresh_source_weather_zone(&r);
    if (r.host.turned) r.host.turned(old, now);
    return 0;
}

int tk2_v1_runtime_move(int direction) {
    // The direction is one of the map, not relative to the party's facing: from (5, 5), 1 leads to
    // (6, 5) and 0 to (5, 4).
    if (!game_running() || direction < 0 || direction > 3) return -1;
    Tk2Runtime &r = rt();
    Tk2PartyPosition *pos = r.profile->position;
    const int x = pos->x, y = pos->y;
    const int nx = x + kDx[direction], ny = y + kDy[direction];
    if (!enterable(r.profile->dungeon, pos->map, nx, ny)) return -1;
    pos->x = nx;
    pos->y = ny;
    tk2_runtime_refresh_map_transition_context(&r);
    if (r.host.moved) r.host.moved(x, y, nx, ny);
    return 0;
}

int32_t tk2_v1_runtime_get_champion_inventory_object(int champion, int slot) {
    if (!champion_set_up(champion) || slot < 0 || slot > 29) return 0;
    const uint16_t link = rt().party.champions[champion].items[slot];
    return link == kNoObject ? 0 : link;
}

int tk2_v1_runtime_set_champion_inventory_object(int champion, int slot, int32_t link) {
    if (!champion_set_up(champion) || slot < 0 || slot > 29) return -1;
    if (!is_none(link) && !names_record(link)) return -1;
    rt().party.champions[champion].items[slot] = (uint16_t)(is_none(link) ? kNoObject : link);
    return 0;
}

int tk2_v1_runtime_object_link_acceptable(int32_t link) { return is_none(link) || names_record(link); }

int tk2_v1_runtime_set_leader_hand_object(int32_t link) {
    if (!rt().control.session_ready) return -1;
    if (!is_none(link) && !names_record(link)) return -1;
    // The runtime keeps an empty hand as -1, as the commit stores it.
    rt().hands.leader_hand_link = is_none(link) ? -1 : link;
    return 0;
}

uint32_t tk2_v1_runtime_last_raw_wmsave_handoff_receipt(uint32_t *out, int count) {
    if (out && count > 0) std::memset(out, 0, sizeof(uint32_t) * (size_t)count);
    return 0;
}
