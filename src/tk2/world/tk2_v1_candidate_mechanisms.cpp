// The candidate keeps every record twice, in the dungeon image and in the
// record pool: the mechanisms read the image's record and write both, so
// that the two copies stay alike.
#include "tk2/world/tk2_v1_candidate_mechanisms.h"

#include <cstring>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "tk2/data/tk2_door_mechanics.h"
#include "tk2/world/tk2_v1_candidate_shared.h"
#include "tk2/world/tk2_v1_candidate_timers.h"

namespace {

using namespace tk2_candidate_internal;

// Values of the low seven bits of an actuator's second word. Each chain mechanism accepts one of
// them, except the relay, which accepts both 32 and 69.
enum : int { kCrossMapWall = 22, kCounter = 29, kRelay = 32, kFiniteRelay = 45, kRelayShifted = 69,
             kPushButton = 70 };

uint32_t mix(uint32_t h, uint32_t v) { return gk_fnv1a32_word(h, v); }

// Both copies of a record; `image` null when the link names none.
struct Record {
    uint8_t *image = nullptr, *pool = nullptr;
    int database = -1, size = 0;
    // Needs a non-null image; the pool copy is skipped when the link has no pool address. It can
    // be const because only the bytes pointed at change, which lets the commit steps write through
    // const records.
    void set(int i, uint8_t v) const {
        image[i] = v;
        if (pool) pool[i] = v;
    }
};

// The image lookup drops the top two bits of the link, which hold the side, while the pool lookup
// takes the link whole. The pointers are borrowed from the candidate and own nothing.
Record record_of(Tk2GameLoadCandidate *c, int32_t link) {
    Record r;
    if (link < 0 || link >= kEnd) return r;
    int index = -1;
    r.image = tk2_v1_dungeon_get_thing_record(&c->dungeon, (uint16_t)(link & 0x3FFF), &r.database,
                                              &index, &r.size);
    // Returns a fresh empty record, so no half-filled database or size goes out with a null image.
    if (!r.image || r.size < 2) return Record{};
    r.pool = tk2_v1_record_pool_address_mut(&c->pool, link);
    return r;
}

// Total records and extensions over the databases; 0 when a count is bad.
int64_t walk_bound(const Tk2RecordPoolSet &p) {
    // Used as a loop limit: a chain that visits no record twice cannot be longer than this, so a
    // walk that exceeds it is going round in a circle. The sum is 64-bit so that large counts
    // cannot wrap.
    int64_t n = 0;
    for (const Tk2RecordPool &pool : p.pools) n += (int64_t)pool.count + pool.extension_count;
    return n > 0 && n <= 0xFFFFFF ? n : 0;
}

// Writes the flag word in the byte order the dungeon uses, big-endian when chain_check is set and
// little-endian otherwise. It has to match the order in which door_flags reads the word.
void put_door_flags(const Tk2GameLoadCandidate *c, const Record &r, uint16_t v) {
    uint8_t b[2];
    if (c->dungeon.chain_check)
        gk_put_be16(b, v);
    else
        gk_put_le16(b, v);
    r.set(2, b[0]);
    r.set(3, b[1]);
}

// Queues every timer or none: on a refusal the queue is put back.
bool queue_all(Tk2GameLoadCandidate *c, const std::vector<Tk2Timer> &pending) {
    if (pending.empty()) return true;
    // Taken before the first insertion, so a refusal at the third timer also takes back the first
    // two.
    const QueueSnapshot before(c);
    for (const Tk2Timer &t : pending)
        if (tk2_v1_timer_queue(&c->queue, &t) < 0) {
            before.restore(c, false);
            return false;
        }
    return true;
}

// An actuator as the mechanisms read it.
struct Actuator {
    int32_t link;
    Record rec;
    int kind, data;
    uint8_t byte4;
    int mode, effect, inverted, shift;
    int side, tx, ty, target_side;
};

// Reads bytes 2 to 7, so the record must have at least 8 bytes; walk_chain tests that before
// calling.
Actuator read_actuator(int32_t link, const Record &r) {
    Actuator a{};
    a.link = link;
    a.rec = r;
    const uint16_t word = gk_le16(r.image + 2);
    // The word holds the kind in its low 7 bits and a 9-bit value above them: 0x0296 gives kind 22
    // and data 5.
    a.kind = word & 0x7F;
    a.data = word >> 7;
    a.byte4 = r.image[4];
    a.mode = a.byte4 >> 2 & 1;
    a.effect = a.byte4 >> 3 & 3;
    a.inverted = a.byte4 >> 5 & 1;
    // A 4-bit number split over two bytes, with the top bit of byte 4 as its lowest bit. Byte 4 =
    // 0x80 and byte 5 = 0x03 give 1 | 6 = 7.
    a.shift = (a.byte4 >> 7) | (r.image[5] & 7) << 1;
    a.side = (int)((uint32_t)link >> 14 & 3);
    // Side, x and y are packed from bit 4 upwards: 0x1950 means side 1, x 5, y 3.
    const uint16_t target = gk_le16(r.image + 6);
    a.target_side = target >> 4 & 3;
    a.tx = target >> 6 & 31;
    a.ty = target >> 11 & 31;
    return a;
}

// Replaces the 9-bit value and keeps the kind. For kind 45 a change from 5 to 4 turns the word
// 0x02AD into 0x022D.
void write_data(const Actuator &a, int value) {
    const uint16_t word = (uint16_t)((gk_le16(a.rec.image + 2) & 0x7F) | (value & 0x1FF) << 7);
    a.rec.set(2, (uint8_t)(word & 0xFF));
    a.rec.set(3, (uint8_t)(word >> 8));
}

// The walk every chain mechanism shares. `accepts` names the kinds the
// mechanism handles; `visit` answers 1 handled, 0 to end the walk as a
// record of another kind does, or -1 failed. The first considered record
// of another kind ends the walk: a decline before any actuator was
// handled, a failure after. Only a walk that reaches the end
// of the chain with something handled queues its timers and then `commit`s.
template <typename Accepts, typename Visit, typename Commit>
int walk_chain(Tk2GameLoadCandidate *c, int map, int x, int y, int side, int action,
               Tk2CandidateMechanismResult &r, std::vector<Tk2Timer> &pending, Accepts accepts,
               Visit visit, Commit commit) {
    // A negative side is allowed and means actuators on every side are considered.
    if (action < 0 || action > 2 || side > 3 || map < 0 || map >= c->dungeon.map_count)
        return -1;
    const int64_t bound = walk_bound(c->pool);
    if (!bound) return -1;
    int32_t link = tk2_v1_dungeon_get_first_thing(&c->dungeon, map, x, y);
    if (link < 0 || link == kEnd) return 0;
    bool ended = false;
    // The limit keeps a chain that loops back on itself from running for ever.
    for (int64_t i = 0; i < bound && link != kEnd; ++i) {
        const Record rec = record_of(c, link);
        uint16_t next = 0;
        // The record is read through the image but the next link through the pool, so the walk
        // relies on the two copies agreeing.
        if (!rec.image || !tk2_v1_record_pool_next_link(&c->pool, link, &next)) return -1;
        // This test comes before the side test: a record outside database 3 ends the walk whatever
        // its side.
        if (rec.database != 3 || rec.size < 8) {
            ended = true;
            break;
        }
        // The side sits in the top two bits of the link, so 0x8005 is on side 2. Actuators on
        // other sides are stepped over without being counted.
        if (side < 0 || (int)((uint32_t)link >> 14 & 3) == side) {
            const Actuator a = read_actuator(link, rec);
            if (!accepts(a.kind)) {
                ended = true;
                break;
            }
            const int answer = visit(a);
            if (answer < 0) return -1;
            if (answer == 0) {
                ended = true;
                break;
            }
            ++r.handled;
        }
        link = next;
    }
    // A chain that was partly handled fails as a whole; with nothing handled it is a decline,
    // which lets the caller try another mechanism. Either way no timer has been queued and no
    // record written.
    if (ended) return r.handled ? -1 : 0;
    // The limit ran out before the end of the chain.
    if (link != kEnd) return -1;
    if (!r.handled) return 0;
    // A full queue answers 0, not -1, and queue_failed tells it apart from an ordinary decline.
    // Commit has to come after this step, or records would change although their timers were
    // refused.
    if (!queue_all(c, pending)) {
        r.queue_failed = 1;
        return 0;
    }
    r.queued = (int32_t)pending.size();
    commit();
    return 1;
}

// Shared exit of the mechanisms. Unless the answer is 1 the queued count is cleared, but handled
// and check keep what the walk had reached, so the caller must look at the answer first.
int done(Tk2CandidateMechanismResult *out, Tk2CandidateMechanismResult &r, int answer) {
    r.answer = answer;
    if (answer != 1) r.queued = 0;
    if (out) *out = r;
    return answer;
}

// Also requires the queue to work on the candidate's own timer array, since the mechanisms add
// timers through that queue.
bool usable(const Tk2GameLoadCandidate *c) {
    return c && c->dungeon.image && c->timers && c->heap && c->timer_capacity > 0 &&
           c->queue.entries == c->timers;
}

}  // namespace

// Sends the action to a square on another map. It changes no record, so its commit step is empty,
// and one bad target fails the whole chain.
int tk2_v1_game_load_candidate_dispatch_cross_map_wall(Tk2GameLoadCandidate *c, int map, int x,
                                                       int y, int side, int action,
                                                       Tk2CandidateMechanismResult *out) {
    Tk2CandidateMechanismResult r{};
    r.check = 0x43524D50u;
    if (!usable(c) || side < 0 || side > 3) return done(out, r, -1);
    std::vector<Tk2Timer> pending;
    const int answer = walk_chain(
        c, map, x, y, side, action, r, pending, [](int kind) { return kind == kCrossMapWall; },
        [&](const Actuator &a) {
            const uint16_t word = gk_le16(a.rec.image + 2);
            // For this kind the bits above the kind are not a counter: bits 7 to 12 are the map
            // and bits 13 to 14 the side. The word 0x4296 means kind 22, map 5, side 2. The side
            // in the target word is not used.
            const int target_map = word >> 7 & 0x3F, target_side = word >> 13 & 3;
            if (!in_map(c->dungeon, target_map, a.tx, a.ty)) return -1;
            pending.push_back(
                actuate_timer(target_map, c->queue.now, action, a.tx, a.ty, target_side));
            for (uint32_t v : {(uint32_t)a.link, (uint32_t)target_map, (uint32_t)a.tx,
                               (uint32_t)a.ty, (uint32_t)target_side})
                r.check = mix(r.check, v);
            return 1;
        },
        [] {});
    return done(out, r, answer);
}

// Sets or clears bit 0x20 in byte 3 of door records on the same map. New states are gathered
// during the walk and written in the commit step, so a chain that fails halfway leaves every door
// alone. It queues no timers.
int tk2_v1_game_load_candidate_dispatch_push_button_floor(Tk2GameLoadCandidate *c, int map, int x,
                                                          int y, int action,
                                                          Tk2CandidateMechanismResult *out) {
    Tk2CandidateMechanismResult r{};
    r.check = 0x50425357u;
    if (!usable(c)) return done(out, r, -1);
    struct Door {
        int32_t link;
        Record rec;
        int state;
    };
    std::vector<Door> doors;
    std::vector<Tk2Timer> pending;
    const int answer = walk_chain(
        c, map, x, y, -1, action, r, pending, [](int kind) { return kind == kPushButton; },
        [&](const Actuator &a) {
            // A target that is not a door ends the walk like a foreign record.
            if (!in_map(c->dungeon, map, a.tx, a.ty)) return 0;
            const int32_t first = tk2_v1_dungeon_get_first_thing(&c->dungeon, map, a.tx, a.ty);
            // Only the first thing on the target square is considered; a door further down its
            // chain does not count.
            const Record door = record_of(c, first);
            if (!door.image || door.database != 0 || door.size < 4) return 0;
            Door *known = nullptr;
            for (Door &d : doors)
                if (d.link == first) known = &d;
            // A door already met in this walk goes on from its planned state, not from the record.
            // Two buttons that both flip one door thus cancel out: 0 becomes 1, then 0 again, and
            // nothing is written.
            const int current = known ? known->state : door.image[3] >> 5 & 1;
            // Action 0 sets the bit, 1 clears it and 2 flips it.
            const int state = action == 0 ? 1 : action == 1 ? 0 : !current;
            if (known)
                known->state = state;
            else
                doors.push_back({first, door, state});
            for (uint32_t v : {(uint32_t)a.link, (uint32_t)first, (uint32_t)state})
                r.check = mix(r.check, v);
            return 1;
        },
        [&] {
            for (const Door &d : doors) {
                const uint8_t byte = d.rec.image[3];
                const uint8_t now = (uint8_t)((byte & ~0x20) | d.state << 5);
                if (now == byte) continue;
                d.rec.set(3, now);
                ++r.changed;
            }
        });
    return done(out, r, answer);
}

// Steps 9-bit counters and sends a message only when one crosses between the live range, 1 to 255,
// and the range that counts as zero, 0 and 256 to 511. The new values are held back until the
// timers are in the queue.
int tk2_v1_game_load_candidate_dispatch_counter_chain(Tk2GameLoadCandidate *c, int map, int x,
                                                      int y, int side, int action,
                                                      Tk2CandidateMechanismResult *out) {
    Tk2CandidateMechanismResult r{};
    r.check = 0x434E5452u;
    if (!usable(c)) return done(out, r, -1);
    std::vector<std::pair<Actuator, int>> values;
    std::vector<Tk2Timer> pending;
    const int answer = walk_chain(
        c, map, x, y, side, action, r, pending, [](int kind) { return kind == kCounter; },
        [&](const Actuator &a) {
            const int before = a.data;
            int after = action == 0 ? before - 1 : action == 1 ? before + 1 : before;
            // With mode set the counter stops at 0. Without it, 0 - 1 is masked to 511, which
            // still counts as zero, so no message is sent.
            if (action == 0 && before == 0 && a.mode) after = 0;
            after &= 0x1FF;
            const bool live = before >= 1 && before <= 255;
            const bool now_live = after >= 1 && after <= 255;
            const bool zero = after == 0 || (after & 0x100);
            int sent = -1;
            // Leaving the live range sends the effect itself, or for effect 3 action 0, or 1 if
            // inverted. A counter at 1 under action 0 does this on reaching 0, and one at 255
            // under action 1 on reaching 256.
            if (live && zero) {
                sent = a.effect == 3 ? (a.inverted ? 1 : 0) : a.effect;
            } else if (!live && now_live) {
                // Returning to the live range, as from 0 to 1, is accepted only with effect 3,
                // which then sends the opposite of what it sends on leaving. With another effect
                // the walk fails.
                if (a.effect != 3) return -1;
                sent = a.inverted ? 0 : 1;
            }
            if (sent >= 0) {
                if (!in_map(c->dungeon, map, a.tx, a.ty)) return -1;
                pending.push_back(actuate_timer(map, c->queue.now, sent, a.tx, a.ty, a.target_side));
            }
            values.push_back({a, after});
            // Adding 1 to sent turns "no message", -1, into 0 for the hash.
            for (uint32_t v : {(uint32_t)a.link, (uint32_t)before, (uint32_t)after,
                               (uint32_t)(sent + 1)})
                r.check = mix(r.check, v);
            return 1;
        },
        [&] {
            for (const auto &[a, value] : values) {
                if (value == a.data) continue;
                write_data(a, value);
                ++r.changed;
            }
        });
    return done(out, r, answer);
}

// Passes actions on to another square of the same map after a delay, without changing a record. A
// relay that stays silent still counts as handled, so the answer can be 1 with no timer queued.
int tk2_v1_game_load_candidate_dispatch_relay_chain(Tk2GameLoadCandidate *c, int map, int x, int y,
                                                    int side, int action,
                                                    Tk2CandidateMechanismResult *out) {
    Tk2CandidateMechanismResult r{};
    r.check = 0x524C5931u;
    if (!usable(c)) return done(out, r, -1);
    std::vector<Tk2Timer> pending;
    const int answer = walk_chain(
        c, map, x, y, side, action, r, pending,
        [](int kind) { return kind == kRelay || kind == kRelayShifted; },
        [&](const Actuator &a) {
            int sent = action;
            // With mode set, only one action triggers the relay, 0 normally or 1 when inverted,
            // and it sends its own effect. Other actions, including 2, send nothing.
            if (a.mode)
                sent = (action == 0 && !a.inverted) || (action == 1 && a.inverted) ? a.effect : -1;
            // Reached by a triggered relay with effect 3, which is no action that a timer can
            // carry.
            if (sent > 2) return -1;
            if (sent >= 0) {
                if (!in_map(c->dungeon, map, a.tx, a.ty)) return -1;
                // The two kinds read the same fields differently: data 3 and shift 4 give 3 << 4 =
                // 48 for the shifted kind, and 3 + 4 = 7 for the plain one.
                const uint32_t delay = a.kind == kRelayShifted ? (uint32_t)a.data << a.shift
                                                               : (uint32_t)(a.data + a.shift);
                pending.push_back(
                    actuate_timer(map, c->queue.now + delay, sent, a.tx, a.ty, a.target_side));
            }
            for (uint32_t v : {(uint32_t)a.link, (uint32_t)a.data, (uint32_t)a.kind,
                               (uint32_t)(sent < 0)})
                r.check = mix(r.check, v);
            return 1;
        },
        [] {});
    return done(out, r, answer);
}

// A relay whose data field counts its remaining uses. Each use sends the action at once and takes
// one off in the commit step, so a refused queue costs no use.
int tk2_v1_game_load_candidate_dispatch_finite_relay_chain(Tk2GameLoadCandidate *c, int map, int x,
                                                           int y, int side, int action,
                                                           Tk2CandidateMechanismResult *out) {
    Tk2CandidateMechanismResult r{};
    r.check = 0x464E524Cu;
    if (!usable(c)) return done(out, r, -1);
    std::vector<Actuator> spent;
    std::vector<Tk2Timer> pending;
    const int answer = walk_chain(
        c, map, x, y, side, action, r, pending, [](int kind) { return kind == kFiniteRelay; },
        [&](const Actuator &a) {
            // A count above 400 fails the walk. A count of 0 is still handled but sends nothing
            // and stays 0.
            if (a.data > 400) return -1;
            if (a.data >= 1) {
                if (!in_map(c->dungeon, map, a.tx, a.ty)) return -1;
                pending.push_back(
                    actuate_timer(map, c->queue.now, action, a.tx, a.ty, a.target_side));
                spent.push_back(a);
            }
            r.check = mix(mix(r.check, (uint32_t)a.link), (uint32_t)a.data);
            return 1;
        },
        [&] {
            for (const Actuator &a : spent) {
                write_data(a, a.data - 1);
                ++r.changed;
            }
        });
    return done(out, r, answer);
}

// Starts a door moving, or turns one that is already moving. Answers 1 even when nothing has to
// change; refusals answer -1 with flags and queue unchanged. The tile range 128 to 159 covers
// exactly the bytes whose top three bits are 4.
int tk2_v1_game_load_candidate_dispatch_door(Tk2GameLoadCandidate *c, int map, int x, int y,
                                             int action, int tile,
                                             Tk2CandidateMechanismResult *out) {
    Tk2CandidateMechanismResult r{};
    if (!usable(c) || action < 0 || action > 2 || tile < 128 || tile > 159 ||
        !in_map(c->dungeon, map, x, y))
        return done(out, r, -1);
    const int32_t first = tk2_v1_dungeon_get_first_thing(&c->dungeon, map, x, y);
    const Record door = record_of(c, first);
    if (!door.image || door.database != 0 || door.size < 4) return done(out, r, -1);
    // A door never closes on or opens under a creature by this path.
    const int64_t bound = walk_bound(c->pool);
    int32_t link = first;
    // Goes through everything on the square and refuses on a record of database 4, a bad link or a
    // chain longer than the bound.
    for (int64_t i = 0; link != kEnd; ++i) {
        uint16_t next = 0;
        const Record rec = record_of(c, link);
        if (i >= bound || !rec.image || rec.database == 4 ||
            !tk2_v1_record_pool_next_link(&c->pool, link, &next))
            return done(out, r, -1);
        link = next;
    }
    r.door = (uint16_t)first;
    const uint16_t flags = door_flags(c, door.image);
    const int state = tile & 7;
    r.flags_before = r.flags_after = flags;
    r.handled = 1;
    uint16_t now = flags;
    if (state == TK2_DOOR_DESTROYED) {
        // Nothing moves a destroyed door.
    } else if (flags & 0x400) {
        now = action == 0 ? (uint16_t)(flags | 0x200)
              : action == 1 ? (uint16_t)(flags & ~0x200)
                            : (uint16_t)(flags ^ 0x200);
    } else if (!((state == 0 && action == 0) || (state == 4 && action == 1))) {
        // Action 2 closes a door in states 0 to 3 and opens one in state 4.
        const bool closing = state <= 3 && action != 0;
        Tk2Timer t{};
        // The map takes the top byte and the time the low 24 bits: map 5 at time 0x1234 gives
        // 0x05001234. The first step is due at the current time.
        t.due_map = (uint32_t)map << 24 | (c->queue.now & 0xFFFFFFu);
        t.type = TK2_DOOR_STEP_TIMER_TYPE;
        t.actor = closing ? 1 : 0;
        // x is the low byte and y the high one: x 3, y 7 give 0x0703.
        t.word_a = (uint16_t)(x | y << 8);
        t.word_b = (uint16_t)first;
        // Queued before the flags are written, because a door marked as moving without a timer
        // would stay marked and never get another one.
        if (tk2_v1_timer_queue(&c->queue, &t) < 0) {
            r.queue_failed = 1;
            return done(out, r, -1);
        }
        r.timer_queued = 1;
        r.queued = 1;
        r.closing = closing ? 1 : 0;
        // Closing clears 0x1000 and 0x200 and sets 0x400, so 0x1200 becomes 0x0400; opening sets
        // 0x600.
        now = closing ? (uint16_t)((flags & ~0x1200) | 0x400) : (uint16_t)(flags | 0x600);
    }
    if (now != flags) {
        put_door_flags(c, door, now);
        r.flags_changed = 1;
        r.changed = 1;
    }
    r.flags_after = now;
    r.check = mix(mix(mix(0x444F4F52u, (uint32_t)first), flags), now);
    return done(out, r, 1);
}

// Shows, hides or flips the text records on a square, and on tile types 2 and 5 also clears tile
// bit 8. The whole chain is checked before anything is written. A square without any thing is
// refused, even if only its tile would change.
int tk2_v1_game_load_candidate_dispatch_floor_text(Tk2GameLoadCandidate *c, int map, int x, int y,
                                                   int tile_type, int action, int tile,
                                                   Tk2CandidateMechanismResult *out) {
    Tk2CandidateMechanismResult r{};
    r.tile_before = r.tile_after = (uint8_t)tile;
    if (!usable(c) || action < 0 || action > 2 || !in_map(c->dungeon, map, x, y))
        return done(out, r, -1);
    const bool hole = tile_type == 2 || tile_type == 5;
    int new_tile = tile;
    if (hole) {
        // On these types the bit can only be cleared: action 0 is refused, and so is action 2 once
        // the bit is clear. Tile 0x48 becomes 0x40.
        if (action == 0 || (action == 2 && !(tile & 8))) return done(out, r, -1);
        new_tile = tile & ~8;
    }
    const int32_t first = tk2_v1_dungeon_get_first_thing(&c->dungeon, map, x, y);
    const Tk2RecordPool &texts = c->pool.pools[2];
    // Only database 2 is counted, since a record of another database ends this walk.
    const int64_t bound = (int64_t)texts.count + texts.extension_count;
    if (first < 0 || first == kEnd || texts.record_size != 4 || bound <= 0)
        return done(out, r, -1);
    struct Text {
        Record rec;
        uint8_t visible;
    };
    std::vector<Text> seen;
    const bool party_here = c->party_map == map && c->party_x == x && c->party_y == y;
    uint32_t h = 0x811C9DC5u;
    int32_t link = first;
    for (int64_t i = 0; link != kEnd; ++i) {
        uint16_t next = 0;
        const Record rec = record_of(c, link);
        if (i >= bound || !rec.image || rec.database != 2 || rec.size < 4 ||
            !tk2_v1_record_pool_next_link(&c->pool, link, &next))
            return done(out, r, 0);
        const uint8_t b2 = rec.image[2], b3 = rec.image[3];
        // Bit 0 of byte 2 is the visible flag and bits 1 to 2 the kind. Kinds 1 and 2 respond only
        // with certain high bits in byte 3; other texts keep their flag but still enter the hash.
        const int kind = b2 >> 1 & 3;
        uint8_t visible = b2 & 1;
        if (kind == 0 || (kind == 1 && (b3 & 0xF8) == 0x28) || (kind == 2 && (b3 & 0xF0) == 0x20)) {
            const uint8_t wanted = action == 0 ? 1 : action == 1 ? 0 : !visible;
            // Writing under the party's feet would show it without a step.
            if (kind == 0 && !visible && wanted && party_here) return done(out, r, 0);
            visible = wanted;
            ++r.handled;
        }
        seen.push_back({rec, visible});
        h = gk_fnv1a32_word(((uint32_t)b3 << 8 | b2), mix(h, (uint32_t)link));
        h = mix(h, visible);
        link = next;
    }
    if (hole) {
        h = mix(h, (uint32_t)new_tile);
        // Done before the texts because it can still fail, while the record writes after it
        // cannot.
        if (tk2_v1_dungeon_set_tile_raw(&c->dungeon, map, x, y, new_tile) != 0)
            return done(out, r, -1);
        r.tile_after = (uint8_t)new_tile;
        r.changed += new_tile != tile;
    }
    for (const Text &t : seen) {
        if ((t.rec.image[2] & 1) == t.visible) continue;
        t.rec.set(2, (uint8_t)((t.rec.image[2] & ~1) | t.visible));
        ++r.changed;
    }
    r.check = h;
    return done(out, r, 1);
}

// Takes the next due actuate timer from the queue and carries it out by the type of the square it
// names. Returns 1 when handled; otherwise 0, with one field of the result giving the reason.
int tk2_v1_game_load_runtime_session_candidate_proceed_actuate_timer(
    Tk2GameLoadCandidate *c, uint32_t tick, Tk2CandidateActuateResult *result) {
    Tk2CandidateActuateResult r{};
    auto finish = [&](int answer) {
        r.ok = answer;
        if (result) *result = r;
        return answer;
    };
    if (!tk2_v1_game_load_runtime_session_candidate_is_valid(c)) {
        r.invalid = 1;
        return finish(0);
    }
    if (c->queue.count == 0) {
        r.not_due = 1;
        return finish(0);
    }
    // Taken before the timer is removed, so that a failure puts it back at its place in the queue.
    const QueueSnapshot before(c);
    const int remembered = c->current_map;
    // word must be a field of r, because r is copied out by finish after the reason has been set.
    auto fail = [&](int32_t &word) {
        word = 1;
        before.restore(c);
        r.handled = 0;
        r.map_changed = 0;
        return finish(0);
    };
    if (due_head_type(c, tick) != TK2_ACTUATE_TIMER_TYPE) return fail(r.not_due);
    Tk2Timer t{};
    if (!tk2_v1_timer_get_and_delete_next(&c->queue, &t)) return fail(r.not_due);
    const int map = tk2_timer_map(t), x = tk2_timer_x(t), y = tk2_timer_y(t);
    // Action is the high byte and side the low one: 0x0102 is action 1 on side 2. The limit of 768
    // below is 3 << 8, the first value past action 2.
    const int action = t.word_b >> 8, side = t.word_b & 0xFF;
    r.timer_map = map;
    r.x = (uint16_t)x;
    r.y = (uint16_t)y;
    r.action = (uint8_t)action;
    r.side = (uint8_t)side;
    // The actor byte repeats the action as its code; a timer whose two
    // disagree is not carried out.
    if (!in_map(c->dungeon, map, x, y) || t.word_b >= 768 || side > 3 || action > 2 ||
        t.actor != action_code(action))
        return fail(r.bad_timer);
    if (!tk2_v1_game_load_runtime_candidate_change_current_map(c, map, 0))
        return fail(r.bad_square);
    r.map_changed = c->current_map != remembered;
    const int tile = tk2_v1_dungeon_get_tile_raw(&c->dungeon, map, x, y);
    if (tile < 0) return fail(r.bad_square);
    // The top three bits are the type: tile 132 has type 4, a door, with state 4 in its low bits.
    const int type = tile >> 5 & 7;
    r.tile = (uint8_t)tile;
    r.tile_type = (uint8_t)type;
    auto handled = [&](int mechanism) {
        r.mechanism = mechanism;
        r.handled = 1;
        // Ties the result to the candidate's ids, the timer, the square, the tile before the
        // action and the mechanism's own check, so block must be filled before this runs.
        r.check = gk_fnv1a32_word(c->id2, c->id3 ^ t.due_map ^ ((uint32_t)x | (uint32_t)y << 16) ^
                                              (uint32_t)tile << 24 ^ r.block.check);
        return finish(1);
    };
    // Stairs use up the timer and change nothing else.
    if (type == 3) return handled(TK2_MECHANISM_STAIRS);
    if (type <= 1) {
        const auto run = [&](int mechanism) {
            Tk2CandidateMechanismResult &b = r.block;
            // Cleared for each attempt, so that partial counts of a mechanism that declined do not
            // show up under the next one.
            b = Tk2CandidateMechanismResult{};
            switch (mechanism) {
            case TK2_MECHANISM_CROSS_MAP_WALL:
                return tk2_v1_game_load_candidate_dispatch_cross_map_wall(c, map, x, y, side,
                                                                          action, &b);
            case TK2_MECHANISM_PUSH_BUTTON:
                return tk2_v1_game_load_candidate_dispatch_push_button_floor(c, map, x, y, action,
                                                                             &b);
            case TK2_MECHANISM_COUNTER:
                return tk2_v1_game_load_candidate_dispatch_counter_chain(c, map, x, y, side, action,
                                                                         &b);
            case TK2_MECHANISM_RELAY:
                return tk2_v1_game_load_candidate_dispatch_relay_chain(c, map, x, y, side, action,
                                                                       &b);
            default:
                return tk2_v1_game_load_candidate_dispatch_finite_relay_chain(c, map, x, y, side,
                                                                              action, &b);
            }
        };
        static const int kOrder[] = {TK2_MECHANISM_CROSS_MAP_WALL, TK2_MECHANISM_PUSH_BUTTON,
                                     TK2_MECHANISM_COUNTER, TK2_MECHANISM_RELAY,
                                     TK2_MECHANISM_FINITE_RELAY};
        // An answer of 0 moves on to the next mechanism and a negative one ends the timer. As a
        // walk declines when the first actuator it considers is of a foreign kind, that actuator's
        // kind normally decides which mechanism runs.
        for (int mechanism : kOrder) {
            if (mechanism == TK2_MECHANISM_CROSS_MAP_WALL && type != 0) continue;
            const int answer = run(mechanism);
            if (answer == 1) return handled(mechanism);
            if (answer < 0) {
                r.mechanism = mechanism;
                return fail(r.mechanism_failed);
            }
        }
    }
    // Type 1 arrives here only after every mechanism it tried has declined; types 2 and 5 come
    // straight here.
    if (type == 1 || type == 2 || type == 5) {
        r.mechanism = TK2_MECHANISM_FLOOR_TEXT;
        // Unlike in the loop above, an answer of 0 is a failure here, since nothing else is left
        // to try.
        if (tk2_v1_game_load_candidate_dispatch_floor_text(c, map, x, y, type, action, tile,
                                                           &r.block) == 1)
            return handled(TK2_MECHANISM_FLOOR_TEXT);
        return fail(r.mechanism_failed);
    }
    if (type == 4) {
        r.mechanism = TK2_MECHANISM_DOOR;
        if (tk2_v1_game_load_candidate_dispatch_door(c, map, x, y, action, tile, &r.block) == 1)
            return handled(TK2_MECHANISM_DOOR);
        return fail(r.mechanism_failed);
    }
    // Reached by a wall, type 0, on which no mechanism acted, and by types 6 and 7.
    return fail(r.mechanism_failed);
}
