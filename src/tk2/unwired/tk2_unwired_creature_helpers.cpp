/*
 * Implements small creature, item, timer, map and walk-path operations that reach game data
 * through callbacks supplied by the caller. The usual shape is to open the receipt with begin,
 * echo the inputs into it, check that the needed callbacks exist, do the work, and leave through
 * finish with the answer. A missing callback is noted in the receipt and a fallback value is
 * returned, so the return value alone may not tell a refusal from a real answer. Chain walks stop
 * at fixed bounds. Walk-path and map-change state lives in structs the caller owns and passes
 * again on later calls.
 */
#include "tk2/unwired/tk2_unwired_creature_helpers.h"

#include <cstdlib>

#include "shared/core/gk_bytes.h"

namespace {

// These three wrappers keep the receipt steps uniform: begin comes before any field is written,
// missing comes before the fallback return, and finish wraps the returned value on the way out.
template <class R> R *begin(R *r) { return tk2_creature_result_begin(r); }
template <class R> void missing(R *r) { tk2_creature_result_missing(r); }
template <class R, class T> T finish(R *r, T answer) { return tk2_creature_result_end(r, answer); }

// A creature record's pending think timer: its index, or -1 when the record
// has no slot (byte 5 is 255) or no timer (bit 7 of byte 7).
int pending_timer(const uint8_t *rec, int size) {
    // Rejecting bit 7 of the high byte first keeps a real index within 0 to 32767, so -1 cannot
    // collide with one. Bytes 6 and 7 holding 0x34 and 0x12 give 0x1234. A null or short record
    // counts as having no timer.
    if (!rec || size < 8 || rec[5] == 255 || (rec[7] & 0x80)) return -1;
    return gk_le16(rec + 6);
}

}  // namespace

// Switches maps and fills s->out with the four values for the new map. The map passed in is
// returned on every path, so whether a switch happened shows only in values[1] of the receipt.
int tk2_v1_wmproject_1c9a_0648(int map, Tk2MapChangeState *s, const Tk2CreatureHelperOps *ops,
                               Tk2CreatureEcho *r) {
    begin(r);
    if (r) r->values[0] = map;
    if (!s) {
        missing(r);
        return finish(r, map);
    }
    // Asking for the map already current is not an error, but s->out keeps whatever it held
    // before.
    if (map == s->current_map) return finish(r, map);
    if (!ops || !ops->switch_map) {
        missing(r);
        return finish(r, map);
    }
    ops->switch_map(ops->user, map);
    s->current_map = (int16_t)map;
    // On the party's map the first three values come from the party and the fourth is the map
    // itself; on another map all four come from s->stored.
    if (map == s->party_map) {
        for (int i = 0; i < 3; ++i) s->out[i] = s->party[i];
        s->out[3] = (int16_t)map;
    } else {
        for (int i = 0; i < 4; ++i) s->out[i] = s->stored[i];
    }
    if (r) {
        r->values[1] = 1;
        for (int i = 0; i < 4; ++i) r->values[2 + i] = s->out[i];
    }
    return finish(r, map);
}

int tk2_v1_wmproject_1c9a_0694(int a, int b, int (*answer)(void *, int), void *user,
                               Tk2CreatureEcho *r) {
    begin(r);
    if (r) r->values[0] = a, r->values[1] = b;
    // A b of -2 matches anything, so this succeeds without needing the callback.
    if (b == -2) return finish(r, 1);
    if (!answer) {
        missing(r);
        return finish(r, 0);
    }
    const int v = answer(user, a);
    if (r) r->values[2] = v;
    return finish(r, (int)(v == b));
}

int tk2_v1_wmproject_1c9a_06bd(int link, int value, int (*answer)(void *, int, int), void *user,
                               Tk2CreatureEcho *r) {
    begin(r);
    if (r) r->values[0] = link, r->values[1] = value;
    if (link == -1) return finish(r, 0);
    if (!answer) {
        missing(r);
        return finish(r, 0);
    }
    const int v = answer(user, link, value);
    if (r) r->values[2] = v;
    // Both a link of -1 and an answer of -2 come back as 0. The receipt keeps the raw -2, which
    // lets a caller tell it from a true 0.
    return finish(r, v == -2 ? 0 : v);
}

int tk2_v1_wmproject_1c9a_0958(int a, int b, int (*answer)(void *, int, int), void *user,
                               Tk2CreatureEcho *r) {
    begin(r);
    if (r) r->values[0] = a, r->values[1] = b;
    if (!answer) {
        missing(r);
        return finish(r, 0);
    }
    // The shift drops the low seven bits before the value is stored or returned: 127 gives 0, 128
    // gives 1 and 300 gives 2.
    const int v = answer(user, a, b) >> 7;
    if (r) r->values[2] = v;
    return finish(r, v);
}

int tk2_v1_wmproject_1c9a_09b9(uint16_t link, uint16_t value, Tk2CreatureRecordFn record,
                               void *user, Tk2CreatureEcho *r) {
    begin(r);
    if (r) r->values[0] = link, r->values[1] = value;
    if (!record) {
        missing(r);
        return finish(r, 0);
    }
    int size = 0;
    const uint8_t *rec = record(user, link, &size);
    if (r) r->values[2] = size;
    // The compared word occupies bytes 8 and 9, hence a size above 9. A null or shorter record is
    // simply no match and is not reported as missing.
    return finish(r, (int)(rec && size > 9 && gk_le16(rec + 8) == value));
}

int tk2_v1_wmproject_1c9a_09db(uint16_t creature, int value, int extra,
                               int (*call)(void *, uint16_t, int, int, int, int), void *user,
                               Tk2CreatureEcho *r) {
    begin(r);
    if (r) r->values[0] = creature, r->values[1] = value, r->values[2] = extra;
    if (!call) {
        missing(r);
        return finish(r, 0);
    }
    // The callback's own result is discarded, so the 1 returned below means the call was made, not
    // that it achieved anything.
    call(user, creature, 17, value, 0, extra);
    return finish(r, 1);
}

int tk2_v1_wmproject_creature_something_1c9a_0a48(Tk2CreatureEcho *r) {
    begin(r);
    missing(r);
    return finish(r, 0);
}

// Replaces a creature's pending timer with one for the next tick. It returns 1 once queue_timer
// has been called, whatever index that gave; the index itself is in r->queued.
int tk2_v1_wmproject_1c9a_0cf7(int x, int y, uint32_t tick, const Tk2CreatureHelperOps *ops,
                               Tk2ThinkTimerResult *r) {
    begin(r);
    // The timer fields start at -1 because 0 is a valid timer index.
    if (r) r->x = x, r->y = y, r->tick = tick, r->cancelled = r->queued = -1;
    if (!ops || !ops->creature_at || !ops->record || !ops->queue_timer) {
        missing(r);
        return finish(r, 0);
    }
    const int link = ops->creature_at(ops->user, x, y);
    if (link < 0) return finish(r, 0);
    if (r) r->creature = (uint16_t)link;
    int size = 0;
    const uint8_t *rec = ops->record(ops->user, (uint16_t)link, &size);
    if (!rec || size <= 8) {
        if (r) r->refused = 1;
        return finish(r, 0);
    }
    // Only links of database 4 are read for a pending timer. The cancel comes before the queueing
    // below, so the old index is used while it still names the old timer.
    const int pending = tk2_creature_link_database((uint16_t)link) == 4 ? pending_timer(rec, size) : -1;
    if (pending >= 0 && ops->cancel_timer) {
        ops->cancel_timer(ops->user, pending);
        if (r) r->cancelled = pending;
    }
    // The word at byte 8 picks the timer type: 0xFFFF gives 33, any other value gives 34.
    const uint8_t type = gk_le16(rec + 8) == 0xFFFF ? 33 : 34;
    const int index = ops->queue_timer(ops->user, type, rec[4], x, y, tick + 1);
    if (r) r->type = type, r->data = rec[4], r->queued = index;
    return finish(r, 1);
}

// Cancels the pending timer without queueing another. A link outside database 4 or at the end
// marker and beyond returns 0 before the callbacks are checked, so it is not reported as missing.
int tk2_v1_wmproject_1c9a_0db0(uint16_t creature, const Tk2CreatureHelperOps *ops,
                               Tk2ThinkTimerResult *r) {
    begin(r);
    if (r) r->creature = creature, r->cancelled = r->queued = -1;
    if (tk2_creature_link_database(creature) != 4 || creature >= TK2_CREATURE_LINK_END)
        return finish(r, 0);
    if (!ops || !ops->record || !ops->cancel_timer) {
        missing(r);
        return finish(r, 0);
    }
    int size = 0;
    const uint8_t *rec = ops->record(ops->user, creature, &size);
    const int pending = pending_timer(rec, size);
    if (pending < 0) return finish(r, 0);
    ops->cancel_timer(ops->user, pending);
    if (r) r->cancelled = pending;
    return finish(r, 1);
}

void tk2_v1_wmproject_14cd_0802(uint8_t *byte) {
    if (byte) *byte = 255;
}

// Finds the lowest free slot, with one reclaim and rescan if the first scan finds none. Returns 1
// with the index in *slot, or 0 with *slot left at -1.
int tk2_v1_wmproject_alloc_caii_to_creature(uint8_t marker, int count,
                                            int (*slot_used)(void *, int),
                                            int (*reclaim)(void *, int, int), void *user,
                                            int32_t *slot, Tk2SlotAllocResult *r) {
    begin(r);
    if (slot) *slot = -1;
    if (r) r->slot = -1;
    // Only a marker of 255 asks for a slot. Other values, 0 included, count as already holding
    // one, and had_slot separates that 0 from a failed search.
    if (marker != 255) {
        if (r) r->had_slot = 1;
        return finish(r, 0);
    }
    if (!slot_used) {
        missing(r);
        return finish(r, 0);
    }
    // One reclaim at most: a reclaim that frees nothing must not make the
    // scan go round again and again.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < count; ++i) {
            // The count runs across both passes: with three slots full, then slot 1 freed by the
            // reclaim, it ends at 5.
            if (r) ++r->scanned;
            if (slot_used(user, i) == 0) {
                if (slot) *slot = i;
                if (r) r->slot = i;
                return finish(r, 1);
            }
        }
        // No reclaim follows the second pass. A reclaim answering -1 ends the search at once,
        // since a rescan would follow no successful reclaim.
        if (pass == 1 || !reclaim || reclaim(user, 4, 255) == -1) break;
        if (r) r->reclaimed = 1;
    }
    return finish(r, 0);
}

int tk2_v1_wmproject_1c9a_0fcb(int bound, int index, uint16_t c, int reason, int flags, int x,
                               int y, const Tk2CreatureHelperOps *ops, Tk2ThinkTimerResult *r) {
    begin(r);
    if (r) r->creature = c, r->x = x, r->y = y, r->cancelled = r->queued = -1;
    if (index < bound || (c & 0x8000)) {
        if (r) r->refused = 1;
        return finish(r, 0);
    }
    // Deletion needs reason 19 and bit 0 of flags clear: flags of 2 still delete, flags of 3 do
    // not.
    const bool remove = reason == 19 && !(flags & 1);
    // The delete callback is checked before any timer is cancelled, so a refusal here leaves the
    // creature's timer alone. The callbacks for cancelling are optional and merely skip that step.
    if (!ops || (remove && !ops->delete_creature)) {
        missing(r);
        return finish(r, 0);
    }
    // Bits 10, 11 and 13 must be clear and bit 12 is then forced on, so 0x0005 and 0x1005 both
    // look up record 0x1005.
    if (!(c & 0x2C00) && ops->record && ops->cancel_timer) {
        int size = 0;
        const uint8_t *rec = ops->record(ops->user, (uint16_t)(c | 0x1000), &size);
        const int pending = pending_timer(rec, size);
        if (pending >= 0) {
            ops->cancel_timer(ops->user, pending);
            if (r) r->cancelled = pending;
        }
    }
    // The timer is cancelled before this delete because its index is read from the creature's
    // record.
    if (remove) {
        ops->delete_creature(ops->user, c, x, y, 0, 1);
        if (r) r->deleted = 1;
    }
    return finish(r, 1);
}

// Deletes the minion on the map its destination names, then switches to the map passed in, which
// must be the one the caller wants current afterwards. A nonzero return gives the destination;
// r->deleted tells whether the delete was called.
int tk2_v1_wmproject_release_minion(uint16_t minion, int map, const Tk2CreatureHelperOps *ops,
                                    Tk2ThinkTimerResult *r) {
    begin(r);
    if (r) r->creature = minion, r->cancelled = r->queued = -1;
    if (!ops || !ops->destination) {
        missing(r);
        return finish(r, 0);
    }
    const int to = ops->destination(ops->user, minion, 0xFFFF);
    if (to == 0) return finish(r, 0);
    if (!ops->switch_map || !ops->delete_creature) {
        missing(r);
        return finish(r, to);
    }
    // The destination packs x in bits 0 to 4, y in bits 5 to 9 and the map in bits 10 to 15. For
    // example 3141 is x 5, y 2, map 3.
    const int x = to & 31, y = (to >> 5) & 31;
    if (r) r->x = x, r->y = y;
    // The switch must precede the delete, which is given only a square and no map.
    ops->switch_map(ops->user, (to >> 10) & 63);
    ops->delete_creature(ops->user, minion, x, y, 19, 1);
    ops->switch_map(ops->user, map);
    if (r) r->deleted = 1;
    return finish(r, to);
}

namespace {

// State shared by reference through one whole search, so the budget and the accepted count carry
// across nested containers. It borrows ops and r and must not outlive the call.
struct Drop {
    const Tk2ItemDropOps *ops;
    int value;
    Tk2ItemDropResult *r;
    // Every link looked at, across the whole search: a malformed record
    // graph (a container whose contents loop back to it) cannot multiply
    // the work level by level.
    int budget = TK2_CREATURE_CHAIN_BOUND * TK2_CREATURE_DEPTH_BOUND;
    int accepted = 0;
};

// Walks one chain, testing links and dropping the accepted ones, and calls itself for container
// contents with the container as owner.
void drop_chain(Drop &d, uint16_t owner, int side, uint16_t first, int depth) {
    if (d.r && depth > d.r->depth) d.r->depth = depth;
    const Tk2ItemDropOps &o = *d.ops;
    uint16_t link = first;
    for (int n = 0; link < TK2_CREATURE_LINK_END; ++n) {
        if (n >= TK2_CREATURE_CHAIN_BOUND || d.budget <= 0) {
            if (d.r) d.r->chain_bound = 1;
            return;
        }
        // Links that the filter below skips use up budget too, which keeps long runs of
        // uninteresting links bounded.
        --d.budget;
        // The next link first: taking the record unlinks it.
        const uint16_t next = [&] {
            const int v = o.next_link(o.user, link);
            return v < 0 ? TK2_CREATURE_LINK_END : (uint16_t)v;
        }();
        const int db = tk2_creature_link_database(link);
        // Side 255 turns the side filter off. Contents are searched with 255, so the caller's side
        // restricts only the outermost chain.
        if (db >= 5 && db <= 13 && (side == 255 || tk2_creature_link_side(link) == side)) {
            if (d.r) ++d.r->looked;
            const bool accepted = o.test(o.user, link, d.value) != 0;
            // A database 9 link is opened if it was accepted itself or if content_check answers 0.
            // Without content_check, a container that fails the test keeps its contents
            // unsearched.
            if (db == 9 && (accepted || (o.content_check && o.content_check(o.user, link) == 0))) {
                if (depth + 1 >= TK2_CREATURE_DEPTH_BOUND) {
                    if (d.r) d.r->depth_bound = 1;
                } else if (o.first_content) {
                    const int c = o.first_content(o.user, link);
                    // Contents are handled before the container itself is taken, so accepted items
                    // inside are dropped on their own rather than left in it.
                    if (c >= 0) drop_chain(d, link, 255, (uint16_t)c, depth + 1);
                }
                // An accepted container goes through this extra take and put first, then the
                // ordinary take and drop below. Each put or drop gets the image from the take just
                // before it.
                if (accepted) {
                    const int image = o.take(o.user, link, link, -1, side);
                    o.put(o.user, link, owner, -1, side, image);
                }
            }
            if (accepted) {
                ++d.accepted;
                const int image = o.take(o.user, link, owner, -1, 0);
                o.drop(o.user, link, image);
            }
        }
        link = next;
    }
}

}  // namespace

// Checks the callbacks drop_chain calls unconditionally; first_content and content_check stay
// optional. The return is the end marker whatever was dropped, so results must be read from the
// receipt.
int tk2_v1_wmproject_1c9a_078b(uint16_t owner, int value, int side, uint16_t first,
                               const Tk2ItemDropOps *ops, Tk2ItemDropResult *r) {
    begin(r);
    if (r) r->owner = owner, r->first = first, r->side = side, r->value = value;
    if (!ops || !ops->next_link || !ops->test || !ops->take || !ops->put || !ops->drop) {
        missing(r);
        return finish(r, (int)TK2_CREATURE_LINK_END);
    }
    Drop d{ops, value, r};
    drop_chain(d, owner, side, first, 0);
    if (r) r->accepted = d.accepted;
    return finish(r, (int)TK2_CREATURE_LINK_END);
}

int tk2_v1_wmproject_1c9a_17c7(int x, int y, const Tk2SquareWatch *w,
                               int (*direction)(void *, int, int, int, int), void *user,
                               Tk2CreatureEcho *r) {
    begin(r);
    if (r) r->values[0] = x, r->values[1] = y;
    if (!w) {
        missing(r);
        return finish(r, 0);
    }
    if (w->map != w->current_map || w->busy != 0 || w->off) return finish(r, 0);
    const int adx = std::abs(w->x - x), ady = std::abs(w->y - y);
    if (r) r->values[2] = adx, r->values[3] = ady;
    // Equal distances, including the watched square itself, return 0 before the direction callback
    // is consulted.
    if (adx == ady) return finish(r, 0);
    if (!direction) {
        missing(r);
        return finish(r, 0);
    }
    const int d = direction(user, x, y, w->x, w->y);
    if (r) r->values[4] = d;
    // The distance limit applies to each axis: with the watch at 5,5 a query at 5,3 can match,
    // while 5,2 is three away and cannot.
    return finish(r, (int)(d == w->direction && adx < 3 && ady < 3));
}

int32_t tk2_v1_wmproject_1c9a_19d4(int a, int b, int code, int (*call)(void *, int, int, int, int, int),
                                   void *user, Tk2CreatureEcho *r) {
    begin(r);
    if (r) r->values[0] = a, r->values[1] = b, r->values[2] = code;
    // Codes outside 6 to 21 skip the callback and return the low halves packed together: a of 1
    // and b of 2 give 0x00020001. Codes inside are passed on as 0 to 15.
    if (code < 6 || code > 21) return finish(r, (int32_t)((uint32_t)(b & 0xFFFF) << 16 | (uint32_t)(a & 0xFFFF)));
    if (!call) {
        missing(r);
        return finish(r, 0);
    }
    const int v = call(user, a, b, code - 6, 100, 0);
    if (r) r->values[3] = v;
    return finish(r, v);
}

namespace {

// Shared body of the two functions below. The count goes only to the receipt and the return is -1
// either way.
int count_low_links(uint16_t first, Tk2CreatureNextLinkFn next, void *user, Tk2CreatureEcho *r) {
    begin(r);
    if (r) r->values[0] = first;
    if (!next) {
        missing(r);
        return finish(r, -1);
    }
    int n = 0;
    // A link of 0x4000 or more ends the walk uncounted, and the bound stops a chain that loops.
    // The last valid link is counted because n rises before the next link is requested.
    for (uint16_t link = first; link < 0x4000 && n < TK2_CREATURE_CHAIN_BOUND;) {
        ++n;
        const int v = next(user, link);
        if (v < 0) break;
        link = (uint16_t)v;
    }
    if (r) r->values[1] = n;
    return finish(r, -1);
}

}  // namespace

int tk2_v1_wmproject_1c9a_1a48(uint16_t first, Tk2CreatureNextLinkFn next, void *user,
                               Tk2CreatureEcho *r) {
    return count_low_links(first, next, user, r);
}

int tk2_v1_wmproject_1c9a_1b16(uint16_t first, Tk2CreatureNextLinkFn next, void *user,
                               Tk2CreatureEcho *r) {
    return count_low_links(first, next, user, r);
}

// Identical squares answer 0 without a callback, so that case works even when none is supplied.
int tk2_v1_wmproject_1c9a_1bae(int ax, int ay, int bx, int by, int (*answer)(void *, int, int, int, int),
                               void *user, Tk2CreatureEcho *r) {
    begin(r);
    if (r) r->values[0] = ax, r->values[1] = ay, r->values[2] = bx, r->values[3] = by;
    if (ax == bx && ay == by) return finish(r, 0);
    if (!answer) {
        missing(r);
        return finish(r, 0);
    }
    const int v = answer(user, ax, ay, bx, by);
    if (r) r->values[4] = v;
    return finish(r, v);
}

void tk2_v1_wmproject_find_walk_path_receipt_init(Tk2WalkPathResult *r) {
    tk2_unwired_receipt_clear(r);
}

namespace {

// Binds the path's data; false when the path is inactive, at step 0 or its
// data is not found.
bool bind_path(Tk2WalkPath *p, const Tk2WalkPathOps *ops, Tk2WalkPathResult *r) {
    // Clearing first means a failed bind never leaves a pointer from an earlier one behind.
    p->data = nullptr;
    p->size = 0;
    if (!p->active || p->step == 0) return false;
    // Only the low two bits of path_word choose the data: 7 gives key 0x30000003.
    const uint32_t key = 0x30000000u + (p->path_word & 3u);
    if (r) r->key = key;
    const int size = ops->lookup(ops->user, key);
    if (r) r->size = size;
    const uint16_t *data = size >= 0 ? ops->pointer(ops->user, key, size) : nullptr;
    if (!data) {
        // Zeroing the step makes later binds stop at the check above instead of repeating the
        // failed lookup, until the caller sets a new step.
        p->step = p->length = 0;
        if (r) r->reset = 1;
        return false;
    }
    p->data = data;
    p->size = size;
    if (r) r->bound = 1;
    return true;
}

}  // namespace

// Hands p back even when nothing was bound, so callers must look at p->data or the receipt's bound
// field before using the path.
Tk2WalkPath *tk2_v1_wmproject_set_current_thinking_creature_walk_path(Tk2WalkPath *p,
                                                                      const Tk2WalkPathOps *ops,
                                                                      Tk2WalkPathResult *r) {
    begin(r);
    if (!p || !ops || !ops->lookup || !ops->pointer) {
        if (p) p->data = nullptr;
        missing(r);
        return finish(r, p);
    }
    bind_path(p, ops, r);
    if (r) r->step = p->step, r->length = p->length;
    return finish(r, p);
}

// Rebinds the path on each call, then stores the low three bits of one step word, 0 to 7, in
// *direction. It returns the path length, or 0 with *direction untouched. Each step takes two
// bytes, so a length of 5 needs a size of at least 10.
int tk2_v1_wmproject_1c9a_381c(Tk2WalkPath *p, uint8_t *direction, const Tk2WalkPathOps *ops,
                               Tk2WalkPathResult *r) {
    begin(r);
    if (!p || !direction || !ops || !ops->lookup || !ops->pointer) {
        missing(r);
        return finish(r, 0);
    }
    const bool bound = bind_path(p, ops, r);
    // Copied after the bind because a failed lookup resets both fields to 0.
    if (r) r->step = p->step, r->length = p->length;
    // The step must lie within the path and the steps before the bound one
    // within the data it names.
    if (!bound || p->length == 0 || p->step > p->length || p->size < 2 * (int)p->length)
        return finish(r, 0);
    const uint16_t step = p->data[(int)p->step - (int)p->length];
    *direction = (uint8_t)(step & 7);
    if (r) r->direction = *direction;
    return finish(r, (int)p->length);
}

int tk2_v1_wmproject_1c9a_38a8(Tk2WalkPathResult *r) {
    begin(r);
    missing(r);
    return finish(r, -1);
}

// Visits the linked records of each flagged square and tallies them in the receipt; nothing in the
// map is changed. The return is the width, or 0 for a null map.
int tk2_v1_wmproject_fill_caii_cur_map(const Tk2MapChains *m, Tk2CreatureNextLinkFn next,
                                       void *user, Tk2MapChainsResult *r) {
    begin(r);
    if (!m || !m->tiles || !next || m->width < 0 || m->height < 0) {
        missing(r);
        return finish(r, m ? m->width : 0);
    }
    int used = 0;
    for (int x = 0; x < m->width; ++x)
        for (int y = 0; y < m->height; ++y) {
            // Tiles are stored column by column, so with a height of 32 the square 2,3 is at index
            // 67. Only squares with bit 4 set own an entry in first_links.
            if (!(m->tiles[x * m->height + y] & 0x10)) continue;
            if (r) ++r->squares;
            // When the list runs out the scan carries on, so r->squares still counts every flagged
            // square.
            if (!m->first_links || used >= m->link_count) {
                if (r) r->short_list = 1;
                continue;
            }
            // Entries are matched to flagged squares purely by scan order, so x must stay the
            // outer loop and y the inner one.
            uint16_t link = m->first_links[used++];
            for (int n = 0; link < TK2_CREATURE_LINK_END; ++n) {
                if (n >= TK2_CREATURE_CHAIN_BOUND) {
                    if (r) r->chain_bound = 1;
                    break;
                }
                if (r) ++r->links;
                const int v = next(user, link);
                link = v < 0 ? TK2_CREATURE_LINK_END : (uint16_t)v;
            }
        }
    return finish(r, m->width);
}

int tk2_v1_wmproject_fill_orphan_caii(int a, int count, int (*read)(void *, int),
                                      void (*consume)(void *, int, int), void *user,
                                      Tk2CreatureEcho *r) {
    begin(r);
    if (r) r->values[0] = a, r->values[1] = count;
    if (!read || !consume) {
        missing(r);
        return finish(r, -1);
    }
    // Each index is read and consumed in ascending order. Index a is then read a second time,
    // after all the consuming, so the answer reflects any change consume made; an a outside the
    // range gives -1.
    for (int i = 0; i < count; ++i) consume(user, i, read(user, i));
    const int v = a >= 0 && a < count ? read(user, a) : -1;
    if (r) r->values[2] = v;
    return finish(r, v);
}
