/*
 * Answers lookups about map squares, wall ornaments, record links, record chains, level changes
 * and animation steps, working from arguments alone and keeping nothing between calls. The common
 * shape is to clear the caller's receipt, work the answer out, note the inputs, intermediate
 * values and reason for refusal in the receipt, and seal it as the last step. Square lookups share
 * the step tables and the bounds test, ornament picks share one hash, and the record address
 * entries share one worker. A few functions also write through their arguments: chain links and
 * kinds, a flag byte, a party position, an animation offset and a random state.
 */
#include "tk2/unwired/tk2_unwired_map_queries.h"

#include <cstring>

#include "tk2/unwired/tk2_unwired_receipt.h"
#include "tk2/data/tk2_v1_dungeon.h"

namespace {

// Indexed by facing: 0 is north (y falls), 1 east, 2 south, 3 west. Facing plus one, masked with
// 3, is therefore the direction to the right, which the callers below use for sideways movement.
constexpr int kStepX[4] = {0, 1, 0, -1}, kStepY[4] = {-1, 0, 1, 0};

// The ornament hash; the same rule as title A's random ornament index,
// written again because title C's code does not call title A's.
uint32_t ornament_hash(uint16_t pos, uint16_t base, uint32_t seed) {
    // The product of a 16-bit pos and 31417 fits in 32 bits, and the later sums may wrap. The
    // final shift leaves a value below 2^30, so callers can cast it or its remainder to int
    // without a sign change. With pos 2000, base 3000 and seed 0 this is (33000 + 31417000) >> 2 =
    // 7862500.
    return (static_cast<uint32_t>(base) * 11u + ((static_cast<uint32_t>(pos) * 31417u) >> 1) + seed) >> 2;
}

bool inside(int x, int y, int width, int height) {
    return x >= 0 && y >= 0 && x < width && y < height;
}

}  // namespace

// Reduces the hash to an index below modulus; a modulus of zero or less gives -1 instead of
// dividing. A hash of 7862500 with modulus 30 gives index 10. There is no list here, so the
// receipt's ornament stays -1 and ok depends on the index.
int tk2_v1_wmproject_map_0cee_17e7(uint16_t pos, uint16_t base, int32_t modulus, uint32_t seed,
                                   Tk2OrnamentReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    const uint32_t h = ornament_hash(pos, base, seed);
    const int result = modulus > 0 ? static_cast<int>(h % static_cast<uint32_t>(modulus)) : -1;
    if (receipt) {
        receipt->pos = pos;
        receipt->base = base;
        receipt->seed = seed;
        receipt->hash = h;
        receipt->modulus = modulus;
        receipt->zero_modulus = modulus <= 0;
        receipt->index = result;
        receipt->ornament = -1;
        receipt->ok = result >= 0;
        tk2_unwired_receipt_seal(receipt);
    }
    return result;
}

// Builds pos and base from the square and map, then turns the hashed index into an entry of list.
// It returns -1 when disabled, when list is null, or when the index falls outside it. The index is
// worked out even when disabled, so the receipt still shows which entry the square would have had.
int tk2_v1_wmproject_map_0cee_1815(int enabled, int a, int b, int map, int x, int y,
                                   int32_t modulus, uint32_t seed, const uint8_t *list,
                                   int32_t list_length, Tk2OrnamentReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    // Both sums are cut to 16 bits before hashing, so large or negative coordinates wrap. The cut
    // is part of the result: hashing the wider sum would pick other ornaments.
    const uint16_t pos = static_cast<uint16_t>(2000 + 32 * x + y);
    const uint16_t base = static_cast<uint16_t>(a + b + 64 * map + 3000);
    const uint32_t h = ornament_hash(pos, base, seed);
    int index = modulus > 0 ? static_cast<int>(h % static_cast<uint32_t>(modulus)) : -1;
    int ornament = -1;
    if (enabled && list && index >= 0 && index < list_length) ornament = list[index];
    if (receipt) {
        receipt->enabled = enabled != 0;
        receipt->missing_list = !list;
        receipt->zero_modulus = modulus <= 0;
        receipt->beyond_list = index >= list_length;
        receipt->pos = pos;
        receipt->base = base;
        receipt->seed = seed;
        receipt->hash = h;
        receipt->modulus = modulus;
        receipt->index = index;
        receipt->ornament = ornament;
        receipt->ok = ornament >= 0;
        tk2_unwired_receipt_seal(receipt);
    }
    return ornament;
}

// Picks an ornament for each of four sides from one hash, varying the modulus by side instead of
// the position. The result 255 means no ornament. A null out or side_enabled returns 0 and leaves
// out untouched, while a null list still succeeds with 255 on all four sides.
int tk2_v1_wmproject_map_0cee_185a(uint16_t out[4], int width, int height, int map,
                                   const uint8_t side_enabled[4], uint64_t packed, uint32_t seed,
                                   const uint8_t *list, int32_t list_length,
                                   const uint8_t exclusion[256], Tk2SideOrnamentReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    // The receipt is built in a local and copied over at the end, so the code can fill it without
    // testing the caller's pointer at each step.
    Tk2SideOrnamentReceipt r{};
    if (!out || !side_enabled) {
        r.missing = 1;
        if (receipt) {
            *receipt = r;
            tk2_unwired_receipt_seal(receipt);
        }
        return 0;
    }
    // Layout of packed: bits 0-15 are x, 16-31 y, 32-39 facing and 48-63 v; bits 40-47 are
    // ignored. x is read as signed, so 0xFFFF becomes -1 and counts as off the map further down.
    const int16_t x = static_cast<int16_t>(packed & 0xFFFF);
    const uint16_t y2 = static_cast<uint16_t>((packed >> 16) & 0xFFFF);
    const int facing = static_cast<int>((packed >> 32) & 0xFF);
    const uint16_t v = static_cast<uint16_t>(packed >> 48);
    r.x = x;
    r.y = y2;
    r.facing = facing;
    r.v = v;
    const uint16_t pos = static_cast<uint16_t>(2000 + 32 * x + y2);
    const uint16_t base = static_cast<uint16_t>(3000 + width + height + 64 * map);
    const uint32_t c = ornament_hash(pos, base, seed);
    r.hash = c;
    // Order of the sides: ahead, right, opposite, left. Facing 1 gives 1, 2, 3, 0.
    const int dirs[4] = {facing & 3, (facing + 1) & 3, (facing ^ 2) & 3, (facing - 1) & 3};
    for (int k = 0; k < 4; ++k) {
        out[k] = 255;
        r.index[k] = -1;
        if (!side_enabled[k]) continue;
        // The modulus grows with v and with the absolute direction of the side. With v = 4 and
        // facing 1 the four sides use 10, 15, 20 and 5. The largest case, 65536 * 4, still fits in
        // 32 bits.
        const uint32_t m = (static_cast<uint32_t>(v) + 1u) * static_cast<uint32_t>(1 + dirs[k]);
        const uint32_t index = m ? c % m : 0;
        r.modulus[k] = static_cast<int32_t>(m);
        r.index[k] = static_cast<int32_t>(index);
        // A negative list_length is treated as zero before the unsigned comparison; cast directly
        // it would become huge and let the read run past the list.
        if (list && index < static_cast<uint32_t>(list_length > 0 ? list_length : 0))
            out[k] = list[index];
    }
    // The packed word is negative when v's top bit is set.
    const bool excluded = x < 0 || x >= width || v >= height || (packed >> 63);
    // Exclusion applies after the picks, and just for squares judged off the map: an ornament
    // whose exclusion entry is nonzero goes back to 255. Squares on the map keep their picks
    // whatever the table says.
    r.excluded_square = excluded;
    if (excluded && exclusion)
        for (int k = 0; k < 4; ++k)
            if (out[k] < 256 && exclusion[out[k]]) out[k] = 255;
    for (int k = 0; k < 4; ++k) r.ornaments[k] = out[k];
    r.ok = 1;
    if (receipt) {
        *receipt = r;
        tk2_unwired_receipt_seal(receipt);
    }
    return 1;
}

// Picks ornaments for four sides as the previous function does, but gives each side its own hash
// position and a fixed modulus of 30. If an input is missing, or the list or the allowed count is
// empty, it returns 0 without writing out.
int tk2_v1_wmproject_map_0cee_wall_decoration_chain(const Tk2WallOrnamentSquare *s,
                                                    uint16_t out[4],
                                                    Tk2PortWallOrnamentsReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    Tk2PortWallOrnamentsReceipt r{};
    int ok = 0;
    if (!s || !out || !s->list) {
        r.missing_list = 1;
    } else if (s->list_length <= 0 || s->allowed <= 0) {
        r.empty = 1;
    } else {
        const uint16_t base = static_cast<uint16_t>(s->width + s->height + 64 * s->map + 3000);
        const int f = s->facing & 3;
        const int dirs[4] = {f, (f + 1) & 3, f ^ 2, (f + 3) & 3};
        // An index from 0 to 29 may lie past this limit, and then the side stays at 255. With
        // allowed 12 and a list of 20, indexes 12 to 29 mean a bare wall, so the limit also sets
        // how often ornaments appear.
        const int limit = s->allowed < s->list_length ? s->allowed : s->list_length;
        for (int k = 0; k < 4; ++k) {
            out[k] = 255;
            r.index[k] = -1;
            r.flags[k] = s->sides[k];
            if (!s->sides[k]) continue;
            // The direction is mixed into the position so that the sides differ. Square (2, 3)
            // with direction 1 gives 2000 + 64 + 4 * 2 = 2072. At y = -1 the product is zero and
            // all four sides share one position.
            const uint16_t pos =
                static_cast<uint16_t>(2000 + 32 * s->x + (s->y + 1) * (dirs[k] + 1));
            r.terms[k] = pos;
            const int index = static_cast<int>(ornament_hash(pos, base, s->seed) % 30u);
            r.index[k] = index;
            if (index < limit) out[k] = s->list[index];
        }
        r.outside = !inside(s->x, s->y, s->width, s->height);
        if (r.outside && s->exclusion)
            for (int k = 0; k < 4; ++k)
                if (out[k] < 256 && s->exclusion[out[k]]) out[k] = 255;
        for (int k = 0; k < 4; ++k) r.ornaments[k] = out[k];
        r.list_check = tk2_unwired_bytes_check(s->list, static_cast<size_t>(s->list_length));
        ok = 1;
    }
    r.ok = static_cast<uint32_t>(ok);
    if (receipt) {
        *receipt = r;
        tk2_unwired_receipt_seal(receipt);
    }
    return ok;
}

// Reads the tile a number of steps forward and to the right of (x, y). Facing 1 from (5, 5) with
// forward 2 and right 1 lands on (7, 6). Null tiles and squares off the map return 0, which a real
// tile may also hold, so the receipt's outside flag is what tells them apart.
int tk2_v1_wmproject_map_0cee_04e5(const uint8_t *tiles, int width, int height, int facing,
                                   int forward, int right, int x, int y, Tk2TileReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    const int d = facing & 3, rd = (d + 1) & 3;
    const int16_t tx = static_cast<int16_t>(x + forward * kStepX[d] + right * kStepX[rd]);
    const int16_t ty = static_cast<int16_t>(y + forward * kStepY[d] + right * kStepY[rd]);
    int value = 0;
    const bool in = tiles && inside(tx, ty, width, height);
    // Tiles are stored row by row, hence x + width * y. The target was narrowed to 16 bits before
    // the bounds test, so the test covers exactly the values used here.
    if (in) value = tiles[tx + width * ty];
    if (receipt) {
        receipt->missing = !tiles;
        receipt->outside = !in;
        receipt->x = x;
        receipt->y = y;
        receipt->tx = tx;
        receipt->ty = ty;
        receipt->value = value;
        receipt->ok = in;
        tk2_unwired_receipt_seal(receipt);
    }
    return value;
}

// Returns the stored tile inside the map and makes one up outside it. Only the ring one square
// wide around the map depends on its neighbours; anything further out is 224, which is type 7 in
// the top three bits.
int tk2_v1_wmproject_core_get_tile_value(const uint8_t *tiles, const uint8_t *open, int width,
                                         int height, int x, int y, Tk2TileReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    int value = 224;
    bool border = false;
    // The bounds test comes first, so callers may ask about y - 1 or x + 1 at the end of an edge
    // and get false. It reads open without a null check, so it must stay behind the test for null
    // pointers below.
    auto is_open = [&](int qx, int qy) {
        return inside(qx, qy, width, height) && open[qx + width * qy] != 0;
    };
    if (!tiles || !open || width <= 0 || height <= 0) {
        value = 224;
    } else if (inside(x, y, width, height)) {
        value = tiles[x + width * y];
    } else {
        // Set for any square outside the map, including those beyond the one-square ring.
        border = true;
        const bool west = x == -1, east = x == width, north = y == -1, south = y == height;
        const bool in_x = x >= 0 && x < width, in_y = y >= 0 && y < height;
        if ((west || east) && (north || south)) {
            // A corner square: a plain wall when the diagonal inside corner is open.
            value = is_open(west ? 0 : width - 1, north ? 0 : height - 1) ? 0 : 224;
        } else if ((west || east) && in_y) {
            const int ax = west ? 0 : width - 1;
            // A ring square beside an open edge square is a type 0 wall with one bit set for the
            // side that faces the map: 8 north, 4 east, 2 south, 1 west. The west ring looks east,
            // hence 4, and the east ring looks west, hence 1. If just a neighbour along the edge
            // is open, the wall is plain 0.
            value = is_open(ax, y) ? (west ? 4 : 1)
                    : (is_open(ax, y - 1) || is_open(ax, y + 1)) ? 0 : 224;
        } else if ((north || south) && in_x) {
            const int ay = north ? 0 : height - 1;
            // The same rule for the other two edges: the north ring faces south and gets 2, the
            // south ring faces north and gets 8.
            value = is_open(x, ay) ? (north ? 2 : 8)
                    : (is_open(x - 1, ay) || is_open(x + 1, ay)) ? 0 : 224;
        }
    }
    if (receipt) {
        receipt->missing = !tiles || !open;
        receipt->outside = !inside(x, y, width, height);
        receipt->border = border;
        receipt->x = receipt->tx = x;
        receipt->y = receipt->ty = y;
        receipt->value = value;
        receipt->ok = tiles && open;
        tk2_unwired_receipt_seal(receipt);
    }
    return value;
}

namespace {

// Splits a link into database (bits 10-13) and index (bits 0-9) and checks it against the tables.
// The top two bits play no part in the lookup. It returns whether the record can be addressed; the
// offset itself goes out through the receipt. Link 0x1403 is database 5, index 3, and with records
// of 8 bytes the offset is 24.
int record_address(uint16_t link, int kind, bool typed, const int32_t counts[16],
                   const int32_t sizes[16], int strict, Tk2RecordAddressReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    Tk2RecordAddressReceipt r{};
    r.link = link;
    r.kind = static_cast<uint16_t>(kind);
    r.database = (link >> 10) & 15;
    r.index = link & 0x3FF;
    int ok = 0;
    if (!counts || !sizes) {
        r.missing = 1;
    } else {
        r.count = counts[r.database];
        r.size = sizes[r.database];
        r.offset = r.index * r.size;
        if (typed) {
            // Kinds 11 to 13 accept a link into any database, kind 16 accepts databases 4 to 10,
            // and other kinds must equal the database number.
            const bool fits = (kind >= 11 && kind <= 13) ||
                              (kind == 16 && r.database >= 4 && r.database <= 10) ||
                              (kind < 16 && kind == r.database);
            r.wrong_kind = kind > 16 || kind < 0 || !fits;
            // Strict mode turns away links from 0xFF80 up, whatever their database and index would
            // give.
            r.strict_refused = strict && link > 0xFF7F;
        }
        // The offset above is filled in even when the index is past the count, so it may be used
        // only when ok is set.
        r.beyond_count = r.index >= r.count;
        ok = !r.beyond_count && !r.wrong_kind && !r.strict_refused;
    }
    r.ok = static_cast<uint32_t>(ok);
    if (receipt) {
        *receipt = r;
        tk2_unwired_receipt_seal(receipt);
    }
    return ok;
}

}  // namespace

int tk2_v1_wmproject_get_address_of_record(uint16_t link, const int32_t counts[16],
                                           const int32_t sizes[16],
                                           Tk2RecordAddressReceipt *receipt) {
    return record_address(link, 0, false, counts, sizes, 0, receipt);
}

// Gathers the dungeon's record counts and the fixed record sizes into the two tables the worker
// expects. A null dungeon passes null tables, so the failure is reported as missing through the
// same path.
int tk2_v1_wmproject_core_get_address_of_tile_record(const Tk2Dungeon *d, uint16_t link,
                                                     Tk2RecordAddressReceipt *receipt) {
    if (!d) return record_address(link, 0, false, nullptr, nullptr, 0, receipt);
    int32_t counts[16], sizes[16];
    for (int i = 0; i < 16; ++i) {
        counts[i] = d->record_count[i];
        sizes[i] = s_tk2_db_record_size[i];
    }
    return record_address(link, 0, false, counts, sizes, 0, receipt);
}

int tk2_v1_wmproject_get_typed_address_of_record(uint16_t link, int kind,
                                                 const int32_t counts[16],
                                                 const int32_t sizes[16], int strict,
                                                 Tk2RecordAddressReceipt *receipt) {
    return record_address(link, kind, true, counts, sizes, strict, receipt);
}

namespace {

// Fills a receipt for the small queries below. It returns result even without a receipt, so
// callers whose answer means nothing without one must test the pointer themselves first.
int echo(Tk2EchoReceipt *receipt, int result, int a, int b, int c, int d, int flag) {
    tk2_unwired_receipt_clear(receipt);
    if (!receipt) return result;
    receipt->values[0] = a;
    receipt->values[1] = b;
    receipt->values[2] = c;
    receipt->values[3] = d;
    receipt->flag = static_cast<uint8_t>(flag != 0);
    receipt->ok = 1;
    tk2_unwired_receipt_seal(receipt);
    return result;
}

}  // namespace

int tk2_v1_wmproject_map_3b001(int a, int b, int value, Tk2EchoReceipt *receipt) {
    if (!receipt) return 0;
    return echo(receipt, 1, a, b, value, 0, a != -1);
}

int tk2_v1_wmproject_1c9a_02c3_creature_ai_pointer(int a, int b, Tk2EchoReceipt *receipt) {
    if (!receipt) return 0;
    return echo(receipt, 1, a, b, 8, 0, a != 0);
}

int tk2_v1_wmproject_4937_000f_animation_w0(uint16_t word, Tk2EchoReceipt *receipt) {
    if (!receipt) return 0;
    return echo(receipt, 1, word, word & 0x3FF, 0, 0, 0);
}

// The value 0xFF89 keeps the facing; any other value turns it around by flipping bit 1, so 1
// becomes 3 and 0 becomes 2.
int tk2_v1_wmproject_move_075f_0af9(uint16_t value, int facing, Tk2EchoReceipt *receipt) {
    if (!receipt) return 0;
    const int out = value == 0xFF89 ? facing : facing ^ 2;
    return echo(receipt, 1, value, facing, out, 0, value == 0xFF89);
}

int tk2_v1_wmproject_0cee_2df4_creature_ai_word30(uint16_t link, const uint16_t *word,
                                                  Tk2EchoReceipt *receipt) {
    if (!receipt) return 0;
    const int ok = link != 0xFFFF && word;
    echo(receipt, ok, link, ok ? *word : 0, 0, 0, ok);
    // echo sets ok to 1 in every case, so it is overwritten here with the real outcome. That
    // change comes after echo's seal, which is why the receipt is sealed again.
    receipt->ok = static_cast<uint32_t>(ok);
    tk2_unwired_receipt_seal(receipt);
    return ok;
}

int tk2_v1_wmproject_wall_ornate_alcove_data_index(int enabled, int ornament, int value,
                                                   Tk2EchoReceipt *receipt) {
    const int r = enabled && ornament >= 0 && ornament < 256 && value != 0;
    return echo(receipt, r, enabled, ornament, value, 0, r);
}

int tk2_v1_wmproject_move_12b4_0d75(int a, int b, int facing, int flag, int e, int f, int value,
                                    Tk2EchoReceipt *receipt) {
    // Counts the values f, f + 4 and so on that do not pass e. With e = 10 and f = 2 these are 2,
    // 6 and 10, so steps is 3. The count goes to the receipt and does not affect the result.
    const int steps = f < e ? (e - f) / 4 + 1 : 0;
    const int r = flag && (f >= e || value == 0);
    echo(receipt, r, a, b, facing, steps, r);
    return r;
}

// Walks a chain of records from start and rewrites the kind of matching ones, those in database 3
// whose low seven kind bits are 39. It returns 1 if at least one match was met, even if nothing
// had to be rewritten. Links are looked up by their low ten bits in this single table.
int tk2_v1_wmproject_map_2066_1f37(Tk2ChainRecord *records, int32_t count, uint16_t start,
                                   int mark, int32_t *counter, Tk2ChainReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    Tk2ChainReceipt r{};
    r.start = start;
    int met = 0;
    if (!records) {
        r.missing = 1;
    } else {
        uint16_t link = start;
        // A chain that loops back would never reach its end: no chain holds
        // more records than the table.
        while (link != 0xFFFE && (link & 0x3FF) < count) {
            if (r.walked >= count) {
                r.cycle = 1;
                break;
            }
            Tk2ChainRecord &rec = records[link & 0x3FF];
            ++r.walked;
            if (rec.database == 3 && (rec.kind & 0x7F) == 39) {
                met = 1;
                ++r.marked;
                if (!(rec.kind & 0x80)) {
                    // 167 is 39 with the top bit set. Mark 0 therefore stores 167, and mark 1
                    // stores 295 & 0xFF = 39, with the top bit clear. Records that already have
                    // the top bit are skipped and do not raise the counter.
                    rec.kind = static_cast<uint8_t>((mark * 128 + 167) & 0xFF);
                    if (counter) ++*counter;
                }
            }
            link = rec.next;
        }
        // Holds the link that stopped the walk: 0xFFFE for a normal end, otherwise one past the
        // table or the one where the cycle was noticed.
        r.ender = link;
    }
    r.counter = counter ? *counter : 0;
    r.ok = static_cast<uint32_t>(met);
    if (receipt) {
        *receipt = r;
        tk2_unwired_receipt_seal(receipt);
    }
    return met;
}

// Reverses the run of records starting at b, puts it in front of a and returns the new head. With
// a = 9 and the run 1, 2, 3 the chain becomes 3, 2, 1, 9. If either link is 0xFFFE the other is
// returned and no record changes, so a run joined to an empty a keeps its order.
uint16_t tk2_v1_wmproject_map_2066_1ec9(Tk2ChainRecord *records, int32_t count, uint16_t a,
                                        uint16_t b, Tk2ChainReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    Tk2ChainReceipt r{};
    r.start = b;
    uint16_t head;
    if (a == 0xFFFE) {
        head = b;
    } else if (b == 0xFFFE) {
        head = a;
    } else if (!records) {
        r.missing = 1;
        head = a;
    } else {
        // The original pointed the last walked record at the record that
        // ended the walk, which cut the rest of the run out of every chain.
        // Here the run stays whole (last, ..., first, then a) and the ender
        // is reported for the caller to place.
        uint16_t prev = a, link = b;
        // The run also ends at a record whose database is above 3. If b itself is such a record,
        // nothing is walked, the head is a and the ender is b.
        while (link != 0xFFFE && (link & 0x3FF) < count && records[link & 0x3FF].database <= 3) {
            if (r.walked >= count) {
                r.cycle = 1;
                break;
            }
            Tk2ChainRecord &rec = records[link & 0x3FF];
            // The old next must be saved before the record is pointed backwards, or the rest of
            // the run could no longer be reached.
            const uint16_t next = rec.next;
            rec.next = prev;
            prev = link;
            link = next;
            ++r.walked;
        }
        head = prev;
        r.ender = link;
    }
    r.head = head;
    r.ok = r.missing ? 0 : 1;
    if (receipt) {
        *receipt = r;
        tk2_unwired_receipt_seal(receipt);
    }
    return head;
}

// Sets bit 1 in one byte of a table with four bytes per entry. Base 16 with a = 2 and b = 3
// touches byte 36. Setting it twice changes nothing more, and a position outside the buffer writes
// nothing and returns 0.
int tk2_v1_wmproject_tmpmap_or_flag(uint8_t *bytes, int32_t length, int a, int b, int base,
                                    Tk2TmpMapReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    // Worked out in 64 bits so that large arguments cannot overflow and slip back into range
    // before the bounds test.
    const int64_t at = static_cast<int64_t>(base) + 4 * (static_cast<int64_t>(a) + b);
    const bool fits = bytes && at >= 0 && at < length;
    if (fits) bytes[at] |= 2;
    if (receipt) {
        receipt->missing = !bytes;
        receipt->beyond = bytes && !fits;
        receipt->position = static_cast<int32_t>(at);
        receipt->ok = fits;
        tk2_unwired_receipt_seal(receipt);
    }
    return fits ? 1 : 0;
}

// Runs through the records on the wall side the attack strikes and decides whether the wall
// breaks, a record is triggered, or the attack is redirected. Record order matters, because the
// first record to claim the hit shuts out later claims. The return value says whether something
// matched, which is wider than hit.
int tk2_v1_wmproject_attack_wall(const Tk2WallAttackRecord *records, int32_t count,
                                 const Tk2WallAttack *attack, Tk2WallAttackReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    Tk2WallAttackReceipt r{};
    r.side = -1;
    r.position = -1;
    int matched = 0;
    if (!records || !attack) {
        r.missing = 1;
    } else {
        // An attack travelling north strikes the south side of the wall, so facing 0 looks for
        // side 2.
        const int facing_side = (attack->facing ^ 2) & 3;
        r.target_x = attack->default_x;
        r.target_y = attack->default_y;
        bool blocked = false, broke = false;
        const bool can_break = ((attack->link >> 10) & 15) != 15 && !attack->no_break;
        for (int32_t i = 0; i < count; ++i) {
            const Tk2WallAttackRecord &w = records[i];
            if ((w.first_word >> 14) != facing_side) continue;
            ++r.counted;
            // Item type 511 in a record matches any attacking item.
            const bool item_match = w.item_type == 511 || w.item_type == attack->item_type;
            if (w.breakable && !broke && !blocked && can_break) {
                broke = true;
                r.hit = r.broke = 1;
                r.side = facing_side;
                matched = 1;
            } else if (w.database == 3 && w.type == 34) {
                // With invert set, the record triggers on items that do not match. The loop goes
                // on after a hit, so later records of this type can still match and move position,
                // but they no longer take over the side.
                if (item_match != (w.invert != 0)) {
                    matched = 1;
                    r.position = i;
                    if (!r.hit && w.stop) {
                        r.hit = 1;
                        r.side = facing_side;
                        blocked = true;
                    }
                }
            } else if (w.database == 3 && w.type == 35 && !r.hit && !blocked && item_match) {
                matched = 1;
                r.hit = r.redirected = 1;
                r.side = (w.side_choice ? w.directions[0] : w.directions[1]) & 3;
                r.target_x = w.target_x;
                r.target_y = w.target_y;
                blocked = true;
            }
        }
        r.blocked = blocked;
        r.matched = matched;
    }
    r.ok = static_cast<uint32_t>(matched);
    if (receipt) {
        *receipt = r;
        tk2_unwired_receipt_seal(receipt);
    }
    return matched;
}

// Finds the first present champion who is not living or whose threshold reaches b, and returns 1
// if there is one. Values of b outside 0 to 253 are refused before champions is looked at, and out
// is then left unwritten.
int tk2_v1_wmproject_move_12b4_099e(int b, int leader, int champion_count,
                                    const Tk2MoveChampion champions[4], int32_t *out,
                                    Tk2MoveCheckReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    Tk2MoveCheckReceipt r{};
    r.b = b;
    r.chosen = -1;
    r.out = -1;
    int result = 0;
    if (b >= 254 || b < 0) {
        r.bad_value = 1;
    } else if (!champions) {
        r.missing = 1;
    } else {
        for (int i = 0; i < 4 && i < champion_count; ++i) {
            const Tk2MoveChampion &c = champions[i];
            if (!c.present) continue;
            // A limit of its own stands as it is; only the load-derived
            // threshold gets the leader's eighth and, below 46, its quarter.
            int threshold = c.limit;
            if (!threshold) {
                // A leader with load 40 gets 40 + 5 = 45. At b = 45 the quarter is added too, 45 +
                // 11 = 56, and the test passes; at b = 46 the threshold stays 45 and fails.
                threshold = c.load + (i == leader ? c.load / 8 : 0);
                if (b < 46) threshold += threshold / 4;
            }
            if (threshold >= b || !c.living) {
                result = 1;
                r.chosen = i;
                r.threshold = threshold;
                break;
            }
        }
        // A separate pass over all four entries, whatever champion_count is, so the array must
        // hold four. It depends on result from the loop above. From b = 24 the value is b / 4, so
        // 40 gives 10; below that, or with no champion chosen, it is 5. It stays -1 if no champion
        // qualifies.
        for (int i = 0; i < 4; ++i) {
            const Tk2MoveChampion &c = champions[i];
            if (c.present && c.level1 / 16 < c.level2) r.out = result && b > 23 ? b / 4 : 5;
        }
        if (out) *out = r.out;
    }
    r.ok = static_cast<uint32_t>(result);
    if (receipt) {
        *receipt = r;
        tk2_unwired_receipt_seal(receipt);
    }
    return result;
}

// Takes the first free entry in the fixed order, so staying put wins whenever it is free. The
// chosen square and its value go to the receipt; with nothing free, or a null array, the position
// is returned unmoved and the result is 0.
int tk2_v1_wmproject_move_2fcf_0b8b(int x, int y, const uint8_t free[5], const int16_t value[5],
                                    Tk2MoveChoiceReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    // Stay, then north, east, south and west.
    static constexpr int dx[5] = {0, 0, 1, 0, -1}, dy[5] = {0, -1, 0, 1, 0};
    int choice = -1;
    for (int i = 0; free && value && i < 5; ++i)
        if (free[i]) {
            choice = i;
            break;
        }
    if (receipt) {
        receipt->choice = choice;
        receipt->x = choice >= 0 ? x + dx[choice] : x;
        receipt->y = choice >= 0 ? y + dy[choice] : y;
        receipt->value = choice >= 0 ? value[choice] : 0;
        receipt->ok = choice >= 0;
        tk2_unwired_receipt_seal(receipt);
    }
    return choice >= 0;
}

// Turns a click on the drawn map into a map square and accepts it if the tile there is of an open
// kind. Each refusal sets one reason flag, and the fields worked out up to that point stay in the
// receipt.
int tk2_v1_wmproject_click_magical_map_at(const Tk2MagicMapClick *c, Tk2MagicMapReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    Tk2MagicMapReceipt r{};
    r.column = r.row = r.x = r.y = r.tile = -1;
    auto done = [&](int ok) {
        r.ok = static_cast<uint32_t>(ok);
        if (receipt) {
            *receipt = r;
            tk2_unwired_receipt_seal(receipt);
        }
        return ok;
    };
    if (!c) return done(0);
    // The chain stops at the first failing condition, so the order decides which reason is
    // reported. The length test must come before the read of item_record[5], which needs at least
    // six bytes.
    if (!c->shown) r.not_shown = 1;
    else if (c->mode >= 2) r.bad_mode = 1;
    else if (c->facing >= 4) r.bad_facing = 1;
    else if (!c->item_record || c->item_length < 6) r.short_record = 1;
    else if (c->item_type != 85) r.wrong_item = 1;
    else if ((c->item_record[5] >> 5) != 1) r.wrong_kind = 1;
    else if (!c->open || c->count <= 1) r.closed = 1;
    else if (c->party_map < 0 || c->party_map >= 64) r.bad_map = 1;
    if (r.not_shown || r.bad_mode || r.bad_facing || r.short_record || r.wrong_item ||
        r.wrong_kind || r.closed || r.bad_map)
        return done(0);
    const int px = c->click_x + c->scroll_x - c->origin_x;
    const int py = c->click_y + c->scroll_y - c->origin_y;
    const int period_x = c->gap_width + c->cell_width, period_y = c->gap_height + c->cell_height;
    // Each period is a gap followed by a cell. With gap 2 and cell 8, px = 25 leaves 5 and hits
    // column 2, while px = 11 leaves 1 and falls in a gap. The sign and period tests come first
    // because a zero period would divide by zero and a negative remainder would confuse the gap
    // test.
    if (px < 0 || py < 0 || period_x <= 0 || period_y <= 0 || px % period_x < c->gap_width ||
        py % period_y < c->gap_height) {
        r.missed = 1;
        return done(0);
    }
    r.column = px / period_x;
    r.row = py / period_y;
    const int f = c->facing, rf = (f + 1) & 3;
    // Column 3, row 3 is the party's own square. Higher columns lie ahead of the party and lower
    // rows to its right. Facing north, column 5 and row 2 means two squares north and one east.
    r.x = static_cast<int16_t>(c->party_x + (r.column - 3) * kStepX[f] + (3 - r.row) * kStepX[rf]);
    r.y = static_cast<int16_t>(c->party_y + (r.column - 3) * kStepY[f] + (3 - r.row) * kStepY[rf]);
    if (!c->tiles || !inside(r.x, r.y, c->width, c->height)) {
        r.outside = 1;
        return done(0);
    }
    r.tile = c->tiles[r.x + c->width * r.y];
    const int type = r.tile >> 5;
    // Types 1 to 5 pass as they are; type 6 needs bit 0 or bit 2 of the tile as well.
    if (type < 1 || type > 6 || (type == 6 && !(r.tile & 5))) {
        r.not_open = 1;
        return done(0);
    }
    return done(1);
}

// Decides whether the square at (x, y) lets something pass one level up (direction -1) or down
// (1), then looks for the place it arrives. The caller's position and map change only on success.
// The receipt is required, as it is filled in place, and a null one returns 0 with no work done.
int tk2_v1_wmproject_19f0_124b_level_transition(int32_t *x, int32_t *y, int32_t *map, int direction,
                                                int flags, const Tk2LevelDescriptor *levels,
                                                int32_t level_count, const uint8_t *tiles,
                                                int width, int height, int force,
                                                uint8_t target_first_byte,
                                                Tk2LevelTransitionReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    if (!receipt) return 0;
    Tk2LevelTransitionReceipt &r = *receipt;
    r.direction = direction;
    r.flags = flags;
    r.tile = r.map = -1;
    auto done = [&](int ok) {
        r.ok = static_cast<uint32_t>(ok);
        tk2_unwired_receipt_seal(receipt);
        return ok;
    };
    if (!x || !y || !map || !levels || !tiles || *map < 0 || *map >= level_count) {
        r.missing = 1;
        return done(0);
    }
    r.x = *x;
    r.y = *y;
    if (!inside(*x, *y, width, height)) {
        r.outside = 1;
        return done(0);
    }
    const int tile = tiles[*x + width * *y];
    const int type = tile >> 5;
    r.tile = tile;
    bool pass = false, climb = false;
    // Going down through type 2 needs flag 0x08, tile bit 8 set and tile bit 1 clear. When this
    // fails, a type 2 tile is still tried by the last branch.
    if (type == 2 && direction == 1 && (flags & 0x08) && (tile & 8) && !(tile & 1)) {
        pass = true;
    } else if (type == 3) {
        // Bit 4 of a type 3 tile fixes its single direction: set means up, clear means down.
        pass = (flags & 0x100) && direction == ((tile & 4) ? -1 : 1);
    } else if ((type == 1 || type == 2 || type == 5 || type == 6) && (tile & 2)) {
        // With force and flag 0x100 these tiles pass in either direction. Without them the way is
        // up only, needs flag 0x10 and counts as a climb.
        if ((flags & 0x100) && force) {
            pass = true;
        } else if (direction == -1 && (flags & 0x10)) {
            pass = climb = true;
        }
    }
    if (!pass) {
        r.refused = 1;
        return done(0);
    }
    r.climb = climb;
    // The maps of the other level are the candidates.
    uint8_t candidates[256];
    int n = 0;
    const int depth = levels[*map].depth + direction;
    for (int i = 0; i < level_count && i < 255; ++i)
        if (levels[i].depth == depth) candidates[n++] = static_cast<uint8_t>(i);
    candidates[n] = 255;
    // The search works on copies, so a failed search or a blocked climb leaves the caller's
    // coordinates as they were.
    int32_t nx = *x, ny = *y, next = 0;
    const int found = n ? tk2_v1_wmproject_locate_other_level(levels, level_count, *map, direction,
                                                              &nx, &ny, candidates, n, 0, &next)
                        : -1;
    if (found < 0) {
        r.not_found = 1;
        return done(0);
    }
    // The mask keeps the type and bits 8 and 1, so this matches a type 2 tile with both bits set,
    // such as 0x49. 0x48 does not block. Passing without a climb skips the test.
    if (climb && (target_first_byte & 0xE9) == 0x49) {
        r.climb_blocked = 1;
        return done(0);
    }
    *x = nx;
    *y = ny;
    *map = found;
    r.map = found;
    r.x = nx;
    r.y = ny;
    return done(1);
}

// Tries the same square once upward and once downward. Each try has its own copy of the position,
// so neither affects the other or the caller. The return value is 1 whatever happens; the outcomes
// are in the two receipts.
int tk2_v1_wmproject_29ee_18eb_level_transition_pair(int x, int y, int map,
                                                     const Tk2LevelDescriptor *levels,
                                                     int32_t level_count, const uint8_t *tiles,
                                                     int width, int height, int force,
                                                     uint8_t target_first_byte,
                                                     Tk2LevelTransitionReceipt *up,
                                                     Tk2LevelTransitionReceipt *down) {
    Tk2LevelTransitionReceipt su{}, sd{};
    int32_t ux = x, uy = y, um = map, dx = x, dy = y, dm = map;
    // Flags 0x110 allow type 3 tiles and climbing; the downward call uses 0x108, which allows type
    // 3 tiles and type 2 tiles. A local receipt stands in for a null one, because the callee does
    // nothing without it.
    tk2_v1_wmproject_19f0_124b_level_transition(&ux, &uy, &um, -1, 0x110, levels, level_count,
                                                tiles, width, height, force, target_first_byte,
                                                up ? up : &su);
    tk2_v1_wmproject_19f0_124b_level_transition(&dx, &dy, &dm, 1, 0x108, levels, level_count,
                                                tiles, width, height, force, target_first_byte,
                                                down ? down : &sd);
    return 1;
}

// Moves an animation to its next step. The low four bits of a step's word say how far to jump, and
// the next four how likely the step is to be taken. An offset of -1 starts at base. On failure
// offset is unchanged, though the random state may already have advanced.
int tk2_v1_wmproject_4937_01a9_select_frame(int base, int32_t *offset,
                                            const Tk2AnimationStep *steps, int32_t count,
                                            uint32_t *random_state, Tk2FrameReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    if (!receipt) return 0;
    Tk2FrameReceipt &r = *receipt;
    r.step = -1;
    auto done = [&](int ok) {
        r.ok = static_cast<uint32_t>(ok);
        tk2_unwired_receipt_seal(receipt);
        return ok;
    };
    if (!offset || !steps || !random_state || base < 0) {
        r.missing = 1;
        return done(0);
    }
    r.offset = *offset;
    int64_t candidate = base;
    if (*offset != -1) {
        const int64_t at = static_cast<int64_t>(base) + *offset;
        if (at < 0 || at >= count) {
            r.past_count = 1;
            return done(0);
        }
        // A duration of 0 marks a step that holds: the same step is returned again and no random
        // number is used up.
        const int duration = steps[at].word & 15;
        if (duration == 0) {
            r.stayed = 1;
            r.step = static_cast<int32_t>(at);
            r.sound = steps[at].sound & 0x1F;
            return done(1);
        }
        // With base 10, offset 2 and duration 3 the search starts at step 15. If 15 is passed over
        // and 16 taken, the new offset is 6.
        candidate = at + duration;
    }
    for (;; ++candidate) {
        if (candidate < 0 || candidate >= count) {
            r.past_count = 1;
            return done(0);
        }
        ++r.tried;
        const Tk2AnimationStep &s = steps[candidate];
        const int chance = (s.word >> 4) & 15;
        // A step with duration 0 or chance 15 is taken without a roll, so the random state moves
        // only for steps that can be passed over.
        if ((s.word & 15) == 0 || chance == 15) break;
        *random_state = *random_state * 0xBB40E62Du + 11u;
        // Compares bits 8 to 11 of the new state, 0 to 15, with the chance. The comparison
        // includes equality, so chance 3 accepts four of the sixteen values and chance 0 still
        // accepts one.
        if (((*random_state >> 8) & 15) <= static_cast<uint32_t>(chance)) break;
    }
    *offset = static_cast<int32_t>(candidate - base);
    r.offset = *offset;
    r.step = static_cast<int32_t>(candidate);
    r.sound = steps[candidate].sound & 0x1F;
    return done(1);
}
