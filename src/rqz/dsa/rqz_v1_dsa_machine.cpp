/*
 * Runs small programs of 16-bit words on a stack machine with variables, locals and globals. A run
 * works on copies in s_machine, and apart from wing talents, changes to the world outside are only
 * checked and queued. When run ends without error, apply sends the queues to the host's callbacks
 * in a fixed order, and only then do variables, globals and host fields go back to the caller. A
 * run's status is 0 for success, 1 when no program is found, and -1, -2 or kNotRun for failure.
 * The runner function near the end carries state and globals from one run to the next, while the
 * load functions handle a two-step program without the machine.
 */
#include "rqz/dsa/rqz_v1_dsa_machine.h"

#include <climits>
#include <cstddef>
#include <cstring>

namespace {

// A fixed array with a count, so it can be cleared as raw memory and never allocates. A full queue
// refuses the entry, which callers turn into kNotRun. Entries keep their push order, and lookups
// walk back from the end so that the newest one wins.
template <typename T>
struct Queue {
    T e[RQZ_DSA_QUEUE];
    int n;
    bool push(const T &v) {
        if (n >= RQZ_DSA_QUEUE) return false;
        e[n++] = v;
        return true;
    }
};

// Only new_byte is sent to the host; old_byte is kept for the execution record.
struct Skin {
    int32_t id, old_byte, new_byte;
};
// There is one entry per object and kind: a second write in the same run replaces value instead of
// queueing again.
struct Property {
    uint16_t object;
    int32_t kind, value;
};
struct Two {
    int32_t a, b;
};
struct Three {
    int32_t a, b, c;
};
// action is one lower than in the program word, where 0 means that nothing is switched.
struct Switch {
    int32_t target, action, value, kind;
};
// Takes a copy of the first 14 variables at the moment of the call. flag is 1 for subcode 119 and
// 0 for 43.
struct Spell {
    int32_t values[14];
    int32_t flag;
};
struct Seven {
    int32_t v[7];
};
struct Ten {
    int32_t v[10];
};
// masks receives the host's answer when the write is queued; apply sends only id and flags.
struct Excell {
    int32_t id, flags;
    uint32_t masks[8];
};
// old_value goes back to a host that offers commit_generator_delay, which takes the old and new
// values together.
struct Delay {
    int32_t id, value, old_value, old_known;
};
// words[0] is what the host reported; subcode 102 replaces only words 1 to 3.
struct Missile {
    uint16_t object;
    int32_t words[4];
};
// target and source keep all 32 bits for the host, while lookups compare only the low 16 bits of
// target.
struct Payload {
    int32_t target, source;
    uint32_t payload;
    uint16_t extra;
};
// Holds its own copy of the text, so reading another text into the same slot later in the run does
// not change what is displayed.
struct Display {
    char text[RQZ_DSA_TEXT];
    int32_t value;
};
// read is the record before this run first changed it and written is the latest form. Bit i of
// mask marks word i as changed, so a mask of 6 covers words 1 and 2.
struct Square {
    int32_t location;
    int32_t read[5], written[5];
    int32_t mask;
};
// Follows the same scheme as Square, with eight words instead of five.
struct Monster {
    int32_t id;
    int32_t read[8], written[8];
    int32_t mask;
};
struct Message {
    int32_t y, x, w, n;
    int32_t variables[29];
};

// Holds everything one run needs. It has to stay plain data, because a run resets it with memset
// up to displayed; a member added after displayed would keep its value from the run before.
struct Machine {
    const RqzV1DsaState *state;
    int dsa_index, dsa_state;
    const RqzV1DsaImportedAction *program;
    int32_t stack[RQZ_DSA_STACK];
    int depth;
    int32_t vars[RQZ_DSA_VARIABLES];
    int nvars;
    int32_t locals[RQZ_DSA_LOCALS];
    // 0 means never set, 1 set, and 2 zeroed by subcode 40 for want of a variable. Pushing a local
    // reads anything but 1 as 0, and subcode 41 treats 0 and 2 differently.
    uint8_t local_state[RQZ_DSA_LOCALS];
    int32_t globals[RQZ_DSA_GLOBALS];
    // result stays -1 unless subcode 26 sets it. next_field is overwritten by each operation, so
    // the last one decides what the record shows.
    int32_t result, next_field;
    int pc;
    RqzV1DsaHost h;  // the working copy of the host's outputs
    int32_t transferred, transfer_state, transfer_column, transfer_subcode;
    RqzV1DsaTransferSummary transfer;
    // The number beside each queue is its place in apply. Its counter in applied, and its row in
    // the record's last table, sit one lower: sounds is 21 and uses index 20.
    Queue<Skin> skins;                // 1
    Queue<Excell> excell;             // 2
    Queue<Delay> delays;              // 3
    Queue<Monster> monsters;          // 4
    Queue<Square> squares;            // 5
    Queue<Property> properties;       // 6
    Queue<Missile> missiles;          // 7
    Queue<Three> experience;          // 9
    Queue<Two> poisonings;            // 11
    Queue<int32_t> teleports;         // 13
    Queue<Three> mutations;           // 14
    Queue<Ten> moves;                 // 15
    Queue<Two> deletions;             // 16
    Queue<Three> additions;           // 17
    Queue<Seven> throws;              // 18
    Queue<Spell> spells;              // 19
    Queue<Payload> payloads;          // 20
    Queue<Three> sounds;              // 21
    Queue<Two> spoken;                // 24
    char texts[RQZ_DSA_TEXT_SLOTS][RQZ_DSA_TEXT];
    Queue<Switch> switches;           // 29
    Queue<Message> messages;          // 30
    Queue<Two> teleporter_copies;     // 31
    int32_t discard_text;             // 32, one only
    // Counts finished entries per queue, so after a failed apply it shows how far the work got.
    uint16_t applied[33];
    // Last, so that a run clears everything before it and only this
    // queue's count: its 100 text copies need no clearing.
    Queue<Display> displayed;         // 25
};

// One run at a time, on the main thread: the state lives here, never on
// the stack, and nothing is allocated while a program runs.
Machine s_machine;

// Ends a run when the host lacks an operation or some data, refuses a request, or a queue is full.
// By contrast, -1 mostly means a stack or operand problem and -2 mostly an index out of range.
constexpr int kNotRun = 2;

// An empty stack leaves *v untouched, and push likewise leaves a full stack as it is. Either
// failure ends the run through the macros below.
bool pop(Machine &m, int32_t *v) {
    if (m.depth <= 0) return false;
    *v = m.stack[--m.depth];
    return true;
}
bool push(Machine &m, int32_t v) {
    if (m.depth >= RQZ_DSA_STACK) return false;
    m.stack[m.depth++] = v;
    return true;
}
// Sums and products are made unsigned and converted back here, so they wrap round instead of
// overflowing: the largest int plus 1 gives the smallest.
int32_t wrap(uint32_t v) { return (int32_t)v; }
// Steps a linear congruential generator modulo 2^32 and drops the low eight bits, which repeat
// soonest in such generators. From seed 0 the next seed is 11 and the draw is 0. The seed moves
// only in the working copy and reaches the host after a successful run.
uint32_t draw(Machine &m) {
    m.h.random_seed = m.h.random_seed * 3141592621u + 11u;
    return m.h.random_seed >> 8;
}
int popcount4(int32_t m) { return (m & 1) + (m >> 1 & 1) + (m >> 2 & 1) + (m >> 3 & 1); }

// Declares the variable and leaves the enclosing function on an empty stack, so it fits only where
// m is the machine and -1 is a valid result. The last operand pushed comes off first, hence POP(b)
// before POP(a) below.
#define POP(v)                  \
    int32_t v;                  \
    if (!pop(m, &v)) return -1
#define PUSH(v) \
    if (!push(m, (v))) return -1

// The cell bit a mask names: itself when it has at most one bit, else a
// drawn one of its bits counted 1, 2, 4, 8.
int pick_cell(Machine &m, int32_t mask, int32_t *cell) {
    // Bits above the low four are ignored, so a mask of 16 behaves like 0 and yields cell 0.
    const int32_t bits = mask & 15;
    const int k = popcount4(bits);
    if (k <= 1) {
        *cell = bits;
        return 0;
    }
    if (!m.h.random_allowed) return kNotRun;
    // For mask 10 the set bits are 2 and 8: index 0 picks 2 and index 1 picks 8. A mask with one
    // bit never gets here, so it leaves the random sequence unmoved.
    int index = (int)(draw(m) % (uint32_t)k);
    for (int32_t bit = 1; bit <= 8; bit <<= 1) {
        if (!(bits & bit)) continue;
        if (index-- == 0) {
            *cell = bit;
            return 0;
        }
    }
    return kNotRun;
}

// The newest queued payload copy whose target is `target`.
int rqz_v1_rqzwin_dsa_pending_actuator_copy_lookup(const Machine &m, uint16_t target, uint32_t *payload,
                                                   uint16_t *extra) {
    // Each copy is queued separately, so one target can appear more than once, and the newest
    // entry holds its payload as the program sees it.
    for (int i = m.payloads.n - 1; i >= 0; --i)
        if ((uint16_t)m.payloads.e[i].target == target) {
            *payload = m.payloads.e[i].payload;
            *extra = m.payloads.e[i].extra;
            return 1;
        }
    return 0;
}

// The pointer is writable so that store_square can amend the entry in place, which keeps one entry
// per location.
Square *pending_square(Machine &m, int32_t location) {
    for (int i = m.squares.n - 1; i >= 0; --i)
        if (m.squares.e[i].location == location) return &m.squares.e[i];
    return nullptr;
}

// The square record of a location: the run's own write, else the host's.
// The words filled (0-5), or -1 for a refusal.
int square_record(Machine &m, int32_t location, int32_t *record) {
    if (const Square *q = pending_square(m, location)) {
        std::memcpy(record, q->written, sizeof q->written);
        return 5;
    }
    if (!m.h.ops.get_cell_info) return -1;
    std::memset(record, 0, 5 * sizeof(int32_t));
    const int r = m.h.ops.get_cell_info(m.h.ctx, location, record);
    // The record was zeroed before the call, so words the host does not fill read as 0. A count
    // above 5 is cut to the size of the record.
    return r < 0 ? -1 : (r > 5 ? 5 : r);
}

// Merging may replace written as a whole because callers build the new record on the pending one
// through square_record. The masks are joined so that earlier changes are still sent, and read
// keeps the state from before the first change.
int store_square(Machine &m, int32_t location, const int32_t *read, const int32_t *written, int32_t mask) {
    if (!m.h.ops.set_cell_info) return kNotRun;
    if (Square *q = pending_square(m, location)) {
        std::memcpy(q->written, written, sizeof q->written);
        q->mask |= mask;
        return 0;
    }
    Square q{location, {}, {}, mask};
    std::memcpy(q.read, read, sizeof q.read);
    std::memcpy(q.written, written, sizeof q.written);
    return m.squares.push(q) ? 0 : kNotRun;
}

Monster *pending_monster(Machine &m, int32_t id) {
    for (int i = m.monsters.n - 1; i >= 0; --i)
        if (m.monsters.e[i].id == id) return &m.monsters.e[i];
    return nullptr;
}

// The monster record as subcode 60 reads it; -1 for a refusal.
int monster_record(Machine &m, int32_t id, int32_t *record) {
    // This is what the program sees when the host fills nothing in. Subcode 63 takes a word 1 of
    // -1 as nothing to write to.
    static const int32_t start[8] = {0, -1, 0, 0, 0, 0, 0, 0};
    std::memcpy(record, start, sizeof start);
    // An id outside 16 bits is not a failure: the starting record is returned without asking the
    // host.
    if ((uint32_t)id > 0xFFFF) return 0;
    if (const Monster *q = pending_monster(m, id)) {
        std::memcpy(record, q->written, sizeof q->written);
        // Reading back the run's own write still respects the permissions: without the first, bit
        // 0 of word 6 is hidden, and without the second, bits 1 to 3. For example, 15 with neither
        // permission reads as 0.
        if (!m.h.monster_info_permission[0]) record[6] &= ~1;
        if (!m.h.monster_info_permission[1]) record[6] &= ~14;
        return 0;
    }
    if (!m.h.ops.get_monster_info) return -1;
    return m.h.ops.get_monster_info(m.h.ctx, id, record) < 0 ? -1 : 0;
}

const Property *pending_property(const Machine &m, uint16_t o, int32_t kind) {
    for (int i = m.properties.n - 1; i >= 0; --i)
        if (m.properties.e[i].object == o && m.properties.e[i].kind == kind) return &m.properties.e[i];
    return nullptr;
}

// The reading and the writing subcode of a pair give the same kind, which is how a read finds a
// queued write: 51 and 52 both give 0.
int property_kind(int subcode) {
    switch (subcode) {
    case 51: case 52: return 0;
    case 53: case 54: return 3;
    case 55: case 56: return 1;
    case 74: case 75: return 2;
    default: return 4;  // 124, 125
    }
}

// Champion 4 stands for the current one. Other values pass through unchecked, so the caller tests
// the range afterwards.
int champion_index(const Machine &m, int32_t c) { return c == 4 ? m.h.current_champion : c; }

// The newest queued write answers first, so the program sees its own changes before the host has
// them.
int read_skin(Machine &m, int32_t id, int32_t *byte) {
    for (int i = m.skins.n - 1; i >= 0; --i)
        if (m.skins.e[i].id == id) {
            *byte = m.skins.e[i].new_byte;
            return 0;
        }
    if (!m.h.ops.get_skin) return kNotRun;
    const int r = m.h.ops.get_skin(m.h.ctx, id, byte);
    return r < 0 ? kNotRun : 0;
}

// Runs one subcode; 0 lets the program go on and any other value ends it. A failure may come after
// operands have been popped, but the host never sees that, because a failed run copies neither
// stack nor variables back.
int rqz_v1_rqzwin_dsa_execute_stack_subcode(int code, Machine &m) {
    const RqzV1DsaHostOps &ops = m.h.ops;
    switch (code) {
    case 1: { POP(b); POP(a); PUSH(wrap((uint32_t)a + (uint32_t)b)); return 0; }
    // n counts down from the top, which is 0. With 5 6 7 on the stack and n of 2, subcode 3 copies
    // and leaves 5 6 7 5, subcode 2 moves the value up and leaves 6 7 5, and 16 moves the top down
    // and leaves 7 5 6.
    case 2: case 3: case 16: {
        POP(n);
        if (n < 0 || n >= m.depth) return -1;
        const int at = m.depth - 1 - n;
        if (code == 3) { PUSH(m.stack[at]); return 0; }
        if (code == 2) {
            const int32_t v = m.stack[at];
            std::memmove(&m.stack[at], &m.stack[at + 1], sizeof(int32_t) * (size_t)n);
            m.stack[m.depth - 1] = v;
        } else {
            const int32_t v = m.stack[m.depth - 1];
            std::memmove(&m.stack[at + 1], &m.stack[at], sizeof(int32_t) * (size_t)n);
            m.stack[at] = v;
        }
        return 0;
    }
    // Negating in unsigned form keeps the smallest int defined; it maps to itself.
    case 4: { POP(a); PUSH(wrap(0u - (uint32_t)a)); return 0; }
    case 5: { POP(b); POP(a); PUSH(a == b); return 0; }
    case 6: {
        POP(n); POP(v);
        if (n < 0 || n > m.depth) return -1;
        // Here the top is 1, counted after both pops, and n equal to the depth reaches the bottom.
        // An n of 0 just drops the value.
        if (n > 0) m.stack[m.depth - n] = v;
        return 0;
    }
    case 7: { POP(a); (void)a; return 0; }
    case 11: { POP(a); PUSH(a); PUSH(a); return 0; }
    case 12: { POP(a); PUSH(wrap((uint32_t)a - 1u)); return 0; }
    case 13: { POP(b); POP(a); PUSH(b); PUSH(a); return 0; }
    case 14: { POP(a); PUSH(wrap((uint32_t)a + 1u)); return 0; }
    case 15: if (m.depth < 2 || m.depth > 99) return -1; PUSH(m.stack[m.depth - 2]); return 0;
    case 23:
        if (m.depth < 2 || m.depth > 98) return -1;
        // Both pushes use the same index on purpose: the first raises the depth by one, so the
        // second then names the other value, and a b becomes a b a b.
        PUSH(m.stack[m.depth - 2]); PUSH(m.stack[m.depth - 2]); return 0;
    case 30: if (m.depth < 3 || m.depth > 99) return -1; PUSH(m.stack[m.depth - 3]); return 0;
    // With a b c on the stack and c on top, 17 leaves b c a and 18 leaves c a b.
    case 17: { POP(c); POP(b); POP(a); PUSH(b); PUSH(c); PUSH(a); return 0; }
    case 18: { POP(c); POP(b); POP(a); PUSH(c); PUSH(a); PUSH(b); return 0; }
    case 19: { POP(b); POP(a); PUSH(a & b); return 0; }
    case 22: { POP(b); POP(a); PUSH(a | b); return 0; }
    case 70: { POP(b); POP(a); PUSH(a ^ b); return 0; }
    // Subcode 20 shifts left and 31 right, and a negative n reverses the direction: 20 with n of
    // -1 turns 8 into 4. Only n modulo 32 counts, which keeps the shift defined, so 33 shifts by
    // 1. The right shift works on the signed value, so -8 by 1 gives -4.
    case 20: case 31: {
        POP(n); POP(a);
        const int s = (int)((n < 0 ? 0u - (uint32_t)n : (uint32_t)n) % 32);
        const bool left = (code == 20) == (n >= 0);
        PUSH(left ? wrap((uint32_t)a << s) : (a >> s));
        return 0;
    }
    case 21: { POP(a); PUSH(~a); return 0; }
    case 24: case 25: {
        POP(b); POP(a);
        // Both refused cases are undefined in C++ and would trap on common processors. Otherwise
        // the quotient is cut toward zero: -7 and 2 give -3 with remainder -1.
        if (b == 0 || (a == INT32_MIN && b == -1)) return -1;
        PUSH(code == 24 ? a / b : a % b);
        return 0;
    }
    case 26: { POP(a); m.result = a; return 0; }
    case 27: { POP(b); POP(a); PUSH(a < b); return 0; }
    // Unlike 27, this compares without sign, so -1 counts as the largest value and is not below 1.
    case 50: { POP(b); POP(a); PUSH((uint32_t)a < (uint32_t)b); return 0; }
    case 28: { POP(b); POP(a); (void)a; (void)b; return 0; }
    case 29: { POP(b); POP(a); PUSH(a != b); return 0; }
    case 32: { POP(a); PUSH(a == 0); return 0; }
    case 37: { POP(b); POP(a); PUSH(wrap((uint32_t)a * (uint32_t)b)); return 0; }
    case 38: {
        POP(i);
        if (i < 0 || i > 99) return -2;
        // Clears a local that has not been set, so its stored value cannot leak into the result;
        // its state stays as it was.
        if (m.local_state[i] != 1) m.locals[i] = 0;
        PUSH(m.locals[i]);
        return 0;
    }
    case 39: {
        POP(i); POP(v);
        if (i < 0 || i > 99) return -2;
        m.locals[i] = v;
        m.local_state[i] = 1;
        return 0;
    }
    case 40: case 41: {
        POP(s); POP(n);
        // The unsigned comparison also catches a negative n, and both cases do nothing instead of
        // failing.
        if ((uint32_t)n > 100) return 0;
        if (s < 0 || s > 99 || s + n > 100 || (code == 41 && n > m.nvars)) return -2;
        for (int i = 0; i < n; ++i) {
            if (code == 40) {
                // Locals past the last variable become 0 with state 2. With 3 variables and n of
                // 5, the last two are marked that way.
                m.locals[s + i] = i < m.nvars ? m.vars[i] : 0;
                m.local_state[s + i] = i < m.nvars ? 1 : 2;
            } else if (m.local_state[s + i] == 1) {
                m.vars[i] = m.locals[s + i];
            } else if (m.local_state[s + i] == 0) {
                // A local never set clears its variable, while one in state 2 falls through both
                // tests and leaves the variable alone.
                m.vars[i] = m.locals[s + i] = 0;
            }
        }
        return 0;
    }
    case 48: {
        POP(w);
        // Takes apart the layout that subcode 59 builds. 134277 is 2 * 65536 + 3 * 1024 + 4 * 32 +
        // 5, so it pushes level 3, x 4, y 5 and then facing 2 on top.
        PUSH(w >> 10 & 63); PUSH(w >> 5 & 31); PUSH(w & 31); PUSH(w >> 16 & 3);
        return 0;
    }
    case 59: {
        POP(k);
        if (k != 1) { PUSH(0); return 0; }
        if (!m.h.party_location_valid) return kNotRun;
        PUSH((m.h.party_facing & 3) * 65536 + (m.h.party_level & 63) * 1024 + (m.h.party_x & 31) * 32 +
             (m.h.party_y & 31));
        return 0;
    }
    case 67: {
        POP(n);
        if (!m.h.random_allowed) return kNotRun;
        draw(m);
        // The result comes from 16 bits, so it never exceeds 65535. A bound of 0 or 1 gives 0, and
        // a negative one turns into a huge unsigned bound that lets the 16 bits through whole. The
        // seed advances in each case.
        const uint32_t bound = (uint32_t)n <= 1 ? 1 : (uint32_t)n;
        PUSH((int32_t)(((m.h.random_seed >> 8) & 0xFFFF) % bound));
        return 0;
    }
    case 97: if (!m.h.value_a_present) return kNotRun; PUSH(m.h.value_a); return 0;
    case 123: if (!m.h.value_c_present) return kNotRun; PUSH(m.h.value_c); return 0;
    case 133: if (!m.h.value_b_present) return kNotRun; PUSH(m.h.value_b); return 0;
    case 139: PUSH(m.nvars); return 0;
    case 108: { POP(a); PUSH(__builtin_popcount((uint32_t)a)); return 0; }
    case 129: {
        POP(loc);
        if (!m.h.party_location_valid) return kNotRun;
        const int32_t level = (loc & 0xFFFF) >> 10, x = loc >> 5 & 31, y = loc & 31;
        // On the party's own level the result is the distance along x plus that along y: from (2,
        // 3) to (5, 1) it is 3 + 2 = 5. On another level it is the number of levels between, made
        // negative, so two levels away gives -2.
        if (level == m.h.party_level) {
            PUSH((x > m.h.party_x ? x - m.h.party_x : m.h.party_x - x) +
                 (y > m.h.party_y ? y - m.h.party_y : m.h.party_y - y));
        } else {
            PUSH(-(m.h.party_level > level ? m.h.party_level - level : level - m.h.party_level));
        }
        return 0;
    }
    case 136: {
        POP(n); POP(s); POP(k);
        if (s < 0 || s > 99) return 0;
        // Stops the fill at local 99. A negative n turns into a huge unsigned number and so fills
        // all the room there is.
        const uint32_t room = (uint32_t)(100 - s);
        const int count = (int)((uint32_t)n < room ? (uint32_t)n : room);
        if (k == INT32_MIN) return -2;
        // k has three meanings: negative stores -k, 100 and above stores k - 100, and 0 to 99
        // copies locals from k on together with their states. So -5 stores 5 and 107 stores 7.
        // Copying runs upward one local at a time, so with s equal to k + 1 the first value
        // spreads over the whole range.
        for (int i = 0; i < count; ++i) {
            if (k < 0) {
                m.locals[s + i] = -k;
                m.local_state[s + i] = 1;
            } else if (k < 100) {
                if (k + i > 99) break;
                m.locals[s + i] = m.locals[k + i];
                m.local_state[s + i] = m.local_state[k + i];
            } else {
                m.locals[s + i] = k - 100;
                m.local_state[s + i] = 1;
            }
        }
        return 0;
    }
    // Reads and queued changes through the host.
    case 8: {
        POP(x);
        if (!ops.get_thing_type) return kNotRun;
        int32_t t = -1;
        if (ops.get_thing_type(m.h.ctx, x, &t) < 0) return kNotRun;
        PUSH(t);
        return 0;
    }
    case 9: {
        POP(b); POP(a);
        // Here and in the subcodes below, the host operation is checked when the change is queued.
        // A missing one then ends the run before apply has altered anything.
        if (!ops.delete_object || !m.deletions.push({a, b})) return kNotRun;
        return 0;
    }
    case 10: {
        POP(x); POP(y); POP(mask);
        int32_t cell = 0;
        // The cell is drawn now and not in apply, so the random sequence follows the order of the
        // program.
        if (const int r = pick_cell(m, mask, &cell)) return r;
        if (!ops.add_object || !m.additions.push({x, y, cell})) return kNotRun;
        return 0;
    }
    case 36: {
        POP(a);
        if (!m.h.verdict_present) return kNotRun;
        m.h.verdict = a != 0;
        return 0;
    }
    case 42: {
        POP(y); POP(n); POP(x); POP(w);
        // The limit matches the size of Message::variables; a larger or negative n drops the
        // message without an error.
        if ((uint32_t)n > 29) return 0;
        if (n > m.nvars || !ops.parameter_message) return kNotRun;
        // A pending request is folded into the message: its value replaces w, and clearing the
        // flag stops apply from sending the request as well.
        if (m.h.request_pending) {
            w = m.h.request_value;
            m.h.request_pending = 0;
        }
        Message msg{y, x, w, n, {}};
        std::memcpy(msg.variables, m.vars, sizeof(int32_t) * (size_t)n);
        return m.messages.push(msg) ? 0 : kNotRun;
    }
    case 47: { POP(b); POP(a); return ops.say_text && m.spoken.push({a, b}) ? 0 : kNotRun; }
    case 51: case 53: case 55: case 74: case 124: {
        POP(o);
        int32_t v = 0;
        // An object number outside 16 bits, or one for which the host reports no such property,
        // reads as 0 and does not fail.
        if ((uint32_t)o <= 0xFFFF) {
            if (const Property *p = pending_property(m, (uint16_t)o, property_kind(code))) {
                v = p->value;
            } else {
                if (!ops.get_object_property) return kNotRun;
                const int r = ops.get_object_property(m.h.ctx, (uint16_t)o, property_kind(code), &v);
                if (r < 0) return kNotRun;
                if (r == 0) v = 0;
            }
        }
        PUSH(v);
        return 0;
    }
    case 52: case 54: case 56: case 75: case 125: {
        POP(v); POP(o);
        // These three kinds are stored as 0 or 1; 54 and 125 pass the whole value on.
        if (code == 52 || code == 56 || code == 75) v = v != 0;
        if ((uint32_t)o > 0xFFFF) return 0;
        if (!ops.get_object_property || !ops.set_object_property || !ops.normalize_object_property)
            return kNotRun;
        const int kind = property_kind(code);
        int32_t current = 0;
        // Asks the host first whether the object has this property. An answer of 0 makes the write
        // do nothing, and only a negative answer ends the run.
        const int got = ops.get_object_property(m.h.ctx, (uint16_t)o, kind, &current);
        if (got < 0) return kNotRun;
        if (got == 0) return 0;
        // The host gets a pointer to v and may adjust it, so the queued value is the one after
        // this call.
        const int norm = ops.normalize_object_property(m.h.ctx, (uint16_t)o, kind, &v);
        if (norm < 0) return kNotRun;
        if (norm == 0) return 0;
        if (const Property *p = pending_property(m, (uint16_t)o, kind)) {
            // Amending in place keeps the entry's first position in the queue. Dropping const is
            // valid because the entry lives in m, which is not const here.
            const_cast<Property *>(p)->value = v;
            return 0;
        }
        return m.properties.push({(uint16_t)o, kind, v}) ? 0 : kNotRun;
    }
    case 62: { POP(a); return ops.teleport_party && m.teleports.push(a) ? 0 : kNotRun; }
    case 69: { POP(c); POP(b); POP(a); return ops.play_sound && m.sounds.push({a, b, c}) ? 0 : kNotRun; }
    case 71: {
        POP(v);
        if (!m.h.four_bits_present) return kNotRun;
        // Each element keeps its bit at its own weight, so 6 gives 0, 2, 4, 0 and not ones.
        for (int i = 0; i < 4; ++i) m.h.four_bits[i] = (uint8_t)(v & (1 << i));
        return 0;
    }
    case 95: case 96: {
        POP(b); POP(a);
        // The last word tells the two subcodes apart in one queue: 0 for 95 and 1 for 96.
        return ops.mutate_monster_group && m.mutations.push({a, b, code == 96}) ? 0 : kNotRun;
    }
    case 131: {
        POP(id);
        int32_t byte = 0;
        if (const int r = read_skin(m, id, &byte)) return r;
        PUSH(byte);
        return 0;
    }
    case 132: {
        POP(id); POP(v);
        if (!ops.get_skin || !ops.set_skin) return kNotRun;
        int32_t old = 0;
        if (const int r = read_skin(m, id, &old)) return r;
        // Each write gets its own entry with the value it replaces. Writing 5 and then 7 over 3
        // queues 3 to 5 and 5 to 7.
        return m.skins.push({id, old, v}) ? 0 : kNotRun;
    }
    case 134: case 135: {
        int32_t v = 0;
        POP(c);
        if (code == 135 && !pop(m, &v)) return -1;
        if (!m.h.champions_valid || m.h.champion_count > 4) return kNotRun;
        c = champion_index(m, c);
        // Bit 16 sends the request to the wing talents, with the low 16 bits as selector; without
        // it c is a place in the party.
        if (c & 0x10000) {
            if (!ops.get_wing_talents) return kNotRun;
            int32_t talents = c;
            const int r = ops.get_wing_talents(m.h.ctx, c & 0xFFFF, &talents);
            if (code == 134) {
                if (r < 0) return kNotRun;
                PUSH(talents);
                return 0;
            }
            if (r > 0 && talents != v) {
                // Made at once, outside the queues: the original changes the
                // talents here, and a later failure of the run keeps it.
                if (!ops.set_wing_talents || ops.set_wing_talents(m.h.ctx, c, v) <= 0) return kNotRun;
                // The count covers all such changes, while the other three fields describe only
                // the latest.
                ++m.h.wing_change_count;
                m.h.wing_change_selector = (uint16_t)c;
                m.h.wing_change_old = talents;
                m.h.wing_change_new = v;
            }
            return 0;
        }
        // Outside the party, 134 pushes 0 and 135 drops the value; neither ends the run.
        const bool in_range = c >= 0 && c < m.h.champion_count;
        if (code == 134) {
            PUSH(in_range ? (int32_t)m.h.champion_flags[c] : 0);
        } else if (in_range) {
            m.h.champion_flags[c] = (uint32_t)v;
        }
        return 0;
    }
    case 137: {
        POP(d); POP(c); POP(b); POP(a);
        if (!m.h.four_values_present) return kNotRun;
        const int32_t next[4] = {a, b, c, d};
        for (int i = 0; i < 4; ++i) {
            // The flag is only ever raised here, so changing a value and then restoring it in the
            // same run still counts as changed.
            if (m.h.four_values[i] != next[i]) m.h.four_values_changed = 1;
            m.h.four_values[i] = next[i];
        }
        return 0;
    }
    case 138: {
        POP(c); POP(b); POP(a);
        if (!m.h.settings_present) return kNotRun;
        const int32_t v[3] = {c, b, a};
        // The comparison is unsigned, so negative values become 3 as well. This keeps the settings
        // within the range that the entry check demands on the next run. The top of the stack goes
        // to settings[0].
        for (int i = 0; i < 3; ++i) m.h.settings[i] = (uint8_t)((uint32_t)v[i] > 3 ? 3 : v[i]);
        return 0;
    }
    // Operations no binding fills: the rows fail as a missing operation
    // does (35 and 78 with -1, as their rows say).
    case 35: { POP(e); POP(d); POP(c); POP(b); POP(a); return -1; }
    case 78: { POP(d); POP(c); POP(b); POP(a); return -1; }
    case 68: return kNotRun;  // before any pop
    case 72: case 66: { POP(c); POP(b); POP(a); return kNotRun; }
    case 65: {
        POP(n); POP(s); POP(id);
        if (s >= 0 && s <= 99 && n >= 1 && s + n <= 100 && id >= 0) return kNotRun;  // needs the record read
        // Outside those bounds the row copies zeros, as far as the locals go.
        for (int32_t i = 0; s >= 0 && i < n && i < 59 && s + i < RQZ_DSA_LOCALS; ++i) {
            m.locals[s + i] = 0;
            m.local_state[s + i] = 1;
        }
        return 0;
    }
    case 92: { POP(e); POP(d); POP(c); POP(b); POP(a); return kNotRun; }
    case 118: case 122: { POP(b); POP(a); return kNotRun; }
    case 121: {
        POP(v); POP(k);
        // An index above 9 is ignored, while a valid one ends the run.
        return (uint32_t)k > 9 ? 0 : kNotRun;
    }
    case 43: case 119: {
        // The spell takes all its arguments from the variables, so there must be exactly 14 of
        // them; nothing is popped.
        if (m.nvars != 14 || !ops.cast_spell) return kNotRun;
        Spell spell{};
        std::memcpy(spell.values, m.vars, sizeof spell.values);
        spell.flag = code == 119;
        return m.spells.push(spell) ? 0 : kNotRun;
    }
    case 61: {
        Seven t{};
        // Filled from the end, so v[0] is the value pushed first and v[6] the one on top.
        for (int i = 6; i >= 0; --i)
            if (!pop(m, &t.v[i])) return -1;
        return ops.throw_object && m.throws.push(t) ? 0 : kNotRun;
    }
    case 73: {
        Ten t{};
        for (int i = 9; i >= 0; --i)
            if (!pop(m, &t.v[i])) return -1;
        // Word 7 arrives as a mask and is replaced by a single cell bit before the move is queued.
        if (const int r = pick_cell(m, t.v[7], &t.v[7])) return r;
        return ops.move_object && m.moves.push(t) ? 0 : kNotRun;
    }
    case 113: {
        POP(c); POP(b); POP(a);
        if (c <= 0) return 0;
        if (!ops.prepare_experience_plus || !ops.add_experience_plus) return kNotRun;
        // The host is asked during the run whether the gain applies: 0 skips it quietly and a
        // negative answer ends the run. The change itself waits for add_experience_plus in apply.
        const int r = ops.prepare_experience_plus(m.h.ctx, a, b, c);
        if (r < 0) return kNotRun;
        if (r == 0) return 0;
        return m.experience.push({a, b, c}) ? 0 : kNotRun;
    }
    case 110: {
        POP(p); POP(a);
        if (p < 0) return 0;
        if (!ops.prepare_cause_poison || !ops.commit_cause_poison) return kNotRun;
        const int r = ops.prepare_cause_poison(m.h.ctx, p, a);
        if (r < 0) return kNotRun;
        if (r == 0) return 0;
        // The pair is queued in the order that commit_cause_poison takes, the reverse of how it
        // was pushed.
        return m.poisonings.push({p, a}) ? 0 : kNotRun;
    }
    case 112: {
        POP(x);
        if (!ops.get_level_multiplier) return kNotRun;
        int32_t v = 1;
        if (ops.get_level_multiplier(m.h.ctx, x, &v) < 0) return kNotRun;
        PUSH(v);
        return 0;
    }
    case 114: case 107: case 109: {
        POP(b); POP(a);
        int32_t v = code == 114 ? -1 : 0;
        // Starting at -1 makes a missing operation fail just as a refusal does.
        int r = -1;
        if (code == 114 && ops.is_carried) r = ops.is_carried(m.h.ctx, a, b, &v);
        if (code != 114 && ops.inspect_cells)
            r = ops.inspect_cells(m.h.ctx, a, b, code == 107 ? 0 : 4, code == 107 ? 3 : 4, &v);
        if (r < 0) return kNotRun;
        PUSH(v);
        return 0;
    }
    case 46: {
        POP(s); POP(c);
        // Bad numbers fall back to 0 here instead of failing, so champion 7 reads as champion 0
        // and slot 30 as slot 0.
        if ((uint32_t)c > 4) c = 0;
        if (c == 4) c = m.h.current_champion;
        if ((uint32_t)s > 29) s = 0;
        if (!ops.get_champion_possession) return kNotRun;
        int32_t o = -1;
        if (ops.get_champion_possession(m.h.ctx, c, s, &o) < 0) return kNotRun;
        PUSH(o);
        return 0;
    }
    case 77: {
        POP(i); POP(g);
        int32_t o = -1;
        if ((uint32_t)g <= 0xFFFF) {
            if (!ops.get_monster_possession) return kNotRun;
            if (ops.get_monster_possession(m.h.ctx, g, i, &o) < 0) return kNotRun;
        }
        PUSH(o);
        return 0;
    }
    case 49: {
        POP(c); POP(b); POP(a);
        if (!ops.get_mastery) return kNotRun;
        int32_t v = 0;
        const int r = ops.get_mastery(m.h.ctx, a, b, c, &v);
        if (r < 0) return kNotRun;
        PUSH(r > 0 ? v : 0);
        return 0;
    }
    case 115:
        if (!ops.discard_text) return kNotRun;
        // A flag and not a queue, so using 115 several times in one run still discards once.
        m.discard_text = 1;
        return 0;
    case 106: case 116: case 117: {
        int32_t s = 0;
        POP(k);
        if (code == 106 && !pop(m, &s)) return -1;
        if (!m.h.champions_valid || m.h.champion_count > 4) return kNotRun;
        const int count = m.h.champion_count < 0 ? 0 : m.h.champion_count;
        // 106 adds up the bits of k found in the masks of the champions selected by s whose value
        // is at least 1. 116 looks for the champion whose key is k, with -1 for not found. 117
        // builds a mask of the champions that have all the flags in k, so a match on 0 and 2 gives
        // 5.
        int32_t r = code == 116 ? -1 : 0;
        for (int i = 0; i < count; ++i) {
            if (code == 106 && (s >> i & 1) && m.h.champion_values[i] >= 1)
                r += __builtin_popcount((uint32_t)(k & m.h.champion_masks[i]));
            if (code == 116 && m.h.champion_keys[i] == (uint16_t)k) r = i;
            if (code == 117 && (m.h.champion_flags[i] & (uint32_t)k) == (uint32_t)k) r |= 1 << i;
        }
        if (code == 116 && r < 0) {
            if (!ops.has_wing_character) return kNotRun;
            const int h = ops.has_wing_character(m.h.ctx, k);
            if (h < 0) return kNotRun;
            // Results 0 to 3 are places in the party, so 5 and 4 are free to say that the
            // character is or is not among the wing characters.
            r = h > 0 ? 5 : 4;
        }
        PUSH(r);
        return 0;
    }
    case 105: {
        POP(i);
        if (m.nvars < 7 || !m.h.second_input_present) return kNotRun;
        // Stops at 98 because the second result goes into local i + 1.
        if ((uint32_t)i > 98) return 0;
        // Worked in 64 bits so that the range test can see an overflow. With variables 3, 4, 5 at
        // the front and 6, 5 in places 5 and 6, first is 3 * 1024 + 4 * 32 + 5 = 3205 and second
        // is 2 + 0 - 1 = 1.
        const int64_t first = (int64_t)m.vars[0] * 1024 + (int64_t)m.vars[1] * 32 + m.vars[2];
        const int64_t db = (int64_t)m.vars[1] - m.vars[5], dc = (int64_t)m.vars[2] - m.vars[6];
        const int64_t second = (db < 0 ? -db : db) + (dc < 0 ? -dc : dc) - 1;
        if (first < INT32_MIN || first > INT32_MAX || second > INT32_MAX) return -2;
        m.locals[i] = (int32_t)first;
        m.locals[i + 1] = (int32_t)second;
        m.local_state[i] = m.local_state[i + 1] = 1;
        return 0;
    }
    case 130: {
        POP(id);
        int32_t v[4] = {-1, -1, -1, -1};
        const int r = ops.get_info ? ops.get_info(m.h.ctx, id & 0xFFFF, v) : 0;
        if (r < 0) return kNotRun;
        // When the host answers 0, its first two words are kept and the last two are forced to -1.
        // With no get_info at all, all four stay -1.
        if (r == 0) v[2] = v[3] = -1;
        for (int32_t x : v) PUSH(x);
        return 0;
    }
    case 44: {
        POP(id);
        int32_t f = 0;
        bool pending = false;
        for (int i = m.excell.n - 1; i >= 0 && !pending; --i)
            if (m.excell.e[i].id == id) {
                f = m.excell.e[i].flags;
                pending = true;
            }
        if (!pending) {
            if (!ops.get_excell_flags) return kNotRun;
            uint32_t masks[8] = {};
            if (ops.get_excell_flags(m.h.ctx, id, masks) < 0) return kNotRun;
            const uint32_t bit = (uint32_t)id % 32;
            // Collects one bit from each of the eight masks into one number. Id 33 looks at bit 1;
            // if that is set in masks 0 and 3, the result is 1 + 8 = 9.
            for (int k = 0; k < 8; ++k) f |= (int32_t)((masks[k] >> bit & 1) << k);
        }
        PUSH(f);
        return 0;
    }
    case 45: {
        POP(id); POP(f);
        if (!ops.get_excell_flags || !ops.set_excell_flags) return kNotRun;
        Excell e{id, f, {}};
        // The host has to answer with a positive result before a write is accepted, so an unknown
        // id ends the run here and not in apply.
        if (ops.get_excell_flags(m.h.ctx, id, e.masks) <= 0) return kNotRun;
        return m.excell.push(e) ? 0 : kNotRun;
    }
    case 34: {
        POP(id); POP(v);
        if (!ops.get_generator_delay || (!ops.set_generator_delay && !ops.commit_generator_delay)) return kNotRun;
        int32_t old = 0;
        if (ops.get_generator_delay(m.h.ctx, id, &old) <= 0) return kNotRun;
        // The delay is cut to eight bits, so 300 is stored as 44.
        return m.delays.push({id, v & 0xFF, old, 1}) ? 0 : kNotRun;
    }
    case 100: {
        POP(id);
        int32_t v = -1;
        bool pending = false;
        for (int i = m.delays.n - 1; i >= 0 && !pending; --i)
            if (m.delays.e[i].id == id && m.delays.e[i].old_known) {
                v = m.delays.e[i].value;
                pending = true;
            }
        if (!pending && (!ops.get_generator_delay || ops.get_generator_delay(m.h.ctx, id, &v) <= 0)) return kNotRun;
        PUSH(v);
        return 0;
    }
    case 101: {
        POP(o);
        int32_t w[4] = {-1, -1, -1, -1};
        if ((uint32_t)o <= 0xFFFF) {
            bool pending = false;
            for (int i = m.missiles.n - 1; i >= 0 && !pending; --i)
                if (m.missiles.e[i].object == (uint16_t)o) {
                    std::memcpy(w, m.missiles.e[i].words, sizeof w);
                    pending = true;
                }
            if (!pending && (!ops.get_missile_info || ops.get_missile_info(m.h.ctx, (uint16_t)o, w) < 0))
                return kNotRun;
        }
        // An object outside 16 bits pushes four times -1. The words go on in order, which leaves
        // w[3] on top.
        for (int32_t x : w) PUSH(x);
        return 0;
    }
    case 102: {
        POP(o);
        // Returns before the three words are popped, so for such an object they stay on the stack.
        if ((uint32_t)o > 0xFFFF) return 0;
        POP(w1); POP(w2); POP(w3);
        if (!ops.get_missile_info || (!ops.set_missile_info && !ops.commit_missile_info)) return kNotRun;
        for (int i = m.missiles.n - 1; i >= 0; --i)
            if (m.missiles.e[i].object == (uint16_t)o) {
                int32_t *w = m.missiles.e[i].words;
                // A second write to the same object amends the queued entry and leaves word 0 as
                // the host reported it.
                w[1] = w1, w[2] = w2, w[3] = w3;
                return 0;
            }
        Missile mi{(uint16_t)o, {}};
        const int r = ops.get_missile_info(m.h.ctx, (uint16_t)o, mi.words);
        if (r < 0) return kNotRun;
        if (r == 0) return 0;
        mi.words[1] = w1, mi.words[2] = w2, mi.words[3] = w3;
        return m.missiles.push(mi) ? 0 : kNotRun;
    }
    case 64: {
        POP(n); POP(s);
        if (!ops.get_party_info) return kNotRun;
        int32_t words[12] = {};
        if (ops.get_party_info(m.h.ctx, words) <= 0) return kNotRun;
        if (s < 0 || s > 100 || n < 0 || s + n > 100) return 0;
        // The host supplies 12 words; locals past those are left as they were, even when n asks
        // for more.
        for (int i = 0; i < n && i < 12; ++i) {
            m.locals[s + i] = words[i];
            m.local_state[s + i] = 1;
        }
        return 0;
    }
    case 103: {
        POP(k); POP(id);
        if ((uint32_t)k > 9) return 0;
        if (!ops.read_text) return kNotRun;
        // Texts are part of the working state, so the read happens at once without a queue.
        // Clearing the slot first and forcing the last byte to 0 keeps it terminated whatever
        // length the host writes.
        std::memset(m.texts[k], 0, RQZ_DSA_TEXT);
        if (ops.read_text(m.h.ctx, id, m.texts[k], RQZ_DSA_TEXT) < 0) return kNotRun;
        m.texts[k][RQZ_DSA_TEXT - 1] = 0;
        return 0;
    }
    case 104: {
        POP(v); POP(k);
        if ((uint32_t)k > 9) return 0;
        if (!ops.display_text || m.displayed.n >= RQZ_DSA_QUEUE) return kNotRun;
        // Takes the next entry and fills it in place, since push would need a whole Display built
        // beforehand. The full-queue test above stands in for the one in push.
        Display &d = m.displayed.e[m.displayed.n++];
        std::memcpy(d.text, m.texts[k], RQZ_DSA_TEXT);
        d.value = v;
        return 0;
    }
    case 76: {
        POP(tgt); POP(src);
        if (!ops.get_actuator_payload || (!ops.set_actuator_payload && !ops.copy_actuator_payload)) return kNotRun;
        Payload p{tgt, src, 0, 0};
        // Looks among this run's copies before asking the host, so a copy from A to B followed by
        // B to C carries A's payload.
        if (rqz_v1_rqzwin_dsa_pending_actuator_copy_lookup(m, (uint16_t)src, &p.payload, &p.extra) == 0) {
            const int r = ops.get_actuator_payload(m.h.ctx, src, &p.payload, &p.extra);
            if (r < 0) return kNotRun;
            if (r == 0) return 0;
        }
        uint32_t current = 0;
        uint16_t extra = 0;
        // Only whether the target can be read matters; the values fetched here are not used.
        if (rqz_v1_rqzwin_dsa_pending_actuator_copy_lookup(m, (uint16_t)tgt, &current, &extra) == 0) {
            const int r = ops.get_actuator_payload(m.h.ctx, tgt, &current, &extra);
            if (r < 0) return kNotRun;
            if (r == 0) return 0;
        }
        return m.payloads.push(p) ? 0 : kNotRun;
    }
    case 33: {
        POP(f); POP(loc);
        int32_t record[5], read[5];
        if (square_record(m, loc, record) < 0 || !m.h.ops.resolve_cell_store) return kNotRun;
        // Taken before resolve_cell_store, which gets a pointer to record and may alter it.
        std::memcpy(read, record, sizeof read);
        const int r = m.h.ops.resolve_cell_store(m.h.ctx, loc, 3, record);
        if (r < 0) return kNotRun;
        if (r == 0) return 0;
        // Only the lowest bit of word 1 changes, and the mask passed below names only that word.
        record[1] = f ? record[1] | 1 : record[1] & ~1;
        return store_square(m, loc, read, record, 1 << 1);
    }
    case 57: {
        POP(n); POP(s); POP(loc);
        if (s < 0 || n < 0 || s > 100 || s + n > 100) return 0;
        // The locals are cleared and marked as set before the square is read, so those beyond the
        // record's words read as 0.
        for (int i = 0; i < n; ++i) {
            m.locals[s + i] = 0;
            m.local_state[s + i] = 1;
        }
        int32_t record[5];
        const int words = square_record(m, loc, record);
        if (words < 0) return kNotRun;
        for (int i = 0; i < n && i < words; ++i) m.locals[s + i] = record[i];
        return 0;
    }
    case 58: {
        POP(n); POP(s); POP(loc);
        if (s < 0 || n < 0 || s > 100 || s + n > 100) return 0;
        int32_t record[5], read[5];
        if (square_record(m, loc, record) < 0) return kNotRun;
        std::memcpy(read, record, sizeof read);
        // A local that is not set counts as 0, whatever its slot holds.
        auto local = [&](int i) { return m.local_state[s + i] == 1 ? m.locals[s + i] : 0; };
        // The first local has to match the square's present word 0, so a program that expects
        // another kind of square changes nothing.
        if (n < 1 || local(0) != record[0]) return 0;
        if (!m.h.ops.resolve_cell_store) return kNotRun;
        const int r = m.h.ops.resolve_cell_store(m.h.ctx, loc, record[0], record);
        if (r < 0) return kNotRun;
        if (r == 0 || n < 2) return 0;
        int32_t mask = 0;
        const int32_t p1 = local(1), p2 = n >= 3 ? local(2) : 0, p3 = n >= 4 ? local(3) : 0,
                      p4 = n >= 5 ? local(4) : 0;
        // Word 0 decides which bits may change; the rest of the program's value is cut off. For
        // word 0 of 3, the mask 13 drops bit 1, so 15 is stored as 13. Words that n does not reach
        // stay out of mask.
        switch (record[0]) {
        case 0: record[1] = p1 & 15; mask = 2; break;
        case 1: record[1] = p1 & 1; mask = 2; break;
        case 3: record[1] = p1 & 13; mask = 2; break;
        case 6: record[1] = p1 & 5; mask = 2; break;
        case 4:
            // Bits outside 0x1E keep their present value: 0x21 with p1 of 0xFF gives 0x3F.
            record[1] = (record[1] & ~0x1E) | (p1 & 0x1E);
            mask = 2;
            if (n >= 3) {
                // Word 2 can go only from 5 to 0 or from 4 to 5; any other request leaves it
                // unchanged.
                if (record[2] == 5 && p2 == 0) record[2] = 0;
                else if (record[2] == 4 && p2 == 5) record[2] = 5;
                mask |= 4;
            }
            if (n >= 4) record[3] = p3 & 1, mask |= 8;
            if (n >= 5) record[4] = p4 & 15, mask |= 16;
            break;
        case 5:
            record[1] = p1 & 12;
            mask = 2;
            if (n >= 3) record[2] = p2 & 7, mask |= 4;
            if (n >= 4) record[3] = p3 & 3, mask |= 8;
            break;
        default:
            return 0;
        }
        return store_square(m, loc, read, record, mask);
    }
    case 60: {
        POP(n); POP(s); POP(id);
        if (s < 0 || n < 0 || s > 100 || s + n > 100) return 0;
        int32_t record[8];
        // Bits above the low 16 are dropped here, while subcode 63 ignores such an id altogether.
        if (monster_record(m, id & 0xFFFF, record) < 0) return kNotRun;
        for (int i = 0; i < n && i < 8; ++i) {
            m.locals[s + i] = record[i];
            m.local_state[s + i] = 1;
        }
        return 0;
    }
    case 63: {
        POP(n); POP(s); POP(id);
        if ((uint32_t)id > 0xFFFF) return 0;
        int32_t record[8], read[8];
        if (monster_record(m, id, record) < 0) return kNotRun;
        // Words 0 and 1 cannot be written, so n has to be at least 3 for there to be any change.
        if (record[1] == -1 || n <= 2) return 0;
        const int wanted = n - 2 < 4 ? n - 2 : 4;
        // Covers the locals for words 2 to 5 only, which is why words 6 and 7 test their own
        // below.
        if (s < 0 || s > 97 || s + 2 + wanted > 100) return -2;
        std::memcpy(read, record, sizeof read);
        int32_t mask = 0;
        for (int k = 2; k < 6 && k < n; ++k) {
            // Local s + k supplies word k, cut to 16 bits. With n of 4, words 2 and 3 are taken
            // and mask becomes 12.
            record[k] = m.locals[s + k] & 0xFFFF;
            mask |= 1 << k;
        }
        if (n > 6) {
            if (s + 6 > 99) return -2;
            record[6] = m.locals[s + 6] & 15;
            mask |= 1 << 6;
        }
        if (n > 7) {
            if (s + 7 > 99) return -2;
            record[7] = m.locals[s + 7] & 7;
            mask |= 1 << 7;
        }
        if (!ops.set_monster_info) return kNotRun;
        if (Monster *q = pending_monster(m, id)) {
            // record was built from the pending entry by monster_record, so replacing written
            // keeps earlier changes, and the masks are joined to match.
            std::memcpy(q->written, record, sizeof q->written);
            q->mask |= mask;
            return 0;
        }
        Monster q{id, {}, {}, mask};
        std::memcpy(q.read, read, sizeof q.read);
        std::memcpy(q.written, record, sizeof q.written);
        return m.monsters.push(q) ? 0 : kNotRun;
    }
    default:
        return kNotRun;
    }
}

#undef POP
#undef PUSH

// A transfer through the cell (state, column), which must hold a jump
// (want 12), a gosub (want 5) or either (want 0).
int transfer_through(Machine &m, int32_t st, int32_t col, int want, int depth) {
    // Only notes where the transfer leads. Execution of the present program goes on, subcode 98
    // excepted, and a later transfer in the same run replaces this note.
    const RqzV1DsaImportedAction *p = rqz_v1_vorrag_find_imported_action_column(m.state, m.dsa_index, st, col);
    if (!p || !p->words || p->word_count <= 0) return kNotRun;
    const int op = p->words[0] & 0x3F;
    if ((want && op != want) || (!want && op != 12 && op != 5)) return kNotRun;
    RqzV1DsaTransferSummary s;
    // The chain of jumps is resolved by this call, and a negative resolved state counts as a
    // failure even when the call itself reports success.
    if (rqz_v1_rqzwin_dsa_execute_authenticated_transfer_subset(m.state, m.dsa_index, st, col, depth, &s) != 0 ||
        s.resolved_state < 0)
        return kNotRun;
    m.transferred = 1;
    m.transfer = s;
    m.transfer_state = st;
    m.transfer_column = col;
    return 0;
}

// Works through the queues by kind, so the order between kinds is fixed here and not by the
// program; within a queue, program order holds. The first refusal stops everything after it, and
// what has already been applied stays applied.
int apply(Machine &m) {
    const RqzV1DsaHostOps &o = m.h.ops;
    void *c = m.h.ctx;
    auto fail = [](bool ok) { return !ok; };
    // The counter rises in the loop header, after the body, so the entry that fails is not
    // counted. Host answers of 0 count as failures here, unlike in many reads during the run.
    for (int i = 0; i < m.skins.n; ++i, ++m.applied[0])
        if (fail(o.set_skin && o.set_skin(c, m.skins.e[i].id, m.skins.e[i].new_byte) > 0)) return kNotRun;
    for (int i = 0; i < m.excell.n; ++i, ++m.applied[1])
        if (fail(o.set_excell_flags && o.set_excell_flags(c, m.excell.e[i].id, m.excell.e[i].flags) > 0))
            return kNotRun;
    for (int i = 0; i < m.delays.n; ++i, ++m.applied[2]) {
        const Delay &d = m.delays.e[i];
        // The commit form is preferred where the host has it, because it also receives the old
        // value. With neither form the 0 ends the phase.
        const int r = o.commit_generator_delay ? o.commit_generator_delay(c, d.id, d.old_value, d.value)
                      : o.set_generator_delay  ? o.set_generator_delay(c, d.id, d.value)
                                               : 0;
        if (r <= 0) return kNotRun;
    }
    for (int i = 0; i < m.monsters.n; ++i, ++m.applied[3]) {
        const Monster &q = m.monsters.e[i];
        if (fail(o.set_monster_info && o.set_monster_info(c, q.id, q.written, q.mask) > 0)) return kNotRun;
    }
    for (int i = 0; i < m.squares.n; ++i, ++m.applied[4]) {
        const Square &q = m.squares.e[i];
        if (fail(o.set_cell_info && o.set_cell_info(c, q.location, q.written, q.mask) > 0)) return kNotRun;
    }
    for (int i = 0; i < m.properties.n; ++i, ++m.applied[5]) {
        const Property &p = m.properties.e[i];
        int32_t v = 0;
        // The property must be readable both before and after the write, since an earlier entry
        // may have changed the object in the meantime.
        if (!o.get_object_property || !o.set_object_property || o.get_object_property(c, p.object, p.kind, &v) != 1 ||
            o.set_object_property(c, p.object, p.kind, p.value) <= 0 ||
            o.get_object_property(c, p.object, p.kind, &v) != 1)
            return kNotRun;
    }
    for (int i = 0; i < m.missiles.n; ++i, ++m.applied[6]) {
        const Missile &x = m.missiles.e[i];
        const int r = o.commit_missile_info ? o.commit_missile_info(c, x.object, x.words)
                      : o.set_missile_info  ? o.set_missile_info(c, x.object, x.words)
                                            : 0;
        if (r <= 0) return kNotRun;
    }
    // The queue numbers have gaps, so applied[7] stays 0 and the counters must not be renumbered
    // to close them.
    for (int i = 0; i < m.experience.n; ++i, ++m.applied[8]) {
        const Three &t = m.experience.e[i];
        if (fail(o.add_experience_plus && o.add_experience_plus(c, t.a, t.b, t.c) > 0)) return kNotRun;
    }
    for (int i = 0; i < m.poisonings.n; ++i, ++m.applied[10]) {
        const Two &t = m.poisonings.e[i];
        if (fail(o.commit_cause_poison && o.commit_cause_poison(c, t.a, t.b) > 0)) return kNotRun;
    }
    for (int i = 0; i < m.teleports.n; ++i, ++m.applied[12])
        if (fail(o.teleport_party && o.teleport_party(c, m.teleports.e[i]) > 0)) return kNotRun;
    for (int i = 0; i < m.mutations.n; ++i, ++m.applied[13]) {
        const Three &t = m.mutations.e[i];
        if (fail(o.mutate_monster_group && o.mutate_monster_group(c, t.a, t.b, t.c) > 0)) return kNotRun;
    }
    for (int i = 0; i < m.moves.n; ++i, ++m.applied[14])
        if (fail(o.move_object && o.move_object(c, m.moves.e[i].v) > 0)) return kNotRun;
    for (int i = 0; i < m.deletions.n; ++i, ++m.applied[15])
        if (fail(o.delete_object && o.delete_object(c, m.deletions.e[i].a, m.deletions.e[i].b) > 0)) return kNotRun;
    for (int i = 0; i < m.additions.n; ++i, ++m.applied[16]) {
        const Three &t = m.additions.e[i];
        if (fail(o.add_object && o.add_object(c, t.a, t.b, t.c) > 0)) return kNotRun;
    }
    for (int i = 0; i < m.throws.n; ++i, ++m.applied[17])
        if (fail(o.throw_object && o.throw_object(c, m.throws.e[i].v) > 0)) return kNotRun;
    for (int i = 0; i < m.spells.n; ++i, ++m.applied[18])
        if (fail(o.cast_spell && o.cast_spell(c, m.spells.e[i].values, m.spells.e[i].flag) > 0)) return kNotRun;
    for (int i = 0; i < m.payloads.n; ++i, ++m.applied[19]) {
        const Payload &p = m.payloads.e[i];
        // copy_actuator_payload is told the source as well; the plain setter gets only the target
        // and the payload worked out during the run.
        const int r = o.copy_actuator_payload ? o.copy_actuator_payload(c, p.source, p.target, p.payload)
                      : o.set_actuator_payload ? o.set_actuator_payload(c, p.target, p.payload)
                                               : 0;
        if (r <= 0) return kNotRun;
    }
    for (int i = 0; i < m.sounds.n; ++i, ++m.applied[20]) {
        const Three &t = m.sounds.e[i];
        if (fail(o.play_sound && o.play_sound(c, t.a, t.b, t.c) > 0)) return kNotRun;
    }
    for (int i = 0; i < m.spoken.n; ++i, ++m.applied[23])
        if (fail(o.say_text && o.say_text(c, m.spoken.e[i].a, m.spoken.e[i].b) > 0)) return kNotRun;
    for (int i = 0; i < m.displayed.n; ++i, ++m.applied[24])
        if (fail(o.display_text && o.display_text(c, m.displayed.e[i].text, m.displayed.e[i].value) > 0))
            return kNotRun;
    for (int i = 0; i < m.switches.n; ++i, ++m.applied[28]) {
        const Switch &s = m.switches.e[i];
        if (fail(o.switch_action && o.switch_action(c, s.target, s.action, s.value, s.kind) > 0)) return kNotRun;
    }
    for (int i = 0; i < m.messages.n; ++i, ++m.applied[29]) {
        const Message &s = m.messages.e[i];
        if (fail(o.parameter_message && o.parameter_message(c, s.y, s.x, s.w, s.n, s.variables) > 0)) return kNotRun;
    }
    for (int i = 0; i < m.teleporter_copies.n; ++i, ++m.applied[30]) {
        const Two &t = m.teleporter_copies.e[i];
        // The squares before and after are read for the record only.
        int32_t cell[5];
        if (o.get_cell_info) {
            (void)o.get_cell_info(c, t.a, cell);
            (void)o.get_cell_info(c, t.b, cell);
        }
        if (fail(o.copy_teleporter && o.copy_teleporter(c, t.a, t.b) > 0)) return kNotRun;
        if (o.get_cell_info) (void)o.get_cell_info(c, t.b, cell);
    }
    if (m.discard_text) {
        if (fail(o.discard_text && o.discard_text(c) > 0)) return kNotRun;
        ++m.applied[31];
    }
    // Sent last of all, unless a message took the value over and cleared the flag.
    if (m.h.request_pending) {
        if (fail(o.request && o.request(c, 1, m.h.request_value) > 0)) return kNotRun;
        ++m.applied[32];
    }
    return 0;
}

// After a whole apply phase each queue's last entry is the last applied.
void fill_last(const Machine &m, RqzV1DsaExecutionRecord *r) {
    // Fills all four words of a row, with 0 for those not given. Rows of empty queues stay 0
    // because the caller cleared the record before.
    auto put = [&](int q, int32_t a, int32_t b = 0, int32_t c = 0, int32_t d = 0) {
        r->last[q][0] = a, r->last[q][1] = b, r->last[q][2] = c, r->last[q][3] = d;
    };
    if (m.skins.n) {
        const Skin &e = m.skins.e[m.skins.n - 1];
        put(0, e.id, e.old_byte, e.new_byte);
    }
    if (m.excell.n) {
        const Excell &e = m.excell.e[m.excell.n - 1];
        put(1, e.id, e.flags);
    }
    if (m.delays.n) {
        const Delay &e = m.delays.e[m.delays.n - 1];
        put(2, e.id, e.value, e.old_value, e.old_known);
    }
    if (m.monsters.n) {
        const Monster &e = m.monsters.e[m.monsters.n - 1];
        put(3, e.id, e.mask);
    }
    if (m.squares.n) {
        const Square &e = m.squares.e[m.squares.n - 1];
        put(4, e.location, e.mask);
    }
    if (m.properties.n) {
        const Property &e = m.properties.e[m.properties.n - 1];
        put(5, e.object, e.kind, e.value);
    }
    if (m.missiles.n) {
        const Missile &e = m.missiles.e[m.missiles.n - 1];
        // Word 0 is left out, as it is not something the program sets.
        put(6, e.object, e.words[1], e.words[2], e.words[3]);
    }
    if (m.experience.n) {
        const Three &e = m.experience.e[m.experience.n - 1];
        put(8, e.a, e.b, e.c);
    }
    if (m.poisonings.n) {
        const Two &e = m.poisonings.e[m.poisonings.n - 1];
        put(10, e.a, e.b);
    }
    if (m.teleports.n) put(12, m.teleports.e[m.teleports.n - 1]);
    if (m.mutations.n) {
        const Three &e = m.mutations.e[m.mutations.n - 1];
        put(13, e.a, e.b, e.c);
    }
    if (m.moves.n) {
        const Ten &e = m.moves.e[m.moves.n - 1];
        // A row holds four words, so only the first four of the ten are kept; throws and spells
        // are shortened in the same way.
        put(14, e.v[0], e.v[1], e.v[2], e.v[3]);
    }
    if (m.deletions.n) {
        const Two &e = m.deletions.e[m.deletions.n - 1];
        put(15, e.a, e.b);
    }
    if (m.additions.n) {
        const Three &e = m.additions.e[m.additions.n - 1];
        put(16, e.a, e.b, e.c);
    }
    if (m.throws.n) {
        const Seven &e = m.throws.e[m.throws.n - 1];
        put(17, e.v[0], e.v[1], e.v[2], e.v[3]);
    }
    if (m.spells.n) {
        const Spell &e = m.spells.e[m.spells.n - 1];
        put(18, e.values[0], e.values[1], e.values[2], e.flag);
    }
    if (m.payloads.n) {
        const Payload &e = m.payloads.e[m.payloads.n - 1];
        put(19, e.target, e.source, (int32_t)e.payload, e.extra);
    }
    if (m.sounds.n) {
        const Three &e = m.sounds.e[m.sounds.n - 1];
        put(20, e.a, e.b, e.c);
    }
    if (m.spoken.n) {
        const Two &e = m.spoken.e[m.spoken.n - 1];
        put(23, e.a, e.b);
    }
    if (m.displayed.n) put(24, m.displayed.e[m.displayed.n - 1].value);
    if (m.switches.n) {
        const Switch &e = m.switches.e[m.switches.n - 1];
        put(28, e.target, e.action, e.value, e.kind);
    }
    if (m.messages.n) {
        const Message &e = m.messages.e[m.messages.n - 1];
        put(29, e.y, e.x, e.w, e.n);
    }
    if (m.teleporter_copies.n) {
        const Two &e = m.teleporter_copies.e[m.teleporter_copies.n - 1];
        put(30, e.a, e.b);
    }
    // The leading 1 marks that a request was sent, so a request of value 0 can be told from none.
    if (m.h.request_pending) put(32, 1, m.h.request_value);
}

// The lowest value a signed field can hold is set aside to say that the real number follows in the
// next word. For a width of 4 that is -8, so -7 to 7 fit in the word itself.
int32_t field_or_escape(uint16_t word, int low, int width, bool *escaped) {
    const int32_t v = rqz_v1_dsa_field_signed(word, low, width);
    *escaped = v == -(1 << (width - 1));
    return v;
}

// Reads one word at a time, with the operation in the low six bits and its fields above them. Each
// operation must consume exactly its own extra words, or the next one starts in the middle of an
// operand. Reaching the end of the words is the normal finish.
int run(Machine &m) {
    const uint16_t *w = m.program->words;
    const int count = m.program->word_count;
    while (m.pc < count) {
        const uint16_t word = w[m.pc++];
        const int op = word & 0x3F;
        // Fetches an extra word, or fails at the end of the program. 0xFFFF becomes -1 when signed
        // and 65535 otherwise.
        auto ext = [&](int32_t *out, bool as_signed) {
            if (m.pc >= count) return false;
            const uint16_t v = w[m.pc++];
            *out = as_signed ? (int32_t)(int16_t)v : (int32_t)v;
            return true;
        };
        bool escaped = false;
        // Consumes an extra word when the field is escaped, so where an operation calls it is part
        // of the word format: operation 2 reads its own value first, the others call it before
        // their operands.
        auto next_of = [&](int low, int width) {
            m.next_field = field_or_escape(word, low, width, &escaped);
            return !escaped || ext(&m.next_field, true);
        };
        // A variable beyond the count reads as 0.
        auto var = [&](int i) { return i < m.nvars ? m.vars[i] : 0; };
        switch (op) {
        case 1: case 15: case 22: {
            if (!next_of(12, 4)) return -1;
            const int action = (int)rqz_v1_dsa_field(word, 6, 2);
            const int tmode = (int)rqz_v1_dsa_field(word, 8, 2), vmode = (int)rqz_v1_dsa_field(word, 10, 2);
            // Mode 0 gives 0, 1 and 2 take the first two variables, and 3 reads the target from
            // the next word.
            int32_t target = tmode == 0 ? 0 : tmode == 1 ? var(0) : tmode == 2 ? var(1) : 0;
            if (tmode == 3 && !ext(&target, false)) return -1;
            int32_t value = vmode == 0 ? var(0) : var(1);
            if (vmode == 2) {
                int32_t low = 0, high = 0;
                // Operation 1 carries its value in one word, while 15 and 22 use two, low half
                // first.
                if (!ext(&low, false) || (op != 1 && !ext(&high, false))) return -1;
                value = (int32_t)((uint32_t)low | (uint32_t)high << 16);
            } else if (vmode == 3 && !pop(m, &value)) {
                return -1;
            }
            // With action 0 nothing is switched, but the extra words and the popped value have
            // been consumed all the same.
            if (action) {
                if (!m.h.ops.switch_action) return kNotRun;
                if (!m.switches.push({target, action - 1, value, op == 22 ? 68 : 77})) return kNotRun;
            }
            break;
        }
        case 2: {
            int32_t value = (int32_t)rqz_v1_dsa_field(word, 9, 3);
            // Values 0 to 6 fit in the field; 7 means that the value is in the next word.
            if (value == 7 && !ext(&value, false)) return -1;
            if (!next_of(12, 4)) return -1;
            if (!m.h.ops.request || !m.h.request_present) return kNotRun;
            // There is room for a single request, so a later one in the same run replaces it.
            m.h.request_pending = 1;
            m.h.request_value = value;
            break;
        }
        case 3: if (!next_of(6, 10)) return -1; break;
        case 4: case 14: {
            if (!next_of(10, 6)) return -1;
            // The first location is the source and the second the destination. Each may take
            // program words or a stack value, so they must be decoded in this order. Operation 14
            // reads two words per inline location where 4 reads one.
            int32_t loc[2];
            for (int i = 0; i < 2; ++i)
                if (!rqz_v1_rqzwin_dsa_decode_target_operand(m.program, &m.pc, (int)rqz_v1_dsa_field(word, 6 + 2 * i, 2),
                                                             op == 14, m.vars, m.nvars, m.stack, &m.depth, &loc[i]))
                    return -1;
            if (!m.h.ops.copy_teleporter || !m.teleporter_copies.push({loc[0], loc[1]})) return kNotRun;
            break;
        }
        case 6: {
            const int kind = (int)rqz_v1_dsa_field(word, 6, 5);
            if (kind == 29 || kind == 31) return -2;
            if (!next_of(11, 5)) return -1;
            int32_t v = 0;
            // Kinds 0 to 25 push that variable, 26 and 27 a one-word number, 28 the host's
            // parameter and 30 a two-word number. Variable slots past the count were cleared at
            // the start, so they hold 0 unless the run has written them.
            if (kind < 26) {
                v = m.vars[kind];
            } else if (kind == 26 || kind == 27) {
                if (!ext(&v, false)) return -1;
            } else if (kind == 28) {
                v = m.h.parameter;
            } else {
                int32_t low = 0, high = 0;
                if (!ext(&low, false) || !ext(&high, false)) return -1;
                v = (int32_t)((uint32_t)low | (uint32_t)high << 16);
            }
            if (!push(m, v)) return -1;
            break;
        }
        case 7: {
            if (!next_of(6, 10)) return -1;
            if (!m.h.ops.fetch_object) return kNotRun;
            int32_t a, b, c, d, v = 0;
            if (!pop(m, &d) || !pop(m, &c) || !pop(m, &b) || !pop(m, &a)) return -1;
            // Asked at once, not queued, because the program needs the answer on its stack.
            if (m.h.ops.fetch_object(m.h.ctx, a, b, c, d, &v) <= 0) return kNotRun;
            if (!push(m, v)) return -1;
            break;
        }
        case 8: {
            if (!next_of(6, 10)) return -1;
            int32_t a, b;
            if (!pop(m, &b) || !pop(m, &a) || !push(m, a == b)) return -1;
            break;
        }
        case 9: {
            if (!next_of(6, 4)) return -1;
            int32_t branch[2][3] = {};  // mode, state, column
            for (int i = 0; i < 2; ++i) {
                // Bits 11 and 12 hold the mode of the first branch and bits 14 and 15 that of the
                // second; bits 10 and 13 say whether a column word follows. The words of both
                // branches are read before choosing, so the counter ends past them whichever is
                // taken.
                branch[i][0] = (int32_t)rqz_v1_dsa_field(word, i ? 14 : 11, 2);
                if (branch[i][0] && !ext(&branch[i][1], false)) return -1;
                if ((word >> (i ? 13 : 10) & 1) && !ext(&branch[i][2], false)) return -1;
            }
            int32_t cond;
            if (!pop(m, &cond)) return -1;
            const int32_t *b = branch[cond ? 0 : 1];
            // Mode 1 requires a jump cell and mode 2 a gosub cell. The other modes transfer
            // nowhere and the program simply goes on.
            if (b[0] == 1 || b[0] == 2)
                if (const int r = transfer_through(m, b[1], b[2], b[0] == 1 ? 12 : 5, 0)) return r;
            break;
        }
        case 13: {
            if (!next_of(11, 5)) return -1;
            const int v = (int)rqz_v1_dsa_field(word, 6, 5);
            if (v > 25) return -2;
            // Storing past the variable count works within the run, but only the counted variables
            // go back to the host.
            if (!pop(m, &m.vars[v])) return -1;
            break;
        }
        case 16: {
            if (!next_of(6, 10)) return -1;
            int32_t entries = 0;
            // Each entry takes four words, and the whole table has to be present before any of it
            // is read. The counter then moves past it, so the search cannot affect where decoding
            // resumes.
            if (!ext(&entries, false) || count - m.pc < 4 * entries) return -1;
            const uint16_t *table = w + m.pc;
            m.pc += 4 * entries;
            int32_t key;
            if (!pop(m, &key)) return -1;
            int lo = 0, hi = entries - 1;
            // Binary search, which relies on the entries being sorted by key as unsigned numbers.
            // A key that is not found makes no transfer and is no error.
            while (lo <= hi) {
                const int mid = (lo + hi) / 2;
                const uint16_t *e = table + 4 * mid;
                const uint32_t k = (uint32_t)e[0] | (uint32_t)e[1] << 16;
                if (k == (uint32_t)key) {
                    const uint32_t target = (uint32_t)e[2] | (uint32_t)e[3] << 16;
                    // The low byte of the target is the column and the next 16 bits are the state:
                    // 0x503 means state 5, column 3.
                    if (const int r = transfer_through(m, (int32_t)(target >> 8 & 0xFFFF), e[2] & 0xFF, 0, 0))
                        return r;
                    break;
                }
                if (k < (uint32_t)key) lo = mid + 1;
                else hi = mid - 1;
            }
            break;
        }
        case 17: case 18: case 19: case 20: {
            if (!next_of(13, 3)) return -1;
            const int i = (int)rqz_v1_dsa_field(word, 6, 7);
            // The seven-bit field reaches 127, so both ranges are checked: locals end at 99 and
            // globals at the host's count.
            if (op <= 18 && i > 99) return -2;
            if (op >= 19 && i >= m.h.global_count) return -2;
            if (op == 17) {
                if (m.local_state[i] != 1) m.locals[i] = 0;
                if (!push(m, m.locals[i])) return -1;
            } else if (op == 18) {
                if (!pop(m, &m.locals[i])) return -1;
                m.local_state[i] = 1;
            } else if (op == 19) {
                if (!push(m, m.globals[i])) return -1;
            } else if (!pop(m, &m.globals[i])) {
                return -1;
            }
            break;
        }
        case 11: case 21: {
            if (!next_of(13, 3)) return -1;
            // Operation 21 reaches the codes from 128 up, so a field of 5 means subcode 133 there
            // and 5 in operation 11.
            const int code = (int)rqz_v1_dsa_field(word, 6, 7) + (op == 21 ? 128 : 0);
            if (code == 98 || code == 99) {
                int32_t s, c;
                if (!pop(m, &s) || !pop(m, &c)) return -1;
                if (const int r = transfer_through(m, s, c, 0, code == 98 ? 0 : 1)) return r;
                m.transfer_subcode = code;
                if (code == 98) {
                    // Subcode 98 ends the program at once and reports the step from the present
                    // state: going from state 5 to 7 gives 2. 99 makes the same kind of transfer
                    // but lets the program continue.
                    m.next_field = m.transfer.resolved_state - m.dsa_state;
                    return 0;
                }
                break;
            }
            if (code == 90) {
                int mapped = 0, n = 0;
                if (const int r = rqz_v1_rqzwin_dsa_expand_indirect(m.stack, &m.depth, m.locals, m.local_state, m.vars,
                                                                    m.nvars, &mapped, &n))
                    return r;
                if (!rqz_v1_rqzwin_dsa_subcode_is_run(mapped)) return kNotRun;
                // The mapped subcode sees m variables; the run keeps its own count.
                const int kept = m.nvars;
                m.nvars = n;
                const int r = rqz_v1_rqzwin_dsa_execute_stack_subcode(mapped, m);
                // Restores only the count. The expansion has moved the mapped subcode's variables
                // to the front of vars, and they stay there for the rest of the run.
                m.nvars = kept;
                if (r) return r;
                break;
            }
            if (!rqz_v1_rqzwin_dsa_subcode_is_run(code)) return kNotRun;
            if (const int r = rqz_v1_rqzwin_dsa_execute_stack_subcode(code, m)) return r;
            break;
        }
        default:
            return kNotRun;
        }
    }
    return 0;
}

}  // namespace

// Modes 0 and 1 read the first and second variable, 2 reads one or two inline words, and 3 pops
// the stack. Returns 1 on success; on 0 the counter, the depth and *out are unchanged.
int rqz_v1_rqzwin_dsa_decode_target_operand(const RqzV1DsaImportedAction *program, int *program_counter, int mode,
                                            int wide, const int32_t *variables, int variable_count,
                                            int32_t *value_stack, int *stack_depth, int32_t *out) {
    if (!program || !program_counter || !out || mode < 0 || mode > 3) return 0;
    if (mode == 0 || mode == 1) {
        *out = variables && mode < variable_count ? variables[mode] : 0;
        return 1;
    }
    if (mode == 3) {
        if (!value_stack || !stack_depth || *stack_depth <= 0 || *stack_depth > RQZ_DSA_STACK) return 0;
        *out = value_stack[--*stack_depth];
        return 1;
    }
    const int words = wide ? 2 : 1;
    // Comparing against word_count minus words also refuses a program shorter than the operand,
    // since the limit is then negative.
    if (!program->words || *program_counter < 0 || *program_counter > program->word_count - words) return 0;
    // The low half comes first, so the words 5 and 1 make 65541.
    const uint32_t low = program->words[*program_counter];
    const uint32_t high = wide ? program->words[*program_counter + 1] : 0u;
    *program_counter += words;
    *out = (int32_t)(low | high << 16);
    return 1;
}

// Subcode 90: variable A names an extended code, B how many variables to
// push (C ends on top), then an optional block of variables copied into
// the locals, then m variables that become A onward for the mapped subcode.
int rqz_v1_rqzwin_dsa_expand_indirect(int32_t *value_stack, int *depth, int32_t *locals, uint8_t *local_states,
                                      int32_t *variables, int variable_count, int *subcode, int *count) {
    // Seven variables 79 1 40 0 2 7 8 select subcode 9 through the table, push one value, 40, have
    // no block, and leave 7 8 in front with a count of 2.
    if (!value_stack || !depth || !locals || !local_states || !variables || !subcode || !count) return -1;
    *subcode = 0;
    *count = 0;
    if (variable_count < 3 || variable_count > RQZ_DSA_VARIABLES) return -1;
    static const int16_t map[][2] = {{79, 9},  {80, 10}, {81, 68}, {83, 62}, {84, 63},  {85, 66},  {86, 73},
                                     {87, 76}, {88, 58}, {89, 61}, {93, 95}, {94, 96}, {111, 110}, {126, 118}};
    for (const auto &row : map)
        if (row[0] == variables[0]) *subcode = row[1];
    if (!*subcode) return kNotRun;
    const int32_t k = variables[1];
    // Three places besides the pushed values are needed at least: the code, this number and the
    // block flag.
    if (k < 0 || k > variable_count - 3) return -1;
    // Runs downward, so variable 2 is pushed last and ends on top.
    for (int32_t j = k + 1; j >= 2; --j) {
        if (*depth < 0 || *depth >= RQZ_DSA_STACK) return -1;
        value_stack[(*depth)++] = variables[j];
    }
    int at = k + 2;  // the block flag
    if (at >= variable_count) return -1;
    // The block's length and first local come from variables 2 and 3, which the loop above also
    // pushes when k is 2 or more. The values themselves follow the flag.
    if (variables[at] != 0 && variable_count >= 4) {
        const int32_t length = variables[2], first = variables[3];
        // Compares length with the room left after first instead of adding the two, so large
        // values cannot overflow the sum.
        if (length < 0 || first < 0 || first > RQZ_DSA_LOCALS || length > RQZ_DSA_LOCALS - first ||
            length > variable_count - at - 1)
            return -1;
        for (int32_t i = 0; i < length; ++i) {
            locals[first + i] = variables[at + 1 + i];
            local_states[first + i] = 1;
        }
        at += length;
    }
    ++at;  // m
    if (at >= variable_count) return -1;
    const int32_t n = variables[at];
    if (n < 0 || n > RQZ_DSA_VARIABLES || n > variable_count - at - 1) return -1;
    // Source and destination can overlap, which memcpy does not allow. Variables past the new
    // count keep their old contents.
    std::memmove(variables, variables + at + 1, sizeof(int32_t) * (size_t)n);
    *count = n;
    return 0;
}

int rqz_v1_rqzwin_dsa_subcode_is_run(int code) {
    // 90 is excluded because run expands it itself before any subcode is executed.
    if (!rqz_v1_rqzwin_dsa_core_subcode_supported(code, nullptr) || code == 90) return 0;
    return 1;
}

// Returns -1 for bad arguments and 1 when there is no such program; otherwise it passes on the
// status of run or apply. Apart from the wing note, host fields are written only on full success.
// A failure inside apply still fills record->applied, while a failed run leaves the record
// untouched.
int rqz_v1_rqzwin_dsa_execute_authenticated_stack_action(const RqzV1DsaState *state, int dsa_index, int dsa_state,
                                                         int ordinal, RqzV1DsaHost *host,
                                                         RqzV1DsaExecutionRecord *record) {
    if (!state || !host || !record) return -1;
    if (host->variable_count < 0 || (!host->variables && host->variable_count > 0) || host->global_count < 0 ||
        host->global_count > RQZ_DSA_GLOBALS || (!host->globals && host->global_count > 0))
        return -1;
    // Refused at the start because subcode 138 never stores more than 3, so a larger value cannot
    // come from a run.
    if (host->settings_present)
        for (uint8_t s : host->settings)
            if (s > 3) return -1;
    if (dsa_index < 0 || dsa_index > 255 || ordinal < 0) return 1;
    const RqzV1DsaImportedAction *p = rqz_v1_vorrag_find_imported_action(state, dsa_index, dsa_state, ordinal);
    if (!p || !p->words || p->word_count <= 0) return 1;

    // A host callback that started another run through this function would clear the machine while
    // it is still in use.
    Machine &m = s_machine;
    // Clears everything up to the large last queue; resetting that queue's count is enough, as
    // entries past the count are never read.
    std::memset(&m, 0, offsetof(Machine, displayed));
    m.displayed.n = 0;
    m.state = state;
    m.dsa_index = dsa_index;
    m.dsa_state = dsa_state;
    m.program = p;
    // Variables beyond the machine's room are neither copied in nor written back.
    m.nvars = host->variable_count > RQZ_DSA_VARIABLES ? RQZ_DSA_VARIABLES : host->variable_count;
    if (m.nvars) std::memcpy(m.vars, host->variables, sizeof(int32_t) * (size_t)m.nvars);
    if (host->global_count) std::memcpy(m.globals, host->globals, sizeof(int32_t) * (size_t)host->global_count);
    m.h = *host;
    m.result = -1;
    int status = run(m);
    // The one effect that outlives a failed run is already made; its
    // record goes back with it.
    host->wing_change_count = m.h.wing_change_count;
    host->wing_change_selector = m.h.wing_change_selector;
    host->wing_change_old = m.h.wing_change_old;
    host->wing_change_new = m.h.wing_change_new;
    if (status != 0) return status;
    status = apply(m);
    // Cleared after apply, so callbacks ran without a valid record. The counters go in before the
    // status is tested, to show how far a failed apply came.
    std::memset(record, 0, sizeof *record);
    std::memcpy(record->applied, m.applied, sizeof m.applied);
    if (status != 0) return status;

    // From here on nothing can fail, so the caller receives either all of these results or none of
    // them.
    if (m.nvars) std::memcpy(host->variables, m.vars, sizeof(int32_t) * (size_t)m.nvars);
    if (host->global_count) std::memcpy(host->globals, m.globals, sizeof(int32_t) * (size_t)host->global_count);
    // Each optional group goes back only if the host supplied it, which keeps fields it left out
    // as they were.
    if (host->verdict_present) host->verdict = m.h.verdict;
    if (host->random_allowed) host->random_seed = m.h.random_seed;
    if (host->settings_present) std::memcpy(host->settings, m.h.settings, sizeof host->settings);
    if (host->four_values_present) {
        std::memcpy(host->four_values, m.h.four_values, sizeof host->four_values);
        host->four_values_changed = m.h.four_values_changed;
    }
    if (host->four_bits_present) std::memcpy(host->four_bits, m.h.four_bits, sizeof host->four_bits);
    if (host->request_present) {
        host->request_pending = m.h.request_pending;
        host->request_value = m.h.request_value;
    }
    std::memcpy(host->champion_flags, m.h.champion_flags, sizeof host->champion_flags);
    record->next_field = m.next_field;
    record->result = m.result;
    record->transferred = m.transferred;
    record->program_counter = (uint16_t)m.pc;
    record->stack_depth = (uint16_t)m.depth;
    record->transfer = m.transfer;
    record->transfer_state = m.transfer_state;
    record->transfer_column = m.transfer_column;
    record->transfer_subcode = m.transfer_subcode;
    fill_last(m, record);
    record->request_pending = m.h.request_pending;
    record->request_value = m.h.request_value;
    record->wing_change_count = m.h.wing_change_count;
    record->wing_change_selector = m.h.wing_change_selector;
    record->wing_change_old = m.h.wing_change_old;
    record->wing_change_new = m.h.wing_change_new;
    return 0;
}

// Runs the action once for a runner and returns 1, or 0 if anything is refused. The runner's
// state, globals, record and counts change only when the run succeeds.
int rqz_v1_rqzwin_dsa_run_authenticated_filter_stack_action(const RqzV1DsaImportedAction *program,
                                                            int32_t *variables, int variable_count,
                                                            int second_input, RqzV1DsaStackRunner *runner) {
    if (!program || !program->words || program->word_count <= 0 || !runner || variable_count < 0 ||
        variable_count > RQZ_DSA_VARIABLES || (!variables && variable_count > 0) || !runner->dsa ||
        runner->dsa_index < 0 || runner->ordinal < 0 || runner->global_count < 0 ||
        runner->global_count > RQZ_DSA_GLOBALS)
        return 0;
    const RqzV1DsaState *s = runner->dsa;
    // Compares pointers, so program has to be the very object stored under the runner's present
    // state and ordinal; an equal copy is refused.
    if (rqz_v1_vorrag_find_imported_action(s, runner->dsa_index, runner->state, runner->ordinal) != program) return 0;
    RqzV1DsaProgramSummary summary;
    if (rqz_v1_rqzwin_dsa_verify_authenticated_core_program(s, runner->dsa_index, runner->state, runner->ordinal,
                                                            &summary) != 0)
        return 0;
    // A program that only transfers needs no machine: the target is resolved and the runner moves
    // there, with variables and globals untouched.
    if (summary.transfer_program) {
        RqzV1DsaTransferSummary t;
        if (rqz_v1_rqzwin_dsa_execute_authenticated_transfer_subset(s, runner->dsa_index, runner->state,
                                                                    program->column, 0, &t) != 0 ||
            t.resolved_state < 0)
            return 0;
        runner->transfer = t;
        runner->state = t.resolved_state;
        ++runner->run_count;
        ++runner->transfer_count;
        return 1;
    }
    if (!summary.stack_program) return 0;
    int32_t vars[RQZ_DSA_VARIABLES] = {};
    // The run gets copies, so a failure leaves the caller's variables and the runner's globals as
    // they were.
    if (variable_count) std::memcpy(vars, variables, sizeof(int32_t) * (size_t)variable_count);
    int32_t globals[RQZ_DSA_GLOBALS];
    std::memcpy(globals, runner->globals, sizeof globals);
    RqzV1DsaHost host = runner->host;
    host.variables = vars;
    host.variable_count = variable_count;
    host.globals = globals;
    host.global_count = runner->global_count;
    // Subcode 105 works only when this flag is set, so second_input decides whether it can be
    // used.
    host.second_input_present = second_input ? 1 : 0;
    RqzV1DsaExecutionRecord record;
    const int status = rqz_v1_rqzwin_dsa_execute_authenticated_stack_action(
        s, runner->dsa_index, runner->state, runner->ordinal, &host, &record);
    // The wing-talent change is made whatever the outcome; its note goes back.
    runner->host.wing_change_count = host.wing_change_count;
    runner->host.wing_change_selector = host.wing_change_selector;
    runner->host.wing_change_old = host.wing_change_old;
    runner->host.wing_change_new = host.wing_change_new;
    if (status != 0) return 0;
    // Copies back the same optional groups that the run hands over, each under its own flag. The
    // host's variable and global pointers are left out, since they name locals of this function.
    RqzV1DsaHost &h = runner->host;
    if (h.random_allowed) h.random_seed = host.random_seed;
    if (h.settings_present) std::memcpy(h.settings, host.settings, sizeof h.settings);
    if (h.four_values_present) {
        std::memcpy(h.four_values, host.four_values, sizeof h.four_values);
        h.four_values_changed = host.four_values_changed;
    }
    if (h.request_present) {
        h.request_pending = host.request_pending;
        h.request_value = host.request_value;
    }
    if (h.four_bits_present) std::memcpy(h.four_bits, host.four_bits, sizeof h.four_bits);
    std::memcpy(h.champion_flags, host.champion_flags, sizeof h.champion_flags);
    if (h.verdict_present) h.verdict = host.verdict;
    if (variable_count) std::memcpy(variables, vars, sizeof(int32_t) * (size_t)variable_count);
    std::memcpy(runner->globals, globals, sizeof(int32_t) * (size_t)runner->global_count);
    runner->record = record;
    ++runner->run_count;
    // Without a transfer the runner keeps its state, so the next call starts from the same place.
    if (record.transferred) {
        runner->transfer = record.transfer;
        runner->state = record.transfer.resolved_state;
        ++runner->transfer_count;
    }
    return 1;
}

// Runs a load, operation 6, followed by a store, operation 13. Returns 0 when done, 1 when the
// program does not start with a load, 2 when something other than a single store follows, -1 when
// an operand word is missing and -2 for a kind or variable out of range.
int rqz_v1_rqzwin_dsa_execute_load_action(const RqzV1DsaImportedAction *p, int32_t parameter, int32_t *variables,
                                          int variable_count, RqzV1DsaLoadStoreResult *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    if (!p || !p->words || p->word_count < 2 || (p->words[0] & 0x3F) != 6) return 1;
    const uint16_t *w = p->words;
    const int n = p->word_count;
    int at = 1;
    const uint16_t load = w[0];
    const int kind = (int)rqz_v1_dsa_field(load, 6, 5);
    if (kind == 29 || kind == 31) return -2;
    out->load_next = rqz_v1_dsa_field_signed(load, 11, 5);
    // -16 is the lowest value of a five-bit signed field and means that the real number is in the
    // next word.
    if (out->load_next == -16) {
        if (at >= n) return -1;
        out->load_next = (int16_t)w[at++];
    }
    if (kind < 26) {
        out->value = kind < variable_count && variables ? variables[kind] : 0;
    } else if (kind == 26 || kind == 27) {
        if (at >= n) return -1;
        out->value = w[at++];
    } else if (kind == 28) {
        out->value = parameter;
    } else {
        if (at + 1 >= n) return -1;
        out->value = (int32_t)((uint32_t)w[at] | (uint32_t)w[at + 1] << 16);
        at += 2;
    }
    if (at >= n || (w[at] & 0x3F) != 13) return 2;
    const uint16_t store = w[at++];
    out->variable = (int32_t)rqz_v1_dsa_field(store, 6, 5);
    if (out->variable > 25) return -2;
    out->store_next = rqz_v1_dsa_field_signed(store, 11, 5);
    if (out->store_next == -16) {
        if (at >= n) return -1;
        out->store_next = (int16_t)w[at++];
    }
    // Words left over after the store make this a different program. The test comes before the
    // write, so the variables are untouched in that case.
    if (at != n) return 2;
    out->length = n;
    // A variable past the count is skipped, but the call still returns 0 and out holds the value
    // and the number.
    if (variables && out->variable < variable_count) variables[out->variable] = out->value;
    return 0;
}

int rqz_v1_rqzwin_dsa_execute_authenticated_load_store_action(const RqzV1DsaState *state, int dsa_index,
                                                              int dsa_state, int ordinal, int32_t parameter,
                                                              int32_t *variables, int variable_count,
                                                              RqzV1DsaLoadStoreResult *out) {
    // A null from the lookup is answered with 1, after out has been cleared.
    return rqz_v1_rqzwin_dsa_execute_load_action(
        rqz_v1_vorrag_find_imported_action(state, dsa_index, dsa_state, ordinal), parameter, variables,
        variable_count, out);
}
