/*
 * Carries out single steps of creature behaviour. Each proceed function clears its result, reads
 * position, facing and arguments from a shared Tk2XactContext, questions or changes the world
 * through its callbacks, and reports a code such as finished, under way or impossible. Some return
 * that code; the others return 1 when they ran and 0 when something was missing, with the code
 * only in the result. Commands are written through the context, and a few steps also change its
 * arguments or seed, so a context carries state from one step to the next.
 */
#include "tk2/unwired/tk2_unwired_creature_xacts.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "shared/core/gk_bytes.h"

namespace {

constexpr int kDx[4] = {0, 1, 0, -1};
constexpr int kDy[4] = {-1, 0, 1, 0};
// Links have 16 bits, so a chain without repeats cannot be longer than this. The limit therefore
// cuts off only chains that run in a circle.
constexpr int kWalkLimit = 65536;

int facing(const Tk2XactContext &c) { return c.creature_word >> 8 & 3; }
int front_x(const Tk2XactContext &c) { return c.x + kDx[facing(c)]; }
int front_y(const Tk2XactContext &c) { return c.y + kDy[facing(c)]; }

bool none(int link) { return link < 0 || link == 0xFFFF; }
// The answers are links, so 0 is a hit like any other and a plain truth test would lose it.
bool found(int answer) { return answer != -2 && answer != 0xFFFE && answer != -1; }

// Folds a missing callback, an empty square and 0xFFFF into -1, so callers need to test only for a
// negative value.
int front_record(const Tk2XactContext &c) {
    if (!c.record_at) return -1;
    const int link = c.record_at(c.user, front_x(c), front_y(c), -1, 255);
    return none(link) ? -1 : link;
}

// The chain head of a record at least 4 bytes long, or -1.
int chain_of(const Tk2XactContext &c, int record) {
    // A record of -1 is accepted, so the result of front_record can be passed in unchecked. The
    // head is not compared with the end mark here, which is why the walkers also test link <
    // 0xFFFE.
    if (record < 0 || !c.record_bytes) return -1;
    int size = 0;
    const uint8_t *bytes = c.record_bytes(c.user, (uint16_t)record, &size);
    if (!bytes || size < 4) return -1;
    return gk_le16(bytes + 2);
}

// Without a possession callback nothing counts as held.
bool holds(const Tk2XactContext &c, int kind, uint16_t link, int side) {
    return c.possession && found(c.possession(c.user, kind, link, side));
}

// Fills the result and hands the code back, so a step can end in one statement. It leaves values
// and missing alone, which is why start has to run first.
int answer(Tk2XactResult *r, int code, int follow = 0, int value = 0) {
    if (r) {
        r->ran = 1;
        r->answer = code;
        r->follow_up = follow;
        r->follow_value = value;
    }
    return code;
}

void start(Tk2XactResult *r) {
    if (r) std::memset(r, 0, sizeof *r);
}

// The ran field stays 0 here, which tells a call that could not run from one that ran and found
// the step impossible.
int missing(Tk2XactResult *r) {
    if (r) r->missing = 1;
    return TK2_XACT_IMPOSSIBLE;
}

// Failures become 0 so that they cannot lower the sums the counts go into.
int count_or_zero(const Tk2XactContext &c, uint16_t record, int kind, int side) {
    const int n = c.item_count ? c.item_count(c.user, record, kind, side) : -1;
    return n < 0 ? 0 : n;
}

}  // namespace

// Looks in the chain of the record in front for an item whose attributes 16 and 7 are both 0. It
// returns 1 at the first match and puts the link in values[0].
int tk2_v1_wmproject_14cd_2662(const Tk2XactContext *c, int s, Tk2CreatureEcho *result) {
    if (result) std::memset(result, 0, sizeof *result);
    if (!c || !c->next || !c->attribute) {
        if (result) result->missing = 1;
        return 0;
    }
    if (result) result->ran = 1;
    int link = chain_of(*c, front_record(*c));
    // 0x1400 is 5 << 10 and 0x37FF is the last link of database 13 with the side bits clear. The
    // side test passes when facing plus s is 2 modulo 4, so facing 1 needs s = 1; 255 accepts any
    // side. A start of -1 skips the loop.
    for (int n = 0; n < kWalkLimit && link >= 0 && link < 0xFFFE; ++n) {
        // Databases 5 to 13 on side 0: the side test below then compares the
        // wanted side with 0, as the original did.
        if (link >= 0x1400 && link <= 0x37FF &&
            (s == 255 || (((facing(*c) + s) & 3) ^ 2) == 0) &&
            c->attribute(c->user, (uint16_t)link, 16) == 0 &&
            c->attribute(c->user, (uint16_t)link, 7) == 0) {
            if (result) result->values[0] = link;
            return 1;
        }
        link = c->next(c->user, (uint16_t)link);
    }
    return 0;
}

// A step that attacks straight ahead: it stays under way while attack reports success and is
// finished once it does not.
int tk2_v1_wmproject_proceed_xact_56(Tk2XactContext *c, Tk2XactResult *r) {
    start(r);
    if (!c || !c->attack) return missing(r);
    const int ok = c->attack(c->user, 128, -1, -1, facing(*c), c->command, c->command_word);
    return answer(r, ok ? TK2_XACT_UNDER_WAY : TK2_XACT_FINISHED);
}

// Attacks to the two sides of the facing in random order and turns if neither attack succeeds.
// With facing 3 the sides are 0 and 2.
int tk2_v1_wmproject_proceed_xact_57(Tk2XactContext *c, Tk2XactResult *r) {
    start(r);
    if (!c || !c->attack || !c->seed) return missing(r), 0;
    *c->seed = *c->seed * 0xBB40E62Du + 11;
    // Bit 8 of the advanced seed decides which side comes first.
    const int o = (*c->seed >> 8 & 1) ? 1 : -1;
    const int f = facing(*c);
    // The short circuit matters: the second side is attacked only after the first has failed, and
    // the command is replaced only after both have.
    if (!c->attack(c->user, 128, -1, -1, (f + o) & 3, c->command, c->command_word) &&
        !c->attack(c->user, 128, -1, -1, (f - o) & 3, c->command, c->command_word) && c->command) {
        // One step towards the first side, which is always next to the facing.
        c->command->command = o > 0 ? 7 : 6;
        c->command->direction = (uint8_t)((f + o) & 3);
        if (c->command_word) *c->command_word = TK2_XACT_UNDER_WAY;
        if (r) r->values[0] = c->command->command;
    }
    answer(r, 1);
    return 1;
}

int tk2_v1_wmproject_proceed_xact_59_76(Tk2XactContext *c, Tk2XactResult *r) {
    start(r);
    if (!c || !c->square_action) return missing(r);
    // An argument of -1 stands for the context's alternative kind.
    const int v = c->argument1 == -1 ? c->alternative : c->argument1;
    // With argument2 set, a creature that already holds the kind is done and no action is started.
    if (c->argument2 != 0 && holds(*c, v, c->creature, 255)) return answer(r, TK2_XACT_FINISHED);
    c->square_action(c->user, 128, c->tx, c->ty, -1, v, c->command, c->command_word);
    return answer(r, c->continue_code);
}

// Brings a wanted item to the front of a square's items and then starts an action on that square.
// The kind comes from a key record there. With argument2 at 2 it only tests the record in front,
// and nothing is moved.
int tk2_v1_wmproject_proceed_xact_62(Tk2XactContext *c, Tk2XactResult *r) {
    start(r);
    if (!c || !c->record_at || !c->record_bytes || !c->first_at || !c->next || !c->item_kind ||
        !c->take_out || !c->append_at || !c->square_action)
        return missing(r);
    if (!(c->flag_byte & 0x77)) return answer(r, TK2_XACT_IMPOSSIBLE);
    if (c->argument2 == 1 && holds(*c, TK2_XACT_KIND_B, c->creature, 255))
        return answer(r, TK2_XACT_FINISHED);
    // A non-zero argument1 means the creature's own square, 0 the target square.
    const int sx = c->argument1 != 0 ? c->x : c->tx, sy = c->argument1 != 0 ? c->y : c->ty;
    const int key = c->record_at(c->user, sx, sy, TK2_XACT_KEY_RECORD, 255);
    if (none(key)) return answer(r, TK2_XACT_IMPOSSIBLE);
    int size = 0;
    const uint8_t *bytes = c->record_bytes(c->user, (uint16_t)key, &size);
    if (!bytes || size < 4) return answer(r, TK2_XACT_IMPOSSIBLE);
    // The kind is the upper nine bits of the word: 0x0280 >> 7 is 5.
    const int wanted = gk_le16(bytes + 2) >> 7;
    if (r) r->values[0] = wanted;
    if (c->argument2 == 2) {
        const int front = front_record(*c);
        // The facing is turned round with ^ 2 because the record in front is tested on the side
        // that looks at the creature.
        const bool yes = front >= 0 && c->front_test &&
                         c->front_test(c->user, (uint16_t)front, wanted, facing(*c) ^ 2) != 0;
        return answer(r, yes ? TK2_XACT_FINISHED : TK2_XACT_IMPOSSIBLE);
    }
    // The square's items (databases above 4) before the wanted one: the
    // first item, then any item but one of database 10 or below of the
    // wanted kind.
    std::vector<uint16_t> before;
    int item = -1;
    int link = c->first_at(c->user, sx, sy);
    for (int n = 0; n < kWalkLimit && link >= 0 && link < 0xFFFE; ++n) {
        const int db = link >> 10 & 15;
        if (db > 4) {
            const bool first = before.empty();
            // The first item may come from any database above 4, later ones only from 5 to 10. A
            // later match in database 11 or above is therefore put on the list like any other
            // item.
            if ((first || db <= 10) && c->item_kind(c->user, (uint16_t)link) == wanted) {
                item = link;
                break;
            }
            before.push_back((uint16_t)link);
        }
        link = c->next(c->user, (uint16_t)link);
    }
    if (item < 0) return answer(r, TK2_XACT_IMPOSSIBLE);
    // Moving the earlier items one by one to the end keeps their order and leaves the wanted one
    // first: P, Q, W becomes W, P, Q. They are collected beforehand because changing the chain
    // during the walk would upset next.
    for (const uint16_t moved : before) {
        c->take_out(c->user, sx, sy, moved);
        c->append_at(c->user, sx, sy, moved);
    }
    if (r) r->values[1] = (int32_t)before.size();
    c->square_action(c->user, 128, sx, sy, -1, TK2_XACT_KIND_B, c->command, c->command_word);
    return answer(r, c->continue_code);
}

// Tests whether the record in front holds the kind in argument1. Missing callbacks are not marked
// as missing here; they make the step impossible through the helpers.
int tk2_v1_wmproject_proceed_xact_63(Tk2XactContext *c, Tk2XactResult *r) {
    start(r);
    if (!c) return missing(r);
    if (c->argument1 == -1) return answer(r, TK2_XACT_IMPOSSIBLE);
    const int chain = chain_of(*c, front_record(*c));
    if (chain < 0) return answer(r, TK2_XACT_IMPOSSIBLE);
    // The side is relative to the facing and seen from the other side: facing 1 with argument2 = 2
    // gives 3 ^ 2 = 1. A value of 255 passes through to mean any side.
    const int side = c->argument2 == 255 ? 255 : (((facing(*c) + c->argument2) & 3) ^ 2);
    return answer(r, holds(*c, c->argument1, (uint16_t)chain, side) ? TK2_XACT_FINISHED
                                                                    : TK2_XACT_IMPOSSIBLE);
}

// Needs a real creature record that holds the kind, and acts on the square in front; without that
// possession no action is started.
int tk2_v1_wmproject_proceed_xact_64(Tk2XactContext *c, Tk2XactResult *r) {
    start(r);
    if (!c || !c->square_action) return missing(r);
    if (c->creature == 0xFFFE || !(c->flag_byte & 8)) return answer(r, TK2_XACT_IMPOSSIBLE);
    const int v = c->argument1 == -1 ? 63 : c->argument1;
    if (!holds(*c, v, c->creature, 255)) return answer(r, TK2_XACT_IMPOSSIBLE);
    c->square_action(c->user, 129, front_x(*c), front_y(*c), facing(*c), v, c->command,
                     c->command_word);
    return answer(r, c->continue_code);
}

// Looks for a free item in front, then for one of two kinds inside the record there, and picks the
// follow-up by the counter. It overwrites both arguments in the context, and they stay changed
// after the call.
int tk2_v1_wmproject_proceed_xact_66(Tk2XactContext *c, Tk2XactResult *r) {
    start(r);
    if (!c) return missing(r);
    const int n = c->counter - 1;
    if (tk2_v1_wmproject_14cd_2662(c, c->argument2, nullptr))
        return n <= 5 ? answer(r, TK2_XACT_UNDER_WAY, TK2_XACT_FOLLOW_31, 9)
                      : answer(r, TK2_XACT_UNDER_WAY, TK2_XACT_FOLLOW_29, n);
    // Saved because argument1 is about to be replaced, and its former value decides whether the
    // second kind is tried.
    const int former = c->argument1;
    c->argument1 = TK2_XACT_KIND_B;
    // With 2 as the relative side the next step's formula gives the facing itself: facing 1
    // becomes 3 and then 3 ^ 2 = 1.
    c->argument2 = 2;
    if (tk2_v1_wmproject_proceed_xact_63(c, nullptr) == TK2_XACT_FINISHED)
        return answer(r, TK2_XACT_FINISHED, 0, TK2_XACT_KIND_B);
    if (former != 0) {
        c->argument1 = TK2_XACT_KIND_A;
        if (tk2_v1_wmproject_proceed_xact_63(c, nullptr) == TK2_XACT_FINISHED)
            return answer(r, TK2_XACT_FINISHED, 0, TK2_XACT_KIND_A);
    }
    // Counters from 7 up are cut by 6 and lower ones by 1: 6 gives 5, 7 gives 1 and 10 gives 4. At
    // 1 or below the other follow-up is used.
    if (n > 0)
        return answer(r, TK2_XACT_IMPOSSIBLE, TK2_XACT_FOLLOW_29, c->counter < 7 ? n : c->counter - 6);
    return answer(r, TK2_XACT_IMPOSSIBLE, TK2_XACT_FOLLOW_30, 5);
}

// Compares the items on the near side of the record in front with a capacity worked out from its
// far side, and chooses the next action from how full it is, the counter and chance.
int tk2_v1_wmproject_proceed_xact_67(Tk2XactContext *c, Tk2XactResult *r) {
    start(r);
    if (!c || !c->record_at || !c->record_bytes || !c->item_count || !c->capacity ||
        !c->random_below || !c->chance)
        return missing(r);
    const int counter = c->counter, less = counter - 1;
    if (tk2_v1_wmproject_14cd_2662(c, c->argument2, nullptr))
        return less <= 6 ? answer(r, TK2_XACT_UNDER_WAY, TK2_XACT_FOLLOW_31, 9 + c->chance(c->user))
                         : answer(r, TK2_XACT_UNDER_WAY, TK2_XACT_FOLLOW_29, less);
    const int front = front_record(*c);
    if (chain_of(*c, front) < 0) return answer(r, TK2_XACT_IMPOSSIBLE);
    const uint16_t rec = (uint16_t)front;
    const int f = facing(*c);
    const int b = c->item_count(c->user, rec, TK2_XACT_KIND_B, f);
    const int a = c->item_count(c->user, rec, TK2_XACT_KIND_A, f);
    // One failed count is taken as 0, but if both fail the record cannot be judged.
    if (b < 0 && a < 0) return answer(r, TK2_XACT_IMPOSSIBLE);
    const int m = std::max(b, 0) + std::max(a, 0);
    int g = c->capacity(c->user, count_or_zero(*c, rec, TK2_XACT_KIND_B, f ^ 2));
    // Larger capacities lose a random percentage, so the step may finish before the place is
    // really full: 40 with a roll of 10 becomes 36. Up to 16 the number stays exact.
    if (g >= 17) g -= g * c->random_below(c->user, 16) / 100;
    // The filling in percent, 9 of 12 giving 75. A capacity of 0 counts as full, which also avoids
    // dividing by zero.
    const int t = g == 0 ? 100 : 100 * m / g;
    if (r) {
        r->values[0] = m;
        r->values[1] = g;
        r->values[2] = t;
    }
    if (m >= g) return answer(r, TK2_XACT_FINISHED, TK2_XACT_FOLLOW_28, g);
    // Drawn before the branches, so this random call is made on all the paths below.
    const bool flag = c->chance(c->user) != 0;
    if (m == counter) {
        if (less < 1) {
            const bool rare = c->random_below(c->user, std::max(100 - t, 1)) < 5;
            // The comparison binds before &&, so follow-up 32 needs t of at least 77 and rare
            // equal to flag.
            const int follow = t >= 77 && rare != !flag ? TK2_XACT_FOLLOW_32 : TK2_XACT_FOLLOW_27;
            return answer(r, TK2_XACT_UNDER_WAY, follow, less);
        }
        // The counter falls by 1 up to 7 and by 5 from 8 on: 7 gives 6, but 8 gives 3.
        return answer(r, TK2_XACT_UNDER_WAY, TK2_XACT_FOLLOW_29, counter < 8 ? less : counter - 5);
    }
    // The last draw is made only when the tests before it hold, so reordering them would change
    // the sequence of random numbers.
    if (counter < m && counter != 0xFFFF && flag && 76 + (c->random_below(c->user, 1) & 7) < t)
        return answer(r, TK2_XACT_UNDER_WAY, less < 1 ? TK2_XACT_FOLLOW_27 : TK2_XACT_FOLLOW_32, less);
    return answer(r, TK2_XACT_UNDER_WAY, TK2_XACT_FOLLOW_29, less);
}

// Checks whether enough items lie on one side of the record in front, measured against the far
// side and the counter.
int tk2_v1_wmproject_proceed_xact_68(Tk2XactContext *c, Tk2XactResult *r) {
    start(r);
    if (!c || !c->capacity || !c->item_count) return missing(r);
    // With the argument turned round, the search can match only when facing plus argument1 is 0
    // modulo 4, because its items are on side 0.
    if (tk2_v1_wmproject_14cd_2662(c, (c->argument1 & 3) ^ 2, nullptr))
        return answer(r, TK2_XACT_IMPOSSIBLE, TK2_XACT_FOLLOW_31);
    const int front = front_record(*c);
    if (front < 0) return answer(r, TK2_XACT_IMPOSSIBLE);
    const uint16_t rec = (uint16_t)front;
    const int f = (facing(*c) + c->argument1) & 3, back = f ^ 2;
    // This sum feeds the surplus reported in values[1] and has no part in the verdict.
    const int u = c->capacity(c->user, count_or_zero(*c, rec, TK2_XACT_KIND_B, back)) +
                  count_or_zero(*c, rec, TK2_XACT_KIND_A, back);
    const int t = count_or_zero(*c, rec, TK2_XACT_KIND_B, f) + count_or_zero(*c, rec, TK2_XACT_KIND_A, f);
    if (r) {
        r->values[0] = t;
        r->values[1] = std::max(t - u, 0);
    }
    // With 2 items of the first kind on the far side and a counter of 3, five items are enough.
    if (t >= count_or_zero(*c, rec, TK2_XACT_KIND_A, back) + c->counter)
        return answer(r, TK2_XACT_FINISHED, TK2_XACT_FOLLOW_28, t);
    return answer(r, TK2_XACT_IMPOSSIBLE, TK2_XACT_FOLLOW_27);
}

int tk2_v1_wmproject_proceed_xact_70(Tk2XactContext *c, Tk2XactResult *r) {
    start(r);
    if (!c) return missing(r);
    // The cast makes -1 and 0xFFFF the same, and both select kind 63.
    const int wanted = (uint16_t)c->argument1 == 0xFFFF ? 63 : c->argument1;
    const int chain = chain_of(*c, front_record(*c));
    if (front_record(*c) < 0) return answer(r, TK2_XACT_IMPOSSIBLE);
    // A record that does not hold the wanted kind leaves nothing to do, so the step counts as
    // finished; with no record at all it was impossible above.
    if (chain < 0 || !holds(*c, wanted, (uint16_t)chain, 0xFFFD)) return answer(r, TK2_XACT_FINISHED);
    if (c->command) {
        c->command->command = 24;
        // Packs the square in front with x in bits 0 to 4 and y in bits 5 to 9: (3, 2) becomes 3 +
        // 64 = 67. Coordinates above 31 lose their upper bits.
        c->command->target = (uint16_t)((front_x(*c) & 31) | (front_y(*c) & 31) << 5);
        c->command->direction = (uint8_t)(facing(*c) ^ 2);
    }
    if (r) r->values[0] = 24;
    return answer(r, TK2_XACT_UNDER_WAY);
}

// Acts on the creature's own square with a kind it holds. With neither an argument nor an
// alternative there is nothing to do, and the step is finished at once.
int tk2_v1_wmproject_proceed_xact_71(Tk2XactContext *c, Tk2XactResult *r) {
    start(r);
    if (!c || !c->square_action) return missing(r);
    if (c->creature == 0xFFFE) return answer(r, TK2_XACT_IMPOSSIBLE);
    const int a = c->argument1 != -1 ? c->argument1 : c->alternative;
    if (a == -1) return answer(r, TK2_XACT_FINISHED);
    if (!holds(*c, a, c->creature, 255)) return answer(r, TK2_XACT_IMPOSSIBLE);
    c->square_action(c->user, 129, c->x, c->y, -1, a, c->command, c->command_word);
    return answer(r, c->continue_code);
}

int tk2_v1_wmproject_proceed_xact_72_87_88(Tk2XactContext *c, Tk2XactResult *r) {
    start(r);
    if (!c) return missing(r), 0;
    // Only the low byte is compared, so 255 and -1 both choose the alternative.
    if (r) r->values[0] = (c->argument1 & 0xFF) == 255 ? c->alternative : c->argument1;
    answer(r, 1);
    return 1;
}

// Works on single bits of the caller's flag word. The low four bits of argument2 choose clear (0),
// set (1) or test only (2), and adding 16 does the same without reporting 51. Values 3 and 4 apply
// a table of changes instead.
int tk2_v1_wmproject_proceed_xact_73(Tk2XactContext *c, Tk2XactResult *r) {
    start(r);
    if (!c || !c->flag_word) return missing(r);
    uint16_t &w = *c->flag_word;
    // w refers to the caller's word and changes in place, so the old value has to be kept for
    // comparison.
    const uint16_t before = w;
    const int g = c->argument1 & 31, b = c->argument2;
    int code = TK2_XACT_IMPOSSIBLE;
    if (b == 0 || b == 16 || b == 1 || b == 17 || b == 2 || b == 18) {
        // A 16-bit word: bits 16 to 31 are never set.
        const bool was = g < 16 && (w >> g & 1);
        if (g < 16 && (b & 15) == 0) w = (uint16_t)(w & ~(1u << g));
        if (g < 16 && (b & 15) == 1) w = (uint16_t)(w | 1u << g);
        // The code tells what the bit was before the change, so setting a bit that was clear
        // answers impossible although the bit is now set.
        code = was ? TK2_XACT_FINISHED : TK2_XACT_IMPOSSIBLE;
    } else if ((b == 3 || b == 4) && c->flag_table) {
        for (int i = 0; i < c->flag_table_count; ++i) {
            const uint8_t *e = c->flag_table + i * 14;
            // Entries are 14 bytes long. Byte 12 says whether an entry belongs to mode 4 or mode
            // 3, and bytes 4 and 5 as 0, 0 set the bit while 1, 0 clears it.
            if (e[12] == (b == 4 ? 1 : 0)) {
                const int bit = e[6] & 31;
                if (bit < 16 && e[4] == 0 && e[5] == 0) w = (uint16_t)(w | 1u << bit);
                else if (bit < 16 && e[4] == 1 && e[5] == 0) w = (uint16_t)(w & ~(1u << bit));
            }
            // A zero in byte 13 marks the last entry and is checked even for entries of the other
            // mode, so the walk may end before the count.
            if (e[13] == 0) break;
        }
        // Only the net change counts: a bit set by one entry and cleared by a later one leaves the
        // step impossible.
        code = w != before ? TK2_XACT_FINISHED : TK2_XACT_IMPOSSIBLE;
    }
    if (r) {
        r->values[0] = w;
        r->values[1] = w != before && !(b & 16) ? 51 : 0;
    }
    return answer(r, code);
}

int tk2_v1_wmproject_proceed_xact_77(Tk2XactContext *c, Tk2XactResult *r) {
    start(r);
    if (!c) return missing(r), 0;
    answer(r, TK2_XACT_IMPOSSIBLE);
    return 1;
}

int tk2_v1_wmproject_proceed_xact_78(Tk2XactContext *c, Tk2XactResult *r) {
    start(r);
    if (!c) return missing(r), 0;
    if (r) {
        r->values[0] = c->record_m == c->record_o;
        r->values[1] = c->record_m;
        r->values[2] = c->record_o;
    }
    answer(r, TK2_XACT_IMPOSSIBLE);
    return 1;
}

int tk2_v1_wmproject_proceed_xact_80(Tk2XactContext *c, Tk2XactResult *r) {
    start(r);
    if (!c) return missing(r), 0;
    if (r) {
        r->values[0] = c->argument1 != 0 ? 134 : 128;
        // The argument is a turn relative to the facing: facing 3 with argument 2 gives 5 & 3 = 1.
        r->values[1] = (facing(*c) + c->argument1) & 3;
    }
    answer(r, TK2_XACT_IMPOSSIBLE);
    return 1;
}

int tk2_v1_wmproject_proceed_xact_81(Tk2XactContext *c, Tk2XactResult *r) {
    start(r);
    if (!c) return missing(r), 0;
    if (r) {
        // Bit 7 is forced on and the rest cut to a byte, so 5 becomes 133.
        r->values[0] = (c->argument1 | 0x80) & 0xFF;
        r->values[1] = c->byte_parameter;
    }
    answer(r, TK2_XACT_IMPOSSIBLE);
    return 1;
}

int tk2_v1_wmproject_proceed_xact_83(Tk2XactContext *c, Tk2XactResult *r) {
    start(r);
    if (!c) return missing(r), 0;
    const int a = c->argument1;
    // Arguments 0 and 1 give commands 35 and 36, and from 2 on it is 37. Without flag 0x80,
    // argument 0 becomes command 0, which means that the existing command is left as it is.
    int command = a < 2 ? 35 + a : 37, code;
    if (!(c->creature_flags & 0x80)) {
        if (a == 0) command = 0;
        code = a == 0 ? TK2_XACT_IMPOSSIBLE : TK2_XACT_FINISHED;
    } else {
        code = a == 1 ? TK2_XACT_UNDER_WAY : TK2_XACT_FINISHED;
    }
    if (command && c->command) c->command->command = (uint8_t)command;
    if (r) r->values[0] = command;
    answer(r, code);
    return 1;
}

int tk2_v1_wmproject_proceed_xact_85(Tk2XactContext *c, Tk2XactResult *r) {
    start(r);
    if (!c) return missing(r), 0;
    if (r) r->values[0] = 51;
    answer(r, TK2_XACT_IMPOSSIBLE);
    return 1;
}

int tk2_v1_wmproject_proceed_xact_86(Tk2XactContext *c, Tk2XactResult *r) {
    start(r);
    if (!c) return missing(r), 0;
    if (r) {
        r->values[0] = c->byte_parameter;
        r->values[1] = c->direction_parameter;
        r->values[2] = 61 + c->argument1;
    }
    answer(r, TK2_XACT_FINISHED);
    return 1;
}

int tk2_v1_wmproject_proceed_xact_89(Tk2XactContext *c, Tk2XactResult *r) {
    start(r);
    if (!c) return missing(r), 0;
    if (r) r->values[0] = (c->argument1 | 0x80) & 0xFF;
    answer(r, TK2_XACT_IMPOSSIBLE);
    return 1;
}

int tk2_v1_wmproject_proceed_xact_90(Tk2XactContext *c, Tk2XactResult *r) {
    start(r);
    if (!c || !c->random_below) return missing(r), 0;
    const int roll = c->random_below(c->user, 100);
    if (r) r->values[0] = roll;
    // The argument acts as a percentage: with 30, rolls from 0 to 29 succeed, and with 0 or less
    // none does.
    answer(r, roll < c->argument1 ? TK2_XACT_FINISHED : TK2_XACT_IMPOSSIBLE);
    return 1;
}

int tk2_v1_wmproject_proceed_xact_91(Tk2XactContext *c, Tk2XactResult *r) {
    start(r);
    if (!c || !c->possession) return missing(r), 0;
    // Either kind is enough, and the second is asked about only when the first is not held.
    const bool held = holds(*c, c->argument1, c->creature, 255) || holds(*c, c->argument2, c->creature, 255);
    answer(r, held ? TK2_XACT_FINISHED : TK2_XACT_IMPOSSIBLE);
    return 1;
}

int tk2_v1_wmproject_proceed_xact_65(Tk2XactContext *c, Tk2XactResult *r) {
    start(r);
    if (!c || !c->record_at || !c->test) return missing(r);
    // The square looked at lies two steps ahead: from (5, 5) with facing 1 it is (7, 5).
    const int f = facing(*c), ax = c->x + 2 * kDx[f], ay = c->y + 2 * kDy[f];
    const int record = c->record_at(c->user, ax, ay, -1, 255);
    if (!none(record) && (c->test(c->user, (uint16_t)record) & 1)) return answer(r, TK2_XACT_FINISHED);
    // Without a suitable record the step is also finished when that square is the given one on the
    // same map.
    const bool same = ax == c->given_x && ay == c->given_y && c->map == c->given_map;
    return answer(r, same ? TK2_XACT_FINISHED : TK2_XACT_UNDER_WAY);
}

int tk2_v1_wmproject_proceed_xact_69(Tk2XactContext *c, Tk2XactResult *r) {
    start(r);
    if (!c) return missing(r), 0;
    const int command = c->argument1 == 1 ? 22 : 21;
    if (c->command) {
        c->command->command = (uint8_t)command;
        c->command->target = (uint16_t)((front_x(*c) & 31) | (front_y(*c) & 31) << 5);
    }
    if (r) r->values[0] = command;
    answer(r, 1);
    return 1;
}

int tk2_v1_wmproject_proceed_xact_75(Tk2XactContext *c, Tk2XactResult *r) {
    start(r);
    if (!c || !c->cache) return missing(r), 0;
    int32_t index = -1;
    // Looked up before the call below, which gets the cache and the reset flag by pointer and
    // could change both. A pending reset means the old entries do not count, and key 0 does not
    // match.
    const bool existed = [&] {
        if (c->cache_reset && *c->cache_reset) return false;
        for (const auto &e : c->cache->entries)
            if (e.key != 0 && e.key == c->cache_key && e.tag == c->cache_tag) return true;
        return false;
    }();
    tk2_v1_wmproject_14cd_10d2(c->cache, c->cache_reset, c->cache_key, c->cache_tag, &index, nullptr);
    uint16_t option = c->option;
    // Bit 3 is dropped only for an entry that was there before and whose count is below 1, so 0x0F
    // becomes 0x07. The context's own option is left unchanged.
    if ((option & 8) && existed && index >= 0 && c->cache->entries[index].count < 1)
        option = (uint16_t)(option & ~8);
    if (r) {
        r->values[0] = c->cache_tag == 8 ? 2 : c->cache_tag == 9 ? 3 : 0;
        r->values[1] = option & c->record_word;
        r->values[2] = index;
    }
    answer(r, TK2_XACT_IMPOSSIBLE);
    return 1;
}

int tk2_v1_wmproject_proceed_xact_79(Tk2XactContext *c, Tk2XactResult *r) {
    start(r);
    if (!c || !c->test) return missing(r), 0;
    const bool yes = c->test(c->user, c->creature) != 0;
    const int direction = c->direction_value & 3;
    // A non-zero test result moves the parameter one direction on, wrapping from 3 to 0.
    const int parameter = (direction + (yes ? 1 : 0)) & 3;
    if (c->command) {
        c->command->command = yes ? 40 : 39;
        c->command->missile = 130;
        c->command->direction = (uint8_t)direction;
        c->command->parameter = (uint8_t)parameter;
    }
    if (r) {
        r->values[0] = yes ? 40 : 39;
        r->values[1] = direction;
        r->values[2] = parameter;
    }
    answer(r, 1);
    return 1;
}

// Asks whether the record in front offers something on the side towards the creature, through a
// possession search or a value from the callback. Either one finishes the step.
int tk2_v1_wmproject_proceed_xact_82(Tk2XactContext *c, Tk2XactResult *r) {
    start(r);
    if (!c) return missing(r), 0;
    const int front = front_record(*c);
    int code = TK2_XACT_IMPOSSIBLE;
    if (front >= 0 && c->argument1 == 0) {
        // Set as soon as there is a record in front, so it stays changed even when the step turns
        // out impossible.
        c->direction_parameter = 29;
        const int chain = chain_of(*c, front);
        if (chain >= 0) {
            const int side = facing(*c) ^ 2;
            const int search = c->possession ? c->possession(c->user, TK2_XACT_KIND_C, (uint16_t)chain, side) : -2;
            const uint16_t helper = tk2_v1_wmproject_14cd_2886(c, (uint16_t)front, TK2_XACT_KIND_B, side, 0, 1);
            if ((helper != 0 && helper != 0xFFFF) || (search != -2 && search != -1 && search != 0xFFFE)) {
                // The value is read as a signed 16-bit number and negative ones become 0, so
                // 0x8001 stores 0 while 5 stores 5.
                c->value = (uint16_t)std::max<int>((int16_t)helper, 0);
                code = TK2_XACT_FINISHED;
            }
        }
    }
    answer(r, code);
    return 1;
}

int tk2_v1_wmproject_proceed_xact_84(Tk2XactContext *c, Tk2XactResult *r) {
    start(r);
    if (!c) return missing(r), 0;
    if (r) {
        r->values[0] = c->creature;
        // The database number less 5, so a link of database 4, such as 0x1000, gives -1.
        r->values[1] = (c->creature >> 10 & 15) - 5;
    }
    answer(r, TK2_XACT_IMPOSSIBLE);
    return 1;
}

namespace {

// Counts matching items along a chain and, if asked, inside creatures and containers. The walked
// counter is shared by all levels of the descent, so the limit covers the whole search and not
// each chain.
int count_items(const Tk2XactContext &c, int kind, int link, int side, bool creatures,
                bool containers, int depth, int &walked) {
    int n = 0;
    for (; walked < kWalkLimit && link >= 0 && link < 0xFFFE; ++walked) {
        const uint16_t l = (uint16_t)link;
        const int db = l >> 10 & 15;
        // Chains that loop back into a holder stop at the walk limit; the
        // depth bound keeps the descent from recursing without end.
        if (db == 4 && creatures && c.contents && depth < 8)
            n += count_items(c, kind, c.contents(c.user, l), side, creatures, containers, depth + 1, walked);
        else if (containers && c.container_test && c.contents && depth < 8 && c.container_test(c.user, l))
            n += count_items(c, kind, c.contents(c.user, l), side, creatures, containers, depth + 1, walked);
        // A container is counted as an item as well as searched, whereas a link of database 4 is
        // only searched. The side in bits 14 and 15 is compared as it stands: 0x5400 is database 5
        // on side 1.
        if (db >= 5 && db <= 13 && (side == 255 || (l >> 14) == side) && c.kind_test(c.user, l, kind)) ++n;
        link = c.next(c.user, l);
    }
    return n;
}

}  // namespace

// Only next and kind_test are required. Without contents the count simply stays on the first
// chain.
int tk2_v1_wmproject_14cd_102e(const Tk2XactContext *c, int kind, uint16_t first, int side,
                               int creatures, int containers, Tk2CreatureEcho *result) {
    if (result) std::memset(result, 0, sizeof *result);
    if (!c || !c->next || !c->kind_test) {
        if (result) result->missing = 1;
        return 0;
    }
    int walked = 0;
    const int n = count_items(*c, kind, first, side, creatures != 0, containers != 0, 0, walked);
    if (result) {
        result->ran = 1;
        result->values[0] = n;
    }
    return n;
}

int32_t tk2_v1_wmproject_14cd_3582(const uint16_t *values, int count) {
    int32_t sum = 0;
    // A null array gives 0 whatever the count says.
    for (int i = 0; values && i < count; ++i) sum += values[i];
    return sum;
}

// Adds a creature's amount to a running total and returns the new total. Without the callback the
// total comes back unchanged, and a null accumulator gives 0.
int32_t tk2_v1_wmproject_14cd_2807(const Tk2XactContext *c, uint16_t creature, int32_t *accumulator) {
    if (!accumulator) return 0;
    if (!c || !c->amount) return *accumulator;
    // A total past the 32-bit range stays at the end it ran into instead of
    // wrapping to the other sign.
    const int64_t sum = (int64_t)*accumulator + c->amount(c->user, creature);
    *accumulator = (int32_t)std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX);
    return *accumulator;
}

uint16_t tk2_v1_wmproject_14cd_2886(const Tk2XactContext *c, uint16_t record, int kind, int side,
                                    int a, int b) {
    // Without the callback the value is 0, which the step that uses it above reads as nothing
    // found.
    if (!c || !c->value_of) return 0;
    const Tk2XactValueRequest request{record, kind, side, a, b};
    return c->value_of(c->user, &request);
}

// Either attacks in the stored direction or keeps heading for the target square, with a random
// chance of pausing in both cases.
int tk2_v1_wmproject_proceed_xact_74(Tk2XactContext *c, Tk2XactResult *r) {
    start(r);
    if (!c || !c->seed || !c->test || !c->attack) return missing(r);
    bool chance = false;
    const uint16_t m = c->record_m, o = c->record_o;
    // Values up to 4095 give no chance and leave the seed untouched.
    if (m > 4095) {
        *c->seed = *c->seed * 0xBB40E62Du + 11;
        // The bound is compared with a roll from 0 to 15: 0x8000 gives 8 chances in 16, or only 2
        // in 16 when bit 13 of the other word is set.
        const uint32_t bound = (o & 0x2000) ? m >> 14 : m >> 12;
        chance = (*c->seed >> 8 & 15) < bound;
    }
    if (r) r->values[0] = chance;
    if (c->test(c->user, c->creature) != 0) {
        if (chance) return answer(r, TK2_XACT_UNDER_WAY);
        c->attack(c->user, (o & 0x1000) ? 160 : 128, -1, -1, c->direction_parameter & 3, c->command,
                  c->command_word);
        return answer(r, c->continue_code);
    }
    // Arrival is checked before the random pause, so a creature on its target square finishes at
    // once.
    if (c->x == c->tx && c->y == c->ty) return answer(r, TK2_XACT_FINISHED);
    // The pause needs a second draw to agree, unless there is no chance callback, in which case
    // the first draw is enough.
    if (chance && (!c->chance || c->chance(c->user) != 0)) return answer(r, TK2_XACT_UNDER_WAY);
    return answer(r, c->continue_code);
}
