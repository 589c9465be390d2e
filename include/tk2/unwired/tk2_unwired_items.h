// Title C's item routines kept beside the live runtime: the icon frame of an
// animated item, container and currency tests, item names, an item's place
// in a container's slot order, values and weights with charges and
// container contents, a champion's load, equipping, coins by type and the
// attribute boost. They read an item table the caller builds from the record
// database and the graphics data's item attributes.
#pragma once
#include <cstdint>

#define TK2_ITEM_ATTRIBUTES 54
#define TK2_ITEM_MAX_CONTENTS 32

// One item as the routines see it (the original's 124-byte entry).
struct Tk2ItemEntry {
    uint16_t link;
    uint16_t charge;  // bits 14-15 a coin stack's count - 1; low byte a potion's power
    uint16_t next;    // the next content of the same container, 0xFFFF ends
    uint16_t first_content;
    // 0 holds the currency bit 14; 1 weight, 2 value, 52 weight and 53
    // value per charge.
    uint16_t attributes[TK2_ITEM_ATTRIBUTES];
    uint16_t coin_type;
    uint8_t item_class, subclass, closed, moneybox, coin, name_index;
};
static_assert(sizeof(Tk2ItemEntry) == 124);

struct Tk2ItemTable {
    const Tk2ItemEntry *entries;
    uint16_t count;
};

struct Tk2AnimatedItem {
    uint16_t link;
    uint16_t flags;  // 0-3 frames, 5-7 frames per charge step, 8-12 method, 14 held only, 15 animation only
    uint16_t charge;
    uint16_t counters[3];
    uint8_t animation_on;
    uint8_t hand;
    int32_t holder_offset;      // byte offset of the holders' links in `held`
    const uint8_t *held;        // little-endian links
    int32_t held_size;
};
struct Tk2IconFrameReceipt {
    uint32_t ok;
    uint8_t missing, still, not_held, bad_step, unknown_method, pad[3];
    int32_t frames, method, charges, maximum, base, frame;
    uint32_t check;
};
// The icon frame: 24 is the still picture. -1 when the frames per charge
// step are 0 where a method needs them.
int tk2_v1_wmproject_2405_014a_item_entry(const Tk2AnimatedItem *item, int ignored, int cycle,
                                          Tk2IconFrameReceipt *receipt);

struct Tk2ItemTestReceipt {
    uint32_t ok;
    uint8_t in_table, database, answer, pad;
    int32_t value;
    uint32_t check;
};
int tk2_v1_wmproject_is_container_map(uint16_t link, int container_kind,
                                      Tk2ItemTestReceipt *receipt);
int tk2_v1_wmproject_is_container_moneybox(const Tk2ItemTable *table, uint16_t link,
                                           int moneybox_kind, Tk2ItemTestReceipt *receipt);
int tk2_v1_wmproject_is_container_chest(const Tk2ItemTable *table, uint16_t link,
                                        int moneybox_kind, Tk2ItemTestReceipt *receipt);
int tk2_v1_wmproject_is_miscitem_currency(const Tk2ItemTable *table, uint16_t link,
                                          Tk2ItemTestReceipt *receipt);
// 1 when the link is in the table; the name index (or -1) in `value`.
int tk2_v1_wmproject_get_item_name(const Tk2ItemTable *table, uint16_t link, int subclass,
                                   int name_count, Tk2ItemTestReceipt *receipt);

struct Tk2SlotOrderReceipt {
    uint32_t ok;
    int32_t a, b, slot, tokens, slots_counted, item_type, position;
    uint32_t check;
};
int tk2_v1_wmproject_get_item_order_in_container(int a, int b, const char *slot_list,
                                                 const uint16_t *item_types, int type_count,
                                                 int slot, Tk2SlotOrderReceipt *receipt);

struct Tk2ItemValueReceipt {
    uint32_t ok;
    uint8_t missing, not_in_table, too_deep, too_many_contents, content_missing;
    // More contents met in the whole walk than the table holds (at least
    // 32 x 33): only contents shared between containers or looping back
    // do that, and the walk would otherwise grow exponentially with depth.
    uint8_t exhausted, pad[2];
    uint16_t link, attribute;
    int32_t depth, mode, contents, coins, value;
    uint32_t check;
};
// Modes: 0 sums in 32 bits, 1 in unsigned 16 bits, 2 in signed 16 bits.
int32_t tk2_v1_wmproject_query_item_value_depth(const Tk2ItemTable *table, uint16_t link,
                                                int attribute, int depth, int mode,
                                                Tk2ItemValueReceipt *receipt);
int32_t tk2_v1_wmproject_query_item_value(const Tk2ItemTable *table, uint16_t link, int attribute,
                                          Tk2ItemValueReceipt *receipt);
int32_t tk2_v1_wmproject_query_item_value_spx_v5(const Tk2ItemTable *table, uint16_t link,
                                                 int attribute, Tk2ItemValueReceipt *receipt);
int32_t tk2_v1_wmproject_query_item_value_dos(const Tk2ItemTable *table, uint16_t link,
                                              int attribute, Tk2ItemValueReceipt *receipt);
int32_t tk2_v1_wmproject_query_item_weight(const Tk2ItemTable *table, uint16_t link,
                                           Tk2ItemValueReceipt *receipt);
int32_t tk2_v1_wmproject_query_item_weight_spx_v5(const Tk2ItemTable *table, uint16_t link,
                                                  Tk2ItemValueReceipt *receipt);
int32_t tk2_v1_wmproject_query_item_weight_dos(const Tk2ItemTable *table, uint16_t link,
                                               Tk2ItemValueReceipt *receipt);

#define TK2_POSSESSION_SLOTS 30
#define TK2_OPEN_CONTAINER_SLOTS 8
struct Tk2ItemChampion {
    uint16_t possessions[TK2_POSSESSION_SLOTS + TK2_OPEN_CONTAINER_SLOTS];  // 0xFFFF empty
    uint16_t hands[2];
    int8_t open_hand;  // the hand holding an open container
    uint8_t open_by;   // number + 1 of the champion who has it open
};
struct Tk2PlayerWeightReceipt {
    uint32_t ok;
    int32_t champion, mode;
    int32_t possessions, container;
    uint16_t total, pad;
    int32_t constant;  // 4096
    uint32_t check;
};
int tk2_v1_wmproject_calc_player_weight_mode(const Tk2ItemTable *table, int champion_number,
                                             const Tk2ItemChampion *champion, int mode,
                                             int32_t *out_load, Tk2PlayerWeightReceipt *receipt);
int tk2_v1_wmproject_calc_player_weight(const Tk2ItemTable *table, int champion_number,
                                        const Tk2ItemChampion *champion, int32_t *out_load,
                                        Tk2PlayerWeightReceipt *receipt);
int tk2_v1_wmproject_calc_player_weight_spx_v5(const Tk2ItemTable *table, int champion_number,
                                               const Tk2ItemChampion *champion, int32_t *out_load,
                                               Tk2PlayerWeightReceipt *receipt);
int tk2_v1_wmproject_calc_player_weight_dos(const Tk2ItemTable *table, int champion_number,
                                            const Tk2ItemChampion *champion, int32_t *out_load,
                                            Tk2PlayerWeightReceipt *receipt);

struct Tk2PossessionReceipt {
    uint32_t ok;
    uint8_t missing, refused, pad[2];
    int32_t kind, slot;
    uint16_t link, stored;
    uint32_t check;
};
// 0 pouch, 1 scabbard; the slot, or -1.
int tk2_v1_wmproject_find_pouch_or_scabbard_possession_pos(const uint16_t *possessions, int kind,
                                                           Tk2PossessionReceipt *receipt);
// Receipt required. Slots 30-37 are the open container's.
int tk2_v1_wmproject_equip_item_to_inventory(uint16_t *possessions, int a, uint16_t link, int slot,
                                             Tk2PossessionReceipt *receipt);

struct Tk2CoinCountReceipt {
    uint32_t ok;
    uint8_t missing, not_moneybox, too_many_contents, content_missing;
    int32_t types, contents, coins;
    uint32_t check;
};
int tk2_v1_wmproject_count_by_coin_types(const Tk2ItemTable *table, uint16_t moneybox,
                                         const uint16_t *coin_types, int type_count,
                                         int32_t *out_counts, Tk2CoinCountReceipt *receipt);

struct Tk2BoostReceipt {
    uint32_t ok;
    int32_t index, current, maximum, boost, excess, reductions, reduced, result;
    uint32_t check;
};
// `attributes`: pairs of (current, maximum) bytes.
int tk2_v1_wmproject_boost_attribute(uint8_t *attributes, int index, int boost,
                                     Tk2BoostReceipt *receipt);

struct Tk2ObjectCommandsReceipt {
    uint32_t ok;
    int32_t a, b, value, number;
    uint8_t echoed, fourth, pad[2];
    uint32_t check;
};
int tk2_v1_wmproject_2759_0155_query_object_commands(int a, int b, int value, const char *first,
                                                     const char *second, const char *third,
                                                     Tk2ObjectCommandsReceipt *receipt);
