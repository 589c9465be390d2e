/*
 * Handles creature places on a grid of 5 by 5 sub-positions per square, and walks up to five
 * squares for the first creature close enough to a starting point. A sub-position is column plus 5
 * times row, so 12 is the centre, which is also the answer when a place cannot be read. The search
 * reaches creatures, records and positions through the caller's callbacks and compares squared
 * distances in fine coordinates.
 */
#include "tk2_v1_creature_positions.h"

int tk2_v1_wmproject_098d_000f(int x, int y, int sub, int *fx, int *fy) {
    // A square is four fine units wide but has five columns, so neighbours share an edge: column 4
    // of x = 3 and column 0 of x = 4 are both 16.
    if (fx) *fx = x * 4 + sub % 5;
    if (fy) *fy = y * 4 + sub / 5;
    return 1;
}

int tk2_v1_wmproject_rotate_5x5_pos(int sub, int direction) {
    // Turns about the centre, hence the shift by 2 and the 12 added back. Sub-position 2 becomes
    // 10, 22 or 14 for directions 1, 2 and 3.
    const int x = sub % 5 - 2, y = sub / 5 - 2;
    int rx = x, ry = y;
    switch (direction & 3) {
    case 1: rx = y, ry = -x; break;
    case 2: rx = -x, ry = -y; break;
    case 3: rx = -y, ry = x; break;
    default: break;
    }
    return rx + 5 * ry + 12;
}

int tk2_v1_wmproject_query_4e26(uint16_t *word, int time) {
    if (!word) return 0;
    const uint16_t w = *word;
    if (w & 0x4000) return 0;
    // Without the top bit the low six bits are the entry itself; with it they are a count of
    // entries to cycle through.
    if (!(w & 0x8000)) return w & 0x3F;
    int phase = w >> 6 & 0x3F;
    // Restarts the cycle once: the write clears this bit and the stored phase, so later queries of
    // the same word do not come here again.
    if (w & 0x1000) {
        *word = (uint16_t)(w & 0xA03F);
        phase = 0;
    }
    const int n = w & 0x3F;
    return n ? (time + phase) % n : 0;
}

int tk2_v1_wmproject_query_creature_5x5_pos(const uint8_t *record, int direction,
                                            const uint8_t *definition, int base,
                                            uint16_t *word, const uint8_t *entries, int length) {
    if (!record || !definition || !entries || !word || direction < 0 || direction > 3 ||
        base < 0 || length < 0)
        return 12;
    const int entry = base + tk2_v1_wmproject_query_4e26(word, 0);
    // Entries are eight bytes long and must lie wholly inside the table; byte 4 holds the
    // sub-position.
    if ((entry + 1) * 8 > length) return 12;
    const int sub = entries[entry * 8 + 4];
    return sub <= 24 ? tk2_v1_wmproject_rotate_5x5_pos(sub, direction) : 12;
}

uint16_t tk2_v1_wmproject_query_1c9a_03cf(int *x, int *y, int direction,
                                          const Tk2NearestCreatureOps *ops, void *user,
                                          const Tk2NearestCreatureTables *t,
                                          Tk2NearestCreatureResult *result) {
    Tk2NearestCreatureResult r{};
    auto finish = [&](uint16_t link) {
        r.found = link != 0xFFFF;
        if (result) *result = r;
        return link;
    };
    auto failure = [&]() {
        r.failed = 1;
        return finish(0xFFFF);
    };
    if (!x || !y || !ops || !t || !ops->creature_at || !ops->record || !ops->definition ||
        !ops->sub_position || !ops->fine_position)
        return failure();
    int start = 12;
    // 255 stands for no direction: the search starts at the centre and follows the neighbourhood
    // table instead.
    if (direction != 255) {
        if (direction < 0 || !t->start || direction >= t->start_count) return failure();
        start = t->start[direction];
    }
    int x0 = 0, y0 = 0;
    if (!ops->fine_position(*x, *y, start, &x0, &y0, user)) return failure();
    const int16_t *steps = direction == 255 ? t->neighbourhood : t->steps;
    const int count = direction == 255 ? t->neighbourhood_count : t->step_count;
    // Counted in pairs of offsets: direction 3 starts at pair 6, which is values 12 and 13.
    int next = direction == 255 ? 0 : 2 * direction;
    int cx = *x, cy = *y;
    for (int square = 0; square < 5; ++square) {
        ++r.squares;
        const int link = ops->creature_at(cx, cy, user);
        if (link >= 0) {
            int size = 0;
            const uint8_t *rec = ops->record((uint16_t)link, &size, user);
            if (!rec || size < 16) return failure();
            const uint8_t *def = ops->definition(rec[4], user);
            if (!def || !t->thresholds || def[5] >= t->threshold_count || !t->facing ||
                (rec[15] & 3) >= t->facing_count)
                return failure();
            const int sub = ops->sub_position((uint16_t)link, rec, t->facing[rec[15] & 3], user);
            int fx = 0, fy = 0;
            if (sub < 0 || sub > 24 || !ops->fine_position(cx, cy, sub, &fx, &fy, user))
                return failure();
            const int d = (fx - x0) * (fx - x0) + (fy - y0) * (fy - y0);
            // The limit is itself compared with a squared distance and must not be reached. A
            // creature too far off does not end the walk, and the caller's x and y change only on
            // a find.
            if (d < t->thresholds[def[5]]) {
                *x = cx;
                *y = cy;
                r.distance = d;
                return finish((uint16_t)link);
            }
        }
        if (!steps || next >= count) break;
        // The steps add up: each leads on from the square before.
        cx += steps[2 * next];
        cy += steps[2 * next + 1];
        ++next;
    }
    return finish(0xFFFF);
}
