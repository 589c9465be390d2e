/*
 * Reads and edits the coins in one container record, the money box named by the context, through a
 * table of record callbacks. A caller takes the container's head link and follows next links from
 * coin to coin. Charge, append, cut, alloc and dealloc change the live records first and then copy
 * the touched ones into the dungeon image. A failure sets the context's failed flag, which nothing
 * here clears, so a caller can make several calls and test the flag once at the end.
 */
#include "tk2/runtime/tk2_v1_moneybox.h"

#include <cstring>

#include "tk2/data/tk2_v1_gdat_query.h"
#include "tk2/rules/tk2_v1_item_types.h"
#include "tk2/data/tk2_v1_record_pool.h"

namespace {

constexpr int kCoinDatabase = 10;
constexpr int kContainerDatabase = 9;

// Bits 10 to 13 of a link hold its database number: 0x2405 >> 10 is 9, a container. The top two
// bits are dropped, which is why links are compared under the mask 0x3FFF further down.
int db_of(uint16_t link) { return (link >> 10) & 15; }
bool list_end(uint16_t link) { return link == TK2_LINK_END || link == TK2_LINK_FREE; }

// Returns 0 so that callers can write return fail(ctx). Those that answer 0xFFFF use a comma
// expression, which sets the flag first and then yields 0xFFFF.
int fail(Tk2MoneyboxContext *ctx) {
    if (ctx) ctx->failed = 1;
    return 0;
}

// The record's bytes when it has at least `need` of them.
uint8_t *record(Tk2MoneyboxContext *ctx, uint16_t link, int need, int *out_size = nullptr) {
    // End-of-list links are refused before the callback sees them, and a null context gives null,
    // so callers can pass either without a check of their own.
    if (!ctx || !ctx->records || !ctx->records->record || list_end(link)) return nullptr;
    int size = 0;
    uint8_t *r = ctx->records->record(ctx->records->user, link, &size);
    if (!r || size < need) return nullptr;
    if (out_size) *out_size = size;
    return r;
}

uint16_t word(const Tk2MoneyboxContext *ctx, const uint8_t *p) {
    return tk2_v1_dungeon_read_record_u16(ctx->dungeon, p);
}

void put_word(const Tk2MoneyboxContext *ctx, uint8_t *p, uint16_t v) {
    tk2_v1_dungeon_write_record_u16(ctx->dungeon, p, v);
}

// The byte holding a coin's charge: the high byte of its word at 2-3.
int charge_byte(const Tk2MoneyboxContext *ctx) {
    // The word helpers settle byte order by themselves, but the charge is read and written as a
    // single byte, so its place must be chosen here.
    return ctx->dungeon && ctx->dungeon->big_endian ? 2 : 3;
}

// The class byte of a miscellaneous item: the low seven bits of word 2.
int class_byte(const Tk2MoneyboxContext *ctx, const uint8_t *r) { return word(ctx, r + 2) & 0x7F; }

// Links that differ just in their top two bits name the same box. The database test also means
// that a context whose own container is not a container link matches nothing.
bool is_money_box(const Tk2MoneyboxContext *ctx, uint16_t container) {
    return ctx && (container & 0x3FFF) == (ctx->container & 0x3FFF) &&
           db_of(container) == kContainerDatabase;
}

}  // namespace

// Copies the live record over the same link's record in the dungeon image. Both sides must hold
// the full size of the database's records before the copy runs, and a size below 1 fails rather
// than passing as an empty copy.
int tk2_runtime_moneybox_sync_record(Tk2MoneyboxContext *ctx, uint16_t link) {
    if (!ctx || !ctx->dungeon) return fail(ctx);
    const int db = db_of(link);
    const int size = s_tk2_db_record_size[db];
    const uint8_t *from = record(ctx, link, size);
    int image_size = 0;
    uint8_t *to =
        tk2_v1_dungeon_get_thing_record(ctx->dungeon, link, nullptr, nullptr, &image_size);
    if (!from || size < 1 || !to || image_size < size) return fail(ctx);
    std::memcpy(to, from, (size_t)size);
    return 1;
}

int tk2_runtime_moneybox_is_container(Tk2MoneyboxContext *ctx, uint16_t link) {
    return is_money_box(ctx, link) ? 1 : 0;
}

int tk2_runtime_moneybox_is_currency(Tk2MoneyboxContext *ctx, uint16_t link) {
    // A link from another database, or an unreadable entry, sets failed as well as returning 0, so
    // the flag tells "not currency" from "could not be answered". The 4-byte minimum covers the
    // word that class_byte reads.
    const uint8_t *r = db_of(link) == kCoinDatabase ? record(ctx, link, 4) : nullptr;
    int16_t entry = 0;
    if (!r || !ctx->graphics ||
        !tk2_v1_asset_load_word_value(ctx->graphics, 21, class_byte(ctx, r), 0, &entry))
        return fail(ctx);
    // Bit 14 of the entry decides: 0x4001 gives 1 and 0x0001 gives 0.
    return ((uint16_t)entry & 0x4000) ? 1 : 0;
}

uint16_t tk2_runtime_moneybox_get_item_db_type(Tk2MoneyboxContext *ctx, uint16_t link) {
    // The failure answer 0xFFFF cannot be mistaken for a database, since db_of yields 0 to 15.
    if (link >= 0xFF80 || !record(ctx, link, 1)) return (uint16_t)(fail(ctx), 0xFFFF);
    return (uint16_t)db_of(link);
}

uint16_t tk2_runtime_moneybox_get_distinctive_type(Tk2MoneyboxContext *ctx, uint16_t link) {
    const uint8_t *r = db_of(link) == kCoinDatabase ? record(ctx, link, 4) : nullptr;
    if (!r) return (uint16_t)(fail(ctx), 0xFFFF);
    return (uint16_t)tk2_v1_wmproject_get_distinctive_itemtype(link, class_byte(ctx, r));
}

uint16_t tk2_runtime_moneybox_get_container_head(Tk2MoneyboxContext *ctx, uint16_t container) {
    const uint8_t *r = is_money_box(ctx, container) ? record(ctx, container, 4) : nullptr;
    if (!r) return (uint16_t)(fail(ctx), 0xFFFF);
    // The word at 2 is the first coin's link. An empty box gives back its stored end link without
    // setting failed.
    return word(ctx, r + 2);
}

uint16_t tk2_runtime_moneybox_get_next_item(Tk2MoneyboxContext *ctx, uint16_t link) {
    const uint8_t *r = record(ctx, link, 2);
    if (!r) return (uint16_t)(fail(ctx), 0xFFFF);
    return word(ctx, r);
}

int tk2_runtime_moneybox_get_charge(Tk2MoneyboxContext *ctx, uint16_t link) {
    const uint8_t *r = db_of(link) == kCoinDatabase ? record(ctx, link, 4) : nullptr;
    if (!r) return fail(ctx);
    return r[charge_byte(ctx)] & 63;
}

void tk2_runtime_moneybox_set_charge(Tk2MoneyboxContext *ctx, uint16_t link, int charge) {
    // A charge outside 0 to 63 fails and leaves the record alone, because it would not fit the six
    // bits.
    uint8_t *r =
        db_of(link) == kCoinDatabase && charge >= 0 && charge < 64 ? record(ctx, link, 4) : nullptr;
    if (!r) {
        fail(ctx);
        return;
    }
    uint8_t &b = r[charge_byte(ctx)];
    // The top two bits of the byte are kept: 0xC5 set to charge 10 becomes 0xC0 | 0x0A = 0xCA.
    b = (uint8_t)((b & 0xC0) | charge);
    tk2_runtime_moneybox_sync_record(ctx, link);
}

void tk2_runtime_moneybox_append_cb(Tk2MoneyboxContext *ctx, uint16_t item, uint16_t container) {
    uint8_t *box = is_money_box(ctx, container) && db_of(item) == kCoinDatabase
                       ? record(ctx, container, 4)
                       : nullptr;
    if (!box || !ctx->records->append_to_list) {
        fail(ctx);
        return;
    }
    const uint16_t old_head = word(ctx, box + 2);
    uint16_t last = TK2_LINK_FREE;
    if (!list_end(old_head)) {
        // The list comes from the media: a broken or endless one fails.
        uint16_t link = old_head;
        for (uint32_t n = 0;; ++n) {
            const uint8_t *r = record(ctx, link, 2);
            if (!r || n >= TK2_MONEYBOX_WALK_LIMIT) {
                fail(ctx);
                return;
            }
            const uint16_t next = word(ctx, r);
            // Breaking before the step leaves link on the last record instead of on the end
            // marker.
            if (list_end(next)) break;
            link = next;
        }
        last = link;
    }
    // The callback works on a local head, so a refused append leaves the box's stored head as it
    // was.
    uint16_t head = old_head;
    if (ctx->records->append_to_list(ctx->records->user, &head, item) != 1) {
        fail(ctx);
        return;
    }
    tk2_runtime_moneybox_sync_record(ctx, item);
    // The former last coin is copied too, because appending changes its next link.
    if (!list_end(last)) tk2_runtime_moneybox_sync_record(ctx, last);
    if (head != old_head) {
        // The address is fetched again, so the write does not rest on a pointer taken before the
        // callback ran.
        box = record(ctx, container, 4);
        if (!box) {
            fail(ctx);
            return;
        }
        put_word(ctx, box + 2, head);
    }
    tk2_runtime_moneybox_sync_record(ctx, container);
}

// Walks from the head to find the coin and remembers the record before it, whose next link the cut
// changes. An empty box fails at the first test of the loop.
void tk2_runtime_moneybox_cut(Tk2MoneyboxContext *ctx, uint16_t item, uint16_t container) {
    uint8_t *box = is_money_box(ctx, container) ? record(ctx, container, 4) : nullptr;
    if (!box || !ctx->records->cut_from_list) {
        fail(ctx);
        return;
    }
    const uint16_t old_head = word(ctx, box + 2);
    uint16_t before = TK2_LINK_FREE, link = old_head;
    for (uint32_t n = 0;; ++n) {
        if (list_end(link) || n >= TK2_MONEYBOX_WALK_LIMIT) {
            fail(ctx);  // the item is not in the money box
            return;
        }
        if ((link & 0x3FFF) == (item & 0x3FFF)) break;
        const uint8_t *r = record(ctx, link, 2);
        if (!r) {
            fail(ctx);
            return;
        }
        before = link;
        link = word(ctx, r);
    }
    uint16_t head = old_head;
    // The link found in the list is passed on, not the caller's item, as the two may differ in the
    // masked top bits.
    if (ctx->records->cut_from_list(ctx->records->user, &head, link) != 1) {
        fail(ctx);
        return;
    }
    tk2_runtime_moneybox_sync_record(ctx, link);
    if (!list_end(before)) tk2_runtime_moneybox_sync_record(ctx, before);
    if (head != old_head) {
        box = record(ctx, container, 4);
        if (!box) {
            fail(ctx);
            return;
        }
        put_word(ctx, box + 2, head);
        tk2_runtime_moneybox_sync_record(ctx, container);
    }
}

uint16_t tk2_runtime_moneybox_alloc(Tk2MoneyboxContext *ctx, uint16_t spec) {
    if (!ctx || !ctx->records || !ctx->records->alloc_item) return (uint16_t)(fail(ctx), 0xFFFF);
    const int link = ctx->records->alloc_item(ctx->records->user, spec);
    // The range test comes before the narrowing to 16 bits, so a negative answer cannot turn into
    // a plausible link. The call succeeds once the record is in the image as well.
    if (link < 0 || link >= 0xFFFE || !tk2_runtime_moneybox_sync_record(ctx, (uint16_t)link))
        return (uint16_t)(fail(ctx), 0xFFFF);
    return (uint16_t)link;
}

void tk2_runtime_moneybox_dealloc(Tk2MoneyboxContext *ctx, uint16_t link) {
    if (!ctx || !ctx->records || !ctx->records->dealloc ||
        ctx->records->dealloc(ctx->records->user, link) != 1) {
        fail(ctx);
        return;
    }
    // The copy follows the release, so the image receives what the release left in the record. The
    // record callback must still answer for the freed link, or failed is set.
    tk2_runtime_moneybox_sync_record(ctx, link);
}

// Adapts a pool set to the callback table. The lambdas capture nothing and so convert to plain
// function pointers; the set travels as the user pointer and must outlive the table's use.
Tk2MoneyboxRecordOps tk2_runtime_moneybox_record_ops_from_pool(Tk2RecordPoolSet *set) {
    Tk2MoneyboxRecordOps ops{};
    ops.user = set;
    ops.record = [](void *user, uint16_t link, int *out_size) -> uint8_t * {
        auto *pools = static_cast<Tk2RecordPoolSet *>(user);
        uint8_t *r = tk2_v1_record_pool_address_mut(pools, link);
        if (out_size) *out_size = r ? tk2_v1_record_pool_record_size(tk2_v1_record_handle_pool(link)) : 0;
        return r;
    };
    ops.append_to_list = [](void *user, uint16_t *head, uint16_t link) {
        return tk2_v1_record_pool_append_to_list(static_cast<Tk2RecordPoolSet *>(user), head, link);
    };
    ops.cut_from_list = [](void *user, uint16_t *head, uint16_t link) {
        return tk2_v1_record_pool_cut_from_list(static_cast<Tk2RecordPoolSet *>(user), head, link);
    };
    ops.alloc_item = [](void *user, uint16_t spec) {
        return (int)tk2_v1_alloc_new_dbitem(static_cast<Tk2RecordPoolSet *>(user), spec);
    };
    ops.dealloc = [](void *user, uint16_t link) {
        return tk2_v1_record_pool_dealloc_record(static_cast<Tk2RecordPoolSet *>(user), link);
    };
    return ops;
}
