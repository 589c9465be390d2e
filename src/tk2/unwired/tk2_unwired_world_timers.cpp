/*
 * Takes the next due timer off a prepared game world's queue and carries it out on the dungeon's
 * records and tiles, or leaves the world as it was. The entry point at the end takes a snapshot,
 * removes the timer and hands it by type to the door step, actuate, weather or tick generator
 * handler. The actuate handler tries several chain handlers on the square, and most of these queue
 * new actuate timers into the same queue. Chain handlers answer 1 for handled, 0 for not theirs
 * and -1 for failed, and they check and queue before they write records.
 */
#include "tk2/unwired/tk2_unwired_world_timers.h"

#include <cstring>
#include <utility>
#include <vector>

#include "shared/core/gk_fnv.h"
#include "tk2/data/tk2_door_mechanics.h"
#include "tk2/world/tk2_v1_candidate_timers.h"

namespace {

// The tests below use >=, so 0xFFFF ends a walk as well.
constexpr uint16_t kEnd = 0xFFFE;  // a chain's end

// A link packs the cell in bits 14-15 and the database in bits 10-13 above ten low bits. For
// example, 0x8C05 is cell 2, database 3, with 5 in the low bits.
int database_of(uint16_t link) { return (link >> 10) & 15; }
int cell_of(uint16_t link) { return link >> 14; }

bool map_in_range(const Tk2NewGameWorld *w, int map) {
    return map >= 0 && map < w->dungeon.map_count;
}
// The map is tested first because width and height are indexed by it.
bool inside(const Tk2NewGameWorld *w, int map, int x, int y) {
    return map_in_range(w, map) && x >= 0 && y >= 0 && x < w->dungeon.width[map] &&
           y < w->dungeon.height[map];
}

// The cell bits are masked off before the lookup, since they tell where on the square a thing lies
// and play no part in finding its record. An end link gives null, so callers test the pointer
// before they read through it.
uint8_t *record(const Tk2NewGameWorld *w, uint16_t link, int *size = nullptr) {
    if (link >= kEnd) return nullptr;
    int db = -1, at = -1, n = 0;
    uint8_t *r = tk2_v1_dungeon_get_thing_record(&w->dungeon, (uint16_t)(link & 0x3FFF), &db, &at, &n);
    if (size) *size = n;
    return r;
}

// The next link sits in the record's first two bytes, so r must not be null.
uint16_t next_link(const Tk2NewGameWorld *w, const uint8_t *r) {
    return tk2_v1_dungeon_read_record_u16(&w->dungeon, r);
}

// Every record of every database, the bound of a chain walk; -1 when a
// count is negative or the sum leaves the 32-bit range.
int64_t record_total(const Tk2NewGameWorld *w) {
    int64_t n = 0;
    for (int db = 0; db < TK2_DUNGEON_DATABASES; ++db) {
        const int32_t a = w->dungeon.record_count[db], b = w->dungeon.ext_count[db];
        if (a < 0 || b < 0) return -1;
        n += (int64_t)a + b;
    }
    return n > 0x7FFFFFFF ? -1 : n;
}

// Folds a failed lookup and an end link into -1, so that one sign test covers both a bad square
// and an empty one.
int first_link(const Tk2NewGameWorld *w, int map, int x, int y) {
    const int first = tk2_v1_dungeon_get_first_thing(&w->dungeon, map, x, y);
    return first < 0 || first >= kEnd ? -1 : first;
}

// The timer's actor byte repeats the action in this coding. The actuate handler computes it again
// and rejects a timer whose two fields disagree.
int action_code(int action) { return action == 0 ? 1 : action == 1 ? 3 : action == 2 ? 2 : 0; }

// Packs an actuate timer. Map 3, tick 0x1234, square (5, 7), cell 1 and action 2 give due_map
// 0x03001234, word_a 0x0705 and word_b 0x0201.
Tk2Timer actuate_timer(uint32_t tick, int map, int x, int y, int cell, int action) {
    Tk2Timer t{};
    // The tick is cut to 24 bits so that it cannot spill into the map byte.
    t.due_map = (uint32_t)map << 24 | (tick & 0xFFFFFFu);
    t.type = 4;
    t.actor = (uint8_t)action_code(action);
    t.word_a = (uint16_t)(x | y << 8);
    t.word_b = (uint16_t)(action << 8 | cell);
    return t;
}

// The actuator fields these handlers read.
struct Actuator {
    // Points into the dungeon's own record, so copies of an Actuator share it and set_value on a
    // copy changes the world.
    uint8_t *b;
    int kind() const { return b[2] & 0x7F; }
    // Nine bits, 0 to 511, that sit above the seven bits of the kind.
    int value() const { return (b[3] << 8 | b[2]) >> 7; }
    bool enabled() const { return b[4] & 0x04; }
    int action() const { return (b[4] >> 3) & 3; }
    bool inverted() const { return b[4] & 0x20; }
    // This four-bit delay and the seven-bit start_delay begin at the same bit of the record, so
    // each handler has to read the one that fits its kind.
    int delay() const { return ((b[5] << 1) & 15) | b[4] >> 7; }
    int start_delay() const { return ((b[5] << 8 | b[4]) >> 7) & 0x7F; }
    // Bytes 6 and 7 form one word with the cell in bits 4-5, x in bits 6-10 and y in bits 11-15.
    // For example, 0x3A50 is cell 1 at (9, 7).
    int target_x() const { return ((b[7] << 8 | b[6]) >> 6) & 31; }
    int target_y() const { return b[7] >> 3; }
    int target_cell() const { return (b[6] >> 4) & 3; }
    // Keeps the kind in the low seven bits and drops whatever of v lies above nine bits, so 512 is
    // stored as 0.
    void set_value(int v) {
        const unsigned word = (unsigned)((b[3] << 8 | b[2]) & 0x7F) | ((unsigned)v << 7);
        b[2] = (uint8_t)word;
        b[3] = (uint8_t)(word >> 8);
    }
};

// The queue's arrays and header, put back when a later queueing fails.
struct QueueSave {
    std::vector<Tk2Timer> timers;
    std::vector<int16_t> heap;
    Tk2HeapTimerQueue queue{};
    // Copies timer_capacity entries from both arrays, so timer_table_ready must have held before
    // this runs.
    explicit QueueSave(const Tk2NewGameWorld *w)
        : timers(w->timers, w->timers + w->timer_capacity), heap(w->heap, w->heap + w->timer_capacity),
          queue(w->queue) {}
    // Writes into the arrays the world already owns. Their size must be the same as when the copy
    // was made.
    void put_back(Tk2NewGameWorld *w) const {
        std::memcpy(w->timers, timers.data(), timers.size() * sizeof(Tk2Timer));
        std::memcpy(w->heap, heap.data(), heap.size() * sizeof(int16_t));
        w->queue = queue;
    }
};

// Queues every timer or none.
bool queue_all(Tk2NewGameWorld *w, const std::vector<Tk2Timer> &timers) {
    if (timers.empty()) return true;
    // If the third of three timers finds no room, the first two are already in the heap. Putting
    // the whole image back removes them without having to undo heap moves one by one.
    const QueueSave save(w);
    for (const Tk2Timer &t : timers) {
        if (tk2_v1_timer_queue(&w->queue, &t) < 0) {
            save.put_back(w);
            return false;
        }
    }
    return true;
}

bool timer_table_ready(const Tk2NewGameWorld *w) {
    return w->timers && w->heap && w->timer_capacity > 0;
}

// The actuators on `cell` of the square, all of one of `kinds`: 1 with
// them (possibly none), 0 when the walk met another kind before collecting
// any, -1 when after; -1 too for a chain longer than the records.
int collect(const Tk2NewGameWorld *w, int map, int x, int y, int cell, const int *kinds, int nkinds,
            std::vector<Actuator> *out) {
    const int64_t bound = record_total(w);
    // With no records or unusable counts there is no bound for the walk, so it is not started.
    if (bound <= 0) return -1;
    int link = first_link(w, map, x, y);
    for (int64_t steps = 0; link >= 0 && link < kEnd; ++steps) {
        // A chain that loops back on itself would otherwise be walked for ever.
        if (steps >= bound) return -1;
        uint8_t *r = record(w, (uint16_t)link);
        if (!r) return -1;
        // The first thing that is not in database 3 ends the search, and actuators linked behind
        // it are not seen.
        if (database_of((uint16_t)link) != 3) break;
        if (cell_of((uint16_t)link) == cell) {
            Actuator a{r};
            bool ok = false;
            for (int i = 0; i < nkinds; ++i) ok = ok || a.kind() == kinds[i];
            // With kinds {29}, a cell holding 29, 29, 32 gives -1, while 32, 29 gives 0 and leaves
            // the square to another handler. Actuators on other cells are passed over whatever
            // their kind.
            if (!ok) return out->empty() ? 0 : -1;
            out->push_back(a);
        }
        link = next_link(w, r);
    }
    return 1;
}

void fill_chain(Tk2WorldChainResult *result, const Tk2WorldChainResult &r) {
    if (result) *result = r;
}

}  // namespace

// Sends the action on to squares of other maps, one timer for each kind 22 actuator on the cell,
// due at once. The records themselves are not changed.
int tk2_v1_game_load_owner_dispatch_cross_map_wall(Tk2NewGameWorld *w, int map, int x, int y,
                                                   int cell, int action,
                                                   Tk2WorldChainResult *result) {
    Tk2WorldChainResult r{};
    r.check = 1129467216u;
    auto done = [&](int answer) {
        fill_chain(result, r);
        return answer;
    };
    if (!w || action > 2 || action < 0 || cell < 0 || cell > 3 || !timer_table_ready(w) ||
        record_total(w) <= 0)
        return done(-1);
    if (first_link(w, map, x, y) < 0) return done(0);
    static const int kinds[] = {22};
    std::vector<Actuator> found;
    const int walked = collect(w, map, x, y, cell, kinds, 1, &found);
    if (walked <= 0 || found.empty()) return done(walked < 0 ? -1 : 0);
    std::vector<Tk2Timer> fire;
    for (const Actuator &a : found) {
        // Here the value holds an address: the map in its low six bits and the target cell in the
        // two above. A value of 133 means map 5, cell 2, and the usual target_cell bits are not
        // used.
        const int target_map = ((a.b[3] << 8 | a.b[2]) >> 7) & 0x3F;
        if (!map_in_range(w, target_map) || !inside(w, target_map, a.target_x(), a.target_y()))
            return done(-1);
        Tk2Timer t = actuate_timer(w->queue.now, target_map, a.target_x(), a.target_y(),
                                   (a.b[3] >> 5) & 3, action);
        fire.push_back(t);
        r.check = gk_fnv1a32_word(gk_fnv1a32_word(r.check, t.due_map), (uint32_t)t.word_a << 16 | t.word_b);
    }
    // Queueing comes after the loop, so one bad target leaves the queue untouched even if earlier
    // actuators were good.
    if (!queue_all(w, fire)) return done(-1);
    r.collected = r.fired = (int32_t)fire.size();
    return done(1);
}

// Sets, clears or toggles bit 5 of byte 3 in the doors that the square's kind 70 actuators point
// at. It works without timers and takes no cell, so the whole chain counts. Doors are written only
// after the chain has been read to its end.
int tk2_v1_game_load_owner_dispatch_push_button_floor(Tk2NewGameWorld *w, int map, int x, int y,
                                                      int action, Tk2WorldChainResult *result) {
    Tk2WorldChainResult r{};
    auto done = [&](int answer) {
        fill_chain(result, r);
        return answer;
    };
    if (!w || action < 0 || action > 2 || !map_in_range(w, map)) return done(-1);
    const int64_t bound = record_total(w);
    if (bound <= 0) return done(-1);
    // The doors reached, with the button state each takes (the first
    // computation wins for a door reached twice).
    std::vector<std::pair<uint8_t *, uint8_t>> doors;
    int link = first_link(w, map, x, y);
    int read = 0;
    for (int64_t steps = 0; link >= 0 && link < kEnd; ++steps) {
        uint8_t *rec = record(w, (uint16_t)link);
        if (steps >= bound || !rec) return done(-1);
        // Any other thing on the square means the chain is not this handler's: 0 if it comes
        // first, so that the next handler may try, or -1 once a button has been read.
        if (database_of((uint16_t)link) != 3 || Actuator{rec}.kind() != 70)
            return done(read ? -1 : 0);
        ++read;
        const Actuator a{rec};
        if (!inside(w, map, a.target_x(), a.target_y())) return done(-1);
        const int door = first_link(w, map, a.target_x(), a.target_y());
        // The target's first thing must itself be a door record, as a door further down the chain
        // is not looked for.
        uint8_t *d = door >= 0 && database_of((uint16_t)door) == 0 ? record(w, (uint16_t)door) : nullptr;
        if (!d) return done(-1);
        // Without this check, two toggles aimed at one door would count it as two entries.
        bool seen = false;
        for (const auto &e : doors) seen = seen || e.first == d;
        if (!seen) {
            const bool on = d[3] & 0x20;
            // Action 0 sets the bit, 1 clears it and 2 flips it.
            const bool next = action == 0 ? true : action == 1 ? false : !on;
            doors.emplace_back(d, (uint8_t)(next ? (d[3] | 0x20) : (d[3] & ~0x20)));
        }
        link = next_link(w, rec);
    }
    if (!read) return done(0);
    for (const auto &e : doors) {
        if (e.first[3] != e.second) ++r.changed;
        e.first[3] = e.second;
    }
    r.collected = read;
    return done(1);
}

// Counts the kind 29 actuators on the cell up for action 1 and down for action 0, and queues a
// timer for those that cross between the range 1-255 and the values outside it. Action 2 leaves
// the value as it is and so fires nothing.
int tk2_v1_game_load_owner_dispatch_counter_chain(Tk2NewGameWorld *w, int map, int x, int y,
                                                  int cell, int action,
                                                  Tk2WorldChainResult *result) {
    Tk2WorldChainResult r{};
    auto done = [&](int answer) {
        fill_chain(result, r);
        return answer;
    };
    if (!w || action < 0 || action > 2 || !map_in_range(w, map) || !timer_table_ready(w))
        return done(-1);
    if (first_link(w, map, x, y) < 0) return done(0);
    static const int kinds[] = {29};
    std::vector<Actuator> found;
    const int walked = collect(w, map, x, y, cell, kinds, 1, &found);
    if (walked <= 0 || found.empty()) return done(walked < 0 ? -1 : 0);
    std::vector<Tk2Timer> fire;
    std::vector<uint16_t> values;
    for (const Actuator &a : found) {
        const int v = a.value();
        // Kept in 16 bits, so taking 1 from a counter at 0 gives 0xFFFF, which is stored as 511.
        // An enabled counter stays at 0 instead.
        uint16_t m = (uint16_t)v;
        if (action == 1)
            m = (uint16_t)(v + 1);
        else if (action == 0 && !(a.enabled() && v == 0))
            m = (uint16_t)(v - 1);
        values.push_back(m);
        // o is 1 for a new value of 0 or one with bit 8 set. The counter fires when this equals
        // whether the old value lay in 1-255: going from 1 to 0 gives 1 and 1 and fires, while 5
        // to 4 gives 0 and 1 and does not.
        const int o = m == 0 ? 1 : (m >> 8) & 1;
        if (o != (v >= 1 && v <= 255 ? 1 : 0)) continue;
        int sent;
        if (a.action() == 3) {
            // Action 3 follows the crossing. A plain counter sends 0 when it reaches zero and 1
            // when it leaves it, and an inverted one sends the opposite.
            sent = (a.inverted() ? 0 : 1) ^ o;
        } else {
            // A fixed action is sent for o = 1. A crossing the other way, such as 0 to 1, fails
            // the whole call before anything is queued or stored.
            if (o != 1) return done(-1);
            sent = a.action();
        }
        if (!inside(w, map, a.target_x(), a.target_y())) return done(-1);
        fire.push_back(actuate_timer(w->queue.now, map, a.target_x(), a.target_y(), a.target_cell(), sent));
    }
    // The counters are stored after this, so a full queue leaves them at their old values.
    if (!queue_all(w, fire)) return done(-1);
    for (size_t i = 0; i < found.size(); ++i) {
        Actuator a = found[i];
        // Bits 7-15 hold nine bits; a counter past them keeps its low ones,
        // as the original's word store does.
        if ((uint16_t)(a.value()) != (uint16_t)(values[i] & 0x1FF)) ++r.changed;
        a.set_value(values[i] & 0x1FF);
    }
    r.collected = (int32_t)found.size();
    r.fired = (int32_t)fire.size();
    return done(1);
}

// Passes the action on after a delay through the kind 32 and 69 actuators on the cell. The relays
// keep no state, so nothing in the records changes.
int tk2_v1_game_load_owner_dispatch_relay_chain(Tk2NewGameWorld *w, int map, int x, int y, int cell,
                                                int action, Tk2WorldChainResult *result) {
    Tk2WorldChainResult r{};
    auto done = [&](int answer) {
        fill_chain(result, r);
        return answer;
    };
    if (!w || action < 0 || action > 2 || !map_in_range(w, map) || !timer_table_ready(w))
        return done(-1);
    if (first_link(w, map, x, y) < 0) return done(0);
    static const int kinds[] = {32, 69};
    std::vector<Actuator> found;
    const int walked = collect(w, map, x, y, cell, kinds, 2, &found);
    if (walked <= 0 || found.empty()) return done(walked < 0 ? -1 : 0);
    std::vector<Tk2Timer> fire;
    for (const Actuator &a : found) {
        int sent = action;
        // An enabled relay acts as a gate: it lets action 0 through, or action 1 if inverted, and
        // sends its own action instead. Action 2 never passes. A relay that is not enabled hands
        // on the action it got.
        if (a.enabled()) {
            const bool passes = (action == 0 && !a.inverted()) || (action == 1 && a.inverted());
            if (!passes) continue;
            sent = a.action();
        }
        // A gate whose own action is 3 has nothing it can send, so the call fails.
        if (sent > 2 || !inside(w, map, a.target_x(), a.target_y())) return done(-1);
        // Kind 69 shifts the value by the delay and kind 32 adds the two. Value 5 with delay 3 is
        // due 40 ticks from now for kind 69 and 8 ticks for kind 32.
        const uint32_t due = a.kind() == 69 ? w->queue.now + ((uint32_t)a.value() << a.delay())
                                            : w->queue.now + (uint32_t)a.value() + (uint32_t)a.delay();
        fire.push_back(actuate_timer(due, map, a.target_x(), a.target_y(), a.target_cell(), sent));
    }
    if (!queue_all(w, fire)) return done(-1);
    r.collected = (int32_t)found.size();
    r.fired = (int32_t)fire.size();
    return done(1);
}

// Passes the action on a limited number of times. The value of a kind 45 actuator is the number of
// sends left, so one at 2 fires on two calls and is then silent at 0.
int tk2_v1_game_load_owner_dispatch_finite_relay_chain(Tk2NewGameWorld *w, int map, int x, int y,
                                                       int cell, int action,
                                                       Tk2WorldChainResult *result) {
    Tk2WorldChainResult r{};
    auto done = [&](int answer) {
        fill_chain(result, r);
        return answer;
    };
    if (!w || action < 0 || action > 2 || !map_in_range(w, map) || !timer_table_ready(w))
        return done(-1);
    if (first_link(w, map, x, y) < 0) return done(0);
    static const int kinds[] = {45};
    std::vector<Actuator> found;
    const int walked = collect(w, map, x, y, cell, kinds, 1, &found);
    if (walked <= 0 || found.empty()) return done(walked < 0 ? -1 : 0);
    std::vector<Tk2Timer> fire;
    std::vector<int> counts;
    for (const Actuator &a : found) {
        const int n = a.value();
        // A count above 400 is taken as invalid and fails the whole cell.
        if (n > 400) return done(-1);
        if (n >= 1) {
            if (!inside(w, map, a.target_x(), a.target_y())) return done(-1);
            fire.push_back(actuate_timer(w->queue.now, map, a.target_x(), a.target_y(), a.target_cell(), action));
        }
        counts.push_back(n >= 1 ? n - 1 : 0);
    }
    // The counts drop only once the timers are in the queue, so a failed call uses up no sends.
    if (!queue_all(w, fire)) return done(-1);
    for (size_t i = 0; i < found.size(); ++i) {
        Actuator a = found[i];
        if (a.value() != counts[i]) ++r.changed;
        a.set_value(counts[i]);
    }
    r.collected = (int32_t)found.size();
    r.fired = (int32_t)fire.size();
    return done(1);
}

// Runs one beat of a repeating actuator: it queues the actuate timer for the target, then queues
// itself again. word_a is the actuator's link, and word_b holds the multiplier in its low byte and
// the action of an alternating generator in bit 8.
int tk2_v1_game_load_world_owner_continue_tick_generator(Tk2NewGameWorld *w, const Tk2Timer *t,
                                                         Tk2WorldTickGeneratorResult *result) {
    Tk2WorldTickGeneratorResult r{};
    auto done = [&](int answer) {
        r.processed = answer;
        if (result) *result = r;
        return answer;
    };
    if (!w || !t || !tk2_v1_game_load_world_owner_is_prepared(w) || t->type != 86 ||
        !map_in_range(w, tk2_timer_map(*t)) || database_of(t->word_a) != 3 || !timer_table_ready(w))
        return done(0);
    uint8_t *rec = record(w, t->word_a);
    if (!rec) return done(0);
    r.actuator = t->word_a;
    const QueueSave save(w);
    const uint8_t byte4 = rec[4];
    const int32_t current = w->current_map;
    // The actuate timer may already be queued when a later step fails, so queue, byte 4 and
    // current map all go back together. On success the current map stays at the timer's map.
    auto fail = [&]() {
        save.put_back(w);
        rec[4] = byte4;
        w->current_map = current;
        r = Tk2WorldTickGeneratorResult{};
        r.actuator = t->word_a;
        return done(0);
    };
    const int map = tk2_timer_map(*t);
    w->current_map = map;
    Actuator a{rec};
    int sent;
    bool queue_actuate, go_on;
    int next_alternate = 0;
    // With a fixed action, being enabled decides both whether this beat sends and whether another
    // follows.
    if (a.action() != 3) {
        sent = a.action();
        queue_actuate = go_on = a.enabled();
    } else {
        sent = (t->word_b >> 8) & 1;
        queue_actuate = true;
        next_alternate = sent ^ 1;
        // An alternating generator that has been switched off still sends until its 1 has gone
        // out, so it does not stop right after sending a 0.
        go_on = !(sent == 1 && !a.enabled());
    }
    r.action = (uint8_t)sent;
    r.target_x = (uint8_t)a.target_x();
    r.target_y = (uint8_t)a.target_y();
    r.target_cell = (uint8_t)a.target_cell();
    if (queue_actuate) {
        Tk2Timer fire = actuate_timer(w->queue.now + (uint32_t)a.start_delay(), map, a.target_x(),
                                      a.target_y(), a.target_cell(), sent);
        if (tk2_v1_timer_queue(&w->queue, &fire) < 0) return fail();
        r.actuate_queued = r.actuate_queued_again = 1;
    }
    if (!go_on) {
        // Bit 0 of byte 4 is cleared as the generator stops, and no new timer of its own is
        // queued.
        rec[4] = (uint8_t)(rec[4] & ~1);
        r.stopped = 1;
        return done(1);
    }
    const int multiplier = tk2_v1_game_load_owner_tick_multiplier(a.kind());
    // The multiplier carried by the timer must match the one for the actuator's kind, and a value
    // below 1 would make the timer due again at the same tick.
    if (!multiplier || a.value() < 1 || (t->word_b & 0xFF) != multiplier) return fail();
    Tk2Timer again = *t;
    // Counted from the old due time and not from now, so a beat that is handled late does not
    // shift the ones after it. Multiplier 6 and value 10 would add 60 ticks.
    again.due_map = t->due_map + (uint32_t)(multiplier * a.value());
    if (a.action() == 3) again.word_b = (uint16_t)(next_alternate << 8 | multiplier);
    if (tk2_v1_timer_queue(&w->queue, &again) < 0) return fail();
    r.requeued = 1;
    return done(1);
}

// Moves one door by one step and queues the next step a tick later, until the door reaches state 0
// when opening or 4 when closing.
int tk2_v1_game_load_world_owner_process_door_step_timer(Tk2NewGameWorld *w, const Tk2Timer *t,
                                                         Tk2WorldDoorStepResult *result) {
    Tk2WorldDoorStepResult r{};
    auto done = [&](int answer) {
        r.processed = answer;
        if (!answer) r.check = 0;
        if (result) *result = r;
        return answer;
    };
    if (!w || !t || !tk2_v1_game_load_world_owner_is_prepared(w) || t->type != 1) return done(0);
    const int map = tk2_timer_map(*t);
    const int x = t->word_a & 0xFF, y = t->word_a >> 8;
    r.map = map;
    r.x = (uint8_t)x;
    r.y = (uint8_t)y;
    r.door = t->word_b;
    if (!map_in_range(w, map) || t->word_b > 0xFFFD || database_of(t->word_b) != 0) return done(0);
    const int tile = tk2_v1_dungeon_get_tile_raw(&w->dungeon, map, x, y);
    // The door named by the timer must still be the first thing on a square of type 4. The cell
    // bits are left out of the comparison.
    if (tile < 0 || (tile >> 5) != 4 || first_link(w, map, x, y) < 0 ||
        (first_link(w, map, x, y) & 0x3FFF) != (t->word_b & 0x3FFF)) {
        r.chain_error = 1;
        return done(0);
    }
    uint8_t *door = record(w, t->word_b);
    if (!door) {
        r.chain_error = 1;
        return done(0);
    }
    const int state = tk2_door_get_state(tile);
    r.old_state = r.new_state = (uint8_t)state;
    if (state == 5) return done(1);
    const uint16_t flags = tk2_v1_dungeon_read_record_u16(&w->dungeon, door + 2);
    r.old_flags = r.new_flags = flags;
    const bool closing = !(flags & 0x200);
    r.closing = closing;
    // Bit 0x400 marks a door in motion. With it clear the timer is used up and the door stays as
    // it is.
    if (!(flags & 0x400)) return done(1);
    const auto put_flags = [&](uint16_t v) {
        tk2_v1_dungeon_write_record_u16(&w->dungeon, door + 2, v);
        r.new_flags = v;
        r.flags_differ = v != flags;
    };
    // The door is already where it was heading, so just the motion bit is cleared.
    if ((!closing && state == 0) || (closing && state == 4)) {
        put_flags((uint16_t)(flags & ~0x400));
        r.check = gk_fnv1a32_word(gk_fnv1a32_word(gk_fnv1a32_word(1146311760u, r.door), r.old_state),
                                  r.new_state);
        return done(1);
    }
    const int64_t bound = record_total(w);
    if (bound < 0) {
        r.chain_error = 1;
        return done(0);
    }
    int link = first_link(w, map, x, y);
    for (int64_t steps = 0; link >= 0 && link < kEnd; ++steps) {
        const uint8_t *rec = record(w, (uint16_t)link);
        if (steps >= bound || !rec) {
            r.chain_error = 1;
            return done(0);
        }
        // A record from database 4 on the square holds up a closing door. An opening one is not
        // held up, though its chain is still checked.
        if (closing && database_of((uint16_t)link) == 4) {
            r.blocked = 1;
            return done(0);
        }
        link = next_link(w, rec);
    }
    // The party refuses a closing step once the door has left state 0; the step out of state 0 is
    // allowed.
    if (closing && state != 0 && w->party_map == map && w->party_x == x && w->party_y == y) {
        r.cannot_step = 1;
        return done(0);
    }
    const int next = tk2_door_apply_toggle_step(state, closing);
    if (next < 0 || next > 4) {
        r.cannot_step = 1;
        return done(0);
    }
    r.new_state = (uint8_t)next;
    const bool at_end = closing ? next == 4 : next == 0;
    int16_t queued = -1;
    if (!at_end) {
        const Tk2Timer again = *t;
        Tk2Timer later = again;
        later.due_map += 1u;
        // Queued before the tile is written, since a full queue can then fail with nothing to
        // undo. If the tile write fails, this timer is deleted again.
        queued = tk2_v1_timer_queue(&w->queue, &later);
        if (queued < 0) return done(0);
        r.requeued = 1;
    }
    if (next != state) {
        if (tk2_v1_dungeon_set_tile_raw(&w->dungeon, map, x, y, next) != 0) {
            if (queued >= 0) tk2_v1_timer_delete(&w->queue, queued);
            r.requeued = 0;
            r.new_state = (uint8_t)state;
            return done(0);
        }
        r.state_changed = 1;
    }
    // The flags come last, when no further step can fail. Between steps bits 0x400 and 0x1000 are
    // set, and at the end just 0x400 is cleared.
    put_flags(at_end ? (uint16_t)(flags & ~0x400) : (uint16_t)(flags | 0x1400));
    r.check = gk_fnv1a32_word(gk_fnv1a32_word(gk_fnv1a32_word(1146311760u, r.door), r.old_state),
                              r.new_state);
    return done(1);
}

// Carries out an action on one square. Walls (type 0) and floors (type 1) go through the chain
// handlers first; a floor that none of them takes, and squares of type 2 or 5, go on to the text
// records below.
int tk2_v1_game_load_world_owner_dispatch_actuate_timer(Tk2NewGameWorld *w, const Tk2Timer *t,
                                                        Tk2WorldActuateResult *result) {
    Tk2WorldActuateResult r{};
    auto done = [&](int answer) {
        r.processed = answer;
        if (!answer) r.check = 0;
        if (result) *result = r;
        return answer;
    };
    if (!w || !t || !tk2_v1_game_load_world_owner_is_prepared(w) || t->type != 4) {
        r.bad_timer = 1;
        return done(0);
    }
    const int map = tk2_timer_map(*t);
    const int x = t->word_a & 0xFF, y = t->word_a >> 8;
    const int cell = t->word_b & 0xFF, action = t->word_b >> 8;
    r.map = map;
    r.x = (uint8_t)x;
    r.y = (uint8_t)y;
    r.cell = (uint8_t)cell;
    r.action = (uint8_t)action;
    // 768 is 3 << 8, so this keeps the action within 0 to 2.
    if (!map_in_range(w, map) || t->word_b >= 768 || cell > 3 || t->actor != action_code(action)) {
        r.bad_timer = 1;
        return done(0);
    }
    const int tile = tk2_v1_dungeon_get_tile_raw(&w->dungeon, map, x, y);
    if (tile < 0) {
        r.unreadable = 1;
        return done(0);
    }
    r.tile = (uint8_t)tile;
    const int type = tile >> 5;
    r.square_type = (uint8_t)type;
    // A handler's 0 lets the next one try, and any other answer ends the dispatch, with -1
    // reported as failure.
    const auto chain = [&](int answer) {
        if (answer < 0) r.handler_failed = 1;
        if (answer > 0) r.handled_by_chain = 1;
        return answer;
    };
    Tk2WorldChainResult chained{};
    if (type == 0) {
        const int a = chain(tk2_v1_game_load_owner_dispatch_cross_map_wall(w, map, x, y, cell, action, &chained));
        if (a != 0) return done(a > 0);
    }
    if (type == 3) return done(1);
    if (type == 0 || type == 1) {
        // The order matters, as this handler ignores the cell and looks at the whole square, while
        // the three after it look at one cell.
        int a = chain(tk2_v1_game_load_owner_dispatch_push_button_floor(w, map, x, y, action, &chained));
        if (!a) a = chain(tk2_v1_game_load_owner_dispatch_counter_chain(w, map, x, y, cell, action, &chained));
        if (!a) a = chain(tk2_v1_game_load_owner_dispatch_relay_chain(w, map, x, y, cell, action, &chained));
        if (!a) a = chain(tk2_v1_game_load_owner_dispatch_finite_relay_chain(w, map, x, y, cell, action, &chained));
        if (a != 0) return done(a > 0);
    }
    int new_tile = tile;
    if (type == 2 || type == 5) {
        // As the original: the toggle needs bit 3 set, and the set action
        // is refused on a pit or teleporter; either way bit 3 goes.
        if (action == 2 ? !(tile & 0x08) : action == 0) {
            r.bad_square = 1;
            return done(0);
        }
        // For example, tile 0x48 is type 2 with bit 3 set, and action 2 turns it into 0x40.
        new_tile = tile & ~0x08;
        r.bit3_cleared = 1;
    } else if (type != 1) {
        r.bad_square = 1;
        return done(0);
    }
    const int64_t bound = record_total(w);
    const int first = first_link(w, map, x, y);
    const int text_count = w->dungeon.record_count[2] + w->dungeon.ext_count[2];
    // The loop below reads bytes 2 and 3 of text records directly, so their size is checked first.
    // A square with no things fails here, before its tile is written.
    if (first < 0 || bound <= 0 || tk2_v1_record_pool_record_size(2) != 4 || text_count <= 0) {
        r.no_records = 1;
        return done(0);
    }
    struct Change {
        uint8_t *text;
        uint8_t value;
    };
    // New bytes are gathered here and written after the tile, so a broken chain or a refused text
    // changes nothing.
    std::vector<Change> changes;
    const bool party_here = w->party_map == map && w->party_x == x && w->party_y == y;
    uint32_t h = GK_FNV32_BASIS;
    int link = first;
    for (int64_t steps = 0; link >= 0 && link < kEnd; ++steps) {
        uint8_t *rec = record(w, (uint16_t)link);
        if (steps >= bound || !rec) {
            r.no_records = 1;
            return done(0);
        }
        if (database_of((uint16_t)link) == 2) {
            ++r.texts;
            const int cls = (rec[2] >> 1) & 3, kind = rec[3];
            // Bits 1-2 of byte 2 give the class, and classes 1 and 2 respond just for the listed
            // ranges of byte 3. Other texts keep their visibility but still count in the check.
            const bool takes = cls == 0 || (cls == 1 && kind >= 0x28 && kind <= 0x2F) ||
                               (cls == 2 && kind >= 0x20 && kind <= 0x2F);
            const bool visible = rec[2] & 1;
            bool next = visible;
            if (takes) next = action == 0 ? true : action == 1 ? false : !visible;
            // A class 0 text may not become visible while the party stands on the square. The
            // whole timer is refused, not just this text.
            if (takes && cls == 0 && !visible && next && party_here) {
                r.text_refused = 1;
                return done(0);
            }
            if (next != visible) changes.push_back({rec, (uint8_t)(next ? rec[2] | 1 : rec[2] & ~1)});
            h = gk_fnv1a32_word(h, (uint32_t)link << 8 | (next ? 1u : 0u));
        }
        link = next_link(w, rec);
    }
    if (new_tile != tile && tk2_v1_dungeon_set_tile_raw(&w->dungeon, map, x, y, new_tile) != 0) {
        r.bad_square = 1;
        return done(0);
    }
    for (const Change &c : changes) c.text[2] = c.value;
    r.texts_changed = (int32_t)changes.size();
    r.check = gk_fnv1a32_word(h, (uint32_t)map << 24 | (uint32_t)x << 16 | (uint32_t)y << 8 | (uint32_t)action);
    return done(1);
}

int tk2_v1_game_load_world_owner_process_next_due_timer(Tk2NewGameWorld *w,
                                                        Tk2WorldDueTimerResult *result) {
    Tk2WorldDueTimerResult r{};
    auto done = [&](int answer) {
        if (result) *result = r;
        return answer;
    };
    if (!w || !tk2_v1_game_load_world_owner_is_prepared(w) || !timer_table_ready(w) || w->queue.count == 0)
        return done(0);
    Tk2TimerSnapshot snap{};
    // The snapshot holds the whole image (records and tiles) and the current
    // map, so a failure leaves the world as it was.
    if (!tk2_v1_game_load_owner_timer_snapshot_take(w, &snap)) return done(0);
    // The snapshot is put back on this path too, so asking when nothing is due leaves no trace.
    if (!tk2_v1_timer_is_due(&w->queue)) {
        tk2_v1_game_load_owner_timer_snapshot_restore(w, &snap);
        tk2_v1_game_load_owner_timer_snapshot_free(&snap);
        return done(0);
    }
    Tk2Timer t{};
    int ok = 0;
    if (tk2_v1_timer_get_and_delete_next(&w->queue, &t)) {
        r.timer_taken = 1;
        r.type = t.type;
        r.map = (uint16_t)tk2_timer_map(t);
        if (map_in_range(w, tk2_timer_map(t))) {
            // Handlers run with the timer's map as the current one. It stays so after success, and
            // the snapshot brings the old one back after failure.
            w->current_map = tk2_timer_map(t);
            switch (t.type) {
            case 1: ok = tk2_v1_game_load_world_owner_process_door_step_timer(w, &t, &r.door_step); break;
            case 4: ok = tk2_v1_game_load_world_owner_dispatch_actuate_timer(w, &t, &r.actuate); break;
            case 84: ok = tk2_v1_game_load_owner_dispatch_weather(w, &t, &r.weather); break;
            case 86: ok = tk2_v1_game_load_world_owner_continue_tick_generator(w, &t, &r.tick_generator); break;
            default: ok = 0; break;
            }
        }
    }
    if (ok) {
        r.processed = 1;
    } else {
        // This also covers an unknown type or a map out of range, and it puts the removed timer
        // back. The type and map stay in the result to tell which timer failed.
        tk2_v1_game_load_owner_timer_snapshot_restore(w, &snap);
        r.processed = r.timer_taken = 0;
        r.rolled_back = 1;
    }
    tk2_v1_game_load_owner_timer_snapshot_free(&snap);
    return done(r.processed);
}
