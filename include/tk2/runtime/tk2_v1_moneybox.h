// The money box callbacks the coin routines take coins out of and put
// coins into the money box through: list walks, charges (the coin count),
// new and freed coins, each changed record mirrored byte for byte into the
// dungeon image in the dungeon's byte order.
//
// The records live in the runtime's record database, reached through
// `Tk2MoneyboxRecordOps`; a missing operation fails the step that needs it.
// Every failure sets the context's failure flag, and the coin routines then
// undo the whole coin action.
//
// A container (database 9) keeps the head of its content list in its word
// at bytes 2-3; a coin (database 10) keeps its charge, 0-63, in the low six
// bits of that word's high byte (the top two bits belong to the item).
#pragma once
#include <cstdint>

#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/data/tk2_v1_gdat.h"

struct Tk2MoneyboxRecordOps {
    void *user;
    // The record's live bytes and size; none when the link names no record.
    uint8_t *(*record)(void *user, uint16_t link, int *out_size);
    // Append to or cut from the list whose head is given; 1 when done.
    int (*append_to_list)(void *user, uint16_t *head, uint16_t link);
    int (*cut_from_list)(void *user, uint16_t *head, uint16_t link);
    // A new item record for an item spec, or -1.
    int (*alloc_item)(void *user, uint16_t spec);
    int (*dealloc)(void *user, uint16_t link);  // 1 when freed
};

struct Tk2RecordPoolSet;
// The operations over the game's record databases (`set` stays the
// caller's and must outlive the operations).
Tk2MoneyboxRecordOps tk2_runtime_moneybox_record_ops_from_pool(Tk2RecordPoolSet *set);

struct Tk2MoneyboxContext {
    const Tk2MoneyboxRecordOps *records;
    Tk2Dungeon *dungeon;            // the image changes are mirrored into
    const Tk2GdatLoader *graphics;  // names which items are coins
    uint16_t container;             // the money box
    int32_t failed;
};

inline constexpr uint32_t TK2_MONEYBOX_WALK_LIMIT = 65536;

int tk2_runtime_moneybox_is_container(Tk2MoneyboxContext *ctx, uint16_t link);
// 1 for a coin; 0 for another database-10 item, and 0 with the failure
// flag for anything else or an item whose class cannot be read.
int tk2_runtime_moneybox_is_currency(Tk2MoneyboxContext *ctx, uint16_t link);
// The link's database, 0xFFFF when it names no record.
uint16_t tk2_runtime_moneybox_get_item_db_type(Tk2MoneyboxContext *ctx, uint16_t link);
uint16_t tk2_runtime_moneybox_get_distinctive_type(Tk2MoneyboxContext *ctx, uint16_t link);
// The money box's first content; 0xFFFF for another container.
uint16_t tk2_runtime_moneybox_get_container_head(Tk2MoneyboxContext *ctx, uint16_t container);
uint16_t tk2_runtime_moneybox_get_next_item(Tk2MoneyboxContext *ctx, uint16_t link);
int tk2_runtime_moneybox_get_charge(Tk2MoneyboxContext *ctx, uint16_t link);  // 0 on failure
void tk2_runtime_moneybox_set_charge(Tk2MoneyboxContext *ctx, uint16_t link, int charge);
void tk2_runtime_moneybox_append_cb(Tk2MoneyboxContext *ctx, uint16_t item, uint16_t container);
void tk2_runtime_moneybox_cut(Tk2MoneyboxContext *ctx, uint16_t item, uint16_t container);
uint16_t tk2_runtime_moneybox_alloc(Tk2MoneyboxContext *ctx, uint16_t spec);  // 0xFFFF on failure
void tk2_runtime_moneybox_dealloc(Tk2MoneyboxContext *ctx, uint16_t link);
// 1 after copying the record's bytes into the dungeon image's record,
// which must be at least as long; 0 otherwise.
int tk2_runtime_moneybox_sync_record(Tk2MoneyboxContext *ctx, uint16_t link);
