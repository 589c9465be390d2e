/*
 * Carries out single creature commands through a host table of callbacks and keeps no world state
 * of its own. Each command function clears the result, checks the callbacks it needs and then
 * acts. Return value and answer are separate: the return is 1 when the function ran to its end,
 * while answer starts at 1 and is set to 0 by paths that carry the command out. Missing optional
 * callbacks are passed over. Commands with several steps read the step from the host and store the
 * next one there, so one call does one step.
 */
#include "tk2/runtime/creatures/tk2_v1_ccm_advanced.h"

#include <algorithm>

// Direction 0 is y - 1, 1 is x + 1, 2 is y + 1 and 3 is x - 1; callers mask the direction with 3
// before indexing.
const int8_t tk2_v1_ccm_dir_dx[4] = {0, 1, 0, -1};
const int8_t tk2_v1_ccm_dir_dy[4] = {-1, 0, 1, 0};

namespace {

constexpr int kCreatureDb = 4;
// Bounds the walk over a square's chain, so a chain that loops still ends.
constexpr int kSquareWalk = 256;

using Host = Tk2CcmAdvancedHost;
using Result = Tk2CcmAdvancedResult;

Result &begin(Result *result, Result &scratch) {
    Result &r = result ? *result : scratch;
    r = {};
    r.answer = 1;
    return r;
}
int finish(Result &r) {
    r.done = 1;
    return 1;
}
// Without a random callback the draw is 0, so strengths built on it take their lowest value.
int rnd(const Host *h, int n) { return h->random ? h->random(h->context, n) : 0; }

void here(const Host *h, int *x, int *y) {
    *x = *y = 0;
    if (h->position) h->position(h->context, x, y);
}
void ahead(const Host *h, int *x, int *y) {
    here(h, x, y);
    const int d = (h->direction ? h->direction(h->context) : 0) & 3;
    *x += tk2_v1_ccm_dir_dx[d];
    *y += tk2_v1_ccm_dir_dy[d];
}

// Moves items from the creature's own square into its possession. Creatures in the chain are
// skipped, cell 255 accepts any cell, and bit 0x40 of kind goes on after the first match.
int take_items(const Host *h, int kind, int cell, Result &r) {
    int x = 0, y = 0;
    here(h, &x, &y);
    uint16_t link = h->first_thing(h->context, x, y);
    for (int walked = 0; walked < kSquareWalk && link != 0xFFFE && link != 0xFFFF; ++walked) {
        // Read before the cut, because the item belongs to another chain once it is a possession.
        const uint16_t next = h->next_link(h->context, link);
        // Bits 10 to 13 of a link are the database and bits 14 and 15 the cell: 0x9405 is database
        // 5 in cell 2.
        if ((link >> 10 & 15) != kCreatureDb && (cell == 255 || (link >> 14) == cell) &&
            h->acceptable(h->context, link, kind)) {
            h->cut_from_square(h->context, link, x, y);
            h->add_possession(h->context, link);
            ++r.count;
            r.answer = 0;
            if (!(kind & 0x40)) break;
        }
        link = next;
    }
    return finish(r);
}

}  // namespace

// Step 0 calls on_failure and answers 0, step 1 answers what on_success returns, and later steps
// just count on, wrapping from 255 to 0.
int tk2_v1_ccm_advanced_ccm03(const Host *h, Result *result) {
    Result scratch;
    Result &r = begin(result, scratch);
    if (!h || !h->step || !h->set_state || !h->on_success || !h->on_failure) return 0;
    const int s = h->step(h->context);
    if (s == 1) {
        r.answer = h->on_success(h->context);
    } else {
        if (s == 0) h->on_failure(h->context);
        r.answer = 0;
    }
    h->set_state(h->context, (s + 1) & 0xFF);
    return finish(r);
}

// Step 0 moves the position word one square ahead. Step 1 goes to 3 if on_success answers 0 and to
// 2 otherwise. Step 2 puts the creature on the square the host reports and ends at 3. Other steps
// change nothing and answer 1.
int tk2_v1_ccm_advanced_jumps(const Host *h, Result *result) {
    Result scratch;
    Result &r = begin(result, scratch);
    if (!h || !h->step || !h->set_state || !h->on_success || !h->position_word ||
        !h->set_position_word || !h->direction)
        return 0;
    const int s = h->step(h->context);
    if (s == 2) {
        h->set_state(h->context, 3);
        int x = 0, y = 0;
        here(h, &x, &y);
        if (h->self && h->move_to_square && h->move_to_square(h->context, h->self(h->context), x, y) &&
            h->after)
            h->after(h->context, 0);
        if (h->final_action) h->final_action(h->context);
    } else if (s == 1) {
        r.answer = h->on_success(h->context);
        h->set_state(h->context, r.answer == 0 ? 3 : 2);
    } else if (s == 0) {
        h->set_state(h->context, 1);
        r.answer = h->on_success(h->context);
        const uint16_t w = h->position_word(h->context);
        const int d = h->direction(h->context) & 3;
        // x is in bits 0 to 4 and y in bits 5 to 9, both wrapping at 32, and the six bits above
        // are kept. 0x0443 in direction 1 becomes 0x0444.
        const int x = ((w & 31) + tk2_v1_ccm_dir_dx[d]) & 31;
        const int y = ((w >> 5 & 31) + tk2_v1_ccm_dir_dy[d]) & 31;
        h->set_position_word(h->context, (uint16_t)((w & 0xFC00) | y << 5 | x));
    }
    return finish(r);
}

int tk2_v1_ccm_advanced_takes_item(const Host *h, int kind, int cell, Result *result) {
    Result scratch;
    Result &r = begin(result, scratch);
    if (!h || !h->first_thing || !h->next_link || !h->acceptable || !h->cut_from_square ||
        !h->add_possession)
        return 0;
    return take_items(h, kind, cell, r);
}

// Bit 0x40 of kind puts down up to 256 matching items instead of one. The loop relies on the cut
// to make the next search find another item. With nothing to put down, answer stays 1.
int tk2_v1_ccm_advanced_puts_down_item(const Host *h, int kind, Result *result) {
    Result scratch;
    Result &r = begin(result, scratch);
    if (!h || !h->find_possession || !h->cut_possession || !h->move_to_square) return 0;
    int x = 0, y = 0;
    here(h, &x, &y);
    const int rounds = (kind & 0x40) ? 256 : 1;
    for (int i = 0; i < rounds; ++i) {
        const int32_t item = h->find_possession(h->context, kind);
        if (item < 0) break;
        h->cut_possession(h->context, (uint16_t)item);
        h->move_to_square(h->context, (uint16_t)item, x, y);
        if (h->sound) h->sound(h->context, 58, (uint16_t)item, 133, 0x8000FEu);
        ++r.count;
        r.answer = 0;
    }
    return finish(r);
}

int tk2_v1_ccm_advanced_transform(const Host *h, Result *result) {
    Result scratch;
    Result &r = begin(result, scratch);
    if (!h || !h->command || !h->explode || !h->request) return 0;
    int x = 0, y = 0;
    here(h, &x, &y);
    int final_code = -127;
    if (h->command(h->context) == 59) {
        const int count = std::min(h->transform_count ? h->transform_count(h->context) : 0, 32766);
        // Runs count + 1 times, so a count of 0 still gives one explosion. A cell draw of 4
        // becomes 255.
        for (int i = 0; i <= count; ++i) {
            const int strength = 100 + rnd(h, 156);
            const int cell = rnd(h, 5);
            h->explode(h->context, -125, strength, x, y, cell == 4 ? 255 : cell);
            ++r.count;
        }
        const int v = h->power_level ? h->power_level(h->context) : 0;
        if (v < 1) {
            final_code = -117;
        } else {
            // Levels 1 and 2 give strengths 85 and 170 with final code -117; level 3 gives 255,
            // and from there on replace is called and the code is -127.
            h->explode(h->context, -88, 85 * v, x, y, 255);
            ++r.count;
            if (v >= 3) {
                if (h->replace) h->replace(h->context);
                final_code = -127;
            } else {
                final_code = -117;
            }
        }
    } else {
        h->explode(h->context, -88, 255, x, y, 255);
        ++r.count;
    }
    h->request(h->context, 108, final_code, 200, x, y);
    r.answer = 0;
    return finish(r);
}

// Callbacks are checked per mode, so a host can offer just some of them; an unknown mode or a
// missing callback returns 0 with done unset.
int tk2_v1_ccm_advanced_explode_or_summon(const Host *h, int mode, Result *result) {
    Result scratch;
    Result &r = begin(result, scratch);
    if (!h) return 0;
    int x = 0, y = 0;
    here(h, &x, &y);
    if (mode == 0) {
        if (!h->explode) return 0;
        // Power 40 gives l = 11; with m = 4 the sum is 15, and a further draw of 3 makes 18, which
        // is raised to the floor of 20.
        const int l = h->power ? h->power(h->context) / 4 + 1 : 1;
        const int m = rnd(h, l);
        const int sum = m + l;
        const int strength = std::min(std::max(sum + rnd(h, sum > 1 ? sum : 1), 20), 255);
        h->explode(h->context, -128, strength, x, y, 255);
        ++r.count;
        r.answer = 0;
        if (h->confirm && h->confirm(h->context) && h->after) h->after(h->context, 1);
    } else if (mode == 1) {
        if (!h->summon) return 0;
        r.answer = h->summon(h->context, 7, x, y) == -1 ? 1 : 0;
    } else if (mode == 2) {
        if (!h->transform_step || !h->transform_test) return 0;
        h->transform_step(h->context, 17, 0);
        if (!h->transform_test(h->context) && h->replace) h->replace(h->context);
        r.answer = 0;
    } else {
        return 0;
    }
    return finish(r);
}

int tk2_v1_ccm_advanced_1b7d5(const Host *h, Result *result) {
    Result scratch;
    Result &r = begin(result, scratch);
    if (!h || !h->explode) return 0;
    int x = 0, y = 0;
    here(h, &x, &y);
    h->explode(h->context, -114, 20 + rnd(h, 40), x, y, 255);
    r.count = 1;
    r.answer = 0;
    return finish(r);
}

// A nonzero wall_action answer for the square ahead is the success case; a wall_check of 11 then
// leads to one further action.
int tk2_v1_ccm_advanced_ccm0b(const Host *h, int code, Result *result) {
    Result scratch;
    Result &r = begin(result, scratch);
    if (!h || !h->wall_action) return 0;
    int x = 0, y = 0;
    ahead(h, &x, &y);
    if (h->wall_action(h->context, x, y, code | 0x80)) {
        r.answer = 0;
        if (h->wall_check && h->wall_check(h->context) == 11 && h->further_action)
            h->further_action(h->context);
    }
    return finish(r);
}

// Step 0 runs the map action and step 1 takes items. A missing item callback returns before
// set_state, so the step is not used up.
int tk2_v1_ccm_advanced_ccm0c(const Host *h, int kind, int cell, Result *result) {
    Result scratch;
    Result &r = begin(result, scratch);
    if (!h || !h->step || !h->set_state) return 0;
    const int s = h->step(h->context);
    if (s == 1) {
        if (!h->first_thing || !h->next_link || !h->acceptable || !h->cut_from_square ||
            !h->add_possession)
            return 0;
        take_items(h, kind, cell, r);
    } else if (s == 0 && h->map_action) {
        h->map_action(h->context, h->map ? h->map(h->context) : 0);
        r.answer = 0;
    }
    h->set_state(h->context, (s + 1) & 0xFF);
    return finish(r);
}

int tk2_v1_ccm_advanced_activates_wall(const Host *h, int code, int32_t item, Result *result) {
    Result scratch;
    Result &r = begin(result, scratch);
    if (!h || !h->wall_action) return 0;
    int x = 0, y = 0;
    ahead(h, &x, &y);
    // The item leaves the possessions before the wall is tried and is not put back here if the
    // wall refuses; code 2 keeps it.
    if (code != 2 && item >= 0 && h->cut_possession) h->cut_possession(h->context, (uint16_t)item);
    if (h->wall_action(h->context, x, y, code | 0x80)) r.answer = 0;
    if (h->action_at) {
        int hx = 0, hy = 0;
        here(h, &hx, &hy);
        h->action_at(h->context, hx, hy, ((h->direction ? h->direction(h->context) : 0) + 2) & 3);
    }
    return finish(r);
}

// A refusal by ladder is still a completed call, with answer 1. Commands 57 and 58 move the
// creature to the destination the host names; for 53 and 54 count carries the landing cell, not a
// number of things done.
int tk2_v1_ccm_advanced_uses_ladder_hole(const Host *h, int command, Result *result) {
    Result scratch;
    Result &r = begin(result, scratch);
    if (!h || !h->ladder) return 0;
    if (!h->ladder(h->context, command)) return finish(r);
    r.answer = 0;
    if ((command == 57 || command == 58) && h->ladder_destination && h->move_creature) {
        int map = 0, x = 0, y = 0;
        if (h->ladder_destination(h->context, command, &map, &x, &y)) {
            h->move_creature(h->context, map, x, y);
            // Uses the layout that the jump command reads: map 2, x 4, y 3 gives 0x0864.
            if (h->set_position_word)
                h->set_position_word(h->context, (uint16_t)((map & 63) << 10 | (y & 31) << 5 | (x & 31)));
        }
    } else if ((command == 53 || command == 54) && h->landing_cell) {
        r.count = h->landing_cell(h->context);
    }
    return finish(r);
}
