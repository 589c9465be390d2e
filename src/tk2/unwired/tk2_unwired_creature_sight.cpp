/*
 * Answers what a creature needs to know before it acts: which squares stop sight, whether a line
 * is clear, what lies on a square, which way to turn, whether a missile is coming and where a
 * square leads. Map and record data arrive through callbacks supplied by the caller. The optional
 * result passes through begin_result on entry and finish on exit, except in the plain cell test,
 * which takes none. Two sight tests and the missile watch share blocks. The square scan keeps its
 * cursors in a Tk2SquareScan, whose square must be set before the object and creature cursors are
 * asked for.
 */
#include "tk2/unwired/tk2_unwired_creature_sight.h"

#include <cstdlib>

#include "shared/core/gk_bytes.h"
#include "tk2/unwired/tk2_port_random.h"

namespace {

template <class R> R *begin_result(R *r) { return tk2_creature_result_begin(r); }
template <class R> void missing(R *r) { tk2_creature_result_missing(r); }

// The type sits in bits 5 to 7: 0x94 is 148, and 148 >> 5 is 4. A negative tile would come out as
// type 7, so callers test the sign or v < 32 themselves.
int square_type(int tile) { return (tile >> 5) & 7; }

// The next link of a chain, 0xFFFE when the callback ends it.
uint16_t next_of(Tk2CreatureNextLinkFn next, void *user, uint16_t link) {
    const int n = next(user, link);
    return n < 0 ? TK2_CREATURE_LINK_END : (uint16_t)n;
}

// Returns 1 when the square stops sight, going from the cheap tests to the dear ones: wall, door,
// trick wall, then the chain of records. It fills the details of the result but not its blocks
// field, which the callers set, and it accepts a null result.
int blocks(int x, int y, const Tk2SightContext *c, Tk2SightResult *r) {
    if (r) {
        r->x = x;
        r->y = y;
        r->blocker = TK2_CREATURE_LINK_NONE;
    }
    // All four callbacks are required even where the tile alone would decide. Without them the
    // square counts as one that lets sight through.
    if (!c || !c->tile || !c->first_link || !c->next_link || !c->record) {
        missing(r);
        return 0;
    }
    const int v = c->tile(c->user, x, y);
    if (r) r->tile = v;
    // Below 32 the type bits are all clear, so this is type 0. A negative tile value also lands
    // here and counts as a wall.
    if (v < 32) {
        if (r) r->wall = 1;
        return 1;
    }
    const int type = square_type(v);
    // Only states 3 and 4 in the low three bits can stop sight, for example 0x93 or 0x94. A door
    // in another state is treated like open floor and goes on to the chain test.
    if (type == 4 && ((v & 7) == 3 || (v & 7) == 4)) {
        if (r) r->door = 1;
        // Without the door callbacks the door is taken as one that stops
        // sight.
        int attribute = 0;
        if (c->door_record && c->door_type && c->door_attribute) {
            const int door = c->door_record(c->user, x, y);
            // A negative door record leaves the attribute at 0, which blocks just as missing
            // callbacks do.
            if (door >= 0) attribute = c->door_attribute(c->user, c->door_type(c->user, (uint16_t)door));
        }
        if (r) r->door_attribute = attribute;
        if (attribute == 0) return 1;
        // A non-zero attribute is not enough: door_pass must agree for this square, and a null
        // door_pass counts as a refusal. A door that passes both tests can still hide a creature
        // or cloud, so the code goes on to the chain.
        const int pass = c->door_pass ? c->door_pass(c->user, x, y) : 0;
        if (r) r->door_pass = pass;
        if (pass == 0) return 1;
    } else if (type == 6 && !(v & 4)) {
        // Bit 2 opens a square of type 6: 0xC0 blocks here, while 0xC4 goes on to the chain test.
        if (r) r->trick_wall = 1;
        return 1;
    }
    // Bit 4 says the square has a list of records. When it is clear the answer is known without
    // calling first_link.
    if (!(v & 0x10)) return 0;
    int first = c->first_link(c->user, x, y);
    uint16_t link = first < 0 ? TK2_CREATURE_LINK_END : (uint16_t)first;
    // The bound ends a chain that loops back on itself. Both 0xFFFE and 0xFFFF fail the link test
    // and stop the walk.
    for (int n = 0; n < TK2_CREATURE_CHAIN_BOUND && link < TK2_CREATURE_LINK_END; ++n) {
        if (r) ++r->links;
        const int db = tk2_creature_link_database(link);
        if (db == 4 && c->creature_search && c->creature_attribute) {
            // The search goes by square and not by this link, so the record it finds, which
            // becomes the blocker, may be another one than the link being visited.
            const int found = c->creature_search(c->user, x, y, 255);
            if (found >= 0) {
                const int a = c->creature_attribute(c->user, (uint16_t)found);
                if (r) r->attribute = a;
                // Bit 0 chooses which bit lets sight pass: 0x80 when it is set, 0x20 when it is
                // clear. So 0x81 and 0x20 are seen through, while 0x80 and 0x21 block.
                if ((a & 1) ? !(a & 0x80) : !(a & 0x20)) {
                    if (r) {
                        r->creature = 1;
                        r->blocker = (uint16_t)found;
                    }
                    return 1;
                }
            }
        } else if (db == 15) {
            int size = 0;
            const uint8_t *rec = c->record(c->user, link, &size);
            // The top bit of byte 2 is masked off, so both 0x0E and 0x8E match 14. A null or short
            // record is passed over and the walk continues.
            if (rec && size >= 4 && (rec[2] & 0x7F) == 14) {
                if (r) {
                    r->cloud = 1;
                    r->blocker = link;
                }
                return 1;
            }
        }
        link = next_of(c->next_link, c->user, link);
    }
    return 0;
}

template <class R, class T> T finish(R *r, T answer) { return tk2_creature_result_end(r, answer); }

}  // namespace

// Runs the shared square test and adds its answer to the result. A missing context gives 0, the
// same number as a clear square, so a caller that must tell them apart has to look at the missing
// mark.
int tk2_v1_wmproject_1baad(int x, int y, const Tk2SightContext *context, Tk2SightResult *result) {
    begin_result(result);
    const int b = blocks(x, y, context, result);
    if (result) result->blocks = (uint8_t)b;
    return finish(result, b);
}

// The sight test with the party counted as a blocker. A null target ends the call with 0 before
// the square is looked at.
int tk2_v1_wmproject_1bc29(int x, int y, const Tk2SightTarget *target,
                           const Tk2SightContext *context, Tk2SightResult *result) {
    begin_result(result);
    if (!target) {
        missing(result);
        return finish(result, 0);
    }
    // The party's square is settled before the context is used, so this answer needs no callbacks.
    // The map must match too: equal coordinates on another map fall through to the ordinary test.
    if (target->current_map == target->party_map && x == target->party_x && y == target->party_y) {
        if (result) {
            result->x = x;
            result->y = y;
            result->party = 1;
            result->blocks = 1;
            result->blocker = TK2_CREATURE_LINK_NONE;
        }
        return finish(result, 1);
    }
    const int b = blocks(x, y, context, result);
    if (result) result->blocks = (uint8_t)b;
    return finish(result, b);
}

// Takes its parameters in the order in which the line walk below calls its cell callback, so the
// two can be joined with a Tk2SightContext as the walk's context. The cast is unchecked: any other
// type behind the pointer would be misread.
int tk2_v1_wmproject_0891_los_cell_fn(void *context, int x, int y) {
    return blocks(x, y, static_cast<const Tk2SightContext *>(context), nullptr);
}

// A narrower test that judges the tile and its door alone: records on the square are not looked
// at, so creatures and clouds do not count. That is why tile is the one callback it insists on.
int tk2_v1_wmproject_1ba1b(int x, int y, const Tk2SightContext *c, Tk2SightResult *r) {
    begin_result(r);
    if (r) {
        r->x = x;
        r->y = y;
        r->blocker = TK2_CREATURE_LINK_NONE;
    }
    if (!c || !c->tile) {
        missing(r);
        return finish(r, 0);
    }
    const int v = c->tile(c->user, x, y);
    if (r) r->tile = v;
    const int type = square_type(v);
    int opaque = 0;
    // Type 7 is opaque here, for example 0xE0, whereas blocks has no rule for it and goes on to
    // the chain.
    if (v < 32 || type == 7) {
        opaque = 1;
        if (r) r->wall = 1;
    } else if (type == 6) {
        // The trick_wall field follows the answer, so an open one, with bit 2 set, reports 0 in
        // both.
        opaque = !(v & 4);
        if (r) r->trick_wall = (uint8_t)opaque;
    } else if (type == 4 && (v & 7) == 4) {
        // Only door state 4 reaches this branch; state 3 counts as see-through here, unlike in
        // blocks. A non-zero attribute is enough, with no door_pass question, and an unknown
        // attribute stays 0 and makes the door opaque.
        int attribute = 0;
        if (c->door_record && c->door_type && c->door_attribute) {
            const int door = c->door_record(c->user, x, y);
            if (door >= 0) attribute = c->door_attribute(c->user, c->door_type(c->user, (uint16_t)door));
        }
        if (r) {
            r->door = 1;
            r->door_attribute = attribute;
        }
        opaque = attribute == 0;
    }
    if (r) r->blocks = (uint8_t)opaque;
    return finish(r, opaque);
}

namespace {

// The slope of (x, y) seen from A, times 64, measured along the line's
// longer axis; 128 when the divisor is 0.
int32_t slope_from(int x, int y, int ax, int ay, bool steep) {
    const int32_t num = steep ? x - ax : y - ay;
    const int32_t den = steep ? y - ay : x - ax;
    // The division drops the fraction: 1 over 3 gives 64 / 3 = 21. The line's own slope lies
    // between -64 and 64, so the 128 for a zero divisor is at least 64 away from it and makes that
    // candidate a poor choice.
    return den == 0 ? 128 : num * 64 / den;
}

}  // namespace

// Walks from B towards A and returns the distance between them along both axes, or 0 when the way
// is blocked. A non-zero answer from cell means blocked. B itself is not tested, and A is tested
// only on an exact diagonal, because other walks end one square short of it.
int tk2_v1_wmproject_19f0_0207(int ax, int ay, int bx, int by, Tk2CreatureCellFn cell,
                               void *context, Tk2LineWalkResult *r) {
    begin_result(r);
    if (r) {
        r->ax = ax, r->ay = ay, r->bx = bx, r->by = by;
        r->x = bx, r->y = by;
    }
    const int32_t dx = (int16_t)(bx - ax), dy = (int16_t)(by - ay);
    const int32_t adx = std::abs(dx), ady = std::abs(dy);
    // The same square or a direct neighbour has nothing in between, so the answer is 1 without a
    // call to cell, which may even be null here.
    if (adx + ady <= 1) {
        if (r) r->distance = 1;
        return finish(r, 1);
    }
    if (!cell) {
        missing(r);
        return finish(r, 0);
    }
    const bool steep = adx < ady;
    // The longer axis is at least 1 because the two differences add up to 2 or more. With A at (0,
    // 0) and B at (4, 2), m is 2 * 64 / 4 = 32.
    const int32_t m = steep ? dx * 64 / dy : dy * 64 / dx;  // the divisor is not 0 here
    // The signs are opposite to dx and dy because the walk starts at B and closes in on A.
    const int sx = dx <= 0 ? 1 : -1, sy = dy <= 0 ? 1 : -1;
    if (r) r->slope = m;
    int x = bx, y = by;
    // Every step moves one square nearer A on one axis (two on a diagonal),
    // so a clear line ends within this many; a walk past it has overshot A.
    const int32_t bound = adx + ady;
    int32_t steps = 0;
    bool blocked = false;
    for (;;) {
        if (++steps > bound) {
            blocked = true;
            if (r) r->overshot = 1;
            break;
        }
        if (adx == ady) {
            // A diagonal step squeezes between two corner squares and fails only when both are
            // blocked; one open corner is enough. The square it lands on is then tested on its
            // own.
            if (cell(context, x + sx, y) && cell(context, x, y + sy)) {
                blocked = true;
                break;
            }
            x += sx;
            y += sy;
            if (cell(context, x, y)) {
                blocked = true;
                break;
            }
        } else {
            // Both possible steps are rated by how far their slope from A strays from m. From (4,
            // 2) with m = 32, the x step to (3, 2) gives 42, an error of 10, and the y step to (4,
            // 1) gives 16, an error of 16, so x is taken.
            const int32_t cx = slope_from(x + sx, y, ax, ay, steep);
            const int32_t cy = slope_from(x, y + sy, ax, ay, steep);
            const int32_t ex = std::abs(cx - m), ey = std::abs(cy - m);
            const bool tie = ex == ey;
            const bool step_y = ey <= ex;  // the y step on a tie
            if (tie && r) ++r->ties;
            int nx = step_y ? x : x + sx, ny = step_y ? y + sy : y;
            if (cell(context, nx, ny)) {
                // Without a tie the better step is the only one tried, so a blocked square ends
                // the walk. On a tie the other step is equally good and gets its chance: at (2, 1)
                // in the example above, (2, 0) is tried first and then (1, 1).
                if (!tie) {
                    blocked = true;
                    break;
                }
                nx = step_y ? x + sx : x;
                ny = step_y ? y : y + sy;
                if (cell(context, nx, ny)) {
                    blocked = true;
                    break;
                }
            }
            x = nx;
            y = ny;
        }
        // On A or directly beside it counts as arrived. An exact diagonal goes from one square off
        // on both axes straight onto A.
        if (std::abs(x - ax) + std::abs(y - ay) <= 1) break;
    }
    if (r) {
        r->steps = steps;
        r->x = x;
        r->y = y;
        r->blocked = blocked;
    }
    // The distance covers the whole line from A to B and not the number of steps: the example
    // gives 4 + 2 = 6 after 5 steps.
    const int distance = blocked ? 0 : std::abs(ax - bx) + std::abs(ay - by);
    if (r) r->distance = distance;
    return finish(r, distance);
}

// Selects the square that the cursor functions below work on. In the cursors, 0xFFFF means not
// read yet and 0xFFFE means nothing there; any lower value is a real link.
int tk2_v1_wmproject_19f0_045a(int x, int y, Tk2SquareScan *s, Tk2CreatureSquareFn tile,
                               void *user, Tk2SquareScanResult *r) {
    begin_result(r);
    if (r) r->x = x, r->y = y;
    if (!s) {
        missing(r);
        return finish(r, 0);
    }
    if (r) r->map = s->map;
    // A repeated question about the same square and map keeps the cursors already found. By then
    // first_record may hold a real link, so a kept answer can differ from the one given when the
    // square was first selected.
    if (s->cached && s->x == x && s->y == y && s->square_map == s->map) {
        if (r) {
            r->kept = 1;
            r->answer = s->first_record;
        }
        return finish(r, s->first_record);
    }
    // This check stands before the first write, so a missing callback leaves the former square and
    // its cursors intact.
    if (!tile) {
        missing(r);
        return finish(r, 0);
    }
    s->cached = 1;
    s->x = (int16_t)x;
    s->y = (int16_t)y;
    s->square_map = s->map;
    s->tile = (int16_t)tile(user, x, y);
    // Without bit 4 the square has no list, so all three cursors start as finished and later calls
    // need not read the chain. A negative tile is treated the same way.
    const uint16_t start = (s->tile >= 0 && (s->tile & 0x10)) ? TK2_CREATURE_LINK_NONE : TK2_CREATURE_LINK_END;
    s->first_record = s->first_object = s->first_creature = start;
    s->counter = 0;
    s->value = -1;
    s->flag = 1;
    if (r) r->answer = start;
    return finish(r, start);
}

namespace {

// Follows the chain from `link` to the first link the test accepts; 0xFFFE
// at the end, at a negative next link or after 256 links.
template <class Test>
uint16_t find_in_chain(uint16_t link, Tk2CreatureNextLinkFn next, void *user, Test test,
                       Tk2SquareScanResult *r) {
    for (int n = 0; link < TK2_CREATURE_LINK_END; ++n) {
        if (n >= TK2_CREATURE_CHAIN_BOUND) {
            if (r) r->truncated = 1;
            return TK2_CREATURE_LINK_END;
        }
        if (r) ++r->links;
        // The link passed in is tested before the walk moves on, so it can be the answer itself.
        // The creature search relies on this when it starts from the first object.
        if (test(link)) return link;
        link = next_of(next, user, link);
    }
    return TK2_CREATURE_LINK_END;
}

// The first-object cursor, 0xFFFF when it is not known and cannot be read.
uint16_t first_object(Tk2SquareScan *s, Tk2CreatureSquareFn first, Tk2CreatureNextLinkFn next,
                      void *user, Tk2SquareScanResult *r) {
    // A stored 0xFFFE is returned here as well, so an empty square is not searched again.
    if (s->first_object != TK2_CREATURE_LINK_NONE) return s->first_object;
    if (!first || !next) {
        missing(r);
        return TK2_CREATURE_LINK_NONE;
    }
    // The coordinates come from the scan and not from the caller, so the square must have been
    // selected beforehand.
    if (s->first_record == TK2_CREATURE_LINK_NONE) {
        const int f = first(user, s->x, s->y);
        s->first_record = f < 0 ? TK2_CREATURE_LINK_END : (uint16_t)f;
        // A square whose list names no record has none: the cursor must not
        // read as "not yet read" again.
        if (s->first_record == TK2_CREATURE_LINK_NONE) s->first_record = TK2_CREATURE_LINK_END;
    }
    // The mask covers the upper two bits of the database number in bits 10 to 13, so it accepts
    // databases 4 to 15: 0x0C00 is database 3 and fails, 0x1000 is database 4 and passes.
    s->first_object = find_in_chain(
        s->first_record, next, user, [](uint16_t l) { return (l & 0x3000) != 0; }, r);
    return s->first_object;
}

}  // namespace

uint16_t tk2_v1_wmproject_19f0_04bf(Tk2SquareScan *s, Tk2CreatureSquareFn first,
                                    Tk2CreatureNextLinkFn next, void *user,
                                    Tk2SquareScanResult *r) {
    begin_result(r);
    if (!s) {
        missing(r);
        if (r) r->answer = TK2_CREATURE_LINK_NONE;
        return finish(r, TK2_CREATURE_LINK_NONE);
    }
    if (r) r->x = s->x, r->y = s->y, r->map = s->square_map;
    const uint16_t answer = first_object(s, first, next, user, r);
    if (r) r->answer = answer;
    return finish(r, answer);
}

// Finds the first link of database 4 and remembers it. It builds on the first-object cursor, which
// loses nothing because the object test also accepts database 4, and saves walking the links
// before it twice.
uint16_t tk2_v1_wmproject_19f0_050f(Tk2SquareScan *s, Tk2CreatureSquareFn first,
                                    Tk2CreatureNextLinkFn next, void *user,
                                    Tk2SquareScanResult *r) {
    begin_result(r);
    if (!s) {
        missing(r);
        if (r) r->answer = TK2_CREATURE_LINK_NONE;
        return finish(r, TK2_CREATURE_LINK_NONE);
    }
    if (r) r->x = s->x, r->y = s->y, r->map = s->square_map;
    uint16_t answer = s->first_creature;
    if (answer == TK2_CREATURE_LINK_NONE) {
        const uint16_t object = first_object(s, first, next, user, r);
        // An unknown object leaves the creature cursor unread, so a later call with callbacks can
        // still fill it. An object cursor of 0xFFFE passes through and is stored as no creature.
        if (object != TK2_CREATURE_LINK_NONE) {
            s->first_creature = find_in_chain(
                object, next, user, [](uint16_t l) { return tk2_creature_link_database(l) == 4; },
                r);
            answer = s->first_creature;
        }
    }
    if (r) r->answer = answer;
    return finish(r, answer);
}

// Hands the question to the callback and reduces the answer to 0 or 1, keeping the raw number in
// values[2].
int tk2_v1_wmproject_19f0_0547(int x, int y, Tk2CreatureSquareFn test, void *user,
                               Tk2CreatureEcho *r) {
    begin_result(r);
    if (r) r->values[0] = x, r->values[1] = y;
    if (!test) {
        missing(r);
        return finish(r, 0);
    }
    const int answer = test(user, x, y);
    if (r) r->values[2] = answer;
    return finish(r, answer != 0);
}

int tk2_v1_wmproject_19f0_1511(int value, int (*test)(void *user, int value, int code), void *user,
                               Tk2CreatureEcho *r) {
    begin_result(r);
    if (r) r->values[0] = value;
    if (!test) {
        missing(r);
        return finish(r, 0);
    }
    const int answer = test(user, value, 9);
    if (r) r->values[1] = answer;
    return finish(r, answer != 0);
}

int tk2_v1_wmproject_1c9a_0598(uint32_t value, Tk2CreatureEcho *r) {
    begin_result(r);
    int n = 0;
    // Each round clears the lowest set bit, so the rounds count the bits: 1011 becomes 1010, 1000
    // and 0, which gives 3. A value of 0 gives 0.
    for (uint32_t v = value; v; v &= v - 1) ++n;
    if (r) r->values[0] = (int32_t)value, r->values[1] = n;
    return finish(r, n);
}

// Plans one quarter turn towards the wanted direction and returns 1 when a turn is needed. Facing
// the opposite way takes two calls, with the word updated in between.
int tk2_v1_wmproject_19f0_0559(int wanted, uint16_t word, uint32_t *seed, Tk2TurnCommand *command,
                               Tk2TurnResult *r) {
    begin_result(r);
    const int a = wanted & 3, f = (word >> 8) & 3;
    if (r) r->wanted = wanted, r->facing = f;
    if (!command) {
        missing(r);
        return finish(r, 0);
    }
    // The XOR is 0 for the same direction, 2 for the opposite one, and 1 or 3 for a neighbour, so
    // facing 1 and wanted 3 give 2.
    const int k = f ^ a;
    if (k == 0) {
        *command = {0, (uint8_t)f, -2};
        if (r) r->new_facing = (uint8_t)f;
        return finish(r, 0);
    }
    bool right;
    if (k == 2) {
        if (r) r->away = 1;
        // Without a seed no side can be drawn, so the call ends with 0 before *command is written.
        if (!seed) return finish(r, 0);
        // The random bit is bit 8 of the advanced seed: bit 0 of the drawn
        // value.
        const int bit = (int)(tk2_v1_wmproject_rand(seed) & 1u);
        if (r) r->random_bit = (uint8_t)bit;
        right = bit != 0;
    } else {
        // A right turn is due when the facing is one before the wanted direction: wanted 2 gives
        // (2 + 3) & 3 = 1, so facing 1 turns right.
        right = f == ((a + 3) & 3);
    }
    // Adding 3 is one step back modulo 4, so a left turn from 0 ends at 3 without going negative.
    const int facing = (f + (right ? 1 : 3)) & 3;
    *command = {(uint8_t)(right ? 7 : 6), (uint8_t)facing, -4};
    if (r) r->command = command->command, r->new_facing = (uint8_t)facing;
    return finish(r, 1);
}

namespace {
// Directions run up, right, down, left with y growing downwards, so i ^ 2 is the opposite of i.
constexpr int kDx[4] = {0, 1, 0, -1}, kDy[4] = {-1, 0, 1, 0};
}

// Looks up to three squares along each direction for an accepted record of database 14 that is
// heading for (x, y). The first hit ends the search, so a lower direction wins over a higher one
// and a nearer square over a farther one.
int tk2_v1_wmproject_19f0_13aa(int x, int y, const Tk2MissileWatch *w, Tk2MissileWatchResult *r) {
    begin_result(r);
    if (r) r->x = x, r->y = y;
    const Tk2SightContext *s = w ? w->sight : nullptr;
    if (!w || !s || !s->first_link || !s->next_link || !s->record || !w->missile_direction ||
        !w->accept) {
        missing(r);
        return finish(r, 0);
    }
    const int facing = (w->creature_word >> 8) & 3;
    for (int i = 0; i < 4; ++i) {
        bool look = true;
        if (!(w->flags[0] & 4)) {
            // The 0x80 bit drops all four ways, the other flag just the one behind the creature.
            // Bit 2 of flags[0] overrules both.
            if ((w->flags[1] & 0x80) || ((w->flags[2] & 4) && i == (facing ^ 2))) look = false;
            // One chance in eight to look a skipped way all the same: bits
            // 8-10 of the advanced seed all clear.
            if (!look && w->seed && (tk2_v1_wmproject_rand(w->seed) & 7u) == 0) look = true;
        }
        if (!look) {
            // One bit for each way left out: skipping 1 and 3 gives 0x0A.
            if (r) r->skipped |= (uint8_t)(1u << i);
            continue;
        }
        int cx = x, cy = y;
        for (int k = 1; k <= 3; ++k) {
            cx += kDx[i];
            cy += kDy[i];
            if (cx < 0 || cy < 0 || cx >= w->width || cy >= w->height) break;
            const int first = s->first_link(s->user, cx, cy);
            uint16_t link = first < 0 ? TK2_CREATURE_LINK_END : (uint16_t)first;
            for (int n = 0; n < TK2_CREATURE_CHAIN_BOUND && link < TK2_CREATURE_LINK_END; ++n) {
                if (r) ++r->links;
                if (tk2_creature_link_database(link) == 14) {
                    int size = 0;
                    const uint8_t *rec = s->record(s->user, link, &size);
                    // An XOR of 2 means the missile flies opposite to the way being looked, and so
                    // towards the creature: looking along 1, it must fly along 3. The size is
                    // checked before bytes 2 and 3 are read below.
                    if (rec && size > 7 && (w->missile_direction(w->user, link) ^ i) == 2 &&
                        w->accept(w->user, link)) {
                        if (r) {
                            r->found = 1;
                            r->direction = (uint8_t)i;
                            r->distance = (uint8_t)k;
                            r->missile = link;
                            r->carried = gk_le16(rec + 2);
                        }
                        return finish(r, 1);
                    }
                }
                link = next_of(s->next_link, s->user, link);
            }
            // The chain was searched first, so a missile on a blocking square is still noticed;
            // the block hides just the squares behind it. The square at own_x, own_y does not end
            // the look.
            const bool own = cx == w->own_x && cy == w->own_y;
            if (!own && blocks(cx, cy, s, nullptr)) break;
        }
    }
    return finish(r, 0);
}

namespace {

// Bit 3 must be set and bit 0 clear: 0x48 passes and 0x49 does not.
bool open_real_pit(int u) { return u >= 0 && square_type(u) == 2 && (u & 9) == 8; }

// A walkable square through which a level can be left.
bool passage_square(int u) {
    return u >= 32 && (u & 2) && square_type(u) != 4 && square_type(u) != 7;
}

}  // namespace

// Finds the level reached from *x, *y with direction -1 for up or 1 for down, and the flags say
// which ways may be used. The coordinates change only on success; otherwise *target is -1 and they
// stay as they were.
int tk2_v1_wmproject_query_19f0_124b(int *x, int *y, int map, int direction, int flags,
                                     const Tk2TransitionOps *o, int32_t *target,
                                     Tk2TransitionResult *r) {
    begin_result(r);
    if (target) *target = -1;
    if (r) {
        r->map = map, r->direction = direction, r->flags = flags;
        r->target = -1;
        if (x && y) r->x = *x, r->y = *y;
    }
    if (!x || !y || !o || !o->tile || !o->other_level) {
        missing(r);
        return finish(r, 0);
    }
    const int u = o->tile(o->user, map, *x, *y);
    if (r) r->tile = u;
    // other_level works on copies, so a way that is refused afterwards, such as a climb without a
    // pit, leaves the caller's position alone.
    int tx = *x, ty = *y, to = -1;
    const int type = u >= 0 ? square_type(u) : 0;
    if (u >= 0 && type == 3) {
        if (r) r->stairs = 1;
        // Bit 2 tells the way of the stairs, and a request in the other direction finds nothing:
        // 0x64 leads up, 0x60 down.
        const bool up = (u & 4) != 0;
        if ((flags & 0x100) && ((direction == -1 && up) || (direction == 1 && !up)))
            to = o->other_level(o->user, map, direction, &tx, &ty);
    } else if (type == 2 && direction == 1 && (flags & 0x08) && open_real_pit(u)) {
        if (r) r->pit = 1;
        to = o->other_level(o->user, map, direction, &tx, &ty);
    } else if (passage_square(u)) {
        // A passage is tried before a climb, so a square that has one does not fall back on
        // climbing even when other_level then fails.
        if ((flags & 0x100) && o->passage && o->passage(o->user, map, *x, *y, direction) >= 0) {
            if (r) r->passage = 1;
            to = o->other_level(o->user, map, direction, &tx, &ty);
        } else if (direction == -1 && (flags & 0x10)) {
            // A climb: only through an open real pit in the ceiling.
            if (r) r->climb = 1;
            to = o->other_level(o->user, map, -1, &tx, &ty);
            // The level above exists, but the climb counts only if the square arrived at there is
            // an open pit.
            if (to >= 0 && !open_real_pit(o->tile(o->user, to, tx, ty))) to = -1;
        }
    }
    if (to < 0) to = -1;
    if (target) *target = to;
    if (to >= 0) *x = tx, *y = ty;
    if (r) r->target = to, r->to_x = *x, r->to_y = *y;
    return finish(r, to >= 0);
}

// Looks up both neighbouring levels at once. It returns 1 whenever the callbacks are there, so the
// caller has to read -1 in above or below to learn that a way is missing.
int tk2_v1_wmproject_query_29ee_18eb(int x, int y, int map, const Tk2TransitionOps *o,
                                     int32_t *above, int32_t *below, Tk2LevelPairResult *r) {
    begin_result(r);
    if (above) *above = -1;
    if (below) *below = -1;
    if (r) {
        r->map = map, r->x = x, r->y = y;
        r->above = r->below = -1;
    }
    if (!o || !o->tile || !o->other_level) {
        missing(r);
        return finish(r, 0);
    }
    int ux = x, uy = y;
    int32_t up = -1;
    // 0x110 allows stairs and passages (0x100) as well as a climb (0x10). Without an upper level
    // ux and uy keep the start position.
    tk2_v1_wmproject_query_19f0_124b(&ux, &uy, map, -1, 0x110, o, &up, nullptr);
    const int u = o->tile(o->user, map, x, y);
    const bool stairs_down = u >= 0 && square_type(u) == 3 && !(u & 4);
    int dx = x, dy = y, down = -1;
    if (stairs_down || open_real_pit(u) ||
        (passage_square(u) && o->passage && o->passage(o->user, map, x, y, 1) >= 0)) {
        down = o->other_level(o->user, map, 1, &dx, &dy);
        // The coordinates are put back because other_level was given pointers to them and may have
        // written before it failed.
        if (down < 0) down = -1, dx = x, dy = y;
    }
    if (above) *above = up;
    if (below) *below = down;
    if (r) {
        r->above = up, r->above_x = ux, r->above_y = uy;
        r->below = down, r->below_x = dx, r->below_y = dy;
    }
    return finish(r, 1);
}

int tk2_v1_wmproject_is_creature_allowed_on_level(uint16_t creature, int map,
                                                  const Tk2AllowedOps *o, Tk2AllowedResult *r) {
    begin_result(r);
    if (r) r->map = map;
    if (!o || !o->attribute || !o->type || !o->allowed_list) {
        missing(r);
        return finish(r, 0);
    }
    const int a = o->attribute(o->user, creature);
    if (r) r->attribute = a;
    // This attribute bit allows every level, so neither the type nor the map's list is asked for.
    if (a & 0x4000) {
        if (r) r->everywhere = 1, r->allowed = 1;
        return finish(r, 1);
    }
    int type = o->type(o->user, creature);
    // An unknown type is looked up as 255, so it is allowed only where the list itself holds 255.
    if (type < 0) type = 255;
    int length = 0;
    const uint8_t *list = o->allowed_list(o->user, map, &length);
    if (r) r->type = type, r->length = length;
    int position = 0;
    if (list)
        for (int i = 0; i < length; ++i)
            if (list[i] == type) {
                // Positions count from 1, which leaves 0 to mean not in the list. A null list also
                // ends at 0.
                position = i + 1;
                break;
            }
    if (r) r->position = position, r->allowed = position > 0;
    return finish(r, position > 0);
}

// Turns a value into an index and the index into a word. A negative index still returns 1 with
// *out at 0, and values[1] then keeps that index to show why.
int tk2_v1_wmproject_query_0cee_319e(int value, const Tk2GdatWordOps *o, uint16_t *out,
                                     Tk2CreatureEcho *r) {
    begin_result(r);
    if (r) r->values[0] = value;
    if (out) *out = 0;
    if (!o || !o->index || !o->word || !out) {
        missing(r);
        return finish(r, 0);
    }
    const int i = o->index(o->user, value);
    *out = i < 0 ? 0 : (uint16_t)o->word(o->user, 9, i, 11, 11);
    if (r) r->values[1] = i, r->values[2] = *out;
    return finish(r, 1);
}
