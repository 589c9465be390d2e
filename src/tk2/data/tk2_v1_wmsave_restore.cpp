// The restore of an original title C saved game: record databases and
// square model from the dungeon prefix, the moving world stripped and read
// back from the bit stream, champions, the leader's hand and the timers,
// committed into a load record only when every stage succeeded.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "tk2/rules/tk2_v1_item_bonus_apply.h"
#include "tk2/rules/tk2_v1_item_weight.h"
#include "tk2/runtime/party/tk2_v1_party.h"
#include "tk2/data/tk2_v1_save_masks.h"
#include "tk2/rules/tk2_v1_timer_dispatch.h"
#include "tk2/data/tk2_v1_wmsave_restore.h"

namespace {

// A link packs a database number in bits 10 to 13 and a record index in the low ten bits. 0xFFFE
// ends a chain; 0xFFFF marks a free record in its first word and an empty champion slot. Chain
// walks test at < kEnd, so either value stops them.
constexpr uint16_t kEnd = 0xFFFE, kFree = 0xFFFF;
constexpr uint32_t kFnvSeed = 2166136261u;
// Spare records the original adds for missiles and clouds made in play.
constexpr uint32_t kSpare[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 60, 50};
// The most saved records for which the spares still fit: 964 + 60 gives 1024, as many as a ten-bit
// record index can name, and 718 + 50 gives 768. Just entries 14 and 15 are consulted, by the step
// that clears the dynamic records.
constexpr uint32_t kMostSaved[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 964, 718};
// Indexed by the magnitude, 0 to 15, of a light timer's power. The global effects add an entry for
// a negative power and take away twice the entry for a positive one.
constexpr int kLightTable[16] = {0, 5, 12, 24, 33, 40, 46, 51, 59, 68, 76, 82, 89, 94, 97, 100};

uint32_t fnv(uint32_t h, uint8_t b) { return gk_fnv1a32_byte(h, b); }
// The running hash goes in and comes out, so calls can be chained; zero bytes give back h
// unchanged.
uint32_t fnv_bytes(uint32_t h, const uint8_t *p, size_t n) {
    for (size_t i = 0; i < n; ++i) h = fnv(h, p[i]);
    return h;
}

int record_size(int d) { return tk2_v1_record_pool_record_size(d); }

// The pipeline's working state, freed on every path that does not commit.
struct Work {
    // The destructor runs on every exit, so set and owner must be zeroed before the first stage
    // that can fail. A commit copies both into the load record and zeroes them here, which leaves
    // the destructor nothing to release that the record now owns.
    Tk2SaveFixedStateReceipt fixed;
    uint8_t champions[4][263];
    Tk2RecordPoolSet set;
    Tk2WmsaveMapOwner owner;
    Tk2Timer timers[120];
    uint16_t heap[120];
    Tk2WmsaveRootsReceipt roots;
    Tk2WmsavePoolContext pool;
    Tk2RecordReadSession session;
    uint16_t ai[256];
    uint8_t ai_known[256];
    ~Work() {
        tk2_v1_wmsave_map_owner_free(&owner);
        tk2_v1_record_pool_set_free(&set);
    }
};

// Copies just the arrays and words decoded from the save's fixed part, with no pointers among
// them. The walk calls it twice around its commit: out to a spare record before the old one is
// freed and zeroed, then back again.
void keep_decoded_fixed(Tk2SaveLoadRecord *to, const Tk2SaveLoadRecord *from) {
    std::memcpy(to->savegame_buffer, from->savegame_buffer, sizeof to->savegame_buffer);
    std::memcpy(to->global_flags, from->global_flags, sizeof to->global_flags);
    std::memcpy(to->global_bytes, from->global_bytes, sizeof to->global_bytes);
    std::memcpy(to->global_words, from->global_words, sizeof to->global_words);
    std::memcpy(to->save_state, from->save_state, sizeof to->save_state);
    to->save_state_word = from->save_state_word;
    to->save_state_half = from->save_state_half;
    to->save_state_copied = from->save_state_copied;
}

// Adapts the pool's setter to the callback signature of the continuation reader; user must be the
// pool context that was used to read the records.
int continuation_handler(void *user, uint16_t link, uint16_t value) {
    return tk2_v1_wmsave_pool_set_possession_continuation(static_cast<Tk2WmsavePoolContext *>(user), link, value);
}

// The saved timers' effects on a freshly restored record's champions and,
// with graphics data, their loads. The possessions are weighed in the
// save's own dungeon with the restored records written in: the edition's
// dungeon file knows neither the restore's new links nor what was carried.
bool apply_effects_of_restore(Tk2SaveLoadRecord *r, const uint8_t *payload, size_t length,
                              const Tk2GdatLoader *loader) {
    // Without ready graphics data the effects run with no item dungeon and no loader. Light,
    // enchantment and poison timers are still handled, while item timers are skipped and the
    // champions' loads stay as saved.
    if (!loader || !loader->ready)
        return tk2_v1_wmsave_game_load_owner_apply_post_load_global_effects(r, nullptr, nullptr, nullptr) == 1;
    auto items = std::make_unique<Tk2Dungeon>();
    // The save starts with its own dungeon, and prefix is that part's length. The chain below
    // stops at the first failure, so the restored records are written in only after the dungeon
    // has loaded and holds an image.
    const uint64_t prefix = r->fixed.dungeon.prefix_length;
    const bool ok =
        prefix > 0 && prefix <= length && tk2_v1_dungeon_load(items.get(), payload, (size_t)prefix) == 0 &&
        items->image && tk2_v1_wmsave_dungeon_take_restored_records(items.get(), &r->set) == 1 &&
        tk2_v1_wmsave_game_load_owner_apply_post_load_global_effects(r, items.get(), loader, nullptr) == 1;
    // Reached on success and on failure alike, because the stages above fold into one flag instead
    // of returning early.
    tk2_v1_dungeon_free(items.get());
    return ok;
}


// The creature AI rows of the save's own creature database and the number
// of creature slots its game will need: one for every present creature
// whose type moves, and a hundred more, never more than there are records.
bool materialize_caii_capacity(Tk2SaveLoadRecord *r, const Tk2GdatLoader *loader) {
    Tk2SaveCreatureSlots &c = r->creatures;
    const Tk2RecordPool &creatures = r->set.pools[4];
    const uint32_t count = creatures.count + creatures.extension_count;
    // Byte 4 of a creature record holds its type, hence a record size above 5 is required. The
    // count is capped at 65535 because the results are stored in 16 bits. A record that already
    // has an AI table is refused, so the source it owns is not overwritten.
    if (!r->set.valid || c.ai_table_ready || c.ai_source.valid || creatures.record_size <= 5 || count < 1 ||
        count > 65535)
        return false;
    std::vector<uint8_t> records((size_t)count * creatures.record_size);
    for (uint32_t i = 0; i < count; ++i) {
        // Database 4 sits above the ten index bits, so creature 3 has the link 4096 + 3 = 4099.
        // Going through the address lookup gathers base and extension records into one contiguous
        // array, which the AI source builder takes.
        const uint8_t *at = tk2_v1_record_pool_address(&r->set, (int32_t)(4u << 10 | i));
        if (!at) return false;
        std::memcpy(records.data() + (size_t)i * creatures.record_size, at, creatures.record_size);
    }
    const Tk2CreatureDatabase db{records.data(), (int32_t)creatures.record_size, (int32_t)count};
    Tk2AiSourceOwner source{};
    if (!tk2_v1_caii_source_owner_init_from_record_pool(&source, loader, &db) || !source.valid) {
        tk2_v1_caii_source_owner_free(&source);
        return false;
    }
    uint32_t needing = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t *at = records.data() + (size_t)i * creatures.record_size;
        // A free record's remaining bytes are no live creature, so its type is not looked up.
        if (tk2_v1_record_pool_read_word(&r->set, at) == kFree) continue;
        const Tk2AiDefinition *row = nullptr;
        if (!tk2_v1_caii_source_owner_ai_spec_def(&source, at[4], &row) || !row) {
            tk2_v1_caii_source_owner_free(&source);
            return false;
        }
        // Bit 0 of the row's first word marks a static creature type; only types with the bit
        // clear are counted.
        if (!(gk_le16(row->bytes) & 1)) ++needing;
    }
    // With 20 moving creatures among 300 records the capacity is 120; with 250 it would be 350, so
    // it is held to 300.
    const uint32_t capacity = needing + 100 < count ? needing + 100 : count;
    if (capacity == 0) {
        tk2_v1_caii_source_owner_free(&source);
        return false;
    }
    // Ownership of the AI source passes to the record here, and the record's free function
    // releases it. Every failure above has to free the local source itself.
    c.ai_source = source;
    c.needing = (uint16_t)needing;
    c.capacity = (uint16_t)capacity;
    c.ai_table_ready = 1;
    return true;
}

}  // namespace

// Prepares a record for the restore by setting the magic that the later steps insist on. It
// overwrites without freeing, so a record that still owns pools or a dungeon must go through the
// free function first.
void tk2_v1_save_load_record_init(Tk2SaveLoadRecord *r, const Tk2SaveFixedStateReceipt *fixed) {
    if (!r) return;
    std::memset(r, 0, sizeof *r);
    r->magic = TK2_SAVE_LOAD_RECORD_MAGIC;
    if (fixed) r->fixed = *fixed;
    // Zero would be a real timer index and a real link (database 0, record 0), so "none" is
    // written out here: 0xFFFF for the timer ends, the end marker for the hand and -1 for the
    // passed-over timer.
    r->timer_used_end = r->timer_free_head = 0xFFFF;
    r->hand = kEnd;
    r->first_item_timer_passed_over = -1;
}

// A type the save never held, or the callback did not know, returns 0 with the flags zeroed. Flags
// of 0 can also be a real answer, so callers must look at the return value.
int tk2_v1_wmsave_game_load_owner_creature_ai_flags(const Tk2SaveLoadRecord *r, int type, uint16_t *flags) {
    if (flags) *flags = 0;
    if (!r || r->magic != TK2_SAVE_LOAD_RECORD_MAGIC || type < 0 || type > 255 || !r->creature_ai_known[type])
        return 0;
    if (flags) *flags = r->creature_ai[type];
    return 1;
}

// Releases everything the record owns. The loader is not among it: the record only borrows that
// pointer. Null is accepted.
void tk2_v1_wmsave_game_load_owner_free(Tk2SaveLoadRecord *r) {
    if (!r) return;
    if (r->dungeon) {
        tk2_v1_dungeon_free(r->dungeon);
        delete r->dungeon;
    }
    tk2_v1_game_load_sound_owner_free(&r->sound);
    tk2_v1_wmsave_map_owner_free(&r->map_owner);
    tk2_v1_record_pool_set_free(&r->set);
    tk2_v1_caii_source_owner_free(&r->creatures.ai_source);
    tk2_v1_caii_array_free(&r->creatures.slots);
    std::free(r->queue_timers);
    std::free(r->queue_heap);
    // Zeroing drops the pointers just released and clears the magic, so the functions that check
    // it refuse the record until it is initialised again.
    std::memset(r, 0, sizeof *r);
}

// All five conditions are needed. A restore that stopped part way is still committed, with the
// magic and a valid set, but with records_ready 0 and a receipt that is not ok; this test is what
// keeps such a record out of play.
int tk2_v1_save_load_record_is_playable(const Tk2SaveLoadRecord *r) {
    return r && r->magic == TK2_SAVE_LOAD_RECORD_MAGIC && r->set.valid && r->set.records_ready == 1 &&
                   r->map_owner.valid && r->receipt.ok
               ? 1
               : 0;
}

// Builds the whole load in a scratch record and moves it into the caller's record only at the end.
// On refusal it returns 0: a record that already held a load is left as it was, and any other is
// zeroed.
int tk2_v1_wmsave_game_load_owner_init_ordered(Tk2SaveLoadRecord *record, const uint8_t *payload, size_t length,
                                               uint16_t header_word, int big_endian, const Tk2Dungeon *dungeon,
                                               const Tk2GdatLoader *loader, Tk2WmsaveAiCallback ai, void *ai_user) {
    if (!record) return 0;
    // The magic is read before anything is written, so the caller's memory must be initialised.
    // Memory without the magic counts as owning nothing and is overwritten without being freed.
    const bool held = record->magic == TK2_SAVE_LOAD_RECORD_MAGIC;
    auto refuse = [&] {
        if (!held) std::memset(record, 0, sizeof *record);
        return 0;
    };
    if (!payload || !header_word || !dungeon || !ai) return refuse();
    auto fixed = std::make_unique<Tk2SaveFixedStateReceipt>();
    if (tk2_v1_original_raw_wmsave_fixed_state_receipt_ordered(payload, length, big_endian ? 1 : 0, fixed.get()) != 1)
        return refuse();
    auto scratch = std::make_unique<Tk2SaveLoadRecord>();
    tk2_v1_save_load_record_init(scratch.get(), fixed.get());
    auto receipt = std::make_unique<Tk2WmsaveRestoreReceipt>();
    // The order matters. The decoded fixed state must be in the record before the walk, whose
    // commit carries it over. The effects need the restored records and champions. The AI capacity
    // is counted from the restored creature database.
    if (tk2_v1_wmsave_owner_decode_fixed(scratch.get(), payload, length) != 1 ||
        tk2_v1_record_pool_materialize_raw_wmsave_game_load_owner(scratch.get(), payload, length, 1, dungeon, ai,
                                                                  ai_user, receipt.get()) != 1 ||
        !tk2_v1_save_load_record_is_playable(scratch.get()) ||
        !apply_effects_of_restore(scratch.get(), payload, length, loader) ||
        !tk2_v1_wmsave_owner_rebuild_timer_backlinks(scratch.get()) ||
        // The creature slots are counted from the graphics data's AI rows:
        // a record made without them never gets its creatures' slots.
        (loader && loader->ready && !materialize_caii_capacity(scratch.get(), loader))) {
        tk2_v1_wmsave_game_load_owner_free(scratch.get());
        return refuse();
    }
    // The recycler's context reads the square model at its final place.
    scratch->map_owner.layout = &scratch->fixed.dungeon;
    if (!tk2_v1_wmsave_owner_init_recycler_context(scratch.get())) {
        tk2_v1_wmsave_game_load_owner_free(scratch.get());
        return refuse();
    }
    // The old load is given up only now, when no later step can fail.
    if (held) tk2_v1_wmsave_game_load_owner_free(record);
    // The record owns what the scratch one did; its square model points at
    // its own dungeon receipt.
    std::memcpy(record, scratch.get(), sizeof *record);
    // Both records hold the same pointers after the copy. Zeroing the scratch one leaves a single
    // owner.
    std::memset(scratch.get(), 0, sizeof *scratch);
    // The copied pointer still names the receipt inside the scratch record, which is deleted when
    // this function returns.
    record->map_owner.layout = &record->fixed.dungeon;
    record->header_word = header_word;
    // Borrowed, not owned: the loader has to outlive the record or its next binding.
    record->loader = loader;
    return 1;
}

// The little-endian entry: it passes 0 for the byte order and is otherwise the ordered version.
int tk2_v1_wmsave_game_load_owner_init(Tk2SaveLoadRecord *record, const uint8_t *payload, size_t length,
                                       uint16_t header_word, const Tk2Dungeon *dungeon, const Tk2GdatLoader *loader,
                                       Tk2WmsaveAiCallback ai, void *ai_user) {
    return tk2_v1_wmsave_game_load_owner_init_ordered(record, payload, length, header_word, 0, dungeon, loader, ai,
                                                      ai_user);
}

// Overwrites the dungeon image's records with the restored ones, database by database. A failure
// can leave earlier databases already replaced, so the dungeon should then be discarded, as
// apply_effects_of_restore does.
int tk2_v1_wmsave_dungeon_take_restored_records(Tk2Dungeon *d, const Tk2RecordPoolSet *set) {
    if (!d || !d->image || !set) return 0;
    for (int db = 0; db < TK2_DUNGEON_DATABASES; ++db) {
        const Tk2RecordPool &p = set->pools[db];
        const int size = tk2_v1_record_pool_record_size(db);
        // The counts can differ because the restore adds spare missile and cloud records. A
        // dungeon with 10 missiles against a pool of 70 takes the first 10, so the image never has
        // to grow.
        const int64_t n = p.count < (uint32_t)d->record_count[db] ? p.count : d->record_count[db];
        if (n <= 0) continue;
        // The copy is raw bytes, so both sides must agree on the record size and the whole run
        // must lie inside the image. The sums are made in 64 bits to keep a large table from
        // wrapping.
        if (!p.records || size <= 0 || p.record_size != (uint32_t)size || d->table_offset[db] < 0 ||
            (uint64_t)d->table_offset[db] + (uint64_t)n * (uint64_t)size > d->size)
            return 0;
        std::memcpy(d->image + d->table_offset[db], p.records, (size_t)n * (size_t)size);
    }
    return 1;
}

// The restore gave the moving records new links: a dungeon loaded from the
// save's prefix takes them square by square.
int tk2_v1_wmsave_dungeon_take_square_links(Tk2Dungeon *d, const Tk2SaveLoadRecord *r) {
    // Returns 0 at the first square that cannot be read or changed, which leaves the squares
    // before it already updated.
    if (!d || !r) return 0;
    for (int m = 0; m < d->map_count; ++m) {
        const int width = d->width[m], height = d->height[m];
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y) {
                uint16_t link = 0xFFFE;
                if (tk2_v1_wmsave_map_owner_tile_record_link(&r->map_owner, m, x, y, &link) != 1)
                    return 0;
                const int held = tk2_v1_dungeon_get_first_thing(d, m, x, y);
                // A negative held value, meaning the square has no thing, can never equal a 16-bit
                // link, so it falls through to the cases below.
                if (held == link) continue;
                // A square that has a first thing gets it replaced, also by the end marker when
                // the restore left the square empty. A square without one needs the separate
                // insert call, and only when there is a link to put there.
                if (held >= 0) {
                    if (tk2_v1_dungeon_set_first_thing(d, m, x, y, link) != 0) return 0;
                } else if (link != 0xFFFE) {
                    if (tk2_v1_dungeon_insert_first_thing_empty_tile(d, m, x, y, link) != 0) return 0;
                }
            }
    }
    return 1;
}

// Attaches a separately loaded dungeon to a playable record, but only if its maps match the
// restored squares in number, in size and in the type of every square. On failure the record and
// any dungeon bound before are untouched.
int tk2_v1_wmsave_game_load_owner_bind_dungeon_layout(Tk2SaveLoadRecord *record, const uint8_t *bytes, size_t size) {
    if (!tk2_v1_save_load_record_is_playable(record) || !record->fixed.dungeon.valid || !record->map_owner.tiles ||
        !bytes || size < 1 || size > 0x7FFFFFFFu)
        return 0;
    auto d = std::make_unique<Tk2Dungeon>();
    if (tk2_v1_dungeon_load(d.get(), bytes, size) != 0) {
        tk2_v1_dungeon_free(d.get());
        return 0;
    }
    const Tk2SaveDungeonReceipt &s = record->fixed.dungeon;
    const Tk2WmsaveMapOwner &o = record->map_owner;
    bool same = d->map_count == (int)s.map_count;
    uint32_t check = kFnvSeed;
    for (int m = 0; same && m < d->map_count; ++m) {
        const int w = s.map_width[m], h = s.map_height[m];
        same = d->width[m] == w && d->height[m] == h;
        for (int x = 0; same && x < w; ++x)
            for (int y = 0; same && y < h; ++y) {
                // Squares are stored column by column: on a map 20 high, square (3, 5) is byte 3 *
                // 20 + 5 = 65 after the map's offset.
                const uint64_t at = (uint64_t)o.map_offsets[m] + (uint64_t)x * (uint64_t)h + (uint64_t)y;
                const int type = tk2_v1_dungeon_get_square_type(d.get(), m, x, y);
                // The top three bits of a square byte are its type, so 0x65 is type 3. The lower
                // bits are not compared and may differ between the two dungeons.
                same = at < o.tile_size && type >= 0 && type == o.tiles[at] >> 5;
                check = fnv(check, (uint8_t)type);
            }
    }
    if (!same) {
        tk2_v1_dungeon_free(d.get());
        return 0;
    }
    // The old dungeon is dropped only after the new one has matched, so rebinding cannot leave the
    // record without one.
    if (record->dungeon) {
        tk2_v1_dungeon_free(record->dungeon);
        delete record->dungeon;
    }
    record->dungeon = d.release();
    record->dungeon_bound = 1;
    // Hash values 0 and 1 are both stored as 1, so a bound layout never shows a check of 0.
    record->layout_check = check <= 1 ? 1 : check;
    return 1;
}

namespace {

// Packs four bytes, the category highest: 0x0D, 0x2F, 0x02, 0xFF become 0x0D2F02FF. Each value is
// cut to a byte first, so a large argument cannot spill into its neighbour.
uint32_t gdat_key(int category, int index, int type, int sub) {
    return (uint32_t)(uint8_t)category << 24 | (uint32_t)(uint8_t)index << 16 | (uint32_t)(uint8_t)type << 8 |
           (uint8_t)sub;
}

// Tried in this order on a map without sound actuators (0xFF: any).
constexpr uint8_t kFixedSoundSelectors[32][4] = {
    {0x01, 0xFF, 0x02, 0xFF}, {0x18, 0xFF, 0x02, 0xFF}, {0x07, 0xFF, 0x02, 0xFF}, {0x0D, 0x00, 0x02, 0xFF},
    {0x0D, 0x2F, 0x02, 0xFF}, {0x0D, 0x7E, 0x02, 0xFF}, {0x0D, 0x9F, 0x02, 0xFF}, {0x10, 0xFF, 0x02, 0xFF},
    {0x15, 0xFF, 0x02, 0xFF}, {0x03, 0x00, 0x02, 0xFF}, {0x08, 0xFE, 0x02, 0xFF}, {0x16, 0xFE, 0x02, 0xFF},
    {0x09, 0xFE, 0x02, 0xFF}, {0x0A, 0xFE, 0x02, 0xFF}, {0x0F, 0xFF, 0x08, 0xFB}, {0x0F, 0xFF, 0x07, 0xFC},
    {0x01, 0xFF, 0xFF, 0xFF}, {0x01, 0x00, 0x04, 0x00}, {0x01, 0x00, 0x06, 0x00}, {0x01, 0x00, 0x07, 0x0A},
    {0x1A, 0x80, 0xFF, 0xFF}, {0x1A, 0x81, 0xFF, 0xFF}, {0x03, 0x00, 0xFF, 0xFF}, {0x07, 0x00, 0xFF, 0xFF},
    {0x0D, 0x00, 0xFF, 0xFF}, {0x0D, 0x2F, 0xFF, 0xFF}, {0x0D, 0x7E, 0xFF, 0xFF}, {0x0D, 0x9F, 0xFF, 0xFF},
    {0x10, 0xFF, 0xFF, 0xFF}, {0x15, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0x01, 0xF9}, {0x0F, 0xFF, 0x05, 0x10},
};

}  // namespace

// Chooses the sounds for the current map and binds them to the record. The selectors come from the
// map's sound actuators, or from the fixed table when it has none. A dungeon must have been bound
// first, since its map sizes drive the scan.
int tk2_v1_wmsave_game_load_owner_bind_current_map_sound(Tk2SaveLoadRecord *record, const Tk2GdatLoader *loader) {
    if (!tk2_v1_save_load_record_is_playable(record) || !record->dungeon_bound || !record->dungeon || !loader ||
        !loader->ready)
        return 0;
    const Tk2Dungeon &d = *record->dungeon;
    const Tk2RecordPoolSet *s = &record->set;
    const int map = record->map_owner.current_map;
    if (map < 0 || map >= d.map_count) return 0;
    // The number of database 3 records, extension included. It caps both the list of keys and the
    // selections made from the fixed table.
    const size_t capacity = (size_t)s->pools[3].count + (size_t)s->pools[3].extension_count;
    // A chain without a loop cannot pass through more records than exist, so a walk that reaches
    // this count has met a cycle and fails.
    const int64_t bound = tk2_v1_record_pool_total_records(s) + 1;
    std::vector<uint32_t> keys;
    for (int x = 0; x < d.width[map]; ++x)
        for (int y = 0; y < d.height[map]; ++y) {
            uint16_t at = kEnd;
            if (!tk2_v1_wmsave_map_owner_tile_record_link(&record->map_owner, map, x, y, &at)) return 0;
            for (int64_t n = 0; at < kEnd; ++n) {
                const uint8_t *r = tk2_v1_record_pool_address(s, at);
                if (n >= bound || !r) return 0;
                if (((at >> 10) & 15) == 3 && (r[2] & 0x7F) == 126) {
                    const uint16_t word = s->big_endian ? gk_be16(r + 2) : gk_le16(r + 2);
                    // Bits 7 to 14 of the word give the index byte of the key. A word of 0x0AFE
                    // has 126 in its low seven bits and 0x15 above them, so its key is 0x1615FFFF.
                    const uint32_t key = gdat_key(0x16, (word >> 7) & 0xFF, 0xFF, 0xFF);
                    bool known = false;
                    // Several actuators may name the same sound; each key is kept once, in the
                    // order in which it is first met.
                    for (uint32_t k : keys) known = known || k == key;
                    if (!known) {
                        if (keys.size() >= capacity) return 0;
                        keys.push_back(key);
                    }
                }
                uint16_t next = kEnd;
                if (!tk2_v1_record_pool_next_link(s, at, &next)) return 0;
                at = next;
            }
        }
    std::vector<Tk2GdatDyn4Selection> made;
    // Frees every selection made so far and gives 0, so a failing path can return its result
    // directly. The normal path at the end calls it too and ignores that value.
    auto release = [&] {
        for (Tk2GdatDyn4Selection &m : made) tk2_v1_gdat_dyn4_materialized_selection_free(&m);
        return 0;
    };
    Tk2GdatSoundSelection state{};
    // One state is passed through all the selections, so they must be made one after another from
    // a single initialisation.
    tk2_v1_gdat_dyn4_sound_state_init(&state);
    if (!keys.empty()) {
        for (uint32_t key : keys) {
            // The empty entry is added before it is filled, so release also covers a selection
            // that failed half way. Here one failing key fails the whole binding, because the map
            // itself asked for it.
            made.emplace_back();
            if (tk2_v1_gdat_dyn4_materialize_selection(loader, key, &state, &made.back()) != 1) return release();
        }
    } else {
        // The selections are held in a table of one entry per actuator
        // record: one more than it holds fails the binding.
        for (const uint8_t(&f)[4] : kFixedSoundSelectors) {
            Tk2GdatDyn4Selection one{};
            const uint32_t key = gdat_key(f[0], f[1], f[2], f[3]);
            // In the fixed table a selector that the graphics data cannot supply is simply passed
            // over; only a table that yields nothing at all fails.
            if (tk2_v1_gdat_dyn4_materialize_selection(loader, key, &state, &one) != 1) {
                tk2_v1_gdat_dyn4_materialized_selection_free(&one);
                continue;
            }
            // Keys and selections grow together, so entry i of one belongs to entry i of the other
            // when both are handed to the binding.
            keys.push_back(key);
            made.push_back(one);
            if (made.size() > capacity) return release();
        }
        if (made.empty()) return 0;
    }
    const int taken =
        tk2_v1_wmsave_game_load_owner_bind_sound(record, loader, (int)keys.size(), keys.data(), made.data());
    release();
    return taken;
}

// Builds a sound owner from prepared selections and puts it in the record. The selections remain
// the caller's to free. Unlike the map version it checks just the magic, not that the record is
// playable.
int tk2_v1_wmsave_game_load_owner_bind_sound(Tk2SaveLoadRecord *record, const Tk2GdatLoader *loader, int count,
                                             const uint32_t *selector_ids, const Tk2GdatDyn4Selection *selections) {
    if (!record || record->magic != TK2_SAVE_LOAD_RECORD_MAGIC || !loader || count <= 0 || !selector_ids ||
        !selections)
        return 0;
    Tk2GameLoadSoundOwner owner{};
    if (tk2_v1_game_load_sound_owner_materialize_from_dyn4(loader, count, selector_ids, selections, &owner) != 1)
        return 0;
    // The old sounds are freed only after the new owner is complete, so a failed build keeps the
    // earlier binding.
    tk2_v1_game_load_sound_owner_free(&record->sound);
    record->sound = owner;
    record->sound_bound = 1;
    record->loader = loader;
    return 1;
}

// Searches the square chains map by map, then by column and row, and reports the first square
// where the record lies. A record held only in a champion's slot is not met. The outputs are -1
// whenever nothing is found.
int tk2_v1_wmsave_owner_find_record_position(const Tk2SaveLoadRecord *rec, uint16_t link, int *map, int *x, int *y) {
    if (map) *map = -1;
    if (x) *x = -1;
    if (y) *y = -1;
    if (!rec || rec->magic != TK2_SAVE_LOAD_RECORD_MAGIC || !rec->map_owner.valid || !rec->map_owner.layout ||
        !rec->set.valid || link >= kEnd)
        return 0;
    const Tk2SaveDungeonReceipt &l = *rec->map_owner.layout;
    // The top two bits of a link are not part of the record's identity. Masked, 0x9003 and 0x1003
    // both mean database 4, record 3.
    const uint16_t wanted = (uint16_t)(link & 0x3FFF);
    for (int m = 0; m < (int)l.map_count && m < 64; ++m)
        for (int cx = 0; cx < l.map_width[m]; ++cx)
            for (int cy = 0; cy < l.map_height[m]; ++cy) {
                uint16_t at = kEnd;
                if (!tk2_v1_wmsave_map_owner_tile_record_link(&rec->map_owner, m, cx, cy, &at)) return 0;
                // The step limit ends a looping chain. A link that cannot be followed ends this
                // square's chain only, and the search goes on with the next square.
                for (int n = 0; at < kEnd && n < 65536; ++n) {
                    if ((at & 0x3FFF) == wanted) {
                        if (map) *map = m;
                        if (x) *x = cx;
                        if (y) *y = cy;
                        return 1;
                    }
                    uint16_t next = kEnd;
                    if (!tk2_v1_record_pool_next_link(&rec->set, at, &next)) break;
                    at = next;
                }
            }
    return 0;
}

// Finds the square of a creature and hashes the answer. On failure the output still carries the
// requested link, with found 0 and a position of -1, so no stale values remain.
int tk2_v1_wmsave_game_load_owner_record_position(const Tk2SaveLoadRecord *rec, uint16_t creature,
                                                  Tk2RecordPosition *out) {
    if (!out) return 0;
    *out = Tk2RecordPosition{};
    out->map = out->x = out->y = -1;
    out->link = creature;
    if (!tk2_v1_save_load_record_is_playable(rec) || ((creature >> 10) & 15) != 4 ||
        !tk2_v1_record_pool_address(&rec->set, creature) ||
        !tk2_v1_wmsave_owner_find_record_position(rec, creature, &out->map, &out->x, &out->y))
        return 0;
    out->found = 1;
    uint32_t h = kFnvSeed;
    // Each of the four values goes in as its low byte and then its high byte. A final hash of 0
    // becomes 1, so a found position never has a check of 0.
    for (const int v : {(int)creature, out->map, out->x, out->y}) h = fnv(fnv(h, (uint8_t)v), (uint8_t)(v >> 8));
    out->check = h ? h : 1;
    return 1;
}

// Returns 1 or 0 for an answer and -1 when the square or its chain cannot be read or the chain
// does not end. Callers must not treat the result as a plain truth value.
int tk2_v1_wmsave_tile_has_creature(const Tk2SaveLoadRecord *rec, int map, int x, int y) {
    if (!rec || rec->magic != TK2_SAVE_LOAD_RECORD_MAGIC || !rec->map_owner.valid || !rec->set.valid) return -1;
    uint16_t at = kEnd;
    if (!tk2_v1_wmsave_map_owner_tile_record_link(&rec->map_owner, map, x, y, &at)) return -1;
    for (int n = 0; at < kEnd; ++n) {
        if (n >= 65536) return -1;
        if (((at >> 10) & 15) == 4) return 1;
        uint16_t next = kEnd;
        if (!tk2_v1_record_pool_next_link(&rec->set, at, &next)) return -1;
        at = next;
    }
    return 0;
}

// Looks for a lying record of database d that could be reused, and changes nothing in the world. A
// return of 0 has two meanings: with ok set the search was complete and found nothing, with ok
// clear it could not be carried out.
int tk2_v1_wmsave_game_load_owner_recycler_candidate(const Tk2SaveLoadRecord *rec, int d, Tk2RecyclerCandidate *out) {
    Tk2RecyclerCandidate c{};
    c.database = d;
    c.link = kEnd;
    c.map = c.x = c.y = c.found_map = -1;
    if (out) *out = c;
    if (!rec || !out || rec->magic != TK2_SAVE_LOAD_RECORD_MAGIC) return 0;
    const Tk2WmsaveMapOwner *o = &rec->map_owner;
    const Tk2RecordPoolSet *s = &rec->set;
    // Databases 1, 4, 11, 12, 13 and 15 are refused outright, so creatures and clouds are never
    // offered.
    const bool searched = d == 0 || d == 2 || d == 3 || (d >= 5 && d <= 10) || d == 14;
    if (!o->valid || !o->layout || !s->valid || !searched) return 0;
    const int maps = o->layout->map_count;
    // With one map there is nothing but the party's and the current map.
    if (maps < 2 || maps > 64) return 0;
    const int party = rec->party_map;
    if (party < 0 || party >= maps || o->current_map < 0 || o->current_map >= maps) return 0;
    // Every other map from the database's start map on, the party's map
    // last. A current map that is not the party's is the one a restore is
    // reading: its squares are left alone.
    int order[64];
    int count = 0;
    const int start = o->recycle_cursor[d] < maps ? o->recycle_cursor[d] : 0;
    // With five maps, a start of 3 and the party on current map 1, the order is 3, 4, 0, 2, 1. The
    // party's map is skipped here and added once afterwards, so the 64 entries suffice.
    for (int i = 0; i < maps; ++i) {
        const int m = (start + i) % maps;
        if (m != party && m != o->current_map) order[count++] = m;
    }
    order[count++] = party;
    c.start_map = order[0];
    const int64_t bound = tk2_v1_record_pool_total_records(s) + 1;
    for (int visit = 0; visit < count; ++visit) {
        const int map = order[visit];
        ++c.maps_visited;
        for (int x = 0; x < o->layout->map_width[map]; ++x)
            for (int y = 0; y < o->layout->map_height[map]; ++y) {
                uint16_t at = kEnd;
                if (!tk2_v1_wmsave_map_owner_tile_record_link(o, map, x, y, &at)) return 0;
                if (at == kEnd) continue;
                ++c.squares_seen;
                // A square holding a protecting text or actuator is passed
                // over whole, whatever lies before it in the chain.
                bool protectedsq = false;
                uint16_t walk = at;
                for (int64_t n = 0; walk < kEnd && n < bound; ++n) {
                    if (tk2_v1_record_pool_protects_square(s, walk)) {
                        protectedsq = true;
                        break;
                    }
                    uint16_t next = kEnd;
                    if (!tk2_v1_record_pool_next_link(s, walk, &next)) break;
                    walk = next;
                }
                if (protectedsq) continue;
                // Only a missile minds a creature beside it.
                const int creature = d == 14 ? tk2_v1_wmsave_tile_has_creature(rec, map, x, y) : 0;
                if (creature < 0) return 0;
                // A static creature away from the party waits while the
                // rest of its square is walked, and that rest is walked once
                // more after it; next to the party none ever waits.
                const bool near = map == party && std::abs(x - rec->party_x) <= 5 && std::abs(y - rec->party_y) <= 5;
                bool pending = false, resumed = false;
                uint16_t successor = kEnd;
                // The limit is twice the record bound because the part of a chain behind a static
                // creature may be walked a second time.
                for (int64_t n = 0; n < 2 * bound; ++n) {
                    if (at >= kEnd) {
                        // The resumed flag allows one replay at most, so a further static creature
                        // met during it cannot start another.
                        if (!pending || resumed || successor >= kEnd) break;
                        resumed = true;
                        pending = false;
                        at = successor;
                    }
                    // A missile beside a creature stays (it may be striking
                    // it); a weapon, clothing, potion or miscellaneous item
                    // with bit 7 of byte 2 set is never taken.
                    const uint8_t *bytes = tk2_v1_record_pool_address(s, at);
                    if (!bytes) return 0;
                    const bool takeable =
                        d == 14 ? !creature
                        : d == 5 || d == 6 || d == 8 || d == 10 ? !(bytes[2] & 0x80)
                                                                 : true;
                    if (((at >> 10) & 15) == d && takeable) {
                        c.found = 1;
                        c.ok = 1;
                        // The top two bits are dropped, so the caller gets the bare database and
                        // index. The square is reported apart, in map, x and y.
                        c.link = (uint16_t)(at & 0x3FFF);
                        c.map = c.found_map = map;
                        c.x = x;
                        c.y = y;
                        *out = c;
                        return 1;
                    }
                    uint16_t next = kEnd;
                    if (!tk2_v1_record_pool_next_link(s, at, &next)) break;
                    if (((at >> 10) & 15) == 4 && !near && next < kEnd && !pending && s->pools[4].record_size > 4) {
                        const int type = bytes[4];
                        // Whether the creature is static cannot be told without its flags, so the
                        // search gives up. The output then still holds the blank values set at the
                        // start, with ok clear.
                        if (!rec->creature_ai_known[type]) return 0;
                        if (rec->creature_ai[type] & 1) {
                            pending = true;
                            ++c.pending_creatures;
                            successor = next;
                        }
                    }
                    at = next;
                }
            }
    }
    c.ok = 1;
    *out = c;
    return 0;
}

// Copies the record databases out of the save into memory the set owns, after checking each one's
// bounds and hash against the dungeon receipt. On failure whatever was already copied is freed.
int tk2_v1_record_pool_set_init_from_raw_wmsave(Tk2RecordPoolSet *set, const uint8_t *save, size_t size,
                                                const Tk2SaveDungeonReceipt *l) {
    if (!set) return 0;
    std::memset(set, 0, sizeof *set);
    if (!save || !l || !l->valid) return 0;
    const uint64_t end = l->map_data_start;  // the record area ends where the tile bytes start
    if (end < 1 || end > size) return 0;
    for (int d = 0; d < 16; ++d) {
        Tk2RecordPool &p = set->pools[d];
        p.record_size = (uint32_t)record_size(d);
        // Offset 0 would be a real place in the file, so -1 stands for "no records here". The
        // clearing step later insists that the extension offset still has this value.
        p.file_offset = -1;
        p.extension_file_offset = -1;
    }
    for (int d = 0; d < 16; ++d) {
        Tk2RecordPool &p = set->pools[d];
        const uint32_t count = l->record_count[d];
        // Databases 11 to 13 have no place in this format; a save that claims records in them is
        // refused.
        if (d >= 11 && d <= 13 && count) {
            tk2_v1_record_pool_set_free(set);
            return 0;
        }
        if (!count) continue;
        const uint64_t off = l->record_offset[d], bytes = (uint64_t)count * p.record_size;
        // The offset is tested against the end before it is subtracted, so end - off cannot wrap.
        // The 31-bit limit lets the offset fit its signed field.
        if (off > 0x7FFFFFFF || off > end || bytes > end - off || bytes == 0) {
            tk2_v1_record_pool_set_free(set);
            return 0;
        }
        // A receipt check of 1 also stands for a hash of 0, so a stored 1 is accepted when the
        // computed hash is 0 or 1.
        if (fnv_bytes(kFnvSeed, save + off, (size_t)bytes) != l->record_check[d] &&
            !(l->record_check[d] == 1 && fnv_bytes(kFnvSeed, save + off, (size_t)bytes) <= 1)) {
            tk2_v1_record_pool_set_free(set);
            return 0;
        }
        p.records = static_cast<uint8_t *>(std::malloc((size_t)bytes));
        if (!p.records) {
            tk2_v1_record_pool_set_free(set);
            return 0;
        }
        std::memcpy(p.records, save + off, (size_t)bytes);
        p.count = count;
        p.file_offset = (int32_t)off;
    }
    set->valid = 1;
    set->byte_order = l->big_endian ? 1 : 0;
    set->big_endian = l->big_endian ? 1 : 0;
    // The set is valid but not ready: its creatures, items, missiles and clouds still have to be
    // cleared and read back from the bit stream.
    set->records_ready = 0;
    return 1;
}

// Empties databases 4 to 15 so that the stream can fill them again; databases 0 to 3 keep their
// saved records. It takes only a set just initialised from the same receipt, one that is not ready
// and has no extension.
int tk2_v1_record_pool_clear_raw_wmsave_dynamic_records(Tk2RecordPoolSet *set, const Tk2SaveDungeonReceipt *l) {
    if (!set || !set->valid || set->records_ready || !l || !l->valid) return 0;
    for (int d = 0; d < 16; ++d) {
        const Tk2RecordPool &p = set->pools[d];
        if ((int)p.record_size != record_size(d) || p.count != l->record_count[d] || p.extension ||
            p.extension_count || p.extension_file_offset != -1)
            return 0;
        if (d >= 11 && d <= 13 && (p.count || p.records)) return 0;
        if ((p.count != 0) != (p.records != nullptr)) return 0;
    }
    // Checked before anything is allocated, so that adding the spares cannot push either database
    // past its limit.
    if (set->pools[14].count > kMostSaved[14] || set->pools[15].count > kMostSaved[15]) return 0;
    for (int d = 14; d <= 15; ++d) {
        Tk2RecordPool &p = set->pools[d];
        // Twelve saved missiles become 72 records. The new space is zeroed and the saved bytes are
        // copied to its front.
        const uint32_t grown = p.count + kSpare[d];
        auto *b = static_cast<uint8_t *>(std::calloc(grown, p.record_size));
        if (!b) return 0;
        if (p.records) std::memcpy(b, p.records, (size_t)p.count * p.record_size);
        std::free(p.records);
        p.records = b;
        p.count = grown;
    }
    for (int d = 4; d < 16; ++d) {
        Tk2RecordPool &p = set->pools[d];
        // This has to follow the growth: the spare records are zeroed, and a first word of 0 would
        // read as a link instead of marking them free.
        for (uint32_t i = 0; i < p.count && p.record_size >= 2; ++i)
            tk2_v1_record_pool_write_word(set, p.records + (size_t)i * p.record_size, kFree);
    }
    return 1;
}

namespace {

// Reads the chains that hang directly from the champions' slots and the leader's hand, and stops
// with the stream positioned for whatever follows. Refused arguments leave the set alone, but any
// later failure frees it, so the caller must not use its records after that.
int direct_roots(Tk2RecordPoolSet *set, Tk2WmsaveMapOwner *owner, const uint8_t *save, size_t size,
                 const Tk2SaveFixedStateReceipt *f, Tk2WmsaveAiCallback ai, void *ai_user, Tk2WmsaveRootsReceipt *out,
                 Tk2WmsavePoolContext *pool_out) {
    if (out) std::memset(out, 0, sizeof *out);
    if (!set || !set->valid || set->records_ready || !f || !f->valid || f->champion_count > 4 || !save) return 0;
    const uint64_t start = f->end_offset;
    const int b = f->end_bits_left;
    // At most seven bits can remain in a byte already begun, and remaining bits require a byte
    // before the start position.
    if (size < start || b > 7 || (b && start == 0)) {
        tk2_v1_record_pool_set_free(set);
        return 0;
    }
    auto session = std::make_unique<Tk2RecordReadSession>();
    auto pool = std::make_unique<Tk2WmsavePoolContext>();
    tk2_v1_read_record_session_init(session.get(), save, size);
    session->reader.position = (size_t)start;
    if (b) {
        // Resume inside the byte the fixed state stopped in.
        session->reader.bit_byte = save[start - 1];
        session->reader.bits_left = (uint8_t)b;
    }
    tk2_v1_wmsave_pool_context_init(pool.get(), set, owner, ai, ai_user, f->current_map, f->party_x, f->party_y);
    const Tk2WmsaveRecordOps ops = tk2_v1_wmsave_pool_ops(pool.get());
    auto roots = std::make_unique<Tk2WmsaveRootsReceipt>();
    std::memset(roots.get(), 0, sizeof *roots);
    // Thirty slots for each champion and one for the leader's hand: four champions give 121 roots,
    // an empty party gives 1.
    const uint32_t count = (uint32_t)f->champion_count * 30 + 1;
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t head = kEnd;
        const int r = tk2_v1_read_record_checkcode(session.get(), &ops, &head, -1, 0, 0, 0);
        if (r != 0 || session->failed || pool->continuation_overflow) {
            tk2_v1_record_pool_set_free(set);
            return 0;
        }
        roots->roots[i] = head;
    }
    roots->ok = 1;
    roots->root_count = count;
    roots->records_stored = session->records_stored;
    roots->continuation_count = pool->continuation_count;
    std::memcpy(roots->continuations, pool->continuations, sizeof roots->continuations);
    uint32_t h = kFnvSeed;
    for (uint32_t i = 0; i < pool->continuation_count; ++i)
        h = fnv(fnv(h, (uint8_t)pool->continuations[i]), (uint8_t)(pool->continuations[i] >> 8));
    roots->continuation_hash = h;
    roots->stored_hash = pool->stored_hash;
    // Position, remaining bits and the current byte together describe a place inside a byte. The
    // walk needs all three to open a second session at exactly this point.
    roots->end_position = session->reader.position;
    roots->end_bits_left = session->reader.bits_left;
    roots->end_bit_byte = session->reader.bit_byte;
    if (out) *out = *roots;
    // The pool context goes back by value, with the continuations it has gathered. It works on the
    // caller's set and owner, so those must stay where they are while the copy is in use.
    if (pool_out) *pool_out = *pool;
    return 1;
}

}  // namespace

int tk2_v1_record_pool_restore_raw_wmsave_direct_roots_with_map_owner(Tk2RecordPoolSet *set,
                                                                      Tk2WmsaveMapOwner *owner, const uint8_t *save,
                                                                      size_t size, const Tk2SaveFixedStateReceipt *f,
                                                                      Tk2WmsaveAiCallback ai, void *ai_user,
                                                                      Tk2WmsaveRootsReceipt *roots) {
    return direct_roots(set, owner, save, size, f, ai, ai_user, roots, nullptr);
}

int tk2_v1_record_pool_restore_raw_wmsave_direct_roots(Tk2RecordPoolSet *set, const uint8_t *save, size_t size,
                                                       const Tk2SaveFixedStateReceipt *f, Tk2WmsaveAiCallback ai,
                                                       void *ai_user, Tk2WmsaveRootsReceipt *roots) {
    return direct_roots(set, nullptr, save, size, f, ai, ai_user, roots, nullptr);
}

// Writes the roots into the champions' slots and gives the last one out as the hand. The root
// count must be exactly 30 for each champion plus 1, or nothing is written to the champions.
int tk2_v1_wmsave_apply_direct_roots_to_heroes(uint8_t (*champions)[263], size_t capacity, int count,
                                               const Tk2WmsaveRootsReceipt *roots, uint16_t *hand, uint32_t *hash) {
    if (hand) *hand = kEnd;
    if (hash) *hash = 0;
    if (!champions || !roots || !hand || !hash || count < 0 || count > 4 || (size_t)count > capacity || !roots->ok ||
        roots->root_count != (uint32_t)count * 30 + 1)
        return 0;
    uint32_t h = kFnvSeed;
    for (int c = 0; c < count; ++c)
        for (int s = 0; s < 30; ++s) {
            // Champion 2, slot 5 is root 65 and goes to byte 195 + 10 = 205 of that champion. The
            // hash takes the value as read, before an end marker is turned into an empty slot.
            const uint16_t v = roots->roots[30 * c + s];
            // The champion record keeps its slots in the save's memory order.
            // A root the stream leaves empty reads as the end of a list; the
            // slot is empty (0xFFFF), as in every other champion record.
            gk_put_le16(champions[c] + 195 + 2 * s, v == kEnd ? kFree : v);
            h = fnv(fnv(h, (uint8_t)v), (uint8_t)(v >> 8));
        }
    *hand = roots->roots[30 * count];
    // The hand keeps the end marker when it is empty; unlike a slot it is not turned into 0xFFFF.
    h = fnv(fnv(h, (uint8_t)*hand), (uint8_t)(*hand >> 8));
    *hash = h;
    return 1;
}

// Asks the callback once per creature record and remembers the flags by type. Strict mode skips
// free records and fails on a type the callback does not know; lenient mode asks for every record
// and leaves unknown types unmarked. An empty database succeeds.
int tk2_v1_wmsave_owner_retain_creature_ai_flags(Tk2SaveLoadRecord *rec, Tk2WmsaveAiCallback ai, void *ai_user,
                                                 int strict) {
    if (!rec || !ai) return 0;
    const Tk2RecordPool &creatures = rec->set.pools[4];
    if (creatures.count == 0) return 1;
    if (!creatures.records || creatures.record_size < 5) return 0;
    for (uint32_t i = 0; i < creatures.count; ++i) {
        const uint8_t *r = creatures.records + (size_t)i * creatures.record_size;
        if (strict && r[0] == 0xFF && r[1] == 0xFF) continue;
        uint16_t flags = 0;
        if (ai(ai_user, r[4], &flags) != 0) {
            if (strict) return 0;
            continue;
        }
        rec->creature_ai[r[4]] = flags;
        rec->creature_ai_known[r[4]] = 1;
    }
    return 1;
}

// Points champions and records back at their timers by position in the table. It must therefore
// run after any step that moves timers. The callbacks' return values are not looked at, so the
// caller has to check the target's error flag.
int tk2_v1_post_load_timer_rebuild(const Tk2Timer *timers, size_t count, int champion_count,
                                   const Tk2TimerRebuildOps *ops, Tk2TimerRebuildResult *result) {
    Tk2TimerRebuildResult r{};
    if (result) *result = r;
    if (!ops || !ops->set_champion_timer_index || !ops->set_record_timer_backlink || (!timers && count)) return -1;
    const int limit = champion_count < 4 ? (champion_count < 0 ? 0 : champion_count) : 4;
    for (int c = 0; c < limit; ++c) {
        // Cleared first, so a champion without a timer ends with -1 and not with an index left
        // over from the save.
        ops->set_champion_timer_index(ops->user, c, -1);
        ++r.champions_cleared;
    }
    for (size_t i = 0; i < count; ++i) {
        const Tk2Timer &t = timers[i];
        // An actor outside the party is ignored, not refused. If two timers name the same
        // champion, the later index stays.
        if (t.type == 12 && t.actor < limit) {
            ops->set_champion_timer_index(ops->user, t.actor, (int)i);
            ++r.champion_timers;
        } else if (t.type == 29 || t.type == 30) {
            ops->set_record_timer_backlink(ops->user, t.word_a, (int)i);
            ++r.backlinks;
        }
    }
    r.ok = 1;
    r.timer_count = (int32_t)count;
    if (result) *result = r;
    return 0;
}

// Stores the index in the 16 bits at byte 46 of the champion; -1 becomes 0xFFFF. A bad champion
// number sets the shared error flag, which is how the rebuild learns of it.
int tk2_v1_wmsave_owner_set_hero_timeridx(void *target, int champion, int index) {
    auto *t = static_cast<Tk2WmsaveRebuildTarget *>(target);
    if (!t) return -1;
    if (!t->champions || champion < 0 || champion >= t->champion_count || champion >= 4) {
        t->error = 1;
        return -1;
    }
    const bool be = t->set && (t->set->big_endian || t->set->byte_order);
    uint8_t *p = t->champions[champion] + 46;
    if (be)
        gk_put_be16(p, (uint16_t)index);
    else
        gk_put_le16(p, (uint16_t)index);
    return 0;
}

// Runs the rebuild on the record's own champions and timers. It needs a playable record, and a
// backlink that could not be written fails the whole step even though the rebuild itself reports
// success.
int tk2_v1_wmsave_owner_rebuild_timer_backlinks(Tk2SaveLoadRecord *r) {
    if (!tk2_v1_save_load_record_is_playable(r) || r->fixed.champion_count > 4 || r->fixed.timer_count > 120)
        return 0;
    Tk2WmsaveRebuildTarget target{r->champions, r->fixed.champion_count, &r->set, 0};
    Tk2TimerRebuildOps ops{&target, tk2_v1_wmsave_owner_set_hero_timeridx,
                           tk2_v1_wmsave_owner_set_record_timer_backlink};
    Tk2TimerRebuildResult result{};
    if (tk2_v1_post_load_timer_rebuild(r->timers, r->fixed.timer_count, r->fixed.champion_count, &ops, &result) !=
            0 ||
        target.error)
        return 0;
    r->receipt.rebuild_champions = result.champion_timers;
    r->receipt.rebuild_backlinks = result.backlinks;
    return 1;
}

int tk2_v1_wmsave_owner_set_record_timer_backlink(void *target, uint16_t link, int index) {
    auto *t = static_cast<Tk2WmsaveRebuildTarget *>(target);
    if (!t) return -1;
    uint8_t *r = t->set ? tk2_v1_record_pool_address_mut(t->set, link) : nullptr;
    // The backlink fills bytes 6 and 7, so the record must have at least eight. A link to no
    // record, or an index beyond 16 bits, is an error and not a skip, since the timer would
    // otherwise name something that does not exist.
    if (!r || t->set->pools[(link >> 10) & 15].record_size < 8 || index < 0 || index > 0xFFFF) {
        t->error = 1;
        return -1;
    }
    tk2_v1_record_pool_write_word(t->set, r + 6, (uint16_t)index);
    return 0;
}

// Goes through the timers once and applies what they imply on load, through callbacks, so it does
// not touch the record layout itself. Returns 0 or -1. A failure part way leaves earlier effects
// applied, and undoing them is the caller's task.
int tk2_v1_post_load_global_effects(const Tk2Timer *timers, size_t count, int champion_count,
                                    const Tk2GlobalEffectsOps *ops, Tk2GlobalEffectsResult *result) {
    Tk2GlobalEffectsResult r{};
    if (result) *result = r;
    if (!ops) return -1;
    if (!timers || !count) {
        r.ok = 1;
        if (result) *result = r;
        return 0;
    }
    const int champions = champion_count < 0 ? 0 : (champion_count > 4 ? 4 : champion_count);
    auto finish = [&](int ok) {
        r.ok = ok;
        if (result) *result = r;
        return ok ? 0 : -1;
    };
    int light = 0;
    for (size_t i = 0; i < count; ++i) {
        const Tk2Timer &t = timers[i];
        // The power is signed: a stored 0xFFFD is -3.
        const int p = (int16_t)t.word_a;
        switch (t.type) {
        case 14:
            // The item timers' own effect on load is not built: without it a
            // save holding one still loads as it always did, the timer left
            // to the running game, rather than every such save being refused.
            if (!ops->type14) {
                ++r.type14_skipped;
                break;
            }
            if (!ops->type14(ops->user, &t)) {
                r.handler_failed = 1;
                return finish(0);
            }
            ++r.type14;
            break;
        case 70:
            // A power of -3 adds 24 and a power of 3 takes away 48. Zero and powers beyond 15
            // either way change nothing, which also keeps the index inside the table.
            if (p >= -15 && p <= 15 && p != 0) light += p < 0 ? kLightTable[-p] : -2 * kLightTable[p];
            break;
        case 71:
            ++r.type71;
            break;
        case 72:
            if (!ops->champion_alive || !ops->enchantment_power) return finish(0);
            // Here the actor is a set of bits and not a number: 5 means champions 0 and 2. Those
            // who are dead or not in the party are passed by.
            for (int c = 0; c < champions; ++c)
                if ((t.actor >> c & 1) && ops->champion_alive(ops->user, c)) {
                    ops->enchantment_power(ops->user, c, p);
                    ++r.enchantments;
                }
            break;
        case 75: {
            // Here the actor is a champion number, and one outside the party refuses the whole
            // pass instead of being skipped.
            const int c = t.actor;
            if (c > 3 || c >= champions || !ops->increment_poisoned || !ops->add_poison) {
                r.poison_failed = 1;
                return finish(0);
            }
            // The counter is raised while the arguments are evaluated, so it has gone up before
            // the poison is added.
            ops->add_poison(ops->user, c, p, ops->increment_poisoned(ops->user, c));
            ++r.poisons;
            break;
        }
        default:
            break;
        }
        // Counts each timer that got through the switch, including item timers left to the game
        // and types without an effect here.
        ++r.processed;
        r.light_sum = (int16_t)light;
    }
    return finish(1);
}

namespace {

// The one way the callbacks reach a champion. A number outside the party gives null and marks the
// context, so a callback that then does nothing still leaves a trace.
uint8_t *champion_of(void *context, int c) {
    auto *o = static_cast<Tk2WmsaveOwnerContext *>(context);
    Tk2SaveLoadRecord *r = o ? o->record : nullptr;
    if (r && c >= 0 && c < 4 && c < r->fixed.champion_count) return r->champions[c];
    if (o) o->error = 1;
    return nullptr;
}

Tk2WmsaveOwnerContext &owner(void *context) { return *static_cast<Tk2WmsaveOwnerContext *>(context); }

// The load a champion's possessions weigh; -1 when one names no record or
// cannot be weighed.
int32_t possessions_load(const Tk2SaveLoadRecord *r, const uint8_t *champion, const Tk2Dungeon *items,
                         const Tk2GdatLoader *loader) {
    int32_t load = 0;
    for (int slot = 0; slot < 30; ++slot) {
        const uint16_t link = gk_le16(champion + 195 + 2 * slot);
        // Empty slots were written as 0xFFFF when the roots were applied, so an end marker here is
        // treated as damage and not as an empty slot.
        if (link == kFree) continue;
        if (link == kEnd || !tk2_v1_record_pool_address(&r->set, link)) return -1;
        const int db = (link >> 10) & 15;
        // Only databases 5 to 10 are weighed. The link is checked in the restored records, but the
        // weight is read from the item dungeon, which must therefore hold the same records.
        if (db < 5 || db > 10) continue;
        Tk2WeightRecord w{};
        if (tk2_v1_query_source_item_weight(link, items, loader, &w) != 1 || w.weight < 0) return -1;
        load += w.weight;
    }
    return load;
}

}  // namespace

// Alive means that the word at byte 54 is not zero. A champion number outside the party counts as
// not alive and marks the error.
int tk2_v1_wmsave_owner_hero_alive(void *context, int c) {
    const uint8_t *h = champion_of(context, c);
    return h && gk_le16(h + 54) != 0 ? 1 : 0;
}

void tk2_v1_wmsave_owner_add_ench_power(void *context, int c, int power) {
    // The sum is kept in 16 bits, so a negative power subtracts: 20 with -5 gives 15.
    if (uint8_t *h = champion_of(context, c)) gk_put_le16(h + 259, (uint16_t)(gk_le16(h + 259) + power));
}

int tk2_v1_wmsave_owner_increment_poisoned(void *context, int c) {
    uint8_t *h = champion_of(context, c);
    return h ? ++h[31] : 0;
}

// The poison timer's strength joins the amount; the count went up before.
void tk2_v1_wmsave_owner_add_poison(void *context, int c, int power, int) {
    if (uint8_t *h = champion_of(context, c)) gk_put_le16(h + 72, (uint16_t)(gk_le16(h + 72) + power));
}

// Gives a pointer into the record database itself, not a copy, so writes through it change the
// restored world. A link to no record marks the error.
uint8_t *tk2_v1_wmsave_owner_timer_record(void *context, uint16_t link) {
    Tk2WmsaveOwnerContext &o = owner(context);
    uint8_t *r = o.record && o.record->set.valid ? tk2_v1_record_pool_address_mut(&o.record->set, link) : nullptr;
    if (!r) o.error = 1;
    return r;
}

// A size of 0 counts as a failure, like an exhausted heap: null comes back and the error is
// marked. The block belongs to the caller until the matching dealloc.
uint8_t *tk2_v1_wmsave_owner_timer_alloc(void *context, uint32_t size) {
    uint8_t *block = size > 0 ? static_cast<uint8_t *>(std::malloc(size)) : nullptr;
    if (!block) owner(context).error = 1;
    return block;
}

void tk2_v1_wmsave_owner_timer_dealloc(void *, uint8_t *block) { std::free(block); }

// Allows source and destination to overlap, and does nothing for a null pointer or zero length.
void tk2_v1_wmsave_owner_timer_copy(uint8_t *destination, const uint8_t *source, uint32_t length) {
    if (destination && source && length > 0) std::memmove(destination, source, length);
}

uint32_t tk2_v1_wmsave_owner_timer_item_size(void *context, int database) {
    const Tk2SaveLoadRecord *r = owner(context).record;
    return r && database >= 0 && database <= 15 ? r->set.pools[database].record_size : 0;
}

namespace {

// The item's record as the record database holds it, copied into the
// dungeon the item bonus reads.
bool mirror_item(Tk2WmsaveOwnerContext &o, uint16_t link) {
    // Item bonuses and weights are read from the item dungeon, while timers change the record
    // database. Copying the record across keeps the two the same. The shorter of the two record
    // sizes is used, so neither side is overrun.
    int size = 0;
    const uint8_t *from = tk2_v1_record_pool_address(&o.record->set, link);
    uint8_t *to = o.items ? tk2_v1_dungeon_get_thing_record(o.items, link, nullptr, nullptr, &size) : nullptr;
    const uint32_t n = tk2_v1_wmsave_owner_timer_item_size(&o, (link >> 10) & 15);
    if (!from || !to || size <= 0 || n == 0) return false;
    std::memcpy(to, from, n < (uint32_t)size ? n : (size_t)size);
    return true;
}

}  // namespace

void tk2_v1_wmsave_owner_timer_set_itemtype(void *context, uint16_t link, int type) {
    // The type is changed in the database first and mirrored after it; the other way round, the
    // item dungeon would keep the old type.
    Tk2WmsaveOwnerContext &o = owner(context);
    if (!o.record || tk2_v1_record_pool_set_itemtype(&o.record->set, link, type) != 1 || !mirror_item(o, link))
        o.error = 1;
}

void tk2_v1_wmsave_owner_timer_process_item_bonus(void *context, int c, uint16_t link, int slot, int mode) {
    Tk2WmsaveOwnerContext &o = owner(context);
    uint8_t *h = champion_of(context, c);
    if (!h || !o.items || !o.loader || !o.loader->ready) {
        o.error = 1;
        return;
    }
    // The record's champions were brought to the host's words when read.
    Tk2Champion champion;
    // The bonus works on a typed copy, and the champion's bytes are replaced only when it
    // succeeds, so a failed bonus leaves no half-changed champion.
    std::memcpy(static_cast<void *>(&champion), h, sizeof champion);
    if (!tk2_v1_process_source_item_bonus_for_timer(&champion, c, link, slot, mode, o.items, o.loader, nullptr)) {
        o.error = 1;
        return;
    }
    std::memcpy(h, static_cast<const void *>(&champion), sizeof champion);
}

// Handles one item timer. It returns 0 only for a timer with impossible values, which fails the
// load; an item that is absent or cannot be worked on is counted as passed over and returns 1, so
// the load goes on.
int tk2_v1_wmsave_owner_process_timer_0e(void *context, const Tk2Timer *t) {
    Tk2WmsaveOwnerContext &o = owner(context);
    if (!t || !o.record || t->type != 14) return 0;
    Tk2SaveLoadRecord &r = *o.record;
    const int database = t->word_a & 0x3FF, hero = t->actor;
    // A timer no game could have written refuses the save.
    if (database > 15 || hero > 3 || hero >= r.fixed.champion_count) {
        o.error = 1;
        return 0;
    }
    // The index is known only when the timer lies in the record's own table; otherwise -1 is
    // reported.
    const int index = t >= r.timers && t < r.timers + 120 ? (int)(t - r.timers) : -1;
    auto pass_over = [&] {
        // Only the first timer passed over has its index kept. The error is cleared because this
        // outcome is not a failure of the load.
        if (o.passed_over++ == 0) o.first_passed_over = index;
        o.error = 0;
        return 1;
    };
    // Record 0 of the database, in the cell the square word names.
    const uint16_t link = (uint16_t)((t->word_a << 10) & 0xFC00);
    o.database = database & 15;
    if (!r.set.valid || tk2_v1_wmsave_owner_timer_item_size(&o, o.database) == 0 ||
        !tk2_v1_record_pool_address(&r.set, link))
        return pass_over();
    // An item whose bonus cannot be read leaves its champion as it was.
    uint8_t champion[263];
    std::memcpy(champion, r.champions[hero], sizeof champion);
    Tk2ItemRetypeCallbacks cb{};
    cb.item_size = [](void *c) { return tk2_v1_wmsave_owner_timer_item_size(c, owner(c).database); };
    cb.record = tk2_v1_wmsave_owner_timer_record;
    cb.allocate = tk2_v1_wmsave_owner_timer_alloc;
    cb.release = tk2_v1_wmsave_owner_timer_dealloc;
    cb.set_item_type = tk2_v1_wmsave_owner_timer_set_itemtype;
    cb.item_bonus = tk2_v1_wmsave_owner_timer_process_item_bonus;
    cb.copy = tk2_v1_wmsave_owner_timer_copy;
    // Cleared so that the test after the call sees only what this timer's callbacks report. They
    // cannot return a failure through the timer routine, so the flag is the way back.
    o.error = 0;
    const int done = tk2_v1_process_timer_0e(0, (uint16_t)database, hero, t->word_b, 3, &cb, &o);
    const bool mirrored = mirror_item(o, link);
    if (!done || o.error || !mirrored) {
        std::memcpy(r.champions[hero], champion, sizeof champion);
        return pass_over();
    }
    return 1;
}

// Applies the saved timers' effects to the champions and, when items and loader are given,
// recomputes the loads. On failure the champions are put back byte for byte. The light total is
// only reported in the result.
int tk2_v1_wmsave_game_load_owner_apply_post_load_global_effects(Tk2SaveLoadRecord *record, Tk2Dungeon *items,
                                                                 const Tk2GdatLoader *loader,
                                                                 Tk2GlobalEffectsResult *result) {
    if (result) *result = Tk2GlobalEffectsResult{};
    if (!record || record->magic != TK2_SAVE_LOAD_RECORD_MAGIC || record->fixed.champion_count > 4 ||
        record->fixed.timer_count > 120)
        return 0;
    const int champions = record->fixed.champion_count;
    uint8_t kept[4][263];
    std::memcpy(kept, record->champions, sizeof kept);
    auto roll_back = [&] {
        std::memcpy(record->champions, kept, sizeof kept);
        return 0;
    };
    const bool weigh = record->set.valid && items && loader;
    Tk2WmsaveOwnerContext context{record, items, loader, 0, 0, 0, -1};
    Tk2GlobalEffectsOps ops{};
    ops.user = &context;
    ops.champion_alive = tk2_v1_wmsave_owner_hero_alive;
    ops.enchantment_power = tk2_v1_wmsave_owner_add_ench_power;
    ops.increment_poisoned = tk2_v1_wmsave_owner_increment_poisoned;
    ops.add_poison = tk2_v1_wmsave_owner_add_poison;
    // The item timers need the items' dungeon and graphics data: without
    // them they are left to the running game.
    if (weigh && loader->ready) ops.type14 = tk2_v1_wmsave_owner_process_timer_0e;
    Tk2GlobalEffectsResult effects{};
    if (tk2_v1_post_load_global_effects(record->timers, (size_t)record->fixed.timer_count, champions, &ops,
                                        &effects) != 0)
        return roll_back();
    effects.type14_passed_over = context.passed_over;
    // The handler returns 1 for passed-over timers too, so they were counted as done. Five item
    // timers with two passed over leave 3 here.
    effects.type14 -= context.passed_over;
    if (weigh) {
        for (int c = 0; c < champions; ++c) {
            uint8_t *h = record->champions[c];
            // Weighed after the effects, because an item timer may have changed what an item is.
            // The load must fit the 16 bits at byte 255; one champion beyond that, or one item
            // that cannot be weighed, rolls back all the champions.
            const int32_t load = possessions_load(record, h, items, loader);
            if (load < 0 || load > 0xFFFF) return roll_back();
            gk_put_le16(h + 255, (uint16_t)load);
            gk_put_le16(h + 50, (uint16_t)(gk_le16(h + 50) | 0x1000));
        }
    }
    record->item_timers_passed_over = context.passed_over;
    record->first_item_timer_passed_over = context.passed_over ? context.first_passed_over : -1;
    if (result) *result = effects;
    return 1;
}

// The restore proper. With a record it commits the result; without one it is a dry run that gives
// only the receipt. It returns 1 when complete, 0 with a stage and error number on failure, and a
// third value when an unfinished world was committed.
int tk2_v1_record_pool_walk_raw_wmsave_special_timer_chains(const uint8_t *save, size_t size,
                                                            const Tk2SaveFixedStateReceipt *fixed, int enabled,
                                                            const Tk2Dungeon *dungeon, Tk2WmsaveAiCallback ai,
                                                            void *ai_user, Tk2SaveLoadRecord *rec,
                                                            Tk2WmsaveRestoreReceipt *receipt) {
    auto rr = std::make_unique<Tk2WmsaveRestoreReceipt>();
    Tk2WmsaveRestoreReceipt &r = *rr;
    std::memset(&r, 0, sizeof r);
    r.stage = 1;
    r.hand = kEnd;
    auto finish = [&](int stage, int error) {
        r.ok = 0;
        r.stage = stage;
        r.error = error;
        if (receipt) *receipt = r;
        return 0;
    };
    // Arguments.
    if (!save || !fixed || !ai || !dungeon || !enabled || !fixed->valid || fixed->timer_count > 120)
        return finish(1, 1);
    auto w = std::make_unique<Work>();
    std::memset(w->champions, 0, sizeof w->champions);
    std::memset(&w->set, 0, sizeof w->set);
    std::memset(&w->owner, 0, sizeof w->owner);
    std::memset(w->ai, 0, sizeof w->ai);
    std::memset(w->ai_known, 0, sizeof w->ai_known);
    // A copy of the caller's fixed state, so the layout pointer and f stay valid while the load
    // record, which may hold the original, is freed and refilled.
    w->fixed = *fixed;
    const Tk2SaveFixedStateReceipt &f = w->fixed;
    const Tk2SaveDungeonReceipt *layout = &w->fixed.dungeon;
    r.champion_count = f.champion_count;
    r.timer_count = f.timer_count;
    // Champions, records, squares, the party's square.
    if (f.champion_count > 4 ||
        (f.champion_count && !tk2_v1_original_raw_wmsave_materialize_heroes(save, size, &f, &w->champions[0][0], 4)))
        return finish(1, 2);
    if (!tk2_v1_record_pool_set_init_from_raw_wmsave(&w->set, save, size, layout)) return finish(1, 3);
    if (!tk2_v1_wmsave_map_owner_init(&w->owner, save, size, layout)) return finish(1, 4);
    // The party's square must lie on the map before the squares are walked from there.
    if (f.current_map >= layout->map_count || f.party_x >= layout->map_width[f.current_map] ||
        f.party_y >= layout->map_height[f.current_map])
        return finish(1, 5);
    // The AI of every creature type the save holds, before they leave.
    if (rec) {
        // Asked of a scratch record that borrows the set, leniently: a
        // type the callback does not know is asked again as it is read.
        auto scratch = std::make_unique<Tk2SaveLoadRecord>();
        std::memset(scratch.get(), 0, sizeof *scratch);
        // The set is lent by plain copy. It is zeroed again below, so the scratch record never
        // appears to own pools that belong to the working state.
        scratch->set = w->set;
        tk2_v1_wmsave_owner_retain_creature_ai_flags(scratch.get(), ai, ai_user, 0);
        std::memset(&scratch->set, 0, sizeof scratch->set);
        std::memcpy(w->ai, scratch->creature_ai, sizeof w->ai);
        std::memcpy(w->ai_known, scratch->creature_ai_known, sizeof w->ai_known);
    }
    // Strip the moving world.
    uint32_t detached = 0;
    // The chains are cut before the records are cleared, because clearing overwrites each record's
    // first word with the free mark. In the opposite order the squares would still lead to records
    // that no longer hold a link.
    if (!tk2_v1_wmsave_map_owner_detach_dynamic_records(&w->owner, &w->set, &detached)) return finish(1, 6);
    if (!tk2_v1_record_pool_clear_raw_wmsave_dynamic_records(&w->set, layout)) return finish(1, 7);
    // The champions' possessions and the leader's hand.
    w->owner.current_map = f.current_map;
    if (!direct_roots(&w->set, &w->owner, save, size, &f, ai, ai_user, &w->roots, &w->pool)) return finish(1, 8);
    uint16_t hand = kEnd;
    uint32_t roots_hash = 0;
    if (!tk2_v1_wmsave_apply_direct_roots_to_heroes(w->champions, 4, f.champion_count, &w->roots, &hand,
                                                    &roots_hash))
        return finish(1, 9);
    r.root_count = w->roots.root_count;
    r.roots_hash = roots_hash;
    r.hand = hand;
    // Timers, checked against the hash the fixed state took of them.
    Tk2SaveTimerStreamReceipt tr{};
    std::memset(w->timers, 0, sizeof w->timers);
    if (!tk2_v1_original_raw_wmsave_decode_timer_stream(save, size, &f, w->timers, 120, &tr)) return finish(1, 10);
    if (!tr.valid) return finish(1, 11);
    r.timer_hash = tr.check;
    // A save without timers may carry a check of 0 instead of the hash of nothing.
    if (tr.check != f.timer_check && !(f.timer_count == 0 && f.timer_check == 0)) return finish(1, 12);
    // A big-endian save's champions and timers in the host's order. The
    // roots went into the slots low byte first; the champion swap expects
    // them in the save's order, so they are turned first.
    if (layout->big_endian) {
        for (int c = 0; c < f.champion_count; ++c) {
            for (int slot = 0; slot < 30; ++slot) {
                uint8_t *p = w->champions[c] + 195 + 2 * slot;
                gk_put_be16(p, gk_le16(p));
            }
            tk2_v1_hero_normalize_original_words(reinterpret_cast<Tk2Champion *>(w->champions[c]), 1);
        }
        for (int i = 0; i < f.timer_count; ++i) {
            Tk2Timer &t = w->timers[i];
            uint8_t b[4];
            // Writing one byte order and reading the other turns the bytes around whatever the
            // host's order is: 0x1234 becomes 0x3412. Type and actor are left as decoded.
            gk_put_le32(b, t.due_map);
            t.due_map = gk_be32(b);
            gk_put_le16(b, t.word_a);
            t.word_a = gk_be16(b);
            gk_put_le16(b, t.word_b);
            t.word_b = gk_be16(b);
        }
    }
    tk2_v1_wmsave_map_owner_change_current_map(&w->owner, f.current_map);
    // The champions' item bonuses are not re-applied here: the restore is
    // given no graphics data to read them from.
    // The rest of the stream.
    Tk2WmsaveRestoreContext context{};
    if (!tk2_v1_wmsave_map_restore_context_init(&context, &w->owner, &w->set, dungeon)) return finish(1, 4);
    // The roots were read with a pool context that had been given no timers. It gets the decoded
    // table before the rest of the stream is read.
    w->pool.timers = w->timers;
    w->pool.timer_count = f.timer_count;
    const Tk2WmsaveRecordOps ops = tk2_v1_wmsave_pool_ops(&w->pool);
    const Tk2WmsaveMapOps map_ops = tk2_v1_wmsave_map_restore_ops(&context);
    // The records of move timers.
    Tk2RecordReadSession &s = w->session;
    tk2_v1_read_record_session_init(&s, save, size);
    // The first session ended with the roots, so a new one is set to the same byte and bit.
    // Starting at the position alone would lose the bits still unread in the current byte.
    s.reader.position = (size_t)w->roots.end_position;
    s.reader.bits_left = w->roots.end_bits_left;
    s.reader.bit_byte = w->roots.end_bit_byte;
    uint32_t timer_records = 0;
    if (tk2_v1_read_special_timer_record_chains(&s, &ops, w->timers, f.timer_count, enabled, &timer_records) != 0 ||
        s.failed || w->pool.continuation_overflow)
        return finish(3, 0);
    r.timer_records_read = timer_records;
    // The squares pass.
    bool partial = false;
    if (tk2_v1_load_extra_dungeon_data(&s, &ops, &map_ops, f.current_map, &r.squares) != 0) {
        // One kind of failure is let through: running out of room while storing in database 0 or
        // 2, and only when there is a record to commit to. It is marked partial; every other
        // failure ends the walk at stage 4.
        const bool doors_or_texts = w->pool.last_database == 0 || w->pool.last_database == 2;
        if (rec && s.failure_code == TK2_READ_ALLOC_FAILED && doors_or_texts)
            partial = true;
        else
            return finish(4, 0);
    }
    // Continuations.
    if (!partial) {
        if (tk2_v1_read_possession_continuations(&s.reader, w->pool.continuations, w->pool.continuation_count,
                                                 continuation_handler, &w->pool) != 0 ||
            w->pool.continuation_overflow)
            return finish(5, 0);
    }
    // The timer heap and free list.
    int used_end = 0xFFFF, free_head = 0xFFFF;
    std::memset(w->heap, 0, sizeof w->heap);
    auto *timer_bytes = reinterpret_cast<uint8_t *>(w->timers);
    // The heap is built for the saved timers in either case. The used end and the free head are
    // worked out only for a complete restore and otherwise keep 0xFFFF.
    tk2_v1_save_timer_sort(timer_bytes, f.timer_count, w->heap);
    if (!partial) tk2_v1_save_timer_rearrange(timer_bytes, 120, &used_end, &free_head);
    // A preflight proves the rebuild too.
    if (!rec) {
        // The rebuild runs on the working copies, so a dry run proves it without touching any
        // record. A real load does it later, in tk2_v1_wmsave_game_load_owner_init_ordered, on the
        // committed record.
        Tk2WmsaveRebuildTarget target{w->champions, f.champion_count, &w->set, 0};
        Tk2TimerRebuildOps rops{&target, tk2_v1_wmsave_owner_set_hero_timeridx,
                                tk2_v1_wmsave_owner_set_record_timer_backlink};
        Tk2TimerRebuildResult res{};
        if (tk2_v1_post_load_timer_rebuild(w->timers, f.timer_count, f.champion_count, &rops, &res) != 0 ||
            target.error)
            return finish(6, 0);
        r.rebuild_champions = res.champion_timers;
        r.rebuild_backlinks = res.backlinks;
    }
    // The receipt.
    r.ok = 1;
    // Success also reports stage 1, the same number as the earliest failures, so ok has to be read
    // before stage.
    r.stage = 1;
    r.error = 0;
    r.pool_last_database = w->pool.last_database;
    r.pool_free_count = w->pool.free_count;
    r.records_stored = w->pool.stored_count;
    r.pool_outcome = w->pool.outcome;
    r.continuations = w->pool.continuations_applied;
    r.timer_free_head = free_head;
    r.timer_used_end = used_end;
    uint32_t hh = kFnvSeed;
    // All 120 entries are hashed, unused ones included; they were zeroed before the sort, so equal
    // saves give equal hashes.
    for (int i = 0; i < 120; ++i) hh = fnv(fnv(hh, (uint8_t)w->heap[i]), (uint8_t)(w->heap[i] >> 8));
    r.heap_hash = hh;
    r.end_position = s.reader.position;
    r.end_bits_left = s.reader.bits_left;
    if (partial) {
        r.ok = 0;
        r.stage = 4;
    }
    if (receipt) *receipt = r;
    if (!rec) return 1;
    // Commit: ownership moves into the load record; the fixed state it had
    // decoded stays.
    auto decoded = std::make_unique<Tk2SaveLoadRecord>();
    keep_decoded_fixed(decoded.get(), rec);
    // Releases what the record held and zeroes it, magic included, which is why the magic and the
    // decoded fixed state are put back right after.
    tk2_v1_wmsave_game_load_owner_free(rec);
    keep_decoded_fixed(rec, decoded.get());
    rec->magic = TK2_SAVE_LOAD_RECORD_MAGIC;
    rec->fixed = w->fixed;
    rec->map_owner = w->owner;
    // The owner still points at the working copy of the layout, which goes away when this function
    // returns.
    rec->map_owner.layout = &rec->fixed.dungeon;
    std::memset(&w->owner, 0, sizeof w->owner);
    rec->set = w->set;
    rec->set.records_ready = partial ? 0 : 1;
    // Like the owner above, the set is moved by copy and zeroed here. Otherwise the destructor of
    // the working state would free the pools the record has just received.
    std::memset(&w->set, 0, sizeof w->set);
    std::memcpy(rec->champions, w->champions, sizeof rec->champions);
    std::memcpy(rec->timers, w->timers, sizeof rec->timers);
    std::memcpy(rec->heap, w->heap, sizeof rec->heap);
    rec->timer_used_end = partial ? 0xFFFF : used_end;
    rec->timer_free_head = partial ? 0xFFFF : free_head;
    rec->hand = hand;
    std::memcpy(rec->creature_ai, w->ai, sizeof rec->creature_ai);
    std::memcpy(rec->creature_ai_known, w->ai_known, sizeof rec->creature_ai_known);
    rec->receipt = r;
    rec->party_map = f.current_map;
    rec->party_x = f.party_x;
    rec->party_y = f.party_y;
    // A partial restore has replaced the old load as well. The record is consistent enough to be
    // freed but is not playable, and init_ordered accepts only 1.
    return partial ? TK2_RESTORE_COMMITTED_NOT_READY : 1;
}

// A dry run of the walk: passing no record means that nothing is committed and only the receipt
// tells the outcome.
int tk2_v1_record_pool_preflight_raw_wmsave_special_timer_chains(const uint8_t *save, size_t size,
                                                                 const Tk2SaveFixedStateReceipt *fixed, int enabled,
                                                                 const Tk2Dungeon *dungeon, Tk2WmsaveAiCallback ai,
                                                                 void *ai_user, Tk2WmsaveRestoreReceipt *receipt) {
    return tk2_v1_record_pool_walk_raw_wmsave_special_timer_chains(save, size, fixed, enabled, dungeon, ai, ai_user,
                                                                   nullptr, receipt);
}

// Takes the fixed state from the record itself, so the record must have been through
// tk2_v1_save_load_record_init. Without the magic it returns 0 and a receipt with stage 1 and
// error 1.
int tk2_v1_record_pool_materialize_raw_wmsave_game_load_owner(Tk2SaveLoadRecord *rec, const uint8_t *save,
                                                              size_t size, int enabled, const Tk2Dungeon *dungeon,
                                                              Tk2WmsaveAiCallback ai, void *ai_user,
                                                              Tk2WmsaveRestoreReceipt *receipt) {
    if (!rec || rec->magic != TK2_SAVE_LOAD_RECORD_MAGIC) {
        if (receipt) {
            std::memset(receipt, 0, sizeof *receipt);
            receipt->stage = 1;
            receipt->error = 1;
        }
        return 0;
    }
    // The fixed state is copied out: the commit replaces the record whole.
    const Tk2SaveFixedStateReceipt fixed = rec->fixed;
    return tk2_v1_record_pool_walk_raw_wmsave_special_timer_chains(save, size, &fixed, enabled, dungeon, ai, ai_user,
                                                                   rec, receipt);
}
