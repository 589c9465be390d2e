/*
 * Works out which graphics marks the map of a game-load candidate needs and which of its records
 * add to them. Three steps run in order: the prelude builds a fixed list of 34 marks, the map scan
 * lists the records standing on the map's squares, and the record effects step takes both, insists
 * that they belong to the candidate's current map, and adds marks and class flags. Results are
 * built apart from the caller's struct and copied out with valid set on success; a failure returns
 * 0. The check values are FNV hashes that depend on visiting order, and 0 is kept for failure.
 */
#include "tk2/world/tk2_v1_local_dyn.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "shared/core/gk_fnv.h"
#include "tk2/data/tk2_v1_dungeon_census.h"

// Indexed by map number. The prelude accepts maps 0 to 63, so its reads stay inside the 66
// entries; map 3, for example, gives track 27.
const uint8_t tk2_v1_music_map[66] = {
    2,   17,  14,  27,  4,   12,  12,  18,  15,  13,  12,  12,  16,  6,   21,  14,  17,
    17,  17,  17,  3,   8,   17,  14,  2,   23,  22,  20,  17,  0,   2,   2,   2,   9,
    2,   3,   14,  16,  28,  22,  19,  9,   22,  3,   17,  2,   255, 255, 255, 255, 255,
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 14,  0,   0};

namespace {

bool candidate_ok(const Tk2GameLoadCandidate *c) {
    return c && c->magic == TK2_GAME_LOAD_CANDIDATE_MAGIC && c->dungeon.image &&
           c->dungeon.size > 0;
}

// Linear search that packs the four stored key bytes back into one word, so a key must be built
// with TK2_GDAT_KEY to compare equal.
bool has_mark(const Tk2DynLoadList &l, uint32_t key) {
    for (int i = 0; i < l.count; ++i) {
        const uint8_t *k = l.entries[i].key;
        if (TK2_GDAT_KEY(k[0], k[1], k[2], k[3]) == key) return true;
    }
    return false;
}

// Appends a new mark that must take the next index.
bool append_new(Tk2DynLoadList &l, uint32_t key) {
    // The count is read before the call because the new entry's index must equal it. A key already
    // in the list fails without touching the list.
    const int expected = l.count;
    return !has_mark(l, key) && tk2_v1_mark_dyn_load(&l, key) == expected;
}

}  // namespace

// Hashes the flags and then the four key bytes of each entry in list order, so the same marks in
// another order give another value. A null list or a count out of range gives 0, while an empty
// list gives the nonzero starting value.
uint32_t tk2_v1_game_load_local_dyn_hash(const Tk2DynLoadList *marks) {
    if (!marks || marks->count < 0 || marks->count > TK2_DYN_LOAD_CAPACITY) return 0;
    uint32_t h = 0x811C9DC5u;
    for (int i = 0; i < marks->count; ++i) {
        h = gk_fnv1a32_word(h, marks->entries[i].flags);
        for (uint8_t b : marks->entries[i].key) h = gk_fnv1a32_byte(h, b);
    }
    return h;
}

// Returns the raw tile byte, 0 to 255, widened to 32 bits. 0xFFFFFFFF stands for failure and
// cannot collide with a real tile.
uint32_t tk2_v1_game_load_candidate_tile_raw(const Tk2GameLoadCandidate *c, int map, int x, int y) {
    if (!candidate_ok(c)) return 0xFFFFFFFFu;
    const int tile = tk2_v1_dungeon_get_tile_raw(&c->dungeon, map, x, y);
    return tile < 0 || tile > 255 ? 0xFFFFFFFFu : (uint32_t)tile;
}

// Builds the list in a fixed order: 31 single marks at indexes 0 to 30, a range filling 31 and 32,
// and the map's own mark at 33. Indexes are part of the result, so a mark added in the middle
// would break the tests for 31, 33 and 34 below. The caller's struct is written at the very end
// and stays as it was on failure.
int tk2_v1_game_load_local_dyn_prelude_init(Tk2LocalDynPrelude *out,
                                            const Tk2GameLoadCandidate *c) {
    if (!out || !candidate_ok(c) || c->current_map < 0 || c->current_map > 63 ||
        c->party_state.champion_count < 1 || c->party_state.champion_count > 4)
        return 0;
    struct Mark {
        uint32_t key;
        uint16_t word;
    };
    static const Mark k_first[] = {
        {TK2_GDAT_KEY(0x01, 0xFF, 0x02, 0xFF), 0},      {TK2_GDAT_KEY(0x18, 0xFF, 0x02, 0xFF), 0},
        {TK2_GDAT_KEY(0x07, 0xFF, 0x02, 0xFF), 0},      {TK2_GDAT_KEY(0x0D, 0x00, 0x02, 0xFF), 1},
        {TK2_GDAT_KEY(0x0D, 0x2F, 0x02, 0xFF), 0},      {TK2_GDAT_KEY(0x0D, 0x7E, 0x02, 0xFF), 1},
        {TK2_GDAT_KEY(0x0D, 0x9F, 0x02, 0xFF), 0},      {TK2_GDAT_KEY(0x10, 0xFF, 0x02, 0xFF), 1},
        {TK2_GDAT_KEY(0x15, 0xFF, 0x02, 0xFF), 0},      {TK2_GDAT_KEY(0x03, 0x00, 0x02, 0xFF), 0},
        {TK2_GDAT_KEY(0x08, 0xFE, 0x02, 0xFF), 0},      {TK2_GDAT_KEY(0x16, 0xFE, 0x02, 0xFF), 0},
        {TK2_GDAT_KEY(0x09, 0xFE, 0x02, 0xFF), 0},      {TK2_GDAT_KEY(0x0A, 0xFE, 0x02, 0xFF), 0},
        {TK2_GDAT_KEY(0x0F, 0xFF, 0x08, 0xFB), 0},      {TK2_GDAT_KEY(0x0F, 0xFF, 0x07, 0xFC), 0},
        {TK2_GDAT_KEY(0x01, 0xFF, 0xFF, 0xFF), 0},      {TK2_GDAT_KEY(0x01, 0x00, 0x04, 0x00), 0x8000},
        {TK2_GDAT_KEY(0x01, 0x00, 0x06, 0x00), 0x8000}, {TK2_GDAT_KEY(0x01, 0x00, 0x07, 0x0A), 0x8000},
        {TK2_GDAT_KEY(0x1A, 0x80, 0xFF, 0xFF), 0},      {TK2_GDAT_KEY(0x1A, 0x81, 0xFF, 0xFF), 0},
        {TK2_GDAT_KEY(0x03, 0x00, 0xFF, 0xFF), 0},      {TK2_GDAT_KEY(0x07, 0x00, 0xFF, 0xFF), 0},
        {TK2_GDAT_KEY(0x0D, 0x00, 0xFF, 0xFF), 1},      {TK2_GDAT_KEY(0x0D, 0x2F, 0xFF, 0xFF), 0},
        {TK2_GDAT_KEY(0x0D, 0x7E, 0xFF, 0xFF), 1},      {TK2_GDAT_KEY(0x0D, 0x9F, 0xFF, 0xFF), 0},
        {TK2_GDAT_KEY(0x10, 0xFF, 0xFF, 0xFF), 1},      {TK2_GDAT_KEY(0x15, 0xFF, 0xFF, 0xFF), 0},
        {TK2_GDAT_KEY(0xFF, 0xFF, 0x01, 0xF9), 0},
    };
    auto p = std::make_unique<Tk2LocalDynPrelude>();
    Tk2DynLoadList &l = p->marks;
    for (const Mark &m : k_first) {
        if (!append_new(l, m.key)) return 0;
        // The mark just added is the last entry, and the table's word replaces whatever flags the
        // append gave it.
        l.entries[l.count - 1].flags = m.word;
    }
    // A range of 31 and 32; the range flag's bit 15 is cleared, leaving 1.
    const uint32_t range = TK2_GDAT_KEY(0x0F, 0xFF, 0x05, 0x10);
    if (has_mark(l, range) || tk2_v1_mark_dyn_load_with_flag(&l, range, 57) != 31 || l.count != 33)
        return 0;
    l.entries[31].flags &= 0x7FFF;
    const int map = c->current_map;
    // The key holds the map number plus one: map 0 uses 0x01 and map 63 uses 0x40, which still
    // fits the key's byte.
    if (!append_new(l, TK2_GDAT_KEY(0x03, map + 1, 0x02, 0xFF))) return 0;
    p->mark_count = (uint16_t)l.count;
    p->map_mark = 33;
    p->flag_a = p->flag_b = 1;
    p->map = (uint16_t)map;
    p->music_track = tk2_v1_music_map[map];
    p->champion_count = (uint8_t)c->party_state.champion_count;
    p->check = tk2_v1_game_load_local_dyn_hash(&l);
    if (p->mark_count != 34 || p->check == 0) return 0;
    p->valid = 1;
    *out = *p;
    return 1;
}

// Releases the list and resets the whole struct, so a second call frees a null pointer, which does
// nothing.
void tk2_v1_game_load_local_dyn_map_scan_free(Tk2LocalDynMapScan *scan) {
    if (!scan) return;
    std::free(scan->list);
    *scan = Tk2LocalDynMapScan{};
}

// Walks the squares column by column, follows the record chain of each flagged square and copies
// what the next step needs into a list owned by the result. Old contents of out are overwritten,
// not freed, so a scan that still holds a list has to be freed first. A new game must list exactly
// the header's record count; with 40 in the header, a saved game passes with 38 and a new game
// does not.
int tk2_v1_game_load_local_dyn_map_scan_init(Tk2LocalDynMapScan *out,
                                             const Tk2GameLoadCandidate *c) {
    if (!out) return 0;
    *out = Tk2LocalDynMapScan{};
    if (!candidate_ok(c) || !c->pool.valid) return 0;
    const Tk2Dungeon &d = c->dungeon;
    const int map = c->current_map;
    if (map < 0 || map >= d.map_count) return 0;
    Tk2RuntimeMapCheck rm{};
    if (!tk2_v1_dungeon_validate_file_header_runtime_map(&d, map, &rm) || !rm.valid ||
        rm.width <= 0 || rm.height <= 0 || rm.records < 1 || rm.records > 65535)
        return 0;
    // The sum of all database sizes bounds how many distinct records the map can hold. It has to
    // fit 16 bits, since capacity and listed are stored that way.
    uint32_t capacity = 0;
    for (int db = 0; db < TK2_DUNGEON_DATABASES; ++db) {
        capacity += (uint32_t)(d.record_count[db] + d.ext_count[db]);
        if (capacity > 0xFFFF) return 0;
    }
    if (capacity == 0) return 0;
    Tk2LocalDynMapScan s{};
    s.list = static_cast<Tk2LocalDynScanEntry *>(std::calloc(capacity, sizeof *s.list));
    if (!s.list) return 0;
    s.map = (uint16_t)map;
    s.width = (uint16_t)rm.width;
    s.height = (uint16_t)rm.height;
    s.capacity = (uint16_t)capacity;
    // The map number goes into the starting value, so two maps with identical squares still get
    // different checks.
    uint32_t h = 0x4C44534Eu ^ (uint32_t)map;
    auto mix = [&h](uint32_t v) { h = gk_fnv1a32_word(h, v); };
    mix(s.width);
    mix(s.height);
    bool ok = true;
    for (int x = 0; x < rm.width && ok; ++x)
        for (int y = 0; y < rm.height && ok; ++y) {
            const uint32_t tile = tk2_v1_game_load_candidate_tile_raw(c, map, x, y);
            if (tile == 0xFFFFFFFFu) {
                ok = false;
                break;
            }
            mix((uint32_t)x);
            mix((uint32_t)y);
            mix(tile);
            // Bit 0x10 marks a square that has things on it. The tile is mixed in before this
            // test, so plain squares count in the check too.
            if (!(tile & 0x10)) continue;
            const int first = tk2_v1_dungeon_get_first_thing(&d, map, x, y);
            if (first < 0) {
                ok = false;
                break;
            }
            ++s.squares_with_things;
            mix((uint32_t)first);
            // A flagged square whose chain is empty counts in squares_with_things but not in
            // squares_with_records.
            if (first == TK2_LINK_END) continue;
            ++s.squares_with_records;
            // Remembers where this square's entries begin, so that the repeat test below looks at
            // this square alone.
            const uint16_t square_start = s.listed;
            uint16_t link = (uint16_t)first;
            while (link != TK2_LINK_END) {
                // A chain that comes back to a record of this square ends
                // the square's walk.
                bool again = false;
                // The top two bits of a link are left out of the comparison: 0x4C05 and 0x0C05
                // both name record 5 of database 3.
                for (int i = square_start; i < s.listed && !again; ++i)
                    again = (s.list[i].link & 0x3FFF) == (link & 0x3FFF);
                if (again) break;
                const int db = tk2_v1_record_handle_pool(link);
                const uint8_t *r = tk2_v1_record_pool_address(&c->pool, link);
                const int size = db >= 0 ? tk2_v1_record_pool_record_size(db) : 0;
                // Tested before the entry is written, so the list cannot overrun. A record needs
                // at least 4 bytes because the type word is read at offset 2, and at most 255
                // because its size is stored in one byte.
                if (s.listed >= s.capacity || db < 0 || db > 15 || !r || size < 4 || size > 255) {
                    ok = false;
                    break;
                }
                uint16_t next = TK2_LINK_END;
                // With direct_roots set no next link is read, so next stays at the end marker and
                // the square gives just its first record.
                if (!d.direct_roots && !tk2_v1_record_pool_next_link(&c->pool, link, &next)) {
                    ok = false;
                    break;
                }
                Tk2LocalDynScanEntry &e = s.list[s.listed++];
                e.x = (uint16_t)x;
                e.y = (uint16_t)y;
                e.link = link;
                e.next = next;
                e.type_word = tk2_v1_record_pool_read_word(&c->pool, r + 2);
                e.database = (uint8_t)db;
                e.record_size = (uint8_t)size;
                uint32_t rh = 0x44434552u;
                for (int i = 0; i < size; ++i) rh = gk_fnv1a32_byte(rh, r[i]);
                e.record_hash = rh;
                ++s.per_database[db];
                mix(link);
                mix(next);
                mix(e.type_word);
                mix((uint32_t)db);
                mix(rh);
                link = next;
            }
        }
    // A saved game's map may hold fewer records than its header counts.
    if (!ok || s.listed > rm.records || (!c->from_save && s.listed != rm.records) || s.squares_with_records == 0 ||
        s.squares_with_things == 0 || h == 0) {
        // The list is still owned by the local struct here; out was cleared at the start and holds
        // nothing to free.
        std::free(s.list);
        return 0;
    }
    s.check = h;
    s.valid = 1;
    *out = s;
    return 1;
}

// Goes through the scanned records again, rereads each square's tile, and turns certain type words
// into marks or class flags. Works on a copy of the prelude's marks, so the prelude itself is not
// changed and can be used again.
int tk2_v1_game_load_local_dyn_record_effects_init(Tk2LocalDynRecordEffects *out,
                                                   const Tk2GameLoadCandidate *c,
                                                   const Tk2LocalDynPrelude *prelude,
                                                   const Tk2LocalDynMapScan *scan) {
    if (!out || !candidate_ok(c) || !prelude || !scan || !prelude->valid || !scan->valid ||
        !scan->list || prelude->map != c->current_map || scan->map != c->current_map ||
        prelude->marks.count < 1 || prelude->marks.count > TK2_DYN_LOAD_CAPACITY)
        return 0;
    auto e = std::make_unique<Tk2LocalDynRecordEffects>();
    e->map = c->current_map;
    e->marks = prelude->marks;
    uint32_t h = gk_fnv1a32_word(gk_fnv1a32_word(0x4C445246u, (uint32_t)e->map), scan->listed);
    for (int i = 0; i < scan->listed; ++i) {
        const Tk2LocalDynScanEntry &s = scan->list[i];
        // Guards against a scan that does not fit this candidate: each entry must lie on the map,
        // and its square must still carry the things bit.
        if (s.database > 15 || s.x >= scan->width || s.y >= scan->height) return 0;
        const uint32_t tile = tk2_v1_game_load_candidate_tile_raw(c, e->map, s.x, s.y);
        if (tile == 0xFFFFFFFFu || !(tile & 0x10)) return 0;
        // The top three bits of the tile byte give the square type, so 0xB0 is type 5.
        const int type = (int)(tile >> 5);
        const uint16_t w = s.type_word;
        if (s.database == 3) {
            // The low 7 bits are the kind and the next 8 the number; bit 15 is dropped. A word of
            // 0x1527 splits into kind 0x27 and number 42.
            const int kind = w & 0x7F;
            const uint8_t number = (uint8_t)((w >> 7) & 0xFF);
            if (kind == 0x27 && type == 5) {
                ++e->teleporter_actuators;
            } else if (kind == 0x2E && type == 0 && number < 250) {
                // The counter goes up on the first use of a number, so it counts distinct numbers,
                // not records. The limit of 250 on the number keeps the index within the entries
                // hashed at the end.
                if (!e->third_class[number]) ++e->new_third_class;
                e->third_class[number] = 1;
            } else if (kind == 0x7E) {
                // One mark per graphics number, however many actuators ask.
                const uint32_t key = TK2_GDAT_KEY(0x16, number, 0xFF, 0xFF);
                if (!has_mark(e->marks, key)) {
                    if (tk2_v1_mark_dyn_load(&e->marks, key) == TK2_DYN_LOAD_NONE) return 0;
                    ++e->added_marks;
                }
            }
        } else if (s.database == 2 && (w & 6) == 2) {
            ++e->decoration_texts;
            // Here the kind sits in the top 5 bits and the number in bits 3 to 10. For example,
            // 0x2852 has the tested bits equal to 2, kind 5 and number 10.
            const int kind = w >> 11;
            const int number = (w >> 3) & 0xFF;
            if (kind <= 22 && number < 250) {
                static const uint32_t k_wall_or_floor = (1u << 0) | (1u << 2) | (1u << 4) |
                                                        (1u << 5) | (1u << 6) | (1u << 7) |
                                                        (1u << 8) | (1u << 10) | (1u << 13) |
                                                        (1u << 15) | (1u << 16) | (1u << 17);
                // Each set bit of the mask is a kind that belongs to the wall or floor tables; the
                // shift is done before the AND.
                if (k_wall_or_floor >> kind & 1) {
                    uint8_t *a = type == 0 ? e->wall : e->floor;
                    // Both tables share one counter, so number 10 seen on a wall square and again
                    // on a floor square counts twice.
                    if (!a[number]) ++e->new_wall_or_floor;
                    a[number] = 1;
                } else if (kind == 19 || kind == 21 || kind == 22) {
                    if (!e->third_class[number]) ++e->new_third_class;
                    e->third_class[number] = 1;
                }
            }
        }
        // Mixed in for each record, even one that set nothing, so the check also covers records
        // without an effect.
        h = gk_fnv1a32_word(h, s.link);
        h = gk_fnv1a32_word(h, w);
        h = gk_fnv1a32_word(h, (uint32_t)type);
    }
    // A new game cannot start on a map whose teleporter carries its own
    // actuator, as the original refused it; a saved game resumes there.
    if (e->teleporter_actuators && !c->from_save) return 0;
    if (e->marks.count < 1 || e->marks.count > TK2_DYN_LOAD_CAPACITY) return 0;
    for (int i = 0; i < 250; ++i) {
        h = gk_fnv1a32_word(h, e->third_class[i]);
        h = gk_fnv1a32_word(h, e->wall[i]);
        h = gk_fnv1a32_word(h, e->floor[i]);
    }
    for (uint32_t v : {(uint32_t)e->decoration_texts, (uint32_t)e->new_wall_or_floor,
                       (uint32_t)e->new_third_class, (uint32_t)e->added_marks})
        h = gk_fnv1a32_word(h, v);
    // The roles are turned round in this step: the mark count is the running state and h is the
    // value mixed in. Swapping them would change the check.
    const uint32_t x = gk_fnv1a32_word((uint32_t)e->marks.count, h);
    h = gk_fnv1a32_word(x, tk2_v1_game_load_local_dyn_hash(&e->marks));
    if (h == 0) return 0;
    e->check = h;
    e->valid = 1;
    *out = *e;
    return 1;
}
