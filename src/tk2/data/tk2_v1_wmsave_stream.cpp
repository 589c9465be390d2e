// Records read back from a saved game's bit stream: one record or a list,
// each followed by what it carries, allocated and linked through a table of
// operations so the squares pass and the timers share one reader.
#include <cstdlib>
#include <cstring>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "tk2/data/tk2_v1_save_masks.h"
#include "tk2/data/tk2_v1_wmsave_restore.h"

namespace {

// Both values lie above any link the pool functions accept. kEnd closes a chain, while kFree in a
// record's word 0 marks its slot as unused, so the test "link >= kEnd" turns both away at once.
constexpr uint16_t kEnd = 0xFFFE, kFree = 0xFFFF;
constexpr uint32_t kFnvSeed = 2166136261u;
// A creature's possessions hold a container whose contents hold a missile
// with its payload: a few levels at most. Damaged data nesting deeper is
// refused before the reader's recursion could exhaust the stack.
constexpr int kMostNesting = 16;

uint32_t fnv(uint32_t h, uint8_t b) { return gk_fnv1a32_byte(h, b); }

void put_word(uint8_t *p, uint16_t v, bool be) {
    if (be)
        gk_put_be16(p, v);
    else
        gk_put_le16(p, v);
}

// The operations table hands its user pointer back untyped. tk2_v1_wmsave_pool_ops sets that
// pointer to the pool context, so these functions must not be called with any other kind of user
// data.
Tk2WmsavePoolContext *pc(void *c) { return static_cast<Tk2WmsavePoolContext *>(c); }

bool set_usable(const Tk2RecordPoolSet *s) { return s && s->valid; }

// A stream bit or value read for the session; a short stream is recorded.
int take(Tk2RecordReadSession *s, uint8_t *bytes, const uint8_t *mask, size_t length) {
    // Running out of bits gives 1, not -1, so that callers can tell a short stream from a refused
    // record. The position and leftover bits are copied at once, while the reader still stands
    // where it failed.
    if (tk2_suppress_reader_read(&s->reader, mask, length, bytes, 0) == 0) return 0;
    s->failure_code = TK2_READ_STREAM_EXHAUSTED;
    s->failure_position = s->reader.position;
    s->failure_bits = s->reader.bits_left;
    return 1;
}

// Gives back -1 so that a caller can record the reason and leave in one statement. A missing child
// head records its code without setting the failed flag, so callers must also look at the return
// value.
int fail(Tk2RecordReadSession *s, int code) {
    s->failure_code = code;
    if (code != TK2_READ_NO_CHILD_HEAD) s->failed = 1;
    return -1;
}

// Reads what a record carries into its word 1 (read as a chain head).
int read_children(Tk2RecordReadSession *s, const Tk2WmsaveRecordOps *ops, uint16_t link, int32_t *flag,
                  int as_list) {
    uint8_t *word = nullptr;
    if (!ops->child_head || ops->child_head(ops->user, link, &word) != 0 || !word)
        return fail(s, TK2_READ_NO_CHILD_HEAD);
    uint16_t head = kEnd;
    // The chain is closed before anything is read into it. The stored word may still be zero,
    // which would read as a link to record 0 of database 0 if the nesting limit stops the read on
    // the next line.
    put_word(word, head, ops->big_endian != 0);
    if (s->depth >= kMostNesting) return fail(s, TK2_READ_APPEND_FAILED);
    // The flag tells nested records what they lie in. It is put back rather than cleared because
    // the same kind of carrier may already be open further out.
    const int32_t saved = *flag;
    *flag = 1;
    ++s->depth;
    // With a head given, x and y name no square: -1 and 0 are the values that make the pool's
    // append use the head. Carried records have no cell bits in the stream, hence the zero for
    // with_cell.
    const int r = tk2_v1_read_record_checkcode(s, ops, &head, -1, 0, 0, as_list);
    --s->depth;
    *flag = saved;
    // No block of the set is reallocated while reading, so the word's
    // address still holds.
    put_word(word, head, ops->big_endian != 0);
    return r;
}

// Reads one record in stream order: a presence bit, four bits of database, perhaps two of cell,
// what the database needs first, then the body under its mask. Gives 0 when a record was read or
// the list ended, 1 when the stream ran out, 2 when the database has no mask, and -1 when an
// operation refused.
int read_one(Tk2RecordReadSession *s, const Tk2WmsaveRecordOps *ops, uint16_t *head, int x, int y, int with_cell,
             bool *ended) {
    static const uint8_t m1 = 0x01, m2 = 0x03, m4 = 0x0F, m7 = 0x7F;
    static const uint8_t m7w[2] = {0x7F, 0x00}, m10[2] = {0xFF, 0x03};
    *ended = false;
    uint8_t bit = 0;
    if (take(s, &bit, &m1, 1)) return 1;
    if (!bit) {
        *ended = true;
        return 0;
    }
    uint8_t d = 0, cell = 0;
    if (take(s, &d, &m4, 1)) return 1;
    // Creatures, database 4, have no cell bits here even on a square. Reading two bits for them
    // would shift everything that follows in the stream.
    if (with_cell && d != 4 && take(s, &cell, &m2, 1)) return 1;
    s->last_database = d;
    // Inside a missile, database 15 stands for no stored record. Its seven bits become the link
    // itself, so a value of 0x05 gives a head of 0xFF85, and nothing is allocated or appended.
    if (d == 15 && s->in_missile) {
        uint8_t v[2] = {0, 0};
        if (take(s, v, m7w, 2)) return 1;
        if (head) *head = (uint16_t)(0xFF80 | v[0]);
        return 0;
    }
    const uint8_t *mask = tk2_v1_save_record_mask_for_type(d);
    if (d == 10 && s->in_money_box) mask = tk2_v1_save_record_mask_misc_moneybox();
    // Only the presence, database and cell bits have been used up at this point. A list goes on
    // with the next record, and a single read ends as if nothing were there.
    if (!mask) return 2;  // skipped
    const size_t size = tk2_v1_save_record_sizes()[d];
    const uint16_t got = ops->allocate(ops->user, d);
    if (got == kEnd) return fail(s, TK2_READ_ALLOC_FAILED);
    // A link holds the cell in bits 14 and 15, the database in bits 10 to 13 and the index in the
    // low ten. Index 3 of database 5 comes as 0x1403, and cell 2 makes it 0x9403.
    const uint16_t link = (uint16_t)((cell << 14) | (got & 0x3FFF));
    if (ops->append(ops->user, link, head, x, y) != 0) return fail(s, TK2_READ_APPEND_FAILED);
    uint8_t buffer[16];
    std::memset(buffer, 0, sizeof buffer);
    // The store copies the whole buffer over the slot, word 0 included. The new record is the last
    // of its chain, so word 0 must say so; a zero there would be a link.
    put_word(buffer, kEnd, ops->big_endian != 0);
    int kind = -1;
    if (d == 4) {
        uint8_t type = 0;
        // The type comes ahead of the body because the AI flags looked up from it choose the mask
        // for the rest. Byte 4 is filled in now and survives the body read wherever the mask has
        // no bits.
        if (take(s, &type, &m7, 1)) return 1;
        buffer[4] = type;
        uint16_t flags = 0;
        if (!ops->query_ai || ops->query_ai(ops->user, link, type, &flags) != 0) return fail(s, TK2_READ_AI_UNKNOWN);
        if (flags & 1) mask = tk2_v1_save_record_mask_creature_ai_spec();
        ++s->creatures;
    } else if (d == 9) {
        uint8_t k = 0;
        if (take(s, &k, &m2, 1)) return 1;
        kind = k & 3;
        // The two bits of kind sit at bits 1 and 2 of byte 4, so kind 3 is stored as 0x06. Kind 1
        // is the map container, which has its own mask and no contents following it.
        buffer[4] = (uint8_t)(kind << 1);
        if (kind == 1) {
            mask = tk2_v1_save_record_mask_container_map();
            ++s->map_containers;
        }
        ++s->containers;
    } else if (d == 14 && s->in_creature) {
        mask = tk2_v1_save_record_mask_type_0e_nested();
    }
    if (read_suppress_preserving(s, buffer, mask, size) != 0) return 1;
    // Storing puts the buffer's word 0 where the free mark was. This has to come before the
    // children are read, since they allocate from the same pools and could otherwise be handed
    // this slot.
    if (ops->store(ops->user, link, buffer, size) != 0) return fail(s, TK2_READ_STORE_FAILED);
    ++s->records_stored;
    if (d == 4) return read_children(s, ops, link, &s->in_creature, 1);
    // A missile held by a creature has no payload here. It is queued, and its link is read in a
    // later pass by tk2_v1_read_possession_continuations, in the order of this queue.
    if (d == 14 && s->in_creature) {
        if (ops->queue_continuation) ops->queue_continuation(ops->user, link);
        ++s->continuations_queued;
        return 0;
    }
    if (d == 14) {
        // Word 3 goes to the callback while the missile's new link is known. The pool's callback
        // uses it as a timer index to point the flight timer at this record.
        const uint16_t word3 = gk_u16(buffer + 6, ops->big_endian != 0);
        if (ops->record_callback && ops->record_callback(ops->user, link, word3, 0) != 0)
            return fail(s, TK2_READ_CALLBACK_REFUSED);
        // The payload is a single record with its own presence bit, so this is not read as a list.
        return read_children(s, ops, link, &s->in_missile, 0);
    }
    if (d == 9 && kind == 1) {
        uint8_t more = 0;
        if (take(s, &more, &m1, 1)) return 1;
        // The extra bit says whether this map container is held. If so it joins the same queue as
        // held missiles and gets its link later; if not, its word 1 stays as stored.
        if (more) {
            if (ops->queue_continuation) ops->queue_continuation(ops->user, link);
            ++s->continuations_queued;
        }
        return 0;
    }
    if (d == 9) {
        int32_t money = s->in_money_box;
        // The money box state reaches inward: a container inside a money box counts as one even
        // when the hook says no. It changes the mask used for database 10, so it must be restored
        // before the next sibling is read.
        if (ops->container_hook && ops->container_hook(ops->user, link)) money = 1;
        const int32_t saved = s->in_money_box;
        s->in_money_box = money;
        // Container contents switch on neither the creature nor the missile state, but
        // read_children needs a flag to set, so it gets one that nobody reads.
        int32_t dummy = 0;
        const int r = read_children(s, ops, link, &dummy, 1);
        s->in_money_box = saved;
        return r;
    }
    if (d == 15) {
        uint8_t more = 0;
        if (take(s, &more, &m1, 1)) return 1;
        if (more) {
            uint8_t v[2] = {0, 0};
            if (take(s, v, m10, 2)) return 1;
            // The mask covers ten bits, low byte first: bytes 0x2C and 0x01 make 300. The value
            // goes out with kind 1, which the pool's own callback ignores.
            const uint16_t value = (uint16_t)(v[0] | (v[1] << 8));
            if (ops->record_callback && ops->record_callback(ops->user, link, value, 1) != 0)
                return fail(s, TK2_READ_CALLBACK_REFUSED);
        }
    }
    return 0;
}

}  // namespace

// Clearing the session also resets nesting depth, failure state and the carrier flags. The last
// database starts at -1 because 0 is a real database. The session keeps the save pointer, so the
// bytes must outlive it.
void tk2_v1_read_record_session_init(Tk2RecordReadSession *s, const uint8_t *save, size_t size) {
    if (!s) return;
    std::memset(s, 0, sizeof *s);
    tk2_suppress_reader_init(&s->reader, save, size);
    s->data = save;
    s->size = size;
    s->last_database = -1;
}

// Unlike take, this leaves the bits outside the mask as they were, which lets callers set fields
// such as the type or tile beforehand. Missing arguments and a short stream both give -1, but only
// the short stream fills in the failure fields.
int read_suppress_preserving(Tk2RecordReadSession *s, uint8_t *bytes, const uint8_t *mask, size_t length) {
    if (!s || !bytes || !mask) return -1;
    if (tk2_suppress_reader_read_preserve(&s->reader, mask, length, bytes) == 0) return 0;
    s->failure_code = TK2_READ_STREAM_EXHAUSTED;
    s->failure_position = s->reader.position;
    s->failure_bits = s->reader.bits_left;
    return -1;
}

// Reads records until the absent bit when as_list is set, otherwise at most one. An absent record
// is success and leaves the head untouched. It is entered again through read_children for whatever
// a record carries, with the same session, so depth and flags carry over.
int tk2_v1_read_record_checkcode(Tk2RecordReadSession *s, const Tk2WmsaveRecordOps *ops, uint16_t *head, int x,
                                 int y, int with_cell, int as_list) {
    if (!s || !ops || !ops->allocate || !ops->store || !ops->append) return -1;
    // Nesting is bounded by what a record may carry: a creature's items, a
    // container's contents, a missile's payload.
    for (;;) {
        bool ended = false;
        const int r = read_one(s, ops, head, x, y, with_cell, &ended);
        if (r == 1 && s->failure_code == TK2_READ_STREAM_EXHAUSTED) return 1;
        if (r < 0) return -1;
        if (r == 1) return 1;
        if (ended) return 0;
        if (r == 2 && !as_list) return 0;
        if (!as_list) return 0;
    }
}

// The timers stay null after this, and the missile callback leaves timers alone until the caller
// sets them. Both hashes start from the FNV seed since a zero start would give other values.
void tk2_v1_wmsave_pool_context_init(Tk2WmsavePoolContext *c, Tk2RecordPoolSet *set, Tk2WmsaveMapOwner *owner,
                                     Tk2WmsaveAiCallback ai, void *ai_user, int party_map, int party_x, int party_y) {
    if (!c) return;
    std::memset(c, 0, sizeof *c);
    c->set = set;
    c->map_owner = owner;
    c->stored_hash = kFnvSeed;
    c->continuation_hash = kFnvSeed;
    c->ai_query = ai;
    c->ai_user_data = ai_user;
    c->party_map = party_map;
    c->party_x = party_x;
    c->party_y = party_y;
    c->last_database = -1;
}

// The container hook is left null, so with this table a container does not open the money box
// state by itself. The table borrows the context, which must stay alive while the table is in use.
Tk2WmsaveRecordOps tk2_v1_wmsave_pool_ops(Tk2WmsavePoolContext *c) {
    Tk2WmsaveRecordOps ops{};
    ops.allocate = tk2_v1_wmsave_pool_alloc;
    ops.store = tk2_v1_wmsave_pool_set_data;
    ops.append = tk2_v1_wmsave_pool_append;
    ops.child_head = tk2_v1_wmsave_pool_child_owner;
    ops.queue_continuation = tk2_v1_wmsave_pool_add_possession;
    ops.query_ai = tk2_v1_wmsave_pool_query_ai;
    ops.record_callback = tk2_v1_wmsave_pool_missile_read;
    ops.user = c;
    ops.big_endian = c && c->set ? (c->set->big_endian || c->set->byte_order) : 0;
    return ops;
}

// Finds a slot without marking it taken: a second call before the record is linked or stored gives
// the same link again. When the pool is full it falls back on recycling, for the databases that
// allow it.
uint16_t tk2_v1_wmsave_pool_alloc(void *context, int d) {
    Tk2WmsavePoolContext *c = pc(context);
    if (!c || !set_usable(c->set) || d < 0 || d > 15) return kEnd;
    c->last_database = d;
    c->outcome = TK2_ALLOC_FREE_RECORD;
    const Tk2RecordPool &p = c->set->pools[d];
    if (p.record_size < 1 || !p.records) {
        c->outcome = TK2_ALLOC_NO_RECORDS;
        return kEnd;
    }
    uint32_t free_count = 0;
    int64_t first = -1;
    // The scan goes on past the first free slot because the number of free slots is reported too.
    // That count stops at 0xFFFF.
    for (uint32_t i = 0; i < p.count; ++i) {
        const uint8_t *r = p.records + (size_t)i * p.record_size;
        if (p.record_size >= 2 && tk2_v1_record_pool_read_word(c->set, r) == kFree) {
            if (first < 0) first = i;
            if (free_count < 0xFFFF) ++free_count;
        }
    }
    c->free_count = free_count;
    // Slot 12 of database 5 gives 0x140C. The cell bits are left zero for read_one to fill in.
    if (first >= 0) return (uint16_t)((d << 10) | (int)first);
    // Creatures, database 4, are not in this list, nor are 1, 11 to 13 and 15. For those a full
    // pool ends the read.
    const bool recyclable = d == 0 || d == 2 || d == 3 || (d >= 5 && d <= 10) || d == 14;
    if (recyclable && c->map_owner) return tk2_v1_wmsave_pool_recycle_direct(c, d);
    c->outcome = TK2_ALLOC_NO_RECYCLING;
    return kEnd;
}

// The size must match the pool's record size exactly, so a record cannot spill into its neighbour.
// The hash takes the link low byte first and then the bytes, in store order, so the same records
// stored in another order hash differently.
int tk2_v1_wmsave_pool_set_data(void *context, uint16_t link, const uint8_t *bytes, size_t size) {
    Tk2WmsavePoolContext *c = pc(context);
    if (!c || !set_usable(c->set) || !bytes || link >= kEnd) return -1;
    const int d = (link >> 10) & 15;
    const Tk2RecordPool &p = c->set->pools[d];
    if ((link & 0x3FF) >= (int)p.count || size != p.record_size) return -1;
    std::memcpy(p.records + (size_t)(link & 0x3FF) * p.record_size, bytes, size);
    c->stored_hash = fnv(fnv(c->stored_hash, (uint8_t)link), (uint8_t)(link >> 8));
    for (size_t i = 0; i < size; ++i) c->stored_hash = fnv(c->stored_hash, bytes[i]);
    // The log of stored links has 4096 places, and a store beyond that counts as a failure, which
    // read_one turns into a refused read.
    if (c->stored_count >= 4096) return -1;
    c->stored[c->stored_count++] = link;
    return 0;
}

// Adds a record at the end of a chain. With a head it uses that chain and y must be 0; without one
// the chain belongs to square x, y of the owner's current map, which must be set beforehand.
int tk2_v1_wmsave_pool_append(void *context, uint16_t link, uint16_t *head, int x, int y) {
    Tk2WmsavePoolContext *c = pc(context);
    if (!c || !set_usable(c->set) || link >= kEnd) return -1;
    uint8_t *rec = tk2_v1_record_pool_address_mut(c->set, link);
    if (!rec) return -1;
    Tk2WmsaveMapOwner *o = c->map_owner;
    auto chain_append = [&](uint16_t *h) {
        tk2_v1_record_pool_write_word(c->set, rec, kEnd);
        if (*h == kEnd) {
            *h = link;
            return 0;
        }
        uint16_t at = *h;
        // A link's index has ten bits, so a chain within one pool has at most 1024 records. The
        // bound also stops a chain that loops back on itself, and a free mark met on the way
        // counts as damage.
        for (int n = 0; n < 1024; ++n) {
            if (at == kFree) return -1;
            uint8_t *r = tk2_v1_record_pool_address_mut(c->set, at);
            if (!r) return -1;
            const uint16_t next = tk2_v1_record_pool_read_word(c->set, r);
            if (next == kEnd) {
                tk2_v1_record_pool_write_word(c->set, r, link);
                return 0;
            }
            at = next;
        }
        return -1;
    };
    if (head) return y == 0 ? chain_append(head) : -1;
    if (x < 0 || !o || !o->valid) return -1;
    const int map = o->current_map;
    uint32_t index = 0;
    // A result of 1 gives the place of the square's first record, -1 means the square has none
    // yet, and anything else is refused.
    const int g = tk2_v1_wmsave_map_owner_ground_index(o, map, x, y, &index);
    if (g == 1) return chain_append(&o->first_records[index]);
    if (g != -1) return -1;
    // A square without records gets a new first-record entry.
    if (map < 0 || map >= o->layout->map_count) return -1;
    const int h = o->layout->map_height[map];
    uint64_t column = (uint64_t)x;
    // Columns are numbered through all maps in order. With maps 10 and 20 wide, x 3 on the third
    // map is column 33.
    for (int m = 0; m < map; ++m) column += o->layout->map_width[m];
    if (column >= o->column_count) return -1;
    uint8_t *tiles = o->tiles + o->map_offsets[map] + (size_t)x * h;
    // The column table holds how many first-record entries come before this column, and each
    // flagged tile above y adds one. A start of 40 with two flagged tiles above puts the new entry
    // at 42.
    uint64_t at = o->columns[column];
    for (int row = 0; row < y; ++row)
        if (tiles[row] & 0x10) ++at;
    if (at > o->first_record_count || o->first_record_count + 1 > o->tile_size) return -1;
    // Checked before anything is changed, because each later column's count goes up by one and
    // must not pass 0xFFFF. A refusal here leaves the tables as they were.
    for (uint64_t k = column + 1; k < o->column_count; ++k)
        if (o->columns[k] == 0xFFFF) return -1;
    auto *grown = static_cast<uint16_t *>(std::realloc(o->first_records, 2 * (o->first_record_count + 2)));
    if (!grown) return -1;
    // The owner's pointer is replaced only once the reallocation has succeeded, since a failed one
    // leaves the old block valid and still owned. Earlier pointers into the list are stale from
    // here on.
    o->first_records = grown;
    std::memmove(grown + at + 1, grown + at, 2 * (o->first_record_count - at));
    grown[at] = link;
    ++o->first_record_count;
    // The inserted entry, the later columns' counts and the tile's 0x10 flag go together: lookups
    // count flags to find entries, so changing one alone would shift the records of other squares.
    // Word 0 of the record is left to the store that follows.
    for (uint64_t k = column + 1; k < o->column_count; ++k) ++o->columns[k];
    tiles[y] = (uint8_t)(tiles[y] | 0x10);
    return 0;
}

// Gives the address of word 1 inside the pool itself, which is how read_children writes the head
// of what was carried. It holds only as long as the pool's block does not move.
int tk2_v1_wmsave_pool_child_owner(void *context, uint16_t link, uint8_t **out) {
    Tk2WmsavePoolContext *c = pc(context);
    if (!out) return -1;
    *out = nullptr;
    if (!c || !set_usable(c->set)) return -1;
    uint8_t *r = tk2_v1_record_pool_address_mut(c->set, link);
    if (!r || c->set->pools[(link >> 10) & 15].record_size < 4) return -1;
    *out = r + 2;
    return 0;
}

// Links are kept in reading order, which matters because the later pass pairs them with stream
// values by position alone. There is no return value, so overflow past 4096 shows only in the
// flag.
void tk2_v1_wmsave_pool_add_possession(void *context, uint16_t link) {
    Tk2WmsavePoolContext *c = pc(context);
    if (!c) return;
    if (c->continuation_count >= 4096) {
        c->continuation_overflow = 1;
        return;
    }
    c->continuations[c->continuation_count++] = link;
}

int tk2_v1_wmsave_pool_query_ai(void *context, uint16_t, int type, uint16_t *out) {
    Tk2WmsavePoolContext *c = pc(context);
    if (!c || !c->ai_query) return -1;
    return c->ai_query(c->ai_user_data, type, out);
}

// Gives 0 in every case, so it does not stop a read. An index outside the timer list, or a timer
// of another type, is left alone.
int tk2_v1_wmsave_pool_missile_read(void *context, uint16_t link, uint16_t value, int kind) {
    Tk2WmsavePoolContext *c = pc(context);
    if (!c || kind != 0 || !c->timers || value >= (uint32_t)c->timer_count) return 0;
    Tk2Timer &t = c->timers[value];
    // The save links a flight timer to its missile by the missile's old
    // link, which the restore does not keep.
    if (t.type != 29 && t.type != 30) return 0;
    // The timer's own cell bits stay and the rest becomes the new link: word 0x8123 with missile
    // 0x3805 gives 0xB805.
    t.word_a = (uint16_t)((t.word_a & 0xC000) | (link & 0x3FFF));
    ++c->flights_relinked;
    return 0;
}

// Takes over a record already lying on a map when the pool is full. A candidate is looked up, cut
// from its square, emptied and handed out again, and the outcome field says how far this got.
uint16_t tk2_v1_wmsave_pool_recycle_direct(Tk2WmsavePoolContext *c, int d) {
    if (!c) return kEnd;
    c->outcome = TK2_ALLOC_NO_RECYCLING;
    Tk2WmsaveMapOwner *o = c->map_owner;
    if (!set_usable(c->set) || !o || !o->valid || !o->layout || !c->ai_query || o->current_map < 0) return kEnd;
    // The search runs on a scratch load record that borrows the owner and
    // the set; it only reads them.
    auto *scratch = static_cast<Tk2SaveLoadRecord *>(std::calloc(1, sizeof(Tk2SaveLoadRecord)));
    if (!scratch) return kEnd;
    scratch->magic = TK2_SAVE_LOAD_RECORD_MAGIC;
    scratch->map_owner = *o;
    scratch->set = *c->set;
    scratch->party_map = c->party_map;
    scratch->party_x = c->party_x;
    scratch->party_y = c->party_y;
    const Tk2RecordPool &creatures = c->set->pools[4];
    // The search is given the AI flags by creature type, so each type found in the creature pool
    // is looked up first. Types the query refuses stay marked as unknown.
    for (uint32_t i = 0; i < creatures.count && creatures.record_size >= 5; ++i) {
        const int type = creatures.records[(size_t)i * creatures.record_size + 4];
        uint16_t flags = 0;
        if (c->ai_query(c->ai_user_data, type, &flags) == 0) {
            scratch->creature_ai[type & 0xFF] = flags;
            scratch->creature_ai_known[type & 0xFF] = 1;
        }
    }
    Tk2RecyclerCandidate cand{};
    const int found = tk2_v1_wmsave_game_load_owner_recycler_candidate(scratch, d, &cand);
    // Only the scratch block itself is freed. The copies of the owner and the set inside it share
    // their buffers with the originals.
    std::free(scratch);
    if (!found || !cand.found || cand.database != d) {
        c->outcome = TK2_ALLOC_NO_CANDIDATE;
        return kEnd;
    }
    c->outcome = TK2_ALLOC_CANDIDATE;
    uint8_t *r = tk2_v1_record_pool_address_mut(c->set, cand.link);
    if (!r || ((cand.link >> 10) & 15) != d) {
        c->outcome = TK2_ALLOC_CANDIDATE_REFUSED;
        return kEnd;
    }
    // Every recycled record leaves its square's chain first. The original
    // cut only items and missiles and cleared doors, texts, actuators,
    // scrolls and containers where they lay, which cut off whatever followed
    // them in the chain.
    if (!tk2_v1_wmsave_map_owner_cut_tile_record(o, c->set, cand.map, cand.x, cand.y, cand.link)) {
        c->outcome = TK2_ALLOC_CANDIDATE_REFUSED;
        return kEnd;
    }
    // A recycled container's contents would stay taken but reachable from
    // nowhere: they are freed, and the contents of containers among them.
    if (d == 9) {
        uint16_t pending[64];
        int n = 0;
        // This stack holds chain heads still to be freed. A container met in a chain adds its own
        // contents, so nesting is handled without recursion.
        pending[n++] = tk2_v1_record_pool_read_word(c->set, r + 2);
        // Across all chains no more steps are taken than there are records, plus one, so a chain
        // that runs in a circle still ends.
        int64_t budget = tk2_v1_record_pool_total_records(c->set) + 1;
        while (n > 0 && budget > 0) {
            uint16_t at = pending[--n];
            while (at < kEnd && budget-- > 0) {
                uint8_t *item = tk2_v1_record_pool_address_mut(c->set, at);
                if (!item) break;
                // The next link must be taken before word 0 is overwritten with the free mark, or
                // the rest of the chain would be lost.
                const uint16_t next = tk2_v1_record_pool_read_word(c->set, item);
                if (((at >> 10) & 15) == 9 && n < 64) pending[n++] = tk2_v1_record_pool_read_word(c->set, item + 2);
                tk2_v1_record_pool_write_word(c->set, item, kFree);
                at = next;
            }
        }
    }
    std::memset(r, 0, c->set->pools[d].record_size);
    // Cleared bytes alone would make word 0 a link to record 0, and a free mark would let the slot
    // be given out twice. The end mark means taken with nothing following.
    tk2_v1_record_pool_write_word(c->set, r, kEnd);
    if (d == 2 && c->recycled_texts < 0xFFFF) ++c->recycled_texts;
    if (d < 18) o->recycle_cursor[d] = (uint8_t)cand.found_map;
    c->outcome = TK2_ALLOC_RECYCLED;
    // The old cell is dropped, so the link has the same form as one from a free slot.
    return (uint16_t)(cand.link & 0x3FFF);
}

int tk2_v1_wmsave_pool_set_possession_continuation(Tk2WmsavePoolContext *c, uint16_t link, uint16_t value) {
    if (!c || !set_usable(c->set)) return -1;
    const int d = (link >> 10) & 15;
    // These are the two databases read_one puts in the queue, and in both word 1 holds the link
    // that was put off.
    if (d != 14 && d != 9) return -1;
    uint8_t *r = tk2_v1_record_pool_address_mut(c->set, link);
    if (!r || c->set->pools[d].record_size < 4) return -1;
    tk2_v1_record_pool_write_word(c->set, r + 2, value);
    ++c->continuations_applied;
    c->continuation_hash = fnv(fnv(c->continuation_hash, (uint8_t)link), (uint8_t)(link >> 8));
    c->continuation_hash = fnv(fnv(c->continuation_hash, (uint8_t)value), (uint8_t)(value >> 8));
    return 0;
}

// Reads one ten-bit value for each queued link, in queue order, and passes both to the handler.
// Links of other databases take no bits, so the list must be the one collected while reading the
// same save.
int tk2_v1_read_possession_continuations(Tk2SuppressReader *reader, const uint16_t *links, size_t count,
                                         Tk2ContinuationHandler handler, void *user) {
    static const uint8_t continuation_mask[2] = {0xFF, 0x03};
    if (!handler || !reader || (!links && count)) return -1;
    for (size_t i = 0; i < count; ++i) {
        const int d = (links[i] >> 10) & 15;
        if (d != 14 && d != 9) continue;
        uint8_t v[2] = {0, 0};
        if (tk2_suppress_reader_read(reader, continuation_mask, 2, v, 0) != 0) return -1;
        // Ten bits give just an index, and the database is added from the kind of record: 7
        // becomes 0x2407 in database 9 for a missile, and 0x1007 in database 4 for a container.
        const uint16_t value = (uint16_t)(v[0] | (v[1] << 8));
        // A held missile's continuation names the container it sits in; a
        // map container's names the creature that holds it.
        const uint16_t to = (uint16_t)(value | (d == 14 ? 0x2400 : 0x1000));
        if (handler(user, links[i], to) != 0) return -1;
    }
    return 0;
}

// Timers of types 60 and 61 hold a record in word_b, which the stream gives in the order of the
// timer list. The timers must therefore be in saved order, and the count of those done is reported
// on failure too.
int tk2_v1_read_special_timer_record_chains(Tk2RecordReadSession *s, const Tk2WmsaveRecordOps *ops,
                                            Tk2Timer *timers, size_t count, int enabled, uint32_t *out_count) {
    if (out_count) *out_count = 0;
    if (!s || !ops || (!timers && count) || !enabled) return -1;
    uint32_t read = 0;
    for (size_t i = 0; i < count; ++i) {
        Tk2Timer &t = timers[i];
        if (t.type != 60 && t.type != 61) continue;
        const uint16_t old = t.word_b;
        uint16_t head = kEnd;
        // One record is read per timer, not a list. If the presence bit is off, the read succeeds
        // and the head stays at the end mark, which then goes into word_b.
        if (tk2_v1_read_record_checkcode(s, ops, &head, -1, 0, 0, 0) != 0 || s->failed) {
            t.word_b = old;
            if (out_count) *out_count = read;
            return -1;
        }
        t.word_b = head;
        ++read;
    }
    if (out_count) *out_count = read;
    return 0;
}

// Walks all maps square by square, x outside and y inside, taking the saved tile bits first and
// then the records. The stream has no coordinates, so this order must match the one used for
// saving.
int tk2_v1_load_extra_dungeon_data(Tk2RecordReadSession *s, const Tk2WmsaveRecordOps *ops,
                                   const Tk2WmsaveMapOps *m, int party_map, Tk2SquaresPassReceipt *receipt) {
    Tk2SquaresPassReceipt r{};
    r.failing_map = r.failing_x = r.failing_y = -1;
    r.failing_head = kEnd;
    if (receipt) *receipt = r;
    if (!s || !ops || !m || !m->map_count || !m->map_dimensions || !m->change_current_map || !m->get_tile ||
        !m->set_tile || !m->get_tile_record_link || !m->restore_existing_chain || !m->teleporter_detail)
        return -1;
    // Both ways out pass through here, so the current map goes back to the party's whether or not
    // the read succeeded, and the receipt picks up the session's failure details.
    auto finish = [&](int failed) {
        m->change_current_map(m->user, party_map);
        r.ok = !failed;
        r.failed = failed;
        r.last_database = s->last_database;
        r.failure_code = s->failure_code;
        r.failure_position = s->failure_position;
        r.failure_bits = s->failure_bits;
        if (receipt) *receipt = r;
        return failed ? 1 : 0;
    };
    const int maps = m->map_count(m->user);
    for (int map = 0; map < maps; ++map) {
        m->change_current_map(m->user, map);
        int w = 0, h = 0;
        m->map_dimensions(m->user, &w, &h);
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y) {
                ++r.squares_walked;
                int tile = m->get_tile(m->user, x, y);
                const int type = tile >> 5 & 7;
                uint8_t mask = 0;
                bool skip_records = false;
                // The top three bits of a tile are its type, and the mask names the bits that were
                // saved for that type. None of the masks covers 0x10, so the record flag tested
                // below is the map's own.
                if (type == 2) mask = 0x08;
                if (type == 4) mask = 0x07;
                if (type == 6) mask = 0x04;
                if (type == 5) {
                    Tk2WmsaveTeleporterDetail detail{};
                    if (m->teleporter_detail(m->user, &detail, x, y)) {
                        // The far square's records were read with its own,
                        // earlier map: read them once only.
                        if (detail.target_map < map) {
                            skip_records = true;
                            ++r.teleporters_skipped;
                        }
                    } else {
                        mask = 0x08;
                    }
                }
                if (mask) {
                    // Starting from the current tile keeps the unsaved bits: tile 0x90 with mask
                    // 0x07 and saved bits 5 becomes 0x95.
                    uint8_t v = (uint8_t)tile;
                    if (read_suppress_preserving(s, &v, &mask, 1) != 0) {
                        r.failing_map = map, r.failing_x = x, r.failing_y = y;
                        return finish(1);
                    }
                    tile = v;
                    m->set_tile(m->user, x, y, v);
                }
                if (skip_records || !(tile & 0x10)) continue;
                const uint16_t head = m->get_tile_record_link(m->user, x, y);
                int rc = 0;
                // A flagged square with no link yet gets its records built from the stream and
                // hung on the square. One that already has a chain keeps its records, and their
                // state is read from the same reader, so both ways move the stream on.
                if (head == kEnd)
                    rc = tk2_v1_read_record_checkcode(s, ops, nullptr, x, y, 1, 1);
                else
                    rc = m->restore_existing_chain(m->user, &s->reader, head, x, y);
                ++r.record_squares_read;
                if (rc != 0 || s->failed) {
                    r.failing_map = map, r.failing_x = x, r.failing_y = y, r.failing_head = head;
                    return finish(1);
                }
            }
        ++r.maps_done;
    }
    return finish(0);
}
