/*
 * Decides whether a creature may strike, work a door, use a wall switch or take an object, and on
 * request writes the command for it. The deciders share one shape: check the context, place the
 * target, narrow an ability mask by distance and records, then, when bit 7 of the action is set,
 * fill the command and word. A needed turn is written in place of the action and still counts as
 * success. Random choices advance the seed the context points to, so the order of draws is part of
 * the outcome. The last two functions work without a context, on a creature word and an animation
 * word.
 */
#include "tk2/unwired/tk2_unwired_creature_decisions.h"

#include <cstdlib>

#include "shared/core/gk_bytes.h"
#include "tk2/unwired/tk2_port_random.h"
#include "tk2/unwired/tk2_unwired_map_queries.h"

namespace {

// Each public function calls begin on entry and leaves through finish, on failure as well, so the
// result is closed on every path. missing marks the exits taken because a needed pointer or
// callback is absent.
template <class R> R *begin(R *r) { return tk2_creature_result_begin(r); }
template <class R> void missing(R *r) { tk2_creature_result_missing(r); }
template <class R, class T> T finish(R *r, T answer) { return tk2_creature_result_end(r, answer); }

// Directions run 0 for y-1, 1 for x+1, 2 for y+1 and 3 for x-1. The rest of the code relies on
// this order: d ^ 2 is the opposite direction (1 gives 3) and (d + 3) & 3 is the one before.
constexpr int kDx[4] = {0, 1, 0, -1}, kDy[4] = {-1, 0, 1, 0};

using Ctx = Tk2DecisionContext;

// The reason is kept only when a result is given; the answer is 0 either way, so callers can
// return this call directly.
int fail(Tk2DecisionResult *r, int32_t why) {
    if (r) r->failed = why;
    return finish(r, 0);
}

// The random bit: bit 8 of the advanced seed (bit 0 of the drawn value).
int random_bit(uint32_t *seed) { return (int)(tk2_v1_wmproject_rand(seed) & 1u); }
// Three chances in four: bits 8-9 of the advanced seed not both clear.
bool three_in_four(uint32_t *seed) { return (tk2_v1_wmproject_rand(seed) & 3u) != 0; }

// Bits 0-4 hold x, bits 5-9 y and bits 10-15 the map, so x 3, y 2, map 1 gives 3 + 64 + 1024 =
// 1091. Larger values are cut to their field rather than refused.
uint16_t packed(int x, int y, int map) {
    return (uint16_t)((x & 31) | (y & 31) << 5 | (map & 63) << 10);
}

bool inside(const Ctx *c, int x, int y) {
    return x >= 0 && y >= 0 && x < c->width && y < c->height;
}

// Places the target: (e, f), or the neighbour in direction g for e = -1.
// It must lie inside the map and on the creature's row or column.
bool place(const Ctx *c, int e, int f, int g, int *tx, int *ty, Tk2DecisionResult *r) {
    // With e = -1 the value of f is ignored and g must be 0 to 3; a bad g returns before tx and ty
    // are written.
    if (e == -1) {
        if (g < 0 || g > 3) return false;
        e = c->x + kDx[g];
        f = c->y + kDy[g];
    }
    *tx = e;
    *ty = f;
    // The square is recorded before it is tested, so a refused target can still be read from the
    // result.
    if (r) r->tx = e, r->ty = f;
    return inside(c, e, f) && (e == c->x || f == c->y);
}

// Bits 5-7 of the answer are compared as the square's type and bit 4 tells whether its records
// matter. Since -1 has all bits set, test the sign before reading any bit.
int tile(const Ctx *c, int x, int y) {
    return c->sight && c->sight->tile ? c->sight->tile(c->sight->user, x, y) : -1;
}

// This is the same cell test that is handed to the line check, so single squares and whole lines
// are judged alike. The cast is there because that function takes a non-const context.
bool blocks(const Ctx *c, int x, int y) {
    return tk2_v1_wmproject_0891_los_cell_fn(const_cast<Tk2SightContext *>(c->sight), x, y) != 0;
}

// The direction from the creature towards an aligned square other than its
// own.
int direction_to(const Ctx *c, int tx, int ty) {
    // On an aligned square only one of the two differences is non-zero, so testing x first loses
    // nothing. The creature's own square comes out as 0.
    if (tx > c->x) return 1;
    if (tx < c->x) return 3;
    return ty > c->y ? 2 : 0;
}

// The records of a square from its first link, at most 256 and stopping at
// a negative next link.
template <class Visit> void each_link(const Ctx *c, int x, int y, Visit visit) {
    // visit returns true to stop the walk early. The count bound is what ends a chain that links
    // back into itself.
    const Tk2SightContext *s = c->sight;
    const int first = s->first_link(s->user, x, y);
    uint16_t link = first < 0 ? TK2_CREATURE_LINK_END : (uint16_t)first;
    for (int n = 0; n < TK2_CREATURE_CHAIN_BOUND && link < TK2_CREATURE_LINK_END; ++n) {
        if (visit(link)) return;
        const int v = s->next_link(s->user, link);
        link = v < 0 ? TK2_CREATURE_LINK_END : (uint16_t)v;
    }
}

// Must pass before each_link or record is used, since those call the callbacks untested.
// door_record and creature_attribute are not covered here and are tested where they are used.
bool chains_ready(const Ctx *c) {
    return c && c->sight && c->sight->tile && c->sight->first_link && c->sight->next_link &&
           c->sight->record;
}

// Callers must check both the pointer and the size before reading a byte; the size starts at 0 in
// case the callback leaves it alone.
const uint8_t *record(const Ctx *c, uint16_t link, int *size) {
    *size = 0;
    return c->sight->record(c->sight->user, link, size);
}

// Writes a turn towards `direction` when the creature does not face it:
// true when the turn command was written (the decision then succeeds).
bool turn_first(const Ctx *c, int direction, Tk2CreatureCommand *cmd, int16_t *word,
                Tk2DecisionResult *r) {
    // Callers write target and kind before calling, because on true they return at once and the
    // command must already be complete. A result of false leaves cmd and word untouched.
    Tk2TurnCommand turn{};
    if (!tk2_v1_wmproject_19f0_0559(direction, c->creature_word, c->seed, &turn, nullptr)) return false;
    cmd->command = turn.command;
    cmd->direction = turn.facing;
    cmd->direction2 = turn.facing;
    *word = turn.result;
    if (r) r->turned = 1, r->commanded = 1;
    return true;
}

// n counts from 1: mask 10 (bits 1 and 3) with n = 2 gives bit 3. Fewer than n set bits give -1.
int nth_set_bit(uint32_t mask, int n) {
    for (int b = 0; b < 32; ++b)
        if ((mask >> b) & 1u)
            if (--n == 0) return b;
    return -1;
}

// v & (v - 1) clears the lowest set bit, so the loop runs once per set bit. The result is used as
// a divisor for random picks, so those callers must have a non-empty mask.
int popcount(uint32_t v) {
    int n = 0;
    for (; v; v &= v - 1) ++n;
    return n;
}

}  // namespace

// Answers whether the creature can act on the target, and when asked also picks how. u holds the
// abilities still possible: each step removes bits and the decision fails once none is left. Even
// the plain question can draw from the seed, in the item and remembered-door steps, so calling it
// once more changes later choices.
int tk2_v1_wmproject_19f0_0891(const Ctx *c, int action, int e, int f, int g,
                               Tk2CreatureCommand *cmd, int16_t *word, Tk2DecisionResult *r) {
    begin(r);
    if (r) r->action = action, r->item = -1, r->side = -1, r->direction = -1;
    // Bit 7 asks for the command; the low seven bits are the kind. Without bit 7, cmd and word may
    // be null, which the line search below makes use of.
    const bool asked = (action & 0x80) != 0;
    if (!chains_ready(c) || (asked && (!cmd || !word))) {
        missing(r);
        return finish(r, 0);
    }
    const int k = action & 0x7F;
    // Bits 0-11 are the abilities the command table knows; the others
    // choose nothing.
    uint32_t u = c->abilities & 0xFFFu;
    if (!c->seed || u == 0) return fail(r, TK2_DECISION_NO_ABILITY);
    int tx = 0, ty = 0;
    if (!place(c, e, f, g, &tx, &ty, r)) return fail(r, TK2_DECISION_BAD_TARGET);
    // The target shares the row or column, so this sum is the straight-line distance.
    const int L = std::abs(c->x - tx) + std::abs(c->y - ty);
    if (r) r->distance = L;
    // The square the party is looked for on: the target, or for the own
    // square the first neighbour the side test names.
    int px = tx, py = ty, found_side = -1;
    // On the own square only abilities 0-2 can serve, and a neighbour must pass the side test. The
    // first match in the order 0 to 3 wins; without a side_test callback none is found and the
    // decision is refused.
    if (L == 0) {
        u &= 7;
        for (int s = 0; s < 4 && c->side_test; ++s)
            if (c->side_test(c->user, c->x + kDx[s], c->y + kDy[s], s)) {
                found_side = s;
                break;
            }
        // Ranged abilities alone never strike the own square.
        if (u == 0) return fail(r, TK2_DECISION_NO_ABILITY);
        if (found_side < 0) return fail(r, TK2_DECISION_NO_SIDE);
        px = c->x + kDx[found_side];
        py = c->y + kDy[found_side];
        if (r) r->side = found_side;
    } else if (L >= 2) {
        // From two squares on, abilities 0-2 drop out and the range applies. At distance 1 all
        // twelve bits stay and the range is not looked at.
        u &= 0xFF8;
        if (u == 0 || L > c->range) return fail(r, TK2_DECISION_OUT_OF_RANGE);
    }
    const bool party_there = c->map == c->party_map && px == c->party_x && py == c->party_y;
    // Kinds 0 and 1 need the party on the looked-for square, which for the own square is the
    // neighbour found above. Higher kinds skip this test.
    if (k <= 1 && !party_there) return fail(r, TK2_DECISION_NOT_THE_PARTY);
    if (k == 2) {
        Tk2SquareScan own{};
        // The context's scan is preferred, so after this step it describes the target square and
        // no longer what the caller last scanned. The local one serves when the context has none.
        Tk2SquareScan *scan = c->scan ? c->scan : &own;
        tk2_v1_wmproject_19f0_045a(tx, ty, scan, c->sight->tile, c->sight->user, nullptr);
        if (tk2_v1_wmproject_19f0_050f(scan, c->sight->first_link, c->sight->next_link,
                                       c->sight->user, nullptr) >= TK2_CREATURE_LINK_END)
            return fail(r, TK2_DECISION_NO_CREATURE);
    }
    // Squares at distance 0 or 1 have nothing between them, so the line is traced only from 2 on.
    if (L >= 2 && !tk2_v1_wmproject_19f0_0207(c->x, c->y, tx, ty, tk2_v1_wmproject_0891_los_cell_fn,
                                              const_cast<Tk2SightContext *>(c->sight), nullptr))
        return fail(r, TK2_DECISION_LINE_BLOCKED);
    int item = -1;
    // Ability 2 needs an item among four candidates, one of whose two sub-values must pass the
    // check. Without the candidate or check callback nothing qualifies and the bit is dropped.
    if (u & 4) {
        bool have = false;
        for (int i = 0; i < 4 && c->candidate && c->check; ++i) {
            uint16_t sub[2] = {0xFFFF, 0xFFFF};
            int value = -1;
            if (!c->candidate(c->user, c->x, c->y, i, sub, &value)) continue;
            if (!c->check(c->user, sub[1], 11) && !c->check(c->user, sub[0], 11)) continue;
            // The first fit is taken without a draw and each later one replaces it on a coin toss.
            // With three fits and even draws the chances are 1/4, 1/4 and 1/2, and two bits are
            // drawn.
            if (!have || random_bit(c->seed)) item = value;
            have = true;
        }
        // Losing ability 2 is fatal only when it was the last one; otherwise the decision goes on
        // with item at -1.
        if (!have) {
            u &= ~4u;
            if (u == 0) return fail(r, TK2_DECISION_NO_ITEM);
        }
        if (r) r->item = item;
    }
    // With flag 2 set, a record of database 15 whose low seven type bits are 14 on the target
    // square rules out abilities 3 and up. From distance 2 those were the only ones left, so there
    // it means refusal.
    if (c->flags & 2) {
        bool cloud = false;
        each_link(c, tx, ty, [&](uint16_t link) {
            if (tk2_creature_link_database(link) != 15) return false;
            int size = 0;
            const uint8_t *rec = record(c, link, &size);
            cloud = rec && size >= 4 && (rec[2] & 0x7F) == 14;
            return cloud;
        });
        if (cloud) {
            u &= 7;
            if (u == 0) return fail(r, TK2_DECISION_CLOUD);
        }
    }
    // Applies when the creature remembers another square on the party's map. If that square is of
    // type 4 and the party is on or next to it, three draws in four refuse: remembered (5,5) with
    // the party at (5,6) gives near = 1. The draw comes last in the condition, so the seed moves
    // only when everything else holds.
    if (c->map == c->party_map && (c->flags & 0x40) && (c->flags2 & 0x20) &&
        c->remembered_map == c->map && (c->remembered_x != c->x || c->remembered_y != c->y)) {
        const int v = tile(c, c->remembered_x, c->remembered_y);
        const int near = std::abs(c->party_x - c->remembered_x) + std::abs(c->party_y - c->remembered_y);
        if (v >= 0 && ((v >> 5) & 7) == 4 && near <= 1 && three_in_four(c->seed))
            return fail(r, TK2_DECISION_REMEMBERED_DOOR);
    }
    if (r) r->usable = (uint16_t)u;
    if (!asked) return finish(r, 1);

    int direction = g;
    if (g < 0) {
        // The drawn value is not used, but the seed advances. Leaving the call out would shift
        // every later draw.
        if (L == 0) tk2_v1_wmproject_rand(c->seed);
        // On the own square the creature looks against the party's facing: party facing 0 gives 2.
        // In the other cases without a given direction it is 1.
        direction = L == 0 && party_there ? (c->party_facing ^ 2) & 3 : 1;
    }
    if (r) r->direction = direction;
    cmd->target = packed(tx, ty, c->map);
    cmd->kind = (uint8_t)k;
    // Turning returns before the draws below, so a creature that has to turn first does not use
    // them up.
    if (turn_first(c, direction, cmd, word, r)) return finish(r, 1);

    int rb = random_bit(c->seed);
    int parameter = direction;
    if (L <= 1 && (u & 7)) {
        // With both near and far abilities at hand, a clear bit keeps the whole mask, so the pick
        // below may still fall on either group; a set bit keeps only the near ones. The coin is
        // not tossed when no far ability is left.
        if ((u & 0xFF8) && !random_bit(c->seed)) {
            parameter = direction;
        } else {
            u &= 7;
            // For kinds 0 and 1 a non-negative creature_value wins. Otherwise the parameter is
            // built from the earlier bit and cut to two bits later: direction 1 with rb 1 gives 4,
            // stored as 0.
            const int v = k <= 1 && c->creature_value ? c->creature_value(c->user, tx, ty) : -1;
            parameter = v >= 0 ? v : rb + direction + 2;
        }
    } else {
        u &= 0xFF8;
        if (k <= 1) {
            uint32_t drawn = tk2_v1_wmproject_rand(c->seed);
            // A value with both low bits clear is kept and gives rb = 0; the others are drawn
            // again. With even draws rb is therefore 1 in about three cases of eight, not one
            // half.
            if (drawn & 3u) drawn = tk2_v1_wmproject_rand(c->seed);
            rb = (int)(drawn & 1u);
            const int s = rb == 0 ? direction : direction ^ 2;
            // Each value of rb stands for two neighbouring sides: with direction 1, rb 0 probes
            // sides 1 and 0, and rb 1 probes 3 and 2. If both probes answer -1, the other value is
            // used.
            if (c->probe && c->probe(c->user, tx, ty, s) == -1 &&
                c->probe(c->user, tx, ty, (s + 3) & 3) == -1)
                rb ^= 1;
        }
        parameter = direction + rb;
    }
    if (u == 0) {
        *word = -3;
        return fail(r, TK2_DECISION_NO_ABILITY);
    }
    // Picks evenly by position among the remaining bits. With u = 0x13 (bits 0, 1 and 4) and a
    // draw of 7, 7 % 3 = 1 gives n = 2 and so bit 1, command 38. u must not be 0 here, as the
    // count is the divisor.
    const int n = (int)(tk2_v1_wmproject_rand(c->seed) % (uint32_t)popcount(u)) + 1;
    const int bit = nth_set_bit(u, n);
    // Indexed by ability bit. Only entry 2 and entries 4 to 11 are ever read, see the test before
    // the store below.
    static const uint8_t kMissile[12] = {0, 0, 11, 0, 128, 131, 130, 135, 134, 129, 137, 138};
    uint8_t command;
    switch (bit) {
    case 0: command = 8; break;
    case 1: command = 38; break;
    case 2: command = 10; break;
    case 3: command = rb ? 15 : 14; break;
    default: command = rb ? 40 : 39; break;
    }
    cmd->command = command;
    cmd->direction = (uint8_t)direction;
    // Command 10 carries the chosen item in the parameter; the other commands carry a value from 0
    // to 3.
    cmd->parameter = command == 10 ? (uint8_t)item : (uint8_t)(parameter & 3);
    // For bits 0, 1 and 3 the missile field keeps whatever the caller had in it.
    if (bit == 2 || bit >= 4) cmd->missile = kMissile[bit];
    *word = -4;
    if (r) r->chosen = (uint16_t)(1u << bit), r->usable = (uint16_t)u, r->commanded = 1;
    return finish(r, 1);
}

// Looks along one direction, or along all four when d is negative, for something worth acting on,
// then asks 0891 whether it could be done from a square further back. Mode 0 seeks a creature
// accepted by kind_test; other modes seek a wall record whose ornament word equals kind. found is
// written only on success.
int tk2_v1_wmproject_19f0_05e8(const Ctx *c, int kind, int mode, int d, uint16_t *found,
                               Tk2DecisionResult *r) {
    begin(r);
    if (r) r->action = kind, r->direction = d;
    // Which callbacks are required depends on the mode, so a context that is complete for one mode
    // may be refused for the other.
    if (!chains_ready(c) || !found || !c->grid || (mode == 0 && (!c->creature_at || !c->kind_test)) ||
        (mode != 0 && !c->ornament_word)) {
        missing(r);
        return finish(r, 0);
    }
    // Without any of abilities 3-11 only the adjacent square is searched, whatever c->range says.
    const int range = (c->abilities & 0xFF8) ? c->range : 1;
    // The grid has four bytes per square, 32 squares of y for each x, and only the first byte is
    // read: x 2, y 3 is at (64 + 3) * 4 = 268.
    auto grid = [&](int x, int y) { return c->grid[((x & 31) * 32 + (y & 31)) * 4]; };
    const bool party_map = c->map == c->party_map;
    for (int dir = d < 0 ? 0 : d & 3; dir < 4; ++dir) {
        int fx = c->x, fy = c->y;
        bool hit = false;
        // A hit ends the loop through this condition. The continue statements below thus leave it
        // with fx and fy still on the hit square and skip the blocking test, which that square may
        // well fail.
        for (int i = 1; i <= range && !hit; ++i) {
            fx += kDx[dir];
            fy += kDy[dir];
            if (!inside(c, fx, fy)) break;
            const int v = tile(c, fx, fy);
            if (v >= 0 && (v & 0x10)) {
                // A value below 32 is type 0. In mode 0 the line ends there; in other modes such a
                // square either yields the hit or ends the line.
                if (v < 32) {
                    if (mode == 0) break;
                    each_link(c, fx, fy, [&](uint16_t link) {
                        const int db = tk2_creature_link_database(link);
                        // Only the side turned towards the creature counts: looking in direction 1
                        // that is side 3.
                        hit = (db == 2 || db == 3) && tk2_creature_link_side(link) == (dir ^ 2) &&
                              c->ornament_word(c->user, link) == kind;
                        return hit;
                    });
                    if (!hit) break;
                    continue;
                }
                if (mode == 0) {
                    const int creature = c->creature_at(c->user, fx, fy);
                    if (creature >= 0 && c->kind_test(c->user, (uint16_t)creature, kind)) {
                        hit = true;
                        continue;
                    }
                }
            }
            // The line passes a square only if its grid byte is 0, the party is not on it and it
            // does not block sight.
            if (grid(fx, fy) != 0 || (party_map && fx == c->party_x && fy == c->party_y) ||
                blocks(c, fx, fy))
                break;
        }
        if (hit) {
            // Back off from the creature's square while the walking distance
            // falls and nothing stands in the way.
            int bx = c->x, by = c->y;
            // Steps lead away from the target and number at most the range. Only the final square
            // is tried below; squares in between are not.
            for (int steps = 0; steps < range; ++steps) {
                const int nx = bx - kDx[dir], ny = by - kDy[dir];
                // The cast turns a byte of 0 into 255, which ends the walk like any rise. From a
                // byte of 5, a next byte of 5 or less but not 0 is accepted, and 6 is refused.
                if (!inside(c, nx, ny) || (uint8_t)(grid(nx, ny) - 1) >= grid(bx, by) ||
                    (party_map && nx == c->party_x && ny == c->party_y) || blocks(c, nx, ny))
                    break;
                bx = nx;
                by = ny;
            }
            // The copy moves the creature for the question only. Its pointers are shared, so the
            // seed still advances and the scan is still overwritten.
            Ctx from = *c;
            from.x = (int16_t)bx;
            from.y = (int16_t)by;
            // Bit 7 is not set, so null outputs are allowed. Action 2 makes 0891 insist on a
            // creature on the target, action 3 does not. A refusal, for instance because backing
            // off exceeded the range, moves on to the next direction.
            if (tk2_v1_wmproject_19f0_0891(&from, mode ? 3 : 2, fx, fy, dir, nullptr, nullptr, nullptr)) {
                // With action 2 the question leaves the shared scan on the target, so it is
                // refilled for the square to act from.
                if (c->scan)
                    tk2_v1_wmproject_19f0_045a(bx, by, c->scan, c->sight->tile, c->sight->user, nullptr);
                *found = packed(fx, fy, c->map);
                if (r) r->tx = fx, r->ty = fy, r->direction = dir, r->distance = std::abs(fx - bx) + std::abs(fy - by);
                return finish(r, 1);
            }
        }
        // A given direction is tried once; only a negative d goes on to the others.
        if (d >= 0) break;
    }
    return fail(r, TK2_DECISION_NOTHING_THERE);
}

// Decides about a door at the target: t is the wanted change, u the abilities that can bring it
// about, h what is already settled. The context is not const because the door link looked up here
// is kept in it.
int tk2_v1_wmproject_19f0_0d10(Ctx *c, int action, int e, int f, int g, Tk2CreatureCommand *cmd,
                               int16_t *word, Tk2DecisionResult *r) {
    begin(r);
    if (r) r->action = action, r->direction = -1, r->item = -1, r->side = -1;
    const bool asked = (action & 0x80) != 0;
    if (!chains_ready(c) || (asked && (!cmd || !word))) {
        missing(r);
        return finish(r, 0);
    }
    const int t = action & 0x7F;
    // t = 0 admits ability bits 2 and 3 and not bit 4; other values admit bit 4 and neither of
    // those two.
    uint32_t u = c->abilities & (t ? 0x73u : 0x6Fu);
    if (u == 0) return fail(r, TK2_DECISION_NO_ABILITY);
    int tx = 0, ty = 0;
    if (!place(c, e, f, g, &tx, &ty, r)) return fail(r, TK2_DECISION_BAD_TARGET);
    if (c->scan) tk2_v1_wmproject_19f0_045a(tx, ty, c->scan, c->sight->tile, c->sight->user, nullptr);
    const int L = std::abs(c->x - tx) + std::abs(c->y - ty);
    if (r) r->distance = L;
    const int v = tile(c, tx, ty);
    // Only type 4 squares are taken. The low three bits are the state used below.
    if (v < 0 || ((v >> 5) & 7) != 4) return fail(r, TK2_DECISION_NOT_A_DOOR);
    const int state = v & 7;
    // h: 2 the door is handled, 1 nothing walked to it (a closed door
    // another kind leaves alone).
    int h = 0;
    const int direction = g >= 0 ? g & 3 : 1;
    bool walk = true, judge = true;
    // State 4 needs nothing when t is not 0, state 5 refuses such a t, and state 0 with t = 0 goes
    // straight to choosing a command. In the remaining cases the door record decides.
    if (state == 4 && t != 0) {
        h = 1;
        walk = judge = false;
    } else if (state == 5 && t != 0) {
        return fail(r, TK2_DECISION_DOOR_RULE);
    } else if (state == 0 && t == 0) {
        walk = judge = false;
    }
    if (judge) {
        // LINK_NONE means not looked up yet and LINK_END means looked up without success. The link
        // belongs to one target, so a context reused for another square must have door set back to
        // LINK_NONE.
        if (c->door == TK2_CREATURE_LINK_NONE && c->sight->door_record) {
            const int door = c->sight->door_record(c->sight->user, tx, ty);
            c->door = door < 0 ? TK2_CREATURE_LINK_END : (uint16_t)door;
        }
        int size = 0;
        const uint8_t *rec = c->door < TK2_CREATURE_LINK_END ? record(c, c->door, &size) : nullptr;
        if (!rec || size < 4) return fail(r, TK2_DECISION_DOOR_RULE);
        const uint8_t D = rec[3], b2 = rec[2];
        if (t == 2 && !(D & 0x10)) return fail(r, TK2_DECISION_DOOR_RULE);
        bool go_on = true;
        // With bit 2 of D set, bit 1 tells whether the wanted change is settled: set with t = 0,
        // or clear with another t, gives h = 2 and skips the ability checks. If it is clear and t
        // is 0, abilities 2 and 3 are lost.
        if (D & 4) {
            if (((D & 2) && t == 0) || (!(D & 2) && t != 0)) {
                h = 2;
                go_on = false;
            } else if (!(D & 2) && t == 0) {
                u &= ~0x0Cu;
                if (u == 0) return fail(r, TK2_DECISION_NO_ABILITY);
            }
        }
        if (go_on) {
            if (L <= 1) {
                // Close by, bit 5 of D is enough on its own. Otherwise an ability must fit a bit
                // of the record: t = 0 with u = 4 passes if b2 has 0x80, while the same ability
                // does not help for another t.
                bool ok = (D & 0x20) || ((u & 3) && (b2 & 0x40));
                if (!ok)
                    ok = t == 0 ? ((u & 4) && (b2 & 0x80)) || (u & 0x40) || ((D & 1) && (u & 8))
                                : (u & 0x40) != 0;
                if (!ok) return fail(r, TK2_DECISION_DOOR_RULE);
            } else {
                // From afar fewer ways remain: bit 5 of D, ability 0 with 0x40 in b2, or for t = 0
                // ability 2 with 0x80. The line is then traced from the door to the creature, the
                // reverse of the order 0891 uses.
                if (L > c->range) return fail(r, TK2_DECISION_OUT_OF_RANGE);
                if (!(D & 0x20) && !((u & 1) && (b2 & 0x40)) &&
                    !(t == 0 && (u & 4) && (b2 & 0x80)))
                    return fail(r, TK2_DECISION_DOOR_RULE);
                if (!tk2_v1_wmproject_19f0_0207(tx, ty, c->x, c->y, tk2_v1_wmproject_0891_los_cell_fn,
                                                const_cast<Tk2SightContext *>(c->sight), nullptr))
                    return fail(r, TK2_DECISION_LINE_BLOCKED);
            }
        }
    }
    if (walk && (u & 1) && h != 2) {
        // Something already on its way at the door: a cloud that eats doors
        // or a door-breaking missile flying towards it.
        const int towards = direction_to(c, tx, ty);
        // Walks from the creature's own square up to and including the door, so i runs from 0 to L
        // and stops early once h is 2.
        int sx = c->x, sy = c->y;
        for (int i = 0; i <= L && h != 2; ++i, sx += kDx[towards], sy += kDy[towards]) {
            each_link(c, sx, sy, [&](uint16_t link) {
                const int db = tk2_creature_link_database(link);
                int size = 0;
                if (db == 15) {
                    const uint8_t *rec = record(c, link, &size);
                    if (rec && size >= 4 && ((rec[2] & 0x7F) == 4 || (rec[2] & 0x7F) == 13)) h = 2;
                } else if (db == 14 && c->missile_direction) {
                    // The low bytes 0x84 and 0x8D are the two missile values this function itself
                    // writes below, and either counts whatever t is. The missile must also fly
                    // towards the door; without the missile_direction callback missiles are passed
                    // over.
                    const uint8_t *rec = record(c, link, &size);
                    const uint16_t type = rec && size >= 4 ? gk_le16(rec + 2) : 0;
                    if ((type == 0xFF84 || type == 0xFF8D) &&
                        c->missile_direction(c->user, link) == towards)
                        h = 2;
                }
                return h == 2;
            });
        }
    }
    if (r) r->handled = (uint8_t)h;
    if (t == 2 && h == 2) return fail(r, TK2_DECISION_DOOR_RULE);
    if (!asked) return finish(r, 1);
    // Command 0 with word -4 stands for a door already taken care of. Here and for h = 1 below,
    // target and kind are not written, so the caller must not read them.
    if (h == 2) {
        cmd->command = 0;
        *word = -4;
        return finish(r, 1);
    }
    if (h == 1) {
        *word = -2;
        return finish(r, 1);
    }
    if (r) r->direction = direction;
    cmd->target = packed(tx, ty, c->map);
    cmd->kind = (uint8_t)t;
    if (turn_first(c, direction, cmd, word, r)) return finish(r, 1);
    // At two squares or more only abilities 0 and 2 can reach the door; closer, all but bit 5
    // stay.
    const uint32_t u2 = L >= 2 ? u & 5 : u & ~0x20u;
    int command = -1;
    // Abilities 1 and 6 lead to command 11: at once if nothing else is left, otherwise in three
    // draws of four. No draw is made when there is no alternative.
    if ((u2 & 0x42) && (!(u2 & ~0x42u) || three_in_four(c->seed))) command = 11;
    bool attack = false;
    if (command < 0 && (u & 1)) {
        // With only bits 0, 1 and 6 left the missile is certain. If others remain, three draws in
        // four go to the attack branch and the rest to the missile.
        if (!(u2 & ~0x43u)) {
            command = random_bit(c->seed) ? 40 : 39;
        } else if (three_in_four(c->seed)) {
            attack = true;
        } else {
            command = random_bit(c->seed) ? 40 : 39;
        }
        if (command >= 0) cmd->missile = t ? 0x84 : 0x8D;
    }
    if (command < 0 && (!(u & 1) || attack)) {
        // The mask becomes the ability set of the attack, taken from the creature's flags: bit 0
        // through ability 3, or bits 4 and 6 through ability 2. An empty mask means there is
        // nothing to attack with.
        uint16_t mask = 0;
        if ((u2 & 8) && (c->flags & 1) && (!(u2 & ~0x4Bu) || random_bit(c->seed))) mask = 1;
        if (!mask && (u & 4)) mask = c->flags & 0x50;
        if (!mask) {
            *word = -3;
            return fail(r, TK2_DECISION_NO_ABILITY);
        }
        // The narrowed abilities go into a copy so that the caller's context keeps its own.
        Ctx attack_ctx = *c;
        attack_ctx.abilities = mask;
        // 132 is bit 7 plus kind 4: a command is wanted, but neither the party nor a creature has
        // to be on the target. The inner call gets no result, so its reason for failing is not
        // passed on.
        return finish(r, tk2_v1_wmproject_19f0_0891(&attack_ctx, 132, tx, ty, direction, cmd, word, nullptr));
    }
    cmd->command = (uint8_t)command;
    cmd->direction = cmd->direction2 = (uint8_t)direction;
    cmd->parameter = (uint8_t)((direction + random_bit(c->seed)) & 3);
    *word = -4;
    if (r) r->commanded = 1;
    return finish(r, 1);
}

namespace {

// The wanted-item search with its depth, so that a container inside itself
// (or a creature carrying one) ends at the bound.
int wanted(const Ctx *c, uint16_t link, int value, int d, int depth, int *budget,
           Tk2CreatureEcho *r) {
    // The depth bound stops nesting; the budget, shared by the whole search, also stops wide trees
    // that would revisit many records. values[3] = 1 tells that the search was cut short, so -1
    // then does not prove the item absent.
    if (depth >= TK2_CREATURE_DEPTH_BOUND || *budget <= 0) {
        if (r) r->values[3] = 1;
        return -1;
    }
    int size = 0;
    const uint8_t *rec = link < TK2_CREATURE_LINK_END ? record(c, link, &size) : nullptr;
    if (!rec || size < 4 || !c->possessions) return -1;
    const int db = tk2_creature_link_database(link);
    uint8_t sides = 15;
    bool creature = false;
    // Only two kinds of record are searched. A creature needs flag 8 or flag 0x20, chosen by bit 0
    // of its attribute; anything else needs flag 0x10 and a passing container_test.
    if (db == 4) {
        const int a = c->sight->creature_attribute ? c->sight->creature_attribute(c->sight->user, link) : 0;
        if (!((a & 1) ? (c->flags & 8) : (c->flags & 0x20))) return -1;
        creature = true;
        const uint16_t *row = c->ai_row && size > 4 ? c->ai_row(c->user, rec[4]) : nullptr;
        const uint16_t type_word = row ? *row : 0;
        if ((a & 1) && ((type_word >> 9) & 3) == 2) {
            // The table has four entries per row and rows count from 1: row 2 with d = 1 reads
            // entry 8 + 1 - 4 = 5. Row 0 leaves no side open, and an index outside the table
            // leaves all four open.
            const int at = (type_word & 15) * 4 + d - 4;
            sides = (type_word & 15) == 0 ? 0
                    : (c->side_table && at >= 0 && at < c->side_table_length) ? c->side_table[at]
                                                                              : 15;
        }
    } else if (!((c->flags & 0x10) && c->container_test && c->container_test(c->user, link))) {
        return -1;
    }
    const int first = c->possessions(c->user, link);
    uint16_t content = first < 0 ? TK2_CREATURE_LINK_END : (uint16_t)first;
    for (int n = 0; n < TK2_CREATURE_CHAIN_BOUND && content < TK2_CREATURE_LINK_END; ++n) {
        --*budget;
        const int side = tk2_creature_link_side(content);
        if ((sides >> side) & 1) {
            // The recursion's own answer is only tested for success. What is reported belongs to
            // this level, so the outermost record decides the final value.
            const bool match = (c->match && c->match(c->user, content, value)) ||
                               wanted(c, content, value, d, depth + 1, budget, r) >= 0;
            // A creature yields 8 plus the side of what it carries, a container its own side.
            // Something on side 2 of a creature gives 10, and a caller gets the side back with &
            // 3.
            if (match) return creature ? 8 + side : tk2_creature_link_side(link);
        }
        const int v = c->sight->next_link(c->sight->user, content);
        content = v < 0 ? TK2_CREATURE_LINK_END : (uint16_t)v;
    }
    return -1;
}

}  // namespace

// Returns -1 when the value is not found inside link. The link itself is not matched, only what it
// holds.
int tk2_v1_wmproject_19f0_2024(const Ctx *c, uint16_t link, int value, int d, Tk2CreatureEcho *r) {
    begin(r);
    if (r) r->values[0] = link, r->values[1] = value;
    if (!chains_ready(c)) {
        missing(r);
        return finish(r, -1);
    }
    int budget = TK2_CREATURE_CHAIN_BOUND * TK2_CREATURE_DEPTH_BOUND;
    const int answer = wanted(c, link, value, d, 0, &budget, r);
    if (r) r->values[2] = answer;
    return finish(r, answer);
}

namespace {

// Both halves refuse low type bits 0 and 38, with or without bit 7, since 128 is 128 + 0 and 166
// is 128 + 38.
bool active_type(uint8_t type) {
    return (type & 0x80) ? type != 128 && type != 166 : type != 0 && type != 38;
}

}  // namespace

// Returns the first type 26 record on the side that fits the mode and passes switch_test; failing
// that the last active record on the side, or LINK_NONE.
uint16_t tk2_v1_wmproject_19f0_266c(const Ctx *c, uint16_t first, int side, int mode,
                                    Tk2CreatureEcho *r) {
    begin(r);
    if (r) r->values[0] = first, r->values[1] = side, r->values[2] = mode;
    if (!chains_ready(c)) {
        missing(r);
        return finish(r, TK2_CREATURE_LINK_NONE);
    }
    uint16_t last = TK2_CREATURE_LINK_NONE;
    uint16_t link = first;
    // The walk ends at the first record of a database above 3, so it depends on wall records
    // standing ahead of everything else in the chain.
    for (int n = 0; n < TK2_CREATURE_CHAIN_BOUND && link < TK2_CREATURE_LINK_END &&
                    tk2_creature_link_database(link) <= 3;
         ++n) {
        int size = 0;
        const uint8_t *rec = tk2_creature_link_database(link) == 3 ? record(c, link, &size) : nullptr;
        if (rec && size >= 5 && tk2_creature_link_side(link) == side && active_type(rec[2])) {
            const int m = (rec[4] & 4) ? 2 : 1;
            if ((rec[2] & 0x7F) == 26 && m == mode && c->switch_test && c->switch_test(c->user, link))
                return finish(r, link);
            // A type 26 record that fits neither mode nor test still counts as the last active
            // one.
            last = link;
        }
        const int v = c->sight->next_link(c->sight->user, link);
        link = v < 0 ? TK2_CREATURE_LINK_END : (uint16_t)v;
    }
    return finish(r, last);
}

// Tells whether one wall record can be worked in mode m. Which of square, flag and switch_test
// matter depends on the record's type; an unlisted type is not usable.
int tk2_v1_wmproject_19f0_2723(const Ctx *c, uint16_t link, int m, int square, int flag,
                               Tk2CreatureEcho *r) {
    begin(r);
    if (r) r->values[0] = link, r->values[1] = m;
    if (!c || !c->sight || !c->sight->record) {
        missing(r);
        return finish(r, 0);
    }
    if (link >= TK2_CREATURE_LINK_END) return finish(r, 0);
    int size = 0;
    const uint8_t *rec = record(c, link, &size);
    if (!rec || size < 5) return finish(r, 0);
    const int h = rec[2] & 0x7F;
    const bool bit2 = (rec[4] & 4) != 0;
    // Kept as a lambda so that switch_test is called only for types 3, 26 and 27, and there only
    // after the mode fits.
    auto test = [&] { return c->switch_test && c->switch_test(c->user, link); };
    bool usable = false;
    switch (h) {
    case 1: case 24: case 74: usable = m == 0; break;
    case 2: usable = m == 0 && square != -1; break;
    case 3: usable = m == 0 && test(); break;
    // Comes down to bit 2 and flag being equal: bit 2 clear with flag 0 is usable, bit 2 set with
    // flag 0 is not.
    case 23: usable = m == 0 && (int)!bit2 != (flag != 0); break;
    case 26: usable = ((m == 2 && bit2) || (m == 1 && !bit2)) && test(); break;
    case 27: usable = m == 1 && (rec[2] & 0x80) && test(); break;
    default: break;
    }
    if (r) r->values[2] = h, r->values[3] = usable;
    return finish(r, (int)usable);
}

// Works a wall switch on another square. A type 38 record on the near side must carry the
// creature's key, and a usable record on the same side must be found for it.
int tk2_v1_wmproject_19f0_2813(const Ctx *c, int action, int value, int e, int f, int g,
                               Tk2CreatureCommand *cmd, int16_t *word, Tk2DecisionResult *r) {
    begin(r);
    if (r) r->action = action, r->item = value, r->side = -1, r->direction = -1;
    const bool asked = (action & 0x80) != 0;
    if (!chains_ready(c) || (asked && (!cmd || !word))) {
        missing(r);
        return finish(r, 0);
    }
    const int k = action & 0x7F;
    // A refusal also sets word when a command was asked for. The exit for missing callbacks does
    // not, as word itself may be null there.
    auto refuse = [&](int32_t why) {
        if (asked) *word = -3;
        return fail(r, why);
    };
    if (!(c->abilities & 1)) return refuse(TK2_DECISION_NO_ABILITY);
    int tx = 0, ty = 0;
    // The own square is refused because the side to work on follows from the direction to the
    // target.
    if (!place(c, e, f, g, &tx, &ty, r) || (tx == c->x && ty == c->y))
        return refuse(TK2_DECISION_BAD_TARGET);
    const int v = tile(c, tx, ty);
    if (v < 0 || !(v & 0x10)) return refuse(TK2_DECISION_NOTHING_THERE);
    const int facing_side = direction_to(c, tx, ty) ^ 2;
    if (r) r->side = facing_side;
    uint16_t first = TK2_CREATURE_LINK_END, sw = TK2_CREATURE_LINK_END;
    // One walk gathers two things: the first wall record, from which the later search starts, and
    // the first type 38 record on the facing side. It ends at the first record of a database above
    // 3.
    each_link(c, tx, ty, [&](uint16_t link) {
        if (tk2_creature_link_database(link) > 3) return true;
        if (first == TK2_CREATURE_LINK_END) first = link;
        int size = 0;
        const uint8_t *rec = tk2_creature_link_database(link) == 3 ? record(c, link, &size) : nullptr;
        if (rec && size >= 5 && tk2_creature_link_side(link) == facing_side && (rec[2] & 0x7F) == 38) {
            sw = link;
            return true;
        }
        return false;
    });
    if (sw == TK2_CREATURE_LINK_END) return refuse(TK2_DECISION_SWITCH);
    int size = 0;
    const uint8_t *rec = record(c, sw, &size);
    // Takes bits 7-14 of the little-endian word; the cast drops bit 15. Bytes 0xA6 and 0x01 form
    // 422, and 422 >> 7 gives 3, while the low seven bits are the type 38.
    const uint8_t data = (uint8_t)(((rec[3] << 8) | rec[2]) >> 7);
    // The first such switch decides: one whose data is not the creature's
    // key ends the decision even when another lies on the same side.
    if (data != c->key || !(rec[4] & 4)) return refuse(TK2_DECISION_SWITCH);
    const int mode = (rec[4] >> 3) & 3;
    const uint8_t b4 = rec[4];
    // The type 38 record cannot come back from this search, because active_type refuses it. What
    // returns is the record it guards, which must then be usable with square -1 and flag 0.
    const uint16_t target = tk2_v1_wmproject_19f0_266c(c, first, facing_side, mode, nullptr);
    if (target == TK2_CREATURE_LINK_NONE || tk2_v1_wmproject_19f0_2723(c, target, mode, -1, 0, nullptr) == 0)
        return refuse(TK2_DECISION_SWITCH);
    if (!asked) return finish(r, 1);
    const int direction = g >= 0 ? g & 3 : 1;
    if (r) r->direction = direction;
    cmd->target = packed(tx, ty, c->map);
    cmd->kind = (uint8_t)k;
    if (turn_first(c, direction, cmd, word, r)) return finish(r, 1);
    // Word is -4 only for k = 0 with bit 4 of b4 clear; otherwise it is -2.
    cmd->command = k == 0 ? 47 : k == 1 ? 48 : 49;
    cmd->direction = cmd->direction2 = (uint8_t)direction;
    cmd->parameter = (uint8_t)value;
    *word = (k != 0 || (b4 & 0x10)) ? -2 : -4;
    if (r) r->commanded = 1;
    return finish(r, 1);
}

// Decides about taking value from a square or wall alcove, or with kind 1 about the matching act
// without a search for it on another square. It writes side_mask, alcove and out_of_reach back
// into the context, so these must be reset before the context serves another target.
int tk2_v1_wmproject_19f0_2165(Ctx *c, int action, int value, int e, int f, int g,
                               Tk2CreatureCommand *cmd, int16_t *word, Tk2DecisionResult *r) {
    begin(r);
    if (r) r->action = action, r->item = value, r->side = -1, r->direction = -1;
    const bool asked = (action & 0x80) != 0;
    if (!chains_ready(c) || (asked && (!cmd || !word))) {
        missing(r);
        return finish(r, 0);
    }
    const int kind = action & 0x7F;
    if (c->take_abilities == 0) return fail(r, TK2_DECISION_NO_ABILITY);
    int tx = 0, ty = 0;
    if (!place(c, e, f, g, &tx, &ty, r)) return fail(r, TK2_DECISION_BAD_TARGET);
    Tk2SquareScan own_scan{};
    Tk2SquareScan *scan = c->scan ? c->scan : &own_scan;
    tk2_v1_wmproject_19f0_045a(tx, ty, scan, c->sight->tile, c->sight->user, nullptr);
    const int v = tile(c, tx, ty);
    if (kind == 0 && (v < 0 || !(v & 0x10))) return fail(r, TK2_DECISION_NOTHING_THERE);
    const bool own = tx == c->x && ty == c->y;
    // -1 marks the own square without a given direction, for which all four sides are within
    // reach.
    const int towards = own ? (g >= 0 ? g & 3 : -1) : direction_to(c, tx, ty);
    int command = -1, side = -1;
    // Values of 32 and up are handled by searching the square itself. Lower ones, including -1
    // from a failed tile lookup, go to the alcove branch.
    if (v >= 32) {
        if (own ? !(c->take_abilities & 1) : !(c->take_abilities & 0x2A))
            return fail(r, TK2_DECISION_NO_ABILITY);
        if (c->map == c->party_map && tx == c->party_x && ty == c->party_y)
            return fail(r, TK2_DECISION_NOT_THE_PARTY);
        if (kind == 1 && !own) {
            command = 23;
        } else {
            // 255 in the first entry means not filled in yet; otherwise the caller's mask is kept.
            // For direction 1 the reachable sides are 1 and 2 on the own square, and 3 and 0 on
            // another one.
            if (c->side_mask[0] == 255) {
                for (int s = 0; s < 4; ++s) {
                    bool open;
                    if (own)
                        open = towards < 0 || s == towards || s == ((towards + 1) & 3);
                    else
                        open = s == (towards ^ 2) || s == ((towards + 3) & 3);
                    c->side_mask[s] = open;
                }
            }
            const uint16_t object = tk2_v1_wmproject_19f0_04bf(scan, c->sight->first_link,
                                                               c->sight->next_link, c->sight->user,
                                                               nullptr);
            uint16_t link = object;
            for (int n = 0; n < TK2_CREATURE_CHAIN_BOUND && link < TK2_CREATURE_LINK_END && side < 0; ++n) {
                const int db = tk2_creature_link_database(link);
                if (db >= 4 && db <= 13) {
                    int s = tk2_creature_link_side(link);
                    bool counts = true;
                    int found_command = -1;
                    if (db == 4 || (c->item_test && c->item_test(c->user, link, value))) {
                        const int a = tk2_v1_wmproject_19f0_2024(c, link, value, towards < 0 ? 0 : towards, nullptr);
                        if (a == -1) {
                            counts = false;
                        } else if (a > 7) {
                            found_command = 24;
                            s = a & 3;
                        } else {
                            s = a;
                        }
                    }
                    if (counts) {
                        if (c->side_mask[s & 3]) {
                            side = s & 3;
                            command = found_command;
                        } else {
                            // Something that counts but lies on a closed side is only noted, and
                            // the search goes on down the chain.
                            c->out_of_reach = 1;
                        }
                    }
                }
                const int nv = c->sight->next_link(c->sight->user, link);
                link = nv < 0 ? TK2_CREATURE_LINK_END : (uint16_t)nv;
            }
            if (side < 0) return fail(r, TK2_DECISION_NOTHING_THERE);
        }
    } else {
        if (own || !(c->take_abilities & 4)) return fail(r, TK2_DECISION_NO_ABILITY);
        const int facing_side = towards ^ 2;
        // Cached like the door link. LINK_END is stored before the walk so that a search without
        // success is not repeated.
        if (c->alcove == TK2_CREATURE_LINK_NONE) {
            c->alcove = TK2_CREATURE_LINK_END;
            each_link(c, tx, ty, [&](uint16_t link) {
                if (tk2_creature_link_database(link) >= 4) return false;
                int size = 0;
                const uint8_t *rec = tk2_creature_link_database(link) == 3 ? record(c, link, &size) : nullptr;
                if (rec && size >= 3 && tk2_creature_link_side(link) == facing_side && (rec[2] & 0x7F) == 7) {
                    c->alcove = link;
                    return true;
                }
                return false;
            });
        }
        if (c->alcove >= TK2_CREATURE_LINK_END) return fail(r, TK2_DECISION_NOTHING_THERE);
        side = facing_side;
        if (kind == 1) {
            command = 25;
        } else {
            // command doubles as the stop flag: once it is 26 the walk ends, and if it is still
            // negative afterwards the alcove holds nothing suitable.
            each_link(c, tx, ty, [&](uint16_t link) {
                const int db = tk2_creature_link_database(link);
                if (db == 4 || db > 13 || tk2_creature_link_side(link) != facing_side) return false;
                if ((c->item_test && c->item_test(c->user, link, value)) ||
                    tk2_v1_wmproject_19f0_2024(c, link, value, towards, nullptr) >= 0)
                    command = 26;
                return command == 26;
            });
            if (command < 0) return fail(r, TK2_DECISION_NOTHING_THERE);
        }
    }
    if (r) r->side = side;
    if (!asked) return finish(r, 1);
    // Without a given direction the creature keeps its facing, bits 8-9 of its word, where the
    // other deciders fall back to 1.
    const int direction = g >= 0 ? g & 3 : (c->creature_word >> 8) & 3;
    if (r) r->direction = direction;
    // Unlike in the other deciders, this is the creature's own square and not the target.
    cmd->target = packed(c->x, c->y, c->map);
    cmd->kind = (uint8_t)kind;
    if (!own && turn_first(c, direction, cmd, word, r)) return finish(r, 1);
    if (kind == 1 && command != 23 && command != 25) {
        if (!c->action_table || c->action_table_length <= 0) return fail(r, TK2_DECISION_NO_TABLE);
        // One index selects both the command and the side: on the own square with direction 1,
        // index 2 gives side 3. A missing or empty table has to be refused first, as there would
        // be nothing to index.
        const int index = (int)tk2_v1_wmproject_rand16(c->seed, (uint16_t)c->action_table_length);
        command = c->action_table[index];
        side = (direction + (own ? 0 : 2) + index) & 3;
    } else if (kind == 1 && command == 23) {
        // The side is drawn from those the target's creature leaves open. Without a creature or
        // its row all four stay open, and the row and entry rule is the one used in the item
        // search above.
        const int creature = c->creature_at ? c->creature_at(c->user, tx, ty) : -1;
        int size = 0;
        const uint8_t *rec = creature >= 0 ? record(c, (uint16_t)creature, &size) : nullptr;
        const uint16_t *row = rec && size > 4 && c->ai_row ? c->ai_row(c->user, rec[4]) : nullptr;
        Tk2EchoReceipt echo{};
        const int have = tk2_v1_wmproject_0cee_2df4_creature_ai_word30(
            creature >= 0 ? (uint16_t)creature : 0xFFFF, row, &echo);
        const uint16_t w = have ? (uint16_t)echo.values[1] : 0;
        uint8_t sides = 15;
        if (((w >> 9) & 3) == 2) {
            const int at = (w & 15) * 4 + direction - 4;
            sides = (w & 15) == 0 ? 0
                    : (c->side_table && at >= 0 && at < c->side_table_length) ? c->side_table[at]
                                                                              : 15;
            // An empty set must be refused here, because the count below is a divisor.
            if ((sides & 15) == 0) return fail(r, TK2_DECISION_NO_SIDE);
        }
        const int count = popcount(sides & 15u);
        // With sides 10 (bits 1 and 3) and a draw of 5, 5 % 2 = 1 gives n = 2 and so side 3.
        const int n = (int)(tk2_v1_wmproject_rand(c->seed) % (uint32_t)count) + 1;
        side = nth_set_bit(sides & 15u, n);
    } else if (command < 0) {
        // Expresses the side relative to the direction: with direction 1, side 1 gives s = 1 and
        // side 3 gives s = 3. Values 0 and 1 select command 12 on the own square and 43 on
        // another, the rest 13 and 44.
        const int s = (side - direction + 1) & 3;
        if (own) {
            command = s <= 1 ? 12 : 13;
            // The turn was skipped earlier for the own square, because only now is it known
            // whether the creature must face the direction or its opposite.
            const int face = (c->creature_word >> 8) & 3;
            const int wants = s <= 1 ? direction : (direction + 2) & 3;
            if (face != wants && turn_first(c, wants, cmd, word, r)) return finish(r, 1);
        } else {
            command = s >= 2 ? 44 : 43;
        }
    }
    cmd->command = (uint8_t)command;
    cmd->direction = (uint8_t)direction;
    cmd->parameter = (uint8_t)side;
    // For these commands the missile field carries the wanted value.
    cmd->missile = (uint8_t)value;
    *word = -4;
    if (r) r->side = side, r->commanded = 1;
    return finish(r, 1);
}

// The return value is 0 in every case; what was found is only in r, so a call without r tells
// nothing.
int tk2_v1_wmproject_creature_go_there(uint16_t creature_word, const uint8_t *table, int length,
                                       int force, int x, int y, int e, int f, int g,
                                       Tk2GoThereResult *r) {
    begin(r);
    const int kind = creature_word & 31;
    // Kind 2 and a set force flag decide without the table. A kind at or past the table's length
    // stays undecided.
    int decided = kind == 2 || force;
    if (!decided && table && kind < length) decided = table[kind] != 0;
    // A relative target is worked out only once decided; otherwise e = -1 is reported unchanged as
    // tx.
    if (decided && e == -1 && g >= 0 && g <= 3) {
        e = x + kDx[g];
        f = y + kDy[g];
    }
    if (r) {
        r->kind = kind;
        r->decided = decided;
        r->tx = e;
        r->ty = f;
        r->own = e == x && f == y;
    }
    return finish(r, 0);
}

// Works out the current frame from an animation word and the tick, then fetches its entry. Returns
// 0 when there is no word, no callback or no entry found.
uint32_t tk2_v1_wmproject_4dea(uint16_t *word, uint32_t tick, int base, int creature,
                               uint32_t (*entry)(void *, int, int, int, int, int, int *),
                               void *user, Tk2CreatureEcho *r) {
    begin(r);
    if (!word) {
        missing(r);
        return finish(r, 0u);
    }
    const uint16_t w = *word;
    int frame;
    // Bit 14 forces frame 0 and is tested first, so it overrides the running animation of bit 15.
    if (w & 0x4000) {
        frame = 0;
    } else if (w & 0x8000) {
        int phase;
        // Bit 12 asks for a restart: bits 6-12 are cleared in the caller's word, which removes
        // both the request and the old phase. The result below still reports the word as it was
        // before.
        if (w & 0x1000) {
            *word = (uint16_t)(w & ~0x1FC0u);
            phase = 0;
        } else {
            phase = (w >> 6) & 63;
        }
        const int length = w & 63;
        // Phase 3, length 8 and tick 10 give 13 % 8 = 5. Length 0 is caught to avoid a division by
        // zero.
        frame = length ? (int)((tick + (uint32_t)phase) % (uint32_t)length) : 0;
    } else {
        frame = w & 63;
    }
    if (r) r->values[0] = w, r->values[1] = frame;
    if (!entry) return finish(r, 0u);
    int found = 0;
    // The index is cut to 16 bits, so a base near the top wraps round. The value counts only if
    // the callback sets found.
    const uint32_t v = entry(user, 15, creature, 7, 252, (base + frame) & 0xFFFF, &found);
    if (r) r->values[2] = found;
    return finish(r, found ? v : 0u);
}
