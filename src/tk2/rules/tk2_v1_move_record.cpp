/*
 * Moves things between the linked chains of dungeon squares, searches those chains and reads
 * single fields from records. A 16-bit link carries the cell in bits 14 and 15, the database in
 * bits 10 to 13 and the record index below; values above 0xFFFD are markers, not records. Most
 * functions check the database number, fetch the record and read a word at a fixed offset, giving
 * a neutral value when either step fails. Chain walks are bounded, so a looped chain ends the
 * search.
 */
#include "tk2/rules/tk2_v1_move_record.h"

#include <algorithm>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "tk2/data/tk2_v1_dungeon_edits.h"
#include "tk2/rules/tk2_v1_item_types.h"

namespace {

// Upper bound on the links followed in one walk.
constexpr int kChainLimit = 1024;

int db_of(uint16_t link) { return (link >> 10) & 15; }

// Always sets size when asked, to 0 if there is no record, so callers can test the length before
// reading fields.
uint8_t *record_of(const Tk2Dungeon *d, uint16_t link, int *size = nullptr) {
    int sz = 0;
    uint8_t *r = d ? tk2_v1_dungeon_get_thing_record(d, link, nullptr, nullptr, &sz) : nullptr;
    if (size) *size = r ? sz : 0;
    return r;
}

// The square's chain in order; false when it cannot be followed or is too long.
bool chain_of(const Tk2Dungeon *d, int map, int x, int y, std::vector<uint16_t> *out) {
    out->clear();
    int link = tk2_v1_dungeon_get_first_thing(d, map, x, y);
    // A square without things counts as success with an empty chain.
    if (link < 0) return true;
    while (link != TK2_LINK_END) {
        if ((int)out->size() >= kChainLimit || link > 0xFFFD) return false;
        if (!record_of(d, (uint16_t)link)) return false;
        out->push_back((uint16_t)link);
        link = tk2_v1_dungeon_get_next_thing(d, (uint16_t)link);
        if (link < 0) return false;
    }
    return true;
}

// Whether the square's chain holds the record (cell bits ignored); false
// when the chain cannot be followed or is too long, as chain_of fails.
bool chain_holds(const Tk2Dungeon *d, int map, int x, int y, int record) {
    int link = tk2_v1_dungeon_get_first_thing(d, map, x, y);
    if (link < 0) return false;
    bool found = false;
    for (int n = 0; link != TK2_LINK_END; ++n) {
        if (n >= kChainLimit || link > 0xFFFD) return false;
        if (!record_of(d, (uint16_t)link)) return false;
        found = found || (link & 0x3FFF) == (record & 0x3FFF);
        link = tk2_v1_dungeon_get_next_thing(d, (uint16_t)link);
        if (link < 0) return false;
    }
    return found;
}

// The ornament number sits in the top four bits of the word at offset 4, hence the minimum size of
// 6. Number 0 means no ornament and gives 255, as do a wrong database and an absent callback.
int ornament_of(const Tk2Dungeon *d, uint16_t actuator, int (*decoration)(void *, int),
                void *user) {
    int size = 0;
    const uint8_t *r = db_of(actuator) == 3 ? record_of(d, actuator, &size) : nullptr;
    if (!r || size < 6) return 255;
    const int ornament = tk2_v1_dungeon_read_record_u16(d, r + 4) >> 12;
    if (ornament == 0 || !decoration) return 255;
    return decoration(user, ornament);
}

}  // namespace

// Negative x stands for no square, so a record can be only taken away or only placed. packed holds
// the map in bits 16 to 23, a keep-cell flag in bit 15 and the new cell in bits 0 and 1. The
// return value says only that out was filled from a usable dungeon; out->ok tells whether the move
// worked.
int tk2_v1_move_record_to(Tk2Dungeon *d, int link, int from_x, int from_y, int to_x, int to_y,
                          int32_t packed, Tk2MoveResult *out) {
    if (!out) return 0;
    Tk2MoveResult r{};
    if (!d || !d->image) {
        r.failed = 1;
        *out = r;
        return 0;
    }
    r.link = (uint16_t)link;
    r.from_x = (uint16_t)from_x;
    r.from_y = (uint16_t)from_y;
    r.to_x = (uint16_t)to_x;
    r.to_y = (uint16_t)to_y;
    r.cell = (uint16_t)packed;
    r.from_none = from_x < 0;
    r.to_none = to_x < 0;
    const int map = (packed >> 16) & 0xFF;
    const bool same = from_x >= 0 && from_x == to_x && from_y == to_y;
    // Moving no record counts as a success that changes nothing.
    if (link < 0 || link > 0xFFFD) {
        r.no_record = 1;
        r.same_square = same;
        r.ok = 1;
        *out = r;
        return 1;
    }
    r.creature = db_of((uint16_t)link) == 4;
    // The chain keeps its order here, and the cell given in packed is not applied.
    if (same) {
        r.same_square = 1;
        r.ok = 1;
        *out = r;
        return 1;
    }
    // The cut comes before the append because a record has a single next link and can belong to
    // one chain at a time.
    if (from_x >= 0) {
        // A record that is not on the source square is refused: appending it
        // elsewhere would leave it in two chains.
        const bool listed = chain_holds(d, map, from_x, from_y, link);
        Tk2CutRecordResult cut;
        if (!listed)
            r.failed = 1;
        else if (tk2_v1_wmproject_cut_record_from(d, (uint16_t)link, nullptr, map, from_x, from_y,
                                                  &cut))
            r.cut = 1;
        else
            r.failed = 1;
    }
    // The append is skipped after a failed cut. If the append itself fails, cut stays set, so the
    // caller can see that the record had already left its source.
    if (to_x >= 0 && !r.failed) {
        // Without the flag the cell bits are replaced: link 0x4C05 with cell 2 becomes 0x8C05.
        const uint16_t moved =
            (packed & 0x8000) ? (uint16_t)link : (uint16_t)((link & 0x3FFF) | (packed & 3) << 14);
        Tk2AppendRecordResult app;
        if (tk2_v1_wmproject_append_record_to(d, moved, nullptr, map, to_x, to_y, &app))
            r.appended = 1;
        else
            r.failed = 1;
    }
    r.ok = r.failed ? 0 : 1;
    *out = r;
    return 1;
}

// The direction is reported in every case, but it becomes the link's cell only when flag 0x10 is
// set and the link is a real record.
uint16_t tk2_v1_rotate_record_by_teleporter(int flags, int direction, uint16_t link,
                                            int32_t *out_direction) {
    if (out_direction) *out_direction = direction & 3;
    if (!(flags & 0x10) || link > 0xFFFD) return link;
    return (uint16_t)((link & 0x3FFF) | (direction & 3) << 14);
}

int tk2_v1_is_object_visible_text(const Tk2Dungeon *d, uint16_t link) {
    const uint8_t *r = db_of(link) == 2 ? record_of(d, link) : nullptr;
    return r && (tk2_v1_dungeon_read_record_u16(d, r + 2) & 1) ? 1 : 0;
}

// Bits 1 and 2 of the word must equal 1 and byte 3 must lie in one of the listed ranges; the
// result is then bits 3 to 10. A word of 0x012A gives 37 if its byte 3 is accepted.
int tk2_v1_query_cls2_of_text_record(const Tk2Dungeon *d, uint16_t link) {
    const uint8_t *r = db_of(link) == 2 ? record_of(d, link) : nullptr;
    if (!r) return 255;
    const uint16_t w = tk2_v1_dungeon_read_record_u16(d, r + 2);
    const int b3 = r[3];
    if (((w >> 1) & 3) != 1) return 255;
    if (b3 < 8 || (b3 >= 16 && b3 <= 47) || (b3 >= 104 && b3 <= 111)) return (w >> 3) & 0xFF;
    return 255;
}

// Returns the first link of databases 5 to 10 on the wanted cell, cell bits included. A chain that
// cannot be followed to its end gives -1, even if a match came earlier.
int tk2_v1_get_wall_tile_any_takeable_item_record(const Tk2Dungeon *d, int map, int x, int y,
                                                  int cell) {
    std::vector<uint16_t> chain;
    if (!d || !chain_of(d, map, x, y, &chain)) return -1;
    for (uint16_t l : chain)
        if (db_of(l) >= 5 && db_of(l) <= 10 && (l >> 14) == (cell & 3)) return l;
    return -1;
}

// Ignores the cell and also accepts creatures, as the range starts at database 4. Its answer for
// nothing found is -2, not -1.
int tk2_v1_get_wall_tile_anyitem_record(const Tk2Dungeon *d, int map, int x, int y) {
    std::vector<uint16_t> chain;
    if (!d || !chain_of(d, map, x, y, &chain)) return -2;
    for (uint16_t l : chain)
        if (db_of(l) >= 4) return l;
    return -2;
}

int tk2_v1_get_wall_decoration_of_actuator(const Tk2Dungeon *d, uint16_t actuator,
                                           int (*decoration)(void *, int), void *user) {
    return ornament_of(d, actuator, decoration, user);
}

int tk2_v1_get_floor_decoration_of_actuator(const Tk2Dungeon *d, uint16_t actuator,
                                            int (*decoration)(void *, int), void *user) {
    return ornament_of(d, actuator, decoration, user);
}

// Hands the timer number at offset 6 to remove. The 1 returned means remove was called, not that
// it succeeded.
int tk2_v1_missile_timer_cleanup(const Tk2Dungeon *d, uint16_t link, int (*remove)(void *, int),
                                 void *user) {
    int size = 0;
    const uint8_t *r = db_of(link) == 14 ? record_of(d, link, &size) : nullptr;
    if (!r || size < 8 || !remove) return 0;
    remove(user, tk2_v1_dungeon_read_record_u16(d, r + 6));
    return 1;
}

namespace {

struct Oversee {
    const Tk2Dungeon *d;
    int database;
    int (*predicate)(const uint8_t *, int);
    int argument, creatures, containers;
    // Shared by all nesting levels, so the limit covers the whole search and not one chain.
    int seen = 0;
};

// Depth-first search that looks inside a creature or container before testing the holder itself,
// so a match inside wins. When the inner search finds nothing, the holder and the rest of its
// chain are still tried.
int oversee(Oversee &o, int link, int depth) {
    while (link >= 0 && link < 0xFFFE) {
        if (++o.seen > kChainLimit || depth > 32) return -1;
        const uint8_t *r = record_of(o.d, (uint16_t)link);
        if (!r) return -1;
        const int db = db_of((uint16_t)link);
        if ((db == 4 && o.creatures) || (db == 9 && o.containers)) {
            // The word at offset 2 starts the chain of things held inside; the word at offset 0
            // links to the next thing.
            const int inner = oversee(o, tk2_v1_dungeon_read_record_u16(o.d, r + 2), depth + 1);
            if (inner >= 0) return inner;
        }
        // Database 255 matches any database, and an absent predicate accepts every record.
        if ((o.database == 255 || o.database == db) && (!o.predicate || o.predicate(r, o.argument)))
            return link;
        link = tk2_v1_dungeon_read_record_u16(o.d, r);
    }
    return -1;
}

}  // namespace

int tk2_v1_oversee_record(const Tk2Dungeon *d, uint16_t chain, int database,
                          int (*predicate)(const uint8_t *, int), int argument, int into_creatures,
                          int into_containers, int32_t *out) {
    Oversee o{d, database, predicate, argument, into_creatures, into_containers};
    const int found = d ? oversee(o, chain, 0) : -1;
    if (out) *out = found;
    return found;
}

// Brings the last actuator on the cell to the place of the first, moving those between one step
// back. With A1, X, A2, A3 the chain becomes A3, A1, X, A2. Fewer than two matching actuators give
// 0 and nothing is written.
int tk2_v1_rotate_actuator_list(int x, int y, int cell, const Tk2ActuatorListCallbacks *cb, void *context) {
    if (!cb || !cb->get_tile_link || !cb->get_next_link || !cb->set_next_link || !cb->set_tile_link) return 0;
    std::vector<uint16_t> chain;
    for (int link = cb->get_tile_link(context, x, y); link >= 0 && link < TK2_LINK_END;
         link = cb->get_next_link(context, link)) {
        if ((int)chain.size() >= kChainLimit) return 0;
        chain.push_back((uint16_t)link);
    }
    int first = -1, last = -1;
    for (int i = 0; i < (int)chain.size(); ++i)
        if (db_of(chain[i]) == 3 && (chain[i] >> 14) == (cell & 3)) {
            if (first < 0) first = i;
            last = i;
        }
    if (first < 0 || first == last) return 0;
    const uint16_t moved = chain[(size_t)last];
    // Erasing first is fine for the insert position, because last lies behind first.
    chain.erase(chain.begin() + last);
    chain.insert(chain.begin() + first, moved);
    // Every next link is written again, and the square's head is set only once the chain behind it
    // is complete.
    for (size_t i = 0; i < chain.size(); ++i)
        if (!cb->set_next_link(context, chain[i], i + 1 < chain.size() ? chain[i + 1] : TK2_LINK_END)) return 0;
    return cb->set_tile_link(context, x, y, chain[0]) ? 1 : 0;
}

int tk2_v1_query_gdat_dbspec_word_value(uint16_t link, int index, const Tk2DbspecCallbacks *cb,
                                        void *context) {
    if (link == 0xFFFF || !cb || !cb->cls1 || !cb->cls2 || !cb->lookup) return 0;
    return cb->lookup(context, cb->cls1(context, link), cb->cls2(context, link), 11, index);
}

// Only the low nine bits of spec count; the 0xFFFF answer of the lookup becomes -1.
int tk2_v1_get_itemdb_of_itemspec_actuator(int spec) {
    Tk2ItemSpecResult r;
    const int db = tk2_v1_wmproject_get_itemdb_of_itemspec_actuator((uint16_t)(spec & 0x1FF), &r);
    return db == 0xFFFF ? -1 : db;
}

int tk2_v1_get_itemtype_of_itemspec_actuator(int spec) {
    Tk2ItemSpecResult r;
    return tk2_v1_wmproject_get_itemtype_of_itemspec_actuator((uint16_t)(spec & 0x1FF), &r);
}

// The table holds one byte per database from offset 8, so it needs at least 24 bytes. A spec
// without a database uses slot 15.
int tk2_v1_query_itemdb_from_distinctive_itemtype(int spec, const uint8_t *table) {
    if (!table) return 255;
    const int db = tk2_v1_get_itemdb_of_itemspec_actuator(spec);
    return table[8 + (db < 0 ? 15 : db)];
}

int tk2_v1_query_cls1_from_record(uint16_t link, const uint8_t *table) {
    if (!table || link == 0xFFFF) return 255;
    return table[8 + db_of(link)];
}

// A spec shorter than two bytes is refused, so the flags function below can read its first word
// without a size check.
const uint8_t *tk2_v1_query_creature_ai_spec_from_type(int type, Tk2AiSpecLookup lookup,
                                                       void *context) {
    if (!lookup || type < 0 || type > 255) return nullptr;
    int size = 0;
    const uint8_t *spec = lookup(context, type, &size);
    return spec && size >= 2 ? spec : nullptr;
}

// The creature type is byte 4 of the record, hence the minimum size of 5.
const uint8_t *tk2_v1_query_creature_ai_spec_from_record(const Tk2Dungeon *d, uint16_t link,
                                                         Tk2AiSpecLookup lookup, void *context) {
    int size = 0;
    const uint8_t *r = db_of(link) == 4 ? record_of(d, link, &size) : nullptr;
    return r && size >= 5 ? tk2_v1_query_creature_ai_spec_from_type(r[4], lookup, context)
                          : nullptr;
}

// A result of 0 can mean either that no spec was found or that its flags are all clear.
uint16_t tk2_v1_query_creature_ai_spec_flags(const Tk2Dungeon *d, uint16_t link,
                                             Tk2AiSpecLookup lookup, void *context) {
    const uint8_t *spec = tk2_v1_query_creature_ai_spec_from_record(d, link, lookup, context);
    return spec ? gk_le16(spec) : 0;
}
