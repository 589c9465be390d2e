/*
 * Translates between 16-bit thing links, packed item codes and the two class numbers of an item,
 * and searches squares, containers and carried possessions for a wanted item. The link functions
 * take a database number from the link, then read or change the record that the dungeon returns
 * for it. Square searches keep their arguments and answer in a local struct that the walk hands to
 * a visitor, while possession searches reach records through the caller's callbacks. Loops that
 * follow links carry an upper limit, so a cyclic chain ends instead of hanging.
 */
#include "tk2/rules/tk2_v1_item_types.h"

#include <cstring>

#include "shared/core/gk_bytes.h"

// Base code for each database number. Entries with bit 15 set are complete codes that take no
// subtype: without that bit, 0x81FF is 511 and 0x81FC is 508. The others are range starts and must
// agree with the values decode_spec subtracts.
const uint16_t tk2_table1d3278[16] = {0x81FF, 0x81FF, 0x81FF, 0x81FF, 432, 0,
                                      128,    0x81FC, 384,    480,    256, 0x81FF,
                                      0x81FF, 0x81FF, 0x81FF, 0x81FF};
// Class 1 for each database number, 255 where there is none. Index 15 also answers for item codes
// that name no database.
const uint8_t tk2_table1d3298[16] = {14, 24, 255, 255, 15,  16,  17,  18,
                                     19, 20, 21,  255, 255, 255, 255, 13};

namespace {

constexpr int kMissileHops = 64;

// Bits 10 to 13 hold the database and the top two bits the cell, so link 0x5405 is database 5 in
// cell 1.
int db_of(uint16_t link) { return (link >> 10) & 15; }

// Sets size to 0 when there is no record, so callers can test the length alone. The setters below
// write through the returned pointer.
uint8_t *record_of(const Tk2Dungeon *d, uint16_t link, int *size = nullptr) {
    int db = -1, sz = 0;
    uint8_t *r = d ? tk2_v1_dungeon_get_thing_record(d, link, &db, nullptr, &sz) : nullptr;
    if (size) *size = r ? sz : 0;
    return r;
}

uint16_t word_at(const Tk2Dungeon *d, const uint8_t *p) {
    return tk2_v1_dungeon_read_record_u16(d, p);
}

// Databases whose base code starts a range. Database 7 is left out because it owns the single code
// 508.
bool adds_subtype(int db) {
    return db == 4 || db == 5 || db == 6 || db == 8 || db == 9 || db == 10;
}

// The database and type an item code (or distinctive type) names;
// false for none.
bool decode_spec(uint16_t word, int *db, int *type) {
    const int b = word & 0x1FF;
    *db = -1;
    *type = 0;
    // Codes 256 to 511. The tests run from the top range down, so each branch needs only a lower
    // bound: 389 is below 432 and becomes database 8, type 5. 509 to 511 name nothing.
    if (word & 0x100) {
        if (((word >> 7) & 3) == 2) {
            *db = 10;
            *type = b - 256;
        } else if (b > 508) {
            return false;
        } else if (b == 508) {
            *db = 7;
        } else if (b >= 480) {
            *db = 9;
            *type = b - 480;
        } else if (b >= 432) {
            *db = 4;
            *type = b - 432;
        } else {
            *db = 8;
            *type = b - 384;
        }
        return true;
    }
    // Codes 128 to 255 belong to database 6 and 0 to 127 to database 5.
    if (word & 0x80) {
        *db = 6;
        *type = b - 128;
    } else {
        *db = 5;
        *type = b;
    }
    return true;
}

}  // namespace

// Inverse of decode_spec: database 8 with subtype 5 gives 384 + 5 = 389. The subtype is not range
// checked, so it must stay inside its database's range or the code will decode as another one.
int tk2_v1_wmproject_get_distinctive_itemtype(uint16_t link, int subtype) {
    if (link == 0xFFFF) return 511;
    const int db = db_of(link);
    const uint16_t base = tk2_table1d3278[db];
    if (adds_subtype(db)) return (base + subtype) & 0x1FF;
    return base & 0x7FFF;
}

// A return of 1 does not promise a class: databases 2, 3 and 11 to 13 succeed with 255 in out.
// Callers that need a real class must test for that too.
int tk2_v1_wmproject_query_cls1_from_record(uint16_t link, uint8_t *out) {
    if (out) *out = 255;
    if (link == 0xFFFF || db_of(link) == 14) return 0;
    if (out) *out = tk2_table1d3298[db_of(link)];
    return 1;
}

int tk2_v1_wmproject_query_cls1_from_record_ex(uint16_t link, const Tk2Dungeon *d, uint8_t *out) {
    // Bounded like the class-2 query, so a missile that carries itself (a
    // damaged dungeon or save) cannot hang the game.
    for (int hop = 0; hop <= kMissileHops; ++hop) {
        if (link == 0xFFFF || db_of(link) != 14)
            return tk2_v1_wmproject_query_cls1_from_record(link, out);
        const uint8_t *r = record_of(d, link);
        if (!r) break;
        // A database 14 record keeps the link it carries at offset 2, and the class comes from
        // that link.
        link = word_at(d, r + 2);
    }
    if (out) *out = 255;
    return 0;
}

// Returns 1 even for an empty link, a missing record or a database without a class; those leave
// the class at 255, with a flag in result for some of them. 0 means a null result or a carrier
// chain that ran past the hop limit.
int tk2_v1_wmproject_query_cls2_from_record(uint16_t link, const Tk2Dungeon *d, uint8_t *out,
                                            Tk2ItemClassResult *result) {
    if (out) *out = 255;
    if (!result) return 0;
    Tk2ItemClassResult r{};
    r.cls = 255;
    auto finish = [&](int answer) {
        r.valid = answer;
        *result = r;
        if (out) *out = (uint8_t)r.cls;
        return answer;
    };
    for (int hop = 0; hop <= kMissileHops; ++hop) {
        r.link = link;
        r.hops = hop;
        // Must come before the next test, which would otherwise turn the empty link into class
        // 127.
        if (link == 0xFFFF) {
            r.none = 1;
            return finish(1);
        }
        // These links have no record to read; the class is in the low seven bits, so 0xFF85 is
        // class 5.
        if (link >= 0xFF80) {
            r.cls = link & 0x7F;
            return finish(1);
        }
        const int db = db_of(link);
        r.database = db;
        if (db <= 1 || (db >= 11 && db <= 13)) return finish(1);
        if (db == 2) {
            r.text = 1;
            return finish(1);
        }
        if (db == 3) {
            r.actuator = 1;
            return finish(1);
        }
        int size = 0;
        const uint8_t *rec = record_of(d, link, &size);
        if (!rec) {
            r.missing = 1;
            return finish(1);
        }
        const uint16_t w = word_at(d, rec + 2);
        switch (db) {
        case 4: r.cls = rec[4]; return finish(1);
        case 7: r.cls = 0; return finish(1);
        case 8: r.cls = w >> 8; return finish(1);
        case 9: {
            const uint16_t c = size >= 6 ? word_at(d, rec + 4) : 0;
            // Bits 1 to 5 of the word become class bits 3 to 7, and bits 13 to 15 become class
            // bits 0 to 2. For 0x2004 that gives 16 | 1 = 17.
            r.cls = (((c >> 1) << 3) | (c >> 13)) & 0xFF;
            return finish(1);
        }
        case 14: link = w; continue;
        default: r.cls = w & 0x7F; return finish(1);
        }
    }
    r.loop = 1;
    r.cls = 255;
    return finish(0);
}

int tk2_v1_wmproject_is_cls1_critical_for_load(int c) {
    return c == 5 || c == 6 || c == 27 ? 1 : 0;
}

// Changes the record in place and accepts only databases 4 to 10. Unlike the class 2 query, it
// refuses a database 14 link instead of following it.
int tk2_v1_wmproject_set_itemtype(uint16_t link, int type, Tk2Dungeon *d,
                                  Tk2ItemClassResult *result) {
    if (!result) return 0;
    Tk2ItemClassResult r{};
    r.link = link;
    r.database = db_of(link);
    auto finish = [&](int answer) {
        r.valid = answer;
        *result = r;
        return answer;
    };
    if (link >= 0xFF80 || r.database < 4 || r.database > 10) {
        r.refused = 1;
        return finish(0);
    }
    int size = 0;
    uint8_t *rec = record_of(d, link, &size);
    if (!rec) {
        r.missing = 1;
        return finish(0);
    }
    const uint8_t t = (uint8_t)type;
    switch (r.database) {
    case 4: rec[4] = t; break;
    case 5:
    case 6:
    // The type takes the low seven bits; bit 7 is kept because it is the importance flag set by
    // the function below.
    case 10: rec[2] = (uint8_t)((rec[2] & 0x80) | (t & 0x7F)); break;
    case 8: rec[3] = (uint8_t)((rec[3] & 0x80) | (t & 0x7F)); break;
    case 9: {
        const uint16_t w = word_at(d, rec + 4);
        // Splits the low five type bits as the class 2 query joins them: bits 3 and 4 go to word
        // bits 1 and 2, bits 0 to 2 to word bits 13 to 15. Type 17 stores 0x2004, and the mask
        // 0x1FF9 keeps the other word bits.
        tk2_v1_dungeon_write_record_u16(
            d, rec + 4, (uint16_t)((w & 0x1FF9) | ((t >> 2) & 6) | (uint16_t)(t << 13)));
        // True when the low five type bits are 8 to 15.
        if ((t & 0x18) == 8) rec[6] = 0xFF;
        break;
    }
    default: break;  // scrolls keep their record
    }
    return finish(1);
}

// Sets the flag when bit is nonzero and clears it otherwise. Databases 7 and 9 have no flag here,
// yet the call still answers 1 with the record unchanged.
int tk2_v1_wmproject_set_item_importance(uint16_t link, int bit, Tk2Dungeon *d,
                                         Tk2ItemClassResult *result) {
    if (!result) return 0;
    Tk2ItemClassResult r{};
    r.link = link;
    r.database = db_of(link);
    auto finish = [&](int answer) {
        r.valid = answer;
        *result = r;
        return answer;
    };
    if (link >= 0xFF80 || r.database < 4 || r.database > 10) {
        r.refused = 1;
        return finish(0);
    }
    uint8_t *rec = record_of(d, link);
    if (!rec) {
        r.missing = 1;
        return finish(0);
    }
    auto put = [&](uint8_t &byte, uint8_t mask) {
        byte = bit ? (uint8_t)(byte | mask) : (uint8_t)(byte & ~mask);
    };
    switch (r.database) {
    case 5:
    case 6:
    case 10: put(rec[2], 0x80); break;
    case 8: put(rec[3], 0x80); break;
    case 4: put(rec[15], 0x04); break;
    default: break;
    }
    return finish(1);
}

// 0xFFFF means no database, because 0 cannot serve as the failure value next to real database
// numbers. result receives the type as well.
int tk2_v1_wmproject_get_itemdb_of_itemspec_actuator(uint16_t word, Tk2ItemSpecResult *result) {
    if (!result) return 0xFFFF;
    Tk2ItemSpecResult r{};
    r.word = word;
    r.valid = decode_spec(word, &r.database, &r.type) ? 1 : 0;
    if (!r.valid) r.database = -1;
    *result = r;
    return r.valid ? r.database : 0xFFFF;
}

// 0 is both a real type and the failure answer, so check result->valid to tell them apart.
int tk2_v1_wmproject_get_itemtype_of_itemspec_actuator(uint16_t word, Tk2ItemSpecResult *result) {
    if (!result) return 0;
    tk2_v1_wmproject_get_itemdb_of_itemspec_actuator(word, result);
    return result->valid ? result->type : 0;
}

// The answer is a class 1 number, not a database: code 389 names database 8 and returns 19. Codes
// 509 to 511 return 13.
int tk2_v1_wmproject_query_itemdb_from_distinctive_itemtype(int type, Tk2ItemSpecResult *result) {
    if (!result) return 0;
    const int db =
        tk2_v1_wmproject_get_itemdb_of_itemspec_actuator((uint16_t)(type & 0x1FF), result);
    return db == 0xFFFF ? tk2_table1d3298[15] : tk2_table1d3298[db];
}

int tk2_v1_wmproject_distinctive_item_visitor(void *user, uint16_t link, int db, int, uint8_t *rec,
                                              int size, int, int, int) {
    auto *s = static_cast<Tk2DistinctiveSearch *>(user);
    auto offer = [&](uint16_t l, const uint8_t *r) {
        // The first match is kept; after it the value callback is not called again.
        if (s->search && s->value && !s->found && s->value(s->user, l, r) == s->wanted) {
            s->found = 1;
            s->link = l;
        }
    };
    if (db >= 5 && db <= 10) {
        ++s->items;
        offer(link, rec);
        return 0;
    }
    if (db == 4 && size >= 4) {
        ++s->creatures;
        if (s->search) {
            uint16_t l = word_at(s->dungeon, rec + 2);
            // A creature's possessions start at offset 2 of its record, and each one's next link
            // is the first word of its own record. The limit of 64 ends a cyclic list. These
            // possessions are offered but not added to items.
            for (int n = 0; n < 64 && l < 0xFFFE; ++n) {
                int psize = 0;
                const uint8_t *p = record_of(s->dungeon, l, &psize);
                if (!p || psize < 2) break;
                offer(l, p);
                l = word_at(s->dungeon, p);
            }
        }
        return 1;
    }
    return 0;
}

int tk2_v1_wmproject_find_distinctive_visitor(void *user, uint16_t link, int db, int, uint8_t *rec,
                                              int, int, int, int) {
    auto *s = static_cast<Tk2DistinctiveSearch *>(user);
    if (db < 5 || db > 10) return 0;
    ++s->items;
    // Bit 15 in the wanted cell accepts any cell, so passing -1 works as a wildcard. Otherwise
    // only the low two bits are compared.
    const bool cell_ok = (s->cell & 0x8000) || (link >> 14) == (s->cell & 3);
    if (s->value && s->value(s->user, link, rec) == s->wanted && cell_ok) {
        s->found = 1;
        s->link = link;
        return 1;
    }
    return 0;
}

int tk2_v1_wmproject_find_actuator_visitor(void *user, uint16_t link, int db, int, uint8_t *rec,
                                           int size, int, int, int) {
    auto *s = static_cast<Tk2ActuatorSearch *>(user);
    // Answers 1 for the first thing from database 4 or above, without comparing it.
    if (db >= 4) return 1;
    if (size < 4) return 0;
    const int type = word_at(s->dungeon, rec + 2) & 0x7F;
    const int cell = link >> 14;
    // A wanted cell of -1 matches any cell for database 3 only; records of databases 0 to 2 need
    // the exact cell.
    if (type == s->type && (cell == s->cell || (db == 3 && s->cell == -1))) {
        s->found = 1;
        s->link = link;
        return 1;
    }
    return 0;
}

// search must be nonzero for a match to be possible: with 0 the visitor only counts, and this
// returns 0.
int tk2_v1_wmproject_is_distinctive_item_on_actuator(const Tk2Dungeon *d, int map, int x, int y,
                                                     int wanted, int search, Tk2ItemValueFn value,
                                                     void *user) {
    Tk2DistinctiveSearch s{};
    s.dungeon = d;
    s.wanted = wanted;
    s.search = search;
    s.value = value;
    s.user = user;
    if (!d) return 0;
    tk2_v1_dungeon_walk_square_things(d, map, x, y, 256, tk2_v1_wmproject_distinctive_item_visitor,
                                      &s);
    return s.found;
}

int tk2_v1_wmproject_find_distinctive_item_on_tile(const Tk2Dungeon *d, int map, int x, int y,
                                                   int wanted, int cell, Tk2ItemValueFn value,
                                                   void *user) {
    Tk2DistinctiveSearch s{};
    s.dungeon = d;
    s.wanted = wanted;
    s.cell = cell;
    s.value = value;
    s.user = user;
    if (!d) return 0;
    tk2_v1_dungeon_walk_square_things(d, map, x, y, 256, tk2_v1_wmproject_find_distinctive_visitor,
                                      &s);
    return s.found;
}

int tk2_v1_wmproject_find_tile_actuator(const Tk2Dungeon *d, int map, int x, int y, int type,
                                        int cell, int32_t *out_link) {
    Tk2ActuatorSearch s{};
    s.dungeon = d;
    s.type = type;
    s.cell = cell;
    s.link = -1;
    if (d) {
        // One more than the number of records, clamped to what an int can hold.
        const int64_t bound = tk2_v1_dungeon_total_records(d) + 1;
        tk2_v1_dungeon_walk_square_things(d, map, x, y,
                                          bound > 0x7FFFFFFF ? 0x7FFFFFFF : (int)bound,
                                          tk2_v1_wmproject_find_actuator_visitor, &s);
    }
    if (out_link) *out_link = s.link;
    return s.found;
}

// Writes 1 for the second hand, 0 for the first and -1 for neither. The second is tested first, so
// it wins when both qualify.
int tk2_v1_wmproject_find_hand_with_empty_flask(uint16_t first, uint16_t second,
                                                Tk2LinkClassFn cls2, void *user, int32_t *out) {
    if (out) *out = -1;
    const uint16_t hands[2] = {second, first};
    for (int i = 0; i < 2; ++i) {
        uint8_t c = 255;
        if (hands[i] != 0xFFFF && db_of(hands[i]) == 8 && cls2 && cls2(user, hands[i], &c) &&
            c == 20) {
            if (out) *out = i == 0 ? 1 : 0;
            return 1;
        }
    }
    return 0;
}

namespace {

// Looks for wanted among the contents, not at the container itself. Nested containers are entered
// to depth 16 and 256 links are followed per level, so a container that holds itself still ends.
// cb must not be null.
int container_holds(uint16_t container, int wanted, const Tk2ContainerCallbacks *cb, int depth) {
    if (depth > 16 || db_of(container) != 9 || !cb->record || !cb->type || !cb->next) return 0;
    // Without a kind callback the container counts as kind 0 and may be opened.
    const int kind = cb->kind ? cb->kind(cb->user, container) : 0;
    if (kind < 0 || kind > 7) return 0;
    int size = 0;
    const uint8_t *rec = cb->record(cb->user, container, &size);
    if (!rec || size < 4) return 0;
    int link = gk_le16(rec + 2);
    for (int n = 0; n < 256 && link >= 0 && link < 0xFFFE; ++n) {
        if (cb->type(cb->user, (uint16_t)link) == wanted ||
            container_holds((uint16_t)link, wanted, cb, depth + 1))
            return 1;
        link = cb->next(cb->user, (uint16_t)link);
    }
    return 0;
}

}  // namespace

int tk2_v1_wmproject_query_2fcf_164e(uint16_t container, int wanted,
                                     const Tk2ContainerCallbacks *cb) {
    return cb ? container_holds(container, wanted, cb, 0) : 0;
}

// Searches champions first, then the extra links, then the held object, and stops at the first
// match. The link reported is the outermost possession, so a match inside a container gives the
// container. The champion index is 255 for the last two sources, and -1 when nothing matches.
int tk2_v1_wmproject_query_2fcf_16ff(int wanted, const Tk2PartyPossessions *p,
                                     const Tk2ContainerCallbacks *cb, Tk2PossessionFind *out) {
    Tk2PossessionFind f{-1, 0xFFFF};
    auto finish = [&](int answer) {
        if (out) *out = f;
        return answer;
    };
    if (!p || !cb || !cb->type) return finish(0);
    const int count = p->champion_count > 4 ? 4 : p->champion_count;
    for (int c = 0; c < count; ++c) {
        if (!p->champions[c].present) continue;
        for (uint16_t link : p->champions[c].slots) {
            if (link == 0xFFFF) continue;
            if (cb->type(cb->user, link) == wanted || container_holds(link, wanted, cb, 0)) {
                f = {c, link};
                return finish(1);
            }
        }
    }
    // Extra links count only in mode 5 and are compared directly, without looking inside
    // containers.
    if (p->mode == 5)
        for (uint16_t link : p->extra)
            if (link != 0xFFFF && cb->type(cb->user, link) == wanted) {
                f = {255, link};
                return finish(1);
            }
    if (p->held != 0xFFFF &&
        (cb->type(cb->user, p->held) == wanted || container_holds(p->held, wanted, cb, 0))) {
        f = {255, p->held};
        return finish(1);
    }
    return finish(0);
}

// Greedy split of amount, largest value first, so table must be in ascending order. With {1, 5,
// 10} and 17 it writes indexes 2, 1, 0, 0 and a sum of 17; with room for three it stops at 16.
int tk2_v1_wmproject_query_48ae_0767(int32_t amount, int out_length, int16_t *out, int table_length,
                                     const int16_t *table, int32_t *out_sum) {
    int written = 0;
    int32_t sum = 0;
    if (out && table) {
        int i = table_length - 1;
        while (written < out_length && amount > 0 && i >= 0) {
            // A zero or negative value would never bring amount down, so it ends the split.
            if (table[i] <= 0) break;
            if (table[i] > amount) {
                --i;
                continue;
            }
            out[written++] = (int16_t)i;
            sum += table[i];
            amount -= table[i];
        }
    }
    if (out_sum) *out_sum = sum;
    return written;
}

// Needs bits 9 and 10 to hold 2, otherwise the answer is 15. The low four bits choose a four-byte
// row counted from 1: base 0 with 3 reads table[8].
int tk2_v1_wmproject_query_48ae_01af(uint16_t word, int base, const uint8_t *table, int length) {
    if (((word >> 9) & 3) != 2) return 15;
    const int f = word & 15;
    if (f == 0) return 0;
    const int at = base + 4 * f - 4;
    return table && at >= 0 && at < length ? table[at] : 15;
}

// The order of queries sets the priority: without entry 8 the answer is -1, and without entry 12
// it is 3 whatever entries 10 and 9 hold. Entry 9 decides between 0 and 2 only when entry 10 is
// zero.
int tk2_v1_wmproject_query_48ae_011a(uint16_t link, const Tk2Dungeon *d, Tk2GraphicsQueryFn q,
                                     void *user) {
    const uint8_t *rec = record_of(d, link);
    if (!rec || !q) return -1;
    const int u = rec[0], v = rec[1];
    if (q(user, u, v, 1, 8) == 0) return -1;
    if (q(user, u, v, 1, 12) == 0) return 3;
    if (q(user, u, v, 1, 10) != 0) return 1;
    return q(user, u, v, 1, 9) == 0 ? 2 : 0;
}

uint16_t tk2_v1_wmproject_query_0cee_2e09(uint16_t link, const uint8_t *record) {
    return link == 0xFFFF || !record ? 0 : gk_le16(record + 2);
}

// A callback answer of 0, or no callback, becomes 4; other answers pass through.
int tk2_v1_wmproject_query_0cee_2e35(int value, int (*callback)(void *, int), void *user) {
    const int answer = callback ? callback(user, value) : 0;
    return answer == 0 ? 4 : answer;
}
