// Title C's item properties from the graphics data: an item's weight (with
// its charges, the contents of containers and the money box's rule for
// coins), the callbacks the item-bonus routine reads an item's bonus words
// through, the item-bonus routine itself, and the message timer.
//
// An item's entries live in its class pair: graphics-data category = class
// 1, index = class 2, word entries (type 11): 1 weight, 52 weight per
// charge, 0 item flags, 19-27 and 30-51 bonus words.
#pragma once
#include <cstdint>

#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/runtime/timers/tk2_v1_source_timer.h"

struct Tk2ItemBonusContext {
    const Tk2Dungeon *dungeon;
    const Tk2GdatLoader *loader;
    int32_t error;  // set by any failed lookup; later reads answer 0
};

struct Tk2WeightRecord {
    int32_t done, failed;
    int32_t unknown, broken_chain, too_deep;
    uint16_t item;
    int32_t records, contents, coin_stacks;
    int32_t weight;
    uint32_t check;
};
// 1 when weighed; an item of 0xFFFF weighs 0.
int tk2_v1_query_source_item_weight(uint16_t item, const Tk2Dungeon *dungeon,
                                    const Tk2GdatLoader *loader, Tk2WeightRecord *record);
// The item at nesting depth `depth` (32 refused; containers hold at most 32
// contents). `record` (optional) gathers the counters.
int tk2_v1_source_item_weight_value(Tk2ItemBonusContext *context, uint16_t item, int depth,
                                    Tk2WeightRecord *record, int32_t *out_weight);
int tk2_v1_source_item_weight_add_charge(Tk2ItemBonusContext *context, uint16_t item,
                                         int32_t *out_charge);

// The bonus callbacks (user data: the context).
int tk2_v1_wmsave_item_bonus_classify(Tk2ItemBonusContext *context, uint16_t item,
                                      uint8_t *out_cls1, uint8_t *out_cls2);
int tk2_v1_wmsave_item_bonus_query_dbspec(void *context, uint16_t item, int entry);
int tk2_v1_wmsave_item_bonus_fit(void *context, uint16_t item, int slot);
int tk2_v1_wmsave_item_bonus_retrieve(void *context, uint16_t item, int entry, int fit, int mode);
int tk2_v1_wmsave_item_bonus_query_cls2(void *context, uint16_t item);

typedef int (*Tk2BonusWordGetter)(void *user, uint16_t item, int entry);
// A bonus word's amount: bit 14 only in modes -2, 2 and 3; otherwise when
// the item fits or bit 15 is set; the low byte, negated for negative modes.
int tk2_v1_retrieve_item_bonus(uint16_t item, int entry, int fit, int mode, Tk2BonusWordGetter get,
                               void *user);
// The same with the whole word.
int tk2_v1_retrieve_item_bonus_spx_v4(uint16_t item, int entry, int fit, int mode,
                                      Tk2BonusWordGetter get, void *user);
// A bit-14 word applies in every mode but 3.
int tk2_v1_retrieve_item_bonus_dos(uint16_t item, int entry, int fit, int mode,
                                   Tk2BonusWordGetter get, void *user);

struct Tk2ItemBonusInput {
    int32_t link;
    uint16_t key;
    int16_t slot;
    int16_t mode;  // 1 add, -1 remove, 2 preview, 0, 3 and -2 partial
};
struct Tk2ItemBonusCallbacks {
    int (*flags)(void *context, uint16_t item, int entry);
    int (*fit)(void *context, uint16_t item, int slot);
    int (*value)(void *context, uint16_t item, int entry, int fit, int mode);
    int (*cls2)(void *context, uint16_t item);
    void *context;
};
struct Tk2ItemBonusResult {
    int32_t valid, refused, counted;
    int32_t total_changed;
    int16_t total;
    int32_t preview;
    int16_t preview_value;
    int32_t stats_changed;
    int8_t stat_delta[7];
    int16_t stat_value[7];
    uint8_t stat_flag[7];
    int32_t skills_changed;
    int8_t skill_delta[20];
    int32_t bonus51_flag;
    int8_t bonus51;
    int32_t bonus50_flag;
    int16_t bonus50;
    int32_t bonus50_counted;
    uint16_t redraw;
    int32_t details;
    uint16_t word19;
    uint8_t link_low, database, cls2;
    int32_t done;
};
void tk2_v1_PROCESS_ITEM_BONUS(const Tk2ItemBonusInput *item,
                               const Tk2ItemBonusCallbacks *callbacks, Tk2ItemBonusResult *result);

struct Tk2MessageReceipt {
    Tk2Timer timer;
    uint32_t ticket;
    const char *routine;
};
// A type-4 message timer for (map, x, y) due at `due`: 1 when queued.
int tk2_v1_invoke_message(Tk2TimerQueue *timers, int map, int x, int y, int value, int actor_code,
                          uint32_t due, Tk2MessageReceipt *receipt);

// Item queries of the original that nothing calls.
typedef int (*Tk2ItemAttributeFn)(void *context, uint16_t item, int attribute);
// Attribute 1 (the weight) through the getter; 0 without one.
int tk2_v1_query_item_weight(uint16_t item, Tk2ItemAttributeFn get, void *context);
struct Tk2ItemNameCallbacks {
    int (*classes)(void *context, uint16_t item, uint8_t *cls1, uint8_t *cls2);
    const char *(*name)(void *context, int cls1, int cls2);
    const uint8_t *(*record)(void *context, uint16_t item);
    void *context;
};
// The name of the item's class pair; `out_second` is a coin's charge (class
// pair 21, 0) when below `limit`, else 0xFFFF.
const char *tk2_v1_get_item_name(uint16_t item, const Tk2ItemNameCallbacks *callbacks, int limit,
                                 uint16_t *out_second);
struct Tk2ItemNameReceipt {
    int32_t valid, not_item, classes_unknown, no_name;
    int32_t database;
    uint8_t cls1, cls2;
    uint16_t item;
    char name[128];
};
int tk2_v1_query_source_item_name_receipt(uint16_t item, const Tk2Dungeon *dungeon,
                                          const Tk2GdatLoader *loader, Tk2ItemNameReceipt *receipt);
// An item whose attribute (through the getter) has bit 0 set and holds a
// charge uses one; the refresh hook runs when it is the watched item. 1 when
// drunk.
int tk2_v1_is_miscitem_drink_water(uint16_t item, Tk2ItemAttributeFn attribute,
                                   uint8_t *(*record)(void *context, uint16_t item),
                                   uint16_t watched, void (*refresh)(void *context), void *context);
// The query's answer for 2 when it is below -1, else -1.
int tk2_v1_f958(int (*query)(void *context, int value), void *context);
struct Tk2TakeObjectHooks {
    int (*query_a)(void *context);
    int (*query_b)(void *context);
    int (*move)(void *context, int a, int b);
    void (*update_a)(void *context);
    void (*update_b)(void *context);
    void (*when_set)(void *context);
    void (*when_clear)(void *context);
    void (*notify)(void *context);
    void (*refresh)(void *context);
    void *context;
};
// Runs the hooks given in their fixed order; the move's answer (0 without).
int tk2_v1_take_object(const Tk2TakeObjectHooks *hooks, int flag);
