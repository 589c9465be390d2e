/*
 * Keeps the drag state of the party's formation, writes the cell or direction of a single
 * champion, and reads the party's facing and one numeric field from the data loader. Both setters
 * go through one lookup that yields null until the party is ready, so before then they answer 0
 * and change nothing. The drag state does not depend on a ready party.
 */
#include "tk2/runtime/party/tk2_v1_formation.h"

#include "tk2/data/tk2_v1_gdat_query.h"

namespace {

Tk2Champion *champion_of(Tk2Runtime *rt, int champion) {
    if (!rt || !rt->control.party_ready || champion < 0 || champion > 3 ||
        champion >= rt->party.champion_count)
        return nullptr;
    return &rt->party.champions[champion];
}

}  // namespace

void tk2_runtime_formation_begin_drag(Tk2Runtime *rt, int champion) {
    // Index 4 is let through here, one past the last champion that champion_of accepts.
    if (!rt || champion < 0 || champion > 4) return;
    rt->formation.dragging = 1;
    rt->formation.dragged = (uint16_t)champion;
}

void tk2_runtime_formation_clear_drag(Tk2Runtime *rt) {
    if (!rt) return;
    rt->formation.dragging = 0;
    // Zero is also a champion's index, so dragged has a meaning only while dragging is 1.
    rt->formation.dragged = 0;
}

// The session record's copy of a champion is refreshed by whoever binds
// the session snapshot; the runtime binds none yet, so only the champion
// record changes here.
int tk2_runtime_formation_set_position(Tk2Runtime *rt, int champion, int cell) {
    Tk2Champion *c = champion_of(rt, champion);
    if (!c || cell < 0 || cell > 3) return 0;
    c->cell = (uint8_t)cell;
    return 1;
}

int tk2_runtime_formation_set_direction(Tk2Runtime *rt, int champion, int direction) {
    Tk2Champion *c = champion_of(rt, champion);
    if (!c || direction < 0 || direction > 3) return 0;
    c->direction = (uint8_t)direction;
    return 1;
}

int tk2_runtime_formation_get_facing(const Tk2Runtime *rt) {
    if (!rt || !rt->control.party_ready) return -1;
    return rt->party.facing < 4 ? rt->party.facing : 255;
}

int tk2_runtime_query_cmd_field(const Tk2GdatLoader *loader, int category, int index, int sub,
                                int field, int16_t *out) {
    // Cleared first so that a failed lookup leaves 0 behind.
    if (out) *out = 0;
    Tk2CmdstrEntryReceipt r;
    if (!loader || !out ||
        tk2_v1_query_cmdstr_entry_receipt(loader, category, index, sub, field, &r) != 1 ||
        !r.key_present || r.value < -32768 || r.value > 32767)
        return 0;
    *out = (int16_t)r.value;
    return 1;
}
