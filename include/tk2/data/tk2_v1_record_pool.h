// Title C's sixteen record databases of one world (`Tk2RecordPoolSet`):
// every object that is not a square's tile byte lives as a fixed-size record
// here, addressed by a 16-bit link (bits 0-9 index, 10-13 database, 14-15
// cell). Word 0 of a record is its next link: 0xFFFE ends a chain, 0xFFFF
// marks a free record. Squares, a creature's possessions and a container's
// contents are each the head of such a chain.
//
// The set is built from a loaded dungeon or copied from another set; record
// words are in the set's byte order, chain heads held outside it are plain
// host-order values. Every walk is bounded by the set's record count, so a
// cyclic chain from damaged data fails instead of hanging.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk2/data/tk2_v1_dungeon.h"

// The record sizes by database; the same table the dungeon reader uses.
extern const int (&s_table_recordsizes)[TK2_DUNGEON_DATABASES];

struct Tk2RecordPool {
    uint8_t *records;  // count * record_size bytes, owned, or null
    uint32_t count;
    uint32_t record_size;  // kept when the set is freed
    int32_t file_offset;   // -1 when none
    uint8_t *extension;    // extension_count * record_size bytes, owned, or null
    uint32_t extension_count;
    int32_t extension_file_offset;
};

struct Tk2RecordPoolSet {
    Tk2RecordPool pools[TK2_DUNGEON_DATABASES];
    int32_t byte_order;  // nonzero: records are big-endian
    uint32_t valid;
    // 0 while a saved game is still being restored into the set.
    uint32_t records_ready;
    uint32_t big_endian;
};

// One item a dying creature left (48 bytes).
struct Tk2DropPlacement {
    uint32_t slot;  // slot number + 10
    uint32_t item_number;
    uint16_t item_spec, spare0;
    uint32_t database;
    uint32_t item_type;
    uint16_t link, spare1;  // with its cell; 0xFFFF when none was created
    uint32_t failed;
    uint32_t free_records;  // on failure: free records of the searched main block
    uint32_t on_reference_square;
    int32_t random_value;  // -1 on failure
    int32_t cell;          // -1 on failure
    uint32_t appended;
};
static_assert(sizeof(Tk2DropPlacement) == 48);

struct Tk2FirstCreatureReceipt {
    uint32_t found;  // 1 when the walk stopped at a creature
    uint16_t start, stop, position;
    uint8_t only_actuators;
};

// 1, or 0 with the set zeroed and owning nothing.
int tk2_v1_record_pool_set_init_from_dungeon(Tk2RecordPoolSet *set, const Tk2Dungeon *dungeon);
// Gives the dungeon a copy of every record the set holds beyond the
// dungeon's own (a database grown for the running game), in the dungeon's
// block of grown records, so a record made there can be mirrored into the
// dungeon; the image stays the file's. 1 when the dungeon holds them all;
// 0 changes nothing (no image, another byte order or record size, no room).
int tk2_v1_record_pool_extend_dungeon(const Tk2RecordPoolSet *set, Tk2Dungeon *dungeon);
// Frees both blocks of every database; record sizes stay. Null is accepted.
void tk2_v1_record_pool_set_free(Tk2RecordPoolSet *set);
// A deep copy into a freed or fresh destination. 0 leaves the destination
// untouched for a missing or unready source, zeroed for a failed copy.
int tk2_v1_record_pool_set_clone(Tk2RecordPoolSet *destination, const Tk2RecordPoolSet *source);
// The same into a destination that may already own blocks (a copy kept to
// put a set back when a change fails): a database whose size is unchanged
// keeps its blocks, so copying again allocates nothing. 0 leaves the
// destination untouched for a missing or unready source, freed and zeroed
// for a failed copy.
int tk2_v1_record_pool_set_copy(Tk2RecordPoolSet *destination, const Tk2RecordPoolSet *source);

int tk2_v1_record_handle_pool(uint16_t link);
int tk2_v1_record_handle_index(uint16_t link);
// 0 outside 0-15.
int tk2_v1_record_pool_record_size(int database);
// The record a link names (cell bits ignored), or null; -1 and -2 are marks.
const uint8_t *tk2_v1_record_pool_address(const Tk2RecordPoolSet *set, int32_t link);
uint8_t *tk2_v1_record_pool_address_mut(Tk2RecordPoolSet *set, int32_t link);
int tk2_v1_record_pool_next_link(const Tk2RecordPoolSet *set, int32_t link, uint16_t *out);
// Marks the record free; it must already be out of every chain.
int tk2_v1_record_pool_dealloc_record(Tk2RecordPoolSet *set, int32_t link);
// The word at p in the set's byte order.
uint16_t tk2_v1_record_pool_read_word(const Tk2RecordPoolSet *set, const uint8_t *p);
void tk2_v1_record_pool_write_word(const Tk2RecordPoolSet *set, uint8_t *p, uint16_t value);
// 1 when the record is a text or actuator that keeps its square's items
// from being recycled.
int tk2_v1_record_pool_protects_square(const Tk2RecordPoolSet *set, uint16_t link);
// By actuator type (0-43): 1 for the types whose square keeps its items
// from the recycler.
extern const uint8_t tk2_v1_table_1d324c[44];
// The number of records of all databases, main and extension blocks.
int64_t tk2_v1_record_pool_total_records(const Tk2RecordPoolSet *set);

// Appends the record (cell bits kept in the link) at the end of the chain;
// its first word becomes the end mark. 0 changes nothing: a link naming no
// record, a broken or cyclic chain, or a record already in this chain.
int tk2_v1_record_pool_append_to_list(Tk2RecordPoolSet *set, uint16_t *head, int32_t link);
// Cuts the record out of the chain, comparing whole links (cell bits
// included, as the original does, so a link given with another cell is not
// found); the record's own first word is left as it was.
int tk2_v1_record_pool_cut_from_list(Tk2RecordPoolSet *set, uint16_t *head, int32_t link);
// The same on a square's chain, written back through the dungeon. An
// emptied square keeps its has-records bit with 0xFFFE as its head, as in
// the original.
int tk2_v1_record_pool_cut_from_tile(Tk2RecordPoolSet *set, Tk2Dungeon *dungeon, int map, int x,
                                     int y, int32_t link);
// Cuts from one chain and appends to the other; when the append fails the
// record goes back to the head of the chain it came from.
int tk2_v1_record_pool_relocate(Tk2RecordPoolSet *set, uint16_t *from_head, uint16_t *to_head,
                                int32_t link);
// Walks at most 256 records to the first creature or the end.
int tk2_v1_record_pool_first_creature_receipt(const Tk2RecordPoolSet *set, uint16_t start,
                                              Tk2FirstCreatureReceipt *out);

// request & 0x7FFF is the database. Database 10 keeps its last three records
// in reserve for every request but 0x800A. The new record's link, or -1.
int32_t tk2_v1_record_pool_alloc_new_record(Tk2RecordPoolSet *set, int request);
int tk2_v1_record_pool_set_itemtype(Tk2RecordPoolSet *set, int32_t link, int type);
int32_t tk2_v1_alloc_new_dbitem(Tk2RecordPoolSet *set, int item_spec);
// Recycles an item record of the item spec's database (5-10) from the squares of
// other maps, then from creatures' possessions; -1 when none qualifies.
int32_t tk2_v1_alloc_new_dbitem_from_world(Tk2RecordPoolSet *set, Tk2Dungeon *dungeon,
                                           int current_map, int item_spec);
// Creates the items of the eleven drop slot words; the number appended to
// the chain head (when one is given). out_count: items attempted.
int tk2_v1_drops_place_source_slots(Tk2RecordPoolSet *set, Tk2Dungeon *dungeon, int current_map,
                                    const uint16_t *slots, uint32_t *random_state, int drop_x,
                                    int drop_y, int direction, int reference_x, int reference_y,
                                    uint16_t *head, Tk2DropPlacement *placements, int capacity,
                                    int *out_count);

const char *tk2_v1_dbitem_alloc_source_evidence(void);
const char *tk2_v1_record_pool_source_evidence(void);
