/*
 * Walks the chain of records lying on a dungeon square and runs three creature jobs that start
 * from a square. The generic walk hands each record to a visitor callback, and the action-85 check
 * uses it to choose between two slot commands. The timer handler and the killer walk instead ask
 * for the creature at a square and then read its record by link. The two larger jobs gather their
 * counts in a local result that is copied out on every return, so a refused call still overwrites
 * the caller's result.
 */
#include "tk2/runtime/tk2_v1_square_walk.h"

#include <cstring>

#include "tk2/runtime/tk2_v1_caii_alloc.h"

namespace {

constexpr int kCreatureDb = 4;

// One more than the number of records in the dungeon. A chain without repeats cannot be longer
// than that, so reaching the bound means that the links form a loop.
int64_t chain_bound(const Tk2Dungeon *d) { return tk2_v1_dungeon_total_records(d) + 1; }

}  // namespace

// Keeps two answers apart: -1 means no dungeon was given, while a square without records gives
// TK2_LINK_END, which the walk takes as a normal, empty chain.
int tk2_v1_tile_record_link(const Tk2Dungeon *d, int map, int x, int y) {
    if (!d) return -1;
    const int first = tk2_v1_dungeon_get_first_thing(d, map, x, y);
    return first < 0 ? TK2_LINK_END : first;
}

int tk2_v1_tile_record_walk(const Tk2Dungeon *d, int map, int x, int y,
                            Tk2TileRecordVisitor visitor, void *context, Tk2WalkReport *report) {
    Tk2WalkReport r{};
    auto finish = [&](int answer) {
        if (report) *report = r;
        return answer;
    };
    if (!d || !d->image || !visitor) return finish(0);
    int link = tk2_v1_tile_record_link(d, map, x, y);
    const int64_t bound = chain_bound(d);
    int64_t seen = 0;
    while (link != TK2_LINK_END) {
        // The range and count tests come before the lookup because the cast to 16 bits would turn
        // a negative or oversized link into a plausible one. A bad link, a loop or an unreadable
        // record all end here as a failure, but the visitor has by then already seen the earlier
        // records.
        uint8_t *rec =
            link >= 0 && link <= 0xFFFD && seen < bound
                ? tk2_v1_dungeon_get_thing_record(d, (uint16_t)link, nullptr, nullptr, nullptr)
                : nullptr;
        if (!rec) {
            r.failure = 1;
            return finish(0);
        }
        ++seen;
        ++r.visited;
        // A nonzero answer from the visitor ends the walk early and still counts as success;
        // stopped and ended tell the two good endings apart.
        if (visitor(context, (uint16_t)link, rec) != 0) {
            r.stopped = 1;
            r.ok = 1;
            return finish(1);
        }
        link = tk2_v1_dungeon_get_next_thing(d, (uint16_t)link);
    }
    r.ended = 1;
    r.ok = 1;
    return finish(1);
}

void tk2_v1_think_creature_binding_init(Tk2ThinkBinding *b, Tk2Dungeon *d) {
    if (!b) return;
    // Clearing the whole binding also clears think and think_context, so a callback has to be
    // installed after this call. The last_ fields for link and type then get -1, because 0 could
    // be a real value.
    std::memset(b, 0, sizeof *b);
    b->dungeon = d;
    b->valid = 1;
    b->last_link = -1;
    b->last_creature_type = -1;
}

int tk2_v1_think_creature_timer_handler(Tk2ThinkBinding *b, const Tk2Timer *t) {
    // Returning 0 means the timer was not taken and no counter moved. Once past this line the
    // answer is 1, even with no creature on the square or no callback installed; the counters tell
    // which case occurred.
    if (!b || !b->valid || !b->dungeon || !t || (t->type != 33 && t->type != 34)) return 0;
    ++b->handled;
    b->last_map = tk2_timer_map(*t);
    b->last_x = tk2_timer_x(*t);
    b->last_y = tk2_timer_y(*t);
    b->last_type = t->type;
    const int link = tk2_v1_get_creature_at(b->dungeon, b->last_map, b->last_x, b->last_y);
    b->last_link = link;
    if (link < 0) {
        ++b->without_creature;
        return 1;
    }
    ++b->with_creature;
    const uint8_t *rec =
        tk2_v1_dungeon_get_thing_record(b->dungeon, (uint16_t)link, nullptr, nullptr, nullptr);
    // Byte 4 of the record is the creature's type. An unreadable record gives -1, but the callback
    // still runs with the link.
    b->last_creature_type = rec ? rec[4] : -1;
    if (!b->think) {
        ++b->without_callback;
        return 1;
    }
    if (b->think(b->think_context, (uint16_t)link, t, b->last_map, b->last_x, b->last_y, t->type))
        ++b->answered_nonzero;
    else
        ++b->answered_zero;
    return 1;
}

// Visits a rectangle centred on the centre square and acts on creatures whose word at record
// offset 8 equals wanted. Mode 40 strikes them, mode 11 with sub-mode 2 goes through the slot
// routine, and mode 11 with a higher sub-mode stops at the first match. Other combinations only
// count.
int tk2_v1_activate_creature_killer_walk(Tk2Dungeon *d, Tk2CaiiSlots *s, Tk2TimerQueue *q,
                                         uint32_t *seed, const Tk2KillerWalkInput *in,
                                         Tk2KillerWalkResult *out) {
    Tk2KillerWalkResult r{};
    auto finish = [&](int answer) {
        if (out) *out = r;
        return answer;
    };
    if (!d || !d->image || !s || !s->valid || !in || in->map < 0 || in->map >= d->map_count)
        return finish(0);
    // Half extents are absolute distances, so the corner may lie on either side of the centre.
    // With centre 5 and corner 3 the half width is 2, and x runs from 7 down to 3.
    const int hx =
        in->corner_x > in->centre_x ? in->corner_x - in->centre_x : in->centre_x - in->corner_x;
    const int hy =
        in->corner_y > in->centre_y ? in->corner_y - in->centre_y : in->centre_y - in->corner_y;
    const int height = d->height[in->map];
    for (int y = in->centre_y + hy; y >= in->centre_y - hy; --y) {
        for (int x = in->centre_x + hx; x >= in->centre_x - hx; --x) {
            ++r.squares;
            // Squares off the map are counted and skipped, so the rectangle may hang over an edge.
            // The x test uses both the caller's width and the map's own, and the smaller one wins.
            if (x < 0 || y < 0 || x >= in->width || y >= height || x >= d->width[in->map]) {
                ++r.outside;
                continue;
            }
            const int link = tk2_v1_get_creature_at(d, in->map, x, y);
            if (link < 0) continue;
            ++r.creatures;
            const uint8_t *rec =
                tk2_v1_dungeon_get_thing_record(d, (uint16_t)link, nullptr, nullptr, nullptr);
            if (!rec) {
                // Gives up on the whole walk. Blows already struck stay in effect, and the counts
                // copied out cover the squares up to this one.
                r.unreadable = 1;
                return finish(0);
            }
            if (tk2_v1_dungeon_read_record_u16(d, rec + 8) != in->wanted) continue;
            ++r.matched;
            if (in->mode == 40) {
                Tk2AttackCreatureResult ar;
                tk2_v1_caii_attack_creature(d, s, q, seed, in->map, in->tick, link, x, y,
                                            in->centre_x < 0 ? 0 : in->centre_x,
                                            in->centre_y < 0 ? 0 : in->centre_y,
                                            in->damage_flag ? 0x8000 : 0, 100, in->sub_mode, &ar);
                if (!ar.refused) ++r.struck;
            } else if (in->mode == 11 && in->sub_mode == 2) {
                if (tk2_v1_caii_ai_13e4_0360(d, s, q, in->map, in->tick, link, x, y, 19, 1))
                    ++r.removed;
            } else if (in->mode == 11 && in->sub_mode > 2) {
                r.ended_early = 1;
                return finish(1);
            }
        }
    }
    return finish(1);
}

int tk2_v1_proceed_xact_85(Tk2Dungeon *d, Tk2CaiiSlots *s, Tk2TimerQueue *q, int map, uint32_t tick,
                           uint16_t link, int x, int y, Tk2Xact85Result *out) {
    Tk2Xact85Result r{};
    auto finish = [&](int answer) {
        if (out) *out = r;
        return answer;
    };
    if (!d || !d->image || !s || !s->valid || x < 0 || x > 255 || y < 0 || y > 255)
        return finish(0);
    int db = -1;
    const uint8_t *rec = tk2_v1_dungeon_get_thing_record(d, link, &db, nullptr, nullptr);
    // Byte 5 of a creature record is its slot number, with 255 meaning none. It must be checked
    // against the capacity before the slot is fetched.
    if (!rec || db != kCreatureDb || rec[5] == 255 || rec[5] >= s->capacity) return finish(0);
    Tk2CaiiSlot *slot = tk2_v1_caii_slot(s, rec[5]);
    if (!slot) return finish(0);
    auto visit = [](void *ctx, uint16_t l, uint8_t *record) {
        auto *res = static_cast<Tk2Xact85Result *>(ctx);
        const int database = (l >> 10) & 15;
        // Bits 10 to 13 of a link give its database, so 0x1000 is database 4. The first record of
        // database 4 or above ends the search, which means that a marker counts only if it comes
        // earlier in the chain.
        if (database >= kCreatureDb) {
            res->found = 1;
            return 1;
        }
        // The marker is a database-2 record with 1 in bits 1-2 of byte 2 and 1 in the top five
        // bits of byte 3, for example bytes 0x02 and 0x08.
        if (database == 2 && ((record[2] >> 1) & 3) == 1 && (record[3] >> 3) == 1) {
            res->marker = 1;
            return 1;
        }
        return 0;
    };
    tk2_v1_tile_record_walk(d, map, x, y, visit, &r, nullptr);
    // Only the marker decides the branch; found is reported to the caller but not tested here.
    if (r.marker) {
        slot->reserved22 = 1;
        slot->command = 59;
        r.answer = 254;
    } else {
        tk2_v1_caii_ai_13e4_0360(d, s, q, map, tick, link, x, y, 19, 1);
        slot->command = 51;
        r.answer = 253;
    }
    return finish(1);
}

const char *tk2_v1_think_creature_source_evidence(void) {
    return "Title C creature think binding: think timers of types 33 and 34 name the\n"
           "creature by square (word bytes 6-7, map in the due word's top byte); the\n"
           "first database-4 record of that square is handed to the think step.\n";
}

const char *tk2_v1_tile_record_walk_source_evidence(void) {
    return "Title C square record walk: the square's thing-list entry, then each\n"
           "record's next link until 0xFFFE, bounded by the dungeon's record count\n"
           "plus one; the creature-killer walk and the action-85 square check.\n";
}
